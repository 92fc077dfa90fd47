#include "ekzsdk/scene/ekzpose.h"

#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekznode.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
EkzPose* AddPose(EkzManager* pManager, EkzScene* pScene, bool pBind, const std::vector<EkzNode*>& pNodes)
{
    EkzPose* lPose = EkzPose::Create(pManager, "pose");
    lPose->SetIsBindPose(pBind);
    for (EkzNode* lNode : pNodes)
        lPose->Add(lNode, EkzMatrix());
    if (pScene)
        pScene->AddPose(lPose);
    return lPose;
}
} // namespace

TEST(EkzPoseTest, GetBindPoseContainingAppendsEveryBindPoseOfEveryScene)
{
    EkzManager* lManager = EkzManager::Create();
    EkzScene* lFirst =
        static_cast<EkzScene*>(lManager->CreateNewObjectFromClassId(EkzScene::ClassId, "first"));
    EkzScene* lSecond =
        static_cast<EkzScene*>(lManager->CreateNewObjectFromClassId(EkzScene::ClassId, "second"));
    EkzNode* lNode = EkzNode::Create(lFirst, "node");
    EkzNode* lOther = EkzNode::Create(lFirst, "other");

    EkzPose* lInFirst = AddPose(lManager, lFirst, true, {lOther, lNode});
    AddPose(lManager, lFirst, false, {lNode});
    AddPose(lManager, lFirst, true, {lOther});
    EkzPose* lInSecond = AddPose(lManager, lSecond, true, {lNode});
    // A pose of no scene is not searched.
    AddPose(lManager, nullptr, true, {lNode});

    // The arrays are appended to, not replaced.
    EkzArray<EkzPose*> lPoses;
    EkzArray<int> lIndices;
    lPoses.Add(nullptr);
    lIndices.Add(-7);
    EXPECT_TRUE(EkzPose::GetBindPoseContaining(*lManager, lNode, lPoses, lIndices));
    ASSERT_EQ(lPoses.GetCount(), 3);
    ASSERT_EQ(lIndices.GetCount(), 3);
    EXPECT_EQ(lPoses[1], lInFirst);
    EXPECT_EQ(lIndices[1], 1);
    EXPECT_EQ(lPoses[2], lInSecond);
    EXPECT_EQ(lIndices[2], 0);

    // Nothing found is false even when the arrays hold earlier finds.
    EkzNode* lLoose = EkzNode::Create(lManager, "loose");
    EXPECT_FALSE(EkzPose::GetBindPoseContaining(*lManager, lLoose, lPoses, lIndices));
    EXPECT_FALSE(EkzPose::GetBindPoseContaining(*lManager, nullptr, lPoses, lIndices));
    EXPECT_EQ(lPoses.GetCount(), 3);
    lManager->Destroy();
}
