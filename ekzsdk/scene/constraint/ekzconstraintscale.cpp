#include "ekzsdk/scene/constraint/ekzconstraintscale.h"

EkzClassId EkzConstraintScale::ClassId;

EkzConstraintScale::EkzConstraintScale(EkzManager& pManager, const char* pName)
    : EkzConstraint(pManager, pName)
{
}

EkzClassId EkzConstraintScale::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzConstraintScale::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzConstraintScale>(pManager, pName, pFrom);
}
