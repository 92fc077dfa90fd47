/*
 * Exercises the free query functions: quadratic roots, segment and box tests, projections and
 * intersections of lines, planes and cylinders. Most of them report through two channels, a return
 * value and an output such as a flag, a parameter or a root array, and the tests pin down how the
 * two combine. Variables like t, lPoint and lOk are reused from call to call, so a check on them
 * refers to the call just before it.
 */
#include "hx/linear/hxlinear.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

using namespace hxLinear;

TEST(hxLinearQueriesTest, QuadraticRootsAscending)
{
    struct Case
    {
        // The coefficients are followed by the root count and the roots. Slots beyond the count
        // hold 0 and are not compared.
        double a, b, c;
        int mCount;
        double mFirst, mSecond;
    };
    // {0, 2, -4} degenerates to a linear equation with the root 2, and {0, 0, 1} has no root. A
    // negative leading coefficient must still give ascending roots, and the double root of {1, -2,
    // 1} counts as two.
    const std::vector<Case> lCases = {{1, -3, 2, 2, 1, 2}, {1, 0, -4, 2, -2, 2}, {1, 0, 4, 0, 0, 0},
                                      {0, 2, -4, 1, 2, 0}, {0, 0, 1, 0, 0, 0},  {-1, 0, 4, 2, -2, 2},
                                      {1, -2, 1, 2, 1, 1}};
    for (const Case& lCase : lCases)
    {
        double lRoots[2] = {0, 0};
        ASSERT_EQ(solveQuadratic(lCase.a, lCase.b, lCase.c, lRoots), lCase.mCount) << lCase.a << lCase.b << lCase.c;
        if (lCase.mCount > 0)
        {
            EXPECT_DOUBLE_EQ(lRoots[0], lCase.mFirst);
        }
        if (lCase.mCount > 1)
        {
            EXPECT_DOUBLE_EQ(lRoots[1], lCase.mSecond);
        }
    }
}

TEST(hxLinearQueriesTest, SegmentTests)
{
    double t = 0;
    Point2 lPoint;
    bool lHit = false;
    EXPECT_TRUE(doLineSegmentsIntersect(Point2(0, 0), Point2(2, 0), Point2(1, -1), Point2(1, 1), t, lPoint, lHit, 1e-6));
    EXPECT_TRUE(lHit);
    EXPECT_EQ(lPoint, Point2(1, 0));
    EXPECT_DOUBLE_EQ(t, 0.5);
    // A shared end point within the tolerance is a hit there.
    EXPECT_TRUE(doLineSegmentsIntersect(Point2(0, 0), Point2(1, 0), Point2(1, 0), Point2(2, 3), t, lPoint, lHit, 1e-6));
    EXPECT_TRUE(lHit);
    EXPECT_TRUE(equivalent(lPoint, Point2(1, 0), 1e-9));
    EXPECT_FALSE(doLineSegmentsIntersect(Point2(0, 0), Point2(1, 0), Point2(2, 0), Point2(3, 0), t, lPoint, lHit, 1e-6));
    // Collinear segments that overlap share a stretch from 1 to 2 instead of one point. The call
    // returns true but clears lHit, so lPoint may be used only after checking lHit.
    EXPECT_TRUE(doLineSegmentsIntersect(Point2(0, 0), Point2(2, 0), Point2(1, 0), Point2(3, 0), t, lPoint, lHit, 1e-6));
    EXPECT_FALSE(lHit);
    EXPECT_FALSE(doLineSegmentsIntersect(Point2(0, 0), Point2(1, 0), Point2(3, -1), Point2(3, 1), t, lPoint, lHit, 1e-6));
    // A first segment of zero length must not count as touching a segment elsewhere.
    EXPECT_FALSE(doLineSegmentsIntersect(Point2(0, 0), Point2(0, 0), Point2(3, -1), Point2(3, 1), t, lPoint, lHit, 1e-6));

    const Range2d lBox(Point2(0, 0), Point2(1, 1));
    struct Case
    {
        Point2 p, q;
        int mClass;
    };
    // The classes shown are 0 for a miss, 1 for both ends in the box with its border, 2 for only
    // the first end inside, 3 for a pass through two opposite sides and 4 for the diagonal through
    // two corners.
    const std::vector<Case> lCases = {{{-2, 0.5}, {-1, 0.5}, 0}, {{-1, 0.5}, {2, 0.5}, 3},  {{-1, -1}, {2, 2}, 4},
                                      {{0.5, 0.5}, {1, 1}, 1},   {{0.5, 0.5}, {5, 5}, 2},   {{0.5, -1}, {0.5, 2}, 3}};
    for (const Case& lCase : lCases)
        EXPECT_EQ(classifySegmentRangeIntersection(lBox, lCase.p, lCase.q), lCase.mClass) << lCase.p.x << " " << lCase.p.y;

    // The ray reaches the box at t = 1. That lies within 0 to 10 but beyond the limit of 0.5 in
    // the next call.
    EXPECT_TRUE(doesRayIntersectRange2d(Point2(-1, 0.5), Vector2(1, 0), lBox, 0.0, 10.0));
    EXPECT_FALSE(doesRayIntersectRange2d(Point2(-1, 0.5), Vector2(1, 0), lBox, 0.0, 0.5));
    EXPECT_FALSE(doesRayIntersectRange2d(Point2(-1, 5), Vector2(1, 0.1), lBox, 0.0, 10.0));
    EXPECT_TRUE(triangleBoxOverlap(Point2Flt(0, 0), Vector2Flt(1, 1), Point2Flt(0, 0), Point2Flt(3, 0), Point2Flt(0, 3)));
    EXPECT_FALSE(triangleBoxOverlap(Point2Flt(0, 0), Vector2Flt(1, 1), Point2Flt(1.5f, 1.5f), Point2Flt(3, 1.5f),
                                    Point2Flt(1.5f, 3)));
    // The bounding box of this triangle overlaps the box, so comparing extents is not enough. Its
    // nearest edge is x + y = 2.5, while the box corner (1, 1) reaches only 2.
    EXPECT_FALSE(triangleBoxOverlap(Point2Flt(0, 0), Vector2Flt(1, 1), Point2Flt(2.5f, 0), Point2Flt(0, 2.5f), Point2Flt(3, 3)));
}

TEST(hxLinearQueriesTest, ProjectionsAndIntersections)
{
    EXPECT_TRUE(equivalent(rotate(Vector(1, 0, 0), Normal::zAxis, M_PI / 2), Vector(0, 1, 0), 1e-15));
    EXPECT_DOUBLE_EQ(unitCircleRotation(Normal(0, -1, 0), Vector::xAxis, Vector::yAxis, false), -M_PI / 2);
    // The last argument chooses the range of the angle: the same direction is -90 degrees without
    // it and 270 degrees with it.
    EXPECT_DOUBLE_EQ(unitCircleRotation(Normal(0, -1, 0), Vector::xAxis, Vector::yAxis, true), 3 * M_PI / 2);
    // Projecting on a zero vector gives 0 instead of dividing by its squared length.
    EXPECT_EQ(projectParam(Vector(1, 1, 1), Vector::zero), 0.0);
    EXPECT_DOUBLE_EQ(projectParam(Vector(1, 1, 1), Vector(2, 0, 0)), 0.5);

    bool lOk = false;
    const Point lMeet = intersect(Line(Point(0, 0, 5), Normal(0, 0, -1)), Plane(Point(0, 0, 1), Normal::zAxis), lOk,
                                  epsilonTol);
    EXPECT_TRUE(lOk);
    EXPECT_EQ(lMeet, Point(0, 0, 1));
    // The line runs parallel to the plane, so the result is ignored and only the flag counts. It
    // was true before the call.
    intersect(Line(Point(0, 0, 5), Normal::xAxis), Plane(Point(0, 0, 1), Normal::zAxis), lOk, epsilonTol);
    EXPECT_FALSE(lOk);
    const Point lCorner = intersect(Plane(Point(1, 0, 0), Normal::xAxis), Plane(Point(0, 2, 0), Normal::yAxis),
                                    Plane(Point(0, 0, 3), Normal::zAxis), lOk);
    EXPECT_TRUE(lOk);
    EXPECT_TRUE(equivalent(lCorner, Point(1, 2, 3), 1e-12));
    // These lines do not meet: they pass each other at x = 2, one unit apart in z. The call still
    // succeeds and returns the nearest point on the second line.
    const Point lCrossing =
        intersect(Line(Point(0, 0, 0), Normal::xAxis), Line(Point(2, -1, 1), Normal::yAxis), lOk, perpendicular2Tol);
    EXPECT_TRUE(lOk);
    EXPECT_TRUE(equivalent(lCrossing, Point(2, 0, 1), 1e-12));

    // One unit of the parameter is one unit in x, from x = -1. The box is entered at 1 and left at
    // 2, so the span is not cut to the two defining points.
    const Range1d lSpan = intersect(ParamLine(Point(-1, 0.5, 0.5), Point(0, 0.5, 0.5)),
                                    Range3d(Point(0, 0, 0), Point(1, 1, 1)));
    EXPECT_DOUBLE_EQ(lSpan.minimum, 1.0);
    EXPECT_DOUBLE_EQ(lSpan.maximum, 2.0);
    // A miss comes back as an unbounded range, so callers must test for that before using the
    // limits.
    EXPECT_TRUE(intersect(ParamLine(Point(-1, 5, 5), Point(0, 5, 5)), Range3d(Point(0, 0, 0), Point(1, 1, 1))).isUnbounded());

    double t[2] = {0, 0};
    // With x = -5 + t the unit cylinder is met at x = -1 and x = 1, hence t = 4 and 6. The next
    // calls cover a tangent, which counts once, and a line parallel to the axis.
    EXPECT_EQ(intersectCylinder(ParamLine(Point(-5, 0, 0), Point(-4, 0, 0)), Line(Point(0, 0, 0), Normal::zAxis), 1.0, t), 2);
    EXPECT_NEAR(t[0], 4.0, 1e-12);
    EXPECT_NEAR(t[1], 6.0, 1e-12);
    EXPECT_EQ(intersectCylinder(ParamLine(Point(-5, 1, 0), Point(-4, 1, 0)), Line(Point(0, 0, 0), Normal::zAxis), 1.0, t), 1);
    EXPECT_EQ(intersectCylinder(ParamLine(Point(-5, 3, 0), Point(-4, 3, 0)), Line(Point(0, 0, 0), Normal::xAxis), 1.0, t), 0);

    EXPECT_TRUE(areCollinear(Point(0, 0, 0), Point(1, 1e-9, 0), Point(2, 0, 0), 1e-6));
    EXPECT_FALSE(areCollinear(Point(0, 0, 0), Point(1, 1e-3, 0), Point(2, 0, 0), 1e-6));
    EXPECT_TRUE(areCollinear(Point(0, 0, 0), Point(0, 0, 0), Point(2, 5, 0), 1e-6));
    const Normal lHalf = interpolate(Normal::xAxis, Normal::yAxis, 0.5);
    EXPECT_TRUE(equivalent(lHalf, Normal(1, 1, 0), 1e-15));
    // Length and direction are interpolated separately: the length is (2 + 4) / 2 = 3 along the
    // diagonal. A plain linear blend would give (1, 2, 0).
    EXPECT_TRUE(equivalent(interpolate(Vector(2, 0, 0), Vector(0, 4, 0), 0.5), 3.0 * Vector(Normal(1, 1, 0)), 1e-12));
    double lAngle = 0;
    // An invalid normal makes the call return false, but the angle is still set, to a quarter
    // turn.
    EXPECT_FALSE(angle(Normal(), Normal::xAxis, lAngle));
    EXPECT_EQ(lAngle, 1.5707963267948966);
    EXPECT_TRUE(isPerpendicular(Normal::xAxis, Normal::yAxis));
    EXPECT_TRUE(isParallel(Normal::xAxis, -Normal::xAxis));
}
