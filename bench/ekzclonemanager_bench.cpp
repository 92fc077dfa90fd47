// The static clone of a hierarchy of 10,000 nodes, each with a small mesh (8 points, 6 quads, a
// material layer) and a Phong material, into a new scene: dependents collected, cloned and
// linked again. The baseline is each object's own deep clone in a loop over the same objects,
// with nothing linked, in the same run ("clone_over_own"; aim: within 2x).
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzlayer.h"
#include "ekzsdk/scene/geometry/ekzlayerelement.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/shading/ekzsurfacephong.h"
#include "ekzsdk/utils/ekzclonemanager.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

namespace
{
const int kNodes = 10000;
const int kBranching = 10;

EkzMesh* Cube(EkzScene* pScene, const std::string& pName)
{
    EkzMesh* lMesh = EkzMesh::Create(pScene, pName.c_str());
    lMesh->InitControlPoints(8);
    for (int i = 0; i < 8; ++i)
        lMesh->SetControlPointAt(EkzVector4(i & 1, (i >> 1) & 1, (i >> 2) & 1), i);
    const int lQuads[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1},
                              {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    for (const auto& lQuad : lQuads)
    {
        lMesh->BeginPolygon(0);
        for (int lIndex : lQuad)
            lMesh->AddPolygon(lIndex);
        lMesh->EndPolygon();
    }
    return lMesh;
}

// A tree of kNodes nodes under one top node, every node with a cube and a material; the list
// holds every object of the tree.
EkzNode* Hierarchy(EkzScene* pScene, std::vector<EkzObject*>& pObjects)
{
    std::vector<EkzNode*> lNodes;
    for (int i = 0; i < kNodes; ++i)
    {
        const std::string lName = "n" + std::to_string(i);
        EkzNode* lNode = EkzNode::Create(pScene, lName.c_str());
        EkzMesh* lMesh = Cube(pScene, lName + "_mesh");
        lNode->SetNodeAttribute(lMesh);
        EkzSurfacePhong* lMaterial = EkzSurfacePhong::Create(pScene, (lName + "_phong").c_str());
        lNode->AddMaterial(lMaterial);
        if (i == 0)
            pScene->GetRootNode()->AddChild(lNode);
        else
            lNodes[(i - 1) / kBranching]->AddChild(lNode);
        lNodes.push_back(lNode);
        pObjects.push_back(lNode);
        pObjects.push_back(lMesh);
        pObjects.push_back(lMaterial);
    }
    return lNodes[0];
}

double Since(std::chrono::steady_clock::time_point pStart)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - pStart).count();
}

void BM_StaticCloneOfAHierarchy(benchmark::State& pState)
{
    EkzManager* lManager = EkzManager::Create();
    EkzScene* lScene = EkzScene::Create(lManager, "source");
    std::vector<EkzObject*> lObjects;
    EkzNode* lTop = Hierarchy(lScene, lObjects);
    double lCloneSeconds = 0.0;
    double lOwnSeconds = 0.0;
    for (auto _ : pState)
    {
        EkzScene* lTarget = EkzScene::Create(lManager, "target");
        auto lStart = std::chrono::steady_clock::now();
        EkzObject* lClone = EkzCloneManager::Clone(lTop, lTarget);
        lCloneSeconds += Since(lStart);
        if (lClone == lTop)
            pState.SkipWithError("the hierarchy was not cloned");
        EkzScene* lOwn = EkzScene::Create(lManager, "own");
        lStart = std::chrono::steady_clock::now();
        for (EkzObject* lObject : lObjects)
            benchmark::DoNotOptimize(lObject->Clone(EkzObject::eDeepClone, lOwn, nullptr));
        lOwnSeconds += Since(lStart);
        pState.PauseTiming();
        lTarget->Destroy(true);
        lOwn->Destroy(true);
        pState.ResumeTiming();
    }
    const double lRuns = static_cast<double>(pState.iterations());
    pState.counters["clone_s"] = lCloneSeconds / lRuns;
    pState.counters["own_clone_s"] = lOwnSeconds / lRuns;
    pState.counters["clone_over_own"] = lOwnSeconds > 0.0 ? lCloneSeconds / lOwnSeconds : 0.0;
    lManager->Destroy();
}
BENCHMARK(BM_StaticCloneOfAHierarchy)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace
