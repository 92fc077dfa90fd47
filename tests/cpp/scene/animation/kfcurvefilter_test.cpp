/*
 * Runs the key filters over small curves with known keys and checks which keys remain, their times
 * and values, and the status text after a refusal. Two helpers build node trees: one spreads
 * rotation triples over three channels, the other makes a single almost constant channel under a
 * chosen name. Filters are applied to a single curve, an array of curves or a node, and several
 * tests cover more than one of these forms. Nodes are handed to Own, while curves that belong to
 * no node are destroyed by the test that made them.
 */
#include "ekzsdk/scene/animation/kfcurvefilter.h"

#include "ekzsdk/scene/animation/kfcurveglobal.h"

#include "scene/animation/kfcurvenodefixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
class KFCurveFilterTest : public KFCurveNodeFixture
{
protected:
    // A rotation node "R" with channels X, Y, Z keyed at the given triples, one second apart.
    KFCurveNode* Rotation(std::initializer_list<std::vector<float>> pKeys)
    {
        KFCurveNode* lNode = Own(KFCurveNodeCreate("R", KDataTypeLclRotation::DataType, KFCL_EULER_XYZ, 0));
        // Turns the triples on their side: component c of triple i becomes key i of channel c.
        // With {0, 0, 170} and {0, 0, -170}, Z gets 170 at 0 s and -170 at 1 s, and X and Y get
        // two zeros each. Every triple needs three values, since the index is not checked.
        for (int c = 0; c < 3; ++c)
        {
            static const char* const sNames[] = {"X", "Y", "Z"};
            KFCurveNode* lChannel = KFCurveNodeCreate(sNames[c], KDataTypeNumber::DataType, 0, 0);
            KFCurve* lCurve = KFCurveCreate();
            int i = 0;
            for (const std::vector<float>& lKey : pKeys)
                Key(lCurve, i++, lKey[c], KFCURVE_INTERPOLATION_LINEAR);
            lChannel->FCurveSet(lCurve, true);
            lNode->Add(lChannel);
        }
        return lNode;
    }

    // A node with one channel "X" of five keys 1e-4 apart in value.
    KFCurveNode* NearlyFlat(const char* pName)
    {
        // The data type is null and the child is "X" whatever the argument, so two such nodes
        // differ only in the parent's name. The values run from 1.0 to 1.0004.
        KFCurveNode* lNode = Own(KFCurveNodeCreate(pName, nullptr, 0, 0));
        KFCurveNode* lChannel = KFCurveNodeCreate("X", nullptr, 0, 0);
        KFCurve* lCurve = KFCurveCreate();
        for (int i = 0; i < 5; ++i)
            Key(lCurve, i, 1.0f + 1e-4f * i);
        lChannel->FCurveSet(lCurve, true);
        lNode->Add(lChannel);
        return lNode;
    }

    static std::vector<float> Values(KFCurve* pCurve)
    {
        std::vector<float> lValues;
        for (int i = 0; i < pCurve->KeyGetCount(); ++i)
            lValues.push_back(pCurve->KeyGetValue(i));
        return lValues;
    }

    static std::vector<EkzTime> Times(KFCurve* pCurve)
    {
        std::vector<EkzTime> lTimes;
        for (int i = 0; i < pCurve->KeyGetCount(); ++i)
            lTimes.push_back(pCurve->KeyGetTime(i));
        return lTimes;
    }
};

TEST_F(KFCurveFilterTest, ReducerStartsWithItsTableAndResetsToIt)
{
    KFCurveFilterConstantKeyReducer lReducer;
    // One list of checks serves twice, on the new filter and after Reset, so a default that Reset
    // forgets shows up here.
    const auto lCheck = [&]
    {
        EXPECT_EQ(lReducer.GetDerivativeTolerance(), 0.009);
        EXPECT_EQ(lReducer.GetValueTolerance(), 0.009);
        EXPECT_EQ(lReducer.GetTranslationThreshold(), 9e-05);
        EXPECT_EQ(lReducer.GetRotationThreshold(), 0.009);
        EXPECT_EQ(lReducer.GetScalingThreshold(), 0.004);
        EXPECT_EQ(lReducer.GetDefaultThreshold(), 0.009);
        EXPECT_FALSE(lReducer.GetKeepFirstAndLastKeys());
        EXPECT_FALSE(lReducer.GetKeepOneKey());
        EXPECT_TRUE(lReducer.GetKeepNotPureAutoKeys());
        EXPECT_EQ(lReducer.GetStartTime(), EKZSDK_TIME_MINUS_INFINITE);
        EXPECT_EQ(lReducer.GetStopTime(), EKZSDK_TIME_INFINITE);
    };
    lCheck();
    lReducer.SetValueTolerance(3);
    lReducer.SetKeepOneKey(true);
    lReducer.SetStartTime(EkzTime(5));
    // An empty curve makes Apply fail and leaves an error in the status. The success code checked
    // at the end therefore shows that Reset clears the status as well as the settings.
    KFCurve* lEmpty = KFCurveCreate();
    EXPECT_FALSE(lReducer.Apply(*lEmpty));
    EXPECT_STREQ(lReducer.GetStatus().GetErrorString(), "No key to be filtered");
    lEmpty->Destroy();
    lReducer.Reset();
    lCheck();
    EXPECT_EQ(lReducer.GetStatus().GetCode(), EkzStatus::eSuccess);
}

TEST_F(KFCurveFilterTest, ReducerRemovesFlatStretches)
{
    struct Case
    {
        std::vector<float> mValues;
        bool mKeepOneKey;
        bool mKeepEnds;
        std::vector<float> mLeft;
    };
    // In the first case keys 5 and 6 stay because key 7, with value 1, is within two places of
    // them. In the last case keys 4 and 5 stay below the step and keys 7 and 8 above it, both
    // pairs being within two places of key 6. The case 1, 2, 3, 4 loses nothing, yet Apply must
    // still return true.
    const Case lCases[] = {
        // Keys 0 to 4 go: each has its neighbours up to two places away in the band.
        {{0, 0, 0, 0, 0, 0, 0, 1, 2, 3}, false, false, {0, 0, 1, 2, 3}},
        {{5, 5, 5, 5, 5, 5, 5, 5, 5, 5}, true, false, {5}},
        {{5, 5, 5, 5, 5, 5, 5, 5, 5, 5}, false, true, {5, 5}},
        {{1, 2, 3, 4}, false, false, {1, 2, 3, 4}},
        // Two stretches: the keys kept after the upper one bound the lower one's test.
        {{0, 0, 0, 0, 0, 0, 1, 5, 5, 5, 5, 5, 5}, false, false, {0, 0, 1, 5, 5}},
    };
    for (const Case& lCase : lCases)
    {
        KFCurve* lCurve = KFCurveCreate();
        for (size_t i = 0; i < lCase.mValues.size(); ++i)
            Key(lCurve, static_cast<double>(i), lCase.mValues[i]);
        // A new filter for each case keeps the options of one case out of the next.
        KFCurveFilterConstantKeyReducer lReducer;
        lReducer.SetKeepOneKey(lCase.mKeepOneKey);
        lReducer.SetKeepFirstAndLastKeys(lCase.mKeepEnds);
        EXPECT_TRUE(lReducer.Apply(*lCurve));
        EXPECT_EQ(Values(lCurve), lCase.mLeft);
        lCurve->Destroy();
    }
    // A wholly flat curve without keep-one-key ends with no key and the value as default.
    KFCurve* lFlat = KFCurveCreate();
    for (int i = 0; i < 10; ++i)
        Key(lFlat, i, 5.0f);
    KFCurveFilterConstantKeyReducer lReducer;
    EXPECT_TRUE(lReducer.Apply(*lFlat));
    EXPECT_EQ(lFlat->KeyGetCount(), 0);
    EXPECT_EQ(lFlat->GetValue(), 5.0f);
    lFlat->Destroy();
}

TEST_F(KFCurveFilterTest, ReducerChoosesItsToleranceByName)
{
    // Keys 1e-4 apart: flat for the rotation (0.009) and scaling (0.004) bands, not for translation.
    struct Case
    {
        const char* mName;
        int mLeft;
    };
    // The 1e-4 step is just over the translation threshold of 9e-05, so "T" keeps all five keys.
    // "Visibility" is none of the three transform names and still goes flat, within 0.009.
    const Case lCases[] = {{"T", 5}, {"Lcl Scaling", 0}, {"R", 0}, {"Visibility", 0}};
    for (const Case& lCase : lCases)
    {
        KFCurveNode* lNode = NearlyFlat(lCase.mName);
        KFCurve* lCurve = lNode->Get(0)->FCurveGet();
        KFCurveFilterConstantKeyReducer lReducer;
        lReducer.Apply(*lNode, true);
        EXPECT_EQ(lCurve->KeyGetCount(), lCase.mLeft) << lCase.mName;
        // The tolerance picked by name holds for that run only; the filter's own setting must read
        // the same afterwards.
        EXPECT_EQ(lReducer.GetValueTolerance(), 0.009);
    }
    // All three channels are flat and would be reduced, so the six keys left (three channels of
    // two) show that the quaternion node was refused untouched.
    KFCurveNode* lQuat = Rotation({{0, 0, 0}, {0, 0, 0}});
    lQuat->SetUseQuaternion(1);
    KFCurveFilterConstantKeyReducer lReducer;
    EXPECT_FALSE(lReducer.Apply(*lQuat, true));
    EXPECT_EQ(lQuat->KeyGetCount(), 6);
}

TEST_F(KFCurveFilterTest, KeySyncGivesEveryCurveTheUnionOfKeyTimes)
{
    KFCurve* lA = Curve({{0, 0}, {10, 10}});
    KFCurve* lB = Curve({{5, 1}, {10, 2}});
    KFCurve* lCurves[] = {lA, lB};
    KFCurveFilterKeySync lSync;
    EXPECT_TRUE(lSync.NeedApply(lCurves, 2));
    EXPECT_TRUE(lSync.Apply(lCurves, 2));
    const std::vector<EkzTime> lExpected = {Seconds(0), Seconds(5), Seconds(10)};
    EXPECT_EQ(Times(lA), lExpected);
    EXPECT_EQ(Times(lB), lExpected);
    // The first curve gains a key at 5 s with its interpolated value 5. The second has nothing
    // before 5 s, so its new key at 0 s takes the value of its first key, 1.
    EXPECT_EQ(Values(lA), (std::vector<float>{0, 5, 10}));
    EXPECT_EQ(Values(lB), (std::vector<float>{1, 1, 2}));
    EXPECT_FALSE(lSync.NeedApply(lCurves, 2));
    lA->Destroy();
    lB->Destroy();

    // Each curve has one key at a time of its own, so the union grows by one key per curve.
    std::vector<KFCurve*> lMany;
    for (int i = 0; i < 21; ++i)
        lMany.push_back(Curve({{static_cast<double>(i), 0}}));
    EXPECT_FALSE(lSync.Apply(lMany.data(), 21));
    EXPECT_STREQ(lSync.GetStatus().GetErrorString(), "Curve count is too high. No support above 20 curves");
    EXPECT_TRUE(lSync.Apply(lMany.data(), 20));
    // Exactly 20 keys also shows that the refused call with 21 curves added nothing: the time of
    // the last curve would have made 21.
    EXPECT_EQ(lMany[0]->KeyGetCount(), 20);
    // A curve alone is already in step with itself. Here false means that nothing changed, unlike
    // the reducer, which returns true without removing a key.
    EXPECT_FALSE(lSync.Apply(lMany.data(), 1));
    EXPECT_STREQ(lSync.GetStatus().GetErrorString(), "No key were changed by filter");
    for (KFCurve* lCurve : lMany)
        lCurve->Destroy();
}

TEST_F(KFCurveFilterTest, UnrollKeepsEachTripleClosestToThePreviousOne)
{
    KFCurveNode* lNode = Rotation({{0, 0, 170}, {0, 0, -170}});
    KFCurveFilterUnroll lUnroll;
    EXPECT_EQ(lUnroll.GetQualityTolerance(), 0.25);
    ASSERT_TRUE(lUnroll.Apply(*lNode, true));
    EXPECT_EQ(Values(lNode->Get(0)->FCurveGet()), (std::vector<float>{0, 0}));
    EXPECT_EQ(Values(lNode->Get(1)->FCurveGet()), (std::vector<float>{0, 0}));
    const std::vector<float> lZ = Values(lNode->Get(2)->FCurveGet());
    ASSERT_EQ(lZ.size(), 2u);
    EXPECT_FLOAT_EQ(lZ[0], 170.0f);
    // From 170 to -170 is a step of 340 degrees; adding a full turn gives 190, the same angle only
    // 20 degrees away.
    EXPECT_FLOAT_EQ(lZ[1], 190.0f);

    EkzVector4 lSame(10, 20, 30, 0);
    EXPECT_EQ(lUnroll.InterpolationQualityFactor(lSame, lSame), 100.0);

    KFCurveNode* lNotRotation = Own(Compound("T", KFCL_ADD, {0, 0, 0}));
    EXPECT_FALSE(lUnroll.Apply(*lNotRotation, true));
    EXPECT_STREQ(lUnroll.GetStatus().GetErrorString(), "Works only on rotation CurveNodes");
    KFCurve* lOne = KFCurveCreate();
    EXPECT_FALSE(lUnroll.Apply(*lOne));
    lOne->Destroy();
}

TEST_F(KFCurveFilterTest, GimbalKillerSplitsLargeStepsOnly)
{
    KFCurveFilterGimbleKiller lKiller;
    // The node has a rotation order but only two channels, so it is the channel count that gets it
    // refused.
    KFCurveNode* lTwo = Own(Compound("R", KFCL_EULER_XYZ, {0, 0}));
    EXPECT_FALSE(lKiller.Apply(*lTwo, true));
    EXPECT_STREQ(lKiller.GetStatus().GetErrorString(), "CurveNode does not have 3 childs");
    KFCurve* lOne = KFCurveCreate();
    EXPECT_FALSE(lKiller.Apply(*lOne));
    EXPECT_STREQ(lKiller.GetStatus().GetErrorString(), "Need 3 KFCurve to apply a gimble killer filter");
    lOne->Destroy();

    // 8 degrees is below the step limit (75 squared degrees): no key is added.
    KFCurveNode* lSmall = Rotation({{0, 0, 0}, {0, 0, 8}});
    // 8 squared is 64, under 75. True is expected although the curve keeps its two keys.
    EXPECT_TRUE(lKiller.Apply(*lSmall, true));
    EXPECT_EQ(lSmall->Get(2)->FCurveGet()->KeyGetCount(), 2);

    // 40 squared is 1600, far over 75. A step may be about 8.66 degrees at most, so at least five
    // steps are needed to cover the range.
    KFCurveNode* lLarge = Rotation({{0, 0, 0}, {0, 0, 40}});
    EXPECT_TRUE(lKiller.Apply(*lLarge, true));
    KFCurve* lZ = lLarge->Get(2)->FCurveGet();
    ASSERT_GT(lZ->KeyGetCount(), 2);
    for (int i = 1; i < lZ->KeyGetCount(); ++i)
    {
        EXPECT_LT(lZ->KeyGetTime(i - 1), lZ->KeyGetTime(i));
        // The small margin allows for float rounding in the inserted values.
        EXPECT_LT(std::pow(lZ->KeyGetValue(i) - lZ->KeyGetValue(i - 1), 2.0f), 75.0f + 1e-3f);
    }
    EXPECT_FLOAT_EQ(lZ->KeyGetValue(lZ->KeyGetCount() - 1), 40.0f);
}

TEST_F(KFCurveFilterTest, GimbalKillerAddsNoKeysAroundANonFiniteKey)
{
    const float lNaN = std::numeric_limits<float>::quiet_NaN();
    const float lInf = std::numeric_limits<float>::infinity();
    // The two values behave differently in a threshold test: a comparison with NaN is false, while
    // an infinite step exceeds every finite limit. The bad key sits in the middle, so the steps on
    // both sides of it are affected.
    for (float lBad : {lNaN, lInf})
    {
        KFCurveNode* lNode = Rotation({{0, 0, 0}, {0, 0, lBad}, {0, 0, 5}});
        KFCurveFilterGimbleKiller lKiller;
        EXPECT_TRUE(lKiller.Apply(*lNode, true));
        EXPECT_LE(lNode->Get(2)->FCurveGet()->KeyGetCount(), 3);
    }
}
TEST_F(KFCurveFilterTest, RotationFiltersRunOnThreeLooseCurves)
{
    // The order in the array stands for X, Y, Z, as there is no node to name the channels.
    KFCurve* lCurves[3] = {Curve({{0, 0}, {1, 0}}), Curve({{0, 0}, {1, 0}}), Curve({{0, 170}, {1, -170}})};
    KFCurveFilterUnroll lUnroll;
    EXPECT_TRUE(lUnroll.Apply(lCurves, 3));
    EXPECT_FLOAT_EQ(lCurves[2]->KeyGetValue(1), 190.0f);
    EXPECT_FALSE(lUnroll.Apply(lCurves, 2));
    KFCurveFilterGimbleKiller lKiller;
    // Works on the result of the unroll: Z now goes from 170 to 190, and 20 squared is 400, so the
    // step is split. X and Y are flat but must gain the same number of keys.
    EXPECT_TRUE(lKiller.Apply(lCurves, 3));
    EXPECT_EQ(lCurves[2]->KeyGetCount(), lCurves[0]->KeyGetCount());
    EXPECT_GT(lCurves[2]->KeyGetCount(), 2);
    for (KFCurve* lCurve : lCurves)
        lCurve->Destroy();
}

TEST_F(KFCurveFilterTest, GlobalReducerTakesTheThresholdsOfTheOptions)
{
    // Keys 1e-4 apart: flat for the rotation option (0.0005), not for the translation one (5e-13).
    for (const char* lName : {"T", "R"})
    {
        KFCurveNode* lNode = NearlyFlat(lName);
        KFCurve* lCurve = lNode->Get(0)->FCurveGet();
        // The open time range takes in every key. "R" ends with one key here, where the filter
        // class with its own defaults left none.
        KFCURVE_ApplyConstantKeyReducer(lNode, EKZSDK_TIME_MINUS_INFINITE, EKZSDK_TIME_INFINITE);
        // Keep-one-key is on by default.
        EXPECT_EQ(lCurve->KeyGetCount(), lName[0] == 'T' ? 5 : 1) << lName;
    }
}
} // namespace
