#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/fileio/ekzglobalsettings.h"
#include "ekzsdk/scene/constraint/ekzcharacter.h"
#include "ekzsdk/scene/constraint/ekzcharacterpose.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/shading/ekzsurfacephong.h"
#include "ekzsdk/utils/ekzclonemanager.h"

#include <gtest/gtest.h>

namespace
{
struct Live
{
    EkzObject* mObject;
    EkzUInt64 mId;
};

Live LiveOf(EkzObject* pObject)
{
    return Live{pObject, pObject->GetUniqueID()};
}

// Root -> A -> B, B's mesh using a material that a node of a second scene uses too, and a
// character pose whose scene holds a posed node.
class SceneCloneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mManager = EkzManager::Create();
        mScene = EkzScene::Create(mManager, "Scene");
        mOther = EkzScene::Create(mManager, "Other");
        mA = EkzNode::Create(mScene, "A");
        mB = EkzNode::Create(mScene, "B");
        mScene->GetRootNode()->AddChild(mA);
        mA->AddChild(mB);
        mMesh = EkzMesh::Create(mScene, "BMesh");
        mB->SetNodeAttribute(mMesh);
        // The shared material lives in the second scene.
        mShared = EkzSurfacePhong::Create(mOther, "Shared");
        mOwn = EkzSurfacePhong::Create(mScene, "Own");
        mB->AddMaterial(mShared);
        mB->AddMaterial(mOwn);
        mOtherNode = EkzNode::Create(mOther, "OtherNode");
        mOther->GetRootNode()->AddChild(mOtherNode);
        mOtherNode->AddMaterial(mShared);
        mPose = mScene->GetCharacterPose(mScene->CreateCharacterPose("Pose"));
        EkzNode* lPosed = EkzNode::Create(mPose->GetPoseScene(), "Posed");
        mPose->GetRootNode()->AddChild(lPosed);
        mScene->GetGlobalSettings().SetDefaultCamera("Producer Top");
    }
    void TearDown() override { mManager->Destroy(); }

    EkzManager* mManager = nullptr;
    EkzScene* mScene = nullptr;
    EkzScene* mOther = nullptr;
    EkzNode* mA = nullptr;
    EkzNode* mB = nullptr;
    EkzMesh* mMesh = nullptr;
    EkzSurfacePhong* mShared = nullptr;
    EkzSurfacePhong* mOwn = nullptr;
    EkzNode* mOtherNode = nullptr;
    EkzCharacterPose* mPose = nullptr;
};

TEST_F(SceneCloneTest, CloneBuildsNewHierarchyAndPoseScene)
{
    const int lNodes = mScene->GetNodeCount();
    EkzObject* lObject = mScene->Clone();
    ASSERT_NE(lObject, nullptr);
    ASSERT_TRUE(lObject->Is<EkzScene>());
    EkzScene* lClone = static_cast<EkzScene*>(lObject);

    EkzNode* lRoot = lClone->GetRootNode();
    ASSERT_NE(lRoot, nullptr);
    EXPECT_NE(lRoot, mScene->GetRootNode());
    EXPECT_STREQ(lRoot->GetName(), "RootNode");
    ASSERT_EQ(lRoot->GetChildCount(), 1);
    EkzNode* lA = lRoot->GetChild(0);
    EXPECT_NE(lA, mA);
    EXPECT_STREQ(lA->GetName(), "A");
    ASSERT_EQ(lA->GetChildCount(), 1);
    EkzNode* lB = lA->GetChild(0);
    EXPECT_NE(lB, mB);
    ASSERT_NE(lB->GetMesh(), nullptr);
    EXPECT_NE(lB->GetMesh(), mMesh);
    ASSERT_NE(lB->GetMaterial(0), nullptr);
    EXPECT_NE(lB->GetMaterial(0), mShared);
    EXPECT_EQ(lClone->GetNodeCount(), lNodes);

    // One settings object, with the copied values; the source is untouched.
    EXPECT_EQ(lClone->RootProperty.GetSrcObjectCount(EkzCriteria::ObjectType(EkzGlobalSettings::ClassId)), 1);
    EXPECT_EQ(lClone->GetGlobalSettings().GetDefaultCamera(), EkzString("Producer Top"));
    EXPECT_EQ(mScene->GetNodeCount(), lNodes);
    EXPECT_EQ(mB->GetMesh(), mMesh);

    ASSERT_EQ(lClone->GetCharacterPoseCount(), 1);
    EkzCharacterPose* lPose = lClone->GetCharacterPose(0);
    EXPECT_NE(lPose, mPose);
    ASSERT_NE(lPose->GetPoseScene(), nullptr);
    EXPECT_NE(lPose->GetPoseScene(), mPose->GetPoseScene());
    ASSERT_NE(lPose->GetRootNode(), nullptr);
    ASSERT_EQ(lPose->GetRootNode()->GetChildCount(), 1);
    EXPECT_STREQ(lPose->GetRootNode()->GetChild(0)->GetName(), "Posed");
    EXPECT_NE(lPose->GetCharacter(), nullptr);
    lClone->ForceKill();
}

TEST_F(SceneCloneTest, CloneTakesTheCloneOfTheRootNotANamesake)
{
    // A user node named like the root, made at a lower address or not, must not become the root.
    EkzNode* lNamesake = EkzNode::Create(mScene, "RootNode");
    mA->AddChild(lNamesake);
    EkzCloneManager::CloneSet lSet;
    EkzScene* lClone = static_cast<EkzScene*>(mScene->Clone(EkzObject::eDeepClone, nullptr, &lSet));
    ASSERT_NE(lClone, nullptr);
    const EkzCloneManager::CloneSet::RecordType* lEntry = lSet.Find(mScene->GetRootNode());
    ASSERT_NE(lEntry, nullptr);
    EXPECT_EQ(lClone->GetRootNode(), lEntry->GetValue().mClone);
    EXPECT_EQ(lClone->GetRootNode()->GetParent(), nullptr);
    EXPECT_EQ(lClone->GetRootNode()->GetChildCount(), 1);
    ASSERT_NE(lSet.Find(mB), nullptr);
    EXPECT_NE(lSet.Find(mB)->GetValue().mClone, nullptr);
    lClone->ForceKill();
}

TEST_F(SceneCloneTest, CloneIntoContainer)
{
    EkzScene* lHolder = EkzScene::Create(mManager, "Holder");
    EkzObject* lClone = mScene->Clone(EkzObject::eDeepClone, lHolder);
    ASSERT_NE(lClone, nullptr);
    EXPECT_TRUE(lHolder->RootProperty.IsConnectedSrcObject(lClone));
}

TEST_F(SceneCloneTest, ForceKillKeepsWhatServesOthers)
{
    const int lDocuments = mManager->GetDocumentCount();
    const Live lDying[] = {LiveOf(mScene), LiveOf(mA), LiveOf(mB), LiveOf(mMesh), LiveOf(mOwn),
                           LiveOf(mPose), LiveOf(mPose->GetPoseScene()), LiveOf(mPose->GetRootNode())};
    mScene->ForceKill();

    EXPECT_FALSE(EkzObject::GetWipeMode());
    EXPECT_EQ(mManager->GetDocumentCount(), lDocuments - 2);
    for (const Live& lLive : lDying)
        EXPECT_FALSE(mManager->IsLiveObject(lLive.mObject, lLive.mId)) << lLive.mObject;
    ASSERT_EQ(mOtherNode->GetMaterialCount(), 1);
    EXPECT_EQ(mOtherNode->GetMaterial(0), mShared);
    // The survivor is used by nobody that died: its scene and the other node only.
    EXPECT_EQ(mShared->RootProperty.GetDstObjectCount(), 2);
    EXPECT_TRUE(mManager->IsLiveObject(mShared, mShared->GetUniqueID()));
    // And the manager's destruction depth is back: a destruction now unregisters at once.
    EkzNode* lLater = EkzNode::Create(mOther, "Later");
    const Live lLaterLive = LiveOf(lLater);
    lLater->Destroy();
    EXPECT_FALSE(mManager->IsLiveObject(lLaterLive.mObject, lLaterLive.mId));
}

TEST_F(SceneCloneTest, ForceKillReachesNestedScenesAndCutsCharacterLinks)
{
    EkzScene* lNested = EkzScene::Create(mScene, "Nested");
    EkzNode* lNestedNode = EkzNode::Create(lNested, "NestedNode");
    const Live lNestedLive = LiveOf(lNested);
    const Live lNestedNodeLive = LiveOf(lNestedNode);
    // A character of the dying scene linked to a node of the surviving one.
    EkzCharacter* lCharacter = mScene->GetCharacter(mScene->CreateCharacter("Hero"));
    EkzCharacterLink lLink;
    lLink.mNode = mOtherNode;
    ASSERT_TRUE(lCharacter->SetCharacterLink(EkzCharacter::eHips, lLink));
    ASSERT_EQ(mOtherNode->GetCharacterLinkCount(), 1);

    mScene->ForceKill();
    EXPECT_FALSE(EkzObject::GetWipeMode());
    EXPECT_FALSE(mManager->IsLiveObject(lNestedLive.mObject, lNestedLive.mId));
    EXPECT_FALSE(mManager->IsLiveObject(lNestedNodeLive.mObject, lNestedNodeLive.mId));
    EXPECT_EQ(mOtherNode->GetCharacterLinkCount(), 0);
}
} // namespace
