// A 1,000,000-triangle mesh with normals and colours by point, UVs by polygon vertex and two
// materials by polygon, written as a binary 5800 file by the version-5 writer, against the same
// arrays written value by value through the field layer in a loop, in the same run. Counters:
// the seconds of each pass and the ratio writer / loop.
#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekz/ekzwriterekz5.h"
#include "ekzsdk/fileio/ekzexporter.h"
#include "ekzsdk/fileio/ekziosettings.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzlayer.h"
#include "ekzsdk/scene/geometry/ekzlayerelement.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/shading/ekzsurfacephong.h"

#include "benchsupport.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
// A grid of kColumns by kRows quads, each split in two triangles.
const int kColumns = 1000;
const int kRows = 500;
// One more point than cells in each direction: 1001 * 501 = 501,501 points for 1,000,000
// triangles.
const int kPoints = (kColumns + 1) * (kRows + 1);
const int kTriangles = 2 * kColumns * kRows;

// Row-major index of a grid point; Point(2, 1) is 1003. The formulas with % and / by kColumns + 1
// further down are its inverse.
int Point(int pColumn, int pRow)
{
    return pRow * (kColumns + 1) + pColumn;
}

// The triangles' corners, three per triangle.
std::vector<int> Corners()
{
    // The one source of the triangles for both the scene and the loop. Cell (0, 0) gives 0, 1,
    // 1002 and 0, 1002, 1001: two triangles with a common diagonal and the same direction. There
    // are 3,000,000 entries, reserved up front.
    std::vector<int> lCorners;
    lCorners.reserve(static_cast<size_t>(kTriangles) * 3);
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c)
        {
            for (int lCorner : {Point(c, r), Point(c + 1, r), Point(c + 1, r + 1)})
                lCorners.push_back(lCorner);
            for (int lCorner : {Point(c, r), Point(c + 1, r + 1), Point(c, r + 1)})
                lCorners.push_back(lCorner);
        }
    return lCorners;
}

EkzScene* BuildScene(EkzManager* pManager, const std::vector<int>& pCorners)
{
    EkzScene* lScene = EkzScene::Create(pManager, "scene");
    EkzNode* lNode = EkzNode::Create(lScene, "grid");
    lScene->GetRootNode()->AddChild(lNode);
    EkzMesh* lMesh = EkzMesh::Create(lScene, "gridMesh");
    lNode->SetNodeAttribute(lMesh);
    // The order of the two materials matters: the first is material 0 and the second material 1,
    // and the by-polygon indices below refer to them by these numbers.
    lNode->AddMaterial(EkzSurfacePhong::Create(lScene, "even"));
    lNode->AddMaterial(EkzSurfacePhong::Create(lScene, "odd"));
    lMesh->InitControlPoints(kPoints);
    for (int i = 0; i < kPoints; ++i)
        lMesh->SetControlPointAt(EkzVector4(i % (kColumns + 1), i / (kColumns + 1), 0.0), i);
    for (int t = 0; t < kTriangles; ++t)
    {
        lMesh->BeginPolygon(-1, -1, -1, false);
        for (int v = 0; v < 3; ++v)
            lMesh->AddPolygon(pCorners[static_cast<size_t>(t) * 3 + v]);
        lMesh->EndPolygon();
    }
    // Adds a layer only when adding the polygons has left the mesh without one, so layer 0 exists
    // for all the elements below.
    if (!lMesh->GetLayer(0))
        lMesh->CreateLayer();
    EkzLayer* lLayer = lMesh->GetLayer(0);

    EkzLayerElementNormal* lNormals = EkzLayerElementNormal::Create(lMesh, "");
    lNormals->SetMappingMode(EkzLayerElement::eByControlPoint);
    lNormals->SetReferenceMode(EkzLayerElement::eDirect);
    // The array is sized first because SetAt fills existing entries. One entry per point, in point
    // order, as the mapping by control point requires.
    lNormals->GetDirectArray().Resize(kPoints);
    for (int i = 0; i < kPoints; ++i)
        lNormals->GetDirectArray().SetAt(i, EkzVector4(0.0, 0.0, 1.0));
    lLayer->SetNormals(lNormals);

    EkzLayerElementVertexColor* lColors = EkzLayerElementVertexColor::Create(lMesh, "");
    lColors->SetMappingMode(EkzLayerElement::eByControlPoint);
    lColors->SetReferenceMode(EkzLayerElement::eDirect);
    lColors->GetDirectArray().Resize(kPoints);
    // Red cycles through seven steps, so neighbouring points differ: point 8 gets 1/7. LoopWrite
    // repeats this formula and the constants for the other channels.
    for (int i = 0; i < kPoints; ++i)
        lColors->GetDirectArray().SetAt(i, EkzColor((i % 7) / 7.0, 0.5, 0.25, 1.0));
    lLayer->SetVertexColors(lColors);

    // Both calls have to come before the GetUVs call below, whose result is dereferenced without a
    // check.
    lMesh->InitTextureUV(0);
    lMesh->InitTextureUVIndices(EkzLayerElement::eByPolygonVertex);
    // Coordinates are added in point order, so the index of a coordinate equals that of its point.
    // Point 1002 is column 1, row 1 and gets (0.001, 0.002).
    for (int i = 0; i < kPoints; ++i)
        lMesh->AddTextureUV(
            EkzVector2((i % (kColumns + 1)) / double(kColumns), (i / (kColumns + 1)) / double(kRows)));
    EkzLayerElementArrayTemplate<int>& lUVIndices = lLayer->GetUVs()->GetIndexArray();
    // One index per polygon vertex. As coordinates and points are numbered alike, the corner list
    // can be copied in as it is.
    lUVIndices.Resize(static_cast<int>(pCorners.size()));
    for (size_t i = 0; i < pCorners.size(); ++i)
        lUVIndices.SetAt(static_cast<int>(i), pCorners[i]);

    EkzLayerElementMaterial* lMaterials = EkzLayerElementMaterial::Create(lMesh, "");
    lMaterials->SetMappingMode(EkzLayerElement::eByPolygon);
    lMaterials->SetReferenceMode(EkzLayerElement::eIndexToDirect);
    // One index per triangle. The values alternate 0, 1, so neighbouring triangles use different
    // materials.
    lMaterials->GetIndexArray().Resize(kTriangles);
    for (int t = 0; t < kTriangles; ++t)
        lMaterials->GetIndexArray().SetAt(t, t % 2);
    lLayer->SetMaterials(lMaterials);
    return lScene;
}

bool WriterWrite(EkzManager* pManager, EkzScene* pScene, const std::string& pPath)
{
    EkzExporter* lExporter = EkzExporter::Create(pManager, "exporter");
    EkzIOSettings* lSettings = EkzIOSettings::Create(pManager, IOSROOT);
    lExporter->SetIOSettings(lSettings);
    // The inner block ends the life of the writer before the exporter it was constructed with is
    // destroyed. The result is declared outside so that it outlives the block.
    bool lResult = false;
    {
        EkzStatus lStatus;
        EkzWriterEkz5 lWriter(*pManager, *lExporter, 0, lStatus);
        // The mode is chosen before FileCreate, so it is set when the file is opened.
        lWriter.SetExportMode(EkzWriterEkz5::eBINARY);
        // Nothing is written if the file could not be created.
        lResult = lWriter.FileCreate(pPath.c_str()) && lWriter.Write(pScene);
        // The close is called first, so it also runs after a failed write, and a failure in either
        // step makes the result false.
        lResult = lWriter.FileClose() && lResult;
    }
    lExporter->Destroy();
    lSettings->Destroy();
    return lResult;
}

// The mesh's arrays as the writer lays them out, written value by value.
bool LoopWrite(const std::string& pPath, const std::vector<int>& pCorners)
{
    EkzStatus lStatus;
    EkzIO lIO(EkzIO::BinaryNormal, lStatus);
    EkzIOFileHeaderInfo lHeader;
    // Set before ProjectCreate, so that the loop's file carries the version 5800 too.
    lHeader.mFileVersion = 5800;
    if (!lIO.ProjectCreate(pPath.c_str(), nullptr, true, false, &lHeader))
        return false;
    lIO.FieldWriteBegin("Model");
    lIO.FieldWriteS("Model::grid");
    lIO.FieldWriteBlockBegin();
    lIO.FieldWriteBegin("Vertices");
    // The values are computed again from the index, not read from the scene, so these formulas
    // must follow those in BuildScene. Point 1002 gives 1, 1, 0.
    for (int i = 0; i < kPoints; ++i)
    {
        lIO.FieldWriteD(i % (kColumns + 1));
        lIO.FieldWriteD(i / (kColumns + 1));
        lIO.FieldWriteD(0.0);
    }
    lIO.FieldWriteEnd();
    lIO.FieldWriteBegin("Normals");
    for (int i = 0; i < kPoints; ++i)
    {
        lIO.FieldWriteD(0.0);
        lIO.FieldWriteD(0.0);
        lIO.FieldWriteD(1.0);
    }
    lIO.FieldWriteEnd();
    lIO.FieldWriteBegin("Materials");
    for (int t = 0; t < kTriangles; ++t)
        lIO.FieldWriteI(t % 2);
    lIO.FieldWriteEnd();
    lIO.FieldWriteBegin("PolygonVertexIndex");
    // The last corner of each triangle is stored as its bitwise complement, which marks the end of
    // the polygon: 0, 1, 1002 becomes 0, 1, -1003. A complement also works for point 0, which
    // becomes -1, where a changed sign would leave 0.
    for (size_t i = 0; i < pCorners.size(); ++i)
        lIO.FieldWriteI(i % 3 == 2 ? ~pCorners[i] : pCorners[i]);
    lIO.FieldWriteEnd();
    lIO.FieldWriteBegin("TextureUV");
    for (int i = 0; i < kPoints; ++i)
    {
        lIO.FieldWriteD((i % (kColumns + 1)) / double(kColumns));
        lIO.FieldWriteD((i / (kColumns + 1)) / double(kRows));
    }
    lIO.FieldWriteEnd();
    lIO.FieldWriteBegin("TextureUVVerticeIndex");
    // The plain corners again, here without an end mark, since they index the coordinates above.
    for (int lCorner : pCorners)
        lIO.FieldWriteI(lCorner);
    lIO.FieldWriteEnd();
    lIO.FieldWriteBegin("Colors");
    for (int i = 0; i < kPoints; ++i)
    {
        lIO.FieldWriteD((i % 7) / 7.0);
        lIO.FieldWriteD(0.5);
        lIO.FieldWriteD(0.25);
        lIO.FieldWriteD(1.0);
    }
    lIO.FieldWriteEnd();
    lIO.FieldWriteBlockEnd();
    lIO.FieldWriteEnd();
    // The project is closed before the status is read, so an error that the close reports there
    // counts as well.
    return lIO.ProjectClose() && static_cast<bool>(lStatus);
}

void BM_Version5MeshAgainstFieldLoop(benchmark::State& pState)
{
    const std::string lWritten = EkzBench::SystemTempFile("ekz5meshbench-writer.ekz");
    const std::string lLoop = EkzBench::SystemTempFile("ekz5meshbench-loop.ekz");
    // Computed once before the loop and shared by both sides, so neither span includes it.
    const std::vector<int> lCorners = Corners();
    double lWriter = 0.0, lWrite = 0.0;
    for (auto _ : pState)
    {
        EkzManager* lManager = EkzManager::Create();
        // Built anew for each iteration, ahead of the first clock.
        EkzScene* lScene = BuildScene(lManager, lCorners);

        auto lStart = std::chrono::steady_clock::now();
        if (!WriterWrite(lManager, lScene, lWritten))
            pState.SkipWithError("version-5 write failed");
        lWriter += EkzBench::Seconds(lStart);

        lStart = std::chrono::steady_clock::now();
        if (!LoopWrite(lLoop, lCorners))
            pState.SkipWithError("loop write failed");
        lWrite += EkzBench::Seconds(lStart);
        // Releases the scene after both spans have ended, so its teardown is in neither of them.
        lManager->Destroy();
    }
    const double lRuns = static_cast<double>(pState.iterations());
    pState.counters["writer_s"] = lWriter / lRuns;
    pState.counters["loop_write_s"] = lWrite / lRuns;
    // The writer's time over the loop's; the loop shows what the field layer alone costs for these
    // arrays.
    pState.counters["writer_ratio"] = EkzBench::Ratio(lWriter, lWrite);
    std::remove(lWritten.c_str());
    std::remove(lLoop.c_str());
}
// A single iteration, so the counters are the times of that one pass and not an average.
BENCHMARK(BM_Version5MeshAgainstFieldLoop)->Iterations(1)->Unit(benchmark::kMillisecond);
} // namespace
