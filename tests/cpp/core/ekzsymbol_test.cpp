#include "ekzsdk/core/ekzsymbol.h"

#include "core/liveblocks.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

namespace
{
// Sets up the interned-string set as the first manager would, and releases it at the end.
class EkzStringSymbolTest : public LiveBlocks
{
protected:
    void SetUp() override
    {
        LiveBlocks::SetUp();
        EkzStringSymbol::AllocateGlobalStringSymbolMap();
    }
    void TearDown() override
    {
        EkzStringSymbol::FreeGlobalStringSymbolMap();
        EXPECT_EQ(Live(), 0);
        LiveBlocks::TearDown();
    }
};
} // namespace

TEST_F(EkzStringSymbolTest, EqualTextsShareOneEntryAndCaseMatters)
{
    const EkzStringSymbol lA("Translation");
    const EkzStringSymbol lB("Translation");
    const EkzStringSymbol lUpper("TRANSLATION");
    EXPECT_STREQ(lA, "Translation");
    EXPECT_EQ(static_cast<const char*>(lA), static_cast<const char*>(lB));
    EXPECT_STREQ(lUpper, "TRANSLATION");
    EXPECT_NE(static_cast<const char*>(lA), static_cast<const char*>(lUpper));
    EXPECT_EQ(gStringSymbolMap->GetSize(), 2);

    const EkzStringSymbol lCopy(lA);
    EXPECT_EQ(static_cast<const char*>(lCopy), static_cast<const char*>(lA));
    EkzStringSymbol lAssigned;
    lAssigned = "Translation";
    EXPECT_EQ(static_cast<const char*>(lAssigned), static_cast<const char*>(lA));
    EXPECT_EQ(gStringSymbolMap->GetSize(), 2);
}

TEST_F(EkzStringSymbolTest, ManyPropertiesShareFewTexts)
{
    char lBuffer[32];
    const char* lFirst[50];
    for (int lRound = 0; lRound < 20; ++lRound)
    {
        for (int i = 0; i < 50; ++i)
        {
            std::snprintf(lBuffer, sizeof(lBuffer), "Prop%d", i);
            const EkzStringSymbol lSymbol(lBuffer);
            if (lRound == 0)
                lFirst[i] = lSymbol;
            ASSERT_EQ(static_cast<const char*>(lSymbol), lFirst[i]);
        }
    }
    EXPECT_EQ(gStringSymbolMap->GetSize(), 50);
}

TEST_F(EkzStringSymbolTest, TextIsACopyOfTheCallersBuffer)
{
    char lBuffer[] = "Visibility";
    const EkzStringSymbol lSymbol(lBuffer);
    EXPECT_NE(static_cast<const char*>(lSymbol), lBuffer);
    std::strcpy(lBuffer, "Changed!!!");
    EXPECT_STREQ(lSymbol, "Visibility");
    EXPECT_STREQ(EkzStringSymbol("Visibility"), "Visibility");
}

TEST_F(EkzStringSymbolTest, NullAndEmptyTexts)
{
    // Constructing from null interns the empty text; assigning null empties the symbol.
    const EkzStringSymbol lFromNull(static_cast<const char*>(nullptr));
    EXPECT_TRUE(lFromNull.IsEmpty());
    ASSERT_NE(static_cast<const char*>(lFromNull), nullptr);
    EXPECT_STREQ(lFromNull, "");
    const EkzStringSymbol lFromEmpty("");
    EXPECT_EQ(static_cast<const char*>(lFromEmpty), static_cast<const char*>(lFromNull));
    EXPECT_EQ(gStringSymbolMap->GetSize(), 1);

    EkzStringSymbol lSymbol("Name");
    EXPECT_FALSE(lSymbol.IsEmpty());
    lSymbol = static_cast<const char*>(nullptr);
    EXPECT_TRUE(lSymbol.IsEmpty());
    EXPECT_EQ(static_cast<const char*>(lSymbol), nullptr);

    const EkzStringSymbol lDefault;
    EXPECT_TRUE(lDefault.IsEmpty());
    EXPECT_EQ(static_cast<const char*>(lDefault), nullptr);
}

TEST_F(EkzStringSymbolTest, SecondAllocationKeepsTheFirstSet)
{
    const EkzStringSymbol lSymbol("Kept");
    EkzStringSymbolMap* lSet = gStringSymbolMap;
    EkzStringSymbol::AllocateGlobalStringSymbolMap();
    EXPECT_EQ(gStringSymbolMap, lSet);
    EXPECT_EQ(gStringSymbolMap->GetSize(), 1);
    EXPECT_EQ(static_cast<const char*>(EkzStringSymbol("Kept")), static_cast<const char*>(lSymbol));
}

TEST_F(EkzStringSymbolTest, FreeingTheSetReleasesEveryTextAndLaterSymbolsAreEmpty)
{
    for (const char* lText : {"a", "b", "a longer text that needs its own block", ""})
        EkzStringSymbol lSymbol(lText);
    EXPECT_GT(Live(), 0);
    EkzStringSymbol::FreeGlobalStringSymbolMap();
    EXPECT_EQ(gStringSymbolMap, nullptr);
    EXPECT_EQ(Live(), 0);
    EkzStringSymbol::FreeGlobalStringSymbolMap();

    const EkzStringSymbol lAfter("a");
    EXPECT_TRUE(lAfter.IsEmpty());
    EXPECT_EQ(static_cast<const char*>(lAfter), nullptr);
    EkzStringSymbol lAssigned;
    lAssigned = "a";
    EXPECT_EQ(static_cast<const char*>(lAssigned), nullptr);
    EXPECT_EQ(Live(), 0);

    // A new set starts empty.
    EkzStringSymbol::AllocateGlobalStringSymbolMap();
    EXPECT_EQ(gStringSymbolMap->GetSize(), 0);
    EXPECT_STREQ(EkzStringSymbol("a"), "a");
}

TEST(EkzStringSymbol, SymbolsMadeBeforeAnySetAreEmpty)
{
    ASSERT_EQ(gStringSymbolMap, nullptr);
    const EkzStringSymbol lSymbol("Early");
    EXPECT_TRUE(lSymbol.IsEmpty());
    EXPECT_EQ(static_cast<const char*>(lSymbol), nullptr);
    const EkzStringSymbol lFromNull(static_cast<const char*>(nullptr));
    EXPECT_EQ(static_cast<const char*>(lFromNull), nullptr);
}

TEST(EkzSymbol, IdentifiersFollowFirstUseFromOne)
{
    // Each test runs in a fresh process, so these are the first pairs ever asked for.
    const EkzSymbol lFirst("diffuse", "color");
    EXPECT_EQ(lFirst.GetID(), 1);
    const EkzSymbol lSecond("color", "diffuse");
    EXPECT_EQ(lSecond.GetID(), 2);
    EXPECT_NE(lFirst, lSecond);

    const EkzSymbol lAgain("diffuse", "color");
    EXPECT_EQ(lAgain.GetID(), 1);
    EXPECT_TRUE(lAgain == lFirst);
    EXPECT_FALSE(lAgain != lFirst);
    EXPECT_EQ(gSymbolTable.AddSymbol("diffuse", "color"), 1u);
    EXPECT_EQ(gSymbolTable.AddSymbol("next", "pair"), 3u);
}

TEST(EkzSymbol, BothTextsAreComparedExactly)
{
    struct Case
    {
        const char* mName;
        const char* mType;
    };
    // Pairs that a careless key (joined texts, case folding) would mix up.
    const Case lCases[] = {{"ab", "c"}, {"a", "bc"}, {"abc", ""}, {"", "abc"}, {"Ab", "c"}, {"ab", "C"}};
    int lIds[6];
    for (int i = 0; i < 6; ++i)
        lIds[i] = EkzSymbol(lCases[i].mName, lCases[i].mType).GetID();
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ(lIds[i], i + 1) << lCases[i].mName << "/" << lCases[i].mType;
        EXPECT_EQ(EkzSymbol(lCases[i].mName, lCases[i].mType).GetID(), lIds[i]);
    }
    // A null text counts as the empty one.
    EXPECT_EQ(EkzSymbol(nullptr, "abc").GetID(), lIds[3]);
    EXPECT_EQ(EkzSymbol("abc", nullptr).GetID(), lIds[2]);
}

TEST_F(EkzStringSymbolTest, ATextInternedAgainAndAgainIsEnteredOnceAndAfreshInANewSet)
{
    // The same name and an empty label in turn, as a reader making one property per object does.
    const char* lName = nullptr;
    const char* lEmpty = nullptr;
    for (int i = 0; i < 4; ++i)
    {
        const EkzStringSymbol lSymbol(i % 2 ? "Other" : "COLLADA_ID");
        const EkzStringSymbol lLabel("");
        if (i == 0)
        {
            lName = lSymbol;
            lEmpty = lLabel;
        }
        if (i % 2 == 0)
        {
            EXPECT_EQ(static_cast<const char*>(lSymbol), lName);
        }
        EXPECT_EQ(static_cast<const char*>(lLabel), lEmpty);
    }
    EXPECT_EQ(gStringSymbolMap->GetSize(), 3);

    // A set made after the last one was freed holds its own entries, never the old ones.
    EkzStringSymbol::FreeGlobalStringSymbolMap();
    EkzStringSymbol::AllocateGlobalStringSymbolMap();
    const EkzStringSymbol lName2("COLLADA_ID");
    const EkzStringSymbol lEmpty2("");
    EXPECT_EQ(gStringSymbolMap->GetSize(), 2);
    ASSERT_NE(gStringSymbolMap->Find("COLLADA_ID"), nullptr);
    EXPECT_EQ(static_cast<const char*>(lName2), gStringSymbolMap->Find("COLLADA_ID")->GetKey().Buffer());
    ASSERT_NE(gStringSymbolMap->Find(""), nullptr);
    EXPECT_EQ(static_cast<const char*>(lEmpty2), gStringSymbolMap->Find("")->GetKey().Buffer());
}
