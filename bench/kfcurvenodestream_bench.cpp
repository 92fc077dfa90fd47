// Take-node records against their curves alone: a three-channel node of 100,000 keys a channel
// written through the node record into a binary native file in memory and read back as a new
// node, against the same three curves written as three curve records and read back into new
// curves. The ratio is the cost of the node's own fields, of finding or making each channel and
// of the reader's walk of the nesting.
#include "ekzsdk/core/arch/ekzalloc.h"
#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/scene/animation/kfcurvenode.h"

#include "memoryfile.h"

#include <benchmark/benchmark.h>

#include <functional>

namespace
{
const int kKeyCount = 100000;
const EkzLongLong kFrame = 141120000 / 30;
const char* const kNames[3] = {"X", "Y", "Z"};

KFCurveNode* MakeNode()
{
    KFCurveNode* lNode = KFCurveNodeCreate("Lcl Translation", KDataTypeLclTranslation::DataType, KFCL_ADD, 0);
    for (int c = 0; c < 3; ++c)
    {
        KFCurveNode* lChannel = KFCurveNodeCreate(kNames[c], KDataTypeNumber::DataType, 0, 0);
        KFCurve* lCurve = KFCurveCreate();
        lCurve->ResizeKeyBuffer(kKeyCount);
        for (int i = 0; i < kKeyCount; ++i)
            lCurve->KeyAppendFast(EkzTime(kFrame * i), static_cast<float>((i + c) % 97) * 0.5f);
        lChannel->FCurveSet(lCurve, true);
        lNode->Add(lChannel);
    }
    return lNode;
}

void BM_NodeRecordWriteAndRead(benchmark::State& pState)
{
    EkzBench::EnsureCurvePools();
    KFCurveNode* lNode = MakeNode();
    for (auto _ : pState)
    {
        size_t lSize = 0;
        void* lBytes = EkzBench::WriteMemoryFile([&](EkzIO& pIO) { lNode->EkzStore(&pIO); }, lSize);
        KFCurveNode* lRead = nullptr;
        EkzBench::ReadMemoryFile(lBytes, lSize,
                                 [&](EkzIO& pIO) { lRead = KFCurveNodeCreate(&pIO, false, true); });
        benchmark::DoNotOptimize(lRead->Get(2)->FCurveGet()->KeyGetValue(kKeyCount - 1));
        lRead->Destroy();
        EkzFree(lBytes);
    }
    lNode->Destroy();
    pState.SetItemsProcessed(pState.iterations() * 3 * kKeyCount);
}
BENCHMARK(BM_NodeRecordWriteAndRead)->Unit(benchmark::kMillisecond);

void BM_ThreeCurveRecordsWriteAndRead(benchmark::State& pState)
{
    EkzBench::EnsureCurvePools();
    KFCurveNode* lNode = MakeNode();
    for (auto _ : pState)
    {
        size_t lSize = 0;
        void* lBytes = EkzBench::WriteMemoryFile(
            [&](EkzIO& pIO)
            {
                // The same nesting as the node's: one block holding the three records.
                pIO.FieldWriteBegin("Curves");
                pIO.FieldWriteBlockBegin();
                for (int c = 0; c < 3; ++c)
                {
                    pIO.FieldWriteBegin(kNames[c]);
                    pIO.FieldWriteBlockBegin();
                    lNode->Get(c)->FCurveGet()->EkzStore(&pIO);
                    pIO.FieldWriteBlockEnd();
                    pIO.FieldWriteEnd();
                }
                pIO.FieldWriteBlockEnd();
                pIO.FieldWriteEnd();
            },
            lSize);
        KFCurve* lRead[3] = {};
        EkzBench::ReadMemoryFile(lBytes, lSize,
                                 [&](EkzIO& pIO)
                                 {
                                     if (!pIO.FieldReadBegin("Curves") || !pIO.FieldReadBlockBegin())
                                         return;
                                     for (int c = 0; c < 3; ++c)
                                         if (pIO.FieldReadBegin(kNames[c]) && pIO.FieldReadBlockBegin())
                                         {
                                             lRead[c] = KFCurveCreate(&pIO, false, true);
                                             pIO.FieldReadBlockEnd();
                                             pIO.FieldReadEnd();
                                         }
                                     pIO.FieldReadBlockEnd();
                                     pIO.FieldReadEnd();
                                 });
        benchmark::DoNotOptimize(lRead[2]->KeyGetValue(kKeyCount - 1));
        for (KFCurve* lCurve : lRead)
            if (lCurve)
                lCurve->Destroy();
        EkzFree(lBytes);
    }
    lNode->Destroy();
    pState.SetItemsProcessed(pState.iterations() * 3 * kKeyCount);
}
BENCHMARK(BM_ThreeCurveRecordsWriteAndRead)->Unit(benchmark::kMillisecond);
} // namespace
