#include "ekzsdk/fileio/ekzgloballightsettings.h"

#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/base/ekzarray.h"

#include <new>
#include <type_traits>

// The plane list moves its items as raw bytes.
static_assert(std::is_trivially_copyable<EkzGlobalLightSettings::ShadowPlane>::value,
              "shadow planes are copied as bytes");

struct EkzGlobalLightSettings::PrivateHolder
{
    EkzColor mAmbientColor;
    bool mFogEnable = false;
    EkzColor mFogColor;
    EFogMode mFogMode = eLinear;
    double mFogStart = 0.0;
    double mFogEnd = 0.0;
    double mFogDensity = 0.0;
    bool mShadowEnable = false;
    double mShadowIntensity = 0.0;
    EkzArray<ShadowPlane> mShadowPlanes;
};

EkzGlobalLightSettings::EkzGlobalLightSettings() : mPH(EkzNew<PrivateHolder>()), mOwnsStorage(true)
{
    RestoreDefaultSettings();
}

EkzGlobalLightSettings::EkzGlobalLightSettings(const EkzGlobalLightSettings& pOther)
    : mPH(EkzNew<PrivateHolder>()), mOwnsStorage(true)
{
    try
    {
        *this = pOther;
    }
    catch (...)
    {
        EkzDelete(mPH);
        throw;
    }
}

EkzGlobalLightSettings::EkzGlobalLightSettings(const EkzGlobalLightSettings& pOther, ShareTag)
    : mPH(pOther.mPH), mOwnsStorage(false)
{
}

EkzGlobalLightSettings* EkzGlobalLightSettings::CreateSharedHandle(const EkzGlobalLightSettings& pOther)
{
    // The handle's constructor is private: placed here rather than through EkzNew. The
    // constructor cannot throw; EkzDelete gives the block back.
    void* lBlock = EkzMalloc(sizeof(EkzGlobalLightSettings));
    return new (lBlock) EkzGlobalLightSettings(pOther, ShareTag());
}

EkzGlobalLightSettings::~EkzGlobalLightSettings()
{
    if (mOwnsStorage)
        EkzDelete(mPH);
}

EkzGlobalLightSettings& EkzGlobalLightSettings::operator=(const EkzGlobalLightSettings& pOther)
{
    if (mPH == pOther.mPH)
        return *this;
    // The planes first: they alone may fail, and then nothing has changed.
    mPH->mShadowPlanes = pOther.mPH->mShadowPlanes;
    mPH->mAmbientColor = pOther.mPH->mAmbientColor;
    mPH->mFogEnable = pOther.mPH->mFogEnable;
    mPH->mFogColor = pOther.mPH->mFogColor;
    mPH->mFogMode = pOther.mPH->mFogMode;
    mPH->mFogStart = pOther.mPH->mFogStart;
    mPH->mFogEnd = pOther.mPH->mFogEnd;
    mPH->mFogDensity = pOther.mPH->mFogDensity;
    mPH->mShadowEnable = pOther.mPH->mShadowEnable;
    mPH->mShadowIntensity = pOther.mPH->mShadowIntensity;
    return *this;
}

void EkzGlobalLightSettings::RestoreDefaultSettings()
{
    mPH->mAmbientColor.Set(0.4, 0.4, 0.4, 0.0);
    mPH->mFogEnable = false;
    mPH->mFogColor.Set(1.0, 1.0, 1.0, 0.0);
    mPH->mFogMode = eLinear;
    mPH->mFogStart = 0.3;
    mPH->mFogEnd = 1000.0;
    mPH->mFogDensity = 0.002;
    mPH->mShadowEnable = false;
    mPH->mShadowIntensity = 0.0;
    mPH->mShadowPlanes.Clear();
}

void EkzGlobalLightSettings::SetAmbientColor(EkzColor pAmbientColor)
{
    mPH->mAmbientColor = pAmbientColor;
}

EkzColor EkzGlobalLightSettings::GetAmbientColor() const
{
    return mPH->mAmbientColor;
}

void EkzGlobalLightSettings::SetFogEnable(bool pEnable)
{
    mPH->mFogEnable = pEnable;
}

bool EkzGlobalLightSettings::GetFogEnable() const
{
    return mPH->mFogEnable;
}

void EkzGlobalLightSettings::SetFogColor(EkzColor pColor)
{
    mPH->mFogColor = pColor;
}

EkzColor EkzGlobalLightSettings::GetFogColor() const
{
    return mPH->mFogColor;
}

void EkzGlobalLightSettings::SetFogMode(EFogMode pMode)
{
    mPH->mFogMode = pMode;
}

EkzGlobalLightSettings::EFogMode EkzGlobalLightSettings::GetFogMode() const
{
    return mPH->mFogMode;
}

void EkzGlobalLightSettings::SetFogDensity(double pDensity)
{
    mPH->mFogDensity = pDensity;
}

double EkzGlobalLightSettings::GetFogDensity() const
{
    return mPH->mFogDensity;
}

void EkzGlobalLightSettings::SetFogStart(double pStart)
{
    if (pStart > mPH->mFogEnd)
        mPH->mFogStart = mPH->mFogEnd;
    else if (pStart < 0.0)
        mPH->mFogStart = 0.0;
    else
        mPH->mFogStart = pStart;
}

double EkzGlobalLightSettings::GetFogStart() const
{
    return mPH->mFogStart;
}

void EkzGlobalLightSettings::SetFogEnd(double pEnd)
{
    mPH->mFogEnd = pEnd < mPH->mFogStart ? mPH->mFogStart : pEnd;
}

double EkzGlobalLightSettings::GetFogEnd() const
{
    return mPH->mFogEnd;
}

void EkzGlobalLightSettings::SetShadowEnable(bool pShadowEnable)
{
    mPH->mShadowEnable = pShadowEnable;
}

bool EkzGlobalLightSettings::GetShadowEnable() const
{
    return mPH->mShadowEnable;
}

void EkzGlobalLightSettings::SetShadowIntensity(double pShadowIntensity)
{
    if (pShadowIntensity < 0.0)
        mPH->mShadowIntensity = 0.0;
    else
        mPH->mShadowIntensity = pShadowIntensity < 300.0 ? pShadowIntensity : 300.0;
}

double EkzGlobalLightSettings::GetShadowIntensity() const
{
    return mPH->mShadowIntensity;
}

int EkzGlobalLightSettings::GetShadowPlaneCount() const
{
    return mPH->mShadowPlanes.GetCount();
}

EkzGlobalLightSettings::ShadowPlane* EkzGlobalLightSettings::GetShadowPlane(int pIndex, EkzStatus* pStatus)
{
    if (pStatus)
        pStatus->Clear();
    if (pIndex < 0 || pIndex >= mPH->mShadowPlanes.GetCount())
    {
        if (pStatus)
            pStatus->SetCode(EkzStatus::eIndexOutOfRange);
        return nullptr;
    }
    return mPH->mShadowPlanes.GetArray() + pIndex;
}

void EkzGlobalLightSettings::AddShadowPlane(ShadowPlane pShadowPlane)
{
    mPH->mShadowPlanes.Add(pShadowPlane);
}

void EkzGlobalLightSettings::RemoveAllShadowPlanes()
{
    mPH->mShadowPlanes.Clear();
}
