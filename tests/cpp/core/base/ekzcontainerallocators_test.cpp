/*
 * Checks how many records two allocators take from memory at a time and which addresses they hand
 * out. One asks for a block per request, so its test fills the block and frees it. The other
 * carves records out of larger blocks, and its tests follow the pool size, counted in records,
 * from call to call.
 */
#include "ekzsdk/core/base/ekzcontainerallocators.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <new>

namespace
{
char* At(void* pRecord) { return static_cast<char*>(pRecord); }
} // namespace

TEST(EkzBaseAllocator, GivesOneBlockPerRequest)
{
    EkzBaseAllocator lAllocator(24);
    EXPECT_EQ(lAllocator.GetRecordSize(), 24u);
    void* lRecords = lAllocator.AllocateRecords(3);
    ASSERT_NE(lRecords, nullptr);
    // Three records of 24 bytes make 72. Filling all of them lets a memory checker notice a block
    // that came out too small.
    std::memset(lRecords, 0xab, 72);
    lAllocator.FreeMemory(lRecords);
    EXPECT_THROW(lAllocator.AllocateRecords(SIZE_MAX / 8), std::bad_alloc);
}

TEST(EkzHungryAllocator, FirstBlockHoldsTwoRecordsThenAnEighthOfThePool)
{
    EkzHungryAllocator lAllocator(16);
    char* lFirst = At(lAllocator.AllocateRecords());
    EXPECT_EQ(lAllocator.GetRecordPoolSize(), 2u);
    EXPECT_EQ(At(lAllocator.AllocateRecords()), lFirst + 16);
    lAllocator.AllocateRecords();
    // An eighth of 2 rounds down to 0, so the step stays at its minimum of two records.
    EXPECT_EQ(lAllocator.GetRecordPoolSize(), 4u);
    // A request larger than the growth step gets a block of its own size.
    lAllocator.AllocateRecords(20);
    EXPECT_EQ(lAllocator.GetRecordPoolSize(), 24u);
    // The second two-record block still has one record free.
    lAllocator.AllocateRecords();
    EXPECT_EQ(lAllocator.GetRecordPoolSize(), 24u);
    lAllocator.AllocateRecords();
    // Now all 24 records are used, and an eighth of 24 adds 3.
    EXPECT_EQ(lAllocator.GetRecordPoolSize(), 27u);
}

TEST(EkzHungryAllocator, ReservedBlockServesItsRecordsBeforeANewBlock)
{
    EkzHungryAllocator lAllocator(8);
    lAllocator.Reserve(32);
    EXPECT_EQ(lAllocator.GetRecordPoolSize(), 32u);
    char* lFirst = At(lAllocator.AllocateRecords());
    for (int i = 1; i < 32; ++i)
        EXPECT_EQ(At(lAllocator.AllocateRecords()), lFirst + 8 * i);
    EXPECT_EQ(lAllocator.GetRecordPoolSize(), 32u);
    char* lNext = At(lAllocator.AllocateRecords());
    EXPECT_TRUE(lNext < lFirst || lNext >= lFirst + 256);
    // The 256 reserved bytes are used up, so the pool grows by 32 / 8 = 4 records.
    EXPECT_EQ(lAllocator.GetRecordPoolSize(), 36u);
}

TEST(EkzHungryAllocator, FreedRecordsAreNeverReused)
{
    EkzHungryAllocator lAllocator(8);
    void* lFirst = lAllocator.AllocateRecords();
    lAllocator.FreeMemory(lFirst);
    EXPECT_NE(lAllocator.AllocateRecords(), lFirst);
}

TEST(EkzHungryAllocator, CopyStartsWithoutBlocks)
{
    EkzHungryAllocator lAllocator(8);
    lAllocator.Reserve(4);
    EkzHungryAllocator lCopy(lAllocator);
    EXPECT_EQ(lCopy.GetRecordSize(), 8u);
    EXPECT_EQ(lCopy.GetRecordPoolSize(), 0u);
}

TEST(EkzHungryAllocator, OverflowingRequestRaisesOutOfMemory)
{
    EkzHungryAllocator lAllocator(16);
    EXPECT_THROW(lAllocator.AllocateRecords(SIZE_MAX / 8), std::bad_alloc);
    EXPECT_THROW(lAllocator.Reserve(SIZE_MAX / 8), std::bad_alloc);
    // A refused request must leave the record count as it was.
    EXPECT_EQ(lAllocator.GetRecordPoolSize(), 0u);
}
