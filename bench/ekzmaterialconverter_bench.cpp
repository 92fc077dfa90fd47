// Texture elements to material channels on a mesh of 1,000,000 triangles with 8 materials and a
// diffuse texture element on each of two layers (4 and 3 textures), so 24 configurations. The
// baseline, in the same run, is the hand-written loop that gathers the per-polygon
// configurations (material, layer-0 texture, layer-1 texture) from the same index arrays into a
// std::unordered_map and gives each polygon its configuration's number. The elements, materials
// and indices are made again before each run, outside the timing.
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzquery.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzlayer.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/shading/ekzfiletexture.h"
#include "ekzsdk/scene/shading/ekzlayeredtexture.h"
#include "ekzsdk/scene/shading/ekzsurfacephong.h"
#include "ekzsdk/utils/ekzmaterialconverter.h"

#include "benchsupport.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <unordered_map>
#include <vector>

namespace
{
// The index arrays hold j modulo each count, so a configuration repeats every 24 polygons, the
// least common multiple of 8, 4 and 3, and not every 8 * 4 * 3 = 96: j % 4 already follows from j
// % 8. The check for 24 node materials in the benchmark depends on these counts.
const int kPolygons = 1000000;
const int kMaterials = 8;
const int kLayer0Textures = 4;
const int kLayer1Textures = 3;

// The constructor builds the costly part once, the polygons, layers and textures. Reset then
// replaces only the materials and the layer elements, so it can run before each measurement.
struct Scene
{
    Scene() : mManager(EkzManager::Create()), mScene(EkzScene::Create(mManager, "bench"))
    {
        mNode = EkzNode::Create(mScene, "Box");
        mScene->GetRootNode()->AddChild(mNode);
        mMesh = EkzMesh::Create(mScene, "BoxMesh");
        // All triangles share control points 0, 1 and 2. The gathering loop reads only per-polygon
        // indices, so the shape plays no part in it.
        mMesh->InitControlPoints(3);
        for (int j = 0; j < kPolygons; ++j)
        {
            mMesh->BeginPolygon();
            for (int v = 0; v < 3; ++v)
                mMesh->AddPolygon(v);
            mMesh->EndPolygon();
        }
        mNode->SetNodeAttribute(mMesh);
        // Reset and GatherConfigurations address layers 0 and 1, so both must exist before either
        // runs.
        mMesh->CreateLayer();
        mMesh->CreateLayer();
        // One flat list serves both layers: T0 to T3 are for layer 0 and T4 to T6 for layer 1.
        for (int i = 0; i < kLayer0Textures + kLayer1Textures; ++i)
            mTextures.push_back(EkzFileTexture::Create(mScene, ("T" + std::to_string(i)).c_str()));
    }
    ~Scene() { mManager->Destroy(); }

    // The layer-element form again: fresh materials on the node, the three elements.
    void Reset()
    {
        const EkzCriteria lMade[] = {EkzCriteria::ObjectType(EkzSurfaceMaterial::ClassId),
                                     EkzCriteria::ObjectType(EkzLayeredTexture::ClassId)};
        // Index 0 is asked for each time because the loop counts on a destroyed object leaving the
        // scene's sources, which brings the next one to the front. It ends when the query returns
        // null.
        for (const EkzCriteria& lCriteria : lMade)
            while (EkzObject* lObject = mScene->RootProperty.GetSrcObject(lCriteria, 0))
                lObject->Destroy(false);
        // The node's list has to be empty first, so that M0 to M7 take positions 0 to 7, the
        // values Fill writes into the material indices.
        mNode->RemoveAllMaterials();
        for (int m = 0; m < kMaterials; ++m)
            mNode->AddMaterial(EkzSurfacePhong::Create(mScene, ("M" + std::to_string(m)).c_str()));
        EkzLayerElementMaterial* lMaterials = EkzLayerElementMaterial::Create(mMesh, "");
        lMaterials->SetMappingMode(EkzLayerElement::eByPolygon);
        lMaterials->SetReferenceMode(EkzLayerElement::eIndexToDirect);
        Fill(lMaterials->GetIndexArray(), kMaterials);
        mMesh->GetLayer(0)->SetMaterials(lMaterials);
        for (int l = 0; l < 2; ++l)
        {
            EkzLayerElementTexture* lElement = EkzLayerElementTexture::Create(mMesh, "");
            lElement->SetMappingMode(EkzLayerElement::eByPolygon);
            lElement->SetReferenceMode(EkzLayerElement::eIndexToDirect);
            // For layer 1 this gives first 4 and count 3, so T4 to T6. The indices count within
            // the element's own direct array: index 0 there means T4, not T0.
            const int lFirst = l == 0 ? 0 : kLayer0Textures;
            const int lCount = l == 0 ? kLayer0Textures : kLayer1Textures;
            for (int i = 0; i < lCount; ++i)
                lElement->GetDirectArray().Add(mTextures[static_cast<size_t>(lFirst + i)]);
            Fill(lElement->GetIndexArray(), lCount);
            mMesh->GetLayer(l)->SetTextures(EkzLayerElement::eTextureDiffuse, lElement);
        }
    }

    // Item j becomes j % pModulo. The array gets its full size before the lock, since the loop
    // writes kPolygons items through the locked pointer.
    static void Fill(EkzLayerElementArrayTemplate<int>& pIndices, int pModulo)
    {
        pIndices.Resize(kPolygons);
        int* lItems = static_cast<int*>(pIndices.GetLocked(EkzLayerElementArray::eReadWriteLock));
        for (int j = 0; j < kPolygons; ++j)
            lItems[j] = j % pModulo;
        // Release takes the address of a void*, and an int** does not convert to a void**, hence
        // the copy.
        void* lPtr = lItems;
        pIndices.Release(&lPtr);
    }

    // Members are initialised in declaration order and mScene is created from mManager, so
    // mManager must stay ahead of it.
    EkzManager* mManager;
    EkzScene* mScene;
    EkzNode* mNode;
    EkzMesh* mMesh;
    std::vector<EkzTexture*> mTextures;
};

struct Configuration
{
    EkzSurfaceMaterial* mMaterial;
    EkzTexture* mTextures[2];
    bool operator==(const Configuration& pOther) const
    {
        return mMaterial == pOther.mMaterial && mTextures[0] == pOther.mTextures[0] &&
               mTextures[1] == pOther.mTextures[1];
    }
};

struct ConfigurationHash
{
    size_t operator()(const Configuration& pConfig) const
    {
        const std::hash<const void*> lHash;
        // The multipliers make the hash depend on the layer. With a plain xor, the same texture on
        // both layers would cancel out, and swapped textures would collide.
        return lHash(pConfig.mMaterial) ^ (lHash(pConfig.mTextures[0]) * 31) ^ (lHash(pConfig.mTextures[1]) * 1009);
    }
};

// The baseline: each polygon's configuration looked up or entered, its number kept.
size_t GatherConfigurations(Scene& pScene, std::vector<int>& pPolygonConfig)
{
    EkzLayerElementMaterial* lMaterials = pScene.mMesh->GetLayer(0)->GetMaterials();
    EkzLayerElementTexture* lElements[2] = {pScene.mMesh->GetLayer(0)->GetTextures(EkzLayerElement::eTextureDiffuse),
                                            pScene.mMesh->GetLayer(1)->GetTextures(EkzLayerElement::eTextureDiffuse)};
    // Materials and textures are copied into vectors so that the loop over the polygons indexes
    // plain arrays instead of calling the node and the elements each time.
    std::vector<EkzSurfaceMaterial*> lNodeMaterials;
    for (int m = 0; m < pScene.mNode->GetMaterialCount(); ++m)
        lNodeMaterials.push_back(pScene.mNode->GetMaterial(m));
    std::vector<EkzTexture*> lDirect[2];
    for (int l = 0; l < 2; ++l)
        for (int i = 0; i < lElements[l]->GetDirectArray().GetCount(); ++i)
            lDirect[l].push_back(lElements[l]->GetDirectArray().GetAt(i));
    // The three index arrays stay locked for the whole loop and are released after it, because the
    // raw pointers are read for every polygon.
    const int* lMaterialIndices = static_cast<const int*>(lMaterials->GetIndexArray().GetLocked(EkzLayerElementArray::eReadLock));
    const int* lTextureIndices[2] = {
        static_cast<const int*>(lElements[0]->GetIndexArray().GetLocked(EkzLayerElementArray::eReadLock)),
        static_cast<const int*>(lElements[1]->GetIndexArray().GetLocked(EkzLayerElementArray::eReadLock))};
    std::unordered_map<Configuration, int, ConfigurationHash> lConfigurations;
    pPolygonConfig.resize(kPolygons);
    for (int j = 0; j < kPolygons; ++j)
    {
        const Configuration lConfig{lNodeMaterials[static_cast<size_t>(lMaterialIndices[j])],
                                    {lDirect[0][static_cast<size_t>(lTextureIndices[0][j])],
                                     lDirect[1][static_cast<size_t>(lTextureIndices[1][j])]}};
        // The size is evaluated before the insertion, so a new configuration gets the next free
        // number, while for a known one emplace inserts nothing and returns the existing entry.
        // Polygons 0 to 23 get 0 to 23, and polygon 24 gets 0 again.
        pPolygonConfig[static_cast<size_t>(j)] =
            lConfigurations.emplace(lConfig, static_cast<int>(lConfigurations.size())).first->second;
    }
    // The const is cast away only to fit Release's parameter; nothing is written through the
    // pointer.
    void* lPtr = const_cast<int*>(lMaterialIndices);
    lMaterials->GetIndexArray().Release(&lPtr);
    for (int l = 0; l < 2; ++l)
    {
        lPtr = const_cast<int*>(lTextureIndices[l]);
        lElements[l]->GetIndexArray().Release(&lPtr);
    }
    return lConfigurations.size();
}

void BM_ConnectTexturesToMaterialsAgainstMapLoop(benchmark::State& pState)
{
    Scene lScene;
    double lConvert = 0.0;
    double lLoop = 0.0;
    std::vector<int> lPolygonConfig;
    for (auto _ : pState)
    {
        // The conversion changes the node's materials from 8 to 24, so each iteration needs the
        // starting form back. The map loop goes first because it only reads, which leaves the
        // converter the same input.
        lScene.Reset();
        auto lStart = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(GatherConfigurations(lScene, lPolygonConfig));
        lLoop += EkzBench::Seconds(lStart);
        lStart = std::chrono::steady_clock::now();
        // Constructing the converter counts towards its time; its destructor runs at the end of
        // the iteration, after the time is taken.
        EkzMaterialConverter lConverter(*lScene.mManager);
        benchmark::DoNotOptimize(lConverter.ConnectTexturesToMaterials(*lScene.mScene));
        lConvert += EkzBench::Seconds(lStart);
        if (lScene.mNode->GetMaterialCount() != 24)
            pState.SkipWithError("the conversion did not give 24 node materials");
    }
    // The framework's own time also covers Reset, so the averages in these counters are the
    // figures to compare.
    const double lRuns = static_cast<double>(pState.iterations());
    pState.counters["convert_s"] = lConvert / lRuns;
    pState.counters["map_loop_s"] = lLoop / lRuns;
    pState.counters["convert_over_map_loop"] = EkzBench::Ratio(lConvert, lLoop);
}
} // namespace

BENCHMARK(BM_ConnectTexturesToMaterialsAgainstMapLoop)->Iterations(5)->Unit(benchmark::kMillisecond);
