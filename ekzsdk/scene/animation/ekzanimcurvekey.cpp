/*
 * Keeps a key's time in the key itself and its other data in an implementation object that three
 * static hooks make, copy and free. The data getters all go through Data(), which answers from a
 * shared default key when there is no implementation; the matching setters then do nothing. The
 * time therefore works with or without an implementation. The hooks are shared by all keys and
 * read at the moment a key is made, copied or destroyed, so they have to be installed before the
 * first key that must hold data.
 */
#include "ekzsdk/scene/animation/ekzanimcurvekey.h"

#include "ekzsdk/scene/animation/ekzanimcurvekfcurvekey.h"

#include <utility>

EkzAnimCurveKeyBase::~EkzAnimCurveKeyBase() {}

EkzTime EkzAnimCurveKeyBase::GetTime() const
{
    return mTime;
}

void EkzAnimCurveKeyBase::SetTime(const EkzTime& pTime)
{
    mTime = pTime;
}

EkzAnimCurveKey_Impl::~EkzAnimCurveKey_Impl() {}

// Null is a constant initialiser, so a key built while another source file sets up its globals
// finds null here and never an unset pointer.
EkzAnimCurveKey::AllocatorFct EkzAnimCurveKey::mAllocatorFct = nullptr;
EkzAnimCurveKey::CopyAllocatorFct EkzAnimCurveKey::mCopyAllocatorFct = nullptr;
EkzAnimCurveKey::DeallocatorFct EkzAnimCurveKey::mDeallocatorFct = nullptr;

namespace
{
// Hooks still empty: the key gets no implementation rather than a call through null.
EkzAnimCurveKey_Impl* NewImpl()
{
    return EkzAnimCurveKey::mAllocatorFct ? EkzAnimCurveKey::mAllocatorFct() : nullptr;
}
} // namespace

EkzAnimCurveKey::EkzAnimCurveKey() : mImpl(NewImpl()) {}

EkzAnimCurveKey::EkzAnimCurveKey(EkzTime pTime) : mImpl(NewImpl())
{
    SetTime(pTime);
}

// The time is kept even without an implementation; the value is then dropped, and GetValue()
// answers with that of the default key.
EkzAnimCurveKey::EkzAnimCurveKey(EkzTime pTime, float pVal) : mImpl(NewImpl())
{
    SetTime(pTime);
    if (mImpl)
        mImpl->Set(pTime, pVal);
}

// The hook has to hand back a separate implementation, because both keys free what they hold. A
// source without implementation, or an empty hook, gives a copy that carries only the time.
EkzAnimCurveKey::EkzAnimCurveKey(const EkzAnimCurveKey& pFrom)
    : EkzAnimCurveKeyBase(),
      mImpl(pFrom.mImpl && mCopyAllocatorFct ? mCopyAllocatorFct(pFrom.mImpl) : nullptr)
{
    SetTime(pFrom.GetTime());
}

// The source gives up its pointer, so the implementation is freed once, by the new key. The source
// keeps its time and from then on behaves like a key without implementation.
EkzAnimCurveKey::EkzAnimCurveKey(EkzAnimCurveKey&& pFrom) noexcept
    : EkzAnimCurveKeyBase(), mImpl(std::exchange(pFrom.mImpl, nullptr))
{
    mTime = pFrom.mTime;
}

// Data is written into the implementation this key already has, so no pointer changes hands. A
// target without implementation takes over only the time and stays without one.
EkzAnimCurveKey& EkzAnimCurveKey::operator=(const EkzAnimCurveKey& pFrom)
{
    if (this == &pFrom)
        return *this;
    // A source without implementation reads as the default key.
    if (mImpl)
        *mImpl = pFrom.Data();
    SetTime(pFrom.GetTime());
    return *this;
}

EkzAnimCurveKey::~EkzAnimCurveKey()
{
    if (mImpl && mDeallocatorFct)
        mDeallocatorFct(mImpl);
}

const EkzAnimCurveKey_Impl& EkzAnimCurveKey::Data() const
{
    // Built on the first call and then shared by all keys; being const, it cannot be changed
    // through a key. The cast below gives both branches one type, so the result is a reference to
    // a lasting object and not to a temporary.
    static const EkzAnimCurveKFCurveKey sDefault;
    return mImpl ? *mImpl : static_cast<const EkzAnimCurveKey_Impl&>(sDefault);
}

EkzTime EkzAnimCurveKey::GetTime() const
{
    return mTime;
}

void EkzAnimCurveKey::SetTime(const EkzTime& pTime)
{
    // Only the key's own time moves; the implementation is not told.
    mTime = pTime;
}

void EkzAnimCurveKey::Set(EkzTime pTime, float pValue)
{
    // The time is stored here as well as passed on, since GetTime() reads nothing but mTime.
    SetTime(pTime);
    if (mImpl)
        mImpl->Set(pTime, pValue);
}

void EkzAnimCurveKey::SetTCB(EkzTime pTime, float pValue, float pData0, float pData1, float pData2)
{
    SetTime(pTime);
    if (mImpl)
        mImpl->SetTCB(pTime, pValue, pData0, pData1, pData2);
}

float EkzAnimCurveKey::GetValue() const
{
    return Data().GetValue();
}

void EkzAnimCurveKey::SetValue(float pValue)
{
    if (mImpl)
        mImpl->SetValue(pValue);
}

EkzAnimCurveDef::EInterpolationType EkzAnimCurveKey::GetInterpolation() const
{
    return Data().GetInterpolation();
}

void EkzAnimCurveKey::SetInterpolation(EkzAnimCurveDef::EInterpolationType pInterpolation)
{
    if (mImpl)
        mImpl->SetInterpolation(pInterpolation);
}

EkzAnimCurveDef::ETangentMode EkzAnimCurveKey::GetTangentMode(bool pIncludeOverrides) const
{
    return Data().GetTangentMode(pIncludeOverrides);
}

void EkzAnimCurveKey::SetTangentMode(EkzAnimCurveDef::ETangentMode pTangentMode)
{
    if (mImpl)
        mImpl->SetTangentMode(pTangentMode);
}

EkzAnimCurveDef::EWeightedMode EkzAnimCurveKey::GetTangentWeightMode() const
{
    return Data().GetTangentWeightMode();
}

void EkzAnimCurveKey::SetTangentWeightMode(EkzAnimCurveDef::EWeightedMode pTangentWeightMode,
                                           EkzAnimCurveDef::EWeightedMode pMask)
{
    if (mImpl)
        mImpl->SetTangentWeightMode(pTangentWeightMode, pMask);
}

void EkzAnimCurveKey::SetTangentWeightAndAdjustTangent(EkzAnimCurveDef::EDataIndex pIndex, double pWeight)
{
    if (mImpl)
        mImpl->SetTangentWeightAndAdjustTangent(pIndex, pWeight);
}

EkzAnimCurveDef::EVelocityMode EkzAnimCurveKey::GetTangentVelocityMode() const
{
    return Data().GetTangentVelocityMode();
}

void EkzAnimCurveKey::SetTangentVelocityMode(EkzAnimCurveDef::EVelocityMode pTangentVelocityMode,
                                             EkzAnimCurveDef::EVelocityMode pMask)
{
    if (mImpl)
        mImpl->SetTangentVelocityMode(pTangentVelocityMode, pMask);
}

EkzAnimCurveDef::EConstantMode EkzAnimCurveKey::GetConstantMode() const
{
    return Data().GetConstantMode();
}

void EkzAnimCurveKey::SetConstantMode(EkzAnimCurveDef::EConstantMode pMode)
{
    if (mImpl)
        mImpl->SetConstantMode(pMode);
}

float EkzAnimCurveKey::GetDataFloat(EkzAnimCurveDef::EDataIndex pIndex) const
{
    return Data().GetDataFloat(pIndex);
}

void EkzAnimCurveKey::SetDataFloat(EkzAnimCurveDef::EDataIndex pIndex, float pValue)
{
    if (mImpl)
        mImpl->SetDataFloat(pIndex, pValue);
}

void EkzAnimCurveKey::SetTangentVisibility(EkzAnimCurveDef::ETangentVisibility pVisibility)
{
    if (mImpl)
        mImpl->SetTangentVisibility(pVisibility);
}

EkzAnimCurveDef::ETangentVisibility EkzAnimCurveKey::GetTangentVisibility() const
{
    return Data().GetTangentVisibility();
}

void EkzAnimCurveKey::SetBreak(bool pVal)
{
    if (mImpl)
        mImpl->SetBreak(pVal);
}

bool EkzAnimCurveKey::GetBreak() const
{
    return Data().GetBreak();
}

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
    // Takes effect for keys made earlier too: a key is freed by the hook installed when it dies,
    // so a new hook must be able to free what the earlier allocator made.
    mDeallocatorFct = pDeallocatorFct;
}
