/*
 * Checks EkzBitSet: how its byte length grows, which bits survive, how the searches step through
 * set bits, and what happens when a size is refused or memory runs out. A request for n bytes
 * yields n + n % 4 bytes, at least 4, and the expected lengths below follow from that. Setting or
 * clearing a bit past the end grows the set first, while reading and searching leave it as it is.
 * The last test replaces the realloc handler to make a resize fail.
 */
#include "ekzsdk/core/base/ekzbitset.h"

#include "core/liveblocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <new>
#include <vector>

namespace
{
// Every set index, walked upwards with GetNextSetBitIndex.
std::vector<int> WalkUp(const EkzBitSet& pSet)
{
    // Ends because the search looks strictly above the index it is given and returns -1 when
    // nothing is left. The result is in ascending order.
    std::vector<int> lFound;
    for (int i = pSet.GetFirstSetBitIndex(); i >= 0; i = pSet.GetNextSetBitIndex(static_cast<EkzUInt32>(i)))
        lFound.push_back(i);
    return lFound;
}

// Every set index, walked downwards with GetPreviousSetBitIndex.
std::vector<int> WalkDown(const EkzBitSet& pSet)
{
    // The mirror of WalkUp: the search looks strictly below its index, so the result comes out in
    // descending order.
    std::vector<int> lFound;
    for (int i = pSet.GetLastSetBitIndex(); i >= 0;
         i = pSet.GetPreviousSetBitIndex(static_cast<EkzUInt32>(i)))
        lFound.push_back(i);
    return lFound;
}
} // namespace

TEST(EkzBitSet, EmptySetAnswersNoneAndGrowsOnTheFirstSetBit)
{
    EkzBitSet lSet(0);
    EXPECT_EQ(lSet.GetByteCount(), 0u);
    EXPECT_FALSE(lSet.GetBit(0));
    EXPECT_EQ(lSet.GetFirstSetBitIndex(), -1);
    EXPECT_EQ(lSet.GetLastSetBitIndex(), -1);
    EXPECT_EQ(lSet.GetNextSetBitIndex(0), -1);
    EXPECT_EQ(lSet.GetPreviousSetBitIndex(5), -1);
    // Sets the bits that exist, which is none here, and so does not allocate.
    lSet.SetAllBits(true);
    EXPECT_EQ(lSet.GetByteCount(), 0u);

    lSet.SetBit(0);
    EXPECT_EQ(lSet.GetByteCount(), 4u);
    EXPECT_TRUE(lSet.GetBit(0));
    EXPECT_EQ(lSet.GetFirstSetBitIndex(), 0);
    EXPECT_EQ(lSet.GetLastSetBitIndex(), 0);
}

TEST(EkzBitSet, GrowAddsTheRemainderByFourNotARoundUp)
{
    // The remainder is added as it is: 3 gives 3 + 3 = 6 and 7 gives 10, where rounding up would
    // give 4 and 8. Requests of 0 and 1 are lifted to the minimum of 4.
    const struct
    {
        EkzUInt32 mAsked;
        EkzUInt32 mLength;
    } lCases[] = {{0, 4}, {1, 4}, {2, 4}, {3, 6}, {4, 4}, {5, 6}, {6, 8}, {7, 10}, {8, 8}, {9, 10}, {13, 14}};
    for (const auto& lCase : lCases)
    {
        EkzBitSet lSet;
        EXPECT_TRUE(lSet.Grow(lCase.mAsked));
        EXPECT_EQ(lSet.GetByteCount(), lCase.mLength) << "Grow(" << lCase.mAsked << ")";
    }
}

TEST(EkzBitSet, GrowKeepsTheOldBitsAndClearsTheNewBytes)
{
    EkzBitSet lSet(10);
    ASSERT_EQ(lSet.GetByteCount(), 4u);
    lSet.SetAllBits(true);
    EXPECT_EQ(lSet.GetLastSetBitIndex(), 31);

    // 9 bytes become 9 + 1 = 10. Bits 32 to 79 are new and must be clear, which the two searches
    // after the loop confirm.
    EXPECT_TRUE(lSet.Grow(9));
    EXPECT_EQ(lSet.GetByteCount(), 10u);
    for (EkzUInt32 i = 0; i < 32; ++i)
        EXPECT_TRUE(lSet.GetBit(i)) << i;
    EXPECT_EQ(lSet.GetNextSetBitIndex(31), -1);
    EXPECT_EQ(lSet.GetLastSetBitIndex(), 31);

    // Shrinking drops the bytes beyond the new length.
    EXPECT_TRUE(lSet.Grow(1));
    EXPECT_EQ(lSet.GetByteCount(), 4u);
    EXPECT_EQ(lSet.GetLastSetBitIndex(), 31);
}

TEST(EkzBitSet, SetBitBeyondTheEndGrowsToHoldIt)
{
    EkzBitSet lSet;
    // Bit 100 lies in byte 12, so 13 bytes are asked for and 13 + 1 = 14 are given. They hold bits
    // 0 to 111.
    lSet.SetBit(100);
    EXPECT_EQ(lSet.GetByteCount(), 14u);
    EXPECT_TRUE(lSet.GetBit(100));
    EXPECT_EQ(lSet.GetFirstSetBitIndex(), 100);
    EXPECT_EQ(lSet.GetLastSetBitIndex(), 100);
    EXPECT_EQ(lSet.GetNextSetBitIndex(99), 100);
    EXPECT_EQ(lSet.GetPreviousSetBitIndex(100), -1);
    EXPECT_EQ(lSet.GetPreviousSetBitIndex(101), 100);
    // The bytes beyond the asked-for one are members too.
    lSet.SetBit(111);
    EXPECT_EQ(lSet.GetByteCount(), 14u);
    EXPECT_TRUE(lSet.GetBit(111));
    EXPECT_FALSE(lSet.GetBit(112));
}

TEST(EkzBitSet, UnsetBitBeyondTheEndAlsoGrows)
{
    EkzBitSet lSet(1);
    ASSERT_EQ(lSet.GetByteCount(), 4u);
    // Clearing bit 64 changes no value, yet it grows the set: byte 8 needs 9 bytes, which become
    // 10.
    lSet.UnsetBit(64);
    EXPECT_EQ(lSet.GetByteCount(), 10u);
    EXPECT_EQ(lSet.GetFirstSetBitIndex(), -1);
    EXPECT_FALSE(lSet.GetBit(64));

    lSet.SetAllBits(true);
    // 64 is the lowest bit of byte 8. Its neighbours 63, in the byte before, and 65 must stay set.
    lSet.UnsetBit(64);
    EXPECT_FALSE(lSet.GetBit(64));
    EXPECT_TRUE(lSet.GetBit(63));
    EXPECT_TRUE(lSet.GetBit(65));
    lSet.SetAllBits(false);
    EXPECT_EQ(lSet.GetLastSetBitIndex(), -1);
}

TEST(EkzBitSet, BitsAtByteAndWordBoundariesStayApart)
{
    // Both sides of byte and 32-bit word edges, such as 7 and 8 or 31 and 32, plus both ends of
    // the range asked for.
    const std::vector<int> lIndexes = {0, 7, 8, 15, 16, 31, 32, 63, 64, 127};
    EkzBitSet lSet(128);
    // Room for index 128 itself is included: 128 / 8 + 1 = 17 bytes, and 17 + 1 = 18.
    ASSERT_EQ(lSet.GetByteCount(), 18u);
    for (int lIndex : lIndexes)
        lSet.SetBit(static_cast<EkzUInt32>(lIndex));

    // Runs over all 144 bits, so the spare ones from 128 on are checked to be clear too.
    for (EkzUInt32 i = 0; i < 8 * lSet.GetByteCount(); ++i)
    {
        const bool lExpected =
            std::find(lIndexes.begin(), lIndexes.end(), static_cast<int>(i)) != lIndexes.end();
        EXPECT_EQ(lSet.GetBit(i), lExpected) << i;
    }
    EXPECT_EQ(WalkUp(lSet), lIndexes);
    EXPECT_EQ(WalkDown(lSet), std::vector<int>(lIndexes.rbegin(), lIndexes.rend()));

    lSet.UnsetBit(31);
    lSet.UnsetBit(32);
    // With 31 and 32 gone the search has to cross a stretch without set bits in both directions.
    EXPECT_EQ(lSet.GetNextSetBitIndex(16), 63);
    EXPECT_EQ(lSet.GetPreviousSetBitIndex(63), 16);
}

TEST(EkzBitSet, SearchesStopAtTheEndsAndAtTheAllOnesIndex)
{
    EkzBitSet lSet(10);
    lSet.SetBit(0);
    lSet.SetBit(31);
    // The all-ones index has no successor, even with bit 0 set.
    EXPECT_EQ(lSet.GetNextSetBitIndex(0xFFFFFFFFu), -1);
    EXPECT_EQ(lSet.GetNextSetBitIndex(31), -1);
    EXPECT_EQ(lSet.GetNextSetBitIndex(1000), -1);
    // Below an index beyond the end the search starts at the last bit.
    EXPECT_EQ(lSet.GetPreviousSetBitIndex(1000), 31);
    EXPECT_EQ(lSet.GetPreviousSetBitIndex(32), 31);
    EXPECT_EQ(lSet.GetPreviousSetBitIndex(31), 0);
    EXPECT_EQ(lSet.GetPreviousSetBitIndex(0), -1);
    // The all-ones index finds nothing downwards either, although other indexes beyond the end,
    // such as 1000, start at the last bit.
    EXPECT_EQ(lSet.GetPreviousSetBitIndex(0xFFFFFFFFu), -1);
    EXPECT_FALSE(lSet.GetBit(32));
    EXPECT_FALSE(lSet.GetBit(0xFFFFFFFFu));
}

TEST(EkzBitSet, HugeSizesAreRefusedAndChangeNothing)
{
    EkzBitSet lSet;
    lSet.SetBit(5);
    ASSERT_EQ(lSet.GetByteCount(), 4u);

    // Counts whose rounded length would not fit 32 bits, or whose bits would not fit the
    // int results, never reach the allocator.
    const EkzUInt32 lRefused[] = {EkzBitSet::kMaxByteCount + 1, 0x20000000u, 0xFFFFFFFDu, 0xFFFFFFFFu};
    for (EkzUInt32 lCount : lRefused)
    {
        EXPECT_FALSE(lSet.Grow(lCount)) << lCount;
        EXPECT_EQ(lSet.GetByteCount(), 4u);
        EXPECT_TRUE(lSet.GetBit(5));
    }

    // Indexes whose bytes lie beyond the largest block.
    const EkzUInt32 lUnreachable[] = {0x80000000u, 0xFFFFFFF8u, 0xFFFFFFFFu};
    for (EkzUInt32 lIndex : lUnreachable)
    {
        lSet.SetBit(lIndex);
        lSet.UnsetBit(lIndex);
        EXPECT_FALSE(lSet.GetBit(lIndex));
        EXPECT_EQ(lSet.GetByteCount(), 4u);
    }
    EXPECT_EQ(WalkUp(lSet), std::vector<int>{5});

    // The constructor refuses quietly as well and leaves an empty set.
    EkzBitSet lAllBits(0xFFFFFFFFu);
    EXPECT_EQ(lAllBits.GetByteCount(), 0u);
    EXPECT_EQ(lAllBits.GetLastSetBitIndex(), -1);
}

TEST(EkzBitSet, LargestSetHoldsIndexIntMax)
{
    EkzBitSet lSet;
    // The byte of this index asks for 0x0FFFFFFF bytes, whose rounding passes the cap.
    lSet.SetBit(0x7FFFFFF0u);
    ASSERT_EQ(lSet.GetByteCount(), EkzBitSet::kMaxByteCount);
    lSet.SetBit(static_cast<EkzUInt32>(INT_MAX));
    EXPECT_TRUE(lSet.GetBit(static_cast<EkzUInt32>(INT_MAX)));
    EXPECT_EQ(lSet.GetLastSetBitIndex(), INT_MAX);
    EXPECT_EQ(lSet.GetPreviousSetBitIndex(static_cast<EkzUInt32>(INT_MAX)), 0x7FFFFFF0);
    // One below the all-ones index still counts as an ordinary index beyond the end and finds the
    // last bit.
    EXPECT_EQ(lSet.GetPreviousSetBitIndex(0xFFFFFFFEu), INT_MAX);
    EXPECT_EQ(lSet.GetNextSetBitIndex(static_cast<EkzUInt32>(INT_MAX)), -1);
    EXPECT_EQ(lSet.GetNextSetBitIndex(0x7FFFFFF0u), INT_MAX);
}

namespace
{
// Refuses every resize above 64 bytes, as an exhausted heap would.
void* SmallRealloc(void* pBlock, size_t pSize)
{
    return pSize > 64 ? nullptr : std::realloc(pBlock, pSize);
}

class EkzBitSetMemory : public AllLiveBlocks
{
protected:
    void SetUp() override
    {
        // The base set-up runs first, so that Limited is the realloc handler in force afterwards.
        AllLiveBlocks::SetUp();
        EkzSetReallocHandler(Limited);
    }
    static void* Limited(void* pBlock, size_t pSize)
    {
        // Counts only a new block that the limit lets through. A resize of an existing block
        // replaces it and leaves the number of live blocks the same.
        if (!pBlock && pSize <= 64)
        {
            ++Live();
            ++Taken();
        }
        return SmallRealloc(pBlock, pSize);
    }
};
} // namespace

TEST_F(EkzBitSetMemory, BlockComesFromTheHooksAndAFailedResizeEmptiesTheSet)
{
    {
        EkzBitSet lSet(100);
        lSet.SetBit(3);
        EXPECT_EQ(Live(), 1);
        // Bit 1000 lies in byte 125, so 126 + 2 = 128 bytes are asked for, above the limit of 64.
        // A failed realloc leaves the old block allocated, so the set has to free it itself for
        // Live to drop to 0.
        EXPECT_THROW(lSet.SetBit(1000), std::bad_alloc);
        EXPECT_EQ(lSet.GetByteCount(), 0u);
        EXPECT_FALSE(lSet.GetBit(3));
        EXPECT_EQ(lSet.GetFirstSetBitIndex(), -1);
        EXPECT_EQ(Live(), 0);

        // The emptied set is still usable and takes a new block, which its destructor gives back
        // at the end of the scope.
        lSet.SetBit(7);
        EXPECT_TRUE(lSet.GetBit(7));
        EXPECT_EQ(Live(), 1);
    }
    EXPECT_EQ(Live(), 0);
}
