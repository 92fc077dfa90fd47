/*
 * Checks the lookup maps built from a mesh: from control points to polygon vertices or to
 * neighbouring points, and between edges and polygons in both directions. Two helpers turn a map
 * into nested vectors, so that a whole map is compared with one literal. Most literals come from
 * the triangles 0 1 2 and 2 1 3, whose corners are polygon vertices 0 to 5. Adjacency and
 * component maps read the edge array, so the tests build or fill it first.
 */
#include "scene/geometry/meshtesthelpers.h"

#include <utility>

namespace
{
std::vector<std::vector<int>> Lists(const EkzMesh::ControlPointToVerticesMap& pMap)
{
    std::vector<std::vector<int>> lLists;
    for (int c = 0; c < pMap.GetCount(); ++c)
    {
        lLists.emplace_back();
        for (int i = 0; i < pMap.GetCount(c); ++i)
            lLists.back().push_back(pMap.GetVertex(c, i));
    }
    return lLists;
}

std::vector<std::vector<int>> Ranges(const EkzMesh::ComponentMap& pMap)
{
    std::vector<std::vector<int>> lRanges;
    for (int k = 0; k < pMap.GetKeyCount(); ++k)
    {
        lRanges.emplace_back();
        for (int i = 0; i < pMap.GetValueCount(k); ++i)
            lRanges.back().push_back(pMap.GetValue(k, i));
    }
    return lRanges;
}
} // namespace

class EkzMeshMapsTest : public MeshTestBase
{
};

TEST_F(EkzMeshMapsTest, ControlPointToPolygonVertices)
{
    EkzMesh::ControlPointToVerticesMap lMap;
    EXPECT_FALSE(lMap.Valid());
    mMesh->ComputeControlPointToVerticesMap(lMap);
    EXPECT_FALSE(lMap.Valid()) << "no control point";

    TwoTriangles();
    mMesh->ComputeControlPointToVerticesMap(lMap);
    EXPECT_TRUE(lMap.Valid());
    // Point 1 is polygon vertex 1 in the first triangle and 4 in the second, hence {1, 4}.
    EXPECT_EQ(Lists(lMap), (std::vector<std::vector<int>>{{0}, {1, 4}, {2, 3}, {5}}));
    EXPECT_EQ(lMap.GetVertex(1, 1), 4);
    EXPECT_EQ(lMap.GetCount(4), 0);
    EXPECT_EQ(lMap.GetVertex(4, 0), -1);
    EXPECT_EQ(lMap.GetVertex(1, 2), -1);
    EXPECT_EQ(lMap.GetVertex(-1, 0), -1);
    lMap.FillWithControlPointInfo(nullptr);
    EXPECT_TRUE(lMap.Valid()) << "a null mesh leaves the map";
    lMap.Clear();
    EXPECT_EQ(lMap.GetCount(), 0);
}

TEST_F(EkzMeshMapsTest, AdjacencyAlongTheEdges)
{
    TwoTriangles();
    mMesh->BuildMeshEdgeArray();
    EkzMesh::ControlPointToVerticesMap lMap;
    EXPECT_FALSE(lMap.FillWithAdjacencyInfo(mMesh, 0));
    EXPECT_FALSE(lMap.FillWithAdjacencyInfo(nullptr, 4));
    ASSERT_TRUE(lMap.FillWithAdjacencyInfo(mMesh, 4));
    // Neighbours come in edge order: point 2 gets 1 from edge 1-2, then 0 from edge 2-0, then 3
    // from edge 3-2.
    EXPECT_EQ(Lists(lMap), (std::vector<std::vector<int>>{{1, 2}, {0, 2, 3}, {1, 0, 3}, {1, 2}}));

    // An end point not below the count: nothing is written past the lists.
    EXPECT_FALSE(lMap.FillWithAdjacencyInfo(mMesh, 3));
    EXPECT_FALSE(lMap.Valid());

    // The caller's edge-vertex cache is closed too.
    mMesh->BeginGetMeshEdgeVertices();
    // A count above the four points is accepted, and the extra keys get empty lists.
    ASSERT_TRUE(lMap.FillWithAdjacencyInfo(mMesh, 6));
    EXPECT_EQ(lMap.GetCount(5), 0);
    // Having no edges is not a failure; the fill succeeds with one empty list per point.
    mMesh->SetMeshEdgeCount(0);
    ASSERT_TRUE(lMap.FillWithAdjacencyInfo(mMesh, 4));
    EXPECT_EQ(Lists(lMap), (std::vector<std::vector<int>>{{}, {}, {}, {}}));
}

TEST_F(EkzMeshMapsTest, ComponentMapsOfTwoTrianglesAndTheCube)
{
    TwoTriangles();
    mMesh->BuildMeshEdgeArray();
    EkzMesh::ComponentMap lEdgeToPolygons;
    EkzMesh::ComponentMap lPolygonToEdges;
    mMesh->ComputeComponentMaps(lEdgeToPolygons, lPolygonToEdges);
    // Edge 1 joins points 1 and 2, the side both triangles share, so it alone lists two polygons.
    EXPECT_EQ(Ranges(lEdgeToPolygons), (std::vector<std::vector<int>>{{0}, {0, 1}, {0}, {1}, {1}}));
    EXPECT_EQ(Ranges(lPolygonToEdges), (std::vector<std::vector<int>>{{0, 1, 2}, {1, 3, 4}}));

    mMesh->Reset();
    Cube();
    mMesh->BuildMeshEdgeArray();
    mMesh->BeginAddMeshEdgeIndex();
    // Both maps still hold the two triangles, so the fill has to replace old content. It also runs
    // while edge adding is open.
    mMesh->ComputeComponentMaps(lEdgeToPolygons, lPolygonToEdges);
    for (int e = 0; e < mMesh->GetMeshEdgeCount(); ++e)
        EXPECT_EQ(lEdgeToPolygons.GetValueCount(e), 2) << "edge " << e;
    EXPECT_EQ(Ranges(lPolygonToEdges)[0], (std::vector<int>{0, 1, 2, 3}));
    // The edges of a polygon are listed by ascending edge number.
    EXPECT_EQ(Ranges(lPolygonToEdges)[5], (std::vector<int>{0, 7, 9, 10}));
}

TEST_F(EkzMeshMapsTest, RepeatedDirectedEdgesGetEmptyRangesAndPolygonsKeepTheirRoom)
{
    TwoTriangles();
    // The pair 1-2 stored in both directions lets four edges touch the first triangle.
    mMesh->SetMeshEdgeCount(2);
    ASSERT_TRUE(mMesh->SetMeshEdgeIndex(0, 1, 0));         // 2 -> 1
    ASSERT_EQ(mMesh->SetMeshEdgeIndex(1, 2, 1, false), 1); // 1 -> 2
    for (const auto& lPair : {std::make_pair(0, 1), std::make_pair(2, 0), std::make_pair(1, 3),
                              std::make_pair(3, 2), std::make_pair(1, 2)})
        ASSERT_GE(mMesh->AddMeshEdgeIndex(lPair.first, lPair.second, false), 0);
    // An entry is the polygon vertex that starts the side: 3 is side 2-1 of the second triangle,
    // and both 1s are side 1-2 of the first.
    ASSERT_EQ(EdgeArray(*mMesh), (std::vector<int>{3, 1, 0, 2, 4, 5, 1}));

    EkzMesh::ComponentMap lEdgeToPolygons;
    EkzMesh::ComponentMap lPolygonToEdges;
    mMesh->ComputeComponentMaps(lEdgeToPolygons, lPolygonToEdges);
    // Edge 6 repeats the directed side of edge 1, so its own range stays empty.
    EXPECT_EQ(Ranges(lEdgeToPolygons),
              (std::vector<std::vector<int>>{{0, 1}, {0, 1}, {0}, {0}, {1}, {1}, {}}));
    // Each triangle has room for three edges. Edges 0 to 3 touch the first, so 3 is left out;
    // edges 0, 1, 4 and 5 touch the second, so 5 is left out.
    EXPECT_EQ(Ranges(lPolygonToEdges), (std::vector<std::vector<int>>{{0, 1, 2}, {0, 1, 4}}));
    EXPECT_EQ(lPolygonToEdges.mData.GetCount(), 6);
}
