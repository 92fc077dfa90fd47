// The version-6 writer's layer elements: texture records naming the node's textures, smoothing as
// bools by edge for the older targets (the scene keeps its own), and "Layer" blocks that name
// only the records written.
#include "ekzsdk/fileio/ekz/ekzwriterekz6.h"

#include "ekzsdk/fileio/ekzexporter.h"
#include "ekzsdk/fileio/ekziosettings.h"
#include "ekzsdk/scene/geometry/ekzlayer.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/shading/ekzfiletexture.h"
#include "ekzsdk/scene/shading/ekzsurfacelambert.h"

#include "fileio/ekz/scenefile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace
{
// Puts layer elements on a mesh of two quads, exports it for a given target version, and checks
// the records in the ASCII text, the imported scene and the source scene itself. Tests call Layer
// to reach or create a layer, fill it, and then call Text, which runs a fresh ASCII export and
// returns the whole file. Record cuts one block out of that text, so a search cannot match a
// neighbouring record. The source mesh is checked after exports because the writer has to adapt
// data for the file without changing the scene.
const int kBinary6 = 3;
const int kASCII6 = 4;

class EkzWriterEkz6LayersTest : public scenefile::SceneTest
{
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        mExporter = EkzExporter::Create(mManager, "exporter");
        mSettings = EkzIOSettings::Create(mManager, "io");
        // Two quads side by side: (0, 1, 4, 3) and (1, 2, 5, 4).
        mMesh = EkzMesh::Create(mScene, "mesh");
        mMesh->InitControlPoints(6);
        // The points form a grid of three columns and two rows: 0 to 2 at y = 0 and 3 to 5 at y =
        // 1. Both quads use points 1 and 4, so the mesh has one shared edge and seven edges in
        // all, which the smoothing test counts on.
        for (int i = 0; i < 6; ++i)
            mMesh->SetControlPointAt(EkzVector4(i % 3, i / 3, 0.0, 1.0), i);
        for (const auto& lPolygon : {std::vector<int>{0, 1, 4, 3}, std::vector<int>{1, 2, 5, 4}})
        {
            mMesh->BeginPolygon();
            for (int i : lPolygon)
                mMesh->AddPolygon(i);
            mMesh->EndPolygon();
        }
        mNode = AddNode("node", mMesh);
    }
    // The path depends on the format and not on the version, so a later export in the same format
    // replaces the earlier file. Callers must read a file before they export again.
    std::string Export(const char* pVersion, int pFormat)
    {
        const std::string lPath = mFolder.File(pFormat == kASCII6 ? "layers-ascii.ekz" : "layers.ekz");
        EXPECT_TRUE(mExporter->Initialize(lPath.c_str(), pFormat, mSettings));
        mExporter->SetFileExportVersion(pVersion);
        EXPECT_TRUE(mExporter->Export(mScene)) << mExporter->GetStatus().GetErrorString();
        return lPath;
    }
    std::string Text(const char* pVersion)
    {
        std::ifstream lStream(Export(pVersion, kASCII6));
        return std::string((std::istreambuf_iterator<char>(lStream)), std::istreambuf_iterator<char>());
    }
    // The text of the first record named pRecord, up to the end of its block.
    static std::string Record(const std::string& pText, const std::string& pRecord)
    {
        // The colon and space are part of the search because a layer entry also holds the record's
        // name, but in quotes. Type: "LayerElementTexture" has a quote after the name and is
        // therefore passed over.
        const size_t lAt = pText.find(pRecord + ": ");
        if (lAt == std::string::npos)
            return "";
        // The block ends at the first closing brace that stands two tabs in. A nested block closes
        // with three tabs or more, so its brace does not match. If there is no such brace, substr
        // clamps the length and the rest of the text is returned.
        return pText.substr(lAt, pText.find("\n\t\t}", lAt) - lAt);
    }
    EkzLayer& Layer(int pIndex)
    {
        // Missing layers are created up to the index asked for, so Layer(2) on a mesh without
        // layers makes three. An index that exists already creates nothing.
        while (mMesh->GetLayerCount() <= pIndex)
            mMesh->CreateLayer();
        return *mMesh->GetLayer(pIndex);
    }
    EkzLayerElementSmoothing* AddPolygonSmoothing()
    {
        EkzLayerElementSmoothing* lSmoothing = EkzLayerElementSmoothing::Create(mMesh, "");
        lSmoothing->SetMappingMode(EkzLayerElement::eByPolygon);
        lSmoothing->SetReferenceMode(EkzLayerElement::eDirect);
        // One value is added per polygon in polygon order: the first quad is smooth with 3 and the
        // second is hard with 0.
        lSmoothing->GetDirectArray().Add(3);
        lSmoothing->GetDirectArray().Add(0);
        Layer(0).SetSmoothing(lSmoothing);
        return lSmoothing;
    }

    EkzExporter* mExporter = nullptr;
    EkzIOSettings* mSettings = nullptr;
    EkzMesh* mMesh = nullptr;
    EkzNode* mNode = nullptr;
};
} // namespace

TEST_F(EkzWriterEkz6LayersTest, TextureIdsNameTheNodesTexturesAndNoneForWhatTheNodeOrTheElementLacks)
{
    EkzFileTexture* lFirst = EkzFileTexture::Create(mScene, "first");
    EkzFileTexture* lSecond = EkzFileTexture::Create(mScene, "second");
    EkzFileTexture* lStray = EkzFileTexture::Create(mScene, "stray");
    // The node holds them in the other order, and not the stray one.
    mNode->RootProperty.ConnectSrcObject(lSecond);
    // The node now has "second" at position 0 and "first" at position 1, the reverse of the
    // element's direct array. An id copied straight from the element would therefore differ from
    // one looked up on the node.
    mNode->RootProperty.ConnectSrcObject(lFirst);
    EkzLayerElementTexture* lTextures = EkzLayerElementTexture::Create(mMesh, "");
    lTextures->SetMappingMode(EkzLayerElement::eByPolygon);
    lTextures->SetReferenceMode(EkzLayerElement::eIndexToDirect);
    lTextures->SetBlendMode(EkzLayerElementTexture::eScreen);
    lTextures->SetAlpha(0.5);
    lTextures->GetDirectArray().Add(lFirst);
    lTextures->GetDirectArray().Add(lSecond);
    lTextures->GetDirectArray().Add(lStray);
    // First, second, none, past the direct array, before it, the stray one.
    for (int lIndex : {0, 1, -1, 7, -3, 2})
        lTextures->GetIndexArray().Add(lIndex);
    Layer(0).SetTextures(EkzLayerElement::eTextureDiffuse, lTextures);
    // A direct element of another channel has no ids: no record, and its layer entry says 0.
    EkzLayerElementTexture* lDirect = EkzLayerElementTexture::Create(mMesh, "");
    lDirect->SetReferenceMode(EkzLayerElement::eDirect);
    Layer(0).SetTextures(EkzLayerElement::eTextureBump, lDirect);

    const std::string lText = Text("EKZ201000");
    const std::string lRecord = Record(lText, "LayerElementTexture");
    ASSERT_FALSE(lRecord.empty()) << lText;
    EXPECT_NE(lRecord.find("BlendMode: \"Screen\t\""), std::string::npos) << lRecord;
    EXPECT_NE(lRecord.find("TextureAlpha: 0.5"), std::string::npos) << lRecord;
    // Each id is a position among the node's textures. Index 0 means "first", which the node holds
    // at 1, and index 1 means "second", held at 0. The rest become -1: the -1 itself, 7 beyond the
    // three direct entries, -3 before them, and 2, which is the stray texture that the node does
    // not hold.
    EXPECT_NE(lRecord.find("TextureId: 1,0,-1,-1,-1,-1"), std::string::npos) << lRecord;
    // With the colon this matches only the head of a record. The next check finds the same name in
    // quotes, as the layer's entry does remain.
    EXPECT_EQ(lText.find("LayerElementBumpTextures: "), std::string::npos);
    EXPECT_NE(lText.find("Type: \"LayerElementBumpTextures\"\n\t\t\t\tTypedIndex: 0"), std::string::npos)
        << lText;
    // The scene's element is left as it was.
    EXPECT_EQ(lTextures->GetIndexArray().GetAt(3), 7);
    EXPECT_EQ(lTextures->GetDirectArray().GetCount(), 3);
}

TEST_F(EkzWriterEkz6LayersTest, OlderTargetsWriteSmoothingByEdgeAsBoolsAndTheSceneKeepsItsOwn)
{
    EkzLayerElementSmoothing* lSmoothing = AddPolygonSmoothing();
    // No edges have been built on the mesh at this point. Smoothing by edge needs them, so this is
    // the baseline for checking that the export leaves none behind.
    ASSERT_EQ(mMesh->GetMeshEdgeCount(), 0);
    struct Case
    {
        const char* mTarget;
        const char* mVersion;
        const char* mMapping;
    };
    // Only the first of the three targets turns the smoothing into edges and lowers the record's
    // version. The other two keep it by polygon.
    for (const Case& lCase :
         {Case{"EKZ200611", "Version: 101", "\"ByEdge\""}, Case{"EKZ201000", "Version: 102", "\"ByPolygon\""},
          Case{"EKZ200900v7", "Version: 102", "\"ByPolygon\""}})
    {
        SCOPED_TRACE(lCase.mTarget);
        const std::string lRecord = Record(Text(lCase.mTarget), "LayerElementSmoothing");
        ASSERT_FALSE(lRecord.empty());
        EXPECT_NE(lRecord.find(lCase.mVersion), std::string::npos) << lRecord;
        EXPECT_NE(lRecord.find(lCase.mMapping), std::string::npos) << lRecord;
        // These checks run after every export, so a conversion made on the scene's own element
        // would fail in the pass that caused it.
        EXPECT_EQ(lSmoothing->GetMappingMode(), EkzLayerElement::eByPolygon);
        ASSERT_EQ(lSmoothing->GetDirectArray().GetCount(), 2);
        EXPECT_EQ(lSmoothing->GetDirectArray().GetAt(0), 3);
        EXPECT_EQ(mMesh->GetMeshEdgeCount(), 0);
    }
    // Read back, the older file's smoothing is by edge and fits the edges written with it: the
    // shared edge is hard, the others soft where their one polygon is smooth.
    EkzScene* lRead = scenefile::Import(mManager, Export("EKZ200611", kBinary6), nullptr);
    ASSERT_NE(lRead, nullptr);
    EkzMesh* lMesh = scenefile::Find<EkzNode>(lRead, "node")->GetMesh();
    ASSERT_NE(lMesh, nullptr);
    const EkzLayerElementSmoothing* lReadSmoothing = lMesh->GetLayer(0)->GetSmoothing();
    ASSERT_NE(lReadSmoothing, nullptr);
    EXPECT_EQ(lReadSmoothing->GetMappingMode(), EkzLayerElement::eByEdge);
    // Smoothing by edge needs exactly one value per edge, so the array must match the edge list
    // read from the same file.
    ASSERT_EQ(lReadSmoothing->GetDirectArray().GetCount(), lMesh->GetMeshEdgeCount());
    int lSoft = 0;
    for (int e = 0; e < lMesh->GetMeshEdgeCount(); ++e)
        lSoft += lReadSmoothing->GetDirectArray().GetAt(e);
    // The values are 0 or 1, so their sum is the number of soft edges. The smooth quad has four
    // edges, and the one it shares with the hard quad is hard, which leaves 3. The hard quad's
    // other three edges add nothing.
    EXPECT_EQ(lSoft, 3);
    lRead->Destroy();
}

TEST_F(EkzWriterEkz6LayersTest, LayerBlocksNameOnlyTheRecordsWrittenNumberedAsTheyAreWritten)
{
    // Layer 0 holds nothing; layer 1 a direct polygon group (not written); layer 2 an indexed one.
    Layer(0);
    // A direct polygon group gets no record, so this element takes up a layer in the scene but no
    // number in the file.
    EkzLayerElementPolygonGroup* lSkipped = EkzLayerElementPolygonGroup::Create(mMesh, "skipped");
    lSkipped->SetMappingMode(EkzLayerElement::eByPolygon);
    lSkipped->SetReferenceMode(EkzLayerElement::eDirect);
    Layer(1).SetPolygonGroups(lSkipped);
    EkzLayerElementPolygonGroup* lGroups = EkzLayerElementPolygonGroup::Create(mMesh, "groups");
    lGroups->SetMappingMode(EkzLayerElement::eByPolygon);
    lGroups->SetReferenceMode(EkzLayerElement::eIndex);
    lGroups->GetIndexArray().Add(4);
    lGroups->GetIndexArray().Add(5);
    Layer(2).SetPolygonGroups(lGroups);

    const std::string lText = Text("EKZ201000");
    // Records are numbered in the order they are written. The indexed group sits on layer 2 of the
    // mesh but is the first one written, so it gets 0.
    EXPECT_NE(lText.find("LayerElementPolygonGroup: 0"), std::string::npos) << lText;
    EXPECT_EQ(lText.find("LayerElementPolygonGroup: 1"), std::string::npos);
    // The layer blocks are numbered the same way. Two of the three layers are written, so the
    // numbers stop at 1.
    EXPECT_EQ(lText.find("Layer: 2"), std::string::npos);
    EXPECT_EQ(lText.find("\"LayerElementPolygonGroup\"\n\t\t\t\tTypedIndex: 1"), std::string::npos);

    EkzScene* lRead = scenefile::Import(mManager, Export("EKZ201000", kBinary6), nullptr);
    ASSERT_NE(lRead, nullptr);
    EkzMesh* lMesh = scenefile::Find<EkzNode>(lRead, "node")->GetMesh();
    ASSERT_NE(lMesh, nullptr);
    // The empty layer is not written: the layers read are the two that hold an element.
    ASSERT_EQ(lMesh->GetLayerCount(), 2);
    // Layer 1 of the mesh comes back as layer 0 without its skipped group, and layer 2 comes back
    // as layer 1 with the indexed one.
    EXPECT_EQ(lMesh->GetLayer(0)->GetPolygonGroups(), nullptr);
    const EkzLayerElementPolygonGroup* lReadGroups = lMesh->GetLayer(1)->GetPolygonGroups();
    ASSERT_NE(lReadGroups, nullptr);
    EXPECT_STREQ(lReadGroups->GetName(), "groups");
    // The second polygon's group number 5 is read back as it was set, not renumbered from zero.
    EXPECT_EQ(lReadGroups->GetIndexArray().GetAt(1), 5);
    lRead->Destroy();
}

TEST_F(EkzWriterEkz6LayersTest, AMaterialsTextureStaysOnTheMaterialInTheSceneAndTheFile)
{
    EkzSurfaceLambert* lMaterial = EkzSurfaceLambert::Create(mScene, "lambert");
    mNode->AddMaterial(lMaterial);
    EkzLayerElementMaterial* lMaterials = EkzLayerElementMaterial::Create(mMesh, "");
    // One material covers the whole mesh, so the index array needs a single entry, the 0 of the
    // node's only material.
    lMaterials->SetMappingMode(EkzLayerElement::eAllSame);
    lMaterials->SetReferenceMode(EkzLayerElement::eIndexToDirect);
    lMaterials->GetIndexArray().Add(0);
    Layer(0).SetMaterials(lMaterials);
    EkzFileTexture* lTexture = EkzFileTexture::Create(mScene, "wood");
    // The texture is connected to the material's diffuse property alone. Neither the node nor a
    // layer holds it, so a texture element in the file could only be one that the writer had made.
    lMaterial->Diffuse.ConnectSrcObject(lTexture);

    // No texture element is made for the file: the scene and its material stay as they were.
    const std::string lText = Text("EKZ201000");
    EXPECT_EQ(lText.find("LayerElementTexture: "), std::string::npos);
    // One connection must remain on the material, and the layer must still have no diffuse
    // textures. Together they show that the export neither moved nor copied the texture in the
    // scene.
    EXPECT_EQ(lMaterial->Diffuse.GetSrcObjectCount(), 1);
    EXPECT_EQ(Layer(0).GetTextures(EkzLayerElement::eTextureDiffuse), nullptr);

    EkzScene* lRead = scenefile::Import(mManager, Export("EKZ201000", kBinary6), nullptr);
    ASSERT_NE(lRead, nullptr);
    EkzNode* lNode = scenefile::Find<EkzNode>(lRead, "node");
    ASSERT_NE(lNode, nullptr);
    ASSERT_EQ(lNode->GetMaterialCount(), 1);
    // The cast relies on the scene having a single material, the Lambert one made above, with the
    // count checked just before.
    EkzSurfaceLambert* lReadMaterial = static_cast<EkzSurfaceLambert*>(lNode->GetMaterial(0));
    ASSERT_EQ(lReadMaterial->Diffuse.GetSrcObjectCount(), 1);
    EXPECT_STREQ(lReadMaterial->Diffuse.GetSrcObject(0)->GetName(), "wood");
    lRead->Destroy();
}
