// The light fields of version-5 and version-6 node blocks.
#include "ekzsdk/fileio/ekz/internal/ekzrecordlight.h"

#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekz/internal/ekzreadcontext.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordfields.h"
#include "ekzsdk/scene/geometry/ekzlight.h"

namespace
{
// Light fields before this version are not the light's.
const int kLightFieldsVersion = 201;
} // namespace

// Colour, intensity, cone angle and fog are taken from version 202 up; a missing version reads as
// 0 and leaves them untouched. Type and cast-light are read whatever the version.
bool EkzLightRecord::ReadFields(EkzReadContext& pContext, EkzLight& pLight)
{
    EkzIO& lFile = pContext.File();
    if (lFile.FieldReadI("LightTypeVersion", 0) > kLightFieldsVersion)
    {
        double lColor[3];
        // A colour that can't be read leaves the light's own in place, whereas the three numbers
        // below fall back to 0.
        if (pContext.Read3D(EkzFields::kColor, lColor))
            pLight.Color.Set(EkzDouble3(lColor[0], lColor[1], lColor[2]));
        pLight.Intensity.Set(lFile.FieldReadD("Intensity", 0.0));
        pLight.OuterAngle.Set(lFile.FieldReadD("ConeAngle", 0.0));
        pLight.Fog.Set(lFile.FieldReadD("Fog", 0.0));
    }
    const int lType = lFile.FieldReadI("LightType", EkzLight::ePoint);
    // The range is checked before the cast, so a number outside the enum becomes a point light.
    pLight.LightType.Set(lType >= EkzLight::ePoint && lType <= EkzLight::eVolume ? static_cast<EkzLight::EType>(lType)
                                                                                 : EkzLight::ePoint);
    pLight.CastLight.Set(lFile.FieldReadB("CastLight", true));
    return true;
}
