/*
 * Applies the same random edits to the array and to a std::vector model and compares the two after
 * each step. ExpectSame checks count, items, head access and searches in both directions, so a
 * wrong head offset shows up in the step that caused it. The closing lines check removal outside
 * the range and the state after Clear.
 */
#include "ekzsdk/core/base/ekzheadarray.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace
{
void ExpectSame(const EkzHeadArray<int>& pArray, const std::vector<int>& pModel, int pStep)
{
    ASSERT_EQ(static_cast<int>(pModel.size()), pArray.GetCount()) << pStep;
    for (size_t i = 0; i < pModel.size(); ++i)
        ASSERT_EQ(pModel[i], pArray[static_cast<int>(i)]) << pStep << " at " << i;
    if (!pModel.empty())
    {
        ASSERT_EQ(pModel.front(), pArray.GetFirst());
        ASSERT_EQ(pModel.front(), pArray.GetArray()[0]);
    }
    // Covers the values 0 to 7 that the edits can add, so values that are absent are searched too
    // and must give -1.
    for (int lValue = 0; lValue < 8; ++lValue)
    {
        auto lFirst = std::find(pModel.begin(), pModel.end(), lValue);
        auto lLast = std::find(pModel.rbegin(), pModel.rend(), lValue);
        ASSERT_EQ(lFirst == pModel.end() ? -1 : static_cast<int>(lFirst - pModel.begin()), pArray.Find(lValue));
        // rend() - lLast is one more than the forward index: for 3 in {3, 5, 3} it is 3, so the
        // last match is at 2.
        ASSERT_EQ(lLast == pModel.rend() ? -1 : static_cast<int>(pModel.rend() - lLast) - 1,
                  pArray.FindReverse(lValue));
    }
}
} // namespace

// Removals from the front leave stale values before the head: no lookup and no edit may see them.
TEST(EkzHeadArray, BehavesAsAPlainOrderedArrayThroughMixedEdits)
{
    EkzHeadArray<int> lArray;
    std::vector<int> lModel;
    // A fixed seed repeats the same edits on each run with the same library.
    std::srand(7);
    for (int lStep = 0; lStep < 3000; ++lStep)
    {
        const int lChoice = std::rand() % 10;
        // An empty model forces an add, which also keeps the modulo by size below from dividing by
        // zero.
        if (lChoice < 5 || lModel.empty())
        {
            const int lValue = std::rand() % 8;
            // Add returns the new item's index, which equals the count before the add.
            ASSERT_EQ(static_cast<int>(lModel.size()), lArray.Add(lValue));
            lModel.push_back(lValue);
        }
        else if (lChoice < 8)
        {
            // At least half of these removals hit index 0, the case that moves the head.
            const int lIndex = std::rand() % 2 ? 0 : std::rand() % static_cast<int>(lModel.size());
            lArray.RemoveAt(lIndex);
            lModel.erase(lModel.begin() + lIndex);
        }
        else if (lChoice < 9)
        {
            const int lValue = std::rand() % 8;
            auto lAt = std::find(lModel.begin(), lModel.end(), lValue);
            ASSERT_EQ(lAt != lModel.end(), lArray.RemoveIt(lValue));
            if (lAt != lModel.end())
                lModel.erase(lAt);
        }
        else
        {
            // Editing in place sees exactly the items.
            EkzArray<int>& lItems = lArray.Edit();
            ASSERT_EQ(static_cast<int>(lModel.size()), lItems.GetCount());
            if (!lModel.empty())
                lItems[0] = lModel[0] = 5;
        }
        ExpectSame(lArray, lModel, lStep);
    }
    // Indexes just outside both ends must be ignored.
    lArray.RemoveAt(-1);
    lArray.RemoveAt(lArray.GetCount());
    ExpectSame(lArray, lModel, -1);
    lArray.Clear();
    EXPECT_EQ(0, lArray.GetCount());
    EXPECT_EQ(0, lArray.GetFirst());
    EXPECT_EQ(nullptr, lArray.GetArray());
}
