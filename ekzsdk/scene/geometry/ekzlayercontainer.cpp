#include "ekzsdk/scene/geometry/ekzlayercontainer.h"

EkzClassId EkzLayerContainer::ClassId;

EkzLayerContainer::EkzLayerContainer(EkzManager& pManager, const char* pName)
    : EkzNodeAttribute(pManager, pName)
{
}

EkzClassId EkzLayerContainer::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzLayerContainer::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzLayerContainer>(pManager, pName, pFrom);
}
