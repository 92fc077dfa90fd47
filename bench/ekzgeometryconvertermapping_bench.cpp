// Mesh-to-mesh control-point mapping: 100,000 points projected onto 200,000 triangles, against
// the same on a tenth of each in the same run (the growth the mapping must keep near linear).
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/scene/geometry/ekzgeometryweightedmap.h"
#include "ekzsdk/scene/geometry/ekzlayer.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/utils/ekzgeometryconverter.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
// Used for the surface and for the points above it, so both follow the same wave. Its values stay
// within -0.05 and 0.05.
double Height(double pX, double pY)
{
    return 0.05 * std::sin(7.0 * pX) * std::cos(5.0 * pY);
}

// A wavy unit square of 2 * pSide * pSide triangles, and pPoints * pPoints points above it
// looking down.
struct Pair
{
    // Declared first because the two meshes are created from it during member initialization.
    EkzManager* mManager = EkzManager::Create();
    EkzMesh* mSource = EkzMesh::Create(mManager, "source");
    EkzMesh* mDestination = EkzMesh::Create(mManager, "destination");

    Pair(int pSide, int pPoints)
    {
        const int lRow = pSide + 1;
        mSource->InitControlPoints(lRow * lRow);
        for (int y = 0; y < lRow; ++y)
            for (int x = 0; x < lRow; ++x)
            {
                const double lX = double(x) / pSide, lY = double(y) / pSide;
                mSource->SetControlPointAt(EkzVector4(lX, lY, Height(lX, lY)), y * lRow + x);
            }
        for (int y = 0; y < pSide; ++y)
            for (int x = 0; x < pSide; ++x)
            {
                const int lA = y * lRow + x;
                // Two triangles share the diagonal from lA to lA + lRow + 1 and run the same way
                // round. With pSide = 100 the first quad gives (0, 1, 102) and (0, 102, 101).
                const int lCorners[6] = {lA, lA + 1, lA + lRow + 1, lA, lA + lRow + 1, lA + lRow};
                for (int t = 0; t < 2; ++t)
                {
                    mSource->BeginPolygon();
                    for (int c = 0; c < 3; ++c)
                        mSource->AddPolygon(lCorners[3 * t + c]);
                    mSource->EndPolygon();
                }
            }
        // Points and normals are both sized before the loop sets them by index.
        mDestination->InitControlPoints(pPoints * pPoints);
        mDestination->InitNormals(pPoints * pPoints);
        for (int y = 0; y < pPoints; ++y)
            for (int x = 0; x < pPoints; ++x)
            {
                // The half step keeps the points off the border: with 100 a side they run from
                // 0.005 to 0.995. Where pPoints equals pSide, as in both benchmarks, each point
                // sits over the middle of a quad.
                const double lX = (x + 0.5) / pPoints, lY = (y + 0.5) / pPoints;
                const int i = y * pPoints + x;
                mDestination->SetControlPointAt(EkzVector4(lX, lY, Height(lX, lY) + 0.02), i);
                mDestination->SetControlPointNormalAt(EkzVector4(0.1 * lX, -0.1 * lY, 1.0, 0.0), i);
            }
    }
    ~Pair() { mManager->Destroy(); }
};

void Map(benchmark::State& pState, int pSide, int pPoints)
{
    // Built before the timed loop and released by its destructor after it, so neither is measured.
    Pair lPair(pSide, pPoints);
    for (auto _ : pState)
    {
        // A fresh mapping for each iteration, so that one run's weights do not meet the next
        // run's. Its construction is inside the measured time.
        EkzWeightedMapping lMapping(lPair.mSource->GetControlPointsCount(), lPair.mDestination->GetControlPointsCount());
        const bool lResult = ComputeMeshToMeshControlPointsWeightedMapping(lPair.mSource, lPair.mDestination, &lMapping);
        benchmark::DoNotOptimize(lResult);
    }
}

// 20,000 triangles, 10,000 points.
void BM_MeshMappingTenth(benchmark::State& pState)
{
    Map(pState, 100, 100);
}
BENCHMARK(BM_MeshMappingTenth)->Unit(benchmark::kMillisecond)->Iterations(3);

// 200,000 triangles, 99,856 points.
void BM_MeshMappingFull(benchmark::State& pState)
{
    // 2 * 316 * 316 is 199,712 triangles. Both counts are about ten times those of the smaller
    // run, so linear growth shows as about ten times its time, and testing every point against
    // every triangle as about a hundred.
    Map(pState, 316, 316);
}
BENCHMARK(BM_MeshMappingFull)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace
