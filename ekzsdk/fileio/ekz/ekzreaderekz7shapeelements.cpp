// Layer elements of extended-form shapes: read as differences from the base geometry's elements,
// rebuilt into full elements once the base is known.
#include "ekzsdk/fileio/ekz/internal/ekzreaderekz7impl.h"
#include "ekzsdk/fileio/ekz/internal/ekzlayervalues.h"
#include "ekzsdk/scene/geometry/ekzgeometry.h"
#include "ekzsdk/scene/geometry/ekzlayer.h"
#include "ekzsdk/scene/geometry/ekzlayerelement.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekzshape.h"
#include "ekzsdk/utils/ekzscenecheckutility.h"

#include <type_traits>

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
} // namespace

void EkzReaderEkz7_Impl::CheckShapeElementCounts(EkzGeometry& pBase, EkzShape& pShape)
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
        mContext.ReportCount(lBad);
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

void EkzReaderEkz7_Impl::RebuildTargetShapeAttributes(EkzGeometry& pBase, EkzShape& pShape)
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
            mContext.mStatus.SetCode(EkzStatus::eIndexOutOfRange,
                                     "Bad value in array (Shape) would cause an out of bounds access");
    }
    // What stays as read must now fit the base it is used with.
    if (mContext.mStrict)
        CheckShapeElementCounts(pBase, pShape);
}
