/*
 * Checks the two global stores behind curve keys: a queue of 1024-byte blocks and a pool of key
 * attributes. The block tests take and return memory through WatchMalloc and WatchFree, then
 * compare the queue's free count with GetRecordingMemory, which counts waiting blocks as well as
 * blocks handed out. The fixture starts with both pools present and one block waiting, and many
 * expected numbers build on that state.
 */
#include "ekzsdk/scene/animation/kfcurve.h"
#include "ekzsdk/scene/animation/kfcurvepool.h"

#include "core/liveblocks.h"
#include "scene/animation/kfcurvefixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
bool AllZero(const void* pBlock, size_t pLength)
{
    const unsigned char* lBytes = static_cast<const unsigned char*>(pBlock);
    for (size_t i = 0; i < pLength; ++i)
        if (lBytes[i] != 0)
            return false;
    return true;
}

// The pools themselves.
class KFCurvePoolTest : public KFCurvePoolsTest
{
protected:
    // Valid only while the globals are allocated, since FreeGlobals sets this pointer to null.
    static KMemoryBlockQueue& Queue() { return *KFCurve::smGlobalKeyBufferQueue; }
};
} // namespace

TEST_F(KFCurvePoolTest, FirstAllocationKeepsOneBlockReady)
{
    EXPECT_TRUE(KFCurve::GlobalsAllocated());
    EXPECT_EQ(GetRecordingMemory(), 1024);
    EXPECT_EQ(KFCURVE_GetFCurveMemoryBlockSize(), 1024);
    EXPECT_EQ(Queue().GetFreeCount(), 1);
    EXPECT_EQ(Queue().GetListThreshold(), 1);

    // A second call keeps both pools but resets the counter.
    KMemoryBlockQueue* lQueue = KFCurve::smGlobalKeyBufferQueue;
    KFCurveKeyAttrManager* lManager = KFCurve::smGlobalKeyAttrMemoryPool;
    KFCurve::AllocateGlobals();
    EXPECT_EQ(KFCurve::smGlobalKeyBufferQueue, lQueue);
    EXPECT_EQ(KFCurve::smGlobalKeyAttrMemoryPool, lManager);
    // The waiting block is still queued, so after this reset the counter no longer matches the
    // bytes held. FreeGlobals below must still end at 0, not at -1024.
    EXPECT_EQ(GetRecordingMemory(), 0);

    KFCurve::FreeGlobals();
    EXPECT_FALSE(KFCurve::GlobalsAllocated());
    EXPECT_EQ(KFCurve::smGlobalKeyBufferQueue, nullptr);
    EXPECT_EQ(KFCurve::smGlobalKeyAttrMemoryPool, nullptr);
    EXPECT_EQ(GetRecordingMemory(), 0);
    // Freeing twice is harmless.
    KFCurve::FreeGlobals();
}

TEST_F(KFCurvePoolTest, DefaultAttributeIsCubicAutoWithThirdWeights)
{
    const KPriFCurveKeyAttr* lDefault = KFCurve::smGlobalKeyAttrMemoryPool->GetDefaultAttr();
    ASSERT_NE(lDefault, nullptr);
    EXPECT_EQ(lDefault->mFlags, 0x2108);
    EXPECT_EQ(lDefault->mData[0], 0.0f);
    EXPECT_EQ(lDefault->mData[1], 0.0f);
    EXPECT_EQ(KPriFCurveKeyAttr::GetHalf(lDefault->mData[2], false), 3333);
    EXPECT_EQ(KPriFCurveKeyAttr::GetHalf(lDefault->mData[2], true), 3333);
    EXPECT_EQ(KPriFCurveKeyAttr::GetHalf(lDefault->mData[3], false), 0);
    EXPECT_EQ(KPriFCurveKeyAttr::GetHalf(lDefault->mData[3], true), 0);
    EXPECT_EQ(lDefault->mRefCount, 1);
}

TEST_F(KFCurvePoolTest, AttributesComeBackZeroedFromThePool)
{
    KFCurveKeyAttrManager& lManager = *KFCurve::smGlobalKeyAttrMemoryPool;
    KPriFCurveKeyAttr* lAttr = lManager.Allocate();
    EXPECT_TRUE(AllZero(lAttr, sizeof(*lAttr)));
    // Dirty every byte, the reference count included, so that anything left uncleared shows up
    // after the next Allocate.
    std::memset(lAttr, 0x5A, sizeof(*lAttr));
    lManager.Free(lAttr);
    EXPECT_EQ(lManager.GetFreeCount(), 1);

    KPriFCurveKeyAttr* lAgain = lManager.Allocate();
    // The same address proves the attribute was recycled; a fresh one could be zero without the
    // pool clearing it.
    EXPECT_EQ(lAgain, lAttr);
    EXPECT_TRUE(AllZero(lAgain, sizeof(*lAgain)));
    EXPECT_EQ(lManager.GetFreeCount(), 0);
    lManager.Free(lAgain);
}

TEST_F(KFCurvePoolTest, HalvesKeepTheirSignAndTheirNeighbour)
{
    // -2 is 0xFFFE in 16 bits; sign bits spilling over from it would damage the 9899 stored in the
    // same float.
    float lWord = KPriFCurveKeyAttr::MakeHalves(-2, 9899);
    EXPECT_EQ(KPriFCurveKeyAttr::GetHalf(lWord, false), -2);
    EXPECT_EQ(KPriFCurveKeyAttr::GetHalf(lWord, true), 9899);
    KPriFCurveKeyAttr::SetHalf(lWord, false, 32767);
    EXPECT_EQ(KPriFCurveKeyAttr::GetHalf(lWord, false), 32767);
    EXPECT_EQ(KPriFCurveKeyAttr::GetHalf(lWord, true), 9899);
    KPriFCurveKeyAttr::SetHalf(lWord, true, -32768);
    EXPECT_EQ(KPriFCurveKeyAttr::GetHalf(lWord, true), -32768);
    EXPECT_EQ(KPriFCurveKeyAttr::GetHalf(lWord, false), 32767);
}

TEST_F(KFCurvePoolTest, RecycledBlockReadsZeroEverywhere)
{
    void* lBlock = WatchMalloc(1024);
    ASSERT_NE(lBlock, nullptr);
    EXPECT_TRUE(AllZero(lBlock, 1024));
    std::memset(lBlock, 0xFF, 1024);
    WatchFree(lBlock, 1024);

    void* lAgain = WatchMalloc(1024);
    EXPECT_EQ(lAgain, lBlock);
    EXPECT_TRUE(AllZero(lAgain, 1024));
    WatchFree(lAgain, 1024);
}

TEST_F(KFCurvePoolTest, ReuseListKeepsOnlyUpToItsThreshold)
{
    void* lFirst = WatchMalloc(1024);
    EXPECT_EQ(GetRecordingMemory(), 1024); // the waiting block was handed out
    void* lSecond = WatchMalloc(1024);
    EXPECT_NE(lFirst, lSecond);
    EXPECT_EQ(GetRecordingMemory(), 2048);
    EXPECT_EQ(Queue().GetFreeCount(), 0);

    // The first return fills the single place and stays counted. The second finds the list full
    // and is released, which takes 1024 off.
    WatchFree(lFirst, 1024);
    EXPECT_EQ(GetRecordingMemory(), 2048);
    WatchFree(lSecond, 1024);
    EXPECT_EQ(GetRecordingMemory(), 1024);
    EXPECT_EQ(Queue().GetFreeCount(), 1);

    // First in, first out: the block kept is the first one returned.
    EXPECT_EQ(WatchMalloc(1024), lFirst);
    WatchFree(lFirst, 1024);
}

TEST_F(KFCurvePoolTest, ThresholdFillsAndTrimsTheReuseListAtOnce)
{
    KFCURVE_SetFCurveRecordMemoryBlockCount(4);
    EXPECT_EQ(Queue().GetFreeCount(), 4);
    // One block was already waiting, so raising the threshold to 4 adds three: 3 * 1024 = 3072.
    EXPECT_EQ(GetRecordingMemory(), 1024 + 3072);

    KFCURVE_SetFCurveRecordMemoryBlockCount(1);
    EXPECT_EQ(Queue().GetFreeCount(), 1);
    EXPECT_EQ(GetRecordingMemory(), 1024);

    // A threshold of 0 keeps nothing, not even returned blocks.
    KFCURVE_SetFCurveRecordMemoryBlockCount(0);
    EXPECT_EQ(Queue().GetFreeCount(), 0);
    EXPECT_EQ(GetRecordingMemory(), 0);
    void* lBlock = WatchMalloc(1024);
    EXPECT_EQ(GetRecordingMemory(), 1024);
    WatchFree(lBlock, 1024);
    EXPECT_EQ(Queue().GetFreeCount(), 0);
    EXPECT_EQ(GetRecordingMemory(), 0);
}

TEST_F(KFCurvePoolTest, ClearingTheQueueLeavesHeldBlocksValid)
{
    void* lHeld = WatchMalloc(1024);
    KFCURVE_SetFCurveRecordMemoryBlockCount(3);
    // One held block plus three waiting ones: 4 * 1024.
    EXPECT_EQ(GetRecordingMemory(), 4096);

    KFCURVE_ClearMemoryBlockQueue();
    EXPECT_EQ(Queue().GetFreeCount(), 0);
    EXPECT_EQ(GetRecordingMemory(), 1024);

    std::memset(lHeld, 0x11, 1024); // still ours
    WatchFree(lHeld, 1024);
    // Clearing did not lower the threshold to 0, so the returned block is kept and the counter
    // stays at 1024.
    EXPECT_EQ(Queue().GetFreeCount(), 1);
    EXPECT_EQ(GetRecordingMemory(), 1024);
}

TEST_F(KFCurvePoolTest, OtherLengthsBypassTheQueue)
{
    void* lBlock = WatchMalloc(256);
    ASSERT_NE(lBlock, nullptr);
    EXPECT_TRUE(AllZero(lBlock, 256));
    EXPECT_EQ(GetRecordingMemory(), 1024 + 256);
    EXPECT_EQ(Queue().GetFreeCount(), 1);

    // Null must be ignored for both lengths: counting it would lower the total, and queueing it
    // would later hand out a null block.
    WatchFree(nullptr, 256);
    WatchFree(nullptr, 1024);
    EXPECT_EQ(GetRecordingMemory(), 1024 + 256);
    EXPECT_EQ(Queue().GetFreeCount(), 1);

    WatchFree(lBlock, 256);
    EXPECT_EQ(GetRecordingMemory(), 1024);
}

TEST_F(KFCurvePoolTest, SteadyTrafficAllocatesNoNewHolders)
{
    void* lBlocks[3];
    for (void*& lBlock : lBlocks)
        lBlock = WatchMalloc(1024);
    for (void* lBlock : lBlocks)
        WatchFree(lBlock, 1024);
    const int lTaken = Taken();
    const int lLive = Live();

    for (int lRound = 0; lRound < 1000; ++lRound)
    {
        // Each round takes the one waiting block and puts it back, so neither the block nor its
        // holder should need an allocation.
        void* lBlock = WatchMalloc(1024);
        WatchFree(lBlock, 1024);
    }
    EXPECT_EQ(Taken(), lTaken);
    EXPECT_EQ(Live(), lLive);
    EXPECT_LE(Queue().GetHolderCount(), 3);
}

TEST_F(KFCurvePoolTest, QueueDestroyedWithBlocksOutFreesWhatItKeeps)
{
    void* lHeld = WatchMalloc(1024);
    KFCURVE_SetFCurveRecordMemoryBlockCount(2);
    KFCurve::FreeGlobals();
    // Only the held block is still allocated; it can be written and given back.
    EXPECT_EQ(Live(), 1);
    std::memset(lHeld, 0x22, 1024);
    // No queue exists any more, so the block has to go straight back to the allocator.
    WatchFree(lHeld, 1024);
    EXPECT_EQ(Live(), 0);
}

TEST(KFCurvePoolNoGlobalsTest, StorageWorksFromTheHooksWithoutPools)
{
    // A plain TEST has no fixture to allocate the globals; stop here if an earlier test left them
    // behind.
    ASSERT_FALSE(KFCurve::GlobalsAllocated());
    void* lBlock = WatchMalloc(1024);
    EXPECT_TRUE(AllZero(lBlock, 1024));
    WatchFree(lBlock, 1024);
    EXPECT_EQ(KFCURVE_GetFCurveMemoryBlockSize(), 1024);
    // Both calls must cope with a null queue pointer, and the setter must not create blocks: the
    // counter stays at 0.
    KFCURVE_SetFCurveRecordMemoryBlockCount(4);
    KFCURVE_ClearMemoryBlockQueue();
    EXPECT_EQ(GetRecordingMemory(), 0);
}

TEST_F(KFCurvePoolTest, ReuseListHandsBlocksBackInTheOrderTheyReturned)
{
    KFCURVE_SetFCurveRecordMemoryBlockCount(20);
    void* lBlocks[20];
    for (int lRound = 0; lRound < 3; ++lRound)
    {
        for (void*& lBlock : lBlocks)
            lBlock = WatchMalloc(1024);
        EXPECT_EQ(Queue().GetFreeCount(), 0);
        // A holder is counted here while it carries no block: 20 blocks out leave 20 idle holders,
        // and the returns use them all again.
        EXPECT_EQ(Queue().GetHolderCount(), 20);
        // Return them in reverse; they come back out in that same order.
        for (int i = 19; i >= 0; --i)
            WatchFree(lBlocks[i], 1024);
        EXPECT_EQ(Queue().GetFreeCount(), 20);
        EXPECT_EQ(Queue().GetHolderCount(), 0);
        for (int i = 19; i >= 0; --i)
        {
            // The block drawn from the front goes back to the end, so 20 steps walk the whole list
            // once and leave its order as it was.
            void* lBlock = WatchMalloc(1024);
            EXPECT_EQ(lBlock, lBlocks[i]);
            WatchFree(lBlock, 1024);
        }
    }
    EXPECT_EQ(GetRecordingMemory(), 20 * 1024);
}
