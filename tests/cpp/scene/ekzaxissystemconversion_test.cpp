/*
 * Checks how EkzAxisSystem carries a scene over to TuvoZUp: a test sets up transforms, poses,
 * curves, limits or cluster matrices, converts, and reads the same objects back. The expected
 * values rest on one mapping, (x, y, z) to (x, -z, y), a turn of 90 degrees about X. It enters at
 * the top of the hierarchy, so nodes further down keep their local values and move through their
 * parents. Global pose entries and three of the four cluster matrices are multiplied by the
 * conversion matrix directly.
 */
#include "ekzsdk/scene/ekzaxissystem.h"

#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzproperty.h"
#include "ekzsdk/core/math/ekzaffinematrix.h"
#include "ekzsdk/core/math/ekzmatrix.h"
#include "ekzsdk/fileio/ekzglobalsettings.h"
#include "ekzsdk/scene/ekzpose.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/animation/ekzanimcurve.h"
#include "ekzsdk/scene/animation/ekzanimcurvenode.h"
#include "ekzsdk/scene/animation/ekzanimlayer.h"
#include "ekzsdk/scene/animation/ekzanimstack.h"
#include "ekzsdk/scene/geometry/ekzcluster.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekzskin.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Tests address the nodes by index: 0 is a and 2 is c, both directly under the root, while 1 is b,
// the child of a that stands for whatever lies below the top level.
class EkzAxisSystemConversionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mManager = EkzManager::Create();
        mScene = EkzScene::Create(mManager, "Scene");
        EkzNode* lRoot = mScene->GetRootNode();
        for (const char* lName : {"a", "b", "c"})
            mNodes.push_back(EkzNode::Create(mScene, lName));
        lRoot->AddChild(mNodes[0]);
        mNodes[0]->AddChild(mNodes[1]);
        lRoot->AddChild(mNodes[2]);
        // Distinct components make an exchanged axis or a lost sign visible: (1, 2, 3) has to turn
        // into (1, -3, 2).
        mNodes[0]->LclTranslation.Set(EkzDouble3(1.0, 2.0, 3.0));
        mNodes[0]->LclRotation.Set(EkzDouble3(10.0, 20.0, 30.0));
        mNodes[0]->LclScaling.Set(EkzDouble3(2.0, 2.0, 2.0));
        mNodes[1]->LclTranslation.Set(EkzDouble3(4.0, 5.0, 6.0));
        mNodes[2]->LclScaling.Set(EkzDouble3(1.0, 3.0, 1.0));
    }
    void TearDown() override { mManager->Destroy(); }

    // Composes the matrix from the three Lcl properties alone. Pre- and post-rotation and the
    // parent are left out, so a test that depends on them must read them separately.
    static EkzAMatrix LocalOf(EkzNode* pNode)
    {
        const EkzDouble3 lT = pNode->LclTranslation.Get();
        const EkzDouble3 lR = pNode->LclRotation.Get();
        const EkzDouble3 lS = pNode->LclScaling.Get();
        return EkzAMatrix(EkzVector4(lT[0], lT[1], lT[2]), EkzVector4(lR[0], lR[1], lR[2]),
                          EkzVector4(lS[0], lS[1], lS[2]));
    }
    // The tolerance allows for rounding, since a converted value need not come back bit for bit; a
    // failure prints its row and column.
    static void ExpectNear(const EkzAMatrix& pLeft, const EkzAMatrix& pRight)
    {
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                EXPECT_NEAR(pLeft.Get(r, c), pRight.Get(r, c), 1e-9) << r << "," << c;
    }

    EkzManager* mManager = nullptr;
    EkzScene* mScene = nullptr;
    std::vector<EkzNode*> mNodes;
};
} // namespace

TEST_F(EkzAxisSystemConversionTest, RootChildrenTakeTheChangeAndComeBack)
{
    const EkzAxisSystem lOwn = mScene->GetGlobalSettings().GetAxisSystem();
    // With the target equal to the start system nothing would be converted, and the checks below
    // would have no change to look at.
    ASSERT_NE(lOwn, EkzAxisSystem::TuvoZUp);
    std::vector<EkzAMatrix> lBefore;
    for (EkzNode* lNode : mNodes)
        lBefore.push_back(LocalOf(lNode));
    EkzAxisSystem::TuvoZUp.ConvertScene(mScene);
    EXPECT_EQ(mScene->GetGlobalSettings().GetAxisSystem(), EkzAxisSystem::TuvoZUp);
    // The world places of the top-level nodes change; a grandchild keeps its local transform.
    EXPECT_NE(LocalOf(mNodes[0]).GetT(), lBefore[0].GetT());
    ExpectNear(LocalOf(mNodes[1]), lBefore[1]);
    // Only the target is named here, so the source has to come from the scene, whose settings the
    // first conversion updated.
    lOwn.ConvertScene(mScene);
    for (size_t i = 0; i < mNodes.size(); ++i)
        ExpectNear(LocalOf(mNodes[i]), lBefore[i]);
}

TEST_F(EkzAxisSystemConversionTest, NullsEqualSystemsAndPlainNodesConvertNothing)
{
    const EkzAMatrix lBefore = LocalOf(mNodes[0]);
    const EkzAxisSystem lOwn = mScene->GetGlobalSettings().GetAxisSystem();
    EkzAxisSystem::TuvoZUp.ConvertScene(nullptr);
    EkzAxisSystem::TuvoZUp.ConvertScene(mScene, nullptr);
    // Node a is an ordinary node with its own transform; passing it as conversion root must
    // neither turn it nor switch the system recorded in the settings.
    EkzAxisSystem::TuvoZUp.ConvertScene(mScene, mNodes[0]);
    EkzAxisSystem::TuvoZUp.ConvertChildren(nullptr, lOwn);
    EkzAxisSystem::TuvoZUp.ConvertChildren(mScene->GetRootNode(), EkzAxisSystem::TuvoZUp);
    lOwn.ConvertScene(mScene);
    ExpectNear(LocalOf(mNodes[0]), lBefore);
    EXPECT_EQ(mScene->GetGlobalSettings().GetAxisSystem(), lOwn);
}

TEST_F(EkzAxisSystemConversionTest, ConversionRootTakesTheRotationAndTheNodesBelowKeepTheirs)
{
    ASSERT_EQ(mScene->GetGlobalSettings().GetAxisSystem(), EkzAxisSystem::Kinestra);
    EkzNode* lConversionRoot = EkzNode::Create(mScene, "Ekz_Root");
    mScene->GetRootNode()->AddChild(lConversionRoot);
    EkzNode* lUnder = EkzNode::Create(mScene, "under");
    lConversionRoot->AddChild(lUnder);
    lUnder->LclTranslation.Set(EkzDouble3(0.0, 1.0, 0.0));
    EkzAxisSystem::TuvoZUp.ConvertScene(mScene, lConversionRoot);
    EXPECT_EQ(mScene->GetGlobalSettings().GetAxisSystem(), EkzAxisSystem::TuvoZUp);
    const EkzDouble3 lRotation = lConversionRoot->LclRotation.Get();
    EXPECT_NEAR(lRotation[0], 90.0, 1e-12);
    EXPECT_NEAR(lRotation[1], 0.0, 1e-12);
    EXPECT_NEAR(lRotation[2], 0.0, 1e-12);
    EXPECT_EQ(lUnder->LclTranslation.Get(), EkzDouble3(0.0, 1.0, 0.0));
    // The world place of the node below is the converted one.
    const EkzVector4 lWorld = lUnder->EvaluateGlobalTransform().GetT();
    EXPECT_NEAR(lWorld[1], 0.0, 1e-12);
    EXPECT_NEAR(lWorld[2], 1.0, 1e-12);
}

// Pose indices do not survive a conversion. Added as a, b, c with b local, the entries read b, c,
// a afterwards: the local one first and untouched, then the global ones in reverse order.
TEST_F(EkzAxisSystemConversionTest, GlobalPoseEntriesArePremultipliedAndMovedBehindTheLocalOnes)
{
    EkzPose* lPose = EkzPose::Create(mScene, "Pose");
    const EkzMatrix lA(EkzAMatrix(EkzVector4(1.0, 2.0, 3.0), EkzVector4(), EkzVector4(1.0, 1.0, 1.0)));
    const EkzMatrix lB(EkzAMatrix(EkzVector4(4.0, 5.0, 6.0), EkzVector4(), EkzVector4(1.0, 1.0, 1.0)));
    const EkzMatrix lC(EkzAMatrix(EkzVector4(7.0, 8.0, 9.0), EkzVector4(), EkzVector4(1.0, 1.0, 1.0)));
    ASSERT_EQ(lPose->Add(mNodes[0], lA, false), 0);
    ASSERT_EQ(lPose->Add(mNodes[1], lB, true), 1);
    ASSERT_EQ(lPose->Add(mNodes[2], lC, false), 2);
    // Taken with an explicit source, so the expected products do not depend on the scene. lK * lA
    // carries the translation (1, 2, 3) to (1, -3, 2).
    EkzMatrix lK;
    EkzAxisSystem::TuvoZUp.GetConversionMatrix(EkzAxisSystem::Kinestra, lK);
    EkzAxisSystem::TuvoZUp.ConvertScene(mScene);
    ASSERT_EQ(lPose->GetCount(), 3);
    EXPECT_EQ(lPose->GetNode(0), mNodes[1]);
    EXPECT_EQ(lPose->GetMatrix(0), lB);
    EXPECT_EQ(lPose->GetNode(1), mNodes[2]);
    EXPECT_EQ(lPose->GetMatrix(1), lK * lC);
    EXPECT_EQ(lPose->GetNode(2), mNodes[0]);
    EXPECT_EQ(lPose->GetMatrix(2), lK * lA);
    EXPECT_FALSE(lPose->IsLocalMatrix(2));
    // Already in the target: nothing changes, the poses included.
    EkzAxisSystem::TuvoZUp.ConvertScene(mScene);
    EXPECT_EQ(lPose->GetNode(0), mNodes[1]);
    // A second multiplication would move the translation on from (1, -3, 2) to (1, -2, -3), so the
    // old product shows that the repeated call left the entry alone.
    EXPECT_EQ(lPose->GetMatrix(2), lK * lA);
}

TEST_F(EkzAxisSystemConversionTest, TopLevelTranslationCurvesMoveWithTheirChannels)
{
    EkzAnimLayer* lLayer = EkzAnimLayer::Create(EkzAnimStack::Create(mScene, "take"), "layer");
    EkzAnimCurveNode* lCurveNode = mNodes[0]->LclTranslation.GetCurveNode(lLayer, true);
    ASSERT_NE(lCurveNode, nullptr);
    EkzAnimCurve* lY = lCurveNode->CreateCurve(lCurveNode->GetName(), 1u);
    EkzAnimCurve* lZ = lCurveNode->CreateCurve(lCurveNode->GetName(), 2u);
    for (EkzAnimCurve* lCurve : {lY, lZ})
    {
        lCurve->KeyModifyBegin();
        // The keys repeat the static Y and Z of node a, so property and curves must arrive at the
        // same numbers.
        lCurve->KeySet(lCurve->KeyAdd(EkzTime(0)), EkzTime(0), lCurve == lY ? 2.0f : 3.0f);
        lCurve->KeyModifyEnd();
    }
    EkzAxisSystem::TuvoZUp.ConvertScene(mScene);
    EXPECT_EQ(mNodes[0]->LclTranslation.Get(), EkzDouble3(1.0, -3.0, 2.0));
    // The curve objects change places and keep their identity: lZ now sits on Y with its key
    // negated from 3 to -3, lY on Z with its key still 2. A pointer held across the conversion
    // therefore stands for another channel.
    EXPECT_EQ(lCurveNode->GetCurve(1), lZ);
    EXPECT_EQ(lCurveNode->GetCurve(2), lY);
    EXPECT_EQ(lZ->KeyGetValue(0), -3.0f);
    EXPECT_EQ(lY->KeyGetValue(0), 2.0f);
    // Below the top level nothing moves.
    EXPECT_EQ(mNodes[1]->LclTranslation.Get(), EkzDouble3(4.0, 5.0, 6.0));
    EXPECT_EQ(mNodes[1]->GetPreRotation(EkzNode::eSourcePivot), EkzVector4(0.0, 0.0, 0.0, 1.0));
}

TEST_F(EkzAxisSystemConversionTest, TopLevelLimitsAndRotationSpaceFollowTheChange)
{
    // A reference into the node, so the checks after the conversion see the new limits without
    // fetching them again.
    EkzLimits& lLimits = mNodes[0]->GetTranslationLimits();
    lLimits.SetMin(EkzDouble3(0.0, 0.0, 0.0));
    lLimits.SetMax(EkzDouble3(0.0, 5.0, 5.0));
    // The range 0..5 of Z becomes -5..0 on Y, which turns its active minimum into an active
    // maximum. The range of Y moves to Z without a sign change, so its minimum stays the active
    // one.
    lLimits.SetMinActive(false, true, true);
    lLimits.SetMaxActive(false, false, false);
    // An inactive rotation is given the neutral space; an active one keeps its own.
    mNodes[0]->SetRotationActive(false);
    mNodes[0]->SetPostRotation(EkzNode::eSourcePivot, EkzVector4(10.0, 0.0, 0.0, 1.0));
    mNodes[2]->SetRotationActive(true);
    mNodes[2]->SetRotationOrder(EkzNode::eSourcePivot, EkzEuler::eOrderZYX);
    mNodes[2]->SetPostRotation(EkzNode::eSourcePivot, EkzVector4(0.0, 20.0, 0.0, 1.0));

    EkzAxisSystem::TuvoZUp.ConvertScene(mScene);
    // Y goes to Z as it is; Z goes to Y negated, bounds and flags exchanged.
    EXPECT_EQ(lLimits.GetMin(), EkzDouble3(0.0, -5.0, 0.0));
    EXPECT_EQ(lLimits.GetMax(), EkzDouble3(0.0, 0.0, 5.0));
    bool x, y, z;
    lLimits.GetMinActive(x, y, z);
    EXPECT_TRUE(!x && !y && z);
    lLimits.GetMaxActive(x, y, z);
    EXPECT_TRUE(!x && y && !z);

    EXPECT_TRUE(mNodes[0]->GetRotationActive());
    EXPECT_EQ(mNodes[0]->GetPostRotation(EkzNode::eSourcePivot), EkzVector4(0.0, 0.0, 0.0, 1.0));
    // The turn about X appears here as pre-rotation, while the post-rotation of 10 degrees set
    // above has been cleared.
    const EkzVector4 lPre = mNodes[0]->GetPreRotation(EkzNode::eSourcePivot);
    EXPECT_NEAR(lPre[0], 90.0, 1e-12);
    EXPECT_NEAR(lPre[1], 0.0, 1e-12);
    EXPECT_NEAR(lPre[2], 0.0, 1e-12);
    EkzEuler::EOrder lOrder;
    mNodes[2]->GetRotationOrder(EkzNode::eSourcePivot, lOrder);
    EXPECT_EQ(lOrder, EkzEuler::eOrderZYX);
    EXPECT_EQ(mNodes[2]->GetPostRotation(EkzNode::eSourcePivot), EkzVector4(0.0, 20.0, 0.0, 1.0));
}

TEST_F(EkzAxisSystemConversionTest, ClustersBelowTheTopLevelArePremultiplied)
{
    EkzMesh* lMesh = EkzMesh::Create(mScene, "mesh");
    // The mesh hangs on b, whose local transform is not converted, so a change in the cluster
    // matrices shows that they are handled apart from the depth of their node.
    mNodes[1]->SetNodeAttribute(lMesh);
    EkzSkin* lSkin = EkzSkin::Create(mScene, "skin");
    lMesh->AddDeformer(lSkin);
    EkzCluster* lCluster = EkzCluster::Create(mScene, "cluster");
    lSkin->AddCluster(lCluster);
    const EkzAMatrix lM(EkzVector4(1.0, 2.0, 3.0), EkzVector4(0.0, 30.0, 0.0), EkzVector4(1.0, 1.0, 1.0));
    lCluster->SetTransformMatrix(lM);
    lCluster->SetTransformLinkMatrix(lM);
    lCluster->SetTransformAssociateModelMatrix(lM);
    lCluster->SetTransformParentMatrix(lM);
    EkzMatrix lK;
    EkzAxisSystem::TuvoZUp.GetConversionMatrix(EkzAxisSystem::Kinestra, lK);
    EkzAMatrix lKAffine;
    for (int r = 0; r < 4; ++r)
        lKAffine.SetRow(r, lK.GetRow(r));
    EkzAxisSystem::TuvoZUp.ConvertScene(mScene);
    EkzAMatrix lRead;
    EXPECT_EQ(lCluster->GetTransformMatrix(lRead), lKAffine * lM);
    EXPECT_EQ(lCluster->GetTransformLinkMatrix(lRead), lKAffine * lM);
    EXPECT_EQ(lCluster->GetTransformAssociateModelMatrix(lRead), lKAffine * lM);
    // The parent matrix is the exception and keeps lM, while the three matrices above become the
    // product.
    EXPECT_EQ(lCluster->GetTransformParentMatrix(lRead), lM);
}
