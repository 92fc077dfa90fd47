#include "ekzsdk/scene/geometry/ekznode.h"

EkzClassId EkzNode::ClassId;

EkzNode::EkzNode(EkzManager& pManager, const char* pName) : EkzObject(pManager, pName) {}

EkzClassId EkzNode::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzNode::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzNode>(pManager, pName, pFrom);
}
