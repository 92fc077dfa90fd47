/*
 * Writes small native files with the handfile helpers, reads them back through the version-7
 * reader and checks the objects, links, settings and error texts that result. Many tests use the
 * fixture's Import, which initializes the importer and then fills a document; tests that need a
 * step in between drive the importer or an EkzReaderEkz7 themselves, opening the file first. Links
 * name objects by number, source before destination, and a destination of 0 is the scene's root
 * node. Objects are afterwards looked up by name, without the type prefix in the record. Two tests
 * need no file: they check the reader's string and ordering helpers and the map of class
 * templates.
 */
#include "ekzsdk/fileio/ekz/ekzreaderekz7.h"

#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzquery.h"
#include "ekzsdk/fileio/ekz/internal/ekzclasstemplatemap.h"
#include "ekzsdk/fileio/ekz/internal/ekzreaderekz7impl.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecorddefinitions.h"
#include "ekzsdk/fileio/ekz/ekzruntimeclass.h"
#include "ekzsdk/fileio/ekz/ekzstatisticsekz.h"
#include "ekzsdk/fileio/ekzglobalsettings.h"
#include "ekzsdk/fileio/ekzimporter.h"
#include "ekzsdk/fileio/ekziosettings.h"
#include "ekzsdk/fileio/ekzprogress.h"
#include "ekzsdk/scene/ekzthumbnail.h"
#include "ekzsdk/scene/animation/ekzanimcurvenode.h"
#include "ekzsdk/scene/animation/ekzanimlayer.h"
#include "ekzsdk/scene/animation/ekzanimstack.h"
#include "ekzsdk/scene/constraint/ekzconstraintposition.h"
#include "ekzsdk/scene/ekzdocument.h"
#include "ekzsdk/scene/ekzdocumentinfo.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/ekztakeinfo.h"
#include "ekzsdk/scene/geometry/ekzdeformer.h"
#include "ekzsdk/scene/geometry/ekzgenericnode.h"
#include "ekzsdk/scene/geometry/ekzgeometry.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekznull.h"
#include "ekzsdk/scene/geometry/ekzskeleton.h"
#include "ekzsdk/scene/geometry/ekzskin.h"
#include "ekzsdk/scene/shading/ekzsurfacelambert.h"
#include "ekzsdk/scene/shading/ekzsurfacephong.h"

#include "fileio/ekz/handfile.h"
#include "fileio/ekz/tempfolder.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <string>
#include <vector>

using namespace handfile;

namespace
{
// Holds one manager with its settings, scene and importer. The importer gets the settings through
// Initialize inside Import; a test that builds its own reader and looks at options has to call
// SetIOSettings on the importer first.
class EkzReaderEkz7Test : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mManager = EkzManager::Create();
        mSettings = EkzIOSettings::Create(mManager, IOSROOT);
        mScene = EkzScene::Create(mManager, "scene");
        mImporter = EkzImporter::Create(mManager, "");
    }
    void TearDown() override { mManager->Destroy(); }

    std::string Path(const char* pName) const { return mFolder.File(pName); }

    // Initialize opens the file and lists its takes, Import reads the objects. A false result can
    // come from either step, so tests that care look at the importer's status. Without a document
    // the target is mScene.
    bool Import(const std::string& pPath, EkzDocument* pDocument = nullptr)
    {
        if (!mImporter->Initialize(pPath.c_str(), -1, mSettings))
            return false;
        return mImporter->Import(pDocument ? pDocument : mScene);
    }

    // Looks among the sources connected to the document, so an object that belongs to a child
    // document has to be searched for with that document given.
    EkzObject* Find(const char* pName, EkzDocument* pDocument = nullptr) const
    {
        return (pDocument ? pDocument : mScene)->RootProperty.FindSrcObject(pName);
    }

    EkzNode* Node(const char* pName) const
    {
        EkzObject* lObject = Find(pName);
        // Find returns objects of whatever class, so the class is checked before the cast. A name
        // that belongs to something other than a node gives null here, as does a missing one.
        return lObject && lObject->Is<EkzNode>() ? static_cast<EkzNode*>(lObject) : nullptr;
    }

    void SetOption(const char* pName, bool pValue)
    {
        // The short name is put behind the path of the native format's import options. The value
        // stays in mSettings, so it also holds for later imports of the same test until it is set
        // again.
        mSettings->SetBoolProp((std::string("Import|AdvOptGrp|FileFormat|Ekz|") + pName).c_str(), pValue);
    }

    TempFolder mFolder;
    EkzManager* mManager = nullptr;
    EkzIOSettings* mSettings = nullptr;
    EkzScene* mScene = nullptr;
    EkzImporter* mImporter = nullptr;
};

// A file of one node "A" (id 1), the node type listed with the given template records.
void OneNodeFile(const std::string& pPath, int pVersion = 7700, bool pBinary = true)
{
    Write(
        pPath,
        [](EkzIO& pIO)
        {
            Documents(pIO);
            Definitions(pIO, {{"Model", 1, Body()}});
            Block(pIO, "Objects", [](EkzIO& pOut) { Object(pOut, "Model", 1, "Model::A", "Null"); });
            // Object 1 goes under 0, the scene's root. Without this link the node would be made
            // but have no parent.
            Block(pIO, "Connections", [](EkzIO& pOut) { OO(pOut, 1, 0); });
        },
        pVersion, pBinary);
}

// A file of nodes "A" (id 1) and "B" (id 2), connected as pConnections says.
void TwoNodeFile(const std::string& pPath, const Body& pConnections)
{
    Write(pPath,
          [&](EkzIO& pIO)
          {
              Documents(pIO);
              // The count covers both nodes below. Neither is linked to the root here, so
              // pConnections decides the whole hierarchy.
              Definitions(pIO, {{"Model", 2, Body()}});
              Block(pIO, "Objects",
                    [](EkzIO& pOut)
                    {
                        Object(pOut, "Model", 1, "Model::A", "Null");
                        Object(pOut, "Model", 2, "Model::B", "Null");
                    });
              Block(pIO, "Connections", pConnections);
          });
}

// The overloads let C choose the stored kind from the type of each argument: text, 64-bit integer
// or double.
void WriteValue(EkzIO& pIO, const char* pValue)
{
    pIO.FieldWriteS(pValue);
}
// Whole numbers go out as the 64-bit ids connections hold.
void WriteValue(EkzIO& pIO, int pValue)
{
    pIO.FieldWriteLL(pValue);
}
void WriteValue(EkzIO& pIO, double pValue)
{
    pIO.FieldWriteD(pValue);
}

// A connection record of whatever values are given, for the ones OO and OP do not make.
template <typename... T> void C(EkzIO& pIO, T... pValues)
{
    // The values follow in the order given. With no values the fold over the comma writes nothing,
    // so C(pOut) makes a record that is empty, which one test relies on.
    pIO.FieldWriteBegin("C");
    (WriteValue(pIO, pValues), ...);
    pIO.FieldWriteEnd();
}
} // namespace

// Each case writes the same content in another version or record form, so differences in the
// answers come from the form alone.
TEST_F(EkzReaderEkz7Test, OpensBothRecordFormsAndReportsVersionSettingsAndStatistics)
{
    struct Case
    {
        int mVersion;
        bool mBinary;
        int mMinor;
    };
    // The minor version is the hundreds digit of the file version: 7400 gives 4 and 7500 gives 5,
    // with 7 as the major one. Versions on both sides of 7500 are included since the binary layout
    // changes there.
    for (const Case& lCase :
         {Case{7400, true, 4}, Case{7700, true, 7}, Case{7400, false, 4}, Case{7500, false, 5}})
    {
        SCOPED_TRACE(lCase.mVersion);
        SCOPED_TRACE(lCase.mBinary);
        const std::string lPath = Path("open.ekz");
        Write(
            lPath,
            [](EkzIO& pIO)
            {
                Block(pIO, "GlobalSettings",
                      [](EkzIO& pOut)
                      {
                          pOut.FieldWriteI("Version", 1000);
                          Properties(pOut,
                                     [](EkzIO& pP)
                                     {
                                         // The 24-frame mode is set so that the check of
                                         // GetFrameRate has a value of the file's own to find;
                                         // lMode starts as the default mode.
                                         P(pP, "TimeMode", "enum", "", "",
                                           [](EkzIO& pV) { pV.FieldWriteI(EkzTime::eFrames24); });
                                         PInt(pP, "UpAxis", 2);
                                     });
                      });
                Documents(pIO);
                // A type listed twice reaches the statistics twice.
                Definitions(pIO, {{"Model", 3, Body()}, {"Geometry", 1, Body()}, {"Model", 2, Body()}});
            },
            lCase.mVersion, lCase.mBinary);

        EkzStatus lStatus;
        EkzReaderEkz7 lReader(*mManager, *mImporter, 0, lStatus);
        // With the value 3 the open itself gathers settings and statistics, so both can be asked
        // for without a call of GetReadOptions. The next test opens with 0 and finds no
        // statistics.
        ASSERT_TRUE(lReader.FileOpen(lPath.c_str(), static_cast<EkzReader::EFileOpenSpecialFlags>(3)))
            << lStatus.GetErrorString();
        int lMajor = 0, lMinor = 0, lRevision = 0;
        lReader.GetVersion(lMajor, lMinor, lRevision);
        EXPECT_EQ(lMajor, 7);
        EXPECT_EQ(lMinor, lCase.mMinor);
        EXPECT_EQ(lReader.GetImportMode(), lCase.mBinary ? 1 : 0);
        // The binary type has meaning for the binary cases alone. From 7500 on the large form is
        // expected, so 7400 gives the normal one and 7700 the large one.
        if (lCase.mBinary)
        {
            EXPECT_EQ(lReader.GetImpl().GetEkz()->GetBinaryType(),
                      lCase.mVersion >= 7500 ? EkzIO::BinaryLarge : EkzIO::BinaryNormal);
        }

        EkzTime::EMode lMode = EkzTime::eDefaultMode;
        EXPECT_TRUE(lReader.GetFrameRate(lMode));
        EXPECT_EQ(lMode, EkzTime::eFrames24);
        EkzAxisSystem lAxis;
        EkzSystemUnit lUnit;
        EXPECT_TRUE(lReader.GetAxisInfo(&lAxis, &lUnit));
        // The call needs a place for both answers; a null axis pointer makes it fail although the
        // file is open.
        EXPECT_FALSE(lReader.GetAxisInfo(nullptr, &lUnit));

        EkzStatistics lStatistics;
        ASSERT_TRUE(lReader.GetStatistics(&lStatistics));
        ASSERT_EQ(lStatistics.GetNbItems(), 3);
        // Names and counts at one index belong together. They follow the order of the definitions,
        // and "Model" stands twice with 3 and 2 because equal types are not summed to 5.
        const char* const lNames[] = {"Model", "Geometry", "Model"};
        const int lCounts[] = {3, 1, 2};
        for (int i = 0; i < 3; ++i)
        {
            EkzString lName;
            int lCount = 0;
            ASSERT_TRUE(lStatistics.GetItemPair(i, lName, lCount));
            EXPECT_STREQ(lName.Buffer(), lNames[i]);
            EXPECT_EQ(lCount, lCounts[i]);
        }
        EXPECT_TRUE(lReader.FileClose());
        EXPECT_FALSE(lReader.IsFileOpen());
        // Closing twice is reported and not ignored: the second call returns false and leaves its
        // text in the status.
        EXPECT_FALSE(lReader.FileClose());
        EXPECT_STREQ(lStatus.GetErrorString(), "File not opened");
        // The cases share one path, so the file is removed before the next one is written.
        std::remove(lPath.c_str());
    }
}

TEST_F(EkzReaderEkz7Test, FlagsZeroReadNeitherSettingsNorStatistics)
{
    const std::string lPath = Path("flags.ekz");
    OneNodeFile(lPath);
    EkzStatus lStatus;
    EkzReaderEkz7 lReader(*mManager, *mImporter, 0, lStatus);
    ASSERT_TRUE(lReader.FileOpen(lPath.c_str(), static_cast<EkzReader::EFileOpenSpecialFlags>(0)));
    EkzStatistics lStatistics;
    EkzString lName("x");
    // Without gathered statistics the call returns false and leaves the caller's object empty. A
    // null pointer is refused in the same way.
    EXPECT_FALSE(lReader.GetStatistics(&lStatistics));
    EXPECT_EQ(lStatistics.GetNbItems(), 0);
    EXPECT_FALSE(lReader.GetStatistics(nullptr));
    EXPECT_FALSE(lReader.GetReadOptions(false));

    // A file that is no native file opens with neither record form.
    const std::string lText = Path("text.ekz");
    // Plain text stands in for a foreign file. The open must fail, leave the reader without a file
    // and put an error in the status, which then converts to false.
    FILE* lFile = std::fopen(lText.c_str(), "wb");
    std::fputs("no native file at all", lFile);
    std::fclose(lFile);
    EkzReaderEkz7 lOther(*mManager, *mImporter, 0, lStatus);
    EXPECT_FALSE(lOther.FileOpen(lText.c_str()));
    EXPECT_FALSE(lOther.IsFileOpen());
    EXPECT_FALSE(lStatus);
}

TEST_F(EkzReaderEkz7Test, ReadOptionsCountModelsFindTemplatesAndListTakes)
{
    // This file really exists, one folder above the scene file. The two takes that point to it are
    // thus refused for where the path leads and not because the file is missing.
    const std::string lOutside = Path("outside.tak");
    {
        FILE* lFile = std::fopen(lOutside.c_str(), "wb");
        std::fputs("x", lFile);
        std::fclose(lFile);
    }
    // A side file beside the native file holds its take's values.
    const std::string lSideFolder = Path("scenes");
    ASSERT_TRUE(EkzPathUtils::Create(lSideFolder.c_str()));
    Write(
        lSideFolder + "/side.ekz",
        [](EkzIO& pIO)
        {
            // The side file holds the values at its top level, with no Take record around them.
            // Its text and its times, 5 to 6, differ from those in the block, 1 to 2, so the
            // source of each value can be told.
            pIO.FieldWriteS("Comments", "from the side file");
            pIO.FieldWriteTS("LocalTime", EkzTimeSpan(EkzTime(5), EkzTime(6)));
        },
        7400);

    const std::string lPath = lSideFolder + "/options.ekz";
    Write(lPath,
          [&](EkzIO& pIO)
          {
              Documents(pIO);
              // The objects stand at the top level and there is no Definitions block, so the
              // counts expected below come from the records themselves: two models and one device.
              Object(pIO, "Model", 1, "Model::A", "Null");
              Object(pIO, "Model", 2, "Model::Root:~ekzexport~", "Null");
              Object(pIO, "Device", 3, "Device::D", "");
              Block(pIO, "Takes",
                    [&](EkzIO& pOut)
                    {
                        // No take has this name, which forces the choice of a fallback for the
                        // current take.
                        pOut.FieldWriteS("Current", "Missing");
                        // A take's name and the side file it asks for. The four refused ones cover
                        // an absolute path, a path through the parent folder, a device and a file
                        // that does not exist.
                        struct Take
                        {
                            const char* mName;
                            std::string mFileName;
                        };
                        // Every name but the last is refused: the block's values are read instead.
                        for (const Take& lTake :
                             {Take{"Abs", lOutside}, Take{"Up", "../outside.tak"}, Take{"Dev", "/dev/zero"},
                              Take{"None", "nothing.tak"}, Take{"Side", "side.ekz"}})
                        {
                            pOut.FieldWriteBegin("Take");
                            pOut.FieldWriteS(lTake.mName);
                            pOut.FieldWriteBlockBegin();
                            // The block carries a full set of values besides the file name, so a
                            // take whose side file is refused still has a description and a time
                            // span.
                            pOut.FieldWriteS("FileName", lTake.mFileName.c_str());
                            pOut.FieldWriteS("Comments", "from the block");
                            pOut.FieldWriteTS("LocalTime", EkzTimeSpan(EkzTime(1), EkzTime(2)));
                            pOut.FieldWriteBlockEnd();
                            pOut.FieldWriteEnd();
                        }
                    });
          });

    EkzStatus lStatus;
    // The options are written into the importer's settings. This reader is built by hand, with no
    // Initialize to hand them over, so it has to be done before GetReadOptions.
    mImporter->SetIOSettings(mSettings);
    EkzReaderEkz7 lReader(*mManager, *mImporter, 0, lStatus);
    ASSERT_TRUE(lReader.FileOpen(lPath.c_str()));
    ASSERT_TRUE(lReader.GetReadOptions(true)) << lStatus.GetErrorString();
    const char* const kOptions = "Import|AdvOptGrp|FileFormat|Ekz|";
    auto lOption = [&](const char* pName) { return (std::string(kOptions) + pName); };
    // The default given to each query is a value the test does not expect: -1 for the counts, and
    // the opposite for the two flags. An option that was not written at all would therefore fail
    // the check.
    EXPECT_EQ(mSettings->GetIntProp(lOption("Model_Count").c_str(), -1), 2);
    EXPECT_EQ(mSettings->GetIntProp(lOption("Device_Count").c_str(), -1), 1);
    EXPECT_TRUE(mSettings->GetBoolProp(lOption("Template").c_str(), false));
    EXPECT_FALSE(mSettings->GetBoolProp(lOption("Password_Enable").c_str(), true));
    // The current take names none of the takes: the first one becomes current.
    EXPECT_STREQ(mSettings->GetStringProp(lOption("Current_Take_Name").c_str(), "").Buffer(), "Abs");

    EkzArray<EkzTakeInfo*>* lTakes = lReader.GetTakeInfo();
    ASSERT_EQ(lTakes->GetCount(), 5);
    // The first four takes must show the block's values, the start time 1 among them. Their import
    // name begins as a copy of the take's name.
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_STREQ(lTakes->GetAt(i)->mDescription.Buffer(), "from the block");
        EXPECT_EQ(lTakes->GetAt(i)->mLocalTimeSpan.GetStart().Get(), 1);
        EXPECT_STREQ(lTakes->GetAt(i)->mImportName.Buffer(), lTakes->GetAt(i)->mName.Buffer());
    }
    // The last take names a file that lies beside the scene file, and so gets the side file's
    // description and its start at 5.
    EXPECT_STREQ(lTakes->GetAt(4)->mDescription.Buffer(), "from the side file");
    EXPECT_EQ(lTakes->GetAt(4)->mLocalTimeSpan.GetStart().Get(), 5);
}

TEST_F(EkzReaderEkz7Test, ReadOptionsAskedAgainGiveTheFileValuesOverWhatTheCallerChanged)
{
    // Two files that differ in every value the options pass gives.
    struct FileCase
    {
        const char* mName;
        int mModels;
        int mDevices;
        std::vector<const char*> mTakes;
    };
    // The files differ in the number of models, devices and takes. An answer left over from the
    // first file would thus not pass for the second.
    const FileCase kFiles[] = {{"first.ekz", 3, 1, {"One", "Two"}}, {"second.ekz", 1, 2, {"Three"}}};
    for (const FileCase& lCase : kFiles)
        Write(Path(lCase.mName),
              [&](EkzIO& pIO)
              {
                  Documents(pIO);
                  // Models are numbered from 1 and devices from 10, so the ids of the two kinds do
                  // not meet: the first file uses 1 to 3 and 10.
                  for (int i = 0; i < lCase.mModels; ++i)
                      Object(pIO, "Model", 1 + i, ("Model::M" + std::to_string(i)).c_str(), "Null");
                  for (int i = 0; i < lCase.mDevices; ++i)
                      Object(pIO, "Device", 10 + i, "Device::D", "");
                  Block(pIO, "Takes",
                        [&](EkzIO& pOut)
                        {
                            // The last take is made current. In the first file that is "Two",
                            // which shows that the name is read and that the fallback to the first
                            // take is not at work.
                            pOut.FieldWriteS("Current", lCase.mTakes.back());
                            for (const char* lTake : lCase.mTakes)
                            {
                                pOut.FieldWriteBegin("Take");
                                pOut.FieldWriteS(lTake);
                                pOut.FieldWriteBlockBegin();
                                pOut.FieldWriteS("Comments", lTake);
                                pOut.FieldWriteBlockEnd();
                                pOut.FieldWriteEnd();
                            }
                        });
              });

    const std::string kOptions = "Import|AdvOptGrp|FileFormat|Ekz|";
    auto lOption = [&](const char* pName) { return kOptions + pName; };
    EkzStatus lStatus;
    mImporter->SetIOSettings(mSettings);
    // One reader serves both files, so whatever it keeps of the first has to be replaced when the
    // second is opened.
    EkzReaderEkz7 lReader(*mManager, *mImporter, 0, lStatus);
    for (const FileCase& lCase : kFiles)
    {
        SCOPED_TRACE(lCase.mName);
        ASSERT_TRUE(lReader.FileOpen(Path(lCase.mName).c_str()));
        // The first pass sees the plain answer. The second and third come after the loop body has
        // changed the settings and the infos, and must still get the file's values.
        for (int lAsk = 0; lAsk < 3; ++lAsk)
        {
            SCOPED_TRACE(lAsk);
            ASSERT_TRUE(lReader.GetReadOptions(true)) << lStatus.GetErrorString();
            EXPECT_EQ(mSettings->GetIntProp(lOption("Model_Count").c_str(), -1), lCase.mModels);
            EXPECT_EQ(mSettings->GetIntProp(lOption("Device_Count").c_str(), -1), lCase.mDevices);
            EXPECT_STREQ(mSettings->GetStringProp(lOption("Current_Take_Name").c_str(), "").Buffer(),
                         lCase.mTakes.back());
            EkzArray<EkzTakeInfo*>* lTakes = lReader.GetTakeInfo();
            // The count must not grow from one question to the next, which it would if the takes
            // were added to the list again without emptying it.
            ASSERT_EQ(lTakes->GetCount(), static_cast<int>(lCase.mTakes.size()));
            for (int i = 0; i < lTakes->GetCount(); ++i)
            {
                EkzTakeInfo& lTake = *lTakes->GetAt(i);
                EXPECT_STREQ(lTake.mName.Buffer(), lCase.mTakes[i]);
                EXPECT_STREQ(lTake.mImportName.Buffer(), lCase.mTakes[i]);
                EXPECT_STREQ(lTake.mDescription.Buffer(), lCase.mTakes[i]);
                EXPECT_TRUE(lTake.mSelect);
                // What the caller changes is undone by the next question.
                lTake.mSelect = false;
                lTake.mImportName = "renamed";
                lTake.mDescription = "changed";
            }
            // The value 99 is in neither file, so a count that was not written again shows up in
            // the next pass.
            mSettings->SetIntProp(lOption("Model_Count").c_str(), 99);
            mSettings->SetIntProp(lOption("Device_Count").c_str(), 99);
            mSettings->SetStringProp(lOption("Current_Take_Name").c_str(), "changed");
        }
        // The reader is closed before the next file is opened; the test asks for that to succeed
        // after three option passes.
        ASSERT_TRUE(lReader.FileClose());
    }
}

// The rest of the file is sound, so the count of 0 is the single reason for the failure. Node "A"
// must not appear, which shows that the read ends before the objects.
TEST_F(EkzReaderEkz7Test, ADocumentsCountOfZeroIsACorruptedFile)
{
    const std::string lPath = Path("zero.ekz");
    Write(lPath,
          [](EkzIO& pIO)
          {
              Documents(pIO, 0);
              Definitions(pIO, {{"Model", 1, Body()}});
              Block(pIO, "Objects", [](EkzIO& pOut) { Object(pOut, "Model", 1, "Model::A", "Null"); });
          });
    EXPECT_FALSE(Import(lPath));
    EXPECT_EQ(mImporter->GetStatus().GetCode(), EkzStatus::eInvalidFile);
    // The message carries the file's name without its folder.
    EXPECT_STREQ(mImporter->GetStatus().GetErrorString(), "File is corrupted: 'zero.ekz'");
    EXPECT_EQ(Find("A"), nullptr);
}

TEST_F(EkzReaderEkz7Test, TemplatesGiveTheirValuesToObjectsThatDoNotStoreThem)
{
    const std::string lPath = Path("template.ekz");
    Write(lPath,
          [](EkzIO& pIO)
          {
              Documents(pIO);
              // The template gives a value for a property the class already has, the translation,
              // and for one it lacks, "Weight". The two take different ways: the first sets a
              // default, the second has to create the property.
              auto lNodeTemplate = [](EkzIO& pOut)
              {
                  Template(pOut, "EkzNode",
                           [](EkzIO& pP)
                           {
                               P(pP, "Lcl Translation", "Lcl Translation", "", "A",
                                 [](EkzIO& pV)
                                 {
                                     pV.FieldWriteD(1.0);
                                     pV.FieldWriteD(2.0);
                                     pV.FieldWriteD(3.0);
                                 });
                               PDouble(pP, "Weight", 7.5, "U");
                           });
              };
              auto lGenericTemplate = [](EkzIO& pOut)
              {
                  Template(pOut, "EkzGenericNode", [](EkzIO& pP) { PDouble(pP, "Weight", 7.5, "U"); });
                  // A class the manager does not know is passed over.
                  Template(pOut, "NoSuchClass", [](EkzIO& pP) { PDouble(pP, "Weight", 7.5, "U"); });
              };
              Definitions(pIO, {{"Model", 2, lNodeTemplate}, {"GenericNode", 1, lGenericTemplate}});
              Block(pIO, "Objects",
                    [](EkzIO& pOut)
                    {
                        Object(pOut, "Model", 1, "Model::Plain", "Null");
                        // "Plain" stores no properties and takes everything from the template.
                        // "Own" stores a translation, which has to win over the template's, but no
                        // "Weight".
                        Object(pOut, "Model", 2, "Model::Own", "Null",
                               [](EkzIO& pBody)
                               {
                                   Properties(pBody,
                                              [](EkzIO& pP)
                                              {
                                                  P(pP, "Lcl Translation", "Lcl Translation", "", "A",
                                                    [](EkzIO& pV)
                                                    {
                                                        pV.FieldWriteD(9.0);
                                                        pV.FieldWriteD(8.0);
                                                        pV.FieldWriteD(7.0);
                                                    });
                                              });
                               });
                        Object(pOut, "GenericNode", 3, "GenericNode::G", "GenericNode");
                    });
          });
    ASSERT_TRUE(Import(lPath)) << mImporter->GetStatus().GetErrorString();

    EkzNode* lPlain = Node("Plain");
    EkzNode* lOwn = Node("Own");
    ASSERT_TRUE(lPlain && lOwn);
    // The pair shows the order of the two sources: the template's 1, 2, 3 where the object is
    // silent, the object's own 9, 8, 7 where it speaks.
    EXPECT_EQ(lPlain->LclTranslation.Get(), EkzDouble3(1.0, 2.0, 3.0));
    EXPECT_EQ(lOwn->LclTranslation.Get(), EkzDouble3(9.0, 8.0, 7.0));
    // A property only the template has is made on every object of its class.
    for (EkzNode* lNode : {lPlain, lOwn})
    {
        // The flag "U" in the template makes the property user-defined on the object too, and its
        // value 7.5 comes along.
        EkzProperty lWeight = lNode->RootProperty.Find("Weight");
        ASSERT_TRUE(lWeight.IsValid());
        EXPECT_TRUE(lWeight.GetFlag(EkzPropertyFlags::eUserDefined));
        double lValue = 0.0;
        lWeight.Get(&lValue, eEkzDouble);
        EXPECT_EQ(lValue, 7.5);
    }
    // Generic nodes are made without their template.
    EkzObject* lGeneric = Find("G");
    // The template for this class is in the file with the same "Weight", so the missing property
    // shows that it is not applied.
    ASSERT_NE(lGeneric, nullptr);
    EXPECT_TRUE(lGeneric->Is<EkzGenericNode>());
    EXPECT_FALSE(lGeneric->RootProperty.Find("Weight").IsValid());
    // Templates never reach the document or the manager's objects.
    EXPECT_EQ(Find("EkzNode_TemplateObject"), nullptr);
}

// Walks through a table of type and subtype pairs. Known pairs give the library's class; unknown
// ones give a class made at run time and named from type and subtype, such as "Geometry_Blob".
TEST_F(EkzReaderEkz7Test, EveryRecordMakesAnObjectOfItsClass)
{
    struct Case
    {
        // The name is also the key by which the object is found after the read, so it has to be
        // unique within the table.
        const char* mType;
        const char* mSubType;
        const char* mName;
        // The class the object is of (itself or derived).
        const EkzClassId* mClass;
        // The exact class name, when it is checked.
        const char* mClassName;
    };
    // The two "Foo" rows are alike apart from their names, to show that one run-time class serves
    // both. An empty subtype is covered too: for a material it leads to the phong class.
    const Case kCases[] = {
        {"Model", "Null", "node", &EkzNode::ClassId, "EkzNode"},
        {"NodeAttribute", "Null", "null", &EkzNull::ClassId, "EkzNull"},
        {"NodeAttribute", "LimbNode", "limb", &EkzSkeleton::ClassId, "EkzSkeleton"},
        {"NodeAttribute", "Gizmo", "gizmo", &EkzNodeAttribute::ClassId, "NodeAttribute_Gizmo"},
        {"Geometry", "Mesh", "mesh", &EkzMesh::ClassId, "EkzMesh"},
        {"Geometry", "Blob", "blob", &EkzGeometry::ClassId, "Geometry_Blob"},
        {"Deformer", "Skin", "skin", &EkzSkin::ClassId, "EkzSkin"},
        // A class found by name is taken only when it is of the record's kind.
        {"Deformer", "EkzNode", "notanode", &EkzDeformer::ClassId, "Deformer_EkzNode"},
        {"Material", "", "phong", &EkzSurfacePhong::ClassId, "EkzSurfacePhong"},
        {"Material", "lambert", "lambert", &EkzSurfaceLambert::ClassId, "EkzSurfaceLambert"},
        {"Constraint", "Position From Positions", "position", &EkzConstraintPosition::ClassId,
         "EkzConstraintPosition"},
        {"AnimationStack", "", "stack", &EkzAnimStack::ClassId, "EkzAnimStack"},
        {"Foo", "Bar", "foo1", &EkzObject::ClassId, "Foo_Bar"},
        {"Foo", "Bar", "foo2", &EkzObject::ClassId, "Foo_Bar"},
    };
    const std::string lPath = Path("classes.ekz");
    Write(lPath,
          [&](EkzIO& pIO)
          {
              Documents(pIO);
              // The counts follow the table: three node attributes, two each of geometry,
              // deformer, material and "Foo". A row added to the table needs its type listed here,
              // or its object is not read.
              Definitions(pIO, {{"Model", 1, Body()},
                                {"NodeAttribute", 3, Body()},
                                {"Geometry", 2, Body()},
                                {"Deformer", 2, Body()},
                                {"Material", 2, Body()},
                                {"Constraint", 1, Body()},
                                {"AnimationStack", 1, Body()},
                                {"Foo", 2, Body()}});
              Block(pIO, "Objects",
                    [&](EkzIO& pOut)
                    {
                        // Ids go up from 1 in table order and stay below the 99 of the unlisted
                        // object.
                        long long lId = 1;
                        for (const Case& lCase : kCases)
                            Object(pOut, lCase.mType, lId++, (std::string("X::") + lCase.mName).c_str(),
                                   lCase.mSubType);
                        // A type the definitions do not list is never read.
                        Object(pOut, "Unlisted", 99, "X::unlisted", "");
                    });
          });
    ASSERT_TRUE(Import(lPath)) << mImporter->GetStatus().GetErrorString();
    for (const Case& lCase : kCases)
    {
        SCOPED_TRACE(lCase.mName);
        EkzObject* lObject = Find(lCase.mName);
        ASSERT_NE(lObject, nullptr);
        // The first check accepts a derived class, so it holds for run-time classes as well; the
        // name then pins down the exact class.
        EXPECT_TRUE(lObject->GetRuntimeClassId().Is(*lCase.mClass));
        EXPECT_STREQ(lObject->GetRuntimeClassId().GetName(), lCase.mClassName);
    }
    EXPECT_EQ(Find("foo1")->GetRuntimeClassId(), Find("foo2")->GetRuntimeClassId());
    // The run-time class remembers the type and subtype of its records as two texts, apart from
    // the joined name "Foo_Bar".
    EXPECT_STREQ(Find("foo1")->GetRuntimeClassId().GetEkzFileTypeName(), "Foo");
    EXPECT_STREQ(Find("foo1")->GetRuntimeClassId().GetEkzFileSubTypeName(), "Bar");
    EXPECT_FALSE(Find("notanode")->Is<EkzNode>());
    EXPECT_EQ(Find("unlisted"), nullptr);
    // The stack read without a layer gets its base layer.
    EkzAnimStack* lStack = static_cast<EkzAnimStack*>(Find("stack"));
    ASSERT_EQ(lStack->GetMemberCount<EkzAnimLayer>(), 1);
    EXPECT_STREQ(lStack->GetMember<EkzAnimLayer>()->GetName(), "Base Layer");
}

// Checks that the lookup from a record's type and subtype to a class belongs to a manager and
// works for a second one made while the first is alive.
TEST_F(EkzReaderEkz7Test, ASecondManagerReadsEveryRecordAsTheFirstDoes)
{
    // Records whose class only the file key finds: by name they would become runtime classes.
    struct Case
    {
        const char* mType;
        const char* mSubType;
        const char* mName;
        const char* mClassName;
    };
    const Case kCases[] = {
        {"Constraint", "Position From Positions", "position", "EkzConstraintPosition"},
        {"Geometry", "Mesh", "mesh", "EkzMesh"},
        {"Deformer", "Skin", "skin", "EkzSkin"},
        {"Material", "", "material", "EkzSurfacePhong"},
        {"AnimationStack", "", "stack", "EkzAnimStack"},
    };
    const std::string lPath = Path("second.ekz");
    Write(lPath,
          [&](EkzIO& pIO)
          {
              Documents(pIO);
              Definitions(pIO, {{"Constraint", 1, Body()},
                                {"Geometry", 1, Body()},
                                {"Deformer", 1, Body()},
                                {"Material", 1, Body()},
                                {"AnimationStack", 1, Body()}});
              Block(pIO, "Objects",
                    [&](EkzIO& pOut)
                    {
                        long long lId = 1;
                        for (const Case& lCase : kCases)
                            Object(pOut, lCase.mType, lId++, (std::string("X::") + lCase.mName).c_str(),
                                   lCase.mSubType);
                    });
          });
    // The second manager is made while the first lives, and reads first.
    EkzManager* lSecond = EkzManager::Create();
    // The second manager needs its own settings, scene and importer. The fixture's Import works
    // with the first manager, so these calls are written out.
    EkzIOSettings* lSettings = EkzIOSettings::Create(lSecond, IOSROOT);
    EkzScene* lScene = EkzScene::Create(lSecond, "scene");
    EkzImporter* lImporter = EkzImporter::Create(lSecond, "");
    ASSERT_TRUE(lImporter->Initialize(lPath.c_str(), -1, lSettings));
    ASSERT_TRUE(lImporter->Import(lScene)) << lImporter->GetStatus().GetErrorString();
    // The first manager reads after the second, so the order of making and the order of reading
    // are opposed.
    ASSERT_TRUE(Import(lPath)) << mImporter->GetStatus().GetErrorString();
    for (const Case& lCase : kCases)
    {
        SCOPED_TRACE(lCase.mName);
        EkzObject* lFirst = Find(lCase.mName);
        EkzObject* lOther = lScene->RootProperty.FindSrcObject(lCase.mName);
        ASSERT_NE(lFirst, nullptr);
        ASSERT_NE(lOther, nullptr);
        EXPECT_STREQ(lOther->GetRuntimeClassId().GetName(), lCase.mClassName);
        // The class ids of the two managers must compare equal, which is more than having the same
        // name.
        EXPECT_TRUE(lOther->GetRuntimeClassId() == lFirst->GetRuntimeClassId());
    }
    // Nothing was registered at run time for these records.
    EXPECT_EQ(mManager->GetEkzClassCount(), 99);
    // TearDown knows the first manager only; the second is destroyed here, after the last look at
    // its scene.
    lSecond->Destroy();
}

TEST_F(EkzReaderEkz7Test, SwitchesAndDocumentsDecideWhatIsMade)
{
    const std::string lPath = Path("switches.ekz");
    Write(lPath,
          [](EkzIO& pIO)
          {
              Documents(pIO);
              Definitions(pIO, {{"Geometry", 1, Body()},
                                {"Deformer", 2, Body()},
                                {"Pose", 1, Body()},
                                {"Container", 1, Body()},
                                {"AnimationLayer", 1, Body()}});
              Block(pIO, "Objects",
                    [](EkzIO& pOut)
                    {
                        // One object for each rule: a shape geometry, a blend shape and a skin
                        // deformer, a pose, a container and an animation layer.
                        Object(pOut, "Geometry", 1, "Geometry::shape", "Shape");
                        Object(pOut, "Deformer", 2, "Deformer::blend", "BlendShape");
                        Object(pOut, "Deformer", 3, "Deformer::skin", "Skin");
                        Object(pOut, "Pose", 4, "Pose::pose", "BindPose");
                        Object(pOut, "Container", 5, "Container::box", "Container");
                        Object(pOut, "AnimationLayer", 6, "AnimLayer::layer", "");
                    });
          });
    // With shapes off, the blend shape is left out and the shape geometry becomes a plain geometry
    // of the run-time class "Geometry_Shape". The skin, also a deformer, stays. With animation
    // off, the layer is left out.
    SetOption("Shape", false);
    SetOption("Animation", false);
    ASSERT_TRUE(Import(lPath)) << mImporter->GetStatus().GetErrorString();
    ASSERT_NE(Find("shape"), nullptr);
    EXPECT_TRUE(Find("shape")->Is<EkzGeometry>());
    EXPECT_STREQ(Find("shape")->GetRuntimeClassId().GetName(), "Geometry_Shape");
    EXPECT_EQ(Find("blend"), nullptr);
    EXPECT_NE(Find("skin"), nullptr);
    EXPECT_EQ(Find("layer"), nullptr);

    // Into a document that is not a scene: no deformers, no poses, a container of a run-time class.
    SetOption("Shape", true);
    // Shapes are on again for this read, so a deformer missing from the document is missing
    // because the target is no scene. Animation is still off.
    EkzDocument* lDocument = EkzDocument::Create(mManager, "doc");
    ASSERT_TRUE(Import(lPath, lDocument)) << mImporter->GetStatus().GetErrorString();
    EXPECT_EQ(Find("skin", lDocument), nullptr);
    EXPECT_EQ(Find("pose", lDocument), nullptr);
    ASSERT_NE(Find("box", lDocument), nullptr);
    EXPECT_STREQ(Find("box", lDocument)->GetRuntimeClassId().GetName(), "EkzContainer");
    // The Documents record names the document being read.
    EXPECT_STREQ(lDocument->GetName(), "Scene");
}

// Two nodes, an attribute, a material and a curve node are linked in ways that work, that repeat
// and that lead nowhere. The read has to succeed with all of them, as the import here is a strict
// one.
TEST_F(EkzReaderEkz7Test, ConnectionsLinkTheObjectsFoundByTheirIds)
{
    const std::string lPath = Path("connections.ekz");
    Write(lPath,
          [](EkzIO& pIO)
          {
              Documents(pIO);
              Definitions(pIO, {{"Model", 3, Body()},
                                {"NodeAttribute", 1, Body()},
                                {"Material", 2, Body()},
                                {"AnimationCurveNode", 1, Body()}});
              Block(pIO, "Objects",
                    [](EkzIO& pOut)
                    {
                        // Both records with id 1 make a node, but links to 1 go to this one. "Dup"
                        // is found by name afterwards and has no parent, since no link can reach
                        // it.
                        Object(pOut, "Model", 1, "Model::A", "Null");
                        Object(pOut, "Model", 2, "Model::B", "Null");
                        // The first object entered under an id keeps it.
                        Object(pOut, "Model", 1, "Model::Dup", "Null");
                        Object(pOut, "NodeAttribute", 3, "NodeAttribute::attr", "Null");
                        Object(pOut, "Material", 4, "Material::mat", "");
                        // A second material under the same id makes nothing.
                        Object(pOut, "Material", 4, "Material::mat2", "");
                        Object(pOut, "AnimationCurveNode", 5, "AnimCurveNode::T", "");
                    });
              Block(pIO, "Connections",
                    [](EkzIO& pOut)
                    {
                        OO(pOut, 3, 1);
                        // The same link is written twice and must leave "B" with one child, not
                        // two.
                        OO(pOut, 1, 2);
                        OO(pOut, 1, 2);
                        OO(pOut, 2, 0);
                        OO(pOut, 4, 1);
                        // A second link for the same pair under another kind. For a material the
                        // repeat counts, and the node ends with two slots.
                        OO(pOut, 4, 1, "OD");
                        // No such kind exists, so the record must do nothing. Read as "OO" it
                        // would put "B" under "A" while "A" is under "B", and the strict read
                        // would fail on the cycle.
                        OO(pOut, 2, 1, "OOX");
                        // No object has the id 77; the link is passed over and the read goes on.
                        OO(pOut, 77, 1);
                        OP(pOut, 5, 1, "Lcl Translation");
                        // The property is missing on "B", and in the record after it on "A". Both
                        // links are dropped, which the last check of the test confirms for "A".
                        OP(pOut, 5, 2, "No Such Property");
                        C(pOut, "PO", 1, "No Such Property", 2);
                    });
          });
    ASSERT_TRUE(Import(lPath)) << mImporter->GetStatus().GetErrorString();
    EkzNode* lA = Node("A");
    EkzNode* lB = Node("B");
    ASSERT_TRUE(lA && lB);
    EXPECT_EQ(lA->GetParent(), lB);
    EXPECT_EQ(lB->GetParent(), mScene->GetRootNode());
    EXPECT_EQ(lB->GetChildCount(), 1);
    ASSERT_NE(Node("Dup"), nullptr);
    EXPECT_EQ(Node("Dup")->GetParent(), nullptr);
    EXPECT_NE(lA->GetNodeAttributeByIndex(0), nullptr);
    // A material connected twice fills two slots.
    EXPECT_EQ(lA->GetMaterialCount(), 2);
    EXPECT_EQ(Find("mat2"), nullptr);
    // Exactly one curve node is linked to the translation, the one from the valid "OP" record.
    EXPECT_EQ(lA->LclTranslation.GetSrcObjectCount(), 1);
    EXPECT_EQ(lA->RootProperty.GetSrcPropertyCount(), 0);
}

// The same file is read twice, first strictly and then with the relaxed option, so the option
// alone makes the difference.
TEST_F(EkzReaderEkz7Test, ANodeCycleFailsAStrictReadOnly)
{
    const std::string lPath = Path("cycle.ekz");
    TwoNodeFile(lPath,
                [](EkzIO& pOut)
                {
                    // Node 1 goes under 2 and 2 under 1, and no link leads to the root.
                    OO(pOut, 1, 2);
                    OO(pOut, 2, 1);
                });
    EXPECT_FALSE(Import(lPath));
    EXPECT_EQ(mImporter->GetStatus().GetCode(), EkzStatus::eSceneCheckFail);
    EXPECT_STREQ(mImporter->GetStatus().GetErrorString(), "Cycle(s) detected in the scene graph");
    SetOption("RelaxedEkzCheck", true);
    EXPECT_TRUE(Import(lPath)) << mImporter->GetStatus().GetErrorString();
    // The relaxed read keeps the first of the two links: "A" is under "B".
    EXPECT_EQ(Node("A")->GetParent(), Node("B"));
}

TEST_F(EkzReaderEkz7Test, TakesReachTheSceneWhenSelected)
{
    const std::string lPath = Path("takes.ekz");
    Write(lPath,
          [](EkzIO& pIO)
          {
              Documents(pIO);
              Definitions(pIO, {{"AnimationStack", 2, Body()}, {"AnimationLayer", 1, Body()}});
              Block(pIO, "Objects",
                    [](EkzIO& pOut)
                    {
                        // "Walk" has no layer and "Run" has one, linked as 12 to 11 below. The
                        // selection is the other way round: "Walk" is read and "Run" is switched
                        // off.
                        Object(pOut, "AnimationStack", 10, "AnimStack::Walk", "");
                        Object(pOut, "AnimationStack", 11, "AnimStack::Run", "");
                        Object(pOut, "AnimationLayer", 12, "AnimLayer::RunLayer", "");
                    });
              Block(pIO, "Connections", [](EkzIO& pOut) { OO(pOut, 12, 11); });
              Block(pIO, "Takes",
                    [](EkzIO& pOut)
                    {
                        pOut.FieldWriteS("Current", "Run");
                        for (const char* lName : {"Walk", "Run"})
                        {
                            pOut.FieldWriteBegin("Take");
                            pOut.FieldWriteS(lName);
                            pOut.FieldWriteBlockBegin();
                            pOut.FieldWriteTS("LocalTime", EkzTimeSpan(EkzTime(10), EkzTime(20)));
                            pOut.FieldWriteBlockEnd();
                            pOut.FieldWriteEnd();
                        }
                    });
          });
    // Initialize and Import are called apart, since the take infos exist after the first and are
    // used by the second. The fixture's Import leaves no room to change them.
    ASSERT_TRUE(mImporter->Initialize(lPath.c_str(), -1, mSettings));
    ASSERT_EQ(mImporter->GetAnimStackCount(), 2);
    EXPECT_STREQ(mImporter->GetActiveAnimStackName().Buffer(), "Run");
    // Index 1 is "Run", the second take of the file, which is also the current one.
    mImporter->GetTakeInfo(1)->mSelect = false;
    ASSERT_TRUE(mImporter->Import(mScene)) << mImporter->GetStatus().GetErrorString();

    ASSERT_NE(mScene->GetTakeInfo("Walk"), nullptr);
    EXPECT_EQ(mScene->GetTakeInfo("Walk")->mLocalTimeSpan.GetStop().Get(), 20);
    // Switching off a take keeps its info out of the scene, but not its stack: that comes from the
    // Objects block and is still found below.
    EXPECT_EQ(mScene->GetTakeInfo("Run"), nullptr);
    EkzAnimStack* lWalk = static_cast<EkzAnimStack*>(Find("Walk"));
    EkzAnimStack* lRun = static_cast<EkzAnimStack*>(Find("Run"));
    ASSERT_TRUE(lWalk && lRun);
    ASSERT_EQ(lWalk->GetMemberCount<EkzAnimLayer>(), 1);
    EXPECT_STREQ(lWalk->GetMember<EkzAnimLayer>()->GetName(), "Base Layer");
    // "Run" keeps its one layer. The base layer is added where a stack has none, as for "Walk",
    // and not to a stack that already has one.
    ASSERT_EQ(lRun->GetMemberCount<EkzAnimLayer>(), 1);
    EXPECT_STREQ(lRun->GetMember<EkzAnimLayer>()->GetName(), "RunLayer");
}

// Both reads meet the same ids, 1 and 2. If ids of the first read were still known in the second,
// its links could end at nodes of the first scene.
TEST_F(EkzReaderEkz7Test, ASecondReadFindsOnlyItsOwnObjects)
{
    const std::string lPath = Path("twice.ekz");
    TwoNodeFile(lPath,
                [](EkzIO& pOut)
                {
                    OO(pOut, 1, 2);
                    OO(pOut, 2, 0);
                });
    EkzStatus lStatus;
    EkzReaderEkz7 lReader(*mManager, *mImporter, 0, lStatus);
    ASSERT_TRUE(lReader.FileOpen(lPath.c_str()));
    ASSERT_TRUE(lReader.Read(mScene)) << lStatus.GetErrorString();
    EkzScene* lSecond = EkzScene::Create(mManager, "second");
    // The same open reader reads again into another scene, without closing or opening the file in
    // between.
    ASSERT_TRUE(lReader.Read(lSecond)) << lStatus.GetErrorString();
    EkzNode* lA = static_cast<EkzNode*>(Find("A", lSecond));
    ASSERT_NE(lA, nullptr);
    ASSERT_NE(lA->GetParent(), nullptr);
    // The parent has to lie in the second scene, and the parent above it has to be that scene's
    // root, so both links were made among the new objects.
    EXPECT_EQ(lA->GetParent()->GetScene(), lSecond);
    EXPECT_EQ(lA->GetParent()->GetParent(), lSecond->GetRootNode());
    // Objects of the first read are not touched by the second.
    EXPECT_EQ(Node("A")->GetParent(), Node("B"));
}

TEST_F(EkzReaderEkz7Test, FolderAndCallbackGivenBeforeTheOpenReachTheFile)
{
    const std::string lPath = Path("folder.ekz");
    OneNodeFile(lPath);
    EkzStatus lStatus;
    EkzReaderEkz7 lReader(*mManager, *mImporter, 0, lStatus);
    // No file is open at this point, so the reader has to keep the folder and pass it on at the
    // open. The later call, made with the file open, has to reach the file directly.
    lReader.SetEmbeddingExtractionFolder(mFolder.mPath.c_str());
    ASSERT_TRUE(lReader.FileOpen(lPath.c_str()));
    EXPECT_STREQ(lReader.GetImpl().GetEkz()->GetEmbeddingExtractionFolder(), mFolder.mPath.c_str());
    lReader.SetEmbeddingExtractionFolder("other");
    EXPECT_STREQ(lReader.GetImpl().GetEkz()->GetEmbeddingExtractionFolder(), "other");
}

TEST_F(EkzReaderEkz7Test, ReadAsciiNumbersWhateverTheProcessLocale)
{
    const std::string lPath = Path("locale.ekz");
    Write(
        lPath,
        [](EkzIO& pIO)
        {
            Documents(pIO);
            Definitions(pIO, {{"Model", 1, Body()}});
            Block(pIO, "Objects",
                  [](EkzIO& pOut)
                  {
                      // The value has a fraction because the test depends on the decimal point: in
                      // the text form it is read from characters.
                      Object(pOut, "Model", 1, "Model::A", "Null",
                             [](EkzIO& pBody)
                             { Properties(pBody, [](EkzIO& pP) { PDouble(pP, "Weight", 1.5, "U"); }); });
                  });
        },
        7700, false);
    // The text setlocale returns may be overwritten by a later call, so it is copied into a string
    // before the locale is changed.
    const std::string lBefore = std::setlocale(LC_NUMERIC, nullptr);
    // A null result means that the locale is not installed. The process locale is then unchanged,
    // so the test can be skipped without putting anything back.
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
        GTEST_SKIP() << "no comma-decimal locale on this machine";
    // Results are stored first and checked after the locale is restored. An ASSERT returns at
    // once, and a failure before the restore would leave the comma locale to the tests that
    // follow.
    const bool lRead = Import(lPath);
    const std::string lAfter = std::setlocale(LC_NUMERIC, nullptr);
    std::setlocale(LC_NUMERIC, lBefore.c_str());
    ASSERT_TRUE(lRead) << mImporter->GetStatus().GetErrorString();
    // The reader may switch the locale for its own work, but it has to hand back the one it found.
    EXPECT_EQ(lAfter, "de_DE.UTF-8");
    double lValue = 0.0;
    Node("A")->RootProperty.Find("Weight").Get(&lValue, eEkzDouble);
    // Read by the rules of a comma locale, the number would end at the point and come out as 1.
    EXPECT_EQ(lValue, 1.5);
}

TEST_F(EkzReaderEkz7Test, SceneInformationComesFromTheHeaderWithItsThumbnail)
{
    struct Case
    {
        const char* mType;
        bool mRead;
    };
    // Two headers that differ in one text, the type. The second must give no scene information,
    // though its title and thumbnail are all there.
    for (const Case& lCase : {Case{"USERDATA", true}, Case{"Other", false}})
    {
        SCOPED_TRACE(lCase.mType);
        const std::string lPath = Path("info.ekz");
        auto lHeader = [&](EkzIO& pIO)
        {
            pIO.FieldWriteBegin("SceneInfo");
            pIO.FieldWriteS("SceneInfo::GlobalInfo");
            pIO.FieldWriteS("UserData");
            pIO.FieldWriteBlockBegin();
            pIO.FieldWriteS("Type", lCase.mType);
            pIO.FieldWriteI("Version", 100);
            Block(pIO, "Thumbnail",
                  [](EkzIO& pOut)
                  {
                      pOut.FieldWriteI("Version", 100);
                      pOut.FieldWriteI("Format", 1);
                      pOut.FieldWriteI("Size", 64);
                      pOut.FieldWriteI("ImageEncoding", 0);
                      // An image of 64 by 64 pixels with 4 bytes each has 16384 bytes, the size
                      // checked below.
                      std::vector<unsigned char> lImage(64 * 64 * 4);
                      // The pattern repeats after 251 bytes while a row has 256, so neighbouring
                      // rows differ and shifted data would be noticed. Byte 300 has the value 300
                      // - 251 = 49.
                      for (size_t i = 0; i < lImage.size(); ++i)
                          lImage[i] = static_cast<unsigned char>(i % 251);
                      pOut.FieldWriteBegin("ImageData");
                      pOut.FieldWriteArrayBytes(static_cast<int>(lImage.size()), lImage.data());
                      pOut.FieldWriteEnd();
                  });
            Block(pIO, "MetaData",
                  [](EkzIO& pOut)
                  {
                      pOut.FieldWriteI("Version", 100);
                      pOut.FieldWriteS("Title", "A title");
                      pOut.FieldWriteS("Comment", "A comment");
                  });
            pIO.FieldWriteBlockEnd();
            pIO.FieldWriteEnd();
        };
        // The scene information is passed apart from the body because it belongs in the file's
        // header. The body needs no more than the documents record.
        Write(
            lPath, [](EkzIO& pIO) { Documents(pIO); }, 7700, true, lHeader);

        EkzStatus lStatus;
        EkzReaderEkz7 lReader(*mManager, *mImporter, 0, lStatus);
        ASSERT_TRUE(lReader.FileOpen(lPath.c_str()));
        // The result is false, and still the scene information is there to be asked for
        // afterwards.
        EXPECT_FALSE(lReader.GetReadOptions(false));
        EkzDocumentInfo* lInfo = lReader.GetSceneInfo();
        if (!lCase.mRead)
        {
            EXPECT_EQ(lInfo, nullptr);
            continue;
        }
        ASSERT_NE(lInfo, nullptr);
        EXPECT_STREQ(lInfo->mTitle.Buffer(), "A title");
        EXPECT_STREQ(lInfo->mComment.Buffer(), "A comment");
        EkzThumbnail* lThumbnail = lInfo->GetSceneThumbnail();
        ASSERT_NE(lThumbnail, nullptr);
        EXPECT_EQ(lThumbnail->GetSizeInBytes(), 16384);
        EXPECT_EQ(lThumbnail->GetThumbnailImage()[300], 300 % 251);

        // The read hands the header's information to the document.
        ASSERT_TRUE(lReader.Read(mScene)) << lStatus.GetErrorString();
        // The information has to reach the scene as well, not just the reader.
        ASSERT_NE(mScene->GetDocumentInfo(), nullptr);
        EXPECT_STREQ(mScene->GetDocumentInfo()->mTitle.Buffer(), "A title");
    }
}

TEST_F(EkzReaderEkz7Test, ChildDocumentsGetTheirObjectsWithoutTheDocumentPrefix)
{
    const std::string lPath = Path("child.ekz");
    Write(lPath,
          [](EkzIO& pIO)
          {
              // The count of 2 takes in the main document and the child written here.
              Documents(pIO, 2,
                        [](EkzIO& pOut)
                        {
                            pOut.FieldWriteBegin("Document");
                            pOut.FieldWriteLL(1001);
                            pOut.FieldWriteS("Child");
                            pOut.FieldWriteS("Document");
                            pOut.FieldWriteBlockBegin();
                            // The child gives its root node the id 2000. No object record has that
                            // id; the link from node 1 uses it as its destination.
                            pOut.FieldWriteLL("RootNode", 2000);
                            pOut.FieldWriteBlockEnd();
                            pOut.FieldWriteEnd();
                        });
              Definitions(pIO, {{"Model", 2, Body()}});
              Block(pIO, "Objects",
                    [](EkzIO& pOut)
                    {
                        // Written out by hand because the record carries two more values after the
                        // subtype: "Doc" and the id of the document that owns the object.
                        pOut.FieldWriteBegin("Model");
                        pOut.FieldWriteLL(1);
                        pOut.FieldWriteS("Model::Child::Inside");
                        pOut.FieldWriteS("Null");
                        pOut.FieldWriteS("Doc");
                        pOut.FieldWriteLL(1001);
                        pOut.FieldWriteBlockBegin();
                        pOut.FieldWriteBlockEnd();
                        pOut.FieldWriteEnd();
                        // The name has the same prefix, but the record names no document. This is
                        // the counterpart that must keep "Child::" in its name.
                        Object(pOut, "Model", 2, "Model::Child::Outside", "Null");
                    });
              Block(pIO, "Connections",
                    [](EkzIO& pOut)
                    {
                        OO(pOut, 1, 2000);
                        OO(pOut, 2, 0);
                    });
          });
    ASSERT_TRUE(Import(lPath)) << mImporter->GetStatus().GetErrorString();
    EkzDocument* lChild = static_cast<EkzDocument*>(Find("Child"));
    ASSERT_NE(lChild, nullptr);
    EXPECT_TRUE(lChild->Is<EkzDocument>());
    // The search goes to the child document and uses the short name: "Model::Child::Inside" has
    // lost both its type and the document's name.
    EkzNode* lInside = static_cast<EkzNode*>(Find("Inside", lChild));
    ASSERT_NE(lInside, nullptr);
    // The child's root-node id names a node "RootNode" made in the child document.
    ASSERT_NE(lInside->GetParent(), nullptr);
    EXPECT_STREQ(lInside->GetParent()->GetName(), "RootNode");
    EXPECT_EQ(lInside->GetParent()->GetDocument(), lChild);
    // Only objects of the child document lose its name as prefix.
    EXPECT_NE(Find("Child::Outside"), nullptr);
}

TEST_F(EkzReaderEkz7Test, TheProgressTotalGrowsByAFifthBeforeTheObjects)
{
    const std::string lPath = Path("progress.ekz");
    OneNodeFile(lPath);
    EkzStatus lStatus;
    EkzReaderEkz7 lReader(*mManager, *mImporter, 0, lStatus);
    ASSERT_TRUE(lReader.FileOpen(lPath.c_str()));
    EkzProgress lProgress;
    // The total is set before the handler is given to the reader, since the read works on what it
    // finds there.
    lProgress.SetTotal(100.0f);
    lReader.SetProgressHandler(&lProgress);
    ASSERT_TRUE(lReader.Read(mScene)) << lStatus.GetErrorString();
    EXPECT_FLOAT_EQ(lProgress.GetTotal(), 115.0f);
    // A null document is refused with an error text and does not crash, here on a reader that has
    // just finished a good read.
    EXPECT_FALSE(lReader.Read(nullptr));
    EXPECT_STREQ(lStatus.GetErrorString(), "Invalid document handle");
}

TEST_F(EkzReaderEkz7Test, ADamagedObjectRecordEndsTheReadAsACorruptedFile)
{
    const std::string lPath = Path("damaged.ekz");
    Write(lPath,
          [](EkzIO& pIO)
          {
              Documents(pIO);
              Definitions(pIO, {{"Model", 2, Body()}});
              Block(pIO, "Objects",
                    [](EkzIO& pOut)
                    {
                        // The sound node comes first, so that there is something to find after the
                        // read has broken off at the second.
                        Object(pOut, "Model", 1, "Model::Good", "Null");
                        Object(pOut, "Model", 2, "Model::Damaged", "Null");
                    });
          });
    // The end offset of the "Version" record inside the second object's block points past the
    // end of the file.
    FILE* lFile = std::fopen(lPath.c_str(), "r+b");
    ASSERT_NE(lFile, nullptr);
    std::string lBytes;
    char lBuffer[4096];
    for (size_t lRead; (lRead = std::fread(lBuffer, 1, sizeof(lBuffer), lFile)) > 0;)
        lBytes.append(lBuffer, lRead);
    // The length 14 is given because the text has a zero byte inside: 7 letters, two separator
    // bytes and 5 letters. Without it the string would end after "Damaged".
    const size_t lName = lBytes.find(std::string("Damaged\0\1Model", 14));
    ASSERT_NE(lName, std::string::npos);
    // The byte 7 is the length that stands before the record's name. Searching from lName skips
    // the same record in the sound first object.
    const size_t lVersion = lBytes.find("\x07Version", lName);
    ASSERT_NE(lVersion, std::string::npos);
    // The offset as 8 bytes with the lowest first, 0x7FFFFFFF, which is far beyond the end of this
    // small file.
    const unsigned char lFar[8] = {0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0};
    // The end offset begins 24 bytes before the length byte of the name. The seek also meets C's
    // rule for a stream that turns from reading to writing.
    std::fseek(lFile, static_cast<long>(lVersion - 24), SEEK_SET);
    std::fwrite(lFar, 1, sizeof(lFar), lFile);
    // Closing writes out what is still buffered, so it has to come before the import opens the
    // same path.
    std::fclose(lFile);

    EXPECT_FALSE(Import(lPath));
    EXPECT_EQ(mImporter->GetStatus().GetCode(), EkzStatus::eInvalidFile);
    EXPECT_STREQ(mImporter->GetStatus().GetErrorString(), "File is corrupted: 'damaged.ekz'");
    // What was read before the damaged record stays.
    EXPECT_NE(Node("Good"), nullptr);
}

TEST_F(EkzReaderEkz7Test, DocumentsConnectedInACircleAreReadWithoutEndlessWalks)
{
    const std::string lPath = Path("circle.ekz");
    Write(lPath,
          [](EkzIO& pIO)
          {
              Documents(pIO, 2,
                        [](EkzIO& pOut)
                        {
                            pOut.FieldWriteBegin("Document");
                            pOut.FieldWriteLL(1001);
                            pOut.FieldWriteS("Child");
                            pOut.FieldWriteS("Document");
                            pOut.FieldWriteBlockBegin();
                            pOut.FieldWriteBlockEnd();
                            pOut.FieldWriteEnd();
                        });
              Definitions(pIO, {{"Model", 1, Body()}});
              Block(pIO, "Objects", [](EkzIO& pOut) { Object(pOut, "Model", 1, "Model::A", "Null"); });
              Block(pIO, "Connections",
                    [](EkzIO& pOut)
                    {
                        // The scene has the id 1000 and the child 1001. This link asks for the
                        // scene to become a member of its own child, which would close the circle.
                        OO(pOut, 1000, 1001);
                        // An ordinary link that follows the refused one; the node has to arrive in
                        // the child document all the same.
                        OO(pOut, 1, 1001);
                    });
          });
    // The scene is not made a member of its own child document.
    ASSERT_TRUE(Import(lPath)) << mImporter->GetStatus().GetErrorString();
    EkzDocument* lChild = static_cast<EkzDocument*>(Find("Child"));
    ASSERT_NE(lChild, nullptr);
    // Membership goes one way: the child belongs to the scene, and the scene belongs to no
    // document.
    EXPECT_EQ(lChild->GetDocument(), mScene);
    EXPECT_EQ(mScene->GetDocument(), nullptr);
    EXPECT_FALSE(lChild->RootProperty.IsConnectedSrcObject(mScene));
    EXPECT_NE(Find("A", lChild), nullptr);
}

// A list of links that are circular, point the wrong way or have broken values. The one sensible
// link among them, "B" under the root, shows that the read carries on through the rest.
TEST_F(EkzReaderEkz7Test, ConnectionsThatMakeNoSenseAreReadWithoutHarm)
{
    const std::string lPath = Path("odd.ekz");
    Write(lPath,
          [](EkzIO& pIO)
          {
              Documents(pIO);
              Definitions(
                  pIO,
                  {{"Model", 2, Body()}, {"NodeAttribute", 1, Body()}, {"AnimationCurveNode", 1, Body()}});
              Block(pIO, "Objects",
                    [](EkzIO& pOut)
                    {
                        Object(pOut, "Model", 1, "Model::A", "Null");
                        Object(pOut, "Model", 2, "Model::B", "Null");
                        Object(pOut, "NodeAttribute", 3, "NodeAttribute::attr", "Null");
                        Object(pOut, "AnimationCurveNode", 4, "AnimCurveNode::T", "");
                    });
              Block(pIO, "Connections",
                    [](EkzIO& pOut)
                    {
                        // From here on an object is linked to itself, a node to an attribute, and
                        // the root and the scene to one of their own nodes. A self-link taken at
                        // its word would make a walk up the parents endless.
                        OO(pOut, 1, 1);
                        OO(pOut, 1, 3);
                        OO(pOut, 3, 3);
                        OO(pOut, 0, 1);
                        OO(pOut, 1000, 1);
                        OO(pOut, 1, 1000);
                        OO(pOut, 2, 0);
                        OO(pOut, 0, 0);
                        // Links to properties: a name with a token the object does not have, two
                        // nodes that feed each other's translation, and a property that is its own
                        // source.
                        OP(pOut, 4, 4, "d|X");
                        OP(pOut, 1, 2, "Lcl Translation");
                        OP(pOut, 2, 1, "Lcl Translation");
                        C(pOut, "PP", 1, "Lcl Translation", 1, "Lcl Translation");
                        // Neither the kind nor the number of values fits a link that is known.
                        C(pOut, "EP", 2, "Lcl Rotation");
                        // Values of the wrong kinds, and none at all.
                        C(pOut, "OO", "one", 2.5);
                        // A record without a single value: there is not even a kind to look at.
                        C(pOut);
                    });
          });
    // A strict read fails when it finds a cycle, as the test of two nodes shows, so the relaxed
    // option is on for these links.
    SetOption("RelaxedEkzCheck", true);
    EXPECT_TRUE(Import(lPath)) << mImporter->GetStatus().GetErrorString();
    ASSERT_NE(Node("B"), nullptr);
    EXPECT_EQ(Node("B")->GetParent(), mScene->GetRootNode());
    EXPECT_FALSE(Node("A")->RootProperty.IsConnectedSrcObject(Node("A")));
}

TEST_F(EkzReaderEkz7Test, ALinkBetweenObjectsIsReadHoweverItsIdsAreStored)
{
    // B (id 2) under A (id 1), in records of every shape that names two objects.
    const auto lIds = [](const char* pKind, bool pWideSource, bool pWideDestination)
    {
        // The returned function is called later, while the file is written, so it copies the three
        // arguments. References to them would be dead by then.
        return [=](EkzIO& pOut)
        {
            pOut.FieldWriteBegin("C");
            pOut.FieldWriteS(pKind);
            // The source, 2, is written before the destination, 1. Each has its own switch between
            // 64 and 32 bits, so that mixed records can be made as well.
            pWideSource ? pOut.FieldWriteLL(2) : pOut.FieldWriteI(2);
            pWideDestination ? pOut.FieldWriteLL(1) : pOut.FieldWriteI(1);
            pOut.FieldWriteEnd();
        };
    };
    struct Case
    {
        const char* mName;
        Body mLink;
        bool mBinary;
    };
    // Covers the four mixes of id widths, the "OD" kind, an extra value behind the ids and the
    // text form. For each of them the result has to be the same.
    const Case lCases[] = {
        {"64-bit ids", lIds("OO", true, true), true},
        {"32-bit ids", lIds("OO", false, false), true},
        {"a 32-bit source", lIds("OO", false, true), true},
        {"a 32-bit destination", lIds("OO", true, false), true},
        {"the document kind", lIds("OD", true, true), true},
        {"a value past the ids", [](EkzIO& pOut) { C(pOut, "OO", 2, 1, "more"); }, true},
        {"text", lIds("OO", true, true), false},
    };
    for (const Case& lCase : lCases)
    {
        SCOPED_TRACE(lCase.mName);
        // The position in the table gives each case a file of its own. The subtraction works
        // because lCase is a reference into the array and not a copy.
        const std::string lPath = Path(("link" + std::to_string(&lCase - lCases) + ".ekz").c_str());
        Write(
            lPath,
            [&](EkzIO& pIO)
            {
                Documents(pIO);
                Definitions(pIO, {{"Model", 2, Body()}});
                Block(pIO, "Objects",
                      [](EkzIO& pOut)
                      {
                          Object(pOut, "Model", 1, "Model::A", "Null");
                          Object(pOut, "Model", 2, "Model::B", "Null");
                      });
                Block(pIO, "Connections",
                      [&](EkzIO& pOut)
                      {
                          // The link of "A" to the root has the usual form in each case, so a
                          // failure points to the link of "B".
                          OO(pOut, 1, 0);
                          lCase.mLink(pOut);
                      });
            },
            7700, lCase.mBinary);
        // Each case reads into a new scene. The node names repeat, and a search in a shared scene
        // could find those of an earlier case.
        EkzScene* lScene = EkzScene::Create(mManager, lCase.mName);
        ASSERT_TRUE(Import(lPath, lScene)) << mImporter->GetStatus().GetErrorString();
        EkzObject* lA = Find("A", lScene);
        EkzObject* lB = Find("B", lScene);
        ASSERT_TRUE(lA && lA->Is<EkzNode>() && lB && lB->Is<EkzNode>());
        EXPECT_EQ(static_cast<EkzNode*>(lB)->GetParent(), lA);
        EXPECT_EQ(static_cast<EkzNode*>(lA)->GetParent(), lScene->GetRootNode());
    }
}

TEST_F(EkzReaderEkz7Test, AFileObjectOfTheCallersIsReadInPlaceOfTheReadersOwn)
{
    const std::string lPath = Path("given.ekz");
    OneNodeFile(lPath);
    EkzStatus lStatus;
    EkzReaderEkz7 lReader(*mManager, *mImporter, 0, lStatus);
    // Without a file the calls fail with a text in the status, and the scene is not touched. The
    // status is cleared afterwards so that later checks start afresh.
    EXPECT_FALSE(lReader.GetReadOptions(true));
    EXPECT_STREQ(lStatus.GetErrorString(), "File not opened");
    EXPECT_FALSE(lReader.Read(mScene));
    EXPECT_STREQ(lStatus.GetErrorString(), "File not opened");

    lStatus.Clear();
    EkzStatus lFileStatus;
    // The file object reports to a status of its own, apart from the reader's. It has to stay open
    // until the read below is done.
    EkzIO lIO(EkzIO::BinaryLarge, lFileStatus);
    lIO.Ekz7Support(true);
    ASSERT_TRUE(lIO.ProjectOpen(lPath.c_str(), nullptr, false, true, nullptr));
    // These overloads take the caller's file object. The reader itself has opened nothing, so
    // success here shows that it works on lIO.
    EXPECT_TRUE(lReader.GetReadOptions(&lIO, true));
    ASSERT_TRUE(lReader.Read(mScene, &lIO)) << lStatus.GetErrorString();
    ASSERT_NE(Node("A"), nullptr);
    EXPECT_EQ(Node("A")->GetParent(), mScene->GetRootNode());
    // The reader still holds no file of its own.
    EXPECT_FALSE(lReader.IsFileOpen());
}

TEST(EkzReaderEkz7Helpers, StringOperationsAndTypeOrder)
{
    struct Case
    {
        const char* mText;
        int mIndex;
        const char* mExpected;
    };
    // Tokens are counted from 0, so index 1 replaces "b". Index 3 is past the last of three tokens
    // and leaves the text as it was, and an empty text stays empty.
    for (const Case& lCase :
         {Case{"a|b|c", 1, "a|X|c"}, Case{"a|b|c", 3, "a|b|c"}, Case{"a|b|c", 0, "X|b|c"}, Case{"", 0, ""}})
    {
        SCOPED_TRACE(lCase.mText);
        EXPECT_STREQ(EkzReaderEkz7_Impl::ReplaceStringToken(lCase.mText, lCase.mIndex, "X").Buffer(),
                     lCase.mExpected);
    }

    std::vector<EkzString> lList;
    // A text that is not in the list gives -1, here with an empty list; a text that is there gives
    // its position, 2 for "Material".
    EXPECT_EQ(EkzDefinitionsRecord::FindString("a", lList), -1);
    // The types are put in out of order. "Constraint" comes before "AnimationCurve" here and must
    // stand behind it after the sorting.
    for (const char* lType : {"Geometry", "Model", "Material", "Deformer", "Texture", "NodeAttribute",
                              "Constraint", "AnimationCurve"})
        lList.emplace_back(lType);
    EXPECT_EQ(EkzDefinitionsRecord::FindString("Material", lList), 2);
    EkzDefinitionsRecord::OrderTypeInfoSection(lList);
    const char* const kOrder[] = {"NodeAttribute", "Model",    "Material",       "Texture",
                                  "Geometry",      "Deformer", "AnimationCurve", "Constraint"};
    // Sorting must neither drop nor repeat a type. The size is also checked first because the loop
    // below reads eight entries.
    ASSERT_EQ(lList.size(), 8u);
    for (int i = 0; i < 8; ++i)
        EXPECT_STREQ(lList[i].Buffer(), kOrder[i]);
}

namespace
{
// A file of pCount nodes "N0" (id 1) on, each a child of the node before it.
void NodeChainFile(const std::string& pPath, int pCount)
{
    Write(pPath,
          [&](EkzIO& pIO)
          {
              Documents(pIO);
              Definitions(pIO, {{"Model", pCount, Body()}});
              Block(pIO, "Objects",
                    [&](EkzIO& pOut)
                    {
                        for (int i = 0; i < pCount; ++i)
                            Object(pOut, "Model", i + 1, ("Model::N" + std::to_string(i)).c_str(), "Null");
                    });
              Block(pIO, "Connections",
                    [&](EkzIO& pOut)
                    {
                        // Id i + 1 goes under id i. For i = 0 that is the root, and for i = 1 node
                        // "N1" with id 2 goes under "N0" with id 1.
                        for (int i = 0; i < pCount; ++i)
                            OO(pOut, i + 1, i);
                    });
          });
}

// The objects of the class among the document's sources, read from its links, and as its
// filtered view lists them: the same, in the same order.
void ExpectViewOfClass(EkzDocument& pDocument, const EkzClassId& pClassId, int pStep)
{
    // This list is built from the links themselves. It is the yardstick for the filtered view,
    // which could lag behind if it missed a link.
    EkzArray<EkzObject*> lLinked;
    pDocument.RootProperty.AppendSrcObjectsOfClass(pClassId, lLinked);
    const EkzCriteria lCriteria = EkzCriteria::ObjectType(pClassId);
    // Equal counts are needed before the loop, which uses one index for both lists. A failed
    // ASSERT leaves this function alone, so the caller goes on.
    ASSERT_EQ(lLinked.GetCount(), pDocument.RootProperty.GetSrcObjectCount(lCriteria)) << pStep;
    for (int i = 0; i < lLinked.GetCount(); ++i)
        ASSERT_EQ(lLinked[i], pDocument.RootProperty.GetSrcObject(lCriteria, i)) << pStep << " at " << i;
}

// What the progress callback needs, handed over as a plain pointer: the scene to look at and a
// count of the calls so far, which also labels failures.
struct ViewWatch
{
    EkzScene* mScene;
    int mSteps;
};

// Runs in the middle of a read, whenever progress is reported. Asking for the views here is itself
// part of the test, as it brings them back into use while objects are still being linked.
bool WatchViews(void* pArgs, float, const char*)
{
    ViewWatch& lWatch = *static_cast<ViewWatch*>(pArgs);
    ExpectViewOfClass(*lWatch.mScene, EkzObject::ClassId, lWatch.mSteps);
    ExpectViewOfClass(*lWatch.mScene, EkzNode::ClassId, lWatch.mSteps);
    ++lWatch.mSteps;
    return true;
}
} // namespace

// The scene's views of its objects, set aside while the objects join it, list what its links
// hold after the read, and at any step of it where someone looks: a view looked up or made
// while the objects are read follows every link from then on.
TEST_F(EkzReaderEkz7Test, TheScenesObjectViewsListWhatItsLinksHoldDuringAndAfterARead)
{
    const std::string lPath = Path("chain.ekz");
    NodeChainFile(lPath, 40);
    for (const bool lWatched : {false, true})
    {
        SCOPED_TRACE(lWatched ? "watched" : "unwatched");
        // Counts the calls of this pass. The callback gets its address, so it has to live for as
        // long as the import runs.
        ViewWatch lWatch = {mScene, 0};
        // The views the read starts with, and one it makes for itself.
        mScene->RootProperty.GetSrcObjectCount(EkzCriteria::ObjectType(EkzNode::ClassId));
        mImporter->SetProgressCallback(lWatched ? WatchViews : nullptr, &lWatch);
        ASSERT_TRUE(Import(lPath));
        // Counts the nodes at every depth, since the root has a single direct child. It must be 40
        // after the second pass too, although both read into the same scene.
        ASSERT_EQ(40, mScene->GetRootNode()->GetChildCount(true));
        if (lWatched)
        {
            // Makes sure the callback really ran during the read; otherwise the watched pass would
            // prove no more than the other one.
            EXPECT_GT(lWatch.mSteps, 10);
        }
        // The step -1 marks a check made after the read. The view for EkzNull is not asked for by
        // the callback, so the first pass sees it made when the links already exist.
        ExpectViewOfClass(*mScene, EkzObject::ClassId, -1);
        ExpectViewOfClass(*mScene, EkzNode::ClassId, -1);
        ExpectViewOfClass(*mScene, EkzNull::ClassId, -1);
        // The scene must hold exactly one settings object, after the first read and after the
        // second.
        EXPECT_EQ(1, mScene->RootProperty.GetSrcObjectCount(EkzCriteria::ObjectType(EkzGlobalSettings::ClassId)));
    }
}

TEST_F(EkzReaderEkz7Test, EveryNodeAttributeTakesOneProgressStepNamedAfterItWhateverBlockItHolds)
{
    const std::string lPath = Path("attribute-steps.ekz");
    Write(lPath,
          [](EkzIO& pIO)
          {
              Documents(pIO);
              Definitions(pIO, {{"NodeAttribute", 3, Body()}});
              Block(pIO, "Objects",
                    [](EkzIO& pOut)
                    {
                        // Three forms of one record: no content, a block of properties, and a
                        // block under an older name. Each must count as one step.
                        Object(pOut, "NodeAttribute", 1, "NodeAttribute::Bare", "Null");
                        Object(pOut, "NodeAttribute", 2, "NodeAttribute::Full", "Null",
                               [](EkzIO& pIn) { Properties(pIn, [](EkzIO& pP) { PDouble(pP, "Size", 3.0); }); });
                        Object(pOut, "NodeAttribute", 3, "NodeAttribute::Older", "Null",
                               [](EkzIO& pIn) { Block(pIn, "Properties60", [](EkzIO&) {}); });
                    });
          });
    // Collects the texts of the progress calls in order. A static function serves as the callback,
    // so the collecting object comes in through pArgs; a null text is kept as an empty one.
    struct Steps
    {
        std::vector<std::string> mTexts;
        static bool Record(void* pArgs, float, const char* pStatus)
        {
            static_cast<Steps*>(pArgs)->mTexts.push_back(pStatus ? pStatus : "");
            return true;
        }
    } lSteps;
    EkzStatus lStatus;
    EkzReaderEkz7 lReader(*mManager, *mImporter, 0, lStatus);
    ASSERT_TRUE(lReader.FileOpen(lPath.c_str()));
    EkzProgress lProgress;
    lProgress.SetTotal(1000.0f);
    // Set to zero because the test counts single steps, which are small against the total of 1000.
    lProgress.SetThreshold(0.0f);
    lProgress.SetProgressCallback(&Steps::Record, &lSteps);
    lReader.SetProgressHandler(&lProgress);
    ASSERT_TRUE(lReader.Read(mScene)) << lStatus.GetErrorString();
    // Other parts of the read report progress too, so the three names are picked out first.
    // Comparing the whole list then checks the order and that no name comes twice or is missing.
    std::vector<std::string> lNamed;
    for (const std::string& lText : lSteps.mTexts)
        if (lText == "Bare" || lText == "Full" || lText == "Older")
            lNamed.push_back(lText);
    EXPECT_EQ(lNamed, (std::vector<std::string>{"Bare", "Full", "Older"}));
    EkzObject* lFull = Find("Full");
    ASSERT_NE(lFull, nullptr);
    double lSize = 0.0;
    // The property is read as well, so the step count was not won by passing over the block.
    ASSERT_TRUE(lFull->RootProperty.Find("Size").Get(&lSize, eEkzDouble));
    EXPECT_EQ(lSize, 3.0);
}

// Whether a link's source is a document is known for each class of sources in turn: a link from
// the scene that would put it in its own child document is refused after and before links from
// nodes, which are made.
TEST_F(EkzReaderEkz7Test, ADocumentLinkedAmongNodeLinksIsStillRefusedWhereItWouldHoldItself)
{
    const std::string lPath = Path("circleamongnodes.ekz");
    Write(lPath,
          [](EkzIO& pIO)
          {
              Documents(pIO, 2,
                        [](EkzIO& pOut)
                        {
                            pOut.FieldWriteBegin("Document");
                            pOut.FieldWriteLL(1001);
                            pOut.FieldWriteS("Child");
                            pOut.FieldWriteS("Document");
                            pOut.FieldWriteBlockBegin();
                            pOut.FieldWriteBlockEnd();
                            pOut.FieldWriteEnd();
                        });
              Definitions(pIO, {{"Model", 3, Body()}});
              Block(pIO, "Objects",
                    [](EkzIO& pOut)
                    {
                        Object(pOut, "Model", 1, "Model::A", "Null");
                        Object(pOut, "Model", 2, "Model::B", "Null");
                        Object(pOut, "Model", 3, "Model::C", "Null");
                    });
              Block(pIO, "Connections",
                    [](EkzIO& pOut)
                    {
                        // The order is the point: a node link, the node into the child, the
                        // document link to be refused, and a node link again. An answer kept from
                        // one kind of source must not be used for the next.
                        OO(pOut, 2, 1);
                        OO(pOut, 1, 1001);
                        // Scene 1000 into its own child 1001, which would make the scene hold
                        // itself.
                        OO(pOut, 1000, 1001);
                        OO(pOut, 3, 1);
                    });
          });
    ASSERT_TRUE(Import(lPath)) << mImporter->GetStatus().GetErrorString();
    EkzDocument* lChild = static_cast<EkzDocument*>(Find("Child"));
    ASSERT_NE(lChild, nullptr);
    EXPECT_EQ(lChild->GetDocument(), mScene);
    EXPECT_EQ(mScene->GetDocument(), nullptr);
    EXPECT_FALSE(lChild->RootProperty.IsConnectedSrcObject(mScene));
    EkzObject* lA = Find("A", lChild);
    ASSERT_NE(lA, nullptr);
    for (const char* lName : {"B", "C"})
    {
        // The test leaves open whether the linked nodes end in the scene or in the child document,
        // so it looks in both.
        EkzObject* lNode = Find(lName) ? Find(lName) : Find(lName, lChild);
        ASSERT_NE(lNode, nullptr) << lName;
        // "B" was linked before the refused record and "C" after it; both links have to stand.
        EXPECT_TRUE(lA->RootProperty.IsConnectedSrcObject(lNode)) << lName;
    }
}

// A merge asks the map again once a template is added or the map is emptied: what an earlier
// merge found for the class, a template or none, does not stand for what the map holds now.
TEST(EkzClassTemplateMapTest, AMergeFindsWhatTheMapHoldsNow)
{
    EkzManager* lManager = EkzManager::Create();
    {
        // The inner block ends the map's life before the manager is destroyed, since the map holds
        // objects made by that manager.
        ClassTemplateMap lMap;
        EkzNull* lNull = EkzNull::Create(lManager, "null");
        EkzNode* lNode = EkzNode::Create(lManager, "node");
        // An empty map merges nothing and says so. This first question matters for later: a
        // remembered "none" for the class must not survive the template added below.
        EXPECT_FALSE(lMap.MergeWithTemplate(lNull));
        // Makes an object of the class and takes it out of the manager's registered objects, so
        // that it is a template and not an ordinary object.
        const auto lTemplate = [lManager](const EkzClassId& pClass, const char* pName)
        {
            EkzObject* lObject = lManager->CreateNewObjectFromClassId(pClass, pName);
            lManager->UnregisterObject(lObject);
            return lObject;
        };
        EkzObject* lNullTemplate = lTemplate(EkzNull::ClassId, "null template");
        ASSERT_TRUE(lNullTemplate);
        // The value 12 makes the merge visible: lNull was created without it and shows it once the
        // template has been applied.
        static_cast<EkzNull*>(lNullTemplate)->Size.Set(12.0);
        ASSERT_TRUE(lMap.AddClassId(EkzNull::ClassId, lNullTemplate));
        EXPECT_TRUE(lMap.MergeWithTemplate(lNull));
        EXPECT_EQ(lNull->Size.Get(), 12.0);
        // A class without a template is asked for between two questions about the one that has it,
        // so the answer for one class must not be taken for the other.
        EXPECT_FALSE(lMap.MergeWithTemplate(lNode));
        EXPECT_TRUE(lMap.MergeWithTemplate(lNull));
        lMap.Clear();
        // The map gave a template for this class a moment ago. After Clear it must say no, and
        // must not reach for the one it had.
        EXPECT_FALSE(lMap.MergeWithTemplate(lNull));
        ASSERT_TRUE(lMap.AddClassId(EkzNode::ClassId, lTemplate(EkzNode::ClassId, "node template")));
        EXPECT_TRUE(lMap.MergeWithTemplate(lNode));
        // The map is filled again, but with a template for another class. The answers are now the
        // reverse of those before Clear.
        EXPECT_FALSE(lMap.MergeWithTemplate(lNull));
    }
    lManager->Destroy();
}
