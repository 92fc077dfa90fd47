// The version-6 writer's deformer, pose and constraint records: what each leaves out, and the
// skin's clusters read back equal.
#include "ekzsdk/fileio/ekzexporter.h"
#include "ekzsdk/fileio/ekziosettings.h"
#include "ekzsdk/scene/constraint/ekzcharacter.h"
#include "ekzsdk/scene/constraint/ekzcharacterpose.h"
#include "ekzsdk/scene/constraint/ekzconstraintaim.h"
#include "ekzsdk/scene/ekzpose.h"
#include "ekzsdk/utils/ekzusernotification.h"

#include "fileio/ekz/goldenscenes.h"
#include "fileio/ekz/scenefile.h"
#include "fileio/ekz/scenesnapshot.h"
#include "fileio/ekz/textedit.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// The registry's entries of the version-6 writer.
const int kBinary6 = 3;
const int kASCII6 = 4;

class EkzWriterEkz6RigTest : public scenefile::SceneTest
{
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        goldenscenes::BuildDeformedScene(mScene);
        EkzNode* lBone = scenefile::Find<EkzNode>(mScene, "boneA");
        EkzPose* lBind = EkzPose::Create(mScene, "bind");
        lBind->SetIsBindPose(true);
        lBind->Add(lBone, EkzMatrix());
        mScene->AddPose(lBind);
        EkzPose* lRest = EkzPose::Create(mScene, "rest");
        lRest->Add(lBone, EkzMatrix(), true);
        mScene->AddPose(lRest);
        EkzConstraintAim* lAim = EkzConstraintAim::Create(mScene, "aim");
        lAim->SetConstrainedObject(lBone);
        lAim->AddConstraintSource(scenefile::Find<EkzNode>(mScene, "boneB"), 100.0);
        EkzCharacter* lHero = EkzCharacter::Create(mScene, "hero");
        EkzCharacterLink lLink;
        lLink.mNode = lBone;
        lHero->SetCharacterLink(EkzCharacter::eHips, lLink);
        mSettings = EkzIOSettings::Create(mManager, "io");
    }
    std::string Export(int pFormat)
    {
        const std::string lPath = mFolder.File(pFormat == kASCII6 ? "rig-a.ekz" : "rig.ekz");
        EkzExporter* lExporter = EkzExporter::Create(mManager, "exporter");
        EXPECT_TRUE(lExporter->Initialize(lPath.c_str(), pFormat, mSettings));
        lExporter->SetFileExportVersion("EKZ201000");
        EXPECT_TRUE(lExporter->Export(mScene)) << lExporter->GetStatus().GetErrorString();
        lExporter->Destroy();
        return lPath;
    }
    EkzIOSettings* mSettings = nullptr;
};
} // namespace

TEST_F(EkzWriterEkz6RigTest, RecordsLeaveOutWhatTheirKindDoesNotHold)
{
    const std::string lBefore = scenesnapshot::Snapshot(*mScene);
    const std::string lText = textedit::ReadText(Export(kASCII6));
    EXPECT_EQ(scenesnapshot::Snapshot(*mScene), lBefore);
    const std::string lTotalOne = textedit::Record(lText, "Deformer: \"SubDeformer::clusterA\"");
    const std::string lNormalize = textedit::Record(lText, "Deformer: \"SubDeformer::clusterB\"");
    ASSERT_FALSE(lTotalOne.empty()) << lText.substr(lText.find("Objects:"), 2000);
    ASSERT_FALSE(lNormalize.empty());
    EXPECT_NE(lTotalOne.find("Mode: \"Total1\""), std::string::npos);
    EXPECT_EQ(lNormalize.find("Mode:"), std::string::npos);
    // Only the parent matrix that was set goes out.
    EXPECT_EQ(lTotalOne.find("TransformParent"), std::string::npos);
    EXPECT_NE(lNormalize.find("TransformParent"), std::string::npos);
    // Version 6 knows the skin's accuracy, not its skinning type.
    const std::string lSkin = textedit::Record(lText, "Deformer: \"Deformer::skin\"");
    ASSERT_FALSE(lSkin.empty());
    EXPECT_NE(lSkin.find("Link_DeformAcuracy: 30"), std::string::npos) << lSkin;
    EXPECT_EQ(lSkin.find("SkinningType"), std::string::npos);
    const std::string lBind = textedit::Record(lText, "Pose: \"Pose::bind\"");
    const std::string lRest = textedit::Record(lText, "Pose: \"Pose::rest\"");
    ASSERT_FALSE(lBind.empty());
    EXPECT_EQ(lBind.find("Local:"), std::string::npos);
    EXPECT_NE(lBind.find("Node: \"Model::boneA\""), std::string::npos) << lBind;
    EXPECT_NE(lRest.find("Local: 1"), std::string::npos) << lRest;
    // Characters are constraints to readers.
    EXPECT_NE(lText.find("Constraint: \"Constraint::hero\", \"Character\""), std::string::npos);
}

TEST_F(EkzWriterEkz6RigTest, ClustersReadBackEqualAndTheCharacterOptionLeavesOutCharactersOnly)
{
    for (int lFormat : {kBinary6, kASCII6})
    {
        SCOPED_TRACE(lFormat);
        mSettings->SetBoolProp("Export|AdvOptGrp|Ekz|Character", lFormat == kASCII6);
        EkzScene* lRead = scenefile::Import(mManager, Export(lFormat), nullptr);
        ASSERT_NE(lRead, nullptr);
        for (const char* lName : {"clusterA", "clusterB"})
        {
            SCOPED_TRACE(lName);
            EkzCluster* lFrom = scenefile::Find<EkzCluster>(mScene, lName);
            EkzCluster* lTo = scenefile::Find<EkzCluster>(lRead, lName);
            ASSERT_NE(lTo, nullptr);
            EXPECT_EQ(lTo->GetLinkMode(), lFrom->GetLinkMode());
            ASSERT_EQ(lTo->GetControlPointIndicesCount(), lFrom->GetControlPointIndicesCount());
            for (int i = 0; i < lFrom->GetControlPointIndicesCount(); ++i)
            {
                EXPECT_EQ(lTo->GetControlPointIndices()[i], lFrom->GetControlPointIndices()[i]);
                EXPECT_DOUBLE_EQ(lTo->GetControlPointWeights()[i], lFrom->GetControlPointWeights()[i]);
            }
            EkzAMatrix lA, lB;
            lFrom->GetTransformMatrix(lA);
            lTo->GetTransformMatrix(lB);
            scenefile::ExpectNear(lA, lB);
            lFrom->GetTransformLinkMatrix(lA);
            lTo->GetTransformLinkMatrix(lB);
            scenefile::ExpectNear(lA, lB);
        }
        EXPECT_NE(scenefile::Find<EkzConstraintAim>(lRead, "aim"), nullptr);
        EXPECT_EQ(scenefile::Find<EkzCharacter>(lRead, "hero") != nullptr, lFormat == kASCII6);
        lRead->Destroy();
    }
}

TEST_F(EkzWriterEkz6RigTest, APoseWhoseNestedSceneCannotBeWrittenIsLeftOutAndTheNextOneIsNot)
{
    EkzUserNotification* lNotes = EkzUserNotification::Create(mManager, "", "rig");
    // A pose copied from another is left without a scene: its nested export fails.
    EkzCharacterPose* lBroken = mScene->GetCharacterPose(mScene->CreateCharacterPose("broken"));
    EkzCharacterPose* lSource = EkzCharacterPose::Create(mManager, "broken");
    lBroken->Copy(*lSource);
    lSource->Destroy();
    ASSERT_EQ(lBroken->GetPoseScene(), nullptr);
    EkzCharacterPose* lStance = mScene->GetCharacterPose(mScene->CreateCharacterPose("stance"));
    EkzNode* lHips = EkzNode::Create(lStance->GetPoseScene(), "PHips");
    lStance->GetRootNode()->AddChild(lHips);
    mSettings->SetBoolProp("Export|AdvOptGrp|Ekz|Model", true);
    for (int lFormat : {kBinary6, kASCII6})
    {
        SCOPED_TRACE(lFormat);
        lNotes->InitAccumulator();
        const std::string lPath = Export(lFormat);
        // The nested export's options come back as they were.
        EXPECT_TRUE(mSettings->GetBoolProp("Export|AdvOptGrp|Ekz|Model", false));
        EkzAccumulatorEntry* lEntry = lNotes->GetEntry(EkzUserNotification::eFileIONotify);
        ASSERT_NE(lEntry, nullptr);
        bool lWarned = false;
        for (int i = 0; i < lEntry->GetDetailsCount(); ++i)
            lWarned = lWarned || lEntry->GetDetail(i)->Find("Character pose 'broken'") >= 0;
        EXPECT_TRUE(lWarned);
        if (lFormat == kASCII6)
        {
            const std::string lText = textedit::ReadText(lPath);
            EXPECT_EQ(lText.find("Pose::broken"), std::string::npos);
            EXPECT_NE(lText.find("Pose: \"Pose::stance\", \"CharacterPose\""), std::string::npos);
        }
        EkzScene* lRead = scenefile::Import(mManager, lPath, nullptr);
        ASSERT_NE(lRead, nullptr);
        ASSERT_EQ(lRead->GetCharacterPoseCount(), 1);
        EkzCharacterPose* lPose = lRead->GetCharacterPose(0);
        EXPECT_STREQ(lPose->GetName(), "stance");
        ASSERT_NE(lPose->GetRootNode(), nullptr);
        ASSERT_EQ(lPose->GetRootNode()->GetChildCount(true), 1);
        EXPECT_STREQ(lPose->GetRootNode()->GetChild(0)->GetName(), "PHips");
        // What follows the poses is still there.
        EXPECT_NE(scenefile::Find<EkzConstraintAim>(lRead, "aim"), nullptr);
        lRead->Destroy();
    }
}
