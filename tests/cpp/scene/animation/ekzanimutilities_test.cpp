/*
 * Checks the curve utilities: resampling into another curve, into the same curve and in place,
 * exact comparison, queries for animation, sharing curves between properties, and splitting a
 * stack by time ranges. Most tests build small curves with known keys, run one utility and compare
 * key times and values with the source curve or a table. The resampling tests also pass spans and
 * periods that must be refused and check that the curve keeps its keys. Ownership matters in the
 * last two tests: sharing must connect the same curve objects, whereas splitting must leave the
 * reference stack's curves untouched.
 */
#include "ekzsdk/scene/animation/ekzanimutilities.h"

#include "ekzsdk/core/ekzdatatypes.h"
#include "ekzsdk/core/ekzquery.h"

#include "scene/animation/animtestscene.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace
{
typedef EkzAnimCurveDef D;

class EkzAnimUtilitiesTest : public AnimTestScene
{
protected:
    // A curve without keys, for use as a target or for keys whose tangents and interpolation are
    // set one by one.
    EkzAnimCurve* Empty() { return EkzAnimCurve::Create(mScene, ""); }
};
} // namespace

TEST_F(EkzAnimUtilitiesTest, ResampleEveryPeriod)
{
    EkzAnimCurve* lSource = Curve({{0.0, 0.0f}, {1.0, 10.0f}, {2.0, -4.0f}});
    struct Row
    {
        double mStop;
        bool mStopKey;
        std::vector<EkzLongLong> mTimes;
    };
    // Steps of 0.3 never land on 1.0, so the last sample is 0.9 and a key at the stop appears only
    // when asked for. With a stop of 0.9 the last sample already lies there, and the flag must not
    // add a second key.
    const Row lRows[] = {
        {1.0, false, TimesOf({0.0, 0.3, 0.6, 0.9})},
        {1.0, true, TimesOf({0.0, 0.3, 0.6, 0.9, 1.0})},
        {0.9, false, TimesOf({0.0, 0.3, 0.6, 0.9})},
        {0.9, true, TimesOf({0.0, 0.3, 0.6, 0.9})},
    };
    for (const Row& lRow : lRows)
    {
        // The key at 5.0 lies outside every sampled span, yet it must be gone afterwards:
        // resampling replaces all keys of the target, not just those within the span.
        EkzAnimCurve* lTarget = Curve({{5.0, 1.0f}});
        EkzAnimUtilities::Resample(*lSource, *lTarget, Seconds(0.0), Seconds(lRow.mStop), Seconds(0.3),
                                   D::eInterpolationLinear, D::eTangentAuto, lRow.mStopKey);
        EXPECT_EQ(Times(lTarget), lRow.mTimes) << lRow.mStop << " " << lRow.mStopKey;
        for (int i = 0; i < lTarget->KeyGetCount(); ++i)
        {
            // Exact equality is meant, as a key takes the evaluated value without any fitting.
            EXPECT_EQ(lTarget->KeyGetValue(i), lSource->Evaluate(lTarget->KeyGetTime(i)));
            EXPECT_EQ(lTarget->KeyGetInterpolation(i), D::eInterpolationLinear);
        }
    }

    // Refused spans and periods leave the target alone.
    EkzAnimCurve* lTarget = Curve({{5.0, 1.0f}});
    // All four calls share one target, so its single key at 5.0 has to survive each of them. They
    // fail for a stop before the start, a zero period, more samples than a curve can hold, and a
    // span whose length overflows 64 bits.
    const EkzTime lZero(0);
    const EkzTime lOne = Seconds(1.0);
    EkzAnimUtilities::Resample(*lSource, *lTarget, lOne, lZero, Seconds(0.3), D::eInterpolationLinear,
                               D::eTangentAuto);
    EkzAnimUtilities::Resample(*lSource, *lTarget, lZero, lOne, EkzTime(0), D::eInterpolationLinear,
                               D::eTangentAuto);
    EkzAnimUtilities::Resample(*lSource, *lTarget, lZero, EkzTime(INT64_MAX - 1), EkzTime(1),
                               D::eInterpolationLinear, D::eTangentAuto);
    EkzAnimUtilities::Resample(*lSource, *lTarget, EkzTime(-INT64_MAX), EkzTime(INT64_MAX - 1), EkzTime(2), true);
    EXPECT_EQ(Times(lTarget), TimesOf({5.0}));
}

TEST_F(EkzAnimUtilitiesTest, ResampleIntoItselfSamplesFirst)
{
    EkzAnimCurve* lCurve = Curve({{0.0, 0.0f}, {1.0, 10.0f}});
    EkzAnimCurve* lCopy = Curve({{0.0, 0.0f}, {1.0, 10.0f}});
    EkzAnimCurve* lExpected = Empty();
    // The reference result comes from an identical curve written to a separate target, where
    // reading and writing cannot interfere.
    EkzAnimUtilities::Resample(*lCopy, *lExpected, Seconds(0.0), Seconds(1.0), Seconds(0.25), true);
    // Source and target are one object. If the keys were cleared or written before all samples
    // were taken, later samples would be read from the changed curve.
    EkzAnimUtilities::Resample(*lCurve, *lCurve, Seconds(0.0), Seconds(1.0), Seconds(0.25), true);
    ASSERT_EQ(lCurve->KeyGetCount(), 5);
    EXPECT_TRUE(EkzAnimUtilities::CompareCurves(lCurve, lExpected));
    // Key 2 lies at 0.5 seconds, halfway between 0 and 10.
    EXPECT_EQ(lCurve->KeyGetValue(2), 5.0f);
}

TEST_F(EkzAnimUtilitiesTest, ResampleKeepingKeyKinds)
{
    EkzAnimCurve* lSource = Empty();
    // The four keys differ in kind: TCB at 1, user tangents at 2, constant at 3 and linear at 4
    // seconds. KeyAdd returns the index that the set call after it needs.
    lSource->KeyModifyBegin();
    int lIndex = lSource->KeyAdd(Seconds(1.0));
    lSource->KeySetTCB(lIndex, Seconds(1.0), 1.0f, 0.1f, 0.2f, 0.3f);
    lIndex = lSource->KeyAdd(Seconds(2.0));
    lSource->KeySet(lIndex, Seconds(2.0), 3.0f, D::eInterpolationCubic, D::eTangentUser, 2.0f, 4.0f);
    lIndex = lSource->KeyAdd(Seconds(3.0));
    lSource->KeySet(lIndex, Seconds(3.0), 5.0f, D::eInterpolationConstant);
    lIndex = lSource->KeyAdd(Seconds(4.0));
    lSource->KeySet(lIndex, Seconds(4.0), 6.0f, D::eInterpolationLinear);
    lSource->KeyModifyEnd();

    EkzAnimCurve* lTarget = Empty();
    // Seven keys from 0.5 to 3.5 seconds, so key k lies at (k + 1) / 2 seconds: key 1 is on the
    // TCB key, key 3 on the user key and key 5 on the constant one.
    EkzAnimUtilities::Resample(*lSource, *lTarget, Seconds(0.5), Seconds(3.5), Seconds(0.5));
    ASSERT_EQ(lTarget->KeyGetCount(), 7);
    struct Row
    {
        int mKey;
        D::EInterpolationType mInterpolation;
        D::ETangentMode mMode;
    };
    // A new key takes its kind from the source key at or before it. TCB isn't carried over but
    // becomes an auto tangent, which is also what a key before the first source key gets.
    const Row lRows[] = {
        {0, D::eInterpolationCubic, D::eTangentAuto},   // before the first key
        {1, D::eInterpolationCubic, D::eTangentAuto},   // on the TCB key
        {2, D::eInterpolationCubic, D::eTangentAuto},   // within the TCB span
        {3, D::eInterpolationCubic, D::eTangentUser},   // on the user key
        {4, D::eInterpolationCubic, D::eTangentUser},   // within its span
        {5, D::eInterpolationConstant, D::eTangentAuto}, // on the constant key
    };
    for (const Row& lRow : lRows)
    {
        EXPECT_EQ(lTarget->KeyGetInterpolation(lRow.mKey), lRow.mInterpolation) << lRow.mKey;
        // The tangent mode is compared for cubic keys alone, so the mode given in the constant row
        // is never looked at.
        if (lRow.mInterpolation == D::eInterpolationCubic)
        {
            EXPECT_EQ(lTarget->KeyGetTangentMode(lRow.mKey), lRow.mMode) << lRow.mKey;
        }
        EXPECT_EQ(lTarget->KeyGetValue(lRow.mKey), lSource->Evaluate(lTarget->KeyGetTime(lRow.mKey))) << lRow.mKey;
    }
    // A user key takes the source's slopes where it lies.
    EXPECT_NEAR(lTarget->KeyGetRightDerivative(3), lSource->EvaluateRightDerivative(Seconds(2.0)), 1e-4);
}

TEST_F(EkzAnimUtilitiesTest, ResampleInPlace)
{
    EkzAnimCurve* lCurve = Curve({{0.0, 0.0f}, {1.0, 10.0f}});
    // Without a start and stop, the span runs from the curve's first key to its last.
    EkzAnimUtilities::Resample(*lCurve, Seconds(0.25));
    EXPECT_EQ(Times(lCurve), TimesOf({0.0, 0.25, 0.5, 0.75, 1.0}));
    EXPECT_EQ(lCurve->KeyGetValue(2), 5.0f);
    // The source keys were linear; this form writes cubic ones.
    EXPECT_EQ(lCurve->KeyGetInterpolation(2), D::eInterpolationCubic);
    // The curve takes further changes as usual.
    lCurve->KeyModifyBegin();
    const int lIndex = lCurve->KeyAdd(Seconds(2.0));
    lCurve->KeySet(lIndex, Seconds(2.0), 20.0f);
    lCurve->KeyModifyEnd();
    EXPECT_EQ(lCurve->KeyGetCount(), 6);
    EXPECT_EQ(lCurve->Evaluate(Seconds(2.0)), 20.0f);

    // Without keys, with one key, or with a refused span or period: unchanged.
    EkzAnimCurve* lEmpty = Empty();
    EkzAnimUtilities::Resample(*lEmpty, Seconds(0.25));
    EXPECT_EQ(lEmpty->KeyGetCount(), 0);
    EkzAnimCurve* lSingle = Curve({{3.0, 1.0f}});
    EkzAnimUtilities::Resample(*lSingle, Seconds(0.25));
    EXPECT_EQ(Times(lSingle), TimesOf({3.0}));
    EkzAnimCurve* lTwo = Curve({{0.0, 0.0f}, {1.0, 1.0f}});
    // In the in-place form the period comes before the start and stop, unlike in the form with two
    // curves. The three calls fail for a zero period, a start after the stop, and a span too long
    // for 64-bit time.
    EkzAnimUtilities::Resample(*lTwo, EkzTime(0));
    EkzAnimUtilities::Resample(*lTwo, Seconds(0.25), Seconds(1.0), Seconds(0.5));
    EkzAnimUtilities::Resample(*lTwo, EkzTime(1), EkzTime(-INT64_MAX + 1), EkzTime(INT64_MAX - 1));
    EXPECT_EQ(Times(lTwo), TimesOf({0.0, 1.0}));

    // Keys on the period: a start above one period moves up to the next multiple.
    EkzAnimCurve* lOnPeriod = Curve({{0.0, 0.0f}, {2.0, 2.0f}});
    // The start of 0.7 is above the period of 0.5 and moves up to 1.0, which gives 1.0, 1.5 and
    // 2.0.
    EkzAnimUtilities::Resample(*lOnPeriod, Seconds(0.5), Seconds(0.7), Seconds(2.0), true);
    EXPECT_EQ(Times(lOnPeriod), TimesOf({1.0, 1.5, 2.0}));
    EkzAnimCurve* lBelow = Curve({{0.0, 0.0f}, {2.0, 2.0f}});
    // A start of 0.2 is below one period and stays where it is. The next key is at 0.7, and 1.2
    // would pass the stop; no key is added at 1.0.
    EkzAnimUtilities::Resample(*lBelow, Seconds(0.5), Seconds(0.2), Seconds(1.0), true);
    EXPECT_EQ(Times(lBelow), TimesOf({0.2, 0.7}));
}

TEST_F(EkzAnimUtilitiesTest, CompareCurvesKeyByKey)
{
    // Builds the same three keys on every call: cubic with user tangents, cubic with auto
    // tangents, and linear. Two results are equal until one is changed.
    auto lMake = [this]() {
        EkzAnimCurve* lCurve = Empty();
        lCurve->KeyModifyBegin();
        int lIndex = lCurve->KeyAdd(Seconds(0.0));
        lCurve->KeySet(lIndex, Seconds(0.0), 1.0f, D::eInterpolationCubic, D::eTangentUser, 0.5f, 0.25f);
        lIndex = lCurve->KeyAdd(Seconds(1.0));
        lCurve->KeySet(lIndex, Seconds(1.0), 2.0f, D::eInterpolationCubic, D::eTangentAuto);
        lIndex = lCurve->KeyAdd(Seconds(2.0));
        lCurve->KeySet(lIndex, Seconds(2.0), 3.0f, D::eInterpolationLinear);
        lCurve->KeyModifyEnd();
        return lCurve;
    };
    EkzAnimCurve* lA = lMake();
    struct Row
    {
        const char* mName;
        // A plain function pointer is enough, since the lambdas in the table capture nothing.
        void (*mChange)(EkzAnimCurve*);
        bool mEqual;
    };
    // A value one float step away already counts as different, so there is no tolerance. A slope
    // counts on a user key, while the weight on an auto key doesn't.
    const Row lRows[] = {
        {"a copy", [](EkzAnimCurve*) {}, true},
        {"one float step", [](EkzAnimCurve* c) { c->KeySetValue(1, std::nextafter(2.0f, 3.0f)); }, false},
        {"a user slope", [](EkzAnimCurve* c) { c->KeySetRightDerivative(0, 0.75f); }, false},
        {"an auto key's weight",
         [](EkzAnimCurve* c) {
             // Key 0 loses its user tangents here and in the reference curve alike, which leaves
             // the weight on key 1 as the lone difference.
             c->KeySetTangentMode(0, D::eTangentAuto);
             c->KeySetRightTangentWeight(1, 0.5f);
         },
         true},
        {"an interpolation", [](EkzAnimCurve* c) { c->KeySetInterpolation(2, D::eInterpolationConstant); }, false},
        {"a key time", [](EkzAnimCurve* c) { c->KeySetTime(2, Seconds(2.5)); }, false},
        {"a key more",
         [](EkzAnimCurve* c) {
             const int lIndex = c->KeyAdd(Seconds(3.0));
             c->KeySet(lIndex, Seconds(3.0), 3.0f);
         },
         false},
    };
    for (const Row& lRow : lRows)
    {
        // Both curves are made anew for each row, so changes don't pile up.
        EkzAnimCurve* lB = lMake();
        EkzAnimCurve* lReference = lMake();
        // The reference must follow the change of mode that this row makes on key 0; otherwise the
        // curves would differ for a reason the row isn't about.
        if (std::string(lRow.mName) == "an auto key's weight")
            lReference->KeySetTangentMode(0, D::eTangentAuto);
        lRow.mChange(lB);
        EXPECT_EQ(EkzAnimUtilities::CompareCurves(lReference, lB), lRow.mEqual) << lRow.mName;
    }
    EXPECT_FALSE(EkzAnimUtilities::CompareCurves(lA, nullptr));
    EXPECT_FALSE(EkzAnimUtilities::CompareCurves(nullptr, lA));
    EkzAnimCurve* lE1 = Empty();
    EkzAnimCurve* lE2 = Empty();
    // Two curves without keys are equal until a value is set on one of them.
    EXPECT_TRUE(EkzAnimUtilities::CompareCurves(lE1, lE2));
    lE2->SetValue(4.0f);
    EXPECT_FALSE(EkzAnimUtilities::CompareCurves(lE1, lE2));
}

TEST_F(EkzAnimUtilitiesTest, AnimatedObjectsAndChannels)
{
    EXPECT_FALSE(EkzAnimUtilities::IsAnimated(nullptr));
    EXPECT_FALSE(EkzAnimUtilities::IsAnimated(mNode));
    // The true argument creates the curve node. A node without curves doesn't make the object
    // animated yet.
    EkzAnimCurveNode* lT = mNode->LclTranslation.GetCurveNode(mLayer, true);
    EXPECT_FALSE(EkzAnimUtilities::IsAnimated(mNode));
    // Channel 0 gets a curve without keys and channel 1 one with a key. The object counts as
    // animated through the second, and the table below tells the two apart.
    lT->ConnectToChannel(Empty(), 0u);
    lT->ConnectToChannel(Curve({{0.0, 1.0f}}), 1u);
    EXPECT_TRUE(EkzAnimUtilities::IsAnimated(mNode));

    struct Row
    {
        const char* mProperty;
        const char* mChannel;
        bool mAnimated;
    };
    // X has a curve but no keys, so it isn't animated. A null channel doesn't mean any channel: it
    // is false although Y is animated. Property names are matched with case, and unknown or null
    // names give false without failing.
    const Row lRows[] = {
        {"Lcl Translation", "Y", true}, {"Lcl Translation", "X", false}, {"Lcl Translation", nullptr, false},
        {"Lcl Translation", "W", false}, {"lcl translation", "Y", false}, {"Lcl Rotation", "Y", false},
        {nullptr, "Y", false},
    };
    for (const Row& lRow : lRows)
        EXPECT_EQ(EkzAnimUtilities::IsChannelAnimated(mNode, lRow.mProperty, lRow.mChannel), lRow.mAnimated)
            << (lRow.mProperty ? lRow.mProperty : "null") << " " << (lRow.mChannel ? lRow.mChannel : "null");
    EXPECT_FALSE(EkzAnimUtilities::IsChannelAnimated(nullptr, "Lcl Translation", "Y"));
}

TEST_F(EkzAnimUtilitiesTest, SharedCurvesAreTheSameObjects)
{
    EkzAnimLayer* lUpper = EkzAnimLayer::Create(mStack, "upper");
    EkzNode* lOther = EkzNode::Create(mScene, "other");
    EkzAnimCurve* lBase = Curve({{0.0, 1.0f}});
    EkzAnimCurve* lTop = Curve({{0.0, 2.0f}});
    // The two layers drive different channels, so a curve that ends up in the wrong layer or
    // channel would show.
    mNode->LclTranslation.GetCurveNode(mLayer, true)->ConnectToChannel(lBase, 0u);
    mNode->LclTranslation.GetCurveNode(lUpper, true)->ConnectToChannel(lTop, 2u);

    // Without a scene nothing is shared, and no empty curve node may be left behind on the
    // destination.
    EkzAnimUtilities::ShareAnimCurves(lOther->LclTranslation, mNode->LclTranslation, nullptr);
    EXPECT_EQ(lOther->LclTranslation.GetCurveNode(mLayer, false), nullptr);
    EkzAnimUtilities::ShareAnimCurves(lOther->LclTranslation, mNode->LclTranslation, mScene);
    // Pointers are compared because the curves are shared, not copied: a later edit to such a
    // curve changes both properties.
    EXPECT_EQ(lOther->LclTranslation.GetCurveNode(mLayer, false)->GetCurve(0u), lBase);
    EXPECT_EQ(lOther->LclTranslation.GetCurveNode(lUpper, false)->GetCurve(2u), lTop);
    EXPECT_EQ(lOther->LclTranslation.GetCurveNode(lUpper, false)->GetCurve(0u), nullptr);
    // Curves already on the destination stay, after their new companions.
    EkzAnimUtilities::ShareAnimCurves(lOther->LclRotation, mNode->LclTranslation, mScene);
    EXPECT_EQ(lOther->LclRotation.GetCurveNode(mLayer, false)->GetCurve(0u), lBase);
    // A property shared with itself changes nothing.
    EkzAnimUtilities::ShareAnimCurves(mNode->LclTranslation, mNode->LclTranslation, mScene);
    // Connecting the curve to its own channel again would make this count 2.
    EXPECT_EQ(mNode->LclTranslation.GetCurveNode(mLayer, false)->GetCurveCount(0u), 1);
}

TEST_F(EkzAnimUtilitiesTest, SplittingAStackByRanges)
{
    // A weight other than the default of 100 shows whether the layer's settings reach the new
    // stacks.
    mLayer->Weight.Set(40.0);
    EkzAnimCurveNode* lT = mNode->LclTranslation.GetCurveNode(mLayer, true);
    lT->ConnectToChannel(Curve({{0.0, 0.0f}, {1.0, 1.0f}, {2.0, 2.0f}, {3.0, 3.0f}}), 0u);
    EkzAnimUtilities::EkzAnimSplitDef lFirst{EkzString("first"), Seconds(0.0), Seconds(1.0)};
    EkzAnimUtilities::EkzAnimSplitDef lSecond{EkzString("second"), Seconds(1.5), Seconds(3.0)};
    // The array holds pointers to the two local definitions, so these have to outlive the call and
    // the checks below.
    EkzArray<EkzAnimUtilities::EkzAnimSplitDef*> lDefs;
    lDefs.Add(&lFirst);
    lDefs.Add(&lSecond);
    EkzArray<EkzAnimStack*> lStacks;

    // The return value is 0 for success and 1 for a refusal, so it must not be read as a truth
    // value. A missing scene, a missing reference stack and an empty list are each refused.
    EXPECT_EQ(EkzAnimUtilities::SplitAnimationIntoMultipleStacks(nullptr, lDefs, mStack, lStacks), 1);
    EXPECT_EQ(EkzAnimUtilities::SplitAnimationIntoMultipleStacks(mScene, lDefs, nullptr, lStacks), 1);
    EXPECT_EQ(EkzAnimUtilities::SplitAnimationIntoMultipleStacks(mScene, EkzArray<EkzAnimUtilities::EkzAnimSplitDef*>(),
                                                                 mStack, lStacks),
              1);
    ASSERT_EQ(EkzAnimUtilities::SplitAnimationIntoMultipleStacks(mScene, lDefs, mStack, lStacks), 0);
    ASSERT_EQ(lStacks.GetCount(), 2);
    // Both ends of a range are included, so the first range keeps the keys at 0 and 1. The second
    // starts at 1.5, where no key lies and none is made; its keys at 2 and 3 keep their times and
    // aren't moved to zero.
    const std::vector<std::vector<EkzLongLong>> lExpected = {TimesOf({0.0, 1.0}), TimesOf({2.0, 3.0})};
    for (int s = 0; s < 2; ++s)
    {
        EkzAnimStack* lStack = lStacks[s];
        EXPECT_STREQ(lStack->GetName(), s == 0 ? "first" : "second");
        EXPECT_EQ(lStack->GetLocalTimeSpan().GetStart(), lDefs[s]->mStart);
        EXPECT_EQ(lStack->GetReferenceTimeSpan().GetStop(), lDefs[s]->mStop);
        const EkzCriteria lLayers = EkzCriteria::ObjectType(EkzAnimLayer::ClassId);
        ASSERT_EQ(lStack->RootProperty.GetSrcObjectCount(lLayers), 1);
        EkzAnimLayer* lLayer = static_cast<EkzAnimLayer*>(lStack->RootProperty.GetSrcObject(lLayers, 0));
        EXPECT_STREQ(lLayer->GetName(), "base");
        EXPECT_EQ(lLayer->Weight.Get(), 40.0);
        // The new layers animate the same node as the reference stack, so the property gets a
        // further curve node for each new stack, found here by its layer.
        EkzAnimCurveNode* lNode = mNode->LclTranslation.GetCurveNode(lLayer, false);
        ASSERT_NE(lNode, nullptr);
        EXPECT_EQ(Times(lNode->GetCurve(0u)), lExpected[static_cast<size_t>(s)]);
    }
    // The reference stack is untouched.
    EXPECT_EQ(lT->GetCurve(0u)->KeyGetCount(), 4);
}
