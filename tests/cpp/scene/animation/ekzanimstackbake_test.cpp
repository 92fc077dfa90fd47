/*
 * Checks BakeLayers, which samples the blended result of a stack's layers at a fixed period and
 * leaves a single base layer with the sampled curves. The fixture adds an upper layer to the stack
 * and makes a different stack current, so each bake runs on a stack that isn't the current one.
 * Successful bakes are judged by the keys, curve nodes and time span they leave. Refused bakes are
 * judged by comparing a text snapshot of the stack taken before and after the call.
 */
#include "ekzsdk/scene/animation/ekzanimstack.h"

#include "ekzsdk/core/ekzdatatypes.h"
#include "ekzsdk/core/ekzquery.h"
#include "ekzsdk/scene/animation/ekzanimevalclassic.h"

#include "scene/animation/animtestscene.h"

#include <cstdint>
#include <string>
#include <vector>

namespace
{
class EkzAnimStackBakeTest : public AnimTestScene
{
protected:
    void SetUp() override
    {
        // The base set-up has to run first, because the lines below use the scene and the stack it
        // makes.
        AnimTestScene::SetUp();
        mEvaluator = mScene->GetAnimationEvaluator();
        mUpper = EkzAnimLayer::Create(mStack, "upper");
        mOther = EkzAnimStack::Create(mScene, "other");
        EkzAnimLayer::Create(mOther, "other base");
        // With another stack current, a bake that switches stacks to evaluate and doesn't switch
        // back is caught.
        mScene->SetCurrentAnimationStack(mOther);
    }
    // Every channel of a new curve node of the property in the layer, keyed linearly.
    EkzAnimCurveNode* Animate(EkzProperty& pProperty, EkzAnimLayer* pLayer,
                              std::initializer_list<std::pair<double, float>> pKeys)
    {
        EkzAnimCurveNode* lNode = pLayer->CreateCurveNode(pProperty);
        // CreateCurveNode may return null, and the loop condition then skips the channels and null
        // is returned. Curve is called anew on each pass, so no two channels share a curve object.
        for (unsigned int c = 0; lNode && c < lNode->GetChannelsCount(); ++c)
            lNode->ConnectToChannel(Curve(pKeys), c);
        return lNode;
    }
    static std::vector<EkzAnimCurveNode*> CurveNodes(EkzAnimLayer* pLayer)
    {
        std::vector<EkzAnimCurveNode*> lNodes;
        // With the criteria the index counts curve nodes alone, so the cast below holds even if
        // the layer has other kinds of sources. The nodes come in connection order.
        const EkzCriteria lCriteria = EkzCriteria::ObjectType(EkzAnimCurveNode::ClassId);
        for (int i = 0; i < pLayer->RootProperty.GetSrcObjectCount(lCriteria); ++i)
            lNodes.push_back(static_cast<EkzAnimCurveNode*>(pLayer->RootProperty.GetSrcObject(lCriteria, i)));
        return lNodes;
    }
    int LayerCount() const { return mStack->RootProperty.GetSrcObjectCount(EkzCriteria::ObjectType(EkzAnimLayer::ClassId)); }
    // The stack key for key: layers, curve nodes, curves and their keys, and the current stack.
    std::string Snapshot()
    {
        // Needs a current stack, since its name is read without a null check.
        std::string lText = "current " + std::string(mScene->GetCurrentAnimationStack()->GetName()) + "\n";
        const EkzCriteria lLayers = EkzCriteria::ObjectType(EkzAnimLayer::ClassId);
        for (int l = 0; l < LayerCount(); ++l)
        {
            EkzAnimLayer* lLayer = static_cast<EkzAnimLayer*>(mStack->RootProperty.GetSrcObject(lLayers, l));
            lText += "layer " + std::string(lLayer->GetName()) + "\n";
            for (EkzAnimCurveNode* lNode : CurveNodes(lLayer))
            {
                // The first destination property is the one the node drives, so the text would
                // also show a node that was moved to a different property.
                lText += " node " + std::string(lNode->GetName()) + " of " +
                         lNode->RootProperty.GetDstProperty(0).GetName().Buffer() + "\n";
                for (unsigned int c = 0; c < lNode->GetChannelsCount(); ++c)
                {
                    for (int k = 0; k < lNode->GetCurveCount(c); ++k)
                    {
                        EkzAnimCurve* lCurve = lNode->GetCurve(c, static_cast<unsigned int>(k));
                        lText += "  curve";
                        // Times are written as whole ticks, values with the six decimals of
                        // std::to_string, so a smaller change in a value goes unseen. Layer
                        // settings such as the weight and the stack's time spans aren't in the
                        // text either.
                        for (int i = 0; i < lCurve->KeyGetCount(); ++i)
                            lText += " " + std::to_string(lCurve->KeyGetTime(i).Get()) + "=" +
                                     std::to_string(lCurve->KeyGetValue(i));
                        lText += "\n";
                    }
                }
            }
        }
        return lText;
    }

    EkzAnimEvaluator* mEvaluator = nullptr;
    EkzAnimLayer* mUpper = nullptr;
    EkzAnimStack* mOther = nullptr;
};
} // namespace

TEST_F(EkzAnimStackBakeTest, SampleTimesRunToTheFirstAtOrAfterTheStop)
{
    struct Row
    {
        EkzLongLong mStart, mStop, mPeriod;
        std::vector<EkzLongLong> mTimes;
    };
    // From 0 to 10 in steps of 3 the samples run 0, 3, 6, 9 and then 12, the first at or past the
    // stop. A stop of 9 is hit exactly and gets no extra sample. A stop at or before the start
    // still gives one key, at the start.
    const Row lRows[] = {
        {0, 10, 3, {0, 3, 6, 9, 12}},
        {0, 9, 3, {0, 3, 6, 9}},
        {5, 5, 3, {5}},
        {5, 2, 3, {5}},
        {-4, 2, 4, {-4, 0, 4}},
    };
    for (const Row& lRow : lRows)
    {
        // A successful bake leaves one layer, and a stack with one layer is refused, so each row
        // needs a new upper layer. The new node keeps the rows apart: what earlier rows baked
        // stays on their own nodes.
        EkzAnimLayer* lUpper = EkzAnimLayer::Create(mStack, "upper");
        EkzNode* lNode = EkzNode::Create(mScene, "sampled");
        Animate(lNode->Visibility, lUpper, {{0.0, 1.0f}});
        ASSERT_TRUE(mStack->BakeLayers(mEvaluator, EkzTime(lRow.mStart), EkzTime(lRow.mStop), EkzTime(lRow.mPeriod)))
            << lRow.mStart << " " << lRow.mStop;
        // The curve was keyed in the upper layer, but the result is looked up in the base layer,
        // where the bake puts it. The false argument asks for an existing node and creates none.
        EkzAnimCurveNode* lBaked = lNode->Visibility.GetCurveNode(mLayer, false);
        ASSERT_NE(lBaked, nullptr);
        EkzAnimCurve* lCurve = lBaked->GetCurve(0u);
        // The count is asserted first because the loop below reads as many keys as the row
        // expects.
        ASSERT_EQ(lCurve->KeyGetCount(), static_cast<int>(lRow.mTimes.size())) << lRow.mStart << " " << lRow.mStop;
        for (size_t i = 0; i < lRow.mTimes.size(); ++i)
            EXPECT_EQ(lCurve->KeyGetTime(static_cast<int>(i)).Get(), lRow.mTimes[i]);
    }
}

TEST_F(EkzAnimStackBakeTest, TwoLayersBecomeOne)
{
    const EkzTime lSecond = Seconds(1.0);
    Animate(mNode->LclTranslation, mLayer, {{0.0, 0.0f}, {2.0, 4.0f}});
    mUpper->Weight.Set(50.0);
    Animate(mNode->LclTranslation, mUpper, {{0.0, 2.0f}, {2.0, 2.0f}});
    // By channel, each axis is weighted by itself, so the expected angle is a plain product. The
    // upper layer runs from 10 to 30, which is 20 after one second, and half of that is 10.
    mUpper->RotationAccumulationMode.Set(EkzAnimLayer::eRotationByChannel);
    Animate(mNode->LclRotation, mUpper, {{0.0, 10.0f}, {2.0, 30.0f}});
    // Animated once, in the base layer: kept as it is.
    EkzAnimCurveNode* lKept = Animate(mNode->LclScaling, mLayer, {{0.0, 3.0f}});
    // Animated twice in the base layer and nowhere else: baked.
    EkzProperty lAmount = EkzProperty::Create(mNode, EkzDoubleDT, "Amount");
    // Without this flag the layer would refuse to make curve nodes for the property.
    lAmount.ModifyFlag(EkzPropertyFlags::eAnimatable, true);
    EkzAnimCurveNode* lTwiceA = Animate(lAmount, mLayer, {{0.0, 1.0f}});
    EkzAnimCurveNode* lTwiceB = Animate(lAmount, mLayer, {{0.0, 2.0f}});
    (void)lTwiceB;

    // The stack's span is set to one second while the bake covers two, so that the change of span
    // can be seen below.
    mStack->SetLocalTimeSpan(EkzTimeSpan(EkzTime(0), lSecond));
    ASSERT_TRUE(mStack->BakeLayers(mEvaluator, EkzTime(0), lSecond * 2, lSecond));
    EXPECT_EQ(mScene->GetCurrentAnimationStack(), mOther);
    EXPECT_EQ(LayerCount(), 1);

    // Four nodes are left: the kept scaling one and new ones for translation, rotation and Amount.
    const std::vector<EkzAnimCurveNode*> lNodes = CurveNodes(mLayer);
    ASSERT_EQ(lNodes.size(), 4u);
    // The same object, not an equal one. It comes first because the base layer's translation node,
    // which was made before it, has been replaced by a later one.
    EXPECT_EQ(lNodes[0], lKept);
    EkzAnimCurveNode* lT = mNode->LclTranslation.GetCurveNode(mLayer, false);
    ASSERT_NE(lT, nullptr);
    EXPECT_STREQ(lT->GetName(), "T");
    ASSERT_EQ(lT->GetChannelsCount(), 3u);
    // At 0, 1 and 2 seconds the base layer gives 0, 2 and 4. The upper layer is a constant 2 at a
    // weight of 50 and is additive by default, so it adds 1 to each.
    const float lExpected[3] = {1.0f, 3.0f, 5.0f};
    for (unsigned int c = 0; c < 3; ++c)
    {
        EkzAnimCurve* lCurve = lT->GetCurve(c);
        ASSERT_EQ(lCurve->KeyGetCount(), 3);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(lCurve->KeyGetValue(k), lExpected[k], 1e-6) << c << " " << k;
    }
    EkzAnimCurveNode* lR = mNode->LclRotation.GetCurveNode(mLayer, false);
    ASSERT_NE(lR, nullptr);
    EXPECT_NEAR(lR->GetCurve(2u)->KeyGetValue(1), 10.0f, 1e-4);
    EkzAnimCurveNode* lA = lAmount.GetCurveNode(mLayer, false);
    ASSERT_NE(lA, nullptr);
    EXPECT_NE(lA, lTwiceA);
    // Only the first curve node of a layer counts.
    EXPECT_NEAR(lA->GetCurve(0u)->KeyGetValue(0), 1.0f, 1e-6);

    // The span became that of the curves.
    EXPECT_EQ(mStack->GetLocalTimeSpan().GetStart(), EkzTime(0));
    EXPECT_EQ(mStack->GetLocalTimeSpan().GetStop(), lSecond * 2);
    // The baked stack evaluates as the blend did.
    mScene->SetCurrentAnimationStack(mStack);
    EXPECT_NEAR(mEvaluator->GetNodeLocalTranslation(mNode, lSecond)[0], 3.0, 1e-6);
}

TEST_F(EkzAnimStackBakeTest, AMatchingSpanIsLeftAsItIs)
{
    // Only the upper layer animates this property, so it has to be baked down and the bake
    // succeeds.
    Animate(mNode->Visibility, mUpper, {{0.0, 1.0f}, {5.0, 1.0f}});
    mStack->SetLocalTimeSpan(EkzTimeSpan(EkzTime(0), EkzTime(10)));
    // The samples fall at 0, 3, 6, 9 and 12. The stack's span already equals the baked range, so
    // its stop stays at 10 and isn't stretched to the last key.
    ASSERT_TRUE(mStack->BakeLayers(mEvaluator, EkzTime(0), EkzTime(10), EkzTime(3)));
    EXPECT_EQ(mStack->GetLocalTimeSpan().GetStop(), EkzTime(10));
}

TEST_F(EkzAnimStackBakeTest, ARefusedBakeChangesNothing)
{
    Animate(mNode->LclTranslation, mLayer, {{0.0, 0.0f}, {2.0, 4.0f}});
    Animate(mNode->LclTranslation, mUpper, {{0.0, 2.0f}, {2.0, 2.0f}});
    EkzScene* lElsewhere = EkzScene::Create(mManager, "elsewhere");
    const EkzTime lSecond = Seconds(1.0);
    struct Row
    {
        const char* mName;
        EkzAnimEvaluator* mEvaluator;
        EkzLongLong mStart, mStop, mPeriod;
    };
    // The last two rows need few samples but overflow 64-bit time. With a period of 2^62 - 2, two
    // steps reach 2^63 - 4, still short of the stop at 2^63 - 2, and a third no longer fits. In
    // the last row the difference between stop and start is itself too large.
    const Row lRows[] = {
        {"no evaluator", nullptr, 0, lSecond.Get(), 1000},
        {"the manager's evaluator", mManager->GetDefaultAnimationEvaluator(), 0, lSecond.Get(), 1000},
        {"another scene's evaluator", lElsewhere->GetAnimationEvaluator(), 0, lSecond.Get(), 1000},
        {"a zero period", mEvaluator, 0, lSecond.Get(), 0},
        {"a negative period", mEvaluator, 0, lSecond.Get(), -3},
        {"more samples than a curve holds", mEvaluator, 0, INT64_MAX - 1, 1},
        {"samples past the end of time", mEvaluator, 0, INT64_MAX - 1, INT64_MAX / 2 - 1},
        {"the whole range", mEvaluator, -INT64_MAX, INT64_MAX - 1, INT64_MAX / 2},
    };
    // One snapshot serves all rows, because no refused call may change anything for the next.
    const std::string lBefore = Snapshot();
    for (const Row& lRow : lRows)
    {
        EXPECT_FALSE(mStack->BakeLayers(lRow.mEvaluator, EkzTime(lRow.mStart), EkzTime(lRow.mStop),
                                        EkzTime(lRow.mPeriod)))
            << lRow.mName;
        EXPECT_EQ(Snapshot(), lBefore) << lRow.mName;
    }

    // A property that cannot take a new curve node: everything made is taken back.
    EkzProperty lFixed = EkzProperty::Create(mNode, EkzDoubleDT, "Fixed");
    // CreateCurveNode refuses a property that isn't animatable, so the node is built and connected
    // by hand. That gives the bake a property it has to sample but cannot give a new curve node.
    EkzAnimCurveNode* lRaw = EkzAnimCurveNode::Create(mScene, "raw");
    lRaw->AddChannel<double>("X", 0.0);
    lRaw->ConnectToChannel(Curve({{0.0, 5.0f}}), 0u);
    mUpper->AddMember(lRaw);
    lFixed.ConnectSrcObject(lRaw);
    ASSERT_FALSE(lFixed.GetFlag(EkzPropertyFlags::eAnimatable));
    const std::string lWithRaw = Snapshot();
    // Counts the scene's own objects, because a leftover curve or curve node that is in no layer
    // would be missing from the snapshot.
    const int lObjects = mScene->RootProperty.GetSrcObjectCount();
    EXPECT_FALSE(mStack->BakeLayers(mEvaluator, EkzTime(0), lSecond, EkzTime(lSecond.Get() / 4)));
    EXPECT_EQ(Snapshot(), lWithRaw);
    EXPECT_EQ(mScene->RootProperty.GetSrcObjectCount(), lObjects);

    // One layer, or nothing animated: refused, the current stack back.
    mUpper->Destroy();
    // Destroying the upper layer changed the stack, so the earlier snapshots no longer fit.
    const std::string lOneLayer = Snapshot();
    EXPECT_FALSE(mStack->BakeLayers(mEvaluator, EkzTime(0), lSecond, lSecond));
    EXPECT_EQ(Snapshot(), lOneLayer);
    // The second layer rules out the layer count as the reason: this stack is refused because
    // nothing in it is animated.
    EkzAnimLayer::Create(mOther, "empty");
    EXPECT_FALSE(mOther->BakeLayers(mEvaluator, EkzTime(0), lSecond, lSecond));
    EXPECT_EQ(mScene->GetCurrentAnimationStack(), mOther);
    // Made on the manager, this stack belongs to no scene, and its two layers again rule out the
    // layer count.
    EkzAnimStack* lLoose = EkzAnimStack::Create(mManager, "loose");
    EkzAnimLayer::Create(lLoose, "a");
    EkzAnimLayer::Create(lLoose, "b");
    EXPECT_FALSE(lLoose->BakeLayers(mEvaluator, EkzTime(0), lSecond, lSecond));
}

TEST_F(EkzAnimStackBakeTest, ACurveNodeInTwoLayersIsDestroyedOnce)
{
    EkzAnimCurveNode* lShared = Animate(mNode->Visibility, mLayer, {{0.0, 1.0f}});
    // The node now belongs to both layers. A bake that gathers old nodes layer by layer meets it
    // twice and must still destroy it once.
    mUpper->AddMember(lShared);
    ASSERT_TRUE(mStack->BakeLayers(mEvaluator, EkzTime(0), EkzTime(10), EkzTime(5)));
    EXPECT_EQ(LayerCount(), 1);
    EXPECT_EQ(CurveNodes(mLayer).size(), 1u);
    // From 0 to 10 in steps of 5 gives samples at 0, 5 and 10.
    EXPECT_EQ(mNode->Visibility.GetCurveNode(mLayer, false)->GetCurve(0u)->KeyGetCount(), 3);
}
