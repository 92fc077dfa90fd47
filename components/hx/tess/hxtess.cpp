/*
 * Builds a triangle index list by growing a half-edge mesh inside an enclosing triangle. The 3D
 * entry point projects its points onto the plane of the first loop and hands over to the 2D class,
 * which seeds the envelope, inserts the points, forces the loop edges in, deletes faces beyond the
 * loops and reads out the rest. Each stage needs the mesh left by the one before. They share the
 * two-way mapping between vertices and input indices, and the orientation flag, which gives the
 * side tests their sign. The envelope corners take the three indices just past the input, so the
 * read-out can drop their triangles by index.
 */
#include "hx/tess/hxtess.h"

#include "hx/linear/hxlinearqueries.h"
#include "hx/tess/internal/hxtesslocator.h"

#include <cmath>
#include <cstdint>
#include <algorithm>

namespace hxTess
{
using hxGeom::TopoMesh;
using hxGeom::TopoMeshEdge;
using hxGeom::TopoMeshEdgeVertexIterator;
using hxGeom::TopoMeshFace;
using hxGeom::TopoMeshVertex;
using hxLinear::Point;
using hxLinear::Point2;

namespace
{
Point2 Flat(TopoMeshVertex v)
{
    return Point2(v.point().x, v.point().y);
}

bool Finite(const Point2& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y);
}

bool Finite(const Point& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// Every point finite, the loop sizes adding up to the index list, every index a point.
template <typename P>
bool InputUsable(const std::vector<P>& pPoints, const std::vector<int>& pPolygon, const std::vector<int>& pLoopSizes)
{
    // The envelope corners get the indices n to n + 2, which must still fit in an int.
    if (pPoints.empty() || pPoints.size() > static_cast<std::size_t>(INT32_MAX - 3))
        return false;
    for (const P& p : pPoints)
        if (!Finite(p))
            return false;
    // Summed in 64 bits, so that large loop sizes cannot wrap an int and match the index count by
    // accident.
    std::uint64_t lTotal = 0;
    for (int lSize : pLoopSizes)
    {
        if (lSize < 0)
            return false;
        lTotal += static_cast<std::uint64_t>(lSize);
    }
    // The later stages walk pPolygon by running loop offsets without bounds checks and rely on
    // this equality.
    if (lTotal != pPolygon.size())
        return false;
    for (int lIndex : pPolygon)
        if (lIndex < 0 || static_cast<std::size_t>(lIndex) >= pPoints.size())
            return false;
    return true;
}

bool FaceHolds(TopoMeshFace f, TopoMeshVertex v)
{
    return static_cast<bool>(f.adjacent(v));
}

// The edge of f after the one whose origin is v; null when v is not on f.
TopoMeshEdge OppositeOf(TopoMeshFace f, TopoMeshVertex v)
{
    if (!f)
        return TopoMeshEdge();
    // In a triangle v, x, y the edge leaving v is v->x, so its successor x->y is the side opposite
    // v.
    const TopoMeshEdge e = f.adjacent(v);
    return e ? e.next() : TopoMeshEdge();
}
} // namespace

Tess2dConstrainedTriangulate::Tess2dConstrainedTriangulate() = default;

Tess2dConstrainedTriangulate::~Tess2dConstrainedTriangulate() = default;

// Starts an empty mesh and drops both vertex mappings, whose handles belong to the old one.
// indexedVertices is left empty, so it must be resized before record writes to it.
void Tess2dConstrainedTriangulate::init()
{
    mesh.reset();
    mesh.reset(new TopoMesh);
    vertexIndices.clear();
    indexedVertices.clear();
}

// Gives -1 for a vertex that was never recorded, which convertMesh treats like an envelope corner.
int Tess2dConstrainedTriangulate::indexOf(TopoMeshVertex v) const
{
    const auto lFound = vertexIndices.find(v);
    return lFound == vertexIndices.end() ? -1 : lFound->second;
}

// Keeps both directions of the mapping in step. pIndex must already be inside indexedVertices,
// since nothing is resized here.
void Tess2dConstrainedTriangulate::record(TopoMeshVertex v, int pIndex)
{
    vertexIndices[v] = pIndex;
    indexedVertices[static_cast<std::size_t>(pIndex)] = v;
}

bool Tess2dConstrainedTriangulate::triangulate(const std::vector<Point2>& pPoints, int pStartIndex,
                                               const std::vector<int>& pPolygon, const std::vector<int>& pLoopSizes,
                                               bool pCounterClockwise, std::vector<int>& pTriangles)
{
    // Set before any stage runs, because the envelope, the point search and the swap test all read
    // it.
    counterClockwise = pCounterClockwise;
    pTriangles.clear();
    if (!InputUsable(pPoints, pPolygon, pLoopSizes) || pStartIndex < 0 ||
        static_cast<std::size_t>(pStartIndex) > pPoints.size())
        return false;
    pointCount = static_cast<int>(pPoints.size());
    // Three points need no envelope: they form the only face directly, and their indices 0 to 2
    // are below pointCount, so convertMesh keeps it.
    if (pointCount == 3)
    {
        init();
        indexedVertices.resize(3);
        for (int i = 0; i < 3; ++i)
            record(mesh->allocVertex(Point(pPoints[i])), i);
        mesh->allocTriangle(indexedVertices[0], indexedVertices[1], indexedVertices[2]);
        convertMesh(pTriangles);
        return true;
    }
    initPoints(pPoints);
    // The short circuit stops at the first stage that fails, and whatever convertMesh may have
    // written is cleared, so a false result comes with an empty list.
    if (!insertPoints(pPoints, pStartIndex) || !insertConstrainedEdges(pPolygon, pLoopSizes) ||
        !invalidateOutsideFaces(pPolygon, pLoopSizes) || !convertMesh(pTriangles))
    {
        pTriangles.clear();
        return false;
    }
    return true;
}

hxLinear::Range2d Tess2dConstrainedTriangulate::boundingBox(const std::vector<Point2>& pPoints) const
{
    hxLinear::Range2d lBox;
    if (pPoints.empty())
        return lBox;
    lBox.set(pPoints.front());
    for (std::size_t i = 1; i < pPoints.size(); ++i)
        lBox.include(pPoints[i]);
    return lBox;
}

// Builds an equilateral triangle around the centre c of the bounding box. Its sides are r = 2d
// away from c while no point is farther than d, so there is room on every side. For a box from
// (0,0) to (6,8), c is (3,4), d is 5 and r is 10, which gives the corners (3,24), about
// (-14.32,-6) and about (20.32,-6).
void Tess2dConstrainedTriangulate::initEnvelope(const std::vector<Point2>& pPoints, bool pCounterClockwise, Point2& p0,
                                                Point2& p1, Point2& p2) const
{
    const hxLinear::Range2d lBox = boundingBox(pPoints);
    const Point2 c = lBox.mid();
    const double d = hxLinear::distance(c, lBox.maximum);
    const double r = 2.0 * d;
    // The factor is the square root of 3 to 12 decimals.
    p0 = Point2(c.x + 0.0 * r, c.y + 2.0 * r);
    p1 = Point2(c.x - 1.732050807568 * r, c.y - r);
    p2 = Point2(c.x + 1.732050807568 * r, c.y - r);
    // Top, lower left, lower right runs counter-clockwise; exchanging the lower two makes it
    // clockwise.
    if (!pCounterClockwise)
        std::swap(p1, p2);
}

void Tess2dConstrainedTriangulate::initPoints(const std::vector<Point2>& pPoints)
{
    init();
    Point2 lCorners[3];
    initEnvelope(pPoints, counterClockwise, lCorners[0], lCorners[1], lCorners[2]);
    const int n = static_cast<int>(pPoints.size());
    // Room for the input points at 0 to n - 1, filled in as they are inserted, and for the
    // envelope corners behind them.
    indexedVertices.resize(static_cast<std::size_t>(n) + 3);
    for (int k = 0; k < 3; ++k)
        record(mesh->allocVertex(Point(lCorners[k])), n + k);
    mesh->allocTriangle(indexedVertices[n], indexedVertices[n + 1], indexedVertices[n + 2]);
}

bool Tess2dConstrainedTriangulate::insertPoints(const std::vector<Point2>& pPoints, int pStartIndex)
{
    // Expects the state initPoints leaves behind, with the envelope as the only face.
    if (!mesh || mesh->numFaces() != 1)
        return false;
    const int n = static_cast<int>(pPoints.size());
    if (n == 0 || pStartIndex < 0 || pStartIndex > n)
        return false;
    // Insertion order: from the start index to the end, then every fifth point before the start,
    // then the others before it. With 12 points and start 7 this is 7 8 9 10 11, 0 5, 1 2 3 4 6,
    // so each index occurs exactly once.
    std::vector<int> lOrder;
    lOrder.reserve(static_cast<std::size_t>(n));
    for (int i = pStartIndex; i < n; ++i)
        lOrder.push_back(i);
    for (int i = 0; i < pStartIndex; i += 5)
        lOrder.push_back(i);
    for (int i = 0; i < pStartIndex; ++i)
        if (i % 5 != 0)
            lOrder.push_back(i);

    // The first point needs no search, because the envelope is the only face and encloses the
    // whole bounding box.
    TopoMeshVertex v = mesh->subdivideFace(mesh->firstFace(), Point(pPoints[lOrder[0]]));
    record(v, lOrder[0]);
    // Each search starts at a face touching the point inserted last, so neighbouring input points
    // give short walks.
    TopoMeshFace lSearch = v.edge().face();
    bool lOutcome = true;
    const impl::locator lLocator(mesh.get(), counterClockwise);
    for (std::size_t k = 1; k < lOrder.size(); ++k)
    {
        const int lIndex = lOrder[k];
        TopoMeshFace lFound;
        if (!lLocator.search(pPoints[lIndex], lSearch, lFound))
            return false;
        v = mesh->subdivideFace(lFound, Point(pPoints[lIndex]));
        record(v, lIndex);
        lSearch = v.edge().face();
        // The edges around v are copied first, because the swaps below change the ring the
        // iterator would be walking.
        edgeList.clear();
        for (TopoMeshEdgeVertexIterator i(v); !i.atEnd(); i.next())
            edgeList.push_back(i.edge());
        int lTests = 0, lFlips = 0;
        for (TopoMeshEdge e : edgeList)
        {
            // The successor of an edge leaving v is the side opposite v, the one that may now fail
            // the circle test.
            TopoMeshEdge lOpposite = e.next();
            lOutcome = legalizeEdge(lOpposite, v, lTests, lFlips);
        }
        if (!lOutcome)
            return false;
    }
    return lOutcome;
}

// Restores the circle condition around a newly inserted vertex, starting at the side opposite it.
// A swap exposes two more sides opposite pVertex: one is followed at once, the other waits in the
// pending list, so the work runs depth first without recursion.
bool Tess2dConstrainedTriangulate::legalizeEdge(TopoMeshEdge& pEdge, TopoMeshVertex& pVertex, int& pTests,
                                                int& pFlips)
{
    // The edges whose far side is still to be legalized, innermost last. Each flip adds an edge
    // at the new vertex, and those are never flipped again, so the flips are bounded.
    std::vector<TopoMeshEdge> lPending;
    TopoMeshEdge lCurrent = pEdge;
    // Taken once, before the swaps: a swap replaces an edge and adds none, so the count is a
    // stable bound that stops endless flipping on rounding errors.
    const int lLimit = mesh->numEdges();
    int lFlipsHere = 0;
    for (;;)
    {
        bool lResult = true;
        if (lCurrent)
        {
            ++pTests;
            // True means the circle test asks for the swap, not merely that a swap is possible.
            if (isEdgeSwapLegal(lCurrent))
            {
                if (!mesh->swapEdge(lCurrent))
                    lResult = false;
                else
                {
                    ++pFlips;
                    if (++lFlipsHere > lLimit)
                        return false;
                    lPending.push_back(lCurrent);
                    // After the swap the edge touches pVertex, and the face on either side has one
                    // side opposite it. This follows the near face; the twin's face has its turn
                    // when the entry is popped.
                    lCurrent = OppositeOf(lCurrent.face(), pVertex);
                    continue;
                }
            }
        }
        if (lPending.empty())
            return lResult;
        const TopoMeshEdge lFlipped = lPending.back();
        lPending.pop_back();
        lCurrent = lFlipped.twin() ? OppositeOf(lFlipped.twin().face(), pVertex) : TopoMeshEdge();
    }
}

// Compares the two corners facing the edge, c in its own face and d across it. An edge without a
// twin has nothing on its far side and is never swapped.
bool Tess2dConstrainedTriangulate::isEdgeSwapLegal(TopoMeshEdge& pEdge) const
{
    const TopoMeshEdge t = pEdge.twin();
    if (!t)
        return false;
    const Point& a = pEdge.origin().point();
    const Point& b = pEdge.end().point();
    const Point* c = &pEdge.prev().origin().point();
    const Point* d = &t.prev().origin().point();
    // circumCircleTest expects c to the left of a->b. In a clockwise mesh the edge's own face lies
    // on the right, so the two corners trade places.
    if (!counterClockwise)
        std::swap(c, d);
    return circumCircleTest(a, b, *c, *d);
}

// True when the angles at c and d, which both face the edge ab, add up to more than 180 degrees,
// meaning d lies inside the circle through a, b and c. For a (0,0), b (4,0), c (2,1) and d (2,-3)
// the cosine terms are -3 and 5 and the sine terms 4 and 12, so the sum is 4 * 5 + 12 * -3 = -16
// and the edge is swapped.
bool Tess2dConstrainedTriangulate::circumCircleTest(const Point& a, const Point& b, const Point& c,
                                                    const Point& d) const
{
    const double lCosC = (a.x - c.x) * (b.x - c.x) + (a.y - c.y) * (b.y - c.y);
    const double lCosD = (a.x - d.x) * (b.x - d.x) + (a.y - d.y) * (b.y - d.y);
    // Two angles of at most 90 degrees cannot exceed 180 together, and two obtuse ones always do,
    // so only mixed cases need the sines.
    if (lCosC >= 0.0 && lCosD >= 0.0)
        return false;
    if (lCosC < 0.0 && lCosD < 0.0)
        return true;
    const double lSinC = (a.x - c.x) * (b.y - c.y) - (b.x - c.x) * (a.y - c.y);
    const double lSinD = (b.x - d.x) * (a.y - d.y) - (a.x - d.x) * (b.y - d.y);
    const double lSum = lSinC * lCosD + lSinD * lCosC;
    // Four points on one circle give zero and keep their edge, so ties do not flip back and forth.
    // The negated form also counts a sum that is not a number as a swap.
    return !(lSum >= 0.0);
}

// Forces in each pair of neighbouring indices within a loop. The last index is not joined to the
// first, so a closed loop has to repeat its first index: 0 1 2 3 0 with size 5 gives four edges.
bool Tess2dConstrainedTriangulate::insertConstrainedEdges(const std::vector<int>& pPolygon,
                                                          const std::vector<int>& pLoopSizes)
{
    std::size_t lOffset = 0;
    for (int lSize : pLoopSizes)
    {
        const std::size_t m = static_cast<std::size_t>(lSize);
        // Written as j + 1 < end rather than j < end - 1, so an empty loop at offset 0 does not
        // wrap the unsigned value.
        for (std::size_t j = lOffset; j + 1 < lOffset + m; ++j)
        {
            const int u = pPolygon[j];
            const int w = pPolygon[j + 1];
            if (u == w)
                continue;
            TopoMeshVertex lFrom = indexedVertices[static_cast<std::size_t>(u)];
            TopoMeshVertex lTo = indexedVertices[static_cast<std::size_t>(w)];
            // Point insertion has often produced the edge already, and then the mesh stays as it
            // is.
            if (mesh->findEdge(lFrom, lTo))
                continue;
            // A loop of two indices is a single segment, and failing to force it in does not fail
            // the run.
            if (!insertConstrainedEdge(lFrom, lTo, pPolygon, pLoopSizes) && m != 2)
                return false;
        }
        lOffset += m;
    }
    return true;
}

// Lists the edges leaving pVertex in rotation order, which insertConstrainedEdge needs to find
// wedges. Unlike outEdges it demands a closed ring of triangles and returns an empty list when it
// meets a border, another kind of face or a ring that does not close.
void Tess2dConstrainedTriangulate::outgoingEdges(TopoMeshVertex& pVertex, std::vector<TopoMeshEdge>& pList) const
{
    pList.clear();
    const TopoMeshEdge lFirst = pVertex.edge();
    if (!lFirst)
        return;
    TopoMeshEdge e = lFirst;
    for (int lSteps = 0; lSteps <= mesh->numEdges(); ++lSteps)
    {
        const TopoMeshFace f = e.face();
        if (!f || f.numVertices() != 3 || !e.twin())
        {
            pList.clear();
            return;
        }
        pList.push_back(e);
        // The previous edge of the face ends at pVertex, so its twin leaves pVertex and borders
        // the next face around it.
        e = e.prev().twin();
        if (!e)
        {
            pList.clear();
            return;
        }
        if (e == lFirst)
            return;
    }
    pList.clear();
}

bool Tess2dConstrainedTriangulate::doEdgesIntersect(TopoMeshEdge& pEdge, TopoMeshVertex& pFrom, TopoMeshVertex& pTo,
                                                    bool& pHit) const
{
    // Cleared first, so that the early exit on the box test leaves no stale hit.
    pHit = false;
    const Point2 a = Flat(pEdge.origin());
    const Point2 b = Flat(pEdge.end());
    const Point2 p = Flat(pFrom);
    const Point2 q = Flat(pTo);
    hxLinear::Range2d lBox;
    lBox.setUnordered(a, b);
    if (hxLinear::classifySegmentRangeIntersection(lBox, p, q) == 0)
        return false;
    double t = 0.0;
    Point2 lPoint;
    return hxLinear::doLineSegmentsIntersect(a, b, p, q, t, lPoint, pHit, 1e-6);
}

// Finds the wedge at pFrom that holds pTo, collects the edges crossed on the way, then replaces
// them by the new edge. The loop arguments are unused.
bool Tess2dConstrainedTriangulate::insertConstrainedEdge(TopoMeshVertex& pFrom, TopoMeshVertex& pTo,
                                                         const std::vector<int>&, const std::vector<int>&)
{
    outgoingEdges(pFrom, edgeList);
    if (edgeList.empty())
        return true;
    const Point2 lTo = Flat(pTo);
    const Point2 lFrom = Flat(pFrom);
    const std::size_t lSize = edgeList.size();
    int lPrevious = pointInRelationToDirectedEdge(lTo, lFrom, Flat(edgeList[0].end()));
    TopoMeshEdge lCrossed;
    // Runs to lSize inclusive with a wrapped index, so the wedge between the last and the first
    // edge is checked too.
    for (std::size_t i = 1; i <= lSize; ++i)
    {
        const int lRelation = pointInRelationToDirectedEdge(lTo, lFrom, Flat(edgeList[i % lSize].end()));
        // pTo is left of one edge and right of the next, so it lies in the wedge between them.
        // From (0,0) towards (2,1), with edges ending at (1,0) and (0,1), the relations are 1 and
        // 2, and the first edge crossed is (1,0)->(0,1).
        if ((counterClockwise && lPrevious == 1 && lRelation == 2) || (!counterClockwise && lPrevious == 2 && lRelation == 1))
        {
            lCrossed = edgeList[i - 1].next();
            break;
        }
        lPrevious = lRelation;
    }
    if (!lCrossed || !lCrossed.face())
        return true;
    TopoMeshFace lFace = lCrossed.face();
    if (!FaceHolds(lFace, pFrom) || FaceHolds(lFace, pTo))
        return false;

    // From here the shared list holds the crossed edges instead of the edges around pFrom.
    edgeList.clear();
    const std::size_t lLimit = static_cast<std::size_t>(mesh->numEdges());
    // Steps from triangle to triangle towards pTo. After entering a face through the twin, the
    // segment can leave only through one of the two other sides. The mesh is only read until the
    // walk reaches pTo, so a failure in here leaves it unchanged.
    for (;;)
    {
        edgeList.push_back(lCrossed);
        if (edgeList.size() > lLimit)
            return false;
        TopoMeshEdge lTwin = lCrossed.twin();
        if (!lTwin)
            return false;
        lFace = lTwin.face();
        if (!lFace)
            return false;
        if (FaceHolds(lFace, pTo))
            break;
        bool lHit = false;
        TopoMeshEdge lNext = lTwin.next();
        if (doEdgesIntersect(lNext, pFrom, pTo, lHit) && lHit)
        {
            lCrossed = lNext;
            continue;
        }
        TopoMeshEdge lPrev = lTwin.prev();
        if (doEdgesIntersect(lPrev, pFrom, pTo, lHit) && lHit)
        {
            lCrossed = lPrev;
            continue;
        }
        return false;
    }

    // One crossed edge means two triangles forming a quad, whose other diagonal is the wanted
    // edge.
    if (edgeList.size() == 1)
        mesh->swapEdge(edgeList.front());
    else
    {
        // Deleting the crossed edges merges their triangles into one polygon, and this handle,
        // taken beforehand, is used for it afterwards.
        TopoMeshFace lMerged = edgeList.front().face();
        for (const TopoMeshEdge& e : edgeList)
            mesh->deleteEdge(e);
        // The new edge cuts the polygon in two, and each half is triangulated from its own side of
        // that edge.
        TopoMeshEdge lNew = mesh->subdivideFace(lMerged, pFrom, pTo);
        if (!lNew)
            return false;
        TopoMeshFace lSide = lNew.face();
        const bool lFirst = triangulateMeshFace(lSide, lNew);
        TopoMeshEdge lTwin = lNew.twin();
        if (!lTwin)
            return false;
        TopoMeshFace lOther = lTwin.face();
        const bool lSecond = triangulateMeshFace(lOther, lTwin);
        if (!lFirst || !lSecond)
            return false;
    }
    // Looking the edge up covers both branches, including a swap that was refused.
    return static_cast<bool>(mesh->findEdge(pFrom, pTo));
}

// Picks for the base edge A->B the corner C whose circle through A and B holds no other corner of
// the polygon, cuts the triangle A, B, C free and queues what remains on either side. In a polygon
// A B P C Q the cuts leave B P C and C Q A, which are triangles already and are skipped when
// popped.
bool Tess2dConstrainedTriangulate::triangulateMeshFace(TopoMeshFace& pFace, TopoMeshEdge& pEdge)
{
    // Parts still to triangulate, the next one last; each split makes its faces smaller.
    std::vector<std::pair<TopoMeshFace, TopoMeshEdge>> lWork{{pFace, pEdge}};
    while (!lWork.empty())
    {
        TopoMeshFace f = lWork.back().first;
        const TopoMeshEdge e = lWork.back().second;
        lWork.pop_back();
        if (!f || !e || e.face() != f)
            return false;
        if (f.numVertices() == 3)
            continue;
        const TopoMeshVertex A = e.origin();
        const TopoMeshVertex B = e.end();
        TopoMeshVertex C = e.next().end();
        const Point2 a = Flat(A), b = Flat(B);
        // C starts as the corner after B, and this tries each later corner up to, but not
        // including, A.
        for (TopoMeshEdge lStep = e.next().next(); lStep.end() != A; lStep = lStep.next())
        {
            const TopoMeshVertex V = lStep.end();
            const Point2 v = Flat(V), c = Flat(C);
            const double ax = a.x - v.x, ay = a.y - v.y, bx = b.x - v.x, by = b.y - v.y, cx = c.x - v.x,
                         cy = c.y - v.y;
            const double lDet = (ax * ax + ay * ay) * (bx * cy - by * cx) + (bx * bx + by * by) * (cx * ay - cy * ax) +
                                (cx * cx + cy * cy) * (ax * by - ay * bx);
            // The determinant changes sign with the orientation of A, B, C.
            const double lSigned = counterClockwise ? lDet : -lDet;
            // V replaces C when it lies inside or on the circle. For A (0,0), B (4,0), C (4,4) and
            // V (0,4) the determinant is 256 - 512 + 256 = 0, so on a tie the later corner wins.
            if (!(lSigned < 0.0))
                C = V;
        }
        std::pair<TopoMeshFace, TopoMeshEdge> lPart1, lPart2;
        // Neighbouring corners share an edge already and need no cut. After each cut f must be the
        // part that still contains A->B; the twin's side is the part cut off.
        if (!mesh->findEdge(B, C))
        {
            const TopoMeshEdge lNew = mesh->subdivideFace(f, B, C);
            if (!lNew)
                return false;
            f = lNew.face();
            lPart1 = {lNew.twin().face(), lNew.twin()};
        }
        if (!mesh->findEdge(C, A))
        {
            const TopoMeshEdge lNew = mesh->subdivideFace(f, C, A);
            if (!lNew)
                return false;
            f = lNew.face();
            lPart2 = {lNew.twin().face(), lNew.twin()};
        }
        if (f.numVertices() != 3)
            return false;
        if (lPart2.first)
            lWork.push_back(lPart2);
        if (lPart1.first)
            lWork.push_back(lPart1);
    }
    return true;
}

// Turns around each corner of a closed loop and collects the faces on its outer side. For a
// counter-clockwise mesh that is the right-hand side of the loop, so a counter-clockwise boundary
// loses its outside and a hole wound the other way loses its inside.
bool Tess2dConstrainedTriangulate::invalidateOutsideFaces(const std::vector<int>& pPolygon,
                                                          const std::vector<int>& pLoopSizes)
{
    // Deleted in the order of their records' addresses, each once.
    std::vector<TopoMeshFace> lOutside;
    std::size_t lOffset = 0;
    for (int lSize : pLoopSizes)
    {
        const std::size_t o = lOffset;
        const std::size_t m = static_cast<std::size_t>(lSize);
        lOffset += m;
        // Only a loop that repeats its first index and has at least three corners encloses an
        // area; others delete nothing.
        if (m <= 3 || pPolygon[o] != pPolygon[o + m - 1])
            continue;
        const std::size_t k = m - 1;
        for (std::size_t j = 0; j < k; ++j)
        {
            // The repeated last index is left out of k, so the neighbours wrap: with k = 4, corner
            // 0 has 3 before it and 1 after it.
            const TopoMeshVertex lCorner = indexedVertices[static_cast<std::size_t>(pPolygon[o + j])];
            const TopoMeshVertex lBefore = indexedVertices[static_cast<std::size_t>(pPolygon[o + (j + k - 1) % k])];
            const TopoMeshVertex lAfter = indexedVertices[static_cast<std::size_t>(pPolygon[o + (j + 1) % k])];
            const TopoMeshEdge lIn = mesh->findEdge(lBefore, lCorner);
            const TopoMeshEdge lOut = mesh->findEdge(lCorner, lAfter);
            if (!lIn || !lOut)
                continue;
            // Starts at the edge from the corner back to its predecessor and rotates until the
            // edge to its successor. The step bound and the check for a full turn end the rotation
            // if that edge is never met.
            TopoMeshEdge e = lIn.twin();
            for (int lSteps = 0; e && e != lOut && lSteps <= mesh->numEdges(); ++lSteps)
            {
                lOutside.push_back(e.face());
                e = e.prev().twin();
                if (e == lIn.twin())
                    break;
            }
        }
    }
    std::sort(lOutside.begin(), lOutside.end());
    lOutside.erase(std::unique(lOutside.begin(), lOutside.end()), lOutside.end());
    // A border edge can contribute a null face, which is skipped.
    for (TopoMeshFace f : lOutside)
        if (f)
            mesh->deleteFace(f);
    return true;
}

// Appends the faces whose corners are all input points. Index -1 and the envelope's pointCount to
// pointCount + 2 both fail the range check, so triangles reaching the envelope disappear here.
bool Tess2dConstrainedTriangulate::convertMesh(std::vector<int>& pTriangles) const
{
    if (!mesh)
        return false;
    pTriangles.reserve(pTriangles.size() + 3 * static_cast<std::size_t>(mesh->numFaces()));
    for (TopoMeshFace f = mesh->firstFace(); f; f = f.next())
    {
        if (f.numVertices() != 3)
            continue;
        const TopoMeshEdge e = f.edge();
        // Origin of the edge, of its successor and of its predecessor: the three corners in the
        // face's own order, which keeps the orientation.
        const int lIndices[3] = {indexOf(e.origin()), indexOf(e.next().origin()), indexOf(e.prev().origin())};
        bool lInside = true;
        for (int lIndex : lIndices)
            lInside = lInside && lIndex >= 0 && lIndex < pointCount;
        if (lInside)
            pTriangles.insert(pTriangles.end(), lIndices, lIndices + 3);
    }
    return pTriangles.size() >= 3;
}

void Tess2dConstrainedTriangulate::outEdges(TopoMeshVertex& pVertex, std::vector<TopoMeshEdge>& pList) const
{
    pList.clear();
    for (TopoMeshEdgeVertexIterator i(pVertex); !i.atEnd(); i.next())
        pList.push_back(i.edge());
}

int Tess2dConstrainedTriangulate::outgoingEdgesCount(TopoMeshVertex& pVertex) const
{
    return pVertex.valence();
}

bool Tess2dConstrainedTriangulate::isVertexInMesh(TopoMeshVertex& pVertex) const
{
    if (!mesh)
        return false;
    for (TopoMeshVertex v = mesh->firstVertex(); v; v = v.next())
        if (v == pVertex)
            return true;
    return false;
}

// A missing mesh counts as triangular, since it has no face that breaks the rule.
bool Tess2dConstrainedTriangulate::isMeshTriangular() const
{
    if (!mesh)
        return true;
    for (TopoMeshFace f = mesh->firstFace(); f; f = f.next())
        if (f.numVertices() != 3)
            return false;
    return true;
}

// Reads the first three corners, so the face has to be a triangle for them to describe it fully.
void Tess2dConstrainedTriangulate::faceVertices(TopoMeshFace& pFace, Point2& p0, Point2& p1, Point2& p2) const
{
    const TopoMeshEdge e = pFace.edge();
    p0 = Flat(e.origin());
    p1 = Flat(e.next().origin());
    p2 = Flat(e.next().next().origin());
}

// Splits the edge at pPoint and joins the new vertex to the opposite corner on both sides. The
// vertex is not recorded, so indexOf gives -1 for it and convertMesh drops its triangles unless
// record is called.
TopoMeshVertex Tess2dConstrainedTriangulate::splitFaceAlongEdge(TopoMeshFace& pFace, TopoMeshEdge& pEdge,
                                                                Point& pPoint)
{
    const TopoMeshEdge lTwin = pEdge.twin();
    const TopoMeshVertex v = mesh->subdivideEdge(pEdge, pPoint);
    mesh->subdivideFace(pFace, v, pEdge.prev().origin());
    if (lTwin)
        mesh->subdivideFace(lTwin.face(), lTwin.prev().origin(), v);
    return v;
}

// The quad is convex when its diagonals cross: c and d must fall on different sides of ab, and a
// and b on different sides of cd.
bool Tess2dConstrainedTriangulate::isEdgeAndTwinConvexQuad(TopoMeshEdge& pEdge) const
{
    const TopoMeshEdge t = pEdge.twin();
    if (!t)
        return false;
    const Point2 a = Flat(pEdge.origin()), b = Flat(pEdge.end());
    const Point2 c = Flat(pEdge.prev().origin()), d = Flat(t.prev().origin());
    if (pointInRelationToDirectedEdge(c, a, b) == pointInRelationToDirectedEdge(d, a, b))
        return false;
    return pointInRelationToDirectedEdge(a, c, d) != pointInRelationToDirectedEdge(b, c, d);
}

bool Tess2dConstrainedTriangulate::isEdgeAConstraint(TopoMeshEdge& pEdge, const std::vector<int>& pPolygon,
                                                     const std::vector<int>& pLoopSizes) const
{
    const int s = indexOf(pEdge.origin());
    const int e = indexOf(pEdge.end());
    if (s < 0 || e < 0 || s > pointCount + 2 || e > pointCount + 2 || s == e)
        return false;
    std::size_t lOffset = 0;
    for (int lSize : pLoopSizes)
    {
        const std::size_t o = lOffset;
        // Callers can reach this method with unchecked loops, so a negative size counts as empty
        // and the offset is tested against the index list.
        const std::size_t m = lSize < 0 ? 0 : static_cast<std::size_t>(lSize);
        lOffset += m;
        if (lOffset > pPolygon.size())
            return false;
        std::size_t lStart = m, lEnd = m;
        for (std::size_t i = 0; i < m && lStart == m; ++i)
            if (pPolygon[o + i] == s)
                lStart = i;
        // Position 0 is tried last, so a closing index is found next to its predecessor. In 0 1 2
        // 3 0 the edge 3->0 has its start at 3 and its end at 4, which are neighbours.
        for (std::size_t i = 1; i < m && lEnd == m; ++i)
            if (pPolygon[o + i] == e)
                lEnd = i;
        if (lEnd == m && m > 0 && pPolygon[o] == e)
            lEnd = 0;
        if (lStart == m || lEnd == m)
            continue;
        // The first loop containing both ends decides; later loops are not searched.
        return lStart + 1 == lEnd || lEnd + 1 == lStart;
    }
    return false;
}

bool triangulate(const std::vector<Point>& pPoints, const std::vector<int>& pPolygon,
                 const std::vector<int>& pLoopSizes, std::vector<int>& pTriangles)
{
    pTriangles.clear();
    if (pPoints.size() < 3 || pLoopSizes.empty() || !InputUsable(pPoints, pPolygon, pLoopSizes))
        return false;
    const std::size_t m = static_cast<std::size_t>(pLoopSizes[0]);
    if (m == 0)
        return false;
    // Sums over the loop's edges to a normal as long as twice the enclosed area, which also works
    // for concave loops. The unit square (0,0) (1,0) (1,1) (0,1) gives nz = -2. Its sign is not
    // relied on, because the orientation is measured in the plane below. A repeated closing index
    // adds a zero-length edge and changes nothing.
    double nx = 0.0, ny = 0.0, nz = 0.0;
    for (std::size_t i = 0; i < m; ++i)
    {
        const Point& p = pPoints[static_cast<std::size_t>(pPolygon[i])];
        const Point& q = pPoints[static_cast<std::size_t>(pPolygon[(i + 1) % m])];
        nx += (q.y - p.y) * (q.z + p.z);
        ny += (q.z - p.z) * (q.x + p.x);
        nz += (q.x - p.x) * (p.y + q.y);
    }
    const hxLinear::Normal lNormal(nx, ny, nz);
    if (!lNormal.valid)
        return false;
    // The usual perpendicular vanishes for normals along (1, -1, 1); another axis serves then.
    hxLinear::Vector u = hxLinear::Vector(lNormal).orthogonalVector();
    if (!(u.length2() > hxLinear::epsilon2Tol))
        u = hxLinear::cross(lNormal, hxLinear::Vector::xAxis);
    const hxLinear::Vector v = hxLinear::cross(lNormal, u);
    hxLinear::ParamPlane lPlane;
    lPlane.normal = lNormal;
    lPlane.u = u;
    lPlane.v = v;
    std::vector<Point2> lFlat;
    lFlat.reserve(pPoints.size());
    // All points are projected, used or not, so the indices stay valid for the flat list.
    for (const Point& p : pPoints)
        lFlat.push_back(hxLinear::projectParam(p, lPlane));
    // The cross products sum to twice the signed area of the projected first loop; positive means
    // counter-clockwise in u and v.
    double lTwiceArea = 0.0;
    for (std::size_t i = 1; i <= m; ++i)
    {
        const Point2& q = lFlat[static_cast<std::size_t>(pPolygon[i - 1])];
        const Point2& r = lFlat[static_cast<std::size_t>(pPolygon[i % m])];
        lTwiceArea += q.x * r.y - r.x * q.y;
    }
    Tess2dConstrainedTriangulate lTriangulator;
    return lTriangulator.triangulate(lFlat, 0, pPolygon, pLoopSizes, lTwiceArea / 2.0 > 0.0, pTriangles);
}

// Five indices 0 to 4 give (0,1,2), (0,2,3) and (0,3,4), which tile the polygon when it is convex.
// A refused polygon leaves pTriangles as it was.
bool splitPolygonToTriangles(const std::vector<int>& pPolygon, std::vector<int>& pTriangles)
{
    if (pPolygon.size() < 3)
        return false;
    pTriangles.clear();
    for (std::size_t i = 2; i < pPolygon.size(); ++i)
        pTriangles.insert(pTriangles.end(), {pPolygon[0], pPolygon[i - 1], pPolygon[i]});
    return true;
}
} // namespace hxTess
