// The C3D reader and writer through the importer and exporter: files built byte by byte in the
// three processor formats, labels, units and screen axes, refusals of counts the file cannot
// hold, and the writer's bytes read against the published layout.
#include "markertestfixture.h"
#include "c3dtestfiles.h"

#include "ekzsdk/fileio/ekzexporter.h"
#include "ekzsdk/scene/animation/ekzanimlayer.h"
#include "ekzsdk/scene/geometry/ekzmarker.h"

#include <cmath>

namespace
{
using c3dtest::Point;

const char* const kFrameCount = "Import|AdvOptGrp|FileFormat|Motion_Base|MotionFrameCount";
const char* const kExport = "Export|AdvOptGrp|FileFormat|Motion_Base|";

// Each test starts with the shared marker fixture switched to the c3d format. Paths written by the
// tests are put in mFiles, whose last entry is the one read back.
class EkzViconPluginsTest : public MarkerFixture
{
protected:
    void SetUp() override
    {
        MarkerFixture::SetUp();
        UseFormat("c3d");
    }

    EkzScene* ImportC3d(const c3dtest::File& pFile, const std::string& pName = "walk01.c3d")
    {
        return Import(File(pName, pFile.Bytes()));
    }

    // Two markers moving over frames 0 and 1, the first occluded in frame 1.
    EkzScene* ExportTwoMarkers(const std::string& pName, const double pPositions[2][3], bool pFloat)
    {
        // The scene is built first, then the options, then the exporter, which gets those options
        // in Initialize. The result is the scene, or null when the export fails, with the reason
        // in mMessage.
        EkzScene* lScene = EkzScene::Create(mManager, "scene");
        EXPECT_TRUE(lScene->CreateAnimStack("Take"));
        EkzAnimLayer* lLayer = lScene->GetMember<EkzAnimStack>(0)->GetMember<EkzAnimLayer>(0);
        const char* const kNames[2] = {"Subject:LFHD", "RFHD"};
        // Only marker 0 gets the layer, so marker 1 has no animation of its own. Its name has no
        // prefix either, so both kinds of label are written.
        for (int i = 0; i < 2; ++i)
            AddMarker(lScene, kNames[i], pPositions[i], i == 0 ? lLayer : nullptr);
        const std::string lPath = TestFolder() + pName;
        mFiles.push_back(lPath);
        // Three frames are asked for although the animation covers frames 0 and 1, so the last
        // frame is written from beyond the keys.
        mSettings->SetIntProp((std::string(kExport) + "MotionFrameCount").c_str(), 3);
        mSettings->SetDoubleProp((std::string(kExport) + "MotionFrameRate").c_str(), 30.0);
        mSettings->SetBoolProp((std::string(kExport) + "MotionC3DRealFormat").c_str(), pFloat);
        mSettings->mExportInfo.SetTimeMode(EkzTime::eFrames30);
        EkzExporter* lExporter = EkzExporter::Create(mManager, "exporter");
        const int lWriter = mManager->GetIOPluginRegistry()->FindWriterIDByExtension("c3d");
        EXPECT_TRUE(lExporter->Initialize(lPath.c_str(), lWriter, mSettings));
        const bool lDone = lExporter->Export(lScene);
        // The message is copied before Destroy, because the status belongs to the exporter.
        mMessage = lExporter->GetStatus().GetErrorString();
        lExporter->Destroy();
        return lDone ? lScene : nullptr;
    }
};

// Positions in millimetres for two markers over two frames. The fourth value of -1 makes the first
// marker invalid in frame 1; in float data a negative fourth value means just that.
std::vector<std::vector<Point>> TwoFrames()
{
    return {{{1.0f, 2.0f, 3.0f, 0.0f}, {4.0f, 5.0f, 6.0f, 0.0f}}, {{7.0f, 8.0f, 9.0f, -1.0f}, {10.0f, 11.0f, 12.0f, 0.0f}}};
}
} // namespace

TEST_F(EkzViconPluginsTest, EachProcessorFormatReadsTheSamePoints)
{
    for (int lProcessor : {c3dtest::kIntel, c3dtest::kDEC, c3dtest::kMIPS})
        for (bool lFloat : {true, false})
        {
            c3dtest::File lFile;
            lFile.mProcessor = lProcessor;
            lFile.mFloat = lFloat;
            lFile.mLabels = {"Subject:LFHD", "RFHD"};
            lFile.mFrames = TwoFrames();
            // Integer data: raw words scaled by 0.5; bit 7 of the camera byte marks the invalid point.
            if (!lFloat)
                for (auto& lFrame : lFile.mFrames)
                    for (Point& lPoint : lFrame)
                    {
                        // Doubling cancels the scale: 7 is stored as 14 and read as 14 * 0.5 = 7.
                        // The right side is built before the assignment, so the test of mFourth
                        // still sees the old value. 128 is bit 7 alone, and 3 leaves it clear.
                        lPoint = {lPoint.mX * 2.0f, lPoint.mY * 2.0f, lPoint.mZ * 2.0f, lPoint.mFourth < 0.0f ? 128.0f : 3.0f};
                    }
            // With this option on, the invalid point of frame 1 would take the position of frame
            // 0. Switched off, it keeps its own (7, 8, 9), which the loops below expect.
            mSettings->SetBoolProp("Import|AdvOptGrp|FileFormat|Motion_Base|MotionSetOccludedToLastValidPos", false);
            EkzScene* lScene = ImportC3d(lFile);
            ASSERT_NE(lScene, nullptr) << lProcessor << " " << lFloat << " " << mMessage;
            EkzNode* lGroup = Group(lScene);
            ASSERT_NE(lGroup, nullptr);
            EXPECT_STREQ(lGroup->GetName(), "C3D:optical");
            ASSERT_EQ(lGroup->GetChildCount(), 2);
            // The part of the label up to the colon is dropped from the node name.
            EXPECT_STREQ(lGroup->GetChild(0)->GetName(), "LFHD");
            EXPECT_STREQ(lGroup->GetChild(1)->GetName(), "RFHD");
            // The animation stack takes the file's name without its extension.
            EXPECT_EQ(std::string(lScene->ActiveAnimStackName.Get().Buffer()), "walk01");
            // Millimetres to centimetres; the file's (x, y, z) is the scene's (-x, z, y).
            const auto& lPoints = TwoFrames();
            for (int f = 0; f < 2; ++f)
                for (int k = 0; k < 2; ++k)
                {
                    // For the invalid point (7, 8, 9) the expected channels are -0.7, 0.9, 0.8 and
                    // 1. Channel 3 is the occlusion: 1 for a negative fourth value, otherwise 0.
                    const Point& lPoint = lPoints[f][k];
                    const double lExpected[4] = {-0.1 * lPoint.mX, 0.1 * lPoint.mZ, 0.1 * lPoint.mY,
                                                 lPoint.mFourth < 0.0f ? 1.0 : 0.0};
                    for (int c = 0; c < 4; ++c)
                        EXPECT_NEAR(KeyValue(lScene, lGroup->GetChild(k), c, f), lExpected[c], 1e-5)
                            << lProcessor << " " << lFloat << " frame " << f << " marker " << k << " channel " << c;
                }
        }
}

TEST_F(EkzViconPluginsTest, LabelsUnitsAndScreenAxesShapeTheMarkers)
{
    // One row is one file of a single frame with five points, so the missing labels and the factor
    // for each unit can be checked together.
    struct Row
    {
        const char* mName;
        std::vector<std::string> mLabels;
        const char* mUnits;
        const char* mXScreen;
        const char* mYScreen;
        bool mUsesPrefixes;
        std::vector<std::string> mNodes;
        // Scene position of the file point (1, 2, 3).
        double mPoint[3];
    };
    // Points without a label are named by their index in four digits, so one label gives 0001 to
    // 0004 after it. Units scale to centimetres: metres by 100, inches by 2.54, feet by 30.48.
    // With +Y up the file's y stays y, and (1, 2, 3) mm becomes (-0.1, 0.2, 0.3).
    const Row kRows[] = {
        {"default map", {"A", "B", "C"}, "mm", "", "", false, {"A", "B", "C", "0003", "0004"}, {-0.1, 0.3, 0.2}},
        {"screen axes of the default", {"A"}, "mm", "+X", "+Z", false, {"A", "0001", "0002", "0003", "0004"}, {-0.1, 0.3, 0.2}},
        {"y up", {}, "mm", "", "+Y", false, {"0000", "0001", "0002", "0003", "0004"}, {-0.1, 0.2, 0.3}},
        {"metres", {"S:M"}, "m", "", "", false, {"M", "0001", "0002", "0003", "0004"}, {-100.0, 300.0, 200.0}},
        {"centimetres", {"S:M"}, "cm", "", "", true, {"S_M", "0001", "0002", "0003", "0004"}, {-1.0, 3.0, 2.0}},
        {"inches", {}, "in", "", "", false, {"0000", "0001", "0002", "0003", "0004"}, {-2.54, 7.62, 5.08}},
        {"feet", {}, "ft", "", "", false, {"0000", "0001", "0002", "0003", "0004"}, {-30.48, 91.44, 60.96}},
    };
    for (const Row& lRow : kRows)
    {
        c3dtest::File lFile;
        lFile.mLabels = lRow.mLabels;
        lFile.mUnits = lRow.mUnits;
        lFile.mXScreen = lRow.mXScreen;
        lFile.mYScreen = lRow.mYScreen;
        // With prefixes in use, S:M keeps its prefix and the colon becomes an underscore, S_M;
        // otherwise the node is plain M.
        lFile.mUsesPrefixes = lRow.mUsesPrefixes;
        lFile.mFrames = {std::vector<Point>(5, Point{1.0f, 2.0f, 3.0f, 0.0f})};
        EkzScene* lScene = ImportC3d(lFile);
        ASSERT_NE(lScene, nullptr) << lRow.mName << " " << mMessage;
        EkzNode* lGroup = Group(lScene);
        ASSERT_EQ(lGroup->GetChildCount(), 5) << lRow.mName;
        for (int k = 0; k < 5; ++k)
            EXPECT_EQ(std::string(lGroup->GetChild(k)->GetName()), lRow.mNodes[k]) << lRow.mName;
        // The five points share one position, so checking the first child is enough.
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(KeyValue(lScene, lGroup->GetChild(0), c, 0), lRow.mPoint[c], 1e-4) << lRow.mName << " " << c;
    }
}

TEST_F(EkzViconPluginsTest, OnlyThePointGroupNamesTheMarkersAndSetsTheirUnitsAndAxes)
{
    // Other groups carry labels, units and screen axes of their own; wherever they stand, and
    // whatever number the point group has, the markers take only the point group's.
    struct Row
    {
        const char* mName;
        int mPointGroup;
        bool mAnalogFirst;
        bool mPointParametersFirst;
    };
    const Row kRows[] = {
        {"analog group before the point group", 2, true, false},
        {"analog group after the point group", 1, false, false},
        {"point parameters before the point group's record", 2, true, true},
    };
    for (const Row& lRow : kRows)
    {
        c3dtest::File lFile;
        lFile.mPointGroup = lRow.mPointGroup;
        // The analog group takes whichever of 1 and 2 the point group leaves free. Parameters find
        // their group by this number, so a shared one would mix the two sets.
        const int lAnalog = lRow.mPointGroup == 1 ? 2 : 1;
        // Ten labels against four analog ones: if the analog labels were taken too, the names
        // would shift or the first four would be replaced.
        lFile.mLabels = {"M0", "M1", "M2", "M3", "M4", "M5", "M6", "M7", "M8", "M9"};
        lFile.mFrames = {std::vector<Point>(10, Point{1.0f, 2.0f, 3.0f, 0.0f})};
        // Each analog value would show in the result: metres would give positions 1000 times those
        // of millimetres, and the screen axes would turn the points.
        const std::string lAnalogGroup = lFile.Group("ANALOG", lAnalog) +
                                         lFile.Texts("LABELS", {"A00", "A01", "A02", "A03"}, lAnalog) +
                                         lFile.Text("UNITS", "m", lAnalog) + lFile.Text("X_SCREEN", "-Y", lAnalog) +
                                         lFile.Text("Y_SCREEN", "+Y", lAnalog);
        // A group after the point group with screen axes and labels of its own.
        const std::string lLater = lFile.Group("SEG", 3) + lFile.Text("X_SCREEN", "+Z", 3) +
                                   lFile.Text("Y_SCREEN", "-X", 3) + lFile.Texts("LABELS", {"S0", "S1"}, 3);
        if (lRow.mAnalogFirst)
            lFile.mLeadingRecords = lAnalogGroup;
        else
            lFile.mExtraRecords = lAnalogGroup;
        // Appended, not assigned, because mExtraRecords may already hold the analog group.
        lFile.mExtraRecords += lLater;
        if (lRow.mPointParametersFirst)
        {
            // The point labels and units ahead of the record that names their group.
            std::vector<std::string> lLabels;
            // The swap empties the file's own label list, so the labels are written as a leading
            // record and not a second time from mLabels.
            lLabels.swap(lFile.mLabels);
            lFile.mUnits = "cm";
            // The labels go in front of the analog records already there, so they come first of
            // all, before any group has been named.
            lFile.mLeadingRecords = lFile.Texts("LABELS", lLabels, lRow.mPointGroup) + lFile.mLeadingRecords;
        }
        EkzScene* lScene = ImportC3d(lFile);
        ASSERT_NE(lScene, nullptr) << lRow.mName << " " << mMessage;
        EkzNode* lGroup = Group(lScene);
        ASSERT_EQ(lGroup->GetChildCount(), 10) << lRow.mName;
        for (int k = 0; k < 10; ++k)
            EXPECT_EQ(std::string(lGroup->GetChild(k)->GetName()), "M" + std::to_string(k)) << lRow.mName;
        // Millimetres (centimetres in the last row) and the default map: (1, 2, 3) is (-x, z, y).
        const double lScale = lRow.mPointParametersFirst ? 1.0 : 0.1;
        // Whole numbers for the point (1, 2, 3); lScale turns them into centimetres, a factor of
        // 0.1 for millimetres and 1 for centimetres.
        const double kExpected[3] = {-1.0, 3.0, 2.0};
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(KeyValue(lScene, lGroup->GetChild(0), c, 0), kExpected[c] * lScale, 1e-5)
                << lRow.mName << " " << c;
    }
}

TEST_F(EkzViconPluginsTest, HeaderTimingAndTimeCodeArePublishedAsImportOptions)
{
    c3dtest::File lFile;
    lFile.mFirstFrame = 1;
    lFile.mRate = 120.0f;
    lFile.mFrames = std::vector<std::vector<Point>>(100, std::vector<Point>(1, Point{1.0f, 2.0f, 3.0f, 0.0f}));
    const std::string lPlain = File("timing.c3d", lFile.Bytes());
    // Hours, minutes, seconds, frames.
    lFile.mExtraRecords = lFile.Record("TIMECODES", 2, {4},
                                       c3dtest::WordBytes(1, 0) + c3dtest::WordBytes(1, 0) + c3dtest::WordBytes(1, 2) +
                                           c3dtest::WordBytes(1, 15));
    const std::string lCoded = File("coded.c3d", lFile.Bytes());
    // Frame 1 at 120 frames a second starts at 1/120 s. The time code 0:00:02 and 15 frames adds
    // 2.5 s, so its frames count as thirtieths of a second: at the file's own rate 15 frames would
    // add only 0.125 s.
    const double kStarts[2] = {1.0 / 120.0, 1.0 / 120.0 + 2.5};
    const std::string* kPaths[2] = {&lPlain, &lCoded};
    for (int i = 0; i < 2; ++i)
    {
        // The reader is made directly, not through Import, so that the options can be looked at
        // between opening and reading. The settings must be given first, since GetReadOptions
        // publishes its results there.
        EkzImporter* lImporter = EkzImporter::Create(mManager, "importer");
        EkzReader* lReader = mManager->GetIOPluginRegistry()->CreateReader(*mManager, *lImporter, mFormat);
        ASSERT_NE(lReader, nullptr);
        lReader->SetIOSettings(mSettings);
        ASSERT_TRUE(lReader->FileOpen(kPaths[i]->c_str()));
        ASSERT_TRUE(lReader->GetReadOptions());
        // The default of -1 tells an option that was not published from a wrong count.
        EXPECT_EQ(mSettings->GetIntProp(kFrameCount, -1), 100) << i;
        EXPECT_NEAR(mSettings->GetTimeProp("Import|AdvOptGrp|FileFormat|Motion_Base|MotionStart", EkzTime(0)).GetSecondDouble(),
                    kStarts[i], 1e-6)
            << i;
        EXPECT_DOUBLE_EQ(mSettings->GetDoubleProp("Import|AdvOptGrp|FileFormat|Motion_Base|MotionFrameRate", 0.0), 120.0);
        // The time code read leaves the file readable.
        EkzScene* lScene = EkzScene::Create(mManager, "scene");
        ASSERT_TRUE(lReader->Read(lScene)) << i;
        // Frame 99 is the last of the 100. Channel 1 holds the file's z, 3 mm, hence 0.3.
        EXPECT_NEAR(KeyValue(lScene, Group(lScene)->GetChild(0), 1, 99), 0.3, 1e-5);
        // The reader was created from the importer, so it goes before the importer is destroyed.
        EkzDelete(lReader);
        lImporter->Destroy();
    }
}

TEST_F(EkzViconPluginsTest, FilesThatCannotHoldTheirHeaderAreRefusedAndHostileRecordsAreHarmless)
{
    struct Row
    {
        const char* mName;
        std::string mBytes;
        bool mReads;
    };
    c3dtest::File lHuge;
    // The header claims 65535 points while the only frame holds none.
    lHuge.mPoints = 65535;
    lHuge.mFrames = std::vector<std::vector<Point>>(1);
    std::string lHugeBytes = lHuge.Bytes();
    // Last frame 65535 from first frame 0: 65,536 frames of 65,535 points in 2 KB.
    lHugeBytes.replace(6, 4, c3dtest::WordBytes(1, 0) + c3dtest::WordBytes(1, 65535));
    // The claim is 65535 * 65536 = 4,294,901,760 points, more than a signed 32-bit number can
    // hold, so a count computed in int would overflow before it could be compared with these 2048
    // bytes.
    lHugeBytes.resize(2048, '\0');

    c3dtest::File lHostile;
    lHostile.mLabels = {"A"};
    lHostile.mFrames = TwoFrames();
    // A 127-character name and a value of 255 dimensions of 255.
    lHostile.mExtraRecords =
        lHostile.Record(std::string(127, 'N'), 1, std::vector<int>(255, 255), "") + lHostile.Text("LABELS2", "BB");
    // A readable file, used as the base for three damaged ones. Each differs from it in one place,
    // so each refusal has one cause.
    c3dtest::File lShort = lHostile;
    lShort.mExtraRecords.clear();
    std::string lShortBytes = lShort.Bytes();
    lShortBytes.resize(lShortBytes.size() - 1);
    std::string lNoKey = lShort.Bytes();
    // The second byte must be 0x50; the parameter block number in the first stays intact.
    lNoKey[1] = 0x40;
    std::string lBackwards = lShort.Bytes();
    // Bytes 6 to 9 are the first and last frame words: 5, then 4.
    lBackwards.replace(6, 4, c3dtest::WordBytes(1, 5) + c3dtest::WordBytes(1, 4));

    const Row kRows[] = {
        {"65535 points by 65536 frames", lHugeBytes, false},
        {"a frame short by a byte", lShortBytes, false},
        {"no key in the first word", lNoKey, false},
        {"last frame before the first", lBackwards, false},
        {"a long name and a huge value", lHostile.Bytes(), true},
    };
    for (const Row& lRow : kRows)
    {
        EkzScene* lScene = EkzScene::Create(mManager, "scene");
        EkzImporter* lImporter = EkzImporter::Create(mManager, "importer");
        const std::string lPath = File("bad.c3d", lRow.mBytes);
        // Initialize is expected to succeed for the damaged files too; the refusal comes only from
        // Import.
        EXPECT_TRUE(lImporter->Initialize(lPath.c_str(), mFormat, mSettings)) << lRow.mName;
        EXPECT_EQ(lImporter->Import(lScene), lRow.mReads) << lRow.mName;
        if (lRow.mReads)
        {
            EkzNode* lGroup = Group(lScene);
            ASSERT_NE(lGroup, nullptr) << lRow.mName;
            ASSERT_EQ(lGroup->GetChildCount(), 2) << lRow.mName;
            // The second labels parameter goes on numbering.
            EXPECT_STREQ(lGroup->GetChild(1)->GetName(), "BB");
        }
        else
        {
            EXPECT_STREQ(lImporter->GetStatus().GetErrorString(), "File is corrupted (or invalid)") << lRow.mName;
            // A refused file leaves nothing behind: no group or marker may have been added before
            // the check failed.
            EXPECT_EQ(lScene->GetRootNode()->GetChildCount(), 0) << lRow.mName;
        }
        lImporter->Destroy();
    }
}

TEST_F(EkzViconPluginsTest, TheWrittenFileFollowsThePublishedLayoutAndReadsBack)
{
    const double kPositions[2][3] = {{1.0, 2.0, 3.0}, {-4.5, 5.25, 6.0}};
    for (bool lFloat : {true, false})
    {
        const std::string lName = lFloat ? "walk01.c3d" : "walk02.c3d";
        ASSERT_NE(ExportTwoMarkers(lName, kPositions, lFloat), nullptr) << mMessage;
        const std::string lBytes = ReadWholeFile(mFiles.back());
        ASSERT_GE(lBytes.size(), 1024u);
        const int lDataStart = c3dtest::WordAt(lBytes, 16);
        // Header words, the parameter section header and the point group.
        struct Word
        {
            size_t mOffset;
            int mValue;
        };
        // 0x5002 is the parameter block number 2 in the low byte and the key 0x50 in the high one.
        // Two points, no analog channels, and frames 0 to 2, since the last frame is a number and
        // not a count.
        const Word kWords[] = {{0, 0x5002}, {2, 2}, {4, 0}, {6, 0}, {8, 2}, {10, 0}, {18, 1}, {298, 12345}, {300, 0}};
        for (const Word& lWord : kWords)
            EXPECT_EQ(c3dtest::WordAt(lBytes, lWord.mOffset), lWord.mValue) << lWord.mOffset;
        // A negative scale marks float data. Integer data carries the positive factor that turns
        // its words back into millimetres.
        EXPECT_FLOAT_EQ(c3dtest::DecFloatAt(lBytes, 12), lFloat ? -1.0f : 0.14490029f);
        EXPECT_FLOAT_EQ(c3dtest::DecFloatAt(lBytes, 20), 30.0f);
        // Blocks count from 1 and the parameters begin in block 2, so they fill lDataStart - 2
        // blocks: with data in block 5 that would be 3. 85 is 83 plus the DEC type 2.
        EXPECT_EQ(lBytes.substr(512, 4), std::string({1, 0x50, static_cast<char>(lDataStart - 2), 85}));
        EXPECT_EQ(lBytes.substr(516, 7), std::string("\x05\xFFPOINT", 7));
        // DATA_START holds the same block as the header.
        const size_t lDataParameter = lBytes.find("DATA_START");
        ASSERT_NE(lDataParameter, std::string::npos);
        // Past the 10 characters of the name come the next word (2 bytes), the type and the
        // dimension count, so the value stands 14 bytes after the start of the name.
        EXPECT_EQ(c3dtest::WordAt(lBytes, lDataParameter + 14), lDataStart);
        // The length is given because the literal contains a zero byte that would end it early. 17
        // bytes reach up to the X and leave out the closing description length.
        EXPECT_NE(lBytes.find(std::string("\x08\x01X_SCREEN\x08\x00\xFF\x01\x02+X\x00", 17)), std::string::npos);
        EXPECT_NE(lBytes.find(std::string("\x06\x01LABELS", 8)), std::string::npos);
        // The prefix is gone, and every label is padded with blanks to one width, here the longest
        // name plus one: 4 + 1 = 5.
        EXPECT_NE(lBytes.find("LFHD RFHD "), std::string::npos);
        // The data ends with the last point and is not filled up to a whole block: 3 frames of 2
        // points, with four floats (16 bytes) or four 16-bit words (8 bytes) for each.
        ASSERT_EQ(lBytes.size(), static_cast<size_t>(lDataStart - 1) * 512 + 3 * 2 * (lFloat ? 16 : 8));

        // Points of frame 0 in millimetres; the scene's (x, y, z) is stored as (-x, z, y).
        const size_t lData = static_cast<size_t>(lDataStart - 1) * 512;
        for (int k = 0; k < 2; ++k)
        {
            const double lExpected[3] = {-10.0 * kPositions[k][0], 10.0 * kPositions[k][2], 10.0 * kPositions[k][1]};
            for (int c = 0; c < 3; ++c)
            {
                // Integer words are cut toward zero, not rounded. Marker 1 has x = -4.5 cm, stored
                // as 45 mm: 45 / 0.14490029 = 310.56 becomes 310.
                if (lFloat)
                {
                    EXPECT_FLOAT_EQ(c3dtest::DecFloatAt(lBytes, lData + 16 * k + 4 * c), static_cast<float>(lExpected[c]));
                }
                else
                    EXPECT_EQ(static_cast<short>(c3dtest::WordAt(lBytes, lData + 8 * k + 2 * c)),
                              static_cast<short>(lExpected[c] / (0.14490029f * 1.0)));
            }
        }
        // Marker 0 is occluded in frame 1.
        if (lFloat)
        {
            // Frame 1 begins after two points of 16 bytes, and the fourth float is 12 bytes into
            // the point. In integer data the camera byte is the last of the eight, and 128 sets
            // its top bit.
            EXPECT_FLOAT_EQ(c3dtest::DecFloatAt(lBytes, lData + 32 + 12), -1.0f);
        }
        else
            EXPECT_EQ(static_cast<unsigned char>(lBytes[lData + 16 + 7]), 128);

        EkzScene* lBack = Import(mFiles.back());
        ASSERT_NE(lBack, nullptr) << mMessage;
        EXPECT_EQ(std::string(lBack->ActiveAnimStackName.Get().Buffer()), lName.substr(0, 6));
        EkzNode* lGroup = Group(lBack);
        ASSERT_EQ(lGroup->GetChildCount(), 2);
        EXPECT_STREQ(lGroup->GetChild(0)->GetName(), "LFHD");
        // Cutting loses less than one integer step, 0.1449 mm or 0.01449 cm, which is just inside
        // 0.0145.
        const double lTolerance = lFloat ? 1e-4 : 0.0145;
        for (int k = 0; k < 2; ++k)
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(KeyValue(lBack, lGroup->GetChild(k), c, 0), kPositions[k][c], lTolerance) << k << c;
        EXPECT_EQ(KeyValue(lBack, lGroup->GetChild(0), 3, 0), 0.0);
        EXPECT_EQ(KeyValue(lBack, lGroup->GetChild(0), 3, 1), 1.0);
    }
}

TEST_F(EkzViconPluginsTest, PositionsBeyondSixteenBitsAreWrittenAsFloats)
{
    // At a scale of 0.1449 a word reaches about 32767 * 0.1449 = 4748 mm. The second marker's 1000
    // cm are 10000 mm and would need 69013, while the first marker would fit.
    const double kFar[2][3] = {{1.0, 2.0, 3.0}, {1000.0, -2000.0, 5.0}};
    EkzScene* lScene = ExportTwoMarkers("far.c3d", kFar, false);
    ASSERT_NE(lScene, nullptr) << mMessage;
    const std::string lBytes = ReadWholeFile(mFiles.back());
    // The scale is one value for the whole file, so a single position out of range turns all
    // points into floats, although the export asked for integers.
    EXPECT_FLOAT_EQ(c3dtest::DecFloatAt(lBytes, 12), -1.0f);
    // The option is the caller's and stays.
    EXPECT_FALSE(mSettings->GetBoolProp("Export|AdvOptGrp|FileFormat|Motion_Base|MotionC3DRealFormat", true));
    EkzScene* lBack = Import(mFiles.back());
    ASSERT_NE(lBack, nullptr) << mMessage;
    EXPECT_NEAR(KeyValue(lBack, Group(lBack)->GetChild(1), 1, 0), -2000.0, 1e-3);
}

TEST_F(EkzViconPluginsTest, FrameRangesBeyondSixteenBitsAndFailedWritesAreRefused)
{
    EkzScene* lScene = EkzScene::Create(mManager, "scene");
    EkzNode* lNode = EkzNode::Create(mManager, "LFHD");
    // The node is selected for the export; it has no animation, and these tests look only at the
    // range and the write result.
    lNode->SetSelected(true);
    lScene->GetRootNode()->AddChild(lNode);
    struct Row
    {
        const char* mPath;
        double mStart;
        int mFrames;
        const char* mMessage;
    };
    // The rows keep the pointer from c_str(), so this string must outlive them and stay unchanged.
    const std::string lPath = TestFolder() + "range.c3d";
    mFiles.push_back(lPath);
    // At 30 frames a second 3000 s is frame 90000, already too far. 2184 s is frame 65520, which
    // fits, but 100 frames from there pass the limit. An empty range gets the same message.
    // /dev/full is a Linux device that opens normally and fails writes for lack of space.
    const Row kRows[] = {
        {lPath.c_str(), 3000.0, 10, "Vicon C3D only support frame range [0, 65536]"},
        {lPath.c_str(), 0.0, 0, "Vicon C3D only support frame range [0, 65536]"},
        {lPath.c_str(), 2184.0, 100, "Vicon C3D only support frame range [0, 65536]"},
        {"/dev/full", 0.0, 100, "Cannot write file \"/dev/full\""},
    };
    for (const Row& lRow : kRows)
    {
        EkzTime lStart;
        lStart.SetSecondDouble(lRow.mStart);
        mSettings->SetTimeProp("Export|AdvOptGrp|FileFormat|Motion_Base|MotionStart", lStart);
        mSettings->SetIntProp("Export|AdvOptGrp|FileFormat|Motion_Base|MotionFrameCount", lRow.mFrames);
        mSettings->SetDoubleProp("Export|AdvOptGrp|FileFormat|Motion_Base|MotionFrameRate", 30.0);
        EkzExporter* lExporter = EkzExporter::Create(mManager, "exporter");
        const int lWriter = mManager->GetIOPluginRegistry()->FindWriterIDByExtension("c3d");
        // Must succeed for /dev/full as well, so that the failure comes from writing and not from
        // opening.
        ASSERT_TRUE(lExporter->Initialize(lRow.mPath, lWriter, mSettings));
        EXPECT_FALSE(lExporter->Export(lScene)) << lRow.mStart;
        EXPECT_EQ(lExporter->GetStatus().GetCode(), EkzStatus::eFailure);
        EXPECT_STREQ(lExporter->GetStatus().GetErrorString(), lRow.mMessage) << lRow.mStart;
        lExporter->Destroy();
    }
}

TEST_F(EkzViconPluginsTest, ManyNamesGoIntoNumberedLabelParameters)
{
    EkzScene* lScene = EkzScene::Create(mManager, "scene");
    // A dimension is one byte, so one parameter holds at most 255 labels; 300 need a second one.
    for (int i = 0; i < 300; ++i)
    {
        EkzNode* lNode = EkzNode::Create(mManager, (std::string("M") + std::to_string(i)).c_str());
        lNode->SetSelected(true);
        lScene->GetRootNode()->AddChild(lNode);
    }
    // A name longer than a dimension byte can measure is cut.
    lScene->GetRootNode()->GetChild(299)->SetName(std::string(300, 'L').c_str());
    const std::string lPath = TestFolder() + "many.c3d";
    mFiles.push_back(lPath);
    mSettings->SetIntProp("Export|AdvOptGrp|FileFormat|Motion_Base|MotionFrameCount", 1);
    mSettings->SetDoubleProp("Export|AdvOptGrp|FileFormat|Motion_Base|MotionFrameRate", 30.0);
    EkzExporter* lExporter = EkzExporter::Create(mManager, "exporter");
    ASSERT_TRUE(lExporter->Initialize(lPath.c_str(), mManager->GetIOPluginRegistry()->FindWriterIDByExtension("c3d"), mSettings));
    ASSERT_TRUE(lExporter->Export(lScene)) << lExporter->GetStatus().GetErrorString();
    lExporter->Destroy();
    const std::string lBytes = ReadWholeFile(lPath);
    // Labels of 255 characters: 255 of them, then 45; descriptions of 32 alike.
    EXPECT_NE(lBytes.find(std::string("\x06\x01LABELS", 8)), std::string::npos);
    const size_t lSecond = lBytes.find("LABELS2");
    ASSERT_NE(lSecond, std::string::npos);
    // Past the 7 characters of the name and the next word, 9 bytes in all: type -1 for characters,
    // two dimensions, a width of 255 (which reads as -1 in a signed char) and 45 labels.
    EXPECT_EQ(lBytes.substr(lSecond + 9, 4), std::string({-1, 2, -1, 45}));
    const size_t lDescriptions = lBytes.find("DESCRIPTIONS2");
    ASSERT_NE(lDescriptions, std::string::npos);
    // The name has 13 characters, so the same four bytes stand at 15; the width here is 32.
    EXPECT_EQ(lBytes.substr(lDescriptions + 15, 4), std::string({-1, 2, 32, 45}));

    EkzScene* lBack = Import(lPath);
    ASSERT_NE(lBack, nullptr) << mMessage;
    EkzNode* lGroup = Group(lBack);
    ASSERT_EQ(lGroup->GetChildCount(), 300);
    // The first parameter holds markers 0 to 254, so this one is the second entry of LABELS2 and
    // shows that numbering goes on across parameters.
    EXPECT_STREQ(lGroup->GetChild(256)->GetName(), "M256");
    // The 300 letters come back as 254: of the width of 255, one place goes to the blank that
    // follows each label.
    EXPECT_EQ(std::string(lGroup->GetChild(299)->GetName()), std::string(254, 'L'));
}
