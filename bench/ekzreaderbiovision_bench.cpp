// BVH import against reading its numbers, same run: a 60-joint chain (six channels on the root,
// three on every other joint) with 20,000 frames, imported through the importer, set against an
// fread of the whole file and a strtod pass over every number in it. The import reports
// "x_fread_strtod": the best import over the best fread and strtod pass. A wide skeleton, 2x10^4
// and 10^5 sibling joints of three channels with an end site each under one root, one frame,
// reports its import seconds and the bytes the imported scene holds per joint ("bytes_per_joint",
// from the allocator's counters).
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekznode.h"

#include "benchsupport.h"
#include "countinghooks.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
const int kJoints = 60;
const int kFrames = 20000;

const std::string& DocumentPath()
{
    static const std::string sPath = []
    {
        std::string lText = "HIERARCHY\n";
        for (int j = 0; j < kJoints; ++j)
        {
            const std::string lIndent(static_cast<size_t>(j), ' ');
            lText += lIndent + (j ? "JOINT J" : "ROOT J") + std::to_string(j) + "\n" + lIndent + "{\n" + lIndent +
                     " OFFSET 0 " + std::to_string(j ? 5 : 0) + " 0\n" + lIndent +
                     (j ? " CHANNELS 3 Zrotation Xrotation Yrotation\n"
                        : " CHANNELS 6 Xposition Yposition Zposition Zrotation Xrotation Yrotation\n");
        }
        lText += std::string(kJoints, ' ') + "End Site\n{\n OFFSET 0 5 0\n}\n";
        for (int j = kJoints - 1; j >= 0; --j)
            lText += std::string(static_cast<size_t>(j), ' ') + "}\n";
        lText += "MOTION\nFrames: " + std::to_string(kFrames) + "\nFrame Time: 0.0333333\n";
        char lNumber[32];
        for (int f = 0; f < kFrames; ++f)
        {
            for (int c = 0; c < 3 * kJoints + 3; ++c)
            {
                std::snprintf(lNumber, sizeof(lNumber), "%.6f ", 40.0 * std::sin(0.01 * f + 0.37 * c));
                lText += lNumber;
            }
            lText += "\n";
        }
        return EkzBench::WriteTempDocument("ekz-bvh-bench", ".bvh", lText);
    }();
    return sPath;
}

// The whole file read, then every number in it converted: what any reader must at least do.
double ReadNumbers(const std::string& pPath)
{
    std::FILE* lFile = std::fopen(pPath.c_str(), "rb");
    if (!lFile)
        return 0.0;
    std::fseek(lFile, 0, SEEK_END);
    const long lSize = std::ftell(lFile);
    std::fseek(lFile, 0, SEEK_SET);
    std::vector<char> lBytes(static_cast<size_t>(lSize) + 1);
    const size_t lRead = std::fread(lBytes.data(), 1, static_cast<size_t>(lSize), lFile);
    std::fclose(lFile);
    lBytes[lRead] = '\0';
    double lSum = 0.0;
    for (char* lText = lBytes.data(); *lText;)
    {
        char* lEnd = nullptr;
        const double lValue = std::strtod(lText, &lEnd);
        if (lEnd == lText)
            ++lText;
        else
        {
            lSum += lValue;
            lText = lEnd;
        }
    }
    return lSum;
}

double BaselineSeconds(const std::string& pPath)
{
    double lBest = 1e30;
    for (int i = 0; i < 3; ++i)
    {
        const auto lStart = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(ReadNumbers(pPath));
        lBest = std::min(lBest, EkzBench::Seconds(lStart));
    }
    return lBest;
}

void BM_FreadStrtod(benchmark::State& pState)
{
    const std::string& lPath = DocumentPath();
    for (auto _ : pState)
        benchmark::DoNotOptimize(ReadNumbers(lPath));
}

void BM_ImportThroughImporter(benchmark::State& pState)
{
    const std::string& lPath = DocumentPath();
    EkzManager* lManager = EkzManager::Create();
    const int lFormat = lManager->GetIOPluginRegistry()->FindReaderIDByExtension("bvh");
    const double lBaseline = BaselineSeconds(lPath);
    double lBest = 1e30;
    for (auto _ : pState)
    {
        const auto lStart = std::chrono::steady_clock::now();
        EkzScene* lScene = EkzScene::Create(lManager, "scene");
        EkzImporter* lImporter = EkzImporter::Create(lManager, "importer");
        if (!lImporter->Initialize(lPath.c_str(), lFormat) || !lImporter->Import(lScene))
            pState.SkipWithError("import failed");
        lBest = std::min(lBest, EkzBench::Seconds(lStart));
        pState.PauseTiming();
        if (lScene->GetRootNode()->GetChildCount(true) != kJoints + 2)
            pState.SkipWithError("unexpected scene");
        lImporter->Destroy();
        lScene->Destroy();
        pState.ResumeTiming();
    }
    pState.counters["x_fread_strtod"] = lBest / lBaseline;
    lManager->Destroy();
}

// One root with pJoints sibling joints, each with an end site, and one frame.
std::string WideDocumentPath(int pJoints)
{
    std::string lText = "HIERARCHY\nROOT Hips\n{\n OFFSET 0 0 0\n"
                        " CHANNELS 6 Xposition Yposition Zposition Zrotation Xrotation Yrotation\n";
    for (int j = 0; j < pJoints; ++j)
        lText += " JOINT J" + std::to_string(j) +
                 "\n {\n  OFFSET 0 5 0\n  CHANNELS 3 Zrotation Xrotation Yrotation\n  End Site\n  {\n"
                 "   OFFSET 0 5 0\n  }\n }\n";
    lText += "}\nMOTION\nFrames: 1\nFrame Time: 0.0333333\n0 0 0 0 0 0";
    char lNumber[32];
    for (int j = 0; j < pJoints; ++j)
    {
        std::snprintf(lNumber, sizeof(lNumber), " %d %d %d", j % 90, (j * 7) % 90, (j * 13) % 90);
        lText += lNumber;
    }
    lText += "\n";
    return EkzBench::WriteTempDocument(("ekz-bvh-wide-" + std::to_string(pJoints)).c_str(), ".bvh", lText);
}

void BM_WideSkeletonImport(benchmark::State& pState)
{
    InstallCountingHooks();
    const int lJoints = static_cast<int>(pState.range(0));
    const std::string lPath = WideDocumentPath(lJoints);
    EkzManager* lManager = EkzManager::Create();
    const int lFormat = lManager->GetIOPluginRegistry()->FindReaderIDByExtension("bvh");
    double lBest = 1e30;
    long long lHeld = 0;
    for (auto _ : pState)
    {
        const long long lBefore = gsHeld.load();
        const auto lStart = std::chrono::steady_clock::now();
        EkzScene* lScene = EkzScene::Create(lManager, "scene");
        EkzImporter* lImporter = EkzImporter::Create(lManager, "importer");
        if (!lImporter->Initialize(lPath.c_str(), lFormat) || !lImporter->Import(lScene))
            pState.SkipWithError("import failed");
        lImporter->Destroy();
        lBest = std::min(lBest, EkzBench::Seconds(lStart));
        lHeld = gsHeld.load() - lBefore;
        pState.PauseTiming();
        // The reference node, the root, the joints and their end sites.
        if (lScene->GetRootNode()->GetChildCount(true) != 2 * lJoints + 2)
            pState.SkipWithError("unexpected scene");
        lScene->Destroy();
        pState.ResumeTiming();
    }
    pState.counters["seconds"] = lBest;
    pState.counters["bytes_per_joint"] = static_cast<double>(lHeld) / lJoints;
    lManager->Destroy();
}
} // namespace

BENCHMARK(BM_FreadStrtod)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_ImportThroughImporter)->Unit(benchmark::kMillisecond)->MinTime(2.0);
// Last: its allocation hooks stay installed for whatever runs after it.
BENCHMARK(BM_WideSkeletonImport)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);
