#include "ekzsdk/scene/ekzthumbnail.h"

EkzClassId EkzThumbnail::ClassId;

EkzThumbnail::EkzThumbnail(EkzManager& pManager, const char* pName) : EkzObject(pManager, pName) {}

EkzClassId EkzThumbnail::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzThumbnail::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzThumbnail>(pManager, pName, pFrom);
}
