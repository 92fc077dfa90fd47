// The BVH file: hierarchy and motion parsing into nodes, limits and keys, the refusals of
// damaged files, and the printed sections.
#include "biovisiontestfiles.h"

#include "ekzsdk/fileio/motion/ekzfilebiovision.h"
#include "ekzsdk/scene/ekztakeinfo.h"
#include "ekzsdk/scene/geometry/ekzskeleton.h"

#include <chrono>
#include <cmath>

namespace
{
class EkzFileBiovisionTest : public BiovisionFixture
{
protected:
    // A file with one joint under the root whose text is given.
    static std::string OneJoint(const std::string& pJoint, const std::string& pFrames = "Frames: 1\nFrame Time: 0.04\n0 0 0 0 0 0 1 2 3\n")
    {
        // The default frame line has nine values, six for the root and three for a joint with
        // rotations. pJoint must end with a newline and close its own braces, since the brace
        // added here closes the root. Surplus values are accepted, so joints without channels can
        // use the same line.
        return "HIERARCHY\nROOT R\n{\nOFFSET 0 0 0\nCHANNELS 6 Xposition Yposition Zposition Xrotation Yrotation Zrotation\n" +
               pJoint + "}\nMOTION\n" + pFrames;
    }

    // The skeleton root below the reference node.
    static EkzNode* BvhRoot(EkzScene* pScene)
    {
        // The import puts a reference node between the scene root and the BVH root, hence two
        // steps down. Null when there is no reference node.
        EkzNode* lReference = pScene->GetRootNode()->GetChild(0);
        return lReference ? lReference->GetChild(0) : nullptr;
    }
};

// pDepth counts the JOINT blocks; the root comes on top of them and does not count towards the
// limit. With zero channels and zero frames the motion part is valid, so a refusal comes from the
// nesting alone.
std::string Nested(int pDepth)
{
    std::string lText = "HIERARCHY\nROOT R\n{\nOFFSET 0 0 0\nCHANNELS 0\n";
    for (int i = 0; i < pDepth; ++i)
        lText += "JOINT J" + std::to_string(i) + "\n{\nOFFSET 0 1 0\nCHANNELS 0\n";
    for (int i = 0; i < pDepth; ++i)
        lText += "}\n";
    return lText + "}\nMOTION\nFrames: 0\nFrame Time: 0.04\n";
}
} // namespace

TEST_F(EkzFileBiovisionTest, TheWalkFileBecomesASkeletonWithKeysPerFrame)
{
    EkzScene* lScene = ImportText(WalkBvh());
    ASSERT_NE(lScene, nullptr) << mMessage;
    EkzNode* lReference = lScene->GetRootNode()->GetChild(0);
    ASSERT_NE(lReference, nullptr);
    EXPECT_STREQ(lReference->GetName(), "BVH:reference");
    EkzNode* lHips = lReference->GetChild(0);
    ASSERT_NE(lHips, nullptr);
    EXPECT_STREQ(lHips->GetName(), "Hips");
    EkzNode* lSpine = lHips->GetChild(0);
    ASSERT_NE(lSpine, nullptr);
    EXPECT_STREQ(lSpine->GetName(), "Spine");
    EkzNode* lEnd = lSpine->GetChild(0);
    ASSERT_NE(lEnd, nullptr);
    EXPECT_STREQ(lEnd->GetName(), "Spine_End");
    for (EkzNode* lNode : {lHips, lSpine, lEnd})
    {
        ASSERT_NE(lNode->GetSkeleton(), nullptr);
        EXPECT_EQ(lNode->GetSkeleton()->GetSkeletonType(), EkzSkeleton::eLimbNode);
    }
    EXPECT_EQ(Curve(lEnd, false, 0), nullptr);

    // The root's position channels are keyed unchanged; its static translation is zero.
    EXPECT_EQ(lHips->LclTranslation.Get()[0], 0.0);
    KFCurve* lHipsX = Curve(lHips, false, 0);
    ASSERT_NE(lHipsX, nullptr);
    ASSERT_EQ(lHipsX->KeyGetCount(), 2);
    EXPECT_EQ(lHipsX->KeyGetValue(0), 1.0f);
    EXPECT_EQ(lHipsX->KeyGetValue(1), 4.0f);
    EXPECT_EQ(lHipsX->KeyGetTime(0).Get(), 0);
    EXPECT_EQ(lHipsX->KeyGetTime(1).Get(), 4704000);
    EXPECT_EQ(Curve(lHips, false, 2)->KeyGetValue(1), 6.0f);

    // Z, X, Y channels compose the rotation that applies Y first.
    const double kSpine[3] = {10.627584, 19.683498, 33.616442};
    for (unsigned i = 0; i < 3; ++i)
    {
        KFCurve* lCurve = Curve(lSpine, true, i);
        ASSERT_NE(lCurve, nullptr);
        ASSERT_EQ(lCurve->KeyGetCount(), 2);
        EXPECT_NEAR(lCurve->KeyGetValue(0), kSpine[i], 1e-4);
        EXPECT_NEAR(lCurve->KeyGetValue(1), kSpine[i], 1e-4);
    }
    // Three channels: a static translation at the offset and translation curves without keys.
    EXPECT_EQ(lSpine->LclTranslation.Get()[1], 10.0);
    // The curves exist but are empty, so the y offset of 10 holds over the whole take.
    ASSERT_NE(Curve(lSpine, false, 1), nullptr);
    EXPECT_EQ(Curve(lSpine, false, 1)->KeyGetCount(), 0);

    const EkzVector4& lPre = lSpine->GetPreRotation(EkzNode::eSourcePivot);
    const EkzVector4& lPost = lSpine->GetPostRotation(EkzNode::eSourcePivot);
    // The pre-rotation aims the bone's X axis at its child: a quarter turn about z points it along
    // Y. The post-rotation carries the same angle.
    EXPECT_NEAR(lPre[2], 90.0, 1e-9);
    EXPECT_NEAR(lPost[2], 90.0, 1e-9);
    EXPECT_NEAR(lPre[0], 0.0, 1e-9);
    // The start value differs from the expected order, so a getter that leaves lOrder alone fails
    // the check. Joints with a pre-rotation use the spheric order; those without one keep XYZ.
    EkzEuler::EOrder lOrder = EkzEuler::eOrderXYZ;
    lSpine->GetRotationOrder(EkzNode::eSourcePivot, lOrder);
    EXPECT_EQ(lOrder, EkzEuler::eOrderSphericXYZ);

    EXPECT_STREQ(lScene->ActiveAnimStackName.Get().Buffer(), "walk");
    ASSERT_NE(lScene->FindMember<EkzAnimStack>("walk"), nullptr);
    EkzTakeInfo* lTake = lScene->GetTakeInfo("walk");
    ASSERT_NE(lTake, nullptr);
    // The take covers the keys exactly: two frames span one interval, from 0 to the second key's
    // time.
    EXPECT_EQ(lTake->mLocalTimeSpan.GetStart().Get(), 0);
    EXPECT_EQ(lTake->mLocalTimeSpan.GetStop().Get(), 4704000);
}

TEST_F(EkzFileBiovisionTest, FrameTimesGiveIntegerRatesAndBadOnesFallBackToTheOption)
{
    struct Case
    {
        const char* mFrameTime;
        double mRate;
    };
    // The rate is 1 / frame time brought to an integer: 1 / 0.0333667 = 29.97 gives 30 and 1 /
    // 0.008333 = 120.005 gives 120. The half in 1 / 0.4 = 2.5 goes to 2, not 3.
    const Case kCases[] = {{"0.0333333", 30}, {"0.0333667", 30}, {"0.008333", 120}, {"0.4", 2}};
    for (const Case& lCase : kCases)
    {
        const std::string lPath = File("rate.bvh", OneJoint("", std::string("Frames: 0\nFrame Time: ") + lCase.mFrameTime + "\n"));
        EkzFileBiovision lFile(false);
        lFile.mIOSettings = mSettings;
        ASSERT_TRUE(lFile.Open(lPath.c_str(), "r"));
        ASSERT_TRUE(lFile.ReadMain()) << lCase.mFrameTime;
        // ReadMain hands the rate out through the same option that serves as the fallback for bad
        // frame times.
        EXPECT_EQ(mSettings->GetDoubleProp("Import|AdvOptGrp|FileFormat|Motion_Base|MotionFrameRate", 0.0), lCase.mRate)
            << lCase.mFrameTime;
    }
    // No rate of a 32-bit integer, zero and negative: the frame time comes from the option.
    for (const char* lFrameTime : {"0", "-1", "1e-300", "inf", "nan"})
    {
        // Set again in each round because a read can write this option; a rate left from the cases
        // above would change the frame time expected below.
        mSettings->SetDoubleProp("Import|AdvOptGrp|FileFormat|Motion_Base|MotionFrameRate", 25.0);
        const std::string lPath = File("rate.bvh", OneJoint("", std::string("Frames: -5\nFrame Time: ") + lFrameTime + "\n"));
        EkzFileBiovision lFile(false);
        lFile.mIOSettings = mSettings;
        ASSERT_TRUE(lFile.Open(lPath.c_str(), "r"));
        ASSERT_TRUE(lFile.ReadMain()) << lFrameTime;
        // 25 frames a second make 1 / 25 = 0.04. The count of -5 is taken as 0 frames instead of
        // being refused, so the read succeeds without frame lines.
        EXPECT_DOUBLE_EQ(lFile.GetFrameTime(), 0.04) << lFrameTime;
        EXPECT_EQ(lFile.GetFrameCount(), 0);
    }
}

TEST_F(EkzFileBiovisionTest, KeywordsIgnoreCaseAndJointNamesEndAtTheFirstBlank)
{
    // Arm, after the blank, is dropped with the rest of its line and must not be taken for the
    // opening brace.
    const std::string lText = "hierarchy\nroot Body\n{\noffset 0 0 0\nchannels 3 zROTATION yrotation xrotation\n"
                              "joint Left Arm\n{\nOFFSET -5 0 0\nCHANNELS 0\nEnd site\n{\nOFFSET -5 0 0\n}\n}\n}\n"
                              "motion\nframes: 1\nframe time: 0.5\n30 20 10\n";
    EkzScene* lScene = ImportText(lText);
    ASSERT_NE(lScene, nullptr) << mMessage;
    EkzNode* lBody = BvhRoot(lScene);
    ASSERT_NE(lBody, nullptr);
    // Z, Y, X with 30, 20, 10 is the XYZ rotation (10, 20, 30).
    for (unsigned i = 0; i < 3; ++i)
        EXPECT_NEAR(Curve(lBody, true, i)->KeyGetValue(0), 10.0 * (i + 1), 1e-4);
    EkzNode* lArm = lBody->GetChild(0);
    ASSERT_NE(lArm, nullptr);
    EXPECT_STREQ(lArm->GetName(), "Left");
    // A bone along minus X turns half round; zero channels still key a zero rotation.
    EXPECT_NEAR(lArm->GetPreRotation(EkzNode::eSourcePivot)[2], 180.0, 1e-9);
    // One frame line means one key, even though this joint takes no value from the line.
    ASSERT_EQ(Curve(lArm, true, 0)->KeyGetCount(), 1);
    EXPECT_EQ(Curve(lArm, true, 0)->KeyGetValue(0), 0.0f);

    // A frame count keyword without its colon is not accepted.
    EXPECT_EQ(ImportText("HIERARCHY\nROOT R\n{\nOFFSET 0 0 0\nCHANNELS 0\n}\nMOTION\nFrames 1\nFrame Time: 1\n\n"),
              nullptr);
}

// A joint's name is kept up to the reader's limit, and its end site is named after the kept part.
TEST_F(EkzFileBiovisionTest, LongJointNamesKeepTheirFirst127Characters)
{
    const std::string lLong(200, 'n');
    EkzScene* lScene = ImportText(OneJoint("JOINT " + lLong +
                                           "\n{\nOFFSET 0 1 0\nCHANNELS 3 Xrotation Yrotation Zrotation\n"
                                           "End Site\n{\nOFFSET 0 1 0\n}\n}\n"));
    ASSERT_NE(lScene, nullptr) << mMessage;
    EkzNode* lRoot = BvhRoot(lScene);
    ASSERT_NE(lRoot, nullptr);
    EkzNode* lJoint = lRoot->GetChild(0);
    ASSERT_NE(lJoint, nullptr);
    EXPECT_EQ(std::string(lJoint->GetName()), lLong.substr(0, 127));
    ASSERT_NE(lJoint->GetChild(0), nullptr);
    // The suffix is added after the cut, so the end node's name has 127 + 4 = 131 characters: the
    // limit applies to the name read from the file, not to node names.
    EXPECT_EQ(std::string(lJoint->GetChild(0)->GetName()), lLong.substr(0, 127) + "_End");
}

TEST_F(EkzFileBiovisionTest, AJointWithTwoChildrenOrAZeroBoneGetsNoPreRotation)
{
    // A has two children and so no single direction to aim at. C has one end site, but at distance
    // zero, which gives no direction either.
    const std::string lTwo = "JOINT A\n{\nOFFSET 0 1 0\nCHANNELS 0\nJOINT B\n{\nOFFSET 0 1 0\nCHANNELS 0\n}\n"
                             "JOINT C\n{\nOFFSET 1 0 0\nCHANNELS 0\nEnd Site\n{\nOFFSET 0 0 0\n}\n}\n}\n";
    // The joints have no channels, so the root's six values are used and the other three of the
    // default line are left over.
    EkzScene* lScene = ImportText(OneJoint(lTwo));
    ASSERT_NE(lScene, nullptr) << mMessage;
    EkzNode* lA = BvhRoot(lScene)->GetChild(0);
    EkzNode* lC = lA->GetChild(1);
    for (EkzNode* lNode : {lA, lC})
    {
        EXPECT_EQ(lNode->GetPreRotation(EkzNode::eSourcePivot)[2], 0.0) << lNode->GetName();
        EkzEuler::EOrder lOrder = EkzEuler::eOrderSphericXYZ;
        lNode->GetRotationOrder(EkzNode::eSourcePivot, lOrder);
        EXPECT_EQ(lOrder, EkzEuler::eOrderXYZ) << lNode->GetName();
    }
}

TEST_F(EkzFileBiovisionTest, ASecondHierarchyAddsItsChannelsToEveryFrameLine)
{
    // A's three channels come first on the frame line, then B's: B gets Z = 6, Y = 5, X = 4.
    // Cutting the last six characters, 6 5 4 and the newline, later leaves three values for six
    // channels.
    const std::string lText = "HIERARCHY\nROOT A\n{\nOFFSET 0 0 0\nCHANNELS 3 Xrotation Yrotation Zrotation\n}\n"
                              "HIERARCHY\nROOT B\n{\nOFFSET 0 0 0\nCHANNELS 3 Zrotation Yrotation Xrotation\n}\n"
                              "MOTION\nFrames: 1\nFrame Time: 0.04\n1 2 3 6 5 4\n";
    EkzScene* lScene = ImportText(lText);
    ASSERT_NE(lScene, nullptr) << mMessage;
    EkzNode* lReference = lScene->GetRootNode()->GetChild(0);
    ASSERT_EQ(lReference->GetChildCount(), 2);
    EXPECT_NEAR(Curve(lReference->GetChild(1), true, 0)->KeyGetValue(0), 4.0, 1e-4);
    // The first tree's values alone no longer make a frame.
    EXPECT_EQ(ImportText(lText.substr(0, lText.size() - 6) + "\n"), nullptr);
}

TEST_F(EkzFileBiovisionTest, DamagedFilesAreRefusedAsCorrupted)
{
    const std::string lHeader = "HIERARCHY\nROOT R\n{\nOFFSET 0 0 0\n";
    const std::string lMotion = "MOTION\nFrames: 1\nFrame Time: 0.04\n";
    // With zero channels a frame line may hold a word such as x: it is not read as a number but
    // still counts as that frame's line. The seven-channel case brings seven values, so its line
    // is not short as well. The count 99999999999 lies above 2147483647, the largest signed 32-bit
    // integer.
    const std::pair<const char*, std::string> kCases[] = {
        {"empty", ""},
        {"no motion", lHeader + "CHANNELS 0\n}\n"},
        {"open block", lHeader + "CHANNELS 0\n" + lMotion},
        {"seven channels", lHeader + "CHANNELS 7 Xrotation Xrotation Xrotation Xrotation Xrotation Xrotation Xrotation\n}\n" + lMotion + "0 0 0 0 0 0 0\n"},
        {"negative channels", lHeader + "CHANNELS -1\n}\n" + lMotion + "\n"},
        {"unknown channel", lHeader + "CHANNELS 1 Wrotation\n}\n" + lMotion + "0\n"},
        {"end site without brace", lHeader + "CHANNELS 0\nEnd Site\nOFFSET 0 0 0\n}\n}\n" + lMotion + "\n"},
        {"infinite offset", "HIERARCHY\nROOT R\n{\nOFFSET inf 0 0\nCHANNELS 0\n}\n" + lMotion + "x\n"},
        {"short frame", lHeader + "CHANNELS 2 Xrotation Yrotation\n}\n" + lMotion + "1\n"},
        {"text frame", lHeader + "CHANNELS 1 Xrotation\n}\n" + lMotion + "abc\n"},
        {"not a number", lHeader + "CHANNELS 1 Xrotation\n}\n" + lMotion + "nan\n"},
        {"missing frame", lHeader + "CHANNELS 1 Xrotation\n}\nMOTION\nFrames: 2\nFrame Time: 0.04\n1\n"},
        {"frame count beyond 32 bits", lHeader + "CHANNELS 0\n}\nMOTION\nFrames: 99999999999\nFrame Time: 0.04\n"},
        {"duplicate names", lHeader + "CHANNELS 0\nJOINT A\n{\nOFFSET 0 1 0\nCHANNELS 0\n}\nJOINT A\n{\nOFFSET 0 1 0\nCHANNELS 0\n}\n}\n" + lMotion + "x\n"},
        {"too deep", Nested(EkzFileBiovision::sMaxDepth + 1)},
    };
    for (const auto& lCase : kCases)
    {
        EXPECT_EQ(ImportText(lCase.second), nullptr) << lCase.first;
        // Checking the message as well keeps a refusal for another reason, such as a file that did
        // not open, from passing.
        EXPECT_EQ(mMessage, "File is corrupted (or invalid)") << lCase.first;
    }
    // As deep as allowed is read.
    EXPECT_NE(ImportText(Nested(EkzFileBiovision::sMaxDepth)), nullptr) << mMessage;
}

TEST_F(EkzFileBiovisionTest, AShortFileClaimingBillionsOfFramesFailsWithoutSizingForThem)
{
    // 2000000000 still fits in a signed 32-bit integer, so a range check alone does not stop it,
    // yet the file has two frame lines. Sizing for the claim would mean 12,000,000,000 values, 48
    // GB at four bytes each.
    const std::string lText = "HIERARCHY\nROOT R\n{\nOFFSET 0 0 0\nCHANNELS 6 Xposition Yposition Zposition "
                              "Xrotation Yrotation Zrotation\n}\nMOTION\nFrames: 2000000000\nFrame Time: 0.04\n"
                              "0 0 0 0 0 0\n1 1 1 1 1 1\n";
    // The steady clock does not jump when the system time is changed, so the measured span can be
    // trusted as a bound.
    const auto lStart = std::chrono::steady_clock::now();
    EkzScene* lScene = ImportText(lText);
    const double lSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - lStart).count();
    EXPECT_EQ(lScene, nullptr);
    EXPECT_EQ(mMessage, "File is corrupted (or invalid)");
    EXPECT_LT(lSeconds, 5.0);
}

TEST_F(EkzFileBiovisionTest, ASecondReadOfOneOpenFileStartsFromNoJoints)
{
    const std::string lPath = File("walk.bvh", WalkBvh());
    EkzFileBiovision lFile(false);
    lFile.mIOSettings = mSettings;
    ASSERT_TRUE(lFile.Open(lPath.c_str(), "r"));
    ASSERT_TRUE(lFile.ReadMain());
    // The second call must start the file over and clear what the first one gathered. If the lists
    // grew instead, there would be 6 joints and 18 channels; the 3 joints are Hips, Spine and the
    // end site.
    ASSERT_TRUE(lFile.ReadMain());
    EXPECT_EQ(lFile.GetJoints().GetCount(), 3);
    EXPECT_EQ(lFile.GetTotalChannelCount(), 9);
    EXPECT_EQ(lFile.GetFrameCount(), 2);
}

TEST_F(EkzFileBiovisionTest, TheOptionScanReadsOnlyTheMotionHeader)
{
    // The hierarchy is replaced by a line without a keyword, so the scan has to pass over it and
    // find MOTION by itself.
    const std::string lPath = File("walk.bvh", "garbage first\n" + WalkBvh().substr(WalkBvh().find("MOTION")));
    mSettings->SetBoolProp("Import|AdvOptGrp|FileFormat|Biovision_BVH|MotionCreateReferenceNode", false);
    EkzFileBiovision lFile(false);
    lFile.mIOSettings = mSettings;
    ASSERT_TRUE(lFile.Open(lPath.c_str(), "r"));
    ASSERT_TRUE(lFile.ReadOptions());
    EXPECT_EQ(mSettings->GetIntProp("Import|AdvOptGrp|FileFormat|Motion_Base|MotionFrameCount", 0), 2);
    // ReadOptions turns the option on although it was set to false above. The false default makes
    // a missing property fail too.
    EXPECT_TRUE(mSettings->GetBoolProp("Import|AdvOptGrp|FileFormat|Biovision_BVH|MotionCreateReferenceNode", false));
    // The full read does need the hierarchy, so the same open file is refused.
    EXPECT_FALSE(lFile.ReadMain());
}

TEST_F(EkzFileBiovisionTest, PrintedSectionsFollowTheChannelWords)
{
    const std::string lPath = TestFolder() + "ekz-bvh-print.bvh";
    mFiles.push_back(lPath);
    {
        EkzFileBiovision lFile(false);
        ASSERT_TRUE(lFile.Open(lPath.c_str(), "w"));
        // The level argument sets the indent, two blanks a level: Hips 0, Arm 1. Offsets as small
        // as 0.000004 are printed as 0.
        lFile.PrintJointBegin("Hips", true, EkzVector4(0.000004, -2.5, 0.0000001), 0, true, true);
        lFile.PrintJointBegin("Arm", false, EkzVector4(1, 2, 3), 1, true, false);
        // The end site prints both of its braces itself, so two PrintJointEnd calls close the
        // three blocks, from the inner joint outwards.
        lFile.PrintJointEndSite(EkzVector4(0, 1, 0), 2);
        lFile.PrintJointEnd(1);
        lFile.PrintJointEnd(0);
        // The count is printed as given and not compared with the frame lines: the header says 0
        // and one line follows.
        lFile.PrintMotionHeader(0, 0.5);
        lFile.PrintMotionFrameBegin();
        // The first argument decides whether the translation is printed: 1 2 3 30 20 10 with it,
        // 30 20 10 without. A blank follows each number, hence the one before the line's end.
        lFile.PrintMotion(true, EkzVector4(1, 2, 3), EkzVector4(10, 20, 30), true, true);
        lFile.PrintMotion(false, EkzVector4(1, 2, 3), EkzVector4(10, 20, 30), true, true);
        lFile.PrintMotionFrameEnd();
        lFile.Close();
    }
    EXPECT_EQ(ReadWholeFile(lPath), "HIERARCHY\nROOT Hips\n{\n  OFFSET 0 -2.5 0\n"
                                    "  CHANNELS 6 Xposition Yposition Zposition Zrotation Xrotation Yrotation\n"
                                    "  JOINT Arm\n  {\n    OFFSET 1 2 3\n    CHANNELS 3 Zrotation Yrotation Xrotation\n"
                                    "    End Site\n    {\n      OFFSET 0 1 0\n    }\n  }\n}\n"
                                    "MOTION\nFrames:\t0\nFrame Time:\t0.5\n1 2 3 30 20 10 30 20 10 \n");
}

TEST_F(EkzFileBiovisionTest, WithTheReducerOnConstantChannelsKeepTheirValueWithoutKeys)
{
    // These switches belong to the curve code and not to a scene, so they have to be set before
    // the import runs.
    KFCURVE_SetUseConstantKeyReducer(true);
    KFCURVE_SetRotationFilterToApply(2);
    EkzScene* lScene = ImportText(WalkBvh());
    ASSERT_NE(lScene, nullptr) << mMessage;
    EkzNode* lHips = BvhRoot(lScene);
    EkzNode* lSpine = lHips->GetChild(0);
    // The moving root keeps its keys; the still spine keeps its rotation as channel values.
    EXPECT_EQ(Curve(lHips, false, 0)->KeyGetCount(), 2);
    const double kSpine[3] = {10.627584, 19.683498, 33.616442};
    EkzAnimCurveNode* lCurveNode = lSpine->LclRotation.GetCurveNode(false);
    ASSERT_NE(lCurveNode, nullptr);
    for (unsigned i = 0; i < 3; ++i)
    {
        EXPECT_EQ(Curve(lSpine, true, i)->KeyGetCount(), 0) << i;
        // Without keys the value has to come from the channel. None of the expected angles is near
        // the default 0.0, so an absent channel fails.
        EXPECT_NEAR(lCurveNode->GetChannelValue<double>(i, 0.0), kSpine[i], 1e-4) << i;
    }
}

TEST_F(EkzFileBiovisionTest, AOneFrameFileKeepsItsAnglesWhateverTheRotationFilter)
{
    // The angles lie beyond 180 degrees so that a filter would have something to change. The root
    // reads X Y Z as 350, -270, 200; J reads Z X Y as 190, -181, 725.
    const std::string lText = OneJoint("JOINT J\n{\nOFFSET 0 1 0\nCHANNELS 3 Zrotation Xrotation Yrotation\n"
                                       "End Site\n{\nOFFSET 0 1 0\n}\n}\n",
                                       "Frames: 1\nFrame Time: 0.04\n0 0 0 350 -270 200 190 -181 725\n");
    // The first index is the filter number itself, 0 or 2, which is why there are three rows; row
    // 1 stays zero and is not compared.
    float lKeys[3][2][3] = {};
    for (int lFilter : {0, 2})
    {
        KFCURVE_SetRotationFilterToApply(lFilter);
        EkzScene* lScene = ImportText(lText);
        ASSERT_NE(lScene, nullptr) << mMessage;
        EkzNode* lRoot = BvhRoot(lScene);
        EkzNode* const lNodes[2] = {lRoot, lRoot->GetChild(0)};
        for (int n = 0; n < 2; ++n)
            for (unsigned i = 0; i < 3; ++i)
            {
                KFCurve* lCurve = Curve(lNodes[n], true, i);
                ASSERT_EQ(lCurve->KeyGetCount(), 1) << lFilter << n << i;
                lKeys[lFilter][n][i] = lCurve->KeyGetValue(0);
            }
    }
    // The unroll filter has no neighbour to unroll against.
    for (int n = 0; n < 2; ++n)
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(lKeys[2][n][i], lKeys[0][n][i]) << n << i;
}

TEST_F(EkzFileBiovisionTest, JointsWithoutChannelsCannotMultiplyTheKeysBeyondTheFile)
{
    // Every joint is keyed on every frame line, even one without channels: 1,000 such joints
    // over 6,000 one-letter lines would make 18,000,000 keys from 50 KB.
    std::string lText = "HIERARCHY\nROOT R\n{\nOFFSET 0 0 0\nCHANNELS 0\n";
    // The joints are siblings with different names, so neither the nesting limit nor the check for
    // duplicates causes the refusal.
    for (int i = 0; i < 1000; ++i)
        lText += "JOINT J" + std::to_string(i) + "\n{\nOFFSET 0 1 0\nCHANNELS 0\n}\n";
    lText += "}\nMOTION\nFrames: 6000\nFrame Time: 0.04\n";
    // There are as many lines as Frames claims, so no frame is missing and the number of keys is
    // left as the reason.
    for (int i = 0; i < 6000; ++i)
        lText += "x\n";
    EXPECT_EQ(ImportText(lText), nullptr);
    EXPECT_EQ(mMessage, "File is corrupted (or invalid)");
}

// Constant channels hand their value to the curve node that the property finds on the scene's
// current stack: the take's own in a fresh scene, none when an earlier stack stays current.
TEST_F(EkzFileBiovisionTest, ConstantChannelValuesGoToTheCurveNodeOfTheCurrentStack)
{
    KFCURVE_SetUseConstantKeyReducer(true);
    const double kSpine[3] = {10.627584, 19.683498, 33.616442};
    for (bool lEarlierStack : {false, true})
    {
        EkzScene* lScene = EkzScene::Create(mManager, "scene");
        if (lEarlierStack)
        {
            ASSERT_TRUE(lScene->CreateAnimStack("earlier"));
            // A stack that is current before the import stays current, so walk is then not the
            // stack on which the property finds its curve node.
            lScene->SetCurrentAnimationStack(lScene->FindMember<EkzAnimStack>("earlier"));
        }
        EkzImporter* lImporter = EkzImporter::Create(mManager, "importer");
        const bool lDone = lImporter->Initialize(File("walk.bvh", WalkBvh()).c_str(), mFormat, mSettings) &&
                           lImporter->Import(lScene);
        // The importer is destroyed before the assertion, which would leave the test without doing
        // so.
        lImporter->Destroy();
        ASSERT_TRUE(lDone) << lEarlierStack;
        EkzNode* lSpine = BvhRoot(lScene)->GetChild(0);
        // The stack is passed explicitly because a plain lookup goes by the current stack, which
        // is earlier in the second round.
        EkzAnimCurveNode* lCurveNode =
            lSpine->LclRotation.GetCurveNode(lScene->FindMember<EkzAnimStack>("walk"), false);
        ASSERT_NE(lCurveNode, nullptr) << lEarlierStack;
        for (unsigned i = 0; i < 3; ++i)
        {
            ASSERT_NE(lCurveNode->GetCurve(i), nullptr) << lEarlierStack << i;
            EXPECT_EQ(lCurveNode->GetCurve(i)->KeyGetCount(), 0) << lEarlierStack << i;
            // Keys are dropped in both rounds; what differs is whether the constant reaches the
            // channel. The default -1.0 matches neither expected value, so an absent channel
            // cannot pass for the 0.0 of the second round.
            EXPECT_NEAR(lCurveNode->GetChannelValue<double>(i, -1.0), lEarlierStack ? 0.0 : kSpine[i], 1e-4)
                << lEarlierStack << i;
        }
        lScene->Destroy();
    }
}
