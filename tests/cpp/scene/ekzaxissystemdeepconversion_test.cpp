/*
 * Checks DeepConvertScene, which re-expresses the stored values themselves in the new axes instead
 * of adding a turn at the top. Positions map from (x, y, z) to (x, -z, y), sizes and stiffness
 * only exchange Y and Z, and matrices are conjugated, that is, multiplied by the change on one
 * side and by its inverse on the other. The tests fill one node, a pose, a cluster or a character
 * link, convert once and compare.
 */
#include "ekzsdk/scene/ekzaxissystem.h"

#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/fileio/ekzglobalsettings.h"
#include "ekzsdk/scene/constraint/ekzcharacter.h"
#include "ekzsdk/scene/ekzconversionmatrix.h"
#include "ekzsdk/scene/ekzpose.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzcluster.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekzskin.h"

#include <gtest/gtest.h>

namespace
{
class EkzAxisSystemDeepConversionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mManager = EkzManager::Create();
        mScene = EkzScene::Create(mManager, "scene");
        mNode = EkzNode::Create(mScene, "node");
        mScene->GetRootNode()->AddChild(mNode);
    }
    void TearDown() override { mManager->Destroy(); }

    static void ExpectNear(const EkzVector4& pActual, double pX, double pY, double pZ)
    {
        EXPECT_NEAR(pActual[0], pX, 1e-9);
        EXPECT_NEAR(pActual[1], pY, 1e-9);
        EXPECT_NEAR(pActual[2], pZ, 1e-9);
    }

    EkzManager* mManager = nullptr;
    EkzScene* mScene = nullptr;
    EkzNode* mNode = nullptr;
    // Supplies the expected matrices. Its source must match the system a new scene starts in,
    // because DeepConvertScene is given only the target.
    const EkzConversionMatrix mC{EkzAxisSystem::Kinestra, EkzAxisSystem::TuvoZUp};
};
} // namespace

TEST_F(EkzAxisSystemDeepConversionTest, NodesTakeOrdersLimitsAndTheirDampingAxes)
{
    mNode->SetRotationActive(true);
    mNode->SetRotationOrder(EkzNode::eSourcePivot, EkzEuler::eOrderXYZ);
    // A stiffness belongs to an axis and has no direction, so (1, 2, 3) becomes (1, 3, 2) with no
    // sign change. The scaling limits below follow the same rule.
    mNode->SetRotationStiffness(EkzVector4(1.0, 2.0, 3.0, 0.0));
    EkzLimits& lScaling = mNode->GetScalingLimits();
    lScaling.SetMin(EkzDouble3(0.1, 0.2, 0.3));
    lScaling.SetMax(EkzDouble3(1.0, 2.0, 3.0));
    EkzLimits& lTranslation = mNode->GetTranslationLimits();
    lTranslation.SetMin(EkzDouble3(0.0, 0.0, 0.0));
    lTranslation.SetMax(EkzDouble3(0.0, 0.0, 5.0));
    // Only the upper bound of Z is active. Negated onto Y, the range 0..5 becomes -5..0, so the
    // flag must turn up on the minimum of Y.
    lTranslation.SetMaxActive(false, false, true);
    mNode->LclTranslation.Set(EkzDouble3(1.0, 2.0, 3.0));

    EkzAxisSystem::TuvoZUp.DeepConvertScene(mScene);
    EkzEuler::EOrder lOrder;
    mNode->GetRotationOrder(EkzNode::eSourcePivot, lOrder);
    // The order follows the renamed axes: X stays, Y becomes Z and Z becomes Y, so XYZ reads XZY.
    // The getter and the property must agree on it.
    EXPECT_EQ(lOrder, EkzEuler::eOrderXZY);
    EXPECT_EQ(mNode->RotationOrder.Get(), EkzEuler::eOrderXZY);
    EXPECT_EQ(mNode->LclTranslation.Get(), EkzDouble3(1.0, -3.0, 2.0));
    ExpectNear(mNode->GetRotationStiffness(), 1.0, 3.0, 2.0);
    EXPECT_EQ(lScaling.GetMin(), EkzDouble3(0.1, 0.3, 0.2));
    EXPECT_EQ(lScaling.GetMax(), EkzDouble3(1.0, 3.0, 2.0));
    EXPECT_EQ(lTranslation.GetMin(), EkzDouble3(0.0, -5.0, 0.0));
    EXPECT_EQ(lTranslation.GetMax(), EkzDouble3(0.0, 0.0, 0.0));
    bool x, y, z;
    lTranslation.GetMinActive(x, y, z);
    EXPECT_TRUE(!x && y && !z);
    // The properties were refreshed from the limits.
    EXPECT_EQ(mNode->TranslationMin.Get(), EkzDouble3(0.0, -5.0, 0.0));
}

TEST_F(EkzAxisSystemDeepConversionTest, PosesAndClustersAreConjugatedWhateverTheirKind)
{
    EkzPose* lPose = EkzPose::Create(mScene, "pose");
    const EkzMatrix lM(
        EkzAMatrix(EkzVector4(1.0, 2.0, 3.0), EkzVector4(10.0, 0.0, 0.0), EkzVector4(1.0, 1.0, 1.0)));
    EkzNode* lOther = EkzNode::Create(mScene, "other");
    mScene->GetRootNode()->AddChild(lOther);
    // The same matrix goes in once as global and once as local. Both must come out alike, whereas
    // ConvertScene multiplies only global entries and leaves local ones as they are.
    lPose->Add(mNode, lM, false);
    lPose->Add(lOther, lM, true);

    EkzMesh* lMesh = EkzMesh::Create(mScene, "mesh");
    mNode->SetNodeAttribute(lMesh);
    EkzSkin* lSkin = EkzSkin::Create(mScene, "skin");
    lMesh->AddDeformer(lSkin);
    EkzCluster* lCluster = EkzCluster::Create(mScene, "cluster");
    lSkin->AddCluster(lCluster);
    const EkzAMatrix lA(EkzVector4(1.0, 2.0, 3.0), EkzVector4(0.0, 30.0, 0.0), EkzVector4(1.0, 1.0, 1.0));
    // The parent matrix, which ConvertScene does not touch, is converted here just like the link
    // matrix.
    lCluster->SetTransformParentMatrix(lA);
    lCluster->SetTransformLinkMatrix(lA);

    EkzAxisSystem::TuvoZUp.DeepConvertScene(mScene);
    EXPECT_EQ(lPose->GetMatrix(0), mC.ConvertTransform(lM));
    EXPECT_EQ(lPose->GetMatrix(1), mC.ConvertTransform(lM));
    EkzAMatrix lRead;
    EXPECT_EQ(lCluster->GetTransformParentMatrix(lRead), mC.ConvertTransform(lA));
    EXPECT_EQ(lCluster->GetTransformLinkMatrix(lRead), mC.ConvertTransform(lA));
    ExpectNear(lCluster->GetTransformLinkMatrix(lRead).GetT(), 1.0, -3.0, 2.0);
}

TEST_F(EkzAxisSystemDeepConversionTest, CharacterLinksTakeTheirOffsetsOrderAndLimits)
{
    EkzCharacter* lCharacter = EkzCharacter::Create(mScene, "character");
    ASSERT_NE(lCharacter, nullptr);
    EkzCharacterLink lLink;
    lLink.mNode = mNode;
    // Translation and scaling offsets start with equal numbers to set the two rules apart: the
    // first ends as (1, -3, 2), the second as (1, 3, 2).
    lLink.mOffsetT = EkzVector4(1.0, 2.0, 3.0, 1.0);
    lLink.mOffsetS = EkzVector4(1.0, 2.0, 3.0, 1.0);
    lLink.mRotOrder = EkzCharacterLink::FromEkzEOrder(EkzEuler::eOrderXYZ);
    lLink.mRLimits.SetMin(EkzDouble3(-10.0, -20.0, -30.0));
    lLink.mRLimits.SetMax(EkzDouble3(10.0, 20.0, 30.0));
    ASSERT_TRUE(lCharacter->SetCharacterLink(EkzCharacter::eHips, lLink));

    EkzAxisSystem::TuvoZUp.DeepConvertScene(mScene);
    // The link is read back into a fresh object, since lLink is a local that still holds the
    // values from before the conversion.
    EkzCharacterLink lRead;
    ASSERT_TRUE(lCharacter->GetCharacterLink(EkzCharacter::eHips, &lRead));
    ExpectNear(lRead.mOffsetT, 1.0, -3.0, 2.0);
    ExpectNear(lRead.mOffsetS, 1.0, 3.0, 2.0);
    EXPECT_EQ(EkzCharacterLink::ToEkzEOrder(lRead.mRotOrder), EkzEuler::eOrderXZY);
    EXPECT_EQ(lRead.mNode, mNode);
    // Z turns into -Y: its bounds swap and change sign.
    const EkzDouble3 lMin = lRead.mRLimits.GetMin();
    const EkzDouble3 lMax = lRead.mRLimits.GetMax();
    // The old Z range -30..30 lands on Y, where negating and swapping gives -30..30 again; the old
    // Y range -20..20 moves to Z.
    EXPECT_EQ(lMin, EkzDouble3(-10.0, -30.0, -20.0));
    EXPECT_EQ(lMax, EkzDouble3(10.0, 30.0, 20.0));
}
