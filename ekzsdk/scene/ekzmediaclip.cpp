#include "ekzsdk/scene/ekzmediaclip.h"

EkzClassId EkzMediaClip::ClassId;
EkzObjectCreateProc EkzMediaClip::Allocate = nullptr;

EkzMediaClip::EkzMediaClip(EkzManager& pManager, const char* pName) : EkzObject(pManager, pName) {}

EkzClassId EkzMediaClip::GetClassId() const
{
    return ClassId;
}
