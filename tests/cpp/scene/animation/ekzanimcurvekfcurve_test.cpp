/*
 * Exercises animation curves whose keys live in a KFCurve engine record, through the curve's own
 * interface and by looking into that record. The fixture makes a manager, a curve and one pointer
 * to the record; tests set keys through the curve, then read flags, packed data words, events or
 * values from either side. Several keys can share one attribute record, so a number of checks make
 * sure that an edit stays with its own key. Extrapolation settings are held by the curve and
 * handed on to the record. The last test writes a curve to memory and reads it back.
 */
#include "ekzsdk/scene/animation/ekzanimcurvekfcurve.h"

#include "ekzsdk/core/arch/ekzalloc.h"
#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/core/ekzdatatypes.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzproperty.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/scene/animation/kfcurve.h"
#include "ekzsdk/scene/ekzscene.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
typedef EkzAnimCurveDef D;

EkzTime Seconds(double pSeconds)
{
    EkzTime lTime;
    lTime.SetSecondDouble(pSeconds);
    return lTime;
}

// Counts the change events that reach the engine record's listeners.
struct EventLog
{
    // Registered as a plain callback, so it is static and finds its log through pObject. The log
    // must be unregistered with the same pair before it goes out of scope, as the record is given
    // only a pointer to it.
    static void Listen(KFCurve*, KFCurveEvent* pEvent, void* pObject)
    {
        static_cast<EventLog*>(pObject)->mFlags.push_back(pEvent->mFlags);
    }
    std::vector<int> mFlags;
};

class EkzAnimCurveKFCurveTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mManager = EkzManager::Create();
        mCurve = EkzAnimCurve::Create(mManager, "Curve");
        // When this fails, gtest skips the test body, so no test runs with a null curve.
        ASSERT_NE(mCurve, nullptr);
        mRecord = mCurve->GetKFCurve();
    }
    void TearDown() override { mManager->Destroy(); }

    // Taken once: GetKFCurve hands the extrapolation over, with its events, at every call.
    KFCurve& Record() { return *mRecord; }
    // Keys with equal settings may point at one attribute, and an edit may give a key a new one.
    // Ask again after an edit instead of keeping the pointer.
    const KPriFCurveKeyAttr* Attr(int pIndex) { return Record().KeyGetAttr(pIndex); }
    // Keys at 1 s, 2 s, ... with values 1, 2, ...
    void Fill(int pCount, D::EInterpolationType pInterpolation = D::eInterpolationCubic,
              D::ETangentMode pMode = D::eTangentAuto)
    {
        mCurve->ResizeKeyBuffer(pCount);
        mCurve->KeyModifyBegin();
        // The times rise with the index, which the strict time order of the keys needs. For a
        // count of 0 the loop does not run and no key is set.
        for (int i = 0; i < pCount; ++i)
            mCurve->KeySet(i, Seconds(i + 1), static_cast<float>(i + 1), pInterpolation, pMode);
        mCurve->KeyModifyEnd();
    }

    EkzManager* mManager = nullptr;
    EkzAnimCurve* mCurve = nullptr;
    KFCurve* mRecord = nullptr;
};
} // namespace

TEST_F(EkzAnimCurveKFCurveTest, CurvesAreKeyframeCurvesOfTheCurveClass)
{
    EXPECT_NE(dynamic_cast<EkzAnimCurveKFCurve*>(mCurve), nullptr);
    EXPECT_TRUE(mCurve->Is<EkzAnimCurve>());
    EXPECT_TRUE(mCurve->Is<EkzAnimCurveKFCurve>());
    EXPECT_EQ(EkzAnimCurveBase::Create(mManager, "Base"), nullptr);
    EXPECT_EQ(EkzAnimCurve::Create(static_cast<EkzScene*>(nullptr), "None"), nullptr);
    EXPECT_EQ(EkzAnimCurve::Create(static_cast<EkzManager*>(nullptr), "None"), nullptr);

    EkzScene* lScene = EkzScene::Create(mManager, "Scene");
    EkzAnimCurve* lCurve = EkzAnimCurve::Create(lScene, "InScene");
    ASSERT_NE(lCurve, nullptr);
    EXPECT_EQ(lCurve->GetScene(), lScene);
    EXPECT_EQ(mCurve->GetScene(), nullptr);
}

TEST_F(EkzAnimCurveKFCurveTest, EmptyAndBadIndicesGiveNeutralAnswers)
{
    EXPECT_EQ(mCurve->KeyGetCount(), 0);
    // 5 s and 6 s mark the span as untouched. No key or a single key makes no interval, so
    // GetTimeInterval answers false and leaves them; with two keys it writes 1 s and 2 s.
    EkzTimeSpan lSpan(Seconds(5), Seconds(6));
    EXPECT_FALSE(mCurve->GetTimeInterval(lSpan));
    EXPECT_EQ(lSpan.GetStart(), Seconds(5));
    Fill(1);
    EXPECT_FALSE(mCurve->GetTimeInterval(lSpan));
    EXPECT_EQ(lSpan.GetStop(), Seconds(6));
    // Below the range, at the count itself and far beyond it. Reads give fixed answers that differ
    // by method: an infinite time, a weight of 0 from KeyGetRightTangentWeight, but the default
    // weight in the derivative info. The setters do nothing.
    for (int lIndex : {-1, 1, 1000})
    {
        EXPECT_EQ(mCurve->KeyGetTime(lIndex), EKZSDK_TIME_INFINITE);
        EXPECT_EQ(mCurve->KeyGetInterpolation(lIndex), D::eInterpolationCubic);
        EXPECT_EQ(mCurve->KeyGetTangentMode(lIndex), D::eTangentAuto);
        EXPECT_EQ(mCurve->KeyGetConstantMode(lIndex), D::eConstantStandard);
        EXPECT_EQ(mCurve->KeyGetValue(lIndex), 0.0f);
        EXPECT_FALSE(mCurve->KeyGetBreak(lIndex));
        EXPECT_EQ(mCurve->KeyGetLeftDerivative(lIndex), 0.0f);
        EXPECT_EQ(mCurve->KeyGetRightTangentWeight(lIndex), 0.0f);
        EXPECT_EQ(mCurve->KeyGetRightDerivativeInfo(lIndex).mWeight, D::sDEFAULT_WEIGHT);
        EkzAnimCurveKey lKey = mCurve->KeyGet(lIndex);
        EXPECT_EQ(lKey.GetTime(), EkzTime(0));
        EXPECT_EQ(lKey.GetTangentMode(true), 0x2100);
        mCurve->KeySetValue(lIndex, 9.0f);
        mCurve->KeySetTime(lIndex, Seconds(9));
        mCurve->KeySetInterpolation(lIndex, D::eInterpolationLinear);
        mCurve->KeyMultTangent(lIndex, 2.0f);
    }
    EXPECT_EQ(mCurve->KeyGetCount(), 1);
    // Nothing landed in the engine's spare record.
    EXPECT_EQ(KFCurve::InternalSafeGuard()->mValue, 0.0f);
    EXPECT_EQ(KFCurve::InternalSafeGuard()->mTime, EkzTime(0));
    EXPECT_EQ(KFCurve::InternalSafeGuard()->mAttr, nullptr);

    Fill(2);
    EXPECT_TRUE(mCurve->GetTimeInterval(lSpan));
    EXPECT_EQ(lSpan.GetStart(), Seconds(1));
    EXPECT_EQ(lSpan.GetStop(), Seconds(2));
}

TEST_F(EkzAnimCurveKFCurveTest, WithoutRecordEverythingIsNeutral)
{
    EkzAnimCurveKFCurve* lCurve = static_cast<EkzAnimCurveKFCurve*>(mCurve);
    // From here on the curve has no record, so the calls below must cope with null. KeyAdd answers
    // 0 here, not the -1 it gives for a key without data, so a 0 alone does not prove that a key
    // was added.
    lCurve->SetKFCurve(nullptr);
    EXPECT_EQ(mCurve->GetKFCurve(), nullptr);
    EkzAnimCurveKey lKey(Seconds(1), 1.0f);
    EXPECT_EQ(mCurve->KeyAdd(Seconds(1), lKey), 0);
    EXPECT_FALSE(mCurve->KeySet(0, lKey));
    mCurve->KeySet(0, Seconds(1), 1.0f);
    mCurve->KeySetTCB(0, Seconds(1), 1.0f);
    EXPECT_EQ(mCurve->KeyGetCount(), 0);
    EXPECT_EQ(mCurve->KeyFind(Seconds(1)), -1.0);
    EXPECT_EQ(mCurve->Evaluate(Seconds(1)), 0.0f);
    EXPECT_FALSE(mCurve->KeyScaleValue(2.0f));
    EXPECT_FALSE(mCurve->Store(nullptr));
    EXPECT_EQ(lCurve->GetColor(), nullptr);
    mCurve->SetPostExtrapolation(EkzAnimCurveBase::eRepetition);
    EXPECT_EQ(mCurve->GetPostExtrapolation(), EkzAnimCurveBase::eRepetition);
    EXPECT_EQ(mCurve->GetValue(), 0.0f);
}

TEST_F(EkzAnimCurveKFCurveTest, FullKeySetBuildsTheWholeAttribute)
{
    Fill(2);
    EXPECT_EQ(Attr(0)->mFlags, 0x2108);
    mCurve->KeySet(1, Seconds(2), 5.0f, D::eInterpolationLinear, D::eTangentAuto);
    EXPECT_EQ(mCurve->KeyGetTangentMode(1, true), 0x100);
    EXPECT_EQ(mCurve->KeyGetInterpolation(1), D::eInterpolationLinear);
    // 1.0 and 0.0 are the weights, 2.0 and -1.0 the velocities. The weights are kept inside their
    // range and land in word 2 as 9899 and 1; the velocities land in word 3 as 2.0 * 9999 = 19998
    // and as -9999.
    mCurve->KeySet(0, Seconds(1), 2.0f, D::eInterpolationCubic, D::eTangentUser, 0.5f, -0.5f, D::eWeightedAll,
                   1.0f, 0.0f, 2.0f, -1.0f);
    const KPriFCurveKeyAttr* lAttr = Attr(0);
    EXPECT_EQ(lAttr->mFlags, 0x8 | 0x400 | 0x3000000);
    EXPECT_EQ(lAttr->mData[0], 0.5f);
    EXPECT_EQ(lAttr->mData[1], -0.5f);
    EXPECT_EQ(KPriFCurveKeyAttr::GetHalf(lAttr->mData[2], false), 9899);
    EXPECT_EQ(KPriFCurveKeyAttr::GetHalf(lAttr->mData[2], true), 1);
    EXPECT_EQ(KPriFCurveKeyAttr::GetHalf(lAttr->mData[3], false), 19998);
    EXPECT_EQ(KPriFCurveKeyAttr::GetHalf(lAttr->mData[3], true), -9999);
    EXPECT_EQ(mCurve->KeyGetValue(0), 2.0f);

    // Past the count the key is refused; at the count it is appended.
    mCurve->KeySet(3, Seconds(4), 4.0f);
    EXPECT_EQ(mCurve->KeyGetCount(), 2);
    mCurve->KeySet(2, Seconds(3), 3.0f);
    EXPECT_EQ(mCurve->KeyGetCount(), 3);
    EXPECT_EQ(mCurve->KeyGetTime(2), Seconds(3));
    EXPECT_EQ(mCurve->KeyGetValue(2), 3.0f);
    EXPECT_TRUE(Record().CheckCurve());
}

TEST_F(EkzAnimCurveKFCurveTest, AppendsIntoAFullBufferNeverWriteTheSpareRecord)
{
    // A buffer exactly full: every append must grow it by one.
    for (int lCount : {0, 42, 43})
    {
        mCurve->KeyClear();
        Fill(lCount);
        // Cuts the buffer to the keys it holds, so the append at lCount finds no free slot. The
        // TCB append after it is a second path that has to make room for its own key.
        Record().KeyShrink();
        ASSERT_EQ(mCurve->KeyGetCount(), lCount);
        mCurve->KeySet(lCount, Seconds(lCount + 1), 100.0f);
        mCurve->KeySetTCB(lCount + 1, Seconds(lCount + 2), 200.0f, 0.1f, 0.2f, 0.3f);
        ASSERT_EQ(mCurve->KeyGetCount(), lCount + 2) << lCount;
        EXPECT_EQ(mCurve->KeyGetValue(lCount), 100.0f);
        EXPECT_EQ(mCurve->KeyGetValue(lCount + 1), 200.0f);
        EXPECT_EQ(mCurve->KeyGetTime(lCount + 1), Seconds(lCount + 2));
        EXPECT_EQ(KFCurve::InternalSafeGuard()->mValue, 0.0f);
        EXPECT_EQ(KFCurve::InternalSafeGuard()->mTime, EkzTime(0));
        EXPECT_TRUE(Record().CheckCurve());
    }
}

TEST_F(EkzAnimCurveKFCurveTest, KeySetTCBLeavesExactlyTheTCBFlags)
{
    Fill(2);
    // Starts from a user key with weight bits and velocities, so leftovers would show: with 0x400
    // or 0x3000000 kept, the flags would not be 0x208, and word 3 would not be zero.
    mCurve->KeySet(0, Seconds(1), 1.0f, D::eInterpolationCubic, D::eTangentUser, 0.0f, 0.0f, D::eWeightedAll,
                   0.5f, 0.5f, 0.5f, 0.5f);
    mCurve->KeySetTCB(0, Seconds(1), 7.0f, 0.1f, 0.2f, 0.3f);
    const KPriFCurveKeyAttr* lAttr = Attr(0);
    EXPECT_EQ(lAttr->mFlags, 0x208);
    EXPECT_EQ(lAttr->mData[0], 0.1f);
    EXPECT_EQ(lAttr->mData[1], 0.2f);
    EXPECT_EQ(lAttr->mData[2], 0.3f);
    EXPECT_EQ(lAttr->mData[3], 0.0f);
    EXPECT_EQ(mCurve->KeyGet(0).GetDataFloat(D::eTCBBias), 0.3f);
    EXPECT_EQ(mCurve->KeyGetValue(0), 7.0f);
}

TEST_F(EkzAnimCurveKFCurveTest, FlagEditsNeverReachKeysSharingTheAttribute)
{
    Fill(3, D::eInterpolationCubic, D::eTangentUser);
    // Merges equal attributes in the given range of keys. The ASSERT makes sure that keys 0 and 1
    // really share one, as the checks that follow would prove nothing otherwise.
    Record().KeyAttrShrink(0, 2);
    ASSERT_EQ(Attr(0), Attr(1));
    mCurve->KeySetTangentMode(1, D::eTangentAuto);
    EXPECT_EQ(mCurve->KeyGetTangentMode(1, true), 0x2100);
    EXPECT_EQ(mCurve->KeyGetTangentMode(0, true), D::eTangentUser);
    EXPECT_EQ(mCurve->KeyGetTangentMode(2, true), D::eTangentUser);

    mCurve->KeySetTangentMode(1, D::eTangentUser);
    mCurve->KeySetRightDerivative(0, 2.0f);
    mCurve->KeySetRightDerivative(1, 2.0f);
    Record().KeyAttrShrink(0, 2);
    ASSERT_EQ(Attr(0), Attr(1));
    mCurve->KeyMultTangent(1, 3.0f);
    // 2 times 3 gives 6 for key 1, while key 0 must keep 2: the edit needs an attribute of its own
    // before it writes.
    EXPECT_EQ(mCurve->KeyGetRightDerivative(1), 6.0f);
    EXPECT_EQ(mCurve->KeyGetRightDerivative(0), 2.0f);

    // Each edit, on keys that share or not.
    mCurve->KeySetInterpolation(0, D::eInterpolationLinear);
    mCurve->KeySetBreak(1, true);
    mCurve->KeySetConstantMode(2, D::eConstantNext);
    EXPECT_EQ(mCurve->KeyGetInterpolation(0), D::eInterpolationLinear);
    EXPECT_EQ(mCurve->KeyGetInterpolation(1), D::eInterpolationCubic);
    EXPECT_TRUE(mCurve->KeyGetBreak(1));
    EXPECT_FALSE(mCurve->KeyGetBreak(0));
    EXPECT_EQ(mCurve->KeyGetConstantMode(2), D::eConstantNext);
    EXPECT_EQ(mCurve->KeyGetConstantMode(0), D::eConstantStandard);
    EXPECT_TRUE(Record().CheckCurve());

    // The pool's default record is never changed in place.
    mCurve->KeyClear();
    // Keys added by time alone take the default attribute with flags 0x2108. It belongs to the
    // pool, so writing the linear interpolation straight into it would change key 1 and whatever
    // other keys use it.
    mCurve->KeyAdd(Seconds(1));
    mCurve->KeyAdd(Seconds(2));
    mCurve->KeySetInterpolation(0, D::eInterpolationLinear);
    EXPECT_EQ(mCurve->KeyGetInterpolation(1), D::eInterpolationCubic);
    EXPECT_EQ(KFCurve::smGlobalKeyAttrMemoryPool->GetDefaultAttr()->mFlags, 0x2108);
}

TEST_F(EkzAnimCurveKFCurveTest, InterpolationBackToCubicResetsWeights)
{
    Fill(2);
    // A linear key may carry weight bits and weights of 0.5. Going to cubic clears the 0x3000000
    // bits, which the mask below covers, and puts the stored weight back from 4999 to 3333, a
    // third of 9999.
    mCurve->KeySet(0, Seconds(1), 1.0f, D::eInterpolationLinear, D::eTangentAuto, 0.0f, 0.0f, D::eWeightedAll,
                   0.5f, 0.5f);
    mCurve->KeySetInterpolation(0, D::eInterpolationCubic);
    EXPECT_EQ(Attr(0)->mFlags & 0x33000000, 0);
    EXPECT_EQ(KPriFCurveKeyAttr::GetHalf(Attr(0)->mData[2], false), 3333);
}

TEST_F(EkzAnimCurveKFCurveTest, KeyMultTangentFollowsTheTangentMode)
{
    // One segment per row: mMode belongs to key 0 and mNextMode to key 1, and the two slopes start
    // at 1.0 and 2.0 before mFactor is applied. mEvent says whether listeners must hear of the
    // edit.
    struct Case
    {
        D::EInterpolationType mInterpolation;
        D::ETangentMode mMode;
        D::ETangentMode mNextMode;
        float mFactor;
        float mRight;
        float mNextLeft;
        bool mEvent;
    };
    // Key 0 stores both slopes of its segment, but the next-left one follows the mode of key 1. So
    // auto followed by user turns 1.0 and 2.0 into 1.0 and 4.0, and auto on both sides changes
    // nothing. TCB words are no slopes, a linear key is left alone, and a factor of 1 makes no
    // change; these cases must stay silent.
    const Case lCases[] = {
        {D::eInterpolationCubic, D::eTangentUser, D::eTangentUser, 2.0f, 2.0f, 4.0f, true},
        {D::eInterpolationCubic, D::eTangentBreak, D::eTangentAuto, 2.0f, 2.0f, 4.0f, true},
        {D::eInterpolationCubic, D::eTangentAuto, D::eTangentUser, 2.0f, 1.0f, 4.0f, true},
        {D::eInterpolationCubic, D::eTangentAuto, D::eTangentAuto, 2.0f, 1.0f, 2.0f, false},
        {D::eInterpolationCubic, D::eTangentTCB, D::eTangentUser, 2.0f, 1.0f, 2.0f, false},
        {D::eInterpolationCubic, D::eTangentUser, D::eTangentUser, 1.0f, 1.0f, 2.0f, false},
        {D::eInterpolationLinear, D::eTangentUser, D::eTangentUser, 2.0f, 1.0f, 2.0f, false},
    };
    for (const Case& lCase : lCases)
    {
        mCurve->KeyClear();
        mCurve->KeySet(0, Seconds(1), 0.0f, lCase.mInterpolation, lCase.mMode, 1.0f, 2.0f);
        mCurve->KeySet(1, Seconds(2), 0.0f, D::eInterpolationCubic, lCase.mNextMode);
        EventLog lLog;
        // Registered after the keys are built, so that only KeyMultTangent can fill the log, and
        // removed before lLog ends with this round of the loop.
        Record().CallbackRegister(EventLog::Listen, &lLog);
        mCurve->KeyMultTangent(0, lCase.mFactor);
        Record().CallbackUnregister(EventLog::Listen, &lLog);
        EXPECT_EQ(Attr(0)->mData[0], lCase.mRight) << lCase.mMode;
        EXPECT_EQ(Attr(0)->mData[1], lCase.mNextLeft) << lCase.mMode;
        EXPECT_EQ(!lLog.mFlags.empty(), lCase.mEvent) << lCase.mMode;
    }
}

TEST_F(EkzAnimCurveKFCurveTest, KeysGoInAndComeOutByValue)
{
    EkzAnimCurveKey lKey;
    lKey.SetTCB(Seconds(2), 3.0f, 0.1f, 0.2f, 0.3f);
    EXPECT_EQ(mCurve->KeyAdd(Seconds(1), lKey), 0);
    EXPECT_EQ(mCurve->KeyGetTime(0), Seconds(1)); // the given time, not the key's own
    EXPECT_EQ(mCurve->KeyAdd(Seconds(3)), 1);
    EXPECT_EQ(Attr(1)->mFlags, 0x2108);
    EkzAnimCurveKey lOut = mCurve->KeyGet(0);
    EXPECT_EQ(lOut.GetTime(), Seconds(1));
    EXPECT_EQ(lOut.GetValue(), 3.0f);
    EXPECT_EQ(lOut.GetTangentMode(), D::eTangentTCB);
    EXPECT_EQ(lOut.GetDataFloat(D::eTCBContinuity), 0.2f);

    // KeySet keeps the strict time order and appends at the count.
    lKey.Set(Seconds(5), 5.0f);
    // 5 s at index 0 would lie behind key 1 at 3 s, so the order check refuses it. Index 2 is the
    // count and appends; index 4 would leave a gap after the third key.
    EXPECT_FALSE(mCurve->KeySet(0, lKey));
    EXPECT_TRUE(mCurve->KeySet(2, lKey));
    EXPECT_EQ(mCurve->KeyGetCount(), 3);
    EXPECT_FALSE(mCurve->KeySet(4, lKey));
    EkzAnimCurveKFCurveKey& lData = *static_cast<EkzAnimCurveKFCurveKey*>(lKey.GetImpl());
    EkzAnimCurveKFCurve* lCurve = static_cast<EkzAnimCurveKFCurve*>(mCurve);
    // Index 3 is the count again, but this key has the same 5 s as the last one, and equal times
    // are refused too.
    EXPECT_FALSE(lCurve->KeySet(3, lData));
    // lData is the implementation inside lKey, so the value is changed in place. Index 2 accepts
    // it because it replaces the key with the same time instead of following it.
    lData.GetKFCurveKey().mValue = 6.0f;
    EXPECT_TRUE(lCurve->KeySet(2, lData));
    EXPECT_EQ(mCurve->KeyGetValue(2), 6.0f);
}

namespace
{
// A key base that carries no key data.
class BareKey : public EkzAnimCurveKeyBase
{
};
} // namespace

TEST_F(EkzAnimCurveKFCurveTest, KeysWithoutKeyDataAreRefused)
{
    Fill(1);
    BareKey lBare;
    EXPECT_EQ(mCurve->KeyAdd(Seconds(5), lBare), -1);
    EXPECT_FALSE(mCurve->KeySet(0, lBare));

    const EkzAnimCurveKey::AllocatorFct lAllocator = EkzAnimCurveKey::mAllocatorFct;
    // The hook is empty only while lEmpty is built and is put back before the ASSERT can leave the
    // test; keys made later need it.
    EkzAnimCurveKey::SetAllocatorFct(nullptr);
    EkzAnimCurveKey lEmpty(Seconds(5), 5.0f);
    EkzAnimCurveKey::SetAllocatorFct(lAllocator);
    ASSERT_EQ(lEmpty.GetImpl(), nullptr);
    EXPECT_EQ(mCurve->KeyAdd(Seconds(5), lEmpty), -1);
    EXPECT_FALSE(mCurve->KeySet(0, lEmpty));
    EXPECT_EQ(mCurve->KeyGetCount(), 1);
    EXPECT_EQ(mCurve->KeyGetValue(0), 1.0f);
}

TEST_F(EkzAnimCurveKFCurveTest, ValueEditsRaiseKeyValueEvents)
{
    Fill(2);
    EventLog lLog;
    Record().CallbackRegister(EventLog::Listen, &lLog);
    mCurve->KeySetValue(0, 4.0f);
    mCurve->KeyIncValue(0, 1.0f);
    mCurve->KeyMultValue(0, 2.0f);
    Record().CallbackUnregister(EventLog::Listen, &lLog);
    EXPECT_EQ(mCurve->KeyGetValue(0), 10.0f);
    ASSERT_EQ(lLog.mFlags.size(), 3u);
    for (int lFlags : lLog.mFlags)
        EXPECT_EQ(lFlags & 0x2010, 0x2010);

    // A full KeySet that only moves the value still tells the listeners.
    Record().CallbackRegister(EventLog::Listen, &lLog);
    mCurve->KeySet(0, Seconds(1), 20.0f);
    mCurve->KeySet(0, Seconds(1), 10.0f);
    Record().CallbackUnregister(EventLog::Listen, &lLog);
    ASSERT_EQ(lLog.mFlags.size(), 5u);
    // Entry 4 is the second of the two new events, as the log still holds the first three. Beside
    // the 0x2010 checked above, 0x4000 is required here.
    EXPECT_EQ(lLog.mFlags[4] & 0x6010, 0x6010);

    EXPECT_TRUE(mCurve->KeyScaleValue(0.5f));
    EXPECT_EQ(mCurve->KeyGetValue(0), 5.0f);
    EXPECT_TRUE(mCurve->KeyScaleValueAndTangent(3.0f));
    EXPECT_EQ(mCurve->KeyGetValue(1), 3.0f);
    EXPECT_TRUE(mCurve->KeyRemove(0));
    EXPECT_EQ(mCurve->KeyGetCount(), 1);
}

TEST_F(EkzAnimCurveKFCurveTest, ExtrapolationReachesTheRecordInItsLowBits)
{
    // 2 to the power 32 plus 5: the curve returns the full count, while the record gets the low 32
    // bits, which are 5.
    const unsigned long lBig = (1ul << 32) + 5;
    mCurve->SetPreExtrapolation(EkzAnimCurveBase::eMirrorRepetition);
    mCurve->SetPreExtrapolationCount(lBig);
    mCurve->SetPostExtrapolation(EkzAnimCurveBase::eRepetition);
    mCurve->SetPostExtrapolationCount(3);
    EXPECT_EQ(mCurve->GetPreExtrapolationCount(), lBig);
    EXPECT_EQ(mCurve->GetPostExtrapolation(), EkzAnimCurveBase::eRepetition);
    EXPECT_EQ(mCurve->GetPostExtrapolationCount(), 3u);
    EXPECT_EQ(Record().GetPreExtrapolation(), 3);
    EXPECT_EQ(Record().GetPreExtrapolationCount(), 5);
    EXPECT_EQ(Record().GetPostExtrapolation(), 2);
    EXPECT_EQ(Record().GetPostExtrapolationCount(), 3);
    // Values outside the enumeration are stored as given.
    mCurve->SetPostExtrapolation(static_cast<EkzAnimCurveBase::EExtrapolationType>(9));
    EXPECT_EQ(Record().GetPostExtrapolation(), 9);
}

// The settings share the object's extras with what else few curves hold: each stays whichever
// came first, and settings taken back to the defaults by a copy leave the rest.
TEST_F(EkzAnimCurveKFCurveTest, ExtrapolationKeepsBesideUserDataWhicheverCameFirst)
{
    typedef EkzAnimCurveBase B;
    int lData = 0;
    EkzAnimCurve* lDataFirst = EkzAnimCurve::Create(mManager, "DataFirst");
    ASSERT_NE(lDataFirst, nullptr);
    lDataFirst->SetUserDataPtr(5, &lData);
    lDataFirst->SetPostExtrapolation(B::eKeepSlope);
    mCurve->SetPreExtrapolationCount(4);
    mCurve->SetUserDataPtr(5, &lData);
    EXPECT_EQ(lDataFirst->GetUserDataPtr(5), &lData);
    EXPECT_EQ(mCurve->GetUserDataPtr(5), &lData);
    EXPECT_EQ(lDataFirst->GetPostExtrapolation(), B::eKeepSlope);
    EXPECT_EQ(mCurve->GetPreExtrapolationCount(), 4u);
    EXPECT_EQ(mCurve->GetPostExtrapolation(), B::eConstant);

    EkzAnimCurve* lFresh = EkzAnimCurve::Create(mManager, "Fresh");
    ASSERT_NE(lFresh, nullptr);
    mCurve->Copy(*lFresh);
    EXPECT_EQ(mCurve->GetPreExtrapolationCount(), 0u);
    EXPECT_EQ(mCurve->GetUserDataPtr(5), &lData);
    // A setting must be storable again after the copy took them all back to the defaults, and it
    // must still reach the record.
    mCurve->SetPostExtrapolationCount(2);
    EXPECT_EQ(mCurve->GetPostExtrapolationCount(), 2u);
    EXPECT_EQ(Record().GetPostExtrapolationCount(), 2);
    EXPECT_EQ(mCurve->GetUserDataPtr(5), &lData);
    lDataFirst->Copy(*mCurve);
    EXPECT_EQ(lDataFirst->GetPostExtrapolation(), B::eConstant);
    EXPECT_EQ(lDataFirst->GetPostExtrapolationCount(), 2u);
    EXPECT_EQ(lDataFirst->GetUserDataPtr(5), &lData);
}

// The settings back at their defaults read as defaults, and a copy from a curve that never left
// them takes this curve back to them, the record included.
TEST_F(EkzAnimCurveKFCurveTest, ExtrapolationBackAtTheDefaultsCopiesAsTheDefaults)
{
    typedef EkzAnimCurveBase B;
    EkzAnimCurve* lPlain = EkzAnimCurve::Create(mManager, "Plain");
    EXPECT_EQ(lPlain->GetPreExtrapolation(), B::eConstant);
    EXPECT_EQ(lPlain->GetPostExtrapolation(), B::eConstant);
    EXPECT_EQ(lPlain->GetPreExtrapolationCount(), 0u);
    EXPECT_EQ(lPlain->GetPostExtrapolationCount(), 0u);
    // Setting the defaults on a plain curve still reaches the record.
    lPlain->GetKFCurve()->SetPostExtrapolation(B::eKeepSlope);
    lPlain->SetPostExtrapolation(B::eConstant);
    EXPECT_EQ(lPlain->GetKFCurve()->GetPostExtrapolation(), B::eConstant);

    mCurve->SetPreExtrapolation(B::eRepetition);
    mCurve->SetPostExtrapolationCount(7);
    mCurve->SetPreExtrapolation(B::eConstant);
    EXPECT_EQ(mCurve->GetPreExtrapolation(), B::eConstant);
    EXPECT_EQ(mCurve->GetPostExtrapolationCount(), 7u);
    mCurve->SetPostExtrapolation(B::eMirrorRepetition);
    mCurve->SetPreExtrapolationCount(2);
    lPlain->Copy(*mCurve);
    EXPECT_EQ(lPlain->GetPostExtrapolation(), B::eMirrorRepetition);
    EXPECT_EQ(lPlain->GetPreExtrapolationCount(), 2u);
    EXPECT_EQ(lPlain->GetPostExtrapolationCount(), 7u);

    EkzAnimCurve* lFresh = EkzAnimCurve::Create(mManager, "Fresh");
    mCurve->Copy(*lFresh);
    EXPECT_EQ(mCurve->GetPreExtrapolation(), B::eConstant);
    EXPECT_EQ(mCurve->GetPostExtrapolation(), B::eConstant);
    EXPECT_EQ(mCurve->GetPreExtrapolationCount(), 0u);
    EXPECT_EQ(mCurve->GetPostExtrapolationCount(), 0u);
    // Record() uses the pointer taken in SetUp. Calling GetKFCurve here would hand the settings
    // over by itself and hide whether Copy had done so.
    EXPECT_EQ(Record().GetPostExtrapolation(), B::eConstant);
    EXPECT_EQ(Record().GetPostExtrapolationCount(), 0);
    EkzAnimCurve* lClone = static_cast<EkzAnimCurve*>(lPlain->Clone());
    ASSERT_NE(lClone, nullptr);
    EXPECT_EQ(lClone->GetPostExtrapolation(), B::eMirrorRepetition);
    EXPECT_EQ(lClone->GetPostExtrapolationCount(), 7u);
}

TEST_F(EkzAnimCurveKFCurveTest, EvaluationForwardsToTheRecord)
{
    Fill(3);
    mCurve->KeySet(1, Seconds(2), 2.0f, D::eInterpolationLinear);
    // Passed in and out as a hint from one call to the next. The record is asked without it, so
    // equal results show that the hint does not change a value.
    int lLast = 0;
    for (double lSeconds : {0.5, 1.0, 1.5, 2.5, 3.0, 4.0})
    {
        EXPECT_EQ(mCurve->Evaluate(Seconds(lSeconds), &lLast), Record().Evaluate(Seconds(lSeconds)));
        EXPECT_EQ(mCurve->EvaluateLeftDerivative(Seconds(lSeconds)),
                  Record().EvaluateLeftDerivative(Seconds(lSeconds)));
        EXPECT_EQ(mCurve->EvaluateRightDerivative(Seconds(lSeconds)),
                  Record().EvaluateRightDerivative(Seconds(lSeconds)));
    }
    EXPECT_EQ(mCurve->EvaluateIndex(1.5), Record().EvaluateIndex(1.5));
    // The result is an index with a fraction: 1.5 s lies halfway between key 0 at 1 s and key 1 at
    // 2 s. For the next check, the linear key 1 gives 2 + 0.5 * (3 - 2) = 2.5 at 2.5 s.
    EXPECT_EQ(mCurve->KeyFind(Seconds(1.5)), 0.5);
    EXPECT_EQ(mCurve->Evaluate(Seconds(2.5)), 2.5f);
}

TEST_F(EkzAnimCurveKFCurveTest, CopiesTakeSettingsAndKeys)
{
    Fill(3);
    mCurve->SetPostExtrapolation(EkzAnimCurveBase::eKeepSlope);
    mCurve->SetValue(4.5f);
    EkzAnimCurve* lCopy = EkzAnimCurve::Create(mManager, "Copy");
    lCopy->CopyFrom(*mCurve, false);
    EXPECT_EQ(lCopy->KeyGetCount(), 0);
    EXPECT_EQ(lCopy->GetPostExtrapolation(), EkzAnimCurveBase::eKeepSlope);
    EXPECT_EQ(lCopy->GetValue(), 4.5f);
    lCopy->Copy(*mCurve);
    ASSERT_EQ(lCopy->KeyGetCount(), 3);
    EXPECT_EQ(lCopy->KeyGetValue(2), 3.0f);
    EXPECT_EQ(lCopy->GetKFCurve()->GetPostExtrapolation(), 4);
    // A copy onto itself must keep its keys, which a copy that first cleared its target would
    // lose.
    lCopy->CopyFrom(*lCopy);
    EXPECT_EQ(lCopy->KeyGetCount(), 3);

    EkzAnimCurve* lClone = static_cast<EkzAnimCurve*>(mCurve->Clone());
    ASSERT_NE(lClone, nullptr);
    EXPECT_EQ(lClone->KeyGetCount(), 3);
    EXPECT_NE(lClone->GetKFCurve(), mCurve->GetKFCurve());
    EXPECT_EQ(lClone->GetPostExtrapolation(), EkzAnimCurveBase::eKeepSlope);
}

TEST_F(EkzAnimCurveKFCurveTest, StaticValueIsTheAnimatedChannel)
{
    EkzScene* lScene = EkzScene::Create(mManager, "Scene");
    EkzProperty lChannel = EkzProperty::Create(lScene, EkzFloatDT, "X");
    const float lValue = 2.5f;
    ASSERT_TRUE(lChannel.Set(&lValue, eEkzFloat));
    mCurve->SetValue(7.0f);
    EXPECT_EQ(mCurve->GetValue(0), 7.0f);
    // From here GetValue(0) and SetValue go to the connected property. The 7.0 stays in the
    // record, and GetValue(1) still returns it, as there is no second channel.
    ASSERT_TRUE(lChannel.ConnectSrcObject(mCurve));
    EXPECT_EQ(mCurve->GetValue(0), 2.5f);
    mCurve->SetValue(1.25f);
    float lRead = 0.0f;
    lChannel.Get(&lRead, eEkzFloat);
    EXPECT_EQ(lRead, 1.25f);
    EXPECT_EQ(Record().GetValue(), 7.0f);
    EXPECT_EQ(mCurve->GetValue(1), 7.0f);
}

namespace
{
typedef std::vector<unsigned char> Bytes;

// Writes the curve as one AnimationCurve field into memory and returns the bytes. The result is
// empty when ProjectCreate fails or ProjectClose hands back no buffer.
Bytes StoreCurve(EkzAnimCurve& pCurve, bool pLegacy)
{
    EkzStatus lStatus;
    EkzIO lIO(EkzIO::BinaryLarge, lStatus);
    lIO.Ekz7Support(true);
    EkzIOFileHeaderInfo lInfo;
    lInfo.mFileVersion = 7700;
    Bytes lOut;
    if (!lIO.ProjectCreate(EkzMalloc(1), 0, nullptr, true, false, &lInfo))
        return lOut;
    lIO.FieldWriteBegin("AnimationCurve");
    lIO.FieldWriteBlockBegin();
    EXPECT_TRUE(pCurve.Store(&lIO, pLegacy)) << lStatus.GetErrorString();
    lIO.FieldWriteBlockEnd();
    lIO.FieldWriteEnd();
    void* lResult = nullptr;
    size_t lSize = 0;
    lIO.ProjectClose(&lResult, &lSize);
    // The buffer handed back by ProjectClose has to be freed here, so its bytes are copied into
    // lOut first.
    if (lResult)
        lOut.assign(static_cast<unsigned char*>(lResult), static_cast<unsigned char*>(lResult) + lSize);
    EkzFree(lResult);
    return lOut;
}

// Reads the curve back, or only the key-block version of the record when no curve is given.
bool RetrieveCurve(Bytes& pBytes, EkzAnimCurve* pCurve, int* pKeyVersion = nullptr)
{
    EkzStatus lStatus;
    EkzIO lIO(EkzIO::BinaryLarge, lStatus);
    lIO.Ekz7Support(true);
    bool lResult = false;
    // Each step runs only if the one before it succeeded. On a failure, or without a curve, the
    // result stays false; ProjectClose runs in either case.
    if (lIO.ProjectOpen(pBytes.data(), pBytes.size(), nullptr, false, true, nullptr) &&
        lIO.FieldReadBegin("AnimationCurve") && lIO.FieldReadBlockBegin())
    {
        if (pKeyVersion)
            *pKeyVersion = lIO.FieldReadI("KeyVer", 0);
        if (pCurve)
            lResult = pCurve->Retrieve(&lIO);
        EXPECT_TRUE(lStatus) << lStatus.GetErrorString();
        lIO.FieldReadBlockEnd();
    }
    lIO.ProjectClose();
    return lResult;
}
} // namespace

TEST_F(EkzAnimCurveKFCurveTest, StoredCurveReadsBackKeyByKey)
{
    // The three keys use the data words differently: user slopes with packed weights, whole TCB
    // floats, and a constant key. The time gaps of 1 s and 2 s differ as well.
    mCurve->KeySet(0, Seconds(1), 1.0f, D::eInterpolationCubic, D::eTangentUser, 0.5f, -0.5f, D::eWeightedAll,
                   0.25f, 0.75f);
    mCurve->KeySetTCB(1, Seconds(2), 3.0f, 0.1f, 0.2f, 0.3f);
    mCurve->KeySet(2, Seconds(4), -2.0f, D::eInterpolationConstant);
    mCurve->SetPreExtrapolation(EkzAnimCurveBase::eMirrorRepetition);
    mCurve->SetPreExtrapolationCount(2);
    mCurve->SetPostExtrapolation(EkzAnimCurveBase::eMirrorRepetition);
    mCurve->SetPostExtrapolationCount(7);
    ASSERT_EQ(mCurve->KeyGetCount(), 3);
    for (bool lLegacy : {false, true})
    {
        Bytes lBytes = StoreCurve(*mCurve, lLegacy);
        EkzAnimCurve* lRead = EkzAnimCurve::Create(mManager, "Read");
        int lVersion = 0;
        // This pass gives no curve and so returns false, which is why only the version is looked
        // at. The second pass opens the bytes anew and reads the keys.
        RetrieveCurve(lBytes, nullptr, &lVersion);
        ASSERT_TRUE(RetrieveCurve(lBytes, lRead));
        EXPECT_EQ(lVersion, lLegacy ? 4007 : 4009);
        ASSERT_EQ(lRead->KeyGetCount(), 3);
        for (int i = 0; i < 3; ++i)
        {
            const KFCurveKey lA = mCurve->GetKFCurve()->KeyGet(i);
            const KFCurveKey lB = lRead->GetKFCurve()->KeyGet(i);
            EXPECT_EQ(lA.mTime, lB.mTime) << i;
            EXPECT_EQ(lA.mValue, lB.mValue) << i;
            EXPECT_EQ(lA.mFlags, lB.mFlags) << i;
            // Compared as bytes, since a word with two packed halves has no meaning as a float.
            EXPECT_EQ(std::memcmp(lA.mData, lB.mData, sizeof(lA.mData)), 0) << i;
        }
        EXPECT_EQ(lRead->GetPreExtrapolation(), EkzAnimCurveBase::eMirrorRepetition);
        EXPECT_EQ(lRead->GetPreExtrapolationCount(), 2u);
        EXPECT_EQ(lRead->GetPostExtrapolation(), EkzAnimCurveBase::eMirrorRepetition);
        EXPECT_EQ(lRead->GetPostExtrapolationCount(), 7u);
        // 9 s lies past the last key at 4 s, so this value depends on the post extrapolation that
        // was read back.
        EXPECT_EQ(lRead->Evaluate(Seconds(9)), mCurve->Evaluate(Seconds(9)));
        lRead->Destroy();
    }
}
