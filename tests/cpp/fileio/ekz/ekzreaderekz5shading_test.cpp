/*
 * Writes small files by hand, reads them back and checks the materials, textures, clips, poses and
 * links that end up in the scene. The file contents are callbacks on an EkzIO. They go to Read in
 * one step, or to Write and then ReadFile where something must happen on disk in between or the
 * file is read more than once. Names are written with or without a class prefix such as
 * "Material::", while the scene is asked for the bare name. One test opens a reader itself to call
 * FindFile directly.
 */
#include "ekzsdk/fileio/ekz/ekzreaderekz5.h"

#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/fileio/ekzimporter.h"
#include "ekzsdk/fileio/ekzglobalcamerasettings.h"
#include "ekzsdk/fileio/ekziosettings.h"
#include "ekzsdk/scene/ekzpose.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzcamera.h"
#include "ekzsdk/scene/geometry/ekzcluster.h"
#include "ekzsdk/scene/geometry/ekzgeometry.h"
#include "ekzsdk/scene/geometry/ekzlight.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekzskin.h"
#include "ekzsdk/scene/shading/ekzfiletexture.h"
#include "ekzsdk/scene/shading/ekzsurfacephong.h"

#include "fileio/ekz/handgeometry6.h"
#include "fileio/ekz/handshading5.h"
#include "fileio/ekz/reader5fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>

using namespace handshading5;
using handfile::Write;
using handlegacy::Connect;
using handlegacy::Definitions;
using handlegacy::Object;
using handlegacy::OldModel;

namespace
{
// The clip test switches this property on mSettings before each read. It decides whether an
// embedded clip's texture points at an extracted copy or keeps the stored file name.
const char* const kExtractOption = "Import|AdvOptGrp|FileFormat|Ekz|ExtractEmbeddedData";

// Gives the whole file unchanged, as binary mode leaves line ends alone. A file that cannot be
// opened gives an empty string, which the last test uses to find out whether its image exists.
std::string Bytes(const std::string& pPath)
{
    std::ifstream lIn(pPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(lIn), std::istreambuf_iterator<char>());
}

// Writes by the string's length, so NUL bytes inside it reach the file. The stream closes on
// return, before anything reads the file back.
void Put(const std::string& pPath, const std::string& pBytes)
{
    std::ofstream lOut(pPath, std::ios::binary);
    lOut << pBytes;
}

// The object when it is of the class, else null.
template <class T> T* As(EkzObject* pObject)
{
    // The null test comes first, so the result of a failed lookup can be passed straight in.
    // Callers then need one null check for both a missing object and one of another class.
    return pObject && pObject->Is<T>() ? static_cast<T*>(pObject) : nullptr;
}

bool EndsWith(const std::string& pText, const std::string& pEnd)
{
    // The size test must come first: sizes are unsigned, so the subtraction would wrap for a text
    // shorter than the ending. An empty ending matches every text.
    return pText.size() >= pEnd.size() && pText.compare(pText.size() - pEnd.size(), pEnd.size(), pEnd) == 0;
}

class EkzReaderEkz5ShadingTest : public EkzReader5Fixture
{
};

} // namespace

TEST_F(EkzReaderEkz5ShadingTest, OldLayoutMaterialsAndTexturesTakeTheirFields)
{
    ASSERT_TRUE(Read("fields.ekz",
         [](EkzIO& pIO)
         {
             OldModel(pIO, "Model::A",
                      [](EkzIO& pOut)
                      {
                          // Materials and textures stand inside the model's own block here. That
                          // nesting alone attaches them to node A, as the file has no connections.
                          OldMaterial(pOut, "Material::Glass",
                                      [](EkzIO& pIn)
                                      {
                                          pIn.FieldWriteC("ShadingModel", "Phong");
                                          const double lEmissive[3] = {0.25, 0.5, 0.75};
                                          pIn.FieldWrite3D("Emissive", lEmissive);
                                          pIn.FieldWriteD("Shininess", 25.6);
                                          pIn.FieldWriteD("Reflectivity", 0.5);
                                          pIn.FieldWriteD("Alpha", 0.25);
                                      });
                          // A field without a block keeps the name alone.
                          handlegacy::Field(pOut, "Material", [](EkzIO& pName) { pName.FieldWriteS("Bare"); });
                          // The second name is the clip the texture refers to. No clip is written
                          // in this file, yet the media name must still come through, without its
                          // "Video::" prefix.
                          OldTexture(pOut, "Texture::Wood", "Video::Wood",
                                     [](EkzIO& pIn)
                                     {
                                         pIn.FieldWriteS("Texture_Mapping_Type", "planar");
                                         pIn.FieldWriteS("Texture_Planar_Mapping_Normal", "Z");
                                         pIn.FieldWriteD("TextureAlpha", 2.5);
                                         pIn.FieldWriteBegin("Cropping");
                                         // Four bare integers inside one field, told apart by
                                         // position alone: left, right, top, bottom. All differ,
                                         // so a swapped pair would fail one of the checks below.
                                         for (int lValue : {1, 2, 3, 4})
                                             pIn.FieldWriteI(lValue);
                                         pIn.FieldWriteEnd();
                                         pIn.FieldWriteS("TextureUse", "LightMap");
                                         pIn.FieldWriteI("WrapU", 1);
                                         pIn.FieldWriteI("WrapV", 9);
                                         pIn.FieldWriteI("BlendMode", 2);
                                         pIn.FieldWriteB("SwapUV", true);
                                         pIn.FieldWriteS("Texture_Alpha_Source", "Alpha_Black");
                                     });
                          // The counterpart to "planar" above: with its capital letter the word is
                          // recognised and gives the spherical mapping.
                          OldTexture(pOut, "Texture::Stone", "Video::Stone",
                                     [](EkzIO& pIn) { pIn.FieldWriteS("Texture_Mapping_Type", "Spherical"); });
                      });
         }));
    EkzNode* lNode = Node("A");
    ASSERT_NE(lNode, nullptr);
    // Glass and Bare, so a material written as a name alone counts too. The index 0 used below
    // relies on this check and on the order in the file.
    ASSERT_EQ(lNode->GetMaterialCount(), 2);

    EkzSurfacePhong* lGlass = As<EkzSurfacePhong>(mScene->GetMaterial("Glass"));
    ASSERT_NE(lGlass, nullptr);
    EXPECT_EQ(lNode->GetMaterial(0), lGlass);
    // Written as "Phong"; the reader is expected to give the shading model in lower case.
    EXPECT_STREQ(lGlass->ShadingModel.Get().Buffer(), "phong");
    // Alpha is opacity, so it is turned round: 1 - 0.25 = 0.75. The transparent colour is expected
    // to be 1.0, leaving the factor to carry the whole amount.
    EXPECT_DOUBLE_EQ(lGlass->TransparencyFactor.Get(), 0.75);
    EXPECT_DOUBLE_EQ(lGlass->TransparentColor.Get()[1], 1.0);
    EXPECT_DOUBLE_EQ(lGlass->Emissive.Get()[2], 0.75);
    EXPECT_DOUBLE_EQ(lGlass->EmissiveFactor.Get(), 1.0);
    // Sections of this version keep the shininess as it stands.
    EXPECT_DOUBLE_EQ(lGlass->Shininess.Get(), 25.6);
    // The single Reflectivity number becomes the factor, and the colour it scales is expected to
    // be 1.0.
    EXPECT_DOUBLE_EQ(lGlass->ReflectionFactor.Get(), 0.5);
    EXPECT_DOUBLE_EQ(lGlass->Reflection.Get()[0], 1.0);
    EXPECT_NE(mScene->GetMaterial("Bare"), nullptr);

    EkzFileTexture* lWood = As<EkzFileTexture>(mScene->GetTexture("Wood"));
    ASSERT_NE(lWood, nullptr);
    EXPECT_STREQ(lWood->GetMediaName().Buffer(), "Wood");
    // Letter case counts: "planar" is no mapping.
    EXPECT_EQ(lWood->GetMappingType(), EkzTexture::eNull);
    // The file holds 2.5, above full opacity, and the texture must report 1.0 instead.
    EXPECT_DOUBLE_EQ(lWood->GetDefaultAlpha(), 1.0);
    EXPECT_EQ(lWood->GetCroppingLeft(), 1);
    EXPECT_EQ(lWood->GetCroppingRight(), 2);
    EXPECT_EQ(lWood->GetCroppingTop(), 3);
    EXPECT_EQ(lWood->GetCroppingBottom(), 4);
    EXPECT_EQ(lWood->GetTextureUse(), EkzTexture::eLightMap);
    EXPECT_EQ(lWood->GetWrapModeU(), EkzTexture::eClamp);
    // A wrap mode the file cannot mean reads as repeat.
    EXPECT_EQ(lWood->GetWrapModeV(), EkzTexture::eRepeat);
    EXPECT_EQ(lWood->GetBlendMode(), EkzTexture::eModulate);
    EXPECT_TRUE(lWood->GetSwapUV());
    EXPECT_EQ(lWood->GetAlphaSource(), EkzTexture::eBlack);
    EkzTexture* lStone = mScene->GetTexture("Stone");
    ASSERT_NE(lStone, nullptr);
    EXPECT_EQ(lStone->GetMappingType(), EkzTexture::eSpherical);
}

// One, Two and Three are written with the same number and differ only in name, so four written
// materials must come down to two. Each node whose material was dropped must then hold One, the
// first in the file.
TEST_F(EkzReaderEkz5ShadingTest, EqualOldLayoutMaterialsLeaveTheFirstOnEveryNode)
{
    ASSERT_TRUE(Read("three.ekz",
         [](EkzIO& pIO)
         {
             OldModel(pIO, "Model::A", [](EkzIO& pOut) { PlainOldMaterial(pOut, "One", 0.5); });
             OldModel(pIO, "Model::B", [](EkzIO& pOut) { PlainOldMaterial(pOut, "Two", 0.5); });
             OldModel(pIO, "Model::C",
                      [](EkzIO& pOut)
                      {
                          PlainOldMaterial(pOut, "Three", 0.5);
                          // Differs in its number, so it must survive. Node C then shows both
                          // cases at once: its first material is replaced by One while its second
                          // stays.
                          PlainOldMaterial(pOut, "Other", 0.125);
                      });
         }));
    ASSERT_EQ(mScene->GetMaterialCount(), 2);
    EkzSurfaceMaterial* lOne = mScene->GetMaterial("One");
    ASSERT_NE(lOne, nullptr);
    EXPECT_NE(mScene->GetMaterial("Other"), nullptr);
    for (const char* lName : {"A", "B", "C"})
    {
        EkzNode* lNode = Node(lName);
        ASSERT_NE(lNode, nullptr) << lName;
        // At least one rather than exactly one, because C carries two materials.
        ASSERT_GE(lNode->GetMaterialCount(), 1) << lName;
        EXPECT_EQ(lNode->GetMaterial(0), lOne) << lName;
    }
    EXPECT_EQ(Node("C")->GetMaterialCount(), 2);
}

// Here the materials are objects of their own, tied to nodes by name in a later block. Second is
// dropped as equal to First, yet a connection still names it, so the dropped name has to lead to
// the material that was kept.
TEST_F(EkzReaderEkz5ShadingTest, ConnectionsNamingARemovedMaterialReachTheKeptOne)
{
    ASSERT_TRUE(Read("later.ekz",
         [](EkzIO& pIO)
         {
             Definitions(pIO, {"Model", "Material"});
             handfile::Block(pIO, "Objects",
                             [](EkzIO& pOut)
                             {
                                 Object(pOut, "Model", "Model::A", "Mesh");
                                 Object(pOut, "Model", "Model::B", "Mesh");
                                 LaterMaterial(pOut, "Material::First", "Phong");
                                 // Differs from First only in its name and the letter case of the
                                 // shading model. Both read as "phong", which makes them equal.
                                 LaterMaterial(pOut, "Material::Second", "phong");
                                 // Another shading model, so it stays apart. Its connection to B
                                 // checks that an ordinary name is not redirected.
                                 LaterMaterial(pOut, "Material::Matte", "Lambert");
                             });
             handfile::Block(pIO, "Connections",
                             [](EkzIO& pOut)
                             {
                                 Connect(pOut, {"OO", "Model::A", "Model::Scene"});
                                 Connect(pOut, {"OO", "Model::B", "Model::Scene"});
                                 Connect(pOut, {"OO", "Material::Second", "Model::A"});
                                 Connect(pOut, {"OO", "Material::Matte", "Model::B"});
                             });
         }));
    // Three are written and one is dropped, leaving First and Matte.
    ASSERT_EQ(mScene->GetMaterialCount(), 2);
    EkzSurfaceMaterial* lFirst = mScene->GetMaterial("First");
    ASSERT_NE(lFirst, nullptr);
    EXPECT_STREQ(lFirst->ShadingModel.Get().Buffer(), "phong");
    ASSERT_EQ(Node("A")->GetMaterialCount(), 1);
    EXPECT_EQ(Node("A")->GetMaterial(0), lFirst);
    ASSERT_EQ(Node("B")->GetMaterialCount(), 1);
    EXPECT_STREQ(Node("B")->GetMaterial(0)->GetName(), "Matte");
}

TEST_F(EkzReaderEkz5ShadingTest, OldLayoutClipsGiveTexturesTheirFiles)
{
    const std::string lSource = Path("logo.png");
    // The explicit length is needed because the text holds a NUL. Without it the string would end
    // after 19 bytes; 30 takes in the NUL, the rest of the text and the literal's own terminator.
    const std::string lBytes("\x89PNG\r\n\x1a\n clip bytes\0 and more", 30);
    Put(lSource, lBytes);
    // Lies beside the file to be read, while its clip gives "gone/side.png" as the file name. Only
    // the relative name "side.png" can lead to it.
    Put(Path("side.png"), "side");
    const auto lBody = [&](EkzIO& pIO)
    {
        OldModel(pIO, "Model::A",
                 [](EkzIO& pOut)
                 {
                     OldTexture(pOut, "Texture::Wood", "Video::Logo");
                     OldTexture(pOut, "Texture::Bark", "Video::Side");
                     OldTexture(pOut, "Texture::Leaf", "Video::Skip");
                 });
        // Each entry gives the clip's name, its type, the file name, the relative name and the
        // file to embed, empty where there is none. "Logo" without its prefix counts as the same
        // name as "Video::Logo". Skip is of type "Sound" and so must not serve a texture.
        Media(pIO, {{"Video::Logo", "Clip", lSource, "logo.png", lSource},
                    // The first clip of a name wins.
                    {"Logo", "Clip", "other.png", "other.png", ""},
                    {"Video::Side", "Clip", "gone/side.png", "side.png", ""},
                    {"Video::Skip", "Sound", "skip.png", "skip.png", ""}});
    };
    const std::string lPath = Path("media.ekz");
    // Written apart from reading because the source image must exist now and be gone later, and
    // because the same file is read twice.
    Write(lPath, lBody, 5800);
    // With the source gone, matching bytes in the extracted copy can only have come out of the
    // file.
    ASSERT_EQ(std::remove(lSource.c_str()), 0);

    struct Case
    {
        bool mExtract;
        // Whether the embedded clip's file is the extracted copy, else its stored name.
        bool mExtracted;
    };
    for (const Case& lCase : {Case{true, true}, Case{false, false}})
    {
        mSettings->SetBoolProp(kExtractOption, lCase.mExtract);
        ASSERT_TRUE(ReadFile(lPath));
        EkzFileTexture* lWood = As<EkzFileTexture>(mScene->GetTexture("Wood"));
        EkzFileTexture* lBark = As<EkzFileTexture>(mScene->GetTexture("Bark"));
        EkzFileTexture* lLeaf = As<EkzFileTexture>(mScene->GetTexture("Leaf"));
        ASSERT_TRUE(lWood && lBark && lLeaf);
        const std::string lWoodFile = lWood->GetFileName();
        if (lCase.mExtracted)
        {
            EXPECT_NE(lWoodFile, lSource);
            // The path shows that the texture points into the extraction folder; the next check
            // shows that the copy there is complete, with its NUL bytes.
            EXPECT_NE(lWoodFile.find(".ekm/"), std::string::npos) << lWoodFile;
            EXPECT_EQ(Bytes(lWoodFile), lBytes);
            // A file missing under its name is found beside the file read under its relative one.
            EXPECT_TRUE(EndsWith(lBark->GetFileName(), "/side.png")) << lBark->GetFileName();
        }
        else
        {
            // With extraction off the stored name is kept as it stands, although no file exists
            // there any more.
            EXPECT_EQ(lWoodFile, lSource);
        }
        // Holds in both passes: Leaf names a clip that is not of type "Clip", so it has no file
        // whether extraction is on or off.
        EXPECT_STREQ(lLeaf->GetFileName(), "");
    }
}

TEST_F(EkzReaderEkz5ShadingTest, FindFileTakesTheFirstRegularFileOfItsNames)
{
    const std::string lPath = Path("find.ekz");
    Write(lPath, [](EkzIO& pIO) { OldModel(pIO, "Model::A"); }, 5800);
    Put(Path("a.png"), "a");
    Put(Path("b.png"), "b");
    // A folder with an image's name: it exists but is not a regular file, so FindFile must pass
    // over it when the relative name leads to one.
    ASSERT_EQ(mkdir(Path("folder.png").c_str(), 0700), 0);
    EkzStatus lStatus;
    EkzReaderEkz5 lReader(*mManager, *mImporter, 0, lStatus);
    // The file opened lies in the same folder as the images, and the bare names in the table are
    // found there.
    ASSERT_TRUE(lReader.FileOpen(lPath.c_str())) << lStatus.GetErrorString();
    // The first name wins if it is a regular file, then the relative one. With neither found, the
    // first name that is not empty comes back: "none.png" with "gone.png" gives a path ending in
    // "/none.png", and an empty name with "gone.png" gives "/gone.png". Two empty names give an
    // empty result.
    const struct
    {
        const char* mFileName;
        const char* mRelative;
        const char* mEnd;
    } kCases[] = {
        {"a.png", "b.png", "/a.png"},      {"none.png", "b.png", "/b.png"},   {"none.png", "gone.png", "/none.png"},
        {"", "gone.png", "/gone.png"},     {"folder.png", "b.png", "/b.png"}, {"folder.png", "", "/folder.png"},
        {"", "", ""},
    };
    for (const auto& lCase : kCases)
    {
        const std::string lFound = lReader.FindFile(lCase.mFileName, lCase.mRelative).Buffer();
        EXPECT_TRUE(EndsWith(lFound, lCase.mEnd)) << lCase.mFileName << " " << lCase.mRelative << ": " << lFound;
        // EndsWith accepts any text for an empty ending, so the case of two empty names needs this
        // check of its own.
        if (!*lCase.mEnd)
        {
            EXPECT_TRUE(lFound.empty());
        }
    }
}

// Puts the parts of an old-layout file together, so that merging materials, extracting a clip and
// finding nodes by name must all work in one read. Node B takes part in three of them: its
// material is merged, the skin links to it and both poses hold it.
TEST_F(EkzReaderEkz5ShadingTest, AnOldLayoutSceneKeepsOneMaterialItsEmbeddedImageAndItsPoses)
{
    const std::string lImage = "/usr/share/pixmaps/debian-logo.png";
    const std::string lBytes = Bytes(lImage);
    // The image comes from the system and may be missing. An empty result then skips the test, as
    // there would be nothing to embed or compare.
    if (lBytes.empty())
        GTEST_SKIP() << "no image to embed";
    const std::string lPath = Path("whole.ekz");
    Write(lPath,
          [&](EkzIO& pIO)
          {
              OldModel(pIO, "Model::A",
                       [](EkzIO& pOut)
                       {
                           PlainOldMaterial(pOut, "Material::Skin", 0.5);
                           OldTexture(pOut, "Texture::Logo", "Video::Logo");
                       });
              // Equal to Skin except for its name, so B must end up with the material written
              // under A.
              OldModel(pIO, "Model::B", [](EkzIO& pOut) { PlainOldMaterial(pOut, "Material::Skin1", 0.5); });
              // A skinned quad linked to B by its full name, and a light with a gobo.
              OldModel(pIO, "Model::Quad",
                       [](EkzIO& pOut)
                       {
                           handfile::Doubles(pOut, "Vertices", {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0});
                           // The negative last index closes the polygon and stands for -4 = -3 -
                           // 1, that is vertex 3. The four indices make one quad.
                           handfile::Ints(pOut, "PolygonVertexIndex", {0, 1, 2, -4});
                           handlegacy::Field(
                               pOut, "Link", [](EkzIO& pName) { pName.FieldWriteS("Model::B"); },
                               [](EkzIO& pLink)
                               {
                                   // Indexes and weights pair up by position: vertex 0 follows B
                                   // with weight 1.0, vertex 1 with 0.5.
                                   handfile::Ints(pLink, "Indexes", {0, 1});
                                   handfile::Doubles(pLink, "Weights", {1.0, 0.5});
                               });
                       });
              // The type makes this node a light, which the gobo below needs as its target.
              OldModel(pIO, "Model::Lamp", [](EkzIO& pOut) { pOut.FieldWriteC("Type", "Light"); });
              handfile::Block(pIO, "GoboManager",
                              [](EkzIO& pOut)
                              {
                                  handfile::Block(pOut, "Gobo",
                                                  [](EkzIO& pGobo)
                                                  {
                                                      pGobo.FieldWriteI("Version", 250);
                                                      pGobo.FieldWriteS("GoboName", "spots");
                                                      pGobo.FieldWriteS("GoboPath", "spots.png");
                                                  });
                                  // Ties a light to a gobo by their two names, light first.
                                  // Through "spots" the path given in the "Gobo" block reaches
                                  // Lamp.
                                  pOut.FieldWriteBegin("LightGobo");
                                  pOut.FieldWriteS("Model::Lamp");
                                  pOut.FieldWriteS("spots");
                                  pOut.FieldWriteEnd();
                              });
              handlegacy::Field(
                  pIO, "Settings", [](EkzIO&) {},
                  [](EkzIO& pOut)
                  {
                      handlegacy::Field(
                          pOut, "Camera", [](EkzIO& pName) { pName.FieldWriteS("Model::Producer Top"); },
                          [](EkzIO& pCamera)
                          {
                              pCamera.FieldWriteI("Version", 210);
                              const double lPosition[3] = {11.0, 2.0, 3.0};
                              pCamera.FieldWrite3D("Position", lPosition);
                          });
                  });
              // The clip stands after the texture that uses it, and the two meet through the name
              // "Video::Logo". The image itself is embedded, as the last value names it.
              Media(pIO, {{"Video::Logo", "Clip", lImage, "debian-logo.png", lImage}});
              handfile::Block(pIO, "SceneGenericPersistence",
                              [](EkzIO& pOut)
                              {
                                  for (const char* lPose : {"Pose::Bind", "Pose::Rest"})
                                      handlegacy::Field(
                                          pOut, "Pose", [&](EkzIO& pName) { pName.FieldWriteS(lPose); },
                                          [&](EkzIO& pIn)
                                          {
                                              // "Pose::" takes up indices 0 to 5, so index 6 is
                                              // the first letter of the bare name: 'B' for Bind,
                                              // 'R' for Rest.
                                              pIn.FieldWriteS("Type", lPose[6] == 'B' ? "BindPose" : "RestPose");
                                              pIn.FieldWriteI("NbPoseNodes", 1);
                                              handfile::Block(pIn, "PoseNode",
                                                              [](EkzIO& pEntry) { pEntry.FieldWriteS("Node", "Model::B"); });
                                          });
                              });
          },
          5800);
    ASSERT_TRUE(ReadFile(lPath));

    ASSERT_EQ(mScene->GetMaterialCount(), 1);
    EkzSurfaceMaterial* lKept = mScene->GetMaterial(0);
    EXPECT_STREQ(lKept->GetName(), "Skin");
    EXPECT_EQ(Node("A")->GetMaterial(0), lKept);
    EXPECT_EQ(Node("B")->GetMaterial(0), lKept);
    EkzFileTexture* lLogo = As<EkzFileTexture>(mScene->GetTexture("Logo"));
    ASSERT_NE(lLogo, nullptr);
    // The original image still exists, so equal bytes alone would not prove extraction; the path
    // has to show it. The extract option is not set in this test, so the fixture's own settings
    // apply.
    EXPECT_NE(std::string(lLogo->GetFileName()).find(".ekm/"), std::string::npos) << lLogo->GetFileName();
    EXPECT_EQ(Bytes(lLogo->GetFileName()), lBytes);
    ASSERT_EQ(mScene->GetPoseCount(), 2);
    for (int i = 0; i < 2; ++i)
    {
        ASSERT_EQ(mScene->GetPose(i)->GetCount(), 1);
        // The entries name "Model::B", which must lead to the very node in the scene and not just
        // to an equal name.
        EXPECT_EQ(mScene->GetPose(i)->GetNode(0), Node("B"));
    }
    // The link found its node; the gobo reached its light; the top producer camera was placed.
    EkzGeometry* lQuad = Node("Quad") ? Node("Quad")->GetGeometry() : nullptr;
    ASSERT_NE(lQuad, nullptr);
    ASSERT_EQ(lQuad->GetDeformerCount(EkzDeformer::eSkin), 1);
    // The cast relies on the deformer being asked for by the skin type, with the count just
    // checked to be one.
    const EkzSkin* lSkin = static_cast<EkzSkin*>(lQuad->GetDeformer(0, EkzDeformer::eSkin));
    ASSERT_EQ(lSkin->GetClusterCount(), 1);
    EXPECT_EQ(lSkin->GetCluster(0)->GetLink(), Node("B"));
    // The node is tested before its light is asked for, so a missing Lamp ends in the failed check
    // below and not in a null access.
    EkzLight* lLamp = Node("Lamp") ? Node("Lamp")->GetLight() : nullptr;
    ASSERT_NE(lLamp, nullptr);
    EXPECT_STREQ(lLamp->FileName.Get().Buffer(), "spots.png");
    // Without switches a gobo projects nothing.
    EXPECT_FALSE(lLamp->DrawGroundProjection.Get());
    EXPECT_DOUBLE_EQ(mScene->GetGlobalCameraSettings().GetCameraProducerTop()->Position.Get()[0], 11.0);
}
