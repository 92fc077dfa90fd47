/*
 * Stores an animation curve as a list of time-ordered keys held in fixed-size blocks, and reports
 * each change to registered listeners. A block table points to the blocks; InitBuffers,
 * GrowFirstBlock and KeyShrink size it, and key access goes through InternalPriKeyGetPtr. Keys
 * refer to reference-counted attribute records that neighbours and even different curves may
 * share, so a writer splits a shared record before changing it and lets go of references through
 * ReleaseAttr. Changes end in CallbackAddEvent, which merges them into mEvent and delivers at
 * once, or at the closing KeyModifyEnd when a batch is open. Rarely changed settings and the
 * listeners live in an Extras record made on first need.
 */
#include "ekzsdk/scene/animation/kfcurve.h"

#include "ekzsdk/core/arch/ekzalloc.h"
#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/scene/animation/internal/kfcurveprivate.h"
#include "ekzsdk/scene/animation/kfcurveglobal.h"

#include <algorithm>
#include <cstring>

using namespace KFCurvePrivate;

namespace
{
// Handed out for every out-of-range key index, by every curve.
KPriFCurveKey sgInternalSafeGuard = {EkzTime(0), nullptr, 0.0f};

const int kAttrSelectionBits = KFCURVE_SELECT_POINT | KFCURVE_SELECT_LEFT | KFCURVE_SELECT_RIGHT;
const int kAttrTangentShowBits = KFCURVE_TANGEANT_SHOW_LEFT | KFCURVE_TANGEANT_SHOW_RIGHT;

// Rounds up to whole chunks: 0 keys give 0, KEY_CHUNK_KEYS keys give 1 and one key more gives 2.
// The 64-bit type keeps the addition from overflowing for counts near the int limit.
EkzInt64 ChunksFor(EkzInt64 pKeyCount)
{
    return (pKeyCount + KEY_CHUNK_KEYS - 1) / KEY_CHUNK_KEYS;
}

unsigned TableBytes(EkzInt64 pChunks)
{
    return static_cast<unsigned>(pChunks * KEY_LIST_BLOCK_SIZE);
}

// Leaves mRefCount alone, because the count belongs to the holders of a record and not to its
// settings. A caller that fills a new record sets the count itself.
void CopyAttrWords(KPriFCurveKeyAttr& pTo, const KPriFCurveKeyAttr& pFrom)
{
    pTo.mFlags = pFrom.mFlags;
    std::memcpy(pTo.mData, pFrom.mData, sizeof(pTo.mData));
}

// pData must have room for the whole mData array. The words are copied as bytes because two of
// them pack 16-bit halves, whose bit patterns need not survive being handled as float values.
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
} // namespace

// One value shared by all curves; the curve constructor gives it its length.
EkzTime KFCurvePrivate::gsTimeEpsilon;

// ---------------------------------------------------------------------------------------------
// Key values

void KFCurveKey::Set(EkzTime pTime, float pValue, unsigned pInterpolation, unsigned pTangentMode,
                     float pData0, float pData1, unsigned pWeightedMode, float pWeight0, float pWeight1,
                     float pVelocity0, float pVelocity1)
{
    mTime = pTime;
    mValue = pValue;
    // Starts from the key's present flags, so bits outside the masks handled below, whatever they
    // hold, survive the call.
    unsigned lFlags = static_cast<unsigned>(mFlags);
    // Replaces just the interpolation bits, except when a key that was not cubic becomes cubic:
    // then old velocity and weighted bits are dropped too, so settings left from the earlier mode
    // do not come alive on the new tangents.
    if ((lFlags & KFCURVE_INTERPOLATION_ALL) == KFCURVE_INTERPOLATION_CUBIC ||
        pInterpolation != KFCURVE_INTERPOLATION_CUBIC)
        lFlags = (lFlags & ~KFCURVE_INTERPOLATION_ALL) | (pInterpolation & KFCURVE_INTERPOLATION_ALL);
    else
        lFlags = (lFlags & ~(KFCURVE_VELOCITY_ALL | KFCURVE_WEIGHTED_ALL | KFCURVE_INTERPOLATION_ALL)) |
                 KFCURVE_INTERPOLATION_CUBIC;
    // Must run after the interpolation is settled, since it tests the resulting flags, and before
    // the tangent bits are stored, since it adds to pTangentMode.
    if ((lFlags & KFCURVE_INTERPOLATION_ALL) == KFCURVE_INTERPOLATION_CUBIC &&
        (pTangentMode & KFCURVE_TANGEANT_AUTO))
        pTangentMode |= KFCURVE_GENERIC_TIME_INDEPENDENT;
    lFlags = (lFlags & ~KFCURVE_TANGEANT_TYPE_MASK) | (pTangentMode & KFCURVE_TANGEANT_TYPE_MASK);
    mData[0] = pData0;
    mData[1] = pData1;
    lFlags = (lFlags & ~KFCURVE_WEIGHTED_ALL) | (pWeightedMode & KFCURVE_WEIGHTED_ALL);
    lFlags &= ~KFCURVE_TANGEANT_SHOW_BOTH;
    mFlags = static_cast<int>(lFlags);
    // Two fixed-point numbers share one float-sized word: right weight in the first half, next
    // left weight in the second. The velocities use the following word in the same way.
    mData[2] = KPriFCurveKeyAttr::MakeHalves(WeightToFixed(pWeight0), WeightToFixed(pWeight1));
    mData[3] = KPriFCurveKeyAttr::MakeHalves(VelocityToFixed(pVelocity0), VelocityToFixed(pVelocity1));
}

void TangentWeightAndAdjustTangent(EKFCurveDataIndex pIndex, float pWeight, float* pData)
{
    // Slopes and velocities are not handled here; for such an index, or without data, the words
    // stay as they were.
    if (!pData || (pIndex != eRightWeight && pIndex != eNextLeftWeight))
        return;
    // The stored weight tops out at 9899, which is 0.99 in units of 1/9999 rounded down. A weight
    // of 1.0 therefore reads back as about 0.99.
    EkzInt16 lStored = 9899;
    if (!(pWeight > 0.99f))
    {
        // The fraction is cut off, so 0.5 becomes 4999.5 and is stored as 4999. Anything that
        // scales to 1 or less, including zero and NaN, is stored as 1, which keeps the division
        // below from meeting a zero.
        const float lScaled = pWeight * 9999.0f;
        int lFixed = 1;
        if (lScaled > 1.0f)
            lFixed = lScaled < 32767.0f ? static_cast<int>(lScaled) : 32767;
        // Truncation hurts small weights most. With slope 3 and weight 0.00025 the scaled weight
        // 2.49975 is stored as 2; the slope becomes 3 x 2.49975 / 2 = 3.749625, so slope times
        // stored weight still gives 0.00075. A zero weight turns the slope into 0.
        if (pWeight < 0.010001f)
        {
            // Keep slope x weight across the truncation of small weights.
            float& lSlope = pData[pIndex == eRightWeight ? 0 : 1];
            lSlope = static_cast<float>(static_cast<double>(lSlope) * pWeight * 9999.0 / lFixed);
        }
        lStored = static_cast<EkzInt16>(lFixed);
    }
    // Changes one half of the word and keeps the weight of the other side.
    KPriFCurveKeyAttr::SetHalf(pData[2], pIndex == eNextLeftWeight, lStored);
}

// ---------------------------------------------------------------------------------------------
// Attribute references

KPriFCurveKey* KFCurve::InternalSafeGuard()
{
    return &sgInternalSafeGuard;
}

// The caller becomes the holder and must set mRefCount, plus the flags and data if the record is
// to stand for particular settings.
KPriFCurveKeyAttr* KFCurve::NewAttr()
{
    if (smGlobalKeyAttrMemoryPool)
        return smGlobalKeyAttrMemoryPool->Allocate();
    // Without a pool the record comes from the hooks, as pooled records do.
    KPriFCurveKeyAttr* lAttr = static_cast<KPriFCurveKeyAttr*>(EkzMalloc(sizeof(KPriFCurveKeyAttr)));
    std::memset(lAttr, 0, sizeof(*lAttr));
    return lAttr;
}

// Gives up one reference and frees the record when none is left. The caller must overwrite or drop
// its pointer afterwards.
void KFCurve::ReleaseAttr(KPriFCurveKeyAttr* pAttr)
{
    if (!pAttr)
        return;
    if (--pAttr->mRefCount > 0)
        return;
    // Tested after the decrement, so the default record's count stays balanced with
    // AcquireDefaultAttr even though the record itself is not freed here.
    if (IsDefaultAttr(pAttr))
        return; // owned by the manager
    // The way of freeing follows the pool's presence now, so it must match what NewAttr saw when
    // the record was made.
    if (smGlobalKeyAttrMemoryPool)
        smGlobalKeyAttrMemoryPool->Free(pAttr);
    else
        EkzFree(pAttr);
}

bool KFCurve::IsDefaultAttr(const KPriFCurveKeyAttr* pAttr)
{
    return pAttr && smGlobalKeyAttrMemoryPool && pAttr == smGlobalKeyAttrMemoryPool->GetDefaultAttr();
}

// Returns a record with one reference already added for the caller. With a pool that is the shared
// default; without one it is a private record with the same settings, which ReleaseAttr frees like
// any other.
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

namespace
{
// Serves both as the colour of a curve without Extras and as the starting colour in a new Extras,
// so creating the record does not change what ReadColor returns.
const float kWhite[3] = {1.0f, 1.0f, 1.0f};
} // namespace

// Settings kept out of the curve record to keep it small. The initial values here must equal what
// the getters return when mExtras is null; otherwise creating the record for one setting would
// alter the others.
struct KFCurve::Extras
{
    struct Listener
    {
        KFCurveCallback mFunction;
        void* mObject;
    };

    EkzArray<Listener> mListeners;
    float mColor[3] = {kWhite[0], kWhite[1], kWhite[2]};
    int mPreExtrapolation = KFCURVE_EXTRAPOLATION_CONSTANT;
    int mPostExtrapolation = KFCURVE_EXTRAPOLATION_CONSTANT;
    int mPreExtrapolationCount = 0;
    int mPostExtrapolationCount = 0;
    int mWasData = 0;
};

// The record takes the heap chunk below the one its fields would otherwise round up to.
static_assert(sizeof(void*) != 8 || sizeof(KFCurve) <= 88, "the curve record grew past 88 bytes");

KFCurve::KFCurve()
    : mValue(0.0f), mUpdateId(0), mFlags(eCallbackEnabled | eOptimizeEnabled), mOptimizeThreshold(16),
      mModifyNesting(0), mKeyCount(0), mBlockTable(nullptr), mOwnEntry(nullptr), mKeyCapacity(0), mSlotEnd(0),
      mLastSearchIndex(0), mCandidateValue(0.0f), mCandidateTime(EKZSDK_TIME_INFINITE), mExtras(nullptr)
{
    // Each constructor writes the same 1e-5 seconds, so repeating it for later curves changes
    // nothing.
    gsTimeEpsilon.SetSecondDouble(1e-5);
}

KFCurve::~KFCurve()
{
    // Keys go first, while the listeners still exist to hear of the removal.
    KeyClear();
    // Forces delivery on even if a batch is still open, so listeners get the destroy event now,
    // merged with whatever was pending. mExtras is deleted last because it holds those listeners.
    mFlags |= eCallbackEnabled;
    CallbackAddEvent(KFCurveEvent::eEventDestroy, -1);
    EkzDelete(mExtras);
}

// For writers: it creates the record. Readers test mExtras instead, so that reading a setting
// allocates nothing.
KFCurve::Extras& KFCurve::EditExtras()
{
    if (!mExtras)
        mExtras = EkzNew<Extras>();
    return *mExtras;
}

const float* KFCurve::ReadColor() const
{
    return mExtras ? mExtras->mColor : kWhite;
}

// Hands out a writable pointer, so the record has to exist even if the caller just reads;
// ReadColor avoids that. The pointer is good until the curve is destroyed.
float* KFCurve::GetColor()
{
    return EditExtras().mColor;
}

void KFCurve::Destroy(int)
{
    // Runs the destructor and then frees the memory, so the curve must have come from
    // KFCurveCreate or an equal allocation, not from the stack or from inside another object.
    // Nothing may touch the curve afterwards.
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
    // White on a curve without Extras is already the answer ReadColor gives, so no record is made
    // for it. With a record present, white is written to replace an earlier colour.
    if (!pRgb || (!mExtras && pRgb[0] == kWhite[0] && pRgb[1] == kWhite[1] && pRgb[2] == kWhite[2]))
        return;
    float* lColor = EditExtras().mColor;
    lColor[0] = pRgb[0];
    lColor[1] = pRgb[1];
    lColor[2] = pRgb[2];
}

int KFCurve::GetWasData() const
{
    return mExtras ? mExtras->mWasData : 0;
}

void KFCurve::SetWasData(int pWasData)
{
    // Zero is the default and needs no record, but it must be written when one exists, or an older
    // value would stay. The extrapolation setters follow the same pattern.
    if (pWasData != 0 || mExtras)
        EditExtras().mWasData = pWasData;
}

void KFCurve::SetValue(float pValue)
{
    mValue = pValue;
    CallbackAddEvent(KFCurveEvent::eEventCurveValue, -1);
}

int KFCurve::GetPreExtrapolation() const
{
    return mExtras ? mExtras->mPreExtrapolation : KFCURVE_EXTRAPOLATION_CONSTANT;
}

void KFCurve::SetPreExtrapolation(int pType)
{
    if (pType != KFCURVE_EXTRAPOLATION_CONSTANT || mExtras)
        EditExtras().mPreExtrapolation = pType;
    CallbackAddEvent(KFCurveEvent::eEventKey | KFCurveEvent::eEventKeyOther, -1);
}

int KFCurve::GetPreExtrapolationCount() const
{
    return mExtras ? mExtras->mPreExtrapolationCount : 0;
}

void KFCurve::SetPreExtrapolationCount(int pCount)
{
    if (pCount != 0 || mExtras)
        EditExtras().mPreExtrapolationCount = pCount;
    CallbackAddEvent(KFCurveEvent::eEventKey | KFCurveEvent::eEventKeyOther, -1);
}

int KFCurve::GetPostExtrapolation() const
{
    return mExtras ? mExtras->mPostExtrapolation : KFCURVE_EXTRAPOLATION_CONSTANT;
}

void KFCurve::SetPostExtrapolation(int pType)
{
    if (pType != KFCURVE_EXTRAPOLATION_CONSTANT || mExtras)
        EditExtras().mPostExtrapolation = pType;
    CallbackAddEvent(KFCurveEvent::eEventKey | KFCurveEvent::eEventKeyOther, -1);
}

int KFCurve::GetPostExtrapolationCount() const
{
    return mExtras ? mExtras->mPostExtrapolationCount : 0;
}

void KFCurve::SetPostExtrapolationCount(int pCount)
{
    if (pCount != 0 || mExtras)
        EditExtras().mPostExtrapolationCount = pCount;
    CallbackAddEvent(KFCurveEvent::eEventKey | KFCurveEvent::eEventKeyOther, -1);
}

void KFCurve::KeySetTime(int pIndex, EkzTime pTime)
{
    // A slot past the count may be filled with time and value first; it becomes a key once
    // KeyAttrSet counts it. Unlike KeySet, this does not compare the time with the neighbouring
    // keys.
    if (pIndex >= mKeyCount)
        ReserveSlot(pIndex);
    InternalPriKeyGetPtr(pIndex)->mTime = pTime;
    CallbackAddEvent(KFCurveEvent::eEventKey | KFCurveEvent::eEventKeyTime, pIndex);
}

void KFCurve::KeySetValue(int pIndex, float pValue)
{
    if (pIndex >= mKeyCount)
        ReserveSlot(pIndex);
    InternalPriKeyGetPtr(pIndex)->mValue = pValue;
    CallbackAddEvent(KFCurveEvent::eEventKey | KFCurveEvent::eEventKeyValue, pIndex);
}

// ---------------------------------------------------------------------------------------------
// Key records

KFCurveKey KFCurve::KeyGet(int pIndex) const
{
    // The result is a copy: changing it leaves the curve as it was until it is passed to KeySet.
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
    // The slope indices double as positions in the data words.
    case eRightSlope:
    case eNextLeftSlope:
        return lData[pDataIndex];
    // Weights and velocities are 16-bit fixed-point halves in units of 1/9999, so a weight stored
    // as 4999 reads as about 0.49995.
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
    // Asks for memory behind the index, not for a key: slots between mKeyCount and mSlotEnd also
    // pass. Testing mSlotEnd first keeps an empty curve from reading its null table.
    return pIndex >= 0 && pIndex < mSlotEnd && mBlockTable[pIndex / KEY_BLOCK_COUNT] != nullptr;
}

// Grows just an existing, smaller first block. It neither creates the first block nor adds a
// second, which is the work of InitBuffers; a false result tells the caller that the index has no
// slot to write to.
bool KFCurve::ReserveSlot(int pIndex)
{
    if (mSlotEnd > 0 && pIndex >= mSlotEnd && pIndex < KEY_BLOCK_COUNT)
        GrowFirstBlock(pIndex + 1);
    return HasSlot(pIndex);
}

// Sizes a block both when it is allocated and when it is freed, so the room passed at the free
// must be the one it was allocated with.
unsigned KFCurve::BlockBytes(int pRoom)
{
    // A whole block keeps the queue's length; a smaller first block is exactly its slots.
    if (pRoom >= KEY_BLOCK_COUNT)
        return static_cast<unsigned>(KEY_BLOCK_SIZE);
    return static_cast<unsigned>(pRoom) * static_cast<unsigned>(sizeof(KPriFCurveKey));
}

// Needs an existing table. Holding 8 slots and asked for 9 it makes 16, asked for 40 it makes 40,
// each limited to a whole block. Growing moves the keys, so key pointers taken earlier into the
// first block are stale afterwards.
void KFCurve::GrowFirstBlock(int pRoom)
{
    if (mSlotEnd >= KEY_BLOCK_COUNT)
        return;
    const int lHeld = mSlotEnd;
    if (pRoom <= lHeld)
        return;
    // Doubling keeps a curve filled key by key to a handful of copies before the whole block.
    int lRoom = lHeld * 2 > pRoom ? lHeld * 2 : pRoom;
    if (lRoom > KEY_BLOCK_COUNT)
        lRoom = KEY_BLOCK_COUNT;
    KPriFCurveKey* lBlock = static_cast<KPriFCurveKey*>(WatchMalloc(BlockBytes(lRoom)));
    if (lHeld > 0)
    {
        // Keys are moved as raw bytes, so each attribute reference changes place without any count
        // being touched.
        std::memcpy(static_cast<void*>(lBlock), mBlockTable[0],
                    static_cast<size_t>(lHeld) * sizeof(KPriFCurveKey));
        WatchFree(mBlockTable[0], BlockBytes(lHeld));
    }
    mBlockTable[0] = lBlock;
    mSlotEnd = lRoom;
}

// For whole blocks: block 0 gives KEY_BLOCK_COUNT slots, block 1 twice that. A smaller first block
// has its mSlotEnd set by GrowFirstBlock instead.
void KFCurve::SetLastFullBlock(int pLast)
{
    mSlotEnd = (pLast + 1) * KEY_BLOCK_COUNT;
}

// Frees the table but not the blocks it points to, so their pointers must be saved or freed
// beforehand. The byte count comes from mKeyCapacity, which therefore must still describe this
// table. The own entry is a member of the curve and is just cleared.
void KFCurve::FreeTable()
{
    if (HasOwnTable())
        mOwnEntry = nullptr;
    else if (mBlockTable)
        WatchFree(mBlockTable, TableBytes(ChunksFor(mKeyCapacity)));
    mBlockTable = nullptr;
}

// After a block was copied or taken over, slots past the count may hold pointers for which this
// curve has no reference. They are nulled without a release, or ExtendKeyCount would later release
// them. With 3 keys in a first block of 8 slots, slots 3 to 7 are cleared.
void KFCurve::ClearSlotsPastCount()
{
    if (mKeyCount <= 0)
        return;
    int lEnd = ((mKeyCount - 1) / KEY_BLOCK_COUNT + 1) * KEY_BLOCK_COUNT;
    if (lEnd > mSlotEnd)
        lEnd = mSlotEnd;
    for (int i = mKeyCount; i < lEnd; ++i)
        InternalPriKeyGetPtr(i)->mAttr = nullptr;
}

// Counts the key at pIndex, whose slot the caller has already filled, and makes keys of the slots
// it skips. With 2 keys and pIndex 5, slots 2 to 4 get the default attribute and the count becomes
// 6; their times and values stay as found.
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
    // Two events, one for each end, so the merged event spans the whole range of added keys.
    CallbackAddEvent(KFCurveEvent::eEventKey | KFCurveEvent::eEventKeyAdded, lOldCount);
    CallbackAddEvent(KFCurveEvent::eEventKey | KFCurveEvent::eEventKeyAdded, pIndex);
}

void KFCurve::KeyAttrSet(int pIndex, const KPriFCurveKeyAttr& pAttr)
{
    // A key past the count must have its slot: a count beyond the storage would leave keys
    // that every later read and release lands on the dummy key with.
    if (pIndex >= mKeyCount && !ReserveSlot(pIndex))
        return;
    KPriFCurveKey* lKey = InternalPriKeyGetPtr(pIndex);
    KPriFCurveKeyAttr* lCurrent = lKey->mAttr;
    if (lCurrent)
    {
        if (lCurrent == &pAttr || lCurrent->IsEqual(pAttr))
            return;
        // Other holders must not see the change, so a shared record is given up and replaced. The
        // default needs its own test because its count alone could make it look private.
        if (lCurrent->mRefCount > 1 || IsDefaultAttr(lCurrent))
        {
            ReleaseAttr(lCurrent);
            lKey->mAttr = NewAttr();
        }
    }
    else
        lKey->mAttr = NewAttr();
    CopyAttrWords(*lKey->mAttr, pAttr);
    // CopyAttrWords does not touch the count, and this key is the single holder at this point.
    lKey->mAttr->mRefCount = 1;
    if (pIndex < mKeyCount)
        CallbackAddEvent(KFCurveEvent::eEventKey | KFCurveEvent::eEventKeyValue |
                             KFCurveEvent::eEventKeyTime | KFCurveEvent::eEventKeyOther,
                         pIndex);
    else
        ExtendKeyCount(pIndex);
}

// Gives the key a record of its own, so that flags can then be changed in place without reaching
// other holders. The settings stay equal, and no event is raised.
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
    // The settings were copied before this reference goes, and the key gets its new pointer
    // straight after.
    ReleaseAttr(lCurrent);
    lKey->mAttr = lCopy;
}

// Makes both keys hold one record. Later changes through KeyAttrSet split them again, while a
// direct write to the record reaches both. The event is raised even if they shared it already.
bool KFCurve::KeyAttrShare(int pIndex, int pFrom)
{
    if (!IsKeyIndex(pIndex) || !IsKeyIndex(pFrom))
        return false;
    KPriFCurveKey* lKey = InternalPriKeyGetPtr(pIndex);
    KPriFCurveKeyAttr* lAttr = InternalPriKeyGetPtr(pFrom)->mAttr;
    if (!lAttr)
        return false;
    if (lKey->mAttr != lAttr)
    {
        ++lAttr->mRefCount;
        ReleaseAttr(lKey->mAttr);
        lKey->mAttr = lAttr;
    }
    CallbackAddEvent(KFCurveEvent::eEventKey | KFCurveEvent::eEventKeyOther, pIndex);
    return true;
}

// Saves memory by letting equal neighbours share a record; the settings read from the keys do not
// change, so no event is raised. pStart and pStop are the left keys of the first and last pair.
void KFCurve::KeyAttrShrink(int pStart, int pStop)
{
    const int lStart = pStart < 0 ? 0 : pStart;
    // The last pair starts at the second-to-last key: with 5 keys a pStop of 10 becomes 3, for the
    // pair 3 and 4. With fewer than two keys the range is empty.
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
        // A right key on the default record is left there. Otherwise it joins its left neighbour
        // if equal, or else the default if equal to that. Keys with records A, a copy of A and a
        // copy of the default end up with A, A and the default.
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

// Writes a key if its time fits strictly between its neighbours, and returns false otherwise.
// Between keys at 1 s and 3 s, 2 s is accepted while 1 s and 3 s are refused.
bool KFCurve::KeySet(int pIndex, KFCurveKey& pKey)
{
    CandidateClear();
    if (pIndex >= 1 && pIndex <= mKeyCount && !(InternalPriKeyGetPtr(pIndex - 1)->mTime < pKey.mTime))
        return false;
    if (pIndex < mKeyCount - 1 && !(pKey.mTime < InternalPriKeyGetPtr(pIndex + 1)->mTime))
        return false;
    if (pIndex >= mKeyCount && !ReserveSlot(pIndex))
        return false;
    KPriFCurveKey* lKey = InternalPriKeyGetPtr(pIndex);
    // Time and value are in place before KeyAttrSet, which may notify listeners or raise the
    // count, so that they find the finished key.
    lKey->mTime = pKey.mTime;
    lKey->mValue = pKey.mValue;
    KPriFCurveKeyAttr lAttr = {};
    lAttr.mFlags = pKey.mFlags;
    std::memcpy(lAttr.mData, pKey.mData, sizeof(lAttr.mData));
    lAttr.mRefCount = 0;
    KeyAttrSet(pIndex, lAttr);
    return true;
}

// Takes over a key without copying its attributes: the target holds the source's own record, even
// across two curves. The time must fit strictly between the neighbours, as in the other KeySet.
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
    if (pIndex >= mKeyCount && !ReserveSlot(pIndex))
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
        // The target becomes one more holder of the source's record before it gives up its old
        // one.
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
    // Batches nest. The first begin switches delivery off, and events then collect in mEvent until
    // the matching end.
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
    // Inner ends just count down: after two begins the first end goes from 2 to 1 and returns, and
    // the second reaches 0 and delivers.
    if (--mModifyNesting != 0)
        return;
    // Sharing attributes is worth a pass just for longer curves: with the initial threshold of 16,
    // a curve of 17 keys qualifies and one of 16 does not. Events about time or value alone do not
    // start it.
    if (!IsLocked() && (mFlags & eOptimizeEnabled) && mEvent.mCount != 0 && mKeyCount > mOptimizeThreshold &&
        (mEvent.mFlags & (KFCurveEvent::eEventKeyAdded | KFCurveEvent::eEventKeyOther)))
    {
        // Starts one key earlier so the first changed key is also compared with its left
        // neighbour. First index 5 and last index 8 give the pairs from 4 and 5 to 8 and 9.
        const EkzInt64 lStart = static_cast<EkzInt64>(mEvent.mFirstIndex) - 1;
        KeyAttrShrink(lStart < 0 ? 0 : static_cast<int>(lStart), mEvent.mLastIndex);
    }
    CandidateClear();
    // Switching delivery on sends the collected event, so this comes after the shrink and the
    // listeners see the final records.
    if (!(mFlags & eCallbackEnabled))
        CallbackEnable(true);
}

// ---------------------------------------------------------------------------------------------
// Sizing, clearing and copying

bool KFCurve::InitBuffers(int pKeyCount, bool pResetKeyCount)
{
    // Two sizes are kept: mKeyCapacity is how many keys the table can point to, mSlotEnd how many
    // slots have memory. Both can grow here but not shrink; that is left to KeyShrink. A count out
    // of range changes nothing.
    if (pKeyCount < 0 || pKeyCount > KFCURVE_MAX_KEY_COUNT)
        return false;
    const EkzInt64 lCount = pKeyCount;
    // For a count of 0 the division truncates -1 toward zero, so the first block counts as needed.
    // A curve without storage still allocates nothing, since a capacity of 0 is enough for it.
    const EkzInt64 lLastNeeded = (lCount - 1) / KEY_BLOCK_COUNT;
    if (mKeyCapacity < lCount)
    {
        const EkzInt64 lChunks = ChunksFor(lCount);
        if (!mBlockTable && lLastNeeded == 0)
        {
            // One block is enough: the table is the curve's own entry.
            mOwnEntry = nullptr;
            mBlockTable = &mOwnEntry;
        }
        else
        {
            KPriFCurveKey** lTable = static_cast<KPriFCurveKey**>(WatchMalloc(TableBytes(lChunks)));
            // A null entry means there is no block, which HasSlot and CheckCurve depend on.
            std::memset(lTable, 0, TableBytes(lChunks));
            if (mBlockTable && mKeyCapacity != 0)
            {
                // The block pointers must be copied before FreeTable, which clears the own entry,
                // and mKeyCapacity must keep its old value until then, because FreeTable takes the
                // size from it.
                std::memcpy(lTable, mBlockTable, static_cast<size_t>(TableEntries()) * sizeof(void*));
                FreeTable();
            }
            mBlockTable = lTable;
        }
        mKeyCapacity = static_cast<int>(lChunks * KEY_CHUNK_KEYS);
    }
    // Slots already held for the count: nothing to allocate (the path of every appended key).
    if (mBlockTable && (lCount > mSlotEnd || mSlotEnd == 0))
    {
        if (lLastNeeded > 0 && HasOwnTable())
        {
            // A second block needs the table of the whole capacity.
            const unsigned lBytes = TableBytes(ChunksFor(mKeyCapacity));
            KPriFCurveKey** lTable = static_cast<KPriFCurveKey**>(WatchMalloc(lBytes));
            std::memset(lTable, 0, lBytes);
            lTable[0] = mOwnEntry;
            mOwnEntry = nullptr;
            mBlockTable = lTable;
        }
        // The first block holds the keys asked for, or is whole when more blocks follow.
        GrowFirstBlock(lLastNeeded > 0 ? KEY_BLOCK_COUNT : (lCount > 0 ? static_cast<int>(lCount) : 1));
        // Adds whole blocks one at a time; moving mSlotEnd along with each one advances LastBlock
        // and ends the loop.
        while (LastBlock() < lLastNeeded)
        {
            mBlockTable[LastBlock() + 1] = static_cast<KPriFCurveKey*>(WatchMalloc(KEY_BLOCK_SIZE));
            SetLastFullBlock(LastBlock() + 1);
        }
    }
    if (pResetKeyCount)
    {
        // Empties the curve but keeps its storage. The pointers are nulled because ExtendKeyCount
        // releases whatever a reused slot still holds.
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

// Refuses on a locked curve, whereas InitBuffers leaves the lock to its callers.
bool KFCurve::ResizeKeyBuffer(int pKeyCount, bool pResetKeyCount)
{
    if (IsLocked())
        return false;
    return InitBuffers(pKeyCount, pResetKeyCount);
}

// Frees blocks and table but not attribute references, so the keys must have been released before.
void KFCurve::ReleaseStorage()
{
    if (mBlockTable)
    {
        for (int b = LastBlock(); b >= 0; --b)
        {
            // BlockRoom has to see the present size of the first block, so mSlotEnd is reset after
            // the loop.
            if (mBlockTable[b])
                WatchFree(mBlockTable[b], BlockBytes(BlockRoom(b)));
            mBlockTable[b] = nullptr;
        }
        FreeTable();
    }
    mBlockTable = nullptr;
    mKeyCapacity = 0;
    mSlotEnd = 0;
}

// Gives back blocks and table space past the last key, then merges equal neighbouring attributes.
// The first block is not cut down, even if it holds few keys.
void KFCurve::KeyShrink()
{
    if (mBlockTable && mKeyCount > 0)
    {
        const int lLastUsed = (mKeyCount - 1) / KEY_BLOCK_COUNT;
        if (lLastUsed < LastBlock())
        {
            for (int b = lLastUsed + 1; b <= LastBlock(); ++b)
            {
                // Blocks after the first are allocated whole, so their size is fixed.
                if (mBlockTable[b])
                    WatchFree(mBlockTable[b], KEY_BLOCK_SIZE);
                mBlockTable[b] = nullptr;
            }
            SetLastFullBlock(lLastUsed);
        }
        // Tolerates one spare chunk at the limit. A table of two chunks is replaced when the keys
        // fill less than one chunk, 2 > 0 + 1, but kept when they fill exactly one, since 2 > 1 +
        // 1 is false.
        if (mKeyCapacity / KEY_CHUNK_KEYS > mKeyCount / KEY_CHUNK_KEYS + 1)
        {
            const EkzInt64 lChunks = ChunksFor(mKeyCount);
            KPriFCurveKey** lTable = static_cast<KPriFCurveKey**>(WatchMalloc(TableBytes(lChunks)));
            std::memset(lTable, 0, TableBytes(lChunks));
            std::memcpy(lTable, mBlockTable, static_cast<size_t>(lLastUsed + 1) * sizeof(void*));
            FreeTable();
            mBlockTable = lTable;
            mKeyCapacity = static_cast<int>(lChunks * KEY_CHUNK_KEYS);
        }
        if (lLastUsed == 0 && !HasOwnTable())
        {
            // One block left: the curve's own entry is table enough.
            KPriFCurveKey* lFirst = mBlockTable[0];
            // FreeTable drops the table, so the block pointer is saved first and then put into the
            // own entry.
            FreeTable();
            mOwnEntry = lFirst;
            mBlockTable = &mOwnEntry;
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
    // Kept for the removal event, which is raised after the count is already zero.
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
    // The attribute pointers live in the blocks, so this comes after the release loop.
    ReleaseStorage();
    mKeyCount = 0;
    // Merges the two events into one notification covering the old range. Listeners are called
    // with the curve already empty, or later still if an outer batch is open.
    KeyModifyBegin();
    CallbackAddEvent(KFCurveEvent::eEventKey | KFCurveEvent::eEventKeyRemoved, 0);
    CallbackAddEvent(KFCurveEvent::eEventKey | KFCurveEvent::eEventKeyRemoved, lOldCount);
    KeyModifyEnd();
}

void KFCurve::CopyFrom(KFCurve& pSource, bool pWithKeys)
{
    // Clearing, copying and the settings then reach the listeners as one event at the end.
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
        if (lCount > 0 && ReserveSlot(lCount - 1))
        {
            mKeyCount = lCount;
            const int lLastBlock = (lCount - 1) / KEY_BLOCK_COUNT;
            for (int b = 0; b <= lLastBlock; ++b)
            {
                // The two curves may have first blocks of different sizes. With rooms of 8 and 32
                // and 5 keys, 8 slots are copied, which covers the keys without running past
                // either block.
                const int lRoom = std::min(BlockRoom(b), pSource.BlockRoom(b));
                std::memcpy(static_cast<void*>(mBlockTable[b]), pSource.mBlockTable[b], BlockBytes(lRoom));
            }
            ClearSlotsPastCount();
            // The byte copy duplicated the pointers but not their counts, so each counted key now
            // adds the reference it holds. ClearSlotsPastCount removed the pointers that get none.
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
    CopySettingsFrom(pSource);
    CallbackAddEvent(KFCurveEvent::eEventKey | KFCurveEvent::eEventKeyOther, -1);
    KeyModifyEnd();
}

// Copies colour, extrapolation and the other small settings but not the listeners, which stay with
// their curve. Extrapolation is written directly and raises no event here; the callers raise one
// for everything.
void KFCurve::CopySettingsFrom(const KFCurve& pSource)
{
    SetColor(pSource.ReadColor());
    SetWasData(pSource.GetWasData());
    mCandidateTime = pSource.mCandidateTime;
    mCandidateValue = pSource.mCandidateValue;
    const int lPre = pSource.GetPreExtrapolation();
    const int lPost = pSource.GetPostExtrapolation();
    const int lPreCount = pSource.GetPreExtrapolationCount();
    const int lPostCount = pSource.GetPostExtrapolationCount();
    // Defaults from the source must still be written when this curve has a record, or its older
    // values would stay. If both sides are at the defaults, no record is made.
    if (lPre != KFCURVE_EXTRAPOLATION_CONSTANT || lPost != KFCURVE_EXTRAPOLATION_CONSTANT || lPreCount != 0 ||
        lPostCount != 0 || mExtras)
    {
        Extras& lExtras = EditExtras();
        lExtras.mPreExtrapolation = lPre;
        lExtras.mPostExtrapolation = lPost;
        lExtras.mPreExtrapolationCount = lPreCount;
        lExtras.mPostExtrapolationCount = lPostCount;
    }
}

// Gives the result of CopyFrom by taking the source's blocks, and the attribute references in
// them, instead of copying. Afterwards the source has no keys and no storage but keeps its value
// and settings.
void KFCurve::MoveKeysFrom(KFCurve& pSource)
{
    // A locked curve keeps its storage and copies what fits; nothing to take from an empty source.
    if (&pSource == this || IsLocked() || pSource.mKeyCount <= 0 || !pSource.HasSlot(pSource.mKeyCount - 1))
    {
        CopyFrom(pSource, true);
        return;
    }
    KeyModifyBegin();
    KeyClear();
    mValue = pSource.mValue;
    // The source's blocks, cut to the blocks and table a copy would have made for the count.
    const int lCount = pSource.mKeyCount;
    const int lLastBlock = (lCount - 1) / KEY_BLOCK_COUNT;
    const EkzInt64 lChunks = ChunksFor(lCount);
    for (int b = pSource.LastBlock(); b > lLastBlock; --b)
    {
        if (pSource.mBlockTable[b])
            WatchFree(pSource.mBlockTable[b], KEY_BLOCK_SIZE);
        pSource.mBlockTable[b] = nullptr;
    }
    // Read while the source still has its sizes. A lone first block keeps its full room, even
    // where a copy would have made a smaller one.
    const int lSlotEnd = lLastBlock == 0 ? pSource.BlockRoom(0) : (lLastBlock + 1) * KEY_BLOCK_COUNT;
    if (lLastBlock == 0)
    {
        // One block: it moves into this curve's own entry and the source's table goes.
        mOwnEntry = pSource.mBlockTable[0];
        pSource.mBlockTable[0] = nullptr;
        pSource.FreeTable();
        mBlockTable = &mOwnEntry;
    }
    else
    {
        KPriFCurveKey** lTable = pSource.mBlockTable;
        // A table that already has the right number of chunks is taken as it is. With more than
        // one block it cannot be the source's own entry, which serves a single block.
        if (ChunksFor(pSource.mKeyCapacity) != lChunks)
        {
            lTable = static_cast<KPriFCurveKey**>(WatchMalloc(TableBytes(lChunks)));
            std::memset(lTable, 0, TableBytes(lChunks));
            std::memcpy(lTable, pSource.mBlockTable, static_cast<size_t>(lLastBlock + 1) * sizeof(void*));
            pSource.FreeTable();
        }
        mBlockTable = lTable;
    }
    mKeyCapacity = static_cast<int>(lChunks * KEY_CHUNK_KEYS);
    mSlotEnd = lSlotEnd;
    // The source forgets its storage and keys without releasing attributes, because the references
    // moved along with the blocks; releasing them would leave this curve with freed records.
    pSource.mBlockTable = nullptr;
    pSource.mKeyCapacity = 0;
    pSource.mSlotEnd = 0;
    pSource.mKeyCount = 0;
    CandidateClear();
    CallbackAddEvent(KFCurveEvent::eEventKey | KFCurveEvent::eEventKeyRemoved, 0);
    CallbackAddEvent(KFCurveEvent::eEventKey | KFCurveEvent::eEventKeyRemoved, mKeyCount - 1);
    mKeyCount = lCount;
    // The moved blocks may have slots beyond the count whose contents mean nothing here.
    ClearSlotsPastCount();
    CallbackAddEvent(KFCurveEvent::eEventKey | KFCurveEvent::eEventKeyAdded, 0);
    CallbackAddEvent(KFCurveEvent::eEventKey | KFCurveEvent::eEventKeyAdded, lCount - 1);
    CopySettingsFrom(pSource);
    CallbackAddEvent(KFCurveEvent::eEventKey | KFCurveEvent::eEventKeyOther, -1);
    KeyModifyEnd();
}

KFCurve* KFCurve::Copy(EkzTime pStart, EkzTime pStop)
{
    KFCurve* lCopy = KFCurveCreate();
    // The open range takes the full copy, with colour and extrapolation. A limited range takes the
    // keys inside it and, of the settings, the value, was-data, candidate and update id. The new
    // curve belongs to the caller.
    if (pStart == EKZSDK_TIME_MINUS_INFINITE && pStop == EKZSDK_TIME_INFINITE)
    {
        lCopy->CopyFrom(*this, true);
        return lCopy;
    }
    lCopy->mValue = mValue;
    lCopy->SetWasData(GetWasData());
    // The keys whose times lie in the range, both ends included.
    int lFirst = 0;
    // Relies on the keys being in time order. For keys at 0, 1, 2 and 3 s and a range from 1 to 2
    // s, lFirst stops at 1 and lEnd at 3, so two keys are copied.
    while (lFirst < mKeyCount && KeyGetTime(lFirst) < pStart)
        ++lFirst;
    int lEnd = lFirst;
    while (lEnd < mKeyCount && !(KeyGetTime(lEnd) > pStop))
        ++lEnd;
    if (lEnd > lFirst && lCopy->InitBuffers(lEnd - lFirst, false))
        for (int i = lFirst; i < lEnd; ++i)
            lCopy->KeyAppend(KeyGetTime(i), this, i);
    // Assigned after the appends, so that what those did to these fields is overwritten.
    lCopy->mCandidateTime = mCandidateTime;
    lCopy->mCandidateValue = mCandidateValue;
    lCopy->mUpdateId = mUpdateId;
    return lCopy;
}

// Loads keys from block images that belong to the caller. The attributes they point to are read
// and replaced by records of this curve, so the caller's counts stay as they are.
void KFCurve::CopyExternalPriKeyAndAttr(void** pBlocks, int pKeyCount)
{
    if (mKeyCount > 0)
        KeyClear();
    if (pKeyCount < 1 || !pBlocks || pKeyCount > KFCURVE_MAX_KEY_COUNT)
        return;
    const int lLastImage = (pKeyCount - 1) / KEY_BLOCK_COUNT;
    // Checks the images before any storage is made, so a missing block leaves the curve empty
    // instead of partly filled.
    for (int b = 0; b <= lLastImage; ++b)
        if (!pBlocks[b])
            return;
    if (!IsLocked())
        InitBuffers(pKeyCount, false);
    // A locked curve keeps its storage; without room for every key nothing is loaded.
    if (!ReserveSlot(pKeyCount - 1))
        return;
    mKeyCount = pKeyCount;
    // Each image must be readable for the whole room of the block it fills; for a smaller first
    // block that is its slot count, not KEY_BLOCK_COUNT.
    for (int b = 0; b <= lLastImage; ++b)
        std::memcpy(static_cast<void*>(mBlockTable[b]), pBlocks[b], BlockBytes(BlockRoom(b)));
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
        // A run of equal attributes gets one new record, compared against the first of the run.
        // Settings A, A, B, A, none equal to the default, make three records, since just
        // neighbouring keys are compared.
        if (!lPrevious || (lGiven != lPrevious && !lGiven->IsEqual(*lPrevious)))
        {
            lPrevious = lGiven;
            if (lDefault && (lGiven == lDefault || lGiven->IsEqual(*lDefault)))
                lPooled = lDefault;
            else
            {
                lPooled = NewAttr();
                CopyAttrWords(*lPooled, *lGiven);
                // Starts at zero because each key of the run, the first included, adds its own
                // reference below.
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
    // No check for duplicates: a pair registered twice is called twice and has to be unregistered
    // twice.
    EditExtras().mListeners.Add(Extras::Listener{pCallback, pObject});
}

void KFCurve::CallbackUnregister(KFCurveCallback pCallback, void* pObject)
{
    if (!mExtras)
        return;
    EkzArray<Extras::Listener>& lListeners = mExtras->mListeners;
    // Searches from the end, so the latest registration of a pair is the one removed.
    for (int i = lListeners.GetCount() - 1; i >= 0; --i)
    {
        const Extras::Listener lListener = lListeners.GetAt(i);
        if (lListener.mFunction == pCallback && lListener.mObject == pObject)
        {
            lListeners.RemoveAt(i);
            return;
        }
    }
}

int KFCurve::CallbackGetCount() const
{
    return mExtras ? mExtras->mListeners.GetCount() : 0;
}

void KFCurve::DeliverEvent()
{
    // A listener may register or unregister others: the count and the entry are read afresh.
    for (int i = 0; mExtras && i < mExtras->mListeners.GetCount(); ++i)
    {
        const Extras::Listener lListener = mExtras->mListeners.GetAt(i);
        if (lListener.mFunction)
            lListener.mFunction(this, &mEvent, lListener.mObject);
    }
    // Cleared after the loop so that each listener is given the same event, and also when nobody
    // is listening.
    mEvent.Clear();
}

void KFCurve::CallbackEnable(bool pEnable)
{
    if (pEnable == CallbackIsEnabled())
        return;
    if (pEnable)
    {
        // Delivered while the flag is still off, so a change made by a listener during this call
        // does not start a delivery inside it.
        if (mEvent.mCount > 0)
            DeliverEvent();
        mFlags |= eCallbackEnabled;
    }
    else
        mFlags &= ~eCallbackEnabled;
}

// Merges a change into the pending event: flags are combined and the index range widened, so key 5
// followed by key 2 gives the range 2 to 5. An index of -1 names no particular key.
void KFCurve::CallbackAddEvent(int pFlags, int pIndex)
{
    mEvent.mFlags |= pFlags;
    ++mEvent.mCount;
    if (pIndex < mEvent.mFirstIndex || mEvent.mFirstIndex == -1)
        mEvent.mFirstIndex = pIndex;
    if (pIndex > mEvent.mLastIndex)
        mEvent.mLastIndex = pIndex;
    // Selection changes count in the upper 16 bits and other changes in the lower ones: two key
    // events and one selection add 0x10002. The id moves even while delivery is off, so it shows
    // changes that have not been announced yet.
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
    // A single event without a key index stands for the whole curve.
    CallbackAddEvent(KFCurveEvent::eEventSelection, -1);
    KeyModifyEnd();
}

void KFCurve::KeyUnselectAll()
{
    KeyModifyBegin();
    for (int i = mKeyCount - 1; i >= 0; --i)
    {
        KPriFCurveKey* lKey = InternalPriKeyGetPtr(i);
        // Keys whose point is not selected are passed over, which avoids both an event and a
        // needless private record.
        if (!lKey->mAttr || !(lKey->mAttr->mFlags & KFCURVE_SELECT_POINT))
            continue;
        // Clearing the bits in a shared record would unselect its other holders too. The pointer
        // is read again below because separating replaces it.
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
        // Counts selected points; a key with just its left or right tangent bit set does not
        // count.
        if (lAttr && (lAttr->mFlags & KFCURVE_SELECT_POINT))
            ++lCount;
    }
    return lCount;
}

// ---------------------------------------------------------------------------------------------
// Consistency

bool KFCurve::CheckCurve() const
{
    // A curve without a table is consistent only if it holds neither slots nor keys.
    if (!mBlockTable)
        return mSlotEnd == 0 && mKeyCount == 0;
    if (LastBlock() == -1)
        return false;
    // With no keys this is 0, so a curve that has a table is still expected to have its first
    // block.
    const int lLastUsed = (mKeyCount - 1) / KEY_BLOCK_COUNT;
    const int lEntries = mKeyCapacity / KEY_BLOCK_COUNT;
    // Blocks past the table would leave keys without a slot.
    if (lLastUsed >= lEntries || LastBlock() >= lEntries)
        return false;
    // Storage agrees with the blocks: the own entry serves one block only, and the slots held
    // cover the keys.
    if ((HasOwnTable() && LastBlock() > 0) || mKeyCount > mSlotEnd)
        return false;
    // Beyond one block the slots come in whole blocks; just a lone first block may have an odd
    // size.
    if (mSlotEnd > KEY_BLOCK_COUNT && mSlotEnd % KEY_BLOCK_COUNT != 0)
        return false;
    const int lHeld = TableEntries();
    for (int e = 0; e < lHeld; ++e)
    {
        // An entry must point to a block exactly when it lies within the used or held range, so a
        // hole and a stray pointer past the end both fail.
        const bool lNeeded = e <= lLastUsed || e <= LastBlock();
        if (lNeeded != (mBlockTable[e] != nullptr))
            return false;
    }
    // Each counted key needs an attribute record. Key times and reference counts are not examined.
    for (int i = 0; i < mKeyCount; ++i)
        if (!InternalPriKeyGetPtr(i)->mAttr)
            return false;
    return true;
}
