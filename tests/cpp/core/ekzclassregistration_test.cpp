#include "ekzsdk/core/internal/ekzclassregistration.h"

#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/scene/geometry/ekzgeometryweightedmap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A small table whose folders interleave as the class table's do: folder, row index, and the
// rows after which a step of that folder runs.
struct FakeRow
{
    char mFolder;
    int mIndex;
    bool mStepAfter;
};

const FakeRow gsFakeTable[] = {
    {'a', 1, false}, {'b', 2, false}, {'b', 3, true},  {'a', 4, false}, {'c', 5, false},
    {'a', 6, true},  {'c', 7, false}, {'b', 8, false}, {'b', 9, false},
};

// What a folder's registration function does with the table: its rows in table order, each
// taken when it is the next one, each step right after its row. Returns what it did, as
// "4 6 s6" (rows registered, steps run).
std::string RegisterFolder(EkzClassRegistration& pRegistration, char pFolder)
{
    std::string lDone;
    for (const FakeRow& lRow : gsFakeTable)
    {
        if (lRow.mFolder != pFolder)
            continue;
        if (pRegistration.TakeRow(lRow.mIndex))
            lDone += (lDone.empty() ? "" : " ") + std::to_string(lRow.mIndex);
        if (lRow.mStepAfter && pRegistration.TakeStep(lRow.mIndex))
            lDone += (lDone.empty() ? "s" : " s") + std::to_string(lRow.mIndex);
    }
    return lDone;
}

class EkzClassRegistrationTest : public ::testing::Test
{
protected:
    void SetUp() override { mManager = EkzManager::Create(); }
    void TearDown() override { mManager->Destroy(); }

    EkzManager* mManager = nullptr;
};
} // namespace

TEST_F(EkzClassRegistrationTest, EachCallRegistersItsFolderNextRunAndOnlyInTurn)
{
    struct Case
    {
        const char* mName;
        const char* mCalls;
        std::vector<std::string> mDone;
        int mNextRow;
    };
    const Case lCases[] = {
        {"in the table's order", "abacacb", {"1", "2 3 s3", "4", "5", "6 s6", "7", "8 9"}, 10},
        // The rows of a run left out, and every row after them, stay unregistered.
        {"a run left out", "abacab", {"1", "2 3 s3", "4", "5", "6 s6", ""}, 7},
        // A folder called out of turn registers nothing.
        {"two calls swapped", "abcaacb", {"1", "2 3 s3", "", "4", "", "5", ""}, 6},
        // Called again at once, a folder has no next row, and its step has run already.
        {"a folder called twice", "abbacacb", {"1", "2 3 s3", "", "4", "5", "6 s6", "7", "8 9"}, 10},
    };
    for (const Case& lCase : lCases)
    {
        SCOPED_TRACE(lCase.mName);
        EkzClassRegistration lRegistration(*mManager);
        EXPECT_EQ(&lRegistration.GetManager(), mManager);
        EXPECT_EQ(lRegistration.GetNextRow(), 1);
        std::vector<std::string> lDone;
        for (const char* lCall = lCase.mCalls; *lCall; ++lCall)
            lDone.push_back(RegisterFolder(lRegistration, *lCall));
        EXPECT_EQ(lDone, lCase.mDone);
        EXPECT_EQ(lRegistration.GetNextRow(), lCase.mNextRow);
    }
}

TEST_F(EkzClassRegistrationTest, StepRunsOnceAndOnlyRightAfterItsRow)
{
    EkzClassRegistration lRegistration(*mManager);
    EXPECT_FALSE(lRegistration.TakeStep(0));
    EXPECT_FALSE(lRegistration.TakeStep(1));
    EXPECT_TRUE(lRegistration.TakeRow(1));
    EXPECT_FALSE(lRegistration.TakeRow(1));
    EXPECT_FALSE(lRegistration.TakeRow(3));
    EXPECT_FALSE(lRegistration.TakeStep(2));
    EXPECT_TRUE(lRegistration.TakeStep(1));
    EXPECT_FALSE(lRegistration.TakeStep(1));
    EXPECT_TRUE(lRegistration.TakeRow(2));
    EXPECT_FALSE(lRegistration.TakeStep(1));
    EXPECT_EQ(lRegistration.GetNextRow(), 3);
}

TEST_F(EkzClassRegistrationTest, FolderFunctionRegistersTheRunOfTheClassTableAtTheCursor)
{
    const int lClassCount = mManager->GetEkzClassCount();
    const EkzClassId lWeightedMap = EkzGeometryWeightedMap::ClassId;

    // Row 1 belongs to the object model: no other folder can start.
    EkzClassRegistration lRegistration(*mManager);
    EkzRegisterSceneClasses(lRegistration);
    EkzRegisterGeometryClasses(lRegistration);
    EkzRegisterShadingClasses(lRegistration);
    EkzRegisterAnimationClasses(lRegistration);
    EkzRegisterConstraintClasses(lRegistration);
    EkzRegisterFileioClasses(lRegistration);
    EkzRegisterUtilsClasses(lRegistration);
    EXPECT_EQ(lRegistration.GetNextRow(), 1);
    EXPECT_TRUE(EkzGeometryWeightedMap::ClassId == lWeightedMap);

    // With rows 1 to 3 behind the cursor, the geometry folder registers its row 4 and stops at
    // the scene folder's row 5.
    for (int lRow = 1; lRow <= 3; ++lRow)
        ASSERT_TRUE(lRegistration.TakeRow(lRow));
    EkzRegisterGeometryClasses(lRegistration);
    EXPECT_EQ(lRegistration.GetNextRow(), 5);
    EXPECT_TRUE(EkzGeometryWeightedMap::ClassId != lWeightedMap);
    EXPECT_STREQ(EkzGeometryWeightedMap::ClassId.GetName(), "EkzGeometryWeightedMap");
    EkzRegisterGeometryClasses(lRegistration);
    EXPECT_EQ(lRegistration.GetNextRow(), 5);

    // The name was taken already: the registry still lists the first record, and keeps the new
    // one until the classes are released.
    EXPECT_EQ(mManager->GetEkzClassCount(), lClassCount);
    EXPECT_TRUE(mManager->FindClass("EkzGeometryWeightedMap") == lWeightedMap);
    EXPECT_TRUE(mManager->FindEkzFileClass("GeometryWeightedMap", nullptr) == lWeightedMap);
    EkzGeometryWeightedMap::ClassId = lWeightedMap;
}
