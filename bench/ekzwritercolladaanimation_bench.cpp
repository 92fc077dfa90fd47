// The COLLADA writer's animation against the COLLADA reader, in the same run: 1,000 nodes, each
// with 1,000-key translation, rotation and scaling curves on all three channels, exported in the
// decomposed form, against importing the file that export wrote. The counters give both times
// and their ratio.
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/fileio/ekzexporter.h"
#include "ekzsdk/fileio/ekzimporter.h"
#include "ekzsdk/fileio/ekziopluginregistry.h"
#include "ekzsdk/fileio/ekziosettings.h"
#include "ekzsdk/scene/animation/ekzanimcurve.h"
#include "ekzsdk/scene/animation/ekzanimlayer.h"
#include "ekzsdk/scene/animation/ekzanimstack.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekznode.h"

#include "benchsupport.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>

namespace
{
const int kNodes = 1000;
// With three properties of three channels on each node this makes 9,000 curves and 9,000,000 keys.
const int kKeys = 1000;

// Holds the animated scene for the whole run. It is exported repeatedly but not changed after the
// constructor, and the destructor releases it through the manager alone.
struct Scene
{
    Scene()
    {
        mManager = EkzManager::Create();
        mScene = EkzScene::Create(mManager, "scene");
        EkzAnimLayer* lLayer = EkzAnimLayer::Create(EkzAnimStack::Create(mScene, "take"), "layer");
        static const char* const kChannels[3] = {"X", "Y", "Z"};
        for (int n = 0; n < kNodes; ++n)
        {
            EkzNode* lNode = EkzNode::Create(mScene, ("node" + std::to_string(n)).c_str());
            mScene->GetRootNode()->AddChild(lNode);
            // Pointers to the node's own properties, so the curves made below are attached to the
            // node and not to copies.
            EkzProperty* const lProperties[3] = {&lNode->LclTranslation, &lNode->LclRotation, &lNode->LclScaling};
            for (int p = 0; p < 3; ++p)
                for (int c = 0; c < 3; ++c)
                {
                    // Each call asks for one channel of one property on the single layer. The
                    // nodes are new, so no curve exists yet, and the result is used at once, so
                    // the call has to create it.
                    EkzAnimCurve* lCurve = lProperties[p]->GetCurve(lLayer, kChannels[c], true);
                    // The key edits of a curve are bracketed by this call and KeyModifyEnd; keep
                    // the two paired when changing the loop.
                    lCurve->KeyModifyBegin();
                    for (int k = 0; k < kKeys; ++k)
                    {
                        EkzTime lTime;
                        // Thirty keys a second in rising order: key 0 is at 0 s and key 999 at
                        // 33.3 s.
                        lTime.SetSecondDouble(k / 30.0);
                        const int lIndex = lCurve->KeyAdd(lTime);
                        // Values stay between 1.0 and 1.999, so a scaling key is never zero. For k
                        // = 3, n = 5, c = 1 the sum is 27 and the value 1.027. As 7 and 1000 share
                        // no factor, the 1,000 keys of a curve all differ.
                        lCurve->KeySetValue(lIndex, static_cast<float>(1.0 + 0.001 * ((k * 7 + n + c) % 1000)));
                        lCurve->KeySetInterpolation(lIndex, EkzAnimCurveDef::eInterpolationCubic);
                    }
                    lCurve->KeyModifyEnd();
                }
        }
    }
    ~Scene() { mManager->Destroy(); }
    EkzManager* mManager;
    EkzScene* mScene;
};

void BM_ExportDecomposedCurvesAgainstTheirImport(benchmark::State& pState)
{
    Scene lScene;
    const std::string lPath = EkzBench::SystemTempFile("ekz-collada-animation-bench.dae");
    EkzIOSettings* lSettings = EkzIOSettings::Create(lScene.mManager, "settings");
    // Turns off the single matrix form, so translation, rotation and scaling are exported as
    // separate curves. The settings go to the exporter's Initialize; the importer is initialized
    // without them.
    lSettings->SetBoolProp("Export|AdvOptGrp|Collada|SingleMatrix", false);
    const int lWriter = lScene.mManager->GetIOPluginRegistry()->FindWriterIDByExtension("dae");
    const int lReader = lScene.mManager->GetIOPluginRegistry()->FindReaderIDByExtension("dae");
    double lExportSeconds = 0.0, lImportSeconds = 0.0;
    for (auto _ : pState)
    {
        auto lStart = std::chrono::steady_clock::now();
        EkzExporter* lExporter = EkzExporter::Create(lScene.mManager, "exporter");
        if (!lExporter->Initialize(lPath.c_str(), lWriter, lSettings) || !lExporter->Export(lScene.mScene))
            pState.SkipWithError(lExporter->GetStatus().GetErrorString());
        lExporter->Destroy();
        lExportSeconds += EkzBench::Seconds(lStart);

        // The import reads the file written just above, so it has to come second in each
        // iteration. Its span includes creating the target scene and the importer.
        lStart = std::chrono::steady_clock::now();
        EkzScene* lRead = EkzScene::Create(lScene.mManager, "read");
        EkzImporter* lImporter = EkzImporter::Create(lScene.mManager, "importer");
        if (!lImporter->Initialize(lPath.c_str(), lReader) || !lImporter->Import(lRead))
            pState.SkipWithError(lImporter->GetStatus().GetErrorString());
        lImporter->Destroy();
        lImportSeconds += EkzBench::Seconds(lStart);
        // Each iteration reads into a new scene. It is destroyed after the clock has been read, so
        // its teardown is not part of the import time, and it doesn't pile up in the manager.
        lRead->Destroy();
    }
    // Destroyed after the loop because every iteration passes the same settings object to a new
    // exporter.
    lSettings->Destroy();
    std::remove(lPath.c_str());
    pState.counters["export_s"] = lExportSeconds / pState.iterations();
    pState.counters["import_s"] = lImportSeconds / pState.iterations();
    // Above 1 means that writing the animation takes longer than reading it back.
    pState.counters["time_ratio"] = lExportSeconds / lImportSeconds;
}
} // namespace

BENCHMARK(BM_ExportDecomposedCurvesAgainstTheirImport)->Unit(benchmark::kMillisecond)->Iterations(2);
