// File-texture records: names resolved beside the file read, and the fields a texture that
// refers to another one leaves to it.
#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/base/ekzfile.h"
#include "ekzsdk/core/base/ekzutils.h"
#include "ekzsdk/fileio/ekz/ekzreaderekz7.h"
#include "ekzsdk/fileio/ekz/internal/ekzreaderekz7impl.h"
#include "ekzsdk/fileio/ekz/internal/ekzwriterekz7impl.h"
#include "ekzsdk/scene/shading/ekzfiletexture.h"

#include "fileio/ekz/handfile.h"
#include "fileio/ekz/scenefile.h"
#include "fileio/ekz/textedit.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
// Adds to the scene fixture a texture with known values and a round trip through a file, so each
// test varies just the field it is about.
class EkzEkz7FileTextureTest : public scenefile::SceneTest
{
protected:
    // The absolute name points to a folder that is not expected to exist, which makes a reader
    // fall back on the relative name. The pairs and the cropping hold different numbers, so
    // swapped components would show.
    EkzFileTexture* MakeTexture(EkzDocument* pDocument, const char* pName)
    {
        EkzFileTexture* lTexture = EkzFileTexture::Create(pDocument, pName);
        lTexture->SetFileName("/gone/wood.png");
        lTexture->SetRelativeFileName("maps/wood.png");
        lTexture->SetMediaName("woodClip");
        lTexture->SetUVTranslation(EkzVector2(0.25, -0.5));
        lTexture->SetUVScaling(EkzVector2(2.0, 3.0));
        lTexture->SetAlphaSource(EkzTexture::eBlack);
        lTexture->SetCropping(1, 2, 3, 4);
        return lTexture;
    }

    // Exports the scene and reads it back; the file name the texture ends with.
    std::string ReadBack(const std::string& pPath, bool pExtract)
    {
        // A failed export is recorded here, but the import is still tried.
        EXPECT_TRUE(scenefile::Export(mManager, mScene, pPath, scenefile::kBinary));
        EkzScene* lRead =
            scenefile::Import(mManager, pPath, scenefile::Switch("ExtractEmbeddedData", pExtract));
        if (!lRead)
            return std::string();
        const EkzFileTexture* lTexture = scenefile::Find<EkzFileTexture>(lRead, "wood");
        // The name is copied into a string before Destroy, which would take the texture's own text
        // with it.
        const std::string lName = lTexture ? lTexture->GetFileName() : "";
        lRead->Destroy();
        return lName;
    }

    // Creates the folder first, because an output stream does not make missing folders. The
    // temporary stream is closed at the end of its statement, so the file is on disk when Touch
    // returns. Its three bytes are no picture; the tests need the file's existence, not its
    // content.
    static void Touch(const std::string& pPath)
    {
        EkzPathUtils::Create(EkzPathUtils::GetFolderName(pPath.c_str()).Buffer());
        std::ofstream(pPath, std::ios::binary) << "png";
    }
};
} // namespace

// Repair happens when three things hold: extraction is switched on, the stored file name leads to
// no file, and the relative name leads to a file beside the one being read. Each case that is not
// repaired breaks one of them.
TEST_F(EkzEkz7FileTextureTest, AMissingTextureFileIsFoundUnderItsRelativeNameBesideTheFileRead)
{
    struct Case
    {
        const char* mName;
        // Empty for a file of the test's own, which exists.
        const char* mFileName;
        const char* mRelative;
        // Made beside the file before the read: a file, or with a trailing '/' a folder.
        const char* mMade;
        bool mExtract;
        bool mRepaired;
    };
    // In the first case round0/scene.ekz is read, /gone/wood.png is missing, and maps/wood.png
    // becomes the round0/maps/wood.png that was made. In the second, maps/../maps/./wood.png must
    // come out as the same short path, without its dot steps.
    const Case kCases[] = {
        {"found", "/gone/wood.png", "maps/wood.png", "maps/wood.png", true, true},
        {"steps folded", "/gone/wood.png", "maps/../maps/./wood.png", "maps/wood.png", true, true},
        {"a folder is no file", "/gone/wood.png", "maps/wood.png", "maps/wood.png/", true, false},
        {"missing there too", "/gone/wood.png", "maps/other.png", "maps/wood.png", true, false},
        {"no extraction, no repair", "/gone/wood.png", "maps/wood.png", "maps/wood.png", false, false},
        {"own file kept", "", "maps/wood.png", "maps/wood.png", true, false},
    };
    // Lies outside the round folders, so a result naming it can come only from the stored name and
    // not from a relative lookup.
    const std::string lOwn = mFolder.File("own.png");
    Touch(lOwn);
    int lRound = 0;
    for (const Case& lCase : kCases)
    {
        SCOPED_TRACE(lCase.mName);
        // Each round gets a new folder; in a shared one, a file made by an earlier round could
        // satisfy a case that expects to find nothing.
        const std::string lSub = mFolder.File(("round" + std::to_string(lRound++)).c_str());
        // The trailing '/' stays in the path and picks the branch below: maps/wood.png/ makes a
        // folder with the name of the wanted file.
        const std::string lMade = lSub + "/" + lCase.mMade;
        if (lMade.back() == '/')
            EkzPathUtils::Create(lMade.c_str());
        else
            Touch(lMade);
        const std::string lFileName = *lCase.mFileName ? lCase.mFileName : lOwn;
        EkzFileTexture* lTexture = MakeTexture(mScene, "wood");
        // Replaces the names given by MakeTexture; the other fields keep their values.
        lTexture->SetFileName(lFileName.c_str());
        lTexture->SetRelativeFileName(lCase.mRelative);
        const std::string lName = ReadBack(lSub + "/scene.ekz", lCase.mExtract);
        // A repaired name is the full folded path in this round's folder; otherwise the texture
        // must come back with exactly the name it was exported with.
        EXPECT_EQ(lName, lCase.mRepaired ? lSub + "/maps/wood.png" : lFileName);
        // The scene is shared between rounds, and a leftover "wood" would be exported again and
        // could be the one found by name.
        lTexture->Destroy();
    }
}

namespace
{
// The texture's fields, as its record writer lays them out, in a version-7 ASCII file of their own.
void WriteTextureRecord(const std::string& pPath, EkzFileTexture& pTexture, EkzFileTexture* pReference)
{
    using namespace handfile;
    Write(pPath,
          [&](EkzIO& pIO)
          {
              Documents(pIO);
              Definitions(pIO, {{"Texture", 1, Body()}});
              Block(pIO, "Objects",
                    [&](EkzIO& pOut)
                    {
                        pOut.FieldWriteBegin("Texture");
                        pOut.FieldWriteLL(7);
                        pOut.FieldWriteS("Texture::copy");
                        pOut.FieldWriteS("TextureVideoClip");
                        pOut.FieldWriteBlockBegin();
                        // The last argument is called back by the field writer when the properties
                        // are due. An empty property block is written, so Properties70 shows up in
                        // the record whether or not there is a reference.
                        EkzWriteFileTextureFields(pOut, pTexture, pReference,
                                                  [&] { Properties(pOut, [](EkzIO&) {}); });
                        pOut.FieldWriteBlockEnd();
                        pOut.FieldWriteEnd();
                    });
          },
          7700, false);
}

// Tells which known fields a record holds. The result follows the order of the list in the loop,
// not the order in the file, so comparisons check presence rather than layout.
std::vector<std::string> FieldsOf(const std::string& pPath)
{
    const std::string lFile = textedit::ReadText(pPath);
    const size_t lStart = lFile.find("Texture: 7");
    EXPECT_NE(lStart, std::string::npos);
    // The record ends at a closing brace indented by one tab. Blocks inside it are indented
    // deeper, so "\n\t\t}" does not match and the cut takes in the whole record.
    const std::string lText = lFile.substr(lStart, lFile.find("\n\t}", lStart) - lStart);
    std::vector<std::string> lFound;
    for (const char* lField : {"Type", "Version", "TextureName", "Properties70", "Media", "FileName",
                               "RelativeFilename", "ModelUVTranslation", "ModelUVScaling", "Texture_Alpha_Source",
                               "Cropping"})
        if (lText.find(std::string("\t") + lField + ": ") != std::string::npos)
            lFound.push_back(lField);
    return lFound;
}
} // namespace

// The writing and reading sides have to agree: a field left out by the writer is one the reader
// must already have from its clone of the referenced texture.
TEST_F(EkzEkz7FileTextureTest, ATextureReferringToAnotherWritesOnlyWhatDiffersAndReadsBackWhole)
{
    EkzDocument* lLibrary = EkzDocument::Create(mManager, "library");
    EkzFileTexture* lOriginal = MakeTexture(lLibrary, "wood");
    // A reference clone in another document: it takes its values from lOriginal and remembers it,
    // which GetReferenceTo confirms.
    EkzFileTexture* lClone = static_cast<EkzFileTexture*>(lOriginal->Clone(EkzObject::eReferenceClone, mScene));
    ASSERT_NE(lClone, nullptr);
    ASSERT_EQ(lClone->GetReferenceTo(), lOriginal);
    const std::string lPath = mFolder.File("reference.ekz");

    // A copy keeps no cropping of the texture it copies.
    lClone->SetCropping(1, 2, 3, 4);
    WriteTextureRecord(lPath, *lClone, nullptr);
    // Eleven is the full list in FieldsOf, so without a reference no field is dropped.
    EXPECT_EQ(FieldsOf(lPath).size(), 11u);
    WriteTextureRecord(lPath, *lClone, lOriginal);
    // Nothing differs from the original, and just these two remain.
    EXPECT_EQ(FieldsOf(lPath), (std::vector<std::string>{"Version", "Properties70"}));

    lClone->SetRelativeFileName("maps/oak.png");
    // One differing component is enough: x stays 2.0 and y goes from 3.0 to 5.0, and the field is
    // written. The same goes for the cropping, where one value of four changes to 0.
    lClone->SetUVScaling(EkzVector2(2.0, 5.0));
    lClone->SetCropping(1, 2, 3, 0);
    lClone->SetAlphaSource(EkzTexture::eNone);
    WriteTextureRecord(lPath, *lClone, lOriginal);
    EXPECT_EQ(FieldsOf(lPath), (std::vector<std::string>{"Version", "Properties70", "RelativeFilename",
                                                          "ModelUVScaling", "Texture_Alpha_Source", "Cropping"}));

    // The reading side starts from its own clone of the referenced texture and takes the rest.
    EkzStatus lStatus;
    EkzImporter* lImporter = EkzImporter::Create(mManager, "importer");
    EkzReaderEkz7 lReader(*mManager, *lImporter, 0, lStatus);
    ASSERT_TRUE(lReader.FileOpen(lPath.c_str(), static_cast<EkzReader::EFileOpenSpecialFlags>(3)))
        << lStatus.GetErrorString();
    // Drives the reader by hand instead of importing a whole scene. ReadFileTexture works on the
    // block that is open at the time, so Objects and then Texture must be entered first.
    EkzIO* lIO = lReader.GetImpl().GetEkz();
    ASSERT_TRUE(lIO->ProjectOpenMainSection());
    ASSERT_TRUE(lIO->FieldReadBegin("Objects"));
    ASSERT_TRUE(lIO->FieldReadBlockBegin());
    ASSERT_TRUE(lIO->FieldReadBegin("Texture"));
    ASSERT_TRUE(lIO->FieldReadBlockBegin());
    // A fresh clone of the original, not lClone, so the changed values can come from nowhere but
    // the record.
    EkzFileTexture* lRead = static_cast<EkzFileTexture*>(lOriginal->Clone(EkzObject::eReferenceClone, mScene));
    lReader.GetImpl().ReadFileTexture(*lRead);
    // Blocks and fields are left in the reverse order of entering them, the texture first and then
    // Objects.
    lIO->FieldReadBlockEnd();
    lIO->FieldReadEnd();
    lIO->FieldReadBlockEnd();
    lIO->FieldReadEnd();
    lReader.FileClose();
    lImporter->Destroy();

    EXPECT_STREQ(lRead->GetFileName(), lClone->GetFileName());
    EXPECT_STREQ(lRead->GetRelativeFileName(), "maps/oak.png");
    // Media name and UV translation were not in the record, so they show what the clone took from
    // the original; relative name, scaling and alpha source show the record overriding it.
    EXPECT_STREQ(lRead->GetMediaName().Buffer(), "woodClip");
    EXPECT_DOUBLE_EQ(lRead->GetUVTranslation()[1], -0.5);
    EXPECT_DOUBLE_EQ(lRead->GetUVScaling()[1], 5.0);
    EXPECT_EQ(lRead->GetAlphaSource(), EkzTexture::eNone);
    // A clone does not take over cropping, so these four values come from the record.
    EXPECT_EQ(lRead->GetCroppingLeft(), lClone->GetCroppingLeft());
    EXPECT_EQ(lRead->GetCroppingTop(), lClone->GetCroppingTop());
    EXPECT_EQ(lRead->GetCroppingRight(), lClone->GetCroppingRight());
    EXPECT_EQ(lRead->GetCroppingBottom(), lClone->GetCroppingBottom());
}

// A file read from memory has no folder: its relative names are not looked for anywhere else,
// not even in the working folder.
TEST_F(EkzEkz7FileTextureTest, AFileReadFromMemoryResolvesNoRelativeName)
{
    const std::string lPath = mFolder.File("scene.ekz");
    // The wanted file does exist in the test folder, so an unchanged name at the end means that it
    // was not looked for there, rather than that it was missing.
    Touch(mFolder.File("maps/wood.png"));
    MakeTexture(mScene, "wood");
    ASSERT_TRUE(scenefile::Export(mManager, mScene, lPath, scenefile::kBinary));
    std::ifstream lIn(lPath, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::vector<char> lBytes((std::istreambuf_iterator<char>(lIn)), std::istreambuf_iterator<char>());
    // lBytes lives to the end of the test, so the memory stays valid throughout the import.
    EkzFile* lFile = EkzNew<EkzReadOnlyMemoryFile>(lBytes.data(), lBytes.size());
    ASSERT_TRUE(lFile->IsOpen());
    EkzImporter* lImporter = EkzImporter::Create(mManager, "importer");
    EkzScene* lRead = EkzScene::Create(mManager, "read");
    const EkzString lWorkFolder = EkzGetCurrentWorkPath();
    // With the working folder set to the test folder, a plain lookup of maps/wood.png would
    // succeed, which is just what must not happen. A return of 0 counts as success.
    const bool lMoved = EkzSetCurrentWorkPath(mFolder.mPath.c_str()) == 0;
    const bool lOk = lMoved && lImporter->Initialize(lFile) && lImporter->Import(lRead);
    // Put back before the assertions: a failing ASSERT leaves the test at once, and the working
    // folder applies to the whole process, so later tests would run in the wrong place.
    EkzSetCurrentWorkPath(lWorkFolder.Buffer());
    ASSERT_TRUE(lMoved);
    ASSERT_TRUE(lOk) << lImporter->GetStatus().GetErrorString();
    lImporter->Destroy();
    const EkzFileTexture* lTexture = scenefile::Find<EkzFileTexture>(lRead, "wood");
    ASSERT_NE(lTexture, nullptr);
    EXPECT_STREQ(lTexture->GetFileName(), "/gone/wood.png");
}
