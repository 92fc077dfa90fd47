#ifndef EKZ_TESTS_SCENE_ANIMATION_KFCURVEFIXTURE_H
#define EKZ_TESTS_SCENE_ANIMATION_KFCURVEFIXTURE_H

#include "ekzsdk/scene/animation/kfcurve.h"

#include "core/liveblocks.h"

#include <gtest/gtest.h>

#include <vector>

// The process-wide pools set up for each test; every block taken from the hooks must be back
// at the end.
class KFCurvePoolsTest : public AllLiveBlocks
{
protected:
    void SetUp() override
    {
        AllLiveBlocks::SetUp();
        KFCurve::AllocateGlobals();
    }
    void TearDown() override
    {
        KFCurve::FreeGlobals();
        EXPECT_EQ(Live(), 0);
        AllLiveBlocks::TearDown();
    }
};

// A curve on the pools.
class KFCurveFixture : public KFCurvePoolsTest
{
protected:
    static EkzTime Seconds(double pSeconds)
    {
        EkzTime lTime;
        lTime.SetSecondDouble(pSeconds);
        return lTime;
    }

    void SetUp() override
    {
        KFCurvePoolsTest::SetUp();
        mCurve = KFCurveCreate();
    }
    void TearDown() override
    {
        if (mCurve)
            mCurve->Destroy();
        KFCurvePoolsTest::TearDown();
    }

    // Appends a key after the last one; weights and velocities are fixed-point halves.
    int Append(double pSeconds, float pValue, int pFlags, float pWord0 = 0.0f, float pWord1 = 0.0f,
               EkzInt16 pRightWeight = 3333, EkzInt16 pNextLeftWeight = 3333, EkzInt16 pRightVelocity = 0,
               EkzInt16 pNextLeftVelocity = 0)
    {
        KFCurveKey lKey;
        lKey.mTime = Seconds(pSeconds);
        lKey.mValue = pValue;
        lKey.mFlags = pFlags;
        lKey.mData[0] = pWord0;
        lKey.mData[1] = pWord1;
        lKey.mData[2] = KPriFCurveKeyAttr::MakeHalves(pRightWeight, pNextLeftWeight);
        lKey.mData[3] = KPriFCurveKeyAttr::MakeHalves(pRightVelocity, pNextLeftVelocity);
        const int lIndex = mCurve->KeyGetCount();
        mCurve->ResizeKeyBuffer(lIndex + 1);
        EXPECT_TRUE(mCurve->KeySet(lIndex, lKey));
        return lIndex;
    }

    // Events as delivered.
    static void Record(KFCurve*, KFCurveEvent* pEvent, void* pObject)
    {
        static_cast<std::vector<KFCurveEvent>*>(pObject)->push_back(*pEvent);
    }
    void Listen() { mCurve->CallbackRegister(Record, &mEvents); }

    KFCurve* mCurve = nullptr;
    std::vector<KFCurveEvent> mEvents;
};

#endif
