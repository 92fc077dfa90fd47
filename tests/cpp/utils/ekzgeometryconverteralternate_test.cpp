/*
 * Checks that tessellating a surface on a node adds a triangle mesh beside the surface, and that
 * skin and weighted map come with it. The fixture builds a small B-spline patch and can bind a
 * geometry to one bone. The first test converts that patch to NURBS, skins it, attaches it to a
 * node and then tessellates, so the skin is in place before the call that has to carry it over.
 * The second test covers input that is turned down and ends with a patch that is accepted.
 */
#include "ekzsdk/utils/ekzgeometryconverter.h"

#include "ekzsdk/scene/geometry/ekzcluster.h"
#include "ekzsdk/scene/geometry/ekzgeometryweightedmap.h"
#include "ekzsdk/scene/geometry/ekznurbs.h"
#include "ekzsdk/scene/geometry/ekzpatch.h"
#include "ekzsdk/scene/geometry/ekzskin.h"

#include "scene/scenetesthelpers.h"

#include <vector>

namespace
{
class AlternateGeometryTest : public SceneTest
{
protected:
    // Four columns by five rows of points, stored row by row: column 2 of row 3 has index 3 * 4 +
    // 2 = 14. The z value alternates between 0 and 1, so the surface isn't flat.
    EkzPatch* Patch()
    {
        EkzPatch* lPatch = EkzPatch::Create(mScene, "patch");
        lPatch->InitControlPoints(4, EkzPatch::eBSpline, 5, EkzPatch::eBSpline);
        lPatch->SetStep(4, 4);
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 4; ++c)
                lPatch->SetControlPointAt(EkzVector4(c, r, (c + r) % 2, 1.0), r * 4 + c);
        return lPatch;
    }

    // Binds all control points to one bone with weight 1, so any blend of them whose factors add
    // up to 1 must again give weight 1.
    void Skin(EkzGeometry* pGeometry)
    {
        EkzSkin* lSkin = EkzSkin::Create(mScene, "skin");
        EkzCluster* lCluster = EkzCluster::Create(mScene, "cluster");
        lCluster->SetLink(Node("bone"));
        lCluster->SetLinkMode(EkzCluster::eNormalize);
        for (int i = 0; i < pGeometry->GetControlPointsCount(); ++i)
            lCluster->AddControlPointIndex(i, 1.0);
        lSkin->AddCluster(lCluster);
        pGeometry->AddDeformer(lSkin);
    }
};
} // namespace

TEST_F(AlternateGeometryTest, TessellatedNurbsBecomesAPairedSkinnedAlternate)
{
    EkzGeometryConverter lConverter(mManager);
    EkzNurbs* lNurbs = lConverter.ConvertPatchToNurbs(Patch());
    ASSERT_NE(lNurbs, nullptr);
    ASSERT_EQ(lNurbs->GetUStep(), 4);
    Skin(lNurbs);
    EkzNode* lNode = Node("surface");
    lNode->SetNodeAttribute(lNurbs);

    // The rate multiplies the surface's own step: 2 * 4 = 8 divisions per span, which the point
    // and polygon counts below depend on.
    ASSERT_TRUE(lConverter.AddTriangulatedMeshGeometry(lNode, 2));
    ASSERT_EQ(lNode->GetNodeAttributeCount(), 2);
    EXPECT_EQ(lNode->GetNodeAttribute(), lNurbs);
    EkzMesh* lMesh = static_cast<EkzMesh*>(lNode->GetNodeAttributeByIndex(1));
    ASSERT_EQ(lMesh->GetAttributeType(), EkzNodeAttribute::eMesh);
    // One span by two at step 8: 9 by 17 points.
    EXPECT_EQ(lMesh->GetControlPointsCount(), 9 * 17);
    EXPECT_EQ(lMesh->GetPolygonCount(), 2 * 8 * 16);
    EkzGeometryWeightedMap* lMap = lMesh->GetSourceGeometryWeightedMap();
    ASSERT_NE(lMap, nullptr);
    EXPECT_EQ(lMap->GetSourceGeometry(), lNurbs);
    ASSERT_NE(lMap->GetValues(), nullptr);
    EXPECT_EQ(lMap->GetValues()->GetElementCount(EkzWeightedMapping::eDestination), 9 * 17);
    EkzSkin* lSkin = static_cast<EkzSkin*>(lMesh->GetDeformer(0, EkzDeformer::eSkin));
    ASSERT_NE(lSkin, nullptr);
    ASSERT_EQ(lSkin->GetClusterCount(), 1);
    EXPECT_EQ(lSkin->GetCluster(0)->GetLinkMode(), EkzCluster::eTotalOne);
    // A mesh point the new cluster leaves out keeps the sum 0.0 and fails the check, so this tests
    // coverage as well as the weights.
    std::vector<double> lSums(lMesh->GetControlPointsCount(), 0.0);
    const EkzCluster* lCluster = lSkin->GetCluster(0);
    for (int i = 0; i < lCluster->GetControlPointIndicesCount(); ++i)
        lSums[lCluster->GetControlPointIndices()[i]] += lCluster->GetControlPointWeights()[i];
    for (double lSum : lSums)
        EXPECT_NEAR(lSum, 1.0, 1e-12);
    // The node's own surface keeps its skin.
    EXPECT_NE(lNurbs->GetDeformer(0, EkzDeformer::eSkin), nullptr);
}

TEST_F(AlternateGeometryTest, RefusesWhatCannotBeTessellated)
{
    EkzGeometryConverter lConverter(mManager);
    EXPECT_FALSE(lConverter.AddTriangulatedMeshGeometry(nullptr, 2));
    EkzNode* lPatchNode = Node("patch");
    lPatchNode->SetNodeAttribute(Patch());
    // A rate of 0 is refused without adding an attribute, so the same node can still be
    // tessellated at the end of the test.
    EXPECT_FALSE(lConverter.AddTriangulatedMeshGeometry(lPatchNode, 0));
    EXPECT_EQ(lPatchNode->GetNodeAttributeCount(), 1);
    EkzNode* lMeshNode = Node("mesh");
    MeshOn(lMeshNode, {{0, 0, 0}});
    EXPECT_FALSE(lConverter.AddTriangulatedMeshGeometry(lMeshNode, 1));
    EXPECT_EQ(lMeshNode->GetNodeAttributeCount(), 1);
    // A patch tessellates through the uniform evaluator.
    EXPECT_TRUE(lConverter.AddTriangulatedMeshGeometry(lPatchNode, 1));
    EXPECT_EQ(lPatchNode->GetNodeAttributeCount(), 2);
}
