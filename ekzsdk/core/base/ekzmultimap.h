#ifndef EKZSDK_CORE_BASE_EKZMULTIMAP_H
#define EKZSDK_CORE_BASE_EKZMULTIMAP_H

#include "ekzsdk/core/arch/ekztypes.h"

// Two light sorted-array containers for lookups where a tree would be too heavy. Both keep
// one contiguous array of pairs sorted by key, grow it by a fixed number of pairs, find by
// binary search and re-sort lazily when marked changed. Equal keys may coexist; a re-sort
// does not keep their relative order.

// C-string names (own copies) to references.
class EkzCharPtrSet
{
public:
    struct Pair
    {
        char* mName;
        EkzHandle mReference;
    };

    explicit EkzCharPtrSet(int pItemPerBlock);
    ~EkzCharPtrSet();

    EkzCharPtrSet(const EkzCharPtrSet&) = delete;
    EkzCharPtrSet& operator=(const EkzCharPtrSet&) = delete;

    // Names compare without case until this is switched on; switching it on a filled set
    // re-sorts the set at its next access.
    void SetCaseSensitive(bool pCaseSensitive);
    bool IsCaseSensitive() const { return mCaseSensitive; }

    int GetCount() const { return mItemCount; }

    void Add(const char* pName, EkzHandle pReference);
    EkzHandle Get(const char* pName, int* pIndex = nullptr);
    EkzHandle GetFromIndex(int pIndex, const char** pName = nullptr);
    // Callers pass a valid index; an invalid one gives a scratch handle outside the set.
    EkzHandle& operator[](int pIndex);
    bool Remove(const char* pName);
    // Callers pass a valid index; an invalid one removes nothing.
    void RemoveFromIndex(int pIndex);
    void Sort();
    // Binary search without sorting first.
    const Pair* FindEqual(const char* pName) const;
    void Clear();

private:
    typedef int (*CompareProc)(const void*, const void*);
    CompareProc Comparer() const;
    void Grow();
    int Search(const char* pName) const;

    Pair* mItemArray;
    int mItemCount;
    int mBlockCount;
    int mItemPerBlock;
    bool mIsChanged;
    bool mCaseSensitive;
};

int CompareSCharPtrSet(const void* pLeft, const void* pRight);
int CompareSCharPtrSetSensitive(const void* pLeft, const void* pRight);

// 64-bit keys to 64-bit items; several pairs may share a key.
class EkzMultiMap
{
public:
    struct Pair
    {
        EkzHandle mKey;
        EkzHandle mItem;
    };

    explicit EkzMultiMap(int pItemPerBlock);
    EkzMultiMap(const EkzMultiMap& pOther);
    EkzMultiMap& operator=(const EkzMultiMap& pOther);
    ~EkzMultiMap();

    bool Add(EkzHandle pKey, EkzHandle pItem);
    EkzHandle Get(EkzHandle pKey, int* pIndex = nullptr);
    bool SetItem(EkzHandle pKey, EkzHandle pItem);
    bool Remove(EkzHandle pKey);
    bool RemoveItem(EkzHandle pItem);
    EkzHandle GetFromIndex(int pIndex, EkzHandle* pKey = nullptr);
    bool RemoveFromIndex(int pIndex);
    int GetCount() const { return mSetCount; }
    // Exchanges keys and items: the map then orders by the former items.
    void Swap();
    void Sort();
    // Binary search without sorting first.
    const Pair* FindEqual(EkzHandle pKey) const;
    void Clear();

private:
    void Grow();
    int Search(EkzHandle pKey) const;
    void CopyArray(const EkzMultiMap& pOther);

    Pair* mSetArray;
    int mSetCount;
    int mBlockCount;
    int mItemPerBlock;
    bool mIsChanged;
};

int MultiMapPairCompare(const void* pLeft, const void* pRight);

#endif
