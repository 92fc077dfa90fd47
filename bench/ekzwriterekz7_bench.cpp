// The version-7 writer against the field layer in the same run: exporting a scene of 100,000
// nodes (below the root, each with ten properties that differ from their defaults: the three
// local transforms and seven user properties) through the exporter to a binary file, against
// writing the same node records with the same "P" records straight through the file object in a
// loop. Both write a 64-bit binary file to the temporary folder; the ratio of the two times is
// the cost of walking the scene, choosing what to write, the definitions and the connections.
#include "ekzsdk/core/base/ekzutils.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekzexporter.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekznode.h"

#include "benchsupport.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{
const int kNodes = 100000;
const int kUserProperties = 7;

std::string UserName(int pIndex)
{
    return "User" + std::to_string(pIndex);
}

struct Scene
{
    Scene()
    {
        mManager = EkzManager::Create();
        mScene = EkzScene::Create(mManager, "scene");
        EkzNode* lRoot = mScene->GetRootNode();
        for (int i = 0; i < kNodes; ++i)
        {
            EkzNode* lNode = EkzNode::Create(mScene, ("Node" + std::to_string(i)).c_str());
            lRoot->AddChild(lNode);
            lNode->LclTranslation.Set(EkzDouble3(i, 1, 2));
            lNode->LclRotation.Set(EkzDouble3(0, i % 360, 0));
            lNode->LclScaling.Set(EkzDouble3(2, 2, 2));
            for (int k = 0; k < kUserProperties; ++k)
            {
                EkzProperty lProperty = EkzProperty::Create(lNode, EkzDoubleDT, UserName(k).c_str());
                lProperty.ModifyFlag(EkzPropertyFlags::eUserDefined, true);
                lProperty.ModifyFlag(EkzPropertyFlags::eAnimatable, true);
                const double lValue = i + k * 0.5;
                lProperty.Set(&lValue, eEkzDouble);
            }
        }
    }
    ~Scene() { mManager->Destroy(); }
    EkzManager* mManager;
    EkzScene* mScene;
};

void BM_ExportNodes(benchmark::State& pState)
{
    Scene lScene;
    const std::string lPath = EkzBench::SystemTempFile("ekz-writer-bench-export.ekz");
    EkzExporter* lExporter = EkzExporter::Create(lScene.mManager, "exporter");
    for (auto _ : pState)
    {
        lExporter->Initialize(lPath.c_str(), 0);
        if (!lExporter->Export(lScene.mScene))
            pState.SkipWithError(lExporter->GetStatus().GetErrorString());
    }
    lExporter->Destroy();
    std::remove(lPath.c_str());
    pState.counters["nodes"] = kNodes;
}

void BM_FieldLayerNodeRecords(benchmark::State& pState)
{
    const std::string lPath = EkzBench::SystemTempFile("ekz-writer-bench-fields.ekz");
    std::vector<std::string> lUserNames;
    for (int k = 0; k < kUserProperties; ++k)
        lUserNames.push_back(UserName(k));
    for (auto _ : pState)
    {
        EkzStatus lStatus;
        EkzIO lIO(EkzIO::BinaryLarge, lStatus);
        EkzBench::CreateEkz7File(lIO, lPath);
        lIO.FieldWriteBegin("Objects");
        lIO.FieldWriteBlockBegin();
        for (int i = 0; i < kNodes; ++i)
        {
            lIO.FieldWriteBegin("Model");
            lIO.FieldWriteLL(i + 1);
            lIO.FieldWriteS(("Model::Node" + std::to_string(i)).c_str());
            lIO.FieldWriteS("Null");
            lIO.FieldWriteBlockBegin();
            lIO.FieldWriteI("Version", 232);
            lIO.FieldWriteBegin("Properties70");
            lIO.FieldWriteBlockBegin();
            EkzBench::WriteDouble3Record(lIO, "Lcl Translation", i, 1, 2);
            EkzBench::WriteDouble3Record(lIO, "Lcl Rotation", 0, i % 360, 0);
            EkzBench::WriteDouble3Record(lIO, "Lcl Scaling", 2, 2, 2);
            for (int k = 0; k < kUserProperties; ++k)
            {
                const double lValue = i + k * 0.5;
                lIO.FieldWriteBegin("P");
                lIO.FieldWriteS(lUserNames[k].c_str());
                lIO.FieldWriteS("Number");
                lIO.FieldWriteS("");
                lIO.FieldWriteS("AU");
                lIO.FieldWriteD(lValue);
                lIO.FieldWriteD(lValue);
                lIO.FieldWriteD(lValue);
                lIO.FieldWriteEnd();
            }
            lIO.FieldWriteBlockEnd();
            lIO.FieldWriteEnd();
            lIO.FieldWriteBlockEnd();
            lIO.FieldWriteEnd();
        }
        lIO.FieldWriteBlockEnd();
        lIO.FieldWriteEnd();
        lIO.ProjectCloseSection();
        if (!lIO.ProjectClose())
            pState.SkipWithError(lStatus.GetErrorString());
    }
    std::remove(lPath.c_str());
    pState.counters["nodes"] = kNodes;
}
} // namespace

BENCHMARK(BM_ExportNodes)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FieldLayerNodeRecords)->Unit(benchmark::kMillisecond)->Iterations(3);
