// The animation curve against its engine record. Evaluation: 10,000,000 increasing and
// 1,000,000 random times on a 1,000-key cubic curve, through EkzAnimCurve::Evaluate and
// through KFCurve::Evaluate on the same record (the curve adds a check and a forward). Filling:
// 1,000,000 keys set in one batch through the curve's full KeySet, against the engine's own
// KeySet with a key record built the same way.
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/scene/animation/ekzanimcurve.h"
#include "ekzsdk/scene/animation/kfcurve.h"

#include "randomkeys.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace
{
typedef EkzAnimCurveDef D;

const int kKeyCount = 1000;
const int kIncreasingCount = 10000000;
const int kRandomCount = 1000000;
const int kFillCount = 1000000;
// The step between neighbouring keys, an exact 4,704,000. It is an EkzLongLong so that products
// with a key index are computed in that type: the last key of the fill lies near 4.7e12, far
// beyond 32 bits.
const EkzLongLong kFrame = 141120000 / 30;


// The input the benchmarks share, built once. One curve is filled here and afterwards only
// evaluated, while the fill benchmarks overwrite a curve and a record of their own, so they leave
// the evaluated keys alone and the benchmarks can run in any order.
struct Data
{
    EkzManager* mManager;
    EkzAnimCurve* mCurve;
    EkzAnimCurve* mFillCurve;
    KFCurve* mFillRecord;
    std::vector<EkzTime> mIncreasing;
    std::vector<EkzTime> mRandom;
    std::vector<float> mValues;

    Data() : mManager(EkzManager::Create())
    {
        // All random input is drawn from this one generator in sequence, so an extra draw in the
        // key loop also changes the random times and the fill values that follow.
        Random lRandom;
        mCurve = EkzAnimCurve::Create(mManager, "Curve");
        mCurve->ResizeKeyBuffer(kKeyCount);
        mCurve->KeyModifyBegin();
        for (int i = 0; i < kKeyCount; ++i)
            mCurve->KeySet(i, EkzTime(kFrame * i), lRandom.Unit() * 10.0f, D::eInterpolationCubic, D::eTangentUser,
                           lRandom.Unit() * 4.0f - 2.0f, lRandom.Unit() * 4.0f - 2.0f);
        mCurve->KeyModifyEnd();
        const EkzLongLong lSpan = kFrame * (kKeyCount - 1);
        mIncreasing.reserve(kIncreasingCount);
        // Multiplying before dividing keeps the times evenly spread: the span is 4,699,296,000, so
        // the first ones are 0, 469 and 939, with about 10,010 evaluations between two keys. The
        // largest product, about 4.7e16, still fits in 64 bits. The last time stays just below the
        // last key.
        for (int i = 0; i < kIncreasingCount; ++i)
            mIncreasing.push_back(EkzTime(lSpan * i / kIncreasingCount));
        mRandom.reserve(kRandomCount);
        // The remainder keeps each time from 0 up to, but not including, the time of the last key,
        // so no evaluation falls outside the keys.
        for (int i = 0; i < kRandomCount; ++i)
            mRandom.push_back(EkzTime(static_cast<EkzLongLong>(lRandom.Next() % static_cast<uint64_t>(lSpan))));
        mValues.reserve(kFillCount);
        for (int i = 0; i < kFillCount; ++i)
            mValues.push_back(lRandom.Unit());
        mFillCurve = EkzAnimCurve::Create(mManager, "Fill");
        mFillRecord = KFCurveCreate();
    }
    ~Data()
    {
        // The record was created without a manager and is destroyed on its own; the two curves
        // were created with the manager and are not destroyed separately here.
        mFillRecord->Destroy();
        mManager->Destroy();
    }
};

// The first call builds the data, and the benchmarks call this before their timed loops, so the
// set-up is not measured. The object lives until the process exits.
Data& GetData()
{
    static Data sData;
    return sData;
}

// Passes on the total over all iterations, from which the library derives items per second:
// evaluations or keys set, depending on the caller.
void Count(benchmark::State& pState, size_t pItems)
{
    pState.SetItemsProcessed(static_cast<int64_t>(pState.iterations()) * static_cast<int64_t>(pItems));
}

void RunAnimCurve(benchmark::State& pState, const std::vector<EkzTime>& pTimes)
{
    EkzAnimCurve* lCurve = GetData().mCurve;
    for (auto _ : pState)
    {
        // The hint is handed from one evaluation to the next within a pass and starts at 0 again
        // in each iteration, so every pass begins alike.
        int lHint = 0;
        float lSum = 0.0f;
        for (const EkzTime& lTime : pTimes)
            lSum += lCurve->Evaluate(lTime, &lHint);
        // The sum depends on every result, so the compiler cannot drop the evaluations.
        benchmark::DoNotOptimize(lSum);
    }
    Count(pState, pTimes.size());
}

void RunRecord(benchmark::State& pState, const std::vector<EkzTime>& pTimes)
{
    // Takes the record from the evaluated curve itself, so both sides work on the same keys and
    // differ only in the call.
    KFCurve* lRecord = GetData().mCurve->GetKFCurve();
    for (auto _ : pState)
    {
        int lHint = 0;
        float lSum = 0.0f;
        for (const EkzTime& lTime : pTimes)
            lSum += lRecord->Evaluate(lTime, &lHint);
        benchmark::DoNotOptimize(lSum);
    }
    Count(pState, pTimes.size());
}

void BM_IncreasingAnimCurve(benchmark::State& pState)
{
    RunAnimCurve(pState, GetData().mIncreasing);
}
void BM_IncreasingRecordBaseline(benchmark::State& pState)
{
    RunRecord(pState, GetData().mIncreasing);
}
void BM_RandomAnimCurve(benchmark::State& pState)
{
    RunAnimCurve(pState, GetData().mRandom);
}
void BM_RandomRecordBaseline(benchmark::State& pState)
{
    RunRecord(pState, GetData().mRandom);
}

void BM_FillAnimCurveKeySet(benchmark::State& pState)
{
    EkzAnimCurve* lCurve = GetData().mFillCurve;
    const std::vector<float>& lValues = GetData().mValues;
    for (auto _ : pState)
    {
        // Clearing and resizing are part of the measured time, here and in the baseline. From the
        // second iteration on, clearing also has a million keys of the previous pass to remove.
        lCurve->KeyClear();
        lCurve->ResizeKeyBuffer(kFillCount);
        lCurve->KeyModifyBegin();
        for (int i = 0; i < kFillCount; ++i)
            lCurve->KeySet(i, EkzTime(kFrame * i), lValues[i], D::eInterpolationCubic, D::eTangentUser, lValues[i],
                           -lValues[i]);
        lCurve->KeyModifyEnd();
        benchmark::DoNotOptimize(lCurve->KeyGetCount());
    }
    Count(pState, kFillCount);
}

void BM_FillRecordKeySetBaseline(benchmark::State& pState)
{
    KFCurve* lRecord = GetData().mFillRecord;
    const std::vector<float>& lValues = GetData().mValues;
    for (auto _ : pState)
    {
        lRecord->KeyClear();
        lRecord->ResizeKeyBuffer(kFillCount, false);
        lRecord->KeyModifyBegin();
        for (int i = 0; i < kFillCount; ++i)
        {
            // A fresh key is built for every index and its building is timed too. The weights and
            // trailing zeros, which the curve's KeySet call above leaves out, are spelled out
            // here; value, interpolation, tangent mode and slopes must stay the same in both loops
            // for the comparison to hold.
            KFCurveKey lKey;
            lKey.Set(EkzTime(kFrame * i), lValues[i], KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGEANT_USER, lValues[i],
                     -lValues[i], 0, D::sDEFAULT_WEIGHT, D::sDEFAULT_WEIGHT, 0.0f, 0.0f);
            lRecord->KeySet(i, lKey);
        }
        lRecord->KeyModifyEnd();
        benchmark::DoNotOptimize(lRecord->KeyGetCount());
    }
    Count(pState, kFillCount);
}
} // namespace

BENCHMARK(BM_IncreasingAnimCurve)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IncreasingRecordBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RandomAnimCurve)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RandomRecordBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillAnimCurveKeySet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillRecordKeySetBaseline)->Unit(benchmark::kMillisecond);
