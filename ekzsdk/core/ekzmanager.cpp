#include "ekzsdk/core/ekzmanager.h"

#include "ekzsdk/core/arch/ekzalloc.h"
#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/base/ekzlasting.h"
#include "ekzsdk/core/base/ekzlocalization.h"
#include "ekzsdk/core/base/ekztime.h"
#include "ekzsdk/core/ekzloadingstrategy.h"
#include "ekzsdk/core/ekzmodule.h"
#include "ekzsdk/core/ekzobject.h"
#include "ekzsdk/core/ekzperipheral.h"
#include "ekzsdk/core/ekzplugin.h"
#include "ekzsdk/core/ekzquery.h"
#include "ekzsdk/core/ekzsymbol.h"
#include "ekzsdk/core/internal/ekzclassbinding.h"

#include <libxml/parser.h>

#include <cstdint>
#include <new>

namespace
{
// Managers alive in the process; the first sets up the shared state and the last releases it.
EkzInt32 gsManagerRefCount = 0;

// Removes from the registry one entry for each queued entry and releases the queue. The order of
// what is left is kept: the manager destroys its documents and objects in registration order, and
// a pose's scene, made after the scene holding the pose, must not go before it.
template <class T> void FlushQueue(EkzRegistryArray<T*>& pRegistry, EkzArray<T*>& pQueue)
{
    const int lQueued = pQueue.GetCount();
    for (int i = 0; i < lQueued; ++i)
        pRegistry.RemoveIt(pQueue[i]);
    pQueue.Clear();
}

// How often the pointer is in the array.
template <class T> int Occurrences(const EkzArray<T*>& pArray, const void* pPointer)
{
    int lCount = 0;
    const int lSize = pArray.GetCount();
    for (int i = 0; i < lSize; ++i)
    {
        if (pArray[i] == pPointer)
            ++lCount;
    }
    return lCount;
}

// The entries of pArray that the queue does not cancel, in array order: while the destroying-scene
// depth is positive, a destroyed object stays listed until the flush, and must not be touched.
template <class T> EkzArray<T*> LiveEntries(const EkzRegistryArray<T*>& pArray, const EkzArray<T*>& pQueue)
{
    EkzArray<T*> lLive;
    const int lCount = pArray.GetCount();
    lLive.Reserve(lCount);
    for (int i = 0; i < lCount; ++i)
        lLive.Add(pArray[i]);
    const int lQueued = pQueue.GetCount();
    for (int i = 0; i < lQueued; ++i)
        lLive.RemoveAt(lLive.Find(pQueue[i]));
    return lLive;
}

// The first entry of pArray that is alive, or null.
template <class T> T* FirstLive(const EkzRegistryArray<T*>& pArray, const EkzArray<T*>& pQueue)
{
    if (pQueue.GetCount() == 0)
        return pArray.GetFirst();
    return LiveEntries(pArray, pQueue).GetFirst();
}

// Character poses may hold partners that are gone already: they are destroyed in wipe mode.
void DestroyObject(EkzObject* pObject)
{
    if (EkzClassBinding::IsCharacterPose(pObject))
    {
        const bool lWipeMode = EkzObject::GetWipeMode();
        EkzObject::SetWipeMode(true);
        try
        {
            pObject->Destroy(false);
        }
        catch (...)
        {
            EkzObject::SetWipeMode(lWipeMode);
            throw;
        }
        EkzObject::SetWipeMode(lWipeMode);
    }
    else
        pObject->Destroy(false);
}

// Runs the destructor of a block from the allocation hooks and frees it.
template <class T> void DeleteFromHooks(T* pObject)
{
    if (!pObject)
        return;
    void* lBlock = dynamic_cast<void*>(pObject);
    pObject->~T();
    EkzFree(lBlock);
}
} // namespace

EkzManager* EkzManager::smDefaultManager = nullptr;

// ---------------------------------------------------------------------------------------------
// Life cycle.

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
    // A library call still uses the manager or its objects: it goes when the call is done.
    if (EkzObject::InUseScope::DeferManagerDestroy(this))
        return;
    void* lBlock = dynamic_cast<void*>(this);
    this->~EkzManager();
    EkzFree(lBlock);
}

EkzManager* EkzManager::GetDefaultManager()
{
    return smDefaultManager;
}

EkzManager::EkzManager()
    : mIOSettings(nullptr), mRegistry(nullptr), mUserNotification(nullptr), mMessageEmitter(nullptr),
      mDefaultAnimEvaluator(nullptr), mDestroyingSceneDepth(0), mInternal(nullptr)
{
    const bool lFirst = (gsManagerRefCount == 0);
    try
    {
        if (lFirst)
        {
            EkzGetGlobalTimeModeObject();
            EkzClassBinding::AllocateGlobals();
            EkzStringSymbol::AllocateGlobalStringSymbolMap();
            AllocateGlobalPeripherals();
            smDefaultManager = this;
        }
        mInternal = EkzNew<EkzManager_internal>();

        mRegistry = EkzClassBinding::CreatePluginRegistry();

        if (lFirst)
        {
            // Fills the class registry, names and file keys, with the built-in classes.
            ClassInit();
            DataTypeInit();
        }

        mInternal->mRootLibrary = EkzClassBinding::CreateLibrary(this, "Ekz Libraries");
        if (mInternal->mRootLibrary)
        {
            EkzClassBinding::AsObject(mInternal->mRootLibrary)->SetObjectFlags(EkzObject::eSystem, true);
            mInternal->mSystemLibrary =
                EkzClassBinding::CreateLibrary(mInternal->mRootLibrary, "Ekz System Libraries");
            if (mInternal->mSystemLibrary)
                EkzClassBinding::AsObject(mInternal->mSystemLibrary)
                    ->SetObjectFlags(EkzObject::eSystem, true);
            mInternal->mUserLibrary =
                EkzClassBinding::CreateLibrary(mInternal->mRootLibrary, "Ekz User   Libraries");
            if (mInternal->mUserLibrary)
                EkzClassBinding::AsObject(mInternal->mUserLibrary)->SetObjectFlags(EkzObject::eSystem, true);
        }
    }
    catch (...)
    {
        // Out of memory half-way: leave the process as if this manager had never existed.
        TearDown(lFirst);
        throw;
    }
    ++gsManagerRefCount;
}

EkzManager::~EkzManager()
{
    TearDown(gsManagerRefCount <= 1);
    if (gsManagerRefCount > 0)
        --gsManagerRefCount;
}

void EkzManager::TearDown(bool pLast)
{
    // Nothing may go while a background import or export still works on it.
    EkzClassBinding::AwaitBackgroundRuns(this);
    UnloadPlugins();

    // A queue left by an unfinished scene destruction names dead objects: drop them first.
    while (mDestroyingSceneDepth > 0)
        DecreaseDestroyingSceneFlag();

    if (mInternal)
    {
        EkzLibrary** lLibraries[] = {&mInternal->mUserLibrary, &mInternal->mSystemLibrary,
                                     &mInternal->mRootLibrary};
        for (EkzLibrary** lLibrary : lLibraries)
        {
            // Unregistering a library forgets it, so a library destroyed earlier is never met here.
            EkzLibrary* lToDestroy = *lLibrary;
            *lLibrary = nullptr;
            if (lToDestroy)
                EkzClassBinding::AsObject(lToDestroy)->Destroy(false);
        }
    }

    DestroyAllDocuments();
    DestroyAllObjects();
    // The evaluator went with the objects.
    mDefaultAnimEvaluator = nullptr;

    EkzClassBinding::DestroyUserNotification(this);

    if (pLast)
    {
        DataTypeRelease();
        ClassRelease();
    }

    EkzClassBinding::DestroyPluginRegistry(mRegistry);
    mRegistry = nullptr;

    if (mInternal)
    {
        EkzDelete(mInternal);
        mInternal = nullptr;
    }

    EkzClassBinding::DestroyMessageEmitter(mMessageEmitter);
    mMessageEmitter = nullptr;

    if (pLast)
    {
        smDefaultManager = nullptr;
        EkzStringSymbol::FreeGlobalStringSymbolMap();
        EkzClassBinding::FreeGlobals();
        FreeGlobalPeripherals();
        EkzCriteria::FreeGlobalCache();
        xmlCleanupParser();
        EkzClassBinding::CloseLibraries();
    }
    else if (smDefaultManager == this)
    {
        // Other managers live on, but this pointer must not outlive its manager.
        smDefaultManager = nullptr;
    }

    mQueuedDocuments.Clear();
    mQueuedObjects.Clear();
    mSceneReferences.Clear();
    mLocalizationManagers.Clear();
    mDocuments.Clear();
    mObjects.Clear();
}

EkzIOSettings* EkzManager::GetIOSettings() const
{
    return mIOSettings;
}

void EkzManager::SetIOSettings(EkzIOSettings* pIOSettings)
{
    mIOSettings = pIOSettings;
}

// ---------------------------------------------------------------------------------------------
// Objects and documents.

EkzObject* EkzManager::CreateNewObjectFromClassId(EkzClassId pClassId, const char* pName,
                                                  EkzObject* pContainer, const EkzObject* pCloneFrom)
{
    EkzObject* lObject = pClassId.Create(*this, pName, pCloneFrom);
    if (!lObject)
        return nullptr;
    try
    {
        lObject->SetRuntimeClassId(pCloneFrom ? pCloneFrom->GetRuntimeClassId() : pClassId);
        if (pContainer)
            pContainer->RootProperty.ConnectSrcObject(lObject, EkzConnection::eDefault);
        RegisterObject(lObject);
    }
    catch (...)
    {
        // Nobody has the object yet: it must not stay connected or listed.
        lObject->Destroy(false);
        throw;
    }
    return lObject;
}

int EkzManager::RegisterObject(EkzObject* pObject)
{
    if (!pObject)
        return -1;
    if (EkzDocument* lDocument = EkzClassBinding::AsDocument(pObject))
        return mDocuments.Add(lDocument);
    return mObjects.Add(pObject);
}

void EkzManager::RegisterObjects(const EkzArray<EkzObject*>& pArray)
{
    const int lCount = pArray.GetCount();
    for (int i = 0; i < lCount; ++i)
        RegisterObject(pArray[i]);
}

void EkzManager::UnregisterObject(EkzObject* pObject)
{
    if (!pObject)
        return;

    // The objects the manager points to are forgotten as they go, whoever destroys them.
    if (pObject == EkzClassBinding::AsObject(mDefaultAnimEvaluator))
        mDefaultAnimEvaluator = nullptr;
    if (pObject == EkzClassBinding::AsObject(mIOSettings))
        mIOSettings = nullptr;
    // A destroyed reference must not be handed out any more.
    if (mSceneReferences.GetCount() > 0)
    {
        if (EkzSceneReference* lReference = EkzClassBinding::AsSceneReference(pObject))
        {
            while (mSceneReferences.RemoveIt(lReference))
            {
            }
        }
    }
    if (mInternal)
    {
        if (pObject == EkzClassBinding::AsObject(mInternal->mRootLibrary))
            mInternal->mRootLibrary = nullptr;
        if (pObject == EkzClassBinding::AsObject(mInternal->mSystemLibrary))
            mInternal->mSystemLibrary = nullptr;
        if (pObject == EkzClassBinding::AsObject(mInternal->mUserLibrary))
            mInternal->mUserLibrary = nullptr;
    }

    EkzDocument* const lDocument = EkzClassBinding::AsDocument(pObject);
    const bool lIsDocument = lDocument != nullptr;
    // An object that Clear set aside is in neither array: it leaves the kept lists instead.
    if (lIsDocument && mInternal && mInternal->mKeptDocuments &&
        mInternal->mKeptDocuments->RemoveIt(lDocument))
        return;
    if (!lIsDocument && mInternal && mInternal->mKeptObjects && mInternal->mKeptObjects->RemoveIt(pObject))
        return;

    if (lIsDocument)
    {
        if (mDestroyingSceneDepth != 0)
            mQueuedDocuments.Add(lDocument);
        else
            mDocuments.RemoveIt(lDocument);
    }
    else if (mDestroyingSceneDepth != 0)
        mQueuedObjects.Add(pObject);
    else
        mObjects.RemoveIt(pObject);
}

void EkzManager::UnregisterObjects(const EkzArray<EkzObject*>& pArray)
{
    const int lCount = pArray.GetCount();
    for (int i = 0; i < lCount; ++i)
        UnregisterObject(pArray[i]);
}

void EkzManager::IncreaseDestroyingSceneFlag()
{
    ++mDestroyingSceneDepth;
}

void EkzManager::DecreaseDestroyingSceneFlag()
{
    if (mDestroyingSceneDepth <= 0)
        return;
    FlushQueue(mDocuments, mQueuedDocuments);
    FlushQueue(mObjects, mQueuedObjects);
    --mDestroyingSceneDepth;
}

int EkzManager::GetDocumentCount()
{
    return mDocuments.GetCount();
}

EkzDocument* EkzManager::GetDocument(int pIndex)
{
    if (pIndex < 0 || pIndex >= mDocuments.GetCount())
        return nullptr;
    return mDocuments[pIndex];
}

bool EkzManager::IsLiveObject(const EkzObject* pObject, EkzUInt64 pUniqueID) const
{
    return IsRegistered(pObject) && pObject->GetUniqueID() == pUniqueID;
}

bool EkzManager::IsRegistered(const EkzObject* pObject) const
{
    if (!pObject)
        return false;
    // A queued entry cancels one listing of the same address.
    return mObjects.Occurrences(pObject) > Occurrences(mQueuedObjects, pObject) ||
           mDocuments.Occurrences(pObject) > Occurrences(mQueuedDocuments, pObject);
}

void EkzManager::DestroyListed(const EkzArray<EkzObject*>& pObjects)
{
    // The unique ids tell a listed object from a new one made at its address meanwhile; an id is
    // read only from an object known to be alive.
    EkzArray<EkzUInt64> lIds;
    const int lCount = pObjects.GetCount();
    lIds.Reserve(lCount);
    for (int i = 0; i < lCount; ++i)
        lIds.Add(pObjects[i]->GetUniqueID());
    for (int i = 0; i < lCount; ++i)
    {
        EkzObject* lObject = pObjects[i];
        if (!IsRegistered(lObject) || lObject->GetUniqueID() != lIds[i])
            continue;
        if (!ForgetForeign(lObject))
            DestroyObject(lObject);
    }
}

bool EkzManager::ForgetForeign(EkzObject* pObject)
{
    if (pObject->GetEkzManager() == this)
        return false;
    // Its own manager destroys it, and this registry would never hear of it: it only leaves the list.
    if (EkzDocument* lDocument = EkzClassBinding::AsDocument(pObject))
        mDocuments.RemoveIt(lDocument);
    else
        mObjects.RemoveIt(pObject);
    return true;
}

void EkzManager::DestroyAllDocuments()
{
    // One at a time from the front: destroying a document may destroy any other object, so the
    // registry is read again every time.
    while (EkzDocument* lDocument = FirstLive(mDocuments, mQueuedDocuments))
    {
        EkzObject* lObject = EkzClassBinding::AsObject(lDocument);
        if (!ForgetForeign(lObject))
            lObject->Destroy(false);
    }
}

void EkzManager::DestroyAllObjects()
{
    while (EkzObject* lObject = FirstLive(mObjects, mQueuedObjects))
    {
        if (!ForgetForeign(lObject))
            DestroyObject(lObject);
    }
}

void EkzManager::Clear()
{
    if (mDefaultAnimEvaluator)
        EkzClassBinding::ResetEvaluator(mDefaultAnimEvaluator);

    // Set aside what the system made, from the back; the dead entries of an unfinished scene
    // destruction are left where they are.
    EkzArray<EkzDocument*> lKeptDocuments;
    EkzArray<EkzObject*> lKeptObjects;
    {
        const EkzArray<EkzDocument*> lLive = LiveEntries(mDocuments, mQueuedDocuments);
        for (int i = lLive.GetCount() - 1; i >= 0; --i)
        {
            if (EkzClassBinding::AsObject(lLive[i])->GetObjectFlags(EkzObject::eSystem))
            {
                lKeptDocuments.Add(lLive[i]);
                mDocuments.RemoveAt(mDocuments.FindReverse(lLive[i]));
            }
        }
    }
    {
        const EkzArray<EkzObject*> lLive = LiveEntries(mObjects, mQueuedObjects);
        for (int i = lLive.GetCount() - 1; i >= 0; --i)
        {
            if (lLive[i]->GetObjectFlags(EkzObject::eSystem))
            {
                lKeptObjects.Add(lLive[i]);
                mObjects.RemoveAt(mObjects.FindReverse(lLive[i]));
            }
        }
    }

    // While set aside, a kept object is destroyed only as somebody's source: it then leaves the
    // kept lists, so that no dead object comes back into the registry.
    mInternal->mKeptDocuments = &lKeptDocuments;
    mInternal->mKeptObjects = &lKeptObjects;
    try
    {
        DestroyAllDocuments();
        DestroyAllObjects();
    }
    catch (...)
    {
        mInternal->mKeptDocuments = nullptr;
        mInternal->mKeptObjects = nullptr;
        mObjects.AddArray(lKeptObjects);
        mDocuments.AddArray(lKeptDocuments);
        throw;
    }
    mInternal->mKeptDocuments = nullptr;
    mInternal->mKeptObjects = nullptr;

    const int lObjectCount = lKeptObjects.GetCount();
    for (int i = 0; i < lObjectCount; ++i)
        mObjects.Add(lKeptObjects[i]);
    const int lDocumentCount = lKeptDocuments.GetCount();
    for (int i = 0; i < lDocumentCount; ++i)
        mDocuments.Add(lKeptDocuments[i]);
}

void EkzManager::RemoveObjectsOfType(const EkzClassId& pClassId)
{
    if (!pClassId.IsValid())
        return;
    const EkzArray<EkzObject*> lLive = LiveEntries(mObjects, mQueuedObjects);
    EkzArray<EkzObject*> lSnapshot;
    const int lCount = lLive.GetCount();
    for (int i = 0; i < lCount; ++i)
    {
        if (lLive[i]->GetClassId().Is(pClassId))
            lSnapshot.Add(lLive[i]);
    }
    DestroyListed(lSnapshot);
}

// ---------------------------------------------------------------------------------------------
// Services.

EkzIOPluginRegistry* EkzManager::GetIOPluginRegistry() const
{
    return mRegistry;
}

EkzUserNotification* EkzManager::GetUserNotification() const
{
    return mUserNotification;
}

void EkzManager::SetUserNotification(EkzUserNotification* pUserNotification)
{
    mUserNotification = pUserNotification;
}

EkzXRefManager& EkzManager::GetXRefManager()
{
    return mInternal->mXRefManager;
}

EkzLibrary* EkzManager::GetRootLibrary()
{
    return mInternal->mRootLibrary;
}

EkzLibrary* EkzManager::GetSystemLibraries()
{
    return mInternal->mSystemLibrary;
}

EkzLibrary* EkzManager::GetUserLibraries()
{
    return mInternal->mUserLibrary;
}

// ---------------------------------------------------------------------------------------------
// Scene references.

int EkzManager::AddReference(EkzSceneReference* pReference)
{
    if (!pReference)
        return -1;
    const int lIndex = mSceneReferences.Add(pReference);
    EkzClassBinding::AsObject(pReference)->SetObjectFlags(EkzObject::eSystem, true);
    return lIndex;
}

bool EkzManager::RemoveReference(EkzSceneReference* pReference)
{
    if (!pReference)
        return false;
    return mSceneReferences.RemoveIt(pReference);
}

bool EkzManager::ClearReference(EkzSceneReference* pReference)
{
    if (pReference)
        EkzClassBinding::AsObject(pReference)->SetObjectFlags(EkzObject::eSystem, false);
    return true;
}

int EkzManager::GetReferenceCount() const
{
    return mSceneReferences.GetCount();
}

EkzSceneReference* EkzManager::GetReference(int pIndex) const
{
    if (pIndex < 0 || pIndex >= mSceneReferences.GetCount())
        return nullptr;
    return mSceneReferences[pIndex];
}

// ---------------------------------------------------------------------------------------------
// Plug-ins.

namespace
{
// Loads with the strategy and keeps it whatever the outcome; the strategy is the manager's from the
// moment it exists.
template <class T>
bool LoadWith(T* pStrategy, EkzManager* pManager, EkzArray<EkzLoadingStrategy*>& pStrategies)
{
    EkzLoadingStrategy::EState lState;
    try
    {
        lState = pStrategy->Load(EkzPluginData(nullptr, pManager, nullptr));
        pStrategies.Add(pStrategy);
    }
    catch (...)
    {
        DeleteFromHooks(pStrategy);
        throw;
    }
    return lState != EkzLoadingStrategy::eAllPluginsFailed;
}
} // namespace

bool EkzManager::LoadPluginsDirectory(const char* pFilename, const char* pExtensions)
{
    const char* lExtension = pExtensions ? pExtensions : EkzModuleDefaultExtension();
    void* lBlock = EkzMalloc(sizeof(EkzScopedLoadingDirectory));
    EkzScopedLoadingDirectory* lStrategy;
    try
    {
        lStrategy = new (lBlock) EkzScopedLoadingDirectory(pFilename, lExtension);
    }
    catch (...)
    {
        EkzFree(lBlock);
        throw;
    }
    return LoadWith(lStrategy, this, mInternal->mLoadingStrategies);
}

bool EkzManager::LoadPlugin(const char* pFilename)
{
    void* lBlock = EkzMalloc(sizeof(EkzScopedLoadingFileName));
    EkzScopedLoadingFileName* lStrategy;
    try
    {
        lStrategy = new (lBlock) EkzScopedLoadingFileName(pFilename);
    }
    catch (...)
    {
        EkzFree(lBlock);
        throw;
    }
    return LoadWith(lStrategy, this, mInternal->mLoadingStrategies);
}

bool EkzManager::UnloadPlugins()
{
    if (!mInternal)
        return true;
    EkzArray<EkzLoadingStrategy*>& lStrategies = mInternal->mLoadingStrategies;
    if (lStrategies.GetCount() == 0)
        return true;
    // Every plug-in is stopped before any loading is deleted.
    for (int i = 0; i < lStrategies.GetCount(); ++i)
    {
        if (lStrategies[i])
            lStrategies[i]->Unload();
    }
    // The list is taken over first: a plug-in's destruction may not see half-deleted loadings.
    EkzArray<EkzLoadingStrategy*> lDoomed(lStrategies);
    lStrategies.Clear();
    const int lCount = lDoomed.GetCount();
    for (int i = 0; i < lCount; ++i)
        DeleteFromHooks(lDoomed[i]);
    return true;
}

bool EkzManager::EmitPluginsEvent(const EkzEventBase& pEvent)
{
    if (!mInternal)
        return true;
    const EkzArray<EkzLoadingStrategy*>& lStrategies = mInternal->mLoadingStrategies;
    for (int i = 0; i < lStrategies.GetCount(); ++i)
    {
        if (lStrategies[i])
            lStrategies[i]->Emit(pEvent);
    }
    return true;
}

EkzArray<const EkzPlugin*> EkzManager::GetPlugins() const
{
    EkzArray<const EkzPlugin*> lPlugins;
    if (!mInternal)
        return lPlugins;
    const EkzArray<EkzLoadingStrategy*>& lStrategies = mInternal->mLoadingStrategies;
    const int lCount = lStrategies.GetCount();
    for (int i = 0; i < lCount; ++i)
    {
        if (!lStrategies[i])
            continue;
        for (EkzPlugin* lPlugin : lStrategies[i]->GetPlugins())
        {
            if (lPlugin)
                lPlugins.Add(lPlugin);
        }
    }
    return lPlugins;
}

int EkzManager::GetPluginCount() const
{
    return GetPlugins().GetCount();
}

EkzPlugin* EkzManager::FindPlugin(const char* pName, const char* pVersion) const
{
    const EkzString lName(pName ? pName : "");
    const EkzString lVersion(pVersion ? pVersion : "");
    const EkzArray<const EkzPlugin*> lPlugins = GetPlugins();
    const int lCount = lPlugins.GetCount();
    for (int i = 0; i < lCount; ++i)
    {
        const EkzPluginDef& lDefinition = lPlugins[i]->GetDefinition();
        if (lDefinition.mName == lName && lDefinition.mVersion == lVersion)
            return const_cast<EkzPlugin*>(lPlugins[i]);
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Localisation, messages, evaluator.

void EkzManager::AddLocalization(EkzLocalizationManager* pLocManager)
{
    mLocalizationManagers.Add(pLocManager);
}

void EkzManager::RemoveLocalization(EkzLocalizationManager* pLocManager)
{
    mLocalizationManagers.RemoveIt(pLocManager);
}

bool EkzManager::SetLocale(const char* pLocale)
{
    const int lCount = mLocalizationManagers.GetCount();
    if (lCount == 0)
        return false;
    bool lResult = true;
    for (int i = 0; i < lCount; ++i)
    {
        EkzLocalizationManager* lManager = mLocalizationManagers[i];
        if (lManager && !lManager->SetCurrentLocalization(pLocale))
            lResult = false;
    }
    return lResult;
}

const char* EkzManager::Localize(const char* pID, const char* pDefault) const
{
    const int lCount = mLocalizationManagers.GetCount();
    for (int i = 0; i < lCount; ++i)
    {
        EkzLocalizationManager* lManager = mLocalizationManagers[i];
        if (!lManager)
            continue;
        EkzLocalization* lLocalization = lManager->GetCurrentLocalization();
        if (lLocalization && lLocalization->HasLocalizedMessage(pID))
            return lLocalization->GetLocalizedMessage(pID, pDefault);
    }
    return pDefault ? pDefault : pID;
}

// ---------------------------------------------------------------------------------------------
// Names and versions.

namespace
{
// The native file format version this SDK writes: 7.7.0.
const int gsFileFormatVersion = 7700;
} // namespace

EkzString EkzManager::PrefixName(const char* pPrefix, const char* pName)
{
    EkzString lResult(pName ? pName : "");
    const int lSeparator = lResult.Find("::");
    if (lSeparator >= 0)
        lResult = lResult.Mid(static_cast<size_t>(lSeparator) + 2);
    if (pPrefix && *pPrefix && !lResult.IsEmpty())
        lResult = pPrefix + lResult;
    return lResult;
}

const char* EkzManager::GetVersion(bool pFull)
{
    return pFull ? "2020.3.7 Release (0)" : "2020.3.7";
}

void EkzManager::GetFileFormatVersion(int& pMajor, int& pMinor, int& pRevision)
{
    EkzClassBinding::ConvertVersionNumber(gsFileFormatVersion, pMajor, pMinor, pRevision);
}

void Close3rdPartyLibraries()
{
    xmlCleanupParser();
}

// ---------------------------------------------------------------------------------------------
// Class registry.

namespace
{
EkzLasting<EkzManager_internal::ClassIdNameSet> gsClassIdSet;
EkzLasting<EkzSet<EkzClassIdInfo*>> gsClassIdRecords;
EkzLasting<EkzManager_internal::ClassIdTypeNameSet> gsClassIdTypeNameSet;
} // namespace

EkzManager_internal::ClassIdNameSet& EkzManager_internal::smClassIdSet = gsClassIdSet.Get();
EkzSet<EkzClassIdInfo*>& EkzManager_internal::smClassIdRecords = gsClassIdRecords.Get();
EkzManager_internal::ClassIdTypeNameSet& EkzManager_internal::smClassIdTypeNameSet = gsClassIdTypeNameSet.Get();

EkzManager_internal::EkzManager_internal()
    : mRootLibrary(nullptr), mSystemLibrary(nullptr), mUserLibrary(nullptr), mKeptDocuments(nullptr),
      mKeptObjects(nullptr)
{
}

EkzManager_internal::~EkzManager_internal() {}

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
        EkzManager_internal::smClassIdTypeNameSet.Insert(lClassId);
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
    EkzManager_internal::ClassIdTypeNameSet& lIndex = EkzManager_internal::smClassIdTypeNameSet;
    EkzManager_internal::ClassIdTypeNameSet::RecordType* lKeyed = lIndex.Find(pClassId);
    if (lKeyed && lKeyed->GetKey() == pClassId)
        lIndex.Remove(pClassId);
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
        EkzManager_internal::smClassIdTypeNameSet.Find(EkzClassId(&lKey));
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
    // The index must not keep a freed record.
    EkzManager_internal::smClassIdTypeNameSet.Clear();
}
