/*
 * Exercises how a control set stores nodes for character slots, effectors and auxiliary effectors,
 * and how each stored node gets a back reference to the character that owns the set. The fixture
 * makes a manager, one character and two nodes for each test; tests go through the setters, then
 * compare the set's getters with the references found on the nodes. Sets constructed without a
 * character are covered as well, and they leave no references behind. Destruction is tried from
 * both ends, because the character and the node each hold something that names the other and
 * whichever goes first has to withdraw it.
 */
#include "ekzsdk/scene/constraint/ekzcontrolset.h"

#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/scene/constraint/ekzcharacter.h"
#include "ekzsdk/scene/geometry/ekznode.h"

#include "scene/constraint/backrefs.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace
{
// Either half can be given alone: Link(nullptr, "head") carries a name without a node, which the
// set still counts as a filled slot.
EkzControlSetLink Link(EkzNode* pNode, const char* pTemplateName = "")
{
    EkzControlSetLink lLink;
    lLink.mNode = pNode;
    lLink.mTemplateName = pTemplateName;
    return lLink;
}

// With pFlags true the effector is hidden and has its four activation flags on. That is the exact
// opposite of a cleared record, so a flag the set failed to store shows up in the comparison.
EkzEffector Effector(EkzNode* pNode, bool pFlags)
{
    EkzEffector lEffector;
    lEffector.mNode = pNode;
    lEffector.mShow = !pFlags;
    lEffector.mTActive = pFlags;
    lEffector.mRActive = pFlags;
    lEffector.mCandidateTActive = pFlags;
    lEffector.mCandidateRActive = pFlags;
    return lEffector;
}

// Lets loops count through the ids as integers, and lets tests pass numbers outside the id range
// such as -1 or 1000.
EkzCharacter::ENodeId Slot(int pId)
{
    return static_cast<EkzCharacter::ENodeId>(pId);
}

EkzEffector::ENodeId Eff(int pId)
{
    return static_cast<EkzEffector::ENodeId>(pId);
}

EkzEffector::ESetId SetId(int pId)
{
    return static_cast<EkzEffector::ESetId>(pId);
}
} // namespace

// A friend of the control set: the flags of an effector without a node are read from its record.
class EkzControlSetTest : public ::testing::Test
{
protected:
    // TEST_F bodies are classes derived from this fixture, and friendship is not inherited, so the
    // tests have to reach mEffector through a member of the fixture itself. The id is used
    // directly as an index and must lie between 0 and eNodeIdCount - 1.
    static const EkzEffector& Stored(const EkzControlSet& pSet, int pEffectorNodeId)
    {
        return pSet.mEffector[pEffectorNodeId];
    }

    // What a control set holds right after construction or Reset: no node anywhere, every effector
    // shown, and only hips, ankles and wrists active.
    static void ExpectDefaults(const EkzControlSet& pSet)
    {
        // GetUseAxis is left to the callers: a new set has it true, but Reset keeps whatever value
        // was there, so it is not part of the common state checked here.
        EXPECT_EQ(pSet.GetType(), EkzControlSet::eNone);
        EXPECT_FALSE(pSet.GetLockTransform());
        EXPECT_FALSE(pSet.GetLock3DPick());
        for (int i = 0; i < EkzCharacter::eNodeIdCount; ++i)
            EXPECT_FALSE(pSet.GetControlSetLink(Slot(i))) << i;

        // Holds one expected value for each of the four activation fields of an effector record,
        // in the order in which the loop below compares them.
        struct Activation
        {
            bool mT, mR, mCandidateT, mCandidateR;
        };
        std::vector<Activation> lExpected(EkzEffector::eNodeIdCount, Activation{false, false, false, false});
        // Five effectors differ from the all-false start. Hips are active but not as candidates,
        // ankles have all four flags, and wrists have mT and mCandidateT without the two
        // rotation-side values mR and mCandidateR.
        lExpected[EkzEffector::eHips] = {true, true, false, false};
        lExpected[EkzEffector::eLeftAnkle] = {true, true, true, true};
        lExpected[EkzEffector::eRightAnkle] = {true, true, true, true};
        lExpected[EkzEffector::eLeftWrist] = {true, false, true, false};
        lExpected[EkzEffector::eRightWrist] = {true, false, true, false};
        for (int i = 0; i < EkzEffector::eNodeIdCount; ++i)
        {
            // GetEffector answers false when the record has no node, even though the record still
            // holds flags. That is why the flags are read through Stored instead.
            EXPECT_FALSE(pSet.GetEffector(Eff(i))) << i;
            const EkzEffector& lEffector = Stored(pSet, i);
            EXPECT_EQ(lEffector.mNode, nullptr);
            EXPECT_TRUE(lEffector.mShow) << i;
            EXPECT_EQ(lEffector.mTActive, lExpected[i].mT) << i;
            EXPECT_EQ(lEffector.mRActive, lExpected[i].mR) << i;
            EXPECT_EQ(lEffector.mCandidateTActive, lExpected[i].mCandidateT) << i;
            EXPECT_EQ(lEffector.mCandidateRActive, lExpected[i].mCandidateR) << i;
            // The upper bound is inclusive, so all fourteen auxiliary sets are asked. Passing
            // nullptr for the output is allowed when just the return value matters.
            for (int lSet = EkzEffector::eAux1Set; lSet <= EkzEffector::eAux14Set; ++lSet)
                EXPECT_FALSE(pSet.GetEffectorAux(Eff(i), nullptr, SetId(lSet))) << i << " " << lSet;
        }
    }

    void SetUp() override
    {
        mManager = EkzManager::Create();
        // The object is created by class id and comes back as a more general pointer; the cast
        // fits because the id passed is that of EkzCharacter.
        mCharacter = static_cast<EkzCharacter*>(
            mManager->CreateNewObjectFromClassId(EkzCharacter::ClassId, "character"));
        mNode = EkzNode::Create(mManager, "node");
        mOther = EkzNode::Create(mManager, "other");
        // A fatal failure inside SetUp makes the framework skip the test body, so Set() is not
        // reached with a null character.
        ASSERT_NE(mCharacter, nullptr);
        ASSERT_NE(mNode, nullptr);
    }
    void TearDown() override { mManager->Destroy(); }

    // The set lives inside the character, so this must not be called after a test has destroyed
    // mCharacter.
    EkzControlSet& Set() { return mCharacter->GetControlSet(); }

    EkzManager* mManager = nullptr;
    EkzCharacter* mCharacter = nullptr;
    EkzNode* mNode = nullptr;
    EkzNode* mOther = nullptr;
};

// A set owned by a character and one standing alone must start out the same, so both go through
// the same check.
TEST_F(EkzControlSetTest, StartsEmptyWithDefaultActivation)
{
    ExpectDefaults(Set());
    EXPECT_TRUE(Set().GetUseAxis());

    EkzControlSet lLoose;
    ExpectDefaults(lLoose);
    EXPECT_TRUE(lLoose.GetUseAxis());
}

TEST_F(EkzControlSetTest, ResetRestoresDefaultsButKeepsUseAxisAndNodelessTemplateNames)
{
    Set().SetType(EkzControlSet::eIkOnly);
    Set().SetUseAxis(false);
    Set().SetLockTransform(true);
    Set().SetLock3DPick(true);
    ASSERT_TRUE(Set().SetControlSetLink(EkzCharacter::eLeftKnee, Link(mNode, "knee")));
    ASSERT_TRUE(Set().SetControlSetLink(EkzCharacter::eHead, Link(nullptr, "head")));
    ASSERT_TRUE(Set().SetEffector(EkzEffector::eHips, Effector(mNode, false)));
    ASSERT_TRUE(Set().SetEffector(EkzEffector::eHead, Effector(mNode, true)));
    ASSERT_TRUE(Set().SetEffectorAux(EkzEffector::eLeftFoot, mNode, EkzEffector::eAux7Set));
    // Four references come from five calls: the knee slot, the hips and head effectors and the
    // left foot auxiliary each add one, while the head slot has a name but no node and adds none.
    ASSERT_EQ(mNode->GetCharacterLinkCount(), 4);

    Set().Reset();

    EXPECT_EQ(mNode->GetCharacterLinkCount(), 0);
    EXPECT_FALSE(Set().GetUseAxis());
    EkzControlSetLink lHead;
    // The head slot survives because it held a name without a node. The knee slot had both a node
    // and a name and is emptied completely, which ExpectDefaults confirms further down.
    ASSERT_TRUE(Set().GetControlSetLink(EkzCharacter::eHead, &lHead));
    EXPECT_EQ(lHead.mNode, nullptr);
    EXPECT_STREQ(lHead.mTemplateName, "head");
    // Apart from that name, a reset set reads as a new one.
    Set().SetControlSetLink(EkzCharacter::eHead, EkzControlSetLink());
    ExpectDefaults(Set());
}

TEST_F(EkzControlSetTest, SlotLinkBackReferencesFollowSetReplaceAndClear)
{
    ASSERT_TRUE(Set().SetControlSetLink(EkzCharacter::eLeftKnee, Link(mNode, "knee")));
    // A back reference reads as character, kind, id and a last number. Kind 1 stands for a slot
    // link, and the last number stays 0 for every kind except auxiliary effectors.
    EXPECT_EQ(BackRefs(mNode), (std::vector<BackRef>{{mCharacter, 1, EkzCharacter::eLeftKnee, 0}}));
    EkzControlSetLink lRead;
    ASSERT_TRUE(Set().GetControlSetLink(EkzCharacter::eLeftKnee, &lRead));
    EXPECT_EQ(lRead.mNode, mNode);
    EXPECT_STREQ(lRead.mTemplateName, "knee");

    // Setting the same node again keeps a single reference.
    ASSERT_TRUE(Set().SetControlSetLink(EkzCharacter::eLeftKnee, Link(mNode)));
    EXPECT_EQ(mNode->GetCharacterLinkCount(), 1);

    // Replacing the node has to take the reference off the old node as well as add one to the new
    // node; otherwise mNode would still name a slot that no longer holds it.
    ASSERT_TRUE(Set().SetControlSetLink(EkzCharacter::eLeftKnee, Link(mOther)));
    EXPECT_EQ(mNode->GetCharacterLinkCount(), 0);
    EXPECT_EQ(BackRefs(mOther), (std::vector<BackRef>{{mCharacter, 1, EkzCharacter::eLeftKnee, 0}}));

    // A name without a node replaces the node and still counts as set.
    ASSERT_TRUE(Set().SetControlSetLink(EkzCharacter::eLeftKnee, Link(nullptr, "template")));
    EXPECT_EQ(mOther->GetCharacterLinkCount(), 0);
    ASSERT_TRUE(Set().GetControlSetLink(EkzCharacter::eLeftKnee, &lRead));
    EXPECT_EQ(lRead.mNode, nullptr);
    EXPECT_STREQ(lRead.mTemplateName, "template");

    ASSERT_TRUE(Set().SetControlSetLink(EkzCharacter::eLeftKnee, Link(mOther)));
    // A link with neither node nor name clears the slot. The call still returns true, since
    // clearing is a valid change; it is the getter that then reports false.
    ASSERT_TRUE(Set().SetControlSetLink(EkzCharacter::eLeftKnee, EkzControlSetLink()));
    EXPECT_EQ(mOther->GetCharacterLinkCount(), 0);
    EXPECT_FALSE(Set().GetControlSetLink(EkzCharacter::eLeftKnee));
}

TEST_F(EkzControlSetTest, EffectorBackReferencesFollowSetReplaceAndClear)
{
    ASSERT_TRUE(Set().SetEffector(EkzEffector::eLeftWrist, Effector(mNode, true)));
    // Kind 2 stands for an effector. Its id counts in the effector enumeration, so the same number
    // under kind 1 means a different thing.
    EXPECT_EQ(BackRefs(mNode), (std::vector<BackRef>{{mCharacter, 2, EkzEffector::eLeftWrist, 0}}));
    EkzEffector lRead;
    ASSERT_TRUE(Set().GetEffector(EkzEffector::eLeftWrist, &lRead));
    EXPECT_EQ(lRead.mNode, mNode);
    EXPECT_FALSE(lRead.mShow);
    EXPECT_TRUE(lRead.mTActive && lRead.mRActive && lRead.mCandidateTActive && lRead.mCandidateRActive);

    ASSERT_TRUE(Set().SetEffector(EkzEffector::eLeftWrist, Effector(mOther, false)));
    EXPECT_EQ(mNode->GetCharacterLinkCount(), 0);
    EXPECT_EQ(BackRefs(mOther), (std::vector<BackRef>{{mCharacter, 2, EkzEffector::eLeftWrist, 0}}));

    // Without a node the flags passed are dropped: the effector is reset, not given the defaults.
    ASSERT_TRUE(Set().SetEffector(EkzEffector::eLeftWrist, Effector(nullptr, true)));
    EXPECT_EQ(mOther->GetCharacterLinkCount(), 0);
    EXPECT_FALSE(Set().GetEffector(EkzEffector::eLeftWrist, &lRead));
    // A new set has mTActive and mCandidateTActive true for the left wrist. Here all four flags
    // are false, which tells a cleared effector apart from one put back by Reset.
    const EkzEffector& lStored = Stored(Set(), EkzEffector::eLeftWrist);
    EXPECT_TRUE(lStored.mShow);
    EXPECT_FALSE(lStored.mTActive || lStored.mRActive || lStored.mCandidateTActive ||
                 lStored.mCandidateRActive);
}

TEST_F(EkzControlSetTest, AuxiliaryEffectorBackReferencesCarryTheSetIdMinusOne)
{
    ASSERT_TRUE(Set().SetEffectorAux(EkzEffector::eChestEnd, mNode, EkzEffector::eAux1Set));
    ASSERT_TRUE(Set().SetEffectorAux(EkzEffector::eChestEnd, mNode, EkzEffector::eAux14Set));
    // Kind 3 stands for an auxiliary effector, and its last number is the set id less one:
    // eAux1Set gives 0 and eAux14Set gives 13. One node can therefore sit in two sets of the same
    // effector and hold two distinct references.
    EXPECT_EQ(BackRefs(mNode), (std::vector<BackRef>{{mCharacter, 3, EkzEffector::eChestEnd, 0},
                                                     {mCharacter, 3, EkzEffector::eChestEnd, 13}}));
    EkzNode* lRead = nullptr;
    ASSERT_TRUE(Set().GetEffectorAux(EkzEffector::eChestEnd, &lRead, EkzEffector::eAux14Set));
    EXPECT_EQ(lRead, mNode);
    EXPECT_FALSE(Set().GetEffectorAux(EkzEffector::eChestEnd, &lRead, EkzEffector::eAux2Set));

    // The reference ending in 13 moves to mOther while the one ending in 0 stays on mNode. Removal
    // therefore has to match the whole role, not merely the character or the effector id.
    ASSERT_TRUE(Set().SetEffectorAux(EkzEffector::eChestEnd, mOther, EkzEffector::eAux14Set));
    EXPECT_EQ(BackRefs(mNode), (std::vector<BackRef>{{mCharacter, 3, EkzEffector::eChestEnd, 0}}));
    EXPECT_EQ(BackRefs(mOther), (std::vector<BackRef>{{mCharacter, 3, EkzEffector::eChestEnd, 13}}));

    // A null node empties one auxiliary set and leaves the others as they are, so each set needs
    // its own call before both nodes are free of references.
    ASSERT_TRUE(Set().SetEffectorAux(EkzEffector::eChestEnd, nullptr, EkzEffector::eAux14Set));
    ASSERT_TRUE(Set().SetEffectorAux(EkzEffector::eChestEnd, nullptr, EkzEffector::eAux1Set));
    EXPECT_EQ(mNode->GetCharacterLinkCount(), 0);
    EXPECT_EQ(mOther->GetCharacterLinkCount(), 0);
    EXPECT_FALSE(Set().GetEffectorAux(EkzEffector::eChestEnd, &lRead, EkzEffector::eAux14Set));
}

TEST_F(EkzControlSetTest, IdsOutsideTheirRangesAreRefusedAndChangeNothing)
{
    EkzControlSetLink lLink;
    EkzEffector lEffector;
    EkzNode* lAux = nullptr;
    // These are the value just below the range, the first one past its end, and one far outside.
    // The link passed has both a node and a name, so a stray write would be noticed later.
    for (int lSlot : {-1, int(EkzCharacter::eNodeIdCount), 1000})
    {
        EXPECT_FALSE(Set().SetControlSetLink(Slot(lSlot), Link(mNode, "name"))) << lSlot;
        EXPECT_FALSE(Set().GetControlSetLink(Slot(lSlot), &lLink)) << lSlot;
    }
    for (int lId : {-1, int(EkzEffector::eNodeIdCount)})
    {
        EXPECT_FALSE(Set().SetEffector(Eff(lId), Effector(mNode, true))) << lId;
        EXPECT_FALSE(Set().GetEffector(Eff(lId), &lEffector)) << lId;
        EXPECT_FALSE(Set().SetEffectorAux(Eff(lId), mNode, EkzEffector::eAux1Set)) << lId;
        EXPECT_FALSE(Set().GetEffectorAux(Eff(lId), &lAux, EkzEffector::eAux1Set)) << lId;
    }
    // Auxiliary calls accept eAux1Set to eAux14Set. eDefaultSet is a real enumerator but is
    // refused here too, just like the numbers outside the enumeration.
    for (int lSet : {-1, int(EkzEffector::eDefaultSet), int(EkzEffector::eSetIdCount)})
    {
        EXPECT_FALSE(Set().SetEffectorAux(EkzEffector::eHips, mNode, SetId(lSet))) << lSet;
        EXPECT_FALSE(Set().GetEffectorAux(EkzEffector::eHips, &lAux, SetId(lSet))) << lSet;
    }
    // A refused call must leave no trace in three places: no reference on the node, no change to
    // the caller's output variables, and a set that still reads as new.
    EXPECT_EQ(mNode->GetCharacterLinkCount(), 0);
    EXPECT_EQ(lAux, nullptr);
    EXPECT_EQ(lLink.mNode, nullptr);
    EXPECT_EQ(lEffector.mNode, nullptr);
    ExpectDefaults(Set());

    // The ends of each range are taken.
    EXPECT_TRUE(Set().SetControlSetLink(EkzCharacter::eHips, Link(mNode)));
    EXPECT_TRUE(Set().SetControlSetLink(EkzCharacter::eLeafRightElbowRoll5, Link(mNode)));
    EXPECT_TRUE(Set().SetEffector(EkzEffector::eRightFootExtraFinger, Effector(mNode, false)));
    EXPECT_TRUE(Set().SetEffectorAux(EkzEffector::eRightFootExtraFinger, mNode, EkzEffector::eAux14Set));
    // Each accepted call adds one reference to the same node: two slots, one effector and one
    // auxiliary effector make four.
    EXPECT_EQ(mNode->GetCharacterLinkCount(), 4);
}

TEST(EkzControlSetNames, EveryEffectorNameFindsItsIdExactly)
{
    for (int i = 0; i < EkzEffector::eNodeIdCount; ++i)
    {
        const char* lName = EkzControlSet::GetEffectorNodeName(Eff(i));
        ASSERT_NE(lName, nullptr) << i;
        // This also shows that the names are distinct. If two ids shared a name, the lookup could
        // return just one of them and the other would fail here.
        EXPECT_EQ(EkzControlSet::GetEffectorNodeId(lName), i) << lName;
    }
    // The round trip above would pass with any distinct names, so a few spellings are fixed here
    // as literal text.
    const std::vector<std::pair<EkzEffector::ENodeId, const char*>> lSamples = {
        {EkzEffector::eHips, "HipsEffector"},
        {EkzEffector::eChestOrigin, "ChestOriginEffector"},
        {EkzEffector::eLeftHandExtraFinger, "LeftHandExtraFingerEffector"},
        {EkzEffector::eRightFootExtraFinger, "RightFootExtraFingerEffector"}};
    for (const auto& lSample : lSamples)
        EXPECT_STREQ(EkzControlSet::GetEffectorNodeName(lSample.first), lSample.second);

    // The lookup is exact: different case, a trailing space or a missing "Effector" ending gives
    // eNodeIdInvalid, and so does a null pointer. The cast gives the null the same type as the
    // other elements, without which the list's element type could not be deduced.
    for (const char* lUnknown :
         {"hipseffector", "HipsEffector ", "Hips", "", static_cast<const char*>(nullptr)})
        EXPECT_EQ(EkzControlSet::GetEffectorNodeId(lUnknown), EkzEffector::eNodeIdInvalid)
            << (lUnknown ? lUnknown : "null");
    EXPECT_EQ(EkzControlSet::GetEffectorNodeName(Eff(EkzEffector::eNodeIdCount)), nullptr);
    EXPECT_EQ(EkzControlSet::GetEffectorNodeName(EkzEffector::eNodeIdInvalid), nullptr);
}

// A set of no character cannot be found from the node again: it leaves the nodes alone, so that a
// node destroyed first is never reached through it.
TEST_F(EkzControlSetTest, LooseSetRecordsNodesWithoutTouchingThem)
{
    {
        // The inner block ends the life of this set before the final check, so its destructor is
        // covered as well.
        EkzControlSet lLoose;
        ASSERT_TRUE(lLoose.SetControlSetLink(EkzCharacter::eHips, Link(mNode)));
        ASSERT_TRUE(lLoose.SetEffector(EkzEffector::eHips, Effector(mNode, false)));
        ASSERT_TRUE(lLoose.SetEffectorAux(EkzEffector::eHips, mNode, EkzEffector::eAux3Set));
        EkzControlSetLink lLink;
        ASSERT_TRUE(lLoose.GetControlSetLink(EkzCharacter::eHips, &lLink));
        EXPECT_EQ(lLink.mNode, mNode);
        EXPECT_EQ(mNode->GetCharacterLinkCount(), 0);

        // From here the loose set still holds pointers to a destroyed node in its slot, its
        // effector and its auxiliary set, because nothing on the node led back to it. Those
        // pointers may be overwritten or cleared but must not be followed.
        mNode->Destroy();
        mNode = nullptr;
        // Replacing and resetting after the node went must not reach it.
        ASSERT_TRUE(lLoose.SetControlSetLink(EkzCharacter::eHips, Link(mOther)));
        lLoose.Reset();
        ASSERT_TRUE(lLoose.SetEffectorAux(EkzEffector::eHips, mOther, EkzEffector::eAux3Set));
    }
    EXPECT_EQ(mOther->GetCharacterLinkCount(), 0);
}

TEST_F(EkzControlSetTest, DestroyingCharacterTakesEveryControlSetReferenceOffItsNodes)
{
    ASSERT_TRUE(Set().SetControlSetLink(EkzCharacter::eLeftKnee, Link(mNode)));
    ASSERT_TRUE(Set().SetEffector(EkzEffector::eLeftKnee, Effector(mNode, true)));
    ASSERT_TRUE(Set().SetEffectorAux(EkzEffector::eLeftKnee, mNode, EkzEffector::eAux2Set));
    ASSERT_TRUE(Set().SetEffectorAux(EkzEffector::eRightKnee, mOther, EkzEffector::eAux9Set));
    // The three calls on mNode use the same enumerator name, eLeftKnee, yet count as three
    // references because their kinds differ.
    ASSERT_EQ(mNode->GetCharacterLinkCount(), 3);

    // The control set goes with the character, so from here the checks can look at the nodes
    // alone.
    mCharacter->Destroy();
    mCharacter = nullptr;
    EXPECT_EQ(mNode->GetCharacterLinkCount(), 0);
    EXPECT_EQ(mOther->GetCharacterLinkCount(), 0);
    // The nodes go afterwards without reaching the freed character.
    mNode->Destroy();
    mOther->Destroy();
}

TEST_F(EkzControlSetTest, DestroyingNodeClearsItFromEveryControlSetRecord)
{
    ASSERT_TRUE(Set().SetControlSetLink(EkzCharacter::eLeftKnee, Link(mNode, "knee")));
    ASSERT_TRUE(Set().SetControlSetLink(EkzCharacter::eRightKnee, Link(mNode)));
    ASSERT_TRUE(Set().SetControlSetLink(EkzCharacter::eHead, Link(mOther)));
    ASSERT_TRUE(Set().SetEffector(EkzEffector::eLeftKnee, Effector(mNode, true)));
    ASSERT_TRUE(Set().SetEffectorAux(EkzEffector::eLeftKnee, mNode, EkzEffector::eAux2Set));
    ASSERT_TRUE(Set().SetEffectorAux(EkzEffector::eLeftKnee, mOther, EkzEffector::eAux3Set));

    // mNode holds four roles at this point: two slots, one effector and one auxiliary set. Its
    // destruction has to work through every reference, not stop at the first one for this
    // character.
    mNode->Destroy();
    mNode = nullptr;

    // The named link stays set without its node; the others are empty.
    EkzControlSetLink lLink;
    // This differs from Reset, where a slot that has both node and name loses both. When the node
    // is destroyed, the name remains and keeps the slot counted as set.
    ASSERT_TRUE(Set().GetControlSetLink(EkzCharacter::eLeftKnee, &lLink));
    EXPECT_EQ(lLink.mNode, nullptr);
    EXPECT_STREQ(lLink.mTemplateName, "knee");
    EXPECT_FALSE(Set().GetControlSetLink(EkzCharacter::eRightKnee));
    EXPECT_FALSE(Set().GetEffector(EkzEffector::eLeftKnee));
    EXPECT_FALSE(Set().GetEffectorAux(EkzEffector::eLeftKnee, nullptr, EkzEffector::eAux2Set));

    // What the other node holds is untouched, and the character then goes cleanly.
    ASSERT_TRUE(Set().GetControlSetLink(EkzCharacter::eHead, &lLink));
    EXPECT_EQ(lLink.mNode, mOther);
    EkzNode* lAux = nullptr;
    ASSERT_TRUE(Set().GetEffectorAux(EkzEffector::eLeftKnee, &lAux, EkzEffector::eAux3Set));
    EXPECT_EQ(lAux, mOther);
    // The two remaining references are the head slot and the third auxiliary set of the left knee.
    EXPECT_EQ(mOther->GetCharacterLinkCount(), 2);
    mCharacter->Destroy();
    mCharacter = nullptr;
    EXPECT_EQ(mOther->GetCharacterLinkCount(), 0);
}
