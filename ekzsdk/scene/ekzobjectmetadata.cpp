/*
 * Gives scenes an object kind that adds no data or behaviour to its base class, so the code is
 * identity and construction: both Create overloads go through the manager with ClassId rather than
 * calling the protected constructor.
 */
#include "ekzsdk/scene/ekzobjectmetadata.h"

#include "ekzsdk/core/ekzmanager.h"

EkzClassId EkzObjectMetaData::ClassId;

EkzObjectMetaData::EkzObjectMetaData(EkzManager& pManager, const char* pName) : EkzObject(pManager, pName) {}

EkzClassId EkzObjectMetaData::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzObjectMetaData::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzObjectMetaData>(pManager, pName, pFrom);
}

EkzObjectMetaData* EkzObjectMetaData::Create(EkzManager* pManager, const char* pName)
{
    return pManager ? static_cast<EkzObjectMetaData*>(pManager->CreateNewObjectFromClassId(ClassId, pName))
                    : nullptr;
}

EkzObjectMetaData* EkzObjectMetaData::Create(EkzObject* pContainer, const char* pName)
{
    // The container's own manager makes the object, so both must exist.
    if (!pContainer || !pContainer->GetEkzManager())
        return nullptr;
    return static_cast<EkzObjectMetaData*>(
        pContainer->GetEkzManager()->CreateNewObjectFromClassId(ClassId, pName, pContainer));
}
