// Reading an old-layout version-5 file through the importer against the field layer's walk of
// the same file, in the same run: a mesh of 1,000,000 quads with normals, a texture and a
// texture layer of indexed UVs, and 100,000 nodes whose hierarchy comes from their child names
// (ten children a node). Counters: seconds and peak bytes of each pass, and the import over the
// walk for both.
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
#include <vector>

namespace
{
const int kQuadSide = 1000;
// Nodes form one tree with kFanOut children each, apart from the mesh model, which is not part of
// it.
const int kNodes = 100000;
const int kFanOut = 10;

// Files before version 7 have no array values: a list is a field of single values.
void Doubles(EkzIO& pIO, const char* pName, const std::vector<double>& pValues)
{
    pIO.FieldWriteBegin(pName);
    for (double lValue : pValues)
        pIO.FieldWriteD(lValue);
    pIO.FieldWriteEnd();
}

// The integer counterpart of Doubles: the values are written one by one inside a single field.
void Ints(EkzIO& pIO, const char* pName, const std::vector<int>& pValues)
{
    pIO.FieldWriteBegin(pName);
    for (int lValue : pValues)
        pIO.FieldWriteI(lValue);
    pIO.FieldWriteEnd();
}

// Leaves the field and its block open, so whatever is written next lands inside the model until
// EndModel closes it. The "Model::" prefix is repeated in the child names that Nodes writes.
void BeginModel(EkzIO& pIO, const std::string& pName)
{
    pIO.FieldWriteBegin("Model");
    pIO.FieldWriteS(("Model::" + pName).c_str());
    pIO.FieldWriteBlockBegin();
    pIO.FieldWriteI("Version", 232);
}

// Undoes BeginModel in reverse order, the block before the field that holds it.
void EndModel(EkzIO& pIO)
{
    pIO.FieldWriteBlockEnd();
    pIO.FieldWriteEnd();
}

void Mesh(EkzIO& pIO)
{
    // 1,000 quads need 1,001 points along a side, 1,002,001 in total.
    const int lSide = kQuadSide + 1;
    const int lPoints = lSide * lSide;
    std::vector<double> lVertices, lNormals, lUVs;
    lVertices.reserve(static_cast<size_t>(lPoints) * 3);
    lUVs.reserve(static_cast<size_t>(lPoints) * 2);
    for (int y = 0; y < lSide; ++y)
        for (int x = 0; x < lSide; ++x)
        {
            // Point (x, y) gets index y * lSide + x, the numbering that the quad loop uses.
            lVertices.insert(lVertices.end(), {double(x), double(y), 0.0});
            lUVs.insert(lUVs.end(), {x / double(kQuadSide), y / double(kQuadSide)});
        }
    lNormals.reserve(static_cast<size_t>(lPoints) * 3);
    // One normal per point, all +Z, the side from which the quads run counterclockwise.
    for (int i = 0; i < lPoints; ++i)
        lNormals.insert(lNormals.end(), {0.0, 0.0, 1.0});
    std::vector<int> lIndices;
    lIndices.reserve(static_cast<size_t>(kQuadSide) * kQuadSide * 4);
    for (int y = 0; y < kQuadSide; ++y)
        for (int x = 0; x < kQuadSide; ++x)
        {
            const int lCorner = y * lSide + x;
            // The last index of a polygon is stored as -index - 1, which marks its end and keeps
            // index 0 distinguishable. The first quad is 0, 1, 1002, -1002, the final value
            // standing for point 1001.
            lIndices.insert(lIndices.end(), {lCorner, lCorner + 1, lCorner + lSide + 1, -(lCorner + lSide) - 1});
        }
    std::vector<int> lUVIds(static_cast<size_t>(lPoints));
    // Each id equals its own position, so the reader goes through the indexed form although every
    // point has its own UV.
    for (int i = 0; i < lPoints; ++i)
        lUVIds[static_cast<size_t>(i)] = i;

    BeginModel(pIO, "Grid");
    pIO.FieldWriteI("GeometryVersion", 124);
    Doubles(pIO, "Vertices", lVertices);
    Ints(pIO, "PolygonVertexIndex", lIndices);
    Doubles(pIO, "Normals", lNormals);
    pIO.FieldWriteS("Texture", "Texture::Checker");
    pIO.FieldWriteBegin("GeometryLayer");
    pIO.FieldWriteBlockBegin();
    pIO.FieldWriteBegin("LayerTextureInfo");
    pIO.FieldWriteBlockBegin();
    pIO.FieldWriteI("TextureMode", 2);
    pIO.FieldWriteI("TextureId", 0);
    pIO.FieldWriteI("UVMode", 4);
    // Counts UV pairs, not numbers: the UV list below holds twice as many values.
    pIO.FieldWriteI("UVCount", lPoints);
    Doubles(pIO, "UV", lUVs);
    Ints(pIO, "UVId", lUVIds);
    pIO.FieldWriteBlockEnd();
    pIO.FieldWriteEnd();
    pIO.FieldWriteBlockEnd();
    pIO.FieldWriteEnd();
    EndModel(pIO);
}

void Nodes(EkzIO& pIO)
{
    for (int i = 0; i < kNodes; ++i)
    {
        BeginModel(pIO, "node" + std::to_string(i));
        pIO.FieldWriteC("Type", i % 2 == 0 ? "Null" : "LimbNode");
        // The children of node i are 10i + 1 to 10i + 10: node 0 names 1 to 10 and node 1 names 11
        // to 20. Each node but node 0 is therefore named once, by a parent written before it. Node
        // 9999 is the last parent and its list is cut to nine, 99991 to 99999.
        if (i * kFanOut + 1 < kNodes)
        {
            pIO.FieldWriteBegin("Children");
            for (int c = i * kFanOut + 1; c <= i * kFanOut + kFanOut && c < kNodes; ++c)
                pIO.FieldWriteS(("Model::node" + std::to_string(c)).c_str());
            pIO.FieldWriteEnd();
        }
        EndModel(pIO);
    }
}

// The mesh comes first, then the nodes, as sibling models at the top level of the file.
void Scene(EkzIO& pIO)
{
    Mesh(pIO);
    Nodes(pIO);
}

// Written once per run into the temporary folder; the path, empty when it could not be written.
std::string WriteFile()
{
    const std::string lPath = EkzBench::SystemTempFile("ekzreader5nodesbench.ekz");
    EkzStatus lStatus;
    EkzIO lIO(EkzIO::BinaryNormal, lStatus);
    EkzIOFileHeaderInfo lInfo;
    lInfo.mFileVersion = 5800;
    // The version given here and the one in lInfo must agree. An empty path tells the caller that
    // there is no file to measure.
    if (!lIO.ProjectCreateEmpty(lPath.c_str(), nullptr, 5800, true, false) || !lIO.ProjectWrite_BeginFileHeader())
        return std::string();
    // The extended header is nested in the file header, and both have to be finished before the
    // scene content starts.
    lIO.ProjectWrite_BeginExtendedHeader();
    lIO.ProjectWrite_WriteExtendedHeader(&lInfo);
    lIO.ProjectWrite_EndExtendedHeader();
    lIO.ProjectWrite_EndFileHeader();
    Scene(lIO);
    // Closed before the status is looked at, so that failures in the last writes also give an
    // empty path.
    lIO.ProjectClose();
    return lStatus ? lPath : std::string();
}

bool Import(const std::string& pPath, std::string& pError)
{
    // The manager is created and destroyed within the function, so the figures measured around it
    // cover setup and teardown as well as the read.
    EkzManager* lManager = EkzManager::Create();
    EkzScene* lScene = EkzScene::Create(lManager, "scene");
    EkzImporter* lImporter = EkzImporter::Create(lManager, "");
    bool lRead = lImporter->Initialize(pPath.c_str(), -1, nullptr) && lImporter->Import(lScene);
    // The error text is copied out before the manager goes. pError stays untouched when the import
    // succeeds.
    if (!lRead)
        pError = lImporter->GetStatus().GetErrorString();
    // A read that made less than the file holds measures nothing.
    if (lRead && lScene->GetNodeCount() < kNodes)
    {
        pError = "the import made too few nodes";
        lRead = false;
    }
    lManager->Destroy();
    return lRead;
}

// The lower reference: it opens the file and visits its fields without creating a scene. It
// returns false if the file cannot be opened.
bool Walk(const std::string& pPath)
{
    EkzStatus lStatus;
    EkzIO lIO(EkzIO::BinaryNormal, lStatus);
    if (!lIO.ProjectOpen(pPath.c_str(), nullptr, false, true, nullptr))
        return false;
    EkzBench::WalkFields(lIO);
    lIO.ProjectClose();
    return true;
}

void BM_Version5OldLayoutMeshAndNodesAgainstWalk(benchmark::State& pState)
{
    // Installed before either pass, so that the peaks of both are taken under the same hooks.
    InstallCountingHooks();
    const std::string lPath = WriteFile();
    if (lPath.empty())
    {
        pState.SkipWithError("the file could not be written");
        return;
    }
    double lWalk = 0.0, lImport = 0.0;
    long long lWalkPeak = 0, lImportPeak = 0;
    std::string lError;
    for (auto _ : pState)
    {
        // A failed walk skips the import and leaves lError empty, which is how the message below
        // tells the two failures apart.
        if (!Measure([&] { return Walk(lPath); }, lWalk, lWalkPeak) ||
            !Measure([&] { return Import(lPath, lError); }, lImport, lImportPeak))
        {
            pState.SkipWithError(lError.empty() ? "the file could not be read" : lError.c_str());
            break;
        }
        pState.SetIterationTime(lWalk + lImport);
    }
    // Reached after a failed pass too, since the loop is left by break and not by return.
    std::remove(lPath.c_str());
    // At least 1, so the averages do not divide by zero if the loop ended before completing an
    // iteration.
    const double lRuns = static_cast<double>(std::max<benchmark::IterationCount>(pState.iterations(), 1));
    pState.counters["walk_s"] = lWalk / lRuns;
    pState.counters["import_s"] = lImport / lRuns;
    pState.counters["import_over_walk"] = EkzBench::Ratio(lImport, lWalk);
    // Peaks are reported as they are, not divided by the number of runs: a high-water mark is not
    // a sum.
    pState.counters["walk_peak_bytes"] = static_cast<double>(lWalkPeak);
    pState.counters["import_peak_bytes"] = static_cast<double>(lImportPeak);
    pState.counters["import_over_walk_peak"] =
        EkzBench::Ratio(static_cast<double>(lImportPeak), static_cast<double>(lWalkPeak));
}
} // namespace

// With manual time, the reported duration is what SetIterationTime was given, not the wall time of
// the loop body.
BENCHMARK(BM_Version5OldLayoutMeshAndNodesAgainstWalk)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
