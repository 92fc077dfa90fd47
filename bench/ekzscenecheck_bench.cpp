// The scene check at real sizes, each against a hand-written baseline in the same run:
// - the data pass with every geometry bit on a grid of 1,000,000 quads (normals by point, UVs and
//   colours by polygon vertex through index arrays, polygon groups by index, a skin of 100
//   clusters over all points) against a loop bounding the same index arrays held in
//   std::vectors (aim: within 2x);
// - the cycle check on a tree of 1,000,000 nodes, 10 children a node, against a depth-first walk
//   over std::vector children with a visited flag a node; the walk given the root alone, with no
//   list of the scene's objects, is timed too (root_only).
// The scenes are built once outside the timed loops; the counters give the seconds of both and
// their ratio.
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzcluster.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekzskin.h"
#include "ekzsdk/scene/shading/ekzsurfacelambert.h"
#include "ekzsdk/utils/ekzscenecheckutility.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace
{
const int kSide = 1000;
const int kClusters = 100;
const int kTreeNodes = 1000000;
const int kFanOut = 10;

double Since(std::chrono::steady_clock::time_point pStart)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - pStart).count();
}

void Ratio(benchmark::State& pState, double pCheck, double pBase)
{
    const double lRuns = static_cast<double>(pState.iterations() > 0 ? pState.iterations() : 1);
    pState.counters["check_s"] = pCheck / lRuns;
    pState.counters["baseline_s"] = pBase / lRuns;
    pState.counters["check_over_baseline"] = pBase > 0.0 ? pCheck / pBase : 0.0;
}

// The index arrays of the grid, as the baseline holds them.
struct Arrays
{
    int mPoints = 0;
    int mPolygons = 0;
    std::vector<int> mVertices;
    std::vector<int> mUVs;
    std::vector<int> mColors;
    std::vector<int> mGroups;
    std::vector<std::vector<int>> mClusters;
};

template <class T>
void FillIndexed(EkzLayerElementTemplate<T>* pElement, int pDirect, const std::vector<int>& pIndices)
{
    pElement->SetReferenceMode(EkzLayerElement::eIndexToDirect);
    pElement->GetDirectArray().Resize(pDirect);
    pElement->GetIndexArray().Resize(static_cast<int>(pIndices.size()));
    void* lTo = pElement->GetIndexArray().GetLocked(EkzLayerElementArray::eReadWriteLock);
    for (size_t i = 0; i < pIndices.size(); ++i)
        static_cast<int*>(lTo)[i] = pIndices[i];
    pElement->GetIndexArray().Release(&lTo);
}

EkzMesh* MakeGrid(EkzScene* pScene, Arrays& pArrays)
{
    const int lRow = kSide + 1;
    pArrays.mPoints = lRow * lRow;
    pArrays.mPolygons = kSide * kSide;
    EkzMesh* lMesh = EkzMesh::Create(pScene, "grid");
    lMesh->InitControlPoints(pArrays.mPoints);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
        {
            const int lCorner = y * lRow + x;
            lMesh->BeginPolygon();
            for (int lPoint : {lCorner, lCorner + 1, lCorner + lRow + 1, lCorner + lRow})
            {
                lMesh->AddPolygon(lPoint);
                pArrays.mVertices.push_back(lPoint);
                pArrays.mUVs.push_back(lPoint % 64);
                pArrays.mColors.push_back(lPoint % 7);
            }
            lMesh->EndPolygon();
            pArrays.mGroups.push_back((x / 100) * 10 + y / 100);
        }
    EkzNode* lNode = EkzNode::Create(pScene, "grid");
    lNode->SetNodeAttribute(lMesh);
    pScene->GetRootNode()->AddChild(lNode);
    lNode->AddMaterial(EkzSurfaceLambert::Create(pScene, "material"));

    EkzLayerElementNormal* lNormals = lMesh->CreateElementNormal();
    lNormals->SetMappingMode(EkzLayerElement::eByControlPoint);
    lNormals->SetReferenceMode(EkzLayerElement::eDirect);
    lNormals->GetDirectArray().Resize(pArrays.mPoints);
    EkzLayerElementUV* lUVs = lMesh->CreateElementUV("uv");
    lUVs->SetMappingMode(EkzLayerElement::eByPolygonVertex);
    FillIndexed(lUVs, 64, pArrays.mUVs);
    EkzLayerElementVertexColor* lColors = lMesh->CreateElementVertexColor();
    lColors->SetMappingMode(EkzLayerElement::eByPolygonVertex);
    FillIndexed(lColors, 7, pArrays.mColors);
    EkzLayerElementPolygonGroup* lGroups = lMesh->CreateElementPolygonGroup();
    lGroups->SetMappingMode(EkzLayerElement::eByPolygon);
    FillIndexed(lGroups, 100, pArrays.mGroups);
    lGroups->SetReferenceMode(EkzLayerElement::eIndex);

    EkzSkin* lSkin = EkzSkin::Create(pScene, "skin");
    lMesh->AddDeformer(lSkin);
    pArrays.mClusters.resize(kClusters);
    for (int c = 0; c < kClusters; ++c)
    {
        EkzCluster* lCluster = EkzCluster::Create(pScene, "cluster");
        lSkin->AddCluster(lCluster);
        lCluster->SetLink(lNode);
        lCluster->SetLinkMode(EkzCluster::eAdditive);
    }
    for (int p = 0; p < pArrays.mPoints; ++p)
    {
        lSkin->GetCluster(p % kClusters)->AddControlPointIndex(p, 1.0);
        pArrays.mClusters[p % kClusters].push_back(p);
    }
    return lMesh;
}

bool AnyOutside(const std::vector<int>& pValues, int pLow, int pHigh)
{
    for (int lValue : pValues)
        if (lValue < pLow || lValue >= pHigh)
            return true;
    return false;
}

void BM_SceneCheckDataPass(benchmark::State& pState)
{
    EkzManager* lManager = EkzManager::Create();
    EkzScene* lScene = EkzScene::Create(lManager, "scene");
    Arrays lArrays;
    MakeGrid(lScene, lArrays);
    EkzSceneCheckUtility lCheck(lScene, nullptr);
    double lCheckSeconds = 0.0;
    double lBaseSeconds = 0.0;
    for (auto _ : pState)
    {
        auto lStart = std::chrono::steady_clock::now();
        const bool lValid = lCheck.Validate(EkzSceneCheckUtility::eCheckGeometryData, false);
        lCheckSeconds += Since(lStart);
        if (!lValid)
            pState.SkipWithError("the grid does not pass the check");

        lStart = std::chrono::steady_clock::now();
        bool lBad = AnyOutside(lArrays.mVertices, 0, lArrays.mPoints);
        lBad = AnyOutside(lArrays.mUVs, -1, 64) || lBad;
        lBad = AnyOutside(lArrays.mColors, -1, 7) || lBad;
        lBad = AnyOutside(lArrays.mGroups, -1, lArrays.mPolygons) || lBad;
        for (const std::vector<int>& lCluster : lArrays.mClusters)
            lBad = AnyOutside(lCluster, 0, lArrays.mPoints) || lBad;
        lBaseSeconds += Since(lStart);
        benchmark::DoNotOptimize(lBad);
    }
    Ratio(pState, lCheckSeconds, lBaseSeconds);
    lManager->Destroy();
}

struct PlainNode
{
    std::vector<int> mChildren;
};

// Breadth-first numbering: node i's children are kFanOut * i + 1 .. kFanOut * i + kFanOut.
void BM_SceneCheckCycles(benchmark::State& pState)
{
    EkzManager* lManager = EkzManager::Create();
    EkzScene* lScene = EkzScene::Create(lManager, "scene");
    std::vector<EkzNode*> lNodes(kTreeNodes);
    std::vector<PlainNode> lPlain(kTreeNodes);
    for (int i = 0; i < kTreeNodes; ++i)
    {
        lNodes[i] = EkzNode::Create(lScene, "n");
        if (i == 0)
        {
            lScene->GetRootNode()->AddChild(lNodes[i]);
            continue;
        }
        const int lParent = (i - 1) / kFanOut;
        lNodes[lParent]->AddChild(lNodes[i]);
        lPlain[lParent].mChildren.push_back(i);
    }
    EkzSceneCheckUtility lCheck(lScene, nullptr);
    double lCheckSeconds = 0.0;
    double lBaseSeconds = 0.0;
    double lRootSeconds = 0.0;
    const EkzArray<EkzObject*> lNone;
    for (auto _ : pState)
    {
        auto lStart = std::chrono::steady_clock::now();
        const bool lCycles = lCheck.HaveCycles();
        lCheckSeconds += Since(lStart);
        if (lCycles)
            pState.SkipWithError("the tree has a cycle");

        lStart = std::chrono::steady_clock::now();
        std::vector<unsigned char> lState(kTreeNodes, 0);
        std::vector<std::pair<int, size_t>> lStack{{0, 0}};
        lState[0] = 1;
        bool lFound = false;
        while (!lStack.empty())
        {
            auto& lTop = lStack.back();
            const std::vector<int>& lChildren = lPlain[static_cast<size_t>(lTop.first)].mChildren;
            if (lTop.second >= lChildren.size())
            {
                lState[static_cast<size_t>(lTop.first)] = 2;
                lStack.pop_back();
                continue;
            }
            const int lChild = lChildren[lTop.second++];
            if (lState[static_cast<size_t>(lChild)] == 1)
                lFound = true;
            else if (lState[static_cast<size_t>(lChild)] == 0)
            {
                lState[static_cast<size_t>(lChild)] = 1;
                lStack.push_back({lChild, 0});
            }
        }
        lBaseSeconds += Since(lStart);
        benchmark::DoNotOptimize(lFound);

        lStart = std::chrono::steady_clock::now();
        const bool lRootCycles = EkzNode::HasLoopBelow(lScene->GetRootNode(), lNone);
        lRootSeconds += Since(lStart);
        if (lRootCycles)
            pState.SkipWithError("the tree has a cycle below the root");
    }
    Ratio(pState, lCheckSeconds, lBaseSeconds);
    pState.counters["root_only_over_baseline"] = lBaseSeconds > 0.0 ? lRootSeconds / lBaseSeconds : 0.0;
    lManager->Destroy();
}
} // namespace

BENCHMARK(BM_SceneCheckDataPass)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SceneCheckCycles)->Unit(benchmark::kMillisecond)->Iterations(3);
