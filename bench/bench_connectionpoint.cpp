// Connection points against plain std::vector lists: linking many sources, asking whether an end
// point is a source, and counting filtered links through the cached views.
#include "ekzsdk/core/ekzconnectionpoint.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace
{
// Accepts every other end point of a fixed array, like an object-type test on a mixed list.
class EveryOtherFilter : public EkzConnectionPointFilter
{
public:
    // Keeps a pointer into the array and copies nothing, so the array must outlive the filter and
    // must not be reallocated.
    EveryOtherFilter(const EkzConnectionPoint* pFirst, int pCount) : mFirst(pFirst), mCount(pCount) {}
    EkzInt GetUniqueId() const override { return 1; }
    bool IsValid(EkzConnectionPoint* pConnect) const override
    {
        // The position in the array is worked out from the address alone. Of 1,024 end points,
        // those at 0, 2, 4 up to 1,022 pass, which makes 512; addresses outside the array's range
        // are refused.
        const long lIndex = pConnect - mFirst;
        return lIndex >= 0 && lIndex < mCount && (lIndex % 2) == 0;
    }
    // Compares ids alone, so two of these filters count as equal even over different arrays. That
    // suffices here because no end point is given more than one of them.
    bool IsEqual(EkzConnectionPointFilter* pOther) const override { return pOther->GetUniqueId() == 1; }

private:
    const EkzConnectionPoint* mFirst;
    int mCount;
};

void BM_ConnectionPointConnectSources(benchmark::State& pState)
{
    const int lCount = static_cast<int>(pState.range(0));
    // Sized once and never grown: links refer to the end points by address, and a reallocation
    // would move them.
    std::vector<EkzConnectionPoint> lSources(lCount);
    for (auto _ : pState)
    {
        EkzConnectionPoint lDst;
        for (EkzConnectionPoint& lSrc : lSources)
            lDst.ConnectSrc(&lSrc, EkzConnection::eDefault);
        benchmark::DoNotOptimize(lDst.GetSrcCount());
        // Both sides are wiped so that the next round starts from empty lists. This lies inside
        // the loop and is part of the measured time.
        lDst.WipeConnectionList();
        for (EkzConnectionPoint& lSrc : lSources)
            lSrc.WipeConnectionList();
    }
}

// Baseline: the two lists a link touches, with a duplicate test by scanning as a naive list would.
void BM_VectorConnectSources(benchmark::State& pState)
{
    const int lCount = static_cast<int>(pState.range(0));
    std::vector<int> lIds(lCount);
    for (int i = 0; i < lCount; ++i)
        lIds[i] = i;
    for (auto _ : pState)
    {
        std::vector<const int*> lSrcList;
        // One inner list per source stands for the source's own side of the link. They are made
        // anew in each round, so their allocations are measured, as is their release.
        std::vector<std::vector<const int*>> lDstLists(lCount);
        for (int i = 0; i < lCount; ++i)
        {
            lSrcList.push_back(&lIds[i]);
            // The address of the first id plays the destination; just its being a pointer matters.
            lDstLists[i].push_back(&lIds[0]);
        }
        benchmark::DoNotOptimize(lSrcList.data());
    }
}

void BM_ConnectionPointIsConnectedSrc(benchmark::State& pState)
{
    const int lCount = static_cast<int>(pState.range(0));
    std::vector<EkzConnectionPoint> lSources(lCount);
    EkzConnectionPoint lDst;
    // Links are made once, ahead of the loop, so the loop measures the query alone.
    for (EkzConnectionPoint& lSrc : lSources)
        lDst.ConnectSrc(&lSrc, EkzConnection::eDefault);
    int i = 0;
    for (auto _ : pState)
    {
        benchmark::DoNotOptimize(lDst.IsConnectedSrc(&lSources[i]));
        // 7919 is odd and the sizes are powers of two, so the step reaches each source once before
        // it repeats. With 16 sources it acts as a step of 15, giving 0, 15, 14 and so on; with
        // 1,024 it gives 0, 751, 478.
        i = (i + 7919) % lCount;
    }
    lDst.WipeConnectionList();
    for (EkzConnectionPoint& lSrc : lSources)
        lSrc.WipeConnectionList();
}

void BM_VectorFindSrc(benchmark::State& pState)
{
    const int lCount = static_cast<int>(pState.range(0));
    std::vector<int> lIds(lCount);
    std::vector<const int*> lList;
    // The loop variable has to be a reference. The list holds the addresses of the elements of
    // lIds, and a copy would put the address of a temporary in it.
    for (const int& lId : lIds)
        lList.push_back(&lId);
    int i = 0;
    for (auto _ : pState)
    {
        // The search compares addresses, not the ids, which are all zero. It stops at the match,
        // so over a full cycle it looks at about half the list on average.
        benchmark::DoNotOptimize(std::find(lList.begin(), lList.end(), &lIds[i]) != lList.end());
        i = (i + 7919) % lCount;
    }
}

void BM_ConnectionPointFilteredCount(benchmark::State& pState)
{
    const int lCount = static_cast<int>(pState.range(0));
    std::vector<EkzConnectionPoint> lSources(lCount);
    EkzConnectionPoint lDst;
    for (EkzConnectionPoint& lSrc : lSources)
        lDst.ConnectSrc(&lSrc, EkzConnection::eDefault);
    EveryOtherFilter lFilter(lSources.data(), lCount);
    for (auto _ : pState)
    {
        // The first round can create the view, and later rounds ask for it again with the same
        // filter. With 1,024 sources it holds 512, and the lookup takes entry 256.
        EkzConnectionPoint* lView = lDst.SubConnectGetOrCreate(&lFilter);
        benchmark::DoNotOptimize(lView->GetSrc(lView->GetSrcCount() / 2));
    }
    lDst.WipeConnectionList();
    for (EkzConnectionPoint& lSrc : lSources)
        lSrc.WipeConnectionList();
}

// Baseline: filtering a plain list on every lookup.
void BM_VectorFilteredCount(benchmark::State& pState)
{
    const int lCount = static_cast<int>(pState.range(0));
    std::vector<EkzConnectionPoint> lSources(lCount);
    std::vector<EkzConnectionPoint*> lList;
    for (EkzConnectionPoint& lSrc : lSources)
        lList.push_back(&lSrc);
    EveryOtherFilter lFilter(lSources.data(), lCount);
    for (auto _ : pState)
    {
        // Runs the filter over the whole list each time, 1,024 tests per round, where the view is
        // asked for a single entry.
        const long lMatches = std::count_if(lList.begin(), lList.end(),
                                            [&](EkzConnectionPoint* pSrc) { return lFilter.IsValid(pSrc); });
        benchmark::DoNotOptimize(lMatches);
    }
}

// A link to an end point that has views: each view takes its share of the work.
void BM_ConnectionPointConnectWithViews(benchmark::State& pState)
{
    const int lCount = static_cast<int>(pState.range(0));
    std::vector<EkzConnectionPoint> lSources(lCount);
    // Declared outside the loop, so the filter outlives each lDst whose view was made with it.
    EveryOtherFilter lFilter(lSources.data(), lCount);
    for (auto _ : pState)
    {
        EkzConnectionPoint lDst;
        // The view is made while lDst is still empty, so each link that follows meets an end point
        // that already has one. Half of the sources pass its filter.
        lDst.SubConnectGetOrCreate(&lFilter);
        for (EkzConnectionPoint& lSrc : lSources)
            lDst.ConnectSrc(&lSrc, EkzConnection::eDefault);
        benchmark::DoNotOptimize(lDst.GetSrcCount());
        lDst.WipeConnectionList();
        for (EkzConnectionPoint& lSrc : lSources)
            lSrc.WipeConnectionList();
    }
}
} // namespace

BENCHMARK(BM_ConnectionPointConnectSources)->Arg(16)->Arg(1024);
BENCHMARK(BM_VectorConnectSources)->Arg(16)->Arg(1024);
// Any size added here or to the baseline below should share no factor with 7919, or the queries
// would visit just part of the sources.
BENCHMARK(BM_ConnectionPointIsConnectedSrc)->Arg(16)->Arg(1024)->Arg(16384);
BENCHMARK(BM_VectorFindSrc)->Arg(16)->Arg(1024)->Arg(16384);
BENCHMARK(BM_ConnectionPointFilteredCount)->Arg(1024);
BENCHMARK(BM_VectorFilteredCount)->Arg(1024);
BENCHMARK(BM_ConnectionPointConnectWithViews)->Arg(16)->Arg(1024);
