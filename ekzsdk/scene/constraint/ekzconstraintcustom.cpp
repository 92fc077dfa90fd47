#include "ekzsdk/scene/constraint/ekzconstraintcustom.h"

EkzClassId EkzConstraintCustom::ClassId;

EkzConstraintCustom::EkzConstraintCustom(EkzManager& pManager, const char* pName)
    : EkzConstraint(pManager, pName)
{
}

EkzClassId EkzConstraintCustom::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzConstraintCustom::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzConstraintCustom>(pManager, pName, pFrom);
}
