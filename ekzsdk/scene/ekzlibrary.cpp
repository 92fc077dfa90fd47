#include "ekzsdk/scene/ekzlibrary.h"

EkzClassId EkzLibrary::ClassId;

EkzLibrary::EkzLibrary(EkzManager& pManager, const char* pName) : EkzDocument(pManager, pName) {}

EkzClassId EkzLibrary::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzLibrary::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzLibrary>(pManager, pName, pFrom);
}
