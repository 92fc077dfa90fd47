/*
 * Checks EkzArray through its public calls: the layout of its block, growth, copying, insertion,
 * removal, searching, resizing and the answers to bad arguments. Most tests build an array with
 * Fill and compare it through Items, which sees only the counted items; spare slots are reached
 * through GetArray. Capacity is checked as closely as content. Fill adds one item at a time, so a
 * fresh array ends at a power of two (3 items, capacity 4), and many later expectations start from
 * that number. The realloc and destructor counters are shared state, reset before use.
 */
#include "ekzsdk/core/base/ekzarray.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <new>
#include <vector>

namespace
{
// Stops at the count, so a comparison made with it says nothing about the capacity or about values
// left in spare slots.
std::vector<int> Items(const EkzArray<int>& pArray)
{
    std::vector<int> lItems;
    for (int i = 0; i < pArray.GetCount(); ++i)
        lItems.push_back(pArray[i]);
    return lItems;
}

// Appends to what the array already holds and uses reserved room first: two items put into an
// array reserved to 8 leave the capacity at 8.
void Fill(EkzArray<int>& pArray, std::initializer_list<int> pItems)
{
    for (int lItem : pItems)
        pArray.Add(lItem);
}

// For arguments, where only the items matter.
EkzArray<int> Make(std::initializer_list<int> pItems)
{
    EkzArray<int> lArray;
    Fill(lArray, pItems);
    return lArray;
}

int gReallocCalls = 0;
// Passes the request on unchanged, so the array behaves as usual while each first allocation or
// resize adds one to the counter.
void* CountingRealloc(void* pData, size_t pSize)
{
    ++gReallocCalls;
    return std::realloc(pData, pSize);
}

// The handler is set for the whole process, not for one array. TearDown puts the default back, or
// the tests that run later would still go through the counter.
class CountedReallocs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gReallocCalls = 0;
        EkzSetReallocHandler(CountingRealloc);
    }
    void TearDown() override { EkzSetReallocHandler(EkzGetDefaultReallocHandler()); }
};

// Only the size matters, and no object of this type is ever made. At 2^40 bytes an item, 2^24
// items come to 2^64 bytes, which a 64-bit size_t wraps to 0.
struct Huge
{
    char mBytes[size_t(1) << 40];
};

// Counts destroyed derived objects as well, since ~Derived ends by running ~Counted. The
// destructor is virtual so that a delete through a Counted pointer reaches the derived one.
struct Counted
{
    static int sDestroyed;
    virtual ~Counted() { ++sDestroyed; }
};
int Counted::sDestroyed = 0;

struct Derived : Counted
{
    static int sDerivedDestroyed;
    ~Derived() override { ++sDerivedDestroyed; }
};
int Derived::sDerivedDestroyed = 0;

// Gives -1, 0 or 1 from two comparisons. A plain lA - lB would overflow for operands far apart,
// such as INT_MIN and 1, and turn the order round.
int CompareInts(const void* pA, const void* pB)
{
    const int lA = *static_cast<const int*>(pA);
    const int lB = *static_cast<const int*>(pB);
    return (lA > lB) - (lA < lB);
}
} // namespace

TEST(EkzArray, EmptyArrayIsOneNullPointer)
{
    EkzArray<double> lArray;
    // The object is the size of one pointer, so count and capacity have to live in the block. An
    // array without a block still has to answer 0 for both.
    EXPECT_EQ(sizeof(lArray), sizeof(void*));
    EXPECT_EQ(lArray.GetCount(), 0);
    EXPECT_EQ(lArray.GetCapacity(), 0);
    EXPECT_EQ(lArray.GetArray(), nullptr);
    EXPECT_EQ(static_cast<double*>(lArray), nullptr);
}

TEST(EkzArray, ItemsStartSixteenBytesIntoTheBlockAfterCountAndCapacity)
{
    EkzArray<char> lArray;
    lArray.Add('a');
    lArray.Add('b');
    lArray.Add('c');
    // The items are chars, so subtracting 16 moves back 16 bytes to the start of the block. Its
    // first two ints are the count, 3, and the capacity, 4, reached by doubling 1, 2, 4.
    const char* lBlock = lArray.GetArray() - 16;
    int lHeader[2];
    std::memcpy(lHeader, lBlock, sizeof(lHeader));
    EXPECT_EQ(lHeader[0], 3);
    EXPECT_EQ(lHeader[1], 4);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(lArray.GetArray()) % 16, 0u);
}

TEST(EkzArray, AddDoublesCapacityAndAddCompactGrowsByOne)
{
    EkzArray<int> lDoubled;
    EkzArray<int> lCompact;
    // Entry i is the capacity after i + 1 adds. The fifth add finds 4 of 4 slots used and doubles
    // to 8; the ninth doubles to 16.
    const int lDoubledCapacities[] = {1, 2, 4, 4, 8, 8, 8, 8, 16};
    const int lCompactCapacities[] = {1, 2, 3, 4, 5};
    for (int i = 0; i < 9; ++i)
    {
        EXPECT_EQ(lDoubled.Add(i * 10), i);
        EXPECT_EQ(lDoubled.GetCapacity(), lDoubledCapacities[i]) << "after add " << i;
    }
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(lCompact.AddCompact(i), i);
        EXPECT_EQ(lCompact.GetCapacity(), lCompactCapacities[i]) << "after add " << i;
    }
    EXPECT_EQ(Items(lDoubled), (std::vector<int>{0, 10, 20, 30, 40, 50, 60, 70, 80}));
}

// Growing by one slot at a time would take 16 calls here, and a separate block for the header
// would add more.
TEST_F(CountedReallocs, GrowthUsesOneBlockThroughTheReallocHook)
{
    EkzArray<int> lArray;
    for (int i = 0; i < 16; ++i)
        lArray.Add(i);
    // Capacities 1, 2, 4, 8, 16: one resize each.
    EXPECT_EQ(gReallocCalls, 5);
}

TEST(EkzArray, CapacityConstructorZeroFillsEverySlot)
{
    // A capacity of 0 takes no block at all, just like the default constructor.
    EkzArray<int> lNone(0);
    EXPECT_EQ(lNone.GetArray(), nullptr);
    EkzArray<int> lArray(5);
    EXPECT_EQ(lArray.GetCount(), 0);
    EXPECT_EQ(lArray.GetCapacity(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(lArray.GetArray()[i], 0);
}

// The source has 3 items in 4 slots. A copy takes room for the count alone, and an assignment even
// gives up a larger block: the target goes from 8 slots to 3.
TEST(EkzArray, CopyAndAssignmentHaveCapacityEqualToCount)
{
    EkzArray<int> lSource;
    Fill(lSource, {1, 2, 3});
    EXPECT_EQ(lSource.GetCapacity(), 4);
    EkzArray<int> lCopy(lSource);
    EXPECT_EQ(lCopy.GetCapacity(), 3);
    EXPECT_EQ(Items(lCopy), Items(lSource));
    EXPECT_NE(lCopy.GetArray(), lSource.GetArray());

    EkzArray<int> lAssigned;
    Fill(lAssigned, {9, 9, 9, 9, 9});
    lAssigned = lSource;
    EXPECT_EQ(lAssigned.GetCapacity(), 3);
    EXPECT_EQ(Items(lAssigned), (std::vector<int>{1, 2, 3}));

    // A block of exactly the right shape is reused.
    int* lBlock = lAssigned.GetArray();
    lAssigned = Make({4, 5, 6});
    EXPECT_EQ(lAssigned.GetArray(), lBlock);
    EXPECT_EQ(Items(lAssigned), (std::vector<int>{4, 5, 6}));

    // Assigning an array to itself must leave the items alone; releasing the old block before
    // copying would lose them.
    lAssigned = lAssigned;
    EXPECT_EQ(Items(lAssigned), (std::vector<int>{4, 5, 6}));

    // Assigning an empty array releases the block instead of keeping one with a count of 0.
    lAssigned = EkzArray<int>();
    EXPECT_EQ(lAssigned.GetArray(), nullptr);
    EkzArray<int> lEmptyCopy(lAssigned);
    EXPECT_EQ(lEmptyCopy.GetArray(), nullptr);
}

TEST(EkzArray, InsertAtClampsToTheEndAndRefusesNegativeIndexes)
{
    EkzArray<int> lArray;
    Fill(lArray, {1, 2, 3});
    // An index past the end appends and returns the index really used, 3 and not 100. This fills
    // the fourth slot, so the later insert at 1 has to double the capacity to 8.
    EXPECT_EQ(lArray.InsertAt(100, 4), 3);
    EXPECT_EQ(lArray.InsertAt(-1, 9), -1);
    EXPECT_EQ(lArray.InsertAt(1, 7), 1);
    EXPECT_EQ(Items(lArray), (std::vector<int>{1, 7, 2, 3, 4}));
    EXPECT_EQ(lArray.GetCapacity(), 8);

    EkzArray<int> lCompact;
    Fill(lCompact, {1, 2});
    // The third argument asks for compact growth: a full array of 2 goes to 3 slots, where
    // doubling would give 4.
    EXPECT_EQ(lCompact.InsertAt(0, 0, true), 0);
    EXPECT_EQ(lCompact.GetCapacity(), 3);
    EXPECT_EQ(Items(lCompact), (std::vector<int>{0, 1, 2}));
}

// operator[] gives a reference into the block, so the value has to be secured before items shift
// or the block moves.
TEST(EkzArray, ItemOfTheArrayItselfCanBeAddedOrInserted)
{
    // With room: inserting the first item at 0 shifts it before it is stored.
    EkzArray<int> lRoom;
    Fill(lRoom, {1, 2, 3});
    ASSERT_EQ(lRoom.GetCapacity(), 4);
    lRoom.InsertAt(0, lRoom[0]);
    EXPECT_EQ(Items(lRoom), (std::vector<int>{1, 1, 2, 3}));
    // The insert before used the last free slot, so this one grows the block too.
    lRoom.InsertAt(0, lRoom[3]);
    EXPECT_EQ(Items(lRoom), (std::vector<int>{3, 1, 1, 2, 3}));

    // Full: the block moves while growing.
    EkzArray<int> lFull;
    Fill(lFull, {5, 6, 7, 8});
    ASSERT_EQ(lFull.GetCapacity(), 4);
    // Opening a gap at 1 moves the 7 from slot 2 to slot 3 and puts the 6 in slot 2. Reading the
    // argument after the shift would therefore insert 6.
    lFull.InsertAt(1, lFull[2]);
    EXPECT_EQ(Items(lFull), (std::vector<int>{5, 7, 6, 7, 8}));

    EkzArray<int> lAdd;
    Fill(lAdd, {1, 2});
    lAdd.Add(lAdd[0]);
    lAdd.AddCompact(lAdd[1]);
    EXPECT_EQ(Items(lAdd), (std::vector<int>{1, 2, 1, 2}));
}

// The limit for SetAt is the capacity, not the count. With 2 items in 8 slots, writing index 5
// raises the count to 6, and the skipped slots 2 to 4 become items holding the zeros from the
// constructor. Index 8 and index -1 are ignored, and a write below the count does not lower it.
TEST(EkzArray, SetAtWritesWithinTheCapacityAndRaisesTheCount)
{
    EkzArray<int> lArray(8);
    lArray.Add(1);
    lArray.Add(2);
    lArray.SetAt(5, 50);
    EXPECT_EQ(lArray.GetCount(), 6);
    EXPECT_EQ(lArray[5], 50);
    EXPECT_EQ(lArray[3], 0);
    lArray.SetAt(8, 80);
    lArray.SetAt(-1, 80);
    EXPECT_EQ(lArray.GetCount(), 6);
    lArray.SetAt(0, 10);
    EXPECT_EQ(lArray[0], 10);
    EXPECT_EQ(lArray.GetCount(), 6);

    // None of the setters allocates: without a block each write is dropped.
    EkzArray<int> lNone;
    lNone.SetAt(0, 1);
    lNone.SetFirst(1);
    lNone.SetLast(1);
    EXPECT_EQ(lNone.GetArray(), nullptr);
}

TEST(EkzArray, SetFirstAndSetLast)
{
    EkzArray<int> lReserved(2);
    // With no items there is no last one to replace, so SetLast does nothing even though two slots
    // are reserved. SetFirst does write slot 0 and raises the count to 1.
    lReserved.SetLast(7);
    EXPECT_EQ(lReserved.GetCount(), 0);
    lReserved.SetFirst(7);
    EXPECT_EQ(Items(lReserved), (std::vector<int>{7}));
    lReserved.Add(8);
    lReserved.SetFirst(1);
    lReserved.SetLast(2);
    EXPECT_EQ(Items(lReserved), (std::vector<int>{1, 2}));
}

TEST(EkzArray, RemovalsShiftDownAndKeepTheBlock)
{
    EkzArray<int> lArray;
    Fill(lArray, {1, 2, 3, 4, 5, 2});
    int* lBlock = lArray.GetArray();
    // The calls build on each other: {1, 2, 3, 4, 5, 2} becomes {1, 3, 4, 5, 2}, then {3, 4, 5,
    // 2}, then {3, 4, 5}. Each returns the item it took out.
    EXPECT_EQ(lArray.RemoveAt(1), 2);
    EXPECT_EQ(lArray.RemoveFirst(), 1);
    EXPECT_EQ(lArray.RemoveLast(), 2);
    EXPECT_EQ(Items(lArray), (std::vector<int>{3, 4, 5}));
    EXPECT_TRUE(lArray.RemoveIt(4));
    EXPECT_FALSE(lArray.RemoveIt(4));
    EXPECT_EQ(Items(lArray), (std::vector<int>{3, 5}));
    EXPECT_EQ(lArray.GetArray(), lBlock);
    EXPECT_EQ(lArray.GetCapacity(), 8);
    EXPECT_EQ(lArray.GetFirst(), 3);
    EXPECT_EQ(lArray.GetLast(), 5);
    EXPECT_EQ(lArray.GetAt(1), 5);
}

// A range that runs past the end is refused whole and not cut short: index 3 with count 2 removes
// nothing from four items. Index 2 with INT_MAX would wrap to a negative end if the two were added
// as ints, and must be refused as well.
TEST(EkzArray, RemoveRange)
{
    struct Case
    {
        int mIndex;
        int mCount;
        std::vector<int> mExpected;
    };
    const Case lCases[] = {
        {1, 2, {1, 4}},       {0, 4, {}},           {3, 1, {1, 2, 3}},    {3, 2, {1, 2, 3, 4}},
        {0, 0, {1, 2, 3, 4}}, {0, -1, {1, 2, 3, 4}}, {-1, 2, {1, 2, 3, 4}}, {2, INT_MAX, {1, 2, 3, 4}},
    };
    for (const Case& lCase : lCases)
    {
        EkzArray<int> lArray;
    Fill(lArray, {1, 2, 3, 4});
        lArray.RemoveRange(lCase.mIndex, lCase.mCount);
        EXPECT_EQ(Items(lArray), lCase.mExpected) << lCase.mIndex << ", " << lCase.mCount;
    }
    EkzArray<int> lNone;
    lNone.RemoveRange(0, 1);
    EXPECT_EQ(lNone.GetArray(), nullptr);
}

// The start index is treated differently in the two directions. Find gives -1 for a start at or
// past the count, while FindReverse begins at the last item for a start as large as 1000. A
// negative start finds nothing in either.
TEST(EkzArray, FindAndFindReverseBounds)
{
    EkzArray<int> lArray;
    Fill(lArray, {4, 5, 4, 6});
    EXPECT_EQ(lArray.Find(4), 0);
    EXPECT_EQ(lArray.Find(4, 1), 2);
    EXPECT_EQ(lArray.Find(6, 3), 3);
    EXPECT_EQ(lArray.Find(6, 4), -1);
    EXPECT_EQ(lArray.Find(4, -1), -1);
    EXPECT_EQ(lArray.Find(7), -1);
    EXPECT_EQ(lArray.FindReverse(4), 2);
    EXPECT_EQ(lArray.FindReverse(6, 1000), 3);
    EXPECT_EQ(lArray.FindReverse(4, 1), 0);
    EXPECT_EQ(lArray.FindReverse(6, 2), -1);
    EXPECT_EQ(lArray.FindReverse(4, -1), -1);
    EkzArray<int> lNone;
    EXPECT_EQ(lNone.Find(0), -1);
    EXPECT_EQ(lNone.FindReverse(0), -1);
}

TEST(EkzArray, AddUniqueReturnsTheExistingIndex)
{
    EkzArray<int> lArray;
    Fill(lArray, {3, 4});
    EXPECT_EQ(lArray.AddUnique(4), 1);
    EXPECT_EQ(lArray.AddUnique(5), 2);
    EXPECT_EQ(Items(lArray), (std::vector<int>{3, 4, 5}));
}

TEST(EkzArray, ReserveGrowsToExactlyTheCapacityAndZeroFills)
{
    EkzArray<int> lArray;
    EXPECT_FALSE(lArray.Reserve(-1));
    EXPECT_TRUE(lArray.Reserve(0));
    EXPECT_EQ(lArray.GetArray(), nullptr);
    EXPECT_TRUE(lArray.Reserve(8));
    EXPECT_EQ(lArray.GetCapacity(), 8);
    EXPECT_EQ(lArray.GetCount(), 0);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(lArray.GetArray()[i], 0);
    // Asking for less than the present capacity succeeds and changes nothing; Reserve does not
    // shrink.
    EXPECT_TRUE(lArray.Reserve(4));
    EXPECT_EQ(lArray.GetCapacity(), 8);

    EkzArray<int> lPartial;
    Fill(lPartial, {1, 2, 3});
    // Slot 3 is spare, past the count of 3. Reserve has to clear from the count and not from the
    // old capacity of 4, or the 99 would survive.
    lPartial.GetArray()[3] = 99;
    EXPECT_TRUE(lPartial.Reserve(6));
    EXPECT_EQ(lPartial.GetCapacity(), 6);
    EXPECT_EQ(Items(lPartial), (std::vector<int>{1, 2, 3}));
    for (int i = 3; i < 6; ++i)
        EXPECT_EQ(lPartial.GetArray()[i], 0) << i;
}

TEST(EkzArray, ReserveUninitializedGrowsToExactlyTheCapacityAndKeepsTheItems)
{
    EkzArray<int> lArray;
    EXPECT_FALSE(lArray.ReserveUninitialized(-1));
    EXPECT_TRUE(lArray.ReserveUninitialized(0));
    EXPECT_EQ(lArray.GetArray(), nullptr);
    Fill(lArray, {1, 2, 3});
    const int lCapacity = lArray.GetCapacity();
    // Asking for the capacity already there is a success without effect. The contents of the new
    // slots are left unspecified, so the test reads them only after adding to them.
    EXPECT_TRUE(lArray.ReserveUninitialized(lCapacity));
    EXPECT_EQ(lArray.GetCapacity(), lCapacity);
    EXPECT_TRUE(lArray.ReserveUninitialized(9));
    EXPECT_EQ(lArray.GetCapacity(), 9);
    EXPECT_EQ(Items(lArray), (std::vector<int>{1, 2, 3}));
    // The room fills by adding, without a move of the block.
    const int* lBlock = lArray.GetArray();
    for (int i = 4; i <= 9; ++i)
        lArray.Add(i);
    EXPECT_EQ(lArray.GetArray(), lBlock);
    EXPECT_EQ(Items(lArray), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST(EkzArray, ResizeKeepsOrReplacesTheBlock)
{
    EkzArray<int> lPreserved(16);
    lPreserved.Add(1);
    lPreserved.Add(2);
    // Written past the count on purpose. Resizing within the capacity with true keeps the block
    // and does not clear slots, so the 55 becomes an item. With false, as below, the capacity is
    // cut to the 10 asked for.
    lPreserved.GetArray()[5] = 55;
    EXPECT_TRUE(lPreserved.Resize(10, true));
    EXPECT_EQ(lPreserved.GetCount(), 10);
    EXPECT_EQ(lPreserved.GetCapacity(), 16);
    EXPECT_EQ(lPreserved[5], 55);

    EkzArray<int> lExact(16);
    lExact.Add(1);
    lExact.Add(2);
    EXPECT_TRUE(lExact.Resize(10, false));
    EXPECT_EQ(lExact.GetCount(), 10);
    EXPECT_EQ(lExact.GetCapacity(), 10);

    // Growing beyond the capacity zero-fills from the old count.
    EkzArray<int> lGrown;
    Fill(lGrown, {1, 2, 3});
    lGrown.GetArray()[3] = 99;
    EXPECT_TRUE(lGrown.Resize(6, true));
    EXPECT_EQ(Items(lGrown), (std::vector<int>{1, 2, 3, 0, 0, 0}));
    EXPECT_EQ(lGrown.GetCapacity(), 6);

    EkzArray<int> lUninit;
    Fill(lUninit, {1, 2, 3});
    lUninit.GetArray()[3] = 99;
    // Slots 3 to 5 have no promised value here, so only the count and an old item are checked.
    EXPECT_TRUE(lUninit.ResizeUninitialized(6));
    EXPECT_EQ(lUninit.GetCount(), 6);
    EXPECT_EQ(lUninit[0], 1);

    EXPECT_FALSE(lGrown.Resize(-1));
    EXPECT_EQ(lGrown.GetCount(), 6);
    EXPECT_TRUE(lGrown.Resize(0));
    EXPECT_EQ(lGrown.GetArray(), nullptr);
}

TEST(EkzArray, GrowShrinkAndCompactSetExactCapacities)
{
    EkzArray<int> lArray;
    Fill(lArray, {1, 2, 3});
    // Grow adds to the count as well as the capacity: two zeroed items, and the capacity goes from
    // 4 to exactly 5.
    EXPECT_TRUE(lArray.Grow(2));
    EXPECT_EQ(Items(lArray), (std::vector<int>{1, 2, 3, 0, 0}));
    EXPECT_EQ(lArray.GetCapacity(), 5);
    // 5 + INT_MAX does not fit an int, and 5 - 6 would be a negative count. Both are refused and
    // the count stays 5.
    EXPECT_FALSE(lArray.Grow(INT_MAX));
    EXPECT_FALSE(lArray.Grow(-6));
    EXPECT_EQ(lArray.GetCount(), 5);

    // The argument is the number of items to drop from the end, so 5 - 3 leaves 2. Asking again
    // for 3 is more than there are.
    EXPECT_TRUE(lArray.Shrink(3));
    EXPECT_EQ(Items(lArray), (std::vector<int>{1, 2}));
    EXPECT_EQ(lArray.GetCapacity(), 2);
    EXPECT_FALSE(lArray.Shrink(3));
    EXPECT_FALSE(lArray.Shrink(-1));

    lArray.Add(3);
    EXPECT_EQ(lArray.GetCapacity(), 4);
    EXPECT_TRUE(lArray.Compact());
    EXPECT_EQ(lArray.GetCapacity(), 3);
    EXPECT_EQ(Items(lArray), (std::vector<int>{1, 2, 3}));

    EkzArray<int> lNone;
    EXPECT_TRUE(lNone.Shrink(0));
    EXPECT_FALSE(lNone.Shrink(1));
    EXPECT_TRUE(lNone.Compact());
}

TEST(EkzArray, CompactOfAnEmptyArrayReleasesItsStorage)
{
    EkzArray<int> lArray(4);
    ASSERT_NE(lArray.GetArray(), nullptr);
    EXPECT_TRUE(lArray.Compact());
    EXPECT_EQ(lArray.GetArray(), nullptr);
}

TEST(EkzArray, ClearReleasesTheStorage)
{
    EkzArray<int> lArray;
    Fill(lArray, {1, 2});
    lArray.Clear();
    EXPECT_EQ(lArray.GetArray(), nullptr);
    EXPECT_EQ(lArray.GetCapacity(), 0);
}

TEST(EkzArray, SortOrdersWithTheComparison)
{
    EkzArray<int> lArray;
    Fill(lArray, {5, 1, 4, 2, 3});
    lArray.Sort(CompareInts);
    EXPECT_EQ(Items(lArray), (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST(EkzArray, AddArrayAppendsWithExactCapacity)
{
    EkzArray<int> lArray;
    Fill(lArray, {1, 2, 3});
    // Doubling would give 8 slots; an append sizes the block to 3 + 2 = 5.
    lArray.AddArray(Make({4, 5}));
    EXPECT_EQ(Items(lArray), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(lArray.GetCapacity(), 5);
    // The source is the array being grown, so its count of 5 has to be taken before the append and
    // its items found again if the block moves.
    lArray.AddArray(lArray);
    EXPECT_EQ(Items(lArray), (std::vector<int>{1, 2, 3, 4, 5, 1, 2, 3, 4, 5}));
    EXPECT_EQ(lArray.GetCapacity(), 10);
}

// Callers read the capacity after an append: it is the new count even when the block was
// larger, and an append that leaves nothing releases the block.
TEST(EkzArray, AddArrayGivesTheBlockExactlyTheNewCount)
{
    EkzArray<int> lArray;
    ASSERT_TRUE(lArray.Reserve(8));
    Fill(lArray, {1, 2});
    lArray.AddArray(Make({3}));
    EXPECT_EQ(Items(lArray), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(lArray.GetCapacity(), 3);

    EkzArray<int> lEmpty;
    ASSERT_TRUE(lEmpty.Reserve(4));
    lEmpty.AddArray(EkzArray<int>());
    EXPECT_EQ(lEmpty.GetCapacity(), 0);
    EXPECT_EQ(lEmpty.GetArray(), nullptr);
}

TEST(EkzArray, AddArrayNoDuplicateAndRemoveArray)
{
    EkzArray<int> lArray;
    Fill(lArray, {1, 2, 3});
    // Each item is checked against the array as it stands, so the second 4 finds the one just
    // added and is skipped.
    lArray.AddArrayNoDuplicate(Make({3, 4, 4, 1, 5}));
    EXPECT_EQ(Items(lArray), (std::vector<int>{1, 2, 3, 4, 5}));

    EkzArray<int> lRepeated;
    Fill(lRepeated, {1, 2, 1, 3, 1});
    // Each item of the argument removes one match, the first: taking 1, 3 and 1 from {1, 2, 1, 3,
    // 1} leaves {2, 1, 3, 1}, then {2, 1, 1}, then {2, 1}.
    lRepeated.RemoveArray(Make({1, 3, 1}));
    EXPECT_EQ(Items(lRepeated), (std::vector<int>{2, 1}));

    EkzArray<int> lSelf;
    Fill(lSelf, {1, 2, 1});
    // The argument shrinks while it is used. A plain forward walk over {1, 2, 1} would remove the
    // two 1s, run out of indexes and leave the 2.
    lSelf.RemoveArray(lSelf);
    EXPECT_EQ(lSelf.GetCount(), 0);
}

TEST(EkzArray, EqualityComparesCountsAndBytes)
{
    EkzArray<double> lNone;
    EkzArray<double> lReserved(4);
    // Both counts are 0, so they are equal although only one has a block; capacity plays no part.
    EXPECT_TRUE(lNone == lReserved);
    EXPECT_TRUE(lReserved == lNone);

    EkzArray<double> lZero;
    lZero.Add(0.0);
    EkzArray<double> lNegativeZero;
    lNegativeZero.Add(-0.0);
    // The two zeros differ in the sign bit, and a comparison of bytes sees that.
    EXPECT_FALSE(lZero == lNegativeZero);
    EXPECT_TRUE(lZero != lNegativeZero);
    // Find uses the item's own ==, for which the two zeros are equal.
    EXPECT_EQ(lZero.Find(-0.0), 0);

    EkzArray<double> lOther;
    lOther.Add(0.0);
    EXPECT_TRUE(lZero == lOther);
    lOther.Add(1.0);
    EXPECT_FALSE(lZero == lOther);
}

TEST(EkzArray, SizeThatOverflowsRaisesOutOfMemoryAndKeepsTheArray)
{
    EkzArray<Huge> lArray;
    // The wrapped size of 0 bytes would look easy to allocate, so the overflow has to be noticed
    // before the allocator is asked.
    EXPECT_THROW(lArray.Reserve(1 << 24), std::bad_alloc);
    EXPECT_EQ(lArray.GetArray(), nullptr);
    EXPECT_THROW(EkzArray<Huge>(1 << 24), std::bad_alloc);
}

TEST(EkzArrayDelete, DeletesEveryItemThroughItsVirtualDestructorAndSkipsNulls)
{
    Counted::sDestroyed = 0;
    Derived::sDerivedDestroyed = 0;
    EkzArray<Counted*> lArray;
    lArray.Add(EkzNew<Counted>());
    lArray.Add(nullptr);
    lArray.Add(EkzNew<Derived>());
    // Two objects and one null go in. The Derived object runs both destructors, giving 2 base runs
    // and 1 derived run, and the array then lets go of its block.
    EkzArrayDelete(lArray);
    EXPECT_EQ(Counted::sDestroyed, 2);
    EXPECT_EQ(Derived::sDerivedDestroyed, 1);
    EXPECT_EQ(lArray.GetCount(), 0);
    EXPECT_EQ(lArray.GetArray(), nullptr);
}

TEST(EkzArray, InvalidIndexesReadNeutralValuesAndChangeNothing)
{
    EkzArray<int> lArray;
    Fill(lArray, {1, 2, 3});
    EkzArray<int> lEmpty(4);
    EkzArray<int> lNone;
    // Index 3 equals the count but lies within the capacity of 4, so the check has to use the
    // count. Each round ends by writing 42 through a bad index, and the next round must still read
    // 0, so that value may not linger where bad reads look.
    for (int lIndex : {-1, 3, 4, INT_MAX})
    {
        EXPECT_EQ(lArray.GetAt(lIndex), 0) << lIndex;
        EXPECT_EQ(lArray[lIndex], 0) << lIndex;
        EXPECT_EQ(lArray.RemoveAt(lIndex), 0) << lIndex;
        // Writing through an invalid index lands outside the array.
        lArray[lIndex] = 42;
    }
    EXPECT_EQ(Items(lArray), (std::vector<int>{1, 2, 3}));
    // Runs the same checks on a block without items and on no block at all. Removing from either
    // must not take the count below 0.
    for (EkzArray<int>* lArrayPtr : {&lEmpty, &lNone})
    {
        EXPECT_EQ(lArrayPtr->GetFirst(), 0);
        EXPECT_EQ(lArrayPtr->GetLast(), 0);
        EXPECT_EQ(lArrayPtr->RemoveFirst(), 0);
        EXPECT_EQ(lArrayPtr->RemoveLast(), 0);
        EXPECT_EQ((*lArrayPtr)[0], 0);
        EXPECT_EQ(lArrayPtr->GetCount(), 0);
    }
    EXPECT_EQ(lEmpty.GetCapacity(), 4);
    EXPECT_EQ(lNone.GetArray(), nullptr);
}
