// The HTR reader through the importer: header units and orders, base positions as offsets and
// pre-rotations or as local values, end nodes, the rest pose, hierarchies listed in any order,
// and refusals that leave the scene as it was.
#include "biovisiontestfiles.h"

#include "ekzsdk/fileio/ekzexporter.h"
#include "ekzsdk/fileio/motion/ekzfilemotionanalysishtr.h"
#include "ekzsdk/scene/animation/ekzanimlayer.h"
#include "ekzsdk/scene/ekzpose.h"

#include <cmath>
#include <sstream>

namespace
{
// Two parties write this setting: SetUp puts 1000 in it, and ReadMain replaces that with the count
// in the file's header. A caller that drives the file object itself may lower it again before
// ReadFrames, which then stops at the lower count.
const char* const kFrameCount = "Import|AdvOptGrp|FileFormat|Motion_Base|MotionFrameCount";

// The default values make up a valid file of two segments, and a test changes just the fields it
// is about. Nothing keeps the fields consistent: mHierarchy, mBase and mBlocks have to list the
// segments in the same order, or the reader refuses the text.
struct HtrText
{
    std::string mOrder = "ZYX";
    std::string mUnits = "mm";
    std::string mAngles = "Degrees";
    std::string mScale = "1.0";
    int mFrames = 2;
    // Child and parent per line, in file order.
    std::string mHierarchy = "Hips GLOBAL\nSpine Hips\n";
    // A line holds the name, three translations, three rotations and the bone length, in the units
    // of the header. With millimetres and a scale factor of 1, the Hips translation 100 200 300
    // arrives in the scene as 10 20 30.
    std::string mBase = "Hips 100 200 300 0 0 90 10\nSpine 0 50 0 10 0 0 5\n";
    // Block names and the first frame line of each; the later frames repeat it.
    std::string mBlocks[2] = {"[Hips]", "[Spine]"};
    // Eight columns: the frame number, three translations, three rotations and a scale. The
    // repeated lines keep the number 1, and the reader still makes one key for each line.
    std::string mFrameLine[2] = {"1 100 0 0 10 20 30 1.0", "1 0 0 0 0 0 0 1.0"};
    // Goes into NumSegments and nowhere else. Text() writes two blocks whatever it says, so 3
    // gives a file that declares more segments than it lists.
    int mSegments = 2;

    std::string Text() const
    {
        std::ostringstream lText;
        lText << "# written by hand\n[Header]\nFileType htr\nDataType HTRS\nFileVersion 1\nNumSegments " << mSegments
              << "\nNumFrames " << mFrames << "\nDataFrameRate 30\nEulerRotationOrder " << mOrder
              << "\nCalibrationUnits " << mUnits << "\nRotationUnits " << mAngles
              << "\nGlobalAxisofGravity Y\nBoneLengthAxis Y\nScaleFactor " << mScale << "\n"
              << "[SegmentNames&Hierarchy]\n"
              << mHierarchy << "[BasePosition]\n"
              << mBase;
        for (int b = 0; b < 2; ++b)
        {
            lText << mBlocks[b] << "\n";
            // The loop runs to the same mFrames that the header declares, so the two agree
            // whatever the value. A false frame count has to be patched into the finished text
            // instead.
            for (int f = 0; f < mFrames; ++f)
                lText << mFrameLine[b] << "\n";
        }
        lText << "[EndOfFile]\n";
        return lText.str();
    }
};

class EkzHtrReaderTest : public BiovisionFixture
{
protected:
    void SetUp() override
    {
        // mManager and mSettings belong to the base fixture, so its SetUp has to run before they
        // are used here.
        BiovisionFixture::SetUp();
        mFormat = mManager->GetIOPluginRegistry()->FindReaderIDByExtension("htr");
        mSettings->SetIntProp(kFrameCount, 1000);
    }

    // Searches the whole tree below the root, not just its direct children. A null scene gives
    // null, so a failed import shows up as a missing node.
    static EkzNode* Find(EkzScene* pScene, const char* pName)
    {
        return pScene ? pScene->GetRootNode()->FindChild(pName, true) : nullptr;
    }

    // A missing curve or a key index past the end gives -12345, far from any value the tests
    // expect, so the comparison fails with a message instead of reading beyond the keys.
    static double Key(EkzNode* pNode, bool pRotation, unsigned pChannel, int pKey)
    {
        KFCurve* lCurve = Curve(pNode, pRotation, pChannel);
        return lCurve && pKey < lCurve->KeyGetCount() ? lCurve->KeyGetValue(pKey) : -12345.0;
    }
};
} // namespace

TEST_F(EkzHtrReaderTest, AWalkReadsIntoSegmentsWithOffsetsPreRotationsKeysAndARestPose)
{
    HtrText lFile;
    lFile.mOrder = "XYZ";
    EkzScene* lScene = ImportText(lFile.Text(), "walk.htr");
    ASSERT_NE(lScene, nullptr) << mMessage;
    ASSERT_EQ(lScene->GetRootNode()->GetChildCount(), 1);
    EkzNode* lReference = lScene->GetRootNode()->GetChild(0);
    EXPECT_STREQ(lReference->GetName(), "HTR:reference");
    EkzNode* lHips = Find(lScene, "Hips");
    EkzNode* lSpine = Find(lScene, "Spine");
    EkzNode* lEnd = Find(lScene, "Spine_End");
    ASSERT_TRUE(lHips && lSpine && lEnd);
    EXPECT_EQ(lHips->GetParent(), lReference);
    EXPECT_EQ(lSpine->GetParent(), lHips);
    EXPECT_EQ(lEnd->GetParent(), lSpine);
    // The take is named after the file without its extension: walk.htr gives "walk".
    EXPECT_EQ(std::string(lScene->ActiveAnimStackName.Get().Buffer()), "walk");
    ASSERT_NE(lScene->FindMember<EkzAnimStack>("walk"), nullptr);

    // Millimetres: the base translation 100, 200, 300 is the rotation offset 10, 20, 30.
    const EkzVector4 lOffset = lHips->GetRotationOffset(EkzNode::eSourcePivot);
    EXPECT_NEAR(lOffset[0], 10.0, 1e-9);
    EXPECT_NEAR(lOffset[2], 30.0, 1e-9);
    EXPECT_NEAR(lHips->GetPreRotation(EkzNode::eSourcePivot)[2], 90.0, 1e-6);
    // The base translation sits in the rotation offset, so the local value must stay 0; holding it
    // in both places would move the segment twice.
    EXPECT_NEAR(lHips->LclTranslation.Get()[0], 0.0, 1e-12);
    // XYZ: Z applies first; the keys are XYZ Euler angles.
    const double kRotation[3] = {19.008263, 11.822131, 33.753695};
    // The file's 10, 20, 30 in order XYZ turn about Z first, while the keys hold angles that turn
    // about X first, so the same rotation needs other numbers. For Y: sin(y) = cos 10 * sin 20 *
    // cos 30 - sin 10 * sin 30 = 0.2917 - 0.0868 = 0.2049, which is 11.822 degrees.
    for (unsigned c = 0; c < 3; ++c)
        for (int f = 0; f < 2; ++f)
            EXPECT_NEAR(Key(lHips, true, c, f), kRotation[c], 1e-5) << c << " " << f;
    // Just the frame's own 100 mm, as 10; the base translation of 10 is not added, since it lies
    // in the offset.
    EXPECT_NEAR(Key(lHips, false, 0, 1), 10.0, 1e-6);
    // The childless segment's end lies along X after the frames.
    const EkzDouble3 lEndAt = lEnd->LclTranslation.Get();
    EXPECT_NEAR(lEndAt[0], 1.0, 1e-12);
    EXPECT_NEAR(lEndAt[1], 0.0, 1e-12);

    EkzPose* lPose = EkzFileMotionAnalysisHtr::RetrieveRestPose(*lScene, "HTR:reference");
    ASSERT_NE(lPose, nullptr);
    // Two entries for three nodes below the reference: the segments are in the pose and Spine_End
    // is not. Entry 0 is the Hips, whose base Y of 200 mm is the 20 in the translation row of the
    // local matrix.
    EXPECT_EQ(lPose->GetCount(), 2);
    EXPECT_TRUE(lPose->IsLocalMatrix(0));
    EXPECT_NEAR(lPose->GetMatrix(0)[3][1], 20.0, 1e-9);
}

TEST_F(EkzHtrReaderTest, UnitsOrdersAndScaleFactorsShapeTheKeys)
{
    struct Row
    {
        const char* mUnits;
        const char* mAngles;
        const char* mScale;
        const char* mOrder;
        const char* mFrame;
        double mTranslation;
        double mRotation[3];
    };
    // The scale factor divides: 1 inch is 2.54, and 2.54 / 2 gives 1.27. An unknown unit such as
    // furlongs is no error and reads as millimetres, so 100 gives 10. The order is accepted in
    // lower case too. ZYX turns about X first, as the keys do, so its angles arrive unchanged, and
    // pi / 2 radians become 90 degrees.
    const Row kRows[] = {
        {"mm", "Degrees", "1.0", "ZYX", "1 100 0 0 10 20 30 1", 10.0, {10.0, 20.0, 30.0}},
        {"cm", "Degrees", "1.0", "zyx", "1 10 0 0 10 20 30 7", 10.0, {10.0, 20.0, 30.0}},
        {"in", "Degrees", "2", "ZYX", "1 1 0 0 0 0 0 1", 1.27, {0.0, 0.0, 0.0}},
        {"furlongs", "Degrees", "1.0", "ZYX", "1 100 0 0 0 0 0 1", 10.0, {0.0, 0.0, 0.0}},
        {"mm", "Radians", "1.0", "ZYX", "1 0 0 0 1.5707963267948966 0 0 1", 0.0, {90.0, 0.0, 0.0}},
    };
    for (const Row& lRow : kRows)
    {
        HtrText lFile;
        lFile.mUnits = lRow.mUnits;
        lFile.mAngles = lRow.mAngles;
        lFile.mScale = lRow.mScale;
        lFile.mOrder = lRow.mOrder;
        lFile.mFrameLine[0] = lRow.mFrame;
        EkzScene* lScene = ImportText(lFile.Text(), "units.htr");
        ASSERT_NE(lScene, nullptr) << lRow.mUnits << " " << mMessage;
        EkzNode* lHips = Find(lScene, "Hips");
        EXPECT_NEAR(Key(lHips, false, 0, 0), lRow.mTranslation, 1e-5) << lRow.mUnits;
        for (unsigned c = 0; c < 3; ++c)
            EXPECT_NEAR(Key(lHips, true, c, 0), lRow.mRotation[c], 1e-4) << lRow.mUnits << " " << c;
        // Scaling keys are 1 whatever the scale column says.
        EkzAnimCurveNode* lScaling = lHips->LclScaling.GetCurveNode(false);
        ASSERT_NE(lScaling, nullptr);
        // The second row has 7 in the scale column and must still give 1 here.
        EXPECT_EQ(lScaling->GetCurve(1u)->KeyGetValue(0), 1.0f) << lRow.mUnits;
    }
}

TEST_F(EkzHtrReaderTest, BaseValuesGoToLocalValuesWhenTheOptionsSaySo)
{
    // With both options off, the base goes into the local translation and rotation, and the
    // rotation offset stays 0.
    mSettings->SetBoolProp("Import|AdvOptGrp|FileFormat|MotionAnalysis_HTR|MotionBaseTInOffset", false);
    mSettings->SetBoolProp("Import|AdvOptGrp|FileFormat|MotionAnalysis_HTR|MotionBaseRInPrerotation", false);
    HtrText lFile;
    // With a frame rotation of 0, the rotation key must equal the base angle in whatever order the
    // two are combined.
    lFile.mFrameLine[0] = "1 100 0 0 0 0 0 1";
    EkzScene* lScene = ImportText(lFile.Text(), "local.htr");
    ASSERT_NE(lScene, nullptr) << mMessage;
    EkzNode* lHips = Find(lScene, "Hips");
    EXPECT_NEAR(lHips->LclTranslation.Get()[1], 20.0, 1e-9);
    EXPECT_NEAR(lHips->LclRotation.Get()[2], 90.0, 1e-6);
    EXPECT_NEAR(lHips->GetRotationOffset(EkzNode::eSourcePivot)[1], 0.0, 1e-12);
    // Keys are the base and the frame together.
    EXPECT_NEAR(Key(lHips, false, 0, 0), 20.0, 1e-5);
    EXPECT_NEAR(Key(lHips, true, 2, 0), 90.0, 1e-4);
}

TEST_F(EkzHtrReaderTest, HierarchiesAreBuiltParentsFirstAndFewerFramesAreRead)
{
    HtrText lFile;
    // The child is listed before its parent, so the nodes can't be made in file order. The base
    // positions and the blocks are swapped along with the hierarchy, because they must follow its
    // order.
    lFile.mHierarchy = "Spine Hips\nHips GLOBAL\n";
    lFile.mBase = "Spine 0 50 0 10 0 0 5\nHips 100 200 300 0 0 90 10\n";
    lFile.mBlocks[0] = "[Spine]";
    lFile.mBlocks[1] = "[Hips]";
    lFile.mFrames = 100;
    // The file object directly: the header sets the frame count, and the caller lowers it.
    EkzFileMotionAnalysisHtr lHtr(false);
    // Has to be set before ReadMain, which stores the header's frame count in these settings.
    lHtr.mIOSettings = mSettings;
    ASSERT_TRUE(lHtr.Open(File("reversed.htr", lFile.Text()).c_str(), "r"));
    ASSERT_TRUE(lHtr.ReadMain());
    EXPECT_EQ(mSettings->GetIntProp(kFrameCount, -1), 100);
    // Lowered between ReadMain, which would overwrite it, and ReadFrames, which obeys it.
    mSettings->SetIntProp(kFrameCount, 10);
    EkzScene* lScene = EkzScene::Create(mManager, "scene");
    ASSERT_TRUE(lHtr.CreateNodes(mManager, lScene, lScene->GetRootNode(), "reversed"));
    ASSERT_TRUE(lHtr.ReadFrames(lScene->GetRootNode()));
    EkzNode* lSpine = Find(lScene, "Spine");
    ASSERT_NE(lSpine, nullptr);
    EXPECT_STREQ(lSpine->GetParent()->GetName(), "Hips");
    // CreateNodes was handed the scene's root, so the Hips are its direct child, without the
    // reference node that an import puts between them.
    EXPECT_EQ(lScene->GetRootNode()->GetChild(0), Find(lScene, "Hips"));
    // Ten keys a segment; the other 90 lines of each block are passed over.
    EXPECT_EQ(Curve(lSpine, true, 0)->KeyGetCount(), 10);
    // The Hips block comes second in the file. Its ten keys show that the reader got past the 90
    // unread Spine lines and found the next block name.
    EXPECT_EQ(Curve(Find(lScene, "Hips"), true, 0)->KeyGetCount(), 10);
}

TEST_F(EkzHtrReaderTest, DamagedFilesAreRefusedAndLeaveTheSceneAsItWas)
{
    struct Row
    {
        const char* mName;
        std::string mText;
    };
    std::vector<Row> lRows;
    // The text is built at once and stored by value, so lFile can be changed for the next case
    // without touching the rows already added.
    auto lAdd = [&lRows](const char* pName, const HtrText& pFile) { lRows.push_back({pName, pFile.Text()}); };
    HtrText lFile;
    lFile.mHierarchy = "Hips GLOBAL\nSpine GLOBAL\n";
    lAdd("two roots", lFile);
    lFile = HtrText();
    lFile.mHierarchy = "Hips GLOBAL\nSpine Spine\n";
    lAdd("a segment its own parent", lFile);
    lFile = HtrText();
    lFile.mHierarchy = "Hips Spine\nSpine Hips\n";
    lAdd("a cycle of parents", lFile);
    lFile = HtrText();
    lFile.mScale = "0";
    lAdd("a scale factor of 0", lFile);
    // Set on the same object as the case before, since it overwrites the one field that was
    // damaged.
    lFile.mScale = "inf";
    lAdd("an infinite scale factor", lFile);
    lFile = HtrText();
    lFile.mBase = "Spine 0 50 0 10 0 0 5\nHips 100 200 300 0 0 90 10\n";
    lAdd("base positions out of order", lFile);
    lFile = HtrText();
    // Segment names are compared with their case, unlike the rotation order, which is also read in
    // lower case.
    lFile.mBlocks[1] = "[spine]";
    lAdd("a block name in another case", lFile);
    lFile = HtrText();
    lFile.mFrameLine[1] = "1 0 0 0 0 0";
    lAdd("a short frame line", lFile);
    lFile = HtrText();
    lFile.mSegments = 3;
    lAdd("fewer segments than declared", lFile);
    lFile = HtrText();
    // An unknown order is refused, whereas an unknown calibration unit falls back to millimetres.
    lFile.mOrder = "QRS";
    lAdd("an unknown rotation order", lFile);
    lRows.push_back({"frames beyond the bytes",
                     [] {
                         HtrText lHuge;
                         std::string lText = lHuge.Text();
                         // Only the declared number changes. With mFrames at this value, Text()
                         // would try to write two billion lines per block.
                         lText.replace(lText.find("NumFrames 2"), 11, "NumFrames 2000000000");
                         return lText;
                     }()});
    // One segment and one frame are declared, but [EndOfFile] stands where the [Hips] block would
    // begin.
    lRows.push_back({"end of file after the base positions",
                     "[Header]\nFileType htr\nDataType HTRS\nNumSegments 1\nNumFrames 1\nDataFrameRate 30\n"
                     "[SegmentNames&Hierarchy]\nHips GLOBAL\n[BasePosition]\nHips 0 0 0 0 0 0 1\n[EndOfFile]\n"});

    for (const Row& lRow : lRows)
    {
        EkzScene* lScene = EkzScene::Create(mManager, "scene");
        // A node of the scene's own, there before the import. Afterwards it must be the root's one
        // child, without children, and no take or pose may remain.
        EkzNode* lKept = EkzNode::Create(mManager, "kept");
        lScene->GetRootNode()->AddChild(lKept);
        EkzImporter* lImporter = EkzImporter::Create(mManager, "importer");
        const std::string lPath = File("bad.htr", lRow.mText);
        // Initialize accepts even the damaged files; the refusal comes from Import.
        EXPECT_TRUE(lImporter->Initialize(lPath.c_str(), mFormat, mSettings)) << lRow.mName;
        EXPECT_FALSE(lImporter->Import(lScene)) << lRow.mName;
        // The status is read before Destroy, as it belongs to the importer.
        EXPECT_STREQ(lImporter->GetStatus().GetErrorString(), "File is corrupted (or invalid)") << lRow.mName;
        lImporter->Destroy();
        ASSERT_EQ(lScene->GetRootNode()->GetChildCount(), 1) << lRow.mName;
        EXPECT_EQ(lScene->GetRootNode()->GetChild(0), lKept);
        EXPECT_EQ(lKept->GetChildCount(), 0) << lRow.mName;
        EXPECT_EQ(lScene->GetMember<EkzAnimStack>(0), nullptr) << lRow.mName;
        EXPECT_EQ(lScene->GetPoseCount(), 0) << lRow.mName;
        lScene->Destroy();
    }
}

TEST_F(EkzHtrReaderTest, AnExportReadsBackTheSameAndLeavesTheSceneAsItWas)
{
    HtrText lFile;
    lFile.mOrder = "XYZ";
    // A turn about X alone is the same in any order, so this angle reaches the keys without
    // conversion and can be looked for in the exported text.
    lFile.mFrameLine[1] = "1 15 0 0 33.616442 0 0 1";
    EkzScene* lScene = ImportText(lFile.Text(), "walk.htr");
    ASSERT_NE(lScene, nullptr) << mMessage;
    const char* const kSegments[2] = {"Hips", "Spine"};
    // What the export must leave: pivots and keys of every segment.
    struct Snapshot
    {
        EkzVector4 mOffset, mPre;
        std::vector<float> mKeys;
    };
    // Keys are gathered translation first, then rotation, by channel and then by key: 2 * 3 * 2 =
    // 12 values a segment. Two snapshots can be compared index by index because both use this
    // order.
    auto lTake = [&](EkzScene* pScene, const char* pName)
    {
        EkzNode* lNode = Find(pScene, pName);
        Snapshot lShot{lNode->GetRotationOffset(EkzNode::eSourcePivot), lNode->GetPreRotation(EkzNode::eSourcePivot), {}};
        for (bool lRotation : {false, true})
            for (unsigned c = 0; c < 3; ++c)
                for (int k = 0; k < Curve(lNode, lRotation, c)->KeyGetCount(); ++k)
                    lShot.mKeys.push_back(Curve(lNode, lRotation, c)->KeyGetValue(k));
        return lShot;
    };
    std::vector<Snapshot> lBefore;
    for (const char* lName : kSegments)
    {
        lBefore.push_back(lTake(lScene, lName));
        // The exporter finds its root through the selection; with nothing selected it refuses with
        // "Can not find root node".
        Find(lScene, lName)->SetSelected(true);
    }

    const std::string lPath = TestFolder() + "walk_out.htr";
    mFiles.push_back(lPath);
    // Count and rate repeat those of the imported file, so the exported frames fall on the
    // imported keys and the header reads as expected below.
    mSettings->SetIntProp("Export|AdvOptGrp|FileFormat|Motion_Base|MotionFrameCount", 2);
    mSettings->SetDoubleProp("Export|AdvOptGrp|FileFormat|Motion_Base|MotionFrameRate", 30.0);
    mSettings->mExportInfo.SetTimeMode(EkzTime::eFrames30);
    EkzExporter* lExporter = EkzExporter::Create(mManager, "exporter");
    ASSERT_TRUE(lExporter->Initialize(lPath.c_str(), mManager->GetIOPluginRegistry()->FindWriterIDByExtension("htr"),
                                      mSettings));
    ASSERT_TRUE(lExporter->Export(lScene)) << lExporter->GetStatus().GetErrorString();
    lExporter->Destroy();
    const std::string lText = ReadWholeFile(lPath);
    // The source file was in XYZ, but the writer puts out ZYX, the order in which the key angles
    // can stand as they are.
    EXPECT_NE(lText.find("NumSegments 2\nNumFrames 2\nDataFrameRate 30\nEulerRotationOrder ZYX\n"), std::string::npos)
        << lText;
    EXPECT_NE(lText.find("Hips\tGLOBAL\nSpine\tHips\n"), std::string::npos);
    // The end node is no segment; a rotation passes through a 32-bit real.
    EXPECT_EQ(lText.find("Spine_End"), std::string::npos);
    // 15 mm is held as 1.5, which a 32-bit real stores exactly, so it comes back as 15. The angle
    // 33.616442 has no exact 32-bit form, and its nearest neighbour prints as 33.61644363.
    EXPECT_NE(lText.find("[Spine]\n1\t15\t0\t0\t33.61644363\t"), std::string::npos) << lText;

    for (size_t i = 0; i < 2; ++i)
    {
        const Snapshot lAfter = lTake(lScene, kSegments[i]);
        for (int c = 0; c < 3; ++c)
        {
            // Compared exactly, without a tolerance: the export must not leave even a rounding
            // difference in the scene.
            EXPECT_EQ(lAfter.mOffset[c], lBefore[i].mOffset[c]) << kSegments[i];
            EXPECT_EQ(lAfter.mPre[c], lBefore[i].mPre[c]) << kSegments[i];
        }
        EXPECT_EQ(lAfter.mKeys, lBefore[i].mKeys) << kSegments[i];
    }

    EkzScene* lBack = Import(lPath);
    ASSERT_NE(lBack, nullptr) << mMessage;
    for (size_t i = 0; i < 2; ++i)
    {
        const Snapshot lRead = lTake(lBack, kSegments[i]);
        for (int c = 0; c < 3; ++c)
        {
            EXPECT_NEAR(lRead.mOffset[c], lBefore[i].mOffset[c], 1e-4) << kSegments[i];
            EXPECT_NEAR(lRead.mPre[c], lBefore[i].mPre[c], 1e-4) << kSegments[i];
        }
        // Stops the test on a different number of keys, since the loop below indexes both arrays
        // with the same k.
        ASSERT_EQ(lRead.mKeys.size(), lBefore[i].mKeys.size());
        for (size_t k = 0; k < lRead.mKeys.size(); ++k)
            EXPECT_NEAR(lRead.mKeys[k], lBefore[i].mKeys[k], 1e-4) << kSegments[i] << " " << k;
    }
}

TEST_F(EkzHtrReaderTest, ExportsWithoutARootSpacesInNamesOrADiskAreRefused)
{
    struct Row
    {
        const char* mName;
        const char* mNodeName;
        bool mSelected;
        const char* mPath;
        const char* mMessage;
    };
    // The rows keep the pointer from c_str(), so this string has to outlive them unchanged.
    const std::string lPath = TestFolder() + "refused.htr";
    mFiles.push_back(lPath);
    // /dev/full is the Linux device that opens normally and fails writes for lack of space, so the
    // last row tests an error during writing, not a failure to open.
    const Row kRows[] = {
        {"nothing selected", "Hips", false, lPath.c_str(), "Can not find root node"},
        {"a space", "Left Hip", true, lPath.c_str(), "Spaces are not allowed in HTR node names:\n    Left Hip"},
        {"a full disk", "Hips", true, "/dev/full", "Cannot write file \"/dev/full\""},
    };
    mSettings->SetIntProp("Export|AdvOptGrp|FileFormat|Motion_Base|MotionFrameCount", 200);
    for (const Row& lRow : kRows)
    {
        EkzScene* lScene = EkzScene::Create(mManager, "scene");
        EkzNode* lNode = EkzNode::Create(mManager, lRow.mNodeName);
        lNode->SetSelected(lRow.mSelected);
        lScene->GetRootNode()->AddChild(lNode);
        EkzExporter* lExporter = EkzExporter::Create(mManager, "exporter");
        ASSERT_TRUE(lExporter->Initialize(lRow.mPath, mManager->GetIOPluginRegistry()->FindWriterIDByExtension("htr"),
                                          mSettings));
        EXPECT_FALSE(lExporter->Export(lScene)) << lRow.mName;
        EXPECT_STREQ(lExporter->GetStatus().GetErrorString(), lRow.mMessage) << lRow.mName;
        lExporter->Destroy();
    }
}
