#include "ekzsdk/core/ekzconnectionpoint.h"

#include <gtest/gtest.h>

namespace
{
typedef EkzConnectionPoint CP;

// A long list counts its end points in a few bits a slot; an end point listed more often than
// those bits hold must still be found while any of its links is left, and not after.
TEST(LinkListCounts, AnEndPointListedPastTheCountsTopIsFoundUntilItsLastLinkGoes)
{
    const int kLinks = 0xFFFF + 5;
    CP lFirst, lMany, lLast;
    for (bool lSrc : {true, false})
    {
        SCOPED_TRACE(lSrc ? "sources" : "destinations");
        CP::ConnectionList lList;
        auto lInsert = [&](int pIndex, CP* pPoint) {
            if (lSrc)
                lList.InsertSrcAt(pIndex, pPoint, EkzConnection::eData);
            else
                lList.InsertDstAt(pIndex, pPoint, EkzConnection::eData);
        };
        auto lRemove = [&](int pIndex) { lSrc ? lList.RemoveSrcAt(pIndex) : lList.RemoveDstAt(pIndex); };
        auto lCount = [&] { return lSrc ? lList.GetSrcCount() : lList.GetDstCount(); };
        auto lFind = [&](CP* pPoint) { return lSrc ? lList.FindSrc(pPoint) : lList.FindDst(pPoint); };
        auto lListed = [&](CP* pPoint) {
            return lSrc ? lList.IsConnectedSrc(pPoint) : lList.FindDst(pPoint) != -1;
        };

        lInsert(0, &lFirst);
        for (int i = 0; i < kLinks; ++i)
            lInsert(lCount(), &lMany);
        lInsert(lCount(), &lLast);
        ASSERT_EQ(kLinks + 2, lCount());
        EXPECT_EQ(1, lFind(&lMany));
        EXPECT_EQ(kLinks + 1, lFind(&lLast));

        // From the front of its run, then from the back, so that both ends of the list move.
        for (int i = 0; i < 8; ++i)
            lRemove(1);
        for (int lLeft = kLinks - 8; lLeft > 0; --lLeft)
        {
            if (lLeft == 1 || lLeft == 4 || lLeft == 0xFFFF || lLeft == 0xFFFF - 1)
            {
                ASSERT_TRUE(lListed(&lMany)) << lLeft;
                ASSERT_EQ(1, lFind(&lMany)) << lLeft;
            }
            lRemove(lLeft);
        }
        EXPECT_FALSE(lListed(&lMany));
        EXPECT_EQ(-1, lFind(&lMany));
        ASSERT_EQ(2, lCount());
        EXPECT_EQ(0, lFind(&lFirst));
        EXPECT_EQ(1, lFind(&lLast));

        // Counted again from one, the end point comes and goes as any other.
        for (int i = 0; i < 20; ++i)
            lInsert(1, &lMany);
        for (int i = 0; i < 20; ++i)
        {
            EXPECT_TRUE(lListed(&lMany)) << i;
            lRemove(1);
        }
        EXPECT_FALSE(lListed(&lMany));
        EXPECT_EQ(1, lFind(&lLast));
    }
}
} // namespace
