/*
 * Checks how a pending candidate value is committed to a curve as a key. The Candidate helper sets
 * a time and value and then calls CandidateKey, which creates a key, updates one already at that
 * time or within a tolerance, or refuses. The tests vary interpolation, tangent mode, continuity
 * and override, then look at flags, data words and slopes. Since a key's mData[1] holds the left
 * slope of the key after it, adding a key between two others must carry that word along. Insert
 * tests go further and compare curve samples taken before and after.
 */
#include "ekzsdk/scene/animation/kfcurve.h"

#include "scene/animation/kfcurvefixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
const int kCubicUser = 0x408;
const int kCubicBreak = 0xC08;
const int kLinear = 0x004;
// The next three values are passed as the continuity argument, separately from the interpolation
// and tangent mode bits combined in the constants above.
const int kFlat = 0x100000;
const int kBreak = 0x200000;
const int kInsert = 0x400000;

class KFCurveCandidateTest : public KFCurveFixture
{
protected:
    bool Candidate(double pSeconds, float pValue, int pInterpolation, int pMode, int pContinuity,
                   bool pOverride = true, double pTolerance = 0.0, int* pLast = nullptr)
    {
        mCurve->CandidateSet(Seconds(pSeconds), pValue);
        // The infinite time leaves the candidate at the time given to CandidateSet; a finite time
        // would replace it.
        return mCurve->CandidateKey(pLast, pInterpolation, pMode, pContinuity, pOverride,
                                    EKZSDK_TIME_INFINITE, pTolerance);
    }
    std::vector<float> Sample(double pFrom, double pTo, int pCount)
    {
        std::vector<float> lValues;
        // Both ends are included, so pCount steps give pCount + 1 values: Sample(0.0, 2.0, 40)
        // returns 41 values, 0.05 seconds apart.
        for (int i = 0; i <= pCount; ++i)
            lValues.push_back(mCurve->Evaluate(Seconds(pFrom + (pTo - pFrom) * i / pCount)));
        return lValues;
    }
};
} // namespace

TEST_F(KFCurveCandidateTest, WithoutACandidateNothingHappens)
{
    Append(0.0, 1.0f, kLinear);
    EXPECT_FALSE(mCurve->CandidateKey(nullptr, 8, 0x100, 0, true, EKZSDK_TIME_INFINITE, 0.0));
    EXPECT_EQ(mCurve->KeyGetCount(), 1);
}

TEST_F(KFCurveCandidateTest, TheTimeArgumentBecomesTheCandidateTime)
{
    // The candidate is set at 9 seconds but committed at 2, so the key lands at 2 and keeps the
    // candidate's value of 3. A successful commit also clears the candidate.
    mCurve->CandidateSet(Seconds(9.0), 3.0);
    int lLast = -1;
    EXPECT_TRUE(mCurve->CandidateKey(&lLast, 4, 0, 0, true, Seconds(2.0), 0.0));
    ASSERT_EQ(mCurve->KeyGetCount(), 1);
    EXPECT_EQ(mCurve->KeyGetTime(0), Seconds(2.0));
    EXPECT_EQ(mCurve->KeyGetValue(0), 3.0f);
    EXPECT_EQ(lLast, 0);
    EXPECT_FALSE(mCurve->IsCandidate());
}

TEST_F(KFCurveCandidateTest, FirstKeyFollowsTheRequestedSettings)
{
    struct Case
    {
        int mInterpolation;
        int mMode;
        int mContinuity;
        int mFlags;
        float mWord0;
        float mWord1;
    };
    // Continuity acts differently per mode. With 0x200, flat stores 1 in the first word and break
    // stores -1 in the second. A cubic 0x100 key gains 0x2000, and break adds 0x800 and a first
    // word of 100. A cubic 0x400 key with flat just keeps zero slopes. Insert on an empty curve is
    // accepted, as there is no key to collide with.
    const Case lCases[] = {
        {4, 0x400, 0, 0x404, 0.0f, 0.0f},        {2, 0x100, kFlat, 0x102, 0.0f, 0.0f},
        {8, 0x200, 0, 0x208, 0.0f, 0.0f},        {8, 0x200, kFlat, 0x208, 1.0f, 0.0f},
        {8, 0x200, kBreak, 0x208, 0.0f, -1.0f},  {8, 0x100, kBreak, 0x2908, 100.0f, 0.0f},
        {8, 0x100, kInsert, 0x2108, 0.0f, 0.0f}, {8, 0x400, kFlat, 0x408, 0.0f, 0.0f},
    };
    for (const Case& lCase : lCases)
    {
        // Empties the curve so that every case creates the first key again.
        mCurve->KeyClear();
        EXPECT_TRUE(Candidate(1.0, 2.0f, lCase.mInterpolation, lCase.mMode, lCase.mContinuity));
        ASSERT_EQ(mCurve->KeyGetCount(), 1);
        const KFCurveKey lKey = mCurve->KeyGet(0);
        EXPECT_EQ(lKey.mFlags, lCase.mFlags)
            << lCase.mInterpolation << " " << lCase.mMode << " " << lCase.mContinuity;
        EXPECT_EQ(lKey.mData[0], lCase.mWord0) << lCase.mMode << " " << lCase.mContinuity;
        EXPECT_EQ(lKey.mData[1], lCase.mWord1) << lCase.mMode << " " << lCase.mContinuity;
        EXPECT_EQ(lKey.mValue, 2.0f);
    }
}

TEST_F(KFCurveCandidateTest, InsertAtAnExistingKeyIsRefused)
{
    Append(0.0, 0.0f, kCubicUser);
    Append(1.0, 1.0f, kCubicUser);
    EXPECT_FALSE(Candidate(1.0, 5.0f, 8, 0x400, kInsert));
    // 0.98 is within 0.05 of the key at 1.0, so it counts as hitting that key and is refused like
    // an exact match.
    EXPECT_FALSE(Candidate(0.98, 5.0f, 8, 0x400, kInsert, true, 0.05));
    EXPECT_EQ(mCurve->KeyGetCount(), 2);
    EXPECT_EQ(mCurve->KeyGetValue(1), 1.0f);
}

TEST_F(KFCurveCandidateTest, ExistingKeyWithoutOverrideOnlyTakesTheValue)
{
    Append(0.0, 0.0f, kCubicUser, 1.0f, 1.0f);
    Append(1.0, 1.0f, kCubicBreak, 2.0f, 3.0f);
    Append(2.0, 0.0f, kCubicUser);
    // An arbitrary marker: updating an existing key without override must leave pLast unwritten.
    int lLast = 77;
    EXPECT_TRUE(Candidate(1.0, 4.0f, 4, 0x100, 0, false, 0.0, &lLast));
    EXPECT_EQ(lLast, 77);
    EXPECT_EQ(mCurve->KeyGetValue(1), 4.0f);
    // The request asked for linear and mode 0x100, yet the key keeps its cubic break flags because
    // override is false.
    EXPECT_EQ(mCurve->KeyGetAttr(1)->mFlags, kCubicBreak);
    EXPECT_EQ(mCurve->KeyGetRightDerivative(1), 2.0f);
    // This slope comes from key 0's second word, 1, not from key 1's own 3, which belongs to key
    // 2.
    EXPECT_EQ(mCurve->KeyGetLeftDerivative(1), 1.0f);
    // A key within the tolerance is the one updated, and moves to the candidate time.
    EXPECT_TRUE(Candidate(1.1, 5.0f, 4, 0x100, 0, false, 0.2));
    EXPECT_EQ(mCurve->KeyGetCount(), 3);
    EXPECT_EQ(mCurve->KeyGetTime(1), Seconds(1.1));
}

TEST_F(KFCurveCandidateTest, FlatContinuityFlattensAnExistingKey)
{
    Append(0.0, 0.0f, 0x2108);
    Append(1.0, 1.0f, 0x2108);
    Append(2.0, 0.0f, 0x2108);
    Append(3.0, 1.0f, 0x2108);
    // An automatic key becomes an automatic break along each side's chord.
    EXPECT_TRUE(Candidate(1.0, 1.0f, 8, 0x100, kFlat, false));
    EXPECT_EQ(mCurve->KeyGetAttr(1)->mFlags & 0xF00, 0x900);
    // The values are 0, 1, 0, 1, so key 1 sits on a peak: the chord from the left is 1 and the
    // chord to the right is -1.
    EXPECT_FLOAT_EQ(mCurve->KeyGetLeftDerivative(1), 1.0f);
    EXPECT_FLOAT_EQ(mCurve->KeyGetRightDerivative(1), -1.0f);
    // A user key becomes flat.
    EXPECT_TRUE(Candidate(2.0, 0.0f, 8, 0x400, kFlat, false));
    EXPECT_EQ(mCurve->KeyGetAttr(2)->mFlags & 0xF00, 0x400);
    EXPECT_EQ(mCurve->KeyGetLeftDerivative(2), 0.0f);
    EXPECT_EQ(mCurve->KeyGetRightDerivative(2), 0.0f);
}

TEST_F(KFCurveCandidateTest, OverrideGivesTheExistingKeyFreshSettings)
{
    // Starts with the weight bits 0x3000000 set, so the test can show that override clears them
    // rather than merging them into the new settings.
    Append(0.0, 0.0f, kLinear | 0x3000000);
    Append(1.0, 1.0f, kLinear | 0x10000);
    Append(2.0, 0.0f, kLinear);
    EXPECT_TRUE(Candidate(0.0, 2.0f, 8, 0x100, 0, true));
    const KFCurveKey lKey = mCurve->KeyGet(0);
    EXPECT_EQ(lKey.mValue, 2.0f);
    EXPECT_EQ(lKey.mFlags & 0xE, 8);
    EXPECT_EQ(lKey.mFlags & 0x7F00, 0x2100);
    EXPECT_EQ(lKey.mFlags & 0x3000000, 0);

    EXPECT_TRUE(Candidate(1.0, 3.0f, 8, 0x200, kFlat, true));
    const KFCurveKey lTCB = mCurve->KeyGet(1);
    EXPECT_EQ(lTCB.mFlags & 0xF0E, 0x208);
    // As for a first key in mode 0x200, flat continuity leaves 1 in the first word and 0 in the
    // second.
    EXPECT_EQ(lTCB.mData[0], 1.0f);
    EXPECT_EQ(lTCB.mData[1], 0.0f);
    EXPECT_EQ(lTCB.mValue, 3.0f);
}

TEST_F(KFCurveCandidateTest, NewKeyLeavesTheNeighboursTangentsAlone)
{
    Append(0.0, 0.0f, kCubicBreak, 1.0f, 2.0f);
    Append(2.0, 1.0f, kCubicBreak, -1.0f, 0.5f);
    Append(3.0, 0.0f, kCubicBreak);
    int lLast = -1;
    EXPECT_TRUE(Candidate(1.0, 5.0f, 8, 0x400, 0, true, 0.0, &lLast));
    EXPECT_EQ(lLast, 1);
    ASSERT_EQ(mCurve->KeyGetCount(), 4);
    EXPECT_EQ(mCurve->KeyGetValue(1), 5.0f);
    // The old key 1 is now key 2. Its left slope of 2 was stored in key 0's second word, so it has
    // to pass to the new key, which now precedes it.
    EXPECT_EQ(mCurve->KeyGetLeftDerivative(2), 2.0f);
    EXPECT_EQ(mCurve->KeyGetRightDerivative(2), -1.0f);
    EXPECT_EQ(mCurve->KeyGetRightDerivative(0), 1.0f);
    EXPECT_TRUE(mCurve->CheckCurve());
}

TEST_F(KFCurveCandidateTest, NewLastAndFirstKeysKeepTheEndTangents)
{
    Append(0.0, 0.0f, kCubicUser, 1.5f, 1.5f);
    Append(1.0, 1.0f, kCubicUser, 0.5f, 0.5f);
    EXPECT_TRUE(Candidate(2.0, 3.0f, 8, 0x400, 0));
    // Adding a key in front shifts the rest by one, so the original keys at 0 and 1 seconds end up
    // at indices 1 and 2.
    EXPECT_TRUE(Candidate(-1.0, 3.0f, 8, 0x400, 0));
    ASSERT_EQ(mCurve->KeyGetCount(), 4);
    EXPECT_EQ(mCurve->KeyGetRightDerivative(1), 1.5f);
    // A user key has one slope for both sides, so the new first key must store 1.5 as the left
    // slope of the key after it.
    EXPECT_EQ(mCurve->KeyGetLeftDerivative(1), 1.5f);
    EXPECT_EQ(mCurve->KeyGetLeftDerivative(2), 1.5f);
    EXPECT_EQ(mCurve->KeyGetValue(0), 3.0f);
    EXPECT_EQ(mCurve->KeyGetValue(3), 3.0f);
}

TEST_F(KFCurveCandidateTest, InsertSplitsAWeightedSegmentKeepingItsShape)
{
    // Only the first segment is weighted, with uneven weights of 7000 and 1500, so a split that
    // ignored weights would visibly bend the curve.
    Append(0.0, 0.0f, kCubicBreak | 0x3000000, 3.0f, 0.0f, 7000, 1500);
    Append(2.0, 1.0f, kCubicBreak, 0.0f, 0.0f);
    Append(3.0, 0.0f, kCubicBreak);
    const std::vector<float> lBefore = Sample(0.0, 2.0, 40);
    const double lAt = 0.7;
    // The value is read from the curve itself; any other value would move the curve at 0.7 and the
    // shape could not be kept.
    EXPECT_TRUE(Candidate(lAt, mCurve->Evaluate(Seconds(lAt)), 8, 0x400, kInsert));
    ASSERT_EQ(mCurve->KeyGetCount(), 4);
    // The split yields two segments, and both ends of each must be weighted, although the old key
    // 1 was appended without weight bits.
    EXPECT_TRUE(mCurve->KeyIsRightTangeantWeighted(0));
    EXPECT_TRUE(mCurve->KeyIsLeftTangeantWeighted(1));
    EXPECT_TRUE(mCurve->KeyIsRightTangeantWeighted(1));
    EXPECT_TRUE(mCurve->KeyIsLeftTangeantWeighted(2));
    const std::vector<float> lAfter = Sample(0.0, 2.0, 40);
    for (size_t i = 0; i < lBefore.size(); ++i)
        EXPECT_NEAR(lAfter[i], lBefore[i], 2e-3) << i;
}

TEST_F(KFCurveCandidateTest, InsertOnAnUnweightedSegmentKeepsItsShape)
{
    Append(0.0, 0.0f, kCubicUser, 2.0f, -1.0f);
    Append(2.0, 1.0f, kCubicUser, 0.0f, 0.0f);
    const std::vector<float> lBefore = Sample(0.0, 2.0, 40);
    EXPECT_TRUE(Candidate(0.5, mCurve->Evaluate(Seconds(0.5)), 8, 0x400, kInsert));
    ASSERT_EQ(mCurve->KeyGetCount(), 3);
    // Splitting a segment without weights must not introduce them, and the shape is held to 1e-4,
    // tighter than the 2e-3 of the weighted case.
    EXPECT_FALSE(mCurve->KeyIsRightTangeantWeighted(0));
    const std::vector<float> lAfter = Sample(0.0, 2.0, 40);
    for (size_t i = 0; i < lBefore.size(); ++i)
        EXPECT_NEAR(lAfter[i], lBefore[i], 1e-4) << i;
}

TEST_F(KFCurveCandidateTest, InsertRefreshesAutoNeighbours)
{
    Append(0.0, 0.0f, 0x0108);
    Append(1.0, 2.0f, 0x0108);
    Append(2.0, 0.0f, 0x0108);
    // Here 1.5 is a chosen value, not one read from the curve, so no shape comparison follows. The
    // test asks that slopes and auto values be finite at all four keys, including the outer sides
    // of the first and last.
    EXPECT_TRUE(Candidate(0.5, 1.5f, 8, 0x100, kInsert));
    ASSERT_EQ(mCurve->KeyGetCount(), 4);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_TRUE(std::isfinite(mCurve->KeyGetLeftDerivative(i))) << i;
        EXPECT_TRUE(std::isfinite(mCurve->KeyGetRightDerivative(i))) << i;
        EXPECT_TRUE(std::isfinite(mCurve->KeyGetRightAuto(i))) << i;
    }
    EXPECT_EQ(mCurve->KeyGetValue(1), 1.5f);
    EXPECT_TRUE(mCurve->CheckCurve());
}
