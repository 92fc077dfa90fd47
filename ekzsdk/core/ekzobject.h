#ifndef EKZSDK_CORE_EKZOBJECT_H
#define EKZSDK_CORE_EKZOBJECT_H

#include "ekzsdk/core/arch/ekzalloc.h"
#include "ekzsdk/core/arch/ekztypes.h"
#include "ekzsdk/core/base/ekzstring.h"
#include "ekzsdk/core/ekzclassid.h"
#include "ekzsdk/core/ekzevent.h"
#include "ekzsdk/core/ekzproperty.h"

#include <new>

class EkzManager;
class EkzConnectEvent;
class EkzDocument;
class EkzScene;

// The base of every object of the scene model. Every property of an object lives below its
// root property, in a page that inherits from its class's root page; every relation between
// objects is a connection between root properties. Objects are made by their class's
// allocator and given back with Destroy.
class EkzObject : public EkzEmitter
{
public:
    static EkzClassId ClassId;
    virtual EkzClassId GetClassId() const { return ClassId; }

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

    // The kind of property access reported to the owning object.
    enum EPropertyNotifyType
    {
        ePropertySetRequest = 0,
        ePropertySet = 1,
        ePropertyGet = 2
    };

    // Creation and destruction.

    // The root class's allocator: the object, Construct with pFrom, then eInitialized.
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);
    // Undoes everything the object holds and frees it.
    void Destroy(bool pRecursive = false);

    // While on, destruction neither destroys sources nor undoes connections.
    static void SetWipeMode(bool pState);
    static bool GetWipeMode();

    // Class queries. The runtime class, when set, is the one the object was made as.
    template <class T> bool Is() const { return GetClassId().Is(T::ClassId); }
    EkzClassId GetRuntimeClassId() const;
    void SetRuntimeClassId(const EkzClassId& pClassId);
    bool IsRuntime(const EkzClassId& pClassId) const;
    // The root property of the static class's root page; invalid without a class record.
    EkzProperty GetClassRootProperty() const;
    void SetClassRootProperty(EkzProperty& pProperty);

    // Names.
    void SetName(const char* pName);
    const char* GetName() const;
    // Sets the initial and the current name.
    void SetInitialName(const char* pName);
    const char* GetInitialName() const;

    // Flags.
    void SetObjectFlags(EObjectFlag pFlags, bool pValue);
    // True when any bit of pFlags is set.
    bool GetObjectFlags(EObjectFlag pFlags) const;
    EkzUInt32 GetAllObjectFlags() const;
    void SetAllObjectFlags(EkzUInt32 pFlags);

    EkzManager* GetEkzManager() const;

    // The first destination object of that class, or null.
    EkzDocument* GetDocument() const;
    EkzScene* GetScene() const;

    // References: an object cloned by reference has a page that is an instance of its source's.
    bool IsAReferenceTo() const;
    EkzObject* GetReferenceTo() const;

    // Hooks of the connection and property layers; refusing a request answers false.
    virtual bool ConnectNotify(const EkzConnectEvent& pEvent);
    virtual bool PropertyNotify(EPropertyNotifyType pType, EkzProperty& pProperty);

    EkzProperty RootProperty;

protected:
    EkzObject(EkzManager& pManager, const char* pName);
    virtual ~EkzObject();

    // The allocator of a class T: T must let EkzObject reach its constructor.
    template <class T>
    static T* AllocateObject(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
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
        FinishAllocate(lObject, pFrom);
        return lObject;
    }
    // Runs Construct on an object just constructed and flags it initialised; when Construct
    // fails the object is taken down and freed before the failure goes on.
    static void FinishAllocate(EkzObject* pObject, const EkzObject* pFrom);

    virtual void Construct(const EkzObject* pFrom);
    // Derived classes create their properties here; the root class has none.
    virtual void ConstructProperties(bool pForceSet);
    virtual void Destruct(bool pRecursive);

private:
    EkzObject(const EkzObject&) = delete;
    EkzObject& operator=(const EkzObject&) = delete;

    // Takes the object down and frees its block, without unregistering it.
    void Release(bool pRecursive);

    EkzString mInitialName;
    EkzString mName;
    EkzClassId mRuntimeClassId;
    EkzManager* mManager;
    EkzUInt32 mObjectFlags;

    static bool mWipeMode;
};

#endif
