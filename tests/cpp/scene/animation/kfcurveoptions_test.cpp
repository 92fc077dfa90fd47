/*
 * Checks the global curve options and helpers around them: default values, setters that store
 * their argument as given, the lookup of time warp nodes by nick number, and the rotation filter.
 * The settings outlive a single test, so a test that changes one puts it back; otherwise the check
 * of the defaults would depend on the order of the tests. The time warp set is installed per
 * thread and must be uninstalled before the map behind it goes away.
 */
#include "ekzsdk/core/base/ekzmultimap.h"
#include "ekzsdk/scene/animation/kfcurveglobal.h"

#include "scene/animation/kfcurvenodefixture.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
// The set stores nodes as integer handles, so the address goes through uintptr_t; the lookup turns
// the handle back into the same pointer.
EkzHandle HandleOf(KFCurveNode* pNode)
{
    return static_cast<EkzHandle>(reinterpret_cast<uintptr_t>(pNode));
}

// Installs a set for one test and always uninstalls it.
struct InstalledSet
{
    explicit InstalledSet(EkzMultiMap* pSet) { KFCurve_SetTWSet(pSet); }
    ~InstalledSet() { KFCurve_SetTWSet(nullptr); }
};

class KFCurveOptionsTest : public KFCurveNodeFixture
{
};

TEST(KFCurveOptions, DefaultsAreThoseOfAFreshProcess)
{
    // 4704000 ticks are 1/30 s at 141120000 ticks per second.
    EXPECT_EQ(KFCURVE_GetPlotPeriod(), EkzTime(4704000));
    EXPECT_EQ(KFCURVE_GetRotationFilterToApply(), 2);
    EXPECT_EQ(KFCURVE_GetRotationFilterUnrollQuality(), 0.25);
    EXPECT_FALSE(KFCURVE_GetRotationFilterUnrollTestForPath());
    EXPECT_TRUE(KFCURVE_GetUseConstantKeyReducer());
    EXPECT_EQ(KFCURVE_GetUseConstantKeyReducerTranslationThreshold(), 5e-13);
    EXPECT_EQ(KFCURVE_GetUseConstantKeyReducerRotationThreshold(), 0.0005);
    EXPECT_EQ(KFCURVE_GetUseConstantKeyReducerScalingThreshold(), 5e-13);
    EXPECT_EQ(KFCURVE_GetUseConstantKeyReducerDefaultThreshold(), 5e-13);
    EXPECT_TRUE(KFCURVE_GetUseConstantKeyReducerOnDevices());
    EXPECT_TRUE(KFCURVE_GetConstantKeyReducerKeepOneKey());
    EXPECT_TRUE(KFCURVE_GetPlotOnFrame());
    EXPECT_FALSE(KFCURVE_GetPlotTranslationOnRootOnly());
    EXPECT_FALSE(KFCURVE_GetPreciseTimeDiscontinuities());
    EXPECT_FALSE(KFCURVE_GetTCB4051EvalMode());
}

TEST(KFCurveOptions, SettersStoreWhatTheyAreGiven)
{
    // Neither a negative period nor the filter number 17 below is rejected or clamped.
    KFCURVE_SetPlotPeriod(EkzTime(-7));
    EXPECT_EQ(KFCURVE_GetPlotPeriod(), EkzTime(-7));
    KFCURVE_SetPlotPeriod(EkzTime(4704000));
    KFCURVE_SetUseConstantKeyReducerRotationThreshold(-1.5);
    EXPECT_EQ(KFCURVE_GetUseConstantKeyReducerRotationThreshold(), -1.5);
    KFCURVE_SetUseConstantKeyReducerRotationThreshold(0.0005);
    KFCURVE_SetRotationFilterToApply(17);
    EXPECT_EQ(KFCURVE_GetRotationFilterToApply(), 17);
    KFCURVE_SetRotationFilterToApply(2);
}

TEST_F(KFCurveOptionsTest, TimeWarpSetFindsByNickAndNode)
{
    KFCurveNode* lFirst = Own(KFCurveNodeCreate("A", KDataTypeTimeWarp::DataType, 0, 0));
    KFCurveNode* lSecond = Own(KFCurveNodeCreate("B", KDataTypeTimeWarp::DataType, 0, 0));
    int lNick = -1;
    // Before a set is installed the lookups find nothing, and the output nick keeps its -1.
    EXPECT_EQ(KFCurve_FindTWFromNickNumber(3), nullptr);
    EXPECT_FALSE(KFCurve_FindNickNumberFromTW(lNick, lFirst));
    EXPECT_EQ(lNick, -1);

    EkzMultiMap lSet(4);
    // The low 32 bits are the nick number; the first of two equal nicks wins.
    lSet.Add((EkzHandle(1) << 32) | 3, HandleOf(lSecond));
    // Added second, yet this is the entry found for 3: its handle is smaller than the one above,
    // which has a high bit set.
    lSet.Add(3, HandleOf(lFirst));
    // Declared after lSet, so it is destroyed first and the map is uninstalled while it still
    // exists.
    InstalledSet lInstalled(&lSet);
    EXPECT_EQ(KFCurve_FindTWFromNickNumber(3), lFirst);
    EXPECT_EQ(KFCurve_FindTWFromNickNumber(4), nullptr);
    EXPECT_TRUE(KFCurve_FindNickNumberFromTW(lNick, lSecond));
    EXPECT_EQ(lNick, 3);
    EXPECT_FALSE(KFCurve_FindNickNumberFromTW(lNick, nullptr));

    // Another thread has no set of its own.
    KFCurveNode* lSeen = lFirst;
    // lSeen starts as lFirst, so a null afterwards proves that the thread stored its own result.
    std::thread([&] { lSeen = KFCurve_FindTWFromNickNumber(3); }).join();
    EXPECT_EQ(lSeen, nullptr);
}

TEST_F(KFCurveOptionsTest, SameInterpolationNeedsKeysAndVisitsLayersOnRequest)
{
    KFCurveNode* lNode = Own(Compound("T", KFCL_ADD, {0, 0}));
    // No curve has a key yet, and that counts as false, not as trivially true.
    EXPECT_FALSE(KFCURVE_IsAllSameInterpolation(lNode, KFCURVE_INTERPOLATION_CONSTANT, true));
    KFCurveNode* lLayer = lNode->LayerCreate(1, true);
    Key(lLayer->Get(0)->FCurveGet(), 0.0, 1.0f, KFCURVE_INTERPOLATION_CONSTANT);
    EXPECT_FALSE(KFCURVE_IsAllSameInterpolation(lNode, KFCURVE_INTERPOLATION_CONSTANT, false));
    EXPECT_TRUE(KFCURVE_IsAllSameInterpolation(lNode, KFCURVE_INTERPOLATION_CONSTANT, true));
    Key(lNode->Get(1)->FCurveGet(), 0.0, 1.0f, KFCURVE_INTERPOLATION_LINEAR);
    EXPECT_FALSE(KFCURVE_IsAllSameInterpolation(lNode, KFCURVE_INTERPOLATION_CONSTANT, true));
    EXPECT_TRUE(KFCURVE_IsAllSameInterpolation(lNode, KFCURVE_INTERPOLATION_ALL, true));
}

TEST_F(KFCurveOptionsTest, RotationFilterChoiceZeroOrThreeChangesNothing)
{
    KFCurveNode* lNode = Own(KFCurveNodeCreate("R", KDataTypeLclRotation::DataType, KFCL_EULER_XYZ, 0));
    for (const char* lName : {"X", "Y", "Z"})
    {
        KFCurveNode* lChannel = KFCurveNodeCreate(lName, nullptr, 0, 0);
        lChannel->FCurveSet(Curve({{0, 0}, {1, 0}}), true);
        lNode->Add(lChannel);
    }
    // With the next line Z steps from 170 at 1 s to -170 at 2 s, a jump of -340 that unrolling
    // turns into +20: -170 + 360 = 190.
    Key(lNode->Get(2)->FCurveGet(), 2.0, -170.0f);
    lNode->Get(2)->FCurveGet()->KeySetValue(1, 170.0f);
    for (int lChoice : {0, 3})
    {
        KFCURVE_SetRotationFilterToApply(lChoice);
        KFCURVE_ApplyRotationFilter(lNode, EKZSDK_TIME_MINUS_INFINITE, EKZSDK_TIME_INFINITE);
        EXPECT_EQ(lNode->Get(2)->FCurveGet()->KeyGetValue(2), -170.0f);
    }
    // This choice is also the default, so the option is left as it was found.
    KFCURVE_SetRotationFilterToApply(2);
    KFCURVE_ApplyRotationFilter(lNode, EKZSDK_TIME_MINUS_INFINITE, EKZSDK_TIME_INFINITE);
    EXPECT_NEAR(lNode->Get(2)->FCurveGet()->KeyGetValue(2), 190.0f, 1e-3);
}
} // namespace
