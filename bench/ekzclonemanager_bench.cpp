// The static clone of a hierarchy of 10,000 nodes, each with a small mesh (8 points, 6 quads, a
// material layer) and a Phong material, into a new scene: dependents collected, cloned and
// linked again. The baseline is each object's own deep clone in a loop over the same objects,
// with nothing linked, in the same run ("clone_over_own"; aim: within 2x).
//
// The deep clone of a tree against building the same tree through the public calls, in the same
// run ("clone_over_build"; aim: at most 3x): nodes with a null attribute at 10,000 and 100,000
// nodes (a million would hold about 10 GB for the tree and its clone), and a rig of 20,000
// joints with skeleton attributes, a skinned mesh whose clusters link every tenth joint, and a
// parent constraint on every hundredth joint. Bytes a node come from the allocation hooks: what
// the tree holds once built, and what its clone adds.
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/scene/constraint/ekzconstraintparent.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzcluster.h"
#include "ekzsdk/scene/geometry/ekzlayer.h"
#include "ekzsdk/scene/geometry/ekzlayerelement.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekznull.h"
#include "ekzsdk/scene/geometry/ekzskeleton.h"
#include "ekzsdk/scene/geometry/ekzskin.h"
#include "ekzsdk/scene/shading/ekzsurfacephong.h"
#include "ekzsdk/utils/ekzclonemanager.h"

#include "countinghooks.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

namespace
{
const int kNodes = 10000;
const int kBranching = 10;

EkzMesh* Cube(EkzScene* pScene, const std::string& pName)
{
    EkzMesh* lMesh = EkzMesh::Create(pScene, pName.c_str());
    lMesh->InitControlPoints(8);
    for (int i = 0; i < 8; ++i)
        lMesh->SetControlPointAt(EkzVector4(i & 1, (i >> 1) & 1, (i >> 2) & 1), i);
    const int lQuads[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1},
                              {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    for (const auto& lQuad : lQuads)
    {
        lMesh->BeginPolygon(0);
        for (int lIndex : lQuad)
            lMesh->AddPolygon(lIndex);
        lMesh->EndPolygon();
    }
    return lMesh;
}

// A tree of kNodes nodes under one top node, every node with a cube and a material; the list
// holds every object of the tree.
EkzNode* Hierarchy(EkzScene* pScene, std::vector<EkzObject*>& pObjects)
{
    std::vector<EkzNode*> lNodes;
    for (int i = 0; i < kNodes; ++i)
    {
        const std::string lName = "n" + std::to_string(i);
        EkzNode* lNode = EkzNode::Create(pScene, lName.c_str());
        EkzMesh* lMesh = Cube(pScene, lName + "_mesh");
        lNode->SetNodeAttribute(lMesh);
        EkzSurfacePhong* lMaterial = EkzSurfacePhong::Create(pScene, (lName + "_phong").c_str());
        lNode->AddMaterial(lMaterial);
        if (i == 0)
            pScene->GetRootNode()->AddChild(lNode);
        else
            lNodes[(i - 1) / kBranching]->AddChild(lNode);
        lNodes.push_back(lNode);
        pObjects.push_back(lNode);
        pObjects.push_back(lMesh);
        pObjects.push_back(lMaterial);
    }
    return lNodes[0];
}

double Since(std::chrono::steady_clock::time_point pStart)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - pStart).count();
}

void BM_StaticCloneOfAHierarchy(benchmark::State& pState)
{
    EkzManager* lManager = EkzManager::Create();
    EkzScene* lScene = EkzScene::Create(lManager, "source");
    std::vector<EkzObject*> lObjects;
    EkzNode* lTop = Hierarchy(lScene, lObjects);
    double lCloneSeconds = 0.0;
    double lOwnSeconds = 0.0;
    for (auto _ : pState)
    {
        EkzScene* lTarget = EkzScene::Create(lManager, "target");
        auto lStart = std::chrono::steady_clock::now();
        EkzObject* lClone = EkzCloneManager::Clone(lTop, lTarget);
        lCloneSeconds += Since(lStart);
        if (lClone == lTop)
            pState.SkipWithError("the hierarchy was not cloned");
        EkzScene* lOwn = EkzScene::Create(lManager, "own");
        lStart = std::chrono::steady_clock::now();
        for (EkzObject* lObject : lObjects)
            benchmark::DoNotOptimize(lObject->Clone(EkzObject::eDeepClone, lOwn, nullptr));
        lOwnSeconds += Since(lStart);
        pState.PauseTiming();
        lTarget->Destroy(true);
        lOwn->Destroy(true);
        pState.ResumeTiming();
    }
    const double lRuns = static_cast<double>(pState.iterations());
    pState.counters["clone_s"] = lCloneSeconds / lRuns;
    pState.counters["own_clone_s"] = lOwnSeconds / lRuns;
    pState.counters["clone_over_own"] = lOwnSeconds > 0.0 ? lCloneSeconds / lOwnSeconds : 0.0;
    lManager->Destroy();
}
BENCHMARK(BM_StaticCloneOfAHierarchy)->Unit(benchmark::kMillisecond)->Iterations(3);

// kBranching children a node, breadth first, under the scene's root; every node with a null.
EkzNode* NullTree(EkzScene* pScene, int pNodes)
{
    std::vector<EkzNode*> lNodes;
    lNodes.reserve(pNodes);
    for (int i = 0; i < pNodes; ++i)
    {
        const std::string lName = "n" + std::to_string(i);
        EkzNode* lNode = EkzNode::Create(pScene, lName.c_str());
        lNode->SetNodeAttribute(EkzNull::Create(pScene, (lName + "_null").c_str()));
        if (i == 0)
            pScene->GetRootNode()->AddChild(lNode);
        else
            lNodes[(i - 1) / kBranching]->AddChild(lNode);
        lNodes.push_back(lNode);
    }
    return lNodes[0];
}

const int kChain = 20;
const int kClusterEvery = 10;
const int kConstraintEvery = 100;

// Chains of kChain joints under one root joint, a skinned mesh beside them whose clusters link
// every kClusterEvery-th joint, and parent constraints between joints.
EkzNode* Rig(EkzScene* pScene, int pJoints)
{
    std::vector<EkzNode*> lJoints;
    lJoints.reserve(pJoints);
    for (int i = 0; i < pJoints; ++i)
    {
        const std::string lName = "j" + std::to_string(i);
        EkzNode* lJoint = EkzNode::Create(pScene, lName.c_str());
        EkzSkeleton* lSkeleton = EkzSkeleton::Create(pScene, (lName + "_skel").c_str());
        lSkeleton->SetSkeletonType(i == 0 ? EkzSkeleton::eRoot : EkzSkeleton::eLimbNode);
        lJoint->SetNodeAttribute(lSkeleton);
        lJoint->LclTranslation.Set(EkzDouble3(1.0, 0.0, 0.0));
        if (i == 0)
            pScene->GetRootNode()->AddChild(lJoint);
        else
            lJoints[(i - 1) % kChain == 0 ? 0 : i - 1]->AddChild(lJoint);
        lJoints.push_back(lJoint);
    }
    const int lClusters = (pJoints + kClusterEvery - 1) / kClusterEvery;
    EkzNode* lMeshNode = EkzNode::Create(pScene, "skinned");
    EkzMesh* lMesh = EkzMesh::Create(pScene, "skinned_mesh");
    lMesh->InitControlPoints(lClusters * 4);
    for (int i = 0; i < lClusters * 4; ++i)
        lMesh->SetControlPointAt(EkzVector4(i, i & 1, 0.0), i);
    lMeshNode->SetNodeAttribute(lMesh);
    lJoints[0]->AddChild(lMeshNode);
    EkzSkin* lSkin = EkzSkin::Create(pScene, "skin");
    for (int c = 0; c < lClusters; ++c)
    {
        EkzCluster* lCluster = EkzCluster::Create(pScene, ("cluster" + std::to_string(c)).c_str());
        EkzNode* lLink = lJoints[c * kClusterEvery];
        lCluster->SetLink(lLink);
        lCluster->SetLinkMode(EkzCluster::eTotalOne);
        for (int k = 0; k < 4; ++k)
            lCluster->AddControlPointIndex(c * 4 + k, 1.0);
        EkzAMatrix lMatrix;
        lMatrix.SetT(EkzVector4(c, 0.0, 0.0));
        lCluster->SetTransformLinkMatrix(lMatrix);
        lSkin->AddCluster(lCluster);
    }
    lMesh->AddDeformer(lSkin);
    for (int i = kConstraintEvery; i < pJoints; i += kConstraintEvery)
    {
        EkzConstraintParent* lConstraint =
            EkzConstraintParent::Create(pScene, ("parent" + std::to_string(i)).c_str());
        lConstraint->SetConstrainedObject(lJoints[i]);
        lConstraint->AddConstraintSource(lJoints[i - kConstraintEvery / 2]);
    }
    return lJoints[0];
}

// Builds the tree in one scene and clones it into another, each measured with its bytes held.
template <class Build> void CloneOverBuild(benchmark::State& pState, Build&& pBuild)
{
    InstallCountingHooks();
    const int lNodes = static_cast<int>(pState.range(0));
    EkzManager* lManager = EkzManager::Create();
    double lBuildSeconds = 0.0, lCloneSeconds = 0.0;
    long long lBuildBytes = 0, lCloneBytes = 0;
    for (auto _ : pState)
    {
        EkzScene* lSource = EkzScene::Create(lManager, "source");
        EkzScene* lTarget = EkzScene::Create(lManager, "target");
        long long lHeld = gsHeld.load();
        auto lStart = std::chrono::steady_clock::now();
        EkzNode* lTop = pBuild(lSource, lNodes);
        lBuildSeconds += Since(lStart);
        lBuildBytes += gsHeld.load() - lHeld;

        lHeld = gsHeld.load();
        lStart = std::chrono::steady_clock::now();
        EkzObject* lClone = EkzCloneManager::Clone(lTop, lTarget);
        lCloneSeconds += Since(lStart);
        lCloneBytes += gsHeld.load() - lHeld;
        if (lClone == lTop)
            pState.SkipWithError("the tree was not cloned");

        pState.PauseTiming();
        lTarget->Destroy(true);
        lSource->Destroy(true);
        pState.ResumeTiming();
    }
    const double lRuns = static_cast<double>(pState.iterations());
    pState.counters["build_s"] = lBuildSeconds / lRuns;
    pState.counters["clone_s"] = lCloneSeconds / lRuns;
    pState.counters["clone_us_per_node"] = lCloneSeconds / lRuns / lNodes * 1e6;
    pState.counters["clone_over_build"] = lBuildSeconds > 0.0 ? lCloneSeconds / lBuildSeconds : 0.0;
    pState.counters["build_bytes_per_node"] = static_cast<double>(lBuildBytes) / lRuns / lNodes;
    pState.counters["clone_bytes_per_node"] = static_cast<double>(lCloneBytes) / lRuns / lNodes;
    lManager->Destroy();
}

void BM_DeepCloneOverBuild(benchmark::State& pState)
{
    CloneOverBuild(pState, NullTree);
}
BENCHMARK(BM_DeepCloneOverBuild)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_RigCloneOverBuild(benchmark::State& pState)
{
    CloneOverBuild(pState, Rig);
}
BENCHMARK(BM_RigCloneOverBuild)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(1);
} // namespace
