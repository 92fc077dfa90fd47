/*
 * Checks the pass that takes a parent's scaling out of its child's local scaling and switches the
 * child to eInheritRSrs, first on plain values and then on animation curves. The fixture sets up a
 * chain of three nodes in which only the last has the inherit type that is converted, and each
 * test changes one part of it before running UpdateScaleCompensate. The remaining tests cover the
 * scene's conversions of attribute types, NURBS curves and surfaces, and mesh normals, which use
 * the same base fixture but not the chain.
 */
#include "ekzsdk/scene/ekzscene.h"

#include "ekzsdk/fileio/ekziosettings.h"
#include "ekzsdk/scene/animation/ekzanimcurve.h"
#include "ekzsdk/scene/animation/ekzanimcurvenode.h"
#include "ekzsdk/scene/animation/ekzanimlayer.h"
#include "ekzsdk/scene/animation/ekzanimstack.h"
#include "ekzsdk/scene/geometry/ekzcamera.h"
#include "ekzsdk/scene/geometry/ekzlayer.h"
#include "ekzsdk/scene/geometry/ekzmarker.h"
#include "ekzsdk/scene/geometry/ekznodeattribute.h"
#include "ekzsdk/scene/geometry/ekznull.h"
#include "ekzsdk/scene/geometry/ekznurbs.h"
#include "ekzsdk/scene/geometry/ekznurbscurve.h"
#include "ekzsdk/scene/geometry/ekznurbssurface.h"

#include "scene/scenetesthelpers.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
typedef EkzTransform T;

class EkzSceneScaleCompensateTest : public SceneTest
{
protected:
    void SetUp() override
    {
        // Goes first, as the lines after it use the manager and scene of the base fixture.
        SceneTest::SetUp();
        mSettings = EkzIOSettings::Create(mManager, "IOSRoot");
        mGrand = Node("grand");
        mParent = Node("parent", mGrand);
        mChild = Node("child", mParent);
        mParent->InheritType.Set(T::eInheritRrSs);
        mParent->LclScaling.Set(EkzDouble3(2, 4, 1));
        // Only the child has eInheritRrs, the type that is converted. The grandparent is there
        // because the unit scale counts only when the parent is not directly under the root.
        mChild->InheritType.Set(T::eInheritRrs);
        mChild->LclScaling.Set(EkzDouble3(2, 2, 2));
    }

    // Every call makes a new stack with one layer, so a test that needs several curves in the same
    // layer must keep the returned pointer.
    EkzAnimLayer* Layer()
    {
        EkzAnimStack* lStack = EkzAnimStack::Create(mScene, "stack");
        return EkzAnimLayer::Create(lStack, "layer");
    }

    // A linear curve of the channel with a key each second.
    static EkzAnimCurve* Keys(EkzNode* pNode, EkzAnimLayer* pLayer, const char* pChannel,
                              std::initializer_list<float> pValues)
    {
        // The last argument asks for the curve to be created when the channel has none, so lCurve
        // can be used at once.
        EkzAnimCurve* lCurve = pNode->LclScaling.GetCurve(pLayer, pChannel, true);
        // The edits are enclosed by KeyModifyBegin and KeyModifyEnd, so both calls must stay
        // around the loop.
        lCurve->KeyModifyBegin();
        double lSecond = 0.0;
        for (float lValue : pValues)
        {
            EkzTime lTime;
            lTime.SetSecondDouble(lSecond);
            const int lIndex = lCurve->KeyAdd(lTime);
            lCurve->KeySet(lIndex, lTime, lValue, EkzAnimCurveDef::eInterpolationLinear);
            // Value i lands at second i: {8, 4} gives 8 at 0 s and 4 at 1 s, with a straight line
            // between them.
            lSecond += 1.0;
        }
        lCurve->KeyModifyEnd();
        return lCurve;
    }

    static float At(EkzAnimCurve* pCurve, double pSecond)
    {
        EkzTime lTime;
        lTime.SetSecondDouble(pSecond);
        return pCurve->Evaluate(lTime);
    }

    EkzIOSettings* mSettings = nullptr;
    EkzNode* mGrand = nullptr;
    EkzNode* mParent = nullptr;
    EkzNode* mChild = nullptr;
};

TEST_F(EkzSceneScaleCompensateTest, AChildTakesItsParentsScalingOut)
{
    // Each axis of the child is divided by that of the parent: 2/2 = 1, 2/4 = 0.5 and 2/1 = 2.
    mScene->UpdateScaleCompensate(mGrand, *mSettings);
    EXPECT_EQ(V3(mChild->LclScaling.Get()), (std::array<double, 3>{1, 0.5, 2}));
    EXPECT_EQ(mChild->InheritType.Get(), T::eInheritRSrs);
    // The parent itself does not change: its inherit type is not the one converted.
    EXPECT_EQ(V3(mParent->LclScaling.Get()), (std::array<double, 3>{2, 4, 1}));
    EXPECT_EQ(mParent->InheritType.Get(), T::eInheritRrSs);
}

TEST_F(EkzSceneScaleCompensateTest, TheUnitScaleCorrectsOnlyBelowAGrandParent)
{
    EkzScene::ScaleCompensateOptions lOptions;
    lOptions.mUnitScale = 2.0;
    mScene->UpdateScaleCompensate(mGrand, lOptions);
    // The quotients 1, 0.5 and 2 are each multiplied by the unit scale of 2.
    EXPECT_EQ(V3(mChild->LclScaling.Get()), (std::array<double, 3>{2, 1, 4}));

    // Directly under a child of the root: no correction, whatever the unit scale.
    EkzNode* lTop = Node("top");
    EkzNode* lUnder = Node("under", lTop);
    lTop->LclScaling.Set(EkzDouble3(2, 2, 2));
    lUnder->InheritType.Set(T::eInheritRrs);
    lUnder->LclScaling.Set(EkzDouble3(1, 1, 1));
    mScene->UpdateScaleCompensate(lTop, lOptions);
    // 1/2 = 0.5 on each axis; with the unit scale of 2 applied it would have been 1.
    EXPECT_EQ(V3(lUnder->LclScaling.Get()), (std::array<double, 3>{0.5, 0.5, 0.5}));
}

TEST_F(EkzSceneScaleCompensateTest, NodesOutsideTheRuleAreLeftAlone)
{
    // Under the root node, and of another inherit type.
    EkzNode* lTop = Node("top");
    // This node has the type that is converted, so being directly under the root node is what
    // keeps it unchanged.
    lTop->InheritType.Set(T::eInheritRrs);
    lTop->LclScaling.Set(EkzDouble3(3, 3, 3));
    mChild->InheritType.Set(T::eInheritRrSs);
    // Starting at the root makes the pass visit both branches, so the nodes stay as they are
    // because of the rule and not because they were never reached.
    mScene->UpdateScaleCompensate(mScene->GetRootNode(), *mSettings);
    EXPECT_EQ(V3(lTop->LclScaling.Get()), (std::array<double, 3>{3, 3, 3}));
    EXPECT_EQ(lTop->InheritType.Get(), T::eInheritRrs);
    EXPECT_EQ(V3(mChild->LclScaling.Get()), (std::array<double, 3>{2, 2, 2}));
    mScene->UpdateScaleCompensate(nullptr, *mSettings);
}

TEST_F(EkzSceneScaleCompensateTest, AZeroParentScaleDividesAsTheCurvesDo)
{
    // A divisor too close to zero is replaced by 1e-6 with its sign kept. So 2/0 gives 2e6, and
    // -1e-7 gives 2/-1e-6 = -2e6 where a plain division would give -2e7. The 4 is used as it
    // stands: 2/4 = 0.5.
    mParent->LclScaling.Set(EkzDouble3(0, -1e-7, 4));
    mScene->UpdateScaleCompensate(mGrand, *mSettings);
    const EkzDouble3 lScaling = mChild->LclScaling.Get();
    EXPECT_EQ(lScaling[0], 2e6);
    EXPECT_EQ(lScaling[1], -2e6);
    EXPECT_EQ(lScaling[2], 0.5);
}

TEST_F(EkzSceneScaleCompensateTest, CurvesAreCompensatedAgainstTheParentsCurvesOrScaling)
{
    EkzAnimLayer* lLayer = Layer();
    // Only the X channel of the parent is animated; the child's Y and Z curves have to be divided
    // by the parent's constant scaling, 4 and 0.
    Keys(mParent, lLayer, "X", {2.0f, 4.0f});
    EkzAnimCurve* lChildX = Keys(mChild, lLayer, "X", {8.0f, 8.0f});
    EkzAnimCurve* lChildY = Keys(mChild, lLayer, "Y", {8.0f, 4.0f});
    mParent->LclScaling.Set(EkzDouble3(2, 4, 0));
    EkzAnimCurve* lChildZ = Keys(mChild, lLayer, "Z", {1.0f, 2.0f});

    mScene->UpdateScaleCompensate(mGrand, *mSettings);
    EXPECT_EQ(mChild->InheritType.Get(), T::eInheritRSrs);
    // Against the parent's curve.
    EXPECT_NEAR(At(lChildX, 0.0), 4.0, 1e-4);
    EXPECT_NEAR(At(lChildX, 1.0), 2.0, 1e-4);
    // Halfway the parent is at 3, so the child must be 8/3, about 2.667. A straight line between
    // the end values 4 and 2 would give 3, so converting the two existing keys alone is not
    // enough.
    EXPECT_NEAR(At(lChildX, 0.5), 8.0 / 3.0, 1e-3);
    // Against the parent's constant scaling, and by 1e6 for a zero one.
    EXPECT_NEAR(At(lChildY, 0.0), 2.0, 1e-6);
    EXPECT_NEAR(At(lChildY, 1.0), 1.0, 1e-6);
    // 2 at the second key times 1e6. The tolerance is wide because curve values are floats, which
    // are coarse at this size.
    EXPECT_NEAR(At(lChildZ, 1.0), 2e6, 1.0);
    EkzAnimCurveNode* lCurveNode = mChild->LclScaling.GetCurveNode(lLayer, false);
    ASSERT_NE(lCurveNode, nullptr);
    // The channel under the parent's curve keeps the child's own value.
    EXPECT_EQ(lCurveNode->GetChannelValue<double>(0u, 0.0), 2.0);
    // The parent has no Y curve, so this channel takes the compensated constant, 2/4 = 0.5.
    EXPECT_EQ(lCurveNode->GetChannelValue<double>(1u, 0.0), 0.5);
}

TEST_F(EkzSceneScaleCompensateTest, StaticCurveNodesTakeTheNewScalingAndLayerlessStacksArePassedOver)
{
    // Created before the stack that has a layer, so the pass must go on past the empty one to
    // reach the curve node.
    EkzAnimStack::Create(mScene, "empty");
    EkzAnimLayer* lLayer = Layer();
    // The curve node is created without any curve, so its channels hold plain values and must
    // follow the new scaling of 1, 0.5 and 2.
    EkzAnimCurveNode* lCurveNode = mChild->LclScaling.GetCurveNode(lLayer, true);
    ASSERT_NE(lCurveNode, nullptr);
    mScene->UpdateScaleCompensate(mGrand, *mSettings);
    EXPECT_EQ(mChild->InheritType.Get(), T::eInheritRSrs);
    EXPECT_EQ(lCurveNode->GetChannelValue<double>(0u, 0.0), 1.0);
    EXPECT_EQ(lCurveNode->GetChannelValue<double>(1u, 0.0), 0.5);
    EXPECT_EQ(lCurveNode->GetChannelValue<double>(2u, 0.0), 2.0);
}

TEST_F(EkzSceneScaleCompensateTest, AttributeKindsMapToTheirClasses)
{
    struct Case
    {
        // Kept as an int so that the table can also hold -1 and 22, which fall back to the base
        // attribute class just as 0 does.
        int mType;
        EkzClassId mClass;
    };
    const Case lCases[] = {
        {0, EkzNodeAttribute::ClassId}, {1, EkzNull::ClassId},    {2, EkzMarker::ClassId},
        {4, EkzMesh::ClassId},          {7, EkzCamera::ClassId},  {12, EkzMarker::ClassId},
        {13, EkzNurbsCurve::ClassId},   {-1, EkzNodeAttribute::ClassId}, {22, EkzNodeAttribute::ClassId},
    };
    for (const Case& lCase : lCases)
        EXPECT_TRUE(EkzScene::ConvertAttributeTypeToClassID(static_cast<EkzNodeAttribute::EType>(lCase.mType)) ==
                    lCase.mClass)
            << lCase.mType;
}

TEST_F(EkzSceneScaleCompensateTest, NurbsCurvesLeaveTheirNodesAndOtherAttributesStay)
{
    EkzNode* lCurveNode = Node("curve");
    EkzNurbsCurve* lCurve = EkzNurbsCurve::Create(mScene, "curveShape");
    lCurveNode->SetNodeAttribute(lCurve);
    EkzNode* lMeshNode = Node("mesh");
    EkzMesh* lMesh = MeshOn(lMeshNode, {EkzVector4(0, 0, 0)});
    mScene->ConvertNurbsCurvesToNulls();
    // The node ends with no attribute at all; nothing is put in the curve's place. The curve
    // object itself is not destroyed and stays connected to the scene.
    EXPECT_EQ(lCurveNode->GetNodeAttribute(), nullptr);
    EXPECT_TRUE(mScene->RootProperty.IsConnectedSrcObject(lCurve));
    EXPECT_EQ(lMeshNode->GetNodeAttribute(), lMesh);
}

TEST_F(EkzSceneScaleCompensateTest, NurbsSurfacesBecomeNurbsOfTheSameShape)
{
    EkzNode* lNode = Node("surface");
    EkzNurbsSurface* lSurface = EkzNurbsSurface::Create(mScene, "surfaceShape");
    lSurface->SetOrder(2, 3);
    // Two by three makes the six control points that the loop below fills. The counts, orders and
    // types differ between U and V, so swapping the two directions would show.
    lSurface->InitControlPoints(2, EkzNurbsSurface::eOpen, 3, EkzNurbsSurface::eClosed);
    for (int i = 0; i < 6; ++i)
        lSurface->SetControlPointAt(EkzVector4(i, 2 * i, 3 * i, 1), i);
    // Each knot holds its own position, so a shifted or partly copied vector shows up when knot 3
    // is compared with 3.0.
    for (int i = 0; i < lSurface->GetUKnotCount(); ++i)
        lSurface->GetUKnotVector()[i] = i;
    lNode->SetNodeAttribute(lSurface);
    EkzNode* lOther = Node("other");
    EkzMesh* lMesh = MeshOn(lOther, {EkzVector4(0, 0, 0)});

    mScene->ConvertNurbsSurfaceToNurbs();
    ASSERT_NE(lNode->GetNodeAttribute(), nullptr);
    ASSERT_EQ(lNode->GetNodeAttribute()->GetAttributeType(), EkzNodeAttribute::eNurbs);
    // The cast relies on the type assertion just before it, which ends the test for any other
    // attribute.
    EkzNurbs* lNurbs = static_cast<EkzNurbs*>(lNode->GetNodeAttribute());
    EXPECT_EQ(lNurbs->GetUOrder(), 2);
    EXPECT_EQ(lNurbs->GetVOrder(), 3);
    EXPECT_EQ(lNurbs->GetUCount(), 2);
    EXPECT_EQ(lNurbs->GetNurbsVType(), EkzNurbs::eClosed);
    ASSERT_EQ(lNurbs->GetControlPointsCount(), 6);
    // Point 5 was set to (5, 10, 15, 1), so its second coordinate is 10.
    EXPECT_EQ(lNurbs->GetControlPoints()[5][1], 10.0);
    EXPECT_EQ(lNurbs->GetUKnotVector()[3], 3.0);
    EXPECT_TRUE(mScene->RootProperty.IsConnectedSrcObject(lNurbs));
    // The converted surface must not remain in the scene beside the new NURBS object.
    EXPECT_EQ(mScene->RootProperty.GetSrcObjectCountOfClass(EkzNurbsSurface::ClassId), 0);
    EXPECT_EQ(lOther->GetNodeAttribute(), lMesh);
}

TEST_F(EkzSceneScaleCompensateTest, OnlyPerPolygonVertexNormalsAreGeneratedAgain)
{
    const std::vector<EkzVector4> lPoints = {EkzVector4(0, 0, 0), EkzVector4(1, 0, 0), EkzVector4(0, 1, 0)};
    // Builds a separate node and mesh for each call, so the three cases share no normals.
    auto lTriangle = [&](const char* pName) {
        EkzMesh* lMesh = MeshOn(Node(pName), lPoints);
        lMesh->BeginPolygon();
        for (int i = 0; i < 3; ++i)
            lMesh->AddPolygon(i);
        lMesh->EndPolygon();
        return lMesh;
    };
    EkzMesh* lByVertex = lTriangle("byVertex");
    lByVertex->GenerateNormals(true, false, false);
    // Three corners and three points: the corner normals are kept as corner normals.
    lByVertex->GetLayer(0)->GetNormals()->SetMappingMode(EkzLayerElement::eByPolygonVertex);
    ASSERT_EQ(lByVertex->GetLayer(0)->GetNormals()->GetMappingMode(), EkzLayerElement::eByPolygonVertex);
    EkzMesh* lByPoint = lTriangle("byPoint");
    lByPoint->GenerateNormals(true, true, false);
    // The pointer is kept to show that this element is left in place; comparing the mapping mode
    // alone would not reveal one generated anew.
    const EkzLayerElementNormal* lPointNormals = lByPoint->GetLayer(0)->GetNormals();
    EkzMesh* lNone = lTriangle("none");

    mScene->ConvertMeshNormals();
    EXPECT_EQ(lByVertex->GetLayer(0)->GetNormals()->GetMappingMode(), EkzLayerElement::eByControlPoint);
    EXPECT_EQ(lByPoint->GetLayer(0)->GetNormals(), lPointNormals);
    EXPECT_EQ(lByPoint->GetLayer(0)->GetNormals()->GetMappingMode(), EkzLayerElement::eByControlPoint);
    // The mesh without normals must not gain any, whether it has no layer 0 or a layer without a
    // normal element.
    EXPECT_TRUE(!lNone->GetLayer(0) || !lNone->GetLayer(0)->GetNormals());
}
} // namespace
