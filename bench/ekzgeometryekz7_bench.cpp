// Writing and reading a mesh of 1,000,000 quads with normals, a UV set and a material element
// through the version-7 exporter and importer, against the field layer writing and reading the
// same arrays directly, in the same run and with the same compression settings. Counters: the
// seconds of each, the ratios, and the peaks of bytes held through the allocation hooks while
// writing and reading (the scene itself is held before either starts and is not counted).
#include "ekzsdk/core/arch/ekzalloc.h"
#include "ekzsdk/core/base/ekzutils.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekzimporter.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzlayer.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/shading/ekzsurfacephong.h"

#include "benchsupport.h"
#include "countinghooks.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
using EkzBench::CountAgainstBase;
using EkzBench::CreateEkz7File;
using EkzBench::ExportScene;
using EkzBench::SystemTempFile;

// Quads along one side. The sizes below follow from it: 1,002,001 points, 1,000,000 polygons and
// 4,000,000 polygon vertices.
const int kGrid = 1000;
const int kPoints = (kGrid + 1) * (kGrid + 1);
const int kPolygons = kGrid * kGrid;
const int kVertices = kPolygons * 4;

// The arrays both sides write: what the mesh and its elements hold, in file form.
struct MeshArrays
{
    // Three doubles a point, x, y and z. The scene adds a w of 1.0 when it is filled.
    std::vector<double> mPoints;
    // Point indices with the last corner of each polygon stored as its bitwise complement, so that
    // a negative value ends a polygon.
    std::vector<int> mPolygonVertices;
    std::vector<double> mNormals;
    // The fourth component of the normals is kept apart from the x, y, z triples, one value a
    // point.
    std::vector<double> mNormalsW;
    // Two doubles a point, addressed through mUVIndices, which has one entry for each polygon
    // vertex.
    std::vector<double> mUVs;
    std::vector<int> mUVIndices;
    std::vector<int> mMaterials;
};

MeshArrays MakeArrays()
{
    MeshArrays lArrays;
    // The bounds are inclusive here because there is one more point than quads on a side. The loop
    // over quads below uses exclusive bounds.
    for (int y = 0; y <= kGrid; ++y)
        for (int x = 0; x <= kGrid; ++x)
        {
            lArrays.mPoints.insert(lArrays.mPoints.end(),
                                   {double(x), double(y), 0.01 * ((x * 7 + y * 3) % 11)});
            lArrays.mNormals.insert(lArrays.mNormals.end(), {0.0, 0.01 * (x % 7), 1.0});
            lArrays.mNormalsW.push_back(1.0);
            lArrays.mUVs.insert(lArrays.mUVs.end(), {x / double(kGrid), y / double(kGrid)});
        }
    for (int y = 0; y < kGrid; ++y)
        for (int x = 0; x < kGrid; ++x)
        {
            const int lCorner = y * (kGrid + 1) + x;
            // The corners go round the quad: the first one has 0, 1, 1002, 1001.
            const int lQuad[4] = {lCorner, lCorner + 1, lCorner + kGrid + 2, lCorner + kGrid + 1};
            for (int c = 0; c < 4; ++c)
            {
                // Quad 0 is stored as 0, 1, 1002, -1002, since ~1001 is -1002. The complement also
                // works for index 0, which becomes -1, where a plain minus sign would leave it
                // unmarked.
                lArrays.mPolygonVertices.push_back(c == 3 ? ~lQuad[c] : lQuad[c]);
                // The UVs are made one per point in the same order as the points, so the plain
                // corner index serves here, without the complement.
                lArrays.mUVIndices.push_back(lQuad[c]);
            }
            // A checkerboard of 0 and 1, matching the two materials that MakeScene puts on the
            // node.
            lArrays.mMaterials.push_back((x + y) % 2);
        }
    return lArrays;
}

// Fills the mesh from the arrays that WriteDirect also takes, so the two sides store the same
// values. Nothing here is timed, as the scene is made once before the loop.
EkzScene* MakeScene(EkzManager* pManager, const MeshArrays& pArrays)
{
    EkzScene* lScene = EkzScene::Create(pManager, "scene");
    EkzMesh* lMesh = EkzMesh::Create(lScene, "grid");
    lMesh->InitControlPoints(kPoints);
    // Points are written straight through this pointer, which is valid to index up to kPoints
    // because InitControlPoints has just set that size.
    EkzVector4* lPoints = lMesh->GetControlPoints();
    for (int i = 0; i < kPoints; ++i)
        lPoints[i] =
            EkzVector4(pArrays.mPoints[3 * i], pArrays.mPoints[3 * i + 1], pArrays.mPoints[3 * i + 2], 1.0);
    for (int p = 0; p < kPolygons; ++p)
    {
        lMesh->BeginPolygon();
        for (int c = 0; c < 4; ++c)
        {
            // Turns the end marker back into a point index, as AddPolygon takes plain ones: -1002
            // becomes 1001 again. EndPolygon closes the polygon instead of the marker.
            const int lIndex = pArrays.mPolygonVertices[4 * p + c];
            lMesh->AddPolygon(lIndex < 0 ? ~lIndex : lIndex);
        }
        lMesh->EndPolygon();
    }
    EkzLayerElementNormal* lNormals = lMesh->CreateElementNormal();
    // One normal per control point and no index array, which matches the kPoints triples in
    // mNormals.
    lNormals->SetMappingMode(EkzLayerElement::eByControlPoint);
    lNormals->SetReferenceMode(EkzLayerElement::eDirect);
    lNormals->GetDirectArray().Resize(kPoints);
    for (int i = 0; i < kPoints; ++i)
        lNormals->GetDirectArray().SetAt(i, EkzVector4(pArrays.mNormals[3 * i], pArrays.mNormals[3 * i + 1],
                                                       pArrays.mNormals[3 * i + 2], 1.0));
    EkzLayerElementUV* lUVs = lMesh->CreateElementUV("map");
    // The 4,000,000 indices point into 1,002,001 UV pairs, so both arrays have to be sized and
    // filled.
    lUVs->SetMappingMode(EkzLayerElement::eByPolygonVertex);
    lUVs->SetReferenceMode(EkzLayerElement::eIndexToDirect);
    lUVs->GetDirectArray().Resize(kPoints);
    for (int i = 0; i < kPoints; ++i)
        lUVs->GetDirectArray().SetAt(i, EkzVector2(pArrays.mUVs[2 * i], pArrays.mUVs[2 * i + 1]));
    lUVs->GetIndexArray().Resize(kVertices);
    for (int i = 0; i < kVertices; ++i)
        lUVs->GetIndexArray().SetAt(i, pArrays.mUVIndices[i]);
    EkzLayerElementMaterial* lMaterials = lMesh->CreateElementMaterial();
    lMaterials->SetMappingMode(EkzLayerElement::eByPolygon);
    lMaterials->SetReferenceMode(EkzLayerElement::eIndexToDirect);
    lMaterials->GetIndexArray().Resize(kPolygons);
    for (int i = 0; i < kPolygons; ++i)
        lMaterials->GetIndexArray().SetAt(i, pArrays.mMaterials[i]);
    EkzNode* lNode = EkzNode::Create(lScene, "grid");
    lNode->SetNodeAttribute(lMesh);
    // The order decides the meaning of the indices: 0 is "even" and 1 is "odd".
    lNode->AddMaterial(EkzSurfacePhong::Create(lScene, "even"));
    lNode->AddMaterial(EkzSurfacePhong::Create(lScene, "odd"));
    lScene->GetRootNode()->AddChild(lNode);
    return lScene;
}

template <class T> void Array(EkzIO& pIO, const char* pName, const std::vector<T>& pValues)
{
    pIO.FieldWriteBegin(pName);
    // The type is chosen while compiling, by size, for vectors of double and int. With if
    // constexpr the branch not taken is dropped for that type; a plain if would also try to
    // compile the int pointer against the double writer.
    if constexpr (sizeof(T) == sizeof(double))
        pIO.FieldWriteArrayD(static_cast<int>(pValues.size()), pValues.data());
    else
        pIO.FieldWriteArrayI(static_cast<int>(pValues.size()), pValues.data());
    pIO.FieldWriteEnd();
}

// The same arrays, written by the field layer alone into a file with one object block.
bool WriteDirect(const std::string& pPath, const MeshArrays& pArrays)
{
    EkzStatus lStatus;
    EkzIO lIO(EkzIO::BinaryLarge, lStatus);
    // Set before the first array is written. The ratio to the exporter means something only while
    // both sides compress alike.
    lIO.CompressArrays(true);
    lIO.CompressMinimumSize(1024);
    lIO.CompressLevel(1);
    if (!CreateEkz7File(lIO, pPath))
        return false;
    // Two nested blocks hold the arrays, Objects and within it Geometry. They are closed in
    // reverse order below, and ReadDirect has to open them by the same names in the same order.
    lIO.FieldWriteBegin("Objects");
    lIO.FieldWriteBlockBegin();
    lIO.FieldWriteBegin("Geometry");
    lIO.FieldWriteBlockBegin();
    Array(lIO, "Vertices", pArrays.mPoints);
    Array(lIO, "PolygonVertexIndex", pArrays.mPolygonVertices);
    Array(lIO, "Normals", pArrays.mNormals);
    Array(lIO, "NormalsW", pArrays.mNormalsW);
    Array(lIO, "UV", pArrays.mUVs);
    Array(lIO, "UVIndex", pArrays.mUVIndices);
    Array(lIO, "Materials", pArrays.mMaterials);
    lIO.FieldWriteBlockEnd();
    lIO.FieldWriteEnd();
    lIO.FieldWriteBlockEnd();
    lIO.FieldWriteEnd();
    lIO.ProjectClose();
    // The status object was given to the field layer at construction and is read here after the
    // project is closed, not after each write.
    return static_cast<bool>(lStatus);
}

// Reads the arrays back, each copied out as a reader would.
bool ReadDirect(const std::string& pPath, MeshArrays& pArrays)
{
    EkzStatus lStatus;
    EkzIO lIO(EkzIO::BinaryLarge, lStatus);
    lIO.Ekz7Support(true);
    if (!lIO.ProjectOpen(pPath.c_str(), nullptr, false, true, nullptr))
        return false;
    // Each step runs only if the one before it succeeded, so a missing block ends the descent and
    // no array is looked up.
    bool lOk = lIO.FieldReadBegin("Objects") && lIO.FieldReadBlockBegin() && lIO.FieldReadBegin("Geometry") &&
               lIO.FieldReadBlockBegin();
    // Copies one named array into a vector whose element type selects the read. The typed null
    // argument serves to pick the double or int overload of FieldReadArray. A missing field clears
    // lOk and leaves the vector as it was.
    auto lCopy = [&](const char* pName, auto& pTo)
    {
        using T = typename std::decay_t<decltype(pTo)>::value_type;
        if (!lIO.FieldReadBegin(pName))
        {
            lOk = false;
            return;
        }
        int lCount = 0;
        const T* lValues = lIO.FieldReadArray(lCount, static_cast<const T*>(nullptr));
        // The values are copied before the field is ended, so nothing depends on the field layer's
        // own memory afterwards.
        pTo.assign(lValues, lValues + lCount);
        lIO.FieldReadEnd();
    };
    if (lOk)
    {
        lCopy("Vertices", pArrays.mPoints);
        lCopy("PolygonVertexIndex", pArrays.mPolygonVertices);
        lCopy("Normals", pArrays.mNormals);
        lCopy("NormalsW", pArrays.mNormalsW);
        lCopy("UV", pArrays.mUVs);
        lCopy("UVIndex", pArrays.mUVIndices);
        lCopy("Materials", pArrays.mMaterials);
    }
    lIO.ProjectClose();
    // Besides finding every field, a read must return 4,000,000 polygon vertices, so a short array
    // counts as a failure.
    return lOk && pArrays.mPolygonVertices.size() == static_cast<size_t>(kVertices);
}

void BM_MeshAgainstFieldLayer(benchmark::State& pState)
{
    // Comes first, ahead of the manager and scene, so that the SDK objects below are created with
    // the hooks already in place.
    InstallCountingHooks();
    const std::string lScenePath = SystemTempFile("ekzgeometrybench-scene.ekz");
    const std::string lDirectPath = SystemTempFile("ekzgeometrybench-direct.ekz");
    const MeshArrays lArrays = MakeArrays();
    EkzManager* lManager = EkzManager::Create();
    EkzScene* lScene = MakeScene(lManager, lArrays);

    double lWrite = 0.0, lRead = 0.0, lDirectWrite = 0.0, lDirectRead = 0.0;
    long long lWritePeak = 0, lReadPeak = 0, lDirectWritePeak = 0, lDirectReadPeak = 0;
    for (auto _ : pState)
    {
        // The direct file has to be written before it is read, and likewise the scene file. After
        // a failure the && chain skips the remaining passes of the iteration.
        bool lOk = Measure([&] { return WriteDirect(lDirectPath, lArrays); }, lDirectWrite, lDirectWritePeak);
        lOk = lOk && Measure(
                         [&]
                         {
                             // The target vectors live inside the measured call, so their growth
                             // and release belong to the direct read.
                             MeshArrays lBack;
                             return ReadDirect(lDirectPath, lBack);
                         },
                         lDirectRead, lDirectReadPeak);
        lOk = lOk && Measure([&] { return ExportScene(lManager, lScene, lScenePath); }, lWrite, lWritePeak);
        lOk = lOk && Measure(
                         [&]
                         {
                             // The read gets a manager of its own, so the scene is built and torn
                             // down within the measurement, and nothing read is left for the next
                             // iteration. The manager is destroyed whether or not the import
                             // succeeded.
                             EkzManager* lReadManager = EkzManager::Create();
                             EkzScene* lReadScene = EkzScene::Create(lReadManager, "read");
                             EkzImporter* lImporter = EkzImporter::Create(lReadManager, "importer");
                             const bool lDone = lImporter->Initialize(lScenePath.c_str(), -1, nullptr) &&
                                                lImporter->Import(lReadScene);
                             lReadManager->Destroy();
                             return lDone;
                         },
                         lRead, lReadPeak);
        if (!lOk)
        {
            pState.SkipWithError("a write or a read failed");
            break;
        }
        // The benchmark reports the exporter and importer times alone; the direct passes enter
        // only through the counters. This needs UseManualTime in the registration.
        pState.SetIterationTime(lWrite + lRead);
    }
    // Reached after a failed iteration too, since the break leaves just the loop, so the manager
    // and both files are still cleaned up.
    lManager->Destroy();
    std::remove(lScenePath.c_str());
    std::remove(lDirectPath.c_str());
    CountAgainstBase(pState, "write", "field", lWrite, lDirectWrite, lWritePeak, lDirectWritePeak);
    CountAgainstBase(pState, "read", "field", lRead, lDirectRead, lReadPeak, lDirectReadPeak);
}
} // namespace

BENCHMARK(BM_MeshAgainstFieldLayer)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);
