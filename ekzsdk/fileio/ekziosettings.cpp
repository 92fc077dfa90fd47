#include "ekzsdk/fileio/ekziosettings.h"

EkzClassId EkzIOSettings::ClassId;

EkzIOSettings::EkzIOSettings(EkzManager& pManager, const char* pName) : EkzObject(pManager, pName) {}

EkzClassId EkzIOSettings::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzIOSettings::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzIOSettings>(pManager, pName, pFrom);
}
