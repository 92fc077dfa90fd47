/*
 * Checks how a curve node splits a wanted total among its layers, holds it as a pending candidate
 * and turns it into keys. Most tests build a base node with one layer on top, then hand over a
 * total and read back what is left for one layer. A total given through CandidateSet stays pending
 * on the node until it is keyed or cleared, so the order of set, convert, key and clear calls
 * matters. Returned pointers are compared too, as they tell how many values a call consumed or
 * wrote.
 */
#include "ekzsdk/scene/animation/kfcurvenode.h"

#include "scene/animation/kfcurvenodefixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
class KFCurveNodeCandidateTest : public KFCurveNodeFixture
{
protected:
    // A node of the layer type with base channels at pBase and layer 1 channels at pLayer.
    KFCurveNode* TwoLayers(int pLayerType, std::initializer_list<float> pBase,
                           std::initializer_list<float> pLayer)
    {
        // Only the base is registered for destruction; the layer hangs on its chain and must not
        // be passed to Own as well.
        KFCurveNode* lNode = Own(Compound("N", pLayerType, pBase));
        KFCurveNode* lLayer = lNode->LayerCreate(1, true);
        // SetChannels dereferences one child per value, so pLayer may not hold more values than
        // the layer has channels.
        SetChannels(lLayer, pLayer);
        return lNode;
    }
};

TEST_F(KFCurveNodeCandidateTest, SolvesTheTargetLayerForTheTotal)
{
    struct Case
    {
        int mType;
        float mOther;
        double mTotal;
        double mExpected;
    };
    // A multiplicative layer whose other layers give 0 keeps its own value (1 here).
    const Case lCases[] = {
        {KFCL_ADD, 3, 10, 7}, {KFCL_NOLAYER, -2, 1, 3}, {KFCL_MULT, 2, 10, 5}, {KFCL_MULT, 0, 10, 1}};
    for (const Case& lCase : lCases)
    {
        KFCurveNode* lNode = TwoLayers(lCase.mType, {lCase.mOther}, {1});
        double lTotal[] = {lCase.mTotal};
        // The -1 fill matches no expected result, so a slot that was not written shows up.
        double lOut[4] = {-1, -1, -1, -1};
        lNode->ComputeCandidateForLayer(lOut, lTotal, Seconds(1), 1);
        EXPECT_DOUBLE_EQ(lOut[0], lCase.mExpected) << lCase.mType << " " << lCase.mOther;
        EXPECT_TRUE(std::isfinite(lOut[0]));
    }
}

TEST_F(KFCurveNodeCandidateTest, EulerLayerComposesToTheTotal)
{
    // Both rotations turn about Z only, so the angles simply add: 50 in total less 30 in the base
    // leaves 20 for the layer.
    KFCurveNode* lNode = TwoLayers(KFCL_EULER_XYZ, {0, 0, 30}, {0, 0, 0});
    double lTotal[] = {0, 0, 50};
    double lOut[4] = {};
    lNode->ComputeCandidateForLayer(lOut, lTotal, Seconds(0), 1);
    EXPECT_NEAR(lOut[0], 0.0, 1e-9);
    EXPECT_NEAR(lOut[1], 0.0, 1e-9);
    EXPECT_NEAR(lOut[2], 20.0, 1e-9);
    double lValues[4] = {};
    // Three angles are written although the buffer has room for four.
    EXPECT_EQ(lNode->CandidateEvaluateSpecificLayer(lValues, Seconds(0), 1), lValues + 3);
}

TEST_F(KFCurveNodeCandidateTest, TotalCandidateBecomesKeysOfALayer)
{
    KFCurveNode* lNode = TwoLayers(KFCL_ADD, {3}, {0});
    // The key on the base channel is what keeps the total pending; an unkeyed channel would take
    // its value immediately.
    Key(lNode->Get(0)->FCurveGet(), 0.0, 3.0f);
    double lValues[] = {10};
    EXPECT_EQ(lNode->CandidateSet(Seconds(1), lValues), lValues + 1);
    EXPECT_TRUE(lNode->IsCandidate());
    EXPECT_EQ(lNode->GetCandidateTotalValue()[0], 10.0);
    // The keyed base channel keeps only the total; layer 1's curve gets no value yet.
    EXPECT_EQ(lNode->LayerGet()->Get(0)->FCurveGet()->GetValue(), 0.0f);

    // Takes the other layers out of the pending total: 10 less the base's 3 gives layer 1 its 7.
    lNode->FromTotalCandidateToSpecificCandidate(1);
    EXPECT_EQ(lNode->GetCandidateSpecificMethod(), 3);
    EkzTime lTime;
    double lLayerValues[4] = {};
    lNode->CandidateGetSpecificLayer(lLayerValues, lTime, 1);
    EXPECT_DOUBLE_EQ(lLayerValues[0], 7.0);
    EXPECT_EQ(lTime, Seconds(1));

    // Keys layer 1 alone at 1 s; the specific value found above becomes the key and the pending
    // state ends.
    ASSERT_TRUE(lNode->CandidateKey(nullptr, 1, nullptr, false, KFCURVE_INTERPOLATION_LINEAR, 0, 0, false,
                                    Seconds(1)));
    KFCurve* lLayerCurve = lNode->LayerGet()->Get(0)->FCurveGet();
    ASSERT_EQ(lLayerCurve->KeyGetCount(), 1);
    EXPECT_EQ(lLayerCurve->KeyGetTime(0), Seconds(1));
    EXPECT_FLOAT_EQ(lLayerCurve->KeyGetValue(0), 7.0f);
    EXPECT_FALSE(lNode->IsCandidate());
}

TEST_F(KFCurveNodeCandidateTest, UnkeyedChannelsTakeTheirValueAtOnce)
{
    KFCurveNode* lNode = TwoLayers(KFCL_ADD, {1, 2}, {0, 0});
    // X is keyed and Y is not, so one call shows both behaviours: X waits, while Y writes 6 - 2 =
    // 4 into layer 1.
    Key(lNode->Get(0)->FCurveGet(), 0.0, 1.0f);
    double lValues[] = {5, 6};
    lNode->CandidateSet(Seconds(1), lValues, 1);
    KFCurveNode* lLayer = lNode->LayerGet();
    EXPECT_EQ(lLayer->Get(0)->FCurveGet()->GetValue(), 0.0f);
    EXPECT_EQ(lLayer->Get(1)->FCurveGet()->GetValue(), 4.0f);
    EXPECT_FALSE(lLayer->Get(1)->FCurveGet()->IsCandidate());

    // A layer node takes no total candidate.
    double lMore[] = {1, 1};
    // Getting the same pointer back means that no value was consumed.
    EXPECT_EQ(lLayer->CandidateSet(Seconds(1), lMore), lMore);
    EXPECT_FALSE(lLayer->IsCandidate());
}

TEST_F(KFCurveNodeCandidateTest, MissingLayerGivesNeutralValues)
{
    KFCurveNode* lNode = TwoLayers(KFCL_MULT, {2}, {1});
    lNode->SetCandidateSpecificMethod(1);
    double lOut[4] = {-1, -1, -1, -1};
    EkzTime lTime;
    // Layer 5 does not exist, so the result is null, yet the slot still changes from -1 to 1, the
    // value that leaves a product unchanged.
    EXPECT_EQ(lNode->CandidateGetSpecificLayer(lOut, lTime, 5), nullptr);
    EXPECT_EQ(lOut[0], 1.0);
}

TEST_F(KFCurveNodeCandidateTest, KeyingAtAnInfiniteTimeOnlyClears)
{
    KFCurveNode* lNode = TwoLayers(KFCL_ADD, {0}, {0});
    lNode->Get(0)->FCurveGet()->CandidateSet(Seconds(1), 4.0);
    // No time is passed here. The call reports success and drops the candidate, but adds no key.
    EXPECT_TRUE(lNode->CandidateKey());
    EXPECT_EQ(lNode->KeyGetCount(true), 0);
    EXPECT_FALSE(lNode->Get(0)->FCurveGet()->IsCandidate());
}

TEST_F(KFCurveNodeCandidateTest, StateRestoresCandidatesOfEveryChildAndDropsNewLayers)
{
    KFCurveNode* lNode = Own(Compound("N", KFCL_ADD, {1, 2, 3, 4, 5}));
    double lValues[] = {10, 20, 30, 40, 50};
    lNode->CandidateSet(Seconds(2), lValues);
    // This channel gets its own time and value, 3 s and 7.5, so its restored candidate can be told
    // from the node's total at 2 s.
    lNode->Get(4)->FCurveGet()->CandidateSet(Seconds(3), 7.5);
    KFCurveNodeCandidateState lState;
    lNode->GetCandidateState(lState);
    ASSERT_EQ(lState.mChildren.GetCount(), 5);

    lNode->CandidateClear(0, true);
    lNode->Get(4)->FCurveGet()->CandidateClear();
    // The layer is made after the state was taken, so restoring must remove it again.
    lNode->LayerCreate(3, true);
    lNode->SetCandidateState(lState, true);
    EXPECT_EQ(lNode->LayerGet(), nullptr);
    EXPECT_TRUE(lNode->IsCandidate());
    EXPECT_EQ(lNode->GetCandidateTotalTime(), Seconds(2));
    EXPECT_EQ(lNode->GetCandidateTotalValue()[3], 40.0);
    EXPECT_EQ(lNode->Get(4)->FCurveGet()->CandidateGetTime(), Seconds(3));
    EXPECT_FLOAT_EQ(static_cast<float>(lNode->Get(4)->FCurveGet()->CandidateGet()), 7.5f);
}
TEST_F(KFCurveNodeCandidateTest, ALayerOfAnotherShapeStaysInsideTheWorkingValues)
{
    // A chain read from a file may hold a layer with more channels than its base.
    KFCurveNode* lNode = TwoLayers(KFCL_ADD, {3}, {1});
    KFCurveNode* lLayer = lNode->LayerGet();
    // The layer ends up with 21 channels over a base of one, while lOut below has only four slots.
    for (int i = 0; i < 20; ++i)
        lLayer->Add(Channel("U", 2.0f));
    double lValues[] = {10};
    lNode->CandidateSet(Seconds(1), lValues, 1);
    double lOut[4] = {};
    lNode->ComputeCandidateForLayer(lOut, lValues, Seconds(1), 0);
    // The unkeyed channel took 7 in layer 1 at once, so the base is left 3.
    EXPECT_DOUBLE_EQ(lOut[0], 3.0);
    EXPECT_TRUE(lNode->CandidateKey(nullptr, 1, nullptr, false, KFCURVE_INTERPOLATION_LINEAR, 0, 0, false,
                                    Seconds(1)));
}
} // namespace
