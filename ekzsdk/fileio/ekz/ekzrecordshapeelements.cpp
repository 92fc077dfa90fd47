// The layer elements of extended-form shapes in version-7 files, both directions: written as
// differences from the base geometry's elements, read as plain elements and rebuilt into full
// ones once the base is known.
#include "ekzsdk/fileio/ekz/internal/ekzrecordshapeelements.h"

#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/core/math/ekzaffinematrix.h"
#include "ekzsdk/fileio/ekz/internal/ekzlayervalues.h"
#include "ekzsdk/fileio/ekz/internal/ekzreadcontext.h"
#include "ekzsdk/fileio/ekz/internal/ekzwritecontext.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordlayerelement.h"
#include "ekzsdk/scene/geometry/ekzgeometry.h"
#include "ekzsdk/scene/geometry/ekzlayer.h"
#include "ekzsdk/scene/geometry/ekzlayerelement.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekzshape.h"
#include "ekzsdk/utils/ekzscenecheckutility.h"

#include <algorithm>
#include <type_traits>
#include <vector>

// ---------------------------------------------------------------------------------------------
// Read: the rebuild from the differences

namespace
{
// The base value with the stored difference added. Directions keep the stored w: the writer
// stores the shape's own w beside the differences of x, y and z.
template <class T> T AddDifference(const T& pBase, const T& pDifference)
{
    double lBase[kLayerValueComponents<T>], lDifference[kLayerValueComponents<T>];
    GetLayerValueComponents(pBase, lBase);
    GetLayerValueComponents(pDifference, lDifference);
    const int lAdded = std::is_same<T, EkzVector4>::value ? 3 : kLayerValueComponents<T>;
    for (int c = 0; c < kLayerValueComponents<T>; ++c)
        lBase[c] = c < lAdded ? lBase[c] + lDifference[c] : lDifference[c];
    return LayerValueFromComponents<T>(lBase);
}

// Makes each element of the type on the shape a full element with the base's modes: a slot with
// index -1 takes the base's value, any other the stored value (absolute mode) or the base's
// value plus it. An element whose slots do not match the base's stays as read. False when an
// index of either element named no value; such a slot takes the base's value, or zeros.
template <class T> bool ExpandShapeAttribute(EkzLayerElement::EType pType, EkzMesh& pBase, EkzShape& pShape)
{
    const bool lAbsolute = pShape.IsAbsoluteMode();
    bool lOk = true;
    const int lLayers = pShape.GetLayerCount(pType);
    for (int i = 0; i < lLayers; ++i)
    {
        EkzLayer* lBaseLayer = pBase.GetLayer(i, pType);
        EkzLayer* lShapeLayer = pShape.GetLayer(i, pType);
        auto* lBase = lBaseLayer
                          ? static_cast<EkzLayerElementTemplate<T>*>(lBaseLayer->GetLayerElementOfType(pType))
                          : nullptr;
        auto* lShape =
            lShapeLayer ? static_cast<EkzLayerElementTemplate<T>*>(lShapeLayer->GetLayerElementOfType(pType))
                        : nullptr;
        if (!lBase || !lShape || lShape->GetReferenceMode() != EkzLayerElement::eIndexToDirect)
            continue;
        const bool lBaseIndexed = lBase->GetReferenceMode() != EkzLayerElement::eDirect;
        EkzArray<T> lBaseValues;
        lBase->GetDirectArray().CopyTo(lBaseValues);
        EkzArray<int> lBaseSlots;
        if (lBaseIndexed)
            lBase->GetIndexArray().CopyTo(lBaseSlots);
        const int lSlots = lBaseIndexed ? lBaseSlots.GetCount() : lBaseValues.GetCount();
        if (lSlots != lShape->GetIndexArray().GetCount())
            continue;

        EkzArray<T> lValues;
        lShape->GetDirectArray().CopyTo(lValues);
        EkzArray<int> lIndices;
        lShape->GetIndexArray().CopyTo(lIndices);
        lShape->SetMappingMode(lBase->GetMappingMode());
        lShape->SetReferenceMode(lBase->GetReferenceMode());
        auto& lDirect = lShape->GetDirectArray();
        auto& lIndexArray = lShape->GetIndexArray();
        lDirect.Clear();
        lIndexArray.Clear();
        const T lZero = ZeroLayerValue<T>();
        for (int k = 0; k < lSlots; ++k)
        {
            const int lAt = lBaseIndexed ? lBaseSlots[k] : k;
            const bool lHasBase = lAt >= 0 && lAt < lBaseValues.GetCount();
            // -1 is how a base marks a slot without a value; anything else outside is damage.
            if (!lHasBase && lAt != -1)
                lOk = false;
            const T& lBaseValue = lHasBase ? lBaseValues[lAt] : lZero;
            const int lStored = lIndices[k];
            if (lStored < -1 || lStored >= lValues.GetCount())
                lOk = false;
            if (lStored < 0 || lStored >= lValues.GetCount())
                lDirect.Add(lBaseValue);
            else if (lAbsolute)
                lDirect.Add(lValues[lStored]);
            else
                lDirect.Add(AddDifference(lBaseValue, lValues[lStored]));
            if (lBaseIndexed)
                lIndexArray.Add(k);
        }
    }
    return lOk;
}

template <class T> int DirectCount(EkzLayerElement& pElement)
{
    return static_cast<EkzLayerElementTemplate<T>&>(pElement).GetDirectArray().GetCount();
}

template <class T> int IndexCount(EkzLayerElement& pElement)
{
    return static_cast<EkzLayerElementTemplate<T>&>(pElement).GetIndexArray().GetCount();
}

// The arrays the element reader cannot check on a shape, with the texts of their count checks.
struct DeferredCheck
{
    EkzLayerElement::EType mKind;
    int (*mDirectCount)(EkzLayerElement&);
    int (*mIndexCount)(EkzLayerElement&);
    const char* mDirectText;
    const char* mIndexText;
};
template <class T>
constexpr DeferredCheck Check(EkzLayerElement::EType pKind, const char* pDirect, const char* pIndex)
{
    return {pKind, &DirectCount<T>, &IndexCount<T>, pDirect, pIndex};
}
const DeferredCheck kDeferredChecks[] = {
    Check<EkzVector4>(EkzLayerElement::eNormal, "Normals", "NormalsIndex"),
    Check<EkzVector4>(EkzLayerElement::eBiNormal, "Binormals", "BinormalsIndex"),
    Check<EkzVector4>(EkzLayerElement::eTangent, "Tangents", "TangentsIndex"),
    Check<EkzColor>(EkzLayerElement::eVertexColor, "VertexColor", "VertexColorsIndex"),
    Check<int>(EkzLayerElement::eSmoothing, "Smoothing", nullptr),
    Check<double>(EkzLayerElement::eVertexCrease, "Crease", nullptr),
    Check<double>(EkzLayerElement::eEdgeCrease, "Crease", nullptr),
    Check<bool>(EkzLayerElement::eHole, "Hole", nullptr),
    Check<bool>(EkzLayerElement::eVisibility, "Visibility", nullptr)};
const DeferredCheck kUVCheck = Check<EkzVector2>(EkzLayerElement::eUV, "UV", "UVIndex");

// Direct arrays of a rebuilt shape against the counts its base needs: a shape holds only its
// changed points while it is read. A misfit is reported and emptied.
void CheckShapeElementCounts(EkzReadContext& pContext, EkzGeometry& pBase, EkzShape& pShape)
{
    auto lCheck = [&](EkzLayerElement* pElement, const DeferredCheck& pCheck)
    {
        if (!pElement)
            return;
        const int lExpected = EkzSceneCheckUtility::ExpectedNbItems(&pBase, pElement->GetMappingMode());
        const EkzLayerElement::EReferenceMode lReference = pElement->GetReferenceMode();
        const char* lBad = nullptr;
        if (lReference != EkzLayerElement::eIndexToDirect && pCheck.mDirectCount(*pElement) != lExpected)
            lBad = pCheck.mDirectText;
        else if (lReference != EkzLayerElement::eDirect && pCheck.mIndexText &&
                 pCheck.mIndexCount(*pElement) != lExpected)
            lBad = pCheck.mIndexText;
        if (!lBad)
            return;
        pContext.ReportCount(lBad);
        pElement->Clear();
    };
    for (int l = 0; l < pShape.GetLayerCount(); ++l)
    {
        EkzLayer* lLayer = pShape.GetLayer(l);
        if (!lLayer)
            continue;
        for (const DeferredCheck& lDeferred : kDeferredChecks)
            lCheck(lLayer->GetLayerElementOfType(lDeferred.mKind), lDeferred);
        for (int lKind = EkzLayerElement::eTextureDiffuse;
             lKind <= EkzLayerElement::eTextureDisplacementVector; ++lKind)
            lCheck(lLayer->GetUVs(static_cast<EkzLayerElement::EType>(lKind)), kUVCheck);
    }
}
} // namespace

void EkzShapeElementsRecord::RebuildTargetShapeAttributes(EkzReadContext& pContext, EkzGeometry& pBase,
                                                          EkzShape& pShape)
{
    if (pBase.Is<EkzMesh>())
    {
        EkzMesh& lBase = static_cast<EkzMesh&>(pBase);
        bool lOk = true;
        for (EkzLayerElement::EType lType :
             {EkzLayerElement::eNormal, EkzLayerElement::eBiNormal, EkzLayerElement::eTangent})
            lOk = ExpandShapeAttribute<EkzVector4>(lType, lBase, pShape) && lOk;
        lOk = ExpandShapeAttribute<EkzColor>(EkzLayerElement::eVertexColor, lBase, pShape) && lOk;
        // The UV sets of the other channels hold the shape's own values.
        lOk = ExpandShapeAttribute<EkzVector2>(EkzLayerElement::eUV, lBase, pShape) && lOk;
        if (!lOk)
            pContext.mStatus.SetCode(EkzStatus::eIndexOutOfRange,
                                     "Bad value in array (Shape) would cause an out of bounds access");
    }
    // What stays as read must now fit the base it is used with.
    if (pContext.mStrict)
        CheckShapeElementCounts(pContext, pBase, pShape);
}

// ---------------------------------------------------------------------------------------------
// Write: differences from the base

namespace
{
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

bool EkzShapeElementsRecord::WriteShapeAttributes(EkzWriteContext& pContext, EkzGeometry& pBase,
                                                  EkzShape& pShape)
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
        EkzLayerElementRecord::WriteElements(pContext, lCopy, lType, lMap);
    EkzLayerElementRecord::WriteUVs(pContext, lCopy, lMap);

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
        EkzLayerElementRecord::WriteLayers(pContext, lCopy, lMap);
    lCopy.Destroy();
    return lLayers;
}
