// EkzArray and EkzMap against std::vector and std::map in the same run.
#include "ekzsdk/core/base/ekzarray.h"
#include "ekzsdk/core/base/ekzmap.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <vector>

namespace
{
// Keys in a scattered but repeatable order.
int Key(int pIndex) { return static_cast<int>((static_cast<uint32_t>(pIndex) * 2654435761u) >> 4); }

// The array starts empty in each round and no room is reserved, so the time includes its growth
// and its release as well as the appends.
void BM_EkzArrayAppend(benchmark::State& pState)
{
    const int lCount = static_cast<int>(pState.range(0));
    for (auto _ : pState)
    {
        EkzArray<int> lArray;
        for (int i = 0; i < lCount; ++i)
            lArray.Add(i);
        benchmark::DoNotOptimize(lArray.GetArray());
    }
}

// Reserves nothing either, so both sides have to grow from empty.
void BM_StdVectorAppend(benchmark::State& pState)
{
    const int lCount = static_cast<int>(pState.range(0));
    for (auto _ : pState)
    {
        std::vector<int> lVector;
        for (int i = 0; i < lCount; ++i)
            lVector.push_back(i);
        benchmark::DoNotOptimize(lVector.data());
    }
}

void BM_EkzArrayIndexedSum(benchmark::State& pState)
{
    const int lCount = static_cast<int>(pState.range(0));
    // Filled before the loop, so the rounds measure indexed reading alone.
    EkzArray<int> lArray;
    for (int i = 0; i < lCount; ++i)
        lArray.Add(i);
    for (auto _ : pState)
    {
        // Needs 64 bits: the values 0 to 99,999 add up to 4,999,950,000, more than a 32-bit
        // integer holds.
        int64_t lSum = 0;
        // The count is asked for at each step, as the vector loop below does with size(), so both
        // loops carry the same kind of test.
        for (int i = 0; i < lArray.GetCount(); ++i)
            lSum += lArray[i];
        benchmark::DoNotOptimize(lSum);
    }
}

void BM_StdVectorIndexedSum(benchmark::State& pState)
{
    const int lCount = static_cast<int>(pState.range(0));
    std::vector<int> lVector;
    for (int i = 0; i < lCount; ++i)
        lVector.push_back(i);
    for (auto _ : pState)
    {
        int64_t lSum = 0;
        for (size_t i = 0; i < lVector.size(); ++i)
            lSum += lVector[i];
        benchmark::DoNotOptimize(lSum);
    }
}

// Keys come from Key, not from the counter, so the map is not filled in ascending order: the first
// three are 0, 165,902,235 and 63,369,014. The shift by 4 keeps them below 2 to the power of 28,
// so none is negative as an int.
void BM_EkzMapInsert(benchmark::State& pState)
{
    const int lCount = static_cast<int>(pState.range(0));
    for (auto _ : pState)
    {
        EkzMap<int, int> lMap;
        for (int i = 0; i < lCount; ++i)
            lMap.Insert(Key(i), i);
        benchmark::DoNotOptimize(lMap.GetSize());
    }
}

void BM_StdMapInsert(benchmark::State& pState)
{
    const int lCount = static_cast<int>(pState.range(0));
    for (auto _ : pState)
    {
        std::map<int, int> lMap;
        // Takes the same keys in the same order as BM_EkzMapInsert, so both maps face the same
        // sequence of inserts.
        for (int i = 0; i < lCount; ++i)
            lMap.insert(std::make_pair(Key(i), i));
        benchmark::DoNotOptimize(lMap.size());
    }
}

// A round looks up each inserted key once, so the reported time is for 1,000 or 100,000 lookups,
// not for one.
void BM_EkzMapFind(benchmark::State& pState)
{
    const int lCount = static_cast<int>(pState.range(0));
    EkzMap<int, int> lMap;
    for (int i = 0; i < lCount; ++i)
        lMap.Insert(Key(i), i);
    for (auto _ : pState)
    {
        int64_t lSum = 0;
        // The result is used without a test for a missing entry. That holds because the loop asks
        // for the very keys inserted above; looking up more than lCount of them would break it.
        for (int i = 0; i < lCount; ++i)
            lSum += lMap.Find(Key(i))->GetValue();
        benchmark::DoNotOptimize(lSum);
    }
}

void BM_StdMapFind(benchmark::State& pState)
{
    const int lCount = static_cast<int>(pState.range(0));
    std::map<int, int> lMap;
    for (int i = 0; i < lCount; ++i)
        lMap.insert(std::make_pair(Key(i), i));
    for (auto _ : pState)
    {
        int64_t lSum = 0;
        // Relies on the same rule: a key that was not inserted would give end(), which must not be
        // dereferenced.
        for (int i = 0; i < lCount; ++i)
            lSum += lMap.find(Key(i))->second;
        benchmark::DoNotOptimize(lSum);
    }
}
} // namespace

// Each benchmark is registered with the same sizes as its standard counterpart. Change both
// together, or the two results can no longer be compared.
BENCHMARK(BM_EkzArrayAppend)->Arg(1000)->Arg(100000);
BENCHMARK(BM_StdVectorAppend)->Arg(1000)->Arg(100000);
BENCHMARK(BM_EkzArrayIndexedSum)->Arg(100000);
BENCHMARK(BM_StdVectorIndexedSum)->Arg(100000);
BENCHMARK(BM_EkzMapInsert)->Arg(1000)->Arg(100000);
BENCHMARK(BM_StdMapInsert)->Arg(1000)->Arg(100000);
BENCHMARK(BM_EkzMapFind)->Arg(1000)->Arg(100000);
BENCHMARK(BM_StdMapFind)->Arg(1000)->Arg(100000);
