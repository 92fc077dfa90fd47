/*
 * Exercises the edge array of a mesh, where an edge is stored as the position in the vertex array
 * at which a polygon side joining its two points begins. Building walks the sides in order and
 * gives a pair of points an edge at its first side; later sides in either direction share it.
 * Lookups work on their own or between a Begin and an End call that bracket the use of a cache,
 * and the tests hold both kinds of answer against each other. Further tests add and remove edges,
 * copy and reset them, fill two caches at once and compare the build with a simple reference walk.
 */
#include "scene/geometry/meshtesthelpers.h"

#include <algorithm>
#include <set>
#include <thread>
#include <utility>

class EkzMeshEdgesTest : public MeshTestBase
{
protected:
    // Turns the two outputs into a pair so that one comparison covers both. An edge out of range
    // reads -1, -1, which the mesh has to write over the zeros set here.
    std::pair<int, int> EdgeVertices(int pEdge)
    {
        int lStart = 0;
        int lEnd = 0;
        mMesh->GetMeshEdgeVertices(pEdge, lStart, lEnd);
        return {lStart, lEnd};
    }
};

TEST_F(EkzMeshEdgesTest, BuildNumbersEdgesByTheirFirstSide)
{
    struct Case
    {
        const char* mName;
        void (EkzMeshEdgesTest::*mBuild)();
        std::vector<int> mEdges;
    };
    // In the two triangles position 3 starts side 2-1, which already has its edge from position 1,
    // so 3 is missing from the list. The cube's 24 sides share 12 edges in the same way.
    const Case lCases[] = {
        {"one quad", &EkzMeshEdgesTest::OneQuad, {0, 1, 2, 3}},
        {"two triangles", &EkzMeshEdgesTest::TwoTriangles, {0, 1, 2, 4, 5}},
        {"cube", &EkzMeshEdgesTest::Cube, {0, 1, 2, 3, 4, 5, 6, 7, 9, 11, 13, 15}},
    };
    for (const Case& lCase : lCases)
    {
        SCOPED_TRACE(lCase.mName);
        // The rows use one mesh, so the shape of the row before has to go first.
        mMesh->Reset();
        (this->*lCase.mBuild)();
        mMesh->BuildMeshEdgeArray();
        EXPECT_EQ(EdgeArray(*mMesh), lCase.mEdges);
        EXPECT_EQ(mMesh->GetMeshEdgeCount(), static_cast<int>(lCase.mEdges.size()));
    }
}

TEST_F(EkzMeshEdgesTest, EdgeVerticesAgreeWithAndWithoutTheCache)
{
    Cube();
    mMesh->BuildMeshEdgeArray();
    // Collected before the Begin call below, so these answers serve as the reference for the
    // cached ones.
    std::vector<std::pair<int, int>> lUncached;
    for (int i = 0; i < mMesh->GetMeshEdgeCount(); ++i)
        lUncached.push_back(EdgeVertices(i));
    mMesh->BeginGetMeshEdgeVertices();
    for (int i = 0; i < mMesh->GetMeshEdgeCount(); ++i)
        EXPECT_EQ(EdgeVertices(i), lUncached[static_cast<size_t>(i)]) << "edge " << i;
    EXPECT_EQ(EdgeVertices(-1), std::make_pair(-1, -1));
    EXPECT_EQ(EdgeVertices(mMesh->GetMeshEdgeCount()), std::make_pair(-1, -1));
    mMesh->EndGetMeshEdgeVertices();

    mMesh->Reset();
    OneQuad();
    mMesh->BuildMeshEdgeArray();
    // Edge 3 begins at the last vertex of the quad, so its end wraps round to the first vertex:
    // 3-0.
    EXPECT_EQ(EdgeVertices(3), std::make_pair(3, 0));
    mMesh->BeginGetMeshEdgeVertices();
    EXPECT_EQ(EdgeVertices(3), std::make_pair(3, 0));
    mMesh->EndGetMeshEdgeVertices();
}

TEST_F(EkzMeshEdgesTest, QueriesOnTwoTriangles)
{
    TwoTriangles();
    mMesh->BuildMeshEdgeArray();
    bool lReversed = false;
    // Edge 1 was numbered at the first triangle, where the side runs from 1 to 2. Asking for 2-1
    // finds the same edge and reports it as reversed.
    EXPECT_EQ(mMesh->GetMeshEdgeIndex(2, 1, lReversed), 1);
    EXPECT_TRUE(lReversed);
    EXPECT_EQ(mMesh->GetMeshEdgeIndex(1, 2, lReversed), 1);
    EXPECT_FALSE(lReversed);
    EXPECT_EQ(mMesh->GetMeshEdgeIndex(0, 3, lReversed), -1);
    // The optional last argument limits how many edges are searched. Five exist, so 6 is refused,
    // 0 leaves nothing to search, and 1 covers edge 0 alone.
    EXPECT_EQ(mMesh->GetMeshEdgeIndex(2, 1, lReversed, 6), -1) << "more edges than there are";
    EXPECT_EQ(mMesh->GetMeshEdgeIndex(2, 1, lReversed, 0), -1);
    EXPECT_EQ(mMesh->GetMeshEdgeIndex(2, 1, lReversed, 1), -1) << "edge 1 is not among the first one";
    EXPECT_EQ(mMesh->GetMeshEdgeIndex(-1, 1, lReversed), -1);
    // Side 0 of the second triangle is 2-1, shared with the first, hence edge 1. Side 2 is its own
    // closing side 3-2, which begins at position 5 and is edge 4.
    EXPECT_EQ(mMesh->GetMeshEdgeIndexForPolygon(1, 0), 1);
    EXPECT_EQ(mMesh->GetMeshEdgeIndexForPolygon(1, 2), 4);
    EXPECT_EQ(mMesh->GetMeshEdgeIndexForPolygon(1, 3), -1);
    EXPECT_EQ(mMesh->GetMeshEdgeIndexForPolygon(2, 0), -1);
    EXPECT_EQ(mMesh->FindPolygonIndex(3), 1);
    EXPECT_EQ(mMesh->FindPolygonIndex(0), 0);
    EXPECT_EQ(mMesh->FindPolygonIndex(5), -1);
}

TEST_F(EkzMeshEdgesTest, PolygonVertexToEdgeMapAndCachedSideLookups)
{
    TwoTriangles();
    mMesh->BuildMeshEdgeArray();
    std::vector<int> lUncached;
    for (int p = 0; p < 2; ++p)
        for (int k = 0; k < 3; ++k)
            lUncached.push_back(mMesh->GetMeshEdgeIndexForPolygon(p, k));
    // Two triangles have six sides but five edges, so edge 1 is answered twice, once from each
    // triangle.
    EXPECT_EQ(lUncached, (std::vector<int>{0, 1, 2, 1, 3, 4}));

    // The map is filled at each edge's first side; what the cache serves must be the same edges.
    mMesh->BeginGetMeshEdgeIndexForPolygon();
    std::vector<int> lCached;
    for (int p = 0; p < 2; ++p)
        for (int k = 0; k < 3; ++k)
            lCached.push_back(mMesh->GetMeshEdgeIndexForPolygon(p, k));
    EXPECT_EQ(lCached, lUncached);
    mMesh->EndGetMeshEdgeIndexForPolygon();

    EkzArray<int> lMap;
    lMap.Reserve(6);
    int lCounter = 0;
    mMesh->FillMeshEdgeTable(lMap, &lCounter, EkzMesh::FillV2Edge, &mMesh->GetMeshEdgeArray());
    // The table has one slot for each polygon vertex. Position 3 is not the first side of an edge
    // and reads 0, which looks the same as edge 0, so the table by itself cannot answer for shared
    // sides. The counter ends at the number of edges.
    EXPECT_EQ(Values(lMap), (std::vector<int>{0, 1, 2, 0, 3, 4}));
    EXPECT_EQ(lCounter, 5);
}

TEST_F(EkzMeshEdgesTest, SettingAndAddingEdges)
{
    TwoTriangles();
    mMesh->BuildMeshEdgeArray();
    const std::vector<int> lBuilt = EdgeArray(*mMesh);

    // The form with three arguments takes an edge, a polygon and a side; the form with four takes
    // an edge and two points. So 0, 1, 0 means side 2-1 of the second triangle here, but the
    // points 1 and 0 in the call that expects -2.
    EXPECT_FALSE(mMesh->SetMeshEdgeIndex(0, 1, 0)) << "side 2-1 already has edge 1";
    EXPECT_FALSE(mMesh->SetMeshEdgeIndex(5, 0, 0));
    EXPECT_FALSE(mMesh->SetMeshEdgeIndex(0, 0, 3));
    // The result -2 means that the pair already has an edge, while -1 means that no side joins the
    // points. Callers that add edges rely on the difference.
    EXPECT_EQ(mMesh->SetMeshEdgeIndex(0, 1, 0, true), -2);
    EXPECT_EQ(mMesh->SetMeshEdgeIndex(0, 0, 3, true), -1) << "no side joins 0 and 3";
    EXPECT_EQ(mMesh->SetMeshEdgeIndex(0, 0, 7, false), -1);
    EXPECT_EQ(EdgeArray(*mMesh), lBuilt);
    // Points 1 and 2 first meet at position 1, so that is stored, although the side at position 3
    // runs from 2 to 1 as asked. With the duplicate check off, edges 0 and 1 now hold the same
    // position.
    EXPECT_EQ(mMesh->SetMeshEdgeIndex(0, 2, 1, false), 0) << "the first side joining them";
    EXPECT_EQ(EdgeArray(*mMesh)[0], 1);

    mMesh->SetMeshEdgeCount(0);
    EXPECT_EQ(mMesh->AddMeshEdgeIndex(0, 3, false), -1);
    EXPECT_EQ(mMesh->GetMeshEdgeCount(), 0);
    EXPECT_EQ(mMesh->AddMeshEdgeIndexForPolygon(1, 0), 0);
    EXPECT_EQ(mMesh->AddMeshEdgeIndexForPolygon(0, 1), -1) << "1-2 is there as 2-1";
    EXPECT_EQ(mMesh->AddMeshEdgeIndex(1, 2, false), 1) << "unchecked, a second edge for the pair";
    EXPECT_EQ(mMesh->AddMeshEdgeIndexForPolygon(2, 0), -1);
    EXPECT_EQ(mMesh->GetMeshEdgeCount(), 2);
    // A negative count is ignored and leaves both edges in place.
    mMesh->SetMeshEdgeCount(-1);
    EXPECT_EQ(mMesh->GetMeshEdgeCount(), 2);
    mMesh->SetMeshEdgeCount(4);
    // Both edges hold position 1, the first side joining 1 and 2, even though one of them was
    // named through the second triangle, whose side begins at 3. Growing the array fills the new
    // entries with 0.
    EXPECT_EQ(EdgeArray(*mMesh), (std::vector<int>{1, 1, 0, 0}));
}

TEST_F(EkzMeshEdgesTest, AddingEdgesThroughTheCacheMatchesTheBuild)
{
    Cube();
    mMesh->BuildMeshEdgeArray();
    const std::vector<int> lBuilt = EdgeArray(*mMesh);
    mMesh->SetMeshEdgeCount(0);
    mMesh->BeginAddMeshEdgeIndex();
    // Visits the sides in the order the build uses, which is why the two arrays can be equal entry
    // by entry.
    for (int p = 0; p < mMesh->GetPolygonCount(); ++p)
        for (int k = 0; k < 4; ++k)
        {
            int lStart = mMesh->GetPolygonVertex(p, k);
            int lEnd = mMesh->GetPolygonVertex(p, (k + 1) % 4);
            const int lEdge = mMesh->GetMeshEdgeCount();
            // The slot must exist before SetMeshEdgeIndex can fill it, so the array grows first
            // and shrinks again if the edge is refused.
            mMesh->SetMeshEdgeCount(lEdge + 1);
            const int lResult = mMesh->SetMeshEdgeIndex(lEdge, lStart, lEnd, true);
            if (lResult < 0)
            {
                // Each pair is taken from a real side, so a refusal can only be a duplicate. Of
                // the cube's 24 sides, 12 end up here.
                EXPECT_EQ(lResult, -2);
                mMesh->SetMeshEdgeCount(lEdge);
            }
        }
    mMesh->EndAddMeshEdgeIndex();
    EXPECT_EQ(EdgeArray(*mMesh), lBuilt);
}

TEST_F(EkzMeshEdgesTest, PolygonIndexCompareOrdersRanges)
{
    // A start and a size: the polygon covers positions 4, 5 and 6. So 3 lies before it, 4 and 6
    // are inside, and 7 is the first position after it.
    const int lPolygon[2] = {4, 3};
    const struct
    {
        int mVertex;
        int mExpected;
    } lCases[] = {{3, -1}, {4, 0}, {6, 0}, {7, 1}};
    for (const auto& lCase : lCases)
    {
        const int lRange[2] = {lCase.mVertex, 1};
        EXPECT_EQ(EkzMesh::PolygonIndexCompare(lRange, lPolygon), lCase.mExpected) << lCase.mVertex;
    }
}

TEST_F(EkzMeshEdgesTest, RemoveDuplicatedEdgesFollowsTheByEdgeElements)
{
    TwoTriangles();
    mMesh->BuildMeshEdgeArray();
    EkzLayerElementSmoothing* lSmoothing = mMesh->CreateElementSmoothing();
    lSmoothing->SetMappingMode(EkzLayerElement::eByEdge);
    // One value per edge, each different, so the values left after a removal show which edges
    // went.
    for (int lValue : {10, 11, 12, 13, 14})
        lSmoothing->GetDirectArray().Add(lValue);
    EkzLayerElementCrease* lCrease = mMesh->CreateElementEdgeCrease();
    lCrease->SetMappingMode(EkzLayerElement::eByEdge);
    static_cast<EkzLayerElement*>(lCrease)->SetReferenceMode(EkzLayerElement::eIndex);
    for (int lValue : {0, 1, 2, 3, 4})
        lCrease->GetIndexArray().Add(lValue);

    struct Case
    {
        std::vector<int> mList;
        int mResult;
    };
    // Every listed index is checked, not only the last.
    const Case lRefused[] = {{{3, 1}, -1}, {{1, 1}, -1}, {{-1, 3}, -1}, {{1, 5}, -1}, {{9, 2}, -1}};
    for (const Case& lCase : lRefused)
    {
        EkzArray<int> lList;
        for (int lIndex : lCase.mList)
            lList.Add(lIndex);
        EXPECT_EQ(mMesh->RemoveDuplicatedEdges(lList), lCase.mResult);
        EXPECT_EQ(EdgeArray(*mMesh), (std::vector<int>{0, 1, 2, 4, 5}));
        EXPECT_EQ(lSmoothing->GetDirectArray().GetCount(), 5);
    }
    EkzArray<int> lEmpty;
    EXPECT_EQ(mMesh->RemoveDuplicatedEdges(lEmpty), 0);

    EkzArray<int> lList;
    lList.Add(1);
    lList.Add(3);
    // Both numbers refer to the array as it was before the call: edges 1 and 3 hold positions 1
    // and 4, which leaves 0, 2, 5. Removing them one at a time without adjusting the second number
    // would drop 5 instead of 4.
    EXPECT_EQ(mMesh->RemoveDuplicatedEdges(lList), 2);
    EXPECT_EQ(EdgeArray(*mMesh), (std::vector<int>{0, 2, 5}));
    EXPECT_EQ(Values(lSmoothing->GetDirectArray()), (std::vector<int>{10, 12, 14}));
    EXPECT_EQ(Values(lCrease->GetIndexArray()), (std::vector<int>{0, 1, 2, 3, 4})) << "eIndex is left alone";
}

TEST_F(EkzMeshEdgesTest, RemoveDuplicatedEdgesWithoutLayerZeroIsRefused)
{
    TwoTriangles();
    mMesh->BuildMeshEdgeArray();
    // The edges themselves stay, but removal needs layer 0 and has to refuse without touching the
    // five edges.
    mMesh->ClearLayers();
    EkzArray<int> lList;
    lList.Add(0);
    EXPECT_EQ(mMesh->RemoveDuplicatedEdges(lList), -1);
    EXPECT_EQ(mMesh->GetMeshEdgeCount(), 5);
}

TEST_F(EkzMeshEdgesTest, CopyCarriesTheEdgesAndResetDropsTheCaches)
{
    Cube();
    mMesh->BuildMeshEdgeArray();
    mMesh->BeginGetMeshEdgeIndexForPolygon();
    // Neither Begin call is followed by its End on this mesh, so Reset has to drop both caches;
    // the lookup after it must not answer from the old ones.
    mMesh->BeginGetMeshEdgeVertices();
    EkzMesh* lCopy = EkzMesh::Create(mManager, "copy");
    lCopy->Copy(*mMesh);
    EXPECT_EQ(EdgeArray(*lCopy), EdgeArray(*mMesh));
    mMesh->Compact();
    mMesh->Reset();
    EXPECT_EQ(mMesh->GetMeshEdgeCount(), 0);
    EXPECT_EQ(mMesh->GetMeshEdgeIndexForPolygon(0, 0), -1);
    // Two meshes walk their tables without sharing state.
    lCopy->BeginGetMeshEdgeIndexForPolygon();
    EXPECT_EQ(lCopy->GetMeshEdgeIndexForPolygon(5, 3), 10) << "side 7-3 is edge 3-7";
    lCopy->EndGetMeshEdgeIndexForPolygon();
}

// The table walk carries its edge array as context: two meshes may fill their caches at once.
TEST_F(EkzMeshEdgesTest, TwoMeshesFillTheirCachesOnTwoThreads)
{
    Cube();
    mMesh->BuildMeshEdgeArray();
    EkzMesh* lOther = EkzMesh::Create(mManager, "other");
    lOther->Copy(*mMesh);
    lOther->SetMeshEdgeCount(0);
    // Starting from the last polygon gives this mesh a different edge numbering, so a walk that
    // read the other mesh's array would return wrong numbers. Sides that already have an edge are
    // refused, and the result is ignored.
    for (int p = 5; p >= 0; --p)
        for (int k = 0; k < 4; ++k)
            lOther->AddMeshEdgeIndexForPolygon(p, k);
    std::vector<int> lFirst;
    std::vector<int> lSecond;
    // Each thread works on its own mesh and its own output vector, so nothing here needs a lock.
    // The rounds fill and drop the cache again and again to let the two threads overlap, and the
    // vector holds the 24 answers of the last round.
    auto lRun = [](EkzMesh* pMesh, std::vector<int>* pOut)
    {
        for (int lRound = 0; lRound < 50; ++lRound)
        {
            pMesh->BeginGetMeshEdgeIndexForPolygon();
            pOut->clear();
            for (int p = 0; p < 6; ++p)
                for (int k = 0; k < 4; ++k)
                    pOut->push_back(pMesh->GetMeshEdgeIndexForPolygon(p, k));
            pMesh->EndGetMeshEdgeIndexForPolygon();
        }
    };
    std::thread lThread(lRun, lOther, &lSecond);
    lRun(mMesh, &lFirst);
    // The second result may be read only after the join, which also makes the other thread's
    // writes visible here.
    lThread.join();
    std::vector<int> lUncached;
    for (int p = 0; p < 6; ++p)
        for (int k = 0; k < 4; ++k)
            lUncached.push_back(lOther->GetMeshEdgeIndexForPolygon(p, k));
    EXPECT_EQ(lSecond, lUncached);
    // Entry 21 is side 1 of polygon 5, since each quad takes up four entries: 5 * 4 + 1.
    EXPECT_EQ(lFirst[21], 9) << "side 0-4 of the last quad";
    EXPECT_EQ(lSecond[21], 1) << "the other mesh numbered the last quad first";
}

// Against a plain reference walk: a fan (one point shared by many sides), repeated pairs in both
// directions, and points outside the control points.
TEST_F(EkzMeshEdgesTest, BuildAgreesWithAReferenceWalk)
{
    mMesh->InitControlPoints(30);
    // A fixed seed and a local generator give the same mesh on each run, so a failure can be
    // repeated.
    unsigned lSeed = 12345;
    auto lNext = [&lSeed](int pRange)
    {
        // Unsigned arithmetic may wrap without harm. The shift drops the lowest bits, which repeat
        // after short cycles in a generator of this kind.
        lSeed = lSeed * 1103515245u + 12345u;
        return static_cast<int>((lSeed >> 8) % static_cast<unsigned>(pRange));
    };
    // Point 0 is shared by all the triangles, and the outer points run from 1 to 29 and wrap: t =
    // 28 gives 0, 29, 1. From t = 29 on the triangles repeat, so the last eleven add no new edge.
    for (int t = 0; t < 40; ++t)
        Polygon({0, 1 + t % 29, 1 + (t + 1) % 29});
    for (int p = 0; p < 200; ++p)
    {
        mMesh->BeginPolygon();
        // Gives polygons of three to five vertices.
        const int lSize = 3 + lNext(3);
        for (int k = 0; k < lSize; ++k)
            mMesh->AddPolygon(lNext(34) - 2); // -2 to 31
    }
    std::vector<int> lExpected;
    std::set<std::pair<int, int>> lSeen;
    for (int p = 0; p < mMesh->GetPolygonCount(); ++p)
    {
        const int lSize = mMesh->GetPolygonSize(p);
        for (int k = 0; k < lSize; ++k)
        {
            const int lA = mMesh->GetPolygonVertex(p, k);
            const int lB = mMesh->GetPolygonVertex(p, (k + 1) % lSize);
            // Ordering the two points makes both directions one key. The insertion reports whether
            // the pair is new, so a position is recorded only for the first side, which is the
            // rule the build has to follow. A side from a point to itself counts as a pair too.
            if (lSeen.insert({std::min(lA, lB), std::max(lA, lB)}).second)
                lExpected.push_back(mMesh->GetPolygonVertexIndex(p) + k);
        }
    }
    mMesh->BuildMeshEdgeArray();
    EXPECT_EQ(EdgeArray(*mMesh), lExpected);
}
