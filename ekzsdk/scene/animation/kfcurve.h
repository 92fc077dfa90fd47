#ifndef EKZSDK_SCENE_ANIMATION_KFCURVE_H
#define EKZSDK_SCENE_ANIMATION_KFCURVE_H

#include "ekzsdk/core/arch/ekztypes.h"
#include "ekzsdk/core/base/ekzarray.h"
#include "ekzsdk/core/base/ekztime.h"
#include "ekzsdk/scene/animation/kfcurvepool.h"

#include <cstddef>
#include <cstring>

// How a rotation is interpolated between keys: each Euler channel alone, or on quaternions.
enum EEkzQuatInterpMode
{
    eQuatInterpOff = 0,
    eQuatInterpClassic = 1,
    eQuatInterpSlerp = 2,
    eQuatInterpCubic = 3,
    eQuatInterpTangentDependent = 4,
    eQuatInterpCount = 5
};

// Index of one data value of a key.
enum EKFCurveDataIndex
{
    eRightSlope = 0,
    eNextLeftSlope = 1,
    eWeights = 2,
    eRightWeight = 2,
    eNextLeftWeight = 3,
    eVelocity = 4,
    eRightVelocity = 4,
    eNextLeftVelocity = 5,
    eTCBTension = 0,
    eTCBContinuity = 1,
    eTCBBias = 2
};

// The flag bits of a key attribute (the animation key definitions give them the same values).
// 0x100 reads as the constant-next bit on a constant key and as the automatic tangent on a cubic one.
enum EKFCurveKeyFlag
{
    KFCURVE_INTERPOLATION_CONSTANT = 0x00000002,
    KFCURVE_INTERPOLATION_LINEAR = 0x00000004,
    KFCURVE_INTERPOLATION_CUBIC = 0x00000008,
    KFCURVE_INTERPOLATION_ALL = 0x0000000E,
    KFCURVE_CONSTANT_NEXT = 0x00000100,
    KFCURVE_TANGEANT_AUTO = 0x00000100,
    KFCURVE_TANGEANT_TCB = 0x00000200,
    KFCURVE_TANGEANT_USER = 0x00000400,
    KFCURVE_GENERIC_BREAK = 0x00000800,
    KFCURVE_TANGEANT_AUTO_BREAK = 0x00000900,
    KFCURVE_TANGEANT_BREAK = 0x00000C00,
    KFCURVE_TANGEANT_ALL = 0x00000F00,
    KFCURVE_GENERIC_CLAMP = 0x00001000,
    KFCURVE_GENERIC_TIME_INDEPENDENT = 0x00002000,
    KFCURVE_GENERIC_CLAMP_PROGRESSIVE = 0x00006000,
    // The mode and its three option bits, replaced together.
    KFCURVE_TANGEANT_TYPE_MASK = 0x00007F00,
    KFCURVE_SELECT_POINT = 0x00010000,
    KFCURVE_SELECT_LEFT = 0x00020000,
    KFCURVE_SELECT_RIGHT = 0x00040000,
    KFCURVE_MARKED_FOR_MANIP = 0x00080000,
    KFCURVE_TANGEANT_SHOW_LEFT = 0x00100000,
    KFCURVE_TANGEANT_SHOW_RIGHT = 0x00200000,
    KFCURVE_TANGEANT_SHOW_BOTH = 0x00300000,
    KFCURVE_WEIGHTED_RIGHT = 0x01000000,
    KFCURVE_WEIGHTED_NEXT_LEFT = 0x02000000,
    KFCURVE_WEIGHTED_ALL = 0x03000000,
    KFCURVE_VELOCITY_RIGHT = 0x10000000,
    KFCURVE_VELOCITY_NEXT_LEFT = 0x20000000,
    KFCURVE_VELOCITY_ALL = 0x30000000
};

// How a curve continues before its first and after its last key.
enum EKFCurveExtrapolation
{
    KFCURVE_EXTRAPOLATION_CONSTANT = 1,
    KFCURVE_EXTRAPOLATION_REPETITION = 2,
    KFCURVE_EXTRAPOLATION_MIRROR_REPETITION = 3,
    KFCURVE_EXTRAPOLATION_KEEP_SLOPE = 4,
    KFCURVE_EXTRAPOLATION_RELATIVE_REPETITION = 5
};

// The stored key: 24 bytes, 42 of them to a 1024-byte block.
struct KPriFCurveKey
{
    EkzTime mTime;
    KPriFCurveKeyAttr* mAttr;
    float mValue;
};

const int KEY_BLOCK_SIZE = 1024;
const int KEY_BLOCK_COUNT = KEY_BLOCK_SIZE / static_cast<int>(sizeof(KPriFCurveKey));
const int KEY_LIST_BLOCK_SIZE = 256;
const int KEY_LIST_BLOCK_COUNT = KEY_LIST_BLOCK_SIZE / 8;
const int KEY_CHUNK_KEYS = KEY_LIST_BLOCK_COUNT * KEY_BLOCK_COUNT;
// The largest key count for which count + 1343 still fits in a signed 32-bit integer.
const int KFCURVE_MAX_KEY_COUNT = 0x7FFFFAC0;

static_assert(KEY_BLOCK_COUNT == 42, "a key block holds 42 keys");
static_assert(KEY_CHUNK_KEYS == 1344, "a table chunk addresses 1344 keys");

// The public value of a key.
struct KFCurveKey
{
    EkzTime mTime;
    float mValue;
    int mFlags;
    float mData[4];

    KFCurveKey() : mTime(0), mValue(0.0f), mFlags(0), mData{0.0f, 0.0f, 0.0f, 0.0f} {}

    void Set(EkzTime pTime, float pValue, unsigned pInterpolation, unsigned pTangentMode, float pData0,
             float pData1, unsigned pWeightedMode, float pWeight0, float pWeight1, float pVelocity0,
             float pVelocity1);
};

// The pending change event of a curve.
struct KFCurveEvent
{
    enum
    {
        eEventCurveValue = 0x1, // default value changed or curve replaced, index -1
        eEventKey = 0x10,       // always with one of the five below
        eEventSelection = 0x100,
        eEventDestroy = 0x200,
        eEventKeyAdded = 0x800,
        eEventKeyRemoved = 0x1000,
        eEventKeyValue = 0x2000,
        eEventKeyTime = 0x4000,
        eEventKeyOther = 0x8000 // interpolation, tangents, weights, velocities, extrapolation
    };

    int mFlags;
    int mFirstIndex;
    int mLastIndex;
    int mCount;

    KFCurveEvent() : mFlags(0), mFirstIndex(-1), mLastIndex(-1), mCount(0) {}
    void Clear()
    {
        mFlags = 0;
        mFirstIndex = -1;
        mLastIndex = -1;
        mCount = 0;
    }
};

// One side of a key's tangent.
struct KFCurveTangeantInfo
{
    float mDerivative; // value units per second
    float mWeight;
    float mVelocity;
    float mAuto;
    bool mWeighted;
    bool mHasVelocity;

    KFCurveTangeantInfo()
        : mDerivative(0.0f), mWeight(1.0f / 3.0f), mVelocity(0.0f), mAuto(0.0f), mWeighted(false),
          mHasVelocity(false)
    {
    }
};

// Process-wide: when set, the left derivative of a TCB key is its right derivative.
bool KFCURVE_GetTCB4051EvalMode();
void KFCURVE_SetTCB4051EvalMode(bool pEnable);

// Normalised time of a weighted segment at the reversed parameter s, minus u.
float CubicWarp(float pS, float pU, float pRightWeight, float pLeftWeight);
typedef float (*KFCurveWarpFunction)(float pS, float pU, float pRightWeight, float pLeftWeight);
// Secant search, in single precision, of a root of pFunction between pX1 and pX2.
float rtsec(KFCurveWarpFunction pFunction, float pX1, float pX2, float pU, float pRightWeight,
            float pLeftWeight);

class EkzIO;
class KFCurve;
class KFCurveStreamIO;
class KFCurveNode;
struct KSmartPlotOptions;
typedef void (*KFCurveCallback)(KFCurve* pCurve, KFCurveEvent* pEvent, void* pObject);

// Stores a weight (pIndex 2 right, 3 next-left) into four data words, keeping slope times weight
// for small weights.
void TangentWeightAndAdjustTangent(EKFCurveDataIndex pIndex, float pWeight, float* pData);

// One animation curve: keys in 42-key blocks with shared attributes, a default value, the
// extrapolation settings and the change notification. A curve of one block holds only the slots
// its keys need in it, grown as keys come, and its own table entry.
class KFCurve
{
public:
    // Curve flag bits.
    enum
    {
        eCallbackEnabled = 1,
        eOptimizeEnabled = 2,
        eLockedByLayer = 4,
        eLockedByProperty = 8,
        // The record belongs to an animation curve: legacy nodes that share it must not free it.
        eHeldByAnimCurve = 16
    };

    KFCurve();
    ~KFCurve();
    KFCurve(const KFCurve&) = delete;
    KFCurve& operator=(const KFCurve&) = delete;

    // Destroys and frees a curve made by KFCurveCreate.
    void Destroy(int pLocal = 0);

    // Process-wide pools: made by the first object manager, released by the last one.
    static void AllocateGlobals();
    static void FreeGlobals();
    static bool GlobalsAllocated();

    static KFCurveKeyAttrManager* smGlobalKeyAttrMemoryPool;
    static KMemoryBlockQueue* smGlobalKeyBufferQueue;
    static EkzInt32 smGlobalRecordingMemory;
    // Keys given an automatic tangent on cubic interpolation also get the time-independent bit.
    static constexpr bool sConvertAutoTimeIndepedent = true;

    // Record.
    // The colour given, white until then; the pointer writes into the curve.
    float* GetColor();
    void SetColor(const float* pRgb);
    float GetValue() const { return mValue; }
    void SetValue(float pValue);
    int GetPreExtrapolation() const;
    void SetPreExtrapolation(int pType);
    int GetPreExtrapolationCount() const;
    void SetPreExtrapolationCount(int pCount);
    int GetPostExtrapolation() const;
    void SetPostExtrapolation(int pType);
    int GetPostExtrapolationCount() const;
    void SetPostExtrapolationCount(int pCount);
    void SetWasData(int pWasData);
    int GetWasData() const;
    int GetFlags() const { return mFlags; }

    // Key access; an out-of-range index reads and writes the process-wide dummy key.
    int KeyGetCount() const { return mKeyCount; }
    int KeyGetCapacity() const { return mKeyCapacity; }
    int GetLastBlock() const { return LastBlock(); }
    EkzTime KeyGetTime(int pIndex) const { return InternalPriKeyGetPtr(pIndex)->mTime; }
    float KeyGetValue(int pIndex) const { return InternalPriKeyGetPtr(pIndex)->mValue; }
    void KeySetTime(int pIndex, EkzTime pTime);
    void KeySetValue(int pIndex, float pValue);
    KPriFCurveKeyAttr* KeyGetAttr(int pIndex) const { return InternalPriKeyGetPtr(pIndex)->mAttr; }

    KPriFCurveKey* InternalPriKeyGetPtr(int pIndex) const
    {
        // One compare covers a negative index, a curve without storage and a slot past the
        // first block's room.
        if (static_cast<unsigned>(pIndex) >= static_cast<unsigned>(mSlotEnd))
            return InternalSafeGuard();
        KPriFCurveKey* lBlock = mBlockTable[pIndex / KEY_BLOCK_COUNT];
        if (!lBlock)
            return InternalSafeGuard();
        return lBlock + pIndex % KEY_BLOCK_COUNT;
    }
    static KPriFCurveKey* InternalSafeGuard();

    void KeySetOptimizeEnable(bool pEnable) { SetFlag(mFlags, eOptimizeEnabled, pEnable); }
    void KeySetOptimizeThreshold(int pThreshold) { mOptimizeThreshold = pThreshold < 2 ? 2 : pThreshold; }
    int KeyGetOptimizeThreshold() const { return mOptimizeThreshold; }
    static void SetFlag(int& pWord, int pMask, bool pOn)
    {
        if (pOn)
            pWord |= pMask;
        else
            pWord &= ~pMask;
    }
    static bool GetFlag(int pWord, int pMask) { return (pWord & pMask) == pMask; }

    // Key records.
    KFCurveKey KeyGet(int pIndex) const;
    bool KeySet(int pIndex, KFCurveKey& pKey);
    bool KeySet(int pIndex, KFCurve* pSource, int pSourceIndex);
    void KeyAttrSet(int pIndex, const KPriFCurveKeyAttr& pAttr);
    void KeyAttrSeparate(int pIndex);
    // Key pIndex takes the attribute of key pFrom, one more reference to it; false, changing
    // nothing, when either is not a key or key pFrom has no attribute.
    bool KeyAttrShare(int pIndex, int pFrom);
    void KeyAttrShrink(int pStart, int pStop);
    float KeyGetDataDouble(int pIndex, EKFCurveDataIndex pDataIndex) const;

    // Batches: events are held back and attributes re-shared at the outermost end.
    void KeyModifyBegin();
    void KeyModifyEnd();
    int KeyModifyNesting() const { return mModifyNesting; }

    // Sizing, clearing and copying; false when the count is negative or too large.
    bool InitBuffers(int pKeyCount, bool pResetKeyCount = false);
    bool ResizeKeyBuffer(int pKeyCount, bool pResetKeyCount = false);
    void KeyShrink();
    void KeyClear();
    void CopyFrom(KFCurve& pSource, bool pWithKeys = true);
    // CopyFrom with keys from a curve that has no more use for them: its key storage is taken
    // rather than copied, so no attribute is counted again. This curve ends as the copy would
    // leave it, same storage size and same events; the source is left with no keys, silently.
    void MoveKeysFrom(KFCurve& pSource);
    KFCurve* Copy(EkzTime pStart = EKZSDK_TIME_MINUS_INFINITE, EkzTime pStop = EKZSDK_TIME_INFINITE);
    void CopyExternalPriKeyAndAttr(void** pBlocks, int pKeyCount);

    // Callbacks and events.
    void CallbackRegister(KFCurveCallback pCallback, void* pObject);
    void CallbackUnregister(KFCurveCallback pCallback, void* pObject);
    void CallbackEnable(bool pEnable);
    bool CallbackIsEnabled() const { return (mFlags & eCallbackEnabled) != 0; }
    void CallbackClear() { mEvent.Clear(); }
    void CallbackAddEvent(int pFlags, int pIndex);
    const KFCurveEvent& CallbackGetEvent() const { return mEvent; }
    int CallbackGetCount() const;
    void IncrementUpdateId(int pInc) { mUpdateId += static_cast<EkzUInt32>(pInc); }
    EkzUInt32 GetUpdateId() const { return mUpdateId; }
    EkzUInt32 GetValuesUpdateId() const { return mUpdateId & 0xFFFFu; }

    // Selection and tangent display.
    void KeySelectAll();
    void KeyUnselectAll();
    void KeyTangeantHide();
    int KeyGetSelectionCount() const;

    // Locks.
    bool IsLocked() const { return (mFlags & (eLockedByLayer | eLockedByProperty)) != 0; }
    bool IsLockedByLayer() const { return (mFlags & eLockedByLayer) != 0; }
    bool IsLockedByProperty() const { return (mFlags & eLockedByProperty) != 0; }
    void SetLockedByLayer(bool pLocked) { SetFlag(mFlags, eLockedByLayer, pLocked); }
    void SetLockedByProperty(bool pLocked) { SetFlag(mFlags, eLockedByProperty, pLocked); }
    bool IsHeldByAnimCurve() const { return (mFlags & eHeldByAnimCurve) != 0; }
    void SetHeldByAnimCurve(bool pHeld) { SetFlag(mFlags, eHeldByAnimCurve, pHeld); }

    // Storage of a record's size and alignment, for a holder that keeps its record in place:
    // once the record is taken down, the storage keeps the address of the record held instead
    // (or null). The two are told apart by the word where a record keeps its key count, which
    // is never negative.
    static void StorageHoldOther(void* pStorage, KFCurve* pOther);
    // The record in the storage, or the address it keeps instead.
    static KFCurve* StorageRecord(void* pStorage);

    // Candidate: a pending value at a time.
    bool CandidateSet(EkzTime pTime, double pValue);
    bool CandidateClear();
    bool IsCandidate() const { return mCandidateTime != EKZSDK_TIME_INFINITE; }
    double CandidateGet() const { return mCandidateValue; }
    EkzTime CandidateGetTime() const { return mCandidateTime; }

    // True when the block table, the blocks and the key attributes agree with the key count.
    bool CheckCurve() const;

    // Tangents. Slopes are in value units per second; word 1 of key i-1 describes the left side
    // of key i.
    float KeyGetRightDerivative(int pIndex) const;
    float KeyGetLeftDerivative(int pIndex) const;
    void IsClamped(int pIndex, bool& pLeft, bool& pRight) const;
    float KeyGetLeftAuto(int pIndex, bool pApplyClamp = false) const;
    float KeyGetRightAuto(int pIndex, bool pApplyClamp = false) const;
    float KeyGetLeftBezierTangeant(int pIndex) const;
    float KeyGetRightBezierTangeant(int pIndex) const;
    bool KeyIsLeftTangeantWeighted(int pIndex) const;
    bool KeyIsRightTangeantWeighted(int pIndex) const;
    bool KeyIsLeftTangeantVelocity(int pIndex) const;
    bool KeyIsRightTangeantVelocity(int pIndex) const;
    float KeyGetLeftTangeantWeight(int pIndex) const;
    float KeyGetRightTangeantWeight(int pIndex) const;
    float KeyGetLeftTangeantVelocity(int pIndex) const;
    float KeyGetRightTangeantVelocity(int pIndex) const;
    KFCurveTangeantInfo KeyGetLeftDerivativeInfo(int pIndex) const;
    KFCurveTangeantInfo KeyGetRightDerivativeInfo(int pIndex) const;
    bool IsKeyInterpolationPureCubicAuto(int pIndex) const;

    void KeySetRightDerivative(int pIndex, float pDerivative);
    void KeySetLeftDerivative(int pIndex, float pDerivative);
    void KeySetRightAuto(int pIndex, float pAuto);
    void KeySetLeftAuto(int pIndex, float pAuto);
    void KeyIncRightDerivative(int pIndex, float pInc);
    void KeyIncLeftDerivative(int pIndex, float pInc);
    void KeyMultDerivative(int pIndex, float pFactor);
    void KeySetRightBezierTangeant(int pIndex, float pValue);
    void KeySetLeftBezierTangeant(int pIndex, float pValue);
    void KeySetRightTangeantWeightedMode(int pIndex, bool pWeighted);
    void KeySetLeftTangeantWeightedMode(int pIndex, bool pWeighted);
    void KeySetRightTangeantWeight(int pIndex, float pWeight, bool pAdjustTangent = false);
    void KeySetLeftTangeantWeight(int pIndex, float pWeight, bool pAdjustTangent = false);
    void KeySetRightTangeantVelocityMode(int pIndex, bool pVelocity);
    void KeySetLeftTangeantVelocityMode(int pIndex, bool pVelocity);
    void KeySetRightTangeantVelocity(int pIndex, float pVelocity);
    void KeySetLeftTangeantVelocity(int pIndex, float pVelocity);
    void KeySetRightDerivativeInfo(int pIndex, const KFCurveTangeantInfo& pInfo,
                                   bool pForceDerivative = false);
    void KeySetLeftDerivativeInfo(int pIndex, const KFCurveTangeantInfo& pInfo,
                                  bool pForceDerivative = false);
    void KeySetTangeantMode(int pIndex, unsigned pMode, bool pIgnoreAutoTimeIndependent = false);
    void KeySetTangeantWeightMode(int pIndex, unsigned pMode, unsigned pMask);
    void KeySetDataDouble(int pIndex, EKFCurveDataIndex pDataIndex, float pValue);
    void KeySetDataFloat(int pIndex, EKFCurveDataIndex pDataIndex, float pValue);
    void KeySetTCB(int pIndex, EkzTime pTime, float pValue, float pTension, float pContinuity, float pBias);

    // Search and evaluation. A null hint stands for the curve's own search position.
    double KeyFind(EkzTime pTime, int* pHint = nullptr);
    double KeyFindAll(EkzTime pTime, int* pHint = nullptr);
    float EvaluateIndex(double pIndex) const;
    float Evaluate(EkzTime pTime, int* pHint = nullptr);
    double CandidateEvaluate(EkzTime pTime, int* pHint = nullptr);
    float EvaluateLeftDerivative(EkzTime pTime, int* pHint = nullptr);
    float EvaluateRightDerivative(EkzTime pTime, int* pHint = nullptr);
    int FindPeaks(int pIndex, EkzTime& pTime1, EkzTime& pTime2) const;
    int FindPeaks(int pIndex, float& pValue1, float& pValue2);
    int FindPeaks(int pIndex, EkzTime& pTime1, float& pValue1, EkzTime& pTime2, float& pValue2);
    int KeyGetCountAll() const;
    int MapIndexAll(int pIndex, int& pRegion) const;
    void KeyGetPeriods(EkzTime& pAverage, EkzTime& pShortest, EkzTime& pLongest) const;
    int GuessWasData(EkzTime* pStart = nullptr, EkzTime* pPeriod = nullptr) const;
    bool NormalsSeemsToComeFromAPlot() const;
    int GetLastSearchIndex() const { return mLastSearchIndex; }

    // Adding, moving and removing keys; times stay strictly increasing except through the
    // appends, which accept a time equal to the last key's. -1 when the key cannot be added.
    int KeyAdd(EkzTime pTime, KFCurveKey& pKey, int* pLast = nullptr);
    int KeyAdd(EkzTime pTime, int* pLast = nullptr);
    int KeyAdd(EkzTime pTime, KFCurve* pSource, int pSourceIndex, int* pLast = nullptr);
    int KeyAppend(EkzTime pTime, KFCurve* pSource, int pSourceIndex);
    int KeyAppendFast(EkzTime pTime, float pValue);
    int KeyInsert(EkzTime pTime, int* pLast = nullptr);
    int KeyMove(int pIndex, EkzTime pTime);
    bool KeyMoveOf(bool pSelectedOnly, EkzTime pDeltaTime, float pDeltaValue);
    bool KeyRemove(int pIndex);
    bool Delete(int pStartIndex, int pStopIndex);
    // Removes several ranges of keys in one pass: pRanges holds pCount pairs of first and last
    // index, ascending, disjoint and not adjacent, inside the keys. Each key after a range keeps
    // the left tangent it had before any range went. False when the ranges are not so.
    bool DeleteRanges(const int* pRanges, int pCount);
    bool Delete(EkzTime pStart, EkzTime pStop, bool pInclusive);
    void ExtractKeysIndex(EkzArray<int>& pIndices, int pStartIndex, int pStopIndex, double pMinValue,
                          double pMaxValue);

    // Turns the candidate into a key at its time (pTime, unless it is the largest time, becomes
    // the candidate time first). Continuity 0, 0x100000 flat, 0x200000 break, 0x400000 insert.
    bool CandidateKey(int* pLast, int pInterpolation, int pTangentMode, int pContinuity,
                      bool pTangentOverride, EkzTime pTime, double pIndexTolerance);

    // Curve records in native field files: keys as tokens up to version 4006, as arrays from
    // 4007. Reading reports damage on the file object's status and keeps what it could read.
    // Defined with the native file format, in fileio.
    enum EkzStoreVersionID : int
    {
        V4004 = 4004,
        V4005 = 4005,
        V4006 = 4006,
        V4007 = 4007,
        V4008 = 4008,
        V4009 = 4009
    };
    bool EkzStore(EkzIO* pIO, bool pOnlyDefaults = false, bool pColor = true,
                  EkzStoreVersionID pVersion = V4009);
    bool EkzRetrieve(EkzIO* pIO, bool pOnlyDefaults = false, bool pColor = false);
    bool EkzInternalRetrieve(EkzIO* pIO, bool pOnlyDefaults = false, bool pColor = false);
    void EkzStorePriKeyAndAttrArrays(EkzIO* pIO, int pVersion);
    void EkzRetrievePriKeyAndAttrArrays(EkzIO* pIO, int pVersion);
    void EkzRetrievePrePostExtrapolation(EkzIO* pIO);

    // Range editing: keys of pSource replace a time range of this curve, seams kept continuous.
    void Replace(KFCurve* pSource, EkzTime pStart = EKZSDK_TIME_MINUS_INFINITE,
                 EkzTime pStop = EKZSDK_TIME_INFINITE, bool pUseExactGivenSpan = false,
                 bool pKeyStartEndOnNoKey = true, EkzTime pTimeSpanOffset = EkzTime(0));
    void ReplaceForEulerXYZ(KFCurve* pSource, EkzTime pStart, EkzTime pStop, float pAddFromStart,
                            float pAddAfterStop, bool pValueSubOnStart, bool pValueSubAfterStop,
                            bool pUseExactGivenSpan = false, bool pKeyStartEndOnNoKey = true,
                            EkzTime pTimeSpanOffset = EkzTime(0));
    void ReplaceForQuaternion(KFCurve* pSource, EkzTime pStart, EkzTime pStop, float pScaleStart,
                              float pScaleStop, bool pUseExactGivenSpan = false,
                              bool pKeyStartEndOnNoKey = true, EkzTime pTimeSpanOffset = EkzTime(0));
    void Insert(KFCurve* pSource, EkzTime pInsertTime, const KFCurveTangeantInfo& pFirstKeyLeftDerivative);
    void Insert(KFCurve* pSource, EkzTime pInsertTime, float pFirstKeyLeftDerivative,
                bool pFirstKeyIsWeighted = false, float pFirstKeyWeight = 0.333f);

    // Edits of every key, or of the selected ones only.
    void KeyTangeantSetMode(bool pSelectedOnly, unsigned pMode);
    void KeyTangeantSetInterpolation(bool pSelectedOnly, unsigned pInterpolation);
    bool KeyScaleTangeant(bool pSelectedOnly, float pFactor);
    bool KeyScaleValue(bool pSelectedOnly, float pFactor);
    bool KeyScaleValueAndTangeant(bool pSelectedOnly, float pFactor);
    bool KeyMoveValueTo(bool pSelectedOnly, float pValue);
    void KeyMultTangeant(int pIndex, float pFactor);

private:
    friend class KFCurveStreamIO;
    // Layer set-up and plotting copy colours between curves; reading one must not make room for it.
    friend class KFCurveNode;
    friend void KFCurve_PlotInLayers(KFCurveNode* pNode, EkzArray<int, 16>* pLayerIds, int pLayerId,
                                     unsigned int pFlags, EkzTime pStart, EkzTime pStop, EkzTime pPeriod,
                                     KFCurveNode* pOutputNode, KFCurveNode* pSolveNode, bool pUseTimeWarp,
                                     KSmartPlotOptions* pSmartPlotOptions);
    // The shared part of Replace and its rotation forms.
    struct ReplaceForm;
    void ReplaceImpl(KFCurve* pSource, EkzTime pStart, EkzTime pStop, bool pUseExactGivenSpan,
                     bool pKeyStartEndOnNoKey, EkzTime pTimeSpanOffset, const ReplaceForm& pForm);
    void ReplaceEmptyRange(KFCurve* pSource, EkzTime pStart, EkzTime pStopRef, EkzTime pDStart,
                           EkzTime pDStop, int pFirstIndex);

    // Flag word and data words of key i (the default settings for a slot without attribute).
    const KPriFCurveKeyAttr& AttrOf(int pIndex) const;
    int KeyFlagsOf(int pIndex) const { return AttrOf(pIndex).mFlags; }
    float KeyWordOf(int pIndex, int pWord) const { return AttrOf(pIndex).mData[pWord]; }
    float ChordIn(int pIndex) const;
    float ChordOut(int pIndex) const;
    float AutoTangent(bool pLeft, float pAuto, int pFlags, int pIndex) const;
    float TCBRight(int pIndex, int pAttrIndex) const;
    float TCBLeft(int pIndex, int pAttrIndex) const;
    // The left tangent of key i, given as a derivative or, with pAutoForm, as an auto value:
    // stored on the previous key in the form its mode keeps.
    void KeySetLeftTangent(int pIndex, float pValue, bool pAutoForm);
    // Flags of key i become pFlags, the attribute made private first when shared.
    void KeyChangeFlags(int pIndex, int pFlags);
    bool IsKeyIndex(int pIndex) const { return pIndex >= 0 && pIndex < mKeyCount; }
    // Keys n.. move one slot up; the slot at the key count must exist.
    void ShiftKeysUp(int pIndex);
    // Keys past i move one slot down over key i; the old last slot is zeroed.
    void ShiftKeysDown(int pIndex);
    // Room for one more key and the index a new key at pTime takes; -1 when there is no room.
    int PrepareAdd(EkzTime pTime, int* pLast, double& pFound);
    // Key i moved to pTime by removing and adding it again, incoming tangents kept.
    int ReinsertKey(int pIndex, EkzTime pTime, float pDeltaValue);
    bool MoveCollides(int pIndex, EkzTime pTime) const;

    // One more reference to the default attribute (a private copy when there is no pool).
    static KPriFCurveKeyAttr* AcquireDefaultAttr();
    static bool IsDefaultAttr(const KPriFCurveKeyAttr* pAttr);
    static KPriFCurveKeyAttr* NewAttr();
    static void ReleaseAttr(KPriFCurveKeyAttr* pAttr);
    // Room for pIndex: its block is allocated and holds it.
    bool HasSlot(int pIndex) const;
    // HasSlot, the first block grown first when pIndex lies in it past its room: the room is
    // storage only, every slot of an allocated block stays usable.
    bool ReserveSlot(int pIndex);
    // Slots the block holds: a first block that is the only one may hold fewer than a block.
    int BlockRoom(int pBlock) const
    {
        return pBlock == 0 && mSlotEnd < KEY_BLOCK_COUNT ? mSlotEnd : KEY_BLOCK_COUNT;
    }
    // The last allocated block, -1 without any.
    int LastBlock() const { return mSlotEnd == 0 ? -1 : (mSlotEnd - 1) / KEY_BLOCK_COUNT; }
    static unsigned BlockBytes(int pRoom);
    // The first block, the only one, made to hold pRoom slots (never fewer than it holds).
    void GrowFirstBlock(int pRoom);
    // Blocks 0 to pLast allocated and whole.
    void SetLastFullBlock(int pLast);
    bool HasOwnTable() const { return mBlockTable == &mOwnEntry; }
    int TableEntries() const { return HasOwnTable() ? 1 : mKeyCapacity / KEY_BLOCK_COUNT; }
    void FreeTable();
    void ExtendKeyCount(int pIndex);
    // Slots of the last used block past the key count refer to no attribute.
    void ClearSlotsPastCount();
    // What a copy takes besides the keys: colour, candidate and extrapolation.
    void CopySettingsFrom(const KFCurve& pSource);
    void DeliverEvent();
    void ReleaseStorage();
    // What few curves have: listeners, a colour of their own, an extrapolation other than
    // constant or repetition counts, and the was-data word other than zero.
    struct Extras;
    Extras& EditExtras();
    // The colour, without making room for one.
    const float* ReadColor() const;

    // Without padding and without a table of virtual functions: a record of 88 bytes lets an
    // animation curve that holds it in place fit the heap chunk below the one it would take.
    float mValue;
    EkzUInt32 mUpdateId;
    int mFlags;
    int mOptimizeThreshold;
    int mModifyNesting;
    int mKeyCount;
    // The block table: the curve's own entry while one block is enough, else a table of
    // 32 entries a 1344-key chunk of the capacity.
    KPriFCurveKey** mBlockTable;
    KPriFCurveKey* mOwnEntry;
    int mKeyCapacity;
    // Slots held: the first block's room while it is the only one, else whole blocks; the
    // last block follows from it.
    int mSlotEnd;
    int mLastSearchIndex;
    float mCandidateValue;
    EkzTime mCandidateTime;
    KFCurveEvent mEvent;
    // Made by the first listener or colour; null for most curves.
    Extras* mExtras;
};

inline void KFCurve::StorageHoldOther(void* pStorage, KFCurve* pOther)
{
    static_assert(offsetof(KFCurve, mKeyCount) >= sizeof(KFCurve*), "the address overlaps the mark");
    const int lMark = -1;
    std::memcpy(pStorage, &pOther, sizeof(pOther));
    std::memcpy(static_cast<unsigned char*>(pStorage) + offsetof(KFCurve, mKeyCount), &lMark, sizeof(lMark));
}

inline KFCurve* KFCurve::StorageRecord(void* pStorage)
{
    int lCount = 0;
    std::memcpy(&lCount, static_cast<const unsigned char*>(pStorage) + offsetof(KFCurve, mKeyCount), sizeof(lCount));
    if (lCount >= 0)
        return static_cast<KFCurve*>(pStorage);
    KFCurve* lOther = nullptr;
    std::memcpy(&lOther, pStorage, sizeof(lOther));
    return lOther;
}

// A new curve from the allocation hooks; release it with Destroy.
KFCurve* KFCurveCreate();
// Reads a curve record into pCurve (its keys cleared first) or into a new curve; null when the
// record has no "Default" field. Defined with the curve record, in fileio.
KFCurve* KFCurveCreate(EkzIO* pIO, KFCurve* pCurve, bool pOnlyDefaults = false, bool pColor = false);
KFCurve* KFCurveCreate(EkzIO* pIO, bool pOnlyDefaults = false, bool pColor = false);

#endif
