// AMC motion read against reading its numbers, same run: 31 bones (six DOFs on the root, three on
// every other bone) over 50,000 frames, sampled into the skeleton's curves, set against a strtod
// pass over every bone line that adds the same keys to curves of its own. The read reports
// "x_strtod_keyadd": the best read over the best baseline pass. The AMC export of that motion
// through the exporter (after the ASF export that leaves its skeleton) is set against fprintf of
// the same values, "x_fprintf".
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/fileio/ekzexporter.h"
#include "ekzsdk/fileio/ekzimporter.h"
#include "ekzsdk/fileio/ekziopluginregistry.h"
#include "ekzsdk/fileio/ekziosettings.h"
#include "ekzsdk/fileio/motion/ekzasfscene.h"
#include "ekzsdk/fileio/motion/ekzfileacclaimamc.h"
#include "ekzsdk/fileio/motion/ekzfileacclaimasf.h"
#include "ekzsdk/scene/animation/ekzanimcurve.h"
#include "ekzsdk/scene/animation/kfcurveglobal.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekznode.h"

#include "benchsupport.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace
{
const int kBones = 31;
const int kFrames = 50000;

// The lambda initialises the static on the first call, so the file is written once and later calls
// return the same path. Bone names and DOF counts must agree with what MotionPath writes.
const std::string& SkeletonPath()
{
    static const std::string sPath = []
    {
        std::string lText = ":root\n  order TX TY TZ RX RY RZ\n  axis XYZ\n  position 0 0 0\n  orientation 0 0 0\n:bonedata\n";
        for (int b = 1; b < kBones; ++b)
            lText += "begin\nname b" + std::to_string(b) +
                     "\ndirection 0 1 0\nlength 1\naxis 0 0 0 XYZ\ndof rx ry rz\nlimits (-inf inf) (-inf inf) (-inf inf)\nend\n";
        lText += ":hierarchy\nbegin\n";
        for (int b = 1; b + 1 < kBones; ++b)
            lText += "b" + std::to_string(b) + " b" + std::to_string(b + 1) + "\n";
        lText += "end\n";
        return EkzBench::WriteTempDocument("ekz-amc-bench", ".asf", lText);
    }();
    return sPath;
}

// Written once, like the skeleton. A frame holds 6 + 30 * 3 = 96 values, so the file has 4,800,000
// numbers.
const std::string& MotionPath()
{
    static const std::string sPath = []
    {
        std::string lText = ":FULLY-SPECIFIED\n:DEGREES\n";
        char lNumber[32];
        for (int f = 0; f < kFrames; ++f)
        {
            lText += std::to_string(f + 1) + "\n";
            for (int b = 0; b < kBones; ++b)
            {
                lText += b ? "b" + std::to_string(b) : std::string("root");
                for (int c = 0; c < (b ? 3 : 6); ++c)
                {
                    // The sine keeps values between -40 and 40, so the longest text, with its
                    // space and sign, is 11 characters and fits lNumber.
                    std::snprintf(lNumber, sizeof(lNumber), " %.6f", 40.0 * std::sin(0.01 * f + 0.37 * (3 * b + c)));
                    lText += lNumber;
                }
                lText += "\n";
            }
        }
        return EkzBench::WriteTempDocument("ekz-amc-bench", ".amc", lText);
    }();
    return sPath;
}

// The caller owns the skeleton and must call Destroy on it. After a failed open or read it is
// destroyed here and null comes back.
EkzAsfScene* ReadSkeleton()
{
    EkzAsfScene* lSkeleton = EkzAsfScene::Create();
    EkzFileAcclaimAsf lFile(false);
    if (!lFile.Open(SkeletonPath().c_str(), "r") || !lFile.Read(lSkeleton, true, true, true))
    {
        lSkeleton->Destroy();
        return nullptr;
    }
    return lSkeleton;
}

// Every bone line scanned with strtod, one key per value on curves of the baseline's own.
int StrtodKeyAdd(const std::string& pPath, EkzScene* pScene)
{
    std::vector<EkzAnimCurve*> lCurves;
    // 3 * 31 + 3 = 96 curves: three a bone, and three more for the root's six DOFs.
    for (int i = 0; i < 3 * kBones + 3; ++i)
        lCurves.push_back(EkzAnimCurve::Create(pScene, "c"));
    std::FILE* lFile = std::fopen(pPath.c_str(), "rb");
    if (!lFile)
        return 0;
    char lLine[1024];
    int lKeys = 0;
    int lFrame = -1;
    int lCurve = 0;
    while (std::fgets(lLine, sizeof(lLine), lFile))
    {
        if (lLine[0] == ':')
            continue;
        // Bone names start with a letter, so a leading digit marks a frame line. The file counts
        // from 1: frame 31 gives lFrame 30, which is second 1.0. lCurve goes back to 0 here and
        // not at each bone line, so it runs on through the frame: the root fills curves 0 to 5, b1
        // 6 to 8, b30 93 to 95.
        if (lLine[0] >= '0' && lLine[0] <= '9')
        {
            lFrame = std::atoi(lLine) - 1;
            lCurve = 0;
            continue;
        }
        // The name is stepped over first, or strtod would stop at its first letter and find no
        // number.
        char* lText = lLine;
        while (*lText && *lText != ' ')
            ++lText;
        for (char* lEnd = nullptr;; lText = lEnd)
        {
            const double lValue = std::strtod(lText, &lEnd);
            // strtod leaves lEnd at lText when no number is left, which ends the line. The second
            // test keeps surplus values from indexing past the curves.
            if (lEnd == lText || lCurve >= static_cast<int>(lCurves.size()))
                break;
            EkzTime lTime;
            lTime.SetSecondDouble(lFrame / 30.0);
            const int lIndex = lCurves[lCurve]->KeyAdd(lTime);
            lCurves[lCurve++]->KeySet(lIndex, lTime, static_cast<float>(lValue));
            ++lKeys;
        }
    }
    std::fclose(lFile);
    for (EkzAnimCurve* lCurveObject : lCurves)
        lCurveObject->Destroy();
    return lKeys;
}

// Best of three passes, each in a fresh scene made and destroyed outside the clock. The minimum
// also drops a first pass in which MotionPath() still had to write the file.
double BaselineSeconds(EkzManager* pManager)
{
    double lBest = 1e30;
    for (int i = 0; i < 3; ++i)
    {
        EkzScene* lScene = EkzScene::Create(pManager, "baseline");
        const auto lStart = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(StrtodKeyAdd(MotionPath(), lScene));
        lBest = std::min(lBest, EkzBench::Seconds(lStart));
        lScene->Destroy();
    }
    return lBest;
}

void BM_StrtodKeyAdd(benchmark::State& pState)
{
    EkzManager* lManager = EkzManager::Create();
    for (auto _ : pState)
    {
        EkzScene* lScene = EkzScene::Create(lManager, "baseline");
        benchmark::DoNotOptimize(StrtodKeyAdd(MotionPath(), lScene));
        lScene->Destroy();
    }
    lManager->Destroy();
}

void BM_AmcRead(benchmark::State& pState)
{
    // Keys as the file gives them, as in the baseline.
    const bool lReducer = KFCURVE_GetUseConstantKeyReducer();
    const int lFilter = KFCURVE_GetRotationFilterToApply();
    KFCURVE_SetUseConstantKeyReducer(false);
    KFCURVE_SetRotationFilterToApply(0);
    EkzManager* lManager = EkzManager::Create();
    EkzIOSettings* lSettings = EkzIOSettings::Create(lManager, "IOSRoot");
    // Measured here and not taken from BM_StrtodKeyAdd, so the ratio is there even when this
    // benchmark runs alone.
    const double lBaseline = BaselineSeconds(lManager);
    double lBest = 1e30;
    for (auto _ : pState)
    {
        EkzAsfScene* lSkeleton = ReadSkeleton();
        EkzScene* lScene = EkzScene::Create(lManager, "scene");
        // The clock starts after the skeleton is read, so lBest covers the motion file alone,
        // while the benchmark's own time includes the skeleton and the new scene.
        const auto lStart = std::chrono::steady_clock::now();
        EkzFileAcclaimAmc lFile(false);
        lFile.mIOSettings = lSettings;
        // The tests stop at the first failure, so a null skeleton never reaches Read.
        if (!lSkeleton || !lFile.Open(MotionPath().c_str(), "r") || !lFile.ReadOptions() ||
            !lFile.Read(lScene, lSkeleton, true, true))
            pState.SkipWithError("read failed");
        lBest = std::min(lBest, EkzBench::Seconds(lStart));
        pState.PauseTiming();
        // The curve is reached through the skeleton, so its keys are counted before the skeleton
        // is destroyed. The count has to be 50,000, one a frame; a missing skeleton or curve gives
        // -1, which cannot match.
        EkzAnimCurve* lCurve = lSkeleton ? lSkeleton->mRoot->mCurves[3] : nullptr;
        const int lKeys = lCurve ? lCurve->KeyGetCount() : -1;
        if (lSkeleton)
            lSkeleton->Destroy();
        lScene->Destroy();
        if (lKeys != kFrames)
        {
            pState.SkipWithError(("unexpected key count " + std::to_string(lKeys)).c_str());
            break;
        }
        pState.ResumeTiming();
    }
    pState.counters["x_strtod_keyadd"] = lBest / lBaseline;
    lManager->Destroy();
    // These settings are global, so the values saved at the start go back for the benchmarks that
    // run later. Breaking out of the loop also leads here.
    KFCURVE_SetUseConstantKeyReducer(lReducer);
    KFCURVE_SetRotationFilterToApply(lFilter);
}
// Each frame's bone lines written with fprintf: the values the AMC export writes, from an array.
double FprintfSeconds(const std::string& pPath)
{
    // Computed ahead, outside the clock. The size must match the loops below, 96 values a frame,
    // or lNext would run past the end; lNext restarts at 0 in each pass.
    std::vector<double> lValues(static_cast<size_t>(kFrames) * (3 * kBones + 3));
    for (size_t i = 0; i < lValues.size(); ++i)
        lValues[i] = 40.0 * std::sin(0.01 * static_cast<double>(i));
    double lBest = 1e30;
    for (int r = 0; r < 3; ++r)
    {
        const auto lStart = std::chrono::steady_clock::now();
        std::FILE* lFile = std::fopen(pPath.c_str(), "w");
        if (!lFile)
            return 0.0;
        size_t lNext = 0;
        for (int f = 0; f < kFrames; ++f)
        {
            std::fprintf(lFile, "%d\n", f + 1);
            for (int b = 0; b < kBones; ++b)
            {
                std::fprintf(lFile, "%s ", b ? ("b" + std::to_string(b)).c_str() : "root");
                for (int c = 0; c < (b ? 3 : 6); ++c)
                    std::fprintf(lFile, " %.10g", lValues[lNext++]);
                std::fprintf(lFile, "\n");
            }
        }
        // Closing is timed too, as it flushes what is still buffered.
        std::fclose(lFile);
        lBest = std::min(lBest, EkzBench::Seconds(lStart));
    }
    std::remove(pPath.c_str());
    return lBest;
}

// Moves pScene through a new importer or exporter, choosing the format by the path's last three
// characters: asf, or amc for anything else. The path needs at least three characters, because
// substr throws when its start lies past the end. A failed Initialize skips the transfer and gives
// false.
bool Transfer(EkzManager* pManager, EkzIOSettings* pSettings, EkzScene* pScene, const std::string& pPath, bool pImport)
{
    const char* lExtension = pPath.substr(pPath.size() - 3) == "asf" ? "asf" : "amc";
    if (pImport)
    {
        EkzImporter* lImporter = EkzImporter::Create(pManager, "importer");
        const int lFormat = pManager->GetIOPluginRegistry()->FindReaderIDByExtension(lExtension);
        const bool lDone = lImporter->Initialize(pPath.c_str(), lFormat, pSettings) && lImporter->Import(pScene);
        lImporter->Destroy();
        return lDone;
    }
    EkzExporter* lExporter = EkzExporter::Create(pManager, "exporter");
    const int lFormat = pManager->GetIOPluginRegistry()->FindWriterIDByExtension(lExtension);
    const bool lDone = lExporter->Initialize(pPath.c_str(), lFormat, pSettings) && lExporter->Export(pScene);
    lExporter->Destroy();
    return lDone;
}

void BM_AmcWrite(benchmark::State& pState)
{
    const bool lReducer = KFCURVE_GetUseConstantKeyReducer();
    const int lFilter = KFCURVE_GetRotationFilterToApply();
    KFCURVE_SetUseConstantKeyReducer(false);
    KFCURVE_SetRotationFilterToApply(0);
    EkzManager* lManager = EkzManager::Create();
    EkzIOSettings* lSettings = EkzIOSettings::Create(lManager, "IOSRoot");
    lSettings->mImportInfo.SetTimeMode(EkzTime::eFrames30);
    EkzScene* lScene = EkzScene::Create(lManager, "scene");
    const std::string lAsf = MotionPath() + ".out.asf";
    const std::string lAmc = MotionPath() + ".out.amc";
    // The skeleton goes in first and the motion into the same scene after it; if the first import
    // fails, the second is not tried. The root is looked up here as well, so the else branch can
    // use FindChild's result without a null test.
    if (!Transfer(lManager, lSettings, lScene, SkeletonPath(), true) ||
        !Transfer(lManager, lSettings, lScene, MotionPath(), true) || !lScene->GetRootNode()->FindChild("root"))
        pState.SkipWithError("import failed");
    else
        lScene->GetRootNode()->FindChild("root")->SetSelected(true);
    lSettings->SetIntProp("Export|AdvOptGrp|FileFormat|Motion_Base|MotionFrameCount", kFrames);
    lSettings->SetDoubleProp("Export|AdvOptGrp|FileFormat|Motion_Base|MotionFrameRate", 30.0);
    lSettings->mExportInfo.SetTimeMode(EkzTime::eFrames30);
    const double lBaseline = FprintfSeconds(lAmc);
    double lBest = 1e30;
    for (auto _ : pState)
    {
        pState.PauseTiming();
        // The ASF export is repeated before each AMC export, with the timer paused and before
        // lStart is taken, so neither measurement counts it.
        const bool lSkeleton = Transfer(lManager, lSettings, lScene, lAsf, false);
        pState.ResumeTiming();
        const auto lStart = std::chrono::steady_clock::now();
        if (!lSkeleton || !Transfer(lManager, lSettings, lScene, lAmc, false))
        {
            pState.SkipWithError("export failed");
            break;
        }
        lBest = std::min(lBest, EkzBench::Seconds(lStart));
    }
    // Above 1 the export is slower than plain fprintf: 3.0 s against 1.5 s gives 2.
    pState.counters["x_fprintf"] = lBest / lBaseline;
    std::remove(lAsf.c_str());
    std::remove(lAmc.c_str());
    lManager->Destroy();
    KFCURVE_SetUseConstantKeyReducer(lReducer);
    KFCURVE_SetRotationFilterToApply(lFilter);
}
} // namespace

BENCHMARK(BM_StrtodKeyAdd)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_AmcRead)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_AmcWrite)->Unit(benchmark::kMillisecond)->Iterations(2);
