/*
 * Checks what evaluating a curve node writes, how many values it writes and how layers are
 * combined into them. Results go into a plain buffer, and the returned end pointer gives the
 * count. When candidates are enabled, the node remembers its total and serves it again for the
 * same time, so a test that changes a curve must call CandidateClear before the change can show.
 * Further tests cover single layers, running sums and products over part of the chain, and
 * evaluation without taking from the pools.
 */
#include "ekzsdk/scene/animation/kfcurvenode.h"

#include "scene/animation/kfcurvenodefixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
class KFCurveNodeEvalTest : public KFCurveNodeFixture
{
protected:
    // Values written by one general evaluation, and how many.
    std::vector<double> General(KFCurveNode* pNode, double pSeconds, bool pCandidates = false)
    {
        // Evaluation gets no buffer size, so a node passed here may write at most 32 values. The
        // -99 fill exposes a slot that was counted but not written.
        std::vector<double> lValues(32, -99.0);
        double* lEnd = pNode->GeneralEvaluate(lValues.data(), Seconds(pSeconds), nullptr, pCandidates);
        // Cuts the buffer at the returned end, so comparing whole vectors also checks the number
        // of values.
        lValues.resize(static_cast<size_t>(lEnd - lValues.data()));
        return lValues;
    }
    static void ExpectNear(const std::vector<double>& pActual, const std::vector<double>& pExpected,
                           double pTolerance = 1e-6)
    {
        // A size mismatch leaves this helper before the loop can index past the shorter vector;
        // the calling test goes on.
        ASSERT_EQ(pActual.size(), pExpected.size());
        for (size_t i = 0; i < pActual.size(); ++i)
            EXPECT_NEAR(pActual[i], pExpected[i], pTolerance) << i;
    }
};
} // namespace

TEST_F(KFCurveNodeEvalTest, LayoutIsOwnCurveThenChannels)
{
    // A leaf has no children, so its own curve is the single value.
    KFCurveNode* lLeaf = Own(Channel("L", 4));
    double lValues[8] = {};
    EXPECT_EQ(lLeaf->Evaluate(lValues, Seconds(0)), lValues + 1);
    EXPECT_EQ(lValues[0], 4.0);
    KFCurveNode* lNode = Own(Compound("T", KFCL_ADD, {1, 2, 3}));
    EXPECT_EQ(lNode->Evaluate(lValues, Seconds(0)), lValues + 3);
    EXPECT_EQ(lNode->GeneralEvaluate(lValues, Seconds(0)), lValues + 3);
    EXPECT_EQ(lValues[2], 3.0);
    EXPECT_EQ(lNode->EvaluateValueCount(), 3);
    EXPECT_EQ(lNode->GeneralEvaluateValueCount(), 3);

    // A rotation node in a parent writes exactly three angles; its sibling follows them.
    KFCurveNode* lParent = Own(KFCurveNodeCreate("P", nullptr, 0, 0));
    // If the rotation wrote a fourth value or returned a different end, the sibling's 7 would not
    // land in slot 3.
    lParent->Add(Compound("R", KFCL_EULER_XYZ, {10, 20, 30}));
    lParent->Add(Channel("After", 7));
    EXPECT_EQ(General(lParent, 0), (std::vector<double>{10, 20, 30, 7}));
    EXPECT_EQ(lParent->GeneralEvaluateValueCount(), 4);
}

TEST_F(KFCurveNodeEvalTest, TimeWarpReplacesTheTimeAndTheCacheUsesTheWarpedTime)
{
    KFCurveNode* lNode = Own(KFCurveNodeCreate("N", nullptr, KFCL_ADD, 0));
    KFCurveNode* lX = KFCurveNodeCreate("X", nullptr, 0, 0);
    // The ramp makes the value equal to the time in seconds, so the result shows directly which
    // time was used.
    lX->FCurveSet(Curve({{0.0, 0.0f}, {10.0, 10.0f}}), true);
    lNode->Add(lX);
    KFCurveNode* lWarp = Channel("Warp", 2.0f);
    // The constant warp sends each requested time to 2 s, so asking for 7 s gives 2.
    lNode->TimeWarpSet(lWarp);
    EXPECT_EQ(General(lNode, 7.0), (std::vector<double>{2.0}));
    EXPECT_EQ(General(lNode, 9.0, true), (std::vector<double>{2.0}));
    // The remembered time is the warped 2 s, not the requested 9 s.
    EXPECT_EQ(lNode->GetCandidateTotalTime(), Seconds(2.0));
    EXPECT_EQ(lNode->GetCandidateTotalMethod(), 2);
    // A changed curve is not seen while the remembered total stands.
    lX->FCurveGet()->KeySetValue(0, 5.0f);
    // A request for 3 s is warped to 2 s again, which matches the remembered time, so the old
    // value comes back.
    EXPECT_EQ(General(lNode, 3.0, true), (std::vector<double>{2.0}));
    lNode->CandidateClear();
    // The ramp now climbs from 5 to 10 over ten seconds, 0.5 per second, so the warped 2 s gives
    // 6.
    EXPECT_NEAR(General(lNode, 3.0, true)[0], 5.0 + 0.5 * 2.0, 1e-6);
}

TEST_F(KFCurveNodeEvalTest, NextLayerCombinesByLayerType)
{
    struct Case
    {
        int mType;
        std::vector<double> mExpected;
    };
    // For the first channel, base 1 and layer 0.5 give 1.5 when added and 0.5 when multiplied.
    // Type 9 matches no combination here and leaves the base values as they are.
    const std::vector<Case> lCases = {{KFCL_ADD, {1.5, 2.5, 3.5}},
                                      {KFCL_NOLAYER, {1.5, 2.5, 3.5}},
                                      {KFCL_MULT, {0.5, 1.0, 1.5}},
                                      {9, {1.0, 2.0, 3.0}}};
    for (const Case& lCase : lCases)
    {
        SCOPED_TRACE(lCase.mType);
        KFCurveNode* lNode = Own(Compound("T", lCase.mType, {1, 2, 3}));
        KFCurveNode* lLayer = lNode->LayerCreate(1, true);
        SetChannels(lLayer, {0.5f, 0.5f, 0.5f});
        EXPECT_EQ(General(lNode, 0), lCase.mExpected);
        // The first call with candidates computes and remembers the total, the second reads it
        // back; both must agree with the plain evaluation.
        EXPECT_EQ(General(lNode, 0, true), lCase.mExpected);
        EXPECT_EQ(General(lNode, 0, true), lCase.mExpected);
    }

    // A leaf combines its one value; a rotation composes matrices.
    KFCurveNode* lLeaf = Own(Channel("Leaf", 2));
    lLeaf->LayerCreate(1, true)->FCurveGet()->SetValue(3);
    EXPECT_EQ(General(lLeaf, 0), (std::vector<double>{5}));
    KFCurveNode* lRotation = Own(Compound("R", KFCL_EULER_XYZ, {0, 0, 30}));
    // Both turns are about Z, so composing them gives 30 + 15 = 45.
    SetChannels(lRotation->LayerCreate(1, true), {0, 0, 15});
    ExpectNear(General(lRotation, 0), {0, 0, 45});
}

TEST_F(KFCurveNodeEvalTest, SixChannelsAllCombineAndAllComeBackFromTheCache)
{
    KFCurveNode* lNode = Own(Compound("Six", KFCL_ADD, {1, 2, 3, 4, 5, 6}));
    SetChannels(lNode->LayerCreate(1, true), {10, 20, 30, 40, 50, 60});
    const std::vector<double> lExpected = {11, 22, 33, 44, 55, 66};
    EXPECT_EQ(General(lNode, 1.0), lExpected);
    EXPECT_EQ(General(lNode, 1.0, true), lExpected);
    // The storage may be larger than the number of values, so only a lower bound is checked.
    EXPECT_GE(lNode->GetCandidateTotalValueSize(), 6);
    EXPECT_EQ(lNode->GetCandidateTotalValue()[5], 66.0);
    // The second evaluation is served from the remembered total.
    SetChannels(lNode, {0, 0, 0, 0, 0, 0});
    EXPECT_EQ(General(lNode, 1.0, true), lExpected);
    lNode->CandidateClear();
    // With the total forgotten, the zeroed base adds nothing and the layer's values appear alone.
    EXPECT_EQ(General(lNode, 1.0, true), (std::vector<double>{10, 20, 30, 40, 50, 60}));

    // A child removed since the total was kept: the cache writes the layout the node has now.
    SetChannels(lNode, {1, 2, 3, 4, 5, 6});
    // Called only for its effect: 2 s differs from the remembered 1 s, so a new total is computed
    // and kept.
    General(lNode, 2.0, true);
    // A copy keeps every value of the total, not only the first four.
    KFCurveNode* lCopy = Own(lNode->Copy());
    // With the copy's base channels zeroed, a fresh evaluation would give 10 to 60, so 11 to 66
    // can come only from the copied total.
    SetChannels(lCopy, {0, 0, 0, 0, 0, 0});
    EXPECT_EQ(General(lCopy, 2.0, true), (std::vector<double>{11, 22, 33, 44, 55, 66}));
    lNode->Delete(5);
    EXPECT_EQ(General(lNode, 2.0, true), (std::vector<double>{11, 22, 33, 44, 55}));
}

TEST_F(KFCurveNodeEvalTest, QuaternionBaseWritesEulerAngles)
{
    // Even without channels, a quaternion base writes three angles.
    KFCurveNode* lEmpty = Own(KFCurveNodeCreate("Q", nullptr, KFCL_QUAT, 0));
    ExpectNear(General(lEmpty, 0), {0, 0, 0});

    // 90 degrees about Z, nothing more from a neutral layer, then 45 more from the layer.
    const double lHalf = std::sqrt(0.5);
    KFCurveNode* lNode =
        Own(Compound("Q", KFCL_QUAT, {0, 0, static_cast<float>(lHalf), static_cast<float>(lHalf)}));
    KFCurveNode* lLayer = lNode->LayerCreate(1, true);
    // The new layer starts as the identity and writes its four raw components; only the base
    // converts to Euler angles.
    EXPECT_EQ(General(lLayer, 0), (std::vector<double>{0, 0, 0, 1}));
    ExpectNear(General(lNode, 0), {0, 0, 90}, 1e-4);
    // Half of 45 degrees is pi / 8, so the total becomes 90 + 45 = 135. The channels are floats,
    // hence the wider tolerance.
    SetChannels(lLayer,
                {0, 0, static_cast<float>(std::sin(M_PI / 8)), static_cast<float>(std::cos(M_PI / 8))});
    const std::vector<double> lFirst = General(lNode, 0, true);
    ExpectNear(lFirst, {0, 0, 135}, 1e-4);
    EXPECT_EQ(General(lNode, 0, true), lFirst);
}

TEST_F(KFCurveNodeEvalTest, SpecificLayerEvaluatesOneLayerAlone)
{
    KFCurveNode* lNode = Own(Compound("T", KFCL_ADD, {1, 2, 3}));
    // Creating layer 2 directly leaves id 1 unused, which gives a gap to query below.
    SetChannels(lNode->LayerCreate(2, true), {5, 6, 7});
    double lValues[4] = {-1, -1, -1, -1};
    EXPECT_EQ(lNode->EvaluateSpecificLayer(lValues, Seconds(0), 2), lValues + 3);
    EXPECT_EQ(lValues[0], 5.0);
    // Neither the gap nor an id past the chain writes anything, so the start pointer comes back.
    EXPECT_EQ(lNode->EvaluateSpecificLayer(lValues, Seconds(0), 1), lValues);
    EXPECT_EQ(lNode->EvaluateSpecificLayer(lValues, Seconds(0), 9), lValues);
    EXPECT_EQ(lNode->SpecificLayerValueCount(1), 0);
    EXPECT_EQ(lNode->SpecificLayerValueCount(2), 3);

    // With multi-layer off, asking for layer 2 evaluates the base instead.
    lNode->SetMultiLayer(false);
    EXPECT_EQ(lNode->EvaluateSpecificLayer(lValues, Seconds(0), 2), lValues + 3);
    EXPECT_EQ(lValues[0], 1.0);
}

TEST_F(KFCurveNodeEvalTest, AccumulationsOverOtherLayers)
{
    KFCurveNode* lNode = Own(Compound("T", KFCL_ADD, {1, 2, 3}));
    SetChannels(lNode->LayerCreate(1, true), {10, 20, 30});
    SetChannels(lNode->LayerGet(1)->LayerCreate(2, true), {100, 200, 300});
    // The caller supplies the starting value, 0 for sums and 1 for products, and the layers
    // accumulate onto it.
    double lSum[3] = {0, 0, 0};
    lNode->EvaluateCurvesExceptLayerRecursiveAdd(lSum, Seconds(0), 0);
    EXPECT_EQ(std::vector<double>(lSum, lSum + 3), (std::vector<double>{110, 220, 330}));
    double lAll[3] = {0, 0, 0};
    // No layer has id 7, so nothing is left out: 1 + 10 + 100 = 111.
    lNode->EvaluateCurvesExceptLayerRecursiveAdd(lAll, Seconds(0), 7);
    EXPECT_EQ(std::vector<double>(lAll, lAll + 3), (std::vector<double>{111, 222, 333}));
    double lProduct[3] = {1, 1, 1};
    // Leaving out layer 1 multiplies the base by layer 2: 1 * 100, 2 * 200 and 3 * 300.
    lNode->EvaluateCurvesExceptLayerRecursiveMult(lProduct, Seconds(0), 1);
    EXPECT_EQ(std::vector<double>(lProduct, lProduct + 3), (std::vector<double>{100, 400, 900}));

    // The base is the identity, layer 1 is i and layer 2 is j. Their products depend on order, so
    // a swapped multiplication changes a sign.
    KFCurveNode* lQuat = Own(Compound("Q", KFCL_QUAT, {0, 0, 0, 1}));
    SetChannels(lQuat->LayerCreate(1, true), {1, 0, 0, 0});
    SetChannels(lQuat->LayerGet(1)->LayerCreate(2, true), {0, 1, 0, 0});
    EkzQuaternion lBefore(0.0, 0.0, 1.0, 0.0);
    // Nothing lies before layer 0, so the starting k is left untouched.
    lQuat->EvaluateCurvesBeforeLayerRecursiveQuat(lBefore, Seconds(0), 0);
    EXPECT_EQ(lBefore.Compare(EkzQuaternion(0.0, 0.0, 1.0, 0.0)), 0);
    lQuat->EvaluateCurvesBeforeLayerRecursiveQuat(lBefore, Seconds(0), 2);
    // k * identity * i = j.
    EXPECT_EQ(lBefore.Compare(EkzQuaternion(0.0, 1.0, 0.0, 0.0)), 0);
    EkzQuaternion lAfter;
    lQuat->EvaluateCurvesAfterLayerRecursiveQuat(lAfter, Seconds(0), 0);
    // Layer 2 outermost: j * i = -k.
    EXPECT_EQ(lAfter.Compare(EkzQuaternion(0.0, 0.0, -1.0, 0.0)), 0);

    KFCurveNode* lEuler = Own(Compound("R", KFCL_EULER_XYZ, {0, 0, 10}));
    SetChannels(lEuler->LayerCreate(1, true), {0, 0, 20});
    SetChannels(lEuler->LayerGet(1)->LayerCreate(2, true), {0, 0, 40});
    EkzAMatrix lBelow;
    // The named layer itself is excluded on both sides: below 2 lie 10 + 20 = 30, above 0 lie 20 +
    // 40 = 60.
    lEuler->EvaluateCurvesBeforeLayerRecursiveEulerXYZ(lBelow, Seconds(0), 2);
    EXPECT_NEAR(lBelow.GetR()[2], 30.0, 1e-9);
    EkzAMatrix lAbove;
    lEuler->EvaluateCurvesAfterLayerRecursiveEulerXYZ(lAbove, Seconds(0), 0);
    EXPECT_NEAR(lAbove.GetR()[2], 60.0, 1e-9);
}

TEST_F(KFCurveNodeEvalTest, CandidateClearOfOneLayerOrOfAll)
{
    KFCurveNode* lNode = Own(Compound("T", KFCL_ADD, {1, 2, 3}));
    lNode->LayerCreate(1, true)->LayerCreate(2, true);
    for (KFCurveNode* lLayer = lNode; lLayer; lLayer = lLayer->LayerGet())
    {
        // Marks each layer in two ways, on the node and on its first channel's curve, since a
        // clear must reset both.
        lLayer->SetCandidateTotalMethod(2);
        lLayer->Get(0)->FCurveGet()->CandidateSet(Seconds(1), 4.0);
    }
    // With false, only the layer with id 2 is cleared; the call with true further down reaches the
    // whole chain.
    lNode->CandidateClear(2, false);
    EXPECT_EQ(lNode->GetCandidateTotalMethod(), 2);
    EXPECT_EQ(lNode->LayerGet(1)->GetCandidateTotalMethod(), 2);
    EXPECT_EQ(lNode->LayerGet(2)->GetCandidateTotalMethod(), 1);
    EXPECT_FALSE(lNode->LayerGet(2)->Get(0)->FCurveGet()->IsCandidate());
    EXPECT_TRUE(lNode->LayerGet(1)->Get(0)->FCurveGet()->IsCandidate());
    lNode->CandidateClear(0, true);
    for (KFCurveNode* lLayer = lNode; lLayer; lLayer = lLayer->LayerGet())
    {
        EXPECT_EQ(lLayer->GetCandidateTotalMethod(), 1);
        EXPECT_FALSE(lLayer->Get(0)->FCurveGet()->IsCandidate());
    }
}

TEST_F(KFCurveNodeEvalTest, EvaluationAllocatesNothing)
{
    KFCurveNode* lNode = Own(Compound("T", KFCL_ADD, {0, 0, 0}));
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 100; ++k)
            Key(lNode->Get(i)->FCurveGet(), k * 0.1, static_cast<float>(k),
                KFCURVE_INTERPOLATION_CUBIC | 0x400);
    SetChannels(lNode->LayerCreate(1, true), {1, 2, 3});
    KFCurveNode* lRotation = Own(Compound("R", KFCL_EULER_XYZ, {0, 0, 0}));
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 10; ++k)
            Key(lRotation->Get(i)->FCurveGet(), k, static_cast<float>(k * 10));
    lRotation->SetUseQuaternion(eQuatInterpCubic);
    // Read after the setup, so even the first remembered total inside the loop must not take
    // anything.
    const int lBefore = Taken();
    double lValues[8];
    int lHint = 0;
    for (int k = 0; k < 1000; ++k)
    {
        // The times run to 9.99 s, past the last keys at 9.9 s and 9 s, so evaluation beyond the
        // curve's end is covered too.
        const EkzTime lTime = Seconds(k * 0.01);
        lNode->Evaluate(lValues, lTime, &lHint);
        lNode->GeneralEvaluate(lValues, lTime, &lHint, false);
        // The time differs at each step, so the total is computed and stored anew instead of being
        // served again.
        lNode->GeneralEvaluate(lValues, lTime, nullptr, true);
        lNode->EvaluateSpecificLayer(lValues, lTime, 1);
        lRotation->GeneralEvaluate(lValues, lTime, nullptr, true);
    }
    EXPECT_EQ(Taken(), lBefore);
}
