#include "ekzsdk/scene/constraint/ekzconstraint.h"

EkzClassId EkzConstraint::ClassId;

EkzConstraint::EkzConstraint(EkzManager& pManager, const char* pName) : EkzObject(pManager, pName) {}

EkzClassId EkzConstraint::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzConstraint::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzConstraint>(pManager, pName, pFrom);
}
