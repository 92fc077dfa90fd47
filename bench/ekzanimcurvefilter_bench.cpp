// The animation curve filters at 100,000 and 1,000,000 linear keys, each against a baseline in the
// same run:
// - the constant key reducer on a curve with flat stretches of 50 keys between ramps, against a
//   hand loop that finds the same runs in a std::vector<float> and compacts it;
// - the key synchroniser on three curves keyed every frame at offset times, against
//   std::set_union of their times and an evaluation of each curve there;
// - the resample filter at 1/30 s on a curve keyed every 1/24 s, against the animation
//   utilities' in-place resampling of the same curve.
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/scene/animation/ekzanimcurve.h"
#include "ekzsdk/scene/animation/ekzanimcurvefilter.h"
#include "ekzsdk/scene/animation/ekzanimutilities.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <iterator>
#include <vector>

namespace
{
typedef EkzAnimCurveDef D;

const EkzLongLong kSecond = 141120000;
const EkzLongLong kFrame = kSecond / 30;
const double kTolerance = 0.009;

EkzManager* Manager()
{
    static EkzManager* sManager = EkzManager::Create();
    return sManager;
}

float FlatThenRamp(int pIndex)
{
    const int lPhase = pIndex % 60;
    return lPhase < 50 ? static_cast<float>(pIndex / 60) : static_cast<float>(pIndex / 60) + 0.1f * (lPhase - 49);
}

// A linear curve keyed every pStep ticks from pOffset.
template <class Value>
EkzAnimCurve* MakeCurve(int pCount, EkzLongLong pStep, EkzLongLong pOffset, Value pValue)
{
    EkzAnimCurve* lCurve = EkzAnimCurve::Create(Manager(), "");
    lCurve->ResizeKeyBuffer(pCount);
    lCurve->KeyModifyBegin();
    for (int i = 0; i < pCount; ++i)
        lCurve->KeySet(i, EkzTime(pOffset + pStep * i), pValue(i), D::eInterpolationLinear);
    lCurve->KeyModifyEnd();
    return lCurve;
}

void BM_ConstantKeyReducer(benchmark::State& pState)
{
    const int lCount = static_cast<int>(pState.range(0));
    int lLeft = 0;
    for (auto _ : pState)
    {
        pState.PauseTiming();
        EkzAnimCurve* lCurve = MakeCurve(lCount, kFrame, 0, FlatThenRamp);
        pState.ResumeTiming();
        EkzAnimCurveFilterConstantKeyReducer lReducer;
        lReducer.Apply(*lCurve);
        lLeft = lCurve->KeyGetCount();
        pState.PauseTiming();
        lCurve->Destroy();
        pState.ResumeTiming();
    }
    pState.counters["left"] = lLeft;
}
BENCHMARK(BM_ConstantKeyReducer)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The same runs found from the last key down in a std::vector: the kept keys go into a second
// vector, reversed at the end.
void BM_ConstantRunsHandLoop(benchmark::State& pState)
{
    const int lCount = static_cast<int>(pState.range(0));
    std::vector<float> lValues(static_cast<size_t>(lCount));
    std::vector<EkzLongLong> lTimes(static_cast<size_t>(lCount));
    for (int i = 0; i < lCount; ++i)
    {
        lValues[i] = FlatThenRamp(i);
        lTimes[i] = kFrame * i;
    }
    size_t lLeft = 0;
    for (auto _ : pState)
    {
        std::vector<float> lKeptValues;
        std::vector<EkzLongLong> lKeptTimes;
        lKeptValues.reserve(lValues.size());
        lKeptTimes.reserve(lValues.size());
        // Key pIndex and the two on each side, as the curve stands while the run from pTop down
        // is scanned: above pTop only the kept keys remain.
        const auto lInBand = [&](int pIndex, int pTop, float pLow, float pHigh)
        {
            for (int lAbove = pIndex + 2; lAbove > pIndex; --lAbove)
            {
                float lValue;
                if (lAbove <= pTop)
                    lValue = lValues[lAbove];
                else if (static_cast<size_t>(lAbove - pTop) <= lKeptValues.size())
                    lValue = lKeptValues[lKeptValues.size() - (lAbove - pTop)];
                else
                    continue;
                if (!(lValue >= pLow && lValue <= pHigh))
                    return false;
            }
            for (int lBelow = pIndex; lBelow >= std::max(0, pIndex - 2); --lBelow)
                if (!(lValues[lBelow] >= pLow && lValues[lBelow] <= pHigh))
                    return false;
            return true;
        };
        int k = lCount - 1;
        while (k >= 0)
        {
            const double lCentre = lValues[k];
            const float lLow = static_cast<float>(lCentre - kTolerance);
            const float lHigh = static_cast<float>(lCentre + kTolerance);
            int m = k;
            while (m >= 0 && lInBand(m, k, lLow, lHigh))
                --m;
            if (m == k)
            {
                lKeptValues.push_back(lValues[k]);
                lKeptTimes.push_back(lTimes[k]);
                --k;
                continue;
            }
            if (m < 0)
                break;
            // The key that ended the run stays and starts none.
            lKeptValues.push_back(lValues[m]);
            lKeptTimes.push_back(lTimes[m]);
            k = m - 1;
        }
        std::reverse(lKeptValues.begin(), lKeptValues.end());
        std::reverse(lKeptTimes.begin(), lKeptTimes.end());
        lLeft = lKeptValues.size();
        benchmark::DoNotOptimize(lKeptTimes.data());
    }
    pState.counters["left"] = static_cast<double>(lLeft);
}
BENCHMARK(BM_ConstantRunsHandLoop)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Three curves of pCount / 3 keys each, one frame apart, the second and third a third and two
// thirds of a frame later: every time of one is new to the two others.
std::vector<EkzAnimCurve*> OffsetCurves(int pCount)
{
    std::vector<EkzAnimCurve*> lCurves;
    for (int c = 0; c < 3; ++c)
        lCurves.push_back(MakeCurve(pCount / 3, kFrame, c * kFrame / 3, [c](int i) { return static_cast<float>((i * (c + 3)) % 17); }));
    return lCurves;
}

void BM_KeySync(benchmark::State& pState)
{
    const int lCount = static_cast<int>(pState.range(0));
    int lKeys = 0;
    for (auto _ : pState)
    {
        pState.PauseTiming();
        std::vector<EkzAnimCurve*> lCurves = OffsetCurves(lCount);
        pState.ResumeTiming();
        EkzAnimCurveFilterKeySync lSync;
        lSync.Apply(lCurves.data(), 3);
        lKeys = lCurves[0]->KeyGetCount();
        pState.PauseTiming();
        for (EkzAnimCurve* lCurve : lCurves)
            lCurve->Destroy();
        pState.ResumeTiming();
    }
    pState.counters["keys"] = lKeys;
}
BENCHMARK(BM_KeySync)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_KeySyncSetUnion(benchmark::State& pState)
{
    const int lCount = static_cast<int>(pState.range(0));
    std::vector<EkzAnimCurve*> lCurves = OffsetCurves(lCount);
    size_t lKeys = 0;
    for (auto _ : pState)
    {
        std::vector<EkzLongLong> lUnion;
        for (EkzAnimCurve* lCurve : lCurves)
        {
            std::vector<EkzLongLong> lTimes(static_cast<size_t>(lCurve->KeyGetCount()));
            for (size_t i = 0; i < lTimes.size(); ++i)
                lTimes[i] = lCurve->KeyGetTime(static_cast<int>(i)).Get();
            std::vector<EkzLongLong> lMerged;
            lMerged.reserve(lUnion.size() + lTimes.size());
            std::set_union(lUnion.begin(), lUnion.end(), lTimes.begin(), lTimes.end(), std::back_inserter(lMerged));
            lUnion.swap(lMerged);
        }
        for (EkzAnimCurve* lCurve : lCurves)
        {
            std::vector<float> lValues(lUnion.size());
            int lHint = -1;
            for (size_t i = 0; i < lUnion.size(); ++i)
                lValues[i] = lCurve->Evaluate(EkzTime(lUnion[i]), &lHint);
            benchmark::DoNotOptimize(lValues.data());
        }
        lKeys = lUnion.size();
    }
    pState.counters["keys"] = static_cast<double>(lKeys);
    for (EkzAnimCurve* lCurve : lCurves)
        lCurve->Destroy();
}
BENCHMARK(BM_KeySyncSetUnion)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// A curve keyed every 1/24 s, resampled at 1/30 s over all its keys.
EkzAnimCurve* FilmCurve(int pCount)
{
    return MakeCurve(pCount, kSecond / 24, 0, [](int i) { return static_cast<float>((i * 7) % 23); });
}

template <class Resample> void ResampleRun(benchmark::State& pState, Resample pResample)
{
    const int lCount = static_cast<int>(pState.range(0));
    int lKeys = 0;
    for (auto _ : pState)
    {
        pState.PauseTiming();
        EkzAnimCurve* lCurve = FilmCurve(lCount);
        pState.ResumeTiming();
        pResample(*lCurve);
        lKeys = lCurve->KeyGetCount();
        pState.PauseTiming();
        lCurve->Destroy();
        pState.ResumeTiming();
    }
    pState.counters["keys"] = lKeys;
}

void BM_ResampleFilter(benchmark::State& pState)
{
    ResampleRun(pState,
                [](EkzAnimCurve& pCurve)
                {
                    EkzAnimCurveFilterResample lResample;
                    lResample.SetPeriodTime(EkzTime(kFrame));
                    lResample.Apply(pCurve);
                });
}
BENCHMARK(BM_ResampleFilter)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_ResampleUtilities(benchmark::State& pState)
{
    ResampleRun(pState, [](EkzAnimCurve& pCurve) { EkzAnimUtilities::Resample(pCurve, EkzTime(kFrame)); });
}
BENCHMARK(BM_ResampleUtilities)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
} // namespace
