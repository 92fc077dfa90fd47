// Property handles against a std::unordered_map of the same names: finding one of 200 double
// properties by name (with the page's name index and by scanning the root's children), and
// reading and writing a value through a handle. Names are visited in a rotating order over
// all 200, so a scan costs what it costs on average.
#include "ekzsdk/core/ekzdatatypes.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzpropertyhandle.h"

#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <vector>

namespace
{
const int kPropertyCount = 200;

std::vector<std::string> MakeNames()
{
    std::vector<std::string> lNames;
    for (int i = 0; i < kPropertyCount; ++i)
        lNames.push_back("Property" + std::to_string(i));
    return lNames;
}

// A manager for the symbols and data types, and one page whose root has 200 double children.
class PropertyPage
{
public:
    PropertyPage() : mManager(EkzManager::Create()), mNames(MakeNames())
    {
        mRoot = EkzPropertyHandle::Create("Bench", eEkzUndefined);
        for (int i = 0; i < kPropertyCount; ++i)
        {
            const EkzPropertyHandle lProperty = mRoot.Add(mNames[i].c_str(), EkzDoubleDT.GetTypeInfoHandle());
            const double lValue = i;
            lProperty.Set(&lValue, eEkzDouble, false);
            mProperties.push_back(lProperty);
        }
    }
    ~PropertyPage()
    {
        mRoot.Destroy();
        mManager->Destroy();
    }

    EkzManager* mManager;
    std::vector<std::string> mNames;
    EkzPropertyHandle mRoot;
    std::vector<EkzPropertyHandle> mProperties;
};

std::unordered_map<std::string, double> MakeMap(const std::vector<std::string>& pNames)
{
    std::unordered_map<std::string, double> lMap;
    for (int i = 0; i < kPropertyCount; ++i)
        lMap[pNames[i]] = i;
    return lMap;
}

void BM_PropertyHandleFindIndexed(benchmark::State& pState)
{
    PropertyPage lPage;
    lPage.mRoot.BeginCreateOrFindProperty();
    int i = 0;
    for (auto _ : pState)
    {
        benchmark::DoNotOptimize(lPage.mRoot.Find(lPage.mNames[i].c_str()));
        i = (i + 1) % kPropertyCount;
    }
    lPage.mRoot.EndCreateOrFindProperty();
}

void BM_PropertyHandleFindScan(benchmark::State& pState)
{
    PropertyPage lPage;
    int i = 0;
    for (auto _ : pState)
    {
        benchmark::DoNotOptimize(lPage.mRoot.Find(lPage.mNames[i].c_str()));
        i = (i + 1) % kPropertyCount;
    }
}

void BM_UnorderedMapFind(benchmark::State& pState)
{
    const std::vector<std::string> lNames = MakeNames();
    std::unordered_map<std::string, double> lMap = MakeMap(lNames);
    int i = 0;
    for (auto _ : pState)
    {
        // The handle's Find takes a C string: the map gets the same, not a ready-made key.
        benchmark::DoNotOptimize(lMap.find(lNames[i].c_str()));
        i = (i + 1) % kPropertyCount;
    }
}

void BM_PropertyHandleRead(benchmark::State& pState)
{
    PropertyPage lPage;
    int i = 0;
    double lValue = 0.0;
    for (auto _ : pState)
    {
        benchmark::DoNotOptimize(lPage.mProperties[i].Get(&lValue, eEkzDouble));
        benchmark::DoNotOptimize(lValue);
        i = (i + 1) % kPropertyCount;
    }
}

// The map's counterpart of a handle: an element reached once and then used directly.
void BM_UnorderedMapRead(benchmark::State& pState)
{
    const std::vector<std::string> lNames = MakeNames();
    std::unordered_map<std::string, double> lMap = MakeMap(lNames);
    std::vector<double*> lElements;
    for (int i = 0; i < kPropertyCount; ++i)
        lElements.push_back(&lMap[lNames[i]]);
    int i = 0;
    for (auto _ : pState)
    {
        double lValue = *lElements[i];
        benchmark::DoNotOptimize(lValue);
        i = (i + 1) % kPropertyCount;
    }
}

void BM_UnorderedMapReadByName(benchmark::State& pState)
{
    const std::vector<std::string> lNames = MakeNames();
    std::unordered_map<std::string, double> lMap = MakeMap(lNames);
    int i = 0;
    for (auto _ : pState)
    {
        double lValue = lMap.find(lNames[i])->second;
        benchmark::DoNotOptimize(lValue);
        i = (i + 1) % kPropertyCount;
    }
}

void BM_PropertyHandleWrite(benchmark::State& pState)
{
    PropertyPage lPage;
    int i = 0;
    double lValue = 0.0;
    for (auto _ : pState)
    {
        lValue += 1.0;
        benchmark::DoNotOptimize(lPage.mProperties[i].Set(&lValue, eEkzDouble));
        i = (i + 1) % kPropertyCount;
    }
}

void BM_UnorderedMapWrite(benchmark::State& pState)
{
    const std::vector<std::string> lNames = MakeNames();
    std::unordered_map<std::string, double> lMap = MakeMap(lNames);
    std::vector<double*> lElements;
    for (int i = 0; i < kPropertyCount; ++i)
        lElements.push_back(&lMap[lNames[i]]);
    int i = 0;
    double lValue = 0.0;
    for (auto _ : pState)
    {
        lValue += 1.0;
        *lElements[i] = lValue;
        benchmark::ClobberMemory();
        i = (i + 1) % kPropertyCount;
    }
}

void BM_UnorderedMapWriteByName(benchmark::State& pState)
{
    const std::vector<std::string> lNames = MakeNames();
    std::unordered_map<std::string, double> lMap = MakeMap(lNames);
    int i = 0;
    double lValue = 0.0;
    for (auto _ : pState)
    {
        lValue += 1.0;
        lMap.find(lNames[i])->second = lValue;
        benchmark::ClobberMemory();
        i = (i + 1) % kPropertyCount;
    }
}
} // namespace

BENCHMARK(BM_PropertyHandleFindIndexed);
BENCHMARK(BM_PropertyHandleFindScan);
BENCHMARK(BM_UnorderedMapFind);
BENCHMARK(BM_PropertyHandleRead);
BENCHMARK(BM_UnorderedMapRead);
BENCHMARK(BM_UnorderedMapReadByName);
BENCHMARK(BM_PropertyHandleWrite);
BENCHMARK(BM_UnorderedMapWrite);
BENCHMARK(BM_UnorderedMapWriteByName);
