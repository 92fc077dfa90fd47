#include "ekzsdk/scene/ekzcontainertemplate.h"

EkzClassId EkzContainerTemplate::ClassId;

EkzContainerTemplate::EkzContainerTemplate(EkzManager& pManager, const char* pName)
    : EkzObject(pManager, pName)
{
}

EkzClassId EkzContainerTemplate::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzContainerTemplate::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzContainerTemplate>(pManager, pName, pFrom);
}
