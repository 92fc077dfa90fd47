/*
 * Exercises the animation curve node: how it derives channels from a property, holds curves per
 * channel, evaluates them, and mirrors itself into the engine's older KFCurveNode tree. Tests
 * typically build a typed node from a property of the fixture's mNode, connect curves made by the
 * fixture's Curve helper, and then compare channel values, evaluated results or the legacy
 * records. A typed node copies the property's shape and values but is not connected to it, so
 * tests that need the link connect it themselves. Ownership of KFCurve records matters throughout:
 * those of connected curves are shared, while channels without a curve get records made by the
 * legacy node.
 */
#include "ekzsdk/scene/animation/ekzanimcurvenode.h"

#include "ekzsdk/core/ekzdatatypes.h"
#include "ekzsdk/scene/animation/ekzanimcurvekfcurve.h"
#include "ekzsdk/scene/animation/ekzanimevaluator.h"
#include "ekzsdk/scene/animation/kfcurvenode.h"

#include "scene/animation/animtestscene.h"

#include <cstring>
#include <string>
#include <vector>

namespace
{
class EkzAnimCurveNodeTest : public AnimTestScene
{
protected:
    // Adds a property to the shared mNode and marks it animatable. Callers pick names not used
    // before in the same test, such as "M2" and "W2" beside "Matrix" and "Weight", so each call
    // yields a separate property.
    EkzProperty Make(const char* pName, const EkzDataType& pType)
    {
        EkzProperty lProperty = EkzProperty::Create(mNode, pType, pName);
        lProperty.ModifyFlag(EkzPropertyFlags::eAnimatable, true);
        return lProperty;
    }
    // Lists channel names in index order, so one comparison checks count, order and spelling
    // together. The cast is there because the count is unsigned while GetChannelName takes a
    // signed index, which lets another test pass -1.
    static std::vector<std::string> Names(const EkzAnimCurveNode* pNode)
    {
        std::vector<std::string> lNames;
        for (unsigned int i = 0; i < pNode->GetChannelsCount(); ++i)
            lNames.push_back(pNode->GetChannelName(static_cast<int>(i)).Buffer());
        return lNames;
    }
};
} // namespace

TEST_F(EkzAnimCurveNodeTest, TypedNodesMirrorThePropertysComponents)
{
    mNode->LclTranslation.Set(EkzDouble3(1.0, 2.0, 3.0));
    EkzAnimCurveNode* lT = EkzAnimCurveNode::CreateTypedCurveNode(mNode->LclTranslation, mScene);
    ASSERT_NE(lT, nullptr);
    // The node is named "T", not after the property's full name "Lcl Translation"; properties
    // without such a short form, like those in the table below, pass their own name on.
    EXPECT_STREQ(lT->GetName(), "T");
    EXPECT_EQ(Names(lT), (std::vector<std::string>{"X", "Y", "Z"}));
    EXPECT_EQ(lT->GetChannelValue<double>("Z", -1.0), 3.0);
    EXPECT_EQ(lT->GetKFCurveNodeLayerType(), 1);
    // The u suffix selects the index overload. A plain 0 is also a null pointer constant and could
    // convert to the const char* overload just as well.
    EXPECT_TRUE(lT->GetChannel(0u).GetFlag(EkzPropertyFlags::eAnimatable));
    EXPECT_EQ(lT->GetScene(), mScene);
    // Not yet tied to the property.
    EXPECT_EQ(mNode->LclTranslation.GetSrcObjectCount(), 0);

    struct Row
    {
        const char* mName;
        const EkzDataType* mType;
        std::vector<std::string> mChannels;
        int mLayerType;
    };
    // Matrix channels are named by one hexadecimal digit, row * 4 + column: row 2, column 2 is
    // element 10 and so channel "A".
    const std::vector<std::string> lMatrix{"0", "1", "2", "3", "4", "5", "6", "7",
                                           "8", "9", "A", "B", "C", "D", "E", "F"};
    // A single-component property gets one channel bearing the property's name. "Weight" and "S"
    // share the same data type, yet "S" reports layer type 3, so on creation the name counts as
    // well. "Quat" and "Q" likewise have the same channels but differ in layer type.
    const Row lRows[] = {
        {"DiffuseColor", &EkzColor3DT, {"X", "Y", "Z"}, 0},
        {"Quat", &EkzDouble4DT, {"X", "Y", "Z", "W"}, 0},
        {"Q", &EkzLocalQuaternionDT, {"X", "Y", "Z", "W"}, 4},
        {"UV", &EkzDouble2DT, {"X", "Y"}, 0},
        {"Matrix", &EkzDouble4x4DT, lMatrix, 0},
        {"Weight", &EkzDoubleDT, {"Weight"}, 0},
        {"S", &EkzDoubleDT, {"S"}, 3},
    };
    for (const Row& lRow : lRows)
    {
        EkzProperty lProperty = Make(lRow.mName, *lRow.mType);
        EkzAnimCurveNode* lNode = EkzAnimCurveNode::CreateTypedCurveNode(lProperty, mScene);
        // Fatal on purpose, since the following checks dereference the node; the streamed name
        // tells which row failed.
        ASSERT_NE(lNode, nullptr) << lRow.mName;
        EXPECT_STREQ(lNode->GetName(), lRow.mName);
        EXPECT_EQ(Names(lNode), lRow.mChannels) << lRow.mName;
        EXPECT_EQ(lNode->GetKFCurveNodeLayerType(), lRow.mLayerType) << lRow.mName;
    }

    // Matrix elements in storage order; a scalar channel keeps the property's type.
    EkzProperty lMatrixProperty = Make("M2", EkzDouble4x4DT);
    EkzDouble4x4 lValue;
    // Each element holds its own storage index, so a transposed or shifted copy shows up: [1][1]
    // holds 5 and must appear in channel "5", [3][3] holds 15 and must appear in "F".
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            lValue[r][c] = r * 4 + c;
    lMatrixProperty.Set(&lValue, eEkzDouble4x4);
    EkzAnimCurveNode* lM = EkzAnimCurveNode::CreateTypedCurveNode(lMatrixProperty, mScene);
    EXPECT_EQ(lM->GetChannelValue<double>("5", -1.0), 5.0);
    EXPECT_EQ(lM->GetChannelValue<double>("F", -1.0), 15.0);
    EkzProperty lWeight = Make("W2", EkzDoubleDT);
    const double lHalf = 0.5;
    lWeight.Set(&lHalf, eEkzDouble);
    EkzAnimCurveNode* lW = EkzAnimCurveNode::CreateTypedCurveNode(lWeight, mScene);
    EXPECT_TRUE(lW->GetChannel(0u).GetPropertyDataType() == EkzDoubleDT);
    EXPECT_EQ(lW->GetChannelValue<double>(0u, -1.0), 0.5);

    // Creation needs both a scene and a valid property; lacking either, it returns null and builds
    // no node.
    EXPECT_EQ(EkzAnimCurveNode::CreateTypedCurveNode(lWeight, nullptr), nullptr);
    EkzProperty lInvalid;
    EXPECT_EQ(EkzAnimCurveNode::CreateTypedCurveNode(lInvalid, mScene), nullptr);
}

TEST_F(EkzAnimCurveNodeTest, ChannelLookupsAnswerNeutrally)
{
    EkzAnimCurveNode* lT = EkzAnimCurveNode::CreateTypedCurveNode(mNode->LclTranslation, mScene);
    EXPECT_EQ(lT->GetChannelIndex(""), 0);
    // A null name stands for the first channel here, and GetChannel below treats null the same
    // way. An unknown name is different: it yields -1, and matching is case-sensitive, so "z" does
    // not find "Z".
    EXPECT_EQ(lT->GetChannelIndex(nullptr), 0);
    EXPECT_EQ(lT->GetChannelIndex("Z"), 2);
    EXPECT_EQ(lT->GetChannelIndex("z"), -1);
    EXPECT_EQ(lT->GetChannelName(5), "");
    EXPECT_EQ(lT->GetChannelName(-1), "");
    // Index 3 is one past the last of X, Y and Z; the answer is an invalid property, not a
    // failure.
    EXPECT_FALSE(lT->GetChannel(3u).IsValid());
    EXPECT_TRUE(lT->GetChannel(static_cast<const char*>(nullptr)) == lT->GetChannel(0u));
    EXPECT_FALSE(lT->GetChannel("").IsValid());
    // For an unknown channel the caller's default comes back, here 7.0, and a write is refused
    // without creating the channel.
    EXPECT_EQ(lT->GetChannelValue<double>("Q", 7.0), 7.0);
    EXPECT_FALSE(lT->SetChannelValue<double>("Q", 1.0));

    // Added channels: refused for empty or taken names, gone again on a reset.
    EXPECT_FALSE(lT->AddChannel<double>("", 1.0));
    EXPECT_FALSE(lT->AddChannel<double>(nullptr, 1.0));
    EXPECT_FALSE(lT->AddChannel<double>("X", 1.0));
    EXPECT_TRUE(lT->AddChannel<double>("Extra", 4.0));
    EXPECT_TRUE(lT->AddChannel<EkzString>("Label", EkzString("abc")));
    // Unlike the channels taken from the property, those added by hand do not carry the animatable
    // flag.
    EXPECT_FALSE(lT->GetChannel("Extra").GetFlag(EkzPropertyFlags::eAnimatable));
    EXPECT_EQ(lT->GetChannelValue<EkzString>("Label", EkzString()), "abc");
    // Three original channels plus "Extra" and "Label" make five; the refused additions left
    // nothing behind.
    EXPECT_EQ(lT->GetChannelsCount(), 5u);
    lT->ResetChannels();
    EXPECT_EQ(Names(lT), (std::vector<std::string>{"X", "Y", "Z"}));

    // A node not built from a property has no base set of channels, so its reset goes down to zero
    // where the typed node went back to three.
    EkzAnimCurveNode* lPlain = EkzAnimCurveNode::Create(mManager, "plain");
    EXPECT_TRUE(lPlain->AddChannel<double>("A", 1.0));
    EXPECT_TRUE(lPlain->AddChannel<double>("B", 2.0));
    lPlain->ResetChannels();
    EXPECT_EQ(lPlain->GetChannelsCount(), 0u);
}

TEST_F(EkzAnimCurveNodeTest, CurvesConnectInOrderOrInFront)
{
    EkzAnimCurveNode* lT = EkzAnimCurveNode::CreateTypedCurveNode(mNode->LclTranslation, mScene);
    EkzAnimCurve* lA = Curve({{0.0, 1.0f}});
    EkzAnimCurve* lB = Curve({{0.0, 2.0f}});
    EkzAnimCurve* lC = Curve({{0.0, 3.0f}});
    // Channel 1 and "Y" are the same channel. The list grows from A to A, B by appending, then the
    // last argument true puts C in front, giving C, A, B. Position matters because the first curve
    // is the one that drives the channel.
    EXPECT_TRUE(lT->ConnectToChannel(lA, "Y"));
    EXPECT_TRUE(lT->ConnectToChannel(lB, 1u));
    EXPECT_TRUE(lT->ConnectToChannel(lC, "Y", true));
    EXPECT_EQ(lT->GetCurveCount(1), 3);
    EXPECT_EQ(lT->GetCurve(1, 0), lC);
    EXPECT_EQ(lT->GetCurve(1, 1), lA);
    EXPECT_EQ(lT->GetCurve(1, 2), lB);
    // Index 3 is one past the three connected curves and gives null.
    EXPECT_EQ(lT->GetCurve(1, 3), nullptr);
    EXPECT_FALSE(lT->ConnectToChannel(nullptr, 0u));
    EXPECT_FALSE(lT->ConnectToChannel(lA, "W"));
    // Channel 3 does not exist on a three-channel node, so nothing is disconnected and the curve
    // stays on Y.
    EXPECT_FALSE(lT->DisconnectFromChannel(lA, 3));
    EXPECT_TRUE(lT->DisconnectFromChannel(lC, 1));
    // Removing the front curve moves the remaining ones up, so A leads the channel again.
    EXPECT_EQ(lT->GetCurve(1, 0), lA);
    EXPECT_EQ(lT->GetCurveCount(7), 0);

    // A new curve starts at this node's channel value and joins the scene.
    lT->SetChannelValue<double>("Z", 4.5);
    EXPECT_EQ(lT->CreateCurve("", "Z"), nullptr);
    // The first argument must identify this node. Both the node's name "T" and the property's name
    // "Lcl Translation" are accepted, as the calls below show; another name, or an unknown
    // channel, gives null and no curve.
    EXPECT_EQ(lT->CreateCurve("Other", "Z"), nullptr);
    EXPECT_EQ(lT->CreateCurve("T", "W"), nullptr);
    EkzAnimCurve* lNew = lT->CreateCurve("Lcl Translation", "Z");
    ASSERT_NE(lNew, nullptr);
    EXPECT_EQ(lNew->GetScene(), mScene);
    EXPECT_EQ(lT->GetCurve(2), lNew);
    EXPECT_FLOAT_EQ(lNew->GetKFCurve()->GetValue(), 4.5f);
    EkzAnimCurve* lOnX = lT->CreateCurve("T", 0u);
    EXPECT_EQ(lT->GetCurve(0), lOnX);
}

TEST_F(EkzAnimCurveNodeTest, AnimationStateComesFromEachChannelsFirstCurve)
{
    EkzAnimCurveNode* lT = EkzAnimCurveNode::CreateTypedCurveNode(mNode->LclTranslation, mScene);
    EkzAnimCurve* lEmpty = EkzAnimCurve::Create(mScene, "");
    lT->ConnectToChannel(lEmpty, 0u);
    // A connected curve without keys does not count as animation; one key is enough to change the
    // answer.
    EXPECT_FALSE(lT->IsAnimated());
    lEmpty->KeyAdd(Seconds(1.0));
    EXPECT_TRUE(lT->IsAnimated());

    // Intervals only widen the span they are given.
    EkzAnimCurveNode* lNode = EkzAnimCurveNode::CreateTypedCurveNode(mNode->LclScaling, mScene);
    lNode->ConnectToChannel(Curve({{1.0, 0.0f}, {3.0, 1.0f}}), 0u);
    lNode->ConnectToChannel(Curve({{2.0, 0.0f}, {5.0, 1.0f}}), 1u);
    // The span starts inverted, so the first interval found replaces both ends. Channel 0 covers 1
    // to 3 and channel 1 covers 2 to 5, which gives 1 to 5.
    EkzTimeSpan lSpan(Seconds(10.0), Seconds(0.0));
    EXPECT_TRUE(lNode->GetAnimationInterval(lSpan));
    EXPECT_EQ(lSpan.GetStart(), Seconds(1.0));
    EXPECT_EQ(lSpan.GetStop(), Seconds(5.0));
    // Here the start already lies before the earliest key at 1, so it stays at 0 and only the stop
    // moves, to 5.
    lSpan = EkzTimeSpan(Seconds(0.0), Seconds(0.0));
    EXPECT_TRUE(lNode->GetAnimationInterval(lSpan));
    EXPECT_EQ(lSpan.GetStart(), Seconds(0.0));
    EXPECT_EQ(lSpan.GetStop(), Seconds(5.0));

    // Composite nodes: children decide, and a cycle of children ends every walk.
    EkzAnimCurveNode* lParent = EkzAnimCurveNode::Create(mManager, "parent");
    EkzAnimCurveNode* lChild = EkzAnimCurveNode::Create(mManager, "child");
    lParent->RootProperty.ConnectSrcObject(lChild);
    EXPECT_TRUE(lParent->IsComposite());
    // The child has no curves yet, so even the recursive question is answered with no.
    EXPECT_FALSE(lParent->IsAnimated(true));
    lChild->RootProperty.ConnectSrcObject(lNode);
    // Closes the loop parent, child, lNode, parent. The recursive calls below must remember
    // visited nodes or otherwise stop, or they would never return.
    lNode->RootProperty.ConnectSrcObject(lParent);
    EXPECT_TRUE(lParent->IsAnimated(true));
    // Without recursion only the parent's own channels count, and it has none; the curves sit two
    // levels down on lNode.
    EXPECT_FALSE(lParent->IsAnimated(false));
    EXPECT_EQ(lParent->Find("S"), lNode);
    EXPECT_EQ(lParent->Find("missing"), nullptr);
    EkzTimeSpan lCycleSpan(Seconds(10.0), Seconds(0.0));
    EXPECT_TRUE(lParent->GetAnimationInterval(lCycleSpan));
    EXPECT_EQ(lCycleSpan.GetStop(), Seconds(5.0));
    // Having a channel of its own ends the composite state, even though the child is still
    // connected.
    lParent->AddChannel<double>("c", 0.0);
    EXPECT_FALSE(lParent->IsComposite());

    EkzAnimCurveNode* lR = EkzAnimCurveNode::CreateTypedCurveNode(mNode->LclRotation, mScene);
    // Find looks at the node itself before its children and accepts the property's full name as
    // well as the short one used for "S" above.
    EXPECT_EQ(lR->Find("Lcl Rotation"), lR);
    EXPECT_EQ(lR->Find(""), nullptr);
}

TEST_F(EkzAnimCurveNodeTest, EvaluateTakesCurvesOrStaticValues)
{
    mNode->LclTranslation.Set(EkzDouble3(1.0, 2.0, 3.0));
    EkzAnimCurveNode* lT = EkzAnimCurveNode::CreateTypedCurveNode(mNode->LclTranslation, mScene);
    // At 1 s the X curve is halfway from 0 to 10 and gives 5. Y has no curve, so its stored 2.0 is
    // used. Z has a flat curve at 5, which overrides the stored 3.0.
    lT->ConnectToChannel(Curve({{0.0, 0.0f}, {2.0, 10.0f}}), 0u);
    lT->ConnectToChannel(Curve({{0.0, 5.0f}, {2.0, 5.0f}}), 2u);
    double lValues[3] = {};
    lT->Evaluate(lValues, Seconds(1.0));
    EXPECT_DOUBLE_EQ(lValues[0], 5.0);
    EXPECT_DOUBLE_EQ(lValues[1], 2.0);
    EXPECT_DOUBLE_EQ(lValues[2], 5.0);
    // A null output array must be tolerated; the test passes if the call simply returns.
    lT->Evaluate(nullptr, Seconds(1.0));

    // A channel added after the first evaluation is evaluated too, its curve with it.
    double lFour[4] = {};
    // Two slots cannot take the three channels present at this point, so the call is refused, as
    // it is for a null node.
    EXPECT_FALSE(EkzAnimCurveNode::EvaluateChannels(lT, lFour, 2, Seconds(1.0)));
    EXPECT_FALSE(EkzAnimCurveNode::EvaluateChannels(nullptr, lFour, 4, Seconds(1.0)));
    ASSERT_TRUE(lT->AddChannel<double>("Extra", 9.0));
    lT->ConnectToChannel(Curve({{0.0, 7.0f}, {2.0, 8.0f}}), 3u);
    // The times run forward and then back, so a result remembered from an earlier time would be
    // caught. The expected values are 7.25, 7.75 and 7.5.
    for (double lSecond : {0.5, 1.5, 1.0})
    {
        ASSERT_TRUE(EkzAnimCurveNode::EvaluateChannels(lT, lFour, 4, Seconds(lSecond)));
        EXPECT_DOUBLE_EQ(lFour[3], 7.0 + lSecond / 2.0);
    }

    // A value outside the accepted modes is refused and leaves the current mode untouched.
    EXPECT_FALSE(lT->SetQuaternionInterpolation(5));
    EXPECT_EQ(lT->GetQuaternionInterpolation(), eQuatInterpOff);
    EXPECT_TRUE(lT->SetQuaternionInterpolation(eQuatInterpSlerp));
    EXPECT_EQ(lT->GetQuaternionInterpolation(), eQuatInterpSlerp);
}

TEST_F(EkzAnimCurveNodeTest, ConnectionsFlushTheAnimatedProperty)
{
    EkzAnimEvaluator* lEvaluator = mScene->GetAnimationEvaluator();
    EkzAnimCurveNode* lT = EkzAnimCurveNode::CreateTypedCurveNode(mNode->LclTranslation, mScene);
    const EkzTime lTime = Seconds(1.0);
    // Evaluating first marks the cached state as evaluated; without that there would be nothing
    // for the connection to flush.
    lEvaluator->GetPropertyValue(mNode->LclTranslation, lTime);
    // The same state object is read after each step, so the flush has to clear the flag in place.
    // The second evaluation below sets it again, so that the disconnect is tested on its own.
    EkzPropertyEvalState* lState = lEvaluator->GetEvalState(lTime)->GetPropertyEvalState(mNode->LclTranslation);
    ASSERT_TRUE(lState->mEvaluated);
    mNode->LclTranslation.ConnectSrcObject(lT);
    EXPECT_FALSE(lState->mEvaluated);
    lEvaluator->GetPropertyValue(mNode->LclTranslation, lTime);
    ASSERT_TRUE(lState->mEvaluated);
    mNode->LclTranslation.DisconnectSrcObject(lT);
    EXPECT_FALSE(lState->mEvaluated);
}

TEST_F(EkzAnimCurveNodeTest, CopyTakesChannelsAndInterpolation)
{
    mNode->LclTranslation.Set(EkzDouble3(1.0, 2.0, 3.0));
    EkzAnimCurveNode* lT = EkzAnimCurveNode::CreateTypedCurveNode(mNode->LclTranslation, mScene);
    lT->SetQuaternionInterpolation(eQuatInterpCubic);
    EkzAnimCurveNode* lCopy = EkzAnimCurveNode::Create(mManager, "copy");
    lCopy->Copy(*lT);
    EXPECT_EQ(lCopy->GetQuaternionInterpolation(), eQuatInterpCubic);
    EXPECT_EQ(lCopy->GetChannelValue<double>("Y", 0.0), 2.0);
    lCopy->AddChannel<double>("Extra", 1.0);
    // The copy began as a plain node, whose reset would leave no channels. Three remain, so
    // copying also takes over the base set, while "Extra" is dropped.
    lCopy->ResetChannels();
    EXPECT_EQ(lCopy->GetChannelsCount(), 3u);
}

// ---------------------------------------------------------------------------------------------
// The engine's node tree.

TEST_F(EkzAnimCurveNodeTest, LegacyNodeSharesCurveRecordsAndOwnsOnlyItsOwn)
{
    mNode->LclTranslation.Set(EkzDouble3(1.0, 2.0, 3.0));
    EkzAnimCurveNode* lT = EkzAnimCurveNode::CreateTypedCurveNode(mNode->LclTranslation, mScene);
    EkzAnimCurve* lX = Curve({{0.0, 1.0f}, {1.0, 2.0f}});
    EkzAnimCurve* lZ = Curve({{0.0, 3.0f}, {1.0, 4.0f}});
    lT->ConnectToChannel(lX, 0u);
    lT->ConnectToChannel(lZ, 2u);

    // With true the call only looks up an existing legacy node; without it the node is built.
    EXPECT_EQ(lT->GetKFCurveNode(true), nullptr);
    KFCurveNode* lLegacy = lT->GetKFCurveNode();
    ASSERT_NE(lLegacy, nullptr);
    EXPECT_EQ(lLegacy->GetDataType(), KDataTypeTranslation::DataType);
    ASSERT_EQ(lLegacy->GetCount(), 3);
    EXPECT_STREQ(lLegacy->Get(1)->GetName(), "Y");
    EXPECT_EQ(lLegacy->Get(0)->FCurveGet(), lX->GetKFCurve());
    EXPECT_EQ(lLegacy->Get(2)->FCurveGet(), lZ->GetKFCurve());
    // Y has no curve, so the legacy node makes a record for it, holding the channel's value 2.0. X
    // and Z point at the records of their curves instead.
    KFCurve* lOwn = lLegacy->Get(1)->FCurveGet();
    ASSERT_NE(lOwn, nullptr);
    EXPECT_FLOAT_EQ(lOwn->GetValue(), 2.0f);
    EXPECT_FLOAT_EQ(lX->GetKFCurve()->GetValue(), 1.0f);

    // Rebuilt in place; the curves' records survive every rebuild and the release.
    EXPECT_EQ(lT->GetKFCurveNode(), lLegacy);
    EXPECT_EQ(lLegacy->GetCount(), 3);
    // Fetched anew because the call above rebuilt the entries, and the earlier pointer may no
    // longer refer to the current record.
    lOwn = lLegacy->Get(1)->FCurveGet();
    lOwn->SetValue(6.5f);
    // Carries values from the legacy records back into the channels: Y goes from 2.0 to 6.5. The
    // return value matches the node's three channels.
    EXPECT_EQ(lT->SyncChannelsWithKFCurve(), 3u);
    EXPECT_EQ(lT->GetChannelValue<double>("Y", 0.0), 6.5);

    // A channel added after the build has no entry: resetting and releasing stay in bounds.
    lT->AddChannel<double>("Extra", 1.0);
    // Indices outside the entries, above or below, must be ignored and must not disturb the
    // release that follows.
    lT->ReleaseOwnershipOfKFCurve(40);
    lT->ReleaseOwnershipOfKFCurve(-1);
    lT->ReleaseKFCurveNode();
    EXPECT_EQ(lT->GetKFCurveNode(true), nullptr);
    EXPECT_EQ(lX->KeyGetCount(), 2);
    EXPECT_EQ(lZ->KeyGetCount(), 2);
    EXPECT_FLOAT_EQ(lZ->Evaluate(Seconds(0.5)), 3.5f);

    // One channel: the legacy node holds the record itself.
    EkzProperty lWeight = EkzProperty::Create(mNode, EkzDoubleDT, "Weight");
    EkzAnimCurveNode* lW = EkzAnimCurveNode::CreateTypedCurveNode(lWeight, mScene);
    EkzAnimCurve* lCurve = Curve({{0.0, 1.0f}});
    lW->ConnectToChannel(lCurve, 0u);
    KFCurveNode* lSingle = lW->GetKFCurveNode();
    ASSERT_NE(lSingle, nullptr);
    // No child entries are made for a single channel, so the curve is read from the top node and
    // not through Get(0).
    EXPECT_EQ(lSingle->GetCount(), 0);
    EXPECT_EQ(lSingle->FCurveGet(), lCurve->GetKFCurve());
    EXPECT_EQ(lSingle->GetDataType(), KDataTypeNumber::DataType);
    // Handed over: the record is left to its new holder, who frees it.
    EkzAnimCurveNode* lBare = EkzAnimCurveNode::CreateTypedCurveNode(lWeight, mScene);
    KFCurve* lBareRecord = lBare->GetKFCurveNode()->FCurveGet();
    ASSERT_NE(lBareRecord, nullptr);
    // Ownership has to be given up before the release. In the other order the release would free
    // the record, and the Destroy at the end would act on freed memory.
    lBare->ReleaseOwnershipOfKFCurve(0);
    lBare->ReleaseKFCurveNode();
    lBareRecord->Destroy();
}

// The legacy node's record shares the object's extras with the user data: either stays
// whichever came first, and the release gives back the record only.
TEST_F(EkzAnimCurveNodeTest, TheLegacyNodeKeepsBesideUserDataWhicheverCameFirst)
{
    // Only the address is compared, so the value does not matter.
    int lData = 0;
    EkzAnimCurveNode* lDataFirst = EkzAnimCurveNode::CreateTypedCurveNode(mNode->LclTranslation, mScene);
    EkzAnimCurveNode* lNodeFirst = EkzAnimCurveNode::CreateTypedCurveNode(mNode->LclRotation, mScene);
    ASSERT_NE(lDataFirst, nullptr);
    ASSERT_NE(lNodeFirst, nullptr);
    // The two nodes do the same steps in opposite order: user data then legacy node here, legacy
    // node then user data for lNodeFirst. Neither step may displace what the other stored.
    lDataFirst->SetUserDataPtr(3, &lData);
    KFCurveNode* lAfterData = lDataFirst->GetKFCurveNode();
    KFCurveNode* lBeforeData = lNodeFirst->GetKFCurveNode();
    lNodeFirst->SetUserDataPtr(3, &lData);
    for (EkzAnimCurveNode* lCurveNode : {lDataFirst, lNodeFirst})
        EXPECT_EQ(lCurveNode->GetUserDataPtr(3), &lData) << lCurveNode->GetName();
    ASSERT_NE(lAfterData, nullptr);
    ASSERT_NE(lBeforeData, nullptr);
    EXPECT_EQ(lDataFirst->GetKFCurveNode(true), lAfterData);
    EXPECT_EQ(lNodeFirst->GetKFCurveNode(true), lBeforeData);
    EXPECT_EQ(lAfterData->GetDataType(), KDataTypeTranslation::DataType);
    EXPECT_EQ(lBeforeData->GetDataType(), KDataTypeLclRotation::DataType);
    lNodeFirst->ReleaseKFCurveNode();
    EXPECT_EQ(lNodeFirst->GetKFCurveNode(true), nullptr);
    EXPECT_EQ(lNodeFirst->GetUserDataPtr(3), &lData);
    // Made again after the release, beside the user data still there.
    KFCurveNode* lAgain = lNodeFirst->GetKFCurveNode();
    ASSERT_NE(lAgain, nullptr);
    EXPECT_EQ(lAgain->GetCount(), 3);
    EXPECT_EQ(lNodeFirst->GetUserDataPtr(3), &lData);
}

TEST_F(EkzAnimCurveNodeTest, LegacyLayerTypeFollowsTheDataTypeOnly)
{
    EkzAnimCurveNode* lNode = EkzAnimCurveNode::Create(mManager, "n");
    // The name resembles the translation property, but the type is a plain double, so the layer
    // type must be 0. Each call overwrites the previous result, which is why the value goes from 2
    // to 0 and then to 3.
    EkzProperty lFake = EkzProperty::Create(mNode, EkzDoubleDT, "Lcl Translation 2");
    lNode->SetKFCurveNodeLayerType(mNode->LclRotation);
    EXPECT_EQ(lNode->GetKFCurveNodeLayerType(), 2);
    lNode->SetKFCurveNodeLayerType(lFake);
    EXPECT_EQ(lNode->GetKFCurveNodeLayerType(), 0);
    lNode->SetKFCurveNodeLayerType(mNode->LclScaling);
    EXPECT_EQ(lNode->GetKFCurveNodeLayerType(), 3);
}

TEST_F(EkzAnimCurveNodeTest, QuaternionModeEvaluatesThroughTheLegacyNode)
{
    EkzAnimCurveNode* lR = EkzAnimCurveNode::CreateTypedCurveNode(mNode->LclRotation, mScene);
    lR->ConnectToChannel(Curve({{0.0, 0.0f}, {1.0, 0.0f}}), 0u);
    lR->ConnectToChannel(Curve({{0.0, 0.0f}, {1.0, 0.0f}}), 1u);
    lR->ConnectToChannel(Curve({{0.0, 0.0f}, {1.0, 90.0f}}), 2u);
    ASSERT_TRUE(lR->SetQuaternionInterpolation(eQuatInterpSlerp));
    // Starting from -1 makes unwritten slots visible, since X and Y are expected to be 0.
    double lValues[3] = {-1.0, -1.0, -1.0};
    lR->Evaluate(lValues, Seconds(0.5));
    // Nothing in this test asked for the legacy node, so its existence shows that Evaluate built
    // it for the quaternion mode. Z turns from 0 to 90 degrees, and half the time gives 45, within
    // a tolerance for the conversion to and from quaternions.
    EXPECT_NE(lR->GetKFCurveNode(true), nullptr);
    EXPECT_NEAR(lValues[0], 0.0, 1e-6);
    EXPECT_NEAR(lValues[1], 0.0, 1e-6);
    EXPECT_NEAR(lValues[2], 45.0, 1e-3);
}

TEST_F(EkzAnimCurveNodeTest, AllCurvesOfAStackInLayerNodeAndChannelOrder)
{
    EkzAnimLayer* lUpper = EkzAnimLayer::Create(mStack, "upper");
    // Passing true creates the curve, and what it needs on that layer, when none exists. The
    // creation order differs from the expected result: lRY is made before lOtherX but belongs to
    // the upper layer, so it must come last.
    EkzAnimCurve* lTX = mNode->LclTranslation.GetCurve(mLayer, "X", true);
    EkzAnimCurve* lTZ = mNode->LclTranslation.GetCurve(mLayer, "Z", true);
    EkzAnimCurve* lRY = mNode->LclRotation.GetCurve(lUpper, "Y", true);
    EkzNode* lOther = EkzNode::Create(mScene, "other");
    EkzAnimCurve* lOtherX = lOther->LclScaling.GetCurve(mLayer, "X", true);
    ASSERT_TRUE(lTX && lTZ && lRY && lOtherX);

    EkzArray<EkzAnimCurve*> lCurves;
    // A leftover entry shows that the function clears the array first; appending would give five
    // entries, not four.
    lCurves.Add(nullptr);
    GetAllAnimCurves(mStack, lCurves);
    ASSERT_EQ(lCurves.GetCount(), 4);
    EXPECT_EQ(lCurves[0], lTX);
    EXPECT_EQ(lCurves[1], lTZ);
    EXPECT_EQ(lCurves[2], lOtherX);
    EXPECT_EQ(lCurves[3], lRY);

    // Limited to one node, the result spans both layers but leaves out lOtherX, which belongs to
    // the other node.
    GetAllAnimCurves(mNode, mStack, lCurves);
    ASSERT_EQ(lCurves.GetCount(), 3);
    EXPECT_EQ(lCurves[0], lTX);
    EXPECT_EQ(lCurves[1], lTZ);
    EXPECT_EQ(lCurves[2], lRY);

    // A null stack or node returns before the array is cleared, so the three curves of the
    // previous call are still there.
    GetAllAnimCurves(static_cast<EkzAnimStack*>(nullptr), lCurves);
    EXPECT_EQ(lCurves.GetCount(), 3);
    GetAllAnimCurves(nullptr, mStack, lCurves);
    EXPECT_EQ(lCurves.GetCount(), 3);
}

TEST_F(EkzAnimCurveNodeTest, EvaluationFollowsChannelAndCurveChanges)
{
    mNode->LclTranslation.Set(EkzDouble3(1.0, 2.0, 3.0));
    EkzAnimCurveNode* lT = EkzAnimCurveNode::CreateTypedCurveNode(mNode->LclTranslation, mScene);
    ASSERT_NE(lT, nullptr);
    const EkzTime lAt = Seconds(1.0);
    // Evaluates at one fixed time and checks that the returned count equals the room given. EXPECT
    // is used because ASSERT returns void on failure and would not compile in a lambda that
    // returns a vector.
    auto lValues = [&](int pCount) {
        std::vector<double> lOut(static_cast<size_t>(pCount), -1.0);
        EXPECT_EQ(lT->Evaluate(lOut.data(), pCount, lAt), pCount);
        return lOut;
    };
    EXPECT_EQ(lValues(3), (std::vector<double>{1.0, 2.0, 3.0}));

    // A curve connected straight to the channel property, then taken away again.
    EkzAnimCurve* lCurve = Curve({{0.0, 7.0f}, {2.0, 7.0f}});
    // This bypasses ConnectToChannel, so the node has to notice a change made on the property
    // itself; Y switches from its stored 2.0 to the curve's 7.0.
    ASSERT_TRUE(lT->GetChannel(1u).ConnectSrcObject(lCurve));
    EXPECT_EQ(lValues(3), (std::vector<double>{1.0, 7.0, 3.0}));
    EkzAnimCurve* lFront = Curve({{0.0, 9.0f}});
    ASSERT_TRUE(lT->ConnectToChannel(lFront, 1u, true));
    EXPECT_EQ(lValues(3), (std::vector<double>{1.0, 9.0, 3.0}));
    // Destroying the leading curve also removes its connection, so the next evaluation falls back
    // to the remaining curve at 7 and must not touch the destroyed one.
    lFront->Destroy();
    EXPECT_EQ(lValues(3), (std::vector<double>{1.0, 7.0, 3.0}));
    ASSERT_TRUE(lT->GetChannel(1u).DisconnectSrcObject(lCurve));
    EXPECT_EQ(lValues(3), (std::vector<double>{1.0, 2.0, 3.0}));

    // A channel added through the node, and one made on the compound behind its back.
    ASSERT_TRUE(lT->AddChannel<double>("W", 4.0));
    EXPECT_EQ(lValues(4), (std::vector<double>{1.0, 2.0, 3.0, 4.0}));
    // The parent of a channel is the compound that holds them all, so a child created there counts
    // as a channel: W and V bring the total to five.
    EkzProperty lExtra = EkzProperty::Create(lT->GetChannel(0u).GetParent(), EkzDoubleDT, "V");
    ASSERT_TRUE(lExtra.IsValid());
    ASSERT_EQ(lT->GetChannelsCount(), 5u);
    std::vector<double> lFive(5, -1.0);
    EXPECT_EQ(lT->Evaluate(lFive.data(), 5, lAt), 5);
    // Too little room: nothing is written and the count tells how much is needed.
    double lShort[2] = {-1.0, -1.0};
    EXPECT_EQ(lT->Evaluate(lShort, 2, lAt), 5);
    EXPECT_EQ(lShort[0], -1.0);
    // Reset removes both W and V, regardless of how they were added, and the original three values
    // are kept.
    lT->ResetChannels();
    EXPECT_EQ(lValues(3), (std::vector<double>{1.0, 2.0, 3.0}));
}
