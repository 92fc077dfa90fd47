#include "ekzsdk/scene/animation/kfcurve.h"

#include "ekzsdk/core/arch/ekzalloc.h"
#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/scene/animation/kfcurveglobal.h"

#include <cmath>
#include <cstring>
#include <new>
#include <utility>

namespace
{
// Handed out for every out-of-range key index, by every curve.
KPriFCurveKey sgInternalSafeGuard = {EkzTime(0), nullptr, 0.0f};

// Key moves keep keys at least this far apart.
EkzTime gsTimeEpsilon;

const int kAttrSelectionBits = KFCURVE_SELECT_POINT | KFCURVE_SELECT_LEFT | KFCURVE_SELECT_RIGHT;
const int kAttrTangentShowBits = KFCURVE_TANGEANT_SHOW_LEFT | KFCURVE_TANGEANT_SHOW_RIGHT;

EkzInt64 ChunksFor(EkzInt64 pKeyCount)
{
    return (pKeyCount + KEY_CHUNK_KEYS - 1) / KEY_CHUNK_KEYS;
}

unsigned TableBytes(EkzInt64 pChunks)
{
    return static_cast<unsigned>(pChunks * KEY_LIST_BLOCK_SIZE);
}

void CopyAttrWords(KPriFCurveKeyAttr& pTo, const KPriFCurveKeyAttr& pFrom)
{
    pTo.mFlags = pFrom.mFlags;
    std::memcpy(pTo.mData, pFrom.mData, sizeof(pTo.mData));
}

void KeyWordsOf(const KPriFCurveKeyAttr* pAttr, int& pFlags, float* pData)
{
    KPriFCurveKeyAttr lDefault = {};
    if (!pAttr)
    {
        // A slot without an attribute (the dummy key, a slot past the count) reads as a key
        // with the default settings.
        KFCurveKeyAttrManager::FillDefault(lDefault);
        pAttr = &lDefault;
    }
    pFlags = pAttr->mFlags;
    std::memcpy(pData, pAttr->mData, sizeof(pAttr->mData));
}

EkzInt16 WeightToFixed(float pWeight)
{
    if (pWeight > 0.99f)
        return 9899;
    if (!(pWeight >= 0.00010001f)) // NaN included
        return 1;
    return static_cast<EkzInt16>(pWeight * 9999.0f);
}

EkzInt16 VelocityToFixed(float pVelocity)
{
    // Unclamped; out-of-range values wrap as the 16-bit store does, without overflow.
    const float lScaled = pVelocity * 9999.0f;
    if (!(lScaled > -2147483648.0f && lScaled < 2147483648.0f))
        return 0;
    return static_cast<EkzInt16>(
        static_cast<EkzUInt16>(static_cast<EkzUInt32>(static_cast<EkzInt32>(lScaled))));
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Key values

void KFCurveKey::Set(EkzTime pTime, float pValue, unsigned pInterpolation, unsigned pTangentMode,
                     float pData0, float pData1, unsigned pWeightedMode, float pWeight0, float pWeight1,
                     float pVelocity0, float pVelocity1)
{
    mTime = pTime;
    mValue = pValue;
    unsigned lFlags = static_cast<unsigned>(mFlags);
    if ((lFlags & KFCURVE_INTERPOLATION_ALL) == KFCURVE_INTERPOLATION_CUBIC ||
        pInterpolation != KFCURVE_INTERPOLATION_CUBIC)
        lFlags = (lFlags & ~KFCURVE_INTERPOLATION_ALL) | (pInterpolation & KFCURVE_INTERPOLATION_ALL);
    else
        lFlags = (lFlags & ~(KFCURVE_VELOCITY_ALL | KFCURVE_WEIGHTED_ALL | KFCURVE_INTERPOLATION_ALL)) |
                 KFCURVE_INTERPOLATION_CUBIC;
    if ((lFlags & KFCURVE_INTERPOLATION_ALL) == KFCURVE_INTERPOLATION_CUBIC &&
        (pTangentMode & KFCURVE_TANGEANT_AUTO))
        pTangentMode |= KFCURVE_GENERIC_TIME_INDEPENDENT;
    lFlags = (lFlags & ~KFCURVE_TANGEANT_TYPE_MASK) | (pTangentMode & KFCURVE_TANGEANT_TYPE_MASK);
    mData[0] = pData0;
    mData[1] = pData1;
    lFlags = (lFlags & ~KFCURVE_WEIGHTED_ALL) | (pWeightedMode & KFCURVE_WEIGHTED_ALL);
    lFlags &= ~KFCURVE_TANGEANT_SHOW_BOTH;
    mFlags = static_cast<int>(lFlags);
    mData[2] = KPriFCurveKeyAttr::MakeHalves(WeightToFixed(pWeight0), WeightToFixed(pWeight1));
    mData[3] = KPriFCurveKeyAttr::MakeHalves(VelocityToFixed(pVelocity0), VelocityToFixed(pVelocity1));
}

void TangentWeightAndAdjustTangent(EKFCurveDataIndex pIndex, float pWeight, float* pData)
{
    if (!pData || (pIndex != eRightWeight && pIndex != eNextLeftWeight))
        return;
    EkzInt16 lStored = 9899;
    if (!(pWeight > 0.99f))
    {
        const float lScaled = pWeight * 9999.0f;
        int lFixed = 1;
        if (lScaled > 1.0f)
            lFixed = lScaled < 32767.0f ? static_cast<int>(lScaled) : 32767;
        if (pWeight < 0.010001f)
        {
            // Keep slope x weight across the truncation of small weights.
            float& lSlope = pData[pIndex == eRightWeight ? 0 : 1];
            lSlope = static_cast<float>(static_cast<double>(lSlope) * pWeight * 9999.0 / lFixed);
        }
        lStored = static_cast<EkzInt16>(lFixed);
    }
    KPriFCurveKeyAttr::SetHalf(pData[2], pIndex == eNextLeftWeight, lStored);
}

// ---------------------------------------------------------------------------------------------
// Attribute references

KPriFCurveKey* KFCurve::InternalSafeGuard()
{
    return &sgInternalSafeGuard;
}

KPriFCurveKeyAttr* KFCurve::NewAttr()
{
    if (smGlobalKeyAttrMemoryPool)
        return smGlobalKeyAttrMemoryPool->Allocate();
    // Without a pool the record comes from the hooks, as pooled records do.
    KPriFCurveKeyAttr* lAttr = static_cast<KPriFCurveKeyAttr*>(EkzMalloc(sizeof(KPriFCurveKeyAttr)));
    std::memset(lAttr, 0, sizeof(*lAttr));
    return lAttr;
}

void KFCurve::ReleaseAttr(KPriFCurveKeyAttr* pAttr)
{
    if (!pAttr)
        return;
    if (--pAttr->mRefCount > 0)
        return;
    if (IsDefaultAttr(pAttr))
        return; // owned by the manager
    if (smGlobalKeyAttrMemoryPool)
        smGlobalKeyAttrMemoryPool->Free(pAttr);
    else
        EkzFree(pAttr);
}

bool KFCurve::IsDefaultAttr(const KPriFCurveKeyAttr* pAttr)
{
    return pAttr && smGlobalKeyAttrMemoryPool && pAttr == smGlobalKeyAttrMemoryPool->GetDefaultAttr();
}

KPriFCurveKeyAttr* KFCurve::AcquireDefaultAttr()
{
    if (smGlobalKeyAttrMemoryPool)
    {
        KPriFCurveKeyAttr* lDefault = smGlobalKeyAttrMemoryPool->GetDefaultAttr();
        ++lDefault->mRefCount;
        return lDefault;
    }
    KPriFCurveKeyAttr* lAttr = NewAttr();
    KFCurveKeyAttrManager::FillDefault(*lAttr);
    lAttr->mRefCount = 1;
    return lAttr;
}

// ---------------------------------------------------------------------------------------------
// Construction

KFCurve::KFCurve()
    : mColor{1.0f, 1.0f, 1.0f}, mValue(0.0f), mUpdateId(0), mFlags(eCallbackEnabled | eOptimizeEnabled),
      mOptimizeThreshold(16), mModifyNesting(0), mBlockTable(nullptr), mKeyCount(0), mKeyCapacity(0),
      mLastBlock(-1), mPreExtrapolation(1), mPreExtrapolationCount(0), mPostExtrapolation(1),
      mPostExtrapolationCount(0), mWasData(0), mLastSearchIndex(0), mCandidateTime(EKZSDK_TIME_INFINITE),
      mCandidateValue(0.0f)
{
    gsTimeEpsilon.SetSecondDouble(1e-5);
}

KFCurve::~KFCurve()
{
    KeyClear();
    mFlags |= eCallbackEnabled;
    CallbackAddEvent(KFCurveEvent::eEventDestroy, -1);
}

void KFCurve::Destroy(int)
{
    this->~KFCurve();
    EkzFree(this);
}

KFCurve* KFCurveCreate()
{
    return EkzNew<KFCurve>();
}

// ---------------------------------------------------------------------------------------------
// Record

void KFCurve::SetColor(const float* pRgb)
{
    if (!pRgb)
        return;
    mColor[0] = pRgb[0];
    mColor[1] = pRgb[1];
    mColor[2] = pRgb[2];
}

void KFCurve::SetValue(float pValue)
{
    mValue = pValue;
    CallbackAddEvent(KFCurveEvent::eEventCurveValue, -1);
}

void KFCurve::SetPreExtrapolation(int pType)
{
    mPreExtrapolation = pType;
    CallbackAddEvent(KFCurveEvent::eEventKey | KFCurveEvent::eEventKeyOther, -1);
}

void KFCurve::SetPreExtrapolationCount(int pCount)
{
    mPreExtrapolationCount = pCount;
    CallbackAddEvent(KFCurveEvent::eEventKey | KFCurveEvent::eEventKeyOther, -1);
}

void KFCurve::SetPostExtrapolation(int pType)
{
    mPostExtrapolation = pType;
    CallbackAddEvent(KFCurveEvent::eEventKey | KFCurveEvent::eEventKeyOther, -1);
}

void KFCurve::SetPostExtrapolationCount(int pCount)
{
    mPostExtrapolationCount = pCount;
    CallbackAddEvent(KFCurveEvent::eEventKey | KFCurveEvent::eEventKeyOther, -1);
}

void KFCurve::KeySetTime(int pIndex, EkzTime pTime)
{
    InternalPriKeyGetPtr(pIndex)->mTime = pTime;
    CallbackAddEvent(KFCurveEvent::eEventKey | KFCurveEvent::eEventKeyTime, pIndex);
}

void KFCurve::KeySetValue(int pIndex, float pValue)
{
    InternalPriKeyGetPtr(pIndex)->mValue = pValue;
    CallbackAddEvent(KFCurveEvent::eEventKey | KFCurveEvent::eEventKeyValue, pIndex);
}

// ---------------------------------------------------------------------------------------------
// Key records

KFCurveKey KFCurve::KeyGet(int pIndex) const
{
    const KPriFCurveKey* lKey = InternalPriKeyGetPtr(pIndex);
    KFCurveKey lResult;
    lResult.mTime = lKey->mTime;
    lResult.mValue = lKey->mValue;
    KeyWordsOf(lKey->mAttr, lResult.mFlags, lResult.mData);
    return lResult;
}

float KFCurve::KeyGetDataDouble(int pIndex, EKFCurveDataIndex pDataIndex) const
{
    int lFlags;
    float lData[4];
    KeyWordsOf(InternalPriKeyGetPtr(pIndex)->mAttr, lFlags, lData);
    switch (pDataIndex)
    {
    case eRightSlope:
    case eNextLeftSlope:
        return lData[pDataIndex];
    case eRightWeight:
    case eNextLeftWeight:
        return KPriFCurveKeyAttr::GetHalf(lData[2], pDataIndex == eNextLeftWeight) / 9999.0f;
    case eRightVelocity:
    case eNextLeftVelocity:
        return KPriFCurveKeyAttr::GetHalf(lData[3], pDataIndex == eNextLeftVelocity) / 9999.0f;
    }
    return 0.0f;
}

bool KFCurve::HasSlot(int pIndex) const
{
    return pIndex >= 0 && mBlockTable && pIndex / KEY_BLOCK_COUNT <= mLastBlock &&
           mBlockTable[pIndex / KEY_BLOCK_COUNT] != nullptr;
}

void KFCurve::ClearSlotsPastCount()
{
    if (mKeyCount <= 0)
        return;
    const int lEnd = ((mKeyCount - 1) / KEY_BLOCK_COUNT + 1) * KEY_BLOCK_COUNT;
    for (int i = mKeyCount; i < lEnd; ++i)
        InternalPriKeyGetPtr(i)->mAttr = nullptr;
}

void KFCurve::ExtendKeyCount(int pIndex)
{
    const int lOldCount = mKeyCount;
    mKeyCount = pIndex + 1;
    for (int i = lOldCount; i < pIndex; ++i)
    {
        KPriFCurveKey* lKey = InternalPriKeyGetPtr(i);
        ReleaseAttr(lKey->mAttr);
        lKey->mAttr = AcquireDefaultAttr();
    }
    CallbackAddEvent(KFCurveEvent::eEventKey | KFCurveEvent::eEventKeyAdded, lOldCount);
    CallbackAddEvent(KFCurveEvent::eEventKey | KFCurveEvent::eEventKeyAdded, pIndex);
}

void KFCurve::KeyAttrSet(int pIndex, const KPriFCurveKeyAttr& pAttr)
{
    // A key past the count must have its slot: a count beyond the storage would leave keys
    // that every later read and release lands on the dummy key with.
    if (pIndex >= mKeyCount && !HasSlot(pIndex))
        return;
    KPriFCurveKey* lKey = InternalPriKeyGetPtr(pIndex);
    KPriFCurveKeyAttr* lCurrent = lKey->mAttr;
    if (lCurrent)
    {
        if (lCurrent == &pAttr || lCurrent->IsEqual(pAttr))
            return;
        if (lCurrent->mRefCount > 1 || IsDefaultAttr(lCurrent))
        {
            ReleaseAttr(lCurrent);
            lKey->mAttr = NewAttr();
        }
    }
    else
        lKey->mAttr = NewAttr();
    CopyAttrWords(*lKey->mAttr, pAttr);
    lKey->mAttr->mRefCount = 1;
    if (pIndex < mKeyCount)
        CallbackAddEvent(KFCurveEvent::eEventKey | KFCurveEvent::eEventKeyValue |
                             KFCurveEvent::eEventKeyTime | KFCurveEvent::eEventKeyOther,
                         pIndex);
    else
        ExtendKeyCount(pIndex);
}

void KFCurve::KeyAttrSeparate(int pIndex)
{
    // A slot past the count holds no key: a record made for it would belong to nobody.
    if (pIndex >= mKeyCount)
        return;
    KPriFCurveKey* lKey = InternalPriKeyGetPtr(pIndex);
    KPriFCurveKeyAttr* lCurrent = lKey->mAttr;
    if (!lCurrent)
    {
        lKey->mAttr = NewAttr();
        lKey->mAttr->mRefCount = 1;
        return;
    }
    if (lCurrent->mRefCount < 2 && !IsDefaultAttr(lCurrent))
        return;
    KPriFCurveKeyAttr* lCopy = NewAttr();
    CopyAttrWords(*lCopy, *lCurrent);
    lCopy->mRefCount = 1;
    ReleaseAttr(lCurrent);
    lKey->mAttr = lCopy;
}

void KFCurve::KeyAttrShrink(int pStart, int pStop)
{
    const int lStart = pStart < 0 ? 0 : pStart;
    const int lLast = pStop >= mKeyCount - 1 ? mKeyCount - 2 : pStop;
    if (lLast < lStart)
        return;
    KPriFCurveKeyAttr* lDefault =
        smGlobalKeyAttrMemoryPool ? smGlobalKeyAttrMemoryPool->GetDefaultAttr() : nullptr;
    // Each pair's right key is the next pair's left key: carry its attribute over.
    KPriFCurveKeyAttr* lA = InternalPriKeyGetPtr(lStart)->mAttr;
    for (int i = lStart; i <= lLast; ++i)
    {
        KPriFCurveKey* lNext = InternalPriKeyGetPtr(i + 1);
        KPriFCurveKeyAttr* lB = lNext->mAttr;
        if (lA && lB && lA != lB && lB != lDefault)
        {
            if (lB->IsEqual(*lA))
            {
                ReleaseAttr(lB);
                lNext->mAttr = lA;
                ++lA->mRefCount;
            }
            else if (lDefault && lB->IsEqual(*lDefault))
            {
                ReleaseAttr(lB);
                lNext->mAttr = lDefault;
                ++lDefault->mRefCount;
            }
        }
        lA = lNext->mAttr;
    }
}

bool KFCurve::KeySet(int pIndex, KFCurveKey& pKey)
{
    CandidateClear();
    if (pIndex >= 1 && pIndex <= mKeyCount && !(InternalPriKeyGetPtr(pIndex - 1)->mTime < pKey.mTime))
        return false;
    if (pIndex < mKeyCount - 1 && !(pKey.mTime < InternalPriKeyGetPtr(pIndex + 1)->mTime))
        return false;
    if (pIndex >= mKeyCount && !HasSlot(pIndex))
        return false;
    KPriFCurveKey* lKey = InternalPriKeyGetPtr(pIndex);
    lKey->mTime = pKey.mTime;
    lKey->mValue = pKey.mValue;
    KPriFCurveKeyAttr lAttr = {};
    lAttr.mFlags = pKey.mFlags;
    std::memcpy(lAttr.mData, pKey.mData, sizeof(lAttr.mData));
    lAttr.mRefCount = 0;
    KeyAttrSet(pIndex, lAttr);
    return true;
}

bool KFCurve::KeySet(int pIndex, KFCurve* pSource, int pSourceIndex)
{
    CandidateClear();
    if (!pSource)
        return false;
    const KPriFCurveKey* lFrom = pSource->InternalPriKeyGetPtr(pSourceIndex);
    // A source slot without an attribute would leave a counted key without one.
    if (!lFrom->mAttr)
        return false;
    if (pIndex >= 1 && pIndex <= mKeyCount && !(InternalPriKeyGetPtr(pIndex - 1)->mTime < lFrom->mTime))
        return false;
    if (pIndex < mKeyCount - 1 && !(lFrom->mTime < InternalPriKeyGetPtr(pIndex + 1)->mTime))
        return false;
    if (pIndex >= mKeyCount && !HasSlot(pIndex))
        return false;
    KPriFCurveKey* lKey = InternalPriKeyGetPtr(pIndex);
    // Read before the write: source and target may be the same slot.
    const EkzTime lTime = lFrom->mTime;
    const float lValue = lFrom->mValue;
    KPriFCurveKeyAttr* lAttr = lFrom->mAttr;
    lKey->mTime = lTime;
    lKey->mValue = lValue;
    if (lKey->mAttr != lAttr)
    {
        ++lAttr->mRefCount;
        ReleaseAttr(lKey->mAttr);
        lKey->mAttr = lAttr;
    }
    if (pIndex < mKeyCount)
        CallbackAddEvent(KFCurveEvent::eEventKey | KFCurveEvent::eEventKeyValue |
                             KFCurveEvent::eEventKeyTime | KFCurveEvent::eEventKeyOther,
                         pIndex);
    else
        ExtendKeyCount(pIndex);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Batches

void KFCurve::KeyModifyBegin()
{
    ++mModifyNesting;
    if (mFlags & eCallbackEnabled)
        CallbackEnable(false);
}

void KFCurve::KeyModifyEnd()
{
    // An end without a begin changes nothing, so that later batches still close.
    if (mModifyNesting <= 0)
    {
        mModifyNesting = 0;
        return;
    }
    if (--mModifyNesting != 0)
        return;
    if (!IsLocked() && (mFlags & eOptimizeEnabled) && mEvent.mCount != 0 && mKeyCount > mOptimizeThreshold &&
        (mEvent.mFlags & (KFCurveEvent::eEventKeyAdded | KFCurveEvent::eEventKeyOther)))
    {
        const EkzInt64 lStart = static_cast<EkzInt64>(mEvent.mFirstIndex) - 1;
        KeyAttrShrink(lStart < 0 ? 0 : static_cast<int>(lStart), mEvent.mLastIndex);
    }
    CandidateClear();
    if (!(mFlags & eCallbackEnabled))
        CallbackEnable(true);
}

// ---------------------------------------------------------------------------------------------
// Sizing, clearing and copying

bool KFCurve::InitBuffers(int pKeyCount, bool pResetKeyCount)
{
    if (pKeyCount < 0 || pKeyCount > KFCURVE_MAX_KEY_COUNT)
        return false;
    const EkzInt64 lCount = pKeyCount;
    if (mKeyCapacity < lCount)
    {
        const EkzInt64 lChunks = ChunksFor(lCount);
        KPriFCurveKey** lTable = static_cast<KPriFCurveKey**>(WatchMalloc(TableBytes(lChunks)));
        std::memset(lTable, 0, TableBytes(lChunks));
        if (mBlockTable && mKeyCapacity != 0)
        {
            std::memcpy(lTable, mBlockTable,
                        static_cast<size_t>(mKeyCapacity / KEY_BLOCK_COUNT) * sizeof(void*));
            WatchFree(mBlockTable, TableBytes(ChunksFor(mKeyCapacity)));
        }
        mBlockTable = lTable;
        mKeyCapacity = static_cast<int>(lChunks * KEY_CHUNK_KEYS);
    }
    if (mBlockTable)
    {
        const EkzInt64 lLastNeeded = (lCount - 1) / KEY_BLOCK_COUNT;
        while (mLastBlock < lLastNeeded)
        {
            mBlockTable[mLastBlock + 1] = static_cast<KPriFCurveKey*>(WatchMalloc(KEY_BLOCK_SIZE));
            ++mLastBlock;
        }
    }
    if (pResetKeyCount)
    {
        for (int i = 0; i < mKeyCount; ++i)
        {
            KPriFCurveKey* lKey = InternalPriKeyGetPtr(i);
            ReleaseAttr(lKey->mAttr);
            lKey->mAttr = nullptr;
        }
        mKeyCount = 0;
    }
    CandidateClear();
    return true;
}

bool KFCurve::ResizeKeyBuffer(int pKeyCount, bool pResetKeyCount)
{
    if (IsLocked())
        return false;
    return InitBuffers(pKeyCount, pResetKeyCount);
}

void KFCurve::ReleaseStorage()
{
    if (mBlockTable)
    {
        for (int b = mLastBlock; b >= 0; --b)
        {
            if (mBlockTable[b])
                WatchFree(mBlockTable[b], KEY_BLOCK_SIZE);
            mBlockTable[b] = nullptr;
        }
        WatchFree(mBlockTable, TableBytes(ChunksFor(mKeyCapacity)));
    }
    mBlockTable = nullptr;
    mKeyCapacity = 0;
    mLastBlock = -1;
}

void KFCurve::KeyShrink()
{
    if (mBlockTable && mKeyCount > 0)
    {
        const int lLastUsed = (mKeyCount - 1) / KEY_BLOCK_COUNT;
        if (lLastUsed < mLastBlock)
        {
            for (int b = lLastUsed + 1; b <= mLastBlock; ++b)
            {
                if (mBlockTable[b])
                    WatchFree(mBlockTable[b], KEY_BLOCK_SIZE);
                mBlockTable[b] = nullptr;
            }
            mLastBlock = lLastUsed;
        }
        if (mKeyCapacity / KEY_CHUNK_KEYS > mKeyCount / KEY_CHUNK_KEYS + 1)
        {
            const EkzInt64 lChunks = ChunksFor(mKeyCount);
            KPriFCurveKey** lTable = static_cast<KPriFCurveKey**>(WatchMalloc(TableBytes(lChunks)));
            std::memset(lTable, 0, TableBytes(lChunks));
            std::memcpy(lTable, mBlockTable, static_cast<size_t>(lLastUsed + 1) * sizeof(void*));
            WatchFree(mBlockTable, TableBytes(ChunksFor(mKeyCapacity)));
            mBlockTable = lTable;
            mKeyCapacity = static_cast<int>(lChunks * KEY_CHUNK_KEYS);
        }
    }
    else if (mBlockTable && mKeyCount == 0 && mKeyCapacity != 0)
        ReleaseStorage();
    if (mKeyCount > 1)
        KeyAttrShrink(0, mKeyCount - 2);
}

void KFCurve::KeyClear()
{
    CandidateClear();
    const int lOldCount = mKeyCount;
    if (mBlockTable)
    {
        for (int i = 0; i < mKeyCount; ++i)
        {
            KPriFCurveKey* lKey = InternalPriKeyGetPtr(i);
            if (lKey->mAttr)
                ReleaseAttr(lKey->mAttr);
            lKey->mAttr = nullptr;
        }
    }
    ReleaseStorage();
    mKeyCount = 0;
    KeyModifyBegin();
    CallbackAddEvent(KFCurveEvent::eEventKey | KFCurveEvent::eEventKeyRemoved, 0);
    CallbackAddEvent(KFCurveEvent::eEventKey | KFCurveEvent::eEventKeyRemoved, lOldCount);
    KeyModifyEnd();
}

void KFCurve::CopyFrom(KFCurve& pSource, bool pWithKeys)
{
    KeyModifyBegin();
    const bool lSelf = (&pSource == this);
    if (!lSelf)
        KeyClear();
    mValue = pSource.mValue;
    if (pSource.mKeyCount == 0 || !pWithKeys)
        CallbackAddEvent(KFCurveEvent::eEventCurveValue, -1);
    // A curve copied onto itself keeps its keys: copying them again would only add references.
    if (pWithKeys && !lSelf)
    {
        if (!IsLocked())
            InitBuffers(pSource.mKeyCount, false);
        CallbackAddEvent(KFCurveEvent::eEventKey | KFCurveEvent::eEventKeyRemoved, 0);
        CallbackAddEvent(KFCurveEvent::eEventKey | KFCurveEvent::eEventKeyRemoved, mKeyCount - 1);
        const int lCount = pSource.mKeyCount;
        // A locked curve is not resized: without room for every key it copies none.
        if (lCount > 0 && HasSlot(lCount - 1))
        {
            mKeyCount = lCount;
            const int lLastBlock = (lCount - 1) / KEY_BLOCK_COUNT;
            for (int b = 0; b <= lLastBlock; ++b)
                std::memcpy(static_cast<void*>(mBlockTable[b]), pSource.mBlockTable[b], KEY_BLOCK_SIZE);
            ClearSlotsPastCount();
            for (int i = 0; i < lCount; ++i)
            {
                KPriFCurveKeyAttr* lAttr = InternalPriKeyGetPtr(i)->mAttr;
                if (lAttr)
                    ++lAttr->mRefCount;
            }
            CallbackAddEvent(KFCurveEvent::eEventKey | KFCurveEvent::eEventKeyAdded, 0);
            CallbackAddEvent(KFCurveEvent::eEventKey | KFCurveEvent::eEventKeyAdded, lCount - 1);
        }
    }
    std::memcpy(mColor, pSource.mColor, sizeof(mColor));
    mWasData = pSource.mWasData;
    mCandidateTime = pSource.mCandidateTime;
    mCandidateValue = pSource.mCandidateValue;
    mPreExtrapolation = pSource.mPreExtrapolation;
    mPreExtrapolationCount = pSource.mPreExtrapolationCount;
    mPostExtrapolation = pSource.mPostExtrapolation;
    mPostExtrapolationCount = pSource.mPostExtrapolationCount;
    CallbackAddEvent(KFCurveEvent::eEventKey | KFCurveEvent::eEventKeyOther, -1);
    KeyModifyEnd();
}

KFCurve* KFCurve::Copy(EkzTime pStart, EkzTime pStop)
{
    KFCurve* lCopy = KFCurveCreate();
    if (pStart == EKZSDK_TIME_MINUS_INFINITE && pStop == EKZSDK_TIME_INFINITE)
    {
        lCopy->CopyFrom(*this, true);
        return lCopy;
    }
    lCopy->mValue = mValue;
    lCopy->mWasData = mWasData;
    // The keys whose times lie in the range, both ends included.
    int lFirst = 0;
    while (lFirst < mKeyCount && KeyGetTime(lFirst) < pStart)
        ++lFirst;
    int lEnd = lFirst;
    while (lEnd < mKeyCount && !(KeyGetTime(lEnd) > pStop))
        ++lEnd;
    if (lEnd > lFirst && lCopy->InitBuffers(lEnd - lFirst, false))
        for (int i = lFirst; i < lEnd; ++i)
            lCopy->KeyAppend(KeyGetTime(i), this, i);
    lCopy->mCandidateTime = mCandidateTime;
    lCopy->mCandidateValue = mCandidateValue;
    lCopy->mUpdateId = mUpdateId;
    return lCopy;
}

void KFCurve::CopyExternalPriKeyAndAttr(void** pBlocks, int pKeyCount)
{
    if (mKeyCount > 0)
        KeyClear();
    if (pKeyCount < 1 || !pBlocks || pKeyCount > KFCURVE_MAX_KEY_COUNT)
        return;
    const int lLastImage = (pKeyCount - 1) / KEY_BLOCK_COUNT;
    for (int b = 0; b <= lLastImage; ++b)
        if (!pBlocks[b])
            return;
    if (!IsLocked())
        InitBuffers(pKeyCount, false);
    // A locked curve keeps its storage; without room for every key nothing is loaded.
    if (!HasSlot(pKeyCount - 1))
        return;
    mKeyCount = pKeyCount;
    for (int b = 0; b <= lLastImage; ++b)
        std::memcpy(static_cast<void*>(mBlockTable[b]), pBlocks[b], KEY_BLOCK_SIZE);
    // The images' slots past the count carry the caller's references too.
    ClearSlotsPastCount();
    const KPriFCurveKeyAttr* lPrevious = nullptr;
    KPriFCurveKeyAttr* lPooled = nullptr;
    KPriFCurveKeyAttr* lDefault =
        smGlobalKeyAttrMemoryPool ? smGlobalKeyAttrMemoryPool->GetDefaultAttr() : nullptr;
    for (int i = 0; i < pKeyCount; ++i)
    {
        KPriFCurveKey* lKey = InternalPriKeyGetPtr(i);
        const KPriFCurveKeyAttr* lGiven = lKey->mAttr;
        if (!lGiven)
            continue;
        if (!lPrevious || (lGiven != lPrevious && !lGiven->IsEqual(*lPrevious)))
        {
            lPrevious = lGiven;
            if (lDefault && (lGiven == lDefault || lGiven->IsEqual(*lDefault)))
                lPooled = lDefault;
            else
            {
                lPooled = NewAttr();
                CopyAttrWords(*lPooled, *lGiven);
                lPooled->mRefCount = 0;
            }
        }
        lKey->mAttr = lPooled;
        ++lPooled->mRefCount;
    }
}

// ---------------------------------------------------------------------------------------------
// Callbacks and events

void KFCurve::CallbackRegister(KFCurveCallback pCallback, void* pObject)
{
    if (!pCallback)
        return;
    mCallbackFunctions.Add(pCallback);
    try
    {
        mCallbackObjects.Add(pObject);
    }
    catch (...)
    {
        // Both arrays keep the same length.
        mCallbackFunctions.RemoveLast();
        throw;
    }
}

void KFCurve::CallbackUnregister(KFCurveCallback pCallback, void* pObject)
{
    for (int i = mCallbackFunctions.GetCount() - 1; i >= 0; --i)
    {
        if (mCallbackFunctions.GetAt(i) == pCallback && mCallbackObjects.GetAt(i) == pObject)
        {
            mCallbackFunctions.RemoveAt(i);
            mCallbackObjects.RemoveAt(i);
            return;
        }
    }
}

void KFCurve::DeliverEvent()
{
    for (int i = 0; i < mCallbackFunctions.GetCount(); ++i)
    {
        KFCurveCallback lCallback = mCallbackFunctions.GetAt(i);
        if (lCallback)
            lCallback(this, &mEvent, mCallbackObjects.GetAt(i));
    }
    mEvent.Clear();
}

void KFCurve::CallbackEnable(bool pEnable)
{
    if (pEnable == CallbackIsEnabled())
        return;
    if (pEnable)
    {
        if (mEvent.mCount > 0)
            DeliverEvent();
        mFlags |= eCallbackEnabled;
    }
    else
        mFlags &= ~eCallbackEnabled;
}

void KFCurve::CallbackAddEvent(int pFlags, int pIndex)
{
    mEvent.mFlags |= pFlags;
    ++mEvent.mCount;
    if (pIndex < mEvent.mFirstIndex || mEvent.mFirstIndex == -1)
        mEvent.mFirstIndex = pIndex;
    if (pIndex > mEvent.mLastIndex)
        mEvent.mLastIndex = pIndex;
    mUpdateId += (pFlags & KFCurveEvent::eEventSelection) ? 0x10000u : 1u;
    if (!(mFlags & eCallbackEnabled))
        return;
    DeliverEvent();
}

// ---------------------------------------------------------------------------------------------
// Selection

void KFCurve::KeySelectAll()
{
    KeyModifyBegin();
    for (int i = mKeyCount - 1; i >= 0; --i)
    {
        KPriFCurveKeyAttr* lAttr = InternalPriKeyGetPtr(i)->mAttr;
        if (lAttr)
            lAttr->mFlags =
                (lAttr->mFlags | KFCURVE_SELECT_POINT) & ~(KFCURVE_SELECT_LEFT | KFCURVE_SELECT_RIGHT);
    }
    CallbackAddEvent(KFCurveEvent::eEventSelection, -1);
    KeyModifyEnd();
}

void KFCurve::KeyUnselectAll()
{
    KeyModifyBegin();
    for (int i = mKeyCount - 1; i >= 0; --i)
    {
        KPriFCurveKey* lKey = InternalPriKeyGetPtr(i);
        if (!lKey->mAttr || !(lKey->mAttr->mFlags & KFCURVE_SELECT_POINT))
            continue;
        if (lKey->mAttr->mRefCount > 1)
            KeyAttrSeparate(i);
        lKey->mAttr->mFlags &= ~kAttrSelectionBits;
        CallbackAddEvent(KFCurveEvent::eEventSelection, i);
    }
    KeyModifyEnd();
}

void KFCurve::KeyTangeantHide()
{
    KeyModifyBegin();
    for (int i = mKeyCount - 1; i >= 0; --i)
    {
        KPriFCurveKeyAttr* lAttr = InternalPriKeyGetPtr(i)->mAttr;
        if (lAttr)
            lAttr->mFlags &= ~kAttrTangentShowBits;
    }
    CallbackAddEvent(KFCurveEvent::eEventSelection, -1);
    KeyModifyEnd();
}

int KFCurve::KeyGetSelectionCount() const
{
    int lCount = 0;
    for (int i = 0; i < mKeyCount; ++i)
    {
        const KPriFCurveKeyAttr* lAttr = InternalPriKeyGetPtr(i)->mAttr;
        if (lAttr && (lAttr->mFlags & KFCURVE_SELECT_POINT))
            ++lCount;
    }
    return lCount;
}

// ---------------------------------------------------------------------------------------------
// Candidate and consistency

bool KFCurve::CandidateSet(EkzTime pTime, double pValue)
{
    mCandidateTime = pTime;
    mCandidateValue = static_cast<float>(pValue);
    return true;
}

bool KFCurve::CandidateClear()
{
    mCandidateValue = 0.0f;
    mCandidateTime = EKZSDK_TIME_INFINITE;
    return true;
}

bool KFCurve::CheckCurve() const
{
    if (!mBlockTable)
        return mLastBlock == -1 && mKeyCount == 0;
    if (mLastBlock == -1)
        return false;
    const int lLastUsed = (mKeyCount - 1) / KEY_BLOCK_COUNT;
    const int lEntries = mKeyCapacity / KEY_BLOCK_COUNT;
    // Blocks past the table would leave keys without a slot.
    if (lLastUsed >= lEntries || mLastBlock >= lEntries)
        return false;
    for (int e = 0; e < lEntries; ++e)
    {
        const bool lNeeded = e <= lLastUsed || e <= mLastBlock;
        if (lNeeded != (mBlockTable[e] != nullptr))
            return false;
    }
    for (int i = 0; i < mKeyCount; ++i)
        if (!InternalPriKeyGetPtr(i)->mAttr)
            return false;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Tangents

namespace
{
bool gsTCB4051EvalMode = false;

const float kOneThird = 1.0f / 3.0f;
const int kEventAttr = KFCurveEvent::eEventKey | KFCurveEvent::eEventKeyOther;

KPriFCurveKeyAttr MakeDefaultAttr()
{
    KPriFCurveKeyAttr lAttr = {};
    KFCurveKeyAttrManager::FillDefault(lAttr);
    return lAttr;
}

const KPriFCurveKeyAttr sgDefaultAttrWords = MakeDefaultAttr();

inline int InterpOf(int pFlags)
{
    return pFlags & KFCURVE_INTERPOLATION_ALL;
}

inline int ModeOf(int pFlags)
{
    return pFlags & KFCURVE_TANGEANT_ALL;
}

inline bool IsUserMode(int pMode)
{
    return pMode == KFCURVE_TANGEANT_USER || pMode == KFCURVE_TANGEANT_BREAK;
}

inline bool IsAutoMode(int pMode)
{
    return pMode == KFCURVE_TANGEANT_AUTO || pMode == KFCURVE_TANGEANT_AUTO_BREAK;
}

inline double Seconds(EkzTime pFrom, EkzTime pTo)
{
    return (pTo - pFrom).GetSecondDouble();
}

// Value difference in single precision over a time difference in seconds; keys sharing a time
// give a flat slope rather than an infinite or undefined one.
inline float Slope(float pFrom, float pTo, double pSeconds)
{
    if (pSeconds == 0.0)
        return 0.0f;
    return static_cast<float>(static_cast<double>(pTo - pFrom) / pSeconds);
}
} // namespace

bool KFCURVE_GetTCB4051EvalMode()
{
    return gsTCB4051EvalMode;
}

void KFCURVE_SetTCB4051EvalMode(bool pEnable)
{
    gsTCB4051EvalMode = pEnable;
}

const KPriFCurveKeyAttr& KFCurve::AttrOf(int pIndex) const
{
    const KPriFCurveKeyAttr* lAttr = InternalPriKeyGetPtr(pIndex)->mAttr;
    return lAttr ? *lAttr : sgDefaultAttrWords;
}

float KFCurve::ChordIn(int pIndex) const
{
    const KPriFCurveKey* lPrev = InternalPriKeyGetPtr(pIndex - 1);
    const KPriFCurveKey* lKey = InternalPriKeyGetPtr(pIndex);
    return Slope(lPrev->mValue, lKey->mValue, Seconds(lPrev->mTime, lKey->mTime));
}

float KFCurve::ChordOut(int pIndex) const
{
    const KPriFCurveKey* lKey = InternalPriKeyGetPtr(pIndex);
    const KPriFCurveKey* lNext = InternalPriKeyGetPtr(pIndex + 1);
    return Slope(lKey->mValue, lNext->mValue, Seconds(lKey->mTime, lNext->mTime));
}

float KFCurve::AutoTangent(bool pLeft, float pAuto, int pFlags, int pIndex) const
{
    KFCurve* lSelf = const_cast<KFCurve*>(this);
    if ((pFlags & KFCURVE_GENERIC_CLAMP_PROGRESSIVE) == KFCURVE_GENERIC_CLAMP_PROGRESSIVE)
    {
        double lLeft = 0.0;
        double lRight = 0.0;
        KFCURVE_ComputeProgressiveClampedTangents(lLeft, lRight, lSelf, pIndex);
        return static_cast<float>(pLeft ? lLeft : lRight);
    }
    if ((pFlags & KFCURVE_GENERIC_TIME_INDEPENDENT) && std::fabs(pAuto) < 0.01f)
    {
        const int lPrev = pIndex > 0 ? pIndex - 1 : pIndex;
        const int lNext = pIndex < mKeyCount - 1 ? pIndex + 1 : pIndex;
        const KPriFCurveKey* lA = InternalPriKeyGetPtr(lPrev);
        const KPriFCurveKey* lB = InternalPriKeyGetPtr(lNext);
        return Slope(lA->mValue, lB->mValue, Seconds(lA->mTime, lB->mTime));
    }
    double lResult = 0.0;
    double lAuto = pAuto;
    if (pLeft)
        KFCURVE_ComputeLeftBezierFromAutoForKey(lResult, lAuto, lSelf, pIndex);
    else
        KFCURVE_ComputeRightBezierFromAutoForKey(lResult, lAuto, lSelf, pIndex);
    return static_cast<float>(lResult);
}

// The weighted chord terms are rounded to single precision before they are summed.
float KFCurve::TCBRight(int pIndex, int pAttrIndex) const
{
    const KPriFCurveKeyAttr& lAttr = AttrOf(pAttrIndex);
    const double lT = lAttr.mData[0];
    const double lC = lAttr.mData[1];
    const double lB = lAttr.mData[2];
    const float lOut = ChordOut(pIndex);
    if (pIndex == 0)
    {
        const float lTerm = static_cast<float>((1.0 - lC) * (1.0 - lB) * lOut);
        return static_cast<float>((1.0 - lT) * lTerm);
    }
    const float lIn = ChordIn(pIndex);
    const float lTermIn = static_cast<float>((1.0 + lC) * (1.0 + lB) * lIn);
    const float lTermOut = static_cast<float>((1.0 - lC) * (1.0 - lB) * lOut);
    return static_cast<float>(0.5 * (1.0 - lT) * static_cast<double>(lTermIn + lTermOut));
}

float KFCurve::TCBLeft(int pIndex, int pAttrIndex) const
{
    const KPriFCurveKeyAttr& lAttr = AttrOf(pAttrIndex);
    const double lT = lAttr.mData[0];
    const double lC = lAttr.mData[1];
    const double lB = lAttr.mData[2];
    const float lIn = ChordIn(pIndex);
    if (pIndex >= mKeyCount - 1)
    {
        const float lTerm = static_cast<float>((1.0 - lC) * (1.0 + lB) * lIn);
        return static_cast<float>((1.0 - lT) * lTerm);
    }
    const float lOut = ChordOut(pIndex);
    const float lTermIn = static_cast<float>((1.0 - lC) * (1.0 + lB) * lIn);
    const float lTermOut = static_cast<float>((1.0 + lC) * (1.0 - lB) * lOut);
    return static_cast<float>(0.5 * (1.0 - lT) * static_cast<double>(lTermIn + lTermOut));
}

float KFCurve::KeyGetRightDerivative(int pIndex) const
{
    if (!IsKeyIndex(pIndex))
        return 0.0f;
    if (pIndex >= mKeyCount - 1)
        return mKeyCount <= 1 ? 0.0f : KeyGetLeftDerivative(pIndex);
    const KPriFCurveKeyAttr& lAttr = AttrOf(pIndex);
    const int lInterp = InterpOf(lAttr.mFlags);
    if (lInterp == KFCURVE_INTERPOLATION_LINEAR)
        return ChordOut(pIndex);
    if (lInterp != KFCURVE_INTERPOLATION_CUBIC)
        return 0.0f;
    const int lMode = ModeOf(lAttr.mFlags);
    if (IsUserMode(lMode))
        return lAttr.mData[0];
    if (IsAutoMode(lMode))
    {
        bool lLeft;
        bool lRight;
        IsClamped(pIndex, lLeft, lRight);
        if (lRight)
            return 0.0f;
        return AutoTangent(false, lAttr.mData[0], lAttr.mFlags, pIndex);
    }
    if (lMode == KFCURVE_TANGEANT_TCB)
        return TCBRight(pIndex, pIndex);
    return 0.0f;
}

float KFCurve::KeyGetLeftDerivative(int pIndex) const
{
    if (!IsKeyIndex(pIndex))
        return 0.0f;
    if (pIndex == 0)
        return mKeyCount <= 1 ? 0.0f : KeyGetRightDerivative(0);
    const KPriFCurveKeyAttr& lP = AttrOf(pIndex - 1);
    const KPriFCurveKeyAttr& lK = AttrOf(pIndex);
    const int lPInterp = InterpOf(lP.mFlags);
    if (lPInterp == KFCURVE_INTERPOLATION_LINEAR)
        return ChordIn(pIndex);
    if (lPInterp != KFCURVE_INTERPOLATION_CUBIC)
        return 0.0f;
    const int lPMode = ModeOf(lP.mFlags);
    const int lKInterp = InterpOf(lK.mFlags);
    const int lKMode = ModeOf(lK.mFlags);
    const bool lLast = pIndex >= mKeyCount - 1;
    if (lKInterp == KFCURVE_INTERPOLATION_CUBIC)
    {
        switch (lKMode)
        {
        case KFCURVE_TANGEANT_USER:
            if (lPMode == KFCURVE_TANGEANT_TCB)
                return lLast ? 0.0f : lK.mData[0];
            return lP.mData[1];
        case KFCURVE_TANGEANT_BREAK:
            if (lPMode == KFCURVE_TANGEANT_TCB)
                return TCBLeft(pIndex, pIndex - 1);
            return lP.mData[1];
        case KFCURVE_TANGEANT_AUTO:
        case KFCURVE_TANGEANT_AUTO_BREAK:
        {
            bool lLeft;
            bool lRight;
            IsClamped(pIndex, lLeft, lRight);
            if (lLeft)
                return 0.0f;
            float lAuto = lP.mData[1];
            if (lPMode == KFCURVE_TANGEANT_TCB)
                lAuto = (lK.mFlags & KFCURVE_GENERIC_BREAK) ? 100.0f : (lLast ? 0.0f : -lK.mData[0]);
            return AutoTangent(true, lAuto, lK.mFlags, pIndex);
        }
        case KFCURVE_TANGEANT_TCB:
            // The last key's right derivative is its left one: it keeps the left formula.
            if (gsTCB4051EvalMode && !lLast)
                return KeyGetRightDerivative(pIndex);
            return TCBLeft(pIndex, pIndex);
        default:
            return 0.0f;
        }
    }
    if (lKInterp == KFCURVE_INTERPOLATION_LINEAR || lKInterp == KFCURVE_INTERPOLATION_CONSTANT)
    {
        if (IsUserMode(lPMode))
            return lP.mData[1];
        if (IsAutoMode(lPMode))
            return AutoTangent(true, lP.mData[1], lP.mFlags, pIndex);
        if (lPMode == KFCURVE_TANGEANT_TCB && lKInterp == KFCURVE_INTERPOLATION_LINEAR)
            return lLast ? 0.0f : KeyGetRightDerivative(pIndex);
    }
    return 0.0f;
}

void KFCurve::IsClamped(int pIndex, bool& pLeft, bool& pRight) const
{
    pLeft = false;
    pRight = false;
    if (!IsKeyIndex(pIndex))
        return;
    const int lFlags = KeyFlagsOf(pIndex);
    if (!(lFlags & KFCURVE_TANGEANT_AUTO) || !(lFlags & KFCURVE_GENERIC_CLAMP))
        return;
    const float lValue = KeyGetValue(pIndex);
    auto lFlat = [&](int pOther)
    { return static_cast<double>(std::fabs(lValue - KeyGetValue(pOther))) <= 0.0001; };
    const bool lBroken = (lFlags & KFCURVE_GENERIC_BREAK) != 0;
    const bool lPrevCubic = pIndex > 0 && InterpOf(KeyFlagsOf(pIndex - 1)) == KFCURVE_INTERPOLATION_CUBIC;
    if (lPrevCubic && lFlat(pIndex - 1))
    {
        pLeft = true;
        pRight = !lBroken || (pIndex < mKeyCount - 1 && lFlat(pIndex + 1));
        return;
    }
    if (pIndex < mKeyCount - 1 && lFlat(pIndex + 1))
    {
        pRight = true;
        if (!lBroken && lPrevCubic)
            pLeft = true;
    }
}

float KFCurve::KeyGetRightAuto(int pIndex, bool pApplyClamp) const
{
    if (!IsKeyIndex(pIndex))
        return 0.0f;
    const KPriFCurveKeyAttr& lAttr = AttrOf(pIndex);
    bool lConvert = false;
    if (InterpOf(lAttr.mFlags) == KFCURVE_INTERPOLATION_CUBIC &&
        (lAttr.mFlags & (KFCURVE_TANGEANT_AUTO | KFCURVE_TANGEANT_TCB | KFCURVE_TANGEANT_USER)) ==
            KFCURVE_TANGEANT_AUTO)
    {
        bool lLeft = false;
        bool lRight = false;
        if (pApplyClamp)
            IsClamped(pIndex, lLeft, lRight);
        if (!lRight)
            return lAttr.mData[0];
        lConvert = true;
    }
    if (!lConvert && pIndex >= mKeyCount - 1)
        return 0.0f;
    double lAuto = 0.0;
    double lSlope = KeyGetRightDerivative(pIndex);
    KFCURVE_ComputeRightAutoFromBezierForKey(lAuto, lSlope, const_cast<KFCurve*>(this), pIndex);
    return static_cast<float>(lAuto);
}

float KFCurve::KeyGetLeftAuto(int pIndex, bool pApplyClamp) const
{
    if (!IsKeyIndex(pIndex))
        return 0.0f;
    const KPriFCurveKeyAttr& lK = AttrOf(pIndex);
    const bool lKAuto =
        InterpOf(lK.mFlags) == KFCURVE_INTERPOLATION_CUBIC &&
        (lK.mFlags & (KFCURVE_TANGEANT_AUTO | KFCURVE_TANGEANT_TCB | KFCURVE_TANGEANT_USER)) ==
            KFCURVE_TANGEANT_AUTO;
    if (pIndex == 0)
        return lKAuto ? lK.mData[0] : 0.0f;
    const KPriFCurveKeyAttr& lP = AttrOf(pIndex - 1);
    const int lPInterp = InterpOf(lP.mFlags);
    if (lPInterp == KFCURVE_INTERPOLATION_CONSTANT)
        return 0.0f;
    if (lPInterp == KFCURVE_INTERPOLATION_LINEAR)
        return 100.0f;
    if (lKAuto)
    {
        bool lLeft = false;
        bool lRight = false;
        if (pApplyClamp)
            IsClamped(pIndex, lLeft, lRight);
        if (!lLeft)
        {
            if (lPInterp != KFCURVE_INTERPOLATION_CUBIC || ModeOf(lP.mFlags) != KFCURVE_TANGEANT_TCB)
                return lP.mData[1];
            return (lK.mFlags & KFCURVE_GENERIC_BREAK) ? 100.0f : -lK.mData[0];
        }
    }
    double lAuto = 0.0;
    double lSlope = KeyGetLeftDerivative(pIndex);
    KFCURVE_ComputeLeftAutoFromBezierForKey(lAuto, lSlope, const_cast<KFCurve*>(this), pIndex);
    return static_cast<float>(lAuto);
}

float KFCurve::KeyGetRightBezierTangeant(int pIndex) const
{
    if (mKeyCount == 0 || pIndex < 0)
        return 0.0f;
    if (mKeyCount == 1)
        return KeyGetValue(0);
    if (pIndex >= mKeyCount - 1)
        return KeyGetValue(mKeyCount - 1);
    const int lInterp = InterpOf(KeyFlagsOf(pIndex));
    const float lValue = KeyGetValue(pIndex);
    if (lInterp == KFCURVE_INTERPOLATION_LINEAR || lInterp == KFCURVE_INTERPOLATION_CUBIC)
    {
        const float lDelta = static_cast<float>(Seconds(KeyGetTime(pIndex), KeyGetTime(pIndex + 1)));
        return lValue + KeyGetRightDerivative(pIndex) * lDelta / 3.0f;
    }
    return lInterp == KFCURVE_INTERPOLATION_CONSTANT ? lValue : 0.0f;
}

float KFCurve::KeyGetLeftBezierTangeant(int pIndex) const
{
    if (mKeyCount == 0 || pIndex < 0 || pIndex >= mKeyCount)
        return 0.0f;
    if (mKeyCount == 1 || pIndex == 0)
        return KeyGetValue(0);
    const int lInterp = InterpOf(KeyFlagsOf(pIndex - 1));
    const float lValue = KeyGetValue(pIndex);
    if (lInterp == KFCURVE_INTERPOLATION_LINEAR || lInterp == KFCURVE_INTERPOLATION_CUBIC)
    {
        const float lDelta = static_cast<float>(Seconds(KeyGetTime(pIndex - 1), KeyGetTime(pIndex)));
        return lValue - lDelta * KeyGetLeftDerivative(pIndex) / 3.0f;
    }
    return lInterp == KFCURVE_INTERPOLATION_CONSTANT ? lValue : 0.0f;
}

bool KFCurve::KeyIsLeftTangeantWeighted(int pIndex) const
{
    return pIndex > 0 && pIndex < mKeyCount && (KeyFlagsOf(pIndex - 1) & KFCURVE_WEIGHTED_NEXT_LEFT) != 0;
}

bool KFCurve::KeyIsRightTangeantWeighted(int pIndex) const
{
    if (pIndex < 0 || pIndex >= mKeyCount - 1)
        return false;
    const int lFlags = KeyFlagsOf(pIndex);
    return InterpOf(lFlags) == KFCURVE_INTERPOLATION_CUBIC &&
           (lFlags & (KFCURVE_TANGEANT_AUTO | KFCURVE_TANGEANT_USER | KFCURVE_GENERIC_BREAK)) != 0 &&
           (lFlags & KFCURVE_WEIGHTED_RIGHT) != 0;
}

bool KFCurve::KeyIsLeftTangeantVelocity(int pIndex) const
{
    return pIndex > 0 && pIndex < mKeyCount && (KeyFlagsOf(pIndex - 1) & KFCURVE_VELOCITY_NEXT_LEFT) != 0;
}

bool KFCurve::KeyIsRightTangeantVelocity(int pIndex) const
{
    if (pIndex < 0 || pIndex >= mKeyCount - 1)
        return false;
    const int lFlags = KeyFlagsOf(pIndex);
    return InterpOf(lFlags) == KFCURVE_INTERPOLATION_CUBIC &&
           (lFlags & (KFCURVE_TANGEANT_AUTO | KFCURVE_TANGEANT_USER | KFCURVE_GENERIC_BREAK)) != 0 &&
           (lFlags & KFCURVE_VELOCITY_RIGHT) != 0;
}

float KFCurve::KeyGetLeftTangeantWeight(int pIndex) const
{
    if (!KeyIsLeftTangeantWeighted(pIndex))
        return kOneThird;
    return KPriFCurveKeyAttr::GetHalf(KeyWordOf(pIndex - 1, 2), true) / 9999.0f;
}

float KFCurve::KeyGetRightTangeantWeight(int pIndex) const
{
    if (!KeyIsRightTangeantWeighted(pIndex))
        return kOneThird;
    return KPriFCurveKeyAttr::GetHalf(KeyWordOf(pIndex, 2), false) / 9999.0f;
}

float KFCurve::KeyGetLeftTangeantVelocity(int pIndex) const
{
    if (!KeyIsLeftTangeantVelocity(pIndex))
        return 0.0f;
    return KPriFCurveKeyAttr::GetHalf(KeyWordOf(pIndex - 1, 3), true) / 9999.0f;
}

float KFCurve::KeyGetRightTangeantVelocity(int pIndex) const
{
    if (!KeyIsRightTangeantVelocity(pIndex))
        return 0.0f;
    return KPriFCurveKeyAttr::GetHalf(KeyWordOf(pIndex, 3), false) / 9999.0f;
}

KFCurveTangeantInfo KFCurve::KeyGetLeftDerivativeInfo(int pIndex) const
{
    KFCurveTangeantInfo lInfo;
    lInfo.mDerivative = KeyGetLeftDerivative(pIndex);
    lInfo.mWeight = KeyGetLeftTangeantWeight(pIndex);
    lInfo.mVelocity = KeyGetLeftTangeantVelocity(pIndex);
    lInfo.mAuto = KeyGetLeftAuto(pIndex, false);
    lInfo.mWeighted = KeyIsLeftTangeantWeighted(pIndex);
    lInfo.mHasVelocity = KeyIsLeftTangeantVelocity(pIndex);
    return lInfo;
}

KFCurveTangeantInfo KFCurve::KeyGetRightDerivativeInfo(int pIndex) const
{
    KFCurveTangeantInfo lInfo;
    lInfo.mDerivative = KeyGetRightDerivative(pIndex);
    lInfo.mWeight = KeyGetRightTangeantWeight(pIndex);
    lInfo.mVelocity = KeyGetRightTangeantVelocity(pIndex);
    lInfo.mAuto = KeyGetRightAuto(pIndex, false);
    lInfo.mWeighted = KeyIsRightTangeantWeighted(pIndex);
    lInfo.mHasVelocity = KeyIsRightTangeantVelocity(pIndex);
    return lInfo;
}

bool KFCurve::IsKeyInterpolationPureCubicAuto(int pIndex) const
{
    if (!IsKeyIndex(pIndex))
        return false;
    const int lFlags = KeyFlagsOf(pIndex);
    return (lFlags & KFCURVE_INTERPOLATION_CUBIC) && (lFlags & KFCURVE_TANGEANT_AUTO) &&
           KeyGetLeftAuto(pIndex, false) == 0.0f && KeyGetRightAuto(pIndex, false) == 0.0f;
}

// ---------------------------------------------------------------------------------------------
// Tangent edits

void KFCurve::KeyChangeFlags(int pIndex, int pFlags)
{
    if (!IsKeyIndex(pIndex))
        return;
    KPriFCurveKey* lKey = InternalPriKeyGetPtr(pIndex);
    const int lOld = lKey->mAttr ? lKey->mAttr->mFlags : KFCURVE_DEFAULT_ATTR_FLAGS;
    if (lOld == pFlags && lKey->mAttr)
        return;
    KeyAttrSeparate(pIndex);
    lKey->mAttr->mFlags = pFlags;
    CallbackAddEvent(kEventAttr, pIndex);
}

void KFCurve::KeySetDataDouble(int pIndex, EKFCurveDataIndex pDataIndex, float pValue)
{
    if (!IsKeyIndex(pIndex) || pDataIndex < 0 || pDataIndex > 5)
        return;
    KPriFCurveKey* lKey = InternalPriKeyGetPtr(pIndex);
    if (!lKey->mAttr)
        return;
    if (KeyGetDataDouble(pIndex, pDataIndex) == pValue)
        return;
    KeyAttrSeparate(pIndex);
    float* lData = lKey->mAttr->mData;
    if (pDataIndex < 2)
        lData[pDataIndex] = pValue;
    else if (pDataIndex < 4)
        KPriFCurveKeyAttr::SetHalf(lData[2], pDataIndex == eNextLeftWeight, WeightToFixed(pValue));
    else
        KPriFCurveKeyAttr::SetHalf(lData[3], pDataIndex == eNextLeftVelocity, VelocityToFixed(pValue));
    CallbackAddEvent(kEventAttr, pIndex);
}

void KFCurve::KeySetDataFloat(int pIndex, EKFCurveDataIndex pDataIndex, float pValue)
{
    if (!IsKeyIndex(pIndex) || pDataIndex < 0 || pDataIndex > 3)
        return;
    KPriFCurveKey* lKey = InternalPriKeyGetPtr(pIndex);
    if (!lKey->mAttr || lKey->mAttr->mData[pDataIndex] == pValue)
        return;
    KeyAttrSeparate(pIndex);
    lKey->mAttr->mData[pDataIndex] = pValue;
    CallbackAddEvent(kEventAttr, pIndex);
}

void KFCurve::KeySetRightDerivative(int pIndex, float pDerivative)
{
    if (pIndex < 0 || pIndex >= mKeyCount - 1)
        return;
    CandidateClear();
    const int lFlags = KeyFlagsOf(pIndex);
    if (InterpOf(lFlags) != KFCURVE_INTERPOLATION_CUBIC)
        return;
    const int lMode = ModeOf(lFlags);
    if (IsUserMode(lMode))
        KeySetDataDouble(pIndex, eRightSlope, pDerivative);
    else if (IsAutoMode(lMode))
    {
        double lAuto = 0.0;
        double lSlope = pDerivative;
        KFCURVE_ComputeRightAutoFromBezierForKey(lAuto, lSlope, this, pIndex);
        KeySetDataDouble(pIndex, eRightSlope, static_cast<float>(lAuto));
    }
}

void KFCurve::KeySetLeftDerivative(int pIndex, float pDerivative)
{
    if (pIndex <= 0 || pIndex > mKeyCount)
        return;
    KeyModifyBegin();
    CandidateClear();
    const int lP = KeyFlagsOf(pIndex - 1);
    const bool lHasKey = pIndex < mKeyCount;
    const int lK = lHasKey ? KeyFlagsOf(pIndex) : 0;
    const bool lKCubic = lHasKey && InterpOf(lK) == KFCURVE_INTERPOLATION_CUBIC;
    auto lConverted = [&]()
    {
        double lAuto = 0.0;
        double lSlope = pDerivative;
        KFCURVE_ComputeLeftAutoFromBezierForKey(lAuto, lSlope, this, pIndex);
        return static_cast<float>(lAuto);
    };
    const int lPInterp = InterpOf(lP);
    if (lPInterp == KFCURVE_INTERPOLATION_CONSTANT || lPInterp == KFCURVE_INTERPOLATION_LINEAR)
        KeySetDataDouble(pIndex - 1, eNextLeftSlope, pDerivative);
    else if (lPInterp == KFCURVE_INTERPOLATION_CUBIC && IsUserMode(ModeOf(lP)))
    {
        const bool lRaw = !lHasKey || !lKCubic || (lK & KFCURVE_TANGEANT_USER);
        KeySetDataDouble(pIndex - 1, eNextLeftSlope, lRaw ? pDerivative : lConverted());
    }
    else if (lPInterp == KFCURVE_INTERPOLATION_CUBIC && IsAutoMode(ModeOf(lP)))
    {
        const bool lRaw = !lHasKey || (lKCubic && (lK & KFCURVE_TANGEANT_USER));
        KeySetDataDouble(pIndex - 1, eNextLeftSlope, lRaw ? pDerivative : lConverted());
    }
    if (lKCubic && ModeOf(lK) == KFCURVE_TANGEANT_USER)
        KeySetRightDerivative(pIndex, pDerivative);
    KeyModifyEnd();
}

void KFCurve::KeySetRightAuto(int pIndex, float pAuto)
{
    if (!IsKeyIndex(pIndex))
        return;
    KeyModifyBegin();
    CandidateClear();
    const int lFlags = KeyFlagsOf(pIndex);
    if (InterpOf(lFlags) == KFCURVE_INTERPOLATION_CUBIC)
    {
        const int lMode = ModeOf(lFlags);
        if (pIndex < mKeyCount - 1)
        {
            if (IsAutoMode(lMode))
                KeySetDataDouble(pIndex, eRightSlope, pAuto);
            else if (IsUserMode(lMode))
            {
                double lSlope = 0.0;
                double lAuto = pAuto;
                KFCURVE_ComputeRightBezierFromAutoForKey(lSlope, lAuto, this, pIndex);
                KeySetDataDouble(pIndex, eRightSlope, static_cast<float>(lSlope));
            }
        }
        else if ((lFlags & (KFCURVE_TANGEANT_AUTO | KFCURVE_TANGEANT_TCB | KFCURVE_TANGEANT_USER)) ==
                 KFCURVE_TANGEANT_AUTO)
            KeySetDataDouble(pIndex, eRightSlope, pAuto);
    }
    KeyModifyEnd();
}

void KFCurve::KeySetLeftAuto(int pIndex, float pAuto)
{
    if (pIndex <= 0 || pIndex > mKeyCount)
        return;
    KeyModifyBegin();
    CandidateClear();
    const int lP = KeyFlagsOf(pIndex - 1);
    const bool lHasKey = pIndex < mKeyCount;
    const int lK = lHasKey ? KeyFlagsOf(pIndex) : 0;
    const bool lKCubic = lHasKey && InterpOf(lK) == KFCURVE_INTERPOLATION_CUBIC;
    auto lConverted = [&]()
    {
        double lSlope = 0.0;
        double lAuto = pAuto;
        KFCURVE_ComputeLeftBezierFromAutoForKey(lSlope, lAuto, this, pIndex);
        return static_cast<float>(lSlope);
    };
    const int lPInterp = InterpOf(lP);
    if (lPInterp == KFCURVE_INTERPOLATION_CONSTANT || lPInterp == KFCURVE_INTERPOLATION_LINEAR)
        KeySetDataDouble(pIndex - 1, eNextLeftSlope, pAuto);
    else if (lPInterp == KFCURVE_INTERPOLATION_CUBIC && IsAutoMode(ModeOf(lP)))
    {
        const bool lRaw = !lHasKey || !lKCubic || (lK & KFCURVE_TANGEANT_AUTO);
        KeySetDataDouble(pIndex - 1, eNextLeftSlope, lRaw ? pAuto : lConverted());
    }
    else if (lPInterp == KFCURVE_INTERPOLATION_CUBIC && IsUserMode(ModeOf(lP)))
    {
        const bool lRaw = !lHasKey || (lKCubic && (lK & KFCURVE_TANGEANT_AUTO));
        KeySetDataDouble(pIndex - 1, eNextLeftSlope, lRaw ? pAuto : lConverted());
    }
    if (lKCubic && ModeOf(lK) == KFCURVE_TANGEANT_USER)
        KeySetRightAuto(pIndex, pAuto);
    KeyModifyEnd();
}

void KFCurve::KeyIncRightDerivative(int pIndex, float pInc)
{
    if (pIndex < 0 || pIndex >= mKeyCount - 1)
        return;
    CandidateClear();
    const int lFlags = KeyFlagsOf(pIndex);
    if (InterpOf(lFlags) == KFCURVE_INTERPOLATION_CUBIC && IsUserMode(ModeOf(lFlags)))
        KeySetDataDouble(pIndex, eRightSlope, KeyWordOf(pIndex, 0) + pInc);
}

void KFCurve::KeyIncLeftDerivative(int pIndex, float pInc)
{
    if (pIndex < 1 || pIndex >= mKeyCount)
        return;
    CandidateClear();
    const int lFlags = KeyFlagsOf(pIndex - 1);
    if (InterpOf(lFlags) == KFCURVE_INTERPOLATION_CUBIC && IsUserMode(ModeOf(lFlags)))
        KeySetDataDouble(pIndex - 1, eNextLeftSlope, KeyWordOf(pIndex - 1, 1) + pInc);
}

void KFCurve::KeyMultDerivative(int pIndex, float pFactor)
{
    if (!IsKeyIndex(pIndex) || !(KeyFlagsOf(pIndex) & KFCURVE_TANGEANT_BREAK))
        return;
    KeyModifyBegin();
    KeySetRightDerivative(pIndex, KeyGetRightDerivative(pIndex) * pFactor);
    KeySetLeftDerivative(pIndex, KeyGetLeftDerivative(pIndex) * pFactor);
    KeyModifyEnd();
}

void KFCurve::KeySetRightBezierTangeant(int pIndex, float pValue)
{
    if (pIndex < 0 || pIndex >= mKeyCount - 1)
        return;
    const double lDelta = Seconds(KeyGetTime(pIndex), KeyGetTime(pIndex + 1));
    // Keys at one time have no handle length to take a slope from.
    if (lDelta == 0.0)
        return;
    KeySetRightDerivative(pIndex, static_cast<float>(3.0 * (pValue - KeyGetValue(pIndex)) / lDelta));
}

void KFCurve::KeySetLeftBezierTangeant(int pIndex, float pValue)
{
    if (pIndex < 1 || pIndex >= mKeyCount)
        return;
    const double lDelta = Seconds(KeyGetTime(pIndex - 1), KeyGetTime(pIndex));
    if (lDelta == 0.0)
        return;
    KeySetLeftDerivative(pIndex, static_cast<float>(3.0 * (KeyGetValue(pIndex) - pValue) / lDelta));
}

void KFCurve::KeySetTangeantWeightMode(int pIndex, unsigned pMode, unsigned pMask)
{
    if (!IsKeyIndex(pIndex))
        return;
    const unsigned lMask = pMask & KFCURVE_WEIGHTED_ALL;
    const unsigned lOld = static_cast<unsigned>(KeyFlagsOf(pIndex));
    KeyChangeFlags(pIndex, static_cast<int>((lOld & ~lMask) | (pMode & lMask)));
}

void KFCurve::KeySetRightTangeantWeightedMode(int pIndex, bool pWeighted)
{
    if (pIndex < 0 || pIndex >= mKeyCount - 1 || InterpOf(KeyFlagsOf(pIndex)) != KFCURVE_INTERPOLATION_CUBIC)
        return;
    KeySetTangeantWeightMode(pIndex, pWeighted ? static_cast<unsigned>(KFCURVE_WEIGHTED_RIGHT) : 0u,
                             KFCURVE_WEIGHTED_RIGHT);
}

void KFCurve::KeySetLeftTangeantWeightedMode(int pIndex, bool pWeighted)
{
    if (pIndex < 1 || pIndex >= mKeyCount || InterpOf(KeyFlagsOf(pIndex - 1)) != KFCURVE_INTERPOLATION_CUBIC)
        return;
    KeySetTangeantWeightMode(pIndex - 1, pWeighted ? static_cast<unsigned>(KFCURVE_WEIGHTED_NEXT_LEFT) : 0u,
                             KFCURVE_WEIGHTED_NEXT_LEFT);
}

void KFCurve::KeySetRightTangeantWeight(int pIndex, float pWeight, bool pAdjustTangent)
{
    if (pIndex < 0 || pIndex >= mKeyCount - 1)
        return;
    const int lFlags = KeyFlagsOf(pIndex);
    if (InterpOf(lFlags) != KFCURVE_INTERPOLATION_CUBIC || ModeOf(lFlags) == KFCURVE_TANGEANT_TCB)
        return;
    KeyModifyBegin();
    KeySetTangeantWeightMode(pIndex, KFCURVE_WEIGHTED_RIGHT, KFCURVE_WEIGHTED_RIGHT);
    if (pAdjustTangent)
    {
        KeyAttrSeparate(pIndex);
        TangentWeightAndAdjustTangent(eRightWeight, pWeight, InternalPriKeyGetPtr(pIndex)->mAttr->mData);
        CallbackAddEvent(kEventAttr, pIndex);
    }
    else
        KeySetDataDouble(pIndex, eRightWeight, pWeight);
    KeyModifyEnd();
}

void KFCurve::KeySetLeftTangeantWeight(int pIndex, float pWeight, bool pAdjustTangent)
{
    if (pIndex < 1 || pIndex >= mKeyCount)
        return;
    const int lFlags = KeyFlagsOf(pIndex - 1);
    if (InterpOf(lFlags) != KFCURVE_INTERPOLATION_CUBIC || ModeOf(lFlags) == KFCURVE_TANGEANT_TCB)
        return;
    KeyModifyBegin();
    KeySetTangeantWeightMode(pIndex - 1, KFCURVE_WEIGHTED_NEXT_LEFT, KFCURVE_WEIGHTED_NEXT_LEFT);
    if (pAdjustTangent)
    {
        KeyAttrSeparate(pIndex - 1);
        TangentWeightAndAdjustTangent(eNextLeftWeight, pWeight,
                                      InternalPriKeyGetPtr(pIndex - 1)->mAttr->mData);
        CallbackAddEvent(kEventAttr, pIndex - 1);
    }
    else
        KeySetDataDouble(pIndex - 1, eNextLeftWeight, pWeight);
    KeyModifyEnd();
}

void KFCurve::KeySetRightTangeantVelocityMode(int pIndex, bool pVelocity)
{
    if (pIndex < 0 || pIndex >= mKeyCount - 1)
        return;
    const int lFlags = KeyFlagsOf(pIndex);
    if (InterpOf(lFlags) != KFCURVE_INTERPOLATION_CUBIC)
        return;
    KeyChangeFlags(pIndex,
                   pVelocity ? (lFlags | KFCURVE_VELOCITY_RIGHT) : (lFlags & ~KFCURVE_VELOCITY_RIGHT));
}

void KFCurve::KeySetLeftTangeantVelocityMode(int pIndex, bool pVelocity)
{
    if (pIndex < 1 || pIndex >= mKeyCount)
        return;
    const int lFlags = KeyFlagsOf(pIndex - 1);
    if (InterpOf(lFlags) != KFCURVE_INTERPOLATION_CUBIC)
        return;
    KeyChangeFlags(pIndex - 1, pVelocity ? (lFlags | KFCURVE_VELOCITY_NEXT_LEFT)
                                         : (lFlags & ~KFCURVE_VELOCITY_NEXT_LEFT));
}

void KFCurve::KeySetRightTangeantVelocity(int pIndex, float pVelocity)
{
    if (pIndex < 0 || pIndex >= mKeyCount - 1)
        return;
    const int lFlags = KeyFlagsOf(pIndex);
    if (InterpOf(lFlags) != KFCURVE_INTERPOLATION_CUBIC)
        return;
    KeyModifyBegin();
    KeyChangeFlags(pIndex, lFlags | KFCURVE_VELOCITY_RIGHT);
    KeySetDataDouble(pIndex, eRightVelocity, pVelocity);
    KeyModifyEnd();
}

void KFCurve::KeySetLeftTangeantVelocity(int pIndex, float pVelocity)
{
    if (pIndex < 1 || pIndex >= mKeyCount)
        return;
    const int lFlags = KeyFlagsOf(pIndex - 1);
    if (InterpOf(lFlags) != KFCURVE_INTERPOLATION_CUBIC || ModeOf(lFlags) == KFCURVE_TANGEANT_TCB)
        return;
    KeyModifyBegin();
    KeyChangeFlags(pIndex - 1, lFlags | KFCURVE_VELOCITY_NEXT_LEFT);
    KeySetDataDouble(pIndex - 1, eNextLeftVelocity, pVelocity);
    KeyModifyEnd();
}

void KFCurve::KeySetRightDerivativeInfo(int pIndex, const KFCurveTangeantInfo& pInfo, bool pForceDerivative)
{
    if (!IsKeyIndex(pIndex))
        return;
    const int lFlags = KeyFlagsOf(pIndex);
    if (lFlags & KFCURVE_TANGEANT_TCB)
        return;
    // Copied: the description may live in this curve's storage.
    const KFCurveTangeantInfo lInfo = pInfo;
    const bool lCubicAuto =
        InterpOf(lFlags) == KFCURVE_INTERPOLATION_CUBIC && (lFlags & KFCURVE_TANGEANT_AUTO);
    KeyModifyBegin();
    CandidateClear();
    if (pIndex < mKeyCount - 1)
    {
        KeySetRightTangeantWeight(pIndex, lInfo.mWeight, false);
        KeySetRightTangeantWeightedMode(pIndex, lInfo.mWeighted);
        KeySetRightTangeantVelocity(pIndex, lInfo.mVelocity);
        KeySetRightTangeantVelocityMode(pIndex, lInfo.mHasVelocity);
        if (!pForceDerivative && lCubicAuto)
            KeySetRightAuto(pIndex, lInfo.mAuto);
        else
            KeySetRightDerivative(pIndex, lInfo.mDerivative);
    }
    else if (lCubicAuto)
        KeySetDataDouble(pIndex, eRightSlope, lInfo.mAuto);
    KeyModifyEnd();
}

void KFCurve::KeySetLeftDerivativeInfo(int pIndex, const KFCurveTangeantInfo& pInfo, bool pForceDerivative)
{
    if (pIndex <= 0 || pIndex >= mKeyCount)
        return;
    const int lFlags = KeyFlagsOf(pIndex);
    if (lFlags & KFCURVE_TANGEANT_TCB)
        return;
    const KFCurveTangeantInfo lInfo = pInfo;
    const int lPrev = KeyFlagsOf(pIndex - 1);
    KeyModifyBegin();
    KeySetLeftTangeantWeight(pIndex, lInfo.mWeight, false);
    KeySetLeftTangeantWeightedMode(pIndex, lInfo.mWeighted);
    KeySetLeftTangeantVelocity(pIndex, lInfo.mVelocity);
    KeySetLeftTangeantVelocityMode(pIndex, lInfo.mHasVelocity);
    const bool lCubic = InterpOf(lFlags) == KFCURVE_INTERPOLATION_CUBIC;
    if (pForceDerivative || (lCubic && !(lFlags & KFCURVE_TANGEANT_AUTO)) ||
        (!lCubic && (InterpOf(lPrev) != KFCURVE_INTERPOLATION_CUBIC || !(lPrev & KFCURVE_TANGEANT_AUTO))))
        KeySetLeftDerivative(pIndex, lInfo.mDerivative);
    else
        KeySetLeftAuto(pIndex, lInfo.mAuto);
    KeyModifyEnd();
}

void KFCurve::KeySetTangeantMode(int pIndex, unsigned pMode, bool pIgnoreAutoTimeIndependent)
{
    if (!IsKeyIndex(pIndex))
        return;
    const unsigned lOld = static_cast<unsigned>(KeyFlagsOf(pIndex));
    unsigned lNew = (lOld & ~KFCURVE_TANGEANT_TYPE_MASK) | (pMode & KFCURVE_TANGEANT_TYPE_MASK);
    if (!pIgnoreAutoTimeIndependent && (lOld & KFCURVE_INTERPOLATION_ALL) == KFCURVE_INTERPOLATION_CUBIC &&
        (pMode & KFCURVE_TANGEANT_AUTO))
        lNew |= KFCURVE_GENERIC_TIME_INDEPENDENT;
    KeyChangeFlags(pIndex, static_cast<int>(lNew));
}

void KFCurve::KeySetTCB(int pIndex, EkzTime pTime, float pValue, float pTension, float pContinuity,
                        float pBias)
{
    // The slot must exist: a write through an out-of-range index would change the shared dummy.
    if (pIndex < 0 || (pIndex >= mKeyCount && !HasSlot(pIndex)))
        return;
    KPriFCurveKey* lKey = InternalPriKeyGetPtr(pIndex);
    lKey->mTime = pTime;
    lKey->mValue = pValue;
    KPriFCurveKeyAttr lAttr = {};
    lAttr.mFlags = KFCURVE_INTERPOLATION_CUBIC | KFCURVE_TANGEANT_TCB;
    lAttr.mData[0] = pTension;
    lAttr.mData[1] = pContinuity;
    lAttr.mData[2] = pBias;
    KeyAttrSet(pIndex, lAttr);
}

// ---------------------------------------------------------------------------------------------
// Search and evaluation

namespace
{
typedef __int128 Wide;

const double kTicksPerSecond = 141120000.0;
const double kTwoTo63 = 9223372036854775808.0;
// Key searches walk this many keys before they start doubling their steps.
const int kLinearProbes = 8;

// The same conversion as EkzTime::GetSecondDouble, inline on the evaluation path.
inline double SecondsOf(EkzTime pTicks)
{
    return static_cast<double>(pTicks.Get()) / kTicksPerSecond;
}

inline double WideSeconds(Wide pTicks)
{
    return static_cast<double>(pTicks) / kTicksPerSecond;
}

inline float Lerp(float pA, float pB, double pF)
{
    return static_cast<float>((1.0 - pF) * pA + pF * pB);
}

inline float Bezier(float pP0, float pP1, float pP2, float pP3, double pF)
{
    const float l01 = Lerp(pP0, pP1, pF);
    const float l12 = Lerp(pP1, pP2, pF);
    const float l23 = Lerp(pP2, pP3, pF);
    return Lerp(Lerp(l01, l12, pF), Lerp(l12, l23, pF), pF);
}

inline int FloorIndex(double pIndex)
{
    return static_cast<int>(std::floor(pIndex));
}

inline int CeilIndex(double pIndex)
{
    return static_cast<int>(std::ceil(pIndex));
}

// An index outside what an int holds (or NaN) designates no key.
inline bool IndexInRange(double pIndex, int pCount)
{
    return pIndex > -2.0 && pIndex < static_cast<double>(pCount) + 1.0;
}
} // namespace

float CubicWarp(float pS, float pU, float pRightWeight, float pLeftWeight)
{
    const float lE = 1.0f - pS;
    return lE * lE * lE + 3.0f * (1.0f - pLeftWeight) * lE * lE * pS + 3.0f * pRightWeight * lE * pS * pS -
           pU;
}

float rtsec(KFCurveWarpFunction pFunction, float pX1, float pX2, float pU, float pRightWeight,
            float pLeftWeight)
{
    if (!pFunction)
        return 0.0f;
    const float lF1 = pFunction(pX1, pU, pRightWeight, pLeftWeight);
    const float lF2 = pFunction(pX2, pU, pRightWeight, pLeftWeight);
    float lR;
    float lFr;
    float lP;
    float lFp;
    if (std::fabs(lF1) < std::fabs(lF2))
    {
        lR = pX1;
        lFr = lF1;
        lP = pX2;
        lFp = lF2;
    }
    else
    {
        lR = pX2;
        lFr = lF2;
        lP = pX1;
        lFp = lF1;
    }
    // Equal values at both ends leave no secant to follow.
    if (lFr == 0.0f || lFr - lFp == 0.0f)
        return lR;
    for (int lRound = 0; lRound < 15; ++lRound)
    {
        const float lDx = (lP - lR) * lFr / (lFr - lFp);
        lP = lR;
        lFp = lFr;
        lR += lDx;
        lFr = pFunction(lR, pU, pRightWeight, pLeftWeight);
        if (std::fabs(static_cast<double>(lDx)) < 1e-6 || lFr == 0.0f || lFr - lFp == 0.0f)
            return lR;
    }
    return lR;
}

double KFCurve::KeyFind(EkzTime pTime, int* pHint)
{
    const int lCount = mKeyCount;
    if (lCount <= 0)
        return -1.0;
    int& lHint = pHint ? *pHint : mLastSearchIndex;
    int lStart;
    if (lHint < 0)
    {
        if (pTime < KeyGetTime(0))
        {
            lHint = 0;
            return -0.5;
        }
        lStart = 0;
    }
    else
        lStart = lHint >= lCount ? lCount - 1 : lHint;
    const EkzTime lStartTime = KeyGetTime(lStart);
    if (pTime < lStartTime)
    {
        // The last key at or before the time, walking down from the start. A far target is
        // reached by doubling steps and then halving: on ordered keys this finds the same key
        // as the walk, in logarithmic time.
        int lAbove = lStart; // t(lAbove) > time
        int lStep = 1;
        int lProbes = 0;
        int m = lStart - 1;
        while (m >= 0 && KeyGetTime(m) > pTime)
        {
            lAbove = m;
            if (++lProbes >= kLinearProbes)
                lStep *= 2;
            m = lAbove - lStep;
        }
        if (m < 0)
        {
            if (KeyGetTime(0) > pTime)
            {
                lHint = 0;
                return -0.5;
            }
            m = 0;
        }
        // t(m) <= time < t(lAbove): narrow to adjacent keys.
        while (lAbove - m > 1)
        {
            const int lMid = m + (lAbove - m) / 2;
            if (KeyGetTime(lMid) <= pTime)
                m = lMid;
            else
                lAbove = lMid;
        }
        const EkzTime lTime = KeyGetTime(m);
        lHint = m;
        return m + SecondsOf(pTime - lTime) / SecondsOf(KeyGetTime(m + 1) - lTime);
    }
    if (pTime == lStartTime)
    {
        lHint = lStart;
        return lStart;
    }
    // The first segment whose upper key is at or after the time, walking up from the start.
    int lBelow = lStart; // t(lBelow) < time
    int lStep = 1;
    int lProbes = 0;
    int m = lStart + 1;
    while (m < lCount && KeyGetTime(m) < pTime)
    {
        lBelow = m;
        if (++lProbes >= kLinearProbes)
            lStep *= 2;
        // Past the end is fine: the keys stop there.
        m = lStep > lCount - lBelow ? lCount : lBelow + lStep;
    }
    if (m >= lCount)
    {
        if (KeyGetTime(lCount - 1) < pTime)
        {
            lHint = lCount;
            return lCount - 0.5;
        }
        m = lCount - 1;
    }
    // t(lBelow) < time <= t(m): narrow to adjacent keys.
    while (m - lBelow > 1)
    {
        const int lMid = lBelow + (m - lBelow) / 2;
        if (KeyGetTime(lMid) < pTime)
            lBelow = lMid;
        else
            m = lMid;
    }
    const EkzTime lTime = KeyGetTime(lBelow);
    lHint = m;
    const double lIndex = lBelow + SecondsOf(pTime - lTime) / SecondsOf(KeyGetTime(m) - lTime);
    return lIndex < -0.5 ? -0.5 : lIndex;
}

double KFCurve::KeyFindAll(EkzTime pTime, int* pHint)
{
    const int lCount = mKeyCount;
    if (lCount <= 0)
        return -1.0;
    const EkzTime lFirst = KeyGetTime(0);
    const EkzTime lLast = KeyGetTime(lCount - 1);
    if (pTime >= lFirst && pTime <= lLast)
        return KeyFind(pTime, pHint);
    const Wide lPeriod = static_cast<Wide>(lLast.Get()) - lFirst.Get();
    if (pTime < lFirst)
    {
        if (mPreExtrapolation == KFCURVE_EXTRAPOLATION_CONSTANT || lPeriod <= 0)
        {
            if (pHint)
                *pHint = 0;
            return 0.0;
        }
        const double lP = static_cast<double>(lPeriod);
        const double lN = static_cast<double>(static_cast<unsigned>(mPreExtrapolationCount));
        double lLimit = static_cast<double>(lFirst.Get()) - lN * lP;
        if (lLimit < -kTwoTo63)
            lLimit = static_cast<double>(lFirst.Get()) +
                     lP * (std::floor((-kTwoTo63 - static_cast<double>(lFirst.Get())) / lP) + 1.0);
        if (lLimit >= static_cast<double>(pTime.Get()))
        {
            if (pHint)
                *pHint = 0;
            return 0.0;
        }
        const Wide lD = static_cast<Wide>(pTime.Get()) - lFirst.Get();
        const Wide lQ = lD / lPeriod;
        const Wide lOffset = lD - lQ * lPeriod; // in (-P, 0]
        const bool lEven = (lQ % 2) == 0;
        if (mPreExtrapolation == KFCURVE_EXTRAPOLATION_MIRROR_REPETITION && lEven)
            return KeyFind(EkzTime(static_cast<EkzLongLong>(lFirst.Get() - lOffset)), pHint);
        if (mPreExtrapolation == KFCURVE_EXTRAPOLATION_MIRROR_REPETITION ||
            mPreExtrapolation == KFCURVE_EXTRAPOLATION_REPETITION ||
            mPreExtrapolation == KFCURVE_EXTRAPOLATION_RELATIVE_REPETITION)
            return KeyFind(EkzTime(static_cast<EkzLongLong>(lLast.Get() + lOffset)), pHint);
        return KeyFind(pTime, pHint);
    }
    if (mPostExtrapolation == KFCURVE_EXTRAPOLATION_CONSTANT || lPeriod <= 0)
    {
        if (pHint)
            *pHint = lCount - 1;
        return lCount - 1;
    }
    const double lP = static_cast<double>(lPeriod);
    const double lN = static_cast<double>(static_cast<unsigned>(mPostExtrapolationCount));
    double lLimit = static_cast<double>(lLast.Get()) + lP * lN;
    if (lLimit > kTwoTo63)
        lLimit = static_cast<double>(EKZSDK_TIME_INFINITE.Get());
    if (lLimit <= static_cast<double>(pTime.Get()))
    {
        if (pHint)
            *pHint = lCount - 1;
        return lCount - 1;
    }
    const Wide lD = static_cast<Wide>(pTime.Get()) - lLast.Get();
    const Wide lK = lD / lPeriod;
    const Wide lOffset = lD - lK * lPeriod; // in [0, P)
    const bool lEven = (lK % 2) == 0;
    if (mPostExtrapolation == KFCURVE_EXTRAPOLATION_MIRROR_REPETITION && lEven)
        return KeyFind(EkzTime(static_cast<EkzLongLong>(lLast.Get() - lOffset)), pHint);
    if (mPostExtrapolation == KFCURVE_EXTRAPOLATION_MIRROR_REPETITION ||
        mPostExtrapolation == KFCURVE_EXTRAPOLATION_REPETITION ||
        mPostExtrapolation == KFCURVE_EXTRAPOLATION_RELATIVE_REPETITION)
        return KeyFind(EkzTime(static_cast<EkzLongLong>(lFirst.Get() + lOffset)), pHint);
    return KeyFind(pTime, pHint);
}

float KFCurve::EvaluateIndex(double pIndex) const
{
    if (mKeyCount <= 0)
        return mValue;
    if (mKeyCount == 1)
        return KeyGetValue(0);
    if (!IndexInRange(pIndex, mKeyCount))
        return 0.0f;
    const int lLo = FloorIndex(pIndex);
    const int lHi = CeilIndex(pIndex);
    if (lLo < 0 || lHi < 0 || lLo >= mKeyCount || lHi >= mKeyCount)
        return 0.0f;
    const KPriFCurveKey* lLoKey = InternalPriKeyGetPtr(lLo);
    if (lLo == lHi)
        return lLoKey->mValue;
    const KPriFCurveKey* lHiKey = InternalPriKeyGetPtr(lHi);
    const int lFlags = lLoKey->mAttr ? lLoKey->mAttr->mFlags : KFCURVE_DEFAULT_ATTR_FLAGS;
    const double lF = pIndex - lLo;
    const float lV0 = lLoKey->mValue;
    const float lV3 = lHiKey->mValue;
    switch (InterpOf(lFlags))
    {
    case KFCURVE_INTERPOLATION_CONSTANT:
        return (lFlags & KFCURVE_CONSTANT_NEXT) ? lV3 : lV0;
    case KFCURVE_INTERPOLATION_LINEAR:
        return static_cast<float>(lV0 + static_cast<double>(lV3 - lV0) * lF);
    case KFCURVE_INTERPOLATION_CUBIC:
    {
        const float lDelta = static_cast<float>(SecondsOf(lHiKey->mTime - lLoKey->mTime));
        if (!(lFlags & KFCURVE_WEIGHTED_ALL))
        {
            const float lP1 = lV0 + KeyGetRightDerivative(lLo) * lDelta / 3.0f;
            const float lP2 = lV3 - KeyGetLeftDerivative(lHi) * lDelta / 3.0f;
            return Bezier(lV0, lP1, lP2, lV3, lF);
        }
        const float lRw = KeyGetRightTangeantWeight(lLo);
        const float lLw = KeyGetLeftTangeantWeight(lHi);
        const float lE = 1.0f - rtsec(CubicWarp, 0.0f, 1.0f, static_cast<float>(lF), lRw, lLw);
        const float lP1 = lV0 + KeyGetRightDerivative(lLo) * lDelta * lRw;
        const float lP2 = lV3 - KeyGetLeftDerivative(lHi) * lDelta * lLw;
        return Bezier(lV0, lP1, lP2, lV3, lE);
    }
    default:
        return 0.0f;
    }
}

float KFCurve::Evaluate(EkzTime pTime, int* pHint)
{
    const int lCount = mKeyCount;
    if (lCount > 1 && (mPreExtrapolation == KFCURVE_EXTRAPOLATION_KEEP_SLOPE ||
                       mPostExtrapolation == KFCURVE_EXTRAPOLATION_KEEP_SLOPE ||
                       mPreExtrapolation == KFCURVE_EXTRAPOLATION_RELATIVE_REPETITION ||
                       mPostExtrapolation == KFCURVE_EXTRAPOLATION_RELATIVE_REPETITION))
    {
        const KPriFCurveKey* lFirst = InternalPriKeyGetPtr(0);
        const KPriFCurveKey* lLast = InternalPriKeyGetPtr(lCount - 1);
        const Wide lPeriod = static_cast<Wide>(lLast->mTime.Get()) - lFirst->mTime.Get();
        if (pTime < lFirst->mTime && mPreExtrapolation == KFCURVE_EXTRAPOLATION_KEEP_SLOPE)
        {
            Wide lD = static_cast<Wide>(pTime.Get()) - lFirst->mTime.Get();
            if (mPreExtrapolationCount != -1)
            {
                const Wide lSpan = lPeriod * static_cast<unsigned>(mPreExtrapolationCount);
                if (lD < -lSpan)
                    lD = -lSpan;
            }
            return lFirst->mValue + static_cast<float>(KeyGetRightDerivative(0) * WideSeconds(lD));
        }
        if (pTime > lLast->mTime && mPostExtrapolation == KFCURVE_EXTRAPOLATION_KEEP_SLOPE)
        {
            Wide lD = static_cast<Wide>(pTime.Get()) - lLast->mTime.Get();
            if (mPostExtrapolationCount != -1)
            {
                const Wide lSpan = lPeriod * static_cast<unsigned>(mPostExtrapolationCount);
                if (lD > lSpan)
                    lD = lSpan;
            }
            return lLast->mValue + static_cast<float>(KeyGetLeftDerivative(lCount - 1) * WideSeconds(lD));
        }
        const float lResult = EvaluateIndex(KeyFindAll(pTime, pHint));
        const float lDv = lLast->mValue - lFirst->mValue;
        if (pTime < lFirst->mTime && mPreExtrapolation == KFCURVE_EXTRAPOLATION_RELATIVE_REPETITION)
        {
            const Wide lK =
                lPeriod <= 0 ? 1 : (static_cast<Wide>(lFirst->mTime.Get()) - pTime.Get()) / lPeriod + 1;
            const Wide lLimit = static_cast<unsigned>(mPreExtrapolationCount);
            return lResult - lDv * static_cast<float>(lK < lLimit ? lK : lLimit);
        }
        if (pTime > lLast->mTime && mPostExtrapolation == KFCURVE_EXTRAPOLATION_RELATIVE_REPETITION)
        {
            const Wide lK =
                lPeriod <= 0 ? 1 : (static_cast<Wide>(pTime.Get()) - lLast->mTime.Get()) / lPeriod + 1;
            const Wide lLimit = static_cast<unsigned>(mPostExtrapolationCount);
            return lResult + lDv * static_cast<float>(lK < lLimit ? lK : lLimit);
        }
        return lResult;
    }
    return EvaluateIndex(KeyFindAll(pTime, pHint));
}

double KFCurve::CandidateEvaluate(EkzTime pTime, int* pHint)
{
    if (pTime == mCandidateTime)
        return mCandidateValue;
    const float lValue = Evaluate(pTime, pHint);
    mCandidateTime = pTime;
    mCandidateValue = lValue;
    return lValue;
}

float KFCurve::EvaluateLeftDerivative(EkzTime pTime, int* pHint)
{
    if (mKeyCount <= 1)
        return 0.0f;
    const double lX = KeyFind(pTime, pHint);
    const int lLo = FloorIndex(lX);
    const int lHi = CeilIndex(lX);
    if (lLo < 0)
        return 0.0f;
    if (lLo == lHi)
        return KeyGetLeftDerivative(lLo);
    if (lHi >= mKeyCount)
        return 0.0f;
    const KPriFCurveKey* lLoKey = InternalPriKeyGetPtr(lLo);
    const KPriFCurveKey* lHiKey = InternalPriKeyGetPtr(lHi);
    const int lFlags = lLoKey->mAttr ? lLoKey->mAttr->mFlags : KFCURVE_DEFAULT_ATTR_FLAGS;
    const double lSeconds = (lHiKey->mTime - lLoKey->mTime).GetSecondDouble();
    if (InterpOf(lFlags) == KFCURVE_INTERPOLATION_LINEAR)
        return Slope(lLoKey->mValue, lHiKey->mValue, lSeconds);
    if (InterpOf(lFlags) != KFCURVE_INTERPOLATION_CUBIC)
        return 0.0f;
    const float lDelta = static_cast<float>(lSeconds);
    if (lDelta == 0.0f)
        return 0.0f;
    const float lU = static_cast<float>(lX - lLo);
    const float lV0 = lLoKey->mValue;
    const float lV3 = lHiKey->mValue;
    if (!(lFlags & KFCURVE_WEIGHTED_ALL))
    {
        const float lP1 = lV0 + KeyGetRightDerivative(lLo) * lDelta / 3.0f;
        const float lP2 = lV3 - KeyGetLeftDerivative(lHi) * lDelta / 3.0f;
        const float lD0 = lP1 - lV0;
        const float lD1 = lP2 - lP1;
        const float lD2 = lV3 - lP2;
        const float lD01 = (1.0f - lU) * lD0 + lU * lD1;
        const float lD12 = (1.0f - lU) * lD1 + lU * lD2;
        const float lD = (1.0f - lU) * lD01 + lU * lD12;
        return 3.0f * lD / lDelta;
    }
    const KFCurveTangeantInfo lRight = KeyGetRightDerivativeInfo(lLo);
    const KFCurveTangeantInfo lLeft = KeyGetLeftDerivativeInfo(lHi);
    const float lRw = lRight.mWeight;
    const float lLw = lLeft.mWeight;
    const float lP1 = lV0 + lRight.mDerivative * lRw * lDelta;
    const float lP2 = lV3 - lLeft.mDerivative * lLw * lDelta;
    const float lE = 1.0f - rtsec(CubicWarp, 0.0f, 1.0f, lU, lRw, lLw);
    const float lV01 = Lerp(lV0, lP1, lE);
    const float lV12 = Lerp(lP1, lP2, lE);
    const float lV23 = Lerp(lP2, lV3, lE);
    const float lX01 = Lerp(0.0f, lRw, lE);
    const float lX12 = Lerp(lRw, 1.0f - lLw, lE);
    const float lX23 = Lerp(1.0f - lLw, 1.0f, lE);
    const float lV012 = Lerp(lV01, lV12, lE);
    const float lV123 = Lerp(lV12, lV23, lE);
    const float lX012 = Lerp(lX01, lX12, lE);
    const float lX123 = Lerp(lX12, lX23, lE);
    const float lDenominator = (lX123 - lX012) * lDelta;
    // A handle of no length in time: the slope of the key at that end.
    if (lDenominator == 0.0f)
        return lE < 0.5f ? lRight.mDerivative : lLeft.mDerivative;
    return (lV123 - lV012) / lDenominator;
}

float KFCurve::EvaluateRightDerivative(EkzTime pTime, int* pHint)
{
    if (mKeyCount <= 1)
        return 0.0f;
    const double lX = KeyFind(pTime, pHint);
    const int lHi = CeilIndex(lX);
    if (lHi >= mKeyCount)
        return 0.0f;
    const int lLo = FloorIndex(lX);
    if (lLo == lHi)
        return KeyGetRightDerivative(lHi);
    if (lLo >= 0)
        return EvaluateLeftDerivative(pTime, pHint);
    return 0.0f;
}

int KFCurve::FindPeaks(int pIndex, EkzTime& pTime1, EkzTime& pTime2) const
{
    if (pIndex < 0 || pIndex >= mKeyCount - 1)
        return 0;
    const EkzTime lT0 = KeyGetTime(pIndex);
    const EkzTime lT3 = KeyGetTime(pIndex + 1);
    const double lStart = lT0.GetSecondDouble();
    const float lDelta = static_cast<float>(lT3.GetSecondDouble() - lStart);
    const float lP0 = KeyGetValue(pIndex);
    const float lP3 = KeyGetValue(pIndex + 1);
    const float lP1 = lP0 + KeyGetRightDerivative(pIndex) * lDelta / 3.0f;
    const float lP2 = lP3 - KeyGetLeftDerivative(pIndex + 1) * lDelta / 3.0f;
    const double lA = 3.0 * lP3 - 9.0 * lP2 + 9.0 * lP1 - 3.0 * lP0;
    const double lB = 6.0 * lP2 - 12.0 * lP1 + 6.0 * lP0;
    const double lC = 3.0 * lP1 - 3.0 * lP0;
    double lRoots[2];
    int lRootCount = 0;
    if (lA == 0.0)
    {
        // The derivative is linear: one extreme where it crosses zero, none when it is constant.
        if (lB != 0.0)
            lRoots[lRootCount++] = -lC / lB;
    }
    else
    {
        const double lD = lB * lB - 4.0 * lA * lC;
        if (lD < 0.0)
            return 0;
        if (lD > 0.0)
        {
            const double lSqrt = std::sqrt(lD);
            double lU1 = (-lB + lSqrt) / (2.0 * lA);
            double lU2 = (-lB - lSqrt) / (2.0 * lA);
            if (lU2 < lU1)
                std::swap(lU1, lU2);
            lRoots[lRootCount++] = lU1;
            lRoots[lRootCount++] = lU2;
        }
        else
            lRoots[lRootCount++] = -lB / (2.0 * lA);
    }
    int lFound = 0;
    for (int r = 0; r < lRootCount; ++r)
    {
        if (!std::isfinite(lRoots[r]))
            continue;
        EkzTime lTime;
        lTime.SetSecondDouble(lStart + lRoots[r] * lDelta);
        if (!(lTime > lT0 && lTime < lT3))
            continue;
        if (lFound == 0)
            pTime1 = lTime;
        else
            pTime2 = lTime;
        ++lFound;
    }
    return lFound;
}

int KFCurve::FindPeaks(int pIndex, float& pValue1, float& pValue2)
{
    EkzTime lTime1;
    EkzTime lTime2;
    return FindPeaks(pIndex, lTime1, pValue1, lTime2, pValue2);
}

int KFCurve::FindPeaks(int pIndex, EkzTime& pTime1, float& pValue1, EkzTime& pTime2, float& pValue2)
{
    const int lFound = FindPeaks(pIndex, pTime1, pTime2);
    if (lFound >= 1)
        pValue1 = Evaluate(pTime1, nullptr);
    if (lFound == 2)
        pValue2 = Evaluate(pTime2, nullptr);
    return lFound;
}

int KFCurve::KeyGetCountAll() const
{
    const EkzUInt32 lCount = static_cast<EkzUInt32>(mKeyCount);
    const EkzUInt32 lRepeats =
        static_cast<EkzUInt32>(mPreExtrapolationCount) + static_cast<EkzUInt32>(mPostExtrapolationCount);
    return static_cast<int>(lCount + lRepeats * (lCount - 1u));
}

int KFCurve::MapIndexAll(int pIndex, int& pRegion) const
{
    const EkzInt64 lN = mKeyCount;
    const EkzInt64 lD = lN - 1;
    const EkzInt64 lPre = static_cast<unsigned>(mPreExtrapolationCount);
    const EkzInt64 lPost = static_cast<unsigned>(mPostExtrapolationCount);
    const EkzInt64 lE = lPre * lD;
    const EkzInt64 j = pIndex;
    if (j < 0)
    {
        pRegion = 0;
        return 0;
    }
    if (j < lE)
    {
        pRegion = 1;
        switch (mPreExtrapolation)
        {
        case KFCURVE_EXTRAPOLATION_CONSTANT:
            return 0;
        case KFCURVE_EXTRAPOLATION_REPETITION:
        case KFCURVE_EXTRAPOLATION_RELATIVE_REPETITION:
            return static_cast<int>(j % lD);
        case KFCURVE_EXTRAPOLATION_MIRROR_REPETITION:
            return static_cast<int>((lPre % 2) ? lD - j % lD : j % lD);
        default:
            return pIndex;
        }
    }
    if (j < lN + lE)
    {
        pRegion = 2;
        return static_cast<int>(j - lE);
    }
    if (lD > 0 && j < lN + lE + lPost * lD)
    {
        pRegion = 3;
        const EkzInt64 lG = j - lE + lN - 1;
        const EkzInt64 lR = lG % lD;
        switch (mPostExtrapolation)
        {
        case KFCURVE_EXTRAPOLATION_CONSTANT:
            return static_cast<int>(lD);
        case KFCURVE_EXTRAPOLATION_REPETITION:
        case KFCURVE_EXTRAPOLATION_RELATIVE_REPETITION:
            return static_cast<int>(lR);
        case KFCURVE_EXTRAPOLATION_MIRROR_REPETITION:
            return static_cast<int>(((lPost - (lN + lR - lE - 1) / lD) % 2) == 0 ? lD - lR : lR);
        default:
            return pIndex;
        }
    }
    pRegion = 4;
    return static_cast<int>(lD);
}

void KFCurve::KeyGetPeriods(EkzTime& pAverage, EkzTime& pShortest, EkzTime& pLongest) const
{
    pShortest = EKZSDK_TIME_INFINITE;
    pLongest = EkzTime(0);
    EkzTime lSum(0);
    for (int i = 1; i < mKeyCount; ++i)
    {
        const EkzTime lInterval = KeyGetTime(i) - KeyGetTime(i - 1);
        lSum += lInterval;
        if (lInterval < pShortest)
            pShortest = lInterval;
        if (lInterval > pLongest)
            pLongest = lInterval;
    }
    if (mKeyCount >= 2)
        pAverage = EkzTime(lSum.Get() / (mKeyCount - 1));
    else
        pAverage = EKZSDK_TIME_INFINITE;
}

int KFCurve::GuessWasData(EkzTime* pStart, EkzTime* pPeriod) const
{
    if (mKeyCount <= 0)
        return 1;
    int lResult = mKeyCount > 1 ? 2 : 1;
    if (pStart)
        *pStart = KeyGetTime(0);
    EkzTime lReference(0);
    for (int i = 1; i < mKeyCount; ++i)
    {
        const EkzTime lInterval = KeyGetTime(i) - KeyGetTime(i - 1);
        if (i == 1)
        {
            lReference = lInterval;
            if (pPeriod)
                *pPeriod = lInterval;
        }
        else if (lInterval < lReference - EkzTime(1) || lInterval > lReference + EkzTime(1))
            lResult = 1;
        const int lFlags = KeyFlagsOf(i);
        const int lInterp = InterpOf(lFlags);
        if ((lInterp & ~InterpOf(KeyFlagsOf(i - 1))) != 0 ||
            (lInterp == KFCURVE_INTERPOLATION_CUBIC &&
             (lFlags & (KFCURVE_TANGEANT_AUTO | KFCURVE_TANGEANT_TCB | KFCURVE_TANGEANT_USER)) !=
                 KFCURVE_TANGEANT_AUTO))
            return 0;
    }
    return lResult;
}

bool KFCurve::NormalsSeemsToComeFromAPlot() const
{
    for (int i = 1; i < mKeyCount; ++i)
    {
        const KPriFCurveKeyAttr& lAttr = AttrOf(i);
        if (InterpOf(lAttr.mFlags) == KFCURVE_INTERPOLATION_CUBIC &&
            ModeOf(lAttr.mFlags) == KFCURVE_TANGEANT_AUTO && lAttr.mData[0] == 0.0f && lAttr.mData[1] == 0.0f)
            return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// Key insertion, removal and moves

namespace
{
const int kEventKeyAdded = KFCurveEvent::eEventKey | KFCurveEvent::eEventKeyAdded;
const int kEventKeyRemoved = KFCurveEvent::eEventKey | KFCurveEvent::eEventKeyRemoved;
const int kEventKeyValue = KFCurveEvent::eEventKey | KFCurveEvent::eEventKeyValue;
const int kEventKeyTime = KFCurveEvent::eEventKey | KFCurveEvent::eEventKeyTime;

inline bool IsWholeIndex(double pIndex)
{
    return pIndex >= 0.0 && pIndex == std::floor(pIndex);
}

inline void ZeroSlot(KPriFCurveKey* pKey)
{
    pKey->mTime = EkzTime(0);
    pKey->mAttr = nullptr;
    pKey->mValue = 0.0f;
}
} // namespace

void KFCurve::ShiftKeysUp(int pIndex)
{
    const int lFirstBlock = pIndex / KEY_BLOCK_COUNT;
    const size_t lSlot = sizeof(KPriFCurveKey);
    for (int b = mKeyCount / KEY_BLOCK_COUNT; b > lFirstBlock; --b)
    {
        KPriFCurveKey* lBlock = mBlockTable[b];
        std::memmove(static_cast<void*>(lBlock + 1), lBlock, (KEY_BLOCK_COUNT - 1) * lSlot);
        lBlock[0] = mBlockTable[b - 1][KEY_BLOCK_COUNT - 1];
    }
    const int lOffset = pIndex % KEY_BLOCK_COUNT;
    KPriFCurveKey* lBlock = mBlockTable[lFirstBlock];
    if (lOffset < KEY_BLOCK_COUNT - 1)
        std::memmove(static_cast<void*>(lBlock + lOffset + 1), lBlock + lOffset,
                     static_cast<size_t>(KEY_BLOCK_COUNT - 1 - lOffset) * lSlot);
}

void KFCurve::ShiftKeysDown(int pIndex)
{
    const int lLast = mKeyCount - 1;
    const int lFirstBlock = pIndex / KEY_BLOCK_COUNT;
    const int lLastBlock = lLast / KEY_BLOCK_COUNT;
    const size_t lSlot = sizeof(KPriFCurveKey);
    const int lOffset = pIndex % KEY_BLOCK_COUNT;
    KPriFCurveKey* lBlock = mBlockTable[lFirstBlock];
    std::memmove(static_cast<void*>(lBlock + lOffset), lBlock + lOffset + 1,
                 static_cast<size_t>(KEY_BLOCK_COUNT - 1 - lOffset) * lSlot);
    for (int b = lFirstBlock + 1; b <= lLastBlock; ++b)
    {
        KPriFCurveKey* lNext = mBlockTable[b];
        mBlockTable[b - 1][KEY_BLOCK_COUNT - 1] = lNext[0];
        std::memmove(static_cast<void*>(lNext), lNext + 1, (KEY_BLOCK_COUNT - 1) * lSlot);
    }
    ZeroSlot(InternalPriKeyGetPtr(lLast));
}

int KFCurve::PrepareAdd(EkzTime pTime, int* pLast, double& pFound)
{
    pFound = -1.0;
    if (!InitBuffers(mKeyCount + 1, false) || !HasSlot(mKeyCount))
        return -1;
    CandidateClear();
    if (mKeyCount == 0)
        return 0;
    pFound = KeyFind(pTime, pLast);
    if (IsWholeIndex(pFound))
        return static_cast<int>(pFound);
    const int lIndex = CeilIndex(pFound);
    return lIndex < 0 ? 0 : lIndex;
}

int KFCurve::KeyAdd(EkzTime pTime, KFCurveKey& pKey, int* pLast)
{
    // Read first: the key may be a copy the caller keeps in this curve's storage.
    const KFCurveKey lKey = pKey;
    double lFound;
    const int lIndex = PrepareAdd(pTime, pLast, lFound);
    if (lIndex < 0)
        return -1;
    if (IsWholeIndex(lFound))
    {
        KFCurveKey lAt = lKey;
        lAt.mTime = pTime;
        KeySet(lIndex, lAt);
        return lIndex;
    }
    if (lIndex < mKeyCount)
        ShiftKeysUp(lIndex);
    ++mKeyCount;
    KPriFCurveKey* lSlot = InternalPriKeyGetPtr(lIndex);
    lSlot->mTime = pTime;
    lSlot->mAttr = nullptr;
    lSlot->mValue = lKey.mValue;
    KPriFCurveKeyAttr lAttr = {};
    lAttr.mFlags = lKey.mFlags;
    std::memcpy(lAttr.mData, lKey.mData, sizeof(lAttr.mData));
    KeyAttrSet(lIndex, lAttr);
    if (pLast)
        *pLast = lIndex;
    CallbackAddEvent(kEventKeyAdded, lIndex);
    return lIndex;
}

int KFCurve::KeyAdd(EkzTime pTime, int* pLast)
{
    CandidateClear();
    KFCurveKey lKey;
    lKey.mTime = pTime;
    lKey.mValue = Evaluate(pTime, pLast);
    lKey.mFlags = sgDefaultAttrWords.mFlags;
    std::memcpy(lKey.mData, sgDefaultAttrWords.mData, sizeof(lKey.mData));
    return KeyAdd(pTime, lKey, pLast);
}

int KFCurve::KeyAdd(EkzTime pTime, KFCurve* pSource, int pSourceIndex, int* pLast)
{
    if (!pSource)
        return -1;
    const KPriFCurveKey* lFrom = pSource->InternalPriKeyGetPtr(pSourceIndex);
    if (!lFrom->mAttr)
    {
        // No attribute to share: the key's settings read as the default ones.
        KFCurveKey lKey = pSource->KeyGet(pSourceIndex);
        return KeyAdd(pTime, lKey, pLast);
    }
    const float lValue = lFrom->mValue;
    KPriFCurveKeyAttr* lAttr = lFrom->mAttr;
    // Held across the shift: the source may be this curve.
    ++lAttr->mRefCount;
    double lFound;
    const int lIndex = PrepareAdd(pTime, pLast, lFound);
    if (lIndex < 0)
    {
        ReleaseAttr(lAttr);
        return -1;
    }
    if (IsWholeIndex(lFound))
    {
        KPriFCurveKey* lKey = InternalPriKeyGetPtr(lIndex);
        lKey->mValue = lValue;
        lKey->mTime = pTime;
        KPriFCurveKeyAttr* lOld = lKey->mAttr;
        lKey->mAttr = lAttr;
        ReleaseAttr(lOld);
        return lIndex;
    }
    if (lIndex < mKeyCount)
        ShiftKeysUp(lIndex);
    ++mKeyCount;
    KPriFCurveKey* lSlot = InternalPriKeyGetPtr(lIndex);
    lSlot->mTime = pTime;
    lSlot->mAttr = lAttr;
    lSlot->mValue = lValue;
    if (pLast)
        *pLast = lIndex;
    CallbackAddEvent(kEventKeyAdded, lIndex);
    return lIndex;
}

int KFCurve::KeyAppend(EkzTime pTime, KFCurve* pSource, int pSourceIndex)
{
    if (!pSource)
        return -1;
    if (mKeyCount > 0 && pTime < KeyGetTime(mKeyCount - 1))
        return -1;
    const KPriFCurveKey* lFrom = pSource->InternalPriKeyGetPtr(pSourceIndex);
    const float lValue = lFrom->mValue;
    KPriFCurveKeyAttr* lAttr = lFrom->mAttr;
    if (lAttr)
        ++lAttr->mRefCount;
    else
        lAttr = AcquireDefaultAttr();
    if (!InitBuffers(mKeyCount + 1, false) || !HasSlot(mKeyCount))
    {
        ReleaseAttr(lAttr);
        return -1;
    }
    const int lIndex = mKeyCount;
    KPriFCurveKey* lSlot = InternalPriKeyGetPtr(lIndex);
    lSlot->mTime = pTime;
    lSlot->mAttr = lAttr;
    lSlot->mValue = lValue;
    ++mKeyCount;
    CandidateClear();
    CallbackAddEvent(kEventKeyAdded, lIndex);
    return lIndex;
}

int KFCurve::KeyAppendFast(EkzTime pTime, float pValue)
{
    if (mKeyCount > 0 && pTime < KeyGetTime(mKeyCount - 1))
        return -1;
    if (!InitBuffers(mKeyCount + 1, false) || !HasSlot(mKeyCount))
        return -1;
    const int lIndex = mKeyCount;
    KPriFCurveKey* lSlot = InternalPriKeyGetPtr(lIndex);
    lSlot->mTime = pTime;
    lSlot->mAttr = AcquireDefaultAttr();
    lSlot->mValue = pValue;
    mUpdateId += 1;
    CandidateClear();
    ++mKeyCount;
    return lIndex;
}

int KFCurve::KeyInsert(EkzTime pTime, int* pLast)
{
    if (mKeyCount > 0 && pTime > KeyGetTime(mKeyCount - 1))
        return KeyAdd(pTime, pLast);
    const double lFound = KeyFind(pTime, pLast);
    if (mKeyCount == 0)
        return KeyAdd(pTime, pLast) < 0 ? -1 : 0;
    int lIndex = CeilIndex(lFound);
    if (lIndex < 0)
        lIndex = 0;
    if (lIndex > mKeyCount - 1)
        lIndex = mKeyCount - 1;
    if (KeyGetTime(lIndex) == pTime)
        return lIndex;
    const int lFlags = KeyFlagsOf(lIndex > 0 ? lIndex - 1 : 0);
    if (pTime != mCandidateTime)
        CandidateSet(pTime, Evaluate(pTime, pLast));
    if (pTime != EKZSDK_TIME_INFINITE)
        CandidateKey(pLast, lFlags & KFCURVE_INTERPOLATION_ALL, lFlags & KFCURVE_TANGEANT_ALL, 0, true, pTime,
                     0.0);
    return lIndex;
}

bool KFCurve::MoveCollides(int pIndex, EkzTime pTime) const
{
    const Wide lDelta = static_cast<Wide>(pTime.Get()) - KeyGetTime(pIndex).Get();
    const Wide lEpsilon = gsTimeEpsilon.Get();
    if (lDelta >= 1 && pIndex < mKeyCount - 1)
        return static_cast<Wide>(KeyGetTime(pIndex + 1).Get()) - pTime.Get() < lEpsilon;
    if (lDelta <= 0 && pIndex > 0)
        return static_cast<Wide>(pTime.Get()) - KeyGetTime(pIndex - 1).Get() < lEpsilon;
    return false;
}

int KFCurve::ReinsertKey(int pIndex, EkzTime pTime, float pDeltaValue)
{
    KFCurveKey lCopy = KeyGet(pIndex);
    lCopy.mValue += pDeltaValue;
    const bool lLater = static_cast<Wide>(pTime.Get()) - KeyGetTime(pIndex).Get() >= 1;
    // A key never lands exactly on another one.
    EkzTime lTarget = pTime;
    double lFound = KeyFind(lTarget);
    while (IsWholeIndex(lFound) && lTarget.Get() <= EKZSDK_TIME_INFINITE.Get() - gsTimeEpsilon.Get())
    {
        lTarget += gsTimeEpsilon;
        lFound = KeyFind(lTarget);
    }
    const int lInsertAt = lFound < 0.0 ? 0 : CeilIndex(lFound);
    const KFCurveTangeantInfo lA = KeyGetLeftDerivativeInfo(pIndex);
    KFCurveTangeantInfo lB;
    KFCurveTangeantInfo lC;
    bool lHasC = false;
    if (pIndex + 1 < mKeyCount)
        lB = KeyGetLeftDerivativeInfo(pIndex + 1);
    if (lLater ? lInsertAt < mKeyCount : lInsertAt > 0)
    {
        lC = KeyGetLeftDerivativeInfo(lInsertAt);
        lHasC = true;
    }
    KeyRemove(pIndex);
    const int lNew = KeyAdd(lTarget, lCopy, nullptr);
    if (lNew < 0)
        return -1;
    if (lLater)
    {
        KeySetLeftDerivativeInfo(lNew, lA, false);
        if (lNew > pIndex)
            KeySetLeftDerivativeInfo(pIndex, lB, false);
        if (lHasC)
            KeySetLeftDerivativeInfo(lNew + 1, lC, false);
    }
    else
    {
        if (lNew > 0)
            KeySetLeftDerivativeInfo(lNew, lA, false);
        KeySetLeftDerivativeInfo(lNew + 1, lC, false);
        if (pIndex + 1 < mKeyCount)
            KeySetLeftDerivativeInfo(pIndex + 1, lB, false);
    }
    return lNew;
}

int KFCurve::KeyMove(int pIndex, EkzTime pTime)
{
    if (!IsKeyIndex(pIndex))
        return -1;
    KeyModifyBegin();
    int lResult = pIndex;
    if (!MoveCollides(pIndex, pTime))
    {
        InternalPriKeyGetPtr(pIndex)->mTime = pTime;
        CallbackAddEvent(kEventKeyTime, pIndex);
    }
    else
        lResult = ReinsertKey(pIndex, pTime, 0.0f);
    KeyModifyEnd();
    return lResult;
}

bool KFCurve::KeyMoveOf(bool pSelectedOnly, EkzTime pDeltaTime, float pDeltaValue)
{
    KeyModifyBegin();
    CandidateClear();
    if (mKeyCount == 0)
    {
        if (!pSelectedOnly)
        {
            mValue += pDeltaValue;
            CallbackAddEvent(KFCurveEvent::eEventCurveValue, -1);
        }
        KeyModifyEnd();
        return true;
    }
    // Later moves walk from the end, so that no key passes one that has not moved yet.
    const bool lBackward = pDeltaTime >= EkzTime(1);
    const int lStep = lBackward ? -1 : 1;
    for (int i = lBackward ? mKeyCount - 1 : 0; i >= 0 && i < mKeyCount; i += lStep)
    {
        KPriFCurveKey* lKey = InternalPriKeyGetPtr(i);
        if (pSelectedOnly && !(lKey->mAttr && (lKey->mAttr->mFlags & KFCURVE_SELECT_POINT)))
            continue;
        const EkzTime lTime = lKey->mTime + pDeltaTime;
        if (!pSelectedOnly || !MoveCollides(i, lTime))
        {
            lKey->mTime = lTime;
            CallbackAddEvent(kEventKeyTime, i);
            lKey->mValue += pDeltaValue;
            CallbackAddEvent(kEventKeyValue, i);
        }
        else
            ReinsertKey(i, lTime, pDeltaValue);
    }
    KeyModifyEnd();
    return true;
}

bool KFCurve::KeyRemove(int pIndex)
{
    if (!IsKeyIndex(pIndex))
        return false;
    KeyModifyBegin();
    KPriFCurveKey* lKey = InternalPriKeyGetPtr(pIndex);
    KPriFCurveKeyAttr* lAttr = lKey->mAttr;
    if (mKeyCount == 1)
    {
        mValue = lKey->mValue;
        CallbackAddEvent(KFCurveEvent::eEventCurveValue, -1);
    }
    const bool lRestore = pIndex < mKeyCount - 1;
    KFCurveTangeantInfo lNextLeft;
    if (lRestore)
    {
        lNextLeft = KeyGetLeftDerivativeInfo(pIndex + 1);
        ShiftKeysDown(pIndex);
    }
    else
        ZeroSlot(lKey);
    --mKeyCount;
    // The key that followed keeps its incoming tangent, now against the new previous key.
    if (lRestore)
        KeySetLeftDerivativeInfo(pIndex, lNextLeft, false);
    ReleaseAttr(lAttr);
    CallbackAddEvent(kEventKeyRemoved, pIndex);
    KeyModifyEnd();
    return true;
}

bool KFCurve::Delete(int pStartIndex, int pStopIndex)
{
    if (mKeyCount <= 0)
        return false;
    const float lFirstValue = KeyGetValue(0);
    CandidateClear();
    KeyModifyBegin();
    // Indices outside the keys designate none.
    const int lStart = pStartIndex < 0 ? 0 : pStartIndex;
    const int lStop = pStopIndex > mKeyCount - 1 ? mKeyCount - 1 : pStopIndex;
    if (lStart == lStop)
        KeyRemove(lStart);
    else if (lStart == 0 && lStop == mKeyCount - 1)
        KeyClear();
    else if (lStart < lStop)
    {
        KFCurveTangeantInfo lNextLeft;
        if (lStop + 1 < mKeyCount)
            lNextLeft = KeyGetLeftDerivativeInfo(lStop + 1);
        for (int k = lStart; k <= lStop; ++k)
        {
            KPriFCurveKey* lKey = InternalPriKeyGetPtr(k);
            ReleaseAttr(lKey->mAttr);
            lKey->mAttr = nullptr;
        }
        const int lRemoved = lStop - lStart + 1;
        for (int k = lStop + 1; k < mKeyCount; ++k)
            *InternalPriKeyGetPtr(k - lRemoved) = *InternalPriKeyGetPtr(k);
        const int lNewCount = mKeyCount - lRemoved;
        const int lEnd = (mLastBlock + 1) * KEY_BLOCK_COUNT;
        for (int k = lNewCount; k < lEnd; ++k)
            ZeroSlot(InternalPriKeyGetPtr(k));
        // As many blocks as fitted whole inside the removed range go back.
        int lWholeBlocks = 0;
        for (int b = (lStart + KEY_BLOCK_COUNT - 1) / KEY_BLOCK_COUNT; (b + 1) * KEY_BLOCK_COUNT - 1 <= lStop;
             ++b)
            ++lWholeBlocks;
        for (; lWholeBlocks > 0 && mLastBlock > (lNewCount - 1) / KEY_BLOCK_COUNT; --lWholeBlocks)
        {
            WatchFree(mBlockTable[mLastBlock], KEY_BLOCK_SIZE);
            mBlockTable[mLastBlock] = nullptr;
            --mLastBlock;
        }
        mKeyCount = lNewCount;
        KeySetLeftDerivativeInfo(lStart, lNextLeft, false);
        CallbackAddEvent(kEventKeyRemoved, lStart);
        CallbackAddEvent(kEventKeyRemoved, lStop);
    }
    if (mKeyCount == 0)
    {
        mValue = lFirstValue;
        CallbackAddEvent(KFCurveEvent::eEventCurveValue, -1);
    }
    KeyModifyEnd();
    return true;
}

bool KFCurve::Delete(EkzTime pStart, EkzTime pStop, bool pInclusive)
{
    if (mKeyCount <= 0)
        return false;
    const double lStart = KeyFind(pStart);
    int lHint = mKeyCount - 1;
    const double lStop = KeyFind(pStop, &lHint);
    int lFirst = CeilIndex(lStart);
    int lLast = FloorIndex(lStop);
    if (!pInclusive)
    {
        if (IsWholeIndex(lStart))
            ++lFirst;
        if (IsWholeIndex(lStop))
            --lLast;
    }
    // A range between two keys holds none.
    if (lFirst > lLast)
        return true;
    return Delete(lFirst, lLast);
}

void KFCurve::ExtractKeysIndex(EkzArray<int>& pIndices, int pStartIndex, int pStopIndex, double pMinValue,
                               double pMaxValue)
{
    const int lStart = pStartIndex < 0 ? 0 : pStartIndex;
    const int lStop = pStopIndex > mKeyCount - 1 ? mKeyCount - 1 : pStopIndex;
    for (int i = lStart; i <= lStop; ++i)
    {
        const double lValue = KeyGetValue(i);
        if (pMinValue <= lValue && lValue <= pMaxValue)
            pIndices.Add(i);
    }
}

// ---------------------------------------------------------------------------------------------
// Candidate keys

namespace
{
const int kContinuityFlat = 0x100000;
const int kContinuityBreak = 0x200000;
const int kContinuityInsert = 0x400000;

void SetAutoFromSlopes(KFCurve* pCurve, int pIndex, KFCurveTangeantInfo& pLeft, KFCurveTangeantInfo& pRight)
{
    double lLeftAuto = 0.0;
    double lRightAuto = 0.0;
    double lLeftSlope = pLeft.mDerivative;
    double lRightSlope = pRight.mDerivative;
    KFCURVE_ComputeAutoFromBezierForKey(lLeftAuto, lRightAuto, lLeftSlope, lRightSlope, pCurve, pIndex);
    pLeft.mAuto = static_cast<float>(lLeftAuto);
    pRight.mAuto = static_cast<float>(lRightAuto);
}
} // namespace

bool KFCurve::CandidateKey(int* pLast, int pInterpolation, int pTangentMode, int pContinuity,
                           bool pTangentOverride, EkzTime pTime, double pIndexTolerance)
{
    if (pTime != EKZSDK_TIME_INFINITE)
        mCandidateTime = pTime;
    else if (mCandidateTime == EKZSDK_TIME_INFINITE)
        return false;
    // Read now: adding a key clears the candidate.
    const EkzTime lTime = mCandidateTime;
    const float lValue = mCandidateValue;
    const int lMode = pTangentMode & KFCURVE_TANGEANT_ALL;
    const bool lCubic = pInterpolation == KFCURVE_INTERPOLATION_CUBIC;
    const bool lFlatOrBreak = pContinuity == kContinuityFlat || pContinuity == kContinuityBreak;
    const bool lInsert = pContinuity == kContinuityInsert;
    const float lThird = 1.0f / 3.0f;

    KFCurveKey lRecord;
    if (!lCubic)
        lRecord.Set(lTime, lValue, static_cast<unsigned>(pInterpolation), static_cast<unsigned>(pTangentMode),
                    0.0f, 0.0f, 0, lThird, lThird, 0.0f, 0.0f);
    else if (lMode == KFCURVE_TANGEANT_TCB)
    {
        lRecord.mTime = lTime;
        lRecord.mValue = lValue;
        lRecord.mFlags = KFCURVE_INTERPOLATION_CUBIC | KFCURVE_TANGEANT_TCB;
        lRecord.mData[0] = pContinuity == kContinuityFlat ? 1.0f : 0.0f;
        lRecord.mData[1] = pContinuity == kContinuityBreak ? -1.0f : 0.0f;
    }
    else if (lMode == KFCURVE_TANGEANT_AUTO && lFlatOrBreak)
        lRecord.Set(lTime, lValue, KFCURVE_INTERPOLATION_CUBIC,
                    static_cast<unsigned>(pTangentMode | KFCURVE_GENERIC_BREAK), 100.0f, 0.0f, 0, lThird,
                    lThird, 0.0f, 0.0f);
    else
        lRecord.Set(lTime, lValue, KFCURVE_INTERPOLATION_CUBIC, static_cast<unsigned>(pTangentMode), 0.0f,
                    0.0f, 0, lThird, lThird, 0.0f, 0.0f);

    KeyModifyBegin();
    if (mKeyCount == 0)
    {
        KeyAdd(lTime, lRecord, pLast);
        KeyModifyEnd();
        return true;
    }

    const double lFound = KeyFind(lTime);
    const double lTolerance = pIndexTolerance > 0.0 ? pIndexTolerance : 0.0;
    int lPrev = static_cast<int>(std::floor(lFound + lTolerance));
    int lNext = static_cast<int>(std::ceil(lFound - lTolerance));
    int lKey = -1;
    if (lPrev >= lNext)
    {
        // A tolerance reaching past both neighbours picks the nearer key.
        lKey = lPrev == lNext ? lPrev : static_cast<int>(std::floor(lFound + 0.5));
        if (lKey < 0)
            lKey = 0;
        if (lKey > mKeyCount - 1)
            lKey = mKeyCount - 1;
        if (lInsert)
        {
            KeyModifyEnd();
            return false;
        }
        lPrev = lKey - 1;
        lNext = lKey + 1;
    }
    const bool lExisting = lKey >= 0;
    const bool lHasPrev = lPrev >= 0;
    const bool lHasNext = lNext < mKeyCount;

    KFCurveTangeantInfo lPL;
    KFCurveTangeantInfo lPR;
    KFCurveTangeantInfo lNL;
    KFCurveTangeantInfo lNR;
    if (lHasPrev)
    {
        lPL = KeyGetLeftDerivativeInfo(lPrev);
        if (lHasNext)
        {
            lPR = KeyGetRightDerivativeInfo(lPrev);
            lNR = KeyGetRightDerivativeInfo(lNext);
            lNL = KeyGetLeftDerivativeInfo(lNext);
        }
        else
        {
            lPR = lPL;
            lNL = lPL;
        }
    }
    else if (lHasNext)
    {
        lPR = KeyGetRightDerivativeInfo(lNext);
        lNL = lPR;
        lNR = lPR;
    }

    KFCurveTangeantInfo lLI;
    KFCurveTangeantInfo lRI;
    bool lDoFlatOrBreak = lFlatOrBreak;
    if (!lExisting)
    {
        const float lLeftSlope = EvaluateLeftDerivative(lTime);
        lKey = KeyAdd(lTime, lRecord, pLast);
        if (lKey < 0)
        {
            KeyModifyEnd();
            return false;
        }
        lNext = lKey + 1;
        lLI.mDerivative = lLeftSlope;
        lRI.mDerivative = lLeftSlope;
    }
    else
    {
        lLI = KeyGetLeftDerivativeInfo(lKey);
        lRI = KeyGetRightDerivativeInfo(lKey);
        if (!pTangentOverride)
        {
            KeySetValue(lKey, lValue);
            KeySetTime(lKey, lTime);
        }
        else if (lCubic && lMode == KFCURVE_TANGEANT_TCB)
        {
            KeySetTCB(lKey, lTime, lValue, pContinuity == kContinuityFlat ? 1.0f : 0.0f,
                      pContinuity == kContinuityBreak ? -1.0f : 0.0f, 0.0f);
        }
        else
        {
            const KPriFCurveKeyAttr* lOld = KeyGetAttr(lKey);
            unsigned lFlags = lOld ? static_cast<unsigned>(lOld->mFlags) : 0u;
            const bool lWasCubic = (lFlags & KFCURVE_INTERPOLATION_ALL) == KFCURVE_INTERPOLATION_CUBIC;
            lFlags = (lFlags & ~KFCURVE_INTERPOLATION_ALL) |
                     (static_cast<unsigned>(pInterpolation) & KFCURVE_INTERPOLATION_ALL);
            if (lCubic && !lWasCubic)
                lFlags &= ~(KFCURVE_WEIGHTED_RIGHT | KFCURVE_WEIGHTED_NEXT_LEFT | KFCURVE_VELOCITY_RIGHT |
                            KFCURVE_VELOCITY_NEXT_LEFT);
            lFlags = (lFlags & ~KFCURVE_TANGEANT_TYPE_MASK) |
                     (static_cast<unsigned>(pTangentMode) & KFCURVE_TANGEANT_TYPE_MASK);
            if ((lFlags & KFCURVE_INTERPOLATION_ALL) == KFCURVE_INTERPOLATION_CUBIC &&
                (pTangentMode & KFCURVE_TANGEANT_AUTO))
                lFlags |= KFCURVE_GENERIC_TIME_INDEPENDENT;
            lFlags &= ~(KFCURVE_TANGEANT_SHOW_BOTH | KFCURVE_WEIGHTED_ALL);
            KPriFCurveKeyAttr lAttr = {};
            lAttr.mFlags = static_cast<int>(lFlags);
            lAttr.mData[2] = KPriFCurveKeyAttr::MakeHalves(KFCURVE_DEFAULT_WEIGHT, KFCURVE_DEFAULT_WEIGHT);
            lAttr.mData[3] = KPriFCurveKeyAttr::MakeHalves(0, 0);
            KPriFCurveKey* lSlot = InternalPriKeyGetPtr(lKey);
            lSlot->mTime = lTime;
            lSlot->mValue = lValue;
            KeyAttrSet(lKey, lAttr);
        }
    }

    if (lDoFlatOrBreak)
    {
        lLI.mAuto = 100.0f;
        lRI.mAuto = 100.0f;
        if (lCubic)
        {
            if (lMode == KFCURVE_TANGEANT_AUTO)
                KeySetTangeantMode(lKey, static_cast<unsigned>(pTangentMode | KFCURVE_GENERIC_BREAK), false);
            else if (lMode == KFCURVE_TANGEANT_USER)
                KeySetTangeantMode(lKey, KFCURVE_TANGEANT_USER, false);
            else if (lMode == KFCURVE_TANGEANT_TCB)
            {
                KeySetTangeantMode(lKey, KFCURVE_TANGEANT_TCB, false);
                KeySetDataFloat(lKey, eTCBBias, 0.0f);
                KeySetDataFloat(lKey, eTCBTension, pContinuity == kContinuityFlat ? 1.0f : 0.0f);
                KeySetDataFloat(lKey, eTCBContinuity, pContinuity == kContinuityFlat ? 0.0f : -1.0f);
            }
        }
        lLI.mDerivative = 0.0f;
        lRI.mDerivative = 0.0f;
    }

    KeySetLeftDerivativeInfo(lKey, lLI, false);
    KeySetRightDerivativeInfo(lKey, lRI, false);

    if (!lExisting)
    {
        if (lHasNext)
        {
            KeySetLeftDerivativeInfo(lNext, lNL, false);
            if (!lHasPrev && mKeyCount > 1)
            {
                const int lFlags = KeyFlagsOf(lNext);
                if ((lFlags & KFCURVE_TANGEANT_USER) ||
                    ((lFlags & KFCURVE_TANGEANT_AUTO) && KeyGetRightAuto(lNext, false) != 0.0f))
                {
                    KeySetLeftDerivativeInfo(lNext, lNL, true);
                    if (!(lFlags & KFCURVE_GENERIC_BREAK))
                        KeySetRightDerivativeInfo(lNext, lNL, true);
                }
                else
                    KeySetLeftDerivativeInfo(lNext, lNL, false);
            }
        }
        else if (lHasPrev && mKeyCount > 1)
        {
            const int lFlags = KeyFlagsOf(lPrev);
            const float lAuto = KeyGetLeftAuto(lPrev, false);
            const bool lAutoBreak = (lFlags & KFCURVE_TANGEANT_AUTO) && (lFlags & KFCURVE_GENERIC_BREAK);
            if (lFlags & KFCURVE_TANGEANT_USER)
            {
                KeySetRightDerivativeInfo(lPrev, lPR, true);
                if (lAutoBreak)
                    KeySetRightAuto(lPrev, 100.0f);
                if (!(lFlags & KFCURVE_GENERIC_BREAK))
                    KeySetLeftDerivativeInfo(lPrev, lPR, true);
            }
            else if ((lFlags & KFCURVE_TANGEANT_AUTO) && lAuto != 0.0f)
            {
                KeySetRightDerivativeInfo(lPrev, lPR, true);
                if (lFlags & KFCURVE_GENERIC_BREAK)
                    KeySetRightAuto(lPrev, 100.0f);
                else
                    KeySetLeftDerivativeInfo(lPrev, lPR, true);
            }
            else
            {
                KeySetRightDerivativeInfo(lPrev, lPR, false);
                if (lAutoBreak)
                    KeySetRightAuto(lPrev, 100.0f);
            }
        }
    }

    if (lInsert && !lExisting)
    {
        bool lSplit = false;
        if (lCubic && lMode != KFCURVE_TANGEANT_TCB && lHasPrev && lHasNext)
        {
            const int lPrevFlags = KeyFlagsOf(lPrev);
            const bool lPrevPlain = InterpOf(lPrevFlags) == KFCURVE_INTERPOLATION_CUBIC &&
                                    ModeOf(lPrevFlags) != KFCURVE_TANGEANT_TCB;
            const bool lWeighted = ((lPrevFlags | KeyFlagsOf(lKey)) & KFCURVE_WEIGHTED_ALL) != 0;
            const float lU = static_cast<float>(lFound - lPrev);
            if (lPrevPlain && lWeighted && lU > 0.0f && lU < 1.0f)
            {
                lSplit = true;
                KeySetTangeantWeightMode(lPrev, KFCURVE_WEIGHTED_ALL, KFCURVE_WEIGHTED_ALL);
                KeySetTangeantWeightMode(lKey, KFCURVE_WEIGHTED_ALL, KFCURVE_WEIGHTED_ALL);
                // The time curve of the segment split where it reaches the candidate.
                const float lP = lPR.mWeight;
                const float lN = lNL.mWeight;
                const float lQ = 1.0f - rtsec(CubicWarp, 0.0f, 1.0f, lU, lP, lN);
                const float lX1 = lQ * lP;
                const float lX2 = lP + (1.0f - lP - lN) * lQ;
                const float lX3 = 1.0f - (1.0f - lQ) * lN;
                const float lY1 = lX1 + lQ * (lX2 - lX1);
                const float lY2 = lX2 + lQ * (lX3 - lX2);
                const float lZ = lY1 + lQ * (lY2 - lY1);
                lPR.mWeight = lX1 / lU;
                lLI.mWeight = (lZ - lY1) / lU;
                lRI.mWeight = (lY2 - lZ) / (1.0f - lU);
                lNL.mWeight = (1.0f - lX3) / (1.0f - lU);
                lPR.mWeighted = true;
                lLI.mWeighted = true;
                lRI.mWeighted = true;
                lNL.mWeighted = true;
            }
        }
        if (lCubic && (pTangentMode & KFCURVE_TANGEANT_AUTO))
        {
            SetAutoFromSlopes(this, lKey, lLI, lRI);
            KeySetLeftDerivativeInfo(lKey, lLI, false);
            KeySetRightDerivativeInfo(lKey, lRI, false);
        }
        else if (lSplit)
        {
            KeySetLeftDerivativeInfo(lKey, lLI, false);
            KeySetRightDerivativeInfo(lKey, lRI, false);
        }
        if (lHasPrev)
        {
            if ((KeyFlagsOf(lPrev) & (KFCURVE_INTERPOLATION_CUBIC | KFCURVE_TANGEANT_AUTO)) ==
                (KFCURVE_INTERPOLATION_CUBIC | KFCURVE_TANGEANT_AUTO))
            {
                SetAutoFromSlopes(this, lPrev, lPL, lPR);
                KeySetLeftDerivativeInfo(lPrev, lPL, false);
                KeySetRightDerivativeInfo(lPrev, lPR, false);
            }
            else if (lSplit)
                KeySetRightDerivativeInfo(lPrev, lPR, false);
        }
        if (lHasNext)
        {
            if ((KeyFlagsOf(lNext) & (KFCURVE_INTERPOLATION_CUBIC | KFCURVE_TANGEANT_AUTO)) ==
                (KFCURVE_INTERPOLATION_CUBIC | KFCURVE_TANGEANT_AUTO))
            {
                SetAutoFromSlopes(this, lNext, lNL, lNR);
                KeySetLeftDerivativeInfo(lNext, lNL, false);
                KeySetRightDerivativeInfo(lNext, lNR, false);
            }
            else if (lSplit)
                KeySetLeftDerivativeInfo(lNext, lNL, false);
        }
        struct TCBKey
        {
            bool mExists;
            int mIndex;
            const KFCurveTangeantInfo* mLeft;
            const KFCurveTangeantInfo* mRight;
        };
        const TCBKey lTCBKeys[] = {
            {lHasPrev, lPrev, &lPL, &lPR}, {lHasNext, lNext, &lNL, &lNR}, {true, lKey, &lLI, &lRI}};
        for (const TCBKey& lEntry : lTCBKeys)
        {
            if (!lEntry.mExists ||
                (KeyFlagsOf(lEntry.mIndex) & (KFCURVE_INTERPOLATION_CUBIC | KFCURVE_TANGEANT_TCB)) !=
                    (KFCURVE_INTERPOLATION_CUBIC | KFCURVE_TANGEANT_TCB))
                continue;
            double lTension = KeyWordOf(lEntry.mIndex, 0);
            double lContinuity = 0.0;
            double lBias = 0.0;
            KFCURVE_ComputeTCBFromBezierForKey(lTension, lContinuity, lBias, lEntry.mLeft->mDerivative,
                                               lEntry.mRight->mDerivative, this, lEntry.mIndex);
            KeySetDataFloat(lEntry.mIndex, eTCBTension, static_cast<float>(lTension));
            KeySetDataFloat(lEntry.mIndex, eTCBContinuity, static_cast<float>(lContinuity));
            KeySetDataFloat(lEntry.mIndex, eTCBBias, static_cast<float>(lBias));
        }
    }

    KeyModifyEnd();
    return true;
}
