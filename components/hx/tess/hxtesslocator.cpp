/*
 * Finds the face containing a point by walking across the mesh. Each step tests the point against
 * a triangle's three sides and crosses the first one it lies beyond; if the walk fails, all faces
 * are scanned. The mesh's orientation flag decides which side counts as outside, so it must match
 * the faces.
 */
#include "hx/tess/internal/hxtesslocator.h"

#include "hx/tess/hxtess.h"

namespace hxTess
{
using hxGeom::TopoMeshEdge;
using hxGeom::TopoMeshFace;
using hxLinear::Point2;

int pointInRelationToDirectedEdge(const Point2& p, const Point2& a, const Point2& b)
{
    // Always from the lexicographically larger end, so that swapping a and b swaps the answers.
    if (a.x > b.x || (a.x == b.x && a.y > b.y))
    {
        const double lDet = (p.x - a.x) * (b.y - a.y) - (b.x - a.x) * (p.y - a.y);
        return lDet > 0.0 ? 2 : (lDet < 0.0 ? 1 : 0);
    }
    const double lDet = (a.y - b.y) * (p.x - b.x) - (a.x - b.x) * (p.y - b.y);
    return lDet > 0.0 ? 1 : (lDet < 0.0 ? 2 : 0);
}

namespace impl
{
// Returns 1 for inside or on a side, 2 to 4 for the first side the point lies beyond, and -1 when
// it is on the line of all three, as in a collapsed triangle.
int pointInRelationToTriangle(const Point2& p, const Point2* t, bool pCounterClockwise)
{
    const int lOutside = pCounterClockwise ? 2 : 1;
    const int r0 = pointInRelationToDirectedEdge(p, t[0], t[1]);
    if (r0 == lOutside)
        return 2;
    const int r1 = pointInRelationToDirectedEdge(p, t[1], t[2]);
    if (r1 == lOutside)
        return 3;
    const int r2 = pointInRelationToDirectedEdge(p, t[2], t[0]);
    if (r2 == lOutside)
        return 4;
    return r0 == 0 && r1 == 0 && r2 == 0 ? -1 : 1;
}

namespace
{
Point2 Flat(hxGeom::TopoMeshVertex v)
{
    return Point2(v.point().x, v.point().y);
}

// The first three corners of a face; false when it has fewer.
bool Corners(TopoMeshFace f, TopoMeshEdge* pEdges, Point2* pPoints)
{
    TopoMeshEdge e = f.edge();
    for (int i = 0; i < 3; ++i)
    {
        if (!e || (i > 0 && e == f.edge()))
            return false;
        pEdges[i] = e;
        pPoints[i] = Flat(e.origin());
        e = e.next();
    }
    return true;
}
} // namespace

bool locator::search(const Point2& p, TopoMeshFace pStartFace, TopoMeshFace& pFound) const
{
    // Rounding could send the walk in circles, so it takes no more steps than the mesh has faces
    // before falling back to the scan.
    const int lLimit = mesh->numFaces();
    TopoMeshFace lFace = pStartFace;
    for (int lSteps = 0; lFace && lSteps <= lLimit;)
    {
        TopoMeshEdge lEdges[3];
        Point2 lPoints[3];
        if (!Corners(lFace, lEdges, lPoints))
            break;
        const int lRelation = pointInRelationToTriangle(p, lPoints, counterClockwise);
        if (lRelation == 1)
        {
            pFound = lFace;
            return true;
        }
        if (lRelation < 0)
            break;
        // A step out of the mesh ends the walk.
        const TopoMeshEdge lTwin = lEdges[lRelation - 2].twin();
        if (!lTwin)
            break;
        lFace = lTwin.face();
        ++lSteps;
    }
    return bruteForceSearch(p, pFound);
}

bool locator::bruteForceSearch(const Point2& p, TopoMeshFace& pFound) const
{
    for (TopoMeshFace f = mesh->firstFace(); f; f = f.next())
    {
        TopoMeshEdge lEdges[3];
        Point2 lPoints[3];
        if (Corners(f, lEdges, lPoints) && pointInRelationToTriangle(p, lPoints, counterClockwise) == 1)
        {
            pFound = f;
            return true;
        }
    }
    return false;
}

// Writes one entry per corner, so both arrays must be as long as the face has edges.
void locator::meshFacePointsAndEdges(TopoMeshFace pFace, TopoMeshEdge* pEdges, Point2* pPoints)
{
    TopoMeshEdge e = pFace.edge();
    int i = 0;
    do
    {
        pEdges[i] = e;
        pPoints[i] = Flat(e.origin());
        ++i;
        e = e.next();
    } while (e != pFace.edge());
}

void locator::facesAroundFace(TopoMeshFace pFace, std::map<TopoMeshFace, bool>& pFaces)
{
    TopoMeshEdge e = pFace.edge();
    do
    {
        // emplace keeps an entry already present, so a flag set earlier by the caller survives.
        // pFace itself is among the faces collected.
        for (hxGeom::TopoMeshEdgeVertexIterator i(e.origin()); !i.atEnd(); i.next())
            pFaces.emplace(i.edge().face(), false);
        e = e.next();
    } while (e != pFace.edge());
}
} // namespace impl
} // namespace hxTess
