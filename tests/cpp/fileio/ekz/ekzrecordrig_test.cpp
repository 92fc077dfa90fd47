// Constraints, characters, control-set plugs and poses through the version-7 writer and reader.
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/scene/constraint/ekzcharacter.h"
#include "ekzsdk/scene/constraint/ekzcharacterpose.h"
#include "ekzsdk/scene/constraint/ekzconstraintaim.h"
#include "ekzsdk/scene/constraint/ekzconstraintparent.h"
#include "ekzsdk/scene/constraint/ekzcontrolsetplug.h"
#include "ekzsdk/scene/ekzpose.h"
#include "ekzsdk/utils/ekzusernotification.h"

#include "fileio/ekz/scenefile.h"
#include "fileio/ekz/textedit.h"

#include <fstream>

namespace
{
using namespace scenefile;
typedef EkzCharacter C;
// The registry's entries of the version-6 writer.
const int kBinary6 = 3;
const int kASCII6 = 4;

// Fills the cells row by row with consecutive numbers, so that no two are equal and a swapped row
// or column shows. MatrixOf(1.0) holds 1 to 16 and MatrixOf(100.0) holds 100 to 115. The test with
// the damaged bind pose searches the file's text for the first of these, so the formula and that
// text belong together.
EkzMatrix MatrixOf(double pBase)
{
    EkzMatrix lMatrix;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            lMatrix[r][c] = pBase + r * 4 + c;
    return lMatrix;
}

void ExpectSameMatrix(const EkzMatrix& pA, const EkzMatrix& pB)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_DOUBLE_EQ(pA[r][c], pB[r][c]) << r << "," << c;
}

// Compares the first three components only; the fourth is ignored.
void ExpectSameVector(const EkzVector4& pA, const EkzVector4& pB)
{
    for (int c = 0; c < 3; ++c)
        EXPECT_DOUBLE_EQ(pA[c], pB[c]) << c;
}

EkzNode* FindNode(EkzScene* pScene, const char* pName)
{
    return Find<EkzNode>(pScene, pName);
}

// A scene with one object of each rig kind: an aim constraint, a character with a linked and
// offset hips slot and template-only slots, a plug, a bind and a rest pose, and a character pose.
class EkzRecordRigTest : public SceneTest
{
protected:
    // mScene and AddNode come from SceneTest, so its SetUp has to run first. The names and numbers
    // set here are what the tests look for after reading, so a change here needs the same change
    // there.
    void SetUp() override
    {
        SceneTest::SetUp();
        EkzNode* lHips = AddNode("Hips", nullptr);
        EkzNode* lSpine = EkzNode::Create(mScene, "Spine");
        lHips->AddChild(lSpine);
        EkzNode* lTarget = AddNode("Target", nullptr);
        EkzNode* lAimed = AddNode("Aimed", nullptr);

        EkzConstraintAim* lAim = EkzConstraintAim::Create(mScene, "Aim");
        lAim->SetConstrainedObject(lAimed);
        lAim->AddConstraintSource(lTarget, 50.0);

        EkzCharacter* lCharacter = EkzCharacter::Create(mScene, "Hero");
        EkzCharacterLink lLink;
        lLink.mNode = lHips;
        lLink.mOffsetT = EkzVector4(1, 2, 3);
        lLink.mOffsetR = EkzVector4(10, 20, 30);
        lLink.mOffsetS = EkzVector4(1, 2, 1);
        lLink.mParentROffset = EkzVector4(4, 5, 6);
        lLink.mHasRotSpace = true;
        lLink.mPreRotation = EkzVector4(1, 0, 0);
        lLink.mPostRotation = EkzVector4(0, 1, 0);
        lLink.mAxisLen = 2.5;
        lLink.mRotOrder = 4;
        // Only the lower limit of X and the upper limit of Z are switched on, so a reader that
        // mixes up lower and upper, or the axes, is caught. The limit values are set for all three
        // axes, active or not.
        lLink.mRLimits.SetMinActive(true, false, false);
        lLink.mRLimits.SetMaxActive(false, false, true);
        lLink.mRLimits.SetMin(EkzDouble3(-10, -20, -30));
        lLink.mRLimits.SetMax(EkzDouble3(10, 20, 30));
        lCharacter->SetCharacterLink(C::eHips, lLink);
        // Has a template name but no node. The same local link fills both slots, with only the
        // name changed in between.
        EkzCharacterLink lTemplateOnly;
        lTemplateOnly.mTemplateName = "WaistTemplate";
        lCharacter->SetCharacterLink(C::eWaist, lTemplateOnly);
        lTemplateOnly.mTemplateName = "FloorTemplate";
        lCharacter->SetCharacterLink(C::eLeftFloor, lTemplateOnly);

        mScene->CreateControlSetPlug("Plug");

        EkzPose* lBind = EkzPose::Create(mScene, "Bind");
        lBind->SetIsBindPose(true);
        lBind->Add(lHips, MatrixOf(1.0));
        // The root node is a pose entry as well; after reading it has to be the new scene's own
        // root.
        lBind->Add(mScene->GetRootNode(), EkzMatrix());
        EkzPose* lRest = EkzPose::Create(mScene, "Rest");
        // The last argument marks the matrix as local. The entries of the bind pose leave it out
        // and are read back as not local.
        lRest->Add(lSpine, MatrixOf(100.0), true);

        EkzCharacterPose* lStance = mScene->GetCharacterPose(mScene->CreateCharacterPose("Stance"));
        // A character pose has a scene of its own. Its nodes are created there and not in mScene,
        // and hang from the pose's own root node.
        EkzScene* lPoseScene = lStance->GetPoseScene();
        EkzNode* lPoseHips = EkzNode::Create(lPoseScene, "PHips");
        lPoseHips->LclTranslation.Set(EkzDouble3(0, 90, 0));
        lStance->GetRootNode()->AddChild(lPoseHips);
        // The same name twice: the child is attached to its parent, not to itself.
        EkzNode* lPoseSpine = EkzNode::Create(lPoseScene, "PHips");
        lPoseSpine->LclRotation.Set(EkzDouble3(0, 0, 15));
        lPoseHips->AddChild(lPoseSpine);
        EkzCharacterLink lPoseLink;
        lPoseLink.mNode = lPoseHips;
        lPoseLink.mOffsetT = EkzVector4(7, 8, 9);
        // The pose also has its own character, whose hips slot points to a node of the pose scene.
        // It is separate from "Hero" and carries other offsets.
        lStance->GetCharacter()->SetCharacterLink(C::eHips, lPoseLink);
    }

    // The scene as pVersion in pFormat, read back.
    EkzScene* RoundTrip(const char* pVersion, int pFormat,
                        const std::function<void(EkzIOSettings&)>& pOptions = {})
    {
        // Each call writes to the same path, so a new file replaces the last one. A failed export
        // gives null, which the callers stop at. A scene that is returned stays alive until the
        // caller destroys it. The options reach the import only.
        const std::string lPath = mFolder.File("rig.ekz");
        if (!Export(mManager, mScene, lPath, pFormat, pVersion))
            return nullptr;
        return Import(mManager, lPath, pOptions);
    }
};

// The one scene built by SetUp is exported five times in a row, so a form that changed the scene
// while writing it would show in the next form's checks.
TEST_F(EkzRecordRigTest, EveryRigKindReadsBackEqualRecordByRecord)
{
    // Pairs a version name with the writer that is to produce it: the EKZ201000 entries go to the
    // version-6 writer, in binary and in ASCII.
    struct Form
    {
        const char* mVersion;
        int mFormat;
    };
    for (const Form& lForm :
         {Form{"EKZ202000", kBinary}, Form{"EKZ202000", kASCII}, Form{"EKZ201400", kBinary},
          Form{"EKZ201000", kBinary6}, Form{"EKZ201000", kASCII6}})
    {
        // Names the form in each failure message. An ASSERT that fails inside the loop ends the
        // whole test, so the forms after it are not tried.
        SCOPED_TRACE(std::string(lForm.mVersion) + " form " + std::to_string(lForm.mFormat));
        EkzScene* lRead = RoundTrip(lForm.mVersion, lForm.mFormat);
        ASSERT_TRUE(lRead);

        EkzConstraintAim* lAim = Find<EkzConstraintAim>(lRead, "Aim");
        ASSERT_TRUE(lAim);
        ASSERT_TRUE(lAim->GetConstrainedObject());
        EXPECT_STREQ(lAim->GetConstrainedObject()->GetName(), "Aimed");
        ASSERT_EQ(lAim->GetConstraintSourceCount(), 1);
        // The weight is asked for by source object, not by index, so this also needs the source to
        // have been connected again.
        EXPECT_DOUBLE_EQ(lAim->GetSourceWeight(lAim->GetConstraintSource(0)), 50.0);

        EkzCharacter* lHero = Find<EkzCharacter>(lRead, "Hero");
        ASSERT_TRUE(lHero);
        EkzCharacterLink lHips;
        ASSERT_TRUE(lHero->GetCharacterLink(C::eHips, &lHips));
        ASSERT_TRUE(lHips.mNode);
        EXPECT_STREQ(lHips.mNode->GetName(), "Hips");
        ExpectSameVector(lHips.mOffsetT, EkzVector4(1, 2, 3));
        ExpectSameVector(lHips.mOffsetR, EkzVector4(10, 20, 30));
        ExpectSameVector(lHips.mOffsetS, EkzVector4(1, 2, 1));
        ExpectSameVector(lHips.mParentROffset, EkzVector4(4, 5, 6));
        EXPECT_TRUE(lHips.mHasRotSpace);
        ExpectSameVector(lHips.mPreRotation, EkzVector4(1, 0, 0));
        ExpectSameVector(lHips.mPostRotation, EkzVector4(0, 1, 0));
        EXPECT_DOUBLE_EQ(lHips.mAxisLen, 2.5);
        EXPECT_EQ(lHips.mRotOrder, 4);
        // Matches the flags set in SetUp, one on and one off for each side.
        EXPECT_TRUE(lHips.mRLimits.GetMinXActive());
        EXPECT_FALSE(lHips.mRLimits.GetMinYActive());
        EXPECT_TRUE(lHips.mRLimits.GetMaxZActive());
        EXPECT_FALSE(lHips.mRLimits.GetMaxXActive());
        // The lower limit of Z and the upper limit of Y are not active, yet their values must
        // survive: the file keeps numbers and flags apart.
        EXPECT_DOUBLE_EQ(lHips.mRLimits.GetMin()[2], -30.0);
        EXPECT_DOUBLE_EQ(lHips.mRLimits.GetMax()[1], 20.0);
        for (const auto& lTemplate :
             {std::make_pair(C::eWaist, "WaistTemplate"), std::make_pair(C::eLeftFloor, "FloorTemplate")})
        {
            EkzCharacterLink lLink;
            ASSERT_TRUE(lHero->GetCharacterLink(lTemplate.first, &lLink)) << lTemplate.second;
            EXPECT_STREQ(lLink.mTemplateName.Buffer(), lTemplate.second);
            // The slot exists although no node is linked to it, because its template name is
            // enough to keep it.
            EXPECT_FALSE(lLink.mNode);
            EXPECT_FALSE(lLink.mHasRotSpace);
        }
        // This slot was never filled, so it must be reported as having no link at all, unlike the
        // slots that hold only a template name.
        EXPECT_FALSE(lHero->GetCharacterLink(C::eChest));

        ASSERT_EQ(lRead->GetControlSetPlugCount(), 1);
        EXPECT_STREQ(lRead->GetControlSetPlug(0)->GetName(), "Plug");

        EkzPose* lBind = Find<EkzPose>(lRead, "Bind");
        ASSERT_TRUE(lBind);
        EXPECT_TRUE(lBind->IsBindPose());
        ASSERT_EQ(lBind->GetCount(), 2);
        // Compares pointers, not names: the pose has to refer to the nodes of the scene just read.
        EXPECT_EQ(lBind->GetNode(0), FindNode(lRead, "Hips"));
        EXPECT_EQ(lBind->GetNode(1), lRead->GetRootNode());
        ExpectSameMatrix(lBind->GetMatrix(0), MatrixOf(1.0));
        EXPECT_FALSE(lBind->IsLocalMatrix(0));
        EkzPose* lRest = Find<EkzPose>(lRead, "Rest");
        ASSERT_TRUE(lRest);
        EXPECT_TRUE(lRest->IsRestPose());
        ASSERT_EQ(lRest->GetCount(), 1);
        EXPECT_STREQ(lRest->GetNode(0)->GetName(), "Spine");
        ExpectSameMatrix(lRest->GetMatrix(0), MatrixOf(100.0));
        EXPECT_TRUE(lRest->IsLocalMatrix(0));

        ASSERT_EQ(lRead->GetCharacterPoseCount(), 1);
        EkzCharacterPose* lStance = lRead->GetCharacterPose(0);
        EXPECT_STREQ(lStance->GetName(), "Stance");
        EkzNode* lRoot = lStance->GetRootNode();
        ASSERT_TRUE(lRoot);
        // Version 6 nests a version-5 scene, whose own test says what it keeps.
        if (lForm.mFormat == kBinary6 || lForm.mFormat == kASCII6)
        {
            EXPECT_GE(lRoot->GetChildCount(), 1);
            // The continue skips the Destroy at the end of the loop, so the scene is destroyed
            // here.
            lRead->Destroy();
            continue;
        }
        // Both nodes of the pose are called "PHips". One child here and one below it show that the
        // second was attached to the first and not beside it; the rotation of 15 tells which of
        // the two it is.
        ASSERT_EQ(lRoot->GetChildCount(), 1);
        EkzNode* lPoseHips = lRoot->GetChild(0);
        EXPECT_STREQ(lPoseHips->GetName(), "PHips");
        EXPECT_DOUBLE_EQ(lPoseHips->LclTranslation.Get()[1], 90.0);
        ASSERT_EQ(lPoseHips->GetChildCount(), 1);
        EXPECT_DOUBLE_EQ(lPoseHips->GetChild(0)->LclRotation.Get()[2], 15.0);
        ASSERT_TRUE(lStance->GetCharacter());
        // The inline pose keeps the slot's offsets; its node is not named by the file.
        ExpectSameVector(lStance->GetCharacter()->GetCharacterLinkPtr(C::eHips)->mOffsetT,
                         EkzVector4(7, 8, 9));
        lRead->Destroy();
    }
}

// The aim constraint and the character are switched off one at a time, the first while reading and
// the second while writing. Each time the other one must still be there.
TEST_F(EkzRecordRigTest, CharactersAndOtherConstraintsHaveOptionsOfTheirOwn)
{
    {
        // The option acts on the import alone, so the aim is in the file and the reader leaves it
        // out.
        EkzScene* lRead = RoundTrip("EKZ202000", kBinary, Switch("Constraint", false));
        ASSERT_TRUE(lRead);
        EXPECT_FALSE(Find<EkzConstraintAim>(lRead, "Aim"));
        EXPECT_TRUE(Find<EkzCharacter>(lRead, "Hero"));
        lRead->Destroy();
    }
    // RoundTrip has no way to pass options to the export, so the exporter is driven by hand here.
    EkzIOSettings* lSettings = EkzIOSettings::Create(mManager, "out");
    lSettings->SetBoolProp("Export|AdvOptGrp|Ekz|Character", false);
    EkzExporter* lExporter = EkzExporter::Create(mManager, "exporter");
    const std::string lPath = mFolder.File("nocharacter.ekz");
    ASSERT_TRUE(lExporter->Initialize(lPath.c_str(), kBinary, lSettings));
    ASSERT_TRUE(lExporter->Export(mScene));
    lExporter->Destroy();
    // Read without any options, so a character that is absent was left out by the writer.
    EkzScene* lRead = Import(mManager, lPath, {});
    ASSERT_TRUE(lRead);
    EXPECT_FALSE(Find<EkzCharacter>(lRead, "Hero"));
    EXPECT_TRUE(Find<EkzConstraintAim>(lRead, "Aim"));
    lRead->Destroy();
}

TEST_F(EkzRecordRigTest, BadPoseCountsAndMatricesCostOnlyThemselves)
{
    // Set up before the export and the import, so it can collect what either of them reports.
    EkzUserNotification* lNotes = EkzUserNotification::Create(mManager, "", "rig");
    lNotes->InitAccumulator();
    const std::string lPath = mFolder.File("rig.ekz");
    ASSERT_TRUE(Export(mManager, mScene, lPath, kASCII));
    const std::string lText = textedit::ReadText(lPath);
    // The bind pose claims 2^31 - 1 nodes and its first matrix holds 9 values.
    const size_t lBind = lText.find("\"BindPose\"");
    ASSERT_NE(lBind, std::string::npos);
    // The edits apply only from "BindPose" on, which leaves the records before it as they were.
    // The values 1 to 16 are those of MatrixOf(1.0). Array length and values are both cut to 9, so
    // the two agree with each other and only the size is wrong for a matrix.
    std::string lEdited =
        lText.substr(0, lBind) +
        textedit::Edit(lText.substr(lBind),
                       {{"NbPoseNodes: 2", "NbPoseNodes: 2147483647"},
                        {"*16 {", "*9 {"},
                        {"a: 1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16", "a: 1,2,3,4,5,6,7,8,9"}});
    {
        // The inner block closes the stream, so the text is fully on disk before the import opens
        // the same path.
        std::ofstream lOut(lPath, std::ios::binary | std::ios::trunc);
        lOut << lEdited;
    }
    EkzScene* lRead = Import(mManager, lPath, {});
    ASSERT_TRUE(lRead);
    EkzPose* lPose = Find<EkzPose>(lRead, "Bind");
    ASSERT_TRUE(lPose);
    // The entries that are there decide, not the count in the file.
    ASSERT_EQ(lPose->GetCount(), 2);
    // The entry with the short matrix keeps its place in the pose and gets a default matrix, not a
    // partly filled one.
    ExpectSameMatrix(lPose->GetMatrix(0), EkzMatrix());
    EkzAccumulatorEntry* lEntry = lNotes->GetEntry(EkzUserNotification::eFileIONotify);
    ASSERT_TRUE(lEntry);
    // Two places were damaged, but the whole run must leave a single detail.
    EXPECT_EQ(lEntry->GetDetailsCount(), 1);
    lRead->Destroy();
}

TEST_F(EkzRecordRigTest, OlderTargetsNestThePoseSceneAndKeepEverythingElse)
{
    EkzUserNotification* lNotes = EkzUserNotification::Create(mManager, "", "rig");
    lNotes->InitAccumulator();
    EkzIOSettings* lSettings = EkzIOSettings::Create(mManager, "out");
    // Set to true explicitly because the check after the export asks with false as the default: an
    // option that was changed or lost during the export would then read as false.
    lSettings->SetBoolProp("Export|AdvOptGrp|Ekz|Model", true);
    EkzExporter* lExporter = EkzExporter::Create(mManager, "exporter");
    const std::string lPath = mFolder.File("rig7200.ekz");
    ASSERT_TRUE(lExporter->Initialize(lPath.c_str(), kBinary, lSettings));
    // Has to come before Export, which writes the version chosen here.
    lExporter->SetFileExportVersion("EKZ201200");
    ASSERT_TRUE(lExporter->Export(mScene)) << lExporter->GetStatus().GetErrorString();
    lExporter->Destroy();
    // The nested scene's options come back as they were.
    EXPECT_TRUE(lSettings->GetBoolProp("Export|AdvOptGrp|Ekz|Model", false));
    // Writing the pose for this older version has to leave a notification; its text is not
    // checked.
    ASSERT_TRUE(lNotes->GetEntry(EkzUserNotification::eFileIONotify));
    EkzScene* lRead = Import(mManager, lPath, {});
    ASSERT_TRUE(lRead);
    EXPECT_TRUE(Find<EkzCharacter>(lRead, "Hero"));
    ASSERT_EQ(lRead->GetCharacterPoseCount(), 1);
    EkzNode* lPoseRoot = lRead->GetCharacterPose(0)->GetRootNode();
    ASSERT_TRUE(lPoseRoot);
    // The nested scene holds the pose's nodes; the version-5 reader puts each under the root.
    ASSERT_EQ(lPoseRoot->GetChildCount(true), 2);
    EXPECT_STREQ(lPoseRoot->GetChild(0)->GetName(), "PHips");
    lRead->Destroy();
}
TEST_F(EkzRecordRigTest, AVersion101ParentConstraintTakesItsFirstSourcesOffsetsFromTheOffsetField)
{
    EkzConstraintParent* lParent = EkzConstraintParent::Create(mScene, "Follow");
    EkzNode* lTarget = FindNode(mScene, "Target");
    lParent->SetConstrainedObject(FindNode(mScene, "Aimed"));
    lParent->AddConstraintSource(lTarget);
    // Checked before the export, so that a property which is not there stops the test here and is
    // not mistaken for a fault in reading.
    ASSERT_TRUE(lParent->GetRotationOffsetProperty(lTarget).IsValid());
    ASSERT_TRUE(lParent->GetTranslationOffsetProperty(lTarget).IsValid());
    const std::string lPath = mFolder.File("parent.ekz");
    ASSERT_TRUE(Export(mManager, mScene, lPath, kASCII));
    const std::string lText = textedit::ReadText(lPath);
    const size_t lRecord = lText.find("\"Parent-Child\" {");
    ASSERT_NE(lRecord, std::string::npos);
    // The position just behind the record's opening brace. The new fields go in as the first ones
    // of the record, and the rest of it follows as written.
    const size_t lBody = lText.find('{', lRecord) + 1;
    // The field holds the rotation first and the translation after it: "10,20,30,1,2,3" gives the
    // rotation 10,20,30 and the translation 1,2,3. With "10,20,30,1" the rotation is complete but
    // one number is too few for a translation, which stays 0,0,0 and does not become 1,0,0.
    struct Case
    {
        const char* mOffset;
        EkzVector4 mRotation;
        EkzVector4 mTranslation;
    };
    // A field too short for the translation leaves it as it was.
    for (const Case& lCase : {Case{"10,20,30,1,2,3", EkzVector4(10, 20, 30), EkzVector4(1, 2, 3)},
                              Case{"10,20,30,1", EkzVector4(10, 20, 30), EkzVector4(0, 0, 0)}})
    {
        SCOPED_TRACE(lCase.mOffset);
        {
            // Each case is built from the untouched lText, so the inserted fields do not pile up
            // from one case to the next.
            std::ofstream lOut(lPath, std::ios::binary | std::ios::trunc);
            lOut << lText.substr(0, lBody) << "\n\t\tVersion: 101\n\t\tOffset: " << lCase.mOffset
                 << lText.substr(lBody);
        }
        EkzScene* lRead = Import(mManager, lPath, {});
        ASSERT_TRUE(lRead);
        EkzConstraintParent* lBack = Find<EkzConstraintParent>(lRead, "Follow");
        ASSERT_TRUE(lBack);
        EkzObject* lSource = FindNode(lRead, "Target");
        ExpectSameVector(lBack->GetRotationOffset(lSource), lCase.mRotation);
        ExpectSameVector(lBack->GetTranslationOffset(lSource), lCase.mTranslation);
        lRead->Destroy();
    }
}
} // namespace
