#ifndef EKZSDK_CORE_EKZOBJECT_H
#define EKZSDK_CORE_EKZOBJECT_H

#include "ekzsdk/core/arch/ekzalloc.h"
#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/arch/ekztypes.h"
#include "ekzsdk/core/base/ekzarray.h"
#include "ekzsdk/core/base/ekzstring.h"
#include "ekzsdk/core/base/ekzstringlist.h"
#include "ekzsdk/core/ekzclassid.h"
#include "ekzsdk/core/ekzevent.h"
#include "ekzsdk/core/ekznamehandler.h"
#include "ekzsdk/core/ekzproperty.h"
#include "ekzsdk/core/ekzpropertypage.h"

#include <cstddef>
#include <new>
#include <typeinfo>

class EkzManager;
class EkzConnectEvent;
class EkzDocument;
class EkzScene;
class EkzLibrary;
class EkzImplementation;
class EkzImplementationFilter;
class EkzPeripheral;
class EkzStream;
class EkzMessage;
class EkzFixedProperty;

// The base of every object of the scene model. Every property of an object lives below its
// root property, in a page that inherits from its class's root page; every relation between
// objects is a connection between root properties. Objects are made by their class's
// allocator inside the manager's factory and given back with Destroy.
class EkzObject : public EkzEmitter
{
public:
    // Python and host subclasses are made with new and destroyed by the SDK.
    EKZ_HOOK_ALLOCATED_CLASS

    static EkzClassId ClassId;

    enum EObjectFlag
    {
        eNone = 0,
        eInitialized = 1,
        eSystem = 2,
        eSavable = 4,
        eSelected = 8,
        eHidden = 16,
        eContentLoaded = 32,
        eDontLocalize = 64,
        eCopyCalledByClone = 65536
    };

    enum ECloneType
    {
        eDeepClone = 0,
        eReferenceClone = 1
    };

    // The kind of property access reported to the owning object.
    enum EPropertyNotifyType
    {
        ePropertySetRequest = 0,
        ePropertySet = 1,
        ePropertyGet = 2
    };

    // Virtual operations, in their table order; derived classes append theirs after the last.
protected:
    virtual ~EkzObject();

public:
    virtual EkzClassId GetClassId() const { return ClassId; }
    // Names and properties of another object of the same class; nothing when not Copyable.
    virtual EkzObject& Copy(const EkzObject& pObject);
    // A new object of this class with this object's name in pContainer: a deep clone is
    // independent, a reference clone's page is an instance of this object's. Null for any
    // other type.
    virtual EkzObject* Clone(ECloneType pCloneType = eDeepClone, EkzObject* pContainer = nullptr,
                             void* pSet = nullptr) const;
    virtual bool GetSelected();
    virtual void SetSelected(bool pSelected);
    // Off-loadable content written to and read from a peripheral's stream; the root class has none.
    virtual bool ContentWriteTo(EkzStream& pStream) const;
    virtual bool ContentReadFrom(const EkzStream& pStream);
    // The manager's text for pID; without a manager pDefault, or pID when there is no default.
    virtual const char* Localize(const char* pID, const char* pDefault = nullptr) const;
    // The "Url" property; empty, and false on setting, when the object has none.
    virtual EkzString GetUrl() const;
    virtual bool SetUrl(const char* pUrl);
    virtual void Compact();

protected:
    // Run by the allocator right after the constructor; pFrom is the object to clone from.
    virtual void Construct(const EkzObject* pFrom);
    // Derived classes create their properties here; the root class has none.
    virtual void ConstructProperties(bool pForceSet);
    virtual void Destruct(bool pRecursive);
    // Derived classes drop their off-loadable content here once it is safe in the peripheral.
    virtual void ContentClear();

public:
    // Where the content goes while unloaded: the first document's peripheral, else null.
    virtual EkzPeripheral* GetPeripheral();
    virtual int Compare(EkzObject* pOtherObject);
    // Joins the document with everything connected below that belongs to none yet; null
    // leaves the current document. An object never moves from one document to another.
    virtual void SetDocument(EkzDocument* pDocument);
    // The file subtype name of the runtime class.
    virtual const char* GetTypeName() const;
    virtual EkzStringList GetTypeFlags() const;

    // Hooks of the connection and property layers; refusing a request answers false.
    virtual bool ConnectNotify(const EkzConnectEvent& pEvent);
    virtual bool PropertyNotify(EPropertyNotifyType pType, EkzProperty& pProperty);

protected:
    // Told after the current or the initial name changed; the root class does nothing.
    virtual void NameChanged();

public:
    // Creation and destruction.

    // Through the manager's factory; null without a manager, or a container without one.
    static EkzObject* Create(EkzManager* pManager, const char* pName);
    static EkzObject* Create(EkzObject* pContainer, const char* pName);
    // The root class's allocator: the object, Construct with pFrom, then eInitialized.
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);
    // Unregisters the object, undoes everything it holds and frees it; sources that the
    // manager's ownership rule allows die with it.
    void Destroy(bool pRecursive = false);

    // Marks what a library call is using while it calls out to code that may destroy it (a
    // peripheral, an overridden hook): while the scope lasts on this thread, destroying the
    // objects named or their manager waits until the outermost such scope ends.
    class InUseScope
    {
    public:
        explicit InUseScope(EkzObject* pObject, EkzObject* pOther = nullptr);
        ~InUseScope();
        InUseScope(const InUseScope&) = delete;
        InUseScope& operator=(const InUseScope&) = delete;

        // Whether a scope of this thread names the manager; its destruction is then left to
        // the outermost scope, and true is answered.
        static bool DeferManagerDestroy(EkzManager* pManager);
        // Whether a scope of this thread names the object or manager at that address.
        static bool Names(const void* pAddress);
        // Leaves the call to the end of the outermost scope (once for a pair given twice); false,
        // and nothing is kept, when no scope is open on this thread. Throws out of memory.
        static bool AtEnd(void (*pFunction)(void*), void* pData);

    private:
        EkzObject* mObjects[2];
        EkzManager* mManager;
        bool mManagerDestroyAsked;
        InUseScope* mOuter;
    };

    // While on, destruction neither destroys sources nor undoes connections.
    static void SetWipeMode(bool pState);
    static bool GetWipeMode();

    // Class queries. The runtime class, when set, is the one the object was made as.
    template <class T> bool Is() const { return GetClassId().Is(T::ClassId); }
    // In line: every query of a link by class asks it of each object it meets. Only an object
    // made as a class other than its own keeps the class, in its extras.
    EkzClassId GetRuntimeClassId() const
    {
        return __atomic_load_n(&mHeldMembers, __ATOMIC_ACQUIRE) ? HeldRuntimeClassId() : GetClassId();
    }
    void SetRuntimeClassId(const EkzClassId& pClassId);
    bool IsRuntime(const EkzClassId& pClassId) const;
    // The runtime class is not the static one: the object was made as a plug-in class.
    bool IsRuntimePlug() const;
    // The root property of the static class's root page; invalid without a class record.
    EkzProperty GetClassRootProperty() const;
    void SetClassRootProperty(EkzProperty& pProperty);

    // Names, all kept in the name record.
    void SetName(const char* pName);
    const char* GetName() const;
    // The hash of the current (or the initial) name, as EkzNameHandler::HashName gives it.
    EkzUInt32 GetNameHash(bool pInitial = false) const
    {
        return pInitial ? mName.GetInitialNameHash() : mName.GetCurrentNameHash();
    }
    EkzString GetNameWithoutNameSpacePrefix() const;
    // Sets the initial and the current name.
    void SetInitialName(const char* pName);
    const char* GetInitialName() const;
    void SetNameSpace(EkzString pNameSpace);
    EkzString GetNameSpaceOnly() const;
    // The current name without the namespace and the separator that follows it.
    EkzString GetNameOnly() const;
    // The namespace cut at pSeparator, innermost first; the strings belong to the caller.
    EkzArray<EkzString*> GetNameSpaceArray(char pSeparator) const;
    // The class's object-type prefix, such as "Model::", and the name behind it.
    EkzString GetNameSpacePrefix() const;
    EkzString GetNameWithNameSpacePrefix() const;
    // What follows the last ':'; the whole text without one.
    static EkzString RemovePrefix(const char* pName);
    // What follows the first "::"; the whole text without one.
    static EkzString StripPrefix(EkzString& pName);
    static EkzString StripPrefix(const char* pName);

    // Flags, id.
    void SetObjectFlags(EObjectFlag pFlags, bool pValue);
    // True when any bit of pFlags is set.
    bool GetObjectFlags(EObjectFlag pFlags) const;
    EkzUInt32 GetAllObjectFlags() const;
    void SetAllObjectFlags(EkzUInt32 pFlags);
    // Unique in the process and never reused, whatever the manager.
    const EkzUInt64& GetUniqueID() const;

    // User data: one pointer per id.
    void SetUserDataPtr(const EkzUInt64& pUserID, void* pUserData);
    // Null when the id has no entry.
    void* GetUserDataPtr(const EkzUInt64& pUserID) const;

    EkzManager* GetEkzManager() const;

    // The first destination object of that class, or null.
    EkzDocument* GetDocument() const;
    EkzScene* GetScene() const;
    EkzLibrary* GetParentLibrary() const;
    // The outermost document up the chain of documents; a document in none is its own root.
    EkzDocument* GetRootDocument() const;

    // Properties.

    // Every property below the root property, the root not counted.
    int GetFlatPropertyCount() const;
    // Finds or creates every property of the other object here and copies its value; object
    // references are left out.
    void CopyPropertiesFrom(const EkzObject& pObject);
    // Gives every property its class default again.
    void ResetProperties();
    // Another object of the same static class.
    bool Copyable(const EkzObject& pObject) const;
    // Same static class, same properties and values; object references are left out.
    bool operator==(const EkzObject& pObject) const;
    bool operator!=(const EkzObject& pObject) const;
    // Drops every link of the root property without telling anybody.
    void WipeAllConnections();

    // References: an object cloned by reference has a page that is an instance of its source's.
    bool IsAReferenceTo() const;
    EkzObject* GetReferenceTo() const;
    bool IsReferencedBy() const;
    int GetReferencedByCount() const;
    // Appends the referencing objects; answers the list's new count.
    int GetReferencedBy(EkzArray<EkzObject*>& pReferencedBy) const;
    // Null outside 0 to count-1.
    EkzObject* GetReferencedBy(int pIndex) const;

    // Implementations: destination objects of the implementation class.
    bool AddImplementation(EkzImplementation* pImplementation);
    bool RemoveImplementation(EkzImplementation* pImplementation);
    bool HasDefaultImplementation() const;
    EkzImplementation* GetDefaultImplementation() const;
    // Only an implementation connected to this object can be the default.
    void SetDefaultImplementation(EkzImplementation* pImplementation);
    // Without a filter every implementation counts, with one those it matches.
    int GetImplementationCount(const EkzImplementationFilter* pFilter = nullptr) const;
    EkzImplementation* GetImplementation(int pIndex, const EkzImplementationFilter* pFilter = nullptr) const;

    // Content off-loading through the peripheral. Unload: 0 failed or still locked, 1 unloaded,
    // 2 was not loaded. Load: 0 failed, 1 loaded, 2 was already loaded.
    int ContentUnload();
    int ContentLoad();
    bool ContentIsLoaded() const;
    void ContentIncrementLockCount();
    void ContentDecrementLockCount();
    bool ContentIsLocked() const;

    // Hands the message to the manager's message emitter, which takes it over.
    void EmitMessage(EkzMessage* pMessage) const;

    EkzProperty RootProperty;

protected:
    EkzObject(EkzManager& pManager, const char* pName);

    // What a class's ConstructProperties does for each object. Once: it only finds or creates the
    // class's fixed properties and points property members of the object at them, whatever the
    // object (no other member set, nothing of the object read); the members of an earlier object
    // are then copied into later ones in place of running it. The class page's state is checked:
    // a change there that the construction could see makes the next object run it again.
    enum EPropertyConstruction
    {
        ePropertiesForEachObject,
        ePropertiesOnce
    };

    // What an allocator knows of the object it made: its record and the type it was made as.
    struct Allocation
    {
        const EkzObject* mObject;
        void* mBlock;
        size_t mSize;
        const std::type_info* mType;
        EPropertyConstruction mConstruction;
    };

    // The allocator of a class T: T must let EkzObject reach its constructor. pConstruction
    // describes T's ConstructProperties with every override it calls; a class derived from T
    // states its own.
    template <class T>
    static T* AllocateObject(EkzManager& pManager, const char* pName, const EkzObject* pFrom,
                             EPropertyConstruction pConstruction = ePropertiesForEachObject)
    {
        void* lBlock = EkzMalloc(sizeof(T));
        T* lObject = nullptr;
        try
        {
            lObject = new (lBlock) T(pManager, pName);
        }
        catch (...)
        {
            EkzFree(lBlock);
            throw;
        }
        const Allocation lAllocation = {lObject, lBlock, sizeof(T), &typeid(T), pConstruction};
        FinishAllocate(lObject, pFrom, lAllocation);
        return lObject;
    }
    // Runs Construct on an object just constructed and flags it initialised; when Construct
    // fails the object is taken down and freed before the failure goes on.
    static void FinishAllocate(EkzObject* pObject, const EkzObject* pFrom);
    static void FinishAllocate(EkzObject* pObject, const EkzObject* pFrom, const Allocation& pAllocation);

    // A block that a class makes for what few of its objects hold, kept in the object's extras
    // so that the others pay no field for it; one class of an object's line may use it, and
    // gives the block back itself. Null until set.
    void* GetClassExtra() const;
    // Throws out of memory, changing nothing; clearing it makes no extras.
    void SetClassExtra(void* pBlock);

private:
    friend class EkzFixedProperty;

    EkzObject(const EkzObject&) = delete;
    EkzObject& operator=(const EkzObject&) = delete;

    struct UserDataEntry
    {
        EkzUInt64 mId;
        void* mPtr;
    };

    // Takes the object down and frees its block, without unregistering it.
    void Release(bool pRecursive);
    // Leaves the object to the outermost destruction under way; false when that cannot be
    // recorded (out of memory).
    bool DeferDestroy(bool pRecursive);
    // Destroys what was deferred, unless a drain runs already.
    static void DrainDeferred();

    // Gives the property members the class page's bindings for objects made as pAllocation's
    // type; false, changing nothing, when there are none or they are stale.
    bool BindFromClass(const Allocation& pAllocation, EkzPropertyPage& pClassPage);
    // After a construction that ran with the class page's properties all found: the bindings it
    // made, or null when anything shows it did more than bind (or the memory for them ran out).
    EkzPropertyBindings* MakeBindings(const Allocation& pAllocation, const EkzPropertyPage& pClassPage,
                                      const EkzArray<EkzUInt32>& pOffsets) const;

    // The allocation of the object whose Construct runs, innermost first.
    static const Allocation* sAllocation;

    // A fixed property member's handle that its member cannot hold itself, or that somebody
    // took a reference to: kept at one address for the object's life.
    struct HeldMember
    {
        HeldMember* mNext;
        EkzProperty* mProperty;
        EkzUInt32 mOffset;
        alignas(EkzProperty) unsigned char mStorage[sizeof(EkzProperty)];
    };

    // What few objects ever use: made on first need and kept while the object lives, linked
    // in the held member list under an offset no member has, so that it costs no field.
    struct Extra
    {
        HeldMember mLink;
        UserDataEntry* mUserData = nullptr;
        EkzInt32 mUserDataCount = 0;
        // The object's entry among the destructions left to the outermost one, -1 when none.
        EkzInt32 mDeferredIndex = -1;
        EkzImplementation* mDefaultImplementation = nullptr;
        // The class the object was made as, when that is not its own.
        EkzClassId mRuntimeClassId;
        void* mClassExtra = nullptr;
    };
    static const EkzUInt32 kExtraOffset = 0xFFFFFFFFu;
    // Throws out of memory, changing nothing.
    Extra& MakeExtra();
    Extra* FindExtra() const;
    bool HasHeldMembers() const;
    EkzClassId HeldRuntimeClassId() const;

    EkzManager* mManager;
    HeldMember* mHeldMembers;
    EkzUInt64 mUniqueId;
    EkzUInt32 mObjectFlags;
    EkzInt32 mContentLockCount;
    // Where the object's property page lives: it is made by Construct and taken down by
    // Destruct, so it never outlives the object and needs no block of its own.
    alignas(EkzPropertyPage) unsigned char mPageStorage[sizeof(EkzPropertyPage)];
    // Last, so that the name hashes at its end lie next to what a derived class puts first.
    EkzNameHandler mName;

    static bool mWipeMode;
};

#endif
