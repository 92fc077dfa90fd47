/*
 * Checks the ordered map containers through their public calls: insertion, lookup, iteration,
 * copying, removal and allocation. The tests build small maps with literal keys, and several
 * insert out of order so that sorted iteration shows. Two counters at namespace scope record
 * allocations and destructor calls; they outlive a single test, so a test that reads one sets it
 * to zero first.
 */
#include "ekzsdk/core/base/ekzmap.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Copies the records in iteration order, so comparing the result checks the sorting as well as the
// contents.
std::vector<std::pair<int, int>> Entries(const EkzMap<int, int>& pMap)
{
    std::vector<std::pair<int, int>> lEntries;
    for (EkzMap<int, int>::ConstIterator lIt = pMap.Begin(); lIt != pMap.End(); ++lIt)
        lEntries.emplace_back(lIt->GetKey(), lIt->GetValue());
    return lEntries;
}

int gMallocCalls = 0;
void* CountingMalloc(size_t pSize)
{
    ++gMallocCalls;
    return std::malloc(pSize);
}

struct Owned
{
    static int sDestroyed;
    virtual ~Owned() { ++sDestroyed; }
};
int Owned::sDestroyed = 0;
} // namespace

TEST(EkzMap, InsertKeepsAnExistingValue)
{
    EkzMap<int, int> lMap;
    EkzPair<EkzMap<int, int>::RecordType*, bool> lFirst = lMap.Insert(1, 10);
    EXPECT_TRUE(lFirst.mSecond);
    EkzPair<EkzMap<int, int>::RecordType*, bool> lAgain = lMap.Insert(1, 20);
    EXPECT_FALSE(lAgain.mSecond);
    // A duplicate key gives back the record already stored, and its value stays 10.
    EXPECT_EQ(lAgain.mFirst, lFirst.mFirst);
    EXPECT_EQ(lMap.Find(1)->GetValue(), 10);
    EXPECT_EQ(lMap.GetSize(), 1);
}

TEST(EkzMap, SubscriptInsertsAbsentKeysWithZero)
{
    EkzMap<int, int> lMap;
    // Reading through the subscript is enough to insert: key 7 now exists with value 0, and the
    // later += 3 starts from there.
    EXPECT_EQ(lMap[7], 0);
    EXPECT_EQ(lMap.GetSize(), 1);
    lMap[7] += 3;
    lMap[2] = 5;
    EXPECT_EQ(Entries(lMap), (std::vector<std::pair<int, int>>{{2, 5}, {7, 3}}));

    EkzMap<EkzString, EkzString, EkzStringCompare> lTexts;
    EXPECT_TRUE(lTexts["absent"].IsEmpty());
    EXPECT_EQ(lTexts.GetSize(), 1);
}

TEST(EkzMap, EmptyMapHasNoRecords)
{
    EkzMap<int, int> lMap;
    EXPECT_TRUE(lMap.Empty());
    EXPECT_EQ(lMap.Minimum(), nullptr);
    EXPECT_EQ(lMap.Maximum(), nullptr);
    EXPECT_EQ(lMap.Find(0), nullptr);
    EXPECT_FALSE(lMap.Remove(0));
    EXPECT_TRUE(lMap.Begin() == lMap.End());
}

TEST(EkzMap, IteratorsStepBothWays)
{
    EkzMap<int, int> lMap;
    for (int lKey : {30, 10, 50, 20, 40})
        lMap.Insert(lKey, lKey / 10);
    EkzMap<int, int>::Iterator lIt = lMap.Begin();
    EXPECT_EQ(lIt->GetKey(), 10);
    // The postfix step returns the old position: this reads 10 and leaves the iterator on 20.
    // Adding 3 then passes 30 and 40 to reach 50.
    EXPECT_EQ((lIt++)->GetKey(), 10);
    EXPECT_EQ((*lIt).GetKey(), 20);
    lIt += 3;
    EXPECT_EQ(lIt->GetKey(), 50);
    // Reads 50 and moves to 40; the prefix step below moves on to 30 before reading.
    EXPECT_EQ((lIt--)->GetKey(), 50);
    EXPECT_EQ((--lIt)->GetKey(), 30);
    lIt -= 2;
    EXPECT_EQ(lIt->GetKey(), 10);
    // Stepping back from the first record gives the end, not a wrap to the last record.
    --lIt;
    EXPECT_TRUE(lIt == lMap.End());
    // The end stays the end.
    ++lIt;
    EXPECT_TRUE(lIt == lMap.End());

    lIt = lMap.Begin();
    lIt->GetValue() = 99;
    EXPECT_EQ(lMap.Find(10)->GetValue(), 99);
    // The bound is strict: key 30 is present, yet 40 is returned.
    EXPECT_EQ(lMap.UpperBound(30)->GetKey(), 40);
}

TEST(EkzMap, CopyIsIndependent)
{
    EkzMap<EkzString, int, EkzStringCompare> lMap;
    lMap.Insert("b", 2);
    lMap.Insert("a", 1);
    EkzMap<EkzString, int, EkzStringCompare> lCopy(lMap);
    ASSERT_EQ(lCopy.GetSize(), 2);
    EXPECT_EQ(lCopy.Find("a")->GetValue(), 1);
    // Equal keys in the two maps must sit in different records, otherwise the write below would
    // show through in the source.
    EXPECT_NE(lCopy.Find("a"), lMap.Find("a"));
    lCopy["a"] = 10;
    EXPECT_EQ(lMap.Find("a")->GetValue(), 1);
    lCopy.Clear();
    EXPECT_EQ(lMap.GetSize(), 2);
    EXPECT_EQ(lMap.Find("b")->GetValue(), 2);
    lCopy = lMap;
    EXPECT_EQ(lCopy.Find("b")->GetValue(), 2);
}

TEST(EkzMap, EveryRecordIsOneAllocationAndReserveDoesNothing)
{
    // The handler is global, so it has to be put back below. The checks in between are non-fatal;
    // an ASSERT there could return early and leave the counting handler installed.
    EkzSetMallocHandler(CountingMalloc);
    gMallocCalls = 0;
    {
        EkzMap<int, int> lMap;
        lMap.Reserve(100);
        EXPECT_EQ(gMallocCalls, 0);
        for (int i = 0; i < 5; ++i)
            lMap.Insert(i, i);
        // Key 2 is already present, so this must not allocate: the total stays 5, not 6.
        lMap.Insert(2, 0);
    }
    EkzSetMallocHandler(EkzGetDefaultMallocHandler());
    EXPECT_EQ(gMallocCalls, 5);
}

TEST(EkzMap, StringKeysOrderByBytes)
{
    EkzMap<EkzString, int, EkzStringCompare> lMap;
    for (const char* lKey : {"beta", "Beta", "alpha", "b"})
        lMap.Insert(lKey, 0);
    std::vector<std::string> lKeys;
    for (EkzMap<EkzString, int, EkzStringCompare>::Iterator lIt = lMap.Begin(); lIt != lMap.End(); ++lIt)
        lKeys.push_back(lIt->GetKey().Buffer());
    // Upper case sorts before lower case ('B' is 0x42, 'a' is 0x61), and "b" comes before "beta"
    // as its prefix.
    EXPECT_EQ(lKeys, (std::vector<std::string>{"Beta", "alpha", "b", "beta"}));

    EkzMap<const char*, int, EkzCharPtrCompare> lCharKeys;
    lCharKeys.Insert("b", 2);
    lCharKeys.Insert("a", 1);
    // This buffer has a different address from the literal "a", so the lookup succeeds only if
    // characters are compared, not pointers.
    const std::string lLookup = "a";
    ASSERT_NE(lCharKeys.Find(lLookup.c_str()), nullptr);
    EXPECT_EQ(lCharKeys.Find(lLookup.c_str())->GetValue(), 1);
}

TEST(EkzMapDelete, DeletesEveryValueAndEmptiesTheMap)
{
    Owned::sDestroyed = 0;
    EkzMap<int, Owned*> lMap;
    for (int i = 0; i < 3; ++i)
        lMap.Insert(i, EkzNew<Owned>());
    EkzMapDelete(lMap);
    EXPECT_EQ(Owned::sDestroyed, 3);
    EXPECT_TRUE(lMap.Empty());
}

TEST(EkzSimpleMap, AddFindAndWalk)
{
    EkzSimpleMap<EkzString, int, EkzStringCompare> lMap;
    EkzSimpleMap<EkzString, int, EkzStringCompare>::Iterator lB = lMap.Add("b", 2);
    lMap.Add("c", 2);
    lMap.Add("a", 1);
    // Adding a present key returns its record and drops the new value 5.
    EXPECT_EQ(lMap.Add("b", 5), lB);
    EXPECT_EQ(lB->GetValue(), 2);
    EXPECT_EQ(lMap.GetCount(), 3);
    EXPECT_EQ(lMap.Find("b"), lB);
    EXPECT_EQ(lMap.Find("z"), nullptr);
    // Two keys hold 2: the smaller key's record.
    EXPECT_EQ(lMap.Find(2), lB);
    EXPECT_EQ(lMap.FindValue(3), nullptr);

    std::vector<std::string> lKeys;
    for (EkzSimpleMap<EkzString, int, EkzStringCompare>::Iterator lIt = lMap.GetFirst(); lIt; lIt = lMap.GetNext(lIt))
        lKeys.push_back(lIt->GetKey().Buffer());
    EXPECT_EQ(lKeys, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(lMap.GetNext(nullptr), nullptr);

    lMap.Remove(lB);
    // Removing null changes nothing; the count falls from 3 to 2 through the removal of "b" alone.
    lMap.Remove(nullptr);
    EXPECT_EQ(lMap.GetCount(), 2);
    EXPECT_EQ(lMap.Find("b"), nullptr);
    lMap.Reserve(10);
    lMap.Clear();
    EXPECT_EQ(lMap.GetFirst(), nullptr);
}

TEST(EkzSimpleMap, SameKeyAndValueTypesFindValuesByName)
{
    EkzSimpleMap<int, int> lMap;
    lMap.Add(1, 5);
    lMap.Add(5, 1);
    // With int for both types, Find takes its argument as a key: key 1 holds 5. FindValue(1)
    // searches the values and reaches key 5.
    EXPECT_EQ(lMap.Find(1)->GetValue(), 5);
    EXPECT_EQ(lMap.FindValue(1)->GetKey(), 5);
}

TEST(EkzObjectMap, GetGivesTheObjectOrNull)
{
    EkzObjectMap<int> lMap;
    // Any distinct non-null address will do here, since the test only compares the pointer and
    // never reads through it.
    EkzObject* lObject = reinterpret_cast<EkzObject*>(&lMap);
    EkzObjectMap<int>::Iterator lRecord = lMap.Add(3, lObject);
    EXPECT_EQ(lMap.Get(lRecord), lObject);
    EXPECT_EQ(lMap.Get(nullptr), nullptr);
    EXPECT_EQ(lMap.Find(lObject), lRecord);
}
