// 100,000 log messages, each created with a placeholder and its field, formatted by the file
// listener into a line with time stamp and prefix, written and flushed, then destroyed. The
// baseline writes the same lines, made beforehand, with fprintf and fflush, in the same run
// ("log_over_fprintf"; aim: within 2x).
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/utils/ekzlogfile.h"
#include "ekzsdk/utils/ekzlogmsg.h"

#include "benchsupport.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
// Messages per pass on each side; the names and the ready-made lines are built once to this count
// and reused by each pass.
const int kMessages = 100000;

double Since(std::chrono::steady_clock::time_point pStart)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - pStart).count();
}

// Each pass runs the listener half and then the fprintf half, so the benchmark's own time covers
// both. The separate costs are in the counters, summed up with Since around each loop.
void BM_LogFileMessages(benchmark::State& pState)
{
    EkzManager* lManager = EkzManager::Create();
    std::vector<std::string> lNames;
    std::vector<std::string> lLines;
    // Room for 19 characters and the terminator. One stamp is taken for all baseline lines, so
    // producing stamps is a cost of the listener side only.
    char lStamp[20];
    EkzMessageListener::GetTimeStamp(lStamp, sizeof(lStamp));
    for (int i = 0; i < kMessages; ++i)
    {
        lNames.push_back("Model::Node_" + std::to_string(i));
        lLines.push_back(std::string(lStamp) + ": WARNING: Object " + lNames.back() + " has no material\n");
    }
    // The process id in both names keeps two runs at the same time from writing to one file.
    const std::string lLogPath =
        EkzBench::SystemTempFile("ekz-bench-log-" + std::to_string(getpid()) + ".txt");
    const std::string lBasePath =
        EkzBench::SystemTempFile("ekz-bench-fprintf-" + std::to_string(getpid()) + ".txt");
    double lLogSeconds = 0.0;
    double lBaseSeconds = 0.0;
    for (auto _ : pState)
    {
        EkzLogFile lLog(nullptr);
        // Opening comes before the clock starts and closing after it has been read, here and for
        // the baseline file, so only the per-message work is compared.
        lLog.SetFile(lLogPath.c_str(), true);
        auto lStart = std::chrono::steady_clock::now();
        for (const std::string& lName : lNames)
        {
            EkzLogMsg* lMessage = EkzLogMsg::CreateWarningLogMsg("Object {name} has no material", nullptr);
            lMessage->Add("name", lName.c_str());
            lLog.ReceiveLogMessage(lMessage);
            // Destroyed within the loop, which makes the message's whole life part of the cost and
            // keeps 100,000 messages from piling up under the manager.
            lMessage->Destroy();
        }
        lLogSeconds += Since(lStart);
        lLog.CloseFile();

        std::FILE* lFile = std::fopen(lBasePath.c_str(), "w");
        lStart = std::chrono::steady_clock::now();
        for (const std::string& lLine : lLines)
        {
            std::fprintf(lFile, "%s", lLine.c_str());
            // Flushing after each line matches the listener; without it stdio would gather many
            // lines into one write.
            std::fflush(lFile);
        }
        lBaseSeconds += Since(lStart);
        std::fclose(lFile);
    }
    std::remove(lLogPath.c_str());
    std::remove(lBasePath.c_str());
    const double lRuns = static_cast<double>(pState.iterations());
    pState.counters["log_s"] = lLogSeconds / lRuns;
    pState.counters["fprintf_s"] = lBaseSeconds / lRuns;
    // A ratio of 1.5, say 0.3 s against 0.2 s, would be within the aim; a baseline of zero reports
    // 0 instead of dividing.
    pState.counters["log_over_fprintf"] = lBaseSeconds > 0.0 ? lLogSeconds / lBaseSeconds : 0.0;
    pState.SetItemsProcessed(pState.iterations() * kMessages);
    lManager->Destroy();
}
BENCHMARK(BM_LogFileMessages)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace
