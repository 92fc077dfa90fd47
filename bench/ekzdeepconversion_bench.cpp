// The deep axis conversion of a scene holding one mesh of 1,000 x 1,000 quads (1,002,001 points,
// 4,000,000 per-polygon-vertex normals and UVs) across a handedness change, against a hand-written
// loop doing the same work on std::vectors: every point and normal mirrored, every polygon's
// winding reversed together with its normals and UVs. Both are timed in the same iteration; the
// counter "ratio" is the scene conversion's time over the loop's.
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/fileio/ekzglobalsettings.h"
#include "ekzsdk/scene/ekzaxissystem.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzlayer.h"
#include "ekzsdk/scene/geometry/ekzlayerelement.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekznode.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <vector>

namespace
{
const int kSide = 1000;
// A row of 1,000 quads needs 1,001 points, which is also the step from one row of points to the
// next.
const int kPointSide = kSide + 1;

// Sizes the array, locks it for writing, fills it from pValue by index and releases it. The resize
// has to come first, because the raw pointer is written without bounds checks.
template <class T> void Fill(EkzLayerElementArrayTemplate<T>& pArray, int pCount, T (*pValue)(int))
{
    pArray.Resize(pCount);
    T* lItems = static_cast<T*>(pArray.GetLocked(EkzLayerElementArray::eReadWriteLock));
    for (int i = 0; i < pCount; ++i)
        lItems[i] = pValue(i);
    // Release takes the address of a void pointer, and a T** does not convert to void**, hence the
    // copy.
    void* lRelease = lItems;
    pArray.Release(&lRelease);
}

// Depends on the index alone, so CopyMesh can produce the same normals again without reading the
// mesh. Index 8 gives (0.001, 0.006, 1, 0); the vectors are not of unit length.
EkzVector4 NormalAt(int pIndex)
{
    return EkzVector4(0.001 * (pIndex % 7), 0.002 * (pIndex % 5), 1.0, 0.0);
}

// Also a pure function of the index, for the same reason: index 6 gives (0.5, 0.006).
EkzVector2 UVAt(int pIndex)
{
    return EkzVector2(0.25 * (pIndex & 3), 0.001 * (pIndex % 1000));
}

EkzMesh* BuildMesh(EkzScene* pScene)
{
    EkzMesh* lMesh = EkzMesh::Create(pScene, "grid");
    lMesh->InitControlPoints(kPointSide * kPointSide);
    // The points are written straight into the mesh's array, which InitControlPoints must have
    // sized beforehand.
    EkzVector4* lPoints = lMesh->GetControlPoints();
    for (int y = 0; y < kPointSide; ++y)
        for (int x = 0; x < kPointSide; ++x)
            lPoints[y * kPointSide + x] = EkzVector4(x, y, 0.01 * ((x + y) % 13), 1.0);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
        {
            // The four corners go round the quad. For x = 2 and y = 1 they are 1003, 1004, 2005
            // and 2004.
            const int lCorner = y * kPointSide + x;
            lMesh->BeginPolygon();
            lMesh->AddPolygon(lCorner);
            lMesh->AddPolygon(lCorner + 1);
            lMesh->AddPolygon(lCorner + 1 + kPointSide);
            lMesh->AddPolygon(lCorner + kPointSide);
            lMesh->EndPolygon();
        }
    // Read once all polygons exist, since it sizes both per-polygon-vertex arrays: 1,000,000 quads
    // of four give 4,000,000.
    const int lVertexCount = lMesh->GetPolygonVertexCount();
    // Layer 0 must exist before the normals are created through it below.
    if (lMesh->GetLayerCount() == 0)
        lMesh->CreateLayer();
    EkzLayerElementNormal* lNormals = static_cast<EkzLayerElementNormal*>(
        lMesh->GetLayer(0)->CreateLayerElementOfType(EkzLayerElement::eNormal, false));
    lNormals->SetMappingMode(EkzLayerElement::eByPolygonVertex);
    lNormals->SetReferenceMode(EkzLayerElement::eDirect);
    Fill(lNormals->GetDirectArray(), lVertexCount, &NormalAt);
    EkzLayerElementUV* lUVs = lMesh->CreateElementUV("uv");
    lUVs->SetMappingMode(EkzLayerElement::eByPolygonVertex);
    lUVs->SetReferenceMode(EkzLayerElement::eDirect);
    Fill(lUVs->GetDirectArray(), lVertexCount, &UVAt);
    return lMesh;
}

// The same data as plain vectors.
struct PlainMesh
{
    std::vector<std::array<double, 4>> mPoints;
    std::vector<int> mPolygonStarts;
    std::vector<int> mPolygonSizes;
    std::vector<int> mPolygonVertices;
    std::vector<std::array<double, 4>> mNormals;
    std::vector<std::array<double, 2>> mUVs;
};

// Must run before the first conversion: points and indices are read from the mesh, but normals and
// UVs are computed again from their index and would not match a converted mesh.
PlainMesh CopyMesh(EkzMesh& pMesh)
{
    PlainMesh lPlain;
    const EkzVector4* lPoints = pMesh.GetControlPoints();
    for (int i = 0; i < pMesh.GetControlPointsCount(); ++i)
        lPlain.mPoints.push_back({lPoints[i][0], lPoints[i][1], lPoints[i][2], lPoints[i][3]});
    for (int i = 0; i < pMesh.GetPolygonCount(); ++i)
    {
        // In this grid, polygon 5 starts at 20 and has size 4.
        lPlain.mPolygonStarts.push_back(pMesh.GetPolygonVertexIndex(i));
        lPlain.mPolygonSizes.push_back(pMesh.GetPolygonSize(i));
    }
    lPlain.mPolygonVertices.assign(pMesh.GetPolygonVertices(),
                                   pMesh.GetPolygonVertices() + pMesh.GetPolygonVertexCount());
    for (int i = 0; i < pMesh.GetPolygonVertexCount(); ++i)
    {
        const EkzVector4 lNormal = NormalAt(i);
        const EkzVector2 lUV = UVAt(i);
        lPlain.mNormals.push_back({lNormal[0], lNormal[1], lNormal[2], lNormal[3]});
        lPlain.mUVs.push_back({lUV[0], lUV[1]});
    }
    return lPlain;
}

// Mirror x, then reverse each polygon after its first vertex, with its per-vertex data.
void ConvertPlain(PlainMesh& pMesh)
{
    for (std::array<double, 4>& lPoint : pMesh.mPoints)
    {
        lPoint[0] = -lPoint[0];
        lPoint[3] = 1.0;
    }
    for (std::array<double, 4>& lNormal : pMesh.mNormals)
    {
        lNormal[0] = -lNormal[0];
        // The fourth component becomes 1.0 although NormalAt supplies 0.0, and later calls leave
        // it there.
        lNormal[3] = 1.0;
    }
    for (size_t i = 0; i < pMesh.mPolygonStarts.size(); ++i)
    {
        const int lStart = pMesh.mPolygonStarts[i];
        const int lSize = pMesh.mPolygonSizes[i];
        // Fewer than three vertices have no winding to reverse.
        if (lSize < 3)
            continue;
        // Starting one past lStart keeps the first vertex in place: the first quad goes from 0, 1,
        // 1002, 1001 to 0, 1001, 1002, 1. The normals and UVs are reversed over the same range, so
        // each stays with its corner.
        std::reverse(pMesh.mPolygonVertices.begin() + lStart + 1,
                     pMesh.mPolygonVertices.begin() + lStart + lSize);
        std::reverse(pMesh.mNormals.begin() + lStart + 1, pMesh.mNormals.begin() + lStart + lSize);
        std::reverse(pMesh.mUVs.begin() + lStart + 1, pMesh.mUVs.begin() + lStart + lSize);
    }
}

double Seconds(std::chrono::steady_clock::time_point pStart)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - pStart).count();
}

void BM_DeepConvertSceneAgainstPlainLoop(benchmark::State& pState)
{
    EkzManager* lManager = EkzManager::Create();
    EkzScene* lScene = EkzScene::Create(lManager, "Scene");
    EkzNode* lNode = EkzNode::Create(lScene, "gridNode");
    lScene->GetRootNode()->AddChild(lNode);
    EkzMesh* lMesh = BuildMesh(lScene);
    lNode->SetNodeAttribute(lMesh);
    // Taken before the loop, while the mesh is still as built, so both sides start from equal
    // data.
    PlainMesh lPlain = CopyMesh(*lMesh);

    double lSdk = 0.0;
    double lBaseline = 0.0;
    bool lLeft = false;
    for (auto _ : pState)
    {
        // Back and forth, so that every call is a real conversion with a handedness change.
        lLeft = !lLeft;
        auto lStart = std::chrono::steady_clock::now();
        (lLeft ? EkzAxisSystem::DirectX : EkzAxisSystem::Kinestra).DeepConvertScene(lScene);
        const double lSdkTime = Seconds(lStart);
        lStart = std::chrono::steady_clock::now();
        ConvertPlain(lPlain);
        // Keeps the compiler from dropping the loop's work as unused.
        benchmark::DoNotOptimize(lPlain.mPolygonVertices.data());
        const double lBaselineTime = Seconds(lStart);
        lSdk += lSdkTime;
        lBaseline += lBaselineTime;
        // Reports only the scene conversion as the iteration's time; the plain loop appears in the
        // counters alone.
        pState.SetIterationTime(lSdkTime);
        // Position 1 is the first one a reversal changes: it holds 1001 after an odd number of
        // conversions and 1 after an even number. It is a spot check on the winding, made outside
        // both timed stretches.
        if (lMesh->GetPolygonVertices()[1] != lPlain.mPolygonVertices[1])
            pState.SkipWithError("the conversion and the loop disagree");
    }
    pState.counters["sdk_ms"] = lSdk * 1e3 / pState.iterations();
    pState.counters["baseline_ms"] = lBaseline * 1e3 / pState.iterations();
    pState.counters["ratio"] = lBaseline > 0.0 ? lSdk / lBaseline : 0.0;
    lManager->Destroy();
}
} // namespace

// UseManualTime makes the library use the value from SetIterationTime. Six iterations give three
// conversions in each direction.
BENCHMARK(BM_DeepConvertSceneAgainstPlainLoop)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(6);
