#ifndef EKZSDK_CORE_EKZMANAGER_H
#define EKZSDK_CORE_EKZMANAGER_H

#include "ekzsdk/core/base/ekzarray.h"
#include "ekzsdk/core/base/ekzmultimap.h"
#include "ekzsdk/core/base/ekzset.h"
#include "ekzsdk/core/ekzclassid.h"
#include "ekzsdk/core/ekzdatatypes.h"
#include "ekzsdk/core/ekztypeids.h"

class EkzAnimEvaluator;
class EkzManager_internal;

// The first manager of the process sets up the state that all managers share, and the last one destroyed
// releases it.
class EkzManager
{
public:
    // Placed in a block from the allocation hooks; Destroy gives it back.
    static EkzManager* Create();
    virtual void Destroy();

    // The manager created while no other existed; null once it is destroyed.
    static EkzManager* GetDefaultManager();

    // Data types, shared by every manager. A name already registered, or one that files use in place of a
    // registered name, gives a working data type that the registry does not list.
    EkzDataType CreateDataType(const char* pName, EEkzType pType);
    // Registered names compare without case; the names that files use compare exactly.
    EkzDataType& GetDataTypeFromName(const char* pName) const;
    int GetDataTypeCount() const;
    // In creation order; an index outside the registry gives an invalid data type.
    EkzDataType& GetDataType(int pIndex) const;
    void DataTypeInit();
    void DataTypeRelease();

    // Class registry. Class names are shared by every manager; the index by file type and file subtype name
    // is this manager's own. A name or file key already taken is no error: the earlier class keeps its place
    // and the new record is still returned; the registry keeps every record it made until ClassRelease.
    EkzClassId Internal_RegisterEkzClass(const char* pClassName, const EkzClassId& pParentClassId,
                                         EkzObjectCreateProc pConstructor = nullptr,
                                         const char* pFileTypeName = nullptr,
                                         const char* pFileSubTypeName = nullptr);
    // Lists an existing record by name; true for any record, listed or not.
    bool Internal_RegisterEkzClass(const EkzClassId& pClassId) const;
    EkzClassId Internal_OverrideEkzClass(EkzClassId pClassId, EkzObjectCreateProc pConstructor);
    // Destroys this manager's objects of the class and the record; the class's static handle dangles.
    void Internal_UnregisterEkzClass(EkzClassId pClassId);
    EkzClassId FindClass(const char* pClassName) const;
    // A null name counts as the empty one.
    EkzClassId FindEkzFileClass(const char* pFileTypeName, const char* pFileSubTypeName) const;
    int GetEkzClassCount() const;
    // In name order: the empty handle starts, the empty handle ends.
    EkzClassId GetNextEkzClass(EkzClassId pClassId) const;
    // Only the manager calls these, when the first manager is made and the last destroyed.
    void ClassInit();
    static void ClassRelease();

    // Evaluates the properties of objects outside scenes: made on first use, flagged eSystem, and
    // destroyed with the manager; null while it cannot be made.
    EkzAnimEvaluator* GetDefaultAnimationEvaluator();

protected:
    EkzManager();
    virtual ~EkzManager();

private:
    EkzManager(const EkzManager&) = delete;
    EkzManager& operator=(const EkzManager&) = delete;

    // Destroys the registered objects of a class and of the classes derived from it.
    void RemoveObjectsOfType(const EkzClassId& pClassId);
    // Frees every class record: the listed ones and those that never made it into the lists.
    static void ReleaseClassRecords();

    EkzManager_internal* mInternal;
    EkzAnimEvaluator* mDefaultAnimEvaluator;

    static EkzManager* smDefaultManager;
};

// The manager's own record, and the registries that all managers share.
class EkzManager_internal
{
public:
    EkzManager_internal();
    ~EkzManager_internal();

    typedef EkzSet<EkzClassId, EkzClassIdCompareTypeName> ClassIdTypeNameSet;
    typedef EkzSet<EkzClassId, EkzClassIdCompareName> ClassIdNameSet;

    // The classes registered through this manager with a file type name, one a file key.
    ClassIdTypeNameSet mClassIdTypeNameSet;

    // Every class, one a name.
    static ClassIdNameSet smClassIdSet;
    // Every record the registry made, listed or not, so that each is freed exactly once.
    static EkzSet<EkzClassIdInfo*> smClassIdRecords;
    // The records of the live managers, whose indexes must not keep an unregistered class.
    static EkzArray<EkzManager_internal*> smInstances;

    // The data types in creation order, and each registered name (compared without case) with its index.
    static EkzArray<EkzDataType> smDataTypes;
    static EkzCharPtrSet smSortedDataTypes;

private:
    EkzManager_internal(const EkzManager_internal&) = delete;
    EkzManager_internal& operator=(const EkzManager_internal&) = delete;
};

#endif
