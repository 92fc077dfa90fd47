#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/scene/animation/ekzanimcurve.h"
#include "ekzsdk/scene/animation/ekzanimcurvenode.h"
#include "ekzsdk/scene/animation/ekzanimlayer.h"
#include "ekzsdk/scene/animation/ekzanimstack.h"
#include "ekzsdk/scene/constraint/ekzcharacter.h"
#include "ekzsdk/scene/ekzscene.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <type_traits>

namespace
{
class CharacterPropertiesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mManager = EkzManager::Create();
        mScene = EkzScene::Create(mManager, "Scene");
        mCharacter = mScene->GetCharacter(mScene->CreateCharacter("Hero"));
    }
    void TearDown() override { mManager->Destroy(); }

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
    EXPECT_EQ(EkzCharacterSolverPropertyCount(), 315);
    std::map<EEkzType, int> lKinds;
    bool lAfterControlSet = false;
    int lCount = 0;
    for (EkzProperty lProperty = mCharacter->RootProperty.GetFirstDescendent(); lProperty.IsValid();
         lProperty = mCharacter->RootProperty.GetNextDescendent(lProperty))
    {
        const std::string lName = lProperty.GetName().Buffer();
        if (lName == "SourceObject")
            lAfterControlSet = true;
        if (!lAfterControlSet || (lName.size() > 4 && lName.compare(lName.size() - 4, 4, "Link") == 0))
            continue;
        ++lCount;
        ++lKinds[lProperty.GetPropertyDataType().GetType()];
    }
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
    ASSERT_EQ(lFinger.GetEnumCount(), 3);
    EXPECT_STREQ(lFinger.GetEnumValue(2), "Sticky & Spread");
    EXPECT_EQ(lRoot.Find("ContactBehaviour").GetEnumCount(), 3);
}

// The storage type a member of value type T reads.
template <typename T> EEkzType StorageOf()
{
    if constexpr (std::is_enum<T>::value)
        return eEkzEnum;
    else if constexpr (std::is_same<T, EkzObject*>::value)
        return eEkzReference;
    else
        return EkzPropertyValueType<T>::sType;
}

// One member against the property it is bound to: the character's property of its name, of the
// member's value type, holding the default, with the flags; members lie in declaration order.
template <typename T>
void CheckMember(const EkzCharacter& pCharacter, const EkzPropertyT<T>& pMember, const std::string& pMemberName,
                 const char* pName, const T& pDefault, EkzPropertyFlags::EFlags pFlags, const char*& pPrevious)
{
    SCOPED_TRACE(pMemberName);
    EXPECT_EQ(pName, pMemberName == "RightForeArmExRoll" ? std::string("RightForeArmRollEx") : pMemberName)
        << "only one member is named otherwise than its property";
    ASSERT_TRUE(pMember.IsValid());
    EXPECT_TRUE(pMember == pCharacter.RootProperty.Find(pName));
    EXPECT_STREQ(pMember.GetName().Buffer(), pName);
    EXPECT_EQ(pMember.GetEkzObject(), &pCharacter);
    EXPECT_EQ(pMember.GetPropertyDataType().GetType(), StorageOf<T>());
    EXPECT_TRUE(pMember.Get() == pDefault);
    EXPECT_TRUE(pMember.GetFlag(EkzPropertyFlags::eStatic));
    if (pFlags != EkzPropertyFlags::eNone)
    {
        EXPECT_TRUE(pMember.GetFlag(pFlags));
    }
    const char* lAddress = reinterpret_cast<const char*>(&pMember);
    EXPECT_GT(lAddress, pPrevious) << "declared out of order";
    pPrevious = lAddress;
}

// Walks every property member, for the first character (which sets the class defaults) and for
// a later one, whose members must name its own properties.
TEST_F(CharacterPropertiesTest, EveryMemberIsBoundToItsOwnProperty)
{
    EkzCharacter* lSecond = mScene->GetCharacter(mScene->CreateCharacter("Sidekick"));
    ASSERT_NE(lSecond, nullptr);
    for (const EkzCharacter* lCharacter : {mCharacter, lSecond})
    {
        const char* lPrevious = reinterpret_cast<const char*>(lCharacter);
        std::set<std::string> lNames;
        std::map<EEkzType, int> lKinds;
#define EKZ_CHECK_MEMBER(pType, pMember, pName, pDefault, pFlags)                                              \
    CheckMember<pType>(*lCharacter, lCharacter->pMember, #pMember, pName, pDefault, EkzPropertyFlags::e##pFlags, \
                       lPrevious);                                                                           \
    lNames.insert(pName);                                                                                    \
    ++lKinds[StorageOf<pType>()];
        EKZ_CHARACTER_PROPERTIES_IN_MEMBER_ORDER(EKZ_CHECK_MEMBER)
#undef EKZ_CHECK_MEMBER
        EXPECT_EQ(lNames.size(), 320u);
        EXPECT_EQ(lKinds[eEkzReference], 5);
        EXPECT_EQ(lKinds[eEkzInt], 1);
        EXPECT_EQ(lKinds[eEkzDouble], 211);
        EXPECT_EQ(lKinds[eEkzDouble3], 2);
        EXPECT_EQ(lKinds[eEkzBool], 75);
        EXPECT_EQ(lKinds[eEkzEnum], 26);
        EXPECT_LT(lPrevious, reinterpret_cast<const char*>(&lCharacter->mVersion));
    }
    EXPECT_FALSE(lSecond->Damping == mCharacter->Damping);
}

// The members are the properties: what a member writes, the property found by name reads.
TEST_F(CharacterPropertiesTest, MembersWriteTheirProperties)
{
    mCharacter->RightForeArmExRoll = 12.5;
    mCharacter->PullIterationCount = 7;
    mCharacter->FootContactType = EkzCharacter::eFootTypeHoof;
    mCharacter->ChestTOffset = EkzDouble3(1.0, 2.0, 3.0);
    EXPECT_EQ(Double("RightForeArmRollEx"), 12.5);
    EXPECT_EQ(Int("PullIterationCount"), 7);
    EXPECT_EQ(Int("FootContactType"), 3);
    EkzDouble3 lOffset;
    mCharacter->RootProperty.Find("ChestTOffset").Get(&lOffset, eEkzDouble3);
    EXPECT_TRUE(lOffset == EkzDouble3(1.0, 2.0, 3.0));
    EXPECT_EQ(mCharacter->Posture.Get(), EkzCharacter::ePostureBiped);
    EXPECT_EQ(mCharacter->HandFingerContactMode.GetEnumCount(), 3);
}

TEST_F(CharacterPropertiesTest, SaveThenRestoreGivesValuesAndVersionBack)
{
    EkzAnimStack* lStack = EkzAnimStack::Create(mScene, "Take");
    EkzAnimLayer* lLayer = EkzAnimLayer::Create(mScene, "Base");
    lStack->AddMember(lLayer);
    EkzProperty lRoll = mCharacter->RootProperty.Find("LeftLegRoll");
    EkzAnimCurve* lCurve = lRoll.GetCurve(lLayer, true);
    ASSERT_NE(lCurve, nullptr);
    lCurve->KeyModifyBegin();
    lCurve->KeyAdd(EkzTime(0));
    lCurve->KeySetValue(0, 25.0f);
    lCurve->KeyModifyEnd();

    for (int lVersion : {0, 500})
    {
        mCharacter->SetValuesForLegacySave(lVersion);
        EXPECT_EQ(mCharacter->mVersion, lVersion);
        EXPECT_EQ(Double("LeftLegRoll"), 40.0);
        EXPECT_EQ(Double("RightForeArmRoll"), 100.0);
        EXPECT_EQ(lCurve->KeyGetValue(0), 75.0f);
        mCharacter->RestoreValuesFromLegacySave();
        EXPECT_EQ(mCharacter->mVersion, 201650) << lVersion;
        EXPECT_EQ(Double("LeftLegRoll"), 60.0) << lVersion;
        EXPECT_EQ(Double("RightForeArmRoll"), 0.0) << lVersion;
        EXPECT_EQ(lCurve->KeyGetValue(0), 25.0f) << lVersion;
    }

    // A file's legacy values are turned to the current meaning on load, and only then.
    mCharacter->mVersion = 460;
    mCharacter->SetValuesFromLegacyLoad();
    EXPECT_EQ(Double("LeftLegRoll"), 60.0);
    mCharacter->mVersion = 0;
    mCharacter->SetValuesFromLegacyLoad();
    EXPECT_EQ(Double("LeftLegRoll"), 40.0);
    EXPECT_EQ(mCharacter->mVersion, 201650);
}
} // namespace
