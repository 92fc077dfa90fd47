/*
 * Checks what adding, appending, inserting, moving and removing keys does to a KFCurve, seen
 * through its indices, times, values, events and shared attributes. The tests build keys on the
 * fixture's mCurve, edit them and read the result back by index; Fill gives a key its index as
 * value, so the value still tells which key it was after indices have shifted. One storage rule
 * stands behind many cases: the slope and weight on the left side of a key are kept in the
 * attribute of the key before it, so an edit that takes a key away has to hand that data on.
 * Several tests also call CheckCurve after the edits.
 */
#include "ekzsdk/scene/animation/kfcurve.h"

#include "scene/animation/kfcurvefixture.h"

#include <gtest/gtest.h>

namespace
{
const int kCubicUser = 0x408;
// Differs from kCubicUser only in bit 0x800. Tests that compare one side of a key before and after
// an edit use it.
const int kCubicBreak = 0xC08;
const int kLinear = 0x004;

class KFCurveEditTest : public KFCurveFixture
{
protected:
    // The time is left unset because KeyAdd takes it as a separate argument. The third data word
    // packs two 16-bit halves, both 3333, the same pair a key added without settings receives.
    KFCurveKey Key(float pValue, int pFlags = kCubicUser, float pWord0 = 0.0f, float pWord1 = 0.0f)
    {
        KFCurveKey lKey;
        lKey.mValue = pValue;
        lKey.mFlags = pFlags;
        lKey.mData[0] = pWord0;
        lKey.mData[1] = pWord1;
        lKey.mData[2] = KPriFCurveKeyAttr::MakeHalves(3333, 3333);
        return lKey;
    }
    // Keys at 0, 1, 2, ... seconds whose value is their index.
    void Fill(int pCount, int pFlags = kCubicUser)
    {
        // The two data words grow with the index, 0.3 and -0.3 for key 3, so a tangent taken from
        // the wrong key shows up as a different number.
        for (int i = 0; i < pCount; ++i)
            Append(i, static_cast<float>(i), pFlags, 0.1f * i, -0.1f * i);
    }
    // Strict: two keys at the same time make it false. With no key or one key the loop does not
    // run and the answer is true.
    bool TimesIncrease() const
    {
        for (int i = 1; i < mCurve->KeyGetCount(); ++i)
            if (!(mCurve->KeyGetTime(i - 1) < mCurve->KeyGetTime(i)))
                return false;
        return true;
    }
};

// Compares one side of a key before and after an edit. The weight gets an absolute tolerance of
// 1e-4, while the two flags must match exactly.
void ExpectSameSide(const KFCurveTangeantInfo& pA, const KFCurveTangeantInfo& pB)
{
    EXPECT_FLOAT_EQ(pA.mDerivative, pB.mDerivative);
    EXPECT_NEAR(pA.mWeight, pB.mWeight, 1e-4);
    EXPECT_EQ(pA.mWeighted, pB.mWeighted);
    EXPECT_EQ(pA.mHasVelocity, pB.mHasVelocity);
}
} // namespace

TEST_F(KFCurveEditTest, AddPlacesKeysInTimeOrder)
{
    // One key object is reused for the four adds with only its value changed. The values read back
    // at the end show that a stored key does not follow later changes to the object.
    KFCurveKey lKey = Key(1.0f);
    EXPECT_EQ(mCurve->KeyAdd(Seconds(2.0), lKey), 0);
    lKey.mValue = 0.0f;
    EXPECT_EQ(mCurve->KeyAdd(Seconds(1.0), lKey), 0);
    lKey.mValue = 3.0f;
    EXPECT_EQ(mCurve->KeyAdd(Seconds(3.0), lKey), 2);
    lKey.mValue = 1.5f;
    int lLast = -1;
    // The times are now 1, 2 and 3 s, so 2.5 s lands at index 2 and pushes the 3 s key to index 3.
    // The position variable starts at -1, no valid index, and comes back as the index of the new
    // key.
    EXPECT_EQ(mCurve->KeyAdd(Seconds(2.5), lKey, &lLast), 2);
    EXPECT_EQ(lLast, 2);
    ASSERT_EQ(mCurve->KeyGetCount(), 4);
    const float lValues[] = {0.0f, 1.0f, 1.5f, 3.0f};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(mCurve->KeyGetValue(i), lValues[i]);
    EXPECT_TRUE(TimesIncrease());
    EXPECT_TRUE(mCurve->CheckCurve());
}

TEST_F(KFCurveEditTest, AddAtAnExistingTimeOverwritesThatKey)
{
    Fill(3);
    // Listening starts after the keys are filled in, so mEvents holds only what the edit under
    // test reports.
    Listen();
    KFCurveKey lKey = Key(9.0f, kLinear);
    EXPECT_EQ(mCurve->KeyAdd(Seconds(1.0), lKey), 1);
    EXPECT_EQ(mCurve->KeyGetCount(), 3);
    EXPECT_EQ(mCurve->KeyGetValue(1), 9.0f);
    EXPECT_EQ(mCurve->KeyGetAttr(1)->mFlags, kLinear);
    // An overwrite may report events, but none of them may carry the key-added flag, since
    // listeners would otherwise count a key that does not exist.
    for (const KFCurveEvent& lEvent : mEvents)
        EXPECT_FALSE(lEvent.mFlags & KFCurveEvent::eEventKeyAdded);
}

TEST_F(KFCurveEditTest, AddRecordsTheNewKey)
{
    Fill(2);
    Listen();
    KFCurveKey lKey = Key(5.0f);
    mCurve->KeyAdd(Seconds(0.5), lKey);
    ASSERT_FALSE(mEvents.empty());
    // The flags are gathered over all events, so the test does not depend on whether the add is
    // reported in one event or in several. Only the last event has to name index 1.
    int lFlags = 0;
    for (const KFCurveEvent& lEvent : mEvents)
        lFlags |= lEvent.mFlags;
    EXPECT_EQ(lFlags & 0xE810, 0xE810);
    EXPECT_EQ(mEvents.back().mFirstIndex, 1);
}

TEST_F(KFCurveEditTest, KeysCrossBlockBoundaries)
{
    // A block holds 42 keys, so this fills block 0 exactly. The next key, at index 42, has to open
    // block 1.
    Fill(42);
    KFCurveKey lKey = Key(42.0f);
    EXPECT_EQ(mCurve->KeyAdd(Seconds(42.0), lKey), 42);
    EXPECT_EQ(mCurve->GetLastBlock(), 1);
    lKey.mValue = -1.0f;
    // Adding in front shifts all 43 keys by one slot, which makes one key cross from block 0 into
    // block 1. Key i then holds the value i - 1.
    EXPECT_EQ(mCurve->KeyAdd(Seconds(-1.0), lKey), 0);
    ASSERT_EQ(mCurve->KeyGetCount(), 44);
    // Old key 41 (the last slot of block 0) now starts block 1.
    EXPECT_EQ(mCurve->InternalPriKeyGetPtr(42)->mValue, 41.0f);
    for (int i = 0; i < 44; ++i)
        ASSERT_EQ(mCurve->KeyGetValue(i), static_cast<float>(i - 1)) << i;
    EXPECT_TRUE(TimesIncrease());
    EXPECT_TRUE(mCurve->CheckCurve());
}

TEST_F(KFCurveEditTest, AddWithoutAKeyTakesTheCurveValueAndDefaultSettings)
{
    mCurve->SetValue(4.0f);
    // With no key in the curve, the value at 1 s is the curve's own value, 4.
    EXPECT_EQ(mCurve->KeyAdd(Seconds(1.0)), 0);
    EXPECT_EQ(mCurve->KeyGetValue(0), 4.0f);
    const KFCurveKey lKey = mCurve->KeyGet(0);
    EXPECT_EQ(lKey.mFlags, 0x2108);
    EXPECT_EQ(KPriFCurveKeyAttr::GetHalf(lKey.mData[2], false), 3333);
    EXPECT_EQ(KPriFCurveKeyAttr::GetHalf(lKey.mData[2], true), 3333);
    // A later key takes the curve's value at its time.
    Append(3.0, 8.0f, kLinear);
    mCurve->KeySetTangeantMode(0, 0);
    // The default settings are replaced by a zeroed attribute with only the linear flag. The
    // segment from 4 at 1 s to 8 at 3 s is then a straight line, and the key added at 2 s must
    // read 6.
    mCurve->KeyAttrSet(0,
                       []
                       {
                           KPriFCurveKeyAttr lAttr = {};
                           lAttr.mFlags = kLinear;
                           return lAttr;
                       }());
    EXPECT_EQ(mCurve->KeyAdd(Seconds(2.0)), 1);
    EXPECT_EQ(mCurve->KeyGetValue(1), 6.0f);
}

TEST_F(KFCurveEditTest, AddFromASourceSharesItsAttribute)
{
    KFCurve* lSource = KFCurveCreate();
    KFCurveKey lKey = Key(7.0f, kCubicBreak, 1.0f, 2.0f);
    lSource->KeyAdd(Seconds(0.0), lKey);
    Fill(2);
    // The new key points to the very attribute object of the source key, not to an equal copy. The
    // source key and this key make the reference count 2, and the overwrite further down makes it
    // 3.
    EXPECT_EQ(mCurve->KeyAdd(Seconds(0.5), lSource, 0), 1);
    EXPECT_EQ(mCurve->KeyGetAttr(1), lSource->KeyGetAttr(0));
    EXPECT_EQ(lSource->KeyGetAttr(0)->mRefCount, 2);
    EXPECT_EQ(mCurve->KeyGetValue(1), 7.0f);
    // At an existing time the key takes the source's value and attribute.
    EXPECT_EQ(mCurve->KeyAdd(Seconds(1.0), lSource, 0), 2);
    EXPECT_EQ(mCurve->KeyGetAttr(2), lSource->KeyGetAttr(0));
    EXPECT_EQ(lSource->KeyGetAttr(0)->mRefCount, 3);
    // A curve can take its own keys.
    EXPECT_EQ(mCurve->KeyAdd(Seconds(5.0), mCurve, 0), 3);
    EXPECT_EQ(mCurve->KeyGetValue(3), 0.0f);
    EXPECT_EQ(mCurve->KeyGetAttr(3), mCurve->KeyGetAttr(0));
    EXPECT_EQ(mCurve->KeyAdd(Seconds(6.0), nullptr, 0), -1);
    // Two keys of mCurve still refer to the attribute when its first owner goes. It has to live on
    // through their references, which the check that follows relies on.
    lSource->Destroy();
    EXPECT_TRUE(mCurve->CheckCurve());
}

TEST_F(KFCurveEditTest, AppendsAcceptTheLastTimeAndRefuseEarlierOnes)
{
    Fill(2);
    Listen();
    // Unlike KeyAdd, an append at the time of the last key does not overwrite it: a second key
    // with the same time appears. Only a time before the last one is refused, with -1.
    EXPECT_EQ(mCurve->KeyAppend(Seconds(1.0), mCurve, 0), 2);
    EXPECT_EQ(mCurve->KeyGetTime(2), Seconds(1.0));
    EXPECT_EQ(mCurve->KeyGetAttr(2), mCurve->KeyGetAttr(0));
    EXPECT_EQ(mCurve->KeyAppend(Seconds(0.5), mCurve, 0), -1);
    EXPECT_EQ(mCurve->KeyGetCount(), 3);
    // Two appends were tried and one event arrived, so the refused one reports nothing.
    ASSERT_EQ(mEvents.size(), 1u);
    EXPECT_EQ(mEvents[0].mFlags, 0x810);

    mEvents.clear();
    // The fast append sends no event, and the update id is the only trace of the change. It rises
    // by one over the two calls, so the refused append leaves it alone.
    const EkzUInt32 lUpdate = mCurve->GetUpdateId();
    EXPECT_EQ(mCurve->KeyAppendFast(Seconds(1.0), 4.0f), 3);
    EXPECT_EQ(mCurve->KeyAppendFast(Seconds(0.0), 4.0f), -1);
    EXPECT_TRUE(mEvents.empty());
    EXPECT_EQ(mCurve->GetUpdateId(), lUpdate + 1);
    EXPECT_EQ(mCurve->KeyGet(3).mFlags, 0x2108);
    EXPECT_TRUE(mCurve->CheckCurve());
}

TEST_F(KFCurveEditTest, InsertKeepsTheShapeOfTheCurve)
{
    Append(0.0, 0.0f, kCubicUser, 2.0f, -1.0f);
    Append(1.0, 1.0f, kCubicBreak, 0.5f, 3.0f);
    Append(3.0, -1.0f, kCubicUser, 0.0f, 0.0f);
    // The curve is sampled every 0.1 s from 0 to 3 s before the inserts. The same 31 times are
    // compared afterwards, which covers both the split segments and their neighbours.
    std::vector<float> lBefore;
    for (int i = 0; i <= 30; ++i)
        lBefore.push_back(mCurve->Evaluate(Seconds(i * 0.1)));
    EXPECT_EQ(mCurve->KeyInsert(Seconds(0.4)), 1);
    // The keys are now at 0, 0.4, 1 and 3 s, so 2.2 s becomes index 3.
    EXPECT_EQ(mCurve->KeyInsert(Seconds(2.2)), 3);
    ASSERT_EQ(mCurve->KeyGetCount(), 5);
    EXPECT_EQ(mCurve->KeyInsert(Seconds(1.0)), 2); // an existing key: nothing added
    EXPECT_EQ(mCurve->KeyGetCount(), 5);
    for (int i = 0; i <= 30; ++i)
        EXPECT_NEAR(mCurve->Evaluate(Seconds(i * 0.1)), lBefore[i], 1e-4) << i;
    // Behind the last key there is no segment to split. The new key takes the value the curve
    // holds there, that of the last key.
    EXPECT_EQ(mCurve->KeyInsert(Seconds(4.0)), 5);
    EXPECT_EQ(mCurve->KeyGetValue(5), -1.0f);
}

TEST_F(KFCurveEditTest, MoveInPlaceOrPastTheNeighbours)
{
    Fill(4);
    const EkzTime lNext = mCurve->KeyGetTime(2);
    // 5000 ticks before the next key still leaves the order unchanged, so the key keeps its index.
    EXPECT_EQ(mCurve->KeyMove(1, lNext - EkzTime(5000)), 1);
    EXPECT_EQ(mCurve->KeyGetTime(1), lNext - EkzTime(5000));
    // Key 1 passes the key at 2 s and stops before the one at 3 s. The passed key drops to index 1
    // and the moved one becomes index 2.
    EXPECT_EQ(mCurve->KeyMove(1, Seconds(2.5)), 2);
    EXPECT_EQ(mCurve->KeyGetValue(2), 1.0f);
    EXPECT_EQ(mCurve->KeyGetValue(1), 2.0f);
    EXPECT_EQ(mCurve->KeyMove(2, Seconds(-1.0)), 0);
    EXPECT_EQ(mCurve->KeyGetValue(0), 1.0f);
    EXPECT_TRUE(TimesIncrease());
    EXPECT_EQ(mCurve->KeyMove(9, Seconds(1.0)), -1);
    EXPECT_TRUE(mCurve->CheckCurve());
}

TEST_F(KFCurveEditTest, MoveTooCloseToTheNextKeyReinsertsItKeepingTangents)
{
    Fill(4, kCubicBreak);
    // A weight different from the default, so that losing or resetting it during the move is
    // noticed. Both sides are read before the move, because the left side of key 2 is stored in
    // key 1, the key that is about to move.
    mCurve->KeySetLeftTangeantWeight(2, 0.2f);
    const KFCurveTangeantInfo lOwn = mCurve->KeyGetLeftDerivativeInfo(1);
    const KFCurveTangeantInfo lNext = mCurve->KeyGetLeftDerivativeInfo(2);
    const EkzTime lTarget = mCurve->KeyGetTime(2) - EkzTime(1000);
    EXPECT_EQ(mCurve->KeyMove(1, lTarget), 1);
    EXPECT_EQ(mCurve->KeyGetTime(1), lTarget);
    EXPECT_EQ(mCurve->KeyGetValue(1), 1.0f);
    ExpectSameSide(mCurve->KeyGetLeftDerivativeInfo(1), lOwn);
    ExpectSameSide(mCurve->KeyGetLeftDerivativeInfo(2), lNext);
}

TEST_F(KFCurveEditTest, MoveOntoAnotherKeyLandsJustAfterIt)
{
    Fill(3);
    mCurve->KeySetTime(2, Seconds(2.0) + EkzTime(1411));
    // The target time is taken by key 2, so the moved key is put 1411 ticks behind it and the
    // times still increase strictly. Removing key 0 from the front lowers the indices by one,
    // hence the result 2 and not 3.
    EXPECT_EQ(mCurve->KeyMove(0, Seconds(2.0) + EkzTime(1411)), 2);
    EXPECT_EQ(mCurve->KeyGetTime(2), Seconds(2.0) + EkzTime(2 * 1411));
    mCurve->KeyClear();
    Fill(3);
    EXPECT_EQ(mCurve->KeyMove(0, Seconds(1.0)), 1);
    EXPECT_EQ(mCurve->KeyGetTime(1), Seconds(1.0) + EkzTime(1411));
    EXPECT_TRUE(TimesIncrease());
}

TEST_F(KFCurveEditTest, MovingSelectedKeysMovesOnlyThem)
{
    Fill(5);
    for (int i : {1, 3})
    {
        // The attribute is copied, changed and set again. Writing through the pointer could alter
        // other keys, since keys may share one attribute object.
        KPriFCurveKeyAttr lAttr = *mCurve->KeyGetAttr(i);
        lAttr.mFlags |= 0x10000;
        mCurve->KeyAttrSet(i, lAttr);
    }
    EXPECT_TRUE(mCurve->KeyMoveOf(true, Seconds(0.25), 10.0f));
    EXPECT_EQ(mCurve->KeyGetTime(1), Seconds(1.25));
    EXPECT_EQ(mCurve->KeyGetValue(1), 11.0f);
    EXPECT_EQ(mCurve->KeyGetTime(2), Seconds(2.0));
    EXPECT_EQ(mCurve->KeyGetValue(3), 13.0f);
    // Far enough to pass their neighbours: both are re-inserted further on.
    EXPECT_TRUE(mCurve->KeyMoveOf(true, Seconds(1.5), 0.0f));
    EXPECT_TRUE(TimesIncrease());
    EXPECT_EQ(mCurve->KeyGetCount(), 5);
    EXPECT_EQ(mCurve->KeyGetValue(2), 11.0f);
    EXPECT_EQ(mCurve->KeyGetValue(4), 13.0f);
    EXPECT_EQ(mCurve->KeyGetSelectionCount(), 2);
    EXPECT_TRUE(mCurve->KeyMoveOf(false, Seconds(-1.0), -1.0f));
    EXPECT_EQ(mCurve->KeyGetTime(0), Seconds(-1.0));
    EXPECT_EQ(mCurve->KeyGetValue(0), -1.0f);
    EXPECT_TRUE(mCurve->CheckCurve());
}

TEST_F(KFCurveEditTest, MovingAllKeysOfAnEmptyCurveShiftsItsValue)
{
    mCurve->SetValue(2.0f);
    EXPECT_TRUE(mCurve->KeyMoveOf(false, Seconds(1.0), 0.5f));
    EXPECT_EQ(mCurve->GetValue(), 2.5f);
    // Restricted to selected keys, the call still returns true on an empty curve but does not
    // touch its value.
    EXPECT_TRUE(mCurve->KeyMoveOf(true, Seconds(1.0), 0.5f));
    EXPECT_EQ(mCurve->GetValue(), 2.5f);
}

TEST_F(KFCurveEditTest, RemoveKeepsTheIncomingTangentOfTheFollowingKey)
{
    Fill(4, kCubicBreak);
    mCurve->KeySetLeftTangeantWeight(2, 0.6f);
    const KFCurveTangeantInfo lNext = mCurve->KeyGetLeftDerivativeInfo(2);
    Listen();
    // The left side of key 2 is stored in key 1, so removing key 1 has to pass it to key 0.
    // Otherwise the curve would arrive at the following key with another slope and weight.
    EXPECT_TRUE(mCurve->KeyRemove(1));
    ASSERT_EQ(mCurve->KeyGetCount(), 3);
    EXPECT_EQ(mCurve->KeyGetValue(1), 2.0f);
    ExpectSameSide(mCurve->KeyGetLeftDerivativeInfo(1), lNext);
    EXPECT_EQ(mEvents.back().mFlags & 0x1010, 0x1010);
    EXPECT_FALSE(mCurve->KeyRemove(3));
    EXPECT_FALSE(mCurve->KeyRemove(-1));
    EXPECT_TRUE(mCurve->KeyRemove(2));
    // The slot behind the last key can still be reached after the removal. Its attribute pointer
    // must be null, so that no reference to a released attribute stays behind.
    EXPECT_EQ(mCurve->InternalPriKeyGetPtr(2)->mAttr, nullptr);
    EXPECT_TRUE(mCurve->CheckCurve());
}

TEST_F(KFCurveEditTest, RemovingTheOnlyKeyLeavesItsValueAsTheCurveValue)
{
    Append(1.0, 6.0f, kLinear);
    EXPECT_TRUE(mCurve->KeyRemove(0));
    EXPECT_EQ(mCurve->KeyGetCount(), 0);
    // The curve must not jump back to an older default when its last key goes: the value of that
    // key becomes the value of the empty curve.
    EXPECT_EQ(mCurve->GetValue(), 6.0f);
    EXPECT_EQ(mCurve->Evaluate(Seconds(3.0)), 6.0f);
}

TEST_F(KFCurveEditTest, DeleteARangeOfKeysAcrossBlocks)
{
    Fill(200, kCubicBreak);
    mCurve->KeySetLeftTangeantWeight(121, 0.7f);
    const KFCurveTangeantInfo lIncoming = mCurve->KeyGetLeftDerivativeInfo(121);
    const int lBlocks = mCurve->GetLastBlock();
    // Both ends are included: 71 of the 200 keys go and 129 stay. With 42 keys to a block, the
    // range starts inside block 1 (42 to 83) and ends inside block 2 (84 to 125).
    EXPECT_TRUE(mCurve->Delete(50, 120));
    ASSERT_EQ(mCurve->KeyGetCount(), 129);
    EXPECT_EQ(mCurve->KeyGetValue(50), 121.0f);
    EXPECT_EQ(mCurve->KeyGetValue(128), 199.0f);
    ExpectSameSide(mCurve->KeyGetLeftDerivativeInfo(50), lIncoming);
    EXPECT_EQ(mCurve->GetLastBlock(), lBlocks); // no block lay wholly inside the range
    EXPECT_TRUE(TimesIncrease());
    EXPECT_TRUE(mCurve->CheckCurve());
    EXPECT_TRUE(mCurve->Delete(5, 2)); // reversed: nothing
    EXPECT_EQ(mCurve->KeyGetCount(), 129);
    // A negative start is cut to 0, so only key 0 goes. This is also why the curve's value is 1
    // once everything is deleted: the first key then present was the old key 1.
    EXPECT_TRUE(mCurve->Delete(-10, 0));
    EXPECT_EQ(mCurve->KeyGetCount(), 128);
    EXPECT_TRUE(mCurve->Delete(0, 127));
    EXPECT_EQ(mCurve->KeyGetCount(), 0);
    EXPECT_EQ(mCurve->GetValue(), 1.0f);
    EXPECT_FALSE(mCurve->Delete(0, 1));
}

TEST_F(KFCurveEditTest, DeleteReturnsTheBlocksThatLayInsideTheRange)
{
    Fill(200);
    ASSERT_EQ(mCurve->GetLastBlock(), 4);
    // Keys 42 to 125 are exactly blocks 1 and 2. Both are given up, and the last block index falls
    // from 4 to 2.
    EXPECT_TRUE(mCurve->Delete(42, 125));
    EXPECT_EQ(mCurve->KeyGetCount(), 116);
    EXPECT_EQ(mCurve->GetLastBlock(), 2);
    EXPECT_EQ(mCurve->KeyGetValue(42), 126.0f);
    EXPECT_EQ(mCurve->KeyGetValue(115), 199.0f);
    EXPECT_TRUE(mCurve->CheckCurve());
    KFCurveKey lKey = Key(500.0f);
    EXPECT_EQ(mCurve->KeyAdd(Seconds(500.0), lKey), 116);
    EXPECT_TRUE(mCurve->CheckCurve());
}

TEST_F(KFCurveEditTest, DeleteATimeRange)
{
    Fill(6);
    // With false, keys exactly at either end of the range stay: only the key at 2 s goes. With
    // true the same range then also takes the keys at 1 and 3 s.
    EXPECT_TRUE(mCurve->Delete(Seconds(1.0), Seconds(3.0), false));
    ASSERT_EQ(mCurve->KeyGetCount(), 5);
    EXPECT_EQ(mCurve->KeyGetValue(1), 1.0f);
    EXPECT_EQ(mCurve->KeyGetValue(2), 3.0f);
    EXPECT_TRUE(mCurve->Delete(Seconds(1.0), Seconds(3.0), true));
    ASSERT_EQ(mCurve->KeyGetCount(), 3);
    EXPECT_EQ(mCurve->KeyGetValue(1), 4.0f);
    EXPECT_TRUE(mCurve->Delete(Seconds(4.2), Seconds(4.8), true));
    EXPECT_EQ(mCurve->KeyGetCount(), 3);
    EXPECT_TRUE(mCurve->Delete(Seconds(-5.0), Seconds(50.0), true));
    EXPECT_EQ(mCurve->KeyGetCount(), 0);
    EXPECT_FALSE(mCurve->Delete(Seconds(0.0), Seconds(1.0), true));
}

TEST_F(KFCurveEditTest, ExtractKeysByValue)
{
    Fill(10);
    EkzArray<int> lIndices;
    // The index range is cut to the keys there are, here 0 to 7, and both value limits count as
    // inside. Of those keys the values 2, 3, 4 and 5 fit.
    mCurve->ExtractKeysIndex(lIndices, -4, 7, 2.0, 5.5);
    ASSERT_EQ(lIndices.GetCount(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(lIndices[i], i + 2);
    // The array is not emptied first: keys 8 and 9 are added to the four indices found before,
    // which makes six.
    mCurve->ExtractKeysIndex(lIndices, 8, 100, 0.0, 100.0);
    EXPECT_EQ(lIndices.GetCount(), 6);
}

TEST_F(KFCurveEditTest, DeleteRangesRemovesEveryRangeInOnePass)
{
    // Cubic user and weighted keys around the ranges, so that the left sides kept matter.
    KFCurveTangeantInfo lLeftOfThree;
    const int lFlags[] = {0x408, 0x1000C08, 0x2108, 0x4, 0x408, 0x408, 0x3000408, 0x2, 0x408, 0x2108, 0x408, 0x408};
    for (int i = 0; i < 12; ++i)
        Append(i, static_cast<float>(i * i % 7), lFlags[i], 0.1f * i, -0.2f * i, static_cast<EkzInt16>(1000 + 300 * i),
               static_cast<EkzInt16>(5000 - 200 * i));
    // Must be read before any deletion, as it is the slope that key 0 is expected to store once
    // keys 1 and 2 are gone.
    lLeftOfThree = mCurve->KeyGetLeftDerivativeInfo(3);
    KFCurve* lExpected = mCurve->Copy();
    // The reference result comes from single deletions, made from the highest range down so that
    // the indices of the lower ranges stay valid.
    lExpected->Delete(8, 9);
    lExpected->Delete(4, 5);
    lExpected->Delete(1, 2);
    // Pairs of first and last index, both included, in rising order. Six of the twelve keys go and
    // 0, 3, 6, 7, 10 and 11 stay.
    const int lRanges[] = {1, 2, 4, 5, 8, 9};
    ASSERT_TRUE(mCurve->DeleteRanges(lRanges, 3));
    ASSERT_EQ(mCurve->KeyGetCount(), lExpected->KeyGetCount());
    for (int i = 0; i < mCurve->KeyGetCount(); ++i)
    {
        EXPECT_EQ(mCurve->KeyGetTime(i), lExpected->KeyGetTime(i));
        EXPECT_EQ(mCurve->KeyGetValue(i), lExpected->KeyGetValue(i));
        // Flags and weights as the removals one by one leave them; a slope stored for a left side
        // is the one the curve had before any removal, not one computed after the upper ranges went.
        EXPECT_EQ(mCurve->KeyGetAttr(i)->mFlags, lExpected->KeyGetAttr(i)->mFlags) << i;
        EXPECT_EQ(mCurve->KeyGetAttr(i)->mData[2], lExpected->KeyGetAttr(i)->mData[2]) << i;
        EXPECT_EQ(mCurve->KeyGetAttr(i)->mData[3], lExpected->KeyGetAttr(i)->mData[3]) << i;
    }
    EXPECT_TRUE(mCurve->CheckCurve());
    EXPECT_FLOAT_EQ(mCurve->KeyGetAttr(0)->mData[1], lLeftOfThree.mDerivative);
    lExpected->Destroy();

    // Ranges out of order, touching or outside the keys change nothing.
    const int lBad[][4] = {{3, 4, 1, 2}, {1, 2, 3, 4}, {5, 20, 0, 0}, {-1, 0, 0, 0}};
    for (const auto& lRange : lBad)
    {
        // Six keys are left, so in the first two rows every index exists and only the order or the
        // contact of the ranges can be the reason for refusal. A zero in the third place marks a
        // row that holds one range.
        EXPECT_FALSE(mCurve->DeleteRanges(lRange, lRange[2] ? 2 : 1));
        EXPECT_EQ(mCurve->KeyGetCount(), 6);
    }
}
