#include "ekzsdk/scene/ekzvideo.h"

EkzClassId EkzVideo::ClassId;

EkzVideo::EkzVideo(EkzManager& pManager, const char* pName) : EkzMediaClip(pManager, pName) {}

EkzClassId EkzVideo::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzVideo::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzVideo>(pManager, pName, pFrom);
}
