/*
 * Checks how selection nodes and selection sets work together: a node ties one scene object to
 * lists of selected vertex, edge and polygon indices, and a set answers queries from the nodes
 * added to it. The tests build meshes and nodes with the shared scene fixture, join them through
 * AddMember and read the results back through output arrays. The last tests follow what replacing
 * or destroying the selected object does to the node's memberships.
 */
#include "ekzsdk/scene/ekzselectionset.h"

#include "ekzsdk/scene/ekzselectionnode.h"

#include "scene/scenetesthelpers.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
class EkzSelectionSetTest : public SceneTest
{
protected:
    // The node refers to pObject but belongs to no set yet, so the caller must pass it to
    // AddMember before a set can answer from it. An empty pPolygons gives a node with an object
    // and no selected faces.
    EkzSelectionNode* SelectionOf(EkzObject* pObject, std::vector<int> pPolygons)
    {
        EkzSelectionNode* lNode = EkzSelectionNode::Create(mManager, "selection");
        lNode->SetSelectionObject(pObject);
        for (int lIndex : pPolygons)
            lNode->mPolygonIndexArray.Add(lIndex);
        return lNode;
    }
};

// Copies the array into a vector so that one expectation can compare the whole list, its order
// included.
template <class T> std::vector<T> Items(const EkzArray<T>& pArray)
{
    std::vector<T> lItems;
    for (int i = 0; i < pArray.GetCount(); ++i)
        lItems.push_back(pArray.GetAt(i));
    return lItems;
}

TEST_F(EkzSelectionSetTest, ANewNodeIsEmptyAndInvalid)
{
    EkzSelectionNode* lNode = EkzSelectionNode::Create(mManager, "node");
    EXPECT_FALSE(lNode->IsValid());
    EXPECT_FALSE(lNode->mIsTheNodeInSet);
    EXPECT_EQ(lNode->mVertexIndexArray.GetCount(), 0);
    EXPECT_EQ(lNode->mEdgeIndexArray.GetCount(), 0);
    EXPECT_EQ(lNode->mPolygonIndexArray.GetCount(), 0);
    // The table is indexed by the level enum and points at the node's own three arrays, not at
    // copies. Object level has no index array, which is why GetIndexArray answers null for it.
    ASSERT_EQ(lNode->mSubTypeSelectedArray.GetCount(), 3);
    EXPECT_EQ(lNode->mSubTypeSelectedArray[EkzSelectionNode::eVertexLevel], &lNode->mVertexIndexArray);
    EXPECT_EQ(lNode->mSubTypeSelectedArray[EkzSelectionNode::eEdgeLevel], &lNode->mEdgeIndexArray);
    EXPECT_EQ(lNode->mSubTypeSelectedArray[EkzSelectionNode::eFaceLevel], &lNode->mPolygonIndexArray);
    EXPECT_EQ(lNode->GetIndexArray(EkzSelectionNode::eObjectLevel), nullptr);

    EkzSelectionSet* lSet = EkzSelectionSet::Create(mManager, "set");
    EXPECT_EQ(lSet->SelectionSetAnnotation.Get(), EkzString(""));
    EXPECT_TRUE(lSet->SelectionSetAnnotation.GetFlag(EkzPropertyFlags::eStatic));
    // The cast picks the overload that takes a container object, since a bare nullptr would fit
    // the manager overload as well. A null container yields no object.
    EXPECT_EQ(EkzSelectionSet::Create(static_cast<EkzObject*>(nullptr), "none"), nullptr);
    EXPECT_EQ(EkzSelectionNode::Create(static_cast<EkzObject*>(nullptr), "none"), nullptr);
}

TEST_F(EkzSelectionSetTest, ComponentQueriesCopyTheMemberNodesArrays)
{
    EkzNode* lMeshNode = Node("meshNode");
    EkzMesh* lMesh = MeshOn(lMeshNode, {EkzVector4(0, 0, 0)});
    EkzMesh* lOther = MeshOn(Node("otherNode"), {EkzVector4(0, 0, 0)});
    EkzSelectionNode* lNode = SelectionOf(lMesh, {1, 4, 7});
    lNode->mEdgeIndexArray.Add(2);
    lNode->mVertexIndexArray.Add(3);
    lNode->mVertexIndexArray.Add(5);
    EkzSelectionSet* lSet = EkzSelectionSet::Create(mManager, "set");
    ASSERT_TRUE(lSet->AddMember(lNode));

    EkzArray<int> lFaces;
    // Two stale values go in first. The query has to replace them, giving {1, 4, 7} and not {99,
    // 98, 1, 4, 7}.
    lFaces.Add(99);
    lFaces.Add(98);
    lSet->GetFaceSelection(lMesh, lFaces);
    EXPECT_EQ(Items(lFaces), (std::vector<int>{1, 4, 7}));
    EkzArray<int> lEdges, lVertices;
    lSet->GetEdgeSelection(lMesh, lEdges);
    lSet->GetVertexSelection(lMesh, lVertices);
    EXPECT_EQ(Items(lEdges), (std::vector<int>{2}));
    EXPECT_EQ(Items(lVertices), (std::vector<int>{3, 5}));

    // The node itself answers as its object does.
    EkzArray<int> lFromNode;
    lSet->GetFaceSelection(lNode, lFromNode);
    EXPECT_EQ(Items(lFromNode), (std::vector<int>{1, 4, 7}));

    // No node refers to this mesh: the array keeps its values.
    EkzArray<int> lKept;
    lKept.Add(42);
    lSet->GetFaceSelection(lOther, lKept);
    EXPECT_EQ(Items(lKept), (std::vector<int>{42}));
    lSet->GetFaceSelection(nullptr, lKept);
    EXPECT_EQ(Items(lKept), (std::vector<int>{42}));

    // An empty selection empties the output.
    lNode->mPolygonIndexArray.Clear();
    // lFaces still holds {1, 4, 7} from the first query, so a count of 0 shows that a node found
    // with no faces is told apart from a mesh that no node refers to.
    lSet->GetFaceSelection(lMesh, lFaces);
    EXPECT_EQ(lFaces.GetCount(), 0);
}

TEST_F(EkzSelectionSetTest, ASetReadsOnlyTheNodesItHolds)
{
    EkzMesh* lMesh = MeshOn(Node("meshNode"), {EkzVector4(0, 0, 0)});
    // Both nodes refer to the same mesh, so membership alone decides the answer: B gives {2, 3},
    // then A replaces that with {1} in the same array.
    EkzSelectionNode* lInA = SelectionOf(lMesh, {1});
    EkzSelectionNode* lInB = SelectionOf(lMesh, {2, 3});
    EkzSelectionSet* lA = EkzSelectionSet::Create(mManager, "A");
    EkzSelectionSet* lB = EkzSelectionSet::Create(mManager, "B");
    lA->AddMember(lInA);
    lB->AddMember(lInB);

    EkzArray<int> lFaces;
    lB->GetFaceSelection(lMesh, lFaces);
    EXPECT_EQ(Items(lFaces), (std::vector<int>{2, 3}));
    lA->GetFaceSelection(lMesh, lFaces);
    EXPECT_EQ(Items(lFaces), (std::vector<int>{1}));
    // A node of another set asked directly answers nothing here.
    lFaces.Clear();
    lA->GetFaceSelection(lInB, lFaces);
    EXPECT_EQ(lFaces.GetCount(), 0);
}

TEST_F(EkzSelectionSetTest, MembersSplitIntoNodesAndObjectsAfterWhatTheListsHeld)
{
    EkzMesh* lMesh = MeshOn(Node("meshNode"), {EkzVector4(0, 0, 0)});
    EkzSelectionNode* lA = SelectionOf(lMesh, {});
    EkzSelectionNode* lC = SelectionOf(lMesh, {});
    EkzSelectionNode* lEarlier = EkzSelectionNode::Create(mManager, "earlier");
    EkzSelectionSet* lSet = EkzSelectionSet::Create(mManager, "set");
    lSet->AddMember(lA);
    lSet->AddMember(lMesh);
    lSet->AddMember(lC);

    EkzArray<EkzSelectionNode*> lNodes;
    EkzArray<EkzObject*> lObjects;
    // lEarlier is not a member of the set. It shows that results are appended to what the list
    // held: {earlier} becomes {earlier, A, C}, with the mesh between the two nodes going to the
    // other list.
    lNodes.Add(lEarlier);
    lSet->GetSelectionNodesAndDirectObjects(lNodes, lObjects);
    EXPECT_EQ(Items(lNodes), (std::vector<EkzSelectionNode*>{lEarlier, lA, lC}));
    EXPECT_EQ(Items(lObjects), (std::vector<EkzObject*>{lMesh}));
}

TEST_F(EkzSelectionSetTest, ASecondSelectionObjectReplacesTheFirst)
{
    EkzNode* lFirst = Node("first");
    EkzNode* lSecond = Node("second");
    EkzSelectionNode* lNode = EkzSelectionNode::Create(mManager, "node");
    EkzSelectionSet* lSet = EkzSelectionSet::Create(mManager, "set");
    lSet->AddMember(lNode);
    EXPECT_TRUE(lNode->SetSelectionObject(lFirst));
    // The second call has to drop the first object's connection, or the node would count two
    // sources below. It must do so without the clean-up that destroying a selected object sets
    // off.
    EXPECT_TRUE(lNode->SetSelectionObject(lSecond));
    EXPECT_EQ(lNode->GetSelectionObject(), lSecond);
    EXPECT_EQ(lNode->RootProperty.GetSrcObjectCount(), 1);
    // Replacing the object is no reason to leave the set.
    EXPECT_TRUE(lSet->IsMember(lNode));
    EXPECT_FALSE(lNode->SetSelectionObject(nullptr));
    EXPECT_FALSE(lNode->IsValid());
}

TEST_F(EkzSelectionSetTest, DestroyingTheSelectedObjectEmptiesItsNodesSets)
{
    EkzMesh* lMesh = MeshOn(Node("meshNode"), {EkzVector4(0, 0, 0)});
    EkzSelectionNode* lNode = SelectionOf(lMesh, {1, 4, 7});
    EkzSelectionSet* lA = EkzSelectionSet::Create(mManager, "A");
    EkzSelectionSet* lB = EkzSelectionSet::Create(mManager, "B");
    EkzSelectionSet* lC = EkzSelectionSet::Create(mManager, "C");
    for (EkzSelectionSet* lSet : {lA, lB, lC})
        lSet->AddMember(lNode);
    EkzNode* lKeep = Node("keep");
    lB->AddMember(lKeep);

    // Leaving one set by the node's side keeps its other memberships.
    lNode->RootProperty.DisconnectDstObject(lC);
    EXPECT_FALSE(lC->IsMember(lNode));
    EXPECT_TRUE(lA->IsMember(lNode));
    EXPECT_TRUE(lB->IsMember(lNode));

    // Destroying the mesh takes the node out of A and B, while the sets live on and B keeps its
    // unrelated member. The node's index array is not cleared, so {1, 4, 7} outlives the object it
    // referred to.
    lMesh->Destroy();
    EXPECT_FALSE(lNode->IsValid());
    EXPECT_FALSE(lA->IsMember(lNode));
    EXPECT_FALSE(lB->IsMember(lNode));
    EXPECT_TRUE(lB->IsMember(lKeep));
    EXPECT_EQ(Items(lNode->mPolygonIndexArray), (std::vector<int>{1, 4, 7}));
}
} // namespace
