/*
 * Recycles equal-sized blocks: Allocate takes a kept block before asking EkzMalloc for one, and
 * Release puts a block back in the free list. The list is a vector, or in a concurrent pool a
 * stack linked through the blocks themselves, and mConcurrent decides which union member is in
 * use. Each push or pop is paired with a step of the free count.
 */
#include "ekzsdk/core/base/ekzmemorypool.h"

#include "ekzsdk/core/arch/ekzalloc.h"

#include <cstdint>
#include <new>

EkzMemoryPool::EkzMemoryPool(size_t pBlockSize, EkzInt64 pBlockCount, bool pResizable, bool pConcurrent)
    : mLimit(pResizable ? INT64_MAX : pBlockCount), mFreeCount(0), mBlockSize(pBlockSize),
      mResizable(pResizable), mConcurrent(pConcurrent)
{
    if (mConcurrent)
        mFreeList.mSyncStack = new EkzSyncStack;
    else
        mFreeList.mStack = new BlockStack;

    if (mBlockSize == 0 || pBlockCount < 1)
        return;
    // A pool that cannot be filled gives back what it made before the exception leaves.
    try
    {
        for (EkzInt64 i = 0; i < pBlockCount; ++i)
        {
            void* lBlock = EkzMalloc(FreshSize());
            try
            {
                Release(lBlock);
            }
            catch (...)
            {
                // Release threw before the block was in the list, so Reset would not find it.
                EkzFree(lBlock);
                throw;
            }
        }
    }
    catch (...)
    {
        // The destructor does not run when a constructor throws, so its work is done here.
        Reset();
        if (mConcurrent)
            delete mFreeList.mSyncStack;
        else
            delete mFreeList.mStack;
        throw;
    }
}

EkzMemoryPool::~EkzMemoryPool()
{
    Reset();
    if (mConcurrent)
        delete mFreeList.mSyncStack;
    else
        delete mFreeList.mStack;
    mFreeList.mStack = nullptr;
}

size_t EkzMemoryPool::FreshSize() const
{
    if (mConcurrent && mBlockSize < sizeof(EkzSyncStack::Item))
        return sizeof(EkzSyncStack::Item);
    return mBlockSize;
}

void EkzMemoryPool::CountUp()
{
    if (mConcurrent)
        EkzAtomOp::Inc(mFreeCount);
    else
        mFreeCount = mFreeCount + 1;
}

void EkzMemoryPool::CountDown()
{
    if (mConcurrent)
        EkzAtomOp::Dec(mFreeCount);
    else
        mFreeCount = mFreeCount - 1;
}

EkzInt64 EkzMemoryPool::GetFreeCount() const
{
    return mConcurrent ? kMpFetch(const_cast<EkzAtomic*>(&mFreeCount)) : mFreeCount;
}

void* EkzMemoryPool::Pop()
{
    if (mConcurrent)
        return mFreeList.mSyncStack->Pop();
    BlockStack& lStack = *mFreeList.mStack;
    if (lStack.empty())
        return nullptr;
    void* lBlock = lStack.back();
    lStack.pop_back();
    return lBlock;
}

void* EkzMemoryPool::Allocate()
{
    if (void* lBlock = Pop())
    {
        CountDown();
        return lBlock;
    }
    // The limit is compared with kept blocks, not with blocks in use: an empty list has count 0,
    // which passes a limit of 4 however many blocks are out.
    if (GetFreeCount() < mLimit || mResizable)
        return EkzMalloc(FreshSize());
    return nullptr;
}

void EkzMemoryPool::Release(void* pBlock)
{
    if (!pBlock)
        return;
    // The link is written over the start of the block, so its former contents are lost.
    if (mConcurrent)
        mFreeList.mSyncStack->Push(new (pBlock) EkzSyncStack::Item{nullptr});
    else
        mFreeList.mStack->push_back(pBlock);
    CountUp();
}

void EkzMemoryPool::Reset()
{
    while (void* lBlock = Pop())
    {
        CountDown();
        EkzFree(lBlock);
    }
}
