#include "ekzsdk/scene/animation/ekzanimcurvekfcurve.h"

#include "core/liveblocks.h"

#include <gtest/gtest.h>

namespace
{
class EkzAnimCurveKFCurveKeyTest : public LiveBlocks
{
};

// Another implementation, which the keyframe-curve copy must not take for its own.
class OtherKey : public EkzAnimCurveKey_Impl
{
};
} // namespace

TEST_F(EkzAnimCurveKFCurveKeyTest, HooksMakeCopyAndFreeKeyframeCurveKeys)
{
    EkzAnimCurveKey_Impl* lKey = EkzAnimCurveKFCurveKey::AllocatorFct();
    ASSERT_NE(dynamic_cast<EkzAnimCurveKFCurveKey*>(lKey), nullptr);
    EXPECT_EQ(Live(), 1);

    EkzAnimCurveKey_Impl* lCopy = EkzAnimCurveKFCurveKey::CopyAllocatorFct(lKey);
    ASSERT_NE(dynamic_cast<EkzAnimCurveKFCurveKey*>(lCopy), nullptr);
    EXPECT_NE(lCopy, lKey);
    EXPECT_EQ(Live(), 2);

    OtherKey lOther;
    EXPECT_EQ(EkzAnimCurveKFCurveKey::CopyAllocatorFct(&lOther), nullptr);
    EXPECT_EQ(EkzAnimCurveKFCurveKey::CopyAllocatorFct(nullptr), nullptr);

    EkzAnimCurveKFCurveKey::DeallocatorFct(lCopy);
    EkzAnimCurveKFCurveKey::DeallocatorFct(lKey);
    EkzAnimCurveKFCurveKey::DeallocatorFct(nullptr);
    EXPECT_EQ(Live(), 0);
}

TEST(EkzAnimCurveKeyTest, SettersStoreTheProcessWideHooks)
{
    EXPECT_EQ(EkzAnimCurveKey::mAllocatorFct, nullptr);
    EkzAnimCurveKey::SetAllocatorFct(EkzAnimCurveKFCurveKey::AllocatorFct);
    EkzAnimCurveKey::SetCopyAllocatorFct(EkzAnimCurveKFCurveKey::CopyAllocatorFct);
    EkzAnimCurveKey::SetDeallocatorFct(EkzAnimCurveKFCurveKey::DeallocatorFct);
    EXPECT_EQ(EkzAnimCurveKey::mAllocatorFct, &EkzAnimCurveKFCurveKey::AllocatorFct);
    EXPECT_EQ(EkzAnimCurveKey::mCopyAllocatorFct, &EkzAnimCurveKFCurveKey::CopyAllocatorFct);
    EXPECT_EQ(EkzAnimCurveKey::mDeallocatorFct, &EkzAnimCurveKFCurveKey::DeallocatorFct);
    EkzAnimCurveKey::SetAllocatorFct(nullptr);
    EkzAnimCurveKey::SetCopyAllocatorFct(nullptr);
    EkzAnimCurveKey::SetDeallocatorFct(nullptr);
    EXPECT_EQ(EkzAnimCurveKey::mAllocatorFct, nullptr);
}
