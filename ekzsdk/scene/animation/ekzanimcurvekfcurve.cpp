#include "ekzsdk/scene/animation/ekzanimcurvekfcurve.h"

#include "ekzsdk/core/arch/ekznew.h"

EkzClassId EkzAnimCurveKFCurve::ClassId;

EkzAnimCurveKFCurve::EkzAnimCurveKFCurve(EkzManager& pManager, const char* pName)
    : EkzAnimCurve(pManager, pName)
{
}

EkzClassId EkzAnimCurveKFCurve::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzAnimCurveKFCurve::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzAnimCurveKFCurve>(pManager, pName, pFrom);
}

int EkzAnimCurveKFCurve::KeyGetCount() const
{
    return 0;
}

void EkzAnimCurveKFCurve::KeyModifyBegin() {}

void EkzAnimCurveKFCurve::KeyModifyEnd() {}

void EkzAnimCurveKFCurve::KeyMultValue(int, float) {}

void EkzAnimCurveKFCurve::KeyMultTangent(int, float) {}

EkzAnimCurveKey_Impl* EkzAnimCurveKFCurveKey::AllocatorFct()
{
    return EkzNew<EkzAnimCurveKFCurveKey>();
}

EkzAnimCurveKey_Impl* EkzAnimCurveKFCurveKey::CopyAllocatorFct(EkzAnimCurveKey_Impl* pImpl)
{
    EkzAnimCurveKFCurveKey* lKey = dynamic_cast<EkzAnimCurveKFCurveKey*>(pImpl);
    return lKey ? EkzNew<EkzAnimCurveKFCurveKey>(*lKey) : nullptr;
}

void EkzAnimCurveKFCurveKey::DeallocatorFct(EkzAnimCurveKey_Impl* pImpl)
{
    EkzDelete(pImpl);
}
