/*
 * Checks how SplitPoints gives each polygon vertex its own control point, and how BuildMergeList
 * and MergePointsForPolygonVerteNormals join such points again. The fixture builds small meshes
 * and hangs on them the data that must follow the points: UVs, a skin cluster and blend shape
 * targets. Setup order matters: polygons come first, because the UV helper sizes its arrays by the
 * polygon vertex count, and a merge needs a mesh that was split before, since it refuses one whose
 * polygons share points.
 */
#include "ekzsdk/scene/geometry/ekzblendshape.h"
#include "ekzsdk/scene/geometry/ekzblendshapechannel.h"
#include "ekzsdk/scene/geometry/ekzcluster.h"
#include "ekzsdk/scene/geometry/ekzshape.h"
#include "ekzsdk/scene/geometry/ekzskin.h"

#include "scene/geometry/meshtesthelpers.h"

class EkzMeshSplitTest : public MeshTestBase
{
protected:
    // Adds a layer only when the mesh has none, so it can follow a helper that already made layer
    // 0. SplitPoints refuses a mesh without layers, so tests that set no UVs or normals still need
    // this call.
    EkzLayer* EnsureLayer0()
    {
        if (mMesh->GetLayerCount() == 0)
            mMesh->CreateLayer();
        return Layer0();
    }

    // UVs by polygon vertex: (v, 10 v) for polygon vertex v, directly or through a reversed
    // index array.
    EkzLayerElementUV* UVsByPolygonVertex(EkzLayerElement::EReferenceMode pReference)
    {
        const int lCount = mMesh->GetPolygonVertexCount();
        EkzLayerElementUV* lUVs = EkzLayerElementUV::Create(mMesh, "uv");
        lUVs->SetMappingMode(EkzLayerElement::eByPolygonVertex);
        lUVs->SetReferenceMode(pReference);
        for (int v = 0; v < lCount; ++v)
        {
            // The reversal is applied to values and indices alike and cancels out. With six
            // polygon vertices, v = 1 has index 4, and slot 4 holds 6 - 1 - 4 = 1, so v = 1 still
            // resolves to (1, 10).
            const int lValue = pReference == EkzLayerElement::eDirect ? v : lCount - 1 - v;
            lUVs->GetDirectArray().Add(EkzVector2(lValue, 10.0 * lValue));
            if (pReference != EkzLayerElement::eDirect)
                lUVs->GetIndexArray().Add(lCount - 1 - v);
        }
        EnsureLayer0()->SetUVs(lUVs, EkzLayerElement::eTextureDiffuse);
        return lUVs;
    }

    // Each call adds a new skin with one cluster that weights a single point. Callers reach that
    // cluster as GetCluster(0) to add further points or read it back.
    EkzSkin* SkinWithCluster(int pPoint, double pWeight)
    {
        EkzSkin* lSkin = EkzSkin::Create(mManager, "skin");
        EkzCluster* lCluster = EkzCluster::Create(mManager, "cluster");
        lCluster->AddControlPointIndex(pPoint, pWeight);
        lSkin->AddCluster(lCluster);
        mMesh->AddDeformer(lSkin);
        return lSkin;
    }

    // Reuses the mesh's first blend shape and its single channel, creating both on the first call,
    // so two targets added in one test sit side by side on one channel. The shape comes back
    // without points; the caller sizes and fills it.
    EkzShape* AddTarget(const char* pName)
    {
        EkzBlendShape* lBlendShape =
            static_cast<EkzBlendShape*>(mMesh->GetDeformer(0, EkzDeformer::eBlendShape));
        if (!lBlendShape)
        {
            lBlendShape = EkzBlendShape::Create(mManager, "bs");
            lBlendShape->AddBlendShapeChannel(EkzBlendShapeChannel::Create(mManager, "ch"));
            mMesh->AddDeformer(lBlendShape);
        }
        EkzShape* lShape = EkzShape::Create(mManager, pName);
        lBlendShape->GetBlendShapeChannel(0)->AddTargetShape(lShape);
        return lShape;
    }

    static std::vector<EkzVector4> PointsOf(EkzGeometryBase& pGeometry)
    {
        std::vector<EkzVector4> lPoints;
        for (int i = 0; i < pGeometry.GetControlPointsCount(); ++i)
            lPoints.push_back(pGeometry.GetControlPointAt(i));
        return lPoints;
    }

    // Zips the cluster's parallel index and weight arrays into pairs, in stored order, so a
    // comparison also catches entries that were reordered.
    static std::vector<std::pair<int, double>> Pairs(const EkzCluster& pCluster)
    {
        std::vector<std::pair<int, double>> lPairs;
        for (int i = 0; i < pCluster.GetControlPointIndicesCount(); ++i)
            lPairs.emplace_back(pCluster.GetControlPointIndices()[i], pCluster.GetControlPointWeights()[i]);
        return lPairs;
    }
};

TEST_F(EkzMeshSplitTest, TwoTrianglesSplitWithSkinTargetEdgesAndUVs)
{
    // Both reference modes resolve to the same UV for each polygon vertex, so one set of
    // expectations must hold for both passes.
    for (EkzLayerElement::EReferenceMode lReference :
         {EkzLayerElement::eDirect, EkzLayerElement::eIndexToDirect})
    {
        SCOPED_TRACE(lReference);
        mMesh->Reset();
        // Deformers are taken off and destroyed by hand. One left from the first pass would be
        // found by AddTarget, and its old target would be split again along with the new one.
        while (mMesh->GetDeformerCount() > 0)
            mMesh->RemoveDeformer(0)->Destroy();
        TwoTriangles();
        // The edges must exist before the split for their rebuild to show: the shared side 1-2
        // counts once here, giving 5, and twice afterwards, giving 6.
        mMesh->BuildMeshEdgeArray();
        ASSERT_EQ(mMesh->GetMeshEdgeCount(), 5);
        UVsByPolygonVertex(lReference);
        EkzSkin* lSkin = SkinWithCluster(2, 0.5);
        EkzShape* lTarget = AddTarget("full");
        lTarget->InitControlPoints(4);
        for (int i = 0; i < 4; ++i)
            lTarget->SetControlPointAt(EkzVector4(i, i, 5, 1), i);

        ASSERT_TRUE(mMesh->SplitPoints());
        // The polygons were 0 1 2 and 2 1 3. The first use of a point keeps its number; later uses
        // get new points in polygon vertex order, so the second 2 becomes 4 and the second 1
        // becomes 5.
        EXPECT_EQ(PolygonVertices(*mMesh), (std::vector<int>{0, 1, 2, 4, 5, 3}));
        ASSERT_EQ(mMesh->GetControlPointsCount(), 6);
        EXPECT_EQ(mMesh->GetControlPointAt(4), mMesh->GetControlPointAt(2));
        EXPECT_EQ(mMesh->GetControlPointAt(5), mMesh->GetControlPointAt(1));
        // The copy takes the full weight of its source; 0.5 is not shared out between points 2 and
        // 4.
        EXPECT_EQ(Pairs(*lSkin->GetCluster(0)), (std::vector<std::pair<int, double>>{{2, 0.5}, {4, 0.5}}));
        EXPECT_EQ(mMesh->GetMeshEdgeCount(), 6);
        EXPECT_EQ(PointsOf(*lTarget),
                  (std::vector<EkzVector4>{EkzVector4(0, 0, 5, 1), EkzVector4(1, 1, 5, 1),
                                           EkzVector4(2, 2, 5, 1), EkzVector4(3, 3, 5, 1),
                                           EkzVector4(2, 2, 5, 1), EkzVector4(1, 1, 5, 1)}));

        // Each control point holds the UV of the polygon vertex that now owns it.
        EkzLayerElementUV* lUVs = Layer0()->GetUVs();
        ASSERT_NE(lUVs, nullptr);
        EXPECT_EQ(lUVs->GetMappingMode(), EkzLayerElement::eByControlPoint);
        EXPECT_EQ(lUVs->GetReferenceMode(), EkzLayerElement::eDirect);
        // Polygon vertices by control point, read from the split polygons 0 1 2 4 5 3: point 3 is
        // used at polygon vertex 5, point 4 at 3 and point 5 at 4. Point 3 must therefore hold (5,
        // 50).
        const int lOwner[6] = {0, 1, 2, 5, 3, 4};
        ASSERT_EQ(lUVs->GetDirectArray().GetCount(), 6);
        for (int c = 0; c < 6; ++c)
            EXPECT_EQ(lUVs->GetDirectArray().GetAt(c), EkzVector2(lOwner[c], 10.0 * lOwner[c])) << c;
    }
}

TEST_F(EkzMeshSplitTest, PolygonVertexNormalsBecomePerControlPoint)
{
    TwoTriangles();
    EnsureLayer0();
    // Six normals for four points: one for each polygon vertex, to match the mapping mode set
    // below.
    mMesh->InitNormals(6);
    EkzLayerElementNormal* lNormals = Layer0()->GetNormals();
    lNormals->SetMappingMode(EkzLayerElement::eByPolygonVertex);
    for (int v = 0; v < 6; ++v)
        lNormals->GetDirectArray().SetAt(v, EkzVector4(0, 0, v, 0));
    ASSERT_TRUE(mMesh->SplitPoints());
    EXPECT_EQ(lNormals->GetMappingMode(), EkzLayerElement::eByControlPoint);
    // The same owner order as for UVs. The element is converted in place, so the pointer taken
    // before the split is still the one to read.
    const int lOwner[6] = {0, 1, 2, 5, 3, 4};
    for (int c = 0; c < 6; ++c)
        EXPECT_EQ(lNormals->GetDirectArray().GetAt(c), EkzVector4(0, 0, lOwner[c], 0)) << c;
}

TEST_F(EkzMeshSplitTest, ControlPointUVsAreReadThroughTheirIndexArray)
{
    TwoTriangles();
    EkzLayerElementUV* lUVs = EkzLayerElementUV::Create(mMesh, "uv");
    lUVs->SetMappingMode(EkzLayerElement::eByControlPoint);
    lUVs->SetReferenceMode(EkzLayerElement::eIndexToDirect);
    // Value c is (c, -c) and point c has index 3 - c, so point 0 reads (3, -3). Values and points
    // run in opposite order, which exposes a split that skips the index array.
    for (int c = 0; c < 4; ++c)
    {
        lUVs->GetDirectArray().Add(EkzVector2(c, -c));
        lUVs->GetIndexArray().Add(3 - c);
    }
    // Point 3's index is out of the direct values: it reads (0, 0).
    lUVs->GetIndexArray().SetAt(3, 17);
    EnsureLayer0()->SetUVs(lUVs, EkzLayerElement::eTextureDiffuse);
    ASSERT_TRUE(mMesh->SplitPoints());
    EXPECT_EQ(lUVs->GetReferenceMode(), EkzLayerElement::eDirect);
    // Points 4 and 5 are the second uses of 2 and 1.
    const EkzVector2 lExpected[6] = {EkzVector2(3, -3), EkzVector2(2, -2), EkzVector2(1, -1),
                                     EkzVector2(0, 0),  EkzVector2(1, -1), EkzVector2(2, -2)};
    for (int c = 0; c < 6; ++c)
        EXPECT_EQ(lUVs->GetDirectArray().GetAt(c), lExpected[c]) << c;
}

// With six points used once each there is nothing to duplicate, yet the call still succeeds, drops
// the smoothing and turns UVs into one per control point.
TEST_F(EkzMeshSplitTest, AMeshSharingNoPointGainsNoPointButLosesItsSmoothing)
{
    Points({EkzVector4(0, 0, 0, 1), EkzVector4(1, 0, 0, 1), EkzVector4(0, 1, 0, 1), EkzVector4(5, 0, 0, 1),
            EkzVector4(6, 0, 0, 1), EkzVector4(5, 1, 0, 1)});
    Polygon({0, 1, 2});
    Polygon({3, 4, 5});
    mMesh->BuildMeshEdgeArray();
    const std::vector<int> lEdges = EdgeArray(*mMesh);
    UVsByPolygonVertex(EkzLayerElement::eDirect);
    Layer0()->SetSmoothing(EkzLayerElementSmoothing::Create(mMesh, "smooth"));
    ASSERT_TRUE(mMesh->SplitPoints());
    EXPECT_EQ(mMesh->GetControlPointsCount(), 6);
    EXPECT_EQ(EdgeArray(*mMesh), lEdges);
    EXPECT_EQ(Layer0()->GetSmoothing(), nullptr);
    EXPECT_EQ(Layer0()->GetUVs()->GetMappingMode(), EkzLayerElement::eByControlPoint);
    EXPECT_EQ(Layer0()->GetUVs()->GetDirectArray().GetAt(4), EkzVector2(4, 40));
}

TEST_F(EkzMeshSplitTest, RefusalsLeaveTheMeshAsItWas)
{
    EXPECT_FALSE(mMesh->SplitPoints()); // no layer 0
    TwoTriangles();
    EnsureLayer0();
    // Written straight into the vertex array to get an index past the four points; -1 then covers
    // the other end of the range. Both must be caught before anything is changed, hence the checks
    // on vertices and point count at the end.
    mMesh->GetPolygonVertices()[4] = 9;
    EXPECT_FALSE(mMesh->SplitPoints());
    mMesh->GetPolygonVertices()[4] = -1;
    EXPECT_FALSE(mMesh->SplitPoints());
    EXPECT_EQ(PolygonVertices(*mMesh), (std::vector<int>{0, 1, 2, 2, -1, 3}));
    EXPECT_EQ(mMesh->GetControlPointsCount(), 4);
}

TEST_F(EkzMeshSplitTest, SparseTargetsGainEntriesAndShortTargetsAreReadInBounds)
{
    TwoTriangles();
    EnsureLayer0();
    EkzShape* lSparse = AddTarget("sparse");
    lSparse->InitControlPoints(2);
    lSparse->SetControlPointAt(EkzVector4(7, 0, 0, 1), 0);
    lSparse->SetControlPointAt(EkzVector4(8, 0, 0, 1), 1);
    // The index list makes this target sparse: its entry 0 moves mesh point 1 and its entry 1
    // moves mesh point 3.
    lSparse->AddControlPointIndex(1);
    lSparse->AddControlPointIndex(3);
    EkzShape* lShort = AddTarget("short");
    // No index list here, so entries stand for mesh points 0, 1 and so on, and points 2 and 3 have
    // none.
    lShort->InitControlPoints(2);
    lShort->SetControlPointAt(EkzVector4(9, 9, 9, 1), 1);

    ASSERT_TRUE(mMesh->SplitPoints());
    // Point 1 got a second point, 5; point 3 none.
    ASSERT_EQ(lSparse->GetControlPointIndicesCount(), 3);
    EXPECT_EQ(lSparse->GetControlPointIndices()[2], 5);
    // The new entry repeats the position stored for point 1. Point 4, the copy of 2, gains no
    // entry because 2 was not listed.
    EXPECT_EQ(lSparse->GetControlPointAt(2), EkzVector4(7, 0, 0, 1));
    ASSERT_EQ(lShort->GetControlPointsCount(), 6);
    EXPECT_EQ(lShort->GetControlPointAt(5), EkzVector4(9, 9, 9, 1));
    // Point 4 copies point 2, which lies past the target's two entries, so it is filled with zeros
    // instead of being read from outside the array.
    EXPECT_EQ(lShort->GetControlPointAt(4), EkzVector4(0, 0, 0, 0));
}

// Entry i of the list names the point that i joins; a point that stays has its own index there.
TEST_F(EkzMeshSplitTest, MergeListsJoinPointsCloserThanTheTolerance)
{
    Points({EkzVector4(0, 0, 0, 1), EkzVector4(0.00015, 0, 0, 1), EkzVector4(0.00008, 0, 0, 1),
            EkzVector4(0, 5, 0, 1), EkzVector4(0.0001, 5, 0, 1)});
    EkzArray<int> lList;
    EXPECT_TRUE(mMesh->BuildMergeList(lList));
    // 2 is close to both 0 and 1 (which are not close): the later point wins. 3 and 4 lie
    // exactly the tolerance apart.
    EXPECT_EQ(Values(lList), (std::vector<int>{0, 1, 1, 3, 4}));

    // The list still holds five entries from the call above, which shows that a failed build
    // empties it.
    EkzMesh* lEmpty = EkzMesh::Create(mManager, "empty");
    EXPECT_FALSE(lEmpty->BuildMergeList(lList));
    EXPECT_EQ(lList.GetCount(), 0);
}

TEST_F(EkzMeshSplitTest, MergeAfterSplitRejoinsPointsAndRenumbersClusters)
{
    TwoTriangles();
    mMesh->BuildMeshEdgeArray();
    EkzSkin* lSkin = SkinWithCluster(3, 0.25);
    // Point 3 is listed before 2 on purpose, so the final check also shows that entry order
    // survives the split and the merge.
    lSkin->GetCluster(0)->AddControlPointIndex(2, 0.5);
    mMesh->GenerateNormals(true, false);
    ASSERT_TRUE(mMesh->SplitPoints());
    ASSERT_EQ(mMesh->GetControlPointsCount(), 6);

    // With every entry its own index only the normals move, into polygon-vertex order.
    EkzArray<int> lIdentity;
    for (int i = 0; i < 6; ++i)
        lIdentity.Add(i);
    EkzLayerElementNormal* lNormals = Layer0()->GetNormals();
    for (int c = 0; c < 6; ++c)
        lNormals->GetDirectArray().SetAt(c, EkzVector4(c, 0, 0, 0));
    mMesh->MergePointsForPolygonVerteNormals(lIdentity);
    EXPECT_EQ(lNormals->GetMappingMode(), EkzLayerElement::eByControlPoint);
    // Polygon vertex 3 uses point 4 after the split, so slot 3 now holds the normal that was
    // written for point 4.
    EXPECT_EQ(lNormals->GetDirectArray().GetAt(3), EkzVector4(4, 0, 0, 0));

    EkzArray<int> lList;
    ASSERT_TRUE(mMesh->BuildMergeList(lList));
    // Points 4 and 5 lie exactly on 2 and 1, the points they were copied from.
    EXPECT_EQ(Values(lList), (std::vector<int>{0, 1, 2, 3, 2, 1}));
    mMesh->MergePointsForPolygonVerteNormals(lList);
    EXPECT_EQ(mMesh->GetControlPointsCount(), 4);
    EXPECT_EQ(PolygonVertices(*mMesh), (std::vector<int>{0, 1, 2, 2, 1, 3}));
    // Polygon vertices that share a point again may have different normals, so these can no longer
    // be stored by control point.
    EXPECT_EQ(lNormals->GetMappingMode(), EkzLayerElement::eByPolygonVertex);
    EXPECT_EQ(mMesh->GetMeshEdgeCount(), 5);
    // The split had given point 4 its own 0.5. After the merge point 2 is listed once, still at
    // 0.5 and not at a sum of 1.
    EXPECT_EQ(Pairs(*lSkin->GetCluster(0)), (std::vector<std::pair<int, double>>{{3, 0.25}, {2, 0.5}}));
}

TEST_F(EkzMeshSplitTest, MergeRefusesMeshesAndListsItCannotHandle)
{
    TwoTriangles();
    mMesh->GenerateNormals(true, true);
    EkzArray<int> lList;
    mMesh->BuildMergeList(lList);
    // Points 1 and 2 are used twice.
    mMesh->MergePointsForPolygonVerteNormals(lList);
    EXPECT_EQ(mMesh->GetControlPointsCount(), 4);
    ASSERT_TRUE(mMesh->SplitPoints());
    // Taken after the split, so that refused lists are the only thing that could make a difference
    // below.
    const std::vector<int> lVertices = PolygonVertices(*mMesh);
    struct Case
    {
        std::vector<int> mList;
    };
    // In turn: too short for six points; entry 4 naming 5, which is itself sent to 1; a negative
    // entry; one entry too many.
    for (const Case& lCase :
         {Case{{0, 1, 2}}, Case{{0, 1, 2, 3, 5, 1}}, Case{{0, 1, 2, 3, -1, 1}}, Case{{0, 1, 2, 3, 2, 1, 0}}})
    {
        EkzArray<int> lBad;
        for (int lEntry : lCase.mList)
            lBad.Add(lEntry);
        mMesh->MergePointsForPolygonVerteNormals(lBad);
        EXPECT_EQ(mMesh->GetControlPointsCount(), 6);
        EXPECT_EQ(PolygonVertices(*mMesh), lVertices);
    }
}
