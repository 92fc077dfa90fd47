#include "ekzsdk/core/ekzdatatypes.h"

#include "ekzsdk/core/base/ekzlasting.h"
#include "ekzsdk/core/ekzmanager.h"

#include <cstring>

// The constants come before the tables that point at them, in this one file, so that they are
// all constructed before any code of the module runs.
#define EKZ_BUILTIN_DATA_TYPE(pConstant, pName, pType) EkzDataType pConstant;
#include "ekzsdk/core/ekzdatatypes.inc"
EkzDataType EkzUndefinedDT;

namespace
{
EkzLasting<EkzArray<EkzDataType>> gsDataTypes;
EkzLasting<EkzCharPtrSet> gsSortedDataTypes(20);
} // namespace

EkzArray<EkzDataType>& EkzManager_internal::smDataTypes = gsDataTypes.Get();
EkzCharPtrSet& EkzManager_internal::smSortedDataTypes = gsSortedDataTypes.Get();

namespace
{
struct BuiltinDataType
{
    EkzDataType* mConstant;
    const char* mName;
    EEkzType mType;
};

const BuiltinDataType gsBuiltinDataTypes[] = {
#define EKZ_BUILTIN_DATA_TYPE(pConstant, pName, pType) {&pConstant, pName, pType},
#include "ekzsdk/core/ekzdatatypes.inc"
};

struct NamedDataType
{
    EkzDataType* mDataType;
    const char* mName;
};

const NamedDataType gsIONames[] = {
#define EKZ_DATA_TYPE_IO_NAME(pConstant, pName) {&pConstant, pName},
#include "ekzsdk/core/ekzdatatypes.inc"
};

const NamedDataType gsFallbackNames[] = {
#define EKZ_DATA_TYPE_FALLBACK_NAME(pName, pConstant) {&pConstant, pName},
#include "ekzsdk/core/ekzdatatypes.inc"
};
} // namespace

// ---------------------------------------------------------------------------
// EkzDataType

EkzDataType::EkzDataType() {}

EkzDataType::EkzDataType(const EkzDataType& pDataType) : mTypeInfoHandle(pDataType.mTypeInfoHandle) {}

EkzDataType::EkzDataType(const EkzPropertyHandle& pTypeInfoHandle) : mTypeInfoHandle(pTypeInfoHandle) {}

EkzDataType::~EkzDataType() {}

EkzDataType& EkzDataType::operator=(const EkzDataType& pDataType)
{
    mTypeInfoHandle = pDataType.mTypeInfoHandle;
    return *this;
}

EkzDataType EkzDataType::Create(const char* pName, EEkzType pType)
{
    return EkzDataType(EkzPropertyHandle::Create(pName ? pName : "", pType));
}

EkzDataType EkzDataType::Create(const char* pName, const EkzDataType& pDataType)
{
    return EkzDataType(EkzPropertyHandle::Create(pName ? pName : "", pDataType.mTypeInfoHandle));
}

void EkzDataType::Destroy()
{
    mTypeInfoHandle.Destroy();
}

bool EkzDataType::Valid() const
{
    return mTypeInfoHandle.Valid();
}

bool EkzDataType::Is(const EkzDataType& pDataType) const
{
    return mTypeInfoHandle == pDataType.mTypeInfoHandle;
}

bool EkzDataType::operator==(const EkzDataType& pDataType) const
{
    return mTypeInfoHandle == pDataType.mTypeInfoHandle;
}

bool EkzDataType::operator!=(const EkzDataType& pDataType) const
{
    return !(*this == pDataType);
}

EEkzType EkzDataType::GetType() const
{
    return mTypeInfoHandle.GetType();
}

const char* EkzDataType::GetName() const
{
    return mTypeInfoHandle.GetName();
}

// ---------------------------------------------------------------------------
// Free functions

const EkzDataType& EkzGetDataTypeFromEnum(EEkzType pType)
{
    switch (pType)
    {
#define EKZ_DATA_TYPE_OF_ENUM(pEnum, pConstant)                                                              \
    case pEnum:                                                                                              \
        return pConstant;
#include "ekzsdk/core/ekzdatatypes.inc"
    default:
        return EkzUndefinedDT;
    }
}

const char* EkzGetDataTypeNameForIO(const EkzDataType& pDataType)
{
    for (const NamedDataType& lRow : gsIONames)
    {
        if (*lRow.mDataType == pDataType)
            return lRow.mName;
    }
    const EEkzType lType = pDataType.GetType();
    for (const NamedDataType& lRow : gsIONames)
    {
        if (lRow.mDataType->GetType() == lType)
            return lRow.mName;
    }
    return "unknown";
}

void EkzDataTypeUninitialize(EkzManager*) {}

// ---------------------------------------------------------------------------
// The manager's registry

EkzDataType EkzManager::CreateDataType(const char* pName, EEkzType pType)
{
    EkzDataType lDataType = EkzDataType::Create(pName, pType);
    // An empty name could never be looked up again: such a type stays out of the registry.
    if (lDataType.Valid() && pName && *pName && GetDataTypeFromName(pName) == EkzUndefinedDT)
    {
        int lIndex = -1;
        try
        {
            lIndex = EkzManager_internal::smDataTypes.Add(lDataType);
        }
        catch (...)
        {
            // Listed nowhere yet: nobody else would ever destroy its page.
            lDataType.Destroy();
            throw;
        }
        EkzManager_internal::smSortedDataTypes.Add(pName, static_cast<EkzHandle>(lIndex));
    }
    return lDataType;
}

EkzDataType& EkzManager::GetDataTypeFromName(const char* pName) const
{
    if (!pName)
        return EkzUndefinedDT;
    int lIndex = -1;
    const EkzHandle lReference = EkzManager_internal::smSortedDataTypes.Get(pName, &lIndex);
    if (lIndex >= 0)
        return EkzManager_internal::smDataTypes[static_cast<int>(lReference)];
    for (const NamedDataType& lRow : gsFallbackNames)
    {
        if (std::strcmp(pName, lRow.mName) == 0)
            return *lRow.mDataType;
    }
    return EkzUndefinedDT;
}

int EkzManager::GetDataTypeCount() const
{
    return EkzManager_internal::smDataTypes.GetCount();
}

EkzDataType& EkzManager::GetDataType(int pIndex) const
{
    // The array answers an index outside it with a fresh invalid item.
    return EkzManager_internal::smDataTypes[pIndex];
}

void EkzManager::DataTypeInit()
{
    for (const BuiltinDataType& lRow : gsBuiltinDataTypes)
        *lRow.mConstant = CreateDataType(lRow.mName, lRow.mType);
}

void EkzManager::DataTypeRelease()
{
    EkzArray<EkzDataType>& lDataTypes = EkzManager_internal::smDataTypes;
    const int lCount = lDataTypes.GetCount();
    for (int i = 0; i < lCount; ++i)
        lDataTypes[i].Destroy();
    lDataTypes.Clear();
    EkzManager_internal::smSortedDataTypes.Clear();
    // The constants would otherwise keep the addresses of the destroyed pages.
    for (const BuiltinDataType& lRow : gsBuiltinDataTypes)
        *lRow.mConstant = EkzDataType();
}
