/*
 * Exercises a table whose entries pair a source text with a destination text, and the typed views
 * that read and write one side of an entry. The tests go from the table itself (lookup, copying,
 * properties, growth) to views built over a bare entry that belongs to no table. A view takes the
 * entry, a flag that picks the source side when true and the destination side when false, and a
 * flag that makes it put its own type on that side. What a view sets shows up in the entry and in
 * other views of the same side.
 */
#include "ekzsdk/scene/shading/ekzbindingtable.h"

#include "ekzsdk/scene/shading/ekzbindingoperator.h"
#include "ekzsdk/scene/shading/ekzbindingsentryview.h"
#include "ekzsdk/scene/shading/ekzconstantentryview.h"
#include "ekzsdk/scene/shading/ekzoperatorentryview.h"
#include "ekzsdk/scene/shading/ekzpropertyentryview.h"
#include "ekzsdk/scene/shading/ekzsemanticentryview.h"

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
    // The flag picks the side, true for the source and false for the destination. The two types
    // are independent, which is why setting the source type below leaves the destination unknown.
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
    // Both entries carry this source, so the lookup has two matches and must give the one added
    // first.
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
    // The target starts with two entries so that a count of 1 afterwards proves replacement;
    // appending would give 3.
    lTo->AddNewEntry();
    lTo->AddNewEntry();
    lTo->Copy(*lFrom);
    ASSERT_EQ(lTo->GetEntryCount(), 1u);
    EXPECT_STREQ(lTo->GetEntry(0).GetSource(), "a");
    // The pointer belongs to the caller, so the copy starts with null while the source table keeps
    // its own.
    EXPECT_EQ(lTo->GetEntry(0).GetUserDataPtr(), nullptr);
    EXPECT_EQ(lFrom->GetEntry(0).GetUserDataPtr(), &lData);

    EkzObject* lOperator = mManager->CreateNewObjectFromClassId(EkzBindingOperator::ClassId, "op");
    ASSERT_NE(lOperator, nullptr);
    // The operator is of another class than the table, so the one entry must not arrive. The cast
    // below only reaches the entry count of the shared base.
    lOperator->Copy(*lFrom);
    EXPECT_EQ(static_cast<EkzBindingTableBase*>(lOperator)->GetEntryCount(), 0u);
}

TEST_F(EkzBindingTableTest, TablesCarryTheirTargetAndUrlProperties)
{
    EkzBindingTable* lTable = EkzBindingTable::Create(mManager, "table");
    const std::vector<std::string> lNames = {"TargetName",      "TargetType",      "CodeAbsoluteURL", "CodeRelativeURL",
                                             "CodeTAG",         "DescAbsoluteURL", "DescRelativeURL", "DescTAG"};
    // The whole list is compared, so a property that is added, removed or declared in another
    // order fails here.
    EXPECT_EQ(PropertyNames(*lTable), lNames);
    EXPECT_EQ(lTable->CodeTAG.Get(), "shader");
    EXPECT_EQ(lTable->DescTAG.Get(), "shader");
    for (const EkzPropertyT<EkzString>* lEmpty : {&lTable->TargetName, &lTable->TargetType, &lTable->CodeAbsoluteURL,
                                                  &lTable->CodeRelativeURL, &lTable->DescAbsoluteURL,
                                                  &lTable->DescRelativeURL})
        EXPECT_EQ(lEmpty->Get(), "");
    EXPECT_STREQ(lTable->CodeAbsoluteURL.GetPropertyDataType().GetName(), "XRefUrl");

    // Properties travel with a copy, as the entries do.
    lTable->TargetName.Set(EkzString("main"));
    EkzBindingTable* lCopy = EkzBindingTable::Create(mManager, "copy");
    lCopy->Copy(*lTable);
    EXPECT_EQ(lCopy->TargetName.Get(), "main");
}

TEST_F(EkzBindingTableTest, EntriesKeepTheirAddressesWhileTheTableGrows)
{
    EkzBindingTable* lTable = EkzBindingTable::Create(mManager, "table");
    EkzBindingTableEntry& lFirst = lTable->AddNewEntry();
    // The view works through the address of the first entry. Storage that moved its elements while
    // growing would leave both the view and the reference dangling after the 100 additions.
    EkzPropertyEntryView lView(&lFirst, true, true);
    for (int i = 0; i < 100; ++i)
        lTable->AddNewEntry();
    lView.SetProperty("DiffuseColor");
    EXPECT_EQ(&lTable->GetEntry(0), &lFirst);
    EXPECT_STREQ(lTable->GetEntry(0).GetSource(), "DiffuseColor");
}

TEST_F(EkzBindingTableTest, ViewsTypeTheirSideAndGuardTheirTexts)
{
    EkzBindingTableEntry lEntry;
    // With the last flag false the view leaves the untyped side as it is, so it is invalid: it
    // reads an empty text and drops writes.
    EkzPropertyEntryView lPassive(&lEntry, true, false);
    EXPECT_FALSE(lPassive.IsValid());
    EXPECT_STREQ(lPassive.GetProperty(), "");
    lPassive.SetProperty("ignored");
    EXPECT_STREQ(lEntry.GetSource(), "");

    EkzPropertyEntryView lProperty(&lEntry, true, true);
    EXPECT_TRUE(lProperty.IsValid());
    EXPECT_STREQ(lEntry.GetEntryType(true), "EkzPropertyEntry");
    EXPECT_STREQ(lEntry.GetEntryType(false), "EkzUnknownEntry");
    lProperty.SetProperty("Color");
    EXPECT_STREQ(lEntry.GetSource(), "Color");
    // This view was built while the side had no type. It reads the text now because the type is
    // looked at on use, not remembered from construction.
    EXPECT_STREQ(lPassive.GetProperty(), "Color");

    // The other kinds read nothing from a property side; the semantic view reads any side.
    EXPECT_STREQ(EkzConstantEntryView(&lEntry, true, false).GetConstantName(), "");
    EXPECT_STREQ(EkzOperatorEntryView(&lEntry, true, false).GetOperatorName(), "");
    EXPECT_STREQ(EkzBindingsEntryView(&lEntry, true, false).GetBindingTableName(), "");
    EkzSemanticEntryView lSemanticOnProperty(&lEntry, true, false);
    // The write replaces "Color" although the side is typed as a property entry.
    lSemanticOnProperty.SetSemantic("Other");
    EXPECT_STREQ(lEntry.GetSource(), "Other");

    EkzOperatorEntryView lOperator(&lEntry, false, true);
    lOperator.SetOperatorName("op");
    EXPECT_STREQ(lEntry.GetDestination(), "op");
    EXPECT_STREQ(lEntry.GetEntryType(false), "EkzOperatorEntry");

    // Without an entry, asking for the type to be created fails quietly, and reads fall back to an
    // empty text or index 0.
    EkzConstantEntryView lNull(nullptr, true, true);
    EXPECT_FALSE(lNull.IsValid());
    EXPECT_FALSE(lNull.Create());
    EXPECT_STREQ(lNull.GetConstantName(), "");
    EkzSemanticEntryView lNullSemantic(nullptr, true, true);
    lNullSemantic.SetSemantic("x");
    EXPECT_EQ(lNullSemantic.GetSemantic(true), "");
    EXPECT_EQ(lNullSemantic.GetIndex(), 0);
}

TEST_F(EkzBindingTableTest, SemanticsSplitTheirTrailingIndex)
{
    struct Case
    {
        const char* mText;
        const char* mName;
        int mIndex;
    };
    // "TEXCOORD12" splits into "TEXCOORD" and 12. Digits stay in the name when nothing stands
    // before them ("12"), when a single letter does ("A1"), or when they are not at the end
    // ("COLOR1X"). The last row has more digits than a 32-bit int can hold: they are still cut
    // from the name, and the index is 0.
    const Case kCases[] = {{"TEXCOORD12", "TEXCOORD", 12}, {"POSITION", "POSITION", 0}, {"UV0", "UV", 0},
                           {"12", "12", 0},                {"A1", "A1", 0},             {"", "", 0},
                           {"COLOR1X", "COLOR1X", 0},      {"UV99999999999", "UV", 0}};
    for (const Case& lCase : kCases)
    {
        EkzBindingTableEntry lEntry;
        EkzSemanticEntryView lView(&lEntry, false, true);
        lView.SetSemantic(lCase.mText);
        // True asks for the text as it was set, false for the name without its index.
        EXPECT_EQ(lView.GetSemantic(true), lCase.mText);
        EXPECT_EQ(lView.GetSemantic(false), lCase.mName) << lCase.mText;
        EXPECT_EQ(lView.GetIndex(), lCase.mIndex) << lCase.mText;
        EXPECT_STREQ(lEntry.GetEntryType(false), "EkzSemanticEntry");
    }
}
