// The version-6 scene name encoder over 100,000 nodes, half of them named like another (so
// 50,000 names are numbered on the way out and restored on the way back): EncodeScene, then
// DecodeScene. The baseline, in the same run, enters the 100,000 names into a
// std::unordered_map, as a name set of the plainest kind would. A second case gives every name
// a namespace.
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/utils/ekzrenamingstrategyekz.h"

#include "benchsupport.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <unordered_map>
#include <vector>

namespace
{
const int kNodes = 100000;

void EncodeDecodeAgainstMapInsertion(benchmark::State& pState, const char* pPrefix)
{
    EkzManager* lManager = EkzManager::Create();
    EkzScene* lScene = EkzScene::Create(lManager, "bench");
    std::vector<std::string> lNames;
    for (int i = 0; i < kNodes; ++i)
    {
        lNames.push_back(pPrefix + std::to_string(i % (kNodes / 2)));
        lScene->GetRootNode()->AddChild(EkzNode::Create(lScene, lNames.back().c_str()));
    }
    double lCodec = 0.0;
    double lMap = 0.0;
    for (auto _ : pState)
    {
        auto lStart = std::chrono::steady_clock::now();
        {
            EkzRenamingStrategyEkz6 lEncoder;
            benchmark::DoNotOptimize(lEncoder.EncodeScene(lScene));
        }
        {
            EkzRenamingStrategyEkz6 lDecoder;
            benchmark::DoNotOptimize(lDecoder.DecodeScene(lScene));
        }
        lCodec += EkzBench::Seconds(lStart);
        lStart = std::chrono::steady_clock::now();
        std::unordered_map<std::string, int> lSet;
        for (const std::string& lName : lNames)
            ++lSet[lName];
        benchmark::DoNotOptimize(lSet.size());
        lMap += EkzBench::Seconds(lStart);
    }
    lManager->Destroy();
    const double lRuns = static_cast<double>(pState.iterations());
    pState.counters["encode_decode_s"] = lCodec / lRuns;
    pState.counters["map_insertion_s"] = lMap / lRuns;
    pState.counters["encode_decode_over_map"] = EkzBench::Ratio(lCodec, lMap);
}

void BM_EncodeDecodeSceneAgainstMapInsertion(benchmark::State& pState)
{
    EncodeDecodeAgainstMapInsertion(pState, "Node");
}

// The same names, each in a namespace of two levels.
void BM_EncodeDecodeNamespacedSceneAgainstMapInsertion(benchmark::State& pState)
{
    EncodeDecodeAgainstMapInsertion(pState, "rig:body:Node");
}
} // namespace

BENCHMARK(BM_EncodeDecodeSceneAgainstMapInsertion)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodeDecodeNamespacedSceneAgainstMapInsertion)->Iterations(3)->Unit(benchmark::kMillisecond);
