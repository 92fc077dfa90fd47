// Reading a version-6 take through the importer against the version-7 reader importing the same
// scene exported as 7400, and against the field layer's walk of the version-6 file, in the same
// run. The take: 10,000 nodes, each with a translation of three curves of 100 keys, stored in the
// curve engine's own form. Counters: seconds of each pass and the two ratios of the version-6
// import.
#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzquery.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekzexporter.h"
#include "ekzsdk/fileio/ekzimporter.h"
#include "ekzsdk/scene/animation/ekzanimcurve.h"
#include "ekzsdk/scene/ekzscene.h"

#include "benchsupport.h"
#include "../tests/cpp/fileio/ekz/handtakes6.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>

namespace
{
// With three curves a node this makes 30,000 curves and 3,000,000 keys.
const int kNodes = 10000;
const int kKeys = 100;

// Begins a field and writes its first value, but does not end it. The caller may add more values
// or a block and must then call FieldWriteEnd.
void Field(EkzIO& pIO, const char* pName, const char* pValue)
{
    pIO.FieldWriteBegin(pName);
    pIO.FieldWriteS(pValue);
}

std::string WriteVersion6()
{
    const std::string lPath = EkzBench::SystemTempFile("ekzreader6takesbench-6100.ekz");
    EkzStatus lStatus;
    EkzIO lIO(EkzIO::BinaryNormal, lStatus);
    lIO.Ekz7Support(true);
    EkzIOFileHeaderInfo lInfo;
    lInfo.mFileVersion = 6100;
    if (!lIO.ProjectCreate(lPath.c_str(), nullptr, true, false, &lInfo))
        return std::string();
    lIO.FieldWriteBegin("Definitions");
    lIO.FieldWriteBlockBegin();
    Field(lIO, "ObjectType", "Model");
    lIO.FieldWriteBlockBegin();
    lIO.FieldWriteI("Count", kNodes);
    lIO.FieldWriteBlockEnd();
    lIO.FieldWriteEnd();
    lIO.FieldWriteBlockEnd();
    lIO.FieldWriteEnd();
    // The objects, their connections and the take's entries all refer to a node by this string,
    // not by a number, so all three must build it in the same way.
    const auto lName = [](int i) { return "Model::node" + std::to_string(i); };
    lIO.FieldWriteBegin("Objects");
    lIO.FieldWriteBlockBegin();
    for (int i = 0; i < kNodes; ++i)
    {
        Field(lIO, "Model", lName(i).c_str());
        lIO.FieldWriteS("Null");
        // The nodes have an empty block: the scene's weight is meant to lie in the take, not in
        // properties.
        lIO.FieldWriteBlockBegin();
        lIO.FieldWriteBlockEnd();
        lIO.FieldWriteEnd();
    }
    lIO.FieldWriteBlockEnd();
    lIO.FieldWriteEnd();
    lIO.FieldWriteBegin("Connections");
    lIO.FieldWriteBlockBegin();
    for (int i = 0; i < kNodes; ++i)
    {
        // The first name is the child and the second the parent, so every node hangs directly
        // under the scene.
        Field(lIO, "Connect", "OO");
        lIO.FieldWriteS(lName(i).c_str());
        lIO.FieldWriteS("Model::Scene");
        lIO.FieldWriteEnd();
    }
    lIO.FieldWriteBlockEnd();
    lIO.FieldWriteEnd();
    lIO.FieldWriteBegin("Takes");
    lIO.FieldWriteBlockBegin();
    // Names the current take; it has to be the same string as the name of the "Take" field below.
    lIO.FieldWriteS("Current", "take");
    Field(lIO, "Take", "take");
    lIO.FieldWriteBlockBegin();
    for (int i = 0; i < kNodes; ++i)
    {
        Field(lIO, "Model", lName(i).c_str());
        lIO.FieldWriteBlockBegin();
        // The channels nest: "Transform" holds "T", which holds one child each for X, Y and Z. The
        // node's number is passed along with the keys, so the nodes do not all get the same
        // arguments.
        lIO.FieldWriteBegin("Channel");
        lIO.FieldWriteS("Transform");
        lIO.FieldWriteBlockBegin();
        handtakes6::Channel(lIO, "T", {"X", "Y", "Z"}, handtakes6::Keys{EkzTime(0), kKeys, float(i)});
        lIO.FieldWriteBlockEnd();
        lIO.FieldWriteEnd();
        lIO.FieldWriteBlockEnd();
        lIO.FieldWriteEnd();
    }
    lIO.FieldWriteBlockEnd();
    lIO.FieldWriteEnd();
    lIO.FieldWriteBlockEnd();
    lIO.FieldWriteEnd();
    lIO.ProjectClose();
    return lStatus ? lPath : std::string();
}

int CurveCount(EkzScene& pScene)
{
    // Counts the curve objects connected to the scene's root property, whichever node they
    // animate.
    return pScene.RootProperty.GetSrcObjectCount(EkzCriteria::ObjectType(EkzAnimCurve::ClassId));
}

// With pKeep, the scene read stays for the caller, who destroys its manager.
bool Import(const std::string& pPath, std::string& pError, EkzScene** pKeep = nullptr)
{
    EkzManager* lManager = EkzManager::Create();
    EkzScene* lScene = EkzScene::Create(lManager, "scene");
    EkzImporter* lImporter = EkzImporter::Create(lManager, "");
    // A reader that reports success but drops curves must not pass as a fast one, so the import
    // counts as done only with at least 30,000 curves in the scene.
    const bool lRead = lImporter->Initialize(pPath.c_str(), -1, nullptr) && lImporter->Import(lScene) &&
                       CurveCount(*lScene) >= 3 * kNodes;
    if (!lRead)
        pError = lImporter->GetStatus().GetErrorString() + std::string(" curves ") + std::to_string(CurveCount(*lScene));
    // Ownership passes to the caller only on success. After a failed read the manager is destroyed
    // here even with pKeep, and *pKeep is left untouched, so a caller that set it to null can test
    // it.
    if (lRead && pKeep)
        *pKeep = lScene;
    else
        lManager->Destroy();
    return lRead;
}

// The version-6 scene as read, exported as 7400.
std::string WriteVersion7(EkzScene& pScene, std::string& pError)
{
    const std::string lPath = EkzBench::SystemTempFile("ekzreader6takesbench-7400.ekz");
    EkzScene* lScene = &pScene;
    EkzExporter* lExporter = EkzExporter::Create(pScene.GetEkzManager(), "exporter");
    // The steps run in order and stop at the first failure: the target version is chosen before
    // the exporter is initialized with the path.
    const bool lWritten = lExporter->SetFileExportVersion("EKZ201400") &&
                          lExporter->Initialize(lPath.c_str(), 0) && lExporter->Export(lScene);
    if (!lWritten)
        pError = lExporter->GetStatus().GetErrorString();
    // Only the exporter is destroyed; the scene and its manager still belong to the caller.
    lExporter->Destroy();
    return lWritten ? lPath : std::string();
}

void BM_Version6TakeImportAgainstVersion7AndWalk(benchmark::State& pState)
{
    std::string lError;
    const std::string lSix = WriteVersion6();
    EkzScene* lRead = nullptr;
    // The version-7 file is made from the version-6 scene as imported, so both hold what that
    // reader understood. If the first file or its import failed, the export is skipped and the
    // path stays empty.
    const std::string lSeven = lSix.empty() || !Import(lSix, lError, &lRead) ? std::string()
                                                                             : WriteVersion7(*lRead, lError);
    // The kept scene is released before the timed loop, so it does not take up memory during the
    // passes. The pointer is null when the import failed.
    if (lRead)
        lRead->GetEkzManager()->Destroy();
    if (lSix.empty() || lSeven.empty())
    {
        pState.SkipWithError(lError.empty() ? "the files could not be written" : lError.c_str());
        return;
    }
    double lWalk = 0.0, lImport6 = 0.0, lImport7 = 0.0;
    for (auto _ : pState)
    {
        const auto lTime = [](const auto& pRun, double& pSeconds)
        {
            const auto lStart = std::chrono::steady_clock::now();
            const bool lDone = pRun();
            // The time is added, not assigned, so after the loop each variable holds the sum over
            // the iterations; the counters below divide it by their number. A failed pass is timed
            // as well.
            pSeconds += EkzBench::Seconds(lStart);
            return lDone;
        };
        const bool lWalked = lTime(
            [&]
            {
                EkzStatus lStatus;
                EkzIO lIO(EkzIO::BinaryNormal, lStatus);
                if (!lIO.ProjectOpen(lSix.c_str(), nullptr, false, true, nullptr))
                    return false;
                EkzBench::WalkFields(lIO);
                lIO.ProjectClose();
                return true;
            },
            lWalk);
        // Stops at the first pass that fails, so a failed walk leaves lError empty and the general
        // message is used.
        if (!lWalked || !lTime([&] { return Import(lSix, lError); }, lImport6) ||
            !lTime([&] { return Import(lSeven, lError); }, lImport7))
        {
            pState.SkipWithError(lError.empty() ? "a file could not be read" : lError.c_str());
            break;
        }
        pState.SetIterationTime(lWalk + lImport6 + lImport7);
    }
    // Reached after a failed pass too, since the loop is left with break, so both files are
    // removed in either case.
    std::remove(lSix.c_str());
    std::remove(lSeven.c_str());
    const double lRuns = static_cast<double>(std::max<benchmark::IterationCount>(pState.iterations(), 1));
    pState.counters["walk_s"] = lWalk / lRuns;
    pState.counters["import6_s"] = lImport6 / lRuns;
    pState.counters["import7_s"] = lImport7 / lRuns;
    pState.counters["import6_over_walk"] = EkzBench::Ratio(lImport6, lWalk);
    pState.counters["import6_over_import7"] = EkzBench::Ratio(lImport6, lImport7);
}
} // namespace

BENCHMARK(BM_Version6TakeImportAgainstVersion7AndWalk)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
