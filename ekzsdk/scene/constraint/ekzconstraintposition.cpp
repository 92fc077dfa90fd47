#include "ekzsdk/scene/constraint/ekzconstraintposition.h"

EkzClassId EkzConstraintPosition::ClassId;

EkzConstraintPosition::EkzConstraintPosition(EkzManager& pManager, const char* pName)
    : EkzConstraint(pManager, pName)
{
}

EkzClassId EkzConstraintPosition::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzConstraintPosition::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzConstraintPosition>(pManager, pName, pFrom);
}
