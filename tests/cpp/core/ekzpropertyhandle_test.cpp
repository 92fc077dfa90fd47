/*
 * Drives property handles, each a page pointer paired with an id, through their calls and checks
 * both the answer and which page ends up holding the data. The base fixture makes one type page
 * for each value type, records the pages a test creates and releases them last to first, then
 * checks that no counted block is left. On top of it one fixture builds a chain of three pages, A,
 * its instance B and B's instance C, and another builds a tree with fixed ids. Small helpers move
 * a property to another page of the chain and tell a local entry from an inherited one. Most value
 * and flag checks therefore come in pairs: what is read, and whether the page got an entry of its
 * own.
 */
#include "ekzsdk/core/ekzpropertyhandle.h"
#include "ekzsdk/core/base/ekzstring.h"
#include "ekzsdk/core/ekzpropertypage.h"
#include "ekzsdk/core/ekzsymbol.h"
#include "ekzsdk/core/math/ekzvectortypes.h"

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
typedef EkzPropertyHandle H;
typedef EkzPropertyFlags F;

// Joining two flags with | gives an int, and C++ does not turn an int back into the enumeration by
// itself. The cast lets a combination such as eHidden | eAnimatable be passed to, or compared
// with, F::EFlags.
F::EFlags Flags(int pBits)
{
    return static_cast<F::EFlags>(pBits);
}

// The handle of the same property seen through another page of its family.
H On(const H& pPage, const H& pProperty)
{
    // Takes only the page from the first argument and only the id from the second, which works
    // because an instance page uses the same ids as the page it was made from. On(mC, mWeight) is
    // Weight as C sees it, whichever page holds its entry. With pages that are not related the id
    // would name something else or nothing.
    return H(pPage.GetPage(), pProperty.GetId());
}

// The lookup goes up the chain of instances and reports the page where it stopped, so finding an
// entry is not enough: the page must be the handle's own. An entry that B inherits from A is found
// with lFoundIn set to A and gives false. The handle must have a page, as GetPage() is
// dereferenced at once.
bool HasLocalEntry(const H& pHandle)
{
    EkzPropertyPage* lFoundIn = nullptr;
    return pHandle.GetPage()->GetPropertyEntry(pHandle.GetId(), &lFoundIn) && lFoundIn == pHandle.GetPage();
}

// Asks the same of one kind of item in the entry. An entry may be local and hold just a connection
// record: HasLocalEntry is then true while HasLocal<EkzPropertyValue> is false, because the value
// is still found on a page above.
template <class T> bool HasLocal(const H& pHandle)
{
    EkzPropertyPage* lFoundIn = nullptr;
    return pHandle.GetPage()->GetPropertyItem<T>(pHandle.GetId(), &lFoundIn) && lFoundIn == pHandle.GetPage();
}

// A failed read is recorded without ending the test, and the start value -999.0 then makes the
// caller's comparison fail too, since no test stores that number.
double ReadDouble(const H& pHandle)
{
    double lValue = -999.0;
    EXPECT_TRUE(pHandle.Get(&lValue, eEkzDouble));
    return lValue;
}

// Passes on the answer of Set, which tests rely on: with the equality check, setting a value that
// the page already inherits answers false and makes no entry. Pass false as the last argument to
// force a local copy even of an equal value.
bool SetDouble(const H& pHandle, double pValue, bool pCheckEquality = true)
{
    return pHandle.Set(&pValue, eEkzDouble, pCheckEquality);
}

// Copies the characters into a std::string before lText goes out of scope, so the result can
// outlive it and == compares the text itself.
std::string ReadText(const H& pHandle)
{
    EkzString lText;
    EXPECT_TRUE(pHandle.Get(&lText, eEkzString));
    return lText.Buffer();
}

// Accepts only the end points of the properties with one id.
class IdFilter : public EkzConnectionPointFilter
{
public:
    // Starts on -1, the id that an empty handle reports, so the filter is of use only once SetId
    // has named a real property.
    explicit IdFilter(int pId = -1) : mId(pId) {}
    // The tests that filter set the id once, before their first filtered query, and do not change
    // it while a view made with the filter may exist.
    void SetId(int pId) { mId = pId; }
    bool IsValid(EkzConnectionPoint* pConnect) const override
    {
        // The cast is unchecked: it relies on the user data of a property's connection point being
        // its EkzPropertyConnect. A point with no user data is turned down rather than read. Only
        // ids are compared, so the same property on pages A, B and C passes alike.
        const EkzPropertyConnect* lConnect = static_cast<const EkzPropertyConnect*>(pConnect->GetUserData());
        return lConnect && lConnect->mId == mId;
    }
    // Identity makes filters equal, not the id: two filters holding the same mId are different,
    // and one filter remains equal to itself after SetId.
    bool IsEqual(EkzConnectionPointFilter* pOther) const override { return pOther == this; }

private:
    int mId;
};

// Every page a test makes is released before the symbol set, and nothing is left over.
class PropertyHandleTest : public AllLiveBlocks
{
protected:
    // The base fixture comes first so that the counting of blocks covers the symbol map and the
    // pages. The map must be there before the first page is made. The six type pages enter mPages
    // ahead of a test's own pages, so the reverse walk in TearDown releases them last, after the
    // pages that were built with them.
    void SetUp() override
    {
        AllLiveBlocks::SetUp();
        EkzStringSymbol::AllocateGlobalStringSymbolMap();
        mDouble = Keep(H::Create("Number", eEkzDouble));
        mInt = Keep(H::Create("Integer", eEkzInt));
        mString = Keep(H::Create("KString", eEkzString));
        mEnum = Keep(H::Create("Enum", eEkzEnum));
        mEnumM = Keep(H::Create("EnumM", eEkzEnumM));
        mVector = Keep(H::Create("Vector", eEkzDouble3));
    }

    // The steps mirror SetUp backwards. The i-- > 0 form tests before it decrements, so index 0 is
    // still visited, an empty list does nothing and the unsigned counter is not used after it
    // wraps. Destroy empties just the handle in mPages; members such as mDouble keep the old page
    // pointer and must not be used from here on.
    void TearDown() override
    {
        // Instances were made after what they are instances of: release them first.
        for (size_t i = mPages.size(); i-- > 0;)
            mPages[i].Destroy();
        EkzStringSymbol::FreeGlobalStringSymbolMap();
        // Read after the symbol map is gone and before the base fixture ends its counting. mPages
        // still owns its storage at this point, so the count must not include it.
        EXPECT_EQ(Live(), 0) << "blocks left after releasing every page and the symbol set";
        AllLiveBlocks::TearDown();
    }

    // Returns its argument so that a page can be created, recorded and stored in one expression.
    // The order of calls matters: a page must be kept before its instances are, or TearDown would
    // release it while they still refer to it. A page that the test destroys itself must not be
    // kept, or must be taken out again with Forget.
    H Keep(const H& pRoot)
    {
        mPages.push_back(pRoot);
        return pRoot;
    }

    // Forgets a page that the test destroyed itself.
    void Forget(const H& pRoot)
    {
        // Finds the record by page and id, so the caller needs a copy of the handle made before
        // the destruction: Destroy empties the handle it is called on, and an empty one would
        // match nothing here.
        for (size_t i = 0; i < mPages.size(); ++i)
            if (mPages[i] == pRoot)
                mPages.erase(mPages.begin() + static_cast<long>(i));
    }

    // Filtered views keep their filter until the pages go: it lives as long as the fixture.
    IdFilter mFilter;
    // Root handles in order of creation; TearDown depends on that order.
    std::vector<H> mPages;
    // Root handles of the type pages. Add takes one of them as the type of the new property, and
    // GetTypeInfo on that property leads back to it.
    H mDouble;
    H mInt;
    H mString;
    H mEnum;
    H mEnumM;
    H mVector;
};

// A stand-alone page A ("Class") with properties, an instance page B of A and an instance C of B.
class PropertyHandleFamilyTest : public PropertyHandleTest
{
protected:
    // Weight, Other and Text are added to A in this order and get the ids 1, 2 and 3. Weight holds
    // 2.0 and eHidden and Text holds "abc", while Other keeps the 0.0 it was made with. B and C
    // are made without entries for these three, so their reads end at A until a test overrides
    // something. A failed assertion here leaves SetUp, and the test body is then not run.
    void SetUp() override
    {
        PropertyHandleTest::SetUp();
        mA = Keep(H::Create("Class", eEkzUndefined));
        mWeight = mA.Add("Weight", mDouble);
        mOther = mA.Add("Other", mDouble);
        mText = mA.Add("Text", mString);
        ASSERT_TRUE(SetDouble(mWeight, 2.0));
        const EkzString lText("abc");
        ASSERT_TRUE(mText.Set(&lText, eEkzString));
        ASSERT_TRUE(mWeight.ModifyFlags(F::eHidden, true));
        mB = Keep(H::Create(mA));
        mC = Keep(H::Create(mB));
    }

    // Handles on the roots of the three pages. mWeight, mOther and mText below name A's page; use
    // On(mB, mWeight) or On(mC, mWeight) to go through an instance.
    H mA, mB, mC;
    H mWeight, mOther, mText;
};
} // namespace

// ---------------------------------------------------------------------------
// The empty handle.

TEST_F(PropertyHandleTest, EveryOperationOnAnEmptyHandleAnswersTheNeutralResultAndChangesNothing)
{
    // A valid page and property serve as the partner in calls that take a second handle, such as
    // ConnectSrc, and as a witness after the loop that none of the calls touched them.
    const H lRoot = Keep(H::Create("Page", eEkzUndefined));
    const H lProperty = lRoot.Add("Property", mDouble);
    IdFilter& lFilter = mFilter;
    lFilter.SetId(lProperty.GetId());
    // Not const, because Destroy changes the handle it is called on. lNone is the untouched empty
    // handle to compare with.
    H lEmpty;
    const H lNone;
    double lNumber = 7.0;
    EkzArray<void*> lList;
    // One entry is put in beforehand, so the row for GetReferencedBy can tell a list that was left
    // alone from one that was cleared or extended.
    lList.Add(&lNumber);

    // Each row: the operation and whether its answer is the neutral one.
    const std::vector<std::pair<const char*, std::function<bool()>>> lRows = {
        {"Valid", [&] { return !lEmpty.Valid(); }},
        {"IsRoot", [&] { return !lEmpty.IsRoot(); }},
        {"GetPage and GetId", [&] { return lEmpty.GetPage() == nullptr && lEmpty.GetId() == -1; }},
        {"operator== and Is", [&] { return lEmpty == lNone && lEmpty.Is(lNone) && !(lEmpty == lRoot); }},
        {"operator!=", [&] { return !(lEmpty != lNone) && lEmpty != lRoot; }},
        {"operator< and operator>", [&] { return !(lEmpty < lNone) && !(lEmpty > lNone); }},
        {"Add", [&] { return lEmpty.Add("X", mDouble) == lNone; }},
        {"SetPageDataPtr",
         [&]
         {
             // The call returns nothing, so the row passes once it comes back. Whether it had an
             // effect is seen from the checks behind the loop; the other rows that end in return
             // true work the same way.
             lEmpty.SetPageDataPtr(&lNumber);
             return true;
         }},
        {"GetPageDataPtr", [&] { return lEmpty.GetPageDataPtr() == nullptr; }},
        {"BeginCreateOrFindProperty",
         [&]
         {
             lEmpty.BeginCreateOrFindProperty();
             return true;
         }},
        {"EndCreateOrFindProperty",
         [&]
         {
             lEmpty.EndCreateOrFindProperty();
             return true;
         }},
        {"PushPropertiesToParentInstance", [&] { return !lEmpty.PushPropertiesToParentInstance(); }},
        {"GetParent", [&] { return lEmpty.GetParent() == lNone; }},
        {"GetChild", [&] { return lEmpty.GetChild() == lNone; }},
        {"GetSibling", [&] { return lEmpty.GetSibling() == lNone; }},
        {"GetFirstDescendent", [&] { return lEmpty.GetFirstDescendent() == lNone; }},
        {"GetNextDescendent", [&] { return lEmpty.GetNextDescendent(lProperty) == lNone; }},
        {"IsChildOf", [&] { return !lEmpty.IsChildOf(lNone) && !lEmpty.IsChildOf(lRoot); }},
        {"IsDescendentOf", [&] { return !lEmpty.IsDescendentOf(lNone) && !lEmpty.IsDescendentOf(lRoot); }},
        {"SetParent", [&] { return !lEmpty.SetParent(lRoot); }},
        {"Find (name)",
         [&] { return lEmpty.Find("Property") == lNone && lEmpty.Find("Property", false) == lNone; }},
        {"Find (name, type)", [&] { return lEmpty.Find("Property", mDouble, true) == lNone; }},
        {"Find (name, separators)", [&] { return lEmpty.Find("Property", "|", true) == lNone; }},
        {"Find (name, separators, type)",
         [&] { return lEmpty.Find("Property", "|", mDouble, false) == lNone; }},
        {"GetName", [&] { return lEmpty.GetName() && std::strcmp(lEmpty.GetName(), "") == 0; }},
        {"GetType", [&] { return lEmpty.GetType() == eEkzUndefined; }},
        {"GetTypeInfo", [&] { return lEmpty.GetTypeInfo() == lNone; }},
        {"GetLabel", [&] { return lEmpty.GetLabel() && std::strcmp(lEmpty.GetLabel(), "") == 0; }},
        {"SetLabel", [&] { return !lEmpty.SetLabel("Label"); }},
        {"GetUserTag", [&] { return lEmpty.GetUserTag() == 0; }},
        {"SetUserTag", [&] { return !lEmpty.SetUserTag(5); }},
        {"GetUserData", [&] { return lEmpty.GetUserData() == nullptr; }},
        {"SetUserData", [&] { return !lEmpty.SetUserData(&lNumber); }},
        {"GetEnumCount", [&] { return lEmpty.GetEnumCount() == 0; }},
        {"GetEnumValue",
         [&] { return lEmpty.GetEnumValue(0) && std::strcmp(lEmpty.GetEnumValue(0), "") == 0; }},
        {"AddEnumValue", [&] { return lEmpty.AddEnumValue("A") == -1; }},
        {"InsertEnumValue",
         [&]
         {
             lEmpty.InsertEnumValue(0, "A");
             return lEmpty.GetEnumCount() == 0;
         }},
        {"SetEnumValue",
         [&]
         {
             lEmpty.SetEnumValue(0, "A");
             return lEmpty.GetEnumCount() == 0;
         }},
        {"RemoveEnumValue",
         [&]
         {
             lEmpty.RemoveEnumValue(0);
             return lEmpty.GetEnumCount() == 0;
         }},
        {"HasMin, HasSoftMin, HasMax, HasSoftMax", [&]
         { return !lEmpty.HasMin() && !lEmpty.HasSoftMin() && !lEmpty.HasMax() && !lEmpty.HasSoftMax(); }},
        {"GetMin, GetSoftMin, GetMax, GetSoftMax",
         [&]
         {
             // lNumber holds 7.0 from the start, so a getter that answered false but still wrote
             // to its output would be noticed.
             return !lEmpty.GetMin(&lNumber, eEkzDouble) && !lEmpty.GetSoftMin(&lNumber, eEkzDouble) &&
                    !lEmpty.GetMax(&lNumber, eEkzDouble) && !lEmpty.GetSoftMax(&lNumber, eEkzDouble) &&
                    lNumber == 7.0;
         }},
        {"SetMin, SetSoftMin, SetMax, SetSoftMax",
         [&]
         {
             return !lEmpty.SetMin(&lNumber, eEkzDouble) && !lEmpty.SetSoftMin(&lNumber, eEkzDouble) &&
                    !lEmpty.SetMax(&lNumber, eEkzDouble) && !lEmpty.SetSoftMax(&lNumber, eEkzDouble);
         }},
        {"GetFlags", [&] { return lEmpty.GetFlags() == F::eNone; }},
        {"GetFlagsInheritType",
         [&]
         {
             return lEmpty.GetFlagsInheritType(F::eHidden, false) == F::eInherit &&
                    lEmpty.GetFlagsInheritType(F::eHidden, true) == F::eInherit;
         }},
        {"ModifyFlags",
         [&] { return !lEmpty.ModifyFlags(F::eHidden, true) && !lEmpty.ModifyFlags(F::eHidden, false); }},
        {"SetFlagsInheritType",
         [&]
         {
             return !lEmpty.SetFlagsInheritType(F::eHidden, F::eOverride) &&
                    !lEmpty.SetFlagsInheritType(F::eHidden, F::eInherit) &&
                    !lEmpty.SetFlagsInheritType(F::eHidden, F::eDeleted);
         }},
        {"Get", [&] { return !lEmpty.Get(&lNumber, eEkzDouble) && lNumber == 7.0; }},
        {"Set",
         [&] { return !lEmpty.Set(&lNumber, eEkzDouble, true) && !lEmpty.Set(&lNumber, eEkzDouble, false); }},
        {"GetDefaultValue", [&] { return !lEmpty.GetDefaultValue(&lNumber, eEkzDouble) && lNumber == 7.0; }},
        {"GetValueInheritType",
         [&]
         {
             // The value and the flags differ here: an empty handle answers eOverride for its
             // value but eInherit for its flags. A handle with a page and an id that has no entry
             // answers eInherit for both.
             return lEmpty.GetValueInheritType(false) == F::eOverride &&
                    lEmpty.GetValueInheritType(true) == F::eOverride;
         }},
        {"SetValueInheritType",
         [&]
         {
             return !lEmpty.SetValueInheritType(F::eOverride) && !lEmpty.SetValueInheritType(F::eInherit) &&
                    !lEmpty.SetValueInheritType(F::eDeleted);
         }},
        {"ConnectSrc", [&] { return !lEmpty.ConnectSrc(lProperty) && !lProperty.ConnectSrc(lEmpty); }},
        {"ConnectDst", [&] { return !lEmpty.ConnectDst(lProperty) && !lProperty.ConnectDst(lEmpty); }},
        {"DisconnectSrc",
         [&] { return !lEmpty.DisconnectSrc(lProperty) && !lProperty.DisconnectSrc(lEmpty); }},
        {"DisconnectDst",
         [&] { return !lEmpty.DisconnectDst(lProperty) && !lProperty.DisconnectDst(lEmpty); }},
        {"IsConnectedSrc",
         [&] { return !lEmpty.IsConnectedSrc(lProperty) && !lProperty.IsConnectedSrc(lEmpty); }},
        {"IsConnectedDst",
         [&] { return !lEmpty.IsConnectedDst(lProperty) && !lProperty.IsConnectedDst(lEmpty); }},
        {"GetSrcCount", [&] { return lEmpty.GetSrcCount() == 0 && lEmpty.GetSrcCount(&lFilter) == 0; }},
        {"GetSrc", [&] { return lEmpty.GetSrc(nullptr, 0) == lNone && lEmpty.GetSrc(&lFilter, 0) == lNone; }},
        {"GetDstCount", [&] { return lEmpty.GetDstCount() == 0 && lEmpty.GetDstCount(&lFilter) == 0; }},
        {"GetDst", [&] { return lEmpty.GetDst(nullptr, 0) == lNone && lEmpty.GetDst(&lFilter, 0) == lNone; }},
        {"ClearConnectCache",
         [&]
         {
             lEmpty.ClearConnectCache();
             return true;
         }},
        {"WipeAllConnections",
         [&]
         {
             lEmpty.WipeAllConnections();
             return true;
         }},
        {"IsAReferenceTo", [&] { return !lEmpty.IsAReferenceTo(); }},
        {"GetReferenceTo", [&] { return lEmpty.GetReferenceTo() == nullptr; }},
        {"IsReferencedBy", [&] { return !lEmpty.IsReferencedBy(); }},
        {"GetReferencedByCount", [&] { return lEmpty.GetReferencedByCount() == 0; }},
        {"GetReferencedBy (array)",
         [&] { return lEmpty.GetReferencedBy(lList) == 0 && lList.GetCount() == 1 && lList[0] == &lNumber; }},
        {"GetReferencedBy (index)", [&] { return lEmpty.GetReferencedBy(0) == nullptr; }},
        {"Destroy", [&] { return !lEmpty.Destroy() && lEmpty == lNone; }},
    };

    // Taken once the rows and the prefilled list exist, so that their own storage cannot be
    // mistaken for a block taken by an operation.
    const int lTaken = Taken();
    for (const auto& lRow : lRows)
    {
        SCOPED_TRACE(lRow.first);
        EXPECT_TRUE(lRow.second());
        // The rows share one handle and run in order, so a call that gave it a page or an id would
        // spoil the rows behind it. Checking after each row pins the failure on the right one.
        EXPECT_EQ(lEmpty, lNone);
    }
    // Nothing was allocated, and the valid property on the side was left as it was.
    EXPECT_EQ(Taken(), lTaken);
    EXPECT_EQ(lProperty.GetSrcCount() + lProperty.GetDstCount(), 0);
    // The connect rows also tried the valid property with an empty partner. A record left on it
    // would mean that the valid end was prepared before the other one was found to be missing.
    EXPECT_FALSE(HasLocal<EkzPropertyConnect>(lProperty));
    EXPECT_EQ(lProperty.GetFlags(), F::eNone);
    EXPECT_EQ(ReadDouble(lProperty), 0.0);
    EXPECT_STREQ(lProperty.GetLabel(), "");
    EXPECT_EQ(lRoot.GetPageDataPtr(), nullptr);
}

TEST_F(PropertyHandleTest, AnIdWithoutAnEntryAnswersNeutralResultsAndCreatesNothing)
{
    const H lRoot = Keep(H::Create("Page", eEkzUndefined));
    // Both handles have a page, unlike an empty one: 99 is an id that no entry uses, and -1 is the
    // id that marks no property. They must behave alike in everything the loop checks.
    const H lGone(lRoot.GetPage(), 99);
    const H lNoId(lRoot.GetPage(), -1);
    double lNumber = 3.0;
    for (const H& lHandle : {lGone, lNoId})
    {
        SCOPED_TRACE(lHandle.GetId());
        EXPECT_STREQ(lHandle.GetName(), "");
        EXPECT_STREQ(lHandle.GetLabel(), "");
        EXPECT_STREQ(lHandle.GetEnumValue(0), "");
        EXPECT_EQ(lHandle.GetType(), eEkzUndefined);
        // The answer has no page but the id 0, so it is not equal to H(), whose id is -1. Handles
        // compare by both parts.
        EXPECT_EQ(lHandle.GetTypeInfo(), H(nullptr, 0));
        EXPECT_FALSE(lHandle.SetLabel("L"));
        EXPECT_EQ(lHandle.AddEnumValue("A"), -1);
        // A search that finds nothing keeps the page and answers the id -1. The result is not
        // valid, yet it differs from H(), so callers should test Valid() rather than compare with
        // an empty handle.
        EXPECT_EQ(lHandle.GetParent(), H(lRoot.GetPage(), -1));
        EXPECT_EQ(lHandle.GetChild(), H(lRoot.GetPage(), -1));
        EXPECT_EQ(lHandle.GetSibling(), H(lRoot.GetPage(), -1));
        EXPECT_EQ(lHandle.GetFirstDescendent(), H(lRoot.GetPage(), -1));
        EXPECT_EQ(lHandle.Find("Anything"), H(lRoot.GetPage(), -1));
        EXPECT_FALSE(lHandle.Set(&lNumber, eEkzDouble, true));
        EXPECT_FALSE(lHandle.Set(&lNumber, eEkzDouble, false));
        EXPECT_FALSE(lHandle.Get(&lNumber, eEkzDouble));
        EXPECT_FALSE(lHandle.GetDefaultValue(&lNumber, eEkzDouble));
        EXPECT_EQ(lHandle.GetValueInheritType(false), F::eInherit);
        EXPECT_EQ(lHandle.GetValueInheritType(true), F::eInherit);
        EXPECT_FALSE(lHandle.SetValueInheritType(F::eOverride));
        EXPECT_FALSE(lHandle.SetMin(&lNumber, eEkzDouble));
        EXPECT_FALSE(lHandle.ModifyFlags(F::eHidden, true));
        EXPECT_EQ(lHandle.GetFlags(), F::eNone);
        EXPECT_EQ(lHandle.GetFlagsInheritType(F::eHidden, true), F::eInherit);
        EXPECT_FALSE(lHandle.ConnectSrc(lRoot));
        EXPECT_FALSE(lRoot.ConnectSrc(lHandle));
        EXPECT_EQ(lHandle.GetSrcCount(), 0);
        // A child under a property that does not exist would be unreachable.
        EXPECT_EQ(lHandle.Add("Child", mDouble), H());
        // Destroy needs a handle it may change, and the loop gives const ones. When there is
        // nothing to destroy it answers false and leaves the handle as it was, where a success
        // would empty it.
        H lCopy = lHandle;
        EXPECT_FALSE(lCopy.Destroy());
        EXPECT_EQ(lCopy, lHandle);
    }
    EXPECT_EQ(lNumber, 3.0);
    // The one entry is the root's own: neither the refused Add nor any of the refused sets made
    // another.
    EXPECT_EQ(lRoot.GetPage()->GetPropertyEntryCount(), 1);
    EXPECT_EQ(lRoot.GetChild(), H(lRoot.GetPage(), -1));
}

// ---------------------------------------------------------------------------
// Identity, pages and properties.

TEST_F(PropertyHandleTest, HandlesCompareByPageAddressThenId)
{
    const H lFirst = Keep(H::Create());
    const H lSecond = Keep(H::Create());
    // Which of two pages lies lower in memory is not tied to the order in which they were made, so
    // the pair is sorted first. std::less gives a consistent order for pointers to unrelated
    // objects, which the built-in < does not promise.
    const bool lFirstLower = std::less<const EkzPropertyPage*>()(lFirst.GetPage(), lSecond.GetPage());
    const H lLow = lFirstLower ? lFirst : lSecond;
    const H lHigh = lFirstLower ? lSecond : lFirst;

    // The ids run against the pages on purpose: 9 on the lower page still comes before 1 on the
    // higher one, so the id counts only within one page.
    EXPECT_TRUE(H(lLow.GetPage(), 9) < H(lHigh.GetPage(), 1));
    EXPECT_TRUE(H(lHigh.GetPage(), 1) > H(lLow.GetPage(), 9));
    EXPECT_TRUE(H(lLow.GetPage(), 1) < H(lLow.GetPage(), 2));
    EXPECT_TRUE(H(lLow.GetPage(), 2) > H(lLow.GetPage(), 1));
    EXPECT_FALSE(H(lLow.GetPage(), 2) < H(lLow.GetPage(), 2));
    EXPECT_FALSE(H(lLow.GetPage(), 2) > H(lLow.GetPage(), 2));
    EXPECT_TRUE(H(lLow.GetPage(), 2) == H(lLow.GetPage(), 2));
    EXPECT_TRUE(H(lLow.GetPage(), 2) != H(lHigh.GetPage(), 2));
    EXPECT_FALSE(H(lLow.GetPage(), 2).Is(H(lLow.GetPage(), 3)));

    EXPECT_TRUE(lLow.Valid());
    EXPECT_TRUE(lLow.IsRoot());
    // A valid handle needs both parts: here the page is there but the id is -1, and further down
    // the id is 0 but the page is null. IsRoot asks for the id 0 as well, so it answers false for
    // id 4 on a real page.
    EXPECT_FALSE(H(lLow.GetPage(), -1).Valid());
    EXPECT_FALSE(H(lLow.GetPage(), 4).IsRoot());
    EXPECT_FALSE(H(nullptr, 0).Valid());
    EXPECT_FALSE(H(nullptr, 0).IsRoot());

    H lAssigned;
    lAssigned = H(lLow.GetPage(), 7);
    EXPECT_EQ(lAssigned.GetPage(), lLow.GetPage());
    EXPECT_EQ(lAssigned.GetId(), 7);
}

TEST_F(PropertyHandleFamilyTest, HandlesKeptSideBySideAtAnyFourByteBoundaryAddressTheirOwnProperties)
{
    // Handles need no pointer alignment: in a row of them every other one starts half way through
    // a pointer's width, and each still reaches its own page and id, copied or assigned.
    const std::vector<H> lOriginals = {mWeight, On(mB, mWeight), On(mC, mWeight), mOther, On(mC, mOther)};
    // Room for exactly the five handles of lOriginals behind an offset of 4; a sixth would need a
    // larger array. If a handle is 12 bytes, an 8-byte pointer and a 4-byte id, they start at 4,
    // 16, 28, 40 and 52, and those at 4, 28 and 52 are off a multiple of eight.
    alignas(8) unsigned char lStorage[4 + 5 * sizeof(H)];
    std::vector<H*> lKept;
    for (size_t i = 0; i < lOriginals.size(); ++i)
        lKept.push_back(new (lStorage + 4 + i * sizeof(H)) H(lOriginals[i]));
    for (size_t i = 0; i < lKept.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_TRUE(*lKept[i] == lOriginals[i]);
        EXPECT_EQ(lOriginals[i].GetPage(), lKept[i]->GetPage());
        EXPECT_EQ(lOriginals[i].GetId(), lKept[i]->GetId());
    }
    const double lOther = ReadDouble(mOther);
    // Index 1 is Weight on B and index 4 is Other on C. The 5.0 must reach C, which inherits from
    // B, and leave A at 2.0; the 7.0 must stay on C, so A's Other still equals what was read just
    // before.
    EXPECT_TRUE(SetDouble(*lKept[1], 5.0));
    EXPECT_TRUE(SetDouble(*lKept[4], 7.0));
    EXPECT_EQ(ReadDouble(mWeight), 2.0);
    EXPECT_EQ(ReadDouble(On(mC, mWeight)), 5.0);
    EXPECT_EQ(ReadDouble(On(mC, mOther)), 7.0);
    EXPECT_EQ(ReadDouble(mOther), lOther);

    *lKept[0] = *lKept[3];
    EXPECT_TRUE(*lKept[0] == mOther);
    // The two handles name the same id on B and C. Which page has the lower address is not known,
    // so either order will do, but one of them must hold.
    EXPECT_TRUE(*lKept[1] < *lKept[2] || *lKept[2] < *lKept[1]);
    // The handles were built with placement new in a plain byte array, so nothing destroys them by
    // itself; this must happen before lStorage goes out of scope.
    for (H* lHandle : lKept)
        lHandle->~H();
}

TEST_F(PropertyHandleTest, CreateMakesPagesOfEachKind)
{
    const H lUnnamed = Keep(H::Create());
    EXPECT_TRUE(lUnnamed.IsRoot());
    EXPECT_STREQ(lUnnamed.GetName(), "");
    EXPECT_EQ(lUnnamed.GetType(), eEkzUndefined);
    EXPECT_EQ(lUnnamed.GetPage()->GetInstanceOf(), nullptr);

    EXPECT_STREQ(mDouble.GetName(), "Number");
    EXPECT_EQ(mDouble.GetType(), eEkzDouble);
    EXPECT_EQ(mDouble.GetTypeInfo(), H(nullptr, 0));

    // A derived type: the base's first-level children are copied under the new root.
    const H lBase = Keep(H::Create("Base", eEkzDouble3));
    // Deep is put below X so that the copy made for Derived has a second level it could have
    // taken. X and Y alone could not show how far the copying goes.
    const H lX = lBase.Add("X", mDouble);
    lBase.Add("Y", mInt);
    lX.Add("Deep", mDouble);
    const H lDerived = Keep(H::Create("Derived", lBase));
    EXPECT_STREQ(lDerived.GetName(), "Derived");
    EXPECT_EQ(lDerived.GetType(), eEkzDouble3);
    // A page made from another one leads back to the root of that page. A page made from a plain
    // type, like mDouble above, has no type page and answers H(nullptr, 0).
    EXPECT_EQ(lDerived.GetTypeInfo(), H(lBase.GetPage(), 0));
    const H lCopyX = lDerived.Find("X");
    const H lCopyY = lDerived.Find("Y");
    ASSERT_TRUE(lCopyX.Valid());
    ASSERT_TRUE(lCopyY.Valid());
    EXPECT_EQ(lCopyY.GetType(), eEkzInt);
    EXPECT_FALSE(lCopyX.Find("Deep").Valid()) << "only the first level is copied";

    // Without a type page the derived form still makes a stand-alone named page.
    const H lTypeless = Keep(H::Create("Typeless", H()));
    EXPECT_STREQ(lTypeless.GetName(), "Typeless");
    EXPECT_EQ(lTypeless.GetType(), eEkzUndefined);

    // An instance page sees its page's root; a page-less handle gives a stand-alone page.
    const H lInstance = Keep(H::Create(lBase));
    EXPECT_EQ(lInstance.GetPage()->GetInstanceOf(), lBase.GetPage());
    EXPECT_TRUE(lInstance.IsRoot());
    EXPECT_STREQ(lInstance.GetName(), "Base");
    EXPECT_EQ(lInstance.GetReferencedByCount(), 0);
    // Base is also the type of Derived, but that page got copies and is not an instance of Base.
    // Only lInstance counts, hence 1.
    EXPECT_EQ(lBase.GetReferencedByCount(), 1);
    const H lAlone = Keep(H::Create(H()));
    EXPECT_TRUE(lAlone.IsRoot());
    EXPECT_EQ(lAlone.GetPage()->GetInstanceOf(), nullptr);
    EXPECT_EQ(lAlone.GetType(), eEkzUndefined);
}

TEST_F(PropertyHandleTest, AddCreatesAChildOfTheTypesRootTypeWithCopiesOfTheTypesChildren)
{
    const H lRoot = Keep(H::Create("Page", eEkzUndefined));
    const H lWeight = lRoot.Add("Weight", mDouble);
    EXPECT_EQ(lWeight.GetPage(), lRoot.GetPage());
    // The root has the id 0 and added properties count up from there, so the first one gets 1.
    EXPECT_EQ(lWeight.GetId(), 1);
    EXPECT_STREQ(lWeight.GetName(), "Weight");
    EXPECT_EQ(lWeight.GetType(), eEkzDouble);
    EXPECT_EQ(lWeight.GetTypeInfo(), mDouble);
    EXPECT_EQ(ReadDouble(lWeight), 0.0);
    EXPECT_EQ(lWeight.GetParent(), lRoot);
    EXPECT_FALSE(HasLocal<EkzPropertyConnect>(lWeight));
    EXPECT_EQ(lWeight.GetFlags(), F::eNone);
    EXPECT_EQ(lWeight.GetFlagsInheritType(F::eAllFlags, false), F::eOverride) << "every flag is set here";

    // A compound type hands its children to every property made with it.
    const H lCompound = Keep(H::Create("Compound", eEkzUndefined));
    lCompound.Add("X", mDouble);
    lCompound.Add("Y", mDouble);
    lCompound.Add("Z", mInt);
    const H lPoint = lRoot.Add("Point", lCompound);
    EXPECT_EQ(lPoint.GetId(), 2);
    const char* const lNames[] = {"X", "Y", "Z"};
    H lChild = lPoint.GetChild();
    for (int i = 0; i < 3; ++i)
    {
        ASSERT_TRUE(lChild.Valid());
        // Point took the id 2, and the copies of X, Y and Z follow at once as 3, 4 and 5, in the
        // order in which the compound type holds them.
        EXPECT_EQ(lChild.GetId(), 3 + i);
        EXPECT_STREQ(lChild.GetName(), lNames[i]);
        lChild = lChild.GetSibling();
    }
    EXPECT_FALSE(lChild.Valid());

    // Names need not be unique; a page-less type adds nothing.
    const H lTwin = lRoot.Add("Weight", mDouble);
    EXPECT_TRUE(lTwin.Valid());
    EXPECT_NE(lTwin, lWeight);
    // Counted after the twin was added, so the two refused calls below are measured on their own.
    // A type without a page must not leave a half-made entry behind.
    const int lCount = lRoot.GetPage()->GetPropertyEntryCount();
    EXPECT_EQ(lRoot.Add("Nothing", H()), H());
    EXPECT_EQ(lRoot.Add("Nothing", H(nullptr, 0)), H());
    EXPECT_EQ(lRoot.GetPage()->GetPropertyEntryCount(), lCount);
}

TEST_F(PropertyHandleFamilyTest, DestroyRemovesThePropertyFromTheNearestPageThatHoldsIt)
{
    // Through the instance C the property held only by A goes for every page of the family.
    H lThroughC = On(mC, mOther);
    // Neither C nor B has an entry for Other, so the nearest one is A's and that is what goes.
    // Deleting through an instance is therefore not confined to the instance.
    EXPECT_TRUE(lThroughC.Destroy());
    EXPECT_EQ(lThroughC, H());
    // mOther still holds A's page and the id 2. The page lives on, so the handle may be used, but
    // the id no longer finds an entry and the name comes back empty.
    EXPECT_STREQ(mOther.GetName(), "");
    EXPECT_FALSE(On(mB, mOther).GetPage()->GetPropertyEntry(mOther.GetId()));
    EXPECT_FALSE(mA.Find("Other").Valid());
    H lAgain = On(mB, mOther);
    EXPECT_FALSE(lAgain.Destroy());

    // A local override is the nearest entry: destroying through B removes B's entry only.
    ASSERT_TRUE(SetDouble(On(mB, mWeight), 5.0));
    H lThroughB = On(mB, mWeight);
    // B now holds an entry with 5.0, and that is the nearest one. With it gone, B and C read A's
    // 2.0 again and the property itself survives.
    EXPECT_TRUE(lThroughB.Destroy());
    EXPECT_EQ(ReadDouble(On(mB, mWeight)), 2.0);
    EXPECT_EQ(ReadDouble(On(mC, mWeight)), 2.0);
    EXPECT_STREQ(mWeight.GetName(), "Weight");
}

TEST_F(PropertyHandleTest, DestroyingTheRootFreesThePageAndEmptiesOnlyThatHandle)
{
    // Not passed to Keep, because the test frees the page itself and TearDown would otherwise
    // destroy it a second time.
    H lRoot = H::Create("Temporary", eEkzDouble);
    lRoot.Add("Child", mDouble);
    const H lCopy = lRoot;
    EXPECT_TRUE(lRoot.Destroy());
    EXPECT_EQ(lRoot, H());
    EXPECT_FALSE(lRoot.Valid());
    // The copy still names the freed page; it is not used further.
    EXPECT_EQ(lCopy.GetId(), 0);
    EXPECT_NE(lCopy.GetPage(), nullptr);
}

TEST_F(PropertyHandleTest, PageDataPointerNameIndexAndPushGoToThePage)
{
    const H lClass = Keep(H::Create("Class", eEkzUndefined));
    const H lObject = Keep(H::Create(lClass));
    int lOwner = 0;
    lObject.SetPageDataPtr(&lOwner);
    EXPECT_EQ(lObject.GetPageDataPtr(), &lOwner);
    EXPECT_EQ(lObject.GetPage()->GetDataPtr(), &lOwner);
    // The data pointer belongs to the one page it was set on; setting it on an instance does not
    // show on the page above.
    EXPECT_EQ(lClass.GetPageDataPtr(), nullptr);

    // The first object's properties, made on its own page, move up to the class page.
    const H lWeight = lObject.Add("Weight", mDouble);
    ASSERT_TRUE(SetDouble(lWeight, 4.0, false));
    // The push is an operation on the whole page and is accepted only from the root handle. Id 5
    // names nothing and lWeight names a property: both are refused, and the entry must still be on
    // the object's page afterwards.
    EXPECT_FALSE(H(lObject.GetPage(), 5).PushPropertiesToParentInstance());
    EXPECT_FALSE(lWeight.PushPropertiesToParentInstance());
    EXPECT_TRUE(HasLocalEntry(lWeight));
    EXPECT_EQ(lClass.GetPage()->GetPropertyEntry(lWeight.GetId()), nullptr);
    EXPECT_TRUE(lObject.PushPropertiesToParentInstance());
    EXPECT_FALSE(HasLocalEntry(lWeight));
    EXPECT_TRUE(HasLocalEntry(On(lClass, lWeight)));
    // The entry keeps its id on its way up, so lWeight stays usable: the lookup on the object's
    // page now goes on to the class page and finds the same 4.0.
    EXPECT_EQ(ReadDouble(On(lClass, lWeight)), 4.0);
    EXPECT_EQ(ReadDouble(lWeight), 4.0);
    EXPECT_EQ(lWeight.GetValueInheritType(false), F::eInherit);

    // While the name index is active it is trusted and case-sensitive.
    lClass.BeginCreateOrFindProperty();
    EXPECT_TRUE(lClass.GetPage()->IsNameIndexActive());
    EXPECT_EQ(lClass.Find("Weight", true).GetId(), lWeight.GetId());
    // Asks for a search without regard to case, which the active index does not do. The same call
    // after EndCreateOrFindProperty finds Weight.
    EXPECT_FALSE(lClass.Find("weight", false).Valid());
    lClass.EndCreateOrFindProperty();
    EXPECT_FALSE(lClass.GetPage()->IsNameIndexActive());
    EXPECT_EQ(lClass.Find("weight", false).GetId(), lWeight.GetId());
}

// ---------------------------------------------------------------------------
// Tree navigation and finding.

class PropertyHandleTreeTest : public PropertyHandleTest
{
protected:
    // The number behind each line is the id the property gets. The tests compare with these
    // numbers, so adding a property earlier or in another order shifts the expectations. P1 holds
    // P1a and P1b, P1a holds P1a1, and P2 holds P2a.
    void SetUp() override
    {
        PropertyHandleTest::SetUp();
        mRoot = Keep(H::Create("Tree", eEkzUndefined));
        mP1 = mRoot.Add("P1", mDouble); // 1
        mP1a = mP1.Add("P1a", mDouble); // 2
        mP1a1 = mP1a.Add("P1a1", mInt); // 3
        mP1b = mP1.Add("P1b", mDouble); // 4
        mP2 = mRoot.Add("P2", mDouble); // 5
        mP2a = mP2.Add("P2a", mDouble); // 6
    }

    std::vector<int> Descendents(const H& pFrom) const
    {
        std::vector<int> lIds;
        // Each step is asked of pFrom, not of the current property, because pFrom sets the limit
        // of the walk. From P1 it gives 2, 3 and 4 and then an invalid handle, though P2 with the
        // id 5 follows on the same page.
        for (H lWalk = pFrom.GetFirstDescendent(); lWalk.Valid(); lWalk = pFrom.GetNextDescendent(lWalk))
            lIds.push_back(lWalk.GetId());
        return lIds;
    }

    H mRoot, mP1, mP1a, mP1a1, mP1b, mP2, mP2a;
};

TEST_F(PropertyHandleTreeTest, NavigationWalksIdsInCreationOrder)
{
    EXPECT_EQ(mRoot.GetParent(), H(mRoot.GetPage(), -1));
    EXPECT_EQ(mP1a1.GetParent(), mP1a);
    EXPECT_EQ(mRoot.GetChild(), mP1);
    EXPECT_EQ(mP1.GetChild(), mP1a);
    EXPECT_EQ(mP1b.GetChild(), H(mRoot.GetPage(), -1));
    EXPECT_EQ(mP1.GetSibling(), mP2);
    EXPECT_EQ(mP1a.GetSibling(), mP1b);
    EXPECT_EQ(mP2.GetSibling(), H(mRoot.GetPage(), -1));
    EXPECT_EQ(mRoot.GetSibling(), H(mRoot.GetPage(), -1));

    EXPECT_EQ(mRoot.GetFirstDescendent(), mP1);
    EXPECT_EQ(Descendents(mRoot), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(Descendents(mP1), (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(Descendents(mP2), (std::vector<int>{6}));
    EXPECT_EQ(mP2a.GetFirstDescendent(), H(mRoot.GetPage(), -1));
    // P2a is the last descendent, so the walk ends. The next check passes the invalid handle in
    // again: it must end there too and not start over.
    EXPECT_EQ(mRoot.GetNextDescendent(mP2a), H(mRoot.GetPage(), -1));
    EXPECT_EQ(mRoot.GetNextDescendent(H(mRoot.GetPage(), -1)), H(mRoot.GetPage(), -1));

    EXPECT_TRUE(mP1a.IsChildOf(mP1));
    EXPECT_FALSE(mP1a1.IsChildOf(mP1));
    EXPECT_FALSE(mP1.IsChildOf(mP1));
    EXPECT_TRUE(mP1.IsChildOf(mRoot));

    for (const H& lProperty : {mRoot, mP1, mP1a, mP1a1, mP1b, mP2, mP2a})
    {
        SCOPED_TRACE(lProperty.GetId());
        EXPECT_TRUE(lProperty.IsDescendentOf(mRoot));
        // The root counts as a descendent of itself, and no other property does, so the expected
        // answer is whether the property is the root.
        EXPECT_EQ(lProperty.IsDescendentOf(lProperty), lProperty.IsRoot());
        // Refused even where the root is already the parent, as for P1 and P2, so false does not
        // say that the parent is a different one.
        EXPECT_FALSE(lProperty.SetParent(mRoot));
    }
    EXPECT_TRUE(mP1a1.IsDescendentOf(mP1));
    EXPECT_FALSE(mP2a.IsDescendentOf(mP1));
    EXPECT_FALSE(mP1.IsDescendentOf(mP1a));
    EXPECT_EQ(mP2a.GetParent(), mP2) << "SetParent changed nothing";

    // Another page is never related.
    const H lElsewhere = Keep(H::Create());
    EXPECT_FALSE(mP1.IsDescendentOf(lElsewhere));
    EXPECT_FALSE(mP1.IsChildOf(H(lElsewhere.GetPage(), 0)));
}

TEST_F(PropertyHandleTreeTest, AnInstancePageWalksItsOwnAndInheritedProperties)
{
    const H lObject = Keep(H::Create(mRoot));
    const H lOwn = On(lObject, mP1).Add("Own", mDouble);
    // The inherited ids go up to 6, and the new property continues from there although it is the
    // first one made on the object's own page. If ids started again on each page, it would hide
    // P1.
    EXPECT_EQ(lOwn.GetId(), 7);
    EXPECT_EQ(Descendents(lObject), (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
    // Own and inherited children are merged in order of their ids. Own has the id 7, so it comes
    // behind P1b with the id 4 and becomes its sibling, though the two entries lie on different
    // pages.
    EXPECT_EQ(Descendents(On(lObject, mP1)), (std::vector<int>{2, 3, 4, 7}));
    EXPECT_EQ(On(lObject, mP1b).GetSibling(), lOwn);
    EXPECT_EQ(Descendents(mRoot), (std::vector<int>{1, 2, 3, 4, 5, 6})) << "the class page does not see it";
    EXPECT_TRUE(lOwn.IsDescendentOf(On(lObject, mP1)));
    EXPECT_EQ(lObject.Find("P1").Find("Own"), lOwn);
}

TEST_F(PropertyHandleTreeTest, FindLooksAmongTheChildrenByNameTypeAndPath)
{
    const H lTranslation = mRoot.Add("Lcl Translation", mVector);
    mP1.Add("Lcl Rotation", mVector);
    mP2.Add("Lcl Translation", mVector);

    EXPECT_EQ(mRoot.Find("Lcl Translation"), lTranslation) << "children of the root only, not deeper";
    // This is the check that shows how deep Find goes: Lcl Rotation exists only below P1, so a
    // search through the whole tree would find it.
    EXPECT_EQ(mRoot.Find("Lcl Rotation"), H(mRoot.GetPage(), -1));
    EXPECT_EQ(mRoot.Find("lcl translation", false), lTranslation);
    EXPECT_EQ(mRoot.Find("lcl translation", true), H(mRoot.GetPage(), -1));
    EXPECT_EQ(mRoot.Find("P1", mDouble, true), mP1);
    EXPECT_EQ(mRoot.Find("P1", mInt, true), H(mRoot.GetPage(), -1));
    EXPECT_EQ(mRoot.Find("p1", mDouble, false), mP1);

    EXPECT_EQ(mRoot.Find("P1|P1a|P1a1", "|", true), mP1a1);
    EXPECT_EQ(mRoot.Find("p1|p1a", "|", false), mP1a);
    EXPECT_EQ(mRoot.Find("P1|P1a|P1a1", "|", mInt, true), mP1a1);
    // The type applies to the last name of the path alone. P1 and P1a are doubles and P1a1 is an
    // integer, so the path is found with mInt and not with mDouble.
    EXPECT_EQ(mRoot.Find("P1|P1a|P1a1", "|", mDouble, true), H(mRoot.GetPage(), -1));
    // A path ending in a separator asks for one more name, which is empty. The answer is not
    // found, and not P1.
    EXPECT_EQ(mRoot.Find("P1|", "|", true), H(mRoot.GetPage(), -1));
    // The cast selects the form that takes separators. Without any, the path is not split and P1a
    // is not found.
    EXPECT_EQ(mRoot.Find("P1|P1a", static_cast<const char*>(nullptr), true), H(mRoot.GetPage(), -1));
    EXPECT_EQ(mP1.Find("P1a"), mP1a);
    EXPECT_EQ(mRoot.Find(nullptr), H(mRoot.GetPage(), -1));
}

// ---------------------------------------------------------------------------
// Description, enumeration values and limits.

TEST_F(PropertyHandleFamilyTest, DescriptionChangesInPlaceOnTheSharedInfo)
{
    EXPECT_STREQ(On(mC, mWeight).GetName(), "Weight");
    EXPECT_EQ(On(mC, mWeight).GetType(), eEkzDouble);
    EXPECT_EQ(On(mC, mWeight).GetTypeInfo(), mDouble);
    EXPECT_STREQ(On(mC, mWeight).GetLabel(), "");

    // Set through the deepest page, seen by every page of the family.
    EXPECT_TRUE(On(mC, mWeight).SetLabel("Mass"));
    EXPECT_TRUE(On(mC, mWeight).SetUserTag(42));
    int lData = 0;
    EXPECT_TRUE(On(mB, mWeight).SetUserData(&lData));
    for (const H& lPage : {mA, mB, mC})
    {
        SCOPED_TRACE(lPage.GetPage() == mA.GetPage() ? "A" : lPage.GetPage() == mB.GetPage() ? "B" : "C");
        EXPECT_STREQ(On(lPage, mWeight).GetLabel(), "Mass");
        EXPECT_EQ(On(lPage, mWeight).GetUserTag(), 42);
        EXPECT_EQ(On(lPage, mWeight).GetUserData(), &lData);
        EXPECT_STREQ(On(lPage, mOther).GetLabel(), "");
    }
    // Unlike a value, a label, tag or user pointer set through C makes no override there. The
    // change lands on the description that A, B and C share, so it cannot be given to one instance
    // alone.
    EXPECT_FALSE(HasLocal<EkzPropertyInfo>(On(mC, mWeight)));
    // A null label is accepted and reads back as an empty string, so GetLabel can still be
    // compared as text.
    EXPECT_TRUE(On(mC, mWeight).SetLabel(nullptr));
    EXPECT_STREQ(mWeight.GetLabel(), "");
}

TEST_F(PropertyHandleTest, EnumerationValuesFollowTheTypeRules)
{
    const H lRoot = Keep(H::Create("Page", eEkzUndefined));
    const H lEnum = lRoot.Add("Choice", mEnum);
    const H lEnumM = lRoot.Add("Multi", mEnumM);
    const H lInt = lRoot.Add("Count", mInt);

    struct Row
    {
        const H* mHandle;
        // The answers expected when "A", "B" and "A" are added in turn: an index, or -1 when the
        // name is refused.
        int mExpected[3];
    };
    // A plain enumeration refuses the second "A" with -1, the multiple one stores it at index 2,
    // and an integer property takes no names at all.
    const Row lRows[] = {{&lEnum, {0, 1, -1}}, {&lEnumM, {0, 1, 2}}, {&lInt, {-1, -1, -1}}};
    for (const Row& lRow : lRows)
    {
        SCOPED_TRACE(lRow.mHandle->GetName());
        EXPECT_EQ(lRow.mHandle->AddEnumValue("A"), lRow.mExpected[0]);
        EXPECT_EQ(lRow.mHandle->AddEnumValue("B"), lRow.mExpected[1]);
        EXPECT_EQ(lRow.mHandle->AddEnumValue("A"), lRow.mExpected[2]);
    }
    EXPECT_EQ(lInt.GetEnumCount(), 0);
    // On a real property a missing name is a null pointer. A handle that finds no property answers
    // an empty string instead, so a caller has to be ready for both.
    EXPECT_EQ(lInt.GetEnumValue(0), nullptr);
    lInt.InsertEnumValue(0, "X");
    lInt.SetEnumValue(0, "X");
    lInt.RemoveEnumValue(0);
    EXPECT_EQ(lInt.GetEnumCount(), 0);

    // eEkzEnum never holds a name twice; case matters.
    EXPECT_EQ(lEnum.GetEnumCount(), 2);
    // The list starts as A, B. Inserting "B" is refused, and "a" goes in at 1, giving A, a, B.
    // Putting "B" at 0 is refused, putting "A" at 0 leaves it as it is, and the positions 5 and -1
    // are ignored. Three names remain.
    lEnum.InsertEnumValue(0, "B");
    lEnum.InsertEnumValue(1, "a");
    lEnum.SetEnumValue(0, "B");
    lEnum.SetEnumValue(0, "A");
    lEnum.SetEnumValue(5, "C");
    lEnum.SetEnumValue(-1, "C");
    EXPECT_EQ(lEnum.GetEnumCount(), 3);
    EXPECT_STREQ(lEnum.GetEnumValue(0), "A");
    EXPECT_STREQ(lEnum.GetEnumValue(1), "a");
    EXPECT_STREQ(lEnum.GetEnumValue(2), "B");
    // Succeeds because "C" was not stored by the out-of-range calls before; otherwise it would be
    // a repeat and be refused. The list is now A, C, B, and removing index 0 below leaves C, B.
    lEnum.SetEnumValue(1, "C");
    EXPECT_STREQ(lEnum.GetEnumValue(1), "C");
    EXPECT_EQ(lEnum.GetEnumValue(3), nullptr);
    EXPECT_EQ(lEnum.GetEnumValue(-1), nullptr);
    lEnum.RemoveEnumValue(7);
    lEnum.RemoveEnumValue(-1);
    EXPECT_EQ(lEnum.GetEnumCount(), 3);
    lEnum.RemoveEnumValue(0);
    EXPECT_EQ(lEnum.GetEnumCount(), 2);
    EXPECT_STREQ(lEnum.GetEnumValue(0), "C");

    // eEkzEnumM takes repeats anywhere.
    lEnumM.InsertEnumValue(0, "B");
    lEnumM.SetEnumValue(1, "B");
    EXPECT_EQ(lEnumM.GetEnumCount(), 4);
    EXPECT_STREQ(lEnumM.GetEnumValue(0), "B");
    EXPECT_STREQ(lEnumM.GetEnumValue(1), "B");

    // The list is made by the first enumeration operation, a remove included.
    const H lFresh = lRoot.Add("Fresh", mEnum);
    EXPECT_EQ(lFresh.GetEnumValue(0), nullptr);
    // Reading a name must not make the list; the pointer is still null after GetEnumValue. The
    // remove below finds nothing to take out and makes the list all the same.
    EXPECT_EQ(lFresh.GetPage()->GetPropertyItem<EkzPropertyInfo>(lFresh.GetId())->mEnumList, nullptr);
    lFresh.RemoveEnumValue(0);
    EXPECT_NE(lFresh.GetPage()->GetPropertyItem<EkzPropertyInfo>(lFresh.GetId())->mEnumList, nullptr);
    EXPECT_EQ(lFresh.GetEnumCount(), 0);
}

TEST_F(PropertyHandleTest, LimitsConvertToAndFromThePropertysType)
{
    const H lRoot = Keep(H::Create("Page", eEkzUndefined));
    const H lWeight = lRoot.Add("Weight", mDouble);
    const H lPosition = lRoot.Add("Position", mVector);
    const H lText = lRoot.Add("Text", mString);

    EXPECT_FALSE(lWeight.HasMin());
    const int lOne = 1;
    EXPECT_TRUE(lWeight.SetMin(&lOne, eEkzInt));
    const double lTen = 10.5;
    EXPECT_TRUE(lWeight.SetSoftMax(&lTen, eEkzDouble));
    EXPECT_TRUE(lWeight.HasMin());
    EXPECT_TRUE(lWeight.HasSoftMax());
    EXPECT_FALSE(lWeight.HasSoftMin());
    EXPECT_FALSE(lWeight.HasMax());
    double lRead = 0.0;
    EXPECT_TRUE(lWeight.GetMin(&lRead, eEkzDouble));
    EXPECT_EQ(lRead, 1.0);
    int lReadInt = 0;
    // The soft maximum is kept as the double 10.5, and reading it as an integer drops the
    // fraction, giving 10. The limit itself is not changed by the read.
    EXPECT_TRUE(lWeight.GetSoftMax(&lReadInt, eEkzInt));
    EXPECT_EQ(lReadInt, 10);
    EXPECT_FALSE(lWeight.GetMax(&lRead, eEkzDouble));
    EXPECT_FALSE(lWeight.GetSoftMin(&lRead, eEkzDouble));

    // A refused conversion leaves no limit behind, and an existing one as it was.
    const EkzDouble4x4 lMatrix;
    // The type argument decides how the source is read, not the object behind the pointer. The
    // call announces a reference, which does not convert to a double, so it must be refused before
    // a maximum comes into being.
    EXPECT_FALSE(lWeight.SetMax(&lMatrix, eEkzReference));
    EXPECT_FALSE(lWeight.HasMax());
    // The same refusal with a minimum already there: the 1.0 stored earlier must survive, so the
    // old limit may not be dropped before the conversion is known to work.
    EXPECT_FALSE(lWeight.SetMin(&lMatrix, eEkzReference));
    EXPECT_TRUE(lWeight.GetMin(&lRead, eEkzDouble));
    EXPECT_EQ(lRead, 1.0);
    EkzDouble4x4 lMatrixRead;
    EXPECT_FALSE(lWeight.GetMin(&lMatrixRead, eEkzDouble4x4));
    EkzDouble3 lVectorRead;

    // A scalar limit on a vector property fills every component.
    const double lHalf = 2.5;
    EXPECT_TRUE(lPosition.SetSoftMin(&lHalf, eEkzDouble));
    EXPECT_TRUE(lPosition.GetSoftMin(&lVectorRead, eEkzDouble3));
    EXPECT_EQ(lVectorRead, EkzDouble3(2.5, 2.5, 2.5));

    // No size, no limit; a string limit would be freed without its text.
    EXPECT_FALSE(lRoot.SetMin(&lOne, eEkzInt));
    EXPECT_FALSE(lRoot.HasMin());
    EXPECT_FALSE(lText.SetMax(&lOne, eEkzInt));
    EXPECT_FALSE(lText.HasMax());

    // Values never consult the limits.
    const double lFar = 100.0;
    EXPECT_TRUE(lWeight.Set(&lFar, eEkzDouble, true));
    EXPECT_EQ(ReadDouble(lWeight), 100.0);
}

// ---------------------------------------------------------------------------
// Values across three levels.

TEST_F(PropertyHandleFamilyTest, ValuesAreInheritedAndWrittenOnlyWhereTheRulesAllow)
{
    const H lA = mWeight, lB = On(mB, mWeight), lC = On(mC, mWeight);
    for (const H& lHandle : {lA, lB, lC})
        EXPECT_EQ(ReadDouble(lHandle), 2.0);
    // With false the question is about the handle's own page. With true an override on a page
    // between this one and the page that defines the property counts as well. A defines the
    // property, so both give eOverride here, and B and C inherit either way.
    EXPECT_EQ(lA.GetValueInheritType(false), F::eOverride);
    EXPECT_EQ(lA.GetValueInheritType(true), F::eOverride);
    EXPECT_EQ(lB.GetValueInheritType(false), F::eInherit);
    EXPECT_EQ(lB.GetValueInheritType(true), F::eInherit);
    EXPECT_EQ(lC.GetValueInheritType(false), F::eInherit);
    EXPECT_EQ(lC.GetValueInheritType(true), F::eInherit);

    // C: the inherited value again keeps C inheriting and creates nothing.
    EXPECT_FALSE(SetDouble(lC, 2.0));
    EXPECT_FALSE(HasLocalEntry(lC));
    // Equality is decided in the caller's type.
    const int lTwo = 2;
    // The inherited 2.0 is read as an integer and compared with 2. The answer false means that
    // nothing was set.
    EXPECT_FALSE(lC.Set(&lTwo, eEkzInt, true));
    EXPECT_FALSE(HasLocalEntry(lC));

    // B overrides; C now inherits B's value, which is an override in a referenced page.
    EXPECT_TRUE(SetDouble(lB, 3.0));
    EXPECT_TRUE(HasLocal<EkzPropertyValue>(lB));
    EXPECT_EQ(ReadDouble(lA), 2.0);
    EXPECT_EQ(ReadDouble(lC), 3.0);
    EXPECT_EQ(lB.GetValueInheritType(false), F::eOverride);
    EXPECT_EQ(lB.GetValueInheritType(true), F::eOverride);
    EXPECT_EQ(lC.GetValueInheritType(false), F::eInherit);
    // C has no entry, but B, through which it inherits, overrides A's value. The plain question on
    // the line above is not affected by that.
    EXPECT_EQ(lC.GetValueInheritType(true), F::eOverride);
    EXPECT_FALSE(SetDouble(lC, 3.0));
    EXPECT_FALSE(HasLocalEntry(lC));

    // C overrides, then sets B's value: the copy goes again.
    EXPECT_TRUE(SetDouble(lC, 2.0));
    EXPECT_TRUE(HasLocal<EkzPropertyValue>(lC));
    EXPECT_EQ(ReadDouble(lC), 2.0);
    EXPECT_EQ(lC.GetValueInheritType(false), F::eOverride);
    EXPECT_TRUE(SetDouble(lC, 7.0));
    EXPECT_EQ(ReadDouble(lC), 7.0);
    // C gives up its 7.0 for the value it would inherit from B, so its entry is removed. The
    // answer is true because the value of C changed; the same call further up, with nothing local
    // on C, answered false.
    EXPECT_TRUE(SetDouble(lC, 3.0));
    EXPECT_FALSE(HasLocalEntry(lC));
    EXPECT_EQ(lC.GetValueInheritType(false), F::eInherit);
    EXPECT_EQ(ReadDouble(lC), 3.0);

    // Without the equality test the inherited value still becomes a local copy.
    EXPECT_TRUE(SetDouble(lC, 3.0, false));
    EXPECT_TRUE(HasLocal<EkzPropertyValue>(lC));
    EXPECT_EQ(lC.GetValueInheritType(false), F::eOverride);

    // B goes back to A's value: B inherits again, C keeps its own copy.
    EXPECT_TRUE(SetDouble(lB, 2.0));
    EXPECT_FALSE(HasLocalEntry(lB));
    EXPECT_EQ(lB.GetValueInheritType(true), F::eInherit);
    EXPECT_EQ(ReadDouble(lC), 3.0);
    // C's local value equal to what it would inherit also stays without the equality test.
    EXPECT_TRUE(SetDouble(lC, 2.0, false));
    EXPECT_TRUE(HasLocal<EkzPropertyValue>(lC));

    // The stand-alone page has nothing to fall back on: its value is always written.
    EXPECT_TRUE(SetDouble(lA, 2.0));
    EXPECT_TRUE(SetDouble(lA, 9.0));
    EXPECT_TRUE(HasLocal<EkzPropertyValue>(lA));
    EXPECT_EQ(ReadDouble(lB), 9.0);
    EXPECT_EQ(ReadDouble(lC), 2.0);
    EXPECT_TRUE(SetDouble(lA, 9.0, false));
    EXPECT_EQ(lA.GetValueInheritType(true), F::eOverride);
}

TEST_F(PropertyHandleFamilyTest, DefaultValueComesFromTheFarthestPageThatHoldsOne)
{
    ASSERT_TRUE(SetDouble(On(mB, mWeight), 3.0));
    ASSERT_TRUE(SetDouble(On(mC, mWeight), 4.0));
    for (const H& lPage : {mA, mB, mC})
    {
        double lDefault = 0.0;
        EXPECT_TRUE(On(lPage, mWeight).GetDefaultValue(&lDefault, eEkzDouble));
        // All three pages answer A's 2.0, though B holds 3.0 and C holds 4.0 by now. The default
        // comes from the far end of the chain and not from the value next above.
        EXPECT_EQ(lDefault, 2.0);
        int lAsInt = 0;
        EXPECT_TRUE(On(lPage, mWeight).GetDefaultValue(&lAsInt, eEkzInt));
        EXPECT_EQ(lAsInt, 2);
    }
    EkzDouble4x4 lMatrix;
    EXPECT_FALSE(On(mC, mWeight).GetDefaultValue(&lMatrix, eEkzDouble4x4));
    EXPECT_FALSE(mA.GetDefaultValue(&lMatrix, eEkzDouble4x4)) << "the class root's value is undefined";
}

TEST_F(PropertyHandleFamilyTest, SetValueInheritTypeReportsWhetherTheStateWasReached)
{
    const H lC = On(mC, mWeight);
    // eDeleted is not a state that can be asked for here. Taking an override away is done with
    // eInherit.
    EXPECT_FALSE(lC.SetValueInheritType(F::eDeleted));
    // The new local entry starts as a copy of the inherited value, so C still reads 2.0; only the
    // owner of the value has changed.
    EXPECT_TRUE(lC.SetValueInheritType(F::eOverride));
    EXPECT_TRUE(HasLocal<EkzPropertyValue>(lC));
    EXPECT_EQ(ReadDouble(lC), 2.0);
    EXPECT_TRUE(lC.SetValueInheritType(F::eInherit));
    EXPECT_FALSE(HasLocalEntry(lC));
    // C already inherits, and the call answers true again. The result says whether the state holds
    // afterwards, not whether something was done.
    EXPECT_TRUE(lC.SetValueInheritType(F::eInherit));

    // A stand-alone page has nothing to inherit: its value stays.
    EXPECT_FALSE(mWeight.SetValueInheritType(F::eInherit));
    EXPECT_TRUE(HasLocal<EkzPropertyValue>(mWeight));
    EXPECT_TRUE(mWeight.SetValueInheritType(F::eOverride));
}

TEST_F(PropertyHandleFamilyTest, ARefusedConversionChangesNothing)
{
    const H lC = On(mC, mWeight);
    const EkzDouble4x4 lMatrix;
    // Refused with and without the equality check. With it, the inherited value cannot be read in
    // the caller's type either, so the call goes on to the write, and the refusal there must leave
    // no entry behind.
    EXPECT_FALSE(lC.Set(&lMatrix, eEkzReference, true));
    EXPECT_FALSE(lC.Set(&lMatrix, eEkzReference, false));
    EXPECT_FALSE(HasLocalEntry(lC)) << "the copy made for the write went again";
    EXPECT_EQ(lC.GetValueInheritType(false), F::eInherit);
    EXPECT_FALSE(lC.Set(nullptr, eEkzDouble, false));
    EXPECT_FALSE(HasLocalEntry(lC));

    // A local value refusing a conversion keeps its value.
    ASSERT_TRUE(SetDouble(lC, 5.0));
    // With a value of its own, C has to come through the refusal with that value whole: the write
    // may not clear 5.0 before it knows that the conversion works.
    EXPECT_FALSE(lC.Set(&lMatrix, eEkzReference, false));
    EXPECT_EQ(ReadDouble(lC), 5.0);
}

TEST_F(PropertyHandleFamilyTest, AFirstOverrideHoldsTheWholeNewValueAndLeavesTheValueAboveAsItWas)
{
    // Text in its own type, on the middle page: the page below follows it, the class keeps its own.
    const EkzString lXyz("xyz");
    EXPECT_TRUE(On(mB, mText).Set(&lXyz, eEkzString, true));
    EXPECT_TRUE(HasLocal<EkzPropertyValue>(On(mB, mText)));
    EXPECT_EQ(ReadText(On(mB, mText)), "xyz");
    EXPECT_EQ(ReadText(On(mC, mText)), "xyz");
    EXPECT_EQ(ReadText(mText), "abc");

    // An enumeration written as an integer and as itself.
    const H lChoice = mA.Add("Choice", mEnum);
    const int lTwo = 2, lFive = 5, lSix = 6;
    ASSERT_TRUE(lChoice.Set(&lTwo, eEkzInt, false));
    // C is overridden before B, so the later 6 on B has to leave the 5 on C alone. Each page ends
    // up with its own number.
    EXPECT_TRUE(On(mC, lChoice).Set(&lFive, eEkzInt, true));
    EXPECT_TRUE(On(mB, lChoice).Set(&lSix, eEkzEnum, true));
    int lRead = 0;
    for (const auto& lCase : {std::make_pair(lChoice, 2), std::make_pair(On(mB, lChoice), 6),
                              std::make_pair(On(mC, lChoice), 5)})
    {
        EXPECT_TRUE(lCase.first.Get(&lRead, eEkzInt));
        EXPECT_EQ(lRead, lCase.second);
    }

    // Four components: a first override with three keeps the inherited fourth, one with four takes all.
    const H lQuadType = Keep(H::Create("Quad", eEkzDouble4));
    const H lHolder = Keep(H::Create("Holder", eEkzUndefined));
    const H lQuad = lHolder.Add("Q", lQuadType);
    const H lFirst = Keep(H::Create(lHolder));
    const H lSecond = Keep(H::Create(lHolder));
    const EkzDouble4 lClass(1.0, 2.0, 3.0, 4.0);
    ASSERT_TRUE(lQuad.Set(&lClass, eEkzDouble4, false));
    const EkzDouble3 lThree(7.0, 8.0, 9.0);
    const EkzDouble4 lFour(5.0, 6.0, 7.0, 8.0);
    // Three components are written over a value with four. The new entry must start from the
    // inherited 1, 2, 3, 4 before 7, 8, 9 is put in, which gives 7, 8, 9, 4; an entry made without
    // that copy would have no proper fourth component.
    EXPECT_TRUE(On(lFirst, lQuad).Set(&lThree, eEkzDouble3, true));
    EXPECT_TRUE(On(lSecond, lQuad).Set(&lFour, eEkzDouble4, true));
    // One row for each page, in the order of lPages: the class value unchanged, the override with
    // three components, the override with four.
    const double lExpected[3][4] = {{1.0, 2.0, 3.0, 4.0}, {7.0, 8.0, 9.0, 4.0}, {5.0, 6.0, 7.0, 8.0}};
    const H lPages[3] = {lQuad, On(lFirst, lQuad), On(lSecond, lQuad)};
    for (int i = 0; i < 3; ++i)
    {
        EkzDouble4 lValue(0.0);
        EXPECT_TRUE(lPages[i].Get(&lValue, eEkzDouble4));
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(lValue[c], lExpected[i][c]) << "page " << i << ", component " << c;
    }
}

TEST_F(PropertyHandleFamilyTest, AValueThatCannotBeReadInTheCallersTypeIsNotEqual)
{
    // Text does not convert to a vector, so the zero vector proves nothing: it is written.
    const H lC = On(mC, mText);
    const EkzDouble3 lZero(0.0, 0.0, 0.0);
    // The inherited "abc" cannot be read as a vector, so the comparison has no value to go by.
    // Treating the failed read as zeros would make it look equal and drop the write.
    EXPECT_TRUE(lC.Set(&lZero, eEkzDouble3, true));
    EXPECT_TRUE(HasLocal<EkzPropertyValue>(lC));
    EXPECT_EQ(ReadText(lC), "0.000000,0.000000,0.000000");
    EXPECT_EQ(ReadText(On(mB, mText)), "abc");

    // Text against text is compared as text.
    const EkzString lAbc("abc");
    // "abc" is what C would inherit, so its vector text goes together with the entry and the
    // answer is true. On B, which has nothing of its own, the same call changes nothing and
    // answers false.
    EXPECT_TRUE(lC.Set(&lAbc, eEkzString, true));
    EXPECT_FALSE(HasLocalEntry(lC));
    EXPECT_FALSE(On(mB, mText).Set(&lAbc, eEkzString, true));
    EXPECT_FALSE(HasLocalEntry(On(mB, mText)));
}

// ---------------------------------------------------------------------------
// Flags across three levels.

TEST_F(PropertyHandleFamilyTest, FlagsMergeDownTheChainAndAreWrittenOnlyWhereTheyDiffer)
{
    const H lA = mWeight, lB = On(mB, mWeight), lC = On(mC, mWeight);
    for (const H& lHandle : {lA, lB, lC})
        EXPECT_EQ(lHandle.GetFlags(), F::eHidden);

    // Asking for what C already inherits changes nothing.
    EXPECT_TRUE(lC.ModifyFlags(F::eHidden, true));
    EXPECT_TRUE(lC.ModifyFlags(F::eAnimatable, false));
    EXPECT_FALSE(HasLocalEntry(lC));
    EXPECT_FALSE(HasLocalEntry(lB));

    // B sets a flag of its own; C sees both.
    EXPECT_TRUE(lB.ModifyFlags(F::eAnimatable, true));
    ASSERT_TRUE(HasLocalEntry(lB));
    // The mask tells which flags an entry decides; the rest come from the pages above. B's entry
    // decides eAnimatable alone, so its eHidden still comes from A. The assertion before this line
    // makes it certain that the entry read is B's.
    EXPECT_EQ(lB.GetPage()->GetPropertyEntry(lB.GetId())->GetFlags()->GetMask(), F::eAnimatable);
    EXPECT_EQ(lB.GetFlags(), Flags(F::eHidden | F::eAnimatable));
    EXPECT_EQ(lC.GetFlags(), Flags(F::eHidden | F::eAnimatable));
    EXPECT_EQ(lA.GetFlags(), F::eHidden);

    // Inherit types without and with the reference check. A masks every flag.
    struct Row
    {
        const char* mName;
        H mHandle;
        F::EFlags mFlags;
        // mPlain is the answer without the reference check and mChecked the one with it. They
        // differ in the last row only, where the override lies on B and not on C.
        F::EInheritType mPlain;
        F::EInheritType mChecked;
    };
    // The row "B both" asks for two flags of which B masks only one: a single overridden flag is
    // enough for eOverride.
    const Row lRows[] = {
        {"A hidden", lA, F::eHidden, F::eOverride, F::eOverride},
        {"A animatable", lA, F::eAnimatable, F::eOverride, F::eOverride},
        {"B hidden", lB, F::eHidden, F::eInherit, F::eInherit},
        {"B animatable", lB, F::eAnimatable, F::eOverride, F::eOverride},
        {"B both", lB, Flags(F::eHidden | F::eAnimatable), F::eOverride, F::eOverride},
        {"C hidden", lC, F::eHidden, F::eInherit, F::eInherit},
        {"C animatable", lC, F::eAnimatable, F::eInherit, F::eOverride},
    };
    for (const Row& lRow : lRows)
    {
        SCOPED_TRACE(lRow.mName);
        EXPECT_EQ(lRow.mHandle.GetFlagsInheritType(lRow.mFlags, false), lRow.mPlain);
        EXPECT_EQ(lRow.mHandle.GetFlagsInheritType(lRow.mFlags, true), lRow.mChecked);
    }

    // C clears a flag it inherits as set: a local entry masks it, the pages above keep it.
    EXPECT_TRUE(lC.ModifyFlags(F::eHidden, false));
    ASSERT_TRUE(HasLocalEntry(lC));
    EXPECT_EQ(lC.GetPage()->GetPropertyEntry(lC.GetId())->GetFlags()->GetMask(), F::eHidden);
    EXPECT_EQ(lC.GetFlags(), F::eAnimatable);
    EXPECT_EQ(lB.GetFlags(), Flags(F::eHidden | F::eAnimatable));
    EXPECT_EQ(lC.GetFlagsInheritType(F::eHidden, false), F::eOverride);
    EXPECT_EQ(lC.GetFlagsInheritType(F::eHidden, true), F::eOverride);

    // Setting it back to what B gives restores equality and removes the entry.
    EXPECT_TRUE(lC.ModifyFlags(F::eHidden, true));
    EXPECT_FALSE(HasLocalEntry(lC));
    EXPECT_EQ(lC.GetFlags(), Flags(F::eHidden | F::eAnimatable));

    // B clearing its flag again equals A: B's entry goes, and C follows.
    EXPECT_TRUE(lB.ModifyFlags(F::eAnimatable, false));
    EXPECT_FALSE(HasLocalEntry(lB));
    EXPECT_EQ(lC.GetFlags(), F::eHidden);

    // The stand-alone page always writes.
    EXPECT_TRUE(lA.ModifyFlags(F::eHidden, false));
    EXPECT_TRUE(lA.ModifyFlags(F::eUIGroup, true));
    for (const H& lHandle : {lA, lB, lC})
        EXPECT_EQ(lHandle.GetFlags(), F::eUIGroup);
}

TEST_F(PropertyHandleFamilyTest, FlagsAreComparedWithWhatTheChainGivesNotWithTheNearestEntrysBits)
{
    // B's entry masks only eAnimatable: its own eHidden bit is clear, yet C inherits eHidden
    // from A through B.
    const H lB = On(mB, mWeight), lC = On(mC, mWeight);
    ASSERT_TRUE(lB.ModifyFlags(F::eAnimatable, true));
    ASSERT_EQ(lC.GetFlags(), Flags(F::eHidden | F::eAnimatable));

    // Compared with B's own bits, where eHidden is clear, this would look like no change and be
    // dropped. Through the whole chain eHidden is set, so C gets an entry that masks it.
    EXPECT_TRUE(lC.ModifyFlags(F::eHidden, false));
    EXPECT_EQ(lC.GetFlags(), F::eAnimatable) << "clearing an inherited flag takes effect";
    EXPECT_TRUE(lC.ModifyFlags(F::eHidden, true));
    EXPECT_FALSE(HasLocalEntry(lC)) << "the same as the chain gives: no override";
}

TEST_F(PropertyHandleFamilyTest, AFlagThatStopsBeingOverriddenFollowsThePageAboveAgain)
{
    const H lC = On(mC, mWeight);
    ASSERT_TRUE(lC.ModifyFlags(F::eUIHidden, true));
    ASSERT_TRUE(lC.ModifyFlags(F::eHidden, false));
    // After the two calls before, C masks eUIHidden and eHidden. Setting eHidden back to what A
    // gives takes that one flag out of the mask, while the entry stays for eUIHidden.
    ASSERT_TRUE(lC.ModifyFlags(F::eHidden, true));
    ASSERT_TRUE(HasLocalEntry(lC)) << "eUIHidden is still C's own";
    EXPECT_EQ(lC.GetFlagsInheritType(F::eHidden, false), F::eInherit);

    // No stale bit of C's keeps eHidden set once A clears it.
    ASSERT_TRUE(mWeight.ModifyFlags(F::eHidden, false));
    EXPECT_EQ(lC.GetFlags(), F::eUIHidden);
}

TEST_F(PropertyHandleFamilyTest, AReferenceCheckCountsEachPageOnce)
{
    // C holds an entry (a connection record) that masks no flag, B holds none: the only
    // override above C is A's, which defines the flags, so C inherits.
    const H lC = On(mC, mWeight);
    // Connecting makes a record on C, and with it an entry whose mask is empty. An entry as such
    // must not be read as an override of flags.
    ASSERT_TRUE(lC.ConnectSrc(On(mC, mOther)));
    ASSERT_TRUE(HasLocalEntry(lC));
    ASSERT_FALSE(HasLocalEntry(On(mB, mWeight)));
    EXPECT_EQ(lC.GetFlagsInheritType(F::eHidden, false), F::eInherit);
    EXPECT_EQ(lC.GetFlagsInheritType(F::eHidden, true), F::eInherit);

    // Once B overrides, the flag is overridden in a referenced page.
    ASSERT_TRUE(On(mB, mWeight).ModifyFlags(F::eHidden, false));
    EXPECT_EQ(lC.GetFlagsInheritType(F::eHidden, true), F::eOverride);
    EXPECT_EQ(lC.GetFlagsInheritType(F::eHidden, false), F::eInherit);
}

TEST_F(PropertyHandleFamilyTest, SetFlagsInheritTypeIsThePagesAtEachLevel)
{
    const H lA = mWeight, lB = On(mB, mWeight), lC = On(mC, mWeight);
    // The handle takes the flags first and the state second, while the page's function of the same
    // name takes the state first. eDeleted is refused, as it is for values.
    EXPECT_FALSE(lC.SetFlagsInheritType(F::eHidden, F::eDeleted));

    // C takes over eHidden with the value it inherits.
    EXPECT_TRUE(lC.SetFlagsInheritType(F::eHidden, F::eOverride));
    ASSERT_TRUE(HasLocalEntry(lC));
    EXPECT_EQ(lC.GetFlagsInheritType(F::eHidden, false), F::eOverride);
    EXPECT_EQ(lC.GetFlags(), F::eHidden);
    EXPECT_EQ(lB.GetFlagsInheritType(F::eHidden, false), F::eInherit);

    // And lets go of it again: the entry goes.
    EXPECT_TRUE(lC.SetFlagsInheritType(F::eHidden, F::eInherit));
    EXPECT_FALSE(HasLocalEntry(lC));
    EXPECT_EQ(lC.GetFlagsInheritType(F::eHidden, false), F::eInherit);

    // B in the middle, the same way; C inherits through it.
    EXPECT_TRUE(lB.SetFlagsInheritType(F::eHidden, F::eOverride));
    EXPECT_EQ(lB.GetFlagsInheritType(F::eHidden, false), F::eOverride);
    EXPECT_EQ(lC.GetFlagsInheritType(F::eHidden, true), F::eOverride);
    EXPECT_TRUE(lB.ModifyFlags(F::eHidden, false));
    EXPECT_EQ(lC.GetFlags(), F::eNone);
    EXPECT_TRUE(lB.SetFlagsInheritType(F::eHidden, F::eInherit));
    EXPECT_FALSE(HasLocalEntry(lB));
    EXPECT_EQ(lC.GetFlags(), F::eHidden);

    // Inheriting where nothing is local answers true and changes nothing.
    EXPECT_TRUE(lC.SetFlagsInheritType(F::eHidden, F::eInherit));
    EXPECT_FALSE(HasLocalEntry(lC));

    // The stand-alone page has nothing to take flags from.
    EXPECT_FALSE(lA.SetFlagsInheritType(F::eHidden, F::eOverride));
    // A answers true to eInherit though no page lies above it, and just eHidden leaves its mask:
    // eAnimatable, asked for below, is still its own.
    EXPECT_TRUE(lA.SetFlagsInheritType(F::eHidden, F::eInherit));
    EXPECT_EQ(lA.GetFlagsInheritType(F::eHidden, false), F::eInherit);
    EXPECT_EQ(lA.GetFlagsInheritType(F::eAnimatable, false), F::eOverride);
}

// ---------------------------------------------------------------------------
// Connections.

TEST_F(PropertyHandleFamilyTest, ConnectionsAreMadeBetweenLocalRecordsOfThePagesInvolved)
{
    const H lDst = On(mC, mWeight);
    const H lSrc = On(mB, mOther);
    EXPECT_TRUE(lDst.ConnectSrc(lSrc));
    EXPECT_TRUE(HasLocal<EkzPropertyConnect>(lDst));
    // Each end gets a record on the page its handle names: Weight on C and Other on B. Entries for
    // the same ids on other pages are not made or changed, as the checks below confirm.
    EXPECT_TRUE(HasLocal<EkzPropertyConnect>(lSrc));
    EXPECT_FALSE(HasLocal<EkzPropertyValue>(lDst)) << "the record comes alone";
    EXPECT_FALSE(HasLocalEntry(On(mB, mWeight)));
    EXPECT_FALSE(HasLocal<EkzPropertyConnect>(mOther));

    EXPECT_TRUE(lDst.IsConnectedSrc(lSrc));
    EXPECT_TRUE(lSrc.IsConnectedDst(lDst));
    EXPECT_FALSE(lSrc.IsConnectedSrc(lDst));
    EXPECT_EQ(lDst.GetSrcCount(), 1);
    EXPECT_EQ(lDst.GetSrc(nullptr, 0), lSrc);
    // An index past the end and a negative one both answer the empty handle, so a loop over the
    // sources can stop at the first handle that is not valid.
    EXPECT_EQ(lDst.GetSrc(nullptr, 1), H());
    EXPECT_EQ(lDst.GetSrc(nullptr, -1), H());
    EXPECT_EQ(lDst.GetDstCount(), 0);
    EXPECT_EQ(lSrc.GetDstCount(), 1);
    EXPECT_EQ(lSrc.GetDst(nullptr, 0), lDst);

    // C inherits B's record for Other but not its links: only local records count.
    const H lInherited = On(mC, mOther);
    EXPECT_FALSE(HasLocal<EkzPropertyConnect>(lInherited));
    EXPECT_EQ(lInherited.GetDstCount(), 0);
    EXPECT_EQ(lInherited.GetDst(nullptr, 0), H());
    EXPECT_FALSE(lInherited.IsConnectedDst(lDst));
    // lSrc and lInherited have the same id but different pages, and a link is known by both.
    // Disconnecting through the inherited handle finds nothing and must leave the real link in
    // place.
    EXPECT_FALSE(lDst.IsConnectedSrc(lInherited));
    EXPECT_FALSE(lDst.DisconnectSrc(lInherited));
    EXPECT_FALSE(lInherited.DisconnectDst(lDst));
    EXPECT_TRUE(lDst.IsConnectedSrc(lSrc));

    // ConnectDst is the same link seen from the source; A's page links within itself.
    EXPECT_TRUE(mText.ConnectDst(lDst, EkzConnection::eData));
    EXPECT_EQ(lDst.GetSrcCount(), 2);
    EXPECT_EQ(lDst.GetSrc(nullptr, 1), mText);
    EXPECT_EQ(mText.GetDst(nullptr, 0), lDst);
    EXPECT_TRUE(mOther.ConnectSrc(mWeight));
    EXPECT_EQ(mOther.GetSrc(nullptr, 0), mWeight);
    EXPECT_EQ(lSrc.GetSrcCount(), 0) << "B's record is its own, not A's";

    // A filtered view lists only what its filter accepts.
    IdFilter& lOnlyText = mFilter;
    // lDst has the sources Other with the id 2 and Text with the id 3, so the filter lets one
    // through. The only target of mText is Weight with the id 1, and its filtered count is 0.
    lOnlyText.SetId(mText.GetId());
    EXPECT_EQ(lDst.GetSrcCount(&lOnlyText), 1);
    EXPECT_EQ(lDst.GetSrc(&lOnlyText, 0), mText);
    EXPECT_EQ(lDst.GetSrc(&lOnlyText, 1), H());
    EXPECT_EQ(mText.GetDstCount(&lOnlyText), 0);
    EkzConnectionPoint* lPoint =
        lDst.GetPage()->GetPropertyItem<EkzPropertyConnect>(lDst.GetId())->GetConnectionPoint();
    // The filtered queries on lDst made one view below its point, and repeating them with the same
    // filter did not add another. Clearing the cache removes the view and leaves the two links.
    EXPECT_EQ(lPoint->GetSubConnectCount(), 1);
    lDst.ClearConnectCache();
    EXPECT_EQ(lPoint->GetSubConnectCount(), 0);
    EXPECT_EQ(lDst.GetSrcCount(), 2);

    // Disconnecting from either side.
    EXPECT_TRUE(lDst.DisconnectSrc(lSrc));
    EXPECT_FALSE(lDst.IsConnectedSrc(lSrc));
    EXPECT_EQ(lSrc.GetDstCount(), 0);
    EXPECT_FALSE(lDst.DisconnectSrc(lSrc));
    EXPECT_TRUE(mText.DisconnectDst(lDst));
    EXPECT_EQ(lDst.GetSrcCount(), 0);

    // Nothing to connect where no page holds the id, or without a page.
    EXPECT_FALSE(lDst.ConnectSrc(H(mB.GetPage(), 77)));
    EXPECT_FALSE(H(mC.GetPage(), 77).ConnectSrc(lSrc));
    EXPECT_FALSE(lDst.ConnectSrc(H(nullptr, 1)));
    EXPECT_FALSE(lDst.ConnectDst(H(nullptr, 1)));
}

TEST_F(PropertyHandleFamilyTest, ConnectionQueriesThroughAnInstanceNeedItsOwnRecord)
{
    // B links Weight; C inherits B's record, which the cache and wipe operations reach, but
    // counts and listings only read a record of C's own.
    const H lB = On(mB, mWeight), lC = On(mC, mWeight);
    ASSERT_TRUE(lB.ConnectSrc(mOther));
    EXPECT_EQ(lB.GetSrcCount(), 1);
    EXPECT_EQ(lC.GetSrcCount(), 0);
    EXPECT_EQ(lC.GetSrc(nullptr, 0), H());
    EXPECT_FALSE(lC.IsConnectedSrc(mOther));

    IdFilter& lFilter = mFilter;
    lFilter.SetId(mOther.GetId());
    EXPECT_EQ(lB.GetSrcCount(&lFilter), 1);
    EkzConnectionPoint* lPoint =
        lB.GetPage()->GetPropertyItem<EkzPropertyConnect>(lB.GetId())->GetConnectionPoint();
    ASSERT_EQ(lPoint->GetSubConnectCount(), 1);
    // The cache of B's record is emptied through C. The call takes the nearest record up the
    // chain, whereas GetSrcCount on C looks for one of its own and answered 0 above.
    lC.ClearConnectCache();
    EXPECT_EQ(lPoint->GetSubConnectCount(), 0);

    // Wiping forgets the links without notifications; both ends are wiped here.
    lC.WipeAllConnections();
    mOther.WipeAllConnections();
    EXPECT_EQ(lB.GetSrcCount(), 0);
    EXPECT_EQ(mOther.GetDstCount(), 0);
}

TEST_F(PropertyHandleFamilyTest, DestroyingAPageUnlinksItsRecords)
{
    // A second instance of A next to B, so it can be destroyed without taking away a page that
    // another one is built on.
    const H lD = Keep(H::Create(mA));
    ASSERT_TRUE(On(lD, mWeight).ConnectSrc(On(mC, mOther)));
    ASSERT_EQ(On(mC, mOther).GetDstCount(), 1);
    // Destroy empties the handle it is called on. A copy is destroyed so that lD keeps the page
    // and id by which Forget finds the record; without Forget, TearDown would destroy the page
    // again.
    H lRoot = lD;
    ASSERT_TRUE(lRoot.Destroy());
    Forget(lD);
    // Read from the end that survives: C's record for Other is still there but no longer lists the
    // page that went.
    EXPECT_EQ(On(mC, mOther).GetDstCount(), 0);
}

// ---------------------------------------------------------------------------
// References between pages.

TEST_F(PropertyHandleTest, ReferencesReadTheDataPointersOfTheInstanceChain)
{
    const H lClass = Keep(H::Create("Class", eEkzUndefined));
    int lObjects[3] = {0, 0, 0};
    std::vector<H> lPages;
    for (int i = 0; i < 3; ++i)
    {
        lPages.push_back(Keep(H::Create(lClass)));
        // The address of each int stands for the object that owns the page; the pointers are
        // compared and never read through.
        lPages.back().SetPageDataPtr(&lObjects[i]);
    }
    EXPECT_TRUE(lClass.IsReferencedBy());
    EXPECT_EQ(lClass.GetReferencedByCount(), 3);

    // In the order of the pages' addresses, after what the array held.
    std::vector<H> lSorted = lPages;
    // These handles all have the id 0, so the order of handles comes down to the addresses of the
    // pages, which is the order the class page reports. The order of creation would not be
    // reliable here.
    std::sort(lSorted.begin(), lSorted.end());
    EkzArray<void*> lList;
    EXPECT_EQ(lClass.GetReferencedBy(lList), 3);
    ASSERT_EQ(lList.GetCount(), 3);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(lList[i], lSorted[static_cast<size_t>(i)].GetPageDataPtr());
        EXPECT_EQ(lClass.GetReferencedBy(i), lSorted[static_cast<size_t>(i)].GetPageDataPtr());
    }
    EXPECT_EQ(lClass.GetReferencedBy(3), nullptr);
    EXPECT_EQ(lClass.GetReferencedBy(-1), nullptr);
    int lExtra = 0;
    EkzArray<void*> lPrefilled;
    lPrefilled.Add(&lExtra);
    // The answer is the length of the whole array, the one entry it had and the three added, not
    // the number added. An empty array, as used above, does not show the difference.
    EXPECT_EQ(lClass.GetReferencedBy(lPrefilled), 4);
    EXPECT_EQ(lPrefilled[0], &lExtra);
    EXPECT_EQ(lPrefilled[1], lSorted[0].GetPageDataPtr());

    // An object's page refers to its class page, which has no owner: no reference.
    EXPECT_FALSE(lPages[0].IsAReferenceTo());
    EXPECT_EQ(lPages[0].GetReferenceTo(), nullptr);
    EXPECT_FALSE(lPages[0].IsReferencedBy());
    EXPECT_EQ(lPages[0].GetReferencedByCount(), 0);
    EXPECT_FALSE(lClass.IsAReferenceTo());

    // A reference clone's page is an instance of the source object's page.
    int lClone = 0;
    // An instance of lPages[1], which does have an owner. The answer is that owner, &lObjects[1],
    // and the class page two steps up plays no part in it.
    const H lClonePage = Keep(H::Create(lPages[1]));
    lClonePage.SetPageDataPtr(&lClone);
    EXPECT_TRUE(lClonePage.IsAReferenceTo());
    EXPECT_EQ(lClonePage.GetReferenceTo(), &lObjects[1]);
    EXPECT_TRUE(lPages[1].IsReferencedBy());
    EXPECT_EQ(lPages[1].GetReferencedBy(0), &lClone);
    // Any handle on the page answers for the page.
    EXPECT_TRUE(H(lClonePage.GetPage(), 3).IsAReferenceTo());
}
