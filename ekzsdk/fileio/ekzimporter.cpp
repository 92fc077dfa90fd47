#include "ekzsdk/fileio/ekzimporter.h"

EkzClassId EkzImporter::ClassId;

EkzImporter::EkzImporter(EkzManager& pManager, const char* pName) : EkzIOBase(pManager, pName) {}

EkzClassId EkzImporter::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzImporter::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzImporter>(pManager, pName, pFrom);
}
