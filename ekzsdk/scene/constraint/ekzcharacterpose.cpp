#include "ekzsdk/scene/constraint/ekzcharacterpose.h"

EkzClassId EkzCharacterPose::ClassId;

EkzCharacterPose::EkzCharacterPose(EkzManager& pManager, const char* pName) : EkzObject(pManager, pName) {}

EkzClassId EkzCharacterPose::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzCharacterPose::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzCharacterPose>(pManager, pName, pFrom);
}
