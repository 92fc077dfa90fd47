#include "ekzsdk/scene/ekzdocument.h"

EkzClassId EkzDocument::ClassId;

EkzDocument::EkzDocument(EkzManager& pManager, const char* pName) : EkzCollection(pManager, pName) {}

EkzClassId EkzDocument::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzDocument::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzDocument>(pManager, pName, pFrom);
}
