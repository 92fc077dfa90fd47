#ifndef EKZSDK_CORE_BASE_EKZREGISTRYARRAY_H
#define EKZSDK_CORE_BASE_EKZREGISTRYARRAY_H

#include "ekzsdk/core/arch/ekzalloc.h"
#include "ekzsdk/core/base/ekzarray.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>

// Taken by a const reader of any registry that indexes its newest entries, so that readers side
// by side index them once and read the index only once it is whole.
inline std::mutex& EkzRegistryIndexLock()
{
    static std::mutex sLock;
    return sLock;
}

// An ordered list of pointers as a registry keeps them: appending, removing the first entry of
// an item and counting an item's entries take constant time whatever the list holds. A removal
// leaves a hole, squeezed out once the holes outnumber the items or before a read by position,
// so that the order of what is left never changes. An item listed twice is allowed; its later
// entries are looked for from its first one. The entries appended since the index was last read are
// indexed when it is read next, a batch at a time: a list that is only appended to, as a
// registry is while a scene is built, pays for no index but its room, and in a long list each
// entry costs a cache miss, which misses taken together overlap.
template <typename T> class EkzRegistryArray
{
public:
    EkzRegistryArray() : mTable(nullptr), mTableSize(0), mKeys(0), mCount(0), mHead(0), mUnindexed(0) {}
    ~EkzRegistryArray() { Clear(); }
    EkzRegistryArray(const EkzRegistryArray&) = delete;
    EkzRegistryArray& operator=(const EkzRegistryArray&) = delete;

    int GetCount() const { return mCount; }

    // Positions count the items only, in list order.
    T operator[](const int pIndex) const
    {
        if (pIndex < 0 || pIndex >= mCount)
            return T();
        Squeeze();
        return mSlots[pIndex];
    }

    T GetFirst() const
    {
        if (mCount == 0)
            return T();
        while (!mSlots[mHead])
            ++mHead;
        return mSlots[mHead];
    }

    // The index of the append; null is not listed (-1). Out of memory the list stays as it was.
    int Add(const T pItem)
    {
        if (!pItem)
            return -1;
        // A long list grows by half: the copying per entry stays constant, with less room left over.
        if (mSlots.GetCount() >= mSlots.GetCapacity())
            mSlots.Reserve(NextSlotCapacity(mSlots.GetCapacity()));
        // Room in the index for every entry not indexed yet, made before anything changes.
        if (Crowded(mKeys + mUnindexed + 1))
            Rehash(NextTableSize(mTableSize));
        mSlots.Add(pItem);
        ++mUnindexed;
        return mCount++;
    }

    void AddArray(const EkzArray<T>& pArray)
    {
        const int lCount = pArray.GetCount();
        for (int i = 0; i < lCount; ++i)
            Add(pArray[i]);
    }

    // Removes the first entry of the item.
    bool RemoveIt(const T pItem)
    {
        Entry* lEntry = Lookup(pItem);
        if (!lEntry)
            return false;
        RemoveSlot(lEntry, lEntry->mFirst);
        return true;
    }

    void RemoveAt(const int pIndex)
    {
        if (pIndex < 0 || pIndex >= mCount)
            return;
        Squeeze();
        RemoveSlot(Lookup(mSlots[pIndex]), pIndex);
    }

    // The position of the first (last) entry of the item, -1 when it is not listed.
    int Find(const T pItem) const
    {
        const Entry* lEntry = Lookup(pItem);
        if (!lEntry)
            return -1;
        Squeeze();
        return Lookup(pItem)->mFirst;
    }

    int FindReverse(const T pItem) const
    {
        if (!Lookup(pItem))
            return -1;
        Squeeze();
        return mSlots.FindReverse(pItem);
    }

    // By address alone: the pointer is never followed, so it may be one of an object gone.
    int Occurrences(const void* pAddress) const
    {
        IndexNewest();
        if (!pAddress || mKeys == 0)
            return 0;
        for (int i = Home(HashAddress(pAddress));; i = Next(i))
        {
            if (!mTable[i].mKey)
                return 0;
            if (static_cast<const void*>(mTable[i].mKey) == pAddress)
                return mTable[i].mCount;
        }
    }

    void Clear()
    {
        mSlots.Clear();
        EkzFree(mTable);
        mTable = nullptr;
        mTableSize = 0;
        mKeys = 0;
        mCount = 0;
        mHead = 0;
        mUnindexed = 0;
    }

    // The items in order, one after the other; null when there are none.
    T* GetArray() const
    {
        if (mCount == 0)
            return nullptr;
        Squeeze();
        return mSlots.GetArray();
    }

    // Hands the items in order to pEdit, which may reorder, drop or add entries (no nulls), and
    // indexes them again afterwards.
    template <typename Editor> void Edit(Editor pEdit)
    {
        Squeeze();
        pEdit(mSlots);
        if (mTable)
            std::memset(static_cast<void*>(mTable), 0, static_cast<size_t>(mTableSize) * sizeof(Entry));
        mKeys = 0;
        mCount = 0;
        mHead = 0;
        const int lCount = mSlots.GetCount();
        for (int i = 0; i < lCount; ++i)
        {
            Entry* lEntry = Insert(mSlots[i]);
            if (lEntry->mCount++ == 0)
                lEntry->mFirst = i;
            ++mCount;
        }
    }

private:
    struct Entry
    {
        T mKey;
        int mFirst;
        int mCount;
    };

    static int NextSlotCapacity(const int pCapacity)
    {
        if (pCapacity < 8)
            return 8;
        if (pCapacity > INT_MAX / 3 * 2)
            throw std::bad_alloc();
        return pCapacity < 4096 ? pCapacity * 2 : pCapacity + pCapacity / 2;
    }

    // The index grows by half once three quarters full, so that it is never less than half
    // full: a table of a power of two slots, doubled, held as few keys as three eighths of its
    // slots for some counts. Its size is any count of slots; a hash is taken to a slot by its
    // product with the size.
    static int NextTableSize(const int pSize)
    {
        if (pSize < 16)
            return 16;
        if (pSize > INT_MAX / 3 * 2)
            throw std::bad_alloc();
        return pSize + pSize / 2;
    }

    int Home(const std::uint32_t pHash) const
    {
        return static_cast<int>(
            (static_cast<std::uint64_t>(pHash) * static_cast<std::uint32_t>(mTableSize)) >> 32);
    }

    int Next(const int pSlot) const { return pSlot + 1 == mTableSize ? 0 : pSlot + 1; }

    // Three quarters full at most: the mixing hash below keeps probe runs short.
    bool Crowded(const int pKeys) const
    {
        return static_cast<long long>(pKeys) * 4 > static_cast<long long>(mTableSize) * 3;
    }

    static std::uint32_t Hash(const T pItem) { return HashAddress(static_cast<const void*>(pItem)); }

    static std::uint32_t HashAddress(const void* pAddress)
    {
        std::uint64_t lValue = reinterpret_cast<std::uintptr_t>(pAddress);
        lValue ^= lValue >> 33;
        lValue *= 0xff51afd7ed558ccdULL;
        lValue ^= lValue >> 33;
        return static_cast<std::uint32_t>(lValue);
    }

    Entry* Lookup(const T pItem) const
    {
        IndexNewest();
        if (!pItem || mKeys == 0)
            return nullptr;
        for (int i = Home(Hash(pItem));; i = Next(i))
        {
            if (mTable[i].mKey == pItem)
                return &mTable[i];
            if (!mTable[i].mKey)
                return nullptr;
        }
    }

    // The entry of the item, made with a count of zero when it has none; the table grows first,
    // so that out of memory nothing has changed.
    Entry* Insert(const T pItem)
    {
        if (Crowded(mKeys + 1))
            Rehash(NextTableSize(mTableSize));
        int i = Home(Hash(pItem));
        while (mTable[i].mKey && mTable[i].mKey != pItem)
            i = Next(i);
        if (!mTable[i].mKey)
        {
            mTable[i].mKey = pItem;
            mTable[i].mFirst = -1;
            mTable[i].mCount = 0;
            ++mKeys;
        }
        return &mTable[i];
    }

    // Indexes the entries at the end of the list that are not indexed yet; room was made for them
    // when they were added.
    void IndexNewest() const
    {
        // Nothing is written while readers go side by side, but the index, once: a reader finding
        // it whole reads what the reader that completed it wrote.
        if (__atomic_load_n(&mUnindexed, __ATOMIC_ACQUIRE) == 0)
            return;
        const std::lock_guard<std::mutex> lLock(EkzRegistryIndexLock());
        if (__atomic_load_n(&mUnindexed, __ATOMIC_RELAXED) == 0)
            return;
        const int lEnd = mSlots.GetCount();
        for (int lBatch = lEnd - mUnindexed; lBatch < lEnd; lBatch += kBatch)
        {
            const int lBatchEnd = lEnd - lBatch > kBatch ? lBatch + kBatch : lEnd;
            for (int k = lBatch; k < lBatchEnd; ++k)
                __builtin_prefetch(&mTable[Home(Hash(mSlots[k]))], 1);
            for (int k = lBatch; k < lBatchEnd; ++k)
                IndexSlot(k);
        }
        __atomic_store_n(&mUnindexed, 0, __ATOMIC_RELEASE);
    }

    // Indexes the entry in slot pSlot, the first of its item's or a later one.
    void IndexSlot(const int pSlot) const
    {
        const T lItem = mSlots[pSlot];
        int i = Home(Hash(lItem));
        while (mTable[i].mKey && mTable[i].mKey != lItem)
            i = Next(i);
        Entry& lEntry = mTable[i];
        if (!lEntry.mKey)
        {
            lEntry.mKey = lItem;
            lEntry.mFirst = pSlot;
            lEntry.mCount = 0;
            ++mKeys;
        }
        else if (lEntry.mCount == 0)
            lEntry.mFirst = pSlot;
        ++lEntry.mCount;
    }

    void Rehash(const int pSize)
    {
        Entry* lTable = static_cast<Entry*>(EkzMalloc(EkzAllocSize(static_cast<size_t>(pSize), sizeof(Entry))));
        if (!lTable)
            throw std::bad_alloc();
        std::memset(static_cast<void*>(lTable), 0, static_cast<size_t>(pSize) * sizeof(Entry));
        Entry* lOld = mTable;
        const int lOldSize = mTableSize;
        mTable = lTable;
        mTableSize = pSize;
        mKeys = 0;
        for (int k = 0; k < lOldSize; ++k)
        {
            if (!lOld[k].mKey)
                continue;
            int i = Home(Hash(lOld[k].mKey));
            while (mTable[i].mKey)
                i = Next(i);
            mTable[i] = lOld[k];
            ++mKeys;
        }
        EkzFree(lOld);
    }

    // Takes the entry out of the table, moving up the entries of the same probe run behind it,
    // so that no lookup ever passes a removed key.
    void Erase(Entry* pEntry)
    {
        int i = static_cast<int>(pEntry - mTable);
        for (int j = Next(i); mTable[j].mKey; j = Next(j))
        {
            const int lHome = Home(Hash(mTable[j].mKey));
            // The entry at j stays when its home lies cyclically in (i, j].
            const bool lStays = i <= j ? (i < lHome && lHome <= j) : (i < lHome || lHome <= j);
            if (lStays)
                continue;
            mTable[i] = mTable[j];
            i = j;
        }
        mTable[i] = Entry{T(), -1, 0};
        --mKeys;
    }

    void RemoveSlot(Entry* pEntry, const int pSlot)
    {
        mSlots[pSlot] = T();
        --mCount;
        if (--pEntry->mCount > 0 && pEntry->mFirst == pSlot)
        {
            const int lEnd = mSlots.GetCount();
            int i = pSlot + 1;
            while (i < lEnd && mSlots[i] != pEntry->mKey)
                ++i;
            pEntry->mFirst = i;
        }
        if (pEntry->mCount == 0)
            Erase(pEntry);
        if (mCount == 0)
        {
            // Nothing listed: the holes go at once.
            mSlots.Clear();
            mHead = 0;
        }
        else if (mSlots.GetCount() - mCount > mCount + 16)
            Squeeze();
    }

    // Closes the holes in place, keeping the order, and sets each item's first slot again.
    void Squeeze() const
    {
        IndexNewest();
        const int lSlots = mSlots.GetCount();
        if (lSlots == mCount)
            return;
        int lKept = 0;
        for (int i = 0; i < lSlots; ++i)
        {
            if (mSlots[i])
                mSlots[lKept++] = mSlots[i];
        }
        mSlots.ResizeUninitialized(lKept, true);
        for (int i = lKept - 1; i >= 0; --i)
            LookupKey(mSlots[i])->mFirst = i;
        mHead = 0;
    }

    Entry* LookupKey(const T pItem) const
    {
        int i = Home(Hash(pItem));
        while (mTable[i].mKey != pItem)
            i = Next(i);
        return &mTable[i];
    }

    // Entries indexed together, so that their cache misses overlap.
    static const int kBatch = 32;

    mutable EkzArray<T> mSlots;
    Entry* mTable;
    int mTableSize;
    // Distinct items indexed.
    mutable int mKeys;
    int mCount;
    mutable int mHead;
    // The entries at the end of the list not indexed yet.
    mutable int mUnindexed;
};

#endif
