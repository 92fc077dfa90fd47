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
