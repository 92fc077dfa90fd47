/*
 * Checks poses, which are lists of nodes with one matrix each, marked as bind or rest. A pose
 * keeps its nodes twice, as entries in a list and as connections of its "Nodes" property, and many
 * tests change one side and check that the other follows in the same order. Further tests cover
 * when adding a node is refused, how poses are copied, and how nodes are found by pointer or by
 * name. The static searches go through the poses of a scene or of all scenes and append what they
 * find.
 */
#include "ekzsdk/scene/ekzpose.h"

#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekznode.h"

#include "scene/scenetesthelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
// The pose is created in the manager and joins a scene just when pScene is given. The order of
// pNodes sets the entry indices that the searches report.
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

    // lNode goes second on purpose, so the reported index 1 can be told from a default of 0.
    EkzPose* lInFirst = AddPose(lManager, lFirst, true, {lOther, lNode});
    // Two poses that must not be found: a rest pose that has the node, and a bind pose that lacks
    // it.
    AddPose(lManager, lFirst, false, {lNode});
    AddPose(lManager, lFirst, true, {lOther});
    EkzPose* lInSecond = AddPose(lManager, lSecond, true, {lNode});
    // A pose of no scene is not searched.
    AddPose(lManager, nullptr, true, {lNode});

    // The arrays are appended to, not replaced.
    EkzArray<EkzPose*> lPoses;
    EkzArray<int> lIndices;
    // Placeholders at index 0. The finds have to start at index 1, and both arrays must grow
    // together for an index to belong to its pose.
    lPoses.Add(nullptr);
    lIndices.Add(-7);
    EXPECT_TRUE(EkzPose::GetBindPoseContaining(*lManager, lNode, lPoses, lIndices));
    // The placeholder plus one pose from each scene. The node was created in the first scene, yet
    // the second scene's pose is found as well.
    ASSERT_EQ(lPoses.GetCount(), 3);
    ASSERT_EQ(lIndices.GetCount(), 3);
    EXPECT_EQ(lPoses[1], lInFirst);
    EXPECT_EQ(lIndices[1], 1);
    EXPECT_EQ(lPoses[2], lInSecond);
    EXPECT_EQ(lIndices[2], 0);

    // Nothing found is false even when the arrays hold earlier finds.
    EkzNode* lLoose = EkzNode::Create(lManager, "loose");
    // The result tells whether this call found something, not whether the arrays hold anything;
    // they keep their three elements.
    EXPECT_FALSE(EkzPose::GetBindPoseContaining(*lManager, lLoose, lPoses, lIndices));
    EXPECT_FALSE(EkzPose::GetBindPoseContaining(*lManager, nullptr, lPoses, lIndices));
    EXPECT_EQ(lPoses.GetCount(), 3);
    lManager->Destroy();
}

namespace
{
// No rotation and unit scale, so two of these matrices differ in pX alone and a test can tell
// entries apart by one number.
EkzMatrix Translated(double pX)
{
    EkzMatrix lMatrix;
    lMatrix.SetTRS(EkzVector4(pX, 0.0, 0.0), EkzVector4(0.0, 0.0, 0.0), EkzVector4(1.0, 1.0, 1.0));
    return lMatrix;
}

// Builds on the scene fixture, which supplies the manager, the scene and the Node helper used
// below.
class EkzPoseEntriesTest : public SceneTest
{
protected:
    // Creating the pose in a scene makes it one of that scene's poses. This matters because bind
    // poses are compared with others of the scene, and the scene searches look there.
    EkzPose* Pose(bool pBind, EkzScene* pScene = nullptr)
    {
        EkzPose* lPose = EkzPose::Create(pScene ? pScene : mScene, pBind ? "bind" : "rest");
        lPose->SetIsBindPose(pBind);
        return lPose;
    }
    // Nodes a, b and c at x 1, 2 and 3.
    void FillABC(EkzPose* pPose, EkzNode*& pA, EkzNode*& pB, EkzNode*& pC)
    {
        pA = Node("a");
        pB = Node("b");
        pC = Node("c");
        pPose->Add(pA, Translated(1.0));
        pPose->Add(pB, Translated(2.0));
        pPose->Add(pC, Translated(3.0));
    }
    // The "Nodes" side of a pose, in connection order. It returns objects and not nodes, so the
    // result compares directly with EntryNodes.
    std::vector<EkzObject*> NodesOf(const EkzPose* pPose)
    {
        std::vector<EkzObject*> lSources;
        for (int i = 0; i < pPose->Nodes.GetSrcObjectCount(); ++i)
            lSources.push_back(pPose->Nodes.GetSrcObject(i));
        return lSources;
    }
    // The entry side of a pose, in index order. Both helpers should give the same vector after any
    // change to a pose.
    std::vector<EkzObject*> EntryNodes(const EkzPose* pPose)
    {
        std::vector<EkzObject*> lNodes;
        for (int i = 0; i < pPose->GetCount(); ++i)
            lNodes.push_back(pPose->GetNode(i));
        return lNodes;
    }
};

} // namespace

TEST_F(EkzPoseEntriesTest, APoseIsARestPoseUntilMadeABindPose)
{
    EkzPose* lPose = EkzPose::Create(mManager, "pose");
    EXPECT_TRUE(lPose->IsRestPose());
    EXPECT_FALSE(lPose->IsBindPose());
    EXPECT_STREQ(lPose->GetTypeName(), "RestPose");
    lPose->SetIsBindPose(true);
    EXPECT_TRUE(lPose->IsBindPose());
    EXPECT_STREQ(lPose->GetTypeName(), "BindPose");
    // The property is there for connections at run time: it is not written to files, and it is
    // part of the class instead of being added dynamically.
    EXPECT_TRUE(lPose->Nodes.GetFlag(EkzPropertyFlags::eNotSavable));
    EXPECT_TRUE(lPose->Nodes.GetFlag(EkzPropertyFlags::eStatic));
    // The casts choose between the overload for a container object and the one for a manager; null
    // gives no pose in either.
    EXPECT_EQ(EkzPose::Create(static_cast<EkzObject*>(nullptr), "pose"), nullptr);
    EXPECT_EQ(EkzPose::Create(static_cast<EkzManager*>(nullptr), "pose"), nullptr);
}

TEST_F(EkzPoseEntriesTest, AddingANodeAgainAnswersItsEntryOrRefusesAnotherMatrix)
{
    EkzPose* lPose = Pose(true);
    EkzNode* lNode = Node("node");
    EXPECT_EQ(lPose->Add(nullptr, EkzMatrix()), -1);
    EXPECT_EQ(lPose->Add(lNode, Translated(1.0), true), 0);
    // The matrix equals the stored one, so the existing index 0 comes back even though the last
    // argument forbids a second matrix.
    EXPECT_EQ(lPose->Add(lNode, Translated(1.0), false, false), 0);
    // With another matrix and the last argument false the answer is -1, and the entry is not
    // changed.
    EXPECT_EQ(lPose->Add(lNode, Translated(2.0), false, false), -1);
    // Allowed: the first entry stays as it was.
    EXPECT_EQ(lPose->Add(lNode, Translated(2.0), false, true), 0);
    EXPECT_EQ(lPose->GetCount(), 1);
    EXPECT_TRUE(lPose->GetMatrix(0) == Translated(1.0));
    // Still local from the first call, although the later ones passed false: neither matrix nor
    // flag is updated by adding again.
    EXPECT_TRUE(lPose->IsLocalMatrix(0));
    EXPECT_EQ(NodesOf(lPose), std::vector<EkzObject*>{lNode});

    // Entries outside the list.
    for (int lIndex : {-1, 1, 50})
    {
        EXPECT_EQ(lPose->GetNode(lIndex), nullptr);
        EXPECT_TRUE(lPose->GetMatrix(lIndex) == EkzMatrix());
        EXPECT_FALSE(lPose->IsLocalMatrix(lIndex));
        EXPECT_FALSE(lPose->SetMatrix(lIndex, Translated(5.0)));
        EXPECT_STREQ(lPose->GetNodeName(lIndex).GetCurrentName(), "");
    }
    // Removing outside the range is ignored; the one entry survives.
    lPose->Remove(-1);
    lPose->Remove(1);
    EXPECT_EQ(lPose->GetCount(), 1);
    EXPECT_TRUE(Pose(false)->GetMatrix(0) == EkzMatrix());
    // This is the way to replace a matrix, which adding the node again does not do.
    EXPECT_TRUE(lPose->SetMatrix(0, Translated(5.0)));
    EXPECT_TRUE(lPose->GetMatrix(0) == Translated(5.0));
}

TEST_F(EkzPoseEntriesTest, BindPosesAgreeOnTheirNodesMatricesUnlessAskedOtherwise)
{
    EkzNode* lNode = Node("node");
    EkzPose* lFirst = Pose(true);
    ASSERT_EQ(lFirst->Add(lNode, Translated(1.0)), 0);
    EkzPose* lSecond = Pose(true);
    // The node is new to lSecond, but lFirst in the same scene holds it at x 1. Two bind poses
    // would then disagree on one node, so x 2 is refused.
    EXPECT_EQ(lSecond->Add(lNode, Translated(2.0), false, false), -1);
    // Within 1e-6 is equal.
    EXPECT_EQ(lSecond->Add(lNode, Translated(1.0 + 1e-7), false, false), 0);
    EkzPose* lThird = Pose(true);
    // Passing true as the last argument permits the disagreement, here x 2 against 1 in the
    // earlier poses.
    EXPECT_EQ(lThird->Add(lNode, Translated(2.0), false, true), 0);
    // A rest pose never looks at the others.
    EkzPose* lRest = Pose(false);
    EXPECT_EQ(lRest->Add(lNode, Translated(3.0), false, false), 0);
    // Nor is a bind pose of no scene looked at.
    EkzNode* lOther = Node("other");
    EkzPose* lLoose = EkzPose::Create(mManager, "loose");
    lLoose->SetIsBindPose(true);
    ASSERT_EQ(lLoose->Add(lOther, Translated(9.0)), 0);
    // x 1 is accepted although lLoose has the same node at x 9, since that pose was created in the
    // manager and belongs to no scene.
    EXPECT_EQ(Pose(true)->Add(lOther, Translated(1.0), false, false), 0);
}

TEST_F(EkzPoseEntriesTest, RemovingAnEntryKeepsNodesInEntryOrder)
{
    EkzPose* lPose = Pose(false);
    EkzNode* lA = nullptr;
    EkzNode* lB = nullptr;
    EkzNode* lC = nullptr;
    FillABC(lPose, lA, lB, lC);
    // b and c move down one place, so b with x 2 is now entry 0 and c is entry 1. Matrix and node
    // have to move together.
    lPose->Remove(0);
    EXPECT_EQ(EntryNodes(lPose), (std::vector<EkzObject*>{lB, lC}));
    EXPECT_EQ(NodesOf(lPose), (std::vector<EkzObject*>{lB, lC}));
    EXPECT_TRUE(lPose->GetMatrix(0) == Translated(2.0));
    EXPECT_EQ(lPose->Find(lC), 1);
    EXPECT_EQ(lPose->Find(lA), -1);
    // The cast is needed because Find also takes a name; a null node is simply not found.
    EXPECT_EQ(lPose->Find(static_cast<const EkzNode*>(nullptr)), -1);
}

TEST_F(EkzPoseEntriesTest, ANodeTakenOutOfNodesTakesItsEntryAlong)
{
    EkzPose* lPose = Pose(true);
    EkzNode* lA = nullptr;
    EkzNode* lB = nullptr;
    EkzNode* lC = nullptr;
    FillABC(lPose, lA, lB, lC);
    // Works from the connection side: no entry is removed by hand, yet the count falls to 2 and c,
    // with x 3, moves from index 2 to 1.
    ASSERT_TRUE(lPose->Nodes.DisconnectSrcObject(lB));
    ASSERT_EQ(lPose->GetCount(), 2);
    EXPECT_EQ(EntryNodes(lPose), (std::vector<EkzObject*>{lA, lC}));
    EXPECT_TRUE(lPose->GetMatrix(0) == Translated(1.0));
    EXPECT_TRUE(lPose->GetMatrix(1) == Translated(3.0));

    // The same after a copy, whose entries take their nodes from "Nodes" when next used.
    EkzPose* lCopy = Pose(true);
    lCopy->Copy(*lPose);
    // Comes straight after the copy, before any entry has been read. The entries must still be
    // matched to the right nodes, or c would end up with the matrix of a.
    ASSERT_TRUE(lCopy->Nodes.DisconnectSrcObject(lA));
    ASSERT_EQ(lCopy->GetCount(), 1);
    EXPECT_EQ(lCopy->GetNode(0), lC);
    EXPECT_TRUE(lCopy->GetMatrix(0) == Translated(3.0));

    // A node destroyed leaves every pose, in a scene or not.
    EkzPose* lLoose = EkzPose::Create(mManager, "loose");
    lLoose->Add(lC, Translated(4.0));
    // Three poses hold c: lPose beside a, lCopy and lLoose alone. They are left with 1, 0 and 0
    // entries, and lC must not be used from here on.
    lC->Destroy();
    EXPECT_EQ(lPose->GetCount(), 1);
    EXPECT_EQ(lCopy->GetCount(), 0);
    EXPECT_EQ(lLoose->GetCount(), 0);
    EXPECT_EQ(NodesOf(lPose), std::vector<EkzObject*>{lA});
}

TEST_F(EkzPoseEntriesTest, FindAnswersEachNodesEntryAsEntriesComeAndGo)
{
    // Whatever changed the entries, each node is found at its place in entry order.
    EkzPose* lPose = Pose(false);
    // Keeps all five nodes whatever the pose does, so that nodes no longer in the pose can be
    // checked for -1.
    std::vector<EkzNode*> lNodes;
    for (const char* lName : {"a", "b", "c", "d", "e"})
    {
        lNodes.push_back(Node(lName));
        // The size is taken after the push, so a to e get x 1 to 5.
        lPose->Add(lNodes.back(), Translated(static_cast<double>(lNodes.size())));
    }
    // Works out the expected index afresh from the current entries, by a plain search, and
    // compares it with Find for every node. pWhen names the step in a failure message.
    auto lCheck = [&](const char* pWhen) {
        const std::vector<EkzObject*> lEntries = EntryNodes(lPose);
        for (EkzNode* lNode : lNodes)
        {
            const auto lAt = std::find(lEntries.begin(), lEntries.end(), lNode);
            const int lExpected = lAt == lEntries.end() ? -1 : static_cast<int>(lAt - lEntries.begin());
            EXPECT_EQ(lPose->Find(lNode), lExpected) << pWhen << " " << lNode->GetName();
        }
    };
    lCheck("added");
    // Two are taken out with no lookup in between, so positions shift by different amounts: c goes
    // from 2 to 1 and e from 4 to 2.
    ASSERT_TRUE(lPose->Nodes.DisconnectSrcObject(lNodes[1]));
    ASSERT_TRUE(lPose->Nodes.DisconnectSrcObject(lNodes[3]));
    lCheck("two taken out of Nodes");
    lPose->Remove(0);
    lCheck("first entry removed");
    // Left are c and e, so b comes in at the end as index 2 instead of its old place. Its entry is
    // a new one with x 9, not the earlier 2.
    EXPECT_EQ(lPose->Add(lNodes[1], Translated(9.0)), 2);
    lCheck("one added again");
    EXPECT_TRUE(lPose->GetMatrix(2) == Translated(9.0));
    EXPECT_EQ(EntryNodes(lPose), (std::vector<EkzObject*>{lNodes[2], lNodes[4], lNodes[1]}));
}

TEST_F(EkzPoseEntriesTest, CopyTakesTheKindAndTheEntriesWithTheirNodesFromNodes)
{
    EkzPose* lFrom = Pose(true);
    EkzNode* lA = Node("a");
    EkzNode* lB = Node("b");
    lFrom->Add(lA, Translated(1.0), true);
    lFrom->Add(lB, Translated(2.0));
    // Starts as a rest pose so that the change of kind by Copy can be seen.
    EkzPose* lTo = Pose(false);
    EXPECT_EQ(&lTo->Copy(*lFrom), lTo);
    EXPECT_TRUE(lTo->IsBindPose());
    EXPECT_EQ(EntryNodes(lTo), (std::vector<EkzObject*>{lA, lB}));
    EXPECT_EQ(NodesOf(lTo), (std::vector<EkzObject*>{lA, lB}));
    EXPECT_TRUE(lTo->GetMatrix(1) == Translated(2.0));
    // The local flag is copied per entry: a was added as local, b was not.
    EXPECT_TRUE(lTo->IsLocalMatrix(0));
    EXPECT_FALSE(lTo->IsLocalMatrix(1));
    // Copying from itself or from another class changes nothing.
    EXPECT_EQ(&lTo->Copy(*lTo), lTo);
    // lA is a node and not a pose. Copy still returns the pose it was called on, with its entries
    // kept.
    EXPECT_EQ(&lTo->Copy(*lA), lTo);
    EXPECT_EQ(lTo->GetCount(), 2);
}

TEST_F(EkzPoseEntriesTest, FindByNameLeavesNamespacesOutAndComparesTheChosenNames)
{
    EkzPose* lPose = Pose(false);
    EkzNode* lHips = Node("hips");
    EkzNode* lSpine = Node("spine");
    // Renamed before it is added, so the entry has an initial name "spine" and a current name
    // "renamed" that differ. Without this the cases could not tell which name was compared.
    lSpine->SetName("renamed");
    lPose->Add(lHips, EkzMatrix());
    lPose->Add(lSpine, EkzMatrix());

    const EkzNameHandler lRecord = lPose->GetNodeName(1);
    EXPECT_STREQ(lRecord.GetInitialName(), "spine");
    EXPECT_STREQ(lRecord.GetCurrentName(), "renamed");

    // The two names to look for, the flags that choose which of them to compare, and the expected
    // entry index, or -1 for none.
    struct Case
    {
        const char* mInitial;
        const char* mCurrent;
        char mWhat;
        int mExpected;
    };
    // "ns::hips" is compared as "hips" and gives entry 0 by current name, but with the initial
    // name chosen "x" is compared and nothing fits. With all components one match is enough: "x"
    // fails, "renamed" gives 1. Flags of 0 compare nothing, so even "hips" is not found, and
    // "Hips" fails on its case.
    const Case lCases[] = {
        {"x", "ns::hips", EkzPose::eCurrentNameComponent, 0},
        {"x", "ns::hips", EkzPose::eInitialNameComponent, -1},
        {"ns::spine", "x", EkzPose::eInitialNameComponent, 1},
        {"spine", "x", EkzPose::eCurrentNameComponent, -1},
        {"x", "renamed", EkzPose::eAllNameComponents, 1},
        {"hips", "hips", 0, -1},
        {"x", "Hips", EkzPose::eAllNameComponents, -1},
    };
    for (const Case& lCase : lCases)
    {
        // The constructor argument is the initial name; the current name is then set separately so
        // that the two can differ.
        EkzNameHandler lName(lCase.mInitial);
        lName.SetCurrentName(lCase.mCurrent);
        EXPECT_EQ(lPose->Find(lName, lCase.mWhat), lCase.mExpected)
            << lCase.mInitial << " " << lCase.mCurrent;
    }
}

TEST_F(EkzPoseEntriesTest, SearchesAppendEveryMatchingPoseOfTheScene)
{
    EkzNode* lNode = Node("node");
    EkzPose* lBind = Pose(true);
    EkzPose* lRest = Pose(false);
    // Takes index 0, so that the index found for lNode in this pose is 1 and differs from the 0 in
    // the rest pose.
    lBind->Add(Node("other"), EkzMatrix());
    lBind->Add(lNode, EkzMatrix());
    lRest->Add(lNode, EkzMatrix());

    EkzArray<EkzPose*> lPoses;
    EkzArray<int> lIndices;
    EXPECT_TRUE(EkzPose::GetPosesContaining(mScene, lNode, lPoses, lIndices));
    // The same search again adds the same two poses, giving bind, rest, bind, rest: 4 in all.
    // Earlier finds are not checked for duplicates.
    EXPECT_TRUE(EkzPose::GetPosesContaining(mScene, lNode, lPoses, lIndices));
    ASSERT_EQ(lPoses.GetCount(), 4);
    EXPECT_EQ(lPoses[0], lBind);
    EXPECT_EQ(lIndices[0], 1);
    EXPECT_EQ(lPoses[3], lRest);
    EXPECT_EQ(lIndices[3], 0);

    lPoses.Clear();
    lIndices.Clear();
    // The scene and the manager form both find lRest, and the bind search then adds lBind, so the
    // three are rest, rest, bind.
    EXPECT_TRUE(EkzPose::GetRestPoseContaining(mScene, lNode, lPoses, lIndices));
    EXPECT_TRUE(EkzPose::GetRestPoseContaining(*mManager, lNode, lPoses, lIndices));
    EXPECT_TRUE(EkzPose::GetBindPoseContaining(mScene, lNode, lPoses, lIndices));
    ASSERT_EQ(lPoses.GetCount(), 3);
    EXPECT_EQ(lPoses[0], lRest);
    EXPECT_EQ(lPoses[2], lBind);
    // A kind that is neither rest nor bind finds nothing. This call and the three with a null
    // scene or node answer false and leave the arrays as they were.
    EXPECT_FALSE(EkzPose::GetSpecificPoseContaining(3, mScene, lNode, lPoses, lIndices));
    EXPECT_FALSE(EkzPose::GetPosesContaining(static_cast<EkzScene*>(nullptr), lNode, lPoses, lIndices));
    EXPECT_FALSE(EkzPose::GetPosesContaining(mScene, nullptr, lPoses, lIndices));
    EXPECT_FALSE(EkzPose::GetPosesContaining(*mManager, nullptr, lPoses, lIndices));
    EXPECT_EQ(lPoses.GetCount(), 3);
}
