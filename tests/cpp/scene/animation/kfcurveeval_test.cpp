/*
 * Checks what a KFCurve answers when it is read: the search for a time, interpolation between
 * keys, extrapolation on both sides, derivatives, peaks and the cached candidate value. A time is
 * first related to the keys as a fractional index, where 1.5 means halfway from key 1 to key 2,
 * and a hint carries the position from one search to the next. Expected numbers come from small
 * curves worked out by hand, from an independent Hermite formula or from a plain reference search.
 * The other cases ask that extreme times and keys sharing a time give finite results, and that
 * evaluation takes no memory.
 */
#include "ekzsdk/scene/animation/kfcurve.h"

#include "scene/animation/kfcurvefixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
const int kCubicUser = 0x408;
const int kCubicBreak = 0xC08;
const int kLinear = 0x004;

class KFCurveEvalTest : public KFCurveFixture
{
protected:
    float At(double pSeconds) { return mCurve->Evaluate(Seconds(pSeconds)); }

    // Keys (0 s, 0), (1 s, 1), (2 s, 0) on user slopes 0: an arch.
    void Arch(int pFlags = kCubicUser)
    {
        Append(0.0, 0.0f, pFlags);
        Append(1.0, 1.0f, pFlags);
        Append(2.0, 0.0f, pFlags);
    }
};

// The cubic Hermite value of one segment, in double.
double Hermite(double pV0, double pV1, double pM0, double pM1, double pSpan, double pU)
{
    // Slopes are per second while pU runs from 0 to 1, so they are multiplied by the span. With
    // both values 0, slopes 1 and -1, a span of 1 and pU 0.5, the two slope terms give 0.125 each,
    // together 0.25.
    const double lU2 = pU * pU;
    const double lU3 = lU2 * pU;
    return (2 * lU3 - 3 * lU2 + 1) * pV0 + (lU3 - 2 * lU2 + pU) * pSpan * pM0 + (-2 * lU3 + 3 * lU2) * pV1 +
           (lU3 - lU2) * pSpan * pM1;
}
} // namespace

TEST_F(KFCurveEvalTest, EmptyCurveGivesItsDefaultValueAndOneKeyGivesItsValue)
{
    mCurve->SetValue(7.5f);
    EXPECT_EQ(At(-100.0), 7.5f);
    EXPECT_EQ(At(3.0), 7.5f);
    EXPECT_EQ(mCurve->KeyFind(Seconds(1.0)), -1.0);
    EXPECT_EQ(mCurve->KeyFindAll(Seconds(1.0)), -1.0);
    Append(1.0, 2.0f, kCubicUser, 5.0f);
    // A single key spans no time, so there is no period to repeat and no segment whose slope could
    // be continued. Whatever the mode, the key's value must come back, even though the key stores
    // a slope of 5.
    for (int lType : {1, 2, 3, 4, 5})
    {
        mCurve->SetPreExtrapolation(lType);
        mCurve->SetPostExtrapolation(lType);
        mCurve->SetPreExtrapolationCount(-1);
        mCurve->SetPostExtrapolationCount(-1);
        for (double lTime : {-5.0, 0.0, 1.0, 1.5, 40.0})
            EXPECT_EQ(At(lTime), 2.0f) << lType << " " << lTime;
    }
}

TEST_F(KFCurveEvalTest, KeyFindGivesFractionalIndicesAndMovesTheHint)
{
    Append(0.0, 0.0f, kLinear);
    Append(1.0, 1.0f, kLinear);
    Append(3.0, 1.0f, kLinear);
    int lHint = 0;
    // 2 s lies halfway between the keys at 1 and 3 s, which gives 1.5. Searching forward leaves
    // the hint on the key after the time.
    EXPECT_EQ(mCurve->KeyFind(Seconds(2.0), &lHint), 1.5);
    EXPECT_EQ(lHint, 2);
    // Exactly at a key from either direction.
    lHint = 2;
    EXPECT_EQ(mCurve->KeyFind(Seconds(1.0), &lHint), 1.0);
    EXPECT_EQ(lHint, 1);
    lHint = 0;
    EXPECT_EQ(mCurve->KeyFind(Seconds(1.0), &lHint), 1.0);
    EXPECT_EQ(lHint, 1);
    // Outside the keys.
    EXPECT_EQ(mCurve->KeyFind(Seconds(3.0) + EkzTime(1), &lHint), 2.5);
    EXPECT_EQ(lHint, 3);
    EXPECT_EQ(mCurve->KeyFind(EkzTime(-1), &lHint), -0.5);
    EXPECT_EQ(lHint, 0);
    // Hints outside the keys are accepted. A negative one searches forward from key 0, and one
    // that is too large searches backward from the last key, which leaves the hint on the key
    // before the time, here 0.
    lHint = -4;
    EXPECT_EQ(mCurve->KeyFind(Seconds(0.5), &lHint), 0.5);
    lHint = 99;
    EXPECT_EQ(mCurve->KeyFind(Seconds(0.5), &lHint), 0.5);
    EXPECT_EQ(lHint, 0);
    // Without a hint the curve's own position serves.
    mCurve->KeyFind(Seconds(2.5));
    EXPECT_EQ(mCurve->GetLastSearchIndex(), 2);
}

TEST_F(KFCurveEvalTest, InterpolationsBetweenKeys)
{
    Append(0.0, 0.0f, 0x002);
    Append(1.0, 2.0f, 0x102);
    Append(2.0, 4.0f, kLinear);
    Append(4.0, 0.0f, kCubicUser, 1.0f, -1.0f);
    Append(5.0, 0.0f, kCubicUser);
    EXPECT_EQ(At(0.5), 0.0f);
    EXPECT_EQ(At(1.5), 4.0f); // constant with the next key's value
    // Exactly on a key its own value counts, even though the segment that starts there shows the
    // value of the next key.
    EXPECT_EQ(At(1.0), 2.0f);
    // Linear from 4 at 2 s to 0 at 4 s, so 2 in the middle.
    EXPECT_EQ(At(3.0), 2.0f);
    for (double lU : {0.1, 0.25, 0.5, 0.9})
        EXPECT_NEAR(At(4.0 + lU), Hermite(0.0, 0.0, 1.0, -1.0, 1.0, lU), 1e-6) << lU;
    EXPECT_EQ(mCurve->EvaluateIndex(-0.5), 0.0f);
    EXPECT_EQ(mCurve->EvaluateIndex(4.5), 0.0f);
    // A NaN index must neither reach the key lookup nor come out as a NaN value. The first and the
    // last key both hold 0 here.
    EXPECT_EQ(mCurve->EvaluateIndex(std::nan("")), 0.0f);
    EXPECT_EQ(mCurve->EvaluateIndex(2.5), 2.0f);
}

TEST_F(KFCurveEvalTest, RepetitionsFoldTimesOntoTheKeys)
{
    Append(0.0, 0.0f, kCubicBreak, 3.0f, 1.0f);
    Append(1.0, 1.0f, kCubicBreak, 1.0f, 0.0f);

    // Mode 2 shifts by whole periods: -0.25 s reads the curve at 0.75 s. With one repetition the
    // curve ends at -1 s, and before that the value reached there holds.
    mCurve->SetPreExtrapolation(2);
    mCurve->SetPreExtrapolationCount(1);
    EXPECT_EQ(At(-0.25), At(0.75));
    EXPECT_EQ(At(-1.25), 0.0f);

    // Mode 3 runs every second repetition backwards. -0.25 s is mirrored to 0.25 s, while -1.25 s
    // lies in the second repetition, which runs forward again, and reads 0.75 s.
    mCurve->SetPreExtrapolation(3);
    mCurve->SetPreExtrapolationCount(2);
    EXPECT_EQ(At(-0.25), At(0.25));
    EXPECT_EQ(At(-1.25), At(0.75));

    mCurve->SetPostExtrapolation(3);
    mCurve->SetPostExtrapolationCount(2);
    EXPECT_EQ(At(1.25), At(0.75));
    EXPECT_EQ(At(2.25), At(0.25));
    // Two repetitions end at 3 s. The second one runs forward, so the value held from there on is
    // that of the last key.
    EXPECT_EQ(At(3.5), 1.0f);

    mCurve->SetPostExtrapolation(2);
    mCurve->SetPostExtrapolationCount(-1);
    EXPECT_EQ(At(1000.3), At(0.3));
}

TEST_F(KFCurveEvalTest, RelativeRepetitionOffsetsEachPeriod)
{
    Append(0.0, 0.0f, kLinear);
    Append(1.0, 10.0f, kLinear);
    mCurve->SetPostExtrapolation(5);
    mCurve->SetPostExtrapolationCount(-1);
    // 2.5 s is two periods after 0.5 s, and each period adds the rise from first to last key: 5 +
    // 2 * 10 = 25.
    EXPECT_EQ(At(2.5), At(0.5) + 20.0f);
    mCurve->SetPreExtrapolation(5);
    mCurve->SetPreExtrapolationCount(1);
    // Backwards the rise is subtracted: 5 - 10 = -5. The single repetition ends at -1 s with 0 -
    // 10, the value that then holds.
    EXPECT_EQ(At(-0.5), At(0.5) - 10.0f);
    EXPECT_EQ(At(-3.0), -10.0f); // past the single repetition the value holds
}

TEST_F(KFCurveEvalTest, KeepSlopeFollowsTheEndSlopeForItsCount)
{
    Append(0.0, 0.0f, kCubicBreak, 2.0f, 0.0f);
    Append(1.0, 1.0f, kCubicBreak, 0.0f, 3.0f);
    Append(2.0, 1.0f, kCubicBreak, 0.0f, 0.5f);
    mCurve->SetPostExtrapolation(4);
    mCurve->SetPostExtrapolationCount(-1);
    // The slope arriving at the last key is 3, the second word of key 1. The 0.5 stored in the
    // last key itself describes a segment that does not exist and plays no part.
    EXPECT_EQ(At(4.0), 1.0f + 2.0f * mCurve->KeyGetLeftDerivative(2));
    mCurve->SetPostExtrapolationCount(0);
    EXPECT_EQ(At(4.0), 1.0f);
    mCurve->SetPostExtrapolationCount(1);
    EXPECT_EQ(At(9.0), 1.0f + 2.0f * 3.0f); // one period of 2 s, then the value holds
    mCurve->SetPreExtrapolation(4);
    mCurve->SetPreExtrapolationCount(-1);
    // Before the keys the slope leaving key 0 is followed backwards: 0 - 1.5 * 2 = -3.
    EXPECT_EQ(At(-1.5), -3.0f);
    // Other negative counts are large unsigned counts: the slope goes on, never backwards.
    mCurve->SetPostExtrapolationCount(-2);
    EXPECT_EQ(At(4.0), 1.0f + 2.0f * 3.0f);
}

TEST_F(KFCurveEvalTest, ExtremeTimesStayFinite)
{
    Append(0.0, 0.0f, kLinear);
    Append(1.0, 10.0f, kLinear);
    Append(1.5, 3.0f, kLinear);
    // The times are 64-bit integers and these lie near the ends of the range. Together with the
    // largest count, a product of count and period or a difference of times can overflow, so the
    // code under test has to limit them before converting.
    const EkzTime lTimes[] = {EKZSDK_TIME_INFINITE, EKZSDK_TIME_MINUS_INFINITE,
                              EkzTime(-4000000000000000000LL), EkzTime(4000000000000000000LL)};
    for (int lType : {2, 3, 4, 5})
    {
        mCurve->SetPreExtrapolation(lType);
        mCurve->SetPostExtrapolation(lType);
        for (int lCount : {-1, 1, 0x7FFFFFFF})
        {
            mCurve->SetPreExtrapolationCount(lCount);
            mCurve->SetPostExtrapolationCount(lCount);
            for (EkzTime lTime : lTimes)
                EXPECT_TRUE(std::isfinite(mCurve->Evaluate(lTime))) << lType << " " << lCount;
        }
    }
}

TEST_F(KFCurveEvalTest, WeightsOfOneThirdEvaluateLikeTheUnweightedSegment)
{
    Append(0.0, 0.0f, kCubicUser, 4.0f, -2.0f);
    Append(2.0, 1.0f, kCubicUser);
    // The plain values are taken first, because the same curve is given weights afterwards.
    std::vector<float> lPlain;
    for (int i = 1; i < 20; ++i)
        lPlain.push_back(At(i * 0.1));
    mCurve->KeySetTangeantWeightMode(0, 0x3000000, 0x3000000);
    // Both weights of the segment are set on key 0, the right side of key 0 and the left side of
    // key 1. With one third on each side the time runs evenly along the curve, so the weighted
    // path must agree with the plain cubic. The tolerance of 1e-3 leaves room for stored rounding
    // and the iterative solution.
    mCurve->KeySetDataDouble(0, eRightWeight, 1.0f / 3.0f);
    mCurve->KeySetDataDouble(0, eNextLeftWeight, 1.0f / 3.0f);
    ASSERT_TRUE(mCurve->KeyIsRightTangeantWeighted(0));
    for (int i = 1; i < 20; ++i)
        EXPECT_NEAR(At(i * 0.1), lPlain[i - 1], 1e-3) << i;
}

TEST_F(KFCurveEvalTest, WeightedSegmentReachesItsKeysAndBendsWithTheWeights)
{
    // Very uneven weights, 9000 and 1000, bend time strongly along the segment. They must not move
    // the end points, nor change the slope of 3 with which the curve leaves the first key.
    Append(0.0, 0.0f, kCubicUser | 0x3000000, 3.0f, 0.0f, 9000, 1000);
    Append(1.0, 1.0f, kCubicUser);
    EXPECT_EQ(At(0.0), 0.0f);
    EXPECT_EQ(At(1.0), 1.0f);
    const float lMid = At(0.5);
    EXPECT_TRUE(std::isfinite(lMid));
    EXPECT_GT(lMid, 0.0f);
    EXPECT_TRUE(std::isfinite(mCurve->EvaluateLeftDerivative(Seconds(0.5))));
    EXPECT_NEAR(mCurve->EvaluateLeftDerivative(Seconds(0.001)), 3.0f, 0.1f);
}

TEST_F(KFCurveEvalTest, SecantSolverInvertsTheTimeWarp)
{
    // With equal weights of one third the warp is a straight line and the root is one minus the
    // wanted fraction, so 0.3 gives 0.7. The parameter runs against the fraction.
    EXPECT_NEAR(rtsec(CubicWarp, 0.0f, 1.0f, 0.3f, 1.0f / 3.0f, 1.0f / 3.0f), 0.7f, 1e-5);
    for (float lU : {0.1f, 0.5f, 0.8f})
    {
        const float lS = rtsec(CubicWarp, 0.0f, 1.0f, lU, 0.8f, 0.1f);
        // For other weights the test does not compute the root itself. It puts the result back
        // into CubicWarp and expects a remainder near zero.
        EXPECT_NEAR(CubicWarp(lS, lU, 0.8f, 0.1f), 0.0f, 1e-4) << lU;
    }
    // Without a function to solve, the result is 0.
    EXPECT_EQ(rtsec(nullptr, 0.0f, 1.0f, 0.5f, 0.3f, 0.3f), 0.0f);
}

TEST_F(KFCurveEvalTest, DerivativesAtAndBetweenKeys)
{
    Append(0.0, 0.0f, kCubicBreak, 1.0f, 2.0f);
    Append(1.0, 1.0f, kCubicBreak, -1.0f, 0.0f);
    Append(2.0, 0.0f, kLinear);
    Append(3.0, 2.0f, kLinear);
    // On a key the two sides come from different keys: the left slope is the second word of key 0,
    // the right slope the first word of key 1. Outside the keys the curve is constant by default,
    // so both are 0.
    EXPECT_EQ(mCurve->EvaluateLeftDerivative(Seconds(1.0)), 2.0f);
    EXPECT_EQ(mCurve->EvaluateRightDerivative(Seconds(1.0)), -1.0f);
    EXPECT_EQ(mCurve->EvaluateLeftDerivative(Seconds(-1.0)), 0.0f);
    EXPECT_EQ(mCurve->EvaluateRightDerivative(Seconds(-1.0)), 0.0f);
    EXPECT_EQ(mCurve->EvaluateLeftDerivative(Seconds(4.0)), 0.0f);
    EXPECT_EQ(mCurve->EvaluateRightDerivative(Seconds(4.0)), 0.0f);
    EXPECT_EQ(mCurve->EvaluateLeftDerivative(Seconds(2.5)), 2.0f);
    EXPECT_NEAR(mCurve->EvaluateLeftDerivative(Seconds(0.5)), mCurve->EvaluateRightDerivative(Seconds(0.5)),
                0.0);
    // Against a central difference of the values.
    const double lH = 1e-3;
    const double lNumeric = (At(0.3 + lH) - At(0.3 - lH)) / (2 * lH);
    EXPECT_NEAR(mCurve->EvaluateLeftDerivative(Seconds(0.3)), lNumeric, 1e-2);
}

TEST_F(KFCurveEvalTest, FindPeaksReportsInteriorExtremes)
{
    Append(0.0, 0.0f, kCubicUser, 1.0f, 1.0f);
    Append(1.0, 1.0f, kCubicUser, 3.0f, -3.0f);
    Append(2.0, 1.0f, kCubicUser, 0.0f, 0.0f);
    Append(3.0, 1.0f, kCubicUser);
    EkzTime lT1;
    EkzTime lT2;
    // Segment 0 climbs from 0 to 1 with slope 1 at both ends, which is a straight line without an
    // extreme.
    EXPECT_EQ(mCurve->FindPeaks(0, lT1, lT2), 0); // monotone
    // A symmetric bump (a quadratic derivative with no square term): one maximum in the middle.
    float lV1 = 0.0f;
    float lV2 = 0.0f;
    // Both ends are 1 and the slopes 3 and -3. The squared term of the derivative cancels, so a
    // general quadratic formula would divide by zero. The peak at the middle is 1 + 3 / 8 + 3 / 8
    // = 1.75.
    ASSERT_EQ(mCurve->FindPeaks(1, lT1, lV1, lT2, lV2), 1);
    EXPECT_NEAR(lT1.GetSecondDouble(), 1.5, 1e-6);
    EXPECT_NEAR(lV1, 1.75f, 1e-5);
    // An overshooting segment has a maximum and a minimum.
    mCurve->KeySetRightDerivative(2, 8.0f);
    mCurve->KeySetLeftDerivative(3, 8.0f);
    // With slope 8 at both ends and equal end values, the curve first rises above 1 and then falls
    // below it. The extremes are reported in time order, so the first is the larger one.
    EXPECT_EQ(mCurve->FindPeaks(2, lV1, lV2), 2);
    EXPECT_GT(lV1, lV2);
    // The last key starts no segment, and neither does index -1. Both give 0 instead of reading
    // beyond the keys.
    EXPECT_EQ(mCurve->FindPeaks(3, lT1, lT2), 0);
    EXPECT_EQ(mCurve->FindPeaks(-1, lT1, lT2), 0);
}

TEST_F(KFCurveEvalTest, SampledCurvesAreRecognised)
{
    EkzTime lStart;
    EkzTime lPeriod;
    EXPECT_EQ(mCurve->GuessWasData(), 1);
    const EkzTime lStep = Seconds(1.0 / 30.0);
    for (int i = 0; i < 5; ++i)
    {
        // KeySet writes into a slot that must already exist, so the buffer grows by one before
        // each key. The time comes from the key itself here.
        mCurve->ResizeKeyBuffer(i + 1);
        KFCurveKey lKey;
        // Key 2 is one tick off the grid. This small error must still count as even sampling,
        // while the three ticks given to the last key below must not.
        lKey.mTime = lStep * i + EkzTime(i == 2 ? 1 : 0);
        lKey.mValue = static_cast<float>(i);
        lKey.mFlags = 0x2108;
        mCurve->KeySet(i, lKey);
    }
    EXPECT_EQ(mCurve->GuessWasData(&lStart, &lPeriod), 2);
    EXPECT_EQ(lStart, EkzTime(0));
    EXPECT_EQ(lPeriod, lStep);
    mCurve->KeySetTime(4, mCurve->KeyGetTime(4) + EkzTime(3));
    // Uneven times with unchanged default settings give 1, as the empty curve does. Once one key
    // has another tangent mode the answer is 0.
    EXPECT_EQ(mCurve->GuessWasData(), 1);
    mCurve->KeySetTangeantMode(2, 0x400);
    EXPECT_EQ(mCurve->GuessWasData(), 0);
}

TEST_F(KFCurveEvalTest, PlottedNormalsHaveFlatAutoParameters)
{
    Append(0.0, 0.0f, 0x0108);
    Append(1.0, 1.0f, 0x0108, 5.0f, 0.0f);
    // Two keys are not accepted. The third key, added below, turns the answer to true although key
    // 1 still stores a 5.
    EXPECT_FALSE(mCurve->NormalsSeemsToComeFromAPlot());
    Append(2.0, 1.0f, 0x0108);
    EXPECT_TRUE(mCurve->NormalsSeemsToComeFromAPlot());
}

TEST_F(KFCurveEvalTest, PeriodsOfKeyIntervals)
{
    EkzTime lAverage;
    EkzTime lShortest;
    EkzTime lLongest;
    Append(1.0, 0.0f, kLinear);
    mCurve->KeyGetPeriods(lAverage, lShortest, lLongest);
    // One key has no interval. Average and shortest stay at infinite and the longest at 0, so a
    // caller has to check the key count before using them.
    EXPECT_EQ(lAverage, EKZSDK_TIME_INFINITE);
    EXPECT_EQ(lShortest, EKZSDK_TIME_INFINITE);
    EXPECT_EQ(lLongest, EkzTime(0));
    Append(2.0, 0.0f, kLinear);
    Append(5.0, 0.0f, kLinear);
    mCurve->KeyGetPeriods(lAverage, lShortest, lLongest);
    // The intervals are 1 s and 3 s, and the average is the whole span divided by their number: 4
    // / 2 = 2.
    EXPECT_EQ(lAverage, Seconds(2.0));
    EXPECT_EQ(lShortest, Seconds(1.0));
    EXPECT_EQ(lLongest, Seconds(3.0));
}

TEST_F(KFCurveEvalTest, ExtendedIndexSpaceNumbersTheRepetitions)
{
    Append(0.0, 0.0f, kLinear);
    Append(1.0, 1.0f, kLinear);
    Append(2.0, 0.0f, kLinear);
    mCurve->SetPreExtrapolation(2);
    mCurve->SetPreExtrapolationCount(1);
    mCurve->SetPostExtrapolation(1);
    mCurve->SetPostExtrapolationCount(2);
    // A repetition shares its border key with its neighbour, so each one adds two keys instead of
    // three. One repetition before and two after the curve make 3 + 3 * 2 = 9.
    EXPECT_EQ(mCurve->KeyGetCountAll(), 3 + 3 * 2);
    int lRegion = -1;
    // The valid indices are 0 to 8. Indices 0 and 1 belong to the repetition before the curve
    // (region 1), 2 to 4 to the keys themselves (region 2) and 5 to 8 to the repetitions after it
    // (region 3). Regions 0 and 4 mark an index in front of or behind all of these, which maps to
    // the first or last key.
    EXPECT_EQ(mCurve->MapIndexAll(-1, lRegion), 0);
    EXPECT_EQ(lRegion, 0);
    EXPECT_EQ(mCurve->MapIndexAll(1, lRegion), 1);
    EXPECT_EQ(lRegion, 1);
    EXPECT_EQ(mCurve->MapIndexAll(2, lRegion), 0);
    EXPECT_EQ(lRegion, 2);
    EXPECT_EQ(mCurve->MapIndexAll(6, lRegion), 2);
    EXPECT_EQ(lRegion, 3);
    EXPECT_EQ(mCurve->MapIndexAll(9, lRegion), 2);
    EXPECT_EQ(lRegion, 4);
}

TEST_F(KFCurveEvalTest, CandidateEvaluationIsCachedUntilTheKeysChange)
{
    Append(0.0, 0.0f, kLinear);
    Append(1.0, 1.0f, kLinear);
    EXPECT_EQ(mCurve->CandidateEvaluate(Seconds(0.5)), 0.5);
    EXPECT_TRUE(mCurve->IsCandidate());
    // A value set by hand stands in for the computed one at the same time, which shows that the
    // next call reads the cache.
    mCurve->CandidateSet(Seconds(0.5), 9.0);
    EXPECT_EQ(mCurve->CandidateEvaluate(Seconds(0.5)), 9.0);
    // Changing a key drops the candidate. The new slope equals that of the line, so the recomputed
    // value is 0.5 again and the 9 is gone.
    mCurve->KeySetRightDerivative(0, 1.0f);
    EXPECT_FALSE(mCurve->IsCandidate());
    EXPECT_EQ(mCurve->CandidateEvaluate(Seconds(0.5)), 0.5);
}

TEST_F(KFCurveEvalTest, KeysSharingATimeEvaluateFinitely)
{
    Append(0.0, 0.0f, kCubicUser);
    Append(1.0, 4.0f, 0x2108);
    Append(2.0, 8.0f, 0x0108);
    Append(3.0, 2.0f, kLinear);
    Append(4.0, 2.0f, kLinear);
    // The segments 1 to 2 and 3 to 4 now have zero length, so a slope or fraction computed from
    // them would divide by zero. The second one is also the end segment whose slope the
    // extrapolation continues.
    mCurve->KeySetTime(2, Seconds(1.0));
    mCurve->KeySetTime(4, Seconds(3.0));
    mCurve->SetPostExtrapolation(4);
    mCurve->SetPostExtrapolationCount(-1);
    for (int i = -5; i < 50; ++i)
    {
        const EkzTime lTime = Seconds(i * 0.1);
        EXPECT_TRUE(std::isfinite(mCurve->Evaluate(lTime))) << i;
        EXPECT_TRUE(std::isfinite(mCurve->EvaluateLeftDerivative(lTime))) << i;
        EXPECT_TRUE(std::isfinite(mCurve->EvaluateRightDerivative(lTime))) << i;
    }
    const float lAtTwin = mCurve->Evaluate(Seconds(1.0));
    // Either twin may answer, because the key that is found depends on the position from which the
    // search starts.
    EXPECT_TRUE(lAtTwin == 4.0f || lAtTwin == 8.0f);
}

TEST_F(KFCurveEvalTest, IncreasingTimesWalkOneKeyAtATime)
{
    for (int i = 0; i < 100; ++i)
        Append(i, static_cast<float>(i % 7), kCubicUser, 0.5f, -0.5f);
    int lHint = 0;
    double lLastIndex = -1.0;
    for (int i = 0; i <= 990; ++i)
    {
        const double lIndex = mCurve->KeyFind(Seconds(i * 0.1), &lHint);
        EXPECT_GE(lIndex, lLastIndex);
        EXPECT_NEAR(lIndex, i * 0.1, 1e-9);
        // Searching forward, the hint rests on the key just reached or on the one after the time,
        // never further ahead.
        EXPECT_LE(lHint, static_cast<int>(lIndex) + 1);
        EXPECT_GE(lHint, static_cast<int>(lIndex));
        lLastIndex = lIndex;
    }
    // A caller's hint leaves the curve's own position alone.
    EXPECT_EQ(mCurve->GetLastSearchIndex(), 0);
}

namespace
{
// The search as a plain walk from the hint, one key at a time.
double WalkingFind(KFCurve& pCurve, EkzTime pTime, int& pHint)
{
    const int lCount = pCurve.KeyGetCount();
    if (lCount == 0)
        return -1.0;
    int lStart;
    if (pHint < 0)
    {
        if (pTime < pCurve.KeyGetTime(0))
        {
            pHint = 0;
            return -0.5;
        }
        lStart = 0;
    }
    else
        lStart = pHint >= lCount ? lCount - 1 : pHint;
    if (pTime < pCurve.KeyGetTime(lStart))
    {
        // Stops at the highest key not later than the time. The key after it is strictly later, so
        // the division never has a zero span, even among keys that share a time.
        for (int m = lStart - 1; m >= 0; --m)
            if (pCurve.KeyGetTime(m) <= pTime)
            {
                pHint = m;
                return m + (pTime - pCurve.KeyGetTime(m)).GetSecondDouble() /
                               (pCurve.KeyGetTime(m + 1) - pCurve.KeyGetTime(m)).GetSecondDouble();
            }
        pHint = 0;
        return -0.5;
    }
    // An exact hit on the start key ends the search at once. With several keys at one time, the
    // answer therefore depends on the hint.
    if (pTime == pCurve.KeyGetTime(lStart))
    {
        pHint = lStart;
        return lStart;
    }
    // The key at m is earlier than the time in every round, so the span found is positive. An
    // exact hit gives a fraction of 1 and thus the index m + 1, the first of several keys sharing
    // that time.
    for (int m = lStart; m < lCount - 1; ++m)
        if (pCurve.KeyGetTime(m + 1) >= pTime)
        {
            pHint = m + 1;
            return m + (pTime - pCurve.KeyGetTime(m)).GetSecondDouble() /
                           (pCurve.KeyGetTime(m + 1) - pCurve.KeyGetTime(m)).GetSecondDouble();
        }
    pHint = lCount;
    return lCount - 0.5;
}
} // namespace

TEST_F(KFCurveEvalTest, FarSearchesFindWhatAWalkFinds)
{
    // Uneven spacing with runs of keys sharing a time.
    double lSeconds = 0.0;
    for (int i = 0; i < 300; ++i)
    {
        Append(lSeconds, static_cast<float>(i), kLinear);
        lSeconds += 0.01 * (1 + (i * 7) % 13);
    }
    // Keys 40 to 44 take the time of key 39, and 201 to 209 that of key 200. The times still never
    // decrease, which the search needs.
    for (int i = 40; i < 45; ++i)
        mCurve->KeySetTime(i, mCurve->KeyGetTime(39));
    for (int i = 201; i < 210; ++i)
        mCurve->KeySetTime(i, mCurve->KeyGetTime(200));
    const EkzLongLong lEnd = mCurve->KeyGetTime(299).Get();
    // A fixed seed makes all 20000 rounds the same on every run, so a failing round number can be
    // reproduced.
    unsigned lSeed = 12345;
    for (int lRound = 0; lRound < 20000; ++lRound)
    {
        lSeed = lSeed * 1103515245u + 12345u;
        // Start hints run from -5 to 304, so some are negative and some lie behind the 300 keys.
        const int lHintStart = static_cast<int>(lSeed % 310) - 5;
        lSeed = lSeed * 1103515245u + 12345u;
        // Times are drawn in steps of 1000 ticks, from 5000 ticks before zero to slightly past the
        // last key. The division by 1000 also keeps the range within an unsigned, which limits how
        // long this curve may become.
        EkzTime lTime(static_cast<EkzLongLong>(lSeed % static_cast<unsigned>(lEnd / 1000 + 20)) * 1000 -
                      5000);
        // Random times seldom meet a key exactly, so every third round uses the time of a key,
        // shared times included.
        if (lRound % 3 == 0)
            lTime = mCurve->KeyGetTime(static_cast<int>(lSeed % 300));
        int lExpectedHint = lHintStart;
        int lHint = lHintStart;
        const double lExpected = WalkingFind(*mCurve, lTime, lExpectedHint);
        ASSERT_EQ(mCurve->KeyFind(lTime, &lHint), lExpected) << lRound;
        ASSERT_EQ(lHint, lExpectedHint) << lRound;
    }
}

TEST_F(KFCurveEvalTest, EvaluationTakesNoMemory)
{
    Append(0.0, 0.0f, 0x0108);
    Append(1.0, 2.0f, 0x2108);
    Append(2.0, 1.0f, kCubicUser | 0x3000000, 1.0f, 1.0f, 2000, 8000);
    Append(3.0, 0.0f, 0x6108);
    Append(4.0, 1.0f, 0x0208, 0.2f, 0.1f);
    mCurve->SetPreExtrapolation(3);
    mCurve->SetPostExtrapolation(5);
    mCurve->SetPostExtrapolationCount(-1);
    // Read after the last key and setting, so that only the evaluations below are measured.
    const int lTaken = Taken();
    float lSum = 0.0f;
    // Covers about -1.3 s to 13 s with keys from 0 to 4 s, so both extrapolations and all segments
    // are visited, the weighted one included.
    for (int i = -100; i < 1000; ++i)
    {
        lSum += mCurve->Evaluate(Seconds(i * 0.013));
        lSum += mCurve->EvaluateLeftDerivative(Seconds(i * 0.013));
        lSum += static_cast<float>(mCurve->CandidateEvaluate(Seconds(i * 0.013)));
    }
    EXPECT_TRUE(std::isfinite(lSum));
    EXPECT_EQ(Taken(), lTaken);
}

TEST_F(KFCurveEvalTest, AutomaticKeysAreSmooth)
{
    Append(0.0, 0.0f, 0x0108);
    Append(1.0, 2.0f, 0x0108);
    Append(3.0, 1.0f, 0x2108);
    Append(4.0, 5.0f, 0x0108);
    // Only the two inner keys have a segment on both sides. There the slopes must agree and the
    // values just before and just after the key must meet.
    for (int i = 1; i < 3; ++i)
    {
        EXPECT_FLOAT_EQ(mCurve->KeyGetLeftDerivative(i), mCurve->KeyGetRightDerivative(i)) << i;
        const EkzTime lKey = mCurve->KeyGetTime(i);
        EXPECT_NEAR(mCurve->Evaluate(lKey - EkzTime(1000)), mCurve->Evaluate(lKey + EkzTime(1000)), 1e-4)
            << i;
    }
}
