/*
 * Defines an object type that describes a reference to another scene purely through properties;
 * nothing here opens or loads a file. Both Create forms go through the manager by class id instead
 * of calling Allocate or the constructor themselves.
 */
#include "ekzsdk/scene/ekzscenereference.h"

#include "ekzsdk/core/ekzdatatypes.h"
#include "ekzsdk/core/ekzmanager.h"

// Both Create forms pass this id to the manager, so it must be set before either is used.
EkzClassId EkzSceneReference::ClassId;

EkzSceneReference::EkzSceneReference(EkzManager& pManager, const char* pName) : EkzObject(pManager, pName) {}

EkzSceneReference::~EkzSceneReference() {}

EkzClassId EkzSceneReference::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzSceneReference::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzSceneReference>(pManager, pName, pFrom);
}

EkzSceneReference* EkzSceneReference::Create(EkzManager* pManager, const char* pName)
{
    return pManager ? static_cast<EkzSceneReference*>(pManager->CreateNewObjectFromClassId(ClassId, pName))
                    : nullptr;
}

// The manager comes from the container, so a null container or one without a manager gives null.
EkzSceneReference* EkzSceneReference::Create(EkzObject* pContainer, const char* pName)
{
    if (!pContainer || !pContainer->GetEkzManager())
        return nullptr;
    return static_cast<EkzSceneReference*>(
        pContainer->GetEkzManager()->CreateNewObjectFromClassId(ClassId, pName, pContainer));
}

void EkzSceneReference::ConstructProperties(bool pForceSet)
{
    // The base class sets up its properties first, with the same pForceSet.
    EkzObject::ConstructProperties(pForceSet);
    const EkzString lEmpty("");
    // The quoted names identify the properties at run time, so renaming one changes what a lookup
    // by name finds.
    ReferenceFilePath.StaticInit(this, "ReferenceFilePath", EkzStringDT, lEmpty, pForceSet);
    ReferenceNameSpace.StaticInit(this, "ReferenceNameSpace", EkzStringDT, lEmpty, pForceSet);
    ReferenceNodeName.StaticInit(this, "ReferenceNodeName", EkzStringDT, lEmpty, pForceSet);
    ReferenceDepth.StaticInit(this, "ReferenceDepth", EkzIntDT, 0, pForceSet);
    IsLoaded.StaticInit(this, "IsLoaded", EkzBoolDT, false, pForceSet);
    IsLocked.StaticInit(this, "IsLocked", EkzBoolDT, false, pForceSet);
    IsOriginalProxy.StaticInit(this, "IsOriginalProxy", EkzBoolDT, false, pForceSet);
    IsActiveProxy.StaticInit(this, "IsActiveProxy", EkzBoolDT, false, pForceSet);
    ProxyManagerName.StaticInit(this, "ProxyManagerName", EkzStringDT, lEmpty, pForceSet);
    ProxyTag.StaticInit(this, "ProxyTag", EkzStringDT, lEmpty, pForceSet);
}
