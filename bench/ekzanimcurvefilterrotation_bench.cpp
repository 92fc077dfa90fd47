// The rotation filters on three Euler curves of 100,000 and 1,000,000 linear keys, one per frame,
// whose X angle wraps from 180 to -180 every 36 keys, against a hand loop of V2VRef over a
// std::vector<EkzVector4> of the same keys in the same run:
// - the unroll filter (aim: within 2x of the hand loop);
// - the gimbal killer, which also inserts keys where steps stay large (aim: within 3x).
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/math/ekztransforms.h"
#include "ekzsdk/core/math/ekzvector4.h"
#include "ekzsdk/scene/animation/ekzanimcurve.h"
#include "ekzsdk/scene/animation/ekzanimcurvefilter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
typedef EkzAnimCurveDef D;

const EkzLongLong kFrame = 141120000 / 30;

EkzManager* Manager()
{
    static EkzManager* sManager = EkzManager::Create();
    return sManager;
}

// A wrapped angle: 10 degrees a frame, kept within -180 to 180.
float Angle(int pAxis, int pIndex)
{
    if (pAxis != 0)
        return static_cast<float>(pAxis * 0.5);
    return static_cast<float>(std::remainder(10.0 * pIndex, 360.0));
}

void MakeCurves(int pCount, EkzAnimCurve** pCurves)
{
    for (int c = 0; c < 3; ++c)
    {
        pCurves[c] = EkzAnimCurve::Create(Manager(), "");
        pCurves[c]->ResizeKeyBuffer(pCount);
        pCurves[c]->KeyModifyBegin();
        for (int i = 0; i < pCount; ++i)
            pCurves[c]->KeySet(i, EkzTime(kFrame * i), Angle(c, i), D::eInterpolationLinear);
        pCurves[c]->KeyModifyEnd();
    }
}

template <class Filter> void RunFilter(benchmark::State& pState)
{
    const int lCount = static_cast<int>(pState.range(0));
    for (auto _ : pState)
    {
        pState.PauseTiming();
        EkzAnimCurve* lCurves[3];
        MakeCurves(lCount, lCurves);
        Filter lFilter;
        pState.ResumeTiming();
        benchmark::DoNotOptimize(lFilter.Apply(lCurves, 3));
        pState.PauseTiming();
        for (EkzAnimCurve* lCurve : lCurves)
            lCurve->Destroy();
        pState.ResumeTiming();
    }
}

void BM_Unroll(benchmark::State& pState)
{
    RunFilter<EkzAnimCurveFilterUnroll>(pState);
}
BENCHMARK(BM_Unroll)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_GimbleKiller(benchmark::State& pState)
{
    RunFilter<EkzAnimCurveFilterGimbleKiller>(pState);
}
BENCHMARK(BM_GimbleKiller)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_V2VRefHandLoop(benchmark::State& pState)
{
    const int lCount = static_cast<int>(pState.range(0));
    std::vector<EkzVector4> lKeys(static_cast<size_t>(lCount));
    for (auto _ : pState)
    {
        pState.PauseTiming();
        for (int i = 0; i < lCount; ++i)
            lKeys[i] = EkzVector4(Angle(0, i), Angle(1, i), Angle(2, i), 0.0);
        pState.ResumeTiming();
        EkzRotationOrder lOrder(EkzEuler::eOrderXYZ);
        EkzVector4 lPrev(0.0, 0.0, 0.0, 0.0);
        for (EkzVector4& lKey : lKeys)
        {
            EkzVector4 lOut;
            lOrder.V2VRef(lOut, lKey, lPrev);
            lKey = lOut;
            lPrev = lOut;
        }
        benchmark::DoNotOptimize(lKeys.data());
    }
}
BENCHMARK(BM_V2VRefHandLoop)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
} // namespace
