// The IO-settings tree: lookups by path, typed access with defaults, enum options, flags,
// builders and information records, the independence of trees, and the motion-format records.
#include "ekzsdk/fileio/ekziosettings.h"
#include "ekzsdk/fileio/motion/ekzasfscene.h"

#include "core/liveblocks.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/scene/ekzscene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace
{
// Option paths used by the tests, written without the root's own name. This option is an enum that
// starts with three items: 0 "Add", 1 "Add and update animation" (the one selected at first) and 2
// "Update animation".
const char* kMergeMode = "Import|IncludeGrp|MergeMode";
const char* kTake = "Import|IncludeGrp|Animation|ExtraGrp|Take";
// An integer option that starts at 8 and has no upper limit. The tests change it and compare with
// that starting value.
const char* kCacheSize = "Import|AdvOptGrp|Cache|CacheSize";
// The length of one second in the units that EkzTime::Get() returns. It divides evenly by 24, 25,
// 30 and 60, so the frame periods below can be compared exactly; at 30 frames, for example, a
// period is 4704000.
const EkzLongLong kSecond = 141120000;

// Gives each test its own manager and a freshly built tree named IOSROOT, so options changed in
// one test cannot reach the next.
class EkzIOSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mManager = EkzManager::Create();
        mIOS = EkzIOSettings::Create(mManager, IOSROOT);
        // A fatal failure here makes the test framework skip the test body, so the bodies can use
        // mIOS without checking it.
        ASSERT_NE(mIOS, nullptr);
    }
    void TearDown() override
    {
        mManager->Destroy();
        // The global time mode belongs to the process, not to the manager. The motion test sets it
        // to 24 frames, and without this line that would carry over to later tests.
        EkzTime::SetGlobalTimeMode(EkzTime::eFrames30);
    }

    // The motion formats' options of one branch, as their option filler would make them.
    static void AddMotionOptions(EkzIOSettings* pIOS, const char* pBranch)
    {
        const EkzProperty lFileFormat =
            pIOS->GetProperty((std::string(pBranch) + "|AdvOptGrp|FileFormat").c_str());
        // ASSERT macros need a function returning void, and they leave just this helper; the
        // calling test carries on after a failure here.
        ASSERT_TRUE(lFileFormat.IsValid());
        // The group and option names have to match the paths read back in the tests, such as
        // "Motion_Base|MotionFrameRate" below FileFormat, or the records would not find them.
        const EkzProperty lBase = pIOS->AddPropertyGroup(lFileFormat, "Motion_Base", EkzStringDT, "Motion");
        // Initial values are passed by address, so the type of the variable must agree with the
        // data type named in the call: double for EkzDoubleDT, bool for EkzBoolDT. A rate of 0.0
        // counts as no usable rate.
        const double lRate = 0.0;
        const bool lOwned = true;
        ASSERT_TRUE(pIOS->AddProperty(lBase, "MotionFrameRate", EkzDoubleDT, "Frame rate", &lRate).IsValid());
        ASSERT_TRUE(pIOS->AddProperty(lBase, "MotionASFSceneOwned", EkzBoolDT, "Owned", &lOwned).IsValid());
    }

    EkzManager* mManager = nullptr;
    EkzIOSettings* mIOS = nullptr;
};

TEST_F(EkzIOSettingsTest, PathsNameOptionsBelowTheRootExactly)
{
    // Matching is by case, the root's name is optional in front, and an empty segment at the
    // start, middle or end makes the whole path fail.
    const struct
    {
        const char* mPath;
        bool mFound;
    } kCases[] = {
        {"Import|IncludeGrp|Animation", true},
        {"IOSRoot|Import|IncludeGrp|Animation", true},
        {"import|includegrp|animation", false},
        {"Import|IncludeGrp|Animation|", false},
        {"Import||IncludeGrp", false},
        {"|Import", false},
        {"", false},
        {"IOSRoot|", false},
        {"IOSRootImport", false},
        {"Import|IncludeGrp|Nothing|Animation", false},
    };
    for (const auto& lCase : kCases)
    {
        // Asked twice: the second answer comes from what the first lookup remembered.
        EXPECT_EQ(mIOS->GetProperty(lCase.mPath).IsValid(), lCase.mFound) << lCase.mPath;
        EXPECT_EQ(mIOS->GetProperty(lCase.mPath).IsValid(), lCase.mFound) << lCase.mPath;
    }
    // The root's name alone leads to the root property, while the empty path in the table above
    // leads nowhere.
    EXPECT_TRUE(mIOS->GetProperty("IOSRoot") == mIOS->RootProperty);
    EXPECT_FALSE(mIOS->GetProperty(nullptr).IsValid());
    EXPECT_TRUE(mIOS->GetProperty("IOSRoot|Import|IncludeGrp|Animation") ==
                mIOS->GetProperty("Import|IncludeGrp|Animation"));

    // The object's own name is no part of a path.
    EkzIOSettings* lNamed = EkzIOSettings::Create(mManager, "MySettings");
    // The root property is called IOSRoot whatever the object is named, so that is the prefix
    // which works in every tree.
    EXPECT_FALSE(lNamed->GetProperty("MySettings|Import").IsValid());
    EXPECT_TRUE(lNamed->GetProperty("IOSRoot|Import").IsValid());
    lNamed->Destroy();

    // A lookup can also start at a given property. The path is then relative to it, the root's
    // name is not accepted as a prefix, and an invalid start gives an invalid result.
    const EkzProperty lInclude = mIOS->GetProperty("Import|IncludeGrp");
    EXPECT_TRUE(mIOS->GetProperty(lInclude, "Animation|ExtraGrp|Take") == mIOS->GetProperty(kTake));
    EXPECT_FALSE(mIOS->GetProperty(lInclude, "IOSRoot|Animation").IsValid());
    EXPECT_FALSE(mIOS->GetProperty(EkzProperty(), "Animation").IsValid());
}

TEST_F(EkzIOSettingsTest, RememberedLookupsFollowTheTreeAsItChanges)
{
    const char* kNew = "Import|IncludeGrp|NewGroup|NewOption";
    // This miss comes first on purpose: the lookup is now remembered as failed, and adding the
    // option has to undo that. The default -3 differs from each value stored later, so a miss
    // cannot pass for a hit.
    EXPECT_EQ(mIOS->GetIntProp(kNew, -3), -3);
    const EkzProperty lGroup =
        mIOS->AddPropertyGroup(mIOS->GetProperty("Import|IncludeGrp"), "NewGroup", EkzStringDT);
    const int lValue = 12;
    mIOS->AddProperty(lGroup, "NewOption", EkzIntDT, "", &lValue);
    EXPECT_EQ(mIOS->GetIntProp(kNew, -3), 12);

    // A group destroyed on its own leaves its children without a way down to them.
    EkzProperty lDoomed = mIOS->GetProperty("Import|IncludeGrp|NewGroup");
    ASSERT_TRUE(lDoomed.Destroy());
    // The path was found a moment ago, so a remembered hit that outlived its group would still
    // give 12 here.
    EXPECT_EQ(mIOS->GetIntProp(kNew, -3), -3);
    EXPECT_FALSE(mIOS->GetProperty("Import|IncludeGrp|NewGroup").IsValid());

    // Made again, the names lead to the new properties.
    const EkzProperty lAgain =
        mIOS->AddPropertyGroup(mIOS->GetProperty("Import|IncludeGrp"), "NewGroup", EkzStringDT);
    // A value other than 12 tells the new option from the destroyed one, should a lookup still
    // lead to the old property.
    const int lOther = 34;
    mIOS->AddProperty(lAgain, "NewOption", EkzIntDT, "", &lOther);
    EXPECT_EQ(mIOS->GetIntProp(kNew, -3), 34);

    // Many paths, more than the remembered ones, all answer right.
    for (int i = 0; i < 600; ++i)
    {
        const std::string lPath = "Import|Missing" + std::to_string(i);
        EXPECT_FALSE(mIOS->GetProperty(lPath.c_str()).IsValid());
    }
    // Both an option from the original tree and one added by hand must still be found after 600
    // other lookups, whether or not their own entries were pushed out.
    EXPECT_EQ(mIOS->GetIntProp(kCacheSize, 0), 8);
    EXPECT_EQ(mIOS->GetIntProp(kNew, -3), 34);
}

TEST_F(EkzIOSettingsTest, TypedAccessGivesDefaultsForMissingOptionsAndCreatesNothing)
{
    // Taken before the setters run. The count must not move, as writing to an unknown path is
    // ignored and makes no option.
    const int lCount = mIOS->GetFlatPropertyCount();
    mIOS->SetBoolProp("Import|Nothing", true);
    mIOS->SetIntProp("Import|Nothing", 1);
    mIOS->SetDoubleProp("Import|Nothing", 1.0);
    mIOS->SetStringProp("Import|Nothing", "x");
    mIOS->SetTimeProp("Import|Nothing", EkzTime(5));
    mIOS->SetEnumProp("Import|Nothing", 2);
    mIOS->SetEnumProp("Import|Nothing", EkzString("Add"));
    mIOS->EmptyEnumProp("Import|Nothing");
    mIOS->RemoveEnumPropValue("Import|Nothing", "Add");
    // The result says whether the option was found, so a missing one gives false although the flag
    // value asked for is true.
    EXPECT_FALSE(mIOS->SetFlag("Import|Nothing", EkzPropertyFlags::eUIHidden, true));
    EXPECT_EQ(mIOS->GetFlatPropertyCount(), lCount);
    // Each default differs from what was written above: false against true, 42 against 1, 2.5
    // against 1.0, time 7 against 5. An option created by a setter would therefore show up.
    EXPECT_FALSE(mIOS->GetBoolProp("Import|Nothing", false));
    EXPECT_EQ(mIOS->GetIntProp("Import|Nothing", 42), 42);
    EXPECT_EQ(mIOS->GetDoubleProp("Import|Nothing", 2.5), 2.5);
    EXPECT_STREQ(mIOS->GetStringProp("Import|Nothing", "default").Buffer(), "default");
    EXPECT_EQ(mIOS->GetTimeProp("Import|Nothing", EkzTime(7)).Get(), 7);
    EXPECT_EQ(mIOS->GetEnumIndex("Import|Nothing", "Add"), -1);

    mIOS->SetIntProp(kCacheSize, 16);
    EXPECT_EQ(mIOS->GetIntProp(kCacheSize, 0), 16);
    // Reading through another numeric type converts the value: the integer 16 comes back as 16.0.
    EXPECT_EQ(mIOS->GetDoubleProp(kCacheSize, 0.0), 16.0);
    mIOS->SetStringProp("Import|IncludeGrp|EmbedTexture|ExtractFolder", "media");
    EXPECT_STREQ(mIOS->GetStringProp("Import|IncludeGrp|EmbedTexture|ExtractFolder", "").Buffer(), "media");
    // True again means that the option was found; the flag itself is being cleared.
    EXPECT_TRUE(mIOS->SetFlag(kCacheSize, EkzPropertyFlags::eUIHidden, false));
    EXPECT_FALSE(mIOS->GetProperty(kCacheSize).GetFlag(EkzPropertyFlags::eUIHidden));

    // A time option made by a host.
    const EkzTime lTime(3 * kSecond);
    mIOS->AddProperty(mIOS->GetProperty("Import|EKZExtentionsSDK"), "When", EkzTimeDT, "When", &lTime);
    EXPECT_EQ(mIOS->GetTimeProp("Import|EKZExtentionsSDK|When", EkzTime()).Get(), 3 * kSecond);
}

TEST_F(EkzIOSettingsTest, EnumOptionsSelectFindAndRemoveItems)
{
    // Selecting by text ignores case, so this picks item 2. A text that matches no item leaves the
    // selection where it was.
    mIOS->SetEnumProp(kMergeMode, EkzString("UPDATE ANIMATION"));
    EXPECT_EQ(mIOS->GetEnumProp(kMergeMode, -1), 2);
    mIOS->SetEnumProp(kMergeMode, EkzString("no such item"));
    EXPECT_EQ(mIOS->GetEnumProp(kMergeMode, -1), 2);
    // GetEnumIndex compares by case unless its last argument is true, while IsEnumExist ignores
    // case. That is why "add" fails here and is found through lMerge below.
    EXPECT_EQ(mIOS->GetEnumIndex(kMergeMode, "add"), -1);
    EXPECT_EQ(mIOS->GetEnumIndex(kMergeMode, "Add"), 0);
    EkzProperty lMerge = mIOS->GetProperty(kMergeMode);
    EXPECT_TRUE(mIOS->IsEnumExist(lMerge, "add"));
    EXPECT_EQ(mIOS->GetEnumIndex(lMerge, "add", true), 0);
    EXPECT_FALSE(mIOS->IsEnumExist(lMerge, "none"));

    // An index without an item reads as the empty text.
    mIOS->SetEnumProp(kMergeMode, 7);
    EXPECT_STREQ(mIOS->GetEnumProp(kMergeMode, EkzString("d")).Buffer(), "");
    mIOS->SetEnumProp(kMergeMode, -2);
    EXPECT_STREQ(mIOS->GetEnumProp(kMergeMode, EkzString("d")).Buffer(), "");
    mIOS->SetEnumProp(kMergeMode, -1);
    EXPECT_STREQ(mIOS->GetEnumProp(kMergeMode, EkzString("d")).Buffer(), "d");

    // Removing an item before the selected one keeps the index, which then names the next item.
    mIOS->SetEnumProp(kMergeMode, 2);
    // Removal by text ignores case too: "add" takes out "Add", and the two later items move down
    // by one, to 0 and 1.
    mIOS->RemoveEnumPropValue(kMergeMode, "add");
    EXPECT_EQ(mIOS->GetEnumProp(kMergeMode, -1), 2);
    EXPECT_EQ(lMerge.GetEnumCount(), 2);
    // Removing the selected item selects index 0.
    mIOS->SetEnumProp(kMergeMode, 1);
    mIOS->RemoveEnumPropValue(kMergeMode, "Update animation");
    EXPECT_EQ(mIOS->GetEnumProp(kMergeMode, -1), 0);
    EXPECT_STREQ(mIOS->GetEnumProp(kMergeMode, EkzString()).Buffer(), "Add and update animation");
    mIOS->RemoveEnumPropValue(kMergeMode, "not an item");
    EXPECT_EQ(lMerge.GetEnumCount(), 1);

    mIOS->EmptyEnumProp("Import|PlugInGrp|UILIndex");
    // With no items left the index reads 0, not the default -1, and the text is empty, not "d". An
    // existing option never falls back to the default merely because it is empty.
    EXPECT_EQ(mIOS->GetProperty("Import|PlugInGrp|UILIndex").GetEnumCount(), 0);
    EXPECT_EQ(mIOS->GetEnumProp("Import|PlugInGrp|UILIndex", -1), 0);
    EXPECT_STREQ(mIOS->GetEnumProp("Import|PlugInGrp|UILIndex", EkzString("d")).Buffer(), "");
}

TEST_F(EkzIOSettingsTest, BuildersFindAnExistingOptionAndRenewIt)
{
    EkzProperty lParent = mIOS->GetProperty("Import|EKZExtentionsSDK");
    const int lFirst = 1;
    EkzProperty lOption = mIOS->AddProperty(lParent, "Mine", EkzIntDT, "Mine", &lFirst);
    EkzIOPropInfo* lFirstInfo = mIOS->GetPropInfo(lOption);
    ASSERT_NE(lFirstInfo, nullptr);
    // Counted after the option exists, so that the second AddProperty call can be seen to reuse
    // it.
    const int lCount = mIOS->GetFlatPropertyCount();
    const int lSecond = 2;
    // Same parent and same name: the existing property is returned with the new value 2. The three
    // false arguments turn into the hidden, not-savable and disabled flags checked below.
    EkzProperty lAgain = mIOS->AddProperty(lParent, "Mine", EkzIntDT, "Mine", &lSecond, false, false, false);
    EXPECT_TRUE(lAgain == lOption);
    EXPECT_EQ(mIOS->GetFlatPropertyCount(), lCount);
    EXPECT_EQ(mIOS->GetIntProp("Import|EKZExtentionsSDK|Mine", 0), 2);
    EXPECT_TRUE(lAgain.GetFlag(EkzPropertyFlags::eUIHidden));
    EXPECT_TRUE(lAgain.GetFlag(EkzPropertyFlags::eNotSavable));
    EXPECT_TRUE(lAgain.GetFlag(EkzPropertyFlags::eUIDisabled));
    // Asks just for a record to be there. The test does not require it to be the same one as
    // lFirstInfo, so don't hold on to a record pointer across such a call.
    EXPECT_NE(mIOS->GetPropInfo(lAgain), nullptr);

    // Below a missing parent nothing is made.
    EXPECT_FALSE(mIOS->AddProperty(EkzProperty(), "Lost", EkzIntDT, "", &lFirst).IsValid());
    EXPECT_FALSE(mIOS->AddPropertyGroup(EkzProperty(), "Lost", EkzStringDT).IsValid());
    EXPECT_EQ(mIOS->GetFlatPropertyCount(), lCount);

    const double lMin = -2.0;
    const double lValue = 0.5;
    // A null pointer for a limit means no limit on that side, so here the minimum is set and the
    // maximum stays open.
    EkzProperty lLimited =
        mIOS->AddPropertyMinMax(lParent, "Limited", EkzDoubleDT, "Limited", &lValue, &lMin, nullptr);
    EXPECT_TRUE(lLimited.HasMinLimit());
    EXPECT_FALSE(lLimited.HasMaxLimit());
    EXPECT_EQ(lLimited.GetMinLimit(), -2.0);

    // Visibility down a whole group.
    EkzProperty lInclude = mIOS->GetProperty("Import|IncludeGrp");
    // The second argument extends the change to everything below the property, the third is the
    // visibility. Take lies three levels under the group and is hidden along with it; the sibling
    // AdvOptGrp is not touched.
    mIOS->SetPropVisible(lInclude, true, false);
    EXPECT_TRUE(lInclude.GetFlag(EkzPropertyFlags::eUIHidden));
    EXPECT_TRUE(mIOS->GetProperty(kTake).GetFlag(EkzPropertyFlags::eUIHidden));
    EXPECT_FALSE(mIOS->GetProperty("Import|AdvOptGrp").GetFlag(EkzPropertyFlags::eUIHidden));
    // Without the children the group is shown again, but Take keeps the hidden flag it got before.
    mIOS->SetPropVisible(lInclude, false, true);
    EXPECT_FALSE(lInclude.GetFlag(EkzPropertyFlags::eUIHidden));
    EXPECT_TRUE(mIOS->GetProperty(kTake).GetFlag(EkzPropertyFlags::eUIHidden));
    EkzProperty lInvalid;
    // There is nothing to compare here: the call must simply return when given an invalid
    // property.
    mIOS->SetPropVisible(lInvalid, true, true);
}

TEST_F(EkzIOSettingsTest, RecordsAreTheTreesOwnAndHostDataIsLeftAlone)
{
    EkzProperty lCache = mIOS->GetProperty(kCacheSize);
    EkzIOPropInfo* lInfo = mIOS->GetPropInfo(lCache);
    ASSERT_NE(lInfo, nullptr);
    EXPECT_STREQ(mIOS->GetLanguageLabel(lCache).Buffer(), "Cache size");
    // Labels are kept per language index. Slot 2 is used when mUILanguage is 2; for a language
    // without a label (3) or outside the range (99) the lookup falls back to slot 0.
    lInfo->mLabels.SetStringAt(2, "Taille du cache");
    mIOS->mUILanguage = 2;
    EXPECT_STREQ(mIOS->GetLanguageLabel(lCache).Buffer(), "Taille du cache");
    mIOS->mUILanguage = 3;
    EXPECT_STREQ(mIOS->GetLanguageLabel(lCache).Buffer(), "Cache size");
    mIOS->mUILanguage = 99;
    EXPECT_STREQ(mIOS->GetLanguageLabel(lCache).Buffer(), "Cache size");
    mIOS->mUILanguage = 0;
    // With language 0 the new text goes both into the record and into the property's own label,
    // and the next two lines check one each.
    EXPECT_TRUE(mIOS->SetLanguageLabel(lCache, "Cache"));
    EXPECT_STREQ(lCache.GetLabel(false).Buffer(), "Cache");
    EXPECT_STREQ(mIOS->GetLanguageLabel(lCache).Buffer(), "Cache");

    // A record made again takes the option's label, or its name without one.
    mIOS->AddNewPropInfo(lCache);
    EXPECT_STREQ(mIOS->GetPropInfo(lCache)->mLabels.GetStringAt(0), "Cache");
    // Made directly, not through AddProperty, so the property has no record. Reading its label
    // then gives an empty text and setting one reports false, until AddNewPropInfo is called.
    EkzProperty lBare = EkzProperty::Create(mIOS->GetProperty("Import|EKZExtentionsSDK"), EkzIntDT, "Bare");
    EXPECT_EQ(mIOS->GetPropInfo(lBare), nullptr);
    EXPECT_FALSE(mIOS->SetLanguageLabel(lBare, "x"));
    EXPECT_STREQ(mIOS->GetLanguageLabel(lBare).Buffer(), "");
    mIOS->AddNewPropInfo(lBare);
    EXPECT_STREQ(mIOS->GetLanguageLabel(lBare).Buffer(), "Bare");

    // A host's own pointer is not a record: not handed out as one, not freed.
    int lHostData = 5;
    EkzProperty lTake = mIOS->GetProperty(kTake);
    // The record and a host's data use the same user data pointer of a property, so the tree has
    // to tell its own records from foreign pointers. This one points to a local variable, and
    // freeing it would corrupt memory.
    lTake.SetUserDataPtr(&lHostData);
    EXPECT_EQ(mIOS->GetPropInfo(lTake), nullptr);
    mIOS->DeletePropInfo(lTake);
    EXPECT_EQ(lTake.GetUserDataPtr(), &lHostData);
    EkzProperty lRoot = mIOS->RootProperty;
    // Works down from the root and frees the tree's records, clearing the pointers that led to
    // them, as the cache option shows. The host's pointer has to survive this walk as well.
    mIOS->DeleteAllPropInfo(lRoot);
    EXPECT_EQ(lTake.GetUserDataPtr(), &lHostData);
    EXPECT_EQ(mIOS->GetPropInfo(lCache), nullptr);
    EXPECT_EQ(lCache.GetUserDataPtr(), nullptr);

    // Another tree's record is no record of this one.
    EkzIOSettings* lOther = EkzIOSettings::Create(mManager, "other");
    EkzProperty lOtherCache = lOther->GetProperty(kCacheSize);
    ASSERT_NE(lOther->GetPropInfo(lOtherCache), nullptr);
    EXPECT_EQ(mIOS->GetPropInfo(lOtherCache), nullptr);
    // Deleting through the wrong tree must do nothing, or lOther would be left pointing to a freed
    // record.
    mIOS->DeletePropInfo(lOtherCache);
    EXPECT_NE(lOther->GetPropInfo(lOtherCache), nullptr);
    lOther->Destroy();

    // Descriptions exist for 0 to 2, the same range as the items of the merge option; a number on
    // either side of it gives null.
    EXPECT_STREQ(EkzIOSettings::GetFileMergeDescription(0), "Adds content to the scene.");
    EXPECT_STREQ(EkzIOSettings::GetFileMergeDescription(2),
                 "Updates only animation on matching objects in the scene.");
    EXPECT_EQ(EkzIOSettings::GetFileMergeDescription(3), nullptr);
    EXPECT_EQ(EkzIOSettings::GetFileMergeDescription(-1), nullptr);
    // The per-user folder itself is covered with the option files.
}

TEST_F(EkzIOSettingsTest, TreesStayCompleteAndIndependent)
{
    EkzIOSettings* lFirst = EkzIOSettings::Create(mManager, "first");
    EkzIOSettings* lSecond = EkzIOSettings::Create(mManager, "second");
    ASSERT_NE(lFirst, nullptr);
    ASSERT_NE(lSecond, nullptr);
    const int lCount = mIOS->GetFlatPropertyCount();
    EXPECT_EQ(lFirst->GetFlatPropertyCount(), lCount);

    // Emptying, relabelling, adding items and limits in one tree.
    lFirst->EmptyEnumProp(kMergeMode);
    lFirst->GetProperty(kTake).AddEnumValue("Take 001");
    EkzProperty lFirstCache = lFirst->GetProperty(kCacheSize);
    lFirst->SetLanguageLabel(lFirstCache, "Relabelled");
    lFirstCache.SetMaxLimit(4.0);
    lFirst->SetIntProp(kCacheSize, 2);
    lFirst->AddPropertyGroup(lFirst->GetProperty("Import"), "FirstOnly", EkzStringDT);

    for (EkzIOSettings* lTree : {mIOS, lSecond})
    {
        EXPECT_EQ(lTree->GetProperty(kMergeMode).GetEnumCount(), 3);
        EXPECT_EQ(lTree->GetProperty(kTake).GetEnumCount(), 0);
        EkzProperty lCache = lTree->GetProperty(kCacheSize);
        EXPECT_STREQ(lCache.GetLabel(false).Buffer(), "Cache size");
        EXPECT_STREQ(lTree->GetLanguageLabel(lCache).Buffer(), "Cache size");
        EXPECT_FALSE(lCache.HasMaxLimit());
        EXPECT_EQ(lTree->GetIntProp(kCacheSize, 0), 8);
        EXPECT_FALSE(lTree->GetProperty("Import|FirstOnly").IsValid());
        EXPECT_EQ(lTree->GetFlatPropertyCount(), lCount);
        // Equal labels are not enough: the records must be separate objects, as each tree frees
        // its own.
        EXPECT_NE(lTree->GetPropInfo(lCache), lFirst->GetPropInfo(lFirstCache));
    }

    // A tree made after the first is gone is as complete as the first was.
    lFirst->Destroy();
    EkzIOSettings* lThird = EkzIOSettings::Create(mManager, "third");
    EXPECT_EQ(lThird->GetFlatPropertyCount(), lCount);
    EXPECT_EQ(lThird->GetProperty(kMergeMode).GetEnumCount(), 3);
    EXPECT_EQ(lThird->GetIntProp(kCacheSize, 0), 8);
    EkzProperty lThirdCache = lThird->GetProperty(kCacheSize);
    EXPECT_STREQ(lThird->GetLanguageLabel(lThirdCache).Buffer(), "Cache size");
    // lSecond was built while lFirst was alive and must not depend on anything that went with it.
    EXPECT_EQ(lSecond->GetProperty(kMergeMode).GetEnumCount(), 3);
    EkzProperty lSecondCache = lSecond->GetProperty(kCacheSize);
    EXPECT_STREQ(lSecond->GetLanguageLabel(lSecondCache).Buffer(), "Cache size");
    lSecond->Destroy();
    lThird->Destroy();
    EXPECT_STREQ(mIOS->GetEnumProp(kMergeMode, EkzString()).Buffer(), "Add and update animation");
}

TEST_F(EkzIOSettingsTest, TreesAreSystemObjectsWithHiddenGroupRoots)
{
    EXPECT_TRUE(mIOS->GetObjectFlags(EkzObject::eSystem));
    EXPECT_TRUE(mIOS->RootProperty.GetFlag(EkzPropertyFlags::eUIGroup));
    EXPECT_TRUE(mIOS->RootProperty.GetFlag(EkzPropertyFlags::eUIHidden));
    EXPECT_TRUE(mIOS->GetProperty("Import").GetFlag(EkzPropertyFlags::eUINoCaption));
    EXPECT_EQ(mIOS->mImportInfo.mIOSettings, mIOS);
    EXPECT_EQ(mIOS->mImportInfo.mImpExp, EkzIOInfo::eImport);
    EXPECT_EQ(mIOS->mExportInfo.mImpExp, EkzIOInfo::eExport);
    EXPECT_EQ(mIOS->mUILanguage, 0);
    // Create takes either a manager or an object, so a bare nullptr would be ambiguous; the casts
    // select each overload in turn.
    EXPECT_EQ(EkzIOSettings::Create(static_cast<EkzManager*>(nullptr), "x"), nullptr);
    EXPECT_EQ(EkzIOSettings::Create(static_cast<EkzObject*>(nullptr), "x"), nullptr);
    // A tree created inside another object is connected to it as a source object.
    EkzIOSettings* lInside = EkzIOSettings::Create(mIOS, "inside");
    ASSERT_NE(lInside, nullptr);
    EXPECT_TRUE(mIOS->RootProperty.IsConnectedSrcObject(lInside));
    EXPECT_FALSE(mIOS->ReadXMLFile("none.xml"));

    // A deep clone is a tree of its own with the source's values.
    mIOS->SetIntProp(kCacheSize, 32);
    EkzIOSettings* lClone = static_cast<EkzIOSettings*>(mIOS->Clone());
    ASSERT_NE(lClone, nullptr);
    EXPECT_EQ(lClone->GetIntProp(kCacheSize, 0), 32);
    // The value 32 shows that the clone copied the source; emptying the clone's items shows that
    // it does not share them.
    lClone->EmptyEnumProp(kMergeMode);
    EXPECT_EQ(mIOS->GetProperty(kMergeMode).GetEnumCount(), 3);
    lClone->Destroy();
}

TEST_F(EkzIOSettingsTest, MotionRecordsKeepTheTimeModeAndFramePeriod)
{
    EkzIOInfo& lInfo = mIOS->mImportInfo;
    // Without the motion options the period is one second.
    EXPECT_EQ(lInfo.GetFramePeriod().Get(), kSecond);

    AddMotionOptions(mIOS, "Import");
    const char* kRate = "Import|AdvOptGrp|FileFormat|Motion_Base|MotionFrameRate";
    mIOS->SetDoubleProp(kRate, 30.0);
    // The period is worked out from the option's current value, so a change made in the tree
    // counts without telling the record.
    EXPECT_EQ(lInfo.GetFramePeriod().Get(), kSecond / 30);

    // A rate that is not a positive finite number gives one second, never a negative or odd time.
    for (double lRate :
         {-25.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
          -std::numeric_limits<double>::infinity(), 0.0})
    {
        mIOS->SetDoubleProp(kRate, lRate);
        EXPECT_EQ(lInfo.GetFramePeriod().Get(), kSecond) << lRate;
    }

    EkzTime::SetGlobalTimeMode(EkzTime::eFrames24);
    // With the default mode and no rate, the global mode is used: 24 frames, and its rate of 24.0
    // is written to the option.
    lInfo.SetTimeMode(EkzTime::eDefaultMode, 0.0);
    EXPECT_EQ(lInfo.mTimeMode, EkzTime::eFrames24);
    EXPECT_EQ(mIOS->GetDoubleProp(kRate, 0.0), 24.0);
    // The custom mode takes the rate as given: 25.0 makes a period of 5644800.
    lInfo.SetTimeMode(EkzTime::eCustom, 25.0);
    EXPECT_EQ(lInfo.mTimeMode, EkzTime::eCustom);
    EXPECT_EQ(mIOS->GetDoubleProp(kRate, 0.0), 25.0);
    EXPECT_EQ(lInfo.GetFramePeriod().Get(), kSecond / 25);
    // A mode with a rate of its own wins over the argument: 12.0 is ignored and 60.0 is stored.
    lInfo.SetTimeMode(EkzTime::eFrames60, 12.0);
    EXPECT_EQ(mIOS->GetDoubleProp(kRate, 0.0), 60.0);
    EXPECT_EQ(lInfo.GetFramePeriod().Get(), kSecond / 60);
    // The default mode with a rate looks for the mode that matches it. 30.0005 is close enough for
    // eFrames30, yet the option keeps the exact number and not 30.0.
    lInfo.SetTimeMode(EkzTime::eDefaultMode, 30.0005);
    EXPECT_EQ(lInfo.mTimeMode, EkzTime::eFrames30);
    EXPECT_EQ(mIOS->GetDoubleProp(kRate, 0.0), 30.0005);

    // Reset goes back to the global mode, still 24 frames from above, and writes its rate to the
    // option too.
    lInfo.Reset(EkzIOInfo::eImport);
    EXPECT_EQ(lInfo.mTimeMode, EkzTime::eFrames24);
    EXPECT_EQ(mIOS->GetDoubleProp(kRate, 0.0), 24.0);
    // The export branch has the built-in motion-capture options: its record writes there.
    mIOS->mExportInfo.SetTimeMode(EkzTime::eFrames60, 12.0);
    EXPECT_EQ(mIOS->GetDoubleProp("Export|AdvOptGrp|FileFormat|Motion_Base|MotionFrameRate", 0.0), 60.0);
}

namespace
{
// A global counter, because the release hook is a plain function pointer and cannot carry any
// state of its own.
int gReleasedSkeletons = 0;

void CountAndDestroy(EkzAsfScene* pScene)
{
    ++gReleasedSkeletons;
    // The hook stands in for the normal release, so it has to destroy the skeleton itself besides
    // counting it.
    pScene->Destroy();
}
} // namespace

TEST_F(EkzIOSettingsTest, ResetDestroysAnOwnedSkeletonOnceAndKeepsOneNotOwned)
{
    AddMotionOptions(mIOS, "Import");
    EkzIOInfo& lInfo = mIOS->mImportInfo;
    const char* kOwned = "Import|AdvOptGrp|FileFormat|Motion_Base|MotionASFSceneOwned";
    // The hook is static and shared by every record, so it is saved here and put back at the end.
    // Avoid fatal assertions in between: an early return would leave the counting hook installed.
    void (*lHook)(EkzAsfScene*) = EkzIOInfo::sReleaseASFScene;
    EkzIOInfo::sReleaseASFScene = &CountAndDestroy;
    gReleasedSkeletons = 0;

    // Owned: destroyed by Reset, once.
    lInfo.SetASFScene(EkzAsfScene::Create(), true);
    // Ownership is stored in the tree as an option, not just in the record.
    EXPECT_TRUE(mIOS->GetBoolProp(kOwned, false));
    lInfo.Reset(EkzIOInfo::eImport);
    EXPECT_EQ(lInfo.GetASFScene(), nullptr);
    EXPECT_EQ(gReleasedSkeletons, 1);
    // The first Reset also cleared the pointer, so a second one finds nothing to release.
    lInfo.Reset(EkzIOInfo::eImport);
    EXPECT_EQ(gReleasedSkeletons, 1);

    // Not owned: kept by Reset and left to its caller.
    EkzAsfScene* lKept = EkzAsfScene::Create();
    lInfo.SetASFScene(lKept, false);
    lInfo.Reset(EkzIOInfo::eImport);
    EXPECT_EQ(lInfo.GetASFScene(), lKept);
    EXPECT_EQ(gReleasedSkeletons, 1);

    // A new skeleton replaces an owned one, which goes; the last goes with the last Reset.
    lInfo.SetASFScene(EkzAsfScene::Create(), true);
    lInfo.SetASFScene(EkzAsfScene::Create(), true);
    EXPECT_EQ(gReleasedSkeletons, 2);
    lInfo.Reset(EkzIOInfo::eImport);
    EXPECT_EQ(gReleasedSkeletons, 3);
    // Destroyed directly by the test, which still owns it, so the hook is not involved.
    lKept->Destroy();
    EkzIOInfo::sReleaseASFScene = lHook;
}

// Adds nothing of its own; the counting and limiting of memory blocks come from the base. No
// manager is made in advance, so the test controls when each block is taken.
class EkzIOSettingsMemoryTest : public AllLiveBlocks
{
};

TEST_F(EkzIOSettingsMemoryTest, ABuildThatRunsOutOfMemoryGivesEverythingBack)
{
    EkzManager* lManager = EkzManager::Create();
    // The names of the options are interned once for the process: a first tree makes them.
    EkzIOSettings::Create(lManager, IOSROOT)->Destroy();
    // The baseline includes the manager and the interned names, so a difference later on can only
    // come from a tree.
    const int lBaseline = Live();
    const int lTakenBefore = Taken();
    EkzIOSettings* lTree = EkzIOSettings::Create(lManager, IOSROOT);
    // Taken() is a running total, so the difference is the number of blocks taken by one full
    // build.
    const int lBlocks = Taken() - lTakenBefore;
    lTree->Destroy();
    EXPECT_EQ(Live(), lBaseline);

    // Spreads about a hundred failure points over the build: with 1000 blocks the step is 10,
    // which makes 100 rounds. The minimum of 1 keeps the loop from standing still when there are
    // fewer than 97 blocks.
    const int lStep = lBlocks / 97 > 0 ? lBlocks / 97 : 1;
    for (int lAllowed = 0; lAllowed < lBlocks; lAllowed += lStep)
    {
        // Each allowance is below what a full build took, starting with none at all, so the build
        // is cut short at a different place each round.
        Limit(lAllowed);
        try
        {
            EkzIOSettings* lPartial = EkzIOSettings::Create(lManager, IOSROOT);
            // The limit is lifted right after Create, and on the exception path too, because
            // destroying the tree and reporting a failure may themselves need memory.
            Unlimit();
            // Create may throw, return null or return a tree; all three are accepted, as long as
            // the count of live blocks is back at the baseline afterwards.
            if (lPartial)
                lPartial->Destroy();
        }
        catch (const std::bad_alloc&)
        {
            Unlimit();
        }
        EXPECT_EQ(Live(), lBaseline) << lAllowed;
    }
    lManager->Destroy();
}
} // namespace
