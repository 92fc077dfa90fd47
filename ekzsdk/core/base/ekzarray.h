#ifndef EKZSDK_CORE_BASE_EKZARRAY_H
#define EKZSDK_CORE_BASE_EKZARRAY_H

#include "ekzsdk/core/arch/ekzalloc.h"
#include "ekzsdk/core/arch/ekznew.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

// An array of byte-copyable items in one heap block: a header (count, capacity) padded to
// the alignment, then the items. An empty array is a single null pointer.
//
// Items are moved and copied as raw bytes and never constructed or destroyed by the array,
// so T must be plain data (numbers, enumerations, pointers, small records). Items that own
// memory belong in an EkzDynamicArray.
template <typename T, const int Alignment = 16> class EkzArray
{
public:
    typedef T ValueType;
    typedef int (*CompareFunc)(const void*, const void*);

    EkzArray() : mData(nullptr) {}

    explicit EkzArray(const int pCapacity) : mData(nullptr)
    {
        if (pCapacity > 0)
        {
            Allocate(pCapacity);
            mData->mCapacity = pCapacity;
            std::memset(static_cast<void*>(Items()), 0, sizeof(T) * static_cast<size_t>(pCapacity));
        }
    }

    EkzArray(const EkzArray& pArray) : mData(nullptr)
    {
        const int lCount = pArray.GetCount();
        if (lCount > 0)
        {
            Allocate(lCount);
            mData->mSize = lCount;
            mData->mCapacity = lCount;
            std::memcpy(static_cast<void*>(Items()), pArray.Items(), sizeof(T) * static_cast<size_t>(lCount));
        }
    }

    ~EkzArray() { Clear(); }

    EkzArray& operator=(const EkzArray& pArray)
    {
        if (this == &pArray)
            return *this;
        const int lCount = pArray.GetCount();
        if (lCount == 0)
        {
            Clear();
            return *this;
        }
        if (!mData || mData->mSize != lCount || mData->mCapacity != lCount)
        {
            Allocate(lCount);
            mData->mSize = lCount;
            mData->mCapacity = lCount;
        }
        std::memcpy(static_cast<void*>(Items()), pArray.Items(), sizeof(T) * static_cast<size_t>(lCount));
        return *this;
    }

    int Size() const { return mData ? mData->mSize : 0; }
    int GetCount() const { return Size(); }
    int GetSize() const { return Size(); }
    int Capacity() const { return mData ? mData->mCapacity : 0; }
    int GetCapacity() const { return Capacity(); }

    T* GetArray() const { return mData ? Items() : nullptr; }
    operator T*() const { return GetArray(); }

    // Callers pass a valid index. An invalid one reads as a value-initialised item (and a
    // reference to a scratch item that is not in the array) instead of touching memory
    // outside the block.
    T& operator[](const int pIndex) const { return IsValid(pIndex) ? Items()[pIndex] : Scratch(); }
    T GetAt(const int pIndex) const { return IsValid(pIndex) ? Items()[pIndex] : T(); }
    T GetFirst() const { return GetAt(0); }
    T GetLast() const { return GetAt(Size() - 1); }

    int Add(const T& pItem)
    {
        if (Size() >= Capacity())
        {
            // The item may live in this array: keep it before the block moves.
            const T lItem(pItem);
            SetCapacity(NextCapacity(false));
            return Append(lItem);
        }
        return Append(pItem);
    }

    int AddUnique(const T& pItem)
    {
        const int lIndex = Find(pItem);
        return lIndex >= 0 ? lIndex : Add(pItem);
    }

    int AddCompact(const T& pItem)
    {
        if (Size() >= Capacity())
        {
            const T lItem(pItem);
            SetCapacity(NextCapacity(true));
            return Append(lItem);
        }
        return Append(pItem);
    }

    int InsertAt(const int pIndex, const T& pItem, const bool pCompact = false)
    {
        if (pIndex < 0)
            return -1;
        const int lCount = Size();
        const int lIndex = pIndex < lCount ? pIndex : lCount;
        if (lCount >= Capacity())
        {
            const T lItem(pItem);
            SetCapacity(NextCapacity(pCompact));
            return InsertRoom(lIndex, lItem);
        }
        const T* lItems = Items();
        if (&pItem >= lItems + lIndex && &pItem < lItems + lCount)
        {
            // The shift would move the item before it is read.
            const T lItem(pItem);
            return InsertRoom(lIndex, lItem);
        }
        return InsertRoom(lIndex, pItem);
    }

    void SetAt(const int pIndex, const T& pItem)
    {
        if (pIndex < 0 || !mData || pIndex >= mData->mCapacity)
            return;
        Items()[pIndex] = pItem;
        if (pIndex >= mData->mSize)
            mData->mSize = pIndex + 1;
    }

    void SetFirst(const T& pItem)
    {
        if (!mData || mData->mCapacity < 1)
            return;
        Items()[0] = pItem;
        if (mData->mSize == 0)
            mData->mSize = 1;
    }

    void SetLast(const T& pItem)
    {
        if (!mData || mData->mSize < 1)
            return;
        Items()[mData->mSize - 1] = pItem;
    }

    // Removal never shrinks the block; an invalid index removes nothing.
    T RemoveAt(const int pIndex)
    {
        if (!IsValid(pIndex))
            return T();
        T* lItems = Items();
        const T lItem = lItems[pIndex];
        const int lAfter = mData->mSize - pIndex - 1;
        if (lAfter > 0)
            std::memmove(static_cast<void*>(lItems + pIndex), lItems + pIndex + 1,
                         sizeof(T) * static_cast<size_t>(lAfter));
        --mData->mSize;
        return lItem;
    }

    T RemoveFirst() { return RemoveAt(0); }
    T RemoveLast() { return RemoveAt(Size() - 1); }

    bool RemoveIt(const T& pItem)
    {
        const int lIndex = Find(pItem);
        if (lIndex < 0)
            return false;
        RemoveAt(lIndex);
        return true;
    }

    void RemoveRange(const int pIndex, const int pCount)
    {
        if (!mData || pCount <= 0 || pIndex < 0 || mData->mSize == 0)
            return;
        const int64_t lEnd = static_cast<int64_t>(pIndex) + pCount;
        if (lEnd > mData->mSize || lEnd > INT_MAX - 1)
            return;
        T* lItems = Items();
        const int lAfter = mData->mSize - static_cast<int>(lEnd);
        if (lAfter > 0)
            std::memmove(static_cast<void*>(lItems + pIndex), lItems + lEnd, sizeof(T) * static_cast<size_t>(lAfter));
        mData->mSize -= pCount;
    }

    int Find(const T& pItem, const int pStartIndex = 0) const
    {
        if (!mData || pStartIndex < 0 || pStartIndex >= mData->mSize)
            return -1;
        const T* lItems = Items();
        for (int i = pStartIndex; i < mData->mSize; ++i)
            if (lItems[i] == pItem)
                return i;
        return -1;
    }

    int FindReverse(const T& pItem, const int pStartIndex = INT_MAX) const
    {
        const int lCount = Size();
        if (lCount == 0 || pStartIndex < 0)
            return -1;
        const T* lItems = Items();
        for (int i = pStartIndex < lCount ? pStartIndex : lCount - 1; i >= 0; --i)
            if (lItems[i] == pItem)
                return i;
        return -1;
    }

    bool Reserve(const int pCapacity)
    {
        const int lCapacity = Capacity();
        if (!ReserveUninitialized(pCapacity))
            return false;
        if (lCapacity < pCapacity)
        {
            const int lCount = Size();
            std::memset(static_cast<void*>(Items() + lCount), 0, sizeof(T) * static_cast<size_t>(pCapacity - lCount));
        }
        return true;
    }

    // Reserve for items that are all added before they are read: the room past the count is
    // left as the heap gave it.
    bool ReserveUninitialized(const int pCapacity)
    {
        if (pCapacity < 0)
            return false;
        if (Capacity() >= pCapacity)
            return true;
        Allocate(pCapacity);
        mData->mCapacity = pCapacity;
        return true;
    }

    bool Resize(const int pSize, const bool pPreserveCapacityIfPossible = false)
    {
        return SetSize(pSize, pPreserveCapacityIfPossible, true);
    }

    bool ResizeUninitialized(const int pSize, const bool pPreserveCapacityIfPossible = false)
    {
        return SetSize(pSize, pPreserveCapacityIfPossible, false);
    }

    bool Grow(const int pCount)
    {
        const int64_t lSize = static_cast<int64_t>(Size()) + pCount;
        if (lSize > INT_MAX || lSize < 0)
            return false;
        return Resize(static_cast<int>(lSize), false);
    }

    bool Shrink(const int pCount)
    {
        if (pCount < 0 || pCount > Size())
            return false;
        if (!mData)
            return true;
        return Resize(mData->mSize - pCount, false);
    }

    bool Compact()
    {
        if (!mData)
            return true;
        if (mData->mSize == 0)
        {
            Clear();
            return true;
        }
        if (mData->mCapacity != mData->mSize)
        {
            const int lCount = mData->mSize;
            Allocate(lCount);
            mData->mCapacity = lCount;
        }
        return true;
    }

    void Clear()
    {
        EkzFree(mData);
        mData = nullptr;
    }

    void Sort(CompareFunc pCompareFunc)
    {
        if (Size() > 1)
            std::qsort(Items(), static_cast<size_t>(mData->mSize), sizeof(T), pCompareFunc);
    }

    void AddArray(const EkzArray& pArray)
    {
        const int lOtherCount = pArray.GetCount();
        const int lCount = Size();
        const int64_t lNewCount = static_cast<int64_t>(lCount) + lOtherCount;
        if (lNewCount > INT_MAX)
            return;
        if (lNewCount == 0)
        {
            Clear();
            return;
        }
        Allocate(static_cast<int>(lNewCount));
        mData->mCapacity = static_cast<int>(lNewCount);
        if (lOtherCount > 0)
        {
            // Appending the array to itself reads from the moved block.
            const T* lSource = (&pArray == this) ? Items() : pArray.Items();
            std::memcpy(static_cast<void*>(Items() + lCount), lSource, sizeof(T) * static_cast<size_t>(lOtherCount));
        }
        mData->mSize = static_cast<int>(lNewCount);
    }

    void AddArrayNoDuplicate(const EkzArray& pArray)
    {
        const int lCount = pArray.GetCount();
        for (int i = 0; i < lCount; ++i)
            AddUnique(pArray.Items()[i]);
    }

    void RemoveArray(const EkzArray& pArray)
    {
        if (&pArray == this)
        {
            // Removing from the array being walked would skip items.
            const EkzArray lCopy(pArray);
            RemoveArray(lCopy);
            return;
        }
        const int lCount = pArray.GetCount();
        for (int i = 0; i < lCount; ++i)
            RemoveIt(pArray.Items()[i]);
    }

    bool operator==(const EkzArray& pArray) const
    {
        if (this == &pArray)
            return true;
        const int lCount = Size();
        if (lCount != pArray.Size())
            return false;
        return lCount == 0 || std::memcmp(Items(), pArray.Items(), sizeof(T) * static_cast<size_t>(lCount)) == 0;
    }

    bool operator!=(const EkzArray& pArray) const { return !(*this == pArray); }

private:
    struct Header
    {
        int mSize;
        int mCapacity;
    };
    static const size_t kHeaderSize =
        ((sizeof(Header) + static_cast<size_t>(Alignment) - 1) / static_cast<size_t>(Alignment)) *
        static_cast<size_t>(Alignment);

    T* Items() const { return reinterpret_cast<T*>(reinterpret_cast<char*>(mData) + kHeaderSize); }

    bool IsValid(const int pIndex) const { return mData && pIndex >= 0 && pIndex < mData->mSize; }

    static T& Scratch()
    {
        thread_local T sScratch;
        sScratch = T();
        return sScratch;
    }

    // Resizes the block to exactly pCapacity items; the caller stores the capacity.
    void Allocate(const int pCapacity)
    {
        const size_t lItemBytes = EkzAllocSize(static_cast<size_t>(pCapacity), sizeof(T));
        if (lItemBytes > SIZE_MAX - kHeaderSize)
            throw std::bad_alloc();
        const bool lFresh = (mData == nullptr);
        mData = static_cast<Header*>(EkzRealloc(mData, kHeaderSize + lItemBytes));
        if (lFresh)
        {
            mData->mSize = 0;
            mData->mCapacity = 0;
        }
    }

    // Doubling (or one more when compact); a count that cannot grow any further raises
    // the out-of-memory exception instead of wrapping the capacity around.
    int NextCapacity(const bool pCompact) const
    {
        const int lCapacity = Capacity();
        if (lCapacity <= 0)
            return 1;
        if (lCapacity == INT_MAX)
            throw std::bad_alloc();
        if (pCompact || lCapacity > INT_MAX / 2)
            return pCompact ? lCapacity + 1 : INT_MAX;
        return lCapacity * 2;
    }

    void SetCapacity(const int pCapacity)
    {
        Allocate(pCapacity);
        mData->mCapacity = pCapacity;
    }

    int Append(const T& pItem)
    {
        const int lIndex = mData->mSize;
        Items()[lIndex] = pItem;
        ++mData->mSize;
        return lIndex;
    }

    int InsertRoom(const int pIndex, const T& pItem)
    {
        T* lItems = Items();
        const int lAfter = mData->mSize - pIndex;
        if (lAfter > 0)
            std::memmove(static_cast<void*>(lItems + pIndex + 1), lItems + pIndex,
                         sizeof(T) * static_cast<size_t>(lAfter));
        lItems[pIndex] = pItem;
        ++mData->mSize;
        return pIndex;
    }

    bool SetSize(const int pSize, const bool pPreserve, const bool pZeroFill)
    {
        if (mData && pSize == mData->mSize && pSize == mData->mCapacity)
            return true;
        if (pSize == 0)
        {
            Clear();
            return true;
        }
        if (pSize < 0)
            return false;
        const int lCapacity = Capacity();
        if ((pPreserve && lCapacity >= pSize) || (!pPreserve && lCapacity == pSize))
        {
            mData->mSize = pSize;
            return true;
        }
        const int lCount = Size();
        Allocate(pSize);
        // Only the items past the old count are new; a shrink has none to clear.
        if (pZeroFill && pSize > lCount)
            std::memset(static_cast<void*>(Items() + lCount), 0, sizeof(T) * static_cast<size_t>(pSize - lCount));
        mData->mCapacity = pSize;
        mData->mSize = pSize;
        return true;
    }

    Header* mData;
};

// Deletes every owned item (skipping nulls) and leaves the array empty.
template <typename T, const int Alignment> void EkzArrayDelete(EkzArray<T, Alignment>& pArray)
{
    const int lCount = pArray.GetCount();
    for (int i = 0; i < lCount; ++i)
    {
        if (pArray[i])
            EkzDelete(pArray[i]);
    }
    pArray.Clear();
}

#endif
