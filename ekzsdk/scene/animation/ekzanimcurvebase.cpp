#include "ekzsdk/scene/animation/ekzanimcurvebase.h"

#include "ekzsdk/core/ekzmanager.h"

EkzClassId EkzAnimCurveBase::ClassId;
EkzObjectCreateProc EkzAnimCurveBase::Allocate = nullptr;

EkzAnimCurveBase::EkzAnimCurveBase(EkzManager& pManager, const char* pName)
    : EkzObject(pManager, pName), mPreExtrapolation(eConstant), mPostExtrapolation(eConstant),
      mPreExtrapolationCount(0), mPostExtrapolationCount(0)
{
}

EkzClassId EkzAnimCurveBase::GetClassId() const
{
    return ClassId;
}

EkzAnimCurveBase* EkzAnimCurveBase::Create(EkzManager* pManager, const char* pName)
{
    if (!pManager)
        return nullptr;
    return static_cast<EkzAnimCurveBase*>(pManager->CreateNewObjectFromClassId(ClassId, pName));
}

void EkzAnimCurveBase::Construct(const EkzObject* pFrom)
{
    EkzObject::Construct(pFrom);
    mPreExtrapolation = eConstant;
    mPreExtrapolationCount = 0;
    mPostExtrapolation = eConstant;
    mPostExtrapolationCount = 0;
}

EkzObject& EkzAnimCurveBase::Copy(const EkzObject& pObject)
{
    if (!Copyable(pObject))
        return *this;
    EkzObject::Copy(pObject);
    const EkzAnimCurveBase& lFrom = static_cast<const EkzAnimCurveBase&>(pObject);
    mPreExtrapolation = lFrom.mPreExtrapolation;
    mPreExtrapolationCount = lFrom.mPreExtrapolationCount;
    mPostExtrapolation = lFrom.mPostExtrapolation;
    mPostExtrapolationCount = lFrom.mPostExtrapolationCount;
    return *this;
}

EkzTime EkzAnimCurveBase::KeyGetTime(int) const
{
    return EKZSDK_TIME_INFINITE;
}

bool EkzAnimCurveBase::GetTimeInterval(EkzTimeSpan& pTimeInterval) const
{
    pTimeInterval.Set(EkzTime(0), EkzTime(0));
    return false;
}

void EkzAnimCurveBase::SetPreExtrapolation(EExtrapolationType pExtrapolation)
{
    mPreExtrapolation = pExtrapolation;
    ExtrapolationSyncCallback();
}

void EkzAnimCurveBase::SetPreExtrapolationCount(unsigned long pCount)
{
    mPreExtrapolationCount = pCount;
    ExtrapolationSyncCallback();
}

void EkzAnimCurveBase::SetPostExtrapolation(EExtrapolationType pExtrapolation)
{
    mPostExtrapolation = pExtrapolation;
    ExtrapolationSyncCallback();
}

void EkzAnimCurveBase::SetPostExtrapolationCount(unsigned long pCount)
{
    mPostExtrapolationCount = pCount;
    ExtrapolationSyncCallback();
}
