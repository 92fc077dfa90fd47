#include "ekzsdk/fileio/ekzexporter.h"

EkzClassId EkzExporter::ClassId;

EkzExporter::EkzExporter(EkzManager& pManager, const char* pName) : EkzIOBase(pManager, pName) {}

EkzClassId EkzExporter::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzExporter::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzExporter>(pManager, pName, pFrom);
}
