// The duplicate-name finder with every check on, over 100,000 nodes (half of them named like
// another) that share 1,000 meshes, materials and textures. The baseline, in the same run, walks
// the same hierarchy and enters each node's, material's and texture's name into a
// std::unordered_set, the plainest way of meeting every name once.
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzlayer.h"
#include "ekzsdk/scene/geometry/ekzlayerelement.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/shading/ekzfiletexture.h"
#include "ekzsdk/scene/shading/ekzsurfacephong.h"
#include "ekzsdk/utils/ekznodefinder.h"

#include "benchsupport.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <unordered_set>
#include <vector>

namespace
{
// BuildHierarchy divides this by 2 and by kShared. With these values each of the 50,000 node names
// occurs exactly twice and each mesh hangs on 100 nodes.
const int kNodes = 100000;
const int kShared = 1000;

// Ten levels of nodes below one top node, each mesh with a material and a diffuse texture.
EkzNode* BuildHierarchy(EkzScene* pScene)
{
    std::vector<EkzMesh*> lMeshes;
    std::vector<EkzSurfaceMaterial*> lMaterials;
    for (int i = 0; i < kShared; ++i)
    {
        const std::string lIndex = std::to_string(i);
        EkzMesh* lMesh = EkzMesh::Create(pScene, ("Mesh" + lIndex).c_str());
        // The layer has to exist before the GetLayer(0) calls below, which attach the material and
        // texture elements to it.
        lMesh->CreateLayer();
        EkzLayerElementMaterial* lMaterialElement = EkzLayerElementMaterial::Create(lMesh, "");
        lMaterialElement->SetReferenceMode(EkzLayerElement::eIndexToDirect);
        lMesh->GetLayer(0)->SetMaterials(lMaterialElement);
        EkzLayerElementTexture* lTextureElement = EkzLayerElementTexture::Create(lMesh, "");
        lTextureElement->SetReferenceMode(EkzLayerElement::eIndexToDirect);
        // This one entry at index 0 is what NameSetWalk later reads back with GetAt(0).
        lTextureElement->GetDirectArray().Add(EkzFileTexture::Create(pScene, ("Texture" + lIndex).c_str()));
        lMesh->GetLayer(0)->SetTextures(EkzLayerElement::eTextureDiffuse, lTextureElement);
        lMeshes.push_back(lMesh);
        lMaterials.push_back(EkzSurfacePhong::Create(pScene, ("Material" + lIndex).c_str()));
    }
    EkzNode* lTop = EkzNode::Create(pScene, "Top");
    pScene->GetRootNode()->AddChild(lTop);
    std::vector<EkzNode*> lParents(1, lTop);
    for (int i = 0; i < kNodes; ++i)
    {
        // The modulus makes the names repeat in the second half: nodes 7 and 50007 are both
        // "Node7". As 50,000 is a multiple of kShared, such a pair also gets the same mesh and
        // material, number 7.
        EkzNode* lNode = EkzNode::Create(pScene, ("Node" + std::to_string(i % (kNodes / 2))).c_str());
        lNode->SetNodeAttribute(lMeshes[i % kShared]);
        lNode->AddMaterial(lMaterials[i % kShared]);
        lParents[i % lParents.size()]->AddChild(lNode);
        // The list of possible parents stops growing at 10,000 entries. From then on the modulus
        // above goes round a fixed list, so node 10000 goes under lParents[0], the top node, and
        // node 10001 under lParents[1].
        if (lParents.size() < 10000)
            lParents.push_back(lNode);
    }
    return lTop;
}

void NameSetWalk(EkzNode* pTop, std::unordered_set<std::string>& pNames)
{
    // An explicit stack replaces recursion, so a deep hierarchy uses heap memory and not call
    // stack.
    std::vector<EkzNode*> lPending(1, pTop);
    while (!lPending.empty())
    {
        EkzNode* lNode = lPending.back();
        lPending.pop_back();
        pNames.insert(lNode->GetName());
        for (int m = 0; m < lNode->GetMaterialCount(); ++m)
            pNames.insert(lNode->GetMaterial(m)->GetName());
        // Nodes without geometry, or without a diffuse texture element, are passed over. The
        // unchecked GetLayer(0) and GetAt(0) rely on BuildHierarchy having given each mesh a layer
        // and a texture.
        if (EkzGeometry* lGeometry = lNode->GetGeometry())
            if (EkzLayerElementTexture* lTextures = lGeometry->GetLayer(0)->GetTextures(EkzLayerElement::eTextureDiffuse))
                pNames.insert(lTextures->GetDirectArray().GetAt(0)->GetName());
        // Children are pushed last to first, so that child 0 is popped first and the walk runs in
        // depth-first child order.
        for (int c = lNode->GetChildCount(false) - 1; c >= 0; --c)
            lPending.push_back(lNode->GetChild(c));
    }
}

void BM_DuplicateNameFinderAgainstNameSet(benchmark::State& pState)
{
    EkzManager* lManager = EkzManager::Create();
    EkzScene* lScene = EkzScene::Create(lManager, "bench");
    EkzNode* lTop = BuildHierarchy(lScene);
    double lFinder = 0.0;
    double lSet = 0.0;
    for (auto _ : pState)
    {
        // The finder lives in its own block, which closes before the clock is read, so its
        // construction, the switching on of its states and its destruction all count towards
        // lFinder.
        auto lStart = std::chrono::steady_clock::now();
        {
            EkzNodeFinderDuplicateName lFind(nullptr);
            for (int s = 0; s < EkzNodeFinderDuplicateName::eStateCount; ++s)
                lFind.SetState(s, true);
            benchmark::DoNotOptimize(lFind.Apply(*lTop).GetCount());
        }
        lFinder += EkzBench::Seconds(lStart);
        lStart = std::chrono::steady_clock::now();
        // A new set for each iteration, so no run finds the names already there. It ends with
        // 52,001 entries: 50,000 node names, "Top", 1,000 materials and 1,000 textures.
        std::unordered_set<std::string> lNames;
        NameSetWalk(lTop, lNames);
        benchmark::DoNotOptimize(lNames.size());
        lSet += EkzBench::Seconds(lStart);
    }
    lManager->Destroy();
    const double lRuns = static_cast<double>(pState.iterations());
    pState.counters["finder_s"] = lFinder / lRuns;
    pState.counters["name_set_s"] = lSet / lRuns;
    pState.counters["finder_over_name_set"] = EkzBench::Ratio(lFinder, lSet);
}
} // namespace

// The time the library reports for an iteration spans both walks, so the two sides can be told
// apart only by the counters.
BENCHMARK(BM_DuplicateNameFinderAgainstNameSet)->Iterations(3)->Unit(benchmark::kMillisecond);
