/*
 * Tests the constrained triangulation of 2D points, its 3D wrapper and the locator's side tests.
 * Loops are passed as one flat index list plus a list of loop sizes; a closed loop repeats its
 * first index, and that repeat counts in its size. Results are checked by properties instead of
 * fixed triangles: index ranges, orientation, total area, and centroids that must stay out of
 * notches and holes. Random and very large inputs follow, and the last test reads the mesh that a
 * run leaves behind.
 */
#include "hx/tess/hxtess.h"

#include "hx/tess/internal/hxtesslocator.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>

using hxLinear::Point;
using hxLinear::Point2;
using hxTess::Tess2dConstrainedTriangulate;

namespace
{
// Cross product of the two edges leaving a: positive for a counter-clockwise triangle, negative
// for a clockwise one, zero for collinear points. (0, 0), (1, 0), (0, 1) gives 1, twice the area
// of 0.5.
double TwiceArea(const Point2& a, const Point2& b, const Point2& c)
{
    return (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
}

// Shoelace sum over consecutive index pairs, negative for a clockwise loop. The loop must repeat
// its first index at the end, or the closing edge is left out. For the 2 x 1 rectangle the edge
// terms are 0, 2, 2 and 0, so the area is 4 / 2 = 2. An empty loop gives 0.
double PolygonArea(const std::vector<Point2>& pPoints, const std::vector<int>& pLoop)
{
    double lSum = 0.0;
    for (std::size_t i = 0; i + 1 < pLoop.size(); ++i)
    {
        const Point2& p = pPoints[pLoop[i]];
        const Point2& q = pPoints[pLoop[i + 1]];
        lSum += p.x * q.y - q.x * p.y;
    }
    return lSum / 2.0;
}

// Every triangle counter-clockwise (or degenerate) with its indices among the points; the area sum.
double CheckedArea(const std::vector<Point2>& pPoints, const std::vector<int>& pTriangles, bool pCounterClockwise)
{
    EXPECT_EQ(pTriangles.size() % 3, 0u);
    double lSum = 0.0;
    for (std::size_t i = 0; i + 2 < pTriangles.size(); i += 3)
    {
        for (int k = 0; k < 3; ++k)
        {
            EXPECT_GE(pTriangles[i + k], 0);
            EXPECT_LT(pTriangles[i + k], static_cast<int>(pPoints.size()));
        }
        const double lArea = TwiceArea(pPoints[pTriangles[i]], pPoints[pTriangles[i + 1]], pPoints[pTriangles[i + 2]]);
        // The sign is turned for clockwise runs, so one check serves both orientations. Zero is
        // accepted because degenerate triangles are allowed.
        EXPECT_GE(pCounterClockwise ? lArea : -lArea, 0.0) << "triangle " << i / 3;
        // The signed area is summed, so a clockwise run returns a negative total that its caller
        // has to negate.
        lSum += lArea / 2.0;
    }
    return lSum;
}

// The borders are excluded, so a point exactly on the edge of a notch or hole does not count as
// inside it.
bool Inside(const Point2& p, double x0, double y0, double x1, double y1)
{
    return p.x > x0 && p.x < x1 && p.y > y0 && p.y < y1;
}

// Takes the position of the triangle's first index in the flat list, not the triangle's number, so
// callers step by 3. The centroid of a triangle with some area lies strictly within it, and
// therefore tells on which side of a forced edge the triangle lies.
Point2 Centroid(const std::vector<Point2>& pPoints, const std::vector<int>& pTriangles, std::size_t i)
{
    const Point2 &a = pPoints[pTriangles[i]], &b = pPoints[pTriangles[i + 1]], &c = pPoints[pTriangles[i + 2]];
    return Point2((a.x + b.x + c.x) / 3.0, (a.y + b.y + c.y) / 3.0);
}
} // namespace

TEST(hxTessTest, DirectedEdgeAndTriangleRelations)
{
    const Point2 a(0, 0), b(2, 1);
    for (const Point2& p : {Point2(1, 5), Point2(-3, -1), Point2(4, 2), Point2(1, 0.5), Point2(0.3, -7)})
    {
        const int lForward = hxTess::pointInRelationToDirectedEdge(p, a, b);
        const int lBackward = hxTess::pointInRelationToDirectedEdge(p, b, a);
        // Reversing the edge swaps left (1) and right (2), which 3 - lForward expresses. A point
        // on the line stays 0 in both directions.
        EXPECT_EQ(lForward == 0 ? 0 : 3 - lForward, lBackward);
    }
    EXPECT_EQ(hxTess::pointInRelationToDirectedEdge(Point2(1, 5), a, b), 1);
    EXPECT_EQ(hxTess::pointInRelationToDirectedEdge(Point2(4, 2), a, b), 0);
    const Point2 lTriangle[] = {{0, 0}, {1, 0}, {0, 1}};
    // 1 means inside or on the border, as the corner in the next check shows. 2, 3 and 4 name the
    // edge that the point lies beyond: first to second corner, second to third, and third to
    // first.
    EXPECT_EQ(hxTess::impl::pointInRelationToTriangle(Point2(0.2, 0.2), lTriangle, true), 1);
    EXPECT_EQ(hxTess::impl::pointInRelationToTriangle(Point2(0, 0), lTriangle, true), 1);
    EXPECT_EQ(hxTess::impl::pointInRelationToTriangle(Point2(0.5, -1), lTriangle, true), 2);
    EXPECT_EQ(hxTess::impl::pointInRelationToTriangle(Point2(1, 1), lTriangle, true), 3);
    EXPECT_EQ(hxTess::impl::pointInRelationToTriangle(Point2(-1, 0.5), lTriangle, true), 4);
    // With a flat triangle and a point on the same line, no edge has the point on a definite side,
    // and -1 reports that.
    const Point2 lFlat[] = {{0, 0}, {1, 0}, {2, 0}};
    EXPECT_EQ(hxTess::impl::pointInRelationToTriangle(Point2(3, 0), lFlat, true), -1);
}

TEST(hxTessTest, ThreePointsGiveTheirOwnTriangle)
{
    // Counter-clockwise, clockwise, collinear and coinciding points. All four give the indices 0,
    // 1, 2 whatever orientation is requested, so three points are passed through without being
    // turned or rejected for having no area.
    const std::vector<std::vector<Point2>> lCases = {
        {{0, 0}, {1, 0}, {0, 1}}, {{0, 0}, {0, 1}, {1, 0}}, {{0, 0}, {1, 1}, {2, 2}}, {{5, 5}, {5, 5}, {5, 5}}};
    for (const auto& lPoints : lCases)
        for (bool lCounterClockwise : {true, false})
        {
            Tess2dConstrainedTriangulate lTess;
            std::vector<int> lTriangles;
            EXPECT_TRUE(lTess.triangulate(lPoints, 0, {0, 1, 2, 0}, {4}, lCounterClockwise, lTriangles));
            EXPECT_EQ(lTriangles, (std::vector<int>{0, 1, 2}));
            // The second call on the same object uses an open loop and another start value. The
            // result still has three indices, so the output is replaced and not appended to.
            EXPECT_TRUE(lTess.triangulate(lPoints, 3, {2, 1}, {2}, lCounterClockwise, lTriangles));
            EXPECT_EQ(lTriangles, (std::vector<int>{0, 1, 2}));
        }
}

TEST(hxTessTest, ConvexQuadGivesTwoCounterClockwiseTriangles)
{
    for (const std::vector<Point2>& lPoints :
         {std::vector<Point2>{{0, 0}, {2, 0}, {2, 1}, {0, 1}}, std::vector<Point2>{{0, 0}, {3, 0.5}, {2.5, 2}, {-0.5, 1.5}}})
    {
        Tess2dConstrainedTriangulate lTess;
        std::vector<int> lTriangles;
        ASSERT_TRUE(lTess.triangulate(lPoints, 0, {0, 1, 2, 3, 0}, {5}, true, lTriangles));
        ASSERT_EQ(lTriangles.size(), 6u);
        // Two triangles on four points must use each point at least once. Together with the
        // matching area this rules out a result that covers one half twice.
        std::vector<int> lSeen(4, 0);
        for (int i : lTriangles)
            ++lSeen[i];
        for (int lCount : lSeen)
            EXPECT_GE(lCount, 1);
        EXPECT_NEAR(CheckedArea(lPoints, lTriangles, true), PolygonArea(lPoints, {0, 1, 2, 3, 0}), 1e-12);
    }
}

TEST(hxTessTest, ConcaveRegionsAndHolesKeepOnlyTheirInside)
{
    // An L: the 2 x 2 square without its upper right quarter.
    const std::vector<Point2> lL = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
    const std::vector<int> lLoop = {0, 1, 2, 3, 4, 5, 0};
    // 0 and 6, the number of points, are the two ends of the accepted range for the start
    // argument. Both must give the same region.
    for (int lStart : {0, 6})
    {
        Tess2dConstrainedTriangulate lTess;
        std::vector<int> lTriangles;
        ASSERT_TRUE(lTess.triangulate(lL, lStart, lLoop, {7}, true, lTriangles));
        EXPECT_NEAR(CheckedArea(lL, lTriangles, true), 3.0, 1e-12);
        // A correct total area could still come from wrong triangles, so the centroids are checked
        // against the notch too.
        for (std::size_t i = 0; i < lTriangles.size(); i += 3)
            EXPECT_FALSE(Inside(Centroid(lL, lTriangles, i), 1, 1, 2, 2));
    }
    // The same L clockwise, with a clockwise run.
    {
        Tess2dConstrainedTriangulate lTess;
        std::vector<int> lTriangles;
        // Loop direction and the orientation flag are reversed together, which makes the areas
        // negative.
        ASSERT_TRUE(lTess.triangulate(lL, 0, {0, 5, 4, 3, 2, 1, 0}, {7}, false, lTriangles));
        EXPECT_NEAR(-CheckedArea(lL, lTriangles, false), 3.0, 1e-12);
    }

    // A 4 x 4 square with a clockwise 2 x 2 hole in its middle.
    const std::vector<Point2> lRing = {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {1, 1}, {1, 3}, {3, 3}, {3, 1}};
    Tess2dConstrainedTriangulate lTess;
    std::vector<int> lTriangles;
    // Two closed loops lie one after the other in the index list, five entries each with the
    // repeated first index. The outer one runs counter-clockwise and the hole clockwise; the area
    // left is 16 - 4 = 12.
    ASSERT_TRUE(lTess.triangulate(lRing, 8, {0, 1, 2, 3, 0, 4, 5, 6, 7, 4}, {5, 5}, true, lTriangles));
    EXPECT_NEAR(CheckedArea(lRing, lTriangles, true), 12.0, 1e-12);
    for (std::size_t i = 0; i < lTriangles.size(); i += 3)
        EXPECT_FALSE(Inside(Centroid(lRing, lTriangles, i), 1, 1, 3, 3));

    // An open loop forces its edges but removes nothing: the convex hull stays.
    ASSERT_TRUE(lTess.triangulate(lL, 0, {0, 1, 2, 3, 4, 5}, {6}, true, lTriangles));
    // The hull adds the triangle (2, 1), (1, 2) and the L's inner corner (1, 1), with an area of
    // 0.5, to the 3 of the L.
    EXPECT_NEAR(CheckedArea(lL, lTriangles, true), 3.5, 1e-12);
}

TEST(hxTessTest, UnusableInputIsRefused)
{
    const double lNaN = std::numeric_limits<double>::quiet_NaN();
    const double lInf = std::numeric_limits<double>::infinity();
    const std::vector<Point2> lSquare = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    struct Case
    {
        const char* mName;
        std::vector<Point2> mPoints;
        int mStart;
        std::vector<int> mPolygon;
        std::vector<int> mSizes;
    };
    // The sizes must add up to the length of the index list, and none may be negative: {6, -1}
    // adds up to 5, so the sum alone would let it pass. The last case shows that indices are also
    // checked for three points, although their triangle is known in advance.
    const std::vector<Case> lCases = {
        {"no points", {}, 0, {}, {}},
        {"one point", {{0, 0}}, 0, {0, 0}, {2}},
        {"two points", {{0, 0}, {1, 0}}, 0, {0, 1, 0}, {3}},
        {"not a number", {{0, 0}, {1, 0}, {lNaN, 1}, {0, 1}}, 0, {0, 1, 2, 3, 0}, {5}},
        {"infinite", {{0, 0}, {1, 0}, {1, lInf}, {0, 1}}, 0, {0, 1, 2, 3, 0}, {5}},
        {"sizes short", lSquare, 0, {0, 1, 2, 3, 0}, {4}},
        {"sizes long", lSquare, 0, {0, 1, 2, 3, 0}, {5, 1}},
        {"negative size", lSquare, 0, {0, 1, 2, 3, 0}, {6, -1}},
        {"index past the points", lSquare, 0, {0, 1, 2, 4, 0}, {5}},
        {"negative index", lSquare, 0, {0, 1, -1, 3, 0}, {5}},
        {"start past the points", lSquare, 5, {0, 1, 2, 3, 0}, {5}},
        {"negative start", lSquare, -1, {0, 1, 2, 3, 0}, {5}},
        {"three points, bad loop", {{0, 0}, {1, 0}, {0, 1}}, 0, {0, 1, 7}, {3}},
    };
    for (const Case& lCase : lCases)
    {
        Tess2dConstrainedTriangulate lTess;
        // Filled beforehand, so that an empty list proves that a refused call clears old results.
        std::vector<int> lTriangles = {9, 9, 9};
        EXPECT_FALSE(lTess.triangulate(lCase.mPoints, lCase.mStart, lCase.mPolygon, lCase.mSizes, true, lTriangles))
            << lCase.mName;
        EXPECT_TRUE(lTriangles.empty()) << lCase.mName;
    }
    std::vector<int> lTriangles;
    // Four points on one line define no plane. The next two calls have too few points and an index
    // out of range.
    EXPECT_FALSE(hxTess::triangulate({{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}}, {0, 1, 2, 3, 0}, {5}, lTriangles));
    EXPECT_FALSE(hxTess::triangulate({{0, 0, 0}, {1, 0, 0}}, {0, 1, 0}, {3}, lTriangles));
    EXPECT_FALSE(hxTess::triangulate({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 9}, {3}, lTriangles));
    EXPECT_FALSE(hxTess::splitPolygonToTriangles({0, 1}, lTriangles));
    // The split is a fan around the first index, 4 5 6 and 4 6 7. It takes the polygon without a
    // repeated first index and needs at least three.
    EXPECT_TRUE(hxTess::splitPolygonToTriangles({4, 5, 6, 7}, lTriangles));
    EXPECT_EQ(lTriangles, (std::vector<int>{4, 5, 6, 4, 6, 7}));
}

TEST(hxTessTest, PlanesAreChosenFor3DPoints)
{
    // The square in a tilted plane, one normal along (1, -1, 1) among them.
    const hxLinear::Vector lAxes[][2] = {{{1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}, {0, 1, 0}}, {{1, 1, 0}, {0, 1, 1}}};
    for (const auto& lAxis : lAxes)
    {
        std::vector<Point> lPoints;
        for (const Point2& p : {Point2(0, 0), Point2(2, 0), Point2(2, 1), Point2(1, 1), Point2(1, 2), Point2(0, 2)})
            lPoints.push_back(Point(5, 5, 5) + p.x * lAxis[0] + p.y * lAxis[1]);
        // The 3D call has no orientation argument, so both loop directions must work.
        for (const std::vector<int>& lLoop : {std::vector<int>{0, 1, 2, 3, 4, 5, 0}, std::vector<int>{0, 5, 4, 3, 2, 1, 0}})
        {
            std::vector<int> lTriangles;
            ASSERT_TRUE(hxTess::triangulate(lPoints, lLoop, {7}, lTriangles));
            // A polygon with 6 corners gives 6 - 2 = 4 triangles, which is 12 indices. A missed
            // notch would change that count.
            EXPECT_EQ(lTriangles.size(), 12u);
        }
    }
}

TEST(hxTessTest, HostileGeometryEndsWithoutHarm)
{
    // A fixed seed repeats the same rounds on each run with the same standard library, so a
    // failure can be reproduced.
    std::mt19937 lRandom(7);
    std::uniform_int_distribution<int> lCoordinate(0, 4);
    for (int lRound = 0; lRound < 300; ++lRound)
    {
        // Points on a 5 x 5 grid: duplicates, collinear runs and crossing loop edges.
        const int n = 4 + lRound % 12;
        std::vector<Point2> lPoints;
        for (int i = 0; i < n; ++i)
            lPoints.push_back(Point2(lCoordinate(lRandom), lCoordinate(lRandom)));
        std::vector<int> lPolygon;
        // Random indices may repeat or skip points, so these loops cross and touch themselves.
        for (int i = 0; i < n; ++i)
            lPolygon.push_back(static_cast<int>(lRandom() % n));
        lPolygon.push_back(lPolygon.front());
        // The split ranges from 0 to one less than the length, so the first loop may be empty. The
        // two sizes still add up to the whole list and pass the size check.
        const int lSplit = static_cast<int>(lRandom() % lPolygon.size());
        const std::vector<int> lSizes = {lSplit, static_cast<int>(lPolygon.size()) - lSplit};
        Tess2dConstrainedTriangulate lTess;
        std::vector<int> lTriangles;
        for (bool lCounterClockwise : {true, false})
        {
            // The return value is ignored on purpose, since such input may be refused. What counts
            // is that the call returns and that its indices are in range. The start is drawn from
            // 0 to n inclusive.
            lTess.triangulate(lPoints, static_cast<int>(lRandom() % (n + 1)), lPolygon, lSizes, lCounterClockwise,
                              lTriangles);
            for (int lIndex : lTriangles)
            {
                EXPECT_GE(lIndex, 0);
                EXPECT_LT(lIndex, n);
            }
        }
    }
}

TEST(hxTessTest, LargeStarPolygon)
{
    const int n = 100000;
    std::mt19937 lRandom(2024);
    std::uniform_real_distribution<double> lRadius(500.0, 1000.0);
    std::vector<Point2> lPoints;
    std::vector<int> lLoop;
    for (int i = 0; i < n; ++i)
    {
        // The angle grows with each point, so the outline never crosses itself, however much the
        // radius jumps between 500 and 1000.
        const double lAngle = 2.0 * M_PI * i / n;
        const double r = lRadius(lRandom);
        lPoints.push_back(Point2(r * std::cos(lAngle), r * std::sin(lAngle)));
        lLoop.push_back(i);
    }
    lLoop.push_back(0);
    Tess2dConstrainedTriangulate lTess;
    std::vector<int> lTriangles;
    ASSERT_TRUE(lTess.triangulate(lPoints, n, lLoop, {n + 1}, true, lTriangles));
    // A simple polygon with n corners splits into n - 2 triangles, here 99998.
    EXPECT_EQ(lTriangles.size(), 3u * (n - 2));
    const double lArea = PolygonArea(lPoints, lLoop);
    // The ratio is compared because the area is in the millions, where an absolute tolerance of
    // 1e-9 would be lost in rounding.
    EXPECT_NEAR(CheckedArea(lPoints, lTriangles, true) / lArea, 1.0, 1e-9);
}

TEST(hxTessTest, MeshQueriesOfARun)
{
    // The fifth point is the centre of the rectangle and belongs to no loop. It must still be
    // used, which gives four triangles around it.
    const std::vector<Point2> lPoints = {{0, 0}, {2, 0}, {2, 1}, {0, 1}, {1, 0.5}};
    const std::vector<int> lLoop = {0, 1, 2, 3, 0};
    Tess2dConstrainedTriangulate lTess;
    std::vector<int> lTriangles;
    ASSERT_TRUE(lTess.triangulate(lPoints, 0, lLoop, {5}, true, lTriangles));
    EXPECT_EQ(lTriangles.size(), 12u);
    const hxGeom::TopoMesh& lMesh = *lTess.getMesh();
    EXPECT_TRUE(lTess.isMeshTriangular());
    int lConstraints = 0, lConvex = 0;
    for (hxGeom::TopoMeshEdge e = lMesh.firstEdge(); e; e = e.listNext())
    {
        lConstraints += lTess.isEdgeAConstraint(e, lLoop, {5}) ? 1 : 0;
        // The query concerns the two triangles on either side of an edge, so an edge without a
        // twin is left out.
        if (e.twin())
            lConvex += lTess.isEdgeAndTwinConvexQuad(e) ? 1 : 0;
    }
    // The four sides, once per direction that exists.
    EXPECT_EQ(lConstraints, 4);
    // The four spokes of the middle point, each seen from both sides.
    EXPECT_EQ(lConvex, 8);
    hxGeom::TopoMeshVertex lFirst = lMesh.firstVertex();
    EXPECT_TRUE(lTess.isVertexInMesh(lFirst));
    EXPECT_EQ(lTess.outgoingEdgesCount(lFirst), lFirst.valence());
}
