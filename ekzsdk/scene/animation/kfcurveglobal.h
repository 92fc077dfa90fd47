#ifndef EKZSDK_SCENE_ANIMATION_KFCURVEGLOBAL_H
#define EKZSDK_SCENE_ANIMATION_KFCURVEGLOBAL_H

#include "ekzsdk/core/arch/ekztypes.h"
#include "ekzsdk/core/base/ekzarray.h"
#include "ekzsdk/core/base/ekztime.h"

class EkzMultiMap;
class EkzVector4;
class KFCurve;
class KFCurveNode;

// Process-wide options of plotting and of the clean-up filters run after it. Each is read and
// written whole (atomically), so a worker thread never sees a torn value; the setters store
// without any check.
EkzTime KFCURVE_GetPlotPeriod();
void KFCURVE_SetPlotPeriod(EkzTime pPeriod);
// 1 runs the gimbal-flip filter, 2 the Euler unroll filter, anything else no filter.
int KFCURVE_GetRotationFilterToApply();
void KFCURVE_SetRotationFilterToApply(int pFilter);
double KFCURVE_GetRotationFilterUnrollQuality();
void KFCURVE_SetRotationFilterUnrollQuality(double pQuality);
bool KFCURVE_GetRotationFilterUnrollTestForPath();
void KFCURVE_SetRotationFilterUnrollTestForPath(bool pTestForPath);
bool KFCURVE_GetUseConstantKeyReducer();
void KFCURVE_SetUseConstantKeyReducer(bool pUse);
double KFCURVE_GetUseConstantKeyReducerTranslationThreshold();
void KFCURVE_SetUseConstantKeyReducerTranslationThreshold(double pThreshold);
double KFCURVE_GetUseConstantKeyReducerRotationThreshold();
void KFCURVE_SetUseConstantKeyReducerRotationThreshold(double pThreshold);
double KFCURVE_GetUseConstantKeyReducerScalingThreshold();
void KFCURVE_SetUseConstantKeyReducerScalingThreshold(double pThreshold);
double KFCURVE_GetUseConstantKeyReducerDefaultThreshold();
void KFCURVE_SetUseConstantKeyReducerDefaultThreshold(double pThreshold);
bool KFCURVE_GetUseConstantKeyReducerOnDevices();
void KFCURVE_SetUseConstantKeyReducerOnDevices(bool pUse);
bool KFCURVE_GetConstantKeyReducerKeepOneKey();
void KFCURVE_SetConstantKeyReducerKeepOneKey(bool pKeepOneKey);
bool KFCURVE_GetPlotOnFrame();
void KFCURVE_SetPlotOnFrame(bool pOnFrame);
bool KFCURVE_GetPlotTranslationOnRootOnly();
void KFCURVE_SetPlotTranslationOnRootOnly(bool pRootOnly);
bool KFCURVE_GetPreciseTimeDiscontinuities();
void KFCURVE_SetPreciseTimeDiscontinuities(bool pPrecise);

// The chosen rotation filter, or the constant key reducer with the options above, run on the
// node tree between the two times.
void KFCURVE_ApplyRotationFilter(KFCurveNode* pNode, EkzTime pStart, EkzTime pStop);
void KFCURVE_ApplyConstantKeyReducer(KFCurveNode* pNode, EkzTime pStart, EkzTime pStop);

// The time-warp set: nick numbers (the low 32 bits of each key) to time-warp nodes. The set is
// the installing thread's own, so that imports on several threads never read each other's;
// the installer keeps the map alive while nodes are stored or read, and uninstalls it (null)
// before destroying it.
void KFCurve_SetTWSet(EkzMultiMap* pSet);
EkzMultiMap* KFCurve_GetTWSet();
KFCurveNode* KFCurve_FindTWFromNickNumber(int pNickNumber);
// False, with pNickNumber untouched, when the node is not registered.
bool KFCurve_FindNickNumberFromTW(int& pNickNumber, KFCurveNode* pTimeWarp);

// True when the tree has keys and every key's interpolation shares a bit with the mask.
bool KFCURVE_IsAllSameInterpolation(KFCurveNode* pNode, unsigned int pInterpolationMask, bool pWithLayers);

// Tangent conversions. Slopes are in value units per second of curve time. The auto parameter of
// a key side is +100 for the chord on its own side, -100 for the chord on the other side and 0 for
// their mean; beyond +/-500 a quadratic overshoot is added. Results come back through the
// reference parameters, in the order given.

// Slopes of the chords from key i-1 to key i (toLeft) and from key i to key i+1 (toRight). The
// first key takes the right chord on both sides and the last key the left one. A null curve or an
// index outside the keys leaves both untouched.
void KFCURVE_ComputeToLeftAndToRight(double& pToLeft, double& pToRight, KFCurve* pCurve, int pIndex);

// The monotone tangent across key i, limited to three times each neighbouring chord slope and
// flat where the neighbouring slopes disagree in sign (and on the first and last keys).
void KFCURVE_ComputeProgressiveClampedTangents(double& pLeft, double& pRight, KFCurve* pCurve, int pIndex);

void KFCURVE_ComputeLeftBezierFromAuto(double& pBezier, double& pAuto, double& pToLeft, double& pToRight);
void KFCURVE_ComputeRightBezierFromAuto(double& pBezier, double& pAuto, double& pToLeft, double& pToRight);
void KFCURVE_ComputeBezierFromAuto(double& pLeftBezier, double& pRightBezier, double& pLeftAuto,
                                   double& pRightAuto, double& pToLeft, double& pToRight);

// The inverses of the above. A slope of magnitude below 1e-5 is snapped to 0 in the caller's
// variable first.
void KFCURVE_ComputeLeftAutoFromBezier(double& pAuto, double& pBezier, double& pToLeft, double& pToRight);
void KFCURVE_ComputeRightAutoFromBezier(double& pAuto, double& pBezier, double& pToLeft, double& pToRight);
void KFCURVE_ComputeAutoFromBezier(double& pLeftAuto, double& pRightAuto, double& pLeftBezier,
                                   double& pRightBezier, double& pToLeft, double& pToRight);

// The same conversions for key i of a curve, with the key's chord slopes. A null curve, an empty
// curve or an index outside the keys gives 0 results.
void KFCURVE_ComputeBezierFromAutoForKey(double& pLeftBezier, double& pRightBezier, double& pLeftAuto,
                                         double& pRightAuto, KFCurve* pCurve, int pIndex);
void KFCURVE_ComputeAutoFromBezierForKey(double& pLeftAuto, double& pRightAuto, double& pLeftBezier,
                                         double& pRightBezier, KFCurve* pCurve, int pIndex);
void KFCURVE_ComputeLeftBezierFromAutoForKey(double& pBezier, double& pAuto, KFCurve* pCurve, int pIndex);
void KFCURVE_ComputeRightBezierFromAutoForKey(double& pBezier, double& pAuto, KFCurve* pCurve, int pIndex);
void KFCURVE_ComputeLeftAutoFromBezierForKey(double& pAuto, double& pBezier, KFCurve* pCurve, int pIndex);
void KFCURVE_ComputeRightAutoFromBezierForKey(double& pAuto, double& pBezier, KFCurve* pCurve, int pIndex);

// Tension, continuity and bias of key i from its left and right derivatives. The tension passed in
// is used, and reset to 0 when it is within 0.01 of 1. A curve of fewer than two keys gives 0.
void KFCURVE_ComputeTCBFromBezierForKey(double& pTension, double& pContinuity, double& pBias,
                                        double pLeftDerivative, double pRightDerivative, KFCurve* pCurve,
                                        int pIndex);

// Layer value algebra. A value set holds one double per channel of the node in child order, or
// one for a node with its own curve and no children; Euler angles in degrees, quaternions as
// (x, y, z, w). The node's layer type picks the rule: 0 and 1 add, 2 composes Euler XYZ rotations,
// 3 multiplies, 4 takes the quaternion product; any other type leaves the output as it was. The
// output may be one of the inputs.
void AddValuesAlongLayerType(KFCurveNode* pNode, double* pOut, double* pA, double* pB);
void AddValuesAlongLayerType_KFCL_ADD(KFCurveNode* pNode, double* pOut, double* pA, double* pB);
void AddValuesAlongLayerType_KFCL_MULT(KFCurveNode* pNode, double* pOut, double* pA, double* pB);
void AddValuesAlongLayerType_KFCL_EULER_XYZ(KFCurveNode* pNode, double* pOut, double* pA, double* pB);
void AddValuesAlongLayerType_KFCL_QUAT(KFCurveNode* pNode, double* pOut, double* pA, double* pB);
void InverseValuesAlongLayerType(KFCurveNode* pNode, double* pOut, double* pIn);
// How many values a value set of the node holds: every channel, at least four.
int KFCurve_LayerValueCount(KFCurveNode* pNode);

// Folds into pValues the layers of the chain from pNode on (only those listed, the list in
// increasing order, when a list is given), each evaluated by itself at the time.
void KFCurve_CandidateEvaluateInLayersRecursive(KFCurveNode* pNode, double* pValues, EkzTime pTime,
                                                EkzArray<int, 16>* pLayerIds, int pPosition, int* pHint);
// Appends the layer nodes below and above layer pLayerId (of the list, when one is given).
void KFCurve_PrepareForSolving(KFCurveNode* pNode, EkzArray<int, 16>* pLayerIds, int pLayerId,
                               EkzArray<KFCurveNode*, 16>& pBelow, EkzArray<KFCurveNode*, 16>& pAbove);
// The value layer pLayerId needs so that below, it and above give pTarget. Each array holds
// KFCurve_LayerValueCount values. A multiplicative channel whose other layers hold 0 keeps
// pPrevious: no value of the layer can reach the target there.
void KFCurve_CandidateSolveInLayers(KFCurveNode* pNode, double* pResult, const double* pTarget, EkzTime pTime,
                                    EkzArray<KFCurveNode*, 16>& pBelow, EkzArray<KFCurveNode*, 16>& pAbove,
                                    int pLayerId, int* pHint, const double* pPrevious);
// Euler XYZ angles turning the direction origin-to-from onto origin-to-to; always true.
bool AxisAlignmentInEulerAngle(double* pOrigin, double* pFrom, double* pTo, double* pAngles);

// Smart-plot refinement. Tangent breaking sets a key's slopes from the reference where they
// differ by more than the threshold; the fidelity pass adds keys where the curve strays from
// the reference by more than the tolerance.
void KFCURVE_BreakTangentAt(int pIndex, KFCurve* pCurve, KFCurve* pReference, EkzTime pDelta, double pThreshold);
void KFCURVE_BreakTangents(KFCurveNode* pNode, KFCurveNode* pReference, EkzTime pDelta, double pThreshold);
void KFCURVE_IncreaseFidelity(KFCurveNode* pNode, KFCurveNode* pReference, double pTolerance, int pSubdivisions,
                              bool pBreakTangents, EkzTime pDelta, double pThreshold, bool pSyncChannels,
                              EkzArray<KFCurve*, 16>* pOthers, EkzArray<KFCurve*, 16>* pOtherReferences);
int KFCURVE_IncreaseFidelityRecursive(EkzTime pT0, EkzTime pT1, KFCurve* pCurve, KFCurve* pReference,
                                      double pTolerance, int pSubdivisions, bool pBreakTangents, EkzTime pDelta,
                                      double pThreshold, bool pSyncChannels, EkzArray<KFCurve*, 16>* pOthers,
                                      EkzArray<KFCurve*, 16>* pOtherReferences);
void KFCURVE_IncreaseFidelityAddKey(EkzTime pTime, double pValue, KFCurve* pCurve, KFCurve* pReference,
                                    bool pBreakTangents, EkzTime pDelta, double pThreshold);
// Keys of pTarget (a template clone of pSource) holding the layered value of pSource at every
// layer key time from the first key at or after start through stop, all constant.
void KFCURVE_ConstantCurveMerge(KFCurveNode* pTarget, KFCurveNode* pSource, EkzTime pStart, EkzTime pStop);

// Settings of smart plotting.
struct KSmartPlotOptions
{
    bool mSmartPlotEnabled;
    bool mBreakTangents;
    double mTangentThreshold;
    EkzTime mSmartPeriod;
    bool mIncreaseFidelity;
    double mFidelityTolerance;
    bool mFidelityBreakTangents;
    int mFidelitySubdivisions;
    bool mSpareFlag;
    bool mKeepDensePlot;

    KSmartPlotOptions();
};

// The span, period and smart-plot settings of one plotting call.
struct KMergeLayerOptions
{
    EkzTime mStart;
    EkzTime mStop;
    EkzTime mPlotPeriod;
    KSmartPlotOptions mSmartPlotOptions;

    KMergeLayerOptions();
};

// The cursor of one source curve during smart plotting; the curve is not owned.
struct KFCurveSmartMergeInfos
{
    KFCurve* mCurve;
    EkzInt32 mNextKey;

    KFCurveSmartMergeInfos() : mCurve(nullptr), mNextKey(0) {}
};

// The next source key time after pTime over rows of four cursors (infinity when none); the
// channels keyed at that time are listed when a list is given.
EkzTime GetNextSmartPlotTime(EkzTime* pTime, KFCurveSmartMergeInfos** pTable, int pRowCount,
                             EkzArray<int, 16>* pChannels);

// Flags of KFCurve_PlotInLayers.
enum EKFCurvePlotFlag
{
    KFCURVE_PLOT_REMOVE_LAYERS = 2,
    KFCURVE_PLOT_RESET_LAYERS = 4,
    KFCURVE_PLOT_WRITE_LAYER = 8,
    KFCURVE_PLOT_REPLACE_LAYER = 16
};

// Bakes the layers of pNode (all, or the listed ids) into plain curves sampled every period from
// start until the first sample past stop, through the node's time warp when asked, and solved
// for layer pLayerId when a solve node is given. The curves go to pOutputNode, or with flag 8
// (over the span) or 16 (whole curves) into layer pLayerId; an output node given with 8 or 16
// takes them alone. Flag 2 removes the listed layers, 4 resets the layers to neutral over the
// span. A period that is not positive, or more samples than a curve holds, changes nothing.
void KFCurve_PlotInLayers(KFCurveNode* pNode, EkzArray<int, 16>* pLayerIds, int pLayerId, unsigned int pFlags,
                          EkzTime pStart, EkzTime pStop, EkzTime pPeriod, KFCurveNode* pOutputNode,
                          KFCurveNode* pSolveNode, bool pUseTimeWarp, KSmartPlotOptions* pSmartPlotOptions);

#endif
