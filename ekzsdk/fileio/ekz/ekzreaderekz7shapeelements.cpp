// Layer elements of extended-form shapes: read as differences from the base geometry's elements,
// rebuilt into full elements once the base is known.
#include "ekzsdk/fileio/ekz/ekzreaderekz7impl.h"
#include "ekzsdk/scene/geometry/ekzgeometry.h"
#include "ekzsdk/scene/geometry/ekzlayer.h"
#include "ekzsdk/scene/geometry/ekzlayerelement.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekzshape.h"
#include "ekzsdk/utils/ekzscenecheckutility.h"

#include <cstring>
#include <type_traits>

namespace
{
// The components of a layer value as plain doubles: the layer value types hold nothing else.
template <class T> constexpr int kComponents = static_cast<int>(sizeof(T) / sizeof(double));

// The base value with the stored difference added. Directions keep the stored w: the writer
// stores the shape's own w beside the differences of x, y and z.
template <class T> T AddDifference(const T& pBase, const T& pDifference)
{
    double lBase[kComponents<T>], lDifference[kComponents<T>];
    std::memcpy(lBase, static_cast<const void*>(&pBase), sizeof(T));
    std::memcpy(lDifference, static_cast<const void*>(&pDifference), sizeof(T));
    const int lAdded = std::is_same<T, EkzVector4>::value ? 3 : kComponents<T>;
    for (int c = 0; c < kComponents<T>; ++c)
        lBase[c] = c < lAdded ? lBase[c] + lDifference[c] : lDifference[c];
    T lValue;
    std::memcpy(static_cast<void*>(&lValue), lBase, sizeof(T));
    return lValue;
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
        // Not T(): a default colour is white.
        T lZero;
        std::memset(static_cast<void*>(&lZero), 0, sizeof(T));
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

// The elements whose direct arrays the element reader leaves unchecked on a shape, with the
// text of their count check.
struct DeferredCheck
{
    EkzLayerElement::EType mKind;
    int (*mCount)(EkzLayerElement&);
    const char* mText;
};
const DeferredCheck kDeferredChecks[] = {
    {EkzLayerElement::eNormal, &DirectCount<EkzVector4>, "Normals"},
    {EkzLayerElement::eBiNormal, &DirectCount<EkzVector4>, "Binormals"},
    {EkzLayerElement::eTangent, &DirectCount<EkzVector4>, "Tangents"},
    {EkzLayerElement::eVertexColor, &DirectCount<EkzColor>, "VertexColor"},
    {EkzLayerElement::eSmoothing, &DirectCount<int>, "Smoothing"},
    {EkzLayerElement::eVertexCrease, &DirectCount<double>, "Crease"},
    {EkzLayerElement::eEdgeCrease, &DirectCount<double>, "Crease"},
    {EkzLayerElement::eHole, &DirectCount<bool>, "Hole"},
    {EkzLayerElement::eVisibility, &DirectCount<bool>, "Visibility"}};
} // namespace

void EkzReaderEkz7_Impl::CheckShapeElementCounts(EkzMesh& pBase, EkzShape& pShape)
{
    auto lCheck = [&](EkzLayerElement* pElement, int (*pCount)(EkzLayerElement&), const char* pText)
    {
        if (!pElement || pElement->GetReferenceMode() == EkzLayerElement::eIndexToDirect ||
            pCount(*pElement) == EkzSceneCheckUtility::ExpectedNbItems(&pBase, pElement->GetMappingMode()))
            return;
        ReportCount(pText);
        pElement->Clear();
    };
    for (int l = 0; l < pShape.GetLayerCount(); ++l)
    {
        EkzLayer* lLayer = pShape.GetLayer(l);
        if (!lLayer)
            continue;
        for (const DeferredCheck& lDeferred : kDeferredChecks)
            lCheck(lLayer->GetLayerElementOfType(lDeferred.mKind), lDeferred.mCount, lDeferred.mText);
        for (int lKind = EkzLayerElement::eTextureDiffuse;
             lKind <= EkzLayerElement::eTextureDisplacementVector; ++lKind)
            lCheck(lLayer->GetUVs(static_cast<EkzLayerElement::EType>(lKind)), &DirectCount<EkzVector2>,
                   "UV");
    }
}

void EkzReaderEkz7_Impl::RebuildTargetShapeAttributes(EkzGeometry& pBase, EkzShape& pShape)
{
    if (!pBase.Is<EkzMesh>())
        return;
    EkzMesh& lBase = static_cast<EkzMesh&>(pBase);
    bool lOk = true;
    for (EkzLayerElement::EType lType :
         {EkzLayerElement::eNormal, EkzLayerElement::eBiNormal, EkzLayerElement::eTangent})
        lOk = ExpandShapeAttribute<EkzVector4>(lType, lBase, pShape) && lOk;
    lOk = ExpandShapeAttribute<EkzColor>(EkzLayerElement::eVertexColor, lBase, pShape) && lOk;
    // The UV sets of the other channels hold the shape's own values.
    lOk = ExpandShapeAttribute<EkzVector2>(EkzLayerElement::eUV, lBase, pShape) && lOk;
    if (!lOk)
        mStatus.SetCode(EkzStatus::eIndexOutOfRange,
                        "Bad value in array (Shape) would cause an out of bounds access");
    // What stays as read must now fit the base it is used with.
    if (mStrict)
        CheckShapeElementCounts(lBase, pShape);
}
