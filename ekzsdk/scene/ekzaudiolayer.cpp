#include "ekzsdk/scene/ekzaudiolayer.h"

EkzClassId EkzAudioLayer::ClassId;

EkzAudioLayer::EkzAudioLayer(EkzManager& pManager, const char* pName) : EkzCollection(pManager, pName) {}

EkzClassId EkzAudioLayer::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzAudioLayer::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzAudioLayer>(pManager, pName, pFrom);
}
