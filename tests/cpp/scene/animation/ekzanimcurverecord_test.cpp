// The engine record a curve is made with lives in the curve's own block; a record handed over later
// lives apart and is the curve's to free.
#include "ekzsdk/scene/animation/ekzanimcurvekfcurve.h"

#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/scene/animation/kfcurve.h"

#include "core/liveblocks.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
EkzTime Seconds(double pSeconds)
{
    EkzTime lTime;
    lTime.SetSecondDouble(pSeconds);
    return lTime;
}

// pObject must point to an int that outlives the registration: the tests pass a local counter and
// destroy the curve before that local goes. Events without the destroy flag are not counted.
void Destroyed(KFCurve*, KFCurveEvent* pEvent, void* pObject)
{
    if (pEvent->mFlags & KFCurveEvent::eEventDestroy)
        ++*static_cast<int*>(pObject);
}

class EkzAnimCurveRecordTest : public AllLiveBlocks
{
protected:
    void SetUp() override
    {
        // The base fixture is set up before the manager exists and torn down after it is gone, so
        // the manager's whole life lies inside the base's.
        AllLiveBlocks::SetUp();
        mManager = EkzManager::Create();
        // The first curve leaves what its class keeps for all the others.
        Keyed(100)->Destroy();
    }
    void TearDown() override
    {
        mManager->Destroy();
        AllLiveBlocks::TearDown();
    }
    // A curve with keys enough to take blocks of their own.
    EkzAnimCurveKFCurve* Keyed(int pKeys)
    {
        // Key i sits at i seconds with value i, so a test can tell keys apart by value alone: key
        // 49 holds 49.0. KeySet fills slots that already exist, which is why the buffer is resized
        // first. The caller destroys the curve.
        EkzAnimCurveKFCurve* lCurve = EkzAnimCurveKFCurve::Create(mManager, "Curve");
        lCurve->ResizeKeyBuffer(pKeys);
        lCurve->KeyModifyBegin();
        for (int i = 0; i < pKeys; ++i)
            lCurve->KeySet(i, Seconds(i), static_cast<float>(i));
        lCurve->KeyModifyEnd();
        return lCurve;
    }

    EkzManager* mManager = nullptr;
};
} // namespace

TEST_F(EkzAnimCurveRecordTest, ARecordReplacedOrDroppedIsTakenDownOnceAndEveryBlockComesBack)
{
    struct Row
    {
        const char* mName;
        bool mGiven;
    };
    const Row lRows[] = {{"replaced by a record given", true}, {"dropped", false}};
    for (const Row& lRow : lRows)
    {
        SCOPED_TRACE(lRow.mName);
        // Counted after SetUp has made and destroyed one curve, so blocks the class keeps are
        // already in this number and do not look like a leak at the end of the row.
        const int lBefore = Live();
        EkzAnimCurveKFCurve* lCurve = Keyed(100);
        KFCurve* lOwn = lCurve->GetKFCurve();
        ASSERT_NE(lOwn, nullptr);
        EXPECT_TRUE(lOwn->IsHeldByAnimCurve());
        int lDestroyed = 0;
        lOwn->CallbackRegister(Destroyed, &lDestroyed);

        KFCurve* lGiven = lRow.mGiven ? KFCurveCreate() : nullptr;
        if (lGiven)
            lGiven->KeyAppendFast(Seconds(1), 5.0f);
        lCurve->SetKFCurve(lGiven);
        // The curve's first record cannot be freed apart from the curve, yet it has to announce
        // its end as soon as it is replaced or dropped. The count must still be 1 once the curve
        // itself is gone.
        EXPECT_EQ(lDestroyed, 1);
        EXPECT_EQ(lCurve->GetKFCurve(), lGiven);
        EXPECT_EQ(lCurve->KeyGetCount(), lGiven ? 1 : 0);
        if (lGiven)
        {
            EXPECT_TRUE(lGiven->IsHeldByAnimCurve());
            EXPECT_EQ(lCurve->Evaluate(Seconds(1)), 5.0f);
        }
        // Handing the curve what it holds changes nothing.
        lCurve->SetKFCurve(lGiven);
        // Taking the old record down before comparing it with the new one would leave the curve
        // holding a dead record here. The dropped row passes null over null.
        EXPECT_EQ(lCurve->GetKFCurve(), lGiven);
        lCurve->Destroy();
        EXPECT_EQ(lDestroyed, 1);
        // The test never destroys lGiven, so the count returns to lBefore only if the curve freed
        // it.
        EXPECT_EQ(Live(), lBefore);
    }
}

TEST_F(EkzAnimCurveRecordTest, GivenRecordsFollowOneAnotherAndEachIsTakenDownOnce)
{
    const int lBefore = Live();
    EkzAnimCurveKFCurve* lCurve = Keyed(100);
    KFCurve* lFirst = KFCurveCreate();
    KFCurve* lSecond = KFCurveCreate();
    int lDestroyed[2] = {0, 0};
    lFirst->CallbackRegister(Destroyed, &lDestroyed[0]);
    lSecond->CallbackRegister(Destroyed, &lDestroyed[1]);
    lFirst->KeyAppendFast(Seconds(1), 5.0f);
    lSecond->KeyAppendFast(Seconds(1), 7.0f);
    lSecond->KeyAppendFast(Seconds(2), 8.0f);

    lCurve->SetKFCurve(lFirst);
    EXPECT_EQ(lCurve->GetKFCurve(), lFirst);
    EXPECT_EQ(lCurve->KeyGetCount(), 1);
    lCurve->SetKFCurve(lSecond);
    // The first record ends at the replacement, while the curve lives on; putting it off until the
    // curve's Destroy would leave this at 0.
    EXPECT_EQ(lDestroyed[0], 1);
    EXPECT_EQ(lCurve->GetKFCurve(), lSecond);
    EXPECT_EQ(lCurve->KeyGetCount(), 2);
    EXPECT_EQ(lCurve->Evaluate(Seconds(2)), 8.0f);
    lCurve->SetKFCurve(nullptr);
    EXPECT_EQ(lDestroyed[1], 1);
    EXPECT_EQ(lCurve->GetKFCurve(), nullptr);
    EXPECT_EQ(lCurve->KeyGetCount(), 0);
    // A curve without record copies nothing in and gives nothing out.
    EkzAnimCurveKFCurve* lSource = Keyed(3);
    lCurve->CopyFrom(*lSource);
    EXPECT_EQ(lCurve->GetKFCurve(), nullptr);
    lSource->Destroy();
    lCurve->Destroy();
    EXPECT_EQ(lDestroyed[0], 1);
    EXPECT_EQ(lDestroyed[1], 1);
    EXPECT_EQ(Live(), lBefore);
}

TEST_F(EkzAnimCurveRecordTest, ClonesAndCopiesHoldRecordsOfTheirOwn)
{
    EkzAnimCurveKFCurve* lSource = Keyed(50);
    EkzAnimCurveKFCurve* lClone = static_cast<EkzAnimCurveKFCurve*>(lSource->Clone());
    ASSERT_NE(lClone, nullptr);
    EkzAnimCurveKFCurve* lCopy = EkzAnimCurveKFCurve::Create(mManager, "Copy");
    // lCopy already has a record of its own, so this covers copying into an existing curve, where
    // Clone covers making a new one.
    lCopy->Copy(*lSource);
    std::vector<EkzAnimCurveKFCurve*> lCurves = {lClone, lCopy};
    for (EkzAnimCurveKFCurve* lCurve : lCurves)
    {
        ASSERT_NE(lCurve->GetKFCurve(), nullptr);
        EXPECT_NE(lCurve->GetKFCurve(), lSource->GetKFCurve());
        EXPECT_EQ(lCurve->KeyGetCount(), 50);
        EXPECT_EQ(lCurve->KeyGetValue(49), 49.0f);
    }
    // Edits of one reach none of the others, and each takes its keys down alone.
    lSource->KeySetValue(10, -1.0f);
    EXPECT_EQ(lClone->KeyGetValue(10), 10.0f);
    EXPECT_EQ(lCopy->KeyGetValue(10), 10.0f);
    lSource->Destroy();
    EXPECT_EQ(lClone->KeyGetValue(49), 49.0f);
    lClone->KeyClear();
    EXPECT_EQ(lCopy->KeyGetCount(), 50);
    lClone->Destroy();
    lCopy->Destroy();
}
