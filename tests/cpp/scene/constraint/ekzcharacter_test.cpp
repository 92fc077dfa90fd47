#include "ekzsdk/scene/constraint/ekzcharacter.h"

#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/scene/constraint/ekzcontrolset.h"
#include "ekzsdk/scene/geometry/ekznode.h"

#include "scene/constraint/backrefs.h"

#include <gtest/gtest.h>

#include <tuple>
#include <utility>
#include <vector>

namespace
{
EkzCharacterLink Link(EkzNode* pNode, const char* pTemplateName = "")
{
    EkzCharacterLink lLink;
    lLink.mNode = pNode;
    lLink.mTemplateName = pTemplateName;
    return lLink;
}

EkzCharacter::ENodeId Slot(int pId)
{
    return static_cast<EkzCharacter::ENodeId>(pId);
}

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
    void TearDown() override { mManager->Destroy(); }

    EkzCharacter* NewCharacter(const char* pName)
    {
        return static_cast<EkzCharacter*>(mManager->CreateNewObjectFromClassId(EkzCharacter::ClassId, pName));
    }

    EkzManager* mManager = nullptr;
    EkzCharacter* mCharacter = nullptr;
    EkzNode* mNode = nullptr;
    EkzNode* mOther = nullptr;
};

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
    EXPECT_EQ(BackRefs(mNode), (std::vector<BackRef>{{mCharacter, 2, EkzEffector::eHips, 0}}));
    const EkzCharacter* lConst = mCharacter;
    EXPECT_EQ(&lConst->GetControlSet(), &mCharacter->GetControlSet());
}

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
    ASSERT_TRUE(mCharacter->SetCharacterLink(EkzCharacter::eLeftKnee,
                                             *mCharacter->GetCharacterLinkPtr(EkzCharacter::eLeftKnee)));
    EXPECT_EQ(mNode->GetCharacterLinkCount(), 1);

    // One node may play several slots, each with its own reference.
    ASSERT_TRUE(mCharacter->SetCharacterLink(EkzCharacter::eHead, Link(mNode)));
    EXPECT_EQ(BackRefs(mNode), (std::vector<BackRef>{{mCharacter, 0, EkzCharacter::eLeftKnee, 0},
                                                     {mCharacter, 0, EkzCharacter::eHead, 0}}));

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

    EXPECT_TRUE(mCharacter->SetCharacterLink(EkzCharacter::eHips, Link(mNode)));
    EXPECT_TRUE(mCharacter->SetCharacterLink(EkzCharacter::eLeafRightElbowRoll5, Link(mNode)));
    EXPECT_EQ(mNode->GetCharacterLinkCount(), 2);
}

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

    mCharacter->Destroy();

    // Only the other character's reference is left.
    EXPECT_EQ(BackRefs(mNode), (std::vector<BackRef>{{lSecond, 0, EkzCharacter::eHips, 0}}));
    EXPECT_EQ(mOther->GetCharacterLinkCount(), 0);
    mNode->Destroy();
    mOther->Destroy();
    EXPECT_FALSE(lSecond->GetCharacterLink(EkzCharacter::eHips));
}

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
    ASSERT_TRUE(mNode->RootProperty.ConnectSrcObject(mCharacter));
    ASSERT_TRUE(mCharacter->SetCharacterLink(EkzCharacter::eHips, Link(mNode)));
    EkzControlSetLink lRigLink;
    lRigLink.mNode = mNode;
    ASSERT_TRUE(mCharacter->GetControlSet().SetControlSetLink(EkzCharacter::eHips, lRigLink));
    ASSERT_TRUE(mCharacter->GetControlSet().SetEffectorAux(EkzEffector::eHips, mNode, EkzEffector::eAux1Set));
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
