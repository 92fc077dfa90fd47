#include "ekzsdk/core/ekzstringobjectmap.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

namespace
{
// Stand-ins for objects: the map only compares and hands back the pointers.
EkzObject* Object(int pIndex)
{
    static char sSlots[64];
    return reinterpret_cast<EkzObject*>(&sSlots[pIndex]);
}

std::vector<std::string> Keys(const EkzStringObjectMap& pMap)
{
    std::vector<std::string> lKeys;
    for (EkzStringObjectMap::Iterator lIt = pMap.GetFirst(); lIt; lIt = pMap.GetNext(lIt))
        lKeys.push_back(lIt->GetKey().Buffer());
    return lKeys;
}
}

TEST(EkzStringObjectMap, KeysAreUniqueAndOrderByteWise)
{
    EkzStringObjectMap lMap;
    lMap.Add("a", Object(0));
    lMap.Add("A", Object(1));
    lMap.Add("A", Object(2));
    lMap.Add("B", Object(3));
    EXPECT_EQ(lMap.GetCount(), 3);
    EXPECT_EQ(lMap.Get(lMap.Find("A")), Object(1));
    EXPECT_EQ(Keys(lMap), (std::vector<std::string>{"A", "B", "a"}));
    // An object under two keys is found under the smaller one.
    lMap.Add("0", Object(3));
    EXPECT_EQ(lMap.Find(Object(3))->GetKey(), EkzString("0"));
    EXPECT_EQ(lMap.Find(Object(9)), nullptr);
    EXPECT_EQ(lMap.Find(""), nullptr);
    EkzStringObjectMap::Iterator lLast = lMap.Find("a");
    EXPECT_EQ(lMap.GetNext(lLast), nullptr);
    EXPECT_EQ(lMap.Get(nullptr), nullptr);
}

TEST(EkzStringObjectMap, NoRecordEmptyMapAndReserveChangeNothing)
{
    EkzStringObjectMap lMap;
    lMap.Remove(nullptr);
    lMap.Clear();
    lMap.Reserve(100);
    EXPECT_EQ(lMap.GetCount(), 0);
    EXPECT_EQ(lMap.GetFirst(), nullptr);
    lMap.Add("x", Object(0));
    lMap.Remove(nullptr);
    lMap.Reserve(-1);
    EXPECT_EQ(Keys(lMap), (std::vector<std::string>{"x"}));
}

TEST(EkzStringObjectMap, RemovalKeepsOtherRecordsInPlace)
{
    EkzStringObjectMap lMap;
    std::vector<EkzStringObjectMap::Iterator> lRecords;
    for (int i = 0; i < 15; ++i)
        lRecords.push_back(lMap.Add(EkzString(std::to_string(10 + i).c_str()), Object(i)));
    // The middle key has two children in a tree of fifteen; its successor moves into its place
    // as itself, so every record a caller holds stays the same record.
    lMap.Remove(lRecords[7]);
    for (int i = 0; i < 15; ++i)
    {
        if (i == 7)
            continue;
        EXPECT_EQ(lMap.Find(EkzString(std::to_string(10 + i).c_str())), lRecords[i]);
        EXPECT_EQ(lMap.Get(lRecords[i]), Object(i));
    }
    EXPECT_EQ(lMap.GetCount(), 14);
}

TEST(EkzStringObjectMap, AnyMixOfAddsAndRemovesWalksInOrder)
{
    EkzStringObjectMap lMap;
    std::set<std::string> lExpected;
    std::mt19937 lRandom(7);
    for (int lStep = 0; lStep < 4000; ++lStep)
    {
        const std::string lKey = std::to_string(lRandom() % 300);
        if (lRandom() % 3 == 0)
        {
            lMap.Remove(lMap.Find(lKey.c_str()));
            lExpected.erase(lKey);
        }
        else
        {
            lMap.Add(lKey.c_str(), Object(static_cast<int>(lKey.size())));
            lExpected.insert(lKey);
        }
    }
    EXPECT_EQ(Keys(lMap), std::vector<std::string>(lExpected.begin(), lExpected.end()));
    EXPECT_EQ(lMap.GetCount(), static_cast<int>(lExpected.size()));
    lMap.Clear();
    EXPECT_EQ(lMap.GetCount(), 0);
    EXPECT_EQ(lMap.GetFirst(), nullptr);
}
