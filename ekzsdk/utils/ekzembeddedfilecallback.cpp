#include "ekzsdk/utils/ekzembeddedfilecallback.h"

EkzClassId EkzEmbeddedFileCallback::ClassId;

EkzEmbeddedFileCallback::EkzEmbeddedFileCallback(EkzManager& pManager, const char* pName)
    : EkzCallback(pManager, pName)
{
}

EkzClassId EkzEmbeddedFileCallback::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzEmbeddedFileCallback::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzEmbeddedFileCallback>(pManager, pName, pFrom);
}
