#include "ekzsdk/scene/ekzdocumentinfo.h"

EkzClassId EkzDocumentInfo::ClassId;

EkzDocumentInfo::EkzDocumentInfo(EkzManager& pManager, const char* pName) : EkzObject(pManager, pName) {}

EkzClassId EkzDocumentInfo::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzDocumentInfo::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzDocumentInfo>(pManager, pName, pFrom);
}
