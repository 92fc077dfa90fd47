#include "ekzsdk/core/ekzmanager.h"

#include "ekzsdk/core/ekzsymbol.h"
#include "liveblocks.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
bool RegistryIsEmpty()
{
    return EkzManager_internal::smDataTypes.GetCount() == 0 &&
           EkzManager_internal::smDataTypes.GetArray() == nullptr &&
           EkzManager_internal::smSortedDataTypes.GetCount() == 0;
}
} // namespace

TEST(EkzManagerTest, FirstManagerSetsUpTheSharedStateAndLastReleasesIt)
{
    EXPECT_EQ(EkzManager::GetDefaultManager(), nullptr);
    EXPECT_EQ(gStringSymbolMap, nullptr);
    EXPECT_TRUE(RegistryIsEmpty());

    EkzManager* lFirst = EkzManager::Create();
    ASSERT_NE(lFirst, nullptr);
    EXPECT_EQ(EkzManager::GetDefaultManager(), lFirst);
    EXPECT_NE(gStringSymbolMap, nullptr);
    EXPECT_EQ(lFirst->GetDataTypeCount(), 112);
    const EkzDataType lNumber = EkzDoubleDT;
    ASSERT_TRUE(lNumber.Valid());

    // A second manager shares the state: nothing is made again.
    EkzManager* lSecond = EkzManager::Create();
    EXPECT_EQ(EkzManager::GetDefaultManager(), lFirst);
    EXPECT_EQ(lSecond->GetDataTypeCount(), 112);
    EXPECT_TRUE(EkzDoubleDT == lNumber);
    const EkzDataType lPressure = lSecond->CreateDataType("Pressure", eEkzDouble);
    EXPECT_TRUE(lFirst->GetDataTypeFromName("Pressure") == lPressure);

    // Destroying a manager that is not the last keeps the shared state.
    lFirst->Destroy();
    EXPECT_EQ(EkzManager::GetDefaultManager(), nullptr);
    EXPECT_EQ(lSecond->GetDataTypeCount(), 113);
    EXPECT_TRUE(lSecond->GetDataTypeFromName("number") == lNumber);
    EXPECT_STREQ(EkzDoubleDT.GetName(), "Number");
    EXPECT_NE(gStringSymbolMap, nullptr);

    lSecond->Destroy();
    EXPECT_EQ(EkzManager::GetDefaultManager(), nullptr);
    EXPECT_TRUE(RegistryIsEmpty());
    EXPECT_EQ(gStringSymbolMap, nullptr);
    // Symbols made now are empty: there is no set to intern them in.
    EXPECT_TRUE(EkzStringSymbol("Number").IsEmpty());
    // The constants do not keep the addresses of the destroyed pages.
    EXPECT_FALSE(EkzDoubleDT.Valid());
    EXPECT_FALSE(EkzAliasDT.Valid());
    EXPECT_STREQ(EkzGetDataTypeNameForIO(EkzDoubleDT), "Byte");
}

TEST(EkzManagerTest, DestroyingTheLaterManagerFirstKeepsTheDefaultManager)
{
    EkzManager* lFirst = EkzManager::Create();
    EkzManager* lSecond = EkzManager::Create();
    lSecond->Destroy();
    EXPECT_EQ(EkzManager::GetDefaultManager(), lFirst);
    EXPECT_EQ(lFirst->GetDataTypeCount(), 112);
    EXPECT_STREQ(EkzDouble3DT.GetName(), "Vector");
    lFirst->Destroy();
    EXPECT_EQ(EkzManager::GetDefaultManager(), nullptr);
    EXPECT_TRUE(RegistryIsEmpty());
}

TEST(EkzManagerTest, ANewFirstManagerSetsUpFreshDataTypes)
{
    EkzManager* lFirst = EkzManager::Create();
    lFirst->CreateDataType("Pressure", eEkzDouble);
    EXPECT_TRUE(EkzDoubleDT.GetTypeInfoHandle().SetLabel("Changed"));
    EXPECT_STREQ(EkzDoubleDT.GetTypeInfoHandle().GetLabel(), "Changed");
    lFirst->Destroy();

    EkzManager* lAgain = EkzManager::Create();
    EXPECT_EQ(EkzManager::GetDefaultManager(), lAgain);
    EXPECT_NE(gStringSymbolMap, nullptr);
    EXPECT_EQ(lAgain->GetDataTypeCount(), 112);
    EXPECT_TRUE(lAgain->GetDataTypeFromName("Pressure") == EkzUndefinedDT);
    ASSERT_TRUE(EkzDoubleDT.Valid());
    EXPECT_STREQ(EkzDoubleDT.GetName(), "Number");
    EXPECT_STREQ(EkzDoubleDT.GetTypeInfoHandle().GetLabel(), "");
    EXPECT_TRUE(lAgain->GetDataType(0) == EkzCharDT);
    EXPECT_TRUE(lAgain->GetDataTypeFromName("Vector3D") == EkzDouble3DT);
    lAgain->Destroy();
    EXPECT_TRUE(RegistryIsEmpty());
}

// The registry grows its blocks with realloc and calloc: those count as well.
class EkzManagerBlocksTest : public LiveBlocks
{
protected:
    static void* CountingRealloc(void* pBlock, size_t pSize)
    {
        if (!pBlock)
        {
            ++Live();
            ++Taken();
        }
        return std::realloc(pBlock, pSize ? pSize : 1);
    }
    static void* CountingCalloc(size_t pCount, size_t pSize)
    {
        ++Live();
        ++Taken();
        return std::calloc(pCount ? pCount : 1, pSize ? pSize : 1);
    }

    void SetUp() override
    {
        LiveBlocks::SetUp();
        EkzSetReallocHandler(CountingRealloc);
        EkzSetCallocHandler(CountingCalloc);
    }
    void TearDown() override
    {
        EkzSetReallocHandler(EkzGetDefaultReallocHandler());
        EkzSetCallocHandler(EkzGetDefaultCallocHandler());
        LiveBlocks::TearDown();
    }
};

TEST_F(EkzManagerBlocksTest, EveryBlockComesBackWithTheLastManager)
{
    for (int lRound = 0; lRound < 2; ++lRound)
    {
        EkzManager* lFirst = EkzManager::Create();
        EkzManager* lSecond = EkzManager::Create();
        EXPECT_GT(Live(), 2);
        lSecond->CreateDataType("Pressure", eEkzDouble);
        lFirst->Destroy();
        lSecond->Destroy();
        EXPECT_EQ(Live(), 0) << "round " << lRound;
    }
}
