#include "ekzsdk/scene/shading/ekzbindingtable.h"

#include "ekzsdk/scene/shading/ekzbindingoperator.h"

#include "scene/shading/shadingtesthelpers.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
class EkzBindingTableTest : public ShadingTest
{
};
} // namespace

TEST_F(EkzBindingTableTest, EntriesStartUnknownAndAreFoundByTheirTexts)
{
    EkzBindingTable* lTable = EkzBindingTable::Create(mManager, "table");
    ASSERT_NE(lTable, nullptr);
    EXPECT_EQ(lTable->GetEntryCount(), 0u);
    EkzBindingTableEntry& lFirst = lTable->AddNewEntry();
    EXPECT_STREQ(lFirst.GetSource(), "");
    EXPECT_STREQ(lFirst.GetEntryType(true), "EkzUnknownEntry");
    EXPECT_STREQ(lFirst.GetEntryType(false), "EkzUnknownEntry");
    EXPECT_EQ(lFirst.GetUserDataPtr(), nullptr);
    lFirst.SetSource("DiffuseColor");
    lFirst.SetEntryType("EkzPropertyEntry", true);
    lFirst.SetDestination("diffuse");
    EkzBindingTableEntry& lSecond = lTable->AddNewEntry();
    lSecond.SetSource("DiffuseColor");
    lSecond.SetDestination("tint");
    ASSERT_EQ(lTable->GetEntryCount(), 2u);
    EXPECT_EQ(lTable->GetEntryForSource("DiffuseColor"), &lTable->GetEntry(0));
    EXPECT_EQ(lTable->GetEntryForDestination("tint"), &lTable->GetEntry(1));
    EXPECT_EQ(lTable->GetEntryForDestination("missing"), nullptr);
    EXPECT_STREQ(lTable->GetEntry(0).GetEntryType(true), "EkzPropertyEntry");
    EXPECT_STREQ(lTable->GetEntry(0).GetEntryType(false), "EkzUnknownEntry");
}

TEST_F(EkzBindingTableTest, CopyTakesTheEntriesWithoutUserDataAndOnlyFromTheSameClass)
{
    EkzBindingTable* lFrom = EkzBindingTable::Create(mManager, "from");
    int lData = 0;
    EkzBindingTableEntry& lEntry = lFrom->AddNewEntry();
    lEntry.SetSource("a");
    lEntry.SetUserDataPtr(&lData);
    EkzBindingTable* lTo = EkzBindingTable::Create(mManager, "to");
    lTo->AddNewEntry();
    lTo->AddNewEntry();
    lTo->Copy(*lFrom);
    ASSERT_EQ(lTo->GetEntryCount(), 1u);
    EXPECT_STREQ(lTo->GetEntry(0).GetSource(), "a");
    EXPECT_EQ(lTo->GetEntry(0).GetUserDataPtr(), nullptr);
    EXPECT_EQ(lFrom->GetEntry(0).GetUserDataPtr(), &lData);

    EkzObject* lOperator = mManager->CreateNewObjectFromClassId(EkzBindingOperator::ClassId, "op");
    ASSERT_NE(lOperator, nullptr);
    lOperator->Copy(*lFrom);
    EXPECT_EQ(static_cast<EkzBindingTableBase*>(lOperator)->GetEntryCount(), 0u);
}
