// The constant key reducer over a curve of 1,000,000 linear keys, flat stretches of 50 keys
// between ramps, against a hand loop that applies the same band test (each key and the two on
// either side within the tolerance of a centre) to a std::vector of values and removes the flat
// runs. The ratio is the cost of the key storage, of reading attributes and of rebuilding the
// curve without the runs.
#include "ekzsdk/scene/animation/kfcurve.h"
#include "ekzsdk/scene/animation/kfcurvefilter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace
{
const int kKeyCount = 1000000;
const EkzLongLong kFrame = 141120000 / 30;
const double kTolerance = 0.009;

struct Globals
{
    Globals() { KFCurve::AllocateGlobals(); }
    ~Globals() { KFCurve::FreeGlobals(); }
};

float ValueAt(int pIndex)
{
    const int lPhase = pIndex % 60;
    return lPhase < 50 ? static_cast<float>(pIndex / 60)
                       : static_cast<float>(pIndex / 60) + 0.1f * (lPhase - 49);
}

KFCurve* MakeCurve()
{
    KFCurve* lCurve = KFCurveCreate();
    lCurve->ResizeKeyBuffer(kKeyCount);
    // One batch, as a plotted or read curve: equal attributes end up shared.
    lCurve->KeyModifyBegin();
    for (int i = 0; i < kKeyCount; ++i)
    {
        KFCurveKey lKey;
        lKey.mTime = EkzTime(kFrame * i);
        lKey.mValue = ValueAt(i);
        lKey.mFlags = KFCURVE_INTERPOLATION_LINEAR;
        lKey.mData[2] = KPriFCurveKeyAttr::MakeHalves(3333, 3333);
        lCurve->KeySet(i, lKey);
    }
    lCurve->KeyModifyEnd();
    return lCurve;
}

void BM_ConstantKeyReducer(benchmark::State& pState)
{
    static Globals sGlobals;
    int lLeft = 0;
    for (auto _ : pState)
    {
        pState.PauseTiming();
        KFCurve* lCurve = MakeCurve();
        pState.ResumeTiming();
        KFCurveFilterConstantKeyReducer lReducer;
        lReducer.Apply(*lCurve);
        lLeft = lCurve->KeyGetCount();
        benchmark::DoNotOptimize(lLeft);
        pState.PauseTiming();
        lCurve->Destroy();
        pState.ResumeTiming();
    }
    pState.counters["left"] = lLeft;
    pState.SetItemsProcessed(pState.iterations() * kKeyCount);
}
BENCHMARK(BM_ConstantKeyReducer)->Unit(benchmark::kMillisecond);

// The same scan from the last key down over a std::vector of values: flat runs are marked
// while the scan reads the keys kept above them through a small list, and the vector is
// compacted once at the end.
void BM_HandBandLoop(benchmark::State& pState)
{
    std::vector<float> lSource(kKeyCount);
    std::vector<long long> lSourceTimes(kKeyCount);
    for (int i = 0; i < kKeyCount; ++i)
    {
        lSource[i] = ValueAt(i);
        lSourceTimes[i] = kFrame * i;
    }
    int lLeft = 0;
    for (auto _ : pState)
    {
        pState.PauseTiming();
        std::vector<float> lValues = lSource;
        std::vector<long long> lTimes = lSourceTimes;
        pState.ResumeTiming();
        const int lCount = static_cast<int>(lValues.size());
        std::vector<char> lRemoved(static_cast<size_t>(lCount), 0);
        std::vector<int> lKeptAbove;
        int lUntouched = lCount - 1;
        int lStop = lCount - 1;
        const auto lValueAt = [&](int pCurrent)
        {
            if (pCurrent <= lUntouched)
                return lValues[pCurrent];
            return lValues[lKeptAbove[lKeptAbove.size() - 1 -
                                      static_cast<size_t>(pCurrent - lUntouched - 1)]];
        };
        const auto lFlat = [&](int pIndex, float pLow, float pHigh)
        {
            for (int k = pIndex + 2; k >= pIndex - 2; --k)
            {
                if (k < 0 || k > lStop)
                    continue;
                const float lValue = lValueAt(k);
                if (!(lValue >= pLow && lValue <= pHigh))
                    return false;
            }
            return true;
        };
        int k = lStop;
        while (k >= 0)
        {
            const double lCentre = lValues[k];
            const float lLow = static_cast<float>(lCentre - kTolerance);
            const float lHigh = static_cast<float>(lCentre + kTolerance);
            int m = k;
            while (m >= 0 && lFlat(m, lLow, lHigh))
                --m;
            const int lRun = k - m;
            if (lRun == 0)
            {
                --k;
                continue;
            }
            for (int lKept = lUntouched; lKept > k; --lKept)
                lKeptAbove.push_back(lKept);
            std::fill(lRemoved.begin() + m + 1, lRemoved.begin() + k + 1, 1);
            lUntouched = m;
            lStop -= lRun;
            if (m < 0)
                break;
            k = m - 1;
        }
        int lTo = 0;
        for (int i = 0; i < lCount; ++i)
            if (!lRemoved[i])
            {
                lValues[lTo] = lValues[i];
                lTimes[lTo++] = lTimes[i];
            }
        lValues.resize(lTo);
        lTimes.resize(lTo);
        lLeft = lTo;
        benchmark::DoNotOptimize(lLeft);
    }
    pState.counters["left"] = lLeft;
    pState.SetItemsProcessed(pState.iterations() * kKeyCount);
}
BENCHMARK(BM_HandBandLoop)->Unit(benchmark::kMillisecond);
} // namespace
