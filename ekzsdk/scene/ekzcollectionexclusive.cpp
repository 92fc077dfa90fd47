/*
 * Adds one rule to the plain collection: before connecting, AddMember looks at what the candidate
 * is already connected to and refuses it if a collection of the same kind is among them. Creation
 * follows the base class's pattern with its own class id.
 */
#include "ekzsdk/scene/ekzcollectionexclusive.h"

#include "ekzsdk/core/ekzmanager.h"

EkzClassId EkzCollectionExclusive::ClassId;

EkzCollectionExclusive::EkzCollectionExclusive(EkzManager& pManager, const char* pName)
    : EkzCollection(pManager, pName)
{
}

EkzClassId EkzCollectionExclusive::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzCollectionExclusive::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzCollectionExclusive>(pManager, pName, pFrom);
}

EkzCollectionExclusive* EkzCollectionExclusive::Create(EkzManager* pManager, const char* pName)
{
    if (!pManager)
        return nullptr;
    return static_cast<EkzCollectionExclusive*>(pManager->CreateNewObjectFromClassId(ClassId, pName));
}

EkzCollectionExclusive* EkzCollectionExclusive::Create(EkzObject* pContainer, const char* pName)
{
    EkzManager* lManager = pContainer ? pContainer->GetEkzManager() : nullptr;
    if (!lManager)
        return nullptr;
    return static_cast<EkzCollectionExclusive*>(
        lManager->CreateNewObjectFromClassId(ClassId, pName, pContainer));
}

bool EkzCollectionExclusive::AddMember(EkzObject* pMember)
{
    if (!pMember)
        return false;
    // The runtime class of this collection decides: a derived class keeps to its own kind.
    const EkzCriteria lSameKind = EkzCriteria::ObjectType(GetClassId());
    // The test is one-sided: a plain exclusive collection also counts collections of derived
    // classes, but a derived one counts only its own kind, so it still accepts a member held by a
    // plain exclusive collection.
    if (pMember->RootProperty.GetDstObjectCount(lSameKind) > 0)
        return false;
    return RootProperty.ConnectSrcObject(pMember, EkzConnection::eNone);
}
