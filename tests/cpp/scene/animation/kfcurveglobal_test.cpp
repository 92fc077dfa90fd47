/*
 * Checks the KFCURVE_ functions that convert a key's tangents between slopes, auto values,
 * progressive clamped slopes and tension, continuity and bias. The first tests pass chord slopes
 * in directly, through small helpers that turn an output reference into a return value. The later
 * ones build curves in a fixture and let the functions read the chords from the keys next to an
 * index. Both rest on one model: auto 0 is the mean of the two chords, 100 the side's own chord,
 * -100 the other side's, and beyond 500 either way an overshoot is added.
 */
#include "ekzsdk/scene/animation/kfcurveglobal.h"

#include "ekzsdk/scene/animation/kfcurve.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

namespace
{
// The result starts at -12345, a number the tests don't expect back, so a conversion that fails to
// write its output is caught by the comparison.
double LeftBezier(double pAuto, double pToLeft, double pToRight)
{
    double lBezier = -12345.0;
    KFCURVE_ComputeLeftBezierFromAuto(lBezier, pAuto, pToLeft, pToRight);
    return lBezier;
}

double RightBezier(double pAuto, double pToLeft, double pToRight)
{
    double lBezier = -12345.0;
    KFCURVE_ComputeRightBezierFromAuto(lBezier, pAuto, pToLeft, pToRight);
    return lBezier;
}

// The slope comes in by value because the conversion may snap it to zero through its reference;
// here that changes the copy and leaves the caller's number alone. The tests of the snap itself
// call the KFCURVE_ function directly.
double LeftAuto(double pBezier, double pToLeft, double pToRight)
{
    double lAuto = -12345.0;
    KFCURVE_ComputeLeftAutoFromBezier(lAuto, pBezier, pToLeft, pToRight);
    return lAuto;
}

double RightAuto(double pBezier, double pToLeft, double pToRight)
{
    double lAuto = -12345.0;
    KFCURVE_ComputeRightAutoFromBezier(lAuto, pBezier, pToLeft, pToRight);
    return lAuto;
}
} // namespace

TEST(KFCurveTangentConversionTest, BezierFromAutoFollowsChordsAndOvershoot)
{
    // One auto value and chord pair with the slopes expected on both sides. For auto 50 and chords
    // 2 and 4 the mean is 3 and half the chord difference is 1; each side moves 50/100 of that
    // towards its own chord, to 2.5 on the left and 3.5 on the right.
    struct Case
    {
        double mAuto, mToLeft, mToRight, mLeft, mRight;
    };
    // Past 500 the overshoot comes on top of the linear part. For auto 1000 and chords 1 and 0 the
    // linear left slope is 0.5 + 0.5 * 10 = 5.5 and the overshoot adds 1000, giving 1005.5; the
    // right one is 0.5 - 5 - 1000 = -1004.5. The overshoot takes the direction in which the slope
    // is already moving, so swapping the chords or negating the auto value swaps the two results.
    const Case lCases[] = {
        {0.0, 1.0, 3.0, 2.0, 2.0},          // the mean of the chords on both sides
        {100.0, 1.0, 3.0, 1.0, 3.0},        // each side's own chord
        {-100.0, 1.0, 3.0, 3.0, 1.0},       // the other side's chord
        {100.000001, 1.5, 7.25, 1.5, 7.25}, // within the snap the chord is taken exactly
        {50.0, 2.0, 4.0, 2.5, 3.5},
        {500.0, 1.0, 0.0, 3.0, -2.0}, // the region bound, no overshoot yet
        {1000.0, 1.0, 0.0, 1005.5, -1004.5},
        {-1000.0, 1.0, 0.0, -1004.5, 1005.5},
        {1000.0, 0.0, 1.0, -1004.5, 1005.5},
        {-1000.0, 0.0, 1.0, 1005.5, -1004.5},
        // Equal chords: the left overshoot above 500 goes down, the right one up.
        {1000.0, 1.0, 1.0, -999.0, 1001.0},
        {-1000.0, 1.0, 1.0, 1001.0, -999.0},
    };
    for (const Case& lCase : lCases)
    {
        SCOPED_TRACE(testing::Message()
                     << "auto " << lCase.mAuto << " chords " << lCase.mToLeft << ", " << lCase.mToRight);
        EXPECT_DOUBLE_EQ(LeftBezier(lCase.mAuto, lCase.mToLeft, lCase.mToRight), lCase.mLeft);
        EXPECT_DOUBLE_EQ(RightBezier(lCase.mAuto, lCase.mToLeft, lCase.mToRight), lCase.mRight);

        // The two-sided form takes one auto value per side. Given the same value for both, it must
        // produce the pair that the two one-sided calls gave.
        double lLeftAuto = lCase.mAuto;
        double lRightAuto = lCase.mAuto;
        double lToLeft = lCase.mToLeft;
        double lToRight = lCase.mToRight;
        double lLeft = 0.0;
        double lRight = 0.0;
        KFCURVE_ComputeBezierFromAuto(lLeft, lRight, lLeftAuto, lRightAuto, lToLeft, lToRight);
        EXPECT_DOUBLE_EQ(lLeft, lCase.mLeft);
        EXPECT_DOUBLE_EQ(lRight, lCase.mRight);
    }
}

TEST(KFCurveTangentConversionTest, AutoFromBezierInvertsBezierFromAuto)
{
    // Covers both overshoot branches, the linear region, the bounds -500 and 500 themselves, and
    // 501 just past one of them, where a wrong choice of branch would show.
    const double lAutos[] = {-2500.0, -1000.0, -700.0, -500.0, -320.0, 0.0,
                             42.0,    300.0,   500.0,  501.0,  800.0,  3000.0};
    // Chords in either order, of opposite sign, both negative and far apart. Equal chords are left
    // out because there all autos from -500 to 500 give the same slope, which can't be turned back
    // into the one it came from; a later test covers them.
    const double lChords[][2] = {{1.0, 0.0}, {0.0, 1.0}, {2.0, -3.0}, {-1.0, -1.5}, {10.0, 250.0}};
    for (const auto& lChord : lChords)
    {
        for (double lAuto : lAutos)
        {
            SCOPED_TRACE(testing::Message()
                         << "auto " << lAuto << " chords " << lChord[0] << ", " << lChord[1]);
            // Relative to the auto value but not below 1e-6: 3e-3 is allowed at 3000, and 1e-6 at
            // 0, where a purely relative tolerance would demand an exact match.
            const double lTolerance = 1e-6 * std::max(1.0, std::fabs(lAuto));
            EXPECT_NEAR(LeftAuto(LeftBezier(lAuto, lChord[0], lChord[1]), lChord[0], lChord[1]), lAuto,
                        lTolerance);
            EXPECT_NEAR(RightAuto(RightBezier(lAuto, lChord[0], lChord[1]), lChord[0], lChord[1]), lAuto,
                        lTolerance);

            // The two-sided form does the same on each side.
            double lLeftAuto = lAuto;
            // The right side gets the opposite auto value, so a function that mixed up its sides
            // or used one value for both would fail for the autos other than 0.
            double lRightAuto = -lAuto;
            double lToLeft = lChord[0];
            double lToRight = lChord[1];
            double lLeft = 0.0;
            double lRight = 0.0;
            KFCURVE_ComputeBezierFromAuto(lLeft, lRight, lLeftAuto, lRightAuto, lToLeft, lToRight);
            double lLeftBack = 0.0;
            double lRightBack = 0.0;
            KFCURVE_ComputeAutoFromBezier(lLeftBack, lRightBack, lLeft, lRight, lToLeft, lToRight);
            EXPECT_NEAR(lLeftBack, lAuto, lTolerance);
            EXPECT_NEAR(lRightBack, -lAuto, lTolerance);
        }
    }
}

TEST(KFCurveTangentConversionTest, AutoFromBezierSolvesTheOvershootQuadratic)
{
    // Left chord 1, right chord 0: the region bound is 3 and 1005.5 lies on the overshoot above 500.
    EXPECT_NEAR(LeftAuto(1005.5, 1.0, 0.0), 1000.0, 1e-9);
    // With chords 1 and 0 the right slope mirrors the left one about the mean 0.5. That is why
    // 1005.5 and -1004.5, which are 0.5 plus and minus 1005, trade places between the sides.
    EXPECT_NEAR(RightAuto(-1004.5, 1.0, 0.0), 1000.0, 1e-9);
    EXPECT_NEAR(LeftAuto(-1004.5, 1.0, 0.0), -1000.0, 1e-9);
    EXPECT_NEAR(RightAuto(1005.5, 1.0, 0.0), -1000.0, 1e-9);
    // The bounds themselves belong to the linear region.
    EXPECT_DOUBLE_EQ(LeftAuto(3.0, 1.0, 0.0), 500.0);
    // In the linear region the left inverse is (slope - 0.5) / 0.5 * 100 for these chords, so -2
    // gives -500. No root is involved, hence the tighter comparison than the 1e-9 used for the
    // overshoot.
    EXPECT_DOUBLE_EQ(LeftAuto(-2.0, 1.0, 0.0), -500.0);
    EXPECT_DOUBLE_EQ(RightAuto(-2.0, 1.0, 0.0), 500.0);
    EXPECT_DOUBLE_EQ(RightAuto(3.0, 1.0, 0.0), -500.0);
}

TEST(KFCurveTangentConversionTest, SlopeJustPastTheBoundOfNearlyEqualChordsStaysFinite)
{
    // Rounding puts the discriminant a hair below zero here; the root at the bound is the answer.
    const double lChords[][2] = {{-23.131823176555539, -23.131821033072942},
                                 {11.428782978985097, 11.428777295087327}};
    for (const auto& lChord : lChords)
    {
        const double lX = lChord[0];
        const double lY = lChord[1];
        const double lBound = LeftBezier(500.0, lX, lY);
        // One representable step beyond the bound, in the direction the left slope takes as auto
        // grows: upwards if the left chord is the larger one, downwards otherwise. A step the
        // other way would land in the linear region and miss the overshoot branch.
        const double lPast = std::nextafter(lBound, lX > lY ? INFINITY : -INFINITY);
        EXPECT_NEAR(LeftAuto(lPast, lX, lY), 500.0, 1e-3);
    }
}

TEST(KFCurveTangentConversionTest, EqualChordsGiveZeroAutoInTheLinearRegion)
{
    // Half the chord difference is zero here, so the inverse has no unique answer and settles on
    // 0. Dividing by that difference would give 0/0, which is NaN and would fail these
    // comparisons.
    EXPECT_EQ(LeftAuto(2.0, 2.0, 2.0), 0.0);
    EXPECT_EQ(RightAuto(2.0, 2.0, 2.0), 0.0);
    EXPECT_EQ(LeftAuto(0.0, 0.0, 0.0), 0.0);
    EXPECT_EQ(RightAuto(0.0, 0.0, 0.0), 0.0);
    // Chords closer than the snap count as equal.
    EXPECT_EQ(LeftAuto(1.0, 1.0, 1.0 + 1e-6), 0.0);

    // Any other slope lies on an overshoot branch and still converts back.
    const double lAutos[] = {-1500.0, -600.0, 600.0, 1500.0};
    for (double lAuto : lAutos)
    {
        SCOPED_TRACE(lAuto);
        EXPECT_NEAR(LeftAuto(LeftBezier(lAuto, 2.0, 2.0), 2.0, 2.0), lAuto, 1e-6 * std::fabs(lAuto));
        EXPECT_NEAR(RightAuto(RightBezier(lAuto, 2.0, 2.0), 2.0, 2.0), lAuto, 1e-6 * std::fabs(lAuto));
    }
}

TEST(KFCurveTangentConversionTest, TinySlopeIsSnappedToZeroInTheCallersVariable)
{
    // All three are snapped, while the 2e-5 at the end of the test must come back unchanged, so
    // the threshold lies between 9.9e-6 and 2e-5.
    const double lSlopes[] = {5e-6, -5e-6, 9.9e-6};
    for (double lSlope : lSlopes)
    {
        SCOPED_TRACE(lSlope);
        double lToLeft = 1.0;
        double lToRight = -1.0;
        double lAuto = 0.0;
        double lBezier = lSlope;
        KFCURVE_ComputeLeftAutoFromBezier(lAuto, lBezier, lToLeft, lToRight);
        EXPECT_EQ(lBezier, 0.0);
        EXPECT_DOUBLE_EQ(lAuto, 0.0); // a zero slope is the mean of opposite chords

        // The call above has overwritten the variable with 0. Without this reset the right-hand
        // conversion would start from zero and its snap would go untested.
        lBezier = lSlope;
        KFCURVE_ComputeRightAutoFromBezier(lAuto, lBezier, lToLeft, lToRight);
        EXPECT_EQ(lBezier, 0.0);
        EXPECT_DOUBLE_EQ(lAuto, 0.0);

        // Each side has its own variable so that the two-sided form can be seen to snap both, not
        // just the first.
        double lLeftBezier = lSlope;
        double lRightBezier = lSlope;
        double lRightAuto = 0.0;
        KFCURVE_ComputeAutoFromBezier(lAuto, lRightAuto, lLeftBezier, lRightBezier, lToLeft, lToRight);
        EXPECT_EQ(lLeftBezier, 0.0);
        EXPECT_EQ(lRightBezier, 0.0);
    }

    double lToLeft = 1.0;
    double lToRight = -1.0;
    double lAuto = 0.0;
    double lBezier = 2e-5;
    KFCURVE_ComputeLeftAutoFromBezier(lAuto, lBezier, lToLeft, lToRight);
    EXPECT_EQ(lBezier, 2e-5);
}

namespace
{
// Turns the seconds of a KeyDef into the ticks EkzTime is built from: 3.0 seconds become
// 423360000. The tests place their keys at whole seconds, so the truncating cast in Make loses
// nothing.
const EkzLongLong sTicksPerSecond = 141120000;

struct KeyDef
{
    double mSeconds;
    float mValue;
};

// A curve of linear keys; the test releases it with Destroy.
class KFCurveTangentCurveTest : public testing::Test
{
protected:
    // The globals are set up before a test can create its first curve and freed after the last one
    // is destroyed, so no curve made through Make outlives them.
    void SetUp() override { KFCurve::AllocateGlobals(); }
    void TearDown() override
    {
        for (KFCurve* lCurve : mCurves)
            lCurve->Destroy();
        KFCurve::FreeGlobals();
    }

    // Builds a curve with the given keys in list order and without sorting, so callers list them
    // by time. The curve is recorded in mCurves at once and TearDown destroys it; a test must not
    // destroy it as well. An empty list gives a curve without keys, which several tests use as an
    // edge case.
    KFCurve* Make(std::initializer_list<KeyDef> pKeys)
    {
        KFCurve* lCurve = KFCurveCreate();
        mCurves.push_back(lCurve);
        // EXPECT and not ASSERT, because a fatal GoogleTest assertion needs a function returning
        // void and this one returns the curve. A failed resize is reported and the filling goes
        // on.
        EXPECT_TRUE(lCurve->ResizeKeyBuffer(static_cast<int>(pKeys.size())));
        int lIndex = 0;
        for (const KeyDef& lDef : pKeys)
        {
            KFCurveKey lKey;
            lKey.Set(EkzTime(static_cast<EkzLongLong>(lDef.mSeconds * sTicksPerSecond)), lDef.mValue, 4, 0,
                     0.0f, 0.0f, 0, 0.0f, 0.0f, 0.0f, 0.0f);
            EXPECT_TRUE(lCurve->KeySet(lIndex++, lKey));
        }
        EXPECT_EQ(lCurve->KeyGetCount(), static_cast<int>(pKeys.size()));
        return lCurve;
    }

    // Holds the curves made during one test. GoogleTest builds a new fixture object for each test,
    // so the list starts empty.
    std::vector<KFCurve*> mCurves;
};
} // namespace

TEST_F(KFCurveTangentCurveTest, ChordSlopesOfFirstMiddleAndLastKeys)
{
    KFCurve* lCurve = Make({{0.0, 0.0f}, {1.0, 2.0f}, {3.0, 3.0f}});
    struct Case
    {
        int mIndex;
        double mToLeft, mToRight;
    };
    // The chords are (2 - 0) / 1 = 2 and (3 - 2) / 2 = 0.5. The middle key sees one on each side;
    // an end key has a single neighbour and reports that chord for both sides. These values are
    // exact in binary, so EXPECT_EQ is enough.
    const Case lCases[] = {{0, 2.0, 2.0}, {1, 2.0, 0.5}, {2, 0.5, 0.5}};
    for (const Case& lCase : lCases)
    {
        SCOPED_TRACE(lCase.mIndex);
        double lToLeft = -7.0;
        double lToRight = -7.0;
        KFCURVE_ComputeToLeftAndToRight(lToLeft, lToRight, lCurve, lCase.mIndex);
        EXPECT_EQ(lToLeft, lCase.mToLeft);
        EXPECT_EQ(lToRight, lCase.mToRight);
    }

    // Two keys: both keys take the one chord on both sides.
    KFCurve* lPair = Make({{0.0, 1.0f}, {2.0, 0.0f}});
    for (int lIndex = 0; lIndex < 2; ++lIndex)
    {
        double lToLeft = 0.0;
        double lToRight = 0.0;
        KFCURVE_ComputeToLeftAndToRight(lToLeft, lToRight, lPair, lIndex);
        EXPECT_EQ(lToLeft, -0.5);
        EXPECT_EQ(lToRight, -0.5);
    }
}

TEST_F(KFCurveTangentCurveTest, ChordSlopeIsComputedInSinglePrecision)
{
    KFCurve* lCurve = Make({{0.0, 0.0f}, {3.0, 1.0f}});
    double lToLeft = 0.0;
    double lToRight = 0.0;
    KFCURVE_ComputeToLeftAndToRight(lToLeft, lToRight, lCurve, 0);
    // 1.0f / 3.0f widened to double is about 0.33333334 and differs from the double 1.0 / 3.0. A
    // switch to double arithmetic would change the slopes in their last digits, and the two
    // expectations together would catch it.
    EXPECT_EQ(lToRight, static_cast<double>(1.0f / 3.0f));
    EXPECT_NE(lToRight, 1.0 / 3.0);
}

TEST_F(KFCurveTangentCurveTest, ChordSlopesLeaveTheCallersValuesWithoutAKeyToRead)
{
    KFCurve* lEmpty = Make({});
    KFCurve* lCurve = Make({{0.0, 0.0f}, {1.0, 1.0f}});
    struct Case
    {
        KFCurve* mCurve;
        int mIndex;
    };
    // No curve, no keys, and indices before the first key, one past the last and far past it. The
    // function checks them itself and returns without touching the outputs, so callers have to
    // preset them.
    const Case lCases[] = {{nullptr, 0}, {lEmpty, 0}, {lCurve, -1}, {lCurve, 2}, {lCurve, 1000}};
    for (const Case& lCase : lCases)
    {
        SCOPED_TRACE(lCase.mIndex);
        double lToLeft = 4.0;
        double lToRight = 5.0;
        KFCURVE_ComputeToLeftAndToRight(lToLeft, lToRight, lCase.mCurve, lCase.mIndex);
        EXPECT_EQ(lToLeft, 4.0);
        EXPECT_EQ(lToRight, 5.0);
    }

    // One key: no chord at all, the left slope takes what the right one held.
    KFCurve* lSingle = Make({{1.0, 3.0f}});
    // Two different start values show which way the copy goes: the left one ends as 5 and the
    // right one keeps its 5.
    double lToLeft = 4.0;
    double lToRight = 5.0;
    KFCURVE_ComputeToLeftAndToRight(lToLeft, lToRight, lSingle, 0);
    EXPECT_EQ(lToLeft, 5.0);
    EXPECT_EQ(lToRight, 5.0);
}

TEST_F(KFCurveTangentCurveTest, KeysSharingATimeGiveAFlatChord)
{
    KFCurve* lCurve = Make({{0.0, 0.0f}, {1.0, 1.0f}, {2.0, 3.0f}});
    // Keys 0 and 1 now both lie at time 0. The left chord has no duration and is taken as 0
    // instead of being divided by zero; the right one is (3 - 1) / 2 = 1.
    lCurve->KeySetTime(1, EkzTime(0)); // times are written in place, not reordered
    double lToLeft = -7.0;
    double lToRight = -7.0;
    KFCURVE_ComputeToLeftAndToRight(lToLeft, lToRight, lCurve, 1);
    EXPECT_EQ(lToLeft, 0.0);
    EXPECT_EQ(lToRight, 1.0);

    double lLeft = -7.0;
    double lRight = -7.0;
    KFCURVE_ComputeProgressiveClampedTangents(lLeft, lRight, lCurve, 1);
    EXPECT_EQ(lLeft, 0.0);
    EXPECT_EQ(lRight, 0.0);

    double lTension = 0.0;
    double lContinuity = 0.0;
    double lBias = 0.0;
    // With a left chord of 0 the test asks just for finite results and doesn't fix their values.
    KFCURVE_ComputeTCBFromBezierForKey(lTension, lContinuity, lBias, 1.0, 2.0, lCurve, 1);
    EXPECT_TRUE(std::isfinite(lTension));
    EXPECT_TRUE(std::isfinite(lContinuity));
    EXPECT_TRUE(std::isfinite(lBias));
}

TEST_F(KFCurveTangentCurveTest, ProgressiveClampedTangentIsMonotone)
{
    // Three key values at seconds 0, 1 and 2 and the slope expected on both sides of the middle
    // key. If the chords agree in sign, it is the one nearest zero of L and R, three times the
    // left and right chords, and S, the slope from key 0 to key 2. For 0, 1, 10 these are 3, 27
    // and 5, giving 3; for 0, 1, 1.5 they are 3, 1.5 and 0.75, giving 0.75.
    struct Case
    {
        float mV0, mV1, mV2;
        double mExpected;
    };
    const Case lCases[] = {
        {0.0f, 1.0f, 0.0f, 0.0},                            // chords disagree in sign
        {0.0f, 1.0f, 2.0f, 1.0},                            // L = R = 3, S = 1
        {0.0f, 1.0f, 1.5f, 0.75},                           // the slope across the key
        {0.0f, 1.0f, 10.0f, 3.0},                           // limited to three times the left chord
        {10.0f, 9.0f, 0.0f, -3.0},                          // the same downwards, nearest zero
        {2.0f, 1.0f, 0.0f, -1.0},  {0.0f, 0.0f, 1.0f, 0.0}, // a flat left chord
        {1.0f, 0.0f, 1.0f, 0.0},   {0.0f, -1.0f, -0.5f, 0.0},
    };
    for (const Case& lCase : lCases)
    {
        SCOPED_TRACE(testing::Message() << lCase.mV0 << ", " << lCase.mV1 << ", " << lCase.mV2);
        KFCurve* lCurve = Make({{0.0, lCase.mV0}, {1.0, lCase.mV1}, {2.0, lCase.mV2}});
        double lLeft = -7.0;
        double lRight = -7.0;
        KFCURVE_ComputeProgressiveClampedTangents(lLeft, lRight, lCurve, 1);
        EXPECT_DOUBLE_EQ(lLeft, lCase.mExpected);
        EXPECT_DOUBLE_EQ(lRight, lCase.mExpected);

        // The end keys are flat.
        for (int lEnd : {0, 2})
        {
            lLeft = -7.0;
            lRight = -7.0;
            KFCURVE_ComputeProgressiveClampedTangents(lLeft, lRight, lCurve, lEnd);
            EXPECT_EQ(lLeft, 0.0);
            EXPECT_EQ(lRight, 0.0);
        }
    }

    // Uneven spacing: S spans both segments.
    KFCurve* lUneven = Make({{0.0, 0.0f}, {1.0, 1.0f}, {4.0, 3.0f}});
    double lLeft = 0.0;
    double lRight = 0.0;
    KFCURVE_ComputeProgressiveClampedTangents(lLeft, lRight, lUneven, 1);
    // S is (3 - 0) / 4 = 0.75, below L = 3 and R = 2. The plain mean of the chords 1 and 2/3 would
    // be about 0.83, so this case tells the two apart.
    EXPECT_DOUBLE_EQ(lLeft, 0.75);

    // Curves of fewer than three keys and keys that are not there are flat.
    KFCurve* lPair = Make({{0.0, 0.0f}, {1.0, 5.0f}});
    // Unlike the chord function, which leaves its outputs alone when there is no key, this one
    // writes 0 to both, so callers need no preset.
    const struct
    {
        KFCurve* mCurve;
        int mIndex;
    } lFlat[] = {{lPair, 0}, {lPair, 1}, {nullptr, 1}, {lUneven, -1}, {lUneven, 3}, {lUneven, 500}};
    for (const auto& lCase : lFlat)
    {
        SCOPED_TRACE(lCase.mIndex);
        lLeft = -7.0;
        lRight = -7.0;
        KFCURVE_ComputeProgressiveClampedTangents(lLeft, lRight, lCase.mCurve, lCase.mIndex);
        EXPECT_EQ(lLeft, 0.0);
        EXPECT_EQ(lRight, 0.0);
    }
}

TEST_F(KFCurveTangentCurveTest, KeyConversionsUseTheKeysChords)
{
    // Key 1: left chord 1, right chord 2.
    KFCurve* lCurve = Make({{0.0, 0.0f}, {1.0, 1.0f}, {2.0, 3.0f}});
    double lLeftAuto = 0.0;
    double lRightAuto = 0.0;
    double lLeft = 0.0;
    double lRight = 0.0;
    KFCURVE_ComputeBezierFromAutoForKey(lLeft, lRight, lLeftAuto, lRightAuto, lCurve, 1);
    EXPECT_DOUBLE_EQ(lLeft, 1.5);
    EXPECT_DOUBLE_EQ(lRight, 1.5);

    // Auto 100 selects each side's own chord, so the same input gives 1 on the left and 2 on the
    // right.
    double lAuto = 100.0;
    double lBezier = 0.0;
    KFCURVE_ComputeLeftBezierFromAutoForKey(lBezier, lAuto, lCurve, 1);
    EXPECT_EQ(lBezier, 1.0);
    KFCURVE_ComputeRightBezierFromAutoForKey(lBezier, lAuto, lCurve, 1);
    EXPECT_EQ(lBezier, 2.0);

    lBezier = 1.0;
    KFCURVE_ComputeLeftAutoFromBezierForKey(lAuto, lBezier, lCurve, 1);
    EXPECT_DOUBLE_EQ(lAuto, 100.0);
    // Slope 1 is the left chord. Seen from the right side it is the other side's chord, hence -100
    // where the left conversion gave 100.
    lBezier = 1.0;
    KFCURVE_ComputeRightAutoFromBezierForKey(lAuto, lBezier, lCurve, 1);
    EXPECT_DOUBLE_EQ(lAuto, -100.0);

    // The left slope 1005 is above 4, the value at auto -500, and so lies on the overshoot. The
    // right slope 5e-6 is snapped to 0 and then lies in the linear region: 1.5 + 0.5 * a / 100 = 0
    // gives a = -300. Both must match the conversions that take the chords directly.
    lLeft = 1005.0;
    lRight = 5e-6;
    KFCURVE_ComputeAutoFromBezierForKey(lLeftAuto, lRightAuto, lLeft, lRight, lCurve, 1);
    double lToLeft = 1.0;
    double lToRight = 2.0;
    double lExpected = 1005.0;
    EXPECT_DOUBLE_EQ(lLeftAuto, LeftAuto(lExpected, lToLeft, lToRight));
    EXPECT_DOUBLE_EQ(lRightAuto, RightAuto(0.0, lToLeft, lToRight));
    EXPECT_EQ(lRight, 0.0); // snapped in the caller's variable

    // The first key uses its right chord on both sides.
    lLeftAuto = 0.0;
    lRightAuto = 0.0;
    KFCURVE_ComputeBezierFromAutoForKey(lLeft, lRight, lLeftAuto, lRightAuto, lCurve, 0);
    EXPECT_EQ(lLeft, 1.0);
    EXPECT_EQ(lRight, 1.0);
}

TEST_F(KFCurveTangentCurveTest, KeyConversionsGiveZeroWithoutAKey)
{
    KFCurve* lEmpty = Make({});
    KFCurve* lCurve = Make({{0.0, 0.0f}, {1.0, 1.0f}});
    const struct
    {
        KFCurve* mCurve;
        int mIndex;
    } lCases[] = {{nullptr, 0}, {lEmpty, 0}, {lCurve, -1}, {lCurve, 2}};
    for (const auto& lCase : lCases)
    {
        SCOPED_TRACE(lCase.mIndex);
        // The outputs start nonzero and are set again before each call, so a zero has to come from
        // that call. lC and lD are inputs throughout and are checked at the end to be unchanged.
        double lA = 300.0;
        double lB = 700.0;
        double lC = 3.0;
        double lD = 4.0;
        KFCURVE_ComputeBezierFromAutoForKey(lA, lB, lC, lD, lCase.mCurve, lCase.mIndex);
        EXPECT_EQ(lA, 0.0);
        EXPECT_EQ(lB, 0.0);
        lA = 1.0;
        lB = 1.0;
        KFCURVE_ComputeAutoFromBezierForKey(lA, lB, lC, lD, lCase.mCurve, lCase.mIndex);
        EXPECT_EQ(lA, 0.0);
        EXPECT_EQ(lB, 0.0);
        lA = 1.0;
        KFCURVE_ComputeLeftBezierFromAutoForKey(lA, lC, lCase.mCurve, lCase.mIndex);
        EXPECT_EQ(lA, 0.0);
        lA = 1.0;
        KFCURVE_ComputeRightBezierFromAutoForKey(lA, lC, lCase.mCurve, lCase.mIndex);
        EXPECT_EQ(lA, 0.0);
        lA = 1.0;
        KFCURVE_ComputeLeftAutoFromBezierForKey(lA, lC, lCase.mCurve, lCase.mIndex);
        EXPECT_EQ(lA, 0.0);
        lA = 1.0;
        KFCURVE_ComputeRightAutoFromBezierForKey(lA, lC, lCase.mCurve, lCase.mIndex);
        EXPECT_EQ(lA, 0.0);
        EXPECT_EQ(lC, 3.0);
        EXPECT_EQ(lD, 4.0);
    }

    // One key has no chord: the slopes are taken as flat, whatever the caller's variables held.
    KFCurve* lSingle = Make({{0.0, 2.0f}});
    double lAuto = 100.0;
    double lBezier = 9.0;
    KFCURVE_ComputeLeftBezierFromAutoForKey(lBezier, lAuto, lSingle, 0);
    EXPECT_EQ(lBezier, 0.0);
    lBezier = 9.0;
    KFCURVE_ComputeRightBezierFromAutoForKey(lBezier, lAuto, lSingle, 0);
    EXPECT_EQ(lBezier, 0.0);
}

TEST_F(KFCurveTangentCurveTest, TCBRecoversTensionContinuityAndBias)
{
    // Key 1: chord 1 before it, 2 after it.
    KFCurve* lCurve = Make({{0.0, 0.0f}, {1.0, 1.0f}, {2.0, 3.0f}});
    // The keys are one second apart, so these chord slopes equal the value differences on either
    // side of key 1.
    const double lU = 1.0;
    const double lE = 2.0;
    // Tension, continuity and bias. The tensions stay clear of 1, where the common factor 1 - lT
    // would make both tangents vanish and leave nothing to recover the other two from.
    const double lSets[][3] = {{0.25, 0.5, -0.3}, {0.5, -0.2, 0.4}, {-0.5, 0.1, 0.0}, {0.0, 0.7, 0.9}};
    for (const auto& lSet : lSets)
    {
        const double lT = lSet[0];
        const double lC = lSet[1];
        const double lB = lSet[2];
        SCOPED_TRACE(testing::Message() << lT << ", " << lC << ", " << lB);
        // The incoming and outgoing tangents of a tension-continuity-bias key.
        const double lLd = (1 - lT) * (1 - lC) * (1 + lB) / 2 * lU + (1 - lT) * (1 + lC) * (1 - lB) / 2 * lE;
        const double lRd = (1 - lT) * (1 + lC) * (1 + lB) / 2 * lU + (1 - lT) * (1 - lC) * (1 - lB) / 2 * lE;
        // Tension is an input here and has to come back unchanged; continuity and bias are solved
        // from the two derivatives. For the first set the derivatives are 1.59375 and 0.88125, and
        // with tension 0.25 they lead back to 0.5 and -0.3.
        double lTension = lT;
        double lContinuity = -9.0;
        double lBias = -9.0;
        KFCURVE_ComputeTCBFromBezierForKey(lTension, lContinuity, lBias, lLd, lRd, lCurve, 1);
        EXPECT_EQ(lTension, lT);
        EXPECT_NEAR(lContinuity, lC, 1e-12);
        EXPECT_NEAR(lBias, lB, 1e-12);
    }
}

TEST_F(KFCurveTangentCurveTest, TCBTensionNearOneIsResetFirst)
{
    KFCurve* lCurve = Make({{0.0, 0.0f}, {1.0, 1.0f}, {2.0, 3.0f}});
    double lTension = 0.0;
    double lContinuity = 0.0;
    double lBias = 0.0;
    KFCURVE_ComputeTCBFromBezierForKey(lTension, lContinuity, lBias, 1.2, 1.9, lCurve, 1);

    // 0.995 counts as near one and is replaced by 0 before the solve, so the results must equal
    // those of the first call exactly. 0.98 is still kept: there the derivative sum is divided by
    // 0.02, which takes the bias from -0.1 to about -152.
    double lNearOne = 0.995;
    double lContinuity2 = 0.0;
    double lBias2 = 0.0;
    KFCURVE_ComputeTCBFromBezierForKey(lNearOne, lContinuity2, lBias2, 1.2, 1.9, lCurve, 1);
    EXPECT_EQ(lNearOne, 0.0);
    EXPECT_EQ(lContinuity2, lContinuity);
    EXPECT_EQ(lBias2, lBias);

    double lKept = 0.98;
    KFCURVE_ComputeTCBFromBezierForKey(lKept, lContinuity2, lBias2, 1.2, 1.9, lCurve, 1);
    EXPECT_EQ(lKept, 0.98);
    EXPECT_NE(lBias2, lBias);
}

TEST_F(KFCurveTangentCurveTest, TCBOfEqualChords)
{
    KFCurve* lLine = Make({{0.0, 0.0f}, {1.0, 1.0f}, {2.0, 2.0f}});
    // With equal chords the difference by which the bias is normally divided is zero, so all three
    // values are set on a separate path. Tension becomes an output there: the 0.5 passed in comes
    // back as 0.
    double lTension = 0.5;
    double lContinuity = 0.5;
    double lBias = 0.5;
    KFCURVE_ComputeTCBFromBezierForKey(lTension, lContinuity, lBias, 1.0, 1.0, lLine, 1);
    EXPECT_EQ(lTension, 0.0);
    EXPECT_EQ(lContinuity, 0.0);
    EXPECT_EQ(lBias, 0.0);

    // Different derivatives on equal chords: continuity from the derivatives, full bias.
    KFCURVE_ComputeTCBFromBezierForKey(lTension, lContinuity, lBias, 0.5, 1.5, lLine, 1);
    EXPECT_DOUBLE_EQ(lContinuity, 2.0);
    EXPECT_EQ(lBias, 1.0);
    EXPECT_DOUBLE_EQ(lTension, 1.25);

    // Flat chords leave nothing to divide by: the tension is 0, not undefined.
    KFCurve* lFlat = Make({{0.0, 1.0f}, {1.0, 1.0f}, {2.0, 1.0f}});
    KFCURVE_ComputeTCBFromBezierForKey(lTension, lContinuity, lBias, 0.5, 1.5, lFlat, 1);
    EXPECT_EQ(lTension, 0.0);
    EXPECT_DOUBLE_EQ(lContinuity, 2.0);
    EXPECT_EQ(lBias, 1.0);
    // Also the first key before a flat chord, whose own left side counts as flat.
    lTension = 0.3;
    KFCURVE_ComputeTCBFromBezierForKey(lTension, lContinuity, lBias, 0.0, 2.0, lFlat, 0);
    EXPECT_EQ(lTension, 0.0);
    EXPECT_EQ(lContinuity, 1.0);
    EXPECT_EQ(lBias, 1.0);
}

TEST_F(KFCurveTangentCurveTest, TCBOfEndKeysHalvesTheirOneDerivative)
{
    KFCurve* lPair = Make({{0.0, 0.0f}, {1.0, 2.0f}});
    struct Case
    {
        int mIndex;
        double mLd, mRd;
    };
    // First key: the right derivative halved against the chord 2; last key: the left one.
    // Indices past either end count as that end.
    const Case lCases[] = {{0, 123.0, 4.0}, {-3, 123.0, 4.0}, {1, 4.0, 123.0}, {9, 4.0, 123.0}};
    for (const Case& lCase : lCases)
    {
        SCOPED_TRACE(lCase.mIndex);
        double lTension = 0.0;
        double lContinuity = 0.0;
        double lBias = 0.0;
        KFCURVE_ComputeTCBFromBezierForKey(lTension, lContinuity, lBias, lCase.mLd, lCase.mRd, lPair,
                                           lCase.mIndex);
        EXPECT_EQ(lTension, 0.0);
        EXPECT_DOUBLE_EQ(lContinuity, -1.0);
        EXPECT_DOUBLE_EQ(lBias, 0.0);
    }
}

TEST_F(KFCurveTangentCurveTest, TCBWithoutTwoKeysOrWithAVanishingDenominatorIsNeutral)
{
    KFCurve* lEmpty = Make({});
    KFCurve* lSingle = Make({{0.0, 1.0f}});
    for (KFCurve* lCurve : {static_cast<KFCurve*>(nullptr), lEmpty, lSingle})
    {
        for (int lIndex : {-1, 0, 3})
        {
            // All three start at 0.5 to show that the neutral result is written, tension included,
            // even for a null curve or an index out of range.
            double lTension = 0.5;
            double lContinuity = 0.5;
            double lBias = 0.5;
            KFCURVE_ComputeTCBFromBezierForKey(lTension, lContinuity, lBias, 1.0, 2.0, lCurve, lIndex);
            EXPECT_EQ(lTension, 0.0);
            EXPECT_EQ(lContinuity, 0.0);
            EXPECT_EQ(lBias, 0.0);
        }
    }

    // Chords 1 and 3 with derivatives 1 and 2: bias 0.5 makes the continuity's divisor vanish.
    KFCurve* lCurve = Make({{0.0, 0.0f}, {1.0, 1.0f}, {2.0, 4.0f}});
    double lTension = 0.0;
    double lContinuity = -9.0;
    double lBias = -9.0;
    // The bias is (1 + 2 - 1 - 3) / (1 - 3) = 0.5. The continuity is then divided by 1.5 * 1 - 0.5
    // * 3 = 0, so it is set to 0 although the derivatives differ.
    KFCURVE_ComputeTCBFromBezierForKey(lTension, lContinuity, lBias, 1.0, 2.0, lCurve, 1);
    EXPECT_DOUBLE_EQ(lBias, 0.5);
    EXPECT_EQ(lContinuity, 0.0);
}
