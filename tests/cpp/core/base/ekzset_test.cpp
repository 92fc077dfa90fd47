/*
 * Checks EkzSet through its contents in key order, which the Keys overloads collect by iterating
 * from Begin to End. Make builds integer sets from a list, and the tests cover the comparison
 * type, removal, equality, set operations and copying.
 */
#include "ekzsdk/core/base/ekzset.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
template <typename Set> std::vector<std::string> Keys(const Set& pSet)
{
    std::vector<std::string> lKeys;
    for (typename Set::ConstIterator lIt = pSet.Begin(); lIt != pSet.End(); ++lIt)
        lKeys.push_back(lIt->GetKey().Buffer());
    return lKeys;
}

// Chosen over the template for integer sets, since a non-template wins an equal match; an int key
// has no Buffer() to call.
std::vector<int> Keys(const EkzSet<int>& pSet)
{
    std::vector<int> lKeys;
    for (EkzSet<int>::ConstIterator lIt = pSet.Begin(); lIt != pSet.End(); ++lIt)
        lKeys.push_back(lIt->GetKey());
    return lKeys;
}

EkzSet<int> Make(std::initializer_list<int> pKeys)
{
    EkzSet<int> lSet;
    for (int lKey : pKeys)
        lSet.Insert(lKey);
    return lSet;
}
} // namespace

TEST(EkzSet, CaseFoldingComparisonMergesKeys)
{
    EkzSet<EkzString, EkzStringCompareNoCase> lNoCase;
    EXPECT_TRUE(lNoCase.Insert("ABC").mSecond);
    // The refused insert leaves the first spelling in place, so the set still lists "ABC".
    EXPECT_FALSE(lNoCase.Insert("abc").mSecond);
    EXPECT_EQ(Keys(lNoCase), (std::vector<std::string>{"ABC"}));
    EXPECT_NE(lNoCase.Find("aBc"), nullptr);

    EkzSet<EkzString, EkzStringCompare> lCase;
    lCase.Insert("abc");
    lCase.Insert("ABC");
    EXPECT_EQ(Keys(lCase), (std::vector<std::string>{"ABC", "abc"}));
}

TEST(EkzSet, RemoveCountsTheRemovedKey)
{
    EkzSet<int> lSet = Make({3, 1, 2});
    EXPECT_EQ(lSet.Remove(2), 1);
    EXPECT_EQ(lSet.Remove(2), 0);
    EXPECT_EQ(Keys(lSet), (std::vector<int>{1, 3}));
    EXPECT_EQ(lSet.Minimum()->GetKey(), 1);
    // In a set the key also serves as the value, so GetValue returns the same number.
    EXPECT_EQ(lSet.Maximum()->GetValue(), 3);
    lSet.Clear();
    EXPECT_TRUE(lSet.Empty());
    EXPECT_TRUE(lSet.Begin() == lSet.End());
}

TEST(EkzSet, EqualityComparesKeysInOrder)
{
    const EkzSet<int> lSet = Make({1, 2, 3});
    EXPECT_TRUE(lSet == lSet);
    EXPECT_TRUE(lSet == Make({3, 2, 1}));
    EXPECT_TRUE(lSet != Make({1, 2}));
    // Both sets hold three keys, so comparing sizes alone would not tell them apart.
    EXPECT_TRUE(lSet != Make({1, 2, 4}));
    EXPECT_TRUE(EkzSet<int>() == EkzSet<int>());
}

TEST(EkzSet, IntersectAndUnionMakeNewSets)
{
    const EkzSet<int> lLeft = Make({1, 2, 3, 5});
    const EkzSet<int> lRight = Make({2, 4, 5, 6});
    EXPECT_EQ(Keys(lLeft.Intersect(lRight)), (std::vector<int>{2, 5}));
    // 2 and 5 are in both sets but appear once in the union.
    EXPECT_EQ(Keys(lLeft.Union(lRight)), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_TRUE(lLeft.Intersect(EkzSet<int>()).Empty());
    EXPECT_EQ(Keys(lLeft), (std::vector<int>{1, 2, 3, 5}));
    EXPECT_EQ(Keys(lRight), (std::vector<int>{2, 4, 5, 6}));
}

TEST(EkzSet, HungryAllocatorSet)
{
    EkzSet<EkzString, EkzStringCompare, EkzHungryAllocator> lSet;
    lSet.Reserve(4);
    // Five keys go in after a reservation for four.
    for (const char* lKey : {"d", "a", "c", "b", "e"})
        lSet.Insert(lKey);
    lSet.Remove("c");
    EXPECT_EQ(Keys(lSet), (std::vector<std::string>{"a", "b", "d", "e"}));
    EkzSet<EkzString, EkzStringCompare, EkzHungryAllocator> lCopy(lSet);
    // Emptying the source first shows that the copy holds its own records.
    lSet.Clear();
    EXPECT_EQ(Keys(lCopy), (std::vector<std::string>{"a", "b", "d", "e"}));
}
