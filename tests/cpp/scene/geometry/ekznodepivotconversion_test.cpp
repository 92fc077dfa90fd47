/*
 * Checks that baking a node's pivots into its local transforms and curves leaves its motion in
 * world space as it was. A test that compares motion samples global transforms or mesh points,
 * converts the nodes in place, samples again and compares within 1e-5, so the baseline has to be
 * taken first. Where the recursive conversion is called directly, the destination set is at
 * identity, and the source set is cleared before it is used to evaluate again. Other tests look at
 * single effects: shifted or resampled keys, shared meshes, pivots moved into offsets, skin
 * bindings, and calls that must change nothing.
 */
#include "ekzsdk/scene/geometry/ekznode.h"

#include "ekzsdk/core/ekzquery.h"
#include "ekzsdk/core/math/ekzaffinematrix.h"
#include "ekzsdk/scene/animation/ekzanimcurvefiltermatrixconverter.h"
#include "ekzsdk/scene/geometry/ekzcluster.h"
#include "ekzsdk/scene/ekzpose.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekzskin.h"

#include "scene/animation/animtestscene.h"
#include "scene/geometry/nodetesthelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
const EkzNode::EPivotSet SRC = EkzNode::eSourcePivot;
const EkzNode::EPivotSet DST = EkzNode::eDestinationPivot;

// Test helpers on top of the animated scene. They report trouble with EXPECT rather than ASSERT,
// since ASSERT returns without a value and so works only in functions returning void.
class EkzNodePivotConversionTest : public AnimTestScene
{
protected:
    EkzNode* Under(EkzNode* pParent, const char* pName)
    {
        EkzNode* lNode = EkzNode::Create(mScene, pName);
        EXPECT_TRUE(pParent->AddChild(lNode));
        return lNode;
    }
    // A mesh of three points attached to the node.
    EkzMesh* Mesh(EkzNode* pNode)
    {
        EkzMesh* lMesh = EkzMesh::Create(mScene, "mesh");
        // One point on each axis, at distances 1, 2 and 3, so that swapped axes show in the
        // points.
        lMesh->InitControlPoints(3);
        lMesh->SetControlPointAt(EkzVector4(1, 0, 0, 1), 0);
        lMesh->SetControlPointAt(EkzVector4(0, 2, 0, 1), 1);
        lMesh->SetControlPointAt(EkzVector4(0, 0, 3, 1), 2);
        EXPECT_TRUE(pNode->AddNodeAttribute(lMesh));
        return lMesh;
    }
    // The global transform at each frame of the span, evaluated afresh.
    std::vector<EkzAMatrix> Globals(EkzNode* pNode, int pFrames)
    {
        std::vector<EkzAMatrix> lGlobals;
        // The upper bound is included: 30 frames give 31 matrices, from 0 s to 1 s, so the last
        // sample falls on the last key of a one-second curve.
        for (int f = 0; f <= pFrames; ++f)
            lGlobals.push_back(pNode->EvaluateGlobalTransform(Seconds(f / 30.0), SRC, false, true));
        return lGlobals;
    }
    // The mesh's points in world space at each frame: global, then geometric transform.
    std::vector<EkzVector4> WorldPoints(EkzNode* pNode, EkzMesh* pMesh, int pFrames)
    {
        // Points are appended frame by frame. With the three-point mesh, entry 3 * f + i is
        // control point i at frame f, and 30 frames give 93 entries.
        std::vector<EkzVector4> lPoints;
        // These getters take no time, so one read serves the whole span. A conversion may bake the
        // values into the points, so the call after it has to read them anew.
        const EkzAMatrix lGeometric(pNode->GetGeometricTranslation(SRC), pNode->GetGeometricRotation(SRC),
                                    pNode->GetGeometricScaling(SRC));
        for (int f = 0; f <= pFrames; ++f)
        {
            // The geometric transform stands on the right and so acts on the point first. It is
            // not part of the node's global transform, so children do not inherit it.
            const EkzAMatrix lGlobal = pNode->EvaluateGlobalTransform(Seconds(f / 30.0), SRC, false, true) * lGeometric;
            for (int i = 0; i < pMesh->GetControlPointsCount(); ++i)
                lPoints.push_back(lGlobal.MultT(pMesh->GetControlPointAt(i)));
        }
        return lPoints;
    }
    int CurveNodeCount() const
    {
        return mScene->RootProperty.GetSrcObjectCount(EkzCriteria::ObjectType(EkzAnimCurveNode::ClassId));
    }
    // An identity set has zero for each vector compared here except the geometric scaling, whose
    // identity is one. The node's name is added to failures because the caller loops over several
    // nodes.
    static void ExpectIdentitySet(EkzNode* pNode, EkzNode::EPivotSet pSet)
    {
        const EkzVector4 lZero;
        EXPECT_EQ(pNode->GetRotationOffset(pSet).Compare(lZero), 0) << pNode->GetName();
        EXPECT_EQ(pNode->GetRotationPivot(pSet).Compare(lZero), 0) << pNode->GetName();
        EXPECT_EQ(pNode->GetScalingOffset(pSet).Compare(lZero), 0) << pNode->GetName();
        EXPECT_EQ(pNode->GetScalingPivot(pSet).Compare(lZero), 0) << pNode->GetName();
        EXPECT_EQ(pNode->GetPreRotation(pSet).Compare(lZero), 0) << pNode->GetName();
        EXPECT_EQ(pNode->GetPostRotation(pSet).Compare(lZero), 0) << pNode->GetName();
        EXPECT_EQ(pNode->GetGeometricTranslation(pSet).Compare(lZero), 0) << pNode->GetName();
        EXPECT_EQ(pNode->GetGeometricScaling(pSet).Compare(EkzVector4(1, 1, 1, 1)), 0) << pNode->GetName();
    }
};

void ExpectNear(const std::vector<EkzAMatrix>& pBefore, const std::vector<EkzAMatrix>& pAfter, const char* pWhat)
{
    // Stops on unequal sizes, since the loop indexes both vectors by the size of the first. A
    // failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_EQ(pBefore.size(), pAfter.size());
    for (size_t f = 0; f < pBefore.size(); ++f)
        EXPECT_EQ(pBefore[f].Compare(pAfter[f], 1e-5), 0)
            << pWhat << " at frame " << f << ": " << pBefore[f].GetR()[0] << " " << pBefore[f].GetR()[1] << " "
            << pBefore[f].GetR()[2] << " against " << pAfter[f].GetR()[0] << " " << pAfter[f].GetR()[1] << " "
            << pAfter[f].GetR()[2];
}

// The index printed on failure runs over frames and points together: with three points a frame,
// point 7 is control point 1 of frame 2.
void ExpectNear(const std::vector<EkzVector4>& pBefore, const std::vector<EkzVector4>& pAfter, const char* pWhat)
{
    ASSERT_EQ(pBefore.size(), pAfter.size());
    for (size_t i = 0; i < pBefore.size(); ++i)
        EXPECT_EQ(pBefore[i].Compare(pAfter[i], 1e-5), 0) << pWhat << " point " << i;
}
} // namespace

// Compares a whole hierarchy before and after the conversion, once for each value of the
// node-center flag. The setup mixes offset, pivots, pre-rotation and a scaling that differs
// between axes, so an error in how they are combined moves the samples.
TEST_F(EkzNodePivotConversionTest, AConvertedHierarchyMovesAsBefore)
{
    // Each run starts from the same setup: a parent with a rotation offset, a child with pivots,
    // a pre-rotation and a turning rotation curve, a grandchild and a mesh on the child.
    for (bool lToNodeCenter : {true, false})
    {
        SCOPED_TRACE(lToNodeCenter ? "to node center" : "pivots moved to the offsets first");
        EkzNode* lParent = Under(mNode, "parent");
        lParent->SetRotationOffset(SRC, EkzVector4(2, 0, 0, 0));
        EkzNode* lChild = Under(lParent, "child");
        lChild->LclTranslation.Set(EkzDouble3(0, 0, 1));
        lChild->SetRotationPivot(SRC, EkzVector4(0, 1, 0, 0));
        lChild->SetScalingPivot(SRC, EkzVector4(1, 0, 0, 0));
        lChild->SetPreRotation(SRC, EkzVector4(0, 0, 30, 0));
        // Without this the evaluation leaves the pre-rotation out, and the test would not cover
        // it.
        lChild->SetRotationActive(true);
        lChild->LclScaling.Set(EkzDouble3(1, 2, 1));
        EkzAnimCurveNode* lRotation = lChild->LclRotation.GetCurveNode(mLayer, true);
        // Channel 2 is z: the child turns from 0 to 90 degrees in one second, on top of the 30
        // degrees of pre-rotation about the same axis.
        lRotation->ConnectToChannel(Curve({{0.0, 0.0f}, {1.0, 90.0f}}), 2U);
        EkzNode* lGrandChild = Under(lChild, "grandchild");
        lGrandChild->LclTranslation.Set(EkzDouble3(0, 3, 0));
        EkzMesh* lMesh = Mesh(lChild);
        // The pivot setters write no property, so the source sets are copied into the properties
        // here and both agree when the conversion starts.
        for (EkzNode* lNode : {lParent, lChild, lGrandChild})
            lNode->UpdatePropertiesFromPivotsAndLimits();

        // All baselines are taken before the call below, which rewrites the same nodes in place.
        const std::vector<EkzAMatrix> lParentBefore = Globals(lParent, 30);
        const std::vector<EkzAMatrix> lChildBefore = Globals(lChild, 30);
        const std::vector<EkzAMatrix> lGrandChildBefore = Globals(lGrandChild, 30);
        const std::vector<EkzVector4> lPointsBefore = WorldPoints(lChild, lMesh, 30);

        lParent->ResetPivotSetAndConvertAnimation(30.0, false, lToNodeCenter, false);

        for (EkzNode* lNode : {lParent, lChild, lGrandChild})
        {
            // With both sets at identity, the samples taken below rest on the converted local
            // values, curves and mesh points.
            ExpectIdentitySet(lNode, SRC);
            ExpectIdentitySet(lNode, DST);
            EkzNode::EPivotState lState;
            lNode->GetPivotState(SRC, lState);
            // The setup gave these nodes no pivot state, so the active state comes from the
            // conversion.
            EXPECT_EQ(lState, EkzNode::ePivotActive);
        }
        ExpectNear(lParentBefore, Globals(lParent, 30), "parent");
        ExpectNear(lGrandChildBefore, Globals(lGrandChild, 30), "grandchild");
        // The mesh hangs on the child, so its world points must hold even in the run where the
        // child's own frame moves.
        ExpectNear(lPointsBefore, WorldPoints(lChild, lMesh, 30), "mesh");
        // Moving the rotation pivot into the offset moves the child's own frame to its pivot;
        // what hangs below it stays.
        if (lToNodeCenter)
            ExpectNear(lChildBefore, Globals(lChild, 30), "child");
        // Takes the children along, so the next pass does not find this hierarchy under mNode.
        lParent->Destroy(true);
    }
}

// An offset alone can be baked without resampling: it is added to each key of a channel that has a
// curve, and to the static value.
TEST_F(EkzNodePivotConversionTest, ARotationOffsetShiftsEveryTranslationKeyAndTheStaticValue)
{
    mNode->SetRotationOffset(SRC, EkzVector4(5, 0, 0, 0));
    mNode->SetPivotState(SRC, EkzNode::ePivotActive);
    mNode->LclTranslation.Set(EkzDouble3(1, 2, 3));
    EkzAnimCurveNode* lTranslation = mNode->LclTranslation.GetCurveNode(mLayer, true);
    lTranslation->ConnectToChannel(Curve({{0.0, 1.0f}, {1.0, 4.0f}}), 0U);
    mNode->ResetPivotSet(DST);
    mNode->ConvertPivotAnimationRecursive(nullptr, DST, 30.0);
    EkzAnimCurve* lCurve = lTranslation->GetCurve(0);
    ASSERT_NE(lCurve, nullptr);
    // Still two keys: the values were shifted in place, while resampling at 30 frames a second
    // would give a key a frame.
    ASSERT_EQ(lCurve->KeyGetCount(), 2);
    // 1 + 5 = 6 here, and 4 + 5 = 9 for the second key.
    EXPECT_FLOAT_EQ(lCurve->KeyGetValue(0), 6.0f);
    EXPECT_FLOAT_EQ(lCurve->KeyGetValue(1), 9.0f);
    // A channel without a curve has its value shifted; y and z by nothing.
    EXPECT_DOUBLE_EQ(lTranslation->GetChannelValue<double>(1U, 0.0), 2.0);
    // The static value moves by the same offset: 1 + 5 = 6 in x, while 2 and 3 stay.
    EXPECT_EQ(V3(mNode->LclTranslation.Get()), V3(EkzDouble3(6, 2, 3)));
}

// With no stack there are no keys to shift, which leaves only the property to change: 0 + 5 = 5 in
// x.
TEST_F(EkzNodePivotConversionTest, WithoutAStackOnlyTheStaticTranslationMoves)
{
    mStack->Destroy(true);
    mNode->SetRotationOffset(SRC, EkzVector4(5, 0, 0, 0));
    mNode->SetPivotState(SRC, EkzNode::ePivotActive);
    mNode->ResetPivotSet(DST);
    // Counted after the stack is destroyed, so that whatever goes with it is not taken for an
    // effect of the conversion.
    const int lCurveNodes = CurveNodeCount();
    mNode->ConvertPivotAnimationRecursive(nullptr, DST, 30.0);
    EXPECT_EQ(V3(mNode->LclTranslation.Get()), V3(EkzDouble3(5, 0, 0)));
    EXPECT_EQ(CurveNodeCount(), lCurveNodes);
}

// A pre-rotation cannot be baked as a shift of the translation, so the node takes the resampling
// path. Without a stack the result has to land in the static properties, and a curve node made on
// the way must be gone afterwards.
TEST_F(EkzNodePivotConversionTest, WithoutAStackAResampledNodeTakesItsConvertedValuesAndLeavesNoCurveNode)
{
    mStack->Destroy(true);
    mNode->SetPreRotation(SRC, EkzVector4(0, 0, 90, 0));
    mNode->SetRotationActive(true);
    mNode->SetPivotState(SRC, EkzNode::ePivotActive);
    mNode->ResetPivotSet(DST);
    const int lCurveNodes = CurveNodeCount();
    // The infinite time asks for the node without animation. The call has to come before the
    // conversion, while the pre-rotation is still outside the local rotation.
    const EkzAMatrix lBefore = mNode->EvaluateGlobalTransform(EKZSDK_TIME_INFINITE, SRC, false, true);
    mNode->ConvertPivotAnimationRecursive(nullptr, DST, 30.0);
    EXPECT_EQ(CurveNodeCount(), lCurveNodes);
    EXPECT_NEAR(mNode->LclRotation.Get()[2], 90.0, 1e-4);
    // Resampling switches this flag off; a node that needs no resampling keeps it, as the next
    // test shows.
    EXPECT_FALSE(mNode->RotationActive.Get());
    // Clears the pre-rotation from the source set, so that the evaluation below rests on the baked
    // local rotation alone.
    mNode->ResetPivotSet(SRC);
    EXPECT_EQ(lBefore.Compare(mNode->EvaluateGlobalTransform(EKZSDK_TIME_INFINITE, SRC, false, true), 1e-5), 0);
}

// Two identity sets do not differ, so the setup returns false and the recursive call leaves keys,
// flag and translation alone.
TEST_F(EkzNodePivotConversionTest, IdentitySetsNeedNoResampling)
{
    EkzAnimCurveNode* lRotation = mNode->LclRotation.GetCurveNode(mLayer, true);
    lRotation->ConnectToChannel(Curve({{0.0, 0.0f}, {1.0, 90.0f}}), 2U);
    mNode->SetPivotState(SRC, EkzNode::ePivotActive);
    mNode->SetRotationActive(true);
    EkzAnimCurveFilterMatrixConverter lConverter;
    EkzSet<EkzUInt64> lConverted;
    EXPECT_FALSE(mNode->ConvertPivotAnimation_SetupMatrixConverter(lConverter, SRC, DST, 30.0, true, lConverted));
    mNode->ConvertPivotAnimationRecursive(nullptr, DST, 30.0);
    EXPECT_EQ(Times(lRotation->GetCurve(2)), TimesOf({0.0, 1.0}));
    EXPECT_TRUE(mNode->RotationActive.Get());
    EXPECT_EQ(V3(mNode->LclTranslation.Get()), V3(EkzDouble3(0, 0, 0)));
}

// Curves on both x and y are needed: with a single turning axis each rotation order gives the same
// matrix, and a wrong order could not show.
TEST_F(EkzNodePivotConversionTest, ARotationOrderAloneForcesAResamplingAtTheFramePeriod)
{
    EkzAnimCurveNode* lRotation = mNode->LclRotation.GetCurveNode(mLayer, true);
    lRotation->ConnectToChannel(Curve({{0.0, 0.0f}, {1.0, 90.0f}}), 0U);
    lRotation->ConnectToChannel(Curve({{0.0, 0.0f}, {1.0, 45.0f}}), 1U);
    mNode->SetRotationOrder(SRC, EkzEuler::eOrderZYX);
    mNode->SetPivotState(SRC, EkzNode::ePivotActive);
    mNode->ResetPivotSet(DST);
    // Without "RotationActive" the order is not used by the evaluation: nothing to convert.
    {
        EkzAnimCurveFilterMatrixConverter lConverter;
        EkzSet<EkzUInt64> lConverted;
        EXPECT_FALSE(mNode->ConvertPivotAnimation_SetupMatrixConverter(lConverter, SRC, DST, 10.0, false, lConverted));
    }
    mNode->SetRotationActive(true);
    EkzAnimCurveFilterMatrixConverter lConverter;
    EkzSet<EkzUInt64> lConverted;
    // The order now counts: ZYX in the source against XYZ in the cleared destination, with no
    // other difference set up between them.
    EXPECT_TRUE(mNode->ConvertPivotAnimation_SetupMatrixConverter(lConverter, SRC, DST, 10.0, false, lConverted));
    EXPECT_TRUE(lConverter.GetForceApply());
    // Taken while the source order is still ZYX. The comparison at the end evaluates with XYZ, so
    // equal matrices mean that the keys were recomputed.
    const std::vector<EkzAMatrix> lBefore = Globals(mNode, 30);
    mNode->ConvertPivotAnimationRecursive(nullptr, DST, 30.0, false);
    mNode->ResetPivotSet(SRC);
    // With key reduction off every resampled key stays: one a frame over the second.
    EXPECT_EQ(lRotation->GetCurve(0)->KeyGetCount(), 31);
    ExpectNear(lBefore, Globals(mNode, 30), "node");
}

// Both owners carry the same geometric translation of 1 in x, and a single recursive call reaches
// both. The shared points must move once: (1, 0, 0) goes to (2, 0, 0), where a second application
// would give 3.
TEST_F(EkzNodePivotConversionTest, AMeshSharedByTwoNodesHasItsPivotAppliedOnce)
{
    EkzNode* lFirst = Under(mNode, "first");
    EkzNode* lSecond = Under(mNode, "second");
    EkzMesh* lMesh = Mesh(lFirst);
    ASSERT_TRUE(lSecond->AddNodeAttribute(lMesh));
    for (EkzNode* lNode : {lFirst, lSecond})
    {
        lNode->SetGeometricTranslation(SRC, EkzVector4(1, 0, 0, 0));
        lNode->SetPivotState(SRC, EkzNode::ePivotActive);
        lNode->ResetPivotSet(DST);
    }
    mNode->ConvertPivotAnimationRecursive(nullptr, DST, 30.0);
    EXPECT_EQ(V4(lMesh->GetControlPointAt(0)), V4(EkzVector4(2, 0, 0, 1)));
    EXPECT_EQ(V4(lMesh->GetControlPointAt(1)), V4(EkzVector4(1, 2, 0, 1)));
    // A mesh of one node is moved on each call.
    EkzNode* lThird = Under(mNode, "third");
    EkzMesh* lOwn = Mesh(lThird);
    lThird->SetGeometricTranslation(SRC, EkzVector4(0, 0, 1, 0));
    lThird->SetPivotState(SRC, EkzNode::ePivotActive);
    EkzSet<EkzUInt64> lConverted;
    // Called directly with an empty set: (1, 0, 0) plus the translation of 1 in z gives (1, 0, 1).
    lThird->ConvertPivotAnimation_ApplyGeometryPivot(SRC, DST, lConverted);
    EXPECT_EQ(V4(lOwn->GetControlPointAt(0)), V4(EkzVector4(1, 0, 1, 1)));
}

// Both nodes get the same values, but only the upper one uses its rotations for limits only, so
// that flag alone explains why its pre- and post-rotation survive.
TEST_F(EkzNodePivotConversionTest, ResetPivotSetKeepsRotationsUsedForLimitsOnly)
{
    EkzNode* lChild = Under(mNode, "child");
    for (EkzNode* lNode : {mNode, lChild})
    {
        lNode->SetPreRotation(SRC, EkzVector4(10, 0, 0, 0));
        lNode->SetPostRotation(SRC, EkzVector4(0, 20, 0, 0));
        lNode->SetRotationPivot(SRC, EkzVector4(1, 1, 1, 0));
        lNode->SetGeometricScaling(SRC, EkzVector4(2, 2, 2, 0));
        lNode->SetRotationOrder(SRC, EkzEuler::eOrderZYX);
        lNode->SetQuaternionInterpolation(SRC, eQuatInterpSlerp);
    }
    mNode->SetUseRotationSpaceForLimitOnly(SRC, true);
    // One call on the upper node resets the child as well.
    mNode->ResetPivotSet(SRC);
    EXPECT_EQ(mNode->GetPreRotation(SRC).Compare(EkzVector4(10, 0, 0, 0)), 0);
    EXPECT_EQ(mNode->GetPostRotation(SRC).Compare(EkzVector4(0, 20, 0, 0)), 0);
    EXPECT_EQ(lChild->GetPreRotation(SRC).Compare(EkzVector4()), 0);
    for (EkzNode* lNode : {mNode, lChild})
    {
        // The flag spares only the two rotations; pivot, geometric scaling and order are reset on
        // both nodes.
        EXPECT_EQ(lNode->GetRotationPivot(SRC).Compare(EkzVector4()), 0);
        EXPECT_EQ(lNode->GetGeometricScaling(SRC).Compare(EkzVector4(1, 1, 1, 1)), 0);
        EkzEuler::EOrder lOrder;
        lNode->GetRotationOrder(SRC, lOrder);
        EXPECT_EQ(lOrder, EkzEuler::eOrderXYZ);
        EXPECT_EQ(lNode->QuaternionInterpolate.Get(), eQuatInterpOff);
    }
}

// Follows one pivot of (1, 2, 3) to the places that have to absorb it: the node's frame moves to
// the pivot, while geometry and children must stay where they are.
TEST_F(EkzNodePivotConversionTest, RotationPivotAsCenterMovesThePivotIntoTheOffsets)
{
    EkzNode* lChild = Under(mNode, "child");
    EkzNode* lGrandChild = Under(lChild, "grandchild");
    lChild->SetRotationPivot(SRC, EkzVector4(1, 2, 3, 0));
    lGrandChild->SetRotationOffset(SRC, EkzVector4(0, 0, 1, 0));
    EkzCluster* lCluster = EkzCluster::Create(mScene, "cluster");
    lCluster->SetLink(lChild);
    EkzAMatrix lLink;
    lCluster->SetTransformLinkMatrix(lLink);
    mNode->SetRotationPivotAsCenterRecursive();
    EXPECT_EQ(lChild->GetRotationOffset(SRC).Compare(EkzVector4(1, 2, 3, 0)), 0);
    EXPECT_EQ(lChild->GetRotationPivot(SRC).Compare(EkzVector4()), 0);
    // Scaling pivot and geometric translation were zero and take the opposite of the move, which
    // keeps the scaling center and the mesh in place.
    EXPECT_EQ(lChild->GetScalingPivot(SRC).Compare(EkzVector4(-1, -2, -3, 0)), 0);
    EXPECT_EQ(lChild->GetGeometricTranslation(SRC).Compare(EkzVector4(-1, -2, -3, 0)), 0);
    // Measured from the moved frame, the grandchild's offset becomes (0, 0, 1) - (1, 2, 3) = (-1,
    // -2, -2).
    EXPECT_EQ(lGrandChild->GetRotationOffset(SRC).Compare(EkzVector4(-1, -2, -2, 0)), 0);
    // The child is this cluster's link, so the link matrix, identity before, gains the same move.
    lCluster->GetTransformLinkMatrix(lLink);
    EXPECT_EQ(lLink.GetT().Compare(EkzVector4(1, 2, 3, 0)), 0);
    // The node of the call, without a parent here, keeps its own.
    EkzNode* lLoose = EkzNode::Create(mScene, "loose");
    lLoose->SetRotationPivot(SRC, EkzVector4(1, 0, 0, 0));
    lLoose->SetRotationPivotAsCenterRecursive();
    EXPECT_EQ(lLoose->GetRotationPivot(SRC).Compare(EkzVector4(1, 0, 0, 0)), 0);
}

// One node has no scene; the other has one but gets rates that give no usable frame period. In
// both cases the calls must return before their first change.
TEST_F(EkzNodePivotConversionTest, OutsideASceneOrAtAnUnusableRateNothingChanges)
{
    EkzNode* lLoose = EkzNode::Create(mManager, "loose");
    for (EkzNode* lNode : {lLoose, mNode})
    {
        lNode->SetRotationOffset(SRC, EkzVector4(5, 0, 0, 0));
        lNode->SetRotationPivot(SRC, EkzVector4(0, 1, 0, 0));
        lNode->SetPivotState(SRC, EkzNode::ePivotActive);
    }
    lLoose->ResetPivotSetAndConvertAnimation(30.0, false, false, false);
    lLoose->ConvertPivotAnimationRecursive(nullptr, DST, 30.0);
    EXPECT_EQ(lLoose->GetRotationOffset(SRC).Compare(EkzVector4(5, 0, 0, 0)), 0);
    EXPECT_EQ(V3(lLoose->LclTranslation.Get()), V3(EkzDouble3(0, 0, 0)));
    const double lNaN = std::numeric_limits<double>::quiet_NaN();
    const double lInfinity = std::numeric_limits<double>::infinity();
    for (double lRate : {0.0, -30.0, lNaN, lInfinity, 1e300})
    {
        mNode->ResetPivotSetAndConvertAnimation(lRate, false, false, false);
        mNode->ConvertPivotAnimationRecursive(mStack, DST, lRate);
        // A reset that ran before the rate was checked would leave zero here.
        EXPECT_EQ(mNode->GetRotationOffset(SRC).Compare(EkzVector4(5, 0, 0, 0)), 0) << lRate;
        EXPECT_EQ(V3(mNode->LclTranslation.Get()), V3(EkzDouble3(0, 0, 0))) << lRate;
        // The false argument keeps this lookup from creating the curve node whose absence it
        // checks.
        EXPECT_EQ(mNode->LclTranslation.GetCurveNode(mLayer, false), nullptr) << lRate;
    }
}

// Guards the traversals against nesting one call per level, since 100,000 links would need as many
// stack frames. Only the last node has pivots, so its result shows that the walk reached the end.
TEST_F(EkzNodePivotConversionTest, ADeepChainConverts)
{
    mStack->Destroy(true);
    EkzNode* lNode = mNode;
    for (int i = 0; i < 100000; ++i)
        lNode = Under(lNode, "link");
    lNode->SetRotationOffset(SRC, EkzVector4(1, 0, 0, 0));
    lNode->SetRotationPivot(SRC, EkzVector4(0, 1, 0, 0));
    mNode->ResetPivotSetAndConvertAnimation(30.0, false, false, true);
    // The limits reset reads the properties back: they hold the reset set, not the baked one.
    EXPECT_EQ(lNode->GetRotationOffset(SRC).Compare(EkzVector4()), 0);
    EXPECT_EQ(lNode->GetRotationPivot(SRC).Compare(EkzVector4()), 0);
    EXPECT_EQ(V3(lNode->RotationOffset.Get()), V3(EkzDouble3(0, 0, 0)));
    // With the third argument false the pivot goes into the offset first, (1, 0, 0) + (0, 1, 0) =
    // (1, 1, 0), and that sum is then baked into the translation.
    EXPECT_EQ(V3(lNode->LclTranslation.Get()), V3(EkzDouble3(1, 1, 0)));
}

// The pivot sits on the skinned node and not on the joint, so bindings that store the skinned
// node's frame must move by (0, 4, 0) and those that store the joint's must not.
TEST_F(EkzNodePivotConversionTest, RotationPivotAsCenterMovesTheBindingOfASkinnedMesh)
{
    EkzNode* lJoint = Under(mNode, "joint");
    EkzNode* lSkinned = Under(mNode, "skinned");
    lSkinned->SetRotationPivot(SRC, EkzVector4(0, 4, 0, 0));
    EkzMesh* lMesh = Mesh(lSkinned);
    EkzSkin* lSkin = EkzSkin::Create(mScene, "skin");
    ASSERT_GE(lMesh->AddDeformer(lSkin), 0);
    EkzCluster* lCluster = EkzCluster::Create(mScene, "cluster");
    lCluster->SetLink(lJoint);
    ASSERT_TRUE(lSkin->AddCluster(lCluster));
    EkzPose* lBindPose = EkzPose::Create(mScene, "bind");
    lBindPose->SetIsBindPose(true);
    // Both poses get an identity entry, so a translation found later comes from the call.
    ASSERT_GE(lBindPose->Add(lSkinned, EkzMatrix(EkzAMatrix())), 0);
    EkzPose* lRestPose = EkzPose::Create(mScene, "rest");
    ASSERT_GE(lRestPose->Add(lSkinned, EkzMatrix(EkzAMatrix())), 0);

    mNode->SetRotationPivotAsCenterRecursive();
    // The skinned node's bind pose entry and its clusters' transforms follow its frame; a rest
    // pose does not, nor does the link of a cluster of another node.
    const int lEntry = lBindPose->Find(lSkinned);
    ASSERT_GE(lEntry, 0);
    // Row 3 holds the translation, with w at 1.
    EXPECT_EQ(lBindPose->GetMatrix(lEntry).GetRow(3).Compare(EkzVector4(0, 4, 0, 1)), 0);
    EXPECT_EQ(lRestPose->GetMatrix(lRestPose->Find(lSkinned)).GetRow(3).Compare(EkzVector4()), 0);
    EkzAMatrix lMatrix;
    lCluster->GetTransformMatrix(lMatrix);
    // The transform matrix belongs to the mesh's node and follows the move; the link matrix read
    // next belongs to the joint.
    EXPECT_EQ(lMatrix.GetT().Compare(EkzVector4(0, 4, 0, 0)), 0);
    lCluster->GetTransformLinkMatrix(lMatrix);
    EXPECT_EQ(lMatrix.GetT().Compare(EkzVector4()), 0);
}
