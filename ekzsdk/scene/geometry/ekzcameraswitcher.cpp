#include "ekzsdk/scene/geometry/ekzcameraswitcher.h"

EkzClassId EkzCameraSwitcher::ClassId;

EkzCameraSwitcher::EkzCameraSwitcher(EkzManager& pManager, const char* pName)
    : EkzNodeAttribute(pManager, pName)
{
}

EkzClassId EkzCameraSwitcher::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzCameraSwitcher::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzCameraSwitcher>(pManager, pName, pFrom);
}
