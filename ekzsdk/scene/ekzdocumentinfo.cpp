#include "ekzsdk/scene/ekzdocumentinfo.h"

#include "ekzsdk/core/ekzdatatypes.h"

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

void EkzDocumentInfo::ConstructProperties(bool pForceSet)
{
    EkzObject::ConstructProperties(pForceSet);
    LastSavedUrl.StaticInit(this, "DocumentUrl", EkzUrlDT, EkzString(), pForceSet);
    Url.StaticInit(this, "SrcDocumentUrl", EkzUrlDT, EkzString(), pForceSet);
    // The media folder is found again whenever the document is read: it is not saved.
    EmbeddedUrl.StaticInit(this, "DocumentEmbeddedUrl", EkzUrlDT, EkzString(), pForceSet,
                           EkzPropertyFlags::eNotSavable);
}
