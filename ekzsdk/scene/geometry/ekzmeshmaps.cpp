// Compressed one-to-many maps of a mesh: control point to polygon vertices or to neighbouring
// control points, edge to polygons and polygon to edges. Each is filled in two linear passes,
// count then place.
#include "ekzsdk/scene/geometry/ekzmesh.h"

#include <climits>

namespace
{
// Offsets from counts: offsets[0] = 0, offsets[c + 1] = offsets[c] + counts[c]; counts back to 0.
void OffsetsFromCounts(int* pOffsets, int* pCounts, int pCount)
{
    if (pCount <= 0)
        return;
    pOffsets[0] = 0;
    for (int c = 0; c + 1 < pCount; ++c)
        pOffsets[c + 1] = pOffsets[c] + pCounts[c];
    for (int c = 0; c < pCount; ++c)
        pCounts[c] = 0;
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Control point to vertices.

void EkzMesh::ControlPointToVerticesMap::Clear()
{
    mOffsets.Clear();
    mVertices.Clear();
}

int EkzMesh::ControlPointToVerticesMap::ListEnd(int pControlPoint) const
{
    return pControlPoint + 1 < mOffsets.GetCount() ? mOffsets.GetArray()[pControlPoint + 1]
                                                   : mVertices.GetCount();
}

int EkzMesh::ControlPointToVerticesMap::GetCount(int pControlPoint) const
{
    if (pControlPoint < 0 || pControlPoint >= mOffsets.GetCount())
        return 0;
    return ListEnd(pControlPoint) - mOffsets.GetArray()[pControlPoint];
}

int EkzMesh::ControlPointToVerticesMap::GetVertex(int pControlPoint, int pVertexIndex) const
{
    if (pVertexIndex < 0 || pVertexIndex >= GetCount(pControlPoint))
        return -1;
    return mVertices.GetAt(mOffsets.GetArray()[pControlPoint] + pVertexIndex);
}

void EkzMesh::ControlPointToVerticesMap::FillWithControlPointInfo(EkzMesh* pMesh)
{
    if (!pMesh)
        return;
    const int lPoints = pMesh->GetControlPointsCount();
    Clear();
    if (lPoints < 1)
        return;
    const int lVertexCount = pMesh->mPolygonVertices.GetCount();
    const int* lVertices = pMesh->mPolygonVertices.GetArray();
    EkzArray<int> lCounts;
    lCounts.Resize(lPoints);
    int* lCount = lCounts.GetArray();
    mOffsets.Resize(lPoints);
    // A polygon vertex naming no control point lands in the last one's list.
    for (int i = 0; i < lVertexCount; ++i)
    {
        const int lPoint = lVertices[i] >= 0 && lVertices[i] < lPoints ? lVertices[i] : lPoints - 1;
        ++lCount[lPoint];
    }
    int* lOffsets = mOffsets.GetArray();
    OffsetsFromCounts(lOffsets, lCount, lPoints);
    if (lVertexCount <= 0)
        return;
    mVertices.ResizeUninitialized(lVertexCount);
    int* lEntries = mVertices.GetArray();
    for (int i = 0; i < lVertexCount; ++i)
    {
        const int lPoint = lVertices[i] >= 0 && lVertices[i] < lPoints ? lVertices[i] : lPoints - 1;
        lEntries[lOffsets[lPoint] + lCount[lPoint]++] = i;
    }
}

bool EkzMesh::ControlPointToVerticesMap::FillWithAdjacencyInfo(EkzMesh* pMesh, int pCount)
{
    if (!pMesh || pCount <= 0)
        return false;
    EkzArray<int> lCounts;
    lCounts.Resize(pCount);
    int* lCount = lCounts.GetArray();
    pMesh->BeginGetMeshEdgeVertices();
    const int lEdgeCount = pMesh->GetMeshEdgeCount();
    for (int i = 0; i < lEdgeCount; ++i)
    {
        int lA = -1;
        int lB = -1;
        pMesh->GetMeshEdgeVertices(i, lA, lB);
        // Both end points index the lists.
        if (lA < 0 || lB < 0 || lA >= pCount || lB >= pCount)
        {
            Clear();
            pMesh->EndGetMeshEdgeVertices();
            return false;
        }
        ++lCount[lA];
        ++lCount[lB];
    }
    Clear();
    mOffsets.Resize(pCount);
    int* lOffsets = mOffsets.GetArray();
    OffsetsFromCounts(lOffsets, lCount, pCount);
    if (lEdgeCount > 0)
    {
        if (lEdgeCount > INT_MAX / 2)
        {
            Clear();
            pMesh->EndGetMeshEdgeVertices();
            return false;
        }
        mVertices.Resize(lEdgeCount * 2);
        int* lEntries = mVertices.GetArray();
        for (int i = 0; i < lEdgeCount; ++i)
        {
            int lA = -1;
            int lB = -1;
            pMesh->GetMeshEdgeVertices(i, lA, lB);
            lEntries[lOffsets[lA] + lCount[lA]] = lB;
            lEntries[lOffsets[lB] + lCount[lB]] = lA;
            ++lCount[lA];
            ++lCount[lB];
        }
    }
    pMesh->EndGetMeshEdgeVertices();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Component maps.

int EkzMesh::ComponentMap::GetValueCount(int pKey) const
{
    if (pKey < 0 || pKey >= GetKeyCount())
        return 0;
    const int lFirst = mOffsets.GetArray()[pKey];
    const int lEnd = mOffsets.GetArray()[pKey + 1];
    return lEnd > lFirst && lFirst >= 0 && lEnd <= mData.GetCount() ? lEnd - lFirst : 0;
}

int EkzMesh::ComponentMap::GetValue(int pKey, int pIndex) const
{
    if (pIndex < 0 || pIndex >= GetValueCount(pKey))
        return -1;
    return mData.GetArray()[mOffsets.GetArray()[pKey] + pIndex];
}

void EkzMesh::ComputeControlPointToVerticesMap(ControlPointToVerticesMap& pMap)
{
    pMap.FillWithControlPointInfo(this);
}

void EkzMesh::ComputeComponentMaps(ComponentMap& pEdgeToPolyMap, ComponentMap& pPolyToEdgeMap)
{
    pPolyToEdgeMap.mData.Clear();
    pPolyToEdgeMap.mOffsets.Clear();
    pEdgeToPolyMap.mData.Clear();
    pEdgeToPolyMap.mOffsets.Clear();
    if (!mAddEdgeCacheOpen)
        BeginAddMeshEdgeIndex();
    if (!mAddEdgeCacheOpen)
        return;

    const int lPolygonCount = mPolygons.GetCount();
    const int lEdgeCount = mEdgeArray.GetCount();
    const int lPoints = GetControlPointsCount();
    const PolygonDef* lPolygons = mPolygons.GetArray();

    // Polygon to edges: room for as many edges as the polygon has vertices.
    pPolyToEdgeMap.mOffsets.Resize(lPolygonCount + 1);
    int* lPolyOffsets = pPolyToEdgeMap.mOffsets.GetArray();
    int64_t lRoom = 0;
    for (int q = 0; q < lPolygonCount; ++q)
    {
        lRoom += lPolygons[q].mSize > 0 ? lPolygons[q].mSize : 0;
        lPolyOffsets[q + 1] = lRoom > INT_MAX ? INT_MAX : static_cast<int>(lRoom);
    }
    if (lPolygonCount > 0 && lPolyOffsets[lPolygonCount] > 0)
        pPolyToEdgeMap.mData.Resize(lPolyOffsets[lPolygonCount]);
    int* lPolyEdges = pPolyToEdgeMap.mData.GetArray();

    // Edge to polygons, three polygons per edge as a first estimate.
    pEdgeToPolyMap.mOffsets.Resize(lEdgeCount + 1);
    if (lEdgeCount > 0)
        pEdgeToPolyMap.mData.Resize(lEdgeCount < INT_MAX / 3 ? lEdgeCount * 3 : INT_MAX);
    int* lEdgeOffsets = pEdgeToPolyMap.mOffsets.GetArray();

    EkzArray<int> lClosing;
    FillClosingTable(lClosing);
    EkzArray<int> lFilled;
    lFilled.Resize(lPolygonCount);
    int* lFill = lFilled.GetArray();
    EkzMeshKeySet lSeen;
    lSeen.Reserve(lEdgeCount);

    const int* lEdges = mEdgeArray.GetArray();
    int j = 0;
    for (int i = 0; i < lEdgeCount; ++i)
    {
        const int lVertex = lEdges[i];
        const int lStart = PointAt(lVertex);
        // An edge that cannot be read, or a directed edge met before, gets an empty range.
        if (lVertex < 0 || lVertex >= mPolygonVertices.GetCount() || lStart < 0 || lStart >= lPoints)
        {
            lEdgeOffsets[i + 1] = j;
            continue;
        }
        const int lEnd = lClosing.GetAt(lVertex) != -1 ? lClosing.GetAt(lVertex) : PointAt(lVertex + 1);
        if (!lSeen.Insert(EkzMeshKeySet::PairKey(lStart, lEnd)))
        {
            lEdgeOffsets[i + 1] = j;
            continue;
        }
        int lFirst = 0;
        int lLast = 0;
        if (PointUses(lStart, lFirst, lLast))
        {
            for (int u = lFirst; u < lLast; ++u)
            {
                int lUseVertex = -1;
                int lPrevious = -1;
                int lNext = -1;
                UseNeighbours(u, lUseVertex, lPrevious, lNext);
                if (lUseVertex < 0 || (PointAt(lNext) != lEnd && PointAt(lPrevious) != lEnd))
                    continue;
                const int q = mPointUses.GetArray()[u].mPolygon;
                if (j >= pEdgeToPolyMap.mData.GetCount())
                {
                    const int lGrown = j < 8 ? 16 : (j <= INT_MAX / 2 ? j * 2 : INT_MAX);
                    if (lGrown <= j)
                        continue;
                    pEdgeToPolyMap.mData.Resize(lGrown);
                }
                pEdgeToPolyMap.mData.GetArray()[j++] = q;
                // A polygon touched by more edges than it has vertices keeps the first ones.
                if (lFill[q] < lPolyOffsets[q + 1] - lPolyOffsets[q])
                    lPolyEdges[lPolyOffsets[q] + lFill[q]++] = i;
            }
        }
        lEdgeOffsets[i + 1] = j;
    }
    EndAddMeshEdgeIndex();
}
