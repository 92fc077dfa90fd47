/*
 * Provides an object class with nothing to set up, apart from the lookup of one optional property.
 * Both Create forms ask the manager to make the object by ClassId, and the container form passes
 * the container along. ProvidesLighting looks its property up at each call, so one added later is
 * seen at once.
 */
#include "ekzsdk/scene/ekzenvironment.h"

#include "ekzsdk/core/ekzmanager.h"

EkzClassId EkzEnvironment::ClassId;

EkzEnvironment::EkzEnvironment(EkzManager& pManager, const char* pName) : EkzObject(pManager, pName) {}

EkzEnvironment::~EkzEnvironment() {}

EkzClassId EkzEnvironment::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzEnvironment::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzEnvironment>(pManager, pName, pFrom);
}

EkzEnvironment* EkzEnvironment::Create(EkzManager* pManager, const char* pName)
{
    if (!pManager)
        return nullptr;
    return static_cast<EkzEnvironment*>(pManager->CreateNewObjectFromClassId(ClassId, pName));
}

EkzEnvironment* EkzEnvironment::Create(EkzObject* pContainer, const char* pName)
{
    EkzManager* lManager = pContainer ? pContainer->GetEkzManager() : nullptr;
    if (!lManager)
        return nullptr;
    return static_cast<EkzEnvironment*>(lManager->CreateNewObjectFromClassId(ClassId, pName, pContainer));
}

bool EkzEnvironment::ProvidesLighting() const
{
    // No class makes this property: only a dynamic one added to the object counts.
    const EkzProperty lProperty = RootProperty.Find("ProvidesLighting", true);
    if (!lProperty.IsValid())
        return false;
    // Has a value before Get is called, so a read that stores nothing still gives false.
    bool lValue = false;
    lProperty.Get(&lValue, eEkzBool);
    return lValue;
}
