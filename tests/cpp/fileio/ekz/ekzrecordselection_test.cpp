// Selection nodes and selection sets through the version-7 writer and reader.
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/scene/ekzselectionnode.h"
#include "ekzsdk/scene/ekzselectionset.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"

#include "fileio/ekz/scenefile.h"
#include "fileio/ekz/textedit.h"

namespace
{
using namespace scenefile;

// The scene holds a set with three members: a selection node that picks vertices 3 and 7 of a
// mesh, and two nodes that are members directly.
class EkzRecordSelectionTest : public SceneTest
{
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        EkzMesh* lMesh = EkzMesh::Create(mScene, "Body");
        AddNode("BodyNode", lMesh);
        EkzSelectionNode* lNode = EkzSelectionNode::Create(mScene, "Picked");
        // The selected object is the mesh itself, not the node that carries it.
        lNode->SetSelectionObject(lMesh);
        lNode->mVertexIndexArray.Add(3);
        lNode->mVertexIndexArray.Add(7);
        EkzSelectionSet* lSet = static_cast<EkzSelectionSet*>(
            mManager->CreateNewObjectFromClassId(EkzSelectionSet::ClassId, "Set"));
        ASSERT_TRUE(lSet);
        // The set was created through the manager and not in the scene, so it is connected to the
        // scene by hand.
        mScene->RootProperty.ConnectSrcObject(lSet);
        // The order of these calls is the order of the members, which both tests check.
        lSet->AddMember(lNode);
        lSet->AddMember(AddNode("First", nullptr));
        lSet->AddMember(AddNode("Second", nullptr));
    }
};

TEST_F(EkzRecordSelectionTest, ASetWithAComponentSelectionAndTwoNodesReadsBackEqual)
{
    for (int lFormat : {kBinary, kASCII})
    {
        SCOPED_TRACE(lFormat);
        const std::string lPath = mFolder.File(lFormat == kBinary ? "set.ekz" : "set-ascii.ekz");
        ASSERT_TRUE(Export(mManager, mScene, lPath, lFormat));
        EkzScene* lRead = Import(mManager, lPath, {});
        ASSERT_TRUE(lRead);
        EkzSelectionNode* lNode = Find<EkzSelectionNode>(lRead, "Picked");
        ASSERT_TRUE(lNode);
        EXPECT_FALSE(lNode->mIsTheNodeInSet);
        ASSERT_EQ(lNode->mVertexIndexArray.GetCount(), 2);
        EXPECT_EQ(lNode->mVertexIndexArray[0], 3);
        EXPECT_EQ(lNode->mVertexIndexArray[1], 7);
        EXPECT_EQ(lNode->mEdgeIndexArray.GetCount(), 0);
        EXPECT_EQ(lNode->mPolygonIndexArray.GetCount(), 0);
        ASSERT_TRUE(lNode->GetSelectionObject());
        EXPECT_STREQ(lNode->GetSelectionObject()->GetName(), "Body");
        EkzSelectionSet* lSet = Find<EkzSelectionSet>(lRead, "Set");
        ASSERT_TRUE(lSet);
        EkzArray<EkzSelectionNode*> lNodes;
        EkzArray<EkzObject*> lObjects;
        // Sorts the members into two lists: the selection node goes into the first, the directly
        // added nodes into the second.
        lSet->GetSelectionNodesAndDirectObjects(lNodes, lObjects);
        ASSERT_EQ(lNodes.GetCount(), 1);
        EXPECT_EQ(lNodes[0], lNode);
        ASSERT_EQ(lObjects.GetCount(), 2);
        EXPECT_STREQ(lObjects[0]->GetName(), "First");
        EXPECT_STREQ(lObjects[1]->GetName(), "Second");
        lRead->Destroy();
    }
}

TEST_F(EkzRecordSelectionTest, TheRecordsNameTheSelectedObjectAndTheMembers)
{
    const std::string lPath = mFolder.File("set-ascii.ekz");
    ASSERT_TRUE(Export(mManager, mScene, lPath, kASCII));
    const std::string lText = textedit::ReadText(lPath);
    // The selected object's record name ends in the mesh's name, Body, and not in that of its
    // node, BodyNode.
    for (const char* lLine :
         {"Node: \"Model::Body\"", "IsTheNodeInSet: 0", "VertexIndexArray: 3,7", "NbMembers: 3",
          "Member: \"SelectionNode::Picked\"", "Member: \"Model::First\"", "Member: \"Model::Second\""})
        EXPECT_NE(lText.find(lLine), std::string::npos) << lLine;
    // An empty index array writes no field at all, and the test above shows that it is read back
    // as empty.
    EXPECT_EQ(lText.find("EdgeIndexArray"), std::string::npos);
    // Positions are compared only from the set's member count on, so that text earlier in the file
    // cannot decide the order.
    const size_t lMembers = lText.find("NbMembers");
    EXPECT_LT(lText.find("Member: \"SelectionNode::Picked\"", lMembers),
              lText.find("Member: \"Model::First\"", lMembers));
}
} // namespace
