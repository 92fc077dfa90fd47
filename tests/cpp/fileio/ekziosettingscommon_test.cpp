// The common import and export branches of a fresh tree: every row of the option tables, the
// child order of the groups, and what a second run of the manager's steps does.
#include "ekzsdk/fileio/ekziosettingscommon.h"

#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/fileio/ekziosettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
// Compares the option tables with a live settings tree. Each test gets a new manager and a tree
// made from it, which should already hold both branches. CheckRows walks one table, turns each row
// into a path with PathOf and compares the property found there with the row, while Children lists
// a group's direct children so that their order can be compared. Other tests use literal paths and
// values, so they do not depend on what the tables say. The last two run the manager's filling
// steps by hand and show that groups must exist before options can be added.
class EkzCommonIOOptionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mManager = EkzManager::Create();
        mIOS = EkzIOSettings::Create(mManager, IOSROOT);
        // A fatal failure here makes gtest skip the test body, so the tests use mIOS without
        // checking it again. TearDown still runs.
        ASSERT_NE(mIOS, nullptr);
    }
    void TearDown() override { mManager->Destroy(); }

    // Takes the first child and then follows the siblings, so the names come in sibling order and
    // grandchildren are not included.
    std::vector<std::string> Children(const char* pPath) const
    {
        std::vector<std::string> lNames;
        const EkzProperty lGroup = mIOS->GetProperty(pPath);
        for (EkzPropertyHandle lChild = lGroup.GetPropertyHandle().GetChild(); lChild.Valid();
             lChild = lChild.GetSibling())
            lNames.push_back(lChild.GetName());
        return lNames;
    }

    // Joins parent and name with the tree's separator: "Import|AdvOptGrp|Cache" and "CacheSize"
    // give "Import|AdvOptGrp|Cache|CacheSize". A row with a null parent is a branch root and gives
    // its name alone; building a std::string from the null pointer would be undefined.
    static std::string PathOf(const EkzCommonIOOption& pRow)
    {
        return pRow.mParent ? std::string(pRow.mParent) + "|" + pRow.mName : std::string(pRow.mName);
    }

    // Every row of one branch as a fresh tree holds it.
    void CheckRows(bool pImport)
    {
        int lCount = 0;
        const EkzCommonIOOption* lRows = EkzGetCommonIOOptions(pImport, lCount);
        // An empty table would let the loop below pass without checking anything. A failed ASSERT
        // leaves only this function, so a caller's next CheckRows still runs.
        ASSERT_GT(lCount, 0);
        for (int i = 0; i < lCount; ++i)
        {
            const EkzCommonIOOption& lRow = lRows[i];
            const std::string lPath = PathOf(lRow);
            // All rows share the same source lines, so the path in the trace is what tells which
            // row failed.
            SCOPED_TRACE(lPath);
            EkzProperty lOption = mIOS->GetProperty(lPath.c_str());
            ASSERT_TRUE(lOption.IsValid());
            EXPECT_TRUE(lOption.GetPropertyDataType() == *lRow.mDataType);
            EXPECT_STREQ(lOption.GetLabel(false).Buffer(), lRow.mLabel);
            EXPECT_EQ(lOption.GetFlag(EkzPropertyFlags::eUIGroup), lRow.mGroup);

            // The builder's switches, unless an extra flag sets the same bit afterwards.
            const EkzUInt32 lExtra = lRow.mExtraFlags;
            // The letters in mSwitches work inversely to the flags: 'n' in position 0, 1 or 2
            // expects hidden, not savable or disabled. A row without a parent expects those flags
            // clear whatever its letters say. When an extra flag already sets the bit, the letter
            // decides nothing, and the loop over the extra bits checks it instead.
            if (!(lExtra & EkzPropertyFlags::eUIHidden))
            {
                EXPECT_EQ(lOption.GetFlag(EkzPropertyFlags::eUIHidden),
                          lRow.mParent && lRow.mSwitches[0] == 'n');
            }
            if (!(lExtra & EkzPropertyFlags::eNotSavable))
            {
                EXPECT_EQ(lOption.GetFlag(EkzPropertyFlags::eNotSavable),
                          lRow.mParent && lRow.mSwitches[1] == 'n');
            }
            // Here both sources are joined in one expectation: either the extra flag or the third
            // letter is enough to disable the option.
            EXPECT_EQ(lOption.GetFlag(EkzPropertyFlags::eUIDisabled),
                      (lExtra & EkzPropertyFlags::eUIDisabled) != 0 ||
                          (lRow.mParent && lRow.mSwitches[2] == 'n'));
            // Visits each bit up to the highest one in lExtra. With lExtra 5 it visits 1, 2 and 4,
            // checks 1 and 4, and stops at 8. The test for zero matters when the top bit is set:
            // the next shift drops that bit and leaves 0, which would satisfy the comparison for
            // good.
            for (EkzUInt32 lBit = 1; lBit && lBit <= lExtra; lBit <<= 1)
                if (lExtra & lBit)
                {
                    EXPECT_TRUE(lOption.GetFlag(static_cast<EkzPropertyFlags::EFlags>(lBit))) << lBit;
                }

            switch (lRow.mValueKind)
            {
            case EkzCommonIOOption::eNoValue:
                break;
            case EkzCommonIOOption::eBoolValue:
                // The fallback passed to each getter differs from the expected value, so an option
                // that cannot be read does not pass by accident. Here it is the opposite truth
                // value, below it is the integer plus 1000.
                EXPECT_EQ(mIOS->GetBoolProp(lPath.c_str(), !lRow.mBool), lRow.mBool);
                break;
            case EkzCommonIOOption::eIntValue:
                EXPECT_EQ(mIOS->GetIntProp(lPath.c_str(), lRow.mInt + 1000), lRow.mInt);
                break;
            case EkzCommonIOOption::eDoubleValue:
                EXPECT_EQ(mIOS->GetDoubleProp(lPath.c_str(), -1.0), lRow.mDouble);
                break;
            case EkzCommonIOOption::eTextValue:
                EXPECT_STREQ(mIOS->GetStringProp(lPath.c_str(), "absent").Buffer(), lRow.mText);
                break;
            case EkzCommonIOOption::eTimeValue:
                // A time row is expected to start at zero; the row itself is not consulted for a
                // value.
                EXPECT_EQ(mIOS->GetTimeProp(lPath.c_str(), EkzTime(1)), EkzTime(0));
                break;
            }

            // Runs for rows without an item list too, so the option's count must agree with the
            // table's count there as well.
            const int lItemCount = EkzGetCommonIOOptionItemCount(lRow.mItems);
            // Fatal, because the loop below uses the table's count to index the option's own
            // items.
            ASSERT_EQ(lOption.GetEnumCount(), lItemCount);
            for (int j = 0; j < lItemCount; ++j)
                EXPECT_STREQ(lOption.GetEnumValue(j), EkzGetCommonIOOptionItem(lRow.mItems, j).Buffer());

            // The limits come as a pair: a row either sets both or neither, and one flag answers
            // for the two.
            EXPECT_EQ(lOption.HasMinLimit(), lRow.mHasLimits);
            EXPECT_EQ(lOption.HasMaxLimit(), lRow.mHasLimits);
            if (lRow.mHasLimits)
            {
                EXPECT_EQ(lOption.GetMinLimit(), lRow.mMin);
                EXPECT_EQ(lOption.GetMaxLimit(), lRow.mMax);
            }

            // Each option carries a record of its own with the label in slot 0.
            const EkzIOPropInfo* lInfo = mIOS->GetPropInfo(lOption);
            ASSERT_NE(lInfo, nullptr);
            EXPECT_EQ(lInfo->mLabels.GetCount(), 7);
            EXPECT_STREQ(lInfo->mLabels.GetStringAt(0), lRow.mLabel);
        }
    }

    EkzManager* mManager = nullptr;
    EkzIOSettings* mIOS = nullptr;
};

// Both branches are checked even when the first stops early, since a fatal failure inside
// CheckRows does not end the test body.
TEST_F(EkzCommonIOOptionsTest, AFreshTreeHoldsEveryRowOfBothBranches)
{
    CheckRows(true);
    CheckRows(false);
}

// Looks at the tables alone and does not touch the tree. The kind of a row's value must suit its
// data type, because the kind decides which getter CheckRows calls and which field of the row it
// compares.
TEST_F(EkzCommonIOOptionsTest, TheRowsAgreeWithTheirDataTypes)
{
    for (bool lImport : {true, false})
    {
        int lCount = 0;
        const EkzCommonIOOption* lRows = EkzGetCommonIOOptions(lImport, lCount);
        for (int i = 0; i < lCount; ++i)
        {
            const EkzCommonIOOption& lRow = lRows[i];
            SCOPED_TRACE(PathOf(lRow));
            const EEkzType lType = lRow.mDataType->GetType();
            switch (lRow.mValueKind)
            {
            case EkzCommonIOOption::eNoValue:
                break;
            case EkzCommonIOOption::eBoolValue:
                EXPECT_EQ(lType, eEkzBool);
                break;
            case EkzCommonIOOption::eIntValue:
                // An enum row keeps its selection as an item index, so it shares the integer kind
                // with plain integers.
                EXPECT_TRUE(lType == eEkzInt || lType == eEkzEnum);
                break;
            case EkzCommonIOOption::eDoubleValue:
                EXPECT_EQ(lType, eEkzDouble);
                break;
            case EkzCommonIOOption::eTextValue:
                EXPECT_EQ(lType, eEkzString);
                break;
            case EkzCommonIOOption::eTimeValue:
                EXPECT_EQ(lType, eEkzTime);
                break;
            }
            // Items demand an enum, but not the other way round: an enum such as the import
            // branch's Take may start without a selection.
            if (lRow.mItems != EkzCommonIOOption::eNoItems)
            {
                EXPECT_EQ(lType, eEkzEnum);
            }
            // CheckRows reads positions 0 to 2 of this string, so a shorter one would lose a
            // switch or be read past its end.
            EXPECT_EQ(std::string(lRow.mSwitches).size(), 3u);
        }
    }
}

TEST_F(EkzCommonIOOptionsTest, GroupsListTheirChildrenInCreationOrder)
{
    // The lists are compared whole, so a missing, extra or moved child fails. An empty list
    // demands a group without children, which is how the import CurveFilter differs from the
    // export one.
    const struct
    {
        const char* mPath;
        std::vector<std::string> mChildren;
    } kCases[] = {
        {"IOSRoot", {"Import", "Export"}},
        {"Import",
         {"FirstTimeRunNotice", "PlugInGrp", "PresetsGrp", "StatisticsGrp", "IncludeGrp", "AdvOptGrp",
          "EKZExtentionsSDK"}},
        {"Import|IncludeGrp",
         {"MergeMode", "MergeModeDescription", "OneClickMerge", "OneClickMergeTexture", "Geometry",
          "Animation", "CameraGrp", "LightGrp", "Audio", "EmbedTexture"}},
        {"Import|IncludeGrp|Animation", {"ExtraGrp", "Deformation", "SamplingPanel", "CurveFilter"}},
        // The DXF and COLLADA readers add their groups here.
        {"Import|AdvOptGrp", {"UnitsGrp", "AxisConvGrp", "UI", "Cache", "FileFormat", "Dxf", "Collada"}},
        {"Import|PlugInGrp",
         {"PlugInUIWidth", "PlugInUIHeight", "PlugInUIXpos", "PlugInUIYpos", "PresetSelected", "UILIndex",
          "PluginProductFamily"}},
        {"Import|IncludeGrp|Animation|CurveFilter", {}},
        {"Export",
         {"FirstTimeRunNotice", "PlugInGrp", "PresetsGrp", "StatisticsGrp", "IncludeGrp", "AdvOptGrp",
          "EKZExtentionsSDK"}},
        {"Export|IncludeGrp",
         {"Geometry", "Animation", "CameraGrp", "LightGrp", "Audio", "EmbedTextureGrp", "BindPose",
          "PivotToNulls"}},
        {"Export|IncludeGrp|Animation", {"ExtraGrp", "BakeComplexAnimation", "Deformation", "CurveFilter"}},
        // The native, DXF and COLLADA writers add their groups here.
        {"Export|AdvOptGrp", {"UnitsGrp", "AxisConvGrp", "UI", "Cache", "FileFormat", "Ekz", "Dxf", "Collada"}},
        {"Export|AdvOptGrp|UnitsGrp",
         {"TotalUnitsScale", "DynamicScaleConversion", "UnitsSelector", "UnitsScale", "MasterScale"}},
        {"Export|AdvOptGrp|AxisConvGrp", {}},
        {"Export|PlugInGrp",
         {"PlugInUIWidth", "PlugInUIHeight", "PlugInUIXpos", "PlugInUIYpos", "UILIndex",
          "PluginProductFamily", "PresetSelected", "UseTmpFilePeripheral"}},
        {"Export|IncludeGrp|Animation|CurveFilter|CurveFilterApplyCstKeyRed",
         {"CurveFilterSamplingRate", "CurveFilterCstKeyRedTPrec", "CurveFilterCstKeyRedRPrec",
          "CurveFilterCstKeyRedSPrec", "CurveFilterCstKeyRedOPrec", "AutoTangentsOnly"}},
    };
    for (const auto& lCase : kCases)
        EXPECT_EQ(Children(lCase.mPath), lCase.mChildren) << lCase.mPath;
}

// Written with literals instead of table rows, so a wrong value in a table shows up here even
// though CheckRows would accept it.
TEST_F(EkzCommonIOOptionsTest, AFreshTreeAnswersTheDocumentedValues)
{
    EXPECT_TRUE(mIOS->GetBoolProp("Import|IncludeGrp|Animation", false));
    EXPECT_EQ(mIOS->GetIntProp("Import|AdvOptGrp|Cache|CacheSize", 0), 8);
    EXPECT_EQ(mIOS->GetIntProp("Export|AdvOptGrp|Cache|CacheSize", 0), 8);
    EXPECT_STREQ(mIOS->GetEnumProp("Import|IncludeGrp|MergeMode", EkzString("none")).Buffer(),
                 "Add and update animation");
    // With nothing selected the two overloads differ: the text one gives back the caller's
    // fallback, while the integer one answers -1 and not the fallback 5.
    EXPECT_STREQ(mIOS->GetEnumProp("Import|IncludeGrp|Animation|ExtraGrp|Take", EkzString("none")).Buffer(),
                 "none");
    EXPECT_EQ(mIOS->GetEnumProp("Import|IncludeGrp|Animation|ExtraGrp|Take", 5), -1);

    const char* kTPrec =
        "Export|IncludeGrp|Animation|CurveFilter|CurveFilterApplyCstKeyRed|CurveFilterCstKeyRedTPrec";
    // Exact comparison works because the stored value and this literal are the same nearest
    // double; no arithmetic lies between them.
    EXPECT_EQ(mIOS->GetDoubleProp(kTPrec, 1.0), 0.00009);
    const EkzProperty lTPrec = mIOS->GetProperty(kTPrec);
    EXPECT_EQ(lTPrec.GetMinLimit(), 0.0);
    EXPECT_EQ(lTPrec.GetMaxLimit(), 1.0);
    EXPECT_EQ(
        mIOS->GetDoubleProp(
            "Export|IncludeGrp|Animation|CurveFilter|CurveFilterApplyCstKeyRed|CurveFilterSamplingRate", 0.0),
        30.0);
    // The import branch has no constant-key-reducer thresholds and the export one no sampling panel.
    EXPECT_EQ(
        mIOS->GetDoubleProp(
            "Import|IncludeGrp|Animation|CurveFilter|CurveFilterApplyCstKeyRed|CurveFilterCstKeyRedTPrec",
            7.0),
        7.0);
    EXPECT_FALSE(mIOS->GetProperty("Export|IncludeGrp|Animation|SamplingPanel").IsValid());

    const EkzProperty lImportUnits = mIOS->GetProperty("Import|AdvOptGrp|UnitsGrp|UnitsSelector");
    // Fatal, because index 8 is read below and exists only with nine items.
    ASSERT_EQ(lImportUnits.GetEnumCount(), 9);
    EXPECT_STREQ(lImportUnits.GetEnumValue(0), "Millimeters");
    EXPECT_STREQ(lImportUnits.GetEnumValue(1), "Centimeters");
    EXPECT_STREQ(lImportUnits.GetEnumValue(8), "Miles");
    // Unlike Take above, this selector answers with an empty text and not with the fallback
    // "none".
    EXPECT_STREQ(mIOS->GetEnumProp("Export|AdvOptGrp|UnitsGrp|UnitsSelector", EkzString("none")).Buffer(),
                 "");

    EXPECT_TRUE(mIOS->GetProperty("Export|StatisticsGrp").GetFlag(EkzPropertyFlags::eUIHidden));
    EXPECT_FALSE(mIOS->GetProperty("Import|StatisticsGrp").GetFlag(EkzPropertyFlags::eUIHidden));

    // The version address names a reserved example host.
    const std::string lURL = mIOS->GetStringProp("Import|AdvOptGrp|UI|PluginVersionsURL", "").Buffer();
    EXPECT_EQ(lURL, "http://download.example.com/us/ekz/versions/ekzversion.xml");
    EXPECT_EQ(mIOS->GetStringProp("Export|AdvOptGrp|UI|PluginVersionsURL", "").Buffer(), lURL);
}

// Changes four options of different types, fills both branches again and expects the defaults back
// without a single new property. The values set first must differ from the defaults, as 64 does
// from 8, or the reset would not be visible.
TEST_F(EkzCommonIOOptionsTest, ASecondRunAddsNothingAndPutsTheDefaultsBack)
{
    const int lBefore = mIOS->GetFlatPropertyCount();
    mIOS->SetIntProp("Import|AdvOptGrp|Cache|CacheSize", 64);
    mIOS->SetEnumProp("Import|IncludeGrp|MergeMode", 0);
    mIOS->SetDoubleProp(
        "Export|IncludeGrp|Animation|CurveFilter|CurveFilterApplyCstKeyRed|CurveFilterCstKeyRedTPrec", 0.5);
    mIOS->SetBoolProp("Export|IncludeGrp|BindPose", false);
    mManager->FillCommonIOSettings(*mIOS, true);
    mManager->FillCommonIOSettings(*mIOS, false);
    EXPECT_EQ(mIOS->GetFlatPropertyCount(), lBefore);
    EXPECT_EQ(Children("IOSRoot"), (std::vector<std::string>{"Import", "Export"}));
    EXPECT_EQ(mIOS->GetIntProp("Import|AdvOptGrp|Cache|CacheSize", 0), 8);
    // The selection was moved to 0 and the fallback is -1, so only a restored default gives 1.
    EXPECT_EQ(mIOS->GetEnumProp("Import|IncludeGrp|MergeMode", -1), 1);
    EXPECT_EQ(
        mIOS->GetDoubleProp(
            "Export|IncludeGrp|Animation|CurveFilter|CurveFilterApplyCstKeyRed|CurveFilterCstKeyRedTPrec",
            0.0),
        0.00009);
    EXPECT_TRUE(mIOS->GetBoolProp("Export|IncludeGrp|BindPose", false));
    // Items must not be appended a second time: the nine units would otherwise become eighteen.
    EXPECT_EQ(mIOS->GetProperty("Import|PlugInGrp|UILIndex").GetEnumCount(), 7);
    EXPECT_EQ(mIOS->GetProperty("Import|AdvOptGrp|UnitsGrp|UnitsSelector").GetEnumCount(), 9);
    EXPECT_EQ(mIOS->GetProperty("Import|IncludeGrp|MergeMode").GetEnumCount(), 3);
    // Repeats the full comparison, so labels, flags, limits and info records are covered after the
    // second run too.
    CheckRows(true);
    CheckRows(false);
}

TEST_F(EkzCommonIOOptionsTest, TheOptionStepsAddNothingWithoutTheirGroups)
{
    // A tree with another root name is still created with both branches, so they have to be
    // destroyed before the steps can be tried on an empty tree.
    EkzIOSettings* lBare = EkzIOSettings::Create(mManager, "bare");
    ASSERT_NE(lBare, nullptr);
    EkzProperty lImport = lBare->GetProperty("Import");
    EkzProperty lExport = lBare->GetProperty("Export");
    ASSERT_TRUE(lImport.DestroyRecursively());
    ASSERT_TRUE(lExport.DestroyRecursively());
    // The count leaves out the root itself, so a tree with nothing below it gives 0.
    EXPECT_EQ(lBare->GetFlatPropertyCount(), 0);
    // None of the four steps may create the groups it misses. The read afterwards gives back its
    // fallback 3, which shows that CacheSize was not added anywhere.
    mManager->Add_Common_Import_IOSettings(*lBare);
    mManager->Add_Common_RW_Import_IOSettings(*lBare);
    mManager->Add_Common_Export_IOSettings(*lBare);
    mManager->Add_Common_RW_Export_IOSettings(*lBare);
    EXPECT_EQ(lBare->GetFlatPropertyCount(), 0);
    EXPECT_EQ(lBare->GetIntProp("Import|AdvOptGrp|Cache|CacheSize", 3), 3);

    // The groups alone give the groups' own first options, and the rest follows.
    mManager->Create_Common_Import_IOSettings_Groups(*lBare);
    EXPECT_TRUE(lBare->GetProperty("Import|AdvOptGrp|Cache").IsValid());
    EXPECT_FALSE(lBare->GetProperty("Import|AdvOptGrp|Cache|CacheSize").IsValid());
    mManager->Add_Common_Import_IOSettings(*lBare);
    EXPECT_EQ(lBare->GetIntProp("Import|AdvOptGrp|Cache|CacheSize", 3), 8);
    lBare->Destroy();
}
} // namespace
