/*
 * Checks which nodes a container collects from a hierarchy for each depth setting, in what order,
 * and what stops the walk. The fixture builds a small tree in a scene, and most tests compare the
 * collected names with an expected list. Names stand in for the nodes, so they must be unique
 * within a test to tell nodes apart. A container accumulates over calls, which is why the helper
 * uses a new one each time and some tests keep one on purpose.
 */
#include "ekzsdk/scene/ekzobjectscontainer.h"

#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzcamera.h"
#include "ekzsdk/scene/geometry/ekznode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Root with children A and B; A has A1 and A2, B has B1 and B2.
class EkzObjectsContainerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mManager = EkzManager::Create();
        mScene = static_cast<EkzScene*>(mManager->CreateNewObjectFromClassId(EkzScene::ClassId, "Scene"));
        // A fatal failure here makes the test framework skip the test body, so the tests may use
        // mScene and the nodes without checks. TearDown still runs and destroys the manager.
        ASSERT_NE(mScene, nullptr);
        mRoot = mScene->GetRootNode();
        // Siblings are found in the order they are added, and the expected lists rely on that.
        mA = Node("A", mRoot);
        mB = Node("B", mRoot);
        mA1 = Node("A1", mA);
        mA2 = Node("A2", mA);
        mB1 = Node("B1", mB);
        mB2 = Node("B2", mB);
    }
    void TearDown() override { mManager->Destroy(); }

    EkzNode* Node(const char* pName, EkzNode* pParent)
    {
        EkzNode* lNode = EkzNode::Create(mScene, pName);
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and does not
        // compile in a function that has a result.
        EXPECT_TRUE(lNode && pParent->AddChild(lNode));
        return lNode;
    }
    static std::vector<std::string> Names(const EkzObjectsContainer& pContainer)
    {
        std::vector<std::string> lNames;
        for (int i = 0; i < pContainer.mNodes.GetCount(); ++i)
            lNames.push_back(pContainer.mNodes[i]->GetName());
        return lNames;
    }
    // Works on a container of its own, so results never mix between calls. It also checks that the
    // start node is remembered, even though that node is not among the names.
    static std::vector<std::string> Extract(EkzNode* pStart, EkzObjectsContainer::EDepth pDepth,
                                            const EkzArray<EkzNodeAttribute::EType>& pExcluded = {})
    {
        EkzObjectsContainer lContainer;
        lContainer.ExtractSceneObjects(pStart, pDepth, pExcluded);
        EXPECT_EQ(lContainer.mStartNode, pStart);
        return Names(lContainer);
    }

    EkzManager* mManager = nullptr;
    EkzScene* mScene = nullptr;
    EkzNode* mRoot = nullptr;
    EkzNode *mA = nullptr, *mB = nullptr, *mA1 = nullptr, *mA2 = nullptr, *mB1 = nullptr, *mB2 = nullptr;
};

typedef std::vector<std::string> NameList;

TEST_F(EkzObjectsContainerTest, EachDepthTakesItsPartOfTheHierarchyParentsFirst)
{
    // This inherit type leaves the parent's scaling out, which is what the third depth looks for.
    // A1, B2 and later BelowA2 get it; the other nodes keep the default.
    mA1->SetTransformationInheritType(EkzTransform::eInheritRrs);
    mB2->SetTransformationInheritType(EkzTransform::eInheritRrs);
    // Below a node that is passed over the walk goes on.
    EkzNode* lBelowA2 = Node("BelowA2", mA2);
    lBelowA2->SetTransformationInheritType(EkzTransform::eInheritRrs);

    EXPECT_EQ(Extract(mRoot, EkzObjectsContainer::eChildrenOnly), (NameList{"A", "B"}));
    // Depth first: the whole branch of A, down to BelowA2, comes before B.
    EXPECT_EQ(Extract(mRoot, EkzObjectsContainer::eWholeSubtree),
              (NameList{"A", "A1", "A2", "BelowA2", "B", "B1", "B2"}));
    // A and B are direct children and A2 and B1 inherit scaling, so none of them is taken. BelowA2
    // is found although its parent A2 was passed over.
    EXPECT_EQ(Extract(mRoot, EkzObjectsContainer::eScaleNotInheritedBelowChildren),
              (NameList{"A1", "BelowA2", "B2"}));
    EXPECT_EQ(Extract(mA, EkzObjectsContainer::eWholeSubtree), (NameList{"A1", "A2", "BelowA2"}));
}

TEST_F(EkzObjectsContainerTest, AnExcludedAttributeKindPrunesItsWholeSubtree)
{
    EkzCamera* lCamera =
        static_cast<EkzCamera*>(mManager->CreateNewObjectFromClassId(EkzCamera::ClassId, "Cam", mScene));
    ASSERT_TRUE(mA->AddNodeAttribute(lCamera));
    EkzArray<EkzNodeAttribute::EType> lExcluded;
    lExcluded.Add(EkzNodeAttribute::eCamera);

    // A1 and A2 carry no camera themselves; they are gone because the walk does not go below A.
    EXPECT_EQ(Extract(mRoot, EkzObjectsContainer::eWholeSubtree, lExcluded), (NameList{"B", "B1", "B2"}));
    EXPECT_EQ(Extract(mRoot, EkzObjectsContainer::eChildrenOnly, lExcluded), (NameList{"B"}));
    // The same camera is still on A, but now lights are excluded, so A comes back. It is the
    // attribute's kind that counts, not having an attribute.
    lExcluded.SetAt(0, EkzNodeAttribute::eLight);
    EXPECT_EQ(Extract(mRoot, EkzObjectsContainer::eChildrenOnly, lExcluded), (NameList{"A", "B"}));
}

TEST_F(EkzObjectsContainerTest, NodesOutsideAnySceneAreTakenAtEveryDepthAndExtractionsAppend)
{
    EkzNode* lParent = EkzNode::Create(mManager, "Parent");
    EkzNode* lChild = EkzNode::Create(mManager, "Child");
    EkzNode* lGrandchild = EkzNode::Create(mManager, "Grandchild");
    ASSERT_TRUE(lParent->AddChild(lChild) && lChild->AddChild(lGrandchild));

    // Outside a scene a node counts as not inheriting the scaling.
    EkzObjectsContainer lContainer;
    lContainer.ExtractSceneObjects(lParent, EkzObjectsContainer::eScaleNotInheritedBelowChildren, {});
    lContainer.ExtractSceneObjects(mRoot, EkzObjectsContainer::eChildrenOnly, {});
    // Child is missing although it too is outside a scene, because this depth starts below the
    // direct children. A and B from the second call follow Grandchild in the same list.
    EXPECT_EQ(Names(lContainer), (NameList{"Grandchild", "A", "B"}));
    // Unlike the node list, the start node is replaced by the latest call.
    EXPECT_EQ(lContainer.mStartNode, mRoot);
    // Nothing here is animated, so taking nodes adds no curve nodes.
    EXPECT_EQ(lContainer.mTranslationCurveNodes.GetCount(), 0);
    EXPECT_EQ(lContainer.mScalingCurveNodes.GetCount(), 0);
}

TEST_F(EkzObjectsContainerTest, AHierarchyClosedIntoACycleEndsTheWalk)
{
    // AddChild refuses a cycle; only a raw connection can make one.
    EXPECT_FALSE(mA1->AddChild(mA));
    EXPECT_FALSE(mA->AddChild(mA));
    EXPECT_FALSE(mA->AddChild(nullptr));
    // A is now both parent and child of A1. The tree still hangs on the root, so a walk from there
    // enters the loop.
    ASSERT_TRUE(mA1->RootProperty.ConnectSrcObject(mA));

    EXPECT_EQ(Extract(mRoot, EkzObjectsContainer::eWholeSubtree),
              (NameList{"A", "A1", "A2", "B", "B1", "B2"}));
    // A is met again below A1, but as the start node it is left out, just as it is without a loop.
    EXPECT_EQ(Extract(mA, EkzObjectsContainer::eWholeSubtree), (NameList{"A1", "A2"}));
    // Two nodes that are each other's parent are evaluated up to the first one met twice.
    EkzNode* lX = EkzNode::Create(mManager, "X");
    EkzNode* lY = EkzNode::Create(mManager, "Y");
    ASSERT_TRUE(lX->AddChild(lY) && lY->RootProperty.ConnectSrcObject(lX));
    ASSERT_EQ(lX->GetParent(), lY);
    ASSERT_EQ(lY->GetParent(), lX);
    lX->LclTranslation.Set(EkzDouble3(1.0, 0.0, 0.0));
    lY->LclTranslation.Set(EkzDouble3(0.0, 2.0, 0.0));
    // From X the chain is X, then Y, then X again, where it ends. Each translation counts once:
    // (1, 0, 0) and (0, 2, 0) give (1, 2, 0).
    const EkzVector4 lGlobal = lX->EvaluateGlobalTransform().GetT();
    EXPECT_EQ(lGlobal[0], 1.0);
    EXPECT_EQ(lGlobal[1], 2.0);
    // The local transform takes no parent into account, so the 2 from Y does not appear.
    EXPECT_EQ(lX->EvaluateLocalTransform().GetT()[1], 0.0);
}
} // namespace

TEST_F(EkzObjectsContainerTest, TheSceneFormStartsAtTheRootAndNullsExtractNothing)
{
    EkzObjectsContainer lContainer;
    lContainer.ExtractSceneObjects(mScene, EkzObjectsContainer::eChildrenOnly, {});
    EXPECT_EQ(lContainer.mStartNode, mRoot);
    EXPECT_EQ(Names(lContainer), (std::vector<std::string>{"A", "B"}));
    // The cast chooses between the scene and the node overload. After all the null calls the list
    // is as before, which shows that they neither add nor clear.
    lContainer.ExtractSceneObjects(static_cast<EkzScene*>(nullptr), EkzObjectsContainer::eWholeSubtree, {});
    lContainer.ExtractNodesAnimCurveNodes(nullptr, EkzObjectsContainer::eWholeSubtree, {});
    lContainer.ExtractAnimCurveNodes(nullptr);
    EXPECT_FALSE(lContainer.InheritsScale(nullptr));
    EXPECT_EQ(Names(lContainer), (std::vector<std::string>{"A", "B"}));
    // The step on its own extracts the node and, by the depth, what lies below it.
    lContainer.ExtractNodesAnimCurveNodes(mB, EkzObjectsContainer::eWholeSubtree, {});
    // B is here twice: it was collected as a child of the root, and now again as the node this
    // step starts with. Nodes already in the container are not filtered out.
    EXPECT_EQ(Names(lContainer), (std::vector<std::string>{"A", "B", "B", "B1", "B2"}));
}
