/*
 * Exercises a mesh that keeps the vertices of its polygons one after another in a single array,
 * with a start, a size and a group for each polygon. BeginPolygon opens a polygon and creates
 * layer 0 if needed, and AddPolygon appends a vertex to the polygon opened last. Material, texture
 * and UV indices passed along the way are recorded in elements of layer 0, but only once the
 * element has suitable modes. Later tests cover subdivision settings, copying, resetting and
 * cloning, and the hole and crease arrays, which the caller has to size.
 */
#include "ekzsdk/scene/geometry/ekzlayer.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"

#include "scene/geometry/nodetesthelpers.h"

#include <vector>

namespace
{
// What the mesh reports about one polygon. The start is a position in the shared vertex array, so
// a polygon without vertices has size 0 and the same start as its successor; the group is -1 if
// none was given.
struct Polygon
{
    int mStart;
    int mSize;
    int mGroup;
};

// Comparing two vectors of polygons needs this operator; it is found because it lives in the same
// namespace as the type.
bool operator==(const Polygon& pA, const Polygon& pB)
{
    return pA.mStart == pB.mStart && pA.mSize == pB.mSize && pA.mGroup == pB.mGroup;
}

// Lets googletest print the three numbers when a comparison fails; without it the message would
// show raw bytes.
std::ostream& operator<<(std::ostream& pStream, const Polygon& pPolygon)
{
    return pStream << "{" << pPolygon.mStart << ", " << pPolygon.mSize << ", " << pPolygon.mGroup << "}";
}

// The braces fill the struct by position, so the getters must stay in the order of its members:
// start, size, group.
std::vector<Polygon> Polygons(const EkzMesh& pMesh)
{
    std::vector<Polygon> lPolygons;
    for (int i = 0; i < pMesh.GetPolygonCount(); ++i)
        lPolygons.push_back(
            {pMesh.GetPolygonVertexIndex(i), pMesh.GetPolygonSize(i), pMesh.GetPolygonGroup(i)});
    return lPolygons;
}

std::vector<int> Ints(const EkzLayerElementArrayTemplate<int>& pArray)
{
    std::vector<int> lValues;
    for (int i = 0; i < pArray.GetCount(); ++i)
        lValues.push_back(pArray.GetAt(i));
    return lValues;
}
} // namespace

class EkzMeshTest : public NodeTestBase
{
protected:
    void SetUp() override
    {
        // The override replaces the base version, so the base fixture has to be set up explicitly,
        // and before mManager is used to create the mesh.
        NodeTestBase::SetUp();
        mMesh = EkzMesh::Create(mManager, "mesh");
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with a
        // null mesh.
        ASSERT_NE(mMesh, nullptr);
    }

    // A triangle and a quad over six points, in group 4 and 5.
    void BuildTwoPolygons()
    {
        // Both polygons use point 2, so six points give seven polygon vertices: 0, 1, 2, 2, 3, 4,
        // 5.
        mMesh->InitControlPoints(6);
        // The two -1 arguments stand for no material and no texture index, so neither element is
        // created in the layer.
        mMesh->BeginPolygon(-1, -1, 4);
        for (int lPoint : {0, 1, 2})
            mMesh->AddPolygon(lPoint);
        mMesh->EndPolygon();
        mMesh->BeginPolygon(-1, -1, 5);
        for (int lPoint : {2, 3, 4, 5})
            mMesh->AddPolygon(lPoint);
        mMesh->EndPolygon();
    }

    EkzMesh* mMesh = nullptr;
};

TEST_F(EkzMeshTest, NewMeshIsEmptyWithDefaultSettings)
{
    EXPECT_EQ(mMesh->GetAttributeType(), EkzNodeAttribute::eMesh);
    EXPECT_STREQ(mMesh->GetTypeName(), "Mesh");
    EXPECT_EQ(mMesh->GetPolygonCount(), 0);
    EXPECT_EQ(mMesh->GetPolygonVertexCount(), 0);
    EXPECT_EQ(mMesh->GetPolygonVertices(), nullptr);
    // No polygon breaks the condition, so a mesh without polygons counts as a triangle mesh.
    EXPECT_TRUE(mMesh->IsTriangleMesh());
    EXPECT_EQ(mMesh->GetMeshSmoothness(), EkzMesh::eHull);
    EXPECT_EQ(mMesh->GetMeshPreviewDivisionLevels(), 0);
    EXPECT_EQ(mMesh->GetMeshRenderDivisionLevels(), 0);
    EXPECT_EQ(mMesh->GetBoundaryRule(), EkzMesh::eLegacy);
    EXPECT_FALSE(mMesh->GetDisplaySubdivisions());
    EXPECT_EQ(mMesh->GetLayerCount(), 0);
}

TEST_F(EkzMeshTest, PolygonsFollowOneAnotherInTheVertexArray)
{
    // Opening a polygon is enough to create layer 0, even when nothing is recorded in it.
    mMesh->BeginPolygon();
    EXPECT_EQ(mMesh->GetLayerCount(), 1);
    // Leaves the polygon before it empty, and is itself left empty by the next one. Neither takes
    // up room in the vertex array, so the triangle that follows also starts at 0.
    mMesh->BeginPolygon();
    BuildTwoPolygons();
    EXPECT_EQ(Polygons(*mMesh), (std::vector<Polygon>{{0, 0, -1}, {0, 0, -1}, {0, 3, 4}, {3, 4, 5}}));
    EXPECT_EQ(mMesh->GetPolygonVertexCount(), 7);
    ASSERT_NE(mMesh->GetPolygonVertices(), nullptr);
    EXPECT_EQ(std::vector<int>(mMesh->GetPolygonVertices(), mMesh->GetPolygonVertices() + 7),
              (std::vector<int>{0, 1, 2, 2, 3, 4, 5}));
    // The defaults create no material, texture or UV element.
    const EkzLayer* lLayer = mMesh->GetLayer(0);
    EXPECT_EQ(lLayer->GetMaterials(), nullptr);
    EXPECT_EQ(lLayer->GetTextures(EkzLayerElement::eTextureDiffuse), nullptr);
    EXPECT_EQ(lLayer->GetUVs(), nullptr);
    EXPECT_FALSE(mMesh->IsTriangleMesh());
}

TEST_F(EkzMeshTest, QueriesAnswerNeutralValuesOutOfRange)
{
    BuildTwoPolygons();
    struct Case
    {
        int mPolygon;
        int mPosition;
        int mVertex;
    };
    // Position 3 of the quad gives the last vertex, point 5. Position 3 of the triangle must give
    // -1 although the shared array goes on there with point 2, so the bound is the size of the
    // polygon and not that of the array.
    const Case lCases[] = {{0, 0, 0}, {0, 2, 2}, {1, 3, 5}, {0, 3, -1}, {0, -1, -1}, {2, 0, -1}, {-1, 0, -1}};
    for (const Case& lCase : lCases)
        EXPECT_EQ(mMesh->GetPolygonVertex(lCase.mPolygon, lCase.mPosition), lCase.mVertex)
            << lCase.mPolygon << "," << lCase.mPosition;
    EXPECT_EQ(mMesh->GetPolygonSize(-1), -1);
    EXPECT_EQ(mMesh->GetPolygonSize(2), -1);
    EXPECT_EQ(mMesh->GetPolygonGroup(-1), -1);
    EXPECT_EQ(mMesh->GetPolygonVertexIndex(2), -1);

    // Unchecked control points are bounded by the caller's count, as are unknown vertices.
    mMesh->BeginPolygon();
    // Stored without a check against the six control points; this one becomes vertex 7 and the
    // next one vertex 8.
    mMesh->AddPolygon(-7);
    mMesh->AddPolygon(99);
    // The second argument is a point count, so with 6 the highest answer is 5. Vertex 2 answers
    // its own point, while the stored -7 and 99, the missing vertex 9 and vertex -1 all come back
    // as 5.
    EXPECT_EQ(mMesh->GetIndex(2, 6), 2);
    EXPECT_EQ(mMesh->GetIndex(7, 6), 5);
    EXPECT_EQ(mMesh->GetIndex(8, 6), 5);
    EXPECT_EQ(mMesh->GetIndex(9, 6), 5);
    EXPECT_EQ(mMesh->GetIndex(-1, 6), 5);
}

TEST_F(EkzMeshTest, AddPolygonBeforeAnyPolygonChangesNothing)
{
    // With no polygon open the call neither starts one nor creates layer 0.
    mMesh->AddPolygon(3, 4);
    EXPECT_EQ(mMesh->GetPolygonCount(), 0);
    EXPECT_EQ(mMesh->GetPolygonVertexCount(), 0);
    EXPECT_EQ(mMesh->GetLayerCount(), 0);
}

TEST_F(EkzMeshTest, MaterialIndicesAreRecordedOnlyInIndexedByPolygonMode)
{
    // A material index creates the element, but in its initial modes the index 2 is not recorded.
    mMesh->BeginPolygon(2);
    EkzLayerElementMaterial* lMaterials = mMesh->GetLayer(0)->GetMaterials();
    ASSERT_NE(lMaterials, nullptr);
    EXPECT_STREQ(lMaterials->GetName(), "");
    EXPECT_EQ(lMaterials->GetMappingMode(), EkzLayerElement::eNone);
    EXPECT_EQ(lMaterials->GetReferenceMode(), EkzLayerElement::eDirect);
    EXPECT_EQ(lMaterials->GetIndexArray().GetCount(), 0);

    lMaterials->SetMappingMode(EkzLayerElement::eByPolygon);
    lMaterials->SetReferenceMode(EkzLayerElement::eIndexToDirect);
    mMesh->BeginPolygon(5);
    // Polygon 0 came before the recording modes were set, so its slot is filled with 0 and not
    // with the 2 it was given. The filler keeps index 5 at position 1, the number of its polygon.
    EXPECT_EQ(Ints(lMaterials->GetIndexArray()), (std::vector<int>{0, 5}));
    // Once the element records, a -1 is stored too, which keeps one entry per polygon.
    mMesh->BeginPolygon(-1);
    EXPECT_EQ(Ints(lMaterials->GetIndexArray()), (std::vector<int>{0, 5, -1}));
}

TEST_F(EkzMeshTest, TextureIndicesNeedTheLegacyFlagAndTheRecordingModes)
{
    // Not legacy: textures are never touched.
    mMesh->BeginPolygon(-1, 7, 3, false);
    EXPECT_EQ(mMesh->GetLayer(0)->GetTextures(EkzLayerElement::eTextureDiffuse), nullptr);
    // The group is stored whether or not the texture index is.
    EXPECT_EQ(mMesh->GetPolygonGroup(0), 3);

    EkzMesh* lOther = EkzMesh::Create(mManager, "other");
    lOther->BeginPolygon(-1, 7);
    EkzLayerElementTexture* lTextures = lOther->GetLayer(0)->GetTextures(EkzLayerElement::eTextureDiffuse);
    ASSERT_NE(lTextures, nullptr);
    EXPECT_EQ(lTextures->GetMappingMode(), EkzLayerElement::eNone);
    EXPECT_EQ(lTextures->GetIndexArray().GetCount(), 0);
    // The mapping mode is all that changes here, and recording starts. As with materials, the
    // earlier polygon gets a 0, so the 8 sits at its own polygon number.
    lTextures->SetMappingMode(EkzLayerElement::eByPolygon);
    lOther->BeginPolygon(-1, 8);
    EXPECT_EQ(Ints(lTextures->GetIndexArray()), (std::vector<int>{0, 8}));
}

TEST_F(EkzMeshTest, UVIndicesAreRecordedOnlyByPolygonVertexIndexToDirect)
{
    mMesh->BeginPolygon();
    mMesh->AddPolygon(4, 9);
    EkzLayerElementUV* lUVs = mMesh->GetLayer(0)->GetUVs();
    ASSERT_NE(lUVs, nullptr);
    EXPECT_EQ(lUVs->GetIndexArray().GetCount(), 0);

    lUVs->SetMappingMode(EkzLayerElement::eByPolygonVertex);
    // Mapping by polygon vertex does not suffice: with this reference mode the index 9 is still
    // dropped.
    lUVs->SetReferenceMode(EkzLayerElement::eIndex);
    mMesh->AddPolygon(5, 9);
    EXPECT_EQ(lUVs->GetIndexArray().GetCount(), 0);

    lUVs->SetReferenceMode(EkzLayerElement::eIndexToDirect);
    mMesh->AddPolygon(6, 9);
    // No UV index is given, and none is filled in: the UV array stays at three entries while the
    // polygon grows to four vertices. The zeros in front belong to the two vertices added before
    // recording began.
    mMesh->AddPolygon(7);
    EXPECT_EQ(Ints(lUVs->GetIndexArray()), (std::vector<int>{0, 0, 9}));
    EXPECT_EQ(mMesh->GetPolygonSize(0), 4);
}

TEST_F(EkzMeshTest, SubdivisionSettingsAreStoredWithLevelsClamped)
{
    // A negative level is stored as 0.
    mMesh->SetMeshPreviewDivisionLevels(-3);
    mMesh->SetMeshRenderDivisionLevels(2);
    mMesh->SetMeshSmoothness(EkzMesh::eFine);
    mMesh->SetBoundaryRule(EkzMesh::eCreaseEdge);
    mMesh->SetDisplaySubdivisions(true);
    mMesh->SetPreserveBorders(true);
    mMesh->SetPreserveHardEdges(true);
    mMesh->SetPropagateEdgeHardness(true);
    EXPECT_EQ(mMesh->GetMeshPreviewDivisionLevels(), 0);
    EXPECT_EQ(mMesh->GetMeshRenderDivisionLevels(), 2);

    EkzMesh* lCopy = EkzMesh::Create(mManager, "copy");
    BuildTwoPolygons();
    lCopy->Copy(*mMesh);
    EXPECT_EQ(Polygons(*lCopy), Polygons(*mMesh));
    EXPECT_EQ(lCopy->GetPolygonVertexCount(), 7);
    EXPECT_EQ(lCopy->GetControlPointsCount(), 6);
    EXPECT_EQ(lCopy->GetMeshRenderDivisionLevels(), 2);
    EXPECT_EQ(lCopy->GetMeshSmoothness(), EkzMesh::eFine);
    EXPECT_EQ(lCopy->GetBoundaryRule(), EkzMesh::eCreaseEdge);
    EXPECT_TRUE(lCopy->GetDisplaySubdivisions());
    EXPECT_TRUE(lCopy->GetPreserveBorders());
    EXPECT_TRUE(lCopy->GetPreserveHardEdges());
    EXPECT_TRUE(lCopy->GetPropagateEdgeHardness());

    // A copy is independent of its source; another class copies nothing.
    mMesh->BeginPolygon();
    EXPECT_EQ(lCopy->GetPolygonCount(), 2);
    // Not a mesh, so copying from it must leave the target as it was, with its two polygons.
    EkzGeometry* lGeometry = EkzGeometry::Create(mManager, "g");
    lCopy->Copy(*lGeometry);
    EXPECT_EQ(lCopy->GetPolygonCount(), 2);

    // The settings go back to their defaults along with the geometry, so a caller who wants to
    // keep them has to set them again.
    mMesh->Reset();
    EXPECT_EQ(mMesh->GetPolygonCount(), 0);
    EXPECT_EQ(mMesh->GetPolygonVertexCount(), 0);
    EXPECT_EQ(mMesh->GetControlPointsCount(), 0);
    EXPECT_EQ(mMesh->GetLayerCount(), 0);
    EXPECT_EQ(mMesh->GetMeshRenderDivisionLevels(), 0);
    EXPECT_FALSE(mMesh->GetPreserveBorders());
}

TEST_F(EkzMeshTest, CompactKeepsTheModel)
{
    BuildTwoPolygons();
    mMesh->Compact();
    EXPECT_EQ(Polygons(*mMesh), (std::vector<Polygon>{{0, 3, 4}, {3, 4, 5}}));
    // The last vertex of the last polygon is the first to be lost if the vertex array were cut too
    // short.
    EXPECT_EQ(mMesh->GetPolygonVertex(1, 3), 5);
}

TEST_F(EkzMeshTest, HoleAndCreaseValuesNeedTheirOneMappingAndDirectReference)
{
    BuildTwoPolygons();
    EkzLayerElementHole* lHoles = mMesh->CreateElementHole();
    ASSERT_NE(lHoles, nullptr);
    lHoles->SetMappingMode(EkzLayerElement::eByPolygon);
    lHoles->SetReferenceMode(EkzLayerElement::eDirect);
    // Empty direct array: nothing to write.
    EXPECT_FALSE(mMesh->SetPolyHoleInfo(1, true));
    // The caller sizes the array, one entry for each of the two polygons. The setter does not grow
    // it, as the refusal above shows.
    lHoles->GetDirectArray().SetCount(2);
    EXPECT_TRUE(mMesh->SetPolyHoleInfo(1, true));
    EXPECT_TRUE(mMesh->GetPolyHoleInfo(1));
    EXPECT_FALSE(mMesh->GetPolyHoleInfo(0));
    EXPECT_FALSE(mMesh->SetPolyHoleInfo(2, true));
    EXPECT_FALSE(mMesh->GetPolyHoleInfo(-1));

    // One value for two polygons: entry 0 is overwritten, and entry 1 keeps the true written
    // earlier.
    EkzArray<bool> lGiven;
    lGiven.Add(true);
    EXPECT_TRUE(mMesh->SetPolyHoleInfoArray(&lGiven));
    EXPECT_TRUE(mMesh->GetPolyHoleInfo(0));
    EXPECT_TRUE(mMesh->GetPolyHoleInfo(1));
    EXPECT_FALSE(mMesh->SetPolyHoleInfoArray(nullptr));
    EkzLayerElementArrayTemplate<bool>* lHoleArray = nullptr;
    EXPECT_TRUE(mMesh->GetPolyHoleInfoArray(&lHoleArray));
    // The caller receives the element's own array and not a copy, so a write through the pointer
    // changes the mesh.
    EXPECT_EQ(lHoleArray, &lHoles->GetDirectArray());

    // Vertex creases by control point; another mapping answers 0 and writes nothing.
    EkzLayerElementCrease* lCreases = mMesh->CreateElementVertexCrease();
    lCreases->SetMappingMode(EkzLayerElement::eByControlPoint);
    // One entry per control point, which makes 5 the last index that can be written and 6 the
    // first refused.
    lCreases->GetDirectArray().SetCount(6);
    EXPECT_TRUE(mMesh->SetVertexCreaseInfo(5, 0.25));
    EXPECT_DOUBLE_EQ(mMesh->GetVertexCreaseInfo(5), 0.25);
    EXPECT_FALSE(mMesh->SetVertexCreaseInfo(6, 0.5));
    // Nothing but the mapping changes between the two reads, so the 0 comes from the mode check
    // and not from a missing entry.
    lCreases->SetMappingMode(EkzLayerElement::eByPolygon);
    EXPECT_DOUBLE_EQ(mMesh->GetVertexCreaseInfo(5), 0.0);
    EXPECT_FALSE(mMesh->SetVertexCreaseInfo(5, 0.5));
    // A refused request does not write the pointer, so it is still null afterwards.
    EkzLayerElementArrayTemplate<double>* lUntouched = nullptr;
    EXPECT_FALSE(mMesh->GetVertexCreaseInfoArray(&lUntouched));
    EXPECT_EQ(lUntouched, nullptr);

    // Edge creases are bounded by the edge count, and there are no edges yet.
    EkzLayerElementCrease* lEdgeCreases = mMesh->CreateElementEdgeCrease();
    lEdgeCreases->SetMappingMode(EkzLayerElement::eByEdge);
    lEdgeCreases->GetDirectArray().SetCount(3);
    // The three entries alone do not make edge 0 writable, because the edge count is checked as
    // well.
    EXPECT_FALSE(mMesh->SetEdgeCreaseInfo(0, 1.0));
    EXPECT_DOUBLE_EQ(mMesh->GetEdgeCreaseInfo(0), 0.0);
    EkzArray<double> lWeights;
    for (double lWeight : {0.5, 0.75, 1.0, 2.0})
        lWeights.Add(lWeight);
    // Setting the whole array is not held to the edge count. Four weights meet three entries: 0.5,
    // 0.75 and 1.0 are written, 2.0 is dropped, and the array keeps its size.
    EXPECT_TRUE(mMesh->SetEdgeCreaseInfoArray(&lWeights));
    EXPECT_DOUBLE_EQ(lEdgeCreases->GetDirectArray().GetAt(2), 1.0);
    EXPECT_EQ(lEdgeCreases->GetDirectArray().GetCount(), 3);
}

TEST_F(EkzMeshTest, DeepCloneCarriesPolygonsAndLayers)
{
    BuildTwoPolygons();
    // The element goes into layer 0, which the first polygon already created, so the layer count
    // stays at 1.
    mMesh->CreateElementNormal();
    EXPECT_EQ(mMesh->GetLayerCount(), 1);
    EkzMesh* lClone = static_cast<EkzMesh*>(mMesh->Clone(EkzObject::eDeepClone, nullptr, nullptr));
    ASSERT_NE(lClone, nullptr);
    EXPECT_EQ(Polygons(*lClone), Polygons(*mMesh));
    EXPECT_EQ(lClone->GetLayerCount(), 1);
    lClone->Destroy();
}
