#include "ekzsdk/scene/geometry/ekzgenericnode.h"

EkzClassId EkzGenericNode::ClassId;

EkzGenericNode::EkzGenericNode(EkzManager& pManager, const char* pName) : EkzObject(pManager, pName) {}

EkzClassId EkzGenericNode::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzGenericNode::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzGenericNode>(pManager, pName, pFrom);
}
