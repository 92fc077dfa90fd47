#include "ekzsdk/utils/ekzusernotification.h"

#include "core/liveblocks.h"
#include "ekzsdk/core/ekzmanager.h"

#include <gtest/gtest.h>

namespace
{
// Tells when it is destroyed, so that a test can see the virtual destructor run.
class WatchedNotification : public EkzUserNotification
{
public:
    WatchedNotification(EkzManager* pManager, bool& pDestroyed)
        : EkzUserNotification(pManager, "log.txt", "session"), mDestroyed(pDestroyed)
    {
    }
    ~WatchedNotification() override { mDestroyed = true; }

private:
    bool& mDestroyed;
};

WatchedNotification* MakeNotification(EkzManager* pManager, bool& pDestroyed)
{
    return new (EkzMalloc(sizeof(WatchedNotification))) WatchedNotification(pManager, pDestroyed);
}

typedef AllLiveBlocks EkzUserNotificationTest;
} // namespace

TEST_F(EkzUserNotificationTest, DestroyFreesTheManagersNotificationAndForgetsIt)
{
    EkzManager* lManager = EkzManager::Create();
    // Nothing to destroy: neither a null manager nor one without a notification is a fault.
    EkzUserNotification::Destroy(nullptr);
    EkzUserNotification::Destroy(lManager);
    EXPECT_EQ(lManager->GetUserNotification(), nullptr);

    bool lDestroyed = false;
    WatchedNotification* lNotification = MakeNotification(lManager, lDestroyed);
    lManager->SetUserNotification(lNotification);
    EXPECT_EQ(lManager->GetUserNotification(), lNotification);
    EkzUserNotification::Destroy(lManager);
    EXPECT_TRUE(lDestroyed);
    EXPECT_EQ(lManager->GetUserNotification(), nullptr);
    lManager->Destroy();
    EXPECT_EQ(Live(), 0);
}

TEST_F(EkzUserNotificationTest, TheManagerDestroysOnlyTheNotificationItHoldsLast)
{
    EkzManager* lManager = EkzManager::Create();
    bool lFirstDestroyed = false;
    bool lSecondDestroyed = false;
    WatchedNotification* lFirst = MakeNotification(lManager, lFirstDestroyed);
    lManager->SetUserNotification(lFirst);
    // Replacing it hands the first one back to the caller.
    lManager->SetUserNotification(MakeNotification(lManager, lSecondDestroyed));
    lManager->Destroy();
    EXPECT_TRUE(lSecondDestroyed);
    EXPECT_FALSE(lFirstDestroyed);

    lFirst->~WatchedNotification();
    EkzFree(lFirst);
    EXPECT_EQ(Live(), 0);
}
