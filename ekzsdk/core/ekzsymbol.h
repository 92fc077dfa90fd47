#ifndef EKZSDK_CORE_EKZSYMBOL_H
#define EKZSDK_CORE_EKZSYMBOL_H

#include "ekzsdk/core/arch/ekztypes.h"
#include "ekzsdk/core/base/ekzmap.h"
#include "ekzsdk/core/base/ekzpair.h"
#include "ekzsdk/core/base/ekzstring.h"

// The process-wide set of interned texts. The int of each entry is set to 1 and never read.
typedef EkzMap<EkzString, int, EkzStringCompare> EkzStringSymbolMap;

// Null while no manager exists.
extern EkzStringSymbolMap* gStringSymbolMap;

// A handle on one interned text: one pointer, copied without allocation. Symbols made while
// the set does not exist are empty.
class EkzStringSymbol
{
public:
    EkzStringSymbol();
    EkzStringSymbol(const char* pString);
    EkzStringSymbol(const EkzStringSymbol& pSymbol);
    ~EkzStringSymbol();

    EkzStringSymbol& operator=(const char* pString);
    EkzStringSymbol& operator=(const EkzStringSymbol& pSymbol) = default;

    // The interned text, or null for an empty symbol.
    operator const char*() const;

    bool IsEmpty() const;

    static void AllocateGlobalStringSymbolMap();
    // Every symbol still held refers to freed memory afterwards.
    static void FreeGlobalStringSymbolMap();

private:
    EkzStringSymbolMap::RecordType* mItem;
};

// Orders (name, type) pairs exactly, name first.
struct EkzSymbolKeyCompare
{
    int operator()(const EkzPair<EkzString, EkzString>& pLeft,
                   const EkzPair<EkzString, EkzString>& pRight) const
    {
        const int lOrder = pLeft.mFirst.Compare(pRight.mFirst);
        return lOrder != 0 ? lOrder : pLeft.mSecond.Compare(pRight.mSecond);
    }
};

// Hands each distinct (name, type) pair a positive identifier that lasts for the process.
class EkzSymbolTable
{
public:
    EkzSymbolTable();
    ~EkzSymbolTable();

    // The pair's identifier, the pair being added with the next one when missing.
    EkzUInt32 AddSymbol(const char* pName, const char* pType);

private:
    EkzSymbolTable(const EkzSymbolTable&) = delete;
    EkzSymbolTable& operator=(const EkzSymbolTable&) = delete;

    typedef EkzMap<EkzPair<EkzString, EkzString>, EkzUInt32, EkzSymbolKeyCompare> MapType;

    MapType mMap;
    EkzUInt32 mNextId;
};

extern EkzSymbolTable gSymbolTable;

class EkzSymbol
{
public:
    EkzSymbol(const char* pName, const char* pType);
    ~EkzSymbol() {}

    int GetID() const { return mID; }

    bool operator==(const EkzSymbol& pSymbol) const { return mID == pSymbol.mID; }
    bool operator!=(const EkzSymbol& pSymbol) const { return mID != pSymbol.mID; }

private:
    int mID;
};

#endif
