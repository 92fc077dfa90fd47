// The manager's object registry against plain allocation: creating, naming and destroying
// 100,000 objects through the manager's factory, against new and delete of a struct holding a
// std::string name; and connecting 10,000 source objects to one object, against pushing 10,000
// pointers into a std::vector and inserting them into a std::set. The names are made before the
// measurement, for the objects and the baseline alike.
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzobject.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace
{
const int kObjectCount = 100000;
const int kSourceCount = 10000;

std::vector<std::string> MakeNames(const char* pPrefix, int pCount)
{
    std::vector<std::string> lNames;
    lNames.reserve(pCount);
    for (int i = 0; i < pCount; ++i)
        lNames.push_back(pPrefix + std::to_string(i));
    return lNames;
}

const std::vector<std::string>& Names()
{
    static const std::vector<std::string> sNames = MakeNames("Object", kObjectCount);
    return sNames;
}

const std::vector<std::string>& NewNames()
{
    static const std::vector<std::string> sNames = MakeNames("Renamed", kObjectCount);
    return sNames;
}

// Creates and renames every object; the caller destroys them.
void CreateAndName(EkzManager* pManager, std::vector<EkzObject*>& pObjects)
{
    const std::vector<std::string>& lNames = Names();
    const std::vector<std::string>& lNewNames = NewNames();
    for (int i = 0; i < kObjectCount; ++i)
        pObjects[i] = pManager->CreateNewObjectFromClassId(EkzObject::ClassId, lNames[i].c_str());
    for (int i = 0; i < kObjectCount; ++i)
        pObjects[i]->SetName(lNewNames[i].c_str());
}

// Each object destroyed on its own, in creation order: every unregistration removes the first
// entry of the registry.
void BM_ManagerObjectsDestroyedOneByOne(benchmark::State& pState)
{
    EkzManager* lManager = EkzManager::Create();
    std::vector<EkzObject*> lObjects(kObjectCount);
    for (auto _ : pState)
    {
        CreateAndName(lManager, lObjects);
        for (EkzObject* lObject : lObjects)
            lObject->Destroy();
    }
    lManager->Destroy();
    pState.SetItemsProcessed(pState.iterations() * kObjectCount);
}

// The same with the last made destroyed first: every unregistration searches the whole registry.
void BM_ManagerObjectsDestroyedLastFirst(benchmark::State& pState)
{
    EkzManager* lManager = EkzManager::Create();
    std::vector<EkzObject*> lObjects(kObjectCount);
    for (auto _ : pState)
    {
        CreateAndName(lManager, lObjects);
        for (int i = kObjectCount - 1; i >= 0; --i)
            lObjects[i]->Destroy();
    }
    lManager->Destroy();
    pState.SetItemsProcessed(pState.iterations() * kObjectCount);
}

// Destroyed in bulk, as a scene tears itself down: the unregistrations are queued and removed in
// one sorted pass.
void BM_ManagerObjectsDestroyedInBulk(benchmark::State& pState)
{
    EkzManager* lManager = EkzManager::Create();
    std::vector<EkzObject*> lObjects(kObjectCount);
    for (auto _ : pState)
    {
        CreateAndName(lManager, lObjects);
        lManager->IncreaseDestroyingSceneFlag();
        for (EkzObject* lObject : lObjects)
            lObject->Destroy();
        lManager->DecreaseDestroyingSceneFlag();
    }
    lManager->Destroy();
    pState.SetItemsProcessed(pState.iterations() * kObjectCount);
}

// Destroyed by Clear, which keeps the manager's system objects.
void BM_ManagerObjectsCleared(benchmark::State& pState)
{
    EkzManager* lManager = EkzManager::Create();
    std::vector<EkzObject*> lObjects(kObjectCount);
    for (auto _ : pState)
    {
        CreateAndName(lManager, lObjects);
        lManager->Clear();
    }
    lManager->Destroy();
    pState.SetItemsProcessed(pState.iterations() * kObjectCount);
}

struct NamedThing
{
    explicit NamedThing(const std::string& pName) : mName(pName) {}
    std::string mName;
};

void BM_BaselineNewDelete(benchmark::State& pState)
{
    const std::vector<std::string>& lNames = Names();
    const std::vector<std::string>& lNewNames = NewNames();
    std::vector<NamedThing*> lThings(kObjectCount);
    for (auto _ : pState)
    {
        for (int i = 0; i < kObjectCount; ++i)
            lThings[i] = new NamedThing(lNames[i]);
        for (int i = 0; i < kObjectCount; ++i)
            lThings[i]->mName = lNewNames[i];
        benchmark::DoNotOptimize(lThings.data());
        for (NamedThing* lThing : lThings)
            delete lThing;
    }
    pState.SetItemsProcessed(pState.iterations() * kObjectCount);
}

// Connecting the sources is measured; undoing the connections is not.
void BM_ManagerConnectSources(benchmark::State& pState)
{
    EkzManager* lManager = EkzManager::Create();
    EkzObject* lOwner = lManager->CreateNewObjectFromClassId(EkzObject::ClassId, "owner");
    std::vector<EkzObject*> lSources(kSourceCount);
    for (int i = 0; i < kSourceCount; ++i)
        lSources[i] = lManager->CreateNewObjectFromClassId(EkzObject::ClassId, "source");
    for (auto _ : pState)
    {
        for (EkzObject* lSource : lSources)
            lOwner->RootProperty.ConnectSrcObject(lSource);
        pState.PauseTiming();
        if (lOwner->RootProperty.GetSrcObjectCount() != kSourceCount)
            pState.SkipWithError("a connection was refused");
        lOwner->RootProperty.DisconnectAllSrcObject();
        pState.ResumeTiming();
    }
    lManager->Destroy();
    pState.SetItemsProcessed(pState.iterations() * kSourceCount);
}

std::vector<void*> SourcePointers()
{
    std::vector<void*> lPointers(kSourceCount);
    for (int i = 0; i < kSourceCount; ++i)
        lPointers[i] = reinterpret_cast<void*>(static_cast<std::uintptr_t>(0x10000 + 64 * i));
    return lPointers;
}

void BM_BaselineVectorPush(benchmark::State& pState)
{
    const std::vector<void*> lPointers = SourcePointers();
    for (auto _ : pState)
    {
        std::vector<void*> lList;
        for (void* lPointer : lPointers)
            lList.push_back(lPointer);
        benchmark::DoNotOptimize(lList.data());
    }
    pState.SetItemsProcessed(pState.iterations() * kSourceCount);
}

void BM_BaselineSetInsert(benchmark::State& pState)
{
    const std::vector<void*> lPointers = SourcePointers();
    for (auto _ : pState)
    {
        std::set<void*> lSet;
        for (void* lPointer : lPointers)
            lSet.insert(lPointer);
        benchmark::DoNotOptimize(lSet.size());
    }
    pState.SetItemsProcessed(pState.iterations() * kSourceCount);
}
} // namespace

BENCHMARK(BM_ManagerObjectsDestroyedOneByOne)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ManagerObjectsDestroyedLastFirst)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ManagerObjectsDestroyedInBulk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ManagerObjectsCleared)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BaselineNewDelete)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ManagerConnectSources)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BaselineVectorPush)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BaselineSetInsert)->Unit(benchmark::kMicrosecond);
