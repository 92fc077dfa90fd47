// Shape records of version-7 native files: the points of a target that differ from its base.
#include "ekzsdk/core/math/ekzaffinematrix.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekz/internal/ekzlayervalues.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordlayerelement.h"
#include "ekzsdk/fileio/ekz/internal/ekzwriterekz7impl.h"
#include "ekzsdk/scene/geometry/ekzgeometry.h"
#include "ekzsdk/scene/geometry/ekzlayer.h"
#include "ekzsdk/scene/geometry/ekzlayerelement.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekzshape.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <vector>

namespace
{
bool Differs(const EkzVector4& pA, const EkzVector4& pB)
{
    for (int i = 0; i < 3; ++i)
        if (!(std::fabs(pA[i] - pB[i]) <= 0.000001))
            return true;
    return false;
}

const EkzLayerElementNormal* FirstNormals(const EkzGeometryBase& pGeometry)
{
    for (int l = 0; l < pGeometry.GetLayerCount(); ++l)
        if (const EkzLayer* lLayer = pGeometry.GetLayer(l))
            if (lLayer->GetNormals())
                return lLayer->GetNormals();
    return nullptr;
}

// Exact, component by component: the reader rebuilds nothing for a slot marked unchanged.
template <class T> bool SameValue(const T& pA, const T& pB)
{
    double lA[kLayerValueComponents<T>], lB[kLayerValueComponents<T>];
    GetLayerValueComponents(pA, lA);
    GetLayerValueComponents(pB, lB);
    for (int c = 0; c < kLayerValueComponents<T>; ++c)
        if (!(lA[c] == lB[c]))
            return false;
    return true;
}

// Directions go through the pivot like points; their w is the shape's own.
template <class T>
T ComputeRelativeValueFromAbsoluteValue(const T& pShape, const T& pBase, const EkzAMatrix& pPivot,
                                        bool pTransform)
{
    if constexpr (std::is_same<T, EkzVector4>::value)
        if (pTransform)
        {
            EkzVector4 lValue = pPivot.MultT(pShape) - pPivot.MultT(pBase);
            lValue[3] = pShape[3];
            return lValue;
        }
    double lShape[kLayerValueComponents<T>], lBase[kLayerValueComponents<T>];
    GetLayerValueComponents(pShape, lShape);
    GetLayerValueComponents(pBase, lBase);
    for (int c = 0; c < kLayerValueComponents<T>; ++c)
        lShape[c] -= lBase[c];
    return LayerValueFromComponents<T>(lShape);
}

int SlotCount(const EkzLayerElement& pElement, const EkzLayerElementArray& pDirect,
              const EkzLayerElementArray& pIndices)
{
    return pElement.GetReferenceMode() == EkzLayerElement::eDirect ? pDirect.GetCount() : pIndices.GetCount();
}

// Turns the shape's elements of one type into differences from the base's elements in the same
// typed layer: index -1 marks a slot as the base has it. False when an element could not be
// turned (its slots or mapping differ from the base's); that element keeps its values.
template <class T>
bool ConvertLayerElementToDeltas(EkzLayerElement::EType pType, EkzGeometry& pBase, EkzShape& pShape,
                                 bool pTransform, bool pDefaultIsUnchanged)
{
    if (!pBase.Is<EkzMesh>())
        return true;
    const bool lAbsolute = pShape.IsAbsoluteMode();
    EkzAMatrix lPivot;
    pBase.GetPivot(lPivot);
    // Only vertex colours use it: all zero means "as the base".
    const T lDefault = ZeroLayerValue<T>();
    bool lAll = true;
    const int lLayers = pShape.GetLayerCount(pType);
    for (int i = 0; i < lLayers; ++i)
    {
        EkzLayer* lBaseLayer = pBase.GetLayer(i, pType);
        if (!lBaseLayer)
            break;
        auto* lShape =
            static_cast<EkzLayerElementTemplate<T>*>(pShape.GetLayer(i, pType)->GetLayerElementOfType(pType));
        auto* lBase = static_cast<EkzLayerElementTemplate<T>*>(lBaseLayer->GetLayerElementOfType(pType));
        auto& lBaseDirect = lBase->GetDirectArray();
        auto& lBaseIndices = lBase->GetIndexArray();
        const EkzLayerElement::EMappingMode lMapping = lBase->GetMappingMode();
        const int lSlots = SlotCount(*lBase, lBaseDirect, lBaseIndices);
        if (lSlots != SlotCount(*lShape, lShape->GetDirectArray(), lShape->GetIndexArray()) ||
            lShape->GetMappingMode() != lMapping ||
            (lMapping != EkzLayerElement::eByControlPoint && lMapping != EkzLayerElement::eByPolygonVertex))
        {
            lAll = false;
            continue;
        }
        EkzArray<T> lValues;
        lShape->GetDirectArray().CopyTo(lValues);
        EkzArray<int> lOldIndices;
        const bool lWasIndexed = lShape->GetReferenceMode() != EkzLayerElement::eDirect;
        if (lWasIndexed)
            lShape->GetIndexArray().CopyTo(lOldIndices);
        EkzArray<T> lBaseValues;
        lBaseDirect.CopyTo(lBaseValues);
        EkzArray<int> lBaseSlots;
        const bool lBaseIndexed = lBase->GetReferenceMode() != EkzLayerElement::eDirect;
        if (lBaseIndexed)
            lBaseIndices.CopyTo(lBaseSlots);

        lShape->SetReferenceMode(EkzLayerElement::eIndexToDirect);
        auto& lDirect = lShape->GetDirectArray();
        auto& lIndices = lShape->GetIndexArray();
        lDirect.Clear();
        lIndices.Clear();
        lIndices.Resize(lSlots);
        for (int k = 0; k < lSlots; ++k)
        {
            const int lOld = lWasIndexed ? (k < lOldIndices.GetCount() ? lOldIndices[k] : -1) : k;
            int lIndex = -1;
            if (lOld >= 0 && lOld < lValues.GetCount())
            {
                const T& lValue = lValues[lOld];
                const int lAt = lBaseIndexed ? (k < lBaseSlots.GetCount() ? lBaseSlots[k] : -1) : k;
                const T lBaseValue = lAt >= 0 && lAt < lBaseValues.GetCount() ? lBaseValues[lAt] : lDefault;
                if (SameValue(lValue, lBaseValue))
                    lIndex = -1;
                else if (lAbsolute)
                    lIndex = lDirect.Add(lValue);
                else if (pDefaultIsUnchanged && SameValue(lValue, lDefault))
                    lIndex = -1;
                else
                    lIndex = lDirect.Add(
                        ComputeRelativeValueFromAbsoluteValue(lValue, lBaseValue, lPivot, pTransform));
            }
            lIndices.SetAt(k, lIndex);
        }
    }
    return lAll;
}
} // namespace

bool EkzWriterEkz7_Impl::WriteShape(EkzShape& pShape, bool pInline)
{
    EkzGeometry* lBase = pShape.GetBaseGeometry();
    if (!lBase)
        return false;
    const int lTarget = mContext.ExportTarget();
    const bool lLegacy = lTarget <= 201899 || pShape.IsLegacyStyle();
    const bool lAbsolute = !lLegacy && pShape.IsAbsoluteMode();
    EkzAMatrix lPivot;
    lBase->GetPivot(lPivot);

    // The changed points: by position when the shape is a full copy of the base; from its indices
    // when it holds one point per index, as a target not yet rebuilt does.
    const int lBaseCount = lBase->GetControlPointsCount();
    const int lShapeCount = pShape.GetControlPointsCount();
    const EkzVector4* lBasePoints = lBase->GetControlPoints();
    const EkzVector4* lShapePoints = pShape.GetControlPoints();
    std::vector<int> lIndices;
    std::vector<int> lFrom;
    if (lBasePoints && lShapePoints && lShapeCount == lBaseCount)
    {
        for (int i = 0; i < lBaseCount; ++i)
            if (Differs(lBasePoints[i], lShapePoints[i]))
            {
                lIndices.push_back(i);
                lFrom.push_back(i);
            }
    }
    else if (lBasePoints && lShapePoints && lShapeCount == pShape.GetControlPointIndicesCount())
    {
        const int* lNamed = pShape.GetControlPointIndices();
        for (int j = 0; lNamed && j < lShapeCount; ++j)
            if (lNamed[j] >= 0 && lNamed[j] < lBaseCount)
            {
                lIndices.push_back(lNamed[j]);
                lFrom.push_back(j);
            }
    }
    std::vector<double> lValues;
    for (size_t k = 0; k < lIndices.size(); ++k)
    {
        const EkzVector4& lPoint = lShapePoints[lFrom[k]];
        EkzVector4 lValue = lPoint;
        // A point of a sparse shape is where the base point it names goes.
        if (!lAbsolute)
            lValue = lPivot.MultT(lPoint) - lPivot.MultT(lBasePoints[lIndices[k]]);
        for (int i = 0; i < 3; ++i)
            lValues.push_back(lValue[i]);
    }
    if (lIndices.empty())
    {
        lIndices.push_back(lAbsolute ? -1 : 0);
        lValues.assign(3, 0.0);
    }

    if (pInline)
    {
        mContext.mFile->FieldWriteBegin("Shape");
        mContext.mFile->FieldWriteS(pShape.GetName());
        mContext.mFile->FieldWriteBlockBegin();
    }
    else
        mContext.mFile->FieldWriteI("Version", lLegacy ? 100 : 101);
    mContext.mFile->FieldWriteBegin("Indexes");
    mContext.mFile->FieldWriteArrayI(static_cast<int>(lIndices.size()), lIndices.data());
    mContext.mFile->FieldWriteEnd();
    mContext.mFile->FieldWriteBegin("Vertices");
    mContext.mFile->FieldWriteArrayD(static_cast<int>(lValues.size()), lValues.data());
    mContext.mFile->FieldWriteEnd();
    if (lLegacy && lBase->Is<EkzMesh>())
        WriteShapeLegacyNormals(static_cast<EkzMesh&>(*lBase), pShape, lIndices, lPivot);
    else if (!lLegacy)
        WriteShapeAttributes(*lBase, pShape);
    if (pInline)
    {
        mContext.mFile->FieldWriteBlockEnd();
        mContext.mFile->FieldWriteEnd();
    }
    return true;
}

void EkzWriterEkz7_Impl::WriteShapeLegacyNormals(EkzMesh& pBase, EkzShape& pShape,
                                                 const std::vector<int>& pIndices, const EkzAMatrix& pPivot)
{
    const EkzLayerElementNormal* lBase = FirstNormals(pBase);
    if (!lBase)
        return;
    const EkzLayerElementNormal* lShape = FirstNormals(pShape);
    const EkzLayerElement::EMappingMode lMapping = lBase->GetMappingMode();
    const bool lQualifies =
        lShape && lShape->GetDirectArray().GetCount() == lBase->GetDirectArray().GetCount() &&
        lShape->GetMappingMode() == lMapping && lShape->GetReferenceMode() == lBase->GetReferenceMode() &&
        (lMapping == EkzLayerElement::eByControlPoint || lMapping == EkzLayerElement::eByPolygonVertex);
    const int lDirect = lBase->GetDirectArray().GetCount();
    const bool lIndexed = lBase->GetReferenceMode() != EkzLayerElement::eDirect;
    const int lIndexCount = lBase->GetIndexArray().GetCount();
    // The first polygon vertex of each control point; vertices past the points name none.
    std::vector<int> lFirstVertex;
    if (lQualifies && lMapping == EkzLayerElement::eByPolygonVertex)
    {
        lFirstVertex.assign(pBase.GetControlPointsCount() > 0 ? pBase.GetControlPointsCount() : 0, -1);
        const int* lVertices = pBase.GetPolygonVertices();
        for (int v = pBase.GetPolygonVertexCount() - 1; lVertices && v >= 0; --v)
            if (lVertices[v] >= 0 && lVertices[v] < static_cast<int>(lFirstVertex.size()))
                lFirstVertex[lVertices[v]] = v;
    }
    std::vector<double> lValues;
    lValues.reserve(3 * pIndices.size());
    for (int lPoint : pIndices)
    {
        EkzVector4 lDifference(0, 0, 0, 0);
        int d = -1;
        if (lQualifies && lPoint >= 0)
            d = lMapping == EkzLayerElement::eByControlPoint
                    ? lPoint
                    : (lPoint < static_cast<int>(lFirstVertex.size()) ? lFirstVertex[lPoint] : -1);
        if (d >= 0 && lIndexed)
            d = d < lIndexCount ? lBase->GetIndexArray().GetAt(d) : -1;
        if (d >= 0 && d < lDirect)
            lDifference = pPivot.MultT(lShape->GetDirectArray().GetAt(d)) -
                          pPivot.MultT(lBase->GetDirectArray().GetAt(d));
        for (int i = 0; i < 3; ++i)
            lValues.push_back(lDifference[i]);
    }
    mContext.mFile->FieldWriteBegin("Normals");
    mContext.mFile->FieldWriteArrayD(static_cast<int>(lValues.size()), lValues.data());
    mContext.mFile->FieldWriteEnd();
}

bool EkzWriterEkz7_Impl::WriteShapeAttributes(EkzGeometry& pBase, EkzShape& pShape)
{
    if (!pBase.Is<EkzMesh>())
        return false;
    // The differences are made on a copy: writing never changes the shape.
    EkzObject* lClone = pShape.Clone(EkzObject::eDeepClone);
    if (!lClone)
        return false;
    if (!lClone->Is<EkzShape>())
    {
        lClone->Destroy();
        return false;
    }
    EkzShape& lCopy = static_cast<EkzShape&>(*lClone);
    for (EkzLayerElement::EType lType :
         {EkzLayerElement::eNormal, EkzLayerElement::eBiNormal, EkzLayerElement::eTangent})
        ConvertLayerElementToDeltas<EkzVector4>(lType, pBase, lCopy, true, false);
    ConvertLayerElementToDeltas<EkzColor>(EkzLayerElement::eVertexColor, pBase, lCopy, false, true);
    ConvertLayerElementToDeltas<EkzVector2>(EkzLayerElement::eUV, pBase, lCopy, false, false);

    EkzLayerElementRecord::Written lMap;
    for (EkzLayerElement::EType lType : {EkzLayerElement::eNormal, EkzLayerElement::eBiNormal,
                                         EkzLayerElement::eTangent, EkzLayerElement::eVertexColor})
        EkzLayerElementRecord::WriteElements(mContext, lCopy, lType, lMap);
    EkzLayerElementRecord::WriteUVs(mContext, lCopy, lMap);

    // The layers name only what was written above: the copy drops every other element first.
    std::vector<EkzLayerElement*> lUnwritten;
    for (int i = 0; i < lCopy.GetLayerCount(); ++i)
    {
        EkzLayer* lLayer = lCopy.GetLayer(i);
        for (int lKind = EkzLayerElement::eNormal;
             lLayer && lKind <= EkzLayerElement::eTextureDisplacementVector; ++lKind)
            for (bool lUV : {false, true})
            {
                EkzLayerElement* lElement =
                    lLayer->GetLayerElementOfType(static_cast<EkzLayerElement::EType>(lKind), lUV);
                if (lElement && !lMap.mTypedIndex.count(lElement) &&
                    std::find(lUnwritten.begin(), lUnwritten.end(), lElement) == lUnwritten.end())
                    lUnwritten.push_back(lElement);
            }
    }
    for (EkzLayerElement* lElement : lUnwritten)
        lCopy.DestroyLayerElement(lElement);
    const bool lLayers = !lMap.mTypedIndex.empty();
    if (lLayers)
        EkzLayerElementRecord::WriteLayers(mContext, lCopy, lMap);
    lCopy.Destroy();
    return lLayers;
}
