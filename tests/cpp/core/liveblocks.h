#ifndef EKZ_TESTS_CORE_LIVEBLOCKS_H
#define EKZ_TESTS_CORE_LIVEBLOCKS_H

#include "ekzsdk/core/arch/ekzalloc.h"

#include <gtest/gtest.h>

#include <cstdlib>

// Sets the four allocation hooks at once.
inline void InstallAllocationHooks(EkzMallocProc pMalloc, EkzCallocProc pCalloc, EkzReallocProc pRealloc,
                                   EkzFreeProc pFree)
{
    EkzSetMallocHandler(pMalloc);
    EkzSetCallocHandler(pCalloc);
    EkzSetReallocHandler(pRealloc);
    EkzSetFreeHandler(pFree);
}

inline void RestoreDefaultAllocationHooks()
{
    InstallAllocationHooks(EkzGetDefaultMallocHandler(), EkzGetDefaultCallocHandler(),
                           EkzGetDefaultReallocHandler(), EkzGetDefaultFreeHandler());
}

// Counts the blocks taken from the allocation hooks and not yet given back, so that a
// test can see a leak, a double release or a copy that should not have happened.
class LiveBlocks : public ::testing::Test
{
protected:
    static int& Live()
    {
        static int sLive = 0;
        return sLive;
    }
    static int& Taken()
    {
        static int sTaken = 0;
        return sTaken;
    }
    static void* CountingMalloc(size_t pSize)
    {
        ++Live();
        ++Taken();
        return std::malloc(pSize ? pSize : 1);
    }
    static void CountingFree(void* pBlock)
    {
        if (pBlock)
            --Live();
        std::free(pBlock);
    }

    // Lets pBlocks more blocks through the malloc hook, then refuses every further one.
    static int& Allowed()
    {
        static int sAllowed = 0;
        return sAllowed;
    }
    static void* LimitedMalloc(size_t pSize)
    {
        if (Allowed() == 0)
            return nullptr;
        --Allowed();
        return CountingMalloc(pSize);
    }
    void Limit(int pBlocks)
    {
        Allowed() = pBlocks;
        EkzSetMallocHandler(LimitedMalloc);
    }
    void Unlimit() { EkzSetMallocHandler(CountingMalloc); }

    void SetUp() override
    {
        Live() = 0;
        Taken() = 0;
        EkzSetMallocHandler(CountingMalloc);
        EkzSetFreeHandler(CountingFree);
    }
    void TearDown() override
    {
        EkzSetMallocHandler(EkzGetDefaultMallocHandler());
        EkzSetFreeHandler(EkzGetDefaultFreeHandler());
    }
};

// LiveBlocks that also counts the blocks grown from nothing by realloc and those from calloc,
// for code whose arrays grow by reallocation.
class AllLiveBlocks : public LiveBlocks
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

#endif
