// The AMC motion file: the option scan of header and frames, the sampling of bone lines into the
// skeleton's curves, and the refusals of damaged files.
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/fileio/ekziosettings.h"
#include "ekzsdk/fileio/motion/ekzasfscene.h"
#include "ekzsdk/fileio/motion/ekzfileacclaimamc.h"
#include "ekzsdk/fileio/motion/ekzfileacclaimasf.h"
#include "ekzsdk/scene/animation/ekzanimcurve.h"
#include "ekzsdk/scene/animation/ekzanimcurvenode.h"
#include "ekzsdk/scene/animation/ekzanimstack.h"
#include "ekzsdk/scene/animation/kfcurveglobal.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekznode.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace
{
// Reads short AMC texts against one fixed skeleton and checks the settings, curves and nodes that
// come out. SetUp parses kSkeleton into mSkeleton; Scan runs the option scan, which leaves start,
// frame count and rate in mSettings; ReadMotion goes on to Read, which puts the samples into
// curves held by the bones. Curve and Period fetch the results for comparison. The last test
// passes the sampled skeleton to ASFToEKZ, after which the curves belong to the scene.
const char* const kStart = "Import|AdvOptGrp|FileFormat|Motion_Base|MotionStart";
const char* const kCount = "Import|AdvOptGrp|FileFormat|Motion_Base|MotionFrameCount";

// root, a with rx ry rz under it and b with rx under a; g with seven DOFs under the root.
const char* const kSkeleton = ":root\n  order TX TY TZ RX RY RZ\n  axis XYZ\n  position 0 0 0\n  orientation 0 0 0\n"
                              ":bonedata\n"
                              "begin\nname a\ndirection 0 1 0\nlength 1\naxis 0 0 0 XYZ\ndof rx ry rz\n"
                              "limits (-inf inf) (-inf inf) (-inf inf)\nend\n"
                              "begin\nname b\ndirection 0 1 0\nlength 1\naxis 0 0 0 XYZ\ndof rx\nlimits (-inf inf)\nend\n"
                              "begin\nname g\ndirection 0 1 0\nlength 1\naxis 0 0 0 XYZ\ndof tx ty tz rx ry rz rx\n"
                              "limits (-1 1) (-1 1) (-1 1) (-1 1) (-1 1) (-1 1) (-1 1)\nend\n"
                              ":hierarchy\nbegin\na b\nend\n";

// The values of a lie 10 apart across its DOFs and rise by 1 per frame, so a mixed-up column or
// frame shows in the number. The root's ty stays at 2 to provide a curve that never moves.
const char* const kThreeFrames = ":FULLY-SPECIFIED\n:DEGREES\n"
                                 "1\nroot 1 2 3 0 0 0\na 10 20 30\nb 5\n"
                                 "2\nroot 2 2 3 0 0 0\na 11 21 31\nb 6\n"
                                 "3\nroot 3 2 3 0 0 0\na 12 22 32\nb 7\n";

class EkzFileAcclaimAmcTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mManager = EkzManager::Create();
        mSettings = EkzIOSettings::Create(mManager, "IOSRoot");
        mScene = EkzScene::Create(mManager, "scene");
        // The process id keeps test processes that run at the same time from writing to one file.
        mPath = std::string(::testing::TempDir()) + std::to_string(getpid()) + "-ekz-amc.amc";
        // Keys as the file gives them.
        mReducer = KFCURVE_GetUseConstantKeyReducer();
        mFilter = KFCURVE_GetRotationFilterToApply();
        // Both switches are global, not part of the manager, so their old values are saved above
        // and put back in TearDown; otherwise they would carry over into later tests in the
        // process.
        KFCURVE_SetUseConstantKeyReducer(false);
        KFCURVE_SetRotationFilterToApply(0);
        mSkeleton = EkzAsfScene::Create();
        const std::string lAsf = mPath + ".asf";
        // The temporary stream is closed at the end of this statement, so the text is fully
        // written before Open reads it.
        std::ofstream(lAsf, std::ios::binary) << kSkeleton;
        EkzFileAcclaimAsf lFile(false);
        // A failed assertion here skips the test body but not TearDown, which can rely on the
        // saved switches and mSkeleton being set by this point.
        ASSERT_TRUE(lFile.Open(lAsf.c_str(), "r") && lFile.Read(mSkeleton, false, true, true));
        lFile.Close();
        std::remove(lAsf.c_str());
    }
    void TearDown() override
    {
        KFCURVE_SetUseConstantKeyReducer(mReducer);
        KFCURVE_SetRotationFilterToApply(mFilter);
        mSkeleton->Destroy();
        mManager->Destroy();
        std::remove(mPath.c_str());
    }

    // Runs the option scan alone. The text stays at mPath afterwards, so a test can open it again
    // with a reader of its own.
    bool Scan(const std::string& pText)
    {
        std::ofstream(mPath, std::ios::binary) << pText;
        EkzFileAcclaimAmc lFile(false);
        lFile.mIOSettings = mSettings;
        return lFile.Open(mPath.c_str(), "r") && lFile.ReadOptions();
    }

    // The option scan, then the motion read on the same open file, as an import runs them.
    bool ReadMotion(const std::string& pText)
    {
        std::ofstream(mPath, std::ios::binary) << pText;
        EkzFileAcclaimAmc lFile(false);
        lFile.mIOSettings = mSettings;
        // The scan has to come first because Read works with the frame count it stores; if the
        // scan refuses the text, Read isn't called.
        return lFile.Open(mPath.c_str(), "r") && lFile.ReadOptions() && lFile.Read(mScene, mSkeleton, true, true);
    }

    // The index runs tx ty tz rx ry rz from 0 to 5, so rx is 3 and rz is 5, unlike the DOF codes
    // in a bone's mDofs. The bone must exist, as the result of Find is used unchecked; the curve
    // is null for a DOF the bone lacks.
    EkzAnimCurve* Curve(const char* pBone, int pIndex) const { return mSkeleton->mRoot->Find(pBone)->mCurves[pIndex]; }

    // Ask for this after a scan, since a sample rate in the file's header changes it.
    EkzTime Period() const { return mSettings->mImportInfo.GetFramePeriod(); }

    EkzManager* mManager = nullptr;
    EkzIOSettings* mSettings = nullptr;
    EkzScene* mScene = nullptr;
    EkzAsfScene* mSkeleton = nullptr;
    std::string mPath;
    bool mReducer = false;
    int mFilter = 0;
};
} // namespace

TEST_F(EkzFileAcclaimAmcTest, TheOptionScanCountsFramesAndReadsTheHeader)
{
    struct Case
    {
        const char* mWhat;
        std::string mText;
        bool mReads;
        int mCount;
        int mStartPeriods;
    };
    const std::string lFrames = "1\nroot 0 0 0 0 0 0\n2\nroot 0 0 0 0 0 0\n3\nroot 0 0 0 0 0 0\n";
    // The range only narrows what is there: 1-2 leaves two of three frames, and the reversed 5-1
    // is ignored. Numbering from 5 puts the start at 4 periods, whether the 5 comes from a frame
    // or from a range without frames. Count and start of the refused texts are placeholders that
    // aren't compared.
    const Case kCases[] = {
        {"plain", kThreeFrames, true, 3, 0},
        // The start is the first frame's time, frame F being at F - 1 periods.
        {"range limits", ":FRAME-RANGE 1-2\n" + lFrames, true, 2, 0},
        {"reversed range", ":FRAME-RANGE 5-1\n" + lFrames, true, 3, 0},
        {"frames from 5", "5\nroot 0 0 0 0 0 0\n6\nroot 0 0 0 0 0 0\n", true, 2, 4},
        {"range without frames", ":FRAME-RANGE 5-9\n", true, 0, 4},
        {"other format", ":format ANY\n" + lFrames, true, 3, 0},
        {"header only", ":FULLY-SPECIFIED\n:DEGREES\n", true, 0, 0},
        {"first frame indexed", ":FORMAT firstframe-indexed\n" + lFrames, false, 0, 0},
        {"format without word", ":FORMAT\n" + lFrames, false, 0, 0},
        {"bone before frames", "root 0 0 0 0 0 0\n" + lFrames, false, 0, 0},
    };
    for (const Case& lCase : kCases)
    {
        // Drops what the previous case left in the import info, so that a case depends on its own
        // text alone.
        mSettings->mImportInfo.Reset(EkzIOInfo::eImport);
        ASSERT_EQ(Scan(lCase.mText), lCase.mReads) << lCase.mWhat;
        if (!lCase.mReads)
            continue;
        // The fallbacks of -1 here and in the start check differ from all expected values, so a
        // property the scan failed to set can't pass.
        EXPECT_EQ(mSettings->GetIntProp(kCount, -1), lCase.mCount) << lCase.mWhat;
        EXPECT_EQ(mSettings->GetTimeProp(kStart, EkzTime(-1)), Period() * lCase.mStartPeriods) << lCase.mWhat;
    }

    ASSERT_TRUE(Scan(":SAMPLES-PER-SECOND 120\n" + lFrames));
    EXPECT_NEAR(Period().GetSecondDouble(), 1.0 / 120.0, 1e-9);
}

TEST_F(EkzFileAcclaimAmcTest, FramesBecomeKeysAtTheirPeriods)
{
    ASSERT_TRUE(ReadMotion(kThreeFrames));
    const EkzTime lPeriod = Period();
    EkzAnimCurve* lRx = Curve("a", 3);
    ASSERT_NE(lRx, nullptr);
    ASSERT_EQ(lRx->KeyGetCount(), 3);
    // Frame 1 is at time 0, so key i lies at i periods.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(lRx->KeyGetTime(i), lPeriod * i);
    EXPECT_FLOAT_EQ(lRx->KeyGetValue(2), 12.0f);
    EXPECT_FLOAT_EQ(Curve("a", 5)->KeyGetValue(0), 30.0f);
    // The bone a has no tx in its dof line, so no curve is made for it.
    EXPECT_EQ(Curve("a", 0), nullptr);
    EXPECT_FLOAT_EQ(Curve("b", 3)->KeyGetValue(1), 6.0f);
    // Root translations are inches of the skeleton's length unit.
    EXPECT_NEAR(Curve("root", 0)->KeyGetValue(2), 3 * 2.54, 1e-5);
    // A curve that never moves stays; only single-key curves are dropped without the reducer.
    EXPECT_NE(Curve("root", 1), nullptr);
}

TEST_F(EkzFileAcclaimAmcTest, FrameNumbersAndLimitsPlaceAndCutTheKeys)
{
    // Frame 1.9 gets no key of its own. Rounded to 2, or placed at its fractional time, it would
    // make three keys instead of two.
    ASSERT_TRUE(ReadMotion("1\na 1 2 3\n1.9\na 1 2 3\n3\na 4 5 6\n"));
    EXPECT_EQ(Curve("a", 3)->KeyGetCount(), 2);

    // The curves of the first read are still held by the bone, so they are destroyed before the
    // second one. The loop variable is a reference so that the bone's own pointers become null and
    // don't point to destroyed curves.
    for (EkzAnimCurve*& lCurve : mSkeleton->mRoot->Find("a")->mCurves)
    {
        if (lCurve)
            lCurve->Destroy();
        lCurve = nullptr;
    }
    ASSERT_TRUE(Scan(kThreeFrames));
    // Has to follow the scan, which stored 3 for this text.
    mSettings->SetIntProp(kCount, 2);
    EkzFileAcclaimAmc lFile(false);
    lFile.mIOSettings = mSettings;
    // Calls Read without ReadOptions, since another scan would overwrite the 2; the third frame
    // must then be left out.
    ASSERT_TRUE(lFile.Open(mPath.c_str(), "r") && lFile.Read(mScene, mSkeleton, true, true));
    EXPECT_EQ(Curve("a", 3)->KeyGetCount(), 2);
}

TEST_F(EkzFileAcclaimAmcTest, ASeventhDofGetsItsOwnValue)
{
    // The values go by position in the dof line tx ty tz rx ry rz rx. In frame 1 the seventh, 4,
    // joins the fourth, 1, to make 5, and in frame 2 it is 1 + 5 = 6, while rz keeps its 3. The
    // limits of -1 to 1 don't clamp the keys.
    ASSERT_TRUE(ReadMotion("1\ng 0 0 0 1 2 3 4\n2\ng 0 0 0 1 2 3 5\n"));
    // The second rx adds to the first.
    EXPECT_FLOAT_EQ(Curve("g", 3)->KeyGetValue(0), 5.0f);
    EXPECT_FLOAT_EQ(Curve("g", 3)->KeyGetValue(1), 6.0f);
    EXPECT_FLOAT_EQ(Curve("g", 5)->KeyGetValue(1), 3.0f);
}

TEST_F(EkzFileAcclaimAmcTest, DamagedMotionIsRefused)
{
    // 4294967297 is 2^32 + 1: cut to 32 bits it would turn into 1 and pass for an ordinary first
    // frame. 1e300 is beyond the integer types altogether, and inf and nan do parse as
    // floating-point numbers, so they need a check of their own.
    const std::pair<const char*, std::string> kCases[] = {
        {"unknown bone", "1\nx 1 2 3\n"},
        {"second root", "1\nroot 0 0 0 0 0 0\nroot 0 0 0 0 0 0\n"},
        {"huge frame", "1e300\na 1 2 3\n"},
        {"frame beyond 32 bits of periods", "4294967297\na 1 2 3\n"},
        {"header only", ":FULLY-SPECIFIED\n:DEGREES\n"},
        {"infinite value", "1\na 1 inf 3\n"},
        {"frame not a number", "nan\na 1 2 3\n"},
    };
    for (const auto& lCase : kCases)
    {
        EkzFileAcclaimAmc lFile(false);
        lFile.mIOSettings = mSettings;
        std::ofstream(mPath, std::ios::binary) << lCase.second;
        // Opening must succeed, and the option scan is left out, so the refusal checked next is
        // Read's own.
        ASSERT_TRUE(lFile.Open(mPath.c_str(), "r"));
        EXPECT_FALSE(lFile.Read(mScene, mSkeleton, true, true)) << lCase.first;
    }
}

TEST_F(EkzFileAcclaimAmcTest, TheSampledSkeletonBecomesNodesWithCurves)
{
    // The stack has the name later passed to ASFToEKZ, and the curves are looked up under the same
    // name below.
    mScene->CreateAnimStack("take");
    ASSERT_TRUE(ReadMotion(kThreeFrames));
    EkzNode* lRoot = mSkeleton->ASFToEKZ(mScene, "take", true, true, true);
    ASSERT_NE(lRoot, nullptr);
    EXPECT_STREQ(lRoot->GetName(), "root");
    // The two are a and g. The hierarchy only places b under a, so bones that no line places hang
    // from the root.
    ASSERT_EQ(lRoot->GetChildCount(), 2);
    EkzNode* lA = lRoot->GetChild(0);
    EXPECT_STREQ(lA->GetName(), "a");
    EkzNode* lB = lA->GetChild(0);
    ASSERT_NE(lB, nullptr);
    EXPECT_STREQ(lB->GetName(), "b");
    // Leaves of positive length end in a node of their own; the bone vector is its offset.
    ASSERT_EQ(lB->GetChildCount(), 1);
    EkzNode* lEnd = lB->GetChild(0);
    EXPECT_STREQ(lEnd->GetName(), "b_End");
    // b is 1 long in direction 0 1 0, which gives 2.54 on Y. The offset of b itself has the same
    // value but comes from the vector of its parent a.
    EXPECT_NEAR(lEnd->GetRotationOffset(EkzNode::eSourcePivot)[1], 2.54, 1e-9);
    EXPECT_NEAR(lB->GetRotationOffset(EkzNode::eSourcePivot)[1], 2.54, 1e-9);
    // Starts with a different order from the expected one, so the check fails if the call leaves
    // the variable untouched.
    EkzEuler::EOrder lOrder = EkzEuler::eOrderXYZ;
    lB->GetRotationOrder(EkzNode::eSourcePivot, lOrder);
    EXPECT_EQ(lOrder, EkzEuler::eOrderZYX);

    EkzAnimStack* lStack = mScene->FindMember<EkzAnimStack>("take");
    EkzAnimCurveNode* lRotation = lA->LclRotation.GetCurveNode(lStack, false);
    ASSERT_NE(lRotation, nullptr);
    EkzAnimCurve* lRx = lRotation->GetCurve(0);
    ASSERT_NE(lRx, nullptr);
    EXPECT_EQ(lRx->KeyGetCount(), 3);
    // Key times pass into the scene unchanged: the third frame is still at two periods.
    EXPECT_EQ(lRx->KeyGetTime(2), Period() * 2);
    // The curves now belong to the scene.
    EXPECT_EQ(mSkeleton->mRoot->Find("a")->mCurves[3], nullptr);
    EXPECT_TRUE(lRoot->RotationActive.Get());

    // Limits as the file gives them; bones whose limits are all unbounded keep none.
    EkzNode* lG = lRoot->GetChild(1);
    EXPECT_TRUE(lG->TranslationActive.Get());
    EXPECT_TRUE(lG->TranslationMinY.Get());
    // The translation limit stays at -1, without the factor of 2.54 that the bone lengths and root
    // positions get.
    EXPECT_DOUBLE_EQ(lG->TranslationMin.Get()[2], -1.0);
    EXPECT_TRUE(lG->RotationMaxZ.Get());
    // The dof line of g names rx twice, both with limits -1 to 1, and the node ends up with a
    // maximum of 1 for X.
    EXPECT_DOUBLE_EQ(lG->RotationMax.Get()[0], 1.0);
    EXPECT_FALSE(lA->RotationMinX.Get());
    EXPECT_FALSE(lA->TranslationActive.Get());
}
