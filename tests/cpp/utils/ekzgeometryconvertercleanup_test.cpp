/*
 * Checks three converter operations that rewrite a mesh or a scene: splitting control points so
 * that normals fit one per point, moving a scene to the world centre, and dropping degenerate
 * polygons. The fixture's cube carries normals and UVs whose values encode their own index, so a
 * test can tell where an element came from after the points are renumbered. Refused calls are
 * followed by checks that the counts and mapping modes are as before.
 */
#include "ekzsdk/utils/ekzgeometryconverter.h"

#include "ekzsdk/scene/geometry/ekzcluster.h"
#include "ekzsdk/scene/geometry/ekzlayer.h"
#include "ekzsdk/scene/geometry/ekzskin.h"

#include "scene/scenetesthelpers.h"

#include <string>
#include <vector>

namespace
{
class CleanupTest : public SceneTest
{
protected:
    // A cube of 8 points and 6 quads with 24 normals per polygon vertex (normal i = (i, 0, 0)) and
    // UVs per control point.
    EkzMesh* Cube()
    {
        std::vector<EkzVector4> lPoints;
        // The bits of i are the coordinates: point 5 is binary 101 and lies at (1, 0, 1).
        for (int i = 0; i < 8; ++i)
            lPoints.emplace_back(i & 1, (i >> 1) & 1, (i >> 2) & 1);
        EkzMesh* lMesh = MeshOn(Node("cube"), lPoints);
        const int lQuads[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
        for (const auto& lQuad : lQuads)
        {
            lMesh->BeginPolygon(-1, -1, -1, false);
            for (int v : lQuad)
                lMesh->AddPolygon(v);
            lMesh->EndPolygon();
        }
        // The layer has to exist before GetLayer(0) can take the normals and UVs.
        lMesh->CreateLayer();
        EkzLayerElementNormal* lNormals = EkzLayerElementNormal::Create(lMesh, "");
        lNormals->SetMappingMode(EkzLayerElement::eByPolygonVertex);
        for (int i = 0; i < 24; ++i)
            lNormals->GetDirectArray().Add(EkzVector4(i, 0, 0, 0));
        lMesh->GetLayer(0)->SetNormals(lNormals);
        EkzLayerElementUV* lUVs = EkzLayerElementUV::Create(lMesh, "uv");
        lUVs->SetMappingMode(EkzLayerElement::eByControlPoint);
        for (int i = 0; i < 8; ++i)
            lUVs->GetDirectArray().Add(EkzVector2(i, 0));
        lMesh->GetLayer(0)->SetUVs(lUVs);
        return lMesh;
    }
};
} // namespace

TEST_F(CleanupTest, CubeNormalsBecomeNormalsPerControlPoint)
{
    EkzMesh* lMesh = Cube();
    // Copied before the call, because the conversion renumbers the polygon vertices and the checks
    // need the old point behind each of them.
    std::vector<int> lOldVertices(lMesh->GetPolygonVertices(), lMesh->GetPolygonVertices() + 24);
    EkzSkin* lSkin = EkzSkin::Create(mScene, "skin");
    EkzCluster* lCluster = EkzCluster::Create(mScene, "cluster");
    lCluster->SetLink(Node("bone"));
    lCluster->AddControlPointIndex(7, 0.5);
    lSkin->AddCluster(lCluster);
    lMesh->AddDeformer(lSkin);

    EkzGeometryConverter lConverter(mManager);
    ASSERT_TRUE(lConverter.EmulateNormalsByPolygonVertex(lMesh));
    ASSERT_EQ(lMesh->GetControlPointsCount(), 24);
    const EkzLayerElementNormal* lNormals = lMesh->GetLayer(0)->GetNormals();
    EXPECT_EQ(lNormals->GetMappingMode(), EkzLayerElement::eByControlPoint);
    const EkzLayerElementUV* lUVs = lMesh->GetLayer(0)->GetUVs();
    ASSERT_EQ(lUVs->GetDirectArray().GetCount(), 24);
    // After the split, polygon vertex i uses point i. For i = 2 the old point was 3, so the new
    // point has x = 3 & 1 = 1, its UV is (3, 0) and its normal is (2, 0, 0).
    for (int i = 0; i < 24; ++i)
    {
        EXPECT_EQ(lMesh->GetPolygonVertices()[i], i);
        EXPECT_EQ(lNormals->GetDirectArray().GetAt(i)[0], i);
        EXPECT_EQ(lMesh->GetControlPointAt(i)[0], lOldVertices[i] & 1);
        EXPECT_EQ(lUVs->GetDirectArray().GetAt(i)[0], lOldVertices[i]);
    }
    // Corner 7 appears three times; the cluster lists every copy with its weight.
    ASSERT_EQ(lSkin->GetClusterCount(), 1);
    const EkzCluster* lNew = lSkin->GetCluster(0);
    // Old point 7 stood at polygon vertices 6, 14 and 22, which are now point indices. The weight
    // is repeated for the copies, not divided among them.
    ASSERT_EQ(lNew->GetControlPointIndicesCount(), 3);
    for (int k = 0; k < 3; ++k)
    {
        EXPECT_EQ(lOldVertices[lNew->GetControlPointIndices()[k]], 7);
        EXPECT_DOUBLE_EQ(lNew->GetControlPointWeights()[k], 0.5);
    }
}

TEST_F(CleanupTest, EmulationRefusalsChangeNothing)
{
    EkzGeometryConverter lConverter(mManager);
    EXPECT_FALSE(lConverter.EmulateNormalsByPolygonVertex(nullptr));
    // Normals per control point: 8 values for 24 polygon vertices.
    EkzMesh* lMesh = Cube();
    EkzLayerElementNormal* lNormals = lMesh->GetLayer(0)->GetNormals();
    lNormals->GetDirectArray().Resize(8);
    lNormals->SetMappingMode(EkzLayerElement::eByControlPoint);
    EXPECT_FALSE(lConverter.EmulateNormalsByPolygonVertex(lMesh));
    EXPECT_EQ(lMesh->GetControlPointsCount(), 8);
    // A polygon vertex outside the points.
    EkzMesh* lBad = Cube();
    // Valid indices run from 0 to 7, so 8 is the first one out of range. It sits in the second
    // quad, and the points must still be unsplit after the refusal.
    lBad->GetPolygonVertices()[5] = 8;
    EXPECT_FALSE(lConverter.EmulateNormalsByPolygonVertex(lBad));
    EXPECT_EQ(lBad->GetControlPointsCount(), 8);
    EXPECT_EQ(lBad->GetLayer(0)->GetNormals()->GetMappingMode(), EkzLayerElement::eByPolygonVertex);
}

TEST_F(CleanupTest, RecentringMovesTheRootChildrenUnderOneNode)
{
    EkzGeometryConverter lConverter(mManager);
    // With no geometry in the scene yet there is no box to centre, and the call reports false.
    EXPECT_FALSE(lConverter.RecenterSceneToWorldCenter(mScene, 1.0));
    EkzNode* lA = Node("a");
    MeshOn(lA, {{499, 0, 0}, {501, 0, 0}});
    EkzNode* lB = Node("b");
    MeshOn(lB, {{500, 0, 0}});
    EkzVector4 lMin, lMax, lCenter;
    // Taken before the move, since the new node's translation has to be the negative of the
    // original centre. The box runs from 499 to 501 in x, which gives 500.
    ASSERT_TRUE(mScene->ComputeBoundingBoxMinMaxCenter(lMin, lMax, lCenter));
    // The centre lies 500 from the origin: within a threshold of 1000, so nothing moves, but
    // beyond the threshold of 100 used next.
    EXPECT_FALSE(lConverter.RecenterSceneToWorldCenter(mScene, 1000.0));
    EXPECT_EQ(mScene->GetRootNode()->GetChildCount(), 2);
    ASSERT_TRUE(lConverter.RecenterSceneToWorldCenter(mScene, 100.0));
    ASSERT_EQ(mScene->GetRootNode()->GetChildCount(), 1);
    EkzNode* lNew = mScene->GetRootNode()->GetChild(0);
    EXPECT_EQ(std::string(lNew->GetName()), "Re-center Root Node");
    EXPECT_EQ(lNew->GetChildCount(), 2);
    EXPECT_EQ(lNew->GetChild(0), lA);
    EXPECT_EQ(lNew->GetChild(1), lB);
    EXPECT_NEAR(lNew->LclTranslation.Get()[0], -lCenter[0], 1e-9);
    EXPECT_NEAR(lCenter[0], 500.0, 1e-9);
}

TEST_F(CleanupTest, BadPolygonsGoAndADeepChainIsWalked)
{
    // Built from the bottom up, so that each link checks a parent-less node.
    EkzNode* lParent = EkzNode::Create(mScene, "bottom");
    EkzNode* lTop = lParent;
    // At this depth a traversal that recurses once per level could exhaust the call stack. lParent
    // stays the bottom node while lTop climbs.
    for (int i = 0; i < 100000; ++i)
    {
        EkzNode* lNode = EkzNode::Create(mScene, "n");
        lNode->AddChild(lTop);
        lTop = lNode;
    }
    mScene->GetRootNode()->AddChild(lTop);
    // Only degenerate polygons at the bottom, a sound mesh beside them.
    EkzMesh* lDegenerate = MeshOn(lParent, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    lDegenerate->BeginPolygon(-1, -1, -1, false);
    lDegenerate->AddPolygon(0);
    lDegenerate->AddPolygon(1);
    // Repeating point 1 leaves the triangle with two distinct corners and no area, which makes it
    // a bad polygon.
    lDegenerate->AddPolygon(1);
    lDegenerate->EndPolygon();
    EkzNode* lSound = Node("sound");
    EkzMesh* lGood = MeshOn(lSound, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    lGood->BeginPolygon(-1, -1, -1, false);
    for (int i = 0; i < 3; ++i)
        lGood->AddPolygon(i);
    lGood->EndPolygon();

    EkzGeometryConverter lConverter(mManager);
    EkzArray<EkzNode*> lNodes;
    // The array receives the node whose mesh was affected. A mesh left without polygons is also
    // taken off its node, while the sound mesh stays attached and its node is not listed.
    lConverter.RemoveBadPolygonsFromMeshes(mScene, &lNodes);
    ASSERT_EQ(lNodes.GetCount(), 1);
    EXPECT_EQ(lNodes[0], lParent);
    EXPECT_EQ(lParent->GetMesh(), nullptr);
    EXPECT_EQ(lSound->GetMesh(), lGood);
}
