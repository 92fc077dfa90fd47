/*
 * Creates optical reference attributes and answers the two questions that set them apart, their
 * type flag and their attribute kind. Both Create overloads hand ClassId to the manager, while
 * Allocate constructs the object through AllocateObject. The class adds no state, so whatever else
 * the attribute does is inherited from EkzNodeAttribute.
 */
#include "ekzsdk/scene/geometry/ekzopticalreference.h"

#include "ekzsdk/core/ekzmanager.h"

EkzClassId EkzOpticalReference::ClassId;

EkzOpticalReference::EkzOpticalReference(EkzManager& pManager, const char* pName)
    : EkzNodeAttribute(pManager, pName)
{
}

EkzOpticalReference::~EkzOpticalReference() {}

EkzClassId EkzOpticalReference::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzOpticalReference::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzOpticalReference>(pManager, pName, pFrom);
}

EkzOpticalReference* EkzOpticalReference::Create(EkzManager* pManager, const char* pName)
{
    return pManager ? static_cast<EkzOpticalReference*>(pManager->CreateNewObjectFromClassId(ClassId, pName))
                    : nullptr;
}

EkzOpticalReference* EkzOpticalReference::Create(EkzObject* pContainer, const char* pName)
{
    // The container is tested first, so a null one never reaches the call for its manager.
    if (!pContainer || !pContainer->GetEkzManager())
        return nullptr;
    return static_cast<EkzOpticalReference*>(
        pContainer->GetEkzManager()->CreateNewObjectFromClassId(ClassId, pName, pContainer));
}

EkzStringList EkzOpticalReference::GetTypeFlags() const
{
    EkzStringList lFlags;
    lFlags.Add("Marker", 0);
    return lFlags;
}

EkzNodeAttribute::EType EkzOpticalReference::GetAttributeType() const
{
    return eOpticalReference;
}
