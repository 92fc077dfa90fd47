#ifndef EKZSDK_CORE_BASE_EKZMEMORYPOOL_H
#define EKZSDK_CORE_BASE_EKZMEMORYPOOL_H

#include "ekzsdk/core/arch/ekztypes.h"
#include "ekzsdk/core/sync/ekzsync.h"

#include <cstddef>
#include <vector>

// A free list of equal-sized blocks that hands out the most recently released block first.
// Blocks come from EkzMalloc and go back through EkzFree; the free list itself lives on the
// global allocation operators. A pool built concurrent may be used from several threads at
// once; otherwise from one thread at a time.
class EkzMemoryPool
{
public:
    // A resizable pool has no limit; otherwise the limit is pBlockCount. With a non-zero
    // block size, pBlockCount blocks are made at once and kept in the free list.
    EkzMemoryPool(size_t pBlockSize, EkzInt64 pBlockCount, bool pResizable, bool pConcurrent);
    ~EkzMemoryPool();
    EkzMemoryPool(const EkzMemoryPool&) = delete;
    EkzMemoryPool& operator=(const EkzMemoryPool&) = delete;

    // A kept block, else a fresh one while the free count is below the limit or the pool is
    // resizable, else null.
    void* Allocate();
    // Keeps the block, whatever the limit; it must be at least the block size (and, in a
    // concurrent pool, at least one pointer wide). Null is ignored.
    void Release(void* pBlock);
    // Frees every kept block.
    void Reset();

    // The blocks in the free list (in a concurrent pool it may lag the list for a moment).
    EkzInt64 GetFreeCount() const;
    size_t GetBlockSize() const { return mBlockSize; }

private:
    typedef std::vector<void*> BlockStack;

    void* Pop();
    void CountUp();
    void CountDown();
    // Concurrent pools keep their link inside the block, so their own blocks are never
    // narrower than a pointer.
    size_t FreshSize() const;

    EkzInt64 mLimit;
    EkzAtomic mFreeCount;
    union
    {
        EkzSyncStack* mSyncStack;
        BlockStack* mStack;
    } mFreeList;
    size_t mBlockSize;
    bool mResizable;
    bool mConcurrent;
};

#endif
