// Keyframe curve evaluation against a plain evaluator. A 1,000-key cubic curve is evaluated at
// 10,000,000 increasing times (the way animation playback and plotting walk a curve) and at
// 1,000,000 random times, against a cubic Hermite evaluation over a sorted std::vector of keys
// found by binary search, with the same keys, slopes and times. The curve's keys carry user
// slopes; a second curve of automatic keys computes its tangents while it evaluates.
#include "ekzsdk/scene/animation/kfcurve.h"

#include "randomkeys.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace
{
// Evaluates the same keys at the same times through two KFCurve objects and through PlainEvaluate.
// Data draws the keys once, copies them into both curves and prepares both lists of times;
// GetData() builds it on first use, while the arguments for RunCurve or RunPlain are formed, so
// none of this is timed. Each runner sums the values over one list per pass and reports
// evaluations per second.
const int kKeyCount = 1000;
const int kIncreasingCount = 10000000;
const int kRandomCount = 1000000;
// 4,704,000 time units between keys, a thirtieth of the 141120000 that PlainEvaluate divides by.
const EkzLongLong kFrame = 141120000 / 30;

struct Globals
{
    Globals() { KFCurve::AllocateGlobals(); }
    ~Globals() { KFCurve::FreeGlobals(); }
};

// Data's constructor calls this first, so sGlobals is complete before sData is. Statics are
// destroyed in reverse order, so the curves are gone before FreeGlobals runs.
void EnsureGlobals()
{
    static Globals sGlobals;
}

// A small deterministic generator, so that both sides see the same numbers.

struct PlainKey
{
    EkzLongLong mTime;
    float mValue;
    // Change in value per 141120000 time units.
    float mSlope;
};

struct Data
{
    std::vector<PlainKey> mKeys;
    std::vector<EkzTime> mIncreasing;
    std::vector<EkzTime> mRandom;
    KFCurve* mUser = nullptr;
    KFCurve* mAuto = nullptr;

    Data()
    {
        EnsureGlobals();
        Random lRandom;
        // Braced initialisers are evaluated left to right, so each key draws its value first and
        // then its slope. Fill reads mKeys, so this loop has to come before it.
        for (int i = 0; i < kKeyCount; ++i)
            mKeys.push_back({kFrame * i, lRandom.Unit() * 10.0f, lRandom.Unit() * 4.0f - 2.0f});
        mUser = Fill(0x0408, true);
        mAuto = Fill(0x2108, false);
        const EkzLongLong lSpan = mKeys.back().mTime - mKeys.front().mTime;
        mIncreasing.reserve(kIncreasingCount);
        // Multiplying before dividing keeps the times evenly spread: the step is 469.9296 units,
        // and cutting it to 469 first would stop well short of the end. The largest product, about
        // 4.7e16, fits in 64 bits.
        for (int i = 0; i < kIncreasingCount; ++i)
            mIncreasing.push_back(EkzTime(lSpan * i / kIncreasingCount));
        mRandom.reserve(kRandomCount);
        // The remainder keeps each time from 0 up to, but not including, the last key's time; the
        // first key sits at 0.
        for (int i = 0; i < kRandomCount; ++i)
            mRandom.push_back(
                EkzTime(static_cast<EkzLongLong>(lRandom.Next() % static_cast<uint64_t>(lSpan))));
    }
    ~Data()
    {
        mUser->Destroy();
        mAuto->Destroy();
    }

    KFCurve* Fill(int pFlags, bool pSlopes)
    {
        KFCurve* lCurve = KFCurveCreate();
        lCurve->ResizeKeyBuffer(kKeyCount);
        lCurve->KeyModifyBegin();
        for (int i = 0; i < kKeyCount; ++i)
        {
            KFCurveKey lKey;
            lKey.mTime = EkzTime(mKeys[i].mTime);
            lKey.mValue = mKeys[i].mValue;
            lKey.mFlags = pFlags;
            // A key carries its own slope and the next key's, so a segment finds both of its end
            // slopes in its left key, the same two that PlainEvaluate takes from lA and lB.
            // Without pSlopes both are zero.
            lKey.mData[0] = pSlopes ? mKeys[i].mSlope : 0.0f;
            // The last key has no successor; the index test comes first and keeps the read inside
            // mKeys.
            lKey.mData[1] = pSlopes && i + 1 < kKeyCount ? mKeys[i + 1].mSlope : 0.0f;
            lKey.mData[2] = KPriFCurveKeyAttr::MakeHalves(3333, 3333);
            lCurve->KeySet(i, lKey);
        }
        lCurve->KeyModifyEnd();
        return lCurve;
    }
};

Data& GetData()
{
    static Data sData;
    return sData;
}

// Cubic Hermite over the sorted keys, the segment found by binary search.
float PlainEvaluate(const std::vector<PlainKey>& pKeys, EkzLongLong pTime)
{
    // Finds the first key strictly later than pTime, so a time exactly on a key starts that key's
    // segment with lU = 0.
    auto lUpper = std::upper_bound(pKeys.begin(), pKeys.end(), pTime,
                                   [](EkzLongLong pT, const PlainKey& pKey) { return pT < pKey.mTime; });
    // Before the first key its value holds, and from the last key on the last value does. Past
    // both tests there is a key on either side.
    if (lUpper == pKeys.begin())
        return pKeys.front().mValue;
    if (lUpper == pKeys.end())
        return pKeys.back().mValue;
    const PlainKey& lA = *(lUpper - 1);
    const PlainKey& lB = *lUpper;
    // Brings the span to the unit of the slopes; neighbouring keys give 1/30.
    const double lSpan = static_cast<double>(lB.mTime - lA.mTime) / 141120000.0;
    // lA is not later than pTime and lB is strictly later, so the divisor is above zero and lU
    // stays from 0 up to 1.
    const double lU = static_cast<double>(pTime - lA.mTime) / static_cast<double>(lB.mTime - lA.mTime);
    const double lU2 = lU * lU;
    const double lU3 = lU2 * lU;
    // At lU = 0 only lA.mValue remains. At 0.5 the values weigh 0.5 each and the slopes 0.125 and
    // -0.125, times the span.
    return static_cast<float>((2 * lU3 - 3 * lU2 + 1) * lA.mValue + (lU3 - 2 * lU2 + lU) * lSpan * lA.mSlope +
                              (-2 * lU3 + 3 * lU2) * lB.mValue + (lU3 - lU2) * lSpan * lB.mSlope);
}

void RunCurve(benchmark::State& pState, KFCurve* pCurve, const std::vector<EkzTime>& pTimes)
{
    for (auto _ : pState)
    {
        // Passed by address to every call, so a position can carry over from one time to the next;
        // starting each pass at 0 makes the passes alike.
        int lHint = 0;
        float lSum = 0.0f;
        for (const EkzTime& lTime : pTimes)
            lSum += pCurve->Evaluate(lTime, &lHint);
        benchmark::DoNotOptimize(lSum);
    }
    pState.SetItemsProcessed(static_cast<int64_t>(pState.iterations()) * static_cast<int64_t>(pTimes.size()));
}

void RunPlain(benchmark::State& pState, const std::vector<EkzTime>& pTimes)
{
    const std::vector<PlainKey>& lKeys = GetData().mKeys;
    for (auto _ : pState)
    {
        float lSum = 0.0f;
        for (const EkzTime& lTime : pTimes)
            lSum += PlainEvaluate(lKeys, lTime.Get());
        benchmark::DoNotOptimize(lSum);
    }
    pState.SetItemsProcessed(static_cast<int64_t>(pState.iterations()) * static_cast<int64_t>(pTimes.size()));
}

void BM_IncreasingCurveUserSlopes(benchmark::State& pState)
{
    RunCurve(pState, GetData().mUser, GetData().mIncreasing);
}
void BM_IncreasingCurveAutoTangents(benchmark::State& pState)
{
    RunCurve(pState, GetData().mAuto, GetData().mIncreasing);
}
// Serves as the yardstick for both curves on increasing times, as it reads mKeys rather than
// either curve.
void BM_IncreasingBaseline(benchmark::State& pState)
{
    RunPlain(pState, GetData().mIncreasing);
}
void BM_RandomCurveUserSlopes(benchmark::State& pState)
{
    RunCurve(pState, GetData().mUser, GetData().mRandom);
}
void BM_RandomCurveAutoTangents(benchmark::State& pState)
{
    RunCurve(pState, GetData().mAuto, GetData().mRandom);
}
// Walks the same list of random times as the two curve runs above, so the search meets the same
// jumps.
void BM_RandomBaseline(benchmark::State& pState)
{
    RunPlain(pState, GetData().mRandom);
}
} // namespace

BENCHMARK(BM_IncreasingCurveUserSlopes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IncreasingCurveAutoTangents)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IncreasingBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RandomCurveUserSlopes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RandomCurveAutoTangents)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RandomBaseline)->Unit(benchmark::kMillisecond);
