#include "ekzsdk/scene/constraint/ekzcharacter.h"

EkzClassId EkzCharacter::ClassId;

EkzCharacter::EkzCharacter(EkzManager& pManager, const char* pName) : EkzConstraint(pManager, pName) {}

EkzClassId EkzCharacter::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzCharacter::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzCharacter>(pManager, pName, pFrom);
}
