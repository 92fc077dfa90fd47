// Curve records against plain field arrays: a 1,000,000-key curve written as a 4009 record into a
// binary native file in memory and read back into a new curve, against the same times and values
// written and read back as two arrays through the field layer. The ratio of the two is the cost
// of the record's attribute runs, of rebuilding the key storage and, with argument 1, of the
// legacy time unit that files ask for by default (argument 0 keeps times in ticks).
#include "ekzsdk/core/arch/ekzalloc.h"
#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/core/base/ekztimecode.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/scene/animation/kfcurve.h"

#include "memoryfile.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <vector>

namespace
{
const int kKeyCount = 1000000;
const EkzLongLong kFrame = 141120000 / 30;

KFCurve* MakeCurve()
{
    KFCurve* lCurve = KFCurveCreate();
    lCurve->ResizeKeyBuffer(kKeyCount);
    for (int i = 0; i < kKeyCount; ++i)
        lCurve->KeyAppendFast(EkzTime(kFrame * i), static_cast<float>(i % 97) * 0.5f);
    return lCurve;
}

void BM_CurveRecordWriteAndRead(benchmark::State& pState)
{
    EkzBench::EnsureCurvePools();
    const int lDefinition = EkzTCGetDefinition();
    EkzTCSetDefinition(pState.range(0) ? 127 : 0);
    KFCurve* lCurve = MakeCurve();
    for (auto _ : pState)
    {
        size_t lSize = 0;
        void* lBytes = EkzBench::WriteMemoryFile(
            [&](EkzIO& pIO) { lCurve->EkzStore(&pIO, false, true, KFCurve::V4009); }, lSize);
        KFCurve* lRead = KFCurveCreate();
        EkzBench::ReadMemoryFile(lBytes, lSize, [&](EkzIO& pIO) { lRead->EkzRetrieve(&pIO, false, true); });
        benchmark::DoNotOptimize(lRead->KeyGetValue(kKeyCount - 1));
        lRead->Destroy();
        EkzFree(lBytes);
    }
    lCurve->Destroy();
    EkzTCSetDefinition(lDefinition);
    pState.SetItemsProcessed(pState.iterations() * kKeyCount);
}
BENCHMARK(BM_CurveRecordWriteAndRead)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_TwoArraysWriteAndRead(benchmark::State& pState)
{
    std::vector<long long> lTimes(kKeyCount);
    std::vector<float> lValues(kKeyCount);
    for (int i = 0; i < kKeyCount; ++i)
    {
        lTimes[i] = kFrame * i;
        lValues[i] = static_cast<float>(i % 97) * 0.5f;
    }
    for (auto _ : pState)
    {
        size_t lSize = 0;
        void* lBytes = EkzBench::WriteMemoryFile(
            [&](EkzIO& pIO)
            {
                pIO.FieldWriteBegin("KeyTime");
                pIO.FieldWriteArrayLL(kKeyCount, lTimes.data(), 1, 0);
                pIO.FieldWriteEnd();
                pIO.FieldWriteBegin("KeyValueFloat");
                pIO.FieldWriteArrayF(kKeyCount, lValues.data(), 1, 0);
                pIO.FieldWriteEnd();
            },
            lSize);
        std::vector<long long> lReadTimes;
        std::vector<float> lReadValues;
        EkzBench::ReadMemoryFile(lBytes, lSize,
                                 [&](EkzIO& pIO)
                                 {
                                     int lCount = 0;
                                     if (pIO.FieldReadBegin("KeyTime"))
                                     {
                                         const long long* lData = pIO.FieldReadArrayLL(lCount);
                                         lReadTimes.assign(lData, lData + lCount);
                                     }
                                     if (pIO.FieldReadBegin("KeyValueFloat"))
                                     {
                                         const float* lData = pIO.FieldReadArrayF(lCount);
                                         lReadValues.assign(lData, lData + lCount);
                                     }
                                 });
        benchmark::DoNotOptimize(lReadValues.back());
        EkzFree(lBytes);
    }
    pState.SetItemsProcessed(pState.iterations() * kKeyCount);
}
BENCHMARK(BM_TwoArraysWriteAndRead)->Unit(benchmark::kMillisecond);
} // namespace
