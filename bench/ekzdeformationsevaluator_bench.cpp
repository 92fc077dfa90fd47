// ComputeSkinDeformation of 1,000,000 points under 16 linear clusters, 4 influences each (the
// evaluator blends each point's cluster matrices, then moves it once), against a hand-written
// loop that blends the moved points per influence over std::vectors.
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/scene/animation/ekzanimlayer.h"
#include "ekzsdk/scene/animation/ekzanimstack.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzcluster.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekzskin.h"
#include "ekzsdk/utils/ekzdeformationsevaluator.h"

#include "skinbenchdata.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
using namespace SkinBenchData;

// Each source point goes through MultT once per influence and the four moved copies are summed by
// weight, so an iteration makes 4,000,000 matrix products. ClusterOf and WeightOf also fill the
// skin in BM_ComputeSkinDeformation, which keeps the two workloads equal.
void BM_HandWrittenBlend(benchmark::State& pState)
{
    const std::vector<EkzVector4> lSource = GridPoints();
    std::vector<EkzAMatrix> lMatrices;
    for (int c = 0; c < kClusters; ++c)
        lMatrices.push_back(ClusterMatrix(c));
    std::vector<EkzVector4> lPoints(kPoints);
    for (auto _ : pState)
    {
        for (int i = 0; i < kPoints; ++i)
        {
            // The fourth component stays 1 because the influence loop adds to the first three
            // alone. The sum is not divided by the total weight.
            EkzVector4 lOut(0.0, 0.0, 0.0, 1.0);
            for (int k = 0; k < kInfluences; ++k)
            {
                const EkzVector4 lMoved = lMatrices[ClusterOf(i, k)].MultT(lSource[i]);
                const double w = WeightOf(k);
                lOut[0] += w * lMoved[0];
                lOut[1] += w * lMoved[1];
                lOut[2] += w * lMoved[2];
            }
            lPoints[i] = lOut;
        }
        benchmark::DoNotOptimize(lPoints.data());
    }
    pState.SetItemsProcessed(pState.iterations() * kPoints);
}

void BM_ComputeSkinDeformation(benchmark::State& pState)
{
    EkzManager* lManager = EkzManager::Create();
    EkzScene* lScene = EkzScene::Create(lManager, "scene");
    EkzAnimStack* lStack = EkzAnimStack::Create(lScene, "take");
    EkzAnimLayer::Create(lStack, "layer");
    lScene->SetCurrentAnimationStack(lStack);
    EkzNode* lNode = EkzNode::Create(lScene, "node");
    lScene->GetRootNode()->AddChild(lNode);
    EkzMesh* lMesh = EkzMesh::Create(lScene, "mesh");
    const std::vector<EkzVector4> lSource = GridPoints();
    lMesh->InitControlPoints(kPoints);
    for (int i = 0; i < kPoints; ++i)
        lMesh->SetControlPointAt(lSource[i], i);
    lNode->SetNodeAttribute(lMesh);
    EkzSkin* lSkin = EkzSkin::Create(lScene, "skin");
    lSkin->SetSkinningType(EkzSkin::eLinear);
    std::vector<EkzCluster*> lClusters;
    // lClusters must be filled in cluster order, since ClusterOf gives an index into it. Cluster
    // 3, for example, gets a bone at (3, 1.5, 0) turned 30 degrees about z.
    for (int c = 0; c < kClusters; ++c)
    {
        EkzNode* lBone = EkzNode::Create(lScene, "bone");
        lScene->GetRootNode()->AddChild(lBone);
        // Bound at the identity, moved by the cluster's matrix now.
        lBone->LclTranslation.Set(EkzDouble3(c, 0.5 * c, 0.0));
        lBone->LclRotation.Set(EkzDouble3(0.0, 0.0, 10.0 * c));
        EkzCluster* lCluster = EkzCluster::Create(lScene, "cluster");
        lCluster->SetLink(lBone);
        lCluster->SetLinkMode(EkzCluster::eNormalize);
        lSkin->AddCluster(lCluster);
        lClusters.push_back(lCluster);
    }
    // Makes 4,000,000 index and weight entries, all before the timed loop.
    for (int i = 0; i < kPoints; ++i)
        for (int k = 0; k < kInfluences; ++k)
            lClusters[ClusterOf(i, k)]->AddControlPointIndex(i, WeightOf(k));
    lMesh->AddDeformer(lSkin);
    EkzDeformationsEvaluator lEvaluator;
    // An error set before the timed loop keeps its body from running, so nothing is computed
    // without a binding, while the cleanup at the end still runs.
    if (!lEvaluator.Init(lNode, lMesh))
        pState.SkipWithError("no binding");
    std::vector<EkzVector4> lPoints(kPoints);
    for (auto _ : pState)
    {
        // The evaluator moves the points in place, so every iteration must start from the source
        // again; without the copy the second one would deform points already deformed. The copy
        // counts in the measured time, but both vectors hold kPoints elements, so it does not
        // allocate.
        lPoints = lSource;
        lEvaluator.ComputeSkinDeformation(lPoints.data(), EkzTime(0));
        benchmark::DoNotOptimize(lPoints.data());
    }
    pState.SetItemsProcessed(pState.iterations() * kPoints);
    lManager->Destroy();
}
} // namespace

BENCHMARK(BM_HandWrittenBlend)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComputeSkinDeformation)->Unit(benchmark::kMillisecond);
