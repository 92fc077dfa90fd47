/*
 * Checks tangent and binormal generation, first on a lone triangle through
 * ComputeTangentsForTriangle and then on whole meshes through the GenerateTangentsData calls. The
 * fixture gives a mesh flat normals and one UV set, both by polygon vertex, so polygons must be
 * added before Dress is called. Results are read back from the layer that holds the UV set. The
 * fourth component of a tangent carries handedness, which decides whether polygon vertices sharing
 * a point may be averaged.
 */
#include "scene/geometry/meshtesthelpers.h"

namespace
{
// Compares all four components, so the handedness in the last one is checked too. The label tells
// which case failed when this is called in a loop.
void ExpectNear(const EkzVector4& pActual, const std::array<double, 4>& pExpected, const std::string& pWhat)
{
    for (int c = 0; c < 4; ++c)
        EXPECT_NEAR(pActual[c], pExpected[static_cast<size_t>(c)], 1e-9) << pWhat << " component " << c;
}
} // namespace

class EkzMeshTangentsTest : public MeshTestBase
{
protected:
    // Normals (0, 0, 1) at every polygon vertex and one UV set "uv" of direct UVs by polygon vertex.
    EkzLayerElementUV* Dress(std::vector<EkzVector2> pUVs, const char* pName = "uv")
    {
        EkzLayerElementNormal* lNormals = mMesh->CreateElementNormal();
        lNormals->SetMappingMode(EkzLayerElement::eByPolygonVertex);
        for (int i = 0; i < mMesh->GetPolygonVertexCount(); ++i)
            lNormals->GetDirectArray().Add(EkzVector4(0, 0, 1, 1));
        EkzLayerElementUV* lUVs = mMesh->CreateElementUV(pName);
        lUVs->SetMappingMode(EkzLayerElement::eByPolygonVertex);
        lUVs->SetReferenceMode(EkzLayerElement::eIndexToDirect);
        // Each value gets an index of its own, so no two polygon vertices share a UV index. Tests
        // about sharing rewrite the index array afterwards.
        for (size_t i = 0; i < pUVs.size(); ++i)
        {
            lUVs->GetDirectArray().Add(pUVs[i]);
            lUVs->GetIndexArray().Add(static_cast<int>(i));
        }
        return lUVs;
    }

    // The layer must already have tangents, so callers assert a successful generation first. The
    // result refers to the live array; copy a value to compare it across a later generation.
    const EkzLayerElementArrayTemplate<EkzVector4>& Tangents(int pLayer = 0)
    {
        return mMesh->GetLayer(pLayer)->GetTangents()->GetDirectArray();
    }
    const EkzLayerElementArrayTemplate<EkzVector4>& Binormals(int pLayer = 0)
    {
        return mMesh->GetLayer(pLayer)->GetBinormals()->GetDirectArray();
    }
};

TEST_F(EkzMeshTangentsTest, TriangleCases)
{
    const EkzVector4 lPositions[3] = {EkzVector4(0, 0, 0, 1), EkzVector4(1, 0, 0, 1), EkzVector4(0, 1, 0, 1)};
    const EkzVector4 lNormals[3] = {EkzVector4(0, 0, 1, 1), EkzVector4(0, 0, 1, 1), EkzVector4(0, 0, 1, 1)};
    struct Case
    {
        const char* mName;
        EkzVector2 mUVs[3];
        std::array<double, 4> mTangent;
        std::array<double, 4> mBinormal;
    };
    // The triangle lies in the xy plane with normal +z. With u against x the tangent is -x, and
    // normal cross tangent gives -y; the binormal still has to be +y, so the tangent's last
    // component is -1. Equal UVs span no area and give no direction, which leaves zero vectors
    // with a last component of 1.
    const Case lCases[] = {
        {"u along x", {EkzVector2(0, 0), EkzVector2(1, 0), EkzVector2(0, 1)}, {1, 0, 0, 1}, {0, 1, 0, 1}},
        {"u against x",
         {EkzVector2(0, 0), EkzVector2(-1, 0), EkzVector2(0, 1)},
         {-1, 0, 0, -1},
         {0, 1, 0, 1}},
        {"equal UVs", {EkzVector2(3, 3), EkzVector2(3, 3), EkzVector2(3, 3)}, {0, 0, 0, 1}, {0, 0, 0, 1}},
    };
    for (const Case& lCase : lCases)
    {
        EkzVector4 lTangents[3];
        EkzVector4 lBinormals[3];
        ComputeTangentsForTriangle(lTangents, lBinormals, lPositions, lNormals, lCase.mUVs);
        for (int k = 0; k < 3; ++k)
        {
            ExpectNear(lTangents[k], lCase.mTangent, std::string(lCase.mName) + " tangent");
            ExpectNear(lBinormals[k], lCase.mBinormal, std::string(lCase.mName) + " binormal");
        }
    }
}

TEST_F(EkzMeshTangentsTest, QuadAndTwoPointPolygon)
{
    OneQuad();
    Polygon({0, 1});
    Dress({EkzVector2(0, 0), EkzVector2(1, 0), EkzVector2(1, 1), EkzVector2(0, 1), EkzVector2(0, 0),
           EkzVector2(1, 0)});
    ASSERT_TRUE(mMesh->GenerateTangentsData("uv"));
    EXPECT_STREQ(Layer0()->GetTangents()->GetName(), "uv");
    // The two-point polygon keeps its slots, so the arrays can still be indexed by polygon vertex:
    // 4 + 2 = 6.
    ASSERT_EQ(Tangents().GetCount(), 6);
    for (int i = 0; i < 4; ++i)
    {
        ExpectNear(Tangents().GetAt(i), {1, 0, 0, 1}, "quad tangent");
        ExpectNear(Binormals().GetAt(i), {0, 1, 0, 1}, "quad binormal");
    }
    for (int i = 4; i < 6; ++i)
    {
        // No triangle is computed for this polygon, so even the last component stays 0, unlike the
        // 1 of a triangle with equal UVs.
        ExpectNear(Tangents().GetAt(i), {0, 0, 0, 0}, "two-point tangent");
        ExpectNear(Binormals().GetAt(i), {0, 0, 0, 0}, "two-point binormal");
    }
    EXPECT_FALSE(mMesh->GenerateTangentsData("missing"));
    // The cast picks the overload that takes a name; a bare nullptr would also fit a pointer to a
    // UV element.
    EXPECT_FALSE(mMesh->GenerateTangentsData(static_cast<const char*>(nullptr)));
    EXPECT_FALSE(mMesh->GenerateTangentsData(nullptr, 0, true, false));
    EXPECT_FALSE(mMesh->GenerateTangentsData(3));
}

TEST_F(EkzMeshTangentsTest, SharedPointsAverageUnlessSeamOrMirror)
{
    // Two triangles over the unit square sharing 1 and 2; the second is given UVs either
    // continuing the first (equal indices), split at a seam, or mirrored.
    Points({EkzVector4(0, 0, 0, 1), EkzVector4(1, 0, 0, 1), EkzVector4(0, 1, 0, 1), EkzVector4(1, 1, 0, 2)});
    Polygon({0, 1, 2});
    Polygon({1, 3, 2});
    EkzLayerElementUV* lUVs =
        Dress({EkzVector2(0, 0), EkzVector2(1, 0), EkzVector2(0, 1), EkzVector2(1, 1), EkzVector2(1.2, 1.2)});
    EkzLayerElementArrayTemplate<int>& lIndices = lUVs->GetIndexArray();
    lIndices.Clear();
    // Point 1 is at polygon vertices 1 and 3 with UV index 1, point 2 at 2 and 5 with index 2.
    // Index 4, (1.2, 1.2), tilts the second triangle's tangent towards (1.2, -0.2), so the two
    // only become equal through averaging.
    for (int lIndex : {0, 1, 2, 1, 4, 2})
        lIndices.Add(lIndex);
    ASSERT_TRUE(mMesh->GenerateTangentsData("uv", true));
    EXPECT_EQ(V4(Tangents().GetAt(1)), V4(Tangents().GetAt(3))) << "point 1, same UV index";
    EXPECT_EQ(V4(Tangents().GetAt(2)), V4(Tangents().GetAt(5))) << "point 2, same UV index";

    // The five values from Dress take indices 0 to 4, so this copy of value 1 becomes index 5.
    // Indices are compared, not values, and only point 1 stops being averaged.
    lUVs->GetDirectArray().Add(EkzVector2(1, 0));
    lIndices.SetAt(3, 5); // the same UV value under another index: a seam
    ASSERT_TRUE(mMesh->GenerateTangentsData("uv", true));
    EXPECT_NE(V4(Tangents().GetAt(1)), V4(Tangents().GetAt(3)));
    EXPECT_EQ(V4(Tangents().GetAt(2)), V4(Tangents().GetAt(5)));

    // Mirrored second triangle: averaged together only when handedness is ignored.
    lUVs->GetDirectArray().SetAt(4, EkzVector2(0.5, -1));
    // Restoring the shared index removes the seam and leaves handedness as the only thing that
    // separates the triangles.
    lIndices.SetAt(3, 1);
    ASSERT_TRUE(mMesh->GenerateTangentsData("uv", true));
    // Polygon vertices 0 and 4 belong to points used once, so they show each triangle's own
    // handedness, untouched by averaging.
    ASSERT_NE(Tangents().GetAt(0)[3], Tangents().GetAt(4)[3]);
    EXPECT_NE(V4(Tangents().GetAt(1)), V4(Tangents().GetAt(3)));
    ASSERT_TRUE(mMesh->GenerateTangentsData("uv", true, true));
    EXPECT_EQ(V4(Tangents().GetAt(1)), V4(Tangents().GetAt(3)));
}

TEST_F(EkzMeshTangentsTest, OverwriteAndEveryUVSet)
{
    OneQuad();
    Dress({EkzVector2(0, 0), EkzVector2(1, 0), EkzVector2(1, 1), EkzVector2(0, 1)});
    mMesh->CreateLayer();
    mMesh->GetLayer(1)->SetUVs(EkzLayerElementUV::Create(mMesh, "second"));
    ASSERT_TRUE(mMesh->GenerateTangentsDataForAllUVSets());
    EXPECT_NE(mMesh->GetLayer(0)->GetTangents(), nullptr);
    EXPECT_EQ(mMesh->GetLayer(1)->GetTangents(), nullptr) << "layer 0's tangents stop the later sets";

    const EkzVector4 lBefore = Tangents().GetAt(0);
    // Without overwrite, existing tangents count as success and keep their values.
    ASSERT_TRUE(mMesh->GenerateTangentsData(0));
    EXPECT_EQ(V4(Tangents().GetAt(0)), V4(lBefore));
    ASSERT_TRUE(mMesh->GenerateTangentsDataForAllUVSets(true));
    EXPECT_NE(mMesh->GetLayer(1)->GetTangents(), nullptr);
    // Tangents take the name of their UV set, and the set gets them even though it holds no
    // values.
    EXPECT_STREQ(mMesh->GetLayer(1)->GetTangents()->GetName(), "second");
}

TEST_F(EkzMeshTangentsTest, UnreadableNormalsWriteNothing)
{
    OneQuad();
    EkzLayerElementUV* lUVs = Dress({EkzVector2(0, 0), EkzVector2(1, 0), EkzVector2(1, 1), EkzVector2(0, 1)});
    // A refusal must leave the layer with no tangent element at all, not with an empty one.
    for (EkzLayerElement::EMappingMode lMode : {EkzLayerElement::eAllSame, EkzLayerElement::eByEdge})
    {
        Layer0()->GetNormals()->SetMappingMode(lMode);
        EXPECT_FALSE(mMesh->GenerateTangentsData(lUVs, 0, true, false)) << lMode;
        EXPECT_EQ(Layer0()->GetTangents(), nullptr);
    }
    // A UV that cannot be read counts as unmapped.
    Layer0()->GetNormals()->SetMappingMode(EkzLayerElement::eByPolygonVertex);
    // There are four values, so 40 is out of range, yet generation carries on for the rest of the
    // mesh.
    lUVs->GetIndexArray().SetAt(2, 40);
    EXPECT_TRUE(mMesh->GenerateTangentsData(lUVs, 0, true, false));
    ASSERT_NE(Layer0()->GetTangents(), nullptr);
}
