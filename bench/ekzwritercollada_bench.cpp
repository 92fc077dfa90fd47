// The COLLADA writer against its own numbers written plainly, in the same run: exporting a mesh
// of 1,000,000 triangles (points, normals by polygon vertex, texture coordinates by control point,
// one material) through the exporter, against the same numbers put into a buffer by
// std::to_chars and written with fwrite. The counters give the ratio of the two times and the
// memory the export added at its peak against the size of the file it wrote.
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/fileio/ekzexporter.h"
#include "ekzsdk/fileio/ekziopluginregistry.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzlayer.h"
#include "ekzsdk/scene/geometry/ekzlayerelement.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/shading/ekzsurfacephong.h"

#include "benchsupport.h"

#include <benchmark/benchmark.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace
{
// A grid of kSide x kSide cells, two triangles each: 1,000,000 triangles from 501 x 501 points.
const int kSide = 500;

// Built once per benchmark run and then only read, so the timed passes see the same mesh. The
// struct keeps raw pointers and its destructor releases nothing but the manager, so the scene and
// mesh pointers must not be used after it.
struct Scene
{
    Scene()
    {
        mManager = EkzManager::Create();
        mScene = EkzScene::Create(mManager, "scene");
        mMesh = EkzMesh::Create(mScene, "grid");
        const int lRow = kSide + 1;
        mMesh->InitControlPoints(lRow * lRow);
        // Points are stored row by row, 501 to a row, so the point at x = 2, y = 1 has index 503.
        // The added 1.0 / 3.0 gives the x coordinates long decimal expansions, so number
        // formatting is exercised in full. The z value steps through multiples of 0.25 from 0 to
        // 1.5: x = 2, y = 4 gives 8 % 7 = 1 and so 0.25.
        for (int y = 0; y < lRow; ++y)
            for (int x = 0; x < lRow; ++x)
                mMesh->SetControlPointAt(EkzVector4(x * 0.01 + 1.0 / 3.0, y * 0.01, 0.25 * ((x * y) % 7)), y * lRow + x);
        mMesh->CreateLayer();
        EkzLayerElementNormal* lNormals = EkzLayerElementNormal::Create(mMesh, "");
        lNormals->SetMappingMode(EkzLayerElement::eByPolygonVertex);
        lNormals->SetReferenceMode(EkzLayerElement::eDirect);
        EkzLayerElementUV* lUVs = EkzLayerElementUV::Create(mMesh, "uv");
        lUVs->SetMappingMode(EkzLayerElement::eByControlPoint);
        lUVs->SetReferenceMode(EkzLayerElement::eDirect);
        // One texture coordinate per control point, added in the same row order as the points,
        // because the mapping pairs entry i with point i. Column and row run from 0 to 500, so
        // dividing by kSide and not by lRow makes the last point of a row land exactly on 1.0.
        for (int i = 0; i < lRow * lRow; ++i)
            lUVs->GetDirectArray().Add(EkzVector2((i % lRow) / double(kSide), (i / lRow) / double(kSide)));
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
            {
                // Index of the cell's first corner. Adding 1 moves one column on and adding lRow
                // one row on; the loops stop at kSide, not lRow, so neither step leaves the grid.
                const int lCorner = y * lRow + x;
                // Both triangles share the diagonal and run in the same direction round the cell.
                // The first cell gives {0, 1, 502} and {0, 502, 501}.
                const int lTriangles[2][3] = {{lCorner, lCorner + 1, lCorner + lRow + 1},
                                              {lCorner, lCorner + lRow + 1, lCorner + lRow}};
                for (const auto& lTriangle : lTriangles)
                {
                    mMesh->BeginPolygon(-1, -1, -1, false);
                    for (int lPoint : lTriangle)
                    {
                        mMesh->AddPolygon(lPoint);
                        // Added in step with AddPolygon, so entry k of the direct array belongs to
                        // polygon vertex k, 3,000,000 entries in all. The small term varies the
                        // value by point, for example 0.800000502 for point 502, so that the
                        // normals are not one repeated text.
                        lNormals->GetDirectArray().Add(EkzVector4(0.0, 0.6, 0.8 + 1e-9 * lPoint));
                    }
                    mMesh->EndPolygon();
                }
            }
        mMesh->GetLayer(0)->SetNormals(lNormals);
        mMesh->GetLayer(0)->SetUVs(lUVs);
        EkzLayerElementMaterial* lMaterials = EkzLayerElementMaterial::Create(mMesh, "");
        // One index stands for the whole mesh. Its value 0 goes with the single material added to
        // the node below.
        lMaterials->SetMappingMode(EkzLayerElement::eAllSame);
        lMaterials->SetReferenceMode(EkzLayerElement::eIndexToDirect);
        lMaterials->GetIndexArray().Add(0);
        mMesh->GetLayer(0)->SetMaterials(lMaterials);
        EkzNode* lNode = EkzNode::Create(mScene, "grid");
        lNode->SetNodeAttribute(mMesh);
        lNode->AddMaterial(EkzSurfacePhong::Create(mScene, "paint"));
        mScene->GetRootNode()->AddChild(lNode);
    }
    ~Scene() { mManager->Destroy(); }
    EkzManager* mManager;
    EkzScene* mScene;
    EkzMesh* mMesh;
};

// The resident set and its peak, in bytes; the peak is reset first when asked.
long long Resident(const char* pField)
{
    // Each line of this Linux file is a field name, blanks and a number in kB. The search at
    // position 0 is a starts-with test, and stoll skips the blanks and stops at the unit, so
    // "VmRSS:   2048 kB" gives 2,097,152. The result is 0 when the file can't be read or the field
    // is not there.
    std::ifstream lStatus("/proc/self/status");
    std::string lLine;
    while (std::getline(lStatus, lLine))
        if (lLine.rfind(pField, 0) == 0)
            return std::stoll(lLine.substr(std::string(pField).size())) * 1024;
    return 0;
}

void ResetPeak()
{
    // On Linux, writing 5 here sets the peak resident size back to the current one. Without it the
    // peak read later could date from building the scene. The temporary stream is closed at the
    // end of the statement, so the reset has been written before the function returns.
    std::ofstream("/proc/self/clear_refs") << "5";
}

// The same numbers as the export, by std::to_chars into one buffer, written with fwrite.
void WritePlain(const Scene& pScene, const std::string& pPath)
{
    std::FILE* lFile = std::fopen(pPath.c_str(), "wb");
    std::vector<char> lBuffer(1 << 20);
    size_t lUsed = 0;
    // Writes out what is pending and starts again at the front of the buffer. It captures by
    // reference, so Number sees the reset count straight away.
    auto Flush = [&] {
        std::fwrite(lBuffer.data(), 1, lUsed, lFile);
        lUsed = 0;
    };
    // Appends one number and a blank. It takes doubles and ints alike, and std::to_chars gives the
    // shortest text that reads back to the same value.
    auto Number = [&](auto pValue) {
        // Keeps 40 free bytes before each conversion. The shortest form of a double needs at most
        // 24 characters and an int 11, so the text and its blank fit and the error code of
        // to_chars need not be read.
        if (lUsed + 40 > lBuffer.size())
            Flush();
        lUsed = static_cast<size_t>(std::to_chars(lBuffer.data() + lUsed, lBuffer.data() + lBuffer.size(), pValue).ptr -
                                    lBuffer.data());
        lBuffer[lUsed++] = ' ';
    };
    EkzMesh* lMesh = pScene.mMesh;
    // The order below is points, normals, texture coordinates, then corners. Three components of
    // each point and normal are written; the fourth is left out.
    const EkzVector4* lPoints = lMesh->GetControlPoints();
    for (int i = 0; i < lMesh->GetControlPointsCount(); ++i)
        for (int c = 0; c < 3; ++c)
            Number(lPoints[i][c]);
    const EkzLayerElementNormal* lNormals = lMesh->GetLayer(0)->GetNormals();
    for (int i = 0; i < lNormals->GetDirectArray().GetCount(); ++i)
    {
        const EkzVector4 lNormal = lNormals->GetDirectArray().GetAt(i);
        for (int c = 0; c < 3; ++c)
            Number(lNormal[c]);
    }
    const EkzLayerElementUV* lUVs = lMesh->GetLayer(0)->GetUVs();
    for (int i = 0; i < lUVs->GetDirectArray().GetCount(); ++i)
    {
        const EkzVector2 lUV = lUVs->GetDirectArray().GetAt(i);
        Number(lUV[0]);
        Number(lUV[1]);
    }
    const int* lVertices = lMesh->GetPolygonVertices();
    // Each corner writes two numbers: its point, which also serves as the texture coordinate
    // index, and its own position, which is the index of its normal. The first triangle gives "0 0
    // 1 1 502 2".
    for (int i = 0; i < lMesh->GetPolygonVertexCount(); ++i)
    {
        Number(lVertices[i]);
        Number(i);
    }
    // Number flushes only when the buffer is nearly full, so the tail is still pending here and
    // would be missing from the file without this call.
    Flush();
    std::fclose(lFile);
}

void BM_ExportMillionTriangles(benchmark::State& pState)
{
    // Built before the loop, so neither clock below includes it.
    Scene lScene;
    const std::string lPath = EkzBench::SystemTempFile("ekz-collada-writer-bench.dae");
    const std::string lPlainPath = EkzBench::SystemTempFile("ekz-collada-writer-bench.txt");
    const int lFormat = lScene.mManager->GetIOPluginRegistry()->FindWriterIDByExtension("dae");
    double lExportSeconds = 0.0, lPlainSeconds = 0.0;
    long long lAdded = 0, lFileSize = 0;
    for (auto _ : pState)
    {
        // The order matters: take the current size, reset the peak, export, then read the peak.
        // The scene is already in memory at this point, so the difference is what the export added
        // on top of it.
        const long long lBefore = Resident("VmRSS:");
        ResetPeak();
        auto lStart = std::chrono::steady_clock::now();
        EkzExporter* lExporter = EkzExporter::Create(lScene.mManager, "exporter");
        if (!lExporter->Initialize(lPath.c_str(), lFormat) || !lExporter->Export(lScene.mScene))
            pState.SkipWithError(lExporter->GetStatus().GetErrorString());
        lExporter->Destroy();
        // The span covers creating and destroying the exporter as well as the export itself.
        lExportSeconds += EkzBench::Seconds(lStart);
        // Read before WritePlain runs, so that function's buffer can't count towards the export.
        // The largest value of all iterations is kept.
        lAdded = std::max(lAdded, Resident("VmHWM:") - lBefore);
        lStart = std::chrono::steady_clock::now();
        WritePlain(lScene, lPlainPath);
        lPlainSeconds += EkzBench::Seconds(lStart);
        // Opened at its end, so the position is the file's size in bytes. This falls outside both
        // clocks.
        std::ifstream lFile(lPath, std::ios::binary | std::ios::ate);
        lFileSize = static_cast<long long>(lFile.tellg());
    }
    std::remove(lPath.c_str());
    std::remove(lPlainPath.c_str());
    pState.counters["export_s"] = lExportSeconds / pState.iterations();
    pState.counters["plain_s"] = lPlainSeconds / pState.iterations();
    // Both sums cover the same number of iterations, so the ratio needs no division by it, unlike
    // the two times above.
    pState.counters["time_ratio"] = lExportSeconds / lPlainSeconds;
    pState.counters["file_MB"] = lFileSize / 1e6;
    // The size is checked first because tellg gives -1 when the file could not be opened; the
    // counter is then 0.
    pState.counters["added_peak_per_file_size"] = lFileSize > 0 ? double(lAdded) / double(lFileSize) : 0.0;
}
} // namespace

// The count is fixed at 2, which keeps the library from choosing its own number of these long
// iterations. The library's own time per iteration covers both passes and the memory readings, so
// the separate times are in the counters.
BENCHMARK(BM_ExportMillionTriangles)->Unit(benchmark::kMillisecond)->Iterations(2);
