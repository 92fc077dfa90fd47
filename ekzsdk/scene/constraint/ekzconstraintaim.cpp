#include "ekzsdk/scene/constraint/ekzconstraintaim.h"

EkzClassId EkzConstraintAim::ClassId;

EkzConstraintAim::EkzConstraintAim(EkzManager& pManager, const char* pName) : EkzConstraint(pManager, pName)
{
}

EkzClassId EkzConstraintAim::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzConstraintAim::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzConstraintAim>(pManager, pName, pFrom);
}
