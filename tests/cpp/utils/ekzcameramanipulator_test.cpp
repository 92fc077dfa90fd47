/*
 * Drives a camera manipulator through panning, orbiting, dollying, framing and restoring in a
 * small scene and checks where the camera ends up. An action or a framing call sets a target, and
 * Update then moves the camera towards it, so tests call Update before they read a position. With
 * Smooth off, or with an elapsed time of zero, one Update covers the whole way. A manipulator
 * takes its starting state from the camera it is given, so the scene is placed first, and some
 * tests make a second manipulator after changing it.
 */
#include "ekzsdk/utils/ekzcameramanipulator.h"

#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/scene/animation/ekzanimcurve.h"
#include "ekzsdk/scene/animation/ekzanimcurvenode.h"
#include "ekzsdk/scene/animation/ekzanimlayer.h"
#include "ekzsdk/scene/animation/ekzanimstack.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzcamera.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekznode.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
EkzTime Seconds(double pSeconds)
{
    EkzTime lTime;
    lTime.SetSecondDouble(pSeconds);
    return lTime;
}

double Distance(const EkzVector4& pA, const EkzVector4& pB)
{
    return (pA - pB).Length();
}

// A perspective camera at (0, 0, 10) looking at the origin, driven by a manipulator whose
// viewport is 100 units wide and high.
class EkzCameraManipulatorTest : public ::testing::Test
{
protected:
    // The order matters: the camera node and its interest point are placed before the manipulator
    // is made, since assigning the camera reads them. The distance of 10 between the two is what
    // later tests measure against.
    void SetUp() override
    {
        mManager = EkzManager::Create();
        mScene = EkzScene::Create(mManager, "scene");
        mCameraNode = EkzNode::Create(mScene, "cam");
        mScene->GetRootNode()->AddChild(mCameraNode);
        mCamera = EkzCamera::Create(mScene, "camera");
        mCameraNode->SetNodeAttribute(mCamera);
        mCameraNode->LclTranslation.Set(EkzDouble3(0, 0, 10));
        mCamera->InterestPosition.Set(EkzDouble3(0, 0, 0));
        mManipulator = Manipulator();
    }
    // The manager owns the scene and all objects in it, including manipulators that a test adds.
    void TearDown() override { mManager->Destroy(); }

    // The camera is assigned last. Calling this again in a test gives a second manipulator that
    // starts from the camera's present placement.
    EkzCameraManipulator* Manipulator()
    {
        EkzCameraManipulator* lManipulator = EkzCameraManipulator::Create(mScene, "manipulator");
        lManipulator->ViewportWidth.Set(100.0f);
        lManipulator->ViewportHeight.Set(100.0f);
        lManipulator->Camera.Set(mCamera);
        return lManipulator;
    }
    EkzVector4 Position() const { return mManipulator->GetCameraPosition(); }
    // A shown triangle in the plane z = 0 around (10, 0, 0).
    EkzNode* Triangle()
    {
        // Becomes the root's second child when a test calls this once on the fresh scene, after
        // the camera node. Its corners span x from 8 to 12 and y from -2 to 2, so the middle of
        // its box is (10, 0, 0).
        EkzNode* lNode = EkzNode::Create(mScene, "triangle");
        mScene->GetRootNode()->AddChild(lNode);
        EkzMesh* lMesh = EkzMesh::Create(mScene, "mesh");
        lMesh->InitControlPoints(3);
        lMesh->SetControlPointAt(EkzVector4(8, -2, 0), 0);
        lMesh->SetControlPointAt(EkzVector4(12, -2, 0), 1);
        lMesh->SetControlPointAt(EkzVector4(10, 2, 0), 2);
        lMesh->BeginPolygon();
        for (int v = 0; v < 3; ++v)
            lMesh->AddPolygon(v);
        lMesh->EndPolygon();
        lNode->SetNodeAttribute(lMesh);
        return lNode;
    }

    EkzManager* mManager = nullptr;
    EkzScene* mScene = nullptr;
    EkzNode* mCameraNode = nullptr;
    EkzCamera* mCamera = nullptr;
    EkzCameraManipulator* mManipulator = nullptr;
};
} // namespace

// There is no look-at node because the camera aims by its interest position, yet the manipulator
// still has a camera and a camera node.
TEST_F(EkzCameraManipulatorTest, AssignedCameraIsAimedAndReadIntoTheTargetState)
{
    EXPECT_EQ(mManipulator->GetCamera(), mCamera);
    EXPECT_EQ(mManipulator->GetCameraNode(), mCameraNode);
    EXPECT_EQ(mManipulator->GetCameraLookAtNode(), nullptr);
    EXPECT_FALSE(mManipulator->GetObjectFlags(EkzObject::eSavable));
    EXPECT_EQ(mManipulator->GetCurrentAction(), EkzCameraManipulator::eNone);
    // Nothing to move: the camera is where the state says.
    const EkzVector4 lBefore = Position();
    mManipulator->Update(Seconds(0.1));
    EXPECT_NEAR(Distance(Position(), lBefore), 0.0, 1e-9);
}

TEST_F(EkzCameraManipulatorTest, PanMovesCameraAndLookAtTogetherAndInvertXMirrorsIt)
{
    mManipulator->Smooth.Set(false);
    mManipulator->Action(EkzCameraManipulator::ePan, 10, 0);
    mManipulator->Update(Seconds(0.1));
    const EkzVector4 lPanned = Position();
    const EkzVector4 lLookAt = mManipulator->GetCameraLookAtPosition();
    EXPECT_GT(Distance(lPanned, EkzVector4(0, 0, 10, 1)), 0.5);
    // Camera and look-at point shift by the same amount, so their distance stays 10.
    EXPECT_NEAR(Distance(lPanned, lLookAt), 10.0, 1e-9);

    // Starts from the panned camera and reads that placement as its own. An equal movement with
    // the x direction inverted must therefore end at the original (0, 0, 10).
    EkzCameraManipulator* lInverted = Manipulator();
    lInverted->Smooth.Set(false);
    lInverted->InvertX.Set(true);
    // The same movement, inverted, pans back.
    lInverted->Action(EkzCameraManipulator::ePan, 10, 0);
    lInverted->Update(EkzTime(0));
    EXPECT_NEAR(Distance(lInverted->GetCameraPosition(), EkzVector4(0, 0, 10, 1)), 0.0, 1e-9);
}

TEST_F(EkzCameraManipulatorTest, OrbitKeepsTheDistanceAndDollyStopsBeforeTheLookAt)
{
    // Begin records the start of the drag, and each Notify turns by the difference from the
    // position before it. Moving from (0, 0) to (0, 3) gives one degree, and the repeated position
    // adds nothing.
    mManipulator->Begin(EkzCameraManipulator::eOrbit, 0, 0);
    mManipulator->Notify(0, 3);
    mManipulator->Notify(0, 3);  // the same position changes nothing
    mManipulator->End();
    // Smooth is not switched off here: zero elapsed time takes the camera to the target at once.
    mManipulator->Update(EkzTime(0));
    const EkzVector4 lOrbited = Position();
    EXPECT_NEAR(Distance(lOrbited, EkzVector4(0, 0, 0, 1)), 10.0, 1e-9);
    // One degree about the view's side axis.
    EXPECT_NEAR(std::acos(lOrbited[2] / 10.0) * 180.0 / M_PI, 1.0, 1e-6);

    // A movement far larger than the distance left. The camera must stop one unit before the
    // look-at point and not pass through it.
    mManipulator->Action(EkzCameraManipulator::eDolly, 1e6, 0);
    mManipulator->Update(EkzTime(0));
    EXPECT_NEAR(Distance(Position(), EkzVector4(0, 0, 0, 1)), 1.0, 1e-9);
}

// The target lies at z = 6. After 0.05 seconds half of the 4 units are done, which gives 8, and
// the next 0.2 seconds are enough to cover the other 2.
TEST_F(EkzCameraManipulatorTest, SmoothingMovesPartOfTheWayByTheTimeElapsed)
{
    // Target: the camera 4 units closer along the view.
    mManipulator->Action(EkzCameraManipulator::eDolly, 400, 0);
    mManipulator->Update(Seconds(0.05));
    EXPECT_NEAR(Position()[2], 8.0, 1e-9);
    mManipulator->Update(Seconds(0.2));
    EXPECT_NEAR(Position()[2], 6.0, 1e-9);
}

TEST_F(EkzCameraManipulatorTest, NoViewportOrNoFieldOfViewLeavesTheTargetAlone)
{
    mManipulator->Smooth.Set(false);
    // A viewport without width gives no scale for turning a movement into a distance, so the pan
    // must be dropped and not produce an infinite or undefined position.
    mManipulator->ViewportWidth.Set(0.0f);
    mManipulator->Action(EkzCameraManipulator::ePan, 10, 10);
    mManipulator->Update(EkzTime(0));
    EXPECT_NEAR(Distance(Position(), EkzVector4(0, 0, 10, 1)), 0.0, 1e-12);

    // No viewport, no shown node to frame, then no field of view to frame with.
    Triangle();
    EXPECT_FALSE(mManipulator->FrameAll());
    mManipulator->ViewportWidth.Set(100.0f);
    mCameraNode->Show.Set(false);
    // Child 0 of the root is the camera node and child 1 the triangle. With both hidden there is
    // nothing to frame.
    mScene->GetRootNode()->GetChild(1)->Show.Set(false);
    EXPECT_FALSE(mManipulator->FrameAll());
    mScene->GetRootNode()->GetChild(1)->Show.Set(true);
    mCamera->FocalLength.Set(0.0);
    EXPECT_FALSE(mManipulator->FrameAll());
    // An update after the refused calls shows that they left no target behind that would still
    // move the camera.
    mManipulator->Update(EkzTime(0));
    EXPECT_NEAR(Distance(Position(), EkzVector4(0, 0, 10, 1)), 0.0, 1e-12);
}

// Without a camera the result is a zero vector. With one, the distance depends on the field of
// view.
TEST_F(EkzCameraManipulatorTest, FittingABoxDependsOnTheCamera)
{
    EkzCameraManipulator* lNoCamera = EkzCameraManipulator::Create(mScene, "none");
    const EkzVector4 lMin(-1, -1, -1, 1);
    const EkzVector4 lMax(1, 1, 1, 1);
    const EkzVector4 lCenter(0, 0, 0, 1);
    const EkzVector4 lZero = lNoCamera->ComputePositionToFitBBoxInFrustum(lMin, lMax, lCenter, lCenter,
                                                                           EkzAMatrix(), EkzTime(0));
    EXPECT_EQ(lZero.Length(), 0.0);
    // The eye at the centre frames along x, farther for a narrower view.
    const EkzVector4 lWide = mManipulator->ComputePositionToFitBBoxInFrustum(lMin, lMax, lCenter, lCenter,
                                                                             EkzAMatrix(), EkzTime(0));
    EXPECT_GT(lWide[0], 1.0);
    EXPECT_EQ(lWide[1], 0.0);
    EXPECT_EQ(lWide[2], 0.0);
    // A longer focal length narrows the view, so the same box needs a greater distance.
    mCamera->FocalLength.Set(mCamera->FocalLength.Get() * 4);
    const EkzVector4 lNarrow = mManipulator->ComputePositionToFitBBoxInFrustum(lMin, lMax, lCenter, lCenter,
                                                                               EkzAMatrix(), EkzTime(0));
    EXPECT_GT(lNarrow[0], lWide[0]);
}

// An orbit asked of an orthographic camera is turned into ePanDolly as soon as it begins. Dollying
// changes the zoom here, and a huge movement stops at 0.001 so that the zoom does not reach zero.
TEST_F(EkzCameraManipulatorTest, OrthographicCamerasPanInsteadOfOrbitingAndKeepAZoomFloor)
{
    mCamera->ProjectionType.Set(EkzCamera::eOrthogonal);
    mManipulator->Begin(EkzCameraManipulator::eOrbit, 0, 0);
    EXPECT_EQ(mManipulator->GetCurrentAction(), EkzCameraManipulator::ePanDolly);
    mManipulator->End();
    mManipulator->Smooth.Set(false);
    mManipulator->Action(EkzCameraManipulator::eDolly, 1e7, 0);
    mManipulator->Update(EkzTime(0));
    EXPECT_NEAR(mCamera->OrthoZoom.Get(), 0.001, 1e-12);
}

// Destroying the manipulator is what puts the camera back, so the checks read the node and the
// camera directly, as the manipulator is gone by then.
TEST_F(EkzCameraManipulatorTest, RestoreGivesTheCameraBackItsPlacement)
{
    mManipulator->Restore.Set(true);
    mManipulator->Smooth.Set(false);
    mManipulator->Action(EkzCameraManipulator::eOrbit, 30, 30);
    mManipulator->Update(EkzTime(0));
    // Makes sure that the camera really moved, since otherwise the checks after the destruction
    // would prove nothing.
    EXPECT_GT(Distance(Position(), EkzVector4(0, 0, 10, 1)), 0.1);
    mManipulator->Destroy();
    EXPECT_NEAR(mCameraNode->LclTranslation.Get()[2], 10.0, 1e-12);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(mCameraNode->LclRotation.Get()[i], 0.0, 1e-12);
    EXPECT_NEAR(mCamera->InterestPosition.Get()[0], 0.0, 1e-12);
}

// The child has no curve of its own, so NodeIsAnimated must climb to the parent to find one. It
// accepts null and answers false.
TEST_F(EkzCameraManipulatorTest, ACameraBelowAnAnimatedParentIsRefused)
{
    // The stack and its layer are made first, so that the curve node asked for below has a layer
    // to go into.
    EkzAnimStack* lStack = EkzAnimStack::Create(mScene, "stack");
    lStack->AddMember(EkzAnimLayer::Create(mScene, "layer"));
    EkzNode* lParent = EkzNode::Create(mScene, "parent");
    mScene->GetRootNode()->AddChild(lParent);
    EkzAnimCurveNode* lCurves = lParent->LclTranslation.GetCurveNode(true);
    ASSERT_NE(lCurves, nullptr);
    EkzAnimCurve* lCurve = lCurves->CreateCurve("T", 0u);
    ASSERT_NE(lCurve, nullptr);
    lCurve->KeyAdd(Seconds(1.0));
    EkzNode* lChild = EkzNode::Create(mScene, "child");
    lParent->AddChild(lChild);
    EXPECT_TRUE(NodeIsAnimated(lChild));
    EXPECT_FALSE(NodeIsAnimated(mCameraNode));
    EXPECT_FALSE(NodeIsAnimated(nullptr));
    // Parents made circular, as a file can make them, end the climb.
    EkzNode* lA = EkzNode::Create(mScene, "a");
    EkzNode* lB = EkzNode::Create(mScene, "b");
    lA->AddChild(lB);
    lB->RootProperty.ConnectSrcObject(lA);
    // Confirms that the loop exists: each node is now the other's parent, and a climb that waited
    // for a null parent would not end.
    ASSERT_EQ(lA->GetParent(), lB);
    EXPECT_FALSE(NodeIsAnimated(lB));

    EkzCamera* lAnimated = EkzCamera::Create(mScene, "animated");
    lChild->SetNodeAttribute(lAnimated);
    // The property takes the camera, but the manipulator does not adopt it: GetCamera gives null
    // and not the camera it had before.
    mManipulator->Camera.Set(lAnimated);
    EXPECT_EQ(mManipulator->GetCamera(), nullptr);
}

// The target-up node is set before a new manipulator is made, because the fixture's own one read
// the camera without it.
TEST_F(EkzCameraManipulatorTest, FramingBringsTheShownNodesIntoViewAndTheTargetUpAlong)
{
    EkzNode* lUp = EkzNode::Create(mScene, "up");
    mScene->GetRootNode()->AddChild(lUp);
    lUp->LclTranslation.Set(EkzDouble3(0, 5, 10));
    mCameraNode->SetTargetUp(lUp);
    EkzCameraManipulator* lManipulator = Manipulator();
    lManipulator->Smooth.Set(false);
    Triangle();
    // Hides the camera and target-up nodes, which leaves the triangle as the one shown node, so
    // the look-at point must land on the middle of its box.
    mCameraNode->Show.Set(false);
    lUp->Show.Set(false);

    ASSERT_TRUE(lManipulator->FrameAll(EkzTime(0)));
    lManipulator->Update(EkzTime(0));
    const EkzVector4 lLookAt = lManipulator->GetCameraLookAtPosition();
    const EkzVector4 lFirst = lManipulator->GetCameraPosition();
    EXPECT_NEAR(lLookAt[0], 10.0, 1e-9);
    EXPECT_NEAR(lLookAt[1], 0.0, 1e-9);
    // The view keeps its direction; the target-up node moves with the camera.
    EXPECT_NEAR(lFirst[0], 10.0, 1e-9);
    EXPECT_GT(lFirst[2], 0.0);
    const EkzVector4 lUpAt = lManipulator->GetCameraTargetUpPosition();
    EXPECT_NEAR(lUpAt[0] - lFirst[0], 0.0, 1e-9);
    // The target-up node started 5 units above the camera, (0, 5, 10) against (0, 0, 10), and that
    // offset must survive the move.
    EXPECT_NEAR(lUpAt[1] - lFirst[1], 5.0, 1e-9);
    // Framing again finds the same place.
    ASSERT_TRUE(lManipulator->FrameAll(EkzTime(0)));
    lManipulator->Update(EkzTime(0));
    EXPECT_NEAR(Distance(lManipulator->GetCameraPosition(), lFirst), 0.0, 1e-9);

    // The middle of the view looks at the triangle's surface; off it nothing is hit.
    lManipulator->FrameScreenPosition(50, 50, false, EkzTime(0));
    lManipulator->Update(EkzTime(0));
    EXPECT_NEAR(lManipulator->GetCameraLookAtPosition()[2], 0.0, 1e-6);
    const EkzVector4 lBefore = lManipulator->GetCameraPosition();
    // The corner of the view passes beside the triangle. A miss must leave the target as it was,
    // so the following update moves nothing.
    lManipulator->FrameScreenPosition(0, 0, false, EkzTime(0));
    lManipulator->Update(EkzTime(0));
    EXPECT_NEAR(Distance(lManipulator->GetCameraPosition(), lBefore), 0.0, 1e-9);
}
