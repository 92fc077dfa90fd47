#include "ekzsdk/scene/shading/ekzimplementation.h"

EkzClassId EkzImplementation::ClassId;

EkzImplementation::EkzImplementation(EkzManager& pManager, const char* pName) : EkzObject(pManager, pName) {}

EkzClassId EkzImplementation::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzImplementation::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzImplementation>(pManager, pName, pFrom);
}
