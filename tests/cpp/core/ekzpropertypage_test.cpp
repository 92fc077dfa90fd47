/*
 * Checks how property pages build their root entry, answer lookups through the page they are an
 * instance of, take overrides, index names, link properties and hand their contents over when
 * pushed or destroyed. The fixture gives a test its own symbol map; pages made through its helper
 * are listed in mPages, and teardown deletes those left, frees the map and expects no live block.
 * A page built from a page pointer alone is an instance of it, while one built from a name and a
 * page is a new type based on it. Ids come from a counter shared by a family of pages, so many
 * expected ids depend on the exact order of the adds.
 */
#include "ekzsdk/core/ekzpropertypage.h"
#include "ekzsdk/core/arch/ekzalloc.h"
#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/ekzobject.h"
#include "ekzsdk/core/ekzsymbol.h"

#include "core/liveblocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <string>
#include <vector>

namespace
{
typedef EkzPropertyFlags F;

// Joining two flags with | yields an int, and C++ does not turn an int back into an enum by
// itself, so combined masks need this cast before they can be passed or compared as EFlags.
F::EFlags Bits(int pBits)
{
    return static_cast<F::EFlags>(pBits);
}

// Every test runs with a symbol set of its own and checks that pages and symbols give
// back every block.
class EkzPropertyPageTest : public AllLiveBlocks
{
protected:
    // The base goes first and the symbol map second, and TearDown undoes them in the opposite
    // order, so the map lives entirely inside the span in which blocks are counted.
    void SetUp() override
    {
        AllLiveBlocks::SetUp();
        EkzStringSymbol::AllocateGlobalStringSymbolMap();
    }
    void TearDown() override
    {
        // DeletePage removes the page from mPages, which is what ends the loop. Working from the
        // back deletes an instance before the page it was built on, since the instance had to be
        // created later. In the other order a dying parent would first fill its instances with
        // copies of its entries.
        while (!mPages.empty())
            DeletePage(mPages.back());
        // Wipe mode is a static setting and not a property of a page, so it would outlast the test
        // that switched it on. Resetting it here keeps a test that ends early from changing how
        // pages of the next one are destroyed.
        EkzObject::SetWipeMode(false);
        // The map must outlive the pages, whose infos hold names interned in it. It must also be
        // gone before the count below, because interned names stay allocated until the map is
        // freed.
        EkzStringSymbol::FreeGlobalStringSymbolMap();
        EXPECT_EQ(Live(), 0);
        AllLiveBlocks::TearDown();
    }

    // The argument types pick the page constructor: a page pointer makes an instance, a name with
    // a type or a page makes a new named page. Arguments are deduced by value, so a bare nullptr
    // would not arrive as a page pointer and has to be cast by the caller. The page is listed only
    // after its construction succeeded.
    template <typename... Args> EkzPropertyPage* NewPage(Args... pArgs)
    {
        EkzPropertyPage* lPage = EkzNew<EkzPropertyPage>(pArgs...);
        mPages.push_back(lPage);
        return lPage;
    }
    // Only for pages that came from NewPage and are still alive: the search result goes straight
    // to erase, which needs a real element. Pages built with EkzNew directly are not in the list
    // and are released with EkzDelete instead.
    void DeletePage(EkzPropertyPage* pPage)
    {
        mPages.erase(std::find(mPages.begin(), mPages.end(), pPage));
        EkzDelete(pPage);
    }

    // Returns the id the page gave the property, or whatever Add answers on failure. The info is
    // created without a reference and the page takes the first one when it stores it, so the
    // helper has nothing to release. The null argument means the property starts without a
    // connection record.
    static int AddTyped(EkzPropertyPage* pPage, int pParent, const char* pName, EEkzType pType,
                        const void* pData, bool pRecursive = true)
    {
        return pPage->Add(pParent, EkzPropertyInfo::Create(pName, pType),
                          EkzPropertyValue::Create(pData, pType), nullptr, pRecursive);
    }
    static int AddDouble(EkzPropertyPage* pPage, int pParent, const char* pName, double pValue)
    {
        return AddTyped(pPage, pParent, pName, eEkzDouble, &pValue);
    }
    static int AddOfType(EkzPropertyPage* pPage, int pParent, const char* pName, EkzPropertyPage* pType,
                         bool pRecursive = true)
    {
        // The info has to exist before the value, because the value's storage type is asked of it.
        // For a type page whose root is eEkzDouble, GetType gives eEkzDouble and the value gets
        // room for a double. With pRecursive set, the type's first-level children are added too
        // and use up the ids after this one.
        EkzPropertyInfo* lInfo = EkzPropertyInfo::Create(pName, pType);
        return pPage->Add(pParent, lInfo, EkzPropertyValue::Create(nullptr, lInfo->GetType()), nullptr,
                          pRecursive);
    }
    // Looks through the whole chain, so an inherited value counts as the page's value. The answer
    // -1.0 stands for both a missing value and one that can't be read as a double, which is why
    // tests should not store -1.0 themselves.
    static double ValueOf(const EkzPropertyPage* pPage, int pId)
    {
        double lValue = -1.0;
        const EkzPropertyValue* lItem = pPage->GetPropertyItem<EkzPropertyValue>(pId);
        if (!lItem || !lItem->Get(&lValue, eEkzDouble))
            return -1.0;
        return lValue;
    }
    static std::string NameOf(const EkzPropertyPage* pPage, int pId)
    {
        const EkzPropertyInfo* lInfo = pPage->GetPropertyItem<EkzPropertyInfo>(pId);
        return lInfo ? lInfo->GetName() : "<none>";
    }
    // A missing entry answers -2 because -1 is a real parent id: it is what a root entry holds.
    static int ParentOf(const EkzPropertyPage* pPage, int pId)
    {
        const EkzPropertyEntry* lEntry = pPage->GetPropertyEntry(pId);
        return lEntry ? lEntry->mParentId : -2;
    }
    // Tells an entry the page owns from one it inherits. The lookup climbs the chain and reports
    // in lFound the page where it stopped, so any page other than pPage means the entry is
    // inherited, and a miss leaves lFound null. Tests use a null result as proof that an instance
    // has no entry of its own.
    static EkzPropertyEntry* LocalEntry(const EkzPropertyPage* pPage, int pId)
    {
        EkzPropertyPage* lFound = nullptr;
        EkzPropertyEntry* lEntry = pPage->GetPropertyEntry(pId, &lFound);
        return lFound == pPage ? lEntry : nullptr;
    }
    // Lists direct children in ascending id order, over the page and those it inherits from. The
    // walk asks for the next id above the last one until it gets -1. It can start at the parent's
    // own id because a child is added after its parent and so has a larger id.
    static std::vector<int> Children(const EkzPropertyPage* pPage, int pParent)
    {
        std::vector<int> lIds;
        EkzPropertyEntry* lEntry = nullptr;
        for (int lId = pPage->GetMinimumPropertyIdAndEntry(pParent, &lEntry); lId != -1;
             lId = pPage->GetMinimumPropertyIdAndEntry(lId, &lEntry))
            if (lEntry->mParentId == pParent)
                lIds.push_back(lId);
        return lIds;
    }

    // A class root page "Cls" with the double properties P1 to P5 (ids 1 to 5, values 1 to 5).
    EkzPropertyPage* ClassPage()
    {
        // The literal ids 1 to 5 used by the tests hold because this page starts a new family: its
        // root takes id 0 and the counter hands out the rest in order. An add placed before the
        // loop would shift them all.
        EkzPropertyPage* lPage = NewPage("Cls", eEkzUndefined);
        for (int i = 1; i <= 5; ++i)
            AddDouble(lPage, 0, ("P" + std::to_string(i)).c_str(), i);
        return lPage;
    }

    // Pages made by NewPage and not yet deleted, oldest first. Teardown depends on that order.
    std::vector<EkzPropertyPage*> mPages;
};

// ---------------------------------------------------------------------------
// Construction

TEST_F(EkzPropertyPageTest, ConstructorsBuildTheRootAndShareTheGeneratorOfAFamily)
{
    // The cast selects the constructor taking a page. With no page given, the result is a
    // stand-alone page with a root entry of its own, not an instance, and it numbers its
    // properties independently, as the add of "e" below shows.
    EkzPropertyPage* lUnnamed = NewPage(static_cast<EkzPropertyPage*>(nullptr));
    const EkzPropertyInfo* lRoot = lUnnamed->GetPropertyItem<EkzPropertyInfo>(0);
    ASSERT_NE(lRoot, nullptr);
    EXPECT_STREQ(lRoot->GetName(), "");
    EXPECT_EQ(lRoot->GetType(), eEkzUndefined);
    EXPECT_EQ(lRoot->mRef, 1);
    EXPECT_EQ(ParentOf(lUnnamed, 0), -1);
    EXPECT_NE(lUnnamed->GetPropertyItem<EkzPropertyValue>(0), nullptr);
    EXPECT_EQ(lUnnamed->GetPropertyEntryCount(), 1);
    EXPECT_EQ(lUnnamed->GetInstanceOf(), nullptr);
    EXPECT_EQ(lUnnamed->GetDataPtr(), nullptr);

    EkzPropertyPage* lNamed = NewPage("Double", eEkzDouble);
    EXPECT_EQ(NameOf(lNamed, 0), "Double");
    EXPECT_EQ(lNamed->GetPropertyItem<EkzPropertyInfo>(0)->GetType(), eEkzDouble);
    EXPECT_EQ(lNamed->GetPropertyItem<EkzPropertyValue>(0)->GetSizeOf(), sizeof(double));

    // A derived type resolves its storage type through its base's root.
    EkzPropertyPage* lDerived = NewPage("Distance", lNamed);
    // Three pages deep: the root info of "Length" has no type itself and points to "Distance",
    // whose root points to "Double", whose root says eEkzDouble. GetType has to follow both steps,
    // and the root value is sized from that answer, so it gets sizeof(double) bytes.
    EkzPropertyPage* lDerived2 = NewPage("Length", lDerived);
    const EkzPropertyInfo* lDerivedRoot = lDerived2->GetPropertyItem<EkzPropertyInfo>(0);
    EXPECT_EQ(lDerivedRoot->mType, eEkzUndefined);
    EXPECT_EQ(lDerivedRoot->mTypeInfo, lDerived);
    EXPECT_EQ(lDerivedRoot->GetType(), eEkzDouble);
    EXPECT_EQ(lDerived2->GetPropertyItem<EkzPropertyValue>(0)->GetSizeOf(), sizeof(double));

    // A type page without a root info gives no type.
    EkzPropertyPage* lRootless = NewPage("Gone", eEkzInt);
    lRootless->ChangePropertyEntryState(0, F::eDeleted);
    EkzPropertyInfo* lOrphan = EkzPropertyInfo::Create("x", lRootless);
    EXPECT_EQ(lOrphan->GetType(), eEkzUndefined);
    // No page ever took this info, so its count is still 0. Taking one reference and dropping it
    // again is what releases it; without the pair its block would be found at teardown.
    lOrphan->IncRef();
    lOrphan->DecRef();

    // Instances share the generator: ids never collide within the family.
    EkzPropertyPage* lInstance = NewPage(lNamed);
    EkzPropertyPage* lInstance2 = NewPage(lNamed);
    EXPECT_EQ(AddDouble(lNamed, 0, "a", 0), 1);
    EXPECT_EQ(AddDouble(lInstance, 0, "b", 0), 2);
    EXPECT_EQ(AddDouble(lInstance2, 0, "c", 0), 3);
    EXPECT_EQ(AddDouble(lNamed, 0, "d", 0), 4);
    // The four adds before this one drew 1, 2, 3 and 4 from one counter although they went to
    // three pages. This page belongs to another family and therefore starts again at 1.
    EXPECT_EQ(AddDouble(lUnnamed, 0, "e", 0), 1);
    EXPECT_EQ(LocalEntry(lInstance, 0), nullptr);
    ASSERT_EQ(lNamed->GetInstances().GetSize(), 2);
    EXPECT_NE(lNamed->GetInstances().Find(lInstance), nullptr);
    EXPECT_EQ(lInstance->GetInstanceOf(), lNamed);

    // Destroying an instance takes it out of its parent's set.
    DeletePage(lInstance2);
    EXPECT_EQ(lNamed->GetInstances().GetSize(), 1);
    // The page is already destroyed, so the pointer serves only as a key here and must not be
    // followed.
    EXPECT_EQ(lNamed->GetInstances().Find(lInstance2), nullptr);
}

// Cases that run out of memory, through Limit.
class EkzPropertyPageOutOfMemory : public EkzPropertyPageTest
{
};

// Allows one block more on each round, so that one allocation after another in the constructor
// becomes the one that fails. Whatever the point of failure, the live count must return to where
// it was and the parent must not be left listing a half-built instance.
TEST_F(EkzPropertyPageOutOfMemory, AFailedConstructionReleasesWhatItBuilt)
{
    // A type page with children, so the failure can strike in the middle of the copies.
    EkzPropertyPage* lType = NewPage("Vec", eEkzDouble);
    AddDouble(lType, 0, "X", 1);
    AddDouble(lType, 0, "Y", 2);
    // Names are interned for good on first use: intern them before counting.
    EkzDelete(EkzNew<EkzPropertyPage>("Pos", lType));
    EkzDelete(EkzNew<EkzPropertyPage>("Named", eEkzString));
    EkzDelete(EkzNew<EkzPropertyPage>("Cls", eEkzUndefined));
    // Taken after the trial pages above, so the names used later are already interned and can't
    // appear as extra blocks. lBaseline is compared once lParent is gone, lWithParent after each
    // attempt while it still exists.
    const int lBaseline = Live();
    EkzPropertyPage* lParent = NewPage("Cls", eEkzUndefined);
    const int lWithParent = Live();

    bool lBuilt = false;
    for (int lBlocks = 0; !lBuilt && lBlocks < 200; ++lBlocks)
    {
        SCOPED_TRACE(lBlocks);
        // One limit is tried on three constructors: a type that copies children, an instance that
        // registers with its parent, and a plain named page. The cheaper ones may succeed while
        // the first still fails, so lBuilt follows only the first.
        for (int lKind = 0; lKind < 3; ++lKind)
        {
            // EkzNew is called directly and not through NewPage, so a page from this loop never
            // enters mPages and can be deleted on the spot.
            Limit(lBlocks);
            EkzPropertyPage* lPage = nullptr;
            try
            {
                if (lKind == 0)
                    lPage = EkzNew<EkzPropertyPage>("Pos", lType);
                else if (lKind == 1)
                    lPage = EkzNew<EkzPropertyPage>(lParent);
                else
                    lPage = EkzNew<EkzPropertyPage>("Named", eEkzString);
            }
            catch (const std::bad_alloc&)
            {
            }
            // Lifted before anything is deleted or checked, so that the construction alone runs
            // under the limit.
            Unlimit();
            if (lPage)
            {
                lBuilt = lBuilt || lKind == 0;
                EkzDelete(lPage);
            }
            EXPECT_EQ(Live(), lWithParent);
            EXPECT_EQ(lParent->GetInstances().GetSize(), 0);
        }
    }
    // The loop also ends at 200 blocks. This shows that it ended because the construction
    // succeeded, and so that the limits tried reached from the first failure up to a complete
    // build.
    EXPECT_TRUE(lBuilt);
    DeletePage(lParent);
    EXPECT_EQ(Live(), lBaseline);
}

// ---------------------------------------------------------------------------
// Lookups through the chain

TEST_F(EkzPropertyPageTest, AnInstanceAnswersEveryLookupWithItsParentsItems)
{
    EkzPropertyPage* lClass = ClassPage();
    EkzPropertyPage* lObject = NewPage(lClass);
    // Id 0 is the root and 1 to 5 are the class page's properties. The pointers themselves are
    // compared, not their contents: a new instance shares its parent's items and owns no entry.
    for (int i = 0; i <= 5; ++i)
    {
        SCOPED_TRACE(i);
        EkzPropertyPage* lFound = nullptr;
        EXPECT_EQ(lObject->GetPropertyEntry(i, &lFound), lClass->GetPropertyEntry(i));
        EXPECT_EQ(lFound, lClass);
        EXPECT_EQ(lObject->GetPropertyItem<EkzPropertyInfo>(i, &lFound),
                  lClass->GetPropertyItem<EkzPropertyInfo>(i));
        EXPECT_EQ(lFound, lClass);
        EXPECT_EQ(lObject->GetPropertyItem<EkzPropertyValue>(i),
                  lClass->GetPropertyItem<EkzPropertyValue>(i));
        EXPECT_EQ(lObject->GetPropertyItem<EkzPropertyConnect>(i, &lFound), nullptr);
        EXPECT_EQ(lFound, nullptr);
        EXPECT_EQ(lObject->GetFlags(i), lClass->GetFlags(i));
        EXPECT_EQ(LocalEntry(lObject, i), nullptr);
    }
    EXPECT_EQ(lObject->GetPropertyEntryCount(), 6);
    // Starts out non-null so that the null below can only have been written by the lookup. A miss
    // clears the page it reports and does not leave the caller's old value in place.
    EkzPropertyPage* lFound = lClass;
    EXPECT_EQ(lObject->GetPropertyEntry(6, &lFound), nullptr);
    EXPECT_EQ(lFound, nullptr);
    EXPECT_EQ(lObject->GetPropertyItem<EkzPropertyInfo>(-1), nullptr);
}

// Entry lookup and item lookup may stop at different pages for the same id. The first takes the
// nearest entry, whatever it holds; the second passes over entries whose info, value or record is
// null and goes on up the chain. For P1 the clone gets its entry from lObject but its info and
// value from lClass.
TEST_F(EkzPropertyPageTest, AnEntryLackingAnItemDoesNotHideTheItemFurtherUp)
{
    EkzPropertyPage* lClass = ClassPage();
    EkzPropertyPage* lObject = NewPage(lClass);
    EkzPropertyPage* lClone = NewPage(lObject);

    // The object overrides only flags of P1, the clone only the value.
    ASSERT_NE(lObject->ChangePropertyItemState<EkzPropertyFlags>(1, F::eOverride), nullptr);
    ASSERT_NE(LocalEntry(lObject, 1), nullptr);
    EXPECT_EQ(LocalEntry(lObject, 1)->mInfo, nullptr);

    EkzPropertyPage* lFound = nullptr;
    EXPECT_EQ(lClone->GetPropertyEntry(1, &lFound), LocalEntry(lObject, 1));
    EXPECT_EQ(lFound, lObject);
    EXPECT_EQ(lClone->GetPropertyItem<EkzPropertyInfo>(1, &lFound),
              lClass->GetPropertyItem<EkzPropertyInfo>(1));
    EXPECT_EQ(lFound, lClass);
    EXPECT_EQ(lClone->GetPropertyItem<EkzPropertyValue>(1, &lFound),
              lClass->GetPropertyItem<EkzPropertyValue>(1));
    EXPECT_EQ(lFound, lClass);

    // The farthest page holding a value is where the default comes from.
    EXPECT_EQ(lClone->GetFirstPropertyItem<EkzPropertyValue>(1), lClass);
    EkzPropertyValue* lOwn = lClone->ChangePropertyItemState<EkzPropertyValue>(1, F::eOverride);
    ASSERT_NE(lOwn, nullptr);
    EXPECT_EQ(lClone->GetPropertyItem<EkzPropertyValue>(1, &lFound), lOwn);
    EXPECT_EQ(lFound, lClone);
    // The clone's new value changes what the nearest-item lookup answers, but not this one, which
    // returns the page farthest up the chain that holds the item. An id or item found nowhere
    // gives null.
    EXPECT_EQ(lClone->GetFirstPropertyItem<EkzPropertyValue>(1), lClass);
    EXPECT_EQ(lClone->GetFirstPropertyItem<EkzPropertyInfo>(1), lClass);
    EXPECT_EQ(lClone->GetFirstPropertyItem<EkzPropertyConnect>(1), nullptr);
    EXPECT_EQ(lClone->GetFirstPropertyItem<EkzPropertyValue>(9), nullptr);
}

// Each bit is decided by the nearest page whose mask contains it, going up from the page that was
// asked. The value of that bit on pages farther up then no longer matters.
TEST_F(EkzPropertyPageTest, FlagsMergeOverThreePagesTheNearestMaskWinning)
{
    EkzPropertyPage* lClass = ClassPage();
    EkzPropertyPage* lObject = NewPage(lClass);
    EkzPropertyPage* lClone = NewPage(lObject);

    lClass->GetPropertyEntry(1)->mFlags.ModifyFlags(Bits(F::eHidden | F::eAnimatable), true);
    EkzPropertyFlags* lObjectFlags = lObject->ChangePropertyItemState<EkzPropertyFlags>(1, F::eOverride);
    ASSERT_NE(lObjectFlags, nullptr);
    // A new override starts with nothing of its own: the view is unchanged.
    EXPECT_EQ(lObjectFlags->GetMask(), 0);
    EXPECT_EQ(lObject->GetFlags(1), Bits(F::eHidden | F::eAnimatable));
    // Switching a flag off still records the bit in the mask. That makes "off here" differ from
    // "not decided here", and it is what hides the eHidden the class page has on.
    lObjectFlags->ModifyFlags(F::eHidden, false);
    lObjectFlags->ModifyFlags(F::eStatic, true);
    EkzPropertyFlags* lCloneFlags = lClone->ChangePropertyItemState<EkzPropertyFlags>(1, F::eOverride);
    lCloneFlags->ModifyFlags(F::eAnimatable, false);
    lCloneFlags->ModifyFlags(F::eHidden, true);

    // Traced through: the class has eHidden and eAnimatable on. The object masks eHidden off and
    // eStatic on, so it sees eAnimatable and eStatic. The clone masks eAnimatable off and eHidden
    // on and takes eStatic from the object, so it sees eHidden and eStatic.
    EXPECT_EQ(lClass->GetFlags(1), Bits(F::eHidden | F::eAnimatable));
    EXPECT_EQ(lObject->GetFlags(1), Bits(F::eAnimatable | F::eStatic));
    EXPECT_EQ(lClone->GetFlags(1), Bits(F::eHidden | F::eStatic));
    EXPECT_EQ(lClone->GetFlags(2), F::eNone);
    // An unknown id answers like a property with no flag set, so GetFlags can't be used to test
    // whether a property exists.
    EXPECT_EQ(lClone->GetFlags(42), F::eNone);

    // A new property starts with every bit marked as its own, all off.
    const EkzPropertyFlags& lNew = lClass->GetPropertyEntry(2)->mFlags;
    EXPECT_EQ(lNew.GetMask(), F::eAllFlags);
    EXPECT_EQ(lNew.GetFlags(), F::eNone);
}

// ---------------------------------------------------------------------------
// Ids

TEST_F(EkzPropertyPageTest, IdsAreWalkedInOrderOverTheWholeChain)
{
    EkzPropertyPage* lPage = NewPage("Cls", eEkzUndefined);
    for (int i = 1; i <= 7; ++i)
        AddDouble(lPage, 0, "p", i);
    for (int lGone : {1, 2, 4, 5, 6})
        lPage->ChangePropertyEntryState(lGone, F::eDeleted);

    struct Case
    {
        int mFrom;
        int mNext;
    };
    // After the removals the page holds ids 0, 3 and 7. The walk returns the smallest id above the
    // one given, which need not exist itself: 1 was removed and still leads to 3. Past the last id
    // it returns -1.
    for (const Case& lCase : {Case{-1, 3}, Case{0, 3}, Case{1, 3}, Case{3, 7}, Case{7, -1}, Case{100, -1}})
    {
        SCOPED_TRACE(lCase.mFrom);
        // A pointer value that is no entry, so that a null afterwards proves the walk wrote it at
        // the end of the ids.
        EkzPropertyEntry* lEntry = reinterpret_cast<EkzPropertyEntry*>(1);
        EXPECT_EQ(lPage->GetMinimumPropertyIdAndEntry(lCase.mFrom, &lEntry), lCase.mNext);
        EXPECT_EQ(lEntry, lCase.mNext == -1 ? nullptr : lPage->GetPropertyEntry(lCase.mNext));
    }
    // Three entries are left, yet the answer is 8. This is the highest id in use plus one, 7 + 1,
    // and not a number of entries. It serves as an upper bound when looping over ids, and such a
    // loop must expect gaps.
    EXPECT_EQ(lPage->GetPropertyEntryCount(), 8);

    // The instance's own ids join the walk; for an id both hold, the parent's entry is given.
    EkzPropertyPage* lObject = NewPage(lPage);
    // The new instance sees the same highest id as its parent. Overriding id 3 below adds no id,
    // while the property of its own takes 8 from the shared counter and raises the instance's
    // answer to 9; the parent's stays at 8.
    EXPECT_EQ(lObject->GetPropertyEntryCount(), 8);
    lObject->ChangePropertyItemState<EkzPropertyValue>(3, F::eOverride);
    const int lOwn = AddDouble(lObject, 0, "own", 0);
    EXPECT_EQ(lOwn, 8);
    EkzPropertyEntry* lEntry = nullptr;
    EXPECT_EQ(lObject->GetMinimumPropertyIdAndEntry(0, &lEntry), 3);
    EXPECT_EQ(lEntry, lPage->GetPropertyEntry(3));
    EXPECT_EQ(lObject->GetMinimumPropertyIdAndEntry(7, &lEntry), 8);
    EXPECT_EQ(lEntry, LocalEntry(lObject, 8));
    EXPECT_EQ(lPage->GetMinimumPropertyIdAndEntry(7), -1);
    EXPECT_EQ(lObject->GetPropertyEntryCount(), 9);
    EXPECT_EQ(lPage->GetPropertyEntryCount(), 8);

    // A chain without any entry counts 0.
    lPage->ChangePropertyEntryState(0, F::eDeleted);
    lPage->ChangePropertyEntryState(3, F::eDeleted);
    lPage->ChangePropertyEntryState(7, F::eDeleted);
    EXPECT_EQ(lPage->GetPropertyEntryCount(), 0);
    EXPECT_EQ(lPage->GetMinimumPropertyIdAndEntry(-1), -1);
}

TEST_F(EkzPropertyPageTest, SiblingsFollowInCreationOrderUnderOneParent)
{
    EkzPropertyPage* lPage = NewPage("Cls", eEkzUndefined);
    const int lA = AddDouble(lPage, 0, "A", 0);
    const int lA1 = AddDouble(lPage, lA, "A1", 0);
    const int lB = AddDouble(lPage, 0, "B", 0);
    const int lA2 = AddDouble(lPage, lA, "A2", 0);
    const int lC = AddDouble(lPage, 0, "C", 0);

    // The ids are A 1, A1 2, B 3, A2 4 and C 5. A sibling is the next higher id with the same
    // parent, so from A the walk passes A1 at 2 and stops at B. The root, an unknown id and the
    // last child all give -1.
    EXPECT_EQ(lPage->GetSibling(lA), lB);
    EXPECT_EQ(lPage->GetSibling(lB), lC);
    EXPECT_EQ(lPage->GetSibling(lC), -1);
    EXPECT_EQ(lPage->GetSibling(lA1), lA2);
    EXPECT_EQ(lPage->GetSibling(lA2), -1);
    EXPECT_EQ(lPage->GetSibling(0), -1);
    EXPECT_EQ(lPage->GetSibling(-1), -1);
    EXPECT_EQ(lPage->GetSibling(99), -1);

    // An instance walks the parent's properties and its own together.
    EkzPropertyPage* lObject = NewPage(lPage);
    const int lD = AddDouble(lObject, 0, "D", 0);
    EXPECT_EQ(lObject->GetSibling(lC), lD);
    EXPECT_EQ(lPage->GetSibling(lC), -1);
}

// ---------------------------------------------------------------------------
// Adding

TEST_F(EkzPropertyPageTest, AddingATypedPropertyCopiesTheTypePagesFirstLevel)
{
    EkzPropertyPage* lType = NewPage("Vec", eEkzDouble);
    EXPECT_EQ(AddDouble(lType, 0, "X", 1), 1);
    EXPECT_EQ(AddDouble(lType, 0, "Y", 2), 2);
    EXPECT_EQ(AddDouble(lType, 0, "Z", 3), 3);
    // A grandchild of the root, placed under X. It is there to show that copying the type stops
    // after one level.
    AddDouble(lType, 1, "Deep", 9);
    EkzPropertyInfo* lXInfo = lType->GetPropertyItem<EkzPropertyInfo>(1);
    lXInfo->mLabel = "X label";
    lXInfo->mUserTag = 7;
    // Z has an end point in the type page: the copy gets a record of its own.
    ASSERT_TRUE(lType->ConnectSrc(3, lType, 2));

    EkzPropertyPage* lPage = NewPage("Cls", eEkzUndefined);
    AddDouble(lPage, 0, "before", 0);
    // "before" took id 1, so Pos gets 2 and the copies of X, Y and Z follow directly as 3, 4 and
    // 5, in the order of the type page.
    const int lPos = AddOfType(lPage, 0, "Pos", lType);
    EXPECT_EQ(lPos, 2);
    EXPECT_EQ(lPage->GetPropertyItem<EkzPropertyInfo>(lPos)->GetType(), eEkzDouble);
    const std::vector<int> lChildren = Children(lPage, lPos);
    ASSERT_EQ(lChildren, (std::vector<int>{3, 4, 5}));
    const char* lNames[] = {"X", "Y", "Z"};
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        const int lId = lChildren[i];
        const EkzPropertyInfo* lInfo = lPage->GetPropertyItem<EkzPropertyInfo>(lId);
        const EkzPropertyInfo* lTypeInfo = lType->GetPropertyItem<EkzPropertyInfo>(i + 1);
        EXPECT_STREQ(lInfo->GetName(), lNames[i]);
        // Equal names are one interned text.
        EXPECT_EQ(static_cast<const char*>(lInfo->mName), static_cast<const char*>(lTypeInfo->mName));
        EXPECT_NE(lInfo, lTypeInfo);
        EXPECT_EQ(lInfo->mType, eEkzDouble);
        EXPECT_EQ(lInfo->mTypeInfo, nullptr);
        // X had a label and a user tag in the type page. The copy takes over the name, the type
        // and the value, but neither of these two.
        EXPECT_TRUE(lInfo->mLabel.IsEmpty());
        EXPECT_EQ(lInfo->mUserTag, 0);
        EXPECT_NE(lPage->GetPropertyItem<EkzPropertyValue>(lId),
                  lType->GetPropertyItem<EkzPropertyValue>(i + 1));
        EXPECT_EQ(ValueOf(lPage, lId), i + 1.0);
        // The copied child is a full property of this page and inherits nothing, so its mask
        // covers all flags. An entry made by overriding starts with an empty mask instead.
        EXPECT_EQ(lPage->GetPropertyEntry(lId)->mFlags.GetMask(), F::eAllFlags);
    }
    // Only the first level is copied, and the record is new, empty and the child's own.
    EXPECT_TRUE(Children(lPage, lChildren[0]).empty());
    // X has no record in the type page, so none is made for its copy. Z gets one only because its
    // original is connected; the link itself is not copied.
    EXPECT_EQ(lPage->GetPropertyItem<EkzPropertyConnect>(lChildren[0]), nullptr);
    const EkzPropertyConnect* lZConnect = lPage->GetPropertyItem<EkzPropertyConnect>(lChildren[2]);
    ASSERT_NE(lZConnect, nullptr);
    EXPECT_NE(lZConnect, lType->GetPropertyItem<EkzPropertyConnect>(3));
    EXPECT_EQ(lZConnect->mPage, lPage);
    EXPECT_EQ(lZConnect->mId, lChildren[2]);
    EXPECT_EQ(lZConnect->mConnectionPoint.GetSrcCount(), 0);
    // A record registers itself as the user data of its connection point. Code that finds a point
    // in another point's list relies on this to get back to the page and id.
    EXPECT_EQ(lZConnect->mConnectionPoint.GetUserData(), lZConnect);

    // Without recursion, or for an untyped property, nothing more is added.
    const int lFlat = AddOfType(lPage, 0, "Flat", lType, false);
    EXPECT_TRUE(Children(lPage, lFlat).empty());
    // The next id follows directly, which shows that the add without recursion did not use up ids
    // for children that are merely missing from the list.
    EXPECT_EQ(AddDouble(lPage, 0, "next", 0), lFlat + 1);

    // A child of a type with children of its own receives those through its own add.
    EkzPropertyPage* lOuter = NewPage("Frame", eEkzUndefined);
    AddOfType(lOuter, 0, "Origin", lType);
    AddDouble(lOuter, 0, "Scale", 1);
    const int lFrame = AddOfType(lPage, 0, "Frame", lOuter);
    const std::vector<int> lFrameChildren = Children(lPage, lFrame);
    ASSERT_EQ(lFrameChildren.size(), 2u);
    EXPECT_EQ(NameOf(lPage, lFrameChildren[0]), "Origin");
    EXPECT_EQ(lPage->GetPropertyItem<EkzPropertyInfo>(lFrameChildren[0])->mTypeInfo, lType);
    EXPECT_EQ(NameOf(lPage, lFrameChildren[1]), "Scale");
    // In the Frame page, Origin already has X, Y and Z below it. These are not copied from there,
    // since only Frame's first level is. They come from adding Origin, which expands its own type;
    // if both happened there would be six.
    EXPECT_EQ(Children(lPage, lFrameChildren[0]).size(), 3u);

    // A page built on a type gets the children under its root.
    EkzPropertyPage* lDerived = NewPage("Point", lType);
    EXPECT_EQ(Children(lDerived, 0), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(NameOf(lDerived, 3), "Z");
}

TEST_F(EkzPropertyPageTest, ATypeContainingItselfIsExpandedOnce)
{
    // Adding into the type page a property of that very type.
    EkzPropertyPage* lType = NewPage("Node", eEkzUndefined);
    AddDouble(lType, 0, "Weight", 1);
    // Weight has id 1, this property gets 2 and the copy of Weight below it 3. While the type is
    // expanded, the property just added is itself a child of the type's root, yet it must not be
    // copied into itself. Hence one child and an entry count of lSelf + 2.
    const int lSelf = AddOfType(lType, 0, "Child", lType);
    EXPECT_EQ(Children(lType, lSelf), (std::vector<int>{lSelf + 1}));
    EXPECT_EQ(NameOf(lType, lSelf + 1), "Weight");
    EXPECT_EQ(lType->GetPropertyEntryCount(), lSelf + 2);

    // Two types holding each other stop at the first repetition.
    EkzPropertyPage* lA = NewPage("A", eEkzUndefined);
    EkzPropertyPage* lB = NewPage("B", eEkzUndefined);
    // Both are added without recursion, so each type page holds a single level that names the
    // other type. The expansion is then left entirely to the one add of "top" on lPage.
    AddOfType(lA, 0, "b", lB, false);
    AddOfType(lB, 0, "a", lA, false);
    EkzPropertyPage* lPage = NewPage("Cls", eEkzUndefined);
    // The chain becomes top, b, a. The property "a" is of type lA, which is already being expanded
    // for "top", so it is kept as a property but gets no children. Without that stop the add would
    // never end.
    const int lTop = AddOfType(lPage, 0, "top", lA);
    const std::vector<int> lLevel1 = Children(lPage, lTop);
    ASSERT_EQ(lLevel1.size(), 1u);
    EXPECT_EQ(NameOf(lPage, lLevel1[0]), "b");
    const std::vector<int> lLevel2 = Children(lPage, lLevel1[0]);
    ASSERT_EQ(lLevel2.size(), 1u);
    EXPECT_EQ(NameOf(lPage, lLevel2[0]), "a");
    EXPECT_TRUE(Children(lPage, lLevel2[0]).empty());
}

// ---------------------------------------------------------------------------
// State changes

TEST_F(EkzPropertyPageTest, EntryStateOverridesEmptyAndRemovesOnlyLocalEntries)
{
    EkzPropertyPage* lClass = ClassPage();
    EkzPropertyPage* lObject = NewPage(lClass);
    const int lParentOfP3 = AddDouble(lClass, 0, "Group", 0);
    const int lChild = AddDouble(lClass, lParentOfP3, "Member", 0);

    // An override at entry level creates a local entry that only knows its parent id, taken from
    // the inherited one. Its pointers are null and its mask is empty, so lookups through the
    // instance still give the class page's items. Asking again returns the same entry, and an
    // unknown id gives null.
    EkzPropertyEntry* lLocal = lObject->ChangePropertyEntryState(lChild, F::eOverride);
    ASSERT_NE(lLocal, nullptr);
    EXPECT_EQ(LocalEntry(lObject, lChild), lLocal);
    EXPECT_EQ(lLocal->mParentId, lParentOfP3);
    EXPECT_EQ(lLocal->mInfo, nullptr);
    EXPECT_EQ(lLocal->mValue, nullptr);
    EXPECT_EQ(lLocal->mConnect, nullptr);
    EXPECT_EQ(lLocal->mFlags.GetMask(), 0);
    EXPECT_EQ(lLocal->mFlags.GetFlags(), 0);
    EXPECT_EQ(lObject->ChangePropertyEntryState(lChild, F::eOverride), lLocal);
    EXPECT_EQ(lObject->ChangePropertyEntryState(77, F::eOverride), nullptr);

    for (F::EInheritType lState : {F::eInherit, F::eDeleted})
    {
        SCOPED_TRACE(lState);
        lObject->ChangePropertyEntryState(1, F::eOverride);
        EXPECT_EQ(lObject->ChangePropertyEntryState(1, lState), nullptr);
        EXPECT_EQ(LocalEntry(lObject, 1), nullptr);
        // The parent's entry is out of reach of the instance.
        EXPECT_NE(lClass->GetPropertyEntry(1), nullptr);
    }
    // At entry level eInherit removes the local entry even on a page with no parent, so the
    // property disappears for the instance as well. This is harsher than eInherit on a single
    // value or on flags, which keeps what nothing else could supply.
    EXPECT_EQ(lClass->ChangePropertyEntryState(2, F::eInherit), nullptr);
    EXPECT_EQ(lClass->GetPropertyEntry(2), nullptr);
    EXPECT_EQ(lObject->GetPropertyEntry(2), nullptr);
}

// Covers a round trip on P2: the override gives the instance a copy of 2.0, writing 3.0 changes
// only that copy, and inheriting again brings back 2.0. Both values keep a count of 1 because they
// are separate objects and not one shared value.
TEST_F(EkzPropertyPageTest, ValueOverrideCopiesOnWriteAndInheritDropsTheCopy)
{
    EkzPropertyPage* lClass = ClassPage();
    EkzPropertyPage* lObject = NewPage(lClass);
    EkzPropertyValue* lInherited = lClass->GetPropertyItem<EkzPropertyValue>(2);

    EkzPropertyValue* lCopy = lObject->ChangePropertyItemState<EkzPropertyValue>(2, F::eOverride);
    ASSERT_NE(lCopy, nullptr);
    EXPECT_NE(lCopy, lInherited);
    EXPECT_EQ(lCopy->GetRef(), 1);
    EXPECT_EQ(lInherited->GetRef(), 1);
    EXPECT_EQ(ValueOf(lObject, 2), 2.0);
    const EkzPropertyEntry* lLocal = LocalEntry(lObject, 2);
    ASSERT_NE(lLocal, nullptr);
    EXPECT_EQ(lLocal->mValue, lCopy);
    EXPECT_EQ(lLocal->mInfo, nullptr);
    EXPECT_EQ(lLocal->mConnect, nullptr);
    EXPECT_EQ(lLocal->mFlags.GetMask(), 0);
    // A repeated override returns the existing copy. Making a fresh one would lose whatever had
    // been written to the first.
    EXPECT_EQ(lObject->ChangePropertyItemState<EkzPropertyValue>(2, F::eOverride), lCopy);

    // Writing the copy leaves the parent alone.
    const double lThree = 3.0;
    lCopy->Set(&lThree, eEkzDouble);
    EXPECT_EQ(ValueOf(lObject, 2), 3.0);
    EXPECT_EQ(ValueOf(lClass, 2), 2.0);

    // Inheriting again drops the copy and the entry it alone made.
    EXPECT_EQ(lObject->ChangePropertyItemState<EkzPropertyValue>(2, F::eInherit), nullptr);
    // The value was all this entry held, so the entry goes with it. One that still has an info, a
    // record or a masked flag stays, as the case of P3 shows.
    EXPECT_EQ(LocalEntry(lObject, 2), nullptr);
    EXPECT_EQ(ValueOf(lObject, 2), 2.0);

    // An entry that also masks flags stays, without its value.
    lObject->ChangePropertyItemState<EkzPropertyValue>(3, F::eOverride);
    lObject->ChangePropertyItemState<EkzPropertyFlags>(3, F::eOverride)->ModifyFlags(F::eHidden, true);
    lObject->ChangePropertyItemState<EkzPropertyValue>(3, F::eInherit);
    ASSERT_NE(LocalEntry(lObject, 3), nullptr);
    EXPECT_EQ(LocalEntry(lObject, 3)->mValue, nullptr);
    EXPECT_EQ(lObject->GetPropertyItem<EkzPropertyValue>(3), lClass->GetPropertyItem<EkzPropertyValue>(3));

    EXPECT_EQ(lObject->ChangePropertyItemState<EkzPropertyValue>(99, F::eOverride), nullptr);
}

// The two cases have nothing to fall back on: the class page has no parent, and "Own" is unknown
// to the object's parent. There eInherit leaves the value alone, so a property can't lose its only
// value by inheriting, while eDeleted removes it regardless.
TEST_F(EkzPropertyPageTest, ValueInheritKeepsAValueWithNothingBelowItAndDeletedDropsIt)
{
    EkzPropertyPage* lClass = ClassPage();
    EkzPropertyPage* lObject = NewPage(lClass);
    const int lOwn = AddDouble(lObject, 0, "Own", 8);

    struct Case
    {
        EkzPropertyPage* mPage;
        int mId;
    };
    for (const Case& lCase : {Case{lClass, 1}, Case{lObject, lOwn}})
    {
        SCOPED_TRACE(lCase.mId);
        EkzPropertyValue* lValue = lCase.mPage->GetPropertyItem<EkzPropertyValue>(lCase.mId);
        lCase.mPage->ChangePropertyItemState<EkzPropertyValue>(lCase.mId, F::eInherit);
        EXPECT_EQ(lCase.mPage->GetPropertyItem<EkzPropertyValue>(lCase.mId), lValue);
        lCase.mPage->ChangePropertyItemState<EkzPropertyValue>(lCase.mId, F::eDeleted);
        EXPECT_EQ(lCase.mPage->GetPropertyItem<EkzPropertyValue>(lCase.mId), nullptr);
        // The entry keeps its info and flags.
        ASSERT_NE(LocalEntry(lCase.mPage, lCase.mId), nullptr);
        EXPECT_NE(LocalEntry(lCase.mPage, lCase.mId)->mInfo, nullptr);
    }
    // A value the object overrides is dropped by eDeleted as well, exposing the parent's.
    lObject->ChangePropertyItemState<EkzPropertyValue>(4, F::eOverride);
    lObject->ChangePropertyItemState<EkzPropertyValue>(4, F::eDeleted);
    // Here the value was the only content of the override, so the entry disappears and the class
    // page's 4.0 shows again. In the loop above the entries survived because they hold an info.
    EXPECT_EQ(LocalEntry(lObject, 4), nullptr);
    EXPECT_EQ(ValueOf(lObject, 4), 4.0);
}

// Flags live inside the entry and have no pointer that could be null, so resetting them means
// emptying the mask. The entry itself is removed only if no info, value or record is left in it.
TEST_F(EkzPropertyPageTest, FlagsStateResetsLocalFlagsOnlyWhereSomethingIsInherited)
{
    EkzPropertyPage* lClass = ClassPage();
    EkzPropertyPage* lObject = NewPage(lClass);

    EkzPropertyFlags* lFlags = lObject->ChangePropertyItemState<EkzPropertyFlags>(1, F::eOverride);
    ASSERT_NE(lFlags, nullptr);
    lFlags->ModifyFlags(F::eHidden, true);
    EXPECT_EQ(lObject->ChangePropertyItemState<EkzPropertyFlags>(1, F::eOverride), lFlags);
    EXPECT_EQ(lObject->ChangePropertyItemState<EkzPropertyFlags>(1, F::eInherit), nullptr);
    EXPECT_EQ(LocalEntry(lObject, 1), nullptr);
    EXPECT_EQ(lObject->GetFlags(1), F::eNone);

    // Local items keep the entry; only the flags go.
    lObject->ChangePropertyItemState<EkzPropertyValue>(2, F::eOverride);
    lObject->ChangePropertyItemState<EkzPropertyFlags>(2, F::eOverride)->ModifyFlags(F::eHidden, true);
    lObject->ChangePropertyItemState<EkzPropertyFlags>(2, F::eInherit);
    ASSERT_NE(LocalEntry(lObject, 2), nullptr);
    EXPECT_EQ(LocalEntry(lObject, 2)->mFlags.GetMask(), 0);
    EXPECT_NE(LocalEntry(lObject, 2)->mValue, nullptr);

    // On a page with nothing below, eInherit keeps the flags and eDeleted empties them.
    lClass->GetPropertyEntry(3)->mFlags.ModifyFlags(F::eAnimatable, true);
    // The class page inherits from nobody, so its flags are the only ones there are and stay. With
    // eDeleted the mask is emptied, yet the entry remains because it still holds the info and
    // value of P3.
    lClass->ChangePropertyItemState<EkzPropertyFlags>(3, F::eInherit);
    EXPECT_EQ(lClass->GetFlags(3), F::eAnimatable);
    lClass->ChangePropertyItemState<EkzPropertyFlags>(3, F::eDeleted);
    ASSERT_NE(LocalEntry(lClass, 3), nullptr);
    EXPECT_EQ(LocalEntry(lClass, 3)->mFlags.GetMask(), 0);
    EXPECT_EQ(lClass->GetFlags(3), F::eNone);

    EXPECT_EQ(lObject->ChangePropertyItemState<EkzPropertyFlags>(99, F::eOverride), nullptr);
}

TEST_F(EkzPropertyPageTest, SetFlagsInheritTypeOverridesWithTheInheritedBitsAndInheritsBack)
{
    EkzPropertyPage* lClass = ClassPage();
    EkzPropertyPage* lObject = NewPage(lClass);
    lClass->GetPropertyEntry(1)->mFlags.ModifyFlags(Bits(F::eHidden | F::eStatic), true);

    EXPECT_TRUE(lObject->SetFlagsInheritType(F::eOverride, F::eHidden, 1));
    const EkzPropertyEntry* lLocal = LocalEntry(lObject, 1);
    ASSERT_NE(lLocal, nullptr);
    EXPECT_EQ(lLocal->mFlags.GetMask(), F::eHidden);
    // Only the overridden bits are stored: eStatic still comes from the class page.
    EXPECT_EQ(lLocal->mFlags.GetFlags(), F::eHidden);
    EXPECT_EQ(lObject->GetFlags(1), Bits(F::eHidden | F::eStatic));
    // Cleared on the class page after the object overrode eHidden. The object's view loses eStatic
    // as well, which could not happen if the override had stored a copy of all flags instead of
    // the one bit requested.
    lClass->GetPropertyEntry(1)->mFlags.ModifyFlags(F::eStatic, false);
    EXPECT_EQ(lObject->GetFlags(1), F::eHidden);

    // Inheriting a bit the entry does not mask still answers true; the last masked bit
    // going removes the entry.
    EXPECT_TRUE(lObject->SetFlagsInheritType(F::eInherit, F::eAnimatable, 1));
    ASSERT_NE(LocalEntry(lObject, 1), nullptr);
    EXPECT_TRUE(lObject->SetFlagsInheritType(F::eInherit, F::eHidden, 1));
    EXPECT_EQ(LocalEntry(lObject, 1), nullptr);

    // A flag that stops being overridden follows the class page again, also when the
    // override had set it.
    lObject->ChangePropertyItemState<EkzPropertyFlags>(3, F::eOverride)
        ->ModifyFlags(Bits(F::eHidden | F::eUIGroup), true);
    // The override masked eHidden and eUIGroup, both on. Giving eHidden back leaves eUIGroup as
    // the one masked bit, and the class page has eHidden off for P3, so only eUIGroup remains
    // visible.
    EXPECT_TRUE(lObject->SetFlagsInheritType(F::eInherit, F::eHidden, 3));
    EXPECT_EQ(lObject->GetFlags(3), F::eUIGroup);

    // An inherited entry: true, nothing created.
    EXPECT_TRUE(lObject->SetFlagsInheritType(F::eInherit, F::eHidden, 2));
    EXPECT_EQ(LocalEntry(lObject, 2), nullptr);

    // False means that the request had nothing to work on: the id is unknown to the whole chain,
    // or the state is eDeleted, which this method doesn't take. Inheriting what is already
    // inherited is not a failure.
    EXPECT_FALSE(lObject->SetFlagsInheritType(F::eInherit, F::eHidden, 99));
    EXPECT_FALSE(lObject->SetFlagsInheritType(F::eOverride, F::eHidden, 99));
    EXPECT_FALSE(lObject->SetFlagsInheritType(F::eDeleted, F::eHidden, 1));
    // Nothing to override from on a stand-alone page.
    EXPECT_FALSE(lClass->SetFlagsInheritType(F::eOverride, F::eHidden, 1));
}

// ---------------------------------------------------------------------------
// Finding by name

TEST_F(EkzPropertyPageTest, FastFindScansDirectChildrenWithTheCaseAndTypeRules)
{
    EkzPropertyPage* lType = NewPage("Vec", eEkzDouble);
    EkzPropertyPage* lDerivedType = NewPage("Dir", lType);
    EkzPropertyPage* lPage = NewPage("Cls", eEkzUndefined);
    const int lTranslation = AddDouble(lPage, 0, "Lcl Translation", 0);
    const int lDeep = AddDouble(lPage, lTranslation, "Deep", 0);
    const int lPlain = AddDouble(lPage, 0, "Axis", 0);
    const int lTyped = AddOfType(lPage, 0, "Axis", lType);
    const int lDerived = AddOfType(lPage, 0, "Up", lDerivedType);

    struct Case
    {
        int mParent;
        const char* mName;
        EkzPropertyPage* mType;
        bool mCaseSensitive;
        int mExpected;
    };
    const Case lCases[] = {
        {0, "Lcl Translation", nullptr, true, lTranslation},
        {0, "lcl translation", nullptr, true, -1},
        {0, "lcl translation", nullptr, false, lTranslation},
        {0, "Deep", nullptr, true, -1},
        {lTranslation, "Deep", nullptr, true, lDeep},
        {0, "Axis", nullptr, true, lPlain},
        {0, "Axis", lType, true, lTyped},
        {0, "AXIS", lType, false, lTyped},
        // A derived type is not its base.
        {0, "Up", lType, true, -1},
        {0, "Up", lDerivedType, true, lDerived},
        {0, "Missing", nullptr, true, -1},
        {-1, "Cls", nullptr, true, -1},
        {0, nullptr, nullptr, true, -1},
        {lDeep, "x", nullptr, true, -1},
    };
    // "Axis" exists twice on purpose. Without a type the lower id wins; with a type the property
    // must name exactly that page, so the untyped one is passed over. A parent with no children, a
    // null name and the parent id -1 all give -1.
    for (const Case& lCase : lCases)
    {
        SCOPED_TRACE(lCase.mName ? lCase.mName : "<null>");
        EXPECT_EQ(lPage->FastFind(lCase.mParent, lCase.mName, lCase.mType, lCase.mCaseSensitive),
                  lCase.mExpected);
    }

    // An instance finds its parent's properties and its own.
    EkzPropertyPage* lObject = NewPage(lPage);
    const int lOwn = AddDouble(lObject, 0, "Own", 0);
    EXPECT_EQ(lObject->FastFind(0, "Axis", nullptr, true), lPlain);
    EXPECT_EQ(lObject->FastFind(0, "own", nullptr, false), lOwn);
    EXPECT_EQ(lPage->FastFind(0, "Own", nullptr, true), -1);
}

TEST_F(EkzPropertyPageTest, TheActiveNameIndexIsTrustedAndExact)
{
    EkzPropertyPage* lType = NewPage("Vec", eEkzDouble);
    EkzPropertyPage* lOther = NewPage("Other", eEkzDouble);
    EkzPropertyPage* lClass = NewPage("Cls", eEkzUndefined);
    const int lFirst = AddOfType(lClass, 0, "Twin", lOther);
    const int lSecond = AddOfType(lClass, 0, "Twin", lType);
    const int lName = AddDouble(lClass, 0, "Name", 0);
    EkzPropertyPage* lObject = NewPage(lClass);

    EXPECT_FALSE(lObject->IsNameIndexActive());
    lObject->BeginCreateOrFindProperty();
    EXPECT_TRUE(lObject->IsNameIndexActive());
    EXPECT_EQ(lObject->FastFind(0, "Name", nullptr, true), lName);
    // The index keeps entries under parent id and name, and the root's parent id is -1, so the
    // root can be found here. The plain scan answers -1 for that parent.
    EXPECT_EQ(lObject->FastFind(-1, "Cls", nullptr, true), 0);
    // Another case fails even when asked without case.
    EXPECT_EQ(lObject->FastFind(0, "name", nullptr, false), -1);
    // A repeated key keeps the first id; a type mismatch falls back to the scan.
    EXPECT_EQ(lObject->FastFind(0, "Twin", nullptr, true), lFirst);
    EXPECT_EQ(lObject->FastFind(0, "Twin", lType, true), lSecond);

    // Properties added here while the index is active are indexed; the parent page's are not.
    const int lAdded = AddDouble(lObject, 0, "Added", 0);
    const int lAddedAbove = AddDouble(lClass, 0, "Above", 0);
    EXPECT_EQ(lObject->FastFind(0, "Added", nullptr, true), lAdded);
    // An open index is final about a name it doesn't hold: no scan follows, so the property just
    // added to the class page stays unseen until the index is closed. Only a type mismatch on a
    // name it does hold leads to a scan.
    EXPECT_EQ(lObject->FastFind(0, "Above", nullptr, true), -1);

    // A second Begin does not count: the first End closes the index.
    lObject->BeginCreateOrFindProperty();
    lObject->EndCreateOrFindProperty();
    EXPECT_FALSE(lObject->IsNameIndexActive());
    lObject->EndCreateOrFindProperty();
    EXPECT_EQ(lObject->FastFind(0, "name", nullptr, false), lName);
    EXPECT_EQ(lObject->FastFind(0, "Above", nullptr, true), lAddedAbove);

    // A page that holds no name at all has no index to trust.
    EkzPropertyPage* lBare = NewPage(lClass);
    lClass->GetPropertyEntry(0)->SetInfo(nullptr);
    // The entry count is the highest id plus one, so the loop may meet gaps. Here id 4 was taken
    // by "Added" on lObject and has no entry on lClass, which is why the entry is tested before it
    // is used.
    for (int lId = 1; lId < lClass->GetPropertyEntryCount(); ++lId)
        if (EkzPropertyEntry* lEntry = lClass->GetPropertyEntry(lId))
            lEntry->SetInfo(nullptr);
    lBare->BeginCreateOrFindProperty();
    EXPECT_FALSE(lBare->IsNameIndexActive());
    lBare->EndCreateOrFindProperty();
}

// An instance without names of its own can use an index kept with the class page, so that index
// has to follow each change to the page's names. "B" is used under the root and again under "A" to
// show that the parent is part of the key.
TEST_F(EkzPropertyPageTest, FreshInstancesShareTheClassIndexWhichFollowsTheClassPage)
{
    EkzPropertyPage* lClass = NewPage("Cls", eEkzUndefined);
    const int lA = AddDouble(lClass, 0, "A", 0);
    const int lB = AddDouble(lClass, 0, "B", 0);
    const int lInner = AddDouble(lClass, lA, "B", 0);
    EkzPropertyPage* lFirst = NewPage(lClass);
    EkzPropertyPage* lSecond = NewPage(lClass);

    // Looked up out of creation order, then in it, the answers are the same.
    const char* const kOrder[] = {"B", "A", "B", "A"};
    // Each round takes another instance, so the second one meets an index the first has already
    // used and closed.
    for (int lRound = 0; lRound < 2; ++lRound)
    {
        EkzPropertyPage* lPage = lRound == 0 ? lFirst : lSecond;
        lPage->BeginCreateOrFindProperty();
        EXPECT_TRUE(lPage->IsNameIndexActive());
        for (const char* lName : kOrder)
            EXPECT_EQ(lPage->FastFind(0, lName, nullptr, true), lName[0] == 'A' ? lA : lB) << lName;
        EXPECT_EQ(lPage->FastFind(lA, "B", nullptr, true), lInner);
        EXPECT_EQ(lPage->FastFind(0, "C", nullptr, true), -1);
        lPage->EndCreateOrFindProperty();
    }

    // A property that leaves the class page is gone for the next instance's index too.
    lClass->ChangePropertyEntryState(lB, EkzPropertyFlags::eDeleted);
    // The index kept from the rounds above still had "B" under the root. An open index is believed
    // without a scan, so a stale one would return the id of a removed property. The "B" under "A"
    // must be unaffected.
    lFirst->BeginCreateOrFindProperty();
    EXPECT_EQ(lFirst->FastFind(0, "B", nullptr, true), -1);
    EXPECT_EQ(lFirst->FastFind(lA, "B", nullptr, true), lInner);
    lFirst->EndCreateOrFindProperty();

    // So is a name taken from an entry, and one given to it.
    lClass->GetPropertyEntry(lInner)->SetInfo(nullptr);
    lSecond->BeginCreateOrFindProperty();
    EXPECT_EQ(lSecond->FastFind(lA, "B", nullptr, true), -1);
    lSecond->EndCreateOrFindProperty();
    lClass->GetPropertyEntry(lInner)->SetInfo(EkzPropertyInfo::Create("Renamed", eEkzDouble));
    lSecond->BeginCreateOrFindProperty();
    EXPECT_EQ(lSecond->FastFind(lA, "Renamed", nullptr, true), lInner);
    lSecond->EndCreateOrFindProperty();

    // An instance holding names of its own indexes them with the inherited ones.
    const int lOwn = AddDouble(lFirst, 0, "Own", 0);
    lFirst->BeginCreateOrFindProperty();
    EXPECT_EQ(lFirst->FastFind(0, "Own", nullptr, true), lOwn);
    EXPECT_EQ(lFirst->FastFind(0, "A", nullptr, true), lA);
    lFirst->EndCreateOrFindProperty();
}

TEST_F(EkzPropertyPageTest, PropertiesAddedToTheClassPageAfterItsIndexWasBuiltAreFoundByLaterInstances)
{
    EkzPropertyPage* lClass = NewPage("Cls", eEkzUndefined);
    const int lA = AddDouble(lClass, 0, "A", 0);
    const int lB = AddDouble(lClass, 0, "B", 0);
    // The class page's index is built here, then the class takes more properties.
    EkzPropertyPage* lEarly = NewPage(lClass);
    lEarly->BeginCreateOrFindProperty();
    // This lookup makes sure the kept index is built and in use before the class page grows. If
    // the three adds below did not reach it, a later instance would get -1 for them, as an open
    // index does not scan after a miss.
    EXPECT_EQ(lEarly->FastFind(0, "A", nullptr, true), lA);
    lEarly->EndCreateOrFindProperty();
    const int lLate = AddDouble(lClass, 0, "Late", 0);
    const int lLater = AddDouble(lClass, 0, "Later", 0);
    const int lInner = AddDouble(lClass, lA, "Inner", 0);

    struct Case
    {
        int mParent;
        const char* mName;
        int mExpected;
    };
    // Out of creation order, so that no answer comes from the next one in line.
    const Case lCases[] = {
        {0, "Later", lLater}, {lA, "Inner", lInner}, {0, "Late", lLate},
        {0, "B", lB},         {0, "Inner", -1},      {0, "A", lA},
    };
    EkzPropertyPage* lFresh = NewPage(lClass);
    lFresh->BeginCreateOrFindProperty();
    ASSERT_TRUE(lFresh->IsNameIndexActive());
    for (const Case& lCase : lCases)
        EXPECT_EQ(lFresh->FastFind(lCase.mParent, lCase.mName, nullptr, true), lCase.mExpected) << lCase.mName;
    // Once the index is closed the lookups scan the pages, so running the same cases again
    // compares the index with an independent answer.
    lFresh->EndCreateOrFindProperty();
    // Without the index the same answers.
    for (const Case& lCase : lCases)
        EXPECT_EQ(lFresh->FastFind(lCase.mParent, lCase.mName, nullptr, true), lCase.mExpected) << lCase.mName;
}

TEST_F(EkzPropertyPageTest, TheNameIndexHoldsMemoryOnlyWhileOpen)
{
    EkzPropertyPage* lClass = ClassPage();
    EkzPropertyPage* lFresh = NewPage(lClass);
    EkzPropertyPage* lNamed = NewPage(lClass);
    const int lOwn = AddDouble(lNamed, 0, "Own", 0);
    // The class page's kept index, once built, stays with the class page.
    lFresh->BeginCreateOrFindProperty();
    // One round of opening and closing builds the class page's index, so that its blocks are part
    // of lHeld. Otherwise the first pass of the loop would look as if it had left memory behind.
    lFresh->EndCreateOrFindProperty();
    const int lHeld = Live();
    // lFresh has no names of its own and lNamed has one, so both ways of opening are covered.
    // lFresh comes a second time to show that the index used for lNamed leaves no trace in what
    // lFresh finds.
    for (EkzPropertyPage* lPage : {lFresh, lNamed, lFresh})
    {
        lPage->BeginCreateOrFindProperty();
        EXPECT_TRUE(lPage->IsNameIndexActive());
        EXPECT_EQ(lPage->FastFind(0, "P3", nullptr, true), 3);
        EXPECT_EQ(lPage->FastFind(0, "Own", nullptr, true), lPage == lNamed ? lOwn : -1);
        lPage->EndCreateOrFindProperty();
        EXPECT_EQ(Live(), lHeld);
    }

    // Out of memory while opening: an index opens whole or not at all, and lookups still answer.
    for (EkzPropertyPage* lPage : {lFresh, lNamed})
    {
        bool lThrew = false;
        // With no block allowed, opening either throws or manages without allocating, and the test
        // accepts both. What it rules out is a mix: an index that is active after a throw, or
        // inactive although nothing was thrown.
        Limit(0);
        try
        {
            lPage->BeginCreateOrFindProperty();
        }
        catch (const std::bad_alloc&)
        {
            lThrew = true;
        }
        Unlimit();
        EXPECT_EQ(lPage->IsNameIndexActive(), !lThrew);
        EXPECT_EQ(lPage->FastFind(0, "P3", nullptr, true), 3);
        EXPECT_EQ(lPage->FastFind(0, "Own", nullptr, true), lPage == lNamed ? lOwn : -1);
        // Called even if opening failed, which shows that closing an index that is not open does
        // no harm.
        lPage->EndCreateOrFindProperty();
        EXPECT_EQ(Live(), lHeld);
    }
}

TEST_F(EkzPropertyPageTest, FindFollowsSeparatedPathsApplyingTheTypeToTheLastPart)
{
    EkzPropertyPage* lType = NewPage("Vec", eEkzDouble);
    EkzPropertyPage* lPage = NewPage("Cls", eEkzUndefined);
    const int lA = AddDouble(lPage, 0, "A", 0);
    const int lB = AddDouble(lPage, lA, "B", 0);
    const int lTypedB = AddOfType(lPage, lA, "B", lType);
    const int lC = AddDouble(lPage, lB, "C", 0);
    const int lOther = AddDouble(lPage, 0, "Other", 0);
    const int lEmpty = AddDouble(lPage, lOther, "", 0);

    struct Case
    {
        const char* mName;
        const char* mSeparators;
        EkzPropertyPage* mType;
        bool mCaseSensitive;
        int mExpected;
    };
    const Case lCases[] = {
        {"A|B", "|", nullptr, true, lB},        {"A|B|C", "|", nullptr, true, lC},
        {"A/B|C", "|/", nullptr, true, lC},     {"a|b", "|", nullptr, false, lB},
        {"a|b", "|", nullptr, true, -1},        {"A|B", "|", lType, true, lTypedB},
        {"A|B|C", "|", lType, true, -1},        {"A|", "|", nullptr, true, -1},
        {"Other|", "|", nullptr, true, lEmpty}, {"Nope|B", "|", nullptr, true, -1},
        {"A|B", nullptr, nullptr, true, -1},    {"A|B", "", nullptr, true, -1},
        {"A", "|", nullptr, true, lA},          {"|A", "|", nullptr, true, -1},
    };
    // The separators are a set of single characters, so "A/B|C" splits at both. Parts before the
    // last are matched by name alone, and "A|B|C" therefore goes through the first B. The type
    // applies to the last part only: "A|B" with lType skips that B and gives the typed one. A null
    // separator string means that the name is not split.
    for (const Case& lCase : lCases)
    {
        SCOPED_TRACE(lCase.mName);
        EXPECT_EQ(lPage->Find(0, lCase.mName, lCase.mType, lCase.mCaseSensitive, lCase.mSeparators),
                  lCase.mExpected);
    }
    EXPECT_EQ(lPage->Find(0, nullptr, nullptr, true, "|"), -1);

    // A long path is walked part by part.
    int lParent = 0;
    std::string lPath;
    for (int i = 0; i < 2000; ++i)
    {
        // Each new property becomes the parent of the next, so all levels have the same name and a
        // single child. Ids 1 to 6 are taken above, the chain runs from 7 to 2006, and only a walk
        // through all 2000 parts ends at 2006.
        lParent = AddDouble(lPage, lParent, "n", 0);
        lPath += i ? "|n" : "n";
    }
    EXPECT_EQ(lPage->Find(0, lPath.c_str(), nullptr, true, "|"), lParent);
}

// ---------------------------------------------------------------------------
// Connections

TEST_F(EkzPropertyPageTest, ConnectingMakesRecordsLocalToBothPages)
{
    EkzPropertyPage* lClass = ClassPage();
    EkzPropertyPage* lDst = NewPage(lClass);
    EkzPropertyPage* lSrc = NewPage(lClass);

    // The class page's own record is never used for an object's link.
    ASSERT_TRUE(lClass->ConnectSrc(1, lClass, 2));
    // Both instances inherit this record for P1. If the connect below used it, the link would
    // belong to the class page and be seen by every instance, so new local records are expected.
    EkzPropertyConnect* lClassRecord = lClass->GetPropertyItem<EkzPropertyConnect>(1);
    ASSERT_NE(lClassRecord, nullptr);

    ASSERT_TRUE(lDst->ConnectSrc(1, lSrc, 2, EkzConnection::eData));
    EkzPropertyEntry* lDstEntry = LocalEntry(lDst, 1);
    EkzPropertyEntry* lSrcEntry = LocalEntry(lSrc, 2);
    ASSERT_NE(lDstEntry, nullptr);
    ASSERT_NE(lSrcEntry, nullptr);
    EkzPropertyConnect* lDstRecord = lDstEntry->mConnect;
    EkzPropertyConnect* lSrcRecord = lSrcEntry->mConnect;
    ASSERT_NE(lDstRecord, nullptr);
    ASSERT_NE(lSrcRecord, nullptr);
    EXPECT_NE(lDstRecord, lClassRecord);
    EXPECT_EQ(lDstRecord->mPage, lDst);
    EXPECT_EQ(lDstRecord->mId, 1);
    EXPECT_EQ(lSrcRecord->mPage, lSrc);
    EXPECT_EQ(lSrcRecord->mId, 2);
    EXPECT_EQ(lDstRecord->mRef, 1);
    // The entries hold only the records: infos and values are still the class page's.
    EXPECT_EQ(lDstEntry->mInfo, nullptr);
    EXPECT_EQ(lDstEntry->mValue, nullptr);
    EXPECT_EQ(lDstEntry->mParentId, 0);

    ASSERT_EQ(lDstRecord->mConnectionPoint.GetSrcCount(), 1);
    EkzConnectionPoint* lListed = lDstRecord->mConnectionPoint.GetSrc(0);
    EXPECT_EQ(lListed, &lSrcRecord->mConnectionPoint);
    EXPECT_EQ(lDstRecord->mConnectionPoint.GetSrcType(0), EkzConnection::eData);
    // A listed end point leads back to its property.
    const EkzPropertyConnect* lBack = static_cast<const EkzPropertyConnect*>(lListed->GetUserData());
    EXPECT_EQ(lBack->mPage, lSrc);
    EXPECT_EQ(lBack->mId, 2);
    EXPECT_EQ(lSrcRecord->mConnectionPoint.GetDstCount(), 1);
    // The class page's record still has just the link made at the start, so connecting its
    // instances did not reach it.
    EXPECT_EQ(lClassRecord->mConnectionPoint.GetSrcCount(), 1);

    // Existing records are reused.
    ASSERT_TRUE(lDst->ConnectSrc(1, lSrc, 3));
    EXPECT_EQ(LocalEntry(lDst, 1)->mConnect, lDstRecord);
    EXPECT_EQ(lDstRecord->mConnectionPoint.GetSrcCount(), 2);

    // Without an entry at either end nothing is linked or created.
    EXPECT_FALSE(lDst->ConnectSrc(4, lSrc, 99));
    EXPECT_EQ(LocalEntry(lDst, 4), nullptr);
    EXPECT_FALSE(lDst->ConnectSrc(99, lSrc, 4));
    EXPECT_EQ(LocalEntry(lSrc, 4), nullptr);
    EXPECT_FALSE(lDst->ConnectSrc(4, nullptr, 4));
    EXPECT_EQ(LocalEntry(lDst, 4), nullptr);

    // Destroying a page unlinks its records from the far ends.
    DeletePage(lSrc);
    // Two links led to lSrc, from its properties 2 and 3. Both are gone from the surviving record,
    // so no pointer to a destroyed connection point remains in its list.
    EXPECT_EQ(lDstRecord->mConnectionPoint.GetSrcCount(), 0);
}

TEST_F(EkzPropertyPageTest, InWipeModeRecordsForgetTheirLinksWithoutTouchingTheFarEnd)
{
    EkzPropertyPage* lClass = ClassPage();
    EkzPropertyPage* lDst = NewPage(lClass);
    EkzPropertyPage* lSrc = NewPage(lClass);
    ASSERT_TRUE(lDst->ConnectSrc(1, lSrc, 2));
    const EkzPropertyConnect* lDstRecord = LocalEntry(lDst, 1)->mConnect;

    EXPECT_FALSE(EkzObject::GetWipeMode());
    EkzObject::SetWipeMode(true);
    EXPECT_TRUE(EkzObject::GetWipeMode());
    DeletePage(lSrc);
    // The far end still lists the gone point: wipe mode is for tearing both down.
    EXPECT_EQ(lDstRecord->mConnectionPoint.GetSrcCount(), 1);
    // Must happen while wipe mode is still on. The record on lDst lists a point that no longer
    // exists, and an ordinary deletion would follow that link in order to undo it. For the same
    // reason the check above reads the count and never the listed point.
    DeletePage(lDst);
    EkzObject::SetWipeMode(false);
}

// ---------------------------------------------------------------------------
// Pushing and destroying

TEST_F(EkzPropertyPageTest, PushMovesInfosValuesAndFlagsUpAndKeepsTheConnections)
{
    EkzPropertyPage* lClass = NewPage("Cls", eEkzUndefined);
    EkzPropertyPage* lObject = NewPage(lClass);
    EkzPropertyPage* lPeer = NewPage("Peer", eEkzUndefined);
    const int lPeerProp = AddDouble(lPeer, 0, "Out", 0);
    std::vector<int> lIds;
    std::vector<EkzPropertyInfo*> lInfos;
    std::vector<EkzPropertyValue*> lValues;
    for (int i = 1; i <= 3; ++i)
    {
        lIds.push_back(AddDouble(lObject, 0, ("P" + std::to_string(i)).c_str(), 10.0 * i));
        // The addresses are noted before the push so that the test can tell a move from a copy:
        // the class page must end up with these very objects, each still at a count of 1.
        lInfos.push_back(lObject->GetPropertyItem<EkzPropertyInfo>(lIds.back()));
        lValues.push_back(lObject->GetPropertyItem<EkzPropertyValue>(lIds.back()));
    }
    LocalEntry(lObject, lIds[0])->mFlags.ModifyFlags(F::eAnimatable, true);
    ASSERT_TRUE(lObject->ConnectSrc(lIds[1], lPeer, lPeerProp));
    EkzPropertyConnect* lRecord = LocalEntry(lObject, lIds[1])->mConnect;

    lObject->PushPropertiesToParentInstance();

    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        const EkzPropertyEntry* lUp = LocalEntry(lClass, lIds[i]);
        ASSERT_NE(lUp, nullptr);
        EXPECT_EQ(lUp->mInfo, lInfos[i]);
        EXPECT_EQ(lUp->mValue, lValues[i]);
        EXPECT_EQ(lUp->mInfo->mRef, 1);
        EXPECT_EQ(lUp->mValue->GetRef(), 1);
        EXPECT_EQ(lUp->mParentId, 0);
        EXPECT_EQ(lUp->mFlags.GetMask(), F::eAllFlags);
        EXPECT_EQ(lUp->mConnect, nullptr);
        // The object no longer holds a value for these ids and reads 10, 20 and 30 through its
        // parent. To a reader of the object nothing has changed.
        EXPECT_EQ(ValueOf(lObject, lIds[i]), 10.0 * (i + 1));
    }
    EXPECT_EQ(lClass->GetFlags(lIds[0]), F::eAnimatable);
    EXPECT_EQ(lObject->GetFlags(lIds[0]), F::eAnimatable);
    // Only the connected property keeps an entry on the object, holding just its record.
    EXPECT_EQ(LocalEntry(lObject, lIds[0]), nullptr);
    EXPECT_EQ(LocalEntry(lObject, lIds[2]), nullptr);
    const EkzPropertyEntry* lKept = LocalEntry(lObject, lIds[1]);
    ASSERT_NE(lKept, nullptr);
    // The record stays because it stands for this object's end of the link: it carries the
    // object's page, and the peer lists its connection point. Moved up, it would turn one object's
    // link into one of the class.
    EXPECT_EQ(lKept->mConnect, lRecord);
    EXPECT_EQ(lKept->mInfo, nullptr);
    EXPECT_EQ(lKept->mValue, nullptr);
    EXPECT_EQ(lKept->mFlags.GetMask(), 0);
    EXPECT_EQ(lRecord->mConnectionPoint.GetSrcCount(), 1);
    EXPECT_EQ(LocalEntry(lObject, 0), nullptr);
    EXPECT_EQ(NameOf(lClass, 0), "Cls");

    // A later object shares them.
    EkzPropertyPage* lSecond = NewPage(lClass);
    EXPECT_EQ(lSecond->FastFind(0, "P3", nullptr, true), lIds[2]);
    EXPECT_EQ(ValueOf(lSecond, lIds[2]), 30.0);

    // Without a parent page there is nothing to push to.
    lPeer->PushPropertiesToParentInstance();
    // The peer is stand-alone, so the call must leave its entries in place and not strip them.
    EXPECT_NE(LocalEntry(lPeer, lPeerProp), nullptr);
}

// Covers entries that hold only part of a property. Pushing moves what an entry has and leaves the
// parent's other items as they were; taking over the null pointers too would cost the class page
// its names and values.
TEST_F(EkzPropertyPageTest, PushOfAPartialOverrideKeepsTheParentsOtherItems)
{
    EkzPropertyPage* lClass = ClassPage();
    lClass->GetPropertyEntry(1)->mFlags.ModifyFlags(Bits(F::eAnimatable | F::eStatic), true);
    EkzPropertyPage* lObject = NewPage(lClass);
    EkzPropertyInfo* lRootInfo = lClass->GetPropertyItem<EkzPropertyInfo>(0);
    EkzPropertyInfo* lInfo = lClass->GetPropertyItem<EkzPropertyInfo>(1);
    EkzPropertyValue* lValue = lClass->GetPropertyItem<EkzPropertyValue>(1);

    // The object overrides the root's flags and one flag of P1: entries without info or value.
    lObject->ChangePropertyItemState<EkzPropertyFlags>(0, F::eOverride)->ModifyFlags(F::eHidden, true);
    lObject->ChangePropertyItemState<EkzPropertyFlags>(1, F::eOverride)->ModifyFlags(F::eStatic, false);
    // And the value of P2.
    EkzPropertyValue* lOverride = lObject->ChangePropertyItemState<EkzPropertyValue>(2, F::eOverride);
    const double lSeven = 7.0;
    lOverride->Set(&lSeven, eEkzDouble);

    lObject->PushPropertiesToParentInstance();

    EXPECT_EQ(lClass->GetPropertyItem<EkzPropertyInfo>(0), lRootInfo);
    EXPECT_EQ(NameOf(lClass, 0), "Cls");
    EXPECT_NE(lClass->GetPropertyItem<EkzPropertyValue>(0), nullptr);
    EXPECT_EQ(lClass->GetPropertyItem<EkzPropertyInfo>(1), lInfo);
    EXPECT_EQ(lClass->GetPropertyItem<EkzPropertyValue>(1), lValue);
    // Only the bits the object had masked are carried up. The class had eAnimatable and eStatic
    // on, the object masked eStatic off, and so eAnimatable is left.
    EXPECT_EQ(lClass->GetFlags(1), F::eAnimatable);
    EXPECT_EQ(lClass->GetFlags(0) & F::eHidden, F::eHidden);
    // The override object itself has replaced the class page's value of P2, so 2.0 becomes 7.0 for
    // the class page and for any instance that doesn't override it.
    EXPECT_EQ(lClass->GetPropertyItem<EkzPropertyValue>(2), lOverride);
    EXPECT_EQ(ValueOf(lClass, 2), 7.0);
    // None of the object's entries has a record to keep, so all of them are empty after the push
    // and are removed. The object is back to inheriting everything, its own root flags included.
    for (int i = 0; i <= 5; ++i)
        EXPECT_EQ(LocalEntry(lObject, i), nullptr) << i;
    EXPECT_EQ(ValueOf(lObject, 2), 7.0);
}

// A page that goes leaves each direct instance able to stand without it. The instance receives
// copies of all it used to inherit, merged with what it had overridden, and has no parent
// afterwards.
TEST_F(EkzPropertyPageTest, DestroyingAPageLeavesItsInstancesStandingAloneWithCopies)
{
    EkzPropertyPage* lType = NewPage("Vec", eEkzDouble);
    EkzPropertyPage* lClass = ClassPage();
    const int lTyped = AddOfType(lClass, 0, "Dir", lType, false);
    EkzPropertyInfo* lInfo1 = lClass->GetPropertyItem<EkzPropertyInfo>(1);
    lInfo1->mLabel = "First";
    lInfo1->mUserTag = 3;
    lClass->GetPropertyEntry(1)->mFlags.ModifyFlags(Bits(F::eAnimatable | F::eHidden), true);
    EkzPropertyPage* lObject = NewPage(lClass);
    EkzPropertyPage* lPeer = NewPage(lClass);
    // An instance of the object and not of the class page. It stays attached to lObject when
    // lClass goes and needs no copies, since lObject then holds everything itself.
    EkzPropertyPage* lClone = NewPage(lObject);

    // The object's own state: a value of P2, a flag of P1, a link to the peer.
    const double lTwenty = 20.0;
    lObject->ChangePropertyItemState<EkzPropertyValue>(2, F::eOverride)->Set(&lTwenty, eEkzDouble);
    lObject->ChangePropertyItemState<EkzPropertyFlags>(1, F::eOverride)->ModifyFlags(F::eHidden, false);
    ASSERT_TRUE(lObject->ConnectSrc(3, lPeer, 4));
    const int lCount = lClass->GetPropertyEntryCount();
    // The flags as the object sees them through the chain, noted while the class page still
    // exists. The same view must come from the object's own entries later. The clone overrides
    // nothing, so it is compared with the same list.
    std::vector<F::EFlags> lSeen;
    for (int i = 0; i < lCount; ++i)
        lSeen.push_back(lObject->GetFlags(i));

    DeletePage(lClass);

    for (EkzPropertyPage* lInstance : {lObject, lPeer})
        EXPECT_EQ(lInstance->GetInstanceOf(), nullptr);
    EXPECT_EQ(lClone->GetInstanceOf(), lObject);
    EXPECT_EQ(lObject->GetPropertyEntryCount(), lCount);
    for (int i = 0; i < lCount; ++i)
    {
        SCOPED_TRACE(i);
        const EkzPropertyEntry* lEntry = LocalEntry(lObject, i);
        ASSERT_NE(lEntry, nullptr);
        ASSERT_NE(lEntry->mInfo, nullptr);
        ASSERT_NE(lEntry->mValue, nullptr);
        // A count of 1 shows that the two instances received separate infos and don't share one.
        // Either of them can be changed or deleted without affecting the other.
        EXPECT_EQ(lEntry->mInfo->mRef, 1);
        EXPECT_EQ(lEntry->mParentId, i == 0 ? -1 : 0);
        EXPECT_EQ(lEntry->mFlags.GetMask(), F::eAllFlags);
        // What the object saw, its own flag overrides included.
        EXPECT_EQ(lObject->GetFlags(i), lSeen[i]);
        EXPECT_EQ(lClone->GetFlags(i), lSeen[i]);
    }
    EXPECT_EQ(NameOf(lObject, 0), "Cls");
    EXPECT_EQ(NameOf(lObject, 5), "P5");
    EXPECT_EQ(lObject->GetPropertyItem<EkzPropertyInfo>(5)->GetType(), eEkzDouble);
    EXPECT_EQ(lObject->GetPropertyItem<EkzPropertyInfo>(lTyped)->mTypeInfo, lType);
    EXPECT_EQ(lObject->GetPropertyItem<EkzPropertyInfo>(lTyped)->GetType(), eEkzDouble);
    // Names and types only: the label and user tag stay behind.
    EXPECT_TRUE(lObject->GetPropertyItem<EkzPropertyInfo>(1)->mLabel.IsEmpty());
    EXPECT_EQ(lObject->GetPropertyItem<EkzPropertyInfo>(1)->mUserTag, 0);
    // The class had eAnimatable and eHidden on, and the object had overridden eHidden to off, so
    // the merged result is eAnimatable. The peer had overridden nothing and keeps both.
    EXPECT_EQ(lObject->GetFlags(1), F::eAnimatable);
    EXPECT_EQ(lPeer->GetFlags(1), Bits(F::eAnimatable | F::eHidden));
    EXPECT_EQ(ValueOf(lObject, 2), 20.0);
    EXPECT_EQ(ValueOf(lObject, 4), 4.0);
    EXPECT_EQ(ValueOf(lPeer, 2), 2.0);
    EXPECT_NE(lObject->GetPropertyItem<EkzPropertyValue>(4), lPeer->GetPropertyItem<EkzPropertyValue>(4));

    // The object's own link survives; the family still shares one id counter.
    const EkzPropertyConnect* lRecord = LocalEntry(lObject, 3)->mConnect;
    ASSERT_NE(lRecord, nullptr);
    // Both ends of this link are records on lObject and lPeer, not on the deleted page, so its
    // destruction has no link of theirs to undo.
    EXPECT_EQ(lRecord->mConnectionPoint.GetSrcCount(), 1);
    const int lNext = AddDouble(lObject, 0, "New", 0);
    EXPECT_EQ(AddDouble(lPeer, 0, "New", 0), lNext + 1);
    EXPECT_EQ(AddDouble(lClone, 0, "New", 0), lNext + 2);
}

TEST_F(EkzPropertyPageTest, APageTakenFromTheMiddleOfAFamilyLeavesTheRestNumberingTogether)
{
    EkzPropertyPage* lClass = ClassPage();
    EkzPropertyPage* lObject = NewPage(lClass);
    EkzPropertyPage* lClone = NewPage(lObject);
    EkzPropertyPage* lCloneOfClone = NewPage(lClone);
    // Reads the id that the next add will take without using it up, so asking from another page of
    // the family gives the same number. With the five class properties it is 6.
    const int lFirst = lClass->GetNextId();
    EXPECT_EQ(lCloneOfClone->GetNextId(), lFirst);

    // The middle page goes: the page below it stands alone with copies, and every page left
    // still takes ids from the one counter.
    DeletePage(lClone);
    EXPECT_EQ(lCloneOfClone->GetInstanceOf(), nullptr);
    EXPECT_EQ(AddDouble(lObject, 0, "A", 0), lFirst);
    EXPECT_EQ(AddDouble(lCloneOfClone, 0, "B", 0), lFirst + 1);
    EXPECT_EQ(AddDouble(lClass, 0, "C", 0), lFirst + 2);
    // A, B and C took 6, 7 and 8 on three different pages, one of which has lost its link to the
    // others. The page asked here sees 9, so there is still one counter and not a copy for each
    // page.
    EXPECT_EQ(lObject->GetNextId(), lFirst + 3);

    // The class page goes first, then the page that was its instance: the counter lives on
    // in whichever page still holds it, and goes with the last (the fixture counts blocks).
    DeletePage(lClass);
    EXPECT_EQ(AddDouble(lCloneOfClone, 0, "D", 0), lFirst + 3);
    DeletePage(lObject);
    EXPECT_EQ(AddDouble(lCloneOfClone, 0, "E", 0), lFirst + 4);
    EXPECT_EQ(lCloneOfClone->GetNextId(), lFirst + 5);
}

TEST_F(EkzPropertyPageTest, ReleasingAnInfoFreesItsLimitsAndEnumerationList)
{
    EkzPropertyPage* lPage = NewPage("Cls", eEkzUndefined);
    EkzPropertyInfo* lInfo = EkzPropertyInfo::Create("Mode", eEkzEnum);
    EXPECT_EQ(lInfo->mRef, 0);
    EXPECT_EQ(lInfo->mUserData, nullptr);
    EXPECT_EQ(lInfo->mFilter, nullptr);
    EXPECT_EQ(lInfo->mEnumList, nullptr);
    for (int i = 0; i < EkzPropertyInfo::eValueCount; ++i)
        EXPECT_EQ(lInfo->mMinMaxValue[i], nullptr);
    // The info releases these when its last reference goes, so they have to come from the
    // library's own allocators: EkzMalloc for the limits and EkzNew for the list. If any were
    // forgotten, the block count at teardown would show it.
    lInfo->mMinMaxValue[EkzPropertyInfo::eValueMin] = EkzMalloc(sizeof(int));
    lInfo->mMinMaxValue[EkzPropertyInfo::eValueSoftMax] = EkzMalloc(sizeof(int));
    lInfo->mEnumList = EkzNew<EkzStringList>();
    lInfo->mEnumList->Add("A");
    const int lId = lPage->Add(0, lInfo, EkzPropertyValue::Create(nullptr, eEkzEnum), nullptr);
    EXPECT_EQ(lInfo->mRef, 1);

    // Shared by a second page: released once both let go.
    EkzPropertyPage* lOther = NewPage("Other", eEkzUndefined);
    lOther->Add(0, lInfo, nullptr, nullptr);
    EXPECT_EQ(lInfo->mRef, 2);
    lPage->ChangePropertyEntryState(lId, F::eDeleted);
    // Dropping the first page's entry takes away one reference only, and the info must remain
    // readable for lOther. The second reference goes when teardown deletes that page, and the
    // limits and the list go with it.
    EXPECT_EQ(lInfo->mRef, 1);
    EXPECT_STREQ(lInfo->GetName(), "Mode");
}

TEST_F(EkzPropertyPageTest, TheStandAloneCountFollowsClassPagesButNotTheirInstances)
{
    EkzPropertyPage* lClass = ClassPage();
    EkzPropertyPage* lObject = NewPage(lClass);
    const double lTen = 10.0;
    // mCounted says whether the step has to move the counter. The steps run in order on the same
    // two pages, so the later ones start from what the earlier ones changed.
    struct Step
    {
        const char* mName;
        std::function<void()> mRun;
        bool mCounted;
    };
    const Step kSteps[] = {
        {"a value of an instance", [&]() { EkzPropertyHandle(lObject, 2).Set(&lTen, eEkzDouble, true); },
         false},
        {"a flag of an instance",
         [&]() { EkzPropertyHandle(lObject, 3).ModifyFlags(F::eHidden, true); }, false},
        {"a property of an instance", [&]() { AddDouble(lObject, 0, "Own", 1.0); }, false},
        {"an instance going", [&]() { DeletePage(NewPage(lClass)); }, false},
        {"a value of the class page", [&]() { EkzPropertyHandle(lClass, 2).Set(&lTen, eEkzDouble, true); },
         true},
        {"a flag of the class page", [&]() { EkzPropertyHandle(lClass, 3).ModifyFlags(F::eHidden, true); },
         true},
        {"a property of the class page", [&]() { AddDouble(lClass, 0, "More", 1.0); }, true},
        {"a stand-alone page going", [&]() { DeletePage(NewPage("Other", eEkzUndefined)); }, true},
    };
    for (const Step& lStep : kSteps)
    {
        SCOPED_TRACE(lStep.mName);
        const EkzUInt64 lBefore = EkzPropertyPage::GetStandAloneChangeCount();
        lStep.mRun();
        // Only a change is tested and not its size, since one step may count more than once. The
        // counter is static and shared by all pages, so it is read immediately before and after
        // the step and has no expected absolute value.
        EXPECT_EQ(EkzPropertyPage::GetStandAloneChangeCount() != lBefore, lStep.mCounted);
    }
}

} // namespace

// What a page keeps for the pages read through it (its instances, bindings, wide ids) lives
// as long as any of them does: each comes and goes on its own, and a page left holding none of
// them holds no more blocks than before it had any. A first instance refused memory is no
// instance at all.
TEST_F(EkzPropertyPageOutOfMemory, InstancesBindingsAndWideIdsComeAndGoEachOnItsOwn)
{
    EkzPropertyPage* lClass = ClassPage();
    EkzPropertyPage* lObject = NewPage(lClass);
    // Measured when lObject is an instance but has no instance itself. After each attempt below
    // the count must return to this number, so the storage for listing instances has to go when
    // the last one does.
    const int lBare = Live();

    bool lMade = false;
    for (int lBlocks = 0; !lMade && lBlocks < 20; ++lBlocks)
    {
        SCOPED_TRACE(lBlocks);
        EkzPropertyPage* lReference = nullptr;
        Limit(lBlocks);
        try
        {
            lReference = EkzNew<EkzPropertyPage>(lObject);
        }
        catch (const std::bad_alloc&)
        {
        }
        Unlimit();
        lMade = lReference != nullptr;
        // All three ways of asking must agree. On a refused attempt the parent lists nothing; on
        // the first successful one it lists exactly the new page.
        EXPECT_EQ(lObject->HasInstances(), lMade);
        EXPECT_EQ(lObject->GetInstanceCount(), lMade ? 1 : 0);
        EXPECT_EQ(lObject->GetInstances().GetSize(), lMade ? 1 : 0);
        if (lMade)
        {
            EXPECT_EQ(ValueOf(lReference, 3), 3.0);
            EkzDelete(lReference);
        }
        EXPECT_FALSE(lObject->HasInstances());
        EXPECT_EQ(Live(), lBare);
    }
    EXPECT_TRUE(lMade);

    // Wide ids stay while the page lives, whatever else comes and goes.
    const int lNumber = lObject->GetWideIds().Number(1 << 20);
    // From here instances, bindings and wide ids exist side by side on lObject. They are then
    // taken away one at a time, with a check after each that the others are untouched.
    EkzPropertyPage* lFirst = NewPage(lObject);
    EkzPropertyPage* lSecond = NewPage(lObject);
    // The page owns the bindings from here on. The test never deletes them, and the block count at
    // the end would show if DropBindings failed to.
    lObject->SetBindings(EkzNew<EkzPropertyBindings>());
    EXPECT_EQ(lObject->GetInstanceCount(), 2);
    EXPECT_NE(lObject->GetBindings(), nullptr);
    DeletePage(lFirst);
    EXPECT_EQ(lObject->GetInstanceCount(), 1);
    EXPECT_NE(lObject->GetBindings(), nullptr);
    lObject->DropBindings();
    EXPECT_EQ(lObject->GetBindings(), nullptr);
    EXPECT_EQ(lObject->GetInstances().GetSize(), 1);
    EXPECT_NE(lObject->GetInstances().Find(lSecond), nullptr);
    DeletePage(lSecond);
    EXPECT_FALSE(lObject->HasInstances());
    // GetWideIds returns a reference and can be called before any wide id exists, while
    // FindWideIds returns a pointer that may be null, hence the assert before it is used.
    ASSERT_NE(lObject->FindWideIds(), nullptr);
    EXPECT_EQ(lObject->FindWideIds()->IdAt(lNumber), 1 << 20);
    // Naming an id again returns the number it already has. A new number each time would make two
    // references to the same property on the same page differ.
    EXPECT_EQ(lObject->GetWideIds().Number(1 << 20), lNumber);
    // The page going gives every block back (checked when the test ends).
}
