// Scene to ASF skeleton: bone vectors from the children's offsets, dummy bones where children
// start apart, the DOFs and limits of the nodes, inherited scaling, names cut to fit, and the
// removal of still end bones.
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/fileio/motion/ekzasfscene.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekzskeleton.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
// Builds small trees of limb nodes, turns them into an ASF bone tree with EKZToASF and checks
// names, lengths, directions, DOFs and limits. A test adds nodes with Limb, whose offsets are in
// centimetres, then calls Build, which converts the tree below the given node into mSkeleton and
// returns its root bone. Lengths are expected in inches, so 2.54 in an offset becomes 1.0 in a
// bone. A bone takes its vector from where its child starts, which is why the checks on one node
// depend on the offset of the next.
class EkzAsfSceneExportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mManager = EkzManager::Create();
        mScene = EkzScene::Create(mManager, "scene");
        mSkeleton = EkzAsfScene::Create();
    }
    void TearDown() override
    {
        // EkzAsfScene::Create takes no manager, so the skeleton gets its own Destroy, while the
        // scene was created with the manager and has no separate call here.
        mSkeleton->Destroy();
        mManager->Destroy();
    }

    // A limb node under the parent (or the scene's root) at the offset, in centimetres.
    EkzNode* Limb(const char* pName, EkzNode* pParent, const EkzVector4& pOffset)
    {
        EkzNode* lNode = EkzNode::Create(mScene, pName);
        EkzSkeleton* lSkeleton = EkzSkeleton::Create(mScene, "");
        lSkeleton->SetSkeletonType(EkzSkeleton::eLimbNode);
        lNode->SetNodeAttribute(lSkeleton);
        // The offset goes into the rotation offset of the source pivot and the local translation
        // is left alone, so the expected bone vectors come from this value.
        lNode->SetRotationOffset(EkzNode::eSourcePivot, pOffset);
        (pParent ? pParent : mScene->GetRootNode())->AddChild(lNode);
        return lNode;
    }

    // pTranslation decides whether ordinary bones get translation DOFs beside their rotations: the
    // knee below has three DOFs with false, the arm further down has six with true.
    EkzAsfNode* Build(EkzNode* pRoot, bool pTranslation = false)
    {
        mSkeleton->EKZToASF(pRoot, pTranslation, EkzVector4(1.0, 1.0, 1.0, 1.0), false);
        return mSkeleton->mRoot;
    }

    EkzManager* mManager = nullptr;
    EkzScene* mScene = nullptr;
    EkzAsfScene* mSkeleton = nullptr;
};
} // namespace

// The knee's length comes from the ankle's offset, 5.08 / 2.54 = 2 inches along -Y, and the
// ankle's from the toe's, 2.54 / 2.54 = 1.
TEST_F(EkzAsfSceneExportTest, AChainPointsEachBoneToItsChildInInches)
{
    EkzNode* lHip = Limb("hip", nullptr, EkzVector4());
    EkzNode* lKnee = Limb("knee", lHip, EkzVector4());
    EkzNode* lAnkle = Limb("ankle", lKnee, EkzVector4(0.0, -5.08, 0.0));
    // Only the knee leaves the default order, so its DOF list must differ from the root's; one
    // order applied to the whole tree would fail one of the two checks.
    lKnee->SetRotationOrder(EkzNode::eSourcePivot, EkzEuler::eOrderZYX);
    Limb("toe", lAnkle, EkzVector4(2.54, 0.0, 0.0));

    EkzAsfNode* lRoot = Build(lHip);
    ASSERT_NE(lRoot, nullptr);
    EXPECT_STREQ(mSkeleton->mName, "ASF");
    EXPECT_STREQ(lRoot->mName, "root");
    ASSERT_EQ(lRoot->mDofCount, 6);
    // Root: tx ty tz, then the rotations of the hip's order (XYZ): rx ry rz.
    const int kRootDofs[6] = {0, 1, 2, 5, 4, 3};
    EXPECT_EQ(std::memcmp(lRoot->mDofs, kRootDofs, sizeof(kRootDofs)), 0);
    ASSERT_EQ(lRoot->GetChildCount(), 1);
    EkzAsfNode* lKneeBone = lRoot->GetChild(0);
    EXPECT_STREQ(lKneeBone->mName, "knee");
    EXPECT_NEAR(lKneeBone->mLength, 2.0, 1e-9);
    EXPECT_NEAR(lKneeBone->mDirection[1], -1.0, 1e-9);
    // Without translation DOFs, three rotations in the knee's order ZYX: rz ry rx.
    ASSERT_EQ(lKneeBone->mDofCount, 3);
    // Code 3 is rz and 5 is rx, so the first and last entries settle that the knee's list runs the
    // opposite way to the root's rotations.
    EXPECT_EQ(lKneeBone->mDofs[0], 3);
    EXPECT_EQ(lKneeBone->mDofs[2], 5);
    ASSERT_EQ(lKneeBone->GetChildCount(), 1);
    EkzAsfNode* lAnkleBone = lKneeBone->GetChild(0);
    EXPECT_NEAR(lAnkleBone->mLength, 1.0, 1e-9);
    // The toe is a still leaf of length 0: no bone.
    EXPECT_EQ(lAnkleBone->GetChildCount(), 0);
}

TEST_F(EkzAsfSceneExportTest, ChildrenThatStartApartGetADummyBoneEach)
{
    struct Case
    {
        const char* mWhat;
        EkzVector4 mLeft;
        EkzVector4 mRight;
        bool mDummies;
    };
    // With children at -10 and 10 no single vector of the hips bone could reach both, so it gets
    // length 0 and two dummies. With both at -2.54 on Y the hips bone itself ends there, with
    // length 1.
    const Case kCases[] = {
        {"legs apart", EkzVector4(-10.0, 0.0, 0.0), EkzVector4(10.0, 0.0, 0.0), true},
        {"legs at one place", EkzVector4(0.0, -2.54, 0.0), EkzVector4(0.0, -2.54, 0.0), false},
    };
    for (const Case& lCase : kCases)
    {
        // The earlier case's nodes stay in the scene, but Build starts from this case's own top
        // and so doesn't meet them.
        EkzNode* lTop = Limb("top", nullptr, EkzVector4());
        EkzNode* lHips = Limb("hips", lTop, EkzVector4());
        EkzNode* lLeft = Limb("left", lHips, lCase.mLeft);
        EkzNode* lRight = Limb("right", lHips, lCase.mRight);
        // The feet give left and right a length of 1 inch; as still leaves of length 0 they would
        // be dropped like the toe in the chain test.
        Limb("leftFoot", lLeft, EkzVector4(0.0, -2.54, 0.0));
        Limb("rightFoot", lRight, EkzVector4(0.0, -2.54, 0.0));
        EkzAsfNode* lHipsBone = Build(lTop)->GetChild(0);
        ASSERT_EQ(lHipsBone->GetChildCount(), 2) << lCase.mWhat;
        EkzAsfNode* lFirst = lHipsBone->GetChild(0);
        if (lCase.mDummies)
        {
            EXPECT_EQ(lHipsBone->mLength, 0.0) << lCase.mWhat;
            EXPECT_STREQ(lFirst->mName, "leftDummy") << lCase.mWhat;
            // The dummy only bridges the distance: it has no DOFs, and the real bone follows as
            // its single child.
            EXPECT_EQ(lFirst->mDofCount, 0) << lCase.mWhat;
            EXPECT_NEAR(lFirst->mLength, 10.0 / 2.54, 1e-9) << lCase.mWhat;
            EXPECT_NEAR(lFirst->mDirection[0], -1.0, 1e-9) << lCase.mWhat;
            ASSERT_EQ(lFirst->GetChildCount(), 1) << lCase.mWhat;
            EXPECT_STREQ(lFirst->GetChild(0)->mName, "left") << lCase.mWhat;
            EXPECT_STREQ(lHipsBone->GetChild(1)->mName, "rightDummy") << lCase.mWhat;
        }
        else
        {
            EXPECT_NEAR(lHipsBone->mLength, 1.0, 1e-9) << lCase.mWhat;
            EXPECT_STREQ(lFirst->mName, "left") << lCase.mWhat;
            EXPECT_STREQ(lHipsBone->GetChild(1)->mName, "right") << lCase.mWhat;
        }
    }

    // The root bone points nowhere: a single child away from it gets a dummy too.
    EkzNode* lTop = Limb("top", nullptr, EkzVector4());
    Limb("away", lTop, EkzVector4(0.0, 5.0, 0.0));
    EkzAsfNode* lRoot = Build(lTop);
    ASSERT_EQ(lRoot->GetChildCount(), 1);
    EXPECT_STREQ(lRoot->GetChild(0)->mName, "awayDummy");
}

// The hand's offset is 1 inch and the arm scales by 2, so the arm's bone is 2 long. The hand has
// no scaling of its own, yet its bone is 2 as well because the arm's factor is inherited.
TEST_F(EkzAsfSceneExportTest, ScalingAboveLengthensTheBonesBelowAndLimitsGoToTheirDofs)
{
    EkzNode* lTop = Limb("top", nullptr, EkzVector4());
    EkzNode* lArm = Limb("arm", lTop, EkzVector4());
    lArm->LclScaling.Set(EkzDouble3(2.0, 2.0, 2.0));
    EkzNode* lHand = Limb("hand", lArm, EkzVector4(2.54, 0.0, 0.0));
    Limb("finger", lHand, EkzVector4(2.54, 0.0, 0.0));
    // A limit needs both its flag and its value. Only the X minimum of the rotation and the Y
    // maximum of the translation are switched on, so the other zeros in these vectors must not
    // turn into limits.
    lArm->RotationMinX.Set(true);
    lArm->RotationMin.Set(EkzDouble3(-45.0, 0.0, 0.0));
    lArm->TranslationMaxY.Set(true);
    lArm->TranslationMax.Set(EkzDouble3(0.0, 3.0, 0.0));

    EkzAsfNode* lArmBone = Build(lTop, true)->GetChild(0);
    EXPECT_NEAR(lArmBone->mLength, 2.0, 1e-9);
    ASSERT_EQ(lArmBone->GetChildCount(), 1);
    EXPECT_NEAR(lArmBone->GetChild(0)->mLength, 2.0, 1e-9);
    ASSERT_EQ(lArmBone->mDofCount, 6);
    // Limits are indexed by DOF code, then 0 for the minimum and 1 for the maximum: rotation X is
    // code 5, translation Y is code 1.
    EXPECT_TRUE(lArmBone->mLimitActive[5][0]);
    EXPECT_EQ(lArmBone->mLimits[5][0], -45.0);
    EXPECT_FALSE(lArmBone->mLimitActive[5][1]);
    EXPECT_TRUE(lArmBone->mLimitActive[1][1]);
    EXPECT_EQ(lArmBone->mLimits[1][1], 3.0);
}

TEST_F(EkzAsfSceneExportTest, LongNamesAreCutToFitTheirSuffix)
{
    const std::string lLong(300, 'n');
    EkzNode* lTop = Limb("top", nullptr, EkzVector4());
    // The offset leads away from the root bone, which has no vector of its own, so this node needs
    // a dummy and its name gets the suffix.
    EkzNode* lNode = Limb(lLong.c_str(), lTop, EkzVector4(1.0, 0.0, 0.0));
    // The tip gives the long-named node a length, so it stays as a bone below its dummy and its
    // own name can be checked.
    Limb("tip", lNode, EkzVector4(1.0, 0.0, 0.0));
    EkzAsfNode* lDummy = Build(lTop)->GetChild(0);
    ASSERT_NE(lDummy, nullptr);
    // The base is cut before the suffix is added: 250 letters and the 5 of Dummy make 255, the
    // same length at which the plain name is cut. Cutting afterwards would lose the suffix and
    // give both bones one name.
    EXPECT_EQ(std::string(lDummy->mName), std::string(250, 'n') + "Dummy");
    ASSERT_EQ(lDummy->GetChildCount(), 1);
    EXPECT_EQ(std::string(lDummy->GetChild(0)->mName), std::string(255, 'n'));
}
