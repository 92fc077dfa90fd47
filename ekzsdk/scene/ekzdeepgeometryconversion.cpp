/*
 * Converts the stored data of geometries to new axes in place and, as a separate step, reverses
 * polygon winding. Conversion rewrites control points, bounds, direction vectors and the pivot.
 * The winding functions do not look at the conversion, so the caller decides whether they are
 * needed. They gather the arrays that run parallel to the polygon vertices, lock them through
 * views behind a common interface, and reverse the same range in each, so that vertices and their
 * attributes stay matched.
 */
#include "ekzsdk/scene/ekzdeepgeometryconversion.h"

#include "ekzsdk/core/math/ekzaffinematrix.h"
#include "ekzsdk/scene/ekzconversionmatrix.h"
#include "ekzsdk/scene/geometry/ekzgeometry.h"
#include "ekzsdk/scene/geometry/ekzgeometrybase.h"
#include "ekzsdk/scene/geometry/ekzlayer.h"
#include "ekzsdk/scene/geometry/ekzlayerelement.h"
#include "ekzsdk/scene/geometry/ekzlayerelementuserdata.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekzshape.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace
{
// A typed array locked for reading and writing in place for the life of the view; empty when
// it cannot be locked.
template <class T> class ArrayView
{
public:
    // Keeps the count at 0 whenever there is no pointer, so loops and ReverseTail need no null
    // test of their own. The array must outlive the view.
    explicit ArrayView(EkzLayerElementArrayTemplate<T>& pArray) : mArray(pArray), mItems(nullptr), mCount(0)
    {
        mCount = pArray.GetCount();
        if (mCount > 0)
            mItems = static_cast<T*>(pArray.GetLocked(EkzLayerElementArray::eReadWriteLock));
        if (!mItems)
            mCount = 0;
    }
    ~ArrayView()
    {
        if (mItems)
        {
            void* lItems = mItems;
            mArray.Release(&lItems);
        }
    }
    // A copy would release the same lock a second time.
    ArrayView(const ArrayView&) = delete;
    ArrayView& operator=(const ArrayView&) = delete;

    T* Items() const { return mItems; }
    int Count() const { return mCount; }

    // Entry s stays, s + 1 .. s + n - 1 are reversed; a range that does not fit is left alone.
    void ReverseTail(int pSize, int pFirst)
    {
        // Example: size 4 at first 8 turns entries 8, 9, 10, 11 into 8, 11, 10, 9, so the polygon
        // keeps its starting vertex. Comparing with mCount - pFirst avoids the overflow that
        // pFirst + pSize could cause.
        if (pSize <= 2 || pFirst < 0 || pFirst > mCount || pSize > mCount - pFirst)
            return;
        std::reverse(mItems + pFirst + 1, mItems + pFirst + pSize);
    }

private:
    EkzLayerElementArrayTemplate<T>& mArray;
    T* mItems;
    int mCount;
};

EkzDouble3 XYZ(const EkzVector4& pVector)
{
    return EkzDouble3(pVector[0], pVector[1], pVector[2]);
}

// Works on the direct values alone. Index arrays remain valid because entries keep their
// positions, and a value shared by several indices is converted once.
void ConvertVectors(EkzLayerElementArrayTemplate<EkzVector4>& pArray, const EkzConversionMatrix& pConversion)
{
    ArrayView<EkzVector4> lView(pArray);
    EkzVector4* lItems = lView.Items();
    for (int i = 0; i < lView.Count(); ++i)
    {
        const EkzDouble3 lConverted = pConversion.ConvertVector(XYZ(lItems[i]));
        lItems[i].Set(lConverted[0], lConverted[1], lConverted[2], 1.0);
    }
}

// One array whose polygon ranges follow the winding: the locked view and how to reverse it.
class WindingTarget
{
public:
    virtual ~WindingTarget() {}
    virtual void ReverseTail(int pSize, int pFirst) = 0;
};

template <class T> class WindingArray : public WindingTarget
{
public:
    explicit WindingArray(EkzLayerElementArrayTemplate<T>& pArray) : mView(pArray) {}
    void ReverseTail(int pSize, int pFirst) override { mView.ReverseTail(pSize, pFirst); }

private:
    ArrayView<T> mView;
};

// Holding pointers lets the vector grow without copying a view. The locks last until the list is
// destroyed.
typedef std::vector<std::unique_ptr<WindingTarget>> WindingTargets;

// The array of a per-polygon-vertex element whose range a polygon owns: its index array unless
// it is referenced directly, else its direct array with the entry type of the element.
template <class T> void AddWindingArray(WindingTargets& pTargets, EkzLayerElement* pElement)
{
    // The cast is unchecked: T must be the entry type the element really stores, or the direct
    // array would be read with the wrong entry size.
    EkzLayerElementTemplate<T>* lElement = static_cast<EkzLayerElementTemplate<T>*>(pElement);
    // With an index array, the indices are reversed and the direct values stay put, since other
    // polygons may refer to the same values.
    if (pElement->GetReferenceMode() != EkzLayerElement::eDirect)
        pTargets.emplace_back(new WindingArray<int>(lElement->GetIndexArray()));
    else
        pTargets.emplace_back(new WindingArray<T>(lElement->GetDirectArray()));
}

void AddWindingElement(WindingTargets& pTargets, EkzLayerElement* pElement, int pType)
{
    if (pType >= EkzLayerElement::sTypeTextureStartIndex)
    {
        AddWindingArray<EkzVector2>(pTargets, pElement);
        return;
    }
    switch (pType)
    {
    case EkzLayerElement::eNormal:
    case EkzLayerElement::eBiNormal:
    case EkzLayerElement::eTangent:
        AddWindingArray<EkzVector4>(pTargets, pElement);
        break;
    case EkzLayerElement::ePolygonGroup:
    case EkzLayerElement::eSmoothing:
        AddWindingArray<int>(pTargets, pElement);
        break;
    case EkzLayerElement::eUV:
        AddWindingArray<EkzVector2>(pTargets, pElement);
        break;
    case EkzLayerElement::eVertexColor:
        AddWindingArray<EkzColor>(pTargets, pElement);
        break;
    case EkzLayerElement::eVertexCrease:
    case EkzLayerElement::eEdgeCrease:
        AddWindingArray<double>(pTargets, pElement);
        break;
    case EkzLayerElement::eHole:
    case EkzLayerElement::eVisibility:
        AddWindingArray<bool>(pTargets, pElement);
        break;
    case EkzLayerElement::eUserData:
        AddWindingArray<void*>(pTargets, pElement);
        break;
    default:
        // Materials: only an index array follows the polygon.
        if (pElement->GetReferenceMode() != EkzLayerElement::eDirect)
            AddWindingArray<EkzSurfaceMaterial*>(pTargets, pElement);
        break;
    }
}

// Every per-polygon-vertex element of the mesh, each once even when several layers or types
// hold it, so that no range is reversed twice.
void CollectWindingTargets(EkzMesh& pMesh, WindingTargets& pTargets)
{
    std::vector<EkzLayerElement*> lSeen;
    for (int lType = EkzLayerElement::eNormal; lType <= EkzLayerElement::sTypeTextureEndIndex; ++lType)
    {
        const bool lUV = lType >= EkzLayerElement::sTypeTextureStartIndex;
        for (int i = 0; i < pMesh.GetLayerCount(); ++i)
        {
            EkzLayer* lLayer = pMesh.GetLayer(i);
            EkzLayerElement* lElement =
                lLayer ? lLayer->GetLayerElementOfType(static_cast<EkzLayerElement::EType>(lType), lUV)
                       : nullptr;
            // Other mappings have no entry per polygon vertex, so a polygon's range means nothing
            // in their arrays.
            if (!lElement || lElement->GetMappingMode() != EkzLayerElement::eByPolygonVertex)
                continue;
            if (std::find(lSeen.begin(), lSeen.end(), lElement) != lSeen.end())
                continue;
            lSeen.push_back(lElement);
            AddWindingElement(pTargets, lElement, lType);
        }
    }
}

// The polygons of a mesh as (size, first index) pairs, those of fewer than three vertices left out.
template <class F> void ForEachReversiblePolygon(const EkzMesh& pMesh, F pWork)
{
    const int lCount = pMesh.GetPolygonCount();
    for (int i = 0; i < lCount; ++i)
    {
        const int lSize = pMesh.GetPolygonSize(i);
        // With two vertices the tail after the first is a single entry, so there is nothing to
        // reverse.
        if (lSize > 2)
            pWork(lSize, pMesh.GetPolygonVertexIndex(i));
    }
}
} // namespace

void DeepConvertGeometryBase(EkzGeometryBase& pGeometry, const EkzConversionMatrix& pConversion,
                             bool pSkipControlPoints)
{
    if (!pSkipControlPoints)
    {
        EkzVector4* lPoints = pGeometry.GetControlPoints();
        const int lCount = lPoints ? pGeometry.GetControlPointsCount() : 0;
        for (int i = 0; i < lCount; ++i)
        {
            const EkzDouble3 lConverted = pConversion.ConvertVector(XYZ(lPoints[i]));
            lPoints[i].Set(lConverted[0], lConverted[1], lConverted[2], 1.0);
        }
    }

    // The bounds are converted even when the control points are skipped. A negated axis exchanges
    // its ends: -2 to 5 becomes 2 to -5, which the swap below restores to -5 to 2.
    EkzDouble3 lMin = pConversion.ConvertVector(pGeometry.BBoxMin.Get());
    EkzDouble3 lMax = pConversion.ConvertVector(pGeometry.BBoxMax.Get());
    for (int i = 0; i < 3; ++i)
        if (lMin[i] > lMax[i])
            std::swap(lMin[i], lMax[i]);
    pGeometry.BBoxMin.Set(lMin);
    pGeometry.BBoxMax.Set(lMax);

    // Directions go through the same signed permutation as points. It is orthogonal, so normals
    // need no inverse transpose and lengths are kept.
    for (int i = 0; i < pGeometry.GetElementNormalCount(); ++i)
        if (EkzLayerElementNormal* lElement = pGeometry.GetElementNormal(i))
            ConvertVectors(lElement->GetDirectArray(), pConversion);
    for (int i = 0; i < pGeometry.GetElementTangentCount(); ++i)
        if (EkzLayerElementTangent* lElement = pGeometry.GetElementTangent(i))
            ConvertVectors(lElement->GetDirectArray(), pConversion);
    for (int i = 0; i < pGeometry.GetElementBinormalCount(); ++i)
        if (EkzLayerElementBinormal* lElement = pGeometry.GetElementBinormal(i))
            ConvertVectors(lElement->GetDirectArray(), pConversion);
}

void DeepConvertGeometry(EkzGeometry& pGeometry, const EkzConversionMatrix& pConversion,
                         bool pSkipControlPoints)
{
    DeepConvertGeometryBase(pGeometry, pConversion, pSkipControlPoints);
    EkzAMatrix lPivot;
    pGeometry.GetPivot(lPivot);
    // A geometry without a pivot keeps none: the identity converts to itself.
    if (lPivot.IsIdentity(0.0))
        return;
    // The pivot is a transform, so it is converted on both sides, not component by component like
    // a point.
    EkzAMatrix lConverted = pConversion.ConvertTransform(lPivot);
    pGeometry.SetPivot(lConverted);
}

// Reverses every polygon of three or more vertices together with its attributes. A second call
// restores the old winding, so it must run once per change of handedness. Sizes and first indices
// do not change, which keeps the polygon walk valid while the vertices are rewritten.
void DeepConvertChangeMeshWinding(EkzMesh& pMesh)
{
    int* lVertices = pMesh.GetPolygonVertices();
    const int lVertexCount = lVertices ? pMesh.GetPolygonVertexCount() : 0;
    WindingTargets lTargets;
    CollectWindingTargets(pMesh, lTargets);
    ForEachReversiblePolygon(pMesh,
                             [&](int pSize, int pFirst)
                             {
                                 // Without a vertex array the count is 0 and this test fails for
                                 // each polygon, so the null pointer is not used.
                                 if (pFirst >= 0 && pFirst <= lVertexCount && pSize <= lVertexCount - pFirst)
                                     std::reverse(lVertices + pFirst + 1, lVertices + pFirst + pSize);
                                 for (const std::unique_ptr<WindingTarget>& lTarget : lTargets)
                                     lTarget->ReverseTail(pSize, pFirst);
                             });
}

// Handles the attributes of one polygon and leaves its vertex indices to the caller. The elements
// are collected and locked again on each call, so DeepConvertChangeMeshWinding suits a whole mesh
// better; using both on a polygon would undo the attribute change.
void DeepConvertLayerElements(EkzMesh& pMesh, int pPolygonSize, int pFirstIndex)
{
    WindingTargets lTargets;
    CollectWindingTargets(pMesh, lTargets);
    for (const std::unique_ptr<WindingTarget>& lTarget : lTargets)
        lTarget->ReverseTail(pPolygonSize, pFirstIndex);
}

void DeepConvertChangeWindingOrder(int pPolygonSize, int pFirstIndex,
                                   EkzLayerElementArrayTemplate<int>& pArray)
{
    // The temporary view holds the lock just for this statement.
    ArrayView<int>(pArray).ReverseTail(pPolygonSize, pFirstIndex);
}

void DeepConvertChangeShapeNormalsWinding(EkzShape& pShape)
{
    EkzGeometry* lBase = pShape.GetBaseGeometry();
    if (!lBase || !lBase->Is<EkzMesh>())
        return;
    // The polygon ranges come from the base mesh, while the normals belong to the shape. Reversing
    // the mesh changes neither sizes nor first indices, so this can run before or after it.
    EkzMesh& lMesh = *static_cast<EkzMesh*>(lBase);
    WindingTargets lTargets;
    for (int i = 0; i < pShape.GetElementNormalCount(); ++i)
    {
        EkzLayerElementNormal* lElement = pShape.GetElementNormal(i);
        if (lElement && lElement->GetMappingMode() == EkzLayerElement::eByPolygonVertex)
            AddWindingArray<EkzVector4>(lTargets, lElement);
    }
    if (lTargets.empty())
        return;
    ForEachReversiblePolygon(lMesh,
                             [&](int pSize, int pFirst)
                             {
                                 for (const std::unique_ptr<WindingTarget>& lTarget : lTargets)
                                     lTarget->ReverseTail(pSize, pFirst);
                             });
}
