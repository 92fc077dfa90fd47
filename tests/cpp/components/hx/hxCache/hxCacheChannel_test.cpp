/*
 * Checks how a cache channel describes its sample times and how it stores the data for them. The
 * first two tests work on times alone: added one by one, they let the channel work out whether
 * they form a regular grid, or the grid is set directly and queried. The third stores arrays at
 * given times, some copied and some borrowed from the caller, then replaces, trims and clears
 * them. Ownership is part of what is tested, since a borrowed array must outlive its use and must
 * not be freed by the channel.
 */
#include "hx/hxCache/hxCacheChannel.h"

#include <memory>
#include <vector>

#include <gtest/gtest.h>

namespace
{
hxCacheChannel* Points()
{
    // Ownership passes to the caller; the tests hold the result in a unique_ptr.
    return new hxCacheChannel(hxString::IString(L"points"), hxString::IString(L"Points"),
                              hxCacheData::eFloatVectorArray);
}
} // namespace

TEST(hxCacheChannelTest, SamplingFollowsTheTimesAdded)
{
    std::unique_ptr<hxCacheChannel> lChannel(Points());
    EXPECT_TRUE(lChannel->isEmpty());
    EXPECT_EQ(lChannel->interpolation(), hxCacheChannel::eLinear);
    // Equal gaps of 250 let the channel describe these times by start, end and rate.
    for (int lTime : {0, 250, 500})
        lChannel->addDataTime(lTime);
    EXPECT_EQ(lChannel->samplingType(), hxCacheChannel::eRegular);
    EXPECT_EQ(lChannel->samplingRate(), 250);
    EXPECT_EQ(lChannel->getDataCount(), 3);
    // 600 is 100 after 500 and breaks the step of 250, so the channel turns to an explicit list.
    // The earlier grid times must all appear in it.
    lChannel->addDataTime(600);
    EXPECT_EQ(lChannel->samplingType(), hxCacheChannel::eIrregular);
    EXPECT_EQ(lChannel->timeList(), (std::vector<int>{0, 250, 500, 600}));
    EXPECT_EQ(lChannel->startTime(), 0);
    EXPECT_EQ(lChannel->endTime(), 600);

    hxCacheChannel lBackwards(hxString::IString(L"b"), hxString::IString(), hxCacheData::eInt32Array);
    // An integer array holds the previous sample by default, unlike the float vector channel
    // above, which is linear.
    EXPECT_EQ(lBackwards.interpolation(), hxCacheChannel::ePrevious);
    lBackwards.addDataTime(500);
    // A time before the first one moves the start back; the rate becomes the positive gap, 500 -
    // 0.
    lBackwards.addDataTime(0);
    EXPECT_EQ(lBackwards.samplingType(), hxCacheChannel::eRegular);
    EXPECT_EQ(lBackwards.startTime(), 0);
    EXPECT_EQ(lBackwards.samplingRate(), 500);

    // Two times further apart than an int rate holds stay exact as a list.
    hxCacheChannel lWide(hxString::IString(L"w"), hxString::IString(), hxCacheData::eFloatArray);
    lWide.addDataTime(-2000000000);
    lWide.addDataTime(2000000000);
    // The gap is 4000000000, beyond the 2147483647 that a 32-bit int can hold.
    EXPECT_EQ(lWide.samplingType(), hxCacheChannel::eIrregular);
    EXPECT_EQ(lWide.getDataCount(), 2);
}

TEST(hxCacheChannelTest, PreviousAndNextTimesOfARegularGrid)
{
    hxCacheChannel lChannel(hxString::IString(L"c"), hxString::IString(), hxCacheData::eDouble);
    lChannel.setStartTime(0);
    lChannel.setEndTime(1000);
    // Start, end and rate alone define the times 0, 250, 500, 750 and 1000; none is added.
    lChannel.setSamplingRate(250);
    struct Case
    {
        int mTime;
        bool mHasPrevious;
        int mPrevious;
        bool mHasNext;
        int mNext;
    };
    // Neighbours are strictly earlier or later: 500 gives 250 and 750, not itself. Between grid
    // times, 600 gives 500 and 750. Outside the range the nearest end answers, so 1200 has the
    // previous time 1000 and -10 the next time 0.
    for (const Case& lCase : std::vector<Case>{{500, true, 250, true, 750},
                                               {600, true, 500, true, 750},
                                               {1200, true, 1000, false, 0},
                                               {0, false, 0, true, 250},
                                               {-10, false, 0, true, 0},
                                               {250, true, 0, true, 500},
                                               {1000, true, 750, false, 0}})
    {
        int lPrevious = -1;
        int lNext = -1;
        EXPECT_EQ(lChannel.getPreviousTime(lCase.mTime, lPrevious), lCase.mHasPrevious) << lCase.mTime;
        // The output is compared on success alone; nothing is expected of it when there is no such
        // time.
        if (lCase.mHasPrevious)
        {
            EXPECT_EQ(lPrevious, lCase.mPrevious) << lCase.mTime;
        }
        EXPECT_EQ(lChannel.getNextTime(lCase.mTime, lNext), lCase.mHasNext) << lCase.mTime;
        if (lCase.mHasNext)
        {
            EXPECT_EQ(lNext, lCase.mNext) << lCase.mTime;
        }
    }
    EXPECT_TRUE(lChannel.hasTime(750));
    EXPECT_FALSE(lChannel.hasTime(751));
    int lTime = 0;
    // Index 4 is 0 + 4 * 250 = 1000, the last time, so 5 and -1 are both out of range.
    EXPECT_TRUE(lChannel.getDataTime(4, lTime));
    EXPECT_EQ(lTime, 1000);
    EXPECT_FALSE(lChannel.getDataTime(5, lTime));
    EXPECT_FALSE(lChannel.getDataTime(-1, lTime));

    // With start equal to end there is a single sample, and 0 must be found whatever the rate.
    lChannel.setEndTime(0);
    lChannel.setSamplingRate(7);
    EXPECT_TRUE(lChannel.hasTime(0));
}

TEST(hxCacheChannelTest, RecordsFreeOnlyTheArraysTheyCopied)
{
    std::unique_ptr<hxCacheChannel> lChannel(Points());
    // The vector frees this storage itself, so a channel that freed it as well would cause a
    // double free.
    std::vector<float> lCaller(6, 1.0f);
    std::vector<float> lCopied(6, 2.0f);
    // The caller's array is kept as it is; the copy belongs to its record. Mixed in one channel,
    // each is freed by its own record (ASan tells a leak or a wrong free).
    ASSERT_TRUE(lChannel->addArrayData(lCaller.data(), 2, false, 0, true));
    ASSERT_TRUE(lChannel->addArrayData(lCopied.data(), 2, true, 250, true));
    ASSERT_TRUE(lChannel->addArrayData(lCopied.data(), 2, true, 500, true));
    EXPECT_EQ(lChannel->getDataInMemoryCount(), 3u);
    // Altering the source after the call shows that the record at 250 has its own copy, which
    // still reads 2.
    lCopied[0] = 9.0f;
    std::vector<float> lOut(6, 0.0f);
    EXPECT_TRUE(lChannel->copyArrayDataForTime(lOut.data(), 2, 250));
    EXPECT_EQ(lOut[0], 2.0f);
    std::vector<float> lUntouched(6, -1.0f);
    // The record holds two vectors and room for one is offered, so the call fails and leaves the
    // buffer as it was.
    EXPECT_FALSE(lChannel->copyArrayDataForTime(lUntouched.data(), 1, 250));
    EXPECT_EQ(lUntouched[0], -1.0f);
    void* lArray = nullptr;
    unsigned int lLength = 0;
    EXPECT_TRUE(lChannel->arrayDataForTime(lArray, lLength, 0));
    // Getting the very same pointer back proves that the record at 0 borrowed the array instead of
    // copying it.
    EXPECT_EQ(lArray, lCaller.data());

    // A copy replacing a caller record and the other way round.
    ASSERT_TRUE(lChannel->addArrayData(lCopied.data(), 2, true, 0, false));
    // The copy held at 500 has to be freed here, while the borrowed array that takes its place
    // must not be freed later.
    ASSERT_TRUE(lChannel->addArrayData(lCaller.data(), 2, false, 500, false));

    // Records at times outside the list are dropped. Losing 0 moves 500 to index 1.
    lChannel->makeRoomInMemoryCache({250, 500});
    size_t lIndex = 0;
    EXPECT_FALSE(lChannel->hasDataInMemoryAtTime(0, lIndex));
    EXPECT_TRUE(lChannel->hasDataInMemoryAtTime(500, lIndex));
    EXPECT_EQ(lIndex, 1u);
    // Repeating the call with the same times finds nothing more to drop.
    lChannel->makeRoomInMemoryCache({250, 500});
    EXPECT_EQ(lChannel->getDataInMemoryCount(), 2u);

    hxCacheChannel lNumbers(hxString::IString(L"n"), hxString::IString(), hxCacheData::eDouble);
    double lValue = 0.0;
    // A channel of single doubles rejects arrays. The reverse holds too: the number stored at 10
    // cannot be fetched as an array, even with length 0.
    EXPECT_FALSE(lNumbers.addArrayData(lCaller.data(), 2, true, 0, true));
    lNumbers.addData(4.5, 10);
    EXPECT_TRUE(lNumbers.numericDataForTime(10, lValue));
    EXPECT_EQ(lValue, 4.5);
    EXPECT_FALSE(lNumbers.copyArrayDataForTime(lOut.data(), 0, 10));
    lChannel->clearMemoryCache();
    EXPECT_EQ(lChannel->getDataInMemoryCount(), 0u);
}
