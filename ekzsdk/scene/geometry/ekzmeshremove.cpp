// Removing polygons from a mesh with every element and edge kept consistent, and the search for
// degenerate polygons.
#include "ekzsdk/scene/geometry/ekzlayer.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/internal/ekzmeshinternal.h"

#include <algorithm>
#include <vector>

using EkzMeshInternal::IsIndexed;
using EkzMeshInternal::RemoveEntry;

namespace
{
// The removed polygon's entries of an element mapped by polygon (entry p) or by polygon vertex
// (n entries at a), from the index array when indexed, else from the direct array when allowed.
template <class Element>
void RemoveFaceEntries(Element* pElement, int pPolygon, int pFirst, int pSize, bool pByVertex, bool pDirect)
{
    // Layers need not carry every kind of element, so callers pass what the layer returns without
    // testing it.
    if (!pElement)
        return;
    EkzLayerElementArray* lArray = nullptr;
    // For an indexed element only the index entries go. The direct values stay, since other
    // polygons may refer to them.
    if (IsIndexed(*pElement))
        lArray = &pElement->GetIndexArray();
    else if (pDirect)
        lArray = &pElement->GetDirectArray();
    if (!lArray)
        return;
    // In the polygon-vertex case the same position is removed each time, because every removal
    // moves the rest down: with pFirst 4 and pSize 3, the old entries 4, 5 and 6 go.
    if (pElement->GetMappingMode() == EkzLayerElement::eByPolygon)
        RemoveEntry(*lArray, pPolygon);
    else if (pByVertex && pElement->GetMappingMode() == EkzLayerElement::eByPolygonVertex)
        for (int i = 0; i < pSize; ++i)
            RemoveEntry(*lArray, pFirst);
}
} // namespace

// Returns the index it was given, or -1 when that is out of range. The steps depend on their
// order: edges are rehomed while the polygon's vertices can still be read, then the element
// entries go, and the polygon arrays shrink and are renumbered last.
int EkzMesh::RemovePolygon(int pPolygonIndex)
{
    if (pPolygonIndex < 0 || pPolygonIndex >= mPolygons.GetCount())
        return -1;
    for (int l = 0; l < GetLayerCount(); ++l)
        ConvertDirectToIndexToDirect(l);

    // A copy, because the polygon record itself is removed before the method ends.
    const PolygonDef lRemoved = mPolygons.GetArray()[pPolygonIndex];
    const int lStart = lRemoved.mStart;
    const int lSize = lRemoved.mSize > 0 ? lRemoved.mSize : 0;

    // Edges whose stored side belongs to the polygon move to another polygon's side on the same
    // pair of points, or go.
    EkzArray<int> lRemovedEdges;
    if (mEdgeArray.GetArray())
    {
        for (int i = 0; i < mEdgeArray.GetCount(); ++i)
        {
            const int lVertex = mEdgeArray.GetArray()[i];
            // An edge is stored as the polygon vertex its side starts at, so only edges starting
            // inside this polygon are affected.
            if (lVertex < lStart || static_cast<int64_t>(lVertex) >= static_cast<int64_t>(lStart) + lSize)
                continue;
            const int lW = PointAt(lVertex);
            const int lC = NextPointInPolygon(pPolygonIndex, lVertex);
            bool lMoved = false;
            for (int q = 0; q < mPolygons.GetCount() && !lMoved; ++q)
            {
                if (q == pPolygonIndex)
                    continue;
                const int lOtherSize = mPolygons.GetArray()[q].mSize;
                for (int k = 0; k < lOtherSize; ++k)
                {
                    int lA = -1;
                    int lB = -1;
                    // The neighbour usually runs along a shared side the other way, so the pair is
                    // accepted in both directions.
                    if (GetSide(q, k, lA, lB) && ((lA == lW && lB == lC) || (lA == lC && lB == lW)))
                    {
                        // The edge keeps its own number and only its stored side changes, so
                        // entries mapped by edge still belong to it.
                        mEdgeArray.GetArray()[i] = mPolygons.GetArray()[q].mStart + k;
                        lMoved = true;
                        break;
                    }
                }
            }
            if (!lMoved)
                lRemovedEdges.Add(i);
        }
        // Back to front, so that the edge numbers still to be removed stay correct.
        for (int i = lRemovedEdges.GetCount() - 1; i >= 0; --i)
            mEdgeArray.RemoveAt(lRemovedEdges.GetAt(i));
    }

    // The entries of the elements follow polygon order, so the polygon's first one is the sum of
    // the sizes before it. With sizes 3, 4, 3 and polygon 1 removed, a is 3 and n is 4.
    int64_t lFirst = 0;
    for (int q = 0; q < pPolygonIndex; ++q)
        lFirst += mPolygons.GetArray()[q].mSize > 0 ? mPolygons.GetArray()[q].mSize : 0;
    const int a = static_cast<int>(lFirst);
    const int n = lSize;

    for (int l = 0; l < GetLayerCount(); ++l)
    {
        EkzLayer* lLayer = GetLayer(l);
        if (!lLayer)
            continue;
        RemoveFaceEntries(lLayer->GetNormals(), pPolygonIndex, a, n, true, true);
        RemoveFaceEntries(lLayer->GetTangents(), pPolygonIndex, a, n, true, true);
        RemoveFaceEntries(lLayer->GetBinormals(), pPolygonIndex, a, n, true, true);
        RemoveFaceEntries(lLayer->GetVertexColors(), pPolygonIndex, a, n, true, true);
        // For materials only the index array is shortened.
        RemoveFaceEntries(lLayer->GetMaterials(), pPolygonIndex, a, n, true, false);
        for (int t = EkzLayerElement::eTextureDiffuse; t <= EkzLayerElement::eTextureDisplacementVector; ++t)
            RemoveTextureIndex(lLayer->GetTextures(static_cast<EkzLayerElement::EType>(t)), pPolygonIndex, a);
        for (int t = EkzLayerElement::eTextureDiffuse; t <= EkzLayerElement::eTextureDisplacementVector; ++t)
            RemoveUVIndex(lLayer->GetUVs(static_cast<EkzLayerElement::EType>(t)), pPolygonIndex, a);
        RemoveFaceEntries(lLayer->GetPolygonGroups(), pPolygonIndex, a, n, true, true);
        RemoveFaceEntries(lLayer->GetSmoothing(), pPolygonIndex, a, n, false, true);
        EkzLayerElementUserData* lUserData = lLayer->GetUserData();
        // User data keeps several direct arrays side by side, and all of them must lose the same
        // entry.
        if (lUserData && !IsIndexed(*lUserData) && lUserData->GetReferenceMode() == EkzLayerElement::eDirect)
        {
            if (lUserData->GetMappingMode() == EkzLayerElement::eByPolygon)
                lUserData->RemoveFromAllDirectArrays(pPolygonIndex);
            else if (lUserData->GetMappingMode() == EkzLayerElement::eByPolygonVertex)
                for (int i = 0; i < n; ++i)
                    lUserData->RemoveFromAllDirectArrays(a);
        }
        else
            RemoveFaceEntries(lUserData, pPolygonIndex, a, n, true, false);
        RemoveFaceEntries(lLayer->GetVisibility(), pPolygonIndex, a, n, true, true);
        // Edges that moved to another polygon kept their entries, so only the dropped ones are
        // passed on.
        if (lRemovedEdges.GetCount() > 0)
            RemoveEdgeEntries(*lLayer, lRemovedEdges);
    }

    mPolygonVertices.RemoveRange(a, n);
    mPolygons.RemoveAt(pPolygonIndex);
    PolygonDef* lPolygons = mPolygons.GetArray();
    // In the example above, the last polygon's start goes from 7 to 3.
    for (int q = pPolygonIndex; q < mPolygons.GetCount(); ++q)
        lPolygons[q].mStart -= n;
    int* lEdges = mEdgeArray.GetArray();
    // Edges stored on later polygons shift as well: 8 becomes 4, while 2 stays.
    for (int i = 0; i < mEdgeArray.GetCount(); ++i)
        if (lEdges[i] >= a)
            lEdges[i] -= n;
    return pPolygonIndex;
}

// A polygon is bad when it has fewer than three vertices, names a point twice or has a -1 among
// its points. Indices are appended in ascending order to what the array already holds, and the
// result tells whether any polygon was found.
bool EkzMesh::GetBadPolyIndices(EkzArray<int>& pBadPolyIndices, bool pCheckOne) const
{
    const int lBefore = pBadPolyIndices.GetCount();
    std::vector<int> lPoints;
    for (int i = 0; i < mPolygons.GetCount(); ++i)
    {
        const int lSize = mPolygons.GetArray()[i].mSize;
        // Such a polygon is listed even with pCheckOne and does not stop the search. The count at
        // the end then makes the result true.
        if (lSize < 3)
        {
            pBadPolyIndices.Add(i);
            continue;
        }
        lPoints.resize(static_cast<size_t>(lSize));
        bool lBad = false;
        for (int j = 0; j < lSize; ++j)
        {
            lPoints[static_cast<size_t>(j)] = GetPolygonVertex(i, j);
            // The last vertex is not tested for -1; it still counts as a repeat.
            lBad = lBad || (j + 1 < lSize && lPoints[static_cast<size_t>(j)] == -1);
        }
        // Sorted, a repeated point shows as two equal neighbours, at any polygon size.
        std::sort(lPoints.begin(), lPoints.end());
        // Points 7, 2, 7 sort to 2, 7, 7, and the equal pair gives the polygon away.
        lBad = lBad || std::adjacent_find(lPoints.begin(), lPoints.end()) != lPoints.end();
        if (!lBad)
            continue;
        // Returns without listing this polygon, since the caller wants only the answer.
        if (pCheckOne)
            return true;
        pBadPolyIndices.Add(i);
    }
    return pBadPolyIndices.GetCount() > lBefore;
}

// Also true for a polygon with fewer than three vertices, as GetBadPolyIndices counts it as bad.
bool EkzMesh::CheckSamePointTwice() const
{
    EkzArray<int> lBad;
    return GetBadPolyIndices(lBad, true);
}

int EkzMesh::RemoveBadPolygons()
{
    EkzArray<int> lBad;
    GetBadPolyIndices(lBad, false);
    // The list is ascending and RemovePolygon renumbers the polygons behind the one it removes, so
    // the last goes first: with 2 and 5 listed, removing 2 first would turn 5 into 4.
    for (int i = lBad.GetCount() - 1; i >= 0; --i)
        RemovePolygon(lBad.GetAt(i));
    return lBad.GetCount();
}
