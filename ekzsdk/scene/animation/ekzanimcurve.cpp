#include "ekzsdk/scene/animation/ekzanimcurve.h"

EkzClassId EkzAnimCurve::ClassId;
EkzObjectCreateProc EkzAnimCurve::Allocate = nullptr;

EkzAnimCurve::EkzAnimCurve(EkzManager& pManager, const char* pName) : EkzAnimCurveBase(pManager, pName) {}

EkzClassId EkzAnimCurve::GetClassId() const
{
    return ClassId;
}

EkzAnimCurveKey_Impl::~EkzAnimCurveKey_Impl() {}

EkzAnimCurveKey::AllocatorFct EkzAnimCurveKey::mAllocatorFct = nullptr;
EkzAnimCurveKey::CopyAllocatorFct EkzAnimCurveKey::mCopyAllocatorFct = nullptr;
EkzAnimCurveKey::DeallocatorFct EkzAnimCurveKey::mDeallocatorFct = nullptr;

void EkzAnimCurveKey::SetAllocatorFct(AllocatorFct pAllocatorFct)
{
    mAllocatorFct = pAllocatorFct;
}

void EkzAnimCurveKey::SetCopyAllocatorFct(CopyAllocatorFct pCopyAllocatorFct)
{
    mCopyAllocatorFct = pCopyAllocatorFct;
}

void EkzAnimCurveKey::SetDeallocatorFct(DeallocatorFct pDeallocatorFct)
{
    mDeallocatorFct = pDeallocatorFct;
}
