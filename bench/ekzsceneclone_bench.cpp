// The whole-scene clone and forced destruction at 10,000 and 100,000 nodes (one node in ten with
// a small mesh, 100 materials shared among the meshed nodes). Baselines in the same run: each
// node's own deep clone with its attribute into a fresh scene ("clone_over_own"; aim within 2x),
// and the ordinary recursive Destroy of an equal scene ("kill_over_destroy"; aim at most 1x).
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/shading/ekzsurfacephong.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

namespace
{
// Node i, for i above 0, hangs below node (i - 1) / 10: nodes 1 to 10 go below node 0, nodes 11 to
// 20 below node 1.
const int kBranching = 10;
// Meshed nodes take the materials in turn, so node 1000 gets material 0 again. With 10,000 nodes
// each material has 10 users, with 100,000 it has 100.
const int kMaterials = 100;

// pNodeList comes back in creation order, which the parent lookup relies on. It is cleared first
// because the benchmark passes the same vector in each iteration.
EkzScene* BuildScene(EkzManager* pManager, int pNodes, std::vector<EkzNode*>& pNodeList)
{
    EkzScene* lScene = EkzScene::Create(pManager, "source");
    std::vector<EkzSurfacePhong*> lMaterials;
    for (int i = 0; i < kMaterials; ++i)
        lMaterials.push_back(EkzSurfacePhong::Create(lScene, ("m" + std::to_string(i)).c_str()));
    pNodeList.clear();
    for (int i = 0; i < pNodes; ++i)
    {
        const std::string lName = "n" + std::to_string(i);
        EkzNode* lNode = EkzNode::Create(lScene, lName.c_str());
        if (i % 10 == 0)
        {
            EkzMesh* lMesh = EkzMesh::Create(lScene, (lName + "_mesh").c_str());
            lMesh->InitControlPoints(4);
            lMesh->BeginPolygon(0);
            for (int j = 0; j < 4; ++j)
                lMesh->AddPolygon(j);
            lMesh->EndPolygon();
            lNode->SetNodeAttribute(lMesh);
            lNode->AddMaterial(lMaterials[(i / 10) % kMaterials]);
        }
        // The parent's index is always below i, so the parent is already in the list when it is
        // looked up.
        if (i == 0)
            lScene->GetRootNode()->AddChild(lNode);
        else
            pNodeList[(i - 1) / kBranching]->AddChild(lNode);
        pNodeList.push_back(lNode);
    }
    return lScene;
}

double Since(std::chrono::steady_clock::time_point pStart)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - pStart).count();
}

void BM_SceneCloneAndForceKill(benchmark::State& pState)
{
    const int lNodes = static_cast<int>(pState.range(0));
    EkzManager* lManager = EkzManager::Create();
    std::vector<EkzNode*> lNodeList;
    double lClone = 0.0, lOwn = 0.0, lKill = 0.0, lDestroy = 0.0;
    for (auto _ : pState)
    {
        pState.PauseTiming();
        EkzScene* lScene = BuildScene(lManager, lNodes, lNodeList);
        pState.ResumeTiming();

        auto lStart = std::chrono::steady_clock::now();
        EkzObject* lCloned = lScene->Clone();
        lClone += Since(lStart);
        // SkipWithError does not leave the loop body: the rest of the iteration still runs, hence
        // the null check before the clone is destroyed.
        if (!lCloned)
            pState.SkipWithError("the scene was not cloned");

        EkzScene* lFresh = EkzScene::Create(lManager, "fresh");
        lStart = std::chrono::steady_clock::now();
        // Reads the source nodes through lNodeList, so this has to come before ForceKill.
        for (EkzNode* lNode : lNodeList)
            lFresh->AddNode(lNode->DeepCloneWithNodeAttributes());
        lOwn += Since(lStart);

        lStart = std::chrono::steady_clock::now();
        // From here on the pointers in lNodeList are stale. Nothing reads them before BuildScene
        // clears the list.
        lScene->ForceKill();
        lKill += Since(lStart);
        lStart = std::chrono::steady_clock::now();
        // The clone serves as the equal scene for the ordinary Destroy, so no second source has to
        // be built.
        if (lCloned)
            lCloned->Destroy(true);
        lDestroy += Since(lStart);

        pState.PauseTiming();
        lFresh->Destroy(true);
        pState.ResumeTiming();
    }
    const double lRuns = static_cast<double>(pState.iterations());
    pState.counters["clone_s"] = lClone / lRuns;
    pState.counters["own_clone_s"] = lOwn / lRuns;
    // A ratio with a zero denominator is reported as 0 instead of dividing.
    pState.counters["clone_over_own"] = lOwn > 0.0 ? lClone / lOwn : 0.0;
    pState.counters["kill_s"] = lKill / lRuns;
    pState.counters["destroy_s"] = lDestroy / lRuns;
    pState.counters["kill_over_destroy"] = lDestroy > 0.0 ? lKill / lDestroy : 0.0;
    lManager->Destroy();
}
// With one iteration per size, the counters are the times of a single run, not averages.
BENCHMARK(BM_SceneCloneAndForceKill)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
} // namespace
