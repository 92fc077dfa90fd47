#include "ekzsdk/scene/animation/ekzanimcurvebase.h"

EkzClassId EkzAnimCurveBase::ClassId;
EkzObjectCreateProc EkzAnimCurveBase::Allocate = nullptr;

EkzAnimCurveBase::EkzAnimCurveBase(EkzManager& pManager, const char* pName) : EkzObject(pManager, pName) {}

EkzClassId EkzAnimCurveBase::GetClassId() const
{
    return ClassId;
}
