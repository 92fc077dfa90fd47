// A first set past the entries a page keeps room for makes the entry and its value cell as one
// block. The cell is counted apart and may be held by others: whichever of the two goes last
// gives the block back, once.
#include "ekzsdk/core/ekzpropertypage.h"
#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/ekzsymbol.h"
#include "ekzsdk/core/math/ekzvectortypes.h"

#include "core/liveblocks.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <cstring>
#include <new>
#include <string>

namespace
{
typedef EkzPropertyFlags F;

class EkzPropertyEntryBlockTest : public AllLiveBlocks
{
protected:
    // A block given back early shows: what is read through it afterwards is garbage.
    static void PoisoningFree(void* pBlock)
    {
        if (pBlock)
            std::memset(pBlock, 0xA5, malloc_usable_size(pBlock));
        CountingFree(pBlock);
    }

    void SetUp() override
    {
        AllLiveBlocks::SetUp();
        EkzSetFreeHandler(PoisoningFree);
        EkzStringSymbol::AllocateGlobalStringSymbolMap();
        mClass = EkzNew<EkzPropertyPage>("Cls", eEkzUndefined);
        for (int i = 1; i <= 5; ++i)
        {
            const double lValue = i;
            mClass->Add(0, EkzPropertyInfo::Create(("P" + std::to_string(i)).c_str(), eEkzDouble),
                        EkzPropertyValue::Create(&lValue, eEkzDouble), nullptr);
        }
        mObject = EkzNew<EkzPropertyPage>(mClass);
        // The room the page keeps for entries goes to the first two overrides; the third moves
        // the list of entries to a block of its own.
        for (int lId : {1, 2, 4})
            mObject->ChangePropertyItemState<EkzPropertyValue>(lId, F::eOverride);
    }
    void TearDown() override
    {
        EkzDelete(mObject);
        EkzDelete(mClass);
        EkzStringSymbol::FreeGlobalStringSymbolMap();
        EXPECT_EQ(Live(), 0);
        AllLiveBlocks::TearDown();
    }

    // The first set of P3 on the object, which takes a block for entry and cell.
    EkzPropertyValue* SetThird(double pValue)
    {
        const int lBefore = Live();
        const EkzPropertyValue* lInherited = mClass->GetPropertyItem<EkzPropertyValue>(3);
        EXPECT_TRUE(mObject->OverrideValueWith(3, *lInherited, &pValue, eEkzDouble));
        EXPECT_EQ(Live(), lBefore + 1);
        return LocalValue(3);
    }
    EkzPropertyValue* LocalValue(int pId) const
    {
        EkzPropertyPage* lFound = nullptr;
        EkzPropertyValue* lValue = mObject->GetPropertyItem<EkzPropertyValue>(pId, &lFound);
        return lFound == mObject ? lValue : nullptr;
    }
    static double Read(const EkzPropertyValue* pValue)
    {
        double lValue = -1.0;
        return pValue && pValue->Get(&lValue, eEkzDouble) ? lValue : -1.0;
    }

    EkzPropertyPage* mClass = nullptr;
    EkzPropertyPage* mObject = nullptr;
};

TEST_F(EkzPropertyEntryBlockTest, ACellHeldPastItsEntryKeepsTheBlockUntilItGoes)
{
    EkzPropertyValue* lCell = SetThird(9.0);
    ASSERT_NE(lCell, nullptr);
    EXPECT_EQ(Read(lCell), 9.0);
    EXPECT_EQ(lCell->GetRef(), 1);

    const int lLive = Live();
    lCell->IncRef();
    EXPECT_EQ(mObject->ChangePropertyItemState<EkzPropertyValue>(3, F::eInherit), nullptr);
    EXPECT_EQ(LocalValue(3), nullptr);
    EXPECT_EQ(Read(mObject->GetPropertyItem<EkzPropertyValue>(3)), 3.0);
    // The entry went, the cell stands where it was made.
    EXPECT_EQ(Live(), lLive);
    EXPECT_EQ(Read(lCell), 9.0);
    EXPECT_EQ(lCell->GetRef(), 1);
    lCell->DecRef();
    EXPECT_EQ(Live(), lLive - 1);
}

TEST_F(EkzPropertyEntryBlockTest, ACellReplacedOnItsEntryLeavesTheBlockToTheEntry)
{
    SetThird(9.0);
    const int lLive = Live();
    const double lTen = 10.0;
    EkzPropertyPage* lFound = nullptr;
    EkzPropertyEntry* lEntry = mObject->GetPropertyEntry(3, &lFound);
    ASSERT_EQ(lFound, mObject);
    lEntry->SetValue(EkzPropertyValue::Create(&lTen, eEkzDouble));
    EXPECT_EQ(Live(), lLive + 1);
    EXPECT_EQ(Read(LocalValue(3)), 10.0);

    EXPECT_EQ(mObject->ChangePropertyItemState<EkzPropertyValue>(3, F::eDeleted), nullptr);
    EXPECT_EQ(mObject->GetPropertyEntry(3, &lFound), mClass->GetPropertyEntry(3));
    EXPECT_EQ(Live(), lLive - 1);
}

TEST_F(EkzPropertyEntryBlockTest, ACellPushedUpOutlivesTheEntryItWasMadeWith)
{
    SetThird(9.0);
    // Flags on the entry as well: the push takes them with the value.
    mObject->ChangePropertyItemState<EkzPropertyFlags>(3, F::eOverride)->ModifyFlags(F::eHidden, true);
    mObject->PushPropertiesToParentInstance();
    EXPECT_EQ(LocalValue(3), nullptr);
    EXPECT_EQ(Read(mClass->GetPropertyItem<EkzPropertyValue>(3)), 9.0);
    EXPECT_EQ(mClass->GetFlags(3) & F::eHidden, F::eHidden);

    // A later instance reads the cell, which now lives without the entry it was made with.
    EkzPropertyPage* lSecond = EkzNew<EkzPropertyPage>(mClass);
    EXPECT_EQ(Read(lSecond->GetPropertyItem<EkzPropertyValue>(3)), 9.0);
    EkzDelete(lSecond);
}

TEST_F(EkzPropertyEntryBlockTest, AFirstSetOutOfMemoryChangesNothing)
{
    const int lLive = Live();
    const double lNine = 9.0;
    const EkzPropertyValue* lInherited = mClass->GetPropertyItem<EkzPropertyValue>(3);
    Limit(0);
    EXPECT_THROW(mObject->OverrideValueWith(3, *lInherited, &lNine, eEkzDouble), std::bad_alloc);
    Unlimit();
    EXPECT_EQ(Live(), lLive);
    EXPECT_EQ(LocalValue(3), nullptr);
    EXPECT_EQ(Read(mObject->GetPropertyItem<EkzPropertyValue>(3)), 3.0);
}

// Vectors lie after the cell, in the same block: a wider value and the others around it stay whole.
TEST_F(EkzPropertyEntryBlockTest, AVectorValueLiesWholeInTheBlock)
{
    const EkzDouble3 lInitial(1.0, 2.0, 3.0);
    const int lId = mClass->Add(0, EkzPropertyInfo::Create("V", eEkzDouble3),
                                EkzPropertyValue::Create(&lInitial, eEkzDouble3), nullptr);
    const EkzDouble3 lSet(4.0, 5.0, 6.0);
    const int lLive = Live();
    ASSERT_TRUE(
        mObject->OverrideValueWith(lId, *mClass->GetPropertyItem<EkzPropertyValue>(lId), &lSet, eEkzDouble3));
    EXPECT_EQ(Live(), lLive + 1);
    EkzDouble3 lRead;
    ASSERT_TRUE(LocalValue(lId)->Get(&lRead, eEkzDouble3));
    EXPECT_EQ(lRead[0], 4.0);
    EXPECT_EQ(lRead[2], 6.0);
    mObject->ChangePropertyEntryState(lId, F::eInherit);
    EXPECT_EQ(Live(), lLive);
    ASSERT_TRUE(mObject->GetPropertyItem<EkzPropertyValue>(lId)->Get(&lRead, eEkzDouble3));
    EXPECT_EQ(lRead[1], 2.0);
}
} // namespace
