/*
 * Checks the solver properties that a new character carries: how many there are, of which types,
 * with which defaults and flags, and how their values change around a legacy save or load. Each
 * test gets a new manager, scene and character from the fixture and reaches the properties by name
 * under the character's RootProperty. The save test also keys an animation curve, because the
 * legacy conversion has to change keys together with plain values and put both back.
 */
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/scene/animation/ekzanimcurve.h"
#include "ekzsdk/scene/animation/ekzanimcurvenode.h"
#include "ekzsdk/scene/animation/ekzanimlayer.h"
#include "ekzsdk/scene/animation/ekzanimstack.h"
#include "ekzsdk/scene/constraint/ekzcharacter.h"
#include "ekzsdk/scene/ekzscene.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace
{
class CharacterPropertiesTest : public ::testing::Test
{
protected:
    // The order matters: the scene is created in the manager, and CreateCharacter returns the
    // index that GetCharacter turns into a pointer.
    void SetUp() override
    {
        mManager = EkzManager::Create();
        mScene = EkzScene::Create(mManager, "Scene");
        mCharacter = mScene->GetCharacter(mScene->CreateCharacter("Hero"));
    }
    void TearDown() override { mManager->Destroy(); }

    // Starts from -1.0, which no expected value equals, so a read that writes nothing fails the
    // comparison.
    double Double(const char* pName) const
    {
        double lValue = -1.0;
        mCharacter->RootProperty.Find(pName).Get(&lValue, eEkzDouble);
        return lValue;
    }
    int Int(const char* pName) const
    {
        int lValue = -1;
        mCharacter->RootProperty.Find(pName).Get(&lValue, eEkzInt);
        return lValue;
    }

    EkzManager* mManager = nullptr;
    EkzScene* mScene = nullptr;
    EkzCharacter* mCharacter = nullptr;
};

TEST_F(CharacterPropertiesTest, TableHasEveryPropertyWithItsType)
{
    // The table's 315 is five less than the 320 properties counted below.
    EXPECT_EQ(EkzCharacterSolverPropertyCount(), 315);
    std::map<EEkzType, int> lKinds;
    bool lAfterControlSet = false;
    int lCount = 0;
    for (EkzProperty lProperty = mCharacter->RootProperty.GetFirstDescendent(); lProperty.IsValid();
         lProperty = mCharacter->RootProperty.GetNextDescendent(lProperty))
    {
        const std::string lName = lProperty.GetName().Buffer();
        // The flag is set before the skip test, so SourceObject itself is counted while the
        // properties ahead of it are not.
        if (lName == "SourceObject")
            lAfterControlSet = true;
        // Names ending in "Link" are left out. The length test comes first because size() - 4
        // would wrap around on a shorter name and make compare throw.
        if (!lAfterControlSet || (lName.size() > 4 && lName.compare(lName.size() - 4, 4, "Link") == 0))
            continue;
        ++lCount;
        ++lKinds[lProperty.GetPropertyDataType().GetType()];
    }
    // The six kinds add up to the total: 5 + 1 + 211 + 2 + 75 + 26 = 320, so no property of
    // another type can be present.
    EXPECT_EQ(lCount, 320);
    EXPECT_EQ(lKinds[eEkzReference], 5);
    EXPECT_EQ(lKinds[eEkzInt], 1);
    EXPECT_EQ(lKinds[eEkzDouble], 211);
    EXPECT_EQ(lKinds[eEkzDouble3], 2);
    EXPECT_EQ(lKinds[eEkzBool], 75);
    EXPECT_EQ(lKinds[eEkzEnum], 26);
}

TEST_F(CharacterPropertiesTest, DefaultsFlagsAndLabels)
{
    // Exact comparison works here because whole numbers and halves such as 4.5 have exact double
    // values.
    const std::pair<const char*, double> lDoubles[] = {
        {"ScaleCompensation", 100.0}, {"MassCenterCompensation", 80.0}, {"LeftLegRoll", 60.0},
        {"FootBackToAnkle", 4.5},     {"FootMiddleToAnkle", 13.0},     {"CtrlEnforceGravity", 60.0},
        {"VqsVersion", 1.0},          {"LeafRightForeArmRoll5", 50.0}, {"LeftHandThumbTip", 0.5},
        {"RightFootExtraFingerTip", 0.5}, {"SnSNeckFreedom", 10.0},   {"LeftLegRollEx", 80.0}};
    for (const auto& lRow : lDoubles)
        EXPECT_EQ(Double(lRow.first), lRow.second) << lRow.first;
    EXPECT_EQ(Int("ScaleCompensationMode"), 1);
    EXPECT_EQ(Int("FootFingerContactMode"), 1);
    EXPECT_EQ(Int("AnkleStabilizationDampingMode"), 0);
    EXPECT_EQ(Int("PullIterationCount"), 10);

    const EkzProperty& lRoot = mCharacter->RootProperty;
    // Starts false so that true must come from the property.
    bool lMode = false;
    lRoot.Find("LeftLegRollMode").Get(&lMode, eEkzBool);
    EXPECT_TRUE(lMode);
    bool lCharacterize = false;
    lRoot.Find("Characterize").Get(&lCharacterize, eEkzBool);
    EXPECT_TRUE(lCharacterize);
    EXPECT_TRUE(lRoot.Find("SyncMode").GetFlag(EkzPropertyFlags::eHidden));
    EXPECT_TRUE(lRoot.Find("LockXForm").GetFlag(EkzPropertyFlags::eNotSavable));
    EXPECT_TRUE(lRoot.Find("LockPick").GetFlag(EkzPropertyFlags::eNotSavable));
    for (const char* lName : {"FootBackToAnkle", "HandContactSize", "LeftHandThumbTip"})
        EXPECT_FALSE(lRoot.Find(lName).GetFlag(EkzPropertyFlags::eAnimatable)) << lName;
    EXPECT_TRUE(lRoot.Find("LeftLegRoll").GetFlag(EkzPropertyFlags::eAnimatable));
    EXPECT_TRUE(lRoot.Find("HipsTOffset").GetFlag(EkzPropertyFlags::eStatic));

    const EkzProperty lFinger = lRoot.Find("FootFingerContactMode");
    // Fatal on a mismatch, since index 2 read next is the last of three labels.
    ASSERT_EQ(lFinger.GetEnumCount(), 3);
    EXPECT_STREQ(lFinger.GetEnumValue(2), "Sticky & Spread");
    EXPECT_EQ(lRoot.Find("ContactBehaviour").GetEnumCount(), 3);
}

TEST_F(CharacterPropertiesTest, SaveThenRestoreGivesValuesAndVersionBack)
{
    EkzAnimStack* lStack = EkzAnimStack::Create(mScene, "Take");
    EkzAnimLayer* lLayer = EkzAnimLayer::Create(mScene, "Base");
    lStack->AddMember(lLayer);
    EkzProperty lRoll = mCharacter->RootProperty.Find("LeftLegRoll");
    // The true argument asks for the curve to be created, as the property has none yet on this
    // layer.
    EkzAnimCurve* lCurve = lRoll.GetCurve(lLayer, true);
    ASSERT_NE(lCurve, nullptr);
    lCurve->KeyModifyBegin();
    lCurve->KeyAdd(EkzTime(0));
    // Index 0 is the key just added, the curve's only one.
    lCurve->KeySetValue(0, 25.0f);
    lCurve->KeyModifyEnd();

    // The second pass starts from what the first one restored. An incomplete restore would show up
    // there, for instance as a roll that starts at 40 instead of 60.
    for (int lVersion : {0, 500})
    {
        mCharacter->SetValuesForLegacySave(lVersion);
        EXPECT_EQ(mCharacter->mVersion, lVersion);
        // The legacy value is 100 minus the current one: 60 becomes 40, an unset 0 becomes 100,
        // and the key at 25 becomes 75.
        EXPECT_EQ(Double("LeftLegRoll"), 40.0);
        EXPECT_EQ(Double("RightForeArmRoll"), 100.0);
        EXPECT_EQ(lCurve->KeyGetValue(0), 75.0f);
        mCharacter->RestoreValuesFromLegacySave();
        // Restoring also returns the version to the current 201650, whichever version was saved.
        EXPECT_EQ(mCharacter->mVersion, 201650) << lVersion;
        EXPECT_EQ(Double("LeftLegRoll"), 60.0) << lVersion;
        EXPECT_EQ(Double("RightForeArmRoll"), 0.0) << lVersion;
        EXPECT_EQ(lCurve->KeyGetValue(0), 25.0f) << lVersion;
    }

    // A file's legacy values are turned to the current meaning on load, and only then.
    mCharacter->mVersion = 460;
    // Version 460 leaves the roll at 60, while version 0 below turns it into 100 - 60 = 40 and
    // then moves the version up to 201650.
    mCharacter->SetValuesFromLegacyLoad();
    EXPECT_EQ(Double("LeftLegRoll"), 60.0);
    mCharacter->mVersion = 0;
    mCharacter->SetValuesFromLegacyLoad();
    EXPECT_EQ(Double("LeftLegRoll"), 40.0);
    EXPECT_EQ(mCharacter->mVersion, 201650);
}
} // namespace
