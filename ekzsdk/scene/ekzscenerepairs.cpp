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
template <class F> void ForEachMaterialElement(EkzLayerContainer* pGeometry, F&& pVisit)
{
    const int lLayers = pGeometry->GetLayerCount(EkzLayerElement::eMaterial);
    for (int i = 0; i < lLayers; ++i)
    {
        EkzLayer* lLayer = pGeometry->GetLayer(i, EkzLayerElement::eMaterial);
        EkzLayerElementMaterial* lElement = lLayer ? lLayer->GetMaterials() : nullptr;
        if (lElement)
            pVisit(*lElement);
    }
}

template <class F> void ForEachTextureElement(EkzLayerContainer* pGeometry, EkzLayerElement::EType pType, F&& pVisit)
{
    const int lLayers = pGeometry->GetLayerCount(pType);
    for (int i = 0; i < lLayers; ++i)
    {
        EkzLayer* lLayer = pGeometry->GetLayer(i, pType);
        EkzLayerElementTexture* lElement = lLayer ? lLayer->GetTextures(pType) : nullptr;
        if (lElement)
            pVisit(*lElement);
    }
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
        for (int lType = EkzLayerElement::sTypeTextureStartIndex; lType <= EkzLayerElement::sTypeTextureEndIndex;
             ++lType)
            pGeometry->DestroyLayerElement(lLayer->GetTextures(static_cast<EkzLayerElement::EType>(lType)));
    }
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
    EkzProperty lCopy = EkzProperty::Create(lReplacement, EkzStringDT, gsAssetReferenceID, "", true, &lWasFound);
    lCopy.Set(&lValue, eEkzString, false);
    lCopy.ModifyFlag(EkzPropertyFlags::eStatic, true);

    pNode->RootProperty.DisconnectSrcObject(pMaterial);
    pReplacements.mReplaced.Add(pMaterial);
    pReplacements.mReplacements.Add(lReplacement);
    pNode->RootProperty.ConnectSrcObject(lReplacement);
}

// Elements that store a replaced material themselves let go of it before it is destroyed.
void DropReplaced(EkzGeometry* pGeometry, const EkzArray<EkzSurfaceMaterial*>& pReplaced)
{
    ForEachMaterialElement(pGeometry, [&pReplaced](EkzLayerElementMaterial& pElement) {
        EkzLayerContainer* lOwner = pElement.GetOwner();
        // Without an owner the direct array is the element's own storage, not a node's view.
        pElement.SetOwner(nullptr);
        EkzLayerElementArrayTemplate<EkzSurfaceMaterial*>& lDirect = pElement.GetDirectArray();
        const int lCount = lDirect.GetCount();
        for (int i = 0; i < lCount; ++i)
            if (pReplaced.Find(lDirect.GetAt(i)) >= 0)
                lDirect.SetAt(i, static_cast<EkzSurfaceMaterial*>(nullptr));
        pElement.SetOwner(lOwner);
    });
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

// Each node of each geometry, with its position among the geometry's nodes; a geometry that no
// node uses loses its material or texture elements instead.
template <class F> void ForEachGeometryUser(const EkzArray<EkzGeometry*>& pGeometries, bool pMaterials, F&& pVisit)
{
    for (int g = 0; g < pGeometries.GetCount(); ++g)
    {
        EkzGeometry* lGeometry = pGeometries[g];
        const int lNodeCount = lGeometry->GetNodeCount();
        if (lNodeCount == 0)
            DropElements(lGeometry, pMaterials);
        for (int k = 0; k < lNodeCount; ++k)
        {
            EkzNode* lNode = lGeometry->GetNode(k);
            if (lNode)
                pVisit(lGeometry, lNode, k);
        }
    }
}

// Each geometry that a node uses, with the first of its nodes.
template <class F> void ForEachFirstUser(const EkzProperty& pRoot, F&& pVisit)
{
    const EkzArray<EkzGeometry*> lGeometries = GeometriesOf(pRoot);
    for (int g = 0; g < lGeometries.GetCount(); ++g)
    {
        EkzNode* lNode = lGeometries[g]->GetNode(0);
        if (lNode)
            pVisit(lGeometries[g], lNode);
    }
}
} // namespace

void EkzScene::ConnectTextures()
{
    ForEachGeometryUser(GeometriesOf(RootProperty), false, [this](EkzGeometry* pGeometry, EkzNode* pNode, int) {
        for (int lType = EkzLayerElement::sTypeTextureStartIndex; lType <= EkzLayerElement::sTypeTextureEndIndex;
             ++lType)
            ConnectTextureLayerElement(pGeometry, static_cast<EkzLayerElement::EType>(lType), pNode);
    });
}

void EkzScene::ConnectTextureLayerElement(EkzLayerContainer* pLayerContainer, EkzLayerElement::EType pLayerType,
                                          EkzNode* pNode)
{
    if (!pLayerContainer || !pNode || !IsTextureChannel(pLayerType))
        return;
    ForEachTextureElement(pLayerContainer, pLayerType, [pNode](EkzLayerElementTexture& pElement) {
        if (pElement.GetReferenceMode() == EkzLayerElement::eDirect)
            FillIdentityIndex(pElement);
        if (pElement.GetReferenceMode() != EkzLayerElement::eIndexToDirect)
            return;
        const int lCount = ConnectDirectObjects(pElement, pNode);
        // An index that reaches no direct entry, below as well as above, stands for none.
        EkzLayerElementArrayTemplate<int>& lIndices = pElement.GetIndexArray();
        const int lIndexCount = lIndices.GetCount();
        for (int i = 0; i < lIndexCount; ++i)
        {
            const int lValue = lIndices.GetAt(i);
            if (lValue < 0 || lValue >= lCount)
                lIndices.SetAt(i, -1);
        }
    });
}

void EkzScene::ConnectMaterials()
{
    AssetReplacements lReplacements;
    const EkzArray<EkzGeometry*> lGeometries = GeometriesOf(RootProperty);
    ForEachGeometryUser(lGeometries, true, [&](EkzGeometry* pGeometry, EkzNode* pNode, int pInstance) {
        ForEachMaterialElement(pGeometry, [&](EkzLayerElementMaterial& pElement) {
            // An element with another container's owner keeps that owner.
            EkzLayerContainer* lOwner = pElement.GetOwner();
            if (!lOwner)
                lOwner = pGeometry;
            // Without an owner the direct array shows what the element stores itself; with
            // (geometry, instance) it shows the node's materials when it stores none.
            pElement.SetOwner(nullptr);
            const int lStored = pElement.GetDirectArray().GetCount();
            pElement.SetOwner(pGeometry, pInstance);

            if (pElement.GetReferenceMode() == EkzLayerElement::eDirect)
                FillIdentityIndex(pElement);
            if (pElement.GetReferenceMode() == EkzLayerElement::eIndexToDirect)
            {
                const int lCount = ConnectDirectObjects(pElement, pNode);
                // Taken before any is replaced: a replaced one leaves the node's list, and the
                // ones after it would move into positions already visited.
                EkzArray<EkzSurfaceMaterial*> lMaterials;
                for (int j = 0; j < lCount; ++j)
                {
                    EkzSurfaceMaterial* lMaterial = pNode->GetMaterial(j);
                    if (lMaterial)
                        lMaterials.Add(lMaterial);
                }
                for (int j = 0; j < lMaterials.GetCount(); ++j)
                    ReplaceAssetReference(*this, lMaterials[j], pNode, lReplacements);
            }
            if (lStored == 0)
            {
                // The view filled itself from the node: that is not the element's to keep.
                pElement.SetOwner(nullptr);
                pElement.GetDirectArray().Clear();
            }
            pElement.SetOwner(lOwner, 0);
        });
    });

    if (lReplacements.mReplaced.GetCount() == 0)
        return;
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
    ForEachFirstUser(RootProperty, [this](EkzGeometry* pGeometry, const EkzNode*) {
        for (int lType = EkzLayerElement::sTypeTextureStartIndex; lType <= EkzLayerElement::sTypeTextureEndIndex;
             ++lType)
            BuildTextureLayersDirectArrayForLayerType(pGeometry, static_cast<EkzLayerElement::EType>(lType));
    });
}

void EkzScene::BuildTextureLayersDirectArrayForLayerType(EkzLayerContainer* pLayerContainer,
                                                         EkzLayerElement::EType pLayerType)
{
    if (!pLayerContainer || !IsTextureChannel(pLayerType))
        return;
    const EkzNode* lNode = pLayerContainer->GetNode(0);
    if (!lNode)
        return;
    ForEachTextureElement(pLayerContainer, pLayerType, [lNode, pLayerType](EkzLayerElementTexture& pElement) {
        switch (pElement.GetReferenceMode())
        {
        case EkzLayerElement::eIndex:
        case EkzLayerElement::eIndexToDirect:
            RemapThroughNode(pElement, lNode);
            break;
        case EkzLayerElement::eDirect:
            // Only the diffuse channel takes the node's textures into a direct element.
            if (pLayerType == EkzLayerElement::eTextureDiffuse)
                AppendFromNode(pElement, lNode);
            break;
        default:
            break;
        }
    });
}

void EkzScene::ReindexMaterialConnections()
{
    ForEachFirstUser(RootProperty, [](EkzGeometry* pGeometry, const EkzNode* pNode) {
        ForEachMaterialElement(pGeometry, [pNode](EkzLayerElementMaterial& pElement) {
            if (pElement.GetReferenceMode() == EkzLayerElement::eIndex)
                RemapThroughNode(pElement, pNode);
        });
    });
}

void EkzScene::BuildMaterialLayersDirectArray()
{
    ForEachFirstUser(RootProperty, [](EkzGeometry* pGeometry, const EkzNode* pNode) {
        ForEachMaterialElement(pGeometry, [pNode](EkzLayerElementMaterial& pElement) {
            switch (pElement.GetReferenceMode())
            {
            case EkzLayerElement::eDirect:
                AppendFromNode(pElement, pNode);
                break;
            case EkzLayerElement::eIndex:
            case EkzLayerElement::eIndexToDirect:
                RemapThroughNode(pElement, pNode);
                break;
            default:
                break;
            }
        });
    });
}

void EkzScene::FixInheritType(EkzNode* pNode)
{
    if (!pNode)
        return;
    // Depth first with a stack of its own: skeleton chains of old files run deep.
    struct Frame
    {
        EkzNode* mNode;
        int mNext;
    };
    EkzArray<Frame> lStack;
    lStack.Add(Frame{pNode, 0});
    while (lStack.GetCount() > 0)
    {
        const int lTop = lStack.GetCount() - 1;
        EkzNode* lParent = lStack[lTop].mNode;
        const int lChildIndex = lStack[lTop].mNext;
        if (lChildIndex >= lParent->GetChildCount())
        {
            lStack.RemoveLast();
            continue;
        }
        ++lStack[lTop].mNext;
        EkzNode* lChild = lParent->GetChild(lChildIndex);
        if (!lChild)
            continue;

        EkzTransform::EInheritType lInheritType = EkzTransform::eInheritRrSs;
        lChild->GetTransformationInheritType(lInheritType);
        const EkzNode* lChildParent = lChild->GetParent();
        if (lChild->mReadFromFile && lChild->GetSkeleton() && lInheritType == EkzTransform::eInheritRrs &&
            lChildParent && !lChildParent->GetSkeleton())
            lChild->SetTransformationInheritType(EkzTransform::eInheritRSrs);
        lStack.Add(Frame{lChild, 0});
    }
}
