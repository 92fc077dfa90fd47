/*
 * Pins down the value types of the library: normals and vectors near zero length, conversions and
 * weighted combinations, ranges, planes and lines. Much of it concerns special states that callers
 * must know, such as the zero normal marked invalid and the unbounded range, which holds all
 * points and is also what an empty clip returns. The tests build their own values and share no
 * state.
 */
#include "hx/linear/hxlinear.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

using namespace hxLinear;

TEST(hxLinearTypesTest, NormalsBelowTheToleranceAreTheInvalidZero)
{
    struct Case
    {
        double mX;
        bool mValid;
        double mResultX;
    };
    // 1e-13 and 1e-11 lie on either side of the length tolerance. Below it the normal becomes zero
    // and invalid; above it even a tiny input is scaled to full length.
    for (const Case& lCase : {Case{0.0, false, 0.0}, Case{1e-13, false, 0.0}, Case{1e-11, true, 1.0},
                              Case{-3.0, true, -1.0}})
    {
        const Normal lNormal(lCase.mX, 0.0, 0.0);
        EXPECT_EQ(lNormal.valid, lCase.mValid) << lCase.mX;
        EXPECT_DOUBLE_EQ(lNormal.x, lCase.mResultX) << lCase.mX;
        EXPECT_EQ(lNormal.y, 0.0);
    }
    Vector lTiny(1e-13, 0.0, 0.0);
    EXPECT_FALSE(lTiny.normalize());
    EXPECT_EQ(lTiny, Vector(0.0, 0.0, 0.0));
    // Vector2 differs from Vector here: a failed normalize leaves its components as they were,
    // while Vector is set to zero.
    Vector2 lTiny2(1e-13, 0.0);
    EXPECT_FALSE(lTiny2.normalize());
    EXPECT_EQ(lTiny2, Vector2(1e-13, 0.0));
    Vector2 lLong(3.0, 4.0);
    EXPECT_TRUE(lLong.normalize());
    EXPECT_DOUBLE_EQ(lLong.x, 0.6);
    // The validity flag is not compared, a NaN makes components differ.
    EXPECT_EQ(-Normal::xAxis, Normal(-1.0, 0.0, 0.0));
    const double lNaN = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(Point(lNaN, 0, 0) != Point(lNaN, 0, 0));
    EXPECT_FALSE(Point(lNaN, 0, 0) == Point(lNaN, 0, 0));
}

TEST(hxLinearTypesTest, ConversionsAndCombinations)
{
    // The conversion divides by the weight: (2, 4, 6) / 2 = (1, 2, 3).
    EXPECT_EQ(Point(HPoint(2.0, 4.0, 6.0, 2.0)), Point(1.0, 2.0, 3.0));
    EXPECT_EQ(Point(Point2(1.0, 2.0)), Point(1.0, 2.0, 0.0));
    // For this direction the result is the zero vector, so a caller that needs a direction has to
    // check the length.
    EXPECT_EQ(Vector(1.0, -1.0, 1.0).orthogonalVector(), Vector::zero);
    const Vector lOrthogonal = Vector(1.0, 2.0, 3.0).orthogonalVector();
    EXPECT_EQ(dot(lOrthogonal, Vector(1.0, 2.0, 3.0)), 0.0);
    EXPECT_EQ(Vector2(1.0, 2.0).orthogonalVector(), Vector2(-2.0, 1.0));

    const Point lCorners[] = {{0.0, 0.0, 0.0}, {3.0, 0.0, 0.0}, {0.0, 3.0, 0.0}};
    EXPECT_EQ(combine(3, lCorners), Point(1.0, 1.0, 0.0));
    const double lWeights[] = {1.0, 2.0, -1.0};
    // The weights are applied as given and not divided by their sum of 2: x = 2 * 3 = 6 and y = -1
    // * 3 = -3.
    EXPECT_EQ(combine(3, lWeights, lCorners), Point(6.0, -3.0, 0.0));
    EXPECT_EQ(combine(Point2(0.0, 0.0), Point2(2.0, 4.0)), Point2(1.0, 2.0));
    EXPECT_EQ(combine(2.0, Vector2(1.0, 1.0), 3.0, Vector2(1.0, -1.0)), Vector2(5.0, -1.0));
    // The weight is averaged like the other components, (2 + 4) / 2 = 3, without dividing by it
    // first.
    EXPECT_EQ(combine(HPoint(0, 0, 0, 2), HPoint(2, 2, 2, 4)), HPoint(1, 1, 1, 3));
    EXPECT_FLOAT_EQ(distance(PointFlt(0.0f, 0.0f, 0.0f), PointFlt(3.0f, 4.0f, 0.0f)), 5.0f);
    EXPECT_DOUBLE_EQ(distance(Tuple2{1.0, 1.0}, Tuple2{4.0, 5.0}), 5.0);

    EXPECT_DOUBLE_EQ(distance(Point(0.0, 2.0, 0.0), Line(Point(0, 0, 0), Point(5, 0, 0))), 2.0);
    // Distances have no sign: a point below the plane also gives 2.
    EXPECT_DOUBLE_EQ(distance(Point(0.0, 0.0, -2.0), Plane(Point(0, 0, 0), Normal::zAxis)), 2.0);
    EXPECT_EQ(min(3.0, 1.0, 2.0), 1.0);
    EXPECT_EQ(max(3.0, 1.0, 2.0, 4.0), 4.0);
    EXPECT_DOUBLE_EQ(toDegrees(toRadians(30.0)), 30.0);
}

TEST(hxLinearTypesTest, UnboundedRangesHoldEverything)
{
    Range2d lRange;
    lRange.set(Point2(0, 0), Point2(1, 1));
    lRange.setUnbounded();
    EXPECT_TRUE(lRange.contains(Point2(1e9, -1e9)));
    // Including a point does not turn an unbounded range into a bounded one; set is needed for
    // that. Its size and area read as -1, which sets it apart from a range of zero extent.
    lRange.include(Point2(5, 5));
    EXPECT_TRUE(lRange.isUnbounded());
    EXPECT_EQ(lRange.size(), Point2(-1, -1));
    EXPECT_EQ(lRange.area(), -1.0);

    Range2d lSquare = Range2d::unitSquare;
    EXPECT_EQ(lSquare.area(), 1.0);
    Range2d lUnbounded;
    lSquare.include(lUnbounded);
    EXPECT_TRUE(lSquare.isUnbounded());

    // Ranges that merely touch at 1 do not intersect with a tolerance of 0.
    EXPECT_FALSE(Range1d(0, 1).intersects(Range1d(1, 2), 0.0));
    EXPECT_TRUE(Range1d(0, 1).intersects(Range1d(1, 2), 0.5));

    Range2d lClip = Range2d::unitSquare;
    // Nothing is left after clipping to a separate square, and the result is unbounded. Since such
    // a range contains all points, it must not be taken for an empty one.
    lClip.clipTo(Range2d(Point2(2, 2), Point2(3, 3)));
    EXPECT_TRUE(lClip.isUnbounded());

    Range3d lBox;
    lBox.set(0.0, 0.0, 0.0);
    lBox.include(Point(2, 3, 4));
    EXPECT_EQ(lBox.volume(), 24.0);
    EXPECT_EQ(lBox.mid(), Point(1, 1.5, 2));
    // The point is 5 - 2 = 3 outside in x, 7 - 3 = 4 in y and 0 in z, which gives 5.
    EXPECT_DOUBLE_EQ(distance(Point(5, 7, 4), lBox), 5.0);
    EXPECT_DOUBLE_EQ(distance(Range1d(0, 1), Range1d(3, 4)), 2.0);
    EXPECT_DOUBLE_EQ(distance(Range1d(3, 4), Range1d(0, 1)), 2.0);
    EXPECT_EQ(distance(Range1d(0, 2), Range1d(1, 4)), 0.0);
    EXPECT_TRUE(lBox.contains(Range3d(Point(1, 1, 1), Point(2, 2, 2))));
    EXPECT_FALSE(lBox.contains(Range3d()));
}

TEST(hxLinearTypesTest, PlanesAndLines)
{
    const ParamPlane lPlane(Point(0, 0, 0), Point(2, 0, 0), Point(1, 1, 0));
    EXPECT_EQ(lPlane.normal, Normal::zAxis);
    // v keeps the side of the old v, perpendicular to u and scaled to u's length.
    EXPECT_EQ(lPlane.v, Vector(0, 2, 0));
    EXPECT_EQ(lPlane.eval(0.5, 0.5), Point(1, 1, 0));
    // Negation reverses u and keeps v, which reverses their cross product.
    const ParamPlane lFlipped = -lPlane;
    EXPECT_EQ(lFlipped.u, Vector(-2, 0, 0));
    EXPECT_EQ(lFlipped.v, lPlane.v);
    // A degenerate u gives a zero v, never a NaN.
    const ParamPlane lFlat(Point(0, 0, 0), Normal::zAxis, Vector::zero, Vector(0, 1, 0), true);
    EXPECT_EQ(lFlat.v, Vector::zero);

    const Plane lThree(Point(0, 0, 1), Point(1, 0, 1), Point(0, 1, 1));
    // The plane z = 1 with its normal along +z gives d = -1, so eval returns a signed distance: 3
    // - 1 = 2 at z = 3.
    EXPECT_EQ(lThree.calculateD(), -1.0);
    EXPECT_EQ(lThree.eval(Point(5, 5, 3)), 2.0);
    // Planes are compared as sets of points: another base point and the reversed normal make no
    // difference. The same holds for the lines below.
    EXPECT_TRUE(equivalent(lThree, Plane(Point(7, 7, 1), -Normal::zAxis)));
    EXPECT_TRUE(equivalent(Line(Point(0, 0, 0), Point(1, 0, 0)), Line(Point(5, 0, 0), Point(-1, 0, 0))));
    const ParamLine lSegment(Point(0, 0, 0), Point(2, 0, 0));
    // The point projects to the parameter 5 / 2 = 2.5, which is cut to 1, the end of the segment.
    // The next one falls below 0 and is cut to the start.
    EXPECT_EQ(lSegment.projectBounded(Point(5, 1, 0), 0.0, 1.0), Point(2, 0, 0));
    EXPECT_EQ(lSegment.projectBounded(Point(-5, 1, 0), 0.0, 1.0), Point(0, 0, 0));
    EXPECT_EQ((lSegment + Vector(0, 1, 0)).origin, Point(0, 1, 0));
}
