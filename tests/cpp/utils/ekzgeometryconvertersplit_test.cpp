#include "ekzsdk/utils/ekzgeometryconverter.h"

#include "ekzsdk/scene/geometry/ekzcluster.h"
#include "ekzsdk/scene/geometry/ekzlayer.h"
#include "ekzsdk/scene/geometry/ekzskin.h"
#include "ekzsdk/scene/shading/ekzsurfacelambert.h"

#include "scene/scenetesthelpers.h"

#include <string>
#include <utility>
#include <vector>

namespace
{
typedef std::vector<std::vector<int>> Polygons;

class SplitMeshTest : public SceneTest
{
protected:
    // Points i at (i mod 4, i div 4); materials by polygon, UVs (loop, polygon) by polygon vertex,
    // normals (point, 0, 0) by control point; one cluster on points 0, 5 and 7.
    EkzMesh* Body(int pMaterials, const Polygons& pPolygons, const std::vector<int>& pMaterialOf)
    {
        mBody = Node("Body");
        for (int m = 0; m < pMaterials; ++m)
            mBody->AddMaterial(EkzSurfaceLambert::Create(mScene, ("m" + std::to_string(m)).c_str()));
        std::vector<EkzVector4> lPoints;
        for (int i = 0; i < 8; ++i)
            lPoints.emplace_back(i % 4, i / 4, 0);
        EkzMesh* lMesh = MeshOn(mBody, lPoints);
        lMesh->InitNormals(8);
        for (int i = 0; i < 8; ++i)
            lMesh->SetControlPointNormalAt(EkzVector4(i, 0, 0, 0), i);
        for (const std::vector<int>& lPolygon : pPolygons)
        {
            lMesh->BeginPolygon(-1, -1, -1, false);
            for (int v : lPolygon)
                lMesh->AddPolygon(v);
            lMesh->EndPolygon();
        }
        lMesh->InitMaterialIndices(EkzLayerElement::eByPolygon);
        EkzLayerElementArrayTemplate<int>& lIndices = lMesh->GetLayer(0)->GetMaterials()->GetIndexArray();
        for (size_t p = 0; p < pMaterialOf.size(); ++p)
            lIndices.SetAt(static_cast<int>(p), pMaterialOf[p]);
        EkzLayerElementUV* lUVs = EkzLayerElementUV::Create(lMesh, "uv");
        lUVs->SetMappingMode(EkzLayerElement::eByPolygonVertex);
        lMesh->GetLayer(0)->SetUVs(lUVs);
        for (int p = 0; p < lMesh->GetPolygonCount(); ++p)
            for (int j = 0; j < lMesh->GetPolygonSize(p); ++j)
                lUVs->GetDirectArray().Add(EkzVector2(lMesh->GetPolygonVertexIndex(p) + j, p));
        EkzSkin* lSkin = EkzSkin::Create(mScene, "skin");
        EkzCluster* lCluster = EkzCluster::Create(mScene, "cluster");
        lCluster->SetLink(Node("bone"));
        lCluster->AddControlPointIndex(0, 0.1);
        lCluster->AddControlPointIndex(5, 0.5);
        lCluster->AddControlPointIndex(7, 0.7);
        lSkin->AddCluster(lCluster);
        lMesh->AddDeformer(lSkin);
        return lMesh;
    }

    EkzMesh* Attribute(const char* pName)
    {
        for (int i = 0; i < mBody->GetNodeAttributeCount(); ++i)
        {
            EkzNodeAttribute* lAttribute = mBody->GetNodeAttributeByIndex(i);
            if (std::string(lAttribute->GetName()) == pName)
                return static_cast<EkzMesh*>(lAttribute);
        }
        return nullptr;
    }

    static Polygons PolygonsOf(const EkzMesh* pMesh)
    {
        Polygons lOut;
        for (int p = 0; p < pMesh->GetPolygonCount(); ++p)
        {
            lOut.emplace_back();
            for (int k = 0; k < pMesh->GetPolygonSize(p); ++k)
                lOut.back().push_back(pMesh->GetPolygonVertex(p, k));
        }
        return lOut;
    }

    static std::vector<std::pair<int, double>> Pairs(EkzMesh* pMesh)
    {
        EkzSkin* lSkin = static_cast<EkzSkin*>(pMesh->GetDeformer(0, EkzDeformer::eSkin));
        std::vector<std::pair<int, double>> lPairs;
        EkzCluster* lCluster = lSkin ? lSkin->GetCluster(0) : nullptr;
        for (int i = 0; lCluster && i < lCluster->GetControlPointIndicesCount(); ++i)
            lPairs.emplace_back(lCluster->GetControlPointIndices()[i], lCluster->GetControlPointWeights()[i]);
        return lPairs;
    }

    EkzNode* mBody = nullptr;
};
} // namespace

TEST_F(SplitMeshTest, ThreeMaterialsGiveThreeCompactedSkinnedMeshes)
{
    // The last polygon keeps no vertex and is dropped.
    EkzMesh* lMesh = Body(3, {{0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {99, 100, 101}}, {0, 1, 2, 1});
    EkzGeometryConverter lConverter(mManager);
    ASSERT_TRUE(lConverter.SplitMeshPerMaterial(lMesh, true));
    ASSERT_EQ(mBody->GetNodeAttributeCount(), 3);
    const struct
    {
        const char* mName;
        std::vector<int> mSourcePoints;
        std::vector<std::pair<int, double>> mPairs;
    } lCases[] = {
        {"Body_Material0", {0, 1, 5, 4}, {{0, 0.1}, {2, 0.5}}},
        {"Body_Material1", {1, 2, 6, 5}, {{3, 0.5}}},
        {"Body_Material2", {2, 3, 7, 6}, {{2, 0.7}}},
    };
    for (int m = 0; m < 3; ++m)
    {
        SCOPED_TRACE(lCases[m].mName);
        EkzMesh* lPart = Attribute(lCases[m].mName);
        ASSERT_NE(lPart, nullptr);
        EXPECT_EQ(PolygonsOf(lPart), (Polygons{{0, 1, 2, 3}}));
        ASSERT_EQ(lPart->GetControlPointsCount(), 4);
        const EkzLayer* lLayer = lPart->GetLayer(0);
        ASSERT_NE(lLayer, nullptr);
        ASSERT_EQ(lLayer->GetNormals()->GetDirectArray().GetCount(), 4);
        ASSERT_EQ(lLayer->GetUVs()->GetDirectArray().GetCount(), 4);
        for (int n = 0; n < 4; ++n)
        {
            const int lSource = lCases[m].mSourcePoints[n];
            EXPECT_EQ(lPart->GetControlPointAt(n)[0], lSource % 4);
            EXPECT_EQ(lLayer->GetNormals()->GetDirectArray().GetAt(n)[0], lSource);
            EXPECT_EQ(lLayer->GetUVs()->GetDirectArray().GetAt(n)[0], 4 * m + n);
        }
        EXPECT_EQ(lLayer->GetMaterials()->GetIndexArray().GetAt(0), m);
        EXPECT_EQ(Pairs(lPart), lCases[m].mPairs);
    }
}

TEST_F(SplitMeshTest, OutOfRangeMaterialsShareOneExtraSlot)
{
    EkzMesh* lMesh = Body(1, {{0, 1, 5}, {1, 2, 6}, {2, 3, 7}}, {0, 5, 7});
    EkzGeometryConverter lConverter(mManager);
    ASSERT_TRUE(lConverter.SplitMeshPerMaterial(lMesh, false));
    // The mesh stays beside its parts.
    EXPECT_EQ(mBody->GetNodeAttributeCount(), 3);
    ASSERT_NE(Attribute("Body_Material0"), nullptr);
    EkzMesh* lExtra = Attribute("Body_Material1");
    ASSERT_NE(lExtra, nullptr);
    EXPECT_EQ(PolygonsOf(lExtra), (Polygons{{0, 1, 2}, {1, 3, 4}}));
}

TEST_F(SplitMeshTest, NothingToSplit)
{
    EkzGeometryConverter lConverter(mManager);
    EXPECT_FALSE(lConverter.SplitMeshPerMaterial(nullptr, false));
    // A mesh on no node.
    EXPECT_FALSE(lConverter.SplitMeshPerMaterial(EkzMesh::Create(mScene, "loose"), false));
    // Every polygon on one material of one.
    EkzMesh* lMesh = Body(1, {{0, 1, 5}}, {0});
    EXPECT_TRUE(lConverter.SplitMeshPerMaterial(lMesh, true));
    EXPECT_EQ(mBody->GetNodeAttributeCount(), 1);
    EXPECT_EQ(mBody->GetNodeAttributeByIndex(0), lMesh);
}
