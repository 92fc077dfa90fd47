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

TEST_F(EkzUserNotificationTest, ThePredefinedEntriesStartMutedAndDetailsAreKeptOnceEach)
{
    EkzManager* lManager = EkzManager::Create();
    {
        EkzUserNotification lNotification(lManager, "", "");
        // Nothing is readable before the accumulator starts.
        EXPECT_EQ(lNotification.GetNbEntries(), -1);
        EXPECT_EQ(lNotification.GetNbDetails(), -1);
        EXPECT_EQ(lNotification.GetEntry(0), nullptr);
        EkzAccumulatorEntry* lAE = reinterpret_cast<EkzAccumulatorEntry*>(&lNotification);
        EXPECT_EQ(lNotification.GetDetail(0, lAE), 0);
        EXPECT_EQ(lAE, nullptr);

        lNotification.InitAccumulator();
        struct Row
        {
            int mID;
            EkzAccumulatorEntry::EClass mClass;
            const char* mName;
        };
        // In the order they are added: 7 before 6.
        const Row lRows[] = {
            {0, EkzAccumulatorEntry::eError, "BindPose - Invalid BindPose"},
            {1, EkzAccumulatorEntry::eError, "BindPose - Invalid Argument"},
            {2, EkzAccumulatorEntry::eWarning, "BindPose - Incomplete BindPose [nodes parents]"},
            {3, EkzAccumulatorEntry::eWarning, "BindPose - Incomplete BindPose [link nodes]"},
            {4, EkzAccumulatorEntry::eWarning, "BindPose - Incomplete BindPose [link nodes parents]"},
            {5, EkzAccumulatorEntry::eWarning, "BindPose - Mismatched Matrices"},
            {7, EkzAccumulatorEntry::eWarning, "Reading or writing file."},
            {6, EkzAccumulatorEntry::eWarning, "Embed Media:"},
        };
        ASSERT_EQ(lNotification.GetNbEntries(), 8);
        for (int i = 0; i < 8; ++i)
        {
            const EkzAccumulatorEntry* lEntry = lNotification.GetEntryAt(i);
            ASSERT_NE(lEntry, nullptr);
            EXPECT_EQ(lEntry, lNotification.GetEntry(lRows[i].mID));
            EXPECT_EQ(lEntry->GetClass(), lRows[i].mClass);
            EXPECT_STREQ(lEntry->GetName().Buffer(), lRows[i].mName);
            EXPECT_TRUE(lEntry->IsMuted());
            EXPECT_EQ(lEntry->GetDetailsCount(), 0);
        }
        EXPECT_STREQ(lNotification.GetEntry(1)->GetDescription().Buffer(), "The pRoot pointer is NULL.");
        EXPECT_EQ(lNotification.GetEntryAt(8), nullptr);
        EXPECT_EQ(lNotification.GetEntryAt(-1), nullptr);

        // A detail unmutes its entry; an equal text is stored once, each occurrence recorded.
        EXPECT_EQ(lNotification.AddDetail(EkzUserNotification::eBindPoseRelativeMatrix, EkzString("neck")),
                  0);
        EXPECT_EQ(lNotification.AddDetail(EkzUserNotification::eBindPoseRelativeMatrix, EkzString("neck")),
                  1);
        EXPECT_EQ(lNotification.AddDetail(EkzUserNotification::eBindPoseRelativeMatrix, EkzString("arm")), 2);
        EXPECT_EQ(lNotification.AddDetail(EkzUserNotification::eBindPoseInvalidRoot), 3);
        EXPECT_EQ(lNotification.AddDetail(EkzUserNotification::eBindPoseInvalidRoot,
                                          static_cast<const EkzNode*>(nullptr)),
                  -1);
        EXPECT_EQ(lNotification.AddDetail(-1, EkzString("x")), -1);
        EXPECT_EQ(lNotification.AddDetail(EkzUserNotification::eFileIONotifyMaterial, EkzString("x")), -1);
        const EkzAccumulatorEntry* lMatrices =
            lNotification.GetEntry(EkzUserNotification::eBindPoseRelativeMatrix);
        EXPECT_FALSE(lMatrices->IsMuted());
        ASSERT_EQ(lMatrices->GetDetailsCount(), 2);
        EXPECT_STREQ(lMatrices->GetDetail(1)->Buffer(), "arm");
        EXPECT_EQ(lMatrices->GetDetail(2), nullptr);
        EXPECT_EQ(lNotification.GetNbDetails(), 4);
        // The repeated text has no detail of its own.
        EXPECT_EQ(lNotification.GetDetail(1, lAE), -1);
        EXPECT_EQ(lAE, lMatrices);
        EXPECT_EQ(lNotification.GetDetail(2, lAE), 1);
        EXPECT_EQ(lNotification.GetDetail(3, lAE), -1);
        EXPECT_EQ(lAE, lNotification.GetEntry(EkzUserNotification::eBindPoseInvalidRoot));
        EXPECT_EQ(lNotification.GetDetail(4, lAE), -2);
        EXPECT_EQ(lAE, nullptr);

        // An id already present keeps its entry; a new one joins muted.
        EXPECT_EQ(lNotification.AddEntry(0, "other", "other", EkzAccumulatorEntry::eInformation), 0);
        EXPECT_STREQ(lNotification.GetEntry(0)->GetName().Buffer(), "BindPose - Invalid BindPose");
        EXPECT_EQ(lNotification.AddEntry(EkzUserNotification::eFileIONotifyMaterial, "Material",
                                         "Materials:", EkzAccumulatorEntry::eWarning),
                  EkzUserNotification::eFileIONotifyMaterial);
        EXPECT_EQ(lNotification.GetNbEntries(), 9);
        EXPECT_EQ(lNotification.AddDetail(EkzUserNotification::eFileIONotifyMaterial, EkzString("m")), 4);

        lNotification.ClearAccumulator();
        EXPECT_EQ(lNotification.GetNbEntries(), -1);
        lNotification.InitAccumulator();
        EXPECT_EQ(lNotification.GetNbDetails(), 0);
        // Left initialised with details: the destructor frees them.
        lNotification.AddDetail(2, EkzString("chest"));
    }
    // Create makes the manager's notification once; Destroy frees it.
    EkzUserNotification* lMade = EkzUserNotification::Create(lManager, "", "session");
    ASSERT_NE(lMade, nullptr);
    EXPECT_EQ(EkzUserNotification::Create(lManager, "other", "other"), lMade);
    EXPECT_EQ(lMade->GetNbEntries(), 8);
    EXPECT_EQ(EkzUserNotification::Create(nullptr, "", ""), nullptr);
    lManager->Destroy();
    EXPECT_EQ(Live(), 0);
}
