#include "ekzsdk/scene/ekzscenereference.h"

EkzClassId EkzSceneReference::ClassId;

EkzSceneReference::EkzSceneReference(EkzManager& pManager, const char* pName) : EkzObject(pManager, pName) {}

EkzClassId EkzSceneReference::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzSceneReference::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzSceneReference>(pManager, pName, pFrom);
}
