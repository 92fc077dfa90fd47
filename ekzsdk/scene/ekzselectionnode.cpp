#include "ekzsdk/scene/ekzselectionnode.h"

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
