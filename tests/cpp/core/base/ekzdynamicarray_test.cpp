/*
 * Exercises a growable array with plain integers, for its capacity rule, and with an item type
 * that owns heap text, for the lifetimes of its items. Constructing an item raises a shared
 * counter and destroying one lowers it, which lets a test compare live items with the size it
 * expects. The fixture clears the counter before a test and expects zero after it. Contents are
 * compared through a vector of copied texts.
 */
#include "ekzsdk/core/base/ekzdynamicarray.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// An item that owns heap memory and keeps a count of live copies, so a missed or doubled
// construction shows up as a leak, a double free or a wrong count.
struct Tracked
{
    static int sLive;
    char* mText;

    Tracked(const char* pText = "") : mText(EkzStrDup(pText)) { ++sLive; }
    Tracked(const Tracked& pOther) : mText(EkzStrDup(pOther.mText)) { ++sLive; }
    // The new text is made before the old one is freed, so assigning an item to itself does not
    // read freed memory.
    Tracked& operator=(const Tracked& pOther)
    {
        char* lText = EkzStrDup(pOther.mText);
        EkzFree(mText);
        mText = lText;
        return *this;
    }
    ~Tracked()
    {
        EkzFree(mText);
        mText = nullptr;
        --sLive;
    }
    bool operator==(const Tracked& pOther) const { return std::strcmp(mText, pOther.mText) == 0; }
};
int Tracked::sLive = 0;

std::vector<std::string> Texts(const EkzDynamicArray<Tracked>& pArray)
{
    std::vector<std::string> lTexts;
    for (size_t i = 0; i < pArray.Size(); ++i)
        lTexts.push_back(pArray[i].mText);
    return lTexts;
}

class EkzDynamicArrayOwning : public ::testing::Test
{
protected:
    void SetUp() override { Tracked::sLive = 0; }
    // This runs after the test body has returned, when the arrays local to it have already
    // destroyed their items. Anything but zero means a missed or doubled destruction.
    void TearDown() override { EXPECT_EQ(Tracked::sLive, 0); }
};
} // namespace

TEST(EkzDynamicArray, PushBackGrowsByHalf)
{
    EkzDynamicArray<int> lArray;
    EXPECT_EQ(lArray.Capacity(), 0u);
    // A full array grows to its capacity plus half of it, rounded down, or to the needed size if
    // that is larger. From 1, half is 0, so the needed 2 wins; then 2 gives 3, 3 gives 4, 4 gives
    // 6, 6 gives 9 and 9 gives 13.
    const size_t lExpected[] = {1, 2, 3, 4, 6, 6, 9, 9, 9, 13};
    for (size_t i = 0; i < 10; ++i)
    {
        lArray.PushBack(int(i));
        EXPECT_EQ(lArray.Capacity(), lExpected[i]) << "after push " << i;
    }
    EXPECT_EQ(lArray.Size(), 10u);
    EXPECT_EQ(lArray.First(), 0);
    EXPECT_EQ(lArray.Last(), 9);
}

TEST(EkzDynamicArray, GrowthTakesTheNeededSizeWhenLarger)
{
    EkzDynamicArray<int> lArray;
    lArray.PushBack(7, 5);
    EXPECT_EQ(lArray.Capacity(), 5u);
    lArray.PushBack(8, 1);
    // Six items are needed, but 5 + 5 / 2 = 7 is larger.
    EXPECT_EQ(lArray.Capacity(), 7u);
    lArray.Insert(0, 9, 10);
    // Here the needed 6 + 10 = 16 beats 7 + 7 / 2 = 10.
    EXPECT_EQ(lArray.Capacity(), 16u);
    EXPECT_EQ(lArray.Size(), 16u);
}

TEST_F(EkzDynamicArrayOwning, PushBackAndInsertConstructCopies)
{
    {
        EkzDynamicArray<Tracked> lArray;
        lArray.PushBack(Tracked("a"));
        lArray.PushBack(Tracked("d"), 2);
        lArray.Insert(1, Tracked("b"));
        lArray.Insert(2, Tracked("c"), 2);
        // An index past the end appends, and a count of 0 inserts nothing.
        lArray.Insert(100, Tracked("e"));
        lArray.Insert(0, Tracked("never"), 0);
        EXPECT_EQ(Texts(lArray), (std::vector<std::string>{"a", "b", "c", "c", "d", "d", "e"}));
        EXPECT_EQ(Tracked::sLive, 7);
    }
}

TEST_F(EkzDynamicArrayOwning, InsertWithRoomShiftsTheTail)
{
    EkzDynamicArray<Tracked> lArray;
    lArray.Reserve(10);
    for (const char* lText : {"a", "b", "c"})
        lArray.PushBack(Tracked(lText));
    // The gap covers the slots of b and c and one slot that has held no item yet. Constructing
    // over a live item would leak its text, and assigning to the unused slot would free a garbage
    // pointer.
    lArray.Insert(1, Tracked("x"), 3);
    EXPECT_EQ(lArray.Capacity(), 10u);
    EXPECT_EQ(Texts(lArray), (std::vector<std::string>{"a", "x", "x", "x", "b", "c"}));
    EXPECT_EQ(Tracked::sLive, 6);
}

TEST_F(EkzDynamicArrayOwning, ItemOfTheArrayItselfCanBePushedOrInserted)
{
    EkzDynamicArray<Tracked> lArray;
    lArray.PushBack(Tracked("a"));
    // Full: the items move to a new block while the item is copied.
    for (int i = 0; i < 4; ++i)
        lArray.PushBack(lArray[0]);
    lArray.Reserve(20);
    lArray.PushBack(Tracked("z"));
    // With room: the item is one of those that shift.
    lArray.Insert(0, lArray[5], 2);
    // Before the insertion the array held five a and one z at index 5. The two new items must be
    // z, although that item has moved to index 7 by the end.
    EXPECT_EQ(Texts(lArray), (std::vector<std::string>{"z", "z", "a", "a", "a", "a", "a", "z"}));

    // Full: the insertion copies from the old block before it goes.
    EkzDynamicArray<Tracked> lFull;
    for (const char* lText : {"a", "b", "c"})
        lFull.PushBack(Tracked(lText));
    ASSERT_EQ(lFull.Capacity(), lFull.Size());
    lFull.Insert(1, lFull.Last());
    EXPECT_EQ(Texts(lFull), (std::vector<std::string>{"a", "c", "b", "c"}));
}

TEST_F(EkzDynamicArrayOwning, RemoveDestroysAndMovesDown)
{
    EkzDynamicArray<Tracked> lArray;
    for (const char* lText : {"a", "b", "c", "d", "e"})
        lArray.PushBack(Tracked(lText));
    lArray.Remove(1, 2);
    EXPECT_EQ(Texts(lArray), (std::vector<std::string>{"a", "d", "e"}));
    EXPECT_EQ(Tracked::sLive, 3);
    lArray.Remove(2);
    // Only two items are left, so index 5 removes nothing.
    lArray.Remove(5);
    EXPECT_EQ(Texts(lArray), (std::vector<std::string>{"a", "d"}));
    // A range past the end stops at the end.
    lArray.Remove(1, 10);
    EXPECT_EQ(Texts(lArray), (std::vector<std::string>{"a"}));
    lArray.PopBack();
    // The first call took the last item; on an empty array the second has no effect.
    lArray.PopBack();
    EXPECT_EQ(lArray.Size(), 0u);
    EXPECT_EQ(Tracked::sLive, 0);
}

TEST_F(EkzDynamicArrayOwning, ReserveMovesItemsToAnExactBlock)
{
    EkzDynamicArray<Tracked> lArray(4);
    EXPECT_EQ(lArray.Capacity(), 4u);
    EXPECT_EQ(lArray.Size(), 0u);
    lArray.PushBack(Tracked("a"));
    // Reserving less than the present capacity does not shrink the block.
    lArray.Reserve(2);
    EXPECT_EQ(lArray.Capacity(), 4u);
    lArray.Reserve(9);
    // Reserve takes the exact size asked for, without the growth by half that a push applies.
    EXPECT_EQ(lArray.Capacity(), 9u);
    EXPECT_EQ(Texts(lArray), (std::vector<std::string>{"a"}));
    EXPECT_EQ(Tracked::sLive, 1);
}

TEST_F(EkzDynamicArrayOwning, CopiesAreIndependent)
{
    EkzDynamicArray<Tracked> lArray;
    for (const char* lText : {"a", "b"})
        lArray.PushBack(Tracked(lText));
    EkzDynamicArray<Tracked> lCopy(lArray);
    lCopy[0] = Tracked("c");
    EXPECT_EQ(Texts(lArray), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(Texts(lCopy), (std::vector<std::string>{"c", "b"}));

    EkzDynamicArray<Tracked> lAssigned;
    lAssigned.PushBack(Tracked("x"), 3);
    lAssigned = lArray;
    lAssigned = lAssigned;
    EXPECT_EQ(Texts(lAssigned), (std::vector<std::string>{"a", "b"}));
    // Three arrays of two items each remain: the assignment destroyed the three x items, and
    // assigning the array to itself changed nothing.
    EXPECT_EQ(Tracked::sLive, 6);
}

TEST(EkzDynamicArray, FindFromAStartIndex)
{
    EkzDynamicArray<int> lArray;
    for (int lItem : {4, 5, 4})
        lArray.PushBack(lItem);
    EXPECT_EQ(lArray.Find(4), 0u);
    EXPECT_EQ(lArray.Find(4, 1), 2u);
    // The only 5 is at index 1, before the start index. The largest size_t value stands for not
    // found.
    EXPECT_EQ(lArray.Find(5, 2), size_t(-1));
    EXPECT_EQ(lArray.Find(9), size_t(-1));
}
