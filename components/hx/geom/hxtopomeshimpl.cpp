/*
 * Edits a polygon mesh of half-edges in place, on records drawn from block allocators, kept in
 * doubly linked lists and wired by raw pointers. An edge stores only its origin; its end is the
 * origin of its next edge, so relinking an edge also moves its end. Larger edits are built from
 * small steps such as Link, setTwins, split, deleteFace and claimFan. Edges round a vertex are
 * found from its first edge, so that pointer must be repaired while the old links can still be
 * walked. splitFans records that such a walk may miss edges, and joined then scans the edge list
 * instead.
 */
#include "hx/geom/internal/hxtopomeshimpl.h"

#include <new>

namespace hxGeom
{
namespace
{
const std::uint64_t kChunkBytes = 0x100000;

// A chunk holds at least one record, so that the allocators never hand out null.
std::uint64_t ChunkFor(std::uint64_t pRecord)
{
    // A record of 0x200000 bytes would get a chunk of exactly that size; anything up to 0x100000
    // bytes gets 0x100000.
    return pRecord > kChunkBytes ? pRecord : kChunkBytes;
}

// Value-initialises the record, so its pointers start out null even in reused memory. Tests such
// as !e->twin and !v->edge depend on that.
template <typename R> R* Take(hxOS::FSAllocator& pAllocator)
{
    void* lMemory = pAllocator.alloc();
    if (!lMemory)
        throw std::bad_alloc();
    return new (lMemory) R{};
}

// Appends a record to a doubly linked list through its next and prev members.
template <typename R, typename Next, typename Prev> void Append(R*& pHead, R*& pTail, R* r, Next pNext, Prev pPrev)
{
    r->*pNext = nullptr;
    r->*pPrev = pTail;
    if (pTail)
        pTail->*pNext = r;
    else
        pHead = r;
    pTail = r;
}

// Reads the links of r itself, so it has to run before r goes back to its allocator. A missing
// neighbour means r was the head or the tail, and that end of the list moves instead.
template <typename R, typename Next, typename Prev> void Unlink(R*& pHead, R*& pTail, R* r, Next pNext, Prev pPrev)
{
    if (r->*pPrev)
        (r->*pPrev)->*pNext = r->*pNext;
    else
        pHead = r->*pNext;
    if (r->*pNext)
        (r->*pNext)->*pPrev = r->*pPrev;
    else
        pTail = r->*pPrev;
}

// The next pointers from pStart must already form a closed cycle, otherwise the loop does not end.
// Callers therefore relink first, or call it while the old cycle is still whole.
void SetFaceOfCycle(Ed* pStart, Fc* f)
{
    Ed* e = pStart;
    do
    {
        e->face = f;
        e = e->next;
    } while (e != pStart);
}

void Link(Ed* a, Ed* b)
{
    a->next = b;
    b->prev = a;
}
} // namespace

TopoMeshImpl::TopoMeshImpl()
    : vertexAllocator(sizeof(Vx), ChunkFor(sizeof(Vx))), edgeAllocator(sizeof(Ed), ChunkFor(sizeof(Ed))),
      faceAllocator(sizeof(Fc), ChunkFor(sizeof(Fc)))
{
    vertexAllocator.setLazy();
    edgeAllocator.setLazy();
    faceAllocator.setLazy();
}

Vx* TopoMeshImpl::allocVertex()
{
    Vx* v = Take<Vx>(vertexAllocator);
    Append(vertexHead, vertexTail, v, &Vx::next, &Vx::prev);
    ++vertexCount;
    return v;
}

Vx* TopoMeshImpl::allocVertex(const hxLinear::Point& p)
{
    Vx* v = allocVertex();
    v->point = p;
    return v;
}

Ed* TopoMeshImpl::allocEdge()
{
    Ed* e = Take<Ed>(edgeAllocator);
    Append(edgeHead, edgeTail, e, &Ed::listNext, &Ed::listPrev);
    ++edgeCount;
    return e;
}

Fc* TopoMeshImpl::allocFace()
{
    Fc* f = Take<Fc>(faceAllocator);
    Append(faceHead, faceTail, f, &Fc::next, &Fc::prev);
    ++faceCount;
    return f;
}

void TopoMeshImpl::freeVertex(Vx* v)
{
    Unlink(vertexHead, vertexTail, v, &Vx::next, &Vx::prev);
    vertexAllocator.free(v);
    --vertexCount;
}

// Takes the edge out of the list and nothing more: twins, first edges and neighbours that still
// point at it must have been redirected by the caller.
void TopoMeshImpl::freeEdge(Ed* e)
{
    Unlink(edgeHead, edgeTail, e, &Ed::listNext, &Ed::listPrev);
    edgeAllocator.free(e);
    --edgeCount;
}

void TopoMeshImpl::freeFace(Fc* f)
{
    Unlink(faceHead, faceTail, f, &Fc::next, &Fc::prev);
    faceAllocator.free(f);
    --faceCount;
}

// Edge i runs from vertex i to vertex i + 1, the last one back to vertex 0, and the face's first
// edge starts at vertex 0. With a face a, b, c present, adding c, b, d finds the old b->c for the
// new c->b and makes them twins.
Fc* TopoMeshImpl::allocFace(const Vx* const* pVertices, std::size_t pCount)
{
    if (pCount == 0)
        return nullptr;
    Fc* f = allocFace();
    std::vector<Ed*> lEdges(pCount);
    for (std::size_t i = 0; i < pCount; ++i)
    {
        lEdges[i] = allocEdge();
        lEdges[i]->vertex = const_cast<Vx*>(pVertices[i]);
        lEdges[i]->face = f;
    }
    // All edges are linked before any pairing, because findEdge and the iterator read next and
    // prev of edges that may be the new ones.
    for (std::size_t i = 0; i < pCount; ++i)
        Link(lEdges[i], lEdges[(i + 1) % pCount]);
    f->edge = lEdges[0];
    for (Ed* e : lEdges)
        if (!e->vertex->edge)
            e->vertex->edge = e;
    for (Ed* e : lEdges)
    {
        // Only an edge of another face that has no twin yet is paired.
        Ed* lOpposite = findEdge(e->next->vertex, e->vertex);
        if (lOpposite && !lOpposite->twin && lOpposite->face != f && !e->twin)
            setTwins(e, lOpposite);
    }
    // A new edge that its origin's walk does not reach, for example when two faces share just a
    // corner, means findEdge can no longer be relied on alone. One such edge is enough to set the
    // flag for the mesh.
    for (const Ed* e : lEdges)
        if (!splitFans && !reachable(e))
            splitFans = true;
    return f;
}

bool TopoMeshImpl::reachable(const Ed* e)
{
    for (TopoMeshEdgeVertexIterator i{TopoMeshVertex(e->vertex)}; !i.atEnd(); i.next())
        if (i.edge().data() == e)
            return true;
    return false;
}

// The two walks are the cheap test, and a hit is final. A miss is conclusive only while no fans
// are split; after that the whole edge list is scanned, at a cost linear in the number of edges.
bool TopoMeshImpl::joined(const Vx* a, const Vx* b) const
{
    if (findEdge(a, b) || findEdge(b, a))
        return true;
    if (!splitFans)
        return false;
    // Edges from allocEdge that have not been linked yet have no end, hence the test of next.
    for (const Ed* e = edgeHead; e; e = e->listNext)
        if (e->next && ((e->vertex == a && e->next->vertex == b) || (e->vertex == b && e->next->vertex == a)))
            return true;
    return false;
}

// Walks the outgoing edges of a from its first edge, so null means that no edge to b lies in that
// fan. An edge to b in another fan of a is not seen; joined covers that case.
Ed* TopoMeshImpl::findEdge(const Vx* a, const Vx* b)
{
    for (TopoMeshEdgeVertexIterator i{TopoMeshVertex(const_cast<Vx*>(a))}; !i.atEnd(); i.next())
        if (i.edge().data()->next->vertex == b)
            return i.edge().data();
    return nullptr;
}

// Fans the face out from a new vertex: a face of n sides becomes n triangles, with f reused for
// the first side and 2n new edges as spokes. A triangle thus gains two faces and six edges. The
// old sides keep their origins and twins, so the corners' first edges stay valid.
Vx* TopoMeshImpl::subdivideFace(Fc* f, const hxLinear::Point& p)
{
    // The cycle is copied out first because the relinking below destroys the order in which it is
    // walked.
    std::vector<Ed*>& lCycle = cycleScratch;
    lCycle.clear();
    Ed* e = f->edge;
    do
    {
        lCycle.push_back(e);
        e = e->next;
    } while (e != f->edge);
    Vx* v = allocVertex(p);
    const std::size_t n = lCycle.size();
    std::vector<Ed*>& lToCentre = inScratch;
    std::vector<Ed*>& lFromCentre = outScratch;
    lToCentre.resize(n);
    lFromCentre.resize(n);
    for (std::size_t i = 0; i < n; ++i)
    {
        Ed* lSide = lCycle[i];
        Fc* lFace = i == 0 ? f : allocFace();
        lFace->edge = lSide;
        lToCentre[i] = allocEdge();
        lFromCentre[i] = allocEdge();
        // The end of the side is read here, while next still leads to the following side; the
        // second loop redirects it to the spoke.
        lToCentre[i]->vertex = lSide->next->vertex;
        lFromCentre[i]->vertex = v;
        lToCentre[i]->face = lFromCentre[i]->face = lSide->face = lFace;
    }
    for (std::size_t i = 0; i < n; ++i)
    {
        Link(lCycle[i], lToCentre[i]);
        Link(lToCentre[i], lFromCentre[i]);
        Link(lFromCentre[i], lCycle[i]);
        // The spoke from the end of side i to the centre matches the one from the centre to the
        // origin of side i + 1, which is the same corner. The modulo closes the ring at the last
        // side.
        setTwins(lToCentre[i], lFromCentre[(i + 1) % n]);
    }
    v->edge = lFromCentre[0];
    return v;
}

Ed* TopoMeshImpl::split(Fc* f, Ed* eu, Ed* ew)
{
    // Both predecessors are taken before linking, which overwrites eu->prev and ew->prev. For a
    // face a, b, c, d with eu = a->b and ew = c->d, f ends up as a->c, c->d, d->a and the new face
    // as c->a, a->b, b->c.
    Ed* lPu = eu->prev;
    Ed* lPw = ew->prev;
    Ed* lUw = allocEdge();
    Ed* lWu = allocEdge();
    Fc* g = allocFace();
    lUw->vertex = eu->vertex;
    lWu->vertex = ew->vertex;
    Link(lPu, lUw);
    Link(lUw, ew);
    Link(lPw, lWu);
    Link(lWu, eu);
    setTwins(lUw, lWu);
    f->edge = lUw;
    g->edge = lWu;
    SetFaceOfCycle(lUw, f);
    SetFaceOfCycle(lWu, g);
    return lUw;
}

Ed* TopoMeshImpl::subdivideFace(Fc* f, Vx* u, Vx* w)
{
    Ed* eu = TopoMeshFace(f).adjacent(TopoMeshVertex(u)).data();
    Ed* ew = TopoMeshFace(f).adjacent(TopoMeshVertex(w)).data();
    if (!eu || !ew || eu == ew)
        return nullptr;
    return split(f, eu, ew);
}

// Cuts a triangle off f along e = a->b. The new face is a->b, b->v, v->a and takes e itself, with
// its outer twin; in f the side a->b is replaced by a->v, v->b, so f gains one side.
Vx* TopoMeshImpl::subdivideFace(Fc* f, Ed* e, const hxLinear::Point& p)
{
    if (!e || e->face != f)
        return nullptr;
    Vx* a = e->vertex;
    Vx* b = e->next->vertex;
    Ed* lNext = e->next;
    Ed* lPrev = e->prev;
    Vx* v = allocVertex(p);
    Fc* t = allocFace();
    Ed* lBv = allocEdge();
    Ed* lVa = allocEdge();
    Ed* lAv = allocEdge();
    Ed* lVb = allocEdge();
    lBv->vertex = b;
    lVa->vertex = v;
    lAv->vertex = a;
    lVb->vertex = v;
    Link(e, lBv);
    Link(lBv, lVa);
    Link(lVa, e);
    t->edge = e;
    SetFaceOfCycle(e, t);
    Link(lPrev, lAv);
    Link(lAv, lVb);
    Link(lVb, lNext);
    lAv->face = lVb->face = f;
    // f may have had e as its first edge, and e now belongs to the new triangle.
    f->edge = lNext;
    setTwins(lAv, lVa);
    setTwins(lVb, lBv);
    a->edge = e;
    b->edge = lNext;
    v->edge = lVb;
    return v;
}

// Cuts f along a path from u through the points to w and returns the face across the path from f.
// When u and w are already neighbours in f, a triangle is first cut off their common side and its
// free corner becomes a path point; otherwise a plain diagonal is split. The remaining points are
// inserted by subdivideEdge, which cuts both sides of the path. An empty list changes nothing.
Fc* TopoMeshImpl::subdivideFace(Fc* f, Vx* u, Vx* w, const std::vector<hxLinear::Point>& pPoints)
{
    if (pPoints.empty())
        return nullptr;
    Ed* lForward = findEdge(u, w);
    Ed* lBackward = findEdge(w, u);
    Ed* lLast = nullptr;
    if (lForward && lForward->face == f)
    {
        Vx* v = subdivideFace(f, lForward, pPoints.front());
        // In f this is the edge v->w. Inserting a point shortens it to end there, and its next
        // edge carries on to w, so the points come out in their given order.
        Ed* lTowardsEnd = TopoMeshFace(f).adjacent(TopoMeshVertex(v)).data();
        for (std::size_t i = 1; i < pPoints.size(); ++i)
        {
            subdivideEdge(lTowardsEnd, pPoints[i]);
            lTowardsEnd = lTowardsEnd->next;
        }
        lLast = lTowardsEnd;
    }
    else if (lBackward && lBackward->face == f)
    {
        Vx* v = subdivideFace(f, lBackward, pPoints.back());
        Ed* lTowardsStart = TopoMeshFace(f).adjacent(TopoMeshVertex(v)).data();
        // Here f runs from w to u, so the points go in from the back. With three points the last
        // is already placed and the loop handles indices 1 and 0.
        for (std::size_t i = pPoints.size() - 1; i-- > 0;)
        {
            subdivideEdge(lTowardsStart, pPoints[i]);
            lTowardsStart = lTowardsStart->next;
        }
        lLast = TopoMeshFace(f).adjacent(TopoMeshVertex(w)).data();
    }
    else
    {
        Ed* n = subdivideFace(f, u, w);
        if (!n)
            return nullptr;
        for (const hxLinear::Point& p : pPoints)
        {
            subdivideEdge(n, p);
            n = n->next;
        }
        lLast = n;
    }
    return lLast && lLast->twin ? lLast->twin->face : nullptr;
}

// Turns the shared side of two triangles. With e = a->b, the third corner c in e's face and d in
// the twin's, e becomes c->d and the twin d->c; the faces become c, d, b and d, c, a.
bool TopoMeshImpl::swapEdge(Ed* e)
{
    if (!e || !e->twin)
        return false;
    Ed* t = e->twin;
    Ed* e1 = e->next;
    Ed* e2 = e1->next;
    Ed* t1 = t->next;
    Ed* t2 = t1->next;
    // Both sides must be triangles.
    if (e2->next != e || t2->next != t || e->face == t->face)
        return false;
    Vx* a = e->vertex;
    Vx* b = t->vertex;
    Vx* c = e2->vertex;
    Vx* d = t2->vertex;
    // If c and d are already connected, the turn would create a second edge between them.
    if (c == d || joined(c, d))
        return false;
    Fc* f = e->face;
    Fc* g = t->face;
    e->vertex = c;
    t->vertex = d;
    Link(e, t2);
    Link(t2, e1);
    Link(e1, e);
    Link(t, e2);
    Link(e2, t1);
    Link(t1, t);
    t2->face = f;
    e2->face = g;
    f->edge = e;
    g->edge = t;
    // The first edges of a and b may have been e and t, which now start at c and d, so all four
    // corners get an edge known to start there.
    a->edge = t1;
    b->edge = e1;
    c->edge = e;
    d->edge = t;
    return true;
}

// Merges the twin's face into e's face and frees the pair. An edge with the same face on both
// sides is refused, since its removal would not join two faces.
bool TopoMeshImpl::deleteEdge(Ed* e)
{
    if (!e || !e->twin || e->face == e->twin->face)
        return false;
    Ed* t = e->twin;
    Fc* f = e->face;
    Fc* g = t->face;
    // The other face is relabelled while t still closes its cycle; after the links change, t is no
    // longer part of it.
    SetFaceOfCycle(t, f);
    if (f->edge == e)
        f->edge = e->next;
    // The first edges move on before relinking, because the iterator finds its way through the
    // links and twins of e and t.
    fixFirstEdgeOnStartVertex(e);
    fixFirstEdgeOnStartVertex(t);
    Ed* lEp = e->prev;
    Ed* lEn = e->next;
    Ed* lTp = t->prev;
    Ed* lTn = t->next;
    Link(lEp, lTn);
    Link(lTp, lEn);
    freeEdge(e);
    freeEdge(t);
    freeFace(g);
    return true;
}

// Removes the face and its edges but keeps the corners, even those left without an edge.
// Neighbouring faces survive, and their edges along it become boundary edges.
void TopoMeshImpl::deleteFace(Fc* f)
{
    if (!f)
        return;
    std::vector<Ed*>& lCycle = cycleScratch;
    lCycle.clear();
    Ed* e = f->edge;
    if (e)
        do
        {
            lCycle.push_back(e);
            e = e->next;
        } while (e != f->edge);
    for (Ed* lEdge : lCycle)
    {
        Vx* v = lEdge->vertex;
        // A face inside a boundary vertex's fan cuts that fan in two.
        if (!splitFans && lEdge->twin && lEdge->prev->twin && TopoMeshVertex(v).onBoundary())
            splitFans = true;
        if (v->edge != lEdge)
            continue;
        // The next outgoing edge that survives the face.
        TopoMeshEdgeVertexIterator i{TopoMeshVertex(v)};
        Ed* lFound = nullptr;
        for (i.next(); !i.atEnd(); i.next())
            if (i.edge().data()->face != f)
            {
                lFound = i.edge().data();
                break;
            }
        // Null when the walk finds no edge outside this face. Callers such as deleteVertex take
        // that as the sign that the vertex is free.
        v->edge = lFound;
    }
    // Twins are cleared only after all corners are done, since the search above crosses from face
    // to face through them.
    for (Ed* lEdge : lCycle)
        if (lEdge->twin)
        {
            lEdge->twin->twin = nullptr;
            lEdge->twin = nullptr;
        }
    for (Ed* lEdge : lCycle)
        freeEdge(lEdge);
    freeFace(f);
}

// f keeps the part from the origin of e2 round to that of e1; the returned new face holds the part
// from e1 up to e2.
Fc* TopoMeshImpl::splitFace(Ed* e1, Ed* e2)
{
    if (!e1 || !e2 || e1 == e2 || e1->face != e2->face)
        return nullptr;
    Ed* lInF = split(e1->face, e1, e2);
    return lInF->twin->face;
}

// Shortens e to end at v and gives the rest to a new edge. The twin still spans the full length,
// so the pair is dissolved, which can cut the fans at both ends.
void TopoMeshImpl::subdivideEdge(Ed* e, Vx* v)
{
    Ed* lRest = allocEdge();
    lRest->vertex = v;
    lRest->face = e->face;
    Link(lRest, e->next);
    Link(e, lRest);
    if (e->twin)
    {
        e->twin->twin = nullptr;
        e->twin = nullptr;
        splitFans = true;
    }
    if (!v->edge)
        v->edge = lRest;
}

Vx* TopoMeshImpl::subdivideEdge(Ed* e, const hxLinear::Point& p)
{
    Vx* v = allocVertex(p);
    // Read beforehand, because the first cut clears the twin pointers.
    Ed* t = e->twin;
    // Both sides are cut and paired again, so no fan is split.
    const bool lSplitFans = splitFans;
    subdivideEdge(e, v);
    if (t)
    {
        subdivideEdge(t, v);
        // With e = a->b, e is now a->v and its next v->b, while t is b->v and its next v->a. The
        // halves therefore pair crosswise.
        setTwins(e, t->next);
        setTwins(e->next, t);
    }
    splitFans = lSplitFans;
    return v;
}

// The fan is gathered in full before any origin changes, so the iterator never walks over
// half-renamed edges. A null start leaves v without edges.
void TopoMeshImpl::claimFan(Vx* v, Ed* pStart)
{
    v->edge = pStart;
    if (!pStart)
        return;
    std::vector<Ed*> lFan;
    for (TopoMeshEdgeVertexIterator i{TopoMeshVertex(v)}; !i.atEnd(); i.next())
        lFan.push_back(i.edge().data());
    for (Ed* e : lFan)
        e->vertex = v;
}

Vx* TopoMeshImpl::splitVertex(Vx* v, Ed* e)
{
    // Edits off the triangulator's path may split fans: mark it rather than prove otherwise.
    splitFans = true;
    if (!e || e->vertex != v || !e->twin)
        return nullptr;
    Ed* t = e->twin;
    e->twin = t->twin = nullptr;
    v->edge = e;
    Vx* lNew = allocVertex(v->point);
    // t ends at v, so t->next is the outgoing edge across the cut. What the walk reaches from
    // there moves to a new vertex at the same point.
    claimFan(lNew, t->next);
    return lNew;
}

// With a ending where b starts, cuts the mesh along both edges and gives the outgoing edges from
// a's former twin onwards to a new vertex. The walk turns one way only and stops where a
// predecessor has no twin, such as the former twin of b.
void TopoMeshImpl::splitVertex(Ed* a, Ed* b)
{
    splitFans = true;
    if (!a || !b || !a->twin)
        return;
    Ed* lFormer = a->twin;
    a->twin = lFormer->twin = nullptr;
    if (b->twin)
    {
        b->twin->twin = nullptr;
        b->twin = nullptr;
    }
    Vx* lNew = allocVertex(b->vertex->point);
    lNew->edge = lFormer;
    // Bounded by the edge count in case the fan closes on itself.
    Ed* e = lFormer;
    for (std::int32_t lSteps = 0; e && lSteps < edgeCount; ++lSteps)
    {
        e->vertex = lNew;
        e = e->prev->twin;
        if (e == lFormer)
            break;
    }
    b->vertex->edge = b;
}

// Opens the mesh along e. The fan reached from t->next goes to a new vertex at the point of a, the
// one reached from t to a new vertex at the point of b, so the two sides can be moved apart.
void TopoMeshImpl::splitEdge(Ed* e)
{
    splitFans = true;
    if (!e || !e->twin)
        return;
    Ed* t = e->twin;
    e->twin = t->twin = nullptr;
    Vx* a = e->vertex;
    Vx* b = e->next->vertex;
    a->edge = e;
    b->edge = e->next;
    claimFan(allocVertex(a->point), t->next);
    claimFan(allocVertex(b->point), t);
}

// Removes the triangle a, b, c of e = a->b and moves the edges of a to b. The outer edges a->c and
// c->b, twins of the two other sides, then face each other as b->c and c->b and are paired.
Vx* TopoMeshImpl::contractEdge(Ed* e)
{
    splitFans = true;
    if (!e || e->next->next->next != e || !e->prev->twin)
        return nullptr;
    Vx* a = e->vertex;
    Vx* b = e->next->vertex;
    // Both outer twins are fetched first, as deleteFace frees the triangle's edges and clears
    // their twins.
    Ed* lPrevTwin = e->prev->twin;
    Ed* lNextTwin = e->next->twin;
    deleteFace(e->face);
    std::vector<Ed*> lFan;
    for (TopoMeshEdgeVertexIterator i{TopoMeshVertex(a)}; !i.atEnd(); i.next())
        lFan.push_back(i.edge().data());
    for (Ed* lEdge : lFan)
        lEdge->vertex = b;
    // Edges of a the fan did not reach keep no pointer to the freed vertex.
    renameOrigin(a, b);
    b->edge = lPrevTwin;
    if (lNextTwin)
        setTwins(lPrevTwin, lNextTwin);
    freeVertex(a);
    return b;
}

// Joins the two sides that meet at v: with y->v followed by v->x, the first is kept and now runs
// y->x. The other face is treated likewise, and the two kept edges become twins. A triangle on
// either side is refused, since it would be left with two sides.
void TopoMeshImpl::deleteValenceTwoVertex(Vx* v)
{
    splitFans = true;
    Ed* e = v->edge;
    if (!e)
        return;
    Ed* p = e->prev;
    if (Ed* t = p->twin)
    {
        if (e->next->next->next == e || t->next->next->next == t)
            return;
        Ed* lTp = t->prev;
        Link(p, e->next);
        Link(lTp, t->next);
        // A face whose first edge is about to be freed is given the kept edge instead.
        if (e->face->edge == e)
            e->face->edge = p;
        if (t->face->edge == t)
            t->face->edge = lTp;
        if (e->twin && e->twin != lTp)
            e->twin->twin = nullptr;
        setTwins(p, lTp);
        freeEdge(e);
        freeEdge(t);
    }
    else
    {
        if (e->next->next->next == e)
            return;
        Link(p, e->next);
        if (e->face->edge == e)
            e->face->edge = p;
        if (e->twin)
            e->twin->twin = nullptr;
        freeEdge(e);
    }
    freeVertex(v);
}

Fc* TopoMeshImpl::deleteVertex(Vx* v)
{
    splitFans = true;
    const int lValence = TopoMeshVertex(v).valence();
    if (lValence == 1)
    {
        deleteFace(v->edge->face);
        if (!v->edge)
            freeVertex(v);
        return nullptr;
    }
    if (lValence != 3 || TopoMeshVertex(v).onBoundary())
        return nullptr;
    Ed* lSpokes[3];
    int k = 0;
    for (TopoMeshEdgeVertexIterator i{TopoMeshVertex(v)}; !i.atEnd(); i.next())
        lSpokes[k++] = i.edge().data();
    // The neighbours are collected, and all three faces checked to be triangles, before anything
    // is deleted, so a refusal leaves the mesh whole.
    const Vx* lRing[3];
    for (int j = 0; j < 3; ++j)
    {
        if (lSpokes[j]->next->next->next != lSpokes[j])
            return nullptr;
        lRing[j] = lSpokes[j]->next->vertex;
    }
    // The three outgoing spokes lie in three different faces, so deleting one face does not free a
    // spoke that is still needed.
    for (Ed* lSpoke : lSpokes)
        deleteFace(lSpoke->face);
    freeVertex(v);
    // The ring follows the visiting order, which runs along the deleted outer sides; allocFace can
    // thus pair the new triangle with the neighbours left open.
    return allocFace(lRing, 3);
}

void TopoMeshImpl::renameOrigin(Vx* pOld, Vx* pNew)
{
    for (Ed* e = edgeHead; e; e = e->listNext)
        if (e->vertex == pOld)
            e->vertex = pNew;
}

// Sews two boundary edges together. Twins run in opposite directions, so the origin of b is merged
// into the end of a and the end of b into the origin of a; the vertices of a survive. For a = u->v
// and b = v->w, v is shared already and only w is replaced, by u.
void TopoMeshImpl::mergeVertices(Ed* a, Ed* b)
{
    splitFans = true;
    if (!a || !b || a == b || a->twin || b->twin)
        return;
    Vx* lAOrigin = a->vertex;
    Vx* lAEnd = a->next->vertex;
    Vx* lBOrigin = b->vertex;
    Vx* lBEnd = b->next->vertex;
    setTwins(a, b);
    const auto lReplace = [this](Vx* pOld, Vx* pNew) {
        if (pOld == pNew)
            return;
        if (pNew->edge == nullptr)
            pNew->edge = pOld->edge;
        // Goes through the whole edge list, so edges in separate fans of the old vertex are
        // renamed too before it is freed.
        renameOrigin(pOld, pNew);
        freeVertex(pOld);
    };
    if (lBOrigin != lAEnd)
        lReplace(lBOrigin, lAEnd);
    if (lBEnd != lAOrigin)
        lReplace(lBEnd, lAOrigin);
}

void TopoMeshImpl::setEdgeToVertexPointers(Vx* v)
{
    splitFans = true;
    claimFan(v, v->edge);
}

// Moves the vertex on to the next edge its walk visits, or to null when e was the sole one. e must
// still be linked and paired when this is called.
void TopoMeshImpl::fixFirstEdgeOnStartVertex(Ed* e)
{
    Vx* v = e->vertex;
    if (v->edge != e)
        return;
    TopoMeshEdgeVertexIterator i{TopoMeshVertex(v)};
    i.next();
    v->edge = i.edge().data();
}

void TopoMeshImpl::setTwins(Ed* e, Ed* f)
{
    e->twin = f;
    f->twin = e;
}

// Works in two passes, because the records point at one another: first all are allocated and
// entered in the maps, then the edges are wired through them. Walking the lists in order keeps the
// list order in the copy. Nothing already in this mesh is cleared.
void TopoMeshImpl::copy(const TopoMeshImpl& pOther, TopoMesh::CopyData* pCopyData)
{
    std::map<TopoMeshVertex, TopoMeshVertex> lVertices;
    std::map<TopoMeshEdge, TopoMeshEdge> lEdges;
    std::map<TopoMeshFace, TopoMeshFace> lFaces;
    auto& lVertexMap = pCopyData && pCopyData->vertices ? *pCopyData->vertices : lVertices;
    auto& lEdgeMap = pCopyData && pCopyData->edges ? *pCopyData->edges : lEdges;
    auto& lFaceMap = pCopyData && pCopyData->faces ? *pCopyData->faces : lFaces;
    // Null stays null; a pointer to a record that is not in the other mesh's lists makes at throw.
    const auto lMapped = [](auto& pMap, auto* pRecord) {
        return pRecord ? pMap.at(decltype(pMap.begin()->first)(pRecord)).data() : nullptr;
    };
    for (Ed* e = pOther.edgeHead; e; e = e->listNext)
        lEdgeMap[TopoMeshEdge(e)] = TopoMeshEdge(allocEdge());
    for (Vx* v = pOther.vertexHead; v; v = v->next)
    {
        Vx* lNew = allocVertex(v->point);
        lVertexMap[TopoMeshVertex(v)] = TopoMeshVertex(lNew);
        lNew->edge = lMapped(lEdgeMap, v->edge);
    }
    for (Fc* f = pOther.faceHead; f; f = f->next)
    {
        Fc* lNew = allocFace();
        lFaceMap[TopoMeshFace(f)] = TopoMeshFace(lNew);
        lNew->edge = lMapped(lEdgeMap, f->edge);
    }
    // The copy has the same wiring, so its walks reach, or miss, the same edges.
    splitFans = pOther.splitFans;
    // Runs over the whole map, so a map supplied by the caller should hold no earlier entries:
    // they would be rewired as well.
    for (const auto& lPair : lEdgeMap)
    {
        Ed* lOld = lPair.first.data();
        Ed* lNew = lPair.second.data();
        lNew->vertex = lMapped(lVertexMap, lOld->vertex);
        lNew->next = lMapped(lEdgeMap, lOld->next);
        lNew->prev = lMapped(lEdgeMap, lOld->prev);
        lNew->twin = lMapped(lEdgeMap, lOld->twin);
        lNew->face = lMapped(lFaceMap, lOld->face);
    }
}
} // namespace hxGeom
