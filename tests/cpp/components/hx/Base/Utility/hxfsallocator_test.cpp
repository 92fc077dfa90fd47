/*
 * Checks a fixed-size allocator that cuts elements out of chunks, through the addresses it returns
 * and its chunk count. Freed elements must be used again before a new chunk is made, and pointers
 * that are not live elements must leave it unchanged.
 */
#include "hx/Base/Utility/hxfsallocator.h"

#include <cstdint>
#include <set>
#include <vector>

#include <gtest/gtest.h>

using hxOS::FSAllocator;

TEST(hxFSAllocatorTest, SmallElementsTakeEightBytesAndChunksFillInOrder)
{
    // Elements of 4 bytes are widened to 8, so a 64-byte chunk holds eight and the ninth alloc()
    // needs a second chunk.
    FSAllocator lAllocator(4, 64);
    EXPECT_EQ(lAllocator.elementSize(), 8u);
    EXPECT_EQ(lAllocator.chunkCount(), 0u);
    std::vector<unsigned char*> lElements;
    for (int i = 0; i < 8; ++i)
        lElements.push_back(static_cast<unsigned char*>(lAllocator.alloc()));
    EXPECT_EQ(lAllocator.chunkCount(), 1u);
    for (int i = 1; i < 8; ++i)
        EXPECT_EQ(lElements[i] - lElements[0], 8 * i);
    lAllocator.alloc();
    EXPECT_EQ(lAllocator.chunkCount(), 2u);
    EXPECT_FALSE(lAllocator.isLazy());
    lAllocator.setLazy();
    EXPECT_TRUE(lAllocator.isLazy());
}

TEST(hxFSAllocatorTest, FreedElementsAreHandedOutAgain)
{
    FSAllocator lAllocator(24, 24 * 4);
    std::vector<void*> lElements;
    for (int i = 0; i < 8; ++i)
        lElements.push_back(lAllocator.alloc());
    ASSERT_EQ(lAllocator.chunkCount(), 2u);
    // Into a chunk other than the current one, found by address.
    lAllocator.free(lElements[1]);
    EXPECT_EQ(lAllocator.alloc(), lElements[1]);
    lAllocator.free(lElements[6]);
    lAllocator.free(lElements[2]);
    // A set is compared because the order in which freed elements come back is left open.
    std::set<void*> lAgain = {lAllocator.alloc(), lAllocator.alloc()};
    EXPECT_EQ(lAgain, (std::set<void*>{lElements[2], lElements[6]}));
    EXPECT_EQ(lAllocator.chunkCount(), 2u);
    lAllocator.alloc();
    EXPECT_EQ(lAllocator.chunkCount(), 3u);
}

TEST(hxFSAllocatorTest, UnusableConfigurationsAndForeignPointersChangeNothing)
{
    // An element of 56 bytes cannot fit a 32-byte chunk, so alloc() gives null and makes no chunk.
    FSAllocator lTooSmall(56, 32);
    EXPECT_EQ(lTooSmall.alloc(), nullptr);
    EXPECT_EQ(lTooSmall.chunkCount(), 0u);

    FSAllocator lAllocator(16, 64);
    unsigned char* lFirst = static_cast<unsigned char*>(lAllocator.alloc());
    std::uint64_t lOutside = 0;
    lAllocator.free(&lOutside);
    lAllocator.free(lFirst + 3);
    // This address is a proper element, but one not handed out yet. Accepting it would put it on
    // offer twice, and one of the inserts below would fail.
    lAllocator.free(lFirst + 16);
    lAllocator.free(nullptr);
    std::set<void*> lSeen = {lFirst};
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(lSeen.insert(lAllocator.alloc()).second);
    EXPECT_EQ(lAllocator.chunkCount(), 1u);
    lAllocator.freeAll();
    EXPECT_EQ(lAllocator.chunkCount(), 0u);
    EXPECT_NE(lAllocator.alloc(), nullptr);
}
