/*
 * Checks the static character group tables of EkzCharacter, which place each slot at a group and
 * an index together with a node id, a name and a version. The first test walks the tables forwards
 * and feeds every id and name back through the reverse lookups, so both directions must agree. The
 * others cover the reference slot that lies outside the groups, the bounded name search, chosen
 * entries and out-of-range arguments. Output arguments are preset to recognisable values, because
 * a failing lookup must leave them untouched.
 */
#include "ekzsdk/scene/constraint/ekzcharacter.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace
{
typedef EkzCharacter C;

// Lets plain integers, such as loop counters and deliberately invalid values like -1, be passed
// where a group id is expected.
C::EGroupId Group(int pGroup)
{
    return static_cast<C::EGroupId>(pGroup);
}
} // namespace

TEST(EkzCharacterGroups, EverySlotButTheReferenceIsInExactlyOneGroupUnderAUniqueName)
{
    // Sizes are listed in the numeric order of the group ids. A group added to the enum without a
    // size here gets 0, so the count check fails for it.
    const int lSizes[C::eGroupIdCount] = {15, 9, 9, 56, 1, 30, 30, 5, 12, 9, 30, 30, 4};
    std::set<int> lIds;
    std::set<std::string> lNames;
    int lTotal = 0;
    for (int g = 0; g < C::eGroupIdCount; ++g)
    {
        // Fatal, because the inner loop trusts this size when it indexes the group.
        ASSERT_EQ(C::GetCharacterGroupCount(Group(g)), lSizes[g]) << g;
        for (int i = 0; i < lSizes[g]; ++i)
        {
            const C::ENodeId lId = C::GetCharacterGroupElementByIndex(Group(g), i);
            const char* lName = C::GetCharacterGroupNameByIndex(Group(g), i);
            // Must stop the test on null, since the name is turned into a std::string two lines
            // below.
            ASSERT_NE(lName, nullptr);
            // The second member of the insert result is false for a value already in the set, so a
            // slot listed in two groups fails here.
            EXPECT_TRUE(lIds.insert(lId).second) << lId;
            EXPECT_TRUE(lNames.insert(lName).second) << lName;

            // Every lookup agrees with the table.
            C::EGroupId lGroup = C::eGroupBase;
            // No slot has index -1, so a lookup that reports success without writing its result is
            // caught even in the group used as the preset.
            int lIndex = -1;
            ASSERT_TRUE(C::GetCharacterGroupIndexByElement(lId, lGroup, lIndex));
            EXPECT_EQ(lGroup, g);
            EXPECT_EQ(lIndex, i);
            C::ENodeId lFound = C::eNodeIdInvalid;
            ASSERT_TRUE(C::GetCharacterNodeIdFromNodeName(lName, lFound));
            EXPECT_EQ(lFound, lId);
            EkzString lSlotName;
            ASSERT_TRUE(C::GetCharacterNodeNameFromNodeId(lId, lSlotName));
            EXPECT_STREQ(lSlotName.Buffer(), lName);
            int lVersion = 0;
            ASSERT_TRUE(C::GetCharacterGroupVersionByElement(lId, lVersion));
            EXPECT_EQ(lVersion, C::GetCharacterGroupVersionByIndex(Group(g), i));
            ++lTotal;
        }
    }
    // 240 distinct ids between 0 and 240 leave exactly one value of that range unused, so no
    // second slot can be missing from the groups.
    EXPECT_EQ(lTotal, 240);
    EXPECT_EQ(lIds.count(C::eReference), 0u);
    EXPECT_EQ(*lIds.begin(), 0);
    EXPECT_EQ(*lIds.rbegin(), 240);
}

TEST(EkzCharacterGroups, TheReferenceSlotIsAnsweredApart)
{
    EkzString lName;
    ASSERT_TRUE(C::GetCharacterNodeNameFromNodeId(C::eReference, lName));
    EXPECT_STREQ(lName.Buffer(), "Reference");
    int lVersion = 0;
    ASSERT_TRUE(C::GetCharacterGroupVersionByElement(C::eReference, lVersion));
    EXPECT_EQ(lVersion, 4000);
    C::EGroupId lGroup = C::eGroupSpine;
    int lIndex = 7;
    // The reference has a name and a version but no group position, so both position searches fail
    // and keep the preset group and index.
    EXPECT_FALSE(C::GetCharacterGroupIndexByElement(C::eReference, lGroup, lIndex));
    EXPECT_FALSE(C::FindCharacterGroupIndexByName("Reference", false, lGroup, lIndex));
    EXPECT_EQ(lGroup, C::eGroupSpine);
    EXPECT_EQ(lIndex, 7);

    C::ENodeId lId = C::eHips;
    ASSERT_TRUE(C::GetCharacterNodeIdFromNodeName("Reference", lId));
    EXPECT_EQ(lId, C::eReference);
    lId = C::eHead;
    // Names match whole and case-sensitively: a lower-case initial, a trailing blank, an empty
    // string and the mere prefix of "Hips" are all refused.
    for (const char* lOther : {"reference", "Reference ", "", "Hip"})
        EXPECT_FALSE(C::GetCharacterNodeIdFromNodeName(lOther, lId)) << lOther;
    EXPECT_FALSE(C::GetCharacterNodeIdFromNodeName(nullptr, lId));
    EXPECT_EQ(lId, C::eHead);
}

TEST(EkzCharacterGroups, NameSearchKeepsTableOrderAndHonoursTheBound)
{
    // The group argument works in both directions: on input it is the last group to search when
    // mBound is set, on output the group found. mGroup and mIndex are the values expected after
    // the call, which on a miss are the inputs unchanged.
    struct Case
    {
        const char* mName;
        bool mBound;
        int mGroupIn;
        bool mFound;
        int mGroup;
        int mIndex;
    };
    // The bound is inclusive: "Props0" is missed with the roll group as bound and found with its
    // own. Without a bound the incoming group is ignored, so 0 still reaches the roll group, where
    // the forearm entry (12) precedes the arm entry (13).
    const Case lCases[] = {
        {"LeftArmRollEx", false, 0, true, C::eGroupRoll, 13},
        {"LeftForeArmRollEx", false, 0, true, C::eGroupRoll, 12},
        {"Props0", true, C::eGroupRoll, false, C::eGroupRoll, -5},
        {"Props0", true, C::eGroupProps, true, C::eGroupProps, 0},
        // A bound above the last group searches them all; below 0, none.
        {"RightHandFloorContact", true, 99, true, C::eGroupFloorContact, 3},
        {"Hips", true, -1, false, -1, -5},
        {"hips", false, 0, false, 0, -5},
        {nullptr, false, 0, false, 0, -5},
    };
    for (const Case& lCase : lCases)
    {
        C::EGroupId lGroup = Group(lCase.mGroupIn);
        int lIndex = -5;
        EXPECT_EQ(C::FindCharacterGroupIndexByName(lCase.mName, lCase.mBound, lGroup, lIndex), lCase.mFound)
            << (lCase.mName ? lCase.mName : "null");
        EXPECT_EQ(lGroup, lCase.mGroup);
        EXPECT_EQ(lIndex, lCase.mIndex);
    }
}

TEST(EkzCharacterGroups, VersionsAndNamesOfChosenSlots)
{
    struct Case
    {
        C::ENodeId mId;
        int mVersion;
        const char* mName;
    };
    // Slot names can't be derived from the enumerators: eLeftHandFloor is "LeftHandFloorContact"
    // and eLeftUpLegRoll is "LeftUpLegRollEx".
    const Case lCases[] = {
        {C::eLeafRightElbowRoll5, 2016500, "LeafRightForeArmRoll5"},
        {C::eLeftHandFloor, 4000, "LeftHandFloorContact"},
        {C::eNeck1, 4500, "Neck1"},
        {C::eLeftUpLegRoll, 4600, "LeftUpLegRollEx"},
        {C::eHips, 4000, "Hips"},
    };
    for (const Case& lCase : lCases)
    {
        int lVersion = 0;
        ASSERT_TRUE(C::GetCharacterGroupVersionByElement(lCase.mId, lVersion));
        EXPECT_EQ(lVersion, lCase.mVersion) << lCase.mId;
        EkzString lName;
        ASSERT_TRUE(C::GetCharacterNodeNameFromNodeId(lCase.mId, lName));
        EXPECT_STREQ(lName.Buffer(), lCase.mName);
    }
}

TEST(EkzCharacterGroups, AccessorsOutsideTheTablesAnswerNothing)
{
    // One value below the range, the first one past it and one far beyond.
    const int lGroups[] = {-1, C::eGroupIdCount, 1000};
    for (int lGroup : lGroups)
    {
        EXPECT_EQ(C::GetCharacterGroupCount(Group(lGroup)), 0);
        EXPECT_EQ(C::GetCharacterGroupElementByIndex(Group(lGroup), 0), C::eNodeIdInvalid);
        EXPECT_EQ(C::GetCharacterGroupNameByIndex(Group(lGroup), 0), nullptr);
        EXPECT_EQ(C::GetCharacterGroupVersionByIndex(Group(lGroup), 0), 0);
    }
    // The special group has a single slot, so index 1 is already past its end.
    const int lIndices[] = {-1, 1, 1000};
    for (int lIndex : lIndices)
    {
        EXPECT_EQ(C::GetCharacterGroupElementByIndex(C::eGroupSpecial, lIndex), C::eNodeIdInvalid);
        EXPECT_EQ(C::GetCharacterGroupNameByIndex(C::eGroupSpecial, lIndex), nullptr);
        EXPECT_EQ(C::GetCharacterGroupVersionByIndex(C::eGroupSpecial, lIndex), 0);
    }
    // The highest slot id is 240, which makes 241 the first invalid one.
    const int lIds[] = {-1, 241, 5000};
    for (int lId : lIds)
    {
        EkzString lName("kept");
        int lVersion = 7;
        EXPECT_FALSE(C::GetCharacterNodeNameFromNodeId(static_cast<C::ENodeId>(lId), lName));
        EXPECT_FALSE(C::GetCharacterGroupVersionByElement(static_cast<C::ENodeId>(lId), lVersion));
        EXPECT_STREQ(lName.Buffer(), "kept");
        EXPECT_EQ(lVersion, 7);
    }
}
