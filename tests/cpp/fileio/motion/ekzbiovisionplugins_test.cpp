// The BVH reader and writer through the importer and exporter: options, takes, refusals, the
// written sections, a round trip, an unchanged scene after export, and the shared test models.
#include "biovisiontestfiles.h"

#include "ekzsdk/fileio/ekzexporter.h"
#include "ekzsdk/fileio/motion/ekzmotionformats.h"
#include "ekzsdk/scene/ekztakeinfo.h"
#include "ekzsdk/scene/geometry/ekzskeleton.h"

#include <cmath>
#include <vector>

namespace
{
// Sends BVH text through import and export and checks the resulting scenes, the written text and
// the error messages. Most tests import a short text, often WalkBvh(); Export writes a scene to a
// temporary file and returns its text, which a test can search or import again. Both directions
// share mSettings, so an option set in a test holds for its later calls too. Export looks for a
// selected skeleton, which WalkScene prepares. The last test reads larger models from this folder
// and is skipped where they are missing.
const char* const kModelsFolder = "/usr/share/assimp/models/BVH/";

class EkzBiovisionPluginsTest : public BiovisionFixture
{
protected:
    // Exports the scene as BVH; the file's text, or "" with mMessage set.
    std::string Export(EkzScene* pScene, int pFrameCount)
    {
        const std::string lPath = TestFolder() + "ekz-bvh-export.bvh";
        mFiles.push_back(lPath);
        // The path is the same on every call, so the old file goes first; otherwise text left by
        // an earlier export could pass for the result of this one.
        std::remove(lPath.c_str());
        mSettings->SetIntProp("Export|AdvOptGrp|FileFormat|Motion_Base|MotionFrameCount", pFrameCount);
        // The written frame time follows from this mode: 30 frames a second give the 0.0333333
        // expected in the header.
        mSettings->mExportInfo.SetTimeMode(EkzTime::eFrames30);
        EkzExporter* lExporter = EkzExporter::Create(mManager, "exporter");
        const int lFormat = mManager->GetIOPluginRegistry()->FindWriterIDByExtension("bvh");
        // Export runs only if Initialize succeeds, so the status read next belongs to whichever
        // step failed.
        const bool lDone = lExporter->Initialize(lPath.c_str(), lFormat, mSettings) && lExporter->Export(pScene);
        // The message comes from the exporter's own status and has to be fetched before the
        // exporter is destroyed.
        mMessage = lExporter->GetStatus().GetErrorString();
        lExporter->Destroy();
        return lDone ? ReadWholeFile(lPath) : std::string();
    }

    // The walk scene with its skeleton chain selected for export.
    EkzScene* WalkScene()
    {
        EkzScene* lScene = ImportText(WalkBvh());
        // With the reference option on, the scene root holds the reference node and that holds
        // Hips, hence two steps down to the node to select.
        if (lScene)
            lScene->GetRootNode()->GetChild(0)->GetChild(0)->SetSelected(true);
        return lScene;
    }

    // Walks the tree with a stack of its own and counts pNode too. End sites are part of the
    // returned total and are recognised by _End in the name; pEndSites is added to, not reset, so
    // a caller who needs the number starts it at 0.
    static int CountNodes(EkzNode* pNode, int& pEndSites)
    {
        int lCount = 0;
        std::vector<EkzNode*> lStack = {pNode};
        while (!lStack.empty())
        {
            EkzNode* lNode = lStack.back();
            lStack.pop_back();
            ++lCount;
            if (std::string(lNode->GetName()).find("_End") != std::string::npos)
                ++pEndSites;
            for (int i = 0; i < lNode->GetChildCount(); ++i)
                lStack.push_back(lNode->GetChild(i));
        }
        return lCount;
    }
};
} // namespace

TEST_F(EkzBiovisionPluginsTest, WithoutTheReferenceOptionTheSkeletonHangsFromTheSceneRoot)
{
    // Without the reference node Hips is one level higher than in the other tests, which step
    // through an extra child.
    mSettings->SetBoolProp("Import|AdvOptGrp|FileFormat|Biovision_BVH|MotionCreateReferenceNode", false);
    EkzScene* lScene = ImportText(WalkBvh());
    ASSERT_NE(lScene, nullptr) << mMessage;
    ASSERT_EQ(lScene->GetRootNode()->GetChildCount(), 1);
    EXPECT_STREQ(lScene->GetRootNode()->GetChild(0)->GetName(), "Hips");
}

TEST_F(EkzBiovisionPluginsTest, TheTakeSpansTheFramesReadAndZeroFramesGiveAnEmptySpan)
{
    std::string lText = "HIERARCHY\nROOT R\n{\nOFFSET 0 0 0\nCHANNELS 1 Xrotation\n}\nMOTION\nFrames: 100\n"
                        "Frame Time: 0.0333333\n";
    for (int i = 0; i < 100; ++i)
        lText += std::to_string(i) + "\n";
    EkzScene* lScene = ImportText(lText, "run.bvh");
    ASSERT_NE(lScene, nullptr) << mMessage;
    EkzTakeInfo* lTake = lScene->GetTakeInfo("run");
    ASSERT_NE(lTake, nullptr);
    // Frame 100 lies 99 periods after the first. The span must be 99 / 30 = 3.3, whereas the
    // file's rounded 0.0333333 would give 3.2999967 and miss the tolerance, so the frame time has
    // to be taken as exactly 30 frames a second.
    EXPECT_NEAR(lTake->mLocalTimeSpan.GetStop().GetSecondDouble(), 3.3, 1e-9);
    EXPECT_STREQ(lScene->ActiveAnimStackName.Get().Buffer(), "run");

    // With no frames, a stop computed as frame count minus one would fall before zero; the take
    // must still exist and end at 0.
    EkzScene* lEmpty = ImportText("HIERARCHY\nROOT R\n{\nOFFSET 0 0 0\nCHANNELS 0\n}\nMOTION\nFrames: 0\n"
                                  "Frame Time: 0.04\n",
                                  "still.bvh");
    ASSERT_NE(lEmpty, nullptr) << mMessage;
    EXPECT_EQ(lEmpty->GetTakeInfo("still")->mLocalTimeSpan.GetStop().Get(), 0);
}

TEST_F(EkzBiovisionPluginsTest, ReaderStepsReportTheirFailures)
{
    EkzStatus lStatus;
    // The reader is driven directly, not through the importer, so that the return value of a
    // single step and the status it writes to lStatus can be checked.
    EkzReaderBiovision lReader(*mManager, mFormat, lStatus);
    lReader.SetIOSettings(mSettings);
    EkzScene* lScene = EkzScene::Create(mManager, "scene");
    EXPECT_FALSE(lReader.Read(lScene));
    EXPECT_STREQ(lStatus.GetErrorString(), "File not opened");
    EXPECT_FALSE(lReader.GetReadOptions());
    EXPECT_FALSE(lReader.FileOpen("/nonexistent-folder/x.bvh"));
    EXPECT_FALSE(lReader.IsFileOpen());
    EXPECT_STREQ(lStatus.GetErrorString(), "File not opened");

    ASSERT_TRUE(lReader.FileOpen(File("walk.bvh", WalkBvh()).c_str()));
    // The file is open by now, so this refusal comes from the missing document and not from the
    // check for an open file.
    EXPECT_FALSE(lReader.Read(nullptr));
    EXPECT_STREQ(lStatus.GetErrorString(), "Invalid document handle");
    EkzDocument* lDocument = EkzDocument::Create(mManager, "document");
    EXPECT_FALSE(lReader.Read(lDocument));
    EXPECT_STREQ(lStatus.GetErrorString(), "Document not supported");
    // The option scan puts the file's frame count into the settings before a scene is filled; the
    // default of 0 in the next check can't pass for the expected 2.
    ASSERT_TRUE(lReader.GetReadOptions());
    EXPECT_EQ(mSettings->GetIntProp("Import|AdvOptGrp|FileFormat|Motion_Base|MotionFrameCount", 0), 2);
    // A second read of the same open file gives the same skeleton.
    ASSERT_TRUE(lReader.Read(lScene));
    EkzScene* lAgain = EkzScene::Create(mManager, "again");
    ASSERT_TRUE(lReader.Read(lAgain));
    int lEnds = 0;
    // The five are the scene root, the reference node, Hips, Spine and Spine_End. A read that went
    // on from where the first one stopped would not find the hierarchy again.
    EXPECT_EQ(CountNodes(lAgain->GetRootNode(), lEnds), 5);
    EXPECT_TRUE(lReader.FileClose());
    EXPECT_FALSE(lReader.FileClose());
}

TEST_F(EkzBiovisionPluginsTest, ExportNeedsOneSelectedChainWithoutSpacesInNames)
{
    EkzScene* lScene = ImportText(WalkBvh());
    ASSERT_NE(lScene, nullptr) << mMessage;
    // Nothing is selected after an import, so the search for a root fails before names are looked
    // at.
    EXPECT_EQ(Export(lScene, 0), "");
    EXPECT_EQ(mMessage, "Can not find root node");

    EkzNode* lHips = lScene->GetRootNode()->GetChild(0)->GetChild(0);
    lHips->SetSelected(true);
    lHips->GetChild(0)->SetName("Upper Spine");
    EXPECT_EQ(Export(lScene, 0), "");
    EXPECT_EQ(mMessage, "Spaces are not allowed in BVH node names:\n    Upper Spine");

    lHips->GetChild(0)->SetName("Spine");
    // Other is never given a parent, while Second becomes another child of the scene root. With
    // them in the scene the export is refused, although the name is valid again and the test never
    // deselects Hips.
    EkzNode::Create(lScene, "Other");
    lScene->GetRootNode()->AddChild(EkzNode::Create(lScene, "Second"));
    EXPECT_EQ(Export(lScene, 0), "");
    EXPECT_EQ(mMessage, "Can not find root node");
}

TEST_F(EkzBiovisionPluginsTest, ZeroFramesWriteTheHeaderAloneAndRotationOnlyGivesThreeChannels)
{
    EkzScene* lScene = WalkScene();
    ASSERT_NE(lScene, nullptr) << mMessage;
    const std::string lText = Export(lScene, 0);
    ASSERT_NE(lText, "") << mMessage;
    EXPECT_NE(lText.find("ROOT Hips\n"), std::string::npos) << lText;
    EXPECT_NE(lText.find("    End Site\n"), std::string::npos) << lText;
    EXPECT_EQ(lText.substr(lText.find("MOTION")), "MOTION\nFrames:\t0\nFrame Time:\t0.0333333\n");

    // The option takes the position channels from the joints below the root only: Hips keeps six,
    // Spine is left with three rotations.
    mSettings->SetBoolProp("Export|AdvOptGrp|FileFormat|Biovision_BVH|MotionTranslation", false);
    const std::string lRotations = Export(lScene, 1);
    EXPECT_NE(lRotations.find("  CHANNELS 6 Xposition"), std::string::npos) << lRotations;
    EXPECT_NE(lRotations.find("    CHANNELS 3 Zrotation Xrotation Yrotation\n"), std::string::npos) << lRotations;
    // The search starts before the closing line break, so it finds the break ahead of the last
    // line and lFrame holds that one frame.
    const std::string lFrame = lRotations.substr(lRotations.rfind("\n", lRotations.size() - 2) + 1);
    int lValues = 0;
    // Values are counted by their spaces: six for Hips and three for Spine make 9.
    for (size_t i = 0; i < lFrame.size(); ++i)
        lValues += lFrame[i] == ' ';
    EXPECT_EQ(lValues, 9) << lFrame;
}

TEST_F(EkzBiovisionPluginsTest, AnExportedWalkReadsBackAndLeavesTheSceneAsItWas)
{
    EkzScene* lScene = WalkScene();
    ASSERT_NE(lScene, nullptr) << mMessage;
    EkzNode* lSpine = lScene->GetRootNode()->GetChild(0)->GetChild(0)->GetChild(0);
    int lEnds = 0;
    const int lNodesBefore = CountNodes(lScene->GetRootNode(), lEnds);
    // The node count alone would miss a leftover object of another kind, so the objects connected
    // to the scene are counted as well.
    const int lObjectsBefore = lScene->RootProperty.GetSrcObjectCount();
    const std::string lText = Export(lScene, 2);
    ASSERT_NE(lText, "") << mMessage;

    EXPECT_EQ(CountNodes(lScene->GetRootNode(), lEnds), lNodesBefore);
    EXPECT_EQ(lScene->RootProperty.GetSrcObjectCount(), lObjectsBefore);
    // The export converts rotations, so pre-rotation and keys are where a change to the caller's
    // scene would show; both are compared with their values from the import.
    EXPECT_NEAR(lSpine->GetPreRotation(EkzNode::eSourcePivot)[2], 90.0, 1e-9);
    EXPECT_NEAR(Curve(lSpine, true, 2)->KeyGetValue(1), 33.616442, 1e-4);

    EkzScene* lBack = ImportText(lText, "back.bvh");
    ASSERT_NE(lBack, nullptr) << mMessage << "\n" << lText;
    EkzNode* lHips = lBack->GetRootNode()->GetChild(0)->GetChild(0);
    ASSERT_NE(lHips, nullptr);
    EXPECT_STREQ(lHips->GetName(), "Hips");
    EkzNode* lBackSpine = lHips->GetChild(0);
    ASSERT_NE(lBackSpine, nullptr);
    EXPECT_STREQ(lBackSpine->GetName(), "Spine");
    ASSERT_NE(lBackSpine->GetChild(0), nullptr);
    EXPECT_STREQ(lBackSpine->GetChild(0)->GetName(), "Spine_End");
    // The joint's offset comes back as local translation, within the rounding of the written text.
    EXPECT_NEAR(lBackSpine->LclTranslation.Get()[1], 10.0, 1e-4);
    const float kHipsX[2] = {1.0f, 4.0f};
    for (int k = 0; k < 2; ++k)
        EXPECT_NEAR(Curve(lHips, false, 0)->KeyGetValue(k), kHipsX[k], 1e-4);
    // The spine's pre- and post-rotation (0, 0, 90) serve its limits only: the copy keeps them
    // so, and the conversion leaves the rotation keys as they were.
    const double kSpine[3] = {10.627584, 19.683498, 33.616442};
    for (unsigned i = 0; i < 3; ++i)
    {
        // The count is asserted before keys 0 and 1 are read; kSpine has one value per axis
        // because the spine holds the same pose in both frames.
        ASSERT_EQ(Curve(lBackSpine, true, i)->KeyGetCount(), 2) << i;
        for (int k = 0; k < 2; ++k)
            EXPECT_NEAR(Curve(lBackSpine, true, i)->KeyGetValue(k), kSpine[i], 1e-4) << i << " " << lText;
    }
}

TEST_F(EkzBiovisionPluginsTest, TheSharedTestModelsImportWithTheirCounts)
{
    struct Case
    {
        const char* mFile;
        int mJoints;
        int mEndSites;
        int mFrames;
        double mRate;
    };
    const Case kCases[] = {{"01_01.bvh", 31, 7, 2752, 120}, {"01_03.bvh", 31, 7, 4511, 120},
                           {"Boxing_Toes.bvh", 21, 5, 3069, 100}};
    for (const Case& lCase : kCases)
    {
        const std::string lPath = std::string(kModelsFolder) + lCase.mFile;
        // A missing file ends the whole test as skipped, so the cases after it aren't tried
        // either.
        if (!std::ifstream(lPath))
            GTEST_SKIP() << "skipped: the shared test models are not installed";
        EkzScene* lScene = Import(lPath);
        ASSERT_NE(lScene, nullptr) << lCase.mFile << ": " << mMessage;
        EkzNode* lReference = lScene->GetRootNode()->GetChild(0);
        int lEnds = 0;
        // Counting starts at the skeleton's root below the reference node, which leaves out the
        // scene root and the reference: 01_01.bvh must give 38 nodes, 31 joints and 7 end sites.
        const int lNodes = CountNodes(lReference->GetChild(0), lEnds);
        EXPECT_EQ(lNodes - lEnds, lCase.mJoints) << lCase.mFile;
        EXPECT_EQ(lEnds, lCase.mEndSites) << lCase.mFile;
        EXPECT_EQ(Curve(lReference->GetChild(0), true, 0)->KeyGetCount(), lCase.mFrames) << lCase.mFile;
        // The comparison is exact, so the rate worked out from the file's frame time has to be the
        // whole number 120 or 100, not a value close to it.
        EXPECT_EQ(mSettings->GetDoubleProp("Import|AdvOptGrp|FileFormat|Motion_Base|MotionFrameRate", 0.0),
                  lCase.mRate)
            << lCase.mFile;
    }
}
