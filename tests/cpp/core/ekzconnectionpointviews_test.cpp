#include "ekzsdk/core/ekzconnectionpoint.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekznode.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <random>
#include <thread>
#include <vector>

namespace
{
typedef EkzConnectionPoint CP;

// Accepts the points of one set; the id keeps filters of different sets apart.
class SetFilter : public EkzConnectionPointFilter
{
public:
    SetFilter(int pId, std::vector<const CP*> pAccepted) : mId(pId), mAccepted(std::move(pAccepted)) {}
    EkzInt GetUniqueId() const override { return mId; }
    bool IsValid(CP* pConnect) const override
    {
        for (const CP* lPoint : mAccepted)
        {
            if (lPoint == pConnect)
                return true;
        }
        return false;
    }
    bool IsEqual(EkzConnectionPointFilter* pOther) const override
    {
        return pOther && pOther->GetUniqueId() == mId;
    }

private:
    int mId;
    std::vector<const CP*> mAccepted;
};

std::vector<CP*> Sources(const CP& pPoint)
{
    std::vector<CP*> lList;
    for (int i = 0; i < pPoint.GetSrcCount(); ++i)
        lList.push_back(pPoint.GetSrc(i));
    return lList;
}

std::vector<CP*> Destinations(const CP& pPoint)
{
    std::vector<CP*> lList;
    for (int i = 0; i < pPoint.GetDstCount(); ++i)
        lList.push_back(pPoint.GetDst(i));
    return lList;
}

std::vector<CP*> Kept(const std::vector<CP*>& pList, const EkzConnectionPointFilter& pFilter)
{
    std::vector<CP*> lKept;
    for (CP* lPoint : pList)
    {
        if (pFilter.IsValid(lPoint))
            lKept.push_back(lPoint);
    }
    return lKept;
}

// A hub with sources on one side and destinations on the other, and points to link it with;
// every other point passes the filter.
struct Hub
{
    explicit Hub(int pCount)
    {
        std::vector<const CP*> lAccepted;
        for (int i = 0; i < pCount; ++i)
        {
            mPoints.emplace_back(new CP(nullptr));
            if (i % 2 == 0)
                lAccepted.push_back(mPoints.back().get());
        }
        mFilter.reset(new SetFilter(7, lAccepted));
    }
    ~Hub()
    {
        // The hub goes first: its links leave the points' lists before the points go.
        mHub.reset();
    }
    CP* At(int pIndex) { return mPoints[static_cast<size_t>(pIndex)].get(); }

    std::unique_ptr<SetFilter> mFilter;
    std::vector<std::unique_ptr<CP>> mPoints;
    std::unique_ptr<CP> mHub{new CP(nullptr)};
};
} // namespace

// Appends, insertions in front, cuts and moves in a random order, the view read at random
// moments: whenever read it lists the accepted links of both sides in the hub's own order.
TEST(FilteredConnectionPointView, ReadAfterAnyInterleavingOfLinksCutsAndMovesMatchesTheHub)
{
    for (const unsigned lSeed : {1u, 2u, 3u, 4u})
    {
        SCOPED_TRACE(lSeed);
        Hub lHub(12);
        CP& lCenter = *lHub.mHub;
        std::mt19937 lRandom(lSeed);
        for (int lStep = 0; lStep < 3000; ++lStep)
        {
            CP* lOther = lHub.At(static_cast<int>(lRandom() % 12));
            switch (lRandom() % 8)
            {
            case 0:
            case 1:
                lCenter.ConnectSrc(lOther, EkzConnection::eDefault);
                break;
            case 2:
                lCenter.ConnectDst(lOther, EkzConnection::eDefault);
                break;
            case 3:
                // Before the first source, or before the first destination.
                CP::ConnectAt(lOther, -1, &lCenter, 0, EkzConnection::eDefault);
                CP::ConnectAt(&lCenter, 0, lOther, -1, EkzConnection::eDefault);
                break;
            case 4:
                lCenter.DisconnectSrc(lOther);
                break;
            case 5:
                lCenter.DisconnectDst(lOther);
                break;
            case 6:
                if (lCenter.GetSrcCount() > 1)
                    lCenter.MoveSrcAt(static_cast<int>(lRandom() % lCenter.GetSrcCount()),
                                      static_cast<int>(lRandom() % lCenter.GetSrcCount()));
                break;
            default:
            {
                const CP* lView = lCenter.SubConnectGetOrCreate(lHub.mFilter.get());
                ASSERT_NE(lView, nullptr);
                ASSERT_EQ(Sources(*lView), Kept(Sources(lCenter), *lHub.mFilter)) << lStep;
                ASSERT_EQ(Destinations(*lView), Kept(Destinations(lCenter), *lHub.mFilter)) << lStep;
                break;
            }
            }
        }
        EXPECT_EQ(lCenter.GetSubConnectCount(), 1);
    }
}

// A view asked for twice is one view, and it follows every link made after it.
TEST(FilteredConnectionPointView, ViewAskedForTwiceIsOneAndFollowsLaterLinks)
{
    Hub lHub(6);
    CP& lCenter = *lHub.mHub;
    lCenter.ConnectSrc(lHub.At(0), EkzConnection::eDefault);
    CP* lRead = lCenter.SubConnectGetOrCreate(lHub.mFilter.get());
    lCenter.ConnectSrc(lHub.At(1), EkzConnection::eDefault);
    lCenter.ConnectSrc(lHub.At(2), EkzConnection::eDefault);

    CP* lKept = lCenter.SubConnectGetOrCreate(lHub.mFilter.get());
    EXPECT_EQ(lKept, lRead);
    EXPECT_EQ(Sources(*lKept), (std::vector<CP*>{lHub.At(0), lHub.At(2)}));
    lCenter.ConnectSrc(lHub.At(4), EkzConnection::eDefault);
    lCenter.DisconnectSrc(lHub.At(0));
    EXPECT_EQ(Sources(*lKept), (std::vector<CP*>{lHub.At(2), lHub.At(4)}));
    EXPECT_EQ(lCenter.GetSubConnect(0), lKept);
}

// A hub with a view read early, then linked on and emptied: the view reads only what the
// hub still holds, and links made again are listed in their new order.
TEST(FilteredConnectionPointView, CutsAfterAnEarlyReadLeaveTheViewInStep)
{
    Hub lHub(8);
    CP& lCenter = *lHub.mHub;
    lCenter.ConnectSrc(lHub.At(0), EkzConnection::eDefault);
    ASSERT_EQ(Sources(*lCenter.SubConnectGetOrCreate(lHub.mFilter.get())), (std::vector<CP*>{lHub.At(0)}));
    for (int i = 1; i < 8; ++i)
        lCenter.ConnectSrc(lHub.At(i), EkzConnection::eDefault);
    // From the end, then the front.
    for (int i = 7; i >= 4; --i)
        lCenter.DisconnectSrc(lHub.At(i));
    lCenter.DisconnectSrc(lHub.At(0));
    EXPECT_EQ(Sources(*lCenter.SubConnectGetOrCreate(lHub.mFilter.get())), (std::vector<CP*>{lHub.At(2)}));
    lCenter.DisconnectAllSrc();
    EXPECT_EQ(lCenter.SubConnectGetOrCreate(lHub.mFilter.get())->GetSrcCount(), 0);
    lCenter.ConnectSrc(lHub.At(6), EkzConnection::eDefault);
    CP::ConnectAt(lHub.At(4), -1, &lCenter, 0, EkzConnection::eDefault);
    EXPECT_EQ(Sources(*lCenter.SubConnectGetOrCreate(lHub.mFilter.get())), (std::vector<CP*>{lHub.At(4), lHub.At(6)}));
}

// Once a filtered view exists, reading it is only reading: threads counting a scene's nodes side by
// side, after more nodes joined it, all see the same count and leave the view whole.
TEST(FilteredConnectionPointView, CountsReadSideBySideAfterMoreLinksAgree)
{
    EkzManager* lManager = EkzManager::Create();
    EkzScene* lScene = EkzScene::Create(lManager, "scene");
    EkzNode* lHolder = EkzNode::Create(lScene, "holder");
    const EkzCriteria lNodes = EkzCriteria::ObjectType(EkzNode::ClassId);
    int lWrong = 0;
    int lExpected = 0;
    for (int lRound = 0; lRound < 10; ++lRound)
    {
        ASSERT_EQ(lHolder->RootProperty.GetSrcObjectCount(lNodes), lExpected);
        for (int i = 0; i < 2000; ++i, ++lExpected)
            lHolder->RootProperty.ConnectSrcObject(EkzNode::Create(lScene, "n"));
        const int kThreads = 4;
        std::atomic<int> lReady{0};
        std::vector<int> lCounts(kThreads, -1);
        std::vector<std::thread> lThreads;
        const EkzNode* lReader = lHolder;
        for (int t = 0; t < kThreads; ++t)
            lThreads.emplace_back([&, t] {
                ++lReady;
                while (lReady.load() < kThreads)
                {
                }
                lCounts[static_cast<size_t>(t)] = lReader->RootProperty.GetSrcObjectCount(lNodes);
            });
        for (std::thread& lThread : lThreads)
            lThread.join();
        for (int lCount : lCounts)
            lWrong += lCount != lExpected;
    }
    EXPECT_EQ(lWrong, 0);
    EXPECT_EQ(lHolder->RootProperty.GetSrcObjectCount(lNodes), lExpected);
    lManager->Destroy();
}

// Asking whether an object is a source is only reading too: threads asking it of the objects a
// holder gathered, side by side, all find every one of them.
TEST(FilteredConnectionPointView, SourcesAskedSideBySideAreAllFound)
{
    EkzManager* lManager = EkzManager::Create();
    EkzScene* lScene = EkzScene::Create(lManager, "scene");
    int lWrong = 0;
    for (int lRound = 0; lRound < 10; ++lRound)
    {
        EkzNode* lHolder = EkzNode::Create(lScene, "holder");
        std::vector<EkzNode*> lSources;
        for (int i = 0; i < 2000; ++i)
        {
            lSources.push_back(EkzNode::Create(lScene, "n"));
            lHolder->RootProperty.ConnectSrcObject(lSources.back());
        }
        const int kThreads = 4;
        std::atomic<int> lReady{0};
        std::vector<int> lMisses(kThreads, 0);
        std::vector<std::thread> lThreads;
        const EkzNode* lReader = lHolder;
        for (int t = 0; t < kThreads; ++t)
            lThreads.emplace_back(
                [&, t]
                {
                    ++lReady;
                    while (lReady.load() < kThreads)
                    {
                    }
                    for (const EkzNode* lSource : lSources)
                        lMisses[static_cast<size_t>(t)] += !lReader->RootProperty.IsConnectedSrcObject(lSource);
                });
        for (std::thread& lThread : lThreads)
            lThread.join();
        for (const int lMissed : lMisses)
            lWrong += lMissed;
    }
    EXPECT_EQ(lWrong, 0);
    lManager->Destroy();
}
