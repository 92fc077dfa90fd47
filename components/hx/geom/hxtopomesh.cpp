/*
 * Walks around the vertices and faces of a half-edge mesh and gives callers a front for changing
 * it. An edge belongs to the closed next/prev loop of one face, and its twin is the opposite edge
 * in the neighbouring face, or null on the boundary. The questions about a vertex build on
 * TopoMeshEdgeVertexIterator, those about a face follow next until the loop closes. TopoMesh owns
 * a TopoMeshImpl, unwraps the handles it is given and leaves the changes to the links to it.
 */
#include "hx/geom/hxtopomesh.h"

#include "hx/geom/internal/hxtopomeshimpl.h"

#include <utility>

namespace hxGeom
{
void TopoMeshEdgeVertexIterator::next()
{
    if (!current)
        return;
    if (firstPass)
    {
        // The previous edge in the face ends at the vertex, so its twin starts there again, one
        // face further round.
        current = current->prev->twin;
        // Back at the first edge, the circle is closed and every edge has been seen once.
        if (current == vertex->edge)
        {
            current = nullptr;
            firstPass = false;
        }
        else if (!current)
        {
            // The boundary stopped the walk, so the rest lies on the other side of the first edge.
            // With edges e0, e1, e2 in a fan and e1 as the vertex's own edge, the first pass gives
            // e1 and e2, and the second starts from e1 and gives e0.
            firstPass = false;
            Ed* lTwin = vertex->edge->twin;
            current = lTwin ? lTwin->next : nullptr;
        }
        return;
    }
    // The second pass goes the opposite way round and ends at the other boundary, where there is
    // no twin.
    current = current->twin ? current->twin->next : nullptr;
}

int TopoMeshVertex::valence() const
{
    // Counts the edges that start at the vertex. On a boundary one more edge only arrives there
    // and is not counted, so the corner of a lone triangle has valence 1.
    int lCount = 0;
    for (TopoMeshEdgeVertexIterator i(*this); !i.atEnd(); i.next())
        ++lCount;
    return lCount;
}

bool TopoMeshVertex::onBoundary() const
{
    for (TopoMeshEdgeVertexIterator i(*this); !i.atEnd(); i.next())
        if (!i.edge().twin())
            return true;
    return false;
}

TopoMeshFace TopoMeshVertex::adjacent(TopoMeshVertex w) const
{
    for (TopoMeshEdgeVertexIterator i(*this); !i.atEnd(); i.next())
    {
        const TopoMeshFace f = i.edge().face();
        // It is enough that w is a corner of the face; the two vertices need not be joined by an
        // edge.
        if (f && f.adjacent(w))
            return f;
    }
    return TopoMeshFace();
}

TopoMeshVertex TopoMeshEdge::adjacent(TopoMeshEdge f) const
{
    // An edge shares both ends with itself and with its twin, so there is no single common vertex
    // to answer.
    if (!f || f == *this || f == twin())
        return TopoMeshVertex();
    if (origin() == f.origin() || origin() == f.end())
        return origin();
    if (end() == f.end() || end() == f.origin())
        return end();
    return TopoMeshVertex();
}

bool TopoMeshEdge::adjacent(TopoMeshVertex v) const
{
    return origin() == v || end() == v;
}

TopoMeshEdge TopoMeshFace::adjacent(TopoMeshVertex v) const
{
    Ed* lFirst = mData->edge;
    Ed* e = lFirst;
    // The loop is a ring without a null at its end, so the test comes after the step; a face
    // without edges is skipped altogether.
    if (e)
        do
        {
            if (e->vertex == v.data())
                return e;
            e = e->next;
        } while (e != lFirst);
    return TopoMeshEdge();
}

TopoMeshEdge TopoMeshFace::adjacent(TopoMeshFace g) const
{
    Ed* lFirst = mData->edge;
    Ed* e = lFirst;
    if (e)
        do
        {
            // A boundary edge has no twin and cannot lead to g. If the faces share several edges,
            // the first one from the face's own edge on is returned.
            if (e->twin && e->twin->face == g.data())
                return e;
            e = e->next;
        } while (e != lFirst);
    return TopoMeshEdge();
}

int TopoMeshFace::numVertices() const
{
    // Counts the steps round the ring, so a vertex the ring passes twice counts twice. The count
    // ends only if the next links lead back to the first edge.
    int lCount = 0;
    Ed* e = mData->edge;
    if (e)
        do
        {
            ++lCount;
            e = e->next;
        } while (e != mData->edge);
    return lCount;
}

hxLinear::Point TopoMeshFace::centroid() const
{
    std::vector<hxLinear::Point> lPoints;
    Ed* e = mData->edge;
    if (e)
        do
        {
            lPoints.push_back(e->vertex->point);
            e = e->next;
        } while (e != mData->edge);
    // A face without edges gives a default point rather than a combination of nothing.
    if (lPoints.empty())
        return hxLinear::Point();
    return hxLinear::combine(static_cast<int>(lPoints.size()), lPoints.data());
}

void TopoMeshBoundaryIterator::reset(TopoMeshVertex v, bool pFlag)
{
    // Cleared first, so for a vertex inside the mesh both edges stay null.
    mStart = mCurrent = TopoMeshEdge();
    mFlag = pFlag;
    for (TopoMeshEdgeVertexIterator i(v); !i.atEnd(); i.next())
        if (!i.edge().twin())
        {
            mStart = mCurrent = i.edge();
            return;
        }
}

void TopoMeshBoundaryIterator::getPrevNextEdges(TopoMeshVertex v, TopoMeshEdge& pPrev, TopoMeshEdge& pNext)
{
    pPrev = pNext = TopoMeshEdge();
    for (TopoMeshEdgeVertexIterator i(v); !i.atEnd(); i.next())
    {
        // The boundary edge that leaves v is among those visited. The one that arrives is not, so
        // it is reached as the previous edge of a visited one. Inside the mesh neither is found
        // and both outputs stay null.
        if (!i.edge().twin())
            pNext = i.edge();
        if (!i.edge().prev().twin())
            pPrev = i.edge().prev();
    }
}

TopoMesh::TopoMesh() : impl(new TopoMeshImpl) {}

TopoMesh::TopoMesh(const TopoMesh& pOther) : impl(new TopoMeshImpl)
{
    impl->copy(*pOther.impl, nullptr);
}

TopoMesh& TopoMesh::operator=(const TopoMesh& pOther)
{
    // The copy is complete before anything changes, so a failure while copying leaves this mesh as
    // it was, and assigning a mesh to itself works too. The former contents go away with lCopy.
    TopoMesh lCopy(pOther);
    swap(lCopy);
    return *this;
}

// Defined here, where TopoMeshImpl is a complete type, as the owning pointer needs in order to
// delete it.
TopoMesh::~TopoMesh() = default;

void TopoMesh::swap(TopoMesh& pOther)
{
    std::swap(impl, pOther.impl);
}

void TopoMesh::copy(const TopoMesh& pOther, CopyData& pCopyData)
{
    // Filled apart and swapped in at the end, so pOther may be this very mesh. The former contents
    // are released on return, and handles into them must not be used afterwards.
    std::unique_ptr<TopoMeshImpl> lNew(new TopoMeshImpl);
    lNew->copy(*pOther.impl, &pCopyData);
    std::swap(impl, lNew);
}

int TopoMesh::numVertices() const
{
    return impl->vertexCount;
}

int TopoMesh::numFaces() const
{
    return impl->faceCount;
}

int TopoMesh::numEdges() const
{
    return impl->edgeCount;
}

TopoMeshVertex TopoMesh::firstVertex() const
{
    return impl->vertexHead;
}

TopoMeshFace TopoMesh::firstFace() const
{
    return impl->faceHead;
}

TopoMeshEdge TopoMesh::firstEdge() const
{
    return impl->edgeHead;
}

TopoMeshVertex TopoMesh::allocVertex()
{
    return impl->allocVertex();
}

TopoMeshVertex TopoMesh::allocVertex(const hxLinear::Point& p)
{
    return impl->allocVertex(p);
}

TopoMeshEdge TopoMesh::allocEdge()
{
    return impl->allocEdge();
}

TopoMeshFace TopoMesh::allocFace()
{
    return impl->allocFace();
}

void TopoMesh::freeVertex(TopoMeshVertex v)
{
    impl->freeVertex(v.data());
}

void TopoMesh::freeEdge(TopoMeshEdge e)
{
    impl->freeEdge(e.data());
}

void TopoMesh::freeFace(TopoMeshFace f)
{
    impl->freeFace(f.data());
}

TopoMeshFace TopoMesh::allocTriangle(TopoMeshVertex a, TopoMeshVertex b, TopoMeshVertex c)
{
    // The order of the corners is passed on as given.
    const Vx* lVertices[] = {a.data(), b.data(), c.data()};
    return impl->allocFace(lVertices, 3);
}

TopoMeshFace TopoMesh::allocQuad(TopoMeshVertex a, TopoMeshVertex b, TopoMeshVertex c, TopoMeshVertex d)
{
    const Vx* lVertices[] = {a.data(), b.data(), c.data(), d.data()};
    return impl->allocFace(lVertices, 4);
}

TopoMeshFace TopoMesh::allocFace(const std::vector<TopoMeshVertex>& pVertices)
{
    std::vector<const Vx*> lVertices;
    lVertices.reserve(pVertices.size());
    for (TopoMeshVertex v : pVertices)
    {
        // One null handle rejects the whole list before the implementation is called, so the mesh
        // is unchanged.
        if (!v)
            return TopoMeshFace();
        lVertices.push_back(v.data());
    }
    return impl->allocFace(lVertices.data(), lVertices.size());
}

TopoMeshEdge TopoMesh::findEdge(TopoMeshVertex a, TopoMeshVertex b) const
{
    return TopoMeshImpl::findEdge(a.data(), b.data());
}

TopoMeshVertex TopoMesh::subdivideFace(TopoMeshFace f, const hxLinear::Point& p)
{
    return impl->subdivideFace(f.data(), p);
}

TopoMeshEdge TopoMesh::subdivideFace(TopoMeshFace f, TopoMeshVertex u, TopoMeshVertex w)
{
    return impl->subdivideFace(f.data(), u.data(), w.data());
}

TopoMeshVertex TopoMesh::subdivideFace(TopoMeshFace f, TopoMeshEdge e, const hxLinear::Point& p)
{
    return impl->subdivideFace(f.data(), e.data(), p);
}

TopoMeshFace TopoMesh::subdivideFace(TopoMeshFace f, TopoMeshVertex u, TopoMeshVertex w,
                                     const std::vector<hxLinear::Point>& pPoints)
{
    return impl->subdivideFace(f.data(), u.data(), w.data(), pPoints);
}

bool TopoMesh::swapEdge(TopoMeshEdge e)
{
    return impl->swapEdge(e.data());
}

bool TopoMesh::deleteEdge(TopoMeshEdge e)
{
    return impl->deleteEdge(e.data());
}

void TopoMesh::deleteFace(TopoMeshFace f)
{
    impl->deleteFace(f.data());
}

TopoMeshFace TopoMesh::splitFace(TopoMeshEdge e1, TopoMeshEdge e2)
{
    return impl->splitFace(e1.data(), e2.data());
}

void TopoMesh::subdivideEdge(TopoMeshEdge e, TopoMeshVertex v)
{
    impl->subdivideEdge(e.data(), v.data());
}

TopoMeshVertex TopoMesh::subdivideEdge(TopoMeshEdge e, const hxLinear::Point& p)
{
    return impl->subdivideEdge(e.data(), p);
}

TopoMeshVertex TopoMesh::splitVertex(TopoMeshVertex v, TopoMeshEdge e)
{
    return impl->splitVertex(v.data(), e.data());
}

void TopoMesh::splitVertex(TopoMeshEdge a, TopoMeshEdge b)
{
    impl->splitVertex(a.data(), b.data());
}

void TopoMesh::splitEdge(TopoMeshEdge e)
{
    impl->splitEdge(e.data());
}

TopoMeshVertex TopoMesh::contractEdge(TopoMeshEdge e)
{
    return impl->contractEdge(e.data());
}

void TopoMesh::deleteValenceTwoVertex(TopoMeshVertex v)
{
    if (!v)
        return;
    // A boundary vertex where two edges meet has valence 1, since the arriving edge is not
    // counted; both forms are therefore let through. Any other vertex is left alone without a
    // message.
    const int lValence = v.valence();
    if (lValence == 2 || (lValence == 1 && v.onBoundary()))
        impl->deleteValenceTwoVertex(v.data());
}

TopoMeshFace TopoMesh::deleteVertex(TopoMeshVertex v)
{
    // A null handle is answered here with a null face and does not reach the implementation.
    return v ? impl->deleteVertex(v.data()) : TopoMeshFace();
}

void TopoMesh::mergeVertices(TopoMeshEdge a, TopoMeshEdge b)
{
    impl->mergeVertices(a.data(), b.data());
}

void TopoMesh::setEdgeToVertexPointers(TopoMeshVertex v)
{
    impl->setEdgeToVertexPointers(v.data());
}

void TopoMesh::fixFirstEdgeOnStartVertex(TopoMeshEdge e)
{
    TopoMeshImpl::fixFirstEdgeOnStartVertex(e.data());
}

void TopoMesh::setTwins(TopoMeshEdge e, TopoMeshEdge f)
{
    // A static call that gets the two edges and not the mesh, so the mesh's own counts and lists
    // are not at hand there.
    TopoMeshImpl::setTwins(e.data(), f.data());
}
} // namespace hxGeom
