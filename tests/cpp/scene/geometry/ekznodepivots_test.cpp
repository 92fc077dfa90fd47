/*
 * Tests how a node keeps its two pivot sets, source and destination, and moves them to and from
 * its transform, limits and properties. A set starts without a record and reads shared defaults; a
 * vector or order other than the default creates the record, and later writes reuse it. The
 * rotation and scaling setters of the source set pass on to the transform but write no property,
 * so separate update calls copy between properties and the rest in either direction. Several tests
 * count allocations with Taken() around the calls under test, or look straight at mPivot and
 * mIsDefault.
 */
#include "ekzsdk/scene/geometry/ekznode.h"

#include "ekzsdk/core/ekzmanager.h"

#include "core/liveblocks.h"
#include "scene/geometry/nodetesthelpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Counts the blocks taken through the allocation hooks while nodes are used.
class EkzNodePivotsTest : public NodeBlocksTestBase
{
};

// The enum values also index mPivot and mIsDefault: the source set is entry 0, the destination set
// entry 1.
const EkzNode::EPivotSet kSource = EkzNode::eSourcePivot;
const EkzNode::EPivotSet kDestination = EkzNode::eDestinationPivot;

// Sets a property by name. An unknown name stops at the ASSERT before the write, but that leaves
// only this helper; the calling test goes on.
void SetBool(EkzNode* pNode, const std::string& pName, bool pValue)
{
    ASSERT_TRUE(pNode->RootProperty.Find(pName.c_str()).IsValid()) << pName;
    pNode->RootProperty.Find(pName.c_str()).Set(&pValue, eEkzBool);
}

// Reports an unreadable property, so a check for false cannot pass silently on a misspelled name.
bool GetBool(EkzNode* pNode, const std::string& pName)
{
    bool lValue = false;
    EXPECT_TRUE(pNode->RootProperty.Find(pName.c_str()).Get(&lValue, eEkzBool)) << pName;
    return lValue;
}

void SetDouble3(EkzNode* pNode, const std::string& pName, const EkzDouble3& pValue)
{
    ASSERT_TRUE(pNode->RootProperty.Find(pName.c_str()).IsValid()) << pName;
    pNode->RootProperty.Find(pName.c_str()).Set(&pValue, eEkzDouble3);
}

std::array<double, 3> GetDouble3(EkzNode* pNode, const std::string& pName)
{
    // If the read fails, -99 comes back in each component, which the tests never expect, so a
    // missing property cannot pass for a default of zero.
    EkzDouble3 lValue(-99, -99, -99);
    EXPECT_TRUE(pNode->RootProperty.Find(pName.c_str()).Get(&lValue, eEkzDouble3)) << pName;
    return V3(lValue);
}

// The nine pivot-set vectors with their defaults.
struct VectorRow
{
    // Serves both as the property's name and as the label in failure messages.
    const char* mName;
    void (EkzNode::*mSet)(EkzNode::EPivotSet, EkzVector4);
    // Wraps the getter in a function that returns a copy, so one pointer type fits whatever the
    // getter itself returns.
    EkzVector4 (*mGet)(const EkzNode&, EkzNode::EPivotSet);
    // Points to the record's own pointer member. That pointer is null until the vector is first
    // written, which lets tests tell a stored default from one never stored.
    EkzVector4* EkzNode::Pivot::*mSlot;
    EkzVector4 mDefault;
};

// Builds a row from one name, so that setter, getter and slot cannot be mixed up.
// EKZ_VECTOR(RotationPivot, ...) gives the text "RotationPivot", SetRotationPivot, a call of
// GetRotationPivot and the slot mRotationPivot. The commas of the default stay inside its own
// parentheses and so do not split the argument.
#define EKZ_VECTOR(pName, pDefault)                                                                          \
    {                                                                                                        \
#pName, &EkzNode::Set##pName,                                                                        \
            [](const EkzNode& pNode, EkzNode::EPivotSet pSet)                                                \
        { return EkzVector4(pNode.Get##pName(pSet)); }, &EkzNode::Pivot::m##pName, pDefault                  \
    }

// Eight rows default to zero and only the geometric scaling to one, so loops over this table
// compare with the row's default and not with a fixed zero.
const VectorRow kVectors[] = {
    EKZ_VECTOR(RotationOffset, EkzVector4(0, 0, 0, 1)),
    EKZ_VECTOR(RotationPivot, EkzVector4(0, 0, 0, 1)),
    EKZ_VECTOR(PreRotation, EkzVector4(0, 0, 0, 1)),
    EKZ_VECTOR(PostRotation, EkzVector4(0, 0, 0, 1)),
    EKZ_VECTOR(ScalingOffset, EkzVector4(0, 0, 0, 1)),
    EKZ_VECTOR(ScalingPivot, EkzVector4(0, 0, 0, 1)),
    EKZ_VECTOR(GeometricTranslation, EkzVector4(0, 0, 0, 1)),
    EKZ_VECTOR(GeometricRotation, EkzVector4(0, 0, 0, 1)),
    EKZ_VECTOR(GeometricScaling, EkzVector4(1, 1, 1, 1)),
};
#undef EKZ_VECTOR

// The three limits and the prefix of their properties.
struct LimitsRow
{
    // Joined with a suffix to name a property: "Translation" and "MinX" give "TranslationMinX".
    const char* mPrefix;
    // The non-const getter, which creates the limits when the node has none yet.
    EkzLimits& (EkzNode::*mLimits)();
};
const LimitsRow kLimits[] = {
    {"Translation", &EkzNode::GetTranslationLimits},
    {"Rotation", &EkzNode::GetRotationLimits},
    {"Scaling", &EkzNode::GetScalingLimits},
};

// Adds up the transform's pivots under two identity matrices, which lets the tests read the
// offsets as one vector. A rotation offset of (1, 2, 3) and a scaling offset of (0, 0, 4) give (1,
// 2, 7). The w is set to 0 so that comparisons do not depend on what SumPivots leaves there.
EkzVector4 Sum(EkzTransform& pTransform)
{
    EkzVector4 lSum;
    pTransform.SumPivots(lSum, EkzAMatrix(), EkzAMatrix());
    return EkzVector4(lSum[0], lSum[1], lSum[2], 0.0);
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Records and the record rule.

TEST_F(EkzNodePivotsTest, TheSharedStaticsHoldTheDefaults)
{
    // Sets without a record read these shared objects, so a write that reached one of them would
    // change the defaults of other nodes too.
    EXPECT_EQ(V4(EkzNode::Pivot::sZeroVector), V4(EkzVector4(0, 0, 0, 1)));
    EXPECT_EQ(V4(EkzNode::Pivot::sOneVector), V4(EkzVector4(1, 1, 1, 1)));
    const EkzNode::Pivot& lDefault = EkzNode::Pivots::smDefaultPivot;
    for (const VectorRow& lRow : kVectors)
        EXPECT_EQ(lDefault.*lRow.mSlot, nullptr) << lRow.mName;
    EXPECT_EQ(lDefault.mRotationOrder, EkzEuler::eOrderXYZ);
    EXPECT_FALSE(lDefault.mRotationSpaceForLimitOnly);
    EXPECT_EQ(lDefault.mQuaternionInterpolate, eQuatInterpOff);
    EXPECT_EQ(lDefault.mPivotState, EkzNode::ePivotReference);
}

// Reads both sets between two readings of the allocation count. A getter that made a record in
// order to answer would show in the count and in the two null checks at the end.
TEST_F(EkzNodePivotsTest, ReadingADefaultSetAllocatesNothing)
{
    EkzNode* lNode = Node("node");
    const int lTaken = Taken();
    for (EkzNode::EPivotSet lSet : {kSource, kDestination})
    {
        for (const VectorRow& lRow : kVectors)
            EXPECT_EQ(V4(lRow.mGet(*lNode, lSet)), V4(lRow.mDefault)) << lRow.mName;
        // Starts from an order other than the expected one, so that a getter that writes nothing
        // fails.
        EkzEuler::EOrder lOrder = EkzEuler::eOrderZYX;
        lNode->GetRotationOrder(lSet, lOrder);
        EXPECT_EQ(lOrder, EkzEuler::eOrderXYZ);
        EXPECT_FALSE(lNode->GetUseRotationSpaceForLimitOnly(lSet));
        EXPECT_EQ(lNode->GetQuaternionInterpolation(lSet), eQuatInterpOff);
        lNode->GetPivots().Peek(lSet);
    }
    // The reference getters hand out the shared vectors.
    EXPECT_EQ(&lNode->GetRotationPivot(kSource), &EkzNode::Pivot::sZeroVector);
    // Addresses are compared, not values: an equal copy would not pass.
    EXPECT_EQ(&lNode->GetScalingOffset(kDestination), &EkzNode::Pivot::sZeroVector);
    EXPECT_EQ(Taken(), lTaken);
    EXPECT_EQ(lNode->GetPivots().mPivot[0], nullptr);
    EXPECT_EQ(lNode->GetPivots().mPivot[1], nullptr);
}

// Writing a default into a set without a record changes nothing a reader could see, so it must not
// cost a record.
TEST_F(EkzNodePivotsTest, DefaultValuesOnADefaultSetAllocateNothing)
{
    EkzNode* lNode = Node("node");
    const int lTaken = Taken();
    for (EkzNode::EPivotSet lSet : {kSource, kDestination})
    {
        for (const VectorRow& lRow : kVectors)
        {
            // w is not compared.
            EkzVector4 lValue = lRow.mDefault;
            // A comparison of all four components would see a difference here and create a record.
            lValue[3] = 7.0;
            (lNode->*lRow.mSet)(lSet, lValue);
        }
        lNode->SetRotationOrder(lSet, EkzEuler::eOrderXYZ);
        lNode->SetQuaternionInterpolation(lSet, eQuatInterpOff);
    }
    EXPECT_EQ(Taken(), lTaken);
    for (int lSet = 0; lSet < 2; ++lSet)
    {
        EXPECT_TRUE(lNode->GetPivots().mIsDefault[lSet]);
        EXPECT_EQ(lNode->GetPivots().mPivot[lSet], nullptr);
    }
}

// Covers each vector with two values. Of the three candidates one is skipped as the row's default,
// which leaves, for example, (1, 1, 1) and (0, 0, 2) for the offsets.
TEST_F(EkzNodePivotsTest, EachVectorLeavesTheDefaultSetOnAValueOtherThanItsDefault)
{
    for (const VectorRow& lRow : kVectors)
    {
        SCOPED_TRACE(lRow.mName);
        // Zero is not the default of the geometric scaling, one is not that of the others.
        for (const EkzVector4& lValue :
             {EkzVector4(0, 0, 0, 1), EkzVector4(1, 1, 1, 1), EkzVector4(0, 0, 2, 1)})
        {
            const bool lIsDefault = lValue[0] == lRow.mDefault[0] && lValue[1] == lRow.mDefault[1] &&
                                    lValue[2] == lRow.mDefault[2];
            if (lIsDefault)
                continue;
            // A new node for each value, since a set that already has a record stores defaults too
            // and would no longer test the rule.
            EkzNode* lNode = Node("node");
            (lNode->*lRow.mSet)(kDestination, lValue);
            EXPECT_FALSE(lNode->GetPivots().mIsDefault[1]);
            ASSERT_NE(lNode->GetPivots().mPivot[1], nullptr);
            EXPECT_NE(lNode->GetPivots().mPivot[1]->*lRow.mSlot, nullptr);
            EXPECT_EQ(V4(lRow.mGet(*lNode, kDestination)), V4(lValue));
            // The other set is untouched.
            EXPECT_TRUE(lNode->GetPivots().mIsDefault[0]);
            EXPECT_EQ(V4(lRow.mGet(*lNode, kSource)), V4(lRow.mDefault));
            lNode->Destroy();
        }
    }
}

// Pins down when one set allocates: record and first vector together, two blocks, then one block
// for each further vector, and none for an overwrite.
TEST_F(EkzNodePivotsTest, ANonDefaultSetAllocatesItsRecordOnceAndEachVectorOnFirstWrite)
{
    EkzNode* lNode = Node("node");
    int lTaken = Taken();
    lNode->SetRotationOffset(kDestination, EkzVector4(1, 0, 0, 0));
    EXPECT_EQ(Taken() - lTaken, 2);
    EkzNode::Pivot* lRecord = lNode->GetPivots().mPivot[1];
    ASSERT_NE(lRecord, nullptr);
    EkzVector4* lVector = lRecord->mRotationOffset;
    ASSERT_NE(lVector, nullptr);

    lTaken = Taken();
    lNode->SetRotationOffset(kDestination, EkzVector4(2, 0, 0, 1));
    EXPECT_EQ(Taken(), lTaken);
    // The overwrite goes into the same block, so a reference handed out by the getter earlier
    // stays valid and shows the new value.
    EXPECT_EQ(lRecord->mRotationOffset, lVector);
    EXPECT_EQ(&lNode->GetRotationOffset(kDestination), lVector);

    // Once the set has a record, a default value is stored as well.
    lNode->SetRotationPivot(kDestination, EkzVector4(0, 0, 0, 1));
    // In a set without a record this write would have stored nothing; here it costs the block for
    // the pivot vector.
    EXPECT_EQ(Taken() - lTaken, 1);
    EXPECT_NE(lRecord->mRotationPivot, nullptr);
    lNode->SetRotationOrder(kDestination, EkzEuler::eOrderXZY);
    lNode->SetQuaternionInterpolation(kDestination, eQuatInterpSlerp);
    // Still the one block from the pivot: order and interpolation are plain members of the record.
    EXPECT_EQ(Taken() - lTaken, 1);
    EXPECT_EQ(lNode->GetPivots().mPivot[1], lRecord);
}

// Each source setter is checked by the transform's own flag for it. The properties are read
// afterwards and must still be zero, because copying into them is left to
// UpdatePropertiesFromPivotsAndLimits.
TEST_F(EkzNodePivotsTest, SourceSetSettersAlsoSetTheTransformButNoProperty)
{
    EkzNode* lNode = Node("node");
    EkzTransform& lTransform = lNode->GetTransform();

    lNode->SetRotationOffset(kSource, EkzVector4(1, 2, 3, 1));
    EXPECT_TRUE(lTransform.HasROffset());
    EXPECT_EQ(V4(Sum(lTransform)), V4(EkzVector4(1, 2, 3, 0)));
    lNode->SetScalingOffset(kSource, EkzVector4(0, 0, 4, 1));
    EXPECT_TRUE(lTransform.HasSOffset());
    EXPECT_EQ(V4(Sum(lTransform)), V4(EkzVector4(1, 2, 7, 0)));
    lNode->SetRotationPivot(kSource, EkzVector4(5, 0, 0, 1));
    EXPECT_TRUE(lTransform.HasRPivot());
    lNode->SetScalingPivot(kSource, EkzVector4(0, 6, 0, 1));
    EXPECT_TRUE(lTransform.HasSPivot());

    lNode->SetPreRotation(kSource, EkzVector4(10, 0, 0, 1));
    EXPECT_TRUE(lTransform.HasPreRM());
    EXPECT_FALSE(lTransform.HasPostRM());
    lNode->SetPostRotation(kSource, EkzVector4(0, 0, 20, 1));
    EXPECT_TRUE(lTransform.HasPostRM());

    // No property follows.
    for (const char* lName :
         {"RotationOffset", "RotationPivot", "ScalingOffset", "ScalingPivot", "PreRotation", "PostRotation"})
        EXPECT_EQ(GetDouble3(lNode, lName), V3(EkzDouble3(0, 0, 0))) << lName;

    // The geometric values and the destination set do not reach the transform.
    EkzNode* lOther = Node("other");
    lOther->SetGeometricTranslation(kSource, EkzVector4(1, 1, 1, 1));
    lOther->SetGeometricRotation(kSource, EkzVector4(1, 1, 1, 1));
    lOther->SetGeometricScaling(kSource, EkzVector4(2, 2, 2, 1));
    lOther->SetRotationOffset(kDestination, EkzVector4(1, 0, 0, 1));
    lOther->SetRotationPivot(kDestination, EkzVector4(1, 0, 0, 1));
    lOther->SetScalingOffset(kDestination, EkzVector4(1, 0, 0, 1));
    lOther->SetScalingPivot(kDestination, EkzVector4(1, 0, 0, 1));
    lOther->SetPreRotation(kDestination, EkzVector4(1, 0, 0, 1));
    lOther->SetPostRotation(kDestination, EkzVector4(1, 0, 0, 1));
    EkzTransform& lOtherTransform = lOther->GetTransform();
    // Six destination setters were called with non-default values, so a flag raised here means
    // that a setter ignored which set it was given.
    EXPECT_FALSE(lOtherTransform.HasROffset());
    EXPECT_FALSE(lOtherTransform.HasRPivot());
    EXPECT_FALSE(lOtherTransform.HasSOffset());
    EXPECT_FALSE(lOtherTransform.HasSPivot());
    EXPECT_FALSE(lOtherTransform.HasPreRM());
    EXPECT_FALSE(lOtherTransform.HasPostRM());
    EXPECT_EQ(GetDouble3(lOther, "GeometricScaling"), V3(EkzDouble3(1, 1, 1)));
}

TEST_F(EkzNodePivotsTest, SourceSetPreRotationReachesTheTransformAsAMatrix)
{
    EkzNode* lNode = Node("node");
    lNode->SetRotationActive(true);
    lNode->SetPreRotation(kSource, EkzVector4(0, 0, 90, 1));
    // With rotation limits active the pre-rotation takes part in the rotation matrix.
    EkzAMatrix lRotation;
    // The angles passed in are zero, so the matrix is the pre-rotation alone and can be compared
    // with a plain turn of 90 degrees about z.
    lNode->GetTransform().DoF2LRM(lRotation, EkzVector4(0, 0, 0, 0));
    EkzAMatrix lExpected;
    lExpected.SetROnly(EkzVector4(0, 0, 90, 1));
    EXPECT_TRUE(lRotation == lExpected);
}

// Separates the two effects of a source setter. A zero vector needs no record, yet the transform
// must still receive it, or it would keep an old offset or pivot.
TEST_F(EkzNodePivotsTest, SourceSetTransformFollowsEvenWhenTheRecordRuleStoresNothing)
{
    EkzNode* lNode = Node("node");
    // Written straight into the transform, so that it disagrees with the set, which still says
    // zero.
    lNode->GetTransform().SetROffset(EkzVector4(5, 0, 0, 1));
    lNode->GetTransform().SetSPivot(EkzVector4(0, 5, 0, 1));
    lNode->SetRotationOffset(kSource, EkzVector4(0, 0, 0, 1));
    lNode->SetScalingPivot(kSource, EkzVector4(0, 0, 0, 1));
    EXPECT_FALSE(lNode->GetTransform().HasROffset());
    EXPECT_FALSE(lNode->GetTransform().HasSPivot());
    EXPECT_TRUE(lNode->GetPivots().mIsDefault[0]);
    EXPECT_EQ(lNode->GetPivots().mPivot[0], nullptr);
}

TEST_F(EkzNodePivotsTest, RotationOrderOfTheSourceSetAlwaysReachesTheTransform)
{
    EkzNode* lNode = Node("node");
    lNode->SetRotationOrder(kSource, EkzEuler::eOrderZXY);
    EkzEuler::EOrder lOrder = EkzEuler::eOrderXYZ;
    lNode->GetRotationOrder(kSource, lOrder);
    EXPECT_EQ(lOrder, EkzEuler::eOrderZXY);
    EXPECT_FALSE(lNode->GetPivots().mIsDefault[0]);
    EXPECT_EQ(lNode->GetTransform().GetRotationOrder().GetOrder(), EkzEuler::eOrderZXY);

    // The destination set keeps its order to itself.
    lNode->SetRotationOrder(kDestination, EkzEuler::eOrderYZX);
    lNode->GetRotationOrder(kDestination, lOrder);
    EXPECT_EQ(lOrder, EkzEuler::eOrderYZX);
    // Still ZXY from the source set, not the YZX just given to the destination.
    EXPECT_EQ(lNode->GetTransform().GetRotationOrder().GetOrder(), EkzEuler::eOrderZXY);

    // XYZ on a default set stores nothing but still sets the transform.
    EkzNode* lOther = Node("other");
    // A stale order is put in by hand; only a setter that passes the default on as well can
    // replace it.
    lOther->GetTransform().GetRotationOrder().SetOrder(EkzEuler::eOrderZYX);
    lOther->SetRotationOrder(kSource, EkzEuler::eOrderXYZ);
    EXPECT_TRUE(lOther->GetPivots().mIsDefault[0]);
    EXPECT_EQ(lOther->GetTransform().GetRotationOrder().GetOrder(), EkzEuler::eOrderXYZ);
}

// This setter differs from the vector, order and interpolation setters: those leave a default set
// alone when given a default, while this one clears mIsDefault whatever value it carries.
TEST_F(EkzNodePivotsTest, RotationSpaceForLimitOnlyLeavesTheDefaultEvenWhenFalse)
{
    EkzNode* lNode = Node("node");
    lNode->SetUseRotationSpaceForLimitOnly(kDestination, false);
    EXPECT_FALSE(lNode->GetPivots().mIsDefault[1]);
    EXPECT_FALSE(lNode->GetUseRotationSpaceForLimitOnly(kDestination));
    EXPECT_FALSE(lNode->GetTransform().GetRotationSpaceForLimitOnly());

    lNode->SetUseRotationSpaceForLimitOnly(kSource, true);
    EXPECT_FALSE(lNode->GetPivots().mIsDefault[0]);
    EXPECT_TRUE(lNode->GetUseRotationSpaceForLimitOnly(kSource));
    EXPECT_TRUE(lNode->GetTransform().GetRotationSpaceForLimitOnly());
    EXPECT_FALSE(lNode->GetUseRotationSpaceForLimitOnly(kDestination));
    // The property keeps its value until the properties are updated from the pivots.
    EXPECT_FALSE(lNode->RotationSpaceForLimitOnly.Get());
}

// Traces the flag through its stages: held by the set without a record, taken over when a vector
// makes the record, then cleared in the record. The loop runs this for both sets, so a mix-up of
// indexes shows in the other one.
TEST_F(EkzNodePivotsTest, RotationSpaceForLimitOnlyWithoutRecordIsKeptByARecordMadeLaterAndCleared)
{
    for (EkzNode::EPivotSet lSet : {kSource, kDestination})
    {
        SCOPED_TRACE(lSet);
        const EkzNode::EPivotSet lOther = lSet == kSource ? kDestination : kSource;
        EkzNode* lNode = Node("node");
        const int lTaken = Taken();
        lNode->SetUseRotationSpaceForLimitOnly(lSet, true);
        // No block is taken although the set has left its default, because the flag is kept apart
        // from the record.
        EXPECT_EQ(Taken(), lTaken);
        EXPECT_EQ(lNode->GetPivots().mPivot[lSet], nullptr);
        EXPECT_TRUE(lNode->GetUseRotationSpaceForLimitOnly(lSet));
        EXPECT_FALSE(lNode->GetUseRotationSpaceForLimitOnly(lOther));
        // The shared default record is not what the flag changed.
        EXPECT_FALSE(EkzNode::Pivots::smDefaultPivot.mRotationSpaceForLimitOnly);

        // A vector makes the record, which carries the flag on; clearing it reaches the record.
        lNode->SetPreRotation(lSet, EkzVector4(10, 0, 0, 0));
        ASSERT_NE(lNode->GetPivots().mPivot[lSet], nullptr);
        EXPECT_TRUE(lNode->GetUseRotationSpaceForLimitOnly(lSet));
        lNode->SetUseRotationSpaceForLimitOnly(lSet, false);
        EXPECT_FALSE(lNode->GetUseRotationSpaceForLimitOnly(lSet));
        lNode->Destroy();

        // Reset returns a set without record to the default flag too.
        lNode = Node("node");
        lNode->SetUseRotationSpaceForLimitOnly(lSet, true);
        // Has to clear the flag even though there is no record to reset.
        lNode->Reset();
        EXPECT_FALSE(lNode->GetUseRotationSpaceForLimitOnly(lSet));
        // A record made after the reset must start from the cleared flag, not from the one set
        // earlier.
        lNode->SetRotationOffset(lSet, EkzVector4(1, 0, 0, 0));
        EXPECT_FALSE(lNode->GetUseRotationSpaceForLimitOnly(lSet));
        lNode->Destroy();
    }
}

// ---------------------------------------------------------------------------------------------
// Pivot states.

TEST_F(EkzNodePivotsTest, PivotStateTakesOnlyTheActiveState)
{
    EkzNode* lNode = Node("node");
    EkzNode::EPivotState lState = EkzNode::ePivotActive;
    lNode->SetPivotState(kSource, EkzNode::ePivotActive);
    lNode->GetPivotState(kSource, lState);
    EXPECT_EQ(lState, EkzNode::ePivotActive);
    // Ignored: the call neither fails nor changes the state, as the next read shows.
    lNode->SetPivotState(kSource, EkzNode::ePivotReference);
    lNode->GetPivotState(kSource, lState);
    EXPECT_EQ(lState, EkzNode::ePivotActive);
    lNode->GetPivotState(kDestination, lState);
    EXPECT_EQ(lState, EkzNode::ePivotReference);
    // The state alone does not make the set lose its default.
    EXPECT_TRUE(lNode->GetPivots().mIsDefault[0]);

    // The record carries the state of its set.
    lNode->SetRotationOffset(kSource, EkzVector4(1, 0, 0, 1));
    ASSERT_NE(lNode->GetPivots().mPivot[0], nullptr);
    // The state was given before the record existed, so the record must have taken it over when it
    // was made. The destination below takes the other order: record first, state second.
    EXPECT_EQ(lNode->GetPivots().Get(0).mPivotState, EkzNode::ePivotActive);
    lNode->SetRotationOffset(kDestination, EkzVector4(1, 0, 0, 1));
    lNode->SetPivotState(kDestination, EkzNode::ePivotActive);
    EXPECT_EQ(lNode->GetPivots().mPivot[1]->mPivotState, EkzNode::ePivotActive);

    // Reset alone brings the reference state back.
    lNode->Reset();
    lNode->GetPivotState(kSource, lState);
    EXPECT_EQ(lState, EkzNode::ePivotReference);
    lNode->GetPivotState(kDestination, lState);
    EXPECT_EQ(lState, EkzNode::ePivotReference);
}

// A default set has no record of its own to return, so Get hands out the shared one with this
// set's state written into it. That state is short-lived: the next Get on another default set
// replaces it.
TEST_F(EkzNodePivotsTest, GetHandsADefaultSetTheSharedRecordWithItsState)
{
    EkzNode* lActive = Node("active");
    EkzNode* lReference = Node("reference");
    lActive->SetPivotState(kSource, EkzNode::ePivotActive);
    const int lTaken = Taken();

    EkzNode::Pivot& lShared = lActive->GetPivots().Get(0);
    EXPECT_EQ(&lShared, &EkzNode::Pivots::smDefaultPivot);
    EXPECT_EQ(lShared.mPivotState, EkzNode::ePivotActive);
    EXPECT_EQ(&lReference->GetPivots().Get(0), &EkzNode::Pivots::smDefaultPivot);
    // lShared is this same object and now says reference too, because the line above fetched it
    // for the other node.
    EXPECT_EQ(EkzNode::Pivots::smDefaultPivot.mPivotState, EkzNode::ePivotReference);
    EXPECT_EQ(Taken(), lTaken);
    EXPECT_EQ(lActive->GetPivots().mPivot[0], nullptr);

    // A set marked non-default without a record gets one from Get, and only from Get.
    EkzNode::Pivots& lPivots = lReference->GetPivots();
    // Builds by hand the state that setting the limit-only flag also produces: no longer default,
    // yet without a record.
    lPivots.mIsDefault[1] = false;
    EXPECT_EQ(&lPivots.Peek(1), &EkzNode::Pivots::smDefaultPivot);
    EXPECT_EQ(lPivots.mPivot[1], nullptr);
    EkzNode::Pivot& lOwn = lPivots.Get(1);
    EXPECT_NE(&lOwn, &EkzNode::Pivots::smDefaultPivot);
    EXPECT_EQ(lPivots.mPivot[1], &lOwn);
    // A new record has no vectors yet; each is made on its first write.
    EXPECT_EQ(lOwn.mRotationOffset, nullptr);
    EXPECT_EQ(lOwn.mRotationOrder, EkzEuler::eOrderXYZ);
    EXPECT_EQ(&lPivots.Get(1), &lOwn);
    EXPECT_EQ(&lPivots.Peek(1), &lOwn);
}

// Starts the walk in the middle of a chain, so the nodes above and beside the subtree show whether
// it strays.
TEST_F(EkzNodePivotsTest, SetPivotStateRecursiveCoversTheSubtree)
{
    EkzNode* lRoot = Node("root");
    EkzNode* lChild = Node("child");
    EkzNode* lGrandChild = Node("grandchild");
    EkzNode* lOutside = Node("outside");
    lRoot->AddChild(lChild);
    lChild->AddChild(lGrandChild);

    // A null root is accepted and changes nothing.
    SetPivotStateRecursive(nullptr, kSource, EkzNode::ePivotActive);
    SetPivotStateRecursive(lChild, kSource, EkzNode::ePivotActive);
    EkzNode::EPivotState lState = EkzNode::ePivotReference;
    for (EkzNode* lNode : {lChild, lGrandChild})
    {
        lNode->GetPivotState(kSource, lState);
        EXPECT_EQ(lState, EkzNode::ePivotActive) << lNode->GetName();
        lNode->GetPivotState(kDestination, lState);
        EXPECT_EQ(lState, EkzNode::ePivotReference) << lNode->GetName();
    }
    for (EkzNode* lNode : {lRoot, lOutside})
    {
        lNode->GetPivotState(kSource, lState);
        EXPECT_EQ(lState, EkzNode::ePivotReference) << lNode->GetName();
    }

    // The reference state is refused all the way down.
    SetPivotStateRecursive(lRoot, kSource, EkzNode::ePivotReference);
    lGrandChild->GetPivotState(kSource, lState);
    EXPECT_EQ(lState, EkzNode::ePivotActive);
}

// ---------------------------------------------------------------------------------------------
// A pivot set into the transform.

TEST_F(EkzNodePivotsTest, PivotSetToTransformCopiesOneSetsPivotPart)
{
    EkzNode* lNode = Node("node");
    // If the destination were added to this instead of replacing it, the sum below would be (10,
    // 11, 12) and not (1, 2, 3).
    lNode->SetRotationOffset(kSource, EkzVector4(9, 9, 9, 1));
    lNode->GetTranslationLimits().SetActive(true);
    lNode->SetRotationOffset(kDestination, EkzVector4(1, 2, 3, 1));
    lNode->SetPreRotation(kDestination, EkzVector4(0, 0, 45, 1));
    lNode->SetRotationOrder(kDestination, EkzEuler::eOrderZYX);
    lNode->SetUseRotationSpaceForLimitOnly(kDestination, true);

    lNode->PivotSetToKSTransform(kDestination);
    EkzTransform& lTransform = lNode->GetTransform();
    EXPECT_EQ(V4(Sum(lTransform)), V4(EkzVector4(1, 2, 3, 0)));
    EXPECT_TRUE(lTransform.HasPreRM());
    EXPECT_FALSE(lTransform.HasPostRM());
    EXPECT_EQ(lTransform.GetRotationOrder().GetOrder(), EkzEuler::eOrderZYX);
    EXPECT_TRUE(lTransform.GetRotationSpaceForLimitOnly());
    // Limits are not part of a pivot set.
    EXPECT_TRUE(lNode->GetTranslationLimits().GetActive());

    // Back to the source set.
    lNode->PivotSetToKSTransform(kSource);
    EXPECT_EQ(V4(Sum(lTransform)), V4(EkzVector4(9, 9, 9, 0)));
    // Parts that the source set lacks are replaced too: the destination's pre-rotation, order and
    // flag must not linger.
    EXPECT_FALSE(lTransform.HasPreRM());
    EXPECT_EQ(lTransform.GetRotationOrder().GetOrder(), EkzEuler::eOrderXYZ);
    EXPECT_FALSE(lTransform.GetRotationSpaceForLimitOnly());

    // A default set clears the transform's pivots.
    EkzNode* lOther = Node("other");
    // An offset that neither set knows of; copying a default set has to remove it.
    lOther->GetTransform().SetROffset(EkzVector4(3, 0, 0, 1));
    lOther->PivotSetToKSTransform(kDestination);
    EXPECT_FALSE(lOther->GetTransform().HasROffset());
}

// ---------------------------------------------------------------------------------------------
// Properties to pivots and limits.

TEST_F(EkzNodePivotsTest, UpdateFromPropertiesFillsTheSourceSetAndTheTransform)
{
    // Writes properties only, then lets one call carry them into the source set and on into the
    // transform. RotationPivot is left out, so that a neighbour's value landing in it would show.
    EkzNode* lNode = Node("node");
    lNode->RotationOrder.Set(EkzEuler::eOrderYZX);
    SetDouble3(lNode, "PreRotation", EkzDouble3(10, 0, 0));
    SetDouble3(lNode, "PostRotation", EkzDouble3(0, 0, 30));
    SetDouble3(lNode, "RotationOffset", EkzDouble3(1, 2, 3));
    SetDouble3(lNode, "ScalingOffset", EkzDouble3(0, 0, 1));
    SetDouble3(lNode, "GeometricTranslation", EkzDouble3(4, 5, 6));
    SetDouble3(lNode, "GeometricScaling", EkzDouble3(2, 2, 2));
    lNode->RotationSpaceForLimitOnly.Set(true);
    lNode->QuaternionInterpolate.Set(eQuatInterpSlerp);

    lNode->UpdatePivotsAndLimitsFromProperties();

    EkzEuler::EOrder lOrder = EkzEuler::eOrderXYZ;
    lNode->GetRotationOrder(kSource, lOrder);
    EXPECT_EQ(lOrder, EkzEuler::eOrderYZX);
    EXPECT_EQ(V4(lNode->GetPreRotation(kSource)), V4(EkzVector4(10, 0, 0, 1)));
    EXPECT_EQ(V4(lNode->GetPostRotation(kSource)), V4(EkzVector4(0, 0, 30, 1)));
    EXPECT_EQ(V4(lNode->GetRotationOffset(kSource)), V4(EkzVector4(1, 2, 3, 1)));
    EXPECT_EQ(V4(lNode->GetRotationPivot(kSource)), V4(EkzVector4(0, 0, 0, 1)));
    EXPECT_EQ(V4(lNode->GetGeometricTranslation(kSource)), V4(EkzVector4(4, 5, 6, 1)));
    EXPECT_EQ(V4(lNode->GetGeometricScaling(kSource)), V4(EkzVector4(2, 2, 2, 1)));
    EXPECT_TRUE(lNode->GetUseRotationSpaceForLimitOnly(kSource));
    EXPECT_EQ(lNode->GetQuaternionInterpolation(kSource), eQuatInterpSlerp);
    EXPECT_EQ(lNode->QuaternionInterpolate.Get(), eQuatInterpSlerp);

    EkzTransform& lTransform = lNode->GetTransform();
    EXPECT_EQ(lTransform.GetRotationOrder().GetOrder(), EkzEuler::eOrderYZX);
    EXPECT_TRUE(lTransform.HasPreRM());
    EXPECT_TRUE(lTransform.HasPostRM());
    // Rotation offset plus scaling offset: (1, 2, 3) + (0, 0, 1) = (1, 2, 4).
    EXPECT_EQ(V4(Sum(lTransform)), V4(EkzVector4(1, 2, 4, 0)));
    EXPECT_TRUE(lTransform.GetRotationSpaceForLimitOnly());
    // The destination set stays as it was.
    EXPECT_TRUE(lNode->GetPivots().mIsDefault[1]);
}

TEST_F(EkzNodePivotsTest, UpdateFromPropertiesTakesTheSphericOrderIntoTheSet)
{
    EkzNode* lNode = Node("node");
    lNode->RotationOrder.Set(EkzEuler::eOrderSphericXYZ);
    lNode->UpdatePivotsAndLimitsFromProperties();
    EkzEuler::EOrder lOrder = EkzEuler::eOrderXYZ;
    lNode->GetRotationOrder(kSource, lOrder);
    EXPECT_EQ(lOrder, EkzEuler::eOrderSphericXYZ);
}

// The update has two parts. The pivot part runs only if one of its deciding properties differs
// from its default; none does here, so values set directly survive. The limits are aligned either
// way.
TEST_F(EkzNodePivotsTest, UpdateFromDefaultPivotPropertiesKeepsThePivotSetsButStillAlignsTheLimits)
{
    EkzNode* lNode = Node("node");
    lNode->SetRotationOffset(kSource, EkzVector4(4, 5, 6, 1));
    lNode->SetScalingPivot(kDestination, EkzVector4(1, 1, 1, 1));
    // Not one of the properties that decide whether the pivot part runs.
    lNode->RotationSpaceForLimitOnly.Set(true);
    lNode->TranslationActive.Set(true);
    lNode->TranslationMinY.Set(true);
    SetDouble3(lNode, "TranslationMin", EkzDouble3(-1, -2, -3));

    lNode->UpdatePivotsAndLimitsFromProperties();

    EXPECT_EQ(V4(lNode->GetRotationOffset(kSource)), V4(EkzVector4(4, 5, 6, 1)));
    EXPECT_EQ(V4(lNode->GetScalingPivot(kDestination)), V4(EkzVector4(1, 1, 1, 1)));
    // The property is true, but the pivot part did not run and so did not carry it over.
    EXPECT_FALSE(lNode->GetUseRotationSpaceForLimitOnly(kSource));
    EXPECT_TRUE(lNode->GetTranslationLimits().GetActive());
    EXPECT_FALSE(lNode->GetTranslationLimits().GetMinXActive());
    EXPECT_TRUE(lNode->GetTranslationLimits().GetMinYActive());
    // The bounds are copied whole, also for the axes whose limit is off.
    EXPECT_EQ(V3(lNode->GetTranslationLimits().GetMin()), V3(EkzDouble3(-1, -2, -3)));
    // The scaling maximum of a new node is (1, 1, 1).
    EXPECT_EQ(V3(lNode->GetScalingLimits().GetMax()), V3(EkzDouble3(1, 1, 1)));
    EXPECT_EQ(V3(lNode->GetScalingLimits().GetMin()), V3(EkzDouble3(0, 0, 0)));
}

// Counterpart of the test above: one deciding property, PostRotation, leaves its default, so the
// pivot part runs and the destination set is reset with it.
TEST_F(EkzNodePivotsTest, UpdateFromPropertiesResetsTheDestinationRecordWhenThePivotPartRuns)
{
    EkzNode* lNode = Node("node");
    lNode->SetScalingPivot(kDestination, EkzVector4(1, 1, 1, 1));
    lNode->SetRotationOrder(kDestination, EkzEuler::eOrderZYX);
    EkzNode::Pivot* lRecord = lNode->GetPivots().mPivot[1];
    ASSERT_NE(lRecord, nullptr);
    SetDouble3(lNode, "PostRotation", EkzDouble3(0, 0, 5));

    lNode->UpdatePivotsAndLimitsFromProperties();

    // The record is emptied but kept, so the pointer held here is still valid.
    EXPECT_EQ(lNode->GetPivots().mPivot[1], lRecord);
    EXPECT_EQ(lRecord->mScalingPivot, nullptr);
    EXPECT_EQ(V4(lNode->GetScalingPivot(kDestination)), V4(EkzVector4(0, 0, 0, 1)));
    EkzEuler::EOrder lOrder = EkzEuler::eOrderXYZ;
    lNode->GetRotationOrder(kDestination, lOrder);
    EXPECT_EQ(lOrder, EkzEuler::eOrderXYZ);
    // The set keeps its flag.
    EXPECT_FALSE(lNode->GetPivots().mIsDefault[1]);
}

TEST_F(EkzNodePivotsTest, UpdateFromPropertiesCarriesEveryLimitProperty)
{
    for (const LimitsRow& lRow : kLimits)
    {
        SCOPED_TRACE(lRow.mPrefix);
        const std::string lPrefix = lRow.mPrefix;
        // Only this family's properties leave their defaults.
        EkzNode* lNode = Node("node");
        // MinX, MinZ and MaxY are switched on and the other three stay off, so mixing up minimum
        // and maximum would flip all six checks below.
        SetBool(lNode, lPrefix + "Active", true);
        SetBool(lNode, lPrefix + "MinX", true);
        SetBool(lNode, lPrefix + "MinZ", true);
        SetBool(lNode, lPrefix + "MaxY", true);
        SetDouble3(lNode, lPrefix + "Min", EkzDouble3(-1, -2, -3));
        SetDouble3(lNode, lPrefix + "Max", EkzDouble3(4, 5, 6));

        lNode->UpdatePivotsAndLimitsFromProperties();

        EkzLimits& lLimits = (lNode->*lRow.mLimits)();
        EXPECT_TRUE(lLimits.GetActive());
        EXPECT_TRUE(lLimits.GetMinXActive());
        EXPECT_FALSE(lLimits.GetMinYActive());
        EXPECT_TRUE(lLimits.GetMinZActive());
        EXPECT_FALSE(lLimits.GetMaxXActive());
        EXPECT_TRUE(lLimits.GetMaxYActive());
        EXPECT_FALSE(lLimits.GetMaxZActive());
        EXPECT_EQ(V3(lLimits.GetMin()), V3(EkzDouble3(-1, -2, -3)));
        EXPECT_EQ(V3(lLimits.GetMax()), V3(EkzDouble3(4, 5, 6)));
        for (const LimitsRow& lOther : kLimits)
        {
            // Rows are compared by address, which works because both loops take references into
            // the same table.
            if (&lOther != &lRow)
            {
                EXPECT_FALSE((lNode->*lOther.mLimits)().GetActive()) << lOther.mPrefix;
            }
        }
        lNode->Destroy();
    }
}

TEST_F(EkzNodePivotsTest, UpdateFromPropertiesBringsChangedScalingBoundsIntoTheLimits)
{
    EkzNode* lNode = Node("node");
    // A first update aligns the limits with the defaults, so the second one has to notice a change
    // and not just fill in a new node.
    lNode->UpdatePivotsAndLimitsFromProperties();
    SetDouble3(lNode, "ScalingMin", EkzDouble3(0.5, 0.5, 0.5));
    SetDouble3(lNode, "ScalingMax", EkzDouble3(3, 3, 3));
    lNode->UpdatePivotsAndLimitsFromProperties();
    EXPECT_EQ(V3(lNode->GetScalingLimits().GetMin()), V3(EkzDouble3(0.5, 0.5, 0.5)));
    EXPECT_EQ(V3(lNode->GetScalingLimits().GetMax()), V3(EkzDouble3(3, 3, 3)));
    // A limit changed by hand is put back in line with its property.
    lNode->GetRotationLimits().SetMax(EkzDouble3(7, 7, 7));
    lNode->UpdatePivotsAndLimitsFromProperties();
    // Zero is what the untouched RotationMax property says.
    EXPECT_EQ(V3(lNode->GetRotationLimits().GetMax()), V3(EkzDouble3(0, 0, 0)));
}

// ---------------------------------------------------------------------------------------------
// Pivots and limits to properties.

TEST_F(EkzNodePivotsTest, UpdatePropertiesFromADefaultSourceSetWritesTheDefaults)
{
    EkzNode* lNode = Node("node");
    // Each property gets a value that is not its default, so a skipped write would leave the 9, 8,
    // 7 behind.
    for (const char* lName :
         {"RotationOffset", "RotationPivot", "PreRotation", "PostRotation", "ScalingOffset", "ScalingPivot",
          "GeometricTranslation", "GeometricRotation", "GeometricScaling"})
        SetDouble3(lNode, lName, EkzDouble3(9, 8, 7));
    lNode->RotationOrder.Set(EkzEuler::eOrderZYX);
    lNode->RotationSpaceForLimitOnly.Set(true);
    lNode->QuaternionInterpolate.Set(eQuatInterpCubic);

    lNode->UpdatePropertiesFromPivotsAndLimits();

    for (const char* lName : {"RotationOffset", "RotationPivot", "PreRotation", "PostRotation",
                              "ScalingOffset", "ScalingPivot", "GeometricTranslation", "GeometricRotation"})
        EXPECT_EQ(GetDouble3(lNode, lName), V3(EkzDouble3(0, 0, 0))) << lName;
    EXPECT_EQ(GetDouble3(lNode, "GeometricScaling"), V3(EkzDouble3(1, 1, 1)));
    EXPECT_EQ(lNode->RotationOrder.Get(), EkzEuler::eOrderXYZ);
    EXPECT_FALSE(lNode->RotationSpaceForLimitOnly.Get());
    EXPECT_EQ(lNode->QuaternionInterpolate.Get(), eQuatInterpOff);
    EXPECT_TRUE(lNode->GetPivots().mIsDefault[0]);
    // Writing out the defaults must not give the set a record of its own.
    EXPECT_EQ(lNode->GetPivots().mPivot[0], nullptr);
}

TEST_F(EkzNodePivotsTest, UpdatePropertiesWritesTheSourceSetAndTheLimits)
{
    EkzNode* lNode = Node("node");
    // Values differ from property to property, so a pivot written under a wrong name would not
    // match.
    lNode->SetRotationOffset(kSource, EkzVector4(1, 2, 3, 1));
    lNode->SetRotationPivot(kSource, EkzVector4(4, 5, 6, 1));
    lNode->SetPreRotation(kSource, EkzVector4(10, 20, 30, 1));
    lNode->SetPostRotation(kSource, EkzVector4(-10, 0, 0, 1));
    lNode->SetScalingOffset(kSource, EkzVector4(0, 1, 0, 1));
    lNode->SetScalingPivot(kSource, EkzVector4(0, 0, 1, 1));
    lNode->SetGeometricTranslation(kSource, EkzVector4(7, 8, 9, 1));
    lNode->SetGeometricRotation(kSource, EkzVector4(0, 90, 0, 1));
    lNode->SetGeometricScaling(kSource, EkzVector4(2, 3, 4, 1));
    lNode->SetRotationOrder(kSource, EkzEuler::eOrderYXZ);
    lNode->SetUseRotationSpaceForLimitOnly(kSource, true);
    // Given to the destination only; the property must end up with the source's value set on the
    // next line.
    lNode->SetQuaternionInterpolation(kDestination, eQuatInterpCubic);
    // Written straight into the record. This works only because the setters above have given the
    // source set a record of its own; for a default set Get would return the shared one, and the
    // write would reach other nodes.
    lNode->GetPivots().Get(0).mQuaternionInterpolate = eQuatInterpClassic;
    for (const LimitsRow& lRow : kLimits)
    {
        EkzLimits& lLimits = (lNode->*lRow.mLimits)();
        lLimits.SetActive(true);
        // Minimum and maximum use opposite patterns, off-on-off and on-off-on, so neither can be
        // mistaken for the other.
        lLimits.SetMinActive(false, true, false);
        lLimits.SetMaxActive(true, false, true);
        lLimits.SetMin(EkzDouble3(-1, -2, -3));
        lLimits.SetMax(EkzDouble3(1, 2, 3));
    }
    // The destination set is never written.
    lNode->SetRotationOffset(kDestination, EkzVector4(50, 50, 50, 1));

    lNode->UpdatePropertiesFromPivotsAndLimits();

    EXPECT_EQ(GetDouble3(lNode, "RotationOffset"), V3(EkzDouble3(1, 2, 3)));
    EXPECT_EQ(GetDouble3(lNode, "RotationPivot"), V3(EkzDouble3(4, 5, 6)));
    EXPECT_EQ(GetDouble3(lNode, "PreRotation"), V3(EkzDouble3(10, 20, 30)));
    EXPECT_EQ(GetDouble3(lNode, "PostRotation"), V3(EkzDouble3(-10, 0, 0)));
    EXPECT_EQ(GetDouble3(lNode, "ScalingOffset"), V3(EkzDouble3(0, 1, 0)));
    EXPECT_EQ(GetDouble3(lNode, "ScalingPivot"), V3(EkzDouble3(0, 0, 1)));
    EXPECT_EQ(GetDouble3(lNode, "GeometricTranslation"), V3(EkzDouble3(7, 8, 9)));
    EXPECT_EQ(GetDouble3(lNode, "GeometricRotation"), V3(EkzDouble3(0, 90, 0)));
    EXPECT_EQ(GetDouble3(lNode, "GeometricScaling"), V3(EkzDouble3(2, 3, 4)));
    EXPECT_EQ(lNode->RotationOrder.Get(), EkzEuler::eOrderYXZ);
    EXPECT_TRUE(lNode->RotationSpaceForLimitOnly.Get());
    EXPECT_EQ(lNode->QuaternionInterpolate.Get(), eQuatInterpClassic);
    for (const LimitsRow& lRow : kLimits)
    {
        SCOPED_TRACE(lRow.mPrefix);
        const std::string lPrefix = lRow.mPrefix;
        EXPECT_TRUE(GetBool(lNode, lPrefix + "Active"));
        EXPECT_FALSE(GetBool(lNode, lPrefix + "MinX"));
        EXPECT_TRUE(GetBool(lNode, lPrefix + "MinY"));
        EXPECT_FALSE(GetBool(lNode, lPrefix + "MinZ"));
        EXPECT_TRUE(GetBool(lNode, lPrefix + "MaxX"));
        EXPECT_FALSE(GetBool(lNode, lPrefix + "MaxY"));
        EXPECT_TRUE(GetBool(lNode, lPrefix + "MaxZ"));
        EXPECT_EQ(GetDouble3(lNode, lPrefix + "Min"), V3(EkzDouble3(-1, -2, -3)));
        EXPECT_EQ(GetDouble3(lNode, lPrefix + "Max"), V3(EkzDouble3(1, 2, 3)));
    }
}

TEST_F(EkzNodePivotsTest, PropertiesAndPivotsMakeARoundTrip)
{
    EkzNode* lWriter = Node("writer");
    lWriter->SetPreRotation(kSource, EkzVector4(0, 15, 0, 1));
    lWriter->SetScalingPivot(kSource, EkzVector4(1, 2, 3, 1));
    lWriter->SetRotationOrder(kSource, EkzEuler::eOrderZXY);
    lWriter->GetScalingLimits().SetActive(true);
    lWriter->GetScalingLimits().SetMin(EkzDouble3(0.5, 0.5, 0.5));
    // Without this call the properties would still hold their defaults, and the copy below would
    // carry nothing of the pivots.
    lWriter->UpdatePropertiesFromPivotsAndLimits();

    // A reader takes the properties and rebuilds pivots and limits from them.
    EkzNode* lReader = Node("reader");
    lReader->CopyPropertiesFrom(*lWriter);
    lReader->UpdatePivotsAndLimitsFromProperties();
    EXPECT_EQ(V4(lReader->GetPreRotation(kSource)), V4(EkzVector4(0, 15, 0, 1)));
    EXPECT_EQ(V4(lReader->GetScalingPivot(kSource)), V4(EkzVector4(1, 2, 3, 1)));
    EkzEuler::EOrder lOrder = EkzEuler::eOrderXYZ;
    lReader->GetRotationOrder(kSource, lOrder);
    EXPECT_EQ(lOrder, EkzEuler::eOrderZXY);
    EXPECT_TRUE(lReader->GetScalingLimits().GetActive());
    EXPECT_EQ(V3(lReader->GetScalingLimits().GetMin()), V3(EkzDouble3(0.5, 0.5, 0.5)));
    // A new node's scaling limit mirrors its "ScalingMax" property.
    EXPECT_EQ(V3(lReader->GetScalingLimits().GetMax()), V3(EkzDouble3(1, 1, 1)));
}

// ---------------------------------------------------------------------------------------------
// Limit reset.

TEST_F(EkzNodePivotsTest, ResetLimitsRecursiveClearsTheSubtreesLimitProperties)
{
    EkzNode* lRoot = Node("root");
    EkzNode* lChild = Node("child");
    EkzNode* lGrandChild = Node("grandchild");
    EkzNode* lOutside = Node("outside");
    lRoot->AddChild(lChild);
    lChild->AddChild(lGrandChild);
    // All four nodes start with the limits on and bounds of -5 and 5, so the one outside shows
    // what the others would look like without the reset.
    for (EkzNode* lNode : {lRoot, lChild, lGrandChild, lOutside})
    {
        for (const LimitsRow& lRow : kLimits)
        {
            const std::string lPrefix = lRow.mPrefix;
            for (const char* lSuffix : {"Active", "MinX", "MinY", "MinZ", "MaxX", "MaxY", "MaxZ"})
                SetBool(lNode, lPrefix + lSuffix, true);
            SetDouble3(lNode, lPrefix + "Min", EkzDouble3(-5, -5, -5));
            SetDouble3(lNode, lPrefix + "Max", EkzDouble3(5, 5, 5));
        }
        // Aligns the limit objects with the properties, so that both start out active and both
        // have to be cleared.
        lNode->UpdatePivotsAndLimitsFromProperties();
    }
    // The reset also takes the pivot properties into the source set.
    SetDouble3(lGrandChild, "PreRotation", EkzDouble3(0, 10, 0));

    EkzNode::ResetLimitsRecursive(nullptr);
    EkzNode::ResetLimitsRecursive(lRoot);

    for (EkzNode* lNode : {lRoot, lChild, lGrandChild})
    {
        for (const LimitsRow& lRow : kLimits)
        {
            SCOPED_TRACE(std::string(lNode->GetName()) + " " + lRow.mPrefix);
            const std::string lPrefix = lRow.mPrefix;
            for (const char* lSuffix : {"Active", "MinX", "MinY", "MinZ", "MaxX", "MaxY", "MaxZ"})
                EXPECT_FALSE(GetBool(lNode, lPrefix + lSuffix)) << lSuffix;
            // Scaling goes back to (1, 1, 1), the neutral scaling, for both bounds. A new node has
            // a scaling minimum of 0, so the reset does not restore the state of a new node.
            const EkzDouble3 lBound = lPrefix == "Scaling" ? EkzDouble3(1, 1, 1) : EkzDouble3(0, 0, 0);
            EXPECT_EQ(GetDouble3(lNode, lPrefix + "Min"), V3(lBound));
            EXPECT_EQ(GetDouble3(lNode, lPrefix + "Max"), V3(lBound));
            EkzLimits& lLimits = (lNode->*lRow.mLimits)();
            EXPECT_FALSE(lLimits.GetActive());
            EXPECT_FALSE(lLimits.GetAnyMinMaxActive());
            EXPECT_EQ(V3(lLimits.GetMin()), V3(lBound));
            EXPECT_EQ(V3(lLimits.GetMax()), V3(lBound));
        }
    }
    EXPECT_EQ(V4(lGrandChild->GetPreRotation(kSource)), V4(EkzVector4(0, 10, 0, 1)));
    // Nodes outside the subtree keep theirs.
    EXPECT_TRUE(lOutside->TranslationActive.Get());
    EXPECT_TRUE(lOutside->GetScalingLimits().GetActive());
}

TEST_F(EkzNodePivotsTest, LimitsAreMadeOnlyWhenSomethingLeavesTheirDefaults)
{
    EkzNode* lNode = Node("node");
    // Reading through a const reference picks the const getters, which answer with the defaults
    // and create nothing; the non-const ones create the limits on first use.
    const EkzNode& lRead = *lNode;
    // Refreshing a default node, switching its rotation limits off and reading them make nothing.
    const int lTaken = Taken();
    lNode->UpdatePivotsAndLimitsFromProperties();
    // Off is what a node without limits already reports, so nothing has to be made.
    lNode->SetRotationActive(false);
    EXPECT_FALSE(lRead.GetRotationLimits().GetActive());
    EXPECT_EQ(V3(lRead.GetScalingLimits().GetMax()), V3(EkzDouble3(1, 1, 1)));
    EXPECT_EQ(V3(lRead.GetTranslationLimits().GetMax()), V3(EkzDouble3(0, 0, 0)));
    EXPECT_EQ(Taken(), lTaken);
    EXPECT_FALSE(lRead.GetTransform().HasLimits());
    EXPECT_FALSE(lNode->GetRotationActive());

    // Made on first use, they read what the properties said: the scaling maximum of one too.
    EXPECT_EQ(V3(lNode->GetScalingLimits().GetMax()), V3(EkzDouble3(1, 1, 1)));
    EXPECT_TRUE(lRead.GetTransform().HasLimits());
    lNode->SetRotationActive(true);
    EXPECT_TRUE(lRead.GetRotationLimits().GetActive());

    // Copies carry limits that were made, and give back the defaults of limits never made.
    EkzNode* lOther = Node("other");
    lOther->GetScalingLimits().SetActive(true);
    // The other node has limits with only scaling active, so the copy also replaces the rotation
    // limit that was switched on here.
    lNode->Copy(*lOther);
    EXPECT_TRUE(lRead.GetScalingLimits().GetActive());
    EXPECT_FALSE(lRead.GetRotationLimits().GetActive());
    // A source without limits has none to copy, so the old ones must give way to the defaults,
    // including the scaling maximum of one.
    lNode->Copy(*Node("plain"));
    EXPECT_FALSE(lRead.GetScalingLimits().GetActive());
    EXPECT_EQ(V3(lRead.GetScalingLimits().GetMax()), V3(EkzDouble3(1, 1, 1)));
}

// ---------------------------------------------------------------------------------------------
// Which properties the readers' step reads.

namespace
{
// Every property the step reads, by name: the pivot ones, then each limit family's.
std::vector<std::string> PivotAndLimitNames()
{
    // Nine vectors, three single properties and nine properties for each of three limits: 9 + 3 +
    // 27 = 39, the count the test checks.
    std::vector<std::string> lNames;
    for (const VectorRow& lRow : kVectors)
        lNames.push_back(lRow.mName);
    for (const char* lName : {"RotationOrder", "QuaternionInterpolate", "RotationSpaceForLimitOnly"})
        lNames.push_back(lName);
    for (const LimitsRow& lRow : kLimits)
    {
        for (const char* lSuffix : {"Active", "MinX", "MinY", "MinZ", "MaxX", "MaxY", "MaxZ", "Min", "Max"})
            lNames.push_back(std::string(lRow.mPrefix) + lSuffix);
    }
    return lNames;
}

// Resolves a name to the id that IsPivotOrLimitProperty takes. An unknown name is reported but
// does not stop the test, as the function has to return a value.
int IdOf(EkzNode* pNode, const std::string& pName)
{
    const EkzProperty lProperty = pNode->RootProperty.Find(pName.c_str());
    EXPECT_TRUE(lProperty.IsValid()) << pName;
    return lProperty.GetPropertyHandle().GetId();
}
} // namespace

TEST_F(EkzNodePivotsTest, ThePivotOrLimitCheckKnowsEveryPropertyTheStepReadsAndNoOther)
{
    EkzNode* lNode = Node("node");
    const std::vector<std::string> lNames = PivotAndLimitNames();
    // A row lost from one of the tables would otherwise just go unchecked.
    ASSERT_EQ(lNames.size(), 39u);
    for (const std::string& lName : lNames)
    {
        const int lId = IdOf(lNode, lName);
        EXPECT_TRUE(lNode->IsPivotOrLimitProperty(&lId, 1)) << lName;
        // Found wherever it stands among ids the step does not read.
        const int lMixed[] = {IdOf(lNode, "Lcl Translation"), IdOf(lNode, "Visibility"), lId};
        EXPECT_TRUE(lNode->IsPivotOrLimitProperty(lMixed, 3)) << lName;
        // With a count of 2 the last id lies outside the range and must not be looked at.
        EXPECT_FALSE(lNode->IsPivotOrLimitProperty(lMixed, 2)) << lName;
    }
    // The opposite side of the check: ids that must be refused. A name the node does not have is
    // skipped, since it gives no id to ask about.
    for (const char* lName : {"Lcl Translation", "Lcl Rotation", "Lcl Scaling", "Visibility", "PreferedAngleX"})
    {
        const EkzProperty lProperty = lNode->RootProperty.Find(lName);
        if (!lProperty.IsValid())
            continue;
        const int lId = lProperty.GetPropertyHandle().GetId();
        EXPECT_FALSE(lNode->IsPivotOrLimitProperty(&lId, 1)) << lName;
    }
    // An id that matches none of the properties, and after it an empty list, which may come with a
    // null pointer.
    const int lNone = -1;
    EXPECT_FALSE(lNode->IsPivotOrLimitProperty(&lNone, 1));
    EXPECT_FALSE(lNode->IsPivotOrLimitProperty(nullptr, 0));
    lNode->Destroy();
}

// A member somebody holds, or made another property, is checked by the handle it is now.
TEST_F(EkzNodePivotsTest, ThePivotOrLimitCheckFollowsHeldAndReassignedMembers)
{
    // The check has to go by the property a member refers to at the moment of the call, not by ids
    // remembered from the start.
    EkzNode* lNode = Node("node");
    // Taking an address makes the member's handle held.
    EkzPropertyT<EkzDouble3>* lHeld = &lNode->RotationPivot;
    ASSERT_TRUE(lHeld->IsValid());
    const int lPivot = lHeld->GetPropertyHandle().GetId();
    EXPECT_TRUE(lNode->IsPivotOrLimitProperty(&lPivot, 1));

    const int lTranslation = IdOf(lNode, "Lcl Translation");
    const int lLimit = IdOf(lNode, "ScalingMax");
    // Must be false first, or the true after the reassignment would prove nothing.
    ASSERT_FALSE(lNode->IsPivotOrLimitProperty(&lTranslation, 1));
    // The step now reads the local translation through that member, and no longer the limit.
    lNode->ScalingMax = lNode->LclTranslation;
    EXPECT_TRUE(lNode->IsPivotOrLimitProperty(&lTranslation, 1));
    // The property still exists on the node, but the member through which the update read it now
    // refers to the translation.
    EXPECT_FALSE(lNode->IsPivotOrLimitProperty(&lLimit, 1));
    EXPECT_TRUE(lNode->IsPivotOrLimitProperty(&lPivot, 1));
    // Looked up by name, because the member itself no longer leads to this property. Restoring it
    // brings the limit's id back into the check.
    lNode->ScalingMax = lNode->RootProperty.Find("ScalingMax");
    EXPECT_TRUE(lNode->IsPivotOrLimitProperty(&lLimit, 1));
    lNode->Destroy();
}
