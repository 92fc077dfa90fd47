// Statistics: pairs added by a subclass, bounded reads, deep copies.
#include "ekzsdk/fileio/ekzstatistics.h"

#include <gtest/gtest.h>

namespace
{
// As a reader's statistics class adds its pairs.
class CountingStatistics : public EkzStatistics
{
public:
    bool AddItem(EkzString& pItemName, int pItemCount) override
    {
        // The base AddItem answers false and stores nothing, as the first test shows, so a
        // subclass has to override it and store through AppendItem for the list to grow.
        AppendItem(pItemName.Buffer(), pItemCount);
        return true;
    }
};

TEST(EkzStatisticsTest, ReadsOutsideTheListAnswerFalseAndWriteNothing)
{
    EkzStatistics lBase;
    EkzString lName("untouched");
    // No pair below has this name or count, so a failed read that still wrote its outputs would
    // show.
    int lCount = -7;
    EXPECT_EQ(lBase.GetNbItems(), 0);
    for (int lIndex : {0, -1, 1})
        EXPECT_FALSE(lBase.GetItemPair(lIndex, lName, lCount));
    EXPECT_STREQ(lName.Buffer(), "untouched");
    EXPECT_EQ(lCount, -7);
    EkzString lItem("Model");
    EXPECT_FALSE(lBase.AddItem(lItem, 3));
    EXPECT_EQ(lBase.GetNbItems(), 0);

    CountingStatistics lStats;
    EkzString lModels("Model");
    EkzString lMaterials("Material");
    lStats.AddItem(lModels, 12);
    lStats.AddItem(lMaterials, 4);
    ASSERT_EQ(lStats.GetNbItems(), 2);
    EXPECT_TRUE(lStats.GetItemPair(1, lName, lCount));
    EXPECT_STREQ(lName.Buffer(), "Material");
    EXPECT_EQ(lCount, 4);
    // Two pairs make 0 and 1 the valid indices, so 2, equal to the count, is the first one
    // refused.
    EXPECT_FALSE(lStats.GetItemPair(2, lName, lCount));
    EXPECT_FALSE(lStats.GetItemPair(-1, lName, lCount));
    lStats.Reset();
    EXPECT_EQ(lStats.GetNbItems(), 0);
}

TEST(EkzStatisticsTest, AssignmentCopiesEveryPairDeeply)
{
    CountingStatistics lSource;
    EkzString lModels("Model");
    lSource.AddItem(lModels, 12);
    EkzString lTakes("Takes");
    lSource.AddItem(lTakes, 2);

    EkzStatistics lCopy;
    lCopy = lSource;
    // Emptying the source first means that a copy sharing its storage would lose its pairs too.
    lSource.Reset();
    ASSERT_EQ(lCopy.GetNbItems(), 2);
    EkzString lName;
    int lCount = 0;
    EXPECT_TRUE(lCopy.GetItemPair(0, lName, lCount));
    EXPECT_STREQ(lName.Buffer(), "Model");
    EXPECT_EQ(lCount, 12);

    // An assignment that emptied its own list before copying would leave 0 pairs here instead of
    // 2.
    EkzStatistics& lSame = lCopy;
    lCopy = lSame;
    EXPECT_EQ(lCopy.GetNbItems(), 2);
    const EkzStatistics lConstructed(lCopy);
    EXPECT_EQ(lConstructed.GetNbItems(), 2);
    lCopy = EkzStatistics();
    EXPECT_EQ(lCopy.GetNbItems(), 0);
    EXPECT_EQ(lConstructed.GetNbItems(), 2);
}
} // namespace
