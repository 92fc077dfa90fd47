/*
 * Keeps a curve's extrapolation in one heap record hung on the object's class extra, where no
 * record means constant with count 0. The setters and Copy create or change it through
 * EditExtrapolation; ResetExtrapolation frees it on construction, on destruction and when the
 * copied curve has none.
 */
#include "ekzsdk/scene/animation/ekzanimcurvebase.h"

#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/ekzmanager.h"

EkzClassId EkzAnimCurveBase::ClassId;
EkzObjectCreateProc EkzAnimCurveBase::Allocate = nullptr;

EkzAnimCurveBase::EkzAnimCurveBase(EkzManager& pManager, const char* pName) : EkzObject(pManager, pName) {}

EkzAnimCurveBase::~EkzAnimCurveBase()
{
    ResetExtrapolation();
}

EkzAnimCurveBase::Extrapolation& EkzAnimCurveBase::EditExtrapolation()
{
    if (Extrapolation* lSettings = static_cast<Extrapolation*>(GetClassExtra()))
        return *lSettings;
    Extrapolation* lSettings = EkzNew<Extrapolation>(Extrapolation{eConstant, eConstant, 0, 0});
    try
    {
        // Until this call succeeds nothing else holds the record, so a throw has to free it here.
        SetClassExtra(lSettings);
    }
    catch (...)
    {
        EkzDelete(lSettings);
        throw;
    }
    return *lSettings;
}

void EkzAnimCurveBase::ResetExtrapolation()
{
    if (Extrapolation* lSettings = static_cast<Extrapolation*>(GetClassExtra()))
    {
        // Detached before the delete, so the object never points at a freed record.
        SetClassExtra(nullptr);
        EkzDelete(lSettings);
    }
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
    // Even with a pFrom the curve starts at the defaults; Copy is what carries settings over.
    ResetExtrapolation();
}

EkzObject& EkzAnimCurveBase::Copy(const EkzObject& pObject)
{
    if (!Copyable(pObject))
        return *this;
    EkzObject::Copy(pObject);
    const EkzAnimCurveBase& lFrom = static_cast<const EkzAnimCurveBase&>(pObject);
    if (const Extrapolation* lSettings = lFrom.Settings())
        EditExtrapolation() = *lSettings;
    else
        ResetExtrapolation();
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
    // On a fresh curve eConstant allocates nothing; after eRepetition has made the record,
    // eConstant is written into it and the record stays.
    if (Settings() || pExtrapolation != eConstant)
        EditExtrapolation().mPre = pExtrapolation;
    // Runs even when the value was already the default and nothing was stored.
    ExtrapolationSyncCallback();
}

void EkzAnimCurveBase::SetPreExtrapolationCount(unsigned long pCount)
{
    if (Settings() || pCount != 0)
        EditExtrapolation().mPreCount = pCount;
    ExtrapolationSyncCallback();
}

void EkzAnimCurveBase::SetPostExtrapolation(EExtrapolationType pExtrapolation)
{
    if (Settings() || pExtrapolation != eConstant)
        EditExtrapolation().mPost = pExtrapolation;
    ExtrapolationSyncCallback();
}

void EkzAnimCurveBase::SetPostExtrapolationCount(unsigned long pCount)
{
    if (Settings() || pCount != 0)
        EditExtrapolation().mPostCount = pCount;
    ExtrapolationSyncCallback();
}
