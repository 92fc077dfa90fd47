#ifndef EKZSDK_SCENE_ANIMATION_KFCURVEGLOBAL_H
#define EKZSDK_SCENE_ANIMATION_KFCURVEGLOBAL_H

#include "ekzsdk/core/base/ekztime.h"

class EkzMultiMap;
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

#endif
