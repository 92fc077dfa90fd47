// The AOA and MCD reader and writer through the importer and exporter: the header line and its
// refusals, numbered marker names, exact zeros as gaps, and what the writers put out.
#include "biovisiontestfiles.h"

#include "ekzsdk/fileio/ekzexporter.h"
#include "ekzsdk/fileio/motion/ekzmotionformats.h"
#include "ekzsdk/scene/animation/ekzanimlayer.h"
#include "ekzsdk/scene/geometry/ekzmarker.h"

namespace
{
// Imports return a scene, or null when the reader refused the file, with the reason in mMessage.
// Exports go to fixed names in the test folder, from where they can be read again.
class EkzAdaptiveOpticsPluginsTest : public BiovisionFixture
{
protected:
    void SetUp() override
    {
        BiovisionFixture::SetUp();
        // Set once for all tests, so files go to the AOA reader whatever their extension; the MCD
        // test relies on this.
        mFormat = mManager->GetIOPluginRegistry()->FindReaderIDByExtension("aoa");
        // The count acts as an upper limit and an import lowers it to the frames in the file, so
        // it starts well above any count that has to be read in full.
        mSettings->SetIntProp("Import|AdvOptGrp|FileFormat|Motion_Base|MotionFrameCount", 1000);
    }

    // Channel 0 to 2: x, y, z of the translation; 3: the occlusion.
    static EkzAnimCurve* Channel(EkzScene* pScene, EkzNode* pNode, int pChannel)
    {
        // Looks only at the first layer of the first stack, which is enough while a scene holds
        // one import.
        EkzAnimStack* lStack = pScene->GetMember<EkzAnimStack>(0);
        EkzAnimLayer* lLayer = lStack ? lStack->GetMember<EkzAnimLayer>(0) : nullptr;
        if (!lLayer || !pNode)
            return nullptr;
        if (pChannel == 3)
        {
            // The occlusion belongs to the marker attribute and not to the node, so the node
            // passed in must carry a marker; the cast does not check this.
            EkzProperty lOcclusion = static_cast<EkzMarker*>(pNode->GetNodeAttribute())->GetOcclusion();
            return lOcclusion.IsValid() ? lOcclusion.GetCurve(lLayer, false) : nullptr;
        }
        const char* const kAxes[3] = {"X", "Y", "Z"};
        // The false asks for an existing curve only, so a channel without keys gives null instead
        // of a new empty curve.
        return pNode->LclTranslation.GetCurve(lLayer, kAxes[pChannel], false);
    }

    // The markers' group below the root, or null.
    static EkzNode* Markers(EkzScene* pScene)
    {
        return pScene && pScene->GetRootNode()->GetChildCount() == 1 ? pScene->GetRootNode()->GetChild(0) : nullptr;
    }

    // A scene of two selected optical markers standing at kPositions.
    EkzScene* TwoMarkers()
    {
        EkzScene* lScene = EkzScene::Create(mManager, "scene");
        // The stack holds no keys, so the markers stand still and every exported frame repeats the
        // same positions.
        lScene->CreateAnimStack("Take");
        for (int i = 0; i < 2; ++i)
        {
            EkzNode* lNode = EkzNode::Create(mManager, i == 0 ? "LFHD" : "RFHD");
            EkzMarker* lMarker = EkzMarker::Create(mManager, "");
            lMarker->SetType(EkzMarker::eOptical);
            lNode->SetNodeAttribute(lMarker);
            lNode->LclTranslation.Set(EkzDouble3(kPositions[i][0], kPositions[i][1], kPositions[i][2]));
            // Marks the node for the export, as the walk tests do with the skeleton's root.
            lNode->SetSelected(true);
            lScene->GetRootNode()->AddChild(lNode);
        }
        return lScene;
    }

    // Three frames at 30 Hz through the writer of the extension; the file's text.
    std::string Export(EkzScene* pScene, const char* pExtension)
    {
        const std::string lPath = TestFolder() + "walk01." + pExtension;
        mFiles.push_back(lPath);
        mSettings->SetIntProp("Export|AdvOptGrp|FileFormat|Motion_Base|MotionFrameCount", 3);
        mSettings->SetDoubleProp("Export|AdvOptGrp|FileFormat|Motion_Base|MotionFrameRate", 30.0);
        mSettings->mExportInfo.SetTimeMode(EkzTime::eFrames30);
        EkzExporter* lExporter = EkzExporter::Create(mManager, "exporter");
        const int lWriter = mManager->GetIOPluginRegistry()->FindWriterIDByExtension(pExtension);
        // EXPECT instead of ASSERT, because the fatal form returns without a value and cannot be
        // used in a function that returns a string.
        EXPECT_TRUE(lExporter->Initialize(lPath.c_str(), lWriter, mSettings));
        EXPECT_TRUE(lExporter->Export(pScene)) << lExporter->GetStatus().GetErrorString();
        lExporter->Destroy();
        return ReadWholeFile(lPath);
    }

    static constexpr double kPositions[2][3] = {{1.0, 2.0, 3.0}, {-4.5, 5.25, 6.0}};
};

// Before C++17 a static constexpr array indexed at run time also needs this definition outside the
// class, or linking can fail.
constexpr double EkzAdaptiveOpticsPluginsTest::kPositions[2][3];
} // namespace

// The six point lines fill two frames of three markers in order: lines one to three are frame 1,
// four to six are frame 2.
TEST_F(EkzAdaptiveOpticsPluginsTest, PointLinesReadAsNumberedMarkersFrameAfterFrame)
{
    // A title, a blank line, words past the three reals and an exact zero in frame 2.
    const std::string lText = "Session 4 take 2\n"
                              "frames = 2 markers = 3 Hz = 60\n"
                              "1 2 3\n"
                              "4 5 6 extra words\n"
                              "\t \n"
                              "7 8 9\n"
                              "1.5 2.5 3.5\n"
                              "0 0 0\n"
                              "0 0 0.0001\n";
    EkzScene* lScene = ImportText(lText, "walk01.aoa");
    ASSERT_NE(lScene, nullptr) << mMessage;
    EkzNode* lGroup = Markers(lScene);
    ASSERT_NE(lGroup, nullptr);
    EXPECT_STREQ(lGroup->GetName(), "AOA:optical");
    ASSERT_EQ(lGroup->GetChildCount(), 3);
    const char* const kNames[3] = {"Marker1", "Marker2", "Marker3"};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_STREQ(lGroup->GetChild(i)->GetName(), kNames[i]);
        EkzAnimCurve* lX = Channel(lScene, lGroup->GetChild(i), 0);
        ASSERT_NE(lX, nullptr) << i;
        // Every marker has a key in both frames, the one with the gap included.
        EXPECT_EQ(lX->KeyGetCount(), 2) << i;
    }
    struct KeyRow
    {
        // All three count from 0, so marker 1 here is the node named Marker2 and key 1 is frame 2.
        int mMarker, mChannel, mKey;
        double mValue;
    };
    // Marker 2's zero in frame 2 is a gap holding its frame-1 position; 0.0001 is visible.
    const KeyRow kKeys[] = {
        {0, 0, 0, 1.0}, {0, 2, 1, 3.5}, {1, 1, 0, 5.0}, {1, 3, 0, 0.0}, {1, 3, 1, 1.0}, {1, 0, 1, 4.0},
        {1, 2, 1, 6.0}, {2, 2, 0, 9.0}, {2, 2, 1, 0.0001}, {2, 3, 1, 0.0},
    };
    for (const KeyRow& lRow : kKeys)
    {
        // Channel 3 reads 1 while a marker is hidden and 0 while it is seen.
        EkzAnimCurve* lCurve = Channel(lScene, lGroup->GetChild(lRow.mMarker), lRow.mChannel);
        ASSERT_NE(lCurve, nullptr) << lRow.mMarker << " " << lRow.mChannel;
        // Stops before a key is read past the end of the curve.
        ASSERT_LT(lRow.mKey, lCurve->KeyGetCount());
        EXPECT_NEAR(lCurve->KeyGetValue(lRow.mKey), lRow.mValue, 1e-6)
            << lRow.mMarker << " " << lRow.mChannel << " " << lRow.mKey;
    }
}

// The accepted rows show how loose the header may be, the refused ones what it must have: spaces
// around each =, a positive rate, no negative count and enough complete point lines.
TEST_F(EkzAdaptiveOpticsPluginsTest, HeaderWordsInAnyCaseAreAcceptedAndBadHeadersRefused)
{
    struct Row
    {
        const char* mName;
        const char* mText;
        bool mReads;
    };
    // The product of the counts decides how many points are needed. Two frames of two markers need
    // four lines, so three are refused; two thousand million frames of no markers need none and
    // are read.
    const Row kRows[] = {
        {"other cases", "FRAMES = 1 Markers = 1 hz = 25\n1 2 3\n", true},
        {"tabs between words", "frames\t=\t1\tmarkers = 1 Hz\t=\t25\n1 2 3\n", true},
        {"no markers", "frames = 1 markers = 0 Hz = 25\n\n", true},
        {"a rate of zero", "frames = 1 markers = 1 Hz = 0\n1 2 3\n", false},
        {"a rate below zero", "frames = 1 markers = 1 Hz = -30\n1 2 3\n", false},
        {"no spaces around =", "frames=1 markers=1 Hz=25\n1 2 3\n", false},
        {"a negative count", "frames = -1 markers = 1 Hz = 25\n1 2 3\n", false},
        {"no rate", "frames = 1 markers = 1\n1 2 3\n", false},
        {"no header line", "1 2 3\n4 5 6\n", false},
        {"the last line without its line feed", "frames = 1 markers = 1 Hz = 25\n1 2 3", true},
        {"fewer lines than frames times markers",
         "frames = 2 markers = 2 Hz = 25\n1.000000 2.000000 3.000000\n1.000000 2.000000 3.000000\n"
         "1.000000 2.000000 3.000000\n",
         false},
        {"a point of two reals", "frames = 1 markers = 1 Hz = 25\n1 2\n", false},
        {"counts the file cannot hold", "frames = 2000000000 markers = 2000000000 Hz = 25\n1 2 3\n", false},
        {"many frames of no markers", "frames = 2000000000 markers = 0 Hz = 25\n", true},
    };
    for (const Row& lRow : kRows)
    {
        // An import lowers the frame count to the file's: each row starts afresh.
        mSettings->SetIntProp("Import|AdvOptGrp|FileFormat|Motion_Base|MotionFrameCount", 1000);
        EkzScene* lScene = ImportText(lRow.mText, "bad.aoa");
        // A scene must come back exactly when the row says the file reads, so a wrong refusal
        // fails as well as a wrong acceptance.
        EXPECT_EQ(lScene != nullptr, lRow.mReads) << lRow.mName << ": " << mMessage;
        if (!lRow.mReads)
        {
            EXPECT_EQ(mMessage, "File is corrupted (or invalid)") << lRow.mName;
        }
    }
}

// Header words must match as a whole, neither longer nor shorter, and all on one line; a title
// that merely begins like the header is passed over.
TEST_F(EkzAdaptiveOpticsPluginsTest, AHeaderWordIsAWholeWordOfTheLine)
{
    struct Row
    {
        const char* mName;
        std::string mText;
        bool mReads;
    };
    // A valid header with its one point. The title rows put text in front of it, so they read only
    // if the search goes on to the next line.
    const std::string kHeader = "frames = 1 markers = 1 Hz = 25\n1 2 3\n";
    const Row kRows[] = {
        {"a title that starts like the header", "framesets of the session\n" + kHeader, true},
        {"only a longer first word", "framesets = 1 markers = 1 Hz = 25\n1 2 3\n", false},
        {"a longer word in the header", "frames = 1 markersx = 1 Hz = 25\n1 2 3\n", false},
        {"a word that stops short", "frames = 1 marker = 1 Hz = 25\n1 2 3\n", false},
        {"a title word longer than any word read", std::string(3000, 'f') + "\n" + kHeader, true},
        {"the header split over two lines", "frames = 1 markers = 1\nHz = 25\n1 2 3\n", false},
        {"a carriage return after the rate", "frames = 1 markers = 1 Hz = 25\r\n1 2 3\r\n", true},
    };
    for (const Row& lRow : kRows)
    {
        // Raised again for each row, since an accepted file lowers it to its single frame.
        mSettings->SetIntProp("Import|AdvOptGrp|FileFormat|Motion_Base|MotionFrameCount", 1000);
        EkzScene* lScene = ImportText(lRow.mText, "words.aoa");
        EXPECT_EQ(lScene != nullptr, lRow.mReads) << lRow.mName << ": " << mMessage;
    }
}

TEST_F(EkzAdaptiveOpticsPluginsTest, MarkersExportAsAHeaderAndOneLinePerMarkerAndFrame)
{
    const std::string lText = Export(TwoMarkers(), "aoa");
    // Three frames of two markers give six lines. Reals come without trailing zeros: 1.0 as 1,
    // 5.25 unchanged and the rate 30.0 as 30.
    EXPECT_EQ(lText, "frames = 3 markers = 2 Hz = 30\n"
                     "1 2 3\n-4.5 5.25 6\n"
                     "1 2 3\n-4.5 5.25 6\n"
                     "1 2 3\n-4.5 5.25 6\n");
}

TEST_F(EkzAdaptiveOpticsPluginsTest, AnMcdExportReadsThroughTheAoaReader)
{
    // The returned text is not needed; the file stays on disk and is imported by its path below,
    // so that name has to match the one Export builds.
    Export(TwoMarkers(), "mcd");
    EkzScene* lBack = Import(TestFolder() + "walk01.mcd");
    ASSERT_NE(lBack, nullptr) << mMessage;
    EkzNode* lGroup = Markers(lBack);
    ASSERT_NE(lGroup, nullptr);
    EXPECT_STREQ(lGroup->GetName(), "AOA:optical");
    ASSERT_EQ(lGroup->GetChildCount(), 2);
    for (int i = 0; i < 2; ++i)
        for (int c = 0; c < 3; ++c)
        {
            EkzAnimCurve* lCurve = Channel(lBack, lGroup->GetChild(i), c);
            ASSERT_NE(lCurve, nullptr);
            EXPECT_EQ(lCurve->KeyGetCount(), 3);
            // Key 2 is the third and last frame. As the markers do not move, it must equal the
            // position they were given.
            EXPECT_NEAR(lCurve->KeyGetValue(2), kPositions[i][c], 1e-6);
        }
}
