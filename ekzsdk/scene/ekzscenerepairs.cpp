#include "ekzsdk/core/ekzdatatypes.h"
#include "ekzsdk/core/ekzquery.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzgeometry.h"
#include "ekzsdk/scene/geometry/ekzlayer.h"
#include "ekzsdk/scene/geometry/ekzlayercontainer.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekzskeleton.h"
#include "ekzsdk/scene/shading/ekzsurfacematerial.h"
#include "ekzsdk/scene/shading/ekztexture.h"

#include <algorithm>
#include <unordered_set>

// Older files keep materials and textures in the layer elements of the geometries; the model
// works with their connections to the nodes. These repairs bring one form in line with the
// other for the readers and writers.

namespace
{
const char* const gsAssetReferenceID = "HLVRAssetReferenceID";

bool IsTextureChannel(EkzLayerElement::EType pType)
{
    return pType >= EkzLayerElement::sTypeTextureStartIndex && pType <= EkzLayerElement::sTypeTextureEndIndex;
}

// The geometries of the scene, taken once: the repairs connect and destroy objects on the way.
EkzArray<EkzGeometry*> GeometriesOf(const EkzProperty& pRoot)
{
    EkzArray<EkzGeometry*> lGeometries;
    const EkzCriteria lCriteria = EkzCriteria::ObjectType(EkzGeometry::ClassId);
    const int lCount = pRoot.GetSrcObjectCount(lCriteria);
    for (int i = 0; i < lCount; ++i)
    {
        EkzGeometry* lGeometry = static_cast<EkzGeometry*>(pRoot.GetSrcObject(lCriteria, i));
        if (lGeometry)
            lGeometries.Add(lGeometry);
    }
    return lGeometries;
}

// The node's source of the class at the position; null out of range.
template <class T> T* NodeSourceAt(const EkzNode* pNode, int pIndex)
{
    if (pIndex < 0)
        return nullptr;
    const EkzCriteria lCriteria = EkzCriteria::ObjectType(T::ClassId);
    if (pIndex >= pNode->RootProperty.GetSrcObjectCount(lCriteria))
        return nullptr;
    return static_cast<T*>(pNode->RootProperty.GetSrcObject(lCriteria, pIndex));
}

template <class T> int NodeSourceCount(const EkzNode* pNode)
{
    return pNode->RootProperty.GetSrcObjectCount(EkzCriteria::ObjectType(T::ClassId));
}

// A direct element switched to index-to-direct gets the identity indices in front.
template <class T> void FillIdentityIndex(EkzLayerElementTemplate<T>& pElement)
{
    pElement.SetReferenceMode(EkzLayerElement::eIndexToDirect);
    EkzLayerElementArrayTemplate<int>& lIndices = pElement.GetIndexArray();
    const int lCount = pElement.GetDirectArray().GetCount();
    for (int i = 0; i < lCount; ++i)
        lIndices.InsertAt(i, i);
}

// Each index entry v becomes the direct position of the node's v-th object (appended when the
// direct array lacks it), or -1 when the node has none there.
template <class T> void RemapThroughNode(EkzLayerElementTemplate<T*>& pElement, const EkzNode* pNode)
{
    EkzLayerElementArrayTemplate<T*>& lDirect = pElement.GetDirectArray();
    EkzLayerElementArrayTemplate<int>& lIndices = pElement.GetIndexArray();
    const int lCount = lIndices.GetCount();
    for (int i = 0; i < lCount; ++i)
    {
        T* lObject = NodeSourceAt<T>(pNode, lIndices.GetAt(i));
        int lPosition = -1;
        if (lObject)
        {
            lPosition = lDirect.Find(lObject);
            if (lPosition < 0)
                lPosition = lDirect.Add(lObject);
        }
        lIndices.SetAt(i, lPosition);
    }
    pElement.SetReferenceMode(EkzLayerElement::eIndexToDirect);
}

// Appends the node's objects past the direct array's end until it holds as many as the node.
template <class T> void AppendFromNode(EkzLayerElementTemplate<T*>& pElement, const EkzNode* pNode)
{
    EkzLayerElementArrayTemplate<T*>& lDirect = pElement.GetDirectArray();
    const int lWanted = NodeSourceCount<T>(pNode);
    for (int lCount = lDirect.GetCount(); lCount >= 0 && lCount < lWanted; lCount = lDirect.GetCount())
    {
        if (lDirect.Add(NodeSourceAt<T>(pNode, lCount)) < 0)
            return;
    }
}

// The material elements of a geometry, one per layer that holds one.
EkzArray<EkzLayerElementMaterial*> MaterialElementsOf(EkzLayerContainer* pGeometry)
{
    EkzArray<EkzLayerElementMaterial*> lElements;
    const int lLayers = pGeometry->GetLayerCount(EkzLayerElement::eMaterial);
    for (int i = 0; i < lLayers; ++i)
    {
        EkzLayer* lLayer = pGeometry->GetLayer(i, EkzLayerElement::eMaterial);
        EkzLayerElementMaterial* lElement = lLayer ? lLayer->GetMaterials() : nullptr;
        if (lElement)
            lElements.Add(lElement);
    }
    return lElements;
}

// The texture elements of one channel of a geometry, one per layer that holds one.
EkzArray<EkzLayerElementTexture*> TextureElementsOf(EkzLayerContainer* pGeometry,
                                                    EkzLayerElement::EType pType)
{
    EkzArray<EkzLayerElementTexture*> lElements;
    const int lLayers = pGeometry->GetLayerCount(pType);
    for (int i = 0; i < lLayers; ++i)
    {
        EkzLayer* lLayer = pGeometry->GetLayer(i, pType);
        EkzLayerElementTexture* lElement = lLayer ? lLayer->GetTextures(pType) : nullptr;
        if (lElement)
            lElements.Add(lElement);
    }
    return lElements;
}

// A geometry that no node uses keeps no material or texture element.
void DropElements(EkzGeometry* pGeometry, bool pMaterials)
{
    for (int i = 0; i < pGeometry->GetLayerCount(); ++i)
    {
        EkzLayer* lLayer = pGeometry->GetLayer(i);
        if (!lLayer)
            continue;
        if (pMaterials)
        {
            pGeometry->DestroyLayerElement(lLayer->GetMaterials());
            continue;
        }
        for (int lType = EkzLayerElement::sTypeTextureStartIndex;
             lType <= EkzLayerElement::sTypeTextureEndIndex; ++lType)
            pGeometry->DestroyLayerElement(lLayer->GetTextures(static_cast<EkzLayerElement::EType>(lType)));
    }
}

// One node that uses a geometry, with its position among the geometry's nodes.
struct GeometryUse
{
    EkzGeometry* mGeometry;
    EkzNode* mNode;
    int mInstance;
};

// Every node of every geometry of the scene; with pAll false only each geometry's first node. A
// geometry that no node uses loses its material or texture elements when pDropMaterials or
// pDropTextures asks for it.
EkzArray<GeometryUse> UsesOf(const EkzProperty& pRoot, bool pAll, bool pDropMaterials = false,
                             bool pDropTextures = false)
{
    EkzArray<GeometryUse> lUses;
    const EkzArray<EkzGeometry*> lGeometries = GeometriesOf(pRoot);
    for (int g = 0; g < lGeometries.GetCount(); ++g)
    {
        EkzGeometry* lGeometry = lGeometries[g];
        const int lNodeCount = lGeometry->GetNodeCount();
        if (lNodeCount == 0 && (pDropMaterials || pDropTextures))
            DropElements(lGeometry, pDropMaterials);
        for (int k = 0; k < (pAll ? lNodeCount : std::min(lNodeCount, 1)); ++k)
        {
            EkzNode* lNode = lGeometry->GetNode(k);
            if (lNode)
                lUses.Add(GeometryUse{lGeometry, lNode, k});
        }
    }
    return lUses;
}

// Connects to the node every object of the element's direct array it lacks; the count.
template <class T> int ConnectDirectObjects(EkzLayerElementTemplate<T*>& pElement, EkzNode* pNode)
{
    EkzLayerElementArrayTemplate<T*>& lDirect = pElement.GetDirectArray();
    const int lCount = lDirect.GetCount();
    for (int i = 0; i < lCount; ++i)
    {
        T* lObject = lDirect.GetAt(i);
        if (lObject && !pNode->RootProperty.IsConnectedSrcObject(lObject))
            pNode->RootProperty.ConnectSrcObject(lObject);
    }
    return lCount;
}

// The materials replaced by plain asset-reference objects, each with its replacement.
struct AssetReplacements
{
    EkzArray<EkzSurfaceMaterial*> mReplaced;
    EkzArray<EkzObject*> mReplacements;
};

// A material that names an asset gives its place on the node to a plain object holding the
// same name; one object stands for the material on every node.
void ReplaceAssetReference(EkzScene& pScene, EkzSurfaceMaterial* pMaterial, EkzNode* pNode,
                           AssetReplacements& pReplacements)
{
    const int lKnown = pReplacements.mReplaced.Find(pMaterial);
    if (lKnown >= 0)
    {
        pNode->RootProperty.ConnectSrcObject(pReplacements.mReplacements[lKnown]);
        return;
    }
    const EkzProperty lReference = pMaterial->RootProperty.Find(gsAssetReferenceID, EkzStringDT, true);
    if (!lReference.IsValid())
        return;
    EkzString lValue;
    lReference.Get(&lValue, eEkzString);
    EkzObject* lReplacement = EkzObject::Create(&pScene, pMaterial->GetName());
    if (!lReplacement)
        return;
    bool lWasFound = false;
    EkzProperty lCopy =
        EkzProperty::Create(lReplacement, EkzStringDT, gsAssetReferenceID, "", true, &lWasFound);
    lCopy.Set(&lValue, eEkzString, false);
    lCopy.ModifyFlag(EkzPropertyFlags::eStatic, true);

    pNode->RootProperty.DisconnectSrcObject(pMaterial);
    pReplacements.mReplaced.Add(pMaterial);
    pReplacements.mReplacements.Add(lReplacement);
    pNode->RootProperty.ConnectSrcObject(lReplacement);
}

// One material element of a geometry onto one of its nodes.
void ConnectMaterialElement(EkzScene& pScene, const GeometryUse& pUse, EkzLayerElementMaterial& pElement,
                            AssetReplacements& pReplacements)
{
    // An element with another container's owner keeps that owner.
    EkzLayerContainer* lOwner = pElement.GetOwner();
    if (!lOwner)
        lOwner = pUse.mGeometry;
    // Without an owner the direct array shows what the element stores itself; with (geometry,
    // instance) it shows the node's materials when it stores none.
    pElement.SetOwner(nullptr);
    const int lStored = pElement.GetDirectArray().GetCount();
    pElement.SetOwner(pUse.mGeometry, pUse.mInstance);

    if (pElement.GetReferenceMode() == EkzLayerElement::eDirect)
        FillIdentityIndex(pElement);
    if (pElement.GetReferenceMode() == EkzLayerElement::eIndexToDirect)
    {
        const int lCount = ConnectDirectObjects(pElement, pUse.mNode);
        // Taken before any is replaced: a replaced one leaves the node's list, and the ones after
        // it would move into positions already visited.
        EkzArray<EkzSurfaceMaterial*> lMaterials;
        for (int j = 0; j < lCount; ++j)
        {
            EkzSurfaceMaterial* lMaterial = pUse.mNode->GetMaterial(j);
            if (lMaterial)
                lMaterials.Add(lMaterial);
        }
        for (int j = 0; j < lMaterials.GetCount(); ++j)
            ReplaceAssetReference(pScene, lMaterials[j], pUse.mNode, pReplacements);
    }
    if (lStored == 0)
    {
        // The view filled itself from the node: that is not the element's to keep.
        pElement.SetOwner(nullptr);
        pElement.GetDirectArray().Clear();
    }
    pElement.SetOwner(lOwner, 0);
}

// Elements that store a replaced material themselves let go of it before it is destroyed.
void DropReplaced(EkzGeometry* pGeometry, const EkzArray<EkzSurfaceMaterial*>& pReplaced)
{
    const EkzArray<EkzLayerElementMaterial*> lElements = MaterialElementsOf(pGeometry);
    for (int e = 0; e < lElements.GetCount(); ++e)
    {
        EkzLayerElementMaterial* lElement = lElements[e];
        EkzLayerContainer* lOwner = lElement->GetOwner();
        // Without an owner the direct array is the element's own storage, not a node's view.
        lElement->SetOwner(nullptr);
        EkzLayerElementArrayTemplate<EkzSurfaceMaterial*>& lDirect = lElement->GetDirectArray();
        const int lCount = lDirect.GetCount();
        for (int i = 0; i < lCount; ++i)
            if (pReplaced.Find(lDirect.GetAt(i)) >= 0)
                lDirect.SetAt(i, static_cast<EkzSurfaceMaterial*>(nullptr));
        lElement->SetOwner(lOwner);
    }
}

// A material element remapped or filled from its geometry's first node.
void BuildMaterialElement(EkzLayerElementMaterial& pElement, const EkzNode* pNode, bool pIndexOnly)
{
    switch (pElement.GetReferenceMode())
    {
    case EkzLayerElement::eDirect:
        if (!pIndexOnly)
            AppendFromNode(pElement, pNode);
        break;
    case EkzLayerElement::eIndex:
        RemapThroughNode(pElement, pNode);
        break;
    case EkzLayerElement::eIndexToDirect:
        if (!pIndexOnly)
            RemapThroughNode(pElement, pNode);
        break;
    default:
        break;
    }
}

void BuildMaterialElements(const EkzProperty& pRoot, bool pIndexOnly)
{
    const EkzArray<GeometryUse> lUses = UsesOf(pRoot, false);
    for (int u = 0; u < lUses.GetCount(); ++u)
    {
        const EkzArray<EkzLayerElementMaterial*> lElements = MaterialElementsOf(lUses[u].mGeometry);
        for (int e = 0; e < lElements.GetCount(); ++e)
            BuildMaterialElement(*lElements[e], lUses[u].mNode, pIndexOnly);
    }
}
} // namespace

void EkzScene::ConnectTextures()
{
    const EkzArray<GeometryUse> lUses = UsesOf(RootProperty, true, false, true);
    for (int u = 0; u < lUses.GetCount(); ++u)
        for (int lType = EkzLayerElement::sTypeTextureStartIndex;
             lType <= EkzLayerElement::sTypeTextureEndIndex; ++lType)
            ConnectTextureLayerElement(lUses[u].mGeometry, static_cast<EkzLayerElement::EType>(lType),
                                       lUses[u].mNode);
}

void EkzScene::ConnectTextureLayerElement(EkzLayerContainer* pLayerContainer,
                                          EkzLayerElement::EType pLayerType, EkzNode* pNode)
{
    if (!pLayerContainer || !pNode || !IsTextureChannel(pLayerType))
        return;
    const EkzArray<EkzLayerElementTexture*> lElements = TextureElementsOf(pLayerContainer, pLayerType);
    for (int e = 0; e < lElements.GetCount(); ++e)
    {
        EkzLayerElementTexture& lElement = *lElements[e];
        if (lElement.GetReferenceMode() == EkzLayerElement::eDirect)
            FillIdentityIndex(lElement);
        if (lElement.GetReferenceMode() != EkzLayerElement::eIndexToDirect)
            continue;
        const int lCount = ConnectDirectObjects(lElement, pNode);
        // An index that reaches no direct entry, below as well as above, stands for none.
        EkzLayerElementArrayTemplate<int>& lIndices = lElement.GetIndexArray();
        const int lIndexCount = lIndices.GetCount();
        for (int i = 0; i < lIndexCount; ++i)
        {
            const int lValue = lIndices.GetAt(i);
            if (lValue < 0 || lValue >= lCount)
                lIndices.SetAt(i, -1);
        }
    }
}

void EkzScene::ConnectMaterials()
{
    AssetReplacements lReplacements;
    const EkzArray<GeometryUse> lUses = UsesOf(RootProperty, true, true, false);
    for (int u = 0; u < lUses.GetCount(); ++u)
    {
        const EkzArray<EkzLayerElementMaterial*> lElements = MaterialElementsOf(lUses[u].mGeometry);
        for (int e = 0; e < lElements.GetCount(); ++e)
            ConnectMaterialElement(*this, lUses[u], *lElements[e], lReplacements);
    }
    if (lReplacements.mReplaced.GetCount() == 0)
        return;

    const EkzArray<EkzGeometry*> lGeometries = GeometriesOf(RootProperty);
    for (int g = 0; g < lGeometries.GetCount(); ++g)
        DropReplaced(lGeometries[g], lReplacements.mReplaced);
    for (int i = 0; i < lReplacements.mReplaced.GetCount(); ++i)
    {
        EkzSurfaceMaterial* lMaterial = lReplacements.mReplaced[i];
        lMaterial->RootProperty.DisconnectAllDstObject();
        lMaterial->RootProperty.DisconnectAllSrcObject();
        lMaterial->Destroy(false);
    }
}

void EkzScene::BuildTextureLayersDirectArray()
{
    const EkzArray<GeometryUse> lUses = UsesOf(RootProperty, false);
    for (int u = 0; u < lUses.GetCount(); ++u)
        for (int lType = EkzLayerElement::sTypeTextureStartIndex;
             lType <= EkzLayerElement::sTypeTextureEndIndex; ++lType)
            BuildTextureLayersDirectArrayForLayerType(lUses[u].mGeometry,
                                                      static_cast<EkzLayerElement::EType>(lType));
}

void EkzScene::BuildTextureLayersDirectArrayForLayerType(EkzLayerContainer* pLayerContainer,
                                                         EkzLayerElement::EType pLayerType)
{
    if (!pLayerContainer || !IsTextureChannel(pLayerType))
        return;
    const EkzNode* lNode = pLayerContainer->GetNode(0);
    if (!lNode)
        return;
    const EkzArray<EkzLayerElementTexture*> lElements = TextureElementsOf(pLayerContainer, pLayerType);
    for (int e = 0; e < lElements.GetCount(); ++e)
    {
        EkzLayerElementTexture& lElement = *lElements[e];
        switch (lElement.GetReferenceMode())
        {
        case EkzLayerElement::eIndex:
        case EkzLayerElement::eIndexToDirect:
            RemapThroughNode(lElement, lNode);
            break;
        case EkzLayerElement::eDirect:
            // Only the diffuse channel takes the node's textures into a direct element.
            if (pLayerType == EkzLayerElement::eTextureDiffuse)
                AppendFromNode(lElement, lNode);
            break;
        default:
            break;
        }
    }
}

void EkzScene::ReindexMaterialConnections()
{
    BuildMaterialElements(RootProperty, true);
}

void EkzScene::BuildMaterialLayersDirectArray()
{
    BuildMaterialElements(RootProperty, false);
}

void EkzScene::FixInheritType(EkzNode* pNode)
{
    if (!pNode)
        return;
    // With a stack of its own (skeleton chains of old files run deep). The children come from
    // each node's child list: after the read's cycle check it stands without a look at the
    // links, and it holds the node sources in the order of the links. The order of the visit
    // does not matter.
    EkzArray<EkzNode*> lPending;
    const auto lAppendChildren = [&lPending](EkzNode* pParent, int pCount)
    {
        for (int i = 0; i < pCount; ++i)
            lPending.Add(pParent->GetChild(i));
    };
    lAppendChildren(pNode, pNode->GetChildCount());
    // Each node with children once: a node under two parents, or a loop a relaxed read lets
    // through. A node without children may be met twice, which changes nothing the second time,
    // so most nodes of a large scene are never kept.
    std::unordered_set<const EkzObject*> lVisited{pNode};
    while (lPending.GetCount() > 0)
    {
        EkzNode* lChild = lPending.RemoveLast();
        const bool lHasChildren = lChild->GetChildCount() > 0;
        if (lHasChildren && !lVisited.insert(lChild).second)
            continue;
        if (lChild->mReadFromFile && lChild->GetSkeleton())
        {
            EkzTransform::EInheritType lInheritType = EkzTransform::eInheritRrSs;
            lChild->GetTransformationInheritType(lInheritType);
            const EkzNode* lChildParent = lChild->GetParent();
            if (lInheritType == EkzTransform::eInheritRrs && lChildParent && !lChildParent->GetSkeleton())
                lChild->SetTransformationInheritType(EkzTransform::eInheritRSrs);
        }
        // Counted again: the change above may have moved links.
        if (lHasChildren)
            lAppendChildren(lChild, lChild->GetChildCount());
    }
}
