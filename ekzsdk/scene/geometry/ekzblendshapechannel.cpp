#include "ekzsdk/scene/geometry/ekzblendshapechannel.h"

EkzClassId EkzBlendShapeChannel::ClassId;

EkzBlendShapeChannel::EkzBlendShapeChannel(EkzManager& pManager, const char* pName)
    : EkzSubDeformer(pManager, pName)
{
}

EkzClassId EkzBlendShapeChannel::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzBlendShapeChannel::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzBlendShapeChannel>(pManager, pName, pFrom);
}
