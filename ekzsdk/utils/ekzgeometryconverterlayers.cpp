/*
 * Carries layer values such as normals, UVs and materials from the polygons of a source mesh to
 * the triangles cut from them, and turns a direct material element into an indexed one and back.
 * ResizePolygon gives the per-corner and per-polygon arrays their length, and each UpdatePolygon
 * call then fills one source polygon's share of them. Its two overloads differ in how a triangle
 * corner finds its source value: by searching for its control point, or through a pattern of
 * positions within the polygon. Elements mapped in other ways are left alone by both steps.
 */
#include "ekzsdk/utils/ekzgeometryconverter.h"

#include "ekzsdk/utils/internal/ekzgeometryconverterimpl.h"

#include "ekzsdk/scene/geometry/ekzlayer.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"

#include <algorithm>
#include <type_traits>

namespace
{
typedef EkzLayerElement E;

// Both of these modes keep one index per mapped item, so callers size and copy the index array and
// leave the values it points to alone.
bool Indexed(const EkzLayerElement& pElement)
{
    return pElement.GetReferenceMode() == E::eIndex || pElement.GetReferenceMode() == E::eIndexToDirect;
}

// Calls pWork with each handled element slot of the layers, in the fixed order; crease, hole,
// user data and visibility follow no polygon rebuild.
template <class Layer, class F> void ForEachHandled(Layer& pLayer, F&& pWork)
{
    // Whatever a getter returns is passed on unchecked, so the callback has to deal with null
    // itself, as SetPolygon does.
    pWork(pLayer.GetNormals());
    pWork(pLayer.GetBinormals());
    pWork(pLayer.GetTangents());
    pWork(pLayer.GetMaterials());
    pWork(pLayer.GetPolygonGroups());
    pWork(pLayer.GetVertexColors());
    pWork(pLayer.GetSmoothing());
    // The end index is inclusive, and each texture type has two slots, one for textures and one
    // for UVs.
    for (int t = E::sTypeTextureStartIndex; t <= E::sTypeTextureEndIndex; ++t)
    {
        pWork(pLayer.GetTextures(static_cast<E::EType>(t)));
        pWork(pLayer.GetUVs(static_cast<E::EType>(t)));
    }
}

// The same over matching slots of two layers.
template <class F> void ForEachHandledPair(EkzLayer& pTo, const EkzLayer& pFrom, F&& pWork)
{
    // The slots have to match those of ForEachHandled: one resized there but absent here would
    // keep its zero fill, and one listed only here would be written without having been sized.
    pWork(pTo.GetNormals(), pFrom.GetNormals());
    pWork(pTo.GetBinormals(), pFrom.GetBinormals());
    pWork(pTo.GetTangents(), pFrom.GetTangents());
    pWork(pTo.GetMaterials(), pFrom.GetMaterials());
    pWork(pTo.GetPolygonGroups(), pFrom.GetPolygonGroups());
    pWork(pTo.GetVertexColors(), pFrom.GetVertexColors());
    pWork(pTo.GetSmoothing(), pFrom.GetSmoothing());
    for (int t = E::sTypeTextureStartIndex; t <= E::sTypeTextureEndIndex; ++t)
    {
        const E::EType lType = static_cast<E::EType>(t);
        pWork(pTo.GetTextures(lType), pFrom.GetTextures(lType));
        pWork(pTo.GetUVs(lType), pFrom.GetUVs(lType));
    }
}

// Gives one element the length its mapping mode calls for. Cutting a single quad into two
// triangles takes 6 entries by polygon vertex and 2 by polygon; elements with another mapping mode
// return untouched.
template <class T>
void SetPolygon(EkzLayerElementTemplate<T>* pElement, int pVertexCount, int pPolygonCount, bool pClear)
{
    if (!pElement)
        return;
    int lCount = 0;
    if (pElement->GetMappingMode() == E::eByPolygonVertex)
        lCount = pVertexCount;
    else if (pElement->GetMappingMode() == E::eByPolygon)
        lCount = pPolygonCount;
    else
        return;
    // With pClear the old entries are dropped before the resize, so none of them survives in the
    // new array.
    auto lResize = [&](EkzLayerElementArray& pArray)
    {
        if (pClear)
            pArray.Clear();
        pArray.Resize(lCount, eZeroFill);
    };
    if (pElement->GetReferenceMode() == E::eDirect)
        lResize(pElement->GetDirectArray());
    else if (Indexed(*pElement))
        lResize(pElement->GetIndexArray());
}

// Values of the polygon at pP reach its triangles, corners found by their control point.
template <class T>
void UpdateSearch(EkzLayerElementTemplate<T>* pTo, const EkzLayerElementTemplate<T>* pFrom, int pSize, int pStart,
                  int pPolygon, const int* pCorners, const int* pVertices, int pVertexCount, int pCornerBase,
                  int pTriangleBase, int pTriangles)
{
    // Either mesh may lack the element, so nothing is copied unless both have it.
    if (!pTo || !pFrom || pSize < 3)
        return;
    // A count below 2 stands for a single triangle, so 0 and 1 both give 3 corners, while 2 gives
    // 6.
    const int lCorners = pTriangles < 2 ? 3 : 3 * pTriangles;
    // The mode of the new element alone decides which array is read from the source, so both
    // elements are expected to use the same mode.
    const bool lDirect = pTo->GetReferenceMode() == E::eDirect;
    if (!lDirect && !Indexed(*pTo))
        return;
    auto lCopy = [&](auto& pToArray, const auto& pFromArray)
    {
        if (pTo->GetMappingMode() == E::eByPolygonVertex)
        {
            // The search never leaves the polygon vertices nor the source values.
            const int lBound = std::min(pFromArray.GetCount(), pVertexCount);
            // The result of the search is a position in the whole vertex array. If the polygon
            // starts at 10 with control points 7 4 9 2, a corner on control point 9 takes the
            // value at 12. A control point that occurs twice in the polygon yields its first
            // position both times.
            for (int k = 0; k < lCorners; ++k)
            {
                const int lAt = EkzGeometryConverterImpl::FindIndex(pCorners[k], pStart, pVertices, lBound);
                pToArray.SetAt(pCornerBase + k, pFromArray.GetAt(lAt));
            }
        }
        else if (pTo->GetMappingMode() == E::eByPolygon)
        {
            // The single value of the source polygon is repeated for each triangle cut from it.
            const int lTriangles = pTriangles < 2 ? 1 : pTriangles;
            for (int t = 0; t < lTriangles; ++t)
                pToArray.SetAt(pTriangleBase + t, pFromArray.GetAt(pPolygon));
        }
    };
    if (lDirect)
        lCopy(pTo->GetDirectArray(), pFrom->GetDirectArray());
    else
        lCopy(pTo->GetIndexArray(), pFrom->GetIndexArray());
}

// Values of the polygon reach its triangles through the pattern's positions.
template <class T>
void UpdatePattern(EkzLayerElementTemplate<T>* pTo, const EkzLayerElementTemplate<T>* pFrom, int pSize, int pStart,
                   int pPolygon, const int* pPattern, int pCornerBase, int pTriangleBase)
{
    if (!pTo || !pFrom || pSize < 3)
        return;
    const bool lDirect = pTo->GetReferenceMode() == E::eDirect;
    if (!lDirect && !Indexed(*pTo))
        return;
    auto lCopy = [&](auto& pToArray, const auto& pFromArray)
    {
        if (pTo->GetMappingMode() == E::eByPolygonVertex)
        {
            // A polygon of n vertices gives n - 2 triangles. A triangle bypasses the pattern and
            // keeps its corner order; a quad starting at 8 with the pattern 0 1 2 0 2 3 reads the
            // values at 8 9 10 8 10 11.
            for (int k = 0; k < 3 * (pSize - 2); ++k)
                pToArray.SetAt(pCornerBase + k, pFromArray.GetAt(pStart + (pSize == 3 ? k : pPattern[k])));
        }
        else if (pTo->GetMappingMode() == E::eByPolygon)
        {
            for (int t = 0; t < pSize - 2; ++t)
                pToArray.SetAt(pTriangleBase + t, pFromArray.GetAt(pPolygon));
        }
    };
    if (lDirect)
        lCopy(pTo->GetDirectArray(), pFrom->GetDirectArray());
    else
        lCopy(pTo->GetIndexArray(), pFrom->GetIndexArray());
}

// Calls pWork(new element, source element) for each matching pair of every layer, the smoothing
// source replaced by its stand-in when one is given.
template <class F>
void ForEachLayerPair(EkzMesh* pNew, const EkzMesh* pSource, const EkzGeometryConverterImpl::SmoothingSources* pSmoothing,
                      F&& pWork)
{
    // Layers are paired by index, and those beyond the shorter list are skipped.
    const int lLayers = std::min(pNew->GetLayerCount(), pSource->GetLayerCount());
    for (int i = 0; i < lLayers; ++i)
    {
        EkzLayer* lTo = pNew->GetLayer(i);
        const EkzLayer* lFrom = pSource->GetLayer(i);
        if (!lTo || !lFrom)
            continue;
        ForEachHandledPair(*lTo, *lFrom,
                           [&](auto* pTo, const auto* pFrom)
                           {
                               using Element = std::remove_const_t<std::remove_pointer_t<decltype(pFrom)>>;
                               // The test has to be made at compile time: the lambda is
                               // instantiated for each element type, and assigning a smoothing
                               // pointer to any other element pointer would not compile. A null
                               // entry in the list keeps the layer's own smoothing.
                               if constexpr (std::is_same<Element, EkzLayerElementSmoothing>::value)
                               {
                                   if (pSmoothing && i < static_cast<int>(pSmoothing->size()) && (*pSmoothing)[i])
                                       pFrom = (*pSmoothing)[i];
                               }
                               pWork(pTo, pFrom);
                           });
    }
}

// Fetches a polygon's size and first vertex position, and accepts it only with 3 or more vertices
// that all lie inside the vertex array. A quad starting at 10 needs a count of at least 14. Both
// outputs are written even when the result is false.
bool PolygonRecord(const EkzMesh* pSource, int pPolygon, int& pSize, int& pStart)
{
    pSize = pSource->GetPolygonSize(pPolygon);
    pStart = pSource->GetPolygonVertexIndex(pPolygon);
    return pSize >= 3 && pStart >= 0 && pStart + pSize <= pSource->GetPolygonVertexCount();
}
} // namespace

namespace EkzGeometryConverterImpl
{
// Linear search from pStart. pCount is the end position in the array, not the number of entries to
// visit, and the result is a position in the array, not an offset from pStart. A negative start, a
// null array or a missing value gives -1.
int FindIndex(int pValue, int pStart, const int* pArray, int pCount)
{
    if (pStart < 0 || !pArray)
        return -1;
    for (int i = pStart; i < pCount; ++i)
        if (pArray[i] == pValue)
            return i;
    return -1;
}

// pVertexCount counts polygon corners, not control points, so a mesh of triangles needs 3 for
// each. A null mesh ends the loop before it starts.
void ResizePolygon(EkzMesh* pMesh, int pVertexCount, int pPolygonCount, bool pClear)
{
    for (int i = 0; pMesh && i < pMesh->GetLayerCount(); ++i)
        if (EkzLayer* lLayer = pMesh->GetLayer(i))
            ForEachHandled(*lLayer, [&](auto* pElement) { SetPolygon(pElement, pVertexCount, pPolygonCount, pClear); });
}

// Search overload: pCorners holds the control points of the new triangles, 3 for each. The bases
// come by value, so the caller has to advance them between polygons. A polygon refused by
// PolygonRecord copies nothing.
void UpdatePolygon(EkzMesh* pNew, const EkzMesh* pSource, int pPolygon, const int* pCorners, int pCornerBase,
                   int pTriangleBase, int pTriangleCount, const SmoothingSources* pSmoothing)
{
    int lSize = 0;
    int lStart = 0;
    if (!pNew || !pSource || !pCorners || !PolygonRecord(pSource, pPolygon, lSize, lStart))
        return;
    const int* lVertices = pSource->GetPolygonVertices();
    const int lVertexCount = pSource->GetPolygonVertexCount();
    ForEachLayerPair(pNew, pSource, pSmoothing,
                     [&](auto* pTo, const auto* pFrom)
                     {
                         UpdateSearch(pTo, pFrom, lSize, lStart, pPolygon, pCorners, lVertices, lVertexCount,
                                      pCornerBase, pTriangleBase, pTriangleCount);
                     });
}

// Pattern overload: pPattern holds 3 * (size - 2) positions within the polygon, and must not be
// null even for a triangle, which doesn't read it. A refused polygon leaves both bases as they
// were, so the next one is written in its place.
void UpdatePolygon(EkzMesh* pNew, const EkzMesh* pSource, int pPolygon, const int* pPattern, int& pCornerBase,
                   int& pTriangleBase, const SmoothingSources* pSmoothing)
{
    int lSize = 0;
    int lStart = 0;
    if (!pNew || !pSource || !pPattern || !PolygonRecord(pSource, pPolygon, lSize, lStart))
        return;
    ForEachLayerPair(pNew, pSource, pSmoothing,
                     [&](auto* pTo, const auto* pFrom)
                     { UpdatePattern(pTo, pFrom, lSize, lStart, pPolygon, pPattern, pCornerBase, pTriangleBase); });
    // The bases move only after all layers are done, because every element of this polygon writes
    // from the same position. A pentagon adds 9 corners and 3 triangles.
    pCornerBase += 3 * (lSize - 2);
    pTriangleBase += lSize - 2;
}
} // namespace EkzGeometryConverterImpl

// Converts only the first direct material element in layer order, giving it the indices 0, 1, 2
// and so on, so that each item still picks its own value. pChanged hands that element to the
// revert below, and is null when the result is false.
bool EkzGeometryConverter::ConvertMaterialReferenceMode(EkzMesh* pMesh, EkzLayerElementMaterial*& pChanged)
{
    pChanged = nullptr;
    for (int i = 0; pMesh && i < pMesh->GetLayerCount(); ++i)
    {
        EkzLayer* lLayer = pMesh->GetLayer(i);
        EkzLayerElementMaterial* lMaterials = lLayer ? lLayer->GetMaterials() : nullptr;
        if (!lMaterials || lMaterials->GetReferenceMode() != E::eDirect)
            continue;
        // One index is needed for each mapped item; a mapping mode not listed here ends up with an
        // empty index array.
        int lCount = 0;
        switch (lMaterials->GetMappingMode())
        {
        case E::eByControlPoint:
            lCount = pMesh->GetControlPointsCount();
            break;
        case E::eByPolygonVertex:
            lCount = pMesh->GetPolygonVertexCount();
            break;
        case E::eByPolygon:
            lCount = pMesh->GetPolygonCount();
            break;
        case E::eByEdge:
            lCount = pMesh->GetMeshEdgeCount();
            break;
        case E::eAllSame:
            lCount = 1;
            break;
        default:
            break;
        }
        lMaterials->SetReferenceMode(E::eIndexToDirect);
        EkzLayerElementArrayTemplate<int>& lIndices = lMaterials->GetIndexArray();
        lIndices.Clear();
        lIndices.Resize(lCount, eZeroFill);
        int* lData = static_cast<int*>(lIndices.GetLocked(EkzLayerElementArray::eReadWriteLock));
        for (int k = 0; lData && k < lCount; ++k)
            lData[k] = k;
        if (lData)
        {
            // Release takes the address of a void pointer, so the typed pointer is copied into one
            // first.
            void* lPointer = lData;
            lIndices.Release(&lPointer);
        }
        pChanged = lMaterials;
        return true;
    }
    return false;
}

// The conversion leaves the direct values alone, so dropping the indices restores the element.
// Changes made to the indices in between are lost. Null is accepted, so the pointer can be passed
// on even if nothing was converted.
void EkzGeometryConverter::RevertMaterialReferenceModeConversion(EkzLayerElementMaterial* pChanged)
{
    if (!pChanged)
        return;
    pChanged->GetIndexArray().Clear();
    pChanged->SetReferenceMode(E::eDirect);
}
