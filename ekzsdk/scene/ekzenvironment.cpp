#include "ekzsdk/scene/ekzenvironment.h"

EkzClassId EkzEnvironment::ClassId;

EkzEnvironment::EkzEnvironment(EkzManager& pManager, const char* pName) : EkzObject(pManager, pName) {}

EkzClassId EkzEnvironment::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzEnvironment::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzEnvironment>(pManager, pName, pFrom);
}
