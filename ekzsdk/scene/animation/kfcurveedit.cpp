// Key insertion, removal and moves.
#include "ekzsdk/scene/animation/kfcurve.h"

#include "ekzsdk/scene/animation/internal/kfcurveprivate.h"

#include <cmath>
#include <cstring>

using namespace KFCurvePrivate;

// ---------------------------------------------------------------------------------------------
// Key insertion, removal and moves

namespace
{
const int kEventKeyAdded = KFCurveEvent::eEventKey | KFCurveEvent::eEventKeyAdded;
const int kEventKeyRemoved = KFCurveEvent::eEventKey | KFCurveEvent::eEventKeyRemoved;
const int kEventKeyValue = KFCurveEvent::eEventKey | KFCurveEvent::eEventKeyValue;
const int kEventKeyTime = KFCurveEvent::eEventKey | KFCurveEvent::eEventKeyTime;

// Tells whether a KeyFind result is an existing key: 3.0 is, 3.5 lies between keys, and -1.0 is
// whole but designates no key.
inline bool IsWholeIndex(double pIndex)
{
    return pIndex >= 0.0 && pIndex == std::floor(pIndex);
}

// Drops the attribute pointer without releasing it. The caller must have released the attribute,
// kept the pointer, or moved it to another slot first.
inline void ZeroSlot(KPriFCurveKey* pKey)
{
    pKey->mTime = EkzTime(0);
    pKey->mAttr = nullptr;
    pKey->mValue = 0.0f;
}
} // namespace

// Opens a gap at pIndex by moving the keys from there on up one slot. It must run before mKeyCount
// is raised, and the slot at index mKeyCount must already exist. Attribute pointers move as raw
// memory, with no change to their reference counts.
void KFCurve::ShiftKeysUp(int pIndex)
{
    const int lFirstBlock = pIndex / KEY_BLOCK_COUNT;
    const size_t lSlot = sizeof(KPriFCurveKey);
    // Blocks are handled from the last one down, so each block's last key has been copied to the
    // next block before its own shift overwrites it.
    for (int b = mKeyCount / KEY_BLOCK_COUNT; b > lFirstBlock; --b)
    {
        KPriFCurveKey* lBlock = mBlockTable[b];
        std::memmove(static_cast<void*>(lBlock + 1), lBlock, (KEY_BLOCK_COUNT - 1) * lSlot);
        lBlock[0] = mBlockTable[b - 1][KEY_BLOCK_COUNT - 1];
    }
    const int lOffset = pIndex % KEY_BLOCK_COUNT;
    const int lRoom = BlockRoom(lFirstBlock);
    KPriFCurveKey* lBlock = mBlockTable[lFirstBlock];
    // When the gap is the last slot of the block there is nothing left to move inside it.
    if (lOffset < lRoom - 1)
        std::memmove(static_cast<void*>(lBlock + lOffset + 1), lBlock + lOffset,
                     static_cast<size_t>(lRoom - 1 - lOffset) * lSlot);
}

// Closes the slot at pIndex, overwriting its key. The caller must hold on to that key's attribute
// pointer, which would otherwise be lost unreleased, and must lower mKeyCount only afterwards.
void KFCurve::ShiftKeysDown(int pIndex)
{
    const int lLast = mKeyCount - 1;
    const int lFirstBlock = pIndex / KEY_BLOCK_COUNT;
    const int lLastBlock = lLast / KEY_BLOCK_COUNT;
    const size_t lSlot = sizeof(KPriFCurveKey);
    const int lOffset = pIndex % KEY_BLOCK_COUNT;
    KPriFCurveKey* lBlock = mBlockTable[lFirstBlock];
    std::memmove(static_cast<void*>(lBlock + lOffset), lBlock + lOffset + 1,
                 static_cast<size_t>(BlockRoom(lFirstBlock) - 1 - lOffset) * lSlot);
    // Here the blocks go upward: the first key of each one fills the last slot of the block before
    // it, and then the rest moves down.
    for (int b = lFirstBlock + 1; b <= lLastBlock; ++b)
    {
        KPriFCurveKey* lNext = mBlockTable[b];
        mBlockTable[b - 1][KEY_BLOCK_COUNT - 1] = lNext[0];
        std::memmove(static_cast<void*>(lNext), lNext + 1, (KEY_BLOCK_COUNT - 1) * lSlot);
    }
    // The last key now exists twice, so the old copy is cleared and its attribute pointer is held
    // by one slot only.
    ZeroSlot(InternalPriKeyGetPtr(lLast));
}

// Common start of the adding methods: makes room, drops the candidate and finds the place. It
// returns -1 when storage can't be had. Otherwise a whole pFound means that a key already has this
// time, and any other pFound means that the index is where a new key goes. A find of 2.0 gives key
// 2 to replace, while 2.4 gives 3 to insert at.
int KFCurve::PrepareAdd(EkzTime pTime, int* pLast, double& pFound)
{
    pFound = -1.0;
    if (!InitBuffers(mKeyCount + 1, false) || !HasSlot(mKeyCount))
        return -1;
    CandidateClear();
    // pFound stays -1 here, so the caller treats an empty curve as an insertion at 0.
    if (mKeyCount == 0)
        return 0;
    pFound = KeyFind(pTime, pLast);
    if (IsWholeIndex(pFound))
        return static_cast<int>(pFound);
    const int lIndex = CeilIndex(pFound);
    return lIndex < 0 ? 0 : lIndex;
}

// Adds a key from a record, or overwrites the key that already has this time. The time argument
// wins over the time inside the record. Only a real insertion raises the key added event.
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
    // After the shift this slot still shows the pointer of the key that moved up, which still owns
    // that reference. It is set to null so that KeyAttrSet finds no old attribute here.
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

// The new key takes the value the curve has at that time before the key exists, along with the
// default attribute.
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

// Copies a key by sharing its attribute instead of duplicating the words; a later edit separates
// the two. The source index isn't checked here, so it must designate a key.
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
    // Value and pointer are taken out before PrepareAdd and the shift, since lFrom may then point
    // at another key when the source is this curve.
    const float lValue = lFrom->mValue;
    KPriFCurveKeyAttr* lAttr = lFrom->mAttr;
    // Held across the shift: the source may be this curve.
    ++lAttr->mRefCount;
    double lFound;
    const int lIndex = PrepareAdd(pTime, pLast, lFound);
    if (lIndex < 0)
    {
        // Gives back the reference taken above, as no slot has received it.
        ReleaseAttr(lAttr);
        return -1;
    }
    if (IsWholeIndex(lFound))
    {
        KPriFCurveKey* lKey = InternalPriKeyGetPtr(lIndex);
        lKey->mValue = lValue;
        lKey->mTime = pTime;
        // The old attribute is released only after the new reference has been counted. If both are
        // the same attribute with a count of 1, it goes to 2 and back to 1 and is never freed in
        // between.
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

// Adds at the end without a search. A time before the last key is refused, while one equal to it
// is accepted as a further key. As with the other copying method, the attribute is shared.
int KFCurve::KeyAppend(EkzTime pTime, KFCurve* pSource, int pSourceIndex)
{
    if (!pSource)
        return -1;
    if (mKeyCount > 0 && pTime < KeyGetTime(mKeyCount - 1))
        return -1;
    const KPriFCurveKey* lFrom = pSource->InternalPriKeyGetPtr(pSourceIndex);
    const float lValue = lFrom->mValue;
    KPriFCurveKeyAttr* lAttr = lFrom->mAttr;
    // The reference is taken before storage grows, and it is released again if that fails.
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

// The short form of an append: no event is raised, so the update id is raised directly. Keys must
// come in order of time; an earlier one gives -1.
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

// Adds a key that takes its interpolation and tangent mode from the key before it. A key already
// at that time is returned unchanged.
int KFCurve::KeyInsert(EkzTime pTime, int* pLast)
{
    // After the last key there is no segment to split, so a plain add with the evaluated value is
    // enough.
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
    // A key placed before all the others has no predecessor and takes the settings of key 0.
    const int lFlags = KeyFlagsOf(lIndex > 0 ? lIndex - 1 : 0);
    // A candidate already waiting at this very time keeps its value; otherwise the curve's own
    // value becomes the candidate.
    if (pTime != mCandidateTime)
        CandidateSet(pTime, Evaluate(pTime, pLast));
    if (pTime != EKZSDK_TIME_INFINITE)
        CandidateKey(pLast, lFlags & KFCURVE_INTERPOLATION_ALL, lFlags & KFCURVE_TANGEANT_ALL, 0, true, pTime,
                     0.0);
    return lIndex;
}

// Tells whether a key moved to pTime would come closer than the epsilon to the neighbour in that
// direction, or pass it. With the next key at 100 and an epsilon of e, a move to 100 - e is free
// and one to 100 - e + 1 collides. The outer keys have no neighbour on their far side. Differences
// are taken in the wider type so that distant times can't overflow.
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

// Moves a key past others by removing it and adding a copy, and returns its new index. Three left
// tangents are saved for this: lA for the key itself, lB for the key after its old place and lC
// for the key after its new one.
int KFCurve::ReinsertKey(int pIndex, EkzTime pTime, float pDeltaValue)
{
    KFCurveKey lCopy = KeyGet(pIndex);
    lCopy.mValue += pDeltaValue;
    const bool lLater = static_cast<Wide>(pTime.Get()) - KeyGetTime(pIndex).Get() >= 1;
    // A key never lands exactly on another one.
    EkzTime lTarget = pTime;
    double lFound = KeyFind(lTarget);
    // An occupied time is pushed on by one epsilon until it falls between keys. The limit ends the
    // search before the sum could pass the infinite time.
    while (IsWholeIndex(lFound) && lTarget.Get() <= EKZSDK_TIME_INFINITE.Get() - gsTimeEpsilon.Get())
    {
        lTarget += gsTimeEpsilon;
        lFound = KeyFind(lTarget);
    }
    // This index counts the moved key, which is still in place. For a later move the key therefore
    // ends up one lower once it has been removed.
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
    // Moving key 1 of 5 between keys 3 and 4 gives an insert index of 4. After the removal, old
    // key 2 is at 1 and the copy lands at 3, so lB goes to key 1 and lC to key 4.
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

// Returns the index of the key after the move, which differs from pIndex if it passed others, or
// -1 for an invalid index.
int KFCurve::KeyMove(int pIndex, EkzTime pTime)
{
    if (!IsKeyIndex(pIndex))
        return -1;
    KeyModifyBegin();
    int lResult = pIndex;
    if (!MoveCollides(pIndex, pTime))
    {
        // Without a collision the order of the keys can't change, so writing the time is enough.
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
        // A curve without keys has only its default value to move; the time offset has no effect.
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
        // When all keys move by the same offset, their order and spacing stay, so the test is
        // needed only when some of them remain behind.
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
    // The slot is about to be overwritten or cleared without a release, so the attribute is
    // remembered here and released at the end.
    KPriFCurveKey* lKey = InternalPriKeyGetPtr(pIndex);
    KPriFCurveKeyAttr* lAttr = lKey->mAttr;
    // The value of the last remaining key becomes the default value, so the emptied curve doesn't
    // jump back to an older one.
    if (mKeyCount == 1)
    {
        mValue = lKey->mValue;
        CallbackAddEvent(KFCurveEvent::eEventCurveValue, -1);
    }
    const bool lRestore = pIndex < mKeyCount - 1;
    KFCurveTangeantInfo lNextLeft;
    if (lRestore)
    {
        // Has to be read before the shift, because the removed key is the one that describes this
        // tangent.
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

// Removes the keys from start to stop, both included. Indices are cut to the existing keys, and a
// range that is empty after that removes nothing yet still returns true; only a curve without keys
// gives false.
bool KFCurve::Delete(int pStartIndex, int pStopIndex)
{
    if (mKeyCount <= 0)
        return false;
    // Kept because a curve emptied by this call takes the value of its first key as its default.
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
        // References are released first, since the copies that follow overwrite these slots
        // without looking at what they hold.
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
        // The copied keys moved their pointers without counting them, so the old slots are cleared
        // to leave one holder each. This has to happen while all blocks still exist.
        for (int k = lNewCount; k < mSlotEnd; ++k)
            ZeroSlot(InternalPriKeyGetPtr(k));
        // As many blocks as fitted whole inside the removed range go back.
        int lWholeBlocks = 0;
        // If a block held 10 keys, removing 5 to 32 would start at block 1 and count blocks 1 and
        // 2, as block 3 ends at 39, past the range.
        for (int b = (lStart + KEY_BLOCK_COUNT - 1) / KEY_BLOCK_COUNT; (b + 1) * KEY_BLOCK_COUNT - 1 <= lStop;
             ++b)
            ++lWholeBlocks;
        // The second condition spares the block that holds the last remaining key.
        for (; lWholeBlocks > 0 && LastBlock() > (lNewCount - 1) / KEY_BLOCK_COUNT; --lWholeBlocks)
        {
            WatchFree(mBlockTable[LastBlock()], KEY_BLOCK_SIZE);
            mBlockTable[LastBlock()] = nullptr;
            SetLastFullBlock(LastBlock() - 1);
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

// Removes several ranges in one compaction. pRanges holds pCount pairs of first and last index,
// both included and in rising order. All pairs are checked before anything changes, so a refused
// call leaves the curve as it was. No ranges at all counts as success.
bool KFCurve::DeleteRanges(const int* pRanges, int pCount)
{
    if (!pRanges || pCount <= 0)
        return pCount == 0;
    int lRemoved = 0;
    for (int r = 0; r < pCount; ++r)
    {
        const int lFirst = pRanges[2 * r];
        const int lLast = pRanges[2 * r + 1];
        // At least one key must remain between two ranges. After 2 to 4 the next range may start
        // at 6 but not at 5, which ought to be given as one range.
        const int lFloor = r > 0 ? pRanges[2 * r - 1] + 2 : 0;
        if (lFirst < lFloor || lLast < lFirst || lLast >= mKeyCount)
            return false;
        lRemoved += lLast - lFirst + 1;
    }
    if (lRemoved == mKeyCount)
        return Delete(0, mKeyCount - 1);
    CandidateClear();
    KeyModifyBegin();
    // The left side of the key after a range is described by the last key of the range.
    EkzArray<KFCurveTangeantInfo> lNextLeft;
    EkzArray<bool> lSameLeft;
    // All tangents are read before the first key goes, while the indices in pRanges still fit the
    // curve.
    for (int r = 0; r < pCount; ++r)
    {
        const int lFirst = pRanges[2 * r];
        const int lLast = pRanges[2 * r + 1];
        const KPriFCurveKeyAttr* lBefore = lFirst > 0 ? InternalPriKeyGetPtr(lFirst - 1)->mAttr : nullptr;
        const KPriFCurveKeyAttr* lEnd = InternalPriKeyGetPtr(lLast)->mAttr;
        lSameLeft.Add(lBefore && lEnd && (lBefore == lEnd || lBefore->IsEqual(*lEnd)));
        lNextLeft.Add(lLast + 1 < mKeyCount ? KeyGetLeftDerivativeInfo(lLast + 1) : KFCurveTangeantInfo());
    }
    // lTo is the next slot to fill. With ranges 1 to 2 and 5 to 5 in 8 keys, keys 3 and 4 go to 1
    // and 2, and keys 6 and 7 go to 3 and 4, leaving 5.
    int lTo = pRanges[0];
    for (int r = 0; r < pCount; ++r)
    {
        const int lFirst = pRanges[2 * r];
        const int lLast = pRanges[2 * r + 1];
        for (int k = lFirst; k <= lLast; ++k)
        {
            KPriFCurveKey* lKey = InternalPriKeyGetPtr(k);
            ReleaseAttr(lKey->mAttr);
            lKey->mAttr = nullptr;
        }
        // The keys to keep after a range reach up to the next range, or to the end after the last
        // one.
        const int lEnd = r + 1 < pCount ? pRanges[2 * r + 2] : mKeyCount;
        for (int k = lLast + 1; k < lEnd; ++k)
            *InternalPriKeyGetPtr(lTo++) = *InternalPriKeyGetPtr(k);
    }
    const int lNewCount = mKeyCount - lRemoved;
    for (int k = lNewCount; k < mSlotEnd; ++k)
        ZeroSlot(InternalPriKeyGetPtr(k));
    // Blocks wholly past the new count go back.
    while (LastBlock() > (lNewCount - 1) / KEY_BLOCK_COUNT)
    {
        WatchFree(mBlockTable[LastBlock()], KEY_BLOCK_SIZE);
        mBlockTable[LastBlock()] = nullptr;
        SetLastFullBlock(LastBlock() - 1);
    }
    mKeyCount = lNewCount;
    int lShift = 0;
    for (int r = 0; r < pCount; ++r)
    {
        // The new index of the key that followed the range. In the example the second range starts
        // at 5, and 2 keys went before it, so old key 6 is now at 3. A range that reached the end
        // has no such key.
        const int lFirst = pRanges[2 * r] - lShift;
        // A key before the range that stores what the range's last key stored leaves the left
        // side as it was.
        if (lFirst < mKeyCount && !lSameLeft.GetAt(r))
            KeySetLeftDerivativeInfo(lFirst, lNextLeft.GetAt(r), false);
        lShift += pRanges[2 * r + 1] - pRanges[2 * r] + 1;
    }
    // The events carry the first and last removed index as they were before the removal.
    CallbackAddEvent(kEventKeyRemoved, pRanges[0]);
    CallbackAddEvent(kEventKeyRemoved, pRanges[2 * pCount - 1]);
    KeyModifyEnd();
    return true;
}

// Turns a span of time into key indices, rounding inward: finds of 1.5 and 4.0 give keys 2 to 4.
// When the ends are not included, a key exactly on one is left out, giving 2 to 3.
bool KFCurve::Delete(EkzTime pStart, EkzTime pStop, bool pInclusive)
{
    if (mKeyCount <= 0)
        return false;
    const double lStart = KeyFind(pStart);
    // The search for the stop time starts from the last key as its hint.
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

// Appends the indices of the keys whose value lies between the two limits, both included. The
// array isn't emptied first, so results of several calls add up. Indices outside the curve are cut
// to it, and a curve without keys adds nothing.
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
