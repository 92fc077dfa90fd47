// The scene-wide settings of version-5 files and of the "Version5" block of version-6 files.
#include "ekzsdk/fileio/ekz/internal/ekzrecordversion5settings.h"

#include "ekzsdk/core/ekzobject.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekz/internal/ekzreadcontext.h"
#include "ekzsdk/fileio/ekz/internal/ekzwritecontext.h"
#include "ekzsdk/fileio/ekzglobalcamerasettings.h"
#include "ekzsdk/fileio/ekzgloballightsettings.h"
#include "ekzsdk/fileio/ekzglobalsettings.h"
#include "ekzsdk/scene/ekzscene.h"

#include <cstring>

namespace
{
const char* const kAmbientRenderSettings = "AmbientRenderSettings";
const char* const kAmbientLightColor = "AmbientLightColor";
const char* const kFogOptions = "FogOptions";
const char* const kShadowPlanes = "ShadowPlanes";
const char* const kPlane = "Plane";
const char* const kSettings = "Settings";
const char* const kTimeMarker = "TimeMarker";
const char* const kRendererSetting = "RendererSetting";
const char* const kVersion5 = "Version5";
// Compared as text in ReadTimeSettings, where it means that no frame rate is given and the older
// TimeMode field decides.
const char* const kDefaultFrameRate = "0.0";

// The field's block entered, when it has one; the field is begun either way while true.
bool BeginBlock(EkzIO& pFile, const char* pName)
{
    if (!pFile.FieldReadBegin(pName))
        return false;
    if (pFile.FieldReadBlockBegin())
        return true;
    // The field is closed before false is returned, so a caller that gets false has nothing to
    // end.
    pFile.FieldReadEnd();
    return false;
}

// Closes the block before the field that holds it. It belongs only after a BeginBlock that
// returned true.
void EndBlock(EkzIO& pFile)
{
    pFile.FieldReadBlockEnd();
    pFile.FieldReadEnd();
}

// An enumeration value of the file, kept only when it names one of the pCount values.
template <class Enum> Enum ReadEnum(EkzIO& pFile, const char* pName, Enum pCurrent, int pCount)
{
    // The current value doubles as the default for an absent field, so absent and out-of-range
    // values end the same way. With a count of 3, the values 0 to 2 are taken and 3 leaves
    // pCurrent.
    const int lValue = pFile.FieldReadI(pName, static_cast<int>(pCurrent));
    return lValue >= 0 && lValue < pCount ? static_cast<Enum>(lValue) : pCurrent;
}
} // namespace

void EkzVersion5SettingsRecord::ReadAmbientColor(EkzReadContext& pContext, EkzScene& pScene)
{
    EkzIO& lFile = pContext.File();
    // An absent field leaves the scene's ambient colour alone. A field that is present but has no
    // block, or no colour in it, sets all four components to 0.
    if (!lFile.FieldReadBegin(kAmbientRenderSettings))
        return;
    double lColor[4] = {0.0, 0.0, 0.0, 0.0};
    if (lFile.FieldReadBlockBegin())
    {
        lFile.FieldRead4D(kAmbientLightColor, lColor, lColor);
        lFile.FieldReadBlockEnd();
    }
    lFile.FieldReadEnd();
    const EkzColor lAmbient(lColor[0], lColor[1], lColor[2], lColor[3]);
    // The colour is kept in two places that have to agree. WriteLightSettings takes it from the
    // global settings, so setting only the light settings would lose it on the next export.
    pScene.GetGlobalLightSettings().SetAmbientColor(lAmbient);
    pScene.GetGlobalSettings().SetAmbientColor(lAmbient);
}

void EkzVersion5SettingsRecord::ReadFogOption(EkzReadContext& pContext, EkzScene& pScene)
{
    EkzIO& lFile = pContext.File();
    if (!BeginBlock(lFile, kFogOptions))
        return;
    EkzGlobalLightSettings& lLight = pScene.GetGlobalLightSettings();
    // The key's spelling belongs to the file format: WriteLightSettings uses the same one, and the
    // two must stay identical for the flag to survive a round trip.
    lLight.SetFogEnable(lFile.FieldReadB("FlogEnable", false));
    // Three modes are accepted, 0 to 2. Anything else, or no field at all, gives linear.
    lLight.SetFogMode(ReadEnum(lFile, "FogMode", EkzGlobalLightSettings::eLinear, 3));
    lLight.SetFogDensity(lFile.FieldReadD("FogDensity", 0.0));
    lLight.SetFogStart(lFile.FieldReadD("FogStart", 0.0));
    lLight.SetFogEnd(lFile.FieldReadD("FogEnd", 0.0));
    // The fourth value of the file is not an alpha: fog is opaque.
    double lColor[4] = {0.0, 0.0, 0.0, 0.0};
    lFile.FieldRead4D("FogColor", lColor, lColor);
    lLight.SetFogColor(EkzColor(lColor[0], lColor[1], lColor[2], 1.0));
    EndBlock(lFile);
}

void EkzVersion5SettingsRecord::ReadShadowPlane(EkzReadContext& pContext, EkzScene& pScene)
{
    EkzIO& lFile = pContext.File();
    EkzGlobalLightSettings& lLight = pScene.GetGlobalLightSettings();
    // Planes are cleared before the field is looked for, so a file without shadow planes leaves
    // the scene with none.
    lLight.RemoveAllShadowPlanes();
    if (!BeginBlock(lFile, kShadowPlanes))
        return;
    const int lCount = lFile.FieldReadI("Count", 0);
    // The shadow switch and intensity are read only when there are planes, which matches
    // WriteLightSettings, where they are written only in that case. Otherwise both keep their
    // current values.
    if (lCount > 0)
    {
        // The entries there are, never more than the count says.
        const int lPresent = lFile.FieldGetInstanceCount(kPlane);
        // The smaller of the two numbers bounds the loop: a count of 5 with 3 entries present
        // reads 3, and a count of 2 with 3 entries reads 2.
        for (int i = 0; i < lCount && i < lPresent; ++i)
        {
            if (!lFile.FieldReadBegin(kPlane))
                break;
            EkzGlobalLightSettings::ShadowPlane lPlane;
            double lOrigin[3] = {0.0, 0.0, 0.0};
            double lNormal[3] = {0.0, 0.0, 0.0};
            // An entry is a flat run of seven values: three for the origin, three for the normal,
            // then the enable flag. They carry no names of their own, so the reads must keep the
            // order WriteLightSettings uses.
            lFile.FieldRead3D(lOrigin);
            lFile.FieldRead3D(lNormal);
            lPlane.mOrigin = EkzVector4(lOrigin[0], lOrigin[1], lOrigin[2], 0.0);
            lPlane.mNormal = EkzVector4(lNormal[0], lNormal[1], lNormal[2], 0.0);
            lPlane.mEnable = lFile.FieldReadB();
            lFile.FieldReadEnd();
            lLight.AddShadowPlane(lPlane);
        }
        lLight.SetShadowEnable(lFile.FieldReadB("UseShadow", false));
        lLight.SetShadowIntensity(lFile.FieldReadD("ShadowIntensity", 0.0));
    }
    EndBlock(lFile);
}

void EkzVersion5SettingsRecord::ReadLightSettings(EkzReadContext& pContext, EkzScene& pScene)
{
    // The defaults are restored first because the readers below can return early when their field
    // is absent. Without this, light settings from before the import would remain.
    pScene.GetGlobalLightSettings().RestoreDefaultSettings();
    ReadAmbientColor(pContext, pScene);
    ReadFogOption(pContext, pScene);
    ReadShadowPlane(pContext, pScene);
}

void EkzVersion5SettingsRecord::ReadTimeSettings(EkzReadContext& pContext, EkzScene& pScene, EForm pForm)
{
    EkzIO& lFile = pContext.File();
    if (!BeginBlock(lFile, kSettings))
        return;
    EkzGlobalSettings& lSettings = pScene.GetGlobalSettings();
    // The rate is read as text, not as a number. Only the exact text "0.0", which is also what an
    // absent field yields, leads to the TimeMode field; any other text is converted directly.
    const EkzString lRate = lFile.FieldReadC("FrameRate", kDefaultFrameRate);
    EkzTime::EMode lMode;
    if (lRate == kDefaultFrameRate)
        lMode = EkzGetTimeModeFromOldValue(
            lFile.FieldReadI("TimeMode", EkzGetOldTimeModeCorrespondance(lSettings.GetTimeMode())));
    else
        lMode = EkzGetTimeModeFromFrameRate(lRate.Buffer());
    lSettings.SetTimeMode(lMode);
    // ReadEnum takes a count, so one is added to the last enumerator to keep that value itself
    // acceptable. The snap mode and the viewing mode are bounded the same way.
    lSettings.SetTimeProtocol(ReadEnum(lFile, "TimeFormat", lSettings.GetTimeProtocol(), EkzTime::eDefaultProtocol + 1));
    lSettings.SetSnapOnFrameMode(
        ReadEnum(lFile, "SnapOnFrames", lSettings.GetSnapOnFrameMode(), EkzGlobalSettings::eSnapAndPlayOnFrame + 1));
    // The timeline span is read for the version-6 form only. For the other form the span in the
    // settings is not touched.
    if (pForm == eVersion6)
    {
        const EkzTime lStart(lFile.FieldReadLL("TimeLineStartTime", 0));
        const EkzTime lStop(lFile.FieldReadLL("TimeLineStopTime", 141120000LL));
        lSettings.SetTimelineDefaultTimeSpan(EkzTimeSpan(lStart, lStop));
    }

    // Only the entries there are; the current marker is set once all are in, so that any index
    // among them is kept.
    const int lMarkers = lFile.FieldGetInstanceCount(kTimeMarker);
    // Markers from the file replace those in the scene. When the block is there but holds no
    // markers, the scene ends with none.
    lSettings.RemoveAllTimeMarkers();
    for (int i = 0; i < lMarkers; ++i)
    {
        if (!lFile.FieldReadBegin(kTimeMarker))
            break;
        EkzGlobalSettings::TimeMarker lMarker;
        lMarker.mName = EkzObject::StripPrefix(lFile.FieldReadC());
        // A marker without a block has no time, so it is dropped and not added with a default. The
        // positions of later markers then move down by one.
        if (lFile.FieldReadBlockBegin())
        {
            lMarker.mTime = lFile.FieldReadT("Time");
            lMarker.mLoop = lFile.FieldReadI("Loop", 0) != 0;
            lFile.FieldReadBlockEnd();
            lSettings.AddTimeMarker(lMarker);
        }
        lFile.FieldReadEnd();
    }
    // With no markers there is nothing to select, and the index in the file is ignored.
    if (lSettings.GetTimeMarkerCount() > 0)
        lSettings.SetCurrentTimeMarker(lFile.FieldReadI("ReferenceTimeIndex", lSettings.GetCurrentTimeMarker()));
    EndBlock(lFile);
}

// Takes the "Model::" prefix off the built-in camera names and returns any other name unchanged.
// "Model::Producer Top" becomes "Producer Top", while "Model::Hero" keeps its prefix and "Producer
// Top" passes through as it is.
EkzString EkzVersion5SettingsRecord::ConvertCameraName(const EkzString& pName, EForm pForm)
{
    static const char* const kNames[] = {"Producer Perspective", "Producer Top",  "Producer Front",
                                         "Producer Back",        "Producer Right", "Producer Left",
                                         "Camera Switcher",      "Producer Bottom"};
    // The forms differ by one name: "Producer Bottom" is known to version 6 only. It is left out
    // by shortening the search, so it has to stay last in the table.
    const size_t lKnown = pForm == eVersion6 ? 8 : 7;
    const char* const kPrefix = "Model::";
    const size_t lPrefix = std::strlen(kPrefix);
    if (std::strncmp(pName.Buffer(), kPrefix, lPrefix) != 0)
        return pName;
    const char* lRest = pName.Buffer() + lPrefix;
    for (size_t i = 0; i < lKnown; ++i)
        if (std::strcmp(lRest, kNames[i]) == 0)
            return EkzString(lRest);
    return pName;
}

// With pCamerasOnly the default camera goes to the camera settings alone and the global settings
// keep theirs. Otherwise both receive the same name.
void EkzVersion5SettingsRecord::ReadCameraSettings(EkzReadContext& pContext, EkzScene& pScene, EForm pForm,
                                                   bool pCamerasOnly)
{
    EkzIO& lFile = pContext.File();
    if (!BeginBlock(lFile, kRendererSetting))
        return;
    EkzGlobalSettings& lSettings = pScene.GetGlobalSettings();
    EkzGlobalCameraSettings& lCameras = pScene.GetGlobalCameraSettings();
    // The current name is the fallback for an absent field. It comes from the object that is being
    // updated, so an absent field does not bring in the other object's camera.
    const EkzString lCurrent = pCamerasOnly ? EkzString(lCameras.GetDefaultCamera()) : lSettings.GetDefaultCamera();
    const EkzString lStored = lFile.FieldReadC("DefaultCamera", lCurrent.Buffer());
    const EkzString lName = ConvertCameraName(EkzObject::StripPrefix(lStored.Buffer()), pForm);
    if (!pCamerasOnly)
        lSettings.SetDefaultCamera(lName.Buffer());
    lCameras.SetDefaultCamera(lName.Buffer());
    lCameras.SetDefaultViewingMode(ReadEnum(lFile, "DefaultViewingMode", lCameras.GetDefaultViewingMode(),
                                            EkzGlobalCameraSettings::eModelsOnly + 1));
    EndBlock(lFile);
}

// Reads the three groups of settings with the Version5 block open, so their fields are looked up
// inside it. A context without a file, or a file without the block, changes nothing, and the light
// defaults are not restored either.
void EkzVersion5SettingsRecord::ReadVersion5Block(EkzReadContext& pContext, EkzScene& pScene, EForm pForm)
{
    if (!pContext.mFile || !BeginBlock(pContext.File(), kVersion5))
        return;
    ReadLightSettings(pContext, pScene);
    ReadTimeSettings(pContext, pScene, pForm);
    ReadCameraSettings(pContext, pScene, pForm);
    EndBlock(pContext.File());
}

bool EkzVersion5SettingsRecord::ReadGlobalSettings(EkzReadContext& pContext, EkzGlobalSettings& pSettings)
{
    if (!pContext.mFile)
        return true;
    // The version is read past and its value is not used; the settings themselves come from the
    // properties.
    pContext.File().FieldReadI("Version", 1000);
    pContext.ReadPropertiesAndFlags(pSettings);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Writing

namespace
{
// The alpha is a separate argument, so a caller can override the colour's own: ambient light
// passes its stored alpha, while fog passes a fixed 1.
void WriteColor(EkzIO& pFile, const char* pName, const EkzColor& pColor, double pAlpha)
{
    const double lValues[4] = {pColor.mRed, pColor.mGreen, pColor.mBlue, pAlpha};
    pFile.FieldWrite4D(pName, lValues);
}
} // namespace

// Writes what ReadLightSettings reads back, field for field. This writer and the two after it open
// no enclosing Version5 block, so a caller that wants one has to open it around them.
void EkzVersion5SettingsRecord::WriteLightSettings(EkzWriteContext& pContext, EkzScene& pScene)
{
    EkzIO& lFile = pContext.File();
    const EkzColor lAmbient = pScene.GetGlobalSettings().GetAmbientColor();
    lFile.FieldWriteBegin(kAmbientRenderSettings);
    lFile.FieldWriteBlockBegin();
    lFile.FieldWriteI("Version", 101);
    WriteColor(lFile, kAmbientLightColor, lAmbient, lAmbient.mAlpha);
    lFile.FieldWriteBlockEnd();
    lFile.FieldWriteEnd();

    EkzGlobalLightSettings& lLight = pScene.GetGlobalLightSettings();
    lFile.FieldWriteBegin(kFogOptions);
    lFile.FieldWriteBlockBegin();
    lFile.FieldWriteI("FlogEnable", lLight.GetFogEnable() ? 1 : 0);
    lFile.FieldWriteI("FogMode", static_cast<int>(lLight.GetFogMode()));
    lFile.FieldWriteD("FogDensity", lLight.GetFogDensity());
    lFile.FieldWriteD("FogStart", lLight.GetFogStart());
    lFile.FieldWriteD("FogEnd", lLight.GetFogEnd());
    // Fog is opaque: its fourth value is always 1.
    WriteColor(lFile, "FogColor", lLight.GetFogColor(), 1.0);
    lFile.FieldWriteBlockEnd();
    lFile.FieldWriteEnd();

    const int lPlanes = lLight.GetShadowPlaneCount();
    // Without planes the whole section is left out, the shadow switch and intensity included. On
    // reading, those two then stay at the restored defaults.
    if (lPlanes <= 0)
        return;
    lFile.FieldWriteBegin(kShadowPlanes);
    lFile.FieldWriteBlockBegin();
    lFile.WriteComments("Shadow Planes Section ");
    lFile.WriteComments(EkzString('-', 52).Buffer());
    lFile.FieldWriteI("Version", 108);
    // The count covers null planes too, although the loop skips them, so it can exceed the entries
    // written. The reader copes because it also stops at the number of entries present.
    lFile.FieldWriteI("Count", lPlanes);
    for (int i = 0; i < lPlanes; ++i)
    {
        const EkzGlobalLightSettings::ShadowPlane* lPlane = lLight.GetShadowPlane(i);
        if (!lPlane)
            continue;
        // Only the first three components of origin and normal are written. The reader fills the
        // fourth with 0.
        lFile.FieldWriteBegin(kPlane);
        for (int j = 0; j < 3; ++j)
            lFile.FieldWriteD(lPlane->mOrigin[j]);
        for (int j = 0; j < 3; ++j)
            lFile.FieldWriteD(lPlane->mNormal[j]);
        lFile.FieldWriteI(lPlane->mEnable ? 1 : 0);
        lFile.FieldWriteEnd();
    }
    lFile.FieldWriteI("UseShadow", lLight.GetShadowEnable() ? 1 : 0);
    lFile.FieldWriteD("ShadowIntensity", lLight.GetShadowIntensity());
    lFile.FieldWriteBlockEnd();
    lFile.FieldWriteEnd();
}

void EkzVersion5SettingsRecord::WriteTimeSettings(EkzWriteContext& pContext, EkzScene& pScene)
{
    EkzIO& lFile = pContext.File();
    const EkzGlobalSettings& lSettings = pScene.GetGlobalSettings();
    lFile.FieldWriteBegin(kSettings);
    lFile.FieldWriteBlockBegin();
    // The short name always: a reader then never falls back to the old time mode value.
    lFile.FieldWriteS("FrameRate", EkzGetGlobalFrameRateString(lSettings.GetTimeMode()));
    lFile.FieldWriteI("TimeFormat", static_cast<int>(lSettings.GetTimeProtocol()));
    lFile.FieldWriteI("SnapOnFrames", static_cast<int>(lSettings.GetSnapOnFrameMode()));
    // The index refers to the markers in the order of the loop below. The reader looks it up by
    // name after it has added them all, so its place ahead of the markers does not matter.
    lFile.FieldWriteI("ReferenceTimeIndex", lSettings.GetCurrentTimeMarker());
    for (int i = 0; i < lSettings.GetTimeMarkerCount(); ++i)
    {
        const EkzGlobalSettings::TimeMarker lMarker = lSettings.GetTimeMarker(i);
        lFile.FieldWriteBegin(kTimeMarker);
        // The name is the field's own value and goes out before the block opens, which is the
        // order in which ReadTimeSettings takes it.
        lFile.FieldWriteS(lMarker.mName);
        lFile.FieldWriteBlockBegin();
        lFile.FieldWriteT("Time", lMarker.mTime);
        lFile.FieldWriteI("Loop", lMarker.mLoop ? 1 : 0);
        lFile.FieldWriteBlockEnd();
        lFile.FieldWriteEnd();
    }
    EkzTimeSpan lSpan;
    lSettings.GetTimelineDefaultTimeSpan(lSpan);
    // Times go out as their raw 64-bit values, and the reader builds EkzTime from the same number,
    // so no rounding comes in. The span is written every time, though only the version-6 form
    // reads it.
    lFile.FieldWriteLL("TimeLineStartTime", lSpan.GetStart().Get());
    lFile.FieldWriteLL("TimeLineStopTime", lSpan.GetStop().Get());
    lFile.FieldWriteBlockEnd();
    lFile.FieldWriteEnd();
}

void EkzVersion5SettingsRecord::WriteCameraSettings(EkzWriteContext& pContext, EkzScene& pScene)
{
    EkzIO& lFile = pContext.File();
    lFile.FieldWriteBegin(kRendererSetting);
    lFile.FieldWriteBlockBegin();
    // The camera name comes from the global settings and the viewing mode from the camera
    // settings. A default camera set only in the camera settings, as ReadCameraSettings does with
    // pCamerasOnly, is therefore not what gets written here.
    lFile.FieldWriteS("DefaultCamera", pScene.GetGlobalSettings().GetDefaultCamera());
    lFile.FieldWriteI("DefaultViewingMode", static_cast<int>(pScene.GetGlobalCameraSettings().GetDefaultViewingMode()));
    lFile.FieldWriteBlockEnd();
    lFile.FieldWriteEnd();
}
