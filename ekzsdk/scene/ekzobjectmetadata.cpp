#include "ekzsdk/scene/ekzobjectmetadata.h"

EkzClassId EkzObjectMetaData::ClassId;

EkzObjectMetaData::EkzObjectMetaData(EkzManager& pManager, const char* pName) : EkzObject(pManager, pName) {}

EkzClassId EkzObjectMetaData::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzObjectMetaData::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzObjectMetaData>(pManager, pName, pFrom);
}
