#include "ekzsdk/scene/shading/ekzfiletexture.h"

EkzClassId EkzFileTexture::ClassId;

EkzFileTexture::EkzFileTexture(EkzManager& pManager, const char* pName) : EkzTexture(pManager, pName) {}

EkzClassId EkzFileTexture::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzFileTexture::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzFileTexture>(pManager, pName, pFrom);
}
