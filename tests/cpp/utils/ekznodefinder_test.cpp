#include "ekzsdk/utils/ekznodefinder.h"

#include "core/liveblocks.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekznode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class EkzNodeFinderTest : public AllLiveBlocks
{
protected:
    void SetUp() override
    {
        AllLiveBlocks::SetUp();
        mManager = EkzManager::Create();
        mScene = EkzScene::Create(mManager, "scene");
    }
    void TearDown() override
    {
        mManager->Destroy();
        EXPECT_EQ(Live(), 0);
        AllLiveBlocks::TearDown();
    }
    // A top node with the named children, in order.
    EkzNode* Hierarchy(EkzScene* pScene, const char* pTop, const std::vector<const char*>& pChildren)
    {
        EkzNode* lTop = EkzNode::Create(pScene, pTop);
        pScene->GetRootNode()->AddChild(lTop);
        for (const char* lName : pChildren)
            lTop->AddChild(EkzNode::Create(pScene, lName));
        return lTop;
    }
    std::vector<std::string> Names(const EkzArray<EkzNode*>& pNodes)
    {
        std::vector<std::string> lNames;
        for (int i = 0; i < pNodes.GetCount(); ++i)
            lNames.push_back(pNodes[i]->GetName());
        return lNames;
    }

    EkzManager* mManager = nullptr;
    EkzScene* mScene = nullptr;
};
} // namespace

TEST_F(EkzNodeFinderTest, NodesNamedLikeAnEarlierNodeAreDuplicatesInVisitingOrder)
{
    EkzNode* lTop = Hierarchy(mScene, "A", {"B", "A", "A", "arm", "Arm"});
    EkzNodeFinderDuplicateName lFinder(nullptr);
    EXPECT_TRUE(lFinder.GetState(EkzNodeFinderDuplicateName::eCheckNodeName));
    EXPECT_FALSE(lFinder.GetState(EkzNodeFinderDuplicateName::eCheckMaterialName));
    EXPECT_TRUE(lFinder.GetState(EkzNodeFinderDuplicateName::eCheckGenericNodeName));
    EXPECT_FALSE(lFinder.GetState(9));
    EkzArray<EkzNode*>& lFound = lFinder.Apply(*lTop);
    EXPECT_EQ(Names(lFound), (std::vector<std::string>{"A", "A"}));
    EXPECT_EQ(lFinder.GetDuplicateNodeArray().GetCount(), 2);
    EXPECT_EQ(lFinder.GetDuplicateNodeArray()[0], lTop->GetChild(1));
    EXPECT_EQ(lFinder.GetNodeArray().GetCount(), 6);

    // A second walk without a reset meets the names of the first.
    EkzNode* lOther = Hierarchy(mScene, "B", {"New"});
    lFinder.Apply(*lOther);
    EXPECT_EQ(Names(lFinder.GetDuplicateNodeArray()), (std::vector<std::string>{"A", "A", "B"}));
    lFinder.Reset();
    EXPECT_EQ(lFinder.GetNodeArray().GetCount(), 0);
    EXPECT_EQ(lFinder.GetDuplicateNodeArray().GetCount(), 0);
    EXPECT_TRUE(lFinder.GetState(EkzNodeFinderDuplicateName::eCheckNodeName));
}

TEST_F(EkzNodeFinderTest, NodeNamesOffGathersEveryNodeAndReportsNone)
{
    EkzNode* lTop = Hierarchy(mScene, "A", {"A"});
    EkzNodeFinderDuplicateName lFinder(nullptr);
    lFinder.SetState(EkzNodeFinderDuplicateName::eCheckNodeName, false);
    EXPECT_EQ(lFinder.Apply(*lTop).GetCount(), 0);
    lFinder.Apply(*lTop);
    EXPECT_EQ(lFinder.GetNodeArray().GetCount(), 4);
    EXPECT_EQ(lFinder.GetDuplicateNodeArray().GetCount(), 0);
}

TEST_F(EkzNodeFinderTest, ANameBelowTheReferenceScenesRootIsADuplicateAtOnce)
{
    EkzScene* lReference = EkzScene::Create(mManager, "reference");
    Hierarchy(lReference, "Body", {"Arm"});
    EkzNode* lTop = Hierarchy(mScene, "Arm", {"Leg", "RootNode"});
    EkzNodeFinderDuplicateName lFinder(lReference);
    lFinder.Apply(*lTop);
    // The reference scene's root node itself takes no part.
    EXPECT_EQ(Names(lFinder.GetDuplicateNodeArray()), (std::vector<std::string>{"Arm"}));
}

TEST_F(EkzNodeFinderTest, AVeryDeepHierarchyIsWalkedWithoutRecursion)
{
    EkzNode* lParent = mScene->GetRootNode();
    EkzNode* lTop = nullptr;
    for (int i = 0; i < 2000; ++i)
    {
        EkzNode* lNode = EkzNode::Create(mScene, i % 2 ? "odd" : ("n" + std::to_string(i)).c_str());
        lParent->AddChild(lNode);
        if (!lTop)
            lTop = lNode;
        lParent = lNode;
    }
    EkzNodeFinderDuplicateName lFinder(nullptr);
    EXPECT_EQ(lFinder.Apply(*lTop).GetCount(), 999);
}
