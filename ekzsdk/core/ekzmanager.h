#ifndef EKZSDK_CORE_EKZMANAGER_H
#define EKZSDK_CORE_EKZMANAGER_H

#include "ekzsdk/core/base/ekzarray.h"
#include "ekzsdk/core/base/ekzmultimap.h"
#include "ekzsdk/core/ekzdatatypes.h"
#include "ekzsdk/core/ekztypeids.h"

// The first manager of the process sets up the state that all managers share, and the last one
// destroyed releases it.
class EkzManager
{
public:
    // Placed in a block from the allocation hooks; Destroy gives it back.
    static EkzManager* Create();
    virtual void Destroy();

    // The manager created while no other existed; null once it is destroyed.
    static EkzManager* GetDefaultManager();

    // Data types, shared by every manager. A name already registered, or one that files use in
    // place of a registered name, gives a working data type that the registry does not list.
    EkzDataType CreateDataType(const char* pName, EEkzType pType);
    // Registered names compare without case; the names that files use compare exactly.
    EkzDataType& GetDataTypeFromName(const char* pName) const;
    int GetDataTypeCount() const;
    // In creation order; an index outside the registry gives an invalid data type.
    EkzDataType& GetDataType(int pIndex) const;
    void DataTypeInit();
    void DataTypeRelease();

protected:
    EkzManager();
    virtual ~EkzManager();

private:
    EkzManager(const EkzManager&) = delete;
    EkzManager& operator=(const EkzManager&) = delete;

    static EkzManager* smDefaultManager;
};

// The manager's own record. So far it holds only the process-wide data-type registry: the data
// types in creation order, and each registered name (compared without case) with its index.
class EkzManager_internal
{
public:
    static EkzArray<EkzDataType> smDataTypes;
    static EkzCharPtrSet smSortedDataTypes;
};

#endif
