// The ASF and AMC readers through the importer: the skeleton under its reference node, the
// motion of a later AMC import in a take named after its file, and refused files that leave
// the scene as it was.
#include "biovisiontestfiles.h"

#include "ekzsdk/fileio/ekzexporter.h"
#include "ekzsdk/fileio/motion/ekzasfscene.h"
#include "ekzsdk/fileio/motion/ekzmotionformats.h"
#include "ekzsdk/scene/animation/ekzanimstack.h"
#include "ekzsdk/scene/ekztakeinfo.h"

#include <string>
#include <vector>

namespace
{
// The refusal tests compare this text as a whole with the status message of the import, so a
// change of wording in the readers shows up in each of them at once.
const char* const kCorrupted = "File is corrupted (or invalid)";

// root; a with rx ry rz under it; b with rx under a, its end node below it.
std::string Skeleton(const std::string& pHierarchy = "a b\n", const std::string& pExtraBone = "")
{
    // Both arguments are spliced in as they stand, so each has to end with a line feed. pExtraBone
    // goes in while the bone data is still open; pHierarchy follows the line "root a". With "a
    // b\nb a\n" the file therefore says root over a, a over b and b over a, which is a cycle.
    return ":name walk\n:units\n  length 1\n  angle deg\n"
           ":root\n  order TX TY TZ RX RY RZ\n  axis XYZ\n  position 0 0 0\n  orientation 0 0 0\n"
           ":bonedata\n"
           "begin\nname a\ndirection 0 1 0\nlength 1\naxis 0 0 0 XYZ\ndof rx ry rz\n"
           "limits (-inf inf) (-inf inf) (-inf inf)\nend\n"
           "begin\nname b\ndirection 0 1 0\nlength 1\naxis 0 0 0 XYZ\ndof rx\nlimits (-inf inf)\nend\n" +
           pExtraBone + ":hierarchy\nbegin\nroot a\n" + pHierarchy + "end\n";
}

// The values on each line match the degrees of freedom in Skeleton: six for root, three for a, one
// for b. No sample rate or frame range is given, and the frames count from 1. Values differ from
// frame to frame, so b goes 5, 6, 7.
const char* const kThreeFrames = ":FULLY-SPECIFIED\n:DEGREES\n"
                                 "1\nroot 1 2 3 0 0 0\na 10 20 30\nb 5\n"
                                 "2\nroot 2 2 3 0 0 0\na 11 21 31\nb 6\n"
                                 "3\nroot 3 2 3 0 0 0\na 12 22 32\nb 7\n";

// Both imports of a test share mSettings. An ASF import leaves its skeleton in
// mSettings->mImportInfo and a later AMC import takes it from there, so the ASF has to come first
// and with the same settings.
class EkzAcclaimPluginsTest : public BiovisionFixture
{
protected:
    // Imports the file into the scene with the fixture's settings; mMessage holds the text.
    bool ImportInto(EkzScene* pScene, const std::string& pName, const std::string& pContent)
    {
        return ImportPath(pScene, File(pName, pContent));
    }

    bool ImportPath(EkzScene* pScene, const std::string& pPath)
    {
        const std::string lPath = pPath;
        // Whatever does not end in "asf" is treated as AMC. The path needs at least three
        // characters, since the unsigned subtraction would otherwise wrap round and substr would
        // throw.
        const char* lExtension = pPath.substr(pPath.size() - 3) == "asf" ? "asf" : "amc";
        EkzImporter* lImporter = EkzImporter::Create(mManager, "importer");
        const int lFormat = mManager->GetIOPluginRegistry()->FindReaderIDByExtension(lExtension);
        // Import runs only when Initialize succeeded, so the status read below belongs to the
        // first step that failed.
        const bool lDone = lImporter->Initialize(lPath.c_str(), lFormat, mSettings) && lImporter->Import(pScene);
        // Message and code are copied out before Destroy, because the status is reached through
        // the importer.
        mMessage = lImporter->GetStatus().GetErrorString();
        mCode = lImporter->GetStatus().GetCode();
        lImporter->Destroy();
        return lDone;
    }

    // Counts the scene's members instead of walking down from the root, so a node left behind
    // without a parent is counted too.
    int NodeCount(EkzScene* pScene) { return pScene->GetMemberCount(EkzNode::ClassId); }

    // Code of the latest import, overwritten by each call just like mMessage; the export fixture
    // below stores its own results here as well.
    EkzStatus::EStatusCode mCode = EkzStatus::eSuccess;
};
} // namespace

// Imports an ASF and then the same AMC twice into one scene. The skeleton is checked first,
// because the later checks rely on its nodes staying the ones that receive the motion.
TEST_F(EkzAcclaimPluginsTest, AnAsfThenAnAmcImportGiveTheSkeletonAndItsMotionInATakeOfTheFile)
{
    EkzScene* lScene = EkzScene::Create(mManager, "scene");
    ASSERT_TRUE(ImportInto(lScene, "walk.asf", Skeleton())) << mMessage;
    EkzNode* lTop = lScene->GetRootNode();
    ASSERT_EQ(lTop->GetChildCount(), 1);
    EkzNode* lReference = lTop->GetChild(0);
    // The file's stem and the :name line in it are both "walk", so this check holds for either
    // source of the prefix.
    EXPECT_STREQ(lReference->GetName(), "walk:reference");
    // The search goes down through all levels: a is not a direct child of the reference node but
    // sits below root.
    EkzNode* lA = lReference->FindChild("a");
    EkzNode* lB = lReference->FindChild("b");
    ASSERT_TRUE(lA && lB);
    ASSERT_NE(lReference->FindChild("root"), nullptr);
    EXPECT_EQ(lReference->FindChild("root")->GetChild(0), lA);
    EXPECT_EQ(lA->GetChild(0), lB);
    ASSERT_EQ(lB->GetChildCount(), 1);
    EXPECT_STREQ(lB->GetChild(0)->GetName(), "b_End");
    // Only a bone without children gets an end node. Bone a carries b, so there is no a_End.
    EXPECT_EQ(lReference->FindChild("a_End"), nullptr);
    // Starts with an order other than the expected one, so a call that leaves the output untouched
    // cannot pass.
    EkzEuler::EOrder lOrder = EkzEuler::eOrderZYX;
    lA->GetRotationOrder(EkzNode::eSourcePivot, lOrder);
    EXPECT_EQ(lOrder, EkzEuler::eOrderXYZ);
    ASSERT_NE(mSettings->mImportInfo.GetASFScene(), nullptr);
    // The default is false, so the check also fails when the import never set the property.
    EXPECT_TRUE(mSettings->GetBoolProp("Import|AdvOptGrp|FileFormat|Motion_Base|MotionASFSceneOwned", false));
    // Taken after the ASF import, so the comparison below counts only what the AMC import adds.
    const int lNodes = NodeCount(lScene);

    ASSERT_TRUE(ImportInto(lScene, "walk01.amc", kThreeFrames)) << mMessage;
    // The motion goes to the nodes the ASF import made.
    EXPECT_EQ(NodeCount(lScene), lNodes);
    EXPECT_EQ(lTop->GetChildCount(), 1);
    // The take shows in three places that have to agree: the animation stack, the active stack
    // name and the take info, each with the file's stem as its name.
    ASSERT_NE(lScene->FindMember<EkzAnimStack>("walk01"), nullptr);
    EXPECT_EQ(lScene->ActiveAnimStackName.Get(), EkzString("walk01"));
    ASSERT_NE(lScene->GetTakeInfo("walk01"), nullptr);
    // Read after the AMC import, so the key times are measured in the period that the import info
    // holds at that point.
    const EkzTime lPeriod = mSettings->mImportInfo.GetFramePeriod();
    // Bone b moves in rx alone, so its first rotation channel holds one key for each of the three
    // frames.
    KFCurve* lCurve = Curve(lB, true, 0);
    ASSERT_NE(lCurve, nullptr);
    ASSERT_EQ(lCurve->KeyGetCount(), 3);
    // Frame numbers start at 1 but time starts at 0: frames 1, 2 and 3 land at 0, 1 and 2 periods.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(lCurve->KeyGetTime(i), lPeriod * i) << i;

    // A second import of the same file gets a take of its own.
    ASSERT_TRUE(ImportInto(lScene, "walk01.amc", kThreeFrames)) << mMessage;
    // The name "walk01" is taken by now, so the new stack gets a number after a space and becomes
    // the active one, while the first stays.
    EXPECT_NE(lScene->FindMember<EkzAnimStack>("walk01 1"), nullptr);
    EXPECT_EQ(lScene->ActiveAnimStackName.Get(), EkzString("walk01 1"));
}

// Runs the same three frames through each way of importing. The key times must not depend on
// whether the options were asked for or whether the header states a range.
TEST_F(EkzAcclaimPluginsTest, FramesThatDoNotStartAtOneKeepTheirTimesAndTheTakeSpansThem)
{
    // Frames 99 to 101 at 30 a second: frame F is at (F - 1) periods whichever way the import
    // goes, and the take runs from the first frame to the last.
    const std::string kFrames = "99\nroot 0 0 0 0 0 0\na 0 0 0\nb 1\n"
                                "100\nroot 0 0 0 0 0 0\na 0 0 0\nb 2\n"
                                "101\nroot 0 0 0 0 0 0\na 0 0 0\nb 3\n";
    // mRange is a complete header line or empty. mAskOptions decides whether GetImportOptions runs
    // between Initialize and Import, and mMoved has an effect only when it does.
    struct Row
    {
        const char* mWhat;
        const char* mRange;
        bool mAskOptions;
        // Seconds the caller adds to the start the options gave.
        double mMoved;
    };
    const Row kRows[] = {
        {"options asked, no frame range", "", true, 0.0},
        {"options asked, frame range", ":FRAME-RANGE 99-101\n", true, 0.0},
        {"plain import, no frame range", "", false, 0.0},
        {"plain import, frame range", ":FRAME-RANGE 99-101\n", false, 0.0},
        {"options asked, start moved by the caller", ":FRAME-RANGE 99-101\n", true, 1.0},
    };
    const char* const kStart = "Import|AdvOptGrp|FileFormat|Motion_Base|MotionStart";
    const char* const kCount = "Import|AdvOptGrp|FileFormat|Motion_Base|MotionFrameCount";
    for (const Row& lRow : kRows)
    {
        // The settings outlive a row and asking for options writes into them, so start, count and
        // time mode are put back; otherwise a row would begin with the values of the one before.
        mSettings->SetTimeProp(kStart, EkzTime(0));
        mSettings->SetIntProp(kCount, 0);
        mSettings->mImportInfo.SetTimeMode(EkzTime::eFrames30);
        EkzScene* lScene = EkzScene::Create(mManager, "scene");
        ASSERT_TRUE(ImportInto(lScene, "walk.asf", Skeleton())) << mMessage;
        const std::string lPath =
            File("late.amc", std::string(":SAMPLES-PER-SECOND 30\n") + lRow.mRange + ":DEGREES\n" + kFrames);
        // The importer is driven by hand here because ImportPath leaves no room between Initialize
        // and Import for asking and changing the options.
        EkzImporter* lImporter = EkzImporter::Create(mManager, "importer");
        const int lFormat = mManager->GetIOPluginRegistry()->FindReaderIDByExtension("amc");
        ASSERT_TRUE(lImporter->Initialize(lPath.c_str(), lFormat, mSettings)) << lRow.mWhat;
        const EkzTime lPeriod = mSettings->mImportInfo.GetFramePeriod();
        if (lRow.mAskOptions)
        {
            ASSERT_TRUE(lImporter->GetImportOptions()) << lRow.mWhat;
            // Frame 99 is 98 periods after frame 1, which stands at time 0. The default of -1
            // makes a start that was never written fail.
            EXPECT_EQ(mSettings->GetTimeProp(kStart, EkzTime(-1)), lPeriod * 98) << lRow.mWhat;
            EXPECT_EQ(mSettings->GetIntProp(kCount, 0), 3) << lRow.mWhat;
            EkzTime lMoved;
            lMoved.SetSecondDouble(lRow.mMoved);
            // Adds to the start that the options reported instead of replacing it. One second at
            // 30 a second is 30 periods, so the last row starts at 98 + 30 = 128 periods.
            mSettings->SetTimeProp(kStart, mSettings->GetTimeProp(kStart, EkzTime(0)) + lMoved);
        }
        const bool lDone = lImporter->Import(lScene);
        // The message is copied before Destroy, and the result is asserted only afterwards, so the
        // importer is released on failure too.
        const std::string lMessage = lImporter->GetStatus().GetErrorString();
        lImporter->Destroy();
        ASSERT_TRUE(lDone) << lRow.mWhat << " " << lMessage;
        // Zero in every row but the last, which lets the same expectations serve all of them.
        EkzTime lMoved;
        lMoved.SetSecondDouble(lRow.mMoved);
        KFCurve* lCurve = Curve(lScene->GetRootNode()->FindChild("b", true), true, 0);
        ASSERT_NE(lCurve, nullptr) << lRow.mWhat;
        ASSERT_EQ(lCurve->KeyGetCount(), 3) << lRow.mWhat;
        // Without a move the keys stand at 98, 99 and 100 periods; moved by one second they stand
        // at 128, 129 and 130.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(lCurve->KeyGetTime(i), lPeriod * (98 + i) + lMoved) << lRow.mWhat << " key " << i;
        const EkzTakeInfo* lTake = lScene->GetTakeInfo("late");
        ASSERT_NE(lTake, nullptr) << lRow.mWhat;
        EXPECT_EQ(lTake->mLocalTimeSpan.GetStart(), lPeriod * 98 + lMoved) << lRow.mWhat;
        // The stop is the time of the last frame itself, frame 101 at 100 periods, and not one
        // period past it.
        EXPECT_EQ(lTake->mLocalTimeSpan.GetStop(), lPeriod * 100 + lMoved) << lRow.mWhat;
        EXPECT_EQ(lTake->mReferenceTimeSpan.GetStart(), lPeriod * 98 + lMoved) << lRow.mWhat;
    }
}

// For each refused file both the children of the root and the node count are compared, so neither
// an attached nor a loose node may remain.
TEST_F(EkzAcclaimPluginsTest, RefusedFilesLeaveTheSceneAsItWas)
{
    struct Case
    {
        const char* mWhat;
        std::string mName;
        std::string mContent;
        const char* mMessage;
    };
    // The order matters for the last row: it expects that no skeleton is present, which holds only
    // if the refused ASF files before it left none in the shared settings.
    const Case kCases[] = {
        {"cyclic hierarchy", "cycle.asf", Skeleton("a b\nb a\n"), kCorrupted},
        {"bone its own parent", "self.asf", Skeleton("a a\n"), kCorrupted},
        // The end node of b meets a bone of that name.
        {"duplicate names", "twice.asf",
         Skeleton("a b\na b_End\n", "begin\nname b_End\ndirection 0 1 0\nlength 0\naxis 0 0 0 XYZ\ndof rx\nend\n"),
         kCorrupted},
        {"no skeleton before the motion", "alone.amc", kThreeFrames,
         "No ASF skeleton to apply the motion to: import its ASF file first"},
    };
    for (const Case& lCase : kCases)
    {
        // A new scene for each case, so nodes left by one case cannot hide in the count of the
        // next.
        EkzScene* lScene = EkzScene::Create(mManager, "scene");
        const int lNodes = NodeCount(lScene);
        EXPECT_FALSE(ImportInto(lScene, lCase.mName, lCase.mContent)) << lCase.mWhat;
        EXPECT_STREQ(mMessage.c_str(), lCase.mMessage) << lCase.mWhat;
        EXPECT_EQ(lScene->GetRootNode()->GetChildCount(), 0) << lCase.mWhat;
        EXPECT_EQ(NodeCount(lScene), lNodes) << lCase.mWhat;
        // A refused ASF must not hand a half-read skeleton to a later AMC import.
        EXPECT_EQ(mSettings->mImportInfo.GetASFScene(), nullptr) << lCase.mWhat;
    }
}

TEST_F(EkzAcclaimPluginsTest, AnAmcFrameOfDamagedNumberFailsAndKeepsTheSkeleton)
{
    EkzScene* lScene = EkzScene::Create(mManager, "scene");
    ASSERT_TRUE(ImportInto(lScene, "walk.asf", Skeleton())) << mMessage;
    // 1e300 is a well-formed real but far beyond any integer frame number, so the reader has to
    // refuse it before using it as a frame or a time.
    EXPECT_FALSE(ImportInto(lScene, "far.amc", ":FULLY-SPECIFIED\n1e300\nroot 0 0 0 0 0 0\n"));
    EXPECT_EQ(mCode, EkzStatus::eInvalidFile);
    EXPECT_STREQ(mMessage.c_str(), kCorrupted);
    // No take may be left by the failed file, while the skeleton stays in the import info so that
    // another AMC can still be applied to it.
    EXPECT_EQ(lScene->FindMember<EkzAnimStack>("far"), nullptr);
    EXPECT_NE(mSettings->mImportInfo.GetASFScene(), nullptr);
}

// Uses the reader directly instead of the importer, so that asking for options and reading happen
// on one open file.
TEST_F(EkzAcclaimPluginsTest, AskingTheAmcReaderForItsOptionsKeepsTheSkeletonOfTheAsfImport)
{
    EkzScene* lScene = EkzScene::Create(mManager, "scene");
    ASSERT_TRUE(ImportInto(lScene, "walk.asf", Skeleton())) << mMessage;
    EkzAsfScene* lSkeleton = mSettings->mImportInfo.GetASFScene();
    ASSERT_NE(lSkeleton, nullptr);
    // The reader reports through this object, so it is declared first and outlives the reader.
    EkzStatus lStatus;
    EkzReaderAcclaimAmc lReader(*mManager, 0, lStatus);
    lReader.SetIOSettings(mSettings);
    ASSERT_TRUE(lReader.FileOpen(File("walk01.amc", kThreeFrames).c_str()));
    ASSERT_TRUE(lReader.GetReadOptions(true)) << lStatus.GetErrorString();
    // The pointer has to be the same one: a skeleton freed and built anew while answering would no
    // longer be the one the ASF import handed over.
    EXPECT_EQ(mSettings->mImportInfo.GetASFScene(), lSkeleton);
    EXPECT_EQ(mSettings->GetIntProp("Import|AdvOptGrp|FileFormat|Motion_Base|MotionFrameCount", 0), 3);
    // Reading goes on with the reader that has just scanned the frames for its options, so that
    // scan must not use up the file.
    EXPECT_TRUE(lReader.Read(lScene)) << lStatus.GetErrorString();
    EXPECT_NE(lScene->FindMember<EkzAnimStack>("walk01"), nullptr);
}

namespace
{
// The fixture with the export side: ASF then AMC of the selected chain, each file's text.
class EkzAcclaimExportTest : public EkzAcclaimPluginsTest
{
protected:
    // Exports the scene in the format of the extension; the file's text, or "" with mMessage set.
    std::string Export(EkzScene* pScene, const std::string& pName)
    {
        const std::string lPath = TestFolder() + pName;
        mFiles.push_back(lPath);
        // Removes what an earlier export left under this name, so the text read back can only come
        // from this one.
        std::remove(lPath.c_str());
        EkzExporter* lExporter = EkzExporter::Create(mManager, "exporter");
        const int lFormat =
            mManager->GetIOPluginRegistry()->FindWriterIDByExtension(pName.substr(pName.size() - 3).c_str());
        // An AMC export needs the skeleton that an ASF export left in mSettings->mExportInfo, so
        // callers export the ASF first.
        const bool lDone = lExporter->Initialize(lPath.c_str(), lFormat, mSettings) && lExporter->Export(pScene);
        mMessage = lExporter->GetStatus().GetErrorString();
        mCode = lExporter->GetStatus().GetCode();
        lExporter->Destroy();
        // Set on failure too, and overwritten by the next export; a test that needs both paths
        // copies it after each call.
        mLastPath = lPath;
        // A failed export and an empty file both give "", so callers take an empty text as
        // failure.
        return lDone ? ReadWholeFile(lPath) : std::string();
    }

    void SetExportFrames(int pCount, double pStartSeconds, double pRate)
    {
        // The time mode set below is 30 frames a second whatever pRate says; the callers pass
        // 30.0, which keeps the rate and the frame period in step.
        EkzTime lStart;
        lStart.SetSecondDouble(pStartSeconds);
        mSettings->SetIntProp("Export|AdvOptGrp|FileFormat|Motion_Base|MotionFrameCount", pCount);
        mSettings->SetTimeProp("Export|AdvOptGrp|FileFormat|Motion_Base|MotionStart", lStart);
        mSettings->SetDoubleProp("Export|AdvOptGrp|FileFormat|Motion_Base|MotionFrameRate", pRate);
        mSettings->mExportInfo.SetTimeMode(EkzTime::eFrames30);
    }

    // The walk skeleton and its three frames, the skeleton's root node selected.
    EkzScene* WalkScene()
    {
        EkzScene* lScene = EkzScene::Create(mManager, "scene");
        // Keys one export period apart.
        mSettings->mImportInfo.SetTimeMode(EkzTime::eFrames30);
        // The operands run from left to right, so the skeleton is there before its motion. On
        // failure the caller gets null and finds the reason in mMessage.
        if (!ImportInto(lScene, "walk.asf", Skeleton()) || !ImportInto(lScene, "walk01.amc", kThreeFrames))
            return nullptr;
        lScene->GetRootNode()->FindChild("root")->SetSelected(true);
        return lScene;
    }

    static std::vector<double> Keys(EkzNode* pNode, unsigned pChannel)
    {
        std::vector<double> lValues;
        // A null node or a channel without a curve gives an empty list, so callers need not check
        // the node first.
        if (KFCurve* lCurve = pNode ? Curve(pNode, true, pChannel) : nullptr)
            for (int i = 0; i < lCurve->KeyGetCount(); ++i)
                lValues.push_back(lCurve->KeyGetValue(i));
        return lValues;
    }

    std::string mLastPath;
};

int CountLines(const std::string& pText)
{
    // Counts line feeds, so text after the last one would not count as a line.
    int lCount = 0;
    for (char lCharacter : pText)
        lCount += lCharacter == '\n';
    return lCount;
}
} // namespace

// Writes both files, reads them into a second scene and compares the rotation keys. The source
// scene is checked in between, since exporting must not alter it.
TEST_F(EkzAcclaimExportTest, AnAsfAndAmcExportImportsAgainWithTheSameBonesAndRotationKeys)
{
    EkzScene* lScene = WalkScene();
    ASSERT_NE(lScene, nullptr) << mMessage;
    mSettings->SetBoolProp("Export|AdvOptGrp|FileFormat|Acclaim_ASF|MotionWriteDefaultAsBaseTR", false);
    SetExportFrames(3, 0.0, 30.0);
    const int lNodes = NodeCount(lScene);
    EkzNode* lA = lScene->GetRootNode()->FindChild("a");
    // Three rotation channels of a and the single one of b; lAfter below uses the same order, so
    // the index c pairs them.
    const std::vector<double> lBefore[4] = {Keys(lA, 0), Keys(lA, 1), Keys(lA, 2),
                                            Keys(lScene->GetRootNode()->FindChild("b"), 0)};

    const std::string lAsf = Export(lScene, "walk-out.asf");
    ASSERT_FALSE(lAsf.empty()) << mMessage;
    const std::string lAsfPath = mLastPath;
    // Looks for both rotation orders in the written bones. The translations appear as well,
    // although the imported a and b had rotations only.
    EXPECT_NE(lAsf.find("dof tx ty tz rx ry rz"), std::string::npos) << lAsf;
    EXPECT_NE(lAsf.find("dof tx ty tz rz ry rx"), std::string::npos) << lAsf;
    // The end node of b neither moves nor has a length: it is no bone.
    EXPECT_EQ(lAsf.find("b_End"), std::string::npos) << lAsf;
    // The ASF export leaves its skeleton here, and the AMC export that follows works from it.
    ASSERT_NE(mSettings->mExportInfo.GetASFScene(), nullptr);
    const std::string lAmc = Export(lScene, "walk-out.amc");
    ASSERT_FALSE(lAmc.empty()) << mMessage;
    const std::string lAmcPath = mLastPath;
    // A position of 0 means the file begins with this text. The range 0-2 counts periods from time
    // 0, while the first frame below it is numbered 1.
    EXPECT_EQ(lAmc.find(":SAMPLES-PER-SECOND 30\n:FRAME-RANGE 0-2\n:FULLY-SPECIFIED\n:DEGREES\n1\nroot  "), 0u) << lAmc;

    // The export left the scene as it was.
    EXPECT_EQ(NodeCount(lScene), lNodes);
    EXPECT_EQ(Keys(lA, 0), lBefore[0]);

    EkzScene* lAgain = EkzScene::Create(mManager, "again");
    // The import info still holds the skeleton from WalkScene, so the ASF is read first to have
    // the motion applied to the skeleton read back.
    ASSERT_TRUE(ImportPath(lAgain, lAsfPath)) << mMessage;
    ASSERT_TRUE(ImportPath(lAgain, lAmcPath)) << mMessage;
    EkzNode* lNewA = lAgain->GetRootNode()->FindChild("a");
    EkzNode* lNewB = lAgain->GetRootNode()->FindChild("b");
    ASSERT_TRUE(lNewA && lNewB && lAgain->GetRootNode()->FindChild("root"));
    EXPECT_EQ(lNewA->GetParent()->GetName(), std::string("root"));
    EXPECT_EQ(lNewB->GetParent(), lNewA);
    const std::vector<double> lAfter[4] = {Keys(lNewA, 0), Keys(lNewA, 1), Keys(lNewA, 2), Keys(lNewB, 0)};
    for (int c = 0; c < 4; ++c)
    {
        // The sizes are asserted before the inner loop, which indexes both lists by the length of
        // the first.
        ASSERT_EQ(lAfter[c].size(), lBefore[c].size()) << c;
        for (size_t k = 0; k < lBefore[c].size(); ++k)
            EXPECT_NEAR(lAfter[c][k], lBefore[c][k], 1e-4) << c << " " << k;
    }
}

// Compares global positions rather than keys, because offsets and pre-rotations may be stored
// differently in the files as long as every joint ends up in the same place.
TEST_F(EkzAcclaimExportTest, AWrittenAsfAndAmcPutEveryJointWhereTheSceneHadItAtEveryFrame)
{
    // The walk with a root moved off the origin by its rotation offset and a bone with a
    // pre-rotation: the files read back must give every joint's global position at every frame.
    struct Row
    {
        const char* mWhat;
        bool mDefaultAsBase;
        EkzVector4 mRootOffset;
        EkzVector4 mPreRotation;
    };
    const Row kRows[] = {
        {"as imported", true, EkzVector4(), EkzVector4()},
        {"moved root, pre-rotated bone", true, EkzVector4(5.0, -2.0, 1.0), EkzVector4(20.0, 0.0, 0.0)},
        {"moved root, pre-rotated bone, pivots as base", false, EkzVector4(5.0, -2.0, 1.0),
         EkzVector4(0.0, 20.0, 10.0)},
    };
    // b_End is made again by the import at the tip of the last bone, so comparing it also tests
    // the direction and length written for b.
    const char* const kJoints[] = {"root", "a", "b", "b_End"};
    for (const Row& lRow : kRows)
    {
        // Drops the skeleton that the row before left in the export info. It comes before
        // SetExportFrames, which sets the time mode on the same object.
        mSettings->mExportInfo.Reset(EkzIOInfo::eExport);
        EkzScene* lScene = WalkScene();
        ASSERT_NE(lScene, nullptr) << mMessage;
        EkzNode* lTop = lScene->GetRootNode();
        lTop->FindChild("root", true)->SetRotationOffset(EkzNode::eSourcePivot, lRow.mRootOffset);
        lTop->FindChild("a", true)->SetPreRotation(EkzNode::eSourcePivot, lRow.mPreRotation);
        mSettings->SetBoolProp("Export|AdvOptGrp|FileFormat|Acclaim_ASF|MotionWriteDefaultAsBaseTR",
                               lRow.mDefaultAsBase);
        SetExportFrames(3, 0.0, 30.0);
        const EkzTime lPeriod = mSettings->mExportInfo.GetFramePeriod();
        // Filled frame by frame and joint by joint: joint j of frame f is entry f * 4 + j, so b at
        // frame 1 is entry 6. The second loop has to run in the same order.
        std::vector<EkzVector4> lBefore;
        for (int f = 0; f < 3; ++f)
            for (const char* lJoint : kJoints)
            {
                EkzNode* lNode = lTop->FindChild(lJoint, true);
                ASSERT_NE(lNode, nullptr) << lJoint;
                lBefore.push_back(lNode->EvaluateGlobalTransform(lPeriod * f).GetT());
            }

        ASSERT_FALSE(Export(lScene, "trip.asf").empty()) << lRow.mWhat << " " << mMessage;
        const std::string lAsfPath = mLastPath;
        ASSERT_FALSE(Export(lScene, "trip.amc").empty()) << lRow.mWhat << " " << mMessage;
        const std::string lAmcPath = mLastPath;

        EkzScene* lAgain = EkzScene::Create(mManager, "again");
        ASSERT_TRUE(ImportPath(lAgain, lAsfPath)) << lRow.mWhat << " " << mMessage;
        ASSERT_TRUE(ImportPath(lAgain, lAmcPath)) << lRow.mWhat << " " << mMessage;
        EkzNode* lNewTop = lAgain->GetRootNode();
        size_t lAt = 0;
        for (int f = 0; f < 3; ++f)
            for (const char* lJoint : kJoints)
            {
                EkzNode* lNode = lNewTop->FindChild(lJoint, true);
                ASSERT_NE(lNode, nullptr) << lRow.mWhat << " " << lJoint;
                // The export starts at time 0, so frame f lies at f periods in both scenes and one
                // period serves for both.
                const EkzVector4 lPosition = lNode->EvaluateGlobalTransform(lPeriod * f).GetT();
                const EkzVector4& lExpected = lBefore[lAt++];
                for (int c = 0; c < 3; ++c)
                    EXPECT_NEAR(lPosition[c], lExpected[c], 1e-3)
                        << lRow.mWhat << ": " << lJoint << " at frame " << f << ", axis " << c;
            }
    }
}

// Each case must fail with eFailure, give no text and leave no skeleton in the export info.
TEST_F(EkzAcclaimExportTest, ExportsRefuseWhatTheFormatCannotHold)
{
    struct Case
    {
        const char* mWhat;
        const char* mRename;
        const char* mTo;
        const char* mFile;
        const char* mMessage;
    };
    // The last row renames nothing and goes straight to the AMC; its failure comes with an empty
    // message, so the code is what tells it apart from success.
    const Case kCases[] = {
        {"a space in a name", "b", "b 2", "x.asf", "Spaces are not allowed in ASF node names"},
        {"root below the root", "b", "root", "x.asf", "Model name \"root\" is only allowed for the ASF root node"},
        {"motion without a skeleton", nullptr, nullptr, "x.amc", ""},
    };
    for (const Case& lCase : kCases)
    {
        EkzScene* lScene = WalkScene();
        ASSERT_NE(lScene, nullptr) << mMessage;
        if (lCase.mRename)
            lScene->GetRootNode()->FindChild(lCase.mRename)->SetName(lCase.mTo);
        // Clears the skeleton left by earlier exports, without which the AMC row would not be a
        // motion without a skeleton.
        mSettings->mExportInfo.Reset(EkzIOInfo::eExport);
        SetExportFrames(3, 0.0, 30.0);
        EXPECT_EQ(Export(lScene, lCase.mFile), "") << lCase.mWhat;
        EXPECT_EQ(mMessage, lCase.mMessage) << lCase.mWhat;
        EXPECT_EQ(mCode, EkzStatus::eFailure) << lCase.mWhat;
        EXPECT_EQ(mSettings->mExportInfo.GetASFScene(), nullptr) << lCase.mWhat;
    }
}

TEST_F(EkzAcclaimExportTest, TheAmcHeaderGivesTheRangeFromTheStartWhileFramesCountFromOne)
{
    EkzScene* lScene = WalkScene();
    ASSERT_NE(lScene, nullptr) << mMessage;
    // Exported first for the skeleton it leaves behind, which both AMC exports below share.
    ASSERT_FALSE(Export(lScene, "walk-out.asf").empty()) << mMessage;

    // With no frames the file still gets its full header: four lines and nothing after them.
    SetExportFrames(0, 0.0, 30.0);
    const std::string lEmpty = Export(lScene, "walk-out.amc");
    EXPECT_EQ(lEmpty.find(":SAMPLES-PER-SECOND 30\n"), 0u) << mMessage;
    EXPECT_EQ(CountLines(lEmpty), 4) << lEmpty;

    // A start of 1 second at 30 a second is period 30, and ten frames end at 30 + 10 - 1 = 39. The
    // frame numbers in the body still run from 1 to 10.
    SetExportFrames(10, 1.0, 30.0);
    const std::string lTen = Export(lScene, "walk-out.amc");
    EXPECT_EQ(lTen.find(":SAMPLES-PER-SECOND 30\n:FRAME-RANGE 30-39\n"), 0u) << lTen;
    EXPECT_NE(lTen.find("\n1\nroot "), std::string::npos);
    EXPECT_NE(lTen.find("\n10\nroot "), std::string::npos);
    EXPECT_EQ(lTen.find("\n11\n"), std::string::npos);
    // Four header lines, then per frame its number and the lines of root, a and b.
    EXPECT_EQ(CountLines(lTen), 4 + 10 * 4);
}

TEST_F(EkzAcclaimExportTest, TheAmcExportKeepsThePivotsOfTheSceneAndAFullDiskFailsNamingTheFile)
{
    EkzScene* lScene = WalkScene();
    ASSERT_NE(lScene, nullptr) << mMessage;
    EkzNode* lB = lScene->GetRootNode()->FindChild("b");
    // Set before the exports, so the AMC conversion really has a post-rotation to fold in.
    lB->SetPostRotation(EkzNode::eSourcePivot, EkzVector4(0.0, 0.0, 30.0));
    SetExportFrames(3, 0.0, 30.0);
    ASSERT_FALSE(Export(lScene, "walk-out.asf").empty()) << mMessage;
    ASSERT_FALSE(Export(lScene, "walk-out.amc").empty()) << mMessage;
    // The conversion that folds the post-rotation into the keys ran on a copy.
    EXPECT_EQ(lB->GetPostRotation(EkzNode::eSourcePivot)[2], 30.0);
    EXPECT_EQ(Keys(lB, 0).size(), 3u);

    // On Linux this device can be opened, but writing to it fails for lack of space. Where it does
    // not exist the test ends as skipped, after the pivot checks above have run.
    std::FILE* lFull = std::fopen("/dev/full", "w");
    if (!lFull)
        GTEST_SKIP() << "skipped: no full device";
    std::fclose(lFull);
    EkzStatus lStatus;
    EkzWriterAcclaimAmc lWriter(*mManager, 0, lStatus);
    lWriter.SetIOSettings(mSettings);
    // Creating the file succeeds because the device opens normally; the failure appears only once
    // data reaches it.
    ASSERT_TRUE(lWriter.FileCreate("/dev/full"));
    // Output may sit in a buffer until it is flushed, so Write has to notice errors from the flush
    // as well to return false here.
    EXPECT_FALSE(lWriter.Write(lScene));
    EXPECT_EQ(lStatus.GetCode(), EkzStatus::eFailure);
    EXPECT_STREQ(lStatus.GetErrorString(), "Cannot write file \"/dev/full\"");
}
