#include "ekzsdk/core/ekzconnectionpoint.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{
typedef EkzConnectionPoint CP;

// A list's stamp must read differently after each change of that list, however many changes of
// other lists came between the two reads, including runs that bring a short counter back to
// where it was.
TEST(LinkListStamps, AChangeOfAListAlwaysReadsAsANewStamp)
{
    const int kGaps[] = {0, 1, 15, 16, 17, 48, 1 << 15, (1 << 16) + 1};
    CP lA, lB, lC;
    CP::ConnectionList lOther;
    // One change of some other list.
    auto lElsewhere = [&] {
        if (lOther.GetSrcCount() == 0)
            lOther.AddSrc(&lA, EkzConnection::eData);
        else
            lOther.RemoveSrcAt(0);
    };
    struct Edit
    {
        const char* mName;
        bool mSrc;
        std::function<void(CP::ConnectionList&)> mDo;
    };
    const std::vector<Edit> lEdits = {
        {"add source", true, [&](CP::ConnectionList& pList) { pList.AddSrc(&lC, EkzConnection::eData); }},
        {"remove source", true, [](CP::ConnectionList& pList) { pList.RemoveSrcAt(0); }},
        {"move source", true, [](CP::ConnectionList& pList) { pList.MoveSrc(0, 1); }},
        {"add destination", false, [&](CP::ConnectionList& pList) { pList.AddDst(&lC, EkzConnection::eData); }},
        {"remove destination", false, [](CP::ConnectionList& pList) { pList.RemoveDstAt(0); }},
        {"clear sources", true, [](CP::ConnectionList& pList) { pList.Clear(); }},
        {"clear destinations", false, [](CP::ConnectionList& pList) { pList.Clear(); }},
    };
    for (const Edit& lEdit : lEdits)
    {
        for (int lGap : kGaps)
        {
            SCOPED_TRACE(::testing::Message() << lEdit.mName << " after " << lGap << " other changes");
            CP::ConnectionList lList;
            lList.AddSrc(&lA, EkzConnection::eData);
            lList.AddSrc(&lB, EkzConnection::eData);
            lList.AddDst(&lA, EkzConnection::eData);
            auto lStamp = [&] { return lEdit.mSrc ? lList.GetSrcStamp() : lList.GetDstStamp(); };
            const EkzUInt64 lBefore = lStamp();
            EXPECT_NE(0u, lBefore);
            for (int i = 0; i < lGap; ++i)
                lElsewhere();
            lEdit.mDo(lList);
            const EkzUInt64 lAfter = lStamp();
            EXPECT_NE(lBefore, lAfter);
            EXPECT_NE(0u, lAfter);
            // Read again with nothing changed anywhere, it stands.
            EXPECT_EQ(lAfter, lStamp());
        }
    }
}

// The point's flags lie right after its lists: no edit of the lists may touch them.
TEST(LinkListStamps, FlagsOfAPointStandThroughEditsOfItsLists)
{
    const EkzUInt32 kAccepts = CP::eAcceptsSources | CP::eAcceptsDestinations;
    // Every bit but those that make a view of the point.
    const EkzUInt32 kFlags[] = {kAccepts, kAccepts | 0x80000000u, 0xFFFFFFFFu & ~EkzUInt32(CP::eSubConnectPoint | CP::eCacheOwned)};
    for (EkzUInt32 lFlags : kFlags)
    {
        SCOPED_TRACE(lFlags);
        CP lSrc, lDst, lThird;
        lSrc.SetFlags(lFlags);
        lDst.SetFlags(lFlags);
        ASSERT_TRUE(CP::ConnectConnect(&lSrc, &lDst, EkzConnection::eData));
        ASSERT_TRUE(CP::ConnectConnect(&lThird, &lSrc, EkzConnection::eData));
        ASSERT_TRUE(CP::ConnectConnect(&lThird, &lDst, EkzConnection::eData));
        EXPECT_EQ(lFlags, lSrc.GetFlags());
        EXPECT_EQ(lFlags, lDst.GetFlags());
        lDst.MoveSrcAt(0, 1);
        ASSERT_TRUE(CP::DisconnectConnect(&lSrc, &lDst));
        lSrc.DisconnectAllSrc();
        EXPECT_EQ(lFlags, lSrc.GetFlags());
        EXPECT_EQ(lFlags, lDst.GetFlags());
        EXPECT_EQ(nullptr, lSrc.GetUserData());
        EXPECT_EQ(0, lSrc.GetSrcCount());
        EXPECT_EQ(0, lSrc.GetDstCount());
        EXPECT_EQ(1, lDst.GetSrcCount());
    }
}
} // namespace
