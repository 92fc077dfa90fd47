// The version-6 writer's shading and media records: materials with their single-value colours,
// file and layered textures, binding tables and videos, embedded or referenced, read back and
// leaving the written scene as it was.
#include "ekzsdk/core/base/ekzfile.h"
#include "ekzsdk/fileio/ekzexporter.h"
#include "ekzsdk/fileio/ekziosettings.h"
#include "ekzsdk/scene/ekzdocument.h"
#include "ekzsdk/scene/ekzlibrary.h"
#include "ekzsdk/scene/ekzthumbnail.h"
#include "ekzsdk/scene/ekzvideo.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/shading/ekzbindingtable.h"
#include "ekzsdk/scene/shading/ekzfiletexture.h"
#include "ekzsdk/scene/shading/ekzlayeredtexture.h"
#include "ekzsdk/scene/shading/ekzsurfacelambert.h"
#include "ekzsdk/scene/shading/ekzsurfacephong.h"
#include "ekzsdk/utils/ekzusernotification.h"

#include "fileio/ekz/scenefile.h"
#include "fileio/ekz/scenesnapshot.h"
#include "fileio/ekz/textedit.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace
{
// The registry's entries of the version-6 writer.
const int kBinary6 = 3;
const int kASCII6 = 4;
// Only its bytes are used, but the file has to be there: without it Bytes returns an empty string,
// and the shared-file test counts 0 embedded copies where it expects 2.
const char* const kLogo = "/usr/share/pixmaps/debian-logo.png";

// Binary mode keeps line ends and zero bytes as they are, which the comparisons byte for byte
// need. A file that cannot be opened gives an empty string.
std::string Bytes(const std::string& pPath)
{
    std::ifstream lIn(pPath, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(lIn)), std::istreambuf_iterator<char>());
}

// Counts matches from every starting position, overlapping ones too: "aa" is found twice in "aaa",
// at 0 and at 1.
size_t CountOf(const std::string& pText, const std::string& pPart)
{
    size_t lCount = 0;
    // An empty part would match at each position, so it is turned away in the loop's condition and
    // counts as 0.
    for (size_t lAt = pText.find(pPart); !pPart.empty() && lAt != std::string::npos; lAt = pText.find(pPart, lAt + 1))
        ++lCount;
    return lCount;
}

// The tests share one graph. The phong's diffuse takes the texture wood, the lambert's diffuse
// takes the layered texture with stone and sky, and each file texture has its own video as a
// source.
class EkzWriterEkz6ShadingTest : public scenefile::SceneTest
{
protected:
    void SetUp() override
    {
        // Comes first because everything below uses the manager, scene and folder of the base
        // class.
        SceneTest::SetUp();
        mSettings = EkzIOSettings::Create(mManager, "io");
        mNotes = EkzUserNotification::Create(mManager, "", "shading");
        // Sets up the entries that MissingMedia asks for later, so it has to run before an export.
        mNotes->InitAccumulator();

        EkzMesh* lMesh = EkzMesh::Create(mScene, "body");
        lMesh->InitControlPoints(3);
        EkzNode* lNode = AddNode("body", lMesh);
        mPhong = EkzSurfacePhong::Create(mScene, "phong");
        // The colours and factors are sums of powers of two, so their products are exact and
        // appear in the ASCII text as short decimals that a test can search for.
        mPhong->Diffuse.Set(EkzDouble3(0.75, 0.5, 0.25));
        mPhong->DiffuseFactor.Set(0.5);
        mPhong->TransparentColor.Set(EkzDouble3(0.5, 0.5, 0.5));
        mPhong->TransparencyFactor.Set(1.0);
        mPhong->Reflection.Set(EkzDouble3(1.0, 1.0, 1.0));
        mPhong->ReflectionFactor.Set(0.5);
        mPhong->Shininess.Set(24.0);
        lNode->AddMaterial(mPhong);
        // The second material has no specular, shininess or reflection, which lets a test see that
        // the writer invents none for it.
        mLambert = EkzSurfaceLambert::Create(mScene, "matte");
        mLambert->Emissive.Set(EkzDouble3(0.25, 0.0, 0.0));
        lNode->AddMaterial(mLambert);

        const char* const kNames[] = {"wood", "stone", "sky"};
        for (int i = 0; i < 3; ++i)
        {
            // Three copies of one image: each video carries its own file.
            const std::string lFile = mFolder.File((std::string(kNames[i]) + ".png").c_str());
            // The temporary stream closes at the end of the statement, so the copy is complete
            // before a video or texture names it.
            std::ofstream(lFile, std::ios::binary) << Bytes(kLogo);
            mVideos[i] = EkzVideo::Create(mScene, (std::string(kNames[i]) + "Clip").c_str());
            mVideos[i]->SetFileName(lFile.c_str());
            mTextures[i] = EkzFileTexture::Create(mScene, kNames[i]);
            mTextures[i]->SetFileName(lFile.c_str());
            // The media name repeats the name of the video, woodClip for wood, while the
            // connection below links the two objects.
            mTextures[i]->SetMediaName((std::string(kNames[i]) + "Clip").c_str());
            // The second scale and the left cropping depend on the index: sky, at 2, gets 3.0 and
            // 2. Textures mixed up on reading would show.
            mTextures[i]->SetUVScaling(EkzVector2(2.0, 1.0 + i));
            mTextures[i]->SetCropping(i, 1, 2, 3);
            mTextures[i]->RootProperty.ConnectSrcObject(mVideos[i]);
        }
        mPhong->Diffuse.ConnectSrcObject(mTextures[0]);
        mLayered = EkzLayeredTexture::Create(mScene, "layers");
        mLayered->RootProperty.ConnectSrcObject(mTextures[1]);
        mLayered->RootProperty.ConnectSrcObject(mTextures[2]);
        // One record for each connected texture, made before the modes are set at 0 and 1.
        mLayered->SetLayerRecordCount(2);
        mLayered->SetTextureBlendMode(0, EkzLayeredTexture::eNormal);
        // The second layer alone gets a mode other than normal, so reading index 1 shows whether
        // the modes kept their places.
        mLayered->SetTextureBlendMode(1, EkzLayeredTexture::eOverlay);
        mLambert->Diffuse.ConnectSrcObject(mLayered);
    }

    // Writes mScene and returns the path. The form is part of the name: "shading" becomes
    // shading-a.ekz in ASCII and shading.ekz in binary, so one test can write both without
    // overwriting. A failed export is recorded but does not stop the caller.
    std::string Export(int pFormat, bool pEmbedded, const char* pName = "shading")
    {
        // The settings object is shared by all exports of a test, so the option is set anew on
        // each call.
        mSettings->SetBoolProp("Export|AdvOptGrp|Ekz|EMBEDDED", pEmbedded);
        const std::string lPath = mFolder.File((std::string(pName) + (pFormat == kASCII6 ? "-a.ekz" : ".ekz")).c_str());
        EkzExporter* lExporter = EkzExporter::Create(mManager, "exporter");
        EXPECT_TRUE(lExporter->Initialize(lPath.c_str(), pFormat, mSettings));
        lExporter->SetFileExportVersion("EKZ201000");
        EXPECT_TRUE(lExporter->Export(mScene)) << lExporter->GetStatus().GetErrorString();
        lExporter->Destroy();
        return lPath;
    }

    // Counts the files listed as not embeddable. No entry means none were listed, so null gives 0.
    // The fixture does not clear the entry between exports, so a test with several of them has to
    // reckon with what the earlier ones told.
    int MissingMedia() const
    {
        EkzAccumulatorEntry* lEntry = mNotes->GetEntry(EkzUserNotification::eEmbedMediaNotify);
        return lEntry ? lEntry->GetDetailsCount() : 0;
    }

    EkzIOSettings* mSettings = nullptr;
    EkzUserNotification* mNotes = nullptr;
    EkzSurfacePhong* mPhong = nullptr;
    EkzSurfaceLambert* mLambert = nullptr;
    // Videos and textures share their index: 0 is wood, 1 is stone and 2 is sky.
    EkzVideo* mVideos[3] = {};
    EkzFileTexture* mTextures[3] = {};
    EkzLayeredTexture* mLayered = nullptr;
};
} // namespace

TEST_F(EkzWriterEkz6ShadingTest, MaterialsTexturesAndEmbeddedVideosReadBackEqualInBothForms)
{
    for (int lFormat : {kBinary6, kASCII6})
    {
        SCOPED_TRACE(lFormat == kBinary6 ? "binary" : "ascii");
        // Taken anew for each form, since the scene is written twice and each export has to leave
        // it unchanged.
        const std::string lBefore = scenesnapshot::Snapshot(*mScene);
        const std::string lPath = Export(lFormat, true);
        EXPECT_EQ(scenesnapshot::Snapshot(*mScene), lBefore);
        EkzScene* lRead = scenefile::Import(mManager, lPath, nullptr);
        ASSERT_NE(lRead, nullptr);

        EkzSurfacePhong* lPhong = scenefile::Find<EkzSurfacePhong>(lRead, "phong");
        ASSERT_NE(lPhong, nullptr);
        scenefile::ExpectSameProperties(*mPhong, *lPhong);
        // The single-value colours are the file's only: they do not come back as properties.
        EXPECT_FALSE(lPhong->RootProperty.Find("Opacity").IsValid());
        EkzSurfaceLambert* lLambert = scenefile::Find<EkzSurfaceLambert>(lRead, "matte");
        ASSERT_NE(lLambert, nullptr);
        // Find by the base class would also accept a phong, so the exact kind of the material is
        // checked apart.
        EXPECT_FALSE(lLambert->Is<EkzSurfacePhong>());
        scenefile::ExpectSameProperties(*mLambert, *lLambert);
        ASSERT_EQ(lPhong->Diffuse.GetSrcObjectCount(), 1);

        for (int i = 0; i < 3; ++i)
        {
            SCOPED_TRACE(mTextures[i]->GetName());
            EkzFileTexture* lTexture = scenefile::Find<EkzFileTexture>(lRead, mTextures[i]->GetName());
            ASSERT_NE(lTexture, nullptr);
            // The media name is compared as well as the video found below, because the texture
            // stores it as a value of its own.
            EXPECT_EQ(lTexture->GetMediaName(), mTextures[i]->GetMediaName());
            EXPECT_DOUBLE_EQ(lTexture->GetUVScaling()[1], 1.0 + i);
            EXPECT_EQ(lTexture->GetCroppingLeft(), i);
            EkzVideo* lVideo = scenefile::Find<EkzVideo>(lRead, mVideos[i]->GetName());
            ASSERT_NE(lVideo, nullptr);
            if (lFormat == kBinary6)
            {
                // Extracted beside the file: a file of its own, byte for byte the original.
                EXPECT_NE(lVideo->GetFileName(), mVideos[i]->GetFileName());
                EXPECT_EQ(Bytes(lVideo->GetFileName().Buffer()), Bytes(kLogo));
            }
            else
                EXPECT_EQ(lVideo->GetFileName(), mVideos[i]->GetFileName());
        }
        EkzLayeredTexture* lLayered = scenefile::Find<EkzLayeredTexture>(lRead, "layers");
        ASSERT_NE(lLayered, nullptr);
        ASSERT_EQ(lLayered->GetLayerRecordCount(), 2);
        // Starts with a value other than the expected one, so the overlay mode can only come from
        // the call below.
        EkzLayeredTexture::EBlendMode lMode = EkzLayeredTexture::eNormal;
        ASSERT_TRUE(lLayered->GetTextureBlendMode(1, lMode));
        EXPECT_EQ(lMode, EkzLayeredTexture::eOverlay);
        // All three images exist, so neither form may list one.
        EXPECT_EQ(MissingMedia(), 0);
        lRead->Destroy();
    }
}

// Works on the ASCII text because the computed colours exist in the file only.
TEST_F(EkzWriterEkz6ShadingTest, SingleValueColoursAreComputedForPhongAndLambertAlone)
{
    // A property of the material's own under a legacy colour's name keeps its value.
    const EkzDouble3 lOwn(9.0, 8.0, 7.0);
    // The lambert now has its own property under a name the writer also uses for a computed
    // colour. The export must not leave its result in it, which the two snapshots check.
    EkzProperty::Create(mLambert, EkzDouble3DT, "Diffuse", "", true).Set(&lOwn, eEkzDouble3);
    const std::string lBefore = scenesnapshot::Snapshot(*mScene);
    const std::string lText = textedit::ReadText(Export(kASCII6, false));
    EXPECT_EQ(scenesnapshot::Snapshot(*mScene), lBefore);
    // Cutting out one record keeps the searches below from matching a line of the other material.
    const std::string lPhong = textedit::Record(lText, "Material: \"Material::phong\"");
    ASSERT_FALSE(lPhong.empty());
    // 1 - mean(0.5, 0.5, 0.5) * 1 and mean(1, 1, 1) * 0.5.
    EXPECT_NE(textedit::LineWith(lPhong, "\"Opacity\"").find("0.5"), std::string::npos) << lPhong;
    EXPECT_NE(textedit::LineWith(lPhong, "\"Reflectivity\"").find("0.5"), std::string::npos);
    // The factor is multiplied in: (0.75, 0.5, 0.25) times 0.5.
    EXPECT_NE(textedit::LineWith(lPhong, "\"Diffuse\"").find("0.375,0.25,0.125"), std::string::npos);
    EXPECT_NE(lPhong.find("ShadingModel: \"phong\""), std::string::npos);
    const std::string lLambert = textedit::Record(lText, "Material: \"Material::matte\"");
    ASSERT_FALSE(lLambert.empty());
    // The quotes are part of the search, so a longer name such as SpecularColor would not count as
    // a match.
    for (const char* lPhongOnly : {"\"Specular\"", "\"Shininess\"", "\"Reflectivity\""})
        EXPECT_EQ(lLambert.find(lPhongOnly), std::string::npos) << lPhongOnly;
    EXPECT_NE(textedit::LineWith(lLambert, "\"Emissive\"").find("0.25,0,0"), std::string::npos) << lLambert;
    // The layered texture's version field carries its own name, and no alphas go with it.
    const std::string lLayered = textedit::Record(lText, "LayeredTexture: \"LayeredTexture::layers\"");
    ASSERT_FALSE(lLayered.empty());
    EXPECT_NE(lLayered.find("LayeredTexture: 100"), std::string::npos) << lLayered;
    EXPECT_EQ(lLayered.find("Alphas"), std::string::npos);
}

TEST_F(EkzWriterEkz6ShadingTest, OnlyABinaryFileEmbedsAndMissingFilesAreListed)
{
    {
        // Embedding is switched on here to show that the ASCII form leaves the content out even
        // when asked.
        const std::string lText = textedit::ReadText(Export(kASCII6, true));
        const std::string lVideo = textedit::Record(lText, "Video: \"Video::woodClip\"");
        ASSERT_FALSE(lVideo.empty());
        for (const char* lEmbedding : {"Content", "OriginalFilename", "OriginalFormat"})
            EXPECT_EQ(lVideo.find(lEmbedding), std::string::npos) << lEmbedding;
        // The image lies in the same folder as the exported file, so its relative name is the bare
        // file name.
        EXPECT_NE(lVideo.find("RelativeFilename: \"wood.png\""), std::string::npos) << lVideo;
    }
    // Two files gone: each is told once, the third video goes in as before.
    EkzPathUtils::Delete(mVideos[0]->GetFileName().Buffer());
    EkzPathUtils::Delete(mVideos[2]->GetFileName().Buffer());
    const std::string lPath = Export(kBinary6, true, "missing");
    // Two files are missing, wood and sky. The textures name the same files but add nothing to the
    // list, and the ASCII export above ran while all files were there.
    EXPECT_EQ(MissingMedia(), 2);
    EkzScene* lRead = scenefile::Import(mManager, lPath, nullptr);
    ASSERT_NE(lRead, nullptr);
    EkzVideo* lStone = scenefile::Find<EkzVideo>(lRead, "stoneClip");
    ASSERT_NE(lStone, nullptr);
    EXPECT_EQ(Bytes(lStone->GetFileName().Buffer()), Bytes(kLogo));
    lRead->Destroy();
}

TEST_F(EkzWriterEkz6ShadingTest, ABindingTableTellsItsDescriptionRelativeAndCarriesItWhenEmbedding)
{
    const std::string lDescription = mFolder.File("shader.xml");
    std::ofstream(lDescription, std::ios::binary) << "<shader/>";
    EkzBindingTable* lTable = EkzBindingTable::Create(mScene, "table");
    // Only the absolute location is set. The writer has to work out the relative one for the file.
    lTable->DescAbsoluteURL.Set(EkzString(lDescription.c_str()));
    lTable->AddNewEntry().SetSource("DiffuseColor");
    lTable->RootProperty.ConnectSrcObject(mPhong);
    const std::string lBefore = scenesnapshot::Snapshot(*mScene);
    const std::string lText = textedit::ReadText(Export(kASCII6, false));
    EXPECT_EQ(scenesnapshot::Snapshot(*mScene), lBefore);
    // The relative location belongs to the written file; the table in the scene must still have
    // none afterwards.
    EXPECT_TRUE(lTable->DescRelativeURL.Get().IsEmpty());
    const std::string lRecord = textedit::Record(lText, "BindingTable: \"BindingTable::table\"");
    ASSERT_FALSE(lRecord.empty());
    EXPECT_NE(textedit::LineWith(lRecord, "\"DescRelativeURL\"").find("shader.xml"), std::string::npos) << lRecord;
    EXPECT_NE(lRecord.find("Entry: \"DiffuseColor\""), std::string::npos);
    // Without embedding the record has no file block, only the locations.
    EXPECT_EQ(lRecord.find("File:"), std::string::npos);

    const std::string lPath = Export(kBinary6, true, "table");
    // The table's own "File" block is written; the file goes in once, whichever record carries it.
    const std::string lBytes = Bytes(lPath);
    // The length byte is part of the search, so a longer field name that begins with File does not
    // match: its own length byte is not 4.
    EXPECT_EQ(CountOf(lBytes, std::string("\x04") + "File"), 1u);
    EXPECT_EQ(CountOf(lBytes, "<shader/>"), 1u);
    EkzScene* lRead = scenefile::Import(mManager, lPath, nullptr);
    ASSERT_NE(lRead, nullptr);
    EkzBindingTable* lCopy = scenefile::Find<EkzBindingTable>(lRead, "table");
    ASSERT_NE(lCopy, nullptr);
    // Fatal, because the next line takes entry 0.
    ASSERT_EQ(lCopy->GetEntryCount(), 1u);
    EXPECT_STREQ(lCopy->GetEntry(0).GetSource(), "DiffuseColor");
    // The extracted copy, not the original, is what the table names now.
    const EkzString lExtracted = lCopy->DescAbsoluteURL.Get();
    EXPECT_NE(std::string(lExtracted.Buffer()), lDescription);
    EXPECT_EQ(Bytes(lExtracted.Buffer()), "<shader/>");
    lRead->Destroy();
}

TEST_F(EkzWriterEkz6ShadingTest, ADocumentsThumbnailGoesOutOneValueAByteInBothForms)
{
    EkzDocument* lDocument = EkzDocument::Create(mManager, "library");
    EkzThumbnail* lThumbnail = EkzThumbnail::Create(lDocument, "preview");
    // Format and size come before the buffer is made, because GetSizeInBytes depends on them: 64
    // by 64 pixels of 3 bytes are 12288 bytes.
    lThumbnail->SetDataFormat(EkzThumbnail::eRGB_24);
    lThumbnail->SetSize(EkzThumbnail::e64x64);
    std::vector<unsigned char> lImage(static_cast<size_t>(lThumbnail->GetSizeInBytes()));
    // The cast wraps the pattern at 256: the first bytes are 0, 7, 14 and 21, and byte 37 is 259 -
    // 256 = 3. Values above 127 therefore occur too, and have to be written as unsigned.
    for (size_t i = 0; i < lImage.size(); ++i)
        lImage[i] = static_cast<unsigned char>(i * 7);
    lThumbnail->SetThumbnailImage(lImage.data());
    // A thumbnail without a size has no record.
    EkzThumbnail::Create(lDocument, "unsized");
    for (int lFormat : {kBinary6, kASCII6})
    {
        SCOPED_TRACE(lFormat);
        const std::string lPath = mFolder.File(lFormat == kASCII6 ? "library-a.ekz" : "library.ekz");
        EkzExporter* lExporter = EkzExporter::Create(mManager, "exporter");
        ASSERT_TRUE(lExporter->Initialize(lPath.c_str(), lFormat, mSettings));
        lExporter->SetFileExportVersion("EKZ201000");
        // The document itself is exported here, not mScene, so the fixture's Export helper does
        // not fit.
        EXPECT_TRUE(lExporter->Export(lDocument)) << lExporter->GetStatus().GetErrorString();
        lExporter->Destroy();
        // Only the ASCII form can be searched as text. For the binary form the success of the
        // export is what this test asks for.
        if (lFormat != kASCII6)
            continue;
        const std::string lText = textedit::ReadText(lPath);
        const std::string lRecord = textedit::Record(lText, "Thumbnail: \"Thumbnail::preview\"");
        ASSERT_FALSE(lRecord.empty());
        EXPECT_NE(lRecord.find("ImageData: 0,7,14,21"), std::string::npos) << lRecord.substr(0, 400);
        EXPECT_EQ(lText.find("Thumbnail::unsized"), std::string::npos);
    }
}

// The order in the file matters here as much as the content, so the test works on positions in the
// ASCII text.
TEST_F(EkzWriterEkz6ShadingTest, AReferencingMaterialComesAfterTheOthersAndRepeatsNothingOfItsReference)
{
    // The library belongs to the manager and not to the scene, so the shared material is
    // referenced from outside what is exported.
    EkzLibrary* lLibrary = EkzLibrary::Create(mManager, "lib");
    EkzSurfacePhong* lShared = EkzSurfacePhong::Create(lLibrary, "shared");
    lShared->Diffuse.Set(EkzDouble3(0.5, 0.5, 0.5));
    // Connected first, written after the material without reference.
    lShared->Clone(EkzObject::eReferenceClone, mScene)->SetName("clone");
    // Made after the clone, so it can stand before it in the file only if the writer sorts by
    // reference.
    EkzSurfacePhong::Create(mScene, "plain");
    const std::string lText = textedit::ReadText(Export(kASCII6, false));
    const size_t lClone = lText.find("Material: \"Material::clone\"");
    const size_t lPlain = lText.find("Material: \"Material::plain\"");
    ASSERT_NE(lClone, std::string::npos);
    ASSERT_NE(lPlain, std::string::npos);
    EXPECT_LT(lPlain, lClone);
    // The search starts at the clone's position, so the record cut out is the one whose order was
    // just checked.
    const std::string lRecord = textedit::Record(lText.substr(lClone), "Material: \"Material::clone\"");
    EXPECT_NE(lRecord.find("ReferenceTo"), std::string::npos) << lRecord;
    // Nothing was changed on the clone after it was made, so everything listed here would only
    // repeat the shared material.
    for (const char* lLeftOut : {"ShadingModel", "MultiLayer", "\"Diffuse\"", "\"Opacity\""})
        EXPECT_EQ(lRecord.find(lLeftOut), std::string::npos) << lLeftOut << "\n" << lRecord;
}


TEST_F(EkzWriterEkz6ShadingTest, TwoVideosOfOneFileCarryItOnceAndBothReadItBack)
{
    // The stone clip uses the wood clip's file: three videos, two files.
    mVideos[1]->SetFileName(mVideos[0]->GetFileName().Buffer());
    // The texture follows its video, so that nothing in the scene names stone.png any more.
    mTextures[1]->SetFileName(mVideos[0]->GetFileName().Buffer());
    const std::string lPath = Export(kBinary6, true, "shared");
    EXPECT_EQ(MissingMedia(), 0);
    // All the images have the same bytes, so this counts embedded files whatever their names: one
    // for wood and stone together, and one for sky.
    EXPECT_EQ(CountOf(Bytes(lPath), Bytes(kLogo)), 2u);
    EkzScene* lRead = scenefile::Import(mManager, lPath, nullptr);
    ASSERT_NE(lRead, nullptr);
    EkzVideo* lWood = scenefile::Find<EkzVideo>(lRead, "woodClip");
    EkzVideo* lStone = scenefile::Find<EkzVideo>(lRead, "stoneClip");
    ASSERT_NE(lWood, nullptr);
    ASSERT_NE(lStone, nullptr);
    // The path must be that of an extracted copy. Together with the next check this means that
    // both clips share a single one.
    EXPECT_NE(lStone->GetFileName(), mVideos[1]->GetFileName());
    EXPECT_EQ(lStone->GetFileName(), lWood->GetFileName());
    EXPECT_EQ(Bytes(lStone->GetFileName().Buffer()), Bytes(kLogo));
    lRead->Destroy();
}

TEST_F(EkzWriterEkz6ShadingTest, ASkippedDescriptionPropertyKeepsTheTablesFileBlocksOut)
{
    const std::string lDescription = mFolder.File("skipped.xml");
    const std::string kContent = "<shader name=\"skipped\"/>";
    std::ofstream(lDescription, std::ios::binary) << kContent;
    EkzBindingTable* lTable = EkzBindingTable::Create(mScene, "table");
    lTable->DescAbsoluteURL.Set(EkzString(lDescription.c_str()));
    lTable->RootProperty.ConnectSrcObject(mPhong);
    // The names to skip are children of this property, one string for each.
    EkzProperty lSkipped = mSettings->GetProperty("Export|AdvOptGrp|Ekz|Embedded_Skipped_Properties");
    ASSERT_TRUE(lSkipped.IsValid());
    // The binary name of the table's "File" field: its length byte, then the name.
    const std::string kFileField = std::string("\x04") + "File";
    // Either name skips; one that names another property does not.
    for (const char* lName : {"DescAbsoluteURL", "DescRelativeURL", "thumbnail"})
    {
        SCOPED_TRACE(lName);
        // Removes the name of the round before, so that each export skips exactly one property.
        lSkipped.DestroyChildren();
        EkzProperty lChild = EkzProperty::Create(lSkipped, EkzStringDT, "#0", "", false);
        const EkzString lValue(lName);
        lChild.Set(&lValue, eEkzString);
        // Two of the three rounds skip the description. The third names an unrelated property and
        // shows that a filled list alone does not keep the file out.
        const bool lSkips = std::string(lName) != "thumbnail";
        // The skipped name serves as the file name too, which gives each round a file of its own.
        const std::string lBytes = Bytes(Export(kBinary6, true, lName));
        EXPECT_EQ(CountOf(lBytes, kFileField), lSkips ? 0u : 1u);
        // The clip made for the description carries the file unless the option skips it; the
        // table never repeats it.
        EXPECT_EQ(CountOf(lBytes, kContent), lSkips ? 0u : 1u);
    }
}
