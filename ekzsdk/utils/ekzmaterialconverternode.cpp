// Texture elements to textures connected to material channels, one node or a whole scene.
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
#include "ekzsdk/scene/shading/ekzsurfacephong.h"
#include "ekzsdk/scene/shading/ekztexture.h"
#include "ekzsdk/utils/internal/ekzmaterialconverterimpl.h"

#include <set>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace
{
const int kChannels = EkzLayerElement::sTypeTextureCount;
typedef EkzMaterialConverter::LayerConfig LayerConfig;
// Layers of one channel from the lowest up, each with its blend mode; the order becomes the layer
// order of the layered texture made from it.
typedef std::vector<std::pair<EkzTexture*, EkzLayeredTexture::EBlendMode>> Combination;

EkzLayerElement::EType ChannelType(int pChannel)
{
    return static_cast<EkzLayerElement::EType>(EkzLayerElement::sTypeTextureStartIndex + pChannel);
}

// One texture element of the geometry, read once: the polygons only index into it.
struct TextureSlot
{
    int mLayer;
    int mChannel;
    EkzLayerElementTexture::EBlendMode mBlendMode;
    std::vector<int> mIndices;
    std::vector<EkzTexture*> mDirect;
};

// The per-polygon inputs of a configuration (the material index, then each texture slot's
// index) decide it completely, so each distinct tuple is built into a configuration once and
// the polygons only look their tuple up.
class SignatureTable
{
public:
    // The table starts with 64 slots marked -1 for empty. Its size has to stay a power of two,
    // since a hash is cut to a slot by masking with size - 1.
    explicit SignatureTable(size_t pWidth) : mWidth(pWidth), mSlots(64, -1) {}

    // The tuple's number, and whether it is new.
    std::pair<int, bool> Insert(const int* pTuple)
    {
        // At most half of the slots are ever taken, so a probe is sure to meet an empty one and
        // end. 32 tuples fit in 64 slots; a call that finds 32 stored doubles the table to 128
        // first, even when its own tuple turns out to be known.
        if ((mCount + 1) * 2 > mSlots.size())
            Grow();
        size_t lSlot = Hash(pTuple) & (mSlots.size() - 1);
        for (;; lSlot = (lSlot + 1) & (mSlots.size() - 1))
        {
            const int lId = mSlots[lSlot];
            if (lId < 0)
                break;
            // Slots hold only numbers, so a hit is settled by comparing the whole tuple; two
            // tuples with the same hash land in different slots.
            if (std::memcmp(&mTuples[static_cast<size_t>(lId) * mWidth], pTuple, mWidth * sizeof(int)) == 0)
                return {lId, false};
        }
        // Numbers run from 0 in the order tuples are first seen. GatherConfigurations relies on
        // this: it appends one entry per new tuple and uses the number as index.
        const int lId = static_cast<int>(mCount++);
        mTuples.insert(mTuples.end(), pTuple, pTuple + mWidth);
        mSlots[lSlot] = lId;
        return {lId, true};
    }

private:
    size_t Hash(const int* pTuple) const
    {
        EkzUInt64 lHash = 0x9E3779B97F4A7C15ull;
        for (size_t i = 0; i < mWidth; ++i)
        {
            // The cast keeps -1 at 32 set bits instead of spreading its sign over all 64.
            lHash ^= static_cast<EkzUInt32>(pTuple[i]);
            lHash *= 0xFF51AFD7ED558CCDull;
            // Folds the high bits down, because the mask in Insert and Grow looks only at the low
            // ones.
            lHash ^= lHash >> 32;
        }
        return static_cast<size_t>(lHash);
    }

    // Stored tuples are distinct, so they are placed anew without comparing them. Their numbers
    // stay the same and only the slots change.
    void Grow()
    {
        std::vector<int> lSlots(mSlots.size() * 2, -1);
        for (size_t lId = 0; lId < mCount; ++lId)
        {
            size_t lSlot = Hash(&mTuples[lId * mWidth]) & (lSlots.size() - 1);
            while (lSlots[lSlot] >= 0)
                lSlot = (lSlot + 1) & (lSlots.size() - 1);
            lSlots[lSlot] = static_cast<int>(lId);
        }
        mSlots.swap(lSlots);
    }

    size_t mWidth;
    size_t mCount = 0;
    // The tuples back to back, mWidth ints each: tuple n starts at n * mWidth.
    std::vector<int> mTuples;
    std::vector<int> mSlots;
};

// A layered texture no node and no other object holds: destroying it loses nothing.
bool HeldOnlyByScenes(EkzLayeredTexture& pTexture)
{
    // Compares the count of all holding objects with the count of holding scenes. A texture held
    // by nothing passes as well, since both counts are 0.
    return pTexture.RootProperty.GetDstObjectCount() ==
               pTexture.RootProperty.GetDstObjectCount(EkzCriteria::ObjectType(EkzScene::ClassId)) &&
           pTexture.RootProperty.GetDstPropertyCount() == 0;
}

// The conversion of one geometry of a node.
class EkzMaterialConverterGeometry
{
public:
    EkzMaterialConverterGeometry(EkzMaterialConverter& pConverter, EkzMaterialConverter_Impl& pImpl,
                                 EkzManager& pManager, EkzNode& pNode, EkzGeometry& pGeometry)
        : mConverter(pConverter), mImpl(pImpl), mManager(pManager), mNode(pNode), mGeometry(pGeometry)
    {
    }

    // After a complete Run the list is already empty; this matters when an exception leaves Run
    // early.
    ~EkzMaterialConverterGeometry() { DestroyDiscarded(); }

    // Converts in a fixed order: mapping, reading, gathering, assigning, then removal of the
    // elements that were read. Without per-face mapping a single polygon stands for the whole
    // geometry. Without a material element on layer 0 no variants are made, yet CleanUp still
    // takes the texture elements away.
    void Run(bool pPerFace)
    {
        EkzMesh* lMesh = static_cast<EkzMesh*>(&mGeometry);
        const int lPolygons = pPerFace ? lMesh->GetPolygonCount() : 1;
        if (pPerFace)
            mConverter.ConvertToPerFaceMapping(lMesh);
        // Must follow the mapping change, because the indices are copied here and later steps use
        // the copies.
        ReadElements();
        if (lPolygons > 0 && mLayer0Materials)
        {
            GatherConfigurations(lPolygons);
            AssignVariants(lPolygons);
        }
        CleanUp();
    }

private:
    void ReadElements()
    {
        EkzLayer* lLayer0 = mGeometry.GetLayer(0);
        mLayer0Materials = lLayer0 ? lLayer0->GetMaterials() : nullptr;
        if (mLayer0Materials)
        {
            mMaterialIndices = EkzMaterialConverterReadIndices(mLayer0Materials->GetIndexArray());
            mMaterialsByPolygon = mLayer0Materials->GetMappingMode() == EkzLayerElement::eByPolygon;
        }
        // Slots are collected by rising layer, then by channel. BuildConfiguration depends on that
        // order: it sees layer 0 first and stacks the higher layers on top in turn.
        for (int l = 0; l < mGeometry.GetLayerCount(); ++l)
            if (EkzLayer* lLayer = mGeometry.GetLayer(l))
                for (int k = 0; k < kChannels; ++k)
                    if (EkzLayerElementTexture* lElement = lLayer->GetTextures(ChannelType(k)))
                    {
                        TextureSlot lSlot{l, k, lElement->GetBlendMode(), {}, {}};
                        lSlot.mIndices = EkzMaterialConverterReadIndices(lElement->GetIndexArray());
                        EkzLayerElementArrayTemplate<EkzTexture*>& lDirect = lElement->GetDirectArray();
                        // Null entries are copied too, so that an index still means the same
                        // position as in the element.
                        for (int i = 0; i < lDirect.GetCount(); ++i)
                            lSlot.mDirect.push_back(lDirect.GetAt(i));
                        // An all-same element without indices stands for no texture.
                        if (lElement->GetMappingMode() != EkzLayerElement::eByPolygon)
                            lSlot.mIndices.resize(1, -1);
                        mSlots.push_back(std::move(lSlot));
                    }
    }

    // An index past the end counts as -1, that is, no texture or no material: with three indices,
    // polygon 5 gets -1.
    static int IndexAt(const std::vector<int>& pIndices, int pPolygon, bool pByPolygon)
    {
        const size_t lAt = pByPolygon ? static_cast<size_t>(pPolygon) : 0;
        return lAt < pIndices.size() ? pIndices[lAt] : -1;
    }

    // Gives every polygon the number of its configuration. Two steps remove duplicates: equal
    // tuples are caught by the signature table without building anything, and different tuples
    // that lead to equal configurations are joined by lConfigs.
    void GatherConfigurations(int pPolygons)
    {
        // One place for the material index and one per slot: material 2 with two slots at 0 and -1
        // gives {2, 0, -1}.
        const size_t lWidth = 1 + mSlots.size();
        SignatureTable lSignatures(lWidth);
        std::vector<int> lTuple(lWidth);
        // For each tuple: its configuration and the layered textures its merges name.
        std::vector<int> lTupleConfig;
        std::vector<int> lTupleMerges;
        mPolygonConfig.resize(static_cast<size_t>(pPolygons));
        int lCounter = 0;
        EkzHashMap<LayerConfig, int, EkzLayerConfigHash, EkzNoOpDestruct<int>, EkzLayerConfigEqual> lConfigs(
            pPolygons);
        for (int j = 0; j < pPolygons; ++j)
        {
            lTuple[0] = IndexAt(mMaterialIndices, j, mMaterialsByPolygon);
            for (size_t s = 0; s < mSlots.size(); ++s)
                lTuple[1 + s] = IndexAt(mSlots[s].mIndices, j, pPolygons > 1);
            const std::pair<int, bool> lSignature = lSignatures.Insert(lTuple.data());
            if (lSignature.second)
            {
                int lMerges = 0;
                const LayerConfig lConfig = BuildConfiguration(j, lTuple, lCounter, lMerges);
                int* lKnown = lConfigs.Find(lConfig);
                if (!lKnown)
                {
                    lKnown = &lConfigs[lConfig];
                    *lKnown = static_cast<int>(mConfigs.size());
                    mConfigs.push_back(lConfig);
                }
                lTupleConfig.push_back(*lKnown);
                lTupleMerges.push_back(lMerges);
            }
            mPolygonConfig[static_cast<size_t>(j)] = lTupleConfig[static_cast<size_t>(lSignature.first)];
            // Merged layered textures are numbered as if each polygon made its own.
            lCounter += lTupleMerges[static_cast<size_t>(lSignature.first)];
        }
    }

    // Builds the configuration for the first polygon that has the tuple; the result then serves
    // all polygons with the same tuple. pCounter is the first free merge number, and pMerges
    // returns how many were used.
    LayerConfig BuildConfiguration(int pPolygon, const std::vector<int>& pTuple, int pCounter, int& pMerges)
    {
        LayerConfig lConfig;
        EkzLayer* lLayer0 = mGeometry.GetLayer(0);
        lConfig.mMaterial = mConverter.GetMaterial(mMaterialsByPolygon ? pPolygon : 0, lLayer0, &mNode, true);
        lConfig.mMaterialOrder = pTuple[0];
        Combination lMerged[kChannels];
        int lMergeNumber[kChannels] = {};
        for (size_t s = 0; s < mSlots.size(); ++s)
        {
            const TextureSlot& lSlot = mSlots[s];
            const int lIndex = pTuple[1 + s];
            EkzTexture* lTexture =
                lIndex >= 0 && static_cast<size_t>(lIndex) < lSlot.mDirect.size() ? lSlot.mDirect[lIndex] : nullptr;
            // A missing texture leaves the channel as the lower layers made it.
            if (!lTexture)
                continue;
            // Equal layered textures must be one pointer before they enter the configuration, or
            // polygons that look the same would get separate variants.
            lTexture = Canonical(lTexture);
            const int k = lSlot.mChannel;
            if (lSlot.mLayer == 0)
            {
                lConfig.mTextures[k] = lTexture;
                lConfig.mBlendModes[k] = lSlot.mBlendMode;
            }
            else if (!lMerged[k].empty())
            {
                // A third or higher layer extends the merge already begun. Textures A, B and C on
                // layers 0, 1 and 2 of a channel go from plain A to {A, B} to {A, B, C}, and count
                // as one merge.
                lMerged[k].emplace_back(lTexture, ConvertLETBlendMode(lSlot.mBlendMode));
            }
            else if (!lConfig.mTextures[k])
            {
                // With nothing below it, a texture of a higher layer is taken plain, with no
                // layered texture around it.
                lConfig.mTextures[k] = lTexture;
                lConfig.mBlendModes[k] = lSlot.mBlendMode;
            }
            else
            {
                // A texture already there, plain or layered, becomes the first layer of a new
                // layered texture: one read from the file is never changed, since other
                // polygons may use it without this layer.
                lMerged[k] = {{lConfig.mTextures[k], ConvertLETBlendMode(lConfig.mBlendModes[k])},
                              {lTexture, ConvertLETBlendMode(lSlot.mBlendMode)}};
                // With pCounter 4, the first two channels to merge get 4 and 5, however many
                // layers each ends up with.
                lMergeNumber[k] = pCounter + pMerges++;
            }
        }
        // Layered textures are made only once all slots are seen, when each stack is complete. The
        // blend modes of the layers now sit inside the layered texture, so the channel itself
        // takes the normal mode.
        for (int k = 0; k < kChannels; ++k)
            if (!lMerged[k].empty())
            {
                lConfig.mTextures[k] = MergedTexture(lMerged[k], lMergeNumber[k]);
                lConfig.mBlendModes[k] = EkzLayerElementTexture::eNormal;
            }
        return lConfig;
    }

    // The layered texture kept for a texture of a texture element: the first equal one met.
    EkzTexture* Canonical(EkzTexture* pTexture)
    {
        if (!pTexture->Is<EkzLayeredTexture>())
            return pTexture;
        EkzLayeredTexture* lTexture = static_cast<EkzLayeredTexture*>(pTexture);
        // Remembers the answer by pointer, so each layered texture goes through Share once per
        // geometry.
        auto lKnown = mCanonical.find(lTexture);
        if (lKnown != mCanonical.end())
            return lKnown->second;
        EkzLayeredTexture* lKept = Share(lTexture);
        mCanonical.emplace(lTexture, lKept);
        return lKept;
    }

    // The table's layered texture equal to pTexture, pTexture itself entered when none is; a
    // different one puts pTexture on the discard list.
    EkzLayeredTexture* Share(EkzLayeredTexture* pTexture)
    {
        if (EkzLayeredTexture* const* lHeld = mImpl.mLayeredTextures.FindKey(pTexture))
        {
            // A texture that is itself the one in the table must not be discarded, because
            // configurations point to it.
            if (*lHeld != pTexture)
                Discard(pTexture);
            return *lHeld;
        }
        mImpl.mLayeredTextures[pTexture] = true;
        return pTexture;
    }

    void Discard(EkzLayeredTexture* pTexture)
    {
        // The set lets a texture onto the list once only; a second entry would have
        // DestroyDiscarded touch it after it was destroyed.
        if (mDiscardedSet.insert(pTexture).second)
            mDiscarded.push_back(pTexture);
    }

    EkzLayeredTexture* MergedTexture(const Combination& pLayers, int pNumber)
    {
        const std::string lKey(reinterpret_cast<const char*>(pLayers.data()),
                               pLayers.size() * sizeof(Combination::value_type));
        auto lMade = mImpl.mMadeLayeredTextures.find(lKey);
        if (lMade != mImpl.mMadeLayeredTextures.end())
            return lMade->second;
        EkzLayeredTexture* lTexture =
            EkzLayeredTexture::Create(&mManager, (EkzString("NewLayeredTexture") + pNumber).Buffer());
        // Layers are connected in stack order, so that the blend mode set for number i belongs to
        // the i-th connected texture.
        for (size_t i = 0; i < pLayers.size(); ++i)
        {
            lTexture->RootProperty.ConnectSrcObject(pLayers[i].first);
            lTexture->SetTextureBlendMode(static_cast<int>(i), pLayers[i].second);
        }
        // A new layered texture may equal one already in the table, for instance one read from the
        // file. The one held is then used and the new one goes on the discard list.
        EkzLayeredTexture* lKept = Share(lTexture);
        mImpl.mMadeLayeredTextures.emplace(lKey, lKept);
        return lKept;
    }

    // Finds or makes the material for a configuration. Variants are kept in mImpl, beyond this
    // geometry, so another node with an equal configuration shares the material. Null comes back
    // when there is no material or the clone fails or is of another type, and that outcome is not
    // remembered.
    EkzSurfaceMaterial* Variant(const LayerConfig& pConfig)
    {
        if (EkzSurfaceMaterial** lKnown = mImpl.mVariants.Find(pConfig))
            return *lKnown;
        if (!pConfig.mMaterial)
            return nullptr;
        // Textures are connected to a clone, since the original may also serve polygons that need
        // other textures.
        EkzObject* lClone = pConfig.mMaterial->Clone(EkzObject::eDeepClone, nullptr, nullptr);
        if (!lClone)
            return nullptr;
        if (!lClone->Is<EkzSurfaceMaterial>())
        {
            lClone->Destroy(false);
            return nullptr;
        }
        EkzSurfaceMaterial* lVariant = static_cast<EkzSurfaceMaterial*>(lClone);
        // The variant joins the scene of its node, and so do the textures it takes.
        if (!lVariant->GetScene())
            if (EkzScene* lScene = mNode.GetScene())
                lScene->RootProperty.ConnectSrcObject(lVariant);
        for (int k = 0; k < kChannels; ++k)
            if (pConfig.mTextures[k])
                mConverter.ConnectTextures(lVariant, pConfig.mTextures[k], k);
        mImpl.mVariants[pConfig] = lVariant;
        return lVariant;
    }

    void AssignVariants(int pPolygons)
    {
        // Has to be read before the materials are removed, as it bounds the material slots handled
        // below.
        const int lMaterialCount = mNode.GetMaterialCount();
        // The configurations still point to the removed originals and Variant clones them
        // afterwards. A scene-wide run destroys those left without a node only at its very end.
        mNode.RemoveAllMaterials();
        // Each configuration its own node material, slot by slot, each slot's configurations
        // in the order polygons first had them: polygons that share a material index but not
        // their textures keep their textures.
        std::vector<int> lNodeIndex(mConfigs.size(), -1);
        // With two materials and configurations 0, 1 and 2 of material index 1, 0 and 1, the
        // visiting order is 1, 0, 2, and they become node materials 0, 1 and 2.
        for (int lSlot = 0; lSlot < lMaterialCount; ++lSlot)
            for (size_t c = 0; c < mConfigs.size(); ++c)
                if (mConfigs[c].mMaterialOrder == lSlot)
                    if (EkzSurfaceMaterial* lVariant = Variant(mConfigs[c]))
                    {
                        // A variant the node already carries keeps its index instead of being
                        // added again.
                        lNodeIndex[c] = MaterialIndexOf(lVariant);
                        if (lNodeIndex[c] < 0)
                            lNodeIndex[c] = mNode.AddMaterial(lVariant);
                    }
        // The others get their variant too, though no node material stands for it.
        for (size_t c = 0; c < mConfigs.size(); ++c)
            if (mConfigs[c].mMaterialOrder < 0 || mConfigs[c].mMaterialOrder >= lMaterialCount)
                Variant(mConfigs[c]);

        EkzLayerElementArrayTemplate<int>& lIndexArray = mLayer0Materials->GetIndexArray();
        // Material elements that are not by polygon have only their first index rewritten, and a
        // short index array is never written past its end.
        const int lCount = std::min(lIndexArray.GetCount(), mMaterialsByPolygon ? pPolygons : 1);
        if (lCount <= 0)
            return;
        int* lIndices = static_cast<int*>(lIndexArray.GetLocked(EkzLayerElementArray::eReadWriteLock));
        if (!lIndices)
            return;
        for (int j = 0; j < lCount; ++j)
        {
            // -1 means that no node material was made for the configuration; the old index then
            // stays.
            const int lTo = lNodeIndex[static_cast<size_t>(mPolygonConfig[static_cast<size_t>(j)])];
            if (lTo >= 0)
                lIndices[j] = lTo;
        }
        // Release takes the address of a void pointer, hence the copy. Each successful GetLocked
        // must be paired with it.
        void* lPtr = lIndices;
        lIndexArray.Release(&lPtr);
    }

    int MaterialIndexOf(const EkzSurfaceMaterial* pMaterial) const
    {
        for (int i = 0; i < mNode.GetMaterialCount(); ++i)
            if (mNode.GetMaterial(i) == pMaterial)
                return i;
        return -1;
    }

    // Strips what the variants have replaced and rearranges the UV sets. Texture elements go
    // first, then the node's own texture connections, then the duplicates that both could refer
    // to.
    void CleanUp()
    {
        // Counted once: the layers created below hold only moved UV sets and must not be walked
        // again.
        const int lLayers = mGeometry.GetLayerCount();
        for (int l = 0; l < lLayers; ++l)
            if (EkzLayer* lLayer = mGeometry.GetLayer(l))
                for (int k = 0; k < kChannels; ++k)
                    if (EkzLayerElementTexture* lElement = lLayer->GetTextures(ChannelType(k)))
                        mGeometry.DestroyLayerElement(lElement);
        mNode.RootProperty.DisconnectAllSrcObject(EkzCriteria::ObjectType(EkzTexture::ClassId));
        // No element refers to the duplicates any more.
        DestroyDiscarded();
        for (int l = 0; l < lLayers; ++l)
        {
            EkzLayer* lLayer = mGeometry.GetLayer(l);
            if (!lLayer)
                continue;
            // Moves each UV set of another channel to the diffuse channel. If a layer has sets on
            // channels 2 and 3 but none on diffuse, the first moves within the layer and the
            // second finds diffuse taken, so it gets a new layer.
            for (int k = 1; k < kChannels; ++k)
            {
                EkzLayerElementUV* lUVs = lLayer->GetUVs(ChannelType(k));
                if (!lUVs)
                    continue;
                EkzLayer* lTarget = lLayer;
                if (lLayer->GetUVs(EkzLayerElement::eTextureDiffuse))
                {
                    const int lNew = mGeometry.CreateLayer();
                    // If no layer can be created, the UV set stays where it is.
                    lTarget = lNew >= 0 ? mGeometry.GetLayer(lNew) : nullptr;
                    // The layer list may have moved.
                    lLayer = mGeometry.GetLayer(l);
                }
                if (!lTarget)
                    continue;
                lTarget->SetUVs(lUVs, EkzLayerElement::eTextureDiffuse);
                // The old channel only lets go of the element, which lives on in the target layer.
                lLayer->SetUVs(nullptr, ChannelType(k));
            }
        }
        // Material indices refer to the node's material list from here on, so direct entries are
        // dropped on all layers, new ones included.
        for (int l = 0; l < mGeometry.GetLayerCount(); ++l)
            if (EkzLayer* lLayer = mGeometry.GetLayer(l))
                if (EkzLayerElementMaterial* lMaterials = lLayer->GetMaterials())
                    lMaterials->GetDirectArray().Clear();
    }

    void DestroyDiscarded()
    {
        for (EkzLayeredTexture* lTexture : mDiscarded)
        {
            // The entry is dropped before the texture may be destroyed, so the map keeps no key to
            // a dead object.
            mCanonical.erase(lTexture);
            // A discarded texture that something besides a scene still holds is left alone.
            if (HeldOnlyByScenes(*lTexture))
                lTexture->Destroy(false);
        }
        mDiscarded.clear();
        mDiscardedSet.clear();
    }

    EkzMaterialConverter& mConverter;
    EkzMaterialConverter_Impl& mImpl;
    EkzManager& mManager;
    EkzNode& mNode;
    EkzGeometry& mGeometry;

    // Null when layer 0 has no material element; Run then skips gathering and assigning.
    EkzLayerElementMaterial* mLayer0Materials = nullptr;
    bool mMaterialsByPolygon = false;
    std::vector<int> mMaterialIndices;
    std::vector<TextureSlot> mSlots;
    // The distinct configurations in the order polygons first had them, and each polygon's.
    std::vector<LayerConfig> mConfigs;
    // One entry per polygon, an index into mConfigs.
    std::vector<int> mPolygonConfig;
    std::unordered_map<EkzLayeredTexture*, EkzLayeredTexture*> mCanonical;
    std::vector<EkzLayeredTexture*> mDiscarded;
    std::unordered_set<EkzLayeredTexture*> mDiscardedSet;
};

bool IsConvertibleGeometry(EkzNodeAttribute* pAttribute)
{
    // Subdivision attributes are passed over even though they may count as geometry.
    return pAttribute && pAttribute->Is<EkzGeometry>() && pAttribute->GetAttributeType() != EkzNodeAttribute::eSubDiv;
}

// Whether a layer from pFirst on holds a material element.
bool HasMaterialElementFrom(EkzGeometry& pGeometry, int pFirst)
{
    for (int l = pFirst; l < pGeometry.GetLayerCount(); ++l)
        if (EkzLayer* lLayer = pGeometry.GetLayer(l))
            if (lLayer->GetMaterials())
                return true;
    return false;
}
} // namespace

bool EkzMaterialConverter::ConnectTexturesToMaterials(EkzNode* pNode)
{
    if (!pNode || !pNode->GetGeometry())
        return false;
    for (int a = 0; a < pNode->GetNodeAttributeCount(); ++a)
    {
        EkzNodeAttribute* lAttribute = pNode->GetNodeAttributeByIndex(a);
        if (!IsConvertibleGeometry(lAttribute))
            continue;
        EkzGeometry& lGeometry = *static_cast<EkzGeometry*>(lAttribute);
        // Only a geometry the conversion can take gets a material to carry its textures.
        const bool lConvertible = lGeometry.Is<EkzMesh>() && !HasMaterialElementFrom(lGeometry, 1) &&
                                  EkzMaterialConverterTextureElementsGood(&lGeometry);
        // Textures need both a material element and a node material to hang on. If either is
        // missing on a mesh that qualifies, a default one is supplied before the mapping check.
        if (lConvertible && !(HasMaterialElementFrom(lGeometry, 0) && pNode->GetMaterialCount() > 0) &&
            HasTextures(&lGeometry))
            AddDefaultPhong(*pNode, lGeometry);
        if (!HasGoodMappingModes(pNode, &lGeometry))
            return false;
        if (!HasTextures(&lGeometry))
            return true;
        const bool lPerFace = HasPerFaceMaterialMapping(&lGeometry);
        // Comes before Run, which ends by destroying the texture elements.
        SetTextureUVSets(&lGeometry);
        EkzMaterialConverterGeometry(*this, *mImpl, mManager, *pNode, lGeometry).Run(lPerFace);
    }
    return true;
}

// Gives a geometry one material for its whole surface, named after the node: a node "Box" gets
// "BoxMat". A geometry without layer 0 is left as it was.
void EkzMaterialConverter::AddDefaultPhong(EkzNode& pNode, EkzGeometry& pGeometry)
{
    EkzSurfacePhong* lPhong = EkzSurfacePhong::Create(&mManager, (EkzString(pNode.GetName()) + "Mat").Buffer());
    EkzLayer* lLayer0 = pGeometry.GetLayer(0);
    if (!lPhong || !lLayer0)
        return;
    EkzLayerElementMaterial* lElement = lLayer0->GetMaterials();
    if (!lElement)
    {
        lElement = EkzLayerElementMaterial::Create(&pGeometry, "");
        lLayer0->SetMaterials(lElement);
    }
    lElement->SetMappingMode(EkzLayerElement::eAllSame);
    lElement->SetReferenceMode(EkzLayerElement::eIndexToDirect);
    if (!pNode.RootProperty.IsConnectedSrcObject(lPhong))
        pNode.AddMaterial(lPhong);
    // An element that was already there may hold one index per polygon; the all-same mapping needs
    // just a single 0.
    lElement->GetIndexArray().Clear();
    lElement->GetIndexArray().Add(0);
}

bool EkzMaterialConverter::ConnectTexturesToMaterials(EkzScene& pScene)
{
    // Drops variants and layered textures kept from earlier calls. From here to the end they are
    // shared by all nodes of this scene.
    mImpl->Clear();
    pScene.ConnectMaterials();
    bool lResult = true;
    std::set<EkzSurfaceMaterial*> lMaterials;
    const EkzCriteria lNodes = EkzCriteria::ObjectType(EkzNode::ClassId);
    // Variants join the scene during this loop, but the criteria count nodes only, so the
    // numbering does not shift.
    for (int i = 0; i < pScene.RootProperty.GetSrcObjectCount(lNodes); ++i)
    {
        EkzNode* lNode = static_cast<EkzNode*>(pScene.RootProperty.GetSrcObject(lNodes, i));
        if (!lNode || !lNode->GetGeometry())
            continue;
        // Noted before the conversion, which replaces the node's materials with variants.
        for (int m = 0; m < lNode->GetMaterialCount(); ++m)
            lMaterials.insert(lNode->GetMaterial(m));
        // The call stands on the left of && so that a node that failed does not keep later nodes
        // from being converted.
        lResult = ConnectTexturesToMaterials(lNode) && lResult;
    }
    const EkzCriteria lNodeCriteria = EkzCriteria::ObjectType(EkzNode::ClassId);
    // Waits until all nodes are done, because several nodes may share an original material that
    // must still be cloned.
    for (EkzSurfaceMaterial* lMaterial : lMaterials)
        if (lMaterial && lMaterial->RootProperty.GetDstObjectCount(lNodeCriteria) == 0)
            lMaterial->Destroy(false);
    return lResult;
}
