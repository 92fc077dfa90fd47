/*
 * Checks the animation curve key through its public interface and, beside it, the KFCurveKey
 * record that its implementation fills. A key forwards its calls to an implementation object that
 * static hooks make, copy and free. The value tests get these hooks from a manager created in
 * SetUp, while the later tests replace the hooks or call them directly. The hooks belong to the
 * whole process, so a test that changes them restores or empties them before it ends. Many
 * expectations are raw flags and data words, so a change in the packing shows up here.
 */
#include "ekzsdk/scene/animation/ekzanimcurvekey.h"

#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/scene/animation/ekzanimcurvekfcurvekey.h"

#include "core/liveblocks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace
{
typedef EkzAnimCurveDef D;

// Copies the bytes of the float so that a test can compare the exact data word. A float comparison
// is too weak for this: two packed 16-bit halves need not form an ordinary number, and 0.0 equals
// -0.0 although their bits differ.
EkzUInt32 Bits(float pWord)
{
    EkzUInt32 lBits;
    std::memcpy(&lBits, &pWord, sizeof(lBits));
    return lBits;
}

// The cast is unchecked, so the key must hold an EkzAnimCurveKFCurveKey; a key with no
// implementation or with one of another kind must not come here. The result refers to data inside
// the key, so later edits show through it.
const KFCurveKey& Record(const EkzAnimCurveKey& pKey)
{
    return static_cast<const EkzAnimCurveKFCurveKey*>(pKey.GetImpl())->GetKFCurveKey();
}

// Keys need the hooks that the first manager installs.
class EkzAnimCurveKeyValueTest : public ::testing::Test
{
protected:
    void SetUp() override { mManager = EkzManager::Create(); }
    void TearDown() override { mManager->Destroy(); }
    EkzManager* mManager = nullptr;
};
} // namespace

TEST_F(EkzAnimCurveKeyValueTest, DefaultKeyIsCubicAutoTimeIndependentWithThirdWeights)
{
    EkzAnimCurveKey lKey;
    ASSERT_NE(dynamic_cast<EkzAnimCurveKFCurveKey*>(lKey.GetImpl()), nullptr);
    EXPECT_EQ(lKey.GetTime(), EkzTime(0));
    EXPECT_EQ(lKey.GetValue(), 0.0f);
    EXPECT_EQ(lKey.GetInterpolation(), D::eInterpolationCubic);
    EXPECT_EQ(lKey.GetTangentMode(false), D::eTangentAuto);
    // With true the getter also returns the 0x2000 bit that a cubic auto key carries beside the
    // 0x100 of eTangentAuto; with false it gives the plain mode.
    EXPECT_EQ(lKey.GetTangentMode(true), 0x2100);
    EXPECT_EQ(lKey.GetTangentWeightMode(), D::eWeightedNone);
    EXPECT_EQ(lKey.GetTangentVelocityMode(), D::eVelocityNone);
    EXPECT_EQ(lKey.GetDataFloat(D::eRightWeight), 0.33333334f);
    EXPECT_EQ(lKey.GetDataFloat(D::eNextLeftWeight), 0.33333334f);
    EXPECT_EQ(lKey.GetDataFloat(D::eRightVelocity), 0.0f);
    EXPECT_EQ(lKey.GetDataFloat(D::eNextLeftVelocity), 0.0f);
    EXPECT_EQ(Record(lKey).mFlags, 0x2108);
    // Both 16-bit halves are 0x0D05, which is 3333, and 3333 / 9999 reads back as 0.33333334.
    EXPECT_EQ(Bits(Record(lKey).mData[2]), 0x0D050D05u);
    EXPECT_EQ(Bits(Record(lKey).mData[3]), 0u);
}

TEST_F(EkzAnimCurveKeyValueTest, DataWordsConvertThroughFixedPoint)
{
    struct Case
    {
        D::EDataIndex mIndex;
        float mSet;
        float mRead;
        int mWord;
        bool mHigh;
        EkzInt16 mStored;
    };
    // The scale is 9999 and the fraction is cut off: 0.5 gives 4999.5 and is stored as 4999.
    // Weights are also kept inside a range that excludes 0 and 1, so 1.0 is stored as 9899 and 0.0
    // as 1. Velocities are not limited to 1, as 2.0 gives 19998, and they may be negative.
    const Case lCases[] = {
        {D::eRightWeight, 1.0f, 9899 / 9999.0f, 2, false, 9899},
        {D::eRightWeight, 0.0f, 1 / 9999.0f, 2, false, 1},
        {D::eNextLeftWeight, 0.5f, 4999 / 9999.0f, 2, true, 4999},
        {D::eRightVelocity, 0.5f, 4999 / 9999.0f, 3, false, 4999},
        {D::eNextLeftVelocity, 2.0f, 19998 / 9999.0f, 3, true, 19998},
        {D::eRightVelocity, -1.0f, -1.0f, 3, false, -9999},
    };
    for (const Case& lCase : lCases)
    {
        EkzAnimCurveKey lKey;
        lKey.SetDataFloat(lCase.mIndex, lCase.mSet);
        EXPECT_EQ(lKey.GetDataFloat(lCase.mIndex), lCase.mRead) << lCase.mIndex << " " << lCase.mSet;
        EXPECT_EQ(KPriFCurveKeyAttr::GetHalf(Record(lKey).mData[lCase.mWord], lCase.mHigh), lCase.mStored);
    }
    EkzAnimCurveKey lKey;
    lKey.SetDataFloat(D::eRightWeight, 1.0f);
    EXPECT_NEAR(lKey.GetDataFloat(D::eRightWeight), 0.989999f, 1e-6);
    lKey.SetDataFloat(D::eRightWeight, 0.0f);
    EXPECT_EQ(lKey.GetDataFloat(D::eRightWeight), 0.00010001f);
}

TEST_F(EkzAnimCurveKeyValueTest, DataIndexOutsideTheKeyReadsZeroAndChangesNothing)
{
    EkzAnimCurveKey lKey;
    lKey.SetTCB(EkzTime(5), 1.0f, 0.1f, 0.2f, 0.3f);
    // Taken by value: a reference would follow the key and compare it with itself.
    const KFCurveKey lBefore = Record(lKey);
    for (int lIndex : {-1, 6, 1000, -100000})
    {
        lKey.SetDataFloat(static_cast<D::EDataIndex>(lIndex), 7.0f);
        EXPECT_EQ(lKey.GetDataFloat(static_cast<D::EDataIndex>(lIndex)), 0.0f) << lIndex;
    }
    // Under TCB the velocities are no data word of the key.
    lKey.SetDataFloat(D::eNextLeftVelocity, 7.0f);
    EXPECT_EQ(lKey.GetDataFloat(D::eNextLeftVelocity), 0.0f);
    EXPECT_EQ(std::memcmp(Record(lKey).mData, lBefore.mData, sizeof(lBefore.mData)), 0);
    EXPECT_EQ(Record(lKey).mFlags, lBefore.mFlags);
}

TEST_F(EkzAnimCurveKeyValueTest, TCBKeepsExactFloats)
{
    EkzAnimCurveKey lKey;
    lKey.SetTangentWeightMode(D::eWeightedAll);
    lKey.SetInterpolation(D::eInterpolationLinear);
    lKey.SetDataFloat(D::eRightVelocity, 0.5f);
    lKey.SetTCB(EkzTime(10), 2.0f, 0.1f, 0.2f, 0.3f);
    EXPECT_EQ(lKey.GetTime(), EkzTime(10));
    EXPECT_EQ(lKey.GetValue(), 2.0f);
    // 0x208 is 0x8 for cubic and 0x200 for TCB, with nothing left of the weight mode or of linear.
    // The last data word, which held the velocity 0.5 as 4999, is zero again.
    EXPECT_EQ(Record(lKey).mFlags, 0x208);
    EXPECT_EQ(Bits(Record(lKey).mData[3]), 0u);
    EXPECT_EQ(lKey.GetDataFloat(D::eTCBTension), 0.1f);
    EXPECT_EQ(lKey.GetDataFloat(D::eTCBContinuity), 0.2f);
    EXPECT_EQ(lKey.GetDataFloat(D::eTCBBias), 0.3f);
    // On other keys this word holds the two packed weights. On a TCB key the setter must write it
    // as one whole float: packed, 0.7 would read back as 6999 / 9999.
    lKey.SetDataFloat(D::eTCBBias, 0.7f);
    EXPECT_EQ(lKey.GetDataFloat(D::eTCBBias), 0.7f);
}

TEST_F(EkzAnimCurveKeyValueTest, FlagEditsFollowTheInterpolation)
{
    // Back to cubic resets weights and velocities and drops their modes.
    EkzAnimCurveKey lKey;
    // The key has to leave cubic first, since only a real change of interpolation back to cubic
    // brings the reset.
    lKey.SetInterpolation(D::eInterpolationLinear);
    lKey.SetTangentWeightMode(D::eWeightedAll);
    lKey.SetTangentVelocityMode(D::eVelocityRight);
    lKey.SetDataFloat(D::eRightWeight, 0.7f);
    lKey.SetDataFloat(D::eRightVelocity, 0.7f);
    lKey.SetInterpolation(D::eInterpolationCubic);
    EXPECT_EQ(lKey.GetTangentWeightMode(), D::eWeightedNone);
    EXPECT_EQ(lKey.GetTangentVelocityMode(), D::eVelocityNone);
    EXPECT_EQ(lKey.GetDataFloat(D::eRightWeight), 0.33333334f);
    EXPECT_EQ(lKey.GetDataFloat(D::eRightVelocity), 0.0f);

    // Already cubic: nothing else changes.
    lKey.SetTangentWeightMode(D::eWeightedRight);
    lKey.SetDataFloat(D::eRightWeight, 0.7f);
    lKey.SetInterpolation(D::eInterpolationCubic);
    EXPECT_EQ(lKey.GetTangentWeightMode(), D::eWeightedRight);
    EXPECT_EQ(lKey.GetDataFloat(D::eRightWeight), 6999 / 9999.0f);

    // The mask limits which weight bits change.
    lKey.SetTangentWeightMode(D::eWeightedAll, D::eWeightedNextLeft);
    // Only the next-left bit is taken from the value. The right bit was already set above, so the
    // two together read as eWeightedAll.
    EXPECT_EQ(lKey.GetTangentWeightMode(), D::eWeightedAll);

    lKey.SetTangentMode(D::eTangentUser);
    // Constant mode and tangent mode share flag bits: eConstantNext on a key with user tangents
    // makes the tangent mode read as auto and user together. The next SetTangentMode writes the
    // mode afresh.
    lKey.SetConstantMode(D::eConstantNext);
    EXPECT_EQ(lKey.GetTangentMode(true), D::eTangentAuto | D::eTangentUser);
    lKey.SetTangentMode(D::eTangentUser);
    lKey.SetBreak(true);
    EXPECT_EQ(lKey.GetTangentMode(false), D::eTangentBreak);
    EXPECT_TRUE(lKey.GetBreak());
    lKey.SetTangentMode(D::eTangentAuto);
    EXPECT_EQ(lKey.GetTangentMode(true), 0x2100);

    EkzAnimCurveKey lLinear;
    // The same eTangentAuto on a linear key gives a bare 0x100 without 0x2000, so the
    // interpolation must be set before the tangent mode for this result.
    lLinear.SetInterpolation(D::eInterpolationLinear);
    lLinear.SetTangentMode(D::eTangentAuto);
    EXPECT_EQ(lLinear.GetTangentMode(true), 0x100);

    lLinear.SetTangentVisibility(D::eTangentShowBoth);
    EXPECT_EQ(lLinear.GetTangentVisibility(), D::eTangentShowBoth);
}

TEST_F(EkzAnimCurveKeyValueTest, SetMakesACubicAutoKeyAndKeepsItsVelocityMode)
{
    EkzAnimCurveKey lKey;
    // Set keeps the velocity mode chosen here and drops the other three settings: nothing is left
    // of the weight mode, the visibility or the slope.
    lKey.SetTangentVelocityMode(D::eVelocityAll);
    lKey.SetTangentWeightMode(D::eWeightedAll);
    lKey.SetTangentVisibility(D::eTangentShowLeft);
    lKey.SetDataFloat(D::eRightSlope, 4.0f);
    lKey.Set(EkzTime(3), 1.5f);
    EXPECT_EQ(Record(lKey).mFlags, 0x2108 | D::eVelocityAll);
    EXPECT_EQ(lKey.GetDataFloat(D::eRightSlope), 0.0f);
    EXPECT_EQ(lKey.GetDataFloat(D::eRightWeight), 0.33333334f);

    EkzAnimCurveKey lConstant;
    // On a key that is not cubic, Set changes the interpolation and the velocity mode is lost with
    // it, just as when SetInterpolation goes back to cubic.
    lConstant.SetInterpolation(D::eInterpolationConstant);
    lConstant.SetTangentVelocityMode(D::eVelocityAll);
    lConstant.Set(EkzTime(3), 1.5f);
    EXPECT_EQ(Record(lConstant).mFlags, 0x2108);
}

TEST_F(EkzAnimCurveKeyValueTest, OwnTimeAndImplementationTime)
{
    // This constructor gives the time to the key alone; the record in the implementation stays at
    // 0 until Set writes both.
    EkzAnimCurveKey lKey(EkzTime(7));
    EXPECT_EQ(lKey.GetTime(), EkzTime(7));
    EXPECT_EQ(Record(lKey).mTime, EkzTime(0));
    lKey.Set(EkzTime(9), 2.0f);
    EXPECT_EQ(lKey.GetTime(), EkzTime(9));
    EXPECT_EQ(Record(lKey).mTime, EkzTime(9));

    EkzAnimCurveKey lValued(EkzTime(4), 3.0f);
    EXPECT_EQ(Record(lValued).mTime, EkzTime(4));
    EXPECT_EQ(lValued.GetValue(), 3.0f);

    // Copies own their implementation.
    EkzAnimCurveKey lCopy(lValued);
    EXPECT_NE(lCopy.GetImpl(), lValued.GetImpl());
    EXPECT_EQ(lCopy.GetTime(), EkzTime(4));
    EXPECT_EQ(lCopy.GetValue(), 3.0f);
    lCopy.SetValue(8.0f);
    EXPECT_EQ(lValued.GetValue(), 3.0f);
    lKey = lCopy;
    EXPECT_EQ(lKey.GetTime(), EkzTime(4));
    EXPECT_EQ(lKey.GetValue(), 8.0f);
    EXPECT_EQ(Record(lKey).mTime, EkzTime(4));
}

TEST_F(EkzAnimCurveKeyValueTest, TangentWeightAdjustsTheSlopeOfSmallWeights)
{
    EkzAnimCurveKey lKey;
    lKey.SetDataFloat(D::eRightSlope, 2.0f);
    lKey.SetTangentWeightAndAdjustTangent(D::eRightWeight, 0.5);
    EXPECT_EQ(lKey.GetDataFloat(D::eRightWeight), 4999 / 9999.0f);
    EXPECT_EQ(lKey.GetDataFloat(D::eRightSlope), 2.0f);
}

namespace
{
// An implementation of another kind: the keyframe-curve hooks and curves must not take it.
class OtherKey : public EkzAnimCurveKey_Impl
{
public:
    EkzAnimCurveKey_Impl& operator=(const EkzAnimCurveKey_Impl&) override { return *this; }
    void Set(EkzTime, float) override {}
    void SetTCB(EkzTime, float, float, float, float) override {}
    float GetValue() const override { return 0.0f; }
    void SetValue(float) override {}
    // A default key answers cubic, so linear tells a test that the call reached this class.
    D::EInterpolationType GetInterpolation() const override { return D::eInterpolationLinear; }
    void SetInterpolation(D::EInterpolationType) override {}
    D::ETangentMode GetTangentMode(bool) const override { return D::eTangentUser; }
    void SetTangentMode(D::ETangentMode) override {}
    D::EWeightedMode GetTangentWeightMode() const override { return D::eWeightedNone; }
    void SetTangentWeightMode(D::EWeightedMode, D::EWeightedMode) override {}
    void SetTangentWeightAndAdjustTangent(D::EDataIndex, double) override {}
    D::EVelocityMode GetTangentVelocityMode() const override { return D::eVelocityNone; }
    void SetTangentVelocityMode(D::EVelocityMode, D::EVelocityMode) override {}
    D::EConstantMode GetConstantMode() const override { return D::eConstantStandard; }
    void SetConstantMode(D::EConstantMode) override {}
    float GetDataFloat(D::EDataIndex) const override { return 0.0f; }
    void SetDataFloat(D::EDataIndex, float) override {}
    void SetTangentVisibility(D::ETangentVisibility) override {}
    D::ETangentVisibility GetTangentVisibility() const override { return D::eTangentShowNone; }
    void SetBreak(bool) override {}
    bool GetBreak() const override { return false; }
};

EkzAnimCurveKey_Impl* NewOtherKey()
{
    return new OtherKey;
}
// Counterpart of NewOtherKey: what came from new has to go through delete. Both must be installed
// together, or an object would be freed by a hook that does not match its allocator.
void DeleteOtherKey(EkzAnimCurveKey_Impl* pImpl)
{
    delete pImpl;
}
} // namespace

TEST_F(EkzAnimCurveKeyValueTest, ImplementationOfAnotherKindIsNotTakenOver)
{
    OtherKey lOther;
    EXPECT_EQ(EkzAnimCurveKFCurveKey::CopyAllocatorFct(&lOther), nullptr);
    EXPECT_EQ(EkzAnimCurveKFCurveKey::CopyAllocatorFct(nullptr), nullptr);
    EkzAnimCurveKFCurveKey::DeallocatorFct(nullptr);
    EkzAnimCurveKFCurveKey lKey;
    lKey.SetValue(4.0f);
    // The cast selects the assignment from the base class. lOther would report 0.0, so the 4.0
    // that remains shows that nothing was copied.
    lKey = static_cast<const EkzAnimCurveKey_Impl&>(lOther);
    EXPECT_EQ(lKey.GetValue(), 4.0f);
}

// Process-wide hooks: a key made while they are empty has no implementation.
TEST(EkzAnimCurveKeyHooksTest, KeyWithoutHooksReadsAsTheDefaultKey)
{
    // The hooks are saved first because they are static and outlive this test. The checks below
    // are EXPECT, not ASSERT, so a failed one still reaches the lines that put the hooks back.
    const EkzAnimCurveKey::AllocatorFct lAllocator = EkzAnimCurveKey::mAllocatorFct;
    const EkzAnimCurveKey::CopyAllocatorFct lCopyAllocator = EkzAnimCurveKey::mCopyAllocatorFct;
    const EkzAnimCurveKey::DeallocatorFct lDeallocator = EkzAnimCurveKey::mDeallocatorFct;
    EkzAnimCurveKey::SetAllocatorFct(nullptr);
    EkzAnimCurveKey::SetCopyAllocatorFct(nullptr);
    EkzAnimCurveKey::SetDeallocatorFct(nullptr);
    {
        EkzAnimCurveKey lKey(EkzTime(3), 5.0f);
        EXPECT_EQ(lKey.GetImpl(), nullptr);
        EXPECT_EQ(lKey.GetTime(), EkzTime(3));
        EXPECT_EQ(lKey.GetValue(), 0.0f);
        lKey.SetValue(2.0f);
        // SetTCB still moves the key's own time to 4, as the copy shows below, while its value and
        // tension are dropped.
        lKey.SetTCB(EkzTime(4), 1.0f, 0.1f);
        EXPECT_EQ(lKey.GetValue(), 0.0f);
        EXPECT_EQ(lKey.GetInterpolation(), D::eInterpolationCubic);
        EXPECT_EQ(lKey.GetTangentMode(true), 0x2100);
        EXPECT_EQ(lKey.GetDataFloat(D::eRightWeight), 0.33333334f);
        EkzAnimCurveKey lCopy(lKey);
        EXPECT_EQ(lCopy.GetImpl(), nullptr);
        lCopy = lKey;
        EXPECT_EQ(lCopy.GetTime(), EkzTime(4));
    }
    // Hooks of another kind are called as installed.
    EkzAnimCurveKey::SetAllocatorFct(NewOtherKey);
    EkzAnimCurveKey::SetDeallocatorFct(DeleteOtherKey);
    {
        // The block ends the life of this key before the hooks are changed back, so its
        // implementation is freed by DeleteOtherKey.
        EkzAnimCurveKey lKey;
        EXPECT_NE(dynamic_cast<OtherKey*>(lKey.GetImpl()), nullptr);
        EXPECT_EQ(lKey.GetInterpolation(), D::eInterpolationLinear);
    }
    EkzAnimCurveKey::SetAllocatorFct(lAllocator);
    EkzAnimCurveKey::SetCopyAllocatorFct(lCopyAllocator);
    EkzAnimCurveKey::SetDeallocatorFct(lDeallocator);
}

namespace
{
class EkzAnimCurveKFCurveKeyTest : public LiveBlocks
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
    // Zero shows that the refused copies left nothing allocated and that both keys were given
    // back.
    EXPECT_EQ(Live(), 0);
}

TEST(EkzAnimCurveKeyTest, SettersStoreTheProcessWideHooks)
{
    // This holds only if nothing earlier in the process left an allocator installed, so empty
    // hooks are a precondition of this test.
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
