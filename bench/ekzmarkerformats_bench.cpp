// Marker import and export against hand-written loops, same run. Import: a TRC file of 100
// markers over 10,000 frames through the importer, against an fread of the file, a strtod pass
// over its numbers and the same keys set with KeySet on the same curves ("x_handloop"). Export:
// the writer against sampling the same global positions by hand and an fwrite of the same text
// ("x_handloop"). The same for a float C3D file of the same points: an fread and the records'
// floats keyed by hand, and sampling plus an fwrite of the same records. The C3D writer against
// the C3D importer, same file: 100 markers over 10,000 frames and 200 over 20,000, float and
// integer data; a file the writer made is imported, its markers exported again in the same
// format ("x_import": the best export over the best import).
#include "ekzsdk/fileio/ekzexporter.h"
#include "ekzsdk/fileio/ekziosettings.h"
#include "ekzsdk/scene/animation/ekzanimcurve.h"
#include "ekzsdk/scene/animation/ekzanimlayer.h"
#include "ekzsdk/scene/animation/ekzanimstack.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzmarker.h"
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
// Size of the TRC and C3D test files and of the curve sets built by MakeCurves. The hand loops
// rely on both numbers instead of reading them from the file, so generators and loops have to
// change together.
const int kMarkers = 100;
const int kFrames = 10000;
const char* const kChannels[3] = {"X", "Y", "Z"};

// The file is written on the first call only, when the static is initialised; later calls return
// the same path. HandImport depends on the exact layout made here: five header lines, a blank
// line, then one row per frame with frame number, time and three values per marker.
const std::string& TrcPath()
{
    static const std::string sPath = []
    {
        std::string lText = "PathFileType\t4\t(X/Y/Z)\tbench\t\nDataRate\tCameraRate\tNumFrames\tNumMarkers\tUnits\t"
                            "OrigDataRate\tOrigDataStartFrame\tOrigNumFrames\t\n30.00\t30.00\t" +
                            std::to_string(kFrames) + "\t" + std::to_string(kMarkers) + "\tmm\t30.00\t1\t" +
                            std::to_string(kFrames) + "\t\nFrame#\tTime\t";
        // Three tabs after each name make it span the marker's three columns.
        for (int m = 0; m < kMarkers; ++m)
            lText += "M" + std::to_string(m) + "\t\t\t";
        lText += "\n\t\t";
        // The column labels count from 1 while the names count from 0, so M0 owns X1, Y1 and Z1.
        for (int m = 1; m <= kMarkers; ++m)
            lText += "X" + std::to_string(m) + "\tY" + std::to_string(m) + "\tZ" + std::to_string(m) + "\t";
        // The first newline ends the label row, the second makes the blank sixth line that
        // HandImport steps over at its first frame.
        lText += "\n\n";
        char lNumber[48];
        for (int f = 0; f < kFrames; ++f)
        {
            // Frame numbers start at 1 and times at 0: f = 30 gives frame 31 at 1.000.
            std::snprintf(lNumber, sizeof(lNumber), "%d\t%.3f", f + 1, f / 30.0);
            lText += lNumber;
            for (int c = 0; c < 3 * kMarkers; ++c)
            {
                // The 0.37 * c term shifts each column, so neighbouring values differ: frame 0 has
                // 0 in column 0 and about 144.65 in column 1. Values stay within 400 either way,
                // which fits the buffer easily.
                std::snprintf(lNumber, sizeof(lNumber), "\t%.5f", 400.0 * std::sin(0.01 * f + 0.37 * c));
                lText += lNumber;
            }
            lText += " \n";
        }
        return EkzBench::WriteTempDocument("ekz-trc-bench", ".trc", lText);
    }();
    return sPath;
}

// Curves of one marker set, as the reader makes them.
std::vector<EkzAnimCurve*> MakeCurves(EkzManager* pManager, EkzScene* pScene)
{
    pScene->CreateAnimStack("bench");
    // The layer is fetched as the first member of the first stack, so pScene must be new, with no
    // stack besides the one just created.
    EkzAnimLayer* lLayer = pScene->GetMember<EkzAnimStack>(0)->GetMember<EkzAnimLayer>(0);
    std::vector<EkzAnimCurve*> lCurves;
    for (int m = 0; m < kMarkers; ++m)
    {
        EkzNode* lNode = EkzNode::Create(pManager, ("M" + std::to_string(m)).c_str());
        EkzMarker* lMarker = EkzMarker::Create(pManager, "");
        lMarker->SetType(EkzMarker::eOptical);
        lNode->SetNodeAttribute(lMarker);
        pScene->GetRootNode()->AddChild(lNode);
        // The curve node is requested before the channel curves that belong to it; the occlusion
        // property below follows the same order.
        lNode->LclTranslation.GetCurveNode(lLayer, true);
        for (int c = 0; c < 3; ++c)
            lCurves.push_back(lNode->LclTranslation.GetCurve(lLayer, kChannels[c], true));
        EkzProperty lOcclusion = lMarker->GetOcclusion();
        lOcclusion.GetCurveNode(lLayer, true);
        // Completes the marker's group of four curves: X, Y, Z, occlusion. Marker m's curves
        // therefore sit at 4 * m to 4 * m + 3, so marker 2 has 8 to 11. The hand importers and
        // MarkerScene index by this order.
        lCurves.push_back(lOcclusion.GetCurve(lLayer, true));
    }
    return lCurves;
}

// The file read, its numbers converted and keyed by hand.
void HandImport(const std::string& pPath, std::vector<EkzAnimCurve*>& pCurves)
{
    std::vector<char> lBytes = EkzBench::ReadFileBytes(pPath);
    if (lBytes.empty())
        return;
    for (EkzAnimCurve* lCurve : pCurves)
    {
        // The key buffer gets its full size first, so the loop can set key f by index without
        // adding keys one by one. KeyModifyBegin opens the bulk edit, which the last loop closes
        // for each curve.
        lCurve->ResizeKeyBuffer(kFrames);
        lCurve->KeyModifyBegin();
    }
    char* lText = lBytes.data();
    // Five newlines on, the text stands at the start of the blank sixth line.
    for (int i = 0; i < 5; ++i)
        lText = std::strchr(lText, '\n') + 1;
    EkzTime lPeriod;
    // Matches the 30.00 frames per second in the file's header.
    lPeriod.SetSecondDouble(1.0 / 30.0);
    for (int f = 0; f < kFrames; ++f)
    {
        // At the first frame this leaves the blank line; afterwards it leaves the trailing space
        // and newline of the row just read.
        lText = std::strchr(lText, '\n') + 1;
        // These two calls only move the cursor past the frame number and the time. The time is
        // computed from the period instead.
        std::strtol(lText, &lText, 10);
        std::strtod(lText, &lText);
        const EkzTime lTime = lPeriod * f;
        // Each strtod moves the cursor one column on, so the loops must go through markers and
        // axes in the file's column order. The factor 0.1 scales the file's values to the scene's:
        // 400 becomes 40.
        for (int m = 0; m < kMarkers; ++m)
        {
            for (int c = 0; c < 3; ++c)
                pCurves[static_cast<size_t>(4 * m + c)]->KeySet(f, lTime, static_cast<float>(0.1 * std::strtod(lText, &lText)));
            // The TRC rows carry no occlusion value, so the fourth curve gets a constant 0 at each
            // frame, which keeps the number of keys equal for all four.
            pCurves[static_cast<size_t>(4 * m + 3)]->KeySet(f, lTime, 0.0f, EkzAnimCurveDef::eInterpolationConstant);
        }
    }
    for (EkzAnimCurve* lCurve : pCurves)
        lCurve->KeyModifyEnd();
}

using HandImportFunction = void (*)(const std::string& pPath, std::vector<EkzAnimCurve*>& pCurves);

// The best of three hand imports, each into fresh curves.
double HandImportSeconds(const std::string& pPath, HandImportFunction pImport = HandImport)
{
    // A start value far above any real time, so the first run replaces it.
    double lBest = 1e30;
    for (int i = 0; i < 3; ++i)
    {
        EkzManager* lManager = EkzManager::Create();
        EkzScene* lScene = EkzScene::Create(lManager, "scene");
        // Curves are made before the clock starts and the manager is destroyed after it is read,
        // so only pImport itself is timed. A new manager for each run means no run finds keys left
        // by the one before.
        std::vector<EkzAnimCurve*> lCurves = MakeCurves(lManager, lScene);
        const auto lStart = std::chrono::steady_clock::now();
        pImport(pPath, lCurves);
        lBest = std::min(lBest, EkzBench::Seconds(lStart));
        lManager->Destroy();
    }
    return lBest;
}

// The importer's best time over the file, as a ratio to the hand loop's.
void TimeImport(benchmark::State& pState, const std::string& pPath, const char* pExtension, int pFrames,
                double pBaseline)
{
    EkzManager* lManager = EkzManager::Create();
    EkzIOSettings* lSettings = EkzIOSettings::Create(lManager, "IOSRoot");
    lSettings->mImportInfo.SetTimeMode(EkzTime::eFrames30);
    // The frame count comes from the caller because the files differ: 10,000 frames for TRC and
    // C3D, 2,000 for AOA.
    lSettings->SetIntProp("Import|AdvOptGrp|FileFormat|Motion_Base|MotionFrameCount", pFrames);
    // Looked up once, outside the loop, so that finding the reader is not part of the import time.
    const int lFormat = lManager->GetIOPluginRegistry()->FindReaderIDByExtension(pExtension);
    double lBest = 1e30;
    for (auto _ : pState)
    {
        EkzScene* lScene = EkzScene::Create(lManager, "scene");
        EkzImporter* lImporter = EkzImporter::Create(lManager, "importer");
        // The scene and the importer exist by now; the time covers Initialize and Import together,
        // and Import runs only if Initialize succeeded.
        const auto lStart = std::chrono::steady_clock::now();
        if (!lImporter->Initialize(pPath.c_str(), lFormat, lSettings) || !lImporter->Import(lScene))
            pState.SkipWithError("import failed");
        lBest = std::min(lBest, EkzBench::Seconds(lStart));
        // The check and the clean-up are kept out of the benchmark's own time; lBest has already
        // been taken.
        pState.PauseTiming();
        // The whole tree is expected to hold the 100 markers and one further node, 101 in all, so
        // an import that loses markers can't pass as a fast one.
        if (lScene->GetRootNode()->GetChildCount(true) != kMarkers + 1)
            pState.SkipWithError("unexpected scene");
        lImporter->Destroy();
        lScene->Destroy();
        pState.ResumeTiming();
    }
    // 2.0 means that the importer took twice as long as the hand loop.
    pState.counters["x_handloop"] = lBest / pBaseline;
    lManager->Destroy();
}

void BM_TrcImportThroughImporter(benchmark::State& pState)
{
    const std::string& lPath = TrcPath();
    // The baseline is an argument, so it is measured completely before the benchmark loop starts.
    TimeImport(pState, lPath, "trc", kFrames, HandImportSeconds(lPath));
}

// A scene of animated markers, all selected.
EkzScene* MarkerScene(EkzManager* pManager)
{
    EkzScene* lScene = EkzScene::Create(pManager, "scene");
    std::vector<EkzAnimCurve*> lCurves = MakeCurves(pManager, lScene);
    EkzTime lPeriod;
    lPeriod.SetSecondDouble(1.0 / 30.0);
    for (size_t i = 0; i < lCurves.size(); ++i)
    {
        lCurves[i]->KeyModifyBegin();
        // Keys lie on every tenth frame, 1,000 per curve, while the exports cover all 10,000
        // frames. Most written positions therefore have to be interpolated between keys.
        for (int f = 0; f < kFrames; f += 10)
        {
            // KeyAdd returns the index of the key for that time, and KeySet then gives it its
            // value.
            const int lKey = lCurves[i]->KeyAdd(lPeriod * f);
            // Index 3 of each group of four is the occlusion curve and stays 0. The others swing
            // within 40, which becomes 400 in the file.
            lCurves[i]->KeySet(lKey, lPeriod * f, i % 4 == 3 ? 0.0f : static_cast<float>(40.0 * std::sin(0.1 * f + i)));
        }
        lCurves[i]->KeyModifyEnd();
    }
    // MakeCurves put the markers directly under the root of a new scene, so children 0 to kMarkers
    // - 1 are exactly the markers.
    for (int m = 0; m < kMarkers; ++m)
        lScene->GetRootNode()->GetChild(m)->SetSelected(true);
    return lScene;
}

// Writes the frame rows only, without the header lines. Each of three runs overwrites the file,
// and the best one counts. Opening and closing are inside the time, so the text still buffered by
// stdio is written out before the clock is read.
double HandExportSeconds(EkzScene* pScene, const std::string& pPath)
{
    double lBest = 1e30;
    EkzTime lPeriod;
    lPeriod.SetSecondDouble(1.0 / 30.0);
    for (int i = 0; i < 3; ++i)
    {
        const auto lStart = std::chrono::steady_clock::now();
        std::FILE* lFile = std::fopen(pPath.c_str(), "wb");
        char lLine[64];
        for (int f = 0; f < kFrames; ++f)
        {
            const EkzTime lTime = lPeriod * f;
            // snprintf returns the length of the text, which fwrite then uses, so no second pass
            // is needed to measure the string.
            int lLength = std::snprintf(lLine, sizeof(lLine), "%d\t%.3f", f + 1, lTime.GetSecondDouble());
            std::fwrite(lLine, 1, static_cast<size_t>(lLength), lFile);
            for (int m = 0; m < kMarkers; ++m)
            {
                // The position is evaluated for each marker at each frame. The factor 10 is the
                // reverse of the 0.1 in HandImport: 40 in the scene is written as 400.00000. Three
                // such numbers with sign and tab take at most 33 characters of the 64.
                const EkzVector4 lT = pScene->GetRootNode()->GetChild(m)->EvaluateGlobalTransform(lTime).GetT();
                lLength = std::snprintf(lLine, sizeof(lLine), "\t%.5f\t%.5f\t%.5f", lT[0] * 10.0, lT[1] * 10.0,
                                        lT[2] * 10.0);
                std::fwrite(lLine, 1, static_cast<size_t>(lLength), lFile);
            }
            std::fwrite(" \n", 1, 2, lFile);
        }
        std::fclose(lFile);
        lBest = std::min(lBest, EkzBench::Seconds(lStart));
    }
    return lBest;
}

// The exporter writing the scene, timed at its best, against the baseline; the file is removed.
void ExportThroughExporter(benchmark::State& pState, EkzManager* pManager, EkzScene* pScene, const std::string& pPath,
                           const char* pExtension, bool pFloat, double pBaseline)
{
    EkzIOSettings* lSettings = EkzIOSettings::Create(pManager, "IOSRoot");
    lSettings->mExportInfo.SetTimeMode(EkzTime::eFrames30);
    // Frame count and rate are set to those of the hand-written baseline, so both sides sample the
    // same frames.
    lSettings->SetIntProp("Export|AdvOptGrp|FileFormat|Motion_Base|MotionFrameCount", kFrames);
    lSettings->SetDoubleProp("Export|AdvOptGrp|FileFormat|Motion_Base|MotionFrameRate", 30.0);
    // Concerns C3D output; the TRC benchmark just passes false.
    lSettings->SetBoolProp("Export|AdvOptGrp|FileFormat|Motion_Base|MotionC3DRealFormat", pFloat);
    const int lFormat = pManager->GetIOPluginRegistry()->FindWriterIDByExtension(pExtension);
    double lBest = 1e30;
    for (auto _ : pState)
    {
        EkzExporter* lExporter = EkzExporter::Create(pManager, "exporter");
        // The exporter is created before the clock starts and destroyed after it is read;
        // Initialize and Export are timed together.
        const auto lStart = std::chrono::steady_clock::now();
        if (!lExporter->Initialize(pPath.c_str(), lFormat, lSettings) || !lExporter->Export(pScene))
            pState.SkipWithError("export failed");
        lBest = std::min(lBest, EkzBench::Seconds(lStart));
        lExporter->Destroy();
    }
    pState.counters["x_handloop"] = lBest / pBaseline;
    // Also clears away the baseline's output, since the callers time their hand loop on this same
    // path.
    std::remove(pPath.c_str());
}

void BM_TrcExportThroughExporter(benchmark::State& pState)
{
    EkzManager* lManager = EkzManager::Create();
    EkzScene* lScene = MarkerScene(lManager);
    const std::string lPath = EkzBench::SystemTempFile("ekz-trc-bench-out.trc");
    // Has to run before the exporter, which overwrites this file and finally removes it.
    const double lBaseline = HandExportSeconds(lScene, lPath);
    ExportThroughExporter(pState, lManager, lScene, lPath, "trc", false, lBaseline);
    lManager->Destroy();
}

// ---------------------------------------------------------------------------------------------
// C3D, float points in Intel format

const int kC3dDataStart = 12;

// Builds the smallest file the reader and HandImportC3d need, once per process: header, parameter
// section, then the point records. Data block numbers count from 1 and a block has 512 bytes, so
// data starting at block 12 has 11 * 512 = 5632 bytes in front of it.
const std::string& C3dPath()
{
    static const std::string sPath = []
    {
        std::string lBytes(static_cast<size_t>(kC3dDataStart - 1) * 512, '\0');
        // Stores a 16-bit word with its low byte first: 10000 is 0x2710 and becomes 0x10, 0x27.
        auto lWord = [&lBytes](size_t pAt, int pValue)
        {
            lBytes[pAt] = static_cast<char>(pValue & 0xFF);
            lBytes[pAt + 1] = static_cast<char>((pValue >> 8) & 0xFF);
        };
        // Copies the float in the machine's own byte order, which gives the Intel format on a
        // little-endian machine.
        auto lFloat = [&lBytes](size_t pAt, float pValue) { std::memcpy(&lBytes[pAt], &pValue, 4); };
        lBytes[0] = 2;
        lBytes[1] = 0x50;
        lWord(2, kMarkers);
        // Number of points, followed by the first and the last frame, 1 and kFrames.
        lWord(6, 1);
        lWord(8, kFrames);
        // A negative scale factor marks the points as floats instead of scaled integers.
        lFloat(12, -1.0f);
        // Must agree with the size given to lBytes above and with the seek in HandImportC3d.
        lWord(16, kC3dDataStart);
        lWord(18, 1);
        lFloat(20, 30.0f);
        lWord(298, 12345);
        const char lSection[] = {1, 0x50, 10, 84, 5, -1, 'P', 'O', 'I', 'N', 'T', 3, 0, 0, 0, 0};
        // Offset 512 is the start of block 2, the block named by the header's first byte.
        std::memcpy(&lBytes[512], lSection, sizeof(lSection));
        // Four floats per point, all zero at first; the loop sets only the first three, so the
        // fourth stays 0 and each point counts as visible. Column c lands at c / 3 * 4 + c % 3: c
        // = 7 is marker 2's second axis and goes to 8 + 1 = 9.
        std::vector<float> lRecords(static_cast<size_t>(4) * kMarkers * kFrames);
        for (int f = 0; f < kFrames; ++f)
            for (int c = 0; c < 3 * kMarkers; ++c)
                lRecords[static_cast<size_t>(f) * 4 * kMarkers + c / 3 * 4 + c % 3] =
                    static_cast<float>(400.0 * std::sin(0.01 * f + 0.37 * c));
        lBytes.append(reinterpret_cast<const char*>(lRecords.data()), lRecords.size() * sizeof(float));
        return EkzBench::WriteTempDocument("ekz-c3d-bench", ".c3d", lBytes);
    }();
    return sPath;
}

// Reads all records in one go before touching a curve. If the file can't be opened or is too short
// it returns without keys, and as no curve has been opened for editing by then, none is left open.
void HandImportC3d(const std::string& pPath, std::vector<EkzAnimCurve*>& pCurves)
{
    std::FILE* lFile = std::fopen(pPath.c_str(), "rb");
    if (!lFile)
        return;
    std::fseek(lFile, static_cast<long>(kC3dDataStart - 1) * 512, SEEK_SET);
    std::vector<float> lRecords(static_cast<size_t>(4) * kMarkers * kFrames);
    const size_t lRead = std::fread(lRecords.data(), sizeof(float), lRecords.size(), lFile);
    std::fclose(lFile);
    if (lRead != lRecords.size())
        return;
    for (EkzAnimCurve* lCurve : pCurves)
    {
        lCurve->ResizeKeyBuffer(kFrames);
        lCurve->KeyModifyBegin();
    }
    EkzTime lPeriod;
    lPeriod.SetSecondDouble(1.0 / 30.0);
    for (int f = 0; f < kFrames; ++f)
    {
        const EkzTime lTime = lPeriod * f;
        // One frame takes 4 * 100 floats, so frame 1 starts at float 400.
        const float* lFrame = &lRecords[static_cast<size_t>(f) * 4 * kMarkers];
        for (int m = 0; m < kMarkers; ++m)
        {
            const float* lPoint = lFrame + 4 * m;
            // Turns file axes into scene axes: x changes sign, y and z swap, and all are scaled by
            // 0.1. The point (100, 200, 300) becomes (-10, 30, 20). BM_C3dExportThroughExporter
            // applies the reverse.
            const float lScene[3] = {-0.1f * lPoint[0], 0.1f * lPoint[2], 0.1f * lPoint[1]};
            for (int c = 0; c < 3; ++c)
                pCurves[static_cast<size_t>(4 * m + c)]->KeySet(f, lTime, lScene[c]);
            // A negative fourth value marks a point as missing and gives occlusion 1. The
            // generated file holds only zeros there, so the keys are all 0.
            pCurves[static_cast<size_t>(4 * m + 3)]->KeySet(f, lTime, lPoint[3] < 0.0f ? 1.0f : 0.0f,
                                                            EkzAnimCurveDef::eInterpolationConstant);
        }
    }
    for (EkzAnimCurve* lCurve : pCurves)
        lCurve->KeyModifyEnd();
}

void BM_C3dImportThroughImporter(benchmark::State& pState)
{
    const std::string& lPath = C3dPath();
    double lBaseline = 1e30;
    // Measures as HandImportSeconds does: new manager and curves for each run, only the hand
    // import on the clock, best of three.
    for (int i = 0; i < 3; ++i)
    {
        EkzManager* lManager = EkzManager::Create();
        EkzScene* lScene = EkzScene::Create(lManager, "scene");
        std::vector<EkzAnimCurve*> lCurves = MakeCurves(lManager, lScene);
        const auto lStart = std::chrono::steady_clock::now();
        HandImportC3d(lPath, lCurves);
        lBaseline = std::min(lBaseline, EkzBench::Seconds(lStart));
        lManager->Destroy();
    }
    TimeImport(pState, lPath, "c3d", kFrames, lBaseline);
}

void BM_C3dExportThroughExporter(benchmark::State& pState)
{
    EkzManager* lManager = EkzManager::Create();
    EkzScene* lScene = MarkerScene(lManager);
    const std::string lPath = EkzBench::SystemTempFile("ekz-c3d-bench-out.c3d");
    double lBaseline = 1e30;
    EkzTime lPeriod;
    lPeriod.SetSecondDouble(1.0 / 30.0);
    // One frame's records, allocated before the timing and overwritten for each frame, so a frame
    // goes out in a single fwrite of 400 floats.
    std::vector<float> lFrame(static_cast<size_t>(4) * kMarkers);
    for (int i = 0; i < 3; ++i)
    {
        const auto lStart = std::chrono::steady_clock::now();
        std::FILE* lFile = std::fopen(lPath.c_str(), "wb");
        for (int f = 0; f < kFrames; ++f)
        {
            for (int m = 0; m < kMarkers; ++m)
            {
                const EkzVector4 lT = lScene->GetRootNode()->GetChild(m)->EvaluateGlobalTransform(lPeriod * f).GetT();
                // The reverse of the mapping in HandImportC3d: (-10, 30, 20) in the scene gives
                // (100, 200, 300). The fourth value 0 marks the point as visible.
                const float lPoint[4] = {static_cast<float>(-10.0 * lT[0]), static_cast<float>(10.0 * lT[2]),
                                         static_cast<float>(10.0 * lT[1]), 0.0f};
                std::memcpy(&lFrame[static_cast<size_t>(4) * m], lPoint, sizeof(lPoint));
            }
            std::fwrite(lFrame.data(), sizeof(float), lFrame.size(), lFile);
        }
        std::fclose(lFile);
        lBaseline = std::min(lBaseline, EkzBench::Seconds(lStart));
    }
    // True selects float data, the same kind of records as the baseline wrote.
    ExportThroughExporter(pState, lManager, lScene, lPath, "c3d", true, lBaseline);
    lManager->Destroy();
}
} // namespace

namespace
{
// Selects the nodes below pNode that hold a marker.
void SelectMarkers(EkzNode* pNode)
{
    // Walks the whole subtree, because imported markers need not be direct children of the root.
    // The attribute is tested for null before its type is asked, as a node may have none. pNode
    // itself is not examined.
    for (int i = 0; i < pNode->GetChildCount(); ++i)
    {
        EkzNode* lChild = pNode->GetChild(i);
        if (lChild->GetNodeAttribute() && lChild->GetNodeAttribute()->Is<EkzMarker>())
            lChild->SetSelected(true);
        SelectMarkers(lChild);
    }
}

// Creates its own settings and exporter and destroys them whether or not the export worked; the
// scene stays with the caller. A caller that times this call therefore includes the set-up and
// clean-up.
bool ExportC3d(EkzManager* pManager, EkzScene* pScene, const std::string& pPath, int pFrames, bool pFloat)
{
    EkzIOSettings* lSettings = EkzIOSettings::Create(pManager, "IOSRoot");
    lSettings->mExportInfo.SetTimeMode(EkzTime::eFrames30);
    lSettings->SetIntProp("Export|AdvOptGrp|FileFormat|Motion_Base|MotionFrameCount", pFrames);
    lSettings->SetDoubleProp("Export|AdvOptGrp|FileFormat|Motion_Base|MotionFrameRate", 30.0);
    lSettings->SetBoolProp("Export|AdvOptGrp|FileFormat|Motion_Base|MotionC3DRealFormat", pFloat);
    EkzExporter* lExporter = EkzExporter::Create(pManager, "exporter");
    const int lFormat = pManager->GetIOPluginRegistry()->FindWriterIDByExtension("c3d");
    const bool lOk = lExporter->Initialize(pPath.c_str(), lFormat, lSettings) && lExporter->Export(pScene);
    lExporter->Destroy();
    lSettings->Destroy();
    return lOk;
}

// Returns a new scene that the caller must destroy, or null if the import failed, in which case
// the scene has already been destroyed here. Settings and importer are gone on both paths.
EkzScene* ImportC3d(EkzManager* pManager, const std::string& pPath, int pFrames)
{
    EkzIOSettings* lSettings = EkzIOSettings::Create(pManager, "IOSRoot");
    lSettings->mImportInfo.SetTimeMode(EkzTime::eFrames30);
    lSettings->SetIntProp("Import|AdvOptGrp|FileFormat|Motion_Base|MotionFrameCount", pFrames);
    EkzScene* lScene = EkzScene::Create(pManager, "scene");
    EkzImporter* lImporter = EkzImporter::Create(pManager, "importer");
    const int lFormat = pManager->GetIOPluginRegistry()->FindReaderIDByExtension("c3d");
    const bool lOk = lImporter->Initialize(pPath.c_str(), lFormat, lSettings) && lImporter->Import(lScene);
    lImporter->Destroy();
    lSettings->Destroy();
    if (!lOk)
    {
        lScene->Destroy();
        return nullptr;
    }
    return lScene;
}

// Arguments: markers, frames, float data (1) or integers (0).
void BM_C3dExportOverImport(benchmark::State& pState)
{
    // The order of the three ranges is that of the Args at the registration: 200, 20000, 0 means
    // 200 markers, 20,000 frames, integer data.
    const int lMarkers = static_cast<int>(pState.range(0));
    const int lFrames = static_cast<int>(pState.range(1));
    const bool lFloat = pState.range(2) != 0;
    EkzManager* lManager = EkzManager::Create();
    // The source scene: the markers' keys on every tenth frame, then written once.
    EkzScene* lSource = EkzScene::Create(lManager, "source");
    lSource->CreateAnimStack("bench");
    EkzAnimLayer* lLayer = lSource->GetMember<EkzAnimStack>(0)->GetMember<EkzAnimLayer>(0);
    EkzTime lPeriod;
    lPeriod.SetSecondDouble(1.0 / 30.0);
    for (int m = 0; m < lMarkers; ++m)
    {
        EkzNode* lNode = EkzNode::Create(lManager, ("M" + std::to_string(m)).c_str());
        EkzMarker* lMarker = EkzMarker::Create(lManager, "");
        lNode->SetNodeAttribute(lMarker);
        lSource->GetRootNode()->AddChild(lNode);
        lNode->SetSelected(true);
        lNode->LclTranslation.GetCurveNode(lLayer, true);
        for (int c = 0; c < 3; ++c)
        {
            EkzAnimCurve* lCurve = lNode->LclTranslation.GetCurve(lLayer, kChannels[c], true);
            lCurve->KeyModifyBegin();
            // KeyAdd runs first to supply the index that KeySet fills. 10,000 frames give 1,000
            // keys per curve, and 3 * m + c shifts each curve so that no two markers move alike.
            for (int f = 0; f < lFrames; f += 10)
                lCurve->KeySet(lCurve->KeyAdd(lPeriod * f), lPeriod * f,
                               static_cast<float>(40.0 * std::sin(0.1 * f + 3 * m + c)));
            lCurve->KeyModifyEnd();
        }
    }
    const std::string lPath = EkzBench::SystemTempFile("ekz-c3d-ratio-in.c3d");
    const std::string lOut = EkzBench::SystemTempFile("ekz-c3d-ratio-out.c3d");
    if (!ExportC3d(lManager, lSource, lPath, lFrames, lFloat))
        pState.SkipWithError("source export failed");
    // Only the file is needed from here on, so the source scene's curves don't stay in memory
    // during the measurements.
    lSource->Destroy();

    double lImport = 1e30;
    double lExport = 1e30;
    for (auto _ : pState)
    {
        auto lStart = std::chrono::steady_clock::now();
        EkzScene* lScene = ImportC3d(lManager, lPath, lFrames);
        // Taken before the null test, but a failed import also reports an error and leaves the
        // loop, so there is no scene to export or destroy.
        lImport = std::min(lImport, EkzBench::Seconds(lStart));
        if (!lScene)
        {
            pState.SkipWithError("import failed");
            break;
        }
        // The selection on the source scene is not relied on for the imported one; the markers are
        // selected anew. This happens between the two clocks and counts towards neither.
        SelectMarkers(lScene->GetRootNode());
        lStart = std::chrono::steady_clock::now();
        if (!ExportC3d(lManager, lScene, lOut, lFrames, lFloat))
            pState.SkipWithError("export failed");
        lExport = std::min(lExport, EkzBench::Seconds(lStart));
        // Each pass imports a scene of its own, so it has to go before the next one, or the scenes
        // would add up under the manager.
        lScene->Destroy();
    }
    pState.counters["import_s"] = lImport;
    pState.counters["export_s"] = lExport;
    // The two best times may come from different passes. An export of 1.0 s over an import of 0.5
    // s gives 2.0.
    pState.counters["x_import"] = lExport / lImport;
    std::remove(lPath.c_str());
    std::remove(lOut.c_str());
    lManager->Destroy();
}
} // namespace

// The order of the values must follow the names and the ranges read in the benchmark. The larger
// size has twice the markers and twice the frames, so four times the points.
BENCHMARK(BM_C3dExportOverImport)
    ->ArgNames({"markers", "frames", "float"})
    ->Args({100, 10000, 1})
    ->Args({100, 10000, 0})
    ->Args({200, 20000, 1})
    ->Args({200, 20000, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
// Three iterations here and below give the best time on this side as many tries as the hand
// baselines get.
BENCHMARK(BM_TrcImportThroughImporter)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TrcExportThroughExporter)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_C3dImportThroughImporter)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_C3dExportThroughExporter)->Unit(benchmark::kMillisecond)->Iterations(3);

// AOA import: 100 markers over 2,000 frames, one "x y z" line per marker and frame, against an
// fread of the file, a strtod pass over its numbers and the same keys set by hand ("x_handloop").
namespace
{
// Fixes the frame count in the file's header, in HandAoaImport's key buffers and in the importer's
// settings alike.
const int kAoaFrames = 2000;

// Written once, on the first call. Two lines come before the points, a title and a header with the
// counts and the rate; HandAoaImport skips exactly these two.
const std::string& AoaPath()
{
    static const std::string sPath = []
    {
        std::string lText = "bench\nframes = " + std::to_string(kAoaFrames) + " markers = " + std::to_string(kMarkers) +
                            " Hz = 30\n";
        char lLine[96];
        for (int f = 0; f < kAoaFrames; ++f)
            for (int m = 0; m < kMarkers; ++m)
            {
                // Lines are grouped by frame, with the markers in order inside each frame. The
                // very first line is "0 40 1".
                std::snprintf(lLine, sizeof(lLine), "%g %g %g\n", 40.0 * std::sin(0.01 * f + m),
                              40.0 * std::cos(0.02 * f + m), 1.0 + 0.001 * f);
                lText += lLine;
            }
        return EkzBench::WriteTempDocument("ekz-aoa-bench", ".aoa", lText);
    }();
    return sPath;
}

void HandAoaImport(const std::string& pPath, std::vector<EkzAnimCurve*>& pCurves)
{
    std::FILE* lFile = std::fopen(pPath.c_str(), "rb");
    if (!lFile)
        return;
    std::fseek(lFile, 0, SEEK_END);
    // One byte more than the file, for the terminator that strchr and strtod need to stop at.
    std::vector<char> lBytes(static_cast<size_t>(std::ftell(lFile)) + 1);
    std::fseek(lFile, 0, SEEK_SET);
    // The terminator goes behind the bytes actually read, so a short read still leaves a closed
    // string.
    lBytes[std::fread(lBytes.data(), 1, lBytes.size() - 1, lFile)] = '\0';
    std::fclose(lFile);
    // Past the title and the header line.
    char* lText = std::strchr(std::strchr(lBytes.data(), '\n') + 1, '\n') + 1;
    for (EkzAnimCurve* lCurve : pCurves)
    {
        lCurve->ResizeKeyBuffer(kAoaFrames);
        lCurve->KeyModifyBegin();
    }
    EkzTime lPeriod;
    lPeriod.SetSecondDouble(1.0 / 30.0);
    for (int f = 0; f < kAoaFrames; ++f)
    {
        const EkzTime lTime = lPeriod * f;
        for (int m = 0; m < kMarkers; ++m)
        {
            // Unlike in HandImport the numbers are keyed unscaled, and no newline has to be
            // searched for, because strtod skips line ends as white space.
            for (int c = 0; c < 3; ++c)
                pCurves[static_cast<size_t>(4 * m + c)]->KeySet(f, lTime, static_cast<float>(std::strtod(lText, &lText)));
            pCurves[static_cast<size_t>(4 * m + 3)]->KeySet(f, lTime, 0.0f, EkzAnimCurveDef::eInterpolationConstant);
        }
    }
    for (EkzAnimCurve* lCurve : pCurves)
        lCurve->KeyModifyEnd();
}

void BM_AoaImportThroughImporter(benchmark::State& pState)
{
    const std::string& lPath = AoaPath();
    // Passes HandAoaImport in place of the default TRC loop; the marker count is the shared
    // kMarkers, so MakeCurves fits this file too.
    TimeImport(pState, lPath, "aoa", kAoaFrames, HandImportSeconds(lPath, HandAoaImport));
    std::remove(lPath.c_str());
}
} // namespace

BENCHMARK(BM_AoaImportThroughImporter)->Unit(benchmark::kMillisecond)->Iterations(3);
