#include "ekzsdk/core/ekzmanager.h"

#include "ekzsdk/core/arch/ekzalloc.h"
#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/base/ekztime.h"
#include "ekzsdk/core/ekzquery.h"
#include "ekzsdk/core/ekzsymbol.h"
#include "ekzsdk/scene/animation/ekzanimevalclassic.h"

#include <libxml/parser.h>

#include <new>

namespace
{
// Managers alive in the process; the first sets up the shared state and the last releases it.
EkzInt32 gsManagerRefCount = 0;
} // namespace

EkzManager* EkzManager::smDefaultManager = nullptr;

// The rest of the manager (objects, plug-ins, libraries) comes with the object model.

EkzManager* EkzManager::Create()
{
    void* lBlock = EkzMalloc(sizeof(EkzManager));
    try
    {
        return new (lBlock) EkzManager();
    }
    catch (...)
    {
        EkzFree(lBlock);
        throw;
    }
}

void EkzManager::Destroy()
{
    void* lBlock = dynamic_cast<void*>(this);
    this->~EkzManager();
    EkzFree(lBlock);
}

EkzManager* EkzManager::GetDefaultManager()
{
    return smDefaultManager;
}

EkzManager::EkzManager() : mInternal(nullptr), mDefaultAnimEvaluator(nullptr)
{
    const bool lFirst = (gsManagerRefCount == 0);
    try
    {
        if (lFirst)
        {
            EkzGetGlobalTimeModeObject();
            EkzStringSymbol::AllocateGlobalStringSymbolMap();
            smDefaultManager = this;
        }
        mInternal = EkzNew<EkzManager_internal>();
        if (lFirst)
        {
            // Fills this manager's file-class index with the built-in classes.
            ClassInit();
            DataTypeInit();
        }
    }
    catch (...)
    {
        // Out of memory half-way: leave the process as if this manager had never existed.
        if (lFirst)
        {
            DataTypeRelease();
            ClassRelease();
        }
        EkzDelete(mInternal);
        mInternal = nullptr;
        if (lFirst)
        {
            if (smDefaultManager == this)
                smDefaultManager = nullptr;
            EkzStringSymbol::FreeGlobalStringSymbolMap();
        }
        throw;
    }
    ++gsManagerRefCount;
}

EkzManager::~EkzManager()
{
    // The evaluator needs its class record: it goes before the classes are released.
    if (mDefaultAnimEvaluator)
    {
        mDefaultAnimEvaluator->Destroy();
        mDefaultAnimEvaluator = nullptr;
    }
    const bool lLast = (gsManagerRefCount == 1);
    if (lLast)
    {
        DataTypeRelease();
        ClassRelease();
    }
    EkzDelete(mInternal);
    mInternal = nullptr;
    if (lLast)
    {
        smDefaultManager = nullptr;
        EkzStringSymbol::FreeGlobalStringSymbolMap();
        EkzCriteria::FreeGlobalCache();
        xmlCleanupParser();
    }
    else if (smDefaultManager == this)
    {
        // Other managers live on, but this pointer must not outlive its manager.
        smDefaultManager = nullptr;
    }
    if (gsManagerRefCount > 0)
        --gsManagerRefCount;
}

// ---------------------------------------------------------------------------------------------
// Class registry.

EkzManager_internal::ClassIdNameSet EkzManager_internal::smClassIdSet;
EkzSet<EkzClassIdInfo*> EkzManager_internal::smClassIdRecords;
EkzArray<EkzManager_internal*> EkzManager_internal::smInstances;

EkzManager_internal::EkzManager_internal()
{
    smInstances.Add(this);
}

EkzManager_internal::~EkzManager_internal()
{
    mClassIdTypeNameSet.Clear();
    smInstances.RemoveIt(this);
    if (smInstances.GetCount() == 0)
        smInstances.Clear();
}

EkzClassId EkzManager::Internal_RegisterEkzClass(const char* pClassName, const EkzClassId& pParentClassId,
                                                 EkzObjectCreateProc pConstructor, const char* pFileTypeName,
                                                 const char* pFileSubTypeName)
{
    EkzClassId lClassId(pClassName, pParentClassId, pConstructor, pFileTypeName, pFileSubTypeName);
    try
    {
        EkzManager_internal::smClassIdRecords.Insert(lClassId.GetClassIdInfo());
    }
    catch (...)
    {
        lClassId.Destroy();
        throw;
    }
    // From here on the registry owns the record, whether or not a list takes it.
    EkzManager_internal::smClassIdSet.Insert(lClassId);
    if (pFileTypeName)
        mInternal->mClassIdTypeNameSet.Insert(lClassId);
    return lClassId;
}

bool EkzManager::Internal_RegisterEkzClass(const EkzClassId& pClassId) const
{
    if (!pClassId.IsValid())
        return false;
    EkzManager_internal::smClassIdSet.Insert(pClassId);
    return true;
}

EkzClassId EkzManager::Internal_OverrideEkzClass(EkzClassId pClassId, EkzObjectCreateProc pConstructor)
{
    pClassId.Override(pConstructor);
    return pClassId;
}

void EkzManager::Internal_UnregisterEkzClass(EkzClassId pClassId)
{
    if (!pClassId.IsValid())
        return;
    RemoveObjectsOfType(pClassId);

    // Only entries that hold this very record go: another class of the same name or file key keeps its place.
    EkzManager_internal::ClassIdNameSet::RecordType* lNamed =
        EkzManager_internal::smClassIdSet.Find(pClassId);
    if (lNamed && lNamed->GetKey() == pClassId)
        EkzManager_internal::smClassIdSet.Remove(pClassId);
    // Every live manager's index, not only this one's, so that none keeps a freed record.
    for (int i = 0; i < EkzManager_internal::smInstances.GetCount(); ++i)
    {
        EkzManager_internal::ClassIdTypeNameSet& lIndex =
            EkzManager_internal::smInstances[i]->mClassIdTypeNameSet;
        EkzManager_internal::ClassIdTypeNameSet::RecordType* lKeyed = lIndex.Find(pClassId);
        if (lKeyed && lKeyed->GetKey() == pClassId)
            lIndex.Remove(pClassId);
    }
    EkzManager_internal::smClassIdRecords.Remove(pClassId.GetClassIdInfo());
    pClassId.Destroy();
}

EkzClassId EkzManager::FindClass(const char* pClassName) const
{
    EkzClassIdInfo lKey(pClassName, nullptr, nullptr, nullptr, nullptr);
    const EkzManager_internal::ClassIdNameSet::RecordType* lRecord =
        EkzManager_internal::smClassIdSet.Find(EkzClassId(&lKey));
    return lRecord ? lRecord->GetKey() : EkzClassId();
}

EkzClassId EkzManager::FindEkzFileClass(const char* pFileTypeName, const char* pFileSubTypeName) const
{
    EkzClassIdInfo lKey(nullptr, nullptr, nullptr, pFileTypeName, pFileSubTypeName);
    const EkzManager_internal::ClassIdTypeNameSet::RecordType* lRecord =
        mInternal->mClassIdTypeNameSet.Find(EkzClassId(&lKey));
    return lRecord ? lRecord->GetKey() : EkzClassId();
}

int EkzManager::GetEkzClassCount() const
{
    return EkzManager_internal::smClassIdSet.GetSize();
}

EkzClassId EkzManager::GetNextEkzClass(EkzClassId pClassId) const
{
    const EkzManager_internal::ClassIdNameSet::RecordType* lRecord;
    if (!pClassId.IsValid())
        lRecord = EkzManager_internal::smClassIdSet.Minimum();
    else
    {
        lRecord = EkzManager_internal::smClassIdSet.Find(pClassId);
        if (lRecord)
            lRecord = lRecord->Successor();
    }
    return lRecord ? lRecord->GetKey() : EkzClassId();
}

void EkzManager::RemoveObjectsOfType(const EkzClassId&)
{
    // The manager keeps no registry of objects yet, so there is nothing to destroy.
}

void EkzManager::ReleaseClassRecords()
{
    // A record listed by name may also be one the registry made: free each one once.
    EkzManager_internal::ClassIdNameSet& lNames = EkzManager_internal::smClassIdSet;
    while (!lNames.Empty())
    {
        EkzClassId lClassId = lNames.Minimum()->GetKey();
        lNames.Remove(lClassId);
        EkzManager_internal::smClassIdRecords.Remove(lClassId.GetClassIdInfo());
        lClassId.Destroy();
    }
    // The records that no list took (a name or file key already registered).
    EkzSet<EkzClassIdInfo*>& lRecords = EkzManager_internal::smClassIdRecords;
    while (!lRecords.Empty())
    {
        EkzClassId lClassId(lRecords.Minimum()->GetKey());
        lRecords.Remove(lClassId.GetClassIdInfo());
        lClassId.Destroy();
    }
    // No index may keep a freed record, even for the moment until its manager is gone.
    for (int i = 0; i < EkzManager_internal::smInstances.GetCount(); ++i)
        EkzManager_internal::smInstances[i]->mClassIdTypeNameSet.Clear();
}

EkzAnimEvaluator* EkzManager::GetDefaultAnimationEvaluator()
{
    // A failed attempt is made again on the next call.
    if (!mDefaultAnimEvaluator)
    {
        mDefaultAnimEvaluator = EkzAnimEvalClassic::Create(this, "EkzSdkDefaultEvaluator");
        if (mDefaultAnimEvaluator)
            mDefaultAnimEvaluator->SetObjectFlags(EkzObject::eSystem, true);
    }
    return mDefaultAnimEvaluator;
}
