/*
 * Exercises EkzCharacterPose, which keeps one character and its linked nodes in a scene of its
 * own. The fixture builds a manager and a pose for each test, and destroying the manager is the
 * general cleanup. The tests follow the pose through reading slots, reset, copy, deep clone and
 * destruction, checking at each stage which scene it holds. The last test stands apart from the
 * fixture because it controls the order in which scenes are created and ends by destroying the
 * manager itself.
 */
#include "ekzsdk/scene/constraint/ekzcharacterpose.h"

#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekznode.h"

#include <gtest/gtest.h>

namespace
{
// Compares element by element with a small tolerance, since matrices built from angles carry
// rounding errors. The checks are non-fatal, so one call reports all differing cells as row and
// column.
void ExpectMatrixNear(const EkzAMatrix& pActual, const EkzAMatrix& pExpected)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(pActual.Get(r, c), pExpected.Get(r, c), 1e-12) << r << "," << c;
}
} // namespace

class EkzCharacterPoseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mManager = EkzManager::Create();
        mPose = EkzCharacterPose::Create(mManager, "pose");
        // A fatal failure here makes the framework skip the test body, so the tests can use the
        // pose and its scene without checking them again. TearDown still runs.
        ASSERT_NE(mPose, nullptr);
        ASSERT_NE(mPose->GetPoseScene(), nullptr);
    }
    void TearDown() override { mManager->Destroy(); }

    // A node of the pose scene under its root, linked to the slot.
    EkzNode* LinkedNode(EkzCharacter::ENodeId pSlot, const EkzDouble3& pTranslation)
    {
        EkzNode* lNode = EkzNode::Create(mPose->GetPoseScene(), "joint");
        mPose->GetRootNode()->AddChild(lNode);
        lNode->LclTranslation.Set(pTranslation);
        EkzCharacterLink lLink;
        lLink.mNode = lNode;
        // Not an ASSERT, because fatal assertions return without a value and can't be used in a
        // function that returns one.
        EXPECT_TRUE(mPose->GetCharacter()->SetCharacterLink(pSlot, lLink));
        return lNode;
    }

    EkzManager* mManager = nullptr;
    EkzCharacterPose* mPose = nullptr;
};

TEST_F(EkzCharacterPoseTest, NewPoseHoldsOnlyItsCharacterInAPrivateScene)
{
    EkzScene* lScene = mPose->GetPoseScene();
    ASSERT_EQ(lScene->GetCharacterCount(), 1);
    EXPECT_STREQ(lScene->GetCharacter(0)->GetName(), "PoseCharacter");
    EXPECT_EQ(mPose->GetCharacter(), lScene->GetCharacter(0));
    ASSERT_NE(mPose->GetRootNode(), nullptr);
    EXPECT_EQ(mPose->GetRootNode()->GetChildCount(), 0);
    // The pose's scene belongs to no other document, although the manager counts it among its
    // documents.
    EXPECT_EQ(lScene->GetDocument(), nullptr);
    EXPECT_STREQ(mPose->GetTypeName(), "CharacterPose");
}

TEST_F(EkzCharacterPoseTest, OffsetsAndPositionsAnswerTheLinkedSlot)
{
    EkzCharacterLink lLink;
    // A template name alone is enough for the slot to count as linked, so GetOffset answers
    // without a node.
    lLink.mTemplateName = "offset only";
    lLink.mOffsetT = EkzVector4(1.0, 2.0, 3.0, 1.0);
    lLink.mOffsetR = EkzVector4(0.0, 90.0, 0.0, 1.0);
    lLink.mOffsetS = EkzVector4(2.0, 2.0, 2.0, 1.0);
    ASSERT_TRUE(mPose->GetCharacter()->SetCharacterLink(EkzCharacter::eHead, lLink));
    EkzAMatrix lOffset;
    ASSERT_TRUE(mPose->GetOffset(EkzCharacter::eHead, lOffset));
    EkzAMatrix lExpected;
    lExpected.SetTRS(lLink.mOffsetT, lLink.mOffsetR, lLink.mOffsetS);
    ExpectMatrixNear(lOffset, lExpected);

    // A template name without a node has an offset but no position.
    EkzVector4 lT(7.0, 7.0, 7.0, 7.0), lR, lS;
    EkzAMatrix lGlobal;
    // A translation of 5 differs from the identity, so a failing call that merely reset the matrix
    // would be noticed.
    lGlobal.SetT(EkzVector4(5.0, 5.0, 5.0, 1.0));
    const EkzAMatrix lUntouched = lGlobal;
    EXPECT_FALSE(mPose->GetLocalPosition(EkzCharacter::eHead, lT, lR, lS));
    EXPECT_FALSE(mPose->GetGlobalPosition(EkzCharacter::eHead, lGlobal));
    EXPECT_EQ(lT, EkzVector4(7.0, 7.0, 7.0, 7.0));
    ExpectMatrixNear(lGlobal, lUntouched);

    // Empty and out-of-range slots leave the outputs alone.
    const EkzCharacter::ENodeId lBadSlots[] = {EkzCharacter::eHips, EkzCharacter::eNodeIdInvalid,
                                               EkzCharacter::eNodeIdCount};
    for (EkzCharacter::ENodeId lSlot : lBadSlots)
    {
        EXPECT_FALSE(mPose->GetOffset(lSlot, lGlobal)) << lSlot;
        EXPECT_FALSE(mPose->GetGlobalPosition(lSlot, lGlobal)) << lSlot;
        ExpectMatrixNear(lGlobal, lUntouched);
    }

    // The local values come back as four-component vectors with 1 in the last place: a translation
    // of (10, 0, 0) reads as (10, 0, 0, 1), and the scale, never set, reads as ones. Turning the
    // node by 30 degrees doesn't move its own origin, so directly under the root its global
    // translation stays at 10, 0, 0.
    EkzNode* lNode = LinkedNode(EkzCharacter::eHips, EkzDouble3(10.0, 0.0, 0.0));
    lNode->LclRotation.Set(EkzDouble3(0.0, 0.0, 30.0));
    ASSERT_TRUE(mPose->GetLocalPosition(EkzCharacter::eHips, lT, lR, lS));
    EXPECT_EQ(lT, EkzVector4(10.0, 0.0, 0.0, 1.0));
    EXPECT_EQ(lR, EkzVector4(0.0, 0.0, 30.0, 1.0));
    EXPECT_EQ(lS, EkzVector4(1.0, 1.0, 1.0, 1.0));
    ASSERT_TRUE(mPose->GetGlobalPosition(EkzCharacter::eHips, lGlobal));
    EXPECT_NEAR(lGlobal.GetT()[0], 10.0, 1e-12);
    EXPECT_NEAR(lGlobal.GetT()[1], 0.0, 1e-12);
}

TEST_F(EkzCharacterPoseTest, ResetEmptiesTheSceneAndMakesANewCharacter)
{
    LinkedNode(EkzCharacter::eHips, EkzDouble3(1.0, 0.0, 0.0));
    mPose->Reset();
    EXPECT_EQ(mPose->GetRootNode()->GetChildCount(), 0);
    ASSERT_EQ(mPose->GetPoseScene()->GetCharacterCount(), 1);
    EXPECT_STREQ(mPose->GetCharacter()->GetName(), "PoseCharacter");
    // The character is fetched again through the pose, since Reset has replaced the one that held
    // the link.
    EXPECT_FALSE(mPose->GetCharacter()->GetCharacterLink(EkzCharacter::eHips));
}

TEST_F(EkzCharacterPoseTest, CopyLeavesThePoseWithoutSceneUntilReset)
{
    EkzCharacterPose* lOther = EkzCharacterPose::Create(mManager, "other");
    // Copy takes over the name but not the scene: the target loses the scene it was created with
    // and shares none with the source. Until Reset the accessors return null and the slot queries
    // return false.
    lOther->Copy(*mPose);
    EXPECT_STREQ(lOther->GetName(), "pose");
    EXPECT_EQ(lOther->GetPoseScene(), nullptr);
    EXPECT_EQ(lOther->GetRootNode(), nullptr);
    EXPECT_EQ(lOther->GetCharacter(), nullptr);
    EkzAMatrix lMatrix;
    EkzVector4 lT, lR, lS;
    EXPECT_FALSE(lOther->GetOffset(EkzCharacter::eHips, lMatrix));
    EXPECT_FALSE(lOther->GetLocalPosition(EkzCharacter::eHips, lT, lR, lS));
    EXPECT_FALSE(lOther->GetGlobalPosition(EkzCharacter::eHips, lMatrix));
    // A copy again, and a clone from no scene, are harmless.
    lOther->Copy(*mPose);
    // The cast selects the overload taking a scene, as opposed to the one taking a clone type.
    lOther->Clone(static_cast<EkzScene*>(nullptr));
    lOther->Reset();
    ASSERT_NE(lOther->GetPoseScene(), nullptr);
    EXPECT_NE(lOther->GetPoseScene(), mPose->GetPoseScene());
    EXPECT_STREQ(lOther->GetCharacter()->GetName(), "PoseCharacter");
}

// Until scenes clone their content, the clone's scene is a new scene of its own.
TEST_F(EkzCharacterPoseTest, DeepCloneOwnsAnotherScene)
{
    EkzObject* lObject = mPose->Clone(EkzObject::eDeepClone);
    ASSERT_NE(lObject, nullptr);
    ASSERT_TRUE(lObject->Is<EkzCharacterPose>());
    EkzCharacterPose* lClone = static_cast<EkzCharacterPose*>(lObject);
    ASSERT_NE(lClone->GetPoseScene(), nullptr);
    EXPECT_NE(lClone->GetPoseScene(), mPose->GetPoseScene());
    // Destroying the source takes its scene along, so the checks that follow would fail if the
    // clone depended on that scene.
    mPose->Destroy();
    ASSERT_NE(lClone->GetPoseScene(), nullptr);
    EXPECT_NE(lClone->GetPoseScene()->GetRootNode(), nullptr);
}

TEST_F(EkzCharacterPoseTest, DestroyingThePoseDestroysItsSceneNodesAndCharacter)
{
    EkzScene* lHolder = EkzScene::Create(mManager, "holder");
    ASSERT_EQ(lHolder->CreateCharacterPose("held"), 0);
    EkzCharacterPose* lPose = lHolder->GetCharacterPose(0);
    EkzScene* lScene = lPose->GetPoseScene();
    // The node is never added below the root node, so it must go because it belongs to the scene,
    // not because it is part of the node tree.
    EkzNode* lNode = EkzNode::Create(lScene, "joint");
    EkzCharacterLink lLink;
    lLink.mNode = lNode;
    ASSERT_TRUE(lPose->GetCharacter()->SetCharacterLink(EkzCharacter::eHips, lLink));
    // Counted after the pose was created, so its scene is included and the count must drop by
    // exactly one.
    const int lDocuments = mManager->GetDocumentCount();
    // A watcher outside the pose loses its links to whatever is destroyed.
    EkzObject* lWatcher = EkzObject::Create(mManager, "watcher");
    // The node and the character can't be inspected once they are destroyed. The watcher outlives
    // them, and its source count falling from two to zero shows that both are gone.
    ASSERT_TRUE(lWatcher->RootProperty.ConnectSrcObject(lNode));
    ASSERT_TRUE(lWatcher->RootProperty.ConnectSrcObject(lPose->GetCharacter()));

    lHolder->DestroyCharacterPose(0);
    EXPECT_EQ(mManager->GetDocumentCount(), lDocuments - 1);
    EXPECT_EQ(lHolder->GetCharacterPoseCount(), 0);
    EXPECT_EQ(lWatcher->RootProperty.GetSrcObjectCount(), 0);
}

// The manager destroys documents in registration order: a pose's scene registered after the scene
// holding the pose must stay after it once a scene destruction flushes the registry, even when it
// sits at a lower address (here it takes the block of a scene destroyed just before).
TEST(EkzCharacterPoseTeardownTest, FlushKeepsThePoseSceneAfterItsHolder)
{
    EkzManager* lManager = EkzManager::Create();
    EkzScene* lFreed = EkzScene::Create(lManager, "freed");
    EkzScene* lHolder = EkzScene::Create(lManager, "holder");
    // Has to happen before the pose is created, so that the freed block is available to the pose's
    // scene.
    lFreed->Destroy();
    EkzCharacterPose* lPose = lHolder->GetCharacterPose(lHolder->CreateCharacterPose("pose"));
    ASSERT_NE(lPose, nullptr);
    EkzScene* lPoseScene = lPose->GetPoseScene();
    ASSERT_NE(lPoseScene, nullptr);
    EkzNode::Create(lPoseScene, "posed");

    // A scene destroyed while the destruction depth is up queues its entry; the flush drops it.
    EkzScene* lGone = EkzScene::Create(lManager, "gone");
    // Raising the depth by hand defers the removal of the scene's registry entry; the matching
    // decrease triggers the flush under test. The two calls must stay paired around the
    // destruction.
    lManager->IncreaseDestroyingSceneFlag();
    lGone->Destroy();
    lManager->DecreaseDestroyingSceneFlag();

    // -1 stands for not found. With the holder at 0 or above, a pose scene missing from the
    // registry also fails the comparison below, because -1 is not greater.
    int lHolderAt = -1;
    int lPoseSceneAt = -1;
    for (int i = 0; i < lManager->GetDocumentCount(); ++i)
    {
        if (lManager->GetDocument(i) == lHolder)
            lHolderAt = i;
        else if (lManager->GetDocument(i) == lPoseScene)
            lPoseSceneAt = i;
    }
    ASSERT_GE(lHolderAt, 0);
    EXPECT_GT(lPoseSceneAt, lHolderAt);
    // The holder goes first and takes its pose's scene with it.
    lManager->Destroy();
}
