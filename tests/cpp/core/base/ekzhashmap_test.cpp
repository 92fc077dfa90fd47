/*
 * Pins down the hash map's lookups, layout, clean-up and allocations. The layout is read through
 * iteration, which walks the buckets in ascending order and each chain from newest to oldest, so
 * an expected list of pairs also proves where each key landed. The simple hashes make the bucket
 * predictable as hash % bucket count. Indexing inserts an absent key while Find does not, so the
 * tests count items after reads as well as after writes.
 */
#include "ekzsdk/core/base/ekzhashmap.h"
#include "ekzsdk/core/base/ekzstring.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace
{
// The key is its own hash, so a test picks the bucket by picking the key.
struct IdentityHash
{
    unsigned int operator()(unsigned int pKey) const { return pKey; }
};

// Byte sum: easy to make two names collide.
struct SumHash
{
    unsigned int operator()(const EkzString& pKey) const
    {
        unsigned int lSum = 0;
        // Plain char may be signed; without the cast a byte above 127 would be added as a negative
        // number.
        for (const char* lChar = pKey.Buffer(); *lChar; ++lChar)
            lSum += static_cast<unsigned char>(*lChar);
        return lSum;
    }
};

// The map takes this policy as a type, without an instance, so the count has to be static and is
// reset by the test that uses it.
struct CountingDestruct
{
    static int sCalls;
    static void DoIt(int&) { ++sCalls; }
};
int CountingDestruct::sCalls = 0;

typedef EkzHashMap<unsigned int, int, IdentityHash> IntMap;

// Keeps the iteration order, so comparing the result also checks the bucket and chain order.
std::vector<std::pair<unsigned int, int>> Items(const IntMap& pMap)
{
    std::vector<std::pair<unsigned int, int>> lItems;
    for (IntMap::Iterator lIt = pMap.Begin(); lIt != pMap.End(); ++lIt)
        lItems.emplace_back((*lIt).mFirst, (*lIt).mSecond);
    return lItems;
}

int gMallocCalls = 0;
void* CountingMalloc(size_t pSize)
{
    ++gMallocCalls;
    return std::malloc(pSize);
}
} // namespace

TEST(EkzHashMap, ReadingAnAbsentKeyInsertsAZeroValue)
{
    IntMap lMap;
    EXPECT_TRUE(Items(lMap).empty());
    EXPECT_EQ(lMap[5], 0);
    EXPECT_EQ(Items(lMap).size(), 1u);
    lMap[5] = 50;
    // The absent key starts at zero, so 0 + 2 leaves 2.
    lMap[6] += 2;
    EXPECT_EQ(lMap[5], 50);
    EXPECT_EQ(Items(lMap), (std::vector<std::pair<unsigned int, int>>{{5, 50}, {6, 2}}));

    EkzHashMap<EkzString, EkzString, SumHash> lTexts;
    EXPECT_TRUE(lTexts["name"].IsEmpty());
    lTexts["name"] = "value";
    EXPECT_STREQ(lTexts["name"].Buffer(), "value");
}

TEST(EkzHashMap, ThirtyBucketsWithTheNewestKeyFirstInItsChain)
{
    IntMap lMap;
    lMap[0] = 1;
    lMap[29] = 2;
    lMap[30] = 3;
    lMap[60] = 4;
    // Buckets in order; 0, 30 and 60 share bucket 0, the last added first.
    EXPECT_EQ(Items(lMap), (std::vector<std::pair<unsigned int, int>>{{60, 4}, {30, 3}, {0, 1}, {29, 2}}));
    // The lookup has to walk past 60, the head of the chain, to reach 30 and then 0.
    EXPECT_EQ(lMap[30], 3);
    EXPECT_EQ(lMap[0], 1);
}

TEST(EkzHashMap, BucketCountGivenAtConstruction)
{
    // With 4 buckets, 1 and 5 share bucket 1 and 2 sits after them.
    IntMap lFour(4);
    lFour[2] = 20;
    lFour[1] = 10;
    lFour[5] = 50;
    EXPECT_EQ(Items(lFour), (std::vector<std::pair<unsigned int, int>>{{5, 50}, {1, 10}, {2, 20}}));

    // A count of zero or less behaves as one bucket: 7 and 3 share a chain and the newer 3 comes
    // first.
    for (int lCount : {0, -3})
    {
        IntMap lOne(lCount);
        lOne[7] = 1;
        lOne[3] = 2;
        EXPECT_EQ(Items(lOne), (std::vector<std::pair<unsigned int, int>>{{3, 2}, {7, 1}})) << lCount;
    }
}

TEST(EkzHashMap, BucketOfALargeHashIsAnUnsignedRemainder)
{
    IntMap lMap;
    lMap[15] = 1;
    // Read as a signed int, the same bits are -1, and -1 % 30 is -1, which is no bucket.
    lMap[0xFFFFFFFFu] = 2; // 4294967295 % 30 == 15
    lMap[16] = 3;
    EXPECT_EQ(Items(lMap), (std::vector<std::pair<unsigned int, int>>{{0xFFFFFFFFu, 2}, {15, 1}, {16, 3}}));
}

TEST(EkzHashMap, CollidingStringKeysAreBothFound)
{
    EkzHashMap<EkzString, int, SumHash> lMap;
    // Both names sum to 97 + 98 = 195, so only comparing the keys can tell them apart.
    lMap["ab"] = 1;
    lMap["ba"] = 2;
    EXPECT_EQ(lMap["ab"], 1);
    EXPECT_EQ(lMap["ba"], 2);
    std::vector<std::string> lKeys;
    for (EkzHashMap<EkzString, int, SumHash>::Iterator lIt = lMap.Begin(); lIt != lMap.End(); lIt++)
        lKeys.push_back((*lIt).mFirst.Buffer());
    EXPECT_EQ(lKeys, (std::vector<std::string>{"ba", "ab"}));
}

TEST(EkzHashMap, ClearForgetsEveryValue)
{
    IntMap lMap;
    lMap[1] = 10;
    // 31 % 30 is 1, so Clear has to release a chain of two items.
    lMap[31] = 20;
    lMap.Clear();
    EXPECT_TRUE(Items(lMap).empty());
    EXPECT_EQ(lMap[1], 0);
    EXPECT_EQ(Items(lMap).size(), 1u);
}

TEST(EkzHashMap, DestructPolicySeesEveryValueOnClearAndDestruction)
{
    CountingDestruct::sCalls = 0;
    {
        EkzHashMap<unsigned int, int, IdentityHash, CountingDestruct> lMap;
        lMap[1];
        lMap[2];
        lMap.Clear();
        EXPECT_EQ(CountingDestruct::sCalls, 2);
        lMap[1];
        lMap[31];
        // Key 1 is already present, so this scope ends with two items: 2 calls from Clear plus 2
        // from the destructor make 4.
        lMap[1];
    }
    EXPECT_EQ(CountingDestruct::sCalls, 4);
}

TEST(EkzHashMap, EachItemIsOneBlockFromTheHooks)
{
    // Installed before the map is built and replaced after the inner scope has destroyed it.
    EkzSetMallocHandler(CountingMalloc);
    gMallocCalls = 0;
    {
        IntMap lMap;
        // Taken after construction, so allocations made by the constructor stay out of the item
        // count.
        const int lAfterBuckets = gMallocCalls;
        lMap[1];
        lMap[2];
        lMap[1];
        EXPECT_EQ(gMallocCalls - lAfterBuckets, 2);
    }
    EkzSetMallocHandler(EkzGetDefaultMallocHandler());
}

TEST(EkzHashMap, FindLooksUpWithoutInserting)
{
    EkzHashMap<EkzString, int, SumHash> lMap(4);
    EXPECT_EQ(lMap.Find("ab"), nullptr);
    EXPECT_EQ(lMap.FindKey("ab"), nullptr);
    lMap["ab"] = 3;
    // "ba" has the same sum, so the same bucket, but is another key.
    EXPECT_EQ(lMap.Find("ba"), nullptr);
    ASSERT_NE(lMap.Find("ab"), nullptr);
    EXPECT_EQ(*lMap.Find("ab"), 3);
    ASSERT_NE(lMap.FindKey("ab"), nullptr);
    EXPECT_EQ(*lMap.FindKey("ab"), "ab");
    int lCount = 0;
    // The lookups that failed must have left nothing behind: only "ab" is stored.
    for (auto lItem = lMap.Begin(); lItem != lMap.End(); ++lItem)
        ++lCount;
    EXPECT_EQ(lCount, 1);
}
