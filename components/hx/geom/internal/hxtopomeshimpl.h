#ifndef HX_GEOM_INTERNAL_HXTOPOMESHIMPL_H
#define HX_GEOM_INTERNAL_HXTOPOMESHIMPL_H

#include "hx/Base/Utility/hxfsallocator.h"
#include "hx/geom/hxtopomesh.h"

#include <cstdint>
#include <vector>

namespace hxGeom
{
using Vx = TopoMeshVertexData;
using Ed = TopoMeshEdgeData;
using Fc = TopoMeshFaceData;

// The records and their three lists. Operations outside their contract refuse and change nothing.
class TopoMeshImpl
{
public:
    TopoMeshImpl();
    TopoMeshImpl(const TopoMeshImpl&) = delete;
    TopoMeshImpl& operator=(const TopoMeshImpl&) = delete;
    ~TopoMeshImpl() = default;

    // A copy of pOther, filling the maps of pCopyData that are given.
    void copy(const TopoMeshImpl& pOther, TopoMesh::CopyData* pCopyData);

    Vx* allocVertex();
    Vx* allocVertex(const hxLinear::Point& p);
    Ed* allocEdge();
    Fc* allocFace();
    void freeVertex(Vx* v);
    void freeEdge(Ed* e);
    void freeFace(Fc* f);
    Fc* allocFace(const Vx* const* pVertices, std::size_t pCount);

    static Ed* findEdge(const Vx* a, const Vx* b);

    Vx* subdivideFace(Fc* f, const hxLinear::Point& p);
    Ed* subdivideFace(Fc* f, Vx* u, Vx* w);
    Vx* subdivideFace(Fc* f, Ed* e, const hxLinear::Point& p);
    Fc* subdivideFace(Fc* f, Vx* u, Vx* w, const std::vector<hxLinear::Point>& pPoints);
    bool swapEdge(Ed* e);
    bool deleteEdge(Ed* e);
    void deleteFace(Fc* f);
    Fc* splitFace(Ed* e1, Ed* e2);
    void subdivideEdge(Ed* e, Vx* v);
    Vx* subdivideEdge(Ed* e, const hxLinear::Point& p);
    Vx* splitVertex(Vx* v, Ed* e);
    void splitVertex(Ed* a, Ed* b);
    void splitEdge(Ed* e);
    Vx* contractEdge(Ed* e);
    void deleteValenceTwoVertex(Vx* v);
    Fc* deleteVertex(Vx* v);
    void mergeVertices(Ed* a, Ed* b);
    void setEdgeToVertexPointers(Vx* v);
    static void fixFirstEdgeOnStartVertex(Ed* e);
    static void setTwins(Ed* e, Ed* f);

    hxOS::FSAllocator vertexAllocator;
    hxOS::FSAllocator edgeAllocator;
    hxOS::FSAllocator faceAllocator;
    Vx* vertexHead = nullptr;
    Vx* vertexTail = nullptr;
    Fc* faceHead = nullptr;
    Fc* faceTail = nullptr;
    Ed* edgeHead = nullptr;
    Ed* edgeTail = nullptr;
    std::int32_t vertexCount = 0;
    std::int32_t faceCount = 0;
    std::int32_t edgeCount = 0;
    // Set once an edit may have left a vertex with outgoing edges that the fan of its first
    // edge does not reach (two fans meeting at one vertex); findEdge alone then misses edges.
    bool splitFans = false;

private:
    // Work lists reused by the operations that do not call one another, so that the many small
    // edits of a triangulation cost no heap calls.
    std::vector<Ed*> cycleScratch;
    std::vector<Ed*> inScratch;
    std::vector<Ed*> outScratch;

    // Splits f between the origins of its edges eu and ew: f keeps u->w and the part from w round
    // to u, a new face gets w->u and the part from u to w; returns u->w.
    Ed* split(Fc* f, Ed* eu, Ed* ew);
    // Gives every edge whose origin is pOld the origin pNew.
    void renameOrigin(Vx* pOld, Vx* pNew);
    // Gives v as origin to every edge its iterator visits from pStart.
    static void claimFan(Vx* v, Ed* pStart);
    // Whether a and b are joined by an edge either way, wherever it lies.
    bool joined(const Vx* a, const Vx* b) const;
    // Whether the iterator from e's origin reaches e.
    static bool reachable(const Ed* e);
};
} // namespace hxGeom

#endif
