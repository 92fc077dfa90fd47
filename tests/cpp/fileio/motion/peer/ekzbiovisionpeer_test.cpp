// A BVH file our writer made, read by an open peer importer: one animation channel per joint
// (end sites have none) and one rotation key per written frame.
#include "../biovisiontestfiles.h"

#include "ekzsdk/fileio/ekzexporter.h"

#include <assimp/cimport.h>
#include <assimp/scene.h>
#include <gtest/gtest.h>

#include <set>
#include <string>

namespace
{
class BiovisionPeer : public BiovisionFixture
{
};
} // namespace

TEST_F(BiovisionPeer, ThePeerReadsTheWrittenJointsAndOneRotationKeyPerFrame)
{
    EkzScene* lScene = ImportText(WalkBvh());
    ASSERT_NE(lScene, nullptr) << mMessage;
    // The selection has to be on the node before Export runs, since the writer is handed the scene
    // as it stands at that moment.
    lScene->GetRootNode()->GetChild(0)->GetChild(0)->SetSelected(true);
    const std::string lPath = TestFolder() + "ekz-bvh-peer.bvh";
    // The path goes on the fixture's list before the export, because a failing ASSERT below leaves
    // the test at once.
    mFiles.push_back(lPath);
    // Two frames are asked for here, and the peer must find just as many rotation keys on each
    // channel further down.
    mSettings->SetIntProp("Export|AdvOptGrp|FileFormat|Motion_Base|MotionFrameCount", 2);
    mSettings->mExportInfo.SetTimeMode(EkzTime::eFrames30);
    EkzExporter* lExporter = EkzExporter::Create(mManager, "exporter");
    const int lFormat = mManager->GetIOPluginRegistry()->FindWriterIDByExtension("bvh");
    ASSERT_TRUE(lExporter->Initialize(lPath.c_str(), lFormat, mSettings) && lExporter->Export(lScene))
        << lExporter->GetStatus().GetErrorString();
    lExporter->Destroy();

    const aiScene* lPeer = aiImportFile(lPath.c_str(), 0);
    ASSERT_NE(lPeer, nullptr) << aiGetErrorString();
    ASSERT_GE(lPeer->mNumAnimations, 1u);
    const aiAnimation* lAnimation = lPeer->mAnimations[0];
    ASSERT_EQ(lAnimation->mNumChannels, 2u);
    // A set makes the order of the channels irrelevant. Together with the count of 2 above, a name
    // that came twice would leave one entry and fail the comparison.
    std::set<std::string> lNames;
    for (unsigned i = 0; i < lAnimation->mNumChannels; ++i)
    {
        lNames.insert(lAnimation->mChannels[i]->mNodeName.C_Str());
        EXPECT_EQ(lAnimation->mChannels[i]->mNumRotationKeys, 2u) << i;
    }
    EXPECT_EQ(lNames, (std::set<std::string>{"Hips", "Spine"}));
    // The peer's scene is its library's to free. The names were copied into strings, so nothing
    // here points into it afterwards.
    aiReleaseImport(lPeer);
}
