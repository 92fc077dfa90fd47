#include "ekzsdk/scene/shading/ekzlayeredtexture.h"

EkzClassId EkzLayeredTexture::ClassId;

EkzLayeredTexture::EkzLayeredTexture(EkzManager& pManager, const char* pName) : EkzTexture(pManager, pName) {}

EkzClassId EkzLayeredTexture::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzLayeredTexture::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzLayeredTexture>(pManager, pName, pFrom);
}
