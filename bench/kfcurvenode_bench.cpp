// Curve node evaluation against evaluating its curves by hand. A translation node of three
// 1,000-key cubic curves, with one additive next layer of three more, is evaluated at 1,000,000
// increasing times: with Evaluate (the raw walk over the base curves) against the three base
// curves through KFCurve::Evaluate, and with GeneralEvaluate (candidates off, the layer added)
// against the six curves through KFCurve::Evaluate with the layer added by hand.
#include "ekzsdk/scene/animation/kfcurvenode.h"

#include "randomkeys.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace
{
const int kKeyCount = 1000;
const int kTimeCount = 1000000;
const EkzLongLong kFrame = 141120000 / 30;


void Fill(KFCurve* pCurve, Random& pRandom)
{
    FillRandomCubicKeys(pCurve, pRandom, kKeyCount, [](int i) { return EkzTime(kFrame * i); });
}

struct Data
{
    KFCurveNode* mNode = nullptr;
    KFCurve* mBase[3] = {};
    KFCurve* mLayer[3] = {};
    std::vector<EkzTime> mTimes;

    Data()
    {
        KFCurve::AllocateGlobals();
        Random lRandom;
        mNode = FCurveNodeCreateFromDataType(KDataTypeLclTranslation::DataType, "T");
        mNode->CreateFCurve();
        KFCurveNode* lLayer = mNode->LayerCreate(1, true);
        for (int i = 0; i < 3; ++i)
        {
            mBase[i] = mNode->Get(i)->FCurveGet();
            mLayer[i] = lLayer->Get(i)->FCurveGet();
            Fill(mBase[i], lRandom);
            Fill(mLayer[i], lRandom);
        }
        const EkzLongLong lSpan = kFrame * (kKeyCount - 1);
        mTimes.reserve(kTimeCount);
        for (int i = 0; i < kTimeCount; ++i)
            mTimes.push_back(EkzTime(lSpan * i / kTimeCount));
    }
    ~Data()
    {
        mNode->Destroy();
        KFCurve::FreeGlobals();
    }
};

Data& GetData()
{
    static Data sData;
    return sData;
}

// Sums the three values that pStep writes at every time; pStep gets the time, the values and
// two hints kept over the walk.
template <typename Step> void Run(benchmark::State& pState, Step pStep)
{
    Data& lData = GetData();
    for (auto _ : pState)
    {
        int lHints[2] = {0, 0};
        double lSum = 0.0;
        double lValues[3];
        for (const EkzTime& lTime : lData.mTimes)
        {
            pStep(lData, lTime, lValues, lHints);
            lSum += lValues[0] + lValues[1] + lValues[2];
        }
        benchmark::DoNotOptimize(lSum);
    }
    pState.SetItemsProcessed(static_cast<int64_t>(pState.iterations()) * kTimeCount);
}

void BM_NodeEvaluate(benchmark::State& pState)
{
    Run(pState, [](Data& pData, EkzTime pTime, double* pValues, int* pHints)
        { pData.mNode->Evaluate(pValues, pTime, &pHints[0]); });
}

void BM_CurvesEvaluateBaseline(benchmark::State& pState)
{
    Run(pState,
        [](Data& pData, EkzTime pTime, double* pValues, int* pHints)
        {
            for (int i = 0; i < 3; ++i)
                pValues[i] = pData.mBase[i]->Evaluate(pTime, &pHints[0]);
        });
}

void BM_NodeGeneralEvaluate(benchmark::State& pState)
{
    Run(pState, [](Data& pData, EkzTime pTime, double* pValues, int* pHints)
        { pData.mNode->GeneralEvaluate(pValues, pTime, &pHints[0], false); });
}

void BM_CurvesWithLayerBaseline(benchmark::State& pState)
{
    Run(pState,
        [](Data& pData, EkzTime pTime, double* pValues, int* pHints)
        {
            for (int i = 0; i < 3; ++i)
                pValues[i] = pData.mBase[i]->Evaluate(pTime, &pHints[0]);
            for (int i = 0; i < 3; ++i)
                pValues[i] += pData.mLayer[i]->Evaluate(pTime, &pHints[1]);
        });
}
} // namespace

BENCHMARK(BM_NodeEvaluate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CurvesEvaluateBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NodeGeneralEvaluate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CurvesWithLayerBaseline)->Unit(benchmark::kMillisecond);
