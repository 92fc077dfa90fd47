/*
 * Checks the Ekz allocation functions, their replaceable hooks and the object helpers built on
 * them. The hooks are process-wide, so tests that install their own use a fixture whose TearDown
 * puts the defaults back. Small hooks that refuse, count or record show which path a request took:
 * a balance of zero means a block went back through the hook family it came from. Object tests use
 * types with several bases, virtual destructors and global counters, and reset those counters
 * before relying on them.
 */
#include "ekzsdk/core/arch/ekzalloc.h"
#include "ekzsdk/core/arch/ekznew.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <new>

namespace
{
void* NullMalloc(size_t) { return nullptr; }
void* NullCalloc(size_t, size_t) { return nullptr; }
void* NullRealloc(void*, size_t) { return nullptr; }

int gFreeCalls = 0;
// Starts at a non-null address, so a recorded null can be told from a hook that has not run yet.
void* gLastFreed = reinterpret_cast<void*>(1);
// Records the call and then really frees, so tests can install it without leaking. A null pointer
// is counted too, and std::free accepts it.
void CountingFree(void* p)
{
    ++gFreeCalls;
    gLastFreed = p;
    std::free(p);
}

// Restores the default hooks whatever a test installed.
class AllocHooks : public ::testing::Test
{
protected:
    // Runs after a failed ASSERT_ as well, so a refusing hook cannot leak into the next test.
    void TearDown() override
    {
        EkzSetMallocHandler(EkzGetDefaultMallocHandler());
        EkzSetCallocHandler(EkzGetDefaultCallocHandler());
        EkzSetReallocHandler(EkzGetDefaultReallocHandler());
        EkzSetFreeHandler(EkzGetDefaultFreeHandler());
    }
};
} // namespace

TEST(EkzAllocSize, MultipliesAndRejectsOverflow)
{
    EXPECT_EQ(EkzAllocSize(0, 8), 0u);
    for (size_t lCount : {size_t(0), size_t(1), size_t(12345), SIZE_MAX})
        EXPECT_EQ(EkzAllocSize(lCount, 1), lCount);
    EXPECT_EQ(EkzAllocSize(1000, 24), 24000u);
    // With a 64-bit size_t, 2^61 times 8 is 2^64, which would wrap to 0 and pass as a tiny
    // request. The product is refused instead.
    EXPECT_THROW(EkzAllocSize(size_t(1) << 61, 8), std::bad_alloc);
    EXPECT_THROW(EkzAllocSize(SIZE_MAX, 2), std::bad_alloc);
}

TEST_F(AllocHooks, DefaultsAreTheCLibrary)
{
    EXPECT_EQ(EkzGetMallocHandler(), EkzGetDefaultMallocHandler());
    EXPECT_EQ(EkzGetDefaultMallocHandler(), static_cast<EkzMallocProc>(std::malloc));
    EXPECT_EQ(EkzGetDefaultCallocHandler(), static_cast<EkzCallocProc>(std::calloc));
    EXPECT_EQ(EkzGetDefaultReallocHandler(), static_cast<EkzReallocProc>(std::realloc));
    EXPECT_EQ(EkzGetDefaultFreeHandler(), static_cast<EkzFreeProc>(std::free));
}

TEST_F(AllocHooks, HookReturningNullRaisesOutOfMemory)
{
    EkzSetMallocHandler(NullMalloc);
    EXPECT_THROW(EkzMalloc(16), std::bad_alloc);
    EkzSetCallocHandler(NullCalloc);
    EXPECT_THROW(EkzCalloc(2, 8), std::bad_alloc);

    EkzSetReallocHandler(NullRealloc);
    // Taken straight from std::malloc because the installed malloc hook refuses. It is also freed
    // directly below, since a failed EkzRealloc leaves ownership with the caller.
    void* lBlock = std::malloc(8);
    std::memset(lBlock, 7, 8);
    EXPECT_THROW(EkzRealloc(lBlock, 64), std::bad_alloc);
    // The old block is untouched and still the caller's.
    EXPECT_EQ(static_cast<unsigned char*>(lBlock)[7], 7);
    std::free(lBlock);
}

TEST_F(AllocHooks, NullHookFallsBackToCLibrary)
{
    EkzSetMallocHandler(nullptr);
    EkzSetFreeHandler(nullptr);
    // The getter reports the stored null as it is; the fallback happens when memory is requested,
    // as EkzMalloc shows below.
    EXPECT_EQ(EkzGetMallocHandler(), nullptr);
    EXPECT_EQ(EkzGetDefaultMallocHandler(), static_cast<EkzMallocProc>(std::malloc));
    void* lBlock = EkzMalloc(32);
    EXPECT_NE(lBlock, nullptr);
    EkzFree(lBlock);
}

TEST_F(AllocHooks, FreeOfNullReachesTheHook)
{
    gFreeCalls = 0;
    EkzSetFreeHandler(CountingFree);
    // Null is passed on instead of being filtered out first, so a custom free hook has to cope
    // with it.
    EkzFree(nullptr);
    EXPECT_EQ(gFreeCalls, 1);
    EXPECT_EQ(gLastFreed, nullptr);
}

TEST_F(AllocHooks, DebugEntryPointsBypassTheHooks)
{
    EkzSetMallocHandler(NullMalloc);
    EkzSetCallocHandler(NullCalloc);
    EkzSetReallocHandler(NullRealloc);
    gFreeCalls = 0;
    EkzSetFreeHandler(CountingFree);

    // Each allocating hook now answers null, so a usable block proves that the debug calls do not
    // go through them.
    char* lBlock = static_cast<char*>(EkzMallocDebug(8, 1, "file", 2));
    ASSERT_NE(lBlock, nullptr);
    // Copies the seven letters and the terminator, so the string is still whole after the move to
    // 64 bytes.
    std::memcpy(lBlock, "abcdefg", 8);
    lBlock = static_cast<char*>(EkzReallocDebug(lBlock, 64, 1, "file", 3));
    ASSERT_NE(lBlock, nullptr);
    EXPECT_STREQ(lBlock, "abcdefg");
    EkzFreeDebug(lBlock, 1);
    unsigned char* lZeroed = static_cast<unsigned char*>(EkzCallocDebug(4, 4, 1, "file", 4));
    ASSERT_NE(lZeroed, nullptr);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(lZeroed[i], 0) << i;
    EkzFreeDebug(lZeroed, 1);
    // Neither the reallocation nor the two debug frees touched the free hook.
    EXPECT_EQ(gFreeCalls, 0);
}

TEST(EkzStrDup, CopiesIntoAFreshBlock)
{
    EXPECT_EQ(EkzStrDup(nullptr), nullptr);
    EXPECT_EQ(EkzStrDupWC(nullptr), nullptr);
    const char* lEmpty = "";
    // An empty string still gets a block of its own, which the caller gives back with EkzFree.
    // Only null input gives null.
    char* lCopy = EkzStrDup(lEmpty);
    ASSERT_NE(lCopy, nullptr);
    EXPECT_NE(lCopy, lEmpty);
    EXPECT_EQ(lCopy[0], '\0');
    EkzFree(lCopy);
    lCopy = EkzStrDup("abc");
    EXPECT_STREQ(lCopy, "abc");
    EkzFree(lCopy);
    wchar_t* lWide = EkzStrDupWC(L"w\u00e9");
    EXPECT_STREQ(lWide, L"w\u00e9");
    EkzFree(lWide);
}

namespace
{
int gDerivedDestroyed = 0;
int gConstructed = 0;
// Has room for four entries, so no more than four Tracked objects may be destroyed between resets
// of gDestroyedCount.
int gDestroyedOrder[4];
int gDestroyedCount = 0;

struct Base
{
    virtual ~Base() = default;
    int mBase = 1;
};
struct Other
{
    virtual ~Other() = default;
    double mOther = 2.0;
};
// Other is the second base, so an Other pointer normally does not hold the address where the block
// begins.
struct Derived : Base, Other
{
    ~Derived() override { ++gDerivedDestroyed; }
};
// Takes its index from gConstructed, so it matches the position in the array once that counter is
// set to 0 first. The destructor logs the index in order of destruction.
struct Tracked
{
    Tracked() : mIndex(gConstructed++) {}
    ~Tracked() { gDestroyedOrder[gDestroyedCount++] = mIndex; }
    int mIndex;
};
// Has no constructor, so its members are zero only if the object is value-initialised; plain
// default initialisation would leave them undefined.
struct Plain
{
    int mA;
    double mB;
};
} // namespace

TEST(EkzNew, ValueInitialisesAndDeletesThroughVirtualDestructor)
{
    Plain* lPlain = EkzNew<Plain>();
    EXPECT_EQ(lPlain->mA, 0);
    EXPECT_EQ(lPlain->mB, 0.0);
    EkzDelete(lPlain);
    EkzDelete<Plain>(nullptr);

    gDerivedDestroyed = 0;
    Base* lBase = EkzNew<Derived>();
    EkzDelete(lBase);
    EXPECT_EQ(gDerivedDestroyed, 1);

    // A second base sits inside the block: the whole block must still be released.
    Other* lOther = EkzNew<Derived>();
    // The pointer lies inside the block, and handing it to free unchanged would pass an address
    // the allocator never gave out.
    EkzDelete(lOther);
    EXPECT_EQ(gDerivedDestroyed, 2);
}

TEST(EkzNewArray, HeaderHoldsCountAndItemsAreBuiltAndDestroyedInOrder)
{
    gConstructed = 0;
    gDestroyedCount = 0;
    Tracked* lItems = EkzNewArray<Tracked>(4);
    uint64_t lCount;
    // The count is read 16 bytes before the first item, as an 8-byte value. EkzDeleteArray gets no
    // length, so the header is where it can be found.
    std::memcpy(&lCount, reinterpret_cast<char*>(lItems) - 16, 8);
    EXPECT_EQ(lCount, 4u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(lItems[i].mIndex, i);
    EkzDeleteArray(lItems);
    ASSERT_EQ(gDestroyedCount, 4);
    // Items are destroyed from first to last, the reverse of what delete[] does.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(gDestroyedOrder[i], i);

    // Zero items still give a real block with a header that says 0, which has to be released like
    // the others.
    Tracked* lNone = EkzNewArray<Tracked>(0);
    ASSERT_NE(lNone, nullptr);
    std::memcpy(&lCount, reinterpret_cast<char*>(lNone) - 16, 8);
    EXPECT_EQ(lCount, 0u);
    EkzDeleteArray(lNone);
    EkzDeleteArray<Tracked>(nullptr);
    // Still 4: neither the empty array nor the null pointer ran a destructor.
    EXPECT_EQ(gDestroyedCount, 4);

    // 2^61 doubles of 8 bytes overflow a 64-bit size, so the request throws before a short block
    // can be made.
    EXPECT_THROW(EkzNewArray<double>(size_t(1) << 61), std::bad_alloc);
}

TEST(EkzAutoDeletePtr, ReleasesAtEndOfScope)
{
    gDerivedDestroyed = 0;
    {
        EkzAutoDeletePtr<Base> lOwner(EkzNew<Derived>());
        EXPECT_EQ(lOwner->mBase, 1);
    }
    EXPECT_EQ(gDerivedDestroyed, 1);
}

namespace
{
struct Destroyable
{
    void Destroy(bool pRecursive)
    {
        mRecursive = pRecursive;
        ++mCalls;
    }
    int mCalls = 0;
    // Starts as true, so finding false later proves that the owner passed that argument.
    bool mRecursive = true;
};
} // namespace

TEST(EkzAutoDestroyPtr, DestroysNonRecursively)
{
    // Lives on the stack, so the owner may call Destroy but must not free the memory. The object
    // is still read after the owner is gone.
    Destroyable lObject;
    {
        EkzAutoDestroyPtr<Destroyable> lOwner(&lObject);
    }
    EXPECT_EQ(lObject.mCalls, 1);
    EXPECT_FALSE(lObject.mRecursive);
    {
        // Leaving the scope with nothing held must not call Destroy through a null pointer.
        EkzAutoDestroyPtr<Destroyable> lEmpty;
    }
}

TEST_F(AllocHooks, ReallocToZeroBytesNeverLeavesAFreedBlockBehind)
{
    gFreeCalls = 0;
    EkzSetFreeHandler(CountingFree);
    void* lBlock = EkzMalloc(32);
    void* lEmpty = EkzRealloc(lBlock, 0);
    // Shrinking to zero gives a fresh empty block instead of null and frees the old one once, so a
    // caller can always store the result and free it later.
    EXPECT_NE(lEmpty, nullptr);
    EXPECT_EQ(gFreeCalls, 1);
    EXPECT_EQ(gLastFreed, lBlock);
    EkzFree(lEmpty);

    // When no empty block can be had, the old block stays the caller's.
    EkzSetMallocHandler(NullMalloc);
    lBlock = std::malloc(8);
    gFreeCalls = 0;
    // The replacement is requested before the old block is freed. When that request fails, the
    // exception leaves the old block alive and the free hook uncalled.
    EXPECT_THROW(EkzRealloc(lBlock, 0), std::bad_alloc);
    EXPECT_EQ(gFreeCalls, 0);
    std::free(lBlock);
}

namespace
{
// Blocks handed out by CountedMalloc less those returned to CountedFree. Null frees are skipped
// there, so they do not upset the balance.
int gHookedBlocks = 0;
void* CountedMalloc(size_t pSize)
{
    ++gHookedBlocks;
    return std::malloc(pSize);
}
void CountedFree(void* pBlock)
{
    if (pBlock)
        --gHookedBlocks;
    std::free(pBlock);
}
void* RefusingMalloc(size_t) { return nullptr; }

// The macro gives the class allocation operators that use the hooks, which derived classes
// inherit; new HookedDerived below therefore shows up in gHookedBlocks.
struct HookedBase
{
    EKZ_HOOK_ALLOCATED_CLASS

    virtual ~HookedBase() = default;
    int mBase = 1;
};
struct OtherBase
{
    virtual ~OtherBase() = default;
    int mOther = 2;
};
// The hooked base is not the first: the block starts elsewhere than the base object.
struct HookedDerived : OtherBase, HookedBase
{
    char mPayload[40] = {};
};

class HookedClass : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gHookedBlocks = 0;
        EkzSetMallocHandler(CountedMalloc);
        EkzSetFreeHandler(CountedFree);
    }
    void TearDown() override
    {
        EkzSetMallocHandler(EkzGetDefaultMallocHandler());
        EkzSetFreeHandler(EkzGetDefaultFreeHandler());
    }
};
} // namespace

// Each way to make an object paired with each way to free it: the block always goes back
// through the hook it came from (the sanitized run also checks the two are one family).
TEST_F(HookedClass, NewAndEkzNewMeetDeleteAndEkzDelete)
{
    HookedBase* lMade = new HookedDerived;
    EXPECT_EQ(gHookedBlocks, 1);
    EkzDelete(lMade);
    EXPECT_EQ(gHookedBlocks, 0);

    lMade = EkzNew<HookedDerived>();
    EXPECT_EQ(gHookedBlocks, 1);
    delete lMade;
    EXPECT_EQ(gHookedBlocks, 0);

    HookedDerived* lDerived = new HookedDerived;
    // OtherBase has no hooked operators itself, yet the block must still return through the hook.
    EkzDelete(static_cast<OtherBase*>(lDerived));
    EXPECT_EQ(gHookedBlocks, 0);

    lMade = new (std::nothrow) HookedDerived;
    ASSERT_NE(lMade, nullptr);
    EXPECT_EQ(gHookedBlocks, 1);
    delete lMade;
    EXPECT_EQ(gHookedBlocks, 0);
}

TEST_F(HookedClass, RefusedBlockThrowsOrAnswersNull)
{
    EkzSetMallocHandler(RefusingMalloc);
    // The two forms of new answer a refused block differently: the plain one throws, the nothrow
    // one gives null, and no constructor runs on it.
    EXPECT_THROW(new HookedDerived, std::bad_alloc);
    EXPECT_EQ(new (std::nothrow) HookedDerived, nullptr);
}

TEST_F(HookedClass, PlacementAndArraysKeepTheirOwnStorage)
{
    alignas(HookedDerived) unsigned char lStorage[sizeof(HookedDerived)];
    // An operator new in a class hides the global ones, so placement has to remain usable
    // alongside the hooked form. The storage belongs to the caller, which is why only the
    // destructor is called afterwards.
    HookedDerived* lPlaced = new (lStorage) HookedDerived;
    EXPECT_EQ(static_cast<void*>(lPlaced), static_cast<void*>(lStorage));
    lPlaced->~HookedDerived();

    HookedDerived* lArray = new HookedDerived[3];
    // Array new on the class does not use the hooks, so delete[] must be its partner here.
    EXPECT_EQ(gHookedBlocks, 0);
    delete[] lArray;

    lArray = EkzNewArray<HookedDerived>(2);
    // One block for both objects, taken through the hook, and EkzDeleteArray returns it the same
    // way.
    EXPECT_EQ(gHookedBlocks, 1);
    EkzDeleteArray(lArray);
    EXPECT_EQ(gHookedBlocks, 0);
}
