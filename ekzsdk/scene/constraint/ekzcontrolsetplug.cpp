#include "ekzsdk/scene/constraint/ekzcontrolsetplug.h"

EkzClassId EkzControlSetPlug::ClassId;

EkzControlSetPlug::EkzControlSetPlug(EkzManager& pManager, const char* pName) : EkzObject(pManager, pName) {}

EkzClassId EkzControlSetPlug::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzControlSetPlug::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzControlSetPlug>(pManager, pName, pFrom);
}
