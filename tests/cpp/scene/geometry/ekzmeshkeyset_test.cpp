/*
 * Checks a set of 64-bit keys packed from two point numbers: edge keys ignore the order of the
 * points, pair keys keep it, and the set grows past its reserve.
 */
#include "ekzsdk/scene/geometry/ekzmeshkeyset.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

TEST(EkzMeshKeySet, PairsOfAnyPointsIncludingTheEmptyMarker)
{
    EkzMeshKeySet lSet;
    EXPECT_FALSE(lSet.Contains(EkzMeshKeySet::EdgeKey(1, 2)));
    // (-1, -1) packs into the key that marks empty slots.
    for (const auto& lPair : {std::make_pair(-1, -1), std::make_pair(-3, 12), std::make_pair(2, 1)})
    {
        EXPECT_TRUE(lSet.Insert(EkzMeshKeySet::EdgeKey(lPair.first, lPair.second)));
        EXPECT_FALSE(lSet.Insert(EkzMeshKeySet::EdgeKey(lPair.second, lPair.first)));
        EXPECT_TRUE(lSet.Contains(EkzMeshKeySet::EdgeKey(lPair.first, lPair.second)));
    }
    EXPECT_NE(EkzMeshKeySet::PairKey(1, 2), EkzMeshKeySet::PairKey(2, 1));
    // The pair (-1, -1) must be counted like the others although its key equals the empty marker.
    EXPECT_EQ(lSet.GetCount(), 3);
    lSet.Clear();
    EXPECT_FALSE(lSet.Contains(EkzMeshKeySet::EdgeKey(-1, -1)));
    EXPECT_EQ(lSet.GetCount(), 0);
}

TEST(EkzMeshKeySet, GrowsPastItsReserveWithoutLosingKeys)
{
    EkzMeshKeySet lSet;
    lSet.Reserve(4);
    std::set<uint64_t> lExpected;
    for (int i = 0; i < 5000; ++i)
    {
        // Equal i / 3 means at most 2 apart, and equal i % 71 means a multiple of 71 apart, so the
        // 5000 keys are all different.
        const uint64_t lKey = EkzMeshKeySet::PairKey(i % 71, i / 3);
        EXPECT_EQ(lSet.Insert(lKey), lExpected.insert(lKey).second) << i;
    }
    EXPECT_EQ(lSet.GetCount(), static_cast<int>(lExpected.size()));
    for (uint64_t lKey : lExpected)
        ASSERT_TRUE(lSet.Contains(lKey));
    EXPECT_FALSE(lSet.Contains(EkzMeshKeySet::PairKey(72, 0)));
}
