// HTR import and export against hand-written loops, same run. Import: 60 segments over 20,000
// frames through the importer, against an fread of the file, a strtod pass over its frame lines
// and the same nine keys per segment and frame set with KeySet ("x_handloop"). Export: the writer
// on the imported scene against an fprintf of the same values ("x_handloop").
#include "ekzsdk/fileio/ekzexporter.h"
#include "ekzsdk/fileio/ekzimporter.h"
#include "ekzsdk/fileio/ekziopluginregistry.h"
#include "ekzsdk/fileio/ekziosettings.h"
#include "ekzsdk/scene/animation/ekzanimcurve.h"
#include "ekzsdk/scene/animation/ekzanimcurvenode.h"
#include "ekzsdk/scene/animation/ekzanimstack.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekznode.h"

#include "benchsupport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// 60 * 20,000 gives 1,200,000 frame lines and, with nine curves a segment, 10,800,000 keys.
const int kSegments = 60;
const int kFrames = 20000;

// The names S0 to S59 tie the parts together: the file's sections, the baseline's nodes and the
// lookup before the export all use them.
std::string SegmentName(int pIndex)
{
    return "S" + std::to_string(pIndex);
}

// The file is generated on the first call and its path is kept, so the importer and the hand loop
// read the same bytes.
const std::string& HtrPath()
{
    static const std::string sPath = []
    {
        std::string lText = "[Header]\nFileType htr\nDataType HTRS\nFileVersion 1\nNumSegments " +
                            std::to_string(kSegments) + "\nNumFrames " + std::to_string(kFrames) +
                            "\nDataFrameRate 30\nEulerRotationOrder ZYX\nCalibrationUnits mm\nRotationUnits Degrees\n"
                            "GlobalAxisofGravity Y\nBoneLengthAxis Y\nScaleFactor 1.0\n[SegmentNames&Hierarchy]\n";
        // The segments form one chain: S0 hangs from GLOBAL, S1 from S0, and so on to S59.
        for (int s = 0; s < kSegments; ++s)
            lText += SegmentName(s) + "\t" + (s ? SegmentName(s - 1) : std::string("GLOBAL")) + "\n";
        lText += "[BasePosition]\n";
        for (int s = 0; s < kSegments; ++s)
            lText += SegmentName(s) + "\t0\t100\t0\t0\t0\t0\t1\n";
        // The longest frame line that these value ranges give is 66 characters, well within the
        // buffer.
        char lLine[160];
        for (int s = 0; s < kSegments; ++s)
        {
            lText += "[" + SegmentName(s) + "]\n";
            for (int f = 0; f < kFrames; ++f)
            {
                // The phase moves on by 0.01 a frame and by 1 a segment, so the segments differ.
                // The export baseline repeats this formula and the factors below, and has to
                // change with them.
                const double lA = 0.01 * f + s;
                // Frames are numbered from 1 in the file. Frame 0 of segment 0 is written as 1,
                // then 0, 10, 1 for translation, 0, 20, 5 for rotation, and a last column of 1.0.
                std::snprintf(lLine, sizeof(lLine), "%d\t%.5f\t%.5f\t%.5f\t%.5f\t%.5f\t%.5f\t1.0\n", f + 1,
                              10.0 * std::sin(lA), 10.0 * std::cos(lA), 1.0, 30.0 * std::sin(lA), 20.0 * std::cos(lA),
                              5.0);
                lText += lLine;
            }
        }
        lText += "[EndOfFile]\n";
        return EkzBench::WriteTempDocument("ekz-htr-bench", ".htr", lText);
    }();
    return sPath;
}

// The frame lines read with strtod and keyed on nine curves a segment.
void HandImport(const std::string& pPath, std::vector<EkzAnimCurve*>& pCurves)
{
    std::vector<char> lBytes = EkzBench::ReadFileBytes(pPath);
    if (lBytes.empty())
        return;
    EkzTime lPeriod;
    lPeriod.SetSecondDouble(1.0 / 30.0);
    // This is the only search for a section. After the last frame line of a segment the pointer
    // stands on the next segment's heading, which the first step of the loop skips.
    char* lText = std::strstr(lBytes.data(), "[S0]\n");
    for (int s = 0; s < kSegments && lText; ++s)
    {
        lText = std::strchr(lText, '\n') + 1;
        EkzAnimCurve** lCurves = &pCurves[static_cast<size_t>(9 * s)];
        for (int c = 0; c < 9; ++c)
        {
            // The key buffer gets its final size up front, and the keys are then set by index.
            // KeyModifyBegin and KeyModifyEnd bracket the whole fill of a curve and not each key.
            lCurves[c]->ResizeKeyBuffer(kFrames);
            lCurves[c]->KeyModifyBegin();
        }
        for (int f = 0; f < kFrames; ++f)
        {
            // Moves past the frame number. The value is dropped because f already gives the key
            // index.
            std::strtol(lText, &lText, 10);
            const EkzTime lTime = lPeriod * f;
            // The first three columns are translations and are scaled by 0.1, so 10.00000 is keyed
            // as 1.0; rotations are keyed as they stand. Each strtod call leaves lText at the next
            // column.
            for (int c = 0; c < 6; ++c)
                lCurves[c]->KeySet(f, lTime, static_cast<float>(std::strtod(lText, &lText) * (c < 3 ? 0.1 : 1.0)));
            // The last column is parsed for its cost and to move on, but its value is not used:
            // the scaling keys are the constant 1.
            std::strtod(lText, &lText);
            for (int c = 6; c < 9; ++c)
                lCurves[c]->KeySet(f, lTime, 1.0f);
            lText = std::strchr(lText, '\n') + 1;
        }
        for (int c = 0; c < 9; ++c)
            lCurves[c]->KeyModifyEnd();
    }
}

// Returns the best of three runs. Each run has a new scene with empty curves, and those are
// created before the clock starts, so the baseline covers reading, parsing and keying but not
// building nodes.
double HandImportSeconds(const std::string& pPath)
{
    double lBest = 1e30;
    const char* const kChannels[3] = {"X", "Y", "Z"};
    for (int i = 0; i < 3; ++i)
    {
        EkzManager* lManager = EkzManager::Create();
        EkzScene* lScene = EkzScene::Create(lManager, "scene");
        lScene->CreateAnimStack("bench");
        EkzAnimStack* lStack = lScene->GetMember<EkzAnimStack>(0);
        std::vector<EkzAnimCurve*> lCurves;
        for (int s = 0; s < kSegments; ++s)
        {
            EkzNode* lNode = EkzNode::Create(lManager, SegmentName(s).c_str());
            lScene->GetRootNode()->AddChild(lNode);
            // These loops produce the order HandImport indexes by, 9 * s + c: rotation Y of
            // segment 2 is curve 18 + 4 = 22.
            EkzAnimCurveNode* lCurveNodes[3] = {lNode->LclTranslation.GetCurveNode(lStack, true),
                                                lNode->LclRotation.GetCurveNode(lStack, true),
                                                lNode->LclScaling.GetCurveNode(lStack, true)};
            for (EkzAnimCurveNode* lCurveNode : lCurveNodes)
                for (const char* lChannel : kChannels)
                    lCurves.push_back(lCurveNode->CreateCurve(lCurveNode->GetName(), lChannel));
        }
        const auto lStart = std::chrono::steady_clock::now();
        HandImport(pPath, lCurves);
        lBest = std::min(lBest, EkzBench::Seconds(lStart));
        lManager->Destroy();
    }
    return lBest;
}

// Returns the filled scene, which the caller has to destroy, or null after a failure. The importer
// is destroyed either way, and a partly read scene is destroyed before null is returned.
EkzScene* ImportHtr(EkzManager* pManager, EkzIOSettings* pSettings)
{
    EkzScene* lScene = EkzScene::Create(pManager, "scene");
    EkzImporter* lImporter = EkzImporter::Create(pManager, "importer");
    const int lFormat = pManager->GetIOPluginRegistry()->FindReaderIDByExtension("htr");
    const bool lDone = lImporter->Initialize(HtrPath().c_str(), lFormat, pSettings) && lImporter->Import(lScene);
    lImporter->Destroy();
    if (!lDone)
    {
        lScene->Destroy();
        return nullptr;
    }
    return lScene;
}

// Shared by both benchmarks. The frame rate and count repeat what HtrPath writes, 30 a second and
// 20,000, so they have to change together.
EkzIOSettings* BenchSettings(EkzManager* pManager)
{
    EkzIOSettings* lSettings = EkzIOSettings::Create(pManager, "IOSRoot");
    lSettings->mImportInfo.SetTimeMode(EkzTime::eFrames30);
    lSettings->SetIntProp("Import|AdvOptGrp|FileFormat|Motion_Base|MotionFrameCount", kFrames);
    lSettings->mExportInfo.SetTimeMode(EkzTime::eFrames30);
    lSettings->SetIntProp("Export|AdvOptGrp|FileFormat|Motion_Base|MotionFrameCount", kFrames);
    lSettings->SetDoubleProp("Export|AdvOptGrp|FileFormat|Motion_Base|MotionFrameRate", 30.0);
    return lSettings;
}

void BM_HtrImportThroughImporter(benchmark::State& pState)
{
    // Runs before the timed loop, and its argument also creates the file, so generating the text
    // does not fall into the first import.
    const double lBaseline = HandImportSeconds(HtrPath());
    EkzManager* lManager = EkzManager::Create();
    EkzIOSettings* lSettings = BenchSettings(lManager);
    // The counter needs the fastest iteration in seconds, so the loop keeps its own clock beside
    // the library's. The start value is larger than any real time, so the first run replaces it.
    double lBest = 1e30;
    for (auto _ : pState)
    {
        const auto lStart = std::chrono::steady_clock::now();
        EkzScene* lScene = ImportHtr(lManager, lSettings);
        lBest = std::min(lBest, EkzBench::Seconds(lStart));
        // The best time is already taken here; the pause keeps the scene's destruction out of the
        // library's figure as well.
        pState.PauseTiming();
        if (!lScene)
            pState.SkipWithError("import failed");
        else
            lScene->Destroy();
        pState.ResumeTiming();
    }
    // A ratio of best times: 1 means as fast as the hand loop, 2 means twice its time.
    pState.counters["x_handloop"] = lBest / lBaseline;
    lManager->Destroy();
}

void BM_HtrExportThroughExporter(benchmark::State& pState)
{
    EkzManager* lManager = EkzManager::Create();
    EkzIOSettings* lSettings = BenchSettings(lManager);
    EkzScene* lScene = ImportHtr(lManager, lSettings);
    if (!lScene)
    {
        pState.SkipWithError("import failed");
        lManager->Destroy();
        return;
    }
    // Each segment's node is selected before the export, found by the name that HtrPath gave it.
    // This happens ahead of both clocks.
    for (int s = 0; s < kSegments; ++s)
        lScene->GetRootNode()->FindChild(SegmentName(s).c_str(), true)->SetSelected(true);
    // The baseline and the exporter write to this one path in turn, and it is removed at the end.
    const std::string lPath = EkzBench::SystemTempFile("ekz-htr-bench-out.htr");
    double lBaseline = 1e30;
    for (int i = 0; i < 3; ++i)
    {
        // Opening and closing count too, as fclose writes out whatever is still buffered.
        const auto lStart = std::chrono::steady_clock::now();
        std::FILE* lFile = std::fopen(lPath.c_str(), "wb");
        for (int s = 0; s < kSegments; ++s)
        {
            std::fprintf(lFile, "[%s]\n", SegmentName(s).c_str());
            for (int f = 0; f < kFrames; ++f)
            {
                const double lA = 0.01 * f + s;
                // The sines and cosines are rounded to float first, the precision in which the
                // curves are keyed, so the digits printed are of that kind. Only the segment
                // sections are written, without the header, hierarchy or base position.
                std::fprintf(lFile, "%d\t%.10g\t%.10g\t%.10g\t%.10g\t%.10g\t%.10g\t1.0\n", f + 1,
                             static_cast<float>(10.0 * std::sin(lA)), static_cast<float>(10.0 * std::cos(lA)), 1.0,
                             static_cast<float>(30.0 * std::sin(lA)), static_cast<float>(20.0 * std::cos(lA)), 5.0);
            }
        }
        std::fclose(lFile);
        lBaseline = std::min(lBaseline, EkzBench::Seconds(lStart));
    }
    const int lFormat = lManager->GetIOPluginRegistry()->FindWriterIDByExtension("htr");
    double lBest = 1e30;
    for (auto _ : pState)
    {
        // Every iteration has its own exporter. It is created before lStart and destroyed after
        // the best time is taken, so x_handloop covers Initialize and Export alone.
        EkzExporter* lExporter = EkzExporter::Create(lManager, "exporter");
        const auto lStart = std::chrono::steady_clock::now();
        // Export is not tried when Initialize fails. A failure is reported without leaving the
        // loop body, so the exporter is still destroyed.
        if (!lExporter->Initialize(lPath.c_str(), lFormat, lSettings) || !lExporter->Export(lScene))
            pState.SkipWithError("export failed");
        lBest = std::min(lBest, EkzBench::Seconds(lStart));
        lExporter->Destroy();
    }
    pState.counters["x_handloop"] = lBest / lBaseline;
    std::remove(lPath.c_str());
    lManager->Destroy();
}
} // namespace

BENCHMARK(BM_HtrImportThroughImporter)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_HtrExportThroughExporter)->Unit(benchmark::kMillisecond)->Iterations(1);
