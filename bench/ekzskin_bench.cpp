// A skin of 16 clusters giving 1,000,000 points 4 influences each: built with the clusters'
// AddControlPointIndex and applied as a linear blend (each cluster's matrix times the points
// it weights, summed by weight) read through the cluster accessors. The baseline builds and
// applies the same over std::vectors. Then SplitPoints on quad grids of 250,000, 500,000 and
// 1,000,000 polygons carrying such a skin, a full target and edges: the time per quad should
// stay flat.
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/scene/geometry/ekzblendshape.h"
#include "ekzsdk/scene/geometry/ekzblendshapechannel.h"
#include "ekzsdk/scene/geometry/ekzcluster.h"
#include "ekzsdk/scene/geometry/ekzlayer.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekzshape.h"
#include "ekzsdk/scene/geometry/ekzskin.h"

#include "skinbenchdata.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
using namespace SkinBenchData;

// Adds one influence to pOut and leaves its fourth component alone. As it only accumulates,
// callers must set x, y and z to zero before the first influence of a point.
void Blend(const EkzAMatrix& pMatrix, const EkzVector4& pPoint, double pWeight, EkzVector4& pOut)
{
    const EkzVector4 lMoved = pMatrix.MultT(pPoint);
    pOut[0] += pWeight * lMoved[0];
    pOut[1] += pWeight * lMoved[1];
    pOut[2] += pWeight * lMoved[2];
}

// Both the building of the skin and its application are on the clock in each iteration; only the
// skin's destruction is paused. Points and output are allocated once, before the loop.
void BM_SkinClusters(benchmark::State& pState)
{
    EkzManager* lManager = EkzManager::Create();
    const std::vector<EkzVector4> lPoints = GridPoints();
    std::vector<EkzVector4> lOut(kPoints);
    for (auto _ : pState)
    {
        EkzSkin* lSkin = EkzSkin::Create(lManager, "skin");
        for (int c = 0; c < kClusters; ++c)
        {
            EkzCluster* lCluster = EkzCluster::Create(lManager, "cluster");
            lCluster->SetTransformLinkMatrix(ClusterMatrix(c));
            lSkin->AddCluster(lCluster);
        }
        // The cluster pointers are looked up once, so that the 4,000,000 additions below index a
        // plain array instead of calling GetCluster each time.
        EkzCluster* lClusters[kClusters];
        for (int c = 0; c < kClusters; ++c)
            lClusters[c] = lSkin->GetCluster(c);
        // Points form the outer loop, so each cluster receives its point indices in ascending
        // order.
        for (int p = 0; p < kPoints; ++p)
            for (int k = 0; k < kInfluences; ++k)
                lClusters[ClusterOf(p, k)]->AddControlPointIndex(p, WeightOf(k));
        // lOut outlives the iteration and Blend only adds, so without this reset a second
        // iteration would pile its result on the first.
        for (EkzVector4& lPoint : lOut)
            lPoint = EkzVector4(0.0, 0.0, 0.0, 1.0);
        for (int c = 0; c < lSkin->GetClusterCount(); ++c)
        {
            const EkzCluster* lCluster = lSkin->GetCluster(c);
            EkzAMatrix lMatrix;
            lCluster->GetTransformLinkMatrix(lMatrix);
            const int lCount = lCluster->GetControlPointIndicesCount();
            // Entry i of the indices belongs to entry i of the weights. Both arrays are fetched
            // after the last AddControlPointIndex, so none is added while they are read.
            const int* lIndices = lCluster->GetControlPointIndices();
            const double* lWeights = lCluster->GetControlPointWeights();
            for (int i = 0; i < lCount; ++i)
                Blend(lMatrix, lPoints[lIndices[i]], lWeights[i], lOut[lIndices[i]]);
        }
        benchmark::DoNotOptimize(lOut.data());
        pState.PauseTiming();
        lSkin->Destroy();
        pState.ResumeTiming();
    }
    lManager->Destroy();
    pState.SetItemsProcessed(pState.iterations() * kPoints);
}

// Takes its matrices, cluster choice and weights from the same helpers as BM_SkinClusters and
// shares Blend with it, so a change to the work in one must be made in the other to keep the times
// comparable.
void BM_SkinVectors(benchmark::State& pState)
{
    const std::vector<EkzVector4> lPoints = GridPoints();
    std::vector<EkzVector4> lOut(kPoints);
    for (auto _ : pState)
    {
        std::vector<EkzAMatrix> lMatrices;
        std::vector<std::vector<int>> lIndices(kClusters);
        std::vector<std::vector<double>> lWeights(kClusters);
        for (int c = 0; c < kClusters; ++c)
        {
            // The cluster's stored matrix is read back from its parts, as the cluster does.
            const EkzAMatrix lMatrix = ClusterMatrix(c);
            EkzAMatrix lReadBack;
            lReadBack.SetTRS(lMatrix.GetT(), lMatrix.GetR(), lMatrix.GetS());
            lMatrices.push_back(lReadBack);
        }
        for (int p = 0; p < kPoints; ++p)
            for (int k = 0; k < kInfluences; ++k)
            {
                // The two lists of a cluster run in parallel, so index and weight must be pushed
                // together.
                lIndices[ClusterOf(p, k)].push_back(p);
                lWeights[ClusterOf(p, k)].push_back(WeightOf(k));
            }
        for (EkzVector4& lPoint : lOut)
            lPoint = EkzVector4(0.0, 0.0, 0.0, 1.0);
        for (int c = 0; c < kClusters; ++c)
        {
            const size_t lCount = lIndices[c].size();
            for (size_t i = 0; i < lCount; ++i)
                Blend(lMatrices[c], lPoints[lIndices[c][i]], lWeights[c][i], lOut[lIndices[c][i]]);
        }
        benchmark::DoNotOptimize(lOut.data());
    }
    // An item is a point, not an influence, in both skin benchmarks, so their rates compare
    // directly.
    pState.SetItemsProcessed(pState.iterations() * kPoints);
}

// A quad grid of side x side polygons with a 16-cluster skin (4 influences per point), a full
// target and its edges.
EkzMesh* SplitFixture(EkzManager* pManager, int pSide)
{
    // A row of pSide quads needs one more point than quads: side 500 gives 501 x 501 = 251,001
    // points.
    const int lRow = pSide + 1;
    const int lPointCount = lRow * lRow;
    EkzMesh* lMesh = EkzMesh::Create(pManager, "grid");
    lMesh->InitControlPoints(lPointCount);
    EkzVector4* lPoints = lMesh->GetControlPoints();
    for (int y = 0; y < lRow; ++y)
        for (int x = 0; x < lRow; ++x)
            lPoints[y * lRow + x] = EkzVector4(x, y, 0.0);
    lMesh->InitNormals(lPointCount);
    lMesh->GetLayer(0)->GetNormals()->SetMappingMode(EkzLayerElement::eByControlPoint);
    for (int y = 0; y < pSide; ++y)
        for (int x = 0; x < pSide; ++x)
        {
            const int lCorner = y * lRow + x;
            lMesh->BeginPolygon();
            // The corners go around the quad. With side 500 the first polygon is 0, 1, 502, 501;
            // swapping the last two would make it cross itself.
            for (int lPoint : {lCorner, lCorner + 1, lCorner + lRow + 1, lCorner + lRow})
                lMesh->AddPolygon(lPoint);
            lMesh->EndPolygon();
        }
    // Comes after the last polygon, so that the edges cover the whole grid.
    lMesh->BuildMeshEdgeArray();
    EkzSkin* lSkin = EkzSkin::Create(pManager, "skin");
    for (int c = 0; c < kClusters; ++c)
        lSkin->AddCluster(EkzCluster::Create(pManager, "cluster"));
    EkzCluster* lClusters[kClusters];
    for (int c = 0; c < kClusters; ++c)
        lClusters[c] = lSkin->GetCluster(c);
    for (int p = 0; p < lPointCount; ++p)
        for (int k = 0; k < kInfluences; ++k)
            lClusters[ClusterOf(p, k)]->AddControlPointIndex(p, WeightOf(k));
    lMesh->AddDeformer(lSkin);
    EkzBlendShape* lBlendShape = EkzBlendShape::Create(pManager, "bs");
    EkzBlendShapeChannel* lChannel = EkzBlendShapeChannel::Create(pManager, "ch");
    EkzShape* lTarget = EkzShape::Create(pManager, "target");
    lTarget->InitControlPoints(lPointCount);
    // Every point is moved by 1 in Z, so the target differs from the mesh everywhere. lPoints was
    // taken from the mesh earlier, so the mesh's control points must not be reallocated before
    // this loop.
    for (int p = 0; p < lPointCount; ++p)
        lTarget->GetControlPoints()[p] = lPoints[p] + EkzVector4(0.0, 0.0, 1.0, 0.0);
    lChannel->AddTargetShape(lTarget);
    lBlendShape->AddBlendShapeChannel(lChannel);
    lMesh->AddDeformer(lBlendShape);
    return lMesh;
}

void BM_SplitPoints(benchmark::State& pState)
{
    // The argument is a polygon count, rounded to the nearest square grid: 250,000 gives side 500,
    // while 500,000 gives side 707 and thus 499,849 quads.
    const int lSide = static_cast<int>(std::lround(std::sqrt(static_cast<double>(pState.range(0)))));
    EkzManager* lManager = EkzManager::Create();
    for (auto _ : pState)
    {
        pState.PauseTiming();
        // A new mesh for each iteration, so that each split starts from an unsplit grid. Building
        // it costs far more than one call, so it stays off the clock.
        EkzMesh* lMesh = SplitFixture(lManager, lSide);
        pState.ResumeTiming();
        benchmark::DoNotOptimize(lMesh->SplitPoints());
        pState.PauseTiming();
        lMesh->Destroy(true);
        pState.ResumeTiming();
    }
    lManager->Destroy();
    // Counts the quads really built, side times side, and not the requested number, which keeps
    // the time per quad right for side 707.
    pState.SetItemsProcessed(pState.iterations() * static_cast<int64_t>(lSide) * lSide);
}
} // namespace

BENCHMARK(BM_SkinVectors)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SkinClusters)->Unit(benchmark::kMillisecond);
// The fixed count limits each size to two fixtures, which are built even though their time is not
// measured.
BENCHMARK(BM_SplitPoints)
    ->Arg(250000)
    ->Arg(500000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
