/*
 * Checks the operations that count, find, add, delete and replace keys across the channels of a
 * curve node and, where asked, its layers. Nodes are built from lists of time and value pairs, one
 * list per channel, and results are compared through returned times, counts or the channel curves
 * themselves. Optional flag arrays narrow a query to some channels, and a separate argument
 * decides whether layers take part. Deleting a key also drops a pending candidate on the node.
 */
#include "ekzsdk/scene/animation/kfcurvenode.h"

#include "scene/animation/kfcurvenodefixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
class KFCurveNodeKeysTest : public KFCurveNodeFixture
{
protected:
    // A node "T" with channels X, Y, Z keyed at the given seconds.
    KFCurveNode* Keyed(std::initializer_list<std::initializer_list<std::pair<double, float>>> pChannels)
    {
        KFCurveNode* lNode = Own(KFCurveNodeCreate("T", KDataTypeLclTranslation::DataType, KFCL_ADD, 0));
        // There are four names and no wrap-around, so a node built here can have at most four
        // channels.
        static const char* const sNames[] = {"X", "Y", "Z", "W"};
        int i = 0;
        for (const auto& lKeys : pChannels)
        {
            KFCurveNode* lChannel = KFCurveNodeCreate(sNames[i++], nullptr, 0, 0);
            lChannel->FCurveSet(Curve(lKeys), true);
            lNode->Add(lChannel);
        }
        return lNode;
    }
};

TEST_F(KFCurveNodeKeysTest, CountsKeysOverChannelsAndLayers)
{
    KFCurveNode* lNode = Keyed({{{0, 1}, {1, 2}}, {{0, 1}}, {}});
    EXPECT_EQ(lNode->KeyGetCount(false), 3);
    KFCurveNode* lLayer = lNode->LayerCreate(1, true);
    // The added key sits on Z, which is empty in the base, so counts with and without layers
    // differ: 4 against 3.
    Key(lLayer->Get(2)->FCurveGet(), 4.0, 1.0f);
    EXPECT_EQ(lNode->KeyGetCount(false), 3);
    EXPECT_EQ(lNode->KeyGetCount(true), 4);
    // The count for one child includes the layers; Z has no key in the base.
    EXPECT_EQ(lNode->KeyGetCountOnChild(2), 1);
    EXPECT_EQ(lNode->KeyGetCountOnChild(0), 2);
    // Indexes outside the children count nothing.
    EXPECT_EQ(lNode->KeyGetCountOnChild(-1), 0);
    EXPECT_EQ(lNode->KeyGetCountOnChild(3), 0);
    int lCurves = -1, lTotal = -1, lFewest = -1, lMost = -1;
    // This form looks at the base alone: the total stays 3, and the empty Z still counts as a
    // curve and gives the fewest, 0.
    lNode->KeyGetCount(lCurves, lTotal, lFewest, lMost);
    EXPECT_EQ(lCurves, 3);
    EXPECT_EQ(lTotal, 3);
    EXPECT_EQ(lFewest, 0);
    EXPECT_EQ(lMost, 2);
}

TEST_F(KFCurveNodeKeysTest, FindsFirstLastAndNeighbouringKeys)
{
    KFCurveNode* lNode = Keyed({{{2, 0}, {3, 0}, {4, 0}, {5, 0}}, {{0, 0}, {10, 0}}});
    EXPECT_EQ(lNode->GetLastKeyTime(), Seconds(10));
    EXPECT_EQ(lNode->GetFirstKeyTime(), Seconds(0));
    // One flag per channel; leaving Y out hides its key at 0 s, so the first key becomes X's at 2
    // s.
    bool lOnlyX[] = {true, false};
    EXPECT_EQ(lNode->GetFirstKeyTime(lOnlyX), Seconds(2));
    // A key exactly at the time is not its own previous key.
    EXPECT_EQ(lNode->GetPrevKeyTime(Seconds(3)), Seconds(2));
    // With no earlier key the time passed in comes back, and the same holds past the last key
    // below.
    EXPECT_EQ(lNode->GetPrevKeyTime(Seconds(0)), Seconds(0));
    EXPECT_EQ(lNode->GetNextKeyTime(Seconds(5)), Seconds(10));
    EXPECT_EQ(lNode->GetNextKeyTime(Seconds(10)), Seconds(10));

    KFCurveNode* lLayer = lNode->LayerCreate(1, true);
    Key(lLayer->Get(0)->FCurveGet(), 7.0, 1.0f);
    EXPECT_EQ(lNode->GetNextKeyTime(Seconds(5), nullptr, false), Seconds(10));
    // Including layers brings in the key at 7 s, which is nearer than Y's at 10 s.
    EXPECT_EQ(lNode->GetNextKeyTime(Seconds(5), nullptr, true), Seconds(7));

    KFCurveNode* lEmpty = Own(KFCurveNodeCreate("E", nullptr, 0, 0));
    EkzTime lStart(5), lStop(6);
    // Without keys the interval call returns false and leaves both arguments alone.
    EXPECT_FALSE(lEmpty->GetAnimationInterval(lStart, lStop));
    EXPECT_EQ(lStart, EkzTime(5));
    // The time span call overwrites its arguments instead: start after stop marks an empty span.
    lEmpty->GetTimeSpan(lStart, lStop);
    EXPECT_EQ(lStart, EKZSDK_TIME_INFINITE);
    EXPECT_EQ(lStop, EKZSDK_TIME_MINUS_INFINITE);
    lNode->GetTimeSpan(lStart, lStop);
    EXPECT_EQ(lStart, Seconds(0));
    EXPECT_EQ(lStop, Seconds(10));
}

TEST_F(KFCurveNodeKeysTest, TestsAndDeletesKeysWithATolerance)
{
    KFCurveNode* lNoCurves = Own(KFCurveNodeCreate("N", nullptr, 0, 0));
    EkzTime lAt = Seconds(1);
    // The result has three levels: 0 for no key, 1 when only some channels have one, and 2 when
    // none lacks one, which also holds for a node without curves.
    EXPECT_EQ(lNoCurves->IsKey(lAt), 2);

    KFCurveNode* lNode = Keyed({{{0, 0}, {1, 1}}, {{1, 5}}, {{2, 0}}});
    EXPECT_EQ(lNode->IsKey(lAt), 1);
    // Only keys whose value lies in the range count.
    EXPECT_EQ(lNode->IsKey(lAt, nullptr, nullptr, 0.0, 0.0, 2.0), 1);
    bool lFirstTwo[] = {true, true, false};
    // Leaving out Z, the one channel without a key at 1 s, raises the answer to 2.
    EXPECT_EQ(lNode->IsKey(lAt, nullptr, lFirstTwo), 2);

    // 2.995 of the way: a key within 0.01, whose value is read from key 2 and removed at key 3.
    KFCurveNode* lNear = Keyed({{{0, 0}, {1, 1}, {2, 2}, {3, 3}}});
    // Multiplying before dividing matters, as 995 / 1000 alone would be 0 in integers.
    EkzTime lTime(Seconds(2).Get() + (Seconds(3).Get() - Seconds(2).Get()) * 995 / 1000);
    EXPECT_EQ(lNear->IsKey(lTime, nullptr, nullptr, 0.01, 1.5, 2.5), 2);
    EXPECT_EQ(lNear->IsKey(lTime, nullptr, nullptr, 0.0), 0);
    // Sets a pending candidate so that the deletion can be seen to clear it.
    lNear->CandidateSet(Seconds(1), std::vector<double>{5}.data());
    ASSERT_TRUE(lNear->DeleteKey(lTime, nullptr, 0.01));
    KFCurve* lCurve = lNear->Get(0)->FCurveGet();
    ASSERT_EQ(lCurve->KeyGetCount(), 3);
    EXPECT_EQ(lCurve->KeyGetTime(2), Seconds(2));
    EXPECT_FALSE(lNear->IsCandidate());
    EXPECT_FALSE(lNear->DeleteKey(lTime, nullptr, 0.0));
}

TEST_F(KFCurveNodeKeysTest, AddsAndAppendsOneKeyPerChannel)
{
    KFCurveNode* lNode = Keyed({{}, {}, {}});
    // The fourth value must stay unread; the returned pointer stops after three channels.
    double lValues[] = {1, 2, 3, 99};
    EXPECT_EQ(lNode->KeyAdd(Seconds(1), lValues), lValues + 3);
    KFCurve* lY = lNode->Get(1)->FCurveGet();
    ASSERT_EQ(lY->KeyGetCount(), 1);
    EXPECT_EQ(lY->KeyGetValue(0), 2.0f);
    EXPECT_EQ(lY->KeyGetAttr(0)->mFlags, 0x2108);
    EXPECT_EQ(lNode->KeyAppend(Seconds(2), lValues), lValues + 3);
    EXPECT_EQ(lY->KeyGetCount(), 2);

    // Appending with continuity takes the triple closest to the previous key.
    KFCurveNode* lRotation = Own(KFCurveNodeCreate("R", KDataTypeLclRotation::DataType, KFCL_EULER_XYZ, 0));
    for (const char* lName : {"X", "Y", "Z"})
    {
        KFCurveNode* lChannel = KFCurveNodeCreate(lName, nullptr, 0, 0);
        lChannel->FCurveSet(KFCurveCreate(), true);
        lRotation->Add(lChannel);
    }
    double lFirst[] = {0, 0, 170};
    lRotation->KeyAppend(Seconds(0), lFirst, true);
    double lSecond[] = {0, 0, -170};
    lRotation->KeyAppend(Seconds(1), lSecond, true);
    // -170 and 190 are the same angle, but 190 is only 20 away from the previous 170 while -170 is
    // 340 away.
    EXPECT_NEAR(lRotation->Get(2)->FCurveGet()->KeyGetValue(1), 190.0, 1e-4);
}

TEST_F(KFCurveNodeKeysTest, ContinuousOffsetsWholeTurns)
{
    KFCurveNode* lNode = Own(KFCurveNodeCreate("R", nullptr, KFCL_EULER_XYZ, 0));
    EkzVector4 lOffset;
    // The offset is the nearest whole number of turns: 370 gives 360, -350 gives -360 and 10 gives
    // 0, and removing it leaves 10 each time.
    EXPECT_FALSE(lNode->GetContinuousOffset(lOffset, EkzVector4(0, 0, 0, 0), EkzVector4(370, -350, 10, 0)));
    EXPECT_EQ(lOffset[0], 360.0);
    EXPECT_EQ(lOffset[1], -360.0);
    EXPECT_EQ(lOffset[2], 0.0);
    // Half a turn stays with the whole part.
    lNode->GetContinuousOffset(lOffset, EkzVector4(0, 0, 0, 0), EkzVector4(0, 0, 180, 0));
    EXPECT_EQ(lOffset[2], 0.0);
}

TEST_F(KFCurveNodeKeysTest, DeletesAndReplacesRanges)
{
    KFCurveNode* lNode = Keyed({{{0, 0}, {1, 1}, {2, 2}, {3, 3}}});
    KFCurveNode* lSource = Keyed({{{1, 10}, {2, 20}}});
    lNode->Replace(lSource, Seconds(1), Seconds(2), true, false);
    KFCurve* lCurve = lNode->Get(0)->FCurveGet();
    // Halfway between the copied keys 10 and 20, linear interpolation gives 15; the replaced keys
    // would have given 1.5.
    EXPECT_EQ(lCurve->Evaluate(Seconds(1.5)), 15.0f);
    lNode->Delete(Seconds(1), Seconds(2));
    // The comparisons are strict, so keys exactly on the bounds may remain.
    for (int i = 0; i < lCurve->KeyGetCount(); ++i)
        EXPECT_FALSE(lCurve->KeyGetTime(i) > Seconds(1) && lCurve->KeyGetTime(i) < Seconds(2));
}

TEST_F(KFCurveNodeKeysTest, SampledDataHasRegularKeys)
{
    const EkzTime lFrame(4704000);
    // The gaps are 1/30 s and then almost half a second, so the spacing is uneven.
    KFCurveNode* lIrregular = Keyed({{{0, 0}, {1.0 / 30, 1}, {0.5, 2}}});
    EXPECT_FALSE(lIrregular->LookLikeSampledData(lFrame));
    // These keys are evenly spaced, but one second apart is too far for the given period, so
    // regularity alone is not enough.
    KFCurveNode* lTooSlow = Keyed({{{0, 0}, {1, 1}, {2, 2}}});
    EXPECT_FALSE(lTooSlow->LookLikeSampledData(lFrame));
}
} // namespace
