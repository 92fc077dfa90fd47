/*
 * Checks that a character's slots and control set and the nodes they name stay consistent in both
 * directions. Setting a slot, rig link or effector puts a back reference on the node; replacing,
 * clearing, resetting or destroying either side must take it away again. Each slot also has a link
 * property, and a connection made there has to reach the slot record and the other way round. The
 * later tests cover the input source, copies, deep clones and rotation order codes. The manager
 * owns the objects and destroys what is left after each test.
 */
#include "ekzsdk/scene/constraint/ekzcharacter.h"

#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzquery.h"
#include "ekzsdk/scene/constraint/ekzcontrolset.h"
#include "ekzsdk/scene/constraint/ekzcontrolsetplug.h"
#include "ekzsdk/scene/geometry/ekznode.h"

#include "scene/constraint/backrefs.h"

#include <gtest/gtest.h>

#include <tuple>
#include <utility>
#include <vector>

namespace
{
// Sets the node and the template name and leaves the other fields at their defaults. With a null
// node and a name it makes a record that still counts as set.
EkzCharacterLink Link(EkzNode* pNode, const char* pTemplateName = "")
{
    EkzCharacterLink lLink;
    lLink.mNode = pNode;
    lLink.mTemplateName = pTemplateName;
    return lLink;
}

// Lets loops walk the slots by number and lets tests pass ids outside the enumeration.
EkzCharacter::ENodeId Slot(int pId)
{
    return static_cast<EkzCharacter::ENodeId>(pId);
}

// Compares a record with its defaults: zero offsets with w = 1, unit scale, no limits, axis length
// 1. The property handle is left out on purpose of the comparison, because it is valid in a new
// character's slots and gone after Reset.
void ExpectEmptyRecord(const EkzCharacterLink& pLink)
{
    EXPECT_EQ(pLink.mNode, nullptr);
    EXPECT_TRUE(pLink.mTemplateName.IsEmpty());
    EXPECT_EQ(pLink.mOffsetT, EkzVector4(0.0, 0.0, 0.0, 1.0));
    EXPECT_EQ(pLink.mOffsetR, EkzVector4(0.0, 0.0, 0.0, 1.0));
    EXPECT_EQ(pLink.mOffsetS, EkzVector4(1.0, 1.0, 1.0, 1.0));
    EXPECT_EQ(pLink.mParentROffset, EkzVector4(0.0, 0.0, 0.0, 1.0));
    EXPECT_FALSE(pLink.mHasRotSpace);
    EXPECT_FALSE(pLink.mRLimits.GetActive());
    EXPECT_FALSE(pLink.mRLimits.GetAnyMinMaxActive());
    EXPECT_EQ(pLink.mRLimits.GetMin(), EkzDouble3(0.0, 0.0, 0.0));
    EXPECT_EQ(pLink.mRLimits.GetMax(), EkzDouble3(0.0, 0.0, 0.0));
    EXPECT_EQ(pLink.mPreRotation, EkzVector4(0.0, 0.0, 0.0, 1.0));
    EXPECT_EQ(pLink.mPostRotation, EkzVector4(0.0, 0.0, 0.0, 1.0));
    EXPECT_EQ(pLink.mRotOrder, 0);
    EXPECT_EQ(pLink.mAxisLen, 1.0);
}
} // namespace

class EkzCharacterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mManager = EkzManager::Create();
        mCharacter = NewCharacter("character");
        mNode = EkzNode::Create(mManager, "node");
        mOther = EkzNode::Create(mManager, "other");
        ASSERT_NE(mCharacter, nullptr);
        ASSERT_NE(mNode, nullptr);
    }
    // Destroying the manager takes the remaining objects with it, so a test may destroy some of
    // them itself and leave the rest.
    void TearDown() override { mManager->Destroy(); }

    // Characters are created through the manager by class id, which returns a general object. The
    // static_cast does not check the type and passes a null result on as null.
    EkzCharacter* NewCharacter(const char* pName)
    {
        return static_cast<EkzCharacter*>(mManager->CreateNewObjectFromClassId(EkzCharacter::ClassId, pName));
    }

    EkzManager* mManager = nullptr;
    EkzCharacter* mCharacter = nullptr;
    EkzNode* mNode = nullptr;
    EkzNode* mOther = nullptr;
};

// Pins the numeric ids at the start, in the middle and at the end of the enumeration, because
// inserting an enumerator would shift the ones after it. eNodeIdCount is 241, one past the last
// slot 240, and serves as the loop bound in these tests.
TEST(EkzCharacterSlots, IdsKeepTheirStoredValues)
{
    const std::vector<std::pair<int, int>> lIds = {{EkzCharacter::eHips, 0},
                                                   {EkzCharacter::eHead, 20},
                                                   {EkzCharacter::eLeftPinkyC, 51},
                                                   {EkzCharacter::eReference, 67},
                                                   {EkzCharacter::eHipsTranslation, 70},
                                                   {EkzCharacter::eGameModeParentRightElbowRoll, 87},
                                                   {EkzCharacter::eRightHand, 99},
                                                   {EkzCharacter::eRightExtraFingerD, 138},
                                                   {EkzCharacter::eRightFootExtraFingerD, 198},
                                                   {EkzCharacter::eRightCollarExtra, 200},
                                                   {EkzCharacter::eLeafLeftHipRoll1, 201},
                                                   {EkzCharacter::eLeafRightElbowRoll5, 240},
                                                   {EkzCharacter::eNodeIdCount, 241},
                                                   {EkzCharacter::eNodeIdInvalid, -1}};
    for (const auto& lId : lIds)
        EXPECT_EQ(lId.first, lId.second);
}

// A slot without content answers false to GetCharacterLink, yet GetCharacterLinkPtr still returns
// its record, filled with defaults.
TEST_F(EkzCharacterTest, NewCharacterHasEmptySlotsAndAControlSetNamingIt)
{
    for (int i = 0; i < EkzCharacter::eNodeIdCount; ++i)
    {
        EXPECT_FALSE(mCharacter->GetCharacterLink(Slot(i))) << i;
        EkzCharacterLink* lLink = mCharacter->GetCharacterLinkPtr(Slot(i));
        ASSERT_NE(lLink, nullptr) << i;
        ExpectEmptyRecord(*lLink);
    }

    // The control set's back references name its character.
    ASSERT_TRUE(mCharacter->GetControlSet().SetEffector(EkzEffector::eHips,
                                                        [this]
                                                        {
                                                            EkzEffector lEffector;
                                                            lEffector.mNode = mNode;
                                                            return lEffector;
                                                        }()));
    // The second field of a back reference is its kind: 0 for a character slot, 1 for a control
    // set link, 2 for an effector and 3 for an auxiliary effector.
    EXPECT_EQ(BackRefs(mNode), (std::vector<BackRef>{{mCharacter, 2, EkzEffector::eHips, 0}}));
    const EkzCharacter* lConst = mCharacter;
    // The const and non-const accessors must return the same object, not a copy.
    EXPECT_EQ(&lConst->GetControlSet(), &mCharacter->GetControlSet());
}

// Walks one slot through its life: set, set again with the same node, replaced, reduced to a name
// and emptied. At each step a node must have one reference for each slot that names it, listed in
// the order they were added.
TEST_F(EkzCharacterTest, SlotBackReferencesFollowSetReplaceAndClear)
{
    EkzCharacterLink lLink = Link(mNode, "template");
    lLink.mOffsetT = EkzVector4(1.0, 2.0, 3.0, 1.0);
    lLink.mHasRotSpace = true;
    lLink.mRLimits.SetMaxXActive(true);
    lLink.mRotOrder = 4;
    lLink.mAxisLen = 2.5;
    ASSERT_TRUE(mCharacter->SetCharacterLink(EkzCharacter::eLeftKnee, lLink));
    EXPECT_EQ(BackRefs(mNode), (std::vector<BackRef>{{mCharacter, 0, EkzCharacter::eLeftKnee, 0}}));
    EkzCharacterLink lRead;
    ASSERT_TRUE(mCharacter->GetCharacterLink(EkzCharacter::eLeftKnee, &lRead));
    EXPECT_EQ(lRead.mNode, mNode);
    EXPECT_STREQ(lRead.mTemplateName, "template");
    EXPECT_EQ(lRead.mOffsetT, EkzVector4(1.0, 2.0, 3.0, 1.0));
    EXPECT_TRUE(lRead.mHasRotSpace);
    EXPECT_TRUE(lRead.mRLimits.GetMaxXActive());
    EXPECT_EQ(lRead.mRotOrder, 4);
    EXPECT_EQ(lRead.mAxisLen, 2.5);

    // The same node again, with or without the update flag, keeps one reference.
    ASSERT_TRUE(mCharacter->SetCharacterLink(EkzCharacter::eLeftKnee, Link(mNode), false));
    // Here the slot's own record is passed back in, so source and destination are the same object.
    // The node and its single reference must survive that.
    ASSERT_TRUE(mCharacter->SetCharacterLink(EkzCharacter::eLeftKnee,
                                             *mCharacter->GetCharacterLinkPtr(EkzCharacter::eLeftKnee)));
    EXPECT_EQ(mNode->GetCharacterLinkCount(), 1);

    // One node may play several slots, each with its own reference.
    ASSERT_TRUE(mCharacter->SetCharacterLink(EkzCharacter::eHead, Link(mNode)));
    EXPECT_EQ(BackRefs(mNode), (std::vector<BackRef>{{mCharacter, 0, EkzCharacter::eLeftKnee, 0},
                                                     {mCharacter, 0, EkzCharacter::eHead, 0}}));

    // Replacing the node moves one reference. The head slot still names the old node, so that
    // reference stays.
    ASSERT_TRUE(mCharacter->SetCharacterLink(EkzCharacter::eLeftKnee, Link(mOther)));
    EXPECT_EQ(BackRefs(mNode), (std::vector<BackRef>{{mCharacter, 0, EkzCharacter::eHead, 0}}));
    EXPECT_EQ(BackRefs(mOther), (std::vector<BackRef>{{mCharacter, 0, EkzCharacter::eLeftKnee, 0}}));

    // A template name alone counts as set; an empty record empties the slot.
    ASSERT_TRUE(mCharacter->SetCharacterLink(EkzCharacter::eLeftKnee, Link(nullptr, "name only")));
    EXPECT_EQ(mOther->GetCharacterLinkCount(), 0);
    ASSERT_TRUE(mCharacter->GetCharacterLink(EkzCharacter::eLeftKnee, &lRead));
    EXPECT_EQ(lRead.mNode, nullptr);
    ASSERT_TRUE(mCharacter->SetCharacterLink(EkzCharacter::eHead, EkzCharacterLink()));
    EXPECT_EQ(mNode->GetCharacterLinkCount(), 0);
    EXPECT_FALSE(mCharacter->GetCharacterLink(EkzCharacter::eHead));
}

// Tries the ids just below and just past the range and one far outside. A refused set must leave
// no reference on the node, and a refused read must leave the caller's record as it was.
TEST_F(EkzCharacterTest, SlotIdsOutsideTheRangeAreRefused)
{
    EkzCharacterLink lRead = Link(nullptr, "untouched");
    for (int lId : {-1, int(EkzCharacter::eNodeIdCount), 100000})
    {
        EXPECT_FALSE(mCharacter->SetCharacterLink(Slot(lId), Link(mNode, "name"))) << lId;
        EXPECT_FALSE(mCharacter->GetCharacterLink(Slot(lId), &lRead)) << lId;
        EXPECT_EQ(mCharacter->GetCharacterLinkPtr(Slot(lId)), nullptr) << lId;
    }
    EXPECT_EQ(mNode->GetCharacterLinkCount(), 0);
    EXPECT_STREQ(lRead.mTemplateName, "untouched");

    // The first and last ids, 0 and 240, are still accepted.
    EXPECT_TRUE(mCharacter->SetCharacterLink(EkzCharacter::eHips, Link(mNode)));
    EXPECT_TRUE(mCharacter->SetCharacterLink(EkzCharacter::eLeafRightElbowRoll5, Link(mNode)));
    EXPECT_EQ(mNode->GetCharacterLinkCount(), 2);
}

// The node is used in three ways, by a slot, a rig link and an auxiliary effector, which gives
// three references. Reset must take back all of them, empty the name-only slot and clear the
// control set as well.
TEST_F(EkzCharacterTest, ResetEmptiesSlotsAndControlSetAndTakesBackEveryReference)
{
    EkzCharacterLink lLink = Link(mNode, "template");
    lLink.mAxisLen = 3.0;
    ASSERT_TRUE(mCharacter->SetCharacterLink(EkzCharacter::eHips, lLink));
    ASSERT_TRUE(mCharacter->SetCharacterLink(EkzCharacter::eReference, Link(nullptr, "name only")));
    EkzControlSetLink lRigLink;
    lRigLink.mNode = mNode;
    ASSERT_TRUE(mCharacter->GetControlSet().SetControlSetLink(EkzCharacter::eHips, lRigLink));
    ASSERT_TRUE(mCharacter->GetControlSet().SetEffectorAux(EkzEffector::eHead, mNode, EkzEffector::eAux5Set));
    ASSERT_EQ(mNode->GetCharacterLinkCount(), 3);

    mCharacter->Reset();

    EXPECT_EQ(mNode->GetCharacterLinkCount(), 0);
    for (int i = 0; i < EkzCharacter::eNodeIdCount; ++i)
        ExpectEmptyRecord(*mCharacter->GetCharacterLinkPtr(Slot(i)));
    EXPECT_FALSE(mCharacter->GetControlSet().GetControlSetLink(EkzCharacter::eHips));
    EXPECT_FALSE(
        mCharacter->GetControlSet().GetEffectorAux(EkzEffector::eHead, nullptr, EkzEffector::eAux5Set));
}

TEST_F(EkzCharacterTest, DestroyingCharacterFirstLeavesItsNodesWithoutReferences)
{
    EkzCharacter* lSecond = NewCharacter("second");
    ASSERT_TRUE(mCharacter->SetCharacterLink(EkzCharacter::eHips, Link(mNode)));
    ASSERT_TRUE(mCharacter->SetCharacterLink(EkzCharacter::eHead, Link(mOther)));
    EkzControlSetLink lRigLink;
    lRigLink.mNode = mNode;
    ASSERT_TRUE(mCharacter->GetControlSet().SetControlSetLink(EkzCharacter::eHips, lRigLink));
    ASSERT_TRUE(lSecond->SetCharacterLink(EkzCharacter::eHips, Link(mNode)));

    // The character goes while both nodes still hold references to it. It has to remove them
    // itself, or the nodes would reach a destroyed object when they go further down.
    mCharacter->Destroy();

    // Only the other character's reference is left.
    EXPECT_EQ(BackRefs(mNode), (std::vector<BackRef>{{lSecond, 0, EkzCharacter::eHips, 0}}));
    EXPECT_EQ(mOther->GetCharacterLinkCount(), 0);
    mNode->Destroy();
    mOther->Destroy();
    // This slot held a node and no template name, so losing the node leaves it empty.
    EXPECT_FALSE(lSecond->GetCharacterLink(EkzCharacter::eHips));
}

// When a node goes, the character's pointer to it becomes null and the other settings of the
// record stay. The left knee has a template name and still reads as set; the right knee had just
// the node and reads as empty.
TEST_F(EkzCharacterTest, DestroyingNodeClearsItsSlotsButKeepsTheirSettings)
{
    EkzCharacterLink lLink = Link(mNode, "template");
    lLink.mOffsetR = EkzVector4(0.0, 90.0, 0.0, 1.0);
    ASSERT_TRUE(mCharacter->SetCharacterLink(EkzCharacter::eLeftKnee, lLink));
    ASSERT_TRUE(mCharacter->SetCharacterLink(EkzCharacter::eRightKnee, Link(mNode)));
    ASSERT_TRUE(mCharacter->SetCharacterLink(EkzCharacter::eHead, Link(mOther)));

    mNode->Destroy();

    EkzCharacterLink lRead;
    ASSERT_TRUE(mCharacter->GetCharacterLink(EkzCharacter::eLeftKnee, &lRead));
    EXPECT_EQ(lRead.mNode, nullptr);
    EXPECT_STREQ(lRead.mTemplateName, "template");
    EXPECT_EQ(lRead.mOffsetR, EkzVector4(0.0, 90.0, 0.0, 1.0));
    EXPECT_FALSE(mCharacter->GetCharacterLink(EkzCharacter::eRightKnee));
    ASSERT_TRUE(mCharacter->GetCharacterLink(EkzCharacter::eHead, &lRead));
    EXPECT_EQ(lRead.mNode, mOther);

    // A later link of the slot does not reach the node that went.
    ASSERT_TRUE(mCharacter->SetCharacterLink(EkzCharacter::eRightKnee, Link(mOther)));
    EXPECT_EQ(mOther->GetCharacterLinkCount(), 2);
    mCharacter->Destroy();
    EXPECT_EQ(mOther->GetCharacterLinkCount(), 0);
}

// A node destroys its constraints with it: the character then goes while the node is being taken
// down, after the node has cleared itself out of the character.
TEST_F(EkzCharacterTest, CharacterDestroyedAsTheNodesConstraintDoesNotReachBackIntoIt)
{
    // Connecting the character as a source of the node is what makes the node take it along when
    // it is destroyed.
    ASSERT_TRUE(mNode->RootProperty.ConnectSrcObject(mCharacter));
    ASSERT_TRUE(mCharacter->SetCharacterLink(EkzCharacter::eHips, Link(mNode)));
    EkzControlSetLink lRigLink;
    lRigLink.mNode = mNode;
    ASSERT_TRUE(mCharacter->GetControlSet().SetControlSetLink(EkzCharacter::eHips, lRigLink));
    ASSERT_TRUE(mCharacter->GetControlSet().SetEffectorAux(EkzEffector::eHips, mNode, EkzEffector::eAux1Set));
    // The instance count starts at 1 for the fixture's character. Reaching 0 below shows that the
    // character really went with the node, so the order under test did occur.
    ASSERT_EQ(EkzCharacter::ClassId.GetInstanceRef(), 1);

    mNode->Destroy();

    EXPECT_EQ(EkzCharacter::ClassId.GetInstanceRef(), 0);
}

// The manager takes its objects down one by one, in its own order; either side may go first.
TEST_F(EkzCharacterTest, ManagerDestroysLinkedCharactersAndNodesInAnyOrder)
{
    EkzCharacter* lSecond = NewCharacter("second");
    EkzNode* lLater = EkzNode::Create(mManager, "later");
    EkzNode* lNodes[] = {mNode, mOther, lLater};
    // Each character uses each node as a slot, a rig link and an auxiliary effector, so every node
    // ends with 2 * 3 = 6 references.
    for (EkzCharacter* lCharacter : {mCharacter, lSecond})
    {
        for (int i = 0; i < 3; ++i)
        {
            EkzNode* lNode = lNodes[i];
            ASSERT_TRUE(lCharacter->SetCharacterLink(Slot(i), Link(lNode)));
            EkzControlSetLink lRigLink;
            lRigLink.mNode = lNode;
            ASSERT_TRUE(lCharacter->GetControlSet().SetControlSetLink(Slot(i), lRigLink));
            ASSERT_TRUE(lCharacter->GetControlSet().SetEffectorAux(static_cast<EkzEffector::ENodeId>(i),
                                                                   lNode, EkzEffector::eAux2Set));
        }
    }
    ASSERT_EQ(lLater->GetCharacterLinkCount(), 6);
    // TearDown destroys the manager with everything in it.
}

// ---------------------------------------------------------------------------------------------
// Link properties, input, copies and clones.

namespace
{
EkzProperty LinkProperty(EkzCharacter* pCharacter, const char* pName)
{
    return pCharacter->RootProperty.Find(pName);
}
} // namespace

// The property name is the slot's node name followed by Link, and its user tag is 1000 plus the
// slot id: HipsLink has 1000 and the last slot 1240. A connection made on the property can thus be
// traced back to its slot.
TEST_F(EkzCharacterTest, EverySlotHasALinkPropertyTaggedWithItsId)
{
    EXPECT_EQ(mCharacter->mVersion, 201650);
    EXPECT_EQ(mCharacter->GetInputType(), EkzCharacter::eInputStancePose);
    EXPECT_EQ(mCharacter->GetInputObject(), nullptr);
    for (int i = 0; i < EkzCharacter::eNodeIdCount; ++i)
    {
        EkzString lName;
        ASSERT_TRUE(EkzCharacter::GetCharacterNodeNameFromNodeId(Slot(i), lName));
        lName += "Link";
        const EkzProperty lProperty = LinkProperty(mCharacter, lName.Buffer());
        ASSERT_TRUE(lProperty.IsValid()) << lName.Buffer();
        EXPECT_EQ(lProperty.GetUserTag(), 1000 + i);
        EXPECT_EQ(lProperty.GetPropertyDataType(), EkzReferenceObjectDT);
        EXPECT_TRUE(mCharacter->GetCharacterLinkPtr(Slot(i))->mPropertyLink == lProperty);
        // Having a property does not make a slot count as set; nothing is connected to it yet.
        EXPECT_FALSE(mCharacter->GetCharacterLink(Slot(i)));
    }
    EXPECT_TRUE(LinkProperty(mCharacter, "HipsLink").IsValid());
    EXPECT_TRUE(LinkProperty(mCharacter, "ReferenceLink").IsValid());
    EXPECT_TRUE(LinkProperty(mCharacter, "LeafRightForeArmRoll5Link").IsValid());
}

// A slot's handle ties its record to one property of one character. Copy construction and
// assignment therefore leave it behind, so a copied record cannot act on the property of the slot
// it came from.
TEST_F(EkzCharacterTest, LinkRecordCopiesNeverCarryTheSlotsPropertyHandle)
{
    const EkzCharacterLink& lSlot = *mCharacter->GetCharacterLinkPtr(EkzCharacter::eHead);
    EkzCharacterLink lCopy(lSlot);
    EXPECT_FALSE(lCopy.mPropertyLink.IsValid());
    EkzCharacterLink lAssigned;
    lAssigned = lSlot;
    EXPECT_FALSE(lAssigned.mPropertyLink.IsValid());
    // Assigning into the slot keeps its own handle.
    *mCharacter->GetCharacterLinkPtr(EkzCharacter::eHead) = Link(nullptr, "name");
    EXPECT_TRUE(lSlot.mPropertyLink.IsValid());
}

// Connecting a node to the property fills the slot and adds the back reference, with no call to
// SetCharacterLink. Disconnecting it undoes both.
TEST_F(EkzCharacterTest, ConnectingANodeToALinkPropertyPlaysTheSlot)
{
    // Property names follow the node names, not the enumerators: the slot eLeftKnee is reached
    // through LeftLegLink.
    EkzProperty lLeftLeg = LinkProperty(mCharacter, "LeftLegLink");
    ASSERT_TRUE(lLeftLeg.ConnectSrcObject(mNode));
    EkzCharacterLink lRead;
    ASSERT_TRUE(mCharacter->GetCharacterLink(EkzCharacter::eLeftKnee, &lRead));
    EXPECT_EQ(lRead.mNode, mNode);
    EXPECT_EQ(BackRefs(mNode), (std::vector<BackRef>{{mCharacter, 0, EkzCharacter::eLeftKnee, 0}}));

    ASSERT_TRUE(lLeftLeg.DisconnectSrcObject(mNode));
    EXPECT_FALSE(mCharacter->GetCharacterLink(EkzCharacter::eLeftKnee));
    EXPECT_EQ(mNode->GetCharacterLinkCount(), 0);

    // Objects that are no nodes, and properties without a slot tag, are ignored.
    EkzObject* lPlain = EkzObject::Create(mManager, "plain");
    // The property accepts the connection, but the slot must stay empty because the object is not
    // a node.
    ASSERT_TRUE(lLeftLeg.ConnectSrcObject(lPlain));
    EXPECT_FALSE(mCharacter->GetCharacterLink(EkzCharacter::eLeftKnee));
    ASSERT_TRUE(mCharacter->DestinationObject.ConnectSrcObject(mNode));
    EXPECT_EQ(mNode->GetCharacterLinkCount(), 0);
}

// Setting a slot also connects the node to its property, and a connection in turn sets the slot.
// The pair must settle with one source on the property and one reference on the node.
TEST_F(EkzCharacterTest, SetCharacterLinkKeepsTheLinkPropertyInStep)
{
    EkzProperty lLeftLeg = LinkProperty(mCharacter, "LeftLegLink");
    ASSERT_TRUE(mCharacter->SetCharacterLink(EkzCharacter::eLeftKnee, Link(mNode, "t")));
    EXPECT_EQ(lLeftLeg.GetSrcObjectCount(), 1);
    EXPECT_EQ(lLeftLeg.GetSrcObject(0), mNode);
    EXPECT_EQ(mNode->GetCharacterLinkCount(), 1);

    // Disconnecting a node from the property empties the slot. The swap therefore has to end with
    // the new node and its template name in the record, not with the cleared state left by the old
    // node.
    ASSERT_TRUE(mCharacter->SetCharacterLink(EkzCharacter::eLeftKnee, Link(mOther, "t")));
    EXPECT_EQ(lLeftLeg.GetSrcObjectCount(), 1);
    EXPECT_EQ(lLeftLeg.GetSrcObject(0), mOther);
    EXPECT_EQ(mNode->GetCharacterLinkCount(), 0);
    EXPECT_EQ(BackRefs(mOther), (std::vector<BackRef>{{mCharacter, 0, EkzCharacter::eLeftKnee, 0}}));
    EkzCharacterLink lRead;
    ASSERT_TRUE(mCharacter->GetCharacterLink(EkzCharacter::eLeftKnee, &lRead));
    EXPECT_EQ(lRead.mNode, mOther);
    EXPECT_STREQ(lRead.mTemplateName, "t");

    // Without the update flag the property is left alone.
    ASSERT_TRUE(mCharacter->SetCharacterLink(EkzCharacter::eLeftKnee, Link(mNode), false));
    EXPECT_EQ(lLeftLeg.GetSrcObject(0), mOther);
    EXPECT_EQ(mOther->GetCharacterLinkCount(), 0);
    EXPECT_EQ(mNode->GetCharacterLinkCount(), 1);

    // An empty record with the flag empties the property as well.
    ASSERT_TRUE(mCharacter->SetCharacterLink(EkzCharacter::eLeftKnee, EkzCharacterLink()));
    EXPECT_EQ(lLeftLeg.GetSrcObjectCount(), 0);
    EXPECT_EQ(mNode->GetCharacterLinkCount(), 0);

    // Reset makes the records forget the properties: the flag no longer reaches them.
    mCharacter->Reset();
    ASSERT_TRUE(mCharacter->SetCharacterLink(EkzCharacter::eLeftKnee, Link(mNode)));
    EXPECT_EQ(mNode->GetCharacterLinkCount(), 1);
    EXPECT_EQ(lLeftLeg.GetSrcObjectCount(), 0);
}

// The input type and the object must match: a character for eInputCharacter and a plug for
// eInputMarkerSet. The first four calls pass a null object, two mismatched pairs and the actor
// type, and none of them may set an input.
TEST_F(EkzCharacterTest, InputIsACharacterOrAPlugAndNothingElse)
{
    EkzCharacter* lSource = NewCharacter("source");
    EkzControlSetPlug* lPlug = EkzControlSetPlug::Create(mManager, "plug");
    mCharacter->SetInput(EkzCharacter::eInputCharacter, nullptr);
    mCharacter->SetInput(EkzCharacter::eInputCharacter, lPlug);
    mCharacter->SetInput(EkzCharacter::eInputMarkerSet, lSource);
    mCharacter->SetInput(EkzCharacter::eInputActor, lSource);
    EXPECT_EQ(mCharacter->GetInputObject(), nullptr);

    mCharacter->SetInput(EkzCharacter::eInputCharacter, lSource);
    EXPECT_EQ(mCharacter->GetInputType(), EkzCharacter::eInputCharacter);
    EXPECT_EQ(mCharacter->GetInputObject(), lSource);
    EXPECT_EQ(mCharacter->Character.Get(), lSource);

    // A new input replaces the old one, so the source property holds one object and not two.
    mCharacter->SetInput(EkzCharacter::eInputMarkerSet, lPlug);
    EXPECT_EQ(mCharacter->GetInputType(), EkzCharacter::eInputMarkerSet);
    EXPECT_EQ(mCharacter->GetInputObject(), lPlug);
    EXPECT_EQ(mCharacter->ControlSet.Get(), lPlug);
    EXPECT_EQ(mCharacter->SourceObject.GetSrcObjectCount(), 1);

    // Any other source gives a stance pose.
    mCharacter->SourceObject.Set(mNode);
    EXPECT_EQ(mCharacter->GetInputType(), EkzCharacter::eInputStancePose);
}

TEST_F(EkzCharacterTest, ConnectingAnObjectTwiceToTheCharacterIsRefused)
{
    EkzCharacter* lSource = NewCharacter("source");
    // A character connected to the root property becomes the input, just as if SetInput had been
    // called. The second connection of the same object must fail and leave one source.
    ASSERT_TRUE(mCharacter->RootProperty.ConnectSrcObject(lSource));
    EXPECT_EQ(mCharacter->GetInputType(), EkzCharacter::eInputCharacter);
    EXPECT_EQ(mCharacter->GetInputObject(), lSource);
    EXPECT_FALSE(mCharacter->RootProperty.ConnectSrcObject(lSource));
    EXPECT_EQ(mCharacter->RootProperty.GetSrcObjectCount(), 1);
}

// Copying takes over the name, the slot settings and the control set, but not the node pointers,
// which become null in the copy. Otherwise a node would be named by a character for which it holds
// no reference.
TEST_F(EkzCharacterTest, CopyTakesLinksAndControlSetWithoutNodes)
{
    EkzCharacterLink lLink = Link(mNode, "hips template");
    lLink.mOffsetT = EkzVector4(1.0, 2.0, 3.0, 1.0);
    ASSERT_TRUE(mCharacter->SetCharacterLink(EkzCharacter::eHips, lLink));
    ASSERT_TRUE(mCharacter->SetCharacterLink(EkzCharacter::eHead, Link(nullptr, "name only")));
    EkzControlSet& lSet = mCharacter->GetControlSet();
    lSet.SetType(EkzControlSet::eIkOnly);
    lSet.SetLockTransform(true);
    EkzControlSetLink lSetLink;
    lSetLink.mNode = mNode;
    lSetLink.mTemplateName = "rig";
    ASSERT_TRUE(lSet.SetControlSetLink(EkzCharacter::eHips, lSetLink));

    EkzCharacter* lCopy = NewCharacter("copy");
    // This slot is empty in the source. It shows that Copy adds to the target's slots and does not
    // clear them first.
    ASSERT_TRUE(lCopy->SetCharacterLink(EkzCharacter::eLeftKnee, Link(mOther)));
    lCopy->Copy(*mCharacter);
    EXPECT_STREQ(lCopy->GetName(), "character");
    EkzCharacterLink lRead;
    ASSERT_TRUE(lCopy->GetCharacterLink(EkzCharacter::eHips, &lRead));
    EXPECT_EQ(lRead.mNode, nullptr);
    EXPECT_STREQ(lRead.mTemplateName, "hips template");
    EXPECT_EQ(lRead.mOffsetT, EkzVector4(1.0, 2.0, 3.0, 1.0));
    EXPECT_TRUE(lCopy->GetCharacterLink(EkzCharacter::eHead));
    // Slots empty in the source stay as they were.
    ASSERT_TRUE(lCopy->GetCharacterLink(EkzCharacter::eLeftKnee, &lRead));
    EXPECT_EQ(lRead.mNode, mOther);

    EXPECT_EQ(lCopy->GetControlSet().GetType(), EkzControlSet::eIkOnly);
    EXPECT_TRUE(lCopy->GetControlSet().GetLockTransform());
    EkzControlSetLink lReadSet;
    ASSERT_TRUE(lCopy->GetControlSet().GetControlSetLink(EkzCharacter::eHips, &lReadSet));
    EXPECT_EQ(lReadSet.mNode, nullptr);
    EXPECT_STREQ(lReadSet.mTemplateName, "rig");
    // The nodes kept only this character's references.
    EXPECT_EQ(BackRefs(mNode), (std::vector<BackRef>{{mCharacter, 0, EkzCharacter::eHips, 0},
                                                     {mCharacter, 1, EkzCharacter::eHips, 0}}));
}

// The nodes of the control set are cloned with the character, while the node in a character slot
// is not, so the clone's hips slot is empty. One node is used both as rig link and as effector,
// which shows that it is cloned once and shared.
TEST_F(EkzCharacterTest, DeepCloneClonesTheRigNodesOnceButNotTheSlotNodes)
{
    ASSERT_TRUE(mCharacter->SetCharacterLink(EkzCharacter::eHips, Link(mNode)));
    EkzControlSet& lSet = mCharacter->GetControlSet();
    EkzControlSetLink lSetLink;
    lSetLink.mNode = mOther;
    ASSERT_TRUE(lSet.SetControlSetLink(EkzCharacter::eHips, lSetLink));
    EkzEffector lEffector;
    lEffector.mNode = mOther;
    lEffector.mRActive = true;
    ASSERT_TRUE(lSet.SetEffector(EkzEffector::eHips, lEffector));
    ASSERT_TRUE(lSet.SetEffectorAux(EkzEffector::eHips, mNode, EkzEffector::eAux3Set));

    EkzObject* lContainer = EkzObject::Create(mManager, "container");
    EkzObject* lObject = mCharacter->Clone(EkzObject::eDeepClone, lContainer);
    ASSERT_NE(lObject, nullptr);
    ASSERT_TRUE(lObject->Is<EkzCharacter>());
    EkzCharacter* lClone = static_cast<EkzCharacter*>(lObject);
    EXPECT_TRUE(lContainer->RootProperty.IsConnectedSrcObject(lClone));
    EXPECT_FALSE(lClone->GetCharacterLink(EkzCharacter::eHips));

    const EkzControlSet& lCloneSet = lClone->GetControlSet();
    EkzControlSetLink lReadLink;
    ASSERT_TRUE(lCloneSet.GetControlSetLink(EkzCharacter::eHips, &lReadLink));
    EkzEffector lReadEffector;
    ASSERT_TRUE(lCloneSet.GetEffector(EkzEffector::eHips, &lReadEffector));
    EkzNode* lAux = nullptr;
    ASSERT_TRUE(lCloneSet.GetEffectorAux(EkzEffector::eHips, &lAux, EkzEffector::eAux3Set));
    ASSERT_NE(lReadLink.mNode, nullptr);
    EXPECT_NE(lReadLink.mNode, mOther);
    // The clone has its own address but keeps the original's name, which shows whose copy it is.
    EXPECT_STREQ(lReadLink.mNode->GetName(), "other");
    // One node in two roles has one clone in both.
    EXPECT_EQ(lReadEffector.mNode, lReadLink.mNode);
    EXPECT_TRUE(lReadEffector.mRActive);
    ASSERT_NE(lAux, nullptr);
    EXPECT_NE(lAux, mNode);
    // The clone's node refers to the cloned character and not to the original. The last field is
    // the auxiliary channel counted from 0, so eAux3Set appears as 2.
    EXPECT_EQ(BackRefs(lAux), (std::vector<BackRef>{{lClone, 3, EkzEffector::eHips, 2}}));
    EXPECT_EQ(BackRefs(lReadLink.mNode), (std::vector<BackRef>{{lClone, 1, EkzCharacter::eHips, 0},
                                                               {lClone, 2, EkzEffector::eHips, 0}}));
}

TEST_F(EkzCharacterTest, DeepCloneBringsRigNodesWithTheirHierarchyAndNoSecondCharacter)
{
    // Hips with a child leg, both in the control set; the hips also hold the slot.
    ASSERT_TRUE(mNode->AddChild(mOther));
    ASSERT_TRUE(mCharacter->SetCharacterLink(EkzCharacter::eHips, Link(mNode)));
    EkzControlSet& lSet = mCharacter->GetControlSet();
    EkzControlSetLink lHips;
    lHips.mNode = mNode;
    ASSERT_TRUE(lSet.SetControlSetLink(EkzCharacter::eHips, lHips));
    EkzControlSetLink lLeg;
    lLeg.mNode = mOther;
    ASSERT_TRUE(lSet.SetControlSetLink(EkzCharacter::eLeftHip, lLeg));

    EkzObject* lContainer = EkzObject::Create(mManager, "container");
    EkzObject* lObject = mCharacter->Clone(EkzObject::eDeepClone, lContainer);
    ASSERT_NE(lObject, nullptr);
    EkzCharacter* lClone = static_cast<EkzCharacter*>(lObject);
    EkzControlSetLink lReadHips;
    EkzControlSetLink lReadLeg;
    ASSERT_TRUE(lClone->GetControlSet().GetControlSetLink(EkzCharacter::eHips, &lReadHips));
    ASSERT_TRUE(lClone->GetControlSet().GetControlSetLink(EkzCharacter::eLeftHip, &lReadLeg));
    ASSERT_NE(lReadHips.mNode, nullptr);
    ASSERT_NE(lReadLeg.mNode, nullptr);
    EXPECT_NE(lReadHips.mNode, mNode);
    EXPECT_NE(lReadLeg.mNode, mOther);
    // The leg's clone is the one under the hips' clone, not a second copy.
    ASSERT_EQ(lReadHips.mNode->GetChildCount(), 1);
    EXPECT_EQ(lReadHips.mNode->GetChild(0), lReadLeg.mNode);
    // The original hips keep their one child; the cloned leg must not be attached to them.
    EXPECT_EQ(mNode->GetChildCount(), 1);
    const EkzCriteria lCharacters = EkzCriteria::ObjectType(EkzCharacter::ClassId);
    // The hips also hold a slot and so refer back to the character. Cloning them must not bring a
    // second character into the container, which ends with one character and the two rig nodes.
    EXPECT_EQ(lContainer->RootProperty.GetSrcObjectCount(lCharacters), 1);
    EXPECT_EQ(lContainer->RootProperty.GetSrcObjectCount(EkzCriteria::ObjectType(EkzNode::ClassId)), 2);
}

// The code is twice the order value: 6 for spheric XYZ becomes 12 and 2 for YZX becomes 4. An
// order outside the range, such as 7 or -1, gives -1.
TEST_F(EkzCharacterTest, OrderCodesAreDoubledOrdersAndUnknownsFallBack)
{
    EXPECT_EQ(EkzCharacterLink::FromEkzEOrder(EkzEuler::eOrderSphericXYZ), 12);
    EXPECT_EQ(EkzCharacterLink::FromEkzEOrder(EkzEuler::eOrderYZX), 4);
    EXPECT_EQ(EkzCharacterLink::FromEkzEOrder(static_cast<EkzEuler::EOrder>(7)), -1);
    EXPECT_EQ(EkzCharacterLink::FromEkzEOrder(static_cast<EkzEuler::EOrder>(-1)), -1);
    EXPECT_EQ(EkzCharacterLink::ToEkzEOrder(12), EkzEuler::eOrderSphericXYZ);
    EXPECT_EQ(EkzCharacterLink::ToEkzEOrder(8), EkzEuler::eOrderZXY);
    // In the other direction odd, negative and too large codes fall back to XYZ. 14 would be order
    // 7, one past the last.
    for (int lCode : {13, 3, -2, 14, 1000})
        EXPECT_EQ(EkzCharacterLink::ToEkzEOrder(lCode), EkzEuler::eOrderXYZ) << lCode;
}
