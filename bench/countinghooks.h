#ifndef EKZ_BENCH_COUNTINGHOOKS_H
#define EKZ_BENCH_COUNTINGHOOKS_H

// Allocation hooks that count the bytes the SDK holds, for the benchmarks' memory counters, and
// the measure of one piece of work's seconds and peak of bytes held.
#include "ekzsdk/core/arch/ekzalloc.h"

#include "benchsupport.h"

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <chrono>

namespace
{
// Bytes held through the allocation hooks, and their peak since the last reset. Blocks are
// measured by the allocator itself, so blocks made before the hooks were set count as well.
std::atomic<long long> gsHeld{0};
std::atomic<long long> gsPeak{0};
// Calls that may hand out a block (malloc, calloc, realloc) since the hooks were set.
std::atomic<long long> gsAllocations{0};

void Held(long long pDelta)
{
    const long long lNow = gsHeld += pDelta;
    long long lPeak = gsPeak.load();
    while (lNow > lPeak && !gsPeak.compare_exchange_weak(lPeak, lNow))
    {
    }
}

void* CountingMalloc(size_t pSize)
{
    void* lBlock = malloc(pSize);
    ++gsAllocations;
    if (lBlock)
        Held(static_cast<long long>(malloc_usable_size(lBlock)));
    return lBlock;
}

void* CountingCalloc(size_t pCount, size_t pSize)
{
    void* lBlock = calloc(pCount, pSize);
    ++gsAllocations;
    if (lBlock)
        Held(static_cast<long long>(malloc_usable_size(lBlock)));
    return lBlock;
}

void* CountingRealloc(void* pBlock, size_t pSize)
{
    const long long lOld = pBlock ? static_cast<long long>(malloc_usable_size(pBlock)) : 0;
    ++gsAllocations;
    void* lBlock = realloc(pBlock, pSize);
    if (lBlock)
        Held(static_cast<long long>(malloc_usable_size(lBlock)) - lOld);
    else if (pSize == 0)
        Held(-lOld);
    return lBlock;
}

void CountingFree(void* pBlock)
{
    if (pBlock)
        Held(-static_cast<long long>(malloc_usable_size(pBlock)));
    free(pBlock);
}

void InstallCountingHooks()
{
    static bool sInstalled = false;
    if (sInstalled)
        return;
    sInstalled = true;
    EkzSetMallocHandler(CountingMalloc);
    EkzSetCallocHandler(CountingCalloc);
    EkzSetReallocHandler(CountingRealloc);
    EkzSetFreeHandler(CountingFree);
}

using EkzBench::Seconds;

// Runs pWork, adds its seconds and keeps its peak of bytes held above what was held before.
template <class F> bool Measure(F&& pWork, double& pSeconds, long long& pPeak)
{
    const long long lBefore = gsHeld.load();
    gsPeak = lBefore;
    const auto lStart = std::chrono::steady_clock::now();
    const bool lOk = pWork();
    pSeconds += Seconds(lStart);
    pPeak = std::max(pPeak, gsPeak.load() - lBefore);
    return lOk;
}
} // namespace

#endif
