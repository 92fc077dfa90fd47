// The COLLADA writer: what it writes reads back through the COLLADA reader, validates, leaves the
// scene as it was, and fails without touching the old file.
#include "colladadocument.h"
#include "colladascene.h"
#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/fileio/collada/ekzcollada.h"
#include "ekzsdk/fileio/collada/ekzcolladautils.h"
#include "ekzsdk/fileio/collada/ekzcolladawriteutils.h"
#include "ekzsdk/scene/shading/ekzsurfacelambert.h"
#include "ekzsdk/scene/shading/ekzsurfacephong.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <initializer_list>
#include <vector>

namespace
{
// Opened as binary, so that two files are compared by the bytes written. A file that cannot be
// opened gives an empty string, not an error.
std::string ReadFile(const std::string& pPath)
{
    std::ifstream lFile(pPath, std::ios::binary);
    std::stringstream lText;
    lText << lFile.rdbuf();
    return lText.str();
}

// The text without the lines of the time stamps.
std::string WithoutTimeStamps(const std::string& pText)
{
    // Takes out the whole element with its text, which must hold no nested tag. The indentation
    // and line break around it stay, and they are the same in both files compared.
    return std::regex_replace(pText, std::regex("<(created|modified)>[^<]*</(created|modified)>"), "");
}

// What a write may change and must not: names, transforms, attributes, materials, textures, stacks.
std::string DumpScene(EkzScene* pScene)
{
    std::ostringstream lDump;
    // The count of the scene's source objects shows a helper object that a write created and left
    // behind; the count printed for each object shows a connection that was added or lost.
    lDump << "scene " << pScene->GetName() << " objects " << pScene->RootProperty.GetSrcObjectCount() << "\n";
    for (int i = 0; i < pScene->RootProperty.GetSrcObjectCount(); ++i)
    {
        EkzObject* lObject = pScene->RootProperty.GetSrcObject(i);
        lDump << lObject->GetClassId().GetName() << " '" << lObject->GetName() << "' sources "
              << lObject->RootProperty.GetSrcObjectCount() << "\n";
        if (lObject->Is<EkzNode>())
        {
            EkzNode* lNode = static_cast<EkzNode*>(lObject);
            // The pivot state and the post rotation are read from the source pivot, so a write
            // that turns a node and does not turn it back changes the dump even if names and
            // counts are the same.
            EkzNode::EPivotState lState;
            lNode->GetPivotState(EkzNode::eSourcePivot, lState);
            const EkzVector4 lPost = lNode->GetPostRotation(EkzNode::eSourcePivot);
            lDump << "  post " << lPost[0] << " " << lPost[1] << " " << lPost[2] << " state " << lState
                  << " attributes " << lNode->GetNodeAttributeCount() << " default "
                  << lNode->DefaultAttributeIndex.Get() << " materials " << lNode->GetMaterialCount() << "\n";
        }
        // A mesh triangulated in place would show here: two quads would become four polygons.
        if (lObject->Is<EkzMesh>())
            lDump << "  polygons " << static_cast<EkzMesh*>(lObject)->GetPolygonCount() << "\n";
    }
    return lDump.str();
}

// Returns the first match in the scene's node order, so with duplicate names the later nodes
// cannot be reached this way. The result is null if no node has the name; callers check it before
// use.
EkzNode* FindNode(EkzScene* pScene, const char* pName)
{
    for (int i = 0; i < pScene->GetNodeCount(); ++i)
        if (std::string(pScene->GetNode(i)->GetName()) == pName)
            return pScene->GetNode(i);
    return nullptr;
}

// A node of the scene's root holding a mesh of pPoints control points and one polygon.
EkzNode* PolygonNode(EkzScene* pScene, const char* pName, int pPoints, std::initializer_list<int> pPolygon)
{
    EkzMesh* lMesh = EkzMesh::Create(pScene, "m");
    lMesh->InitControlPoints(pPoints);
    lMesh->BeginPolygon(-1, -1, -1, false);
    // Each call adds one vertex to the polygon opened above. The indices are not compared with
    // pPoints here, which lets a test build a mesh with a vertex outside its points, such as index
    // 7 of 3 points.
    for (int lPoint : pPolygon)
        lMesh->AddPolygon(lPoint);
    lMesh->EndPolygon();
    EkzNode* lNode = EkzNode::Create(pScene, pName);
    lNode->SetNodeAttribute(lMesh);
    pScene->GetRootNode()->AddChild(lNode);
    return lNode;
}

// A triangle whose one polygon takes the node's first material.
EkzNode* MaterialTriangle(EkzScene* pScene)
{
    EkzNode* lNode = PolygonNode(pScene, "n", 3, {0, 1, 2});
    EkzMesh* lMesh = lNode->GetMesh();
    // The layer has to exist before GetLayer(0) below can take the material element.
    lMesh->CreateLayer();
    EkzLayerElementMaterial* lMaterials = EkzLayerElementMaterial::Create(lMesh, "");
    // One index serves the whole mesh, and its value 0 means the first material of the node. No
    // material is attached here: the caller adds them afterwards, and the order of its AddMaterial
    // calls decides which one the triangle gets.
    lMaterials->SetMappingMode(EkzLayerElement::eAllSame);
    lMaterials->SetReferenceMode(EkzLayerElement::eIndexToDirect);
    lMaterials->GetIndexArray().Add(0);
    lMesh->GetLayer(0)->SetMaterials(lMaterials);
    return lNode;
}

// Fixture for the tests that run with triangulation off and on; the bool parameter is that switch.
// The manager, importer, target scene and file helpers come from ColladaImportTest, so a test can
// export one scene and read the file back into another.
class ColladaExportTest : public ColladaImportTest, public ::testing::WithParamInterface<bool>
{
protected:
    // Creates an empty file and returns its path, so the export replaces an existing file.
    std::string Target(const char* pName) { return Write("", pName); }

    // Exports the test scene to pPath; the scene, for the checks.
    ColladaTestScene ExportTestScene(const std::string& pPath, bool pTriangulate)
    {
        ColladaTestScene lSource = BuildColladaTestScene(mManager, mTexturePath);
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
        // function that returns one. After a failed export the caller still gets the scene and
        // goes on.
        EXPECT_TRUE(ExportCollada(mManager, lSource.mScene, pPath, pTriangulate));
        return lSource;
    }

    void SetUp() override
    {
        ColladaImportTest::SetUp();
        // The blank in the name is deliberate test data: the path has to come back unchanged after
        // it was written into the document and read again.
        mTexturePath = Write("", "checker map.png");
    }

    std::string mTexturePath;
};
} // namespace

TEST_P(ColladaExportTest, TheTestSceneReadsBackWithItsGeometryMaterialsCameraAndLight)
{
    const bool lTriangulate = GetParam();
    const std::string lPath = Target("scene.dae");
    ColladaTestScene lSource = ExportTestScene(lPath, lTriangulate);
    ExpectValidColladaFile(lPath);

    const int lFormat = mManager->GetIOPluginRegistry()->FindReaderIDByExtension("dae");
    // Import runs only if Initialize succeeded. The file is read into mScene, apart from the
    // source scene, so that both exist side by side for the comparisons below.
    ASSERT_TRUE(mImporter->Initialize(lPath.c_str(), lFormat) && mImporter->Import(mScene)) << Error();
    EkzNode* lMeshNode = FindNode(mScene, "Quad Mesh");
    ASSERT_NE(lMeshNode, nullptr);
    EkzMesh* lMesh = lMeshNode->GetMesh();
    ASSERT_NE(lMesh, nullptr);
    ASSERT_EQ(lMesh->GetControlPointsCount(), 6);
    for (int i = 0; i < 6; ++i)
        for (int c = 0; c < 3; ++c)
            EXPECT_DOUBLE_EQ(lMesh->GetControlPoints()[i][c], lSource.mMesh->GetControlPoints()[i][c]);
    // Each of the two source quads gives two triangles when the export triangulates.
    EXPECT_EQ(lMesh->GetPolygonCount(), lTriangulate ? 4 : 2);
    const EkzVector4 lTranslation = lMeshNode->EvaluateGlobalTransform().GetT();
    EXPECT_DOUBLE_EQ(lTranslation[0], 1.0);
    EXPECT_DOUBLE_EQ(lTranslation[2], 3.0);

    // Per polygon vertex, the values of the source's corners at the same points.
    ASSERT_GE(lMesh->GetLayerCount(), 2);
    const EkzLayerElementNormal* lNormals = lMesh->GetLayer(0)->GetNormals();
    const EkzLayerElementUV* lUVs0 = lMesh->GetLayer(0)->GetUVs();
    const EkzLayerElementUV* lUVs1 = lMesh->GetLayer(1)->GetUVs();
    const EkzLayerElementVertexColor* lColors = lMesh->GetLayer(0)->GetVertexColors();
    ASSERT_TRUE(lNormals && lUVs0 && lUVs1 && lColors);
    // Finds the value of one polygon vertex whatever the reference mode: a direct element is read
    // at the vertex itself, any other through its index array first. It is generic because
    // normals, UVs and colours have different element types, and it assumes that the element is
    // mapped by polygon vertex.
    auto ValueAt = [](const auto* pElement, int pVertex) {
        int lItem = pVertex;
        if (pElement->GetReferenceMode() != EkzLayerElement::eDirect)
            lItem = pElement->GetIndexArray().GetAt(pVertex);
        return pElement->GetDirectArray().GetAt(lItem);
    };
    // The source's polygon vertex at a point within a polygon whose points are those.
    auto SourceVertex = [&](int pPolygon, int pPoint) {
        // Triangles 0 and 1 come from quad 0, triangles 2 and 3 from quad 1. The polygon has to be
        // settled first, since the quads share points and a shared point may have different values
        // in each of them.
        const int lSourcePolygon = lTriangulate ? (pPolygon < 2 ? 0 : 1) : pPolygon;
        for (int k = 0; k < 4; ++k)
            if (lSource.mMesh->GetPolygonVertex(lSourcePolygon, k) == pPoint)
                return lSource.mMesh->GetPolygonVertexIndex(lSourcePolygon) + k;
        // No corner of the source polygon lies at the point. The caller stops on this value before
        // it is used as an index.
        return -1;
    };
    const EkzLayer* lSourceLayer0 = lSource.mMesh->GetLayer(0);
    for (int p = 0; p < lMesh->GetPolygonCount(); ++p)
        for (int k = 0; k < lMesh->GetPolygonSize(p); ++k)
        {
            // The index of the polygon's first vertex plus the corner gives the running vertex
            // number that the layer elements are indexed by.
            const int lVertex = lMesh->GetPolygonVertexIndex(p) + k;
            const int lSourceVertex = SourceVertex(p, lMesh->GetPolygonVertex(p, k));
            ASSERT_GE(lSourceVertex, 0);
            const EkzVector4 lNormal = ValueAt(lNormals, lVertex);
            const EkzVector4 lSourceNormal = ValueAt(lSourceLayer0->GetNormals(), lSourceVertex);
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(lNormal[c], lSourceNormal[c], 1e-12) << p << " " << k;
            EXPECT_EQ(ValueAt(lUVs0, lVertex), ValueAt(lSourceLayer0->GetUVs(), lSourceVertex));
            EXPECT_EQ(ValueAt(lUVs1, lVertex), ValueAt(lSource.mMesh->GetLayer(1)->GetUVs(), lSourceVertex));
            EXPECT_EQ(ValueAt(lColors, lVertex), ValueAt(lSourceLayer0->GetVertexColors(), lSourceVertex));
        }

    // Materials by polygon, the first with its colour, the second with its texture.
    ASSERT_EQ(lMeshNode->GetMaterialCount(), 2);
    EXPECT_STREQ(lMeshNode->GetMaterial(0)->GetName(), "Red");
    EXPECT_STREQ(lMeshNode->GetMaterial(1)->GetName(), "Checked");
    const EkzLayerElementMaterial* lMaterials = lMesh->GetLayer(0)->GetMaterials();
    ASSERT_NE(lMaterials, nullptr);
    for (int p = 0; p < lMesh->GetPolygonCount(); ++p)
    {
        // With triangles, p / 2 gives 0, 0, 1, 1; without, the polygon number is itself the
        // material number.
        const int lExpected = lTriangulate ? p / 2 : p;
        // An all-same element has a single index, so it is read at 0 for each polygon.
        const int lItem = lMaterials->GetMappingMode() == EkzLayerElement::eAllSame ? 0 : p;
        EXPECT_EQ(lMaterials->GetIndexArray().GetAt(lItem), lExpected) << p;
    }
    ASSERT_TRUE(lMeshNode->GetMaterial(0)->Is<EkzSurfacePhong>());
    const EkzDouble3 lDiffuse = static_cast<EkzSurfacePhong*>(lMeshNode->GetMaterial(0))->Diffuse.Get();
    const double lFactor = static_cast<EkzSurfacePhong*>(lMeshNode->GetMaterial(0))->DiffuseFactor.Get();
    // Colour and factor are compared as a product, so the check holds however the reader splits
    // the value between the two.
    EXPECT_NEAR(lDiffuse[0] * lFactor, 0.4, 1e-12);
    EXPECT_NEAR(lDiffuse[1] * lFactor, 0.05, 1e-12);
    EkzSurfacePhong* lChecked = static_cast<EkzSurfacePhong*>(lMeshNode->GetMaterial(1));
    // The cast comes before the null check, which is fine since a null pointer stays null through
    // static_cast.
    EkzFileTexture* lTexture =
        static_cast<EkzFileTexture*>(lChecked->Diffuse.GetSrcObjectOfClass(EkzFileTexture::ClassId));
    ASSERT_NE(lTexture, nullptr);
    EXPECT_STREQ(lTexture->GetName(), "Checker");
    EXPECT_EQ(std::string(lTexture->GetFileName()), mTexturePath);

    // The node read back may carry the name of the camera or that of its node, so both are
    // accepted. The light below is looked up the same way.
    EkzNode* lCameraNode = FindNode(mScene, "CamShape");
    if (!lCameraNode)
        lCameraNode = FindNode(mScene, "Cam");
    ASSERT_NE(lCameraNode, nullptr);
    ASSERT_NE(lCameraNode->GetCamera(), nullptr);
    EXPECT_NEAR(lCameraNode->GetCamera()->FieldOfView.Get(), 40.0, 1e-9);
    // Cameras and spot lights look where they looked: the turn the file gives them is taken
    // back on reading.
    auto ExpectSamePlace = [](EkzNode* pRead, EkzNode* pSource) {
        // Compares all sixteen entries of the global matrices, so a turn that is written but not
        // taken back shows up even where the position is right.
        const EkzAMatrix lRead = pRead->EvaluateGlobalTransform();
        const EkzAMatrix lWritten = pSource->EvaluateGlobalTransform();
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                EXPECT_NEAR(lRead.Get(r, c), lWritten.Get(r, c), 1e-9) << pSource->GetName() << " " << r << " " << c;
    };
    ExpectSamePlace(lCameraNode, lSource.mCameraNode);
    EkzNode* lLightNode = FindNode(mScene, "SpotShape");
    if (!lLightNode)
        lLightNode = FindNode(mScene, "Spot");
    ASSERT_NE(lLightNode, nullptr);
    EkzLight* lLight = lLightNode->GetLight();
    ASSERT_NE(lLight, nullptr);
    EXPECT_EQ(lLight->LightType.Get(), EkzLight::eSpot);
    ExpectSamePlace(lLightNode, lSource.mLightNode);
    EXPECT_NEAR(lLight->OuterAngle.Get(), 45.0, 1e-9);
    EXPECT_NEAR(lLight->Intensity.Get(), 100.0, 1e-9);
    EXPECT_NEAR(lLight->Color.Get()[1], 0.5, 1e-12);
    const EkzColor lAmbient = mScene->GetGlobalSettings().GetAmbientColor();
    EXPECT_NEAR(lAmbient.mRed, 0.2, 1e-12);
    EXPECT_DOUBLE_EQ(mScene->GetGlobalSettings().GetSystemUnit().GetScaleFactor(), 1.0);
}

// Bool() gives false and true, and the instantiation covers all TEST_P tests of this fixture,
// including the one that follows it.
INSTANTIATE_TEST_SUITE_P(TriangulateOnAndOff, ColladaExportTest, ::testing::Bool());

TEST_P(ColladaExportTest, TwoExportsDifferOnlyInTheirTimeStampsAndLeaveTheSceneAsItWas)
{
    ColladaTestScene lSource = BuildColladaTestScene(mManager, mTexturePath);
    const std::string lBefore = DumpScene(lSource.mScene);
    const std::string lFirst = Target("first.dae"), lSecond = Target("second.dae");
    ASSERT_TRUE(ExportCollada(mManager, lSource.mScene, lFirst, GetParam()));
    ASSERT_TRUE(ExportCollada(mManager, lSource.mScene, lSecond, GetParam()));
    // The same scene is exported twice, so anything that the first export left behind, such as a
    // changed name or an extra object, could also show as a difference between the files.
    EXPECT_EQ(WithoutTimeStamps(ReadFile(lFirst)), WithoutTimeStamps(ReadFile(lSecond)));
    EXPECT_EQ(DumpScene(lSource.mScene), lBefore);
    EXPECT_EQ(lSource.mMesh->GetPolygonCount(), 2);
    // Even with triangulation on, the node must still hold the very same mesh object with its two
    // quads, not a triangulated replacement.
    EXPECT_EQ(lSource.mMeshNode->GetMesh(), lSource.mMesh);
    EXPECT_STREQ(lSource.mMeshNode->GetName(), "Quad Mesh");
}

TEST_F(ColladaImportTest, AWriteWithoutAFileFailsAndAFailedWriteKeepsTheOldFile)
{
    EkzStatus lStatus;
    EkzWriterCollada lWriter(*mManager, 0, lStatus);
    // No file was opened on this writer, so Write has to refuse and report it through the status
    // object handed to the constructor.
    EXPECT_FALSE(lWriter.Write(mScene));
    EXPECT_EQ(lStatus.GetCode(), EkzStatus::eFailure);

    // A polygon vertex outside the points.
    const std::string lPath = Write("old content", "old.dae");
    EkzScene* lScene = EkzScene::Create(mManager, "bad");
    // The mesh has points 0 to 2, so index 7 makes the export fail on a file that already has
    // content.
    PolygonNode(lScene, "Broken", 3, {0, 1, 7});
    EXPECT_FALSE(ExportCollada(mManager, lScene, lPath, false));
    EXPECT_EQ(ReadFile(lPath), "old content");
    // access returns -1 when the path does not exist: the failed write must leave no partial file
    // beside the old one.
    EXPECT_EQ(access((lPath + ".part").c_str(), F_OK), -1);
    EXPECT_TRUE(HasMessage("ERROR: A polygon vertex lies outside the points of the mesh of node Broken"));
}

TEST_F(ColladaImportTest, IdsAreUniqueNCNamesAndNamesComeBack)
{
    EkzScene* lScene = EkzScene::Create(mManager, "");
    // The names cover a start that an id may not have, an empty name, a plain duplicate and a
    // blank. "Box_ncl1_1" is there because it is just what the second Box would be numbered to, so
    // the two compete for one id.
    const char* const kNames[] = {"-lead", ".dot", "", "Box", "Box", "Box_ncl1_1", "Cube 1", "1abc"};
    for (const char* lName : kNames)
        lScene->GetRootNode()->AddChild(EkzNode::Create(lScene, lName));
    const std::string lPath = Write("", "ids.dae");
    ASSERT_TRUE(ExportCollada(mManager, lScene, lPath, true));

    xmlDoc* lDocument = xmlReadFile(lPath.c_str(), nullptr, XML_PARSE_NONET);
    ASSERT_NE(lDocument, nullptr);
    std::set<std::string> lIds;
    // The ASCII part of the NCName rule. regex_match has to match the whole text, so an empty
    // value fails as well.
    const std::regex kNCName("[A-Za-z_][A-Za-z0-9_.-]*");
    std::vector<xmlNode*> lPending{xmlDocGetRootElement(lDocument)};
    int lNodes = 0;
    while (!lPending.empty())
    {
        // Walks the tree with a stack of its own instead of recursion. The order of the visit does
        // not matter, since the checks only collect ids and count nodes.
        xmlNode* lAt = lPending.back();
        lPending.pop_back();
        for (xmlNode* lChild = lAt->children; lChild; lChild = lChild->next)
            if (lChild->type == XML_ELEMENT_NODE)
                lPending.push_back(lChild);
        if (lAt->type != XML_ELEMENT_NODE)
            continue;
        lNodes += std::string(reinterpret_cast<const char*>(lAt->name)) == "node";
        for (const char* lAttribute : {"id", "sid", "name"})
        {
            xmlChar* lValue = xmlGetProp(lAt, reinterpret_cast<const xmlChar*>(lAttribute));
            if (!lValue)
                continue;
            // The text is copied before libxml's buffer is freed in the next line.
            const std::string lText = reinterpret_cast<const char*>(lValue);
            xmlFree(lValue);
            EXPECT_TRUE(std::regex_match(lText, kNCName)) << lAttribute << " " << lText;
            // Only ids have to be unique in the document; a sid or name may occur again, so those
            // are checked for their form alone.
            if (std::string(lAttribute) == "id")
            {
                EXPECT_TRUE(lIds.insert(lText).second) << lText;
            }
        }
    }
    xmlFreeDoc(lDocument);
    // One node element per name: the scene's root node gets none of its own.
    EXPECT_EQ(lNodes, 8);

    const int lFormat = mManager->GetIOPluginRegistry()->FindReaderIDByExtension("dae");
    ASSERT_TRUE(mImporter->Initialize(lPath.c_str(), lFormat) && mImporter->Import(mScene)) << Error();
    EkzNode* lRoot = mScene->GetRootNode();
    ASSERT_EQ(lRoot->GetChildCount(), 8);
    // Index 2, the empty name, and index 5, which already ends like a numbered duplicate, are left
    // out of the comparison. The second Box, index 4, must come back without its number.
    for (int i : {0, 1, 3, 4, 6, 7})
        EXPECT_STREQ(lRoot->GetChild(i)->GetName(), kNames[i]) << i;
}

TEST_F(ColladaImportTest, AreaLightsAndNullsKeepOnlyTheirTransformAndSharedCamerasAreWrittenOnce)
{
    EkzScene* lScene = EkzScene::Create(mManager, "lights");
    EkzLight* lArea = EkzLight::Create(lScene, "AreaShape");
    lArea->LightType.Set(EkzLight::eArea);
    EkzNode* lAreaNode = EkzNode::Create(lScene, "Area");
    lAreaNode->SetNodeAttribute(lArea);
    lScene->GetRootNode()->AddChild(lAreaNode);
    EkzCamera* lCamera = EkzCamera::Create(lScene, "Shared");
    for (const char* lName : {"CamA", "CamB"})
    {
        EkzNode* lNode = EkzNode::Create(lScene, lName);
        // Both nodes get the same camera object, which should give one camera element and two
        // instances of it.
        lNode->AddNodeAttribute(lCamera);
        lScene->GetRootNode()->AddChild(lNode);
    }
    const std::string lPath = Write("", "lights.dae");
    ASSERT_TRUE(ExportCollada(mManager, lScene, lPath, true));
    const std::string lText = ReadFile(lPath);
    EXPECT_TRUE(HasMessage("Warning: Area and volume lights not supported by COLLADA. Only the transform data of "
                           "node: 'Area' will be saved."));
    // The blank after the tag name keeps longer names from matching. The searches below rely on it
    // too, and "<instance_camera " is not counted as a camera because the bracket has to stand
    // right before the word.
    EXPECT_EQ(lText.find("<light "), std::string::npos);
    size_t lCameras = 0;
    for (size_t lAt = lText.find("<camera "); lAt != std::string::npos; lAt = lText.find("<camera ", lAt + 1))
        ++lCameras;
    EXPECT_EQ(lCameras, 1u);
    size_t lInstances = 0;
    for (size_t lAt = lText.find("<instance_camera "); lAt != std::string::npos;
         lAt = lText.find("<instance_camera ", lAt + 1))
        ++lInstances;
    EXPECT_EQ(lInstances, 2u);
}

TEST(ColladaNumberText, NumbersKeepTheirValueAndNonFiniteOnesReadBack)
{
    const struct
    {
        // Values that are whole millionths are written with six decimals, so 0.5 gives 0.500000.
        // The value 1e-7 would become zero that way and takes the exponent form instead.
        double mValue;
        const char* mText;
    } kCases[] = {
        {0.5, "0.500000"},   {-0.0, "-0.000000"}, {1.0, "1.000000"}, {1e-7, "1e-07"}, {-2.25, "-2.250000"},
        {0.1, "0.100000"},   {123456.75, "123456.750000"},
        {std::numeric_limits<double>::infinity(), "INF"}, {-std::numeric_limits<double>::infinity(), "-INF"},
        {std::numeric_limits<double>::quiet_NaN(), "NaN"},
    };
    for (const auto& lCase : kCases)
    {
        EXPECT_STREQ(DAE_DoubleToText(lCase.mValue).Buffer(), lCase.mText);
        double lBack = 0.0;
        EXPECT_TRUE(FromString<double>(&lBack, lCase.mText)) << lCase.mText;
        // NaN is not equal to itself, so it needs a check of its own. Negative zero does compare
        // equal to zero, so its sign is pinned by the text comparison above and not by the value
        // read back.
        if (std::isnan(lCase.mValue))
        {
            EXPECT_TRUE(std::isnan(lBack));
        }
        else
            EXPECT_EQ(lBack, lCase.mValue) << lCase.mText;
    }
    // Values that are no whole millionths keep every digit.
    for (double lValue : {0.123456789, 1.0 / 3.0, 1e300, -7.000000001, 5e-324})
        EXPECT_EQ(std::strtod(DAE_DoubleToText(lValue).Buffer(), nullptr), lValue) << lValue;
}

namespace
{
// One way of storing normals on a mesh of two triangles, with the result expected after export and
// import. Only the x of a normal varies, so a single number tells which value reached which
// corner.
struct MappingCase
{
    EkzLayerElement::EMappingMode mMapping;
    EkzLayerElement::EReferenceMode mReference;
    // The direct values' x, and the index array (empty when direct).
    std::vector<double> mValues;
    // What an entry stands for depends on the mapping: one per control point, one per polygon, or
    // a single one for the whole mesh.
    std::vector<int> mIndices;
    // Per polygon vertex of the two triangles (0 1 2, 2 1 3) the x read back; empty when dropped.
    std::vector<double> mExpected;
};
} // namespace

TEST_F(ColladaImportTest, NormalsOfEveryMappingAreIndexedPerPolygonVertexOrDroppedWithAWarning)
{
    // In the second case the points 0 to 3 have the indices 1, 0, 1, 0 into the values 5, 6. The
    // corners 0 1 2 therefore read 6, 5, 6 and the corners 2 1 3 read 6, 5, 5. The by-edge case
    // has five values because the two triangles share one of their edges.
    const MappingCase kCases[] = {
        {EkzLayerElement::eByControlPoint, EkzLayerElement::eDirect, {0, 1, 2, 3}, {}, {0, 1, 2, 2, 1, 3}},
        {EkzLayerElement::eByControlPoint, EkzLayerElement::eIndexToDirect, {5, 6}, {1, 0, 1, 0}, {6, 5, 6, 6, 5, 5}},
        {EkzLayerElement::eByPolygon, EkzLayerElement::eDirect, {7, 8}, {}, {7, 7, 7, 8, 8, 8}},
        {EkzLayerElement::eByPolygon, EkzLayerElement::eIndexToDirect, {7, 8}, {1, 0}, {8, 8, 8, 7, 7, 7}},
        {EkzLayerElement::eAllSame, EkzLayerElement::eIndexToDirect, {3, 4}, {1}, {4, 4, 4, 4, 4, 4}},
        {EkzLayerElement::eByEdge, EkzLayerElement::eDirect, {1, 2, 3, 4, 5}, {}, {}},
    };
    int lCase = 0;
    for (const MappingCase& lMapping : kCases)
    {
        EkzScene* lScene = EkzScene::Create(mManager, "mapping");
        EkzMesh* lMesh = EkzMesh::Create(lScene, "m");
        lMesh->InitControlPoints(4);
        // Integer division and remainder place the four points on a unit square: point 1 is (1,
        // 0), point 2 is (0, 1) and point 3 is (1, 1).
        for (int i = 0; i < 4; ++i)
            lMesh->SetControlPointAt(EkzVector4(i % 2, i / 2, 0), i);
        for (const auto& lTriangle : {std::vector<int>{0, 1, 2}, std::vector<int>{2, 1, 3}})
        {
            lMesh->BeginPolygon(-1, -1, -1, false);
            for (int lPoint : lTriangle)
                lMesh->AddPolygon(lPoint);
            lMesh->EndPolygon();
        }
        lMesh->CreateLayer();
        EkzLayerElementNormal* lNormals = EkzLayerElementNormal::Create(lMesh, "");
        lNormals->SetMappingMode(lMapping.mMapping);
        lNormals->SetReferenceMode(lMapping.mReference);
        // These normals are not of unit length, and x is compared exactly later on, so the test
        // also fails if the writer or the reader normalises them.
        for (double lX : lMapping.mValues)
            lNormals->GetDirectArray().Add(EkzVector4(lX, 0, 1));
        for (int lIndex : lMapping.mIndices)
            lNormals->GetIndexArray().Add(lIndex);
        lMesh->GetLayer(0)->SetNormals(lNormals);
        EkzNode* lNode = EkzNode::Create(lScene, "n");
        lNode->SetNodeAttribute(lMesh);
        lScene->GetRootNode()->AddChild(lNode);
        const std::string lPath = Write("", ("mapping" + std::to_string(lCase) + ".dae").c_str());
        ASSERT_TRUE(ExportCollada(mManager, lScene, lPath, true)) << lCase;

        EkzScene* lRead = EkzScene::Create(mManager, "read");
        // Each case reads with a new importer into a new scene, so nothing from the case before
        // can be found by mistake.
        EkzImporter* lImporter = EkzImporter::Create(mManager, "importer");
        const int lFormat = mManager->GetIOPluginRegistry()->FindReaderIDByExtension("dae");
        ASSERT_TRUE(lImporter->Initialize(lPath.c_str(), lFormat) && lImporter->Import(lRead)) << lCase;
        lImporter->Destroy();
        EkzNode* lReadNode = FindNode(lRead, "n");
        ASSERT_TRUE(lReadNode && lReadNode->GetMesh()) << lCase;
        EkzMesh* lReadMesh = lReadNode->GetMesh();
        // Where the normals were dropped the mesh may have no layer at all, so the layer is asked
        // for only if there is one.
        const EkzLayer* lLayer = lReadMesh->GetLayerCount() > 0 ? lReadMesh->GetLayer(0) : nullptr;
        const EkzLayerElementNormal* lReadNormals = lLayer ? lLayer->GetNormals() : nullptr;
        if (lMapping.mExpected.empty())
        {
            EXPECT_EQ(lReadNormals, nullptr) << lCase;
            EXPECT_TRUE(HasMessage("Warning: layer element type not supported for NORMAL: 4 (node n)")) << lCase;
        }
        else
        {
            ASSERT_NE(lReadNormals, nullptr) << lCase;
            for (int v = 0; v < 6; ++v)
            {
                // Goes from the polygon vertex to its value in up to two steps: to the control
                // point if the element is mapped that way, then through the index array if it has
                // one. The order matters, as the index array is then indexed by control point.
                int lItem = v;
                if (lReadNormals->GetMappingMode() == EkzLayerElement::eByControlPoint)
                    lItem = lReadMesh->GetPolygonVertices()[v];
                if (lReadNormals->GetReferenceMode() != EkzLayerElement::eDirect)
                    lItem = lReadNormals->GetIndexArray().GetAt(lItem);
                EXPECT_EQ(lReadNormals->GetDirectArray().GetAt(lItem)[0], lMapping.mExpected[static_cast<size_t>(v)])
                    << lCase << " " << v;
            }
        }
        lRead->Destroy();
        lScene->Destroy();
        ++lCase;
    }
}

TEST_F(ColladaImportTest, EffectsTakeTheShadingElementOfTheirMaterialAndOnlyItsParameters)
{
    EkzScene* lScene = EkzScene::Create(mManager, "effects");
    EkzSurfaceLambert* lLambert = EkzSurfaceLambert::Create(lScene, "Matte");
    lLambert->Diffuse.Set(EkzDouble3(0.5, 0.5, 0.5));
    EkzSurfaceMaterial* lConstant = EkzSurfaceMaterial::Create(lScene, "Flat");
    lConstant->ShadingModel.Set("constant");
    // The property is made by hand and given a texture, although the constant effect has no
    // diffuse to write it to. That is the situation the warning at the end tells about.
    EkzProperty lDiffuse = EkzProperty::Create(lConstant, EkzDouble3DT, "DiffuseColor");
    EkzFileTexture* lTexture = EkzFileTexture::Create(lScene, "Unused");
    lTexture->SetFileName("unused.png");
    lDiffuse.ConnectSrcObject(lTexture);
    EkzNode* lNode = MaterialTriangle(lScene);
    // The triangle uses this first material. The second one belongs to no polygon, yet its effect
    // is expected in the file too.
    lNode->AddMaterial(lLambert);
    lNode->AddMaterial(lConstant);
    const std::string lPath = Write("", "effects.dae");
    ASSERT_TRUE(ExportCollada(mManager, lScene, lPath, true));
    const std::string lText = ReadFile(lPath);
    const size_t lLambertAt = lText.find("<lambert>");
    // Left without a closing bracket so that an empty element, written as a single tag, is found
    // as well.
    const size_t lConstantAt = lText.find("<constant");
    ASSERT_NE(lLambertAt, std::string::npos);
    ASSERT_NE(lConstantAt, std::string::npos);
    // Cuts out the lambert element alone, so that the searches for its parameters cannot be
    // answered by the other effect.
    const std::string lLambertText = lText.substr(lLambertAt, lText.find("</lambert>") - lLambertAt);
    EXPECT_EQ(lLambertText.find("<specular>"), std::string::npos);
    EXPECT_NE(lLambertText.find("<color sid=\"diffuse\">0.500000 0.500000 0.500000 1.000000</color>"),
              std::string::npos);
    EXPECT_NE(lLambertText.find("<transparent opaque=\"RGB_ZERO\">"), std::string::npos);
    EXPECT_EQ(lText.find("<texture "), std::string::npos);
    // No effect refers to the texture, so no image may be written for it either.
    EXPECT_EQ(lText.find("<library_images>"), std::string::npos);
    EXPECT_TRUE(HasMessage("Warning: The constant effect of material Flat has no diffuse: its texture is not "
                           "written."));
}

TEST_F(ColladaImportTest, EffectsReadTheChannelsByTheCurrentNames)
{
    // A material made and written while the diffuse name is another one.
    const char* const lOld = EkzSurfaceMaterial::sDiffuse.load();
    // Has to happen before the material is created: its diffuse property takes the name that is
    // current at that moment, as the search for Albedo below confirms.
    EkzSurfaceMaterial::sDiffuse.store("Albedo");
    EkzScene* lScene = EkzScene::Create(mManager, "renamed");
    EkzSurfaceLambert* lLambert = EkzSurfaceLambert::Create(lScene, "Matte");
    lLambert->Diffuse.Set(EkzDouble3(0.25, 0.25, 0.25));
    EkzNode* lNode = MaterialTriangle(lScene);
    lNode->AddMaterial(lLambert);
    const std::string lPath = Write("", "renamed.dae");
    const bool lWritten = ExportCollada(mManager, lScene, lPath, true);
    // Put back before the first ASSERT, which would leave the test early and keep the other name
    // in place.
    EkzSurfaceMaterial::sDiffuse.store(lOld);
    ASSERT_TRUE(lWritten);
    ASSERT_TRUE(lLambert->RootProperty.Find("Albedo").IsValid());
    // The sid in the file stays diffuse: the changed name concerns the property in the scene, not
    // the document.
    EXPECT_NE(ReadFile(lPath).find("<color sid=\"diffuse\">0.250000 0.250000 0.250000 1.000000</color>"),
              std::string::npos);
}
