#include "ekzsdk/core/ekzobject.h"

#include "ekzsdk/core/ekzquery.h"
#include "ekzsdk/scene/ekzdocument.h"
#include "ekzsdk/scene/ekzscene.h"

EkzClassId EkzObject::ClassId;
bool EkzObject::mWipeMode = false;

// ---------------------------------------------------------------------------
// Creation and destruction.

EkzObject::EkzObject(EkzManager& pManager, const char* pName)
    : mInitialName(pName ? pName : ""), mName(pName ? pName : ""), mManager(&pManager),
      mObjectFlags(eSavable | eContentLoaded)
{
}

EkzObject::~EkzObject() {}

EkzObject* EkzObject::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzObject>(pManager, pName, pFrom);
}

void EkzObject::FinishAllocate(EkzObject* pObject, const EkzObject* pFrom)
{
    try
    {
        pObject->Construct(pFrom);
    }
    catch (...)
    {
        pObject->Release(false);
        throw;
    }
    pObject->SetObjectFlags(eInitialized, true);
}

void EkzObject::Destroy(bool pRecursive)
{
    // The manager's registry of objects comes with the manager's object services.
    Release(pRecursive);
}

void EkzObject::Release(bool pRecursive)
{
    Destruct(pRecursive);
    void* lBlock = dynamic_cast<void*>(this);
    this->~EkzObject();
    EkzFree(lBlock);
}

void EkzObject::Construct(const EkzObject* pFrom)
{
    EkzClassId lClassId = GetClassId();
    EkzProperty lClassRoot = GetClassRootProperty();
    lClassId.ClassInstanceIncRef();

    bool lForceSet = false;
    if (pFrom && lClassId.Is(pFrom->GetClassId()))
    {
        // A clone's page is an instance of its source's page.
        RootProperty = EkzProperty(EkzPropertyHandle::Create(pFrom->RootProperty.mPropertyHandle));
        mObjectFlags = pFrom->mObjectFlags;
    }
    else if (lClassId.GetRootClassDefaultPropertyHandle())
    {
        if (!lClassRoot.IsValid())
        {
            // The first instance since the last one went: its properties become the class's.
            lClassRoot = EkzProperty(EkzPropertyHandle::Create(lClassId.GetName(), eEkzUndefined));
            SetClassRootProperty(lClassRoot);
            lForceSet = true;
        }
        RootProperty = EkzProperty(EkzPropertyHandle::Create(lClassRoot.mPropertyHandle));
    }
    else
    {
        // Without a class record there is no class page to share: the object keeps its own.
        RootProperty = EkzProperty(EkzPropertyHandle::Create());
        lForceSet = true;
    }

    const EkzPropertyHandle& lRoot = RootProperty.mPropertyHandle;
    lRoot.SetPageDataPtr(this);
    lRoot.BeginCreateOrFindProperty();
    try
    {
        ConstructProperties(lForceSet);
    }
    catch (...)
    {
        lRoot.EndCreateOrFindProperty();
        throw;
    }
    lRoot.EndCreateOrFindProperty();

    if (lForceSet && lClassRoot.IsValid())
        lRoot.PushPropertiesToParentInstance();
}

void EkzObject::ConstructProperties(bool) {}

void EkzObject::Destruct(bool)
{
    if (!mWipeMode)
    {
        // Sources die with their owner once the manager's ownership rule exists.
        RootProperty.DisconnectAllSrc();
        RootProperty.DisconnectAllDst();
    }

    RootProperty.mPropertyHandle.Destroy();

    EkzClassId lClassId = GetClassId();
    if (lClassId.ClassInstanceDecRef() == 0)
    {
        EkzPropertyHandle* lClassRoot = lClassId.GetRootClassDefaultPropertyHandle();
        if (lClassRoot)
            lClassRoot->Destroy();
    }
}

void EkzObject::SetWipeMode(bool pState)
{
    mWipeMode = pState;
}

bool EkzObject::GetWipeMode()
{
    return mWipeMode;
}

// ---------------------------------------------------------------------------
// Class queries.

EkzClassId EkzObject::GetRuntimeClassId() const
{
    return mRuntimeClassId.IsValid() ? mRuntimeClassId : GetClassId();
}

void EkzObject::SetRuntimeClassId(const EkzClassId& pClassId)
{
    mRuntimeClassId = pClassId;
}

bool EkzObject::IsRuntime(const EkzClassId& pClassId) const
{
    return GetRuntimeClassId().Is(pClassId);
}

EkzProperty EkzObject::GetClassRootProperty() const
{
    const EkzPropertyHandle* lHandle = GetClassId().GetRootClassDefaultPropertyHandle();
    return lHandle ? EkzProperty(*lHandle) : EkzProperty();
}

void EkzObject::SetClassRootProperty(EkzProperty& pProperty)
{
    EkzPropertyHandle* lHandle = GetClassId().GetRootClassDefaultPropertyHandle();
    if (lHandle)
        *lHandle = pProperty.mPropertyHandle;
}

// ---------------------------------------------------------------------------
// Names.

void EkzObject::SetName(const char* pName)
{
    mName = pName ? pName : "";
}

const char* EkzObject::GetName() const
{
    return mName.Buffer();
}

void EkzObject::SetInitialName(const char* pName)
{
    mInitialName = pName ? pName : "";
    mName = mInitialName;
}

const char* EkzObject::GetInitialName() const
{
    return mInitialName.Buffer();
}

// ---------------------------------------------------------------------------
// Flags.

void EkzObject::SetObjectFlags(EObjectFlag pFlags, bool pValue)
{
    if (pValue)
        mObjectFlags |= static_cast<EkzUInt32>(pFlags);
    else
        mObjectFlags &= ~static_cast<EkzUInt32>(pFlags);
}

bool EkzObject::GetObjectFlags(EObjectFlag pFlags) const
{
    return (mObjectFlags & static_cast<EkzUInt32>(pFlags)) != 0;
}

EkzUInt32 EkzObject::GetAllObjectFlags() const
{
    return mObjectFlags;
}

void EkzObject::SetAllObjectFlags(EkzUInt32 pFlags)
{
    mObjectFlags = pFlags;
}

EkzManager* EkzObject::GetEkzManager() const
{
    return mManager;
}

// ---------------------------------------------------------------------------
// Documents and references.

EkzDocument* EkzObject::GetDocument() const
{
    return static_cast<EkzDocument*>(
        RootProperty.GetDstObject(EkzCriteria::ObjectType(EkzDocument::ClassId), 0));
}

EkzScene* EkzObject::GetScene() const
{
    return static_cast<EkzScene*>(RootProperty.GetDstObject(EkzCriteria::ObjectType(EkzScene::ClassId), 0));
}

bool EkzObject::IsAReferenceTo() const
{
    return RootProperty.mPropertyHandle.IsAReferenceTo();
}

EkzObject* EkzObject::GetReferenceTo() const
{
    if (!IsAReferenceTo())
        return nullptr;
    return static_cast<EkzObject*>(RootProperty.mPropertyHandle.GetReferenceTo());
}

// ---------------------------------------------------------------------------
// Hooks.

bool EkzObject::ConnectNotify(const EkzConnectEvent&)
{
    return true;
}

bool EkzObject::PropertyNotify(EPropertyNotifyType pType, EkzProperty& pProperty)
{
    if (pType == ePropertySet)
    {
        const EkzObjectPropertyChanged lEvent(pProperty);
        Emit(lEvent);
    }
    return true;
}
