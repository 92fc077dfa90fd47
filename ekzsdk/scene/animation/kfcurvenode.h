#ifndef EKZSDK_SCENE_ANIMATION_KFCURVENODE_H
#define EKZSDK_SCENE_ANIMATION_KFCURVENODE_H

#include "ekzsdk/core/base/ekzarray.h"
#include "ekzsdk/core/base/ekzstring.h"
#include "ekzsdk/core/base/ekztime.h"
#include "ekzsdk/core/math/ekzaffinematrix.h"
#include "ekzsdk/core/math/ekzmath.h"
#include "ekzsdk/core/math/ekzquaternion.h"
#include "ekzsdk/scene/animation/kdatatypes.h"
#include "ekzsdk/scene/animation/kfcurve.h"

class EkzIO;
class EkzRotationOrder;
class KFCurveNode;

// How the layers of a node combine.
enum EKFCurveNodeLayerType
{
    KFCL_NOLAYER = 0,
    KFCL_ADD = 1,       // component-wise sum
    KFCL_EULER_XYZ = 2, // rotation matrices composed; three channels
    KFCL_MULT = 3,      // component-wise product
    KFCL_QUAT = 4       // quaternion product; four channels "X", "Y", "Z", "W"
};

// Flag bits of a node.
enum EKFCurveNodeFlag
{
    KFCN_IOTYPE = 0x01,
    KFCN_VISIBLE = 0x02,
    KFCN_CONTAINER = 0x08, // children are listed, not owned nor re-parented
    KFCN_TAKE = 0x10,
    KFCN_EXPENDED = 0x20,
    KFCN_MULTILAYER = 0x40 // layer ids are honoured
};

// The pending events of a node, handed to its callbacks.
struct KFCurveNodeEvent
{
    enum
    {
        eVisibility = 1,
        eDestroy = 2,
        eCurve = 4,
        eTimeWarp = 8,
        eLayer = 16
    };

    int mEventType;
    int mEventCount;
    void* mData;

    KFCurveNodeEvent() : mEventType(0), mEventCount(0), mData(nullptr) {}
    void Clear()
    {
        mEventType = 0;
        mEventCount = 0;
        mData = nullptr;
    }
};

// A snapshot of the candidates of a node, its children and its layer chain; it owns the
// states below it.
struct KFCurveNodeCandidateState
{
    KFCurveNodeCandidateState();
    ~KFCurveNodeCandidateState();
    KFCurveNodeCandidateState(const KFCurveNodeCandidateState&) = delete;
    KFCurveNodeCandidateState& operator=(const KFCurveNodeCandidateState&) = delete;
    // Destroys the child and next-layer states.
    void ClearLinks();

    int mSpecificMethod;
    int mTotalMethod;
    double mTotalValue[4];
    EkzTime mTotalTime;
    double mCurveCandidateValue;
    double mCurveValue;
    EkzTime mCurveCandidateTime;
    // One state per child, every child of the node.
    EkzArray<KFCurveNodeCandidateState*> mChildren;
    KFCurveNodeCandidateState* mNextLayer;
    int mLayerID;
};

typedef void (*KFCurveNodeCallback)(KFCurveNode* pNode, KFCurveNodeEvent* pEvent, void* pObject);

// Name, time-warp name and data type, shared by a node and its template instances.
struct KFCurveNodeNameInfo
{
    EkzString mName;
    EkzString mTimeWarpName;
    KDataType* mDataType;
    int mRefCount;
};

// The tree of curves of one animated quantity: named channels, each holding a curve, with a
// chain of layer nodes of the same shape, a time warp, a template, candidates and callbacks.
// Nodes are never copied by value: use Copy, CopyFrom or CloneTemplate.
class KFCurveNode
{
public:
    KFCurveNode(const char* pName, const char* pTimeWarpName, KDataType* pDataType, int pLayerType = 0,
                int pLayerId = 0);
    explicit KFCurveNode(KFCurveNode* pTemplate);
    virtual ~KFCurveNode();
    KFCurveNode(const KFCurveNode&) = delete;
    KFCurveNode& operator=(const KFCurveNode&) = delete;

    // Destroys and frees a node made by KFCurveNodeCreate.
    void Destroy(int pLocal = 0);

    // Children, walked everywhere through GetCount and Get.
    virtual void Clear();
    // -1 for a null node, the node itself, one of its ancestors, or when the array cannot grow.
    virtual int Add(KFCurveNode* pNode);
    // An index out of range does nothing.
    virtual void Remove(int pIndex);
    virtual void Delete(int pIndex);
    virtual int GetCount() const { return mNodes.GetCount(); }
    virtual KFCurveNode* Get(int pIndex) const;
    virtual bool IsChild(KFCurveNode* pNode, bool pRecursive = false) const;
    virtual int Find(const char* pName) const;
    virtual int Find(KFCurveNode* pNode) const;
    virtual void SetParent(KFCurveNode* pParent) { mParent = pParent; }
    virtual KFCurveNode* GetParent() const { return mParent; }
    virtual KFCurveNode* Find(KDataType* pDataType) const;
    virtual int SortedAdd(KFCurveNode* pNode);

    // Destroys pNode even when it is not a child.
    void Delete(KFCurveNode* pNode);
    KFCurveNode* FindRecursive(const char* pName) const;
    KFCurveNode* FindRecursive(KDataType* pDataType) const;
    KFCurveNode* FindOrCreate(const char* pName, bool pCreateCurve = true);

    // Names and type.
    const char* GetName() const;
    const char* GetTimeWarpName() const;
    void SetTimeWarpName(const char* pName);
    const char* GetTypeName() const;
    KDataType* GetDataType() const { return mNameInfo ? mNameInfo->mDataType : nullptr; }
    KFCurveNodeNameInfo* GetNameInfo() const { return mNameInfo; }
    void SetNameInfo(KFCurveNodeNameInfo* pNameInfo);

    // Curves.
    KFCurve* FCurveGet() const { return mFCurve; }
    KFCurve* FCurveSet(KFCurve* pCurve, bool pDestroyOldCurve = false);
    void FCurveReplace(KFCurve* pCurve) { FCurveSet(pCurve, true); }
    void CreateFCurve();
    bool FCurveCreated() const;
    float* GetColor() const { return mFCurve ? mFCurve->GetColor() : nullptr; }
    void SetColor(float* pColor);
    double* GetValue(double* pValue) const;
    double* SetValue(double* pValue);
    // The neutral values of the layer type, one per channel (four for a quaternion node).
    void GetZeroValues(double* pValues) const;
    bool SetPreExtrapolation(unsigned pType, bool pRespectUserLock = true);
    bool SetPreExtrapolationCount(unsigned pCount, bool pRespectUserLock = true);
    bool SetPostExtrapolation(unsigned pType, bool pRespectUserLock = true);
    bool SetPostExtrapolationCount(unsigned pCount, bool pRespectUserLock = true);

    // Flags.
    int GetFlags() const { return static_cast<int>(mFlags); }
    void SetFlags(int pFlags) { mFlags = static_cast<EkzUInt32>(pFlags); }
    int GetIOType() const { return static_cast<int>(mFlags & KFCN_IOTYPE); }
    void SetIOType(int pType) { SetBit(KFCN_IOTYPE, (pType & KFCN_IOTYPE) != 0); }
    bool GetVisibility() const { return (mFlags & KFCN_VISIBLE) != 0; }
    void SetVisibility(bool pVisible, bool pRecursive = false, bool pLayers = false, int pChildIndex = -1);
    int GetContainerType() const { return static_cast<int>(mFlags & KFCN_CONTAINER); }
    void SetContainerType(int pType) { SetBit(KFCN_CONTAINER, (pType & KFCN_CONTAINER) != 0); }
    int GetTakeType() const { return static_cast<int>(mFlags & KFCN_TAKE); }
    void SetTakeType(int pType) { SetBit(KFCN_TAKE, (pType & KFCN_TAKE) != 0); }
    bool IsExpended() const { return (mFlags & KFCN_EXPENDED) != 0; }
    void SetExpended(bool pExpended) { SetBit(KFCN_EXPENDED, pExpended); }
    bool IsMultiLayer() const { return (mFlags & KFCN_MULTILAYER) != 0; }
    // The node and all its descendants, not the layer chain.
    void SetMultiLayer(bool pMultiLayer);
    bool IsEditable() const { return GetVisibility() && mFCurve; }

    // Templates and data nodes.
    void TemplateSet(KFCurveNode* pTemplate);
    KFCurveNode* TemplateGet() const { return mTemplate; }
    void DataNodeSet(KFCurveNode* pDataNode, bool pRecursive = true);
    KFCurveNode* DataNodeGet();

    // Time warp, shared through its reference count.
    KFCurveNode* TimeWarpGet() const { return mTimeWarp; }
    void TimeWarpSet(KFCurveNode* pTimeWarp);

    // Reference count of a shared node: 0 for one holder.
    int GetReferenceCount() const { return mReferenceCount; }
    void IncReferenceCount() { ++mReferenceCount; }
    // One holder fewer without deleting: for a holder that took a hold of its own first.
    void DecReferenceCount() { --mReferenceCount; }
    // One holder fewer; the node is deleted when it had one holder or none. pNode is cleared
    // in every case: the caller's hold is gone either way.
    static void Release(KFCurveNode*& pNode);

    // User locks: the node, its descendants and its layer chain with theirs.
    void UserLockAdd();
    void UserLockRemove();
    bool IsUserLocked() const { return mUserLock != 0; }
    int GetUserLockCount() const { return mUserLock; }

    // Rotation settings, kept the same along the layer chain.
    void SetUseQuaternion(unsigned short pMode);
    unsigned short GetUseQuaternion() const { return mUseQuaternion; }
    void SetRotationOrder(EkzEuler::EOrder pOrder);
    EkzEuler::EOrder GetRotationOrder() const { return static_cast<EkzEuler::EOrder>(mRotationOrder); }

    // Update ids.
    EkzUInt32 GetUpdateId() const;
    EkzUInt32 GetValuesUpdateId() const;
    EkzUInt32 GetNodeUpdateId() const { return mNodeUpdateId; }

    // Callbacks run synchronously, the last registered first.
    void CallbackRegister(KFCurveNodeCallback pCallback, void* pObject);
    void CallbackUnregister(KFCurveNodeCallback pCallback, void* pObject);
    void CallbackAddEvent(int pEventType);
    bool CallbackEnable(bool pEnable);
    bool CallbackIsEnable() const;
    void CallbackClear();
    int CallbackGetCount() const;

    // Cloning.
    KFCurveNode* CloneTemplate(bool pAsInstance = false, bool pCopyCurves = true, bool pEmptyCurves = false,
                               int pLayerId = -1);
    KFCurveNode* Clone(bool pAsInstance = false) { return CloneTemplate(pAsInstance, true, false, -1); }
    // The nine transform curves; false at the first missing node or curve.
    bool GetTransformCurves(KFCurve* pT[3], KFCurve* pR[3], KFCurve* pS[3]);

    // Layer type and id.
    int GetLayerType() const { return mLayerType; }
    void SetLayerType(int pType, KFCurveNode* pObjectLayer = nullptr);
    int GetLayerID() const { return mLayerID; }
    void SetLayerID(int pId) { mLayerID = pId; }

    // Layers (kfcurvenodelayer.cpp).
    KFCurveNode* LayerGet() const { return mLayer; }
    KFCurveNode* LayerGet(int pId);
    KFCurveNode* GetLayerNode(int pId);
    int GetCorrectLayerID(int pId) const { return IsMultiLayer() ? pId : 0; }
    KFCurveNode* GetCorrectLayer(int pId, bool pCreate = false);
    KFCurveNode* GetPreviousLayer(int pId);
    KFCurveNode* ObjectLayerGet() const { return mObjectLayer; }
    void ObjectLayerSet(KFCurveNode* pNode) { mObjectLayer = pNode; }
    void LayerSet(KFCurveNode* pNode, bool pDeleteOldLayer = false);
    KFCurveNode* LayerCreate(int pId, bool pDeleteOldLayer = false);
    void CreateLayerAt(int pId);
    KFCurveNode* RemoveLayer(int pId, bool pDestroy = true);
    KFCurveNode* SingleLayerCopy(EkzTime pStart = EKZSDK_TIME_MINUS_INFINITE,
                                 EkzTime pStop = EKZSDK_TIME_INFINITE);
    KFCurveNode* Copy(EkzTime pStart = EKZSDK_TIME_MINUS_INFINITE, EkzTime pStop = EKZSDK_TIME_INFINITE);
    void SingleLayerCopyFrom(KFCurveNode* pSource, bool pMove = false);
    void CopyFrom(KFCurveNode* pSource, bool pMove = false);
    void LayerCopyFromRecursive(KFCurveNode* pSource, bool pMove = false);
    KFCurveNode* InsertOrCopyLayer(int pId, KFCurveNode* pSource);

    // Evaluation (kfcurvenodeeval.cpp). Each returns the position just past the values written;
    // nothing allocates for nodes of up to sixteen values.
    double* Evaluate(double* pValues, EkzTime pTime, int* pLast = nullptr);
    double* GeneralEvaluate(double* pValues, EkzTime pTime, int* pLast = nullptr,
                            bool pUseCandidates = false);
    double* CandidateEvaluate(double* pValues, EkzTime pTime, int* pLast = nullptr)
    {
        return GeneralEvaluate(pValues, pTime, pLast, true);
    }
    double* EvaluateSpecificLayer(double* pValues, EkzTime pTime, int pLayerId, int* pLast = nullptr);
    // The accumulator holds one value per channel.
    void EvaluateCurvesExceptLayerRecursiveAdd(double* pAccumulator, EkzTime pTime, int pLayerId,
                                               int* pLast = nullptr);
    void EvaluateCurvesExceptLayerRecursiveMult(double* pAccumulator, EkzTime pTime, int pLayerId,
                                                int* pLast = nullptr);
    void EvaluateCurvesBeforeLayerRecursiveQuat(EkzQuaternion& pAccumulator, EkzTime pTime, int pLayerId,
                                                int* pLast = nullptr);
    void EvaluateCurvesAfterLayerRecursiveQuat(EkzQuaternion& pAccumulator, EkzTime pTime, int pLayerId,
                                               int* pLast = nullptr);
    void EvaluateCurvesBeforeLayerRecursiveEulerXYZ(EkzAMatrix& pAccumulator, EkzTime pTime, int pLayerId,
                                                    int* pLast = nullptr);
    void EvaluateCurvesAfterLayerRecursiveEulerXYZ(EkzAMatrix& pAccumulator, EkzTime pTime, int pLayerId,
                                                   int* pLast = nullptr);
    // How many values Evaluate, GeneralEvaluate and EvaluateSpecificLayer write.
    int EvaluateValueCount() const;
    int GeneralEvaluateValueCount() const;
    int SpecificLayerValueCount(int pLayerId) const;

    // Rotation interpolation (kfcurvenodequat.cpp). Exactly three angles are written.
    void RotationNodeEvaluate(double* pValues, EkzTime pTime, int* pLast, bool pUseCandidates, bool pUnused);
    void Make4Quaternions(int pLo, int pHi, EkzTime pTPrev, EkzTime pTLo, EkzTime pTHi, EkzTime pTNext,
                          EkzQuaternion& pQ0, EkzQuaternion& pQ1, EkzQuaternion& pQ2, EkzQuaternion& pQ3,
                          EkzAMatrix& pReference);
    void QuatEvaluateSlerp(double* pValues, double pKeyPosition, int pLo, int pHi, EkzTime pTPrev,
                           EkzTime pTLo, EkzTime pTHi, EkzTime pTNext, bool pHasNext, bool pHasPrev);
    void QuatEvaluateCubic(double* pValues, double pKeyPosition, int pLo, int pHi, EkzTime pTPrev,
                           EkzTime pTLo, EkzTime pTHi, EkzTime pTNext, bool pHasNext, bool pHasPrev);
    void QuatEvaluateClassic(double* pValues, EkzTime pTime, int* pLast, bool pUseCandidates,
                             double pXPosition, int pXLo, int pXHi, double pYPosition, int pYLo, int pYHi,
                             double pZPosition, int pZLo, int pZHi, bool pHasNext, bool pHasPrev,
                             KFCurveNode* pX, KFCurveNode* pY, KFCurveNode* pZ);
    void QuatEvaluateTangentDependent(double* pValues, EkzTime pTime, int* pLast, bool pUseCandidates,
                                      double pXPosition, int pXLo, int pXHi, double pYPosition, int pYLo,
                                      int pYHi, double pZPosition, int pZLo, int pZHi, bool pHasNext,
                                      bool pHasPrev, KFCurveNode* pX, KFCurveNode* pY, KFCurveNode* pZ);
    // Writes nothing unless the node interpolates on quaternions and the time lies strictly
    // between two keys of X, Y and Z channels that all have curves.
    void GetQuaternionInterpolationBezierPoints(EkzTime pTime, EkzQuaternion& pP0, EkzQuaternion& pP1,
                                                EkzQuaternion& pP2, EkzQuaternion& pP3);

    // Candidate totals: the final value wanted after every layer, one value per channel written.
    int GetCandidateSpecificMethod() const { return mCandidateSpecificMethod; }
    void SetCandidateSpecificMethod(int pMethod) { mCandidateSpecificMethod = pMethod; }
    int GetCandidateTotalMethod() const { return mCandidateTotalMethod; }
    void SetCandidateTotalMethod(int pMethod) { mCandidateTotalMethod = pMethod; }
    EkzTime GetCandidateTotalTime() const { return mCandidateTotalTime; }
    void SetCandidateTotalTime(const EkzTime& pTime) { mCandidateTotalTime = pTime; }
    double* GetCandidateTotalValue() const { return mCandidateTotal; }
    // Four, or more for a node that writes more values.
    int GetCandidateTotalValueSize() const { return mCandidateTotalCapacity; }
    void SetCandidateTotalValue(const double* pValues);
    bool IsCandidate() const { return mCandidateTotalMethod == 2; }
    bool CandidateClear(int pLayerId = 0, bool pClearSubLayers = true);
    void CandidateClearSubLayers();

    // Candidates (kfcurvenodecandidate.cpp). Value arrays hold one value per channel; each call
    // returns the position past the values it read or wrote.
    void CandidateGetTotalCandidate(double* pValues, EkzTime& pTime) const;
    double* CandidateGet(double* pValues, int pUnused = 0) const;
    double* CandidateGetWithTime(double* pValues, EkzTime& pTime) const;
    double* CandidateSet(EkzTime pTime, double* pValues, int pLayerId = 0, int pChildIndex = -1);
    double* CandidateSetSpecificLayer(EkzTime pTime, double* pValues, int pLayerId = 0);
    void FromTotalCandidateToSpecificCandidate(int pLayerId);
    // Null when the layer does not exist (the neutral values are written then).
    double* CandidateGetSpecificLayer(double* pValues, EkzTime& pTime, int pLayerId = 0);
    // The values the layer must take so that every layer together gives pTotal at pTime. A
    // quaternion node reads and writes quaternion components.
    double* ComputeCandidateForLayer(double* pValues, double* pTotal, EkzTime pTime, int pLayerId,
                                     int* pLast = nullptr);
    double* CandidateEvaluateSpecificLayer(double* pValues, EkzTime pTime, int pLayerId,
                                           int* pLast = nullptr);
    bool CandidateKey(int* pLast = nullptr, int pLayerId = 0, bool* pMask = nullptr, bool pNeutral = false,
                      int pInterpolation = KFCURVE_INTERPOLATION_CUBIC,
                      int pTangentMode = KFCURVE_TANGEANT_AUTO, int pContinuity = 0,
                      bool pTangentOverride = true, EkzTime pTime = EKZSDK_TIME_INFINITE,
                      double pIndexTolerance = 0.0);
    bool CandidateKeySpecificLayer(int* pLast = nullptr, int pLayerId = 0, bool* pMask = nullptr,
                                   int pInterpolation = KFCURVE_INTERPOLATION_CUBIC,
                                   int pTangentMode = KFCURVE_TANGEANT_AUTO, int pContinuity = 0,
                                   bool pTangentOverride = true, EkzTime pTime = EKZSDK_TIME_INFINITE,
                                   double pIndexTolerance = 0.0);
    void GetCandidateState(KFCurveNodeCandidateState& pState) const;
    void SetCandidateState(const KFCurveNodeCandidateState& pState, bool pRemoveLayers = false);

    // Keys across the channels (kfcurvenodekeys.cpp). A mask gives flag 0 to the node's own curve
    // and flag i to child i, which receives the mask advanced by i; null means every flag set.
    int KeyGetCount(bool pLayers = false) const;
    // 0 for an index outside the children.
    int KeyGetCountOnChild(int pChildIndex) const;
    void KeyGetCount(int& pCurveCount, int& pTotalCount, int& pMinCount, int& pMaxCount) const;
    void GetCurveWithFirstKey(KFCurve*& pCurve, bool* pMask = nullptr, bool pLayers = false) const;
    void GetCurveWithLastKey(KFCurve*& pCurve, bool* pMask = nullptr, bool pLayers = false) const;
    EkzTime GetFirstKeyTime(bool* pMask = nullptr, bool pLayers = false) const;
    EkzTime GetLastKeyTime(bool* pMask = nullptr, bool pLayers = false) const;
    EkzTime GetPrevKeyTime(EkzTime pTime, bool* pMask = nullptr) const;
    EkzTime GetNextKeyTime(EkzTime pTime, bool* pMask = nullptr, bool pLayers = false) const;
    // 2 when every curve examined has a key at the time (or none was examined), 1 when some have,
    // 0 when none has.
    int IsKey(EkzTime& pTime, int* pLast = nullptr, bool* pMask = nullptr, double pKeyIndexTolerance = 0.0,
              double pMin = -1.7976931348623157e308, double pMax = 1.7976931348623157e308);
    bool DeleteKey(EkzTime& pTime, bool* pMask = nullptr, double pKeyIndexTolerance = 0.0);
    double* KeyAdd(EkzTime pTime, double* pValues);
    double* KeyAppend(EkzTime pTime, double* pValues, bool pCheckForContinuousRotation = false);
    bool GetAnimationIntervalRecursive(EkzTime& pStart, EkzTime& pStop) const;
    void GetTimeSpan(EkzTime& pStart, EkzTime& pStop) const;
    bool GetAnimationInterval(EkzTime& pStart, EkzTime& pStop) const;
    void Delete(EkzTime pStart, EkzTime pStop);
    void Replace(KFCurveNode* pSource, EkzTime pStart = EKZSDK_TIME_MINUS_INFINITE,
                 EkzTime pStop = EKZSDK_TIME_INFINITE, bool pUseExactGivenSpan = false,
                 bool pKeyStartEndOnNoKey = true, EkzTime pTimeSpanOffset = EkzTime(0));
    void ReplaceForQuaternion(KFCurveNode* pSource, EkzTime pStart, EkzTime pStop, double pScaleStart,
                              double pScaleStop, bool pUseExactGivenSpan = false,
                              bool pKeyStartEndOnNoKey = true, EkzTime pTimeSpanOffset = EkzTime(0));
    bool GetContinuousOffset(EkzVector4& pOffset, EkzVector4 pValue, EkzVector4 pReference) const;
    // The same in a given rotation order.
    static bool GetContinuousOffset(EkzRotationOrder& pOrder, EkzVector4& pOffset, const EkzVector4& pValue,
                                    const EkzVector4& pReference);
    void GetContinuousRotation(EkzVector4& pResult, EkzVector4 pCurrent, EkzTime pTime);
    bool LookLikeSampledData(EkzTime pThresholdPeriod) const;

    // Node records in native field files (the take-node block). Defined with the file format,
    // in fileio; reading reports damage on the file object's status.
    bool EkzStore(EkzIO* pIO, bool pOnlyDefaults = false, bool pReplaceLclTRSName = false,
                  bool pSkipTimeWarpName = false, const char* pFieldName = "Channel", bool pColor = true,
                  KFCurve::EkzStoreVersionID pVersion = KFCurve::V4009);
    bool EkzRetrieve(EkzIO* pIO, bool pOnlyDefaults = false, bool pCreateIfNotFound = true,
                     bool pColor = false);
    bool EkzInternalRetrieve(EkzIO* pIO, bool pOnlyDefaults = false, bool pCreateIfNotFound = true,
                             bool pColor = false);
    bool EkzTimeWarpNameRetrieve(EkzIO* pIO);
    bool EkzLayerAndTimeWarpRetrieve(EkzIO* pIO, bool pOnlyDefaults = false, bool pCreateIfNotFound = true,
                                     bool pColor = false);

private:
    void SetBit(EkzUInt32 pBit, bool pOn)
    {
        if (pOn)
            mFlags |= pBit;
        else
            mFlags &= ~pBit;
    }
    void InitCommon();
    bool IsAncestorOrSelf(const KFCurveNode* pNode) const;
    void ReleaseNameInfo();
    // A setting of this node's curve, refused without a curve or under a respected user lock.
    bool SetCurveSetting(void (KFCurve::*pSetter)(int), unsigned pValue, bool pRespectUserLock);
    void AdjustUserLock(int pDelta);
    // Room for pCount total values.
    void ReserveCandidateTotal(int pCount);
    void StoreCandidateTotal(EkzTime pTime, const double* pValues, int pCount);
    // Methods, time and every kept value.
    void CopyCandidateTotal(const KFCurveNode& pSource);
    // Three angles from X, Y and Z evaluated each by itself.
    void EulerChannels(double* pValues, EkzTime pTime, int* pLast, bool pUseCandidates);
    KFCurveNode* FindSpecificLayer(int& pLayerId);
    void KeyGetCountRecursive(int& pCurveCount, int& pTotalCount, int& pMinCount, int& pMaxCount) const;
    void IsKeyRecursive(EkzTime& pTime, int& pCurves, int& pKeys, int* pLast, bool* pMask, double pTolerance,
                        double pMin, double pMax);
    // The time through this node's warp, unchanged without one.
    EkzTime WarpedTime(EkzTime pTime);
    // The layer type a node read from a file takes from its name, data type and section version.
    void CorrectLayerType(int pSectionVersion);
    // Euler angles of a quaternion node's total as quaternion components.
    void TotalAsQuaternion(const double* pAngles, double* pComponents) const;

    struct CallbackRecord;
    struct Segment;

    unsigned short mUseQuaternion;
    KFCurveNodeNameInfo* mNameInfo;
    EkzUInt32 mFlags;
    int mReferenceCount;
    EkzArray<KFCurveNode*> mNodes;
    KFCurve* mFCurve;
    KFCurveNode* mTimeWarp;
    KFCurveNode* mLayer;
    KFCurveNode* mObjectLayer;
    KFCurveNode* mTemplate;
    KFCurveNode* mDataNode;
    KFCurveNode* mParent;
    int mLayerType;
    int mLayerID;
    EkzUInt32 mNodeUpdateId;
    int mRotationOrder;
    int mCandidateSpecificMethod;
    int mCandidateTotalMethod;
    double mCandidateTotalInline[4];
    // The inline four, or a larger block for a node that writes more values.
    double* mCandidateTotal;
    int mCandidateTotalCapacity;
    EkzTime mCandidateTotalTime;
    CallbackRecord* mCallback;
    int mUserLock;
};

KFCurveNode* KFCurveNodeCreate(const char* pName, KDataType* pDataType, int pLayerType = 0, int pLayerId = 0);
KFCurveNode* KFCurveNodeCreate(const char* pName, const char* pTimeWarpName, const char* pTypeName,
                               int pLayerType = 0, int pLayerId = 0);
KFCurveNode* KFCurveNodeCreate(KFCurveNode* pTemplate);
// Reads the next "Channel" record of the current block into an existing child of pParent or
// into a new node; null when no record is left. Defined with the file format, in fileio.
KFCurveNode* KFCurveNodeCreate(EkzIO* pIO, KFCurveNode* pParent, bool pOnlyDefaults = false,
                               bool pCreateIfNotFound = true, bool pColor = false);
// The top-level way to read a stored node.
KFCurveNode* KFCurveNodeCreate(EkzIO* pIO, bool pOnlyDefaults = false, bool pColor = false);
// Reads the "LayerChannel" record that follows, as the next layer of pNode; null when none.
KFCurveNode* KFCurveNodeLayerCreate(EkzIO* pIO, KFCurveNode* pNode, bool pOnlyDefaults = false);

// A node for the data type with one child per member, without curves.
KFCurveNode* FCurveNodeCreateFromDataType(KDataType* pDataType, const char* pName);

#endif
