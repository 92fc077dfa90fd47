/*
 * Writes small files of versions 5, 6 and 7, reads them back through EkzReaderEkz5 or EkzImporter,
 * and checks the scene, the options and the status text that come out. The version 5 and 6
 * contents are put together by callbacks that receive an open EkzIO; the version 7 file comes from
 * an exporter. Tests that drive the reader directly call FileOpen first, then Read or
 * GetReadOptions, and look in the EkzStatus they passed to its constructor for the reason of a
 * failure. Two layouts of version 5 recur: the old one with top-level "Model" entries, and the
 * later one with "Objects" tied together by "Connections".
 */
#include "ekzsdk/fileio/ekz/ekzreaderekz5.h"

#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/fileio/ekz/ekzreaderekz6.h"
#include "ekzsdk/fileio/ekzexporter.h"
#include "ekzsdk/fileio/ekzglobalcamerasettings.h"
#include "ekzsdk/fileio/ekzgloballightsettings.h"
#include "ekzsdk/fileio/ekzglobalsettings.h"
#include "ekzsdk/fileio/ekzimporter.h"
#include "ekzsdk/fileio/ekziosettings.h"
#include "ekzsdk/scene/constraint/ekzconstraint.h"
#include "ekzsdk/scene/ekzdocumentinfo.h"
#include "ekzsdk/scene/ekzpose.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/ekztakeinfo.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekzskin.h"

#include "fileio/ekz/handfile.h"
#include "fileio/ekz/handlegacy.h"
#include "fileio/ekz/tempfolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace handlegacy;
using handfile::Write;

namespace
{
// Prepended to a short option name to form the full settings path, for the counts read back as
// well as for the switches a test sets.
const char* const kPrefix = "Import|AdvOptGrp|FileFormat|Ekz|";

// The readers are local to the test bodies, so they are gone before TearDown destroys the manager
// they were built on.
class EkzReaderEkz5Test : public ::testing::Test
{
protected:
    // The settings are not attached to mImporter here. A test that looks at options has to hand
    // mSettings over itself, through SetIOSettings or Initialize.
    void SetUp() override
    {
        mManager = EkzManager::Create();
        mSettings = EkzIOSettings::Create(mManager, IOSROOT);
        mScene = EkzScene::Create(mManager, "scene");
        mImporter = EkzImporter::Create(mManager, "");
    }
    // The settings, scene and importer were created through the manager and are not destroyed one
    // by one. mFolder is a member, so it goes later still, with the fixture.
    void TearDown() override { mManager->Destroy(); }

    std::string Path(const char* pName) const { return mFolder.File(pName); }
    // The default of -1 keeps a missing option apart from a stored count of 0, which the summary
    // test expects for "Device_Count".
    int Option(const char* pName) const { return mSettings->GetIntProp((std::string(kPrefix) + pName).c_str(), -1); }

    // Imports the file through a new importer; the major, minor and revision it reports.
    std::string Import(const std::string& pPath, EkzScene* pScene)
    {
        // A new importer for each call keeps the state of one file out of the next import, and
        // leaves mImporter to the tests that build a reader on it.
        EkzImporter* lImporter = EkzImporter::Create(mManager, "importer");
        // The format is given as -1 for files of all three versions, so the choice of reader has
        // to come from the file. EXPECT is used because ASSERT cannot stand in a function that
        // returns a value.
        EXPECT_TRUE(lImporter->Initialize(pPath.c_str(), -1, mSettings)) << lImporter->GetStatus().GetErrorString();
        int lMajor = 0, lMinor = 0, lRevision = 0;
        // Asked between Initialize and Import, so the version has to be known before any scene
        // content is read.
        lImporter->GetFileVersion(lMajor, lMinor, lRevision);
        EXPECT_TRUE(lImporter->Import(pScene)) << lImporter->GetStatus().GetErrorString();
        lImporter->Destroy();
        return std::to_string(lMajor) + "." + std::to_string(lMinor) + "." + std::to_string(lRevision);
    }

    TempFolder mFolder;
    EkzManager* mManager = nullptr;
    EkzIOSettings* mSettings = nullptr;
    EkzScene* mScene = nullptr;
    EkzImporter* mImporter = nullptr;
};

} // namespace

// Both version 5 files report 5.8.0, so the version alone does not tell the two layouts apart; the
// node lookups show that content was read as well.
TEST_F(EkzReaderEkz5Test, TheImporterReportsEachVersionAndHandsTheFileToItsReader)
{
    const std::string lOld = Path("old.ekz");
    const std::string lLater = Path("later.ekz");
    const std::string lSix = Path("six.ekz");
    const std::string lSeven = Path("seven.ekz");
    Write(lOld, OldLayoutScene, 5800);
    Write(lLater, LaterLayoutScene, 5800, false);
    // 6100 is reported as 6.1.0, just as 5800 is reported as 5.8.0. This file has no nodes, so the
    // scene name from its "Document" block is the evidence that it was read.
    Write(lSix, [](EkzIO& pIO) { Block(pIO, "Document", [](EkzIO& pOut) { pOut.FieldWriteS("Name", "Six"); }); },
          6100);
    EkzExporter* lExporter = EkzExporter::Create(mManager, "exporter");
    // No format or version is asked for, so the 7.7.0 expected below is what the exporter writes
    // by default.
    ASSERT_TRUE(lExporter->Initialize(lSeven.c_str(), -1));
    EkzNode::Create(mScene, "Written");
    mScene->GetRootNode()->AddChild(EkzNode::Create(mScene, "Written"));
    ASSERT_TRUE(lExporter->Export(mScene)) << lExporter->GetStatus().GetErrorString();
    lExporter->Destroy();

    // A separate scene is needed: mScene already holds the "Written" node, and reading into it
    // would let the last check pass without a successful read.
    EkzScene* lScene = EkzScene::Create(mManager, "read");
    EXPECT_EQ(Import(lOld, lScene), "5.8.0");
    EXPECT_NE(lScene->GetRootNode()->FindChild("A"), nullptr);
    EXPECT_EQ(Import(lLater, lScene), "5.8.0");
    EXPECT_NE(lScene->GetRootNode()->FindChild("B"), nullptr);
    EXPECT_EQ(Import(lSix, lScene), "6.1.0");
    EXPECT_STREQ(lScene->GetName(), "Six");
    EXPECT_EQ(Import(lSeven, lScene), "7.7.0");
    EXPECT_NE(lScene->GetRootNode()->FindChild("Written"), nullptr);
}

// Node B is the contrast to A: a Freeze set on A must not reach B.
TEST_F(EkzReaderEkz5Test, OldLayoutNodesTakeTheirPropertiesAndUserProperties)
{
    const std::string lPath = Path("old.ekz");
    Write(lPath, OldLayoutScene, 5800);
    EkzStatus lStatus;
    EkzReaderEkz5 lReader(*mManager, *mImporter, 0, lStatus);
    ASSERT_TRUE(lReader.FileOpen(lPath.c_str())) << lStatus.GetErrorString();
    ASSERT_TRUE(lReader.Read(mScene)) << lStatus.GetErrorString();
    EkzNode* lA = mScene->GetRootNode()->FindChild("A");
    EkzNode* lB = mScene->GetRootNode()->FindChild("B");
    ASSERT_TRUE(lA && lB);
    EXPECT_TRUE(lA->Freeze.Get());
    EXPECT_DOUBLE_EQ(lA->PreferedAngleX.Get(), 12.5);
    EXPECT_DOUBLE_EQ(lA->LclTranslation.Get()[0], 0.0);
    EXPECT_FALSE(lB->Freeze.Get());

    // The type suffix is part of the property's name and is not stripped on reading, so the lookup
    // has to include "(Number)". "Aim" below has no suffix.
    const EkzProperty lWeight = lA->RootProperty.Find("Weight (Number)");
    ASSERT_TRUE(lWeight.IsValid());
    EXPECT_TRUE(lWeight.GetPropertyDataType() == EkzDoubleDT);
    double lValue = 0.0;
    ASSERT_TRUE(lWeight.Get(&lValue, eEkzDouble));
    EXPECT_DOUBLE_EQ(lValue, 0.5);
    EXPECT_TRUE(lWeight.GetFlag(EkzPropertyFlags::eUserDefined));
    EXPECT_TRUE(lWeight.GetFlag(EkzPropertyFlags::eAnimatable));
    EXPECT_DOUBLE_EQ(lWeight.GetMinLimit(), 0.0);

    const EkzProperty lAim = lA->RootProperty.Find("Aim");
    ASSERT_TRUE(lAim.IsValid());
    EkzDouble3 lVector;
    ASSERT_TRUE(lAim.Get(&lVector, eEkzDouble3));
    EXPECT_DOUBLE_EQ(lVector[2], 6.0);

    const EkzProperty lTint = lA->RootProperty.Find("Tint (Color)");
    ASSERT_TRUE(lTint.IsValid());
    // No upper limit may show up either as an infinite maximum or as no maximum at all, and both
    // are accepted.
    EXPECT_TRUE(std::isinf(lTint.GetMaxLimit()) || !lTint.HasMaxLimit());

    const EkzProperty lShade = lA->RootProperty.Find("Shade (Color)");
    ASSERT_TRUE(lShade.IsValid());
    EkzDouble3 lColor;
    ASSERT_TRUE(lShade.Get(&lColor, eEkzDouble3));
    // The second and third channels hold different values, 0.5 and 0.25, so a mixed-up channel
    // order would show.
    EXPECT_DOUBLE_EQ(lColor[1], 0.5);
    EXPECT_DOUBLE_EQ(lColor[2], 0.25);
}

// The hierarchy has to come from the connections, since the objects are matched by name and B must
// end up below A.
TEST_F(EkzReaderEkz5Test, LaterLayoutObjectsAreDispatchedAndConnectedByName)
{
    const std::string lPath = Path("later.ekz");
    Write(lPath, LaterLayoutScene, 5800, false);
    EkzStatus lStatus;
    EkzReaderEkz5 lReader(*mManager, *mImporter, 0, lStatus);
    ASSERT_TRUE(lReader.FileOpen(lPath.c_str())) << lStatus.GetErrorString();
    ASSERT_TRUE(lReader.Read(mScene)) << lStatus.GetErrorString();
    EkzNode* lRoot = mScene->GetRootNode();
    // One child and not two: B hangs below A, and would raise this count if it were left on the
    // root. The ASSERT also guards the GetChild(0) that follows.
    ASSERT_EQ(lRoot->GetChildCount(), 1);
    EkzNode* lA = lRoot->GetChild(0);
    EXPECT_STREQ(lA->GetName(), "A");
    ASSERT_EQ(lA->GetChildCount(), 1);
    EkzNode* lB = lA->GetChild(0);
    EXPECT_STREQ(lB->GetName(), "B");
    // A deformer connected to a node stays on the node; a blend shape and a constraint in other
    // letter case are not made.
    EXPECT_EQ(lA->RootProperty.GetSrcObjectCount(EkzCriteria::ObjectType(EkzSkin::ClassId)), 1);
    EXPECT_EQ(mScene->RootProperty.GetSrcObjectCount(EkzCriteria::ObjectType(EkzConstraint::ClassId)), 0);
    // No property-to-property link; an object-to-property and a property-to-object one.
    EXPECT_EQ(lB->Show.GetSrcPropertyCount(), 0);
    EXPECT_EQ(lB->Show.GetSrcObjectCount(), 1);
    // The property-to-object case: B's Freeze property is the source and node A's root property
    // the destination.
    EXPECT_TRUE(lA->RootProperty.IsConnectedSrcProperty(lB->Freeze));
}

// This file has no summary section, so the counts must be gathered from the content itself. The
// file's length is compared before and after to show that nothing was appended.
TEST_F(EkzReaderEkz5Test, OptionsComeFromTheMainSectionWithoutWritingToTheFile)
{
    const std::string lPath = Path("options.ekz");
    Write(lPath,
          [](EkzIO& pIO)
          {
              OldModel(pIO, "Model::A");
              // This entry counts as a model like the one before it, which gives the "Model_Count"
              // of 2.
              OldModel(pIO, "Model::Scene:~ekzexport~");
              Block(pIO, "Constraints",
                    [](EkzIO& pOut)
                    {
                        // Groups of 2 and 3 entries give a "Constraint_Count" of 5: the entries
                        // are added up over the groups, not the groups counted.
                        for (int lGroup : {2, 3})
                            Block(pOut, "Group",
                                  [&](EkzIO& pIn)
                                  {
                                      for (int i = 0; i < lGroup; ++i)
                                          pIn.FieldWriteS("Constraint", "c");
                                  });
                    });
              Block(pIO, "Media",
                    [](EkzIO& pOut)
                    {
                        Block(pOut, "Video",
                              [](EkzIO& pIn)
                              {
                                  // Three entries are written but "Media_Count" is expected to be
                                  // 2, so the count is not simply the number of "Video" blocks.
                                  for (const char* lType : {"Clip", "Still", "Clip"})
                                      Block(pIn, "Video", [&](EkzIO& pVideo) { pVideo.FieldWriteS("Type", lType); });
                              });
                    });
              Block(pIO, "SceneGenericPersistence", [](EkzIO& pOut) { pOut.FieldWriteI("Version", 100); });
          },
          5800);
    // Measured before the reader opens the file, and in binary mode so that the length is in
    // bytes.
    FILE* lFile = std::fopen(lPath.c_str(), "rb");
    std::fseek(lFile, 0, SEEK_END);
    const long lSize = std::ftell(lFile);
    std::fclose(lFile);

    EkzStatus lStatus;
    EkzReaderEkz5 lReader(*mManager, *mImporter, 0, lStatus);
    // Must come before GetReadOptions, which stores the counts in these settings, where Option
    // looks them up.
    lReader.SetIOSettings(mSettings);
    ASSERT_TRUE(lReader.FileOpen(lPath.c_str())) << lStatus.GetErrorString();
    ASSERT_TRUE(lReader.GetReadOptions(true));
    EXPECT_EQ(Option("Model_Count"), 2);
    EXPECT_EQ(Option("Constraint_Count"), 5);
    EXPECT_EQ(Option("Media_Count"), 2);
    EXPECT_TRUE(mSettings->GetBoolProp((std::string(kPrefix) + "Template").c_str(), false));
    // Null is the normal answer for a file without scene information, even though GetReadOptions
    // succeeded.
    EXPECT_EQ(lReader.GetSceneInfo(), nullptr);
    // The file is closed before the second measurement, so that anything still buffered would have
    // reached the disk and changed the length.
    EXPECT_TRUE(lReader.FileClose());
    lFile = std::fopen(lPath.c_str(), "rb");
    std::fseek(lFile, 0, SEEK_END);
    EXPECT_EQ(std::ftell(lFile), lSize);
    std::fclose(lFile);
}

// One reader and one status go through a row of failures, so each later message also shows that
// the earlier one was replaced.
TEST_F(EkzReaderEkz5Test, FailuresSayWhy)
{
    EkzStatus lStatus;
    EkzReaderEkz5 lReader(*mManager, *mImporter, 0, lStatus);
    EXPECT_FALSE(lReader.Read(nullptr));
    EXPECT_STREQ(lStatus.GetErrorString(), "Invalid document handle");
    // A document that is not a scene passes the null check but is refused for its type, with a
    // message of its own.
    EkzDocument* lDocument = EkzDocument::Create(mManager, "document");
    EXPECT_FALSE(lReader.Read(lDocument));
    EXPECT_STREQ(lStatus.GetErrorString(), "Document not supported");
    // The failed read still empties the scene. The count of 1 below is the root alone, so clearing
    // happens even though no file is open.
    EkzNode::Create(mScene, "gone");
    EXPECT_FALSE(lReader.Read(mScene));
    EXPECT_STREQ(lStatus.GetErrorString(), "File not opened");
    EXPECT_EQ(mScene->GetNodeCount(), 1);
    EXPECT_FALSE(lReader.FileClose());
    EXPECT_STREQ(lStatus.GetErrorString(), "Unknown error");
    EXPECT_FALSE(lReader.GetReadOptions(true));

    // A file object with no file open has no main section.
    EkzIO lIO(EkzIO::BinaryNormal, lStatus);
    // The failure is reported in the importer's own status, not in lStatus, which belongs to the
    // file object. The trailing space in the expected text is part of the message.
    EXPECT_FALSE(mImporter->Import(mScene, &lIO));
    EXPECT_EQ(mImporter->GetStatus().GetCode(), EkzStatus::eInvalidFile);
    EXPECT_STREQ(mImporter->GetStatus().GetErrorString(), "File is corrupted ");
}

// Tries both versions with and without definitions. Both conditions must hold for the old layout:
// version 5800 with a "Definitions" block and version 6100 without one each leave the "Model"
// entry unread.
TEST_F(EkzReaderEkz5Test, OnlyA5800FileWithoutDefinitionsIsReadInTheOldLayout)
{
    const struct
    {
        int mVersion;
        bool mDefinitions;
        // The expected result: whether the file is read in the old layout.
        bool mBefore;
    } kCases[] = {{5800, false, true}, {5800, true, false}, {6100, false, false}, {6100, true, false}};
    for (const auto& lCase : kCases)
    {
        SCOPED_TRACE(lCase.mVersion);
        // Only the old layout reads the top-level "Model" list.
        const std::string lPath = Path("mark.ekz");
        // The same path is rewritten on each pass. That works because lReader is local to the loop
        // body and is destroyed before the next pass.
        Write(lPath,
              [&](EkzIO& pIO)
              {
                  if (lCase.mDefinitions)
                      Definitions(pIO, {"Model"});
                  OldModel(pIO, "Model::Old");
              },
              lCase.mVersion);
        EkzStatus lStatus;
        EkzReaderEkz5 lReader(*mManager, *mImporter, 0, lStatus);
        ASSERT_TRUE(lReader.FileOpen(lPath.c_str())) << lStatus.GetErrorString();
        ASSERT_TRUE(lReader.Read(mScene)) << lStatus.GetErrorString();
        // mScene is shared by the passes. The first one leaves "Old" in it, so the null expected
        // in the second also relies on Read clearing the scene first.
        EXPECT_EQ(mScene->GetRootNode()->FindChild("Old") != nullptr, lCase.mBefore);
    }
}

// The caller keeps the file open and positioned inside a block, and the importer reads from there
// instead of opening a file itself.
TEST_F(EkzReaderEkz5Test, ANestedSceneReadsInPlaceAndTheFileGoesOnAfterIt)
{
    const std::string lPath = Path("nested.ekz");
    Write(lPath,
          [](EkzIO& pIO)
          {
              Block(pIO, "PoseScene",
                    [](EkzIO& pOut)
                    {
                        OldModel(pOut, "Model::Hips");
                        OldModel(pOut, "Model::Spine");
                    });
              pIO.FieldWriteS("After", "still there");
          });
    EkzStatus lStatus;
    EkzIO lIO(EkzIO::BinaryLarge, lStatus);
    lIO.Ekz7Support(true);
    ASSERT_TRUE(lIO.ProjectOpen(lPath.c_str(), nullptr, false, true)) << lStatus.GetErrorString();
    ASSERT_TRUE(lIO.FieldReadBegin("PoseScene"));
    ASSERT_TRUE(lIO.FieldReadBlockBegin());
    // The test opened the file through EkzIO and not through the reader's FileOpen, so it marks
    // the old layout itself before importing.
    lIO.SetIsBeforeVersion6(true);
    // The options of the nested scene are those of the block.
    mImporter->SetIOSettings(mSettings);
    // The options are gathered from the same block that Import reads next, so this pass must leave
    // the models to be found again: it counts 2, and then both Hips and Spine are imported.
    ASSERT_TRUE(mImporter->GetImportOptions(&lIO)) << mImporter->GetStatus().GetErrorString();
    EXPECT_EQ(Option("Model_Count"), 2);
    EkzScene* lPose = EkzScene::Create(mManager, "pose");
    ASSERT_TRUE(mImporter->Import(lPose, &lIO)) << mImporter->GetStatus().GetErrorString();
    EXPECT_NE(lPose->GetRootNode()->FindChild("Hips"), nullptr);
    EXPECT_NE(lPose->GetRootNode()->FindChild("Spine"), nullptr);
    // The block and the field are closed in the reverse order of their opening. That brings the
    // file back to the top level, where "After" can be found.
    lIO.FieldReadBlockEnd();
    lIO.FieldReadEnd();
    EXPECT_STREQ(lIO.FieldReadS("After", ""), "still there");
    lIO.ProjectClose();
}

TEST_F(EkzReaderEkz5Test, Version5BlockOfALaterVersion5FileGivesTheSettingsWithoutTheTimeline)
{
    const std::string lPath = Path("settings.ekz");
    Write(lPath,
          [](EkzIO& pIO)
          {
              // With definitions present, this 5800 file is not taken for the old layout.
              Definitions(pIO, {"Model"});
              Version5Settings(pIO);
          },
          5800);
    EkzStatus lStatus;
    EkzReaderEkz5 lReader(*mManager, *mImporter, 0, lStatus);
    ASSERT_TRUE(lReader.FileOpen(lPath.c_str()));
    ASSERT_TRUE(lReader.Read(mScene)) << lStatus.GetErrorString();
    EkzGlobalLightSettings& lLight = mScene->GetGlobalLightSettings();
    EXPECT_EQ(lLight.GetShadowPlaneCount(), 2);
    EXPECT_DOUBLE_EQ(lLight.GetFogColor().mAlpha, 1.0);
    EkzTimeSpan lSpan;
    mScene->GetGlobalSettings().GetTimelineDefaultTimeSpan(lSpan);
    EXPECT_EQ(lSpan.GetStart().Get(), 0);
    EXPECT_EQ(mScene->GetGlobalSettings().GetCurrentTimeMarker(), 1);
}

// Reads the same file strictly and relaxed. The relaxed read has to succeed, and also to return at
// all rather than follow the loop of parents for ever.
TEST_F(EkzReaderEkz5Test, NodesMadeTheirOwnAncestorsFailTheStrictReadAndARelaxedOneEnds)
{
    const std::string lPath = Path("cycle.ekz");
    Write(lPath,
          [](EkzIO& pIO)
          {
              Definitions(pIO, {"Model"});
              Block(pIO, "Objects",
                    [](EkzIO& pOut)
                    {
                        Object(pOut, "Model", "Model::A", "Null");
                        Object(pOut, "Model", "Model::B", "Null");
                    });
              Block(pIO, "Connections",
                    [](EkzIO& pOut)
                    {
                        // The source comes first and the parent second: A goes under the scene, B
                        // under A, and then A under B, which makes A its own ancestor.
                        Connect(pOut, {"OO", "Model::A", "Model::Scene"});
                        Connect(pOut, {"OO", "Model::B", "Model::A"});
                        Connect(pOut, {"OO", "Model::A", "Model::B"});
                    });
          },
          5800);
    for (bool lRelaxed : {false, true})
    {
        SCOPED_TRACE(lRelaxed);
        // Set before Read, since the switch decides whether the loop fails the read.
        mSettings->SetBoolProp((std::string(kPrefix) + "RelaxedEkzCheck").c_str(), lRelaxed);
        EkzStatus lStatus;
        EkzReaderEkz5 lReader(*mManager, *mImporter, 0, lStatus);
        lReader.SetIOSettings(mSettings);
        ASSERT_TRUE(lReader.FileOpen(lPath.c_str()));
        // The loop variable doubles as the expected result: false for the strict read, true for
        // the relaxed one.
        EXPECT_EQ(lReader.Read(mScene), lRelaxed) << lStatus.GetErrorString();
    }
}

// The summary and the main section disagree on purpose, so the checks can tell which of the two a
// value came from.
TEST_F(EkzReaderEkz5Test, ASummarySectionGivesTheOptionsTakesAndSceneInformation)
{
    const std::string lPath = Path("summary.ekz");
    Write(lPath,
          [](EkzIO& pIO)
          {
              OldModel(pIO, "Model::A");
              // The main section is closed before the extension section is created, so "Summary"
              // lands in a section of its own. A failing ASSERT here leaves just this callback,
              // not the test.
              ASSERT_TRUE(pIO.ProjectCloseSection());
              ASSERT_TRUE(pIO.ProjectCreateExtensionSection(false));
              Block(pIO, "Summary",
                    [](EkzIO& pOut)
                    {
                        pOut.FieldWriteI("Version", 101);
                        pOut.FieldWriteB("Template", true);
                        Block(pOut, "ContentCount",
                              [](EkzIO& pIn)
                              {
                                  pIn.FieldWriteS("Version", "100");
                                  // The main section holds one model, so a "Model_Count" of 7 can
                                  // only have come from here.
                                  pIn.FieldWriteI("Model", 7);
                                  pIn.FieldWriteI("Media", 2);
                              });
                        Field(
                            pOut, "SceneInfo", [](EkzIO& pValue) { pValue.FieldWriteS("SceneInfo::GlobalInfo"); },
                            [](EkzIO& pIn)
                            {
                                pIn.FieldWriteS("Type", "userdata");
                                Block(pIn, "MetaData", [](EkzIO& pMeta) { pMeta.FieldWriteS("Title", "From summary"); });
                            });
                        Block(pOut, "Takes",
                              [](EkzIO& pIn)
                              {
                                  // The current take is the second of the two, so falling back on
                                  // the first take would be noticed.
                                  pIn.FieldWriteS("Current", "Second");
                                  for (const char* lTake : {"First", "Second"})
                                      Field(pIn, "Take", [&](EkzIO& pValue) { pValue.FieldWriteS(lTake); });
                              });
                    });
          },
          5800);
    EkzStatus lStatus;
    EkzReaderEkz5 lReader(*mManager, *mImporter, 0, lStatus);
    lReader.SetIOSettings(mSettings);
    ASSERT_TRUE(lReader.FileOpen(lPath.c_str())) << lStatus.GetErrorString();
    ASSERT_TRUE(lReader.GetReadOptions(false));
    EXPECT_EQ(Option("Model_Count"), 7);
    EXPECT_EQ(Option("Media_Count"), 2);
    // "ContentCount" has no device entry, and the option is then stored as 0 rather than left
    // unset, which Option would report as -1.
    EXPECT_EQ(Option("Device_Count"), 0);
    EXPECT_TRUE(mSettings->GetBoolProp((std::string(kPrefix) + "Template").c_str(), false));
    ASSERT_NE(lReader.GetSceneInfo(), nullptr);
    EXPECT_STREQ(lReader.GetSceneInfo()->mTitle.Buffer(), "From summary");
    ASSERT_EQ(lReader.GetTakeInfo()->GetCount(), 2);
    EXPECT_STREQ(mSettings->GetStringProp((std::string(kPrefix) + "Current_Take_Name").c_str(), "").Buffer(),
                 "Second");
    // The main section is read as the old layout all the same.
    ASSERT_TRUE(lReader.Read(mScene)) << lStatus.GetErrorString();
    EXPECT_NE(mScene->GetRootNode()->FindChild("A"), nullptr);
}

// Scene information stored as an object must end up as the scene's document info.
TEST_F(EkzReaderEkz5Test, SceneInformationAmongTheObjectsBecomesTheScenesAndPosesAreMade)
{
    const std::string lPath = Path("info.ekz");
    Write(lPath,
          [](EkzIO& pIO)
          {
              Definitions(pIO, {"SceneInfo", "Pose", "ControlSetPlug"});
              Block(pIO, "Objects",
                    [](EkzIO& pOut)
                    {
                        Object(pOut, "SceneInfo", "SceneInfo::GlobalInfo", "UserData",
                               [](EkzIO& pIn)
                               { Block(pIn, "MetaData", [](EkzIO& pMeta) { pMeta.FieldWriteS("Author", "Someone"); }); });
                        // Three poses are written and two are made: "BindPose" gives a bind pose,
                        // "RestPose" one that is not, and "OtherPose" gives none.
                        Object(pOut, "Pose", "Pose::Bind", "BindPose");
                        Object(pOut, "Pose", "Pose::Rest", "RestPose");
                        Object(pOut, "Pose", "Pose::Other", "OtherPose");
                        Object(pOut, "ControlSetPlug", "ControlSetPlug::Plug", "ControlSetPlug");
                    });
          },
          5800);
    EkzStatus lStatus;
    EkzReaderEkz5 lReader(*mManager, *mImporter, 0, lStatus);
    ASSERT_TRUE(lReader.FileOpen(lPath.c_str()));
    ASSERT_TRUE(lReader.Read(mScene)) << lStatus.GetErrorString();
    ASSERT_NE(mScene->GetDocumentInfo(), nullptr);
    EXPECT_STREQ(mScene->GetDocumentInfo()->mAuthor.Buffer(), "Someone");
    ASSERT_EQ(mScene->GetPoseCount(), 2);
    EXPECT_TRUE(mScene->GetPose(0)->IsBindPose());
    EXPECT_FALSE(mScene->GetPose(1)->IsBindPose());
    EXPECT_EQ(mScene->GetControlSetPlugCount(), 1);
}

// The camera named in "RendererSetting" goes to the global camera settings, while the default
// camera of the global settings keeps its value.
TEST_F(EkzReaderEkz5Test, OldLayoutSettingsAtTheTopLevelLeaveTheSettingsObjectsCameraAlone)
{
    const std::string lPath = Path("oldsettings.ekz");
    Write(lPath,
          [](EkzIO& pIO)
          {
              OldModel(pIO, "Model::A");
              // The field name is spelled "FlogEnable", and GetFogEnable is expected to return
              // true from it, so the spelling matters.
              Block(pIO, "FogOptions", [](EkzIO& pOut) { pOut.FieldWriteB("FlogEnable", true); });
              Block(pIO, "RendererSetting",
                    [](EkzIO& pOut) { pOut.FieldWriteS("DefaultCamera", "Model::Producer Front"); });
              Block(pIO, "Settings",
                    [](EkzIO& pOut)
                    {
                        pOut.FieldWriteC("FrameRate", "0.0");
                        pOut.FieldWriteI("TimeMode", 3);
                        pOut.FieldWriteLL("TimeLineStopTime", 5 * 141120000LL);
                    });
          },
          5800);
    // Taken before the read, so the later check compares with the scene's own starting value and
    // not with a fixed name.
    const EkzString lCamera = mScene->GetGlobalSettings().GetDefaultCamera();
    EkzStatus lStatus;
    EkzReaderEkz5 lReader(*mManager, *mImporter, 0, lStatus);
    ASSERT_TRUE(lReader.FileOpen(lPath.c_str()));
    ASSERT_TRUE(lReader.Read(mScene)) << lStatus.GetErrorString();
    EXPECT_TRUE(mScene->GetGlobalLightSettings().GetFogEnable());
    // The "Model::" prefix of the stored name is removed on reading.
    EXPECT_STREQ(mScene->GetGlobalCameraSettings().GetDefaultCamera(), "Producer Front");
    EXPECT_STREQ(mScene->GetGlobalSettings().GetDefaultCamera().Buffer(), lCamera.Buffer());
    // The stored 3 is in the old numbering of time modes and has to be converted, not used
    // directly as a mode.
    EXPECT_EQ(mScene->GetGlobalSettings().GetTimeMode(), EkzGetTimeModeFromOldValue(3));
    EkzTimeSpan lSpan;
    mScene->GetGlobalSettings().GetTimelineDefaultTimeSpan(lSpan);
    // The stop time written above must not become the end of the default time span.
    EXPECT_NE(lSpan.GetStop().Get(), 5 * 141120000LL);
}
