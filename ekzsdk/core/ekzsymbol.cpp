#include "ekzsdk/core/ekzsymbol.h"

#include "ekzsdk/core/arch/ekznew.h"

EkzStringSymbolMap* gStringSymbolMap = nullptr;

EkzSymbolTable gSymbolTable;

namespace
{
EkzStringSymbolMap::RecordType* Intern(const char* pString)
{
    const EkzString lText(pString ? pString : "");
    EkzStringSymbolMap::RecordType* lRecord = gStringSymbolMap->Find(lText);
    if (!lRecord)
        lRecord = gStringSymbolMap->Insert(lText, 1).mFirst;
    return lRecord;
}
} // namespace

EkzStringSymbol::EkzStringSymbol() : mItem(nullptr) {}

EkzStringSymbol::EkzStringSymbol(const char* pString) : mItem(gStringSymbolMap ? Intern(pString) : nullptr) {}

EkzStringSymbol::EkzStringSymbol(const EkzStringSymbol& pSymbol) : mItem(pSymbol.mItem) {}

EkzStringSymbol::~EkzStringSymbol() {}

EkzStringSymbol& EkzStringSymbol::operator=(const char* pString)
{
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
        gStringSymbolMap = EkzNew<EkzStringSymbolMap>();
}

void EkzStringSymbol::FreeGlobalStringSymbolMap()
{
    if (!gStringSymbolMap)
        return;
    EkzDelete(gStringSymbolMap);
    gStringSymbolMap = nullptr;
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
    ++mNextId;
    return lId;
}

EkzSymbol::EkzSymbol(const char* pName, const char* pType)
    : mID(static_cast<int>(gSymbolTable.AddSymbol(pName, pType)))
{
}
