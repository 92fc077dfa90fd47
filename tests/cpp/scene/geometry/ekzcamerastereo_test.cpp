/*
 * Checks how a stereo rig turns its type, eye separation, zero parallax and toe-in into a film
 * offset and a matrix for each of two eye cameras, and how the eyes are attached. The rig and both
 * cameras are made unconnected in the fixture; Rig() joins them and sets the main inputs, after
 * which a test changes single properties and asks again. The results follow the current property
 * values, so switching the type alone is enough to get another answer.
 */
#include "ekzsdk/scene/geometry/ekzcamerastereo.h"

#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekznode.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
class EkzCameraStereoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mManager = EkzManager::Create();
        mRig = EkzCameraStereo::Create(mManager, "rig");
        mLeft = EkzCamera::Create(mManager, "left");
        mRight = EkzCamera::Create(mManager, "right");
    }
    void TearDown() override { mManager->Destroy(); }

    // Leaves toe-in and the film offset properties alone, so they keep their defaults or what a
    // test set before. It can be called again on the same rig, since setting an eye replaces the
    // one before.
    void Rig(EkzCameraStereo::EStereoType pType, double pSeparation, double pParallax)
    {
        mRig->SetLeftCamera(mLeft);
        mRig->SetRightCamera(mRight);
        mRig->Stereo.Set(pType);
        mRig->InteraxialSeparation.Set(pSeparation);
        mRig->ZeroParallax.Set(pParallax);
    }

    EkzManager* mManager = nullptr;
    EkzCameraStereo* mRig = nullptr;
    EkzCamera* mLeft = nullptr;
    EkzCamera* mRight = nullptr;
};
} // namespace

TEST_F(EkzCameraStereoTest, ANewRigHasNeutralSettingsNoEyesAndTheCameraDefaults)
{
    EXPECT_EQ(mRig->Stereo.Get(), EkzCameraStereo::eNone);
    EXPECT_EQ(mRig->Stereo.GetEnumCount(), 4);
    EXPECT_STREQ(mRig->Stereo.GetEnumValue(2), "Off-axis");
    for (double lValue : {mRig->InteraxialSeparation.Get(), mRig->ZeroParallax.Get(), mRig->ToeInAdjust.Get(),
                          mRig->FilmOffsetLeftCam.Get(), mRig->FilmOffsetRightCam.Get()})
        EXPECT_EQ(lValue, 0.0);
    EXPECT_EQ(mRig->GetLeftCamera(), nullptr);
    EXPECT_EQ(mRig->GetRightCamera(), nullptr);
    EXPECT_TRUE(mRig->PrecompFileName.Get().IsEmpty());
    EXPECT_EQ(mRig->GetAttributeType(), EkzNodeAttribute::eCameraStereo);
    EXPECT_DOUBLE_EQ(mRig->FocalLength.Get(), 34.89327621672628);
    const EkzStringList lFlags = mRig->GetTypeFlags();
    ASSERT_EQ(lFlags.GetCount(), 1);
    EXPECT_STREQ(lFlags.GetStringAt(0), "CameraStereo");
}

TEST_F(EkzCameraStereoTest, FilmOffsetsByRigType)
{
    Rig(EkzCameraStereo::eOffAxis, 6.5, 100.0);
    mRig->FocalLength.Set(35.0);
    // Half the separation, scaled by focal length over parallax and turned from millimetres into
    // inches: 3.25 x 35 / 100 / 25.4 = 0.0448, where 5080 is 2 x 25.4 x 100. The right eye gets
    // the same amount with the opposite sign.
    EXPECT_DOUBLE_EQ(mRig->ReevaluateLeftCameraFilmOffsetX(), 6.5 * 35.0 / 5080.0);
    EXPECT_DOUBLE_EQ(mRig->ReevaluateRightCameraFilmOffsetX(), -6.5 * 35.0 / 5080.0);
    mRig->Stereo.Set(EkzCameraStereo::eConverged);
    mRig->FilmOffsetLeftCam.Set(0.25);
    EXPECT_EQ(mRig->ReevaluateLeftCameraFilmOffsetX(), 0.25);
    // FilmOffsetLeftCam still holds 0.25 here, but a parallel rig does not read it.
    mRig->Stereo.Set(EkzCameraStereo::eParallel);
    EXPECT_EQ(mRig->ReevaluateLeftCameraFilmOffsetX(), 0.0);
    // With a type outside the enum, the answer falls back to the eye camera's own FilmOffsetX.
    mRig->Stereo.Set(static_cast<EkzCameraStereo::EStereoType>(7));
    mRight->FilmOffsetX.Set(0.125);
    EXPECT_EQ(mRig->ReevaluateRightCameraFilmOffsetX(), 0.125);
    // Without the eye there is no offset.
    mRig->SetLeftCamera(nullptr);
    EXPECT_EQ(mRig->ReevaluateLeftCameraFilmOffsetX(), 0.0);
}

TEST_F(EkzCameraStereoTest, AZeroParallaxOfZeroGivesNoShiftAndNoTurn)
{
    for (EkzCameraStereo::EStereoType lType : {EkzCameraStereo::eOffAxis, EkzCameraStereo::eConverged})
    {
        Rig(lType, 6.5, 0.0);
        mRig->FilmOffsetLeftCam.Set(0.0);
        // Both types would otherwise divide by the parallax, one for the offset and one for the
        // angle. The separation does not depend on it, so the left eye still moves by -6.5 / 2 =
        // -3.25.
        EXPECT_EQ(mRig->ReevaluateLeftCameraFilmOffsetX(), 0.0);
        EXPECT_EQ(mRig->ReevaluateRightCameraFilmOffsetX(), 0.0);
        const EkzAMatrix lLeft = mRig->GetLeftCameraLocalMatrix();
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                EXPECT_TRUE(std::isfinite(lLeft.Get(r, c)));
        EXPECT_NEAR(lLeft.GetR()[1], 0.0, 1e-12);
        EXPECT_NEAR(lLeft.GetT()[0], -3.25, 1e-12);
    }
}

TEST_F(EkzCameraStereoTest, EyeMatricesSeparateAndTurnTheEyes)
{
    Rig(EkzCameraStereo::eConverged, 2.0, 1.0);
    mRig->ToeInAdjust.Set(5.0);
    // Half the separation over the parallax is 1 / 1, whose arc tangent is 45 degrees; the toe-in
    // of 5 makes it 50. The left eye turns by the negative angle and the right by the positive
    // one.
    EXPECT_NEAR(mRig->GetLeftCameraLocalMatrix().GetR()[1], -50.0, 1e-9);
    EXPECT_NEAR(mRig->GetRightCameraLocalMatrix().GetR()[1], 50.0, 1e-9);
    EXPECT_NEAR(mRig->GetLeftCameraLocalMatrix().GetT()[0], -1.0, 1e-12);
    EXPECT_NEAR(mRig->GetRightCameraLocalMatrix().GetT()[0], 1.0, 1e-12);
    mRig->Stereo.Set(EkzCameraStereo::eOffAxis);
    // Off-axis rigs shift the film instead of converging, so the toe-in alone is left.
    EXPECT_NEAR(mRig->GetRightCameraLocalMatrix().GetR()[1], 5.0, 1e-9);
    mRig->Stereo.Set(EkzCameraStereo::eNone);
    // Separation and toe-in are still set, yet a rig of type none ignores them.
    EXPECT_TRUE(mRig->GetLeftCameraLocalMatrix().IsIdentity());
    EXPECT_TRUE(mRig->GetRightCameraLocalMatrix().IsIdentity());

    mRig->Stereo.Set(EkzCameraStereo::eParallel);
    // Without a node even the separation is left out of the global matrix. With the node at x =
    // 10, the eyes land at 10 - 1 and 10 + 1.
    EXPECT_TRUE(mRig->GetLeftCameraGlobalMatrix().IsIdentity());
    EkzScene* lScene = EkzScene::Create(mManager, "scene");
    EkzNode* lNode = EkzNode::Create(lScene, "rigNode");
    lScene->GetRootNode()->AddChild(lNode);
    lNode->SetNodeAttribute(mRig);
    lNode->LclTranslation.Set(EkzDouble3(10.0, 0.0, 0.0));
    EXPECT_NEAR(mRig->GetLeftCameraGlobalMatrix().GetT()[0], 9.0, 1e-12);
    EXPECT_NEAR(mRig->GetRightCameraGlobalMatrix().GetT()[0], 11.0, 1e-12);
}

TEST_F(EkzCameraStereoTest, EyesAreReplacedAndTiedToTheRig)
{
    EXPECT_FALSE(mRig->ConnectProperties());
    mRig->SetLeftCamera(mLeft);
    // One eye is not enough, and the refusal must come before anything is connected: the left
    // camera's focal length still has no source.
    EXPECT_FALSE(mRig->ConnectProperties());
    EXPECT_EQ(mLeft->FocalLength.GetSrcPropertyCount(), 0);
    mRig->SetLeftCamera(mRight);
    mRig->SetLeftCamera(mLeft);
    EXPECT_EQ(mRig->LeftCamera.GetSrcObjectCount(), 1);
    EXPECT_EQ(mRig->GetLeftCamera(), mLeft);
    // Something that is no camera is not answered as one.
    EkzNode* lNode = EkzNode::Create(mManager, "notACamera");
    // The property itself accepts any object, so the getter has to check the class. The node must
    // not block the real camera set afterwards.
    mRig->RightCamera.Set(lNode);
    EXPECT_EQ(mRig->GetRightCamera(), nullptr);
    mRig->SetRightCamera(mRight);
    EXPECT_TRUE(mRig->ConnectProperties());
    EXPECT_EQ(mLeft->FocalLength.GetSrcPropertyCount(), 1);
    EXPECT_EQ(mRight->FilmSqueezeRatio.GetSrcPropertyCount(), 1);
}
