// A curve that needs one block holds only the slots its keys use in it and its own table entry;
// it grows to whole blocks and the chunked table as keys come, with every slot of an allocated
// block still usable.
#include "ekzsdk/scene/animation/kfcurve.h"
#include "ekzsdk/scene/animation/kfcurvepool.h"

#include "core/liveblocks.h"
#include "scene/animation/kfcurvefixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
const EkzTime kSecond(141120000);
const int kSlot = static_cast<int>(sizeof(KPriFCurveKey));

KFCurveKey MakeKey(EkzTime pTime, float pValue, int pFlags = 0x0104)
{
    KFCurveKey lKey;
    lKey.mTime = pTime;
    lKey.mValue = pValue;
    lKey.mFlags = pFlags;
    return lKey;
}

class KFCurveFirstBlockTest : public KFCurvePoolsTest
{
protected:
    // The keys' times and values against the expected values (time i + 1 seconds by default).
    static void ExpectKeys(KFCurve& pCurve, const std::vector<float>& pValues, const std::vector<int>& pSeconds)
    {
        ASSERT_EQ(pCurve.KeyGetCount(), static_cast<int>(pValues.size()));
        for (int i = 0; i < pCurve.KeyGetCount(); ++i)
        {
            EXPECT_EQ(pCurve.KeyGetValue(i), pValues[static_cast<size_t>(i)]) << i;
            EXPECT_EQ(pCurve.KeyGetTime(i), kSecond * pSeconds[static_cast<size_t>(i)]) << i;
            EXPECT_NE(pCurve.KeyGetAttr(i), nullptr) << i;
        }
        EXPECT_TRUE(pCurve.CheckCurve());
    }
};
} // namespace

TEST_F(KFCurveFirstBlockTest, StorageFollowsTheKeysAskedForUpToWholeBlocks)
{
    // Keys asked for, bytes of storage, blocks taken from the hooks (-1: the queue's business).
    struct Case
    {
        int mKeys;
        int mBytes;
        int mTaken;
    };
    const Case lCases[] = {
        {1, kSlot, 1},
        {5, 5 * kSlot, 1},
        {41, 41 * kSlot, 1},
        // A whole block comes from the queue (its waiting block); no table is needed for it.
        {42, 0, -1},
        // A second block: the first is whole, the 256-byte table holds both.
        {43, 1024 + 256, -1},
    };
    for (const Case& lCase : lCases)
    {
        KFCurve* lCurve = KFCurveCreate();
        const int lMemory = GetRecordingMemory();
        const int lTaken = Taken();
        ASSERT_TRUE(lCurve->InitBuffers(lCase.mKeys, false));
        EXPECT_EQ(GetRecordingMemory() - lMemory, lCase.mBytes) << lCase.mKeys;
        if (lCase.mTaken >= 0)
        {
            EXPECT_EQ(Taken() - lTaken, lCase.mTaken) << lCase.mKeys;
        }
        // What the curve tells of its storage is unchanged: chunks of 1344 keys, whole blocks.
        EXPECT_EQ(lCurve->KeyGetCapacity(), 1344) << lCase.mKeys;
        EXPECT_EQ(lCurve->GetLastBlock(), (lCase.mKeys - 1) / 42) << lCase.mKeys;
        EXPECT_TRUE(lCurve->CheckCurve()) << lCase.mKeys;
        lCurve->Destroy();
        EXPECT_EQ(GetRecordingMemory(), lMemory) << lCase.mKeys;
    }
}

TEST_F(KFCurveFirstBlockTest, KeysAddedOneByOneGrowTheFirstBlockAndKeepTheirOrder)
{
    // Keys go in from both ends and the middle, so that every growth moves keys already held.
    KFCurve* lCurve = KFCurveCreate();
    std::vector<int> lSeconds;
    std::vector<float> lValues;
    for (int i = 0; i < 120; ++i)
    {
        const int lSecond = i % 3 == 0 ? 1000 + i : (i % 3 == 1 ? 1000 - i : 2000 + i);
        KFCurveKey lKey = MakeKey(kSecond * lSecond, static_cast<float>(i));
        const int lIndex = lCurve->KeyAdd(kSecond * lSecond, lKey);
        ASSERT_GE(lIndex, 0) << i;
        size_t lAt = 0;
        while (lAt < lSeconds.size() && lSeconds[lAt] < lSecond)
            ++lAt;
        EXPECT_EQ(lIndex, static_cast<int>(lAt)) << i;
        lSeconds.insert(lSeconds.begin() + static_cast<long>(lAt), lSecond);
        lValues.insert(lValues.begin() + static_cast<long>(lAt), static_cast<float>(i));
        if (i < 50 || i % 10 == 0)
            ExpectKeys(*lCurve, lValues, lSeconds);
    }
    EXPECT_EQ(lCurve->GetLastBlock(), 119 / 42);

    // Removing keys inside the small first block, and then back down into it.
    for (int lIndex : {0, 60, 100, 5})
    {
        ASSERT_TRUE(lCurve->KeyRemove(lIndex));
        lSeconds.erase(lSeconds.begin() + lIndex);
        lValues.erase(lValues.begin() + lIndex);
    }
    ASSERT_TRUE(lCurve->Delete(10, 100));
    lSeconds.erase(lSeconds.begin() + 10, lSeconds.begin() + 101);
    lValues.erase(lValues.begin() + 10, lValues.begin() + 101);
    ExpectKeys(*lCurve, lValues, lSeconds);
    // One block lay whole inside the range and went; the first keeps its slots.
    EXPECT_EQ(lCurve->GetLastBlock(), 1);
    lCurve->Destroy();
}

TEST_F(KFCurveFirstBlockTest, SlotsPastTheHeldRoomOfTheFirstBlockStayUsable)
{
    KFCurve* lCurve = KFCurveCreate();
    ASSERT_TRUE(lCurve->InitBuffers(2, false));
    KFCurveKey lFirst = MakeKey(kSecond, 1.0f);
    ASSERT_TRUE(lCurve->KeySet(0, lFirst));

    // A value written past the count lands in the curve's own slot, not on the dummy key.
    lCurve->KeySetValue(20, 7.0f);
    EXPECT_EQ(lCurve->KeyGetValue(20), 7.0f);
    EXPECT_NE(lCurve->InternalPriKeyGetPtr(20), KFCurve::InternalSafeGuard());
    EXPECT_EQ(KFCurve::InternalSafeGuard()->mValue, 0.0f);

    // A key set past the count fills the gap with default keys, as in a whole block.
    KFCurveKey lFar = MakeKey(kSecond * 30, 3.0f);
    ASSERT_TRUE(lCurve->KeySet(30, lFar));
    EXPECT_EQ(lCurve->KeyGetCount(), 31);
    EXPECT_EQ(lCurve->KeyGetValue(30), 3.0f);
    EXPECT_EQ(lCurve->KeyGetValue(20), 7.0f);
    EXPECT_EQ(lCurve->KeyGetTime(10), EkzTime(0));
    EXPECT_TRUE(lCurve->CheckCurve());

    // The second block is not allocated: the dummy key, and no key is set there.
    EXPECT_EQ(lCurve->InternalPriKeyGetPtr(42), KFCurve::InternalSafeGuard());
    KFCurveKey lBeyond = MakeKey(kSecond * 50, 1.0f);
    EXPECT_FALSE(lCurve->KeySet(42, lBeyond));
    EXPECT_EQ(lCurve->InternalPriKeyGetPtr(-1), KFCurve::InternalSafeGuard());
    lCurve->Destroy();
}

TEST_F(KFCurveFirstBlockTest, CopiesAndMovesBetweenSmallAndWholeStorage)
{
    // Key counts of the source and of what the target held before.
    const int lCases[][2] = {{3, 0}, {3, 100}, {100, 3}, {42, 1}, {1, 42}};
    for (const auto& lCase : lCases)
    {
        KFCurve* lSource = KFCurveCreate();
        std::vector<float> lValues;
        std::vector<int> lSeconds;
        lSource->ResizeKeyBuffer(lCase[0]);
        for (int i = 0; i < lCase[0]; ++i)
        {
            KFCurveKey lKey = MakeKey(kSecond * (i + 1), static_cast<float>(i) * 0.5f);
            ASSERT_TRUE(lSource->KeySet(i, lKey));
            lValues.push_back(static_cast<float>(i) * 0.5f);
            lSeconds.push_back(i + 1);
        }
        KFCurve* lCopy = KFCurveCreate();
        KFCurve* lMoved = KFCurveCreate();
        for (KFCurve* lTarget : {lCopy, lMoved})
            for (int i = 0; i < lCase[1]; ++i)
            {
                KFCurveKey lKey = MakeKey(kSecond * (i + 5), 9.0f);
                lTarget->KeyAdd(kSecond * (i + 5), lKey);
            }
        lCopy->CopyFrom(*lSource, true);
        ExpectKeys(*lCopy, lValues, lSeconds);
        lMoved->MoveKeysFrom(*lSource);
        ExpectKeys(*lMoved, lValues, lSeconds);
        EXPECT_EQ(lMoved->KeyGetCapacity(), lCopy->KeyGetCapacity());
        EXPECT_EQ(lMoved->GetLastBlock(), lCopy->GetLastBlock());
        EXPECT_EQ(lSource->KeyGetCount(), 0);
        EXPECT_TRUE(lSource->CheckCurve());
        lSource->Destroy();
        lCopy->Destroy();
        lMoved->Destroy();
    }
}

TEST_F(KFCurveFirstBlockTest, ShrinkingToOneBlockGivesTheTableBack)
{
    KFCurve* lCurve = KFCurveCreate();
    for (int i = 0; i < 100; ++i)
    {
        KFCurveKey lKey = MakeKey(kSecond * (i + 1), static_cast<float>(i));
        ASSERT_GE(lCurve->KeyAdd(kSecond * (i + 1), lKey), 0);
    }
    ASSERT_TRUE(lCurve->Delete(5, 99));
    const int lMemory = GetRecordingMemory();
    lCurve->KeyShrink();
    // The second block and the 256-byte table go (the third, removed first, waits in the
    // queue); the first block stays.
    EXPECT_EQ(lMemory - GetRecordingMemory(), 1024 + 256);
    EXPECT_EQ(lCurve->GetLastBlock(), 0);
    EXPECT_EQ(lCurve->KeyGetCapacity(), 1344);
    ExpectKeys(*lCurve, {0.0f, 1.0f, 2.0f, 3.0f, 4.0f}, {1, 2, 3, 4, 5});

    // It grows again into a table when a second block is needed.
    for (int i = 5; i < 50; ++i)
    {
        KFCurveKey lKey = MakeKey(kSecond * (i + 1), static_cast<float>(i));
        ASSERT_EQ(lCurve->KeyAdd(kSecond * (i + 1), lKey), i);
    }
    EXPECT_EQ(lCurve->GetLastBlock(), 1);
    EXPECT_EQ(lCurve->KeyGetValue(49), 49.0f);
    EXPECT_TRUE(lCurve->CheckCurve());
    lCurve->Destroy();
}

TEST_F(KFCurveFirstBlockTest, LockedCurveUsesEverySlotOfItsFirstBlock)
{
    KFCurve* lLocked = KFCurveCreate();
    ASSERT_TRUE(lLocked->InitBuffers(1, false));
    lLocked->SetLockedByLayer(true);
    EXPECT_FALSE(lLocked->ResizeKeyBuffer(30));
    // Locked storage is never resized, but its first block is whole to it: 42 keys fit.
    std::vector<float> lValues;
    std::vector<int> lSeconds;
    for (int i = 0; i < 42; ++i)
    {
        KFCurveKey lKey = MakeKey(kSecond * (i + 1), static_cast<float>(i));
        ASSERT_TRUE(lLocked->KeySet(i, lKey)) << i;
        lValues.push_back(static_cast<float>(i));
        lSeconds.push_back(i + 1);
    }
    ExpectKeys(*lLocked, lValues, lSeconds);
    KFCurveKey lBeyond = MakeKey(kSecond * 50, 1.0f);
    EXPECT_FALSE(lLocked->KeySet(42, lBeyond));
    EXPECT_EQ(lLocked->KeyGetCount(), 42);
    lLocked->SetLockedByLayer(false);
    lLocked->Destroy();
}
