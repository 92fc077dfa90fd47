/*
 * Tests what a node reports about itself once evaluated: its transforms, animation interval,
 * bounding box and the point where a ray meets its meshes. Transforms are records cached by an
 * evaluator, the scene's or else the manager's default one, and property writes on a node or its
 * ancestors flush them. Boxes and ray hits place the mesh points with the node's transform, so the
 * expected numbers are mesh coordinates moved by the node's translation. The fixture builds small
 * meshes and animation curves on the scene, node, stack and layer that its base class provides.
 */
#include "ekzsdk/core/ekzdatatypes.h"
#include "ekzsdk/scene/animation/ekzanimevaluator.h"
#include "ekzsdk/scene/animation/ekzanimevalstate.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekzskin.h"

#include "scene/animation/animtestscene.h"
#include "scene/geometry/nodetesthelpers.h"

#include <cfloat>
#include <initializer_list>

namespace
{
class EkzNodeEvaluationTest : public AnimTestScene
{
protected:
    // A mesh of the points with one polygon per list, attached to the node.
    EkzMesh* AddMesh(EkzNode* pNode, std::initializer_list<EkzVector4> pPoints,
                     std::initializer_list<std::initializer_list<int>> pPolygons)
    {
        // The control points are sized before they are set, and each polygon is framed by its
        // begin and end calls. Indices are passed on unchecked, which a later test uses to name
        // points that do not exist. An empty polygon list gives a mesh of bare points, which still
        // counts towards a bounding box.
        EkzMesh* lMesh = EkzMesh::Create(mManager, "mesh");
        lMesh->InitControlPoints(static_cast<int>(pPoints.size()));
        int i = 0;
        for (const EkzVector4& lPoint : pPoints)
            lMesh->SetControlPointAt(lPoint, i++);
        for (const auto& lPolygon : pPolygons)
        {
            lMesh->BeginPolygon();
            for (int lIndex : lPolygon)
                lMesh->AddPolygon(lIndex);
            lMesh->EndPolygon();
        }
        pNode->AddNodeAttribute(lMesh);
        return lMesh;
    }

    // The cube -0.5..0.5 as twelve triangles.
    EkzMesh* AddCube(EkzNode* pNode)
    {
        // Each triangle is wound counter-clockwise seen from outside, so its front faces outward.
        // For 4, 5, 6 the edges (1,0,0) and (1,1,0) have a cross product along +Z, out of the top
        // face. The culling checks in the ray test depend on this winding.
        return AddMesh(pNode,
                       {EkzVector4(-0.5, -0.5, -0.5), EkzVector4(0.5, -0.5, -0.5), EkzVector4(0.5, 0.5, -0.5),
                        EkzVector4(-0.5, 0.5, -0.5), EkzVector4(-0.5, -0.5, 0.5), EkzVector4(0.5, -0.5, 0.5),
                        EkzVector4(0.5, 0.5, 0.5), EkzVector4(-0.5, 0.5, 0.5)},
                       {{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
                        {2, 3, 7}, {2, 7, 6}, {1, 2, 6}, {1, 6, 5}, {3, 0, 4}, {3, 4, 7}});
    }

    void AnimateX(EkzNode* pNode, EkzAnimLayer* pLayer, std::initializer_list<std::pair<double, float>> pKeys)
    {
        // Each key is a time in seconds and a value. Just channel 0 gets a curve, which is enough
        // for the interval tests, as they look at key times alone.
        EkzAnimCurveNode* lCurveNode = pNode->LclTranslation.GetCurveNode(pLayer, true);
        lCurveNode->ConnectToChannel(Curve(pKeys), 0u);
    }
};

// Drops the fourth component, so boxes and points can be compared by position alone.
std::array<double, 3> XYZ(const EkzVector4& pVector)
{
    return {pVector[0], pVector[1], pVector[2]};
}
} // namespace

TEST_F(EkzNodeEvaluationTest, TransformsAreRecordsOfTheScenesEvaluator)
{
    EkzAnimEvaluator* lEvaluator = mScene->GetAnimationEvaluator();
    ASSERT_NE(lEvaluator, nullptr);
    EXPECT_EQ(mNode->GetAnimationEvaluator(), lEvaluator);
    mNode->LclTranslation.Set(EkzDouble3(1.0, 2.0, 3.0));
    mNode->LclRotation.Set(EkzDouble3(0.0, 0.0, 90.0));
    mNode->LclScaling.Set(EkzDouble3(2.0, 2.0, 2.0));

    // The addresses are compared, not the values: the node has to hand out the evaluator's own
    // record, and an equal copy would fail.
    EXPECT_EQ(&mNode->EvaluateGlobalTransform(), &lEvaluator->GetNodeGlobalTransform(mNode));
    EXPECT_EQ(&mNode->EvaluateLocalTransform(), &lEvaluator->GetNodeLocalTransform(mNode));
    EXPECT_EQ(&mNode->EvaluateLocalTranslation(), &lEvaluator->GetNodeLocalTranslation(mNode));
    EXPECT_EQ(&mNode->EvaluateLocalRotation(), &lEvaluator->GetNodeLocalRotation(mNode));
    EXPECT_EQ(&mNode->EvaluateLocalScaling(), &lEvaluator->GetNodeLocalScaling(mNode));
    EXPECT_EQ(V4(mNode->EvaluateGlobalTransform().GetT()), V4(EkzVector4(1.0, 2.0, 3.0, 0.0)));
    EXPECT_EQ(V4(mNode->EvaluateLocalRotation()), V4(EkzVector4(0.0, 0.0, 90.0, 1.0)));

    // Outside a scene the manager's default evaluator serves.
    EkzNode* lLoose = EkzNode::Create(mManager, "loose");
    EXPECT_EQ(lLoose->GetAnimationEvaluator(), mManager->GetDefaultAnimationEvaluator());
    EXPECT_EQ(&lLoose->EvaluateGlobalTransform(),
              &mManager->GetDefaultAnimationEvaluator()->GetNodeGlobalTransform(lLoose));
}

TEST_F(EkzNodeEvaluationTest, APropertyWriteFlushesTheNodeAndItsEvaluatedDescendants)
{
    EkzNode* lChild = EkzNode::Create(mScene, "child");
    EkzNode* lGrandchild = EkzNode::Create(mScene, "grandchild");
    mNode->AddChild(lChild);
    lChild->AddChild(lGrandchild);
    lGrandchild->LclTranslation.Set(EkzDouble3(0.0, 1.0, 0.0));
    // This first evaluation puts the grandchild's record in the cache. Without it the checks for
    // flushing below would prove nothing.
    EXPECT_EQ(lGrandchild->EvaluateGlobalTransform().GetT()[1], 1.0);

    // A cached record is handed out until a write flushes it.
    EkzAnimEvaluator* lEvaluator = mScene->GetAnimationEvaluator();
    EXPECT_TRUE(lEvaluator->IsNodeEvaluated(lGrandchild));
    mNode->LclScaling.Set(EkzDouble3(3.0, 3.0, 3.0));
    // Checked before anything is evaluated again, since an evaluation would fill the records anew.
    EXPECT_FALSE(lEvaluator->IsNodeEvaluated(lChild));
    EXPECT_FALSE(lEvaluator->IsNodeEvaluated(lGrandchild));
    // The parent evaluated first, the children still see the new scaling.
    EXPECT_EQ(mNode->EvaluateGlobalTransform().GetS()[0], 3.0);
    // The grandchild sits 1 above its parent, and the scaling of 3 two levels up turns that into
    // 3.
    EXPECT_EQ(lGrandchild->EvaluateGlobalTransform().GetT()[1], 3.0);
    mNode->LclTranslation.Set(EkzDouble3(5.0, 0.0, 0.0));
    EXPECT_EQ(lChild->EvaluateGlobalTransform().GetT()[0], 5.0);
    // The local offset (0,1,0) is scaled by 3 to (0,3,0) and then moved by (5,0,0). The local
    // transform below stays at (0,1,0), as changes to ancestors do not enter it.
    EXPECT_EQ(V4(lGrandchild->EvaluateGlobalTransform().GetT()), V4(EkzVector4(5.0, 3.0, 0.0, 0.0)));
    EXPECT_EQ(V4(lGrandchild->EvaluateLocalTransform().GetT()), V4(EkzVector4(0.0, 1.0, 0.0, 0.0)));
}

TEST_F(EkzNodeEvaluationTest, ADeepChainIsEvaluatedFromTheTop)
{
    // Deep enough to exhaust the call stack if every node climbed to its parent.
    const int kDepth = 100000;
    EkzNode* lParent = EkzNode::Create(mManager, "top");
    for (int i = 0; i < kDepth; ++i)
    {
        // Linked directly: AddChild looks for cycles along the whole chain at each link.
        EkzNode* lNode = EkzNode::Create(mManager, "");
        // Each node lies 1 further along X than its parent, so the global X of a node equals its
        // depth below the top.
        lNode->LclTranslation.Set(EkzDouble3(1.0, 0.0, 0.0));
        ASSERT_TRUE(lNode->RootProperty.ConnectDstObject(lParent));
        lParent = lNode;
    }
    // The deepest node is asked first, with no ancestor evaluated yet, so this one call has to
    // work through the whole chain. Whole numbers of this size add up exactly in a double, so no
    // tolerance is needed.
    EXPECT_EQ(lParent->EvaluateGlobalTransform().GetT()[0], static_cast<double>(kDepth));
}

TEST_F(EkzNodeEvaluationTest, TheIntervalIsThatOfTheLayersCurveNodesInTheSubtree)
{
    // Starts with a real interval, so the checks below show that the call overwrote it.
    EkzTimeSpan lSpan(EkzTime(1), EkzTime(2));
    // Nothing animated: false, and the span left empty.
    EXPECT_FALSE(mNode->GetAnimationInterval(lSpan));
    // An empty span has its start at plus infinity and its stop at minus infinity, so the first
    // interval merged into it sets both ends.
    EXPECT_EQ(lSpan.GetStart(), EKZSDK_TIME_INFINITE);
    EXPECT_EQ(lSpan.GetStop(), EKZSDK_TIME_MINUS_INFINITE);

    // The second layer of the stack, index 1; the fixture's own layer is index 0 and has no curves
    // yet.
    EkzAnimLayer* lUpper = EkzAnimLayer::Create(mStack, "upper");
    EkzNode* lChild = EkzNode::Create(mScene, "child");
    mNode->AddChild(lChild);
    // The curve is on the child while the parent is asked, so the result has to come from the
    // subtree.
    AnimateX(lChild, lUpper, {{1.0, 0.0f}, {3.0, 1.0f}});

    struct Case
    {
        EkzAnimStack* mStack;
        int mLayer;
        bool mFound;
    };
    // A null stack gives the same answers as naming the fixture's stack. Layer 0 exists but
    // animates nothing, and 2 and -1 lie outside the stack's layers; these cases report false.
    const Case lCases[] = {{nullptr, 0, false}, {nullptr, 1, true}, {mStack, 1, true}, {mStack, 2, false},
                           {mStack, -1, false}};
    for (const Case& lCase : lCases)
    {
        EXPECT_EQ(mNode->GetAnimationInterval(lSpan, lCase.mStack, lCase.mLayer), lCase.mFound) << lCase.mLayer;
        if (lCase.mFound)
        {
            EXPECT_EQ(lSpan, EkzTimeSpan(Seconds(1.0), Seconds(3.0)));
        }
    }
    // A node outside any scene has no stack to look in.
    EXPECT_FALSE(EkzNode::Create(mManager, "loose")->GetAnimationInterval(lSpan));

    // The default attribute's properties count, and the span only widens.
    EkzNull* lNull = static_cast<EkzNull*>(mManager->CreateNewObjectFromClassId(EkzNull::ClassId, "null", mScene));
    // Makes the null the child's default attribute, so that its properties are looked at along
    // with the node's own.
    lChild->SetNodeAttribute(lNull);
    EkzProperty lCustom = EkzProperty::Create(lNull, EkzDoubleDT, "Custom");
    // The property is marked animatable before its curve node is requested.
    lCustom.ModifyFlag(EkzPropertyFlags::eAnimatable, true);
    EkzAnimCurveNode* lSize = lCustom.GetCurveNode(mLayer, true);
    ASSERT_NE(lSize, nullptr);
    lSize->ConnectToChannel(Curve({{-2.0, 0.0f}, {0.5, 1.0f}}), 0u);
    EXPECT_TRUE(mNode->GetAnimationInterval(lSpan, mStack, 0));
    // Just the keys of layer 0 count: -2 to 0.5 from the custom property. The child's translation
    // keys at 1 and 3 belong to layer 1 and stay out.
    EXPECT_EQ(lSpan, EkzTimeSpan(Seconds(-2.0), Seconds(0.5)));
    // The recursive form merges into the span it is given. The interval -2 to 0.5 already lies
    // within -5 to 9, so neither end moves.
    EkzTimeSpan lWide(Seconds(-5.0), Seconds(9.0));
    EXPECT_TRUE(mNode->GetAnimationIntervalRecursive(lWide, mLayer));
    EXPECT_EQ(lWide, EkzTimeSpan(Seconds(-5.0), Seconds(9.0)));
}

TEST_F(EkzNodeEvaluationTest, AForcedEvaluationSeesWhatTheCacheDoesNot)
{
    const EkzTime lTime = Seconds(1.0);
    mNode->LclTranslation.Set(EkzDouble3(1.0, 0.0, 0.0));
    // Kept as a reference, so the checks below can see the record change in place.
    EkzAMatrix& lRecord = mNode->EvaluateGlobalTransform(lTime);
    EXPECT_EQ(lRecord.GetT()[0], 1.0);
    // A pivot-set change is no property write: the cache keeps its record until the
    // evaluation is forced.
    mNode->SetRotationPivot(EkzNode::eSourcePivot, EkzVector4(1, 0, 0));
    // The node is not rotated and the pivot lies on X, so the Y value of 3 expected later comes
    // from this offset alone.
    mNode->SetRotationOffset(EkzNode::eSourcePivot, EkzVector4(0, 3, 0));
    EXPECT_EQ(mNode->EvaluateGlobalTransform(lTime).GetT()[1], 0.0);
    // The last argument forces the evaluation. It refills the same record instead of making a new
    // one, so references handed out earlier show the new values too.
    EXPECT_EQ(&mNode->EvaluateGlobalTransform(lTime, EkzNode::eSourcePivot, false, true), &lRecord);
    EXPECT_EQ(lRecord.GetT()[1], 3.0);
}

TEST_F(EkzNodeEvaluationTest, ANodeWithoutMeshesHasNoBox)
{
    // Filled with ones, so the checks show that the call writes all three outputs even when it
    // returns false.
    EkzVector4 lMin(1, 1, 1);
    EkzVector4 lMax(1, 1, 1);
    EkzVector4 lCenter(1, 1, 1);
    EXPECT_FALSE(mNode->EvaluateGlobalBoundingBoxMinMaxCenter(lMin, lMax, lCenter));
    // The empty box is inverted, with the largest double as its minimum and the lowest as its
    // maximum, so the first point added would set both. The center is plain zero, not a mean of
    // the two.
    EXPECT_EQ(V4(lMin), V4(EkzVector4(DBL_MAX, DBL_MAX, DBL_MAX, 0.0)));
    EXPECT_EQ(V4(lMax), V4(EkzVector4(-DBL_MAX, -DBL_MAX, -DBL_MAX, 0.0)));
    EXPECT_EQ(V4(lCenter), V4(EkzVector4(0.0, 0.0, 0.0, 0.0)));
}

TEST_F(EkzNodeEvaluationTest, TheBoxOfATranslatedCube)
{
    struct Case
    {
        EkzVector4 mGeometric;
        bool mFiniteTime;
        std::array<double, 3> mMin;
        std::array<double, 3> mMax;
        std::array<double, 3> mCenter;
    };
    const Case lCases[] = {
        {EkzVector4(0, 0, 0), false, {9.5, -0.5, -0.5}, {10.5, 0.5, 0.5}, {10, 0, 0}},
        {EkzVector4(0, 5, 0), false, {9.5, 4.5, -0.5}, {10.5, 5.5, 0.5}, {10, 5, 0}},
        // A plain mesh at a finite time is placed the same way.
        {EkzVector4(0, 0, 0), true, {9.5, -0.5, -0.5}, {10.5, 0.5, 0.5}, {10, 0, 0}},
    };
    // One cube serves every case. The geometric translation is set anew each time, so the last
    // case also puts back the zero that the second one changed.
    AddCube(mNode);
    mNode->LclTranslation.Set(EkzDouble3(10.0, 0.0, 0.0));
    for (const Case& lCase : lCases)
    {
        // This offset moves the geometry on top of the node's translation of (10,0,0). With
        // (0,5,0) the cube's Y range of -0.5 to 0.5 becomes 4.5 to 5.5, while X runs from 9.5 to
        // 10.5 in each case.
        mNode->SetGeometricTranslation(EkzNode::eSourcePivot, lCase.mGeometric);
        EkzVector4 lMin;
        EkzVector4 lMax;
        EkzVector4 lCenter;
        const EkzTime lTime = lCase.mFiniteTime ? Seconds(1.0) : EKZSDK_TIME_INFINITE;
        ASSERT_TRUE(mNode->EvaluateGlobalBoundingBoxMinMaxCenter(lMin, lMax, lCenter, lTime));
        EXPECT_EQ(XYZ(lMin), lCase.mMin);
        EXPECT_EQ(XYZ(lMax), lCase.mMax);
        EXPECT_EQ(XYZ(lCenter), lCase.mCenter);
        EXPECT_EQ(lMin[3], 0.0);
    }
}

TEST_F(EkzNodeEvaluationTest, ASkinnedMeshThatCannotBeDeformedIsStillPlaced)
{
    EkzMesh* lSkinned = AddCube(mNode);
    // The skin has no clusters, so there is nothing to deform the mesh by.
    lSkinned->AddDeformer(EkzSkin::Create(mManager, "skin"));
    // Two bare points without polygons, reaching beyond the cube so that each mesh sets one end of
    // the joint box.
    EkzMesh* lPlain = AddMesh(mNode, {EkzVector4(2, 2, 2), EkzVector4(3, 3, 3)}, {});
    mNode->LclTranslation.Set(EkzDouble3(10.0, 0.0, 0.0));

    EkzVector4 lMin;
    EkzVector4 lMax;
    // Zero means that no deformed box was computed, for the mesh without a skin and for the one
    // with an empty skin alike. The node's box below then has to come from the undeformed points.
    EXPECT_EQ(EkzComputeBBoxFromDeformedMesh(lMin, lMax, Seconds(1.0), mNode, lPlain), 0);
    EXPECT_EQ(EkzComputeBBoxFromDeformedMesh(lMin, lMax, Seconds(1.0), mNode, lSkinned), 0);

    EkzVector4 lCenter;
    ASSERT_TRUE(mNode->EvaluateGlobalBoundingBoxMinMaxCenter(lMin, lMax, lCenter, Seconds(1.0)));
    // The cube gives the minimum, 10 - 0.5 = 9.5 on X, and the bare points give the maximum, 10 +
    // 3 = 13.
    EXPECT_EQ(XYZ(lMin), (std::array<double, 3>{9.5, -0.5, -0.5}));
    EXPECT_EQ(XYZ(lMax), (std::array<double, 3>{13.0, 3.0, 3.0}));

    // The points a ray meets are placed the same way.
    EkzArray<EkzVector4> lPoints;
    lPoints.Add(EkzVector4(0.5, 0.5, 0.5));
    // The array is changed in place: the corner (0.5,0.5,0.5) gets the node's translation although
    // no deformation applies.
    EkzComputeMeshDeformation(lPoints, mNode, lSkinned, Seconds(1.0));
    EXPECT_EQ(XYZ(lPoints[0]), (std::array<double, 3>{10.5, 0.5, 0.5}));
}

TEST_F(EkzNodeEvaluationTest, BoxCornersFollowTheMatrix)
{
    EkzVector4 lMin(0, 0, 0);
    EkzVector4 lMax(1, 2, 3);
    // The matrix turns by 90 degrees about Z, taking (x,y) to (-y,x), and then adds 1 to X. X
    // therefore runs from 1 - 2 = -1 to 1, and Y from 0 to 1. Moving just the two given corners
    // would yield (1,0,0) and (-1,1,3), whose X values are the wrong way round, so the limits have
    // to be sorted out again after the turn.
    GXBoxCorners(lMin, lMax, EkzAMatrix(EkzVector4(1, 0, 0), EkzVector4(0, 0, 90), EkzVector4(1, 1, 1)));
    // The sine and cosine of 90 degrees are not exact in floating point, so the corners are
    // compared with a small tolerance.
    const double kTolerance = 1e-12;
    const std::array<double, 3> lExpectedMin{-1.0, 0.0, 0.0};
    const std::array<double, 3> lExpectedMax{1.0, 1.0, 3.0};
    for (int k = 0; k < 3; ++k)
    {
        EXPECT_NEAR(lMin[k], lExpectedMin[k], kTolerance) << k;
        EXPECT_NEAR(lMax[k], lExpectedMax[k], kTolerance) << k;
    }
}

TEST(EkzTriangleIntersect, HitsMissesAndBackFaces)
{
    // The corners run counter-clockwise seen from +Z, so a ray going down meets the front and a
    // ray going up meets the back.
    const EkzVector4 lA(0, 0, 0);
    const EkzVector4 lB(1, 0, 0);
    const EkzVector4 lC(0, 1, 0);
    struct Case
    {
        const char* mWhat;
        EkzVector4 mOrigin;
        EkzVector4 mDirection;
        bool mCull;
        bool mHit;
        double mT;
    };
    // The distance is counted in lengths of the direction vector: from height 2, a direction of
    // length 0.5 needs 4 of them. The point (0.75,0.75) is outside because its coordinates add up
    // to more than 1. A hit has to lie farther than 1e-6, so exactly that distance is a miss.
    const Case lCases[] = {
        {"front, from above", EkzVector4(0.25, 0.25, 2), EkzVector4(0, 0, -1), true, true, 2.0},
        {"front, half-length direction", EkzVector4(0.25, 0.25, 2), EkzVector4(0, 0, -0.5), false, true, 4.0},
        {"back, not culled", EkzVector4(0.25, 0.25, -2), EkzVector4(0, 0, 1), false, true, 2.0},
        {"back, culled", EkzVector4(0.25, 0.25, -2), EkzVector4(0, 0, 1), true, false, 0.0},
        {"parallel to the plane", EkzVector4(0.25, 0.25, 1), EkzVector4(1, 0, 0), false, false, 0.0},
        {"outside the triangle", EkzVector4(0.75, 0.75, 2), EkzVector4(0, 0, -1), false, false, 0.0},
        {"behind the origin", EkzVector4(0.25, 0.25, 2), EkzVector4(0, 0, 1), false, false, 0.0},
        {"at distance 1e-6", EkzVector4(0.25, 0.25, 1e-6), EkzVector4(0, 0, -1), false, false, 0.0},
        {"just beyond 1e-6", EkzVector4(0.25, 0.25, 1e-5), EkzVector4(0, 0, -1), false, true, 1e-5},
    };
    for (const Case& lCase : lCases)
    {
        // A marker no case expects as a distance; on a miss it has to be left untouched.
        double lT = -7.0;
        EXPECT_EQ(EkzTriangleIntersect(lT, lCase.mOrigin, lCase.mDirection, lA, lB, lC, lCase.mCull), lCase.mHit)
            << lCase.mWhat;
        EXPECT_DOUBLE_EQ(lT, lCase.mHit ? lCase.mT : -7.0) << lCase.mWhat;
    }
}

TEST_F(EkzNodeEvaluationTest, TheRayMeetsTheNearestTriangleOfTheTriangleMeshes)
{
    EkzVector4 lHit(7, 7, 7, 7);
    EXPECT_FALSE(mNode->EvaluateRayIntersectionPoint(lHit, EkzVector4(0, 0, 5), EkzVector4(0, 0, -1)));

    // A quad is not tested, even where the ray crosses it.
    AddMesh(mNode, {EkzVector4(-1, -1, 3), EkzVector4(1, -1, 3), EkzVector4(1, 1, 3), EkzVector4(-1, 1, 3)},
            {{0, 1, 2, 3}});
    EXPECT_FALSE(mNode->EvaluateRayIntersectionPoint(lHit, EkzVector4(0, 0, 5), EkzVector4(0, 0, -1)));
    EXPECT_EQ(V4(lHit), V4(EkzVector4(7, 7, 7, 7)));

    AddCube(mNode);
    mNode->LclTranslation.Set(EkzDouble3(0.0, 0.0, 1.0));
    // The cube is now centered at height 1, so its top face is at 1.5 and its bottom at 0.5, and
    // the nearer one has to win. The quad has moved up to 4 and lies in the ray's way too, but is
    // still passed over. The point (0.1,0.2) avoids the diagonal shared by the two top triangles.
    ASSERT_TRUE(mNode->EvaluateRayIntersectionPoint(lHit, EkzVector4(0.1, 0.2, 5), EkzVector4(0, 0, -1)));
    EXPECT_EQ(V4(lHit), V4(EkzVector4(0.1, 0.2, 1.5, 1.0)));
    // From inside the cube every face is turned away: culled, the ray meets none.
    EXPECT_FALSE(mNode->EvaluateRayIntersectionPoint(lHit, EkzVector4(0.1, 0.2, 1), EkzVector4(0, 0, -1), true));
    // With culling off, the same ray meets the inner side of the bottom face, 0.5 below its
    // origin.
    ASSERT_TRUE(mNode->EvaluateRayIntersectionPoint(lHit, EkzVector4(0.1, 0.2, 1), EkzVector4(0, 0, -1), false));
    EXPECT_EQ(V4(lHit), V4(EkzVector4(0.1, 0.2, 0.5, 1.0)));
}

TEST_F(EkzNodeEvaluationTest, TrianglesNamingMissingPointsAreSkipped)
{
    // Only the last triangle names points the mesh has; the others would read past the array.
    AddMesh(mNode, {EkzVector4(-1, -1, 0), EkzVector4(1, -1, 0), EkzVector4(0, 1, 0)},
            {{0, 1, 3}, {0, 1000000, 2}, {2147483647, 0, 1}, {0, 1, 2}});
    EkzVector4 lHit;
    // The mesh has points 0 to 2, so index 3 is one past the end and 2147483647 is the largest
    // int. The usable triangle comes last, so a bad one has to be skipped without ending the
    // search.
    ASSERT_TRUE(mNode->EvaluateRayIntersectionPoint(lHit, EkzVector4(0, 0, 2), EkzVector4(0, 0, -1)));
    EXPECT_EQ(V4(lHit), V4(EkzVector4(0, 0, 0, 1)));
}

TEST(EkzNodeEvaluationCachesTest, WritesFlushTheCachesMadeAfterEarlierOnesAreGone)
{
    // The query covers the whole process, so records held by something else may already exist. The
    // state found here is what has to return, rather than plain false.
    const bool lLiveBefore = EkzAnimEvalState::AnyHoldsRecords();
    // The second round runs after the first manager and its caches are destroyed, and checks that
    // writes still reach the newly made caches.
    for (int lRound = 0; lRound < 2; ++lRound)
    {
        EkzManager* lManager = EkzManager::Create();
        EkzScene* lScene = EkzScene::Create(lManager, "scene");
        EkzNode* lInScene = EkzNode::Create(lScene, "node");
        lScene->GetRootNode()->AddChild(lInScene);
        // Outside a scene the manager's default evaluator holds the cache.
        EkzNode* lLoose = EkzNode::Create(lManager, "loose");
        for (EkzNode* lNode : {lInScene, lLoose})
        {
            // Written before anything is evaluated, then after.
            lNode->LclTranslation.Set(EkzDouble3(1.0, 0.0, 0.0));
            EXPECT_EQ(lNode->EvaluateGlobalTransform().GetT()[0], 1.0) << lRound;
            EXPECT_TRUE(EkzAnimEvalState::AnyHoldsRecords());
            // This write comes while a record with X = 1 is cached; unless it flushes that record,
            // the next line would still read 1.
            lNode->LclTranslation.Set(EkzDouble3(2.0, 0.0, 0.0));
            EXPECT_EQ(lNode->EvaluateGlobalTransform().GetT()[0], 2.0) << lRound;
        }
        lManager->Destroy();
        // Destroying the manager has to release the records of both evaluators, the scene's and
        // the default one.
        EXPECT_EQ(EkzAnimEvalState::AnyHoldsRecords(), lLiveBefore) << lRound;
    }
}
