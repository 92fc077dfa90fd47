// Constructing characters against constructing nodes: 20 objects made through the manager's
// factory and destroyed, a character with its 320 solver properties, 241 link records and its
// control set, a node with its transform properties. The names are made before the measurement.
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/scene/constraint/ekzcharacter.h"
#include "ekzsdk/scene/geometry/ekznode.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{
const int kObjectCount = 20;

const std::vector<std::string>& Names()
{
    static const std::vector<std::string> sNames = [] {
        std::vector<std::string> lNames;
        for (int i = 0; i < kObjectCount; ++i)
            lNames.push_back("Object" + std::to_string(i));
        return lNames;
    }();
    return sNames;
}

template <class T> void CreateAndDestroy(benchmark::State& pState)
{
    EkzManager* lManager = EkzManager::Create();
    // The first object of a class sets the class defaults; it is made outside the loop.
    T::Create(lManager, "first");
    std::vector<T*> lObjects(kObjectCount);
    for (auto _ : pState)
    {
        for (int i = 0; i < kObjectCount; ++i)
            lObjects[i] = T::Create(lManager, Names()[i].c_str());
        for (T* lObject : lObjects)
            lObject->Destroy();
    }
    lManager->Destroy();
    pState.SetItemsProcessed(pState.iterations() * kObjectCount);
}

void BM_CharacterConstruction(benchmark::State& pState)
{
    CreateAndDestroy<EkzCharacter>(pState);
}
BENCHMARK(BM_CharacterConstruction)->Unit(benchmark::kMillisecond);

void BM_CharacterConstructionBaselineNode(benchmark::State& pState)
{
    CreateAndDestroy<EkzNode>(pState);
}
BENCHMARK(BM_CharacterConstructionBaselineNode)->Unit(benchmark::kMillisecond);
} // namespace
