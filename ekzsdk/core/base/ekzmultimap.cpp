/*
 * Keeps pairs in one contiguous array ordered by name or by 64-bit key, so that a lookup is a
 * binary search and an insertion shifts the tail. Both containers share the same search and
 * placement templates, fed with a three-way comparison that must agree with the one given to
 * qsort. A change that can upset the order sets mIsChanged, and Sort does its work only while that
 * flag is set. Positions are positions in sorted order and hold only until the next change.
 */
#include "ekzsdk/core/base/ekzmultimap.h"

#include "ekzsdk/core/arch/ekzalloc.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>
#include <strings.h>

namespace
{
// The room for one more block of pairs, in pairs; a count that no longer fits an int
// raises the out-of-memory exception instead of wrapping around.
size_t NextRoom(int pCount, int pItemPerBlock)
{
    // Testing before adding keeps the int from overflowing: with a step of 16, a count above
    // 2147483631 throws.
    if (pCount > INT_MAX - pItemPerBlock)
        throw std::bad_alloc();
    return static_cast<size_t>(pCount) + static_cast<size_t>(pItemPerBlock);
}

// Where a new pair goes: a duplicate lands before the equal pair the search meets.
template <typename PairT, typename KeyT, typename Compare>
int InsertionPlace(const PairT* pPairs, int pCount, const KeyT& pKey, Compare pCompare)
{
    // In keys 10, 20, 20, 30, placing 20 meets index 1, sets low to 1 and high to 0, and returns
    // 1; placing 25 ends at 3. An empty array gives 0.
    int lLow = 0;
    int lHigh = pCount - 1;
    while (lLow <= lHigh)
    {
        const int lMiddle = lLow + (lHigh - lLow) / 2;
        const int lOrder = pCompare(pPairs[lMiddle], pKey);
        if (lOrder < 0)
            lLow = lMiddle + 1;
        else
        {
            lHigh = lMiddle - 1;
            if (lOrder == 0)
                lLow = lMiddle;
        }
    }
    return lLow;
}

// The first equal pair met by a search over [low, high), or -1.
template <typename PairT, typename KeyT, typename Compare>
int BinarySearch(const PairT* pPairs, int pCount, const KeyT& pKey, Compare pCompare)
{
    // Among equal keys the hit need not be the first: for 20, 20, 20 it is index 1. With a count
    // of 0 the array is not read, so it may be null.
    int lLow = 0;
    int lHigh = pCount;
    while (lLow < lHigh)
    {
        const int lMiddle = lLow + (lHigh - lLow) / 2;
        const int lOrder = pCompare(pPairs[lMiddle], pKey);
        if (lOrder < 0)
            lLow = lMiddle + 1;
        else if (lOrder > 0)
            lHigh = lMiddle;
        else
            return lMiddle;
    }
    return -1;
}

int CompareKeys(EkzHandle pLeft, EkzHandle pRight)
{
    return pLeft < pRight ? -1 : (pLeft > pRight ? 1 : 0);
}

int CompareNames(bool pCaseSensitive, const char* pLeft, const char* pRight)
{
    return pCaseSensitive ? std::strcmp(pLeft, pRight) : strcasecmp(pLeft, pRight);
}
} // namespace

int CompareSCharPtrSet(const void* pLeft, const void* pRight)
{
    return CompareNames(false, static_cast<const EkzCharPtrSet::Pair*>(pLeft)->mName,
                        static_cast<const EkzCharPtrSet::Pair*>(pRight)->mName);
}

int CompareSCharPtrSetSensitive(const void* pLeft, const void* pRight)
{
    return CompareNames(true, static_cast<const EkzCharPtrSet::Pair*>(pLeft)->mName,
                        static_cast<const EkzCharPtrSet::Pair*>(pRight)->mName);
}

int MultiMapPairCompare(const void* pLeft, const void* pRight)
{
    return CompareKeys(static_cast<const EkzMultiMap::Pair*>(pLeft)->mKey,
                       static_cast<const EkzMultiMap::Pair*>(pRight)->mKey);
}

// ---------------------------------------------------------------------------
// EkzCharPtrSet

// A step below 1 would never gain room; it is taken as 1.
EkzCharPtrSet::EkzCharPtrSet(int pItemPerBlock)
    : mItemArray(nullptr), mItemCount(0), mBlockCount(0),
      mItemPerBlock(pItemPerBlock > 0 ? pItemPerBlock : 1), mIsChanged(false), mCaseSensitive(false)
{
}

EkzCharPtrSet::~EkzCharPtrSet()
{
    Clear();
}

void EkzCharPtrSet::SetCaseSensitive(bool pCaseSensitive)
{
    // Fewer than two names are in order under either rule. With more, a switch can reverse them:
    // "apple" comes before "Banana" without case but after it with case, as 'B' is 66 and 'a' is
    // 97.
    if (pCaseSensitive != mCaseSensitive && mItemCount > 1)
        mIsChanged = true;
    mCaseSensitive = pCaseSensitive;
}

EkzCharPtrSet::CompareProc EkzCharPtrSet::Comparer() const
{
    return mCaseSensitive ? CompareSCharPtrSetSensitive : CompareSCharPtrSet;
}

void EkzCharPtrSet::Grow()
{
    // The room is mBlockCount times mItemPerBlock pairs. With a step of 4, the fifth pair finds 4
    // of 4 used and grows the room to 8; removing pairs does not shrink it.
    if (mItemCount < mBlockCount * mItemPerBlock)
        return;
    const size_t lRoom = NextRoom(mItemCount, mItemPerBlock);
    mItemArray = static_cast<Pair*>(EkzRealloc(mItemArray, EkzAllocSize(lRoom, sizeof(Pair))));
    ++mBlockCount;
}

int EkzCharPtrSet::Search(const char* pName) const
{
    const bool lSensitive = mCaseSensitive;
    return BinarySearch(mItemArray, mItemCount, pName,
                        [lSensitive](const Pair& pPair, const char* pKey)
                        { return CompareNames(lSensitive, pPair.mName, pKey); });
}

void EkzCharPtrSet::Add(const char* pName, EkzHandle pReference)
{
    if (!pName)
        pName = "";
    // The placement search needs sorted names. Growing comes before the name copy, so a throw
    // there leaves no copy without an owner.
    Sort();
    Grow();
    char* lName = EkzStrDup(pName);
    const bool lSensitive = mCaseSensitive;
    const int lIndex = InsertionPlace(mItemArray, mItemCount, lName,
                                      [lSensitive](const Pair& pPair, const char* pKey)
                                      { return CompareNames(lSensitive, pPair.mName, pKey); });
    // Opens a gap by moving the tail one pair up; memmove because the ranges overlap. At the end
    // of the array it moves nothing.
    std::memmove(mItemArray + lIndex + 1, mItemArray + lIndex,
                 sizeof(Pair) * static_cast<size_t>(mItemCount - lIndex));
    mItemArray[lIndex].mName = lName;
    mItemArray[lIndex].mReference = pReference;
    ++mItemCount;
}

EkzHandle EkzCharPtrSet::Get(const char* pName, int* pIndex)
{
    Sort();
    // A result of 0 can mean an absent name or a stored 0; the index tells them apart, being -1
    // only when nothing was found.
    const int lIndex = pName ? Search(pName) : -1;
    if (pIndex)
        *pIndex = lIndex;
    return lIndex >= 0 ? mItemArray[lIndex].mReference : 0;
}

EkzHandle EkzCharPtrSet::GetFromIndex(int pIndex, const char** pName)
{
    if (pIndex < 0 || pIndex >= mItemCount)
        return 0;
    Sort();
    // The caller gets the set's own string, valid until its pair goes.
    if (pName)
        *pName = mItemArray[pIndex].mName;
    return mItemArray[pIndex].mReference;
}

EkzHandle& EkzCharPtrSet::operator[](int pIndex)
{
    if (pIndex < 0 || pIndex >= mItemCount)
    {
        // One scratch per thread, cleared each time so that a value written through an earlier bad
        // index is not read back.
        thread_local EkzHandle sScratch;
        sScratch = 0;
        return sScratch;
    }
    Sort();
    return mItemArray[pIndex].mReference;
}

bool EkzCharPtrSet::Remove(const char* pName)
{
    int lIndex = -1;
    if (Get(pName, &lIndex) == 0 || lIndex < 0)
        return false;
    RemoveFromIndex(lIndex);
    return true;
}

void EkzCharPtrSet::RemoveFromIndex(int pIndex)
{
    if (pIndex < 0 || pIndex >= mItemCount)
        return;
    Sort();
    EkzFree(mItemArray[pIndex].mName);
    std::memmove(mItemArray + pIndex, mItemArray + pIndex + 1,
                 sizeof(Pair) * static_cast<size_t>(mItemCount - pIndex - 1));
    --mItemCount;
}

void EkzCharPtrSet::Sort()
{
    if (!mIsChanged)
        return;
    if (mItemCount > 1)
        std::qsort(mItemArray, static_cast<size_t>(mItemCount), sizeof(Pair), Comparer());
    mIsChanged = false;
}

const EkzCharPtrSet::Pair* EkzCharPtrSet::FindEqual(const char* pName) const
{
    // Being const, this cannot sort: after a case switch on a filled set, call Sort first or the
    // search may miss a present name.
    const int lIndex = pName ? Search(pName) : -1;
    return lIndex >= 0 ? mItemArray + lIndex : nullptr;
}

void EkzCharPtrSet::Clear()
{
    // The array holds the set's only pointers to the name copies, so they go first. Step and case
    // setting survive.
    for (int i = 0; i < mItemCount; ++i)
        EkzFree(mItemArray[i].mName);
    EkzFree(mItemArray);
    mItemArray = nullptr;
    mItemCount = 0;
    mBlockCount = 0;
    mIsChanged = false;
}

// ---------------------------------------------------------------------------
// EkzMultiMap

EkzMultiMap::EkzMultiMap(int pItemPerBlock)
    : mSetArray(nullptr), mSetCount(0), mBlockCount(0), mItemPerBlock(pItemPerBlock > 0 ? pItemPerBlock : 1),
      mIsChanged(false)
{
}

EkzMultiMap::EkzMultiMap(const EkzMultiMap& pOther)
    : mSetArray(nullptr), mSetCount(0), mBlockCount(0),
      mItemPerBlock(pOther.mItemPerBlock > 0 ? pOther.mItemPerBlock : 1), mIsChanged(false)
{
    CopyArray(pOther);
}

EkzMultiMap& EkzMultiMap::operator=(const EkzMultiMap& pOther)
{
    // Without this test, self-assignment would clear the source before copying it.
    if (this != &pOther)
    {
        Clear();
        CopyArray(pOther);
    }
    return *this;
}

EkzMultiMap::~EkzMultiMap()
{
    Clear();
}

// Takes the other's whole block, its count, block count, step and changed flag.
void EkzMultiMap::CopyArray(const EkzMultiMap& pOther)
{
    // The caller must have no array of its own, as the pointer is overwritten. The whole room is
    // copied, not just the used pairs, so mBlockCount stays true: 3 blocks of 8 give room for 24
    // pairs.
    if (pOther.mSetArray && pOther.mBlockCount > 0)
    {
        const size_t lRoom =
            EkzAllocSize(static_cast<size_t>(pOther.mBlockCount), static_cast<size_t>(pOther.mItemPerBlock));
        const size_t lBytes = EkzAllocSize(lRoom, sizeof(Pair));
        mSetArray = static_cast<Pair*>(EkzMalloc(lBytes));
        std::memcpy(mSetArray, pOther.mSetArray, lBytes);
    }
    // The fields change only after the allocation, so a throw there leaves the map empty.
    mSetCount = pOther.mSetCount;
    mBlockCount = pOther.mBlockCount;
    mItemPerBlock = pOther.mItemPerBlock > 0 ? pOther.mItemPerBlock : 1;
    mIsChanged = pOther.mIsChanged;
}

void EkzMultiMap::Grow()
{
    if (mSetCount < mBlockCount * mItemPerBlock)
        return;
    const size_t lRoom = NextRoom(mSetCount, mItemPerBlock);
    mSetArray = static_cast<Pair*>(EkzRealloc(mSetArray, EkzAllocSize(lRoom, sizeof(Pair))));
    ++mBlockCount;
}

int EkzMultiMap::Search(EkzHandle pKey) const
{
    return BinarySearch(mSetArray, mSetCount, pKey,
                        [](const Pair& pPair, EkzHandle pKey2) { return CompareKeys(pPair.mKey, pKey2); });
}

bool EkzMultiMap::Add(EkzHandle pKey, EkzHandle pItem)
{
    // No Sort is needed first: each insertion goes to its ordered place and Swap sorts before it
    // returns, so the array is in order even while the flag is set.
    Grow();
    const int lIndex =
        InsertionPlace(mSetArray, mSetCount, pKey,
                       [](const Pair& pPair, EkzHandle pKey2) { return CompareKeys(pPair.mKey, pKey2); });
    if (lIndex == mSetCount)
        mIsChanged = true;
    std::memmove(mSetArray + lIndex + 1, mSetArray + lIndex,
                 sizeof(Pair) * static_cast<size_t>(mSetCount - lIndex));
    mSetArray[lIndex].mKey = pKey;
    mSetArray[lIndex].mItem = pItem;
    ++mSetCount;
    return true;
}

EkzHandle EkzMultiMap::Get(EkzHandle pKey, int* pIndex)
{
    Sort();
    const int lIndex = Search(pKey);
    if (pIndex)
        *pIndex = lIndex;
    return lIndex >= 0 ? mSetArray[lIndex].mItem : 0;
}

bool EkzMultiMap::SetItem(EkzHandle pKey, EkzHandle pItem)
{
    if (mSetCount == 0)
        return false;
    Sort();
    const int lIndex = Search(pKey);
    if (lIndex < 0)
        return false;
    // The key is unchanged, so the order holds. Of several pairs with this key, only the one met
    // by the search is changed.
    mSetArray[lIndex].mItem = pItem;
    return true;
}

bool EkzMultiMap::Remove(EkzHandle pKey)
{
    int lIndex = -1;
    if (Get(pKey, &lIndex) == 0 || lIndex < 0)
        return false;
    return RemoveFromIndex(lIndex);
}

bool EkzMultiMap::RemoveItem(EkzHandle pItem)
{
    // Sorting up front keeps RemoveFromIndex from reordering pairs in the middle of the scan.
    Sort();
    bool lRemoved = false;
    for (int i = 0; i < mSetCount;)
    {
        if (mSetArray[i].mItem == pItem)
        {
            // The next pair slides into position i, so i stays: with items 5, 5, 7, removing 5
            // takes out both.
            RemoveFromIndex(i);
            lRemoved = true;
        }
        else
            ++i;
    }
    return lRemoved;
}

EkzHandle EkzMultiMap::GetFromIndex(int pIndex, EkzHandle* pKey)
{
    if (pIndex < 0 || pIndex >= mSetCount)
        return 0;
    Sort();
    if (pKey)
        *pKey = mSetArray[pIndex].mKey;
    return mSetArray[pIndex].mItem;
}

bool EkzMultiMap::RemoveFromIndex(int pIndex)
{
    if (pIndex < 0 || pIndex >= mSetCount)
        return false;
    Sort();
    std::memmove(mSetArray + pIndex, mSetArray + pIndex + 1,
                 sizeof(Pair) * static_cast<size_t>(mSetCount - pIndex - 1));
    --mSetCount;
    return true;
}

void EkzMultiMap::Swap()
{
    for (int i = 0; i < mSetCount; ++i)
    {
        const EkzHandle lKey = mSetArray[i].mKey;
        mSetArray[i].mKey = mSetArray[i].mItem;
        mSetArray[i].mItem = lKey;
    }
    // Sort returns at once unless the flag is set. Pairs (1, 9) and (2, 3) become (9, 1) and (3,
    // 2), then sort to (3, 2), (9, 1).
    mIsChanged = true;
    Sort();
}

void EkzMultiMap::Sort()
{
    if (!mIsChanged)
        return;
    if (mSetCount > 1)
        std::qsort(mSetArray, static_cast<size_t>(mSetCount), sizeof(Pair), MultiMapPairCompare);
    mIsChanged = false;
}

const EkzMultiMap::Pair* EkzMultiMap::FindEqual(EkzHandle pKey) const
{
    const int lIndex = Search(pKey);
    return lIndex >= 0 ? mSetArray + lIndex : nullptr;
}

void EkzMultiMap::Clear()
{
    EkzFree(mSetArray);
    mSetArray = nullptr;
    mSetCount = 0;
    mBlockCount = 0;
    mIsChanged = false;
}
