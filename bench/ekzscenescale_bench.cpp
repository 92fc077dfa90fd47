// Scenes at real sizes against plain structs: building N nodes (each with a null attribute, in
// a tree of fan-out 10 below the root), one FindChild for a name that is not there (a walk over
// the whole tree), and tearing the scene down by destroying its manager. The baseline is a
// plain-struct tree with a std::unordered_map name index, built, walked and freed the same way.
// Counters are per node, so the growth from the smallest to the largest size reads directly. The
// scene's bytes and allocations are counted through the SDK's allocation hooks: bytes held after
// the build, allocation calls during it.
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekznull.h"

#include "countinghooks.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace
{
const int kFanOut = 10;

std::vector<std::string> MakeNames(int pCount)
{
    std::vector<std::string> lNames;
    lNames.reserve(pCount);
    for (int i = 0; i < pCount; ++i)
        lNames.push_back("Joint" + std::to_string(i));
    return lNames;
}

int ParentIndex(int pIndex)
{
    return pIndex < kFanOut ? -1 : pIndex / kFanOut - 1;
}

EkzNode* BuildScene(EkzManager* pManager, EkzScene* pScene, const std::vector<std::string>& pNames)
{
    EkzNode* lRoot = pScene->GetRootNode();
    std::vector<EkzNode*> lNodes(pNames.size());
    for (size_t i = 0; i < pNames.size(); ++i)
    {
        EkzNode* lNode = EkzNode::Create(pScene, pNames[i].c_str());
        lNode->AddNodeAttribute(EkzNull::Create(pScene, pNames[i].c_str()));
        const int lParent = ParentIndex(static_cast<int>(i));
        (lParent < 0 ? lRoot : lNodes[lParent])->AddChild(lNode);
        lNodes[i] = lNode;
    }
    (void)pManager;
    return lRoot;
}

// The counters of a build-and-teardown run, per node.
void SetPerNodeCounters(benchmark::State& pState, int pCount, double pBuild, double pTeardown)
{
    const double lNodes = static_cast<double>(pState.iterations()) * pCount;
    pState.counters["build_us_per_node"] = pBuild * 1e6 / lNodes;
    pState.counters["teardown_us_per_node"] = pTeardown * 1e6 / lNodes;
}

// Build and teardown are timed by hand so that one run of a big scene gives both: pBuild fills
// a new scene with pState.range(0) nodes below its root, the manager's destruction takes it down.
template <class Build> void TimeSceneBuild(benchmark::State& pState, Build pBuild)
{
    InstallCountingHooks();
    const int lCount = static_cast<int>(pState.range(0));
    const std::vector<std::string> lNames = MakeNames(lCount);
    double lBuild = 0.0;
    double lTeardown = 0.0;
    long long lBytes = 0;
    long long lAllocations = 0;
    for (auto _ : pState)
    {
        EkzManager* lManager = EkzManager::Create();
        EkzScene* lScene = EkzScene::Create(lManager, "Scene");
        const long long lHeldBefore = gsHeld.load();
        const long long lAllocationsBefore = gsAllocations.load();
        auto lStart = std::chrono::steady_clock::now();
        pBuild(lScene, lNames);
        lBuild += Seconds(lStart);
        lBytes += gsHeld.load() - lHeldBefore;
        lAllocations += gsAllocations.load() - lAllocationsBefore;
        if (lScene->GetRootNode()->GetChildCount(true) != lCount)
            pState.SkipWithError("the hierarchy is incomplete");
        lStart = std::chrono::steady_clock::now();
        lManager->Destroy();
        lTeardown += Seconds(lStart);
        pState.SetIterationTime(lBuild + lTeardown);
    }
    SetPerNodeCounters(pState, lCount, lBuild, lTeardown);
    const double lNodes = static_cast<double>(pState.iterations()) * lCount;
    pState.counters["bytes_per_node"] = static_cast<double>(lBytes) / lNodes;
    pState.counters["allocs_per_node"] = static_cast<double>(lAllocations) / lNodes;
}

void BM_SceneBuild(benchmark::State& pState)
{
    TimeSceneBuild(pState, [](EkzScene* pScene, const std::vector<std::string>& pNames) {
        BuildScene(pScene->GetEkzManager(), pScene, pNames);
    });
}

void BM_SceneFindMissing(benchmark::State& pState)
{
    const int lCount = static_cast<int>(pState.range(0));
    const std::vector<std::string> lNames = MakeNames(lCount);
    EkzManager* lManager = EkzManager::Create();
    EkzScene* lScene = EkzScene::Create(lManager, "Scene");
    EkzNode* lRoot = BuildScene(lManager, lScene, lNames);
    for (auto _ : pState)
    {
        EkzNode* lNode = lRoot->FindChild("NoSuchJoint");
        benchmark::DoNotOptimize(lNode);
        if (lNode)
            pState.SkipWithError("a missing name was found");
    }
    pState.counters["time_per_node"] = benchmark::Counter(
        static_cast<double>(pState.iterations()) * lCount,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    lManager->Destroy();
}

// A single chain: every node is the only child of the one made before it, so that each AddChild
// goes below the deepest node and the teardown takes the chain apart from the top.
void BM_SceneDeepChain(benchmark::State& pState)
{
    TimeSceneBuild(pState, [](EkzScene* pScene, const std::vector<std::string>& pNames) {
        EkzNode* lParent = pScene->GetRootNode();
        for (const std::string& lName : pNames)
        {
            EkzNode* lNode = EkzNode::Create(pScene, lName.c_str());
            lParent->AddChild(lNode);
            lParent = lNode;
        }
    });
}

// ---------------------------------------------------------------------------------------------
// The baseline.

struct PlainAttribute
{
    std::string mName;
    double mSize = 100.0;
};

struct PlainNode
{
    std::string mName;
    PlainNode* mParent = nullptr;
    std::vector<PlainNode*> mChildren;
    std::unique_ptr<PlainAttribute> mAttribute;
};

struct PlainScene
{
    std::vector<std::unique_ptr<PlainNode>> mNodes;
    PlainNode* mRoot = nullptr;
    std::unordered_map<std::string, PlainNode*> mIndex;
};

PlainScene* BuildPlain(const std::vector<std::string>& pNames)
{
    PlainScene* lScene = new PlainScene;
    lScene->mNodes.emplace_back(new PlainNode);
    lScene->mRoot = lScene->mNodes.back().get();
    lScene->mRoot->mName = "Root";
    std::vector<PlainNode*> lNodes(pNames.size());
    for (size_t i = 0; i < pNames.size(); ++i)
    {
        lScene->mNodes.emplace_back(new PlainNode);
        PlainNode* lNode = lScene->mNodes.back().get();
        lNode->mName = pNames[i];
        lNode->mAttribute.reset(new PlainAttribute);
        lNode->mAttribute->mName = pNames[i];
        const int lParent = ParentIndex(static_cast<int>(i));
        lNode->mParent = lParent < 0 ? lScene->mRoot : lNodes[lParent];
        lNode->mParent->mChildren.push_back(lNode);
        lScene->mIndex.emplace(pNames[i], lNode);
        lNodes[i] = lNode;
    }
    return lScene;
}

const PlainNode* WalkFind(const PlainNode* pNode, const std::string& pName)
{
    for (const PlainNode* lChild : pNode->mChildren)
    {
        if (lChild->mName == pName)
            return lChild;
        if (const PlainNode* lFound = WalkFind(lChild, pName))
            return lFound;
    }
    return nullptr;
}

// The plain-struct counterpart of TimeSceneBuild: pBuild makes the scene, delete frees it.
template <class Build> void TimePlainBuild(benchmark::State& pState, Build pBuild)
{
    const int lCount = static_cast<int>(pState.range(0));
    const std::vector<std::string> lNames = MakeNames(lCount);
    double lBuild = 0.0;
    double lTeardown = 0.0;
    for (auto _ : pState)
    {
        auto lStart = std::chrono::steady_clock::now();
        PlainScene* lScene = pBuild(lNames);
        lBuild += Seconds(lStart);
        benchmark::DoNotOptimize(lScene->mRoot);
        lStart = std::chrono::steady_clock::now();
        delete lScene;
        lTeardown += Seconds(lStart);
        pState.SetIterationTime(lBuild + lTeardown);
    }
    SetPerNodeCounters(pState, lCount, lBuild, lTeardown);
}

void BM_BaselineBuild(benchmark::State& pState)
{
    TimePlainBuild(pState, BuildPlain);
}

void BM_BaselineDeepChain(benchmark::State& pState)
{
    TimePlainBuild(pState, [](const std::vector<std::string>& pNames) {
        PlainScene* lScene = new PlainScene;
        lScene->mNodes.emplace_back(new PlainNode);
        PlainNode* lParent = lScene->mRoot = lScene->mNodes.back().get();
        for (const std::string& lName : pNames)
        {
            lScene->mNodes.emplace_back(new PlainNode);
            PlainNode* lNode = lScene->mNodes.back().get();
            lNode->mName = lName;
            lNode->mParent = lParent;
            lParent->mChildren.push_back(lNode);
            lScene->mIndex.emplace(lName, lNode);
            lParent = lNode;
        }
        return lScene;
    });
}

void BM_BaselineFindMissing(benchmark::State& pState)
{
    const int lCount = static_cast<int>(pState.range(0));
    const std::vector<std::string> lNames = MakeNames(lCount);
    std::unique_ptr<PlainScene> lScene(BuildPlain(lNames));
    const std::string lMissing = "NoSuchJoint";
    for (auto _ : pState)
    {
        const PlainNode* lNode = WalkFind(lScene->mRoot, lMissing);
        benchmark::DoNotOptimize(lNode);
    }
    pState.counters["time_per_node"] = benchmark::Counter(
        static_cast<double>(pState.iterations()) * lCount,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
} // namespace

BENCHMARK(BM_BaselineBuild)->Arg(25000)->Arg(100000)->Arg(1000000)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SceneBuild)->Arg(25000)->Arg(100000)->Arg(1000000)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BaselineFindMissing)->Arg(25000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SceneFindMissing)->Arg(1000)->Arg(25000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BaselineDeepChain)->Arg(4000)->Arg(100000)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SceneDeepChain)->Arg(4000)->Arg(100000)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
