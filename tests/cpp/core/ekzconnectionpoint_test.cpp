/*
 * Checks end points that link to each other as source and destination, the filtered views that an
 * owner keeps of its links, and the link list underneath. Points and filters derived from the
 * library's classes write each hook call into a shared log, so an edit is judged by the resulting
 * order and by the sequence of notifications. Later fixtures extend the first one with views at
 * both ends or with a ready set of sources and views. The link list is run against a plain vector
 * that receives the same edits. For the memory cases the global allocation handlers are swapped
 * for a short scope and must be put back before other code allocates.
 */
#include "ekzsdk/core/ekzconnectionpoint.h"
#include "ekzsdk/core/arch/ekzalloc.h"
#include "ekzsdk/core/arch/ekznew.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <deque>
#include <functional>
#include <new>
#include <set>
#include <thread>
#include <utility>
#include <vector>

namespace
{
typedef EkzConnectionPoint CP;

// Or-ing enumerators yields an int, which C++ does not turn back into the enum by itself. The cast
// lets a test write Type(eSystem | eContains), which is 1 | 8 = 9, a value that has no enumerator
// of its own.
EkzConnection::EType Type(int pBits)
{
    return static_cast<EkzConnection::EType>(pBits);
}

// One hook call as a point received it.
struct Event
{
    // The point whose override ran. It differs from mThis when a view passes a hook on: the
    // receiver is then the owner and mThis is still the view.
    CP* mReceiver;
    int mCode;
    CP* mThis;
    // Position of the link in the list of mThis, or -1 while there is none to report. Requests and
    // before-connect events carry -1, after-events carry the real index.
    int mIndex;
    CP* mOther;
    // Kept as an int so that combined bits compare and print as numbers. Unlinking reports eNone
    // here, whatever type the removed link had.
    int mType;

    // Comparing every field lets one EXPECT_EQ on two vectors check the number, the order and the
    // arguments of all the hook calls at once.
    bool operator==(const Event& pOther) const
    {
        return mReceiver == pOther.mReceiver && mCode == pOther.mCode && mThis == pOther.mThis &&
               mIndex == pOther.mIndex && mOther == pOther.mOther && mType == pOther.mType;
    }
};

// gtest finds this operator through the type's own namespace and uses it for failure messages;
// without it a mismatch would be printed as raw bytes.
std::ostream& operator<<(std::ostream& pStream, const Event& pEvent)
{
    return pStream << "{receiver " << pEvent.mReceiver << ", code " << pEvent.mCode << ", this "
                   << pEvent.mThis << ", index " << pEvent.mIndex << ", other " << pEvent.mOther << ", type "
                   << pEvent.mType << "}";
}

// An end point that logs every hook call and can refuse requests or act inside a hook.
class RecordingPoint : public EkzConnectionPoint
{
public:
    // The log belongs to the caller and must outlive the point. A null log only turns recording
    // off; the callback, the refusal and the base behaviour stay as they are.
    explicit RecordingPoint(std::vector<Event>* pLog, void* pUserData = nullptr)
        : EkzConnectionPoint(pUserData), mLog(pLog)
    {
    }
    // The body runs before the members and the base part are destroyed, so a callback and what it
    // captured are let go first. Once the base destructor runs, virtual calls no longer reach the
    // overrides of this class.
    ~RecordingPoint() override { mOnNotify = nullptr; }

    // Works in a fixed order: log, callback, refusal, base class. A refused request is therefore
    // still in the log, which is how a test can count how far a link got. The new end point of a
    // replacement is passed on but not recorded.
    bool ConnectNotify(EEvent pAction, CP* pThis, int pIndex, CP* pConnect, EkzConnection::EType pType,
                       CP* pNewConnect) override
    {
        if (mLog)
            mLog->push_back({this, pAction, pThis, pIndex, pConnect, pType});
        // Runs ahead of the refusal check, so a callback may set mRefuseRequests for the very call
        // it is handling. A case below uses this to refuse only what is asked through one
        // particular view.
        if (mOnNotify)
            mOnNotify(pAction, pThis, pConnect);
        // Requests are the only events refused here. The before- and after-events go on to the
        // base class even while the flag is set.
        if ((pAction == eRequestSource || pAction == eRequestDestination) && mRefuseRequests)
            return false;
        // The base class comes last because it is what passes a hand-made view's hook on to the
        // owner. The view's own entry thus stands before the owner's copy in the log.
        return EkzConnectionPoint::ConnectNotify(pAction, pThis, pIndex, pConnect, pType, pNewConnect);
    }
    void ConnectCleanUp(CP* pThis) override
    {
        // Stores the argument, while mCleanUpOrder stores the receiver. The two differ when a view
        // hands its clean-up to the owner: the owner then records the view here.
        mCleanUps.push_back(pThis);
        if (mCleanUpOrder)
            mCleanUpOrder->push_back(this);
        EkzConnectionPoint::ConnectCleanUp(pThis);
    }
    // Notes the pair it was asked about and gives the preset answer without consulting the base
    // class, so a test decides alone whether an unlink counts as part of a replacement.
    bool IsInReplace(CP* pSrc, CP* pDst) override
    {
        mInReplaceAsked.push_back({pSrc, pDst});
        return mInReplace;
    }

    std::vector<Event>* mLog;
    std::function<void(int, CP*, CP*)> mOnNotify;
    bool mRefuseRequests = false;
    bool mInReplace = false;
    std::vector<CP*> mCleanUps;
    // May be shared by several points to show the order of clean-ups across them; null records
    // nothing. It has to be reset before the vector it points to goes.
    std::vector<CP*>* mCleanUpOrder = nullptr;
    std::vector<std::pair<CP*, CP*>> mInReplaceAsked;
};

// Accepts a fixed set of end points (or all of them); filters with the same key are equal.
class MemberFilter : public EkzConnectionPointFilter
{
public:
    // With a key alone the filter accepts no end point at all. Such an object serves to refuse
    // everything, or to look up a view by an equal filter.
    explicit MemberFilter(int pKey, std::set<CP*> pAccepted = {}, bool pAcceptAll = false)
        : mKey(pKey), mAccepted(pAccepted), mAcceptAll(pAcceptAll)
    {
    }
    // Ref and Unref only count and never delete, since the fixture owns the object. mRefs starts
    // at 0, so it shows directly how many holders there are.
    EkzConnectionPointFilter* Ref() override
    {
        ++mRefs;
        return this;
    }
    void Unref() override { --mRefs; }
    EkzInt GetUniqueId() const override { return 0x51; }
    bool IsValid(CP* pConnect) const override { return mAcceptAll || mAccepted.count(pConnect) != 0; }
    // The unique id is compared first, and the short circuit keeps the static_cast from being made
    // on a filter of another kind. The accepted set plays no part: Filter(7) equals Filter(7, {A,
    // C, E}).
    bool IsEqual(EkzConnectionPointFilter* pOther) const override
    {
        return pOther->GetUniqueId() == GetUniqueId() && static_cast<MemberFilter*>(pOther)->mKey == mKey;
    }

    int mKey;
    std::set<CP*> mAccepted;
    bool mAcceptAll;
    int mRefs = 0;
};

// Accepts only links that carry the data bit, whatever the end point.
class DataLinkFilter : public EkzConnectionPointFilter
{
public:
    EkzInt GetUniqueId() const override { return 0x52; }
    bool IsValid(CP*) const override { return true; }
    // Decides by the link's type instead of its end point. For eSystem | eData the test is 17 & 16
    // = 16, so it passes; eDefault gives 6 & 16 = 0 and is turned away.
    bool IsValidConnection(CP*, EkzConnection::EType pType) const override
    {
        return (pType & EkzConnection::eData) != 0;
    }
    bool IsEqual(EkzConnectionPointFilter* pOther) const override { return pOther->GetUniqueId() == 0x52; }
};

// Copies the sources in list order, duplicates included, so that one comparison with an expected
// vector checks count, order and repeats. A point without sources gives an empty vector.
std::vector<CP*> Sources(const CP& pPoint)
{
    std::vector<CP*> lResult;
    for (int i = 0; i < pPoint.GetSrcCount(); ++i)
        lResult.push_back(pPoint.GetSrc(i));
    return lResult;
}

std::vector<CP*> Destinations(const CP& pPoint)
{
    std::vector<CP*> lResult;
    for (int i = 0; i < pPoint.GetDstCount(); ++i)
        lResult.push_back(pPoint.GetDst(i));
    return lResult;
}

class ConnectionPoint : public ::testing::Test
{
protected:
    // Filters outlive every point of a test body, as they must outlive the views that hold them.
    MemberFilter& Filter(int pKey, std::set<CP*> pAccepted = {}, bool pAcceptAll = false)
    {
        // A deque does not move its elements when it grows at the end. The references returned
        // earlier, and the pointers that views hold, stay valid however many filters a test adds;
        // a vector would break them on reallocation.
        mFilters.emplace_back(pKey, pAccepted, pAcceptAll);
        return mFilters.back();
    }

    // Lives in the fixture, so it outlives points local to a test body. Members of derived
    // fixtures are destroyed before base members, so points declared there may log into it as
    // well.
    std::vector<Event> mLog;
    std::deque<MemberFilter> mFilters;
    DataLinkFilter mDataOnly;
};
} // namespace

// Pins the numbers behind the enumerators. Other cases combine and mask them as plain ints, so a
// renumbering would silently change which links a filter or a comparison accepts.
TEST(ConnectionTypes, CarryTheirFixedValues)
{
    EXPECT_EQ(0, EkzConnection::eNone);
    EXPECT_EQ(1, EkzConnection::eSystem);
    EXPECT_EQ(2, EkzConnection::eUser);
    EXPECT_EQ(3, EkzConnection::eSystemOrUser);
    EXPECT_EQ(4, EkzConnection::eReference);
    EXPECT_EQ(8, EkzConnection::eContains);
    EXPECT_EQ(16, EkzConnection::eData);
    // The mask of the three link kinds: 4 | 8 | 16 = 28. The default type further down is the user
    // bit with the reference bit, 2 | 4 = 6.
    EXPECT_EQ(28, EkzConnection::eLinkType);
    EXPECT_EQ(6, EkzConnection::eDefault);
    EXPECT_EQ(128, EkzConnection::eUnidirectional);
    // Adding an enumerator that no longer fits, or giving the enum another underlying type, would
    // change its size and show up here.
    EXPECT_EQ(4u, sizeof(EkzConnection::EType));
    EXPECT_EQ(0, CP::eOrdinaryPoint);
    EXPECT_EQ(8, CP::eSubConnectPoint);
    EXPECT_EQ(16, CP::eCacheOwned);
    EXPECT_EQ(15, CP::eAfterReorderSource);
}

TEST_F(ConnectionPoint, NewPointAcceptsBothSidesAndAnswersNeutrallyOutOfRange)
{
    int lHolder = 0;
    CP lPoint(&lHolder);
    EXPECT_EQ(&lHolder, lPoint.GetUserData());
    EXPECT_EQ(static_cast<EkzUInt32>(CP::eAcceptsSources | CP::eAcceptsDestinations), lPoint.GetFlags());
    EXPECT_EQ(nullptr, lPoint.GetOwner());
    EXPECT_EQ(nullptr, lPoint.GetFilter());
    EXPECT_EQ(0, lPoint.GetSrcCount());
    EXPECT_EQ(0, lPoint.GetDstCount());
    // In an empty list index 0 is just as invalid as -1 or 5. Reading gives null or eNone and
    // unlinking gives false, so callers need no range check of their own.
    for (int lIndex : {-1, 0, 5})
    {
        EXPECT_EQ(nullptr, lPoint.GetSrc(lIndex));
        EXPECT_EQ(nullptr, lPoint.GetDst(lIndex));
        EXPECT_EQ(EkzConnection::eNone, lPoint.GetSrcType(lIndex));
        EXPECT_EQ(EkzConnection::eNone, lPoint.GetDstType(lIndex));
        EXPECT_FALSE(lPoint.DisconnectSrcAt(lIndex));
        EXPECT_FALSE(lPoint.DisconnectDstAt(lIndex));
    }
    EXPECT_EQ(-1, lPoint.FindSrc(&lPoint));
    EXPECT_EQ(-1, lPoint.FindDst(&lPoint));
}

TEST_F(ConnectionPoint, SelfAndNullLinksAreRefusedWithoutAnyNotification)
{
    RecordingPoint lA(&mLog);
    EXPECT_FALSE(lA.ConnectSrc(&lA, EkzConnection::eDefault));
    EXPECT_FALSE(lA.ConnectSrc(nullptr, EkzConnection::eDefault));
    EXPECT_FALSE(lA.ConnectDst(nullptr, EkzConnection::eDefault));
    EXPECT_FALSE(CP::ConnectConnect(nullptr, &lA, EkzConnection::eDefault));
    EXPECT_FALSE(CP::ConnectAt(&lA, 0, nullptr, 0, EkzConnection::eDefault));
    // The raw insertion does without the requests of an ordinary link, yet it still turns down a
    // missing end before any hook runs.
    EXPECT_FALSE(CP::InternalConnectBefore(nullptr, nullptr, &lA, nullptr, EkzConnection::eDefault));
    EXPECT_FALSE(CP::DisconnectConnect(nullptr, &lA));
    EXPECT_FALSE(CP::DisconnectConnect(&lA, nullptr));
    EXPECT_TRUE(mLog.empty());
    EXPECT_EQ(0, lA.GetSrcCount());
    EXPECT_EQ(0, lA.GetDstCount());
}

TEST_F(ConnectionPoint, LinksAreListedOnBothSidesInLinkOrderWithTheirTypes)
{
    CP lDst, lA, lB, lC;
    EXPECT_TRUE(lDst.ConnectSrc(&lA, EkzConnection::eDefault));
    EXPECT_TRUE(lB.ConnectDst(&lDst, Type(EkzConnection::eSystem | EkzConnection::eContains)));
    // The static functions take the source first and the destination second. All three ways of
    // linking append to the same list, so the order of the calls gives A, B, C.
    EXPECT_TRUE(CP::ConnectConnect(&lC, &lDst, EkzConnection::eData));

    EXPECT_EQ((std::vector<CP*>{&lA, &lB, &lC}), Sources(lDst));
    EXPECT_EQ(EkzConnection::eDefault, lDst.GetSrcType(0));
    EXPECT_EQ(EkzConnection::eSystem | EkzConnection::eContains, lDst.GetSrcType(1));
    EXPECT_EQ(EkzConnection::eData, lDst.GetSrcType(2));
    EXPECT_EQ(1, lDst.FindSrc(&lB));
    for (CP* lSrc : {&lA, &lB, &lC})
    {
        EXPECT_TRUE(lDst.IsConnectedSrc(lSrc));
        EXPECT_TRUE(lSrc->IsConnectedDst(&lDst));
        EXPECT_EQ((std::vector<CP*>{&lDst}), Destinations(*lSrc));
        // Links have a direction: the source lists the destination among its destinations, and
        // does not gain a source by it.
        EXPECT_FALSE(lSrc->IsConnectedSrc(&lDst));
    }
    EXPECT_EQ(EkzConnection::eSystem | EkzConnection::eContains, lB.GetDstType(0));
}

TEST_F(ConnectionPoint, LinkAnnouncesRequestsBeforeAndAfterToBothEndsInOrder)
{
    // The third point has no log. It only gives both ends one link beforehand, so that the link
    // under test lands at index 1 and a correct index can be told from a default of 0.
    RecordingPoint lS(&mLog), lD(&mLog), lOther(nullptr);
    ASSERT_TRUE(lD.ConnectSrc(&lOther, EkzConnection::eUser));
    ASSERT_TRUE(lS.ConnectDst(&lOther, EkzConnection::eUser));
    mLog.clear();

    ASSERT_TRUE(lD.ConnectSrc(&lS, EkzConnection::eData));
    const int lT = EkzConnection::eData;
    // Each step is announced to the destination and then to the source, and both have granted the
    // request before either hears that the link is about to be made. The index is -1 until the
    // entry exists, then 1, because one link was there already.
    const std::vector<Event> lExpected = {
        {&lD, CP::eRequestSource, &lD, -1, &lS, lT},
        {&lS, CP::eRequestDestination, &lS, -1, &lD, lT},
        {&lD, CP::eBeforeConnectSource, &lD, -1, &lS, lT},
        {&lS, CP::eBeforeConnectDestination, &lS, -1, &lD, lT},
        {&lD, CP::eAfterConnectSource, &lD, 1, &lS, lT},
        {&lS, CP::eAfterConnectDestination, &lS, 1, &lD, lT},
    };
    EXPECT_EQ(lExpected, mLog);
}

TEST_F(ConnectionPoint, RefusedRequestStopsTheLinkAtOnce)
{
    struct Case
    {
        bool mDstRefuses;
        bool mSrcRefuses;
        size_t mEventsSeen;
    };
    // The destination is asked first. If it refuses, the source is not asked and one event is
    // logged; if the source refuses, both requests are logged, which makes two.
    for (const Case& lCase : {Case{true, false, 1}, Case{false, true, 2}})
    {
        mLog.clear();
        RecordingPoint lS(&mLog), lD(&mLog);
        lD.mRefuseRequests = lCase.mDstRefuses;
        lS.mRefuseRequests = lCase.mSrcRefuses;
        EXPECT_FALSE(lD.ConnectSrc(&lS, EkzConnection::eDefault));
        EXPECT_EQ(lCase.mEventsSeen, mLog.size());
        EXPECT_EQ(CP::eRequestSource, mLog.front().mCode);
        EXPECT_EQ(0, lD.GetSrcCount());
        EXPECT_EQ(0, lS.GetDstCount());
        EXPECT_FALSE(lD.IsConnectedSrc(&lS));
    }
}

TEST_F(ConnectionPoint, AcceptFlagsAndFiltersDecideWhetherALinkIsAllowed)
{
    const EkzUInt32 lBoth = CP::eAcceptsSources | CP::eAcceptsDestinations;
    struct Case
    {
        EkzUInt32 mSrcFlags;
        EkzUInt32 mDstFlags;
        int mType;
        bool mLinked;
    };
    // Each end needs the flag for what it would list: the source needs eAcceptsDestinations and
    // the destination eAcceptsSources. Rows two and three take away the needed flag at one end
    // while leaving the other flag set.
    const Case lCases[] = {
        {lBoth, lBoth, EkzConnection::eDefault, true},
        {lBoth, CP::eAcceptsDestinations, EkzConnection::eDefault, false},
        {CP::eAcceptsSources, lBoth, EkzConnection::eDefault, false},
        // A one-way link never asks the source end.
        {CP::eAcceptsSources, lBoth, EkzConnection::eDefault | EkzConnection::eUnidirectional, true},
        {lBoth, CP::eAcceptsDestinations, EkzConnection::eDefault | EkzConnection::eUnidirectional, false},
    };
    for (const Case& lCase : lCases)
    {
        CP lS, lD;
        lS.SetFlags(lCase.mSrcFlags);
        lD.SetFlags(lCase.mDstFlags);
        EXPECT_EQ(lCase.mLinked, lD.ConnectSrc(&lS, Type(lCase.mType)))
            << lCase.mSrcFlags << " " << lCase.mDstFlags << " " << lCase.mType;
        EXPECT_EQ(lCase.mLinked, lD.IsConnectedSrc(&lS));
    }

    CP lS, lD, lStranger;
    MemberFilter& lFilter = Filter(1, {&lS});
    lD.SetFilter(&lFilter, CP::eOrdinaryPoint);
    // Setting a filter takes one reference and clearing it gives that back, so mRefs goes 0, 1, 0.
    // On an ordinary point the filter guards the point's own links and does not turn it into a
    // view.
    EXPECT_EQ(1, lFilter.mRefs);
    EXPECT_FALSE(lD.IsSubConnectPoint());
    EXPECT_TRUE(lD.IsValidSrc(&lS));
    EXPECT_FALSE(lD.IsValidSrc(&lStranger));
    EXPECT_FALSE(lD.ConnectSrc(&lStranger, EkzConnection::eDefault));
    EXPECT_TRUE(lD.ConnectSrc(&lS, EkzConnection::eDefault));
    lD.DisconnectAllSrc();
    lD.SetFilter(nullptr, CP::eOrdinaryPoint);
    EXPECT_EQ(0, lFilter.mRefs);
}

TEST_F(ConnectionPoint, OneWayLinkIsRecordedOnTheDestinationOnly)
{
    RecordingPoint lS(&mLog), lD(&mLog);
    MemberFilter& lAll = Filter(1, {}, true);
    CP* lSrcView = lS.SubConnectGetOrCreate(&lAll);
    const EkzConnection::EType lOneWay = Type(EkzConnection::eUnidirectional | EkzConnection::eDefault);

    ASSERT_TRUE(lD.ConnectSrc(&lS, lOneWay));
    EXPECT_EQ((std::vector<CP*>{&lS}), Sources(lD));
    EXPECT_EQ(lOneWay, lD.GetSrcType(0));
    EXPECT_EQ(0, lS.GetDstCount());
    EXPECT_EQ(0, lSrcView->GetDstCount());
    // The log of both points is scanned: an event received by lS would mean that the source was
    // told of a link it does not list. The same check is made again after the unlink.
    for (const Event& lEvent : mLog)
        EXPECT_EQ(&lD, lEvent.mReceiver) << lEvent;

    mLog.clear();
    EXPECT_TRUE(lD.DisconnectSrc(&lS));
    EXPECT_EQ(0, lD.GetSrcCount());
    EXPECT_FALSE(lD.IsConnectedSrc(&lS));
    for (const Event& lEvent : mLog)
        EXPECT_EQ(&lD, lEvent.mReceiver) << lEvent;
}

TEST_F(ConnectionPoint, AOneWayLinkLeavesItsDestinationWhenEitherEndGoes)
{
    const EkzConnection::EType lOneWay = Type(EkzConnection::eUnidirectional | EkzConnection::eDefault);
    MemberFilter& lAll = Filter(1, {}, true);
    for (const bool lSourceGoes : {true, false})
    {
        SCOPED_TRACE(lSourceGoes);
        // Both ends are made on the heap so that the loop can choose which one goes first. The
        // source has no entry for the one-way link among its destinations, yet its end must still
        // clear the destination's list.
        CP* lS = EkzNew<CP>(nullptr);
        CP* lD = EkzNew<CP>(nullptr);
        CP lOther;
        CP* lDstView = lD->SubConnectGetOrCreate(&lAll);
        ASSERT_TRUE(lD->ConnectSrc(lS, lOneWay));
        // Linked twice, and once the other way: each link is dropped on its own.
        ASSERT_TRUE(lD->ConnectSrc(lS, lOneWay));
        ASSERT_TRUE(lD->ConnectSrc(&lOther, EkzConnection::eDefault));
        ASSERT_EQ(3, lDstView->GetSrcCount());
        // The list reads S, S, Other. Removing index 0 drops one of the two links to S, so S and
        // Other remain and a single one-way link is left for the teardown below.
        EXPECT_TRUE(lD->DisconnectSrcAt(0));
        EXPECT_EQ((std::vector<CP*>{lS, &lOther}), Sources(*lD));
        if (lSourceGoes)
        {
            lS->Destroy();
            EXPECT_EQ((std::vector<CP*>{&lOther}), Sources(*lD));
            EXPECT_EQ((std::vector<CP*>{&lOther}), Sources(*lDstView));
            lD->Destroy();
        }
        else
        {
            // The source must not reach the gone destination when it goes in turn.
            lD->Destroy();
            lS->Destroy();
        }
        // Other was linked both ways, so it has to lose its entry when the destination goes, in
        // whichever order the two heap points were destroyed.
        EXPECT_EQ(0, lOther.GetDstCount());
    }
}

TEST_F(ConnectionPoint, PositionedLinksGoBeforeTheIndexOrAtTheEnd)
{
    CP lD, lA, lB, lC, lE;
    ASSERT_TRUE(lD.ConnectSrc(&lA, EkzConnection::eDefault));
    ASSERT_TRUE(lD.ConnectSrc(&lB, EkzConnection::eDefault));
    // An index names the entry the new link goes before: 0 puts C ahead of A and B. An index past
    // the end, such as 99, appends.
    EXPECT_TRUE(lD.ConnectSrcAt(0, &lC, EkzConnection::eDefault));
    EXPECT_EQ((std::vector<CP*>{&lC, &lA, &lB}), Sources(lD));
    EXPECT_TRUE(lD.ConnectSrcAt(99, &lE, EkzConnection::eDefault));
    EXPECT_EQ((std::vector<CP*>{&lC, &lA, &lB, &lE}), Sources(lD));

    CP lS, lX, lY, lZ;
    ASSERT_TRUE(lS.ConnectDst(&lX, EkzConnection::eDefault));
    ASSERT_TRUE(lS.ConnectDst(&lY, EkzConnection::eDefault));
    EXPECT_TRUE(lS.ConnectDstAt(1, &lZ, EkzConnection::eDefault));
    EXPECT_EQ((std::vector<CP*>{&lX, &lZ, &lY}), Destinations(lS));

    // Both neighbours at once: before X in S's destinations, before A in D's sources.
    CP lS2;
    ASSERT_TRUE(lS2.ConnectDst(&lX, EkzConnection::eDefault));
    ASSERT_TRUE(lS2.ConnectDst(&lD, EkzConnection::eDefault));
    ASSERT_TRUE(CP::DisconnectConnect(&lS2, &lD));
    // After the unlink S2 lists only X, and D lists C, A, B, E. Index 0 on one side and 1 on the
    // other give D, X and C, S2, A, B, E. The first index belongs to the source's destinations,
    // the second to the destination's sources.
    EXPECT_TRUE(CP::ConnectAt(&lS2, 0, &lD, 1, EkzConnection::eDefault));
    EXPECT_EQ((std::vector<CP*>{&lD, &lX}), Destinations(lS2));
    EXPECT_EQ((std::vector<CP*>{&lC, &lS2, &lA, &lB, &lE}), Sources(lD));
}

TEST_F(ConnectionPoint, PairLinkedTwiceStaysASourceUntilItsLastLinkGoes)
{
    CP lD, lS;
    ASSERT_TRUE(lD.ConnectSrc(&lS, EkzConnection::eUser));
    ASSERT_TRUE(lD.ConnectSrc(&lS, EkzConnection::eData));
    EXPECT_EQ(2, lD.GetSrcCount());
    EXPECT_EQ(2, lS.GetDstCount());

    // Unlinking by end point removes one link, the first that matches. The user link goes from
    // both ends and the data link stays, so the pair still counts as connected until a second
    // call; a third finds nothing and returns false.
    EXPECT_TRUE(lD.DisconnectSrc(&lS));
    EXPECT_EQ(1, lD.GetSrcCount());
    EXPECT_EQ(EkzConnection::eData, lD.GetSrcType(0));
    EXPECT_EQ(EkzConnection::eData, lS.GetDstType(0));
    EXPECT_TRUE(lD.IsConnectedSrc(&lS));

    EXPECT_TRUE(lD.DisconnectSrc(&lS));
    EXPECT_FALSE(lD.IsConnectedSrc(&lS));
    EXPECT_FALSE(lD.DisconnectSrc(&lS));
}

TEST_F(ConnectionPoint, UnlinkAnnouncesBeforeAndAfterWithPositionsThenCleansUp)
{
    RecordingPoint lS(&mLog), lD(&mLog), lOther(nullptr);
    ASSERT_TRUE(lD.ConnectSrc(&lOther, EkzConnection::eUser));
    ASSERT_TRUE(lD.ConnectSrc(&lS, EkzConnection::eUser));
    mLog.clear();

    EXPECT_TRUE(lS.DisconnectDst(&lD));
    const int lN = EkzConnection::eNone;
    // D lists S at index 1, behind the other source, while S lists D at index 0. The after-events
    // repeat the index the link had, although by then it is out of the list, and the type is eNone
    // throughout.
    const std::vector<Event> lExpected = {
        {&lD, CP::eBeforeDisconnectSource, &lD, 1, &lS, lN},
        {&lS, CP::eBeforeDisconnectDestination, &lS, 0, &lD, lN},
        {&lD, CP::eAfterDisconnectSource, &lD, 1, &lS, lN},
        {&lS, CP::eAfterDisconnectDestination, &lS, 0, &lD, lN},
    };
    EXPECT_EQ(lExpected, mLog);
    EXPECT_EQ((std::vector<CP*>{&lD}), lD.mCleanUps);
    EXPECT_EQ((std::vector<CP*>{&lS}), lS.mCleanUps);

    // Nothing left to unlink: refused, silent.
    mLog.clear();
    EXPECT_FALSE(lD.DisconnectSrc(&lS));
    EXPECT_TRUE(mLog.empty());
}

TEST_F(ConnectionPoint, UnlinkDuringReplacementSkipsTheCleanUp)
{
    RecordingPoint lS(nullptr), lD(nullptr);
    ASSERT_TRUE(lD.ConnectSrc(&lS, EkzConnection::eUser));
    // Only the source claims to be in a replacement, and that is enough to skip the clean-up at
    // both ends. The link itself is still removed.
    lS.mInReplace = true;
    EXPECT_TRUE(lD.DisconnectSrc(&lS));
    EXPECT_TRUE(lD.mCleanUps.empty());
    EXPECT_TRUE(lS.mCleanUps.empty());
    // The source end is asked, with the destination first.
    EXPECT_EQ((std::vector<std::pair<CP*, CP*>>{{&lD, &lS}}), lS.mInReplaceAsked);
    EXPECT_TRUE(lD.mInReplaceAsked.empty());
}

TEST_F(ConnectionPoint, UnlinkRefusedByAFilterLeavesTheLink)
{
    CP lS, lD;
    ASSERT_TRUE(lD.ConnectSrc(&lS, EkzConnection::eUser));
    MemberFilter& lNobody = Filter(1);
    // The filter is put on after the link was made. Removing a link is validated like making one,
    // so a filter that accepts nobody also holds on to existing links until it is taken off.
    lS.SetFilter(&lNobody, CP::eOrdinaryPoint);
    EXPECT_FALSE(lD.DisconnectSrc(&lS));
    EXPECT_TRUE(lD.IsConnectedSrc(&lS));
    lS.SetFilter(nullptr, CP::eOrdinaryPoint);
    EXPECT_TRUE(lD.DisconnectSrc(&lS));
}

TEST_F(ConnectionPoint, UnlinkRemovesTheRightEntryWhenAHookUnlinksAnotherFirst)
{
    RecordingPoint lD(nullptr);
    CP lA, lB, lC;
    for (CP* lSrc : {&lA, &lB, &lC})
        ASSERT_TRUE(lD.ConnectSrc(lSrc, EkzConnection::eUser));
    bool lDone = false;
    // D lists A, B, C and the call below removes C at index 2. The hook first unlinks A, which
    // moves C to index 1, so the removal must look up the position again after the before-event. A
    // remembered 2 would miss the list of two.
    lD.mOnNotify = [&](int pCode, CP*, CP*)
    {
        if (pCode == CP::eBeforeDisconnectSource && !lDone)
        {
            // Set before the nested unlink, because that call raises the same event at the same
            // point; otherwise the hook would run into itself again.
            lDone = true;
            lD.DisconnectSrc(&lA);
        }
    };
    EXPECT_TRUE(lD.DisconnectSrc(&lC));
    EXPECT_EQ((std::vector<CP*>{&lB}), Sources(lD));
    EXPECT_TRUE(lD.IsConnectedSrc(&lB));
    EXPECT_FALSE(lD.IsConnectedSrc(&lC));
    EXPECT_EQ(0, lC.GetDstCount());
    // B is still linked when the locals go, and its destruction makes D hear another unlink. By
    // then lDone no longer exists, so the callback that refers to it has to be removed here.
    lD.mOnNotify = nullptr;
}

TEST_F(ConnectionPoint, DisconnectAllEmptiesTheListsEvenWhenHooksUnlinkMore)
{
    RecordingPoint lD(nullptr);
    // Six sources, with a hook that takes one more after each removal. The unlinks nest, so the
    // list shrinks under the outer loop, which must neither skip an entry nor read past the new
    // end.
    CP lSources[6];
    for (CP& lSrc : lSources)
        ASSERT_TRUE(lD.ConnectSrc(&lSrc, EkzConnection::eUser));
    // Every removal also takes the first source with it.
    lD.mOnNotify = [&](int pCode, CP*, CP*)
    {
        if (pCode == CP::eAfterDisconnectSource && lD.GetSrcCount() > 0)
            lD.DisconnectSrcAt(0);
    };
    lD.DisconnectAllSrc();
    EXPECT_EQ(0, lD.GetSrcCount());
    for (CP& lSrc : lSources)
    {
        EXPECT_EQ(0, lSrc.GetDstCount());
        EXPECT_FALSE(lD.IsConnectedSrc(&lSrc));
    }
    lD.mOnNotify = nullptr;

    CP lS, lX, lY, lZ;
    for (CP* lDst : {&lX, &lY, &lZ})
        ASSERT_TRUE(lS.ConnectDst(lDst, EkzConnection::eUser));
    MemberFilter& lOnlyY = Filter(1, {&lS});
    lY.SetFilter(&lOnlyY, CP::eOrdinaryPoint);
    // The flags guard removal as well as linking. Y's filter accepts S, so the missing
    // eAcceptsSources flag alone makes Y refuse to let go. DisconnectAllDst has to pass over this
    // entry, remove the others, and still come to an end.
    lY.SetFlags(CP::eAcceptsDestinations);
    lS.DisconnectAllDst();
    // The refused removal stays; the others go.
    EXPECT_EQ((std::vector<CP*>{&lY}), Destinations(lS));
    lY.SetFlags(CP::eAcceptsSources | CP::eAcceptsDestinations);
    lS.DisconnectAllDst();
    EXPECT_EQ(0, lS.GetDstCount());
    lY.SetFilter(nullptr, CP::eOrdinaryPoint);
}

TEST_F(ConnectionPoint, FilteredViewHoldsTheAcceptedLinksInOwnerOrderAndIsReused)
{
    CP lD, lA, lB, lC, lE;
    for (CP* lSrc : {&lA, &lB, &lC, &lE})
        ASSERT_TRUE(lD.ConnectSrc(lSrc, EkzConnection::eUser));
    MemberFilter& lFilter = Filter(7, {&lA, &lC, &lE});
    // A view made on request is filled at once from the links its owner already has, so it starts
    // with A, C, E and not empty. B is left out and the owner's order is kept.
    CP* lView = lD.SubConnectGetOrCreate(&lFilter);
    ASSERT_NE(nullptr, lView);
    ASSERT_NE(&lD, lView);
    EXPECT_EQ((std::vector<CP*>{&lA, &lC, &lE}), Sources(*lView));
    EXPECT_EQ(static_cast<EkzUInt32>(CP::eAcceptsSources | CP::eAcceptsDestinations | CP::eSubConnectPoint |
                                     CP::eCacheOwned),
              lView->GetFlags());
    EXPECT_EQ(&lD, lView->GetOwner());
    EXPECT_EQ(nullptr, lView->GetUserData());
    EXPECT_EQ(&lFilter, lView->GetFilter());
    EXPECT_EQ(1, lFilter.mRefs);
    EXPECT_EQ(1, lD.GetSubConnectCount());

    MemberFilter& lEqual = Filter(7);
    // This filter has the same key but accepts nothing. The lookup goes by IsEqual alone, so the
    // existing view comes back, and the filter passed in gains no reference because the view keeps
    // its first one.
    EXPECT_EQ(lView, lD.SubConnectGetOrCreate(&lEqual));
    EXPECT_EQ(lView, lD.SubConnectFind(&lEqual));
    EXPECT_EQ(0, lEqual.mRefs);
    // Without a filter there is nothing to narrow down, so the point itself is returned and no
    // view is added.
    EXPECT_EQ(&lD, lD.SubConnectGetOrCreate(nullptr));
    MemberFilter& lOther = Filter(8);
    EXPECT_EQ(nullptr, lD.SubConnectFind(&lOther));
    EXPECT_EQ(1, lD.GetSubConnectCount());
}

TEST_F(ConnectionPoint, ViewFillAndUpdatesTestTheLinkTypeThroughTheFilter)
{
    CP lD, lA, lB, lC;
    ASSERT_TRUE(lD.ConnectSrc(&lA, EkzConnection::eData));
    ASSERT_TRUE(lD.ConnectSrc(&lB, EkzConnection::eDefault));
    CP* lView = lD.SubConnectGetOrCreate(&mDataOnly);
    EXPECT_EQ((std::vector<CP*>{&lA}), Sources(*lView));
    EXPECT_EQ(EkzConnection::eData, lView->GetSrcType(0));
    ASSERT_TRUE(lD.ConnectSrc(&lC, Type(EkzConnection::eSystem | EkzConnection::eData)));
    // C is linked twice, once with the data bit and once without. The view takes the first link
    // and not the second, so the choice is made per link and not per end point.
    ASSERT_TRUE(lD.ConnectSrc(&lC, EkzConnection::eUser));
    EXPECT_EQ((std::vector<CP*>{&lA, &lC}), Sources(*lView));
    EXPECT_EQ(EkzConnection::eSystem | EkzConnection::eData, lView->GetSrcType(1));
}

TEST_F(ConnectionPoint, NewLinkLandsInEveryAcceptingViewWhereItKeepsTheOwnerOrder)
{
    CP lD, lA, lB, lC, lE, lF;
    for (CP* lSrc : {&lA, &lC, &lE})
        ASSERT_TRUE(lD.ConnectSrc(lSrc, EkzConnection::eUser));
    MemberFilter& lFirst = Filter(1, {&lA, &lB, &lE, &lF});
    MemberFilter& lSecond = Filter(2, {&lC, &lE});
    CP* lView1 = lD.SubConnectGetOrCreate(&lFirst);
    CP* lView2 = lD.SubConnectGetOrCreate(&lSecond);
    // The owner lists A, C, E. The first view holds A, E and the second C, E, so an index in the
    // owner has to be translated for each view before a link is inserted.
    ASSERT_EQ((std::vector<CP*>{&lA, &lE}), Sources(*lView1));

    // B goes before C in the owner: in the first view it lands between A and E.
    ASSERT_TRUE(lD.ConnectSrcAt(1, &lB, EkzConnection::eUser));
    EXPECT_EQ((std::vector<CP*>{&lA, &lB, &lC, &lE}), Sources(lD));
    EXPECT_EQ((std::vector<CP*>{&lA, &lB, &lE}), Sources(*lView1));
    EXPECT_EQ((std::vector<CP*>{&lC, &lE}), Sources(*lView2));

    // F goes first in the owner, so first in the view too.
    ASSERT_TRUE(lD.ConnectSrcAt(0, &lF, EkzConnection::eUser));
    EXPECT_EQ((std::vector<CP*>{&lF, &lA, &lB, &lE}), Sources(*lView1));

    // E was accepted by both filters, so one unlink at the owner must take it out of both views
    // and leave the order of the rest alone.
    ASSERT_TRUE(lD.DisconnectSrc(&lE));
    EXPECT_EQ((std::vector<CP*>{&lF, &lA, &lB}), Sources(*lView1));
    EXPECT_EQ((std::vector<CP*>{&lC}), Sources(*lView2));
}

TEST_F(ConnectionPoint, ViewsOfTheSourceEndFollowItsDestinations)
{
    CP lS, lX, lY;
    MemberFilter& lOnlyY = Filter(1, {&lY});
    // Made while S has no links, the view starts empty and is filled by later links. A filter is
    // asked about the far end, so here it is tested against destinations; the source list of the
    // same view stays empty.
    CP* lView = lS.SubConnectGetOrCreate(&lOnlyY);
    ASSERT_TRUE(lS.ConnectDst(&lX, EkzConnection::eUser));
    ASSERT_TRUE(lS.ConnectDst(&lY, EkzConnection::eData));
    EXPECT_EQ((std::vector<CP*>{&lY}), Destinations(*lView));
    EXPECT_EQ(EkzConnection::eData, lView->GetDstType(0));
    EXPECT_EQ(0, lView->GetSrcCount());
    ASSERT_TRUE(lY.DisconnectSrc(&lS));
    EXPECT_EQ(0, lView->GetDstCount());
}

TEST_F(ConnectionPoint, LinkAskedOfAViewIsMadeBetweenTheOwners)
{
    CP lD, lS, lOutsider;
    MemberFilter& lOnlyS = Filter(1, {&lS});
    MemberFilter& lAll = Filter(2, {}, true);
    CP* lView = lD.SubConnectGetOrCreate(&lOnlyS);
    CP* lAllView = lD.SubConnectGetOrCreate(&lAll);
    MemberFilter& lOnlyD = Filter(3, {&lD});
    CP* lSrcView = lS.SubConnectGetOrCreate(&lOnlyD);

    // The owner has no filter of its own, yet the request is turned down because the view that was
    // asked does not accept this end point. Nothing is added to the owner either.
    EXPECT_FALSE(lView->ConnectSrc(&lOutsider, EkzConnection::eUser));
    EXPECT_EQ(0, lD.GetSrcCount());

    EXPECT_TRUE(lView->ConnectSrc(&lS, EkzConnection::eUser));
    EXPECT_EQ((std::vector<CP*>{&lS}), Sources(lD));
    EXPECT_EQ((std::vector<CP*>{&lD}), Destinations(lS));
    EXPECT_EQ((std::vector<CP*>{&lS}), Sources(*lView));
    EXPECT_EQ((std::vector<CP*>{&lS}), Sources(*lAllView));
    EXPECT_EQ((std::vector<CP*>{&lD}), Destinations(*lSrcView));

    // A view and its own owner are the same end once redirected.
    EXPECT_FALSE(lAllView->ConnectDst(&lD, EkzConnection::eUser));

    // Unlinking may go through a different view than linking did. Both calls are redirected to the
    // owner, and the change then reaches every view at both ends.
    EXPECT_TRUE(lAllView->DisconnectSrc(&lS));
    EXPECT_EQ(0, lD.GetSrcCount());
    EXPECT_EQ(0, lView->GetSrcCount());
    EXPECT_EQ(0, lSrcView->GetDstCount());
}

TEST_F(ConnectionPoint, ViewsTakingPartInALinkHearOfItWithTheirOwnIndex)
{
    RecordingPoint lD(&mLog);
    CP lA, lB;
    ASSERT_TRUE(lD.ConnectSrc(&lA, EkzConnection::eUser));
    MemberFilter& lOnlyB = Filter(1, {&lB});
    RecordingPoint lView(&mLog);
    ASSERT_TRUE(lD.ConnectOwnedConnect(&lView));
    // Being given an owner does not make a point a view. Setting a filter with eSubConnectPoint
    // does: from then on it is in the owner's list and holds the accepted links, which the count
    // below relies on.
    lView.SetFilter(&lOnlyB, CP::eSubConnectPoint);
    ASSERT_EQ(1, lD.GetSubConnectCount());
    mLog.clear();

    ASSERT_TRUE(lD.ConnectSrc(&lB, EkzConnection::eUser));
    const int lT = EkzConnection::eUser;
    // The view is asked only after the owner has granted the request and heard the before-event. B
    // is the view's first entry, so its after-event says 0, while the owner's, checked in the
    // loop, says 1.
    const std::vector<Event> lExpected = {
        {&lD, CP::eRequestSource, &lD, -1, &lB, lT},
        {&lD, CP::eBeforeConnectSource, &lD, -1, &lB, lT},
        {&lView, CP::eRequestSource, &lView, -1, &lB, lT},
        {&lView, CP::eBeforeConnectSource, &lView, -1, &lB, lT},
        {&lView, CP::eAfterConnectSource, &lView, 0, &lB, lT},
    };
    // The owner's own after-notification sits between the view's before and after.
    std::vector<Event> lWithoutOwnerAfter;
    bool lOwnerAfterSeen = false;
    for (const Event& lEvent : mLog)
    {
        if (lEvent.mReceiver == &lD && lEvent.mCode == CP::eAfterConnectSource && lEvent.mThis == &lD)
        {
            lOwnerAfterSeen = true;
            EXPECT_EQ(1, lEvent.mIndex);
            continue;
        }
        // A view that is not cache-owned forwards what it hears to its owner.
        if (lEvent.mReceiver == &lD && lEvent.mThis == &lView)
            continue;
        lWithoutOwnerAfter.push_back(lEvent);
    }
    EXPECT_TRUE(lOwnerAfterSeen);
    EXPECT_EQ(lExpected, lWithoutOwnerAfter);
    lView.SetFilter(nullptr, CP::eSubConnectPoint);
    EXPECT_EQ(0, lOnlyB.mRefs);
}

TEST_F(ConnectionPoint, OnlyViewsOutsideTheCacheForwardHooksToTheirOwner)
{
    RecordingPoint lOwner(&mLog);
    CP lHandMade;
    ASSERT_TRUE(lOwner.ConnectOwnedConnect(&lHandMade));
    EXPECT_FALSE(lOwner.ConnectOwnedConnect(&lHandMade));
    CP lOther;
    // The hook is called directly, without a link, so that forwarding is seen on its own. The
    // owner receives the arguments unchanged, index 3 included, with the view still named as the
    // point concerned.
    EXPECT_TRUE(lHandMade.ConnectNotify(CP::eAfterConnectSource, &lHandMade, 3, &lOther, EkzConnection::eData,
                                        nullptr));
    ASSERT_EQ(1u, mLog.size());
    EXPECT_EQ((Event{&lOwner, CP::eAfterConnectSource, &lHandMade, 3, &lOther, EkzConnection::eData}),
              mLog[0]);
    lOwner.mRefuseRequests = true;
    // The view has no answer of its own to give: what the owner returns becomes the view's result.
    // The replacement question and the clean-up below pass through in the same way.
    EXPECT_FALSE(
        lHandMade.ConnectNotify(CP::eRequestSource, &lHandMade, -1, &lOther, EkzConnection::eData, nullptr));
    lOwner.mInReplace = true;
    EXPECT_TRUE(lHandMade.IsInReplace(&lOther, &lHandMade));
    lHandMade.ConnectCleanUp(&lHandMade);
    EXPECT_EQ((std::vector<CP*>{&lHandMade}), lOwner.mCleanUps);
    EXPECT_TRUE(lOwner.DisconnectOwnedConnect(&lHandMade));
    EXPECT_FALSE(lOwner.DisconnectOwnedConnect(&lHandMade));
    EXPECT_EQ(nullptr, lHandMade.GetOwner());

    lOwner.mRefuseRequests = false;
    mLog.clear();
    MemberFilter& lAll = Filter(1, {}, true);
    // A view from the cache answers by itself. The empty log shows that the owner was not called,
    // which is the difference from the hand-made view above.
    CP* lCached = lOwner.SubConnectGetOrCreate(&lAll);
    EXPECT_TRUE(
        lCached->ConnectNotify(CP::eRequestSource, lCached, -1, &lOther, EkzConnection::eData, nullptr));
    EXPECT_TRUE(mLog.empty());
}

// A link passes over the hooks of the cache's own plain views, whose answers are known; a view of
// a kind of its own still hears the link and may refuse it, whatever its flags say.
TEST_F(ConnectionPoint, AViewOfItsOwnKindFlaggedAsTheCachesStillHearsAndRefusesLinks)
{
    CP lD, lA, lB;
    MemberFilter& lAll = Filter(1, {}, true);
    MemberFilter& lAllToo = Filter(2, {}, true);
    CP* lPlain = lD.SubConnectGetOrCreate(&lAll);
    RecordingPoint lOwnKind(&mLog);
    ASSERT_TRUE(lD.ConnectOwnedConnect(&lOwnKind));
    lOwnKind.SetFilter(&lAllToo, CP::eSubConnectPoint);
    // The flag is added by hand to a point of a derived class. Forwarding to the owner follows the
    // flag, but whether a link calls the view's hooks must depend on the actual class.
    lOwnKind.SetFlags(lOwnKind.GetFlags() | CP::eCacheOwned);
    ASSERT_EQ(2, lD.GetSubConnectCount());

    ASSERT_TRUE(lD.ConnectSrc(&lA, EkzConnection::eUser));
    const int lT = EkzConnection::eUser;
    EXPECT_EQ((std::vector<Event>{{&lOwnKind, CP::eRequestSource, &lOwnKind, -1, &lA, lT},
                                  {&lOwnKind, CP::eBeforeConnectSource, &lOwnKind, -1, &lA, lT},
                                  {&lOwnKind, CP::eAfterConnectSource, &lOwnKind, 0, &lA, lT}}),
              mLog);
    // A view can keep a link out of its own list but cannot stop it: B goes into the owner and the
    // plain view, while this one stays with A.
    lOwnKind.mRefuseRequests = true;
    ASSERT_TRUE(lD.ConnectSrc(&lB, EkzConnection::eUser));
    EXPECT_EQ((std::vector<CP*>{&lA, &lB}), Sources(lD));
    EXPECT_EQ((std::vector<CP*>{&lA, &lB}), Sources(*lPlain));
    EXPECT_EQ((std::vector<CP*>{&lA}), Sources(lOwnKind));

    lOwnKind.mRefuseRequests = false;
    lD.DisconnectAllSrc();
    // The view is a local object that carries the flag of the cache's own views, so it leaves the
    // list here by name and not through a clearing of the cache.
    lD.SubConnectRemove(&lOwnKind);
    lOwnKind.SetFilter(nullptr, CP::eSubConnectPoint);
}

// A plain view made by hand forwards a link's hooks to its owner, whose refusal keeps the link out
// of the view only.
TEST_F(ConnectionPoint, APlainViewMadeByHandPassesALinksHooksToItsOwner)
{
    RecordingPoint lD(&mLog);
    CP lA, lB;
    MemberFilter& lAll = Filter(1, {}, true);
    CP lHandMade;
    ASSERT_TRUE(lD.ConnectOwnedConnect(&lHandMade));
    lHandMade.SetFilter(&lAll, CP::eSubConnectPoint);
    mLog.clear();

    ASSERT_TRUE(lD.ConnectSrc(&lA, EkzConnection::eUser));
    const int lT = EkzConnection::eUser;
    // All six entries were received by D, since the view has no log. The third field tells the
    // calls apart: D's own request and before-event come first, then the same two passed on by the
    // view, then the after-events in that order.
    EXPECT_EQ((std::vector<Event>{{&lD, CP::eRequestSource, &lD, -1, &lA, lT},
                                  {&lD, CP::eBeforeConnectSource, &lD, -1, &lA, lT},
                                  {&lD, CP::eRequestSource, &lHandMade, -1, &lA, lT},
                                  {&lD, CP::eBeforeConnectSource, &lHandMade, -1, &lA, lT},
                                  {&lD, CP::eAfterConnectSource, &lD, 0, &lA, lT},
                                  {&lD, CP::eAfterConnectSource, &lHandMade, 0, &lA, lT}}),
              mLog);
    // The owner refuses what it is asked through the view: only its own request is granted.
    lD.mOnNotify = [&lD, &lHandMade](int pAction, CP* pThis, CP*)
    { lD.mRefuseRequests = pAction == CP::eRequestSource && pThis == &lHandMade; };
    // D is asked for itself first, with the flag off, and the link is granted. The request that
    // arrives through the view then sets the flag in the callback just before it is tested, so
    // only the view goes without B.
    ASSERT_TRUE(lD.ConnectSrc(&lB, EkzConnection::eUser));
    lD.mOnNotify = nullptr;
    lD.mRefuseRequests = false;
    EXPECT_EQ((std::vector<CP*>{&lA, &lB}), Sources(lD));
    EXPECT_EQ((std::vector<CP*>{&lA}), Sources(lHandMade));

    lD.DisconnectAllSrc();
    lD.SubConnectRemove(&lHandMade);
    lHandMade.SetFilter(nullptr, CP::eSubConnectPoint);
}

namespace
{
// Accepts every link, first running what it is given: a filter may act while it is asked.
class ActingFilter : public EkzConnectionPointFilter
{
public:
    EkzInt GetUniqueId() const override { return 0x53; }
    bool IsValid(CP*) const override
    {
        // An empty std::function throws when called, so the check allows the filter to be used
        // both before an action is set and after it is removed.
        if (mAct)
            mAct();
        return true;
    }
    std::function<void()> mAct;
};
} // namespace

// A point whose filter gives it an owner while it is asked about a link passes the link's request
// on to that owner, whose refusal stops the link, on either side of the link.
TEST_F(ConnectionPoint, AnOwnerGivenWhileAPointsFilterIsAskedHearsTheRequestAndMayRefuseIt)
{
    for (const bool lAskedAsDestination : {true, false})
    {
        SCOPED_TRACE(lAskedAsDestination ? "asked as the destination" : "asked as the source");
        mLog.clear();
        ActingFilter lFilter;
        RecordingPoint lOwner(&mLog);
        lOwner.mRefuseRequests = true;
        CP lOther;
        CP lPoint;
        lPoint.SetFilter(&lFilter, CP::eOrdinaryPoint);
        // Set only after the filter is in place, so the action first runs during the link attempt.
        // Running it again does no harm, as giving a point the owner it already has returns false
        // and changes nothing.
        lFilter.mAct = [&lOwner, &lPoint] { lOwner.ConnectOwnedConnect(&lPoint); };

        const bool lLinked = lAskedAsDestination ? lPoint.ConnectSrc(&lOther, EkzConnection::eUser)
                                                 : lPoint.ConnectDst(&lOther, EkzConnection::eUser);
        // The action refers to the owner and the point. It is removed before the clean-up calls
        // below, which may ask the filter again.
        lFilter.mAct = nullptr;
        EXPECT_FALSE(lLinked);
        EXPECT_EQ(&lOwner, lPoint.GetOwner());
        const int lCode = lAskedAsDestination ? CP::eRequestSource : CP::eRequestDestination;
        // One entry only: the request that the point passed on to its new owner. The refusal ended
        // the link there, so no before-event follows and both ends stay empty.
        EXPECT_EQ((std::vector<Event>{{&lOwner, lCode, &lPoint, -1, &lOther, EkzConnection::eUser}}), mLog);
        EXPECT_EQ(0, lPoint.GetSrcCount() + lPoint.GetDstCount());
        EXPECT_EQ(0, lOther.GetSrcCount() + lOther.GetDstCount());

        lPoint.DisconnectAllSrc();
        lPoint.DisconnectAllDst();
        lPoint.SetFilter(nullptr, CP::eOrdinaryPoint);
    }
}

TEST_F(ConnectionPoint, ClearingTheCacheDeletesOnlyItsOwnViewsAndLookupsRebuild)
{
    CP lD, lA, lB;
    ASSERT_TRUE(lD.ConnectSrc(&lA, EkzConnection::eUser));
    MemberFilter& lCachedFilter = Filter(1, {&lA, &lB});
    CP* lCached = lD.SubConnectGetOrCreate(&lCachedFilter);
    ASSERT_EQ(1, lCachedFilter.mRefs);
    CP lHandMade;
    MemberFilter& lHandFilter = Filter(2, {&lA});
    ASSERT_TRUE(lD.ConnectOwnedConnect(&lHandMade));
    lHandMade.SetFilter(&lHandFilter, CP::eSubConnectPoint);
    ASSERT_EQ(2, lD.GetSubConnectCount());
    ASSERT_EQ(1, lCached->GetSrcCount());

    // The cache's view is deleted here and its filter reference given back, so lCached must not be
    // used any more. The hand-made view is merely let go, as the cache does not own it.
    lD.SubConnectRemoveAll();
    EXPECT_EQ(0, lD.GetSubConnectCount());
    EXPECT_EQ(0, lCachedFilter.mRefs);
    // The hand-made view survives, unlisted, and no longer leads back to the owner.
    EXPECT_EQ(1, lHandMade.GetSrcCount());
    EXPECT_EQ(nullptr, lHandMade.GetOwner());
    EXPECT_EQ(1, lHandFilter.mRefs);

    ASSERT_TRUE(lD.ConnectSrc(&lB, EkzConnection::eUser));
    // Asking again with the same filter builds a new view from the owner's present links. It
    // therefore holds B too, which was linked while no view existed; the detached hand-made view
    // has missed it.
    CP* lRebuilt = lD.SubConnectGetOrCreate(&lCachedFilter);
    EXPECT_EQ((std::vector<CP*>{&lA, &lB}), Sources(*lRebuilt));
    EXPECT_EQ(1, lCachedFilter.mRefs);
    EXPECT_EQ(1, lHandMade.GetSrcCount());
}

TEST_F(ConnectionPoint, DestroyingAPointUnlinksItEverywhereAndReleasesItsViews)
{
    RecordingPoint lS(&mLog);
    CP lOtherDst;
    MemberFilter& lFilter = Filter(1, {}, true);
    CP* lSrcView = lS.SubConnectGetOrCreate(&lFilter);
    CP* lD = EkzNew<CP>(nullptr);
    ASSERT_TRUE(lD->ConnectSrc(&lS, EkzConnection::eUser));
    ASSERT_TRUE(lS.ConnectDst(&lOtherDst, EkzConnection::eUser));
    CP* lDstView = lD->SubConnectGetOrCreate(&lFilter);
    // One filter serves a view at each of the two points, and each view holds its own reference.
    // Destroying D below drops one of them, so the count falls to 1.
    ASSERT_EQ(2, lFilter.mRefs);
    ASSERT_EQ(1, lDstView->GetSrcCount());
    mLog.clear();

    lD->Destroy();
    EXPECT_EQ((std::vector<CP*>{&lOtherDst}), Destinations(lS));
    EXPECT_EQ((std::vector<CP*>{&lOtherDst}), Destinations(*lSrcView));
    EXPECT_EQ(1, lFilter.mRefs);
    // S hears its own side of the unlink and nothing else. Its entry for D was the first, so the
    // after-event gives index 0 and the other destination moves up.
    ASSERT_EQ(2u, mLog.size());
    EXPECT_EQ(CP::eBeforeDisconnectDestination, mLog[0].mCode);
    EXPECT_EQ(CP::eAfterDisconnectDestination, mLog[1].mCode);
    EXPECT_EQ(0, mLog[1].mIndex);
}

TEST_F(ConnectionPoint, AViewDestroyedOnItsOwnLeavesItsOwnersList)
{
    CP lD, lA;
    MemberFilter& lFilter = Filter(1, {}, true);
    CP* lView = lD.SubConnectGetOrCreate(&lFilter);
    // A view that ends before its owner takes itself off the owner's list and gives back its
    // filter reference. A stale entry would be reached by the next link.
    lView->Destroy();
    EXPECT_EQ(0, lD.GetSubConnectCount());
    EXPECT_EQ(0, lFilter.mRefs);
    // Linking afterwards must not touch the destroyed view.
    EXPECT_TRUE(lD.ConnectSrc(&lA, EkzConnection::eUser));
}

TEST_F(ConnectionPoint, AViewMovedToAnotherOwnerMirrorsOnlyTheNewOwner)
{
    CP lFirst, lSecond, lA, lB;
    ASSERT_TRUE(lFirst.ConnectSrc(&lA, EkzConnection::eUser));
    ASSERT_TRUE(lSecond.ConnectSrc(&lB, EkzConnection::eUser));
    MemberFilter& lAll = Filter(1, {}, true);
    CP lView;
    ASSERT_TRUE(lFirst.ConnectOwnedConnect(&lView));
    lView.SetFilter(&lAll, CP::eSubConnectPoint);
    ASSERT_EQ((std::vector<CP*>{&lA}), Sources(lView));

    // Giving the view a second owner takes it out of the first one's list without a separate call.
    // The copies of the first owner's links are dropped and the view is filled from the second, so
    // A gives way to B.
    ASSERT_TRUE(lSecond.ConnectOwnedConnect(&lView));
    EXPECT_EQ(0, lFirst.GetSubConnectCount());
    EXPECT_EQ(1, lSecond.GetSubConnectCount());
    EXPECT_EQ((std::vector<CP*>{&lB}), Sources(lView));
    EXPECT_TRUE(lSecond.DisconnectOwnedConnect(&lView));
    lView.SetFilter(nullptr, CP::eSubConnectPoint);
}

TEST_F(ConnectionPoint, WipingForgetsEveryLinkSilentlyAndLeavesTheFarEnds)
{
    RecordingPoint lS(&mLog);
    RecordingPoint* lD = EkzNew<RecordingPoint>(&mLog);
    MemberFilter& lFilter = Filter(1, {}, true);
    ASSERT_TRUE(lD->ConnectSrc(&lS, EkzConnection::eUser));
    lD->SubConnectGetOrCreate(&lFilter);
    mLog.clear();

    // Wiping empties D's lists, deletes its view and drops the filter reference without telling
    // anyone. Until the far end is wiped too, the two sides disagree: S still names D, which would
    // dangle once D is gone.
    lD->WipeConnectionList();
    EXPECT_EQ(0, lD->GetSrcCount());
    EXPECT_FALSE(lD->IsConnectedSrc(&lS));
    EXPECT_EQ(0, lD->GetSubConnectCount());
    EXPECT_EQ(0, lFilter.mRefs);
    EXPECT_TRUE(mLog.empty());
    EXPECT_EQ((std::vector<CP*>{lD}), Destinations(lS));

    // Wipe mode tears down both ends; here the far end is wiped as well before either goes.
    lS.WipeConnectionList();
    EkzDelete(lD);
    EXPECT_TRUE(mLog.empty());
}

TEST_F(ConnectionPoint, LinksReachEveryViewEvenBeyondTwoHundredFiftySix)
{
    const int kViews = 300;
    CP lS, lD, lA;
    ASSERT_TRUE(lD.ConnectSrc(&lA, EkzConnection::eUser));
    ASSERT_TRUE(lS.ConnectDst(&lA, EkzConnection::eUser));
    for (int i = 0; i < kViews; ++i)
    {
        // Each round uses another key. Equal keys would make the lookup return the view that is
        // already there, and the count would stay at one.
        MemberFilter& lFilter = Filter(i, {}, true);
        lD.SubConnectGetOrCreate(&lFilter);
        lS.SubConnectGetOrCreate(&lFilter);
    }
    ASSERT_EQ(kViews, lD.GetSubConnectCount());

    // Placed first in D's sources and, with no index given for the other side, last in S's
    // destinations. All 300 views on each side must show the same placement, and all must lose the
    // link again below.
    ASSERT_TRUE(lD.ConnectSrcAt(0, &lS, EkzConnection::eUser));
    for (int i = 0; i < kViews; ++i)
    {
        EXPECT_EQ((std::vector<CP*>{&lS, &lA}), Sources(*lD.GetSubConnect(i))) << i;
        EXPECT_EQ((std::vector<CP*>{&lA, &lD}), Destinations(*lS.GetSubConnect(i))) << i;
    }
    ASSERT_TRUE(lD.DisconnectSrc(&lS));
    for (int i = 0; i < kViews; ++i)
    {
        EXPECT_EQ((std::vector<CP*>{&lA}), Sources(*lD.GetSubConnect(i))) << i;
        EXPECT_EQ((std::vector<CP*>{&lA}), Destinations(*lS.GetSubConnect(i))) << i;
    }
}

TEST_F(ConnectionPoint, OwnerIndexMapsToTheViewPositionThatKeepsTheOwnerOrder)
{
    CP lOwner, lView, lA, lB, lC, lD, lE;
    for (CP* lSrc : {&lA, &lB, &lC, &lD, &lE})
    {
        ASSERT_TRUE(lOwner.ConnectSrc(lSrc, EkzConnection::eUser));
        // Every point is linked in both directions, so the source list and the destination list of
        // the owner have the same order and one table of expected indices serves both lookups.
        ASSERT_TRUE(lSrc->ConnectSrc(&lOwner, EkzConnection::eUser));
    }
    MemberFilter& lBD = Filter(1, {&lB, &lD});
    ASSERT_TRUE(lOwner.ConnectOwnedConnect(&lView));
    lView.SetFilter(&lBD, CP::eSubConnectPoint);
    ASSERT_EQ((std::vector<CP*>{&lB, &lD}), Sources(lView));
    ASSERT_EQ((std::vector<CP*>{&lB, &lD}), Destinations(lView));

    // The result is the number of the view's entries that stand before the given owner index. The
    // owner has A, B, C, D, E and the view B, D: before index 3 only B counts, giving 1, and
    // before 4 both do, giving 2. A negative index stays -1, and one past the end gives the view's
    // count.
    const int lExpected[][2] = {{-1, -1}, {0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}, {40, 2}};
    for (const auto& lCase : lExpected)
    {
        EXPECT_EQ(lCase[1], lView.FindSrcIndexFromOwnerConnectIndex(&lOwner, lCase[0])) << lCase[0];
        EXPECT_EQ(lCase[1], lView.FindDstIndexFromOwnerConnectIndex(&lOwner, lCase[0])) << lCase[0];
    }
    CP lEmptyView;
    // An empty view has only one place to insert at, so the answer is 0 whatever the index, even
    // without an owner.
    EXPECT_EQ(0, lEmptyView.FindSrcIndexFromOwnerConnectIndex(&lOwner, 2));
    EXPECT_EQ(0, lEmptyView.FindSrcIndexFromOwnerConnectIndex(nullptr, 0));
    EXPECT_TRUE(lOwner.DisconnectOwnedConnect(&lView));
    lView.SetFilter(nullptr, CP::eSubConnectPoint);
}

TEST_F(ConnectionPoint, OwnerIndexMappingSeesBothLinksOfAPairLinkedTwice)
{
    CP lOwner, lA, lB;
    ASSERT_TRUE(lOwner.ConnectSrc(&lA, EkzConnection::eUser));
    ASSERT_TRUE(lOwner.ConnectSrc(&lA, EkzConnection::eUser));
    MemberFilter& lAll = Filter(1, {}, true);
    CP* lView = lOwner.SubConnectGetOrCreate(&lAll);
    ASSERT_EQ(2, lView->GetSrcCount());
    // Between the two links of A, not after both.
    EXPECT_EQ(0, lView->FindSrcIndexFromOwnerConnectIndex(&lOwner, 0));
    // Links are counted, not distinct end points: with A listed twice on both sides, the owner
    // indices 0, 1 and 2 map to 0, 1 and 2.
    EXPECT_EQ(1, lView->FindSrcIndexFromOwnerConnectIndex(&lOwner, 1));
    EXPECT_EQ(2, lView->FindSrcIndexFromOwnerConnectIndex(&lOwner, 2));
    ASSERT_TRUE(lOwner.ConnectSrc(&lB, EkzConnection::eUser));
    EXPECT_EQ((std::vector<CP*>{&lA, &lA, &lB}), Sources(*lView));
}

TEST(ConnectionPointFilter, BaseFilterRefusesEverythingAndEqualsNothing)
{
    // Declared before the point so that it is destroyed after it; the views made below live in the
    // point and refer to this filter.
    EkzConnectionPointFilter lFilter;
    CP lPoint;
    EXPECT_EQ(&lFilter, lFilter.Ref());
    lFilter.Unref();
    EXPECT_EQ(0, lFilter.GetUniqueId());
    EXPECT_FALSE(lFilter.IsValid(&lPoint));
    EXPECT_FALSE(lFilter.IsValidConnection(&lPoint, EkzConnection::eDefault));
    // It does not even equal itself. This is why the second request below cannot find the first
    // view and makes another, which brings the count to 2.
    EXPECT_FALSE(lFilter.IsEqual(&lFilter));

    // A view whose filter refuses everything holds nothing and is never found again.
    CP lA;
    ASSERT_TRUE(lPoint.ConnectSrc(&lA, EkzConnection::eUser));
    CP* lView = lPoint.SubConnectGetOrCreate(&lFilter);
    EXPECT_EQ(0, lView->GetSrcCount());
    EXPECT_NE(lView, lPoint.SubConnectGetOrCreate(&lFilter));
    EXPECT_EQ(2, lPoint.GetSubConnectCount());
}

TEST(ConnectionList, EditingClampsInsertionsAndIgnoresInvalidIndices)
{
    CP lA, lB, lC;
    CP::ConnectionList lList;
    lList.AddSrc(&lA, EkzConnection::eUser);
    lList.InsertSrcAt(50, &lB, EkzConnection::eData);
    lList.InsertSrcAt(0, &lC, EkzConnection::eSystem);
    // A negative index is ignored, while one past the end is clamped to an append. The list
    // therefore goes A, then A, B, then C, A, B, and this call adds no fourth entry.
    lList.InsertSrcAt(-1, &lC, EkzConnection::eSystem);
    ASSERT_EQ(3, lList.GetSrcCount());
    EXPECT_EQ(&lC, lList.GetSrc(0));
    EXPECT_EQ(&lA, lList.GetSrc(1));
    EXPECT_EQ(&lB, lList.GetSrc(2));
    EXPECT_EQ(EkzConnection::eData, lList.GetSrcType(2));
    EXPECT_TRUE(lList.IsConnectedSrc(&lB));

    lList.AddDst(&lA, EkzConnection::eUser);
    lList.InsertDstAt(9, &lB, EkzConnection::eData);
    lList.InsertDstAt(-1, &lC, EkzConnection::eData);
    lList.InsertDstAt(0, &lC, EkzConnection::eContains);
    ASSERT_EQ(3, lList.GetDstCount());
    EXPECT_EQ(&lC, lList.GetDst(0));
    EXPECT_EQ(EkzConnection::eContains, lList.GetDstType(0));
    EXPECT_EQ(2, lList.FindDst(&lB));

    // With three entries the valid indices are 0 to 2, so 3 tests the first one past the end.
    // Invalid removals are ignored and do not clamp to the last entry.
    for (int lIndex : {-1, 3, 100})
    {
        lList.RemoveSrcAt(lIndex);
        lList.RemoveDstAt(lIndex);
    }
    EXPECT_EQ(3, lList.GetSrcCount());
    EXPECT_EQ(3, lList.GetDstCount());

    lList.RemoveSrcAt(2);
    // The list and the answer to whether a point is connected have to change together: B is gone
    // from both, and index 1 still holds A with its user type.
    EXPECT_FALSE(lList.IsConnectedSrc(&lB));
    EXPECT_EQ(EkzConnection::eUser, lList.GetSrcType(1));
    lList.RemoveDstAt(0);
    EXPECT_EQ(-1, lList.FindDst(&lC));

    lList.Clear();
    EXPECT_EQ(0, lList.GetSrcCount());
    EXPECT_EQ(0, lList.GetDstCount());
    EXPECT_FALSE(lList.IsConnectedSrc(&lA));
}

TEST_F(ConnectionPoint, RawInsertionSkipsEveryRequestButStillAnnounces)
{
    RecordingPoint lS(&mLog), lD(&mLog);
    lD.mRefuseRequests = true;
    lS.mRefuseRequests = true;
    CP lFirst;
    // Even the preparing link has to go in raw, because D refuses every request by now.
    ASSERT_TRUE(CP::InternalConnectBefore(&lFirst, nullptr, &lD, nullptr, EkzConnection::eUser));
    mLog.clear();

    // The last point named is the source of D that the new link goes before, so S lands at index 0
    // ahead of the first one. A null neighbour, as in the preparing call, asks for no such place.
    EXPECT_TRUE(CP::InternalConnectBefore(&lS, nullptr, &lD, &lFirst, EkzConnection::eData));
    EXPECT_EQ((std::vector<CP*>{&lS, &lFirst}), Sources(lD));
    EXPECT_EQ((std::vector<CP*>{&lD}), Destinations(lS));
    for (const Event& lEvent : mLog)
    {
        EXPECT_NE(CP::eRequestSource, lEvent.mCode);
        EXPECT_NE(CP::eRequestDestination, lEvent.mCode);
    }
    // Two before-events and two after-events, destination first in each pair. The third entry is
    // therefore D's after-event, and it already carries the new index 0.
    ASSERT_EQ(4u, mLog.size());
    EXPECT_EQ((Event{&lD, CP::eAfterConnectSource, &lD, 0, &lS, EkzConnection::eData}), mLog[2]);
    // The validated form refuses the same link.
    EXPECT_FALSE(CP::UserConnectBefore(&lS, nullptr, &lD, nullptr, EkzConnection::eData));
    lD.mRefuseRequests = false;
    lS.mRefuseRequests = false;
}

TEST_F(ConnectionPoint, ViewsTakingPartInAnUnlinkHearOfItWithTheirOwnIndex)
{
    RecordingPoint lD(nullptr);
    CP lA, lB;
    ASSERT_TRUE(lD.ConnectSrc(&lA, EkzConnection::eUser));
    ASSERT_TRUE(lD.ConnectSrc(&lB, EkzConnection::eUser));
    MemberFilter& lOnlyB = Filter(1, {&lB});
    MemberFilter& lOnlyA = Filter(2, {&lA});
    RecordingPoint lViewB(&mLog), lViewA(&mLog);
    ASSERT_TRUE(lD.ConnectOwnedConnect(&lViewB));
    lViewB.SetFilter(&lOnlyB, CP::eSubConnectPoint);
    ASSERT_TRUE(lD.ConnectOwnedConnect(&lViewA));
    lViewA.SetFilter(&lOnlyA, CP::eSubConnectPoint);
    ASSERT_EQ((std::vector<CP*>{&lB}), Sources(lViewB));

    EXPECT_TRUE(lD.DisconnectSrc(&lB));
    const int lN = EkzConnection::eNone;
    // Before the unlink the view is told no position, hence -1; afterwards it learns the index 0
    // the entry had. The view that accepts only A does not hold this link and hears nothing.
    const std::vector<Event> lExpected = {
        {&lViewB, CP::eBeforeDisconnectSource, &lViewB, -1, &lB, lN},
        {&lViewB, CP::eAfterDisconnectSource, &lViewB, 0, &lB, lN},
    };
    EXPECT_EQ(lExpected, mLog);
    EXPECT_EQ(0, lViewB.GetSrcCount());
    EXPECT_EQ((std::vector<CP*>{&lA}), Sources(lViewA));
}

namespace
{
// Keeps what each point heard itself, dropping the copies a view forwards to its owner.
std::vector<Event> OwnEvents(const std::vector<Event>& pLog)
{
    std::vector<Event> lResult;
    for (const Event& lEvent : pLog)
    {
        // A forwarded copy is received by the owner but names the view, so comparing the two
        // fields is enough to tell it from an event of the point's own.
        if (lEvent.mReceiver == lEvent.mThis)
            lResult.push_back(lEvent);
    }
    return lResult;
}

// D has sources A, B and a view V of {S, B}; S has destinations X, Y and a view W of {D, Y}.
// A link S -> D placed before Y and before B lands at 1 in both owners and at 0 in both views.
class ConnectionPointBothEnds : public ConnectionPoint
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mD.ConnectSrc(&mA, EkzConnection::eUser));
        ASSERT_TRUE(mD.ConnectSrc(&mB, EkzConnection::eUser));
        ASSERT_TRUE(mS.ConnectDst(&mX, EkzConnection::eUser));
        ASSERT_TRUE(mS.ConnectDst(&mY, EkzConnection::eUser));
        // Each view gets its owner first and its filter second, since the filter with the view
        // flag is what lists and fills it. S and D are accepted in advance though not linked yet,
        // so the link under test enters both views.
        ASSERT_TRUE(mD.ConnectOwnedConnect(&mV));
        mV.SetFilter(&Filter(1, {&mS, &mB}), CP::eSubConnectPoint);
        ASSERT_TRUE(mS.ConnectOwnedConnect(&mW));
        mW.SetFilter(&Filter(2, {&mD, &mY}), CP::eSubConnectPoint);
        ASSERT_EQ((std::vector<CP*>{&mB}), Sources(mV));
        ASSERT_EQ((std::vector<CP*>{&mY}), Destinations(mW));
        mLog.clear();
    }

    // The views are declared after their owners and so are destroyed first, which takes them off
    // the owners' lists while the owners still exist.
    RecordingPoint mD{&mLog}, mS{&mLog};
    CP mA, mB, mX, mY;
    RecordingPoint mV{&mLog}, mW{&mLog};
};
} // namespace

TEST_F(ConnectionPointBothEnds, LinkAnnouncesOwnersThenViewsOfTheDestinationThenOfTheSource)
{
    const int lT = EkzConnection::eData;
    ASSERT_TRUE(CP::ConnectAt(&mS, 1, &mD, 1, EkzConnection::eData));
    EXPECT_EQ((std::vector<CP*>{&mA, &mS, &mB}), Sources(mD));
    EXPECT_EQ((std::vector<CP*>{&mX, &mD, &mY}), Destinations(mS));
    EXPECT_EQ((std::vector<CP*>{&mS, &mB}), Sources(mV));
    EXPECT_EQ((std::vector<CP*>{&mD, &mY}), Destinations(mW));
    EXPECT_EQ(EkzConnection::eData, mV.GetSrcType(0));
    EXPECT_EQ(EkzConnection::eData, mW.GetDstType(0));
    EXPECT_TRUE(mV.IsConnectedSrc(&mS));

    // Four rounds: requests and before-events at the owners, then the same at the views, then the
    // after-events of the owners, then those of the views. Within each pair the destination's side
    // comes first. The lists change between the before- and the after-events, so only the last
    // four carry an index.
    const std::vector<Event> lExpected = {
        {&mD, CP::eRequestSource, &mD, -1, &mS, lT},
        {&mS, CP::eRequestDestination, &mS, -1, &mD, lT},
        {&mD, CP::eBeforeConnectSource, &mD, -1, &mS, lT},
        {&mS, CP::eBeforeConnectDestination, &mS, -1, &mD, lT},
        {&mV, CP::eRequestSource, &mV, -1, &mS, lT},
        {&mW, CP::eRequestDestination, &mW, -1, &mD, lT},
        {&mV, CP::eBeforeConnectSource, &mV, -1, &mS, lT},
        {&mW, CP::eBeforeConnectDestination, &mW, -1, &mD, lT},
        {&mD, CP::eAfterConnectSource, &mD, 1, &mS, lT},
        {&mS, CP::eAfterConnectDestination, &mS, 1, &mD, lT},
        {&mV, CP::eAfterConnectSource, &mV, 0, &mS, lT},
        {&mW, CP::eAfterConnectDestination, &mW, 0, &mD, lT},
    };
    EXPECT_EQ(lExpected, OwnEvents(mLog));
}

TEST_F(ConnectionPointBothEnds, UnlinkAnnouncesOwnersThenViewsThenCleansUpTheDestinationFirst)
{
    ASSERT_TRUE(CP::ConnectAt(&mS, 1, &mD, 1, EkzConnection::eData));
    std::vector<CP*> lCleanUpOrder;
    mD.mCleanUpOrder = &lCleanUpOrder;
    mS.mCleanUpOrder = &lCleanUpOrder;
    mLog.clear();

    ASSERT_TRUE(mD.DisconnectSrc(&mS));
    const int lN = EkzConnection::eNone;
    // The owners know the position from the start and report 1 both before and after. The views
    // report -1 before and their own index 0 after. As with linking, the owners come ahead of the
    // views and the destination's side ahead of the source's.
    const std::vector<Event> lExpected = {
        {&mD, CP::eBeforeDisconnectSource, &mD, 1, &mS, lN},
        {&mS, CP::eBeforeDisconnectDestination, &mS, 1, &mD, lN},
        {&mV, CP::eBeforeDisconnectSource, &mV, -1, &mS, lN},
        {&mW, CP::eBeforeDisconnectDestination, &mW, -1, &mD, lN},
        {&mD, CP::eAfterDisconnectSource, &mD, 1, &mS, lN},
        {&mS, CP::eAfterDisconnectDestination, &mS, 1, &mD, lN},
        {&mV, CP::eAfterDisconnectSource, &mV, 0, &mS, lN},
        {&mW, CP::eAfterDisconnectDestination, &mW, 0, &mD, lN},
    };
    EXPECT_EQ(lExpected, OwnEvents(mLog));
    EXPECT_EQ((std::vector<CP*>{&mD, &mS}), lCleanUpOrder);
    EXPECT_EQ((std::vector<CP*>{&mA, &mB}), Sources(mD));
    EXPECT_EQ((std::vector<CP*>{&mX, &mY}), Destinations(mS));
    EXPECT_EQ((std::vector<CP*>{&mB}), Sources(mV));
    EXPECT_EQ((std::vector<CP*>{&mY}), Destinations(mW));
    EXPECT_FALSE(mV.IsConnectedSrc(&mS));
    // The vector is a local while the points belong to the fixture and unlink once more when it is
    // torn down. A pointer left here would be written through after the vector is gone.
    mD.mCleanUpOrder = nullptr;
    mS.mCleanUpOrder = nullptr;
}

namespace
{
// Fails every allocation once the budget is spent; restores the hooks when it goes.
class AllocationBudget
{
public:
    // Only the malloc and realloc handlers are replaced. They act for the whole program, so points
    // and expected values are prepared before the scope opens and compared after it has closed.
    explicit AllocationBudget(int pBudget)
    {
        Budget() = pBudget;
        EkzSetMallocHandler(Malloc);
        EkzSetReallocHandler(Realloc);
    }
    // Runs on an exception as well, so a failed link leaves working handlers behind. It installs
    // the defaults and not what was set before, so scopes must not be nested.
    ~AllocationBudget()
    {
        EkzSetMallocHandler(EkzGetDefaultMallocHandler());
        EkzSetReallocHandler(EkzGetDefaultReallocHandler());
    }
    // Copying is ruled out because the end of a copy would restore the handlers while the original
    // scope is still in use.
    AllocationBudget(const AllocationBudget&) = delete;
    AllocationBudget& operator=(const AllocationBudget&) = delete;

private:
    // The handlers are plain functions without a context argument, so the counter has to be
    // static. It is shared by every object of this class, which leaves room for one budget at a
    // time.
    static int& Budget()
    {
        static int sBudget = 0;
        return sBudget;
    }
    // With a budget of 2, the first two calls see 2 and 1 and succeed, the third sees 0 and fails.
    // The counter then goes below zero, so every later call in the scope fails too.
    static void* Malloc(size_t pSize) { return Budget()-- > 0 ? std::malloc(pSize) : nullptr; }
    static void* Realloc(void* pData, size_t pSize) { return Budget()-- > 0 ? std::realloc(pData, pSize) : nullptr; }
};
} // namespace

TEST_F(ConnectionPoint, LinkCutShortByExhaustedMemoryLeavesNoListHalfLinked)
{
    int lFailures = 0;
    // Each round allows one allocation more than the last, so the link is cut short at its first
    // allocation, then its second, and so on until it succeeds. The points are new in every round,
    // since spare room left from an earlier one would hide an allocation.
    for (int lBudget = 0; lBudget < 64; ++lBudget)
    {
        CP lD, lS, lA, lX;
        ASSERT_TRUE(lD.ConnectSrc(&lA, EkzConnection::eUser));
        ASSERT_TRUE(lS.ConnectDst(&lX, EkzConnection::eUser));
        CP* lV = lD.SubConnectGetOrCreate(&Filter(1, {}, true));
        CP* lW = lS.SubConnectGetOrCreate(&Filter(2, {}, true));

        bool lLinked = false;
        bool lThrew = false;
        {
            AllocationBudget lBudgetScope(lBudget);
            try
            {
                lLinked = lD.ConnectSrcAt(0, &lS, EkzConnection::eUser);
            }
            catch (const std::bad_alloc&)
            {
                lThrew = true;
            }
        }
        // The first budget that suffices ends the loop after the finished link has been checked in
        // the owners and views. All smaller budgets go on to the checks below, where nothing may
        // have changed.
        if (!lThrew)
        {
            EXPECT_TRUE(lLinked);
            EXPECT_EQ((std::vector<CP*>{&lS, &lA}), Sources(lD));
            EXPECT_EQ((std::vector<CP*>{&lS, &lA}), Sources(*lV));
            EXPECT_EQ((std::vector<CP*>{&lX, &lD}), Destinations(*lW));
            break;
        }
        ++lFailures;
        EXPECT_EQ((std::vector<CP*>{&lA}), Sources(lD)) << lBudget;
        EXPECT_EQ(EkzConnection::eUser, lD.GetSrcType(0)) << lBudget;
        EXPECT_FALSE(lD.IsConnectedSrc(&lS)) << lBudget;
        EXPECT_EQ((std::vector<CP*>{&lX}), Destinations(lS)) << lBudget;
        // The views must be rolled back along with the owners. A view that kept S would list a
        // link that neither end has, and later index lookups would be off.
        EXPECT_EQ((std::vector<CP*>{&lA}), Sources(*lV)) << lBudget;
        EXPECT_FALSE(lV->IsConnectedSrc(&lS)) << lBudget;
        EXPECT_EQ((std::vector<CP*>{&lX}), Destinations(*lW)) << lBudget;
    }
    // Every list of both ends and both views had to grow.
    EXPECT_GE(lFailures, 4);
}

// Points without views take a shorter way to link; out of memory at any step it too must leave
// both ends as they were, the one-way link's note at its source included.
TEST_F(ConnectionPoint, LinkWithoutViewsCutShortByExhaustedMemoryLeavesBothEndsAsTheyWere)
{
    struct Case
    {
        EkzConnection::EType mType;
        bool mOneWay;
        // Allocations the link needs: each end's list grows; a one-way link instead notes the
        // destination at its source, in a block made for it and a list in it.
        int mSteps;
    };
    // The last number is the least count of failing budgets. A two-way link with two allocations
    // must fail with budgets 0 and 1; a one-way link with three must fail with 0, 1 and 2 before
    // it can succeed.
    const Case lCases[] = {{EkzConnection::eUser, false, 2},
                           {Type(EkzConnection::eUser | EkzConnection::eUnidirectional), true, 3}};
    for (const Case& lCase : lCases)
    {
        int lFailures = 0;
        for (int lBudget = 0; lBudget < 64; ++lBudget)
        {
            SCOPED_TRACE(testing::Message() << "one-way " << lCase.mOneWay << ", budget " << lBudget);
            CP lD, lS, lA, lX;
            ASSERT_TRUE(lD.ConnectSrc(&lA, EkzConnection::eUser));
            ASSERT_TRUE(lS.ConnectDst(&lX, EkzConnection::eUser));

            bool lLinked = false;
            bool lThrew = false;
            {
                AllocationBudget lBudgetScope(lBudget);
                try
                {
                    lLinked = lD.ConnectSrc(&lS, lCase.mType);
                }
                catch (const std::bad_alloc&)
                {
                    lThrew = true;
                }
            }
            if (!lThrew)
            {
                EXPECT_TRUE(lLinked);
                EXPECT_EQ((std::vector<CP*>{&lA, &lS}), Sources(lD));
                // A one-way link does not show among the source's destinations, so S still lists X
                // alone. The removal that follows proves that S keeps track of the link all the
                // same.
                const std::vector<CP*> lDestinations =
                    lCase.mOneWay ? std::vector<CP*>{&lX} : std::vector<CP*>{&lX, &lD};
                EXPECT_EQ(lDestinations, Destinations(lS));
                // The source going takes its one-way link out of the destination.
                lS.InternalClear();
                EXPECT_EQ((std::vector<CP*>{&lA}), Sources(lD));
                break;
            }
            ++lFailures;
            EXPECT_EQ((std::vector<CP*>{&lA}), Sources(lD));
            EXPECT_EQ(EkzConnection::eUser, lD.GetSrcType(0));
            EXPECT_EQ((std::vector<CP*>{&lX}), Destinations(lS));
        }
        EXPECT_GE(lFailures, lCase.mSteps) << "one-way " << lCase.mOneWay;
    }
}

namespace
{
// Records every owner change, to see the detaching step go through the overridable slot.
class OwnerLoggingPoint : public EkzConnectionPoint
{
public:
    bool SetOwnerConnect(EkzConnectionPoint* pOwner) override
    {
        mOwnersSet.push_back(pOwner);
        return EkzConnectionPoint::SetOwnerConnect(pOwner);
    }
    std::vector<CP*> mOwnersSet;
};

// Counts references and notices a reference taken after the last one was dropped.
class CountedFilter : public EkzConnectionPointFilter
{
public:
    EkzConnectionPointFilter* Ref() override
    {
        // A count back at zero is where a filter that deletes itself would be gone. A reference
        // taken after that point is marked, and the mark stays, so a release followed by a new
        // reference is noticed even if the final count is right.
        if (mRefs == 0 && mReleased)
            mRevived = true;
        ++mRefs;
        return this;
    }
    void Unref() override
    {
        if (--mRefs == 0)
            mReleased = true;
    }
    bool IsValid(CP*) const override { return true; }
    int mRefs = 0;
    bool mReleased = false;
    bool mRevived = false;
};
} // namespace

TEST_F(ConnectionPoint, MovingAViewDetachesItThroughTheOverridableOwnerSlot)
{
    CP lFirst, lSecond;
    OwnerLoggingPoint lView;
    ASSERT_TRUE(lFirst.ConnectOwnedConnect(&lView));
    lView.SetFilter(&Filter(1, {}, true), CP::eSubConnectPoint);
    // No call on the first owner is needed: taking the view over removes it from the list there,
    // and the count of 0 below confirms it.
    ASSERT_TRUE(lSecond.ConnectOwnedConnect(&lView));
    EXPECT_EQ((std::vector<CP*>{&lFirst, nullptr, &lSecond, nullptr}), lView.mOwnersSet);
    EXPECT_EQ(0, lFirst.GetSubConnectCount());
    EXPECT_EQ(&lSecond, lView.GetOwner());
    EXPECT_TRUE(lSecond.DisconnectOwnedConnect(&lView));
}

TEST_F(ConnectionPoint, SettingTheSameFilterAgainKeepsItAliveAndTheViewListedOnce)
{
    CP lD, lA;
    ASSERT_TRUE(lD.ConnectSrc(&lA, EkzConnection::eUser));
    CountedFilter lFilter;
    CP* lView = lD.SubConnectGetOrCreate(&lFilter);
    ASSERT_EQ(1, lFilter.mRefs);

    // The new reference has to be taken before the old one is dropped, so the count goes 1, 2, 1.
    // The other order would touch 0 in between and set mReleased, although the count would end at
    // 1 as well.
    lView->SetFilter(&lFilter, CP::eSubConnectPoint);
    EXPECT_EQ(1, lFilter.mRefs);
    EXPECT_FALSE(lFilter.mReleased);
    EXPECT_EQ(1, lD.GetSubConnectCount());
    EXPECT_EQ((std::vector<CP*>{&lA}), Sources(*lView));

    // The filter was declared after the point and is destroyed before it, so the view that holds
    // it has to be gone before the test ends.
    lD.SubConnectRemoveAll();
    EXPECT_EQ(0, lFilter.mRefs);
    EXPECT_FALSE(lFilter.mRevived);
}

TEST_F(ConnectionPoint, AnOrdinaryPointOutlivesTheOwnerItForwardsTo)
{
    // Both points are on the heap so that the owner can be destroyed first while the point that
    // names it as owner lives on.
    CP* lOwner = EkzNew<CP>(nullptr);
    CP* lPoint = EkzNew<CP>(nullptr);
    ASSERT_TRUE(lOwner->ConnectOwnedConnect(lPoint));
    ASSERT_FALSE(lPoint->IsSubConnectPoint());
    EXPECT_EQ(0, lOwner->GetSubConnectCount());
    lOwner->Destroy();
    // Not a view, so it was never listed: its end must not reach back into the freed owner.
    lPoint->Destroy();
}

TEST_F(ConnectionPoint, AViewTakenOutOfTheListOutlivesItsOwner)
{
    CP* lOwner = EkzNew<CP>(nullptr);
    CP lA;
    ASSERT_TRUE(lOwner->ConnectSrc(&lA, EkzConnection::eUser));
    MemberFilter& lAll = Filter(1, {}, true);
    CP* lView = lOwner->SubConnectGetOrCreate(&lAll);
    // Takes the view out of the list without deleting it. It has no owner from here on, and
    // whoever removed it has to destroy it, as is done at the end.
    lOwner->SubConnectRemove(lView);
    EXPECT_EQ(0, lOwner->GetSubConnectCount());
    EXPECT_EQ(nullptr, lView->GetOwner());
    // No longer kept in step, it keeps what it held.
    ASSERT_TRUE(lOwner->DisconnectSrc(&lA));
    EXPECT_EQ((std::vector<CP*>{&lA}), Sources(*lView));
    lOwner->Destroy();
    lView->Destroy();
    EXPECT_EQ(0, lAll.mRefs);
}

// ---------------------------------------------------------------------------------------------
// Replacing links in place and reordering sources

namespace
{
// One hook call with every argument, the new end point of a replacement included.
struct Heard
{
    CP* mReceiver;
    int mCode;
    CP* mThis;
    int mIndex;
    CP* mOther;
    int mType;
    // The end point that takes over in a replacement. It is null for events that have none, such
    // as reordering.
    CP* mNew;

    bool operator==(const Heard& pOther) const
    {
        return mReceiver == pOther.mReceiver && mCode == pOther.mCode && mThis == pOther.mThis &&
               mIndex == pOther.mIndex && mOther == pOther.mOther && mType == pOther.mType &&
               mNew == pOther.mNew;
    }
};

std::ostream& operator<<(std::ostream& pStream, const Heard& pHeard)
{
    return pStream << "{receiver " << pHeard.mReceiver << ", code " << pHeard.mCode << ", this "
                   << pHeard.mThis << ", index " << pHeard.mIndex << ", other " << pHeard.mOther << ", type "
                   << pHeard.mType << ", new " << pHeard.mNew << "}";
}

// Logs every hook call and every clean-up into shared logs; can refuse requests, claim to be in
// a replacement, or act inside a hook.
class EditPoint : public EkzConnectionPoint
{
public:
    // Both logs are shared between points, so their entries show the order across all of them.
    // Either may be null to record nothing.
    EditPoint(std::vector<Heard>* pLog, std::vector<CP*>* pCleanUps) : mLog(pLog), mCleanUps(pCleanUps) {}
    ~EditPoint() override { mOnNotify = nullptr; }

    bool ConnectNotify(EEvent pAction, CP* pThis, int pIndex, CP* pConnect, EkzConnection::EType pType,
                       CP* pNewConnect) override
    {
        if (mLog)
            mLog->push_back({this, pAction, pThis, pIndex, pConnect, pType, pNewConnect});
        if (mOnNotify)
            mOnNotify(pAction, pThis);
        if ((pAction == eRequestSource || pAction == eRequestDestination) && mRefuseRequests)
            return false;
        return EkzConnectionPoint::ConnectNotify(pAction, pThis, pIndex, pConnect, pType, pNewConnect);
    }
    void ConnectCleanUp(CP* pThis) override
    {
        // Records the receiver itself, so the shared list reads as the order in which points were
        // cleaned up, whatever point was named in the call.
        if (mCleanUps)
            mCleanUps->push_back(this);
        EkzConnectionPoint::ConnectCleanUp(pThis);
    }
    bool IsInReplace(CP*, CP*) override { return mInReplace; }

    std::vector<Heard>* mLog;
    std::vector<CP*>* mCleanUps;
    std::function<void(int, CP*)> mOnNotify;
    bool mRefuseRequests = false;
    bool mInReplace = false;
};

std::vector<int> SrcTypes(const CP& pPoint)
{
    std::vector<int> lResult;
    for (int i = 0; i < pPoint.GetSrcCount(); ++i)
        lResult.push_back(pPoint.GetSrcType(i));
    return lResult;
}

// Reduces the log to the codes one point received. Copies forwarded by its views count too, since
// only the receiver is compared.
std::vector<int> Codes(const std::vector<Heard>& pLog, CP* pReceiver)
{
    std::vector<int> lResult;
    for (const Heard& lHeard : pLog)
    {
        if (lHeard.mReceiver == pReceiver)
            lResult.push_back(lHeard.mCode);
    }
    return lResult;
}

// Matches the end point and the type together, because a pair may be linked several times with
// different types and each kind has to be counted apart.
int CountSrc(const CP& pPoint, CP* pSrc, int pType)
{
    int lCount = 0;
    for (int i = 0; i < pPoint.GetSrcCount(); ++i)
    {
        if (pPoint.GetSrc(i) == pSrc && pPoint.GetSrcType(i) == pType)
            ++lCount;
    }
    return lCount;
}

int CountDst(const CP& pPoint, CP* pDst, int pType)
{
    int lCount = 0;
    for (int i = 0; i < pPoint.GetDstCount(); ++i)
    {
        if (pPoint.GetDst(i) == pDst && pPoint.GetDstType(i) == pType)
            ++lCount;
    }
    return lCount;
}

// Everything an edit must keep among the given points: the source set answers as the source
// list does, each two-way link is listed at both ends with its type, and every filtered view
// holds exactly the owner's accepted links in the owner's order.
::testing::AssertionResult InStep(std::initializer_list<CP*> pPoints)
{
    for (CP* lPoint : pPoints)
    {
        for (CP* lOther : pPoints)
        {
            // The yes-or-no answer and the search through the list have to agree for every pair,
            // linked or not. A stale answer after an edit would show here even when the list
            // itself is right.
            if (lPoint->IsConnectedSrc(lOther) != (lPoint->FindSrc(lOther) != -1))
                return ::testing::AssertionFailure()
                       << "source set of " << lPoint << " disagrees on " << lOther;
            for (int i = 0; i < lPoint->GetSrcCount(); ++i)
            {
                const int lType = lPoint->GetSrcType(i);
                // One-way links are left out because the source does not list them, so there is no
                // entry at the far end to compare with.
                if (lPoint->GetSrc(i) != lOther || (lType & EkzConnection::eUnidirectional))
                    continue;
                // Counts are compared instead of mere presence: a pair linked twice with one type
                // must appear twice at both ends. Links to points outside the given list are not
                // examined.
                if (CountSrc(*lPoint, lOther, lType) != CountDst(*lOther, lPoint, lType))
                    return ::testing::AssertionFailure()
                           << lOther << " does not list " << lPoint << " as often as it is listed there";
            }
            for (int i = 0; i < lPoint->GetDstCount(); ++i)
            {
                const int lType = lPoint->GetDstType(i);
                if (lPoint->GetDst(i) == lOther &&
                    CountSrc(*lOther, lPoint, lType) != CountDst(*lPoint, lOther, lType))
                    return ::testing::AssertionFailure()
                           << lOther << " does not list " << lPoint << " as a source as often";
            }
        }
        for (int v = 0; v < lPoint->GetSubConnectCount(); ++v)
        {
            CP* lView = lPoint->GetSubConnect(v);
            if (!lView->GetFilter())
                continue;
            // The expected entries are made by asking the view about each of the owner's links in
            // the owner's order. Pairs of point and type are compared, so a wrong order, a missing
            // duplicate or a wrong type all count as out of step.
            std::vector<std::pair<CP*, int>> lExpected, lHeld;
            for (int i = 0; i < lPoint->GetSrcCount(); ++i)
            {
                if (lView->IsValidSrcConnection(lPoint->GetSrc(i), lPoint->GetSrcType(i)))
                    lExpected.emplace_back(lPoint->GetSrc(i), lPoint->GetSrcType(i));
            }
            for (int i = 0; i < lView->GetSrcCount(); ++i)
                lHeld.emplace_back(lView->GetSrc(i), lView->GetSrcType(i));
            if (lExpected != lHeld)
                return ::testing::AssertionFailure() << "view " << v << " of " << lPoint << " is out of step";
            for (int i = 0; i < lView->GetSrcCount(); ++i)
            {
                if (!lView->IsConnectedSrc(lView->GetSrc(i)))
                    return ::testing::AssertionFailure() << "source set of view " << v << " lost an entry";
            }
            lExpected.clear();
            lHeld.clear();
            for (int i = 0; i < lPoint->GetDstCount(); ++i)
            {
                if (lView->IsValidDstConnection(lPoint->GetDst(i), lPoint->GetDstType(i)))
                    lExpected.emplace_back(lPoint->GetDst(i), lPoint->GetDstType(i));
            }
            for (int i = 0; i < lView->GetDstCount(); ++i)
                lHeld.emplace_back(lView->GetDst(i), lView->GetDstType(i));
            if (lExpected != lHeld)
                return ::testing::AssertionFailure()
                       << "destination view " << v << " of " << lPoint << " is out of step";
        }
    }
    return ::testing::AssertionSuccess();
}

// D has the sources A (user), B (data) and C (system), each also a source of E, and three
// cache views: all links, the links of A and C, and the data links.
class ConnectionPointEditing : public ConnectionPoint
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mD.ConnectSrc(&mA, EkzConnection::eUser));
        ASSERT_TRUE(mD.ConnectSrc(&mB, EkzConnection::eData));
        ASSERT_TRUE(mD.ConnectSrc(&mC, EkzConnection::eSystem));
        // Gives each source a second destination. An edit of D must leave E's list alone, and the
        // sources keep an entry after they lose D.
        for (CP* lSrc : {&mA, &mB, &mC})
            ASSERT_TRUE(mE.ConnectSrc(lSrc, EkzConnection::eUser));
        mAll = mD.SubConnectGetOrCreate(&Filter(1, {}, true));
        // N is accepted although it is not linked yet, so a replacement by N shows up in this
        // view. X is not accepted and serves as the opposite case.
        mAC = mD.SubConnectGetOrCreate(&Filter(2, {&mA, &mC, &mN}));
        mData = mD.SubConnectGetOrCreate(&mDataOnly);
        ASSERT_TRUE(InStep({&mD, &mA, &mB, &mC, &mE}));
        mHeard.clear();
        mCleanUps.clear();
    }

    ::testing::AssertionResult AllInStep() { return InStep({&mD, &mA, &mB, &mC, &mE, &mN, &mX}); }

    // Both logs are declared ahead of the points that write into them, so they are still there
    // while the points are torn down.
    std::vector<Heard> mHeard;
    std::vector<CP*> mCleanUps;
    EditPoint mA{&mHeard, &mCleanUps}, mB{&mHeard, &mCleanUps}, mC{&mHeard, &mCleanUps};
    EditPoint mN{&mHeard, &mCleanUps}, mX{&mHeard, &mCleanUps};
    EditPoint mD{&mHeard, &mCleanUps}, mE{&mHeard, &mCleanUps};
    // These three views are made and owned by the cache of D; the fixture only remembers them and
    // must not destroy them.
    CP* mAll = nullptr;
    CP* mAC = nullptr;
    CP* mData = nullptr;
};
} // namespace

TEST_F(ConnectionPointEditing, MovesAndSwapsGiveTheExpectedOrderWithTypesAndViewsInStep)
{
    const int lU = EkzConnection::eUser, lDt = EkzConnection::eData, lSy = EkzConnection::eSystem;
    struct Case
    {
        const char* mName;
        std::function<bool(CP&)> mEdit;
        std::vector<CP*> mOrder;
        std::vector<int> mTypes;
    };
    // A move names the final index: 0 to 2 turns A, B, C into B, C, A. The raw form names the
    // entry to go before, counted before anything is taken out: 0 before 2 gives B, A, C, and 0
    // before 3, the count, means the end. The types must travel with their entries.
    const std::vector<Case> lCases = {
        {"move 0 to 2", [](CP& p) { return p.MoveSrcAt(0, 2); }, {&mB, &mC, &mA}, {lDt, lSy, lU}},
        {"move 2 to 0", [](CP& p) { return p.MoveSrcAt(2, 0); }, {&mC, &mA, &mB}, {lSy, lU, lDt}},
        {"move 1 to 2", [](CP& p) { return p.MoveSrcAt(1, 2); }, {&mA, &mC, &mB}, {lU, lSy, lDt}},
        {"move 1 to 0", [](CP& p) { return p.MoveSrcAt(1, 0); }, {&mB, &mA, &mC}, {lDt, lU, lSy}},
        {"swap 0 and 2", [](CP& p) { return p.SwapSrc(0, 2); }, {&mC, &mB, &mA}, {lSy, lDt, lU}},
        {"swap 2 and 0", [](CP& p) { return p.SwapSrc(2, 0); }, {&mC, &mB, &mA}, {lSy, lDt, lU}},
        {"swap neighbours", [](CP& p) { return p.SwapSrc(1, 2); }, {&mA, &mC, &mB}, {lU, lSy, lDt}},
        {"move A to C's place",
         [this](CP& p) { return p.MoveSrcAt(&mA, &mC); },
         {&mB, &mC, &mA},
         {lDt, lSy, lU}},
        {"move C to B's place",
         [this](CP& p) { return p.MoveSrcAt(&mC, &mB); },
         {&mA, &mC, &mB},
         {lU, lSy, lDt}},
        {"0 before the end",
         [](CP& p) { return p.InternalMoveSrcBefore(0, 3); },
         {&mB, &mC, &mA},
         {lDt, lSy, lU}},
        {"0 before 2", [](CP& p) { return p.InternalMoveSrcBefore(0, 2); }, {&mB, &mA, &mC}, {lDt, lU, lSy}},
        {"2 before 0", [](CP& p) { return p.InternalMoveSrcBefore(2, 0); }, {&mC, &mA, &mB}, {lSy, lU, lDt}},
    };
    for (const Case& lCase : lCases)
    {
        SCOPED_TRACE(lCase.mName);
        // Puts D back to A, B, C by unlinking and linking again. The views stay and follow these
        // changes, so each row also starts from views that were updated many times and not freshly
        // filled.
        mD.DisconnectAllSrc();
        mD.ConnectSrc(&mA, EkzConnection::eUser);
        mD.ConnectSrc(&mB, EkzConnection::eData);
        mD.ConnectSrc(&mC, EkzConnection::eSystem);
        ASSERT_EQ((std::vector<CP*>{&mA, &mB, &mC}), Sources(mD));

        EXPECT_TRUE(lCase.mEdit(mD));
        EXPECT_EQ(lCase.mOrder, Sources(mD));
        EXPECT_EQ(lCase.mTypes, SrcTypes(mD));
        EXPECT_TRUE(AllInStep());
        // The far ends still list D once, and E's own order is untouched.
        for (CP* lSrc : {&mA, &mB, &mC})
            EXPECT_EQ(1, CountDst(*lSrc, &mD, lSrc->GetDstType(lSrc->FindDst(&mD))));
        EXPECT_EQ((std::vector<CP*>{&mA, &mB, &mC}), Sources(mE));
    }
}

TEST_F(ConnectionPointEditing, InvalidMovesAreRefusedSilentlyAndChangeNothing)
{
    struct Case
    {
        const char* mName;
        std::function<bool(CP&)> mEdit;
    };
    // The raw form allows the count 3 as a target, meaning the end, but not 4. Moving entry 1
    // before entry 2 is refused because it stands there already. An index equal to the count is
    // refused in the other forms.
    const std::vector<Case> lCases = {
        {"move from -1", [](CP& p) { return p.MoveSrcAt(-1, 0); }},
        {"move to -1", [](CP& p) { return p.MoveSrcAt(0, -1); }},
        {"move from the count", [](CP& p) { return p.MoveSrcAt(3, 0); }},
        {"move to the count", [](CP& p) { return p.MoveSrcAt(0, 3); }},
        {"move onto itself", [](CP& p) { return p.MoveSrcAt(1, 1); }},
        {"move an unlisted source", [this](CP& p) { return p.MoveSrcAt(&mX, &mA); }},
        {"move to an unlisted source", [this](CP& p) { return p.MoveSrcAt(&mA, &mX); }},
        {"move null", [this](CP& p) { return p.MoveSrcAt(nullptr, &mA); }},
        {"move to null", [this](CP& p) { return p.MoveSrcAt(&mA, nullptr); }},
        {"raw move from -1", [](CP& p) { return p.InternalMoveSrcBefore(-1, 0); }},
        {"raw move from the count", [](CP& p) { return p.InternalMoveSrcBefore(3, 0); }},
        {"raw move before -1", [](CP& p) { return p.InternalMoveSrcBefore(0, -1); }},
        {"raw move past the end", [](CP& p) { return p.InternalMoveSrcBefore(0, 4); }},
        {"raw move before itself", [](CP& p) { return p.InternalMoveSrcBefore(1, 1); }},
        {"raw move before its successor", [](CP& p) { return p.InternalMoveSrcBefore(1, 2); }},
        {"swap with -1", [](CP& p) { return p.SwapSrc(-1, 0); }},
        {"swap with the count", [](CP& p) { return p.SwapSrc(0, 3); }},
    };
    for (const Case& lCase : lCases)
    {
        SCOPED_TRACE(lCase.mName);
        EXPECT_FALSE(lCase.mEdit(mD));
        EXPECT_EQ((std::vector<CP*>{&mA, &mB, &mC}), Sources(mD));
        EXPECT_TRUE(mHeard.empty());
        EXPECT_TRUE(AllInStep());
    }

    CP lEmpty;
    EXPECT_FALSE(lEmpty.MoveSrcAt(0, 0));
    EXPECT_FALSE(lEmpty.InternalMoveSrcBefore(0, 0));
    EXPECT_FALSE(lEmpty.InternalMoveSrcBefore(0, 1));
    EXPECT_FALSE(lEmpty.SwapSrc(0, 0));
}

TEST_F(ConnectionPointEditing, SwappingAnEntryWithItselfSucceedsWithoutAMove)
{
    // Unlike a move onto itself, which returns false, a swap of an entry with itself succeeds.
    // Both leave the order alone and send no event.
    EXPECT_TRUE(mD.SwapSrc(1, 1));
    EXPECT_EQ((std::vector<CP*>{&mA, &mB, &mC}), Sources(mD));
    EXPECT_TRUE(mHeard.empty());
}

TEST_F(ConnectionPointEditing, MoveAnnouncesItsViewsFirstThenTheOldAndNewIndexAtThePoint)
{
    // A view outside the cache hears its own move with its own indices and forwards it to D.
    EditPoint lView(&mHeard, &mCleanUps);
    ASSERT_TRUE(mD.ConnectOwnedConnect(&lView));
    lView.SetFilter(&Filter(7, {&mA, &mC}), CP::eSubConnectPoint);
    ASSERT_EQ((std::vector<CP*>{&mA, &mC}), Sources(lView));
    mHeard.clear();

    ASSERT_TRUE(mD.MoveSrcAt(0, 2));
    const int lU = EkzConnection::eUser;
    // In D the source goes from 0 to 2, in the view of A and C from 0 to 1, and each event carries
    // the index of the list it is about. The view finishes both its events before D announces its
    // own. Each event of the view is followed by the copy it passes on to D.
    const std::vector<Heard> lExpected = {
        {&lView, CP::eBeforeReorderSource, &lView, 0, &mA, lU, nullptr},
        {&mD, CP::eBeforeReorderSource, &lView, 0, &mA, lU, nullptr},
        {&lView, CP::eAfterReorderSource, &lView, 1, &mA, lU, nullptr},
        {&mD, CP::eAfterReorderSource, &lView, 1, &mA, lU, nullptr},
        {&mD, CP::eBeforeReorderSource, &mD, 0, &mA, lU, nullptr},
        {&mD, CP::eAfterReorderSource, &mD, 2, &mA, lU, nullptr},
    };
    EXPECT_EQ(lExpected, mHeard);
    EXPECT_EQ((std::vector<CP*>{&mC, &mA}), Sources(lView));
    EXPECT_TRUE(mCleanUps.empty());
    EXPECT_TRUE(InStep({&mD, &mA, &mB, &mC}));
    // The view is a local object while D belongs to the fixture, so it is taken off D's list
    // before it goes.
    mD.SubConnectRemove(&lView);
}

TEST_F(ConnectionPointEditing, MovingThroughAViewMovesTheOwnerAndIsMirroredIntoEveryView)
{
    // In the view of A and C, A takes C's place: in D it goes just after C.
    ASSERT_TRUE(mAC->MoveSrcAt(0, 1));
    EXPECT_EQ((std::vector<CP*>{&mB, &mC, &mA}), Sources(mD));
    EXPECT_EQ((std::vector<CP*>{&mC, &mA}), Sources(*mAC));
    EXPECT_TRUE(AllInStep());
    // D heard the move at its own level, with its own indices.
    EXPECT_EQ(
        (std::vector<Heard>{{&mD, CP::eBeforeReorderSource, &mD, 0, &mA, EkzConnection::eUser, nullptr},
                            {&mD, CP::eAfterReorderSource, &mD, 2, &mA, EkzConnection::eUser, nullptr}}),
        mHeard);

    // Backwards, and by end points, and a swap through the view of all links.
    ASSERT_TRUE(mAC->MoveSrcAt(&mA, &mC));
    // The view held C, A and puts A back into C's place. In the owner A therefore goes just before
    // C, and B, C, A becomes B, A, C.
    EXPECT_EQ((std::vector<CP*>{&mB, &mA, &mC}), Sources(mD));
    EXPECT_TRUE(AllInStep());
    ASSERT_TRUE(mAll->SwapSrc(0, 2));
    EXPECT_EQ((std::vector<CP*>{&mC, &mA, &mB}), Sources(mD));
    EXPECT_EQ((std::vector<CP*>{&mC, &mA, &mB}), Sources(*mAll));
    EXPECT_TRUE(AllInStep());
    // Out of range in the view is refused there, even where the owner's list is longer.
    EXPECT_FALSE(mAC->MoveSrcAt(0, 2));
    // The data view holds only B, so index 1 is outside it although the owner has three sources.
    EXPECT_FALSE(mData->MoveSrcAt(0, 1));
    EXPECT_EQ((std::vector<CP*>{&mC, &mA, &mB}), Sources(mD));
}

TEST_F(ConnectionPointEditing, MovingTheSecondLinkOfAPairLinkedTwiceKeepsTheViewsInStep)
{
    // D: A (user), B (data), C (system), A (data); the data view holds B and the second A.
    ASSERT_TRUE(mD.ConnectSrc(&mA, EkzConnection::eData));
    ASSERT_EQ((std::vector<CP*>{&mB, &mA}), Sources(*mData));
    // Moves the data link of A to the front and leaves the user link of the same point where it
    // was. The types checked below are what tells the two apart, since the end points alone would
    // look alike.
    ASSERT_TRUE(mD.MoveSrcAt(3, 0));
    EXPECT_EQ((std::vector<CP*>{&mA, &mA, &mB, &mC}), Sources(mD));
    EXPECT_EQ((std::vector<int>{EkzConnection::eData, EkzConnection::eUser, EkzConnection::eData,
                                EkzConnection::eSystem}),
              SrcTypes(mD));
    EXPECT_EQ((std::vector<CP*>{&mA, &mB}), Sources(*mData));
    EXPECT_EQ((std::vector<CP*>{&mA, &mA, &mB, &mC}), Sources(*mAll));
    EXPECT_TRUE(AllInStep());

    // The list is A (data), A (user), B, C. Exchanging entries 1 and 3 gives A, C, B, A: the user
    // link is now last, and the data link keeps its place in front.
    ASSERT_TRUE(mD.SwapSrc(1, 3));
    EXPECT_EQ((std::vector<CP*>{&mA, &mC, &mB, &mA}), Sources(mD));
    EXPECT_TRUE(AllInStep());
}

TEST_F(ConnectionPointEditing, AHookThatUnlinksTheMovingSourceCancelsTheMoveAndLeavesNoStrayEntry)
{
    // Only D's own before-event is answered. It comes after the index was accepted and before the
    // entry is moved, so the move has to check again that the entry is still there.
    mD.mOnNotify = [this](int pCode, CP* pThis)
    {
        if (pCode == CP::eBeforeReorderSource && pThis == &mD)
            mD.DisconnectSrc(&mA);
    };
    EXPECT_FALSE(mD.MoveSrcAt(0, 2));
    mD.mOnNotify = nullptr;
    EXPECT_EQ((std::vector<CP*>{&mB, &mC}), Sources(mD));
    EXPECT_FALSE(mD.IsConnectedSrc(&mA));
    EXPECT_EQ((std::vector<CP*>{&mE}), Destinations(mA));
    EXPECT_EQ((std::vector<CP*>{&mC}), Sources(*mAC));
    const std::vector<int> lCodes = Codes(mHeard, &mD);
    // A move that was called off must not announce that it took place, so D's after-event is
    // missing and the call returned false.
    EXPECT_EQ(lCodes.end(), std::find(lCodes.begin(), lCodes.end(), CP::eAfterReorderSource));
    EXPECT_TRUE(AllInStep());
}

TEST_F(ConnectionPointEditing, ReplacingASourceKeepsItsPlaceWithTheTypeNoneEverywhere)
{
    // The new link takes B's index but not its type. Type none lacks the data bit, which is why
    // the data view ends up empty while the view that accepts N keeps three entries.
    ASSERT_TRUE(mD.ReplaceSrcAt(1, &mN));
    EXPECT_EQ((std::vector<CP*>{&mA, &mN, &mC}), Sources(mD));
    EXPECT_EQ(EkzConnection::eNone, mD.GetSrcType(1));
    EXPECT_EQ((std::vector<CP*>{&mD}), Destinations(mN));
    EXPECT_EQ(EkzConnection::eNone, mN.GetDstType(0));
    EXPECT_FALSE(mD.IsConnectedSrc(&mB));
    EXPECT_TRUE(mD.IsConnectedSrc(&mN));
    EXPECT_EQ((std::vector<CP*>{&mE}), Destinations(mB));
    // The accepting view has N where B was; the data view loses B and does not take N.
    EXPECT_EQ((std::vector<CP*>{&mA, &mN, &mC}), Sources(*mAC));
    EXPECT_EQ(0, mData->GetSrcCount());
    EXPECT_TRUE(AllInStep());

    // A one-way link is replaced by an ordinary one.
    ASSERT_TRUE(mD.ConnectSrc(&mX, EkzConnection::eUnidirectional));
    // The one-way link was in D's list only. Its replacement is listed at both ends, so B gains D
    // as a second destination; the -1 asks for the end of B's list.
    ASSERT_TRUE(mD.ReplaceInSrc(&mX, &mB, -1));
    EXPECT_EQ((std::vector<CP*>{&mA, &mN, &mC, &mB}), Sources(mD));
    EXPECT_EQ((std::vector<CP*>{&mE, &mD}), Destinations(mB));
    EXPECT_EQ(EkzConnection::eNone, mB.GetDstType(1));
    EXPECT_TRUE(AllInStep());

    // A source replaced by itself is linked again in its place, now with the type none.
    ASSERT_TRUE(mD.ReplaceSrcAt(0, &mA));
    EXPECT_EQ((std::vector<CP*>{&mA, &mN, &mC, &mB}), Sources(mD));
    EXPECT_EQ(EkzConnection::eNone, mD.GetSrcType(0));
    EXPECT_TRUE(AllInStep());
}

TEST_F(ConnectionPointEditing, ReplacementPlacesTheNewLinkAtTheGivenIndexOfTheNewEnd)
{
    CP lP, lQ;
    struct Case
    {
        int mIndex;
        std::vector<CP*> mNewDestinations;
    };
    // The index is a place among the new source's destinations and has nothing to do with D, where
    // the new source takes over the place of the old one. Both -1 and 9, which is past the end,
    // append.
    for (const Case& lCase : std::vector<Case>{{0, {&mD, &lP, &lQ}},
                                               {1, {&lP, &mD, &lQ}},
                                               {2, {&lP, &lQ, &mD}},
                                               {-1, {&lP, &lQ, &mD}},
                                               {9, {&lP, &lQ, &mD}}})
    {
        SCOPED_TRACE(lCase.mIndex);
        ASSERT_TRUE(mX.ConnectDst(&lP, EkzConnection::eUser));
        ASSERT_TRUE(mX.ConnectDst(&lQ, EkzConnection::eUser));
        ASSERT_TRUE(mD.ReplaceInSrc(&mC, &mX, lCase.mIndex));
        EXPECT_EQ((std::vector<CP*>{&mA, &mB, &mX}), Sources(mD));
        EXPECT_EQ(lCase.mNewDestinations, Destinations(mX));
        EXPECT_TRUE(AllInStep());
        // Puts C back and then clears X's own links, so that every row starts with the same
        // sources of D and an X without destinations.
        ASSERT_TRUE(mD.ReplaceInSrc(&mX, &mC, -1));
        mX.DisconnectAllDst();
    }
}

TEST_F(ConnectionPointEditing, ReplacingADestinationIsTheMirrorImage)
{
    // A's destinations are D and E; N already has the source X.
    ASSERT_TRUE(mN.ConnectSrc(&mX, EkzConnection::eUser));
    // A keeps N in D's former place, index 0. The last argument is the position among N's sources:
    // N had X, so A goes in front of it. D loses A, and with it the view of A and C.
    ASSERT_TRUE(mA.ReplaceInDst(&mD, &mN, 0));
    EXPECT_EQ((std::vector<CP*>{&mN, &mE}), Destinations(mA));
    EXPECT_EQ(EkzConnection::eNone, mA.GetDstType(0));
    EXPECT_EQ((std::vector<CP*>{&mA, &mX}), Sources(mN));
    EXPECT_EQ(EkzConnection::eNone, mN.GetSrcType(0));
    EXPECT_EQ((std::vector<CP*>{&mB, &mC}), Sources(mD));
    EXPECT_EQ((std::vector<CP*>{&mC}), Sources(*mAC));
    EXPECT_TRUE(AllInStep());

    // Here the index names the entry to be replaced, E at 1. D already has B and C, and as no
    // position is given for it, A is appended there.
    ASSERT_TRUE(mA.ReplaceDstAt(1, &mD));
    EXPECT_EQ((std::vector<CP*>{&mN, &mD}), Destinations(mA));
    EXPECT_EQ((std::vector<CP*>{&mB, &mC, &mA}), Sources(mD));
    EXPECT_EQ((std::vector<CP*>{&mB, &mC}), Sources(mE));
    EXPECT_TRUE(AllInStep());
}

TEST_F(ConnectionPointEditing, ReplacementAnnouncesBeginAndEndAroundTheUnlinkAndTheLink)
{
    ASSERT_TRUE(mD.ReplaceSrcAt(0, &mN));
    const int lNone = EkzConnection::eNone;
    // The ends of the replaced link hear the begin and the end with the new end point.
    EXPECT_EQ((Heard{&mD, CP::eReplaceBeginAtDestination, &mD, -1, &mA, lNone, &mN}), mHeard.front());
    EXPECT_EQ((Heard{&mA, CP::eReplaceBeginAtSource, &mA, -1, &mD, lNone, &mN}), mHeard[1]);
    EXPECT_EQ((Heard{&mD, CP::eReplaceEndAtDestination, &mD, -1, &mA, lNone, &mN}),
              mHeard[mHeard.size() - 2]);
    EXPECT_EQ((Heard{&mA, CP::eReplaceEndAtSource, &mA, -1, &mD, lNone, &mN}), mHeard.back());
    // D takes part in both halves, so it hears the unlink and the new link between begin and end.
    // The old source hears the begin, its unlink and the end. The new source hears only an
    // ordinary link and no replacement code.
    EXPECT_EQ((std::vector<int>{CP::eReplaceBeginAtDestination, CP::eBeforeDisconnectSource,
                                CP::eAfterDisconnectSource, CP::eRequestSource, CP::eBeforeConnectSource,
                                CP::eAfterConnectSource, CP::eReplaceEndAtDestination}),
              Codes(mHeard, &mD));
    EXPECT_EQ((std::vector<int>{CP::eReplaceBeginAtSource, CP::eBeforeDisconnectDestination,
                                CP::eAfterDisconnectDestination, CP::eReplaceEndAtSource}),
              Codes(mHeard, &mA));
    EXPECT_EQ((std::vector<int>{CP::eRequestDestination, CP::eBeforeConnectDestination,
                                CP::eAfterConnectDestination}),
              Codes(mHeard, &mN));
    // The unlink cleans up D then A; the end of the replacement cleans up A then D.
    EXPECT_EQ((std::vector<CP*>{&mD, &mA, &mA, &mD}), mCleanUps);
}

TEST_F(ConnectionPointEditing, AnEndInReplacementIsCleanedUpOnlyWhenTheReplacementEnds)
{
    // The unlink inside the replacement then skips its clean-up at both ends. What remains is the
    // pair from the end of the replacement, the source first.
    mA.mInReplace = true;
    ASSERT_TRUE(mD.ReplaceSrcAt(0, &mN));
    EXPECT_EQ((std::vector<CP*>{&mA, &mD}), mCleanUps);
}

TEST_F(ConnectionPointEditing, ReplaceNotificationReachesEveryViewOfBothEndsWithTheEndAsThis)
{
    // Both views accept only X, so neither holds the link between A and D. They still have to hear
    // about the replacement, unlike ordinary link events, which go only to views that take part.
    EditPoint lDView(&mHeard, &mCleanUps), lSView(&mHeard, &mCleanUps);
    ASSERT_TRUE(mD.ConnectOwnedConnect(&lDView));
    lDView.SetFilter(&Filter(7, {&mX}), CP::eSubConnectPoint);
    ASSERT_TRUE(mA.ConnectOwnedConnect(&lSView));
    lSView.SetFilter(&Filter(8, {&mX}), CP::eSubConnectPoint);
    const int lNone = EkzConnection::eNone;

    // Either code of a pair gives the same notifications: each end hears the code of its role.
    for (CP::EEvent lCode : {CP::eReplaceBeginAtSource, CP::eReplaceBeginAtDestination})
    {
        mHeard.clear();
        // The destination is passed first here and the source second, the reverse of the static
        // linking functions.
        ASSERT_TRUE(CP::EmitReplaceNotify(&mD, &mA, lCode, &mN));
        // Views outside the cache also forward to their owners.
        const std::vector<Heard> lExpected = {
            {&mD, CP::eReplaceBeginAtDestination, &mD, -1, &mA, lNone, &mN},
            {&mA, CP::eReplaceBeginAtSource, &mA, -1, &mD, lNone, &mN},
            {&lDView, CP::eReplaceBeginAtDestination, &mD, -1, &mA, lNone, &mN},
            {&mD, CP::eReplaceBeginAtDestination, &mD, -1, &mA, lNone, &mN},
            {&lSView, CP::eReplaceBeginAtSource, &mA, -1, &mD, lNone, &mN},
            {&mA, CP::eReplaceBeginAtSource, &mA, -1, &mD, lNone, &mN},
        };
        EXPECT_EQ(lExpected, mHeard);
        EXPECT_TRUE(mCleanUps.empty());
    }
    mHeard.clear();
    // The end codes also run the clean-up, source first and then destination, which the begin
    // codes in the loop above did not. A missing new end point is accepted. Each end hears the
    // code twice, once itself and once through its view.
    ASSERT_TRUE(CP::EmitReplaceNotify(&mD, &mA, CP::eReplaceEndAtSource, nullptr));
    EXPECT_EQ((std::vector<int>{CP::eReplaceEndAtDestination, CP::eReplaceEndAtDestination}),
              Codes(mHeard, &mD));
    EXPECT_EQ((std::vector<int>{CP::eReplaceEndAtSource, CP::eReplaceEndAtSource}), Codes(mHeard, &mA));
    EXPECT_EQ(nullptr, mHeard.front().mNew);
    EXPECT_EQ((std::vector<CP*>{&mA, &mD}), mCleanUps);

    // Other codes and missing ends send nothing.
    mHeard.clear();
    mCleanUps.clear();
    EXPECT_FALSE(CP::EmitReplaceNotify(&mD, &mA, CP::eAfterConnectSource, &mN));
    EXPECT_FALSE(CP::EmitReplaceNotify(&mD, &mA, CP::eBeforeReorderSource, &mN));
    EXPECT_FALSE(CP::EmitReplaceNotify(nullptr, &mA, CP::eReplaceEndAtSource, &mN));
    EXPECT_FALSE(CP::EmitReplaceNotify(&mD, nullptr, CP::eReplaceEndAtDestination, &mN));
    EXPECT_TRUE(mHeard.empty());
    EXPECT_TRUE(mCleanUps.empty());
    mD.SubConnectRemove(&lDView);
    mA.SubConnectRemove(&lSView);
}

TEST_F(ConnectionPointEditing, ReplacementsThatCannotSucceedAreRefusedBeforeTheOldLinkIsTouched)
{
    struct Case
    {
        const char* mName;
        std::function<bool()> mEdit;
    };
    // A link refused only at the request stage costs the old link, so anything known to be
    // impossible has to be caught before the unlink. That covers null, a point linked to itself,
    // and a view's owner, which is the same point after redirection. Index 3 is the append case,
    // which must reject null too.
    const std::vector<Case> lCases = {
        {"source index -1", [this] { return mD.ReplaceSrcAt(-1, &mN); }},
        {"destination index -1", [this] { return mA.ReplaceDstAt(-1, &mN); }},
        {"unlisted old source", [this] { return mD.ReplaceInSrc(&mX, &mN, -1); }},
        {"null old source", [this] { return mD.ReplaceInSrc(nullptr, &mN, -1); }},
        {"unlisted old destination", [this] { return mA.ReplaceInDst(&mX, &mN, -1); }},
        {"null old destination", [this] { return mA.ReplaceInDst(nullptr, &mN, -1); }},
        {"null new source", [this] { return mD.ReplaceSrcAt(0, nullptr); }},
        {"null new destination", [this] { return mA.ReplaceDstAt(0, nullptr); }},
        {"the point as its own source", [this] { return mD.ReplaceSrcAt(0, &mD); }},
        {"the point as its own destination", [this] { return mA.ReplaceInDst(&mD, &mA, -1); }},
        {"a view's owner as its source", [this] { return mAll->ReplaceSrcAt(0, &mD); }},
        {"null appended", [this] { return mD.ReplaceSrcAt(3, nullptr); }},
    };
    for (const Case& lCase : lCases)
    {
        SCOPED_TRACE(lCase.mName);
        EXPECT_FALSE(lCase.mEdit());
        EXPECT_EQ((std::vector<CP*>{&mA, &mB, &mC}), Sources(mD));
        EXPECT_EQ((std::vector<CP*>{&mD, &mE}), Destinations(mA));
        EXPECT_TRUE(mHeard.empty());
        EXPECT_TRUE(mCleanUps.empty());
        EXPECT_TRUE(AllInStep());
    }
}

TEST_F(ConnectionPointEditing, AnIndexPastTheEndAppendsANewLinkWithTheTypeNone)
{
    ASSERT_TRUE(mD.ReplaceSrcAt(3, &mN));
    ASSERT_TRUE(mD.ReplaceSrcAt(42, &mX));
    EXPECT_EQ((std::vector<CP*>{&mA, &mB, &mC, &mN, &mX}), Sources(mD));
    EXPECT_EQ(EkzConnection::eNone, mD.GetSrcType(3));
    // No replacement took place, so nothing announces one.
    for (const Heard& lHeard : mHeard)
        EXPECT_TRUE(lHeard.mCode < CP::eReplaceBeginAtSource) << lHeard;

    // B lists D and E, so index 2 equals the count and the call appends, just as on the source
    // side.
    ASSERT_TRUE(mB.ReplaceDstAt(2, &mX));
    EXPECT_EQ((std::vector<CP*>{&mD, &mE, &mX}), Destinations(mB));
    EXPECT_EQ(EkzConnection::eNone, mB.GetDstType(2));
    EXPECT_TRUE(AllInStep());
}

TEST_F(ConnectionPointEditing, ARefusedNewLinkLeavesTheOldOneRemovedAndStillEndsTheReplacement)
{
    // N is asked only after the old link has been removed, so its refusal comes too late to keep
    // B. The call returns false with B gone, and the old link is not restored.
    mN.mRefuseRequests = true;
    EXPECT_FALSE(mD.ReplaceSrcAt(1, &mN));
    EXPECT_EQ((std::vector<CP*>{&mA, &mC}), Sources(mD));
    EXPECT_EQ((std::vector<CP*>{&mE}), Destinations(mB));
    EXPECT_EQ(0, mN.GetDstCount());
    EXPECT_EQ(CP::eReplaceEndAtSource, mHeard.back().mCode);
    // D and B are cleaned up by the unlink, then B and D by the end of the replacement. The
    // refused link in between adds no clean-up.
    EXPECT_EQ((std::vector<CP*>{&mD, &mB, &mB, &mD}), mCleanUps);
    EXPECT_TRUE(AllInStep());

    // The same through the destination side.
    mHeard.clear();
    EXPECT_FALSE(mA.ReplaceInDst(&mE, &mN, -1));
    EXPECT_EQ((std::vector<CP*>{&mD}), Destinations(mA));
    EXPECT_EQ((std::vector<CP*>{&mB, &mC}), Sources(mE));
    EXPECT_EQ(CP::eReplaceEndAtSource, mHeard.back().mCode);
    EXPECT_TRUE(AllInStep());

    // A view whose filter does not take the new source refuses it the same way.
    mN.mRefuseRequests = false;
    // The view holds A, C and its filter does not know X. A is removed from the owner before the
    // refusal, which leaves C as D's only source.
    EXPECT_FALSE(mAC->ReplaceSrcAt(0, &mX));
    EXPECT_EQ((std::vector<CP*>{&mC}), Sources(mD));
    EXPECT_EQ(0, mX.GetDstCount());
    EXPECT_TRUE(AllInStep());
}

TEST_F(ConnectionPointEditing, ARefusedRemovalKeepsTheOldLinkAndStillEndsTheReplacement)
{
    // Without this flag D refuses to give up a source, so the replacement fails at its first half.
    // Both ends still hear begin and end, with nothing in between, and are cleaned up once.
    mD.SetFlags(mD.GetFlags() & ~static_cast<EkzUInt32>(CP::eAcceptsSources));
    EXPECT_FALSE(mD.ReplaceSrcAt(0, &mN));
    // Restored at once, because D could not let go of its remaining sources later while the flag
    // is missing.
    mD.SetFlags(mD.GetFlags() | CP::eAcceptsSources);
    EXPECT_EQ((std::vector<CP*>{&mA, &mB, &mC}), Sources(mD));
    EXPECT_EQ(0, mN.GetDstCount());
    EXPECT_EQ((std::vector<int>{CP::eReplaceBeginAtDestination, CP::eReplaceEndAtDestination}),
              Codes(mHeard, &mD));
    EXPECT_EQ((std::vector<CP*>{&mA, &mD}), mCleanUps);
    EXPECT_TRUE(AllInStep());
}

TEST_F(ConnectionPointEditing, ReplacingThroughAViewKeepsThePlaceInTheViewAndLinksTheOwner)
{
    // D: A, B, C; the view of A, C and N holds A, C. N replaces C at the view's end, and A at
    // its start, which in D comes after B, the next source the view does not hold.
    ASSERT_TRUE(mAC->ReplaceSrcAt(1, &mN));
    EXPECT_EQ((std::vector<CP*>{&mA, &mN}), Sources(*mAC));
    EXPECT_EQ((std::vector<CP*>{&mA, &mB, &mN}), Sources(mD));
    EXPECT_EQ((std::vector<CP*>{&mD}), Destinations(mN));
    EXPECT_TRUE(AllInStep());

    ASSERT_TRUE(mAC->ReplaceInSrc(&mA, &mC, -1));
    EXPECT_EQ((std::vector<CP*>{&mC, &mN}), Sources(*mAC));
    EXPECT_EQ((std::vector<CP*>{&mB, &mC, &mN}), Sources(mD));
    EXPECT_TRUE(AllInStep());
}

namespace
{
// The link list against a plain vector: the same edits must give the same order, and a lookup the
// first position, whatever the list went through (removals at both ends move its head).
void ExpectSameLinks(const EkzConnectionPoint::LinkList& pList, const std::vector<EkzConnectionPoint*>& pModel,
                     const std::vector<EkzConnectionPoint*>& pProbes, int pStep)
{
    // The count is compared first because the loop below indexes the list with the model's size. A
    // failed ASSERT leaves only this helper, and the calling test goes on.
    ASSERT_EQ(static_cast<int>(pModel.size()), pList.GetCount()) << pStep;
    for (size_t i = 0; i < pModel.size(); ++i)
        ASSERT_EQ(pModel[i], pList[static_cast<int>(i)].mConnect) << pStep << " at " << i;
    for (EkzConnectionPoint* lProbe : pProbes)
    {
        // The search gives the first position of a point that is listed several times, and the end
        // when it is absent. The list has to return the same index, or -1.
        auto lAt = std::find(pModel.begin(), pModel.end(), lProbe);
        const int lExpected = lAt == pModel.end() ? -1 : static_cast<int>(lAt - pModel.begin());
        ASSERT_EQ(lExpected, pList.Find(lProbe)) << pStep;
        ASSERT_EQ(lExpected != -1, pList.Contains(lProbe)) << pStep;
    }
}

// End points for a link list to name, and their addresses to probe it with.
struct LinkPoints
{
    // The points are all made at once and the vector does not grow afterwards, so the addresses
    // collected below stay valid.
    explicit LinkPoints(size_t pCount) : mStore(pCount)
    {
        for (CP& lPoint : mStore)
            mProbes.push_back(&lPoint);
    }
    // Wraps around, so callers may pass any number: with 12 points, At(14) is the same point as
    // At(2). Repeats made this way are what puts one point into a list several times.
    EkzConnectionPoint* At(size_t pIndex) const { return mProbes[pIndex % mProbes.size()]; }

    std::vector<CP> mStore;
    std::vector<EkzConnectionPoint*> mProbes;
};

EkzConnectionPoint::Connection UserLink(EkzConnectionPoint* pConnect)
{
    EkzConnectionPoint::Connection lConnection;
    lConnection.mConnect = pConnect;
    lConnection.mType = EkzConnection::eUser;
    return lConnection;
}
} // namespace

TEST(ConnectionPointLinkList, KeepsOrderAndFirstPositionsThroughEditsAtBothEnds)
{
    // Few distinct points, so that pairs linked several times are common.
    const LinkPoints lPoints(12);
    const std::vector<EkzConnectionPoint*>& lProbes = lPoints.mProbes;
    EkzConnectionPoint::LinkList lList;
    std::vector<EkzConnectionPoint*> lModel;
    // A fixed seed makes the sequence repeatable, so the step number in a failure message leads
    // back to the same edits.
    std::srand(52);
    for (int lStep = 0; lStep < 4000; ++lStep)
    {
        const int lCount = static_cast<int>(lModel.size());
        // Half of the choices insert and half remove, so the length wanders up and down and the
        // list is emptied and refilled. An empty list always gets an insertion, as there is
        // nothing to remove.
        const int lChoice = std::rand() % 10;
        if (lChoice < 5 || lCount == 0)
        {
            // Front, back, or anywhere; an index past the end appends.
            const int lWhere = std::rand() % 3;
            const int lIndex = lWhere == 0 ? 0 : lWhere == 1 ? lCount + 3 : std::rand() % (lCount + 1);
            const EkzConnectionPoint::Connection lEntry =
                UserLink(lPoints.At(static_cast<size_t>(std::rand())));
            // The call returns the index actually used. For a list of 5 and an index of 8 this is
            // 5, and the model has to insert at the same clamped place.
            ASSERT_EQ(std::min(lIndex, lCount), lList.InsertAt(lIndex, lEntry));
            lModel.insert(lModel.begin() + std::min(lIndex, lCount), lEntry.mConnect);
        }
        else
        {
            const int lWhere = std::rand() % 3;
            const int lIndex = lWhere == 0 ? 0 : lWhere == 1 ? lCount - 1 : std::rand() % lCount;
            lList.RemoveAt(lIndex);
            lModel.erase(lModel.begin() + lIndex);
        }
        ExpectSameLinks(lList, lModel, lProbes, lStep);
    }
    lList.RemoveAt(-1);
    lList.RemoveAt(lList.GetCount());
    ExpectSameLinks(lList, lModel, lProbes, -1);
}

TEST(ConnectionPointLinkList, LongListsCountLinksStillWaitingToBeCounted)
{
    // Lists long enough that new links wait in batches before they are counted: lookups and
    // removals must see a waiting link, a link counted before, and both for the same point.
    // Few points make duplicates; many make a large table that grows while links wait.
    for (const int lPoints : {40, 3000})
    {
        const LinkPoints lStore(static_cast<size_t>(lPoints));
        const std::vector<EkzConnectionPoint*>& lProbes = lStore.mProbes;
        EkzConnectionPoint::LinkList lList;
        std::vector<EkzConnectionPoint*> lModel;
        std::srand(71);
        for (int lStep = 0; lStep < 6000; ++lStep)
        {
            const int lCount = static_cast<int>(lModel.size());
            EkzConnectionPoint* lTouched = nullptr;
            // Seven steps in ten insert, so the list gains about 0.4 links a step and ends near
            // 2400 after 6000 steps. The even odds of the previous test would not reach such
            // lengths.
            if (std::rand() % 10 < 7 || lCount == 0)
            {
                const int lWhere = std::rand() % 3;
                const int lIndex = lWhere == 0 ? 0 : lWhere == 1 ? lCount : std::rand() % (lCount + 1);
                const EkzConnectionPoint::Connection lEntry =
                    UserLink(lStore.At(static_cast<size_t>(std::rand())));
                ASSERT_EQ(lIndex, lList.InsertAt(lIndex, lEntry));
                lModel.insert(lModel.begin() + lIndex, lEntry.mConnect);
                lTouched = lEntry.mConnect;
            }
            else
            {
                // Mostly the newest links, which are the ones still waiting.
                const int lIndex = std::rand() % 2 ? lCount - 1 : std::rand() % lCount;
                lTouched = lModel[static_cast<size_t>(lIndex)];
                lList.RemoveAt(lIndex);
                lModel.erase(lModel.begin() + lIndex);
            }
            // The positions are compared with the model at every step, but all end points are
            // searched for only every 500. In between, the point just added or removed is looked
            // up, with one other that changes from step to step.
            if (lStep % 500 == 0)
                ExpectSameLinks(lList, lModel, lProbes, lStep);
            else
                ExpectSameLinks(lList, lModel, {lTouched, lProbes[static_cast<size_t>(lStep) % lProbes.size()]},
                                lStep);
        }
        ExpectSameLinks(lList, lModel, lProbes, -1);
        // The clearing must also forget whatever was counted or still waiting, so every end point
        // is searched for again in the empty list.
        lList.Clear();
        ExpectSameLinks(lList, {}, lProbes, -2);
    }
}

TEST(ConnectionPointLinkList, AListClearedOrRefusedMemoryGoesOnAsBefore)
{
    const LinkPoints lPoints(30);
    const std::vector<EkzConnectionPoint*>& lProbes = lPoints.mProbes;
    const auto lEntry = [&](size_t pAt) { return UserLink(lPoints.At(pAt)); };
    // Grown past counting, cleared and grown again: nothing of the first round stays.
    EkzConnectionPoint::LinkList lList;
    for (int lRound = 0; lRound < 3; ++lRound)
    {
        std::vector<EkzConnectionPoint*> lModel;
        for (size_t i = 0; i < 100; ++i)
        {
            const int lAt = static_cast<int>(i % 3 == 0 ? 0 : lModel.size());
            // The round number shifts the choice of points, so each round fills the list in a
            // different sequence. Something left over from the round before would give a wrong
            // position or a false hit.
            lList.InsertAt(lAt, lEntry(i * 7 + static_cast<size_t>(lRound)));
            lModel.insert(lModel.begin() + lAt, lEntry(i * 7 + static_cast<size_t>(lRound)).mConnect);
        }
        ExpectSameLinks(lList, lModel, lProbes, lRound);
        lList.Clear();
        ExpectSameLinks(lList, {}, lProbes, lRound);
    }
    // Every length up to past counting, refused any memory for one more link: the list either
    // had room or is left exactly as it was.
    for (size_t lLength = 0; lLength < 40; ++lLength)
    {
        EkzConnectionPoint::LinkList lShort;
        std::vector<EkzConnectionPoint*> lModel;
        for (size_t i = 0; i < lLength; ++i)
        {
            lShort.InsertAt(lShort.GetCount(), lEntry(i));
            lModel.push_back(lEntry(i).mConnect);
        }
        bool lThrew = false;
        {
            // With a budget of 0 the very first allocation fails. The insertion therefore succeeds
            // only when the list has room already, and the model is extended in just that case.
            AllocationBudget lNone(0);
            try
            {
                lShort.InsertAt(0, lEntry(lLength));
            }
            catch (const std::bad_alloc&)
            {
                lThrew = true;
            }
        }
        if (!lThrew)
            lModel.insert(lModel.begin(), lEntry(lLength).mConnect);
        ExpectSameLinks(lShort, lModel, lProbes, static_cast<int>(lLength));
        // And it still grows afterwards.
        lShort.InsertAt(lShort.GetCount(), lEntry(lLength + 1));
        lModel.push_back(lEntry(lLength + 1).mConnect);
        ExpectSameLinks(lShort, lModel, lProbes, static_cast<int>(lLength));
    }
}

TEST_F(ConnectionPoint, ManySourcesLeaveInEitherOrderAndTheViewFollows)
{
    // A point with many sources, emptied from the front and from the back: each source is found
    // where it is and every view keeps the owner's order.
    for (const bool lFromFront : {true, false})
    {
        const int lCount = 3000;
        // Declared before the destination and so destroyed after it.
        std::vector<CP> lSources(lCount);
        CP lDst;
        CP* lView = lDst.SubConnectGetOrCreate(&Filter(1, {}, true));
        for (CP& lSrc : lSources)
            ASSERT_TRUE(lDst.ConnectSrc(&lSrc, EkzConnection::eUser));
        for (int i = 0; i < lCount; ++i)
        {
            CP& lSrc = lSources[lFromFront ? i : lCount - 1 - i];
            // Taken from the front, the next source is always at 0. Taken from the back it is the
            // last: 2999 at first, then 2998, and so on. The search has to keep up as entries
            // leave at either end.
            ASSERT_EQ(lFromFront ? 0 : lCount - 1 - i, lDst.FindSrc(&lSrc));
            ASSERT_TRUE(lDst.DisconnectSrc(&lSrc));
            ASSERT_FALSE(lDst.IsConnectedSrc(&lSrc));
            ASSERT_EQ(lCount - 1 - i, lDst.GetSrcCount());
            ASSERT_EQ(lCount - 1 - i, lView->GetSrcCount());
            // After the last removal there is no first or last entry to compare, so the check is
            // skipped for an empty list.
            if (lDst.GetSrcCount() > 0)
            {
                ASSERT_EQ(lDst.GetSrc(0), lView->GetSrc(0));
                ASSERT_EQ(lDst.GetSrc(lDst.GetSrcCount() - 1), lView->GetSrc(lView->GetSrcCount() - 1));
            }
        }
    }
}

// A point's first view and first one-way link need memory beyond the lists: refused it, the
// point is left as it was, and what did get made behaves as ever.
TEST_F(ConnectionPoint, AFirstViewOrOneWayLinkRefusedMemoryLeavesBothEndsAsTheyWere)
{
    const EkzConnection::EType lOneWay = Type(EkzConnection::eUnidirectional | EkzConnection::eDefault);
    MemberFilter& lAll = Filter(1, {}, true);
    bool lLinked = false;
    bool lViewed = false;
    // Goes on until both operations have succeeded at least once, so every failing point of either
    // one is met on the way.
    for (int lBudget = 0; lBudget < 16 && !(lLinked && lViewed); ++lBudget)
    {
        SCOPED_TRACE(lBudget);
        CP* lS = EkzNew<CP>(nullptr);
        CP lD, lOther;
        ASSERT_TRUE(lD.ConnectSrc(&lOther, EkzConnection::eDefault));
        bool lLinkThrew = false;
        bool lViewThrew = false;
        CP* lView = nullptr;
        {
            // Both operations draw on one budget, the link first. When the link runs out, nothing
            // is left for the view either, so the view needs a larger budget to succeed than the
            // link alone.
            AllocationBudget lScope(lBudget);
            try
            {
                EXPECT_TRUE(lD.ConnectSrc(lS, lOneWay));
            }
            catch (const std::bad_alloc&)
            {
                lLinkThrew = true;
            }
            try
            {
                lView = lOther.SubConnectGetOrCreate(&lAll);
            }
            catch (const std::bad_alloc&)
            {
                lViewThrew = true;
            }
        }
        lLinked = lLinked || !lLinkThrew;
        lViewed = lViewed || !lViewThrew;
        // The one-way link is appended after the ordinary one or is missing altogether. In both
        // cases the source lists no destination, so only the list of D can tell the outcome.
        const std::vector<CP*> lSources =
            lLinkThrew ? std::vector<CP*>{&lOther} : std::vector<CP*>{&lOther, lS};
        EXPECT_EQ(lSources, Sources(lD));
        EXPECT_EQ(0, lS->GetDstCount());
        EXPECT_EQ(lViewThrew ? 0 : 1, lOther.GetSubConnectCount());
        EXPECT_EQ(lViewThrew, lView == nullptr);
        if (lView)
        {
            // The other point is a source of D, so its new view holds D as a destination, and is
            // set up completely with owner and filter. The unlink further down has to empty it
            // again.
            EXPECT_EQ((std::vector<CP*>{&lD}), Destinations(*lView));
            EXPECT_EQ(&lOther, lView->GetOwner());
            EXPECT_EQ(&lAll, lView->GetFilter());
        }
        // The source going takes its one-way link along, and only when it was made.
        lS->Destroy();
        EXPECT_EQ((std::vector<CP*>{&lOther}), Sources(lD));
        ASSERT_TRUE(lD.DisconnectSrc(&lOther));
        if (lView)
        {
            EXPECT_EQ(0, lView->GetDstCount());
        }
    }
    EXPECT_TRUE(lLinked);
    EXPECT_TRUE(lViewed);
}

// The count table of a long list stays with it while its items move to larger blocks and the list
// shrinks back below counting.
TEST(ConnectionPointLinkList, ACountedListKeepsItsCountsThroughGrowthAndShrinking)
{
    const LinkPoints lPoints(300);
    const std::vector<EkzConnectionPoint*>& lProbes = lPoints.mProbes;
    EkzConnectionPoint::LinkList lList;
    std::vector<EkzConnectionPoint*> lModel;
    for (size_t i = 0; i < 600; ++i)
    {
        // Every end point twice, so that counts above one are kept too.
        lList.InsertAt(lList.GetCount(), UserLink(lPoints.At(i % 300)));
        lModel.push_back(lPoints.At(i % 300));
        // Searching happens only after 16, 17, 256 and 600 links. Between these lengths the list
        // grows without being searched, so growth must carry the counts along by itself.
        if (i == 15 || i == 16 || i == 255 || i == 599)
            ExpectSameLinks(lList, lModel, lProbes, static_cast<int>(i));
    }
    for (int lRound = 0; lList.GetCount() > 0; ++lRound)
    {
        // From either end and the middle, as a scene taken down does.
        const int lAt = lRound % 3 == 0 ? 0 : (lRound % 3 == 1 ? lList.GetCount() - 1 : lList.GetCount() / 2);
        lList.RemoveAt(lAt);
        lModel.erase(lModel.begin() + lAt);
        // While the list is long it is searched at every 97th length, and below 18 links after
        // every removal, so the shrinking end is followed step by step.
        if (lList.GetCount() % 97 == 0 || lList.GetCount() < 18)
            ExpectSameLinks(lList, lModel, lProbes, lRound);
    }
}

TEST(ConnectionPointLinkList, ALongListFilledWithoutSearchesIsCountedByItsFirstSearch)
{
    // Filled and cut at both ends without a search in between, as an import fills the long lists
    // of a scene: the first search, refused memory or not, must see every link and none gone.
    const LinkPoints lPoints(250);
    const std::vector<EkzConnectionPoint*>& lProbes = lPoints.mProbes;
    // The value -1 leaves memory alone. With 0, the first search runs without any memory and has
    // to give the right answers nevertheless, before a second one runs with memory available.
    for (const int lBudget : {-1, 0})
    {
        EkzConnectionPoint::LinkList lList;
        std::vector<EkzConnectionPoint*> lModel;
        for (size_t i = 0; i < 700; ++i)
        {
            // Every end point listed up to three times.
            const int lAt = i % 4 == 0 ? 0 : lList.GetCount();
            lList.InsertAt(lAt, UserLink(lPoints.At(i * 3)));
            lModel.insert(lModel.begin() + lAt, lPoints.At(i * 3));
            // Every fifth step cuts one link, at the front for an odd step and at the back for an
            // even one. Of 700 links 140 go, and 560 remain for the first search.
            if (i % 5 == 4)
            {
                const int lCut = i % 2 ? 0 : lList.GetCount() - 1;
                lList.RemoveAt(lCut);
                lModel.erase(lModel.begin() + lCut);
            }
        }
        if (lBudget >= 0)
        {
            // Out of memory the search scans, and the list is counted by a later one.
            AllocationBudget lNone(lBudget);
            ExpectSameLinks(lList, lModel, lProbes, lBudget);
        }
        ExpectSameLinks(lList, lModel, lProbes, lBudget);
        // Counted from here on: later links and cuts are seen as well.
        for (size_t i = 0; i < 300; ++i)
        {
            if (i % 3 == 2)
            {
                const int lCut = static_cast<int>(i % lModel.size());
                lList.RemoveAt(lCut);
                lModel.erase(lModel.begin() + lCut);
            }
            else
            {
                // The list starts this loop with 560 links and receives two for each one cut, so
                // the index, at most 298, lies inside it and needs no clamping.
                lList.InsertAt(static_cast<int>(i), UserLink(lPoints.At(i * 7)));
                lModel.insert(lModel.begin() + static_cast<std::ptrdiff_t>(i), lPoints.At(i * 7));
            }
            if (i % 50 == 0)
                ExpectSameLinks(lList, lModel, lProbes, static_cast<int>(i));
        }
        ExpectSameLinks(lList, lModel, lProbes, lBudget);
    }
}

namespace
{
// Counts the blocks the allocation hooks hand out and take back, from any thread.
std::atomic<int> sThreadedLive{0};
void* ThreadedMalloc(size_t pSize)
{
    ++sThreadedLive;
    // malloc(0) may return null, which the caller could take for exhausted memory, so at least one
    // byte is asked for.
    return std::malloc(pSize ? pSize : 1);
}
void ThreadedFree(void* pBlock)
{
    // Freeing null is allowed and gives back no block, so it must not lower the count.
    if (pBlock)
        --sThreadedLive;
    std::free(pBlock);
}
} // namespace

TEST(ConnectionPointLinkList, ThreadsSearchingALongListSideBySideFindEveryLinkAndLeaveNoBlock)
{
    // Searching is only reading, as reading a scene from several threads at once relies on: each
    // of threads that search a long list together, its first search included, finds every link
    // where it is, and no block is left over once the list is gone.
    const LinkPoints lPoints(4096);
    const size_t lSize = lPoints.mProbes.size();
    const int kThreads = 4;
    // Results are gathered in plain counters and judged after the handlers are restored, so a
    // failure cannot leave the counting handlers in place for other tests.
    int lWrong = 0;
    int lLeft = 0;
    EkzSetMallocHandler(ThreadedMalloc);
    EkzSetFreeHandler(ThreadedFree);
    // Whether threads meet inside the first search depends on timing, so the whole set-up is
    // repeated with a new list each time.
    for (int lRound = 0; lRound < 40; ++lRound)
    {
        const int lBefore = sThreadedLive.load();
        {
            EkzConnectionPoint::LinkList lList;
            // Filling makes no search, so the first one is left to the threads.
            for (size_t i = 0; i < lSize; ++i)
                lList.InsertAt(lList.GetCount(), UserLink(lPoints.At(i)));
            std::atomic<int> lReady{0};
            // One counter for each thread, so they need no locking. They are read only after all
            // threads have been joined.
            std::vector<int> lMisses(kThreads, 0);
            std::vector<std::thread> lThreads;
            for (int t = 0; t < kThreads; ++t)
                lThreads.emplace_back(
                    [&, t]
                    {
                        // Each thread reports in and then spins until all four have arrived, so
                        // that they start searching at nearly the same moment and not one after
                        // another.
                        ++lReady;
                        while (lReady.load() < kThreads)
                        {
                        }
                        // Each thread in an order of its own: some look while others may count.
                        for (size_t k = 0; k < lSize; ++k)
                        {
                            // The strides are 1, 3, 5 and 7. An odd stride shares no factor with
                            // 4096, so each thread visits every index exactly once, in an order of
                            // its own.
                            const size_t i = (k * static_cast<size_t>(2 * t + 1)) % lSize;
                            lMisses[static_cast<size_t>(t)] +=
                                lList.Find(lPoints.At(i)) != static_cast<int>(i) || !lList.Contains(lPoints.At(i));
                        }
                    });
            for (std::thread& lThread : lThreads)
                lThread.join();
            for (const int lMissed : lMisses)
                lWrong += lMissed;
        }
        // The inner block has ended, so the list is destroyed and any block still counted was left
        // behind by it.
        lLeft += sThreadedLive.load() - lBefore;
    }
    // The handlers act for the whole program, so the defaults go back in before the results are
    // checked and before the points are destroyed.
    EkzSetMallocHandler(EkzGetDefaultMallocHandler());
    EkzSetFreeHandler(EkzGetDefaultFreeHandler());
    EXPECT_EQ(lWrong, 0);
    EXPECT_EQ(lLeft, 0);
}
