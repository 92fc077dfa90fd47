#ifndef EKZSDK_CORE_BASE_EKZHEADARRAY_H
#define EKZSDK_CORE_BASE_EKZHEADARRAY_H

#include "ekzsdk/core/base/ekzarray.h"

// An ordered array of plain items whose removals shift the shorter side: the items before the
// removed one move up into a free room at the head. Items leaving from either end, as when a
// whole registry is emptied in order, cost constant time instead of a shift of everything.
template <typename T> class EkzHeadArray
{
public:
    EkzHeadArray() : mHead(0) {}

    int GetCount() const { return mItems.GetCount() - mHead; }
    T& operator[](const int pIndex) { return mItems[mHead + pIndex]; }
    const T& operator[](const int pIndex) const { return mItems[mHead + pIndex]; }
    T GetFirst() const { return GetCount() > 0 ? mItems[mHead] : T(); }

    int Add(const T& pItem) { return mItems.Add(pItem) - mHead; }
    void AddArray(const EkzArray<T>& pArray)
    {
        const int lCount = pArray.GetCount();
        for (int i = 0; i < lCount; ++i)
            Add(pArray[i]);
    }

    void RemoveAt(const int pIndex)
    {
        const int lCount = GetCount();
        if (pIndex < 0 || pIndex >= lCount)
            return;
        if (pIndex < lCount / 2)
        {
            for (int i = mHead + pIndex; i > mHead; --i)
                mItems[i] = mItems[i - 1];
            ++mHead;
            // The free room never outgrows the items.
            if (mHead > GetCount())
                Compact();
        }
        else
            mItems.RemoveAt(mHead + pIndex);
        if (GetCount() == 0)
            Clear();
    }

    // Removes the first entry of the item.
    bool RemoveIt(const T& pItem)
    {
        const int lIndex = Find(pItem);
        if (lIndex < 0)
            return false;
        RemoveAt(lIndex);
        return true;
    }

    int Find(const T& pItem) const
    {
        const int lIndex = mItems.Find(pItem, mHead);
        return lIndex < 0 ? -1 : lIndex - mHead;
    }

    int FindReverse(const T& pItem) const
    {
        const int lIndex = mItems.FindReverse(pItem);
        return lIndex < mHead ? -1 : lIndex - mHead;
    }

    void Clear()
    {
        mItems.Clear();
        mHead = 0;
    }

    // The first item; the others follow it.
    T* GetArray() const
    {
        T* lItems = mItems.GetArray();
        return lItems ? lItems + mHead : nullptr;
    }

    // The items in order, without the free room, for editing in place.
    EkzArray<T>& Edit()
    {
        Compact();
        return mItems;
    }

private:
    void Compact()
    {
        if (mHead > 0)
            mItems.RemoveRange(0, mHead);
        mHead = 0;
    }

    EkzArray<T> mItems;
    int mHead;
};

#endif
