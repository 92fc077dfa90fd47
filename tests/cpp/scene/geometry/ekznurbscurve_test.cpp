/*
 * Pins down how a NURBS curve sizes and keeps its knots, recognises its special forms, copies
 * itself and is tessellated, and what the evaluator returns for degenerate input. The helpers set
 * the order before the control points, because the knot vector is sized from both at that moment
 * and keeps that size afterwards. ClampedCubic() is the subject of most tests, and Bezier()
 * supplies its exact points for comparison. Tessellation comes in two forms, one appending samples
 * to an array and one building a line, and both refuse the same curves.
 */
#include "ekzsdk/scene/geometry/ekznurbscurve.h"

#include "ekzsdk/core/base/ekzstatus.h"

#include "ekzsdk/scene/geometry/ekzline.h"
#include "ekzsdk/utils/ekznurbscurveevaluator.h"

#include "scene/geometry/nodetesthelpers.h"

#include <climits>
#include <cmath>
#include <initializer_list>
#include <vector>

using EkzNurbsCurveTest = NodeTestBase;

namespace
{
// A curve of that order and form over the points, with the knots written when given.
EkzNurbsCurve* MakeCurve(EkzManager* pManager, int pOrder, EkzNurbsCurve::EType pType,
                         std::initializer_list<EkzVector4> pPoints, std::initializer_list<double> pKnots = {})
{
    EkzNurbsCurve* lCurve = EkzNurbsCurve::Create(pManager, "curve");
    // Must come before InitControlPoints(), which makes the knot vector: with order 4 and four
    // points of an open curve it gets 4 + 4 = 8 knots. A later change of order would not resize
    // it.
    lCurve->SetOrder(pOrder);
    lCurve->InitControlPoints(static_cast<int>(pPoints.size()), pType);
    int i = 0;
    for (const EkzVector4& lPoint : pPoints)
        lCurve->SetControlPointAt(lPoint, i++);
    // The knots can be written only now, as a new curve has no knot vector. The caller must pass
    // no more values than the vector holds; with an empty list the knots stay as
    // InitControlPoints() left them.
    i = 0;
    for (double lKnot : pKnots)
        lCurve->GetKnotVector()[i++] = lKnot;
    return lCurve;
}

// The variant for tests that need only the counts or that write the points and knots themselves.
EkzNurbsCurve* MakeCurve(EkzManager* pManager, int pOrder, EkzNurbsCurve::EType pType, int pCount)
{
    EkzNurbsCurve* lCurve = EkzNurbsCurve::Create(pManager, "curve");
    lCurve->SetOrder(pOrder);
    lCurve->InitControlPoints(pCount, pType);
    return lCurve;
}

// The clamped cubic over (0,0), (1,2), (3,2), (4,0).
EkzNurbsCurve* ClampedCubic(EkzManager* pManager)
{
    // Four equal knots at each end, as many as the order, make the curve start in its first point
    // and end in its last. The only span runs from 0 to 1.
    return MakeCurve(pManager, 4, EkzNurbsCurve::eOpen,
                     {EkzVector4(0, 0, 0, 1), EkzVector4(1, 2, 0, 1), EkzVector4(3, 2, 0, 1), EkzVector4(4, 0, 0, 1)},
                     {0, 0, 0, 0, 1, 1, 1, 1});
}

// The Bernstein form of the same cubic.
std::array<double, 2> Bezier(double pU)
{
    const double lV = 1.0 - pU;
    // The four weights sum to 1 for any pU. At 0.5 they are 1/8, 3/8, 3/8 and 1/8, which gives x =
    // 3/8 + 9/8 + 4/8 = 2 and y = 6/8 + 6/8 = 1.5. The formula matches the curve only while all
    // its control point weights are 1.
    const double lB[4] = {lV * lV * lV, 3 * pU * lV * lV, 3 * pU * pU * lV, pU * pU * pU};
    const double lX[4] = {0, 1, 3, 4};
    const double lY[4] = {0, 2, 2, 0};
    std::array<double, 2> lPoint{0, 0};
    for (int i = 0; i < 4; ++i)
    {
        lPoint[0] += lB[i] * lX[i];
        lPoint[1] += lB[i] * lY[i];
    }
    return lPoint;
}
} // namespace

TEST_F(EkzNurbsCurveTest, ANewCurveHasTheDefaults)
{
    EkzNurbsCurve* lCurve = EkzNurbsCurve::Create(mManager, "curve");
    ASSERT_NE(lCurve, nullptr);
    EXPECT_EQ(lCurve->GetAttributeType(), EkzNodeAttribute::eNurbsCurve);
    EXPECT_EQ(lCurve->GetType(), EkzNurbsCurve::eOpen);
    // The order and both counts are -1 until they are known, so code that loops over knots or
    // spans has to allow for a negative count.
    EXPECT_EQ(lCurve->GetOrder(), -1);
    EXPECT_EQ(lCurve->GetDimension(), EkzNurbsCurve::e3D);
    EXPECT_EQ(lCurve->GetKnotVector(), nullptr);
    EXPECT_EQ(lCurve->GetKnotCount(), -1);
    EXPECT_EQ(lCurve->GetSpanCount(), -1);
    EXPECT_FALSE(lCurve->IsRational());
    EXPECT_FALSE(lCurve->IsBezier());
    EXPECT_FALSE(lCurve->FullMultiplicity());
    EXPECT_EQ(lCurve->TessellateCurve(4), nullptr);
}

TEST_F(EkzNurbsCurveTest, KnotAndSpanCountsFollowTheForm)
{
    struct Case
    {
        int mOrder;
        EkzNurbsCurve::EType mType;
        int mPoints;
        int mKnots;
        int mSpans;
    };
    // An open curve has points + order knots and points - order + 1 spans: 3 + 2 = 5 knots and 3 -
    // 2 + 1 = 2 spans in the last row. With order 4 and six points, the closed form has 11 knots
    // and the periodic one 13, with one span per point.
    const Case lCases[] = {{4, EkzNurbsCurve::eOpen, 4, 8, 1},
                           {4, EkzNurbsCurve::eClosed, 6, 11, 4},
                           {4, EkzNurbsCurve::ePeriodic, 6, 13, 6},
                           {2, EkzNurbsCurve::eOpen, 3, 5, 2}};
    for (const Case& lCase : lCases)
    {
        EkzNurbsCurve* lCurve = MakeCurve(mManager, lCase.mOrder, lCase.mType, lCase.mPoints);
        EXPECT_EQ(lCurve->GetKnotCount(), lCase.mKnots) << lCase.mType;
        ASSERT_NE(lCurve->GetKnotVector(), nullptr);
        EXPECT_EQ(lCurve->GetSpanCount(), lCase.mSpans) << lCase.mType;
        EXPECT_EQ(lCurve->GetControlPointsCount(), lCase.mPoints);
        EXPECT_EQ(lCurve->IsPolyline(), lCase.mOrder == 2);
    }
}

TEST_F(EkzNurbsCurveTest, ImpossibleCountsAreRefusedBeforeAnythingChanges)
{
    EkzNurbsCurve* lCurve = MakeCurve(mManager, 4, EkzNurbsCurve::eOpen, 4);
    // Kept to compare addresses later: a refused call must leave the same vector in place, not an
    // equal new one.
    double* lKnots = lCurve->GetKnotVector();
    struct Case
    {
        int mOrder;
        int mCount;
        EkzNurbsCurve::EType mType;
    };
    // A negative count, a knot count beyond an int, a negative knot count.
    const Case lCases[] = {{4, -1, EkzNurbsCurve::eOpen},
                           {4, INT_MAX - 2, EkzNurbsCurve::eOpen},
                           {INT_MAX, 10, EkzNurbsCurve::ePeriodic},
                           {-5, 2, EkzNurbsCurve::eClosed}};
    for (const Case& lCase : lCases)
    {
        lCurve->SetOrder(lCase.mOrder);
        lCurve->InitControlPoints(lCase.mCount, lCase.mType);
        EXPECT_EQ(lCurve->GetControlPointsCount(), 4) << lCase.mCount;
        EXPECT_EQ(lCurve->GetKnotVector(), lKnots);
        // The last two rows ask for another form, so this also shows that the type is not stored
        // before the counts are checked.
        EXPECT_EQ(lCurve->GetType(), EkzNurbsCurve::eOpen);
    }
}

TEST_F(EkzNurbsCurveTest, BezierAndClampedFormsAreRecognised)
{
    EkzNurbsCurve* lCubic = ClampedCubic(mManager);
    EXPECT_TRUE(lCubic->FullMultiplicity());
    EXPECT_TRUE(lCubic->IsBezier());

    struct Case
    {
        std::vector<double> mKnots;
        bool mBezier;
        bool mClamped;
    };
    // Order 3 over five points: K = 8, groups of two equal knots at 1-2, 3-4, 5-6.
    const Case lCases[] = {{{0, 0, 0, 1, 1, 2, 2, 2}, true, true},
                           {{0, 0, 0, 1, 1.5, 2, 2, 2}, false, true},
                           {{0, 1, 2, 3, 4, 5, 6, 7}, false, false},
                           {{0, 0, 0, 1, 1, 2, 2, 3}, true, false}};
    for (const Case& lCase : lCases)
    {
        EkzNurbsCurve* lCurve = MakeCurve(mManager, 3, EkzNurbsCurve::eOpen, 5);
        for (size_t i = 0; i < lCase.mKnots.size(); ++i)
            lCurve->GetKnotVector()[i] = lCase.mKnots[i];
        EXPECT_EQ(lCurve->IsBezier(), lCase.mBezier) << lCase.mKnots[4];
        EXPECT_EQ(lCurve->FullMultiplicity(), lCase.mClamped) << lCase.mKnots[4];
    }
    // Order 2 is always a chain of segments.
    EXPECT_TRUE(MakeCurve(mManager, 2, EkzNurbsCurve::eOpen, 3)->IsBezier());
}

TEST_F(EkzNurbsCurveTest, AKnotVectorKeepsTheCountItWasMadeFor)
{
    // The order, then the points, change after the knots were made: the vector keeps its 8
    // values and nothing reads past them (run under AddressSanitizer).
    for (int lChange = 0; lChange < 3; ++lChange)
    {
        // Each change makes the eight knots too few: order 6 over four points would need 4 + 6 =
        // 10, and nine points of order 4 would need 9 + 4 = 13. InitControlPoints() without a form
        // leaves the knots alone.
        EkzNurbsCurve* lCurve = ClampedCubic(mManager);
        if (lChange == 0)
            lCurve->SetOrder(6);
        else if (lChange == 1)
            lCurve->InitControlPoints(9);
        else
            lCurve->SetControlPointAt(EkzVector4(9, 9, 0, 1), 12);
        EXPECT_EQ(lCurve->GetKnotCount(), 8) << lChange;
        EXPECT_FALSE(lCurve->IsBezier()) << lChange;
        EXPECT_FALSE(lCurve->FullMultiplicity()) << lChange;
        EkzArray<EkzVector4> lSamples;
        // A curve whose knots do not fit its order and points is not sampled at all: the array
        // form returns 0 and the line form null.
        EXPECT_EQ(lCurve->TessellateCurve(lSamples, 4), 0) << lChange;
        EXPECT_EQ(lCurve->TessellateCurve(4), nullptr) << lChange;

        // A copy holds the same eight knots, and reads none past them.
        EkzNurbsCurve* lCopy = EkzNurbsCurve::Create(mManager, "copy");
        lCopy->Copy(*lCurve);
        EXPECT_EQ(lCopy->GetKnotCount(), 8) << lChange;
        // The last of the eight knots. The copy takes over the mismatch between knots, order and
        // points as it is.
        EXPECT_EQ(lCopy->GetKnotVector()[7], 1.0);
        EXPECT_EQ(lCopy->GetOrder(), lCurve->GetOrder());
        EXPECT_EQ(lCopy->GetControlPointsCount(), lCurve->GetControlPointsCount());
    }
}

TEST_F(EkzNurbsCurveTest, WeightsAwayFromOneMakeACurveRational)
{
    struct Case
    {
        double mWeight;
        bool mRational;
    };
    // The tolerance around 1 lies between 5e-7 and 1e-5. NaN must count as rational, although
    // comparisons such as "greater than the tolerance" are false for it.
    const Case lCases[] = {{1.0, false}, {1.0000005, false}, {1.00001, true}, {0.5, true}, {std::nan(""), true}};
    for (const Case& lCase : lCases)
    {
        EkzNurbsCurve* lCurve = ClampedCubic(mManager);
        lCurve->SetControlPointAt(EkzVector4(3, 2, 0, lCase.mWeight), 2);
        EXPECT_EQ(lCurve->IsRational(), lCase.mRational) << lCase.mWeight;
    }
}

TEST_F(EkzNurbsCurveTest, ControlPointsOfWeightZeroAreRefusedWithAnError)
{
    // One point of weight 0, and a curve made with the three-value constructor (all of weight 0).
    EkzNurbsCurve* lOne = ClampedCubic(mManager);
    lOne->SetControlPointAt(EkzVector4(3, 2, 0, 0.0), 2);
    EkzNurbsCurve* lAll = ClampedCubic(mManager);
    for (int i = 0; i < lAll->GetControlPointsCount(); ++i)
        lAll->SetControlPointAt(EkzVector4(i, 1, 0), i);
    const struct
    {
        EkzNurbsCurve* mCurve;
        // The message names the first offending point, so the curve with four zero weights reports
        // index 0, and it quotes the name given in MakeCurve().
        const char* mError;
    } kCases[] = {{lOne, "Control point 2 of \"curve\" has weight 0."},
                  {lAll, "Control point 0 of \"curve\" has weight 0."}};
    for (const auto& lCase : kCases)
    {
        SCOPED_TRACE(lCase.mError);
        EkzArray<EkzVector4> lSamples;
        EkzStatus lStatus;
        EXPECT_EQ(lCase.mCurve->TessellateCurve(lSamples, 4, &lStatus), 0);
        // The weights are checked before sampling, so no partial result reaches the array.
        EXPECT_EQ(lSamples.GetCount(), 0);
        EXPECT_EQ(lStatus.GetCode(), EkzStatus::eFailure);
        EXPECT_STREQ(lStatus.GetErrorString(), lCase.mError);
        EkzStatus lLineStatus;
        EXPECT_EQ(lCase.mCurve->TessellateCurve(4, &lLineStatus), nullptr);
        EXPECT_STREQ(lLineStatus.GetErrorString(), lCase.mError);
        // Without a status the refusal is the same.
        EXPECT_EQ(lCase.mCurve->TessellateCurve(lSamples, 4), 0);
    }
}

TEST_F(EkzNurbsCurveTest, TheClampedCubicIsSampledPerSpanAndAtItsEnd)
{
    EkzNurbsCurve* lCurve = ClampedCubic(mManager);
    EkzArray<EkzVector4> lSamples;
    // One span with four samples, at 0, 0.25, 0.5 and 0.75, plus the end of the curve make five.
    ASSERT_EQ(lCurve->TessellateCurve(lSamples, 4), 5);
    const double lParameters[] = {0.0, 0.25, 0.5, 0.75, 1.0};
    for (int i = 0; i < 5; ++i)
    {
        const std::array<double, 2> lExpected = Bezier(lParameters[i]);
        EXPECT_NEAR(lSamples[i][0], lExpected[0], 1e-12) << lParameters[i];
        EXPECT_NEAR(lSamples[i][1], lExpected[1], 1e-12) << lParameters[i];
        EXPECT_EQ(lSamples[i][3], 1.0);
    }
    // The end point is compared exactly, without the tolerance used above.
    EXPECT_EQ(V4(lSamples[4]), V4(EkzVector4(4, 0, 0, 1)));

    // Samples are appended.
    EXPECT_EQ(lCurve->TessellateCurve(lSamples, 2), 3);
    EXPECT_EQ(lSamples.GetCount(), 8);

    struct Case
    {
        int mResolution;
        std::vector<double> mKnots;
        int mSamples;
    };
    // Resolution 0: only the last walked knot (index n = 4), none when it repeats the one
    // before; negative knots yield nothing.
    const Case lCases[] = {{0, {0, 0, 0, 0, 1, 1, 1, 1}, 1},
                           {0, {0, 0, 0, 0, 0, 1, 1, 1}, 0},
                           {4, {-4, -3, -2, -1, -0.5, 1, 1, 1}, 0},
                           {-3, {0, 0, 0, 0, 1, 1, 1, 1}, 1}};
    for (const Case& lCase : lCases)
    {
        for (int i = 0; i < 8; ++i)
            lCurve->GetKnotVector()[i] = lCase.mKnots[i];
        lSamples.Clear();
        EXPECT_EQ(lCurve->TessellateCurve(lSamples, lCase.mResolution), lCase.mSamples)
            << lCase.mResolution << " " << lCase.mKnots[4];
    }
}

TEST_F(EkzNurbsCurveTest, TessellationMakesOneOpenSegment)
{
    EkzNurbsCurve* lCurve = ClampedCubic(mManager);
    EkzLine* lLine = lCurve->TessellateCurve(2);
    ASSERT_NE(lLine, nullptr);
    EXPECT_STREQ(lLine->GetName(), "curve");
    // Resolution 2 over one span gives two samples and the end point.
    EXPECT_EQ(lLine->GetControlPointsCount(), 3);
    EXPECT_EQ(lLine->GetIndexArraySize(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(lLine->GetPointIndexAt(i), i);
    EXPECT_EQ(lLine->GetEndPointCount(), 1);
    // An end point holds the position of a segment's last entry in the index array; a single one
    // at 2 means that all three points form one segment.
    EXPECT_EQ(lLine->GetEndPointAt(0), 2);
    EXPECT_EQ(V4(lLine->GetControlPointAt(2)), V4(EkzVector4(4, 0, 0, 1)));
}

TEST_F(EkzNurbsCurveTest, ClosedAndPeriodicCurvesStayInsideTheirPoints)
{
    // Uniform knots; a periodic order 4 over two points wraps its indices more than once, and
    // an open curve with fewer points than its order has no span to sample.
    struct Case
    {
        int mOrder;
        EkzNurbsCurve::EType mType;
        int mPoints;
        bool mSampled;
    };
    const Case lCases[] = {{4, EkzNurbsCurve::eClosed, 6, true}, {4, EkzNurbsCurve::ePeriodic, 6, true},
                           {4, EkzNurbsCurve::ePeriodic, 2, true}, {3, EkzNurbsCurve::eOpen, 1, false}};
    for (const Case& lCase : lCases)
    {
        EkzNurbsCurve* lCurve = MakeCurve(mManager, lCase.mOrder, lCase.mType, lCase.mPoints);
        // With y = 1 everywhere, any weighted mean of the points has y = 1 as well. A sample that
        // read outside the points, or whose weights did not sum to 1, would show as another y,
        // whatever its x.
        for (int i = 0; i < lCase.mPoints; ++i)
            lCurve->SetControlPointAt(EkzVector4(i, 1, 0, 1), i);
        for (int i = 0; i < lCurve->GetKnotCount(); ++i)
            lCurve->GetKnotVector()[i] = i;
        EkzArray<EkzVector4> lSamples;
        const int lCount = lCurve->TessellateCurve(lSamples, 3);
        // Only whether there are samples is checked, not how many. The open curve of order 3 over
        // one point would have 1 - 3 + 1 = -1 spans and must give none.
        EXPECT_EQ(lCount > 0, lCase.mSampled) << lCase.mType << " " << lCase.mPoints;
        for (int i = 0; i < lCount; ++i)
            EXPECT_NEAR(lSamples[i][1], 1.0, 1e-12);
    }
}

TEST_F(EkzNurbsCurveTest, CopyTakesTheDefinitionButNotTheRationalFlag)
{
    EkzNurbsCurve* lSource = ClampedCubic(mManager);
    lSource->SetDimension(EkzNurbsCurve::e2D);
    // Set to the opposite of what the copy is expected to hold, so that a transferred flag would
    // be noticed below.
    lSource->mIsRational = false;
    // Starts out with another order, form and point count, so that each value checked after the
    // copy must have come from the source.
    EkzNurbsCurve* lCopy = MakeCurve(mManager, 2, EkzNurbsCurve::eClosed, 7);
    lCopy->Copy(*lSource);
    EXPECT_EQ(lCopy->GetOrder(), 4);
    EXPECT_EQ(lCopy->GetType(), EkzNurbsCurve::eOpen);
    EXPECT_EQ(lCopy->GetDimension(), EkzNurbsCurve::e2D);
    EXPECT_EQ(lCopy->GetKnotCount(), 8);
    // Needs the knot values as well as their number, so it shows that the values were copied.
    EXPECT_TRUE(lCopy->FullMultiplicity());
    EXPECT_TRUE(lCopy->mIsRational);
    EXPECT_EQ(V4(lCopy->GetControlPointAt(1)), V4(EkzVector4(1, 2, 0, 1)));

    // Another class, or the curve itself: nothing changes.
    EkzLine* lLine = EkzLine::Create(mManager, "line");
    lCopy->Copy(*lLine);
    lCopy->Copy(*lCopy);
    EXPECT_EQ(lCopy->GetOrder(), 4);
    EXPECT_EQ(lCopy->GetKnotCount(), 8);

    // Reset() drops the order and the knots but leaves the four control points, so the curve must
    // be set up again before it can be sampled.
    lCopy->Reset();
    EXPECT_EQ(lCopy->GetOrder(), -1);
    EXPECT_EQ(lCopy->GetKnotVector(), nullptr);
    EXPECT_EQ(lCopy->GetControlPointsCount(), 4);
}

TEST(EkzNurbsCurveEvaluator, DegenerateInputsGiveNoPoint)
{
    const EkzNurbsCurveEvaluator lEvaluator;
    const double lKnots[] = {0, 0, 1, 1};
    EkzVector4 lPoints[] = {EkzVector4(0, 0, 0, 1), EkzVector4(2, 0, 0, 1)};
    EkzVector4 lPoint;
    struct Case
    {
        int mM;
        int mN;
        int mDegree;
        double mU;
        std::array<double, 4> mExpected;
    };
    // With degree 1 these knots describe the straight segment between the two points, so 0.5 gives
    // x = 0.5 * 0 + 0.5 * 2 = 1, and 1.0, the last knot, still gives the end point. A w of -1
    // marks that there is no point.
    const Case lCases[] = {{2, 2, 1, 0.5, {1, 0, 0, 1}},
                           {2, 2, 1, 1.0, {2, 0, 0, 1}},
                           {2, 2, -1, 0.5, {0, 0, 0, -1}},
                           {2, 0, 1, 0.5, {0, 0, 0, -1}},
                           {0, 2, 1, 0.5, {0, 0, 0, -1}}};
    for (const Case& lCase : lCases)
    {
        // lPoint is reused, so a degenerate case has to overwrite the (2, 0, 0, 1) left by the
        // case before it.
        lEvaluator.EvaluateCurvePoint(lCase.mM, lCase.mN, 0, lCase.mDegree, lCase.mU, lKnots, lPoints, lPoint);
        EXPECT_EQ(V4(lPoint), lCase.mExpected) << lCase.mDegree << " " << lCase.mN;
    }
    // A zero weighted sum gives the unnormalised point with w -1.
    EkzVector4 lWeightless[] = {EkzVector4(1, 1, 0, 0), EkzVector4(3, 1, 0, 0)};
    lEvaluator.EvaluateCurvePoint(2, 2, 0, 1, 0.5, lKnots, lWeightless, lPoint);
    // x is 0.5 * 1 + 0.5 * 3 = 2: the coordinates are summed without being multiplied by their
    // weights, which would have made them 0. The division by the summed weight is left out because
    // that sum is 0.
    EXPECT_EQ(V4(lPoint), V4(EkzVector4(2, 1, 0, -1)));
}
