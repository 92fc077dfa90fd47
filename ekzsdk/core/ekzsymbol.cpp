/*
 * Interns texts in a process-wide set and numbers (name, type) pairs in a separate table. A string
 * symbol is a pointer to a record of the set, so the set has to be allocated before symbols are
 * made from texts and has to outlive their use. Each thread remembers its last records to skip the
 * search for repeated texts, and a generation counter, raised when the set is made or freed,
 * discards that memory.
 */
#include "ekzsdk/core/ekzsymbol.h"

#include "ekzsdk/core/arch/ekznew.h"

#include <atomic>
#include <cstring>

EkzStringSymbolMap* gStringSymbolMap = nullptr;

EkzSymbolTable gSymbolTable;

namespace
{
// Counts the sets made and freed: a remembered record of an older set is never used.
std::atomic<EkzUInt64> gSetGeneration{0};

// The texts a thread interned last, the empty one apart: callers that make the same property
// for each of many objects intern the same name and label again and again.
struct LastInterned
{
    // Starts at the largest value, which differs from the counter's first values, so a thread's
    // first call resets its memory.
    EkzUInt64 mGeneration = ~EkzUInt64(0);
    EkzStringSymbolMap::RecordType* mEmpty = nullptr;
    EkzStringSymbolMap::RecordType* mText = nullptr;
};
thread_local LastInterned tLast;

EkzStringSymbolMap::RecordType* Intern(const char* pString)
{
    const char* lString = pString ? pString : "";
    const EkzUInt64 lGeneration = gSetGeneration.load(std::memory_order_relaxed);
    if (tLast.mGeneration != lGeneration)
        tLast = LastInterned{lGeneration, nullptr, nullptr};
    // A reference to the slot, so that storing the record below updates the thread's memory. The
    // empty text has its own slot and does not push out the last real one.
    EkzStringSymbolMap::RecordType*& lLast = lString[0] ? tLast.mText : tLast.mEmpty;
    if (lLast && std::strcmp(lLast->GetKey().Buffer(), lString) == 0)
        return lLast;
    const EkzString lText(lString);
    EkzStringSymbolMap::RecordType* lRecord = gStringSymbolMap->Find(lText);
    if (!lRecord)
        lRecord = gStringSymbolMap->Insert(lText, 1).mFirst;
    lLast = lRecord;
    return lRecord;
}
} // namespace

EkzStringSymbol::EkzStringSymbol() : mItem(nullptr) {}

EkzStringSymbol::EkzStringSymbol(const char* pString) : mItem(gStringSymbolMap ? Intern(pString) : nullptr) {}

EkzStringSymbol::EkzStringSymbol(const EkzStringSymbol& pSymbol) : mItem(pSymbol.mItem) {}

EkzStringSymbol::~EkzStringSymbol() {}

EkzStringSymbol& EkzStringSymbol::operator=(const char* pString)
{
    // Null leaves the symbol without a record here, whereas the constructor interns null as the
    // empty text.
    mItem = gStringSymbolMap && pString ? Intern(pString) : nullptr;
    return *this;
}

EkzStringSymbol::operator const char*() const
{
    return mItem ? mItem->GetKey().Buffer() : nullptr;
}

bool EkzStringSymbol::IsEmpty() const
{
    return !mItem || mItem->GetKey().IsEmpty();
}

void EkzStringSymbol::AllocateGlobalStringSymbolMap()
{
    if (!gStringSymbolMap)
    {
        gStringSymbolMap = EkzNew<EkzStringSymbolMap>();
        gSetGeneration.fetch_add(1, std::memory_order_relaxed);
    }
}

void EkzStringSymbol::FreeGlobalStringSymbolMap()
{
    if (!gStringSymbolMap)
        return;
    EkzDelete(gStringSymbolMap);
    gStringSymbolMap = nullptr;
    gSetGeneration.fetch_add(1, std::memory_order_relaxed);
}

EkzSymbolTable::EkzSymbolTable() : mNextId(1) {}

EkzSymbolTable::~EkzSymbolTable()
{
    mMap.Clear();
}

EkzUInt32 EkzSymbolTable::AddSymbol(const char* pName, const char* pType)
{
    const EkzPair<EkzString, EkzString> lKey{EkzString(pName), EkzString(pType)};
    if (const MapType::RecordType* lRecord = mMap.Find(lKey))
        return lRecord->GetValue();
    const EkzUInt32 lId = mNextId;
    mMap.Insert(lKey, lId);
    // Advanced only after the insertion, so an insertion that throws uses up no identifier.
    ++mNextId;
    return lId;
}

EkzSymbol::EkzSymbol(const char* pName, const char* pType)
    : mID(static_cast<int>(gSymbolTable.AddSymbol(pName, pType)))
{
}
