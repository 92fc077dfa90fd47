/*
 * Keeps a geometry's layers in one array and the elements registered for them in a second list; a
 * layer slot only points at an element. To free an element, DetachFromLayers first empties the
 * slots that hold it, then ReleaseElement gives back the counts of its texture slots. ClearLayers
 * runs this over everything held, and both Destruct and CopyLayers begin with it. Callers address
 * a layer either by its index or as the n-th layer that has a given element type, and
 * GetLayerIndex and GetLayerTypedIndex convert between the two. The short-named functions at the
 * end look up or add single textures and materials, creating layers on demand.
 */
#include "ekzsdk/scene/geometry/ekzlayercontainer.h"

#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzquery.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzlayer.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/shading/ekzsurfacematerial.h"
#include "ekzsdk/scene/shading/ekztexture.h"

#include <cstring>

EkzClassId EkzLayerContainer::ClassId;

namespace
{
enum
{
    // The event type ConnectNotify reacts to; for other types it returns the base class's result
    // and does nothing more.
    eAfterConnect = 2
};

// Both ends belong to the range. GT, GTI, GTC and AT refuse a type outside it before they touch a
// layer.
bool IsChannel(EkzLayerElement::EType pType)
{
    return pType >= EkzLayerElement::sTypeTextureStartIndex && pType <= EkzLayerElement::sTypeTextureEndIndex;
}
} // namespace

EkzLayerContainer::EkzLayerContainer(EkzManager& pManager, const char* pName)
    : EkzNodeAttribute(pManager, pName)
{
}

// Layers and elements are not released here but in Destruct, through ClearLayers.
EkzLayerContainer::~EkzLayerContainer() {}

EkzClassId EkzLayerContainer::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzLayerContainer::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzLayerContainer>(pManager, pName, pFrom, ePropertiesOnce);
}

EkzLayerContainer* EkzLayerContainer::Create(EkzManager* pManager, const char* pName)
{
    return pManager ? static_cast<EkzLayerContainer*>(pManager->CreateNewObjectFromClassId(ClassId, pName))
                    : nullptr;
}

EkzLayerContainer* EkzLayerContainer::Create(EkzObject* pContainer, const char* pName)
{
    // The manager is taken from pContainer, so a container object without one gives null, just as
    // a null container does.
    if (!pContainer || !pContainer->GetEkzManager())
        return nullptr;
    return static_cast<EkzLayerContainer*>(
        pContainer->GetEkzManager()->CreateNewObjectFromClassId(ClassId, pName, pContainer));
}

EkzNodeAttribute::EType EkzLayerContainer::GetAttributeType() const
{
    return eUnknown;
}

void EkzLayerContainer::Destruct(bool pRecursive)
{
    // The layers go before the base class is torn down, while the element list and the layer array
    // are still in use.
    ClearLayers();
    EkzNodeAttribute::Destruct(pRecursive);
}

EkzObject& EkzLayerContainer::Copy(const EkzObject& pObject)
{
    // A refused source leaves this object as it was, layers included.
    if (!Copyable(pObject))
        return *this;
    EkzNodeAttribute::Copy(pObject);
    // Clears this container's layers first, then makes its own copy of each element, so the two
    // containers share none afterwards. Copying an object onto itself leaves the layers alone.
    CopyLayers(static_cast<const EkzLayerContainer*>(&pObject));
    return *this;
}

// ---------------------------------------------------------------------------------------------
// Layers.

int EkzLayerContainer::CreateLayer()
{
    EkzLayer* lLayer = EkzNew<EkzLayer>(*this);
    const int lIndex = mLayerArray.Add(lLayer);
    // A layer that found no place in the array would have nobody left to delete it. The negative
    // index still goes back to the caller as the sign of failure.
    if (lIndex < 0)
        EkzDelete(lLayer);
    return lIndex;
}

// Empties every slot of these layers that holds the element; the number of texture slots
// among them, each of which counted as one holder.
static int DetachFromLayers(EkzArray<EkzLayer*>& pLayers, const EkzLayerElement* pElement)
{
    int lHolds = 0;
    for (int i = 0; i < pLayers.GetCount(); ++i)
    {
        EkzLayer* lLayer = pLayers[i];
        if (!lLayer)
            continue;
        // The non-texture slots, the plain UV slot among them. They hold elements without
        // counting, so emptying them adds nothing to lHolds.
        for (int lType = EkzLayerElement::eNormal; lType <= EkzLayerElement::eVisibility; ++lType)
        {
            const EkzLayerElement::EType lKind = static_cast<EkzLayerElement::EType>(lType);
            if (lLayer->GetLayerElementOfType(lKind) == pElement)
                lLayer->SetLayerElementOfType(nullptr, lKind);
        }
        for (int lType = EkzLayerElement::eTextureDiffuse;
             lType <= EkzLayerElement::eTextureDisplacementVector; ++lType)
        {
            const EkzLayerElement::EType lChannel = static_cast<EkzLayerElement::EType>(lType);
            if (lLayer->GetUVs(lChannel) == pElement)
                lLayer->SetUVs(nullptr, lChannel);
            if (lLayer->GetTextures(lChannel) == pElement)
            {
                // Each texture slot is one count. An element in the diffuse slot of two layers
                // gives 2, and so does one that fills two channels of a single layer.
                lLayer->SetTextures(lChannel, nullptr);
                ++lHolds;
            }
        }
    }
    return lHolds;
}

// Gives back the counts of pHolds slots (one give-back for an uncounted element); the
// element is cleared and freed when no other holder is left.
static void ReleaseElement(EkzLayerElement* pElement, int pHolds)
{
    if (pElement->GetRefCount() <= pHolds + 1)
        pElement->Clear();
    const int lCalls = pHolds > 0 ? pHolds : 1;
    for (int i = 0; i < lCalls; ++i)
    {
        // Read before Destroy, because the element may be gone after it. With two holds and a
        // count of 2, the first round sees 2 and goes on, the second sees 1, frees the element and
        // returns without touching it again.
        const bool lFrees = pElement->GetRefCount() <= 1;
        pElement->Destroy();
        if (lFrees)
            return;
    }
}

void EkzLayerContainer::DestroyLayerElement(EkzLayerElement* pElement)
{
    // The argument is evaluated before the call, so no slot of these layers still points at the
    // element when it is released. Null is ignored.
    if (pElement)
        ReleaseElement(pElement, DetachFromLayers(mLayerArray, pElement));
}

void EkzLayerContainer::ClearLayers()
{
    // Nothing is allocated on the way, since objects are destroyed through here. Each texture
    // slot counts as one holder: giving back a single count would keep an element that two
    // layers shared alive with nobody left to free it, so every count these layers hold is
    // given back, and the slots are emptied before the element may go.
    while (mLayerElements.GetCount() > 0)
    {
        // Taken off the list before it is released, so the loop gets shorter each round whatever
        // destroying the element does to the list.
        EkzLayerElement* lElement = mLayerElements.RemoveAt(0);
        if (!lElement)
            continue;
        // A duplicate entry would be destroyed a second time.
        for (int lAt = mLayerElements.Find(lElement); lAt >= 0; lAt = mLayerElements.Find(lElement))
            mLayerElements.RemoveAt(lAt);
        ReleaseElement(lElement, DetachFromLayers(mLayerArray, lElement));
    }
    mLayerElements.Clear();

    // What is left without an owner is nobody else's to free: a material element waiting
    // for a node, or an element another container gave up while these layers held it.
    for (int i = 0; i < mLayerArray.GetCount(); ++i)
    {
        EkzLayer* lLayer = mLayerArray[i];
        // One run over both kinds of slot: the non-texture types first, then the texture channels.
        // Layers stay in the array meanwhile, because DetachFromLayers has to search all of them.
        for (int lType = EkzLayerElement::eNormal;
             lLayer && lType <= EkzLayerElement::eTextureDisplacementVector; ++lType)
        {
            const EkzLayerElement::EType lKind = static_cast<EkzLayerElement::EType>(lType);
            EkzLayerElement* lElements[2] = {lLayer->GetLayerElementOfType(lKind, false),
                                             lLayer->GetLayerElementOfType(lKind, true)};
            // For a non-texture type both lookups read the same slot. Without this the second pass
            // would ask an element for its owner after the first had freed it.
            if (lElements[1] == lElements[0])
                lElements[1] = nullptr;
            // An element that still has an owner is left to that owner. A released one has already
            // vanished from the slots of later layers, so it is not met again.
            for (EkzLayerElement* lElement : lElements)
                if (lElement && !lElement->GetOwner())
                    ReleaseElement(lElement, DetachFromLayers(mLayerArray, lElement));
        }
    }

    // Deleting a layer leaves its elements alone, so this is right only after both passes above
    // have dealt with them.
    for (int i = 0; i < mLayerArray.GetCount(); ++i)
        EkzDelete(mLayerArray[i]);
    mLayerArray.Clear();
}

int EkzLayerContainer::GetLayerCount() const
{
    return mLayerArray.GetCount();
}

int EkzLayerContainer::GetLayerCount(EkzLayerElement::EType pType, bool pUVCount) const
{
    int lCount = 0;
    for (int i = 0; i < mLayerArray.GetCount(); ++i)
    {
        const EkzLayer* lLayer = mLayerArray[i];
        if (!lLayer)
            continue;
        // With pUVCount a non-texture type counts nothing, since GetUVs returns null for it.
        // GetLayerIndex with pIsUV differs there: it still finds the slot of such a type, the
        // plain UV slot included.
        if (pUVCount ? lLayer->GetUVs(pType) != nullptr
                     : lLayer->GetLayerElementOfType(pType, false) != nullptr)
            ++lCount;
    }
    return lCount;
}

EkzLayer* EkzLayerContainer::GetLayer(int pIndex)
{
    return pIndex >= 0 && pIndex < mLayerArray.GetCount() ? mLayerArray[pIndex] : nullptr;
}

const EkzLayer* EkzLayerContainer::GetLayer(int pIndex) const
{
    return pIndex >= 0 && pIndex < mLayerArray.GetCount() ? mLayerArray[pIndex] : nullptr;
}

// Turns a rank among the layers that have such an element into a layer index. If layers 0 and 2 of
// three have normals, rank 0 gives 0, rank 1 gives 2 and rank 2 gives -1.
int EkzLayerContainer::GetLayerIndex(int pRequestedN, EkzLayerElement::EType pType, bool pIsUV) const
{
    if (pRequestedN < 0)
        return -1;
    int lFound = 0;
    for (int i = 0; i < mLayerArray.GetCount(); ++i)
    {
        const EkzLayer* lLayer = mLayerArray[i];
        if (lLayer && lLayer->GetLayerElementOfType(pType, pIsUV))
        {
            if (lFound == pRequestedN)
                return i;
            ++lFound;
        }
    }
    return -1;
}

EkzLayer* EkzLayerContainer::GetLayer(int pRequestedN, EkzLayerElement::EType pType, bool pIsUV)
{
    // When no layer matches, the index is -1, which the plain GetLayer turns into null.
    return GetLayer(GetLayerIndex(pRequestedN, pType, pIsUV));
}

const EkzLayer* EkzLayerContainer::GetLayer(int pRequestedN, EkzLayerElement::EType pType, bool pIsUV) const
{
    return GetLayer(GetLayerIndex(pRequestedN, pType, pIsUV));
}

// The reverse of GetLayerIndex. With normals in layers 0 and 2 only, index 2 gives rank 1, while
// index 1 gives -1 because that layer has none.
int EkzLayerContainer::GetLayerTypedIndex(int pGlobalIndex, EkzLayerElement::EType pType, bool pIsUV) const
{
    const EkzLayer* lTarget = GetLayer(pGlobalIndex);
    if (!lTarget || !lTarget->GetLayerElementOfType(pType, pIsUV))
        return -1;
    // Starts at -1 so that the first matching layer gets rank 0. The target itself matches, so the
    // result is at least 0.
    int lRank = -1;
    for (int i = 0; i <= pGlobalIndex; ++i)
        if (mLayerArray[i] && mLayerArray[i]->GetLayerElementOfType(pType, pIsUV))
            ++lRank;
    return lRank;
}

void EkzLayerContainer::CopyLayers(const EkzLayerContainer* pLayerContainer)
{
    // Clearing first would empty the very layers that are to be copied.
    if (pLayerContainer == this)
        return;
    // A null source therefore acts as a plain clear.
    ClearLayers();
    if (!pLayerContainer)
        return;
    for (int i = 0; i < pLayerContainer->GetLayerCount(); ++i)
    {
        const EkzLayer* lFrom = pLayerContainer->GetLayer(i);
        const int lIndex = CreateLayer();
        // The layers copied so far are kept, and the caller is not told that some are missing.
        if (lIndex < 0)
            return;
        // A missing source layer still gets an empty counterpart here, so layer indices stay the
        // same in both containers.
        if (lFrom)
            mLayerArray[lIndex]->Clone(*lFrom);
    }
}

bool EkzLayerContainer::ConvertDirectToIndexToDirect(int pLayerIndex)
{
    EkzLayer* lLayer = GetLayer(pLayerIndex);
    EkzLayerElementMaterial* lMaterials = lLayer ? lLayer->GetMaterials() : nullptr;
    // False covers a bad layer index, a layer without materials and any mode other than eDirect,
    // so a second call on the same layer changes nothing.
    if (!lMaterials || lMaterials->GetReferenceMode() != EkzLayerElement::eDirect)
        return false;
    lMaterials->SetReferenceMode(EkzLayerElement::eIndexToDirect);
    EkzLayerElementArrayTemplate<int>& lIndices = lMaterials->GetIndexArray();
    const int lCount = lMaterials->GetDirectArray().GetCount();
    lIndices.Clear();
    // Each position refers to itself: three direct entries get the indices 0, 1, 2, and every
    // lookup yields the same material as before.
    for (int i = 0; i < lCount; ++i)
        lIndices.Add(i);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Element list.

int EkzLayerContainer::AddToLayerElementsList(EkzLayerElement* pElement)
{
    if (!pElement)
        return -1;
    // Duplicates are not looked for; ClearLayers copes with them by taking out every entry of an
    // element before releasing it.
    return mLayerElements.Add(pElement);
}

// Only the entry goes. The element is not destroyed, and layer slots that hold it keep pointing at
// it.
void EkzLayerContainer::RemoveFromLayerElementsList(EkzLayerElement* pElement)
{
    if (!pElement)
        return;
    const int lIndex = mLayerElements.Find(pElement);
    if (lIndex >= 0)
        mLayerElements.RemoveAt(lIndex);
}

// ---------------------------------------------------------------------------------------------
// Document and connections.

void EkzLayerContainer::SetDocument(EkzDocument* pDocument)
{
    EkzDocument* lCurrent = GetDocument();
    if (pDocument == lCurrent)
        return;
    if (!pDocument)
    {
        // Leaving a document does not pass through the textures below; they are not told.
        EkzNodeAttribute::SetDocument(nullptr);
        return;
    }
    // Not moved from one document to another.
    if (lCurrent)
        return;
    for (int i = 0; i < mLayerArray.GetCount(); ++i)
    {
        EkzLayer* lLayer = mLayerArray[i];
        if (!lLayer)
            continue;
        for (int lType = EkzLayerElement::eTextureDiffuse;
             lType <= EkzLayerElement::eTextureDisplacementVector; ++lType)
        {
            EkzLayerElementTexture* lElement =
                lLayer->GetTextures(static_cast<EkzLayerElement::EType>(lType));
            if (!lElement)
                continue;
            const EkzLayerElement::EReferenceMode lMode = lElement->GetReferenceMode();
            // An eIndex element is held in eIndexToDirect while its direct array is used, and gets
            // its own mode back at the end of the round, even if the array could not be locked.
            if (lMode == EkzLayerElement::eIndex)
                lElement->SetReferenceMode(EkzLayerElement::eIndexToDirect);
            EkzLayerElementArrayTemplate<EkzTexture*>& lDirect = lElement->GetDirectArray();
            const int lCount = lDirect.GetCount();
            void* lData = lDirect.GetLocked(EkzLayerElementArray::eReadWriteLock);
            if (lData)
            {
                EkzTexture** lTextures = static_cast<EkzTexture**>(lData);
                // Null entries are allowed in the array and skipped.
                for (int j = 0; j < lCount; ++j)
                    if (lTextures[j])
                        lTextures[j]->SetDocument(pDocument);
                lDirect.Release(&lData);
            }
            lElement->SetReferenceMode(lMode);
        }
    }
    // The container itself follows after its textures. Since the new document is taken over only
    // from none, the pass above is not repeated for a second document.
    EkzNodeAttribute::SetDocument(pDocument);
}

bool EkzLayerContainer::ConnectNotify(const EkzConnectEvent& pEvent)
{
    const bool lResult = EkzNodeAttribute::ConnectNotify(pEvent);
    if (!lResult || pEvent.GetType() != eAfterConnect)
        return lResult;
    const EkzProperty* lSrc = pEvent.GetSrc();
    const EkzProperty* lDst = pEvent.GetDst();
    // Only the container's own root being connected to the root of another object counts; links
    // between other properties are passed over. The check below narrows the target to nodes.
    if (!lSrc || !lDst || !(*lSrc == RootProperty) || !lDst->GetPropertyHandle().IsRoot())
        return lResult;
    EkzObject* lDstObject = lDst->GetEkzObject();
    if (!lDstObject || !lDstObject->Is<EkzNode>())
        return lResult;
    // The materials' arrays follow the node that uses the container last.
    for (int n = 0;; ++n)
    {
        // Here n counts only layers that have a material element, so the loop ends after the last
        // of them and layers without one are skipped.
        EkzLayer* lLayer = GetLayer(n, EkzLayerElement::eMaterial);
        if (!lLayer)
            break;
        EkzLayerElementMaterial* lMaterials = lLayer->GetMaterials();
        if (!lMaterials)
            break;
        // The entries are counted while the element has no owner. One that had none is cleared in
        // that same state, and in either case the element ends up owned by this container. This is
        // also where an element that AM created without an owner receives one.
        lMaterials->SetOwner(nullptr, 0);
        const int lCount = lMaterials->GetDirectArray().GetCount();
        lMaterials->SetOwner(this, GetNodeCount() - 1);
        if (lCount == 0)
        {
            lMaterials->SetOwner(nullptr, 0);
            lMaterials->GetDirectArray().Clear();
        }
        lMaterials->SetOwner(this, 0);
    }
    return lResult;
}

// ---------------------------------------------------------------------------------------------
// Older entry points.

EkzNode* EkzLayerContainer::UsedBy(EkzNode* pNode) const
{
    // A node given by the caller wins; otherwise the first node using the container serves. The
    // result can be null, which GM, GMI, GMC and AM each check.
    return pNode ? pNode : GetNode(0);
}

bool EkzLayerContainer::EnsureLayer(unsigned int pLayer)
{
    // Fills the gap up to pLayer: with one layer present, asking for layer 2 creates two more.
    // Layers created before a failure stay.
    while (static_cast<unsigned int>(GetLayerCount()) <= pLayer)
        if (CreateLayer() < 0)
            return false;
    return true;
}

EkzTexture* EkzLayerContainer::GT(int pIndex, unsigned int pLayer, EkzLayerElement::EType pType)
{
    if (pLayer >= static_cast<unsigned int>(GetLayerCount()) || !IsChannel(pType))
        return nullptr;
    EkzLayerElementTexture* lElement = mLayerArray[static_cast<int>(pLayer)]->GetTextures(pType);
    if (!lElement)
        return nullptr;
    // In this mode pIndex selects among the textures connected to the first node; in the others it
    // is a position in the element's direct array.
    if (lElement->GetReferenceMode() == EkzLayerElement::eIndex)
    {
        EkzNode* lNode = GetNode(0);
        return lNode ? static_cast<EkzTexture*>(lNode->RootProperty.GetSrcObject(
                           EkzCriteria::ObjectType(EkzTexture::ClassId), pIndex))
                     : nullptr;
    }
    EkzLayerElementArrayTemplate<EkzTexture*>& lDirect = lElement->GetDirectArray();
    return pIndex >= 0 && pIndex < lDirect.GetCount() ? lDirect.GetAt(pIndex) : nullptr;
}

int EkzLayerContainer::GTI(const char* pName, unsigned int pLayer, EkzLayerElement::EType pType)
{
    if (!pName || pLayer >= static_cast<unsigned int>(GetLayerCount()) || !IsChannel(pType))
        return -1;
    EkzLayerElementTexture* lElement = mLayerArray[static_cast<int>(pLayer)]->GetTextures(pType);
    if (!lElement)
        return -1;
    EkzLayerElementArrayTemplate<EkzTexture*>& lDirect = lElement->GetDirectArray();
    const int lCount = lDirect.GetCount();
    void* lData = lDirect.GetLocked(EkzLayerElementArray::eReadWriteLock);
    if (!lData)
        return -1;
    int lFound = -1;
    EkzTexture** lTextures = static_cast<EkzTexture**>(lData);
    // The search stops through lFound instead of returning, so the array is released on a hit as
    // well. The first texture with exactly this name wins, and null entries are skipped.
    for (int i = 0; i < lCount && lFound < 0; ++i)
        if (lTextures[i] && std::strcmp(lTextures[i]->GetName(), pName) == 0)
            lFound = i;
    lDirect.Release(&lData);
    return lFound;
}

int EkzLayerContainer::GTC(unsigned int pLayer, EkzLayerElement::EType pType)
{
    if (pLayer >= static_cast<unsigned int>(GetLayerCount()) || !IsChannel(pType))
        return 0;
    EkzLayerElementTexture* lElement = mLayerArray[static_cast<int>(pLayer)]->GetTextures(pType);
    if (!lElement)
        return 0;
    if (lElement->GetReferenceMode() != EkzLayerElement::eIndex)
        return lElement->GetDirectArray().GetCount();
    EkzNode* lNode = GetNode(0);
    EkzLayerElementArrayTemplate<int>& lIndices = lElement->GetIndexArray();
    const int lCount = lIndices.GetCount();
    if (!lNode || lCount == 0)
        return 0;
    // Counts each value once by comparing it with those before it, then caps the result at the
    // number of textures connected to the node. Indices 0, 2, 2, 0 give 2 with five textures
    // connected, but 1 with a single one.
    int lDistinct = 0;
    for (int i = 0; i < lCount; ++i)
    {
        const int lValue = lIndices.GetAt(i);
        bool lSeen = false;
        for (int j = 0; j < i && !lSeen; ++j)
            lSeen = lIndices.GetAt(j) == lValue;
        if (!lSeen)
            ++lDistinct;
    }
    const int lConnected =
        lNode->RootProperty.GetSrcObjectCount(EkzCriteria::ObjectType(EkzTexture::ClassId));
    return lDistinct < lConnected ? lDistinct : lConnected;
}

// The layer number has no influence here, nor in GMI and GMC: materials are looked up on the node
// alone.
EkzSurfaceMaterial* EkzLayerContainer::GM(int pIndex, unsigned int, EkzNode* pNode)
{
    EkzNode* lNode = UsedBy(pNode);
    return lNode ? lNode->GetMaterial(pIndex) : nullptr;
}

int EkzLayerContainer::GMI(const char* pName, unsigned int, EkzNode* pNode)
{
    EkzNode* lNode = UsedBy(pNode);
    return lNode ? lNode->GetMaterialIndex(pName) : -1;
}

int EkzLayerContainer::GMC(unsigned int, EkzNode* pNode)
{
    EkzNode* lNode = UsedBy(pNode);
    return lNode ? lNode->GetMaterialCount() : 0;
}

int EkzLayerContainer::AT(EkzTexture* pTexture, unsigned int pLayer, EkzLayerElement::EType pType)
{
    // A layer number too large for an int is refused before EnsureLayer, which would otherwise go
    // on creating layers towards it.
    if (static_cast<int>(pLayer) < 0 || !IsChannel(pType) || !EnsureLayer(pLayer))
        return -1;
    EkzLayer* lLayer = mLayerArray[static_cast<int>(pLayer)];
    EkzLayerElementTexture* lElement = lLayer->GetTextures(pType);
    if (!lElement)
    {
        lElement = EkzLayerElementTexture::Create(this, "");
        if (!lElement)
            return -1;
        lLayer->SetTextures(pType, lElement);
    }
    EkzLayerElementArrayTemplate<EkzTexture*>& lDirect = lElement->GetDirectArray();
    const int lAt = lDirect.Find(pTexture);
    // A texture already in the channel keeps its place and is not added twice; its link to the
    // scene is not looked at again.
    if (lAt >= 0)
        return lAt;
    EkzScene* lScene = GetScene();
    // A texture new to the channel is also attached to the scene, unless it is already. A null
    // texture skips this but is still stored as an entry.
    if (lScene && pTexture && !lScene->RootProperty.IsConnectedSrcObject(pTexture))
        lScene->RootProperty.ConnectSrcObject(pTexture);
    return lDirect.Add(pTexture);
}

int EkzLayerContainer::AM(EkzSurfaceMaterial* pMaterial, unsigned int pLayer, EkzNode* pNode, bool pUseLayer)
{
    // Without pUseLayer the material goes to the node and no layer is created or changed.
    if (!pUseLayer)
    {
        EkzNode* lNode = UsedBy(pNode);
        return lNode ? lNode->AddMaterial(pMaterial) : -1;
    }
    if (static_cast<int>(pLayer) < 0 || !EnsureLayer(pLayer))
        return -1;
    EkzLayer* lLayer = mLayerArray[static_cast<int>(pLayer)];
    EkzLayerElementMaterial* lElement = lLayer->GetMaterials();
    if (!lElement)
    {
        // Created without an owner, unlike the texture element in AT. ConnectNotify makes this
        // container the owner once a node uses it; if that never happens, ClearLayers finds the
        // element through its slot and frees it.
        lElement = EkzLayerElementMaterial::Create(nullptr, "");
        if (!lElement)
            return -1;
        lLayer->SetMaterials(lElement);
    }
    EkzLayerElementArrayTemplate<EkzSurfaceMaterial*>& lDirect = lElement->GetDirectArray();
    // Here -1 also stands for a material that is already present, where AT would return the
    // existing index.
    if (lDirect.Find(pMaterial) >= 0)
        return -1;
    // Under eAllSame one entry serves the whole surface, so a second material needs a mapping that
    // can tell polygons apart. The first material leaves the mode as it is.
    if (lElement->GetMappingMode() == EkzLayerElement::eAllSame && lDirect.GetCount() > 0)
        lElement->SetMappingMode(EkzLayerElement::eByPolygon);
    EkzScene* lScene = GetScene();
    if (lScene && pMaterial && !lScene->RootProperty.IsConnectedSrcObject(pMaterial))
        lScene->RootProperty.ConnectSrcObject(pMaterial);
    return lDirect.Add(pMaterial);
}
