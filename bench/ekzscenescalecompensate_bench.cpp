// Scale compensation of whole subtrees at real sizes: N nodes in a tree of fan-out 10 below a
// child of the root, each of inherit type eInheritRrs with a 100-key X scaling curve, converted
// in one call. The baseline, timed in the same iteration, is a hand loop over the same tree that
// copies each node's and its parent's keys into std::vectors and divides them key by key.
// Counters: nanoseconds per node of both, and their ratio.
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/scene/animation/ekzanimcurve.h"
#include "ekzsdk/scene/animation/ekzanimlayer.h"
#include "ekzsdk/scene/animation/ekzanimstack.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekznode.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

namespace
{
const int kFanOut = 10;
const int kKeys = 100;

struct Tree
{
    EkzManager* mManager = nullptr;
    EkzScene* mScene = nullptr;
    EkzNode* mTop = nullptr;
    std::vector<EkzNode*> mNodes;
    std::vector<int> mParents;
    std::vector<EkzAnimCurve*> mCurves;
};

void Build(Tree& pTree, int pCount)
{
    pTree.mManager = EkzManager::Create();
    pTree.mScene = EkzScene::Create(pTree.mManager, "scene");
    EkzAnimLayer* lLayer = EkzAnimLayer::Create(EkzAnimStack::Create(pTree.mScene, "stack"), "layer");
    pTree.mTop = EkzNode::Create(pTree.mScene, "top");
    pTree.mScene->GetRootNode()->AddChild(pTree.mTop);
    pTree.mNodes.assign(pCount, nullptr);
    pTree.mParents.assign(pCount, -1);
    pTree.mCurves.assign(pCount, nullptr);
    for (int i = 0; i < pCount; ++i)
    {
        EkzNode* lNode = EkzNode::Create(pTree.mScene, ("n" + std::to_string(i)).c_str());
        lNode->InheritType.Set(EkzTransform::eInheritRrs);
        lNode->LclScaling.Set(EkzDouble3(2.0, 2.0, 2.0));
        const int lParent = i < kFanOut ? -1 : i / kFanOut - 1;
        (lParent < 0 ? pTree.mTop : pTree.mNodes[lParent])->AddChild(lNode);
        EkzAnimCurve* lCurve = lNode->LclScaling.GetCurve(lLayer, "X", true);
        lCurve->KeyModifyBegin();
        for (int k = 0; k < kKeys; ++k)
        {
            EkzTime lTime;
            lTime.SetSecondDouble(k / 30.0);
            const int lIndex = lCurve->KeyAdd(lTime);
            lCurve->KeySet(lIndex, lTime, 1.0f + 0.01f * ((i + k) % 50), EkzAnimCurveDef::eInterpolationLinear);
        }
        lCurve->KeyModifyEnd();
        pTree.mNodes[i] = lNode;
        pTree.mParents[i] = lParent;
        pTree.mCurves[i] = lCurve;
    }
}

// Children before parents, as the conversion goes: dividing a node's keys by its parent's
// unchanged ones.
double HandLoop(const Tree& pTree)
{
    double lSum = 0.0;
    for (int i = static_cast<int>(pTree.mNodes.size()) - 1; i >= 0; --i)
    {
        const int lParent = pTree.mParents[i];
        if (lParent < 0)
            continue;
        EkzAnimCurve* lChild = pTree.mCurves[i];
        EkzAnimCurve* lParentCurve = pTree.mCurves[lParent];
        std::vector<float> lChildKeys(lChild->KeyGetCount());
        std::vector<float> lParentKeys(lParentCurve->KeyGetCount());
        for (size_t k = 0; k < lChildKeys.size(); ++k)
            lChildKeys[k] = lChild->KeyGetValue(static_cast<int>(k));
        for (size_t k = 0; k < lParentKeys.size(); ++k)
            lParentKeys[k] = lParentCurve->KeyGetValue(static_cast<int>(k));
        for (size_t k = 0; k < lChildKeys.size() && k < lParentKeys.size(); ++k)
            lChildKeys[k] /= lParentKeys[k];
        lSum += lChildKeys.empty() ? 0.0 : lChildKeys[0];
    }
    return lSum;
}

void BM_UpdateScaleCompensate(benchmark::State& pState)
{
    const int lCount = static_cast<int>(pState.range(0));
    double lSdk = 0.0;
    double lBaseline = 0.0;
    for (auto _ : pState)
    {
        Tree lTree;
        Build(lTree, lCount);
        auto lStart = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(HandLoop(lTree));
        const double lHand = std::chrono::duration<double>(std::chrono::steady_clock::now() - lStart).count();
        EkzScene::ScaleCompensateOptions lOptions;
        lStart = std::chrono::steady_clock::now();
        lTree.mScene->UpdateScaleCompensate(lTree.mTop, lOptions);
        const double lTime = std::chrono::duration<double>(std::chrono::steady_clock::now() - lStart).count();
        pState.SetIterationTime(lTime);
        lSdk += lTime;
        lBaseline += lHand;
        lTree.mManager->Destroy();
    }
    const double lNodes = static_cast<double>(pState.iterations()) * lCount;
    pState.counters["sdk_ns_per_node"] = lSdk * 1e9 / lNodes;
    pState.counters["baseline_ns_per_node"] = lBaseline * 1e9 / lNodes;
    pState.counters["ratio"] = lBaseline > 0.0 ? lSdk / lBaseline : 0.0;
}
BENCHMARK(BM_UpdateScaleCompensate)->Arg(10000)->Arg(100000)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
} // namespace
