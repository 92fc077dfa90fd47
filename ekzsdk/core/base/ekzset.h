/*
 * Keeps bare keys in a red-black tree by wrapping each one in a Value that serves as both key and
 * value. Lookups and inserts hand out the tree's records, so callers read the key through
 * GetKey(). Intersect and Union walk those records with Successor() until it gives null, and build
 * a new set without changing either operand.
 */
#ifndef EKZSDK_CORE_BASE_EKZSET_H
#define EKZSDK_CORE_BASE_EKZSET_H

#include "ekzsdk/core/base/ekzcontainerallocators.h"
#include "ekzsdk/core/base/ekzpair.h"
#include "ekzsdk/core/base/ekzredblacktree.h"

// Ordered set of keys over the red-black tree.
template <typename Key, typename Compare = EkzLessCompare<Key>, typename Allocator = EkzBaseAllocator> class EkzSet
{
public:
    typedef Key KeyType;

    class Value
    {
    public:
        typedef Key KeyType;
        typedef Key ValueType;

        explicit Value(const Key& pKey) : mValue(pKey) {}

        const Key& GetKey() const { return mValue; }
        const Key& GetValue() const { return mValue; }
        // Uses the key type's own ==, not Compare, so keys that Compare ranks as equivalent can
        // still differ here.
        bool operator==(const Value& pOther) const { return mValue == pOther.mValue; }

        Key mValue;
    };

    typedef EkzRedBlackTree<Value, Compare, Allocator> StorageType;
    typedef typename StorageType::RecordType RecordType;
    typedef EkzRedBlackIterator<RecordType> Iterator;
    typedef EkzRedBlackConstIterator<RecordType> ConstIterator;

    EkzPair<RecordType*, bool> Insert(const Key& pKey) { return mTree.Insert(Value(pKey)); }
    int Remove(const Key& pKey) { return mTree.Remove(pKey) ? 1 : 0; }

    const RecordType* Find(const Key& pKey) const { return mTree.Find(pKey); }
    RecordType* Find(const Key& pKey) { return mTree.Find(pKey); }
    const RecordType* Minimum() const { return mTree.Minimum(); }
    RecordType* Minimum() { return mTree.Minimum(); }
    const RecordType* Maximum() const { return mTree.Maximum(); }
    RecordType* Maximum() { return mTree.Maximum(); }

    Iterator Begin() { return Iterator(mTree.Minimum()); }
    // The end is a default-built iterator that holds no record, so it does not depend on the set's
    // contents.
    Iterator End() { return Iterator(); }
    ConstIterator Begin() const { return ConstIterator(mTree.Minimum()); }
    ConstIterator End() const { return ConstIterator(); }

    int GetSize() const { return mTree.GetSize(); }
    bool Empty() const { return mTree.Empty(); }
    void Clear() { mTree.Clear(); }
    void Reserve(const unsigned int pRecordCount) { mTree.Reserve(pRecordCount); }

    // Same number of keys, pairwise equal in key order.
    bool operator==(const EkzSet& pOther) const { return mTree == pOther.mTree; }
    bool operator!=(const EkzSet& pOther) const { return !(*this == pOther); }

    // The keys of this set that the other also holds.
    EkzSet Intersect(const EkzSet& pOther) const
    {
        EkzSet lResult;
        // Looks up each key of this set in pOther, so calling it on the smaller set takes fewer
        // lookups: {1, 2, 3} with {2, 3, 4} tries 1, 2 and 3 and keeps {2, 3}.
        for (const RecordType* lRecord = mTree.Minimum(); lRecord; lRecord = lRecord->Successor())
            if (pOther.Find(lRecord->GetKey()))
                lResult.Insert(lRecord->GetKey());
        return lResult;
    }

    EkzSet Union(const EkzSet& pOther) const
    {
        // Starts from a copy of this set, so only pOther's keys are inserted: {1, 2} with {2, 3}
        // tries 2 and 3 and ends as {1, 2, 3}.
        EkzSet lResult(*this);
        for (const RecordType* lRecord = pOther.mTree.Minimum(); lRecord; lRecord = lRecord->Successor())
            lResult.Insert(lRecord->GetKey());
        return lResult;
    }

private:
    StorageType mTree;
};

#endif
