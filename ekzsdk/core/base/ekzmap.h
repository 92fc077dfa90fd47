/*
 * Wraps the red-black tree in two key-to-value maps, one handing out iterators and one handing out
 * record pointers. A key and its value are packed into one pair, the tree stores a copy of that
 * pair inside a record, and lookups return the record, through which the value can be changed but
 * the key cannot. An absent key or an end position shows as a null record. The second map forwards
 * to the first, so both share the tree's ordering and its rule that a record stays in place until
 * it is removed.
 */
#ifndef EKZSDK_CORE_BASE_EKZMAP_H
#define EKZSDK_CORE_BASE_EKZMAP_H

#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/base/ekzcontainerallocators.h"
#include "ekzsdk/core/base/ekzpair.h"
#include "ekzsdk/core/base/ekzredblacktree.h"

#include <type_traits>

class EkzObject;

// Ordered key-to-value map over the red-black tree.
template <typename Key, typename Type, typename Compare = EkzLessCompare<Key>, typename Allocator = EkzBaseAllocator>
class EkzMap
{
public:
    typedef Key KeyType;
    typedef Type ValueType;

    // The key is const here, so a caller holding a record cannot change what the tree has ordered
    // it by.
    class KeyValuePair : public EkzPair<const Key, Type>
    {
    public:
        typedef Key KeyType;
        typedef Type ValueType;

        KeyValuePair(const Key& pKey, const Type& pValue) : EkzPair<const Key, Type>(pKey, pValue) {}

        const Key& GetKey() const { return this->mFirst; }
        const Type& GetValue() const { return this->mSecond; }
        Type& GetValue() { return this->mSecond; }
    };

    typedef EkzRedBlackTree<KeyValuePair, Compare, Allocator> StorageType;
    typedef typename StorageType::RecordType RecordType;
    typedef EkzRedBlackIterator<RecordType> Iterator;
    typedef EkzRedBlackConstIterator<RecordType> ConstIterator;

    // An existing key keeps its value: the result holds its record and false.
    EkzPair<RecordType*, bool> Insert(const Key& pKey, const Type& pValue)
    {
        return mTree.Insert(KeyValuePair(pKey, pValue));
    }

    // An absent key is inserted first with a value-initialised value.
    Type& operator[](const Key& pKey)
    {
        // Looking up first means the default value is built only for an absent key; that case then
        // costs a second search inside Insert.
        RecordType* lRecord = mTree.Find(pKey);
        if (!lRecord)
            lRecord = mTree.Insert(KeyValuePair(pKey, Type())).mFirst;
        return lRecord->GetValue();
    }

    bool Remove(const Key& pKey) { return mTree.Remove(pKey); }

    const RecordType* Find(const Key& pKey) const { return mTree.Find(pKey); }
    RecordType* Find(const Key& pKey) { return mTree.Find(pKey); }
    const RecordType* UpperBound(const Key& pKey) const { return mTree.UpperBound(pKey); }
    RecordType* UpperBound(const Key& pKey) { return mTree.UpperBound(pKey); }
    const RecordType* Minimum() const { return mTree.Minimum(); }
    RecordType* Minimum() { return mTree.Minimum(); }
    const RecordType* Maximum() const { return mTree.Maximum(); }
    RecordType* Maximum() { return mTree.Maximum(); }

    Iterator Begin() { return Iterator(mTree.Minimum()); }
    // The end is the null record, and stepping back from it stays there, so a backward walk starts
    // from Maximum.
    Iterator End() { return Iterator(); }
    ConstIterator Begin() const { return ConstIterator(mTree.Minimum()); }
    ConstIterator End() const { return ConstIterator(); }

    int GetSize() const { return mTree.GetSize(); }
    bool Empty() const { return mTree.Empty(); }
    void Clear() { mTree.Clear(); }
    void Reserve(const unsigned int pRecordCount) { mTree.Reserve(pRecordCount); }

private:
    StorageType mTree;
};

// Deletes every value in key order, then empties the map.
template <typename Key, typename Type, typename Compare, typename Allocator>
void EkzMapDelete(EkzMap<Key, Type, Compare, Allocator>& pMap)
{
    // The map holds dangling pointers until Clear; stepping reads only the links, never the
    // values. A pointer stored under two keys would be deleted twice.
    for (typename EkzMap<Key, Type, Compare, Allocator>::Iterator lIt = pMap.Begin(); lIt != pMap.End(); ++lIt)
        EkzDelete(lIt->GetValue());
    pMap.Clear();
}

// A map seen through record pointers: the iterator is the record itself.
template <typename Key, typename Type, typename Compare = EkzLessCompare<Key>> class EkzSimpleMap
{
public:
    typedef Key KeyType;
    typedef Type ValueType;
    typedef EkzMap<Key, Type, Compare, EkzBaseAllocator> MapType;
    typedef typename MapType::RecordType RecordType;
    typedef RecordType* Iterator;

    // An existing key keeps its old value; the key's record either way.
    Iterator Add(const Key& pKey, const Type& pValue) { return mMap.Insert(pKey, pValue).mFirst; }

    Iterator Find(const Key& pKey) const { return const_cast<Iterator>(mMap.Find(pKey)); }

    // The first record in key order holding the value. Also reachable as Find when the key
    // and value types differ.
    Iterator FindValue(const Type& pValue) const
    {
        // Values are not ordered, so this walks the records one by one instead of searching.
        for (const RecordType* lRecord = mMap.Minimum(); lRecord; lRecord = lRecord->Successor())
            if (lRecord->GetValue() == pValue)
                return const_cast<Iterator>(lRecord);
        return nullptr;
    }

    // Dropped when both types are the same, since the two Find overloads would then clash. With
    // int keys and double values, Find(2) looks up the key and Find(2.0) the value.
    template <typename Value = Type, typename = std::enable_if_t<!std::is_same<Value, Key>::value>>
    Iterator Find(const typename std::enable_if<true, Value>::type& pValue) const
    {
        return FindValue(pValue);
    }

    void Remove(Iterator pRecord)
    {
        // Removal searches again by key and frees the record, so take GetNext before calling this
        // in a loop.
        if (pRecord)
            mMap.Remove(pRecord->GetKey());
    }

    Iterator GetFirst() const { return const_cast<Iterator>(mMap.Minimum()); }
    Iterator GetNext(Iterator pRecord) const { return pRecord ? pRecord->Successor() : nullptr; }

    void Clear() { mMap.Clear(); }
    void Reserve(const int pRecordCount)
    {
        // A negative count would turn into a huge unsigned one: -1 becomes 4294967295 with 32-bit
        // ints.
        if (pRecordCount > 0)
            mMap.Reserve(static_cast<unsigned int>(pRecordCount));
    }
    int GetCount() const { return mMap.GetSize(); }

private:
    MapType mMap;
};

// A simple map whose values are object pointers.
template <typename Key, typename Compare = EkzLessCompare<Key>>
class EkzObjectMap : public EkzSimpleMap<Key, EkzObject*, Compare>
{
public:
    typedef typename EkzSimpleMap<Key, EkzObject*, Compare>::Iterator Iterator;

    // Null stands both for a null record and for a stored null pointer.
    EkzObject* Get(Iterator pRecord) const { return pRecord ? pRecord->GetValue() : nullptr; }
};

#endif
