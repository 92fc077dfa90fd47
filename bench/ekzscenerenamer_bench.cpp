// RenameFor with the mode the 3DS, DXF and OBJ writers use, over 100,000 nodes in namespaces
// (a chain of groups of ten, so that namespace components clash below one another, and half of
// the names repeated). Each run renames a fresh copy of the names; the counter gives the time
// per node.
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/utils/ekzscenerenamer.h"

#include "benchsupport.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

namespace
{
const int kNodes = 100000;

void BM_RenameForKS70WithNameSpaces(benchmark::State& pState)
{
    EkzManager* lManager = EkzManager::Create();
    EkzScene* lScene = EkzScene::Create(lManager, "bench");
    std::vector<EkzNode*> lNodes;
    std::vector<std::string> lNames;
    std::vector<std::string> lNameSpaces;
    EkzNode* lGroup = lScene->GetRootNode();
    for (int i = 0; i < kNodes; ++i)
    {
        lNameSpaces.push_back("ns" + std::to_string(i % 7) + ":sub" + std::to_string(i % 3));
        lNames.push_back(lNameSpaces.back() + ":Node " + std::to_string(i % (kNodes / 2)));
        EkzNode* lNode = EkzNode::Create(lScene, lNames.back().c_str());
        lNode->SetNameSpace(lNameSpaces.back().c_str());
        lGroup->AddChild(lNode);
        if (i % 10 == 9)
            lGroup = lNode;
        lNodes.push_back(lNode);
    }
    double lSeconds = 0.0;
    for (auto _ : pState)
    {
        for (int i = 0; i < kNodes; ++i)
        {
            lNodes[i]->SetName(lNames[i].c_str());
            lNodes[i]->SetNameSpace(lNameSpaces[i].c_str());
        }
        const auto lStart = std::chrono::steady_clock::now();
        EkzSceneRenamer(lScene).RenameFor(EkzSceneRenamer::eTUVO_TO_EKZ_KS70);
        lSeconds += EkzBench::Seconds(lStart);
    }
    lManager->Destroy();
    const double lRuns = static_cast<double>(pState.iterations());
    pState.counters["rename_s"] = lSeconds / lRuns;
    pState.counters["us_per_node"] = lSeconds / lRuns / kNodes * 1e6;
}
} // namespace

BENCHMARK(BM_RenameForKS70WithNameSpaces)->Iterations(3)->Unit(benchmark::kMillisecond);
