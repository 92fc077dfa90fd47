#include "ekzsdk/scene/ekzaudio.h"

EkzClassId EkzAudio::ClassId;

EkzAudio::EkzAudio(EkzManager& pManager, const char* pName) : EkzMediaClip(pManager, pName) {}

EkzClassId EkzAudio::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzAudio::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzAudio>(pManager, pName, pFrom);
}
