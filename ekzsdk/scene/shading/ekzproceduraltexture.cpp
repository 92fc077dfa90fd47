#include "ekzsdk/scene/shading/ekzproceduraltexture.h"

EkzClassId EkzProceduralTexture::ClassId;

EkzProceduralTexture::EkzProceduralTexture(EkzManager& pManager, const char* pName)
    : EkzTexture(pManager, pName)
{
}

EkzClassId EkzProceduralTexture::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzProceduralTexture::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzProceduralTexture>(pManager, pName, pFrom);
}
