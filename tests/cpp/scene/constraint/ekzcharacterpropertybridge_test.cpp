/*
 * Checks the table that links the solver's property names to the properties of a character, where
 * a row can give a value property, a mode property, a unit and a component index. The table is
 * reached in three ways: by solver name, by row number through GetPropertyInfo, and directly as an
 * array. Output arguments are filled with marker values before a call, so the tests can tell a
 * written null from an argument that was left alone.
 */
#include "ekzsdk/scene/constraint/ekzcharacter.h"

#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/scene/ekzscene.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
class CharacterPropertyBridgeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mManager = EkzManager::Create();
        mScene = EkzScene::Create(mManager, "Scene");
        mCharacter = mScene->GetCharacter(mScene->CreateCharacter("Hero"));
    }
    void TearDown() override { mManager->Destroy(); }

    EkzManager* mManager = nullptr;
    EkzScene* mScene = nullptr;
    EkzCharacter* mCharacter = nullptr;
};

// Marks an output that was not written. Null cannot serve, because it is a valid answer for a row
// without a value or mode property. Comparing const char* with EXPECT_EQ compares addresses, so
// tests for this marker need this very pointer.
const char* const kUntouched = "untouched";

// Holds the outputs of one call, preset to markers. A new one is made for each call so that an
// earlier result cannot satisfy a later check.
struct Lookup
{
    const char* mValue = kUntouched;
    const char* mMode = kUntouched;
    EkzCharacter::EPropertyUnit mUnit = static_cast<EkzCharacter::EPropertyUnit>(-1);
    int mIndex = -1;
};

// Lets a null name be compared and printed, since building a std::string from null is undefined.
// It also makes EXPECT_EQ compare characters instead of addresses.
std::string Text(const char* pText)
{
    return pText ? pText : "(null)";
}

TEST_F(CharacterPropertyBridgeTest, SolverNamesFindTheirCharacterProperties)
{
    // Null in mValue or mMode means that the call must write null there, not that the field goes
    // unchecked.
    struct Case
    {
        const char* mSolverName;
        const char* mValue;
        const char* mMode;
        int mIndex;
        EkzCharacter::EPropertyUnit mUnit;
    };
    // The index picks a component of a vector property: HipsTOffsetY gives HipsTOffset with index
    // 1, and ChestTOffsetZ gives index 2. Properties with a single value use 0. ForceActorSpace
    // has a mode property and no value property. ShoulderCorrection is the solver name of rows 153
    // and 176, and the lookup answers with the earlier one, hence percent.
    const Case lCases[] = {
        {"PullIterationCount", "PullIterationCount", nullptr, 0, EkzCharacter::ePropertyReal},
        {"HipsTOffsetY", "HipsTOffset", nullptr, 1, EkzCharacter::ePropertyCentimeter},
        {"ChestTOffsetZ", "ChestTOffset", nullptr, 2, EkzCharacter::ePropertyCentimeter},
        {"ForceActorSpace", nullptr, "ForceActorSpace", 0, EkzCharacter::ePropertyNoUnit},
        {"Orientation", "OrientationDamping", "OrientationDampingMode", 0, EkzCharacter::ePropertySecond},
        {"ReachActorLeftAnkleRotationRotation", "ReachActorLeftAnkleRotation", nullptr, 0,
         EkzCharacter::ePropertyPercent},
        {"ShoulderCorrection", "ShoulderCorrection", nullptr, 0, EkzCharacter::ePropertyPercent},
        {"ScaleCompensation", "ScaleCompensation", "ScaleCompensationMode", 0, EkzCharacter::ePropertyReal},
        {"LeafRightForeArmRoll5", "LeafRightForeArmRoll5", "LeafRightForeArmRoll5Mode", 0,
         EkzCharacter::ePropertyPercent},
        {"ContactBehaviour", "ContactBehaviour", nullptr, 0, EkzCharacter::ePropertyNoUnit},
        {"RightArmFullRollExtraction", "RightArmFullRollExtraction", nullptr, 0, EkzCharacter::ePropertyPercent},
    };
    for (const Case& lCase : lCases)
    {
        Lookup lOut;
        mCharacter->GetEkzCharacterPropertyFromVQSProperty(lOut.mValue, lOut.mMode, lOut.mUnit, lOut.mIndex,
                                                           lCase.mSolverName);
        EXPECT_EQ(Text(lOut.mValue), Text(lCase.mValue)) << lCase.mSolverName;
        EXPECT_EQ(Text(lOut.mMode), Text(lCase.mMode)) << lCase.mSolverName;
        EXPECT_EQ(lOut.mIndex, lCase.mIndex) << lCase.mSolverName;
        EXPECT_EQ(lOut.mUnit, lCase.mUnit) << lCase.mSolverName;
    }
}

TEST_F(CharacterPropertyBridgeTest, UnknownNamesAndRowsWriteNothing)
{
    // The first name belongs to a character property but not to a solver property, and the second
    // differs from a known one only in case. The cast gives the null the same type as the
    // literals, which the braced list needs to deduce its element type.
    for (const char* lName : {"ReachActorLeftAnkleRotation", "pullIterationCount", "", static_cast<const char*>(nullptr)})
    {
        Lookup lOut;
        mCharacter->GetEkzCharacterPropertyFromVQSProperty(lOut.mValue, lOut.mMode, lOut.mUnit, lOut.mIndex, lName);
        EXPECT_EQ(lOut.mValue, kUntouched) << Text(lName);
        EXPECT_EQ(lOut.mMode, kUntouched) << Text(lName);
        EXPECT_EQ(lOut.mIndex, -1) << Text(lName);
    }
    // With 243 rows the last valid number is 242, so 243 is the first one past the end.
    for (int lRow : {-1, 243, 1 << 30})
    {
        Lookup lOut;
        const char* lSolver = kUntouched;
        const char* lSolverMode = kUntouched;
        mCharacter->GetPropertyInfo(lOut.mValue, lOut.mMode, lOut.mUnit, lOut.mIndex, lSolver, lSolverMode, lRow);
        EXPECT_EQ(lSolver, kUntouched) << lRow;
        EXPECT_EQ(lOut.mIndex, -1) << lRow;
    }
}

TEST_F(CharacterPropertyBridgeTest, RowsAreReadByNumberAndNameTheCharactersProperties)
{
    // Both counts must agree, because the loop below indexes the array with the function's count.
    ASSERT_EQ(EkzCharacter::GetPropertyInfoCount(), 243);
    ASSERT_EQ(gVQS2EkzCharacterPropertyBridgeSize, 243);
    struct Row
    {
        int mRow;
        const char* mSolverName;
        const char* mValue;
        EkzCharacter::EPropertyUnit mUnit;
    };
    // Rows 153 and 176 share a solver name but lead to different properties and units, so the
    // second can be reached by row number but not by name.
    const Row lRows[] = {
        {27, "ReachActorRightFingerBase", "ReachActorRightFingerBase", EkzCharacter::ePropertyPercent},
        {28, "ReachActorLeftFingerBase", "ReachActorLeftFingerBase", EkzCharacter::ePropertyPercent},
        {153, "ShoulderCorrection", "ShoulderCorrection", EkzCharacter::ePropertyPercent},
        {176, "ShoulderCorrection", "RealisticShoulder", EkzCharacter::ePropertyReal},
        {242, "RightArmFullRollExtraction", "RightArmFullRollExtraction", EkzCharacter::ePropertyPercent},
    };
    for (const Row& lRow : lRows)
    {
        Lookup lOut;
        const char* lSolver = nullptr;
        const char* lSolverMode = kUntouched;
        mCharacter->GetPropertyInfo(lOut.mValue, lOut.mMode, lOut.mUnit, lOut.mIndex, lSolver, lSolverMode,
                                    lRow.mRow);
        EXPECT_EQ(Text(lSolver), lRow.mSolverName) << lRow.mRow;
        EXPECT_EQ(Text(lOut.mValue), lRow.mValue) << lRow.mRow;
        EXPECT_EQ(lOut.mUnit, lRow.mUnit) << lRow.mRow;
        // Compares addresses: the solver's mode name has to be the same pointer as the
        // character's.
        EXPECT_EQ(lSolverMode, lOut.mMode) << lRow.mRow;
    }

    // Every name the table gives is a property of a character.
    int lModes = 0;
    for (int i = 0; i < EkzCharacter::GetPropertyInfoCount(); ++i)
    {
        const EkzCharacterPropertyInfo& lRow = gVQS2EkzCharacterPropertyBridge[i];
        // Fatal, so that the loop stops at the first row without a solver name.
        ASSERT_NE(lRow.mVQSPropertyName, nullptr) << i;
        // Either name may be null and is then skipped, but the check after this loop requires at
        // least one per row.
        for (const char* lName : {lRow.mEkzCharacterPropertyName, lRow.mEkzCharacterPropertyModeName})
            if (lName)
            {
                EXPECT_TRUE(mCharacter->RootProperty.Find(lName).IsValid()) << i << " " << lName;
            }
        EXPECT_TRUE(lRow.mEkzCharacterPropertyName || lRow.mEkzCharacterPropertyModeName) << i;
        if (lRow.mEkzCharacterPropertyModeName)
            ++lModes;
    }
    // 88 of the 243 rows have a mode property, which leaves 155 that give a value property alone.
    EXPECT_EQ(lModes, 70 + 18);
}
} // namespace
