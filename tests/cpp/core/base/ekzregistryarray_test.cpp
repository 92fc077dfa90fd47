#include "ekzsdk/core/base/ekzregistryarray.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace
{
// Distinct addresses to list; a few values, so that items are often listed more than once.
int gItems[12];

int* Item(int pIndex)
{
    return &gItems[pIndex];
}

void ExpectSame(const EkzRegistryArray<int*>& pArray, const std::vector<int*>& pModel, int pStep)
{
    ASSERT_EQ(static_cast<int>(pModel.size()), pArray.GetCount()) << pStep;
    ASSERT_EQ(pModel.empty() ? nullptr : pModel.front(), pArray.GetFirst()) << pStep;
    for (int lValue = 0; lValue < 12; ++lValue)
    {
        auto lFirst = std::find(pModel.begin(), pModel.end(), Item(lValue));
        auto lLast = std::find(pModel.rbegin(), pModel.rend(), Item(lValue));
        ASSERT_EQ(static_cast<int>(std::count(pModel.begin(), pModel.end(), Item(lValue))),
                  pArray.Occurrences(Item(lValue)))
            << pStep;
        ASSERT_EQ(lFirst == pModel.end() ? -1 : static_cast<int>(lFirst - pModel.begin()),
                  pArray.Find(Item(lValue)))
            << pStep;
        ASSERT_EQ(lLast == pModel.rend() ? -1 : static_cast<int>(pModel.rend() - lLast) - 1,
                  pArray.FindReverse(Item(lValue)))
            << pStep;
    }
    for (size_t i = 0; i < pModel.size(); ++i)
        ASSERT_EQ(pModel[i], pArray[static_cast<int>(i)]) << pStep << " at " << i;
    if (!pModel.empty())
    {
        ASSERT_TRUE(std::equal(pModel.begin(), pModel.end(), pArray.GetArray())) << pStep;
    }
}
} // namespace

// Removals leave holes that are squeezed out later: no read, lookup or edit may see one, and
// the order of what is left is the order of a plain array given the same edits.
TEST(EkzRegistryArray, BehavesAsAPlainOrderedArrayThroughMixedEdits)
{
    EkzRegistryArray<int*> lArray;
    std::vector<int*> lModel;
    std::srand(11);
    for (int lStep = 0; lStep < 6000; ++lStep)
    {
        const int lChoice = std::rand() % 20;
        // Grows for a while, then shrinks, so that both the holes and the table are rebuilt.
        const bool lGrowing = (lStep / 1500) % 2 == 0;
        if (lModel.empty() || lChoice < (lGrowing ? 11 : 6))
        {
            int* lItem = Item(std::rand() % 12);
            ASSERT_EQ(static_cast<int>(lModel.size()), lArray.Add(lItem));
            lModel.push_back(lItem);
        }
        else if (lChoice < 14)
        {
            int* lItem = Item(std::rand() % 12);
            auto lAt = std::find(lModel.begin(), lModel.end(), lItem);
            ASSERT_EQ(lAt != lModel.end(), lArray.RemoveIt(lItem));
            if (lAt != lModel.end())
                lModel.erase(lAt);
        }
        else if (lChoice < 18)
        {
            const int lIndex = std::rand() % 2 ? 0 : std::rand() % static_cast<int>(lModel.size());
            lArray.RemoveAt(lIndex);
            lModel.erase(lModel.begin() + lIndex);
        }
        else if (lChoice < 19)
        {
            // An edit sees exactly the items, and whatever it leaves is indexed again.
            lArray.Edit(
                [&](EkzArray<int*>& pItems)
                {
                    ASSERT_EQ(static_cast<int>(lModel.size()), pItems.GetCount());
                    ASSERT_TRUE(std::equal(lModel.begin(), lModel.end(), pItems.GetArray()));
                    std::reverse(pItems.GetArray(), pItems.GetArray() + pItems.GetCount());
                    pItems.RemoveAt(0);
                });
            std::reverse(lModel.begin(), lModel.end());
            lModel.erase(lModel.begin());
        }
        else
        {
            EXPECT_FALSE(lArray.RemoveIt(nullptr));
            EXPECT_EQ(-1, lArray.Add(nullptr));
        }
        ExpectSame(lArray, lModel, lStep);
    }
    lArray.RemoveAt(-1);
    lArray.RemoveAt(lArray.GetCount());
    ExpectSame(lArray, lModel, -1);
    lArray.Clear();
    EXPECT_EQ(0, lArray.GetCount());
    EXPECT_EQ(nullptr, lArray.GetFirst());
    EXPECT_EQ(nullptr, lArray.GetArray());
    EXPECT_EQ(0, lArray.Occurrences(Item(0)));
}

// Many distinct items, removed from the front as a registry is emptied in order: every step
// answers from the index (the test is bounded by time only through the size).
TEST(EkzRegistryArray, EmptiesALargeListFromEitherEnd)
{
    std::vector<int> lStore(200000);
    for (int lFromBack = 0; lFromBack < 2; ++lFromBack)
    {
        EkzRegistryArray<int*> lArray;
        for (int& lItem : lStore)
            lArray.Add(&lItem);
        for (size_t i = 0; i < lStore.size(); ++i)
        {
            int* lItem = lFromBack ? &lStore[lStore.size() - 1 - i] : &lStore[i];
            ASSERT_EQ(1, lArray.Occurrences(lItem));
            if (!lFromBack)
            {
                ASSERT_EQ(lItem, lArray.GetFirst());
            }
            ASSERT_TRUE(lArray.RemoveIt(lItem));
            ASSERT_EQ(0, lArray.Occurrences(lItem));
        }
        EXPECT_EQ(0, lArray.GetCount());
        EXPECT_EQ(nullptr, lArray.GetFirst());
    }
}

// Runs of appends with no read between them, longer than a batch of entries indexed together,
// among many distinct items so that the index grows while entries wait: whichever call comes
// first after a run, a removal, a lookup, a count, a read by position or an edit, it must see
// every entry of the run, duplicates of older entries included.
TEST(EkzRegistryArray, RunsOfAppendsAreSeenByWhicheverCallComesNext)
{
    std::vector<int> lStore(4000);
    EkzRegistryArray<int*> lArray;
    std::vector<int*> lModel;
    std::srand(23);
    size_t lNextNew = 0;
    for (int lRound = 0; lRound < 300; ++lRound)
    {
        const int lRun = std::rand() % 90;
        for (int i = 0; i < lRun; ++i)
        {
            int* lItem = std::rand() % 3 == 0 || lNextNew == lStore.size() ? Item(std::rand() % 12)
                                                                           : &lStore[lNextNew++];
            ASSERT_EQ(static_cast<int>(lModel.size()), lArray.Add(lItem));
            lModel.push_back(lItem);
        }
        if (lModel.empty())
            continue;
        // An item of the run when there was one, else any.
        int* lProbe = lModel[lModel.size() - 1 - static_cast<size_t>(std::rand() % std::max(1, std::min(lRun, 40)))];
        switch (std::rand() % 6)
        {
        case 0:
        {
            ASSERT_TRUE(lArray.RemoveIt(lProbe));
            lModel.erase(std::find(lModel.begin(), lModel.end(), lProbe));
            break;
        }
        case 1:
        {
            const int lIndex = std::rand() % static_cast<int>(lModel.size());
            lArray.RemoveAt(lIndex);
            lModel.erase(lModel.begin() + lIndex);
            break;
        }
        case 2:
            ASSERT_EQ(static_cast<int>(std::find(lModel.begin(), lModel.end(), lProbe) - lModel.begin()),
                      lArray.Find(lProbe))
                << lRound;
            break;
        case 3:
            ASSERT_EQ(static_cast<int>(std::count(lModel.begin(), lModel.end(), lProbe)), lArray.Occurrences(lProbe))
                << lRound;
            break;
        case 4:
            ASSERT_EQ(lModel.back(), lArray[static_cast<int>(lModel.size()) - 1]) << lRound;
            break;
        default:
            lArray.Edit([](EkzArray<int*>& pItems) { pItems.RemoveAt(0); });
            lModel.erase(lModel.begin());
            break;
        }
        if (lRound % 10 == 0)
        {
            ExpectSame(lArray, lModel, lRound);
            for (size_t i = 0; i < lNextNew; ++i)
            {
                ASSERT_EQ(static_cast<int>(std::count(lModel.begin(), lModel.end(), &lStore[i])),
                          lArray.Occurrences(&lStore[i]))
                    << lRound;
            }
        }
    }
    ExpectSame(lArray, lModel, -1);
}
