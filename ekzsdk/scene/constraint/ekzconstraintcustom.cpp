/*
 * Gives the custom constraint its class id, its creation paths and its constraint type, and leaves
 * the rest to the base class.
 */
#include "ekzsdk/scene/constraint/ekzconstraintcustom.h"

#include "ekzsdk/scene/constraint/internal/ekzconstraintkinds.h"

EkzClassId EkzConstraintCustom::ClassId;

EkzConstraintCustom::EkzConstraintCustom(EkzManager& pManager, const char* pName) : EkzConstraint(pManager, pName)
{
}

EkzConstraintCustom::~EkzConstraintCustom() {}

EkzClassId EkzConstraintCustom::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzConstraintCustom::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzConstraintCustom>(pManager, pName, pFrom);
}

EkzConstraintCustom* EkzConstraintCustom::Create(EkzManager* pManager, const char* pName)
{
    return EkzConstraintKinds::Create<EkzConstraintCustom>(pManager, pName);
}

EkzConstraintCustom* EkzConstraintCustom::Create(EkzObject* pContainer, const char* pName)
{
    return EkzConstraintKinds::Create<EkzConstraintCustom>(pContainer, pName);
}

// The one constraint query this class answers itself; the constrained object, the source count and
// the sources come from the base's versions, and no properties are added.
EkzConstraint::EType EkzConstraintCustom::GetConstraintType() const
{
    return eCustom;
}
