/*
 * Runs a KFCurve through its public calls under Google Test and checks the counts, pointers, event
 * words and memory figures that result. Three facts tie the cases together: keys lie in blocks of
 * 42 reached through a table, attribute records are reference counted and shared between keys and
 * curves, and changes gather in one pending event that goes to the listeners at once or at the end
 * of a batch. Helpers build keys and attributes, and FillKeys gives key i the value i at i + 1
 * seconds, so expected results can be worked out from the index. The fixtures check that nothing
 * stays allocated, so a test has to destroy each curve it creates, apart from the one the event
 * fixture owns.
 */
#include "ekzsdk/scene/animation/kfcurve.h"

#include "core/liveblocks.h"
#include "scene/animation/kfcurvefixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
// Ticks in one second. Tests place keys on whole multiples of it and add or subtract EkzTime(1), a
// single tick, to land just beside a key.
const EkzTime kSecond(141120000);

// Every event a curve delivers, in order.
struct EventLog
{
    // Events are stored by value, because the curve resets its own event once it has been
    // delivered and a kept pointer would show the reset state.
    std::vector<KFCurveEvent> mEvents;

    // Has the callback signature the curve expects. pObject must be the EventLog given at
    // registration, and that log has to outlive the registration because Destroy still calls it.
    static void Record(KFCurve*, KFCurveEvent* pEvent, void* pObject)
    {
        static_cast<EventLog*>(pObject)->mEvents.push_back(*pEvent);
    }
};

// The empty braces zero all other words, the reference count and the packed weights in mData[2]
// included. A record made here therefore differs from the pool's default attribute, whose two
// weights are 3333.
KPriFCurveKeyAttr MakeAttr(int pFlags, float pRightSlope = 0.0f)
{
    KPriFCurveKeyAttr lAttr = {};
    lAttr.mFlags = pFlags;
    lAttr.mData[0] = pRightSlope;
    return lAttr;
}

// The default flags 0x0104 combine linear interpolation, 0x4, with the tangent bit 0x100. Data
// words other than the first keep what the KFCurveKey constructor gives them, and
// KeyAttrSetWithAnEqualAttributeChangesNothing counts on those matching the zeros of MakeAttr.
KFCurveKey MakeKey(EkzTime pTime, float pValue, int pFlags = 0x0104, float pSlope = 0.0f)
{
    KFCurveKey lKey;
    lKey.mTime = pTime;
    lKey.mValue = pValue;
    lKey.mFlags = pFlags;
    lKey.mData[0] = pSlope;
    return lKey;
}

// Appends pCount keys one second apart, all with the same settings, in one batch.
void FillKeys(KFCurve& pCurve, int pCount, int pFlags = 0x0104, bool pBatch = true)
{
    // Starting from the present count lets repeated calls append. A second call for 50 keys after
    // a first one of 50 writes key 50 with value 50 at 51 s, which stays after key 49 at 50 s.
    const int lFirst = pCurve.KeyGetCount();
    // Room has to exist first, because KeySet refuses an index past the storage. A locked curve
    // refuses this resize, so a test that fills one must call InitBuffers beforehand. Asking for
    // less than is already there leaves the existing blocks in place.
    pCurve.ResizeKeyBuffer(lFirst + pCount);
    // The batch merges the events of all keys into one, and its end makes equal neighbours share
    // one attribute record if the key count is above the threshold.
    if (pBatch)
        pCurve.KeyModifyBegin();
    for (int i = 0; i < pCount; ++i)
    {
        KFCurveKey lKey = MakeKey(kSecond * (lFirst + i + 1), static_cast<float>(lFirst + i), pFlags);
        pCurve.KeySet(lFirst + i, lKey);
    }
    if (pBatch)
        pCurve.KeyModifyEnd();
}

// Counts runs of the same record pointer, not distinct records: pointers A A B A give 3. Two
// records with equal contents count separately, which is how the tests tell shared keys from
// merely equal ones.
int DistinctAttrs(const KFCurve& pCurve)
{
    int lCount = 0;
    for (int i = 0; i < pCurve.KeyGetCount(); ++i)
        if (i == 0 || pCurve.KeyGetAttr(i) != pCurve.KeyGetAttr(i - 1))
            ++lCount;
    return lCount;
}

// Curves on the process-wide pools.
class KFCurveTest : public KFCurvePoolsTest
{
protected:
    // The pool holds one reference of its own, so the count of this record is 1 when no key uses
    // it. The tests write expected counts as 1 plus the number of keys.
    static const KPriFCurveKeyAttr* Default() { return KFCurve::smGlobalKeyAttrMemoryPool->GetDefaultAttr(); }
};

// Supplies one curve and one log. Registration is left to Listen so that a test can fill the curve
// first: with no listener yet, the events of the preparation reach nobody and the log starts
// empty.
class KFCurveEventTest : public KFCurveTest
{
protected:
    void SetUp() override
    {
        // The base goes first so that the curve is created after the base fixture has done its
        // part.
        KFCurveTest::SetUp();
        mCurve = KFCurveCreate();
    }
    void TearDown() override
    {
        // Tests that destroy the curve themselves set mCurve to null, which keeps it from being
        // destroyed twice.
        if (mCurve)
            mCurve->Destroy();
        // The base goes last because it checks for leftover allocations, and the curve must have
        // returned its memory by then.
        KFCurveTest::TearDown();
    }
    void Listen() { mCurve->CallbackRegister(EventLog::Record, &mLog); }

    KFCurve* mCurve = nullptr;
    EventLog mLog;
};
} // namespace

// ---------------------------------------------------------------------------------------------
// Record and storage

TEST_F(KFCurveTest, NewCurveHasNoKeysNoStorageAndTheInitialRecord)
{
    KFCurve* lCurve = KFCurveCreate();
    EXPECT_EQ(lCurve->KeyGetCount(), 0);
    EXPECT_EQ(lCurve->KeyGetCapacity(), 0);
    // Block numbers start at 0, so -1 stands for a curve that owns no block.
    EXPECT_EQ(lCurve->GetLastBlock(), -1);
    EXPECT_EQ(lCurve->GetColor()[0], 1.0f);
    EXPECT_EQ(lCurve->GetColor()[1], 1.0f);
    EXPECT_EQ(lCurve->GetColor()[2], 1.0f);
    EXPECT_EQ(lCurve->GetValue(), 0.0f);
    EXPECT_EQ(lCurve->GetPreExtrapolation(), 1);
    EXPECT_EQ(lCurve->GetPreExtrapolationCount(), 0);
    EXPECT_EQ(lCurve->GetPostExtrapolation(), 1);
    EXPECT_EQ(lCurve->GetPostExtrapolationCount(), 0);
    // The two bits of 3 include 0x2, the optimisation switch that KeySetOptimizeEnable turns off
    // in the next test. A new curve thus re-shares attributes, once it has more than the 16 keys
    // checked below.
    EXPECT_EQ(lCurve->GetFlags(), 3);
    EXPECT_EQ(lCurve->KeyGetOptimizeThreshold(), 16);
    EXPECT_EQ(lCurve->GetUpdateId(), 0u);
    EXPECT_FALSE(lCurve->IsCandidate());
    EXPECT_FALSE(lCurve->IsLocked());
    EXPECT_TRUE(lCurve->CheckCurve());
    // This is the empty event: no index and no recorded change. Delivery and CallbackClear bring
    // the count back to 0 as well.
    EXPECT_EQ(lCurve->CallbackGetEvent().mFirstIndex, -1);
    EXPECT_EQ(lCurve->CallbackGetEvent().mCount, 0);
    // Only the blocks of the curve itself and its table come from the hooks.
    lCurve->Destroy();
}

TEST_F(KFCurveTest, RecordSettersStoreAndIgnoreNull)
{
    KFCurve* lCurve = KFCurveCreate();
    const float lRgb[3] = {0.25f, 0.5f, 0.75f};
    lCurve->SetColor(lRgb);
    lCurve->SetColor(nullptr);
    EXPECT_EQ(lCurve->GetColor()[0], 0.25f);
    EXPECT_EQ(lCurve->GetColor()[2], 0.75f);

    // The threshold has a lower limit of 2, so 0 and -7 both end up as 2 while 40 is stored
    // unchanged.
    lCurve->KeySetOptimizeThreshold(0);
    EXPECT_EQ(lCurve->KeyGetOptimizeThreshold(), 2);
    lCurve->KeySetOptimizeThreshold(-7);
    EXPECT_EQ(lCurve->KeyGetOptimizeThreshold(), 2);
    lCurve->KeySetOptimizeThreshold(40);
    EXPECT_EQ(lCurve->KeyGetOptimizeThreshold(), 40);

    lCurve->KeySetOptimizeEnable(false);
    EXPECT_EQ(lCurve->GetFlags(), 1);
    lCurve->KeySetOptimizeEnable(true);
    EXPECT_EQ(lCurve->GetFlags(), 3);

    // The flag helpers work on any word and take masks of several bits. GetFlag needs the whole
    // mask to be set: after 0x2 is cleared from 0x6 the word is 0x4, and asking for 0x6 gives
    // false although one of its bits remains.
    int lWord = 0;
    KFCurve::SetFlag(lWord, 0x6, true);
    EXPECT_TRUE(KFCurve::GetFlag(lWord, 0x6));
    EXPECT_TRUE(KFCurve::GetFlag(lWord, 0x2));
    KFCurve::SetFlag(lWord, 0x2, false);
    EXPECT_FALSE(KFCurve::GetFlag(lWord, 0x6));
    EXPECT_EQ(lWord, 0x4);
    lCurve->Destroy();
}

// Capacity counts the slots the table can address, not the allocated ones. One table chunk covers
// 32 blocks of 42 keys, which is 1344, so asking for a single key allocates block 0 and already
// reports 1344.
TEST_F(KFCurveTest, InitBuffersGrowsTheTableInChunksOf1344Keys)
{
    KFCurve* lCurve = KFCurveCreate();
    EXPECT_TRUE(lCurve->InitBuffers(1, false));
    EXPECT_EQ(lCurve->KeyGetCapacity(), 1344);
    EXPECT_EQ(lCurve->GetLastBlock(), 0);
    EXPECT_TRUE(lCurve->CheckCurve());

    // The extra key has index 1344, and 1344 / 42 is 32, the first block of the second chunk. Both
    // the table and the last block therefore move on.
    EXPECT_TRUE(lCurve->InitBuffers(1345, false));
    EXPECT_EQ(lCurve->KeyGetCapacity(), 2688);
    EXPECT_EQ(lCurve->GetLastBlock(), 32);
    EXPECT_TRUE(lCurve->CheckCurve());

    // Slots of fresh blocks read as time 0, value 0, no attribute.
    EXPECT_EQ(lCurve->InternalPriKeyGetPtr(1344)->mTime, EkzTime(0));
    EXPECT_EQ(lCurve->InternalPriKeyGetPtr(1344)->mAttr, nullptr);
    EXPECT_NE(lCurve->InternalPriKeyGetPtr(1344), KFCurve::InternalSafeGuard());
    // Block 33 is not allocated: the dummy key.
    EXPECT_EQ(lCurve->InternalPriKeyGetPtr(33 * 42), KFCurve::InternalSafeGuard());
    lCurve->Destroy();
}

// A refused count must leave the curve and the reading of Taken() as they were, so the range check
// has to come before any allocation. The largest int is included because rounding it up to whole
// blocks would overflow.
TEST_F(KFCurveTest, InitBuffersRefusesCountsOutsideTheSupportedRange)
{
    KFCurve* lCurve = KFCurveCreate();
    const int lTaken = Taken();
    for (int lCount : {-1, -1344, KFCURVE_MAX_KEY_COUNT + 1, std::numeric_limits<int>::max()})
    {
        EXPECT_FALSE(lCurve->InitBuffers(lCount, false)) << lCount;
        EXPECT_FALSE(lCurve->ResizeKeyBuffer(lCount, true)) << lCount;
    }
    EXPECT_EQ(Taken(), lTaken);
    EXPECT_EQ(lCurve->KeyGetCapacity(), 0);
    EXPECT_TRUE(lCurve->CheckCurve());
    lCurve->Destroy();
}

// Two separate lock bits, one for the layer and one for the property, each make IsLocked true.
// ResizeKeyBuffer honours them and returns false, while InitBuffers ignores them.
TEST_F(KFCurveTest, LockedCurveKeepsItsStorage)
{
    KFCurve* lCurve = KFCurveCreate();
    lCurve->SetLockedByLayer(true);
    EXPECT_TRUE(lCurve->IsLocked());
    EXPECT_TRUE(lCurve->IsLockedByLayer());
    EXPECT_FALSE(lCurve->IsLockedByProperty());
    EXPECT_FALSE(lCurve->ResizeKeyBuffer(100));
    EXPECT_EQ(lCurve->KeyGetCapacity(), 0);

    lCurve->SetLockedByLayer(false);
    lCurve->SetLockedByProperty(true);
    EXPECT_TRUE(lCurve->IsLockedByProperty());
    // The property lock is bit 8, added to the 3 a new curve starts with.
    EXPECT_EQ(lCurve->GetFlags(), 3 | 8);
    EXPECT_FALSE(lCurve->ResizeKeyBuffer(100));
    // The direct form still sizes a locked curve.
    EXPECT_TRUE(lCurve->InitBuffers(100));
    EXPECT_EQ(lCurve->KeyGetCapacity(), 1344);
    lCurve->SetLockedByProperty(false);
    EXPECT_FALSE(lCurve->IsLocked());
    lCurve->Destroy();
}

// 100 keys fill blocks 0 and 1 and reach 16 slots into block 2. The indices read back sit on both
// sides of the edges at 42 and 84, where a wrong division or remainder would show first.
TEST_F(KFCurveTest, KeysFillReadAndSpanBlocks)
{
    KFCurve* lCurve = KFCurveCreate();
    FillKeys(*lCurve, 100);
    ASSERT_EQ(lCurve->KeyGetCount(), 100);
    EXPECT_EQ(lCurve->GetLastBlock(), 2);
    for (int i : {0, 41, 42, 83, 84, 99})
    {
        EXPECT_EQ(lCurve->KeyGetTime(i), kSecond * (i + 1)) << i;
        EXPECT_EQ(lCurve->KeyGetValue(i), static_cast<float>(i)) << i;
    }
    // Key 42 starts the second block.
    EXPECT_NE(lCurve->InternalPriKeyGetPtr(42), lCurve->InternalPriKeyGetPtr(41) + 1);
    // Keys are neighbours in memory inside a block only. Code that steps a key pointer has to
    // fetch a new one at each multiple of 42.
    EXPECT_EQ(lCurve->InternalPriKeyGetPtr(43), lCurve->InternalPriKeyGetPtr(42) + 1);
    EXPECT_TRUE(lCurve->CheckCurve());

    lCurve->KeySetValue(42, 7.5f);
    // Key 42 was at 43 s and key 43 is at 44 s, so one tick more keeps the times in order.
    lCurve->KeySetTime(42, kSecond * 43 + EkzTime(1));
    EXPECT_EQ(lCurve->KeyGetValue(42), 7.5f);
    EXPECT_EQ(lCurve->KeyGetTime(42), kSecond * 43 + EkzTime(1));
    lCurve->Destroy();
}

// Weights and velocities are stored as 16-bit integers scaled by 9999, so they come back rounded
// toward zero. A weight of 0.5 gives 4999.5, stored as 4999, and 0.25 gives 2499.75, stored as
// 2499, which is why the expected values are fractions of 9999.
TEST_F(KFCurveTest, KeyGetCopiesTheAttributeWords)
{
    KFCurve* lCurve = KFCurveCreate();
    lCurve->ResizeKeyBuffer(1);
    KFCurveKey lKey;
    lKey.Set(kSecond, 2.5f, 8, 0x400, 1.5f, -0.5f, 0x1000000, 0.5f, 0.25f, 0.1f, -0.2f);
    ASSERT_TRUE(lCurve->KeySet(0, lKey));

    const KFCurveKey lRead = lCurve->KeyGet(0);
    EXPECT_EQ(lRead.mTime, kSecond);
    EXPECT_EQ(lRead.mValue, 2.5f);
    EXPECT_EQ(lRead.mFlags, lKey.mFlags);
    // Bytes are compared because two of the words hold packed 16-bit pairs. Such a pair can form
    // the bit pattern of a NaN, which == would call unequal to itself.
    EXPECT_EQ(std::memcmp(lRead.mData, lKey.mData, sizeof(lKey.mData)), 0);

    EXPECT_EQ(lCurve->KeyGetDataDouble(0, eRightSlope), 1.5f);
    EXPECT_EQ(lCurve->KeyGetDataDouble(0, eNextLeftSlope), -0.5f);
    EXPECT_EQ(lCurve->KeyGetDataDouble(0, eRightWeight), 4999 / 9999.0f);
    EXPECT_EQ(lCurve->KeyGetDataDouble(0, eNextLeftWeight), 2499 / 9999.0f);
    EXPECT_EQ(lCurve->KeyGetDataDouble(0, eRightVelocity), static_cast<EkzInt16>(0.1f * 9999.0f) / 9999.0f);
    EXPECT_EQ(lCurve->KeyGetDataDouble(0, eNextLeftVelocity),
              static_cast<EkzInt16>(-0.2f * 9999.0f) / 9999.0f);
    // A data index outside the enumeration reads as 0 and does not touch memory past the words.
    EXPECT_EQ(lCurve->KeyGetDataDouble(0, static_cast<EKFCurveDataIndex>(9)), 0.0f);
    lCurve->Destroy();
}

// An index without storage is not an error. It resolves to one dummy key shared by all curves, so
// callers get a valid pointer and the key count is unaffected.
TEST_F(KFCurveTest, OutOfRangeIndicesLandOnTheSharedDummyKey)
{
    KFCurve* lFirst = KFCurveCreate();
    KFCurve* lSecond = KFCurveCreate();
    FillKeys(*lFirst, 3);

    // Three ways to miss: a negative index, the first index of a block that was not allocated, and
    // any index on a curve without storage.
    EXPECT_EQ(lFirst->InternalPriKeyGetPtr(-1), KFCurve::InternalSafeGuard());
    EXPECT_EQ(lFirst->InternalPriKeyGetPtr(42), KFCurve::InternalSafeGuard());
    EXPECT_EQ(lSecond->InternalPriKeyGetPtr(0), KFCurve::InternalSafeGuard());

    lFirst->KeySetValue(-5, 9.0f);
    EXPECT_EQ(lSecond->KeyGetValue(1000), 9.0f);
    // The dummy key outlives both curves, so the value written through it is put back to 0 for
    // whatever reads it next.
    lFirst->KeySetValue(-5, 0.0f);
    EXPECT_EQ(lFirst->KeyGetCount(), 3);

    // The dummy key has no attribute: its attribute fields read as the default attribute's.
    ASSERT_EQ(KFCurve::InternalSafeGuard()->mAttr, nullptr);
    const KFCurveKey lKey = lSecond->KeyGet(7);
    // 0x2108 is cubic interpolation 0x8, automatic tangent 0x100 and the time-independent bit
    // 0x2000.
    EXPECT_EQ(lKey.mFlags, 0x2108);
    EXPECT_EQ(std::memcmp(lKey.mData, Default()->mData, sizeof(lKey.mData)), 0);
    EXPECT_EQ(lSecond->KeyGetDataDouble(-1, eRightWeight), 3333 / 9999.0f);
    EXPECT_EQ(lSecond->KeyGetDataDouble(-1, eNextLeftWeight), 3333 / 9999.0f);
    EXPECT_EQ(lSecond->KeyGetDataDouble(-1, eRightSlope), 0.0f);
    // So does a slot past the count.
    EXPECT_EQ(lFirst->KeyGet(10).mFlags, 0x2108);
    lFirst->Destroy();
    lSecond->Destroy();
}

// Setting an attribute at a negative index gives the dummy key a record of its own. No curve owns
// it, so destroying the curve leaves it in place and FreeGlobals has to release it.
TEST_F(KFCurveTest, AttributeWrittenThroughANegativeIndexIsReleasedWithThePools)
{
    KFCurve* lCurve = KFCurveCreate();
    lCurve->KeyAttrSet(-1, MakeAttr(0x0104, 2.0f));
    ASSERT_NE(KFCurve::InternalSafeGuard()->mAttr, nullptr);
    EXPECT_EQ(lCurve->KeyGet(-3).mFlags, 0x0104);
    EXPECT_EQ(lCurve->KeyGetCount(), 0);
    lCurve->Destroy();
    KFCurve::FreeGlobals();
    EXPECT_EQ(KFCurve::InternalSafeGuard()->mAttr, nullptr);
    // The fixture checks that nothing is left allocated.
}

// KeySet compares the new time with the keys on both sides and refuses equality as well as wrong
// order. A refusal leaves the key untouched.
TEST_F(KFCurveTest, KeySetKeepsTimesStrictlyIncreasing)
{
    KFCurve* lCurve = KFCurveCreate();
    FillKeys(*lCurve, 3); // times 1 s, 2 s, 3 s

    struct Case
    {
        int mIndex;
        EkzTime mTime;
        bool mAccepted;
    };
    // The rows run in order on one curve and build on each other. After the third row key 1 sits
    // at 2 s plus 5 ticks, so the fourth row collides with it exactly and the sixth, at 2 s, falls
    // before it.
    const Case lCases[] = {
        {1, kSecond, false},     // equal to the previous key
        {1, kSecond * 3, false}, // equal to the next key
        {1, kSecond * 2 + EkzTime(5), true},
        {0, kSecond * 2 + EkzTime(5), false}, // not before key 1
        {0, EkzTime(-100), true},
        {2, kSecond * 2, false}, // not after key 1
        {3, kSecond * 3, false}, // appended, not after the last key
    };
    for (const Case& lCase : lCases)
    {
        KFCurveKey lKey = MakeKey(lCase.mTime, 42.0f);
        // For the appending row this reads slot 3, which holds no key yet. Its time has to be the
        // same after the refusal.
        const EkzTime lBefore = lCurve->KeyGetTime(lCase.mIndex);
        // A candidate is set anew for each row, because the check below needs one present to see
        // it cleared.
        lCurve->CandidateSet(kSecond, 1.0);
        EXPECT_EQ(lCurve->KeySet(lCase.mIndex, lKey), lCase.mAccepted) << lCase.mIndex;
        EXPECT_FALSE(lCurve->IsCandidate()) << "cleared even when refused";
        EXPECT_EQ(lCurve->KeyGetTime(lCase.mIndex), lCase.mAccepted ? lCase.mTime : lBefore);
    }
    EXPECT_EQ(lCurve->KeyGetCount(), 3);
    lCurve->Destroy();
}

// One append records two changes, so the pending event has count 2 for a single key. The combined
// word 0x810 marks keys being added.
TEST_F(KFCurveEventTest, KeySetAtTheCountAppendsOneKey)
{
    mCurve->ResizeKeyBuffer(10);
    FillKeys(*mCurve, 2);
    Listen();
    // The open batch holds the event back, which allows it to be read through CallbackGetEvent
    // before delivery.
    mCurve->KeyModifyBegin();
    KFCurveKey lKey = MakeKey(kSecond * 10, 3.0f);
    ASSERT_TRUE(mCurve->KeySet(2, lKey));
    EXPECT_EQ(mCurve->KeyGetCount(), 3);
    EXPECT_EQ(mCurve->CallbackGetEvent().mFlags, 0x810);
    EXPECT_EQ(mCurve->CallbackGetEvent().mCount, 2);
    EXPECT_EQ(mCurve->CallbackGetEvent().mFirstIndex, 2);
    EXPECT_EQ(mCurve->CallbackGetEvent().mLastIndex, 2);
    mCurve->KeyModifyEnd();
    ASSERT_EQ(mLog.mEvents.size(), 1u);
    EXPECT_EQ(mLog.mEvents[0].mFlags, 0x810);

    // Overwriting an existing key is a whole-key change.
    KFCurveKey lOther = MakeKey(kSecond * 10, 4.0f, 0x0102);
    ASSERT_TRUE(mCurve->KeySet(2, lOther));
    ASSERT_EQ(mLog.mEvents.size(), 2u);
    // 0xE010 is the union of three changes that other tests see singly: 0x2010 for a value, 0x4010
    // for a time and 0x8010 for settings.
    EXPECT_EQ(mLog.mEvents[1].mFlags, 0xE010);
    EXPECT_EQ(mLog.mEvents[1].mFirstIndex, 2);
}

// Writing key 5 of an empty curve creates keys 0 to 4 as well. They all stand at time 0 with the
// default attribute, so the strict time order of KeySet does not cover filled gaps, and CheckCurve
// accepts that.
TEST_F(KFCurveTest, KeySetPastTheCountFillsTheGapWithDefaultKeys)
{
    KFCurve* lCurve = KFCurveCreate();
    lCurve->ResizeKeyBuffer(50);
    KFCurveKey lKey = MakeKey(kSecond, 1.0f, 0x0102);
    ASSERT_TRUE(lCurve->KeySet(5, lKey));
    EXPECT_EQ(lCurve->KeyGetCount(), 6);
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(lCurve->KeyGetAttr(i), Default()) << i;
        EXPECT_EQ(lCurve->KeyGetTime(i), EkzTime(0));
    }
    // One reference belongs to the pool and five to the filled keys. Key 5 has a record of its
    // own.
    EXPECT_EQ(Default()->mRefCount, 1 + 5);
    EXPECT_EQ(lCurve->KeyGet(5).mFlags, 0x0102);
    EXPECT_TRUE(lCurve->CheckCurve());
    lCurve->Destroy();
    EXPECT_EQ(Default()->mRefCount, 1);
}

// KeySet reports the refusal, while KeyAttrSet has no result and simply does nothing. In neither
// case may the write fall through to the dummy key, which is why its attribute is checked to be
// null.
TEST_F(KFCurveTest, KeysPastTheStorageAreRefused)
{
    KFCurve* lCurve = KFCurveCreate();
    KFCurveKey lKey = MakeKey(kSecond, 1.0f);
    // No storage at all, then a key just past the last block.
    EXPECT_FALSE(lCurve->KeySet(0, lKey));
    lCurve->KeyAttrSet(0, MakeAttr(0x0104));
    EXPECT_EQ(lCurve->KeyGetCount(), 0);

    // This allocates block 0 only. The capacity would be 1344, yet key 42 is refused because the
    // test is against allocated blocks, not table slots.
    lCurve->ResizeKeyBuffer(42);
    EXPECT_FALSE(lCurve->KeySet(42, lKey));
    lCurve->KeyAttrSet(100, MakeAttr(0x0104));
    // With the largest int, index + 1 would overflow, so the range check must not compute it
    // first.
    EXPECT_FALSE(lCurve->KeySet(std::numeric_limits<int>::max(), lKey));
    lCurve->KeyAttrSet(std::numeric_limits<int>::max(), MakeAttr(0x0104));
    EXPECT_EQ(lCurve->KeyGetCount(), 0);
    EXPECT_EQ(KFCurve::InternalSafeGuard()->mAttr, nullptr);

    // The last slot of the block is still accepted, and the gap before it brings the count to 42.
    EXPECT_TRUE(lCurve->KeySet(41, lKey));
    EXPECT_EQ(lCurve->KeyGetCount(), 42);
    EXPECT_TRUE(lCurve->CheckCurve());
    lCurve->Destroy();
}

// An equal attribute produces no event, no new update id and no new record. The comparison leaves
// out the reference count: the record of the key has 1 while the one from MakeAttr has 0.
TEST_F(KFCurveEventTest, KeyAttrSetWithAnEqualAttributeChangesNothing)
{
    FillKeys(*mCurve, 3);
    Listen();
    const EkzUInt32 lId = mCurve->GetUpdateId();
    KPriFCurveKeyAttr* lAttr = mCurve->KeyGetAttr(1);
    // Passes the key its own record, so source and target are the same memory.
    mCurve->KeyAttrSet(1, *lAttr);
    mCurve->KeyAttrSet(1, MakeAttr(0x0104));
    EXPECT_EQ(mCurve->KeyGetAttr(1), lAttr);
    EXPECT_TRUE(mLog.mEvents.empty());
    EXPECT_EQ(mCurve->GetUpdateId(), lId);

    mCurve->KeyAttrSet(1, MakeAttr(0x0102));
    ASSERT_EQ(mLog.mEvents.size(), 1u);
    EXPECT_EQ(mLog.mEvents[0].mFlags, 0xE010);
    EXPECT_EQ(mCurve->KeyGet(1).mFlags, 0x0102);
}

// Writing to one key must not alter others that share its record. The key gets a record of its own
// first, which moves one reference away: 20 becomes 19 plus 1.
TEST_F(KFCurveTest, KeyAttrSetOnASharedAttributeMakesItPrivate)
{
    KFCurve* lCurve = KFCurveCreate();
    FillKeys(*lCurve, 20); // above the threshold: re-shared at the batch end
    KPriFCurveKeyAttr* lShared = lCurve->KeyGetAttr(0);
    ASSERT_EQ(DistinctAttrs(*lCurve), 1);
    ASSERT_EQ(lShared->mRefCount, 20);

    lCurve->KeyAttrSet(7, MakeAttr(0x0102));
    EXPECT_NE(lCurve->KeyGetAttr(7), lShared);
    EXPECT_EQ(lCurve->KeyGetAttr(7)->mRefCount, 1);
    EXPECT_EQ(lShared->mRefCount, 19);
    EXPECT_EQ(lCurve->KeyGetAttr(6), lShared);
    EXPECT_EQ(lCurve->KeyGetAttr(8), lShared);
    EXPECT_EQ(lShared->mFlags, 0x0104);

    // A private record is reused in place.
    KPriFCurveKeyAttr* lPrivate = lCurve->KeyGetAttr(7);
    // With a count of 1 nobody else can see the record, so it is overwritten and a pointer taken
    // earlier stays valid.
    lCurve->KeyAttrSet(7, MakeAttr(0x0106));
    EXPECT_EQ(lCurve->KeyGetAttr(7), lPrivate);
    EXPECT_EQ(lPrivate->mFlags, 0x0106);
    lCurve->Destroy();
}

// Separating prepares a key for in-place changes: it receives an equal copy with count 1. Doing it
// again changes nothing, because a record with one reference is private already.
TEST_F(KFCurveTest, KeyAttrSeparateCopiesOnlySharedRecords)
{
    KFCurve* lCurve = KFCurveCreate();
    FillKeys(*lCurve, 20);
    KPriFCurveKeyAttr* lShared = lCurve->KeyGetAttr(3);
    lCurve->KeyAttrSeparate(3);
    KPriFCurveKeyAttr* lCopy = lCurve->KeyGetAttr(3);
    EXPECT_NE(lCopy, lShared);
    EXPECT_TRUE(lCopy->IsEqual(*lShared));
    EXPECT_EQ(lCopy->mRefCount, 1);
    EXPECT_EQ(lShared->mRefCount, 19);
    lCurve->KeyAttrSeparate(3);
    EXPECT_EQ(lCurve->KeyGetAttr(3), lCopy);

    // A slot past the count holds no key and gets nothing; the dummy key gets a zeroed record,
    // released with the pools.
    lCurve->ResizeKeyBuffer(21);
    lCurve->KeyAttrSeparate(20);
    EXPECT_EQ(lCurve->InternalPriKeyGetPtr(20)->mAttr, nullptr);
    lCurve->KeyAttrSeparate(-1);
    ASSERT_NE(KFCurve::InternalSafeGuard()->mAttr, nullptr);
    EXPECT_EQ(KFCurve::InternalSafeGuard()->mAttr->mFlags, 0);
    EXPECT_EQ(KFCurve::InternalSafeGuard()->mAttr->mRefCount, 1);
    lCurve->Destroy();
}

// KeyAttrShare makes the first index use the record of the second. It has to release the old
// record and count the new one, and the reference counts and the free count of the pool together
// show both halves.
TEST_F(KFCurveTest, KeyAttrShareMovesOneReference)
{
    KFCurve* lCurve = KFCurveCreate();
    FillKeys(*lCurve, 20);
    KPriFCurveKeyAttr* lShared = lCurve->KeyGetAttr(0);
    lCurve->KeyAttrSet(5, MakeAttr(0x0102));
    KPriFCurveKeyAttr* lPrivate = lCurve->KeyGetAttr(5);
    ASSERT_EQ(lShared->mRefCount, 19);

    // The private record of key 6 goes with its last reference; key 5's gains one.
    lCurve->KeyAttrSet(6, MakeAttr(0x0106));
    const EkzInt64 lFree = KFCurve::smGlobalKeyAttrMemoryPool->GetFreeCount();
    EXPECT_TRUE(lCurve->KeyAttrShare(6, 5));
    EXPECT_EQ(lCurve->KeyGetAttr(6), lPrivate);
    EXPECT_EQ(lPrivate->mRefCount, 2);
    EXPECT_EQ(KFCurve::smGlobalKeyAttrMemoryPool->GetFreeCount(), lFree + 1);
    EXPECT_TRUE(lCurve->KeyAttrShare(6, 5)); // already shared: no reference more
    EXPECT_EQ(lPrivate->mRefCount, 2);
    // Key 5 returns to the record of key 4, so that one goes from 18 back to 19, and the private
    // record is left with key 6 alone.
    EXPECT_TRUE(lCurve->KeyAttrShare(5, 4));
    EXPECT_EQ(lCurve->KeyGetAttr(5), lShared);
    EXPECT_EQ(lShared->mRefCount, 19);
    EXPECT_EQ(lPrivate->mRefCount, 1);

    // Nothing changes for an index that is not a key, a slot past the count included.
    const struct
    {
        int mIndex;
        int mFrom;
    } lRefused[] = {{-1, 0}, {0, -1}, {20, 0}, {0, 20}};
    for (const auto& lCase : lRefused)
    {
        EXPECT_FALSE(lCurve->KeyAttrShare(lCase.mIndex, lCase.mFrom)) << lCase.mIndex << " " << lCase.mFrom;
        EXPECT_EQ(lShared->mRefCount, 19);
    }
    // Slot 20 has storage but holds no key, and the check must go by the key count.
    lCurve->ResizeKeyBuffer(21);
    EXPECT_FALSE(lCurve->KeyAttrShare(0, 20));
    EXPECT_EQ(lCurve->KeyGetAttr(0), lShared);
    lCurve->Destroy();
}

// The threshold applies to the end of a batch only. KeyShrink merges equal neighbours whatever the
// count, so the ten keys end up on one record after it.
TEST_F(KFCurveTest, BatchEndReSharesOnlyAboveTheThreshold)
{
    KFCurve* lMany = KFCurveCreate();
    FillKeys(*lMany, 100);
    EXPECT_EQ(DistinctAttrs(*lMany), 1);
    EXPECT_EQ(lMany->KeyGetAttr(0)->mRefCount, 100);

    KFCurve* lFew = KFCurveCreate();
    FillKeys(*lFew, 10);
    EXPECT_EQ(DistinctAttrs(*lFew), 10);
    lFew->KeyShrink();
    EXPECT_EQ(DistinctAttrs(*lFew), 1);
    EXPECT_EQ(lFew->KeyGetAttr(9)->mRefCount, 10);

    // Disabled optimisation and locks keep one record per key.
    KFCurve* lOff = KFCurveCreate();
    lOff->KeySetOptimizeEnable(false);
    FillKeys(*lOff, 30);
    EXPECT_EQ(DistinctAttrs(*lOff), 30);
    KFCurve* lLocked = KFCurveCreate();
    // The room is made before the lock, since the resize inside FillKeys is refused afterwards.
    // Setting keys still works on a locked curve as long as they fit.
    lLocked->InitBuffers(30);
    lLocked->SetLockedByLayer(true);
    FillKeys(*lLocked, 30);
    EXPECT_EQ(lLocked->KeyGetCount(), 30);
    EXPECT_EQ(DistinctAttrs(*lLocked), 30);
    lMany->Destroy();
    lFew->Destroy();
    lOff->Destroy();
    lLocked->Destroy();
}

// Merging looks at neighbours only. Keys 0 and 1 share one record, keys 3 and 4 match the default
// attribute and move to it, and keys 2 and 5 are equal but stay apart because other keys lie
// between them.
TEST_F(KFCurveTest, ReSharingCollapsesRunsAndFallsBackToTheDefault)
{
    KFCurve* lCurve = KFCurveCreate();
    lCurve->ResizeKeyBuffer(6);
    const int lFlags[] = {0x0104, 0x0104, 0x0102, 0x2108, 0x2108, 0x0102};
    for (int i = 0; i < 6; ++i)
    {
        KFCurveKey lKey = MakeKey(kSecond * (i + 1), 0.0f, lFlags[i]);
        // Copies the packed weights of the default attribute. Without them keys 3 and 4 would have
        // the default's flags but not its data, and would not be recognised as equal to it.
        lKey.mData[2] = Default()->mData[2];
        lCurve->KeySet(i, lKey);
    }
    // The range reaches past both ends and is cut to the six keys. An explicit call like this one
    // also works below the threshold.
    lCurve->KeyAttrShrink(-5, 100);
    EXPECT_EQ(lCurve->KeyGetAttr(1), lCurve->KeyGetAttr(0));
    EXPECT_NE(lCurve->KeyGetAttr(2), lCurve->KeyGetAttr(1));
    EXPECT_EQ(lCurve->KeyGetAttr(3), Default());
    EXPECT_EQ(lCurve->KeyGetAttr(4), Default());
    EXPECT_NE(lCurve->KeyGetAttr(5), lCurve->KeyGetAttr(2)); // not neighbours
    EXPECT_EQ(lCurve->KeyGetAttr(0)->mRefCount, 2);
    // The pool's own reference plus keys 3 and 4.
    EXPECT_EQ(Default()->mRefCount, 3);
    lCurve->Destroy();
}

// Attribute data is compared as floats, and a NaN is not equal to itself, so two such records
// never match. KeyShrink ignores the threshold, which leaves the NaN slope as the reason the three
// stay separate.
TEST_F(KFCurveTest, AttributesWithNaNWordsAreNeverShared)
{
    KFCurve* lCurve = KFCurveCreate();
    lCurve->ResizeKeyBuffer(3);
    for (int i = 0; i < 3; ++i)
    {
        KFCurveKey lKey = MakeKey(kSecond * (i + 1), 0.0f, 0x0104, std::numeric_limits<float>::quiet_NaN());
        lCurve->KeySet(i, lKey);
    }
    lCurve->KeyShrink();
    EXPECT_EQ(DistinctAttrs(*lCurve), 3);
    lCurve->Destroy();
}

// An end without a begin must not take the nesting below 0. At -1 the next begin would only bring
// it back to 0, and the batch after it would no longer be seen as the outermost one.
TEST_F(KFCurveEventTest, UnmatchedBatchEndKeepsTheNestingAtZero)
{
    Listen();
    mCurve->KeyModifyEnd();
    EXPECT_EQ(mCurve->KeyModifyNesting(), 0);
    EXPECT_TRUE(mCurve->CallbackIsEnabled());

    // A later batch still re-shares and delivers.
    FillKeys(*mCurve, 20);
    EXPECT_EQ(mCurve->KeyModifyNesting(), 0);
    EXPECT_EQ(DistinctAttrs(*mCurve), 1);
    ASSERT_EQ(mLog.mEvents.size(), 1u);
    EXPECT_EQ(mLog.mEvents[0].mFlags, 0x810);
    // Twenty appended keys with two changes each.
    EXPECT_EQ(mLog.mEvents[0].mCount, 40);
    EXPECT_EQ(mLog.mEvents[0].mFirstIndex, 0);
    EXPECT_EQ(mLog.mEvents[0].mLastIndex, 19);
}

// Inner ends only lower the nesting. Delivery and the clearing of the candidate both wait for the
// outermost end, and a value edit inside the batch does not clear the candidate by itself.
TEST_F(KFCurveEventTest, OnlyTheOutermostBatchEndDelivers)
{
    FillKeys(*mCurve, 3);
    Listen();
    mCurve->CandidateSet(kSecond, 2.0);
    mCurve->KeyModifyBegin();
    mCurve->KeyModifyBegin();
    mCurve->KeySetValue(0, 1.0f);
    mCurve->KeyModifyEnd();
    EXPECT_TRUE(mLog.mEvents.empty());
    EXPECT_TRUE(mCurve->IsCandidate());
    mCurve->KeyModifyEnd();
    EXPECT_FALSE(mCurve->IsCandidate());
    ASSERT_EQ(mLog.mEvents.size(), 1u);

    // The outermost end enables callbacks even when they were off before.
    mCurve->CallbackEnable(false);
    mCurve->KeyModifyBegin();
    mCurve->KeySetValue(1, 1.0f);
    mCurve->KeyModifyEnd();
    EXPECT_TRUE(mCurve->CallbackIsEnabled());
    EXPECT_EQ(mLog.mEvents.size(), 2u);
}

// A removal is reported with the range from 0 to the number of keys, recorded as two changes. With
// no keys that is 0 to 0, and DestroyTellsEveryCallbackTwice sees 0 to 6 for six keys.
TEST_F(KFCurveEventTest, ClearingAnEmptyCurveStillRecordsTheRemoval)
{
    Listen();
    mCurve->KeyClear();
    ASSERT_EQ(mLog.mEvents.size(), 1u);
    EXPECT_EQ(mLog.mEvents[0].mFlags, 0x1010);
    EXPECT_EQ(mLog.mEvents[0].mCount, 2);
    EXPECT_EQ(mLog.mEvents[0].mFirstIndex, 0);
    EXPECT_EQ(mLog.mEvents[0].mLastIndex, 0);
}

// The keys are set up to use all kinds of references: 200 on a shared record, 50 default keys
// filling the gap from 200 to 249, and key 250 with its own. Clearing must release them all and
// give back the table too.
TEST_F(KFCurveTest, KeyClearReturnsEveryBlockAndReference)
{
    KFCurve* lCurve = KFCurveCreate();
    FillKeys(*lCurve, 200, 0x0104);
    lCurve->ResizeKeyBuffer(260);
    KFCurveKey lKey = MakeKey(kSecond * 1000, 1.0f);
    ASSERT_TRUE(lCurve->KeySet(250, lKey));
    EXPECT_EQ(Default()->mRefCount, 1 + 50);
    lCurve->CandidateSet(kSecond, 1.0);
    lCurve->KeyClear();
    EXPECT_EQ(lCurve->KeyGetCount(), 0);
    EXPECT_EQ(lCurve->KeyGetCapacity(), 0);
    EXPECT_EQ(lCurve->GetLastBlock(), -1);
    EXPECT_FALSE(lCurve->IsCandidate());
    EXPECT_EQ(Default()->mRefCount, 1);
    EXPECT_TRUE(lCurve->CheckCurve());
    // One block waits for reuse; the table and every other block went back.
    EXPECT_EQ(GetRecordingMemory(), 1024);
    KFCURVE_ClearMemoryBlockQueue();
    EXPECT_EQ(GetRecordingMemory(), 0);
    lCurve->Destroy();
}

// A reset sets the count to 0 and releases the attribute references, but neither frees the blocks
// nor wipes times and values. Slot 2 still reads 3 s, so leftovers past the count must not be
// taken for keys.
TEST_F(KFCurveTest, InitBuffersWithResetDropsTheKeysButKeepsTheSlots)
{
    KFCurve* lCurve = KFCurveCreate();
    FillKeys(*lCurve, 5);
    lCurve->CandidateSet(kSecond, 1.0);
    EXPECT_TRUE(lCurve->ResizeKeyBuffer(5, true));
    EXPECT_EQ(lCurve->KeyGetCount(), 0);
    EXPECT_FALSE(lCurve->IsCandidate());
    EXPECT_EQ(lCurve->InternalPriKeyGetPtr(2)->mAttr, nullptr);
    EXPECT_EQ(lCurve->KeyGetTime(2), kSecond * 3);
    EXPECT_EQ(lCurve->KeyGetCapacity(), 1344);
    lCurve->Destroy();
}

TEST_F(KFCurveTest, KeyShrinkReturnsUnusedBlocksAndTableChunks)
{
    KFCurve* lCurve = KFCurveCreate();
    lCurve->ResizeKeyBuffer(3000);
    ASSERT_EQ(lCurve->KeyGetCapacity(), 3 * 1344);
    FillKeys(*lCurve, 10);
    // The last of 3000 slots has index 2999, and 2999 / 42 is 71. Filling ten keys afterwards does
    // not reduce the storage.
    ASSERT_EQ(lCurve->GetLastBlock(), 71);

    lCurve->KeyShrink();
    EXPECT_EQ(lCurve->GetLastBlock(), 0);
    EXPECT_EQ(lCurve->KeyGetCapacity(), 1344);
    EXPECT_TRUE(lCurve->CheckCurve());
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(lCurve->KeyGetValue(i), static_cast<float>(i));

    // The two chunks 1400 keys need are kept.
    KFCurve* lTwo = KFCurveCreate();
    lTwo->ResizeKeyBuffer(2000);
    FillKeys(*lTwo, 1400);
    lTwo->KeyShrink();
    EXPECT_EQ(lTwo->KeyGetCapacity(), 2688);
    // Index 1399 falls in block 33. The first chunk ends with block 31, so the second chunk is
    // still needed.
    EXPECT_EQ(lTwo->GetLastBlock(), 1399 / 42);
    EXPECT_TRUE(lTwo->CheckCurve());

    // A four-chunk table is block-sized and comes from the queue like a key block.
    KFCurve* lFour = KFCurveCreate();
    const int lMemory = GetRecordingMemory();
    lFour->ResizeKeyBuffer(5000);
    EXPECT_EQ(lFour->KeyGetCapacity(), 4 * 1344);
    // 5000 slots need 120 blocks, since 119 of them hold 4998, and the table makes 121 pieces. One
    // piece is the block waiting in the queue, which the figure already includes, so 120 are new.
    EXPECT_EQ(GetRecordingMemory(), lMemory + 1024 * (1 + 119));
    FillKeys(*lFour, 1400);
    lFour->KeyShrink();
    EXPECT_EQ(lFour->KeyGetCapacity(), 2688);
    EXPECT_EQ(lFour->KeyGetValue(1399), 1399.0f);
    EXPECT_TRUE(lFour->CheckCurve());
    lFour->Destroy();

    // Without keys every block and the table go.
    KFCurve* lEmpty = KFCurveCreate();
    lEmpty->ResizeKeyBuffer(100);
    lEmpty->KeyShrink();
    EXPECT_EQ(lEmpty->KeyGetCapacity(), 0);
    EXPECT_EQ(lEmpty->GetLastBlock(), -1);
    EXPECT_TRUE(lEmpty->CheckCurve());
    lCurve->Destroy();
    lTwo->Destroy();
    lEmpty->Destroy();
}

// Copying keys duplicates no attribute record, it only adds references. The source has two records
// with 50 references each, and both rise to 100. The seven keys the target held before are
// replaced.
TEST_F(KFCurveTest, CopyFromSharesTheSourceAttributes)
{
    KFCurve* lSource = KFCurveCreate();
    FillKeys(*lSource, 50);
    FillKeys(*lSource, 50, 0x0102);
    const float lRgb[3] = {0.1f, 0.2f, 0.3f};
    lSource->SetColor(lRgb);
    lSource->SetValue(4.0f);
    lSource->SetPostExtrapolation(2);
    lSource->SetPostExtrapolationCount(3);
    lSource->SetWasData(1);
    lSource->SetLockedByProperty(true);

    KFCurve* lCopy = KFCurveCreate();
    FillKeys(*lCopy, 7);
    lCopy->CopyFrom(*lSource, true);
    ASSERT_EQ(lCopy->KeyGetCount(), 100);
    EXPECT_EQ(lCopy->KeyGetAttr(0), lSource->KeyGetAttr(0));
    EXPECT_EQ(lSource->KeyGetAttr(0)->mRefCount, 100);
    EXPECT_EQ(lSource->KeyGetAttr(99)->mRefCount, 100);
    EXPECT_EQ(lCopy->KeyGetTime(99), lSource->KeyGetTime(99));
    EXPECT_EQ(lCopy->GetValue(), 4.0f);
    EXPECT_EQ(lCopy->GetColor()[1], 0.2f);
    EXPECT_EQ(lCopy->GetPostExtrapolation(), 2);
    EXPECT_EQ(lCopy->GetPostExtrapolationCount(), 3);
    EXPECT_EQ(lCopy->GetWasData(), 1);
    EXPECT_FALSE(lCopy->IsLocked()); // flags are not copied
    EXPECT_TRUE(lCopy->CheckCurve());

    lSource->Destroy();
    // Destroying the source takes away its 50 references and leaves the records alive for the
    // copy.
    EXPECT_EQ(lCopy->KeyGetAttr(0)->mRefCount, 50);
    EXPECT_EQ(lCopy->KeyGet(80).mFlags, 0x0102);
    lCopy->Destroy();
}

// The colour travels with the settings both ways: a white source makes a coloured curve white
// again, and the colour handed out writes into the curve.
TEST_F(KFCurveTest, CopiesAndTheHandedOutColourKeepTheCurveColour)
{
    KFCurve* lWhite = KFCurveCreate();
    KFCurve* lCurve = KFCurveCreate();
    const float lRgb[3] = {0.1f, 0.2f, 0.3f};
    lCurve->SetColor(lRgb);
    lCurve->CopyFrom(*lWhite, false);
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(lCurve->GetColor()[c], 1.0f) << c;
    lWhite->CopyFrom(*lCurve, false);
    EXPECT_EQ(lWhite->GetColor()[0], 1.0f);

    // GetColor gives access to the curve's own components, so this assignment changes the curve,
    // and the next copy must carry it along.
    lWhite->GetColor()[1] = 0.5f;
    lCurve->CopyFrom(*lWhite, false);
    EXPECT_EQ(lCurve->GetColor()[0], 1.0f);
    EXPECT_EQ(lCurve->GetColor()[1], 0.5f);
    lWhite->Destroy();
    lCurve->Destroy();
}

// Taking the keys of a curve leaves the target as copying them would: keys, storage size, record
// and delivered events, with each attribute counted once; the source keeps nothing.
// Repetition counts and the was-data word go with every copy, to zero as well, whatever else
// either curve holds besides (a colour, a listener) and whether or not keys go along.
TEST_F(KFCurveTest, CopiesTakeTheCountsAndWasDataOfTheSourceWhateverEitherHolds)
{
    struct Settings
    {
        int mPreCount;
        int mPostCount;
        int mWasData;
        bool mColoured;
        bool mListened;
    };
    const Settings kCases[] = {
        {0, 0, 0, false, false}, {3, 0, 0, false, false}, {0, -1, 0, false, false}, {0, 0, 9, false, false},
        {0, 0, 0, true, false},  {0, 0, 0, false, true},  {7, 8, -5, true, true},
    };
    const float lRgb[3] = {0.5f, 0.25f, 0.125f};
    auto Apply = [&](KFCurve& pCurve, const Settings& pSettings)
    {
        pCurve.SetPreExtrapolationCount(pSettings.mPreCount);
        pCurve.SetPostExtrapolationCount(pSettings.mPostCount);
        pCurve.SetWasData(pSettings.mWasData);
        if (pSettings.mColoured)
            pCurve.SetColor(lRgb);
        // The lambda captures nothing, so it converts to the plain function pointer that
        // CallbackRegister takes.
        if (pSettings.mListened)
            pCurve.CallbackRegister([](KFCurve*, KFCurveEvent*, void*) {}, nullptr);
    };
    for (const Settings& lFrom : kCases)
    {
        for (const Settings& lTo : kCases)
        {
            for (const bool lWithKeys : {false, true})
            {
                SCOPED_TRACE(::testing::Message() << lFrom.mPreCount << lFrom.mPostCount << lFrom.mWasData
                                                  << lFrom.mColoured << lFrom.mListened << " into " << lTo.mPreCount
                                                  << lTo.mPostCount << lTo.mWasData << lTo.mColoured
                                                  << lTo.mListened << " keys " << lWithKeys);
                KFCurve* lSource = KFCurveCreate();
                FillKeys(*lSource, 3);
                Apply(*lSource, lFrom);
                KFCurve* lCopy = KFCurveCreate();
                Apply(*lCopy, lTo);
                lCopy->CopyFrom(*lSource, lWithKeys);
                EXPECT_EQ(lCopy->GetPreExtrapolationCount(), lFrom.mPreCount);
                EXPECT_EQ(lCopy->GetPostExtrapolationCount(), lFrom.mPostCount);
                EXPECT_EQ(lCopy->GetWasData(), lFrom.mWasData);
                // Listeners belong to the curve they were registered on. The copy keeps its own
                // and takes none from the source.
                EXPECT_EQ(lCopy->CallbackGetCount(), lTo.mListened ? 1 : 0);
                KFCurve* lWhole = lSource->Copy(EKZSDK_TIME_MINUS_INFINITE, EKZSDK_TIME_INFINITE);
                EXPECT_EQ(lWhole->GetPreExtrapolationCount(), lFrom.mPreCount);
                EXPECT_EQ(lWhole->GetPostExtrapolationCount(), lFrom.mPostCount);
                EXPECT_EQ(lWhole->GetWasData(), lFrom.mWasData);
                // The first key is at 1 s, so this range of one tick contains none. The settings
                // have to arrive even so.
                KFCurve* lPart = lSource->Copy(EkzTime(0), EkzTime(1));
                EXPECT_EQ(lPart->GetWasData(), lFrom.mWasData);
                // The source gave nothing away.
                EXPECT_EQ(lSource->GetPreExtrapolationCount(), lFrom.mPreCount);
                EXPECT_EQ(lSource->GetWasData(), lFrom.mWasData);
                lPart->Destroy();
                lWhole->Destroy();
                lCopy->Destroy();
                lSource->Destroy();
            }
        }
    }
}

// Two equal pairs of curves are built, one transferred by CopyFrom and the other by MoveKeysFrom,
// and the results are compared piece by piece. CopyFrom serves as the reference, so no expected
// numbers are written out.
TEST_F(KFCurveTest, MoveKeysFromEndsAsCopyFromWithoutCountingAttributesAgain)
{
    struct Row
    {
        int mKeys;
        int mSpare; // room the source holds past its keys
        bool mLockedTarget;
    };
    // The key counts sit on and beside the edges of a block at 42 and of a table chunk at 1344.
    // The spare room checks that the target gets the size its keys need and not the larger storage
    // of the source.
    const Row lRows[] = {{1, 0, false},    {41, 1, false},   {42, 0, false},     {43, 2000, false},
                         {1344, 0, false}, {1345, 0, false}, {1300, 100, false}, {3000, 5000, false},
                         {50, 0, true},    {0, 10, false}};
    for (const Row& lRow : lRows)
    {
        SCOPED_TRACE(lRow.mKeys);
        KFCurve* lSources[2];
        KFCurve* lTargets[2];
        EventLog lLogs[2];
        for (int c = 0; c < 2; ++c)
        {
            lSources[c] = KFCurveCreate();
            lSources[c]->ResizeKeyBuffer(lRow.mKeys + lRow.mSpare);
            FillKeys(*lSources[c], lRow.mKeys / 2);
            // The second half has other flags, so there are two attribute runs. With one key the
            // first half is empty and this call adds the key.
            FillKeys(*lSources[c], lRow.mKeys - lRow.mKeys / 2, 0x0102);
            lSources[c]->SetValue(4.0f);
            lSources[c]->SetPostExtrapolation(2);
            lTargets[c] = KFCurveCreate();
            FillKeys(*lTargets[c], 7);
            // The lock follows the fill, so the target keeps the single block its seven keys
            // needed. The 50 keys of that row do not fit, and moving has to end as copying does.
            lTargets[c]->SetLockedByProperty(lRow.mLockedTarget);
            lTargets[c]->CallbackRegister(EventLog::Record, &lLogs[c]);
        }
        lTargets[0]->CopyFrom(*lSources[0], true);
        lTargets[1]->MoveKeysFrom(*lSources[1]);
        // Removes the source's references from the copied records. Only then can the counts equal
        // those after a move, where the keys have one owner throughout.
        lSources[0]->Destroy();
        KFCurve& lCopied = *lTargets[0];
        KFCurve& lMoved = *lTargets[1];
        ASSERT_EQ(lMoved.KeyGetCount(), lCopied.KeyGetCount());
        EXPECT_EQ(lMoved.KeyGetCapacity(), lCopied.KeyGetCapacity());
        EXPECT_EQ(lMoved.GetLastBlock(), lCopied.GetLastBlock());
        EXPECT_EQ(lMoved.GetValue(), 4.0f);
        EXPECT_EQ(lMoved.GetPostExtrapolation(), lCopied.GetPostExtrapolation());
        for (int k = 0; k < lCopied.KeyGetCount(); ++k)
        {
            const KFCurveKey lA = lCopied.KeyGet(k);
            const KFCurveKey lB = lMoved.KeyGet(k);
            ASSERT_TRUE(lA.mTime == lB.mTime && lA.mValue == lB.mValue && lA.mFlags == lB.mFlags &&
                        std::memcmp(lA.mData, lB.mData, sizeof(lA.mData)) == 0)
                << k;
            EXPECT_EQ(lMoved.KeyGetAttr(k)->mRefCount, lCopied.KeyGetAttr(k)->mRefCount) << k;
        }
        EXPECT_TRUE(lMoved.CheckCurve());
        ASSERT_EQ(lLogs[1].mEvents.size(), lLogs[0].mEvents.size());
        for (size_t e = 0; e < lLogs[0].mEvents.size(); ++e)
        {
            EXPECT_EQ(lLogs[1].mEvents[e].mFlags, lLogs[0].mEvents[e].mFlags) << e;
            EXPECT_EQ(lLogs[1].mEvents[e].mFirstIndex, lLogs[0].mEvents[e].mFirstIndex) << e;
            EXPECT_EQ(lLogs[1].mEvents[e].mLastIndex, lLogs[0].mEvents[e].mLastIndex) << e;
            EXPECT_EQ(lLogs[1].mEvents[e].mCount, lLogs[0].mEvents[e].mCount) << e;
        }
        // A source whose keys were taken is left without keys and storage. For a locked target or
        // an empty source its state is left open here.
        if (!lRow.mLockedTarget && lRow.mKeys > 0)
        {
            EXPECT_EQ(lSources[1]->KeyGetCount(), 0);
            EXPECT_EQ(lSources[1]->KeyGetCapacity(), 0);
        }
        // The source remains a curve that must be destroyed, even when its keys were moved out.
        lSources[1]->Destroy();
        lTargets[0]->Destroy();
        lTargets[1]->Destroy();
    }
}

// An empty source still replaces the keys and settings, so the event joins the value 0x1, the
// removal 0x1010 and the settings 0x8010.
TEST_F(KFCurveEventTest, CopyFromAnEmptySourceRecordsTheReplacement)
{
    KFCurve* lSource = KFCurveCreate();
    lSource->SetValue(2.0f);
    FillKeys(*mCurve, 5);
    Listen();
    mCurve->CopyFrom(*lSource, true);
    EXPECT_EQ(mCurve->KeyGetCount(), 0);
    EXPECT_EQ(mCurve->GetValue(), 2.0f);
    ASSERT_EQ(mLog.mEvents.size(), 1u);
    EXPECT_EQ(mLog.mEvents[0].mFlags, 0x1 | 0x1010 | 0x8010);
    // A merged event keeps -1 only if no indexed change follows, as
    // AnEventWithoutIndexWidensTheRangeToMinusOne shows. Here the changes without an index come
    // after the removal.
    EXPECT_EQ(mLog.mEvents[0].mFirstIndex, -1);
    lSource->Destroy();
}

// Leaving the keys out does not preserve those of the target: its nine keys are gone and only the
// settings arrive.
TEST_F(KFCurveTest, CopyFromWithoutKeysTakesOnlyTheRecord)
{
    KFCurve* lSource = KFCurveCreate();
    FillKeys(*lSource, 4);
    lSource->SetValue(3.0f);
    lSource->SetPreExtrapolation(3);
    lSource->CandidateSet(kSecond, 0.5);
    KFCurve* lTarget = KFCurveCreate();
    FillKeys(*lTarget, 9);
    lTarget->CopyFrom(*lSource, false);
    EXPECT_EQ(lTarget->KeyGetCount(), 0);
    EXPECT_EQ(lTarget->GetValue(), 3.0f);
    EXPECT_EQ(lTarget->GetPreExtrapolation(), 3);
    // The batch end clears the candidate it copied.
    EXPECT_FALSE(lTarget->IsCandidate());
    lSource->Destroy();
    lTarget->Destroy();
}

// Dropping the target's keys before reading the source would destroy both here, since they are the
// same curve. The counts also show that no reference is added for keys that stay where they are.
TEST_F(KFCurveTest, CopyFromItselfKeepsKeysAndReferenceCounts)
{
    KFCurve* lCurve = KFCurveCreate();
    FillKeys(*lCurve, 30);
    KPriFCurveKeyAttr* lAttr = lCurve->KeyGetAttr(0);
    lCurve->CopyFrom(*lCurve, true);
    EXPECT_EQ(lCurve->KeyGetCount(), 30);
    EXPECT_EQ(lCurve->KeyGetAttr(29), lAttr);
    EXPECT_EQ(lAttr->mRefCount, 30);
    lCurve->Destroy();
}

// The locked curve has one block and the 50 keys need two, so the resize is refused. The old keys
// are dropped and the value is still taken. The source count stays at 50, so no references were
// added for keys that did not arrive.
TEST_F(KFCurveTest, CopyFromIntoALockedCurveWithoutRoomCopiesNoKeys)
{
    KFCurve* lSource = KFCurveCreate();
    FillKeys(*lSource, 50);
    lSource->SetValue(6.0f);
    KFCurve* lLocked = KFCurveCreate();
    FillKeys(*lLocked, 3);
    lLocked->SetLockedByLayer(true);
    lLocked->CopyFrom(*lSource, true);
    EXPECT_EQ(lLocked->KeyGetCount(), 0);
    EXPECT_EQ(lLocked->GetValue(), 6.0f);
    EXPECT_TRUE(lLocked->CheckCurve());
    EXPECT_EQ(lSource->KeyGetAttr(0)->mRefCount, 50);
    lSource->Destroy();
    lLocked->Destroy();
}

TEST_F(KFCurveTest, CopyOfARangeCopiesTheKeysInsideItBothEndsIncluded)
{
    KFCurve* lSource = KFCurveCreate();
    FillKeys(*lSource, 12);
    lSource->SetValue(1.25f);
    lSource->SetWasData(1);

    KFCurve* lFull = lSource->Copy();
    EXPECT_EQ(lFull->KeyGetCount(), 12);
    EXPECT_EQ(lFull->KeyGetValue(11), 11.0f);

    KFCurve* lPart = lSource->Copy(EkzTime(0), EKZSDK_TIME_INFINITE);
    EXPECT_EQ(lPart->KeyGetCount(), 12);
    EXPECT_EQ(lPart->GetValue(), 1.25f);
    EXPECT_EQ(lPart->GetWasData(), 1);
    // The copy carries the update id of its source, so equal ids do not mean that it is the same
    // curve.
    EXPECT_EQ(lPart->GetUpdateId(), lSource->GetUpdateId());
    EXPECT_TRUE(lPart->CheckCurve());

    // Keys 2 to 5 sit at 3 to 6 seconds.
    KFCurve* lMiddle = lSource->Copy(kSecond * 3, kSecond * 6);
    ASSERT_EQ(lMiddle->KeyGetCount(), 4);
    EXPECT_EQ(lMiddle->KeyGetTime(0), kSecond * 3);
    EXPECT_EQ(lMiddle->KeyGetValue(3), 5.0f);
    // Twelve keys are below the threshold, so each source key has its own record. The first key of
    // the copy shares the one of source key 2.
    EXPECT_EQ(lMiddle->KeyGetAttr(0), lSource->KeyGetAttr(2));
    // One tick inside the keys at 3 s and 4 s, a range that holds none of them.
    KFCurve* lNone = lSource->Copy(kSecond * 3 + EkzTime(1), kSecond * 4 - EkzTime(1));
    EXPECT_EQ(lNone->KeyGetCount(), 0);
    lSource->Destroy();
    lFull->Destroy();
    lPart->Destroy();
    lMiddle->Destroy();
    lNone->Destroy();
}

// Loads keys from raw blocks whose attribute pointers belong to the caller. The curve must replace
// them with pooled records, one per run of equal contents, and must neither keep nor count the
// caller's.
TEST_F(KFCurveTest, BulkLoadPoolsOneRecordPerRunOfEqualAttributes)
{
    // Caller records with meaningless counts, and 50 keys over two images.
    KPriFCurveKeyAttr lLinear = MakeAttr(0x0104);
    KPriFCurveKeyAttr lLinearToo = MakeAttr(0x0104);
    KPriFCurveKeyAttr lConstant = MakeAttr(0x0102);
    KPriFCurveKeyAttr lDefaultLike = *Default();
    // The count 777 would show up in the results if the load used the caller's counts, and a
    // changed 777 would show that it wrote to them.
    lLinear.mRefCount = lLinearToo.mRefCount = lConstant.mRefCount = lDefaultLike.mRefCount = 777;
    KPriFCurveKey lImages[2][43] = {};
    static_assert(sizeof(KPriFCurveKey) * 42 <= 1024, "one image is a block");
    alignas(16) unsigned char lBlocks[2][1024] = {};
    for (int i = 0; i < 50; ++i)
    {
        // Same layout as in a curve: the quotient by 42 picks the block and the remainder the
        // slot, so key 45 is slot 3 of the second image.
        KPriFCurveKey& lKey = lImages[i / 42][i % 42];
        lKey.mTime = kSecond * (i + 1);
        lKey.mValue = static_cast<float>(i);
        lKey.mAttr = i < 10    ? &lLinear
                     : i < 20  ? &lLinearToo
                     : i < 30  ? &lConstant
                     : i == 30 ? nullptr
                               : &lDefaultLike;
    }
    // A reference in the image past the count belongs to the caller too.
    lImages[1][10].mAttr = &lConstant;
    std::memcpy(lBlocks[0], lImages[0], sizeof(KPriFCurveKey) * 42);
    std::memcpy(lBlocks[1], lImages[1], sizeof(KPriFCurveKey) * 42);
    void* lPointers[2] = {lBlocks[0], lBlocks[1]};

    KFCurve* lCurve = KFCurveCreate();
    FillKeys(*lCurve, 3);
    lCurve->CopyExternalPriKeyAndAttr(lPointers, 50);
    ASSERT_EQ(lCurve->KeyGetCount(), 50);
    EXPECT_EQ(lCurve->KeyGetValue(45), 45.0f);
    KPriFCurveKeyAttr* lRun = lCurve->KeyGetAttr(0);
    EXPECT_NE(lRun, &lLinear);
    // Keys 0 to 19 come from two caller records with equal contents, and 10 + 10 keys end on one
    // pooled record.
    EXPECT_EQ(lCurve->KeyGetAttr(19), lRun); // equal records join the run
    EXPECT_EQ(lRun->mRefCount, 20);
    EXPECT_EQ(lCurve->KeyGetAttr(29)->mFlags, 0x0102);
    EXPECT_EQ(lCurve->KeyGetAttr(29)->mRefCount, 10);
    EXPECT_EQ(lCurve->KeyGetAttr(30), nullptr);
    EXPECT_EQ(lCurve->KeyGetAttr(31), Default());
    // Keys 31 to 49 match the default attribute and use it directly, adding 19 references to the
    // pool's own.
    EXPECT_EQ(Default()->mRefCount, 1 + 19);
    EXPECT_EQ(lCurve->InternalPriKeyGetPtr(50)->mAttr, nullptr);
    EXPECT_FALSE(lCurve->CheckCurve()); // key 30 has no attribute
    EXPECT_EQ(lConstant.mRefCount, 777);

    // Appending at the count uses a fresh record, not the caller's.
    lCurve->KeyAttrSet(30, MakeAttr(0x0104));
    lCurve->KeyAttrSet(50, MakeAttr(0x0106));
    EXPECT_EQ(lConstant.mFlags, 0x0102);
    EXPECT_TRUE(lCurve->CheckCurve());

    lCurve->CopyExternalPriKeyAndAttr(lPointers, 0);
    EXPECT_EQ(lCurve->KeyGetCount(), 0);
    // The first block alone would supply 42 keys, but with the second one missing none are loaded.
    void* lMissing[2] = {lBlocks[0], nullptr};
    lCurve->CopyExternalPriKeyAndAttr(lMissing, 50);
    EXPECT_EQ(lCurve->KeyGetCount(), 0);
    lCurve->CopyExternalPriKeyAndAttr(nullptr, 5);
    EXPECT_EQ(lCurve->KeyGetCount(), 0);
    lCurve->Destroy();
}

// This form of KeySet takes time, value and attribute from a key of another curve and adds a
// reference where the form with a KFCurveKey sets the attribute by value.
TEST_F(KFCurveTest, KeySetFromAnotherCurveSharesTheAttribute)
{
    KFCurve* lSource = KFCurveCreate();
    FillKeys(*lSource, 3, 0x0102);
    KFCurve* lTarget = KFCurveCreate();
    FillKeys(*lTarget, 3);
    ASSERT_TRUE(lTarget->KeySet(1, lSource, 1));
    EXPECT_EQ(lTarget->KeyGetAttr(1), lSource->KeyGetAttr(1));
    EXPECT_EQ(lSource->KeyGetAttr(1)->mRefCount, 2);
    EXPECT_EQ(lTarget->KeyGetValue(1), 1.0f);

    // Order is checked with the source key's time; a source slot without attribute is refused.
    EXPECT_FALSE(lTarget->KeySet(2, lSource, 0));
    EXPECT_FALSE(lTarget->KeySet(3, lSource, 50));
    EXPECT_FALSE(lTarget->KeySet(3, nullptr, 0));
    EXPECT_EQ(lTarget->KeyGetCount(), 3);
    // Setting a key from itself succeeds and must leave the count of the shared record at 2.
    ASSERT_TRUE(lTarget->KeySet(1, lTarget, 1));
    EXPECT_EQ(lSource->KeyGetAttr(1)->mRefCount, 2);
    lSource->Destroy();
    EXPECT_EQ(lTarget->KeyGetAttr(1)->mRefCount, 1);
    lTarget->Destroy();
}

TEST_F(KFCurveTest, CurvesCreatedAndDestroyedInALoopDoNotGrowTheProcess)
{
    auto lCycle = []()
    {
        KFCurve* lCurve = KFCurveCreate();
        lCurve->ResizeKeyBuffer(4);
        lCurve->KeyModifyBegin();
        for (int i = 0; i < 4; ++i)
        {
            // The flags alternate between 0x0104 and 0x0106, so no two neighbours are equal.
            KFCurveKey lKey = MakeKey(kSecond * (i + 1), 1.0f, 0x0104 + 2 * (i % 2));
            lCurve->KeySet(i, lKey);
        }
        lCurve->KeyModifyEnd();
        lCurve->Destroy();
    };
    // One cycle runs before the readings so that whatever the pools and the block queue keep for
    // reuse is already counted. From then on 2000 more cycles must not add anything.
    lCycle();
    const int lLive = Live();
    const int lMemory = GetRecordingMemory();
    for (int i = 0; i < 2000; ++i)
        lCycle();
    EXPECT_EQ(Live(), lLive);
    EXPECT_EQ(GetRecordingMemory(), lMemory);
    EXPECT_LE(KFCurve::smGlobalKeyBufferQueue->GetHolderCount(), 1);
}

// After FreeGlobals a curve must still allocate, fill gaps, answer with the default attribute,
// shrink and return everything on its own.
TEST_F(KFCurveTest, CurvesWorkWithoutThePools)
{
    KFCurve::FreeGlobals();
    KFCurve* lCurve = KFCurveCreate();
    lCurve->ResizeKeyBuffer(30);
    KFCurveKey lKey = MakeKey(kSecond * 5, 1.0f);
    ASSERT_TRUE(lCurve->KeySet(20, lKey));
    EXPECT_EQ(lCurve->KeyGet(3).mFlags, 0x2108);
    lCurve->KeyShrink();
    EXPECT_TRUE(lCurve->CheckCurve());
    lCurve->Destroy();
    EXPECT_EQ(Live(), 0);
}

// ---------------------------------------------------------------------------------------------
// Key values and weights

TEST(KFCurveKeyTest, SetStoresWeightsClampedAndVelocitiesTruncated)
{
    struct Case
    {
        float mWeight;
        EkzInt16 mStored;
    };
    const Case lCases[] = {{0.00005f, 1},   {0.5f, 4999}, {0.995f, 9899},    {0.99f, 9899},
                           {0.3333f, 3332}, {-1.0f, 1},   {std::nanf(""), 1}};
    for (const Case& lCase : lCases)
    {
        KFCurveKey lKey;
        lKey.Set(kSecond, 0.0f, 8, 0x100, 0.0f, 0.0f, 0, lCase.mWeight, lCase.mWeight, 0.0f, 0.0f);
        EXPECT_EQ(KPriFCurveKeyAttr::GetHalf(lKey.mData[2], false), lCase.mStored) << lCase.mWeight;
        EXPECT_EQ(KPriFCurveKeyAttr::GetHalf(lKey.mData[2], true),
                  KPriFCurveKeyAttr::GetHalf(lKey.mData[2], false));
    }
    KFCurveKey lKey;
    lKey.Set(kSecond, 0.0f, 8, 0x100, 0.0f, 0.0f, 0, 0.5f, 0.5f, 2.0f, -0.5f);
    // Velocities have no such limit at 1: 2.0 * 9999 is 19998. The negative one, -4999.5, is cut
    // toward zero to -4999.
    EXPECT_EQ(KPriFCurveKeyAttr::GetHalf(lKey.mData[3], false), 19998);
    EXPECT_EQ(KPriFCurveKeyAttr::GetHalf(lKey.mData[3], true), -4999);
    // Far out of range still stores something without undefined conversions.
    lKey.Set(kSecond, 0.0f, 8, 0x100, 0.0f, 0.0f, 0, 0.5f, 0.5f, 1e30f, std::nanf(""));
}

// Set replaces interpolation, tangent and weight bits in the existing flag word, so the result
// depends on what was there before. The flags are therefore given by hand ahead of each call.
TEST(KFCurveKeyTest, SetReplacesInterpolationAndTangentBits)
{
    KFCurveKey lKey;
    lKey.mFlags = 0x33300000 | 0x4; // linear with weighted, velocity and display bits
    lKey.Set(kSecond * 2, 1.5f, 8, 0x100, 0.25f, -0.25f, 0, 0.5f, 0.5f, 0.0f, 0.0f);
    EXPECT_EQ(lKey.mTime, kSecond * 2);
    EXPECT_EQ(lKey.mValue, 1.5f);
    // Becoming cubic clears the weighted and velocity bits; automatic gains time-independent.
    EXPECT_EQ(lKey.mFlags, 0x8 | 0x100 | 0x2000);
    EXPECT_EQ(lKey.mData[0], 0.25f);
    EXPECT_EQ(lKey.mData[1], -0.25f);

    lKey.mFlags = 0x8 | 0x300000 | 0x10000;
    lKey.Set(kSecond, 0.0f, 4, 0x100, 0.0f, 0.0f, 0x1000000, 0.5f, 0.5f, 0.0f, 0.0f);
    // The selection bit 0x10000 survives while the display bits 0x300000 are cleared. The key is
    // linear now, and 0x2000 is not added.
    EXPECT_EQ(lKey.mFlags, 0x4 | 0x100 | 0x1000000 | 0x10000);

    lKey.mFlags = 0x8 | 0x2000000;
    lKey.Set(kSecond, 0.0f, 8, 0x400, 0.0f, 0.0f, 0x3000000, 0.5f, 0.5f, 0.0f, 0.0f);
    // With tangent bits 0x400 the time-independent bit is not added either, and the old 0x2000000
    // gives way to the full 0x3000000 passed in.
    EXPECT_EQ(lKey.mFlags, 0x8 | 0x400 | 0x3000000);
}

// A small weight loses much to rounding, so the slope is scaled by the requested weight over the
// stored one to keep their product. For 0.005 the scaled weight is 49.995, stored as 49, and the
// slope 2 becomes 99.99 / 49, about 2.04.
TEST(KFCurveKeyTest, WeightAdjustmentKeepsSlopeTimesWeight)
{
    float lData[4] = {2.0f, 3.0f, KPriFCurveKeyAttr::MakeHalves(100, 200), 0.0f};
    TangentWeightAndAdjustTangent(eRightWeight, 0.995f, lData);
    EXPECT_EQ(KPriFCurveKeyAttr::GetHalf(lData[2], false), 9899);
    EXPECT_EQ(KPriFCurveKeyAttr::GetHalf(lData[2], true), 200);
    // At the upper limit the weight is cut but the slope stays as it was. The same holds for 0.5
    // further down.
    EXPECT_EQ(lData[0], 2.0f);

    TangentWeightAndAdjustTangent(eRightWeight, 0.005f, lData);
    EXPECT_EQ(KPriFCurveKeyAttr::GetHalf(lData[2], false), 49);
    EXPECT_EQ(lData[0], static_cast<float>(2.0 * 0.005f * 9999.0 / 49));
    EXPECT_EQ(lData[1], 3.0f);

    TangentWeightAndAdjustTangent(eNextLeftWeight, 0.5f, lData);
    EXPECT_EQ(KPriFCurveKeyAttr::GetHalf(lData[2], true), 4999);
    EXPECT_EQ(lData[1], 3.0f);
    TangentWeightAndAdjustTangent(eNextLeftWeight, 0.00001f, lData);
    EXPECT_EQ(KPriFCurveKeyAttr::GetHalf(lData[2], true), 1);
    // 0.00001 * 9999 is 0.09999 and is stored as 1, so the slope 3 shrinks to about 0.3.
    EXPECT_EQ(lData[1], static_cast<float>(3.0 * 0.00001f * 9999.0 / 1));

    // Slope and velocity indices are not weights, and a null pointer has no data. All three calls
    // must return without changing anything.
    const float lBefore[4] = {lData[0], lData[1], lData[2], lData[3]};
    TangentWeightAndAdjustTangent(eRightSlope, 0.5f, lData);
    TangentWeightAndAdjustTangent(eRightVelocity, 0.5f, lData);
    TangentWeightAndAdjustTangent(eRightWeight, 0.5f, nullptr);
    EXPECT_EQ(std::memcmp(lBefore, lData, sizeof(lData)), 0);
}

// ---------------------------------------------------------------------------------------------
// Events and callbacks

TEST_F(KFCurveEventTest, ValueEditDeliversAtOnceWhenEnabled)
{
    FillKeys(*mCurve, 10);
    Listen();
    const EkzUInt32 lId = mCurve->GetUpdateId();
    mCurve->KeySetValue(5, 3.0f);
    ASSERT_EQ(mLog.mEvents.size(), 1u);
    EXPECT_EQ(mLog.mEvents[0].mFlags, 0x2010);
    EXPECT_EQ(mLog.mEvents[0].mFirstIndex, 5);
    EXPECT_EQ(mLog.mEvents[0].mLastIndex, 5);
    EXPECT_EQ(mLog.mEvents[0].mCount, 1);
    EXPECT_EQ(mCurve->GetUpdateId(), lId + 1);
    EXPECT_EQ(mCurve->CallbackGetEvent().mCount, 0);

    mCurve->KeySetTime(5, kSecond * 6 + EkzTime(3));
    EXPECT_EQ(mLog.mEvents.back().mFlags, 0x4010);
    mCurve->SetValue(1.0f);
    EXPECT_EQ(mLog.mEvents.back().mFlags, 0x1);
    // A change to the curve itself concerns no key and carries the index -1.
    EXPECT_EQ(mLog.mEvents.back().mFirstIndex, -1);
    mCurve->SetPreExtrapolationCount(2);
    EXPECT_EQ(mLog.mEvents.back().mFlags, 0x8010);
    EXPECT_EQ(mLog.mEvents.size(), 4u);
}

// The event keeps one range covering all touched keys, so 3 to 7 is reported although 4, 5 and 6
// did not change. The count of 2 is the number of changes, not of keys in the range.
TEST_F(KFCurveEventTest, BatchDeliversTheHullOfTheTouchedKeysOnce)
{
    FillKeys(*mCurve, 10);
    Listen();
    mCurve->KeyModifyBegin();
    mCurve->KeySetValue(7, 1.0f);
    mCurve->KeySetValue(3, 1.0f);
    EXPECT_TRUE(mLog.mEvents.empty());
    mCurve->KeyModifyEnd();
    ASSERT_EQ(mLog.mEvents.size(), 1u);
    EXPECT_EQ(mLog.mEvents[0].mFlags, 0x2010);
    EXPECT_EQ(mLog.mEvents[0].mFirstIndex, 3);
    EXPECT_EQ(mLog.mEvents[0].mLastIndex, 7);
    EXPECT_EQ(mLog.mEvents[0].mCount, 2);
}

TEST_F(KFCurveEventTest, AnEventWithoutIndexWidensTheRangeToMinusOne)
{
    // Switched off so that added events pile up and the merged state can be read after each step.
    mCurve->CallbackEnable(false);
    mCurve->CallbackAddEvent(0x2010, 4);
    mCurve->CallbackAddEvent(0x8010, -1);
    EXPECT_EQ(mCurve->CallbackGetEvent().mFirstIndex, -1);
    EXPECT_EQ(mCurve->CallbackGetEvent().mLastIndex, 4);
    mCurve->CallbackAddEvent(0x2010, 2);
    // A first index of -1 counts as unset once an indexed change arrives, so it becomes 2. The
    // last index stays at 4, the largest seen.
    EXPECT_EQ(mCurve->CallbackGetEvent().mFirstIndex, 2);
    EXPECT_EQ(mCurve->CallbackGetEvent().mFlags, 0xA010);
    EXPECT_EQ(mCurve->CallbackGetEvent().mCount, 3);
    mCurve->CallbackClear();
}

// Disabling only holds events back. What gathers meanwhile goes out on enabling, unless
// CallbackClear dropped it, and disabling a second time neither delivers nor discards.
TEST_F(KFCurveEventTest, EnablingDeliversOnlyWhatIsPending)
{
    Listen();
    mCurve->CallbackEnable(true);
    EXPECT_TRUE(mLog.mEvents.empty());

    mCurve->CallbackEnable(false);
    mCurve->CallbackAddEvent(0x2010, 1);
    mCurve->CallbackClear();
    mCurve->CallbackEnable(true);
    EXPECT_TRUE(mLog.mEvents.empty());

    mCurve->CallbackEnable(false);
    mCurve->CallbackAddEvent(0x2010, 1);
    mCurve->CallbackEnable(false);
    EXPECT_TRUE(mLog.mEvents.empty());
    mCurve->CallbackEnable(true);
    EXPECT_EQ(mLog.mEvents.size(), 1u);
}

// A registration is the pair of function and object, and the same pair may be registered twice. Of
// the order 1, 2, 1 the last 1 is removed, leaving 1, 2. Removing the first match would leave 2,
// 1.
TEST_F(KFCurveEventTest, UnregisterRemovesTheLastMatchingRegistration)
{
    std::vector<int> lOrder;
    struct Tag
    {
        std::vector<int>* mOrder;
        int mTag;
        static void Call(KFCurve*, KFCurveEvent*, void* pObject)
        {
            Tag* lTag = static_cast<Tag*>(pObject);
            lTag->mOrder->push_back(lTag->mTag);
        }
        static void Other(KFCurve*, KFCurveEvent*, void* pObject)
        {
            Tag* lTag = static_cast<Tag*>(pObject);
            lTag->mOrder->push_back(-lTag->mTag);
        }
    };
    Tag lA = {&lOrder, 1};
    Tag lB = {&lOrder, 2};
    mCurve->CallbackRegister(Tag::Call, &lA);
    mCurve->CallbackRegister(Tag::Call, &lB);
    mCurve->CallbackRegister(Tag::Call, &lA);
    mCurve->CallbackRegister(nullptr, &lA); // ignored
    EXPECT_EQ(mCurve->CallbackGetCount(), 3);
    mCurve->CallbackUnregister(Tag::Call, &lA);
    mCurve->CallbackUnregister(Tag::Other, &lB); // no such pair
    EXPECT_EQ(mCurve->CallbackGetCount(), 2);
    mCurve->SetValue(1.0f);
    EXPECT_EQ(lOrder, (std::vector<int>{1, 2}));
    // The tags are locals and end before TearDown destroys the curve. Destroy calls the listeners,
    // so they have to be gone from the list by then.
    mCurve->CallbackUnregister(Tag::Call, &lA);
    mCurve->CallbackUnregister(Tag::Call, &lB);
    EXPECT_EQ(mCurve->CallbackGetCount(), 0);
}

TEST_F(KFCurveEventTest, CallbackRegisteredDuringDeliveryRunsInTheSameWalk)
{
    // Static because the lambda below may not capture anything if it is to serve as a plain
    // callback pointer.
    static EventLog* sLate = nullptr;
    EventLog lLate;
    sLate = &lLate;
    auto lRegistering = [](KFCurve* pCurve, KFCurveEvent*, void*)
    {
        if (sLate)
            pCurve->CallbackRegister(EventLog::Record, sLate);
        // Cleared so that the log is registered once. The lambda stays registered and runs again
        // when the curve is destroyed, by which time lLate no longer exists.
        sLate = nullptr;
    };
    mCurve->CallbackRegister(lRegistering, nullptr);
    mCurve->SetValue(2.0f);
    ASSERT_EQ(lLate.mEvents.size(), 1u);
    EXPECT_EQ(lLate.mEvents[0].mFlags, 0x1);
    EXPECT_EQ(mCurve->CallbackGetEvent().mCount, 0);
    mCurve->CallbackUnregister(EventLog::Record, &lLate);
}

// The first event reports the removal of the keys, the second, 0x200, the end of the curve.
// Listeners must drop their pointer to the curve on the latter.
TEST_F(KFCurveEventTest, DestroyTellsEveryCallbackTwice)
{
    FillKeys(*mCurve, 6);
    EventLog lOther;
    Listen();
    mCurve->CallbackRegister(EventLog::Record, &lOther);
    mCurve->Destroy();
    // Tells TearDown that there is nothing left to destroy.
    mCurve = nullptr;
    for (const EventLog* lLog : {&mLog, &lOther})
    {
        ASSERT_EQ(lLog->mEvents.size(), 2u);
        EXPECT_EQ(lLog->mEvents[0].mFlags, 0x1010);
        EXPECT_EQ(lLog->mEvents[0].mFirstIndex, 0);
        EXPECT_EQ(lLog->mEvents[0].mLastIndex, 6);
        EXPECT_EQ(lLog->mEvents[0].mCount, 2);
        EXPECT_EQ(lLog->mEvents[1].mFlags, 0x200);
        EXPECT_EQ(lLog->mEvents[1].mFirstIndex, -1);
        EXPECT_EQ(lLog->mEvents[1].mLastIndex, -1);
        EXPECT_EQ(lLog->mEvents[1].mCount, 1);
    }
}

// The open batch is never ended, yet its changes are not lost: one event joins the value edit, the
// two changes of the removal and the destruction, which makes 4.
TEST_F(KFCurveEventTest, DestroyInsideABatchStillReportsTheDestruction)
{
    FillKeys(*mCurve, 2);
    Listen();
    mCurve->KeyModifyBegin();
    mCurve->KeySetValue(1, 5.0f);
    mCurve->Destroy();
    mCurve = nullptr;
    ASSERT_EQ(mLog.mEvents.size(), 1u);
    EXPECT_EQ(mLog.mEvents[0].mFlags, 0x2010 | 0x1010 | 0x200);
    EXPECT_EQ(mLog.mEvents[0].mCount, 4);
}

// ---------------------------------------------------------------------------------------------
// Selection, candidate and consistency

TEST_F(KFCurveEventTest, SelectAllChangesOnlyTheSelectionPartOfTheUpdateId)
{
    FillKeys(*mCurve, 10);
    Listen();
    const EkzUInt32 lId = mCurve->GetUpdateId();
    const EkzUInt32 lValues = mCurve->GetValuesUpdateId();
    mCurve->KeySelectAll();
    EXPECT_EQ(mCurve->GetUpdateId(), lId + 0x10000);
    EXPECT_EQ(mCurve->GetValuesUpdateId(), lValues);
    EXPECT_EQ(mCurve->KeyGetSelectionCount(), 10);
    ASSERT_EQ(mLog.mEvents.size(), 1u);
    EXPECT_EQ(mLog.mEvents[0].mFlags, 0x100);

    mCurve->IncrementUpdateId(3);
    EXPECT_EQ(mCurve->GetUpdateId(), lId + 0x10003);
}

// Selecting writes into the shared records, so a curve that shares them appears selected as well.
// Unselecting separates each key first and thus affects one curve only.
TEST_F(KFCurveTest, SelectionOnSharedRecordsReachesBothCurvesButUnselectDoesNot)
{
    KFCurve* lFirst = KFCurveCreate();
    FillKeys(*lFirst, 20);
    KFCurve* lSecond = KFCurveCreate();
    lSecond->CopyFrom(*lFirst, true);

    lFirst->KeySelectAll();
    EXPECT_EQ(lFirst->KeyGetSelectionCount(), 20);
    EXPECT_EQ(lSecond->KeyGetSelectionCount(), 20);

    lSecond->KeyUnselectAll();
    EXPECT_EQ(lSecond->KeyGetSelectionCount(), 0);
    EXPECT_EQ(lFirst->KeyGetSelectionCount(), 20);
    // The 40 references of both curves fall back to 20, because the second curve moved to its own
    // copies.
    EXPECT_EQ(lFirst->KeyGetAttr(0)->mRefCount, 20);
    // The unselected keys hold private copies (a selection change does not re-share).
    EXPECT_NE(lSecond->KeyGetAttr(0), lFirst->KeyGetAttr(0));
    EXPECT_EQ(lSecond->KeyGetAttr(0)->mFlags & 0x70000, 0);
    lFirst->Destroy();
    lSecond->Destroy();
}

// Keys 1 and 3 carry the selection bit 0x10000, so two changes are recorded with the range 1 to 3.
// Key 2 was not selected and adds none. Bit 0x40000 on key 1 goes together with the selection.
TEST_F(KFCurveEventTest, UnselectAllRecordsEachUnselectedKey)
{
    FillKeys(*mCurve, 5);
    mCurve->KeyAttrSet(1, MakeAttr(0x0104 | 0x10000 | 0x40000));
    mCurve->KeyAttrSet(3, MakeAttr(0x0104 | 0x10000));
    Listen();
    mCurve->KeyUnselectAll();
    ASSERT_EQ(mLog.mEvents.size(), 1u);
    EXPECT_EQ(mLog.mEvents[0].mFlags, 0x100);
    EXPECT_EQ(mLog.mEvents[0].mCount, 2);
    EXPECT_EQ(mLog.mEvents[0].mFirstIndex, 1);
    EXPECT_EQ(mLog.mEvents[0].mLastIndex, 3);
    EXPECT_EQ(mCurve->KeyGet(1).mFlags, 0x0104);
    EXPECT_EQ(mCurve->KeyGetSelectionCount(), 0);
}

TEST_F(KFCurveTest, SelectAllAndTangentHideChangeOnlyTheirBits)
{
    KFCurve* lCurve = KFCurveCreate();
    FillKeys(*lCurve, 3, 0x0104 | 0x20000 | 0x40000 | 0x300000);
    lCurve->KeySelectAll();
    // Selecting sets 0x10000 and clears 0x20000 and 0x40000. The bits 0x300000 remain until
    // KeyTangeantHide takes them away.
    EXPECT_EQ(lCurve->KeyGet(2).mFlags, 0x0104 | 0x10000 | 0x300000);
    lCurve->KeyTangeantHide();
    EXPECT_EQ(lCurve->KeyGet(0).mFlags, 0x0104 | 0x10000);
    lCurve->Destroy();
}

TEST_F(KFCurveTest, CandidateHoldsAFloatValueUntilAKeyChanges)
{
    KFCurve* lCurve = KFCurveCreate();
    EXPECT_TRUE(lCurve->CandidateSet(kSecond * 2, 0.1));
    EXPECT_TRUE(lCurve->IsCandidate());
    EXPECT_EQ(lCurve->CandidateGet(), static_cast<double>(0.1f));
    EXPECT_EQ(lCurve->CandidateGetTime(), kSecond * 2);

    FillKeys(*lCurve, 1);
    EXPECT_FALSE(lCurve->IsCandidate());
    EXPECT_EQ(lCurve->CandidateGet(), 0.0);
    EXPECT_EQ(lCurve->CandidateGetTime(), EKZSDK_TIME_INFINITE);

    lCurve->CandidateSet(kSecond, 1.0);
    EXPECT_TRUE(lCurve->CandidateClear());
    EXPECT_FALSE(lCurve->IsCandidate());
    lCurve->Destroy();
}

TEST_F(KFCurveTest, CheckCurveAcceptsFreshStorageAndRejectsKeysWithoutAttribute)
{
    KFCurve* lCurve = KFCurveCreate();
    EXPECT_TRUE(lCurve->CheckCurve());
    lCurve->InitBuffers(1);
    EXPECT_TRUE(lCurve->CheckCurve());
    FillKeys(*lCurve, 45);
    EXPECT_TRUE(lCurve->CheckCurve());
    KPriFCurveKeyAttr* lAttr = lCurve->KeyGetAttr(44);
    lCurve->InternalPriKeyGetPtr(44)->mAttr = nullptr;
    EXPECT_FALSE(lCurve->CheckCurve());
    // The pointer was removed behind the curve's back, without releasing its reference. Putting it
    // back lets Destroy return the record, which would otherwise stay allocated.
    lCurve->InternalPriKeyGetPtr(44)->mAttr = lAttr;
    EXPECT_TRUE(lCurve->CheckCurve());
    lCurve->Destroy();
}

// The extrapolation types go with every copy, back to constant as well, whatever else either
// curve holds besides (a colour, repetition counts), and evaluation past the keys follows them.
TEST_F(KFCurveTest, CopiesTakeTheExtrapolationTypesOfTheSourceWhateverEitherHolds)
{
    struct Settings
    {
        int mPre;
        int mPost;
        int mPostCount;
        bool mColoured;
    };
    // The first row is constant on both sides, the state of a new curve. As a source it shows that
    // a copy also resets types the target had set differently.
    const Settings kCases[] = {
        {1, 1, 0, false}, {2, 1, 0, false}, {1, 4, 0, false},
        {3, 5, 2, false}, {1, 1, 0, true},  {4, 2, 1, true},
    };
    const float lRgb[3] = {0.5f, 0.25f, 0.125f};
    auto Apply = [&](KFCurve& pCurve, const Settings& pSettings)
    {
        pCurve.SetPreExtrapolation(pSettings.mPre);
        pCurve.SetPostExtrapolation(pSettings.mPost);
        pCurve.SetPostExtrapolationCount(pSettings.mPostCount);
        if (pSettings.mColoured)
            pCurve.SetColor(lRgb);
    };
    // The keys stand at 1, 2 and 3 s. One time lies before them and two after, at 7.5 s and 11 s,
    // so both extrapolation types are used.
    const EkzTime lPast[] = {EkzTime(0), EkzTime(kSecond.Get() * 15 / 2), kSecond * 11};
    for (const Settings& lFrom : kCases)
    {
        for (const Settings& lTo : kCases)
        {
            SCOPED_TRACE(::testing::Message()
                         << lFrom.mPre << lFrom.mPost << lFrom.mPostCount << lFrom.mColoured << " into "
                         << lTo.mPre << lTo.mPost << lTo.mPostCount << lTo.mColoured);
            KFCurve* lSource = KFCurveCreate();
            FillKeys(*lSource, 3);
            // Makes the values 0, 5, 2 in place of an even rise, so that extrapolation types which
            // would agree on a straight line can differ.
            lSource->KeySetValue(1, 5.0f);
            Apply(*lSource, lFrom);
            KFCurve* lCopy = KFCurveCreate();
            Apply(*lCopy, lTo);
            lCopy->CopyFrom(*lSource, true);
            KFCurve* lWhole = lSource->Copy(EKZSDK_TIME_MINUS_INFINITE, EKZSDK_TIME_INFINITE);
            for (KFCurve* lCurve : {lSource, lCopy, lWhole})
            {
                EXPECT_EQ(lCurve->GetPreExtrapolation(), lFrom.mPre);
                EXPECT_EQ(lCurve->GetPostExtrapolation(), lFrom.mPost);
                EXPECT_EQ(lCurve->GetPostExtrapolationCount(), lFrom.mPostCount);
            }
            for (const EkzTime& lTime : lPast)
            {
                // The source is the reference. Copies hold the same keys and settings, so their
                // results must be equal exactly, without a tolerance.
                const float lExpected = lSource->Evaluate(lTime);
                EXPECT_EQ(lCopy->Evaluate(lTime), lExpected) << lTime.Get();
                EXPECT_EQ(lWhole->Evaluate(lTime), lExpected) << lTime.Get();
            }
            lWhole->Destroy();
            lCopy->Destroy();
            lSource->Destroy();
        }
    }
}
