#include "ekzsdk/scene/constraint/ekzconstraintsinglechainik.h"

EkzClassId EkzConstraintSingleChainIK::ClassId;

EkzConstraintSingleChainIK::EkzConstraintSingleChainIK(EkzManager& pManager, const char* pName)
    : EkzConstraint(pManager, pName)
{
}

EkzClassId EkzConstraintSingleChainIK::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzConstraintSingleChainIK::Allocate(EkzManager& pManager, const char* pName,
                                                const EkzObject* pFrom)
{
    return AllocateObject<EkzConstraintSingleChainIK>(pManager, pName, pFrom);
}
