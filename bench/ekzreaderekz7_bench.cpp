// Reading version-7 files through the importer against the field layer's own walk of the same
// file, in the same run: the walk opens the file, parses every level and reads every value and
// every array; the import reads the file into a new scene. Three files: 100,000 nodes in a tree
// of fan-out 10, each with a null attribute, written by the exporter (with the writer's property
// templates); the same count of bare node records written through the field layer; and one mesh
// of 1,000,000 quads (1001 x 1001 control points, raw arrays). Counters: walk and import seconds, their
// ratio, and the import's peak of bytes held through the allocation hooks against the file's array bytes.
#include "ekzsdk/core/arch/ekzalloc.h"
#include "ekzsdk/core/base/ekzutils.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekzexporter.h"
#include "ekzsdk/fileio/ekzimporter.h"
#include "ekzsdk/fileio/ekziosettings.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekznull.h"

#include "benchsupport.h"
#include "countinghooks.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{
const int kNodes = 100000;
const int kFanOut = 10;
const int kGrid = 1000;

void Block(EkzIO& pIO, const char* pName, void (*pInner)(EkzIO&, int), int pArgument)
{
    pIO.FieldWriteBegin(pName);
    pIO.FieldWriteBlockBegin();
    pInner(pIO, pArgument);
    pIO.FieldWriteBlockEnd();
    pIO.FieldWriteEnd();
}

void Documents(EkzIO& pIO, int)
{
    pIO.FieldWriteI("Count", 1);
    pIO.FieldWriteBegin("Document");
    pIO.FieldWriteLL(1);
    pIO.FieldWriteS("Scene");
    pIO.FieldWriteS("Scene");
    pIO.FieldWriteBlockBegin();
    pIO.FieldWriteLL("RootNode", 0);
    pIO.FieldWriteBlockEnd();
    pIO.FieldWriteEnd();
}

void ObjectType(EkzIO& pIO, const char* pType, int pCount)
{
    pIO.FieldWriteBegin("ObjectType");
    pIO.FieldWriteS(pType);
    pIO.FieldWriteBlockBegin();
    pIO.FieldWriteI("Count", pCount);
    pIO.FieldWriteBlockEnd();
    pIO.FieldWriteEnd();
}

void Model(EkzIO& pIO, long long pId, const char* pName)
{
    pIO.FieldWriteBegin("Model");
    pIO.FieldWriteLL(pId);
    pIO.FieldWriteS(pName);
    pIO.FieldWriteS("Null");
    pIO.FieldWriteBlockBegin();
    pIO.FieldWriteI("Version", 232);
    pIO.FieldWriteBegin("Properties70");
    pIO.FieldWriteBlockBegin();
    EkzBench::WriteDouble3Record(pIO, "Lcl Translation", static_cast<double>(pId), 1.0, 2.0);
    EkzBench::WriteDouble3Record(pIO, "Lcl Rotation", 0.0, static_cast<double>(pId % 360), 0.0);
    pIO.FieldWriteBlockEnd();
    pIO.FieldWriteEnd();
    pIO.FieldWriteBlockEnd();
    pIO.FieldWriteEnd();
}

void Connection(EkzIO& pIO, long long pSrc, long long pDst)
{
    pIO.FieldWriteBegin("C");
    pIO.FieldWriteS("OO");
    pIO.FieldWriteLL(pSrc);
    pIO.FieldWriteLL(pDst);
    pIO.FieldWriteEnd();
}

void NodeDefinitions(EkzIO& pIO, int)
{
    pIO.FieldWriteI("Version", 100);
    ObjectType(pIO, "Model", kNodes);
}

void NodeObjects(EkzIO& pIO, int)
{
    for (int i = 0; i < kNodes; ++i)
        Model(pIO, i + 1, ("Model::node" + std::to_string(i)).c_str());
}

void NodeConnections(EkzIO& pIO, int)
{
    for (int i = 0; i < kNodes; ++i)
        Connection(pIO, i + 1, i < kFanOut ? 0 : i / kFanOut);
}

void MeshDefinitions(EkzIO& pIO, int)
{
    pIO.FieldWriteI("Version", 100);
    ObjectType(pIO, "Geometry", 1);
    ObjectType(pIO, "Model", 1);
}

void MeshObjects(EkzIO& pIO, int)
{
    std::vector<double> lPoints;
    lPoints.reserve((kGrid + 1) * (kGrid + 1) * 3);
    for (int y = 0; y <= kGrid; ++y)
        for (int x = 0; x <= kGrid; ++x)
        {
            lPoints.push_back(x);
            lPoints.push_back(y);
            lPoints.push_back(0.01 * ((x * 7 + y * 3) % 11));
        }
    std::vector<int> lIndices;
    lIndices.reserve(kGrid * kGrid * 4);
    for (int y = 0; y < kGrid; ++y)
        for (int x = 0; x < kGrid; ++x)
        {
            const int lCorner = y * (kGrid + 1) + x;
            lIndices.push_back(lCorner);
            lIndices.push_back(lCorner + 1);
            lIndices.push_back(lCorner + kGrid + 2);
            // The closing index of a polygon is stored complemented.
            lIndices.push_back(~(lCorner + kGrid + 1));
        }
    pIO.FieldWriteBegin("Geometry");
    pIO.FieldWriteLL(2);
    pIO.FieldWriteS("Geometry::grid");
    pIO.FieldWriteS("Mesh");
    pIO.FieldWriteBlockBegin();
    pIO.FieldWriteI("GeometryVersion", 124);
    pIO.FieldWriteBegin("Vertices");
    pIO.FieldWriteArrayD(static_cast<int>(lPoints.size()), lPoints.data());
    pIO.FieldWriteEnd();
    pIO.FieldWriteBegin("PolygonVertexIndex");
    pIO.FieldWriteArrayI(static_cast<int>(lIndices.size()), lIndices.data());
    pIO.FieldWriteEnd();
    pIO.FieldWriteBlockEnd();
    pIO.FieldWriteEnd();
    Model(pIO, 1, "Model::grid");
}

void MeshConnections(EkzIO& pIO, int)
{
    Connection(pIO, 2, 1);
    Connection(pIO, 1, 0);
}

struct FileCase
{
    const char* mName;
    void (*mDefinitions)(EkzIO&, int);
    void (*mObjects)(EkzIO&, int);
    void (*mConnections)(EkzIO&, int);
    long long mArrayBytes;
};

const FileCase kFiles[] = {
    {"exported", nullptr, nullptr, nullptr, 0},
    {"nodes", NodeDefinitions, NodeObjects, NodeConnections, 0},
    {"mesh", MeshDefinitions, MeshObjects, MeshConnections,
     static_cast<long long>((kGrid + 1) * (kGrid + 1) * 3) * 8 +
         static_cast<long long>(kGrid) * kGrid * 4 * 4},
};

// A scene of kNodes nodes with null attributes, exported as a binary 7700 file.
bool ExportNodes(const std::string& pPath)
{
    EkzManager* lManager = EkzManager::Create();
    EkzScene* lScene = EkzScene::Create(lManager, "scene");
    std::vector<EkzNode*> lNodes(kNodes);
    for (int i = 0; i < kNodes; ++i)
    {
        const std::string lName = "node" + std::to_string(i);
        lNodes[i] = EkzNode::Create(lScene, lName.c_str());
        lNodes[i]->SetNodeAttribute(EkzNull::Create(lScene, lName.c_str()));
        lNodes[i]->LclTranslation.Set(EkzDouble3(i, 1.0, 2.0));
        (i < kFanOut ? lScene->GetRootNode() : lNodes[i / kFanOut - 1])->AddChild(lNodes[i]);
    }
    const bool lWritten = EkzBench::ExportScene(lManager, lScene, pPath);
    lManager->Destroy();
    return lWritten;
}

// Written once per run into the temporary folder; the path.
std::string WriteFile(const FileCase& pCase)
{
    const std::string lPath = EkzBench::SystemTempFile(std::string("ekzreaderbench-") + pCase.mName + ".ekz");
    if (!pCase.mObjects)
        return ExportNodes(lPath) ? lPath : std::string();
    EkzStatus lStatus;
    EkzIO lIO(EkzIO::BinaryLarge, lStatus);
    lIO.CompressArrays(false);
    if (!EkzBench::CreateEkz7File(lIO, lPath))
        return std::string();
    Block(lIO, "Documents", Documents, 0);
    Block(lIO, "Definitions", pCase.mDefinitions, 0);
    Block(lIO, "Objects", pCase.mObjects, 0);
    Block(lIO, "Connections", pCase.mConnections, 0);
    lIO.ProjectClose();
    return lStatus ? lPath : std::string();
}

void BM_ImportAgainstWalk(benchmark::State& pState)
{
    InstallCountingHooks();
    const FileCase& lCase = kFiles[pState.range(0)];
    const std::string lPath = WriteFile(lCase);
    if (lPath.empty())
    {
        pState.SkipWithError("the file could not be written");
        return;
    }
    double lWalk = 0.0;
    double lImport = 0.0;
    long long lPeak = 0;
    long long lWalkPeak = 0;
    for (auto _ : pState)
    {
        const bool lWalked = Measure(
            [&]
            {
                EkzStatus lStatus;
                EkzIO lIO(EkzIO::BinaryLarge, lStatus);
                lIO.Ekz7Support(true);
                if (!lIO.ProjectOpen(lPath.c_str(), nullptr, false, true, nullptr))
                    return false;
                EkzBench::WalkFields(lIO);
                lIO.ProjectClose();
                return true;
            },
            lWalk, lWalkPeak);
        if (!lWalked)
        {
            pState.SkipWithError("the walk cannot open the file");
            break;
        }

        EkzManager* lManager = EkzManager::Create();
        EkzScene* lScene = EkzScene::Create(lManager, "scene");
        EkzImporter* lImporter = EkzImporter::Create(lManager, "");
        const bool lRead = Measure(
            [&] { return lImporter->Initialize(lPath.c_str(), -1, nullptr) && lImporter->Import(lScene); }, lImport,
            lPeak);
        if (!lRead)
        {
            pState.SkipWithError(lImporter->GetStatus().GetErrorString());
            lManager->Destroy();
            break;
        }
        lManager->Destroy();
        pState.SetIterationTime(lWalk + lImport);
    }
    std::remove(lPath.c_str());
    const double lRuns = static_cast<double>(pState.iterations());
    pState.counters["walk_s"] = lWalk / lRuns;
    pState.counters["import_s"] = lImport / lRuns;
    pState.counters["import_over_walk"] = EkzBench::Ratio(lImport, lWalk);
    pState.counters["peak_bytes"] = static_cast<double>(lPeak);
    pState.counters["walk_peak_bytes"] = static_cast<double>(lWalkPeak);
    if (lCase.mArrayBytes > 0)
        pState.counters["peak_over_array_bytes"] =
            static_cast<double>(lPeak) / static_cast<double>(lCase.mArrayBytes);
}
} // namespace

BENCHMARK(BM_ImportAgainstWalk)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
