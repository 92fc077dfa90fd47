#ifndef EKZSDK_CORE_BASE_EKZHASHMAP_H
#define EKZSDK_CORE_BASE_EKZHASHMAP_H

#include "ekzsdk/core/arch/ekzalloc.h"
#include "ekzsdk/core/base/ekzarray.h"
#include "ekzsdk/core/base/ekzpair.h"

#include <new>

// Key equality by the type's ==.
template <typename T> struct EkzDefaultComparator
{
    bool operator()(const T& pLeft, const T& pRight) const { return pLeft == pRight; }
};

// Leaves a value alone when its item goes away (the value's destructor still runs).
template <typename T> struct EkzNoOpDestruct
{
    static void DoIt(T&) {}
};

// Unordered map over a fixed array of buckets, each a singly linked list of items. The
// hash maps a key to an unsigned 32-bit number; the bucket is that number modulo the
// bucket count. The bucket count never changes.
template <typename Key, typename Value, typename Hash, typename Destruct = EkzNoOpDestruct<Value>,
          typename Comparator = EkzDefaultComparator<Key>>
class EkzHashMap
{
    struct ListItem
    {
        ListItem(const Key& pKey) : mNext(nullptr), mValue(), mKey(pKey) {}

        ListItem* mNext;
        Value mValue;
        Key mKey;
    };

public:
    typedef Key KeyType;
    typedef Value ValueType;

    // Visits the items bucket by bucket, each bucket's chain from its head.
    class Iterator
    {
    public:
        Iterator() : mMap(nullptr), mBucket(0), mItem(nullptr) {}

        EkzPair<Key, Value> operator*() const { return EkzPair<Key, Value>(mItem->mKey, mItem->mValue); }

        Iterator& operator++()
        {
            if (mItem)
            {
                mItem = mItem->mNext;
                if (!mItem)
                    SkipEmptyBuckets(mBucket + 1);
            }
            return *this;
        }
        Iterator operator++(int)
        {
            Iterator lOld(*this);
            ++(*this);
            return lOld;
        }

        bool operator==(const Iterator& pOther) const { return mItem == pOther.mItem; }
        bool operator!=(const Iterator& pOther) const { return mItem != pOther.mItem; }

    private:
        friend class EkzHashMap;

        explicit Iterator(const EkzHashMap* pMap) : mMap(pMap), mBucket(0), mItem(nullptr) { SkipEmptyBuckets(0); }

        void SkipEmptyBuckets(int pBucket)
        {
            const int lCount = mMap->mBuckets.GetCount();
            for (mBucket = pBucket; mBucket < lCount; ++mBucket)
            {
                mItem = mMap->mBuckets[mBucket];
                if (mItem)
                    return;
            }
            mItem = nullptr;
        }

        const EkzHashMap* mMap;
        int mBucket;
        const ListItem* mItem;
    };

    EkzHashMap() : mBuckets(kBucketCount) { mBuckets.Resize(kBucketCount); }

    // A count below 1 still gives one bucket, so every key has a bucket to go to.
    explicit EkzHashMap(const int pBucketCount) : mBuckets(pBucketCount > 0 ? pBucketCount : 1)
    {
        mBuckets.Resize(mBuckets.GetCapacity());
    }

    ~EkzHashMap() { Clear(); }

    EkzHashMap(const EkzHashMap&) = delete;
    EkzHashMap& operator=(const EkzHashMap&) = delete;

    // An absent key gets a new item, with a value-initialised value, in front of its chain.
    Value& operator[](const Key& pKey)
    {
        const int lBucket = BucketOf(pKey);
        for (ListItem* lItem = mBuckets[lBucket]; lItem; lItem = lItem->mNext)
            if (Comparator()(lItem->mKey, pKey))
                return lItem->mValue;
        void* lMemory = EkzMalloc(sizeof(ListItem));
        ListItem* lItem;
        try
        {
            lItem = new (lMemory) ListItem(pKey);
        }
        catch (...)
        {
            EkzFree(lMemory);
            throw;
        }
        lItem->mNext = mBuckets[lBucket];
        mBuckets[lBucket] = lItem;
        return lItem->mValue;
    }

    // The value of the key's item, or null when the key has none; nothing is inserted.
    Value* Find(const Key& pKey)
    {
        ListItem* lItem = FindItem(pKey);
        return lItem ? &lItem->mValue : nullptr;
    }
    // The stored key equal to pKey (by the comparator), or null.
    const Key* FindKey(const Key& pKey) const
    {
        const ListItem* lItem = FindItem(pKey);
        return lItem ? &lItem->mKey : nullptr;
    }

    // Destroys every item; the buckets stay.
    void Clear()
    {
        const int lCount = mBuckets.GetCount();
        for (int i = 0; i < lCount; ++i)
        {
            ListItem* lItem = mBuckets[i];
            mBuckets[i] = nullptr;
            while (lItem)
            {
                ListItem* lNext = lItem->mNext;
                Destruct::DoIt(lItem->mValue);
                lItem->~ListItem();
                EkzFree(lItem);
                lItem = lNext;
            }
        }
    }

    Iterator Begin() const { return Iterator(this); }
    Iterator End() const { return Iterator(); }

private:
    static const int kBucketCount = 30;

    ListItem* FindItem(const Key& pKey) const
    {
        for (ListItem* lItem = mBuckets[BucketOf(pKey)]; lItem; lItem = lItem->mNext)
            if (Comparator()(lItem->mKey, pKey))
                return lItem;
        return nullptr;
    }

    int BucketOf(const Key& pKey) const
    {
        const unsigned int lHash = static_cast<unsigned int>(Hash()(pKey));
        return static_cast<int>(lHash % static_cast<unsigned int>(mBuckets.GetCount()));
    }

    EkzArray<ListItem*> mBuckets;
};

#endif
