#include "ekzsdk/utils/ekzcallback.h"

EkzClassId EkzCallback::ClassId;
EkzObjectCreateProc EkzCallback::Allocate = nullptr;

EkzCallback::EkzCallback(EkzManager& pManager, const char* pName) : EkzObject(pManager, pName) {}

EkzClassId EkzCallback::GetClassId() const
{
    return ClassId;
}
