#ifndef HX_TESS_INTERNAL_HXTESSLOCATOR_H
#define HX_TESS_INTERNAL_HXTESSLOCATOR_H

#include "hx/geom/hxtopomesh.h"
#include "hx/linear/hxlineartypes.h"

#include <map>

namespace hxTess
{
namespace impl
{
// Finds the triangle of a mesh that holds a point: a walk towards it, bounded by the face
// count, then an exhaustive search.
class locator
{
public:
    locator(const hxGeom::TopoMesh* pMesh, bool pCounterClockwise) : mesh(pMesh), counterClockwise(pCounterClockwise)
    {
    }

    bool search(const hxLinear::Point2& p, hxGeom::TopoMeshFace pStartFace, hxGeom::TopoMeshFace& pFound) const;
    bool bruteForceSearch(const hxLinear::Point2& p, hxGeom::TopoMeshFace& pFound) const;
    // One entry per edge of the face in each array, from its first edge along next.
    static void meshFacePointsAndEdges(hxGeom::TopoMeshFace pFace, hxGeom::TopoMeshEdge* pEdges,
                                       hxLinear::Point2* pPoints);
    static void facesAroundFace(hxGeom::TopoMeshFace pFace, std::map<hxGeom::TopoMeshFace, bool>& pFaces);

private:
    const hxGeom::TopoMesh* mesh;
    bool counterClockwise;
};

// 1 inside or on the border, 2, 3 or 4 beyond edge 0, 1 or 2, -1 degenerate (on all three lines).
int pointInRelationToTriangle(const hxLinear::Point2& p, const hxLinear::Point2* t, bool pCounterClockwise);
} // namespace impl
} // namespace hxTess

#endif
