/*
 * Checks the properties of audio clips and audio layers: starting values, flags, what Reset
 * restores and what it leaves alone, and how clips become members of a scene or a layer. A clip
 * reaches its volume through Volume(), a property below AnimFX that Reset makes anew, so the tests
 * fetch it again after a reset. A layer has its volume as a direct property instead.
 */
#include "ekzsdk/scene/ekzaudio.h"

#include "ekzsdk/scene/animation/ekzanimcurvenode.h"
#include "ekzsdk/scene/animation/ekzanimlayer.h"
#include "ekzsdk/scene/animation/ekzanimstack.h"
#include "ekzsdk/scene/ekzaudiolayer.h"

#include "scene/scenetesthelpers.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using EkzAudioTest = SceneTest;

// The start value of -1.0 differs from the default volume of 0.0, so a read that writes nothing
// cannot pass for a correct default.
double VolumeOf(const EkzAudio* pAudio)
{
    double lValue = -1.0;
    pAudio->Volume().Get(&lValue, eEkzDouble);
    return lValue;
}

TEST_F(EkzAudioTest, ANewClipHasZeroMediaValuesAndAnAnimatableVolume)
{
    EkzAudio* lAudio = EkzAudio::Create(mManager, "clip");
    EXPECT_EQ(lAudio->BitRate.Get(), 0);
    EXPECT_EQ(lAudio->SampleRate.Get(), 0);
    EXPECT_EQ(lAudio->Channels.Get(), 0);
    EXPECT_EQ(lAudio->Duration.Get(), EkzTime(0));
    EXPECT_EQ(lAudio->Channels.GetPropertyDataType().GetType(), eEkzUChar);
    // The four properties hold different value types, so they are gathered as pointers to their
    // common base and checked in one loop.
    for (const EkzProperty* lProperty : std::vector<const EkzProperty*>{&lAudio->BitRate, &lAudio->SampleRate,
                                                                       &lAudio->Channels, &lAudio->Duration})
        EXPECT_TRUE(lProperty->GetFlag(EkzPropertyFlags::eStatic));
    EkzProperty lVolume = lAudio->Volume();
    ASSERT_TRUE(lVolume.IsValid());
    EXPECT_EQ(lVolume.GetHierarchicalName(), EkzString("AnimFX|Volume"));
    EXPECT_TRUE(lVolume.GetFlag(EkzPropertyFlags::eAnimatable));
    EXPECT_FALSE(lAudio->AnimFX.GetFlag(EkzPropertyFlags::eStatic));
    EXPECT_EQ(VolumeOf(lAudio), 0.0);
    // The clip keeps the media clip's type flag.
    EXPECT_STREQ(lAudio->GetTypeFlags().GetStringAt(0), "Clip");
}

TEST_F(EkzAudioTest, ResetMakesAFreshVolumeAndKeepsTheClipState)
{
    EkzAudio* lAudio = EkzAudio::Create(mManager, "clip");
    lAudio->SetFileName("sound.wav");
    lAudio->BitRate.Set(128000);
    lAudio->Channels.Set(static_cast<unsigned char>(2));
    const double lLoud = 0.75;
    lAudio->Volume().Set(&lLoud, eEkzDouble);
    EkzAnimStack* lStack = EkzAnimStack::Create(mScene, "stack");
    EkzAnimLayer* lLayer = EkzAnimLayer::Create(lStack, "layer");
    EkzProperty lOld = lAudio->Volume();
    // The volume has to be animated before the reset; otherwise finding it not animated afterwards
    // would prove nothing. lOld refers to the volume from before the reset and is not used past
    // that point.
    ASSERT_NE(lOld.GetCurveNode(lLayer, true), nullptr);

    lAudio->Reset();
    EXPECT_EQ(lAudio->BitRate.Get(), 0);
    EXPECT_EQ(lAudio->Channels.Get(), 0);
    ASSERT_TRUE(lAudio->Volume().IsValid());
    EXPECT_EQ(VolumeOf(lAudio), 0.0);
    EXPECT_FALSE(lAudio->Volume().IsAnimated(lLayer));
    EXPECT_EQ(lAudio->GetFileName(), EkzString("sound.wav"));
}

TEST_F(EkzAudioTest, ACopyTakesTheOtherClipsValuesAndTheSceneFormCountsAsAMember)
{
    EkzAudio* lFrom = EkzAudio::Create(mManager, "from");
    lFrom->SampleRate.Set(44100);
    EkzAudio* lTo = EkzAudio::Create(mScene, "to");
    ASSERT_NE(lTo, nullptr);
    EXPECT_TRUE(mScene->RootProperty.IsConnectedSrcObject(lTo));
    // The count is 1 because lFrom was created on the manager and does not belong to the scene.
    // Creating a clip with a scene also connects it there.
    EXPECT_EQ(mScene->GetMemberCount<EkzAudio>(), 1);
    lTo->Copy(*lFrom);
    EXPECT_EQ(lTo->SampleRate.Get(), 44100);
    // The cast selects the overload that takes a scene. With a null scene no clip is made and the
    // result is null.
    EXPECT_EQ(EkzAudio::Create(static_cast<EkzScene*>(nullptr), "none"), nullptr);
}

TEST_F(EkzAudioTest, AnAudioLayerResetsItsFiveSettings)
{
    EkzAudioLayer* lLayer = EkzAudioLayer::Create(mScene, "layer");
    // The lambda keeps the layer pointer and reads the properties on each call, so the same checks
    // serve both the new layer and the reset one.
    auto lCheckDefaults = [lLayer]() {
        EXPECT_FALSE(lLayer->Mute.Get());
        EXPECT_FALSE(lLayer->Solo.Get());
        EXPECT_FALSE(lLayer->Lock.Get());
        EXPECT_EQ(lLayer->Volume.Get(), 0.0);
        EXPECT_EQ(V3(lLayer->Color.Get()), (std::array<double, 3>{0.8, 0.8, 0.8}));
    };
    lCheckDefaults();
    EXPECT_EQ(PropertyNames(*lLayer), (std::vector<std::string>{"Mute", "Solo", "Lock", "Volume", "Color"}));
    EXPECT_TRUE(lLayer->Volume.GetFlag(EkzPropertyFlags::eAnimatable));
    EXPECT_FALSE(lLayer->Mute.GetFlag(EkzPropertyFlags::eAnimatable));

    // Each of the five settings gets a value unlike its default, so a setting that Reset forgot
    // would be caught.
    lLayer->Mute.Set(true);
    lLayer->Solo.Set(true);
    lLayer->Lock.Set(true);
    lLayer->Volume.Set(0.5);
    lLayer->Color.Set(EkzDouble3(0.1, 0.2, 0.3));
    lLayer->Reset();
    lCheckDefaults();

    EkzAudio* lClip = EkzAudio::Create(mManager, "clip");
    EXPECT_TRUE(lLayer->AddMember(lClip));
    EXPECT_EQ(lLayer->GetMemberCount(), 1);
}
} // namespace
