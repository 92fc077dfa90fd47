// The COLLADA writer's controllers: skin joints, bind matrices and influences as written, the
// morph over its targets, and both read back through the COLLADA reader.
#include "colladadocument.h"
#include "colladascene.h"
#include "ekzsdk/scene/geometry/ekzblendshape.h"
#include "ekzsdk/scene/geometry/ekzblendshapechannel.h"
#include "ekzsdk/scene/geometry/ekzcluster.h"
#include "ekzsdk/scene/geometry/ekzshape.h"
#include "ekzsdk/scene/geometry/ekzskin.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace
{
// BuildSkinned builds the scene, exports it and leaves the file's text in mText. The tests first
// look at that text and then import mPath into the base fixture's mScene.
class ColladaControllerExportTest : public ColladaImportTest
{
protected:
    // A node "Head" holding a square of 4 points, joints "B0", "B1" and an unlinked cluster
    // between them; point 0 is influenced by both joints (and listed twice in B0), point 3 by none.
    void BuildSkinned(bool pSkin, bool pMorph)
    {
        mSource = EkzScene::Create(mManager, "skinned");
        EkzMesh* lMesh = EkzMesh::Create(mSource, "square");
        lMesh->InitControlPoints(4);
        const double kPoints[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (int i = 0; i < 4; ++i)
            lMesh->SetControlPointAt(EkzVector4(kPoints[i][0], kPoints[i][1], 0.0), i);
        lMesh->BeginPolygon();
        for (int i = 0; i < 4; ++i)
            lMesh->AddPolygon(i);
        lMesh->EndPolygon();
        EkzNode* lHead = EkzNode::Create(mSource, "Head");
        lHead->SetNodeAttribute(lMesh);
        mSource->GetRootNode()->AddChild(lHead);
        if (pSkin)
        {
            EkzSkin* lSkin = EkzSkin::Create(mSource, "skin");
            // The null name stands for the cluster without a link. It sits in the middle, so the
            // joint after it must move up from index 2 to 1 in the file.
            const char* const kBones[3] = {"B0", nullptr, "B1"};
            // Pairs of point and weight for each cluster. B0 lists point 0 twice, and the first
            // weight, 0.1, is the one expected in the file. The unlinked cluster's weight on point
            // 2 must not appear. One third has no exact form in six decimals and so tests the
            // longer number format.
            const std::vector<std::vector<std::pair<int, double>>> kInfluences = {
                {{0, 0.1}, {1, 1.0}, {0, 0.7}}, {{2, 1.0}}, {{0, 1.0 / 3.0}, {2, 0.5}}};
            for (int c = 0; c < 3; ++c)
            {
                EkzCluster* lCluster = EkzCluster::Create(mSource, "cluster");
                if (kBones[c])
                {
                    EkzNode* lBone = EkzNode::Create(mSource, kBones[c]);
                    // The x coordinate is the cluster's index, so B0 stands at 0 and B1 at 2.
                    lBone->LclTranslation.Set(EkzDouble3(c, 0.0, 0.0));
                    mSource->GetRootNode()->AddChild(lBone);
                    lCluster->SetLink(lBone);
                    EkzAMatrix lLink;
                    // The same translation as the joint's own, which lies directly under the root,
                    // so the bind pose equals the current pose.
                    lLink.SetT(EkzVector4(c, 0.0, 0.0));
                    lCluster->SetTransformLinkMatrix(lLink);
                }
                // The unlinked cluster gets its mode and influences too, so that there is
                // something for the writer to leave out.
                lCluster->SetLinkMode(EkzCluster::eNormalize);
                for (const auto& lInfluence : kInfluences[static_cast<size_t>(c)])
                    lCluster->AddControlPointIndex(lInfluence.first, lInfluence.second);
                lSkin->AddCluster(lCluster);
            }
            lMesh->AddDeformer(lSkin);
        }
        if (pMorph)
        {
            EkzBlendShape* lBlend = EkzBlendShape::Create(mSource, "blend");
            for (int c = 0; c < 2; ++c)
            {
                EkzBlendShapeChannel* lChannel = EkzBlendShapeChannel::Create(mSource, "channel");
                // A sparse target: only point 2 moves.
                EkzShape* lShape = EkzShape::Create(mSource, c == 0 ? "Smile" : "Frown");
                // One point with index 2 in the list: the square's corner (1, 1, 0) moves to (2,
                // 2, c).
                lShape->InitControlPoints(1);
                lShape->SetControlPointAt(EkzVector4(2.0, 2.0, c), 0);
                lShape->SetControlPointIndicesCount(1);
                // The count has to be set before this, since it makes the room in the index array.
                lShape->GetControlPointIndices()[0] = 2;
                lChannel->AddTargetShape(lShape);
                // 50 and 100 percent, expected in the file as 0.500000 and 1.000000.
                lChannel->DeformPercent.Set(50.0 * (c + 1));
                lBlend->AddBlendShapeChannel(lChannel);
            }
            // A channel without target is left out.
            lBlend->AddBlendShapeChannel(EkzBlendShapeChannel::Create(mSource, "empty"));
            lMesh->AddDeformer(lBlend);
        }
        mPath = Write("", "skinned.dae");
        // A failure here leaves this helper, not the test; mText then stays empty and the test's
        // text checks fail as well.
        ASSERT_TRUE(ExportCollada(mManager, mSource, mPath, true));
        std::ifstream lFile(mPath, std::ios::binary);
        std::stringstream lText;
        lText << lFile.rdbuf();
        mText = lText.str();
    }

    EkzScene* mSource = nullptr;
    std::string mPath;
    std::string mText;
};

bool Has(const std::string& pText, const std::string& pPiece)
{
    return pText.find(pPiece) != std::string::npos;
}
} // namespace

// Expects two joints out of three clusters. Every weight index in the file has to fit both the
// joint list without the unlinked cluster and the weight array with its leading entry.
TEST_F(ColladaControllerExportTest, SkinWritesLinkedJointsTheirMatricesAndOneWeightPerInfluence)
{
    BuildSkinned(true, false);
    EXPECT_TRUE(Has(mText, "<controller id=\"HeadController\">")) << mText;
    EXPECT_TRUE(Has(mText, "<skin source=\"#Head-lib\">")) << mText;
    EXPECT_TRUE(Has(mText, "<instance_controller url=\"#HeadController\"")) << mText;
    EXPECT_TRUE(Has(mText, "<Name_array id=\"HeadController-Joints-array\" count=\"2\">B0 B1</Name_array>")) << mText;
    // Two joints with 16 numbers each.
    EXPECT_TRUE(Has(mText, "<float_array id=\"HeadController-Matrices-array\" count=\"32\">")) << mText;
    EXPECT_TRUE(Has(mText, "count=\"2\" stride=\"16\">")) << mText;
    // Point 0: B0 (first occurrence, 0.1) then B1 (1/3); point 1: B0; point 2: B1; point 3: none.
    EXPECT_TRUE(Has(mText, "<vertex_weights count=\"4\">")) << mText;
    EXPECT_TRUE(Has(mText, "<vcount>2 1 1 0</vcount>")) << mText;
    // Pairs of joint and weight index. Point 0 has (0, 1) and (1, 2), point 1 has (0, 3), point 2
    // has (1, 4) and point 3 has none, which agrees with the counts 2 1 1 0.
    EXPECT_TRUE(Has(mText, "<v>0 1 1 2 0 3 1 4</v>")) << mText;
    // Entry 0 is a 1.000000 that no influence refers to, so the influences start at index 1. The
    // 0.7 of the repeated point is missing.
    EXPECT_TRUE(Has(mText, ">1.000000 0.100000 0.3333333333333333 1.000000 0.500000</float_array>")) << mText;
    // The cluster without a link is reported under the name of the node that holds the mesh.
    EXPECT_TRUE(HasMessage("Warning: Not able to export all links for mesh Head"));

    const int lFormat = mManager->GetIOPluginRegistry()->FindReaderIDByExtension("dae");
    ASSERT_TRUE(mImporter->Initialize(mPath.c_str(), lFormat) && mImporter->Import(mScene)) << Error();
    EkzNode* lHead = mScene->FindNodeByName("Head");
    ASSERT_NE(lHead, nullptr);
    ASSERT_NE(lHead->GetMesh(), nullptr);
    EkzSkin* lSkin = static_cast<EkzSkin*>(lHead->GetMesh()->GetDeformer(0, EkzDeformer::eSkin));
    ASSERT_NE(lSkin, nullptr);
    // The unlinked cluster did not reach the file, so B1 is cluster 1 here although it was 2 in
    // the source.
    ASSERT_EQ(lSkin->GetClusterCount(), 2);
    EXPECT_STREQ(lSkin->GetCluster(1)->GetLink()->GetName(), "B1");
    EXPECT_EQ(lSkin->GetCluster(1)->GetControlPointIndicesCount(), 2);
}

// With both deformers the controllers form a chain: the skin's source is the morph, and the
// morph's source is the geometry.
TEST_F(ColladaControllerExportTest, MorphBlendsTargetsWrittenAsGeometriesAndTheSkinAppliesToIt)
{
    BuildSkinned(true, true);
    EXPECT_TRUE(Has(mText, "<skin source=\"#Head-lib-morph\">")) << mText;
    EXPECT_TRUE(Has(mText, "<controller id=\"Head-lib-morph\">")) << mText;
    EXPECT_TRUE(Has(mText, "<morph source=\"#Head-lib\" method=\"RELATIVE\">")) << mText;
    // The two names are the whole array, so the channel without a target has no entry.
    EXPECT_TRUE(Has(mText, ">Smile-lib Frown-lib</Name_array>")) << mText;
    EXPECT_TRUE(Has(mText, ">0.500000 1.000000</float_array>")) << mText;
    EXPECT_TRUE(Has(mText, "<geometry id=\"Smile-lib\" name=\"SmileMesh\">")) << mText;
    // The skin stands before the morph it refers to, so the reader has to resolve a reference to a
    // controller that comes later in the file.
    EXPECT_LT(mText.find("<controller id=\"HeadController\">"), mText.find("<controller id=\"Head-lib-morph\">"));

    const int lFormat = mManager->GetIOPluginRegistry()->FindReaderIDByExtension("dae");
    const bool lRead = mImporter->Initialize(mPath.c_str(), lFormat) && mImporter->Import(mScene);
    // Prints the importer's messages when the import failed and does nothing otherwise. It runs
    // before the ASSERT, which would end the test without them.
    for (const std::string& lMessage : Messages())
        EXPECT_TRUE(lRead) << lMessage;
    ASSERT_TRUE(lRead) << Error();
    EkzNode* lHead = mScene->FindNodeByName("Head");
    ASSERT_NE(lHead, nullptr);
    EkzMesh* lMesh = lHead->GetMesh();
    ASSERT_NE(lMesh, nullptr);
    EXPECT_EQ(lMesh->GetDeformerCount(EkzDeformer::eSkin), 1);
    ASSERT_EQ(lMesh->GetDeformerCount(EkzDeformer::eBlendShape), 1);
    EkzBlendShape* lBlend = static_cast<EkzBlendShape*>(lMesh->GetDeformer(0, EkzDeformer::eBlendShape));
    ASSERT_EQ(lBlend->GetBlendShapeChannelCount(), 2);
    EXPECT_DOUBLE_EQ(lBlend->GetBlendShapeChannel(0)->DeformPercent.Get(), 50.0);
    // The sparse target moved point 2 only.
    EkzShape* lSmile = lBlend->GetBlendShapeChannel(0)->GetTargetShape(0);
    ASSERT_NE(lSmile, nullptr);
    const int lCount = lSmile->GetControlPointsCount();
    const int* lIndices = lSmile->GetControlPointIndices();
    bool lMovedTwo = false;
    for (int i = 0; i < lCount; ++i)
    {
        // The shape may come back sparse or with a point for each mesh point. With an index list
        // the entry names the mesh point; without one the position itself does.
        const int lPoint = lIndices && lSmile->GetControlPointIndicesCount() > i ? lIndices[i] : i;
        const EkzVector4 lAt = lSmile->GetControlPoints()[i];
        const EkzVector4 lBase = lMesh->GetControlPoints()[lPoint];
        // Exact comparison is possible because the coordinates are small whole numbers, which six
        // decimals hold without loss.
        if (lPoint == 2)
            lMovedTwo = lAt[0] == 2.0 && lAt[1] == 2.0;
        else
            EXPECT_TRUE(lAt[0] == lBase[0] && lAt[1] == lBase[1] && lAt[2] == lBase[2]) << lPoint;
    }
    // Also fails when no entry of the shape refers to point 2.
    EXPECT_TRUE(lMovedTwo);
}
