/*
 * Checks how a KFCurveNode keeps its layers: a linked chain that starts at the base node, id 0,
 * and rises in id order. The tests build small nodes through the fixture, change the chain by
 * creating, removing or copying layers, then read it back as a list of ids. Node pointers are
 * compared as well, to see whether a layer was reused or made anew. A layer that is unlinked, or a
 * curve that comes from a ranged copy, belongs to the test that received it.
 */
#include "ekzsdk/scene/animation/kfcurvenode.h"

#include "scene/animation/kfcurvenodefixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
class KFCurveNodeLayerTest : public KFCurveNodeFixture
{
protected:
    // Follows LayerGet() without an argument, which gives the next layer, until it returns null.
    // The walk begins at pNode itself, so a base with layers 1 and 3 gives {0, 1, 3}.
    static std::vector<int> Chain(KFCurveNode* pNode)
    {
        std::vector<int> lIds;
        for (KFCurveNode* lNode = pNode; lNode; lNode = lNode->LayerGet())
            lIds.push_back(lNode->GetLayerID());
        return lIds;
    }
    // pCount is the int registered along with the callback. The type is tested as a bit mask, so
    // an event that combines eLayer with other bits still counts.
    static void CountLayerEvents(KFCurveNode*, KFCurveNodeEvent* pEvent, void* pCount)
    {
        if (pEvent->mEventType & KFCurveNodeEvent::eLayer)
            ++*static_cast<int*>(pCount);
    }
    // A translation node with layers at the given ids.
    KFCurveNode* Layered(std::initializer_list<int> pIds, int pLayerType = KFCL_ADD)
    {
        KFCurveNode* lNode = Own(Compound("T", pLayerType, {1, 2, 3}));
        for (int lId : pIds)
            lNode->CreateLayerAt(lId);
        return lNode;
    }
};
} // namespace

TEST_F(KFCurveNodeLayerTest, NodeWithoutTheMultiLayerBitIsItsOnlyLayer)
{
    KFCurveNode* lNode = Own(Compound("T", KFCL_ADD, {0, 0, 0}));
    // With the bit cleared, lookups for id 3 come back to the node itself or to id 0, and neither
    // creation call adds a layer.
    lNode->SetMultiLayer(false);
    EXPECT_EQ(lNode->GetLayerNode(3), lNode);
    EXPECT_EQ(lNode->LayerCreate(3, true), nullptr);
    lNode->CreateLayerAt(3);
    EXPECT_EQ(lNode->LayerGet(), nullptr);
    EXPECT_EQ(lNode->GetCorrectLayerID(3), 0);
    EXPECT_EQ(lNode->GetCorrectLayer(3, true), lNode);
}

TEST_F(KFCurveNodeLayerTest, CreateLayerAtInsertsInOrderAndPostsOnTheBase)
{
    KFCurveNode* lNode = Layered({1, 3});
    ASSERT_EQ(Chain(lNode), (std::vector<int>{0, 1, 3}));
    int lEvents = 0;
    // Registered after the first two layers exist, so the count covers later insertions alone.
    lNode->CallbackRegister(CountLayerEvents, &lEvents);
    KFCurveNode* lThree = lNode->LayerGet(3);

    lNode->CreateLayerAt(2);
    EXPECT_EQ(Chain(lNode), (std::vector<int>{0, 1, 2, 3}));
    // Layer 2 is linked in front of the existing layer 3 object, which is kept rather than
    // rebuilt.
    EXPECT_EQ(lNode->LayerGet(2)->LayerGet(), lThree);
    EXPECT_GT(lEvents, 0);
    lEvents = 0;
    // An id already in the chain changes nothing and posts no layer event.
    lNode->CreateLayerAt(3);
    EXPECT_EQ(lEvents, 0);
    EXPECT_EQ(Chain(lNode), (std::vector<int>{0, 1, 2, 3}));
    lNode->CreateLayerAt(5);
    EXPECT_EQ(Chain(lNode), (std::vector<int>{0, 1, 2, 3, 5}));
    lNode->CreateLayerAt(0);
    EXPECT_EQ(Chain(lNode), (std::vector<int>{0, 1, 2, 3, 5}));

    for (KFCurveNode* lLayer = lNode->LayerGet(); lLayer; lLayer = lLayer->LayerGet())
    {
        // Layers point back to the base, not to the layer before them, and their channels carry
        // the layer's id too.
        EXPECT_EQ(lLayer->ObjectLayerGet(), lNode);
        EXPECT_EQ(lLayer->GetCount(), 3);
        EXPECT_EQ(lLayer->Get(0)->GetLayerID(), lLayer->GetLayerID());
    }
    EXPECT_EQ(lNode->LayerGet(4), nullptr);
    EXPECT_EQ(lNode->GetPreviousLayer(2), lNode->LayerGet(1));
    // The id need not exist: in 0, 1, 2, 3, 5 the nearest layer below 4 is 3.
    EXPECT_EQ(lNode->GetPreviousLayer(4), lThree);
    EXPECT_EQ(lNode->GetPreviousLayer(0), nullptr);
    // The call with false must come first, since the one with true adds layer 4 to the chain.
    EXPECT_EQ(lNode->GetCorrectLayer(4, false), nullptr);
    EXPECT_EQ(lNode->GetCorrectLayer(4, true)->GetLayerID(), 4);
}

TEST_F(KFCurveNodeLayerTest, RemoveLayerUnlinksOrDestroys)
{
    KFCurveNode* lNode = Layered({1, 3});
    // With false the layer is unlinked and handed to the caller, who must then own it. Its next
    // link is cleared, but it still names its old base.
    KFCurveNode* lOne = lNode->RemoveLayer(1, false);
    ASSERT_NE(lOne, nullptr);
    Own(lOne);
    EXPECT_EQ(lOne->LayerGet(), nullptr);
    EXPECT_EQ(lOne->ObjectLayerGet(), lNode);
    EXPECT_EQ(Chain(lNode), (std::vector<int>{0, 3}));
    // Null comes back for the base, for an unknown id and for a layer that was destroyed, so the
    // chain has to be read to tell them apart.
    EXPECT_EQ(lNode->RemoveLayer(0, true), nullptr);
    EXPECT_EQ(lNode->RemoveLayer(7, true), nullptr);
    EXPECT_EQ(lNode->RemoveLayer(3, true), nullptr);
    EXPECT_EQ(Chain(lNode), (std::vector<int>{0}));
}

TEST_F(KFCurveNodeLayerTest, NewLayersStartNeutral)
{
    struct Case
    {
        int mType;
        // Also gives the number of channels: a quaternion layer has four although the base has
        // three.
        std::vector<float> mExpected;
    };
    const std::vector<Case> lCases = {{KFCL_ADD, {0, 0, 0}},
                                      {KFCL_MULT, {1, 1, 1}},
                                      {KFCL_QUAT, {0, 0, 0, 1}},
                                      {KFCL_EULER_XYZ, {0, 0, 0}}};
    for (const Case& lCase : lCases)
    {
        // The base holds 7 everywhere, so a layer that copied base values instead of starting
        // neutral would be caught.
        KFCurveNode* lNode = Own(Compound("N", 0, {7, 7, 7}));
        lNode->SetLayerType(lCase.mType, nullptr);
        float lColor[3] = {0.25f, 0.5f, 0.75f};
        lNode->Get(1)->SetColor(lColor);
        KFCurveNode* lLayer = lNode->LayerCreate(1, true);
        ASSERT_NE(lLayer, nullptr);
        ASSERT_EQ(lLayer->GetCount(), static_cast<int>(lCase.mExpected.size()));
        for (int i = 0; i < lLayer->GetCount(); ++i)
        {
            ASSERT_NE(lLayer->Get(i)->FCurveGet(), nullptr);
            EXPECT_EQ(lLayer->Get(i)->FCurveGet()->GetValue(), lCase.mExpected[static_cast<size_t>(i)])
                << lCase.mType << " " << i;
        }
        EXPECT_EQ(lLayer->Get(1)->GetColor()[2], 0.75f);
        EXPECT_EQ(lLayer->GetLayerType(), lCase.mType);
    }
}

TEST_F(KFCurveNodeLayerTest, LayerCopyMatchesTheSourceChain)
{
    KFCurveNode* lSource = Layered({2});
    SetChannels(lSource->LayerGet(2), {5, 6, 7});
    KFCurveNode* lTarget = Layered({1, 2});
    KFCurveNode* lTargetTwo = lTarget->LayerGet(2);
    // Ids absent from the source are dropped and matching ones are refilled in place: layer 1
    // goes, layer 2 keeps its node and receives 5, 6, 7.
    lTarget->LayerCopyFromRecursive(lSource, false);
    EXPECT_EQ(Chain(lTarget), (std::vector<int>{0, 2}));
    EXPECT_EQ(lTarget->LayerGet(), lTargetTwo);
    EXPECT_EQ(lTargetTwo->Get(1)->FCurveGet()->GetValue(), 6.0f);

    // Source layers missing in the target are created; target layers beyond the source's go.
    KFCurveNode* lFrom = Layered({1, 4});
    SetChannels(lFrom->LayerGet(4), {9, 9, 9});
    KFCurveNode* lInto = Layered({3});
    lInto->CopyFrom(lFrom, false);
    EXPECT_EQ(Chain(lInto), (std::vector<int>{0, 1, 4}));
    EXPECT_EQ(lInto->LayerGet(4)->Get(2)->FCurveGet()->GetValue(), 9.0f);
    KFCurveNode* lNone = Own(Compound("T", KFCL_ADD, {0, 0, 0}));
    lInto->LayerCopyFromRecursive(lNone, false);
    EXPECT_EQ(Chain(lInto), (std::vector<int>{0}));
}

TEST_F(KFCurveNodeLayerTest, LayerCopyIntoANodeThatCannotInsertStops)
{
    KFCurveNode* lSource = Layered({1});
    KFCurveNode* lTarget = Layered({3});
    // Clearing the bit leaves the existing layer 3 linked but blocks insertion, so a copy that
    // kept waiting for layer 1 would never end.
    lTarget->SetMultiLayer(false);
    // Layer 1 cannot go before layer 3: nothing is copied and the call returns.
    lTarget->LayerCopyFromRecursive(lSource, false);
    EXPECT_EQ(Chain(lTarget), (std::vector<int>{0, 3}));
}

TEST_F(KFCurveNodeLayerTest, CopyLimitsTheBaseToTheRangeAndCopiesLayersWhole)
{
    KFCurveNode* lNode = Own(Compound("T", KFCL_ADD, {1, 2, 3}));
    for (int i = 0; i < 3; ++i)
        for (int s = 0; s <= 30; s += 5)
            Key(lNode->Get(i)->FCurveGet(), s, static_cast<float>(s + i));
    KFCurveNode* lLayer = lNode->LayerCreate(1, true);
    lLayer->SetVisibility(true);
    for (int i = 0; i < 3; ++i)
        for (int s = 0; s <= 30; s += 10)
            Key(lLayer->Get(i)->FCurveGet(), s, 1.0f);
    lNode->SetCandidateTotalTime(Seconds(3));
    lNode->SetCandidateTotalMethod(2);

    KFCurveNode* lCopy = Own(lNode->Copy(Seconds(10), Seconds(20)));
    ASSERT_EQ(Chain(lCopy), (std::vector<int>{0, 1}));
    EXPECT_EQ(lCopy->GetCandidateTotalMethod(), 2);
    EXPECT_EQ(lCopy->GetCandidateTotalTime(), Seconds(3));
    EXPECT_EQ(lCopy->LayerGet()->GetFlags(), lLayer->GetFlags());
    EXPECT_EQ(lCopy->LayerGet()->ObjectLayerGet(), lCopy);
    for (int i = 0; i < 3; ++i)
    {
        KFCurve* lBase = lCopy->Get(i)->FCurveGet();
        // The base curve is what the curve's own ranged copy gives.
        KFCurve* lExpected = lNode->Get(i)->FCurveGet()->Copy(Seconds(10), Seconds(20));
        ASSERT_EQ(lBase->KeyGetCount(), lExpected->KeyGetCount());
        for (int k = 0; k < lBase->KeyGetCount(); ++k)
            EXPECT_EQ(lBase->KeyGetTime(k), lExpected->KeyGetTime(k));
        EXPECT_EQ(lBase->GetValue(), lExpected->GetValue());
        lExpected->Destroy();
        for (int k = 0; k < lBase->KeyGetCount(); ++k)
        {
            EXPECT_GE(lBase->KeyGetTime(k), Seconds(10));
            EXPECT_LE(lBase->KeyGetTime(k), Seconds(20));
        }
        // The four layer keys survive, including those at 0 and 30 s, outside the copied range.
        EXPECT_EQ(lCopy->LayerGet()->Get(i)->FCurveGet()->KeyGetCount(), 4);
    }
    // The copy owns its curves.
    EXPECT_NE(lCopy->LayerGet()->Get(0)->FCurveGet(), lLayer->Get(0)->FCurveGet());
}

TEST_F(KFCurveNodeLayerTest, CopyFromMovesOrCopiesCurves)
{
    KFCurveNode* lSource = Own(Compound("T", KFCL_ADD, {4, 5, 6}));
    Key(lSource->Get(0)->FCurveGet(), 1.0, 2.0f);
    KFCurveNode* lTarget = Own(KFCurveNodeCreate("T", nullptr, KFCL_MULT, 0));
    lTarget->Add(KFCurveNodeCreate("X", nullptr, 0, 0));
    lTarget->CopyFrom(lSource, false);
    EXPECT_EQ(lTarget->GetLayerType(), KFCL_ADD);
    ASSERT_NE(lTarget->Get(0)->FCurveGet(), nullptr);
    EXPECT_EQ(lTarget->Get(0)->FCurveGet()->KeyGetCount(), 1);
    EXPECT_NE(lTarget->Get(0)->FCurveGet(), lSource->Get(0)->FCurveGet());

    // Read before the move, because CopyFrom with true leaves the source channel without a curve.
    KFCurve* lMoved = lSource->Get(0)->FCurveGet();
    lTarget->CopyFrom(lSource, true);
    EXPECT_EQ(lTarget->Get(0)->FCurveGet(), lMoved);
    EXPECT_EQ(lSource->Get(0)->FCurveGet(), nullptr);

    KFCurveNode* lLayerSource = Own(Compound("T", KFCL_ADD, {8, 8, 8}));
    KFCurveNode* lLayered = Layered({});
    // The layer takes the requested id 2, not the source's own. A second call finds layer 2 and
    // returns the same node.
    KFCurveNode* lInserted = lLayered->InsertOrCopyLayer(2, lLayerSource);
    ASSERT_NE(lInserted, nullptr);
    EXPECT_EQ(lInserted->GetLayerID(), 2);
    EXPECT_EQ(lInserted->Get(0)->FCurveGet()->GetValue(), 8.0f);
    EXPECT_EQ(lLayered->InsertOrCopyLayer(2, lLayerSource), lInserted);
}
