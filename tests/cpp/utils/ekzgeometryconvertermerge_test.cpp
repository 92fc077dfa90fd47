#include "ekzsdk/utils/ekzgeometryconverter.h"

#include "ekzsdk/scene/geometry/ekzcluster.h"
#include "ekzsdk/scene/geometry/ekzlayer.h"
#include "ekzsdk/scene/geometry/ekzlayerelementuserdata.h"
#include "ekzsdk/scene/geometry/ekzskin.h"
#include "ekzsdk/scene/shading/ekzsurfacelambert.h"

#include "scene/scenetesthelpers.h"

#include <vector>

namespace
{
class MergeMeshesTest : public SceneTest
{
protected:
    // Eight points of a unit cube and two quads, all on the given material index.
    EkzMesh* Cube(EkzNode* pNode, int pMaterial)
    {
        std::vector<EkzVector4> lPoints;
        for (int i = 0; i < 8; ++i)
            lPoints.emplace_back(i & 1, (i >> 1) & 1, (i >> 2) & 1);
        EkzMesh* lMesh = MeshOn(pNode, lPoints);
        for (const std::vector<int>& lQuad : {std::vector<int>{0, 1, 3, 2}, std::vector<int>{4, 5, 7, 6}})
        {
            lMesh->BeginPolygon(-1, -1, -1, false);
            for (int v : lQuad)
                lMesh->AddPolygon(v);
            lMesh->EndPolygon();
        }
        lMesh->InitMaterialIndices(EkzLayerElement::eByPolygon);
        for (int p = 0; p < 2; ++p)
            lMesh->GetLayer(0)->GetMaterials()->GetIndexArray().SetAt(p, pMaterial);
        return lMesh;
    }

    EkzCluster* Bind(EkzMesh* pMesh, EkzNode* pBone, int pPoint, double pWeight)
    {
        EkzSkin* lSkin = EkzSkin::Create(mScene, "skin");
        EkzCluster* lCluster = EkzCluster::Create(mScene, "cluster");
        lCluster->SetLink(pBone);
        lCluster->AddControlPointIndex(pPoint, pWeight);
        lSkin->AddCluster(lCluster);
        pMesh->AddDeformer(lSkin);
        return lCluster;
    }
};
} // namespace

TEST_F(MergeMeshesTest, NodesMergeInWorldSpaceWithSharedBonesAndMaterials)
{
    EkzSurfaceLambert* lShared = EkzSurfaceLambert::Create(mScene, "shared");
    EkzSurfaceLambert* lOwn = EkzSurfaceLambert::Create(mScene, "own");
    EkzNode* lParent = Node("parent");
    lParent->LclTranslation.Set(EkzDouble3(10, 0, 0));
    EkzNode* lA = Node("a");
    EkzNode* lB = Node("b", lParent);
    lB->SetGeometricTranslation(EkzNode::eSourcePivot, EkzVector4(0, 1, 0));
    EkzNode* lC = Node("c");
    lA->AddMaterial(lShared);
    lB->AddMaterial(lShared);
    lC->AddMaterial(lOwn);
    EkzMesh* lMeshA = Cube(lA, 0);
    EkzMesh* lMeshB = Cube(lB, 0);
    Cube(lC, 0);
    lMeshB->InitNormals(8);
    lMeshA->InitNormals(8);
    EkzNode* lBone = Node("bone");
    Bind(lMeshA, lBone, 1, 0.25);
    Bind(lMeshB, lBone, 2, 0.5);

    EkzArray<EkzNode*> lNodes;
    lNodes.Add(lA);
    lNodes.Add(lB);
    lNodes.Add(lC);
    EkzGeometryConverter lConverter(mManager);
    EkzNode* lMergedNode = lConverter.MergeMeshes(lNodes, "merged", mScene);
    ASSERT_NE(lMergedNode, nullptr);
    EkzMesh* lMerged = lMergedNode->GetMesh();
    ASSERT_NE(lMerged, nullptr);
    ASSERT_EQ(lMerged->GetControlPointsCount(), 24);
    ASSERT_EQ(lMerged->GetPolygonCount(), 6);
    for (int j = 0; j < 4; ++j)
        EXPECT_GE(lMerged->GetPolygonVertex(2, j), 8);
    EXPECT_EQ(lMerged->GetPolygonVertex(2, 0), 8);
    EXPECT_EQ(lMerged->GetPolygonVertex(3, 2), 15);
    // b's point 3 (1, 1, 0) moved by the parent and the geometric offset.
    const EkzVector4 lMoved = lMerged->GetControlPointAt(8 + 3);
    EXPECT_NEAR(lMoved[0], 11.0, 1e-12);
    EXPECT_NEAR(lMoved[1], 2.0, 1e-12);
    EXPECT_NEAR(lMoved[2], 0.0, 1e-12);

    EkzSkin* lSkin = static_cast<EkzSkin*>(lMerged->GetDeformer(0, EkzDeformer::eSkin));
    ASSERT_NE(lSkin, nullptr);
    ASSERT_EQ(lSkin->GetClusterCount(), 1);
    const EkzCluster* lCluster = lSkin->GetCluster(0);
    ASSERT_EQ(lCluster->GetControlPointIndicesCount(), 2);
    EXPECT_EQ(lCluster->GetControlPointIndices()[0], 1);
    EXPECT_EQ(lCluster->GetControlPointIndices()[1], 10);
    EXPECT_EQ(lCluster->GetControlPointWeights()[1], 0.5);

    ASSERT_EQ(lMergedNode->GetMaterialCount(), 2);
    const EkzLayerElementMaterial* lMaterials = lMerged->GetElementMaterial(0);
    ASSERT_NE(lMaterials, nullptr);
    std::vector<int> lIndices;
    for (int p = 0; p < lMaterials->GetIndexArray().GetCount(); ++p)
        lIndices.push_back(lMaterials->GetIndexArray().GetAt(p));
    EXPECT_EQ(lIndices, (std::vector<int>{0, 0, 0, 0, 1, 1}));
    // Only two of the three meshes have normals: none are merged.
    EXPECT_EQ(lMerged->GetElementNormal(0), nullptr);
    // The sources stay as they were.
    EXPECT_EQ(lMeshB->GetControlPointAt(3)[0], 1.0);
}

TEST_F(MergeMeshesTest, RefusesListsItCannotMerge)
{
    EkzGeometryConverter lConverter(mManager);
    EXPECT_EQ(lConverter.MergeMeshes(EkzArray<EkzNode*>(), "merged", mScene), nullptr);
    EkzNode* lA = Node("a");
    Cube(lA, 0);
    EkzArray<EkzNode*> lNodes;
    lNodes.Add(lA);
    lNodes.Add(Node("empty"));
    const int lNodeCount = mScene->GetNodeCount();
    EXPECT_EQ(lConverter.MergeMeshes(lNodes, "merged", mScene), nullptr);
    EXPECT_EQ(mScene->GetNodeCount(), lNodeCount);
}

TEST_F(MergeMeshesTest, ElementsOnlySomeMeshesHaveAreFilledForTheOthersAndUserDataNeedsEveryMesh)
{
    std::vector<EkzMesh*> lMeshes;
    EkzArray<EkzNode*> lNodes;
    for (const char* lName : {"a", "b", "c"})
    {
        EkzNode* lNode = Node(lName);
        lMeshes.push_back(Cube(lNode, 0));
        lMeshes.back()->BuildMeshEdgeArray();
        lNodes.Add(lNode);
    }
    const int lEdges = lMeshes[0]->GetMeshEdgeCount();
    ASSERT_GT(lEdges, 0);
    // Creases on the second mesh only, holes on the first, visibility on the third.
    EkzLayerElementCrease* lCreases = lMeshes[1]->CreateElementEdgeCrease();
    lCreases->SetMappingMode(EkzLayerElement::eByEdge);
    for (int e = 0; e < lEdges; ++e)
        lCreases->GetDirectArray().Add(0.5 + e);
    EkzLayerElementHole* lHoles = lMeshes[0]->CreateElementHole();
    lHoles->SetMappingMode(EkzLayerElement::eByPolygon);
    lHoles->GetDirectArray().Add(true);
    lHoles->GetDirectArray().Add(false);
    EkzLayerElementVisibility* lVisible = lMeshes[2]->CreateElementVisibility();
    lVisible->SetMappingMode(EkzLayerElement::eByPolygon);
    lVisible->GetDirectArray().Add(false);
    lVisible->GetDirectArray().Add(true);
    // User data by polygon on every mesh, the last one through an index array.
    for (size_t i = 0; i < lMeshes.size(); ++i)
    {
        EkzArray<EkzDataType> lTypes;
        lTypes.Add(EkzIntDT);
        EkzArray<const char*> lNames;
        lNames.Add("id");
        EkzLayerElementUserData* lData = EkzLayerElementUserData::Create(lMeshes[i], "user", 1, lTypes, lNames);
        lData->SetMappingMode(EkzLayerElement::eByPolygon);
        lData->ResizeAllDirectArrays(2);
        for (int p = 0; p < 2; ++p)
            static_cast<EkzLayerElementArrayTemplate<int>*>(lData->GetDirectArrayVoid(0))->SetAt(p, 10 * int(i) + p);
        if (i == 2)
        {
            lData->SetReferenceMode(EkzLayerElement::eIndexToDirect);
            lData->GetIndexArray().Add(1);
            lData->GetIndexArray().Add(0);
        }
        lMeshes[i]->GetLayer(0)->SetUserData(lData);
    }

    EkzGeometryConverter lConverter(mManager);
    EkzNode* lNode = lConverter.MergeMeshes(lNodes, "merged", mScene);
    ASSERT_NE(lNode, nullptr);
    EkzMesh* lMerged = lNode->GetMesh();
    ASSERT_EQ(lMerged->GetMeshEdgeCount(), 3 * lEdges);
    const EkzLayerElementCrease* lMergedCreases = lMerged->GetElementEdgeCrease(0);
    ASSERT_NE(lMergedCreases, nullptr);
    ASSERT_EQ(lMergedCreases->GetDirectArray().GetCount(), 3 * lEdges);
    for (int e = 0; e < 3 * lEdges; ++e)
        EXPECT_EQ(lMergedCreases->GetDirectArray().GetAt(e), e / lEdges == 1 ? 0.5 + e % lEdges : 0.0) << e;
    const std::vector<std::pair<const EkzLayerElementTemplate<bool>*, std::vector<bool>>> kFlags = {
        {lMerged->GetElementHole(0), {true, false, false, false, false, false}},
        {lMerged->GetElementVisibility(0), {true, true, true, true, false, true}},
    };
    for (const auto& lFlags : kFlags)
    {
        ASSERT_NE(lFlags.first, nullptr);
        ASSERT_EQ(lFlags.first->GetDirectArray().GetCount(), 6);
        for (int p = 0; p < 6; ++p)
            EXPECT_EQ(lFlags.first->GetDirectArray().GetAt(p), lFlags.second[static_cast<size_t>(p)]) << p;
    }
    const EkzLayerElementUserData* lData = lMerged->GetElementUserData(0);
    ASSERT_NE(lData, nullptr);
    EXPECT_EQ(lData->GetReferenceMode(), EkzLayerElement::eDirect);
    ASSERT_EQ(lData->GetArrayCount(0), 6);
    const std::vector<int> kIds = {0, 1, 10, 11, 21, 20};
    for (int p = 0; p < 6; ++p)
        EXPECT_EQ(static_cast<const EkzLayerElementArrayTemplate<int>*>(lData->GetDirectArrayVoid(0))->GetAt(p),
                  kIds[static_cast<size_t>(p)])
            << p;

    // A mesh without user data leaves it out of the merge; the holes still merge.
    EkzNode* lBare = Node("bare");
    Cube(lBare, 0);
    lNodes.Add(lBare);
    EkzNode* lWithout = lConverter.MergeMeshes(lNodes, "without", mScene);
    ASSERT_NE(lWithout, nullptr);
    EXPECT_EQ(lWithout->GetMesh()->GetElementUserData(0), nullptr);
    EXPECT_NE(lWithout->GetMesh()->GetElementHole(0), nullptr);
}
