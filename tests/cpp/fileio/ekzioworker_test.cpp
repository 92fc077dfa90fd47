#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/fileio/ekzioworker.h"

#include <gtest/gtest.h>

namespace
{
bool gsSeenOnWorker = false;

bool RecordThread(void*, EkzDocument*)
{
    gsSeenOnWorker = EkzIOWorker::IsAnyWorkerThread();
    return true;
}
} // namespace

TEST(EkzIOWorkerTest, TellsItsProcessFromOtherThreads)
{
    EkzIOWorker lWorker;
    EkzStatus lStatus;
    EXPECT_FALSE(EkzIOWorker::IsAnyWorkerThread());
    ASSERT_TRUE(lWorker.Start(&RecordThread, nullptr, nullptr, lStatus));
    lWorker.Wait();
    bool lResult = false;
    EXPECT_FALSE(lWorker.Poll(lResult));
    EXPECT_TRUE(lResult);
    EXPECT_TRUE(gsSeenOnWorker);
    EXPECT_FALSE(EkzIOWorker::IsAnyWorkerThread());
}
