/*
 * Checks the plotting functions, which sample a chain of animation layers over a time span and
 * write the combined result as keys. The tests begin with the building blocks: combining and
 * inverting values by layer type, evaluating chosen layers, solving one layer for a target, and
 * adjusting tangents and keys against a reference curve. The later ones run whole plots through
 * KFCurve_PlotInLayers and look at where the keys land, which layers are written, reset or
 * removed, and what stays untouched. Many layer values are chosen so that a sum shows which layers
 * took part.
 */
#include "ekzsdk/scene/animation/kfcurveglobal.h"

#include "scene/animation/kfcurvenodefixture.h"

#include <algorithm>
#include <cmath>

namespace
{
const EkzLongLong kSecond = 141120000LL;
// 1/120 s, 1176000 ticks: the distance from a source key at which the smart plot takes its extra
// samples.
const EkzLongLong kSmart = kSecond / 120;

class KFCurvePlotTest : public KFCurveNodeFixture
{
protected:
    // Returns raw ticks so that expected times can be compared exactly, without rounding through
    // seconds.
    static std::vector<EkzLongLong> Times(KFCurve* pCurve)
    {
        std::vector<EkzLongLong> lTimes;
        for (int i = 0; i < pCurve->KeyGetCount(); ++i)
            lTimes.push_back(pCurve->KeyGetTime(i).Get());
        return lTimes;
    }

    // Chain of additive three-channel layers with the given ids, each channel constant.
    KFCurveNode* Chain(std::initializer_list<int> pIds)
    {
        KFCurveNode* lBase = nullptr;
        KFCurveNode* lLast = nullptr;
        for (int lId : pIds)
        {
            // The first id makes the base, which is the one node passed to Own; later layers hang
            // from it and are not owned separately.
            if (!lBase)
            {
                lBase = Own(Compound("T", KFCL_ADD, {0, 0, 0}, lId));
                lLast = lBase;
                continue;
            }
            // A layer's X is then set to its id, so the chain {0, 1, 3} sums to 4 in X. The base
            // starts at 0 whatever its id.
            lLast = lLast->LayerCreate(lId, true);
            SetChannels(lLast, {static_cast<float>(lId), 0, 0});
        }
        return lBase;
    }

    // The value layer pLayerId needs at time 0 for the target, the chain split around it.
    static std::vector<double> Solve(KFCurveNode* pNode, int pLayerId, std::vector<double> pTarget,
                                     std::vector<double> pPrevious)
    {
        EkzArray<KFCurveNode*, 16> lBelow;
        EkzArray<KFCurveNode*, 16> lAbove;
        // Fills the two lists with the layers below and above pLayerId; the solver needs them to
        // remove those layers' share from the target.
        KFCurve_PrepareForSolving(pNode, nullptr, pLayerId, lBelow, lAbove);
        std::vector<double> lResult(4, 0.0);
        int lHint = 0;
        KFCurve_CandidateSolveInLayers(pNode, lResult.data(), pTarget.data(), EkzTime(0), lBelow, lAbove, pLayerId,
                                       &lHint, pPrevious.data());
        return lResult;
    }

    static std::vector<int> Ids(KFCurveNode* pNode)
    {
        std::vector<int> lIds;
        for (KFCurveNode* lNode = pNode; lNode; lNode = lNode->LayerGet())
            lIds.push_back(lNode->GetLayerID());
        return lIds;
    }
};

TEST_F(KFCurvePlotTest, ValuesCombineAndInvertAlongTheLayerType)
{
    KFCurveNode* lAdd = Own(Compound("T", KFCL_ADD, {0, 0, 0}));
    double lA[4] = {1, 2, 3, 0};
    double lB[4] = {10, 20, 30, 0};
    double lOut[4] = {0, 0, 0, 0};
    AddValuesAlongLayerType(lAdd, lOut, lA, lB);
    EXPECT_EQ(std::vector<double>(lOut, lOut + 3), (std::vector<double>{11, 22, 33}));
    // The inverse is what undoes a value under the same type: negation for add, the reciprocal for
    // multiply, the conjugate for a unit quaternion.
    InverseValuesAlongLayerType(lAdd, lOut, lA);
    EXPECT_EQ(std::vector<double>(lOut, lOut + 3), (std::vector<double>{-1, -2, -3}));

    KFCurveNode* lMult = Own(Channel("S", 1));
    lMult->SetLayerType(KFCL_MULT);
    double lTwo = 2;
    double lThree = 3;
    double lFour = 4;
    double lResult = 0;
    AddValuesAlongLayerType(lMult, &lResult, &lTwo, &lThree);
    EXPECT_EQ(lResult, 6);
    InverseValuesAlongLayerType(lMult, &lResult, &lFour);
    EXPECT_EQ(lResult, 0.25);

    KFCurveNode* lQuat = Own(Compound("Q", KFCL_QUAT, {0, 0, 0, 1}));
    double lQ[4] = {0.5, 0.5, 0.5, 0.5};
    // Input and output are the same array, so the function has to work in place.
    InverseValuesAlongLayerType(lQuat, lQ, lQ);
    EXPECT_EQ(std::vector<double>(lQ, lQ + 4), (std::vector<double>{-0.5, -0.5, -0.5, 0.5}));

    KFCurveNode* lEuler = Own(Compound("R", KFCL_EULER_XYZ, {0, 0, 0}));
    // Both rotations turn about Z, so here the composed angles simply add: 30 + 15 = 45.
    double lR1[4] = {0, 0, 30, 0};
    double lR2[4] = {0, 0, 15, 0};
    AddValuesAlongLayerType(lEuler, lOut, lR1, lR2);
    EXPECT_NEAR(lOut[2], 45, 1e-9);
    InverseValuesAlongLayerType(lEuler, lOut, lR1);
    EXPECT_NEAR(lOut[2], -30, 1e-9);

    // Layer type 7 matches none of the types handled, so the output array keeps its former 7, 8,
    // 9.
    KFCurveNode* lOther = Own(Compound("O", 7, {0, 0, 0}));
    double lKept[4] = {7, 8, 9, 0};
    AddValuesAlongLayerType(lOther, lKept, lA, lB);
    InverseValuesAlongLayerType(lOther, lKept, lA);
    EXPECT_EQ(std::vector<double>(lKept, lKept + 3), (std::vector<double>{7, 8, 9}));
}

TEST_F(KFCurvePlotTest, AccumulationFollowsTheLayerList)
{
    KFCurveNode* lNode = Chain({0, 1, 2});
    // One decimal digit per layer: a result of 101 means layers 0 and 2 took part.
    SetChannels(lNode, {1, 0, 0});
    SetChannels(lNode->LayerGet(1), {10, 0, 0});
    SetChannels(lNode->LayerGet(2), {100, 0, 0});
    struct Case
    {
        std::vector<int> mIds;
        bool mList;
        double mExpected;
    };
    // A null list and an empty list differ: null takes every layer and gives 111, empty takes none
    // and gives 0.
    const Case lCases[] = {{{}, false, 111}, {{0, 2}, true, 101}, {{1}, true, 10}, {{}, true, 0}};
    for (const Case& lCase : lCases)
    {
        EkzArray<int, 16> lIds;
        for (int lId : lCase.mIds)
            lIds.Add(lId);
        double lValues[4] = {0, 0, 0, 0};
        int lHint = 0;
        KFCurve_CandidateEvaluateInLayersRecursive(lNode, lValues, EkzTime(0), lCase.mList ? &lIds : nullptr, 0,
                                                   &lHint);
        EXPECT_EQ(lValues[0], lCase.mExpected);
    }
}

TEST_F(KFCurvePlotTest, SolvingSplitsTheChainAroundTheLayer)
{
    KFCurveNode* lNode = Chain({0, 1, 2, 3});
    EkzArray<KFCurveNode*, 16> lBelow;
    EkzArray<KFCurveNode*, 16> lAbove;
    KFCurve_PrepareForSolving(lNode, nullptr, 2, lBelow, lAbove);
    // Layer 2 itself is in neither list, and the lower ones keep their chain order.
    ASSERT_EQ(lBelow.GetCount(), 2);
    EXPECT_EQ(lBelow[0]->GetLayerID(), 0);
    EXPECT_EQ(lBelow[1]->GetLayerID(), 1);
    ASSERT_EQ(lAbove.GetCount(), 1);
    EXPECT_EQ(lAbove[0]->GetLayerID(), 3);

    KFCurveNode* lSolve = Chain({0, 1, 2});
    SetChannels(lSolve, {1, 0, 0});
    SetChannels(lSolve->LayerGet(2), {4, 0, 0});
    // 1 + x + 4 = 10 gives x = 5; the value 1 that layer 1 already holds plays no part.
    EXPECT_EQ(Solve(lSolve, 1, {10, 0, 0, 0}, {0, 0, 0, 1})[0], 5);
}

TEST_F(KFCurvePlotTest, MultiplicativeSolveOverAZeroLayerKeepsThePreviousValue)
{
    KFCurveNode* lNode = Own(Compound("S", KFCL_MULT, {0, 2, 3}));
    SetChannels(lNode->LayerCreate(1, true), {1, 1, 1});
    // X has 0 below it, so no factor reaches 6 and the previous 7 is kept; Y and Z give 6 / 2 = 3
    // and 6 / 3 = 2.
    EXPECT_EQ(Solve(lNode, 1, {6, 6, 6, 0}, {7, 7, 7, 1}), (std::vector<double>{7, 3, 2, 0}));
}

TEST_F(KFCurvePlotTest, AxisAlignment)
{
    // The points are read relative to lOrigin, so lFrom is the direction +X, lSame the same
    // direction four times as long, and lUp is +Y. The extra length of lSame has no effect on the
    // angles.
    double lOrigin[3] = {1, 1, 1};
    double lFrom[3] = {2, 1, 1};
    double lSame[3] = {5, 1, 1};
    double lOpposite[3] = {-3, 1, 1};
    double lUp[3] = {1, 2, 1};
    double lAngles[3] = {9, 9, 9};
    EXPECT_TRUE(AxisAlignmentInEulerAngle(lOrigin, lFrom, lSame, lAngles));
    EXPECT_EQ(std::vector<double>(lAngles, lAngles + 3), (std::vector<double>{0, 0, 0}));
    AxisAlignmentInEulerAngle(lOrigin, lFrom, lOpposite, lAngles);
    EXPECT_EQ(std::vector<double>(lAngles, lAngles + 3), (std::vector<double>{180, 0, 0}));
    AxisAlignmentInEulerAngle(lOrigin, lFrom, lUp, lAngles);
    EXPECT_NEAR(lAngles[2], 90, 1e-6);
}

TEST_F(KFCurvePlotTest, TangentBreakingFollowsTheReference)
{
    KFCurve* lCurve = Curve({{0.0, 0.0f}, {1.0, 0.0f}}, KFCURVE_INTERPOLATION_CUBIC | KFCURVE_TANGEANT_USER);
    KFCurve* lReference = Curve({{0.0, 0.0f}, {1.0, 10.0f}});
    // The curve's values are flat while the reference rises by 10 per second, which is past the
    // threshold of 1, so the key becomes a broken one with the reference's slope on its right.
    KFCURVE_BreakTangentAt(0, lCurve, lReference, EkzTime(kSmart), 1.0);
    EXPECT_EQ(lCurve->KeyGet(0).mFlags & KFCURVE_TANGEANT_TYPE_MASK, KFCURVE_TANGEANT_BREAK);
    EXPECT_NEAR(lCurve->KeyGetRightDerivative(0), 10.0, 1e-3);
    // The first key has no left side; a middle key takes its left slope from the reference too.
    KFCurve* lSteps = Curve({{0.0, 0.0f}, {1.0, 0.0f}, {2.0, 0.0f}}, KFCURVE_INTERPOLATION_CUBIC | KFCURVE_TANGEANT_USER);
    KFCurve* lRamp = Curve({{0.0, 0.0f}, {1.0, 0.0f}, {2.0, 10.0f}});
    // A left slope of 3 that must go: the reference is flat before 1 s, and without this start
    // value the check for 0 could pass with nothing done.
    lSteps->KeySetLeftDerivative(1, 3.0f);
    KFCURVE_BreakTangentAt(1, lSteps, lRamp, EkzTime(kSmart), 1.0);
    EXPECT_EQ(lSteps->KeyGet(1).mFlags & KFCURVE_TANGEANT_TYPE_MASK, KFCURVE_TANGEANT_BREAK);
    EXPECT_NEAR(lSteps->KeyGetLeftDerivative(1), 0.0, 1e-3);
    EXPECT_NEAR(lSteps->KeyGetRightDerivative(1), 10.0, 1e-3);

    // Both sides within the threshold: nothing changes, nothing is reported.
    KFCurve* lFlat =
        Curve({{0.0, 0.0f}, {1.0, 0.25f}, {2.0, 0.5f}}, KFCURVE_INTERPOLATION_CUBIC | KFCURVE_TANGEANT_USER);
    KFCurve* lFlatReference = Curve({{0.0, 0.0f}, {2.0, 0.5f}});
    // Discards the events from building the curve, so any flag seen later comes from the call
    // under test.
    lFlat->CallbackClear();
    const int lFlags = lFlat->KeyGet(1).mFlags;
    KFCURVE_BreakTangentAt(1, lFlat, lFlatReference, EkzTime(kSmart), 1.0);
    EXPECT_EQ(lFlat->KeyGet(1).mFlags, lFlags);
    EXPECT_EQ(lFlat->CallbackGetEvent().mFlags, 0);
    // Curves made by the Curve helper and not handed to a node are destroyed here by the test.
    for (KFCurve* lOwned : {lCurve, lReference, lSteps, lRamp, lFlat, lFlatReference})
        lOwned->Destroy();
}

TEST_F(KFCurvePlotTest, FidelityAddsKeysOnlyPastTheTolerance)
{
    struct Case
    {
        double mSpan;
        float mMiddle;
        int mKeys;
    };
    // 1/60 s split in two is the smallest step: untested. A deviation of exactly the tolerance
    // adds nothing; beyond it a key at the midpoint.
    const Case lCases[] = {{1.0 / 60, 5.0f, 2}, {1.0, 0.25f, 2}, {1.0, 0.5f, 3}};
    for (const Case& lCase : lCases)
    {
        // The curve is 0 throughout, so the deviation at the midpoint equals mMiddle, compared
        // with the tolerance 0.25 passed below. For a span of 1/60 s the halves are kSmart long,
        // and even a deviation of 5 adds no key.
        KFCurve* lCurve = Curve({{0.0, 0.0f}, {lCase.mSpan, 0.0f}});
        KFCurve* lReference = Curve({{0.0, 0.0f}, {lCase.mSpan / 2, lCase.mMiddle}, {lCase.mSpan, 0.0f}});
        KFCURVE_IncreaseFidelityRecursive(EkzTime(0), lCurve->KeyGetTime(1), lCurve, lReference, 0.25, 2, false,
                                          EkzTime(kSmart), 1.0, false, nullptr, nullptr);
        EXPECT_EQ(lCurve->KeyGetCount(), lCase.mKeys);
        lCurve->Destroy();
        lReference->Destroy();
    }
}

TEST_F(KFCurvePlotTest, ConstantMergeReproducesNextAndStandardKeys)
{
    const int kConstant = KFCURVE_INTERPOLATION_CONSTANT;
    const int kNext = KFCURVE_INTERPOLATION_CONSTANT | KFCURVE_CONSTANT_NEXT;
    struct Case
    {
        int mBaseFlags;
        int mLayerFlags;
        double mLayerSecond;
        std::vector<EkzLongLong> mTimes;
        int mFirstFlags;
    };
    // In row 2 the values at 1 s give 1 + 10 = 11, but just after it the layer's next-type key
    // already gives 20 while the base holds 1, so a second key of 21 is needed kSmart later. In
    // row 3 the layer's key comes 1/240 s after the base's, half of kSmart, and the two become one
    // key.
    const Case lCases[] = {
        {kNext, kNext, 1.0, {kSecond}, kNext},
        {kConstant, kNext, 1.0, {kSecond, kSecond + kSmart}, kConstant},
        {kConstant, kConstant, 1.0 + 1.0 / 240, {kSecond}, kConstant},
    };
    for (const Case& lCase : lCases)
    {
        KFCurveNode* lNode = Own(Channel("V", 0));
        Key(lNode->FCurveGet(), 1.0, 1.0f, lCase.mBaseFlags);
        // Past the stop at 1.5 s, so not merged, yet needed as the value that a next-type key at 1
        // s jumps to.
        Key(lNode->FCurveGet(), 2.0, 2.0f, kConstant);
        KFCurveNode* lLayer = lNode->LayerCreate(1, true);
        Key(lLayer->FCurveGet(), lCase.mLayerSecond, 10.0f, lCase.mLayerFlags);
        Key(lLayer->FCurveGet(), 3.0, 20.0f, kConstant);
        KFCurveNode* lTarget = Own(lNode->CloneTemplate(false, false, false, -1));
        lTarget->CreateFCurve();
        KFCURVE_ConstantCurveMerge(lTarget, lNode, EkzTime(0), EkzTime(kSecond + kSecond / 2));
        KFCurve* lCurve = lTarget->FCurveGet();
        EXPECT_EQ(Times(lCurve), lCase.mTimes);
        EXPECT_EQ(lCurve->KeyGet(0).mFlags & (KFCURVE_INTERPOLATION_ALL | KFCURVE_CONSTANT_NEXT), lCase.mFirstFlags);
        EXPECT_FLOAT_EQ(lCurve->KeyGetValue(0), 11.0f);
        if (lCase.mTimes.size() > 1)
        {
            EXPECT_FLOAT_EQ(lCurve->KeyGetValue(1), lNode->FCurveGet()->Evaluate(EkzTime(kSecond + kSmart)) +
                                                        lLayer->FCurveGet()->Evaluate(EkzTime(kSecond + kSmart)));
        }
    }
    // No key at or after start: nothing is merged.
    KFCurveNode* lLate = Own(Channel("V", 0));
    Key(lLate->FCurveGet(), 1.0, 1.0f, kConstant);
    KFCurveNode* lEmpty = Own(lLate->CloneTemplate(false, false, false, -1));
    lEmpty->CreateFCurve();
    KFCURVE_ConstantCurveMerge(lEmpty, lLate, EkzTime(2 * kSecond), EkzTime(3 * kSecond));
    EXPECT_EQ(lEmpty->FCurveGet()->KeyGetCount(), 0);
}

TEST_F(KFCurvePlotTest, DenseGridEndsAtTheFirstSamplePastStop)
{
    // Stops on the grid and off it must end alike: the last sample is the first one strictly after
    // the stop, so 9 s and 10 s both give a key at 12 s.
    for (EkzLongLong lStop : {9 * kSecond, 10 * kSecond})
    {
        KFCurveNode* lNode = Chain({0, 1});
        KFCurveNode* lOutput = Own(Compound("T", KFCL_ADD, {0, 0, 0}));
        KFCurve_PlotInLayers(lNode, nullptr, 0, 0, EkzTime(0), EkzTime(lStop), EkzTime(3 * kSecond), lOutput,
                             nullptr, false, nullptr);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(Times(lOutput->Get(i)->FCurveGet()),
                      (std::vector<EkzLongLong>{0, 3 * kSecond, 6 * kSecond, 9 * kSecond, 12 * kSecond}));
        EXPECT_FLOAT_EQ(lOutput->Get(0)->FCurveGet()->KeyGetValue(0), 1.0f);
    }
}

TEST_F(KFCurvePlotTest, SmartPlotSamplesAroundSourceKeys)
{
    KFCurveNode* lNode = Own(Channel("V", 0));
    Key(lNode->FCurveGet(), 0.0, 0.0f);
    Key(lNode->FCurveGet(), 1.0, 5.0f);
    KSmartPlotOptions lOptions;
    lOptions.mSmartPlotEnabled = true;
    lOptions.mBreakTangents = false;
    lOptions.mIncreaseFidelity = false;
    KFCurveNode* lSparse = Own(Channel("V", 0));
    KFCurve_PlotInLayers(lNode, nullptr, 0, 0, EkzTime(0), EkzTime(2 * kSecond), EkzTime(kSecond / 30), lSparse,
                         nullptr, false, &lOptions);
    // In the sparse result the helper samples around the keys do not remain, just the two source
    // key times.
    EXPECT_EQ(Times(lSparse->FCurveGet()), (std::vector<EkzLongLong>{0, kSecond}));

    lOptions.mKeepDensePlot = true;
    KFCurveNode* lDense = Own(Channel("V", 0));
    KFCurve_PlotInLayers(lNode, nullptr, 0, 0, EkzTime(0), EkzTime(2 * kSecond), EkzTime(kSecond / 30), lDense,
                         nullptr, false, &lOptions);
    const std::vector<EkzLongLong> lTimes = Times(lDense->FCurveGet());
    // The grid through 2 s and one sample past it, and the three around the key at 1 s.
    EXPECT_EQ(lTimes.size(), 62u + 3u);
    // The grid has 61 samples from 0 to 2 s plus one after, 62 in total. The key at 1 s already
    // lies on it, as 30 periods; the additions are kSmart and the points kSmart before and after 1
    // s.
    for (EkzLongLong lExtra : {kSmart, kSecond - kSmart, kSecond, kSecond + kSmart})
        EXPECT_NE(std::find(lTimes.begin(), lTimes.end(), lExtra), lTimes.end()) << lExtra;

    // With the refinement on, the sparse curve still passes through the source keys.
    lOptions.mKeepDensePlot = false;
    lOptions.mBreakTangents = true;
    lOptions.mIncreaseFidelity = true;
    KFCurveNode* lRefined = Own(Channel("V", 0));
    KFCurve_PlotInLayers(lNode, nullptr, 0, 0, EkzTime(0), EkzTime(2 * kSecond), EkzTime(kSecond / 30), lRefined,
                         nullptr, false, &lOptions);
    KFCurve* lCurve = lRefined->FCurveGet();
    for (double lSecond : {0.0, 0.5, 1.0, 1.5})
        EXPECT_NEAR(lCurve->Evaluate(Seconds(lSecond)), lNode->FCurveGet()->Evaluate(Seconds(lSecond)), 0.25);
}

TEST_F(KFCurvePlotTest, WriteLayerCreatesTheMissingLayer)
{
    KFCurveNode* lNode = Chain({0, 1, 3});
    // Layer 2 is absent but has a neighbour above, so it is created between 1 and 3. The sum of
    // the other layers, 0 + 1 + 3 = 4, is written to it.
    KFCurve_PlotInLayers(lNode, nullptr, 2, KFCURVE_PLOT_WRITE_LAYER, EkzTime(0), EkzTime(kSecond),
                         EkzTime(kSecond / 2), nullptr, nullptr, false, nullptr);
    EXPECT_EQ(Ids(lNode), (std::vector<int>{0, 1, 2, 3}));
    KFCurve* lWritten = lNode->LayerGet(2)->Get(0)->FCurveGet();
    ASSERT_GT(lWritten->KeyGetCount(), 0);
    EXPECT_FLOAT_EQ(lWritten->Evaluate(EkzTime(kSecond / 2)), 4.0f);

    // Here id 2 would come after the last layer: no layer is made and no key is written to the
    // others.
    KFCurveNode* lShort = Chain({0, 1});
    KFCurve_PlotInLayers(lShort, nullptr, 2, KFCURVE_PLOT_WRITE_LAYER, EkzTime(0), EkzTime(kSecond),
                         EkzTime(kSecond / 2), nullptr, nullptr, false, nullptr);
    EXPECT_EQ(Ids(lShort), (std::vector<int>{0, 1}));
    EXPECT_EQ(lShort->Get(0)->FCurveGet()->KeyGetCount(), 0);
    EXPECT_EQ(lShort->LayerGet(1)->Get(0)->FCurveGet()->KeyGetCount(), 0);
}

TEST_F(KFCurvePlotTest, ReplaceAndRemoveBakesTheLayersIntoTheBase)
{
    KFCurveNode* lNode = Own(Compound("T", KFCL_ADD, {0, 0, 0}));
    KFCurveNode* lLayer = lNode->LayerCreate(1, true);
    for (int c = 0; c < 3; ++c)
    {
        Key(lNode->Get(c)->FCurveGet(), 0.0, 1.0f + c, KFCURVE_INTERPOLATION_CUBIC | KFCURVE_TANGEANT_AUTO);
        Key(lNode->Get(c)->FCurveGet(), 1.0, 3.0f * c, KFCURVE_INTERPOLATION_CUBIC | KFCURVE_TANGEANT_AUTO);
        Key(lLayer->Get(c)->FCurveGet(), 0.2, 0.5f, KFCURVE_INTERPOLATION_LINEAR);
        Key(lLayer->Get(c)->FCurveGet(), 0.9, -2.0f * c, KFCURVE_INTERPOLATION_LINEAR);
    }
    const float lColor[3] = {0.1f, 0.2f, 0.3f};
    lNode->Get(0)->FCurveGet()->SetColor(lColor);
    lNode->Get(0)->FCurveGet()->SetWasData(7);
    // Taken before the plot, which overwrites the base and removes layer 1, so the original sum
    // can still be evaluated.
    KFCurveNode* lExpected = Own(lNode->Copy());
    EkzArray<int, 16> lIds;
    lIds.Add(0);
    lIds.Add(1);
    const EkzTime lPeriod(kSecond / 30);
    KFCurve_PlotInLayers(lNode, &lIds, 0, KFCURVE_PLOT_REPLACE_LAYER | KFCURVE_PLOT_REMOVE_LAYERS, EkzTime(0),
                         EkzTime(kSecond), lPeriod, nullptr, nullptr, false, nullptr);
    EXPECT_EQ(Ids(lNode), (std::vector<int>{0}));
    // Replacing the keys must keep the curve's color and data.
    EXPECT_EQ(lNode->Get(0)->FCurveGet()->GetColor()[2], 0.3f);
    EXPECT_EQ(lNode->Get(0)->FCurveGet()->GetWasData(), 7);
    // Compared at the plot's own sample times, where the baked curve has keys; the test makes no
    // claim about the times in between.
    for (EkzLongLong lTicks = 0; lTicks <= kSecond; lTicks += lPeriod.Get())
    {
        double lSum[4] = {0, 0, 0, 0};
        lExpected->GeneralEvaluate(lSum, EkzTime(lTicks));
        double lBaked[4] = {0, 0, 0, 0};
        lNode->GeneralEvaluate(lBaked, EkzTime(lTicks));
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(lBaked[c], lSum[c], 1e-5) << lTicks << " " << c;
    }
}

TEST_F(KFCurvePlotTest, OutputNodeTakesTheCurvesAloneAndLayersStay)
{
    KFCurveNode* lNode = Chain({0, 1});
    KFCurveNode* lOutput = Own(Compound("T", KFCL_ADD, {0, 0, 0}));
    KFCurve_PlotInLayers(lNode, nullptr, 1, KFCURVE_PLOT_REPLACE_LAYER, EkzTime(0), EkzTime(kSecond),
                         EkzTime(kSecond / 2), lOutput, nullptr, false, nullptr);
    // Samples at 0, 0.5 and 1 s, and the one past the stop.
    EXPECT_EQ(lOutput->Get(0)->FCurveGet()->KeyGetCount(), 4);
    EXPECT_EQ(Ids(lNode), (std::vector<int>{0, 1}));
    // Given an output node, the replace flag leaves layer 1 alone: no keys, constant still 1.
    EXPECT_EQ(lNode->LayerGet(1)->Get(0)->FCurveGet()->KeyGetCount(), 0);
    EXPECT_FLOAT_EQ(lNode->LayerGet(1)->Get(0)->FCurveGet()->GetValue(), 1.0f);
}

TEST_F(KFCurvePlotTest, TimeWarpAndResetOnly)
{
    KFCurveNode* lNode = Own(Channel("V", 0));
    Key(lNode->FCurveGet(), 0.0, 0.0f);
    Key(lNode->FCurveGet(), 4.0, 4.0f);
    KFCurveNode* lLayer = lNode->LayerCreate(1, true);
    Key(lLayer->FCurveGet(), 0.0, 1.0f);
    Key(lLayer->FCurveGet(), 4.0, 1.0f);
    // The warp doubles time.
    KFCurveNode* lWarp = KFCurveNodeCreate("Warp", nullptr, 0, 0);
    lWarp->FCurveSet(Curve({{0.0, 0.0f}, {10.0, 20.0f}}), true);
    lNode->TimeWarpSet(lWarp);
    KFCurveNode* lOutput = Own(Channel("V", 0));
    KFCurve_PlotInLayers(lNode, nullptr, 0, 0, EkzTime(0), EkzTime(kSecond), EkzTime(kSecond / 2), lOutput, nullptr,
                         true, nullptr);
    // Key 1 is the sample at 0.5 s, which the warp reads at 1 s: 1 from the base plus 1 from the
    // layer. With the warp argument false, the same output is plotted again and gives 0.5 + 1 =
    // 1.5.
    EXPECT_FLOAT_EQ(lOutput->FCurveGet()->KeyGetValue(1), 2.0f);
    KFCurve_PlotInLayers(lNode, nullptr, 0, 0, EkzTime(0), EkzTime(kSecond), EkzTime(kSecond / 2), lOutput, nullptr,
                         false, nullptr);
    EXPECT_FLOAT_EQ(lOutput->FCurveGet()->KeyGetValue(1), 1.5f);
    lNode->TimeWarpSet(nullptr);

    // Flags 6: the listed layers are reset to neutral over the span, none is removed.
    KFCurveNode* lChain = Own(Compound("T", KFCL_ADD, {0, 0, 0}));
    KFCurveNode* lTop = lChain->LayerCreate(1, true);
    Key(lTop->Get(0)->FCurveGet(), 0.0, 5.0f);
    Key(lTop->Get(0)->FCurveGet(), 2.0, 5.0f);
    Key(lTop->Get(0)->FCurveGet(), 4.0, 5.0f);
    EkzArray<int, 16> lIds;
    lIds.Add(1);
    KFCurveNode* lBaked = Own(Compound("T", KFCL_ADD, {0, 0, 0}));
    KFCurve_PlotInLayers(lChain, &lIds, 0, KFCURVE_PLOT_RESET_LAYERS | KFCURVE_PLOT_REMOVE_LAYERS, Seconds(1),
                         Seconds(3), EkzTime(kSecond), lBaked, nullptr, false, nullptr);
    EXPECT_EQ(Ids(lChain), (std::vector<int>{0, 1}));
    // The bake still sees the layer's 5, so sampling has to come before the reset.
    EXPECT_FLOAT_EQ(lBaked->Get(0)->FCurveGet()->KeyGetValue(0), 5.0f);
    EXPECT_NEAR(lTop->Get(0)->FCurveGet()->Evaluate(Seconds(2)), 0.0, 1e-6);
    // 4 s lies beyond the stop at 3 s, so the reset must not reach that key.
    EXPECT_FLOAT_EQ(lTop->Get(0)->FCurveGet()->Evaluate(Seconds(4)), 5.0f);
}

TEST_F(KFCurvePlotTest, PlotThatWouldNotEndChangesNothing)
{
    KFCurveNode* lNode = Chain({0, 1});
    KFCurveNode* lOutput = Own(Compound("T", KFCL_ADD, {0, 0, 0}));
    struct Case
    {
        EkzTime mStart;
        EkzTime mStop;
        EkzTime mPeriod;
    };
    // With a period of 0 or -3 time would never advance to the stop, and the infinite span would
    // take far too many samples. The same nodes serve every row because no row may change them.
    const Case lCases[] = {{EkzTime(0), EkzTime(kSecond), EkzTime(0)},
                           {EkzTime(0), EkzTime(kSecond), EkzTime(-3)},
                           {EKZSDK_TIME_MINUS_INFINITE, EKZSDK_TIME_INFINITE, EkzTime(kSecond / 30)}};
    for (const Case& lCase : lCases)
    {
        KFCurve_PlotInLayers(lNode, nullptr, 1, KFCURVE_PLOT_REPLACE_LAYER | KFCURVE_PLOT_RESET_LAYERS, lCase.mStart,
                             lCase.mStop, lCase.mPeriod, lOutput, nullptr, false, nullptr);
        EXPECT_EQ(lOutput->Get(0)->FCurveGet()->KeyGetCount(), 0);
        EXPECT_EQ(Ids(lNode), (std::vector<int>{0, 1}));
    }
}

TEST_F(KFCurvePlotTest, NodesOfManyChannelsKeepEveryChannel)
{
    // Six channels go past the four that a quaternion needs, so a value buffer fixed at four would
    // be too small.
    KFCurveNode* lNode = Own(Compound("T", KFCL_ADD, {1, 2, 3, 4, 5, 6}));
    SetChannels(lNode->LayerCreate(1, true), {10, 20, 30, 40, 50, 60});
    KFCurveNode* lOutput = Own(Compound("T", KFCL_ADD, {0, 0, 0, 0, 0, 0}));
    KFCurve_PlotInLayers(lNode, nullptr, 0, 0, EkzTime(0), EkzTime(kSecond), EkzTime(kSecond), lOutput, nullptr,
                         false, nullptr);
    for (int c = 0; c < 6; ++c)
        EXPECT_FLOAT_EQ(lOutput->Get(c)->FCurveGet()->KeyGetValue(0), 11.0f * (c + 1));

    // Solving layer 1 for a target of 100 on every channel.
    KFCurveNode* lSolveFor = Own(Compound("T", KFCL_ADD, {100, 100, 100, 100, 100, 100}));
    KFCurveNode* lSolved = Own(Compound("T", KFCL_ADD, {0, 0, 0, 0, 0, 0}));
    KFCurve_PlotInLayers(lNode, nullptr, 1, 0, EkzTime(0), EkzTime(kSecond), EkzTime(kSecond), lSolved, lSolveFor,
                         false, nullptr);
    // The base holds c + 1, so layer 1 needs 100 - (c + 1), from 99 down to 94; its own values of
    // 10 to 60 are left out.
    for (int c = 0; c < 6; ++c)
        EXPECT_FLOAT_EQ(lSolved->Get(c)->FCurveGet()->KeyGetValue(0), 100.0f - (c + 1));
}
} // namespace
