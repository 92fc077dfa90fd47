// Deformers through version-7 binary files. A mesh of 1,000,000 points (quads, normals by control
// point) with a 16-cluster skin, four influences a point, and two full targets that each move
// 10 % of the points is written by the exporter and read by the importer, against the same mesh
// without deformers in the same run: counters hold the seconds, the peaks of bytes held through
// the allocation hooks while writing and reading (the scene written is held before and not
// counted; the scene read is), and their ratios. The second benchmark reads the mesh with 1, 2
// and 4 targets, each on its own channel, and the plain mesh: what each read takes after the
// reader's last progress step (the scene check and the repairs, of which only the rebuild of full
// targets grows with them) above the plain mesh's, and the ratios of those extras, 2 over 1 and
// 4 over 1, show whether the rebuild grows linearly.
#include "ekzsdk/core/base/ekzutils.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/fileio/ekzimporter.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzblendshape.h"
#include "ekzsdk/scene/geometry/ekzblendshapechannel.h"
#include "ekzsdk/scene/geometry/ekzcluster.h"
#include "ekzsdk/scene/geometry/ekzlayer.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekznull.h"
#include "ekzsdk/scene/geometry/ekzshape.h"
#include "ekzsdk/scene/geometry/ekzskin.h"

#include "benchsupport.h"
#include "countinghooks.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <time.h>
#include <vector>

namespace
{
using EkzBench::CountAgainstBase;
using EkzBench::ExportScene;
using EkzBench::Ratio;
using EkzBench::SystemTempFile;

const int kSide = 1000;
const int kPoints = kSide * kSide;
const int kClusters = 16;
const int kInfluences = 4;

EkzMesh* MakeMesh(EkzScene* pScene)
{
    EkzMesh* lMesh = EkzMesh::Create(pScene, "grid");
    lMesh->InitControlPoints(kPoints);
    EkzVector4* lPoints = lMesh->GetControlPoints();
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            lPoints[y * kSide + x] = EkzVector4(x, y, 0.01 * ((x * 7 + y * 3) % 11), 1.0);
    for (int y = 0; y + 1 < kSide; ++y)
        for (int x = 0; x + 1 < kSide; ++x)
        {
            const int lCorner = y * kSide + x;
            lMesh->BeginPolygon();
            for (int lIndex : {lCorner, lCorner + 1, lCorner + kSide + 1, lCorner + kSide})
                lMesh->AddPolygon(lIndex);
            lMesh->EndPolygon();
        }
    EkzLayerElementNormal* lNormals = lMesh->CreateElementNormal();
    lNormals->SetMappingMode(EkzLayerElement::eByControlPoint);
    lNormals->SetReferenceMode(EkzLayerElement::eDirect);
    lNormals->GetDirectArray().Resize(kPoints);
    for (int i = 0; i < kPoints; ++i)
        lNormals->GetDirectArray().SetAt(i, EkzVector4(0.0, 0.01 * (i % 7), 1.0, 1.0));
    EkzNode* lNode = EkzNode::Create(pScene, "grid");
    lNode->SetNodeAttribute(lMesh);
    pScene->GetRootNode()->AddChild(lNode);
    return lMesh;
}

// Point i is bound to the four clusters of its group (i modulo 4), with weights 0.4 to 0.1, so
// each cluster holds a quarter of the points in increasing order.
void AddSkin(EkzScene* pScene, EkzMesh* pMesh)
{
    EkzSkin* lSkin = EkzSkin::Create(pScene, "skin");
    pMesh->AddDeformer(lSkin);
    const double kWeights[kInfluences] = {0.4, 0.3, 0.2, 0.1};
    for (int c = 0; c < kClusters; ++c)
    {
        const std::string lName = "bone" + std::to_string(c);
        EkzNode* lBone = EkzNode::Create(pScene, lName.c_str());
        lBone->SetNodeAttribute(EkzNull::Create(pScene, lName.c_str()));
        lBone->LclTranslation.Set(EkzDouble3(c % 4 * 250.0, c / 4 * 250.0, 0.0));
        pScene->GetRootNode()->AddChild(lBone);
        EkzCluster* lCluster = EkzCluster::Create(pScene, lName.c_str());
        lCluster->SetLink(lBone);
        const int lGroup = c / kInfluences;
        const int lCount = (kPoints - lGroup + kInfluences - 1) / kInfluences;
        lCluster->SetControlPointIWCount(lCount);
        int* lIndices = lCluster->GetControlPointIndices();
        double* lWeights = lCluster->GetControlPointWeights();
        for (int j = 0; j < lCount; ++j)
        {
            lIndices[j] = lGroup + kInfluences * j;
            lWeights[j] = kWeights[c % kInfluences];
        }
        lCluster->SetTransformMatrix(EkzAMatrix());
        lCluster->SetTransformLinkMatrix(EkzAMatrix(EkzVector4(c % 4 * 250.0, c / 4 * 250.0, 0.0),
                                                    EkzVector4(), EkzVector4(1.0, 1.0, 1.0)));
        lSkin->AddCluster(lCluster);
    }
}

// pTargets full copies of the base, target t moving the points whose index ends in digit t, each
// on a channel of its own.
void AddTargets(EkzScene* pScene, EkzMesh* pMesh, int pTargets)
{
    EkzBlendShape* lBlend = EkzBlendShape::Create(pScene, "blend");
    pMesh->AddDeformer(lBlend);
    const EkzVector4* lBase = pMesh->GetControlPoints();
    for (int t = 0; t < pTargets; ++t)
    {
        const std::string lName = "target" + std::to_string(t);
        EkzBlendShapeChannel* lChannel = EkzBlendShapeChannel::Create(pScene, lName.c_str());
        lBlend->AddBlendShapeChannel(lChannel);
        EkzShape* lShape = EkzShape::Create(pScene, lName.c_str());
        lShape->InitControlPoints(kPoints);
        EkzVector4* lPoints = lShape->GetControlPoints();
        for (int i = 0; i < kPoints; ++i)
            lPoints[i] = i % 10 == t % 10 ? lBase[i] + EkzVector4(0.0, 0.0, 0.5 + 0.1 * t, 0.0) : lBase[i];
        lChannel->AddTargetShape(lShape);
    }
}

EkzScene* MakeScene(EkzManager* pManager, bool pSkin, int pTargets)
{
    EkzScene* lScene = EkzScene::Create(pManager, "scene");
    EkzMesh* lMesh = MakeMesh(lScene);
    if (pSkin)
        AddSkin(lScene, lMesh);
    if (pTargets > 0)
        AddTargets(lScene, lMesh, pTargets);
    return lScene;
}

// What one read costs: the seconds and the processor seconds of the read itself (not the
// destruction of what it made), the same from the reader's last progress step (its last
// connection) to the end, which holds the scene check and the repairs after reading, the target
// rebuild among them; the peak of bytes held above what was held before, and the bytes the
// scene read holds.
struct ReadCost
{
    double mSeconds = 0.0;
    double mProcessorSeconds = 0.0;
    double mTailSeconds = 0.0;
    double mTailProcessorSeconds = 0.0;
    long long mPeak = 0;
    long long mScene = 0;
};

double ThreadSeconds()
{
    timespec lNow{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &lNow);
    return static_cast<double>(lNow.tv_sec) + 1e-9 * static_cast<double>(lNow.tv_nsec);
}

struct LastStep
{
    std::chrono::steady_clock::time_point mTime;
    double mProcessorSeconds = 0.0;
};

// The importer's completion reports 100; every step of the reader before it less.
bool KeepStep(void* pArgs, float pPercentage, const char*)
{
    if (pPercentage < 100.0f)
    {
        LastStep& lStep = *static_cast<LastStep*>(pArgs);
        lStep.mTime = std::chrono::steady_clock::now();
        lStep.mProcessorSeconds = ThreadSeconds();
    }
    return true;
}

// Reads into a manager of its own, destroyed with the scene read.
bool Import(const std::string& pPath, ReadCost& pCost)
{
    const long long lBefore = gsHeld.load();
    gsPeak = lBefore;
    const auto lStart = std::chrono::steady_clock::now();
    const double lProcessorStart = ThreadSeconds();
    LastStep lStep{lStart, lProcessorStart};
    EkzManager* lManager = EkzManager::Create();
    EkzScene* lScene = EkzScene::Create(lManager, "read");
    EkzImporter* lImporter = EkzImporter::Create(lManager, "importer");
    lImporter->SetProgressCallback(KeepStep, &lStep);
    const bool lDone = lImporter->Initialize(pPath.c_str(), -1, nullptr) && lImporter->Import(lScene);
    const auto lEnd = std::chrono::steady_clock::now();
    const double lProcessorEnd = ThreadSeconds();
    pCost.mSeconds = std::chrono::duration<double>(lEnd - lStart).count();
    pCost.mProcessorSeconds = lProcessorEnd - lProcessorStart;
    pCost.mTailSeconds = std::chrono::duration<double>(lEnd - lStep.mTime).count();
    pCost.mTailProcessorSeconds = lProcessorEnd - lStep.mProcessorSeconds;
    pCost.mScene = gsHeld.load() - lBefore;
    lManager->Destroy();
    pCost.mPeak = gsPeak.load() - lBefore;
    return lDone;
}

// Adds a read's seconds and keeps its peak.
bool MeasureRead(const std::string& pPath, double& pSeconds, long long& pPeak)
{
    ReadCost lCost;
    const bool lOk = Import(pPath, lCost);
    pSeconds += lCost.mSeconds;
    pPeak = std::max(pPeak, lCost.mPeak);
    return lOk;
}

// Large blocks always come fresh from the system and go back when freed. With the allocator's
// moving threshold a read may instead reuse the pages an earlier read freed, or not, which moves
// the cost of one read by more than a target's share.
void FixLargeBlocks()
{
    static const bool sFixed = mallopt(M_MMAP_THRESHOLD, 1 << 20) == 1;
    (void)sFixed;
}

void BM_DeformedMeshAgainstPlainMesh(benchmark::State& pState)
{
    InstallCountingHooks();
    FixLargeBlocks();
    const std::string lPlainPath = SystemTempFile("ekzdeformersbench-plain.ekz");
    const std::string lDeformedPath = SystemTempFile("ekzdeformersbench-deformed.ekz");
    EkzManager* lManager = EkzManager::Create();
    EkzScene* lPlain = MakeScene(lManager, false, 0);
    EkzScene* lDeformed = MakeScene(lManager, true, 2);

    double lWrite = 0.0, lRead = 0.0, lPlainWrite = 0.0, lPlainRead = 0.0;
    long long lWritePeak = 0, lReadPeak = 0, lPlainWritePeak = 0, lPlainReadPeak = 0;
    for (auto _ : pState)
    {
        bool lOk =
            Measure([&] { return ExportScene(lManager, lPlain, lPlainPath); }, lPlainWrite, lPlainWritePeak);
        lOk = lOk && MeasureRead(lPlainPath, lPlainRead, lPlainReadPeak);
        lOk = lOk &&
              Measure([&] { return ExportScene(lManager, lDeformed, lDeformedPath); }, lWrite, lWritePeak);
        lOk = lOk && MeasureRead(lDeformedPath, lRead, lReadPeak);
        if (!lOk)
        {
            pState.SkipWithError("a write or a read failed");
            break;
        }
        pState.SetIterationTime(lWrite + lRead);
    }
    lManager->Destroy();
    std::remove(lPlainPath.c_str());
    std::remove(lDeformedPath.c_str());
    CountAgainstBase(pState, "write", "plain", lWrite, lPlainWrite, lWritePeak, lPlainWritePeak);
    CountAgainstBase(pState, "read", "plain", lRead, lPlainRead, lReadPeak, lPlainReadPeak);
}

// Each file is read once an iteration and the best processor seconds of the iterations count:
// on a busy machine the wall time of a 1M-point read varies by more than one target's share.
void BM_TargetRebuildGrowth(benchmark::State& pState)
{
    InstallCountingHooks();
    FixLargeBlocks();
    const int kTargetCounts[] = {0, 1, 2, 4};
    std::vector<std::string> lPaths;
    bool lWritten = true;
    for (int lTargets : kTargetCounts)
    {
        EkzManager* lManager = EkzManager::Create();
        lPaths.push_back(SystemTempFile("ekzdeformersbench-targets" + std::to_string(lTargets) + ".ekz"));
        lWritten = ExportScene(lManager, MakeScene(lManager, false, lTargets), lPaths.back()) && lWritten;
        lManager->Destroy();
    }
    if (!lWritten)
        pState.SkipWithError("a write failed");
    std::vector<ReadCost> lBest(lPaths.size());
    for (ReadCost& lCost : lBest)
        lCost.mSeconds = lCost.mProcessorSeconds = lCost.mTailSeconds = lCost.mTailProcessorSeconds = 1e30;
    for (auto _ : pState)
    {
        if (!lWritten)
            break;
        double lTotal = 0.0;
        for (size_t f = 0; f < lPaths.size(); ++f)
        {
            ReadCost lCost;
            if (!Import(lPaths[f], lCost))
            {
                pState.SkipWithError("a read failed");
                break;
            }
            ReadCost& lKept = lBest[f];
            lKept.mSeconds = std::min(lKept.mSeconds, lCost.mSeconds);
            lKept.mProcessorSeconds = std::min(lKept.mProcessorSeconds, lCost.mProcessorSeconds);
            lKept.mTailSeconds = std::min(lKept.mTailSeconds, lCost.mTailSeconds);
            lKept.mTailProcessorSeconds = std::min(lKept.mTailProcessorSeconds, lCost.mTailProcessorSeconds);
            lKept.mPeak = std::max(lKept.mPeak, lCost.mPeak);
            lKept.mScene = lCost.mScene;
            lTotal += lCost.mSeconds;
        }
        pState.SetIterationTime(lTotal);
    }
    for (const std::string& lPath : lPaths)
        std::remove(lPath.c_str());
    // What each count of targets adds to the plain mesh's read, and the ratios of those extras.
    const auto lExtra = [&](size_t f, auto pMember)
    { return static_cast<double>(lBest[f].*pMember) - static_cast<double>(lBest[0].*pMember); };
    const auto lExtraRatio = [&](size_t f, auto pMember)
    { return Ratio(lExtra(f, pMember), lExtra(1, pMember)); };
    pState.counters["plain_read_s"] = lBest[0].mSeconds;
    pState.counters["plain_read_cpu_s"] = lBest[0].mProcessorSeconds;
    pState.counters["plain_after_objects_cpu_s"] = lBest[0].mTailProcessorSeconds;
    for (size_t f = 1; f < lPaths.size(); ++f)
    {
        const std::string lCount = std::to_string(kTargetCounts[f]);
        pState.counters["read" + lCount + "_s"] = lBest[f].mSeconds;
        pState.counters["read" + lCount + "_cpu_s"] = lBest[f].mProcessorSeconds;
        pState.counters["after_objects" + lCount + "_cpu_s"] = lBest[f].mTailProcessorSeconds;
        pState.counters["scene" + lCount + "_bytes"] = static_cast<double>(lBest[f].mScene);
        pState.counters["peak" + lCount + "_bytes"] = static_cast<double>(lBest[f].mPeak);
    }
    for (size_t f : {2u, 3u})
    {
        const std::string lRatio = std::to_string(kTargetCounts[f]) + "_over_1";
        pState.counters["rebuild_extra" + lRatio] = lExtraRatio(f, &ReadCost::mTailProcessorSeconds);
        pState.counters["rebuild_extra" + lRatio + "_wall"] = lExtraRatio(f, &ReadCost::mTailSeconds);
        pState.counters["scene_extra" + lRatio] = lExtraRatio(f, &ReadCost::mScene);
    }
}
} // namespace

BENCHMARK(BM_DeformedMeshAgainstPlainMesh)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TargetRebuildGrowth)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
