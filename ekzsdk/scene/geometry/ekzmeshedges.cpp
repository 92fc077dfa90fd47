// The mesh's edge array: building it from the polygons, the edge queries, setting and adding
// edges one by one, the batch caches and the removal of listed edges.
#include "ekzsdk/scene/geometry/ekzlayer.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/internal/ekzmeshinternal.h"

#include <algorithm>
#include <cstring>
#include <new>

using EkzMeshInternal::RemoveEntry;

namespace
{
// The walk's callback for the polygon-vertex-to-edge map; the context is a table of the first
// edge starting at each polygon vertex, so that each lookup is constant time.
void FillV2EdgeFromFirstEdges(EkzArray<int>& pTable, int pPolygonVertex, int* pCounter, const void* pContext)
{
    // A missing table or a polygon vertex outside it gives -1, the value that
    // GetMeshEdgeIndexForPolygon reads as no edge and passes over.
    const EkzArray<int>* lFirstEdges = static_cast<const EkzArray<int>*>(pContext);
    const int lValue = lFirstEdges && pPolygonVertex >= 0 && pPolygonVertex < lFirstEdges->GetCount()
                           ? lFirstEdges->GetArray()[pPolygonVertex]
                           : -1;
    // The bound is the table's capacity, so room has to be reserved before the walk, as
    // BeginAddMeshEdgeIndex does for mPolygonVertexToEdge. A value beyond it is dropped, while the
    // counter still moves on.
    if (pPolygonVertex >= 0 && pPolygonVertex < pTable.GetCapacity())
        pTable.SetAt(pPolygonVertex, lValue);
    if (pCounter)
        *pCounter += 1;
}

// Removes the listed entries, last first, from the array a by-edge element's reference uses;
// an element under eIndex keeps them.
template <class Element> void RemoveEdgeEntriesOf(Element* pElement, const EkzArray<int>& pEdges)
{
    // The list holds edge indices, which match an element's entries only when it is mapped by
    // edge; under another mapping the same numbers would hit unrelated entries.
    if (!pElement || pElement->GetMappingMode() != EkzLayerElement::eByEdge)
        return;
    EkzLayerElementArray* lArray = nullptr;
    // Only the index entry goes for an indexed element. The direct values stay, since other edges
    // may refer to the same value and removing one would shift the rest.
    if (pElement->GetReferenceMode() == EkzLayerElement::eIndexToDirect)
        lArray = &pElement->GetIndexArray();
    else if (pElement->GetReferenceMode() == EkzLayerElement::eDirect)
        lArray = &pElement->GetDirectArray();
    if (!lArray)
        return;
    // With edges 2 and 5 listed, 5 goes first and 2 still names the right entry. The other way
    // round, the old entry 5 would have moved to 4 by its turn. This relies on the ascending order
    // that RemoveDuplicatedEdges checks.
    for (int i = pEdges.GetCount() - 1; i >= 0; --i)
        RemoveEntry(*lArray, pEdges.GetAt(i));
}
} // namespace

void EkzMesh::FreeEdgeCaches()
{
    // This drops the point uses, the edge keys and the polygon-vertex-to-edge map. The closing
    // table belongs to the other cache, with its own flag, so it is cleared separately below.
    EndAddMeshEdgeIndex();
    mClosingVertices.Clear();
    mEdgeVertexCacheOpen = false;
}

// ---------------------------------------------------------------------------------------------
// Polygon helpers.

bool EkzMesh::GetSide(int pPolygon, int pPosition, int& pStart, int& pEnd) const
{
    // On failure pStart and pEnd are left as they were, so callers that read them must preset them
    // or test the result.
    if (pPolygon < 0 || pPolygon >= mPolygons.GetCount())
        return false;
    const PolygonDef& lPolygon = mPolygons.GetArray()[pPolygon];
    if (pPosition < 0 || pPosition >= lPolygon.mSize)
        return false;
    // Computed in 64 bits so that a large start plus the position cannot overflow before the range
    // test below.
    const int64_t lVertex = static_cast<int64_t>(lPolygon.mStart) + pPosition;
    // The last side closes the polygon. With start 4 and size 3, position 1 runs from polygon
    // vertex 5 to 6, and position 2 from 6 back to 4. A polygon of size 1 has one side, from its
    // point to itself.
    const int64_t lNext = pPosition + 1 < lPolygon.mSize ? lVertex + 1 : lPolygon.mStart;
    const int lCount = mPolygonVertices.GetCount();
    if (lVertex < 0 || lVertex >= lCount || lNext < 0 || lNext >= lCount)
        return false;
    pStart = mPolygonVertices.GetArray()[lVertex];
    pEnd = mPolygonVertices.GetArray()[lNext];
    return true;
}

// Binary search over the polygon records, which must be in ascending order of mStart without
// overlapping. With records of start 0, size 4 and start 4, size 3, vertex 5 first tries record 1
// and lies in 4 to 6, so 1 is returned. An empty polygon is passed over to the right, where the
// owner of that vertex would be. A vertex in no polygon gives -1.
int EkzMesh::PolygonOfVertex(int pPolygonVertex) const
{
    const PolygonDef* lPolygons = mPolygons.GetArray();
    int lLow = 0;
    int lHigh = mPolygons.GetCount();
    while (lLow < lHigh)
    {
        const int lMiddle = lLow + (lHigh - lLow) / 2;
        if (pPolygonVertex < lPolygons[lMiddle].mStart)
            lHigh = lMiddle;
        else if (static_cast<int64_t>(pPolygonVertex) >=
                 static_cast<int64_t>(lPolygons[lMiddle].mStart) + lPolygons[lMiddle].mSize)
            lLow = lMiddle + 1;
        else
            return lMiddle;
    }
    return -1;
}

// Gives the point that follows a polygon vertex, wrapping to the polygon's first point at its end.
// It does not check that the vertex lies in the polygon; GetMeshEdgeIndex passes the polygon that
// PolygonOfVertex found. The result is a point index, not a polygon vertex, and -1 if the polygon
// or the following vertex is out of range.
int EkzMesh::NextPointInPolygon(int pPolygon, int pPolygonVertex) const
{
    if (pPolygon < 0 || pPolygon >= mPolygons.GetCount())
        return -1;
    const PolygonDef& lPolygon = mPolygons.GetArray()[pPolygon];
    const int64_t lNext =
        static_cast<int64_t>(pPolygonVertex) + 1 < static_cast<int64_t>(lPolygon.mStart) + lPolygon.mSize
            ? static_cast<int64_t>(pPolygonVertex) + 1
            : lPolygon.mStart;
    return lNext >= 0 && lNext < mPolygonVertices.GetCount() ? mPolygonVertices.GetArray()[lNext] : -1;
}

// The table has one entry per polygon vertex: the polygon's first point at its last vertex, -1
// elsewhere. A triangle at start 0 with points 7, 8, 9 gives -1, -1, 7, so a reader knows at once
// whether the side from a vertex closes its polygon and where it ends.
void EkzMesh::FillClosingTable(EkzArray<int>& pTable) const
{
    const int lCount = mPolygonVertices.GetCount();
    pTable.Clear();
    if (lCount <= 0)
        return;
    pTable.ResizeUninitialized(lCount);
    int* lTable = pTable.GetArray();
    for (int i = 0; i < lCount; ++i)
        lTable[i] = -1;
    const int* lVertices = mPolygonVertices.GetArray();
    for (int p = 0; p < mPolygons.GetCount(); ++p)
    {
        const PolygonDef& lPolygon = mPolygons.GetArray()[p];
        const int64_t lLast = static_cast<int64_t>(lPolygon.mStart) + lPolygon.mSize - 1;
        // The size test matters for empty polygons: their lLast would be mStart - 1, the last
        // vertex of the polygon before, whose closing point would be overwritten.
        if (lPolygon.mSize >= 1 && lPolygon.mStart >= 0 && lLast < lCount)
            lTable[lLast] = lVertices[lPolygon.mStart];
    }
}

// The uses of a point lie in mPointUses from pFirst up to, but not including, pEnd. With offsets
// 0, 2, 5, point 1 has uses 2, 3 and 4. The offsets exist only while the add cache is open, so a
// closed cache gives false.
bool EkzMesh::PointUses(int pPoint, int& pFirst, int& pEnd) const
{
    if (!mAddEdgeCacheOpen || pPoint < 0 || pPoint >= mPointUseCounts.GetCount() ||
        pPoint + 1 >= mPointUseOffsets.GetCount())
        return false;
    pFirst = mPointUseOffsets.GetArray()[pPoint];
    pEnd = mPointUseOffsets.GetArray()[pPoint + 1];
    return pFirst >= 0 && pEnd <= mPointUses.GetCount();
}

// Turns a use into three polygon vertices (not points): its own, the one before and the one after,
// wrapping inside the polygon. With start 4, size 3 and position 0 they are 4, 6 and 5. If the use
// no longer fits, they stay at -1, which callers test for.
void EkzMesh::UseNeighbours(int pUse, int& pVertex, int& pPrevious, int& pNext) const
{
    pVertex = pPrevious = pNext = -1;
    if (pUse < 0 || pUse >= mPointUses.GetCount())
        return;
    const PointUse& lUse = mPointUses.GetArray()[pUse];
    // The uses are a snapshot: a polygon changed since then yields no neighbours.
    if (lUse.mPolygon < 0 || lUse.mPolygon >= mPolygons.GetCount())
        return;
    const PolygonDef& lPolygon = mPolygons.GetArray()[lUse.mPolygon];
    if (lUse.mPosition < 0 || lUse.mPosition >= lPolygon.mSize)
        return;
    pVertex = lPolygon.mStart + lUse.mPosition;
    pPrevious = lUse.mPosition == 0 ? lPolygon.mStart + lPolygon.mSize - 1 : pVertex - 1;
    pNext = lUse.mPosition + 1 == lPolygon.mSize ? lPolygon.mStart : pVertex + 1;
}

// A search that can be resumed: start with pUse at -1 and call again with the value left there to
// get the next matching side. Sides are matched in both directions, because a neighbouring polygon
// usually runs along a shared edge the other way. pSideVertex receives the polygon vertex where
// the side starts in its own polygon, which is the form the edge array stores.
int EkzMesh::NextSideThroughUses(int pStart, int pEnd, int& pUse, int& pSideVertex) const
{
    pSideVertex = -1;
    int lFirst = 0;
    int lLast = 0;
    if (!PointUses(pStart, lFirst, lLast))
        return -1;
    // Any value below lFirst means a fresh start. A value inside the range is the use returned
    // last, so the search goes on one past it.
    for (int u = pUse < lFirst ? lFirst : pUse + 1; u < lLast; ++u)
    {
        int lVertex = -1;
        int lPrevious = -1;
        int lNext = -1;
        UseNeighbours(u, lVertex, lPrevious, lNext);
        // The side ending at the use runs end to start; the one leaving it start to end.
        if (lPrevious >= 0 && PointAt(lPrevious) == pEnd)
            pSideVertex = lPrevious;
        else if (lNext >= 0 && PointAt(lNext) == pEnd)
            pSideVertex = lVertex;
        else
            continue;
        pUse = u;
        return u;
    }
    // Parking pUse at the end makes a further call return -1 again instead of starting over.
    pUse = lLast;
    return -1;
}

// ---------------------------------------------------------------------------------------------
// Building and sizing.

template <class Visitor> void EkzMesh::ForEachSide(Visitor&& pVisit) const
{
    // The visitor gets the polygon vertex, its point and the next point around the polygon. A
    // polygon whose range does not fit the vertex array is skipped whole, so the visitor may index
    // arrays of that length with the polygon vertex unchecked.
    const int lCount = mPolygonVertices.GetCount();
    const int* lVertices = mPolygonVertices.GetArray();
    for (int p = 0; p < mPolygons.GetCount(); ++p)
    {
        const PolygonDef lPolygon = mPolygons.GetArray()[p];
        if (lPolygon.mStart < 0 || lPolygon.mSize <= 0 ||
            static_cast<int64_t>(lPolygon.mStart) + lPolygon.mSize > lCount)
            continue;
        for (int k = 0; k < lPolygon.mSize; ++k)
        {
            const int lVertex = lPolygon.mStart + k;
            const int lNext = k + 1 < lPolygon.mSize ? lVertex + 1 : lPolygon.mStart;
            pVisit(lVertex, lVertices[lVertex], lVertices[lNext]);
        }
    }
}

// Calls pCallback once per distinct pair of points, with the polygon vertex where the pair is
// first met. For triangles 0, 1, 2 and 2, 1, 3 it is called with vertices 0, 1, 2, 4 and 5; vertex
// 3 starts side 2-1, already met as 1-2 at vertex 1.
void EkzMesh::FillMeshEdgeTable(EkzArray<int>& pTable, int* pCounter, EdgeTableCallback pCallback,
                                const void* pContext)
{
    if (!pCallback)
        return;
    const int lCount = mPolygonVertices.GetCount();
    const int lPoints = GetControlPointsCount() > 0 ? GetControlPointsCount() : 0;
    if (lCount <= 0)
        return;
    // The first side met of each unordered pair of points wins. The sides are bucketed by their
    // smaller point, in walk order, so that each is compared only with the sides sharing that
    // point (a pass over memory in point order rather than a lookup scattered over the mesh);
    // sides naming a point outside the points go through a key set.
    struct Side
    {
        int mVertex;
        int mLarger;
    };
    EkzArray<int> lOffsets;
    lOffsets.Resize(lPoints + 1);
    int* lOffset = lOffsets.GetArray();
    int lBucketed = 0;
    ForEachSide(
        [&](int, int pA, int pB)
        {
            const int lLow = pA < pB ? pA : pB;
            const int lHigh = pA < pB ? pB : pA;
            if (lLow >= 0 && lHigh < lPoints)
            {
                // Counting one slot up lets the running sum turn counts into bucket starts: counts
                // 2 and 1 are held as 0, 2, 1 and become 0, 2, 3. The last entry is then the end
                // of the last bucket.
                ++lOffset[lLow + 1];
                ++lBucketed;
            }
        });
    for (int c = 0; c < lPoints; ++c)
        lOffset[c + 1] += lOffset[c];
    EkzArray<Side> lSides;
    lSides.ResizeUninitialized(lBucketed);
    Side* lSide = lSides.GetArray();
    // Counts the sides already placed in each bucket. Advancing lOffsets instead would lose the
    // bucket bounds that the comparison pass reads.
    EkzArray<int> lPlaced;
    lPlaced.Resize(lPoints);
    int* lPlace = lPlaced.GetArray();
    EkzArray<unsigned char> lFirsts;
    lFirsts.Resize(lCount);
    unsigned char* lFirst = lFirsts.GetArray();
    EkzMeshKeySet lOutside;
    ForEachSide(
        [&](int pVertex, int pA, int pB)
        {
            const int lLow = pA < pB ? pA : pB;
            const int lHigh = pA < pB ? pB : pA;
            // This must be the same test as in the counting pass; a side placed without being
            // counted would run into the next bucket.
            if (lLow >= 0 && lHigh < lPoints)
                lSide[lOffset[lLow] + lPlace[lLow]++] = {pVertex, lHigh};
            else if (lOutside.Insert(EkzMeshKeySet::EdgeKey(pA, pB)))
                lFirst[pVertex] = 1;
        });
    for (int c = 0; c < lPoints; ++c)
    {
        Side* lBegin = lSide + lOffset[c];
        Side* lEnd = lSide + lOffset[c + 1];
        // Comparing a bucket's sides with one another is quadratic, so it is kept for short
        // buckets, where 16 sides need at most 120 comparisons and no sort.
        if (lEnd - lBegin > 16)
        {
            // A point shared by many sides (a fan's centre): sorted, each run's first wins.
            std::stable_sort(lBegin, lEnd,
                             [](const Side& pL, const Side& pR) { return pL.mLarger < pR.mLarger; });
            // The sort must be stable. Sides with the same larger point keep their walk order, so
            // the first of a run is the earliest side in the mesh; otherwise a later polygon's
            // vertex could come to stand for the edge.
            for (Side* i = lBegin; i < lEnd; ++i)
                if (i == lBegin || i[-1].mLarger != i->mLarger)
                    lFirst[i->mVertex] = 1;
            continue;
        }
        for (Side* i = lBegin; i < lEnd; ++i)
        {
            bool lSeen = false;
            for (Side* j = lBegin; j < i && !lSeen; ++j)
                lSeen = j->mLarger == i->mLarger;
            if (!lSeen)
                lFirst[i->mVertex] = 1;
        }
    }
    lSides.Clear();
    lPlaced.Clear();
    lOffsets.Clear();
    // The marks were set in bucket order, but the callbacks have to come in walk order, since
    // FillEdgeArray numbers the edges by the order of its calls.
    ForEachSide(
        [&](int pVertex, int, int)
        {
            if (!lFirst[pVertex])
                return;
            // Once only, even for a polygon vertex that two polygon records would share.
            lFirst[pVertex] = 0;
            pCallback(pTable, pVertex, pCounter, pContext);
        });
}

// The callback that builds the edge array: an edge is stored as just the polygon vertex where its
// first side starts, and its index is its place in the array.
void EkzMesh::FillEdgeArray(EkzArray<int>& pTable, int pPolygonVertex, int* pCounter, const void*)
{
    pTable.Add(pPolygonVertex);
    if (pCounter)
        *pCounter = pTable.GetCount();
}

// Here the context is the edge array itself, searched anew for each polygon vertex, whereas
// FillV2EdgeFromFirstEdges reads a table prepared beforehand.
void EkzMesh::FillV2Edge(EkzArray<int>& pTable, int pPolygonVertex, int* pCounter, const void* pContext)
{
    const EkzArray<int>* lEdges = static_cast<const EkzArray<int>*>(pContext);
    const int lValue = lEdges ? lEdges->Find(pPolygonVertex) : -1;
    if (pPolygonVertex >= 0 && pPolygonVertex < pTable.GetCapacity())
        pTable.SetAt(pPolygonVertex, lValue);
    if (pCounter)
        *pCounter += 1;
}

// Renumbers the edges from scratch. Edge indices held elsewhere, such as by-edge layer entries,
// match the result only if they follow the same walk order.
void EkzMesh::BuildMeshEdgeArray()
{
    mEdgeArray.Clear();
    int lCounter = 0;
    FillMeshEdgeTable(mEdgeArray, &lCounter, FillEdgeArray);
}

int EkzMesh::GetMeshEdgeCount() const
{
    return mEdgeArray.GetCount();
}

// Added entries name no chosen side until SetMeshEdgeAt or SetMeshEdgeIndex fills them. A negative
// count is ignored.
void EkzMesh::SetMeshEdgeCount(int pEdgeCount)
{
    if (pEdgeCount < 0)
        return;
    if (pEdgeCount == 0)
        mEdgeArray.Clear();
    else
        mEdgeArray.Resize(pEdgeCount);
}

// Stores the polygon vertex as given. Only the ranges are checked, not whether another edge
// already joins the same two points; the SetMeshEdgeIndex overloads can check that.
bool EkzMesh::SetMeshEdgeAt(int pEdgeIndex, int pPolygonVertex)
{
    if (pEdgeIndex < 0 || pEdgeIndex >= mEdgeArray.GetCount() || pPolygonVertex < 0 ||
        pPolygonVertex >= GetPolygonVertexCount())
        return false;
    mEdgeArray.GetArray()[pEdgeIndex] = pPolygonVertex;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Queries.

void EkzMesh::GetMeshEdgeVertices(int pEdgeIndex, int& pStartVertexIndex, int& pEndVertexIndex) const
{
    // Both results stay -1 unless both ends are found; they are written together at the very end.
    pStartVertexIndex = -1;
    pEndVertexIndex = -1;
    if (pEdgeIndex < 0 || pEdgeIndex >= mEdgeArray.GetCount())
        return;
    const int lVertex = mEdgeArray.GetArray()[pEdgeIndex];
    const int lCount = mPolygonVertices.GetCount();
    if (lVertex < 0 || lVertex >= lCount)
        return;
    const int* lVertices = mPolygonVertices.GetArray();
    int lEnd = -1;
    bool lFound = false;
    // The closing table is used only while its length still matches the polygon vertices;
    // otherwise the end is found by searching for the polygon.
    if (mEdgeVertexCacheOpen && mClosingVertices.GetCount() == lCount)
    {
        lEnd = mClosingVertices.GetArray()[lVertex];
        // An entry of -1 means the side does not close its polygon, so its end is simply the next
        // polygon vertex.
        lFound = lEnd != -1;
    }
    else
    {
        const int lPolygon = PolygonOfVertex(lVertex);
        if (lPolygon >= 0)
        {
            const PolygonDef& lDef = mPolygons.GetArray()[lPolygon];
            // True for the polygon's last vertex: with start 4 and size 3, vertex 6 gives 7 on
            // both sides, and the edge ends at the point of vertex 4.
            if (static_cast<int64_t>(lDef.mStart) + lDef.mSize == static_cast<int64_t>(lVertex) + 1)
            {
                lEnd = lVertices[lDef.mStart];
                lFound = true;
            }
        }
    }
    if (!lFound)
    {
        // The side goes on to the next polygon vertex, which must be there.
        if (lVertex + 1 >= lCount)
            return;
        lEnd = lVertices[lVertex + 1];
    }
    pStartVertexIndex = lVertices[lVertex];
    pEndVertexIndex = lEnd;
}

// Linear search for the edge joining two points in either direction. pExistedEdgeCount limits it
// to the first edges, -1 meaning the whole array; a limit above the edge count gives -1. pReversed
// is written only on a hit: asking for 1 to 2 when the stored side runs from 2 to 1 sets it to
// true.
int EkzMesh::GetMeshEdgeIndex(int pStartVertexIndex, int pEndVertexIndex, bool& pReversed,
                              int pExistedEdgeCount) const
{
    const int lPoints = GetControlPointsCount();
    if (pStartVertexIndex < 0 || pStartVertexIndex >= lPoints || pEndVertexIndex < 0 ||
        pEndVertexIndex >= lPoints)
        return -1;
    const int lEdgeCount = mEdgeArray.GetCount();
    int lSearched = pExistedEdgeCount;
    if (lSearched == -1)
        lSearched = lEdgeCount;
    else if (lEdgeCount < lSearched)
        return -1;
    const int* lEdges = mEdgeArray.GetArray();
    const int* lVertices = mPolygonVertices.GetArray();
    const int lVertexCount = mPolygonVertices.GetCount();
    for (int i = 0; i < lSearched; ++i)
    {
        const int lVertex = lEdges[i];
        if (lVertex < 0 || lVertex >= lVertexCount)
            continue;
        const int lPoint = lVertices[lVertex];
        // A cheap rejection that spares most edges of a large mesh the binary search for their
        // polygon.
        if (lPoint != pStartVertexIndex && lPoint != pEndVertexIndex)
            continue;
        const int lPolygon = PolygonOfVertex(lVertex);
        if (lPolygon < 0)
            continue;
        const int lNext = NextPointInPolygon(lPolygon, lVertex);
        if (lPoint == pStartVertexIndex && lNext == pEndVertexIndex)
        {
            pReversed = false;
            return i;
        }
        if (lPoint == pEndVertexIndex && lNext == pStartVertexIndex)
        {
            pReversed = true;
            return i;
        }
    }
    return -1;
}

// Gives only the polygon whose side the edge was recorded from; another polygon sharing the edge
// is not reported.
int EkzMesh::FindPolygonIndex(int pEdgeIndex) const
{
    if (pEdgeIndex < 0 || pEdgeIndex >= mEdgeArray.GetCount())
        return -1;
    return PolygonOfVertex(mEdgeArray.GetArray()[pEdgeIndex]);
}

// Orders two pairs of ints, a start and a size, treating overlapping ranges as equal, so a key of
// one vertex matches the polygon around it. Key 5, 1 against 4, 3 gives 0, while 7, 1 against 4, 3
// gives 1.
int EkzMesh::PolygonIndexCompare(const void* pP1, const void* pP2)
{
    int lFirst[2];
    int lSecond[2];
    // Copied out, so the pointers need no particular type or alignment.
    std::memcpy(lFirst, pP1, sizeof(lFirst));
    std::memcpy(lSecond, pP2, sizeof(lSecond));
    if (lFirst[0] < lSecond[0] &&
        static_cast<int64_t>(lSecond[0]) >= static_cast<int64_t>(lFirst[0]) + lFirst[1])
        return -1;
    if (lSecond[0] < lFirst[0] &&
        static_cast<int64_t>(lFirst[0]) >= static_cast<int64_t>(lSecond[0]) + lSecond[1])
        return 1;
    return 0;
}

int EkzMesh::GetMeshEdgeIndexForPolygon(int pPolygon, int pPositionInPolygon) const
{
    int lStart = -1;
    int lEnd = -1;
    if (!GetSide(pPolygon, pPositionInPolygon, lStart, lEnd))
        return -1;
    // The walk fills the map only at the first side met of each pair, so a side of a later polygon
    // is looked up through the other uses of its start point. For triangles 0, 1, 2 and 2, 1, 3,
    // side 2-1 at polygon vertex 3 is answered by the entry at vertex 1.
    if (mAddEdgeCacheOpen && mPolygonVertexToEdge.GetCount() >= 1)
    {
        int lUse = -1;
        int lMapVertex = -1;
        while (NextSideThroughUses(lStart, lEnd, lUse, lMapVertex) >= 0)
        {
            const int lCandidate = mPolygonVertexToEdge.GetAt(lMapVertex);
            if (lCandidate != -1)
                return lCandidate;
        }
        return -1;
    }
    bool lReversed = false;
    return GetMeshEdgeIndex(lStart, lEnd, lReversed);
}

// ---------------------------------------------------------------------------------------------
// Caches.

void EkzMesh::BeginGetMeshEdgeVertices()
{
    // An open cache is kept as it stands. After a change to the polygons, close it first so that
    // the next call builds a new table.
    if (mEdgeVertexCacheOpen)
        return;
    FillClosingTable(mClosingVertices);
    mEdgeVertexCacheOpen = true;
}

void EkzMesh::EndGetMeshEdgeVertices()
{
    if (!mEdgeVertexCacheOpen)
        return;
    mClosingVertices.Clear();
    mEdgeVertexCacheOpen = false;
}

void EkzMesh::BeginAddMeshEdgeIndex()
{
    if (mAddEdgeCacheOpen)
        return;
    // The counts below are incremented in place, so nothing may be left from an earlier use.
    EndAddMeshEdgeIndex();
    try
    {
        const int lPoints = GetControlPointsCount() > 0 ? GetControlPointsCount() : 0;
        const int lVertexCount = mPolygonVertices.GetCount();
        const int* lVertices = mPolygonVertices.GetArray();
        mPointUseCounts.Resize(lPoints);
        // The extra entry gives the last point's range an end, so PointUses can read entry pPoint
        // + 1 for it too.
        mPointUseOffsets.Resize(lPoints + 1);
        int* lCounts = mPointUseCounts.GetArray();
        int* lOffsets = mPointUseOffsets.GetArray();
        // Counted and placed over the same polygon vertices, each inside the vertex array.
        auto lForEachUse = [&](auto&& pVisit)
        {
            for (int p = 0; p < mPolygons.GetCount(); ++p)
            {
                const PolygonDef lPolygon = mPolygons.GetArray()[p];
                if (lPolygon.mStart < 0 || lPolygon.mSize <= 0 ||
                    static_cast<int64_t>(lPolygon.mStart) + lPolygon.mSize > lVertexCount)
                    continue;
                for (int k = 0; k < lPolygon.mSize; ++k)
                {
                    const int lPoint = lVertices[lPolygon.mStart + k];
                    if (lPoint >= 0 && lPoint < lPoints)
                        pVisit(lPoint, p, k);
                }
            }
        };
        lForEachUse([&](int pPoint, int, int) { ++lCounts[pPoint]; });
        lOffsets[0] = 0;
        // Counts 2, 0, 3 give offsets 0, 2, 2, 5; a point without uses gets an empty range.
        for (int c = 0; c < lPoints; ++c)
            lOffsets[c + 1] = lOffsets[c] + lCounts[c];
        mPointUses.ResizeUninitialized(lOffsets[lPoints]);
        PointUse* lUses = mPointUses.GetArray();
        EkzArray<int> lPlaced;
        lPlaced.Resize(lPoints);
        int* lPlacedCounts = lPlaced.GetArray();
        lForEachUse(
            [&](int pPoint, int pPolygon, int pPosition) {
                lUses[lOffsets[pPoint] + lPlacedCounts[pPoint]++] = {pPolygon, pPosition};
            });

        // The keys of the edges already there.
        const int lEdgeCount = mEdgeArray.GetCount();
        mEdgeKeys.Reserve(lEdgeCount);
        // With the closing table open, each edge's end is read directly instead of through a
        // search for its polygon.
        BeginGetMeshEdgeVertices();
        for (int i = 0; i < lEdgeCount; ++i)
        {
            int lA = -1;
            int lB = -1;
            GetMeshEdgeVertices(i, lA, lB);
            // An edge whose ends could not be resolved comes back as -1 and gets no key.
            if (lA >= 0 && lA < lPoints && lB >= 0)
                mEdgeKeys.Insert(EkzMeshKeySet::EdgeKey(lA, lB));
        }
        EndGetMeshEdgeVertices();

        // Only room is made here; BeginGetMeshEdgeIndexForPolygon fills the map, and its callback
        // writes no further than this capacity.
        mPolygonVertexToEdge.Reserve(lVertexCount);
        // Set last, because the queries trust the arrays above as soon as the flag is true.
        mAddEdgeCacheOpen = true;
    }
    catch (const std::bad_alloc&)
    {
        // Nothing half-built stays behind; the queries take their uncached paths.
        EndAddMeshEdgeIndex();
        throw;
    }
}

// Does not test the flag, so it also clears a cache that was only partly built, which the failure
// path of BeginAddMeshEdgeIndex depends on.
void EkzMesh::EndAddMeshEdgeIndex()
{
    mPointUses.Clear();
    mPointUseOffsets.Clear();
    mPointUseCounts.Clear();
    mEdgeKeys.Clear();
    mPolygonVertexToEdge.Clear();
    mAddEdgeCacheOpen = false;
}

// Opens the add cache if needed, then fills the map from the edge array as it is now. Edges set or
// added afterwards are not entered in the map.
void EkzMesh::BeginGetMeshEdgeIndexForPolygon()
{
    if (!mAddEdgeCacheOpen)
        BeginAddMeshEdgeIndex();
    if (!mAddEdgeCacheOpen)
        return;
    // The first edge starting at each polygon vertex, which a search of the edge array per
    // edge would find in quadratic time.
    const int lVertexCount = mPolygonVertices.GetCount();
    EkzArray<int> lFirstEdges;
    if (lVertexCount > 0)
    {
        lFirstEdges.ResizeUninitialized(lVertexCount);
        int* lFirst = lFirstEdges.GetArray();
        for (int v = 0; v < lVertexCount; ++v)
            lFirst[v] = -1;
        const int* lEdges = mEdgeArray.GetArray();
        // Running backwards lets the lowest index be written last and win: if edges 0 and 2 both
        // start at polygon vertex 3, its entry ends as 0.
        for (int i = mEdgeArray.GetCount() - 1; i >= 0; --i)
            if (lEdges[i] >= 0 && lEdges[i] < lVertexCount)
                lFirst[lEdges[i]] = i;
    }
    int lCounter = 0;
    FillMeshEdgeTable(mPolygonVertexToEdge, &lCounter, FillV2EdgeFromFirstEdges, &lFirstEdges);
}

// Closes the add cache as well, even one that was open before the matching begin call.
void EkzMesh::EndGetMeshEdgeIndexForPolygon()
{
    mPolygonVertexToEdge.Clear();
    EndAddMeshEdgeIndex();
}

// ---------------------------------------------------------------------------------------------
// Setting and adding.

bool EkzMesh::SetMeshEdgeIndex(int pEdgeIndex, int pPolygonIndex, int pPositionInPolygon)
{
    if (pEdgeIndex < 0 || pEdgeIndex >= mEdgeArray.GetCount())
        return false;
    int lStart = -1;
    int lEnd = -1;
    if (!GetSide(pPolygonIndex, pPositionInPolygon, lStart, lEnd))
        return false;
    const int lPoints = GetControlPointsCount();
    if (lStart < 0 || lStart >= lPoints || lEnd < 0 || lEnd >= lPoints)
        return false;
    bool lReversed = false;
    // The search covers the edge at pEdgeIndex too, so setting an edge to the side it already
    // holds also returns false.
    if (GetMeshEdgeIndex(lStart, lEnd, lReversed) != -1)
        return false;
    mEdgeArray.GetArray()[pEdgeIndex] = mPolygons.GetArray()[pPolygonIndex].mStart + pPositionInPolygon;
    return true;
}

// Returns pEdgeIndex on success, -2 if the pair is found to be an edge already, and -1 for a bad
// index or point or when no polygon has such a side. pExistedEdgeCount limits only the uncached
// duplicate search; with the cache open, the whole key set is asked.
int EkzMesh::SetMeshEdgeIndex(int pEdgeIndex, int pStartVertexIndex, int pEndVertexIndex,
                              bool pCheckForDuplicates, int pExistedEdgeCount)
{
    const int lPoints = GetControlPointsCount();
    if (pEdgeIndex < 0 || pEdgeIndex >= mEdgeArray.GetCount() || pStartVertexIndex < 0 ||
        pStartVertexIndex >= lPoints || pEndVertexIndex < 0 || pEndVertexIndex >= lPoints)
        return -1;
    const uint64_t lKey = EkzMeshKeySet::EdgeKey(pStartVertexIndex, pEndVertexIndex);
    if (pCheckForDuplicates)
    {
        if (mAddEdgeCacheOpen)
        {
            if (mEdgeKeys.Contains(lKey))
                return -2;
        }
        else
        {
            bool lReversed = false;
            if (GetMeshEdgeIndex(pStartVertexIndex, pEndVertexIndex, lReversed, pExistedEdgeCount) != -1)
                return -2;
        }
    }

    // Without the point uses, the polygon sides are scanned in order, and the first one joining
    // the two points in either direction is taken.
    if (!mAddEdgeCacheOpen)
    {
        for (int p = 0; p < mPolygons.GetCount(); ++p)
        {
            const int lSize = mPolygons.GetArray()[p].mSize;
            for (int k = 0; k < lSize; ++k)
            {
                int lA = -1;
                int lB = -1;
                if (!GetSide(p, k, lA, lB))
                    continue;
                if ((lA == pStartVertexIndex && lB == pEndVertexIndex) ||
                    (lA == pEndVertexIndex && lB == pStartVertexIndex))
                {
                    mEdgeArray.GetArray()[pEdgeIndex] = mPolygons.GetArray()[p].mStart + k;
                    return pEdgeIndex;
                }
            }
        }
        return -1;
    }

    int lUse = -1;
    int lEntry = -1;
    if (NextSideThroughUses(pStartVertexIndex, pEndVertexIndex, lUse, lEntry) < 0)
        return -1;
    mEdgeArray.GetArray()[pEdgeIndex] = lEntry;
    // Keeps the keys in step, so that a later checked call for this pair in the same batch returns
    // -2.
    mEdgeKeys.Insert(lKey);
    return pEdgeIndex;
}

int EkzMesh::AddMeshEdgeIndex(int pStartVertexIndex, int pEndVertexIndex, bool pCheckForDuplicates)
{
    // The check has to come before the placeholder is added: its value 0 names the first polygon
    // vertex, so the search would take it for an edge along that side. A duplicate gives -1 here,
    // not the -2 of SetMeshEdgeIndex.
    if (pCheckForDuplicates)
    {
        bool lReversed = false;
        if (GetMeshEdgeIndex(pStartVertexIndex, pEndVertexIndex, lReversed) != -1)
            return -1;
    }
    const int lIndex = mEdgeArray.Add(0);
    if (lIndex < 0)
        return -1;
    const int lResult = SetMeshEdgeIndex(lIndex, pStartVertexIndex, pEndVertexIndex, false, -1);
    if (lResult >= 0)
        return lResult;
    // Takes the placeholder back, so a failed add leaves the edge count and the earlier edges
    // unchanged.
    mEdgeArray.RemoveLast();
    return lResult;
}

int EkzMesh::AddMeshEdgeIndexForPolygon(int pPolygonIndex, int pPositionInPolygon)
{
    int lStart = -1;
    int lEnd = -1;
    if (!GetSide(pPolygonIndex, pPositionInPolygon, lStart, lEnd))
        return -1;
    // Duplicates are checked, so adding a side whose edge was already recorded from a neighbouring
    // polygon returns -1.
    return AddMeshEdgeIndex(lStart, lEnd, true);
}

// ---------------------------------------------------------------------------------------------
// Removing.

void EkzMesh::RemoveEdgeEntries(EkzLayer& pLayer, const EkzArray<int>& pEdges)
{
    RemoveEdgeEntriesOf(pLayer.GetSmoothing(), pEdges);
    RemoveEdgeEntriesOf(pLayer.GetVisibility(), pEdges);
    RemoveEdgeEntriesOf(pLayer.GetEdgeCrease(), pEdges);
    // User data may hold several direct arrays, and an edge's entry has to leave them together; in
    // indexed mode there is a single index array, which the common helper handles.
    EkzLayerElementUserData* lUserData = pLayer.GetUserData();
    if (!lUserData || lUserData->GetMappingMode() != EkzLayerElement::eByEdge)
        return;
    if (lUserData->GetReferenceMode() == EkzLayerElement::eIndexToDirect)
        RemoveEdgeEntriesOf(lUserData, pEdges);
    else if (lUserData->GetReferenceMode() == EkzLayerElement::eDirect)
        for (int i = pEdges.GetCount() - 1; i >= 0; --i)
            lUserData->RemoveFromAllDirectArrays(pEdges.GetAt(i));
}

int EkzMesh::RemoveDuplicatedEdges(EkzArray<int>& pEdgeIndexList)
{
    // Removes exactly the edges the caller lists and does not look for duplicates itself. The list
    // is checked in full before anything changes, so -1 leaves the mesh untouched; lists such as
    // 5, 2 or 4, 4 are refused.
    const int lListed = pEdgeIndexList.GetCount();
    if (lListed == 0)
        return 0;
    const int lEdgeCount = mEdgeArray.GetCount();
    const int* lList = pEdgeIndexList.GetArray();
    // Removing from the end keeps the earlier indices valid only for a strictly ascending list.
    for (int i = 0; i < lListed; ++i)
        if (lList[i] < 0 || lList[i] >= lEdgeCount || (i > 0 && lList[i] <= lList[i - 1]))
            return -1;
    // Fetched before the first removal, so that a mesh without layer 0 is refused while its edges
    // are still whole.
    EkzLayer* lLayer = GetLayer(0);
    if (!lLayer)
        return -1;
    for (int i = lListed - 1; i >= 0; --i)
        mEdgeArray.RemoveAt(lList[i]);
    // The by-edge entries of layer 0 lose the same indices, which keeps entry i belonging to edge
    // i.
    RemoveEdgeEntries(*lLayer, pEdgeIndexList);
    return lListed;
}
