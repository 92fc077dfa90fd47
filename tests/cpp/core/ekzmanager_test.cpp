#include "ekzsdk/core/ekzmanager.h"

#include "ekzsdk/core/ekzsymbol.h"
#include "liveblocks.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <set>
#include <string>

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

namespace
{
// Fails the allocation numbered sFailAt (counting malloc, calloc and realloc) and tracks the
// blocks alive, so a test can see what a failure part-way leaves behind.
struct FailingHooks
{
    static int& FailAt()
    {
        static int sFailAt = -1;
        return sFailAt;
    }
    static int& Count()
    {
        static int sCount = 0;
        return sCount;
    }
    static std::set<void*>& Blocks()
    {
        static std::set<void*> sBlocks;
        return sBlocks;
    }
    static bool Fail() { return Count()++ == FailAt(); }
    static void* Malloc(size_t pSize)
    {
        if (Fail())
            return nullptr;
        void* lBlock = std::malloc(pSize ? pSize : 1);
        Blocks().insert(lBlock);
        return lBlock;
    }
    static void* Calloc(size_t pCount, size_t pSize)
    {
        if (Fail())
            return nullptr;
        void* lBlock = std::calloc(pCount ? pCount : 1, pSize ? pSize : 1);
        Blocks().insert(lBlock);
        return lBlock;
    }
    static void* Realloc(void* pBlock, size_t pSize)
    {
        if (Fail())
            return nullptr;
        void* lBlock = std::realloc(pBlock, pSize ? pSize : 1);
        Blocks().erase(pBlock);
        Blocks().insert(lBlock);
        return lBlock;
    }
    static void Free(void* pBlock)
    {
        Blocks().erase(pBlock);
        std::free(pBlock);
    }
    static void Install()
    {
        EkzSetMallocHandler(Malloc);
        EkzSetCallocHandler(Calloc);
        EkzSetReallocHandler(Realloc);
        EkzSetFreeHandler(Free);
    }
    static void Remove()
    {
        EkzSetMallocHandler(EkzGetDefaultMallocHandler());
        EkzSetCallocHandler(EkzGetDefaultCallocHandler());
        EkzSetReallocHandler(EkzGetDefaultReallocHandler());
        EkzSetFreeHandler(EkzGetDefaultFreeHandler());
    }
};
} // namespace

TEST(EkzManagerTest, RegisteringADataTypeThatRunsOutOfMemoryLeavesNothingBehind)
{
    FailingHooks::Install();
    EkzManager* lManager = EkzManager::Create();
    // Fill the registry up to a growth of its array, so that the failures reach it too.
    for (int i = 0;
         EkzManager_internal::smDataTypes.GetCount() < EkzManager_internal::smDataTypes.GetCapacity(); ++i)
        lManager->CreateDataType(("Filler" + std::to_string(i)).c_str(), eEkzInt);
    // Interned texts stay until the last manager goes: intern the name beforehand.
    const EkzStringSymbol lName("Pressure");
    for (int lFailAt = 0;; ++lFailAt)
    {
        const std::set<void*> lBefore = FailingHooks::Blocks();
        const int lRegistered = lManager->GetDataTypeCount();
        FailingHooks::Count() = 0;
        FailingHooks::FailAt() = lFailAt;
        bool lThrown = false;
        try
        {
            lManager->CreateDataType("Pressure", eEkzDouble);
        }
        catch (const std::bad_alloc&)
        {
            lThrown = true;
        }
        FailingHooks::FailAt() = -1;
        if (!lThrown)
            break;
        // A type that made it into the array stays listed; anything else is given back.
        if (lManager->GetDataTypeCount() == lRegistered)
            EXPECT_EQ(FailingHooks::Blocks(), lBefore) << "failing allocation " << lFailAt;
        ASSERT_LT(lFailAt, 1000);
    }
    lManager->Destroy();
    EXPECT_TRUE(FailingHooks::Blocks().empty());
    FailingHooks::Remove();
}
