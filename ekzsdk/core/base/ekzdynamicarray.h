#ifndef EKZSDK_CORE_BASE_EKZDYNAMICARRAY_H
#define EKZSDK_CORE_BASE_EKZDYNAMICARRAY_H

#include "ekzsdk/core/arch/ekzalloc.h"
#include "ekzsdk/core/base/ekzcontainerallocators.h"

#include <cstddef>
#include <cstdint>
#include <new>

// An array of items that are constructed, copied and destroyed with their own operations
// (strings, records holding strings). Grows by half of its capacity.
template <typename T, typename Allocator = EkzBaseAllocator> class EkzDynamicArray
{
public:
    typedef T ValueType;

    EkzDynamicArray() : mArray(nullptr), mCapacity(0), mSize(0), mAllocator(sizeof(T)) {}

    // Reserves room for pInitialCapacity items; the array starts empty.
    explicit EkzDynamicArray(const size_t pInitialCapacity)
        : mArray(nullptr), mCapacity(0), mSize(0), mAllocator(sizeof(T))
    {
        Reserve(pInitialCapacity);
    }

    EkzDynamicArray(const EkzDynamicArray& pArray) : mArray(nullptr), mCapacity(0), mSize(0), mAllocator(sizeof(T))
    {
        Assign(pArray);
    }

    ~EkzDynamicArray()
    {
        DestroyRange(mArray, 0, mSize);
        if (mArray)
            mAllocator.FreeMemory(mArray);
    }

    EkzDynamicArray& operator=(const EkzDynamicArray& pArray)
    {
        if (this != &pArray)
        {
            // Build the copy aside first, so a failing copy leaves this array as it was.
            EkzDynamicArray lCopy(pArray);
            Swap(lCopy);
        }
        return *this;
    }

    size_t Size() const { return mSize; }
    size_t Capacity() const { return mCapacity; }

    void Reserve(const size_t pCapacity)
    {
        if (pCapacity <= mCapacity)
            return;
        T* lArray = NewBlock(pCapacity);
        size_t i = 0;
        try
        {
            for (; i < mSize; ++i)
                new (lArray + i) T(mArray[i]);
        }
        catch (...)
        {
            DestroyRange(lArray, 0, i);
            mAllocator.FreeMemory(lArray);
            throw;
        }
        ReplaceBlock(lArray, pCapacity);
    }

    void PushBack(const T& pItem, const size_t pCount = 1)
    {
        if (pCount == 0)
            return;
        const size_t lNeeded = Needed(pCount);
        if (lNeeded > mCapacity)
        {
            const size_t lCapacity = GrownCapacity(lNeeded);
            T* lArray = NewBlock(lCapacity);
            // The copies are made while the old items still live: the item may be one of them.
            size_t lDone = 0;
            size_t i = mSize;
            try
            {
                for (; i < lNeeded; ++i)
                    new (lArray + i) T(pItem);
                for (; lDone < mSize; ++lDone)
                    new (lArray + lDone) T(mArray[lDone]);
            }
            catch (...)
            {
                DestroyRange(lArray, 0, lDone);
                DestroyRange(lArray, mSize, i);
                mAllocator.FreeMemory(lArray);
                throw;
            }
            ReplaceBlock(lArray, lCapacity);
            mSize = lNeeded;
            return;
        }
        for (; mSize < lNeeded; ++mSize)
            new (mArray + mSize) T(pItem);
    }

    void Insert(const size_t pIndex, const T& pItem, const size_t pCount = 1)
    {
        if (pCount == 0)
            return;
        if (pIndex >= mSize)
        {
            PushBack(pItem, pCount);
            return;
        }
        const size_t lNeeded = Needed(pCount);
        if (lNeeded > mCapacity)
        {
            const size_t lCapacity = GrownCapacity(lNeeded);
            T* lArray = NewBlock(lCapacity);
            size_t i = 0;
            try
            {
                for (; i < pIndex; ++i)
                    new (lArray + i) T(mArray[i]);
                for (; i < pIndex + pCount; ++i)
                    new (lArray + i) T(pItem);
                for (; i < lNeeded; ++i)
                    new (lArray + i) T(mArray[i - pCount]);
            }
            catch (...)
            {
                DestroyRange(lArray, 0, i);
                mAllocator.FreeMemory(lArray);
                throw;
            }
            ReplaceBlock(lArray, lCapacity);
            mSize = lNeeded;
            return;
        }
        // The item may be one of those about to move.
        const T lItem(pItem);
        for (size_t i = mSize; i-- > pIndex;)
        {
            new (mArray + i + pCount) T(mArray[i]);
            mArray[i].~T();
        }
        for (size_t i = pIndex; i < pIndex + pCount; ++i)
            new (mArray + i) T(lItem);
        mSize = lNeeded;
    }

    // Removes pCount items from pIndex; a range reaching past the end stops at the end.
    void Remove(const size_t pIndex, const size_t pCount = 1)
    {
        if (pIndex >= mSize || pCount == 0)
            return;
        const size_t lCount = pCount < mSize - pIndex ? pCount : mSize - pIndex;
        DestroyRange(mArray, pIndex, pIndex + lCount);
        for (size_t i = pIndex + lCount; i < mSize; ++i)
        {
            new (mArray + i - lCount) T(mArray[i]);
            mArray[i].~T();
        }
        mSize -= lCount;
    }

    // Removes up to pCount items from the end.
    void PopBack(const size_t pCount = 1)
    {
        const size_t lCount = pCount < mSize ? pCount : mSize;
        DestroyRange(mArray, mSize - lCount, mSize);
        mSize -= lCount;
    }

    // Index of the first item equal to pItem at or after pStartIndex; size_t(-1) when none.
    size_t Find(const T& pItem, const size_t pStartIndex = 0) const
    {
        for (size_t i = pStartIndex; i < mSize; ++i)
            if (mArray[i] == pItem)
                return i;
        return static_cast<size_t>(-1);
    }

    T& operator[](const size_t pIndex) { return mArray[pIndex]; }
    const T& operator[](const size_t pIndex) const { return mArray[pIndex]; }
    T& First() { return mArray[0]; }
    const T& First() const { return mArray[0]; }
    T& Last() { return mArray[mSize - 1]; }
    const T& Last() const { return mArray[mSize - 1]; }

private:
    void Assign(const EkzDynamicArray& pArray)
    {
        if (pArray.mSize == 0)
            return;
        T* lArray = NewBlock(pArray.mSize);
        size_t i = 0;
        try
        {
            for (; i < pArray.mSize; ++i)
                new (lArray + i) T(pArray.mArray[i]);
        }
        catch (...)
        {
            DestroyRange(lArray, 0, i);
            mAllocator.FreeMemory(lArray);
            throw;
        }
        mArray = lArray;
        mCapacity = pArray.mSize;
        mSize = pArray.mSize;
    }

    void Swap(EkzDynamicArray& pArray)
    {
        T* lArray = mArray;
        const size_t lCapacity = mCapacity;
        const size_t lSize = mSize;
        mArray = pArray.mArray;
        mCapacity = pArray.mCapacity;
        mSize = pArray.mSize;
        pArray.mArray = lArray;
        pArray.mCapacity = lCapacity;
        pArray.mSize = lSize;
    }

    size_t Needed(const size_t pCount) const
    {
        if (pCount > SIZE_MAX - mSize)
            throw std::bad_alloc();
        return mSize + pCount;
    }

    // The larger of the needed size and one and a half times the capacity.
    size_t GrownCapacity(const size_t pNeeded) const
    {
        const size_t lHalf = mCapacity / 2;
        const size_t lGrown = mCapacity > SIZE_MAX - lHalf ? SIZE_MAX : mCapacity + lHalf;
        return pNeeded > lGrown ? pNeeded : lGrown;
    }

    T* NewBlock(const size_t pCapacity) { return static_cast<T*>(mAllocator.AllocateRecords(pCapacity)); }

    // Destroys the live items of the old block and takes the new one in its place.
    void ReplaceBlock(T* pArray, const size_t pCapacity)
    {
        DestroyRange(mArray, 0, mSize);
        if (mArray)
            mAllocator.FreeMemory(mArray);
        mArray = pArray;
        mCapacity = pCapacity;
    }

    static void DestroyRange(T* pArray, const size_t pFrom, const size_t pTo)
    {
        for (size_t i = pFrom; i < pTo; ++i)
            pArray[i].~T();
    }

    T* mArray;
    size_t mCapacity;
    size_t mSize;
    Allocator mAllocator;
};

#endif
