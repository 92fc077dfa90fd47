#include "ekzsdk/fileio/collada/ekzcolladaidmap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(EkzColladaIdMapTest, IdsFindTheirOwnRecordWhichStaysInPlaceAsTheMapGrows)
{
    EkzColladaIdMap<int> lMap;
    EXPECT_TRUE(lMap.Empty());
    EXPECT_EQ(lMap.Find("n0"), nullptr);
    // Many growths; ids that differ in one character, or only in length, or are empty.
    std::vector<std::string> lIDs = {"", "n", "n1", "n10", "N1", "n1 "};
    for (int i = 0; i < 5000; ++i)
        lIDs.push_back("node" + std::to_string(i));
    std::vector<int*> lPlaces;
    for (size_t i = 0; i < lIDs.size(); ++i)
    {
        int& lValue = lMap[lIDs[i].c_str()];
        EXPECT_EQ(lValue, 0) << lIDs[i];
        lValue = static_cast<int>(i) + 1;
        lPlaces.push_back(&lValue);
    }
    EXPECT_EQ(lMap.GetSize(), static_cast<int>(lIDs.size()));
    for (size_t i = 0; i < lIDs.size(); ++i)
    {
        EkzColladaIdMap<int>::Record* lRecord = lMap.Find(lIDs[i].c_str());
        ASSERT_NE(lRecord, nullptr) << lIDs[i];
        EXPECT_EQ(lRecord->GetValue(), static_cast<int>(i) + 1) << lIDs[i];
        EXPECT_EQ(&lRecord->GetValue(), lPlaces[i]) << lIDs[i];
        // Entering an id again finds its record.
        EXPECT_EQ(&lMap[lIDs[i].c_str()], lPlaces[i]) << lIDs[i];
    }
    EXPECT_EQ(lMap.GetSize(), static_cast<int>(lIDs.size()));
    for (const char* lMissing : {"n2", "node5000", "node", "n1  "})
        EXPECT_EQ(static_cast<const EkzColladaIdMap<int>&>(lMap).Find(lMissing), nullptr) << lMissing;

    lMap.Clear();
    EXPECT_TRUE(lMap.Empty());
    EXPECT_EQ(lMap.Find("n1"), nullptr);
    lMap["n1"] = 7;
    EXPECT_EQ(lMap.Find("n1")->GetValue(), 7);
}

TEST(EkzColladaIdMapTest, ATakenIdIsFoundLikeACopiedOneAndOnlyANewRecordTakesTheText)
{
    EkzColladaIdMap<int> lMap;
    std::vector<std::string> lIDs;
    for (int i = 0; i < 300; ++i)
        lIDs.push_back("joint" + std::to_string(i));
    for (size_t i = 0; i < lIDs.size(); ++i)
    {
        EkzString lID = lIDs[i].c_str();
        // Taken and copied in turn, across growths.
        if (i % 2)
            lMap.Take(lID) = static_cast<int>(i) + 1;
        else
            lMap[lID] = static_cast<int>(i) + 1;
        EXPECT_STREQ(lID.Buffer(), i % 2 ? "" : lIDs[i].c_str());
    }
    for (size_t i = 0; i < lIDs.size(); ++i)
    {
        const auto* lRecord = lMap.Find(lIDs[i].c_str());
        ASSERT_NE(lRecord, nullptr) << lIDs[i];
        EXPECT_EQ(lRecord->GetValue(), static_cast<int>(i) + 1) << lIDs[i];
    }
    // An id present already keeps its record, and the text stays with its string.
    EkzString lAgain = "joint1";
    int& lValue = lMap.Take(lAgain);
    EXPECT_EQ(lValue, 2);
    EXPECT_STREQ(lAgain.Buffer(), "joint1");
    EXPECT_EQ(lMap.GetSize(), static_cast<int>(lIDs.size()));
}

// Ids set without a lookup wait for the next one: whatever lookup comes next, and whenever,
// finds what Take would have given, the last value set for an id in its one record, and the
// records found before keep their place.
TEST(EkzColladaIdMapTest, IdsSetWithoutALookupAreFoundAsIfTaken)
{
    EkzColladaIdMap<int> lSet;
    EkzColladaIdMap<int> lTaken;
    std::vector<std::string> lIDs;
    for (int i = 0; i < 3000; ++i)
        lIDs.push_back("n" + std::to_string(i % 1000));
    lIDs.push_back("");
    lIDs.push_back("");
    int* lFirst = &lSet["n7"];
    lTaken["n7"];
    for (size_t i = 0; i < lIDs.size(); ++i)
    {
        EkzString lID = lIDs[i].c_str();
        lSet.Set(lID, static_cast<int>(i) + 1);
        EXPECT_STREQ(lID.Buffer(), "");
        EkzString lCopy = lIDs[i].c_str();
        lTaken.Take(lCopy) = static_cast<int>(i) + 1;
        // Lookups of every kind among the sets: const ones write nothing, the others enter
        // what waits.
        const EkzString lProbe = lIDs[(i * 7) % (i + 1)].c_str();
        const EkzColladaIdMap<int>& lConstSet = lSet;
        const EkzColladaIdMap<int>& lConstTaken = lTaken;
        ASSERT_NE(lConstSet.Find(lProbe), nullptr) << i;
        EXPECT_EQ(lConstSet.Find(lProbe)->GetValue(), lConstTaken.Find(lProbe)->GetValue()) << i;
        if (i % 500 == 0)
        {
            EXPECT_EQ(lSet.Find(lProbe)->GetValue(), lTaken.Find(lProbe)->GetValue()) << i;
        }
        if (i % 777 == 0)
        {
            const EkzString lAbsent = "absent" + EkzString(static_cast<int>(i));
            EXPECT_EQ(lSet[lAbsent], 0) << i;
            EXPECT_EQ(lTaken[lAbsent], 0) << i;
        }
    }
    EXPECT_EQ(lSet.GetSize(), lTaken.GetSize());
    for (const std::string& lID : lIDs)
    {
        const auto* lRecord = lSet.Find(lID.c_str());
        ASSERT_NE(lRecord, nullptr) << lID;
        EXPECT_EQ(lRecord->GetValue(), lTaken.Find(lID.c_str())->GetValue()) << lID;
    }
    // The record entered first is still the id's, holding the last value set.
    EXPECT_EQ(&lSet.Find("n7")->GetValue(), lFirst);
    EXPECT_EQ(*lFirst, 2008);
    EXPECT_EQ(lSet.Find("n1000"), nullptr);
    lSet.Clear();
    EXPECT_TRUE(lSet.Empty());
    EkzString lAgain = "n1";
    lSet.Set(lAgain, 5);
    EXPECT_FALSE(lSet.Empty());
    EXPECT_EQ(static_cast<const EkzColladaIdMap<int>&>(lSet).Find("n1")->GetValue(), 5);
    EXPECT_EQ(lSet.GetSize(), 1);
    EXPECT_EQ(lSet.Find("n2"), nullptr);
}

// A record a const lookup finds for an id stays that id's record, holding the last value given
// for it, whatever lookups come after, as the records found for ids entered at once do: once
// alone, set again, and set over a record entered before.
TEST(EkzColladaIdMapTest, ARecordFoundByAConstLookupStaysTheIdsRecordAfterLaterLookups)
{
    for (int lSets = 1; lSets <= 3; ++lSets)
        for (const bool lEnteredBefore : {false, true})
        {
            EkzColladaIdMap<int> lMap;
            if (lEnteredBefore)
                lMap["a"] = 100;
            for (int i = 1; i <= lSets; ++i)
            {
                EkzString lID = "a";
                lMap.Set(lID, i);
            }
            const auto* lFound = static_cast<const EkzColladaIdMap<int>&>(lMap).Find("a");
            ASSERT_NE(lFound, nullptr) << lSets << " " << lEnteredBefore;
            EXPECT_EQ(lFound->GetValue(), lSets) << lSets << " " << lEnteredBefore;
            // A lookup of another id, and one that enters it.
            EXPECT_EQ(lMap.Find("b"), nullptr);
            lMap["c"] = 7;
            EXPECT_EQ(lFound->GetValue(), lSets) << lSets << " " << lEnteredBefore;
            EXPECT_EQ(lMap.Find("a"), lFound) << lSets << " " << lEnteredBefore;
            EXPECT_EQ(lMap.GetSize(), 2) << lSets << " " << lEnteredBefore;
        }
}

// Ids set in place point to texts that stay: they are found as ids set with their own strings
// are, mixed with those and with ids entered at once, across growths, an id given again keeping
// its one record with the last value; the texts are left as they were.
TEST(EkzColladaIdMapTest, IdsSetInPlaceAreFoundAsIdsSetWithTheirOwnStrings)
{
    std::vector<std::string> lIDs;
    for (int i = 0; i < 2000; ++i)
        lIDs.push_back("n" + std::to_string(i % 700));
    for (const int lEvery : {1, 2, 3})
    {
        EkzColladaIdMap<int> lInPlace;
        EkzColladaIdMap<int> lOwned;
        lInPlace["n5"] = -1;
        lOwned["n5"] = -1;
        for (size_t i = 0; i < lIDs.size(); ++i)
        {
            const int lValue = static_cast<int>(i) + 1;
            EkzString lID = lIDs[i].c_str();
            if (i % lEvery == 0)
                lInPlace.SetInPlace(lIDs[i].c_str(), lValue);
            else
                lInPlace.Set(lID, lValue);
            EkzString lCopy = lIDs[i].c_str();
            lOwned.Set(lCopy, lValue);
            if (i % 450 == 0)
            {
                ASSERT_NE(lInPlace.Find(lIDs[i / 2].c_str()), nullptr) << lEvery << " " << i;
                EXPECT_EQ(lInPlace.Find(lIDs[i / 2].c_str())->GetValue(), lOwned.Find(lIDs[i / 2].c_str())->GetValue())
                    << lEvery << " " << i;
            }
        }
        EXPECT_EQ(lInPlace.GetSize(), lOwned.GetSize()) << lEvery;
        for (const std::string& lID : lIDs)
        {
            const auto* lRecord = static_cast<const EkzColladaIdMap<int>&>(lInPlace).Find(lID.c_str());
            ASSERT_NE(lRecord, nullptr) << lEvery << " " << lID;
            EXPECT_EQ(lRecord->GetValue(), lOwned.Find(lID.c_str())->GetValue()) << lEvery << " " << lID;
        }
        EXPECT_EQ(lInPlace.Find("n700"), nullptr) << lEvery;
        EXPECT_EQ(lIDs[0], "n0");
    }
}
