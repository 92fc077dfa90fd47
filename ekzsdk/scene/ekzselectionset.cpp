/*
 * Gives the selection set its class handle and allocator, and sorts its members into component
 * selections and whole objects.
 */
#include "ekzsdk/scene/ekzselectionset.h"

#include "ekzsdk/scene/ekzselectionnode.h"

#include <cstring>

EkzClassId EkzSelectionSet::ClassId;

EkzSelectionSet::EkzSelectionSet(EkzManager& pManager, const char* pName) : EkzCollection(pManager, pName) {}

EkzClassId EkzSelectionSet::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzSelectionSet::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzSelectionSet>(pManager, pName, pFrom);
}

void EkzSelectionSet::GetSelectionNodesAndDirectObjects(EkzArray<EkzSelectionNode*>& pSelectionNodeList,
                                                        EkzArray<EkzObject*>& pDirectObjectList) const
{
    const int lCount = GetMemberCount();
    for (int i = 0; i < lCount; ++i)
    {
        EkzObject* lMember = GetMember(i);
        if (!lMember)
            continue;
        // The cast rests on an exact match of the name: a member whose class has another name,
        // even one derived from the node class, goes to the second list.
        if (std::strcmp(lMember->GetClassId().GetName(), "EkzSelectionNode") == 0)
            pSelectionNodeList.Add(static_cast<EkzSelectionNode*>(lMember));
        else
            pDirectObjectList.Add(lMember);
    }
}
