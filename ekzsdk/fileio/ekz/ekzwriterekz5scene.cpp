// The version-5 blocks that describe the scene as a whole: ambient colour, fog and shadow planes.
#include "ekzsdk/fileio/ekz/ekzwriterekz5.h"

#include "ekzsdk/core/ekzpropertytypes.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekzgloballightsettings.h"
#include "ekzsdk/fileio/ekzglobalsettings.h"
#include "ekzsdk/scene/ekzscene.h"

namespace
{
void WriteColor4(EkzIO& pFile, const char* pName, const EkzColor& pColor, double pAlpha)
{
    const double lValues[4] = {pColor.mRed, pColor.mGreen, pColor.mBlue, pAlpha};
    pFile.FieldWrite4D(pName, lValues);
}
} // namespace

void EkzWriterEkz5::WriteGlobalLightSettings(EkzScene& pScene)
{
    WriteAmbientColor(pScene);
    WriteFogOption(pScene);
    WriteShadowPlane(pScene);
}

void EkzWriterEkz5::WriteAmbientColor(EkzScene& pScene)
{
    EkzIO& lFile = *mFileObject;
    lFile.FieldWriteBegin("AmbientRenderSettings");
    lFile.FieldWriteBlockBegin();
    lFile.FieldWriteI("Version", 101);
    const EkzColor lColor = pScene.GetGlobalSettings().GetAmbientColor();
    WriteColor4(lFile, "AmbientLightColor", lColor, lColor.mAlpha);
    lFile.FieldWriteBlockEnd();
    lFile.FieldWriteEnd();
}

void EkzWriterEkz5::WriteFogOption(EkzScene& pScene)
{
    const EkzGlobalLightSettings& lLights = pScene.GetGlobalLightSettings();
    EkzIO& lFile = *mFileObject;
    lFile.FieldWriteBegin("FogOptions");
    lFile.FieldWriteBlockBegin();
    // The field name is spelled so in every version-5 file.
    lFile.FieldWriteI("FlogEnable", lLights.GetFogEnable() ? 1 : 0);
    lFile.FieldWriteI("FogMode", static_cast<int>(lLights.GetFogMode()));
    lFile.FieldWriteD("FogDensity", lLights.GetFogDensity());
    lFile.FieldWriteD("FogStart", lLights.GetFogStart());
    lFile.FieldWriteD("FogEnd", lLights.GetFogEnd());
    WriteColor4(lFile, "FogColor", lLights.GetFogColor(), 1.0);
    lFile.FieldWriteBlockEnd();
    lFile.FieldWriteEnd();
}

void EkzWriterEkz5::WriteShadowPlane(EkzScene& pScene)
{
    if (pScene.GetGlobalLightSettings().GetShadowPlaneCount() <= 0)
        return;
    EkzIO& lFile = *mFileObject;
    lFile.FieldWriteBegin("ShadowPlanes");
    lFile.FieldWriteBlockBegin();
    WriteShadowPlaneSection(pScene);
    lFile.FieldWriteBlockEnd();
    lFile.FieldWriteEnd();
}

void EkzWriterEkz5::WriteShadowPlaneSection(EkzScene& pScene)
{
    EkzGlobalLightSettings& lLights = pScene.GetGlobalLightSettings();
    EkzIO& lFile = *mFileObject;
    lFile.WriteComments("Shadow Planes Section ");
    lFile.WriteComments("----------------------------------------------------");
    lFile.FieldWriteI("Version", 108);
    const int lCount = lLights.GetShadowPlaneCount();
    lFile.FieldWriteI("Count", lCount);
    for (int i = 0; i < lCount; ++i)
    {
        const EkzGlobalLightSettings::ShadowPlane* lPlane = lLights.GetShadowPlane(i);
        if (!lPlane)
            continue;
        lFile.FieldWriteBegin("Plane");
        for (int a = 0; a < 3; ++a)
            lFile.FieldWriteD(lPlane->mOrigin[a]);
        for (int a = 0; a < 3; ++a)
            lFile.FieldWriteD(lPlane->mNormal[a]);
        lFile.FieldWriteI(lPlane->mEnable ? 1 : 0);
        lFile.FieldWriteEnd();
    }
    lFile.FieldWriteI("UseShadow", lLights.GetShadowEnable() ? 1 : 0);
    lFile.FieldWriteD("ShadowIntensity", lLights.GetShadowIntensity());
}
