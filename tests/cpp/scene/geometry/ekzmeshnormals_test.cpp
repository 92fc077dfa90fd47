/*
 * Checks how normals are generated, read back, tested for winding and conformed to a second mesh.
 * The generator's three flags are overwrite, by control point and clockwise, and the tests read
 * its result from the normal element on layer 0. Expected values come from geometry that can be
 * worked out by hand: flat triangles, and a unit cube whose corner averages point along its
 * diagonals. Several tests change one element step by step, so the order of their statements
 * matters.
 */
#include "scene/geometry/meshtesthelpers.h"

#include <cmath>

namespace
{
// A null element gives an empty list, so a missing element shows up as a wrong size and not as a
// crash.
std::vector<std::array<double, 4>> Normals(const EkzLayerElementNormal* pNormals)
{
    std::vector<std::array<double, 4>> lValues;
    for (int i = 0; pNormals && i < pNormals->GetDirectArray().GetCount(); ++i)
        lValues.push_back(V4(pNormals->GetDirectArray().GetAt(i)));
    return lValues;
}

// The fourth component is compared as well; the generated normals carry 1 there, even when the
// other three are zero.
void ExpectNear(const std::array<double, 4>& pActual, const std::array<double, 4>& pExpected,
                const char* pWhat)
{
    for (int c = 0; c < 4; ++c)
        EXPECT_NEAR(pActual[static_cast<size_t>(c)], pExpected[static_cast<size_t>(c)], 1e-12)
            << pWhat << " component " << c;
}

// The length of each component of a unit vector along a cube diagonal: three squares of 1/3 add up
// to 1.
const double kThird = 1.0 / std::sqrt(3.0);
} // namespace

class EkzMeshNormalsTest : public MeshTestBase
{
protected:
    EkzLayerElementNormal* Normals0() { return Layer0() ? Layer0()->GetNormals() : nullptr; }

    // The face normal of each cube quad, in polygon order.
    std::vector<std::array<double, 4>> CubeFaces()
    {
        return {{0, 0, -1, 1}, {0, 0, 1, 1}, {0, -1, 0, 1}, {0, 1, 0, 1}, {1, 0, 0, 1}, {-1, 0, 0, 1}};
    }

    // The values must follow the mode: one per polygon for eByPolygon, one per edge for eByEdge.
    // Creating the element is enough to change what a later GenerateNormals gives.
    EkzLayerElementSmoothing* Smoothing(EkzLayerElement::EMappingMode pMode, std::vector<int> pValues)
    {
        EkzLayerElementSmoothing* lSmoothing = mMesh->CreateElementSmoothing();
        lSmoothing->SetMappingMode(pMode);
        for (int lValue : pValues)
            lSmoothing->GetDirectArray().Add(lValue);
        return lSmoothing;
    }
};

TEST_F(EkzMeshNormalsTest, TriangleWindingAndDegenerateCorners)
{
    // With no layer 0 the call fails and, as the next line checks, does not create one.
    EXPECT_FALSE(mMesh->GenerateNormals()) << "no layer 0";
    EXPECT_EQ(mMesh->GetLayerCount(), 0);

    Points({EkzVector4(0, 0, 0, 1), EkzVector4(1, 0, 0, 1), EkzVector4(0, 1, 0, 1), EkzVector4(2, 0, 0, 1)});
    Polygon({0, 1, 2});
    // Points 0, 1 and 3 all lie on the x axis, so this triangle has no area and no direction. Its
    // corners get a zero vector instead of a division by zero length.
    Polygon({0, 1, 3}); // collinear
    ASSERT_TRUE(mMesh->GenerateNormals());
    const std::vector<std::array<double, 4>> lCCW = Normals(Normals0());
    ASSERT_EQ(lCCW.size(), 6u);
    // Points 0 and 1 belong to both triangles, so one normal per point could not hold both
    // results.
    EXPECT_EQ(Normals0()->GetMappingMode(), EkzLayerElement::eByPolygonVertex);
    for (int i = 0; i < 3; ++i)
        ExpectNear(lCCW[static_cast<size_t>(i)], {0, 0, 1, 1}, "ccw corner");
    for (int i = 3; i < 6; ++i)
        ExpectNear(lCCW[static_cast<size_t>(i)], {0, 0, 0, 1}, "degenerate corner");

    ASSERT_TRUE(mMesh->GenerateNormals(true, false, true));
    ExpectNear(Normals(Normals0())[0], {0, 0, -1, 1}, "clockwise");

    // Normals are there and not to be overwritten: nothing changes, by control point or not.
    ASSERT_TRUE(mMesh->GenerateNormals(false, true, false));
    EXPECT_EQ(Normals0()->GetMappingMode(), EkzLayerElement::eByPolygonVertex);
    ExpectNear(Normals(Normals0())[0], {0, 0, -1, 1}, "kept");
}

TEST_F(EkzMeshNormalsTest, SeparateTrianglesGetAByControlPointElementInVertexOrder)
{
    Points({EkzVector4(0, 0, 0, 1), EkzVector4(1, 0, 0, 1), EkzVector4(0, 1, 0, 1), EkzVector4(0, 0, 5, 1),
            EkzVector4(0, 1, 5, 1), EkzVector4(1, 0, 5, 1)});
    Polygon({0, 1, 2});
    Polygon({3, 4, 5});
    ASSERT_TRUE(mMesh->GenerateNormals());
    // No point is shared, so one normal per control point is enough. The six corners name points 0
    // to 5 in order, which makes both numberings agree.
    EXPECT_EQ(Normals0()->GetMappingMode(), EkzLayerElement::eByControlPoint);
    const std::vector<std::array<double, 4>> lNormals = Normals(Normals0());
    ASSERT_EQ(lNormals.size(), 6u);
    ExpectNear(lNormals[2], {0, 0, 1, 1}, "first triangle");
    // The second triangle goes from (0, 0) to (0, 1) to (1, 0), the opposite winding of the first,
    // so its normal points down z.
    ExpectNear(lNormals[3], {0, 0, -1, 1}, "second triangle");
}

TEST_F(EkzMeshNormalsTest, CubeHardSmoothedAndEdgeSmoothed)
{
    Cube();
    ASSERT_TRUE(mMesh->GenerateNormals());
    std::vector<std::array<double, 4>> lNormals = Normals(Normals0());
    ASSERT_EQ(lNormals.size(), 24u);
    // Without smoothing each corner takes the normal of its own quad; corners 0 to 3 belong to
    // quad 0, so i / 4 picks the face.
    for (int i = 0; i < 24; ++i)
        ExpectNear(lNormals[static_cast<size_t>(i)], CubeFaces()[static_cast<size_t>(i / 4)], "hard");

    // Every polygon smooth: the three corners at a point share the average of its faces.
    EkzLayerElementSmoothing* lSmoothing = Smoothing(EkzLayerElement::eByPolygon, std::vector<int>(6, 1));
    ASSERT_TRUE(mMesh->GenerateNormals(true));
    lNormals = Normals(Normals0());
    for (int i = 0; i < 24; ++i)
    {
        const EkzVector4 lPoint = mMesh->GetControlPointAt(mMesh->GetPolygonVertices()[i]);
        // A coordinate of 0 becomes -1 and a coordinate of 1 stays 1, so the point (1, 0, 0)
        // expects (1, -1, -1) divided by the square root of 3.
        ExpectNear(
            lNormals[static_cast<size_t>(i)],
            {(lPoint[0] * 2 - 1) * kThird, (lPoint[1] * 2 - 1) * kThird, (lPoint[2] * 2 - 1) * kThird, 1},
            "smooth");
    }

    // Only edge 0 (points 0 and 3) smooth: its corners in the two quads sharing it.
    mMesh->BuildMeshEdgeArray();
    lSmoothing->Clear();
    lSmoothing->SetMappingMode(EkzLayerElement::eByEdge);
    lSmoothing->GetDirectArray().Add(1);
    for (int i = 1; i < mMesh->GetMeshEdgeCount(); ++i)
        lSmoothing->GetDirectArray().Add(0);
    ASSERT_TRUE(mMesh->GenerateNormals(true));
    lNormals = Normals(Normals0());
    for (int i = 0; i < 24; ++i)
    {
        // A smoothed corner takes the average of all three faces at its point, not only of the two
        // along the edge, which would give about (-0.707, 0, -0.707). The third quad at the point
        // keeps its face normal.
        if (i == 0 || i == 21)
            ExpectNear(lNormals[static_cast<size_t>(i)], {-kThird, -kThird, -kThird, 1}, "smooth at point 0");
        else if (i == 1 || i == 20)
            ExpectNear(lNormals[static_cast<size_t>(i)], {-kThird, kThird, -kThird, 1}, "smooth at point 3");
        else
            ExpectNear(lNormals[static_cast<size_t>(i)], CubeFaces()[static_cast<size_t>(i / 4)], "faceted");
    }

    // Smoothing by control point is ignored.
    lSmoothing->SetMappingMode(EkzLayerElement::eByControlPoint);
    // The array still starts with the 1 from edge 0, so the flat result shows that the values are
    // not read in this mode.
    ASSERT_TRUE(mMesh->GenerateNormals(true));
    ExpectNear(Normals(Normals0())[0], CubeFaces()[0], "ignored");
}

TEST_F(EkzMeshNormalsTest, ByControlPointAndTheWindingCheck)
{
    Cube();
    mMesh->SetControlPointCount(9); // point 8 is used by no polygon
    EXPECT_FALSE(mMesh->CheckIfVertexNormalsCCW()) << "no normals";
    // Each cube point gets the unit average of its three faces, and point 8, which has no face,
    // gets a zero vector.
    ASSERT_TRUE(mMesh->GenerateNormals(true, true));
    EXPECT_EQ(Normals0()->GetMappingMode(), EkzLayerElement::eByControlPoint);
    const std::vector<std::array<double, 4>> lNormals = Normals(Normals0());
    ASSERT_EQ(lNormals.size(), 9u);
    ExpectNear(lNormals[0], {-kThird, -kThird, -kThird, 1}, "unit average at point 0");
    ExpectNear(lNormals[8], {0, 0, 0, 1}, "unused point");
    EXPECT_TRUE(mMesh->CheckIfVertexNormalsCCW());

    // Clockwise: every point disagrees, except the unused one.
    ASSERT_TRUE(mMesh->GenerateNormals(true, true, true));
    EXPECT_TRUE(mMesh->CheckIfVertexNormalsCCW());
    // The zero normal of point 8 equals what is computed for a point without faces, so it counted
    // as a match. Giving it a direction takes away the last match.
    Normals0()->GetDirectArray().SetAt(8, EkzVector4(1, 0, 0, 1));
    EXPECT_FALSE(mMesh->CheckIfVertexNormalsCCW());
    // One matching point of many is enough.
    Normals0()->GetDirectArray().SetAt(5, EkzVector4(kThird, -kThird, kThird, 1));
    EXPECT_TRUE(mMesh->CheckIfVertexNormalsCCW());
}

TEST_F(EkzMeshNormalsTest, PolygonVertexNormalsByMode)
{
    OneQuad();
    ASSERT_TRUE(mMesh->GenerateNormals());
    EkzArray<EkzVector4> lAll;
    ASSERT_TRUE(mMesh->GetPolygonVertexNormals(lAll));
    EXPECT_EQ(lAll.GetCount(), 4);
    EkzLayerElementNormal* lNormals = Normals0();
    // The value 7 is a marker: the refused reads below must leave the output as it was, which is
    // checked after the loop.
    EkzVector4 lNormal(7, 7, 7, 7);
    EXPECT_FALSE(mMesh->GetPolygonVertexNormal(0, 4, lNormal));
    EXPECT_FALSE(mMesh->GetPolygonVertexNormal(1, 0, lNormal));
    for (EkzLayerElement::EMappingMode lMode : {EkzLayerElement::eAllSame, EkzLayerElement::eByEdge})
    {
        lNormals->SetMappingMode(lMode);
        EXPECT_FALSE(mMesh->GetPolygonVertexNormal(0, 0, lNormal)) << lMode;
        EXPECT_FALSE(mMesh->GetPolygonVertexNormals(lAll));
        // A refused call also empties the list, which held four normals from the successful call.
        EXPECT_EQ(lAll.GetCount(), 0);
    }
    EXPECT_EQ(V4(lNormal), V4(EkzVector4(7, 7, 7, 7)));
    lNormals->SetMappingMode(EkzLayerElement::eByPolygon);
    lNormals->SetReferenceMode(EkzLayerElement::eIndexToDirect);
    // By polygon, all corners of quad 0 read index entry 0, which points at direct entry 2.
    lNormals->GetIndexArray().Add(2);
    lNormals->GetDirectArray().SetAt(2, EkzVector4(0, 1, 0, 1));
    ASSERT_TRUE(mMesh->GetPolygonVertexNormal(0, 3, lNormal));
    EXPECT_EQ(V4(lNormal), V4(EkzVector4(0, 1, 0, 1)));
    // Index 4 is one past the four direct entries, so the read must refuse it.
    lNormals->GetIndexArray().SetAt(0, 4);
    EXPECT_FALSE(mMesh->GetPolygonVertexNormal(0, 3, lNormal));
}

TEST_F(EkzMeshNormalsTest, ConformToASmoothTwin)
{
    Cube();
    ASSERT_TRUE(mMesh->GenerateNormals());
    // The copy has the same points and polygons, so corners can be matched one to one; only the
    // twin's normals are then made smooth.
    EkzMesh* lTwin = EkzMesh::Create(mManager, "twin");
    lTwin->Copy(*mMesh);
    EkzLayerElementSmoothing* lSmoothing = lTwin->CreateElementSmoothing();
    lSmoothing->SetMappingMode(EkzLayerElement::eByPolygon);
    for (int i = 0; i < 6; ++i)
        lSmoothing->GetDirectArray().Add(1);
    ASSERT_TRUE(lTwin->GenerateNormals(true));

    EXPECT_FALSE(mMesh->ConformNormalsTo(nullptr));
    // Each cube point is used by three corners, enough for the call to change its normals.
    ASSERT_TRUE(mMesh->ConformNormalsTo(lTwin));
    const std::vector<std::array<double, 4>> lConformed = Normals(Normals0());
    const std::vector<std::array<double, 4>> lSmooth = Normals(lTwin->GetLayer(0)->GetNormals());
    ASSERT_EQ(lConformed.size(), lSmooth.size());
    for (size_t i = 0; i < lSmooth.size(); ++i)
        ExpectNear(lConformed[i], lSmooth[i], "conformed");

    // Another control point anywhere: refused.
    EkzMesh* lOther = EkzMesh::Create(mManager, "other");
    lOther->Copy(*lTwin);
    lOther->Reset();
    lOther->InitControlPoints(8);
    lOther->BeginPolygon();
    for (int lPoint : {0, 3, 2, 1})
        lOther->AddPolygon(lPoint);
    // The other mesh has one quad of 4 corners where the cube has 24, so there is no match corner
    // by corner.
    EXPECT_FALSE(mMesh->ConformNormalsTo(lOther));

    // Points used by two polygon vertices at most are left as they are.
    EkzMesh* lQuad = EkzMesh::Create(mManager, "quad");
    lQuad->Copy(*mMesh);
    lQuad->Reset();
    lQuad->InitControlPoints(4);
    lQuad->BeginPolygon();
    for (int lPoint : {0, 1, 2, 3})
        lQuad->AddPolygon(lPoint);
    lQuad->InitNormals(4);
    lQuad->GetLayer(0)->GetNormals()->SetMappingMode(EkzLayerElement::eByPolygonVertex);
    for (int i = 0; i < 4; ++i)
        lQuad->GetLayer(0)->GetNormals()->GetDirectArray().SetAt(i, EkzVector4(i, 0, 0, 1));
    EkzMesh* lQuadTwin = EkzMesh::Create(mManager, "quad twin");
    lQuadTwin->Copy(*lQuad);
    // Each point here is used by one corner only, so the call answers true with nothing to change.
    ASSERT_TRUE(lQuad->ConformNormalsTo(lQuadTwin));
    EXPECT_EQ(V4(lQuad->GetLayer(0)->GetNormals()->GetDirectArray().GetAt(3)), V4(EkzVector4(3, 0, 0, 1)));
}

TEST_F(EkzMeshNormalsTest, ConformSkipsNormalsByControlPoint)
{
    Cube();
    ASSERT_TRUE(mMesh->GenerateNormals(false, true));
    EkzMesh* lTwin = EkzMesh::Create(mManager, "twin");
    lTwin->Copy(*mMesh);
    const std::vector<std::array<double, 4>> lBefore = Normals(Normals0());
    EXPECT_TRUE(mMesh->ConformNormalsTo(lTwin));
    // The comparison is exact and not within a tolerance, because the values must not have been
    // recomputed at all.
    EXPECT_EQ(Normals(Normals0()), lBefore);
}
