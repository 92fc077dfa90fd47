#ifndef EKZSDK_CORE_EKZMANAGER_H
#define EKZSDK_CORE_EKZMANAGER_H

#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/arch/ekztypes.h"
#include "ekzsdk/core/base/ekzarray.h"
#include "ekzsdk/core/base/ekzregistryarray.h"
#include "ekzsdk/core/base/ekzmultimap.h"
#include "ekzsdk/core/base/ekzset.h"
#include "ekzsdk/core/base/ekzstring.h"
#include "ekzsdk/core/ekzclassid.h"
#include "ekzsdk/core/ekzdatatypes.h"
#include "ekzsdk/core/ekztypeids.h"
#include "ekzsdk/core/ekzxrefmanager.h"

class EkzAnimEvaluator;
class EkzDocument;
class EkzEventBase;
class EkzIOPluginRegistry;
class EkzIOSettings;
class EkzLibrary;
class EkzLocalizationManager;
class EkzManager_internal;
class EkzMessageEmitter;
class EkzObject;
class EkzPlugin;
class EkzScene;
class EkzSceneReference;
class EkzUserNotification;

// Creates, registers and destroys every object, and owns the services that objects and file formats
// share. The first manager of the process sets up the state that all managers share, and the last one
// destroyed releases it.
class EkzManager
{
public:
    // A subclass made with new goes back through Destroy.
    EKZ_HOOK_ALLOCATED_CLASS

    // Placed in a block from the allocation hooks; Destroy gives it back.
    static EkzManager* Create();
    virtual void Destroy();

    // Not owned: the manager keeps the pointer, and forgets it when that object is destroyed.
    virtual EkzIOSettings* GetIOSettings() const;
    virtual void SetIOSettings(EkzIOSettings* pIOSettings);

protected:
    EkzManager();
    virtual ~EkzManager();

public:
    // The manager created while no other existed; null once it is destroyed.
    static EkzManager* GetDefaultManager();

    // Destroys every object and document that is not flagged eSystem.
    void Clear();

    // Objects and documents.

    // The class's allocator, then the runtime class, the connection to the container (as a source of
    // its root property) and the registration. Null, and nothing registered, for a class that makes no
    // objects.
    EkzObject* CreateNewObjectFromClassId(EkzClassId pClassId, const char* pName,
                                          EkzObject* pContainer = nullptr,
                                          const EkzObject* pCloneFrom = nullptr);
    // A document goes into the documents, anything else into the objects; the index of the append.
    int RegisterObject(EkzObject* pObject);
    void RegisterObjects(const EkzArray<EkzObject*>& pArray);
    // While a scene is destroyed in bulk the object is only queued, and stays listed until the flush.
    void UnregisterObject(EkzObject* pObject);
    void UnregisterObjects(const EkzArray<EkzObject*>& pArray);
    void IncreaseDestroyingSceneFlag();
    // Removes everything queued since the last flush in one sorted pass and lowers the depth; nothing
    // at depth 0. Afterwards both registries are in ascending pointer order.
    void DecreaseDestroyingSceneFlag();
    int GetDocumentCount();
    // Null outside the registry.
    EkzDocument* GetDocument(int pIndex);
    // Destroys the registered objects (not documents) of a class and of the classes derived from it.
    void RemoveObjectsOfType(const EkzClassId& pClassId);
    // Whether destroying pObject also destroys its source pSrcObject.
    bool CanAutoDestroySrcObject(EkzObject* pObject, EkzObject* pSrcObject, bool pRecursive) const;

    // Whether the manager still lists the object made with that unique id; the address alone is
    // compared first, so an object destroyed meanwhile is never touched.
    bool IsLiveObject(const EkzObject* pObject, EkzUInt64 pUniqueID) const;

    // Services.
    EkzIOPluginRegistry* GetIOPluginRegistry() const;

    // The common options of every IO-settings tree, built by the import and export framework:
    // true fills the import branch, false the export branch. Each step adds below groups that
    // exist only, and a second run finds what the first made and puts its defaults back.
    void FillCommonIOSettings(EkzIOSettings& pIOS, bool pImport);
    void Create_Common_Import_IOSettings_Groups(EkzIOSettings& pIOS);
    void Add_Common_Import_IOSettings(EkzIOSettings& pIOS);
    void Add_Common_RW_Import_IOSettings(EkzIOSettings& pIOS);
    void Create_Common_Export_IOSettings_Groups(EkzIOSettings& pIOS);
    void Add_Common_Export_IOSettings(EkzIOSettings& pIOS);
    void Add_Common_RW_Export_IOSettings(EkzIOSettings& pIOS);
    // Every registered reader's (writer's) option filler, through the plug-in registry.
    void FillIOSettingsForReadersRegistered(EkzIOSettings& pIOS);
    void FillIOSettingsForWritersRegistered(EkzIOSettings& pIOS);
    // A notification handed over becomes the manager's, which destroys it with itself, so it must come
    // from the allocation hooks. Setting another one leaves the previous one to the caller.
    EkzUserNotification* GetUserNotification() const;
    void SetUserNotification(EkzUserNotification* pUserNotification);
    EkzXRefManager& GetXRefManager();
    // "Ekz Libraries", with the system and the user libraries as its sources; all three flagged eSystem.
    EkzLibrary* GetRootLibrary();
    EkzLibrary* GetSystemLibraries();
    EkzLibrary* GetUserLibraries();

    // Scene references, not owned: a listed reference is flagged eSystem so that Clear spares it, and
    // leaves the list when it is destroyed. Adding null lists nothing and answers -1.
    int AddReference(EkzSceneReference* pReference);
    // Removes the first entry; false when it is not listed.
    bool RemoveReference(EkzSceneReference* pReference);
    // Only drops the eSystem flag: the reference stays listed.
    bool ClearReference(EkzSceneReference* pReference);
    int GetReferenceCount() const;
    // Null outside 0 to count-1.
    EkzSceneReference* GetReference(int pIndex) const;

    // Plug-in libraries, loaded on request. True unless plug-ins were registered and every one of them
    // failed to start; a missing folder or library answers true. A null extension takes the platform's.
    bool LoadPluginsDirectory(const char* pFilename, const char* pExtensions = nullptr);
    bool LoadPlugin(const char* pFilename);
    // Stops every plug-in, unloads the libraries and forgets the loadings.
    bool UnloadPlugins();
    // Sends the event to the handlers that the plug-ins bound to their loadings.
    bool EmitPluginsEvent(const EkzEventBase& pEvent);
    // Every started plug-in, in loading and then registration order.
    EkzArray<const EkzPlugin*> GetPlugins() const;
    int GetPluginCount() const;
    // The first plug-in whose definition has exactly this name and version.
    EkzPlugin* FindPlugin(const char* pName, const char* pVersion) const;

    // Localisation managers are not owned; each is asked in the order it was added.
    void AddLocalization(EkzLocalizationManager* pLocManager);
    void RemoveLocalization(EkzLocalizationManager* pLocManager);
    // Every localisation manager is switched, even after one refused; false without any, or when one
    // refused.
    bool SetLocale(const char* pLocale);
    // The first translation of the id; without one the default, or the id itself without a default.
    const char* Localize(const char* pID, const char* pDefault = nullptr) const;

    // Carries log messages to their listeners: made on first use, destroyed with the manager.
    EkzMessageEmitter& GetMessageEmitter();
    // The emitter becomes the manager's, with the listeners of the one it replaces, which is destroyed;
    // null puts a new default emitter in place. It must come from the allocation hooks.
    bool SetMessageEmitter(EkzMessageEmitter* pMessageEmitter);

    // Evaluates the properties of objects outside scenes: made on first use, flagged eSystem, and
    // destroyed with the manager's objects; null while it cannot be made.
    EkzAnimEvaluator* GetDefaultAnimationEvaluator();
    // Whether the default evaluator exists, without making it.
    bool HasDefaultAnimationEvaluator() const { return mDefaultAnimEvaluator != nullptr; }

    // Gives every skinned mesh node that no bind pose holds yet an entry in one new bind pose
    // "EkzSDKBindPose", with the matrices of its first skin; no pose when no node needs one.
    void CreateMissingBindPoses(EkzScene* pScene);
    // The scene's poses that are bind poses; 0 for null.
    int GetBindPoseCount(EkzScene* pScene) const;

    // The name without what precedes its first "::", after the prefix when both are not empty.
    static EkzString PrefixName(const char* pPrefix, const char* pName);
    // "2020.3.7", or with pFull "2020.3.7 Release (0)".
    static const char* GetVersion(bool pFull);
    // The version of the native files this SDK writes.
    static void GetFileFormatVersion(int& pMajor, int& pMinor, int& pRevision);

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

    // Class registry, shared by every manager: the class names and the index by file type and file subtype
    // name, so that every manager reads a file the same way. A name or file key already taken is no error:
    // the earlier class keeps its place and the new record is still returned; the registry keeps every
    // record it made until ClassRelease.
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

private:
    EkzManager(const EkzManager&) = delete;
    EkzManager& operator=(const EkzManager&) = delete;

    // Everything the destructor does; also undoes a constructor that failed part-way.
    void TearDown(bool pLast);
    // Frees every class record: the listed ones and those that never made it into the lists.
    static void ReleaseClassRecords();
    // Destroys, in list order, each entry of the list that is still registered when its turn comes:
    // destroying one entry may have destroyed a later one already.
    void DestroyListed(const EkzArray<EkzObject*>& pObjects);
    // Destroys the first registered document until none is left, then the same with the objects,
    // character poses in wipe mode.
    void DestroyAllDocuments();
    void DestroyAllObjects();
    bool IsRegistered(const EkzObject* pObject) const;
    // An object of another manager registered here is taken off the list instead of destroyed.
    bool ForgetForeign(EkzObject* pObject);

    // Lets the tests see the registry as it is.
    friend struct EkzManagerRegistryAccess;

    EkzRegistryArray<EkzObject*> mObjects;
    EkzRegistryArray<EkzDocument*> mDocuments;
    EkzIOSettings* mIOSettings;
    EkzIOPluginRegistry* mRegistry;
    EkzUserNotification* mUserNotification;
    EkzMessageEmitter* mMessageEmitter;
    EkzArray<EkzLocalizationManager*> mLocalizationManagers;
    EkzArray<EkzSceneReference*> mSceneReferences;
    EkzAnimEvaluator* mDefaultAnimEvaluator;
    EkzArray<EkzObject*> mQueuedObjects;
    EkzArray<EkzDocument*> mQueuedDocuments;
    EkzInt32 mDestroyingSceneDepth;
    EkzManager_internal* mInternal;

    static EkzManager* smDefaultManager;
};

// The XML library's global clean-up.
void Close3rdPartyLibraries();

class EkzLoadingStrategy;

// The manager's own record, and the registries that all managers share.
class EkzManager_internal
{
public:
    EkzManager_internal();
    ~EkzManager_internal();

    typedef EkzSet<EkzClassId, EkzClassIdCompareTypeName> ClassIdTypeNameSet;
    typedef EkzSet<EkzClassId, EkzClassIdCompareName> ClassIdNameSet;

    EkzXRefManager mXRefManager;
    EkzLibrary* mRootLibrary;
    EkzLibrary* mSystemLibrary;
    EkzLibrary* mUserLibrary;
    // Owned: each is deleted after its plug-ins are unloaded.
    EkzArray<EkzLoadingStrategy*> mLoadingStrategies;
    // While Clear runs, the system objects it set aside and brings back afterwards.
    EkzArray<EkzDocument*>* mKeptDocuments;
    EkzArray<EkzObject*>* mKeptObjects;

    // Process-wide and never destroyed, so that a manager a program destroys from its own statics
    // still finds them. Every class, one a name.
    static ClassIdNameSet& smClassIdSet;
    // The classes registered with a file type name, one a file key: the built-in ones and those
    // that files registered, whichever manager they came through.
    static ClassIdTypeNameSet& smClassIdTypeNameSet;
    // Every record the registry made, listed or not, so that each is freed exactly once.
    static EkzSet<EkzClassIdInfo*>& smClassIdRecords;

    // The data types in creation order, and each registered name (compared without case) with its index.
    static EkzArray<EkzDataType>& smDataTypes;
    static EkzCharPtrSet& smSortedDataTypes;

private:
    EkzManager_internal(const EkzManager_internal&) = delete;
    EkzManager_internal& operator=(const EkzManager_internal&) = delete;
};

#endif
