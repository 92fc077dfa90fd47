// The option tree and progress against their baselines in the same run.
//
// Readers read options at the point of use, often once per object: GetBoolProp of a deep export
// option against a std::unordered_map<std::string, bool> lookup of the same path (the key built
// once, outside the loop), and the same path found by walking the tree without the tree's
// remembered lookups. Progress: Update without a callback against a float added under a
// std::atomic_flag spin lock. Building a whole tree with every built-in format's group, which
// every importer and exporter given none does, against creating and destroying a plain object,
// and against creating as many properties with EkzProperty::Create under one plain object.
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/fileio/ekziosettings.h"
#include "ekzsdk/fileio/ekzprogress.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <string>
#include <unordered_map>
#include <vector>

namespace
{
const char* kPath = "Export|IncludeGrp|Animation|CurveFilter|CurveFilterApplyCstKeyRed|AutoTangentsOnly";
const int kLookups = 10000000;

// Every path of a fresh tree, as a map of that size holds them.
void CollectPaths(const EkzProperty& pProperty, const std::string& pPrefix,
                  std::unordered_map<std::string, bool>& pMap)
{
    for (EkzPropertyHandle lChild = pProperty.GetPropertyHandle().GetChild(); lChild.Valid();
         lChild = lChild.GetSibling())
    {
        const std::string lPath = pPrefix.empty() ? lChild.GetName() : pPrefix + "|" + lChild.GetName();
        pMap[lPath] = true;
        CollectPaths(EkzProperty(lChild), lPath, pMap);
    }
}

void BM_IOSettingsGetBoolProp(benchmark::State& pState)
{
    EkzManager* lManager = EkzManager::Create();
    EkzIOSettings* lIOS = EkzIOSettings::Create(lManager, IOSROOT);
    for (auto _ : pState)
        benchmark::DoNotOptimize(lIOS->GetBoolProp(kPath, false));
    lManager->Destroy();
}
BENCHMARK(BM_IOSettingsGetBoolProp)->Iterations(kLookups);

void BM_UnorderedMapLookupBaseline(benchmark::State& pState)
{
    EkzManager* lManager = EkzManager::Create();
    EkzIOSettings* lIOS = EkzIOSettings::Create(lManager, IOSROOT);
    std::unordered_map<std::string, bool> lMap;
    CollectPaths(lIOS->RootProperty, "", lMap);
    lManager->Destroy();
    const std::string lKey(kPath);
    for (auto _ : pState)
    {
        const auto lFound = lMap.find(lKey);
        benchmark::DoNotOptimize(lFound != lMap.end() && lFound->second);
    }
    pState.counters["paths"] = static_cast<double>(lMap.size());
}
BENCHMARK(BM_UnorderedMapLookupBaseline)->Iterations(kLookups);

// The same path walked down from the root each time.
void BM_IOSettingsWalkPath(benchmark::State& pState)
{
    EkzManager* lManager = EkzManager::Create();
    EkzIOSettings* lIOS = EkzIOSettings::Create(lManager, IOSROOT);
    const EkzProperty lRoot = lIOS->RootProperty;
    for (auto _ : pState)
        benchmark::DoNotOptimize(lIOS->GetProperty(lRoot, kPath));
    lManager->Destroy();
}
BENCHMARK(BM_IOSettingsWalkPath)->Iterations(100000);

void BM_ProgressUpdate(benchmark::State& pState)
{
    EkzProgress lProgress;
    lProgress.SetTotal(1.0e9f);
    for (auto _ : pState)
        lProgress.Update(1.0f);
    benchmark::DoNotOptimize(lProgress.GetProgress());
}
BENCHMARK(BM_ProgressUpdate)->Iterations(kLookups);

void BM_SpinLockedFloatBaseline(benchmark::State& pState)
{
    std::atomic_flag lLock = ATOMIC_FLAG_INIT;
    float lValue = 0.0f;
    for (auto _ : pState)
    {
        while (lLock.test_and_set(std::memory_order_acquire))
        {
        }
        lValue += 1.0f;
        lLock.clear(std::memory_order_release);
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(lValue);
}
BENCHMARK(BM_SpinLockedFloatBaseline)->Iterations(kLookups);

void BM_IOSettingsBuildTree(benchmark::State& pState)
{
    EkzManager* lManager = EkzManager::Create();
    for (auto _ : pState)
        EkzIOSettings::Create(lManager, IOSROOT)->Destroy();
    lManager->Destroy();
}
BENCHMARK(BM_IOSettingsBuildTree)->Unit(benchmark::kMicrosecond);

void BM_PlainObjectBaseline(benchmark::State& pState)
{
    EkzManager* lManager = EkzManager::Create();
    for (auto _ : pState)
        EkzObject::Create(lManager, "object")->Destroy();
    lManager->Destroy();
}
BENCHMARK(BM_PlainObjectBaseline)->Unit(benchmark::kMicrosecond);

int CountProperties(const EkzProperty& pProperty)
{
    int lCount = 0;
    for (EkzPropertyHandle lChild = pProperty.GetPropertyHandle().GetChild(); lChild.Valid();
         lChild = lChild.GetSibling())
        lCount += 1 + CountProperties(EkzProperty(lChild));
    return lCount;
}

void BM_PlainPropertiesBaseline(benchmark::State& pState)
{
    EkzManager* lManager = EkzManager::Create();
    EkzIOSettings* lIOS = EkzIOSettings::Create(lManager, IOSROOT);
    const int lCount = CountProperties(lIOS->RootProperty);
    lIOS->Destroy();
    std::vector<std::string> lNames;
    for (int i = 0; i < lCount; ++i)
        lNames.push_back("p" + std::to_string(i));
    for (auto _ : pState)
    {
        EkzObject* lObject = EkzObject::Create(lManager, "object");
        for (int i = 0; i < lCount; ++i)
            benchmark::DoNotOptimize(EkzProperty::Create(lObject, EkzBoolDT, lNames[i].c_str()));
        lObject->Destroy();
    }
    pState.counters["properties"] = static_cast<double>(lCount);
    lManager->Destroy();
}
BENCHMARK(BM_PlainPropertiesBaseline)->Unit(benchmark::kMicrosecond);
} // namespace
