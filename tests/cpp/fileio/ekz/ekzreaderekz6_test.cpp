/*
 * Writes small version-6 files into a temporary folder, reads them back and compares the result
 * with the values just written. The reader is driven in its working order: FileOpen first, then
 * the queries for version, counts, axes or read options, then Read to fill the scene.
 * GetReadOptions puts options into the settings object given to the reader and keeps take infos
 * and scene information in the reader itself. Errors arrive in a status that the reader holds by
 * reference. Two tests go through the importer, which has to pick this reader on its own.
 */
#include "ekzsdk/fileio/ekz/ekzreaderekz6.h"

#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/fileio/ekzimporter.h"
#include "ekzsdk/fileio/ekziosettings.h"
#include "ekzsdk/fileio/ekzstatistics.h"
#include "ekzsdk/scene/ekzdocument.h"
#include "ekzsdk/scene/ekzdocumentinfo.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/ekztakeinfo.h"

#include "fileio/ekz/handfile.h"
#include "fileio/ekz/tempfolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

using namespace handfile;

namespace
{
class EkzReaderEkz6Test : public ::testing::Test
{
protected:
    // The manager comes first because the other objects are created with it. The settings are not
    // attached to anything here: a test that needs them hands them to its reader or to the
    // importer.
    void SetUp() override
    {
        mManager = EkzManager::Create();
        mSettings = EkzIOSettings::Create(mManager, IOSROOT);
        mScene = EkzScene::Create(mManager, "scene");
        mImporter = EkzImporter::Create(mManager, "");
    }
    // The settings, the scene and the importer were created with the manager and are not destroyed
    // one by one.
    void TearDown() override { mManager->Destroy(); }

    std::string Path(const char* pName) const { return mFolder.File(pName); }

    // As a member the folder outlives both TearDown and the readers, which are locals of the
    // tests, so its files stay available as long as anything may use them.
    TempFolder mFolder;
    EkzManager* mManager = nullptr;
    EkzIOSettings* mSettings = nullptr;
    EkzScene* mScene = nullptr;
    EkzImporter* mImporter = nullptr;
};

// A failed ASSERT_TRUE leaves only this helper, not the calling test. It keeps the two comparisons
// from running on values that were never filled in.
void ExpectItem(const EkzStatistics& pStatistics, int pIndex, const char* pName, int pCount)
{
    EkzString lName;
    int lCount = 0;
    ASSERT_TRUE(pStatistics.GetItemPair(pIndex, lName, lCount));
    EXPECT_STREQ(lName.Buffer(), pName);
    EXPECT_EQ(lCount, pCount);
}

// A version-6 file: its document block, then definitions with a count per type.
void Version6File(const std::string& pPath, bool pBinary)
{
    // The definitions announce three models and one geometry, yet no object follows. Counts that
    // match them must come from the definitions and not from counting objects.
    Write(
        pPath,
        [](EkzIO& pIO)
        {
            Block(pIO, "Document", [](EkzIO& pOut) { pOut.FieldWriteS("Name", "Six"); });
            Definitions(pIO, {{"Model", 3, Body()}, {"Geometry", 1, Body()}});
        },
        6100, pBinary);
}
} // namespace

TEST_F(EkzReaderEkz6Test, OpensBinaryAndAsciiAndReportsVersionAndStatistics)
{
    // Both encodings have to give the same answers; only the import mode differs, 1 for binary and
    // 0 for text. The trace names the pass in which a check failed.
    for (bool lBinary : {true, false})
    {
        SCOPED_TRACE(lBinary);
        const std::string lPath = Path("six.ekz");
        Version6File(lPath, lBinary);
        EkzStatus lStatus;
        EkzReaderEkz6 lReader(*mManager, *mImporter, 0, lStatus);
        ASSERT_TRUE(lReader.FileOpen(lPath.c_str())) << lStatus.GetErrorString();
        int lMajor = 0, lMinor = 0, lRevision = 0;
        // The file was written as 6100, which splits into major 6 and minor 1.
        lReader.GetVersion(lMajor, lMinor, lRevision);
        EXPECT_EQ(lMajor, 6);
        EXPECT_EQ(lMinor, 1);
        EXPECT_EQ(lReader.GetImportMode(), lBinary ? 1 : 0);
        EXPECT_TRUE(lReader.SupportsStreams());

        EkzStatistics lStatistics;
        ASSERT_TRUE(lReader.GetStatistics(&lStatistics));
        ASSERT_EQ(lStatistics.GetNbItems(), 2);
        // Items keep the order of the definitions: index 0 is "Model" and index 1 is "Geometry"
        // with its count of 1.
        ExpectItem(lStatistics, 1, "Geometry", 1);
        EXPECT_FALSE(lReader.GetStatistics(nullptr));

        // Nothing read at open: the preset axes and unit, no frame rate.
        EkzAxisSystem lAxis;
        EkzSystemUnit lUnit;
        EXPECT_TRUE(lReader.GetAxisInfo(&lAxis, &lUnit));
        EXPECT_TRUE(lAxis == EkzAxisSystem::TuvoYUp);
        EXPECT_TRUE(lUnit == EkzSystemUnit::cm);
        EXPECT_FALSE(lReader.GetAxisInfo(nullptr, &lUnit));
        // Set to a known value beforehand, so that the check after the failed call can tell that
        // the argument was left untouched.
        EkzTime::EMode lMode = EkzTime::eFrames24;
        EXPECT_FALSE(lReader.GetFrameRate(lMode));
        EXPECT_EQ(lMode, EkzTime::eFrames24);

        // Reading comes after all the queries on the same open file, so none of them may leave the
        // reader in a state that spoils Read.
        ASSERT_TRUE(lReader.Read(mScene)) << lStatus.GetErrorString();
        // The fixture created the scene as "scene"; the new name comes from the "Document" block.
        EXPECT_STREQ(mScene->GetName(), "Six");
        EXPECT_TRUE(lReader.FileClose());
        EXPECT_FALSE(lReader.IsFileOpen());
        // Both passes use the same path, so the file is removed before the next one. It has to be
        // closed by then, since some platforms refuse to delete an open file.
        std::remove(lPath.c_str());
    }
}

// One reader and one status serve all the steps, and each failure replaces the message of the one
// before. A check of the text therefore has to follow its call directly.
TEST_F(EkzReaderEkz6Test, FailuresSayWhy)
{
    EkzStatus lStatus;
    EkzReaderEkz6 lReader(*mManager, *mImporter, 0, lStatus);
    // No file is open either, but the message is about the document: the handle is checked before
    // the file.
    EXPECT_FALSE(lReader.Read(nullptr));
    EXPECT_STREQ(lStatus.GetErrorString(), "Invalid document handle");
    EXPECT_FALSE(lReader.FileClose());
    EXPECT_STREQ(lStatus.GetErrorString(), "File not opened");
    // A scene is still emptied by a read without a file.
    EkzScene::Create(mScene, "child");
    EXPECT_FALSE(lReader.Read(mScene));
    EXPECT_EQ(lStatus.GetCode(), EkzStatus::eFailure);
    EXPECT_STREQ(lStatus.GetErrorString(), "File not opened");
    EXPECT_FALSE(lReader.GetReadOptions(true));

    const std::string lText = Path("text.ekz");
    FILE* lFile = std::fopen(lText.c_str(), "wb");
    // Plain text without the header of either encoding. Opening must fail and leave the status in
    // its error state, which is what its conversion to false shows.
    std::fputs("no native file at all", lFile);
    std::fclose(lFile);
    EXPECT_FALSE(lReader.FileOpen(lText.c_str()));
    EXPECT_FALSE(lStatus);
}

TEST_F(EkzReaderEkz6Test, TheImporterChoosesTheVersion6ReaderForA6100File)
{
    const std::string lPath = Path("import.ekz");
    Version6File(lPath, true);
    // With -1 as the format the importer has to detect it from the file. The major version 6 and
    // the scene's name then show that the matching reader was chosen.
    ASSERT_TRUE(mImporter->Initialize(lPath.c_str(), -1, mSettings)) << mImporter->GetStatus().GetErrorString();
    int lMajor = 0, lMinor = 0, lRevision = 0;
    mImporter->GetFileVersion(lMajor, lMinor, lRevision);
    EXPECT_EQ(lMajor, 6);
    ASSERT_TRUE(mImporter->Import(mScene)) << mImporter->GetStatus().GetErrorString();
    EXPECT_STREQ(mScene->GetName(), "Six");
}

// Each take writes "Comments" into its block, and the side file holds a different text. The
// description that arrives tells which of the two sources was used.
TEST_F(EkzReaderEkz6Test, TakesListedWithTheFirstCurrentAndOnlySideFilesInsideTheFolderOpened)
{
    const std::string lPath = Path("takes.ekz");
    // A side file beside the file gives its take's values; one named through ".." is not opened.
    Write(Path("side.ekz"), [](EkzIO& pIO) { pIO.FieldWriteS("Comments", "from the side file"); }, 6100);
    Write(
        lPath,
        [](EkzIO& pIO)
        {
            Block(pIO, "Takes",
                  [](EkzIO& pOut)
                  {
                      // No take has this name. The reader must not pass it on, so the first listed
                      // take becomes the current one.
                      pOut.FieldWriteS("Current", "NoSuchTake");
                      for (const char* lName : {"First", "Outside"})
                      {
                          pOut.FieldWriteBegin("Take");
                          pOut.FieldWriteS(lName);
                          pOut.FieldWriteBlockBegin();
                          // One operand has to be a std::string; two plain character pointers
                          // would compare addresses instead of text.
                          pOut.FieldWriteS("FileName", lName == std::string("First") ? "side.ekz"
                                                                                      : "../Beside.ekz");
                          pOut.FieldWriteS("Comments", "from the block");
                          pOut.FieldWriteBlockEnd();
                          pOut.FieldWriteEnd();
                      }
                  });
        },
        6100);
    EkzStatus lStatus;
    EkzReaderEkz6 lReader(*mManager, *mImporter, 0, lStatus);
    // GetReadOptions stores its results in these settings, so they are handed over before it is
    // called.
    lReader.SetIOSettings(mSettings);
    ASSERT_TRUE(lReader.FileOpen(lPath.c_str())) << lStatus.GetErrorString();
    ASSERT_TRUE(lReader.GetReadOptions(true));
    EkzArray<EkzTakeInfo*>& lTakes = *lReader.GetTakeInfo();
    ASSERT_EQ(lTakes.GetCount(), 2);
    EXPECT_STREQ(lTakes[0]->mDescription.Buffer(), "from the side file");
    // The path leaves the file's folder, so the take keeps the comment from its own block.
    EXPECT_STREQ(lTakes[1]->mDescription.Buffer(), "from the block");
    EXPECT_STREQ(mSettings->GetStringProp("Import|AdvOptGrp|FileFormat|Ekz|Current_Take_Name", "").Buffer(),
                 "First");
    // The default passed here is the opposite of what is expected. A property that was never set
    // would return true and fail the check.
    EXPECT_FALSE(mSettings->GetBoolProp("Import|AdvOptGrp|FileFormat|Ekz|Password_Enable", true));
}

namespace
{
// Reads a whole file into bytes, to see that a read left it as it was.
std::string FileBytes(const std::string& pPath)
{
    // The result is empty both for an empty file and for one that cannot be opened.
    std::string lBytes;
    FILE* lFile = std::fopen(pPath.c_str(), "rb");
    if (!lFile)
        return lBytes;
    char lBuffer[4096];
    size_t lRead = 0;
    // fread returns 0 at the end of the file or on an error, which ends the loop. Appending with
    // an explicit length keeps zero bytes, which a binary file contains.
    while ((lRead = std::fread(lBuffer, 1, sizeof(lBuffer), lFile)) > 0)
        lBytes.append(lBuffer, lRead);
    std::fclose(lFile);
    return lBytes;
}

// A "Summary" block: options, scene information with a title, and two takes.
void Summary(EkzIO& pIO)
{
    Block(pIO, "Summary",
          [](EkzIO& pOut)
          {
              pOut.FieldWriteI("Version", 101);
              pOut.FieldWriteB("Template", true);
              pOut.FieldWriteB("PasswordProtection", false);
              Block(pOut, "ContentCount",
                    [](EkzIO& pCounts)
                    {
                        // "Version" sits among the counts but is not one of them: the test expects
                        // two items, Model and Media.
                        pCounts.FieldWriteS("Version", "100");
                        pCounts.FieldWriteI("Model", 4);
                        pCounts.FieldWriteI("Media", 2);
                    });
              Block(pOut, "SceneInfo",
                    [](EkzIO& pInfo)
                    {
                        pInfo.FieldWriteS("Type", "userdata");
                        Block(pInfo, "MetaData", [](EkzIO& pMeta) { pMeta.FieldWriteS("Title", "From the summary"); });
                    });
              Block(pOut, "Takes",
                    [](EkzIO& pTakes)
                    {
                        // The current take is the second one, so taking the first by default would
                        // not give the expected name.
                        pTakes.FieldWriteS("Current", "Second");
                        for (const char* lName : {"First", "Second"})
                        {
                            pTakes.FieldWriteBegin("Take");
                            pTakes.FieldWriteS(lName);
                            pTakes.FieldWriteBlockBegin();
                            pTakes.FieldWriteS("Comments", lName);
                            pTakes.FieldWriteBlockEnd();
                            pTakes.FieldWriteEnd();
                        }
                    });
          });
}
} // namespace

// "Model" appears with a count of 4 in both the summary and the definitions, and "Media" only in
// the summary. Two items in total show that the lists are merged by name and not appended.
TEST_F(EkzReaderEkz6Test, ASummaryGivesOptionsSceneInformationTakesAndCounts)
{
    const std::string lPath = Path("summary.ekz");
    Write(
        lPath,
        [](EkzIO& pIO)
        {
            Definitions(pIO, {{"Model", 4, Body()}});
            pIO.FieldWriteS("Model", "Model::Main");
        },
        6100, true, Body(), Summary);
    EkzStatus lStatus;
    EkzReaderEkz6 lReader(*mManager, *mImporter, 0, lStatus);
    lReader.SetIOSettings(mSettings);
    ASSERT_TRUE(lReader.FileOpen(lPath.c_str())) << lStatus.GetErrorString();
    // The counts of the summary join those of the definitions, once each.
    EkzStatistics lStatistics;
    ASSERT_TRUE(lReader.GetStatistics(&lStatistics));
    ASSERT_EQ(lStatistics.GetNbItems(), 2);
    ExpectItem(lStatistics, 1, "Media", 2);

    ASSERT_TRUE(lReader.GetReadOptions(true));
    EXPECT_TRUE(mSettings->GetBoolProp("Import|AdvOptGrp|FileFormat|Ekz|Template", false));
    // The property's name is the type's name from "ContentCount" with "_Count" added, so "Model"
    // is found as "Model_Count".
    EXPECT_EQ(mSettings->GetIntProp("Import|AdvOptGrp|FileFormat|Ekz|Model_Count", 0), 4);
    EXPECT_STREQ(mSettings->GetStringProp("Import|AdvOptGrp|FileFormat|Ekz|Current_Take_Name", "").Buffer(),
                 "Second");
    ASSERT_NE(lReader.GetSceneInfo(), nullptr);
    EXPECT_STREQ(lReader.GetSceneInfo()->mTitle.Buffer(), "From the summary");
    ASSERT_EQ(lReader.GetTakeInfo()->GetCount(), 2);
    EXPECT_STREQ((*lReader.GetTakeInfo())[1]->mDescription.Buffer(), "Second");
    // The importer opens the same file with a reader of its own next, so this one lets go of it
    // first.
    lReader.FileClose();

    // Through the importer the scene gets the scene information.
    ASSERT_TRUE(mImporter->Initialize(lPath.c_str(), -1, mSettings)) << mImporter->GetStatus().GetErrorString();
    ASSERT_TRUE(mImporter->Import(mScene)) << mImporter->GetStatus().GetErrorString();
    ASSERT_NE(mScene->GetDocumentInfo(), nullptr);
    EXPECT_STREQ(mScene->GetDocumentInfo()->mTitle.Buffer(), "From the summary");
}

// Opens a file that has neither a summary nor definitions. The options have to be gathered from
// the main section's fields, and doing so must leave the file byte for byte as it was.
TEST_F(EkzReaderEkz6Test, WithoutASummaryTheMainSectionGivesTheOptionsAndTheFileIsNotWritten)
{
    const std::string lPath = Path("nosummary.ekz");
    Write(
        lPath,
        [](EkzIO& pIO)
        {
            pIO.FieldWriteS("Model", "Model::~ekzexport~");
            pIO.FieldWriteS("Model", "Model::Other");
            pIO.FieldWriteS("Device", "Device::One");
        },
        6100);
    const std::string lBefore = FileBytes(lPath);
    EkzStatus lStatus;
    EkzReaderEkz6 lReader(*mManager, *mImporter, 0, lStatus);
    lReader.SetIOSettings(mSettings);
    ASSERT_TRUE(lReader.FileOpen(lPath.c_str())) << lStatus.GetErrorString();
    ASSERT_TRUE(lReader.GetReadOptions(true));
    EXPECT_TRUE(mSettings->GetBoolProp("Import|AdvOptGrp|FileFormat|Ekz|Template", false));
    // The model with the special name counts like the other one: two "Model" fields give 2, one
    // "Device" field gives 1.
    EXPECT_EQ(mSettings->GetIntProp("Import|AdvOptGrp|FileFormat|Ekz|Model_Count", 0), 2);
    EXPECT_EQ(mSettings->GetIntProp("Import|AdvOptGrp|FileFormat|Ekz|Device_Count", 0), 1);
    EXPECT_EQ(lReader.GetSceneInfo(), nullptr);
    EXPECT_TRUE(lReader.FileClose());
    // Compared only after closing, when anything the reader might have buffered for writing would
    // have reached the disk.
    EXPECT_EQ(FileBytes(lPath), lBefore);
    EXPECT_TRUE(lStatus) << lStatus.GetErrorString();
}

TEST_F(EkzReaderEkz6Test, OpeningForTheGlobalSettingsReportsAxesUnitAndFrameRate)
{
    const std::string lPath = Path("settings.ekz");
    Write(
        lPath,
        [](EkzIO& pIO)
        {
            Block(pIO, "Objects",
                  [](EkzIO& pOut)
                  {
                      Block(pOut, "GlobalSettings",
                            [](EkzIO& pSettings)
                            {
                                pSettings.FieldWriteI("Version", 1000);
                                Block(pSettings, "Properties60",
                                      [](EkzIO& pRecords)
                                      {
                                          // Writes one property record: name, type, an empty
                                          // string, then the value. The order matters because the
                                          // fields are told apart by position alone.
                                          auto lInt = [&](const char* pName, const char* pType, int pValue)
                                          {
                                              pRecords.FieldWriteBegin("Property");
                                              pRecords.FieldWriteS(pName);
                                              pRecords.FieldWriteS(pType);
                                              pRecords.FieldWriteS("");
                                              pRecords.FieldWriteI(pValue);
                                              pRecords.FieldWriteEnd();
                                          };
                                          // Axes count from 0, so 2 stands for Z, as the check of
                                          // the up vector confirms.
                                          lInt("UpAxis", "int", 2);
                                          lInt("TimeMode", "enum", EkzTime::eFrames24);
                                          pRecords.FieldWriteBegin("Property");
                                          pRecords.FieldWriteS("UnitScaleFactor");
                                          pRecords.FieldWriteS("double");
                                          pRecords.FieldWriteS("");
                                          // This value is a double and needs FieldWriteD, so the
                                          // record is written out instead of going through lInt.
                                          // The unit's scale factor must come back as 100.0.
                                          pRecords.FieldWriteD(100.0);
                                          pRecords.FieldWriteEnd();
                                      });
                            });
                  });
        },
        6100, false);
    EkzStatus lStatus;
    EkzReaderEkz6 lReader(*mManager, *mImporter, 0, lStatus);
    // The flag makes FileOpen itself read the global settings. Neither GetReadOptions nor Read is
    // called before the frame rate and the axes are asked for.
    ASSERT_TRUE(lReader.FileOpen(lPath.c_str(), EkzReader::eParseForGlobalSettings)) << lStatus.GetErrorString();
    EkzTime::EMode lMode = EkzTime::eDefaultMode;
    ASSERT_TRUE(lReader.GetFrameRate(lMode));
    EXPECT_EQ(lMode, EkzTime::eFrames24);
    EkzAxisSystem lAxis;
    EkzSystemUnit lUnit;
    ASSERT_TRUE(lReader.GetAxisInfo(&lAxis, &lUnit));
    int lSign = 0;
    EXPECT_EQ(lAxis.GetUpVector(lSign), EkzAxisSystem::eZAxis);
    EXPECT_EQ(lUnit.GetScaleFactor(), 100.0);
    // Opened with these flags alone, no counts are read.
    EkzStatistics lStatistics;
    EXPECT_FALSE(lReader.GetStatistics(&lStatistics));
}
