// A mesh whose polygon vertices name control points that do not exist, and edge lists and counts
// out of range, through every mesh algorithm: each answers its out-of-range result and nothing
// reads outside an array (run under the sanitizers).
#include "scene/geometry/meshtesthelpers.h"

// The two helpers build known bad input for the tests below. Polygon vertices are numbered through
// the quads in order, so point -3 sits at polygon vertex 1 and point 12 at polygon vertex 6 of 16.
class EkzMeshHostileTest : public MeshTestBase
{
protected:
    // The cube with point -3 in the first quad and point 12 (of 8) in the second.
    void HostileCube()
    {
        Cube();
        mMesh->Reset();
        Points({EkzVector4(0, 0, 0, 1), EkzVector4(1, 0, 0, 1), EkzVector4(1, 1, 0, 1),
                EkzVector4(0, 1, 0, 1), EkzVector4(0, 0, 1, 1), EkzVector4(1, 0, 1, 1),
                EkzVector4(1, 1, 1, 1), EkzVector4(0, 1, 1, 1)});
        Polygon({0, -3, 2, 1});
        Polygon({4, 5, 12, 7});
        // The last two quads name existing points, so a test can see right answers next to refused
        // ones on the same mesh.
        Polygon({0, 1, 5, 4});
        Polygon({2, 3, 7, 6});
    }

    // The x of each entry is its own index, so one value tells whether an entry was kept, moved or
    // overwritten.
    EkzLayerElementNormal* KnownNormals(EkzLayerElement::EMappingMode pMode, int pCount)
    {
        EkzLayerElementNormal* lNormals = mMesh->CreateElementNormal();
        lNormals->SetMappingMode(pMode);
        for (int i = 0; i < pCount; ++i)
            lNormals->GetDirectArray().Add(EkzVector4(i, 2, 3, 1));
        return lNormals;
    }
};

TEST_F(EkzMeshHostileTest, NormalsRefuseBeforeTouchingAnything)
{
    HostileCube();
    EkzLayerElementNormal* lNormals = KnownNormals(EkzLayerElement::eByPolygonVertex, 16);
    EXPECT_FALSE(mMesh->GenerateNormals(true));
    EXPECT_FALSE(mMesh->GenerateNormals(true, true));
    // Nothing is returned here, so the unchanged mapping mode and array below are what show the
    // refusal.
    mMesh->GenerateNormalsByCtrlPoint(false);
    EXPECT_EQ(lNormals->GetMappingMode(), EkzLayerElement::eByPolygonVertex);
    ASSERT_EQ(lNormals->GetDirectArray().GetCount(), 16) << "existing normals kept";
    EXPECT_EQ(lNormals->GetDirectArray().GetAt(15)[0], 15.0);

    EkzArray<EkzMesh::VertexNormalInfo> lInfo;
    mMesh->ComputeNormalsPerPolygonVertex(lInfo);
    EXPECT_EQ(lInfo.GetCount(), 0);
    mMesh->ComputeNormalsPerCtrlPoint(lInfo);
    EXPECT_EQ(lInfo.GetCount(), 0);

    // Read back per polygon vertex: by polygon vertex they resolve, by control point the
    // missing points do not.
    EkzVector4 lNormal;
    // By polygon vertex, the entry is found from the corner's position alone, so it does not
    // matter that the corner names point -3.
    EXPECT_TRUE(mMesh->GetPolygonVertexNormal(0, 1, lNormal));
    lNormals->SetMappingMode(EkzLayerElement::eByControlPoint);
    EXPECT_FALSE(mMesh->GetPolygonVertexNormal(0, 1, lNormal));
    // Point 12 is below the 16 entries of the direct array, so the length of that array alone
    // would not refuse it.
    EXPECT_FALSE(mMesh->GetPolygonVertexNormal(1, 2, lNormal));
    EXPECT_TRUE(mMesh->GetPolygonVertexNormal(1, 3, lNormal));
    EkzArray<EkzVector4> lAll;
    // Two corners cannot be resolved, and that fails the call for the whole mesh.
    EXPECT_FALSE(mMesh->GetPolygonVertexNormals(lAll));
    EXPECT_FALSE(mMesh->CheckIfVertexNormalsCCW());

    EkzMesh* lTwin = EkzMesh::Create(mManager, "twin");
    lTwin->Copy(*mMesh);
    // Mesh and twin are switched together so that both use the same mapping. The call answers true
    // in either mode although two corners name missing points.
    for (EkzLayerElement::EMappingMode lMode :
         {EkzLayerElement::eByControlPoint, EkzLayerElement::eByPolygonVertex})
    {
        lNormals->SetMappingMode(lMode);
        lTwin->GetLayer(0)->GetNormals()->SetMappingMode(lMode);
        EXPECT_TRUE(mMesh->ConformNormalsTo(lTwin));
    }
    // Without normals, no element is made.
    mMesh->RemoveElementNormal(lNormals);
    EXPECT_FALSE(mMesh->GenerateNormals());
    EXPECT_EQ(mMesh->GetElementNormalCount(), 0);
}

TEST_F(EkzMeshHostileTest, EdgesAndTheirCaches)
{
    HostileCube();
    mMesh->BuildMeshEdgeArray();
    const int lEdgeCount = mMesh->GetMeshEdgeCount();
    // The four quads have 16 sides, and the pairs 0-1 and 4-5 are each shared by two of them,
    // which leaves 14. Sides that touch -3 or 12 are counted as edges too.
    EXPECT_EQ(lEdgeCount, 14);
    bool lReversed = false;
    // The side from 0 to -3 has an edge, yet a lookup that names a missing point finds nothing.
    EXPECT_EQ(mMesh->GetMeshEdgeIndex(-3, 0, lReversed), -1);
    EXPECT_EQ(mMesh->GetMeshEdgeIndex(12, 5, lReversed), -1);
    // The last argument is an edge count given by the caller; one above the real count and a
    // negative one are both refused.
    EXPECT_EQ(mMesh->GetMeshEdgeIndex(0, 1, lReversed, lEdgeCount + 1), -1);
    EXPECT_EQ(mMesh->GetMeshEdgeIndex(0, 1, lReversed, -7), -1);
    // The first pass runs without the caches and the second with them, because they are opened at
    // the end of the first. They are opened once more after the second pass and stay open for the
    // refused calls that follow, so both lookup paths meet the same bad input.
    for (int lPass = 0; lPass < 2; ++lPass)
    {
        // Corners -1 and 4 lie one step outside a quad at each end. The results are not compared;
        // the reads themselves are what is exercised.
        for (int p = 0; p < mMesh->GetPolygonCount(); ++p)
            for (int k = -1; k <= 4; ++k)
                mMesh->GetMeshEdgeIndexForPolygon(p, k);
        for (int e = -1; e <= lEdgeCount; ++e)
        {
            int lStart = 0;
            int lEnd = 0;
            mMesh->GetMeshEdgeVertices(e, lStart, lEnd);
            // Edges -1 and 14 must find no polygon, while each stored edge finds one even if an
            // end point is missing.
            EXPECT_EQ(mMesh->FindPolygonIndex(e) >= 0, e >= 0 && e < lEdgeCount);
        }
        EXPECT_EQ(mMesh->GetMeshEdgeIndexForPolygon(0, 1), -1) << "side -3 to 2";
        mMesh->BeginGetMeshEdgeIndexForPolygon();
        mMesh->BeginGetMeshEdgeVertices();
    }
    EXPECT_EQ(mMesh->SetMeshEdgeIndex(0, -3, 2, false), -1);
    EXPECT_EQ(mMesh->SetMeshEdgeIndex(0, 0, 12, true), -1);
    EXPECT_EQ(mMesh->SetMeshEdgeIndex(lEdgeCount, 0, 1, true), -1);
    EXPECT_EQ(mMesh->AddMeshEdgeIndexForPolygon(1, 1), -1) << "side 5 to 12";
    mMesh->EndGetMeshEdgeVertices();
    mMesh->EndGetMeshEdgeIndexForPolygon();
    // This overload takes an edge, a polygon and a corner instead of two points.
    EXPECT_FALSE(mMesh->SetMeshEdgeIndex(0, 0, 0)) << "side 0 to -3";
    EXPECT_FALSE(mMesh->SetMeshEdgeIndex(-1, 0, 2));
    EXPECT_EQ(mMesh->AddMeshEdgeIndex(-3, 2, true), -1);
    // A refused call must not have grown the edge array on the way to its answer.
    EXPECT_EQ(mMesh->GetMeshEdgeCount(), lEdgeCount);

    EkzArray<int> lList;
    // Edge 2 exists and edge 14 does not. One bad index refuses the whole list, and the count
    // checked afterwards shows that edge 2 was not removed first.
    for (int lIndex : {2, lEdgeCount})
        lList.Add(lIndex);
    EXPECT_EQ(mMesh->RemoveDuplicatedEdges(lList), -1);
    lList.Clear();
    lList.Add(-5);
    EXPECT_EQ(mMesh->RemoveDuplicatedEdges(lList), -1);
    EXPECT_EQ(mMesh->GetMeshEdgeCount(), lEdgeCount);
}

TEST_F(EkzMeshHostileTest, EdgesWithoutPolygonVertices)
{
    mMesh->InitControlPoints(8);
    mMesh->CreateLayer();
    // Three edges are declared with no polygon vertex behind them, so none can be resolved to end
    // points or to a polygon.
    mMesh->SetMeshEdgeCount(3);
    int lStart = 0;
    int lEnd = 0;
    mMesh->GetMeshEdgeVertices(0, lStart, lEnd);
    EXPECT_EQ(lStart, -1);
    EXPECT_EQ(lEnd, -1);
    EXPECT_EQ(mMesh->FindPolygonIndex(0), -1);
    EkzMesh::ControlPointToVerticesMap lMap;
    EXPECT_FALSE(lMap.FillWithAdjacencyInfo(mMesh, 8));
    EkzMesh::ComponentMap lEdgeToPolygons;
    EkzMesh::ComponentMap lPolygonToEdges;
    mMesh->ComputeComponentMaps(lEdgeToPolygons, lPolygonToEdges);
    // Each edge still gets a key, with an empty range, so the key count follows the edge count and
    // not the polygons.
    EXPECT_EQ(lEdgeToPolygons.GetKeyCount(), 3);
    EXPECT_EQ(lEdgeToPolygons.GetValueCount(0), 0);
    mMesh->BeginGetMeshEdgeIndexForPolygon();
    mMesh->EndGetMeshEdgeIndexForPolygon();
    EXPECT_EQ(mMesh->RemovePolygon(0), -1);
}

TEST_F(EkzMeshHostileTest, MapsStayInsideTheirLists)
{
    HostileCube();
    mMesh->BuildMeshEdgeArray();
    EkzMesh::ControlPointToVerticesMap lMap;
    mMesh->ComputeControlPointToVerticesMap(lMap);
    // Point 7 is used by polygon vertices 7 and 14. Vertices 1 and 6, which name -3 and 12, join
    // them and make its count 4.
    ASSERT_EQ(lMap.GetCount(), 8);
    // The missing points land in the last point's list.
    EXPECT_EQ(lMap.GetCount(7), 4);
    // Adjacency is stricter than the map above: an end point outside 0 to 7 fails the fill and
    // leaves the map invalid.
    EXPECT_FALSE(lMap.FillWithAdjacencyInfo(mMesh, 8));
    EXPECT_FALSE(lMap.Valid());
    EXPECT_FALSE(lMap.FillWithAdjacencyInfo(mMesh, 3)) << "end points not below the count";
    EkzMesh::ComponentMap lEdgeToPolygons;
    EkzMesh::ComponentMap lPolygonToEdges;
    mMesh->ComputeComponentMaps(lEdgeToPolygons, lPolygonToEdges);
    EXPECT_EQ(lEdgeToPolygons.GetKeyCount(), mMesh->GetMeshEdgeCount());
    // A quad has room for four edges; a larger count would mean that its range runs into the next
    // polygon's.
    for (int q = 0; q < 4; ++q)
        EXPECT_LE(lPolygonToEdges.GetValueCount(q), 4);
    EXPECT_EQ(lEdgeToPolygons.GetValue(0, 5), -1);
    EXPECT_EQ(lEdgeToPolygons.GetValueCount(-1), 0);
}

TEST_F(EkzMeshHostileTest, UVsTangentsAndRemoval)
{
    HostileCube();
    KnownNormals(EkzLayerElement::eByPolygonVertex, 16);
    EkzLayerElementUV* lUVs = mMesh->CreateElementUV("uv");
    lUVs->SetMappingMode(EkzLayerElement::eByControlPoint);
    for (int i = 0; i < 8; ++i)
        lUVs->GetDirectArray().Add(EkzVector2(i, i));
    EkzVector2 lUV;
    bool lUnmapped = false;
    EXPECT_FALSE(mMesh->GetPolygonVertexUV(0, 1, "uv", lUV, lUnmapped));
    EXPECT_FALSE(mMesh->GetPolygonVertexUV(1, 2, "uv", lUV, lUnmapped));
    EXPECT_TRUE(mMesh->GetPolygonVertexUV(1, 3, "uv", lUV, lUnmapped));
    EkzArray<EkzVector2> lAll;
    EXPECT_FALSE(mMesh->GetPolygonVertexUVs("uv", lAll));
    EXPECT_EQ(mMesh->GetTextureUVIndex(7, 0), -1);
    // Polygon 7 does not exist and no result is compared, so the call only has to leave memory
    // outside the arrays alone.
    mMesh->SetTextureUVIndex(7, 0, 1, EkzLayerElement::eTextureDiffuse);

    EXPECT_FALSE(mMesh->GenerateTangentsData("uv", true));
    // The refusal has to come before a tangent element is created, or an empty one would stay on
    // the layer.
    EXPECT_EQ(Layer0()->GetTangents(), nullptr);
    EXPECT_FALSE(mMesh->GenerateTangentsDataForAllUVSets(true));

    mMesh->BuildMeshEdgeArray();
    EkzArray<int> lBad;
    EXPECT_FALSE(mMesh->GetBadPolyIndices(lBad, false)) << "a missing point is neither -1 nor a repeat";
    // The higher polygon goes first so that polygon 0 keeps its number. Each call answers the
    // index it removed.
    EXPECT_EQ(mMesh->RemovePolygon(1), 1);
    EXPECT_EQ(mMesh->RemovePolygon(0), 0);
    EXPECT_EQ(mMesh->GetPolygonCount(), 2);
    // Each removed quad takes its four normals along: 16 - 4 - 4 = 8.
    EXPECT_EQ(Layer0()->GetNormals()->GetDirectArray().GetCount(), 8);
    // The two quads left name existing points, so the generators that refused above now succeed.
    EXPECT_TRUE(mMesh->GenerateNormals(true));
    EXPECT_TRUE(mMesh->GenerateTangentsData("uv", true));
}
