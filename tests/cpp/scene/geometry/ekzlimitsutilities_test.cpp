/*
 * Exercises the helper that reads and writes a node's translation, rotation and scaling limits and
 * can derive them from the node's place in the hierarchy. The first cases set values through the
 * helper and read them back from the helper or from the node itself, which shows where each
 * setting is stored. Later ones build small hierarchies with the fixture's Child and Joint, then
 * check the chosen end point and what UpdateAutomatic fills in. That update depends on the parent,
 * the children and the automatic flags, so the hierarchy must be complete before it is called.
 */
#include "ekzsdk/scene/geometry/ekzlimitsutilities.h"

#include "ekzsdk/core/math/ekzaffinematrix.h"
#include "ekzsdk/core/math/ekztransforms.h"
#include "ekzsdk/scene/geometry/ekzmarker.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekzskeleton.h"

#include "scene/geometry/nodetesthelpers.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using L = EkzLimitsUtilities;

class EkzLimitsUtilitiesTest : public NodeTestBase
{
protected:
    // The translation is local, so its length is the child's distance from the parent, which the
    // end point cases rely on. EXPECT is used because a fatal ASSERT cannot appear in a function
    // that returns a value.
    EkzNode* Child(EkzNode* pParent, const char* pName, const EkzDouble3& pTranslation)
    {
        EkzNode* lNode = Node(pName);
        lNode->LclTranslation.Set(pTranslation);
        EXPECT_TRUE(pParent->AddChild(lNode));
        return lNode;
    }
    EkzSkeleton* Joint(EkzNode* pNode, EkzSkeleton::EType pType)
    {
        // The cast is unchecked and holds because the attribute is created with the class id of
        // EkzSkeleton.
        EkzSkeleton* lSkeleton = static_cast<EkzSkeleton*>(MakeAttribute(mManager, EkzSkeleton::ClassId, "joint"));
        lSkeleton->SetSkeletonType(pType);
        EXPECT_TRUE(pNode->AddNodeAttribute(lSkeleton));
        return lSkeleton;
    }
};

// Compares all four components, so a point with w 1 never equals a direction with w 0 at the
// tolerances used here.
bool Near(const EkzVector4& pA, const EkzVector4& pB, double pTolerance = 1e-9)
{
    for (int i = 0; i < 4; ++i)
    {
        // Written as a negated "less or equal" so that a NaN difference counts as not near; a
        // plain "greater than" would let it pass.
        if (!(std::fabs(pA[i] - pB[i]) <= pTolerance))
            return false;
    }
    return true;
}
} // namespace

TEST_F(EkzLimitsUtilitiesTest, AutoIsTheOppositeOfActiveAndExplicitRotationLimitsInRotationSpace)
{
    EkzNode* lNode = Node("joint");
    L lUtil(lNode);
    for (L::EType lType : {L::eTranslation, L::eRotation, L::eScaling})
    {
        EXPECT_TRUE(lUtil.GetAuto(lType));
        lUtil.SetAuto(lType, false);
        EXPECT_FALSE(lUtil.GetAuto(lType));
    }
    // Automatic is no separate flag: turning it off activates the node's limits. For rotation it
    // also makes the limits apply in rotation space.
    EXPECT_TRUE(lNode->GetTranslationLimits().GetActive());
    EXPECT_TRUE(lNode->GetUseRotationSpaceForLimitOnly(EkzNode::eSourcePivot));
    lUtil.SetAuto(L::eScaling, true);
    EXPECT_TRUE(lUtil.GetAuto(L::eScaling));
    // An unknown kind reads as automatic and is never written.
    EXPECT_TRUE(lUtil.GetAuto(static_cast<L::EType>(7)));
    // Must not fall through to one of the three real kinds; the value 7 keeps reading as automatic
    // afterwards.
    lUtil.SetAuto(static_cast<L::EType>(7), false);
    EXPECT_TRUE(lUtil.GetAuto(static_cast<L::EType>(7)));
}

TEST_F(EkzLimitsUtilitiesTest, EnableTurnsAllSixFlagsOnlyOnAChange)
{
    EkzNode* lNode = Node("joint");
    L lUtil(lNode);
    EXPECT_FALSE(lUtil.GetEnable(L::eRotation));
    lUtil.SetEnable(L::eRotation, true);
    bool lX, lY, lZ;
    lNode->GetRotationLimits().GetMinActive(lX, lY, lZ);
    EXPECT_TRUE(lX && lY && lZ);
    lNode->GetRotationLimits().GetMaxActive(lX, lY, lZ);
    EXPECT_TRUE(lX && lY && lZ);
    lUtil.SetEnable(L::eRotation, false);
    EXPECT_FALSE(lUtil.GetEnable(L::eRotation));
    // One flag on counts as enabled: enabling again changes nothing.
    lNode->GetTranslationLimits().SetMaxYActive(true);
    // GetEnable already reports true because of the single Y maximum, so the call returns without
    // touching the minimum flags, which stay off.
    lUtil.SetEnable(L::eTranslation, true);
    lNode->GetTranslationLimits().GetMinActive(lX, lY, lZ);
    EXPECT_FALSE(lX || lY || lZ);
    // Disabling does take effect here, since one flag is on, and it clears that flag too.
    lUtil.SetEnable(L::eTranslation, false);
    EXPECT_FALSE(lUtil.GetEnable(L::eTranslation));
    lUtil.SetEnable(L::eTranslation, false);
    EXPECT_FALSE(lUtil.GetEnable(L::eTranslation));
}

TEST_F(EkzLimitsUtilitiesTest, DefaultsMinimaMaximaAxisAndRotationType)
{
    EkzNode* lNode = Node("joint");
    L lUtil(lNode);
    // The fourth component is not stored: 9 goes in and 1 comes back for both limits.
    lUtil.SetMin(L::eTranslation, EkzVector4(1, 2, 3, 9));
    lUtil.SetMax(L::eTranslation, EkzVector4(4, 5, 6, 9));
    EXPECT_EQ(V4(lUtil.GetMin(L::eTranslation)), V4(EkzVector4(1, 2, 3, 1)));
    EXPECT_EQ(V4(lUtil.GetMax(L::eTranslation)), V4(EkzVector4(4, 5, 6, 1)));
    EXPECT_EQ(V4(lUtil.GetMin(static_cast<L::EType>(7))), V4(EkzVector4(0, 0, 0, 0)));

    // A scaling default has no place of its own. It is written to both minimum and maximum, so
    // setting it overwrites limits given earlier.
    lUtil.SetDefault(L::eScaling, EkzVector4(2, 2, 2, 0));
    EXPECT_EQ(V4(lUtil.GetMin(L::eScaling)), V4(EkzVector4(2, 2, 2, 1)));
    EXPECT_EQ(V4(lUtil.GetMax(L::eScaling)), V4(EkzVector4(2, 2, 2, 1)));
    EXPECT_EQ(V4(lUtil.GetDefault(L::eScaling)), V4(EkzVector4(2, 2, 2, 1)));
    // The rotation default is kept as the node's pre-rotation, and unlike translation and scaling
    // limits it reads back with w 0.
    lUtil.SetDefault(L::eRotation, EkzVector4(10, 20, 30, 0));
    EXPECT_EQ(V4(lNode->GetPreRotation(EkzNode::eSourcePivot)), V4(EkzVector4(10, 20, 30, 0)));
    EXPECT_EQ(V4(lUtil.GetDefault(L::eRotation)), V4(EkzVector4(10, 20, 30, 0)));
    // The rotation axis is kept as the post-rotation of the same pivot set.
    lUtil.SetRotationAxis(EkzVector4(0, 90, 0, 0));
    EXPECT_EQ(V4(lNode->GetPostRotation(EkzNode::eSourcePivot)), V4(EkzVector4(0, 90, 0, 0)));
    EXPECT_EQ(lUtil.GetAxisLength(), 1.0);

    EXPECT_EQ(lUtil.GetRotationType(), L::ePlainRotation);
    EXPECT_EQ(lUtil.GetRotationClampType(), 0);
    lUtil.SetRotationType(L::eSphericRotation);
    EXPECT_EQ(lUtil.GetRotationType(), L::eSphericRotation);
    EXPECT_EQ(lUtil.GetRotationClampType(), 1);
    // The type was spheric just before, so an unknown value actively resets the order to XYZ and
    // does not leave it unchanged.
    lUtil.SetRotationType(static_cast<L::ERotationType>(5));
    EkzEuler::EOrder lOrder;
    lNode->GetRotationOrder(EkzNode::eSourcePivot, lOrder);
    EXPECT_EQ(lOrder, EkzEuler::eOrderXYZ);
}

TEST_F(EkzLimitsUtilitiesTest, WithoutANodeNothingChangesAndEverythingReadsZero)
{
    // Calls without a node must do nothing, and the getters that follow must not show any of the
    // values passed in.
    L lUtil(nullptr);
    lUtil.SetAuto(L::eRotation, false);
    lUtil.SetDefault(L::eRotation, EkzVector4(1, 1, 1, 0));
    lUtil.SetMin(L::eTranslation, EkzVector4(1, 1, 1, 0));
    lUtil.SetRotationType(L::eSphericRotation);
    lUtil.SetRotationAxis(EkzVector4(1, 1, 1, 0));
    lUtil.UpdateAutomatic(nullptr);
    EXPECT_TRUE(lUtil.GetAuto(L::eRotation));
    EXPECT_FALSE(lUtil.GetEnable(L::eRotation));
    for (L::EType lType : {L::eTranslation, L::eRotation, L::eScaling})
    {
        EXPECT_EQ(V4(lUtil.GetMin(lType)), V4(EkzVector4()));
        EXPECT_EQ(V4(lUtil.GetMax(lType)), V4(EkzVector4()));
        EXPECT_EQ(V4(lUtil.GetDefault(lType)), V4(EkzVector4()));
    }
    EXPECT_EQ(V4(lUtil.GetRotationAxis()), V4(EkzVector4()));
    EXPECT_EQ(lUtil.GetRotationClampType(), 0);
    EXPECT_EQ(V4(lUtil.GetEndPointTranslation(nullptr)), V4(EkzVector4()));
    // The end site is a point, so without a node it is the origin with w 1.
    EXPECT_EQ(V4(lUtil.GetEndSite(nullptr)), V4(EkzVector4(0, 0, 0, 1)));
}

TEST_F(EkzLimitsUtilitiesTest, EndPointIsChosenByTheJointsKindAmongItsChildren)
{
    // The end point functions work on the node passed to them, so a helper without a node of its
    // own is enough here.
    L lUtil(nullptr);
    // A root whose children are a null at distance 5 and a limb at 2: no root child, so the
    // farthest child of any kind.
    EkzNode* lRoot = Node("root");
    Joint(lRoot, EkzSkeleton::eRoot);
    Child(lRoot, "null", EkzDouble3(0, 0, 5));
    Joint(Child(lRoot, "limb", EkzDouble3(0, 2, 0)), EkzSkeleton::eLimb);
    EXPECT_EQ(V4(lUtil.GetEndPointTranslation(lRoot)), V4(EkzVector4(0, 0, 5, 1)));

    // A limb prefers a nearer limb child over a farther null.
    EkzNode* lLimb = Node("limb");
    Joint(lLimb, EkzSkeleton::eLimb);
    Child(lLimb, "far", EkzDouble3(9, 0, 0));
    // A limb node counts as a match for a limb joint, so distance 3 wins over the plain null at 9.
    // Distance only decides among children of the preferred kind.
    Joint(Child(lLimb, "near", EkzDouble3(0, 3, 0)), EkzSkeleton::eLimbNode);
    EXPECT_EQ(V4(lUtil.GetEndPointTranslation(lLimb)), V4(EkzVector4(0, 3, 0, 1)));

    // A node without attribute prefers a child without one; a marker a marker child.
    EkzNode* lPlain = Node("plain");
    // The joint lies at 8 and the bare child at 1, so picking simply the farthest child would give
    // the wrong one.
    Joint(Child(lPlain, "joint", EkzDouble3(8, 0, 0)), EkzSkeleton::eLimb);
    Child(lPlain, "bare", EkzDouble3(1, 0, 0));
    EXPECT_EQ(V4(lUtil.GetEndPointTranslation(lPlain)), V4(EkzVector4(1, 0, 0, 1)));
    EkzNode* lMarkerNode = Node("marker");
    lMarkerNode->AddNodeAttribute(MakeAttribute(mManager, EkzMarker::ClassId, "m"));
    Child(lMarkerNode, "bare", EkzDouble3(6, 0, 0));
    EkzNode* lMarkerChild = Child(lMarkerNode, "mark", EkzDouble3(0, 0, 2));
    lMarkerChild->AddNodeAttribute(MakeAttribute(mManager, EkzMarker::ClassId, "m2"));
    EXPECT_EQ(V4(lUtil.GetEndPointTranslation(lMarkerNode)), V4(EkzVector4(0, 0, 2, 1)));

    // Without children: the end site, the farthest control point (the earlier on a tie).
    EkzNode* lLeaf = Node("leaf");
    EXPECT_EQ(V4(lUtil.GetEndPointTranslation(lLeaf)), V4(EkzVector4(0, 0, 0, 1)));
    EkzMesh* lMesh = static_cast<EkzMesh*>(MakeAttribute(mManager, EkzMesh::ClassId, "mesh"));
    lLeaf->AddNodeAttribute(lMesh);
    // The array must be sized before points are set by index. The lengths are 1, 4, 4 and 2; index
    // 1 and 2 tie, and only a strict comparison keeps the earlier one.
    lMesh->InitControlPoints(4);
    lMesh->SetControlPointAt(EkzVector4(1, 0, 0, 1), 0);
    lMesh->SetControlPointAt(EkzVector4(0, 4, 0, 1), 1);
    lMesh->SetControlPointAt(EkzVector4(0, 0, -4, 1), 2);
    lMesh->SetControlPointAt(EkzVector4(2, 0, 0, 1), 3);
    EXPECT_EQ(V4(lUtil.GetEndPointTranslation(lLeaf)), V4(EkzVector4(0, 4, 0, 1)));
}

TEST_F(EkzLimitsUtilitiesTest, UpdateAutomaticFillsOnlyTheAutomaticKinds)
{
    EkzNode* lLoose = Node("loose");
    lLoose->LclTranslation.Set(EkzDouble3(1, 2, 3));
    L lLooseUtil(lLoose);
    // This node has no parent, so even though translation is automatic its limits stay at zero and
    // do not become 1, 2, 3.
    lLooseUtil.UpdateAutomatic(lLoose);
    EXPECT_EQ(V4(lLooseUtil.GetMin(L::eTranslation)), V4(EkzVector4(0, 0, 0, 1)));

    EkzNode* lParent = Node("parent");
    EkzNode* lNode = Child(lParent, "node", EkzDouble3(1, 2, 3));
    lNode->LclScaling.Set(EkzDouble3(2, 2, 2));
    L lUtil(lNode);
    // Only translation stays automatic, so the update may fill its limits but must keep the
    // rotation default of 5 and the untouched scaling limits.
    lUtil.SetAuto(L::eRotation, false);
    lUtil.SetAuto(L::eScaling, false);
    lUtil.SetDefault(L::eRotation, EkzVector4(5, 0, 0, 0));
    lUtil.UpdateAutomatic(lNode);
    EXPECT_EQ(V4(lUtil.GetMin(L::eTranslation)), V4(EkzVector4(1, 2, 3, 1)));
    EXPECT_EQ(V4(lUtil.GetMax(L::eTranslation)), V4(EkzVector4(1, 2, 3, 1)));
    EXPECT_EQ(V4(lUtil.GetDefault(L::eRotation)), V4(EkzVector4(5, 0, 0, 0)));
    EXPECT_EQ(V4(lUtil.GetMin(L::eScaling)), V4(EkzVector4(0, 0, 0, 1)));
    EXPECT_EQ(lUtil.GetAxisLength(), 1.0);

    // Switching back does not fill anything by itself; the local scale of 2 appears after the next
    // update.
    lUtil.SetAuto(L::eScaling, true);
    lUtil.UpdateAutomatic(lNode);
    EXPECT_EQ(V4(lUtil.GetMin(L::eScaling)), V4(EkzVector4(2, 2, 2, 1)));
}

TEST_F(EkzLimitsUtilitiesTest, UpdateAutomaticAimsTheJointAtItsEndPoint)
{
    // Bone along x from the parent, child along y: the joint's x axis is turned onto the end.
    EkzNode* lParent = Node("parent");
    // The bone from the parent is 2 long and the end point lies 3 away from the node; the axis
    // length takes the second of these.
    EkzNode* lNode = Child(lParent, "node", EkzDouble3(2, 0, 0));
    Joint(lNode, EkzSkeleton::eLimb);
    Joint(Child(lNode, "end", EkzDouble3(0, 3, 0)), EkzSkeleton::eLimbNode);
    L lUtil(lNode);
    lUtil.UpdateAutomatic(lNode);
    EXPECT_EQ(lUtil.GetAxisLength(), 3.0);
    EkzEuler::EOrder lOrder;
    lNode->GetRotationOrder(EkzNode::eSourcePivot, lOrder);
    EXPECT_EQ(lOrder, EkzEuler::eOrderXYZ);
    // The pre-rotation now takes the joint's x axis along the end direction.
    EkzAMatrix lPre;
    lPre.SetR(lUtil.GetDefault(L::eRotation));
    // The direction is checked and not the angles, since different angles can describe the same
    // turn. With w 0 the vector is turned but not moved: x becomes y, a quarter turn about z.
    EXPECT_TRUE(Near(lPre.MultT(EkzVector4(1, 0, 0, 0)), EkzVector4(0, 1, 0, 0), 1e-9))
        << lUtil.GetDefault(L::eRotation)[2];
    // The update writes the same rotation to the pre-rotation and the post-rotation.
    EXPECT_TRUE(Near(lUtil.GetRotationAxis(), lUtil.GetDefault(L::eRotation), 1e-9));

    // Without a bone length (the joint at its parent's origin) the order becomes spheric.
    EkzNode* lAtOrigin = Child(lParent, "origin", EkzDouble3(0, 0, 0));
    Child(lAtOrigin, "end", EkzDouble3(0, 0, 4));
    L lOriginUtil(lAtOrigin);
    lOriginUtil.UpdateAutomatic(lAtOrigin);
    lAtOrigin->GetRotationOrder(EkzNode::eSourcePivot, lOrder);
    EXPECT_EQ(lOrder, EkzEuler::eOrderSphericXYZ);
    // The end point lies along z this time, so the same x axis must now land on z.
    lPre.SetR(lOriginUtil.GetDefault(L::eRotation));
    EXPECT_TRUE(Near(lPre.MultT(EkzVector4(1, 0, 0, 0)), EkzVector4(0, 0, 1, 0), 1e-9));
}

TEST_F(EkzLimitsUtilitiesTest, AZeroScaleLeavesTheRotationSettingsAsTheyWere)
{
    EkzNode* lParent = Node("parent");
    // A scale of zero in x flattens the parent's space, so its transform has no inverse from which
    // an aiming rotation could be worked out.
    lParent->LclScaling.Set(EkzDouble3(0, 1, 1));
    EkzNode* lNode = Child(lParent, "node", EkzDouble3(2, 0, 0));
    Child(lNode, "end", EkzDouble3(0, 3, 0));
    L lUtil(lNode);
    // Distinct values that no computation here would yield, so the later comparison shows the
    // settings were left alone and not rewritten.
    lUtil.SetDefault(L::eRotation, EkzVector4(1, 2, 3, 0));
    lUtil.SetRotationAxis(EkzVector4(4, 5, 6, 0));
    lUtil.UpdateAutomatic(lNode);
    EXPECT_EQ(V4(lUtil.GetDefault(L::eRotation)), V4(EkzVector4(1, 2, 3, 0)));
    EXPECT_EQ(V4(lUtil.GetRotationAxis()), V4(EkzVector4(4, 5, 6, 0)));
    // The end point is 3 away, yet the length keeps its initial 1 because the whole rotation step
    // is skipped.
    EXPECT_EQ(lUtil.GetAxisLength(), 1.0);
    // The other kinds are still filled in.
    EXPECT_EQ(V4(lUtil.GetMin(L::eTranslation)), V4(EkzVector4(2, 0, 0, 1)));
}
