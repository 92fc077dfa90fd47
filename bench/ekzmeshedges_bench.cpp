// The edge array and smoothed normals of a grid of quads (side x side, 250,000 to 1,000,000
// quads), each against a hand-written baseline in the same run:
// - BuildMeshEdgeArray against a walk over the same polygon vertices that numbers each unordered
//   pair of control points once through a std::unordered_map;
// - GenerateNormals by polygon vertex with a by-polygon smoothing element marking every quad
//   smooth, against a face-normal accumulation over std::vectors (corner normals summed per
//   point, normalised, written per polygon vertex).
// The mesh is built once per size outside the timed loop.
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/scene/geometry/ekzlayer.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace
{
// Plain input shared by the mesh and the baselines, so both sides work on the same points and
// polygon vertices. Quad q owns mVertices[4q] to mVertices[4q + 3].
struct Grid
{
    std::vector<std::array<double, 3>> mPoints;
    std::vector<int> mVertices; // four per quad
};

Grid MakeGrid(int pSide)
{
    Grid lGrid;
    const int lRow = pSide + 1;
    // A side of n quads needs n + 1 points. The heights run from 0 to 0.4 in steps of 0.1, for
    // example 0.2 at x = 1, y = 0, so the surface is not flat and the normals differ from point to
    // point.
    for (int y = 0; y < lRow; ++y)
        for (int x = 0; x < lRow; ++x)
            lGrid.mPoints.push_back({double(x), double(y), 0.1 * ((x * 7 + y * 3) % 5)});
    for (int y = 0; y < pSide; ++y)
        for (int x = 0; x < pSide; ++x)
        {
            // The corners go counter-clockwise seen from +z. With pSide 2 a row has 3 points, and
            // the quad at x = 1, y = 0 gets 1, 2, 5, 4.
            const int lCorner = y * lRow + x;
            for (int lPoint : {lCorner, lCorner + 1, lCorner + lRow + 1, lCorner + lRow})
                lGrid.mVertices.push_back(lPoint);
        }
    return lGrid;
}

EkzMesh* MakeMesh(EkzManager* pManager, const Grid& pGrid, bool pSmoothing)
{
    EkzMesh* lMesh = EkzMesh::Create(pManager, "grid");
    lMesh->InitControlPoints(static_cast<int>(pGrid.mPoints.size()));
    EkzVector4* lPoints = lMesh->GetControlPoints();
    for (size_t i = 0; i < pGrid.mPoints.size(); ++i)
        lPoints[i] = EkzVector4(pGrid.mPoints[i][0], pGrid.mPoints[i][1], pGrid.mPoints[i][2], 1.0);
    for (size_t i = 0; i < pGrid.mVertices.size(); i += 4)
    {
        lMesh->BeginPolygon();
        for (size_t k = 0; k < 4; ++k)
            lMesh->AddPolygon(pGrid.mVertices[i + k]);
        lMesh->EndPolygon();
    }
    if (pSmoothing)
    {
        EkzLayerElementSmoothing* lSmoothing = lMesh->CreateElementSmoothing();
        lSmoothing->SetMappingMode(EkzLayerElement::eByPolygon);
        // There is one value per polygon, so the array is sized after the polygons exist and
        // before it is locked for writing.
        lSmoothing->GetDirectArray().Resize(lMesh->GetPolygonCount());
        void* lValues = lSmoothing->GetDirectArray().GetLocked(EkzLayerElementArray::eReadWriteLock);
        for (int i = 0; i < lMesh->GetPolygonCount(); ++i)
            static_cast<int*>(lValues)[i] = 1;
        lSmoothing->GetDirectArray().Release(&lValues);
    }
    return lMesh;
}

void BM_BuildMeshEdgeArray(benchmark::State& pState)
{
    EkzManager* lManager = EkzManager::Create();
    const Grid lGrid = MakeGrid(static_cast<int>(pState.range(0)));
    EkzMesh* lMesh = MakeMesh(lManager, lGrid, false);
    for (auto _ : pState)
    {
        lMesh->BuildMeshEdgeArray();
        benchmark::DoNotOptimize(lMesh->GetMeshEdgeCount());
    }
    // Items are quads, side times side, in all four benchmarks, so their rates can be compared
    // directly.
    pState.SetItemsProcessed(pState.iterations() * pState.range(0) * pState.range(0));
    lManager->Destroy();
}

void BM_EdgeBaselineHashMap(benchmark::State& pState)
{
    const Grid lGrid = MakeGrid(static_cast<int>(pState.range(0)));
    const int lQuads = static_cast<int>(lGrid.mVertices.size() / 4);
    for (auto _ : pState)
    {
        std::unordered_map<uint64_t, int> lSeen;
        // An estimate, not a limit: inner edges belong to two quads, so there are about half as
        // many edges as polygon vertices. At side 1000 that reserves 2,000,000 for 2,002,000
        // edges.
        lSeen.reserve(lGrid.mVertices.size() / 2);
        std::vector<int> lEdges;
        for (int q = 0; q < lQuads; ++q)
            for (int k = 0; k < 4; ++k)
            {
                const int lVertex = q * 4 + k;
                const int lA = lGrid.mVertices[static_cast<size_t>(lVertex)];
                // The modulo closes the quad: corner 3 pairs with corner 0.
                const int lB = lGrid.mVertices[static_cast<size_t>(q * 4 + (k + 1) % 4)];
                // The smaller point goes into the upper 32 bits, so both directions of an edge
                // give one key: 5 to 2 and 2 to 5 both become (2 << 32) | 5.
                const uint64_t lKey = lA < lB ? (uint64_t(uint32_t(lA)) << 32) | uint32_t(lB)
                                              : (uint64_t(uint32_t(lB)) << 32) | uint32_t(lA);
                // Only the first sight of an edge inserts, and the edge is then recorded as the
                // polygon vertex it starts from. The neighbouring quad finds the key present and
                // adds nothing.
                if (lSeen.emplace(lKey, static_cast<int>(lEdges.size())).second)
                    lEdges.push_back(lVertex);
            }
        benchmark::DoNotOptimize(lEdges.data());
    }
    pState.SetItemsProcessed(pState.iterations() * pState.range(0) * pState.range(0));
}

void BM_GenerateNormalsSmoothed(benchmark::State& pState)
{
    EkzManager* lManager = EkzManager::Create();
    const Grid lGrid = MakeGrid(static_cast<int>(pState.range(0)));
    // Smoothing is switched on here, unlike in the edge benchmark, so that the quads are marked
    // smooth before the normals are generated.
    EkzMesh* lMesh = MakeMesh(lManager, lGrid, true);
    for (auto _ : pState)
    {
        const bool lDone = lMesh->GenerateNormals(true);
        benchmark::DoNotOptimize(lDone);
    }
    pState.SetItemsProcessed(pState.iterations() * pState.range(0) * pState.range(0));
    lManager->Destroy();
}

void BM_NormalsBaselineVectors(benchmark::State& pState)
{
    const Grid lGrid = MakeGrid(static_cast<int>(pState.range(0)));
    const size_t lQuads = lGrid.mVertices.size() / 4;
    for (auto _ : pState)
    {
        // One sum per control point: x, y and z of the normal, then the number of corners added.
        std::vector<std::array<double, 4>> lSums(lGrid.mPoints.size(), {0.0, 0.0, 0.0, 0.0});
        for (size_t q = 0; q < lQuads; ++q)
            for (size_t k = 0; k < 4; ++k)
            {
                const auto& lCur = lGrid.mPoints[static_cast<size_t>(lGrid.mVertices[q * 4 + k])];
                // Adding 3 modulo 4 steps back one corner without going negative: corner 0 gets
                // corner 3.
                const auto& lPrev = lGrid.mPoints[static_cast<size_t>(lGrid.mVertices[q * 4 + (k + 3) % 4])];
                const auto& lNext = lGrid.mPoints[static_cast<size_t>(lGrid.mVertices[q * 4 + (k + 1) % 4])];
                const double lA[3] = {lPrev[0] - lCur[0], lPrev[1] - lCur[1], lPrev[2] - lCur[2]};
                const double lB[3] = {lNext[0] - lCur[0], lNext[1] - lCur[1], lNext[2] - lCur[2]};
                auto& lSum = lSums[static_cast<size_t>(lGrid.mVertices[q * 4 + k])];
                // The cross product of the edge to the next corner with the edge to the previous
                // one. For a flat unit quad at corner 0 that is (1, 0, 0) x (0, 1, 0) = (0, 0, 1),
                // so normals point to +z. It is not normalised here, so corners with longer edges
                // weigh more.
                lSum[0] += lB[1] * lA[2] - lB[2] * lA[1];
                lSum[1] += lB[2] * lA[0] - lB[0] * lA[2];
                lSum[2] += lB[0] * lA[1] - lB[1] * lA[0];
                lSum[3] += 1.0;
            }
        for (auto& lSum : lSums)
        {
            const double lLength = std::sqrt(lSum[0] * lSum[0] + lSum[1] * lSum[1] + lSum[2] * lSum[2]);
            // A zero sum has no direction and is left as it is, which avoids a division by zero.
            // Otherwise the corner count in the fourth item is replaced by 1.0.
            if (lLength > 0.0)
                lSum = {lSum[0] / lLength, lSum[1] / lLength, lSum[2] / lLength, 1.0};
        }
        std::vector<std::array<double, 4>> lNormals(lGrid.mVertices.size());
        // Each polygon vertex copies its point's normal, so at side 1000 the 1,002,001 sums spread
        // into 4,000,000 normals.
        for (size_t i = 0; i < lNormals.size(); ++i)
            lNormals[i] = lSums[static_cast<size_t>(lGrid.mVertices[i])];
        benchmark::DoNotOptimize(lNormals.data());
    }
    pState.SetItemsProcessed(pState.iterations() * pState.range(0) * pState.range(0));
}
} // namespace

// The sides give 250,000, 499,849 and 1,000,000 quads, so the work roughly doubles at each step.
// Each baseline needs the same sides as its counterpart for the rows to match.
BENCHMARK(BM_BuildMeshEdgeArray)->Arg(500)->Arg(707)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EdgeBaselineHashMap)->Arg(500)->Arg(707)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GenerateNormalsSmoothed)->Arg(500)->Arg(707)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NormalsBaselineVectors)->Arg(500)->Arg(707)->Arg(1000)->Unit(benchmark::kMillisecond);
