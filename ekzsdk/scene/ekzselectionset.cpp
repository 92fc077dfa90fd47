#include "ekzsdk/scene/ekzselectionset.h"

#include "ekzsdk/core/ekzdatatypes.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/scene/ekzselectionnode.h"

#include <cstring>

EkzClassId EkzSelectionSet::ClassId;

namespace
{
bool IsSelectionNode(const EkzObject* pObject)
{
    return std::strcmp(pObject->GetClassId().GetName(), "EkzSelectionNode") == 0;
}
} // namespace

EkzSelectionSet::EkzSelectionSet(EkzManager& pManager, const char* pName) : EkzCollection(pManager, pName) {}

EkzSelectionSet::~EkzSelectionSet() {}

EkzClassId EkzSelectionSet::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzSelectionSet::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzSelectionSet>(pManager, pName, pFrom, ePropertiesOnce);
}

EkzSelectionSet* EkzSelectionSet::Create(EkzManager* pManager, const char* pName)
{
    return pManager ? static_cast<EkzSelectionSet*>(pManager->CreateNewObjectFromClassId(ClassId, pName)) : nullptr;
}

EkzSelectionSet* EkzSelectionSet::Create(EkzObject* pContainer, const char* pName)
{
    if (!pContainer || !pContainer->GetEkzManager())
        return nullptr;
    return static_cast<EkzSelectionSet*>(
        pContainer->GetEkzManager()->CreateNewObjectFromClassId(ClassId, pName, pContainer));
}

void EkzSelectionSet::ConstructProperties(bool pForceSet)
{
    EkzCollection::ConstructProperties(pForceSet);
    SelectionSetAnnotation.StaticInit(this, "SelectionSetAnnotation", EkzStringDT, EkzString(""), pForceSet);
}

EkzSelectionNode* EkzSelectionSet::FindSelectionNode(EkzObject* pObject) const
{
    if (!pObject)
        return nullptr;
    if (IsSelectionNode(pObject))
        return IsMember(pObject) ? static_cast<EkzSelectionNode*>(pObject) : nullptr;
    const int lCount = pObject->RootProperty.GetDstObjectCountOfClass(EkzSelectionNode::ClassId);
    for (int i = 0; i < lCount; ++i)
    {
        EkzObject* lNode = pObject->RootProperty.GetDstObjectOfClass(EkzSelectionNode::ClassId, i);
        if (lNode && IsMember(lNode))
            return static_cast<EkzSelectionNode*>(lNode);
    }
    return nullptr;
}

void EkzSelectionSet::CopySelection(EkzObject* pObject, int pSelectType, EkzArray<int>& pArray) const
{
    EkzSelectionNode* lNode = FindSelectionNode(pObject);
    if (!lNode)
        return;
    const EkzArray<int>* lFrom = lNode->GetIndexArray(static_cast<EkzSelectionNode::ESelectType>(pSelectType));
    if (lFrom && lFrom != &pArray)
        pArray = *lFrom;
}

void EkzSelectionSet::GetFaceSelection(EkzObject* pObject, EkzArray<int>& pPolygonIndexArray) const
{
    CopySelection(pObject, EkzSelectionNode::eFaceLevel, pPolygonIndexArray);
}

void EkzSelectionSet::GetEdgeSelection(EkzObject* pObject, EkzArray<int>& pEdgeIndexArray) const
{
    CopySelection(pObject, EkzSelectionNode::eEdgeLevel, pEdgeIndexArray);
}

void EkzSelectionSet::GetVertexSelection(EkzObject* pObject, EkzArray<int>& pVertexIndexArray) const
{
    CopySelection(pObject, EkzSelectionNode::eVertexLevel, pVertexIndexArray);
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
        if (IsSelectionNode(lMember))
            pSelectionNodeList.Add(static_cast<EkzSelectionNode*>(lMember));
        else
            pDirectObjectList.Add(lMember);
    }
}
