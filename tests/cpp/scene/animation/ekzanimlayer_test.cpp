/*
 * Exercises animation layers and stacks through their public calls: default settings, Reset, the
 * blend bypass mask, the creation of curve nodes, time spans and destruction. The tests work on a
 * scene, stack, layer and node that come from the base fixture, and make extra objects where they
 * need a loose or a second one. State is changed through setters and then read back, in places
 * through the property itself so that the stored value is checked and not just the getter. Refused
 * calls are expected to return null or to leave the state as it was.
 */
#include "ekzsdk/scene/animation/ekzanimlayer.h"

#include "ekzsdk/scene/animation/ekzanimstack.h"
#include "ekzsdk/scene/ekztakeinfo.h"

#include "scene/animation/animtestscene.h"

namespace
{
class EkzAnimLayerTest : public AnimTestScene
{
};
} // namespace

TEST_F(EkzAnimLayerTest, ANewLayerHasTheDefaultSettings)
{
    EkzAnimLayer* lLayer = EkzAnimLayer::Create(mManager, "layer");
    EXPECT_EQ(lLayer->GetAnimLayer(), lLayer);
    EXPECT_EQ(lLayer->Weight.Get(), 100.0);
    EXPECT_FALSE(lLayer->Mute.Get());
    EXPECT_FALSE(lLayer->Solo.Get());
    EXPECT_FALSE(lLayer->Lock.Get());
    EXPECT_TRUE(lLayer->Color.Get() == EkzDouble3(0.8, 0.8, 0.8));
    EXPECT_EQ(lLayer->BlendMode.Get(), EkzAnimLayer::eBlendAdditive);
    EXPECT_EQ(lLayer->RotationAccumulationMode.Get(), EkzAnimLayer::eRotationByLayer);
    EXPECT_EQ(lLayer->ScaleAccumulationMode.Get(), EkzAnimLayer::eScaleMultiply);
    EXPECT_TRUE(lLayer->Weight.GetFlag(EkzPropertyFlags::eAnimatable));
    EXPECT_FALSE(lLayer->Mute.GetFlag(EkzPropertyFlags::eAnimatable));
    const char* lNames[] = {"Weight", "Mute", "Solo", "Lock", "Color", "BlendMode", "RotationAccumulationMode",
                            "ScaleAccumulationMode", "BlendModeBypass"};
    for (const char* lName : lNames)
    {
        // The lookup goes by string, so it also pins the property names. The assert stops the test
        // at a missing name, since a flag read from an invalid property would say nothing.
        const EkzProperty lProperty = lLayer->RootProperty.Find(lName);
        ASSERT_TRUE(lProperty.IsValid()) << lName;
        EXPECT_TRUE(lProperty.GetFlag(EkzPropertyFlags::eStatic)) << lName;
    }

    // Three settings are moved off their defaults first, so that Reset has something to undo.
    lLayer->Weight.Set(50.0);
    lLayer->BlendMode.Set(EkzAnimLayer::eBlendOverride);
    lLayer->SetBlendModeBypass(eEkzDouble, true);
    lLayer->Reset();
    EXPECT_EQ(lLayer->Weight.Get(), 100.0);
    EXPECT_EQ(lLayer->BlendMode.Get(), EkzAnimLayer::eBlendAdditive);
    EXPECT_FALSE(lLayer->GetBlendModeBypass(eEkzDouble));
    // Reset restores values but must leave the flags alone: a weight that lost eAnimatable could
    // no longer be given curves.
    EXPECT_TRUE(lLayer->Weight.GetFlag(EkzPropertyFlags::eAnimatable));
}

TEST_F(EkzAnimLayerTest, BypassMaskIsIndexedByStorageType)
{
    const EkzProperty lMask = mLayer->RootProperty.Find("BlendModeBypass");
    // Reads the stored bits through the property as a 64-bit number, so a wrong bit shows even
    // where GetBlendModeBypass would agree with SetBlendModeBypass.
    auto Mask = [&lMask]() {
        EkzULongLong lValue = 0;
        lMask.Get(&lValue, eEkzULongLong);
        return lValue;
    };
    // Each type has one bit of its own. For eEkzDouble3 that is bit 14, and 1 << 14 is 0x4000; the
    // query for eEkzDouble therefore stays false.
    mLayer->SetBlendModeBypass(eEkzDouble3, true);
    EXPECT_EQ(Mask(), 0x4000u);
    EXPECT_TRUE(mLayer->GetBlendModeBypass(eEkzDouble3));
    EXPECT_FALSE(mLayer->GetBlendModeBypass(eEkzDouble));
    mLayer->SetBlendModeBypass(eEkzDouble3, false);
    EXPECT_EQ(Mask(), 0u);

    // When setting, eEkzTypeCount stands for all types at once and fills or clears the 24 low
    // bits, 0xFFFFFF. It is no type to ask about, so reading with it gives false even while the
    // whole mask is set.
    mLayer->SetBlendModeBypass(eEkzTypeCount, true);
    EXPECT_EQ(Mask(), 0xFFFFFFu);
    EXPECT_FALSE(mLayer->GetBlendModeBypass(eEkzTypeCount));
    EXPECT_TRUE(mLayer->GetBlendModeBypass(eEkzDouble4x4));
    mLayer->SetBlendModeBypass(eEkzTypeCount, false);
    EXPECT_EQ(Mask(), 0u);

    // Types outside the valid range are ignored. The mask is zero at this point, so a stray bit
    // from any of the three calls would show.
    mLayer->SetBlendModeBypass(eEkzUndefined, true);
    mLayer->SetBlendModeBypass(static_cast<EEkzType>(25), true);
    mLayer->SetBlendModeBypass(static_cast<EEkzType>(-3), true);
    EXPECT_EQ(Mask(), 0u);
    EXPECT_FALSE(mLayer->GetBlendModeBypass(eEkzUndefined));
    // A type of 70 lies beyond the width of the 64-bit mask, so it has to be turned away before it
    // is used as a shift count.
    EXPECT_FALSE(mLayer->GetBlendModeBypass(static_cast<EEkzType>(70)));
}

TEST_F(EkzAnimLayerTest, CreateCurveNodeTiesTheNodeToLayerAndProperty)
{
    // One call makes the node with a channel for each component, adds it to the layer, connects it
    // as a source of the property and marks the property as animated.
    EkzAnimCurveNode* lT = mLayer->CreateCurveNode(mNode->LclTranslation);
    ASSERT_NE(lT, nullptr);
    EXPECT_STREQ(lT->GetName(), "T");
    EXPECT_EQ(lT->GetChannelsCount(), 3u);
    EXPECT_TRUE(mLayer->IsMember(lT));
    EXPECT_EQ(mNode->LclTranslation.GetSrcObject(0), lT);
    EXPECT_TRUE(mNode->LclTranslation.GetFlag(EkzPropertyFlags::eAnimated));
    // Every call makes another node.
    EXPECT_NE(mLayer->CreateCurveNode(mNode->LclTranslation), lT);

    // A property made this way has no eAnimatable flag, so the layer refuses it. The refusal must
    // come before eAnimated is set, or the property would claim a curve node it doesn't have.
    EkzProperty lPlain = EkzProperty::Create(mNode, EkzDoubleDT, "Plain");
    EXPECT_EQ(mLayer->CreateCurveNode(lPlain), nullptr);
    EXPECT_FALSE(lPlain.GetFlag(EkzPropertyFlags::eAnimated));
    EkzProperty lInvalid;
    EXPECT_EQ(mLayer->CreateCurveNode(lInvalid), nullptr);
    // This layer is made on the manager and sits in no scene. LclRotation itself could be
    // animated, so it is the layer that causes the refusal.
    EkzAnimLayer* lLoose = EkzAnimLayer::Create(mManager, "loose");
    EXPECT_EQ(lLoose->CreateCurveNode(mNode->LclRotation), nullptr);
    // Create accepts a manager or an object as its first argument; the cast picks the object form,
    // which a bare nullptr could not do.
    EXPECT_EQ(EkzAnimLayer::Create(static_cast<EkzObject*>(nullptr), "none"), nullptr);
}

TEST_F(EkzAnimLayerTest, StackSpansAndReset)
{
    EkzAnimStack* lStack = EkzAnimStack::Create(mScene, "take");
    EXPECT_EQ(lStack->Description.Get(), "");
    EXPECT_EQ(lStack->GetLocalTimeSpan().GetStart(), EkzTime(0));
    EXPECT_EQ(lStack->GetLocalTimeSpan().GetStop(), EkzTime(0));
    // A reversed span is stored as given.
    lStack->SetLocalTimeSpan(EkzTimeSpan(EkzTime(20), EkzTime(10)));
    EXPECT_EQ(lStack->GetLocalTimeSpan().GetStart(), EkzTime(20));
    EXPECT_EQ(lStack->GetLocalTimeSpan().GetStop(), EkzTime(10));
    // The reference span is held apart from the local one, and the Reset below has to clear both.
    lStack->SetReferenceTimeSpan(EkzTimeSpan(EkzTime(1), EkzTime(2)));
    EXPECT_EQ(lStack->GetReferenceTimeSpan().GetStop(), EkzTime(2));
    lStack->Description.Set(EkzString("text"));
    lStack->Reset();
    EXPECT_EQ(lStack->Description.Get(), "");
    EXPECT_EQ(lStack->GetLocalTimeSpan().GetStart(), EkzTime(0));
    EXPECT_EQ(lStack->GetReferenceTimeSpan().GetStop(), EkzTime(0));

    // Reset with a take copies its description and both spans. The name is left out on purpose of
    // the check: the stack stays "take" and doesn't become "ignored".
    EkzTakeInfo lTake;
    lTake.mName = "ignored";
    lTake.mDescription = "from take";
    lTake.mLocalTimeSpan = EkzTimeSpan(EkzTime(3), EkzTime(4));
    lTake.mReferenceTimeSpan = EkzTimeSpan(EkzTime(5), EkzTime(6));
    lStack->Reset(&lTake);
    EXPECT_EQ(lStack->Description.Get(), "from take");
    EXPECT_STREQ(lStack->GetName(), "take");
    EXPECT_EQ(lStack->GetLocalTimeSpan().GetStop(), EkzTime(4));
    EXPECT_EQ(lStack->GetReferenceTimeSpan().GetStart(), EkzTime(5));

    EXPECT_EQ(EkzAnimStack::Create(static_cast<EkzObject*>(nullptr), "none"), nullptr);
}

TEST_F(EkzAnimLayerTest, DestroyingTheCurrentStackClearsTheScenesSetting)
{
    // Destroying a stack that isn't current must not disturb the setting. Destroying the current
    // one has to clear it, or the scene would go on handing out a dead pointer.
    EkzAnimStack* lOther = EkzAnimStack::Create(mScene, "other");
    lOther->Destroy();
    EXPECT_EQ(mScene->GetCurrentAnimationStack(), mStack);
    mStack->Destroy();
    EXPECT_EQ(mScene->GetCurrentAnimationStack(), nullptr);
}
