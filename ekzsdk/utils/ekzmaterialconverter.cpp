/*
 * Checks and reshapes the material and texture elements on a geometry's layers, and reads from
 * them what a layer gives one polygon. The validity checks come first, as they also pad short
 * texture index arrays with -1. ConvertToPerFaceMapping then turns all-same elements into
 * by-polygon ones, which GetMaterial, GetMaterialOrder and GetTextures depend on: they look up the
 * polygon number directly and never consult the mapping mode. GetTextures fills a LayerConfig, a
 * block meant for raw-memory hashing and comparison, so its unused parts must hold fixed values.
 * ConnectTextures goes the other way in the scene graph and attaches a texture to a material's
 * channel property.
 */
#include "ekzsdk/utils/ekzmaterialconverter.h"

#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzquery.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzgeometry.h"
#include "ekzsdk/scene/geometry/ekzlayer.h"
#include "ekzsdk/scene/geometry/ekzlayercontainer.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/shading/ekzlayeredtexture.h"
#include "ekzsdk/scene/shading/ekzsurfacematerial.h"
#include "ekzsdk/scene/shading/ekzsurfacephong.h"
#include "ekzsdk/scene/shading/ekztexture.h"
#include "ekzsdk/utils/internal/ekzmaterialconverterimpl.h"

#include <map>
#include <set>

namespace
{
const int kChannels = EkzLayerElement::sTypeTextureCount;

// Channels are numbered from 0 to kChannels - 1, and the same number selects a slot in LayerConfig
// and a name in sTextureChannelNames. Adding the start index gives the element type that the layer
// calls expect.
EkzLayerElement::EType ChannelType(int pChannel)
{
    return static_cast<EkzLayerElement::EType>(EkzLayerElement::sTypeTextureStartIndex + pChannel);
}

EkzMesh* AsMesh(EkzGeometry* pGeometry)
{
    return pGeometry && pGeometry->Is<EkzMesh>() ? static_cast<EkzMesh*>(pGeometry) : nullptr;
}

int PolygonCountOf(EkzGeometry* pGeometry)
{
    EkzMesh* lMesh = AsMesh(pGeometry);
    return lMesh ? lMesh->GetPolygonCount() : 0;
}

// The texture at a direct index, null outside the direct array.
EkzTexture* DirectTexture(EkzLayerElementTexture& pElement, int pIndex)
{
    EkzLayerElementArrayTemplate<EkzTexture*>& lDirect = pElement.GetDirectArray();
    return pIndex >= 0 && pIndex < lDirect.GetCount() ? lDirect.GetAt(pIndex) : nullptr;
}

// These are the two mapping modes the converter works with; an element mapped in another way makes
// the whole geometry fail the check.
bool IsCheckedMapping(EkzLayerElement::EMappingMode pMode)
{
    return pMode == EkzLayerElement::eByPolygon || pMode == EkzLayerElement::eAllSame;
}

// Both element kinds read: index-to-direct, by polygon (at least a polygon's worth of indices)
// or all same (at least one).
bool HasGoodMaterialElement(EkzLayerElementMaterial& pElement, EkzNode* pNode, int pPolygonCount)
{
    // Index values refer to the node's materials, not to the element's own direct array. With four
    // polygons and two materials, the indices 0, 1, -1, 0 pass, while an index of 2 or an array of
    // three entries fails. An index of -1 is accepted as a polygon without a material of its own.
    if (pElement.GetReferenceMode() != EkzLayerElement::eIndexToDirect || !IsCheckedMapping(pElement.GetMappingMode()))
        return false;
    const std::vector<int> lIndices = EkzMaterialConverterReadIndices(pElement.GetIndexArray());
    const size_t lNeeded = pElement.GetMappingMode() == EkzLayerElement::eByPolygon
                               ? static_cast<size_t>(pPolygonCount > 0 ? pPolygonCount : 0)
                               : 1;
    if (lIndices.size() < lNeeded)
        return false;
    // Without a node the count is 0, so each index other than -1 fails the range test before pNode
    // is dereferenced.
    const int lMaterialCount = pNode ? pNode->GetMaterialCount() : 0;
    // Each index value looked up once.
    std::map<int, bool> lChecked;
    for (int lIndex : lIndices)
    {
        if (lIndex == -1)
            continue;
        auto lFound = lChecked.find(lIndex);
        if (lFound == lChecked.end())
            lFound = lChecked.emplace(lIndex, lIndex >= 0 && lIndex < lMaterialCount && pNode->GetMaterial(lIndex))
                         .first;
        if (!lFound->second)
            return false;
    }
    return true;
}

bool HasGoodTextureElement(EkzLayerElementTexture& pElement, int pPolygonCount)
{
    if (pElement.GetReferenceMode() != EkzLayerElement::eIndexToDirect || !IsCheckedMapping(pElement.GetMappingMode()))
        return false;
    EkzLayerElementArrayTemplate<int>& lIndexArray = pElement.GetIndexArray();
    // A short by-polygon array is repaired here rather than rejected, so this check changes the
    // geometry. Three indices on a mesh of five polygons become five, the last two being -1 for no
    // texture. The lengthening stays in place even if a later test makes the check fail.
    if (pElement.GetMappingMode() == EkzLayerElement::eByPolygon && lIndexArray.GetCount() < pPolygonCount)
    {
        const int lOld = lIndexArray.GetCount();
        if (!lIndexArray.Resize(pPolygonCount))
            return false;
        for (int i = lOld; i < pPolygonCount; ++i)
            lIndexArray.SetAt(i, -1);
    }
    const std::vector<int> lIndices = EkzMaterialConverterReadIndices(lIndexArray);
    EkzLayerElementArrayTemplate<EkzTexture*>& lDirect = pElement.GetDirectArray();
    const int lDirectCount = lDirect.GetCount();
    // One entry per direct texture: -1 for not looked up yet, 0 for a null texture and 1 for a
    // present one. The range test in the loop has to come before this array is indexed.
    std::vector<signed char> lGood(static_cast<size_t>(lDirectCount), -1);
    for (int lIndex : lIndices)
    {
        if (lIndex == -1)
            continue;
        if (lIndex < 0 || lIndex >= lDirectCount)
            return false;
        signed char& lKnown = lGood[static_cast<size_t>(lIndex)];
        if (lKnown < 0)
            lKnown = lDirect.GetAt(lIndex) ? 1 : 0;
        if (!lKnown)
            return false;
    }
    return true;
}

} // namespace

// Covers the texture elements alone, so materials do not affect the result. The geometry must not
// be null. One that is not a mesh counts as having no polygons, which means its by-polygon arrays
// are not lengthened. As in HasGoodMappingModes, short arrays of a mesh are.
bool EkzMaterialConverterTextureElementsGood(EkzGeometry* pGeometry)
{
    const int lPolygons = PolygonCountOf(pGeometry);
    for (int l = 0; l < pGeometry->GetLayerCount(); ++l)
        if (EkzLayer* lLayer = pGeometry->GetLayer(l))
            for (int k = 0; k < kChannels; ++k)
                if (EkzLayerElementTexture* lElement = lLayer->GetTextures(ChannelType(k)))
                    if (!HasGoodTextureElement(*lElement, lPolygons))
                        return false;
    return true;
}

namespace
{
// Sets every entry of an index array, now pCount long, to its first entry (-1 when empty).
void RepeatFirstIndex(EkzLayerElement& pElement, EkzLayerElementArrayTemplate<int>& pIndices, int pCount)
{
    // The first index is read before the resize, since shrinking to zero polygons would drop it.
    // On a mesh of four polygons an index array holding just 2 becomes 2, 2, 2, 2. When the resize
    // fails the element keeps its all-same mapping, so mode and array length still agree.
    const int lFirst = pIndices.GetCount() > 0 ? pIndices.GetAt(0) : -1;
    if (pCount < 0 || !pIndices.Resize(pCount))
        return;
    if (pCount > 0)
        if (int* lItems = static_cast<int*>(pIndices.GetLocked(EkzLayerElementArray::eReadWriteLock)))
        {
            std::fill(lItems, lItems + pCount, lFirst);
            void* lPtr = lItems;
            pIndices.Release(&lPtr);
        }
    pElement.SetMappingMode(EkzLayerElement::eByPolygon);
}

EkzString NumberedName(const char* pName, int pNumber)
{
    return EkzString(pName) + pNumber;
}
} // namespace

// Bytes are added as signed values: 0xFF adds 4294967295, which in 32-bit arithmetic takes 1 away,
// and not 255. Changing the signedness would change the hashes of data with bytes above 0x7F. A
// size of 0 gives 0 and pData is not read.
EkzUInt32 EkzMaterialConverterHashBytes(const void* pData, size_t pSize)
{
    const signed char* lBytes = static_cast<const signed char*>(pData);
    EkzUInt32 lHash = 0;
    for (size_t i = 0; i < pSize; ++i)
    {
        lHash += static_cast<EkzUInt32>(static_cast<EkzInt32>(lBytes[i]));
        lHash += lHash << 10;
        lHash ^= lHash >> 16;
    }
    lHash += lHash << 3;
    lHash ^= lHash >> 11;
    lHash += lHash << 15;
    return lHash;
}

std::vector<int> EkzMaterialConverterReadIndices(const EkzLayerElementArrayTemplate<int>& pIndices)
{
    // Works on a copy, so callers can loop over the values without holding a lock on the array or
    // calling GetAt for each one. A negative count is treated as empty.
    std::vector<int> lValues(static_cast<size_t>(pIndices.GetCount() > 0 ? pIndices.GetCount() : 0));
    if (lValues.empty())
        return lValues;
    EkzLayerElementArrayTemplate<int>& lIndices = const_cast<EkzLayerElementArrayTemplate<int>&>(pIndices);
    if (const int* lItems = static_cast<const int*>(lIndices.GetLocked(EkzLayerElementArray::eReadLock)))
    {
        std::memcpy(lValues.data(), lItems, lValues.size() * sizeof(int));
        // Release takes the address of a void pointer, hence the local variable. The lock must be
        // given back before returning, or the array would stay locked for later writers.
        void* lPtr = const_cast<int*>(lItems);
        lIndices.Release(&lPtr);
    }
    else
    {
        // When no lock is granted, the values are fetched one at a time, so the result is the
        // same, just slower.
        for (size_t i = 0; i < lValues.size(); ++i)
            lValues[i] = lIndices.GetAt(static_cast<int>(i));
    }
    return lValues;
}

// The hash covers the addresses of the connected textures in connection order. Two layered
// textures with the same textures in the same order hash alike even if their blend modes differ,
// so equal hashes still need a full comparison. Since addresses go in, the value means nothing
// outside the running process. A null layered texture hashes as an empty list.
EkzUInt32 EkzLayeredTextureHash::operator()(EkzLayeredTexture* pTexture) const
{
    std::vector<EkzObject*> lTextures;
    if (pTexture)
    {
        const EkzCriteria lCriteria = EkzCriteria::ObjectType(EkzTexture::ClassId);
        const int lCount = pTexture->RootProperty.GetSrcObjectCount(lCriteria);
        for (int i = 0; i < lCount; ++i)
            lTextures.push_back(pTexture->RootProperty.GetSrcObject(lCriteria, i));
    }
    return EkzMaterialConverterHashBytes(lTextures.data(), lTextures.size() * sizeof(EkzObject*));
}

EkzMaterialConverter::LayerConfig::LayerConfig() : mMaterial(nullptr), mMaterialOrder(0)
{
    // Raw memory is hashed: every byte is set, none left as it was.
    std::memset(static_cast<void*>(this), 0, sizeof(*this));
    // Written after the zeroing, so it does not matter which number eNormal has. GetTextures
    // stores the same mode for a channel without a texture, which keeps the bytes of such channels
    // equal between configurations.
    for (EkzLayerElementTexture::EBlendMode& lMode : mBlendModes)
        lMode = EkzLayerElementTexture::eNormal;
}

// Padding bytes could differ between two equal configurations and spoil the comparison. With
// 8-byte pointers and 4-byte enums and ints, two channels would need 24 + 8 + 4 = 36 bytes but
// occupy 40, and this would stop the build. Recheck it whenever a field is added or the channel
// count changes.
static_assert(sizeof(EkzMaterialConverter::LayerConfig) ==
                  sizeof(void*) * (1 + EkzLayerElement::sTypeTextureCount) +
                      sizeof(EkzLayerElementTexture::EBlendMode) * EkzLayerElement::sTypeTextureCount + sizeof(int),
              "the configuration is hashed as raw memory and must have no padding");

// The manager is held by reference and has to outlive the converter. The default material is
// borrowed and may be null; mImpl is the one object the destructor frees.
EkzMaterialConverter::EkzMaterialConverter(EkzManager& pManager, EkzSurfaceMaterial* pDefaultMaterial)
    : mManager(pManager), mDefaultMaterial(pDefaultMaterial), mImpl(EkzNew<EkzMaterialConverter_Impl>())
{
}

EkzMaterialConverter::~EkzMaterialConverter()
{
    EkzDelete(mImpl);
}

// The number is carried over unchanged, so the two enumerations must keep their modes in the same
// order. The upper bound is that of the target enumeration, because a mode it lacks has to fall
// back to eNormal.
EkzLayeredTexture::EBlendMode ConvertLETBlendMode(EkzLayerElementTexture::EBlendMode pMode)
{
    const int lMode = static_cast<int>(pMode);
    return lMode >= 0 && lMode < EkzLayeredTexture::eBlendModeCount ? static_cast<EkzLayeredTexture::EBlendMode>(lMode)
                                                                    : EkzLayeredTexture::eNormal;
}

EkzLayerElementTexture::EBlendMode ConvertLTBlendMode(EkzLayeredTexture::EBlendMode pMode)
{
    const int lMode = static_cast<int>(pMode);
    return lMode >= 0 && lMode < EkzLayerElementTexture::eBlendModeCount
               ? static_cast<EkzLayerElementTexture::EBlendMode>(lMode)
               : EkzLayerElementTexture::eNormal;
}

// The presence of an element is enough, even if it refers to no texture. AssignNode relies on this
// to leave a geometry that already has texture elements as it is.
bool EkzMaterialConverter::HasTextures(EkzGeometry* pGeometry) const
{
    if (!pGeometry)
        return false;
    for (int l = 0; l < pGeometry->GetLayerCount(); ++l)
        if (EkzLayer* lLayer = pGeometry->GetLayer(l))
            for (int k = 0; k < kChannels; ++k)
                if (lLayer->GetTextures(ChannelType(k)))
                    return true;
    return false;
}

// Texture elements count as well as material elements: one by-polygon element on one layer is
// enough to return true.
bool EkzMaterialConverter::HasPerFaceMaterialMapping(EkzGeometry* pGeometry) const
{
    if (!pGeometry)
        return false;
    for (int l = 0; l < pGeometry->GetLayerCount(); ++l)
    {
        EkzLayer* lLayer = pGeometry->GetLayer(l);
        if (!lLayer)
            continue;
        if (lLayer->GetMaterials() && lLayer->GetMaterials()->GetMappingMode() == EkzLayerElement::eByPolygon)
            return true;
        for (int k = 0; k < kChannels; ++k)
            if (EkzLayerElementTexture* lElement = lLayer->GetTextures(ChannelType(k)))
                if (lElement->GetMappingMode() == EkzLayerElement::eByPolygon)
                    return true;
    }
    return false;
}

bool EkzMaterialConverter::HasGoodMappingModes(EkzNode* pNode, EkzGeometry* pGeometry) const
{
    EkzMesh* lMesh = AsMesh(pGeometry);
    if (!lMesh)
        return false;
    const int lPolygons = lMesh->GetPolygonCount();
    for (int l = 0; l < lMesh->GetLayerCount(); ++l)
    {
        EkzLayer* lLayer = lMesh->GetLayer(l);
        if (!lLayer)
            continue;
        EkzLayerElementMaterial* lMaterials = lLayer->GetMaterials();
        // Materials must sit on layer 0 and nowhere else. A present layer 0 without them fails,
        // and so does a higher layer that has some. A mesh with no layers at all passes.
        if ((l != 0 && lMaterials) || (l == 0 && !lMaterials))
            return false;
        if (lMaterials && !HasGoodMaterialElement(*lMaterials, pNode, lPolygons))
            return false;
        for (int k = 0; k < kChannels; ++k)
            if (EkzLayerElementTexture* lElement = lLayer->GetTextures(ChannelType(k)))
                if (!HasGoodTextureElement(*lElement, lPolygons))
                    return false;
    }
    return true;
}

void EkzMaterialConverter::ConvertToPerFaceMapping(EkzMesh* pMesh) const
{
    if (!pMesh)
        return;
    const int lPolygons = pMesh->GetPolygonCount();
    for (int l = 0; l < pMesh->GetLayerCount(); ++l)
    {
        EkzLayer* lLayer = pMesh->GetLayer(l);
        if (!lLayer)
            continue;
        if (EkzLayerElementMaterial* lMaterials = lLayer->GetMaterials())
            if (lMaterials->GetMappingMode() == EkzLayerElement::eAllSame)
                RepeatFirstIndex(*lMaterials, lMaterials->GetIndexArray(), lPolygons);
        for (int k = 0; k < kChannels; ++k)
            if (EkzLayerElementTexture* lElement = lLayer->GetTextures(ChannelType(k)))
                if (lElement->GetMappingMode() == EkzLayerElement::eAllSame)
                    RepeatFirstIndex(*lElement, lElement->GetIndexArray(), lPolygons);
    }
}

void EkzMaterialConverter::SetTextureUVSets(EkzGeometry* pGeometry) const
{
    if (!pGeometry)
        return;
    // The number runs on across layers and counts just the sets that get a name here, so the first
    // unnamed set becomes UVSet0 and the next UVSet1, whatever layers they are on. This pass must
    // finish before the next one, which copies the names into the textures.
    int lNumber = 0;
    for (int l = 0; l < pGeometry->GetLayerCount(); ++l)
        if (EkzLayer* lLayer = pGeometry->GetLayer(l))
        {
            const EkzArray<EkzLayerElement::EType> lChannels = lLayer->GetUVSetChannels();
            for (int c = 0; c < lChannels.GetCount(); ++c)
            {
                EkzLayerElementUV* lUVs = lLayer->GetUVs(lChannels[c]);
                if (lUVs && lUVs->GetName()[0] == '\0')
                    lUVs->SetName(NumberedName("UVSet", lNumber++).Buffer());
            }
        }
    for (int l = 0; l < pGeometry->GetLayerCount(); ++l)
        if (EkzLayer* lLayer = pGeometry->GetLayer(l))
            for (int k = 0; k < kChannels; ++k)
            {
                EkzLayerElementTexture* lElement = lLayer->GetTextures(ChannelType(k));
                if (!lElement)
                    continue;
                // A channel's own UV set is preferred, and the layer's diffuse set stands in when
                // there is none. With neither, the textures keep the UV set name they had.
                EkzLayerElementUV* lUVs = lLayer->GetUVs(ChannelType(k));
                if (!lUVs)
                    lUVs = lLayer->GetUVs(EkzLayerElement::eTextureDiffuse);
                if (!lUVs)
                    continue;
                EkzLayerElementArrayTemplate<EkzTexture*>& lDirect = lElement->GetDirectArray();
                for (int i = 0; i < lDirect.GetCount(); ++i)
                    if (EkzTexture* lTexture = lDirect.GetAt(i))
                        lTexture->UVSet.Set(EkzString(lUVs->GetName()));
            }
}

EkzSurfaceMaterial* EkzMaterialConverter::GetMaterial(int pPolygon, EkzLayer* pLayer, EkzNode* pNode, bool)
{
    EkzLayerElementMaterial* lElement = pLayer ? pLayer->GetMaterials() : nullptr;
    if (!lElement || !pNode)
        return nullptr;
    switch (lElement->GetReferenceMode())
    {
    case EkzLayerElement::eIndexToDirect:
    {
        // A polygon past the index array has no material.
        EkzLayerElementArrayTemplate<int>& lIndices = lElement->GetIndexArray();
        if (pPolygon < 0 || pPolygon >= lIndices.GetCount())
            return nullptr;
        const int lIndex = lIndices.GetAt(pPolygon);
        if (lIndex != -1)
            return pNode->GetMaterial(lIndex);
        // Created at the first polygon with index -1 and then kept, so later polygons share one
        // default material instead of getting one each.
        if (!mDefaultMaterial)
            mDefaultMaterial = EkzSurfaceMaterial::Create(&mManager, "DefaultMaterial");
        return mDefaultMaterial;
    }
    case EkzLayerElement::eDirect:
        // With direct reference the polygon number itself is the index among the node's materials.
        return pNode->GetMaterial(pPolygon);
    default:
        return nullptr;
    }
}

// Follows the same lookup as GetMaterial but returns the index, and creates no default material. A
// result of -1 covers a polygon set to -1, one past the array, and a layer without materials.
int EkzMaterialConverter::GetMaterialOrder(int pPolygon, EkzLayer* pLayer, EkzNode* pNode, bool)
{
    EkzLayerElementMaterial* lElement = pLayer ? pLayer->GetMaterials() : nullptr;
    if (!lElement || !pNode)
        return -1;
    switch (lElement->GetReferenceMode())
    {
    case EkzLayerElement::eIndexToDirect:
        return lElement->GetIndexArray().GetCount() > pPolygon && pPolygon >= 0
                   ? lElement->GetIndexArray().GetAt(pPolygon)
                   : -1;
    case EkzLayerElement::eDirect:
        return pPolygon;
    default:
        return -1;
    }
}

void EkzMaterialConverter::GetTextures(int pPolygon, EkzLayer* pLayer, LayerConfig& pConfig) const
{
    for (int k = 0; k < kChannels; ++k)
    {
        EkzLayerElementTexture* lElement = pLayer ? pLayer->GetTextures(ChannelType(k)) : nullptr;
        if (!lElement)
        {
            // An empty channel is overwritten rather than skipped, since the caller may reuse one
            // configuration and an old texture or mode would make equal configurations look
            // different. The material fields are not touched here.
            pConfig.mTextures[k] = nullptr;
            pConfig.mBlendModes[k] = EkzLayerElementTexture::eNormal;
            continue;
        }
        int lIndex;
        switch (lElement->GetReferenceMode())
        {
        case EkzLayerElement::eDirect:
            lIndex = pPolygon;
            break;
        case EkzLayerElement::eIndexToDirect:
        {
            // An all-same element without an index stands for no texture.
            EkzLayerElementArrayTemplate<int>& lIndices = lElement->GetIndexArray();
            lIndex = pPolygon >= 0 && pPolygon < lIndices.GetCount() ? lIndices.GetAt(pPolygon) : -1;
            break;
        }
        default:
            continue;
        }
        EkzTexture* lTexture = lIndex < 0 ? nullptr : DirectTexture(*lElement, lIndex);
        pConfig.mTextures[k] = lTexture;
        // The element's blend mode is dropped when the polygon has no texture; otherwise two
        // polygons that look the same would compare as different.
        pConfig.mBlendModes[k] = lTexture ? lElement->GetBlendMode() : EkzLayerElementTexture::eNormal;
    }
}

void EkzMaterialConverter::ConnectTextures(EkzSurfaceMaterial* pMaterial, EkzObject* pTexture, int pChannel) const
{
    if (!pMaterial || !pTexture || pChannel < 0 || pChannel >= kChannels)
        return;
    // A material class without the channel (a Lambert has no specular one) does not take it.
    EkzProperty lChannel = pMaterial->RootProperty.Find(EkzLayerElement::sTextureChannelNames[pChannel], true);
    if (lChannel.IsValid())
        lChannel.ConnectSrcObject(pTexture);
    // A texture already connected to a scene is not connected again, so one shared by several
    // materials is listed once. This runs even when the material lacks the channel. A material
    // outside a scene leaves the texture's scene connection as it is.
    if (pTexture->RootProperty.GetDstObjectCount(EkzCriteria::ObjectType(EkzScene::ClassId)) == 0)
        if (EkzScene* lScene = pMaterial->GetScene())
            lScene->RootProperty.ConnectSrcObject(pTexture);
}
