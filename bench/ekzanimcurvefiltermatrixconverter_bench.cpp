// The matrix converter on a node's nine transform curves of 100,000 and 1,000,000 linear keys,
// one per frame, sampled at the same 1/30 s period and taken from a rotation pivot to none,
// against a hand loop in the same run that composes the same sample matrices with EkzAMatrix and
// extracts T, R and S into vectors (aim: within 2x of the hand loop).
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/math/ekzaffinematrix.h"
#include "ekzsdk/core/math/ekzvector4.h"
#include "ekzsdk/scene/animation/ekzanimcurve.h"
#include "ekzsdk/scene/animation/ekzanimcurvefiltermatrixconverter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
typedef EkzAnimCurveDef D;
typedef EkzAnimCurveFilterMatrixConverter MC;

const EkzLongLong kFrame = 141120000 / 30;

EkzManager* Manager()
{
    static EkzManager* sManager = EkzManager::Create();
    return sManager;
}

// Curve c (T x, y, z, R x, y, z, S x, y, z) at key i.
float Value(int pCurve, int pIndex)
{
    const double lPhase = 0.01 * pIndex + pCurve;
    if (pCurve < 3)
        return static_cast<float>(std::sin(lPhase));
    if (pCurve < 6)
        return static_cast<float>(30.0 * std::sin(lPhase));
    return static_cast<float>(1.0 + 0.25 * std::sin(lPhase));
}

EkzAMatrix Pivot()
{
    EkzAMatrix lPivot;
    lPivot.SetT(EkzVector4(1.0, 0.5, -2.0, 1.0));
    return lPivot;
}

void BM_MatrixConverter(benchmark::State& pState)
{
    const int lCount = static_cast<int>(pState.range(0));
    for (auto _ : pState)
    {
        pState.PauseTiming();
        EkzAnimCurve* lCurves[9];
        for (int c = 0; c < 9; ++c)
        {
            lCurves[c] = EkzAnimCurve::Create(Manager(), "");
            lCurves[c]->ResizeKeyBuffer(lCount);
            lCurves[c]->KeyModifyBegin();
            for (int i = 0; i < lCount; ++i)
                lCurves[c]->KeySet(i, EkzTime(kFrame * i), Value(c, i), D::eInterpolationLinear);
            lCurves[c]->KeyModifyEnd();
        }
        MC lConverter;
        EkzTime lPeriod(kFrame);
        lConverter.SetResamplingPeriod(lPeriod);
        lConverter.SetSourceMatrix(MC::eRotationPivot, Pivot());
        pState.ResumeTiming();
        benchmark::DoNotOptimize(lConverter.Apply(lCurves, 9));
        pState.PauseTiming();
        for (EkzAnimCurve* lCurve : lCurves)
            lCurve->Destroy();
        pState.ResumeTiming();
    }
}
BENCHMARK(BM_MatrixConverter)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_ComposeAndExtractHandLoop(benchmark::State& pState)
{
    const int lCount = static_cast<int>(pState.range(0));
    std::vector<EkzVector4> lIn[3];
    std::vector<EkzVector4> lOut[3];
    for (int v = 0; v < 3; ++v)
    {
        lIn[v].resize(static_cast<size_t>(lCount));
        lOut[v].resize(static_cast<size_t>(lCount));
        for (int i = 0; i < lCount; ++i)
            lIn[v][i] = EkzVector4(Value(v * 3, i), Value(v * 3 + 1, i), Value(v * 3 + 2, i), 0.0);
    }
    const EkzAMatrix lPivot = Pivot();
    const EkzAMatrix lPivotInverse = lPivot.Inverse();
    for (auto _ : pState)
    {
        for (int i = 0; i < lCount; ++i)
        {
            EkzAMatrix lT;
            lT.SetT(lIn[0][i]);
            EkzAMatrix lR;
            lR.SetR(lIn[1][i]);
            EkzAMatrix lS;
            lS.SetS(lIn[2][i]);
            const EkzAMatrix lGlobal = lT * lPivot * lR * lPivotInverse * lS;
            const EkzVector4 lScaling = lGlobal.GetS();
            EkzAMatrix lN;
            lN.SetS(lScaling);
            lN = lGlobal * lN.Inverse();
            lOut[0][i] = lN.GetT();
            lOut[1][i] = lN.GetR();
            lOut[2][i] = lScaling;
        }
        benchmark::DoNotOptimize(lOut[0].data());
        benchmark::DoNotOptimize(lOut[1].data());
        benchmark::DoNotOptimize(lOut[2].data());
    }
}
BENCHMARK(BM_ComposeAndExtractHandLoop)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
} // namespace
