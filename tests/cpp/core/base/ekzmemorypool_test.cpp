#include "ekzsdk/core/base/ekzmemorypool.h"

#include "core/liveblocks.h"
#include "ekzsdk/core/arch/ekzalloc.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <set>
#include <thread>
#include <vector>

namespace
{
// Counts the blocks the pool takes from the hooks; every test runs for a plain and for a
// concurrent pool.
class EkzMemoryPoolBlocks : public LiveBlocks
{
protected:
    static constexpr bool kConcurrency[] = {false, true};
};

constexpr bool EkzMemoryPoolBlocks::kConcurrency[];
} // namespace

TEST_F(EkzMemoryPoolBlocks, ReleasedBlockIsReusedBeforeAFreshOne)
{
    for (bool lConcurrent : kConcurrency)
    {
        SCOPED_TRACE(lConcurrent ? "concurrent" : "plain");
        Live() = 0;
        {
            EkzMemoryPool lPool(24, 0, true, lConcurrent);
            EXPECT_EQ(lPool.GetFreeCount(), 0);
            EXPECT_EQ(Live(), 0);

            void* lFirst = lPool.Allocate();
            void* lSecond = lPool.Allocate();
            ASSERT_NE(lFirst, nullptr);
            ASSERT_NE(lSecond, nullptr);
            EXPECT_NE(lFirst, lSecond);
            EXPECT_EQ(Live(), 2);
            // Fresh blocks are not counted.
            EXPECT_EQ(lPool.GetFreeCount(), 0);
            std::memset(lFirst, 0xAB, 24);

            lPool.Release(lFirst);
            EXPECT_EQ(lPool.GetFreeCount(), 1);
            EXPECT_EQ(lPool.Allocate(), lFirst);
            EXPECT_EQ(lPool.GetFreeCount(), 0);

            // The most recently released block comes back first.
            lPool.Release(lFirst);
            lPool.Release(lSecond);
            EXPECT_EQ(lPool.GetFreeCount(), 2);
            EXPECT_EQ(lPool.Allocate(), lSecond);
            EXPECT_EQ(lPool.Allocate(), lFirst);
            EXPECT_EQ(Live(), 2);
            lPool.Release(lFirst);
            lPool.Release(lSecond);
        }
        EXPECT_EQ(Live(), 0);
    }
}

TEST_F(EkzMemoryPoolBlocks, InitialBlocksAreKeptAndHandedOutFirst)
{
    for (bool lResizable : {true, false})
        for (bool lConcurrent : kConcurrency)
        {
            SCOPED_TRACE(::testing::Message() << "resizable " << lResizable << " concurrent " << lConcurrent);
            Live() = 0;
            {
                EkzMemoryPool lPool(24, 3, lResizable, lConcurrent);
                EXPECT_EQ(lPool.GetFreeCount(), 3);
                // Only the blocks come from the hooks; the free list does not.
                EXPECT_EQ(Live(), 3);

                std::set<void*> lKept;
                for (int i = 0; i < 3; ++i)
                    lKept.insert(lPool.Allocate());
                EXPECT_EQ(lKept.size(), 3u);
                EXPECT_EQ(lKept.count(nullptr), 0u);
                EXPECT_EQ(lPool.GetFreeCount(), 0);
                EXPECT_EQ(Live(), 3);

                // The list is empty, so the count is below the limit: a fresh block.
                void* lFourth = lPool.Allocate();
                ASSERT_NE(lFourth, nullptr);
                EXPECT_EQ(lKept.count(lFourth), 0u);
                EXPECT_EQ(Live(), 4);

                for (void* lBlock : lKept)
                    lPool.Release(lBlock);
                lPool.Release(lFourth);
                // Every released block is kept, whatever the limit.
                EXPECT_EQ(lPool.GetFreeCount(), 4);
            }
            EXPECT_EQ(Live(), 0);
        }
}

TEST_F(EkzMemoryPoolBlocks, FixedPoolWithoutBlocksHandsOutOnlyReleasedOnes)
{
    for (bool lConcurrent : kConcurrency)
    {
        SCOPED_TRACE(lConcurrent ? "concurrent" : "plain");
        for (EkzInt64 lCount : {EkzInt64(0), EkzInt64(-5), INT64_MIN})
        {
            EkzMemoryPool lPool(16, lCount, false, lConcurrent);
            EXPECT_EQ(lPool.GetFreeCount(), 0);
            EXPECT_EQ(lPool.Allocate(), nullptr);

            void* lBlock = EkzMalloc(16);
            lPool.Release(lBlock);
            EXPECT_EQ(lPool.GetFreeCount(), 1);
            EXPECT_EQ(lPool.Allocate(), lBlock);
            EXPECT_EQ(lPool.Allocate(), nullptr);
            EXPECT_EQ(lPool.GetFreeCount(), 0);
            // Null is no block.
            lPool.Release(nullptr);
            EXPECT_EQ(lPool.GetFreeCount(), 0);
            EXPECT_EQ(lPool.Allocate(), nullptr);
            // Handed-out blocks belong to the caller; this one goes back for the pool to free.
            lPool.Release(lBlock);
        }
        EXPECT_EQ(Live(), 0);
    }
}

TEST_F(EkzMemoryPoolBlocks, ResetFreesKeptBlocksOnlyAndThePoolGoesOn)
{
    for (bool lConcurrent : kConcurrency)
    {
        SCOPED_TRACE(lConcurrent ? "concurrent" : "plain");
        Live() = 0;
        void* lOut = nullptr;
        {
            EkzMemoryPool lPool(32, 5, false, lConcurrent);
            lOut = lPool.Allocate();
            EXPECT_EQ(lPool.GetFreeCount(), 4);
            lPool.Reset();
            EXPECT_EQ(lPool.GetFreeCount(), 0);
            EXPECT_EQ(Live(), 1);

            // Still below the limit of 5: a fresh block.
            void* lFresh = lPool.Allocate();
            ASSERT_NE(lFresh, nullptr);
            EXPECT_EQ(Live(), 2);
            lPool.Release(lFresh);
            EXPECT_EQ(lPool.GetFreeCount(), 1);
        }
        // The destructor frees what is kept, never a block still handed out.
        EXPECT_EQ(Live(), 1);
        EkzFree(lOut);
        EXPECT_EQ(Live(), 0);
    }
}

TEST_F(EkzMemoryPoolBlocks, BlockSizeZeroMakesNoInitialBlocks)
{
    for (bool lConcurrent : kConcurrency)
    {
        EkzMemoryPool lPool(0, 5, false, lConcurrent);
        EXPECT_EQ(lPool.GetFreeCount(), 0);
        EXPECT_EQ(Live(), 0);
        EXPECT_EQ(lPool.GetBlockSize(), 0u);
    }
}

namespace
{
std::vector<size_t>& AskedSizes()
{
    static std::vector<size_t> sSizes;
    return sSizes;
}

void* RecordingMalloc(size_t pSize)
{
    AskedSizes().push_back(pSize);
    return std::malloc(pSize ? pSize : 1);
}
} // namespace

TEST(EkzMemoryPool, ConcurrentPoolNeverMakesBlocksNarrowerThanItsLink)
{
    AskedSizes().clear();
    EkzSetMallocHandler(RecordingMalloc);
    {
        // Each free block carries the list's link in its first word: a one-byte block would
        // be overrun by it.
        EkzMemoryPool lPool(1, 4, false, true);
        EXPECT_EQ(lPool.GetFreeCount(), 4);
        void* lBlocks[6];
        for (void*& lBlock : lBlocks)
            lBlock = lPool.Allocate();
        for (void* lBlock : lBlocks)
            lPool.Release(lBlock);
        EXPECT_EQ(lPool.GetFreeCount(), 6);

        EkzMemoryPool lPlain(1, 2, false, false);
        EXPECT_EQ(lPlain.GetFreeCount(), 2);
    }
    EkzSetMallocHandler(EkzGetDefaultMallocHandler());
    ASSERT_EQ(AskedSizes().size(), 8u);
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(AskedSizes()[i], sizeof(void*));
    // A plain pool keeps its pointers aside and makes blocks of the size asked.
    EXPECT_EQ(AskedSizes()[6], 1u);
    EXPECT_EQ(AskedSizes()[7], 1u);
}

namespace
{
// Lets a number of allocations through, then answers as an exhausted heap.
class EkzMemoryPoolExhausted : public LiveBlocks
{
protected:
    static int& Left()
    {
        static int sLeft = 0;
        return sLeft;
    }
    static void* Failing(size_t pSize)
    {
        if (Left()-- <= 0)
            return nullptr;
        return CountingMalloc(pSize);
    }
    void SetUp() override
    {
        LiveBlocks::SetUp();
        EkzSetMallocHandler(Failing);
    }
};
} // namespace

TEST_F(EkzMemoryPoolExhausted, FailedFillGivesBackEveryBlockMadeSoFar)
{
    for (bool lConcurrent : {false, true})
    {
        Left() = 3;
        EXPECT_THROW(EkzMemoryPool(24, 10, false, lConcurrent), std::bad_alloc);
        EXPECT_EQ(Taken(), 3);
        EXPECT_EQ(Live(), 0);
        Taken() = 0;
    }

    Left() = 1;
    EkzMemoryPool lPool(24, 0, true, false);
    void* lBlock = lPool.Allocate();
    EXPECT_THROW(lPool.Allocate(), std::bad_alloc);
    lPool.Release(lBlock);
    EXPECT_EQ(lPool.Allocate(), lBlock);
    lPool.Release(lBlock);
}

TEST(EkzMemoryPool, ConcurrentPoolHandsEachBlockToOneThreadAtATime)
{
    const int kThreads = 4;
    const int kRounds = 20000;
    EkzMemoryPool lPool(sizeof(std::uint64_t) * 2, 8, true, true);
    std::atomic<int> lClashes(0);
    std::vector<std::thread> lWorkers;
    for (int t = 0; t < kThreads; ++t)
        lWorkers.emplace_back(
            [&lPool, &lClashes, t]()
            {
                const std::uint64_t lMark = 0x1000u + static_cast<std::uint64_t>(t);
                for (int r = 0; r < kRounds; ++r)
                {
                    auto* lA = static_cast<std::uint64_t*>(lPool.Allocate());
                    auto* lB = static_cast<std::uint64_t*>(lPool.Allocate());
                    // The second word is never the free list's link, so a mark there survives
                    // exactly as long as the block is held by this thread alone.
                    lA[1] = lMark;
                    lB[1] = lMark;
                    std::this_thread::yield();
                    if (lA[1] != lMark || lB[1] != lMark || lA == lB)
                        ++lClashes;
                    lPool.Release(lB);
                    lPool.Release(lA);
                }
            });
    for (std::thread& lWorker : lWorkers)
        lWorker.join();
    EXPECT_EQ(lClashes.load(), 0);

    // Every block ended in the free list, and the count agrees with it.
    std::set<void*> lKept;
    const EkzInt64 lFree = lPool.GetFreeCount();
    for (EkzInt64 i = 0; i < lFree; ++i)
        lKept.insert(lPool.Allocate());
    EXPECT_EQ(static_cast<EkzInt64>(lKept.size()), lFree);
    EXPECT_GE(lFree, 8);
    EXPECT_LE(lFree, 8 + 2 * kThreads);
    EXPECT_EQ(lPool.GetFreeCount(), 0);
    for (void* lBlock : lKept)
        lPool.Release(lBlock);
}
