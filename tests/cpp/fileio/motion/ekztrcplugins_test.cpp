// The TRC reader and writer through the importer and exporter: the header values, frame lines
// with gaps, names, refusals of counts the file cannot hold, and a round trip.
#include "markertestfixture.h"

#include "ekzsdk/fileio/ekzexporter.h"
#include "ekzsdk/fileio/motion/ekzmotionformats.h"
#include "ekzsdk/scene/animation/ekzanimlayer.h"
#include "ekzsdk/scene/ekztakeinfo.h"
#include "ekzsdk/scene/geometry/ekzmarker.h"

#include <cmath>
#include <sstream>

namespace
{
// The property under which the reader publishes the number of frames it found in the header.
const char* const kFrameCount = "Import|AdvOptGrp|FileFormat|Motion_Base|MotionFrameCount";

// Builds a whole TRC file. The counts are written as given and not compared with the names, labels
// or frame lines, so a test can make the header claim more than the file holds. The original start
// frame is fixed at 31 and the rate at 30, which puts the start at (31 - 1) / 30 = 1 second.
std::string TrcText(const std::string& pUnits, int pFrames, int pMarkers, const std::string& pNames,
                    const std::string& pLabels, const std::string& pFrameLines)
{
    std::ostringstream lText;
    lText << "PathFileType\t4\t(X/Y/Z)\ttest.trc\t\n"
          << "DataRate\tCameraRate\tNumFrames\tNumMarkers\tUnits\tOrigDataRate\tOrigDataStartFrame\tOrigNumFrames\n"
          << "30.00\t30.00\t" << pFrames << "\t" << pMarkers << "\t" << pUnits << "\t30.00\t31\t" << pFrames << "\n"
          << "Frame#\tTime\t" << pNames << "\n"
          << "\t\t" << pLabels << "\n\n"
          << pFrameLines;
    return lText.str();
}

// Each label ends with a tab, the last one too, as the names and the header lines do.
const char* const kThreeLabels = "X1\tY1\tZ1\tX2\tY2\tZ2\tX3\tY3\tZ3\t";

class EkzTrcPluginsTest : public MarkerFixture
{
protected:
    void SetUp() override
    {
        MarkerFixture::SetUp();
        UseFormat("trc");
    }
};
} // namespace

TEST_F(EkzTrcPluginsTest, FrameLinesWithGapsNamesAndExtraPointsReadIntoMarkers)
{
    // The header says three markers. In frame 1 the second has three empty fields between the
    // tabs; frame 2 carries twelve values, and the three beyond the header's count make a fourth
    // marker.
    const std::string lFrames = "1\t0.000\t10.0\t20.0\t30.0\t\t\t\t40.0\t50.0\t60.0 \n"
                                "2\t0.033\t11.0\t21.0\t31.0\t1\t2\t3\t41.0\t51.0\t61.0\t7\t8\t9 \n";
    // With this off, an occluded key reads as 0, which the expected values below rely on. The
    // round trip further down leaves it alone and gets the last visible position.
    mSettings->SetBoolProp("Import|AdvOptGrp|FileFormat|Motion_Base|MotionSetOccludedToLastValidPos", false);
    EkzScene* lScene = ImportText(TrcText("mm", 2, 3, "R Knee\t\t\tMarker12\t\t\tMarker12\t\t\t", kThreeLabels, lFrames),
                                  "walk01.trc");
    ASSERT_NE(lScene, nullptr) << mMessage;
    EkzNode* lGroup = Group(lScene);
    ASSERT_NE(lGroup, nullptr);
    EXPECT_STREQ(lGroup->GetName(), "TRC:optical");
    // Three markers from the header and one from the extra values.
    ASSERT_EQ(lGroup->GetChildCount(), 4);
    // The space in "R Knee" becomes an underscore.
    EXPECT_STREQ(lGroup->GetChild(0)->GetName(), "R_Knee");
    EXPECT_STREQ(lGroup->GetChild(1)->GetName(), "Marker12");
    // The second "Marker12" counts on from its trailing number.
    EXPECT_STREQ(lGroup->GetChild(2)->GetName(), "Marker13");
    // The extra marker has no name in the file, so it is numbered by its place, counted from 1.
    EXPECT_STREQ(lGroup->GetChild(3)->GetName(), "*Unnamed_4");
    // The stack takes the file's name without its extension.
    EXPECT_EQ(std::string(lScene->ActiveAnimStackName.Get().Buffer()), "walk01");
    ASSERT_NE(lScene->FindMember<EkzAnimStack>("walk01"), nullptr);

    struct KeyRow
    {
        // Channels 0 to 2 are X, Y and Z, and channel 3 is the occlusion, 1 when the marker is
        // hidden. Keys count frames from 0, so {0, 2, 1, 3.1} is the first marker's Z in the
        // second frame: 31.0 mm.
        int mMarker, mChannel, mKey;
        double mValue;
    };
    // Millimetres read as centimetres; gaps are occluded at 0; the extra marker is occluded
    // in the frame that lacks it.
    const KeyRow kKeys[] = {
        {0, 0, 0, 1.0}, {0, 2, 1, 3.1}, {0, 3, 0, 0.0}, {1, 0, 0, 0.0}, {1, 3, 0, 1.0}, {1, 1, 1, 0.2},
        {1, 3, 1, 0.0}, {2, 2, 0, 6.0}, {3, 0, 0, 0.0}, {3, 3, 0, 1.0}, {3, 0, 1, 0.7}, {3, 3, 1, 0.0},
    };
    for (const KeyRow& lRow : kKeys)
        EXPECT_NEAR(KeyValue(lScene, lGroup->GetChild(lRow.mMarker), lRow.mChannel, lRow.mKey), lRow.mValue, 1e-5)
            << lRow.mMarker << " " << lRow.mChannel << " " << lRow.mKey;
}

TEST_F(EkzTrcPluginsTest, FieldsPaddedWithSpacesReadAsTheirNumbers)
{
    // The same two frames of three markers (the second occluded in the first frame), laid out
    // in the ways files are printed: only a field without a number is a gap.
    struct Row
    {
        const char* mLayout;
        std::string mFrames;
    };
    // The empty fields of the first layout are followed by a padded number. A conversion that
    // skips leading white space, as strtod does, also skips tabs: started on an empty field it
    // would run on to 40 and give the second marker the third one's position. The second layout
    // fills the gaps with spaces, which must still read as gaps.
    const Row kRows[] = {
        {"right-aligned columns",
         "1\t0.000\t 10.000000\t 20.000000\t 30.000000\t\t\t\t 40.000000\t 50.000000\t 60.000000\n"
         "2\t0.033\t 11.000000\t 21.000000\t 31.000000\t  1.000000\t  2.000000\t  3.000000\t 41.000000\t "
         "51.000000\t 61.000000\n"},
        {"right-aligned with blank gaps",
         "1\t0.000\t      10.0\t      20.0\t      30.0\t          \t          \t          \t      40.0\t      "
         "50.0\t      60.0\n"
         "2\t0.033\t      11.0\t      21.0\t      31.0\t       1.0\t       2.0\t       3.0\t      41.0\t      "
         "51.0\t      61.0\n"},
        {"left-aligned columns",
         "1\t0.000\t10.0  \t20.0  \t30.0  \t\t\t\t40.0  \t50.0  \t60.0  \n"
         "2\t0.033\t11.0  \t21.0  \t31.0  \t1.0   \t2.0   \t3.0   \t41.0  \t51.0  \t61.0  \n"},
        {"plain tabs", "1\t0.000\t10\t20\t30\t\t\t\t40\t50\t60 \n2\t0.033\t11\t21\t31\t1\t2\t3\t41\t51\t61 \n"},
    };
    mSettings->SetBoolProp("Import|AdvOptGrp|FileFormat|Motion_Base|MotionSetOccludedToLastValidPos", false);
    for (const Row& lRow : kRows)
    {
        EkzScene* lScene =
            ImportText(TrcText("mm", 2, 3, "A\t\t\tB\t\t\tC\t\t\t", kThreeLabels, lRow.mFrames), "padded.trc");
        ASSERT_NE(lScene, nullptr) << lRow.mLayout << " " << mMessage;
        EkzNode* lGroup = Group(lScene);
        ASSERT_NE(lGroup, nullptr) << lRow.mLayout;
        // No phantom marker from a shifted number.
        ASSERT_EQ(lGroup->GetChildCount(), 3) << lRow.mLayout;
        // One row for each marker: X, Y and Z in centimetres, then the occlusion. The gap in the
        // first frame gives zeros and an occlusion of 1.
        const double kFirst[3][4] = {{1.0, 2.0, 3.0, 0.0}, {0.0, 0.0, 0.0, 1.0}, {4.0, 5.0, 6.0, 0.0}};
        const double kSecond[3][4] = {{1.1, 2.1, 3.1, 0.0}, {0.1, 0.2, 0.3, 0.0}, {4.1, 5.1, 6.1, 0.0}};
        for (int k = 0; k < 3; ++k)
            for (int c = 0; c < 4; ++c)
            {
                EXPECT_NEAR(KeyValue(lScene, lGroup->GetChild(k), c, 0), kFirst[k][c], 1e-5)
                    << lRow.mLayout << " marker " << k << " channel " << c;
                EXPECT_NEAR(KeyValue(lScene, lGroup->GetChild(k), c, 1), kSecond[k][c], 1e-5)
                    << lRow.mLayout << " marker " << k << " channel " << c;
            }
    }
}

TEST_F(EkzTrcPluginsTest, HeadersTheFileCannotHoldAndBadValuesAreRefused)
{
    // One frame of one marker, which most rows share, so the fault lies in the header, the labels
    // or the names.
    const std::string lOneFrame = "1\t0.000\t1\t2\t3 \n";
    struct Row
    {
        const char* mName;
        std::string mText;
    };
    // Two billion markers of three coordinates would be 6,000,000,000 values, more than 32 bits
    // can count, in a file of a few hundred bytes. Those two rows need the counts refused against
    // the file's size before anything is sized by them.
    const Row kRows[] = {
        {"inch units", TrcText("inch", 1, 1, "A\t\t\t", "X1\tY1\tZ1\t", lOneFrame)},
        {"markers beyond the bytes", TrcText("mm", 1, 2000000000, "A\t\t\t", "X1\tY1\tZ1\t", lOneFrame)},
        {"frames beyond the bytes", TrcText("mm", 2000000000, 1, "A\t\t\t", "X1\tY1\tZ1\t", lOneFrame)},
        {"a wrong label", TrcText("mm", 1, 1, "A\t\t\t", "X1\tQ1\tZ1\t", lOneFrame)},
        {"names ending the file", TrcText("mm", 1, 3, "A\t\t\t", "", "")},
        {"a frame line ending after the time", TrcText("mm", 1, 1, "A\t\t\t", "X1\tY1\tZ1\t", "1\t0.000")},
        {"two names alike, not renamed", TrcText("mm", 1, 2, "A\t\t\tA\t\t\t", "X1\tY1\tZ1\tX2\tY2\tZ2\t", lOneFrame)},
    };
    for (const Row& lRow : kRows)
    {
        // Renaming is on for every row except the one whose name contains "alike"; with it on, the
        // second "A" would get a name of its own. Changing that row's text changes the setting it
        // runs with.
        mSettings->SetBoolProp("Import|AdvOptGrp|FileFormat|Motion_Base|MotionRenameDuplicateNames",
                               std::string(lRow.mName).find("alike") == std::string::npos);
        // A new scene for each row, so the child count below speaks of this import alone.
        EkzScene* lScene = EkzScene::Create(mManager, "scene");
        EkzImporter* lImporter = EkzImporter::Create(mManager, "importer");
        const std::string lPath = File("bad.trc", lRow.mText);
        // Initialize accepts even these files; the refusal comes from Import.
        EXPECT_TRUE(lImporter->Initialize(lPath.c_str(), mFormat, mSettings)) << lRow.mName;
        EXPECT_FALSE(lImporter->Import(lScene)) << lRow.mName;
        EXPECT_STREQ(lImporter->GetStatus().GetErrorString(), "File is corrupted (or invalid)") << lRow.mName;
        // A failed read leaves nothing behind.
        EXPECT_EQ(lScene->GetRootNode()->GetChildCount(), 0) << lRow.mName;
        lImporter->Destroy();
    }
}

TEST_F(EkzTrcPluginsTest, TheHeaderIsPublishedAsImportOptions)
{
    const std::string lPath = File("opts.trc", TrcText("m", 2, 1, "A\t\t\t", "X1\tY1\tZ1\t",
                                                       "1\t0\t1\t2\t3 \n2\t0.033\t1\t2\t3 \n"));
    // The reader is created straight from the registry, so the test drives the steps an importer
    // would otherwise take and has to delete the reader itself at the end.
    EkzReader* lReader = mManager->GetIOPluginRegistry()->CreateReader(*mManager, *EkzImporter::Create(mManager, "i"), mFormat);
    ASSERT_NE(lReader, nullptr);
    // The settings come before GetReadOptions, because the checks below find the header's values
    // in them.
    lReader->SetIOSettings(mSettings);
    ASSERT_TRUE(lReader->FileOpen(lPath.c_str()));
    ASSERT_TRUE(lReader->GetReadOptions());
    // The default of -1 cannot be mistaken for a count that was read.
    EXPECT_EQ(mSettings->GetIntProp(kFrameCount, -1), 2);
    // Frame 31 at 30 frames a second starts (31 - 1) / 30 = 1 second in.
    EXPECT_NEAR(mSettings->GetTimeProp("Import|AdvOptGrp|FileFormat|Motion_Base|MotionStart", EkzTime(0)).GetSecondDouble(),
                1.0, 1e-9);
    EXPECT_DOUBLE_EQ(mSettings->GetDoubleProp("Import|AdvOptGrp|FileFormat|Motion_Base|MotionFrameRate", 0.0), 30.0);
    // Metres: a scale of 100.
    EkzScene* lScene = EkzScene::Create(mManager, "scene");
    // Read runs on the same open reader after the options were taken, so the earlier scan of the
    // header must not spoil it.
    ASSERT_TRUE(lReader->Read(lScene));
    // Z of the second frame: 3 m is 300 cm.
    EXPECT_NEAR(KeyValue(lScene, Group(lScene)->GetChild(0), 2, 1), 300.0, 1e-4);
    EkzDelete(lReader);
}

TEST_F(EkzTrcPluginsTest, SelectedMarkersExportAndReadBack)
{
    EkzScene* lScene = EkzScene::Create(mManager, "scene");
    ASSERT_TRUE(lScene->CreateAnimStack("Take"));
    // No layer is added here: the new stack is expected to hold one already.
    EkzAnimLayer* lLayer = lScene->GetMember<EkzAnimStack>(0)->GetMember<EkzAnimLayer>(0);
    const double kPositions[2][3] = {{1.0, 2.0, 3.0}, {-4.5, 5.25, 6.0}};
    const char* const kNames[2] = {"Subject:LFHD", "RFHD"};
    for (int i = 0; i < 2; ++i)
        AddMarker(lScene, kNames[i], kPositions[i], i == 1 ? lLayer : nullptr);
    const std::string lPath = TestFolder() + "walk01.trc";
    mFiles.push_back(lPath);
    // The frame count and rate decide the header and the times checked below.
    mSettings->SetIntProp("Export|AdvOptGrp|FileFormat|Motion_Base|MotionFrameCount", 3);
    mSettings->SetDoubleProp("Export|AdvOptGrp|FileFormat|Motion_Base|MotionFrameRate", 30.0);
    mSettings->mExportInfo.SetTimeMode(EkzTime::eFrames30);
    EkzExporter* lExporter = EkzExporter::Create(mManager, "exporter");
    // Writers are looked up separately; mFormat is what the tests hand to the importer and the
    // reader.
    const int lWriter = mManager->GetIOPluginRegistry()->FindWriterIDByExtension("trc");
    ASSERT_TRUE(lExporter->Initialize(lPath.c_str(), lWriter, mSettings));
    ASSERT_TRUE(lExporter->Export(lScene)) << lExporter->GetStatus().GetErrorString();
    lExporter->Destroy();

    const std::string lText = ReadWholeFile(lPath);
    // In order: both rates, 3 frames, 2 markers, the unit, the original rate, the original start
    // frame 1 and the original frame count.
    EXPECT_NE(lText.find("\n30.00\t30.00\t3\t2\tmm\t30.00\t1\t3\t\n"), std::string::npos) << lText;
    // The prefix "Subject:" is left out of the file, while the node in the scene keeps it, as
    // checked further down.
    EXPECT_NE(lText.find("Frame#\tTime\tLFHD\t\t\tRFHD\t\t\t\n\t\tX1\tY1\tZ1\tX2\tY2\tZ2\t\n\n"), std::string::npos);
    // Centimetres are written as millimetres with five decimals: -4.5 becomes -45.00000. A space
    // stands before the line feed.
    EXPECT_NE(lText.find("\n1\t0.000\t10.00000\t20.00000\t30.00000\t-45.00000\t52.50000\t60.00000 \n"), std::string::npos);
    // RFHD, the marker that was given the layer, is hidden in the second frame. Its three fields
    // stay empty but keep their tabs, so a reader can still count the columns.
    EXPECT_NE(lText.find("\n2\t0.033\t10.00000\t20.00000\t30.00000\t\t\t \n"), std::string::npos) << lText;
    // The third frame is at 2 / 30 = 0.0667 seconds, rounded to three decimals.
    EXPECT_NE(lText.find("\n3\t0.067\t"), std::string::npos);
    // The scene is as it was.
    EXPECT_STREQ(lScene->GetRootNode()->GetChild(0)->GetName(), "Subject:LFHD");

    EkzScene* lBack = Import(lPath);
    ASSERT_NE(lBack, nullptr) << mMessage;
    EXPECT_EQ(std::string(lBack->ActiveAnimStackName.Get().Buffer()), "walk01");
    EkzNode* lGroup = Group(lBack);
    ASSERT_NE(lGroup, nullptr);
    ASSERT_EQ(lGroup->GetChildCount(), 2);
    for (int i = 0; i < 2; ++i)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(KeyValue(lBack, lGroup->GetChild(i), c, 0), kPositions[i][c], 1e-4);
    // Channel 3 is the occlusion: RFHD is visible in the first frame and hidden in the second, so
    // the empty fields survive the way back.
    EXPECT_EQ(KeyValue(lBack, lGroup->GetChild(1), 3, 0), 0.0);
    EXPECT_EQ(KeyValue(lBack, lGroup->GetChild(1), 3, 1), 1.0);
    // The occluded frame holds the last visible position.
    EXPECT_NEAR(KeyValue(lBack, lGroup->GetChild(1), 0, 1), kPositions[1][0], 1e-4);
}

TEST_F(EkzTrcPluginsTest, AWriteThatDoesNotReachTheDiskFails)
{
    // This scene has no animation stack, and its one node is selected because the export takes the
    // selection.
    EkzScene* lScene = EkzScene::Create(mManager, "scene");
    EkzNode* lNode = EkzNode::Create(mManager, "LFHD");
    lNode->SetSelected(true);
    lScene->GetRootNode()->AddChild(lNode);
    mSettings->SetIntProp("Export|AdvOptGrp|FileFormat|Motion_Base|MotionFrameCount", 100);
    EkzExporter* lExporter = EkzExporter::Create(mManager, "exporter");
    const int lWriter = mManager->GetIOPluginRegistry()->FindWriterIDByExtension("trc");
    // On Linux /dev/full opens normally and fails each write as if the disk were full, so
    // Initialize succeeds and the error can only come from Export.
    ASSERT_TRUE(lExporter->Initialize("/dev/full", lWriter, mSettings));
    // Buffered output may meet the error only when it is flushed or the file is closed, so the
    // result of those steps has to reach the status as well.
    EXPECT_FALSE(lExporter->Export(lScene));
    EXPECT_EQ(lExporter->GetStatus().GetCode(), EkzStatus::eFailure);
    // The message has to name the path that could not be written.
    EXPECT_NE(std::string(lExporter->GetStatus().GetErrorString()).find("/dev/full"), std::string::npos)
        << lExporter->GetStatus().GetErrorString();
    lExporter->Destroy();
}
