// The COLLADA writer's skin controller against a plain loop, in the same run: a mesh of
// 1,000,000 points and one triangle, bound by a 16-cluster skin with 4 influences a point,
// exported through the exporter, against a hand-written loop that builds the same "vcount" and
// "v" texts from the clusters. The counter time_ratio is the export's time over the loop's.
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/fileio/ekzexporter.h"
#include "ekzsdk/fileio/ekziopluginregistry.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzcluster.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekzskin.h"

#include "benchsupport.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
const int kPoints = 1000000;
const int kClusters = 16;
// Four influences of weight 0.25 add up to 1 for each point. The weight is a literal in the
// constructor, so it has to change together with this number. The total is 4,000,000 influences.
const int kInfluences = 4;

// Holds the skinned mesh and also the clusters, which PlainTexts reads directly.
struct Scene
{
    Scene()
    {
        mManager = EkzManager::Create();
        mScene = EkzScene::Create(mManager, "scene");
        EkzMesh* lMesh = EkzMesh::Create(mScene, "cloud");
        lMesh->InitControlPoints(kPoints);
        for (int i = 0; i < kPoints; ++i)
            lMesh->SetControlPointAt(EkzVector4(i * 0.001, (i % 1000) * 0.01, 0.5), i);
        // A single triangle over points 0, 1 and 2 gives the mesh a polygon while keeping the
        // polygon part of the export tiny, so the time goes to the points and the skin.
        lMesh->BeginPolygon(-1, -1, -1, false);
        for (int i = 0; i < 3; ++i)
            lMesh->AddPolygon(i);
        lMesh->EndPolygon();
        EkzNode* lNode = EkzNode::Create(mScene, "cloud");
        lNode->SetNodeAttribute(lMesh);
        mScene->GetRootNode()->AddChild(lNode);
        EkzSkin* lSkin = EkzSkin::Create(mScene, "skin");
        for (int c = 0; c < kClusters; ++c)
        {
            EkzNode* lBone = EkzNode::Create(mScene, ("bone" + std::to_string(c)).c_str());
            mScene->GetRootNode()->AddChild(lBone);
            EkzCluster* lCluster = EkzCluster::Create(mScene, "");
            lCluster->SetLink(lBone);
            lCluster->SetLinkMode(EkzCluster::eNormalize);
            // Kept in the same order as the clusters are added to the skin, so a position in this
            // vector is also the cluster's number in the skin. PlainTexts writes that position as
            // the joint.
            mClusters.push_back(lCluster);
            lSkin->AddCluster(lCluster);
        }
        // Point i is influenced by the clusters i, i+1, i+2 and i+3 (modulo 16).
        for (int c = 0; c < kClusters; ++c)
            for (int i = 0; i < kPoints; ++i)
                if ((c - i % kClusters + kClusters) % kClusters < kInfluences)
                    mClusters[static_cast<size_t>(c)]->AddControlPointIndex(i, 0.25);
        // The skin is attached after its clusters are filled. In the test above, point 14 gets
        // clusters 14, 15, 0 and 1: for cluster 0, (0 - 14 + 16) % 16 is 2, which is below 4.
        lMesh->AddDeformer(lSkin);
    }
    ~Scene() { mManager->Destroy(); }
    EkzManager* mManager;
    EkzScene* mScene;
    std::vector<EkzCluster*> mClusters;
};

// The "vcount" and "v" texts built by hand: influences gathered per point, then printed.
size_t PlainTexts(const Scene& pScene)
{
    // Counts are stored one place to the right, at point + 1. The running sum below then turns
    // entry k into the first slot of point k and entry k + 1 into its end. With four influences
    // each the entries are 0, 4, 8, 12, so point 2 owns slots 8 to 11. The extra entry holds the
    // total.
    std::vector<int> lCount(kPoints + 1, 0);
    for (const EkzCluster* lCluster : pScene.mClusters)
        for (int i = 0; i < lCluster->GetControlPointIndicesCount(); ++i)
            ++lCount[static_cast<size_t>(lCluster->GetControlPointIndices()[i]) + 1];
    for (size_t i = 1; i < lCount.size(); ++i)
        lCount[i] += lCount[i - 1];
    std::vector<int> lJoint(static_cast<size_t>(lCount.back()));
    // A copy of the start slots that moves forward as joints are placed. lCount has to stay
    // unchanged, since the printing loop still reads the ranges from it.
    std::vector<int> lFill(lCount.begin(), lCount.end() - 1);
    // Clusters are visited in rising order, so the joints of a point end up sorted: point 14 gets
    // 0, 1, 14, 15.
    for (size_t c = 0; c < pScene.mClusters.size(); ++c)
        for (int i = 0; i < pScene.mClusters[c]->GetControlPointIndicesCount(); ++i)
            lJoint[static_cast<size_t>(lFill[static_cast<size_t>(pScene.mClusters[c]->GetControlPointIndices()[i])]++)] =
                static_cast<int>(c);
    std::string lVCount, lV;
    char lNumber[32];
    for (int k = 0; k < kPoints; ++k)
    {
        // The difference of two neighbouring starts is the point's number of influences, 4 here. A
        // point without influences would print 0 and add nothing to the second text.
        lVCount += std::to_string(lCount[static_cast<size_t>(k) + 1] - lCount[static_cast<size_t>(k)]);
        lVCount += ' ';
        for (int j = lCount[static_cast<size_t>(k)]; j < lCount[static_cast<size_t>(k) + 1]; ++j)
        {
            // Each influence prints its joint and its slot number plus one, so the second number
            // runs on over all points. Point 0 has joints 0 to 3 and gives "0 1 1 2 2 3 3 4 ". Two
            // ints of up to 11 characters, two blanks and the terminator fit in the 32 bytes.
            const int lLength = std::snprintf(lNumber, sizeof(lNumber), "%d %d ", lJoint[static_cast<size_t>(j)], j + 1);
            lV.append(lNumber, static_cast<size_t>(lLength));
        }
    }
    // Returning the lengths makes the result depend on both texts; the caller hands it to
    // DoNotOptimize so that the work isn't removed.
    return lVCount.size() + lV.size();
}

void BM_ExportSkinOfMillionPoints(benchmark::State& pState)
{
    // Building the scene comes before the loop and is in neither time.
    Scene lScene;
    const std::string lPath = EkzBench::SystemTempFile("ekz-collada-skin-bench.dae");
    const int lFormat = lScene.mManager->GetIOPluginRegistry()->FindWriterIDByExtension("dae");
    double lExportSeconds = 0.0, lPlainSeconds = 0.0;
    for (auto _ : pState)
    {
        auto lStart = std::chrono::steady_clock::now();
        EkzExporter* lExporter = EkzExporter::Create(lScene.mManager, "exporter");
        if (!lExporter->Initialize(lPath.c_str(), lFormat) || !lExporter->Export(lScene.mScene))
            pState.SkipWithError(lExporter->GetStatus().GetErrorString());
        lExporter->Destroy();
        lExportSeconds += EkzBench::Seconds(lStart);
        // This span includes freeing the helper arrays and texts of PlainTexts, as the export's
        // span includes destroying the exporter. The loop writes no file, whereas the export does.
        lStart = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(PlainTexts(lScene));
        lPlainSeconds += EkzBench::Seconds(lStart);
    }
    std::remove(lPath.c_str());
    pState.counters["export_s"] = lExportSeconds / pState.iterations();
    pState.counters["plain_s"] = lPlainSeconds / pState.iterations();
    // A ratio of sums over the same iterations, so it needs no averaging.
    pState.counters["time_ratio"] = lExportSeconds / lPlainSeconds;
}
} // namespace

BENCHMARK(BM_ExportSkinOfMillionPoints)->Unit(benchmark::kMillisecond)->Iterations(2);
