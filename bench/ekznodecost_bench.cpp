// What a node costs: building nodes with a null attribute each, in a tree of fan-out 10, against
// a bare struct of name, parent, children and a matrix built in the same run; and importing the
// same scene exported as a native binary file against building it in memory; and taking the scene
// down against building it. At 10^4, 10^5 and 10^6 nodes. Counters: microseconds a node, the
// ratios, and the bytes and allocations a node (its attribute included) from the allocation
// hooks' counts.
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/fileio/ekzimporter.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekznull.h"

#include "benchsupport.h"
#include "countinghooks.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace
{
const int kFanOut = 10;

const std::vector<std::string>& Names(int pCount)
{
    static std::vector<std::string> sNames;
    while (static_cast<int>(sNames.size()) < pCount)
        sNames.push_back("node" + std::to_string(sNames.size()));
    return sNames;
}

// The parent of node i: the root for the first level, else the node one level up.
int ParentIndex(int pIndex)
{
    return pIndex < kFanOut ? -1 : pIndex / kFanOut - 1;
}

struct BareNode
{
    std::string mName;
    BareNode* mParent = nullptr;
    std::vector<BareNode*> mChildren;
    double mMatrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

void BuildBare(std::vector<std::unique_ptr<BareNode>>& pNodes, int pCount)
{
    const std::vector<std::string>& lNames = Names(pCount);
    pNodes.reserve(pCount + 1);
    pNodes.emplace_back(new BareNode);
    BareNode* lRoot = pNodes.back().get();
    lRoot->mName = "Root";
    for (int i = 0; i < pCount; ++i)
    {
        pNodes.emplace_back(new BareNode);
        BareNode* lNode = pNodes.back().get();
        lNode->mName = lNames[i];
        const int lParent = ParentIndex(i);
        lNode->mParent = lParent < 0 ? lRoot : pNodes[lParent + 1].get();
        lNode->mParent->mChildren.push_back(lNode);
    }
}

// The scene every case builds: pCount nodes below the root node, each with a null attribute of
// its name; pTranslate also sets a translation, as a scene worth exporting has.
void BuildNodes(EkzScene* pScene, int pCount, bool pTranslate)
{
    const std::vector<std::string>& lNames = Names(pCount);
    std::vector<EkzNode*> lNodes(pCount);
    for (int i = 0; i < pCount; ++i)
    {
        EkzNode* lNode = EkzNode::Create(pScene, lNames[i].c_str());
        lNode->SetNodeAttribute(EkzNull::Create(pScene, lNames[i].c_str()));
        if (pTranslate)
            lNode->LclTranslation.Set(EkzDouble3(i, 1.0, 2.0));
        const int lParent = ParentIndex(i);
        (lParent < 0 ? pScene->GetRootNode() : lNodes[lParent])->AddChild(lNode);
        lNodes[i] = lNode;
    }
}

// A new manager with a scene of pCount nodes built as BuildNodes does, and the build's seconds.
struct BuiltScene
{
    EkzManager* mManager;
    EkzScene* mScene;
    double mSeconds;
};

BuiltScene BuildScene(int pCount, bool pTranslate)
{
    EkzManager* lManager = EkzManager::Create();
    EkzScene* lScene = EkzScene::Create(lManager, "scene");
    const auto lStart = std::chrono::steady_clock::now();
    BuildNodes(lScene, pCount, pTranslate);
    return BuiltScene{lManager, lScene, EkzBench::Seconds(lStart)};
}

void BM_NodeBuildAgainstBare(benchmark::State& pState)
{
    InstallCountingHooks();
    const int lCount = static_cast<int>(pState.range(0));
    Names(lCount);
    double lBare = 0.0, lBuild = 0.0;
    long long lBytes = 0, lAllocations = 0;
    for (auto _ : pState)
    {
        {
            std::vector<std::unique_ptr<BareNode>> lNodes;
            const auto lStart = std::chrono::steady_clock::now();
            BuildBare(lNodes, lCount);
            lBare += EkzBench::Seconds(lStart);
            benchmark::DoNotOptimize(lNodes.data());
        }
        EkzManager* lManager = EkzManager::Create();
        EkzScene* lScene = EkzScene::Create(lManager, "scene");
        const long long lHeld = gsHeld.load();
        const long long lCalls = gsAllocations.load();
        const auto lStart = std::chrono::steady_clock::now();
        BuildNodes(lScene, lCount, false);
        const double lSeconds = EkzBench::Seconds(lStart);
        lBuild += lSeconds;
        lBytes += gsHeld.load() - lHeld;
        lAllocations += gsAllocations.load() - lCalls;
        if (lScene->GetRootNode()->GetChildCount(true) != lCount)
            pState.SkipWithError("the hierarchy is incomplete");
        lManager->Destroy();
        pState.SetIterationTime(lSeconds);
    }
    const double lNodes = static_cast<double>(pState.iterations()) * lCount;
    pState.counters["node_us"] = lBuild / lNodes * 1e6;
    pState.counters["bare_us"] = lBare / lNodes * 1e6;
    pState.counters["node_over_bare"] = EkzBench::Ratio(lBuild, lBare);
    pState.counters["bytes_per_node"] = static_cast<double>(lBytes) / lNodes;
    pState.counters["allocs_per_node"] = static_cast<double>(lAllocations) / lNodes;
}

void BM_NodeImportAgainstBuild(benchmark::State& pState)
{
    InstallCountingHooks();
    const int lCount = static_cast<int>(pState.range(0));
    Names(lCount);
    // The process id keeps runs side by side from writing each other's file.
    const std::string lPath = EkzBench::SystemTempFile("ekznodecost-" + std::to_string(lCount) + "-" +
                                                       std::to_string(getpid()) + ".ekz");
    double lBuild = 0.0, lExport = 0.0, lImport = 0.0;
    long long lBytes = 0, lAllocations = 0;
    {
        // One build left out of the figures: the first build of a size pays the heap's growth,
        // which at 10^4 nodes weighed as much as the build itself.
        BuildScene(lCount, true).mManager->Destroy();
    }
    for (auto _ : pState)
    {
        {
            const BuiltScene lBuilt = BuildScene(lCount, true);
            lBuild += lBuilt.mSeconds;
            const auto lStart = std::chrono::steady_clock::now();
            const bool lWritten = EkzBench::ExportScene(lBuilt.mManager, lBuilt.mScene, lPath);
            lExport += EkzBench::Seconds(lStart);
            lBuilt.mManager->Destroy();
            if (!lWritten)
            {
                pState.SkipWithError("the scene could not be exported");
                break;
            }
        }
        EkzManager* lManager = EkzManager::Create();
        EkzScene* lScene = EkzScene::Create(lManager, "scene");
        EkzImporter* lImporter = EkzImporter::Create(lManager, "");
        const long long lHeld = gsHeld.load();
        const long long lCalls = gsAllocations.load();
        const auto lStart = std::chrono::steady_clock::now();
        const bool lRead = lImporter->Initialize(lPath.c_str(), -1, nullptr) && lImporter->Import(lScene);
        const double lSeconds = EkzBench::Seconds(lStart);
        lImport += lSeconds;
        lImporter->Destroy();
        lBytes += gsHeld.load() - lHeld;
        lAllocations += gsAllocations.load() - lCalls;
        if (!lRead || lScene->GetRootNode()->GetChildCount(true) != lCount)
            pState.SkipWithError("the import is incomplete");
        lManager->Destroy();
        pState.SetIterationTime(lSeconds);
    }
    std::remove(lPath.c_str());
    const double lNodes = static_cast<double>(pState.iterations()) * lCount;
    pState.counters["build_us"] = lBuild / lNodes * 1e6;
    pState.counters["export_us"] = lExport / lNodes * 1e6;
    pState.counters["import_us"] = lImport / lNodes * 1e6;
    pState.counters["import_over_build"] = EkzBench::Ratio(lImport, lBuild);
    pState.counters["export_over_build"] = EkzBench::Ratio(lExport, lBuild);
    pState.counters["import_bytes_per_node"] = static_cast<double>(lBytes) / lNodes;
    pState.counters["import_allocs_per_node"] = static_cast<double>(lAllocations) / lNodes;
}
// Taking the built scene down with its manager against building it, in the same run: each
// node's destruction decides whether its attribute goes with it, then unlinks and unregisters.
void BM_NodeTeardownAgainstBuild(benchmark::State& pState)
{
    const int lCount = static_cast<int>(pState.range(0));
    Names(lCount);
    double lBuild = 0.0, lTeardown = 0.0;
    for (auto _ : pState)
    {
        const BuiltScene lBuilt = BuildScene(lCount, false);
        lBuild += lBuilt.mSeconds;
        const auto lStart = std::chrono::steady_clock::now();
        lBuilt.mManager->Destroy();
        const double lSeconds = EkzBench::Seconds(lStart);
        lTeardown += lSeconds;
        pState.SetIterationTime(lSeconds);
    }
    const double lNodes = static_cast<double>(pState.iterations()) * lCount;
    pState.counters["build_us"] = lBuild / lNodes * 1e6;
    pState.counters["teardown_us"] = lTeardown / lNodes * 1e6;
    pState.counters["teardown_over_build"] = EkzBench::Ratio(lTeardown, lBuild);
}
} // namespace

BENCHMARK(BM_NodeBuildAgainstBare)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NodeImportAgainstBuild)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->UseManualTime()
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NodeTeardownAgainstBuild)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
