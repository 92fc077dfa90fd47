/*
 * Checks the walk that goes over just those properties for which at least one of two instance
 * pages holds an entry of its own, instead of over the whole tree. The walk requires two different
 * instances of the same plain class page; IsReady reports this, and Next then yields ids until it
 * returns -1. The tests build small pages through the fixture, which owns them, and cover the
 * conditions for use, the order of the ids, entries made in mid-walk and a class page that changes
 * between checks.
 */
#include "ekzsdk/core/internal/ekzownentrywalk.h"

#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/ekzobject.h"
#include "ekzsdk/core/ekzpropertypage.h"
#include "ekzsdk/core/ekzsymbol.h"

#include "core/liveblocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace
{
typedef EkzPropertyFlags F;

// Pages made by the test, given back at its end; every block must come back.
class EkzOwnEntryWalkTest : public AllLiveBlocks
{
protected:
    void SetUp() override
    {
        AllLiveBlocks::SetUp();
        // The symbol map brackets the pages: it is made before the first one and freed after the
        // last. Both ends fall inside the block count.
        EkzStringSymbol::AllocateGlobalStringSymbolMap();
        // The copy reads a property's type through its type page, as object classes make them.
        mPages.push_back(EkzNew<EkzPropertyPage>("Number", eEkzDouble));
        mNumber = mPages.back();
    }
    void TearDown() override
    {
        // Pages go in reverse order of creation. An instance is made after the page it refers to,
        // so it is deleted before that page, and the type page, made first, goes last.
        while (!mPages.empty())
        {
            EkzDelete(mPages.back());
            mPages.pop_back();
        }
        EkzStringSymbol::FreeGlobalStringSymbolMap();
        EXPECT_EQ(Live(), 0);
        AllLiveBlocks::TearDown();
    }

    // The new page belongs to mPages, so callers must not delete it.
    EkzPropertyPage* NewPage(EkzPropertyPage* pInstanceOf)
    {
        mPages.push_back(EkzNew<EkzPropertyPage>(pInstanceOf));
        return mPages.back();
    }

    // A class page with the double properties P1 to P5 (ids 1 to 5) at the root.
    EkzPropertyPage* ClassPage()
    {
        mPages.push_back(EkzNew<EkzPropertyPage>("Cls", eEkzUndefined));
        // The value equals the number in the name, so P3 starts as 3.0.
        for (int i = 1; i <= 5; ++i)
            AddDouble(mPages.back(), 0, ("P" + std::to_string(i)).c_str(), i);
        return mPages.back();
    }

    // Returns the id of the new property, which can serve as pParent for a child; 0 is the root.
    int AddDouble(EkzPropertyPage* pPage, int pParent, const char* pName, double pValue)
    {
        return pPage->Add(pParent, EkzPropertyInfo::Create(pName, mNumber),
                          EkzPropertyValue::Create(&pValue, eEkzDouble), nullptr);
    }
    static void SetDouble(EkzPropertyPage* pPage, int pId, double pValue)
    {
        // On an instance this gives the property an entry of its own, while on a class page it
        // changes the value the instances inherit. A failed assertion leaves just this helper, and
        // the calling test goes on.
        ASSERT_TRUE(EkzPropertyHandle(pPage, pId).Set(&pValue, eEkzDouble, false));
    }
    static std::vector<int> Walk(EkzOwnEntryWalk& pWalk)
    {
        // Collects from wherever the walk stands, so after an earlier Next it returns the
        // remaining ids. A negative id ends it.
        std::vector<int> lIds;
        for (int lId = pWalk.Next(); lId >= 0; lId = pWalk.Next())
            lIds.push_back(lId);
        return lIds;
    }

    std::vector<EkzPropertyPage*> mPages;
    EkzPropertyPage* mNumber = nullptr;
};
} // namespace

TEST_F(EkzOwnEntryWalkTest, OnlyTwoInstancesOfOnePlainClassPageAreWalkedThisWay)
{
    const double lNaN = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        const char* mName;
        // Makes the source and the target; true when the walk may go by their own entries.
        std::function<bool(EkzPropertyPage*& pSource, EkzPropertyPage*& pTarget)> mMake;
    };
    const Case kCases[] = {
        {"two fresh instances",
         [&](EkzPropertyPage*& pSource, EkzPropertyPage*& pTarget)
         {
             EkzPropertyPage* lClass = ClassPage();
             pSource = NewPage(lClass);
             pTarget = NewPage(lClass);
             return true;
         }},
        {"own values and flags",
         [&](EkzPropertyPage*& pSource, EkzPropertyPage*& pTarget)
         {
             EkzPropertyPage* lClass = ClassPage();
             pSource = NewPage(lClass);
             pTarget = NewPage(lClass);
             SetDouble(pSource, 2, 20.0);
             // P4 gets an entry of its own through its flags alone, without a value. That does not
             // rule the walk out.
             pTarget->ChangePropertyItemState<EkzPropertyFlags>(4, F::eOverride)->ModifyFlags(F::eHidden, true);
             return true;
         }},
        {"one page twice",
         [&](EkzPropertyPage*& pSource, EkzPropertyPage*& pTarget)
         {
             pSource = pTarget = NewPage(ClassPage());
             return false;
         }},
        {"instances of two class pages",
         [&](EkzPropertyPage*& pSource, EkzPropertyPage*& pTarget)
         {
             pSource = NewPage(ClassPage());
             pTarget = NewPage(ClassPage());
             return false;
         }},
        {"an instance of an instance",
         [&](EkzPropertyPage*& pSource, EkzPropertyPage*& pTarget)
         {
             EkzPropertyPage* lClass = ClassPage();
             // The source's direct parent is itself an instance, so the two pages do not share one
             // class page, although both lead back to lClass.
             pSource = NewPage(NewPage(lClass));
             pTarget = NewPage(lClass);
             return false;
         }},
        {"a property of the source's own",
         [&](EkzPropertyPage*& pSource, EkzPropertyPage*& pTarget)
         {
             EkzPropertyPage* lClass = ClassPage();
             pSource = NewPage(lClass);
             pTarget = NewPage(lClass);
             // The property exists in the source alone, so the two pages no longer have the same
             // tree.
             AddDouble(pSource, 0, "Extra", 1.0);
             return false;
         }},
        {"a property of the target's own",
         [&](EkzPropertyPage*& pSource, EkzPropertyPage*& pTarget)
         {
             EkzPropertyPage* lClass = ClassPage();
             pSource = NewPage(lClass);
             pTarget = NewPage(lClass);
             AddDouble(pTarget, 0, "Extra", 1.0);
             return false;
         }},
        {"a class value that is not a number",
         [&](EkzPropertyPage*& pSource, EkzPropertyPage*& pTarget)
         {
             EkzPropertyPage* lClass = ClassPage();
             // A NaN is unequal even to itself. Two instances that inherit it would differ at P3
             // though neither holds an entry there, and a walk over own entries would miss that.
             SetDouble(lClass, 3, lNaN);
             pSource = NewPage(lClass);
             pTarget = NewPage(lClass);
             return false;
         }},
        {"two class properties of one name under one parent",
         [&](EkzPropertyPage*& pSource, EkzPropertyPage*& pTarget)
         {
             EkzPropertyPage* lClass = ClassPage();
             // A name under the root no longer singles out one property, because there are now two
             // called P2.
             AddDouble(lClass, 0, "P2", 7.0);
             pSource = NewPage(lClass);
             pTarget = NewPage(lClass);
             return false;
         }},
    };
    for (const Case& lCase : kCases)
    {
        SCOPED_TRACE(lCase.mName);
        EkzPropertyPage* lSource = nullptr;
        EkzPropertyPage* lTarget = nullptr;
        const bool lReady = lCase.mMake(lSource, lTarget);
        EkzOwnEntryWalk lWalk(*lSource, *lTarget);
        EXPECT_EQ(lWalk.IsReady(), lReady);
        if (!lReady)
        {
            // A walk that is not ready returns -1 at once, the same value that ends an ordinary
            // walk. Callers need IsReady to tell "no own entries" from "cannot be used here".
            EXPECT_EQ(lWalk.Next(), -1);
        }
    }
}

TEST_F(EkzOwnEntryWalkTest, OwnEntriesOfBothSidesComeInTheOrderOfTheTree)
{
    // A child of P1 made after P5: the tree puts it before P2, the ids after P5.
    EkzPropertyPage* lClass = ClassPage();
    const int lLate = AddDouble(lClass, 1, "Late", 6.0);
    const int lDeeper = AddDouble(lClass, lLate, "Deeper", 7.0);
    // Without this the order of the ids could be the order of the tree, and the test would not
    // tell them apart.
    ASSERT_GT(lLate, 5);
    EkzPropertyPage* lSource = NewPage(lClass);
    EkzPropertyPage* lTarget = NewPage(lClass);
    SetDouble(lSource, 5, 50.0);
    SetDouble(lSource, lDeeper, 70.0);
    SetDouble(lTarget, 2, 20.0);
    SetDouble(lTarget, lLate, 60.0);
    // Held by both, visited once.
    SetDouble(lSource, 1, 10.0);
    SetDouble(lTarget, 1, 11.0);

    EkzOwnEntryWalk lWalk(*lSource, *lTarget);
    ASSERT_TRUE(lWalk.IsReady());
    // The source holds P1, Deeper and P5, the target P1, Late and P2. Merged depth first, P1 comes
    // once, then Late and Deeper below it, then P2 and P5; P3 and P4 have no own entries and are
    // skipped.
    EXPECT_EQ(Walk(lWalk), (std::vector<int>{1, lLate, lDeeper, 2, 5}));
}

TEST_F(EkzOwnEntryWalkTest, EntriesMadeDuringTheWalkCountOnlyFurtherOn)
{
    EkzPropertyPage* lClass = ClassPage();
    EkzPropertyPage* lSource = NewPage(lClass);
    EkzPropertyPage* lTarget = NewPage(lClass);
    SetDouble(lSource, 3, 30.0);
    EkzOwnEntryWalk lWalk(*lSource, *lTarget);
    ASSERT_TRUE(lWalk.IsReady());
    EXPECT_EQ(lWalk.Next(), 3);
    // As the full walk would, the walk meets what is made ahead of it and not what is behind.
    SetDouble(lTarget, 1, 10.0);
    SetDouble(lTarget, 4, 40.0);
    SetDouble(lSource, 5, 50.0);
    // The walk stands at 3. P1 lies behind it and is not visited, while 4 in the target and 5 in
    // the source are. The ids therefore cannot be collected once when the walk is constructed.
    EXPECT_EQ(Walk(lWalk), (std::vector<int>{4, 5}));
}

TEST_F(EkzOwnEntryWalkTest, TheClassPageIsJudgedAgainAfterItChanges)
{
    EkzPropertyPage* lClass = ClassPage();
    EXPECT_TRUE(EkzOwnEntryWalk::IsPlain(*lClass));
    // The count is static, not tied to one page, so the test asks for growth rather than for an
    // exact step.
    const EkzUInt64 lBefore = EkzPropertyPage::GetStandAloneChangeCount();
    SetDouble(lClass, 3, std::numeric_limits<double>::quiet_NaN());
    EXPECT_GT(EkzPropertyPage::GetStandAloneChangeCount(), lBefore);
    // The same page was plain a moment ago, so an answer remembered from then must not be reused
    // after the change.
    EXPECT_FALSE(EkzOwnEntryWalk::IsPlain(*lClass));
    // Puts back the value ClassPage gave P3, which makes the page plain again: the verdict can
    // change in both directions.
    SetDouble(lClass, 3, 3.0);
    EXPECT_TRUE(EkzOwnEntryWalk::IsPlain(*lClass));
    AddDouble(lClass, 0, "P1", 1.0);
    EXPECT_FALSE(EkzOwnEntryWalk::IsPlain(*lClass));
}
