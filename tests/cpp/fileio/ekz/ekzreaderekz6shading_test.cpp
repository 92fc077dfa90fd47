// The version-6 reader's materials, textures, binding tables, thumbnails, caches and videos, from
// files written field by field; embedded files come out byte for byte into the media folder.
#include "ekzsdk/fileio/ekz/ekzreaderekz6.h"

#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekzimporter.h"
#include "ekzsdk/fileio/ekziosettings.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/ekzthumbnail.h"
#include "ekzsdk/scene/ekzvideo.h"
#include "ekzsdk/scene/geometry/ekzcache.h"
#include "ekzsdk/scene/shading/ekzbindingtable.h"
#include "ekzsdk/scene/shading/ekzfiletexture.h"
#include "ekzsdk/scene/shading/ekzlayeredtexture.h"
#include "ekzsdk/scene/shading/ekzsurfacelambert.h"
#include "ekzsdk/scene/shading/ekzsurfacephong.h"

#include "fileio/ekz/handfile.h"
#include "fileio/ekz/handrecords6.h"
#include "fileio/ekz/tempfolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace handfile;

namespace
{
// Builds materials, textures, binding tables, thumbnails, videos and caches field by field in a
// temporary folder, reads the file back and compares the resulting objects with what was written.
// Most tests hand their object bodies to ReadObjects, which writes the file and reads it into
// mScene, and then fetch results with Source by bare name and type. The last test writes its own
// file, as it needs two object types. Tests that read twice into the same scene destroy the
// objects of the first round, so that Source cannot return a stale one. This path is read from
// disk as the content of the embedded video.
const char* const kLogo = "/usr/share/pixmaps/debian-logo.png";

// Reads in binary mode so that no byte is translated. A file that cannot be opened gives an empty
// vector and no error, so a caller comparing two files should first know that one has content.
std::vector<char> Bytes(const std::string& pPath)
{
    std::ifstream lIn(pPath, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(lIn), std::istreambuf_iterator<char>());
}

// The stream is a temporary, so it is flushed and closed at the end of the statement and the file
// is complete when the function returns. Nothing is added after the text, and an existing file is
// overwritten.
void Text(const std::string& pPath, const char* pText)
{
    std::ofstream(pPath, std::ios::binary) << pText;
}

// Must be called inside a Properties6 body, as the callers do, because it writes one property
// record and not the block around it.
void StringProperty(EkzIO& pIO, const char* pName, const char* pValue)
{
    Property(pIO, false, pName, "KString", "", "", [&](EkzIO& pOut) { pOut.FieldWriteS(pValue); });
}

// Gives each test its own manager, scene, settings and folder, so options set or classes
// registered by one test do not reach another. ReadObjects may be called repeatedly: it rewrites
// the same path but keeps adding to the same scene.
class EkzReaderEkz6ShadingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The manager has to come first, since the settings, scene and importer are created from
        // it.
        mManager = EkzManager::Create();
        mSettings = EkzIOSettings::Create(mManager, IOSROOT);
        mScene = EkzScene::Create(mManager, "scene");
        mImporter = EkzImporter::Create(mManager, "");
        mImporter->SetIOSettings(mSettings);
        mPath = mFolder.File("shading.ekz");
    }
    // Only the manager is destroyed here. The other objects were created from it and get no
    // separate release in this fixture.
    void TearDown() override { mManager->Destroy(); }

    // The objects of one type in a binary version-6 file, read into the scene.
    bool ReadObjects(const char* pType, const Body& pObjects)
    {
        Write(mPath,
              [&](EkzIO& pIO)
              {
                  // The definitions precede the objects and give a count of 1 whatever pObjects
                  // writes. The material test, for example, writes seven objects under it.
                  Definitions(pIO, {{pType, 1, Body()}});
                  Block(pIO, "Objects", pObjects);
              },
              6100, true);
        // The reader reports into mStatus, which the tests print when the read fails.
        EkzReaderEkz6 lReader(*mManager, *mImporter, 0, mStatus);
        lReader.SetIOSettings(mSettings);
        // Read runs only if the file opened. The objects stay in mScene after the local reader is
        // gone.
        return lReader.FileOpen(mPath.c_str()) && lReader.Read(mScene);
    }

    // Searches the objects connected as sources to the scene's root property and returns the first
    // match, or null. The name is compared exactly and without its class prefix, so
    // "Material::plain" is found as "plain".
    template <class T> T* Source(const char* pName) const
    {
        for (int i = 0; i < mScene->RootProperty.GetSrcObjectCount(); ++i)
        {
            EkzObject* lObject = mScene->RootProperty.GetSrcObject(i);
            // The type test comes before the cast and is part of the match: an object with the
            // right name but another class is passed over, so a null result can mean a wrong class
            // as well as a missing object.
            if (lObject && std::strcmp(lObject->GetName(), pName) == 0 && lObject->Is<T>())
                return static_cast<T*>(lObject);
        }
        return nullptr;
    }

    // Holds the file under test and the side files. Extracted media is expected below this folder
    // too.
    TempFolder mFolder;
    std::string mPath;
    EkzStatus mStatus;
    EkzManager* mManager = nullptr;
    EkzIOSettings* mSettings = nullptr;
    EkzScene* mScene = nullptr;
    EkzImporter* mImporter = nullptr;
};

// The shading model decides the class. An empty one and "bLiNn" give a Phong, "lambert" gives a
// Lambert, and the unknown "Toon" gives a general surface material that keeps the name.
TEST_F(EkzReaderEkz6ShadingTest, MaterialsTakeTheirShadingModelAndOlderColoursConvertOnce)
{
    // Writes the same properties under either version number, so a difference between "old" and
    // "new" can only come from the version.
    const auto lOpacity = [](EkzIO& pIO, int pVersion)
    {
        pIO.FieldWriteI("Version", pVersion);
        Properties6(pIO, false,
                    [](EkzIO& pOut)
                    {
                        Property(pOut, false, "Opacity", "double", "Number", "",
                                 [](EkzIO& pValue) { pValue.FieldWriteD(0.25); });
                        Property(pOut, false, "Diffuse", "ColorRGB", "Color", "",
                                 [](EkzIO& pValue)
                                 {
                                     pValue.FieldWriteD(0.5);
                                     pValue.FieldWriteD(0.25);
                                     pValue.FieldWriteD(1.0);
                                 });
                    });
    };
    ASSERT_TRUE(ReadObjects("Material",
                            [&](EkzIO& pIO)
                            {
                                Object6(pIO, "Material", "Material::plain", "", [](EkzIO& pIn)
                                        { pIn.FieldWriteI("Version", 102); });
                                Object6(pIO, "Material", "Material::blinn", "bLiNn", Body());
                                // Here the subtype is empty and the model comes from a field
                                // inside the object instead.
                                Object6(pIO, "Material", "Material::toon", "", [](EkzIO& pIn)
                                        { pIn.FieldWriteS("ShadingModel", "Toon"); });
                                Object6(pIO, "Material", "Material::lambert", "lambert", Body());
                                Object6(pIO, "Material", "Material::old", "Phong",
                                        [&](EkzIO& pIn) { lOpacity(pIn, 101); });
                                Object6(pIO, "Material", "Material::new", "Phong",
                                        [&](EkzIO& pIn) { lOpacity(pIn, 102); });
                                // A second block of a name is not read.
                                Object6(pIO, "Material", "Material::plain", "Lambert", Body());
                            }))
        << mStatus.GetErrorString();
    EXPECT_NE(Source<EkzSurfacePhong>("plain"), nullptr);
    EXPECT_NE(Source<EkzSurfacePhong>("blinn"), nullptr);
    EXPECT_NE(Source<EkzSurfaceLambert>("lambert"), nullptr);
    EkzSurfaceMaterial* lToon = Source<EkzSurfaceMaterial>("toon");
    ASSERT_NE(lToon, nullptr);
    // Being found as an EkzSurfaceMaterial is not enough, because a Lambert would match that as
    // well. This check rules out a fallback to Lambert.
    EXPECT_FALSE(lToon->Is<EkzSurfaceLambert>());
    EXPECT_EQ(lToon->ShadingModel.Get(), EkzString("Toon"));

    EkzSurfacePhong* lOld = Source<EkzSurfacePhong>("old");
    ASSERT_NE(lOld, nullptr);
    // Opacity turns into its complement: 1 - 0.25 = 0.75.
    EXPECT_DOUBLE_EQ(lOld->TransparencyFactor.Get(), 0.75);
    // The colour is taken over unchanged, its second component still 0.25, and the factor stays
    // 1.0, so the colour is not scaled twice.
    EXPECT_DOUBLE_EQ(lOld->Diffuse.Get()[1], 0.25);
    EXPECT_DOUBLE_EQ(lOld->DiffuseFactor.Get(), 1.0);
    // Converted once, the older names leave the material.
    EXPECT_FALSE(lOld->RootProperty.Find("Opacity").IsValid());
    EkzSurfacePhong* lNew = Source<EkzSurfacePhong>("new");
    ASSERT_NE(lNew, nullptr);
    // From version 102 on, "Opacity" is not converted, so the factor keeps its default. It is
    // compared with a newly made Phong and not a fixed number, so the check follows the class if
    // the default changes.
    EXPECT_DOUBLE_EQ(lNew->TransparencyFactor.Get(), EkzSurfacePhong::Create(mManager, "x")->TransparencyFactor.Get());
}

TEST_F(EkzReaderEkz6ShadingTest, AHostMaterialClassThatIsNoSurfaceMaterialLeavesTheChoiceToTheModel)
{
    // Registers the name with the plain object class, which is no surface material. The reader
    // must not create that class for a material but go on to choose by the "Lambert" model. The
    // registration is on this test's manager.
    mManager->Internal_RegisterEkzClass("HLVRSurfaceMaterialDefinition", EkzObject::ClassId);
    ASSERT_TRUE(ReadObjects("Material",
                            [](EkzIO& pIO) { Object6(pIO, "Material", "Material::hosted", "Lambert", Body()); }))
        << mStatus.GetErrorString();
    EXPECT_NE(Source<EkzSurfaceLambert>("hosted"), nullptr);
}

TEST_F(EkzReaderEkz6ShadingTest, TexturesReadNamesPlacementAlphaSourceAndCroppingInFileOrder)
{
    ASSERT_TRUE(ReadObjects("Texture",
                            [&](EkzIO& pIO)
                            {
                                // Writes one texture whose fields are alike except for the name
                                // and the alpha source, so the cases below differ in nothing else.
                                const auto lTexture = [&](const char* pName, const char* pAlpha)
                                {
                                    Object6(pIO, "Texture", (std::string("Texture::") + pName).c_str(), "",
                                            [&](EkzIO& pIn)
                                            {
                                                // The field differs from the object's own name on
                                                // purpose. The lookups below use "black_renamed" and
                                                // so on, which shows that "TextureName" replaces the
                                                // name and loses its prefix.
                                                pIn.FieldWriteS("TextureName", (std::string("Texture::") + pName + "_renamed").c_str());
                                                pIn.FieldWriteS("Media", "Video::clip");
                                                pIn.FieldWriteBegin("ModelUVTranslation");
                                                pIn.FieldWriteD(0.5);
                                                pIn.FieldWriteD(0.25);
                                                pIn.FieldWriteEnd();
                                                pIn.FieldWriteS("Texture_Alpha_Source", pAlpha);
                                                pIn.FieldWriteBegin("Cropping");
                                                // Four distinct values, so a swapped pair shows up:
                                                // the order in the file is left, right, top, bottom.
                                                for (int lValue : {1, 2, 3, 4})
                                                    pIn.FieldWriteI(lValue);
                                                pIn.FieldWriteEnd();
                                            });
                                };
                                lTexture("black", "Alpha_Black");
                                // Differs from the first texture in letter case alone. Unlike
                                // shading models, alpha sources are matched with case, so this one
                                // ends up as eNone.
                                lTexture("cased", "alpha_black");
                                lTexture("intensity", "RGB_Intensity");
                            }))
        << mStatus.GetErrorString();
    struct Case
    {
        const char* mName;
        EkzTexture::EAlphaSource mAlpha;
    };
    for (const Case& lCase : {Case{"black_renamed", EkzTexture::eBlack}, Case{"cased_renamed", EkzTexture::eNone},
                              Case{"intensity_renamed", EkzTexture::eRGBIntensity}})
    {
        SCOPED_TRACE(lCase.mName);
        EkzFileTexture* lTexture = Source<EkzFileTexture>(lCase.mName);
        ASSERT_NE(lTexture, nullptr);
        EXPECT_EQ(lTexture->GetAlphaSource(), lCase.mAlpha);
        EXPECT_EQ(lTexture->GetCroppingLeft(), 1);
        EXPECT_EQ(lTexture->GetCroppingRight(), 2);
        EXPECT_EQ(lTexture->GetCroppingTop(), 3);
        EXPECT_EQ(lTexture->GetCroppingBottom(), 4);
        EXPECT_DOUBLE_EQ(lTexture->GetUVTranslation()[0], 0.5);
        EXPECT_DOUBLE_EQ(lTexture->GetUVTranslation()[1], 0.25);
        // Written as "Video::clip"; the media name is kept without the prefix.
        EXPECT_EQ(lTexture->GetMediaName(), EkzString("clip"));
    }
}

TEST_F(EkzReaderEkz6ShadingTest, LayeredTextureBlendModesOutOfRangeReadAsNormal)
{
    ASSERT_TRUE(ReadObjects("LayeredTexture",
                            [](EkzIO& pIO)
                            {
                                Object6(pIO, "LayeredTexture", "LayeredTexture::layers", "",
                                        [](EkzIO& pIn)
                                        {
                                            pIn.FieldWriteBegin("BlendModes");
                                            // One mode that is in range, one above the range and
                                            // one below it.
                                            for (int lMode : {3, 31, -1})
                                                pIn.FieldWriteI(lMode);
                                            pIn.FieldWriteEnd();
                                        });
                            }))
        << mStatus.GetErrorString();
    EkzLayeredTexture* lLayers = Source<EkzLayeredTexture>("layers");
    ASSERT_NE(lLayers, nullptr);
    // Bad modes do not remove their layers. Dropping them would shift the modes of later layers to
    // the wrong index.
    ASSERT_EQ(lLayers->GetLayerRecordCount(), 3);
    const EkzLayeredTexture::EBlendMode kModes[] = {static_cast<EkzLayeredTexture::EBlendMode>(3),
                                                    EkzLayeredTexture::eNormal, EkzLayeredTexture::eNormal};
    for (int i = 0; i < 3; ++i)
    {
        EkzLayeredTexture::EBlendMode lMode = EkzLayeredTexture::eOverlay;
        // Starts away from the expected 1.0, so the value must come from the call. The file holds
        // no alphas, so 1.0 is what a layer gets by default.
        double lAlpha = 0.0;
        EXPECT_TRUE(lLayers->GetTextureBlendMode(i, lMode));
        EXPECT_TRUE(lLayers->GetTextureAlpha(i, lAlpha));
        EXPECT_EQ(lMode, kModes[i]) << i;
        EXPECT_EQ(lAlpha, 1.0) << i;
    }
}

TEST_F(EkzReaderEkz6ShadingTest, BindingTableEntriesAndEmbeddedDescriptionsJoinedInTheUrls)
{
    const std::string lSource = mFolder.File("source");
    // The folder must exist before Text runs, because std::ofstream creates files but not
    // directories.
    ASSERT_TRUE(EkzPathUtils::Create((lSource + "/").c_str()));
    Text(lSource + "/first.xml", "<first/>");
    Text(lSource + "/second.xml", "<second/>");
    // Reads the same content with extraction on and then off. The scene is not cleared between the
    // rounds, so the table is destroyed at the end of each.
    for (bool lExtract : {true, false})
    {
        SCOPED_TRACE(lExtract ? "extracting" : "not extracting");
        mSettings->SetBoolProp("Import|AdvOptGrp|FileFormat|Ekz|ExtractEmbeddedData", lExtract);
        ASSERT_TRUE(ReadObjects(
            "BindingTable",
            [&](EkzIO& pIO)
            {
                Object6(pIO, "BindingTable", "BindingTable::table", "",
                        [&](EkzIO& pIn)
                        {
                            // Gives the URL a value before any "File" block is read. Extraction
                            // must replace it, and without extraction it must survive.
                            Properties6(pIn, false,
                                        [](EkzIO& pOut) { StringProperty(pOut, "DescAbsoluteURL", "kept"); });
                            pIn.FieldWriteBegin("Entry");
                            // The order is source, source type, destination, destination type;
                            // GetEntryType(true) below returns the second and GetEntryType(false)
                            // the fourth.
                            for (const char* lText : {"diffuse", "EkzPropertyEntry", "color", "EkzSemanticEntry"})
                                pIn.FieldWriteS(lText);
                            pIn.FieldWriteEnd();
                            pIn.FieldWriteBegin("Entry");
                            // An entry with one text instead of four still counts as an entry. Its
                            // source is "short" and its destination is empty.
                            pIn.FieldWriteS("short");
                            pIn.FieldWriteEnd();
                            // A name without a file part is never extracted.
                            for (const char* lName : {"first.xml", "second.xml", ".."})
                            {
                                const std::string lFile = lSource + "/" + lName;
                                Block(pIn, "File",
                                      [&](EkzIO& pFile)
                                      {
                                          pFile.FieldWriteS("Filename", lFile.c_str());
                                          pFile.FieldWriteS("RelativeFilename", lName);
                                          pFile.FieldWriteBegin("Content");
                                          // With ".." the path is a folder and has no bytes to
                                          // embed, so its "Content" field is written empty.
                                          if (std::strcmp(lName, "..") != 0)
                                              pFile.FieldWriteEmbeddedFile(lFile.c_str(), lName);
                                          pFile.FieldWriteEnd();
                                      });
                            }
                        });
            }))
            << mStatus.GetErrorString();
        EkzBindingTable* lTable = Source<EkzBindingTable>("table");
        ASSERT_NE(lTable, nullptr);
        ASSERT_EQ(lTable->GetEntryCount(), 2u);
        EXPECT_STREQ(lTable->GetEntry(0).GetSource(), "diffuse");
        EXPECT_STREQ(lTable->GetEntry(0).GetEntryType(true), "EkzPropertyEntry");
        EXPECT_STREQ(lTable->GetEntry(0).GetDestination(), "color");
        EXPECT_STREQ(lTable->GetEntry(0).GetEntryType(false), "EkzSemanticEntry");
        EXPECT_STREQ(lTable->GetEntry(1).GetSource(), "short");
        EXPECT_STREQ(lTable->GetEntry(1).GetDestination(), "");
        if (!lExtract)
        {
            EXPECT_EQ(lTable->DescAbsoluteURL.Get(), EkzString("kept"));
            EXPECT_EQ(lTable->DescRelativeURL.Get(), EkzString(""));
            // This branch leaves the loop body early, so it needs its own Destroy call.
            lTable->Destroy();
            continue;
        }
        const std::string lAbsolute = lTable->DescAbsoluteURL.Get().Buffer();
        // The paths of the extracted files are joined by '|'. Exactly one bar means two paths, so
        // the ".." entry has added neither a path nor an empty part.
        const size_t lBar = lAbsolute.find('|');
        ASSERT_NE(lBar, std::string::npos) << lAbsolute;
        EXPECT_EQ(lAbsolute.find('|', lBar + 1), std::string::npos) << lAbsolute;
        // The part before the bar is the first file written and the part after it the second, so
        // the URL keeps the file order.
        EXPECT_EQ(Bytes(lAbsolute.substr(0, lBar)), Bytes(lSource + "/first.xml"));
        EXPECT_EQ(Bytes(lAbsolute.substr(lBar + 1)), Bytes(lSource + "/second.xml"));
        // The extracted copies lie in a folder whose name ends in ".ekm", not in the source folder
        // the content came from.
        EXPECT_NE(lAbsolute.find(".ekm/"), std::string::npos) << lAbsolute;
        EXPECT_EQ(std::string(lTable->DescRelativeURL.Get().Buffer()).find('|') != std::string::npos, true);
        lTable->Destroy();
    }
}

TEST_F(EkzReaderEkz6ShadingTest, ThumbnailsKeepAnImageOnlyOfTheirSizesByteCount)
{
    // Writes a thumbnail with a stated size and a freely chosen number of image values, so the two
    // can disagree.
    const auto lThumbnail = [](EkzIO& pIO, const char* pName, int pSize, int pBytes)
    {
        Object6(pIO, "Thumbnail", pName, "",
                [&](EkzIO& pIn)
                {
                    pIn.FieldWriteI("Version", 100);
                    pIn.FieldWriteI("Format", 0);
                    pIn.FieldWriteI("Size", pSize);
                    pIn.FieldWriteI("ImageEncoding", 0);
                    pIn.FieldWriteBegin("ImageData");
                    // Each value is one byte of the image, written as an integer with 256 added.
                    // Only the low byte may be kept: value 1 is written as 257 and must read as 1.
                    for (int i = 0; i < pBytes; ++i)
                        pIn.FieldWriteI(i + 256);
                    pIn.FieldWriteEnd();
                });
    };
    ASSERT_TRUE(ReadObjects("Thumbnail",
                            [&](EkzIO& pIO)
                            {
                                // 64 * 64 * 3 = 12288 values, just what an image of this size
                                // needs at three bytes per pixel.
                                lThumbnail(pIO, "Thumbnail::exact", 64, 64 * 64 * 3);
                                lThumbnail(pIO, "Thumbnail::short", 64, 100);
                                lThumbnail(pIO, "Thumbnail::none", 0, 12);
                            }))
        << mStatus.GetErrorString();
    EkzThumbnail* lExact = Source<EkzThumbnail>("exact");
    ASSERT_NE(lExact, nullptr);
    ASSERT_NE(lExact->GetThumbnailImage(), nullptr);
    EXPECT_EQ(lExact->GetThumbnailImage()[1], 1);
    // Index 300 is written as 556, whose low byte is 44, the same as 300 & 0xff.
    EXPECT_EQ(lExact->GetThumbnailImage()[300], 300 & 0xff);
    EkzThumbnail* lShort = Source<EkzThumbnail>("short");
    ASSERT_NE(lShort, nullptr);
    const unsigned char* lImage = lShort->GetThumbnailImage();
    // With 100 of 12288 values the image must be rejected whole. Either no image or an untouched
    // one passes; byte 1 would be 1 if the partial data had been copied.
    EXPECT_TRUE(!lImage || lImage[1] == 0);
    EkzThumbnail* lNone = Source<EkzThumbnail>("none");
    ASSERT_NE(lNone, nullptr);
    // A size of 0 leaves the thumbnail unsized, although 12 image values follow it.
    EXPECT_EQ(lNone->GetSize(), EkzThumbnail::eNotSet);
}

TEST_F(EkzReaderEkz6ShadingTest, VideoContentIsExtractedByteForByteAndOriginalFieldsNeedTheVersion)
{
    // Both rounds read the same two videos into one scene; the option alone decides whether "logo"
    // points at an extracted copy or at the path stored in its property.
    for (bool lExtract : {true, false})
    {
        SCOPED_TRACE(lExtract ? "extracting" : "not extracting");
        mSettings->SetBoolProp("Import|AdvOptGrp|FileFormat|Ekz|ExtractEmbeddedData", lExtract);
        ASSERT_TRUE(ReadObjects("Video",
                                [&](EkzIO& pIO)
                                {
                                    Object6(pIO, "Video", "Video::logo", "Clip",
                                            [&](EkzIO& pIn)
                                            {
                                                Properties6(pIn, false,
                                                            [](EkzIO& pOut) { StringProperty(pOut, "Path", kLogo); });
                                                pIn.FieldWriteB("UseMipMap", true);
                                                // Comes before the two original fields, which are
                                                // taken into account only in a video with a version.
                                                // The second video has the same fields without it.
                                                pIn.FieldWriteI("Version", 101);
                                                pIn.FieldWriteB("OriginalFormat", true);
                                                pIn.FieldWriteS("OriginalFilename", "original.png");
                                                // Names a file that does not exist. The file name
                                                // must come from the "Path" property or the
                                                // extracted copy, never from this field.
                                                pIn.FieldWriteS("Filename", "/nowhere/ignored.png");
                                                pIn.FieldWriteS("RelativeFilename", "debian-logo.png");
                                                pIn.FieldWriteBegin("Content");
                                                pIn.FieldWriteEmbeddedFile(kLogo, "debian-logo.png");
                                                pIn.FieldWriteEnd();
                                            });
                                    Object6(pIO, "Video", "Video::unversioned", "Clip",
                                            [](EkzIO& pIn)
                                            {
                                                pIn.FieldWriteB("OriginalFormat", true);
                                                pIn.FieldWriteS("OriginalFilename", "original.png");
                                                pIn.FieldWriteS("Filename", "/nowhere/ignored.png");
                                            });
                                }))
            << mStatus.GetErrorString();
        EkzVideo* lVideo = Source<EkzVideo>("logo");
        ASSERT_NE(lVideo, nullptr);
        EXPECT_TRUE(lVideo->ImageTextureGetMipMap());
        EXPECT_TRUE(lVideo->GetOriginalFormat());
        EXPECT_STREQ(lVideo->GetOriginalFilename(), "original.png");
        const std::string lName = lVideo->GetFileName().Buffer();
        if (lExtract)
        {
            EXPECT_NE(lName, kLogo);
            // Position 0 means the name starts with the temporary folder, so the copy was written
            // below it and not next to the source.
            EXPECT_EQ(lName.find(mFolder.mPath), 0u) << lName;
            const std::vector<char> lOriginal = Bytes(kLogo);
            // Needed before the comparison: Bytes returns an empty vector for an unreadable file,
            // and two empty vectors would compare equal.
            ASSERT_FALSE(lOriginal.empty());
            EXPECT_EQ(Bytes(lName), lOriginal);
        }
        else
        {
            // Nothing was extracted, so the video keeps the path from its property.
            EXPECT_EQ(lName, kLogo);
        }
        EkzVideo* lUnversioned = Source<EkzVideo>("unversioned");
        ASSERT_NE(lUnversioned, nullptr);
        EXPECT_STRNE(lUnversioned->GetOriginalFilename(), "original.png");
        // "Filename" is the only path this video has, and it is still not used, so the name stays
        // empty.
        EXPECT_EQ(lUnversioned->GetFileName(), EkzString(""));
        // Both videos go before the next round; otherwise Source would find the old ones first and
        // check the wrong read.
        lVideo->Destroy();
        lUnversioned->Destroy();
    }
}

TEST_F(EkzReaderEkz6ShadingTest, CachesAndTexturesMissingTheirFileFindItBesideTheReadFile)
{
    // The side files have to be in place before the read, since the reader looks for them on disk
    // while resolving the paths.
    ASSERT_TRUE(EkzPathUtils::Create((mFolder.mPath + "/caches/").c_str()));
    Text(mFolder.File("caches/points.mc"), "cache");
    Text(mFolder.File("wood.png"), "png");
    // A directory with the name of an image. It exists on disk, so a plain existence check would
    // wrongly accept it.
    ASSERT_TRUE(EkzPathUtils::Create((mFolder.mPath + "/folder.png/").c_str()));
    // Written here and not through ReadObjects, which defines a single object type, while this
    // file holds caches and textures.
    Write(mPath,
          [&](EkzIO& pIO)
          {
              Definitions(pIO, {{"Cache", 1, Body()}, {"Texture", 1, Body()}});
              Block(pIO, "Objects",
                    [&](EkzIO& pOut)
                    {
                        Object6(pOut, "Cache", "Cache::points", "",
                                [](EkzIO& pIn)
                                {
                                    Properties6(pIn, false,
                                                [](EkzIO& pRecords)
                                                {
                                                    StringProperty(pRecords, "CacheFileName", "caches/points.mc");
                                                    // The absolute path leads nowhere but the relative
                                                    // one matches a file beside the read file, which is
                                                    // what lets the reader repair it.
                                                    StringProperty(pRecords, "CacheAbsoluteFileName", "/gone/points.mc");
                                                });
                                });
                        for (const char* lName : {"wood.png", "folder.png"})
                            Object6(pOut, "Texture", (std::string("Texture::") + lName).c_str(), "",
                                    [&](EkzIO& pIn)
                                    {
                                        // Both textures have a stale absolute name and a relative
                                        // name that exists on disk, once as a file and once as a
                                        // folder.
                                        pIn.FieldWriteS("FileName", (std::string("/gone/") + lName).c_str());
                                        pIn.FieldWriteS("RelativeFilename", lName);
                                    });
                    });
          },
          6100, true);
    EkzReaderEkz6 lReader(*mManager, *mImporter, 0, mStatus);
    lReader.SetIOSettings(mSettings);
    ASSERT_TRUE(lReader.FileOpen(mPath.c_str()) && lReader.Read(mScene)) << mStatus.GetErrorString();
    EkzCache* lCache = Source<EkzCache>("points");
    ASSERT_NE(lCache, nullptr);
    EkzString lRelative, lAbsolute;
    lCache->GetCacheFileName(lRelative, lAbsolute);
    EXPECT_EQ(lRelative, EkzString("caches/points.mc"));
    // The stored "/gone/points.mc" has been replaced by the relative name resolved against the
    // folder of the file being read. The relative name itself is unchanged.
    EXPECT_EQ(std::string(lAbsolute.Buffer()), mFolder.File("caches/points.mc"));
    EkzFileTexture* lWood = Source<EkzFileTexture>("wood.png");
    ASSERT_NE(lWood, nullptr);
    EXPECT_EQ(std::string(lWood->GetFileName()), mFolder.File("wood.png"));
    // A folder under the name is no file.
    EkzFileTexture* lFolder = Source<EkzFileTexture>("folder.png");
    ASSERT_NE(lFolder, nullptr);
    // With no usable file beside the read file, the texture keeps the name it was stored with; it
    // is neither cleared nor pointed at the folder.
    EXPECT_STREQ(lFolder->GetFileName(), "/gone/folder.png");
}
} // namespace
