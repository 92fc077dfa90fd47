// Connections by name: a tree of 100,000 nodes (node i under node (i - 1) / 8), one object and
// one "OO" record a node, written through the field layer and read through the importer, against
// the same tree built in memory with AddChild and against the field layer's own walk of the file
// (every object and every record's names read, nothing made), in the same run. The version-6
// reader does not make objects yet, so the file is a version-5 file of the later layout, whose
// records are the same and which the version-5 reader turns into nodes.
#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekzimporter.h"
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
using EkzBench::Ratio;
using EkzBench::Seconds;
using EkzBench::SystemTempFile;

// Sizes the written file, the in-memory tree and the final check alike, so the three timings stay
// comparable.
const int kNodes = 100000;

// The "Model::" prefix is seven characters long, and BuildSeconds skips exactly that many to get
// the bare name: "Model::N5" becomes "N5".
std::string NodeName(int pIndex)
{
    return "Model::N" + std::to_string(pIndex);
}

// Node 0 needs its own case: (0 - 1) / 8 truncates to 0 in C++, which would make it its own
// parent. Nodes 1 to 8 go under node 0, node 9 under node 1.
std::string Parent(int pIndex)
{
    return pIndex == 0 ? std::string("Model::Scene") : NodeName((pIndex - 1) / 8);
}

// The static's initialiser writes the file on the first call; later calls only return the path.
const std::string& TreeFile()
{
    static const std::string sPath = []
    {
        const std::string lPath = SystemTempFile("ekznamedconnections_bench.ekz");
        EkzStatus lStatus;
        EkzIO lIO(EkzIO::BinaryNormal, lStatus);
        EkzBench::CreateEkz5File(lIO, lPath);
        lIO.FieldWriteBegin("Definitions");
        lIO.FieldWriteBlockBegin();
        lIO.FieldWriteBegin("ObjectType");
        lIO.FieldWriteS("Model");
        lIO.FieldWriteEnd();
        lIO.FieldWriteBlockEnd();
        lIO.FieldWriteEnd();
        lIO.FieldWriteBegin("Objects");
        lIO.FieldWriteBlockBegin();
        for (int i = 0; i < kNodes; ++i)
        {
            lIO.FieldWriteBegin("Model");
            lIO.FieldWriteS(NodeName(i).c_str());
            lIO.FieldWriteS("Null");
            lIO.FieldWriteBlockBegin();
            lIO.FieldWriteI("Version", 232);
            lIO.FieldWriteBlockEnd();
            lIO.FieldWriteEnd();
        }
        lIO.FieldWriteBlockEnd();
        lIO.FieldWriteEnd();
        lIO.FieldWriteBegin("Connections");
        lIO.FieldWriteBlockBegin();
        // Child first, then parent: i = 9 writes "OO", "Model::N9", "Model::N1".
        for (int i = 0; i < kNodes; ++i)
        {
            lIO.FieldWriteBegin("Connect");
            lIO.FieldWriteS("OO");
            lIO.FieldWriteS(NodeName(i).c_str());
            lIO.FieldWriteS(Parent(i).c_str());
            lIO.FieldWriteEnd();
        }
        lIO.FieldWriteBlockEnd();
        lIO.FieldWriteEnd();
        // The close comes first in the condition, so the status is tested after the last write
        // step.
        if (!lIO.ProjectClose() || !lStatus)
            std::abort();
        // atexit takes a plain function pointer, so the lambda can't capture lPath and builds the
        // path again; both file names must match.
        std::atexit([] { std::remove(SystemTempFile("ekznamedconnections_bench.ekz").c_str()); });
        return lPath;
    }();
    return sPath;
}

// A fresh manager for each call gives every import an empty scene. Only Initialize and Import are
// timed; the recursive count and the teardown come after the clock is read.
double ImportSeconds(int& pChildren)
{
    EkzManager* lManager = EkzManager::Create();
    EkzScene* lScene = EkzScene::Create(lManager, "scene");
    EkzImporter* lImporter = EkzImporter::Create(lManager, "importer");
    const auto lStart = std::chrono::steady_clock::now();
    if (!lImporter->Initialize(TreeFile().c_str(), -1) || !lImporter->Import(lScene))
        std::abort();
    const double lSeconds = Seconds(lStart);
    pChildren = lScene->GetRootNode()->GetChildCount(true);
    lManager->Destroy();
    return lSeconds;
}

double BuildSeconds()
{
    EkzManager* lManager = EkzManager::Create();
    EkzScene* lScene = EkzScene::Create(lManager, "scene");
    const auto lStart = std::chrono::steady_clock::now();
    std::vector<EkzNode*> lNodes(kNodes);
    for (int i = 0; i < kNodes; ++i)
    {
        // (i - 1) / 8 is below i for every i above 0, so the parent is already in lNodes. The
        // temporary name lives until the end of the statement, past the Create call.
        lNodes[i] = EkzNode::Create(lScene, NodeName(i).c_str() + 7);
        (i == 0 ? lScene->GetRootNode() : lNodes[(i - 1) / 8])->AddChild(lNodes[i]);
    }
    const double lSeconds = Seconds(lStart);
    lManager->Destroy();
    return lSeconds;
}

// Opening and closing the file are inside the time, as opening is in ImportSeconds.
double WalkSeconds()
{
    const auto lStart = std::chrono::steady_clock::now();
    EkzStatus lStatus;
    EkzIO lIO(EkzIO::BinaryNormal, lStatus);
    if (!lIO.ProjectOpen(TreeFile().c_str(), nullptr, false, true))
        std::abort();
    // Summing the lengths gives the strings a use, so the reads can't be optimised away.
    size_t lLength = 0;
    for (const char* lSection : {"Objects", "Connections"})
    {
        if (!lIO.FieldReadBegin(lSection) || !lIO.FieldReadBlockBegin())
            std::abort();
        const char* lRecord = lSection[0] == 'O' ? "Model" : "Connect";
        const int lCount = lIO.FieldGetInstanceCount(lRecord);
        for (int i = 0; i < lCount; ++i)
        {
            lIO.FieldReadBegin(lRecord, i);
            // v only counts the values left; each FieldReadC call takes the next one, three for a
            // "Connect" record.
            for (int v = lIO.FieldReadGetCount(); v > 0; --v)
                lLength += std::string(lIO.FieldReadC()).size();
            lIO.FieldReadEnd();
        }
        lIO.FieldReadBlockEnd();
        lIO.FieldReadEnd();
    }
    lIO.ProjectClose();
    benchmark::DoNotOptimize(lLength);
    return Seconds(lStart);
}

void BM_ConnectionsByName(benchmark::State& pState)
{
    // Writes the file before the loop, or the first ImportSeconds would include it in its time.
    TreeFile();
    double lImport = 0.0, lBuild = 0.0, lWalk = 0.0;
    int lChildren = 0;
    for (auto _ : pState)
    {
        lImport += ImportSeconds(lChildren);
        lBuild += BuildSeconds();
        lWalk += WalkSeconds();
    }
    // lChildren is overwritten each round, so this checks the last import.
    if (lChildren != kNodes)
        pState.SkipWithError("the tree read is not the tree written");
    const double lRuns = static_cast<double>(pState.iterations());
    pState.counters["import_s"] = lImport / lRuns;
    pState.counters["addchild_s"] = lBuild / lRuns;
    pState.counters["walk_s"] = lWalk / lRuns;
    pState.counters["import_over_addchild"] = Ratio(lImport, lBuild);
    pState.counters["import_over_walk"] = Ratio(lImport, lWalk);
}
BENCHMARK(BM_ConnectionsByName)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace
