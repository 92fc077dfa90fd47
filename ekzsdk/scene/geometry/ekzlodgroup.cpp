#include "ekzsdk/scene/geometry/ekzlodgroup.h"

EkzClassId EkzLODGroup::ClassId;

EkzLODGroup::EkzLODGroup(EkzManager& pManager, const char* pName) : EkzNodeAttribute(pManager, pName) {}

EkzClassId EkzLODGroup::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzLODGroup::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzLODGroup>(pManager, pName, pFrom);
}
