/*
 * Checks two sorted containers: EkzCharPtrSet, which files handles under names, and EkzMultiMap,
 * which files handles under handles and may hold one key several times. Names and Pairs flatten a
 * container by index, so a test can compare its whole content and order with a literal vector.
 * RecordingRealloc, installed for a scope by ReallocRecorder, leaves each requested size in the
 * global gLastReallocSize, from which two tests infer how the storage grows. Get answers 0 for an
 * absent key, so pairs that really hold 0 get tests of their own.
 */
#include "ekzsdk/core/base/ekzmultimap.h"

#include "ekzsdk/core/arch/ekzalloc.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace
{
// The name pointer is reset to null on each pass because GetFromIndex leaves it alone for an index
// it refuses. A missing name then shows up as "<null>"; building a std::string from a null pointer
// would be undefined.
std::vector<std::string> Names(EkzCharPtrSet& pSet)
{
    std::vector<std::string> lNames;
    for (int i = 0; i < pSet.GetCount(); ++i)
    {
        const char* lName = nullptr;
        pSet.GetFromIndex(i, &lName);
        lNames.push_back(lName ? lName : "<null>");
    }
    return lNames;
}

// GetFromIndex returns the item and hands the key out through its pointer, so each pair is put
// together key first, the order used in the expected lists.
std::vector<std::pair<EkzHandle, EkzHandle>> Pairs(EkzMultiMap& pMap)
{
    std::vector<std::pair<EkzHandle, EkzHandle>> lPairs;
    for (int i = 0; i < pMap.GetCount(); ++i)
    {
        EkzHandle lKey = 0;
        const EkzHandle lItem = pMap.GetFromIndex(i, &lKey);
        lPairs.push_back({lKey, lItem});
    }
    return lPairs;
}

// Bytes asked for by the latest request. It keeps its value between requests, so a test that must
// prove there was none sets it to 0 beforehand.
size_t gLastReallocSize = 0;
void* RecordingRealloc(void* pData, size_t pSize)
{
    gLastReallocSize = pSize;
    return std::realloc(pData, pSize);
}

// Scope guard for the handler: the destructor also runs when a failed ASSERT leaves the test
// early, so the recorder does not stay installed for the tests that follow.
struct ReallocRecorder
{
    ReallocRecorder() { EkzSetReallocHandler(RecordingRealloc); }
    ~ReallocRecorder() { EkzSetReallocHandler(nullptr); }
};
} // namespace

TEST(EkzCharPtrSet, FindsNamesWithoutCaseUntilCaseSensitive)
{
    EkzCharPtrSet lSet(20);
    lSet.Add("Vector3D", 7);
    EXPECT_EQ(lSet.Get("vector3d"), 7u);
    EXPECT_NE(lSet.FindEqual("VECTOR3D"), nullptr);

    EkzCharPtrSet lExact(20);
    lExact.SetCaseSensitive(true);
    lExact.Add("Vector3D", 7);
    // Starts at a value that is neither a hit nor a miss here, so reading -1 afterwards proves
    // that a failed Get writes the index.
    int lIndex = 5;
    EXPECT_EQ(lExact.Get("vector3d", &lIndex), 0u);
    EXPECT_EQ(lIndex, -1);
    EXPECT_EQ(lExact.FindEqual("vector3d"), nullptr);
    EXPECT_EQ(lExact.Get("Vector3D", &lIndex), 7u);
    EXPECT_EQ(lIndex, 0);
}

TEST(EkzCharPtrSet, KeepsNamesSortedAndPutsADuplicateBeforeTheEqualName)
{
    EkzCharPtrSet lSet(20);
    lSet.Add("b", 1);
    lSet.Add("a", 2);
    lSet.Add("c", 3);
    EXPECT_EQ(Names(lSet), (std::vector<std::string>{"a", "b", "c"}));
    lSet.Add("b", 4);
    EXPECT_EQ(Names(lSet), (std::vector<std::string>{"a", "b", "b", "c"}));
    // The later "b" went in front of the earlier one: index 1 holds 4 and index 2 still holds 1.
    EXPECT_EQ(lSet.GetFromIndex(1), 4u);
    EXPECT_EQ(lSet.GetFromIndex(2), 1u);
    EXPECT_EQ(lSet[3], 3u);
    // The subscript yields a reference into the set, so the handle of "c" can be replaced in place
    // without touching the order of the names.
    lSet[3] = 9;
    EXPECT_EQ(lSet.Get("c"), 9u);
}

TEST(EkzCharPtrSet, StoresItsOwnCopyOfEachName)
{
    EkzCharPtrSet lSet(4);
    char lName[] = "mesh";
    lSet.Add(lName, 11);
    // Changes the caller's buffer after the Add; a set that had kept only the pointer would now
    // read "Xesh".
    lName[0] = 'X';
    const char* lStored = nullptr;
    EXPECT_EQ(lSet.GetFromIndex(0, &lStored), 11u);
    EXPECT_STREQ(lStored, "mesh");
    EXPECT_NE(lStored, lName);
}

TEST(EkzCharPtrSet, GrowsByTheBlockStep)
{
    // Declared before the set, so it is destroyed after it and the set lives wholly under the
    // recorder.
    ReallocRecorder lRecorder;
    EkzCharPtrSet lSet(2);
    const size_t lPair = sizeof(EkzCharPtrSet::Pair);
    const char* lNames[] = {"a", "b", "c", "d", "e"};
    // Room in pairs after each add with a step of 2: the first add asks for 2, the third for 4 and
    // the fifth for 6. The second and fourth fit in the room already there, so the recorded size
    // does not change.
    const size_t lExpectedRoom[] = {2, 2, 4, 4, 6};
    for (int i = 0; i < 5; ++i)
    {
        lSet.Add(lNames[i], static_cast<EkzHandle>(i + 1));
        EXPECT_EQ(gLastReallocSize, lExpectedRoom[i] * lPair) << "after add " << i + 1;
    }
}

TEST(EkzCharPtrSet, AbsentNamesAndOutOfRangeIndexesGiveZero)
{
    EkzCharPtrSet lSet(20);
    int lIndex = 3;
    EXPECT_EQ(lSet.Get("x", &lIndex), 0u);
    EXPECT_EQ(lIndex, -1);
    EXPECT_EQ(lSet.FindEqual("x"), nullptr);
    lSet.Add("x", 5);
    const char* lName = "untouched";
    // With one name stored, 0 is the only valid index; -1 and 1 are the nearest invalid ones on
    // either side.
    for (int lBad : {-1, 1, 1000})
    {
        EXPECT_EQ(lSet.GetFromIndex(lBad, &lName), 0u);
        EXPECT_STREQ(lName, "untouched");
    }
    EXPECT_EQ(lSet.Get("y", &lIndex), 0u);
    EXPECT_EQ(lIndex, -1);
}

TEST(EkzCharPtrSet, RemovesByNameOnlyPairsWithANonZeroReference)
{
    EkzCharPtrSet lSet(20);
    lSet.Add("zero", 0);
    lSet.Add("one", 1);
    // The name is present, but its handle 0 looks the same as a miss, so Remove refuses and the
    // pair stays until it is removed by index.
    EXPECT_FALSE(lSet.Remove("zero"));
    EXPECT_FALSE(lSet.Remove("absent"));
    EXPECT_TRUE(lSet.Remove("ONE"));
    EXPECT_EQ(Names(lSet), (std::vector<std::string>{"zero"}));
    lSet.RemoveFromIndex(0);
    EXPECT_EQ(lSet.GetCount(), 0);
}

TEST(EkzCharPtrSet, InvalidIndexesTouchNothingOutsideTheSet)
{
    EkzCharPtrSet lSet(20);
    lSet.Add("a", 1);
    lSet.RemoveFromIndex(1);
    lSet.RemoveFromIndex(-1);
    EXPECT_EQ(lSet.GetCount(), 1);
    // A write through an invalid index must not reach the stored pair, so the handle at index 0 is
    // still 1 afterwards.
    lSet[5] = 42;
    EXPECT_EQ(lSet[0], 1u);
}

TEST(EkzCharPtrSet, SwitchingToCaseSensitiveReordersTheNames)
{
    EkzCharPtrSet lSet(20);
    lSet.Add("b", 1);
    lSet.Add("B", 2);
    lSet.Add("a", 3);
    lSet.Add("A", 4);
    // Names already stored have to be sorted again here: by character code "A" and "B" come before
    // "a" and "b", whereas the order without case mixes them. The lookups that follow depend on
    // the new order.
    lSet.SetCaseSensitive(true);
    EXPECT_EQ(Names(lSet), (std::vector<std::string>{"A", "B", "a", "b"}));
    EXPECT_EQ(lSet.Get("B"), 2u);
    EXPECT_EQ(lSet.Get("a"), 3u);
}

TEST(EkzCharPtrSet, ClearReleasesEverythingAndTheSetStaysUsable)
{
    EkzCharPtrSet lSet(1);
    lSet.Add("a", 1);
    lSet.Add("b", 2);
    lSet.Clear();
    EXPECT_EQ(lSet.GetCount(), 0);
    EXPECT_EQ(lSet.Get("a"), 0u);
    lSet.Add("c", 3);
    EXPECT_EQ(lSet.Get("c"), 3u);
}

TEST(EkzMultiMap, StepOfZeroOrLessBehavesAsOne)
{
    for (int lStep : {0, -4})
    {
        EkzMultiMap lMap(lStep);
        // Keys arrive in descending order, so each one goes in front of all the earlier ones while
        // the storage also has to grow.
        for (EkzHandle i = 5; i > 0; --i)
            lMap.Add(i, i * 10);
        EXPECT_EQ(Pairs(lMap), (std::vector<std::pair<EkzHandle, EkzHandle>>{
                                   {1, 10}, {2, 20}, {3, 30}, {4, 40}, {5, 50}}));
    }
}

TEST(EkzMultiMap, OrdersKeysAsUnsignedNumbers)
{
    EkzMultiMap lMap(4);
    // Only the top bit is set. Compared as a signed number this key would be the smallest;
    // unsigned, it is the largest and ends at index 3.
    const EkzHandle lTop = 0x8000000000000000ull;
    lMap.Add(lTop, 1);
    lMap.Add(5, 2);
    lMap.Add(0x7fffffffffffffffull, 3);
    lMap.Add(0, 4);
    EXPECT_EQ(Pairs(lMap), (std::vector<std::pair<EkzHandle, EkzHandle>>{
                               {0, 4}, {5, 2}, {0x7fffffffffffffffull, 3}, {lTop, 1}}));
    int lIndex = -2;
    EXPECT_EQ(lMap.Get(lTop, &lIndex), 1u);
    EXPECT_EQ(lIndex, 3);
    ASSERT_NE(lMap.FindEqual(5), nullptr);
    EXPECT_EQ(lMap.FindEqual(5)->mItem, 2u);
}

TEST(EkzMultiMap, KeepsSeveralPairsWithOneKey)
{
    EkzMultiMap lMap(2);
    lMap.Add(7, 100);
    lMap.Add(7, 200);
    lMap.Add(7, 300);
    lMap.Add(1, 1);
    EXPECT_EQ(lMap.GetCount(), 4);
    EXPECT_EQ(lMap.GetFromIndex(0), 1u);
    // Which of the equal pairs is found is left open, so any of the three items passes.
    const EkzHandle lItem = lMap.Get(7);
    EXPECT_TRUE(lItem == 100 || lItem == 200 || lItem == 300);
    // Each call takes out a single pair, so three pairs need three calls and the fourth finds
    // nothing.
    EXPECT_TRUE(lMap.Remove(7));
    EXPECT_TRUE(lMap.Remove(7));
    EXPECT_TRUE(lMap.Remove(7));
    EXPECT_FALSE(lMap.Remove(7));
    EXPECT_EQ(Pairs(lMap), (std::vector<std::pair<EkzHandle, EkzHandle>>{{1, 1}}));
}

TEST(EkzMultiMap, PutsADuplicateKeyBeforeTheEqualPair)
{
    EkzMultiMap lMap(4);
    lMap.Add(1, 10);
    lMap.Add(5, 50);
    lMap.Add(5, 51);
    // Read without a re-sort, which need not keep equal keys in place.
    const EkzMultiMap& lView = lMap;
    ASSERT_NE(lView.FindEqual(5), nullptr);
    // 51 was added after 50 under the same key and stands before it, so it is the one found.
    EXPECT_EQ(lView.FindEqual(5)->mItem, 51u);
    EXPECT_EQ(lView.FindEqual(1)->mItem, 10u);
    EXPECT_EQ(lView.FindEqual(2), nullptr);
}

TEST(EkzMultiMap, AbsentKeysAndBadIndexesAreRefused)
{
    EkzMultiMap lMap(4);
    int lIndex = 9;
    EXPECT_EQ(lMap.Get(3, &lIndex), 0u);
    EXPECT_EQ(lIndex, -1);
    EXPECT_FALSE(lMap.SetItem(3, 1));
    EXPECT_FALSE(lMap.Remove(3));
    EXPECT_EQ(lMap.FindEqual(3), nullptr);
    lMap.Add(3, 30);
    // SetItem only changes a key that is present; it never adds one, which the final count of 1
    // confirms.
    EXPECT_FALSE(lMap.SetItem(4, 1));
    EkzHandle lKey = 77;
    for (int lBad : {-1, 1, 50})
    {
        EXPECT_EQ(lMap.GetFromIndex(lBad, &lKey), 0u);
        EXPECT_EQ(lKey, 77u);
        EXPECT_FALSE(lMap.RemoveFromIndex(lBad));
    }
    EXPECT_EQ(lMap.GetCount(), 1);
}

TEST(EkzMultiMap, SetItemReplacesTheItemOfTheKey)
{
    EkzMultiMap lMap(4);
    lMap.Add(1, 10);
    lMap.Add(2, 20);
    EXPECT_TRUE(lMap.SetItem(2, 99));
    EXPECT_EQ(lMap.Get(2), 99u);
    EXPECT_EQ(lMap.Get(1), 10u);
}

TEST(EkzMultiMap, APairWithItemZeroIsRemovedOnlyByIndex)
{
    EkzMultiMap lMap(4);
    lMap.Add(1, 0);
    EXPECT_FALSE(lMap.Remove(1));
    EXPECT_TRUE(lMap.RemoveFromIndex(0));
    EXPECT_EQ(lMap.GetCount(), 0);
}

TEST(EkzMultiMap, RemoveItemRemovesEveryPairHoldingTheItem)
{
    EkzMultiMap lMap(2);
    // Item 5 sits under keys 1, 3 and 4. The last two are neighbours, so a scan that stepped past
    // the pair moving into a freed place would leave one behind.
    lMap.Add(1, 5);
    lMap.Add(2, 6);
    lMap.Add(3, 5);
    lMap.Add(4, 5);
    lMap.Add(5, 7);
    EXPECT_TRUE(lMap.RemoveItem(5));
    EXPECT_EQ(Pairs(lMap), (std::vector<std::pair<EkzHandle, EkzHandle>>{{2, 6}, {5, 7}}));
    EXPECT_FALSE(lMap.RemoveItem(5));
}

TEST(EkzMultiMap, SwapOrdersByTheFormerItems)
{
    EkzMultiMap lMap(4);
    lMap.Add(1, 30);
    lMap.Add(2, 10);
    // (1, 30) and (2, 10) become (30, 1) and (10, 2), and the new keys put (10, 2) first.
    lMap.Swap();
    EkzHandle lKey = 0;
    EXPECT_EQ(lMap.GetFromIndex(0, &lKey), 2u);
    EXPECT_EQ(lKey, 10u);
    EXPECT_EQ(lMap.Get(30), 1u);
}

TEST(EkzMultiMap, CopiesAreIndependent)
{
    EkzMultiMap lSource(3);
    for (EkzHandle i = 1; i <= 4; ++i)
        lSource.Add(i, i + 100);

    EkzMultiMap lCopy(lSource);
    EkzMultiMap lAssigned(1);
    // The target starts with a pair of its own, which the assignment must drop.
    lAssigned.Add(50, 50);
    lAssigned = lSource;
    lSource.SetItem(1, 0);
    lSource.Add(9, 9);
    const std::vector<std::pair<EkzHandle, EkzHandle>> lExpected{{1, 101}, {2, 102}, {3, 103}, {4, 104}};
    EXPECT_EQ(Pairs(lCopy), lExpected);
    EXPECT_EQ(Pairs(lAssigned), lExpected);

    // The copy keeps the source's step and room: 6 pairs, then 9.
    {
        ReallocRecorder lRecorder;
        // Four pairs in steps of 3 already have room for 6, so the fifth and sixth must leave this
        // at 0.
        gLastReallocSize = 0;
        lCopy.Add(5, 5);
        lCopy.Add(6, 6);
        EXPECT_EQ(gLastReallocSize, 0u);
        lCopy.Add(7, 7);
        EXPECT_EQ(gLastReallocSize, 9 * sizeof(EkzMultiMap::Pair));
    }

    lAssigned = lAssigned;
    EXPECT_EQ(Pairs(lAssigned), lExpected);

    EkzMultiMap lEmpty(2);
    lAssigned = lEmpty;
    EXPECT_EQ(lAssigned.GetCount(), 0);
    lAssigned.Add(1, 1);
    EXPECT_EQ(lAssigned.Get(1), 1u);
}

TEST(EkzMultiMap, ClearEmptiesTheMap)
{
    EkzMultiMap lMap(2);
    lMap.Add(1, 1);
    lMap.Add(2, 2);
    lMap.Add(3, 3);
    lMap.Clear();
    EXPECT_EQ(lMap.GetCount(), 0);
    EXPECT_EQ(lMap.Get(2), 0u);
    lMap.Add(4, 4);
    EXPECT_EQ(Pairs(lMap), (std::vector<std::pair<EkzHandle, EkzHandle>>{{4, 4}}));
}
