// Releasing a page: the order in which its own entries go, and what a listener of their links
// finds in the page while they go, on a class page and on an instance page.
#include "ekzsdk/core/ekzpropertypage.h"
#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/ekzconnectionpoint.h"
#include "ekzsdk/core/ekzobject.h"
#include "ekzsdk/core/ekzsymbol.h"

#include "core/liveblocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{
const int kCount = 40;

double ValueOf(const EkzPropertyPage* pPage, int pId)
{
    double lValue = -1.0;
    const EkzPropertyValue* lItem = pPage->GetPropertyItem<EkzPropertyValue>(pId);
    if (!lItem || !lItem->Get(&lValue, eEkzDouble))
        return -1.0;
    return lValue;
}

// What the page answers at one moment: its own ids (the root's included), and for every id of
// 1 to pLast the page holding the nearest entry and the value read.
struct Seen
{
    std::vector<int> mOwn;
    std::vector<const EkzPropertyPage*> mHolders;
    std::vector<double> mValues;
};

Seen Look(const EkzPropertyPage* pPage, int pLast)
{
    Seen lSeen;
    EkzPropertyPage* lFound = nullptr;
    if (pPage->GetPropertyEntry(0, &lFound) && lFound == pPage)
        lSeen.mOwn.push_back(0);
    EkzPropertyEntry* lEntry = nullptr;
    for (int lId = pPage->GetNextLocalIdAndEntry(-1, &lEntry); lId != -1;
         lId = pPage->GetNextLocalIdAndEntry(lId, &lEntry))
    {
        EXPECT_EQ(pPage->GetPropertyEntry(lId), lEntry);
        lSeen.mOwn.push_back(lId);
    }
    for (int lId = 1; lId <= pLast; ++lId)
    {
        pPage->GetPropertyEntry(lId, &lFound);
        lSeen.mHolders.push_back(lFound);
        lSeen.mValues.push_back(ValueOf(pPage, lId));
    }
    return lSeen;
}

// A source of the page's records: hears each record's disconnection as the record goes, notes
// its id and what the page answers then, and may act on the page afterwards.
class Listener : public EkzConnectionPoint
{
public:
    void Link(EkzPropertyPage* pPage, int pId)
    {
        EkzPropertyEntry* lEntry = pPage->ChangePropertyEntryState(pId, EkzPropertyFlags::eOverride);
        ASSERT_NE(lEntry, nullptr);
        if (!lEntry->mConnect)
            lEntry->SetConnect(EkzPropertyConnect::Create(pPage, pId));
        ASSERT_TRUE(lEntry->mConnect->mConnectionPoint.ConnectSrc(this, EkzConnection::eDefault));
        mIds[&lEntry->mConnect->mConnectionPoint] = pId;
    }

    bool ConnectNotify(EEvent pAction, EkzConnectionPoint* pThis, int, EkzConnectionPoint* pConnect,
                       EkzConnection::EType, EkzConnectionPoint*) override
    {
        if (pThis != this || !mPage)
            return true;
        const std::map<const EkzConnectionPoint*, int>::const_iterator lIt = mIds.find(pConnect);
        if (lIt == mIds.end())
            return true;
        if (pAction == eBeforeDisconnectDestination)
        {
            mOrder.push_back(lIt->second);
            mSeen.push_back(Look(mPage, mLast));
        }
        else if (pAction == eAfterDisconnectDestination && mAfter)
        {
            mAfter(lIt->second);
        }
        return true;
    }

    const EkzPropertyPage* mPage = nullptr;
    int mLast = kCount;
    std::map<const EkzConnectionPoint*, int> mIds;
    std::vector<int> mOrder;
    std::vector<Seen> mSeen;
    std::function<void(int)> mAfter;
};

// The filter of a view: notes what the page answers when the view lets it go.
class WatchingFilter : public EkzConnectionPointFilter
{
public:
    EkzConnectionPointFilter* Ref() override
    {
        ++mRefs;
        return this;
    }
    void Unref() override
    {
        if (--mRefs == 0 && mPage)
            mSeen.push_back(Look(mPage, kCount));
    }

    int mRefs = 0;
    const EkzPropertyPage* mPage = nullptr;
    std::vector<Seen> mSeen;
};

class EkzPropertyPageReleaseTest : public AllLiveBlocks
{
protected:
    void SetUp() override
    {
        AllLiveBlocks::SetUp();
        EkzStringSymbol::AllocateGlobalStringSymbolMap();
    }
    void TearDown() override
    {
        EkzStringSymbol::FreeGlobalStringSymbolMap();
        EXPECT_EQ(Live(), 0);
        AllLiveBlocks::TearDown();
    }

    // A class page "Cls" with the double properties P1 to Pn under the root (ids 1 to n, values 1
    // to n).
    static EkzPropertyPage* ClassPage(int pCount = kCount)
    {
        EkzPropertyPage* lPage = EkzNew<EkzPropertyPage>("Cls", eEkzUndefined);
        for (int i = 1; i <= pCount; ++i)
            AddDouble(lPage, ("P" + std::to_string(i)).c_str(), i);
        return lPage;
    }
    static int AddDouble(EkzPropertyPage* pPage, const char* pName, double pValue)
    {
        return pPage->Add(0, EkzPropertyInfo::Create(pName, eEkzDouble),
                          EkzPropertyValue::Create(&pValue, eEkzDouble), nullptr);
    }
    // Gives the instance's own value 100 + id to pId.
    static void Override(EkzPropertyPage* pInstance, int pId)
    {
        EkzPropertyValue* lValue =
            pInstance->ChangePropertyItemState<EkzPropertyValue>(pId, EkzPropertyFlags::eOverride);
        ASSERT_NE(lValue, nullptr);
        const double lNumber = 100.0 + pId;
        ASSERT_TRUE(lValue->Set(&lNumber, eEkzDouble));
    }
    // An instance of pClass overriding ids 1 to pLast.
    static EkzPropertyPage* InstanceOverridingUpTo(EkzPropertyPage* pClass, int pLast)
    {
        EkzPropertyPage* lInstance = EkzNew<EkzPropertyPage>(pClass);
        for (int i = 1; i <= pLast; ++i)
            Override(lInstance, i);
        return lInstance;
    }
};

// Which ids of the page are linked to the listener.
struct LinkCase
{
    const char* mName;
    std::vector<int> mLinked;
};

std::vector<LinkCase> LinkCases()
{
    std::vector<int> lAll, lThirds;
    for (int i = 0; i <= kCount; ++i)
    {
        lAll.push_back(i);
        if (i > 0 && i % 3 == 0)
            lThirds.push_back(i);
    }
    return {{"every entry", lAll},
            {"the root and the first", {0, 1}},
            {"every third", lThirds},
            {"a run in the middle", {17, 18, 19}},
            {"the last only", {kCount}}};
}

// The page as it must be while the entry pGoing goes: its own entries of greater ids still
// there, the others gone, and what they hid up the chain seen again.
void ExpectMidRelease(const Seen& pSeen, int pGoing, const std::set<int>& pOwn, const EkzPropertyPage* pPage,
                      const EkzPropertyPage* pClass, const std::set<int>& pOwnValues)
{
    std::vector<int> lOwn;
    for (int lId : pOwn)
        if (lId > pGoing)
            lOwn.push_back(lId);
    EXPECT_EQ(pSeen.mOwn, lOwn);
    ASSERT_EQ(pSeen.mHolders.size(), static_cast<size_t>(kCount));
    for (int lId = 1; lId <= kCount; ++lId)
    {
        const bool lStays = lId > pGoing && pOwn.count(lId);
        const EkzPropertyPage* lHolder = lStays ? pPage : pClass;
        EXPECT_EQ(pSeen.mHolders[lId - 1], lHolder) << "id " << lId;
        double lValue = -1.0;
        if (lStays && pOwnValues.count(lId))
            lValue = pClass ? 100.0 + lId : lId;
        else if (pClass)
            lValue = lId;
        EXPECT_EQ(pSeen.mValues[lId - 1], lValue) << "id " << lId;
    }
}

TEST_F(EkzPropertyPageReleaseTest, EntriesGoInIdOrderAndEachListenerSeesOnlyTheEntriesStillToGo)
{
    for (const LinkCase& lCase : LinkCases())
    {
        SCOPED_TRACE(lCase.mName);
        // A class page on its own, every id its own.
        {
            EkzPropertyPage* lPage = ClassPage();
            Listener lListener;
            for (int lId : lCase.mLinked)
                lListener.Link(lPage, lId);
            lListener.mPage = lPage;
            std::set<int> lOwn, lValues;
            for (int i = 0; i <= kCount; ++i)
            {
                lOwn.insert(i);
                if (i > 0)
                    lValues.insert(i);
            }
            EkzDelete(lPage);
            EXPECT_EQ(lListener.mOrder, lCase.mLinked);
            ASSERT_EQ(lListener.mSeen.size(), lCase.mLinked.size());
            for (size_t i = 0; i < lCase.mLinked.size(); ++i)
            {
                SCOPED_TRACE("class page, going " + std::to_string(lCase.mLinked[i]));
                ExpectMidRelease(lListener.mSeen[i], lCase.mLinked[i], lOwn, lPage, nullptr, lValues);
            }
            EXPECT_EQ(lListener.GetDstCount(), 0);
        }
        // An instance owning every even id's value besides the linked entries: each entry gone
        // shows the class page's again.
        {
            EkzPropertyPage* lClass = ClassPage();
            EkzPropertyPage* lInstance = EkzNew<EkzPropertyPage>(lClass);
            std::set<int> lOwn, lValues;
            for (int i = 2; i <= kCount; i += 2)
            {
                Override(lInstance, i);
                lOwn.insert(i);
                lValues.insert(i);
            }
            Listener lListener;
            for (int lId : lCase.mLinked)
            {
                lListener.Link(lInstance, lId);
                lOwn.insert(lId);
            }
            lListener.mPage = lInstance;
            EkzDelete(lInstance);
            EXPECT_EQ(lListener.mOrder, lCase.mLinked);
            ASSERT_EQ(lListener.mSeen.size(), lCase.mLinked.size());
            for (size_t i = 0; i < lCase.mLinked.size(); ++i)
            {
                SCOPED_TRACE("instance, going " + std::to_string(lCase.mLinked[i]));
                ExpectMidRelease(lListener.mSeen[i], lCase.mLinked[i], lOwn, lInstance, lClass, lValues);
            }
            EXPECT_EQ(lListener.GetDstCount(), 0);
            EXPECT_FALSE(lClass->HasInstances());
            EkzDelete(lClass);
        }
    }
}

TEST_F(EkzPropertyPageReleaseTest, EntriesAListenerAddsOrRemovesWhileThePageGoesAreReleasedInIdOrder)
{
    EkzPropertyPage* lClass = ClassPage();
    EkzPropertyPage* lInstance = InstanceOverridingUpTo(lClass, kCount);
    Listener lListener;
    for (int lId : {5, 7, 12})
        lListener.Link(lInstance, lId);
    lListener.mPage = lInstance;
    lListener.mLast = kCount + 1;
    int lAdded = -1;
    lListener.mAfter = [&](int pGone)
    {
        if (pGone != 5)
            return;
        // A later entry dropped, one already gone made again and linked (it goes next, before
        // the later ones), and a new property linked (it goes last).
        lInstance->ChangePropertyEntryState(9, EkzPropertyFlags::eInherit);
        lListener.Link(lInstance, 2);
        lAdded = AddDouble(lInstance, "Added", 0.5);
        lListener.Link(lInstance, lAdded);
    };
    EkzDelete(lInstance);
    ASSERT_EQ(lAdded, kCount + 1);
    EXPECT_EQ(lListener.mOrder, (std::vector<int>{5, 2, 7, 12, kCount + 1}));
    ASSERT_EQ(lListener.mSeen.size(), 5u);

    // While 2 goes, 5 and those below are gone, 9 is the class's, and the new one is there.
    std::vector<int> lOwn;
    for (int i = 6; i <= kCount; ++i)
        if (i != 9)
            lOwn.push_back(i);
    lOwn.push_back(kCount + 1);
    EXPECT_EQ(lListener.mSeen[1].mOwn, lOwn);
    EXPECT_EQ(lListener.mSeen[1].mValues[1], 2.0);
    EXPECT_EQ(lListener.mSeen[1].mValues[8], 9.0);
    EXPECT_EQ(lListener.mSeen[1].mValues[9], 110.0);
    EXPECT_EQ(lListener.mSeen[1].mValues[kCount], 0.5);
    // While the new one goes, it is the last entry of the page.
    EXPECT_EQ(lListener.mSeen[4].mOwn, std::vector<int>{});
    EXPECT_EQ(lListener.mSeen[4].mHolders[kCount], nullptr);
    EXPECT_EQ(lListener.mSeen[4].mValues[kCount - 1], kCount);
    EXPECT_EQ(lListener.GetDstCount(), 0);
    EkzDelete(lClass);
}

TEST_F(EkzPropertyPageReleaseTest, InWipeModeOnlyAViewsFilterHearsTheReleaseAndSeesTheEntriesStillToGo)
{
    EkzPropertyPage* lClass = ClassPage();
    EkzPropertyPage* lInstance = InstanceOverridingUpTo(lClass, kCount);
    Listener lListener;
    for (int lId : {3, 20, 21, 33})
        lListener.Link(lInstance, lId);
    lListener.mPage = lInstance;
    WatchingFilter lFilter;
    EkzConnectionPoint* lRecord = &lInstance->GetPropertyItem<EkzPropertyConnect>(20)->mConnectionPoint;
    ASSERT_NE(lRecord->SubConnectGetOrCreate(&lFilter), nullptr);
    lFilter.mPage = lInstance;

    EkzObject::SetWipeMode(true);
    EkzDelete(lInstance);
    EkzObject::SetWipeMode(false);
    EXPECT_TRUE(lListener.mOrder.empty());
    ASSERT_EQ(lFilter.mSeen.size(), 1u);
    std::vector<int> lOwn;
    for (int i = 21; i <= kCount; ++i)
        lOwn.push_back(i);
    EXPECT_EQ(lFilter.mSeen[0].mOwn, lOwn);
    EXPECT_EQ(lFilter.mSeen[0].mValues[19], 20.0);
    EXPECT_EQ(lFilter.mSeen[0].mValues[20], 121.0);
    // The far end still lists the records, as wipe mode leaves it.
    EXPECT_EQ(lListener.GetDstCount(), 4);
    lListener.WipeConnectionList();
    EkzDelete(lClass);
}

// What a listener does to an instance page while the page goes, once, after the entry mAfter
// went: entries of class ids made again and linked, new properties added and linked, and own
// unlinked entries dropped.
struct ChangeCase
{
    const char* mName;
    std::vector<int> mOwn;
    std::vector<int> mLinked;
    int mAfter;
    std::vector<int> mRemade;
    int mAdded;
    std::vector<int> mDropped;
};

std::vector<int> Ids(int pFirst, int pLast)
{
    std::vector<int> lIds;
    for (int i = pFirst; i <= pLast; ++i)
        lIds.push_back(i);
    return lIds;
}

TEST_F(EkzPropertyPageReleaseTest, EntriesAListenerAddsFindTheirPlaceWhateverRoomTheListHasLeft)
{
    const std::vector<ChangeCase> lCases = {
        {"a full block: the first new property steps the rest back, the next grows the block",
         Ids(1, 32),
         {1, 32},
         1,
         {},
         2,
         {}},
        {"the list in the page: an entry made again, then one more than it holds",
         {1, 2},
         {1, 2},
         1,
         {1},
         1,
         {}},
        {"room on both sides: entries made again before, new ones after, some dropped",
         Ids(1, kCount),
         {5, 7, 12, 20},
         20,
         {1, 2, 3, 10, 19},
         3,
         {25, 30}},
        {"every entry linked, all made again once the last went",
         Ids(1, kCount),
         Ids(1, kCount),
         kCount,
         Ids(1, kCount),
         0,
         {}},
    };
    for (const ChangeCase& lCase : lCases)
    {
        SCOPED_TRACE(lCase.mName);
        EkzPropertyPage* lClass = ClassPage();
        EkzPropertyPage* lInstance = EkzNew<EkzPropertyPage>(lClass);
        for (int lId : lCase.mOwn)
            Override(lInstance, lId);
        Listener lListener;
        for (int lId : lCase.mLinked)
            lListener.Link(lInstance, lId);
        lListener.mPage = lInstance;
        lListener.mLast = kCount + lCase.mAdded;
        bool lActed = false;
        lListener.mAfter = [&](int pGone)
        {
            if (lActed || pGone != lCase.mAfter)
                return;
            lActed = true;
            for (int lId : lCase.mRemade)
                lListener.Link(lInstance, lId);
            for (int i = 0; i < lCase.mAdded; ++i)
                lListener.Link(lInstance, AddDouble(lInstance, "Added", 0.5));
            for (int lId : lCase.mDropped)
                lInstance->ChangePropertyEntryState(lId, EkzPropertyFlags::eInherit);
        };

        // The same release on a sorted set of own ids: the smallest goes first.
        std::set<int> lOwn(lCase.mOwn.begin(), lCase.mOwn.end());
        std::set<int> lLinked(lCase.mLinked.begin(), lCase.mLinked.end());
        lOwn.insert(lLinked.begin(), lLinked.end());
        std::vector<int> lOrder;
        std::vector<std::vector<int>> lSeen;
        bool lModelActed = false;
        while (!lOwn.empty())
        {
            const int lGoing = *lOwn.begin();
            lOwn.erase(lOwn.begin());
            if (!lLinked.count(lGoing))
                continue;
            lOrder.push_back(lGoing);
            lSeen.emplace_back(lOwn.begin(), lOwn.end());
            if (lModelActed || lGoing != lCase.mAfter)
                continue;
            lModelActed = true;
            for (int lId : lCase.mRemade)
                lOwn.insert(lId);
            lLinked.insert(lCase.mRemade.begin(), lCase.mRemade.end());
            for (int i = 1; i <= lCase.mAdded; ++i)
            {
                lOwn.insert(kCount + i);
                lLinked.insert(kCount + i);
            }
            for (int lId : lCase.mDropped)
                lOwn.erase(lId);
        }

        EkzDelete(lInstance);
        EXPECT_TRUE(lActed);
        EXPECT_EQ(lListener.mOrder, lOrder);
        ASSERT_EQ(lListener.mSeen.size(), lSeen.size());
        for (size_t i = 0; i < lSeen.size(); ++i)
        {
            SCOPED_TRACE("going " + std::to_string(lOrder[i]));
            EXPECT_EQ(lListener.mSeen[i].mOwn, lSeen[i]);
            const std::set<int> lStaying(lSeen[i].begin(), lSeen[i].end());
            for (int lId = 1; lId <= lListener.mLast; ++lId)
            {
                const EkzPropertyPage* lHolder =
                    lStaying.count(lId) ? lInstance : (lId <= kCount ? lClass : nullptr);
                EXPECT_EQ(lListener.mSeen[i].mHolders[lId - 1], lHolder) << "id " << lId;
            }
        }
        EXPECT_EQ(lListener.GetDstCount(), 0);
        EkzDelete(lClass);
    }
}

TEST_F(EkzPropertyPageReleaseTest, AnEntryThatFindsNoRoomWhileThePageGoesLeavesThePageAsItWas)
{
    // 32 own entries fill their block: once the first went, a new property takes the room it
    // left, and the next entry needs a larger block.
    EkzPropertyPage* lClass = ClassPage();
    EkzPropertyPage* lInstance = InstanceOverridingUpTo(lClass, 32);
    Listener lListener;
    lListener.Link(lInstance, 1);
    lListener.mPage = lInstance;
    lListener.mLast = kCount + 1;
    int lFailures = 0;
    bool lMade = false;
    Seen lBefore;
    std::vector<Seen> lFailed;
    Seen lMadeSeen;
    lListener.mAfter = [&](int pGone)
    {
        if (pGone != 1)
            return;
        lListener.Link(lInstance, AddDouble(lInstance, "Added", 0.5));
        lBefore = Look(lInstance, kCount + 1);
        for (int lBlocks = 0; !lMade && lBlocks < 8; ++lBlocks)
        {
            Limit(lBlocks);
            try
            {
                lMade = lInstance->ChangePropertyEntryState(35, EkzPropertyFlags::eOverride) != nullptr;
            }
            catch (const std::bad_alloc&)
            {
                ++lFailures;
            }
            Unlimit();
            if (lMade)
                lMadeSeen = Look(lInstance, kCount + 1);
            else
                lFailed.push_back(Look(lInstance, kCount + 1));
        }
    };
    EkzDelete(lInstance);
    EXPECT_GT(lFailures, 0);
    ASSERT_TRUE(lMade);
    std::vector<int> lOwn = Ids(2, 32);
    lOwn.push_back(kCount + 1);
    EXPECT_EQ(lBefore.mOwn, lOwn);
    for (const Seen& lSeen : lFailed)
    {
        EXPECT_EQ(lSeen.mOwn, lBefore.mOwn);
        EXPECT_EQ(lSeen.mHolders, lBefore.mHolders);
        EXPECT_EQ(lSeen.mValues, lBefore.mValues);
    }
    lOwn.insert(std::lower_bound(lOwn.begin(), lOwn.end(), 35), 35);
    EXPECT_EQ(lMadeSeen.mOwn, lOwn);
    EXPECT_EQ(lListener.mOrder, (std::vector<int>{1, kCount + 1}));
    EXPECT_EQ(lListener.GetDstCount(), 0);
    EkzDelete(lClass);
}
} // namespace
