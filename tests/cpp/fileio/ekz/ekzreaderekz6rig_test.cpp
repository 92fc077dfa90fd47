// The version-6 reader's rig objects: characters with their slot links, bind poses whose
// entries name their nodes by full name, and character poses with their nested scene.
#include "ekzsdk/fileio/ekz/ekzreaderekz6.h"

#include "ekzsdk/scene/constraint/ekzcharacter.h"
#include "ekzsdk/scene/constraint/ekzcharacterpose.h"
#include "ekzsdk/scene/ekzpose.h"
#include "ekzsdk/scene/geometry/ekznode.h"

#include "fileio/ekz/handlegacy.h"
#include "fileio/ekz/reader6fixture.h"

#include <gtest/gtest.h>

#include <string>

using namespace handfile;

namespace
{
// Writes small version-6 files by hand, reads them with the fixture's ReadObjects and checks the
// rig objects that appear in mScene. Object6 opens an object by type, full name and subtype, and
// nested lambdas fill in its fields, so the lambda nesting mirrors the nesting of the file. The
// full names carry a class prefix such as "Model::", while lookups after the read use the bare
// name. ReadObjects is asserted before the scene is inspected, since the later checks index into
// what the read created.
class EkzReaderEkz6RigTest : public EkzReader6Fixture
{
};
} // namespace

// A named "LINK" sets the slot it names, whatever group block holds it.
TEST_F(EkzReaderEkz6RigTest, ANamedLinkSetsItsSlot)
{
    ASSERT_TRUE(ReadObjects({{"Constraint", 1, Body()}},
                            [](EkzIO& pIO)
                            {
                                Object6(pIO, "Constraint", "Constraint::Rig", "Character",
                                        [](EkzIO& pIn)
                                        {
                                            pIn.FieldWriteC("Type", "Character");
                                            // The group is "SPINE" while the link inside it is
                                            // "Hips", so a reader that took the slot from the
                                            // group would leave eHips empty and fail the lookup
                                            // below.
                                            Block(pIn, "SPINE",
                                                  [](EkzIO& pGroup)
                                                  {
                                                      // This field carries a value and a block, so it is
                                                      // opened by hand where Block would take just a name
                                                      // and a body. The order matters: begin, value
                                                      // "Hips", block begin, members, block end, field
                                                      // end.
                                                      pGroup.FieldWriteBegin("LINK");
                                                      pGroup.FieldWriteC("Hips");
                                                      pGroup.FieldWriteBlockBegin();
                                                      pGroup.FieldWriteC("NAME", "Pelvis");
                                                      pGroup.FieldWriteD("TOFFSETY", 2.5);
                                                      pGroup.FieldWriteBlockEnd();
                                                      pGroup.FieldWriteEnd();
                                                  });
                                        });
                            }));
    ASSERT_EQ(mScene->GetCharacterCount(), 1);
    EkzCharacterLink lLink;
    ASSERT_TRUE(mScene->GetCharacter(0)->GetCharacterLink(EkzCharacter::eHips, &lLink));
    EXPECT_STREQ(lLink.mTemplateName.Buffer(), "Pelvis");
    // "TOFFSETY" is the Y part of the offset, hence index 1 of mOffsetT.
    EXPECT_EQ(lLink.mOffsetT[1], 2.5);
}

// Entries name their node by full name and hold their matrix as 16 single values; the count
// is the file's word, so only the entries there are read.
TEST_F(EkzReaderEkz6RigTest, BindPoseEntriesFindTheirNodeByName)
{
    ASSERT_TRUE(ReadObjects({{"Model", 1, Body()}, {"Pose", 1, Body()}},
                            [](EkzIO& pIO)
                            {
                                // This is the one model in the file, so the entry for
                                // "Model::Hips" can be matched and the one for "Model::Nobody"
                                // cannot.
                                Object6(pIO, "Model", "Model::Hips", "LimbNode", Body());
                                Object6(pIO, "Pose", "Pose::Bind", "BindPose",
                                        [](EkzIO& pIn)
                                        {
                                            pIn.FieldWriteC("Type", "BindPose");
                                            // The count says 3 but the loop below writes two
                                            // entries. A reader that trusted the number would look
                                            // for a third "PoseNode" that is not there.
                                            pIn.FieldWriteI("NbPoseNodes", 3);
                                            for (const char* lNode : {"Model::Hips", "Model::Nobody"})
                                                Block(pIn, "PoseNode",
                                                      [&](EkzIO& pEntry)
                                                      {
                                                          pEntry.FieldWriteC("Node", lNode);
                                                          // An identity matrix with the translation 4, 5, 6 in
                                                          // its last row, written row after row.
                                                          Doubles(pEntry, "Matrix",
                                                                  {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 4, 5, 6, 1});
                                                      });
                                        });
                            }));
    ASSERT_EQ(mScene->GetPoseCount(), 1);
    EkzPose* lPose = mScene->GetPose(0);
    EXPECT_TRUE(lPose->IsBindPose());
    // Three entries are announced, two are present and one names an existing node, so the pose
    // ends up with one. The unmatched entry is dropped without failing the read.
    ASSERT_EQ(lPose->GetCount(), 1);
    EXPECT_STREQ(lPose->GetNode(0)->GetName(), "Hips");
    // Row 3, column 1 is value 3 * 4 + 1 = 13 of the list, counted from zero, which is 5. A
    // transposed read would put 0 here.
    EXPECT_EQ(lPose->GetMatrix(0)[3][1], 5.0);
}

// A character pose holds a version-5 scene of its own: it is read in place, and the objects
// after it are read too.
TEST_F(EkzReaderEkz6RigTest, ACharacterPoseReadsItsNestedSceneAndTheFileGoesOn)
{
    const char* const kModelOption = "Import|AdvOptGrp|FileFormat|Ekz|Model";
    // Set to true before the read, so that the check at the end can tell a restored option from
    // one left switched off.
    mSettings->SetBoolProp(kModelOption, true);
    // The pose comes before the model on purpose: "After" is found only if the reader leaves the
    // nested scene at the right place in the file.
    ASSERT_TRUE(ReadObjects({{"Pose", 1, Body()}, {"Model", 1, Body()}},
                            [](EkzIO& pIO)
                            {
                                Object6(pIO, "Pose", "Pose::Stance", "CharacterPose",
                                        [](EkzIO& pIn)
                                        {
                                            Block(pIn, "PoseScene",
                                                  [](EkzIO& pScene)
                                                  {
                                                      // These two models belong to the pose's own scene
                                                      // and are looked up below its root node, not in
                                                      // mScene.
                                                      handlegacy::OldModel(pScene, "Model::Hips");
                                                      handlegacy::OldModel(pScene, "Model::Spine");
                                                  });
                                        });
                                Object6(pIO, "Model", "Model::After", "Null", Body());
                            }));
    ASSERT_EQ(mScene->GetCharacterPoseCount(), 1);
    EkzScene* lPoseScene = mScene->GetCharacterPose(0)->GetPoseScene();
    ASSERT_NE(lPoseScene, nullptr);
    EXPECT_NE(lPoseScene->GetRootNode()->FindChild("Hips"), nullptr);
    EXPECT_NE(lPoseScene->GetRootNode()->FindChild("Spine"), nullptr);
    EXPECT_NE(Find<EkzNode>("After"), nullptr);
    // The options the nested read switched off are as they were.
    EXPECT_TRUE(mSettings->GetBoolProp(kModelOption, false));
}

// One vector takes "MIN" and then "MAX": an absent "MAX" repeats the minimum, an absent "MIN"
// leaves it at zero.
TEST_F(EkzReaderEkz6RigTest, ARotationSpaceWithoutMaxHasItsMinimumAsMaximum)
{
    // One row of the table: mMin and mMax say which fields are written, and the two vectors what
    // the link must hold afterwards.
    struct Case
    {
        const char* mName;
        bool mMin;
        bool mMax;
        EkzDouble3 mExpectedMin;
        EkzDouble3 mExpectedMax;
    };
    const EkzDouble3 lMin(1.0, 2.0, 3.0);
    const EkzDouble3 lMax(4.0, 5.0, 6.0);
    const EkzDouble3 lZero(0.0, 0.0, 0.0);
    // With "min only" both limits become (1, 2, 3). With "max only" the minimum is (0, 0, 0) and
    // the maximum (4, 5, 6). With "neither" both are zero.
    for (const Case& lCase :
         {Case{"min only", true, false, lMin, lMin}, Case{"both", true, true, lMin, lMax},
          Case{"max only", false, true, lZero, lMax}, Case{"neither", false, false, lZero, lZero}})
    {
        SCOPED_TRACE(lCase.mName);
        // The rounds share one scene. Without clearing it, the character of an earlier round would
        // still be there, upsetting the count of 1 and the lookup at index 0.
        mScene->Clear();
        ASSERT_TRUE(ReadObjects({{"Constraint", 1, Body()}},
                                [&](EkzIO& pIO)
                                {
                                    Object6(pIO, "Constraint", "Constraint::Rig", "Character",
                                            [&](EkzIO& pIn)
                                            {
                                                pIn.FieldWriteC("Type", "Character");
                                                Block(pIn, "SPINE",
                                                      [&](EkzIO& pGroup)
                                                      {
                                                          pGroup.FieldWriteBegin("LINK");
                                                          pGroup.FieldWriteC("Hips");
                                                          pGroup.FieldWriteBlockBegin();
                                                          pGroup.FieldWriteC("NAME", "Pelvis");
                                                          Block(
                                                              pGroup, "ROTATIONSPACE",
                                                              [&](EkzIO& pSpace)
                                                              {
                                                                  // Written in each case, so the block has content
                                                                  // even when both limits are absent, and mHasRotSpace
                                                                  // is expected to be true for all four rows.
                                                                  pSpace.FieldWriteI("XMINENABLE", 1);
                                                                  // When both are present the minimum must be written
                                                                  // first, because the case under test is one vector
                                                                  // being filled by "MIN" and then overwritten by
                                                                  // "MAX".
                                                                  if (lCase.mMin)
                                                                      pSpace.FieldWrite3D("MIN", lMin.mData);
                                                                  if (lCase.mMax)
                                                                      pSpace.FieldWrite3D("MAX", lMax.mData);
                                                              });
                                                          pGroup.FieldWriteBlockEnd();
                                                          pGroup.FieldWriteEnd();
                                                      });
                                            });
                                }))
            << mStatus.GetErrorString();
        ASSERT_EQ(mScene->GetCharacterCount(), 1);
        // A fresh link for each round, so limits fetched in an earlier round cannot satisfy the
        // checks of this one.
        EkzCharacterLink lLink;
        ASSERT_TRUE(mScene->GetCharacter(0)->GetCharacterLink(EkzCharacter::eHips, &lLink));
        EXPECT_TRUE(lLink.mHasRotSpace);
        for (int i = 0; i < 3; ++i)
        {
            // The index is streamed into the message, so a failure names the axis as well as the
            // case from the trace.
            EXPECT_EQ(lLink.mRLimits.GetMin()[i], lCase.mExpectedMin[i]) << i;
            EXPECT_EQ(lLink.mRLimits.GetMax()[i], lCase.mExpectedMax[i]) << i;
        }
    }
}
