// Reading version-6 geometry and node attributes through the importer against the field layer's
// walk of the same file, in the same run: one file holds a mesh of 1,000,000 quads, another
// 100,000 nodes whose attributes are nulls and skeletons inside their "Model" blocks, a third
// the mesh with indexed normals, UVs and a material on its layer and a skin of 16 clusters. Counters:
// seconds and peak bytes of each pass, and the import over the walk for both.
#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekzimporter.h"
#include "ekzsdk/scene/ekzscene.h"

#include "benchsupport.h"
#include "countinghooks.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace
{
// 1000 by 1000 quads over a grid of 1001 by 1001 points.
const int kQuadSide = 1000;
const int kNodes = 100000;

// Writes the block that announces how many objects of each type the file holds: one "ObjectType"
// field per pair, with the pair's number as its "Count". The counts are given by hand, so they
// must follow what the body writes under "Objects".
void Definitions(EkzIO& pIO, std::initializer_list<std::pair<const char*, int>> pTypes)
{
    pIO.FieldWriteBegin("Definitions");
    pIO.FieldWriteBlockBegin();
    pIO.FieldWriteI("Version", 100);
    for (const auto& lType : pTypes)
    {
        pIO.FieldWriteBegin("ObjectType");
        pIO.FieldWriteS(lType.first);
        pIO.FieldWriteBlockBegin();
        pIO.FieldWriteI("Count", lType.second);
        pIO.FieldWriteBlockEnd();
        pIO.FieldWriteEnd();
    }
    pIO.FieldWriteBlockEnd();
    pIO.FieldWriteEnd();
}

void Definitions(EkzIO& pIO, const char* pType, int pCount)
{
    // The inner braces build the one pair and the outer ones the list, so this picks the overload
    // above and does not call itself.
    Definitions(pIO, {{pType, pCount}});
}

// A list of single values, the only form version-6 files have.
template <class T> void Values(EkzIO& pIO, const char* pName, const std::vector<T>& pValues)
{
    pIO.FieldWriteBegin(pName);
    for (T lValue : pValues)
    {
        // The choice is made at compile time and knows only int: a vector of any other number type
        // goes through FieldWriteD and is stored as doubles.
        if constexpr (std::is_same<T, int>::value)
            pIO.FieldWriteI(lValue);
        else
            pIO.FieldWriteD(lValue);
    }
    pIO.FieldWriteEnd();
}

// The grid's points and quads, then what pMore writes inside the mesh's block.
void GridMesh(EkzIO& pIO, void (*pMore)(EkzIO&))
{
    // One more point than quads along a side: 1001 by 1001 gives 1,002,001 points and 3,006,003
    // coordinates.
    const int lSide = kQuadSide + 1;
    std::vector<double> lPoints;
    // The cast comes first so that the whole product is computed in size_t rather than int.
    lPoints.reserve(static_cast<size_t>(lSide) * lSide * 3);
    for (int y = 0; y < lSide; ++y)
        for (int x = 0; x < lSide; ++x)
        {
            lPoints.push_back(x);
            lPoints.push_back(y);
            lPoints.push_back(0.0);
        }
    std::vector<int> lIndices;
    lIndices.reserve(static_cast<size_t>(kQuadSide) * kQuadSide * 4);
    for (int y = 0; y < kQuadSide; ++y)
        for (int x = 0; x < kQuadSide; ++x)
        {
            // Points are numbered row by row, so the point above a corner is lSide further on. The
            // last corner of each quad is stored as -index - 1, which marks the end of the polygon
            // and stays negative even for index 0. The first quad is written as 0, 1, 1002, -1002,
            // where -1002 stands for point 1001.
            const int lCorner = y * lSide + x;
            lIndices.push_back(lCorner);
            lIndices.push_back(lCorner + 1);
            lIndices.push_back(lCorner + lSide + 1);
            lIndices.push_back(-(lCorner + lSide) - 1);
        }
    // "Objects" is opened here but not closed: only the geometry is ended below. The caller can
    // add further objects to the same block and must then write the block end and the field end
    // itself.
    pIO.FieldWriteBegin("Objects");
    pIO.FieldWriteBlockBegin();
    pIO.FieldWriteBegin("Geometry");
    pIO.FieldWriteS("Geometry::Grid");
    pIO.FieldWriteS("Mesh");
    pIO.FieldWriteBlockBegin();
    // Version-6 files have no array values: each list is a field of single values.
    pIO.FieldWriteBegin("Vertices");
    for (double lValue : lPoints)
        pIO.FieldWriteD(lValue);
    pIO.FieldWriteEnd();
    pIO.FieldWriteBegin("PolygonVertexIndex");
    for (int lValue : lIndices)
        pIO.FieldWriteI(lValue);
    pIO.FieldWriteEnd();
    // Runs while the geometry's block is still open, so its fields become children of the mesh. It
    // may be null, and it must end every field it begins, or the ends below would close the wrong
    // ones.
    if (pMore)
        pMore(pIO);
    pIO.FieldWriteBlockEnd();
    pIO.FieldWriteEnd();
}

void Mesh(EkzIO& pIO)
{
    Definitions(pIO, "Geometry", 1);
    GridMesh(pIO, nullptr);
    // Closes the "Objects" block and field that GridMesh left open.
    pIO.FieldWriteBlockEnd();
    pIO.FieldWriteEnd();
}

// Begins a layer element and leaves its block open for the caller's value lists; each call needs
// an ElementTail after them. The 0 is the element's index, the number that "TypedIndex" in the
// "Layer" block refers to.
void ElementHead(EkzIO& pIO, const char* pName, const char* pMapping, const char* pReference)
{
    pIO.FieldWriteBegin(pName);
    pIO.FieldWriteI(0);
    pIO.FieldWriteBlockBegin();
    pIO.FieldWriteI("Version", 101);
    pIO.FieldWriteC("MappingInformationType", pMapping);
    pIO.FieldWriteC("ReferenceInformationType", pReference);
}

void ElementTail(EkzIO& pIO)
{
    pIO.FieldWriteBlockEnd();
    pIO.FieldWriteEnd();
}

// Normals by polygon vertex through an index, UVs by polygon vertex, one material, and the
// "Layer" block that names them.
void LayerElements(EkzIO& pIO)
{
    const int lSide = kQuadSide + 1;
    // Four corners for each quad, 4,000,000 in all: the length of both the normal and the UV index
    // lists.
    const size_t lCorners = static_cast<size_t>(kQuadSide) * kQuadSide * 4;
    ElementHead(pIO, "LayerElementNormal", "ByPolygonVertex", "IndexToDirect");
    // A single normal shared by all corners: the direct list has three values, while the index
    // list has 4,000,000 zeros, so the cost lies in reading the index.
    Values(pIO, "Normals", std::vector<double>{0.0, 0.0, 1.0});
    Values(pIO, "NormalsIndex", std::vector<int>(lCorners, 0));
    ElementTail(pIO);
    ElementHead(pIO, "LayerElementUV", "ByPolygonVertex", "IndexToDirect");
    // One UV pair for each grid point, in the same row order as the points, so a point's index is
    // also its UV's index.
    std::vector<double> lUVs;
    lUVs.reserve(static_cast<size_t>(lSide) * lSide * 2);
    for (int y = 0; y < lSide; ++y)
        for (int x = 0; x < lSide; ++x)
        {
            // The double divisor matters: with integers every column but the last would give 0.
            // Column 250 gives 0.25, and column 1000 gives 1.
            lUVs.push_back(x / double(kQuadSide));
            lUVs.push_back(y / double(kQuadSide));
        }
    Values(pIO, "UV", lUVs);
    std::vector<int> lUVIndices;
    lUVIndices.reserve(lCorners);
    for (int y = 0; y < kQuadSide; ++y)
        for (int x = 0; x < kQuadSide; ++x)
        {
            const int lCorner = y * lSide + x;
            // The same corner order as in GridMesh, but with the last index left plain, since UV
            // indices carry no end mark: the first quad gives 0, 1, 1002, 1001.
            for (int lIndex : {lCorner, lCorner + 1, lCorner + lSide + 1, lCorner + lSide})
                lUVIndices.push_back(lIndex);
        }
    Values(pIO, "UVIndex", lUVIndices);
    ElementTail(pIO);
    // "AllSame" needs just one index for the whole mesh, however many polygons it has.
    ElementHead(pIO, "LayerElementMaterial", "AllSame", "IndexToDirect");
    Values(pIO, "Materials", std::vector<int>{0});
    ElementTail(pIO);
    pIO.FieldWriteBegin("Layer");
    pIO.FieldWriteI(0);
    pIO.FieldWriteBlockBegin();
    pIO.FieldWriteI("Version", 100);
    // Each name must match an element begun above, and the index 0 written with it must match the
    // one ElementHead wrote.
    for (const char* lType : {"LayerElementNormal", "LayerElementUV", "LayerElementMaterial"})
    {
        pIO.FieldWriteBegin("LayerElement");
        pIO.FieldWriteBlockBegin();
        pIO.FieldWriteC("Type", lType);
        pIO.FieldWriteI("TypedIndex", 0);
        pIO.FieldWriteBlockEnd();
        pIO.FieldWriteEnd();
    }
    pIO.FieldWriteBlockEnd();
    pIO.FieldWriteEnd();
}

// The layered mesh and a skin of 16 clusters, each weighting a band of the grid's points.
void LayeredSkinnedMesh(EkzIO& pIO)
{
    const int kClusters = 16;
    // The skin itself is a "Deformer" too, hence 17 for 16 clusters.
    Definitions(pIO, {{"Geometry", 1}, {"Deformer", kClusters + 1}});
    // GridMesh leaves "Objects" open, so the deformers below go into the same block as the
    // geometry; the two ends after the loop close it.
    GridMesh(pIO, &LayerElements);
    const int lPoints = (kQuadSide + 1) * (kQuadSide + 1);
    // Rounded up so that 16 bands cover all the points: 1,002,001 points give bands of 62,626,
    // where rounding down would leave one point over.
    const int lBand = (lPoints + kClusters - 1) / kClusters;
    pIO.FieldWriteBegin("Deformer");
    pIO.FieldWriteS("Deformer::Skin");
    pIO.FieldWriteS("Skin");
    pIO.FieldWriteBlockBegin();
    pIO.FieldWriteI("Version", 100);
    pIO.FieldWriteBlockEnd();
    pIO.FieldWriteEnd();
    for (int c = 0; c < kClusters; ++c)
    {
        std::vector<int> lIndices;
        // The test against lPoints cuts the last band short: it starts at 939,390 and holds 62,611
        // points. The bands do not overlap, so each point is listed by exactly one cluster.
        for (int i = c * lBand; i < lPoints && i < (c + 1) * lBand; ++i)
            lIndices.push_back(i);
        pIO.FieldWriteBegin("Deformer");
        pIO.FieldWriteS(("SubDeformer::Cluster" + std::to_string(c)).c_str());
        pIO.FieldWriteS("Cluster");
        pIO.FieldWriteBlockBegin();
        pIO.FieldWriteI("Version", 100);
        Values(pIO, "Indexes", lIndices);
        // As many weights as indices, since the two lists are paired by position.
        Values(pIO, "Weights", std::vector<double>(lIndices.size(), 1.0));
        // Both matrices are the identity, written as 16 single values.
        Values(pIO, "Transform", std::vector<double>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
        Values(pIO, "TransformLink", std::vector<double>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
        pIO.FieldWriteBlockEnd();
        pIO.FieldWriteEnd();
    }
    pIO.FieldWriteBlockEnd();
    pIO.FieldWriteEnd();
}

void Nodes(EkzIO& pIO)
{
    Definitions(pIO, "Model", kNodes);
    pIO.FieldWriteBegin("Objects");
    pIO.FieldWriteBlockBegin();
    for (int i = 0; i < kNodes; ++i)
    {
        // Even nodes are nulls and odd ones skeleton limbs, so the two kinds alternate, 50,000 of
        // each.
        const bool lNull = i % 2 == 0;
        pIO.FieldWriteBegin("Model");
        pIO.FieldWriteS(("Model::node" + std::to_string(i)).c_str());
        pIO.FieldWriteS(lNull ? "Null" : "LimbNode");
        pIO.FieldWriteBlockBegin();
        pIO.FieldWriteI("Version", 232);
        pIO.FieldWriteCH("Shading", 'Y');
        pIO.FieldWriteC("Culling", "CullingOff");
        pIO.FieldWriteBegin("Properties");
        pIO.FieldWriteBlockBegin();
        // The size cycles through 1 to 7 with the node's number; node 9 gets 3.
        pIO.FieldWriteD("Size", 1.0 + i % 7);
        pIO.FieldWriteBlockEnd();
        pIO.FieldWriteEnd();
        pIO.FieldWriteBegin("Properties60");
        pIO.FieldWriteBlockBegin();
        pIO.FieldWriteBegin("Property");
        pIO.FieldWriteS("Lcl Translation");
        pIO.FieldWriteS("Lcl Translation");
        pIO.FieldWriteS("A");
        pIO.FieldWriteD(i);
        pIO.FieldWriteD(0.0);
        pIO.FieldWriteD(0.0);
        pIO.FieldWriteEnd();
        pIO.FieldWriteBlockEnd();
        pIO.FieldWriteEnd();
        pIO.FieldWriteBlockEnd();
        pIO.FieldWriteEnd();
    }
    pIO.FieldWriteBlockEnd();
    pIO.FieldWriteEnd();
}

// Written once per run into the temporary folder; the path, empty when it could not be written.
std::string WriteFile(const char* pStem, void (*pBody)(EkzIO&))
{
    // The stem is part of the file name, so each benchmark here writes a file of its own.
    const std::string lPath = EkzBench::SystemTempFile(std::string("ekzreader6") + pStem + "bench.ekz");
    EkzStatus lStatus;
    EkzIO lIO(EkzIO::BinaryNormal, lStatus);
    EkzIOFileHeaderInfo lInfo;
    lInfo.mFileVersion = 6100;
    if (!lIO.ProjectCreate(lPath.c_str(), nullptr, true, false, &lInfo))
        return std::string();
    pBody(lIO);
    lIO.ProjectClose();
    // The status is tested only after the close, so a failure it records while the body is written
    // or the file is closed also yields the empty path.
    return lStatus ? lPath : std::string();
}

// Each call builds its own manager, scene and importer, so no pass starts with objects left by an
// earlier one. Creating and destroying them is part of the measured time.
bool Import(const std::string& pPath, std::string& pError)
{
    EkzManager* lManager = EkzManager::Create();
    EkzScene* lScene = EkzScene::Create(lManager, "scene");
    EkzImporter* lImporter = EkzImporter::Create(lManager, "");
    const bool lRead = lImporter->Initialize(pPath.c_str(), -1, nullptr) && lImporter->Import(lScene);
    // The text is copied before the manager is destroyed, because the importer goes with it.
    if (!lRead)
        pError = lImporter->GetStatus().GetErrorString();
    lManager->Destroy();
    return lRead;
}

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

// Writes the file once, outside the loop, then measures a walk and an import of it in each
// iteration. The stem and the body are all that differs between the benchmarks.
void RunAgainstWalk(benchmark::State& pState, const char* pStem, void (*pBody)(EkzIO&))
{
    InstallCountingHooks();
    const std::string lPath = WriteFile(pStem, pBody);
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
        if (!Measure([&] { return Walk(lPath); }, lWalk, lWalkPeak) ||
            !Measure([&] { return Import(lPath, lError); }, lImport, lImportPeak))
        {
            // Only Import fills lError, so a failed walk, after which the import is not tried,
            // gets the general message.
            pState.SkipWithError(lError.empty() ? "the file could not be read" : lError.c_str());
            break;
        }
        pState.SetIterationTime(lWalk + lImport);
    }
    std::remove(lPath.c_str());
    // At least 1, so that the averages never divide by zero.
    const double lRuns = static_cast<double>(std::max<benchmark::IterationCount>(pState.iterations(), 1));
    pState.counters["walk_s"] = lWalk / lRuns;
    pState.counters["import_s"] = lImport / lRuns;
    pState.counters["import_over_walk"] = EkzBench::Ratio(lImport, lWalk);
    pState.counters["walk_peak_bytes"] = static_cast<double>(lWalkPeak);
    pState.counters["import_peak_bytes"] = static_cast<double>(lImportPeak);
    pState.counters["import_over_walk_peak"] =
        EkzBench::Ratio(static_cast<double>(lImportPeak), static_cast<double>(lWalkPeak));
}

void BM_Version6MillionQuadMeshAgainstWalk(benchmark::State& pState)
{
    RunAgainstWalk(pState, "mesh", &Mesh);
}

void BM_Version6NullAndSkeletonNodesAgainstWalk(benchmark::State& pState)
{
    RunAgainstWalk(pState, "nodes", &Nodes);
}

void BM_Version6LayeredSkinnedMeshAgainstWalk(benchmark::State& pState)
{
    RunAgainstWalk(pState, "layers", &LayeredSkinnedMesh);
}
} // namespace

// With manual time the library reports what SetIterationTime is given instead of its own clock,
// and the fixed count stops it from choosing the number of iterations itself.
BENCHMARK(BM_Version6MillionQuadMeshAgainstWalk)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Version6NullAndSkeletonNodesAgainstWalk)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Version6LayeredSkinnedMeshAgainstWalk)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
