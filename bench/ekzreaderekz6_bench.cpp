// Reading a version-6 file through the importer against the field layer's walk of the same file
// and against the version-7 reader importing the same scene stored as 7400, in the same run. The
// scene: 100,000 nodes with ten property records each, written through the field layer (version 6:
// "Properties60" blocks of "Property" records; version 7: "Properties70" blocks of "P" records).
// Counters: seconds of each pass, the import over the walk and the version-6 import over the
// version-7 one, the files' sizes and the cost of a byte of the version-6 import over that of the
// version-7 one. A second pass reads the same scene from both: the version-7 file then holds the
// null attributes the version-6 reader makes for its "Null" nodes.
#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekzimporter.h"
#include "ekzsdk/scene/ekzscene.h"

#include "benchsupport.h"
#include "countinghooks.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace
{
const int kNodes = 100000;
const char* const kNames[] = {"Lcl Translation", "Lcl Rotation", "Lcl Scaling", "RotationOffset", "RotationPivot",
                              "ScalingOffset", "ScalingPivot", "PreRotation", "PostRotation", "GeometricTranslation"};

// One record of three doubles in either form.
void Record(EkzIO& pIO, bool pVersion6, const char* pName, double pX)
{
    pIO.FieldWriteBegin(pVersion6 ? "Property" : "P");
    pIO.FieldWriteS(pName);
    pIO.FieldWriteS(pName);
    if (!pVersion6)
        pIO.FieldWriteS("");
    pIO.FieldWriteS("A");
    pIO.FieldWriteD(pX);
    pIO.FieldWriteD(1.0);
    pIO.FieldWriteD(2.0);
    pIO.FieldWriteEnd();
}

// With pAttributes (version 7 only) each node gets the null attribute that a version-6 "Null"
// node is given: the same scene in both files.
void Nodes(EkzIO& pIO, bool pVersion6, bool pAttributes)
{
    pIO.FieldWriteBegin("Definitions");
    pIO.FieldWriteBlockBegin();
    pIO.FieldWriteI("Version", 100);
    for (const char* lType : {"Model", "NodeAttribute"})
    {
        if (!pAttributes && std::string(lType) == "NodeAttribute")
            continue;
        pIO.FieldWriteBegin("ObjectType");
        pIO.FieldWriteS(lType);
        pIO.FieldWriteBlockBegin();
        pIO.FieldWriteI("Count", kNodes);
        pIO.FieldWriteBlockEnd();
        pIO.FieldWriteEnd();
    }
    pIO.FieldWriteBlockEnd();
    pIO.FieldWriteEnd();

    pIO.FieldWriteBegin("Objects");
    pIO.FieldWriteBlockBegin();
    for (int i = 0; i < kNodes; ++i)
    {
        pIO.FieldWriteBegin("Model");
        if (!pVersion6)
            pIO.FieldWriteLL(i + 1);
        pIO.FieldWriteS(("Model::node" + std::to_string(i)).c_str());
        pIO.FieldWriteS("Null");
        pIO.FieldWriteBlockBegin();
        pIO.FieldWriteI("Version", 232);
        pIO.FieldWriteBegin(pVersion6 ? "Properties60" : "Properties70");
        pIO.FieldWriteBlockBegin();
        for (const char* lName : kNames)
            Record(pIO, pVersion6, lName, static_cast<double>(i));
        pIO.FieldWriteBlockEnd();
        pIO.FieldWriteEnd();
        pIO.FieldWriteBlockEnd();
        pIO.FieldWriteEnd();
        if (pAttributes)
        {
            pIO.FieldWriteBegin("NodeAttribute");
            pIO.FieldWriteLL(kNodes + i + 1);
            pIO.FieldWriteS(("NodeAttribute::node" + std::to_string(i)).c_str());
            pIO.FieldWriteS("Null");
            pIO.FieldWriteBlockBegin();
            pIO.FieldWriteC("TypeFlags", "Null");
            pIO.FieldWriteBlockEnd();
            pIO.FieldWriteEnd();
        }
    }
    pIO.FieldWriteBlockEnd();
    pIO.FieldWriteEnd();
    if (!pAttributes)
        return;
    pIO.FieldWriteBegin("Connections");
    pIO.FieldWriteBlockBegin();
    for (int i = 0; i < kNodes; ++i)
    {
        pIO.FieldWriteBegin("C");
        pIO.FieldWriteS("OO");
        pIO.FieldWriteLL(kNodes + i + 1);
        pIO.FieldWriteLL(i + 1);
        pIO.FieldWriteEnd();
    }
    pIO.FieldWriteBlockEnd();
    pIO.FieldWriteEnd();
}

// Written once per run into the temporary folder; the path, empty when it could not be written.
std::string WriteFile(int pVersion, bool pAttributes = false)
{
    const bool lVersion6 = pVersion < 7000;
    const std::string lPath = EkzBench::SystemTempFile("ekzreader6bench-" + std::to_string(pVersion) +
                                                       (pAttributes ? "-attributes" : "") + ".ekz");
    EkzStatus lStatus;
    EkzIO lIO(EkzIO::BinaryNormal, lStatus);
    lIO.Ekz7Support(true);
    EkzIOFileHeaderInfo lInfo;
    lInfo.mFileVersion = pVersion;
    if (!lIO.ProjectCreate(lPath.c_str(), nullptr, true, false, &lInfo))
        return std::string();
    if (!lVersion6)
    {
        lIO.FieldWriteBegin("Documents");
        lIO.FieldWriteBlockBegin();
        lIO.FieldWriteI("Count", 1);
        lIO.FieldWriteBegin("Document");
        lIO.FieldWriteLL(1000);
        lIO.FieldWriteS("Scene");
        lIO.FieldWriteS("Scene");
        lIO.FieldWriteBlockBegin();
        lIO.FieldWriteLL("RootNode", 0);
        lIO.FieldWriteBlockEnd();
        lIO.FieldWriteEnd();
        lIO.FieldWriteBlockEnd();
        lIO.FieldWriteEnd();
    }
    Nodes(lIO, lVersion6, pAttributes);
    lIO.ProjectClose();
    return lStatus ? lPath : std::string();
}

bool Import(const std::string& pPath, std::string& pError, int pObjects = kNodes)
{
    EkzManager* lManager = EkzManager::Create();
    EkzScene* lScene = EkzScene::Create(lManager, "scene");
    EkzImporter* lImporter = EkzImporter::Create(lManager, "");
    const bool lRead = lImporter->Initialize(pPath.c_str(), -1, nullptr) && lImporter->Import(lScene) &&
                       lScene->GetRootNode() && lScene->RootProperty.GetSrcObjectCount() >= pObjects;
    if (!lRead)
        pError = lImporter->GetStatus().GetErrorString();
    lManager->Destroy();
    return lRead;
}

void BM_Version6ImportAgainstWalkAndVersion7(benchmark::State& pState)
{
    InstallCountingHooks();
    const std::string lSix = WriteFile(6100);
    const std::string lSeven = WriteFile(7400);
    if (lSix.empty() || lSeven.empty())
    {
        pState.SkipWithError("the files could not be written");
        return;
    }
    double lWalk = 0.0, lImport6 = 0.0, lImport7 = 0.0;
    long long lWalkPeak = 0, lPeak6 = 0, lPeak7 = 0;
    std::string lError;
    for (auto _ : pState)
    {
        const bool lWalked = Measure(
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
            lWalk, lWalkPeak);
        if (!lWalked || !Measure([&] { return Import(lSix, lError); }, lImport6, lPeak6) ||
            !Measure([&] { return Import(lSeven, lError); }, lImport7, lPeak7))
        {
            pState.SkipWithError(lError.empty() ? "a file could not be read" : lError.c_str());
            break;
        }
        pState.SetIterationTime(lWalk + lImport6 + lImport7);
    }
    const long long lSixBytes = EkzBench::FileBytes(lSix);
    const long long lSevenBytes = EkzBench::FileBytes(lSeven);
    std::remove(lSix.c_str());
    std::remove(lSeven.c_str());
    EkzBench::CountBytesAgainstBase(pState, "import6", "import7", lImport6, lImport7, lSixBytes, lSevenBytes);
    const double lRuns = static_cast<double>(std::max<benchmark::IterationCount>(pState.iterations(), 1));
    pState.counters["walk_s"] = lWalk / lRuns;
    pState.counters["import6_s"] = lImport6 / lRuns;
    pState.counters["import7_s"] = lImport7 / lRuns;
    pState.counters["import6_over_walk"] = EkzBench::Ratio(lImport6, lWalk);
    pState.counters["import6_over_import7"] = EkzBench::Ratio(lImport6, lImport7);
    pState.counters["import6_peak_bytes"] = static_cast<double>(lPeak6);
    pState.counters["import7_peak_bytes"] = static_cast<double>(lPeak7);
}

// The same scene in both files: the version-7 file holds the null attributes that the version-6
// reader makes for its "Null" nodes, with their connections.
void BM_Version6ImportAgainstVersion7OfTheSameScene(benchmark::State& pState)
{
    InstallCountingHooks();
    const std::string lSix = WriteFile(6100);
    const std::string lSeven = WriteFile(7400, true);
    if (lSix.empty() || lSeven.empty())
    {
        pState.SkipWithError("the files could not be written");
        return;
    }
    double lImport6 = 0.0, lImport7 = 0.0;
    long long lPeak6 = 0, lPeak7 = 0;
    std::string lError;
    for (auto _ : pState)
    {
        if (!Measure([&] { return Import(lSix, lError, 2 * kNodes); }, lImport6, lPeak6) ||
            !Measure([&] { return Import(lSeven, lError, 2 * kNodes); }, lImport7, lPeak7))
        {
            pState.SkipWithError(lError.empty() ? "a file could not be read" : lError.c_str());
            break;
        }
        pState.SetIterationTime(lImport6 + lImport7);
    }
    const long long lSixBytes = EkzBench::FileBytes(lSix);
    const long long lSevenBytes = EkzBench::FileBytes(lSeven);
    std::remove(lSix.c_str());
    std::remove(lSeven.c_str());
    EkzBench::CountAgainstBase(pState, "import6", "import7", lImport6, lImport7, lPeak6, lPeak7);
    EkzBench::CountBytesAgainstBase(pState, "import6", "import7", lImport6, lImport7, lSixBytes, lSevenBytes);
}
} // namespace

BENCHMARK(BM_Version6ImportAgainstVersion7OfTheSameScene)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Version6ImportAgainstWalkAndVersion7)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
