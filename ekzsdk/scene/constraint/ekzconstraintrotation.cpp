#include "ekzsdk/scene/constraint/ekzconstraintrotation.h"

EkzClassId EkzConstraintRotation::ClassId;

EkzConstraintRotation::EkzConstraintRotation(EkzManager& pManager, const char* pName)
    : EkzConstraint(pManager, pName)
{
}

EkzClassId EkzConstraintRotation::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzConstraintRotation::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzConstraintRotation>(pManager, pName, pFrom);
}
