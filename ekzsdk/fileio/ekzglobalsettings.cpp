#include "ekzsdk/fileio/ekzglobalsettings.h"

EkzClassId EkzGlobalSettings::ClassId;

EkzGlobalSettings::EkzGlobalSettings(EkzManager& pManager, const char* pName) : EkzObject(pManager, pName) {}

EkzClassId EkzGlobalSettings::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzGlobalSettings::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzGlobalSettings>(pManager, pName, pFrom);
}
