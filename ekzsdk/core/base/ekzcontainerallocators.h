#ifndef EKZSDK_CORE_BASE_EKZCONTAINERALLOCATORS_H
#define EKZSDK_CORE_BASE_EKZCONTAINERALLOCATORS_H

#include "ekzsdk/core/arch/ekzalloc.h"

#include <cstddef>

// Gives every record its own block from the allocation hooks.
class EkzBaseAllocator
{
public:
    explicit EkzBaseAllocator(const size_t pRecordSize) : mRecordSize(pRecordSize) {}
    EkzBaseAllocator(const EkzBaseAllocator& pOther) : mRecordSize(pOther.mRecordSize) {}
    // The record size is fixed by the container's record type, so there is nothing to assign.
    EkzBaseAllocator& operator=(const EkzBaseAllocator&) { return *this; }

    // Blocks are taken one by one, so there is nothing to reserve.
    void Reserve(const size_t) {}

    void* AllocateRecords(const size_t pRecordCount = 1) { return EkzMalloc(EkzAllocSize(pRecordCount, mRecordSize)); }

    void FreeMemory(void* pRecord) { EkzFree(pRecord); }

    size_t GetRecordSize() const { return mRecordSize; }

private:
    const size_t mRecordSize;
};

// Carves records out of growing memory blocks and gives nothing back until it is destroyed:
// for containers whose many small records live as long as the container itself.
class EkzHungryAllocator
{
public:
    explicit EkzHungryAllocator(const size_t pRecordSize)
        : mRecordSize(pRecordSize), mRecordPoolSize(0), mData(nullptr)
    {
    }

    // A copy starts with no blocks of its own: records are never shared between allocators.
    EkzHungryAllocator(const EkzHungryAllocator& pOther)
        : mRecordSize(pOther.mRecordSize), mRecordPoolSize(0), mData(nullptr)
    {
    }

    // The blocks already handed out stay with their records, so assignment keeps them.
    EkzHungryAllocator& operator=(const EkzHungryAllocator&) { return *this; }

    ~EkzHungryAllocator()
    {
        while (mData)
        {
            MemoryBlock* lNext = mData->mNextBlock;
            EkzFree(mData->mData);
            EkzFree(mData);
            mData = lNext;
        }
    }

    // Adds a block of pRecordCount records in front, whatever is still free.
    void Reserve(const size_t pRecordCount)
    {
        if (pRecordCount == 0)
            return;
        AddBlock(pRecordCount);
    }

    void* AllocateRecords(const size_t pRecordCount = 1)
    {
        const size_t lBytes = EkzAllocSize(pRecordCount, mRecordSize);
        for (MemoryBlock* lBlock = mData; lBlock; lBlock = lBlock->mNextBlock)
        {
            if (static_cast<size_t>(lBlock->mEnd - lBlock->mFreeData) >= lBytes)
                return lBlock->Take(lBytes);
        }
        const size_t lGrowth = mRecordPoolSize < 8 ? 2 : mRecordPoolSize / 8;
        AddBlock(pRecordCount > lGrowth ? pRecordCount : lGrowth);
        return mData->Take(lBytes);
    }

    // Records are never reused: they go back when the allocator is destroyed.
    void FreeMemory(void*) {}

    size_t GetRecordSize() const { return mRecordSize; }

    // Number of records obtained in blocks so far.
    size_t GetRecordPoolSize() const { return mRecordPoolSize; }

private:
    struct MemoryBlock
    {
        MemoryBlock* mNextBlock;
        char* mData;
        char* mFreeData;
        char* mEnd;

        void* Take(const size_t pBytes)
        {
            char* lRecord = mFreeData;
            mFreeData += pBytes;
            return lRecord;
        }
    };

    void AddBlock(const size_t pRecordCount)
    {
        const size_t lBytes = EkzAllocSize(pRecordCount, mRecordSize);
        MemoryBlock* lBlock = static_cast<MemoryBlock*>(EkzMalloc(sizeof(MemoryBlock)));
        try
        {
            lBlock->mData = static_cast<char*>(EkzMalloc(lBytes));
        }
        catch (...)
        {
            EkzFree(lBlock);
            throw;
        }
        lBlock->mFreeData = lBlock->mData;
        lBlock->mEnd = lBlock->mData + lBytes;
        lBlock->mNextBlock = mData;
        mData = lBlock;
        mRecordPoolSize += pRecordCount;
    }

    const size_t mRecordSize;
    size_t mRecordPoolSize;
    MemoryBlock* mData;
};

#endif
