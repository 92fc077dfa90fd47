/*
 * Implements grouping purely through connections: adding, removing, testing and clearing members
 * all act on the source side of the collection's root property, so there is no second list to keep
 * in step. Both Create forms ask the manager's factory for this class id, and Allocate builds the
 * instance.
 */
#include "ekzsdk/scene/ekzcollection.h"

#include "ekzsdk/core/ekzmanager.h"

EkzClassId EkzCollection::ClassId;

EkzCollection::EkzCollection(EkzManager& pManager, const char* pName) : EkzObject(pManager, pName) {}

EkzClassId EkzCollection::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzCollection::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzCollection>(pManager, pName, pFrom);
}

EkzCollection* EkzCollection::Create(EkzManager* pManager, const char* pName)
{
    if (!pManager)
        return nullptr;
    return static_cast<EkzCollection*>(pManager->CreateNewObjectFromClassId(ClassId, pName));
}

EkzCollection* EkzCollection::Create(EkzObject* pContainer, const char* pName)
{
    EkzManager* lManager = pContainer ? pContainer->GetEkzManager() : nullptr;
    if (!lManager)
        return nullptr;
    // The cast relies on ClassId naming this class in the manager's factory.
    return static_cast<EkzCollection*>(lManager->CreateNewObjectFromClassId(ClassId, pName, pContainer));
}

void EkzCollection::Clear()
{
    RootProperty.DisconnectAllSrcObject();
}

bool EkzCollection::AddMember(EkzObject* pMember)
{
    return RootProperty.ConnectSrcObject(pMember, EkzConnection::eNone);
}

bool EkzCollection::RemoveMember(EkzObject* pMember)
{
    return RootProperty.DisconnectSrcObject(pMember);
}

bool EkzCollection::IsMember(const EkzObject* pMember) const
{
    return RootProperty.IsConnectedSrcObject(pMember);
}

void EkzCollection::SetSelectedAll(bool pSelection)
{
    const EkzCriteria lObjects = EkzCriteria::ObjectType(EkzObject::ClassId);
    // Counted once before the walk, which bounds the number of steps: it ends even if a member's
    // SetSelected keeps adding members.
    const int lCount = GetMemberCount(lObjects);
    for (int i = 0; i < lCount; ++i)
    {
        // A member's SetSelected may take members away: the walk ends where they run out.
        EkzObject* lMember = GetMember(lObjects, i);
        if (!lMember)
            break;
        lMember->SetSelected(pSelection);
    }
}
