/*
 * Checks the evaluator's cache as much as its values: which changes take effect at once, which
 * wait for a reset, and what outlives a destroyed object. The evaluator holds one evaluation state
 * for one time, with records for nodes and properties and lookups from a property and layer to a
 * curve node. Some tests read through the evaluator, others work on a state of their own or on the
 * manager's default evaluator, which belongs to no scene. Most readings leave the force flag out,
 * so they show what the cache returns; the order of readings and changes within a test therefore
 * matters.
 */
#include "ekzsdk/scene/animation/ekzanimevaluator.h"

#include "ekzsdk/core/ekzdatatypes.h"
#include "ekzsdk/scene/animation/ekzanimevalclassic.h"
#include "ekzsdk/scene/animation/ekzanimevalstate.h"

#include "scene/animation/animtestscene.h"

#include <cmath>

namespace
{
EkzDouble3 D3(const EkzPropertyValue& pValue)
{
    EkzDouble3 lValue;
    pValue.Get(&lValue, eEkzDouble3);
    return lValue;
}

EkzString Text(const EkzPropertyValue& pValue)
{
    EkzString lValue;
    pValue.Get(&lValue, eEkzString);
    return lValue;
}

class EkzAnimEvaluatorTest : public AnimTestScene
{
protected:
    void SetUp() override
    {
        AnimTestScene::SetUp();
        mEvaluator = mScene->GetAnimationEvaluator();
        ASSERT_NE(mEvaluator, nullptr);
    }
    // The X channel of the node's translation animated by a curve in the layer.
    EkzAnimCurve* AnimateX(EkzAnimLayer* pLayer, std::initializer_list<std::pair<double, float>> pKeys)
    {
        // Only channel 0 gets a curve. Y and Z are left without one, so the tests can see what an
        // unconnected channel returns.
        EkzAnimCurveNode* lT = mNode->LclTranslation.GetCurveNode(pLayer, true);
        EkzAnimCurve* lCurve = Curve(pKeys);
        lT->ConnectToChannel(lCurve, 0u);
        return lCurve;
    }
    // Reads without the force flag, so a cached value is returned as it stands.
    double X(const EkzTime& pTime) { return D3(mEvaluator->GetPropertyValue(mNode->LclTranslation, pTime))[0]; }

    EkzAnimEvaluator* mEvaluator = nullptr;
};
} // namespace

TEST_F(EkzAnimEvaluatorTest, AnAnimatedPropertyTakesItsCurvesValues)
{
    mNode->LclTranslation.Set(EkzDouble3(7.0, 8.0, 9.0));
    EkzAnimCurve* lCurve = AnimateX(mLayer, {{0.0, 1.0f}, {1.0, 3.0f}, {4.0, -2.0f}});
    // The samples run from 0 to 5 seconds, past the last key at 4, so evaluation beyond the keys
    // is compared too.
    for (int i = 0; i <= 50; ++i)
    {
        const EkzTime lTime = Seconds(i * 0.1);
        const EkzDouble3 lValue = D3(mEvaluator->GetPropertyValue(mNode->LclTranslation, lTime));
        // Exact equality holds because the curve's float is only widened to double.
        EXPECT_EQ(lValue[0], static_cast<double>(lCurve->Evaluate(lTime))) << i;
        // Channels without a curve keep the channel's static value.
        EXPECT_EQ(lValue[1], 8.0);
        EXPECT_EQ(lValue[2], 9.0);
    }
    // The property's own evaluation goes the same way.
    EXPECT_EQ(mNode->LclTranslation.EvaluateValue(Seconds(1.0))[0], 3.0);
    // Infinite time gives the static value. It also moves the cache away from one second.
    EXPECT_EQ(X(EKZSDK_TIME_INFINITE), 7.0);

    // A muted layer gives way to the static value, or to the next unmuted layer.
    EXPECT_EQ(X(Seconds(1.0)), 3.0);
    mLayer->Mute.Set(true);
    // Nothing flushes on a layer change: the cached value stands until a reset.
    EXPECT_EQ(X(Seconds(1.0)), 3.0);
    mEvaluator->Reset();
    EXPECT_EQ(X(Seconds(1.0)), 7.0);
    EkzAnimLayer* lUpper = EkzAnimLayer::Create(mStack, "upper");
    AnimateX(lUpper, {{0.0, 20.0f}});
    mEvaluator->Reset();
    // The first layer is still muted, so the upper one supplies the value.
    EXPECT_EQ(X(Seconds(1.0)), 20.0);
    lUpper->Mute.Set(true);
    mLayer->Mute.Set(false);
    mEvaluator->Reset();
    EXPECT_EQ(X(Seconds(1.0)), 3.0);

    // Disconnected, the curve node no longer animates the property.
    EkzAnimCurveNode* lT = mNode->LclTranslation.GetCurveNode(mLayer, false);
    ASSERT_TRUE(mNode->LclTranslation.DisconnectSrcObject(lT));
    // No Reset here: unlike a mute, breaking the link takes effect on the next reading.
    EXPECT_EQ(X(Seconds(1.0)), 7.0);
    // Passing false only looks the curve node up; true would create a new one.
    EXPECT_EQ(mNode->LclTranslation.GetCurveNode(mLayer, false), nullptr);
}

TEST_F(EkzAnimEvaluatorTest, WithoutAStackOrScenePropertiesKeepTheirStaticValue)
{
    mNode->LclTranslation.Set(EkzDouble3(7.0, 8.0, 9.0));
    AnimateX(mLayer, {{0.0, 1.0f}});
    EXPECT_EQ(X(Seconds(1.0)), 1.0);
    mStack->Destroy();
    ASSERT_EQ(mScene->GetCurrentAnimationStack(), nullptr);
    // Destroying the stack also takes effect without a reset, even though 1 was cached for this
    // very time.
    EXPECT_EQ(X(Seconds(1.0)), 7.0);

    // The manager's evaluator belongs to no scene.
    EkzAnimEvaluator* lDefault = mManager->GetDefaultAnimationEvaluator();
    EXPECT_EQ(D3(lDefault->GetPropertyValue(mNode->LclTranslation, Seconds(1.0)))[0], 7.0);
    // Without a scene there is no stack to take a time span from, so the time becomes zero.
    EXPECT_EQ(lDefault->ValidateTime(Seconds(3.0)), EkzTime(0));

    // A string is not evaluated: the record's default.
    EkzProperty lName = EkzProperty::Create(mNode, EkzStringDT, "Label");
    const EkzString lText("text");
    lName.Set(&lText, eEkzString);
    EXPECT_EQ(Text(mEvaluator->GetPropertyValue(lName, Seconds(1.0))), "");
    // The flag stays false, which is how a caller can tell the default from an evaluated value.
    EXPECT_FALSE(mEvaluator->GetPropertyEvalState(lName, Seconds(1.0))->mEvaluated);

    // An invalid property gets a shared empty value, never a null reference.
    EkzProperty lInvalid;
    EkzPropertyValue& lEmpty = mEvaluator->GetPropertyValue(lInvalid, Seconds(1.0));
    EXPECT_EQ(lEmpty.GetSizeOf(), 0u);
    // The same object comes back whatever the time, so callers must not treat it as their own.
    EXPECT_EQ(&mEvaluator->GetPropertyValue(lInvalid, Seconds(2.0)), &lEmpty);
    // The state's own record for an invalid property has a null value; the shared empty value
    // comes from the evaluator, not from here.
    EXPECT_EQ(mEvaluator->GetEvalState(Seconds(2.0))->GetPropertyEvalState(lInvalid)->mCurrentValue, nullptr);
}

TEST_F(EkzAnimEvaluatorTest, TheCacheHoldsOneTime)
{
    EkzNode* lChild = EkzNode::Create(mScene, "child");
    mNode->AddChild(lChild);
    mNode->LclTranslation.Set(EkzDouble3(1.0, 0.0, 0.0));
    lChild->LclTranslation.Set(EkzDouble3(0.0, 2.0, 0.0));

    const EkzTime lT1 = Seconds(1.0);
    const EkzTime lT2 = Seconds(2.0);
    EkzAMatrix& lGlobal = mEvaluator->GetNodeGlobalTransform(lChild, lT1);
    // The result is a reference into the cache, so a second request at the same time gives the
    // same address.
    EXPECT_EQ(&mEvaluator->GetNodeGlobalTransform(lChild, lT1), &lGlobal);
    EXPECT_EQ(lGlobal.GetT()[0], 1.0);
    EXPECT_EQ(lGlobal.GetT()[1], 2.0);
    // The local values come from the same evaluation as the global one: the child's own 2 without
    // the parent's 1.
    EXPECT_EQ(mEvaluator->GetNodeLocalTranslation(lChild, lT1)[1], 2.0);
    EXPECT_EQ(mEvaluator->GetNodeLocalScaling(lChild, lT1)[0], 1.0);
    EXPECT_EQ(mEvaluator->GetNodeLocalTransform(lChild, lT1).GetT()[1], 2.0);

    EkzAnimEvalState* lState = mEvaluator->GetEvalState(lT1);
    EkzNodeEvalState* lRecord = lState->GetNodeEvalState(lChild);
    EXPECT_TRUE(lRecord->mEvaluated);
    // The record points at the node's own transform and not at a copy.
    EXPECT_EQ(lRecord->mNodeTransform, &lChild->GetTransform());
    // Asking for the state at another time is enough to mark the records as stale; nothing has to
    // be evaluated. The records themselves stay where they are, so lRecord is still valid.
    mEvaluator->GetEvalState(lT2);
    EXPECT_FALSE(lRecord->mEvaluated);
    // Stale values stay readable.
    EXPECT_EQ(lRecord->mGlobalTransform.GetT()[1], 2.0);
    mEvaluator->GetNodeGlobalTransform(lChild, lT1);
    EXPECT_TRUE(lRecord->mEvaluated);

    // A write flushes the node's record only; its ancestors stay evaluated.
    EkzNodeEvalState* lParentRecord = lState->GetNodeEvalState(mNode);
    ASSERT_TRUE(lParentRecord->mEvaluated);
    // The next request recomputes the child alone and takes the parent's part from its record.
    lChild->LclTranslation.Set(EkzDouble3(0.0, 5.0, 0.0));
    EXPECT_FALSE(lRecord->mEvaluated);
    EXPECT_TRUE(lParentRecord->mEvaluated);
    EXPECT_EQ(mEvaluator->GetNodeGlobalTransform(lChild, lT1).GetT()[1], 5.0);

    // Records are keyed by node and time: another pivot set needs the force flag.
    lChild->SetRotationOffset(EkzNode::eDestinationPivot, EkzVector4(0.0, 0.0, 3.0));
    // Flushed by hand, so that the next request really evaluates with the destination set.
    mEvaluator->Flush(lChild);
    EXPECT_EQ(mEvaluator->GetNodeGlobalTransform(lChild, lT1, EkzNode::eDestinationPivot).GetT()[2], 3.0);
    // Still 3 although the source set is asked for: the record does not remember which set it was
    // made with.
    EXPECT_EQ(mEvaluator->GetNodeGlobalTransform(lChild, lT1, EkzNode::eSourcePivot).GetT()[2], 3.0);
    EXPECT_EQ(mEvaluator->GetNodeGlobalTransform(lChild, lT1, EkzNode::eSourcePivot, false, true).GetT()[2], 0.0);

    // The state object survives the reset but its records do not, so lRecord and lParentRecord are
    // not read from here on.
    mEvaluator->Reset();
    EXPECT_EQ(lState->GetTime(), EKZSDK_TIME_INFINITE);
    EXPECT_EQ(lState->GetNodeStateCount(), 0);
    EXPECT_EQ(lState->GetPropertyStateCount(), 0);
}

TEST_F(EkzAnimEvaluatorTest, StateRecordsAndLookups)
{
    // This state belongs to no evaluator, so the test decides when it is flushed.
    EkzAnimEvalState lState;
    EXPECT_EQ(lState.GetTime(), EKZSDK_TIME_INFINITE);
    EkzNodeEvalState* lRecord = lState.GetNodeEvalState(mNode);
    EXPECT_FALSE(lRecord->mEvaluated);
    // A new record starts with a scaling of zero, not one, so its values mean nothing until
    // mEvaluated is set.
    EXPECT_TRUE(lRecord->mLocalScaling == EkzVector4(0.0, 0.0, 0.0, 0.0));
    EXPECT_TRUE(lRecord->mGlobalTransform == EkzAMatrix());
    EXPECT_EQ(lState.GetNodeEvalState(mNode), lRecord);
    // Flushing null, or a node without a record, does nothing and creates no record; the count
    // stays at 1.
    lState.Flush(static_cast<EkzNode*>(nullptr));
    EkzNode* lOther = EkzNode::Create(mScene, "other");
    lState.Flush(lOther);
    EXPECT_EQ(lState.GetNodeStateCount(), 1);

    // Only found curve nodes are stored; each layer keeps its own.
    EXPECT_EQ(lState.GetPropertyCurveNode(mNode->LclRotation, mLayer), nullptr);
    // A miss is not stored. Otherwise the curve nodes created next would not be found without a
    // flush.
    EXPECT_EQ(lState.GetCurveNodeLookupCount(), 0);
    EkzAnimLayer* lUpper = EkzAnimLayer::Create(mStack, "upper");
    EkzAnimCurveNode* lBase = mLayer->CreateCurveNode(mNode->LclRotation);
    EkzAnimCurveNode* lTop = lUpper->CreateCurveNode(mNode->LclRotation);
    EXPECT_EQ(lState.GetPropertyCurveNode(mNode->LclRotation, mLayer), lBase);
    EXPECT_EQ(lState.GetPropertyCurveNode(mNode->LclRotation, lUpper), lTop);
    // The count goes by property: both layers' answers share one entry.
    EXPECT_EQ(lState.GetCurveNodeLookupCount(), 1);
    // The stored answer stands until the property is flushed.
    mNode->LclRotation.DisconnectSrcObject(lBase);
    // Breaking the link does not reach this separate state, so it still returns the disconnected
    // node.
    EXPECT_EQ(lState.GetPropertyCurveNode(mNode->LclRotation, mLayer), lBase);
    lState.Flush(mNode->LclRotation);
    // The flush drops the property's answers for both layers together.
    EXPECT_EQ(lState.GetCurveNodeLookupCount(), 0);
    EXPECT_EQ(lState.GetPropertyCurveNode(mNode->LclRotation, mLayer), nullptr);

    // A destroyed curve node or layer leaves the lookups of every evaluator.
    EXPECT_EQ(mEvaluator->GetPropertyCurveNode(mNode->LclRotation, lUpper), lTop);
    EXPECT_EQ(lState.GetPropertyCurveNode(mNode->LclRotation, lUpper), lTop);
    lTop->Destroy();
    EXPECT_EQ(mEvaluator->GetPropertyCurveNode(mNode->LclRotation, lUpper), nullptr);
    // Destroying the curve node does reach the separate state, which would otherwise hand out a
    // dangling pointer.
    EXPECT_EQ(lState.GetPropertyCurveNode(mNode->LclRotation, lUpper), nullptr);
    EkzAnimCurveNode* lAgain = lUpper->CreateCurveNode(mNode->LclRotation);
    EXPECT_EQ(lState.GetPropertyCurveNode(mNode->LclRotation, lUpper), lAgain);
    lUpper->Destroy();
    // Only the destroyed layer's answer goes; the property's entry remains and is still counted.
    EXPECT_EQ(lState.GetCurveNodeLookupCount(), 1);

    lState.Reset();
    EXPECT_EQ(lState.GetNodeStateCount(), 0);
    EXPECT_EQ(lState.GetCurveNodeLookupCount(), 0);
}

TEST_F(EkzAnimEvaluatorTest, TheCurveNodeLookupTakesTheFirstObjectLinkOfTheLayer)
{
    EkzProperty& lProperty = mNode->LclRotation;
    EkzAnimLayer* lUpper = EkzAnimLayer::Create(mStack, "upper");
    // A channel of a curve node of the layer links a property, not the curve node itself.
    EkzAnimCurveNode* lByChannel = EkzAnimCurveNode::CreateTypedCurveNode(mNode->LclTranslation, mScene);
    ASSERT_NE(lByChannel, nullptr);
    mLayer->AddMember(lByChannel);
    // lByChannel is a member of mLayer, but the link starts at its channel property, so the lookup
    // must not return it.
    ASSERT_TRUE(lProperty.ConnectSrc(lByChannel->GetChannel("X")));
    // A long list: curves, and curve nodes of no layer or of the upper one.
    EkzAnimCurveNode* lFirstUpper = nullptr;
    for (int i = 0; i < 40; ++i)
    {
        ASSERT_TRUE(lProperty.ConnectSrcObject(Curve({{0.0, 1.0f}})));
        EkzAnimCurveNode* lElsewhere = EkzAnimCurveNode::Create(mScene, "");
        // Members of the upper layer come at i = 2, 5, 8 and so on, so its first match lies behind
        // curves and curve nodes without a layer.
        if (i % 3 == 2)
        {
            lUpper->AddMember(lElsewhere);
            if (!lFirstUpper)
                lFirstUpper = lElsewhere;
        }
        ASSERT_TRUE(lProperty.ConnectSrcObject(lElsewhere));
    }
    {
        // The scope gives these lookups a state of their own, so none of the stored answers reach
        // the checks below.
        EkzAnimEvalState lState;
        EXPECT_EQ(lState.GetPropertyCurveNode(lProperty, mLayer), nullptr);
        EXPECT_EQ(lState.GetPropertyCurveNode(lProperty, lUpper), lFirstUpper);
    }
    // The order of the links decides, not the order of membership.
    EkzAnimCurveNode* lFirst = EkzAnimCurveNode::Create(mScene, "first");
    EkzAnimCurveNode* lSecond = EkzAnimCurveNode::Create(mScene, "second");
    // Added in the opposite order to the links made below, so the two orders would give different
    // answers.
    mLayer->AddMember(lSecond);
    mLayer->AddMember(lFirst);
    ASSERT_TRUE(lProperty.ConnectSrcObject(lFirst));
    ASSERT_TRUE(lProperty.ConnectSrcObject(lSecond));
    EkzAnimEvalState lState;
    EXPECT_EQ(lState.GetPropertyCurveNode(lProperty, mLayer), lFirst);
    lProperty.DisconnectSrcObject(lFirst);
    // Without this flush the stored lFirst would be returned.
    lState.Flush(lProperty);
    EXPECT_EQ(lState.GetPropertyCurveNode(lProperty, mLayer), lSecond);
    EXPECT_EQ(lState.GetPropertyCurveNode(lProperty, lUpper), lFirstUpper);
}

TEST_F(EkzAnimEvaluatorTest, RecordsOfADestroyedObjectAreNotInherited)
{
    // Whatever address a new node gets, its record is its own.
    for (int i = 0; i < 8; ++i)
    {
        EkzNode* lNode = EkzNode::Create(mScene, "temp");
        // A new value on each pass, read at the same time each pass: a record left by the node
        // before, at a reused address, would show that node's number.
        lNode->LclTranslation.Set(EkzDouble3(i, 0.0, 0.0));
        EXPECT_EQ(mEvaluator->GetNodeLocalTranslation(lNode, Seconds(1.0))[0], i);
        EXPECT_EQ(D3(mEvaluator->GetPropertyValue(lNode->LclTranslation, Seconds(1.0)))[0], i);
        lNode->Destroy();
    }
}

TEST_F(EkzAnimEvaluatorTest, ValidateTimeClampsToTheCurrentStack)
{
    // The span runs from 10 to 20, so 5 rises to 10, 25 falls to 20 and 15 passes unchanged.
    mStack->SetLocalTimeSpan(EkzTimeSpan(EkzTime(10), EkzTime(20)));
    EXPECT_EQ(mEvaluator->ValidateTime(EkzTime(5)), EkzTime(10));
    EXPECT_EQ(mEvaluator->ValidateTime(EkzTime(15)), EkzTime(15));
    EXPECT_EQ(mEvaluator->ValidateTime(EkzTime(25)), EkzTime(20));
    mStack->Destroy();
    EXPECT_EQ(mEvaluator->ValidateTime(EkzTime(15)), EkzTime(0));
    EkzAnimEvalClassic* lLoose = EkzAnimEvalClassic::Create(mManager, "loose");
    EXPECT_EQ(lLoose->ValidateTime(EkzTime(15)), EkzTime(0));
    // The base class cannot be instantiated; Create returns null for it.
    EXPECT_EQ(EkzAnimEvaluator::Create(mManager, "abstract"), nullptr);
    EXPECT_FALSE(lLoose->GetObjectFlags(EkzObject::eSavable));
}

TEST_F(EkzAnimEvaluatorTest, ResetReachesTheDefaultEvaluator)
{
    EkzAnimEvaluator* lDefault = mManager->GetDefaultAnimationEvaluator();
    lDefault->GetPropertyValue(mNode->Visibility, Seconds(1.0));
    EkzAnimEvalState* lState = lDefault->GetEvalState(Seconds(1.0));
    // The first reading left one record in the default evaluator's state, which gives the reset
    // something to remove.
    EXPECT_EQ(lState->GetPropertyStateCount(), 1);
    mEvaluator->Reset();
    // Resetting the scene's evaluator has emptied the default one as well, with no call made on
    // it.
    EXPECT_EQ(lState->GetPropertyStateCount(), 0);
    lDefault->GetPropertyValue(mNode->Visibility, Seconds(1.0));
    lDefault->Reset();
    EXPECT_EQ(lState->GetPropertyStateCount(), 0);
}

TEST_F(EkzAnimEvaluatorTest, LocalValuesFromAGlobalTransform)
{
    EkzAMatrix lGlobal;
    lGlobal.SetTRS(EkzVector4(1.0, 2.0, 3.0), EkzVector4(0.0, 0.0, 30.0), EkzVector4(2.0, 2.0, 2.0));
    EkzVector4 lT, lR, lS;
    // Created without a parent, so its local values must equal the global ones.
    EkzNode* lRoot = EkzNode::Create(mManager, "alone");
    mEvaluator->ComputeLocalTRSFromGlobal(lT, lR, lS, lRoot, lGlobal);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_NEAR(lT[i], (EkzVector4(1.0, 2.0, 3.0))[i], 1e-9);
        EXPECT_NEAR(lR[i], (EkzVector4(0.0, 0.0, 30.0))[i], 1e-9);
        EXPECT_NEAR(lS[i], 2.0, 1e-9);
    }
    // Under a translated parent the parent's part is taken out.
    mNode->LclTranslation.Set(EkzDouble3(1.0, 0.0, 0.0));
    EkzNode* lChild = EkzNode::Create(mScene, "child");
    mNode->AddChild(lChild);
    mEvaluator->ComputeLocalTRSFromGlobal(lT, lR, lS, lChild, lGlobal);
    // The parent's 1 is taken out of the global x of 1, which leaves 0; y stays at 2.
    EXPECT_NEAR(lT[0], 0.0, 1e-9);
    EXPECT_NEAR(lT[1], 2.0, 1e-9);
}
