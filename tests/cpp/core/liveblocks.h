#ifndef EKZ_TESTS_CORE_LIVEBLOCKS_H
#define EKZ_TESTS_CORE_LIVEBLOCKS_H

#include "ekzsdk/core/arch/ekzalloc.h"

#include <gtest/gtest.h>

#include <cstdlib>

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

#endif
