#include "ekzsdk/scene/ekzpose.h"

EkzClassId EkzPose::ClassId;

EkzPose::EkzPose(EkzManager& pManager, const char* pName) : EkzObject(pManager, pName) {}

EkzClassId EkzPose::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzPose::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzPose>(pManager, pName, pFrom);
}
