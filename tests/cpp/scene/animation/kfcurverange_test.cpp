/*
 * Splices keys from a source curve into a destination curve, covering Replace, its Euler and
 * quaternion variants, and Insert. A typical test fills mCurve and mSource through Keys, runs one
 * of these calls, then checks key times with ExpectTimes before reading values and slopes by
 * index. Those indexes count in the merged curve. Values rise by 1 per key from a base, which
 * helps tell source keys from destination keys.
 */
#include "ekzsdk/scene/animation/kfcurve.h"

#include "scene/animation/kfcurvefixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
const int kCubicUser = 0x408;
const int kLinear = 0x4;
const EkzTime kTick(1);

class KFCurveRangeTest : public KFCurveFixture
{
protected:
    void SetUp() override
    {
        KFCurveFixture::SetUp();
        mSource = KFCurveCreate();
    }
    void TearDown() override
    {
        mSource->Destroy();
        KFCurveFixture::TearDown();
    }

    // Keys at the given seconds on a curve, values from pValue(i).
    static void Keys(KFCurve* pCurve, const std::vector<double>& pSeconds, float pBase,
                     int pFlags = kCubicUser)
    {
        for (size_t i = 0; i < pSeconds.size(); ++i)
        {
            KFCurveKey lKey;
            lKey.mTime = Seconds(pSeconds[i]);
            lKey.mValue = pBase + static_cast<float>(i);
            lKey.mFlags = pFlags;
            lKey.mData[0] = 0.5f;
            lKey.mData[1] = -0.5f * static_cast<float>(i % 2);
            lKey.mData[2] = KPriFCurveKeyAttr::MakeHalves(3333, 3333);
            pCurve->KeyAdd(lKey.mTime, lKey);
        }
    }
    std::vector<double> Times() const
    {
        std::vector<double> lTimes;
        for (int i = 0; i < mCurve->KeyGetCount(); ++i)
            lTimes.push_back(mCurve->KeyGetTime(i).GetSecondDouble());
        return lTimes;
    }
    void ExpectTimes(const std::vector<double>& pSeconds)
    {
        const std::vector<double> lTimes = Times();
        // A size mismatch leaves only this helper, as ASSERT does in gtest; the calling test goes
        // on with its own checks.
        ASSERT_EQ(lTimes.size(), pSeconds.size());
        for (size_t i = 0; i < pSeconds.size(); ++i)
            EXPECT_NEAR(lTimes[i], pSeconds[i], 1e-6) << i;
        EXPECT_TRUE(mCurve->CheckCurve());
    }

    KFCurve* mSource = nullptr;
};
} // namespace

TEST_F(KFCurveRangeTest, TwoEmptyCurvesChangeNothing)
{
    Listen();
    const EkzUInt32 lId = mCurve->GetUpdateId();
    mCurve->Replace(mSource, Seconds(1), Seconds(2));
    EXPECT_TRUE(mEvents.empty());
    EXPECT_EQ(mCurve->GetUpdateId(), lId);
    EXPECT_EQ(mCurve->KeyGetCount(), 0);
}

TEST_F(KFCurveRangeTest, SourceKeysReplaceTheRangeIncludingKeysOnItsEnds)
{
    Keys(mCurve, {0, 1, 2, 3, 4, 5, 6}, 0.0f);
    Keys(mSource, {2.5, 3.5}, 10.0f);
    Listen();
    mCurve->Replace(mSource, Seconds(2), Seconds(4));
    // Keys 2, 3 and 4 go, since both ends count as inside; 7 - 3 + 2 leaves 6 keys.
    ExpectTimes({0, 1, 2.5, 3.5, 5, 6});
    EXPECT_EQ(mCurve->KeyGetValue(2), 10.0f);
    // One batch, one delivery.
    EXPECT_EQ(mEvents.size(), 1u);
}

TEST_F(KFCurveRangeTest, ATimeOffsetMovesTheTargetRange)
{
    Keys(mCurve, {0, 10, 11, 12, 13, 14, 15, 20}, 0.0f);
    Keys(mSource, {1, 2, 3, 4, 5}, 10.0f);
    // The range is in source time: 1.5 to 4.5 selects source keys 2, 3 and 4, and the offset
    // places them at 12, 13 and 14. The key at 15 lies past the shifted end of 14.5 and keeps its
    // value.
    mCurve->Replace(mSource, Seconds(1.5), Seconds(4.5), false, true, Seconds(10));
    ExpectTimes({0, 10, 11, 12, 13, 14, 15, 20});
    EXPECT_EQ(mCurve->KeyGetValue(3), 11.0f);
    EXPECT_EQ(mCurve->KeyGetValue(5), 13.0f);
    EXPECT_EQ(mCurve->KeyGetValue(6), 6.0f);
}

TEST_F(KFCurveRangeTest, TheSeamsKeepTheDestinationSlopes)
{
    Keys(mCurve, {0, 1, 2, 3, 4, 5, 6}, 0.0f);
    // Read both slopes first, because Replace removes the keys at 2 and 4. The source keys landing
    // there must take over the slope on their outer side, or the segments next to the range would
    // bend differently.
    const float lLeft = mCurve->EvaluateLeftDerivative(Seconds(2));
    const float lRight = mCurve->EvaluateRightDerivative(Seconds(4));
    Keys(mSource, {2, 3, 4}, 20.0f);
    mCurve->Replace(mSource, Seconds(2), Seconds(4));
    ExpectTimes({0, 1, 2, 3, 4, 5, 6});
    EXPECT_NEAR(mCurve->KeyGetLeftDerivative(2), lLeft, 1e-4);
    EXPECT_NEAR(mCurve->KeyGetRightDerivative(4), lRight, 1e-4);
}

TEST_F(KFCurveRangeTest, AnEmptySourceLeavesFlatKeysAtItsDefaultValue)
{
    Keys(mCurve, {0, 1, 2, 3, 4, 5, 6, 7, 8}, 0.0f, kLinear);
    mSource->SetValue(5.0f);
    // The keys at 3, 4, 5 and 6 go and four come in, so the count stays 9. Two hold the source
    // value on the range ends; two more, one tick outside, keep the old level so that the jump to
    // 5 stays within a tick.
    mCurve->Replace(mSource, Seconds(3), Seconds(6));
    ASSERT_EQ(mCurve->KeyGetCount(), 9);
    EXPECT_EQ(mCurve->KeyGetTime(3), Seconds(3) - kTick);
    EXPECT_EQ(mCurve->KeyGetTime(4), Seconds(3));
    EXPECT_EQ(mCurve->KeyGetTime(5), Seconds(6));
    EXPECT_EQ(mCurve->KeyGetTime(6), Seconds(6) + kTick);
    // Once the range is gone the curve runs straight from key 2 to key 7.
    EXPECT_NEAR(mCurve->KeyGetValue(3), 3.0f, 1e-4);
    EXPECT_NEAR(mCurve->KeyGetValue(6), 6.0f, 1e-4);
    for (int i = 3; i <= 6; ++i)
        EXPECT_EQ(mCurve->KeyGet(i).mFlags & 0xF0E, kCubicUser) << i;
    for (int i : {4, 5})
    {
        EXPECT_EQ(mCurve->KeyGetValue(i), 5.0f);
        EXPECT_EQ(mCurve->KeyGetLeftDerivative(i), 0.0f);
        EXPECT_EQ(mCurve->KeyGetRightDerivative(i), 0.0f);
    }
    EXPECT_TRUE(mCurve->CheckCurve());

    // Without key ends the range simply goes.
    KFCurve* lOther = KFCurveCreate();
    Keys(lOther, {0, 1, 2, 3}, 0.0f);
    lOther->Replace(mSource, Seconds(1), Seconds(2), false, false);
    EXPECT_EQ(lOther->KeyGetCount(), 2);
    lOther->Destroy();
}

TEST_F(KFCurveRangeTest, EulerOffsetsShiftOrMirrorTheCopiedValues)
{
    // An offset near zero turns the mirror off, so value and slope are copied as they are. At 360
    // a plain offset gives 10 + 360 = 370 and keeps the slope; mirroring gives 360 - 10 = 350 and
    // negates the slope.
    struct Case
    {
        float mOffset;
        bool mMirror;
        float mFirst;
        float mFirstSlope;
    };
    // Source key 0 has value 10 and right slope 0.5.
    const Case lCases[] = {
        {0.0000005f, true, 10.0f, 0.5f}, {360.0f, false, 370.0f, 0.5f}, {360.0f, true, 350.0f, -0.5f}};
    for (const Case& lCase : lCases)
    {
        mCurve->KeyClear();
        Keys(mCurve, {0, 1, 5, 6}, 0.0f);
        mSource->KeyClear();
        // Broken keys: the left seam leaves the first copied key's right slope alone.
        Keys(mSource, {2, 3}, 10.0f, 0xC08);
        mCurve->ReplaceForEulerXYZ(mSource, Seconds(2), Seconds(3), lCase.mOffset, 0.0f, lCase.mMirror,
                                   false);
        ExpectTimes({0, 1, 2, 3, 5, 6});
        EXPECT_EQ(mCurve->KeyGetValue(2), lCase.mFirst);
        EXPECT_EQ(mCurve->KeyGetDataDouble(2, eRightSlope), lCase.mFirstSlope);
    }
    // The after offset moves the keys past the range.
    mCurve->KeyClear();
    Keys(mCurve, {0, 1, 5, 6}, 0.0f);
    // The key at 5 becomes index 4 once the two copied keys are in, with value 2 - 360 = -358;
    // keys before the range stay put.
    mCurve->ReplaceForEulerXYZ(mSource, Seconds(2), Seconds(3), 0.0f, -360.0f, false, false);
    EXPECT_EQ(mCurve->KeyGetValue(4), -358.0f);
    EXPECT_EQ(mCurve->KeyGetValue(1), 1.0f);
}

TEST_F(KFCurveRangeTest, QuaternionScalesBlendAcrossTheRangeAndKeepTheStartKey)
{
    Keys(mCurve, {0, 1, 2, 3, 4}, 0.0f);
    Keys(mSource, {2.5, 3}, 10.0f);
    // The blend starts at the first copied key, not at the range start: the key at 2.5 gets 10 * 1
    // = 10 although it lies halfway, and the last gets 11 * 2 = 22. Unlike in Replace, the
    // destination key on the start time survives.
    mCurve->ReplaceForQuaternion(mSource, Seconds(2), Seconds(3), 1.0f, 2.0f);
    ExpectTimes({0, 1, 2, 2.5, 3, 4});
    EXPECT_EQ(mCurve->KeyGetValue(2), 2.0f);
    EXPECT_EQ(mCurve->KeyGetValue(3), 10.0f);
    EXPECT_EQ(mCurve->KeyGetValue(4), 22.0f);
}

TEST_F(KFCurveRangeTest, AOneKeyQuaternionRangeTakesTheStartScale)
{
    Keys(mCurve, {0, 1, 3}, 0.0f);
    Keys(mSource, {2}, 4.0f);
    // One key has no span to blend over, so it takes the start scale: 4 * 3 = 12, not 4 * 5 = 20.
    mCurve->ReplaceForQuaternion(mSource, Seconds(2), Seconds(2), 3.0f, 5.0f);
    ExpectTimes({0, 1, 2, 3});
    EXPECT_EQ(mCurve->KeyGetValue(2), 12.0f);
}

TEST_F(KFCurveRangeTest, InsertAfterTheLastKeyAppends)
{
    Keys(mCurve, {0, 1}, 0.0f);
    Keys(mSource, {0, 1}, 10.0f);
    mCurve->CandidateSet(Seconds(0.5), 3.0);
    // Source times 0 and 1 become 5 and 6. The candidate set just before must not outlive the
    // insert.
    mCurve->Insert(mSource, Seconds(5), 0.25f);
    ExpectTimes({0, 1, 5, 6});
    EXPECT_EQ(mCurve->KeyGetValue(3), 11.0f);
    EXPECT_FALSE(mCurve->IsCandidate());
}

TEST_F(KFCurveRangeTest, InsertBetweenKeysHandsTheSplitSegmentOn)
{
    Keys(mCurve, {0, 10}, 0.0f);
    // The left slope of the key at 10 is stored on the key before it. After the insert that is the
    // key at 5, so the slope must move there, while key 0 takes 0.75 for the first inserted key.
    mCurve->KeySetDataDouble(0, eNextLeftSlope, -2.0f);
    const float lLastLeft = mCurve->KeyGetLeftDerivative(1);
    Keys(mSource, {0, 1}, 10.0f);
    mCurve->Insert(mSource, Seconds(4), 0.75f);
    ExpectTimes({0, 4, 5, 10});
    EXPECT_NEAR(mCurve->KeyGetLeftDerivative(3), lLastLeft, 1e-5);
    EXPECT_NEAR(mCurve->KeyGetLeftDerivative(1), 0.75f, 1e-5);
}

TEST_F(KFCurveRangeTest, ACurveReplacedOrSplicedWithItselfStaysSound)
{
    Keys(mCurve, {0, 1, 2, 3}, 0.0f);
    // Source and destination are one curve here, so its keys must be read before the range is
    // deleted, and the Insert below must not pick up keys it has just added.
    mCurve->Replace(mCurve, Seconds(1), Seconds(2));
    ExpectTimes({0, 1, 2, 3});
    mCurve->Insert(mCurve, Seconds(10), 0.0f);
    ExpectTimes({0, 1, 2, 3, 10, 11, 12, 13});
    mCurve->Replace(nullptr);
    EXPECT_EQ(mCurve->KeyGetCount(), 8);
}
