#include "ekzsdk/scene/ekzselectionnode.h"

#include "ekzsdk/core/ekzmanager.h"

EkzClassId EkzSelectionNode::ClassId;

EkzSelectionNode::EkzSelectionNode(EkzManager& pManager, const char* pName) : EkzObject(pManager, pName) {}

EkzClassId EkzSelectionNode::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzSelectionNode::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzSelectionNode>(pManager, pName, pFrom);
}

EkzSelectionNode* EkzSelectionNode::Create(EkzManager* pManager, const char* pName)
{
    return pManager ? static_cast<EkzSelectionNode*>(pManager->CreateNewObjectFromClassId(ClassId, pName)) : nullptr;
}

EkzSelectionNode* EkzSelectionNode::Create(EkzObject* pContainer, const char* pName)
{
    if (!pContainer || !pContainer->GetEkzManager())
        return nullptr;
    return static_cast<EkzSelectionNode*>(
        pContainer->GetEkzManager()->CreateNewObjectFromClassId(ClassId, pName, pContainer));
}

bool EkzSelectionNode::SetSelectionObject(EkzObject* pObject)
{
    if (RootProperty.GetSrcObjectCount() > 0)
        RootProperty.DisconnectAllSrcObject();
    return pObject && RootProperty.ConnectSrcObject(pObject);
}

EkzObject* EkzSelectionNode::GetSelectionObject() const
{
    return RootProperty.GetSrcObject(0);
}
