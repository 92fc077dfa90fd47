#include "ekzsdk/scene/ekzscene.h"

#include "ekzsdk/scene/ekzpose.h"
#include "ekzsdk/scene/ekzvideo.h"
#include "ekzsdk/scene/geometry/ekzgenericnode.h"
#include "ekzsdk/scene/geometry/ekznurbssurface.h"
#include "ekzsdk/scene/geometry/ekzskeleton.h"
#include "ekzsdk/scene/shading/ekzfiletexture.h"
#include "ekzsdk/scene/shading/ekzsurfacelambert.h"
#include "ekzsdk/scene/shading/ekzsurfacephong.h"

#include "scene/scenetesthelpers.h"

namespace
{
typedef SceneTest EkzSceneListsTest;

std::vector<EkzVector4> Span(double pFromX, double pToX)
{
    return {EkzVector4(pFromX, 0.0, 0.0), EkzVector4(pToX, 1.0, -1.0)};
}
} // namespace

TEST_F(EkzSceneListsTest, ListsFollowTheSourcesOfTheirClassInConnectionOrder)
{
    EkzSurfaceMaterial* lLambert = EkzSurfaceLambert::Create(mManager, "lambert");
    EkzSurfaceMaterial* lPhong = EkzSurfacePhong::Create(mManager, "phong");
    EXPECT_TRUE(mScene->AddMaterial(lLambert));
    EXPECT_TRUE(mScene->AddMaterial(lPhong));
    // The document refuses a second link.
    mScene->AddMaterial(lLambert);
    ASSERT_EQ(mScene->GetMaterialCount(), 2);
    EXPECT_EQ(mScene->GetMaterial(0), lLambert);
    EXPECT_EQ(mScene->GetMaterial(1), lPhong);
    EXPECT_EQ(mScene->GetMaterial("phong"), lPhong);
    EXPECT_EQ(mScene->GetMaterial("Phong"), nullptr);

    EXPECT_TRUE(mScene->RemoveMaterial(lLambert));
    EXPECT_EQ(mScene->GetMaterialCount(), 1);
    EXPECT_EQ(mScene->GetMaterial(0), lPhong);
    // Out of the scene, not destroyed.
    EXPECT_STREQ(lLambert->GetName(), "lambert");
    EXPECT_FALSE(mScene->RemoveMaterial(lLambert));
    lLambert->Destroy();

    // Derived classes count, other classes do not.
    EkzFileTexture* lTexture = InScene<EkzFileTexture>("file");
    EkzVideo* lVideo = EkzVideo::Create(mScene, "clip");
    EkzGenericNode* lGeneric = EkzGenericNode::Create(mScene, "generic");
    EkzPose* lPose = EkzPose::Create(mScene, "pose");
    EkzMesh* lMesh = EkzMesh::Create(mScene, "mesh");
    EXPECT_EQ(mScene->GetTextureCount(), 1);
    EXPECT_EQ(mScene->GetTexture(0), lTexture);
    EXPECT_EQ(mScene->GetTexture("file"), lTexture);
    EXPECT_EQ(mScene->GetVideoCount(), 1);
    EXPECT_EQ(mScene->GetVideo(0), lVideo);
    EXPECT_EQ(mScene->GetGenericNodeCount(), 1);
    EXPECT_EQ(mScene->GetGenericNode("generic"), lGeneric);
    EXPECT_EQ(mScene->GetGenericNode(0), lGeneric);
    EXPECT_EQ(mScene->GetPoseCount(), 1);
    EXPECT_EQ(mScene->GetPose(0), lPose);
    EXPECT_EQ(mScene->GetGeometryCount(), 1);
    EXPECT_EQ(mScene->GetGeometry(0), lMesh);
    // The root node is the scene's first node.
    EXPECT_EQ(mScene->GetNodeCount(), 1);
    EXPECT_EQ(mScene->GetNode(0), mScene->GetRootNode());

    EXPECT_TRUE(mScene->RemovePose(0));
    EXPECT_FALSE(mScene->RemovePose(0));
    EXPECT_EQ(mScene->GetPoseCount(), 0);
    EXPECT_TRUE(mScene->AddPose(lPose));
    EXPECT_TRUE(mScene->RemovePose(lPose));
    EXPECT_TRUE(mScene->RemoveVideo(lVideo));
    EXPECT_TRUE(mScene->RemoveGenericNode(lGeneric));
    EXPECT_TRUE(mScene->RemoveTexture(lTexture));
    EXPECT_TRUE(mScene->RemoveGeometry(lMesh));
    EXPECT_EQ(mScene->GetVideoCount() + mScene->GetGenericNodeCount() + mScene->GetTextureCount() +
                  mScene->GetGeometryCount(),
              0);
    EXPECT_TRUE(mScene->AddVideo(lVideo));
    EXPECT_TRUE(mScene->AddGenericNode(lGeneric));
    EXPECT_TRUE(mScene->AddTexture(lTexture));
    EXPECT_TRUE(mScene->AddGeometry(lMesh));
    EXPECT_TRUE(mScene->AddPose(lPose));
}

TEST_F(EkzSceneListsTest, NullsAndIndicesOutOfRangeAnswerNothing)
{
    EXPECT_FALSE(mScene->AddMaterial(nullptr));
    EXPECT_FALSE(mScene->RemoveMaterial(nullptr));
    EXPECT_FALSE(mScene->AddTexture(nullptr));
    EXPECT_FALSE(mScene->RemoveTexture(nullptr));
    EXPECT_FALSE(mScene->AddNode(nullptr));
    EXPECT_FALSE(mScene->RemoveNode(nullptr));
    EXPECT_FALSE(mScene->AddGeometry(nullptr));
    EXPECT_FALSE(mScene->RemoveGeometry(nullptr));
    EXPECT_FALSE(mScene->AddVideo(nullptr));
    EXPECT_FALSE(mScene->RemoveVideo(nullptr));
    EXPECT_FALSE(mScene->AddGenericNode(nullptr));
    EXPECT_FALSE(mScene->RemoveGenericNode(nullptr));
    EXPECT_FALSE(mScene->AddPose(nullptr));
    EXPECT_FALSE(mScene->RemovePose(nullptr));
    EXPECT_FALSE(mScene->RemovePose(-1));
    for (int lIndex : {-1, 0, 1, 1000})
    {
        EXPECT_EQ(mScene->GetMaterial(lIndex), nullptr);
        EXPECT_EQ(mScene->GetTexture(lIndex), nullptr);
        EXPECT_EQ(mScene->GetGeometry(lIndex), nullptr);
        EXPECT_EQ(mScene->GetVideo(lIndex), nullptr);
        EXPECT_EQ(mScene->GetGenericNode(lIndex), nullptr);
        EXPECT_EQ(mScene->GetPose(lIndex), nullptr);
    }
    EXPECT_EQ(mScene->GetNode(1), nullptr);
    EXPECT_EQ(mScene->GetNode(-1), nullptr);
    EXPECT_EQ(mScene->GetMaterial(static_cast<const char*>(nullptr)), nullptr);
    EXPECT_EQ(mScene->GetTexture(static_cast<const char*>(nullptr)), nullptr);
    EXPECT_EQ(mScene->GetGenericNode(static_cast<const char*>(nullptr)), nullptr);
    EXPECT_EQ(mScene->GetCurveOnSurfaceCount(), 0);
    InScene<EkzNurbsSurface>("surface");
    EXPECT_EQ(mScene->GetCurveOnSurfaceCount(), 0);
}

TEST_F(EkzSceneListsTest, FillersHoldExactlyTheListWhateverTheArrayHeld)
{
    EkzTexture* lFirst = InScene<EkzFileTexture>("first");
    EkzTexture* lSecond = InScene<EkzFileTexture>("second");
    EkzSurfaceMaterial* lMaterial = EkzSurfacePhong::Create(mScene, "phong");
    EkzPose* lPose = EkzPose::Create(mScene, "pose");

    EkzTexture* lStranger = Make<EkzFileTexture>("stranger");
    EkzArray<EkzTexture*> lTextures;
    lTextures.Add(lStranger);
    lTextures.Add(nullptr);
    lTextures.Add(lStranger);
    mScene->FillTextureArray(lTextures);
    ASSERT_EQ(lTextures.GetCount(), 2);
    EXPECT_EQ(lTextures[0], lFirst);
    EXPECT_EQ(lTextures[1], lSecond);

    EkzArray<EkzSurfaceMaterial*> lMaterials;
    lMaterials.Add(nullptr);
    mScene->FillMaterialArray(lMaterials);
    ASSERT_EQ(lMaterials.GetCount(), 1);
    EXPECT_EQ(lMaterials[0], lMaterial);

    EkzArray<EkzPose*> lPoses;
    mScene->FillPoseArray(lPoses);
    ASSERT_EQ(lPoses.GetCount(), 1);
    EXPECT_EQ(lPoses[0], lPose);
    mScene->RemovePose(lPose);
    mScene->FillPoseArray(lPoses);
    EXPECT_EQ(lPoses.GetCount(), 0);
}

TEST_F(EkzSceneListsTest, FindNodeByNameComparesWholeNamesWithCase)
{
    EkzNode* lArm = Node("arm");
    EkzNode* lSecondArm = Node("arm");
    Node("armature");
    EXPECT_EQ(mScene->FindNodeByName(EkzString("RootNode")), mScene->GetRootNode());
    EXPECT_EQ(mScene->FindNodeByName(EkzString("rootnode")), nullptr);
    EXPECT_EQ(mScene->FindNodeByName(EkzString("arm")), lArm);
    EXPECT_NE(mScene->FindNodeByName(EkzString("arm")), lSecondArm);
    EXPECT_EQ(mScene->FindNodeByName(EkzString("ar")), nullptr);
    EXPECT_EQ(mScene->FindNodeByName(EkzString("")), nullptr);
}

TEST_F(EkzSceneListsTest, TheBoxSpansTheShownNodesMeshesUnderTheirTransforms)
{
    EkzVector4 lMin(7, 7, 7, 7);
    EkzVector4 lMax(8, 8, 8, 8);
    EkzVector4 lCenter(9, 9, 9, 9);
    // Only the root, with nothing to measure: the extreme start values.
    EXPECT_FALSE(mScene->ComputeBoundingBoxMinMaxCenter(lMin, lMax, lCenter));
    EXPECT_EQ(lMin[0], 1.7976931348623157e308);
    EXPECT_EQ(lMax[0], -1.7976931348623157e308);
    EXPECT_EQ(lCenter[0], 0.0);

    EkzNode* lLeft = Node("left");
    EkzNode* lRight = Node("right");
    MeshOn(lLeft, Span(-1.0, 0.0));
    MeshOn(lRight, Span(0.0, 1.0));
    // The right mesh sits two units further along x.
    lRight->LclTranslation.Set(EkzDouble3(2.0, 0.0, 0.0));
    ASSERT_TRUE(mScene->ComputeBoundingBoxMinMaxCenter(lMin, lMax, lCenter));
    EXPECT_DOUBLE_EQ(lMin[0], -1.0);
    EXPECT_DOUBLE_EQ(lMax[0], 3.0);
    EXPECT_DOUBLE_EQ(lCenter[0], 1.0);
    EXPECT_DOUBLE_EQ(lMin[1], 0.0);
    EXPECT_DOUBLE_EQ(lMax[1], 1.0);
    EXPECT_DOUBLE_EQ(lMin[2], -1.0);
    EXPECT_DOUBLE_EQ(lMax[2], 0.0);
    EXPECT_EQ(lMin[3], 0.0);
    EXPECT_EQ(lMax[3], 0.0);

    // Hidden nodes do not count; none shown leaves the vectors as they are.
    lRight->Show.Set(false);
    ASSERT_TRUE(mScene->ComputeBoundingBoxMinMaxCenter(lMin, lMax, lCenter));
    EXPECT_DOUBLE_EQ(lMax[0], 0.0);
    for (int i = 0; i < mScene->GetNodeCount(); ++i)
        mScene->GetNode(i)->Show.Set(false);
    lMin.Set(7, 7, 7, 7);
    EXPECT_FALSE(mScene->ComputeBoundingBoxMinMaxCenter(lMin, lMax, lCenter));
    EXPECT_EQ(lMin[0], 7.0);
    EXPECT_EQ(lMin[3], 7.0);

    // Shown but not selected.
    lLeft->Show.Set(true);
    EXPECT_FALSE(mScene->ComputeBoundingBoxMinMaxCenter(lMin, lMax, lCenter, true));
    EXPECT_EQ(lMin[0], 7.0);
    lLeft->SetSelected(true);
    EXPECT_TRUE(mScene->ComputeBoundingBoxMinMaxCenter(lMin, lMax, lCenter, true));
    EXPECT_DOUBLE_EQ(lMin[0], -1.0);
}

TEST_F(EkzSceneListsTest, NodesSharingAnAttributeEndUpShownOnlyWhenAllWere)
{
    EkzMesh* lShared = EkzMesh::Create(mScene, "shared");
    std::vector<EkzNode*> lInstances = {Node("a"), Node("b"), Node("c")};
    for (EkzNode* lNode : lInstances)
        lNode->AddNodeAttribute(lShared);
    lInstances[1]->Show.Set(false);
    EkzNode* lAlone = Node("alone");
    MeshOn(lAlone, Span(0.0, 1.0));
    lAlone->Show.Set(false);
    EkzNode* lShownPair[2] = {Node("d"), Node("e")};
    EkzSkeleton* lBone = EkzSkeleton::Create(mScene, "bone");
    lShownPair[0]->AddNodeAttribute(lBone);
    lShownPair[1]->AddNodeAttribute(lBone);

    mScene->SyncShowPropertyForInstance();
    for (EkzNode* lNode : lInstances)
        EXPECT_FALSE(lNode->Show.Get()) << lNode->GetName();
    EXPECT_FALSE(lAlone->Show.Get());
    EXPECT_TRUE(lShownPair[0]->Show.Get());
    EXPECT_TRUE(lShownPair[1]->Show.Get());
    // Alike already: nothing becomes the nodes' own value.
    EXPECT_FALSE(lShownPair[0]->Show.Modified());
}
