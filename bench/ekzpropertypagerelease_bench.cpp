// Releasing a page with many own properties against creating them, in the same run: an object's
// page (an instance of its class page) given n double properties of its own, then destroyed. At
// 10^4, 10^5 and 10^6 properties; and the same with every property linked to one source, whose
// release sends a disconnection for each, or in wipe mode forgets the links without a word.
// Counters: microseconds a property to create and to release, and their ratio.
#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzobject.h"
#include "ekzsdk/core/ekzpropertypage.h"

#include "benchsupport.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

namespace
{
const std::vector<std::string>& Names(int pCount)
{
    static std::vector<std::string> sNames;
    while (static_cast<int>(sNames.size()) < pCount)
        sNames.push_back("P" + std::to_string(sNames.size()));
    return sNames;
}

void AddProperties(EkzPropertyPage* pPage, int pCount, EkzPropertyPage* pSource)
{
    const std::vector<std::string>& lNames = Names(pCount);
    for (int i = 0; i < pCount; ++i)
    {
        const double lValue = i;
        const int lId = pPage->Add(0, EkzPropertyInfo::Create(lNames[i].c_str(), eEkzDouble),
                                   EkzPropertyValue::Create(&lValue, eEkzDouble), nullptr);
        if (pSource)
            pPage->ConnectSrc(lId, pSource, 0);
    }
}

void ReleaseAgainstCreate(benchmark::State& pState, bool pLinked, bool pWipe)
{
    const int lCount = static_cast<int>(pState.range(0));
    Names(lCount);
    EkzManager* lManager = EkzManager::Create();
    double lCreate = 0.0, lRelease = 0.0;
    for (auto _ : pState)
    {
        EkzPropertyPage* lClass = EkzNew<EkzPropertyPage>("Class", eEkzUndefined);
        EkzPropertyPage* lSource = pLinked ? EkzNew<EkzPropertyPage>(lClass) : nullptr;
        EkzPropertyPage* lPage = EkzNew<EkzPropertyPage>(lClass);
        auto lStart = std::chrono::steady_clock::now();
        AddProperties(lPage, lCount, lSource);
        lCreate += EkzBench::Seconds(lStart);
        if (lPage->GetPropertyEntryCount() != lCount + 1)
            pState.SkipWithError("properties are missing");
        const EkzPropertyConnect* lRecord =
            lSource ? lSource->GetPropertyItem<EkzPropertyConnect>(0) : nullptr;
        if (lSource && (!lRecord || lRecord->mConnectionPoint.GetDstCount() != lCount))
            pState.SkipWithError("links are missing");
        EkzObject::SetWipeMode(pWipe);
        lStart = std::chrono::steady_clock::now();
        EkzDelete(lPage);
        const double lSeconds = EkzBench::Seconds(lStart);
        lRelease += lSeconds;
        pState.SetIterationTime(lSeconds);
        EkzDelete(lSource);
        EkzObject::SetWipeMode(false);
        EkzDelete(lClass);
    }
    lManager->Destroy();
    const double lProperties = static_cast<double>(pState.iterations()) * lCount;
    pState.counters["create_us"] = lCreate / lProperties * 1e6;
    pState.counters["release_us"] = lRelease / lProperties * 1e6;
    pState.counters["release_over_create"] = EkzBench::Ratio(lRelease, lCreate);
}

void BM_PageReleaseAgainstCreate(benchmark::State& pState)
{
    ReleaseAgainstCreate(pState, false, false);
}

void BM_LinkedPageReleaseAgainstCreate(benchmark::State& pState)
{
    ReleaseAgainstCreate(pState, true, false);
}

void BM_WipedLinkedPageReleaseAgainstCreate(benchmark::State& pState)
{
    ReleaseAgainstCreate(pState, true, true);
}

void AtRealSizes(benchmark::internal::Benchmark* pBenchmark)
{
    pBenchmark->Arg(10000)->Arg(100000)->Arg(1000000);
    pBenchmark->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);
}
} // namespace

BENCHMARK(BM_PageReleaseAgainstCreate)->Apply(AtRealSizes);
BENCHMARK(BM_LinkedPageReleaseAgainstCreate)->Apply(AtRealSizes);
BENCHMARK(BM_WipedLinkedPageReleaseAgainstCreate)->Apply(AtRealSizes);
