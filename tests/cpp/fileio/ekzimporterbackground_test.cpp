// A manager destroyed while background imports still run into its scenes: the destruction waits
// for the workers, which take turns in the object model and share its process-wide criteria.
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/fileio/ekzexporter.h"
#include "ekzsdk/fileio/ekzimporter.h"
#include "ekzsdk/fileio/ekziopluginregistry.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzcamera.h"
#include "ekzsdk/scene/geometry/ekzlight.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekznull.h"

#include "fileio/ekz/tempfolder.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
const int kImporters = 4;
const int kRounds = 200;

// A native file of a small hierarchy with a few attribute kinds.
void WriteScene(const std::string& pPath)
{
    EkzManager* lManager = EkzManager::Create();
    EkzScene* lScene = EkzScene::Create(lManager, "scene");
    EkzNode* lParent = lScene->GetRootNode();
    for (int i = 0; i < 24; ++i)
    {
        EkzNode* lNode = EkzNode::Create(lScene, ("n" + std::to_string(i)).c_str());
        if (i % 3 == 0)
            lNode->SetNodeAttribute(EkzCamera::Create(lScene, ""));
        else if (i % 3 == 1)
            lNode->SetNodeAttribute(EkzLight::Create(lScene, ""));
        else
            lNode->SetNodeAttribute(EkzNull::Create(lScene, ""));
        lParent->AddChild(lNode);
        if (i % 4 == 3)
            lParent = lNode;
    }
    EkzExporter* lExporter = EkzExporter::Create(lManager, "exporter");
    ASSERT_TRUE(lExporter->Initialize(pPath.c_str(), lManager->GetIOPluginRegistry()->GetNativeWriterFormat()))
        << lExporter->GetStatus().GetErrorString();
    ASSERT_TRUE(lExporter->Export(lScene)) << lExporter->GetStatus().GetErrorString();
    lManager->Destroy();
}
} // namespace

TEST(EkzImporterBackgroundTest, AManagerDestroyedWhileFourImportersRunWaitsForThem)
{
    TempFolder lFolder;
    const std::string lPath = lFolder.File("scene.ekz");
    WriteScene(lPath);
    ASSERT_FALSE(HasFatalFailure());
    int lStarted = 0;
    for (int lRound = 0; lRound < kRounds; ++lRound)
    {
        // Everything is made before the first run starts: the manager's objects are made from one
        // thread at a time, and from then on the workers make theirs.
        EkzManager* lManager = EkzManager::Create();
        EkzImporter* lImporters[kImporters];
        EkzScene* lScenes[kImporters];
        for (int i = 0; i < kImporters; ++i)
        {
            lImporters[i] = EkzImporter::Create(lManager, "");
            lScenes[i] = EkzScene::Create(lManager, "");
            ASSERT_TRUE(lImporters[i]->Initialize(lPath.c_str())) << lImporters[i]->GetStatus().GetErrorString();
        }
        for (int i = 0; i < kImporters; ++i)
            lStarted += lImporters[i]->Import(lScenes[i], true) ? 1 : 0;
        // Some workers are still reading, some waiting for their turn, some done and not polled.
        lManager->Destroy();
    }
    EXPECT_EQ(lStarted, kImporters * kRounds);
}
