/*
 * Evaluates small control grids with the uniform and the NURBS surface evaluators and checks grid
 * sizes, points, normals and weighted relations against values worked out by hand. Grid makes the
 * control points and Evaluate runs the calls in the order they need: source, sizes, destinations,
 * evaluation. Types are chosen at creation, and modes, steps, tension and knots are set before
 * Evaluate, because the sizes it asks for can depend on them. The evaluators work on raw pointers
 * into the tests' vectors, so those vectors must outlive the evaluation.
 */
#include "ekzsdk/utils/ekzsurfaceevaluator.h"

#include "ekzsdk/scene/geometry/ekzgeometryweightedmap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// A grid of u by v points; point (c, r) at (c, r, f(c, r)) with w 1.
std::vector<double> Grid(unsigned int pU, unsigned int pV)
{
    // Columns run fastest, so component k of point (c, r) is at 4 * (r * pU + c) + k. The modulo
    // keeps the heights off a plane: point (3, 2) gets (21 + 6) % 5 = 2.
    std::vector<double> lPoints;
    for (unsigned int r = 0; r < pV; ++r)
        for (unsigned int c = 0; c < pU; ++c)
            lPoints.insert(lPoints.end(), {double(c), double(r), double((c * 7 + r * 3) % 5), 1.0});
    return lPoints;
}

// Holds one result with four doubles a point, row after row. Both sizes are 0 and both arrays
// empty when the evaluator refuses its input.
struct Evaluated
{
    unsigned int mX = 0;
    unsigned int mY = 0;
    std::vector<double> mPoints;
    std::vector<double> mNormals;
};

Evaluated Evaluate(EkzSurfaceEvaluator* pEvaluator, std::vector<double>& pSource, unsigned int pU, unsigned int pV,
                   EkzWeightedMapping* pMapping = nullptr)
{
    Evaluated lOut;
    // The source goes first because the sizes follow from its counts, and the destinations can be
    // allocated only once the sizes are known.
    pEvaluator->SetSourceArray(pSource.data(), pU, pV);
    lOut.mX = pEvaluator->GetCurvePointCountX();
    lOut.mY = pEvaluator->GetCurvePointCountY();
    // No expected coordinate is -7, so a double the evaluator leaves alone can be told from one it
    // writes.
    lOut.mPoints.assign(size_t(lOut.mX) * lOut.mY * 4, -7.0);
    lOut.mNormals.assign(size_t(lOut.mX) * lOut.mY * 4, -7.0);
    pEvaluator->SetDestinationArray(lOut.mPoints.data());
    pEvaluator->SetDestinationNormalArray(lOut.mNormals.data());
    pEvaluator->EvaluateSurface(pMapping);
    return lOut;
}

double Bernstein(int i, double t)
{
    const double s = 1 - t;
    const double lB[4] = {s * s * s, 3 * t * s * s, 3 * t * t * s, t * t * t};
    return lB[i];
}
} // namespace

TEST(EkzSurfaceEvaluator, OpenBSplinePatchCornerIsTheWeightedWindow)
{
    EkzSurfaceEvaluator* lEvaluator = EkzGeneralUniformSurfaceCreate(EkzPatch::eBSpline, EkzPatch::eBSpline);
    std::vector<double> lSource = Grid(4, 4);
    const Evaluated lGrid = Evaluate(lEvaluator, lSource, 4, 4);
    // Four points of an open cubic B-spline make one segment, and its 4 steps give 4 + 1 samples.
    EXPECT_EQ(lGrid.mX, 5u);
    EXPECT_EQ(lGrid.mY, 5u);
    auto C = [&](int r, int c, int k) { return lSource[4 * (r * 4 + c) + k]; };
    for (int k = 0; k < 3; ++k)
    {
        // At the start of a segment the cubic B-spline weights are 1/6, 4/6, 1/6 and 0. Their
        // products over both directions give the factors 1, 4 and 16 over 36, and the fourth row
        // and column drop out.
        const double lExpected = (C(0, 0, k) + 4 * C(0, 1, k) + C(0, 2, k) + 4 * C(1, 0, k) + 16 * C(1, 1, k) +
                                  4 * C(1, 2, k) + C(2, 0, k) + 4 * C(2, 1, k) + C(2, 2, k)) /
                                 36;
        EXPECT_NEAR(lGrid.mPoints[k], lExpected, 1e-12);
    }
    // The fourth double is the caller's.
    EXPECT_EQ(lGrid.mPoints[3], -7.0);
    lEvaluator->Destroy();
}

TEST(EkzSurfaceEvaluator, GridSizesFollowTypesAndModes)
{
    struct Case
    {
        EkzPatch::EType mType;
        // 0 leaves the U direction open and 1 closes it.
        int mMode;
        unsigned int mCount;
        unsigned int mStep;
        unsigned int mExpected;
    };
    // An open Bezier direction gives (n - 1) * step + 1 samples, so 7 columns at step 4 give 6 * 4
    // + 1 = 25, or 12 steps for each cubic segment. An open B-spline has n - 3 segments of one
    // step count each: 4 columns at step 1 give 2.
    const Case lCases[] = {
        {EkzPatch::eBezier, 0, 7, 4, 25},      // two segments sharing column 3
        {EkzPatch::eBezier, 0, 4, 4, 13},
        {EkzPatch::eBSpline, 1, 6, 4, 24},     // closed: n * step, no repeated point
        {EkzPatch::eLinear, 0, 3, 2, 5},
        {EkzPatch::eBSpline, 0, 4, 0, 2},      // step 0 acts as 1
        {EkzPatch::eBSpline, 0, 3, 4, 0},      // fewer points than the order
        {EkzPatch::eBezier, 1, 7, 4, 0},       // closed Bezier-type direction
        {EkzPatch::eBezierQuadric, 1, 5, 4, 0},
        {EkzPatch::eLinear, 0, 1, 4, 0},       // a single column
    };
    for (const Case& lCase : lCases)
    {
        EkzSurfaceEvaluator* lEvaluator = EkzGeneralUniformSurfaceCreate(lCase.mType, EkzPatch::eBSpline);
        lEvaluator->SetEvaluationModeU(lCase.mMode);
        lEvaluator->SetEvaluationStepU(lCase.mStep);
        std::vector<double> lSource = Grid(lCase.mCount, 4);
        // Refused rows go through EvaluateSurface as well, with destination arrays that hold no
        // elements.
        const Evaluated lGrid = Evaluate(lEvaluator, lSource, lCase.mCount, 4);
        EXPECT_EQ(lGrid.mX, lCase.mExpected) << lCase.mType << " " << lCase.mCount;
        if (lCase.mExpected == 0)
        {
            // V alone would be valid with its 4 B-spline points, yet a refused U direction empties
            // both sizes.
            EXPECT_EQ(lGrid.mY, 0u);
        }
        lEvaluator->Destroy();
    }
}

TEST(EkzSurfaceEvaluator, ClosedBSplineWrapsItsWindow)
{
    EkzSurfaceEvaluator* lEvaluator = EkzGeneralUniformSurfaceCreate(EkzPatch::eBSpline, EkzPatch::eBSpline);
    lEvaluator->SetEvaluationModeU(1);
    std::vector<double> lSource = Grid(5, 4);
    const Evaluated lGrid = Evaluate(lEvaluator, lSource, 5, 4);
    ASSERT_EQ(lGrid.mX, 20u);
    // The last segment of row 0 starts at column 4 and reads columns 0 to 2: its first sample
    // is (C4 + 4 C0 + C1) / 6 along U at row 0 of V's window.
    auto Row = [&](int c, int k)
    { return (lSource[4 * c + k] + 4 * lSource[4 * (5 + c) + k] + lSource[4 * (10 + c) + k]) / 6; };
    // Sample 16 opens the fifth segment, after four segments of 4 samples. Row blends control rows
    // 0, 1 and 2 of one column, and the sum then wraps from column 4 to columns 0 and 1.
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(lGrid.mPoints[4 * 16 + k], (Row(4, k) + 4 * Row(0, k) + Row(1, k)) / 6, 1e-12);
    lEvaluator->Destroy();
}

TEST(EkzSurfaceEvaluator, BezierMappingPutsOneRelationAtSegmentStarts)
{
    EkzSurfaceEvaluator* lEvaluator = EkzGeneralUniformSurfaceCreate(EkzPatch::eBezier, EkzPatch::eBezier);
    std::vector<double> lSource = Grid(7, 4);
    // The mapping needs room for 7 * 4 = 28 control points and 25 * 13 grid points, V giving 3 * 4
    // + 1 = 13 rows.
    EkzWeightedMapping lMapping(28, 25 * 13);
    const Evaluated lGrid = Evaluate(lEvaluator, lSource, 7, 4, &lMapping);
    ASSERT_EQ(lGrid.mX, 25u);
    // Grid column 12 is the end of the first segment, control column 3.
    ASSERT_EQ(lMapping.GetRelationCount(EkzWeightedMapping::eDestination, 12), 1);
    EXPECT_EQ(lMapping.GetRelation(EkzWeightedMapping::eDestination, 12, 0).mIndex, 3);
    EXPECT_DOUBLE_EQ(lMapping.GetRelation(EkzWeightedMapping::eDestination, 12, 0).mWeight, 1.0);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(lGrid.mPoints[4 * 12 + k], lSource[4 * 3 + k], 1e-12);
    // The weights of every grid point have to add up to 1, or the mapped points would not be an
    // average of the control points.
    for (int d = 0; d < 25 * 13; ++d)
        EXPECT_NEAR(lMapping.GetRelationSum(EkzWeightedMapping::eDestination, d, false), 1.0, 1e-12) << d;
    lEvaluator->Destroy();
}

TEST(EkzSurfaceEvaluator, CollapsedFirstRowGetsOneNormal)
{
    EkzSurfaceEvaluator* lEvaluator = EkzGeneralUniformSurfaceCreate(EkzPatch::eBSpline, EkzPatch::eBSpline);
    std::vector<double> lSource = Grid(4, 4);
    // Copies x, y and z of the first control point over the whole first row, which collapses that
    // edge to one point.
    for (int c = 0; c < 4; ++c)
        for (int k = 0; k < 3; ++k)
            lSource[4 * c + k] = lSource[k];
    const Evaluated lGrid = Evaluate(lEvaluator, lSource, 4, 4);
    EXPECT_TRUE(lEvaluator->GetBottomCapV());
    EXPECT_FALSE(lEvaluator->GetTopCapV());
    // The first grid row blends control rows 0 to 2, so its points still differ although control
    // row 0 is a single point. The normals are compared exactly, as one shared normal is expected
    // and not merely close ones.
    for (unsigned int c = 1; c < lGrid.mX; ++c)
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(lGrid.mNormals[4 * c + k], lGrid.mNormals[k]);
    lEvaluator->Destroy();
}

TEST(EkzSurfaceEvaluator, TensionOneIsTheCardinalBasis)
{
    EkzSurfaceEvaluator* lCardinal = EkzGeneralUniformSurfaceCreate(EkzPatch::eCardinal, EkzPatch::eBSpline);
    EkzSurfaceEvaluator* lTension = EkzGeneralUniformSurfaceCreate(EkzPatch::eLinear, EkzPatch::eBSpline);
    lTension->SetSurfaceTensionU(1.0);
    std::vector<double> lSource = Grid(5, 4);
    const Evaluated lA = Evaluate(lCardinal, lSource, 5, 4);
    const Evaluated lB = Evaluate(lTension, lSource, 5, 4);
    EXPECT_EQ(lA.mX, lB.mX);
    // Without a tolerance, both evaluators must produce identical doubles, including the untouched
    // fourth ones.
    EXPECT_EQ(lA.mPoints, lB.mPoints);
    lCardinal->Destroy();
    lTension->Destroy();
}

TEST(KEKZNURBSurfaceEvaluator, BicubicOnBezierKnotsIsTheBezierPatch)
{
    // Four points of order 4 take 8 knots. With four zeros and four ones there is a single span,
    // on which the B-spline basis equals the Bernstein basis; the weights of 1 keep the surface
    // from becoming rational.
    std::vector<double> lKnots = {0, 0, 0, 0, 1, 1, 1, 1};
    std::vector<double> lSource = Grid(4, 4);
    std::vector<double> lWeights(16, 1.0);
    std::vector<double> lScratch(48);
    KEKZNURBSurfaceEvaluator* lEvaluator = EkzNurbsSurfaceEvaluatorCreate(4, 4);
    lEvaluator->SetSourceArray(lSource.data(), 4, 4);
    // Slots 1 and 2 take the knots of the two directions, slot 0 the weights and slot 5 the
    // working memory. One knot vector serves both directions because the patch is square.
    lEvaluator->SetAuxSourceArray(1, lKnots.data());
    lEvaluator->SetAuxSourceArray(2, lKnots.data());
    lEvaluator->SetAuxSourceArray(0, lWeights.data());
    lEvaluator->SetAuxSourceArray(5, lScratch.data());
    EkzWeightedMapping lMapping(16, 25);
    const Evaluated lGrid = Evaluate(lEvaluator, lSource, 4, 4, &lMapping);
    ASSERT_EQ(lGrid.mX, 5u);
    ASSERT_EQ(lGrid.mY, 5u);
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c)
        {
            // The parameters grow by a step just short of a quarter.
            double lAccumulated = 0.0;
            // The step has to be added up as here and not replaced by c / 4. At c = 4 the sum is
            // about 1 - 2.5e-9, and since x is 3u on this grid, using exactly 1 would be off by
            // 7.5e-9, more than the tolerance below.
            for (int i = 0; i < c; ++i)
                lAccumulated += 1.0 / (4 + 1e-8);
            const double u = lAccumulated;
            double v = 0.0;
            for (int i = 0; i < r; ++i)
                v += 1.0 / (4 + 1e-8);
            for (int k = 0; k < 3; ++k)
            {
                double lExpected = 0.0;
                for (int a = 0; a < 4; ++a)
                    for (int b = 0; b < 4; ++b)
                        lExpected += Bernstein(a, v) * Bernstein(b, u) * lSource[4 * (a * 4 + b) + k];
                EXPECT_NEAR(lGrid.mPoints[4 * (r * 5 + c) + k], lExpected, 1e-9) << r << " " << c;
            }
            EXPECT_NEAR(lMapping.GetRelationSum(EkzWeightedMapping::eDestination, r * 5 + c, false), 1.0, 1e-9);
        }
    lEvaluator->Destroy();
}

TEST(KEKZNURBSurfaceEvaluator, RefusesKnotsThatDoNotHoldTheSpans)
{
    // Five points of order 4 need nine knots; the spans alone reach knot 5.
    std::vector<double> lKnots = {0, 0, 0, 0, 1, 2};
    std::vector<double> lSource = Grid(5, 4);
    KEKZNURBSurfaceEvaluator* lEvaluator = EkzNurbsSurfaceEvaluatorCreate(4, 4);
    lEvaluator->SetSourceArray(lSource.data(), 5, 4);
    lEvaluator->SetAuxSourceArray(1, lKnots.data());
    lEvaluator->SetAuxSourceArray(2, lKnots.data());
    // With 5 knots counted the last one is knot 4, so knot 5, which the spans reach, lies beyond
    // the count and the size must be 0.
    lEvaluator->SetKnotCounts(5, 5);
    EXPECT_EQ(lEvaluator->GetCurvePointCountX(), 0u);
    lEvaluator->Destroy();
    // This call needs no evaluator and reads only the vector, so it can follow Destroy. The knots
    // rise twice, from 0 to 1 and from 1 to 2, but just one span is counted with these arguments.
    EXPECT_EQ(KEKZNURBSurfaceEvaluator::Find_Number_Of_Span(lKnots.data(), 6, 2), 1u);
}
