// AddDetail keeps each distinct text once per entry, so a reader that reports one detail per
// object adds n distinct texts to one entry: 10,000, 100,000 and 1,000,000 of them, against
// inserting the same texts into a std::unordered_set<std::string>. The texts are built before
// the timed part; each iteration starts from a fresh notification (its set-up and teardown are
// not timed). Growth must stay linear: the time per detail must not rise with n.
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/utils/ekzusernotification.h"

#include <benchmark/benchmark.h>

#include <string>
#include <unordered_set>
#include <vector>

namespace
{
std::vector<EkzString> Texts(int pCount)
{
    std::vector<EkzString> lTexts;
    lTexts.reserve(static_cast<size_t>(pCount));
    for (int i = 0; i < pCount; ++i)
        lTexts.emplace_back(("Model::Node_" + std::to_string(i)).c_str());
    return lTexts;
}

void BM_UserNotificationAddDetail(benchmark::State& pState)
{
    const int lCount = static_cast<int>(pState.range(0));
    const std::vector<EkzString> lTexts = Texts(lCount);
    EkzManager* lManager = EkzManager::Create();
    for (auto _ : pState)
    {
        pState.PauseTiming();
        EkzUserNotification* lUN = EkzUserNotification::Create(lManager, "", "bench");
        pState.ResumeTiming();
        for (const EkzString& lText : lTexts)
            benchmark::DoNotOptimize(lUN->AddDetail(EkzUserNotification::eFileIONotify, lText));
        pState.PauseTiming();
        EkzUserNotification::Destroy(lManager);
        pState.ResumeTiming();
    }
    pState.SetItemsProcessed(pState.iterations() * lCount);
    lManager->Destroy();
}
BENCHMARK(BM_UserNotificationAddDetail)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_UnorderedSetInsertBaseline(benchmark::State& pState)
{
    const int lCount = static_cast<int>(pState.range(0));
    std::vector<std::string> lTexts;
    for (const EkzString& lText : Texts(lCount))
        lTexts.emplace_back(lText.Buffer());
    for (auto _ : pState)
    {
        pState.PauseTiming();
        std::unordered_set<std::string>* lSet = new std::unordered_set<std::string>();
        pState.ResumeTiming();
        for (const std::string& lText : lTexts)
            benchmark::DoNotOptimize(lSet->insert(lText));
        pState.PauseTiming();
        delete lSet;
        pState.ResumeTiming();
    }
    pState.SetItemsProcessed(pState.iterations() * lCount);
}
BENCHMARK(BM_UnorderedSetInsertBaseline)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);
} // namespace
