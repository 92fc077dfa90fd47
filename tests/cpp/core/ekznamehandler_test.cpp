#include "ekzsdk/core/ekznamehandler.h"

#include "ekzsdk/core/arch/ekznew.h"

#include "core/liveblocks.h"

#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

namespace
{
// Every string a record or a namespace array made must be back at the end.
class EkzNameHandlerTest : public AllLiveBlocks
{
protected:
    void TearDown() override
    {
        EXPECT_EQ(Live(), 0);
        AllLiveBlocks::TearDown();
    }

    // The components as texts; the strings and the array are given back.
    static std::vector<std::string> Components(const EkzNameHandler& pName, char pSeparator)
    {
        EkzArray<EkzString*> lArray = pName.GetNameSpaceArray(pSeparator);
        std::vector<std::string> lResult;
        for (int i = 0; i < lArray.GetCount(); ++i)
        {
            lResult.push_back(lArray[i]->Buffer());
            EkzDelete(lArray[i]);
        }
        return lResult;
    }

    static void ExpectNames(const EkzNameHandler& pName, const char* pInitial, const char* pCurrent,
                            const char* pParent, const char* pNameSpace)
    {
        EXPECT_STREQ(pName.GetInitialName(), pInitial);
        EXPECT_STREQ(pName.GetCurrentName(), pCurrent);
        EXPECT_STREQ(pName.GetParentName(), pParent);
        EXPECT_STREQ(pName.GetNameSpace(), pNameSpace);
    }
};
} // namespace

TEST_F(EkzNameHandlerTest, RenamingTellsTheCurrentNameFromTheInitialOne)
{
    EkzNameHandler lName("Cube");
    ExpectNames(lName, "Cube", "Cube", "", "");
    EXPECT_FALSE(lName.IsRenamed());

    lName.SetCurrentName("Cube1");
    ExpectNames(lName, "Cube", "Cube1", "", "");
    EXPECT_TRUE(lName.IsRenamed());

    lName.SetInitialName("Cube1");
    EXPECT_FALSE(lName.IsRenamed());

    // Byte-wise: case counts.
    lName.SetCurrentName("cube1");
    EXPECT_TRUE(lName.IsRenamed());
    // The parent name and the namespace take no part in it.
    lName.SetCurrentName("Cube1");
    lName.SetParentName("Parent");
    lName.SetNameSpace("ns");
    EXPECT_FALSE(lName.IsRenamed());
}

TEST_F(EkzNameHandlerTest, ARecordWithoutANameIsEmptyAndNeverNull)
{
    const EkzNameHandler lDefault;
    ExpectNames(lDefault, "", "", "", "");
    EXPECT_FALSE(lDefault.IsRenamed());

    EkzNameHandler lNull(nullptr);
    ExpectNames(lNull, "", "", "", "");
    lNull.SetCurrentName("x");
    lNull.SetCurrentName(nullptr);
    lNull.SetParentName(nullptr);
    lNull.SetNameSpace(nullptr);
    lNull.SetInitialName(nullptr);
    ExpectNames(lNull, "", "", "", "");
}

TEST_F(EkzNameHandlerTest, CopiesCarryAllFourNames)
{
    EkzNameHandler lSource("Start");
    lSource.SetCurrentName("Now");
    lSource.SetParentName("Parent");
    lSource.SetNameSpace("a:b");

    const EkzNameHandler lCopy(lSource);
    ExpectNames(lCopy, "Start", "Now", "Parent", "a:b");

    EkzNameHandler lAssigned("Other");
    lAssigned.SetParentName("Old parent");
    lAssigned = lSource;
    ExpectNames(lAssigned, "Start", "Now", "Parent", "a:b");
    EXPECT_TRUE(lAssigned.IsRenamed());

    // Each record keeps its own strings.
    lSource.SetCurrentName("Later");
    lSource.SetNameSpace("");
    ExpectNames(lAssigned, "Start", "Now", "Parent", "a:b");

    lAssigned = lAssigned;
    ExpectNames(lAssigned, "Start", "Now", "Parent", "a:b");
}

TEST_F(EkzNameHandlerTest, ANameSetFromTheRecordsOwnTextStaysIntact)
{
    EkzNameHandler lName("Original");
    lName.SetCurrentName("Renamed");
    // The initial name is set from the current name's own buffer, which the call replaces.
    lName.SetInitialName(lName.GetCurrentName());
    ExpectNames(lName, "Renamed", "Renamed", "", "");
    lName.SetNameSpace(lName.GetNameSpace());
    lName.SetParentName(lName.GetInitialName());
    lName.SetCurrentName(lName.GetCurrentName());
    ExpectNames(lName, "Renamed", "Renamed", "Renamed", "");
}

TEST_F(EkzNameHandlerTest, TheNameSpaceArrayListsTheInnermostComponentFirst)
{
    struct Case
    {
        const char* mNameSpace;
        char mSeparator;
        std::vector<std::string> mExpected;
    };
    const Case lCases[] = {
        {"", ':', {}},
        {"ns", ':', {"ns"}},
        {"a:b:c", ':', {"c", "b", "a"}},
        // Empty components are kept.
        {"a::b", ':', {"b", "", "a"}},
        {"a:", ':', {"", "a"}},
        {":a", ':', {"a", ""}},
        {":", ':', {"", ""}},
        // Another separator leaves ':' inside the components.
        {"x.y:z", '.', {"y:z", "x"}},
        {"x.y:z", '_', {"x.y:z"}},
        // A nul separator cannot occur in a text: one component.
        {"a:b", '\0', {"a:b"}},
    };
    for (const Case& lCase : lCases)
    {
        EkzNameHandler lName("Name");
        lName.SetNameSpace(lCase.mNameSpace);
        EXPECT_EQ(Components(lName, lCase.mSeparator), lCase.mExpected) << "'" << lCase.mNameSpace << "'";
        // The namespace itself is left as it was.
        EXPECT_STREQ(lName.GetNameSpace(), lCase.mNameSpace);
    }
}

TEST_F(EkzNameHandlerTest, ARecordHoldsOnlyTheNamesItWasGiven)
{
    EkzNameHandler lName("Cube");
    EXPECT_EQ(Live(), 1);
    // Empty names and a rename to the initial name add nothing.
    lName.SetParentName("");
    lName.SetNameSpace(nullptr);
    lName.SetCurrentName("Cube");
    EXPECT_EQ(Live(), 1);
    ExpectNames(lName, "Cube", "Cube", "", "");
    EXPECT_EQ(lName.GetCurrentNameHash(), EkzNameHandler::HashName("Cube"));

    lName.SetCurrentName("Cube1");
    EXPECT_EQ(lName.GetCurrentNameHash(), EkzNameHandler::HashName("Cube1"));
    EXPECT_EQ(lName.GetInitialNameHash(), EkzNameHandler::HashName("Cube"));
    // Back to the initial name: its hash again, and what else was set stays.
    lName.SetNameSpace("ns");
    lName.SetCurrentName("Cube");
    ExpectNames(lName, "Cube", "Cube", "", "ns");
    EXPECT_FALSE(lName.IsRenamed());
    EXPECT_EQ(lName.GetCurrentNameHash(), EkzNameHandler::HashName("Cube"));
    lName.SetNameSpace("");
    ExpectNames(lName, "Cube", "Cube", "", "");

    // A copy of a plain record is as plain.
    const EkzNameHandler lPlain("Plain");
    const int lBefore = Live();
    EkzNameHandler lCopy(lPlain);
    EXPECT_EQ(Live(), lBefore + 1);
    lCopy = lName;
    ExpectNames(lCopy, "Cube", "Cube", "", "");
    lCopy = lPlain;
    ExpectNames(lCopy, "Plain", "Plain", "", "");
    EXPECT_EQ(Live(), lBefore + 1);
}

TEST_F(EkzNameHandlerTest, ANameThatCannotBeKeptLeavesTheRecordAsItWas)
{
    EkzNameHandler lSource("Source");
    lSource.SetCurrentName("Now");
    lSource.SetParentName("Parent");
    lSource.SetNameSpace("a:b");
    EkzNameHandler lName("Cube");
    const int lBefore = Live();
    // Each allocation an assignment or a rename makes fails in turn.
    for (int lAllowed = 0;; ++lAllowed)
    {
        SCOPED_TRACE(lAllowed);
        Limit(lAllowed);
        bool lFailed = false;
        try
        {
            lName = lSource;
        }
        catch (const std::bad_alloc&)
        {
            lFailed = true;
        }
        Unlimit();
        if (!lFailed)
            break;
        ExpectNames(lName, "Cube", "Cube", "", "");
        EXPECT_EQ(Live(), lBefore);
        ASSERT_LT(lAllowed, 20);
    }
    ExpectNames(lName, "Source", "Now", "Parent", "a:b");

    EkzNameHandler lFresh("Fresh");
    Limit(0);
    EXPECT_THROW(lFresh.SetCurrentName("Renamed"), std::bad_alloc);
    Unlimit();
    ExpectNames(lFresh, "Fresh", "Fresh", "", "");
    EXPECT_FALSE(lFresh.IsRenamed());
    EXPECT_EQ(lFresh.GetCurrentNameHash(), EkzNameHandler::HashName("Fresh"));
}
