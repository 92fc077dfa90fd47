#include "ekzsdk/scene/shading/ekztexture.h"

EkzClassId EkzTexture::ClassId;

EkzTexture::EkzTexture(EkzManager& pManager, const char* pName) : EkzObject(pManager, pName) {}

EkzClassId EkzTexture::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzTexture::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzTexture>(pManager, pName, pFrom);
}
