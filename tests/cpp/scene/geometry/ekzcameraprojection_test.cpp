/*
 * Holds EkzCamera to numbers worked out by hand: its projection matrices, the ray through a screen
 * point, the point and box view tests, and its position, target and up vector. A test starts from
 * a fresh manager and camera, so the expected numbers lean on the class defaults. Matrices are
 * read for row vectors, with perspective in column 3 and translation in row 3. Within a test the
 * camera keeps what earlier steps set, so their order matters.
 */
#include "ekzsdk/scene/geometry/ekzcamera.h"

#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/math/ekzmatrix.h"
#include "ekzsdk/scene/animation/ekzanimlayer.h"
#include "ekzsdk/scene/animation/ekzanimstack.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekznode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <utility>

namespace
{
class EkzCameraProjectionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mManager = EkzManager::Create();
        mCamera = EkzCamera::Create(mManager, "camera");
    }
    void TearDown() override { mManager->Destroy(); }

    // Every element against the identity with the listed exceptions, within 1e-12.
    static void ExpectMatrix(const EkzMatrix& pMatrix, const std::map<std::pair<int, int>, double>& pElements,
                             const char* pWhat)
    {
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
            {
                const auto lIt = pElements.find({r, c});
                // An element left out of the map is still checked: off the diagonal it must be 0,
                // on it 1. The perspective tests list no {3, 3} and so expect 1 there; a diagonal
                // 0 would have to be listed.
                const double lExpected = lIt != pElements.end() ? lIt->second : (r == c ? 1.0 : 0.0);
                EXPECT_NEAR(pMatrix.Get(r, c), lExpected, 1e-12) << pWhat << " (" << r << ", " << c << ")";
            }
    }

    EkzManager* mManager = nullptr;
    EkzCamera* mCamera = nullptr;
};

// The depth and clipping terms of the default planes 10 and 4000.
const double kDepth = (4000.0 + 10.0) / (10.0 - 4000.0);        // -1.005012531328321
// With n = 10 and f = 4000 this is 2fn / (n - f) = 80000 / -3990. Both terms divide by n - f, so
// they are negative, and equal planes would make the divisor 0.
const double kDepthT = (2.0 * 4000.0) * 10.0 / (10.0 - 4000.0); // -20.050125313283207
} // namespace

TEST_F(EkzCameraProjectionTest, DefaultCameraAt640By480MatchesTheHandValuesForBothHeightFlags)
{
    // The numbers below hold for this focal length alone, so the test stops here if the default
    // changes. It is in millimetres; p takes it in centimetres.
    ASSERT_DOUBLE_EQ(mCamera->FocalLength.Get(), 34.89327621672628);
    // p = 3.489327621672628 x (640 / 2.07264); a = atan(h or w / 2p); m11 = 1 / tan(a).
    ExpectMatrix(mCamera->ComputeProjectionMatrix(640, 480, true),
                 {{{0, 0}, 3.3670368435161224},
                  {{1, 1}, 4.489382458021496},
                  {{2, 2}, kDepth},
                  {{2, 3}, -1.0},
                  {{3, 2}, kDepthT}},
                 "height flag");
    // The flag picks the side that sets the angle. With true, {1, 1} is 2p / 480 = 4.4894; with
    // false it is 2p / 640 = 3.3670. Either way {0, 0} is {1, 1} x 480 / 640, which here gives
    // 2.5253.
    ExpectMatrix(mCamera->ComputeProjectionMatrix(640, 480, false),
                 {{{0, 0}, 2.525277632637092},
                  {{1, 1}, 3.3670368435161224},
                  {{2, 2}, kDepth},
                  {{2, 3}, -1.0},
                  {{3, 2}, kDepthT}},
                 "width flag");
}

TEST_F(EkzCameraProjectionTest, FilmBackFocalLengthAndBothOffsetsAt1920By1080MatchTheHandValues)
{
    // Apertures and offsets are in inches, the focal length in millimetres. p = 5.0 x 1920 /
    // (1.417 x 2.54) = 2667.27, so {1, 1} = 2p / 1080 = 4.9394 and {0, 0} = 4.9394 x 1080 / 1920 =
    // 2.7784.
    mCamera->SetApertureWidth(1.417);
    mCamera->SetApertureHeight(0.945);
    mCamera->FocalLength.Set(50.0);
    mCamera->FilmOffsetX.Set(0.1);
    mCamera->FilmOffsetY.Set(-0.05);
    // dx = 2 x 0.254 / (1.417 x 2.54), dy = 2 x -0.127 / (2.54 x 0.945); the shift applies after
    // the projection, so it lands where the fourth column is non-zero.
    const double lDx = 0.14114326040931546;
    const double lDy = -0.10582010582010581;
    // The shift adds -dx and -dy times column 3 to columns 0 and 1. Row 2 holds -1 there and gets
    // +dx and +dy; row 3 holds 1 and gets -dx and -dy; rows 0 and 1 hold 0 and stay as they are.
    ExpectMatrix(mCamera->ComputeProjectionMatrix(1920, 1080, true),
                 {{{0, 0}, 2.7784106379786504},
                  {{1, 1}, 4.939396689739823},
                  {{2, 2}, kDepth},
                  {{2, 3}, -1.0},
                  {{3, 2}, kDepthT},
                  {{2, 0}, lDx},
                  {{2, 1}, lDy},
                  {{3, 0}, -lDx},
                  {{3, 1}, -lDy}},
                 "offset film");
}

TEST_F(EkzCameraProjectionTest, OrthogonalCameraWithZoom2At100By50MatchesTheHandValues)
{
    mCamera->ProjectionType.Set(EkzCamera::eOrthogonal);
    // The scales fit 2 / (zoom x side): 2 / (2 x 100) = 0.01 and 2 / (2 x 50) = 0.02. The depth
    // terms are 1 / (10 - 4000) and 10 / (10 - 4000), which take z = -10 to 0 and z = -4000 to 1.
    mCamera->OrthoZoom.Set(2.0);
    ExpectMatrix(
        mCamera->ComputeProjectionMatrix(100, 50, true),
        {{{0, 0}, 0.01}, {{1, 1}, 0.02}, {{2, 2}, -0.0002506265664160401}, {{3, 2}, -0.002506265664160401}},
        "orthogonal");
}

TEST_F(EkzCameraProjectionTest, DegenerateSettingsGiveTheIdentity)
{
    const EkzMatrix lIdentity;
    EXPECT_EQ(mCamera->ComputeProjectionMatrix(0, 480, true), lIdentity);
    EXPECT_EQ(mCamera->ComputeProjectionMatrix(640, -1, true), lIdentity);
    EXPECT_EQ(mCamera->ComputeWorldToScreen(0, 480, EkzAMatrix()), lIdentity);

    // No focal length: no film offset either.
    mCamera->FilmOffsetX.Set(0.5);
    mCamera->FocalLength.Set(0.0);
    EXPECT_EQ(mCamera->ComputeProjectionMatrix(640, 480, true), lIdentity);
    mCamera->FocalLength.Set(35.0);

    // The near plane pushed up to the far one leaves no depth to divide by.
    mCamera->SetNearPlane(5000.0);
    ASSERT_EQ(mCamera->GetFarPlane(), mCamera->GetNearPlane());
    EXPECT_EQ(mCamera->ComputeProjectionMatrix(640, 480, true), lIdentity);
    mCamera->SetNearPlane(10.0);

    mCamera->ProjectionType.Set(EkzCamera::eOrthogonal);
    // A zoom of 0 would end up as a divisor. The finite check comes first so that an infinity or
    // NaN is told apart from a merely wrong value.
    mCamera->OrthoZoom.Set(0.0);
    const EkzMatrix lOrtho = mCamera->ComputeProjectionMatrix(640, 480, true);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_TRUE(std::isfinite(lOrtho.Get(r, c)));
    EXPECT_EQ(lOrtho, lIdentity);
}

TEST_F(EkzCameraProjectionTest, ScreenToWorldOfAnEmptyViewportIsZeroAndOtherwiseAUnitDirection)
{
    for (const auto& lSize :
         {std::make_pair(0.0f, 480.0f), std::make_pair(640.0f, 0.0f), std::make_pair(-5.0f, 480.0f)})
    {
        // A side of 0 or less gives the zero vector, which a caller can tell by its length from
        // the unit direction of a usable viewport.
        const EkzVector4 lDirection = mCamera->ComputeScreenToWorld(10.0f, 10.0f, lSize.first, lSize.second);
        EXPECT_EQ(lDirection, EkzVector4(0.0, 0.0, 0.0, 0.0));
    }
    mCamera->Position.Set(EkzDouble3(0.0, 0.0, 100.0));
    const EkzVector4 lCentre = mCamera->ComputeScreenToWorld(320.0f, 240.0f, 640.0f, 480.0f);
    EXPECT_NEAR(lCentre.Length(), 1.0, 1e-12);
    // Through the centre of the screen the ray runs along the line of sight.
    EXPECT_NEAR(std::fabs(lCentre[2]), 1.0, 1e-6);
}

TEST_F(EkzCameraProjectionTest, PointAndBoxTestsUseTheirBoundsAsStated)
{
    // Camera space is world space; the screen takes (y, z) and ignores x.
    const EkzMatrix lToCamera;
    // As a row vector, (x, y, z) comes out as (y, z, x). In camera space x still counts: it is the
    // depth held against the planes 10 and 4000.
    const EkzMatrix lToScreen(0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1);
    // This point lies on the near plane and on two screen edges at once, so the bounds belong to
    // the view. The next three each step just past one bound.
    EXPECT_TRUE(mCamera->IsPointInView(lToScreen, lToCamera, EkzVector4(10.0, 1.0, -1.0, 0.0)));
    EXPECT_FALSE(mCamera->IsPointInView(lToScreen, lToCamera, EkzVector4(9.99, 0.0, 0.0, 0.0)));
    EXPECT_FALSE(mCamera->IsPointInView(lToScreen, lToCamera, EkzVector4(4000.5, 0.0, 0.0, 0.0)));
    EXPECT_FALSE(mCamera->IsPointInView(lToScreen, lToCamera, EkzVector4(100.0, 1.01, 0.0, 0.0)));

    EkzVector4 lBox[8];
    // Bit 0 of i picks y, bit 1 picks z, and i < 4 is the nearer face: corner 5 is (5000, 0.5,
    // -0.5). The far plane cuts through this box, which still counts as in view.
    for (int i = 0; i < 8; ++i)
        lBox[i] = EkzVector4(i < 4 ? 3000.0 : 5000.0, (i & 1) ? 0.5 : -0.5, (i & 2) ? 0.5 : -0.5, 1.0);
    EXPECT_TRUE(mCamera->IsBoundingBoxInView(lToScreen, lToCamera, lBox));
    for (int i = 0; i < 4; ++i)
        lBox[i][0] = 4500.0;
    EXPECT_FALSE(mCamera->IsBoundingBoxInView(lToScreen, lToCamera, lBox));
    // Every corner exactly on the left edge counts as outside for the box.
    for (int i = 0; i < 8; ++i)
        lBox[i] = EkzVector4(100.0, -1.0, (i & 1) ? 0.5 : -0.5, 1.0);
    EXPECT_FALSE(mCamera->IsBoundingBoxInView(lToScreen, lToCamera, lBox));
    EXPECT_TRUE(mCamera->IsPointInView(lToScreen, lToCamera, lBox[0]));
}

TEST_F(EkzCameraProjectionTest, PlacementFollowsTheNodeAndItsTarget)
{
    mCamera->Position.Set(EkzDouble3(1.0, 2.0, 3.0));
    mCamera->InterestPosition.Set(EkzDouble3(4.0, 5.0, 6.0));
    // Without a node the camera's own properties answer, with w = 1. Once it hangs on a node with
    // a target, their translations answer instead, with w = 0, although the properties still hold
    // these values.
    EXPECT_EQ(mCamera->EvaluatePosition(), EkzVector4(1.0, 2.0, 3.0, 1.0));
    EXPECT_EQ(mCamera->EvaluateLookAtPosition(), EkzVector4(4.0, 5.0, 6.0, 1.0));

    EkzScene* lScene = EkzScene::Create(mManager, "scene");
    EkzNode* lNode = EkzNode::Create(lScene, "cameraNode");
    lScene->GetRootNode()->AddChild(lNode);
    lNode->SetNodeAttribute(mCamera);
    lNode->LclTranslation.Set(EkzDouble3(7.0, 8.0, 9.0));
    EkzNode* lTarget = EkzNode::Create(lScene, "target");
    lScene->GetRootNode()->AddChild(lTarget);
    lTarget->LclTranslation.Set(EkzDouble3(-1.0, 0.0, 2.0));
    lNode->SetTarget(lTarget);
    EXPECT_EQ(mCamera->EvaluatePosition(), EkzVector4(7.0, 8.0, 9.0, 0.0));
    EXPECT_EQ(mCamera->EvaluateLookAtPosition(), EkzVector4(-1.0, 0.0, 2.0, 0.0));
}

TEST_F(EkzCameraProjectionTest, UpDirectionTurnsOverRatherThanFlippingAgainstTheLastAnswer)
{
    const EkzVector4 lPosition(0.0, 0.0, 10.0, 1.0);
    const EkzVector4 lLookAt(0.0, 0.0, 0.0, 1.0);
    mCamera->Reset();
    // The camera remembers this answer, and the second call is measured against it.
    EkzVector4 lUp = mCamera->EvaluateUpDirection(lPosition, lLookAt);
    EXPECT_NEAR(lUp[1], 1.0, 1e-12);
    // The up vector asked for now points down: the answer stays on the side of the last one.
    mCamera->UpVector.Set(EkzDouble3(0.0, -1.0, 0.0));
    // If the roll entered the result, 30 degrees would give x a size of 0.5; the check below wants
    // 0.
    mCamera->Roll.Set(30.0);
    lUp = mCamera->EvaluateUpDirection(lPosition, lLookAt);
    EXPECT_NEAR(lUp[1], 1.0, 1e-12);
    EXPECT_NEAR(lUp[0], 0.0, 1e-12);
}

TEST_F(EkzCameraProjectionTest, ANodeWithAnimatedRotationLooksOneUnitAlongItsViewingAxis)
{
    EkzScene* lScene = EkzScene::Create(mManager, "scene");
    EkzAnimLayer* lLayer = EkzAnimLayer::Create(EkzAnimStack::Create(lScene, "take"), "layer");
    EkzNode* lNode = EkzNode::Create(lScene, "cameraNode");
    lScene->GetRootNode()->AddChild(lNode);
    lNode->SetNodeAttribute(mCamera);
    lNode->LclTranslation.Set(EkzDouble3(1.0, 2.0, 3.0));
    // Turning 90 degrees about z carries the viewing axis, local +X, onto +Y, so one unit ahead of
    // (1, 2, 3) is (1, 3, 3). The interest position set next must play no part.
    lNode->LclRotation.Set(EkzDouble3(0.0, 0.0, 90.0));
    mCamera->InterestPosition.Set(EkzDouble3(50.0, 50.0, 50.0));
    ASSERT_NE(lNode->LclRotation.GetCurveNode(lLayer, true), nullptr);
    ASSERT_NE(lNode->LclRotation.GetCurveNode(false), nullptr);
    const EkzVector4 lLookAt = mCamera->EvaluateLookAtPosition();
    EXPECT_NEAR(lLookAt[0], 1.0, 1e-12);
    EXPECT_NEAR(lLookAt[1], 3.0, 1e-12);
    EXPECT_NEAR(lLookAt[2], 3.0, 1e-12);
}
