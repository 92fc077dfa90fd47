// Unique names: numbered forms of taken names, case and bucket rules, removal.
#include "ekzsdk/fileio/motion/ekzuniquenameobjectlist.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
struct NamesRow
{
    std::vector<const char*> mAdded;
    std::vector<const char*> mStored;
};

void* Tag(int pIndex)
{
    return reinterpret_cast<void*>(static_cast<intptr_t>(pIndex) + 1);
}
} // namespace

TEST(EkzUniqueNameObjectListTest, TakenNamesGetTheNextNumberedForm)
{
    const NamesRow kRows[] = {
        {{"LFHD", "LFHD", "LFHD"}, {"LFHD", "LFHD 1", "LFHD 2"}},
        {{"Marker12", "Marker12", "Marker12"}, {"Marker12", "Marker13", "Marker14"}},
        {{"M007", "M007"}, {"M007", "M8"}},
        {{"clip.mp4", "clip.mp4"}, {"clip.mp4", "clip.mp4 1"}},
        // Same byte sum, equal ignoring case.
        {{"Ab", "aB"}, {"Ab", "aB 1"}},
        // Different buckets: both kept.
        {{"LFHD", "lfhd"}, {"LFHD", "lfhd"}},
        {{"  RKNE  ", "   "}, {"RKNE", "Default"}},
        {{"A1", "A2", "A1"}, {"A1", "A2", "A3"}},
        // A number too long to count on takes a space and a counter.
        {{"N12345678901234567890", "N12345678901234567890"}, {"N12345678901234567890", "N12345678901234567890 1"}},
    };
    for (const NamesRow& lRow : kRows)
    {
        EkzUniqueNameObjectList lList(8, 64);
        for (size_t i = 0; i < lRow.mAdded.size(); ++i)
        {
            lList.AddObject(lRow.mAdded[i], Tag(static_cast<int>(i)));
            const char* lName = lList.GetNameByObject(Tag(static_cast<int>(i)));
            ASSERT_NE(lName, nullptr) << lRow.mAdded[i];
            EXPECT_STREQ(lName, lRow.mStored[i]) << i;
        }
    }
}

TEST(EkzUniqueNameObjectListTest, EmptyNamesLongNamesAndRemovedEntries)
{
    EkzUniqueNameObjectList lList(8, 4);
    EXPECT_EQ(lList.AddObject("", Tag(0)), nullptr);
    EXPECT_EQ(lList.GetNameByObject(Tag(0)), nullptr);
    EXPECT_EQ(lList.GetObjectNameByIndex(0), nullptr);

    // A name of several kilobytes is cut to the working room and still numbered when taken.
    const std::string lLong(5000, 'x');
    ASSERT_NE(lList.AddObject(lLong.c_str(), Tag(1)), nullptr);
    ASSERT_NE(lList.AddObject(lLong.c_str(), Tag(2)), nullptr);
    const std::string lFirst = lList.GetNameByObject(Tag(1));
    const std::string lSecond = lList.GetNameByObject(Tag(2));
    EXPECT_LT(lSecond.size(), 1024u);
    EXPECT_EQ(lSecond, lFirst + " 1");

    for (int i = 3; i < 20; ++i)
        lList.AddObject("Spare", Tag(i));
    EXPECT_EQ(lList.GetObjectByName("Spare 5"), Tag(8));
    EXPECT_GE(lList.RemoveObject("Spare 5"), 0);
    EXPECT_EQ(lList.RemoveObject("Spare 5"), -1);
    EXPECT_EQ(lList.GetObjectByName("Spare 5"), nullptr);
    EXPECT_STREQ(lList.GetObjectNameByIndex(7), "Empty Space");
    EXPECT_EQ(lList.GetObjectNameByIndex(19), nullptr);
    // The freed entry is reused, and its name can be taken again.
    lList.AddObject("Spare 5", Tag(40));
    EXPECT_STREQ(lList.GetObjectNameByIndex(7), "Spare 5");
    lList.ClearObject();
    EXPECT_EQ(lList.GetObjectNameByIndex(0), nullptr);
    EXPECT_STREQ(lList.AddObject("Spare", Tag(1)), "Spare");
}

TEST(EkzUniqueNameObjectListTest, CountingOnAfterManyClashesFreedNamesAndReusedEntries)
{
    // A thousand clashes count on one by one; a freed numbered name is taken again first.
    EkzUniqueNameObjectList lList(8, 64);
    for (int i = 0; i < 1000; ++i)
        lList.AddObject("LFHD", Tag(i));
    EXPECT_STREQ(lList.GetNameByObject(Tag(0)), "LFHD");
    EXPECT_STREQ(lList.GetNameByObject(Tag(999)), "LFHD 999");
    EXPECT_GE(lList.RemoveObject("LFHD 5"), 0);
    EXPECT_STREQ(lList.AddObject("LFHD", Tag(1000)), "LFHD 5");
    EXPECT_STREQ(lList.AddObject("LFHD", Tag(1001)), "LFHD 1000");
    // Counting from a trailing number stops at the first free one, also after other starts.
    EXPECT_STREQ(lList.AddObject("LFHD 3", Tag(1002)), "LFHD 1001");
    EXPECT_STREQ(lList.AddObject("M7", Tag(1003)), "M7");
    EXPECT_STREQ(lList.AddObject("M7", Tag(1004)), "M8");
    EXPECT_STREQ(lList.AddObject("M5", Tag(1005)), "M5");
    EXPECT_STREQ(lList.AddObject("M5", Tag(1006)), "M6");
    EXPECT_STREQ(lList.AddObject("M5", Tag(1007)), "M9");
    // Case is ignored within a bucket.
    EXPECT_EQ(lList.GetObjectByName("lfhd 999"), nullptr);
    EXPECT_EQ(lList.GetObjectByName("LFHD 999"), Tag(999));

    // An entry added without an object is free: the next addition takes it over, and its
    // former name is then known no more.
    EkzUniqueNameObjectList lReused(8, 4);
    lReused.AddObject("A", Tag(0));
    lReused.AddObject("B", nullptr);
    EXPECT_STREQ(lReused.AddObject("C", Tag(2)), "C");
    EXPECT_STREQ(lReused.GetObjectNameByIndex(1), "C");
    EXPECT_EQ(lReused.GetObjectByName("B"), nullptr);
    EXPECT_EQ(lReused.GetObjectByName("C"), Tag(2));
    EXPECT_STREQ(lReused.AddObject("B", Tag(3)), "B");
    EXPECT_EQ(lReused.GetObjectByName("B"), Tag(3));
    EXPECT_STREQ(lReused.AddObject("A", Tag(4)), "A 1");
}
