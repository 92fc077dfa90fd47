#include "ekzsdk/utils/ekzscenecheckutility.h"

#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekznurbscurve.h"

#include <gtest/gtest.h>

namespace
{
class EkzSceneCheckUtilityTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mManager = EkzManager::Create();
        mScene = EkzScene::Create(mManager, "scene");
    }
    void TearDown() override { mManager->Destroy(); }

    EkzManager* mManager = nullptr;
    EkzScene* mScene = nullptr;
};
} // namespace

TEST_F(EkzSceneCheckUtilityTest, ExpectedItemsFollowTheMappingAndTheGeometry)
{
    // Two quads sharing an edge: 6 control points, 8 polygon vertices, 2 polygons, 7 edges.
    EkzMesh* lMesh = EkzMesh::Create(mScene, "mesh");
    lMesh->InitControlPoints(6);
    const int lQuads[2][4] = {{0, 1, 4, 3}, {1, 2, 5, 4}};
    for (const auto& lQuad : lQuads)
    {
        lMesh->BeginPolygon();
        for (int lIndex : lQuad)
            lMesh->AddPolygon(lIndex);
        lMesh->EndPolygon();
    }
    lMesh->BuildMeshEdgeArray();
    EkzGeometry* lCurve = EkzNurbsCurve::Create(mScene, "curve");
    lCurve->InitControlPoints(5);

    typedef EkzLayerElement E;
    struct Case
    {
        E::EMappingMode mMode;
        int mMesh;
        int mCurve;
    };
    for (const Case& lCase :
         {Case{E::eNone, 1, 1}, Case{E::eByControlPoint, 6, 5}, Case{E::eByPolygonVertex, 8, 1},
          Case{E::eByPolygon, 2, 1}, Case{E::eByEdge, lMesh->GetMeshEdgeCount(), 1}, Case{E::eAllSame, 1, 1},
          Case{static_cast<E::EMappingMode>(6), 0, 0}})
    {
        SCOPED_TRACE(lCase.mMode);
        EXPECT_EQ(EkzSceneCheckUtility::ExpectedNbItems(lMesh, lCase.mMode), lCase.mMesh);
        EXPECT_EQ(EkzSceneCheckUtility::ExpectedNbItems(lCurve, lCase.mMode), lCase.mCurve);
        EXPECT_EQ(EkzSceneCheckUtility::ExpectedNbItems(nullptr, lCase.mMode), 0);
    }
    EXPECT_EQ(lMesh->GetMeshEdgeCount(), 7);
}

TEST_F(EkzSceneCheckUtilityTest, ANodeCycleFailsTheCycleCheckOnly)
{
    EkzNode* lC = EkzNode::Create(mScene, "C");
    EkzNode* lD = EkzNode::Create(mScene, "D");
    mScene->GetRootNode()->AddChild(lC);
    lC->AddChild(lD);
    EkzStatus lStatus;
    EkzArray<EkzString*> lDetails;
    EkzSceneCheckUtility lCheck(mScene, &lStatus, &lDetails);
    EXPECT_TRUE(lCheck.Validate(EkzSceneCheckUtility::eCheckCycles, false));
    EXPECT_TRUE(lStatus);

    // Made by connections, as a file can.
    EkzNode* lA = EkzNode::Create(mScene, "A");
    EkzNode* lB = EkzNode::Create(mScene, "B");
    lB->RootProperty.ConnectSrcObject(lA);
    lA->RootProperty.ConnectSrcObject(lB);
    ASSERT_EQ(lA->GetParent(), lB);
    ASSERT_EQ(lB->GetParent(), lA);
    EXPECT_FALSE(lCheck.Validate(EkzSceneCheckUtility::eCheckCycles, false));
    EXPECT_EQ(lStatus.GetCode(), EkzStatus::eSceneCheckFail);
    EXPECT_STREQ(lStatus.GetErrorString(), "Cycle(s) detected in the scene graph");
    ASSERT_EQ(lDetails.GetCount(), 1);
    // The data checks alone accept it.
    EXPECT_TRUE(lCheck.Validate(EkzSceneCheckUtility::eCheckData, true));
    for (int i = 0; i < lDetails.GetCount(); ++i)
        EkzDelete(lDetails[i]);
}

TEST_F(EkzSceneCheckUtilityTest, ALoopThroughANodesSecondParentFailsTheCycleCheck)
{
    EkzNode* lA = EkzNode::Create(mScene, "A");
    EkzNode* lB = EkzNode::Create(mScene, "B");
    mScene->GetRootNode()->AddChild(lA);
    lA->AddChild(lB);
    EkzStatus lStatus;
    EkzSceneCheckUtility lCheck(mScene, &lStatus);
    // A diamond is no loop: a node under two parents that are not below it.
    EkzNode* lC = EkzNode::Create(mScene, "C");
    lB->AddChild(lC);
    lA->RootProperty.ConnectSrcObject(lC);
    EXPECT_TRUE(lCheck.Validate(EkzSceneCheckUtility::eCheckCycles, false));

    // Every first parent still leads to the root; the second one of A goes round.
    lB->RootProperty.ConnectSrcObject(lA);
    ASSERT_EQ(lA->GetParent(), mScene->GetRootNode());
    EXPECT_FALSE(lCheck.Validate(EkzSceneCheckUtility::eCheckCycles, false));
    EXPECT_EQ(lStatus.GetCode(), EkzStatus::eSceneCheckFail);
}
