/*
 * Builds small COLLADA documents as text, sends each through the importer and checks the meshes
 * and lines that come out. Several tests put their primitive groups into one shared five-point
 * pyramid and vary just the group or an extra source. Results are read back from mScene: control
 * points, polygons, layer elements with their index arrays, and node attributes. Sound input is
 * checked for values and for the objects that instances share, damaged input for a quick failure
 * that names the geometry. A test that imports more than once gives mScene a new scene before the
 * next import, because nodes are counted from the root.
 */
#include "colladadocument.h"

#include "ekzsdk/core/math/ekzvector2.h"
#include "ekzsdk/core/math/ekzvector4.h"
#include "ekzsdk/scene/geometry/ekzlayer.h"
#include "ekzsdk/scene/geometry/ekzlayerelement.h"
#include "ekzsdk/scene/geometry/ekzline.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekznode.h"

#include <chrono>

namespace
{
// Points 0 to 3 are the corners of the base at height 0, and point 4 is the apex. Valid indices
// therefore run from 0 to 4, which the damaged cases rely on when they use 5.
const char kPoints[] = "-1 0 -1  1 0 -1  1 0 1  -1 0 1  0 1 0";

std::string Pyramid(const std::string& pGroup, const std::string& pExtraSources = "")
{
    // The texture coordinates have stride 3 with a 9 as third value, so a reader that ignores the
    // stride or keeps the third value gives visibly wrong pairs. pExtraSources goes before the
    // vertices and pGroup after them, so a group can refer to any source here.
    return "<geometry id=\"pyr\" name=\"Pyramid\"><mesh>" + FloatSource("pyr-pos", kPoints, 15, 5, 3) +
           FloatSource("pyr-nrm", "0 -1 0  0 0.7 -0.7  0.7 0.7 0  0 0.7 0.7  -0.7 0.7 0", 15, 5, 3) +
           FloatSource("pyr-uv", "0 0 9  1 0 9  1 1 9  0 1 9  0.5 0.5 9", 15, 5, 3) + pExtraSources +
           "<vertices id=\"pyr-vtx\"><input semantic=\"POSITION\" source=\"#pyr-pos\"/></vertices>" + pGroup +
           "</mesh></geometry>";
}

// The highest offset is 2, so each polygon vertex takes three numbers: point, normal, texture
// coordinate. The vcount adds up to 4 + 3 + 3 + 3 + 3 = 16 vertices, which needs 48 numbers in p.
// The normal index is the number of the face, while the texture index repeats the point index.
const char kPolylist[] = "<polylist count=\"5\">"
                         "<input semantic=\"VERTEX\" source=\"#pyr-vtx\" offset=\"0\"/>"
                         "<input semantic=\"NORMAL\" source=\"#pyr-nrm\" offset=\"1\"/>"
                         "<input semantic=\"TEXCOORD\" source=\"#pyr-uv\" offset=\"2\" set=\"1\"/>"
                         "<vcount>4 3 3 3 3</vcount>"
                         "<p>0 0 0 3 0 3 2 0 2 1 0 1  0 1 0 1 1 1 4 1 4  1 2 1 2 2 2 4 2 4  2 3 2 3 3 3 4 3 4  "
                         "3 4 3 0 4 0 4 4 4</p></polylist>";

// The node and the geometry have different names, so the tests can tell whether a name went to the
// node or to the mesh.
const char kInstance[] = "<node id=\"n\" name=\"Apex\"><instance_geometry url=\"#pyr\"/></node>";

// Copies the array into a vector so that a whole index list can be compared in one expectation and
// a mismatch prints both lists.
std::vector<int> Ints(const EkzLayerElementArrayTemplate<int>& pArray)
{
    std::vector<int> lValues;
    for (int i = 0; i < pArray.GetCount(); ++i)
        lValues.push_back(pArray.GetAt(i));
    return lValues;
}

class ColladaGeometryTest : public ColladaImportTest
{
protected:
    // Gives null unless the root has exactly one child, so a stray extra node makes the caller's
    // null check fail instead of going unnoticed.
    EkzMesh* OnlyMesh()
    {
        EkzNode* lRoot = mScene->GetRootNode();
        if (lRoot->GetChildCount() != 1)
            return nullptr;
        return lRoot->GetChild(0)->GetMesh();
    }
};
} // namespace

TEST_F(ColladaGeometryTest, APolylistPyramidImportsAsOneNodeWithPointsPolygonsNormalsAndUVs)
{
    ASSERT_TRUE(Import(ColladaDocument(kInstance, Pyramid(kPolylist)))) << Error();
    ASSERT_EQ(mScene->GetRootNode()->GetChildCount(), 1);
    EkzNode* lNode = mScene->GetRootNode()->GetChild(0);
    EXPECT_STREQ(lNode->GetName(), "Apex");
    EkzMesh* lMesh = lNode->GetMesh();
    ASSERT_NE(lMesh, nullptr);
    EXPECT_STREQ(lMesh->GetName(), "Pyramid");
    // One attribute means the mesh stands alone, without an empty line object or a null beside it.
    EXPECT_EQ(lNode->GetNodeAttributeCount(), 1);

    ASSERT_EQ(lMesh->GetControlPointsCount(), 5);
    EXPECT_EQ(lMesh->GetControlPoints()[4], EkzVector4(0, 1, 0, 1));
    EXPECT_EQ(lMesh->GetControlPoints()[0][3], 1.0);
    ASSERT_EQ(lMesh->GetPolygonCount(), 5);
    const int kSizes[] = {4, 3, 3, 3, 3};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(lMesh->GetPolygonSize(i), kSizes[i]) << i;
    // These are the first numbers of the 16 tuples in p, in file order: the base runs 0 3 2 1, and
    // every side ends or passes through the apex 4.
    const std::vector<int> kPoints = {0, 3, 2, 1, 0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0, 4};
    std::vector<int> lPoints(lMesh->GetPolygonVertices(), lMesh->GetPolygonVertices() + lMesh->GetPolygonVertexCount());
    EXPECT_EQ(lPoints, kPoints);

    // Normals on layer 0, indexed from the second value of every tuple.
    ASSERT_GE(lMesh->GetLayerCount(), 2);
    EkzLayerElementNormal* lNormals = lMesh->GetLayer(0)->GetNormals();
    ASSERT_NE(lNormals, nullptr);
    EXPECT_EQ(lNormals->GetMappingMode(), EkzLayerElement::eByPolygonVertex);
    EXPECT_EQ(lNormals->GetReferenceMode(), EkzLayerElement::eIndexToDirect);
    EXPECT_EQ(lNormals->GetDirectArray().GetCount(), 5);
    EXPECT_EQ(lNormals->GetDirectArray().GetAt(2), EkzVector4(0.7, 0.7, 0, 1));
    // The direct array keeps the 5 values of the source and the index array has one number per
    // polygon vertex: four times 0 for the base, then three times the number of each side.
    EXPECT_EQ(Ints(lNormals->GetIndexArray()), std::vector<int>({0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4}));

    // UVs of set 1 on layer 1: s and t of each item of stride 3.
    EXPECT_EQ(lMesh->GetLayer(0)->GetUVs(), nullptr);
    EkzLayerElementUV* lUVs = lMesh->GetLayer(1)->GetUVs();
    ASSERT_NE(lUVs, nullptr);
    EXPECT_EQ(lUVs->GetMappingMode(), EkzLayerElement::eByPolygonVertex);
    EXPECT_EQ(lUVs->GetReferenceMode(), EkzLayerElement::eIndexToDirect);
    ASSERT_EQ(lUVs->GetDirectArray().GetCount(), 5);
    // Item 4 starts at number 4 * 3 = 12 of the source, where 0.5 0.5 9 stands. Reading with
    // stride 2 would start at number 8 and give (9, 0).
    EXPECT_EQ(lUVs->GetDirectArray().GetAt(4), EkzVector2(0.5, 0.5));
    EXPECT_EQ(lUVs->GetDirectArray().GetAt(2), EkzVector2(1, 1));
    // The third number of each tuple equals the first, so the texture indices are the same list as
    // the points.
    EXPECT_EQ(Ints(lUVs->GetIndexArray()), kPoints);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(ColladaGeometryTest, GroupsOfEachKindBuildTheirPolygonsAndMaterials)
{
    // Three groups go into one mesh. The first has normals and two numbers per vertex, the others
    // one number per vertex. The second also has a ph element, a polygon with a hole, next to its
    // plain p.
    const std::string lGroups =
        "<triangles count=\"2\" material=\"B\"><input semantic=\"VERTEX\" source=\"#pyr-vtx\" offset=\"0\"/>"
        "<input semantic=\"NORMAL\" source=\"#pyr-nrm\" offset=\"1\"/><p>0 1 1 1 4 1  1 2 2 2 4 2</p></triangles>"
        "<polygons count=\"1\" material=\"A\"><input semantic=\"VERTEX\" source=\"#pyr-vtx\" offset=\"0\"/>"
        "<p>0 3 2 1</p><ph><p>0</p><h>1</h></ph></polygons>"
        "<triangles count=\"1\" material=\"C\"><input semantic=\"VERTEX\" source=\"#pyr-vtx\" offset=\"0\"/>"
        "<p>2 3 4</p></triangles>";
    const std::string lNode = "<node id=\"n\"><instance_geometry url=\"#pyr\"><bind_material><technique_common>"
                              "<instance_material symbol=\"A\" target=\"#a\"/>"
                              "<instance_material symbol=\"B\" target=\"#b\"/>"
                              "</technique_common></bind_material></instance_geometry></node>";
    // The binding keeps only materials that exist.
    const std::string lLibraries =
        "<library_effects><effect id=\"fx\"><profile_COMMON><technique sid=\"t\"><lambert/></technique>"
        "</profile_COMMON></effect></library_effects><library_materials><material id=\"a\"><instance_effect "
        "url=\"#fx\"/></material><material id=\"b\"><instance_effect url=\"#fx\"/></material></library_materials>";
    ASSERT_TRUE(Import(ColladaDocument(lNode, Pyramid(lGroups), "", lLibraries))) << Error();
    EkzMesh* lMesh = OnlyMesh();
    ASSERT_NE(lMesh, nullptr);
    // Two triangles, one quad and one triangle make 4, so the polygon with a hole is not built.
    // Polygon 2 is the quad 0 3 2 1, whose last vertex is point 1.
    ASSERT_EQ(lMesh->GetPolygonCount(), 4);
    EXPECT_EQ(lMesh->GetPolygonSize(2), 4);
    EXPECT_EQ(lMesh->GetPolygonVertex(2, 3), 1);
    EkzLayerElementMaterial* lMaterials = lMesh->GetLayer(0)->GetMaterials();
    ASSERT_NE(lMaterials, nullptr);
    EXPECT_EQ(lMaterials->GetMappingMode(), EkzLayerElement::eByPolygon);
    // B is the second symbol, A the first; C matches none.
    EXPECT_EQ(Ints(lMaterials->GetIndexArray()), std::vector<int>({1, 1, 0, -1}));
    // Only the first group has normals: their index array covers its six polygon vertices.
    EXPECT_EQ(Ints(lMesh->GetLayer(0)->GetNormals()->GetIndexArray()), std::vector<int>({1, 1, 1, 2, 2, 2}));
}

TEST_F(ColladaGeometryTest, VertexInputsFillLayerZeroByControlPoint)
{
    // The inputs sit in the vertices element, so they have no index of their own and follow the
    // points. The colours have three numbers and no alpha, and TEXCOORD has no set. WEIGHT is
    // there as a semantic that this element does not accept.
    const std::string lGeometry =
        "<geometry id=\"g\"><mesh>" + FloatSource("p", "0 0 0 1 0 0 0 1 0", 9, 3, 3) +
        FloatSource("n", "0 0 1 0 0 1 0 0 1", 9, 3, 3) + FloatSource("c", "1 0 0 0 1 0 0 0 1", 9, 3, 3) +
        FloatSource("t", "0 0 1 0 0 1", 6, 3, 2) +
        "<vertices id=\"v\"><input semantic=\"POSITION\" source=\"#p\"/><input semantic=\"NORMAL\" source=\"#n\"/>"
        "<input semantic=\"COLOR\" source=\"#c\"/><input semantic=\"TEXCOORD\" source=\"#t\"/>"
        "<input semantic=\"WEIGHT\" source=\"#t\"/></vertices>"
        "<triangles count=\"1\"><input semantic=\"VERTEX\" source=\"#v\" offset=\"0\"/><p>0 1 2</p></triangles>"
        "</mesh></geometry>";
    ASSERT_TRUE(Import(ColladaDocument("<node id=\"n\"><instance_geometry url=\"#g\"/></node>", lGeometry)))
        << Error();
    EkzMesh* lMesh = OnlyMesh();
    ASSERT_NE(lMesh, nullptr);
    EkzLayer* lLayer = lMesh->GetLayer(0);
    ASSERT_NE(lLayer->GetNormals(), nullptr);
    EXPECT_EQ(lLayer->GetNormals()->GetMappingMode(), EkzLayerElement::eByControlPoint);
    EXPECT_EQ(lLayer->GetNormals()->GetDirectArray().GetAt(1), EkzVector4(0, 0, 1, 1));
    ASSERT_NE(lLayer->GetVertexColors(), nullptr);
    // A colour source of stride 3 gives no alpha, so the value has to be filled in as 1, fully
    // opaque.
    EXPECT_EQ(lLayer->GetVertexColors()->GetDirectArray().GetAt(0).mAlpha, 1.0);
    ASSERT_NE(lLayer->GetUVs(), nullptr);
    EXPECT_EQ(lLayer->GetUVs()->GetMappingMode(), EkzLayerElement::eByControlPoint);
    EXPECT_EQ(lLayer->GetUVs()->GetDirectArray().GetAt(2), EkzVector2(0, 1));
    // The text says ERROR, yet the import above succeeded: the unsupported input is skipped and
    // the others are kept.
    EXPECT_TRUE(HasMessage("ERROR: WEIGHT not supported in vertices element"));
}

TEST_F(ColladaGeometryTest, LinesAndLineStripsBecomeLines)
{
    // The three segments are 0-1, 1-2 and 5-6. The first two share point 1 and can be joined into
    // one line, while the third starts somewhere new. Points 3 and 4 are used by no segment.
    const std::string lGeometry =
        "<geometry id=\"l\" name=\"Wire\"><mesh>" + FloatSource("p", "0 0 0 1 0 0 2 0 0 3 0 0 4 0 0 5 0 0 6 0 0", 21, 7, 3) +
        "<vertices id=\"v\"><input semantic=\"POSITION\" source=\"#p\"/></vertices>"
        "<lines count=\"3\"><input semantic=\"VERTEX\" source=\"#v\" offset=\"0\"/><p>0 1 1 2 5 6</p></lines>"
        "</mesh></geometry>";
    ASSERT_TRUE(Import(ColladaDocument("<node id=\"n\"><instance_geometry url=\"#l\"/></node>", lGeometry)))
        << Error();
    EkzNode* lNode = mScene->GetRootNode()->GetChild(0);
    ASSERT_NE(lNode, nullptr);
    EkzLine* lLine = lNode->GetNodeAttribute() && lNode->GetNodeAttribute()->Is<EkzLine>()
                         ? static_cast<EkzLine*>(lNode->GetNodeAttribute())
                         : nullptr;
    ASSERT_NE(lLine, nullptr);
    EXPECT_STREQ(lLine->GetName(), "Wire");
    const std::vector<int> lIndices(lLine->GetIndexArray()->GetArray(),
                                    lLine->GetIndexArray()->GetArray() + lLine->GetIndexArraySize());
    EXPECT_EQ(lIndices, std::vector<int>({0, 1, 2, 5, 6}));
    ASSERT_EQ(lLine->GetEndPointCount(), 2);
    // End points are positions in the index array, not point numbers. In 0 1 2 5 6 the first line
    // ends at position 2 and the second at position 4, where point 6 stands.
    EXPECT_EQ(lLine->GetEndPointAt(0), 2);
    EXPECT_EQ(lLine->GetEndPointAt(1), 4);

    // Strips: every "p" is one strip.
    const std::string lStrips =
        "<geometry id=\"s\"><mesh>" + FloatSource("q", "0 0 0 1 0 0 2 0 0 3 0 0", 12, 4, 3) +
        "<vertices id=\"w\"><input semantic=\"POSITION\" source=\"#q\"/></vertices>"
        "<linestrips count=\"2\"><input semantic=\"VERTEX\" source=\"#w\" offset=\"0\"/><p>0 1 2</p><p>3 0</p>"
        "</linestrips></mesh></geometry>";
    // The second import gets a scene of its own; in the old one, child 0 of the root would still
    // be the node of the first document.
    EkzScene* lOther = EkzScene::Create(mManager, "other");
    mScene = lOther;
    ASSERT_TRUE(Import(ColladaDocument("<node id=\"n\"><instance_geometry url=\"#s\"/></node>", lStrips)))
        << Error();
    EkzLine* lStrip = static_cast<EkzLine*>(mScene->GetRootNode()->GetChild(0)->GetNodeAttribute());
    ASSERT_TRUE(lStrip && lStrip->Is<EkzLine>());
    // The strips have 3 and 2 points, so there are 5 indices with ends at 2 and 4. The second
    // strip returns to point 0, which shows that an index may occur again in a later line.
    EXPECT_EQ(lStrip->GetIndexArraySize(), 5);
    EXPECT_EQ(lStrip->GetEndPointAt(0), 2);
    EXPECT_EQ(lStrip->GetEndPointAt(1), 4);
}

TEST_F(ColladaGeometryTest, OneSemanticFedByTwoSourcesKeepsBoth)
{
    // Each group's normals index their own source: the second source's values follow the first's.
    const std::string lGroups =
        "<triangles count=\"1\"><input semantic=\"VERTEX\" source=\"#pyr-vtx\" offset=\"0\"/>"
        "<input semantic=\"NORMAL\" source=\"#pyr-nrm\" offset=\"1\"/><p>0 0 1 1 4 2</p></triangles>"
        "<triangles count=\"1\"><input semantic=\"VERTEX\" source=\"#pyr-vtx\" offset=\"0\"/>"
        "<input semantic=\"NORMAL\" source=\"#other-nrm\" offset=\"1\"/><p>1 0 2 1 4 0</p></triangles>"
        "<triangles count=\"1\"><input semantic=\"VERTEX\" source=\"#pyr-vtx\" offset=\"0\"/>"
        "<input semantic=\"NORMAL\" source=\"#pyr-nrm\" offset=\"1\"/><p>2 4 3 3 4 4</p></triangles>";
    // The second source has just two normals, so its own indices 0 and 1 also exist in the first
    // source. Without a shift they would silently pick wrong values.
    const std::string lOther = FloatSource("other-nrm", "1 0 0 0 1 0", 6, 2, 3);
    ASSERT_TRUE(Import(ColladaDocument(kInstance, Pyramid(lGroups, lOther)))) << Error();
    EkzLayerElementNormal* lNormals = OnlyMesh()->GetLayer(0)->GetNormals();
    // A source met again is not added again.
    ASSERT_EQ(lNormals->GetDirectArray().GetCount(), 7);
    // The direct array holds the 5 pyramid normals and then the 2 others. Group two has 0 1 0 and
    // is shifted by 5 to 5 6 5. Group three uses the first source again, so its 4 3 4 stays as
    // written.
    EXPECT_EQ(Ints(lNormals->GetIndexArray()), std::vector<int>({0, 1, 2, 5, 6, 5, 4, 3, 4}));
    EXPECT_EQ(lNormals->GetDirectArray().GetAt(6), EkzVector4(0, 1, 0, 1));
}

// Damaged geometry fails the read with the corrupted-data status, an error naming the geometry,
// and quickly: nothing is sized by a count the text does not back.
TEST_F(ColladaGeometryTest, DamagedGeometryFailsAsCorruptedData)
{
    struct Case
    {
        const char* mWhat;
        std::string mGeometry;
    };
    const std::string lVertexOnly = "<input semantic=\"VERTEX\" source=\"#pyr-vtx\" offset=\"0\"/>";
    // Some numbers sit right at a limit. Index 5 is one past the last of 5 points. 4294967298 is
    // 2^32 + 2 and would wrap to the valid index 2 if cut to 32 bits. A count of 2000000000
    // triangles needs 6000000000 vertices, more than a 32-bit integer can hold, so a product
    // computed in that type could pass a size check by accident.
    const Case kCases[] = {
        {"an index past the end", Pyramid("<triangles count=\"1\">" + lVertexOnly + "<p>0 1 5</p></triangles>")},
        {"a negative index", Pyramid("<triangles count=\"1\">" + lVertexOnly + "<p>0 -2 1</p></triangles>")},
        {"a normal index past its source",
         Pyramid("<triangles count=\"1\">" + lVertexOnly +
                 "<input semantic=\"NORMAL\" source=\"#pyr-nrm\" offset=\"1\"/><p>0 0 1 0 2 5</p></triangles>")},
        {"a vcount beyond p",
         Pyramid("<polylist count=\"2\">" + lVertexOnly + "<vcount>3 300000000</vcount><p>0 1 2 1 2 3</p></polylist>")},
        {"a vcount of 0", Pyramid("<polylist count=\"2\">" + lVertexOnly + "<vcount>3 0</vcount><p>0 1 2</p></polylist>")},
        {"a group count beyond p", Pyramid("<triangles count=\"2000000000\">" + lVertexOnly + "<p>0 1 2</p></triangles>")},
        {"a count that is no number", Pyramid("<triangles count=\"x\">" + lVertexOnly + "<p>0 1 2</p></triangles>")},
        {"a set out of range",
         Pyramid("<triangles count=\"1\">" + lVertexOnly +
                 "<input semantic=\"TEXCOORD\" source=\"#pyr-uv\" offset=\"0\" set=\"256\"/><p>0 1 2</p></triangles>")},
        {"an index beyond 32 bits",
         Pyramid("<triangles count=\"1\">" + lVertexOnly + "<p>0 1 4294967298</p></triangles>")},
        {"an accessor count far beyond its text",
         "<geometry id=\"pyr\"><mesh>" + FloatSource("pyr-pos", "0 0 0 1 0 0 0 1 0", 9, 1000000000, 3) +
             "<vertices id=\"pyr-vtx\"><input semantic=\"POSITION\" source=\"#pyr-pos\"/></vertices>"
             "</mesh></geometry>"},
        {"an array count beyond its text",
         "<geometry id=\"pyr\"><mesh><source id=\"pyr-pos\"><float_array count=\"2000000000\">0 0 0</float_array>"
         "</source><vertices id=\"pyr-vtx\"><input semantic=\"POSITION\" source=\"#pyr-pos\"/></vertices>"
         "</mesh></geometry>"},
        {"a stride of 0",
         "<geometry id=\"pyr\"><mesh>" + FloatSource("pyr-pos", "0 0 0", 3, 1, 0) +
             "<vertices id=\"pyr-vtx\"><input semantic=\"POSITION\" source=\"#pyr-pos\"/></vertices>"
             "</mesh></geometry>"},
        {"a failed number in an array",
         "<geometry id=\"pyr\"><mesh>" + FloatSource("pyr-pos", "0 0 0 1 x 0", 6, 2, 3) +
             "<vertices id=\"pyr-vtx\"><input semantic=\"POSITION\" source=\"#pyr-pos\"/></vertices>"
             "</mesh></geometry>"},
        {"a colour stride of 2",
         "<geometry id=\"pyr\"><mesh>" + FloatSource("pyr-c", "0 0 0 1", 4, 2, 2) +
             "<vertices id=\"pyr-vtx\"><input semantic=\"COLOR\" source=\"#pyr-c\"/></vertices>"
             "</mesh></geometry>"},
    };
    for (const Case& lCase : kCases)
    {
        mScene = EkzScene::Create(mManager, "scene");
        // All cases use the geometry id "pyr", so a message left from the case before would
        // satisfy the name check below. The accumulator is therefore emptied and set up again for
        // each case.
        mNotification->ClearAccumulator();
        mNotification->InitAccumulator();
        const auto lStart = std::chrono::steady_clock::now();
        EXPECT_FALSE(Import(ColladaDocument(kInstance, lCase.mGeometry))) << lCase.mWhat;
        // Five seconds is far above what such short texts need, so the limit is missed if work or
        // memory follows the huge counts instead of the text.
        EXPECT_LT(std::chrono::steady_clock::now() - lStart, std::chrono::seconds(5)) << lCase.mWhat;
        EXPECT_EQ(Error(), "Corrupted data structure") << lCase.mWhat;
        bool lNamed = false;
        // The search result has to be 0, so the message must start with this text; what follows it
        // is free and may differ from case to case.
        for (const std::string& lText : Messages())
            lNamed = lNamed || lText.find("ERROR: Corrupted data in geometry \"pyr\"") == 0;
        EXPECT_TRUE(lNamed) << lCase.mWhat;
    }
}

TEST_F(ColladaGeometryTest, AGeometryInstancedTwiceIsImportedOnce)
{
    const std::string lNodes = "<node id=\"a\"><instance_geometry url=\"#pyr\"/></node>"
                               "<node id=\"b\"><instance_geometry url=\"#pyr\"/></node>"
                               "<node id=\"c\"><instance_geometry url=\"#missing\"/></node>";
    ASSERT_TRUE(Import(ColladaDocument(lNodes, Pyramid(kPolylist)))) << Error();
    EkzNode* lRoot = mScene->GetRootNode();
    ASSERT_EQ(lRoot->GetChildCount(), 3);
    // The same pointer on both nodes shows that the second instance reuses the mesh. Equal
    // contents would not be enough.
    EXPECT_EQ(lRoot->GetChild(0)->GetMesh(), lRoot->GetChild(1)->GetMesh());
    EXPECT_NE(lRoot->GetChild(0)->GetMesh(), nullptr);
    // An unknown geometry attaches nothing: the node gets a null.
    EXPECT_EQ(lRoot->GetChild(2)->GetMesh(), nullptr);
    EXPECT_EQ(lRoot->GetChild(2)->GetNodeAttribute()->GetAttributeType(), EkzNodeAttribute::eNull);
}

TEST_F(ColladaGeometryTest, AGeometryAssetUnitScalesItsPoints)
{
    // The document is in metres and the geometry in hundredths of a metre, so points scale by 0.01
    // / 1: 100 200 300 becomes 1 2 3. The spline next to the mesh is an element the reader does
    // not know and has to survive.
    const std::string lHead = "<asset><unit meter=\"1\"/><up_axis>Y_UP</up_axis></asset>";
    const std::string lGeometry = "<geometry id=\"g\"><asset><unit meter=\"0.01\"/></asset><mesh>" +
                                  FloatSource("p", "100 200 300", 3, 1, 3) +
                                  "<vertices id=\"v\"><input semantic=\"POSITION\" source=\"#p\"/></vertices>"
                                  "</mesh><spline/></geometry>";
    ASSERT_TRUE(Import(ColladaDocument("<node id=\"n\"><instance_geometry url=\"#g\"/></node>", lGeometry, lHead)))
        << Error();
    EkzMesh* lMesh = OnlyMesh();
    ASSERT_NE(lMesh, nullptr);
    EXPECT_EQ(lMesh->GetControlPoints()[0], EkzVector4(1, 2, 3, 1));
    // The scale applies to x, y and z alone; a fourth component scaled along with them would be
    // 0.01.
    EXPECT_EQ(lMesh->GetControlPoints()[0][3], 1.0);
    EXPECT_TRUE(HasMessage("Warning: Unrecognized <geometry> element: spline"));
}

TEST_F(ColladaGeometryTest, InstancesOfGeometriesInTurnEachGetTheirOwnGeometrysObjects)
{
    // "mix" gives a mesh and a line, "wire" a line only; the instances change geometry in turn,
    // and one names no geometry between two of the same.
    const std::string lPoints = "0 0 0 1 0 0 0 1 0 1 1 0";
    const std::string lGeometries =
        "<geometry id=\"mix\" name=\"Mix\"><mesh>" + FloatSource("mp", lPoints, 12, 4, 3) +
        "<vertices id=\"mv\"><input semantic=\"POSITION\" source=\"#mp\"/></vertices>"
        "<lines count=\"1\"><input semantic=\"VERTEX\" source=\"#mv\" offset=\"0\"/><p>0 3</p></lines>"
        "<triangles count=\"1\"><input semantic=\"VERTEX\" source=\"#mv\" offset=\"0\"/><p>0 1 2</p></triangles>"
        "</mesh></geometry><geometry id=\"wire\" name=\"Wire\"><mesh>" +
        FloatSource("wp", lPoints, 12, 4, 3) +
        "<vertices id=\"wv\"><input semantic=\"POSITION\" source=\"#wp\"/></vertices>"
        "<lines count=\"1\"><input semantic=\"VERTEX\" source=\"#wv\" offset=\"0\"/><p>1 2</p></lines>"
        "</mesh></geometry>";
    // The order covers a repeat, a change, a return to an earlier geometry and a gap by an unknown
    // one. Remembering just the last geometry, or taking whatever was imported last, would go
    // wrong at one of these steps.
    const char* const kUrls[] = {"#mix", "#mix", "#wire", "#mix", "#missing", "#mix", "#wire", "#wire"};
    std::string lNodes;
    for (const char* lUrl : kUrls)
        lNodes += std::string("<node><instance_geometry url=\"") + lUrl + "\"/></node>";
    // Two instances in one node: the second goes to a child node named after its geometry.
    lNodes += "<node><instance_geometry url=\"#wire\"/><instance_geometry url=\"#mix\"/></node>";
    ASSERT_TRUE(Import(ColladaDocument(lNodes, lGeometries))) << Error();
    EkzNode* lRoot = mScene->GetRootNode();
    ASSERT_EQ(lRoot->GetChildCount(), 9);
    EkzNode* lMix = lRoot->GetChild(0);
    EkzNode* lWire = lRoot->GetChild(2);
    // The lines come before the triangles in the text, yet the mesh is attribute 0 and the line
    // attribute 1.
    ASSERT_EQ(lMix->GetNodeAttributeCount(), 2);
    ASSERT_NE(lMix->GetMesh(), nullptr);
    EXPECT_TRUE(lMix->GetNodeAttributeByIndex(1)->Is<EkzLine>());
    ASSERT_EQ(lWire->GetNodeAttributeCount(), 1);
    EXPECT_TRUE(lWire->GetNodeAttribute()->Is<EkzLine>());
    EXPECT_STREQ(lWire->GetNodeAttribute()->GetName(), "Wire");
    for (int i = 0; i < 8; ++i)
    {
        const std::string lUrl = kUrls[i];
        const EkzNode* lNode = lRoot->GetChild(i);
        // Nodes 0 and 2 are the first instances of their geometries and serve as the pattern for
        // later ones. The unknown url has no pattern and must leave a single null attribute.
        const EkzNode* lLike = lUrl == "#mix" ? lMix : lUrl == "#wire" ? lWire : nullptr;
        if (!lLike)
        {
            ASSERT_EQ(lNode->GetNodeAttributeCount(), 1) << i;
            EXPECT_EQ(lNode->GetNodeAttribute()->GetAttributeType(), EkzNodeAttribute::eNull) << i;
            continue;
        }
        ASSERT_EQ(lNode->GetNodeAttributeCount(), lLike->GetNodeAttributeCount()) << i;
        // Comparing pointers, and not types or names, proves that the objects are shared and that
        // no copy was made for a later instance.
        for (int a = 0; a < lNode->GetNodeAttributeCount(); ++a)
            EXPECT_EQ(lNode->GetNodeAttributeByIndex(a), lLike->GetNodeAttributeByIndex(a)) << i << " " << a;
        EXPECT_EQ(lNode->GetDefaultNodeAttributeIndex(), 0) << i;
    }
    EkzNode* lTwo = lRoot->GetChild(8);
    EXPECT_EQ(lTwo->GetNodeAttribute(), lWire->GetNodeAttribute());
    // The first instance stays on the node itself and the second moves to a child. That child
    // needs both objects of "mix", because an instance is never split between nodes.
    ASSERT_EQ(lTwo->GetChildCount(), 1);
    EXPECT_STREQ(lTwo->GetChild(0)->GetName(), "Mix");
    ASSERT_EQ(lTwo->GetChild(0)->GetNodeAttributeCount(), 2);
    EXPECT_EQ(lTwo->GetChild(0)->GetNodeAttributeByIndex(0), lMix->GetNodeAttributeByIndex(0));
    EXPECT_EQ(lTwo->GetChild(0)->GetNodeAttributeByIndex(1), lMix->GetNodeAttributeByIndex(1));
}
