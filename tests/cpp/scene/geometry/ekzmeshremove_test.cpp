/*
 * Checks what removing a polygon does to the rest of the mesh, and which polygons count as bad. A
 * removal renumbers the polygon vertices behind it, moves or drops edges, and takes the matching
 * entries out of the layer elements. The tests use the triangles 0 1 2 and 2 1 3, whose shared
 * side 1-2 shows the difference between an edge that moves and one that goes. The last test runs
 * the bad-polygon queries before the removal, because the removal changes the mesh they describe.
 */
#include "ekzsdk/scene/geometry/ekzlayercontainer.h"

#include "scene/geometry/meshtesthelpers.h"

namespace
{
// The tests store an entry's index in x, so the list of x values names the entries that are left.
std::vector<double> Xs(const EkzLayerElementArrayTemplate<EkzVector4>& pArray)
{
    std::vector<double> lXs;
    for (int i = 0; i < pArray.GetCount(); ++i)
        lXs.push_back(pArray.GetAt(i)[0]);
    return lXs;
}
} // namespace

class EkzMeshRemoveTest : public MeshTestBase
{
protected:
    std::vector<std::vector<int>> PolygonPoints()
    {
        std::vector<std::vector<int>> lPolygons;
        for (int p = 0; p < mMesh->GetPolygonCount(); ++p)
        {
            lPolygons.emplace_back();
            for (int k = 0; k < mMesh->GetPolygonSize(p); ++k)
                lPolygons.back().push_back(mMesh->GetPolygonVertex(p, k));
        }
        return lPolygons;
    }
};

TEST_F(EkzMeshRemoveTest, EdgesMoveToTheSurvivingSideOrGo)
{
    struct Case
    {
        int mRemoved;
        std::vector<std::vector<int>> mPolygons;
        std::vector<int> mEdges;
    };
    // Both cases end with edges {0, 1, 2}, for different reasons. Removing triangle 0 drops edges
    // 0-1 and 2-0, moves edge 1-2 from polygon vertex 1 to 3, and shifts 3, 4, 5 down by three.
    // Removing triangle 1 drops its own two edges, and nothing has to shift.
    const Case lCases[] = {{0, {{2, 1, 3}}, {0, 1, 2}}, {1, {{0, 1, 2}}, {0, 1, 2}}};
    for (const Case& lCase : lCases)
    {
        SCOPED_TRACE(lCase.mRemoved);
        mMesh->Reset();
        TwoTriangles();
        mMesh->BuildMeshEdgeArray();
        ASSERT_EQ(mMesh->RemovePolygon(lCase.mRemoved), lCase.mRemoved);
        EXPECT_EQ(PolygonPoints(), lCase.mPolygons);
        // The polygon that is left starts at polygon vertex 0 again, whichever one was removed.
        EXPECT_EQ(mMesh->GetPolygonVertexIndex(0), 0);
        EXPECT_EQ(EdgeArray(*mMesh), lCase.mEdges);
    }
    // Edge 1 (points 1 and 2) now stands for the second triangle's side 2-1.
    bool lReversed = true;
    mMesh->Reset();
    TwoTriangles();
    mMesh->BuildMeshEdgeArray();
    mMesh->RemovePolygon(0);
    // The edge is number 0 now because edge 0-1 in front of it is gone, and it runs from 2 to 1 as
    // asked, so it is not reversed.
    EXPECT_EQ(mMesh->GetMeshEdgeIndex(2, 1, lReversed), 0);
    EXPECT_FALSE(lReversed);
}

TEST_F(EkzMeshRemoveTest, OutOfRangeChangesNothing)
{
    TwoTriangles();
    mMesh->BuildMeshEdgeArray();
    EkzLayerElementMaterial* lMaterials = mMesh->CreateElementMaterial();
    lMaterials->SetMappingMode(EkzLayerElement::eByPolygon);
    for (int lPolygon : {-1, 2})
        EXPECT_EQ(mMesh->RemovePolygon(lPolygon), -1);
    // A successful removal turns a direct material element into an indexed one, so eDirect shows
    // that the range is checked before that step.
    EXPECT_EQ(lMaterials->GetReferenceMode(), EkzLayerElement::eDirect) << "not even converted";
    EXPECT_EQ(mMesh->GetPolygonCount(), 2);
    EXPECT_EQ(mMesh->GetMeshEdgeCount(), 5);
}

TEST_F(EkzMeshRemoveTest, EveryElementLosesTheRemovedEntries)
{
    TwoTriangles();
    mMesh->BuildMeshEdgeArray();
    EkzLayerElementNormal* lNormals = mMesh->CreateElementNormal();
    lNormals->SetMappingMode(EkzLayerElement::eByPolygonVertex);
    // Six normals, one per polygon vertex; the first three belong to the triangle removed below.
    for (int i = 0; i < 6; ++i)
        lNormals->GetDirectArray().Add(EkzVector4(i, 0, 0, 1));
    EkzLayerElementTangent* lTangents = mMesh->CreateElementTangent();
    lTangents->SetMappingMode(EkzLayerElement::eByPolygon);
    lTangents->SetReferenceMode(EkzLayerElement::eIndexToDirect);
    lTangents->GetDirectArray().Add(EkzVector4(7, 0, 0, 1));
    // Both polygons share one direct tangent, so a removal has to shorten the index array and keep
    // the direct entry.
    lTangents->GetIndexArray().Add(0);
    lTangents->GetIndexArray().Add(0);
    EkzLayerElementMaterial* lMaterials = mMesh->CreateElementMaterial();
    lMaterials->SetMappingMode(EkzLayerElement::eByPolygon);
    EkzLayerElementSmoothing* lSmoothing = mMesh->CreateElementSmoothing();
    lSmoothing->SetMappingMode(EkzLayerElement::eByEdge);
    // One value per edge, 10 to 14, so the values that are left name the edges that stayed.
    for (int i = 0; i < 5; ++i)
        lSmoothing->GetDirectArray().Add(10 + i);
    EkzLayerElementVisibility* lVisibility = mMesh->CreateElementVisibility();
    lVisibility->SetMappingMode(EkzLayerElement::eByPolygon);
    lVisibility->GetDirectArray().Add(true);
    lVisibility->GetDirectArray().Add(false);
    EkzLayerElementHole* lHoles = mMesh->CreateElementHole();
    lHoles->SetMappingMode(EkzLayerElement::eByPolygon);
    lHoles->GetDirectArray().Add(true);
    lHoles->GetDirectArray().Add(false);
    mMesh->InitTextureUVIndices(EkzLayerElement::eByPolygonVertex);
    EkzLayerElementUV* lUVs = Layer0()->GetUVs();
    // The indices 20 to 25 serve as labels; no direct UV is added for them.
    for (int i = 0; i < 6; ++i)
        lUVs->GetIndexArray().Add(20 + i);

    // One call has to treat each element by its own mapping: three entries by polygon vertex, one
    // by polygon, and by edge the entries of the edges that go. Value 11 stays because edge 1
    // lives on in the second triangle.
    ASSERT_EQ(mMesh->RemovePolygon(0), 0);
    EXPECT_EQ(Xs(lNormals->GetDirectArray()), (std::vector<double>{3, 4, 5}));
    EXPECT_EQ(Values(lTangents->GetIndexArray()), std::vector<int>{0});
    EXPECT_EQ(lTangents->GetDirectArray().GetCount(), 1);
    // The direct material element was made indexed first; its materials stay.
    EXPECT_EQ(lMaterials->GetReferenceMode(), EkzLayerElement::eIndexToDirect);
    EXPECT_EQ(Values(lSmoothing->GetDirectArray()), (std::vector<int>{11, 13, 14})) << "edges 0 and 2 went";
    EXPECT_EQ(Values(lVisibility->GetDirectArray()), std::vector<bool>{false});
    EXPECT_EQ(lHoles->GetDirectArray().GetCount(), 2) << "holes are not followed";
    EXPECT_EQ(Values(lUVs->GetIndexArray()), (std::vector<int>{23, 24, 25}));
}

TEST_F(EkzMeshRemoveTest, MaterialIndicesFollowTheirPolygons)
{
    Points({EkzVector4(0, 0, 0, 1), EkzVector4(1, 0, 0, 1), EkzVector4(0, 1, 0, 1)});
    for (int i = 0; i < 3; ++i)
        Polygon({0, 1, 2});
    mMesh->InitMaterialIndices(EkzLayerElement::eByPolygon);
    for (int i = 0; i < 3; ++i)
        Layer0()->GetMaterials()->GetIndexArray().SetAt(i, 5 + i);
    mMesh->RemovePolygon(1);
    EXPECT_EQ(Values(Layer0()->GetMaterials()->GetIndexArray()), (std::vector<int>{5, 7}));
    // The third triangle became polygon 1, and its start moved from polygon vertex 6 to 3.
    EXPECT_EQ(mMesh->GetPolygonVertexIndex(1), 3);
}

TEST_F(EkzMeshRemoveTest, BadPolygons)
{
    mMesh->InitControlPoints(8);
    struct Case
    {
        std::vector<std::vector<int>> mPolygons;
        std::vector<int> mBad;
        std::vector<int> mFirstBad; // with check-one
        bool mAny;
    };
    // A polygon is bad if it has fewer than three corners, repeats a point or holds -1, though a
    // -1 in the last corner is not counted, as the third case shows. The fourth repeats point 3
    // far apart, so comparing neighbours would miss it. With check-one, the two-corner polygon is
    // listed, while a -1 or a repeat is told by the return value alone and the list stays empty.
    const Case lCases[] = {
        {{{0, 1}, {0, 1, 0}, {0, 1, 2}}, {0, 1}, {0}, true},
        {{{5, -1, 6}}, {0}, {}, true},
        {{{5, 6, -1}}, {}, {}, false},
        {{{0, 1, 2, 3, 4, 5, 6, 7, 3}}, {0}, {}, true},
        {{{0, 1, 2}, {2, 1, 3}}, {}, {}, false},
    };
    for (const Case& lCase : lCases)
    {
        mMesh->Reset();
        mMesh->InitControlPoints(8);
        for (const std::vector<int>& lPolygon : lCase.mPolygons)
        {
            mMesh->BeginPolygon();
            for (int lPoint : lPolygon)
                mMesh->AddPolygon(lPoint);
        }
        EkzArray<int> lBad;
        EXPECT_EQ(mMesh->GetBadPolyIndices(lBad, false), lCase.mAny);
        EXPECT_EQ(Values(lBad), lCase.mBad);
        EkzArray<int> lFirst;
        EXPECT_EQ(mMesh->GetBadPolyIndices(lFirst, true), lCase.mAny);
        EXPECT_EQ(Values(lFirst), lCase.mFirstBad);
        EXPECT_EQ(mMesh->CheckSamePointTwice(), lCase.mAny);
        const int lBefore = mMesh->GetPolygonCount();
        // The answer is the number removed: in the first case polygons 0 and 1 go, which gives 2
        // and leaves one triangle.
        EXPECT_EQ(mMesh->RemoveBadPolygons(), static_cast<int>(lCase.mBad.size()));
        EXPECT_EQ(mMesh->GetPolygonCount(), lBefore - static_cast<int>(lCase.mBad.size()));
        EXPECT_FALSE(mMesh->CheckSamePointTwice());
    }
}
