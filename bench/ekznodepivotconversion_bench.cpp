// The pivot conversion of a hierarchy, ResetPivotSetAndConvertAnimation at 30 frames a second,
// against baking the same motion through the evaluator: EkzAnimStack::BakeLayers of the same
// nodes at the same period, in the same run. Every node (10 children per node) has a rotation
// pivot, a rotation offset and 100-key translation, rotation and scaling curves, one key a frame;
// the baseline's curves sit in a second layer so that the bake samples every one of them.
// 1,000 and 10,000 nodes show the growth: the conversion grows linearly, the bake somewhat faster
// (about 3 s and 50 s on one core), so each size runs once. Both scenes are built again, untimed,
// for each run.
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/scene/animation/ekzanimcurve.h"
#include "ekzsdk/scene/animation/ekzanimcurvenode.h"
#include "ekzsdk/scene/animation/ekzanimevaluator.h"
#include "ekzsdk/scene/animation/ekzanimlayer.h"
#include "ekzsdk/scene/animation/ekzanimstack.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekznode.h"

#include "benchsupport.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

namespace
{
const int kFanOut = 10;
const int kKeys = 100;
const double kRate = 30.0;

struct BenchScene
{
    EkzManager* mManager = nullptr;
    EkzScene* mScene = nullptr;
    EkzAnimStack* mStack = nullptr;
    EkzAnimLayer* mLayer = nullptr;
    EkzNode* mTop = nullptr;

    ~BenchScene()
    {
        if (mManager)
            mManager->Destroy();
    }
};

EkzTime Frame(int pIndex)
{
    EkzTime lTime;
    lTime.SetSecondDouble(pIndex / kRate);
    return lTime;
}

// One key a frame, a smooth value per node, channel and kind.
EkzAnimCurve* Keyed(EkzScene* pScene, int pNode, int pChannel, int pKind)
{
    EkzAnimCurve* lCurve = EkzAnimCurve::Create(pScene, "");
    lCurve->KeyModifyBegin();
    for (int k = 0; k < kKeys; ++k)
    {
        const double lPhase = 0.05 * k + 0.3 * pChannel + 0.01 * (pNode % 17);
        const double lValue = pKind == 0 ? 2.0 * std::sin(lPhase) : pKind == 1 ? 40.0 * std::sin(lPhase)
                                                                               : 1.0 + 0.2 * std::sin(lPhase);
        const int lIndex = lCurve->KeyAdd(Frame(k));
        lCurve->KeySet(lIndex, Frame(k), static_cast<float>(lValue), EkzAnimCurveDef::eInterpolationCubic);
    }
    lCurve->KeyModifyEnd();
    return lCurve;
}

// pNodes nodes under one top node below the root, each animated in the layer.
void Build(BenchScene& pScene, int pNodes, bool pSecondLayer)
{
    pScene.mManager = EkzManager::Create();
    pScene.mScene = EkzScene::Create(pScene.mManager, "bench");
    pScene.mStack = EkzAnimStack::Create(pScene.mScene, "stack");
    EkzAnimLayer* lBase = EkzAnimLayer::Create(pScene.mStack, "base");
    pScene.mLayer = pSecondLayer ? EkzAnimLayer::Create(pScene.mStack, "upper") : lBase;
    pScene.mScene->SetCurrentAnimationStack(pScene.mStack);
    std::vector<EkzNode*> lNodes;
    lNodes.reserve(pNodes);
    for (int i = 0; i < pNodes; ++i)
    {
        EkzNode* lNode = EkzNode::Create(pScene.mScene, "n");
        EkzNode* lParent = i == 0 ? pScene.mScene->GetRootNode() : lNodes[(i - 1) / kFanOut];
        lParent->AddChild(lNode);
        lNodes.push_back(lNode);
        lNode->SetRotationPivot(EkzNode::eSourcePivot, EkzVector4(0.1 * (i % 5), 0.5, 0.0, 1.0));
        lNode->SetRotationOffset(EkzNode::eSourcePivot, EkzVector4(0.0, 0.0, 0.25 * (i % 3), 1.0));
        lNode->UpdatePropertiesFromPivotsAndLimits();
        EkzProperty* lProperties[3] = {&lNode->LclTranslation, &lNode->LclRotation, &lNode->LclScaling};
        for (int lKind = 0; lKind < 3; ++lKind)
        {
            EkzAnimCurveNode* lCurveNode = lProperties[lKind]->GetCurveNode(pScene.mLayer, true);
            for (unsigned int c = 0; c < 3; ++c)
                lCurveNode->ConnectToChannel(Keyed(pScene.mScene, i, static_cast<int>(c), lKind), c);
        }
    }
    pScene.mTop = lNodes[0];
}

void ConvertAgainstBake(benchmark::State& pState)
{
    const int lNodes = static_cast<int>(pState.range(0));
    double lConvertSeconds = 0.0;
    double lBakeSeconds = 0.0;
    EkzTime lPeriod;
    lPeriod.SetSecondDouble(1.0 / kRate);
    for (auto _ : pState)
    {
        pState.PauseTiming();
        {
            BenchScene lScene;
            Build(lScene, lNodes, false);
            const auto lStart = std::chrono::steady_clock::now();
            lScene.mTop->ResetPivotSetAndConvertAnimation(kRate, false, false, false);
            lConvertSeconds += EkzBench::Seconds(lStart);
        }
        {
            BenchScene lScene;
            Build(lScene, lNodes, true);
            const auto lStart = std::chrono::steady_clock::now();
            const bool lBaked = lScene.mStack->BakeLayers(lScene.mScene->GetAnimationEvaluator(), Frame(0),
                                                          Frame(kKeys - 1), lPeriod);
            lBakeSeconds += EkzBench::Seconds(lStart);
            if (!lBaked)
                pState.SkipWithError("the bake refused");
        }
        pState.ResumeTiming();
    }
    const double lRuns = static_cast<double>(std::max<benchmark::IterationCount>(pState.iterations(), 1));
    pState.counters["convert_s"] = lConvertSeconds / lRuns;
    pState.counters["bake_s"] = lBakeSeconds / lRuns;
    pState.counters["convert_over_bake"] = EkzBench::Ratio(lConvertSeconds, lBakeSeconds);
    pState.counters["convert_us_per_node"] = 1e6 * lConvertSeconds / lRuns / lNodes;
}
} // namespace

BENCHMARK(ConvertAgainstBake)->Arg(1000)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);
