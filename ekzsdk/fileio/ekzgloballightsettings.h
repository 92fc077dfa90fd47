#ifndef EKZSDK_FILEIO_EKZGLOBALLIGHTSETTINGS_H
#define EKZSDK_FILEIO_EKZGLOBALLIGHTSETTINGS_H

#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/core/ekzpropertytypes.h"
#include "ekzsdk/core/math/ekzvector4.h"

// A scene's lighting state that belongs to no light: ambient colour, fog, and shadows with
// their planes. A plain value, not an object of the scene model.
class EkzGlobalLightSettings
{
public:
    enum EFogMode : int
    {
        eLinear,
        eExponential,
        eExponentialSquareRoot
    };

    class ShadowPlane
    {
    public:
        ShadowPlane() : mEnable(true), mOrigin(0.0, 0.0, 0.0, 0.0), mNormal(0.0, 1.0, 0.0, 0.0) {}

        bool mEnable;
        EkzVector4 mOrigin;
        EkzVector4 mNormal;
    };

    EkzGlobalLightSettings();
    EkzGlobalLightSettings(const EkzGlobalLightSettings& pOther);
    ~EkzGlobalLightSettings();

    // A second handle of pOther's settings rather than a copy: changes through either are seen
    // through both. Deleting the handle leaves the settings alone; it must not be used once
    // the settings it shares are gone.
    static EkzGlobalLightSettings* CreateSharedHandle(const EkzGlobalLightSettings& pOther);
    // Every value as it is stored, the planes included.
    EkzGlobalLightSettings& operator=(const EkzGlobalLightSettings& pOther);

    // Back to the defaults, with no plane.
    void RestoreDefaultSettings();

    void SetAmbientColor(EkzColor pAmbientColor);
    EkzColor GetAmbientColor() const;

    void SetFogEnable(bool pEnable);
    bool GetFogEnable() const;
    void SetFogColor(EkzColor pColor);
    EkzColor GetFogColor() const;
    void SetFogMode(EFogMode pMode);
    EFogMode GetFogMode() const;
    void SetFogDensity(double pDensity);
    double GetFogDensity() const;
    // Kept within 0 and the fog end.
    void SetFogStart(double pStart);
    double GetFogStart() const;
    // Never below the fog start.
    void SetFogEnd(double pEnd);
    double GetFogEnd() const;

    void SetShadowEnable(bool pShadowEnable);
    bool GetShadowEnable() const;
    // Kept within 0 and 300.
    void SetShadowIntensity(double pShadowIntensity);
    double GetShadowIntensity() const;

    int GetShadowPlaneCount() const;
    // The stored plane, to be changed in place; null out of range. Valid until the next
    // change of the plane list.
    ShadowPlane* GetShadowPlane(int pIndex, EkzStatus* pStatus = nullptr);
    void AddShadowPlane(ShadowPlane pShadowPlane);
    void RemoveAllShadowPlanes();

private:
    struct PrivateHolder;
    struct ShareTag
    {
    };
    EkzGlobalLightSettings(const EkzGlobalLightSettings& pOther, ShareTag);
    PrivateHolder* mPH;
    // False for a shared handle.
    bool mOwnsStorage;
};

#endif
