/*
 * Covers writing a control set into a plug object, reading it back, and connecting a filled plug
 * to a character. The plug has plain properties for type and axis use, plus one property per
 * stored slot and per effector whose connected source objects are the nodes. ToPlug fills those
 * properties from a set and FromPlug fills a set from them; template names, effector flags, locks
 * and the exact auxiliary set numbers do not survive the trip. The last test lets a connection do
 * the reading and then follows the back references while nodes and characters are destroyed.
 */
#include "ekzsdk/scene/constraint/ekzcontrolsetplug.h"

#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/scene/constraint/ekzcharacter.h"
#include "ekzsdk/scene/constraint/ekzcontrolset.h"
#include "ekzsdk/scene/geometry/ekznode.h"

#include "scene/constraint/backrefs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

class EkzControlSetPlugTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mManager = EkzManager::Create();
        mPlug = EkzControlSetPlug::Create(mManager, "plug");
        ASSERT_NE(mPlug, nullptr);
        // The four nodes share one name, so the tests tell them apart by pointer.
        for (int i = 0; i < 4; ++i)
            mNodes.push_back(EkzNode::Create(mManager, "node"));
    }
    void TearDown() override { mManager->Destroy(); }

    EkzManager* mManager = nullptr;
    EkzControlSetPlug* mPlug = nullptr;
    std::vector<EkzNode*> mNodes;
};

TEST_F(EkzControlSetPlugTest, NewPlugHasOnePropertyPerStoredSlotAndPerEffector)
{
    EXPECT_TRUE(mPlug->UseAxis.Get());
    EXPECT_EQ(mPlug->ControlSetType.Get(), EkzControlSet::eNone);
    EXPECT_EQ(mPlug->ControlSetType.GetEnumCount(), 3);
    EXPECT_STREQ(mPlug->ControlSetType.GetEnumValue(1), "FK IK");
    EXPECT_EQ(mPlug->Character.Get(), nullptr);
    EXPECT_STREQ(mPlug->GetTypeName(), "ControlSetPlug");
    EXPECT_STREQ(mPlug->GetTypeFlags().GetStringAt(0), "ControlSetPlug");

    // The three named properties first, then the slots by id, then the effectors.
    EkzProperty lProperty = mPlug->RootProperty.GetChild();
    EXPECT_STREQ(lProperty.GetNameAsCStr(), "UseAxis");
    lProperty = lProperty.GetSibling();
    EXPECT_STREQ(lProperty.GetNameAsCStr(), "ControlSetType");
    lProperty = lProperty.GetSibling();
    EXPECT_STREQ(lProperty.GetNameAsCStr(), "Character");
    std::vector<int> lTags;
    // The user tag of each remaining property is 1000 plus its id. With 1000 taken off, the list
    // runs through the slot ids and then starts again at 0 for the effectors.
    for (lProperty = lProperty.GetSibling(); lProperty.IsValid(); lProperty = lProperty.GetSibling())
        lTags.push_back(lProperty.GetUserTag() - 1000);
    std::vector<int> lExpected;
    // Slot ids 70 to 87, 96 and 97, twenty in total, have no property on the plug, so the slot
    // part of the list has gaps.
    for (int i = 0; i < EkzCharacter::eNodeIdCount; ++i)
        if ((i < 70 || i > 87) && i != 96 && i != 97)
            lExpected.push_back(i);
    for (int i = 0; i < EkzEffector::eNodeIdCount; ++i)
        lExpected.push_back(i);
    EXPECT_EQ(lTags, lExpected);
    // Slots and effectors both count their tags from 1000, so a tag alone does not say which of
    // the two a property belongs to; its name or position is needed as well.
    EXPECT_EQ(mPlug->RootProperty.Find("Reference").GetUserTag(), 1000 + EkzCharacter::eReference);
    // 1043 is 1000 + 43, where 43 is the id of the last effector.
    EXPECT_EQ(mPlug->RootProperty.Find("RightFootExtraFingerEffector").GetUserTag(), 1043);
    EXPECT_FALSE(mPlug->RootProperty.Find("Props0").IsValid());
}

TEST_F(EkzControlSetPlugTest, PlugCarriesTypeAxisAndNodesButNotNamesFlagsOrLocks)
{
    EkzControlSet lSet;
    lSet.SetType(EkzControlSet::eFkIk);
    lSet.SetUseAxis(false);
    lSet.SetLockTransform(true);
    EkzControlSetLink lLink;
    lLink.mNode = mNodes[0];
    lLink.mTemplateName = "rig";
    ASSERT_TRUE(lSet.SetControlSetLink(EkzCharacter::eHead, lLink));
    EkzEffector lEffector;
    lEffector.mNode = mNodes[1];
    lEffector.mTActive = true;
    lEffector.mShow = false;
    ASSERT_TRUE(lSet.SetEffector(EkzEffector::eLeftWrist, lEffector));
    // Sets 2 and 5 are filled and the others left empty on purpose: the gaps make it visible that
    // the numbers are not carried through the plug.
    ASSERT_TRUE(lSet.SetEffectorAux(EkzEffector::eLeftWrist, mNodes[2], EkzEffector::eAux2Set));
    ASSERT_TRUE(lSet.SetEffectorAux(EkzEffector::eLeftWrist, mNodes[3], EkzEffector::eAux5Set));
    lSet.ToPlug(mPlug);

    EXPECT_EQ(mPlug->ControlSetType.Get(), EkzControlSet::eFkIk);
    EXPECT_FALSE(mPlug->UseAxis.Get());
    EkzProperty lWrist = mPlug->RootProperty.Find("LeftWristEffector");
    // The effector's own node is connected first and the auxiliary nodes follow in set order, so
    // the sources are mNodes[1], mNodes[2] and mNodes[3]. Reading back depends on this order,
    // because the first source becomes the effector's node.
    ASSERT_EQ(lWrist.GetSrcObjectCount(), 3);
    EXPECT_EQ(lWrist.GetSrcObject(0), mNodes[1]);
    EXPECT_EQ(lWrist.GetSrcObject(2), mNodes[3]);

    EkzControlSet lBack;
    lBack.FromPlug(mPlug);
    EXPECT_EQ(lBack.GetType(), EkzControlSet::eFkIk);
    EXPECT_FALSE(lBack.GetUseAxis());
    EXPECT_FALSE(lBack.GetLockTransform());
    EkzControlSetLink lRead;
    ASSERT_TRUE(lBack.GetControlSetLink(EkzCharacter::eHead, &lRead));
    EXPECT_EQ(lRead.mNode, mNodes[0]);
    EXPECT_TRUE(lRead.mTemplateName.IsEmpty());
    EkzEffector lReadEffector;
    ASSERT_TRUE(lBack.GetEffector(EkzEffector::eLeftWrist, &lReadEffector));
    EXPECT_EQ(lReadEffector.mNode, mNodes[1]);
    EXPECT_TRUE(lReadEffector.mShow);
    // A new set has mTActive true for the left wrist, so false here means that an effector given a
    // node by a plug does not keep its default activation. The true that was written is not
    // carried over either.
    EXPECT_FALSE(lReadEffector.mTActive);
    // Auxiliary nodes come back compacted, in connection order.
    EkzNode* lAux = nullptr;
    ASSERT_TRUE(lBack.GetEffectorAux(EkzEffector::eLeftWrist, &lAux, EkzEffector::eAux1Set));
    EXPECT_EQ(lAux, mNodes[2]);
    ASSERT_TRUE(lBack.GetEffectorAux(EkzEffector::eLeftWrist, &lAux, EkzEffector::eAux2Set));
    EXPECT_EQ(lAux, mNodes[3]);
    // Sets 2 and 5 of the source came back as sets 1 and 2, which leaves set 5 empty.
    EXPECT_FALSE(lBack.GetEffectorAux(EkzEffector::eLeftWrist, nullptr, EkzEffector::eAux5Set));
    // An effector without sources keeps its default activation.
    ASSERT_FALSE(lBack.GetEffector(EkzEffector::eHips));

    // A second ToPlug replaces what the first one connected.
    EkzControlSet lEmpty;
    lEmpty.ToPlug(mPlug);
    // lWrist was found before the second write and still refers to the same property, so its count
    // falls from 3 to 0 without a new lookup.
    EXPECT_EQ(lWrist.GetSrcObjectCount(), 0);
    EXPECT_EQ(mPlug->RootProperty.Find("Head").GetSrcObjectCount(), 0);

    // Null plugs are ignored.
    lSet.ToPlug(nullptr);
    lSet.FromPlug(nullptr);
    EXPECT_EQ(lSet.GetType(), EkzControlSet::eFkIk);
}

// A rig written into a plug and connected to a second character: both characters then hold roles
// on the same nodes, and destroying either side leaves no reference behind.
TEST_F(EkzControlSetPlugTest, PlugConnectedToASecondCharacterFillsItsControlSet)
{
    EkzCharacter* lFirst = EkzCharacter::Create(mManager, "first");
    EkzCharacter* lSecond = EkzCharacter::Create(mManager, "second");
    EkzNode* lSlotNode = mNodes[0];
    EkzNode* lEffectorNode = mNodes[1];
    EkzNode* lAuxA = mNodes[2];
    EkzNode* lAuxB = mNodes[3];

    EkzCharacterLink lLink;
    lLink.mNode = lSlotNode;
    // This is the character's own link, separate from the control set link made below for the same
    // slot. The node ends up with one reference for each.
    ASSERT_TRUE(lFirst->SetCharacterLink(EkzCharacter::eHips, lLink));
    EkzControlSet& lSet = lFirst->GetControlSet();
    lSet.SetType(EkzControlSet::eIkOnly);
    lSet.SetUseAxis(false);
    EkzControlSetLink lSetLink;
    lSetLink.mNode = lSlotNode;
    ASSERT_TRUE(lSet.SetControlSetLink(EkzCharacter::eHips, lSetLink));
    EkzEffector lEffector;
    lEffector.mNode = lEffectorNode;
    ASSERT_TRUE(lSet.SetEffector(EkzEffector::eHips, lEffector));
    ASSERT_TRUE(lSet.SetEffectorAux(EkzEffector::eHips, lAuxA, EkzEffector::eAux2Set));
    ASSERT_TRUE(lSet.SetEffectorAux(EkzEffector::eHips, lAuxB, EkzEffector::eAux5Set));

    lSet.ToPlug(mPlug);
    // The plug must be filled before this line. Connecting it is what makes the second character
    // read it; the test makes no FromPlug call.
    ASSERT_TRUE(lSecond->RootProperty.ConnectSrcObject(mPlug));
    EXPECT_EQ(lSecond->GetInputType(), EkzCharacter::eInputMarkerSet);
    EXPECT_EQ(lSecond->GetInputObject(), mPlug);
    const EkzControlSet& lFilled = lSecond->GetControlSet();
    EXPECT_EQ(lFilled.GetType(), EkzControlSet::eIkOnly);
    EXPECT_FALSE(lFilled.GetUseAxis());
    EkzNode* lAux = nullptr;
    // The node stored in set 2 of the first character arrives in set 1 of the second, and the one
    // from set 5 arrives in set 2.
    ASSERT_TRUE(lFilled.GetEffectorAux(EkzEffector::eHips, &lAux, EkzEffector::eAux1Set));
    EXPECT_EQ(lAux, lAuxA);
    ASSERT_TRUE(lFilled.GetEffectorAux(EkzEffector::eHips, &lAux, EkzEffector::eAux2Set));
    EXPECT_EQ(lAux, lAuxB);

    // One reference per role, kinds 0 to 3.
    EXPECT_EQ(BackRefs(lSlotNode), (std::vector<BackRef>{{lFirst, 0, EkzCharacter::eHips, 0},
                                                         {lFirst, 1, EkzCharacter::eHips, 0},
                                                         {lSecond, 1, EkzCharacter::eHips, 0}}));
    EXPECT_EQ(BackRefs(lEffectorNode), (std::vector<BackRef>{{lFirst, 2, EkzEffector::eHips, 0},
                                                             {lSecond, 2, EkzEffector::eHips, 0}}));
    // The last number is the set id less one: set 2 of the first character reads as 1, and the
    // compacted set 1 of the second reads as 0. For lAuxB the same rule gives 4 and 1.
    EXPECT_EQ(BackRefs(lAuxA), (std::vector<BackRef>{{lFirst, 3, EkzEffector::eHips, 1},
                                                     {lSecond, 3, EkzEffector::eHips, 0}}));
    EXPECT_EQ(BackRefs(lAuxB), (std::vector<BackRef>{{lFirst, 3, EkzEffector::eHips, 4},
                                                     {lSecond, 3, EkzEffector::eHips, 1}}));

    // A destroyed node leaves both characters.
    lSlotNode->Destroy();
    // The second character has no kind 0 reference to clear, because the plug passes on the
    // control set but not the character's own links.
    EXPECT_FALSE(lFirst->GetCharacterLink(EkzCharacter::eHips));
    EXPECT_FALSE(lSet.GetControlSetLink(EkzCharacter::eHips));
    EXPECT_FALSE(lFilled.GetControlSetLink(EkzCharacter::eHips));
    lAuxA->Destroy();
    EXPECT_FALSE(lSet.GetEffectorAux(EkzEffector::eHips, nullptr, EkzEffector::eAux2Set));
    EXPECT_FALSE(lFilled.GetEffectorAux(EkzEffector::eHips, nullptr, EkzEffector::eAux1Set));

    // Destroying both characters leaves the other nodes without references.
    lFirst->Destroy();
    // lSet and lFilled refer into the two characters, so neither may be used from here on.
    lSecond->Destroy();
    EXPECT_EQ(lEffectorNode->GetCharacterLinkCount(), 0);
    EXPECT_EQ(lAuxB->GetCharacterLinkCount(), 0);
}
