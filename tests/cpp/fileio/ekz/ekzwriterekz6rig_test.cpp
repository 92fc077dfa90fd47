// The version-6 writer's deformer, pose and constraint records: what each leaves out, and the
// skin's clusters read back equal.
#include "ekzsdk/fileio/ekzexporter.h"
#include "ekzsdk/fileio/ekziosettings.h"
#include "ekzsdk/scene/constraint/ekzcharacter.h"
#include "ekzsdk/scene/constraint/ekzcharacterpose.h"
#include "ekzsdk/scene/constraint/ekzconstraintaim.h"
#include "ekzsdk/scene/constraint/ekzconstraintparent.h"
#include "ekzsdk/scene/ekzpose.h"
#include "ekzsdk/scene/geometry/ekzcluster.h"
#include "ekzsdk/scene/geometry/ekzskin.h"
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

// Whether the user was told that the pose's nested scene could not be written.
bool Warned(EkzUserNotification& pNotes, const char* pPose)
{
    // Without an entry for file notices the loop does not run and the answer is false. The
    // searched text includes the closing quote, so a pose whose name merely begins with pPose does
    // not match.
    EkzAccumulatorEntry* lEntry = pNotes.GetEntry(EkzUserNotification::eFileIONotify);
    for (int i = 0; lEntry && i < lEntry->GetDetailsCount(); ++i)
        if (lEntry->GetDetail(i)->Find((std::string("Character pose '") + pPose + "'").c_str()) >= 0)
            return true;
    return false;
}

// Every test starts from the same rig: the deformed golden scene plus a bind pose, a rest pose, an
// aim constraint and a character, all tied to boneA. Tests add to it and export it for EKZ201000.
class EkzWriterEkz6RigTest : public scenefile::SceneTest
{
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        // Has to come first: boneA and boneB, used below, are looked up by name in the scene it
        // builds.
        goldenscenes::BuildDeformedScene(mScene);
        EkzNode* lBone = scenefile::Find<EkzNode>(mScene, "boneA");
        EkzPose* lBind = EkzPose::Create(mScene, "bind");
        lBind->SetIsBindPose(true);
        lBind->Add(lBone, EkzMatrix());
        mScene->AddPose(lBind);
        EkzPose* lRest = EkzPose::Create(mScene, "rest");
        // Differs from the bind pose's entry by the third argument, which shows up in the file as
        // "Local: 1".
        lRest->Add(lBone, EkzMatrix(), true);
        mScene->AddPose(lRest);
        // Also serves as a marker: several tests look for it after reading back, to show that a
        // left-out pose did not damage what comes later in the file.
        EkzConstraintAim* lAim = EkzConstraintAim::Create(mScene, "aim");
        lAim->SetConstrainedObject(lBone);
        lAim->AddConstraintSource(scenefile::Find<EkzNode>(mScene, "boneB"), 100.0);
        EkzCharacter* lHero = EkzCharacter::Create(mScene, "hero");
        EkzCharacterLink lLink;
        lLink.mNode = lBone;
        lHero->SetCharacterLink(EkzCharacter::eHips, lLink);
        mSettings = EkzIOSettings::Create(mManager, "io");
    }
    // Makes and destroys an exporter per call, but passes the shared mSettings, so options a test
    // sets beforehand apply to the next export.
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
    // A pose copied from another is left without a scene: its nested export fails.
    EkzCharacterPose* AddPoseWithoutScene(const char* pName)
    {
        // CreateCharacterPose returns an index, which GetCharacterPose turns into the pose.
        EkzCharacterPose* lPose = mScene->GetCharacterPose(mScene->CreateCharacterPose(pName));
        EkzCharacterPose* lSource = EkzCharacterPose::Create(mManager, pName);
        lPose->Copy(*lSource);
        // The source was made on the manager, not in the scene, and is only needed for the copy.
        lSource->Destroy();
        return lPose;
    }
    EkzIOSettings* mSettings = nullptr;
};
} // namespace

// Each record is cut out of the text and searched alone, so a field found in one cluster or pose
// cannot stand in for another's.
TEST_F(EkzWriterEkz6RigTest, RecordsLeaveOutWhatTheirKindDoesNotHold)
{
    // The snapshots taken before and after the export must be equal, so whatever the writer
    // prepares in the scene has to be undone.
    const std::string lBefore = scenesnapshot::Snapshot(*mScene);
    const std::string lText = textedit::ReadText(Export(kASCII6));
    EXPECT_EQ(scenesnapshot::Snapshot(*mScene), lBefore);
    const std::string lTotalOne = textedit::Record(lText, "Deformer: \"SubDeformer::clusterA\"");
    const std::string lNormalize = textedit::Record(lText, "Deformer: \"SubDeformer::clusterB\"");
    ASSERT_FALSE(lTotalOne.empty()) << lText.substr(lText.find("Objects:"), 2000);
    ASSERT_FALSE(lNormalize.empty());
    // The two clusters differ in link mode: clusterA writes its mode, while for clusterB the field
    // is left out altogether.
    EXPECT_NE(lTotalOne.find("Mode: \"Total1\""), std::string::npos);
    EXPECT_EQ(lNormalize.find("Mode:"), std::string::npos);
    // Only the parent matrix that was set goes out.
    EXPECT_EQ(lTotalOne.find("TransformParent"), std::string::npos);
    EXPECT_NE(lNormalize.find("TransformParent"), std::string::npos);
    // Version 6 knows the skin's accuracy, not its skinning type.
    const std::string lSkin = textedit::Record(lText, "Deformer: \"Deformer::skin\"");
    ASSERT_FALSE(lSkin.empty());
    // The field name is searched exactly as it is spelt in the file.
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

// The loop uses the format for two purposes: the binary pass runs with the Character option off,
// the ASCII pass with it on. The clusters must read back equal in both.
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
            // Fatal on purpose: the loop below indexes the arrays of both clusters by the
            // original's count.
            ASSERT_EQ(lTo->GetControlPointIndicesCount(), lFrom->GetControlPointIndicesCount());
            for (int i = 0; i < lFrom->GetControlPointIndicesCount(); ++i)
            {
                EXPECT_EQ(lTo->GetControlPointIndices()[i], lFrom->GetControlPointIndices()[i]);
                // Compared as doubles in both passes, so the text file has to hold the weights
                // with enough digits to read back the same.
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
        // Expected whichever way the option is set, although the character is a constraint record
        // too; only hero depends on the option.
        EXPECT_NE(scenefile::Find<EkzConstraintAim>(lRead, "aim"), nullptr);
        EXPECT_EQ(scenefile::Find<EkzCharacter>(lRead, "hero") != nullptr, lFormat == kASCII6);
        lRead->Destroy();
    }
}

// A cluster without indices still has both lists, empty, and reads back without any.
TEST_F(EkzWriterEkz6RigTest, AClusterWithoutIndicesWritesBothListsEmptyAndReadsBack)
{
    EkzSkin* lSkin = scenefile::Find<EkzSkin>(mScene, "skin");
    ASSERT_NE(lSkin, nullptr);
    EkzCluster* lEmpty = EkzCluster::Create(mScene, "clusterC");
    // The cluster has a link but no control points, so the empty lists are the only unusual thing
    // about its record.
    lEmpty->SetLink(scenefile::Find<EkzNode>(mScene, "boneB"));
    lSkin->AddCluster(lEmpty);
    const std::string lText = textedit::ReadText(Export(kASCII6));
    const std::string lRecord = textedit::Record(lText, "Deformer: \"SubDeformer::clusterC\"");
    ASSERT_FALSE(lRecord.empty());
    const size_t lIndexes = lRecord.find("Indexes: ");
    const size_t lWeights = lRecord.find("Weights: ");
    ASSERT_NE(lIndexes, std::string::npos) << lRecord;
    ASSERT_NE(lWeights, std::string::npos) << lRecord;
    EXPECT_LT(lIndexes, lWeights);
    // Both come before the matrices, with no value.
    EXPECT_EQ(lRecord.substr(lIndexes, lWeights - lIndexes).find_first_of("0123456789"), std::string::npos);
    EkzScene* lRead = scenefile::Import(mManager, Export(kBinary6), nullptr);
    ASSERT_NE(lRead, nullptr);
    EkzCluster* lReadCluster = scenefile::Find<EkzCluster>(lRead, "clusterC");
    ASSERT_NE(lReadCluster, nullptr);
    EXPECT_EQ(lReadCluster->GetControlPointIndicesCount(), 0);
    lRead->Destroy();
}

// One pose that cannot be written stands before one that can. The first must be dropped with a
// warning, and the second, with its node, must come through in both formats.
TEST_F(EkzWriterEkz6RigTest, APoseWhoseNestedSceneCannotBeWrittenIsLeftOutAndTheNextOneIsNot)
{
    EkzUserNotification* lNotes = EkzUserNotification::Create(mManager, "", "rig");
    // Makes sure the set-up holds: without a pose scene the nested export has nothing to write,
    // which is the failure the test relies on.
    ASSERT_EQ(AddPoseWithoutScene("broken")->GetPoseScene(), nullptr);
    EkzCharacterPose* lStance = mScene->GetCharacterPose(mScene->CreateCharacterPose("stance"));
    EkzNode* lHips = EkzNode::Create(lStance->GetPoseScene(), "PHips");
    lStance->GetRootNode()->AddChild(lHips);
    mSettings->SetBoolProp("Export|AdvOptGrp|Ekz|Model", true);
    for (int lFormat : {kBinary6, kASCII6})
    {
        SCOPED_TRACE(lFormat);
        // Cleared for each format, so that a warning from the binary pass cannot satisfy the ASCII
        // pass.
        lNotes->InitAccumulator();
        const std::string lPath = Export(lFormat);
        // The nested export's options come back as they were.
        EXPECT_TRUE(mSettings->GetBoolProp("Export|AdvOptGrp|Ekz|Model", false));
        ASSERT_NE(lNotes->GetEntry(EkzUserNotification::eFileIONotify), nullptr);
        EXPECT_TRUE(Warned(*lNotes, "broken"));
        if (lFormat == kASCII6)
        {
            const std::string lText = textedit::ReadText(lPath);
            EXPECT_EQ(lText.find("Pose::broken"), std::string::npos);
            EXPECT_NE(lText.find("Pose: \"Pose::stance\", \"CharacterPose\""), std::string::npos);
        }
        EkzScene* lRead = scenefile::Import(mManager, lPath, nullptr);
        ASSERT_NE(lRead, nullptr);
        // Two character poses are in the scene and one is expected back; fatal because the next
        // line takes index 0.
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

// Covers two moments of failure: "broken" has no scene at all, while "deep" fails only once its
// nested write is under way. Neither may leave anything in the file, and both must be reported.
TEST_F(EkzWriterEkz6RigTest, APoseWhoseNestedSceneFailsIsNeitherDefinedNorWrittenNorHalfWritten)
{
    EkzUserNotification* lNotes = EkzUserNotification::Create(mManager, "", "rig");
    AddPoseWithoutScene("broken");
    EkzCharacterPose* lStance = mScene->GetCharacterPose(mScene->CreateCharacterPose("stance"));
    lStance->GetRootNode()->AddChild(EkzNode::Create(lStance->GetPoseScene(), "PHips"));
    {
        // The definitions count bind, rest and the one character pose written.
        lNotes->InitAccumulator();
        // Text output here, because the definitions' count is searched as text; the deep case
        // further down uses the binary format.
        const std::string lText = textedit::ReadText(Export(kASCII6));
        EXPECT_TRUE(Warned(*lNotes, "broken"));
        EXPECT_EQ(lText.find("Pose::broken"), std::string::npos);
        const std::string lPoses = textedit::Record(lText, "ObjectType: \"Pose\"");
        EXPECT_NE(lPoses.find("Count: 3"), std::string::npos) << lPoses;
    }
    // Poses nested in pose scenes deeper than a binary file's blocks go: the nested write starts,
    // then fails part way.
    EkzCharacterPose* lDeep = mScene->GetCharacterPose(mScene->CreateCharacterPose("deep"));
    // Each round creates a pose inside the previous pose's scene, 80 levels down from "deep". The
    // loop stops early if a level cannot be made.
    EkzScene* lInner = lDeep->GetPoseScene();
    for (int i = 0; i < 80 && lInner; ++i)
    {
        EkzCharacterPose* lNested = lInner->GetCharacterPose(lInner->CreateCharacterPose("nested"));
        lInner = lNested ? lNested->GetPoseScene() : nullptr;
    }
    // Still set after the loop only if all 80 levels were made; otherwise the nesting might be too
    // shallow to make the write fail.
    ASSERT_NE(lInner, nullptr);
    const std::string lBefore = scenesnapshot::Snapshot(*mScene);
    lNotes->InitAccumulator();
    const std::string lPath = Export(kBinary6);
    // The scene must be unchanged even though a nested write broke off in the middle.
    EXPECT_EQ(scenesnapshot::Snapshot(*mScene), lBefore);
    EXPECT_TRUE(Warned(*lNotes, "deep"));
    EkzScene* lRead = scenefile::Import(mManager, lPath, nullptr);
    ASSERT_NE(lRead, nullptr);
    // Of broken, stance and deep only stance may come back.
    ASSERT_EQ(lRead->GetCharacterPoseCount(), 1);
    EXPECT_STREQ(lRead->GetCharacterPose(0)->GetName(), "stance");
    // The two ordinary poses, bind and rest, are counted apart from the character poses and must
    // both be there.
    EXPECT_EQ(lRead->GetPoseCount(), 2);
    EXPECT_NE(scenefile::Find<EkzConstraintAim>(lRead, "aim"), nullptr);
    lRead->Destroy();
}

TEST_F(EkzWriterEkz6RigTest, WithTheCharacterOptionOffTheDefinitionsCountNoPoseOrPlugLeftOut)
{
    EkzCharacterPose* lStance = mScene->GetCharacterPose(mScene->CreateCharacterPose("stance"));
    lStance->GetRootNode()->AddChild(EkzNode::Create(lStance->GetPoseScene(), "PHips"));
    // Zero is a valid index here, so only a negative result counts as failure.
    ASSERT_GE(mScene->CreateControlSetPlug("plug"), 0);
    // Off comes first, then on, with the same scene. Leaving the pose and the plug out must not
    // change them, or the second pass would miss them.
    for (bool lOn : {false, true})
    {
        SCOPED_TRACE(lOn);
        mSettings->SetBoolProp("Export|AdvOptGrp|Ekz|Character", lOn);
        const std::string lBefore = scenesnapshot::Snapshot(*mScene);
        const std::string lText = textedit::ReadText(Export(kASCII6));
        EXPECT_EQ(scenesnapshot::Snapshot(*mScene), lBefore);
        EXPECT_EQ(lText.find("Pose::stance") != std::string::npos, lOn);
        // Bind and rest, and the character pose only when it is written; the plug likewise.
        const std::string lPoses = textedit::Record(lText, "ObjectType: \"Pose\"");
        // Off gives bind and rest, so 2; on adds stance, so 3. A count of 3 with the option off
        // would announce a pose the file does not hold.
        EXPECT_NE(lPoses.find(lOn ? "Count: 3" : "Count: 2"), std::string::npos) << lPoses;
        EXPECT_EQ(lText.find("ObjectType: \"ControlSetPlug\"") != std::string::npos, lOn);
    }
}

// Each source node has its own pair of offsets, and all the values differ enough that swapping the
// sources or mixing up rotation and translation would show.
TEST_F(EkzWriterEkz6RigTest, ParentConstraintOffsetsReadBackAndOnlyASourcedOneHasTheOffsetField)
{
    EkzNode* lBoneA = scenefile::Find<EkzNode>(mScene, "boneA");
    EkzNode* lBoneB = scenefile::Find<EkzNode>(mScene, "boneB");
    EkzNode* lChild = EkzNode::Create(mScene, "follower");
    mScene->GetRootNode()->AddChild(lChild);
    EkzConstraintParent* lParent = EkzConstraintParent::Create(mScene, "follow");
    lParent->SetConstrainedObject(lChild);
    lParent->AddConstraintSource(lBoneB, 60.0);
    lParent->AddConstraintSource(lBoneA, 40.0);
    lParent->SetRotationOffset(lBoneB, EkzVector4(10.0, -20.0, 30.5, 0.0));
    lParent->SetTranslationOffset(lBoneB, EkzVector4(1.25, 2.5, -3.75, 0.0));
    lParent->SetRotationOffset(lBoneA, EkzVector4(0.0, 45.0, 0.0, 0.0));
    lParent->SetTranslationOffset(lBoneA, EkzVector4(-1.0, 0.0, 0.5, 0.0));
    // Has a constrained object but no source; its record must therefore lack both Version and
    // Offset.
    EkzConstraintParent* lUnsourced = EkzConstraintParent::Create(mScene, "alone");
    lUnsourced->SetConstrainedObject(lBoneB);
    for (int lFormat : {kBinary6, kASCII6})
    {
        SCOPED_TRACE(lFormat);
        const std::string lPath = Export(lFormat);
        if (lFormat == kASCII6)
        {
            const std::string lText = textedit::ReadText(lPath);
            const std::string lFollow = textedit::Record(lText, "Constraint: \"Constraint::follow\"");
            ASSERT_FALSE(lFollow.empty());
            EXPECT_NE(lFollow.find("Version: 101"), std::string::npos) << lFollow;
            // The values are boneB's: its rotation 10,-20,30.5, then its translation
            // 1.25,2.5,-3.75, then three zeros that come from no offset set here. boneB was the
            // first source added.
            EXPECT_NE(lFollow.find("Offset: 10,-20,30.5,1.25,2.5,-3.75,0,0,0"), std::string::npos) << lFollow;
            const std::string lAlone = textedit::Record(lText, "Constraint: \"Constraint::alone\"");
            ASSERT_FALSE(lAlone.empty());
            EXPECT_EQ(lAlone.find("Version:"), std::string::npos) << lAlone;
            EXPECT_EQ(lAlone.find("Offset:"), std::string::npos) << lAlone;
        }
        EkzScene* lRead = scenefile::Import(mManager, lPath, nullptr);
        ASSERT_NE(lRead, nullptr);
        EkzConstraintParent* lCopy = scenefile::Find<EkzConstraintParent>(lRead, "follow");
        ASSERT_NE(lCopy, nullptr);
        ASSERT_EQ(lCopy->GetConstraintSourceCount(), 2);
        for (EkzNode* lSource : {lBoneB, lBoneA})
        {
            SCOPED_TRACE(lSource->GetName());
            // Offsets are asked for by source node, so the copy needs the node of the same name
            // from the scene read back, not the original.
            const EkzNode* lReadSource = scenefile::Find<EkzNode>(lRead, lSource->GetName());
            ASSERT_NE(lReadSource, nullptr);
            // Only the first three components are compared; the fourth is left out of the check.
            for (int i = 0; i < 3; ++i)
            {
                EXPECT_DOUBLE_EQ(lCopy->GetRotationOffset(lReadSource)[i], lParent->GetRotationOffset(lSource)[i]);
                EXPECT_DOUBLE_EQ(lCopy->GetTranslationOffset(lReadSource)[i],
                                 lParent->GetTranslationOffset(lSource)[i]);
            }
        }
        lRead->Destroy();
    }
}
