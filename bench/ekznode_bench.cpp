// A node hierarchy against plain structs: building 100,000 nodes, each with a null attribute,
// below one root, and finding 1,000 of them by name with a recursive FindChild on the root. The
// baseline builds structs with a parent pointer, a child vector, an attribute struct and a
// std::unordered_map name index, and finds the same names through the index; a second baseline
// finds them by the same pre-order walk over the structs, which is the search FindChild does.
// Two shapes: a tree with 10 children per node (5 levels) and a flat hierarchy where every node
// is a child of the root. Names are made before the measurement.
// The first search after a build is measured apart: a search for a name no node has, so that it
// passes every node, right after building 10^4, 10^5 or 10^6 nodes in the tree shape, against
// the same walk over structs just built. Each iteration builds again, outside the measurement.
// Both searches start from caches emptied after the build: building the nodes passes over far
// more memory than the caches hold and leaves few of them there (their first search takes
// about as long with the caches emptied as without), while 10^4 structs fit in the caches
// whole, so a walk over structs still cached would weigh the size of what was built, not the
// search. That walk is kept apart, as the in-cache baseline.
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekznull.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

namespace
{
const int kNodeCount = 100000;
const int kFindCount = 1000;
const int kFanOut = 10;

enum EShape
{
    kTree = 0,
    kFlat = 1
};

const std::vector<std::string>& Names()
{
    static const std::vector<std::string> sNames = []
    {
        std::vector<std::string> lNames;
        lNames.reserve(kNodeCount);
        for (int i = 0; i < kNodeCount; ++i)
            lNames.push_back("Joint" + std::to_string(i));
        return lNames;
    }();
    return sNames;
}

// Every 100th node, in a shuffled but repeatable order.
const std::vector<int>& Wanted()
{
    static const std::vector<int> sWanted = []
    {
        std::vector<int> lWanted;
        for (int i = 0; i < kFindCount; ++i)
            lWanted.push_back(i * (kNodeCount / kFindCount) + 7);
        std::mt19937 lRandom(20240613u);
        std::shuffle(lWanted.begin(), lWanted.end(), lRandom);
        return lWanted;
    }();
    return sWanted;
}

// The parent of node i: the root (-1) for the first level, else the node one level up, so that
// node k has the children 10(k+1) to 10(k+1)+9. A flat hierarchy puts every node below the root.
int ParentIndex(int pIndex, EShape pShape)
{
    if (pShape == kFlat || pIndex < kFanOut)
        return -1;
    return pIndex / kFanOut - 1;
}

// ---------------------------------------------------------------------------------------------
// The nodes.

EkzNode* BuildNodes(EkzManager* pManager, EShape pShape)
{
    const std::vector<std::string>& lNames = Names();
    EkzNode* lRoot = EkzNode::Create(pManager, "Root");
    std::vector<EkzNode*> lNodes(kNodeCount);
    for (int i = 0; i < kNodeCount; ++i)
    {
        EkzNode* lNode = EkzNode::Create(pManager, lNames[i].c_str());
        lNode->AddNodeAttribute(EkzNull::Create(pManager, lNames[i].c_str()));
        const int lParent = ParentIndex(i, pShape);
        (lParent < 0 ? lRoot : lNodes[lParent])->AddChild(lNode);
        lNodes[i] = lNode;
    }
    return lRoot;
}

void BuildNodes(benchmark::State& pState, EShape pShape)
{
    EkzManager* lManager = EkzManager::Create();
    for (auto _ : pState)
    {
        EkzNode* lRoot = BuildNodes(lManager, pShape);
        pState.PauseTiming();
        if (lRoot->GetChildCount(true) != kNodeCount)
            pState.SkipWithError("the hierarchy is incomplete");
        lManager->Clear();
        pState.ResumeTiming();
    }
    lManager->Destroy();
    pState.SetItemsProcessed(pState.iterations() * kNodeCount);
}

void FindNodes(benchmark::State& pState, EShape pShape)
{
    EkzManager* lManager = EkzManager::Create();
    EkzNode* lRoot = BuildNodes(lManager, pShape);
    const std::vector<std::string>& lNames = Names();
    const std::vector<int>& lWanted = Wanted();
    for (auto _ : pState)
    {
        int lFound = 0;
        for (int lIndex : lWanted)
        {
            EkzNode* lNode = lRoot->FindChild(lNames[lIndex].c_str());
            lFound += lNode != nullptr;
            benchmark::DoNotOptimize(lNode);
        }
        if (lFound != kFindCount)
            pState.SkipWithError("a node was not found");
    }
    lManager->Destroy();
    pState.SetItemsProcessed(pState.iterations() * kFindCount);
}

void BM_NodeBuildTree(benchmark::State& pState)
{
    BuildNodes(pState, kTree);
}
void BM_NodeBuildFlat(benchmark::State& pState)
{
    BuildNodes(pState, kFlat);
}
void BM_NodeFindChildTree(benchmark::State& pState)
{
    FindNodes(pState, kTree);
}
void BM_NodeFindChildFlat(benchmark::State& pState)
{
    FindNodes(pState, kFlat);
}

// ---------------------------------------------------------------------------------------------
// The baseline.

struct PlainAttribute
{
    std::string mName;
    double mSize = 100.0;
    int mLook = 1;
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

void BuildPlain(PlainScene& pScene, EShape pShape)
{
    const std::vector<std::string>& lNames = Names();
    pScene.mNodes.emplace_back(new PlainNode);
    pScene.mRoot = pScene.mNodes.back().get();
    pScene.mRoot->mName = "Root";
    std::vector<PlainNode*> lNodes(kNodeCount);
    for (int i = 0; i < kNodeCount; ++i)
    {
        pScene.mNodes.emplace_back(new PlainNode);
        PlainNode* lNode = pScene.mNodes.back().get();
        lNode->mName = lNames[i];
        lNode->mAttribute.reset(new PlainAttribute);
        lNode->mAttribute->mName = lNames[i];
        const int lParent = ParentIndex(i, pShape);
        lNode->mParent = lParent < 0 ? pScene.mRoot : lNodes[lParent];
        lNode->mParent->mChildren.push_back(lNode);
        pScene.mIndex.emplace(lNames[i], lNode);
        lNodes[i] = lNode;
    }
}

// The same search as FindChild: depth first, pre-order, first match.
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

void BuildPlain(benchmark::State& pState, EShape pShape)
{
    for (auto _ : pState)
    {
        PlainScene lScene;
        BuildPlain(lScene, pShape);
        benchmark::DoNotOptimize(lScene.mRoot);
        pState.PauseTiming();
        {
            PlainScene lGone(std::move(lScene));
        }
        pState.ResumeTiming();
    }
    pState.SetItemsProcessed(pState.iterations() * kNodeCount);
}

void FindPlain(benchmark::State& pState, EShape pShape, bool pByWalk)
{
    PlainScene lScene;
    BuildPlain(lScene, pShape);
    const std::vector<std::string>& lNames = Names();
    const std::vector<int>& lWanted = Wanted();
    for (auto _ : pState)
    {
        int lFound = 0;
        for (int lIndex : lWanted)
        {
            const PlainNode* lNode = nullptr;
            if (pByWalk)
            {
                lNode = WalkFind(lScene.mRoot, lNames[lIndex]);
            }
            else
            {
                auto lEntry = lScene.mIndex.find(lNames[lIndex]);
                lNode = lEntry == lScene.mIndex.end() ? nullptr : lEntry->second;
            }
            lFound += lNode != nullptr;
            benchmark::DoNotOptimize(lNode);
        }
        if (lFound != kFindCount)
            pState.SkipWithError("a node was not found");
    }
    pState.SetItemsProcessed(pState.iterations() * kFindCount);
}

void BM_BaselineBuildTree(benchmark::State& pState)
{
    BuildPlain(pState, kTree);
}
void BM_BaselineBuildFlat(benchmark::State& pState)
{
    BuildPlain(pState, kFlat);
}
void BM_BaselineFindIndexTree(benchmark::State& pState)
{
    FindPlain(pState, kTree, false);
}
void BM_BaselineFindIndexFlat(benchmark::State& pState)
{
    FindPlain(pState, kFlat, false);
}
void BM_BaselineFindWalkTree(benchmark::State& pState)
{
    FindPlain(pState, kTree, true);
}
void BM_BaselineFindWalkFlat(benchmark::State& pState)
{
    FindPlain(pState, kFlat, true);
}
// ---------------------------------------------------------------------------------------------
// The first search after a build, passing every node.

const char* const kMissingName = "NoSuchJoint";

// Writes over a buffer several times the size of the last-level cache, so that what a build
// left in the caches is gone.
void EmptyCaches()
{
    static std::vector<char> sBuffer(std::size_t(128) << 20);
    for (std::size_t i = 0; i < sBuffer.size(); i += 64)
        sBuffer[i] = static_cast<char>(sBuffer[i] + 1);
    benchmark::DoNotOptimize(sBuffer.data());
}

void BuildNodes(EkzManager* pManager, int pCount, std::vector<EkzNode*>& pNodes)
{
    pNodes.resize(static_cast<size_t>(pCount));
    for (int i = 0; i < pCount; ++i)
    {
        const std::string lName = "Joint" + std::to_string(i);
        EkzNode* lNode = EkzNode::Create(pManager, lName.c_str());
        lNode->AddNodeAttribute(EkzNull::Create(pManager, lName.c_str()));
        const int lParent = ParentIndex(i, kTree);
        if (lParent >= 0)
            pNodes[static_cast<size_t>(lParent)]->AddChild(lNode);
        pNodes[static_cast<size_t>(i)] = lNode;
    }
}

void BM_NodeFirstFindChild(benchmark::State& pState)
{
    const int lCount = static_cast<int>(pState.range(0));
    EkzManager* lManager = EkzManager::Create();
    std::vector<EkzNode*> lNodes;
    for (auto _ : pState)
    {
        pState.PauseTiming();
        lManager->Clear();
        EkzNode* lRoot = EkzNode::Create(lManager, "Root");
        BuildNodes(lManager, lCount, lNodes);
        for (int i = 0; i < kFanOut && i < lCount; ++i)
            lRoot->AddChild(lNodes[static_cast<size_t>(i)]);
        EmptyCaches();
        pState.ResumeTiming();
        EkzNode* lFound = lRoot->FindChild(kMissingName);
        benchmark::DoNotOptimize(lFound);
        if (lFound)
            pState.SkipWithError("a missing name was found");
    }
    lManager->Destroy();
    pState.SetItemsProcessed(pState.iterations() * lCount);
}

void FirstFindWalk(benchmark::State& pState, bool pCold)
{
    const int lCount = static_cast<int>(pState.range(0));
    const std::string lMissing = kMissingName;
    for (auto _ : pState)
    {
        pState.PauseTiming();
        std::unique_ptr<PlainScene> lScene(new PlainScene);
        lScene->mNodes.emplace_back(new PlainNode);
        lScene->mRoot = lScene->mNodes.back().get();
        lScene->mRoot->mName = "Root";
        std::vector<PlainNode*> lNodes(static_cast<size_t>(lCount));
        for (int i = 0; i < lCount; ++i)
        {
            lScene->mNodes.emplace_back(new PlainNode);
            PlainNode* lNode = lScene->mNodes.back().get();
            lNode->mName = "Joint" + std::to_string(i);
            lNode->mAttribute.reset(new PlainAttribute);
            lNode->mAttribute->mName = lNode->mName;
            const int lParent = ParentIndex(i, kTree);
            lNode->mParent = lParent < 0 ? lScene->mRoot : lNodes[static_cast<size_t>(lParent)];
            lNode->mParent->mChildren.push_back(lNode);
            lNodes[static_cast<size_t>(i)] = lNode;
        }
        if (pCold)
            EmptyCaches();
        pState.ResumeTiming();
        const PlainNode* lFound = WalkFind(lScene->mRoot, lMissing);
        benchmark::DoNotOptimize(lFound);
        if (lFound)
            pState.SkipWithError("a missing name was found");
        pState.PauseTiming();
        lScene.reset();
        pState.ResumeTiming();
    }
    pState.SetItemsProcessed(pState.iterations() * lCount);
}

void BM_BaselineFirstFindWalk(benchmark::State& pState)
{
    FirstFindWalk(pState, true);
}
void BM_BaselineFirstFindWalkInCache(benchmark::State& pState)
{
    FirstFindWalk(pState, false);
}
} // namespace

BENCHMARK(BM_NodeBuildTree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BaselineBuildTree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NodeBuildFlat)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BaselineBuildFlat)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NodeFindChildTree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BaselineFindIndexTree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BaselineFindWalkTree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NodeFindChildFlat)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BaselineFindIndexFlat)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BaselineFindWalkFlat)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NodeFirstFindChild)->Arg(10000)->Iterations(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BaselineFirstFindWalk)->Arg(10000)->Iterations(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BaselineFirstFindWalkInCache)->Arg(10000)->Iterations(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NodeFirstFindChild)->Arg(100000)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BaselineFirstFindWalk)->Arg(100000)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BaselineFirstFindWalkInCache)->Arg(100000)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NodeFirstFindChild)->Arg(1000000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BaselineFirstFindWalk)->Arg(1000000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BaselineFirstFindWalkInCache)->Arg(1000000)->Iterations(3)->Unit(benchmark::kMillisecond);
