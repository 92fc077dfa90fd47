#include "ekzsdk/core/ekzpropertyhandle.h"
#include "ekzsdk/core/ekzpropertypage.h"
#include "ekzsdk/core/ekzsymbol.h"

#include "core/liveblocks.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <new>
#include <vector>

// A handle keeps small ids in its own word and numbers larger ones on its page. These tests
// cross that line: ids are shared by a whole family of pages, so a scene with many dynamic
// properties reaches it.

namespace
{
typedef EkzPropertyHandle H;

// The first id a handle cannot hold in its word.
const int kFirstWideId = (1 << 19) - 1;

double ReadDouble(const H& pHandle)
{
    double lValue = -999.0;
    EXPECT_TRUE(pHandle.Get(&lValue, eEkzDouble));
    return lValue;
}

bool SetDouble(const H& pHandle, double pValue)
{
    return pHandle.Set(&pValue, eEkzDouble);
}

// Moves the family counter of pPage's family to pId by adding bare properties to a page of
// the family and removing each again: the ids stay taken, the entries do not.
void AdvanceFamilyTo(const H& pPage, int pId)
{
    H lScratch = H::Create(pPage);
    EkzPropertyPage* lPage = lScratch.GetPage();
    while (lPage->GetNextId() < pId)
    {
        const int lId = lPage->Add(0, nullptr, nullptr, nullptr, false);
        ASSERT_NE(lId, -1);
        lPage->ChangePropertyEntryState(lId, EkzPropertyFlags::eDeleted);
    }
    lScratch.Destroy();
}

// A class page past the inline ids, an instance of it and a double type; every block they
// take is given back when they go, the pages' numbered ids included.
class WidePropertyHandleTest : public AllLiveBlocks
{
protected:
    void SetUp() override
    {
        AllLiveBlocks::SetUp();
        EkzStringSymbol::AllocateGlobalStringSymbolMap();
        mDouble = H::Create("Number", eEkzDouble);
        mClass = H::Create("Class", eEkzUndefined);
        mNarrow = mClass.Add("Narrow", mDouble);
        ASSERT_TRUE(mNarrow.Valid());
        AdvanceFamilyTo(mClass, kFirstWideId);
        mInstance = H::Create(mClass);
    }

    void TearDown() override
    {
        mInstance.Destroy();
        mClass.Destroy();
        mDouble.Destroy();
        EkzStringSymbol::FreeGlobalStringSymbolMap();
        EXPECT_EQ(Live(), 0) << "blocks left after releasing every page and the symbol set";
        AllLiveBlocks::TearDown();
    }

    H mDouble, mClass, mInstance;
    H mNarrow;
};
} // namespace

TEST(PropertyHandleIds, EveryIdComesBackAndComparesAsAPairOfPageAndId)
{
    EkzStringSymbol::AllocateGlobalStringSymbolMap();
    H lRoot = H::Create();
    const std::vector<int> lIds = {-1,         0,       1,         kFirstWideId - 1, kFirstWideId, kFirstWideId + 1,
                                   1000000,   INT_MAX, INT_MAX - 1, -2,               INT_MIN};
    const std::vector<EkzPropertyPage*> lPages = {lRoot.GetPage(), nullptr};
    for (EkzPropertyPage* lPage : lPages)
    {
        for (int lId : lIds)
        {
            SCOPED_TRACE(testing::Message() << (lPage ? "page " : "no page ") << lId);
            const H lHandle(lPage, lId);
            EXPECT_EQ(lHandle.GetPage(), lPage);
            EXPECT_EQ(lHandle.GetId(), lId);
            EXPECT_EQ(lHandle.Valid(), lPage && lId != -1);
            EXPECT_EQ(lHandle.IsRoot(), lPage && lId == 0);
            H lCopy;
            lCopy = lHandle;
            EXPECT_EQ(lCopy.GetId(), lId);
            for (int lOther : lIds)
            {
                const H lOtherHandle(lPage, lOther);
                EXPECT_EQ(lHandle == lOtherHandle, lId == lOther) << lOther;
                EXPECT_EQ(lHandle < lOtherHandle, lId < lOther) << lOther;
                EXPECT_EQ(lHandle > lOtherHandle, lId > lOther) << lOther;
            }
        }
    }
    // Across pages the address decides, whatever the ids.
    const bool lRootFirst = std::less<const EkzPropertyPage*>()(nullptr, lRoot.GetPage());
    EXPECT_EQ(H(nullptr, INT_MAX) < H(lRoot.GetPage(), -1), lRootFirst);
    EXPECT_TRUE(H(nullptr, 1000000) != H(lRoot.GetPage(), 1000000));
    lRoot.Destroy();
    EkzStringSymbol::FreeGlobalStringSymbolMap();
}

TEST_F(WidePropertyHandleTest, APropertyPastTheInlineIdsWorksLikeAnyOther)
{
    const int lExpectedId = mClass.GetPage()->GetNextId();
    ASSERT_GE(lExpectedId, kFirstWideId);
    const H lWide = mClass.Add("Wide", mDouble);
    ASSERT_TRUE(lWide.Valid());
    EXPECT_FALSE(lWide.IsRoot());
    EXPECT_EQ(lWide.GetPage(), mClass.GetPage());
    EXPECT_EQ(lWide.GetId(), lExpectedId);
    EXPECT_STREQ(lWide.GetName(), "Wide");
    EXPECT_EQ(lWide.GetType(), eEkzDouble);

    // Found, walked to and compared like the property before the line.
    EXPECT_TRUE(mClass.Find("Wide") == lWide);
    EXPECT_TRUE(mClass.Find("Narrow") == mNarrow);
    EXPECT_TRUE(lWide.GetParent() == mClass);
    EXPECT_TRUE(mNarrow.GetSibling() == lWide);
    EXPECT_TRUE(mNarrow < lWide);
    H lChild = lWide.Add("Child", mDouble);
    ASSERT_TRUE(lChild.Valid());
    EXPECT_TRUE(lChild.GetParent() == lWide);
    EXPECT_TRUE(lWide.GetChild() == lChild);
    EXPECT_TRUE(lChild.IsDescendentOf(mClass));
    EXPECT_TRUE(mClass.Find("Wide|Child", "|") == lChild);

    // Values are inherited and overridden through the instance, whose handle numbers the id
    // on its own page.
    ASSERT_TRUE(SetDouble(lWide, 4.5));
    const H lSeen(mInstance.GetPage(), lWide.GetId());
    EXPECT_EQ(lSeen.GetId(), lWide.GetId());
    EXPECT_TRUE(lSeen != lWide);
    EXPECT_TRUE(mInstance.Find("Wide") == lSeen);
    EXPECT_EQ(ReadDouble(lSeen), 4.5);
    ASSERT_TRUE(SetDouble(lSeen, 6.0));
    EXPECT_EQ(ReadDouble(lSeen), 6.0);
    EXPECT_EQ(ReadDouble(lWide), 4.5);

    // Connections between a property either side of the line.
    ASSERT_TRUE(lWide.ConnectSrc(mNarrow));
    EXPECT_TRUE(lWide.IsConnectedSrc(mNarrow));
    EXPECT_TRUE(mNarrow.IsConnectedDst(lWide));
    EXPECT_TRUE(lWide.GetSrc(nullptr, 0) == mNarrow);
    EXPECT_TRUE(mNarrow.GetDst(nullptr, 0) == lWide);
    EXPECT_TRUE(lWide.DisconnectSrc(mNarrow));
    EXPECT_EQ(mNarrow.GetDstCount(), 0);

    // A property added on the instance takes a later id of the family and is the instance's.
    const H lOwn = mInstance.Add("Own", mDouble);
    ASSERT_TRUE(lOwn.Valid());
    EXPECT_GT(lOwn.GetId(), lChild.GetId());
    EXPECT_TRUE(mInstance.Find("Own") == lOwn);
    EXPECT_FALSE(mClass.Find("Own").Valid());

    EXPECT_TRUE(lChild.Destroy());
    EXPECT_FALSE(mClass.Find("Wide|Child", "|").Valid());
    EXPECT_TRUE(mClass.Find("Wide") == lWide);
}

TEST_F(WidePropertyHandleTest, APageThatCanNameNoMoreIdsRefusesANewPropertyAndKeepsTheNamedOnes)
{
    // Name as many ids on the class page as a page can number.
    const int lFirst = 1 << 20;
    for (int i = 0; i < (1 << 19); ++i)
        ASSERT_EQ(H(mClass.GetPage(), lFirst + i).GetId(), lFirst + i);

    const int lNextId = mClass.GetPage()->GetNextId();
    const H lRefused = mClass.Add("Refused", mDouble);
    EXPECT_FALSE(lRefused.Valid());
    EXPECT_TRUE(lRefused == H());
    EXPECT_EQ(mClass.GetPage()->GetNextId(), lNextId) << "nothing was made";
    EXPECT_FALSE(mClass.Find("Refused").Valid());
    EXPECT_THROW(H(mClass.GetPage(), lNextId), std::bad_alloc);

    // What was named still is, ids in the word still fit, and other pages number their own.
    EXPECT_EQ(H(mClass.GetPage(), lFirst).GetId(), lFirst);
    EXPECT_EQ(H(mClass.GetPage(), lFirst + (1 << 19) - 1).GetId(), lFirst + (1 << 19) - 1);
    EXPECT_TRUE(mClass.Find("Narrow") == mNarrow);
    EXPECT_TRUE(H(mClass.GetPage(), 5).GetId() == 5);
    const H lOnInstance = mInstance.Add("OnInstance", mDouble);
    ASSERT_TRUE(lOnInstance.Valid());
    EXPECT_EQ(lOnInstance.GetId(), lNextId);
    EXPECT_TRUE(SetDouble(lOnInstance, 1.0));
    EXPECT_EQ(ReadDouble(lOnInstance), 1.0);
}
