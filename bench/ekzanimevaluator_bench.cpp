// A scene's evaluator on animated properties: 10,000 double properties, each animated by a
// one-channel curve node in the base layer of the current stack with a 100-key cubic curve,
// evaluated at 1,000 increasing times through GetPropertyValue, against KFCurve::Evaluate on the
// same engine records with one key hint per curve.
#include "ekzsdk/core/ekzdatatypes.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/scene/animation/ekzanimcurve.h"
#include "ekzsdk/scene/animation/ekzanimcurvenode.h"
#include "ekzsdk/scene/animation/ekzanimevaluator.h"
#include "ekzsdk/scene/animation/ekzanimlayer.h"
#include "ekzsdk/scene/animation/ekzanimstack.h"
#include "ekzsdk/scene/animation/kfcurve.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekznode.h"

#include "benchsupport.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

namespace
{
typedef EkzAnimCurveDef D;

const int kNodeCount = 100;
const int kPropertiesPerNode = 100;
const int kKeyCount = 100;
const int kTimeCount = 1000;
const EkzLongLong kFrame = 141120000 / 30;

struct Data
{
    EkzManager* mManager;
    EkzScene* mScene;
    // mProperties[i] and mRecords[i] belong to the same curve, both pushed at i = n * 100 + p, so
    // the two benchmarks sum the same channels in the same order.
    std::vector<EkzProperty> mProperties;
    std::vector<KFCurve*> mRecords;
    std::vector<EkzTime> mTimes;

    Data() : mManager(EkzManager::Create())
    {
        mScene = EkzScene::Create(mManager, "scene");
        EkzAnimStack* lStack = EkzAnimStack::Create(mScene, "stack");
        EkzAnimLayer* lLayer = EkzAnimLayer::Create(lStack, "base");
        mScene->SetCurrentAnimationStack(lStack);
        char lName[32];
        for (int n = 0; n < kNodeCount; ++n)
        {
            EkzNode* lNode = EkzNode::Create(mScene, "node");
            mScene->GetRootNode()->AddChild(lNode);
            for (int p = 0; p < kPropertiesPerNode; ++p)
            {
                snprintf(lName, sizeof(lName), "P%d", p);
                EkzProperty lProperty = EkzProperty::Create(lNode, EkzDoubleDT, lName);
                lProperty.ModifyFlag(EkzPropertyFlags::eAnimatable, true);
                EkzAnimCurve* lCurve = lProperty.GetCurve(lLayer, true);
                lCurve->ResizeKeyBuffer(kKeyCount);
                lCurve->KeyModifyBegin();
                // Values stay within 0 to 12 and move by +7 or -6 from key to key: P0 gets 0, 7,
                // 1, 8 and so on. They depend on p % 13 alone, so P0 and P13 hold equal keys in
                // separate curves.
                for (int k = 0; k < kKeyCount; ++k)
                    lCurve->KeySet(k, EkzTime(kFrame * k), static_cast<float>((k * 7 + p) % 13), D::eInterpolationCubic);
                lCurve->KeyModifyEnd();
                mProperties.push_back(lProperty);
                mRecords.push_back(lCurve->GetKFCurve());
            }
        }
        mTimes = EkzBench::TimesAcrossKeys(kFrame, kKeyCount, kTimeCount);
    }
    ~Data() { mManager->Destroy(); }
};

Data& GetData()
{
    // Built on the first call, which each benchmark makes ahead of its timed loop, so creating the
    // 10,000 curves stays out of the measurements.
    static Data sData;
    return sData;
}

void Count(benchmark::State& pState)
{
    // One item is one property at one time, 10,000,000 per iteration. The cast comes first so that
    // the whole product is computed in 64 bits: 215 iterations already exceed a 32-bit int.
    pState.SetItemsProcessed(static_cast<int64_t>(pState.iterations()) * kTimeCount * kNodeCount *
                             kPropertiesPerNode);
}

void BM_EvaluatorPropertyValues(benchmark::State& pState)
{
    Data& lData = GetData();
    EkzAnimEvaluator* lEvaluator = lData.mScene->GetAnimationEvaluator();
    for (auto _ : pState)
    {
        double lSum = 0.0;
        for (const EkzTime& lTime : lData.mTimes)
        {
            for (EkzProperty& lProperty : lData.mProperties)
            {
                // Reset for each property, so a Get that wrote nothing would add 0 rather than the
                // previous property's value.
                double lValue = 0.0;
                lEvaluator->GetPropertyValue(lProperty, lTime).Get(&lValue, eEkzDouble);
                lSum += lValue;
            }
        }
        // Handing over the sum keeps the compiler from dropping the evaluations as unused work.
        benchmark::DoNotOptimize(lSum);
    }
    Count(pState);
}

void BM_RecordEvaluateBaseline(benchmark::State& pState)
{
    Data& lData = GetData();
    // The hints outlive a pass: each new pass goes back to the first time with the hints that the
    // last time left behind.
    std::vector<int> lHints(lData.mRecords.size(), 0);
    for (auto _ : pState)
    {
        double lSum = 0.0;
        for (const EkzTime& lTime : lData.mTimes)
        {
            // The same index picks the record and its hint, so no two curves share one.
            for (size_t i = 0; i < lData.mRecords.size(); ++i)
                lSum += lData.mRecords[i]->Evaluate(lTime, &lHints[i]);
        }
        benchmark::DoNotOptimize(lSum);
    }
    Count(pState);
}
} // namespace

BENCHMARK(BM_EvaluatorPropertyValues)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecordEvaluateBaseline)->Unit(benchmark::kMillisecond);
