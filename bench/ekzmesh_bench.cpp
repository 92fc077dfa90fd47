// Building a quad mesh of 1,000,000 polygons through the polygon interface: the control points of
// a 1001 x 1001 grid, BeginPolygon/AddPolygon/EndPolygon for every quad, and a normal at every
// polygon vertex in a direct normal element. The baseline fills std::vectors with the same
// values: the points, one (start, size, group) record per polygon, the polygon vertices and the
// normals. Both grow their arrays as they go, without reserving.
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"

#include <benchmark/benchmark.h>

#include <array>
#include <vector>

namespace
{
const int kSide = 1000;
const int kRow = kSide + 1;

void BM_MeshPolygonInterface(benchmark::State& pState)
{
    EkzManager* lManager = EkzManager::Create();
    for (auto _ : pState)
    {
        EkzMesh* lMesh = EkzMesh::Create(lManager, "grid");
        lMesh->InitControlPoints(kRow * kRow);
        EkzVector4* lPoints = lMesh->GetControlPoints();
        for (int y = 0; y < kRow; ++y)
            for (int x = 0; x < kRow; ++x)
                lPoints[y * kRow + x] = EkzVector4(x, y, 0.0);
        EkzLayerElementNormal* lNormals = lMesh->CreateElementNormal();
        lNormals->SetMappingMode(EkzLayerElement::eByPolygonVertex);
        EkzLayerElementArrayTemplate<EkzVector4>& lNormalArray = lNormals->GetDirectArray();
        const EkzVector4 lUp(0.0, 0.0, 1.0);
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
            {
                const int lCorner = y * kRow + x;
                lMesh->BeginPolygon();
                for (int lPoint : {lCorner, lCorner + 1, lCorner + kRow + 1, lCorner + kRow})
                {
                    lMesh->AddPolygon(lPoint);
                    lNormalArray.Add(lUp);
                }
                lMesh->EndPolygon();
            }
        benchmark::DoNotOptimize(lMesh->GetPolygonVertices());
        pState.PauseTiming();
        lMesh->Destroy();
        pState.ResumeTiming();
    }
    lManager->Destroy();
    pState.SetItemsProcessed(pState.iterations() * kSide * kSide);
}

struct Polygon
{
    int mStart;
    int mSize;
    int mGroup;
};

void BM_MeshStdVectorBaseline(benchmark::State& pState)
{
    for (auto _ : pState)
    {
        std::vector<std::array<double, 4>> lPoints(static_cast<size_t>(kRow) * kRow);
        for (int y = 0; y < kRow; ++y)
            for (int x = 0; x < kRow; ++x)
                lPoints[static_cast<size_t>(y) * kRow + x] = {double(x), double(y), 0.0, 1.0};
        std::vector<Polygon> lPolygons;
        std::vector<int> lVertices;
        std::vector<std::array<double, 4>> lNormals;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
            {
                const int lCorner = y * kRow + x;
                lPolygons.push_back({static_cast<int>(lVertices.size()), 0, -1});
                for (int lPoint : {lCorner, lCorner + 1, lCorner + kRow + 1, lCorner + kRow})
                {
                    lVertices.push_back(lPoint);
                    lNormals.push_back({0.0, 0.0, 1.0, 1.0});
                    ++lPolygons.back().mSize;
                }
            }
        benchmark::DoNotOptimize(lVertices.data());
        benchmark::DoNotOptimize(lNormals.data());
        pState.PauseTiming();
        lPoints = {};
        lPolygons = {};
        lVertices = {};
        lNormals = {};
        pState.ResumeTiming();
    }
    pState.SetItemsProcessed(pState.iterations() * kSide * kSide);
}
} // namespace

BENCHMARK(BM_MeshPolygonInterface)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MeshStdVectorBaseline)->Unit(benchmark::kMillisecond);
