// Material channel textures to per-layer texture elements, for the writers of the older forms.
#include "ekzsdk/utils/ekzmaterialconverter.h"

#include "ekzsdk/core/ekzquery.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzgeometry.h"
#include "ekzsdk/scene/geometry/ekzlayer.h"
#include "ekzsdk/scene/geometry/ekzlayercontainer.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekznodeattribute.h"
#include "ekzsdk/scene/shading/ekzlayeredtexture.h"
#include "ekzsdk/scene/shading/ekzsurfacematerial.h"
#include "ekzsdk/scene/shading/ekztexture.h"
#include "ekzsdk/utils/internal/ekzmaterialconverterimpl.h"

#include <map>
#include <unordered_set>
#include <vector>

namespace
{
const int kChannels = EkzLayerElement::sTypeTextureCount;

EkzLayerElement::EType ChannelType(int pChannel)
{
    return static_cast<EkzLayerElement::EType>(EkzLayerElement::sTypeTextureStartIndex + pChannel);
}

// The index at the polygon, -1 where the element has none.
int IndexAt(EkzLayerElementTexture& pElement, int pPolygon)
{
    EkzLayerElementArrayTemplate<int>& lIndices = pElement.GetIndexArray();
    return pPolygon >= 0 && pPolygon < lIndices.GetCount() ? lIndices.GetAt(pPolygon) : -1;
}

// Used when several channels or layers need the same UV set, as the original goes into a single
// slot. The copy keeps the source's name, because FindLayerForTexture matches UV sets to textures
// by name. The reference mode decides which of the two arrays hold data and need copying.
EkzLayerElementUV* CopyUVs(EkzGeometry& pGeometry, EkzLayerElementUV& pSource)
{
    EkzLayerElementUV* lCopy = EkzLayerElementUV::Create(&pGeometry, pSource.GetName());
    if (!lCopy)
        return nullptr;
    const EkzLayerElement::EReferenceMode lReference = pSource.GetReferenceMode();
    if (lReference == EkzLayerElement::eDirect || lReference == EkzLayerElement::eIndexToDirect)
        lCopy->GetDirectArray() = pSource.GetDirectArray();
    if (lReference == EkzLayerElement::eIndex || lReference == EkzLayerElement::eIndexToDirect)
        lCopy->GetIndexArray() = pSource.GetIndexArray();
    lCopy->SetMappingMode(pSource.GetMappingMode());
    lCopy->SetReferenceMode(lReference);
    return lCopy;
}
} // namespace

// Walks depth first with an explicit stack. If A holds t1, B, t2 and B holds t3 and A again, the
// list becomes t1, t3, t2: B is expanded where it stands, and the A inside it is skipped because A
// is still open.
void EkzMaterialConverter::GetTextureList(TextureList& pList, EkzLayeredTexture* pTexture) const
{
    if (!pTexture)
        return;
    // A list of the layered textures being expanded stands for the recursion: nesting costs no
    // stack, and one met again inside itself is not expanded again.
    struct Open
    {
        EkzLayeredTexture* mTexture;
        // Position of the next source texture to visit, so a parent resumes after its nested
        // texture is finished.
        int mNext;
    };
    const EkzCriteria lTextures = EkzCriteria::ObjectType(EkzTexture::ClassId);
    std::vector<Open> lOpen{{pTexture, 0}};
    std::unordered_set<const EkzLayeredTexture*> lExpanding{pTexture};
    while (!lOpen.empty())
    {
        Open& lTop = lOpen.back();
        if (lTop.mNext >= lTop.mTexture->RootProperty.GetSrcObjectCount(lTextures))
        {
            // Removed once finished, so the same layered texture may be expanded again as a later
            // sibling; just a loop back into an open one is cut.
            lExpanding.erase(lTop.mTexture);
            lOpen.pop_back();
            continue;
        }
        // The position is advanced and the parent copied before anything is pushed: push_back may
        // move the vector's storage, after which lTop would no longer be valid.
        const int i = lTop.mNext++;
        EkzLayeredTexture* lParent = lTop.mTexture;
        EkzTexture* lTexture = static_cast<EkzTexture*>(lParent->RootProperty.GetSrcObject(lTextures, i));
        if (!lTexture)
            continue;
        if (lTexture->Is<EkzLayeredTexture>())
        {
            EkzLayeredTexture* lNested = static_cast<EkzLayeredTexture*>(lTexture);
            if (lExpanding.insert(lNested).second)
                lOpen.push_back({lNested, 0});
            continue;
        }
        EkzLayeredTexture::EBlendMode lMode = EkzLayeredTexture::eNormal;
        // The mode is asked of the layered texture that directly holds this one, under the same
        // index i. eNormal is set again on failure in case the call changed lMode.
        if (!lParent->GetTextureBlendMode(i, lMode))
            lMode = EkzLayeredTexture::eNormal;
        pList.Add(EkzPair<EkzTexture*, EkzLayerElementTexture::EBlendMode>(lTexture, ConvertLTBlendMode(lMode)));
    }
}

// Compares by name, and the lowest matching entry wins. Entries with a null UV set are skipped but
// keep their position, so the result is a valid index into the caller's list.
int GetUVSetForTexture(const EkzMaterialConverter::UVSetList& pUVSets, EkzTexture* pTexture)
{
    if (!pTexture)
        return -1;
    const EkzString lName = pTexture->UVSet.Get();
    for (int i = 0; i < pUVSets.GetCount(); ++i)
        if (pUVSets[i].mFirst && lName == pUVSets[i].mFirst->GetName())
            return i;
    return -1;
}

// An element holds one index per polygon and a single blend mode, so textures stacked on one
// polygon spread over layers. Two normal diffuse textures on polygon 3 show this: the first takes
// layer 0, whose index at 3 is then no longer -1, and the second moves on to another layer.
EkzLayer* EkzMaterialConverter::FindLayerForTexture(EkzTexture* pTexture, EkzLayerElement::EType pType,
                                                    EkzLayerElementTexture::EBlendMode pBlendMode,
                                                    EkzGeometry* pGeometry, int pPolygon, int pStartLayer) const
{
    if (!pGeometry)
        return nullptr;
    const EkzString lUVSet = pTexture ? pTexture->UVSet.Get() : EkzString();
    for (int l = pStartLayer < 0 ? 0 : pStartLayer; l < pGeometry->GetLayerCount(); ++l)
    {
        EkzLayer* lLayer = pGeometry->GetLayer(l);
        if (!lLayer)
            continue;
        const EkzLayerElementUV* lUVs = lLayer->GetUVs(pType);
        // A layer whose UV set for this channel has another name is passed over, as the texture
        // would be placed with the wrong coordinates. A layer without a UV set is acceptable, and
        // the caller fills it in.
        if (lUVs && lUVSet != lUVs->GetName())
            continue;
        EkzLayerElementTexture* lElement = lLayer->GetTextures(pType);
        // No element on this channel yet, so the whole layer is free for it; creating the element
        // is left to the caller.
        if (!lElement)
            return lLayer;
        if (IndexAt(*lElement, pPolygon) == -1 && lElement->GetBlendMode() == pBlendMode)
            return lLayer;
    }
    const int lNew = pGeometry->CreateLayer();
    return lNew >= 0 ? pGeometry->GetLayer(lNew) : nullptr;
}

void EkzMaterialConverter::InitTextureElement(EkzLayerElementTexture* pElement, int pCount,
                                              EkzLayerElementTexture::EBlendMode pBlendMode) const
{
    if (!pElement)
        return;
    pElement->SetReferenceMode(EkzLayerElement::eIndexToDirect);
    // A count of one gives an all-same element, even for a by-polygon mesh with a single polygon.
    // Code that writes indices must therefore look at the element's mapping mode and not at the
    // material's. A count of 4 gives a by-polygon element with the indices -1, -1, -1, -1.
    pElement->SetMappingMode(pCount <= 1 ? EkzLayerElement::eAllSame : EkzLayerElement::eByPolygon);
    EkzLayerElementArrayTemplate<int>& lIndices = pElement->GetIndexArray();
    const int lCount = pCount > 0 ? pCount : 0;
    if (lIndices.Resize(lCount) && lCount > 0)
        if (int* lItems = static_cast<int*>(lIndices.GetLocked(EkzLayerElementArray::eReadWriteLock)))
        {
            // The value -1 marks a polygon as free, which is what FindLayerForTexture looks for.
            // Without this fill, an untouched polygon could appear to have a texture.
            std::fill(lItems, lItems + lCount, -1);
            void* lPtr = lItems;
            lIndices.Release(&lPtr);
        }
    pElement->SetBlendMode(pBlendMode);
}

// A node whose materials have no place on the geometry still counts as success here. The scene
// version tells the two cases apart, because such materials must keep their textures.
bool EkzMaterialConverter::AssignTexturesToLayerElements(EkzNode* pNode)
{
    return AssignNode(pNode) != eAssignFailed;
}

EkzMaterialConverter::EAssignResult EkzMaterialConverter::AssignNode(EkzNode* pNode)
{
    EkzGeometry* lGeometry = pNode ? pNode->GetGeometry() : nullptr;
    if (!lGeometry)
        return eAssignFailed;
    // The content has to be loaded before the checks below, which read layers, indices and polygon
    // counts.
    if (EkzNodeAttribute* lAttribute = pNode->GetNodeAttribute())
        if (!lAttribute->ContentIsLoaded())
            lAttribute->ContentLoad();
    if (!HasGoodMappingModes(pNode, lGeometry))
        return eAssignFailed;
    EkzLayer* lMaterialLayer = lGeometry->GetLayer(0, EkzLayerElement::eMaterial);
    // Getting here without a material layer takes a mesh with no layers or a null layer 0, since
    // HasGoodMappingModes refuses a present layer 0 without materials.
    if (!lMaterialLayer)
        return pNode->GetMaterialCount() > 0 ? eAssignNoPlace : eAssignDone;
    if (lGeometry->GetLayerCount(EkzLayerElement::eMaterial) > 1)
        return eAssignFailed;
    EkzLayerElementMaterial* lMaterials = lMaterialLayer->GetMaterials();
    // Existing texture elements are taken as the result and are not merged with the material
    // textures. This test has to come before the UV sets are taken out, so that the early return
    // leaves the geometry whole.
    if (HasTextures(lGeometry))
        return eAssignDone;

    // The diffuse UV sets are taken out; each goes to the channels whose textures name it.
    UVSetList lUVSets;
    const int lUVLayers = lGeometry->GetLayerCount(EkzLayerElement::eUV);
    for (int i = 0; i < lUVLayers; ++i)
        lUVSets.Add(EkzPair<EkzLayerElementUV*, bool>(nullptr, false));
    // Here i counts the layers that have UV sets, and emptying one can remove it from that count.
    // Going from the last to the first keeps the lower numbers valid. The list was filled with
    // null entries beforehand so that each set still lands at its own layer's position.
    for (int i = lUVLayers - 1; i >= 0; --i)
        if (EkzLayer* lLayer = lGeometry->GetLayer(i, EkzLayerElement::eUV))
        {
            lUVSets[i].mFirst = lLayer->GetUVs(EkzLayerElement::eTextureDiffuse);
            lLayer->SetUVs(nullptr, EkzLayerElement::eTextureDiffuse);
        }

    const bool lByPolygon = lMaterials->GetMappingMode() == EkzLayerElement::eByPolygon;
    EkzMesh* lMesh = lGeometry->Is<EkzMesh>() ? static_cast<EkzMesh*>(lGeometry) : nullptr;
    // With all-same materials, one pass with j = 0 stands for the whole geometry, and the texture
    // elements it creates are all-same too.
    const int lPolygons = lByPolygon ? (lMesh ? lMesh->GetPolygonCount() : 0) : 1;
    const std::vector<int> lMaterialIndices = EkzMaterialConverterReadIndices(lMaterials->GetIndexArray());
    // Every polygon of one material reads the same channels: each material's lists once.
    std::map<int, std::vector<TextureList>> lListsByMaterial;
    for (int j = 0; j < lPolygons; ++j)
    {
        const int lIndex = static_cast<size_t>(j) < lMaterialIndices.size() ? lMaterialIndices[j] : -1;
        // An index of -1 adds no textures. Unlike GetMaterial, this path does not bring in the
        // default material.
        EkzSurfaceMaterial* lMaterial = lIndex == -1 ? nullptr : pNode->GetMaterial(lIndex);
        if (!lMaterial)
            continue;
        auto lLists = lListsByMaterial.find(lIndex);
        if (lLists == lListsByMaterial.end())
            lLists = lListsByMaterial.emplace(lIndex, ChannelTextures(*lMaterial)).first;
        for (int k = 0; k < kChannels; ++k)
        {
            const TextureList& lList = lLists->second[static_cast<size_t>(k)];
            const EkzLayerElement::EType lType = ChannelType(k);
            for (int t = 0; t < lList.GetCount(); ++t)
            {
                EkzTexture* lTexture = lList[t].mFirst;
                const EkzLayerElementTexture::EBlendMode lBlend = lList[t].mSecond;
                const int lUV = GetUVSetForTexture(lUVSets, lTexture);
                EkzLayer* lLayer = FindLayerForTexture(lTexture, lType, lBlend, lGeometry, j, 0);
                if (!lLayer)
                    continue;
                if (lUV >= 0 && !lLayer->GetUVs(lType))
                {
                    // The second member records that the original UV set has been placed. The
                    // first channel that needs the set gets the original, later ones get copies.
                    // Sets still unmarked after the loop are put back as diffuse sets.
                    if (!lUVSets[lUV].mSecond)
                    {
                        lUVSets[lUV].mSecond = true;
                        lLayer->SetUVs(lUVSets[lUV].mFirst, lType);
                    }
                    else if (EkzLayerElementUV* lCopy = CopyUVs(*lGeometry, *lUVSets[lUV].mFirst))
                    {
                        lLayer->SetUVs(lCopy, lType);
                    }
                }
                EkzLayerElementTexture* lElement = lLayer->GetTextures(lType);
                if (!lElement)
                {
                    lElement = EkzLayerElementTexture::Create(lGeometry, "");
                    InitTextureElement(lElement, lPolygons, lBlend);
                    lLayer->SetTextures(lType, lElement);
                }
                EkzLayerElementArrayTemplate<EkzTexture*>& lDirect = lElement->GetDirectArray();
                // A texture is stored once per element and shared through its index. If a texture
                // is used by polygons 0 and 2 of three, the direct array holds it at 0 and the
                // indices read 0, -1, 0. An all-same element has a single index, so slot 0 is
                // written.
                int lAt = lDirect.Find(lTexture);
                if (lAt < 0)
                    lAt = lDirect.Add(lTexture);
                lElement->GetIndexArray().SetAt(lElement->GetMappingMode() == EkzLayerElement::eByPolygon ? j : 0,
                                                lAt);
            }
        }
    }

    // UV sets no texture took go back to a diffuse slot.
    for (int i = 0; i < lUVSets.GetCount(); ++i)
    {
        if (lUVSets[i].mSecond || !lUVSets[i].mFirst)
            continue;
        EkzLayer* lFree = nullptr;
        // Takes the lowest layer without a diffuse UV set and adds a layer when none is left, so a
        // set already in a slot is not overwritten.
        for (int l = 0; l < lGeometry->GetLayerCount() && !lFree; ++l)
            if (EkzLayer* lLayer = lGeometry->GetLayer(l))
                if (!lLayer->GetUVs(EkzLayerElement::eTextureDiffuse))
                    lFree = lLayer;
        if (!lFree)
        {
            const int lNew = lGeometry->CreateLayer();
            lFree = lNew >= 0 ? lGeometry->GetLayer(lNew) : nullptr;
        }
        if (lFree)
            lFree->SetUVs(lUVSets[i].mFirst, EkzLayerElement::eTextureDiffuse);
    }

    // The direct array is rebuilt in the order of the node's materials, because the element's
    // indices were checked against that order. Index 1 then selects the same material through the
    // element as through the node. Clearing first leaves the array empty for a node without
    // materials.
    EkzLayerElementArrayTemplate<EkzSurfaceMaterial*>& lDirect = lMaterials->GetDirectArray();
    lDirect.Clear();
    const int lCount = pNode->GetMaterialCount();
    if (lCount > 0)
    {
        if (!lDirect.Resize(lCount))
            return eAssignFailed;
        EkzSurfaceMaterial** lItems =
            static_cast<EkzSurfaceMaterial**>(lDirect.GetLocked(EkzLayerElementArray::eWriteLock));
        if (!lItems)
            return eAssignFailed;
        for (int i = 0; i < lCount; ++i)
            lItems[i] = pNode->GetMaterial(i);
        void* lPtr = lItems;
        lDirect.Release(&lPtr);
    }
    return eAssignDone;
}

std::vector<EkzMaterialConverter::TextureList> EkzMaterialConverter::ChannelTextures(EkzSurfaceMaterial& pMaterial) const
{
    // One list per channel, left empty where the material lacks the channel or has no texture on
    // it, so the caller can index by channel without testing. AssignNode keeps the result per
    // material index, which saves repeating these lookups for each polygon.
    std::vector<TextureList> lLists(static_cast<size_t>(kChannels));
    const EkzCriteria lLayered = EkzCriteria::ObjectType(EkzLayeredTexture::ClassId);
    const EkzCriteria lTextures = EkzCriteria::ObjectType(EkzTexture::ClassId);
    // The channel lookups share one batch on the material's properties.
    pMaterial.RootProperty.BeginCreateOrFindProperty();
    for (int k = 0; k < kChannels; ++k)
    {
        // A missing channel continues the loop instead of returning, so the batch opened above is
        // closed on every path through it.
        EkzProperty lChannel = pMaterial.RootProperty.Find(EkzLayerElement::sTextureChannelNames[k], true);
        if (!lChannel.IsValid())
            continue;
        TextureList& lList = lLists[static_cast<size_t>(k)];
        // Layered textures are tested first because they are textures too: GetTextureList finds
        // nested ones under the plain texture criteria. Just the first connected object of a
        // channel is read, and a plain texture gets the normal blend mode.
        if (lChannel.GetSrcObjectCount(lLayered) > 0)
            GetTextureList(lList, static_cast<EkzLayeredTexture*>(lChannel.GetSrcObject(lLayered, 0)));
        else if (lChannel.GetSrcObjectCount(lTextures) > 0)
            lList.Add(EkzPair<EkzTexture*, EkzLayerElementTexture::EBlendMode>(
                static_cast<EkzTexture*>(lChannel.GetSrcObject(lTextures, 0)), EkzLayerElementTexture::eNormal));
    }
    pMaterial.RootProperty.EndCreateOrFindProperty();
    return lLists;
}

bool EkzMaterialConverter::AssignTexturesToLayerElements(EkzScene& pScene)
{
    bool lResult = true;
    // The materials of nodes whose geometry could not take their textures keep them.
    std::unordered_set<const EkzSurfaceMaterial*> lKept;
    const EkzCriteria lNodes = EkzCriteria::ObjectType(EkzNode::ClassId);
    for (int i = 0; i < pScene.RootProperty.GetSrcObjectCount(lNodes); ++i)
    {
        EkzNode* lNode = static_cast<EkzNode*>(pScene.RootProperty.GetSrcObject(lNodes, i));
        if (!lNode)
            continue;
        // A node without geometry does not make the scene's result false, but its materials are
        // kept as they are. One failed node makes the result false for good, while the remaining
        // nodes are still processed.
        const EAssignResult lAssigned = lNode->GetGeometry() ? AssignNode(lNode) : eAssignNoPlace;
        if (lNode->GetGeometry())
            lResult = lAssigned != eAssignFailed && lResult;
        // Being kept outweighs being converted: a material shared by a node that succeeded and one
        // that failed stays in the set and keeps its texture connections.
        if (lAssigned != eAssignDone)
            for (int m = 0; m < lNode->GetMaterialCount(); ++m)
                lKept.insert(lNode->GetMaterial(m));
    }
    const EkzCriteria lMaterials = EkzCriteria::ObjectType(EkzSurfaceMaterial::ClassId);
    const EkzCriteria lTextures = EkzCriteria::ObjectType(EkzTexture::ClassId);
    const EkzCriteria lLayered = EkzCriteria::ObjectType(EkzLayeredTexture::ClassId);
    // Runs after the loop over the nodes has ended, since a material may be shared and a later
    // node still has to read its channels. Disconnecting inside that loop would leave the later
    // nodes without textures.
    for (int i = 0; i < pScene.RootProperty.GetSrcObjectCount(lMaterials); ++i)
    {
        EkzSurfaceMaterial* lMaterial = static_cast<EkzSurfaceMaterial*>(pScene.RootProperty.GetSrcObject(lMaterials, i));
        if (!lMaterial || lKept.count(lMaterial))
            continue;
        for (int k = 0; k < kChannels; ++k)
        {
            EkzProperty lChannel = lMaterial->RootProperty.Find(EkzLayerElement::sTextureChannelNames[k], true);
            if (!lChannel.IsValid())
                continue;
            // The textures are disconnected from the channel, not destroyed; the layer elements
            // built above still refer to them.
            lChannel.DisconnectAllSrcObject(lTextures);
            lChannel.DisconnectAllSrcObject(lLayered);
        }
    }
    pScene.BuildMaterialLayersDirectArray();
    return lResult;
}
