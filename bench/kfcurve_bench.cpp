// Keyframe curve storage against plain vectors. Filling a curve with 1,000,000 keys the way file
// readers do (size the storage, open a batch, write each slot's time and value and give it its
// attribute at the key count, close the batch, which re-shares the attributes) and reading every
// key back, against a reserved std::vector of (time, value) pairs filled and read the same way.
// Then creating and destroying 100,000 curves of 4 keys, against 100,000 vectors of 4 pairs.
#include "ekzsdk/scene/animation/kfcurve.h"

#include <benchmark/benchmark.h>

#include <utility>
#include <vector>

namespace
{
const int kKeyCount = 1000000;
const int kCurveCount = 100000;
const int kSmallKeyCount = 4;
const EkzLongLong kFrame = 141120000 / 30;

// The pools live as long as the program, as under an object manager.
struct Globals
{
    Globals() { KFCurve::AllocateGlobals(); }
    ~Globals() { KFCurve::FreeGlobals(); }
};

void EnsureGlobals()
{
    static Globals sGlobals;
}

KPriFCurveKeyAttr CubicAttr()
{
    KPriFCurveKeyAttr lAttr = {};
    lAttr.mFlags = 0x0108 | 0x2000;
    lAttr.mData[2] = KPriFCurveKeyAttr::MakeHalves(3000, 3000);
    return lAttr;
}

void FillCurve(KFCurve& pCurve, int pCount, const KPriFCurveKeyAttr& pAttr)
{
    pCurve.ResizeKeyBuffer(pCount);
    pCurve.KeyModifyBegin();
    for (int i = 0; i < pCount; ++i)
    {
        KPriFCurveKey* lKey = pCurve.InternalPriKeyGetPtr(i);
        lKey->mTime = EkzTime(kFrame * i);
        lKey->mValue = static_cast<float>(i) * 0.5f;
        pCurve.KeyAttrSet(i, pAttr);
    }
    pCurve.KeyModifyEnd();
}

void BM_CurveFillAndRead(benchmark::State& pState)
{
    EnsureGlobals();
    const KPriFCurveKeyAttr lAttr = CubicAttr();
    for (auto _ : pState)
    {
        KFCurve* lCurve = KFCurveCreate();
        FillCurve(*lCurve, kKeyCount, lAttr);
        EkzLongLong lTimes = 0;
        double lValues = 0.0;
        const int lCount = lCurve->KeyGetCount();
        for (int i = 0; i < lCount; ++i)
        {
            lTimes += lCurve->KeyGetTime(i).Get();
            lValues += lCurve->KeyGetValue(i);
        }
        benchmark::DoNotOptimize(lTimes);
        benchmark::DoNotOptimize(lValues);
        lCurve->Destroy();
    }
    pState.SetItemsProcessed(pState.iterations() * kKeyCount);
}
BENCHMARK(BM_CurveFillAndRead)->Unit(benchmark::kMillisecond);

void BM_VectorFillAndRead(benchmark::State& pState)
{
    for (auto _ : pState)
    {
        std::vector<std::pair<EkzTime, float>> lKeys;
        lKeys.reserve(kKeyCount);
        for (int i = 0; i < kKeyCount; ++i)
            lKeys.emplace_back(EkzTime(kFrame * i), static_cast<float>(i) * 0.5f);
        EkzLongLong lTimes = 0;
        double lValues = 0.0;
        for (const auto& lKey : lKeys)
        {
            lTimes += lKey.first.Get();
            lValues += lKey.second;
        }
        benchmark::DoNotOptimize(lTimes);
        benchmark::DoNotOptimize(lValues);
    }
    pState.SetItemsProcessed(pState.iterations() * kKeyCount);
}
BENCHMARK(BM_VectorFillAndRead)->Unit(benchmark::kMillisecond);

void BM_CurveCreateDestroySmall(benchmark::State& pState)
{
    EnsureGlobals();
    const KPriFCurveKeyAttr lAttr = CubicAttr();
    for (auto _ : pState)
    {
        for (int c = 0; c < kCurveCount; ++c)
        {
            KFCurve* lCurve = KFCurveCreate();
            FillCurve(*lCurve, kSmallKeyCount, lAttr);
            benchmark::DoNotOptimize(lCurve->KeyGetValue(kSmallKeyCount - 1));
            lCurve->Destroy();
        }
    }
    pState.SetItemsProcessed(pState.iterations() * kCurveCount);
}
BENCHMARK(BM_CurveCreateDestroySmall)->Unit(benchmark::kMillisecond);

void BM_VectorCreateDestroySmall(benchmark::State& pState)
{
    for (auto _ : pState)
    {
        for (int c = 0; c < kCurveCount; ++c)
        {
            std::vector<std::pair<EkzTime, float>> lKeys;
            lKeys.reserve(kSmallKeyCount);
            for (int i = 0; i < kSmallKeyCount; ++i)
                lKeys.emplace_back(EkzTime(kFrame * i), static_cast<float>(i) * 0.5f);
            benchmark::DoNotOptimize(lKeys.back().second);
        }
    }
    pState.SetItemsProcessed(pState.iterations() * kCurveCount);
}
BENCHMARK(BM_VectorCreateDestroySmall)->Unit(benchmark::kMillisecond);
} // namespace
