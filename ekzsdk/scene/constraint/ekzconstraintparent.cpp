#include "ekzsdk/scene/constraint/ekzconstraintparent.h"

EkzClassId EkzConstraintParent::ClassId;

EkzConstraintParent::EkzConstraintParent(EkzManager& pManager, const char* pName)
    : EkzConstraint(pManager, pName)
{
}

EkzClassId EkzConstraintParent::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzConstraintParent::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzConstraintParent>(pManager, pName, pFrom);
}
