/*
 * Checks how animation layers are combined, first through the static blend functions on plain
 * arrays, then through the evaluator on a small scene. The scene tests key curves at one constant
 * value, so an expected number depends on weights, modes and mutes and not on interpolation. The
 * evaluator keeps its results for the time last asked, so a test that changes a layer or a node
 * between two readings at one time passes the force flag, or else moves to another time. The last
 * tests turn from blending to the walk along parents: limits, aiming at a target, very deep
 * chains, parent loops and pivot sets.
 */
#include "ekzsdk/scene/animation/ekzanimevalclassic.h"

#include "ekzsdk/core/ekzdatatypes.h"
#include "ekzsdk/core/math/ekzquaternion.h"
#include "ekzsdk/scene/animation/ekzanimevalstate.h"

#include "scene/animation/animtestscene.h"

#include <cmath>
#include <vector>

namespace
{
const double gsNear = 1e-9;

class EkzAnimEvalClassicTest : public AnimTestScene
{
protected:
    void SetUp() override
    {
        AnimTestScene::SetUp();
        mEvaluator = static_cast<EkzAnimEvalClassic*>(mScene->GetAnimationEvaluator());
        ASSERT_NE(mEvaluator, nullptr);
        // The cast above is unchecked, so the class id is verified before a test calls through the
        // pointer.
        ASSERT_TRUE(mEvaluator->GetClassId().Is(EkzAnimEvalClassic::ClassId));
        mValue = EkzProperty::Create(mNode, EkzDoubleDT, "Amount");
        mValue.ModifyFlag(EkzPropertyFlags::eAnimatable, true);
        // No curve in these tests holds 100, so reading 100 back means that no layer took part.
        const double lStatic = 100.0;
        mValue.Set(&lStatic, eEkzDouble);
    }
    EkzAnimLayer* Layer(const char* pName, double pWeight, int pBlendMode)
    {
        // The weight is in percent, unlike the 0 to 1 weight of the static blend functions: 50
        // here halves the layer's value. A layer made here blends above mLayer, which the stack
        // already has.
        EkzAnimLayer* lLayer = EkzAnimLayer::Create(mStack, pName);
        lLayer->Weight.Set(pWeight);
        lLayer->BlendMode.Set(pBlendMode);
        return lLayer;
    }
    // Every channel of the property's curve node in the layer held at one value.
    void Hold(EkzProperty& pProperty, EkzAnimLayer* pLayer, std::initializer_list<float> pValues)
    {
        // Passing true creates the curve node when the layer has none yet. The values go to
        // channels 0, 1, 2 in list order, and two equal keys at 0 and 10 seconds keep each channel
        // constant over the times the tests read. A failed ASSERT leaves this helper only; the
        // calling test runs on.
        EkzAnimCurveNode* lNode = pProperty.GetCurveNode(pLayer, true);
        ASSERT_NE(lNode, nullptr);
        unsigned int lChannel = 0;
        for (float lValue : pValues)
            ASSERT_TRUE(lNode->ConnectToChannel(Curve({{0.0, lValue}, {10.0, lValue}}), lChannel++));
    }
    double Amount(const EkzTime& pTime)
    {
        double lValue = 0.0;
        // The last argument forces a new evaluation. Without it, a changed weight, mode or mute
        // would go unnoticed, because the value cached for this time would be returned.
        mEvaluator->GetPropertyValue(mValue, pTime, true).Get(&lValue, eEkzDouble);
        return lValue;
    }
    static void ExpectVector(const EkzVector4& pActual, double pX, double pY, double pZ, double pTolerance = gsNear)
    {
        // The fourth component is not compared.
        EXPECT_NEAR(pActual[0], pX, pTolerance);
        EXPECT_NEAR(pActual[1], pY, pTolerance);
        EXPECT_NEAR(pActual[2], pZ, pTolerance);
    }

    EkzAnimEvalClassic* mEvaluator = nullptr;
    EkzProperty mValue;
};

struct BlendRow
{
    const char* mName;
    // The negative value cannot clash with a real accumulation mode, so one table can drive both
    // functions.
    int mAccumulation; // -1: BlendSimple; else the scaling accumulation mode
    int mMode;
    double mResult;
    double mLayer;
    double mWeight;
    double mExpected;
};
} // namespace

TEST(EkzAnimEvalClassicBlend, SimpleAndScalingFormulas)
{
    // Override drops what lies below: 10 * 0.4 = 4. Passthrough mixes the two: 5 * 0.6 + 10 * 0.4
    // = 7. Multiplying scalings uses the weight as an exponent on absolute values: 4 * 9^0.5 = 12,
    // whichever side is negative; override gives 9^0.5 = 3, and passthrough 4^0.5 * 9^0.5 = 6.
    // Added scaling is 4 + 9 * 0.5 = 8.5. An unknown mode or accumulation leaves the result as it
    // was.
    const BlendRow lRows[] = {
        {"additive", -1, EkzAnimLayer::eBlendAdditive, 2.0, 3.0, 1.0, 5.0},
        {"override", -1, EkzAnimLayer::eBlendOverride, 5.0, 10.0, 0.4, 4.0},
        {"passthrough", -1, EkzAnimLayer::eBlendOverridePassthrough, 5.0, 10.0, 0.4, 7.0},
        {"unknown mode", -1, 3, 5.0, 10.0, 0.4, 5.0},
        {"multiply additive", EkzAnimLayer::eScaleMultiply, EkzAnimLayer::eBlendAdditive, 4.0, 9.0, 0.5, 12.0},
        {"multiply drops signs", EkzAnimLayer::eScaleMultiply, EkzAnimLayer::eBlendAdditive, 4.0, -9.0, 0.5, 12.0},
        {"multiply negative result", EkzAnimLayer::eScaleMultiply, EkzAnimLayer::eBlendAdditive, -4.0, 9.0, 0.5,
         12.0},
        {"multiply override", EkzAnimLayer::eScaleMultiply, EkzAnimLayer::eBlendOverride, 4.0, 9.0, 0.5, 3.0},
        {"multiply passthrough", EkzAnimLayer::eScaleMultiply, EkzAnimLayer::eBlendOverridePassthrough, 4.0, 9.0,
         0.5, 6.0},
        {"multiply unknown mode", EkzAnimLayer::eScaleMultiply, 9, 4.0, 9.0, 0.5, 4.0},
        {"scaling added", EkzAnimLayer::eScaleAdditive, EkzAnimLayer::eBlendAdditive, 4.0, 9.0, 0.5, 8.5},
        {"scaling unknown accumulation", 5, EkzAnimLayer::eBlendAdditive, 4.0, 9.0, 0.5, 4.0},
    };
    for (const BlendRow& lRow : lRows)
    {
        // The blend functions write into their first argument, so each row works on a copy.
        double lResult = lRow.mResult;
        if (lRow.mAccumulation < 0)
            EkzAnimEvalClassic::BlendSimple(&lResult, 1, &lRow.mLayer, 1, lRow.mWeight, lRow.mMode);
        else
            EkzAnimEvalClassic::BlendScaling(&lResult, 1, &lRow.mLayer, 1, lRow.mWeight, lRow.mMode,
                                             lRow.mAccumulation);
        EXPECT_NEAR(lResult, lRow.mExpected, gsNear) << lRow.mName;
    }
    // Only the components both sides have are blended.
    double lResult[3] = {1.0, 1.0, 1.0};
    // The layer is one component shorter than the result: the first two become 1 + 2 = 3 and the
    // third keeps its 1, with no read past the end of lLayer.
    const double lLayer[2] = {2.0, 2.0};
    EkzAnimEvalClassic::BlendSimple(lResult, 3, lLayer, 2, 1.0, EkzAnimLayer::eBlendAdditive);
    EXPECT_EQ(lResult[0], 3.0);
    EXPECT_EQ(lResult[1], 3.0);
    EXPECT_EQ(lResult[2], 1.0);
}

TEST(EkzAnimEvalClassicBlend, RotationsByLayerAndByChannel)
{
    struct Row
    {
        const char* mName;
        int mAccumulation;
        int mMode;
        double mWeight;
        double mResult[3];
        double mLayer[3];
        double mExpected[3];
    };
    // By layer, the weight scales the layer's rotation as a whole: override at half turns 90 into
    // 45 and forgets the 10 below. By channel, the angles are plain numbers: 20 + 200 * 0.5 = 120.
    // Note the two kinds of unknown: an unknown mode resets the rotation to zero, while an unknown
    // accumulation leaves the result untouched.
    const Row lRows[] = {
        {"additive", EkzAnimLayer::eRotationByLayer, EkzAnimLayer::eBlendAdditive, 1.0, {0, 0, 90}, {0, 0, 45},
         {0, 0, 135}},
        {"additive at weight 0", EkzAnimLayer::eRotationByLayer, EkzAnimLayer::eBlendAdditive, 0.0, {0, 0, 90},
         {0, 0, 45}, {0, 0, 90}},
        {"override at half", EkzAnimLayer::eRotationByLayer, EkzAnimLayer::eBlendOverride, 0.5, {0, 0, 10},
         {0, 0, 90}, {0, 0, 45}},
        {"passthrough at half", EkzAnimLayer::eRotationByLayer, EkzAnimLayer::eBlendOverridePassthrough, 0.5,
         {0, 0, 0}, {0, 0, 90}, {0, 0, 45}},
        {"unknown mode gives no rotation", EkzAnimLayer::eRotationByLayer, 7, 0.5, {0, 0, 30}, {0, 0, 90},
         {0, 0, 0}},
        {"by channel", EkzAnimLayer::eRotationByChannel, EkzAnimLayer::eBlendAdditive, 0.5, {10, 20, 30},
         {100, 200, 300}, {60, 120, 180}},
        {"unknown accumulation", 4, EkzAnimLayer::eBlendAdditive, 1.0, {10, 20, 30}, {1, 2, 3}, {10, 20, 30}},
    };
    for (const Row& lRow : lRows)
    {
        double lResult[3] = {lRow.mResult[0], lRow.mResult[1], lRow.mResult[2]};
        EkzAnimEvalClassic::BlendRotation(lResult, 3, lRow.mLayer, 3, lRow.mWeight, lRow.mMode, lRow.mAccumulation,
                                          EkzEuler::eOrderXYZ);
        // Angles can be compared directly because the rows blended by layer turn about z alone,
        // and the others never leave plain numbers.
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(lResult[i], lRow.mExpected[i], 1e-9) << lRow.mName << " " << i;
    }
    // Two rotations about different axes compose as one rotation, in the given order.
    double lResult[3] = {90.0, 0.0, 0.0};
    // With two axes involved, different angle triples can describe the same rotation, so this case
    // compares matrices instead of angles.
    const double lLayer[3] = {0.0, 90.0, 0.0};
    EkzAnimEvalClassic::BlendRotation(lResult, 3, lLayer, 3, 1.0, EkzAnimLayer::eBlendAdditive,
                                      EkzAnimLayer::eRotationByLayer, EkzEuler::eOrderXYZ);
    EkzAMatrix lExpected, lFirst, lSecond, lActual;
    lFirst.SetR(EkzVector4(90.0, 0.0, 0.0), EkzEuler::eOrderXYZ);
    lSecond.SetR(EkzVector4(0.0, 90.0, 0.0), EkzEuler::eOrderXYZ);
    // The accumulated rotation is the left factor and the layer's the right one. Quaternion
    // products do not commute, so swapping them would describe a different rotation.
    EkzQuaternion lQ = lFirst.GetUnnormalizedQ().Product(lSecond.GetUnnormalizedQ());
    lExpected.SetQOnly(lQ);
    lActual.SetR(EkzVector4(lResult[0], lResult[1], lResult[2]), EkzEuler::eOrderXYZ);
    // Compare returns 0 when the matrices agree within the tolerance.
    EXPECT_EQ(lActual.Compare(lExpected, 1e-9), 0);
}

TEST(EkzAnimEvalClassicBlend, QuaternionWeightAndSlerp)
{
    // A quaternion holds the sine and cosine of half the angle, so 45 degrees uses pi / 8 and 90
    // degrees pi / 4. The components are ordered x, y, z, w.
    const double lS45 = std::sin(M_PI / 8.0), lC45 = std::cos(M_PI / 8.0);
    const double lS90 = std::sin(M_PI / 4.0), lC90 = std::cos(M_PI / 4.0);
    const double lIdentity[4] = {0.0, 0.0, 0.0, 1.0};
    const double lQuarter[4] = {0.0, 0.0, lS90, lC90};
    struct Row
    {
        const char* mName;
        const double* mA;
        const double* mB;
        double mT;
        double mExpected[4];
    };
    const double lMinusIdentity[4] = {0.0, 0.0, 0.0, -1.0};
    const double lMinusQuarter[4] = {0.0, 0.0, -lS90, -lC90};
    // Equal quaternions have no angle between them, where the usual slerp formula would divide by
    // a sine of zero; the row expects the input back. The rows at 0 and 1 pin both ends.
    const Row lRows[] = {
        {"identity to 90 about z at half", lIdentity, lQuarter, 0.5, {0.0, 0.0, lS45, lC45}},
        {"equal quaternions", lQuarter, lQuarter, 0.3, {0.0, 0.0, lS90, lC90}},
        {"at the start", lIdentity, lQuarter, 0.0, {0.0, 0.0, 0.0, 1.0}},
        {"at the end", lIdentity, lQuarter, 1.0, {0.0, 0.0, lS90, lC90}},
        // Opposite quaternions turn through the perpendicular one, whose w is not interpolated.
        {"opposite", lQuarter, lMinusQuarter, 0.5, {0.0, 0.0, -lC90, lS90}},
        // From the identity to its opposite form the other end is taken at once.
        {"identity and its opposite", lIdentity, lMinusIdentity, 0.25, {0.0, 0.0, 0.0, -1.0}},
    };
    for (const Row& lRow : lRows)
    {
        // Filled with a value that no row expects, so a component QSlerp fails to write is
        // noticed.
        double lOut[4] = {9, 9, 9, 9};
        QSlerp(lOut, lRow.mA, lRow.mB, lRow.mT);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(lOut[i], lRow.mExpected[i], 1e-12) << lRow.mName << " " << i;
    }

    // The weight scales the angle, not the components: 90 degrees at 0.5 become 45, and the result
    // is still of unit length.
    double lQ[4] = {0.0, 0.0, lS90, lC90};
    QWeight(lQ, 0.5);
    EXPECT_NEAR(lQ[2], lS45, 1e-12);
    EXPECT_NEAR(lQ[3], lC45, 1e-12);
    // The identity has no axis to scale about, so it has to come back exactly as it was.
    double lNone[4] = {0.0, 0.0, 0.0, 1.0};
    QWeight(lNone, 0.5);
    EXPECT_EQ(lNone[3], 1.0);
    // A w of 2 is outside the range of the arc cosine; the values must stay as they are and not
    // turn into NaN.
    double lBroken[4] = {0.0, 0.0, 0.0, 2.0};
    QWeight(lBroken, 0.5);
    EXPECT_EQ(lBroken[3], 2.0);
}

TEST_F(EkzAnimEvalClassicTest, PropertyValuesBlendEveryUnmutedLayer)
{
    const EkzTime lAt = Seconds(1.0);
    // The property has no curve node yet, so the evaluator gives its static value.
    EXPECT_EQ(Amount(lAt), 100.0);
    mLayer->Weight.Set(50.0);
    Hold(mValue, mLayer, {8.0f});
    // The first layer's weight counts too, and the static value no longer does.
    EXPECT_NEAR(Amount(lAt), 4.0, gsNear);
    // Infinite time asks for the static value, even though a layer animates the property.
    EXPECT_EQ(Amount(EKZSDK_TIME_INFINITE), 100.0);
    mLayer->Weight.Set(100.0);
    // With the only animated layer muted, the result falls back to the static 100 and not to zero.
    mLayer->Mute.Set(true);
    EXPECT_EQ(Amount(lAt), 100.0);
    mLayer->Mute.Set(false);
    EXPECT_NEAR(Amount(lAt), 8.0, gsNear);

    struct Row
    {
        const char* mName;
        int mMode;
        double mWeight;
        float mValue;
        double mExpected;
    };
    // Each row sits on a first layer holding 8 at full weight: additive gives 8 + 3 = 11, override
    // 10 * 0.4 = 4, passthrough 8 * 0.6 + 18 * 0.4 = 12.
    const Row lRows[] = {
        {"additive", EkzAnimLayer::eBlendAdditive, 100.0, 3.0f, 11.0},
        {"override", EkzAnimLayer::eBlendOverride, 40.0, 10.0f, 4.0},
        {"passthrough", EkzAnimLayer::eBlendOverridePassthrough, 40.0, 18.0f, 12.0},
    };
    for (const Row& lRow : lRows)
    {
        EkzAnimLayer* lUpper = Layer(lRow.mName, lRow.mWeight, lRow.mMode);
        Hold(mValue, lUpper, {lRow.mValue});
        EXPECT_NEAR(Amount(lAt), lRow.mExpected, 1e-6) << lRow.mName;
        lUpper->Mute.Set(true);
        EXPECT_NEAR(Amount(lAt), 8.0, 1e-6) << lRow.mName;
        // Removed so that the next row's layer is again the only one above mLayer.
        lUpper->Destroy();
    }

    // A layer bypassing the type overrides, whatever its mode says.
    EkzAnimLayer* lUpper = Layer("bypass", 50.0, EkzAnimLayer::eBlendAdditive);
    Hold(mValue, lUpper, {2.0f});
    // Additive gives 8 + 2 * 0.5 = 9. Under the bypass only 2 * 0.5 = 1 is left, since override
    // discards the 8.
    EXPECT_NEAR(Amount(lAt), 9.0, 1e-6);
    lUpper->SetBlendModeBypass(eEkzDouble, true);
    EXPECT_NEAR(Amount(lAt), 1.0, 1e-6);
    lUpper->SetBlendModeBypass(eEkzDouble, false);

    // A weight animated in the layer itself is the weight at the time.
    Hold(lUpper->Weight, lUpper, {25.0f});
    // The curve's 25 percent replaces the 50 set on the layer: 8 + 2 * 0.25 = 8.5.
    EXPECT_NEAR(Amount(lAt), 8.5, 1e-6);
}

TEST_F(EkzAnimEvalClassicTest, AStaticNodeComposesItsOwnValues)
{
    mNode->LclTranslation.Set(EkzDouble3(1.0, 2.0, 3.0));
    mNode->LclRotation.Set(EkzDouble3(0.0, 0.0, 90.0));
    mNode->LclScaling.Set(EkzDouble3(2.0, 2.0, 2.0));
    Hold(mNode->LclTranslation, mLayer, {7.0f, 7.0f, 7.0f});
    // At infinite time the translation is the static (1, 2, 3) although it is keyed; at one second
    // it is the keyed 7 on each axis. Rotation and scaling have no curves and read the same at
    // both times.
    for (const EkzTime& lTime : {EKZSDK_TIME_INFINITE, Seconds(1.0)})
    {
        const EkzAMatrix lGlobal = mEvaluator->GetNodeGlobalTransform(mNode, lTime);
        EkzAMatrix lExpected;
        const double lX = lTime == EKZSDK_TIME_INFINITE ? 1.0 : 7.0;
        lExpected.SetTRS(EkzVector4(lX, lTime == EKZSDK_TIME_INFINITE ? 2.0 : 7.0,
                                    lTime == EKZSDK_TIME_INFINITE ? 3.0 : 7.0),
                         EkzVector4(0.0, 0.0, 90.0), EkzVector4(2.0, 2.0, 2.0));
        EXPECT_EQ(lGlobal.Compare(lExpected, 1e-9), 0);
        // Nothing above the node adds a transform, so local and global agree.
        EXPECT_EQ(mEvaluator->GetNodeLocalTransform(mNode, lTime).Compare(lGlobal, 1e-9), 0);
    }
}

TEST_F(EkzAnimEvalClassicTest, NodeChannelsBlendLayers)
{
    const EkzTime lAt = Seconds(1.0);
    // Static values that differ from the expected results, so one that leaks into a blend is
    // noticed.
    mNode->LclTranslation.Set(EkzDouble3(50.0, 50.0, 50.0));
    mNode->LclScaling.Set(EkzDouble3(3.0, 3.0, 3.0));
    mNode->LclRotation.Set(EkzDouble3(0.0, 0.0, 90.0));

    // The first layer's values are taken as they are, whatever its weight.
    mLayer->Weight.Set(50.0);
    Hold(mNode->LclTranslation, mLayer, {4.0f, 4.0f, 4.0f});
    ExpectVector(mEvaluator->GetNodeLocalTranslation(mNode, lAt, EkzNode::eSourcePivot, false, true), 4.0, 4.0,
                 4.0);
    EkzAnimLayer* lUpper = Layer("upper", 50.0, EkzAnimLayer::eBlendAdditive);
    Hold(mNode->LclTranslation, lUpper, {2.0f, 2.0f, 2.0f});
    // The upper layer adds half its value to the untouched first layer: 4 + 2 * 0.5 = 5.
    // GetPropertyValue differs here, as it weights the first layer too.
    ExpectVector(mEvaluator->GetNodeLocalTranslation(mNode, lAt, EkzNode::eSourcePivot, false, true), 5.0, 5.0,
                 5.0);

    // Animated only above: the static value no longer counts and the first layer leaves the
    // channel alone, so scaling multiplies from zero.
    Hold(mNode->LclScaling, lUpper, {2.0f, 2.0f, 2.0f});
    // The blend starts at zero, so multiplying gives 0 * 2^0.5 = 0, and the added mode below gives
    // 0 + 2 * 0.5 = 1. The static 3 appears in neither.
    ExpectVector(mEvaluator->GetNodeLocalScaling(mNode, lAt, EkzNode::eSourcePivot, false, true), 0.0, 0.0, 0.0);
    lUpper->ScaleAccumulationMode.Set(EkzAnimLayer::eScaleAdditive);
    ExpectVector(mEvaluator->GetNodeLocalScaling(mNode, lAt, EkzNode::eSourcePivot, false, true), 1.0, 1.0, 1.0);

    // Rotations blend by layer in the node's rotation order.
    Hold(mNode->LclRotation, mLayer, {0.0f, 0.0f, 90.0f});
    // At full weight the additive rotation is 90 + 45 = 135 about z.
    lUpper->Weight.Set(100.0);
    Hold(mNode->LclRotation, lUpper, {0.0f, 0.0f, 45.0f});
    ExpectVector(mEvaluator->GetNodeLocalRotation(mNode, lAt, EkzNode::eSourcePivot, false, true), 0.0, 0.0, 135.0);

    // A first layer animating something else: the translation comes from above alone.
    EkzNode* lOther = EkzNode::Create(mScene, "other");
    mScene->GetRootNode()->AddChild(lOther);
    lOther->LclTranslation.Set(EkzDouble3(9.0, 9.0, 9.0));
    lUpper->Weight.Set(50.0);
    Hold(lOther->LclTranslation, lUpper, {6.0f, 6.0f, 6.0f});
    // Half of the upper layer's 6 is 3, and the static 9 is left out. This is the first reading of
    // lOther, so it needs no force flag; the one after the mute does.
    ExpectVector(mEvaluator->GetNodeLocalTranslation(lOther, lAt), 3.0, 3.0, 3.0);
    // A muted layer takes no part.
    lUpper->Mute.Set(true);
    ExpectVector(mEvaluator->GetNodeLocalTranslation(lOther, lAt, EkzNode::eSourcePivot, false, true), 9.0, 9.0,
                 9.0);
}

TEST_F(EkzAnimEvalClassicTest, LimitsFollowTheActiveSwitches)
{
    const EkzTime lAt = Seconds(1.0);
    Hold(mNode->LclTranslation, mLayer, {8.0f, 8.0f, 8.0f});
    EkzLimits& lLimits = mNode->GetTranslationLimits();
    lLimits.SetMaxXActive(true);
    // Only the X maximum is switched on. The zeros for Y and Z would pull 8 down to 0 if an
    // inactive limit were applied, so the expected 8s check them too.
    lLimits.SetMax(EkzDouble3(5.0, 0.0, 0.0));
    struct Row
    {
        bool mActive;
        double mX;
    };
    // TranslationActive is a master switch: off, it lets the keyed 8 through although the X limit
    // itself is still active.
    for (const Row& lRow : {Row{true, 5.0}, Row{false, 8.0}})
    {
        mNode->TranslationActive.Set(lRow.mActive);
        ExpectVector(mEvaluator->GetNodeLocalTranslation(mNode, lAt, EkzNode::eSourcePivot, false, true), lRow.mX,
                     8.0, 8.0);
    }
    mNode->LclScaling.Set(EkzDouble3(4.0, 4.0, 4.0));
    mNode->GetScalingLimits().SetMinActive(false, true, false);
    mNode->GetScalingLimits().SetMin(EkzDouble3(0.0, 6.0, 0.0));
    mNode->ScalingActive.Set(true);
    // The scaling has no curve here, so limits also act on static values: Y rises from 4 to its
    // minimum 6, while X and Z have no active minimum.
    ExpectVector(mEvaluator->GetNodeLocalScaling(mNode, lAt, EkzNode::eSourcePivot, false, true), 4.0, 6.0, 4.0);
}

TEST_F(EkzAnimEvalClassicTest, AimingAtATarget)
{
    EkzNode* lTarget = EkzNode::Create(mScene, "target");
    mScene->GetRootNode()->AddChild(lTarget);
    mNode->SetTarget(lTarget);
    const EkzTime lAt = Seconds(1.0);
    struct Row
    {
        const char* mName;
        EkzDouble3 mTarget;
        double mRows[3][3];
    };
    // Row 0 of the matrix is the node's X axis, which is turned towards the target, and row 1
    // follows the up direction. Aiming along y uses up the Y axis as an up direction, so row 1
    // becomes z there.
    const Row lRows[] = {
        {"along x", EkzDouble3(10.0, 0.0, 0.0), {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
        {"along y", EkzDouble3(0.0, 10.0, 0.0), {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}},
        // No direction: the node keeps its own rotation.
        {"on the node", EkzDouble3(0.0, 0.0, 0.0), {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
    };
    for (const Row& lRow : lRows)
    {
        lTarget->LclTranslation.Set(lRow.mTarget);
        // Moving the target does not flush the record of the node that aims at it, so each row has
        // to force the evaluation.
        const EkzAMatrix lGlobal = mEvaluator->GetNodeGlobalTransform(mNode, lAt, EkzNode::eSourcePivot, true, true);
        for (int r = 0; r < 3; ++r)
        {
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(lGlobal.Get(r, c), lRow.mRows[r][c], 1e-9) << lRow.mName << " " << r << c;
        }
    }
    // Without the flag the target is not looked at.
    lTarget->LclTranslation.Set(EkzDouble3(0.0, 10.0, 0.0));
    EXPECT_TRUE(mEvaluator->GetNodeGlobalTransform(mNode, lAt, EkzNode::eSourcePivot, false, true).IsIdentity());

    // An up node on the line of aim leaves no plane: the unaimed rotation stays.
    mNode->LclRotation.Set(EkzDouble3(0.0, 0.0, 30.0));
    EkzNode* lUp = EkzNode::Create(mScene, "up");
    mScene->GetRootNode()->AddChild(lUp);
    // Node, target and up node now all lie on the y axis, at 0, 10 and 20.
    lUp->LclTranslation.Set(EkzDouble3(0.0, 20.0, 0.0));
    mNode->SetTargetUp(lUp);
    EkzAMatrix lUnaimed;
    lUnaimed.SetR(EkzVector4(0.0, 0.0, 30.0));
    EXPECT_EQ(mEvaluator->GetNodeGlobalTransform(mNode, lAt, EkzNode::eSourcePivot, true, true).Compare(lUnaimed,
                                                                                                    1e-9),
              0);
    // An up node off the line gives the up direction.
    lUp->LclTranslation.Set(EkzDouble3(0.0, 0.0, -5.0));
    // The aim is still along y, but row 1 now follows the up node to minus z, where the default
    // gave plus z.
    const EkzAMatrix lAimed = mEvaluator->GetNodeGlobalTransform(mNode, lAt, EkzNode::eSourcePivot, true, true);
    ExpectVector(lAimed.GetRow(0), 0.0, 1.0, 0.0);
    ExpectVector(lAimed.GetRow(1), 0.0, 0.0, -1.0);

    // A target below the node itself: the node is evaluated unaimed on the way to its target.
    mNode->SetTargetUp(nullptr);
    mNode->LclRotation.Set(EkzDouble3(0.0, 0.0, 0.0));
    EkzNode* lChild = EkzNode::Create(mScene, "child target");
    mNode->AddChild(lChild);
    lChild->LclTranslation.Set(EkzDouble3(0.0, 10.0, 0.0));
    mNode->SetTarget(lChild);
    // Two seconds have not been evaluated yet, so no force flag is needed.
    const EkzAMatrix lAtChild = mEvaluator->GetNodeGlobalTransform(mNode, Seconds(2.0), EkzNode::eSourcePivot, true);
    ExpectVector(lAtChild.GetRow(0), 0.0, 1.0, 0.0);
    // The child's position was computed under the unaimed parent. Had the aim been applied to it,
    // its local y offset of 10 would have ended up on z.
    ExpectVector(mEvaluator->GetNodeGlobalTransform(lChild, Seconds(2.0)).GetT(), 0.0, 10.0, 0.0);
}

TEST_F(EkzAnimEvalClassicTest, ADeepChainIsEvaluatedWithoutRecursion)
{
    // Deep enough that one call per level could exhaust the stack, so the walk up the parents has
    // to be a loop.
    const int lDepth = 100000;
    Hold(mNode->LclTranslation, mLayer, {1.0f, 0.0f, 0.0f});
    EkzNode* lParent = mNode;
    std::vector<EkzNode*> lChain;
    for (int i = 0; i < lDepth; ++i)
    {
        // Linked from the child's end: AddChild looks for cycles at each link.
        EkzNode* lChild = EkzNode::Create(mManager, "link");
        lChild->LclTranslation.Set(EkzDouble3(0.0, 1.0, 0.0));
        ASSERT_TRUE(lChild->RootProperty.ConnectDstObject(lParent));
        lChain.push_back(lChild);
        lParent = lChild;
    }
    // The animated top node gives 1 in x and each of the 100000 links adds 1 in y.
    const EkzAMatrix& lLeaf = mEvaluator->GetNodeGlobalTransform(lParent, Seconds(1.0));
    EXPECT_EQ(lLeaf.GetT()[0], 1.0);
    EXPECT_EQ(lLeaf.GetT()[1], static_cast<double>(lDepth));
    // Every ancestor was evaluated on the way, once.
    EkzAnimEvalState* lState = mEvaluator->GetEvalState(Seconds(1.0));
    // The state is asked for at the same time as the evaluation; another time would mark the
    // records as stale before they are checked.
    EXPECT_TRUE(lState->GetNodeEvalState(lChain[lDepth / 2])->mEvaluated);
    // The entry at index 50000 is the 50001st link, so its y is 50001.
    EXPECT_EQ(lState->GetNodeEvalState(lChain[lDepth / 2])->mGlobalTransform.GetT()[1], lDepth / 2 + 1.0);
    // Another time walks the chain again.
    EXPECT_EQ(mEvaluator->GetNodeGlobalTransform(lParent, EKZSDK_TIME_INFINITE).GetT()[0], 0.0);
}

TEST_F(EkzAnimEvalClassicTest, AParentLoopEndsAtTheFirstNodeMetTwice)
{
    EkzNode* lA = EkzNode::Create(mManager, "a");
    EkzNode* lB = EkzNode::Create(mManager, "b");
    lA->LclTranslation.Set(EkzDouble3(1.0, 0.0, 0.0));
    lB->LclTranslation.Set(EkzDouble3(0.0, 2.0, 0.0));
    // Each node becomes the parent of the other, so a walk that only looks for a missing parent
    // would never end.
    ASSERT_TRUE(lA->RootProperty.ConnectDstObject(lB));
    ASSERT_TRUE(lB->RootProperty.ConnectDstObject(lA));
    // From a, b is the top of the chain: it counts as having no parent.
    const EkzAMatrix lGlobal = mEvaluator->GetNodeGlobalTransform(lA, Seconds(1.0));
    // The walk from a stops after b, so each node counts once: a's 1 in x and b's 2 in y.
    ExpectVector(lGlobal.GetT(), 1.0, 2.0, 0.0);
    // b was cached as the top of the chain by the call above, so at this time it shows only its
    // own translation.
    ExpectVector(mEvaluator->GetNodeGlobalTransform(lB, Seconds(1.0)).GetT(), 0.0, 2.0, 0.0);
    // From b the other way round, once the cache moved on.
    ExpectVector(mEvaluator->GetNodeGlobalTransform(lB, Seconds(2.0)).GetT(), 1.0, 2.0, 0.0);
}

TEST_F(EkzAnimEvalClassicTest, ParentsAndPivotSets)
{
    EkzNode* lChild = EkzNode::Create(mScene, "child");
    mNode->AddChild(lChild);
    mNode->LclTranslation.Set(EkzDouble3(1.0, 0.0, 0.0));
    mNode->LclRotation.Set(EkzDouble3(0.0, 0.0, 90.0));
    lChild->LclTranslation.Set(EkzDouble3(1.0, 0.0, 0.0));
    const EkzTime lAt = Seconds(1.0);
    // The parent turns the child's offset along x into one along y: (1, 0) + (0, 1) = (1, 1).
    ExpectVector(mEvaluator->GetNodeGlobalTransform(lChild, lAt).GetT(), 1.0, 1.0, 0.0);
    ExpectVector(mEvaluator->GetNodeLocalTransform(lChild, lAt).GetT(), 1.0, 0.0, 0.0);

    // A child evaluated before keeps its result until it is flushed itself.
    mNode->LclTranslation.Set(EkzDouble3(5.0, 0.0, 0.0));
    ExpectVector(mEvaluator->GetNodeGlobalTransform(mNode, lAt).GetT(), 5.0, 0.0, 0.0);
    // The write to the parent flushed the parent alone. Forced, the child gives 5 + 0 in x and 0 +
    // 1 in y.
    ExpectVector(mEvaluator->GetNodeGlobalTransform(lChild, lAt).GetT(), 1.0, 1.0, 0.0);
    ExpectVector(mEvaluator->GetNodeGlobalTransform(lChild, lAt, EkzNode::eSourcePivot, false, true).GetT(), 5.0,
                 1.0, 0.0);

    // The destination set is loaded for the evaluation only.
    lChild->SetRotationOffset(EkzNode::eDestinationPivot, EkzVector4(0.0, 0.0, 3.0));
    ExpectVector(mEvaluator->GetNodeGlobalTransform(lChild, lAt, EkzNode::eDestinationPivot, false, true).GetT(),
                 5.0, 1.0, 3.0);
    EkzVector4 lOffset;
    lChild->GetTransform().SumPivots(lOffset, EkzAMatrix(), EkzAMatrix());
    // Read from the node's own transform after the evaluation: the destination offset of 3 must
    // not be left in it.
    ExpectVector(lOffset, 0.0, 0.0, 0.0);
}
