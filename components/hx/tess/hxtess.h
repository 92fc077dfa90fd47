#ifndef HX_TESS_HXTESS_H
#define HX_TESS_HXTESS_H

// Constrained 2D Delaunay triangulation of points with closed index loops (an outer boundary and
// holes): incremental insertion inside an enclosing triangle, loop edges forced in, the faces
// outside the outer loops and inside the holes removed. Triangles come back as input indices,
// three each, with the run's orientation.

#include "hx/geom/hxtopomesh.h"
#include "hx/linear/hxlineartypes.h"

#include <map>
#include <memory>
#include <vector>

namespace hxTess
{
// 0 on the line through a and b, 1 left of a->b, 2 right of it; swapping a and b swaps 1 and 2.
int pointInRelationToDirectedEdge(const hxLinear::Point2& p, const hxLinear::Point2& a, const hxLinear::Point2& b);

class Tess2dConstrainedTriangulate
{
public:
    Tess2dConstrainedTriangulate();
    ~Tess2dConstrainedTriangulate();
    Tess2dConstrainedTriangulate(const Tess2dConstrainedTriangulate&) = delete;
    Tess2dConstrainedTriangulate& operator=(const Tess2dConstrainedTriangulate&) = delete;

    void init();
    // Refuses (false, no triangles) an empty point list, a coordinate that is not finite, loop
    // sizes that do not add up to the index list, an index outside the points and a start index
    // outside 0 ... point count.
    bool triangulate(const std::vector<hxLinear::Point2>& pPoints, int pStartIndex, const std::vector<int>& pPolygon,
                     const std::vector<int>& pLoopSizes, bool pCounterClockwise, std::vector<int>& pTriangles);

    hxLinear::Range2d boundingBox(const std::vector<hxLinear::Point2>& pPoints) const;
    void initEnvelope(const std::vector<hxLinear::Point2>& pPoints, bool pCounterClockwise, hxLinear::Point2& p0,
                      hxLinear::Point2& p1, hxLinear::Point2& p2) const;
    void initPoints(const std::vector<hxLinear::Point2>& pPoints);
    bool insertPoints(const std::vector<hxLinear::Point2>& pPoints, int pStartIndex);
    // Flips around the new vertex from a work list; the result is that of the last edge looked at.
    bool legalizeEdge(hxGeom::TopoMeshEdge& pEdge, hxGeom::TopoMeshVertex& pVertex, int& pTests, int& pFlips);
    bool isEdgeSwapLegal(hxGeom::TopoMeshEdge& pEdge) const;
    bool circumCircleTest(const hxLinear::Point& a, const hxLinear::Point& b, const hxLinear::Point& c,
                          const hxLinear::Point& d) const;
    bool insertConstrainedEdges(const std::vector<int>& pPolygon, const std::vector<int>& pLoopSizes);
    bool insertConstrainedEdge(hxGeom::TopoMeshVertex& pFrom, hxGeom::TopoMeshVertex& pTo,
                               const std::vector<int>& pPolygon, const std::vector<int>& pLoopSizes);
    void outgoingEdges(hxGeom::TopoMeshVertex& pVertex, std::vector<hxGeom::TopoMeshEdge>& pList) const;
    bool doEdgesIntersect(hxGeom::TopoMeshEdge& pEdge, hxGeom::TopoMeshVertex& pFrom, hxGeom::TopoMeshVertex& pTo,
                          bool& pHit) const;
    // Delaunay re-triangulation of the polygon on one side of a new edge, from a work list.
    bool triangulateMeshFace(hxGeom::TopoMeshFace& pFace, hxGeom::TopoMeshEdge& pEdge);
    bool invalidateOutsideFaces(const std::vector<int>& pPolygon, const std::vector<int>& pLoopSizes);
    bool convertMesh(std::vector<int>& pTriangles) const;

    void outEdges(hxGeom::TopoMeshVertex& pVertex, std::vector<hxGeom::TopoMeshEdge>& pList) const;
    int outgoingEdgesCount(hxGeom::TopoMeshVertex& pVertex) const;
    bool isVertexInMesh(hxGeom::TopoMeshVertex& pVertex) const;
    bool isMeshTriangular() const;
    void faceVertices(hxGeom::TopoMeshFace& pFace, hxLinear::Point2& p0, hxLinear::Point2& p1,
                      hxLinear::Point2& p2) const;
    hxGeom::TopoMeshVertex splitFaceAlongEdge(hxGeom::TopoMeshFace& pFace, hxGeom::TopoMeshEdge& pEdge,
                                              hxLinear::Point& pPoint);
    bool isEdgeAndTwinConvexQuad(hxGeom::TopoMeshEdge& pEdge) const;
    bool isEdgeAConstraint(hxGeom::TopoMeshEdge& pEdge, const std::vector<int>& pPolygon,
                           const std::vector<int>& pLoopSizes) const;

    const hxGeom::TopoMesh* getMesh() const { return mesh.get(); }

private:
    int indexOf(hxGeom::TopoMeshVertex v) const;
    void record(hxGeom::TopoMeshVertex v, int pIndex);

    int pointCount = 0;
    bool counterClockwise = true;
    std::unique_ptr<hxGeom::TopoMesh> mesh;
    std::map<hxGeom::TopoMeshVertex, int> vertexIndices;
    std::vector<hxGeom::TopoMeshVertex> indexedVertices;
    std::vector<hxGeom::TopoMeshEdge> edgeList;
};

// 3D points: the plane is chosen from the first loop's normal and the orientation from its
// signed area. False with fewer than three points, no loop, or a first loop without area.
bool triangulate(const std::vector<hxLinear::Point>& pPoints, const std::vector<int>& pPolygon,
                 const std::vector<int>& pLoopSizes, std::vector<int>& pTriangles);

// A plain fan (p0, p[i-1], p[i]); false with fewer than three indices.
bool splitPolygonToTriangles(const std::vector<int>& pPolygon, std::vector<int>& pTriangles);
} // namespace hxTess

#endif
