/*
 * Exercises an array of typed items whose storage sits in a replaceable implementation object,
 * reached through an untyped base interface and a typed template over it. Calls take a read or
 * write lock for their duration, while GetLocked hands out a view, either the storage itself or a
 * converted buffer, that keeps its lock until Release. Refusals show up as a return value plus a
 * status that later calls overwrite, so the tests read the status right after the call in
 * question. Many tests look past the public calls into the storage block to check capacity, block
 * presence and leftover values. Two tests swap the allocation handlers or count live blocks to pin
 * down memory behaviour.
 */
#include "ekzsdk/scene/geometry/ekzlayerelementarray.h"

#include "core/liveblocks.h"
#include "ekzsdk/core/arch/ekznew.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <new>
#include <vector>

namespace
{
typedef EkzLayerElementArray Arr;
typedef LockAccessStatus Lock;

// The result counts groups of four items, not items: five ints give 2. It reads the storage
// directly, so it takes no lock, but it needs an implementation to be set.
int Capacity(const EkzLayerElementArray& pArray)
{
    return pArray.GetImplementation()->mData.GetCapacity();
}

// Items go in one at a time, so the capacity follows the doubling rule and not the exact one: nine
// values end up with 4 groups, where a single AddMultiple(9) gives 3. Tests that check capacity
// rely on this.
EkzLayerElementArrayTemplate<int> Ints(const std::vector<int>& pValues)
{
    EkzLayerElementArrayTemplate<int> lArray(eEkzInt);
    for (int lValue : pValues)
        lArray.Add(lValue);
    return lArray;
}

// The count comes from the storage because GetCount needs a read lock and answers -1 while the
// array is write-locked. The items still go through GetAt, so the array must be readable when this
// is called.
std::vector<int> Values(const EkzLayerElementArrayTemplate<int>& pArray)
{
    std::vector<int> lValues;
    const int lCount = pArray.GetImplementation()->mData.GetCount();
    for (int i = 0; i < lCount; ++i)
        lValues.push_back(pArray.GetAt(i));
    return lValues;
}

// Counts the hook calls, as a storage that mirrors outside data would see them.
class CountingImp : public LayerElementArrayImp
{
public:
    // pItemSize is in bytes and has to match the value type of the array that receives this
    // storage, as in sizeof(int) for eEkzInt.
    explicit CountingImp(size_t pItemSize) : LayerElementArrayImp(pItemSize) {}
    void LockPostProcess() override { ++mLocks; }
    void UnlockPostProcess() override { ++mUnlocks; }
    int mLocks = 0;
    int mUnlocks = 0;
};

// Stands in for a failing realloc: it returns null and leaves the old block untouched, which is
// what lets the array keep its items after the exception.
void* RefusingRealloc(void*, size_t)
{
    return nullptr;
}
// Needed beside the realloc version because the two paths differ: growing the block goes through
// realloc, while the buffer of a converted view is obtained through malloc.
void* RefusingMalloc(size_t)
{
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Storage growth

TEST(EkzLayerElementArrayTest, AddingGrowsCapacityByDoublingGroupsOfFour)
{
    EkzLayerElementArrayTemplate<double> lArray(eEkzDouble);
    // Entry i is the capacity after i + 1 items. The 5th item needs a second group, the 9th needs
    // a third but doubling gives 4, and the 17th needs a fifth but gets 8.
    const int lExpected[] = {1, 1, 1, 1, 2, 2, 2, 2, 4, 4, 4, 4, 4, 4, 4, 4, 8};
    for (int i = 0; i < 17; ++i)
    {
        EXPECT_EQ(lArray.Add(i * 1.5), i);
        EXPECT_EQ(Capacity(lArray), lExpected[i]) << "after " << i + 1 << " items";
    }
    EXPECT_EQ(lArray.GetCount(), 17);
    EXPECT_EQ(lArray.GetAt(16), 24.0);
    // Eight groups of four 8-byte doubles take 256 bytes, and the block carries 8 bytes besides
    // its items, 264 in total. Unused slots count too, although just 17 are filled.
    EXPECT_EQ(lArray.GetImplementation()->mData.GetAllocatedBytes(), 8u + 8 * 4 * 8);
}

TEST(EkzLayerElementArrayTest, ResizeAllocatesExactGroupsAndKeepsAMatchingCapacity)
{
    EkzLayerElementArrayTemplate<int> lArray = Ints({1, 2, 3, 4, 5});
    EXPECT_EQ(lArray.GetCount(), 5);
    EXPECT_EQ(Capacity(lArray), 2);
    // Five items need ceil(5 / 4) = 2 groups, which is what the array already has, so the block
    // and its values stay as they are.
    EXPECT_TRUE(lArray.Resize(5, eZeroFill));
    EXPECT_EQ(Capacity(lArray), 2);
    EXPECT_EQ(Values(lArray), (std::vector<int>{1, 2, 3, 4, 5}));

    // Grows to exactly ceil(n / 4) groups, zero-filled, and shrinks the same way.
    EXPECT_TRUE(lArray.Resize(13, eZeroFill));
    EXPECT_EQ(Capacity(lArray), 4);
    EXPECT_EQ(lArray.GetAt(12), 0);
    EXPECT_EQ(lArray.GetAt(4), 5);
    EXPECT_TRUE(lArray.Resize(2, eZeroFill));
    EXPECT_EQ(Capacity(lArray), 1);
    EXPECT_EQ(Values(lArray), (std::vector<int>{1, 2}));
    // Resizing to nothing still keeps one group, so the block survives. A negative size is treated
    // as zero and reports success, unlike AddMultiple, which refuses it.
    EXPECT_TRUE(lArray.Resize(0, eZeroFill));
    EXPECT_EQ(Capacity(lArray), 1);
    EXPECT_EQ(lArray.GetCount(), 0);
    EXPECT_TRUE(lArray.Resize(-3, eZeroFill));
    EXPECT_EQ(lArray.GetCount(), 0);
}

TEST(EkzLayerElementArrayTest, BulkSizingAppendsExactGroupsAndSetCountKeepsTheTail)
{
    EkzLayerElementArrayTemplate<int> lArray(eEkzInt);
    // A count of zero or less is refused before any allocation, so a fresh array still has no
    // block afterwards. That matters because having a block changes what IsEqual and GetLocked
    // answer.
    EXPECT_FALSE(lArray.AddMultiple(0));
    EXPECT_FALSE(lArray.AddMultiple(-2));
    EXPECT_EQ(lArray.GetImplementation()->mData.HasBlock(), false);
    EXPECT_TRUE(lArray.AddMultiple(9, eZeroFill));
    EXPECT_EQ(lArray.GetCount(), 9);
    // ceil(9 / 4) = 3 groups. Adding nine items singly would have doubled from 2 to 4.
    EXPECT_EQ(Capacity(lArray), 3);
    for (int i = 0; i < 9; ++i)
        lArray.SetAt(i, 10 + i);

    // Lowering the count neither frees nor clears; raising it again without fill shows them.
    EXPECT_TRUE(lArray.SetCount(2));
    EXPECT_EQ(lArray.GetCount(), 2);
    EXPECT_EQ(Capacity(lArray), 3);
    EXPECT_TRUE(lArray.SetCount(5, eNoFill));
    EXPECT_EQ(Values(lArray), (std::vector<int>{10, 11, 12, 13, 14}));
    EXPECT_TRUE(lArray.SetCount(-1));
    EXPECT_EQ(lArray.GetCount(), 0);
    EXPECT_EQ(Capacity(lArray), 3);

    // A zero-filled resize clears what lies past the old count even within the capacity.
    EXPECT_TRUE(lArray.Resize(6, eZeroFill));
    EXPECT_EQ(Values(lArray), (std::vector<int>(6, 0)));
}

TEST(EkzLayerElementArrayTest, CountsThatWouldOverflowAreRefusedAndLeaveTheArray)
{
    EkzLayerElementArrayTemplate<int> lArray = Ints({7});
    // One item plus INT_MAX does not fit in an int. The sum has to be refused before the count or
    // the block changes, and the write lock taken for the call must be given back.
    EXPECT_FALSE(lArray.AddMultiple(INT_MAX));
    EXPECT_EQ(lArray.GetStatus(), Lock::eBadValue);
    EXPECT_EQ(lArray.GetCount(), 1);
    EXPECT_EQ(lArray.GetAt(0), 7);
    EXPECT_FALSE(lArray.IsWriteLocked());
}

TEST(EkzLayerElementArrayTest, FailedGrowthLeavesTheArrayAsItWasAndUnlocked)
{
    EkzLayerElementArrayTemplate<EkzVector4> lArray(eEkzDouble4);
    for (int i = 0; i < 4; ++i)
        lArray.Add(EkzVector4(i, i, i, 1));
    // The four items fill the single group, so the next Add has to grow the block and meets the
    // refusing handler. The handler is shared state: EXPECT_ checks are used up to the restore
    // because an ASSERT_ would return early and leave later tests without realloc.
    EkzSetReallocHandler(RefusingRealloc);
    EXPECT_THROW(lArray.Add(EkzVector4(9, 9, 9, 9)), std::bad_alloc);
    EXPECT_THROW(lArray.Resize(100), std::bad_alloc);
    EXPECT_THROW(lArray.AddMultiple(100), std::bad_alloc);
    EXPECT_THROW(lArray.SetCount(100), std::bad_alloc);
    EkzSetReallocHandler(EkzGetDefaultReallocHandler());
    // The exceptions passed through calls that take the write lock, so this shows the lock is
    // released during unwinding as well as on a normal return.
    EXPECT_FALSE(lArray.IsWriteLocked());
    EXPECT_FALSE(lArray.IsInUse());
    EXPECT_EQ(lArray.GetCount(), 4);
    EXPECT_EQ(Capacity(lArray), 1);
    EXPECT_EQ(lArray.GetAt(3), EkzVector4(3, 3, 3, 1));

    // A conversion that cannot get its buffer leaves no lock and no view behind.
    EkzSetMallocHandler(RefusingMalloc);
    EXPECT_THROW(lArray.GetLocked(Arr::eReadLock, eEkzDouble3), std::bad_alloc);
    EkzSetMallocHandler(EkzGetDefaultMallocHandler());
    EXPECT_FALSE(lArray.IsInUse());
    // Four doubles of 8 bytes. A Double3 view would have set the stride to 24, so the failed call
    // must not have changed it.
    EXPECT_EQ(lArray.GetStride(), 32u);
}

TEST(EkzLayerElementArrayTest, AddingAnItemOfTheArrayItselfSurvivesTheGrowth)
{
    EkzLayerElementArrayTemplate<EkzVector2> lArray(eEkzDouble2);
    lArray.Add(EkzVector2(1, 2));
    // The block is regrown when the 5th, 9th, 17th and 33rd items arrive. At those adds the source
    // reference points into memory that realloc may release, so the value has to be saved before
    // growing.
    for (int i = 0; i < 40; ++i)
        lArray.Add(lArray.ItemReference(0)); // the reference points into the block being moved
    EXPECT_EQ(lArray.GetCount(), 41);
    EXPECT_EQ(lArray.GetAt(40), EkzVector2(1, 2));
    // Source and destination are the same bytes here, and the item must come out unchanged.
    lArray.SetAt(3, lArray.ItemReference(3));
    EXPECT_EQ(lArray.GetAt(3), EkzVector2(1, 2));
}

// ---------------------------------------------------------------------------------------------
// Reading and writing items

TEST(EkzLayerElementArrayTest, InsertAtAcceptsIndicesUpToTheCount)
{
    EkzLayerElementArrayTemplate<int> lArray = Ints({1, 2, 3});
    // An index equal to the count appends. With four items then present, index 5 would leave a gap
    // and is refused, as is a negative one.
    EXPECT_EQ(lArray.InsertAt(3, 4), 3);
    EXPECT_EQ(lArray.InsertAt(5, 9), -1);
    EXPECT_EQ(lArray.GetStatus(), Lock::eBadValue);
    EXPECT_EQ(lArray.InsertAt(-1, 9), -1);
    EXPECT_EQ(lArray.InsertAt(0, 0), 0);
    EXPECT_EQ(lArray.InsertAt(2, 7), 2);
    // A successful call resets the status that the refused inserts left behind.
    EXPECT_EQ(lArray.GetStatus(), Lock::eSuccess);
    EXPECT_EQ(Values(lArray), (std::vector<int>{0, 1, 7, 2, 3, 4}));
    int lItem = 5;
    // The qualified name reaches the untyped base call, which takes a pointer and a type tag. A
    // null item or a tag other than the array's own is refused, while eEkzUndefined is accepted
    // and takes the item as the array's type.
    EXPECT_EQ(lArray.EkzLayerElementArray::InsertAt(0, nullptr, eEkzInt), -1);
    EXPECT_EQ(lArray.EkzLayerElementArray::InsertAt(0, &lItem, eEkzDouble), -1);
    EXPECT_EQ(lArray.GetStatus(), Lock::eUnsupportedDTConversion);
    EXPECT_EQ(lArray.EkzLayerElementArray::Add(&lItem, eEkzUndefined), 6);
}

TEST(EkzLayerElementArrayTest, GetAtOutsideTheItemsZeroFillsAndFails)
{
    EkzLayerElementArrayTemplate<EkzVector4> lArray(eEkzDouble4);
    lArray.Add(EkzVector4(1, 2, 3, 4));
    EkzVector4 lItem(7, 7, 7, 7);
    void* lPtr = &lItem;
    // Index 1 equals the count, so it is already outside. The caller's item is overwritten with
    // zeros, so a caller that ignores the result sees zeros and not its earlier 7s.
    EXPECT_FALSE(lArray.EkzLayerElementArray::GetAt(1, &lPtr, eEkzDouble4));
    EXPECT_EQ(lArray.GetStatus(), Lock::eBadValue);
    EXPECT_EQ(lItem, EkzVector4(0, 0, 0, 0));
    EXPECT_TRUE(lArray.EkzLayerElementArray::GetAt(0, &lPtr, eEkzFloat)); // the type is ignored
    EXPECT_EQ(lItem, EkzVector4(1, 2, 3, 4));
    EXPECT_FALSE(lArray.EkzLayerElementArray::GetAt(0, nullptr, eEkzDouble4));

    // The typed face: the value or all-zero bytes (a black transparent colour, not white).
    EkzLayerElementArrayTemplate<EkzColor> lColors(eEkzDouble4);
    const EkzColor lMissing = lColors.GetAt(0);
    EXPECT_EQ(lMissing.mRed, 0.0);
    EXPECT_EQ(lMissing.mAlpha, 0.0);
    EXPECT_EQ(lColors.GetLast().mAlpha, 0.0);
    lColors.Add(EkzColor(0.25, 0.5, 0.75, 1.0));
    EXPECT_EQ(lColors[0], EkzColor(0.25, 0.5, 0.75, 1.0));
    EXPECT_EQ(lColors.GetFirst(), lColors.GetLast());
}

TEST(EkzLayerElementArrayTest, FindSearchesForwardAndFindBeforeSkipsTheStartItem)
{
    EkzLayerElementArrayTemplate<int> lEmpty(eEkzInt);
    EXPECT_EQ(lEmpty.Find(3), -1);
    // A search that finds nothing leaves eNoReadLock, the same status a refused read lock gives.
    // Status alone cannot tell a miss from a locked array.
    EXPECT_EQ(lEmpty.GetStatus(), Lock::eNoReadLock);

    EkzLayerElementArrayTemplate<int> lArray = Ints({5, 6, 5, 8});
    EXPECT_EQ(lArray.Find(5), 0);
    EXPECT_EQ(lArray.GetStatus(), Lock::eSuccess);
    // The search starts behind the given index: from 0 it looks at 1, 2 and 3 and finds the second
    // 5 at index 2. From 2 just the 8 is left, so there is no hit.
    EXPECT_EQ(lArray.FindAfter(0, 5), 2);
    EXPECT_EQ(lArray.FindAfter(2, 5), -1);
    EXPECT_EQ(lArray.GetStatus(), Lock::eNoReadLock);
    // A start index outside the items is a bad value, not a miss, although both return -1. An
    // index equal to the count, here 4, is outside as well.
    EXPECT_EQ(lArray.FindAfter(-2, 5), -1);
    EXPECT_EQ(lArray.GetStatus(), Lock::eBadValue);
    EXPECT_EQ(lArray.FindAfter(4, 5), -1);
    EXPECT_EQ(lArray.GetStatus(), Lock::eBadValue);

    EXPECT_EQ(lArray.FindBefore(4, 8), -1);
    EXPECT_EQ(lArray.GetStatus(), Lock::eBadValue);
    EXPECT_EQ(lArray.FindBefore(3, 8), -1); // the last item is only reachable forwards
    EXPECT_EQ(lArray.Find(8), 3);
    // Searching backwards from 3 yields the nearest match at 2, not the first one at 0. Continuing
    // from each hit walks the matches in reverse until -1.
    EXPECT_EQ(lArray.FindBefore(3, 5), 2);
    EXPECT_EQ(lArray.FindBefore(2, 5), 0);
    EXPECT_EQ(lArray.FindBefore(0, 5), -1);
    // The hits, misses and rejected indices above each have to give back the read lock they took.
    // One leaked lock would block later writes.
    EXPECT_EQ(lArray.GetReadLockCount(), 0);
}

TEST(EkzLayerElementArrayTest, RemovingKeepsTheCapacityAndTypedRemovesGiveDefaults)
{
    EkzLayerElementArrayTemplate<int> lArray = Ints({1, 2, 3, 4, 5});
    // The values go from 1 2 3 4 5 to 1 3 4 5, then 1 3 4, then 1 3. Two items would fit one
    // group, yet the capacity stays at 2 because removing never shrinks the block.
    EXPECT_EQ(lArray.RemoveAt(1), 2);
    EXPECT_EQ(lArray.RemoveLast(), 5);
    EXPECT_TRUE(lArray.RemoveIt(4));
    EXPECT_FALSE(lArray.RemoveIt(42));
    EXPECT_EQ(Values(lArray), (std::vector<int>{1, 3}));
    EXPECT_EQ(Capacity(lArray), 2);
    EXPECT_EQ(lArray.RemoveAt(2), 0);
    EXPECT_EQ(lArray.GetStatus(), Lock::eBadValue);

    EkzLayerElementArrayTemplate<EkzColor> lColors(eEkzDouble4);
    // A failed typed remove returns a default-constructed item, whereas a failed GetAt returns
    // zero bytes. For int both are 0, but for a colour they differ.
    EXPECT_EQ(lColors.RemoveLast(), EkzColor()); // opaque white
    lColors.SetLast(EkzColor(0, 0, 0, 0));
    EXPECT_EQ(lColors.GetStatus(), Lock::eBadValue);
    lColors.Add(EkzColor(0.1, 0.2, 0.3, 0.4));
    lColors.SetLast(EkzColor(0.5, 0.5, 0.5, 0.5));
    EXPECT_EQ(lColors.RemoveAt(0), EkzColor(0.5, 0.5, 0.5, 0.5));
    // The array holds no items at this point but still owns its block. Clear is the call that
    // gives the block up.
    EXPECT_EQ(lColors.GetImplementation()->mData.HasBlock(), true);
    lColors.Clear();
    EXPECT_EQ(lColors.GetImplementation()->mData.HasBlock(), false);
    EXPECT_EQ(lColors.GetCount(), 0);
}

TEST(EkzLayerElementArrayTest, ReferencesAddressItemsWithoutKeepingALock)
{
    EkzLayerElementArrayTemplate<double> lArray(eEkzDouble);
    lArray.Add(1.0);
    lArray.Add(2.0);
    lArray.ItemReference(1) = 5.0;
    EXPECT_EQ(lArray.GetAt(1), 5.0);
    EXPECT_FALSE(lArray.IsWriteLocked());
    // An invalid index yields a reference to a zero item outside the storage. Both invalid calls
    // give the same address, so a value written through one would be visible through the other.
    double& lFallback = lArray.ItemReference(9);
    EXPECT_EQ(lFallback, 0.0);
    EXPECT_EQ(&lFallback, &lArray.ItemReference(-1));
    EXPECT_EQ(lArray.GetReference(0, eEkzInt), nullptr);
    EXPECT_EQ(lArray.GetStatus(), Lock::eUnsupportedDTConversion);

    // GetReferenceTo answers only a caller that holds the write lock.
    void* lOut = &lOut;
    // lOut starts as a non-null pointer, so finding null afterwards proves that the refused call
    // wrote to it.
    lArray.GetReferenceTo(0, &lOut, eEkzDouble);
    EXPECT_EQ(lOut, nullptr);
    EXPECT_EQ(lArray.GetStatus(), Lock::eNoWriteLock);
    EXPECT_TRUE(lArray.ReadWriteLock());
    lArray.GetReferenceTo(0, &lOut, eEkzUndefined);
    EXPECT_EQ(lOut, lArray.GetImplementation()->mData.GetItem(0));
    EXPECT_EQ(lArray.GetStatus(), Lock::eSuccess);
    lArray.ReadWriteUnlock();

    // GetReference needs the write lock for a moment, so even a single reader makes it return null
    // for a valid index and type.
    EXPECT_EQ(lArray.ReadLock(), 1);
    EXPECT_EQ(lArray.GetReference(0, eEkzDouble), nullptr);
    EXPECT_EQ(lArray.ReadUnlock(), 0);

    EXPECT_FALSE(lArray.IsInUse());
    // This check comes last because the array stays marked as in use after handing out the raw
    // pointer, which would spoil later IsInUse checks.
    EXPECT_EQ(lArray.GetDataPtr(), lArray.GetImplementation()->mData.GetItems());
    EXPECT_TRUE(lArray.IsInUse()); // for good
}

TEST(EkzLayerElementArrayTest, IsEqualComparesCountsBlocksAndBytes)
{
    EkzLayerElementArrayTemplate<int> lNew1(eEkzInt), lNew2(eEkzInt);
    EXPECT_TRUE(lNew1.IsEqual(lNew2));
    EkzLayerElementArrayTemplate<int> lEmptied = Ints({4});
    lEmptied.RemoveAt(0);
    // Both arrays have zero items, but lEmptied still has a block and lNew1 never got one. That
    // difference alone makes them unequal, in either direction.
    EXPECT_FALSE(lEmptied.IsEqual(lNew1));
    EXPECT_FALSE(lNew1.IsEqual(lEmptied));

    EkzLayerElementArrayTemplate<int> lA = Ints({1, 2, 3}), lB = Ints({1, 2, 3}), lC = Ints({1, 2, 4});
    EXPECT_TRUE(lA.IsEqual(lB));
    EXPECT_FALSE(lA.IsEqual(lC));
    EXPECT_FALSE(lA.IsEqual(Ints({1, 2})));
    EkzLayerElementArrayTemplate<float> lFloats(eEkzFloat); // same bytes, other type: equal
    int lBits = 1;
    for (int i = 1; i <= 3; ++i)
    {
        float lValue;
        lBits = i;
        // Copying the bits gives floats whose bytes equal the ints 1, 2 and 3. A plain conversion
        // would store 1.0f, whose bytes differ from those of the int 1.
        std::memcpy(&lValue, &lBits, 4);
        lFloats.Add(lValue);
    }
    EXPECT_TRUE(lA.IsEqual(lFloats));
    // Items of another size are not read past their end.
    EkzLayerElementArrayTemplate<EkzVector4> lWide(eEkzDouble4);
    for (int i = 0; i < 3; ++i)
        lWide.Add(EkzVector4());
    // The counts match at three, so the item size has to decide: 12 bytes against 96. Both
    // directions are checked because either array can be the one whose size drives the comparison.
    EXPECT_FALSE(lA.IsEqual(lWide));
    EXPECT_FALSE(lWide.IsEqual(lA));
}

TEST(EkzLayerElementArrayTest, TypedAssignmentAndCopyToCopyEveryItem)
{
    EkzLayerElementArrayTemplate<int> lSource = Ints({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    EkzLayerElementArrayTemplate<int> lTarget = Ints({42, 43});
    lTarget = lSource;
    EXPECT_EQ(lTarget.GetStatus(), Lock::eSuccess);
    EXPECT_EQ(Values(lTarget), Values(lSource));
    EXPECT_TRUE(lTarget.IsEqual(lSource));
    EXPECT_FALSE(lTarget.IsInUse());
    EXPECT_FALSE(lSource.IsInUse());
    // Self-assignment must not empty the target before copying, nor block itself by holding the
    // read and write lock of the same array.
    lTarget = lTarget;
    EXPECT_EQ(lTarget.GetCount(), 10);
    lTarget = EkzLayerElementArrayTemplate<int>(eEkzInt);
    EXPECT_EQ(lTarget.GetCount(), 0);

    EkzArray<int> lCopy;
    // The target starts with an item of its own, so a count of 10 shows that CopyTo replaces the
    // contents and does not append.
    lCopy.Add(77);
    lSource.CopyTo(lCopy);
    EXPECT_EQ(lSource.GetStatus(), Lock::eSuccess);
    ASSERT_EQ(lCopy.GetCount(), 10);
    EXPECT_EQ(lCopy[9], 9);

    EkzLayerElementArrayTemplate<int> lEnums(eEkzEnum);
    lEnums.EkzLayerElementArray::AddMultiple(3);
    // The typed face is int but the tag is eEkzEnum, so the copy is refused. lCopy still held ten
    // items from the previous copy, and they are dropped on refusal.
    lEnums.CopyTo(lCopy);
    EXPECT_EQ(lCopy.GetCount(), 0);
    EXPECT_EQ(lEnums.GetStatus(), Lock::eUnsupportedDTConversion);
}

TEST(EkzLayerElementArrayTest, AssignmentFromAnArrayBeingWrittenKeepsTheTarget)
{
    EkzLayerElementArrayTemplate<int> lSource = Ints({1, 2, 3});
    EkzLayerElementArrayTemplate<int> lTarget = Ints({8, 9});
    // The read-write view write-locks the source, so the assignment cannot get its read lock. The
    // failure is recorded on the target, which must notice it before giving up its own items.
    void* lView = lSource.GetLocked(Arr::eReadWriteLock);
    ASSERT_NE(lView, nullptr);
    lTarget = lSource;
    EXPECT_EQ(lTarget.GetStatus(), Lock::eNoReadLock);
    EXPECT_EQ(Values(lTarget), (std::vector<int>{8, 9}));
    EXPECT_FALSE(lTarget.IsWriteLocked());
    lSource.Release(&lView);
    lTarget = lSource;
    EXPECT_EQ(Values(lTarget), (std::vector<int>{1, 2, 3}));
}

TEST(EkzLayerElementArrayTest, CopyConstructionOwnsItsOwnStorage)
{
    EkzLayerElementArrayTemplate<int> lSource = Ints({1, 2, 3});
    EkzLayerElementArrayTemplate<int> lCopy(lSource);
    // Separate implementations mean that writes, locks and status-bearing operations on the copy's
    // storage do not reach the source.
    EXPECT_NE(lCopy.GetImplementation(), lSource.GetImplementation());
    EXPECT_TRUE(lCopy.IsEqual(lSource));
    lCopy.SetAt(0, 100);
    EXPECT_EQ(lSource.GetAt(0), 1);
    EXPECT_EQ(lCopy.GetAt(0), 100);
}

TEST(EkzLayerElementArrayTest, TypedFaceOverItemsOfAnotherSizeTouchesNothing)
{
    // A typed array built with a foreign tag must never copy sizeof(T) bytes of other-sized items.
    EkzLayerElementArrayTemplate<int> lNarrow(eEkzDouble4);
    EkzVector4 lWide(1, 2, 3, 4);
    EXPECT_EQ(lNarrow.EkzLayerElementArray::Add(&lWide, eEkzDouble4), 0);
    EXPECT_EQ(lNarrow.GetAt(0), 0);
    EXPECT_EQ(lNarrow.Add(5), -1);
    // A typed remove cannot return a 32-byte item as an int, so it returns the default and leaves
    // the item in place. The count of 1 below confirms that nothing was removed.
    EXPECT_EQ(lNarrow.RemoveLast(), 0);
    EXPECT_EQ(lNarrow.GetCount(), 1);
    EXPECT_EQ(lNarrow.ItemReference(0), 0);

    EkzLayerElementArrayTemplate<EkzVector4> lTall(eEkzInt);
    EXPECT_EQ(lTall.EkzLayerElementArray::Add(&lWide, eEkzInt), 0);
    // The stored item is 4 bytes, so copying 32 would read beyond it. The typed call returns zeros
    // instead.
    EXPECT_EQ(lTall.GetAt(0), EkzVector4(0, 0, 0, 0));
    EkzLayerElementArrayTemplate<EkzVector4> lProper(eEkzDouble4);
    lProper.Add(lWide);
    lTall = lProper;
    // The items differ in size, 32 bytes against 4, so the assignment is refused and the single
    // old item stays.
    EXPECT_EQ(lTall.GetStatus(), Lock::eUnsupportedDTConversion);
    EXPECT_EQ(lTall.GetImplementation()->mData.GetCount(), 1);
}

TEST(EkzLayerElementArrayTest, TypedAddsOfAnotherValueTypeAreRefusedWithTheirStatus)
{
    // Other-sized and same-sized items of another type alike.
    EkzLayerElementArrayTemplate<int> lNarrow(eEkzDouble4);
    EXPECT_EQ(lNarrow.Add(5), -1);
    EXPECT_EQ(lNarrow.GetStatus(), Lock::eUnsupportedDTConversion);
    EXPECT_EQ(lNarrow.InsertAt(0, 5), -1);
    EXPECT_EQ(lNarrow.GetStatus(), Lock::eUnsupportedDTConversion);
    // float and int are both 4 bytes, so a size check alone would let this pass and store the bits
    // of 1.5f as an int. The type tag has to be compared too.
    EkzLayerElementArrayTemplate<float> lSameSize(eEkzInt);
    EXPECT_EQ(lSameSize.Add(1.5f), -1);
    EXPECT_EQ(lSameSize.GetStatus(), Lock::eUnsupportedDTConversion);
    EXPECT_EQ(lSameSize.GetCount(), 0);
    EkzLayerElementArrayTemplate<int> lRight(eEkzInt);
    EXPECT_EQ(lRight.Add(5), 0);
    EXPECT_EQ(lRight.GetStatus(), Lock::eSuccess);
}

TEST(EkzLayerElementArrayTest, WithoutStorageEveryCallIsRefused)
{
    EkzLayerElementArrayTemplate<int> lArray = Ints({1});
    lArray.SetImplementation(nullptr);
    EXPECT_EQ(lArray.GetCount(), 0);
    // GetCount answers 0 here, where a write-locked array answers -1. The status separates no
    // storage from a really empty array.
    EXPECT_EQ(lArray.GetStatus(), Lock::eBadValue);
    EXPECT_EQ(lArray.Add(1), -1);
    EXPECT_EQ(lArray.GetAt(0), 0);
    EXPECT_FALSE(lArray.Resize(3));
    EXPECT_FALSE(lArray.SetCount(3));
    EXPECT_FALSE(lArray.AddMultiple(3));
    EXPECT_EQ(lArray.GetLocked(Arr::eReadLock), nullptr);
    EXPECT_EQ(lArray.GetDataPtr(), nullptr);
    EXPECT_EQ(lArray.Find(1), -1);
    lArray.Clear();
    EXPECT_EQ(lArray.GetStatus(), Lock::eBadValue);
    EkzArray<int> lCopy;
    lArray.CopyTo(lCopy);
    EXPECT_EQ(lCopy.GetCount(), 0);
    // An array without storage compares equal to a new one that has no block yet.
    EXPECT_TRUE(lArray.IsEqual(EkzLayerElementArrayTemplate<int>(eEkzInt)));
    lArray.SetImplementation(EkzNew<LayerElementArrayImp>(sizeof(int)));
    EXPECT_EQ(lArray.Add(4), 0);
}

// ---------------------------------------------------------------------------------------------
// Locks and scopes

TEST(EkzLayerElementArrayTest, ReadLocksCountAndExcludeTheWriteLock)
{
    EkzLayerElementArrayTemplate<int> lArray = Ints({1, 2});
    // ReadLock returns the number of readers including this one, or 0 when refused. ReadUnlock
    // returns the readers left, or -1 when there was none to release.
    EXPECT_EQ(lArray.ReadLock(), 1);
    EXPECT_EQ(lArray.ReadLock(), 2);
    EXPECT_FALSE(lArray.ReadWriteLock());
    EXPECT_FALSE(lArray.WriteLock());
    EXPECT_EQ(lArray.Add(3), -1);
    EXPECT_EQ(lArray.GetStatus(), Lock::eNoWriteLock);
    EXPECT_EQ(lArray.GetCount(), 2); // readers may still read
    EXPECT_EQ(lArray.ReadUnlock(), 1);
    EXPECT_EQ(lArray.ReadUnlock(), 0);
    EXPECT_EQ(lArray.ReadUnlock(), -1);

    EXPECT_TRUE(lArray.ReadWriteLock());
    // Because the write lock does not nest, the single WriteUnlock below releases both calls. Code
    // that locks twice loses its protection at the first unlock.
    EXPECT_TRUE(lArray.ReadWriteLock()); // a flag, not a count
    EXPECT_EQ(lArray.ReadLock(), 0);
    // GetCount takes a read lock itself, so it fails even for the caller that holds the write
    // lock. Code in a write scope must get the count before locking.
    EXPECT_EQ(lArray.GetCount(), -1);
    EXPECT_EQ(lArray.GetStatus(), Lock::eNoReadLock);
    EXPECT_EQ(lArray.ReadUnlock(), -1);
    EXPECT_TRUE(lArray.IsInUse());
    lArray.WriteUnlock();
    EXPECT_FALSE(lArray.IsWriteLocked());
    EXPECT_FALSE(lArray.IsInUse());
}

TEST(EkzLayerElementArrayTest, WriteLockKeepsTheCountAndZeroesTheValues)
{
    EkzLayerElementArrayTemplate<EkzVector4> lArray(eEkzDouble4);
    for (int i = 0; i < 3; ++i)
        lArray.Add(EkzVector4(i + 1, 2, 3, 1));
    // eWriteLock does not preserve the old values: the view starts as zeros, and items the caller
    // leaves unwritten stay zero. Use eReadWriteLock to edit existing values.
    EkzVector4* lView = static_cast<EkzVector4*>(lArray.GetLocked(Arr::eWriteLock));
    ASSERT_NE(lView, nullptr);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(lView[i], EkzVector4(0, 0, 0, 0));
    lView[1] = EkzVector4(5, 6, 7, 8);
    lArray.Release(reinterpret_cast<void**>(&lView));
    EXPECT_EQ(lView, nullptr);
    EXPECT_EQ(lArray.GetCount(), 3);
    EXPECT_EQ(lArray.GetAt(1), EkzVector4(5, 6, 7, 8));

    // Plain WriteLock on an oversized block re-creates exactly the groups needed.
    EkzLayerElementArrayTemplate<int> lInts = Ints({1, 2, 3, 4, 5, 6, 7, 8, 9});
    // Nine single adds gave 4 groups, and SetCount(2) keeps them. WriteLock then needs ceil(2 / 4)
    // = 1 group and rebuilds the block to that size, which also loses the values 1 and 2.
    EXPECT_TRUE(lInts.SetCount(2));
    EXPECT_TRUE(lInts.WriteLock());
    EXPECT_EQ(Capacity(lInts), 1);
    lInts.WriteUnlock();
    EXPECT_EQ(Values(lInts), (std::vector<int>{0, 0}));
}

TEST(EkzLayerElementArrayTest, HooksRunOnEveryLockAndOnlyOnRealWriteReleases)
{
    EkzLayerElementArrayTemplate<int> lArray(eEkzInt);
    // The raw pointer is kept so that the counters can be read while the array uses this storage.
    CountingImp* lImp = EkzNew<CountingImp>(sizeof(int));
    lArray.SetImplementation(lImp);
    lArray.Add(1); // write scope
    EXPECT_EQ(lImp->mLocks, 1);
    EXPECT_EQ(lImp->mUnlocks, 1);
    lArray.GetCount(); // read scope: lock hook only
    lArray.ReadLock();
    lArray.ReadUnlock();
    EXPECT_EQ(lImp->mLocks, 3);
    EXPECT_EQ(lImp->mUnlocks, 1);
    lArray.WriteUnlock(); // not held: nothing is released
    EXPECT_EQ(lImp->mUnlocks, 1);
    void* lView = lArray.GetLocked(Arr::eReadWriteLock);
    // A refused call must run neither hook. The lock count therefore moves from 3 to 4 for the
    // view alone, and the unlock count from 1 to 2 for its release.
    lArray.Add(2); // refused by the read bit of the view
    lArray.Release(&lView);
    EXPECT_EQ(lImp->mLocks, 4);
    EXPECT_EQ(lImp->mUnlocks, 2);
    int lItem = 1;
    void* lPtr = &lItem;
    // RemoveIt reads to find the item and writes to remove it, yet the unlock hook runs once, for
    // the write part.
    EXPECT_TRUE(lArray.EkzLayerElementArray::RemoveIt(&lPtr, eEkzInt));
    EXPECT_EQ(lImp->mUnlocks, 3);
}

TEST(EkzLayerElementArrayTest, RemoveItWhileAnotherReaderHoldsALockKeepsTheItem)
{
    EkzLayerElementArrayTemplate<int> lArray = Ints({1, 2, 3});
    lArray.ReadLock();
    // The search succeeds beside the other reader, but removal then needs the write lock and is
    // refused. Any read lock used for the search must be gone by then, or RemoveIt would block
    // itself in the second attempt below.
    EXPECT_FALSE(lArray.RemoveIt(2));
    EXPECT_EQ(lArray.GetStatus(), Lock::eNoWriteLock);
    lArray.ReadUnlock();
    EXPECT_EQ(Values(lArray), (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(lArray.RemoveIt(2));
    EXPECT_EQ(Values(lArray), (std::vector<int>{1, 3}));
}

// ---------------------------------------------------------------------------------------------
// Locked views

TEST(EkzLayerElementArrayTest, DirectViewsAreTheStorageItself)
{
    EkzLayerElementArrayTemplate<EkzVector2> lArray(eEkzDouble2);
    EXPECT_EQ(lArray.GetLocked(Arr::eReadLock), nullptr); // no block: nothing to lock
    EXPECT_FALSE(lArray.IsInUse());
    lArray.Add(EkzVector2(1, 2));
    void* lView = lArray.GetLocked(Arr::eReadWriteLock, eEkzDouble2);
    // With a matching type there is no buffer: writes through the view land in the storage at
    // once, and Release has just the lock to give back.
    EXPECT_EQ(lView, lArray.GetImplementation()->mData.GetItems());
    static_cast<EkzVector2*>(lView)[0] = EkzVector2(3, 4);
    lArray.Release(&lView);
    EXPECT_EQ(lArray.GetAt(0), EkzVector2(3, 4));
    EXPECT_FALSE(lArray.IsInUse());

    // A reference array hands out its items also for the undefined type; others refuse.
    EkzLayerElementArrayTemplate<void*> lPointers(eEkzReference);
    lPointers.Add(&lArray);
    void* lRefs = lPointers.GetLocked(Arr::eReadLock, eEkzUndefined);
    ASSERT_NE(lRefs, nullptr);
    EXPECT_EQ(static_cast<void**>(lRefs)[0], &lArray);
    lPointers.Release(&lRefs);
    EXPECT_EQ(lArray.GetLocked(Arr::eReadLock, eEkzUndefined), nullptr);
    EXPECT_FALSE(lArray.IsInUse());
    // A mode outside the enumeration is rejected without leaving any lock behind.
    EXPECT_EQ(lArray.GetLocked(static_cast<Arr::ELockMode>(7)), nullptr);
    EXPECT_FALSE(lArray.IsInUse());
}

TEST(EkzLayerElementArrayTest, ConvertedReadWriteViewIsWrittenBackOnRelease)
{
    EkzLayerElementArrayTemplate<double> lArray(eEkzDouble);
    lArray.Add(1.25);
    lArray.Add(-2.0);
    // The types differ, so the view is a separate float buffer and the stride reports 4 bytes
    // until Release. The values used are exact in binary, which allows the comparisons to be
    // exact.
    float* lView = static_cast<float*>(lArray.GetLocked(Arr::eReadWriteLock, eEkzFloat));
    ASSERT_NE(lView, nullptr);
    EXPECT_EQ(lArray.GetStride(), 4u);
    EXPECT_EQ(lView[0], 1.25f);
    EXPECT_EQ(lView[1], -2.0f);
    lView[0] = 0.5f;
    // Release converts the floats back to doubles, restores the stride to 8 and clears the
    // caller's pointer.
    lArray.Release(reinterpret_cast<void**>(&lView), eEkzFloat);
    EXPECT_EQ(lView, nullptr);
    EXPECT_EQ(lArray.GetStride(), 8u);
    EXPECT_EQ(lArray.GetAt(0), 0.5);
    EXPECT_EQ(lArray.GetAt(1), -2.0);
    EXPECT_FALSE(lArray.IsInUse());
}

TEST(EkzLayerElementArrayTest, ConvertedReadViewIsAPrivateCopy)
{
    EkzLayerElementArrayTemplate<EkzVector4> lArray(eEkzDouble4);
    lArray.Add(EkzVector4(1, 2, 3, 4));
    // The conversion drops the fourth component, giving items of 3 * 8 = 24 bytes. Since the view
    // is for reading, the 99.0 written below is discarded on Release.
    double* lView = static_cast<double*>(lArray.GetLocked(Arr::eReadLock, eEkzDouble3));
    ASSERT_NE(lView, nullptr);
    EXPECT_EQ(lArray.GetStride(), 24u);
    EXPECT_EQ(lView[2], 3.0);
    lView[0] = 99.0;
    lArray.Release(reinterpret_cast<void**>(&lView), eEkzDouble3);
    EXPECT_EQ(lArray.GetAt(0), EkzVector4(1, 2, 3, 4));
    EXPECT_EQ(lArray.GetStride(), 32u);
}

TEST(EkzLayerElementArrayTest, UnconvertibleViewsFailWithoutLockOrStatus)
{
    EkzLayerElementArrayTemplate<EkzVector2> lArray(eEkzDouble2);
    lArray.Add(EkzVector2(1, 2));
    // Clearing first makes the eSuccess checks below meaningful: they show that a failed
    // conversion reports itself by the null pointer alone.
    lArray.ClearStatus();
    // The list mixes types with no conversion from two doubles, the undefined tag and a value
    // outside the enumeration, since each could fail at a different point. Lock state and stride
    // are checked after every attempt.
    const EEkzType lTypes[] = {eEkzInt,  eEkzDouble4,   eEkzString,
                               eEkzBlob, eEkzUndefined, static_cast<EEkzType>(99)};
    const Arr::ELockMode lModes[] = {Arr::eReadLock, Arr::eReadWriteLock};
    for (EEkzType lType : lTypes)
        for (Arr::ELockMode lMode : lModes)
        {
            EXPECT_EQ(lArray.GetLocked(lMode, lType), nullptr) << lType;
            EXPECT_EQ(lArray.GetStatus(), Lock::eSuccess);
            EXPECT_FALSE(lArray.IsInUse());
            EXPECT_EQ(lArray.GetStride(), 16u);
        }
    // References have no conversion at all.
    EkzLayerElementArrayTemplate<void*> lPointers(eEkzReference);
    lPointers.Add(nullptr);
    EXPECT_EQ(lPointers.GetLocked(Arr::eReadLock, eEkzInt), nullptr);
    EXPECT_FALSE(lPointers.IsInUse());
}

TEST(EkzLayerElementArrayTest, SeveralReadViewsKeepTheReadBitUntilTheLastRelease)
{
    EkzLayerElementArrayTemplate<int> lArray = Ints({1, 2});
    void* lFirst = lArray.GetLocked(Arr::eReadLock);
    void* lSecond = lArray.GetLocked(Arr::eReadLock, eEkzDouble);
    ASSERT_NE(lFirst, nullptr);
    ASSERT_NE(lSecond, nullptr);
    EXPECT_EQ(lArray.GetReadLockCount(), 2);
    // Each view holds one read lock, whether direct or converted. Releasing the second leaves one,
    // which still keeps writers out.
    lArray.Release(&lSecond, eEkzDouble);
    EXPECT_EQ(lArray.GetReadLockCount(), 1);
    EXPECT_EQ(lArray.InsertAt(0, 7), -1);
    EXPECT_EQ(lArray.GetStatus(), Lock::eNoWriteLock);
    // The same obstacle gives different statuses: InsertAt reports eNoWriteLock, GetLocked reports
    // eLockMismatch.
    EXPECT_EQ(lArray.GetLocked(Arr::eWriteLock), nullptr);
    EXPECT_EQ(lArray.GetStatus(), Lock::eLockMismatch);
    lArray.Release(&lFirst);
    EXPECT_FALSE(lArray.IsInUse());
    EXPECT_EQ(lArray.InsertAt(0, 7), 0);

    // A failed second view must not take the read bit of the first one away.
    void* lView = lArray.GetLocked(Arr::eReadLock);
    EXPECT_EQ(lArray.GetLocked(Arr::eReadLock, eEkzString), nullptr);
    EXPECT_EQ(lArray.GetReadLockCount(), 1);
    // Dropping the read lock by hand does not end the view. Writers are still refused, now with
    // eDirectLockExist, because the view remains registered. The lock is taken again below so that
    // Release finds one to give back.
    lArray.ReadUnlock();
    EXPECT_EQ(lArray.Add(1), -1);
    EXPECT_EQ(lArray.GetStatus(), Lock::eDirectLockExist);
    lArray.ReadLock();
    lArray.Release(&lView);
    EXPECT_FALSE(lArray.IsInUse());
}

TEST(EkzLayerElementArrayTest, ReleasingAForeignPointerReportsNotOwnerButUnlocks)
{
    EkzLayerElementArrayTemplate<int> lArray = Ints({1, 2});
    void* lView = lArray.GetLocked(Arr::eReadLock, eEkzDouble);
    ASSERT_NE(lView, nullptr);
    int lForeign = 0;
    void* lPtr = &lForeign;
    // The lock is released even though the pointer matches no view, so a wrong pointer ends the
    // protection of the real view. The caller's pointer is left alone, while a successful Release
    // would null it.
    lArray.Release(&lPtr, eEkzDouble);
    EXPECT_EQ(lArray.GetStatus(), Lock::eNotOwner);
    EXPECT_EQ(lPtr, &lForeign);
    EXPECT_EQ(lArray.GetReadLockCount(), 0);
    EXPECT_FALSE(lArray.IsInUse());
    EXPECT_EQ(lArray.GetStride(), 8u);  // left as the view set it
    lArray.Release(&lView, eEkzDouble); // still registered: freed now
    EXPECT_EQ(lView, nullptr);
    EXPECT_EQ(lArray.GetStride(), 4u);
}

TEST(EkzLayerElementArrayTest, WriteOnlyViewLetsWritersRunAndKeepsTheWriteLock)
{
    EkzLayerElementArrayTemplate<int> lArray = Ints({1, 2, 3});
    void* lView = lArray.GetLocked(Arr::eWriteLock);
    ASSERT_NE(lView, nullptr);
    // The insert goes through under a write-only view although the status reads eDirectLockExist.
    // Here that status is a notice, and the returned index 3 is what tells success.
    EXPECT_EQ(lArray.InsertAt(3, 9), 3);
    EXPECT_EQ(lArray.GetStatus(), Lock::eDirectLockExist);
    EXPECT_TRUE(lArray.IsWriteLocked());
    EXPECT_EQ(lArray.GetCount(), -1);
    EXPECT_EQ(lArray.GetLocked(Arr::eReadLock), nullptr);
    EXPECT_EQ(lArray.GetStatus(), Lock::eLockMismatch);

    // A second, failed view leaves the write lock of the first in place.
    EXPECT_EQ(lArray.GetLocked(Arr::eReadWriteLock, eEkzString), nullptr);
    EXPECT_TRUE(lArray.IsWriteLocked());
    lView = lArray.GetImplementation()->mData.GetItems(); // the insert may have moved the block
    lArray.Release(&lView);
    EXPECT_FALSE(lArray.IsWriteLocked());
    // The three old values are gone because the write-only view zeroed them, while the 9 was
    // inserted afterwards and stays.
    EXPECT_EQ(Values(lArray), (std::vector<int>{0, 0, 0, 9}));

    // A read-write view also carries the read bit, so the same insert is refused. The status is
    // again eDirectLockExist, so callers have to check the returned index to tell the two cases
    // apart.
    void* lReadWrite = lArray.GetLocked(Arr::eReadWriteLock);
    EXPECT_EQ(lArray.InsertAt(0, 5), -1);
    EXPECT_EQ(lArray.GetStatus(), Lock::eDirectLockExist);
    EXPECT_EQ(lArray.ReadLock(), 0);
    lArray.Release(&lReadWrite);
    EXPECT_FALSE(lArray.IsInUse());
}

TEST(EkzLayerElementArrayTest, CopyBackUsesTheViewsTypeAndNeverReadsPastTheBuffer)
{
    EkzLayerElementArrayTemplate<double> lArray(eEkzDouble);
    lArray.Add(1.0);
    lArray.Add(2.0);
    // The buffer is sized for the count at this moment, two floats or 8 bytes. Release must
    // remember that size and type and not derive them from the later count or from its argument.
    float* lView = static_cast<float*>(lArray.GetLocked(Arr::eWriteLock, eEkzFloat));
    ASSERT_NE(lView, nullptr);
    lView[0] = 3.0f;
    lView[1] = 4.0f;
    // The count grows while the view is out; the buffer still holds two floats only.
    EXPECT_TRUE(lArray.AddMultiple(30, eNoFill));
    lArray.Release(reinterpret_cast<void**>(&lView), eEkzDouble4); // a wrong type is not trusted
    EXPECT_EQ(lView, nullptr);
    ASSERT_EQ(lArray.GetCount(), 32);
    EXPECT_EQ(lArray.GetAt(0), 3.0);
    EXPECT_EQ(lArray.GetAt(1), 4.0);
    // Copying back 32 items would read far beyond the two floats. The 30 added items read as zero
    // after the release although they were added with eNoFill.
    EXPECT_EQ(lArray.GetAt(31), 0.0);
    EXPECT_FALSE(lArray.IsInUse());
}

TEST(EkzLayerElementArrayTest, CopyBackThatCannotConvertReportsCorruptionAndZeroes)
{
    // Four components read as one double; a double cannot be written back into four.
    EkzLayerElementArrayTemplate<EkzVector4> lArray(eEkzDouble4);
    lArray.Add(EkzVector4(1, 2, 3, 4));
    lArray.Add(EkzVector4(5, 6, 7, 8));
    // The view takes the first component of each item, so lView holds 1.0 and 5.0.
    double* lView = static_cast<double*>(lArray.GetLocked(Arr::eReadWriteLock, eEkzDouble));
    ASSERT_NE(lView, nullptr);
    EXPECT_EQ(lView[1], 5.0);
    // The caller's pointer goes out for release as usual, but the original values are lost: the
    // count stays at 2 and both items become zero. A caller has to check for eCorruptedCopyback to
    // notice.
    lArray.Release(reinterpret_cast<void**>(&lView), eEkzDouble);
    EXPECT_EQ(lArray.GetStatus(), Lock::eCorruptedCopyback);
    EXPECT_EQ(lArray.GetCount(), 2);
    EXPECT_EQ(lArray.GetAt(0), EkzVector4(0, 0, 0, 0));
    EXPECT_EQ(lArray.GetAt(1), EkzVector4(0, 0, 0, 0));
    EXPECT_FALSE(lArray.IsInUse());
}

TEST(EkzLayerElementArrayTest, WidenedThreeComponentViewsStartFromZero)
{
    EkzLayerElementArrayTemplate<EkzDouble3> lArray(eEkzDouble3);
    lArray.Add(EkzDouble3(1, 2, 3));
    // Each item widens from 24 to 32 bytes. The storage has no fourth component to supply, so the
    // new one must be cleared and not left as whatever the buffer held.
    const double* lView = static_cast<const double*>(lArray.GetLocked(Arr::eReadLock, eEkzDouble4));
    ASSERT_NE(lView, nullptr);
    EXPECT_EQ(lView[2], 3.0);
    EXPECT_EQ(lView[3], 0.0);
    void* lPtr = const_cast<double*>(lView);
    lArray.Release(&lPtr, eEkzDouble4);
}

// Adds nothing to AllLiveBlocks, whose Live() and Taken() the tests below use. It gives them a
// suite name of their own.
class EkzLayerElementArrayBlocksTest : public AllLiveBlocks
{
};

TEST_F(EkzLayerElementArrayBlocksTest, UnreleasedConvertedViewsAreFreedWithTheArray)
{
    {
        // The array lives in an inner scope so that its destructor has run before the final count.
        // Two of the views own converted buffers and one is direct, and none is released, so the
        // array itself has to free what they used.
        EkzLayerElementArrayTemplate<double> lArray(eEkzDouble);
        lArray.AddMultiple(100);
        EXPECT_NE(lArray.GetLocked(Arr::eReadLock, eEkzFloat), nullptr);
        EXPECT_NE(lArray.GetLocked(Arr::eReadLock, eEkzInt), nullptr);
        EXPECT_NE(lArray.GetLocked(Arr::eReadLock, eEkzDouble), nullptr);
        EXPECT_GT(Live(), 0);
    }
    EXPECT_EQ(Live(), 0);
}

TEST_F(EkzLayerElementArrayBlocksTest, DirectViewsAndSameSizeWriteLocksCopyNothing)
{
    EkzLayerElementArrayTemplate<EkzVector4> lArray(eEkzDouble4);
    // 1000 items fill exactly 250 groups, so the write lock below finds a block of the right size
    // and can clear it in place without rebuilding it.
    EXPECT_TRUE(lArray.SetCount(1000));
    // Sampled after the block exists, so any further allocation by the three lock and release
    // pairs would change the number.
    const int lTaken = Taken();
    void* lView = lArray.GetLocked(Arr::eWriteLock);
    lArray.Release(&lView);
    lView = lArray.GetLocked(Arr::eReadLock);
    lArray.Release(&lView);
    lView = lArray.GetLocked(Arr::eReadWriteLock);
    lArray.Release(&lView);
    EXPECT_EQ(Taken(), lTaken);
}
} // namespace
