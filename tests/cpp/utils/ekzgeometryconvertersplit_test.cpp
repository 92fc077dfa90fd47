#include "ekzsdk/utils/ekzgeometryconverter.h"

#include "ekzsdk/scene/geometry/ekzcluster.h"
#include "ekzsdk/scene/geometry/ekzlayer.h"
#include "ekzsdk/scene/geometry/ekzlayerelementuserdata.h"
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

TEST_F(SplitMeshTest, UserDataFollowsThePointsOrPolygonsOfEachPart)
{
    typedef EkzLayerElementArrayTemplate<int> IntColumn;
    typedef EkzLayerElementArrayTemplate<double> DoubleColumn;
    // By control point the values follow the compacted points; by polygon through an index
    // array, the part's index array gets one entry per polygon, whatever the column count.
    const struct
    {
        EkzLayerElement::EMappingMode mMapping;
        EkzLayerElement::EReferenceMode mReference;
        std::vector<int> mWant[2];
    } kCases[] = {
        {EkzLayerElement::eByControlPoint, EkzLayerElement::eDirect, {{0, 1, 5, 4}, {2, 3, 7, 6}}},
        {EkzLayerElement::eByPolygon, EkzLayerElement::eIndexToDirect, {{7}, {5}}},
    };
    for (const auto& lCase : kCases)
    {
        SCOPED_TRACE(lCase.mMapping);
        EkzMesh* lMesh = Body(2, {{0, 1, 5, 4}, {2, 3, 7, 6}}, {0, 1});
        EkzArray<EkzDataType> lTypes;
        lTypes.Add(EkzIntDT);
        lTypes.Add(EkzStringDT);
        lTypes.Add(EkzDoubleDT);
        EkzArray<const char*> lNames;
        for (const char* lName : {"id", "label", "weight"})
            lNames.Add(lName);
        EkzLayerElementUserData* lData = EkzLayerElementUserData::Create(lMesh, "user", 3, lTypes, lNames);
        lData->SetMappingMode(lCase.mMapping);
        lData->SetReferenceMode(lCase.mReference);
        lData->ResizeAllDirectArrays(8);
        for (int i = 0; i < 8; ++i)
        {
            static_cast<IntColumn*>(lData->GetDirectArrayVoid(0))->SetAt(i, i);
            static_cast<DoubleColumn*>(lData->GetDirectArrayVoid(2))->SetAt(i, 0.5 * i);
        }
        // Polygon 0 reads item 7, polygon 1 item 5.
        if (lCase.mReference == EkzLayerElement::eIndexToDirect)
            for (int lItem : {7, 5})
                lData->GetIndexArray().Add(lItem);
        lMesh->GetLayer(0)->SetUserData(lData);

        EkzGeometryConverter lConverter(mManager);
        ASSERT_TRUE(lConverter.SplitMeshPerMaterial(lMesh, true));
        for (int m = 0; m < 2; ++m)
        {
            EkzMesh* lPart = Attribute(("Body_Material" + std::to_string(m)).c_str());
            ASSERT_NE(lPart, nullptr);
            EkzLayerElementUserData* lPartData = lPart->GetLayer(0)->GetUserData();
            ASSERT_NE(lPartData, nullptr);
            EXPECT_EQ(lPartData->GetMappingMode(), lCase.mMapping);
            EXPECT_EQ(std::string(lPartData->GetDataName(1)), "label");
            const std::vector<int>& lWant = lCase.mWant[m];
            ASSERT_EQ(lPartData->GetArrayCount(0), static_cast<int>(lWant.size()));
            ASSERT_EQ(lPartData->GetArrayCount(2), static_cast<int>(lWant.size()));
            for (size_t i = 0; i < lWant.size(); ++i)
            {
                EXPECT_EQ(static_cast<IntColumn*>(lPartData->GetDirectArrayVoid(0))->GetAt(static_cast<int>(i)), lWant[i]);
                EXPECT_EQ(static_cast<DoubleColumn*>(lPartData->GetDirectArrayVoid(2))->GetAt(static_cast<int>(i)),
                          0.5 * lWant[i]);
            }
            if (lCase.mReference == EkzLayerElement::eIndexToDirect)
            {
                ASSERT_EQ(lPartData->GetIndexArray().GetCount(), 1);
                EXPECT_EQ(lPartData->GetIndexArray().GetAt(0), 0);
            }
        }
    }
}
