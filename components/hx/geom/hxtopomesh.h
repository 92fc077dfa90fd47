#ifndef HX_GEOM_HXTOPOMESH_H
#define HX_GEOM_HXTOPOMESH_H

// A polygon mesh with half-edge connectivity. Vertices, directed edges and faces are records of
// three fixed-size block allocators; the handles below are one pointer each, compare by record
// address (so they can key ordered maps) and test true when they hold a record. In a mesh of
// counter-clockwise faces the outgoing edges of a vertex are visited counter-clockwise first.

#include "hx/linear/hxlineartypes.h"

#include <map>
#include <memory>
#include <vector>

namespace hxGeom
{
struct TopoMeshEdgeData;
struct TopoMeshFaceData;

struct TopoMeshVertexData
{
    hxLinear::Point point;
    TopoMeshEdgeData* edge;
    TopoMeshVertexData* next;
    TopoMeshVertexData* prev;
};

struct TopoMeshEdgeData
{
    TopoMeshVertexData* vertex;
    TopoMeshEdgeData* next;
    TopoMeshEdgeData* prev;
    TopoMeshEdgeData* twin;
    TopoMeshFaceData* face;
    TopoMeshEdgeData* listNext;
    TopoMeshEdgeData* listPrev;
};

struct TopoMeshFaceData
{
    TopoMeshEdgeData* edge;
    TopoMeshFaceData* next;
    TopoMeshFaceData* prev;
};

class TopoMeshEdge;
class TopoMeshFace;

template <typename D> class TopoMeshHandle
{
public:
    constexpr TopoMeshHandle(D* pData = nullptr) : mData(pData) {}
    D* data() const { return mData; }
    explicit operator bool() const { return mData != nullptr; }
    friend bool operator==(TopoMeshHandle a, TopoMeshHandle b) { return a.mData == b.mData; }
    friend bool operator!=(TopoMeshHandle a, TopoMeshHandle b) { return a.mData != b.mData; }
    friend bool operator<(TopoMeshHandle a, TopoMeshHandle b) { return std::less<D*>()(a.mData, b.mData); }

protected:
    D* mData;
};

class TopoMeshVertex : public TopoMeshHandle<TopoMeshVertexData>
{
public:
    using TopoMeshHandle::TopoMeshHandle;
    const hxLinear::Point& point() const { return mData->point; }
    void setPoint(const hxLinear::Point& p) const { mData->point = p; }
    inline TopoMeshEdge edge() const;
    TopoMeshVertex next() const { return mData->next; }
    TopoMeshVertex prev() const { return mData->prev; }
    // Outgoing edges the iterator visits; 0 without edge.
    int valence() const;
    bool onBoundary() const;
    // The first face around this vertex that has w among its corners.
    TopoMeshFace adjacent(TopoMeshVertex w) const;
};

class TopoMeshEdge : public TopoMeshHandle<TopoMeshEdgeData>
{
public:
    using TopoMeshHandle::TopoMeshHandle;
    TopoMeshVertex vertex() const { return mData->vertex; }
    TopoMeshVertex origin() const { return mData->vertex; }
    TopoMeshVertex end() const { return mData->next->vertex; }
    TopoMeshEdge next() const { return mData->next; }
    TopoMeshEdge prev() const { return mData->prev; }
    TopoMeshEdge twin() const { return mData->twin; }
    inline TopoMeshFace face() const;
    TopoMeshEdge listNext() const { return mData->listNext; }
    // The vertex this edge shares with edge f; null for f itself, its twin or no shared vertex.
    TopoMeshVertex adjacent(TopoMeshEdge f) const;
    bool adjacent(TopoMeshVertex v) const;
};

class TopoMeshFace : public TopoMeshHandle<TopoMeshFaceData>
{
public:
    using TopoMeshHandle::TopoMeshHandle;
    TopoMeshEdge edge() const { return mData->edge; }
    TopoMeshFace next() const { return mData->next; }
    TopoMeshFace prev() const { return mData->prev; }
    // The face's edge whose origin is v, or null.
    TopoMeshEdge adjacent(TopoMeshVertex v) const;
    // The face's first edge whose twin lies in g, or null.
    TopoMeshEdge adjacent(TopoMeshFace g) const;
    int numVertices() const;
    hxLinear::Point centroid() const;
};

TopoMeshEdge TopoMeshVertex::edge() const
{
    return mData->edge;
}

TopoMeshFace TopoMeshEdge::face() const
{
    return mData->face;
}

// The outgoing edges of a vertex: round it by the twin of the predecessor until the start comes
// back or a boundary is met, then from the start the other way to the other boundary.
class TopoMeshEdgeVertexIterator
{
public:
    explicit TopoMeshEdgeVertexIterator(TopoMeshVertex v)
        : vertex(v.data()), current(v ? v.data()->edge : nullptr), firstPass(true)
    {
    }
    TopoMeshEdge edge() const { return current; }
    bool atEnd() const { return current == nullptr; }
    void next();

private:
    TopoMeshVertexData* vertex;
    TopoMeshEdgeData* current;
    bool firstPass;
};

class TopoMeshBoundaryIterator
{
public:
    // Start and current edge: the first outgoing edge of v without twin; null when none.
    void reset(TopoMeshVertex v, bool pFlag);
    // Over v's outgoing edges: an edge without twin becomes next, an edge whose predecessor has no
    // twin makes that predecessor prev (the last one met wins).
    static void getPrevNextEdges(TopoMeshVertex v, TopoMeshEdge& pPrev, TopoMeshEdge& pNext);
    TopoMeshEdge start() const { return mStart; }
    TopoMeshEdge current() const { return mCurrent; }
    bool flag() const { return mFlag; }

private:
    TopoMeshEdge mStart;
    TopoMeshEdge mCurrent;
    bool mFlag = false;
};

class TopoMeshImpl;

class TopoMesh
{
public:
    // Maps from the records of the copied mesh to those of the copy, filled by copy.
    struct CopyData
    {
        std::map<TopoMeshVertex, TopoMeshVertex>* vertices = nullptr;
        std::map<TopoMeshEdge, TopoMeshEdge>* edges = nullptr;
        std::map<TopoMeshFace, TopoMeshFace>* faces = nullptr;
    };

    TopoMesh();
    TopoMesh(const TopoMesh& pOther);
    TopoMesh& operator=(const TopoMesh& pOther);
    ~TopoMesh();
    void swap(TopoMesh& pOther);
    void copy(const TopoMesh& pOther, CopyData& pCopyData);

    int numVertices() const;
    int numFaces() const;
    int numEdges() const;
    TopoMeshVertex firstVertex() const;
    TopoMeshFace firstFace() const;
    TopoMeshEdge firstEdge() const;

    TopoMeshVertex allocVertex();
    TopoMeshVertex allocVertex(const hxLinear::Point& p);
    TopoMeshEdge allocEdge();
    TopoMeshFace allocFace();
    void freeVertex(TopoMeshVertex v);
    void freeEdge(TopoMeshEdge e);
    void freeFace(TopoMeshFace f);
    TopoMeshFace allocTriangle(TopoMeshVertex a, TopoMeshVertex b, TopoMeshVertex c);
    TopoMeshFace allocQuad(TopoMeshVertex a, TopoMeshVertex b, TopoMeshVertex c, TopoMeshVertex d);
    // Null for an empty list.
    TopoMeshFace allocFace(const std::vector<TopoMeshVertex>& pVertices);

    // Directed: the outgoing edge of a ending at b.
    TopoMeshEdge findEdge(TopoMeshVertex a, TopoMeshVertex b) const;

    TopoMeshVertex subdivideFace(TopoMeshFace f, const hxLinear::Point& p);
    // Null, and nothing changed, unless u and w are two corners of f.
    TopoMeshEdge subdivideFace(TopoMeshFace f, TopoMeshVertex u, TopoMeshVertex w);
    TopoMeshVertex subdivideFace(TopoMeshFace f, TopoMeshEdge e, const hxLinear::Point& p);
    TopoMeshFace subdivideFace(TopoMeshFace f, TopoMeshVertex u, TopoMeshVertex w,
                               const std::vector<hxLinear::Point>& pPoints);
    bool swapEdge(TopoMeshEdge e);
    bool deleteEdge(TopoMeshEdge e);
    void deleteFace(TopoMeshFace f);
    TopoMeshFace splitFace(TopoMeshEdge e1, TopoMeshEdge e2);
    void subdivideEdge(TopoMeshEdge e, TopoMeshVertex v);
    TopoMeshVertex subdivideEdge(TopoMeshEdge e, const hxLinear::Point& p);
    TopoMeshVertex splitVertex(TopoMeshVertex v, TopoMeshEdge e);
    void splitVertex(TopoMeshEdge a, TopoMeshEdge b);
    void splitEdge(TopoMeshEdge e);
    // Null, and nothing changed, when e.prev has no twin or e's face is not a triangle.
    TopoMeshVertex contractEdge(TopoMeshEdge e);
    // Only for valence 2, or valence 1 on the boundary.
    void deleteValenceTwoVertex(TopoMeshVertex v);
    // Valence 1 or 3 (interior) only; otherwise nothing changes and the result is null.
    TopoMeshFace deleteVertex(TopoMeshVertex v);
    void mergeVertices(TopoMeshEdge a, TopoMeshEdge b);
    void setEdgeToVertexPointers(TopoMeshVertex v);
    void fixFirstEdgeOnStartVertex(TopoMeshEdge e);
    static void setTwins(TopoMeshEdge e, TopoMeshEdge f);

private:
    std::unique_ptr<TopoMeshImpl> impl;
};
} // namespace hxGeom

#endif
