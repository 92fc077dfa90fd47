// The version-6 writer against the field layer and the version-7 writer in the same run: a scene
// of 100,000 nodes below the root, each with ten user properties, exported as a 6100 binary file
// (the default target, whose "Properties60" blocks hold every property of a node, and the
// template target, whose "Properties70" blocks hold only what differs from the templates), as a
// 7400 file, both of these in one run with the cost of a byte of each, and the same ten
// "Property" records a node written straight through the file object in a loop.
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekziofileheaderinfo.h"
#include "ekzsdk/fileio/ekzexporter.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekznode.h"

#include "benchsupport.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
// Times whole-scene exports and a hand-written field loop that use the same node count and
// property formula. SharedScene builds the scene once, and the three wrappers around Export and
// the per-byte benchmark all write that one object, so their times differ by target and not by
// input. Export hands a format index and a version string to the exporter; the per-byte benchmark
// does so for two targets in turn with its own clock. BM_FieldLayerRecords6 uses no scene: it
// recomputes names and values from its loop indices, so a change to the Scene constructor has to
// be mirrored there.
const int kNodes = 100000;
const int kUserProperties = 10;
// Index passed to EkzExporter::Initialize to pick the writer; the version string set afterwards
// picks the target within that writer.
const int kVersion6Binary = 3;
const int kVersion7Binary = 0;

// Shared by the scene and the field loop, so both write the names "User0" to "User9".
std::string UserName(int pIndex)
{
    return "User" + std::to_string(pIndex);
}

struct Scene
{
    Scene()
    {
        mManager = EkzManager::Create();
        mScene = EkzScene::Create(mManager, "scene");
        EkzNode* lRoot = mScene->GetRootNode();
        for (int i = 0; i < kNodes; ++i)
        {
            EkzNode* lNode = EkzNode::Create(mScene, ("Node" + std::to_string(i)).c_str());
            lRoot->AddChild(lNode);
            for (int k = 0; k < kUserProperties; ++k)
            {
                EkzProperty lProperty = EkzProperty::Create(lNode, EkzDoubleDT, UserName(k).c_str());
                lProperty.ModifyFlag(EkzPropertyFlags::eUserDefined, true);
                lProperty.ModifyFlag(EkzPropertyFlags::eAnimatable, true);
                // Values vary by node and by property: node 3, property 4 holds 3 + 4 * 0.5 = 5.0.
                // The field loop repeats this expression.
                const double lValue = i + k * 0.5;
                // Set takes an address and a type tag, so lValue has to stay a double to match
                // eEkzDouble.
                lProperty.Set(&lValue, eEkzDouble);
            }
        }
    }
    ~Scene() { mManager->Destroy(); }
    EkzManager* mManager;
    EkzScene* mScene;
};

// Built on the first call and destroyed at program exit. The callers ask for it before their timed
// loops, so the cost of building 100,000 nodes stays out of the results.
Scene& SharedScene()
{
    static Scene sScene;
    return sScene;
}

// One exporter serves every pass and is initialized again each time, so Initialize is part of the
// measured time here. Each pass writes to the same path.
void Export(benchmark::State& pState, int pFormat, const char* pVersion)
{
    Scene& lScene = SharedScene();
    const std::string lPath = EkzBench::SystemTempFile("ekz-writer6-bench-export.ekz");
    EkzExporter* lExporter = EkzExporter::Create(lScene.mManager, "exporter");
    for (auto _ : pState)
    {
        lExporter->Initialize(lPath.c_str(), pFormat);
        // Chosen again after each Initialize, so a pass does not rely on a version left from the
        // pass before.
        lExporter->SetFileExportVersion(pVersion);
        if (!lExporter->Export(lScene.mScene))
            pState.SkipWithError(lExporter->GetStatus().GetErrorString());
    }
    lExporter->Destroy();
    std::remove(lPath.c_str());
    pState.counters["nodes"] = kNodes;
}

void BM_Export6100(benchmark::State& pState)
{
    Export(pState, kVersion6Binary, "EKZ201000");
}

void BM_Export6100Templates(benchmark::State& pState)
{
    // The format index is the same as in BM_Export6100; the version string alone selects the
    // template target.
    Export(pState, kVersion6Binary, "EKZ200900v7");
}

void BM_Export7400(benchmark::State& pState)
{
    Export(pState, kVersion7Binary, "EKZ201400");
}

// Both exports in one run: seconds, the files' sizes and the cost of a byte of each.
void BM_Export6100Against7400PerByte(benchmark::State& pState)
{
    Scene& lScene = SharedScene();
    const std::string lPath6 = EkzBench::SystemTempFile("ekz-writer6-bench-6.ekz");
    const std::string lPath7 = EkzBench::SystemTempFile("ekz-writer6-bench-7.ekz");
    double lSeconds6 = 0.0, lSeconds7 = 0.0;
    for (auto _ : pState)
    {
        // Version 6 goes first, then version 7, each with a new exporter that is destroyed before
        // the next one is made.
        for (const bool lSix : {true, false})
        {
            const std::string& lPath = lSix ? lPath6 : lPath7;
            EkzExporter* lExporter = EkzExporter::Create(lScene.mManager, "exporter");
            lExporter->Initialize(lPath.c_str(), lSix ? kVersion6Binary : kVersion7Binary);
            lExporter->SetFileExportVersion(lSix ? "EKZ201000" : "EKZ201400");
            // The clock starts after the exporter is set up and is read before it is destroyed, so
            // the sums hold the Export call alone.
            const auto lStart = std::chrono::steady_clock::now();
            const bool lDone = lExporter->Export(lScene.mScene);
            (lSix ? lSeconds6 : lSeconds7) += EkzBench::Seconds(lStart);
            if (!lDone)
                pState.SkipWithError(lExporter->GetStatus().GetErrorString());
            lExporter->Destroy();
        }
        pState.SetIterationTime(lSeconds6 + lSeconds7);
    }
    // No memory is measured in this benchmark, so both peak arguments are zero.
    EkzBench::CountAgainstBase(pState, "write6100", "7400", lSeconds6, lSeconds7, 0, 0);
    // The sizes are read from the files on disk, so this has to run before the two removes below.
    EkzBench::CountBytesAgainstBase(pState, "write6100", "7400", lSeconds6, lSeconds7,
                                    EkzBench::FileBytes(lPath6), EkzBench::FileBytes(lPath7));
    std::remove(lPath6.c_str());
    std::remove(lPath7.c_str());
    pState.counters["nodes"] = kNodes;
}

void BM_FieldLayerRecords6(benchmark::State& pState)
{
    const std::string lPath = EkzBench::SystemTempFile("ekz-writer6-bench-fields.ekz");
    // Property names are formatted once, outside the timed loop; the node names are still
    // formatted inside it.
    std::vector<std::string> lUserNames;
    for (int k = 0; k < kUserProperties; ++k)
        lUserNames.push_back(UserName(k));
    for (auto _ : pState)
    {
        EkzStatus lStatus;
        EkzIO lIO(EkzIO::BinaryNormal, lStatus);
        EkzIOFileHeaderInfo lInfo;
        // The file version is handed over through the header info when the file is created, before
        // any field is written.
        lInfo.mFileVersion = 6100;
        lIO.ProjectCreate(lPath.c_str(), nullptr, true, false, &lInfo);
        lIO.FieldWriteBegin("Objects");
        lIO.FieldWriteBlockBegin();
        for (int i = 0; i < kNodes; ++i)
        {
            lIO.FieldWriteBegin("Model");
            lIO.FieldWriteS(("Model::Node" + std::to_string(i)).c_str());
            lIO.FieldWriteS("Null");
            lIO.FieldWriteBlockBegin();
            lIO.FieldWriteI("Version", 232);
            lIO.FieldWriteBegin("Properties60");
            lIO.FieldWriteBlockBegin();
            for (int k = 0; k < kUserProperties; ++k)
            {
                const double lValue = i + k * 0.5;
                lIO.FieldWriteBegin("Property");
                lIO.FieldWriteS(lUserNames[k].c_str());
                lIO.FieldWriteS("Number");
                lIO.FieldWriteS("AU");
                // The record repeats its value three times, which makes 100,000 * 10 * 3 =
                // 3,000,000 doubles a file.
                lIO.FieldWriteD(lValue);
                lIO.FieldWriteD(lValue);
                lIO.FieldWriteD(lValue);
                lIO.FieldWriteEnd();
            }
            // Closing mirrors opening: the block ends before its field, first for "Properties60"
            // and then for "Model".
            lIO.FieldWriteBlockEnd();
            lIO.FieldWriteEnd();
            lIO.FieldWriteBlockEnd();
            lIO.FieldWriteEnd();
        }
        lIO.FieldWriteBlockEnd();
        lIO.FieldWriteEnd();
        lIO.ProjectCloseSection();
        if (!lIO.ProjectClose())
            pState.SkipWithError(lStatus.GetErrorString());
    }
    std::remove(lPath.c_str());
    pState.counters["nodes"] = kNodes;
}
} // namespace

BENCHMARK(BM_Export6100)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Export6100Templates)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Export7400)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Export6100Against7400PerByte)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FieldLayerRecords6)->Unit(benchmark::kMillisecond)->Iterations(3);
