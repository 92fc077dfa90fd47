// Growth of two motion imports with their input, measured at two sizes in the same run: an HTR
// hierarchy chain of N and 10 N segments, and a TRC file of N and 10 N markers (with names that
// clash). "large_over_small" is the time of the larger input over that of the smaller one; a
// cost linear in the input gives about 10.
#include "ekzsdk/fileio/ekzimporter.h"
#include "ekzsdk/fileio/ekziopluginregistry.h"
#include "ekzsdk/fileio/ekziosettings.h"
#include "ekzsdk/scene/ekzscene.h"

#include "benchsupport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

namespace
{
// One frame per segment, each segment the parent of the next.
std::string HtrChain(int pSegments)
{
    std::string lText = "[Header]\nFileType htr\nDataType HTRS\nFileVersion 1\nNumSegments " +
                        std::to_string(pSegments) +
                        "\nNumFrames 1\nDataFrameRate 30\nEulerRotationOrder ZYX\nCalibrationUnits mm\n"
                        "RotationUnits Degrees\nGlobalAxisofGravity Y\nBoneLengthAxis Y\nScaleFactor 1.0\n"
                        "[SegmentNames&Hierarchy]\n";
    for (int s = 0; s < pSegments; ++s)
        lText += "S" + std::to_string(s) + "\t" + (s ? "S" + std::to_string(s - 1) : std::string("GLOBAL")) + "\n";
    lText += "[BasePosition]\n";
    for (int s = 0; s < pSegments; ++s)
        lText += "S" + std::to_string(s) + "\t0\t10\t0\t0\t0\t0\t1\n";
    for (int s = 0; s < pSegments; ++s)
        lText += "[S" + std::to_string(s) + "]\n1\t0\t1\t0\t0\t5\t0\t1\n";
    return lText + "[EndOfFile]\n";
}

// Two frames of pMarkers markers; every tenth name repeats an earlier one, so the reader numbers
// the clashes.
std::string TrcFile(int pMarkers)
{
    std::string lNames;
    std::string lLabels;
    std::string lFrame;
    for (int k = 0; k < pMarkers; ++k)
    {
        lNames += (k % 10 == 9 ? "LFHD" : "Marker" + std::to_string(k)) + "\t\t\t";
        const std::string lNumber = std::to_string(k + 1);
        lLabels += "X" + lNumber + "\tY" + lNumber + "\tZ" + lNumber + "\t";
        lFrame += "\t1.0\t2.0\t3.0";
    }
    return "PathFileType\t4\t(X/Y/Z)\tbench.trc\n"
           "DataRate\tCameraRate\tNumFrames\tNumMarkers\tUnits\tOrigDataRate\tOrigDataStartFrame\tOrigNumFrames\n"
           "30.00\t30.00\t2\t" +
           std::to_string(pMarkers) + "\tmm\t30.00\t1\t2\n" + "Frame#\tTime\t" + lNames + "\n\t\t" + lLabels +
           "\n\n" + "1\t0.000" + lFrame + "\n2\t0.033" + lFrame + "\n";
}

// The best of a few imports of the file in the thread's processor time, or a negative time when
// one fails.
double ImportSeconds(const std::string& pPath, const char* pExtension, int pRuns)
{
    double lBest = 1e30;
    for (int i = 0; i < pRuns; ++i)
    {
        EkzManager* lManager = EkzManager::Create();
        EkzIOSettings* lSettings = EkzIOSettings::Create(lManager, "IOSRoot");
        lSettings->mImportInfo.SetTimeMode(EkzTime::eFrames30);
        lSettings->SetIntProp("Import|AdvOptGrp|FileFormat|Motion_Base|MotionFrameCount", 2);
        EkzScene* lScene = EkzScene::Create(lManager, "scene");
        EkzImporter* lImporter = EkzImporter::Create(lManager, "importer");
        const int lFormat = lManager->GetIOPluginRegistry()->FindReaderIDByExtension(pExtension);
        const double lStart = EkzBench::ThreadSeconds();
        const bool lDone = lImporter->Initialize(pPath.c_str(), lFormat, lSettings) && lImporter->Import(lScene);
        const double lSeconds = EkzBench::ThreadSeconds() - lStart;
        lImporter->Destroy();
        lManager->Destroy();
        if (!lDone)
            return -1.0;
        lBest = std::min(lBest, lSeconds);
    }
    return lBest;
}

void RunTwoSizes(benchmark::State& pState, const std::string& pSmall, const std::string& pLarge,
                 const char* pExtension)
{
    double lSmall = 0.0;
    double lLarge = 0.0;
    for (auto _ : pState)
    {
        // The best of three of each: the ratio is what the input costs, not what the machine
        // was doing meanwhile.
        lSmall = ImportSeconds(pSmall, pExtension, 3);
        lLarge = ImportSeconds(pLarge, pExtension, 3);
        if (lSmall < 0.0 || lLarge < 0.0)
            pState.SkipWithError("import failed");
    }
    pState.counters["small_s"] = lSmall;
    pState.counters["large_s"] = lLarge;
    pState.counters["large_over_small"] = EkzBench::Ratio(lLarge, lSmall);
}

void BM_HtrChainGrowth(benchmark::State& pState)
{
    const int lSmall = static_cast<int>(pState.range(0));
    RunTwoSizes(pState, EkzBench::WriteTempDocument("ekz-htr-chain-small", ".htr", HtrChain(lSmall)),
                EkzBench::WriteTempDocument("ekz-htr-chain-large", ".htr", HtrChain(10 * lSmall)), "htr");
}

void BM_TrcMarkerGrowth(benchmark::State& pState)
{
    const int lSmall = static_cast<int>(pState.range(0));
    RunTwoSizes(pState, EkzBench::WriteTempDocument("ekz-trc-markers-small", ".trc", TrcFile(lSmall)),
                EkzBench::WriteTempDocument("ekz-trc-markers-large", ".trc", TrcFile(10 * lSmall)), "trc");
}
} // namespace

BENCHMARK(BM_HtrChainGrowth)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_TrcMarkerGrowth)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(1);
