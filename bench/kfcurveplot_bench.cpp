// Plotting in layers and resampling against doing the same by hand. 1,000 three-channel nodes,
// each with a base and two more additive layers of 100-key curves over 100 s, are plotted at
// 1/30 s into an output node, against GeneralEvaluate at the same times with the values appended
// to three new curves through KeyAppendFast. A 1,000-key curve is resampled into 1,000,000 keys,
// against a loop of Evaluate and KeyAppendFast over the same times.
#include "ekzsdk/scene/animation/kfcurveglobal.h"
#include "ekzsdk/scene/animation/kfcurvenode.h"
#include "ekzsdk/scene/animation/kfcurveutils.h"

#include "randomkeys.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace
{
// Two pairs of benchmarks share one data set: in each pair a library routine is timed against a
// hand-written loop over the same curves. GetData builds the set on first use, before the timed
// loops start, and the plot pair then writes to one output node and the resample pair to one
// target curve. Each result therefore replaces the one before it, and the key count read at the
// end belongs to the last one.
const int kNodeCount = 1000;
const int kLayerKeys = 100;
const EkzLongLong kSecond = 141120000;
const EkzLongLong kSpan = 100 * kSecond;
const EkzLongLong kPeriod = kSecond / 30;
const int kResampleKeys = 1000;
const int kSampleCount = 1000000;


// Spreads the keys evenly from 0 to exactly pSpan: with 100 keys over 14,112,000,000 ticks, key 1
// is at 142,545,454 (the division truncates) and key 99 at the full span. Multiplying before
// dividing keeps that last key exact. pKeys must be at least 2, or the divisor is zero.
void Fill(KFCurve* pCurve, Random& pRandom, int pKeys, EkzLongLong pSpan)
{
    FillRandomCubicKeys(pCurve, pRandom, pKeys, [&](int i) { return EkzTime(pSpan * i / (pKeys - 1)); });
}

// Owns its nodes and curves until program exit. The curve globals are allocated before the first
// curve is made and freed after the last one is destroyed; keep that order when adding members.
struct Data
{
    std::vector<KFCurveNode*> mNodes;
    KFCurveNode* mOutput = nullptr;
    KFCurve* mSource = nullptr;
    KFCurve* mTarget = nullptr;

    Data()
    {
        KFCurve::AllocateGlobals();
        Random lRandom;
        for (int n = 0; n < kNodeCount; ++n)
        {
            KFCurveNode* lNode = FCurveNodeCreateFromDataType(KDataTypeLclTranslation::DataType, "T");
            lNode->CreateFCurve();
            KFCurveNode* lLayer = lNode;
            for (int lId = 0; lId < 3; ++lId)
            {
                // Id 0 is the node itself; ids 1 and 2 are each created from the layer before, so
                // lLayer moves along the chain.
                if (lId > 0)
                    lLayer = lLayer->LayerCreate(lId, true);
                for (int i = 0; i < 3; ++i)
                    Fill(lLayer->Get(i)->FCurveGet(), lRandom, kLayerKeys, kSpan);
            }
            mNodes.push_back(lNode);
        }
        mOutput = FCurveNodeCreateFromDataType(KDataTypeLclTranslation::DataType, "T");
        mOutput->CreateFCurve();
        mSource = KFCurveCreate();
        Fill(mSource, lRandom, kResampleKeys, kSpan);
        mTarget = KFCurveCreate();
    }
    ~Data()
    {
        for (KFCurveNode* lNode : mNodes)
            lNode->Destroy();
        mOutput->Destroy();
        mSource->Destroy();
        mTarget->Destroy();
        KFCurve::FreeGlobals();
    }
};

Data& GetData()
{
    static Data sData;
    return sData;
}

void BM_PlotInLayers(benchmark::State& pState)
{
    Data& lData = GetData();
    for (auto _ : pState)
        for (KFCurveNode* lNode : lData.mNodes)
            KFCurve_PlotInLayers(lNode, nullptr, 0, 0, EkzTime(0), EkzTime(kSpan), EkzTime(kPeriod), lData.mOutput,
                                 nullptr, false, nullptr);
    benchmark::DoNotOptimize(lData.mOutput->Get(0)->FCurveGet()->KeyGetCount());
}

void BM_PlotByHandBaseline(benchmark::State& pState)
{
    Data& lData = GetData();
    for (auto _ : pState)
        for (KFCurveNode* lNode : lData.mNodes)
        {
            KFCurve* lCurves[3];
            for (KFCurve*& lCurve : lCurves)
                lCurve = KFCurveCreate();
            int lHint = 0;
            double lValues[4];
            // The plot's grid: every period until the first sample past the stop.
            for (EkzLongLong lTicks = 0;; lTicks += kPeriod)
            {
                lNode->GeneralEvaluate(lValues, EkzTime(lTicks), &lHint, false);
                for (int i = 0; i < 3; ++i)
                    lCurves[i]->KeyAppendFast(EkzTime(lTicks), static_cast<float>(lValues[i]));
                // Tested after the append, so the sample past the stop is kept: periods 0 to 3,000
                // lie within the span and 3,001 ends the loop, giving 3,002 keys a curve.
                if (lTicks > kSpan)
                    break;
            }
            for (int i = 0; i < 3; ++i)
                lData.mOutput->Get(i)->FCurveReplace(lCurves[i]);
        }
    benchmark::DoNotOptimize(lData.mOutput->Get(0)->FCurveGet()->KeyGetCount());
}

void BM_Resample(benchmark::State& pState)
{
    Data& lData = GetData();
    EkzTime lStart(0);
    EkzTime lPeriod(kSpan / kSampleCount);
    // The period is 14,112 ticks with no remainder. The stop is the time of the last sample,
    // 999,999 periods from the start, and not kSpan, which would be one period further on.
    EkzTime lStop(lPeriod.Get() * (kSampleCount - 1));
    for (auto _ : pState)
        KFCurveUtils::Resample(*lData.mSource, *lData.mTarget, lStart, lStop, lPeriod, KFCURVE_INTERPOLATION_CUBIC,
                               KFCURVE_TANGEANT_AUTO, false);
    benchmark::DoNotOptimize(lData.mTarget->KeyGetCount());
    pState.SetItemsProcessed(static_cast<int64_t>(pState.iterations()) * kSampleCount);
}

void BM_ResampleByHandBaseline(benchmark::State& pState)
{
    Data& lData = GetData();
    const EkzLongLong lPeriod = kSpan / kSampleCount;
    for (auto _ : pState)
    {
        KFCurve& lTarget = *lData.mTarget;
        // The target still holds the keys of the previous iteration or of the other resample
        // benchmark; without the clear, the new keys would be appended after them.
        lTarget.KeyClear();
        lTarget.ResizeKeyBuffer(kSampleCount, false);
        int lHint = 0;
        for (int i = 0; i < kSampleCount; ++i)
        {
            const EkzTime lTime(lPeriod * i);
            lTarget.KeyAppendFast(lTime, lData.mSource->Evaluate(lTime, &lHint));
        }
    }
    benchmark::DoNotOptimize(lData.mTarget->KeyGetCount());
    pState.SetItemsProcessed(static_cast<int64_t>(pState.iterations()) * kSampleCount);
}
} // namespace

BENCHMARK(BM_PlotInLayers)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlotByHandBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Resample)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResampleByHandBaseline)->Unit(benchmark::kMillisecond);
