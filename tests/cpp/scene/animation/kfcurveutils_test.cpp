/*
 * Checks the curve utilities that compare, convert, resample and merge curves and that find time
 * offsets. Most tests build their source and target curves with Make, run one utility, and compare
 * the key times as exact integer ticks before looking at values, flags or slopes. The fixture
 * keeps each curve made this way in a list and destroys it after the test, so the test bodies hold
 * plain pointers. The last error id is kept per thread and changes with each query that reports
 * one.
 */
#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/scene/animation/kfcurveutils.h"

#include "scene/animation/kfcurvenodefixture.h"

#include <cmath>
#include <thread>

namespace
{
// Number of time ticks in one second. It divides evenly by 3 and 4, so the sample times below are
// exact integers.
const EkzLongLong kSecond = 141120000LL;
const int kCubicAuto = KFCURVE_INTERPOLATION_CUBIC | KFCURVE_TANGEANT_AUTO;
const int kCubicUser = KFCURVE_INTERPOLATION_CUBIC | KFCURVE_TANGEANT_USER;

class KFCurveUtilsTest : public KFCurveNodeFixture
{
protected:
    void TearDown() override
    {
        // The curves are destroyed before the base fixture is torn down, and the list is cleared
        // so that no stale pointers stay in it.
        for (KFCurve* lCurve : mCurves)
            lCurve->Destroy();
        mCurves.clear();
        KFCurveNodeFixture::TearDown();
    }

    // Gives each key the same flags. An empty list makes an empty curve, used as a conversion or
    // resampling target. The fixture keeps ownership, so a test must not destroy the result
    // itself.
    KFCurve* Make(std::initializer_list<std::pair<double, float>> pKeys, int pFlags = KFCURVE_INTERPOLATION_LINEAR)
    {
        mCurves.push_back(Curve(pKeys, pFlags));
        return mCurves.back();
    }

    static std::vector<EkzLongLong> Times(KFCurve* pCurve)
    {
        std::vector<EkzLongLong> lTimes;
        for (int i = 0; i < pCurve->KeyGetCount(); ++i)
            lTimes.push_back(pCurve->KeyGetTime(i).Get());
        return lTimes;
    }

    std::vector<KFCurve*> mCurves;
};

// A changed weight on a cubic key does not count as a difference. The curve's own value is
// compared exactly: the float just above 1 is enough to make the curves unequal.
TEST_F(KFCurveUtilsTest, CompareIgnoresWeightsButNotTheNextFloat)
{
    KFCurve* lA = Make({{0.0, 1.0f}, {1.0, 2.0f}}, kCubicAuto);
    KFCurve* lB = Make({{0.0, 1.0f}, {1.0, 2.0f}}, kCubicAuto);
    lB->KeySetRightTangeantWeight(0, 0.6f);
    EXPECT_TRUE(KFCurveUtils::CompareCurve(lA, lB));
    lA->SetValue(1.0f);
    lB->SetValue(std::nextafter(1.0f, 2.0f));
    EXPECT_FALSE(KFCurveUtils::CompareCurve(lA, lB));
    // The curve values are made equal again, so that the changed key value is the one difference
    // left.
    lB->SetValue(1.0f);
    lB->KeySetValue(1, 2.5f);
    EXPECT_FALSE(KFCurveUtils::CompareCurve(lA, lB));
}

// A mixture still succeeds: the result is the union of the bits, 4 for linear and 8 for cubic,
// giving 12, and the error id becomes 1. An empty curve fails, fills in the status and puts the id
// back to 0.
TEST_F(KFCurveUtilsTest, GlobalInterpolationReportsMixturesAndEmptyCurves)
{
    KFCurve* lMixed = Make({{0.0, 1.0f}, {1.0, 2.0f}}, kCubicAuto);
    Key(lMixed, 2.0, 3.0f, KFCURVE_INTERPOLATION_LINEAR);
    unsigned lInterpolation = 0;
    EXPECT_TRUE(KFCurveUtils::GetGlobalInterpolation(lInterpolation, *lMixed, nullptr));
    EXPECT_EQ(lInterpolation, 12u);
    EXPECT_EQ(KFCurveUtils::GetLastErrorID(), 1);

    // Another thread has an error id of its own.
    int lOther = -1;
    // The new thread is joined before lOther is read, and it must see 0 while this thread still
    // holds 1.
    std::thread([&lOther] { lOther = KFCurveUtils::GetLastErrorID(); }).join();
    EXPECT_EQ(lOther, 0);

    KFCurve* lEmpty = Make({});
    EkzStatus lStatus;
    EXPECT_FALSE(KFCurveUtils::GetGlobalInterpolation(lInterpolation, *lEmpty, &lStatus));
    EXPECT_EQ(lStatus.GetCode(), EkzStatus::eFailure);
    EXPECT_STREQ(lStatus.GetErrorString(), "No keys");
    EXPECT_EQ(KFCurveUtils::GetLastErrorID(), 0);

    unsigned lMode = 0;
    EXPECT_TRUE(KFCurveUtils::GetGlobalTangeant(lMode, *lMixed, nullptr));
    // The linear key adds no tangent mode, so the two auto keys give a uniform answer.
    EXPECT_EQ(lMode, static_cast<unsigned>(KFCURVE_TANGEANT_AUTO));

    int lCounts[7];
    // Each key is counted in one slot: the linear key in slot 1 and the two cubic auto keys in
    // slot 2.
    KFCurveUtils::GetInterpolationAndTangeantCount(*lMixed, lCounts);
    EXPECT_EQ(lCounts[1], 1);
    EXPECT_EQ(lCounts[2], 2);
    EXPECT_EQ(lCounts[0] + lCounts[3] + lCounts[4] + lCounts[5] + lCounts[6], 0);
}

// Auto to user can be expressed exactly, so the three keys stay and take over the slopes. Auto to
// TCB and linear to cubic cannot, so those segments are sampled every quarter second.
TEST_F(KFCurveUtilsTest, ConvertCurveKeepsOrSamplesEachSegment)
{
    const EkzTime lPeriod(kSecond / 4);
    KFCurve* lAuto = Make({{0.0, 0.0f}, {1.0, 4.0f}, {2.0, 1.0f}}, kCubicAuto);
    KFCurve* lUser = Make({});
    KFCurveUtils::ConvertCurve(*lAuto, *lUser, KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGEANT_USER, lPeriod);
    ASSERT_EQ(lUser->KeyGetCount(), 3);
    // The last key starts no segment, so the check stops before it. The left slope of key i + 1 is
    // stored in the second word of key i.
    for (int i = 0; i < 2; ++i)
    {
        const KFCurveKey lKey = lUser->KeyGet(i);
        EXPECT_EQ(lKey.mFlags & KFCURVE_TANGEANT_ALL, KFCURVE_TANGEANT_USER);
        EXPECT_FLOAT_EQ(lKey.mData[0], lAuto->KeyGetRightDerivative(i));
        EXPECT_FLOAT_EQ(lKey.mData[1], lAuto->KeyGetLeftDerivative(i + 1));
    }

    KFCurve* lTcb = Make({});
    KFCurveUtils::ConvertCurve(*lAuto, *lTcb, KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGEANT_TCB, lPeriod);
    EXPECT_EQ(Times(lTcb), (std::vector<EkzLongLong>{0, kSecond / 4, kSecond / 2, 3 * kSecond / 4, kSecond,
                                                      5 * kSecond / 4, 3 * kSecond / 2, 7 * kSecond / 4, 2 * kSecond}));

    KFCurve* lLinear = Make({{0.0, 0.0f}, {0.5, 1.0f}});
    KFCurve* lCubic = Make({});
    KFCurveUtils::ConvertCurve(*lLinear, *lCubic, KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGEANT_AUTO, lPeriod);
    EXPECT_EQ(Times(lCubic), (std::vector<EkzLongLong>{0, kSecond / 4, kSecond / 2}));
    // A quarter second is halfway along the half-second line from 0 to 1, hence 0.5.
    EXPECT_FLOAT_EQ(lCubic->KeyGetValue(1), 0.5f);
    EXPECT_EQ(lCubic->KeyGet(1).mFlags, kCubicAuto | KFCURVE_GENERIC_TIME_INDEPENDENT);

    // A period that is not positive converts without sampling.
    KFCurve* lUnsampled = Make({});
    KFCurveUtils::ConvertCurve(*lLinear, *lUnsampled, KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGEANT_AUTO,
                               EkzTime(0));
    EXPECT_EQ(Times(lUnsampled), (std::vector<EkzLongLong>{0, kSecond / 2}));
}

// The two child curves start with different interpolations, and the call on the parent node must
// bring both to cubic with user slopes. The mask leaves other flag bits out of the comparison.
TEST_F(KFCurveUtilsTest, ConvertRecursiveChangesEveryCurveOfTheTree)
{
    KFCurveNode* lNode = Own(Compound("T", KFCL_ADD, {0.0f, 0.0f}));
    Key(lNode->Get(0)->FCurveGet(), 0.0, 1.0f);
    Key(lNode->Get(1)->FCurveGet(), 1.0, 2.0f, KFCURVE_INTERPOLATION_CONSTANT);
    KFCurveUtils::ConvertCurveInterpolationRecursive(KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGEANT_USER, *lNode);
    for (int i = 0; i < 2; ++i)
    {
        const KFCurveKey lKey = lNode->Get(i)->FCurveGet()->KeyGet(0);
        EXPECT_EQ(lKey.mFlags & (KFCURVE_INTERPOLATION_ALL | KFCURVE_TANGEANT_ALL), kCubicUser);
    }
}

// A period of 47040000 ticks fits three times into one second, so the last sample already falls on
// the stop time and the stop key adds no duplicate. 56448000 fits two and a half times: sampling
// ends at 112896000, and the stop key adds 141120000.
TEST_F(KFCurveUtilsTest, ResampleGridAndStopKey)
{
    KFCurve* lSource = Make({{0.0, 0.0f}, {1.0, 1.0f}});
    struct Case
    {
        EkzLongLong mPeriod;
        bool mStopKey;
        std::vector<EkzLongLong> mTimes;
    };
    const Case lCases[] = {
        {47040000, false, {0, 47040000, 94080000, 141120000}},
        {47040000, true, {0, 47040000, 94080000, 141120000}},
        {56448000, false, {0, 56448000, 112896000}},
        {56448000, true, {0, 56448000, 112896000, 141120000}},
    };
    for (const Case& lCase : lCases)
    {
        EkzTime lStart(0);
        EkzTime lStop(kSecond);
        EkzTime lPeriod(lCase.mPeriod);
        KFCurve* lTarget = Make({});
        KFCurveUtils::Resample(*lSource, *lTarget, lStart, lStop, lPeriod, KFCURVE_INTERPOLATION_LINEAR, 0,
                               lCase.mStopKey);
        EXPECT_EQ(Times(lTarget), lCase.mTimes);
        // Automatic cubic samples share the default attribute: same grid and values.
        KFCurve* lAuto = Make({});
        KFCurveUtils::Resample(*lSource, *lAuto, lStart, lStop, lPeriod, KFCURVE_INTERPOLATION_CUBIC,
                               KFCURVE_TANGEANT_AUTO, lCase.mStopKey);
        EXPECT_EQ(Times(lAuto), lCase.mTimes);
        EXPECT_EQ(lAuto->KeyGet(1).mFlags, kCubicAuto | KFCURVE_GENERIC_TIME_INDEPENDENT);
        EXPECT_FLOAT_EQ(lAuto->KeyGetValue(1), lTarget->KeyGetValue(1));
        KFCurve* lCharacter = Make({});
        // This overload takes no interpolation or tangent mode and produces linear keys.
        KFCurveUtils::Resample(*lSource, *lCharacter, lStart, lStop, lPeriod, lCase.mStopKey);
        EXPECT_EQ(Times(lCharacter), lCase.mTimes);
        EXPECT_EQ(lCharacter->KeyGet(1).mFlags & KFCURVE_INTERPOLATION_ALL, KFCURVE_INTERPOLATION_LINEAR);
        // The source rises from 0 to 1 in one second, so a sample's value equals its time in
        // seconds, for example 47040000 / 141120000 = 1/3.
        EXPECT_FLOAT_EQ(lCharacter->KeyGetValue(1), static_cast<float>(lCase.mPeriod) / kSecond);
    }
}

// A zero or negative period does not move forward, and an infinite start gives no usable first
// sample. The target's one key at 5 seconds must survive each overload.
TEST_F(KFCurveUtilsTest, ResampleThatWouldNotEndChangesNothing)
{
    KFCurve* lSource = Make({{0.0, 0.0f}, {1.0, 1.0f}});
    KFCurve* lTarget = Make({{5.0, 3.0f}});
    struct Case
    {
        EkzTime mStart;
        EkzTime mStop;
        EkzTime mPeriod;
    };
    const Case lCases[] = {
        {EkzTime(0), EkzTime(kSecond), EkzTime(0)},
        {EkzTime(0), EkzTime(kSecond), EkzTime(-5)},
        {EKZSDK_TIME_MINUS_INFINITE, EkzTime(0), EkzTime(kSecond)},
        {EKZSDK_TIME_MINUS_INFINITE, EKZSDK_TIME_INFINITE, EkzTime(kSecond)},
    };
    for (Case lCase : lCases)
    {
        KFCurveUtils::Resample(*lSource, *lTarget, lCase.mStart, lCase.mStop, lCase.mPeriod, 0x4u, 0u, true);
        KFCurveUtils::Resample(*lSource, *lTarget, lCase.mStart, lCase.mStop, lCase.mPeriod, true);
        // The in-place overload takes the period before start and stop, while the overloads with
        // two curves take it after them.
        KFCurveUtils::Resample(*lTarget, lCase.mPeriod, lCase.mStart, lCase.mStop, false);
        EXPECT_EQ(Times(lTarget), (std::vector<EkzLongLong>{5 * kSecond}));
    }
}

// The infinite start is taken as the first key, so the samples fall at 0, 0.5 and 1 second. The
// key at 3 seconds lies outside the range and stays.
TEST_F(KFCurveUtilsTest, ResampleInPlaceReplacesTheRange)
{
    KFCurve* lCurve = Make({{0.0, 0.0f}, {1.0, 1.0f}, {3.0, 0.0f}});
    KFCurveUtils::Resample(*lCurve, EkzTime(kSecond / 2), EKZSDK_TIME_MINUS_INFINITE, EkzTime(kSecond), false);
    EXPECT_EQ(Times(lCurve), (std::vector<EkzLongLong>{0, kSecond / 2, kSecond, 3 * kSecond}));
    EXPECT_FLOAT_EQ(lCurve->KeyGetValue(1), 0.5f);
}

// Curve B covers 1 to 3 seconds and replaces the keys of A there, while the keys at 0 and 4 come
// from A. The key at 3 seconds is where B ends and A resumes, so it becomes a broken cubic key
// whose two sides can differ.
TEST_F(KFCurveUtilsTest, MergeKeepsOutsideKeysAndBreaksTheExitKey)
{
    KFCurve* lA = Make({{0.0, 0.0f}, {1.0, 1.0f}, {2.0, 2.0f}, {3.0, 3.0f}, {4.0, 4.0f}});
    lA->KeyTangeantSetInterpolation(false, KFCURVE_INTERPOLATION_CUBIC);
    lA->KeyTangeantSetMode(false, KFCURVE_TANGEANT_USER);
    // All slopes are set to 1, which matches values that rise by 1 each second. The first key has
    // no left side to set.
    for (int i = 0; i < 5; ++i)
    {
        lA->KeySetRightDerivative(i, 1.0f);
        if (i > 0)
            lA->KeySetLeftDerivative(i, 1.0f);
    }
    KFCurve* lB = Make({{1.0, 10.0f}, {2.0, 20.0f}, {3.0, 30.0f}}, KFCURVE_INTERPOLATION_LINEAR);
    KFCurve* lResult = Make({});
    KFCurveUtils::Merge(*lA, *lB, *lResult);
    ASSERT_EQ(Times(lResult), (std::vector<EkzLongLong>{0, kSecond, 2 * kSecond, 3 * kSecond, 4 * kSecond}));
    EXPECT_FLOAT_EQ(lResult->KeyGetValue(0), 0.0f);
    EXPECT_FLOAT_EQ(lResult->KeyGetValue(2), 20.0f);
    EXPECT_FLOAT_EQ(lResult->KeyGetValue(4), 4.0f);
    const KFCurveKey lExit = lResult->KeyGet(3);
    EXPECT_EQ(lExit.mFlags & (KFCURVE_INTERPOLATION_ALL | KFCURVE_TANGEANT_ALL),
              KFCURVE_INTERPOLATION_CUBIC | KFCURVE_TANGEANT_BREAK);
    // The right slope of the exit key and the left slope stored on key 0 both come from A, so its
    // segments outside the range keep their shape at the joins.
    EXPECT_FLOAT_EQ(lExit.mData[0], lA->EvaluateLeftDerivative(EkzTime(3 * kSecond)));
    EXPECT_FLOAT_EQ(lResult->KeyGet(0).mData[1], lA->EvaluateRightDerivative(EkzTime(kSecond)));
    // The sources are left as they were.
    EXPECT_FLOAT_EQ(lA->KeyGetValue(2), 2.0f);
    EXPECT_EQ(lB->KeyGetCount(), 3);
}

// The offset is what must be added to a time to reach the key range, 1 to 3 seconds here: 5 gives
// -2 and 0 gives +1. A time already inside gives 0 from both functions.
TEST_F(KFCurveUtilsTest, TimeOffsetsFromTheKeyRange)
{
    KFCurve* lCurve = Make({{1.0, 0.0f}, {3.0, 1.0f}});
    EkzTime lAfter(5 * kSecond);
    EkzTime lBefore(0);
    EkzTime lInside(2 * kSecond);
    EkzTime lFar = EKZSDK_TIME_MINUS_INFINITE;
    EXPECT_EQ(KFCurveUtils::FindTimeOffsetAfter(*lCurve, lAfter).Get(), -2 * kSecond);
    EXPECT_EQ(KFCurveUtils::FindTimeOffsetBefore(*lCurve, lBefore).Get(), kSecond);
    EXPECT_EQ(KFCurveUtils::FindTimeOffsetBefore(*lCurve, lInside).Get(), 0);
    EXPECT_EQ(KFCurveUtils::FindTimeOffsetAfter(*lCurve, lInside).Get(), 0);
    // The distance from minus infinity cannot be held in the tick type, so the result is capped at
    // infinity.
    EXPECT_EQ(KFCurveUtils::FindTimeOffsetBefore(*lCurve, lFar), EKZSDK_TIME_INFINITE);
    // The caller's curve is read, not copied: its keys stay.
    EXPECT_EQ(lCurve->KeyGetCount(), 2);
}
} // namespace
