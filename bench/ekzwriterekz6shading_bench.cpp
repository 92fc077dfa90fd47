// The version-6 writer's shading and deformer records against the version-7 writer in the same
// run: 1,000 Phong materials, each with a file texture on its diffuse colour, and a mesh of
// 100,000 points with a 16-cluster skin (four influences a point) exported as a 6100 binary file
// and as a 7400 binary file. Counters hold the seconds and the peaks of bytes held through the
// allocation hooks while writing (the scene is held before and not counted) and their ratios.
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/fileio/ekzexporter.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzcluster.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekznull.h"
#include "ekzsdk/scene/geometry/ekzskin.h"
#include "ekzsdk/scene/shading/ekzfiletexture.h"
#include "ekzsdk/scene/shading/ekzsurfacephong.h"

#include "benchsupport.h"
#include "countinghooks.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace
{
using EkzBench::CountAgainstBase;
using EkzBench::SystemTempFile;

// Compares the two writers on one scene heavy in materials, textures and skin weights. MakeScene
// fills it from fixed formulas, so every run exports the same data. The benchmark then sends each
// Export through Measure, version 7 before version 6, and hands the seconds and peaks to
// CountAgainstBase. The cluster layout ties three constants together: kClusters has to equal
// kInfluences squared for each point to receive its full set of weights.
const int kMaterials = 1000;
const int kPoints = 100000;
const int kClusters = 16;
const int kInfluences = 4;
const int kVersion6Binary = 3;
const int kVersion7Binary = 0;

EkzScene* MakeScene(EkzManager* pManager)
{
    EkzScene* lScene = EkzScene::Create(pManager, "scene");
    EkzMesh* lMesh = EkzMesh::Create(lScene, "body");
    lMesh->InitControlPoints(kPoints);
    EkzVector4* lPoints = lMesh->GetControlPoints();
    // Points are laid out in rows of 317 with a small ripple: point 1000 becomes (49, 3, 0.1).
    for (int i = 0; i < kPoints; ++i)
        lPoints[i] = EkzVector4(i % 317, i / 317, 0.01 * (i % 11), 1.0);
    EkzNode* lNode = EkzNode::Create(lScene, "body");
    lNode->SetNodeAttribute(lMesh);
    lScene->GetRootNode()->AddChild(lNode);
    for (int m = 0; m < kMaterials; ++m)
    {
        const std::string lName = "material" + std::to_string(m);
        EkzSurfacePhong* lPhong = EkzSurfacePhong::Create(lScene, lName.c_str());
        // Each material gets its own red value, from 0 to 0.999, so no two share a diffuse colour.
        lPhong->Diffuse.Set(EkzDouble3(0.001 * m, 0.5, 0.25));
        lPhong->Shininess.Set(m % 64);
        lNode->AddMaterial(lPhong);
        EkzFileTexture* lTexture = EkzFileTexture::Create(lScene, ("texture" + std::to_string(m)).c_str());
        // The paths are plain strings; nothing here creates an image at either of them.
        lTexture->SetFileName(("/textures/t" + std::to_string(m) + ".png").c_str());
        lTexture->SetRelativeFileName(("textures/t" + std::to_string(m) + ".png").c_str());
        // The texture is connected to the Diffuse property itself and not to the material object.
        lPhong->Diffuse.ConnectSrcObject(lTexture);
    }
    EkzSkin* lSkin = EkzSkin::Create(lScene, "skin");
    lMesh->AddDeformer(lSkin);
    // The four weights add up to 1, and the four clusters of a group take one each.
    const double kWeights[kInfluences] = {0.4, 0.3, 0.2, 0.1};
    for (int c = 0; c < kClusters; ++c)
    {
        const std::string lName = "bone" + std::to_string(c);
        EkzNode* lBone = EkzNode::Create(lScene, lName.c_str());
        lBone->SetNodeAttribute(EkzNull::Create(lScene, lName.c_str()));
        lScene->GetRootNode()->AddChild(lBone);
        EkzCluster* lCluster = EkzCluster::Create(lScene, lName.c_str());
        lCluster->SetLink(lBone);
        // Clusters 0 to 3 form group 0, clusters 4 to 7 group 1, and so on. A group owns the
        // points whose index modulo 4 is its number, so point 6 belongs to group 2 and is weighted
        // by clusters 8 to 11.
        const int lGroup = c / kInfluences;
        // Rounds up, so a point count that does not divide by 4 is still covered: 10 points and
        // group 1 would give (10 - 1 + 3) / 4 = 3, for points 1, 5 and 9. With 100,000 points each
        // cluster has 25,000.
        const int lCount = (kPoints - lGroup + kInfluences - 1) / kInfluences;
        // Sizes both arrays, so it has to come before the pointers are fetched and filled.
        lCluster->SetControlPointIWCount(lCount);
        int* lIndices = lCluster->GetControlPointIndices();
        double* lWeights = lCluster->GetControlPointWeights();
        for (int j = 0; j < lCount; ++j)
        {
            lIndices[j] = lGroup + kInfluences * j;
            lWeights[j] = kWeights[c % kInfluences];
        }
        lCluster->SetTransformLinkMatrix(
            EkzAMatrix(EkzVector4(c * 10.0, 0.0, 0.0), EkzVector4(), EkzVector4(1.0, 1.0, 1.0)));
        lSkin->AddCluster(lCluster);
    }
    return lScene;
}

bool Export(EkzManager* pManager, EkzScene* pScene, const std::string& pPath, int pFormat, const char* pVersion)
{
    EkzExporter* lExporter = EkzExporter::Create(pManager, "exporter");
    bool lDone = lExporter->Initialize(pPath.c_str(), pFormat);
    lExporter->SetFileExportVersion(pVersion);
    // Export is not tried after a failed Initialize, while the exporter is destroyed in both
    // cases.
    lDone = lDone && lExporter->Export(pScene);
    lExporter->Destroy();
    return lDone;
}

void BM_ShadedSkinned6100Against7400(benchmark::State& pState)
{
    InstallCountingHooks();
    const std::string lPath6 = SystemTempFile("ekz-writer6-shading-bench-6.ekz");
    const std::string lPath7 = SystemTempFile("ekz-writer6-shading-bench-7.ekz");
    EkzManager* lManager = EkzManager::Create();
    EkzScene* lScene = MakeScene(lManager);
    double lWrite6 = 0.0, lWrite7 = 0.0;
    long long lPeak6 = 0, lPeak7 = 0;
    for (auto _ : pState)
    {
        bool lOk = Measure([&] { return Export(lManager, lScene, lPath7, kVersion7Binary, "EKZ201400"); }, lWrite7,
                           lPeak7);
        lOk = lOk && Measure([&] { return Export(lManager, lScene, lPath6, kVersion6Binary, "EKZ201000"); },
                             lWrite6, lPeak6);
        if (!lOk)
        {
            pState.SkipWithError("a write failed");
            // SkipWithError does not leave a range-based loop by itself. Breaking out still
            // reaches the cleanup below.
            break;
        }
        // The version-6 seconds alone become the benchmark's time; the version-7 write shows up in
        // the counters.
        pState.SetIterationTime(lWrite6);
    }
    lManager->Destroy();
    std::remove(lPath6.c_str());
    std::remove(lPath7.c_str());
    CountAgainstBase(pState, "write6100", "write7400", lWrite6, lWrite7, lPeak6, lPeak7);
}
} // namespace

BENCHMARK(BM_ShadedSkinned6100Against7400)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
