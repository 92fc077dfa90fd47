#ifndef EKZSDK_FILEIO_EKZ_INTERNAL_EKZRECORDVERSION5SETTINGS_H
#define EKZSDK_FILEIO_EKZ_INTERNAL_EKZRECORDVERSION5SETTINGS_H

#include "ekzsdk/core/base/ekzstring.h"

class EkzGlobalSettings;
class EkzReadContext;
class EkzScene;
class EkzWriteContext;

// The scene-wide settings in the field form of version-5 files, which version-6 files repeat in
// their "Version5" block: the light settings ("AmbientRenderSettings", "FogOptions",
// "ShadowPlanes"), the time settings ("Settings") and the camera settings ("RendererSetting").
// Each reads the fields of the current level; a missing block leaves its settings as they are.
namespace EkzVersion5SettingsRecord
{
// Which reader's rules apply.
enum EForm
{
    eVersion5,
    eVersion6
};

// The light settings back to their defaults, then ambient colour, fog and shadow planes.
void ReadLightSettings(EkzReadContext& pContext, EkzScene& pScene);
void ReadAmbientColor(EkzReadContext& pContext, EkzScene& pScene);
void ReadFogOption(EkzReadContext& pContext, EkzScene& pScene);
void ReadShadowPlane(EkzReadContext& pContext, EkzScene& pScene);
// Time mode, protocol, snapping, time markers; the timeline span in the version-6 form only.
void ReadTimeSettings(EkzReadContext& pContext, EkzScene& pScene, EForm pForm);
// The default camera of the camera settings, and of the settings object unless pCamerasOnly,
// and the viewing mode.
void ReadCameraSettings(EkzReadContext& pContext, EkzScene& pScene, EForm pForm, bool pCamerasOnly = false);
// The top-level "Version5" block, when there is one: light, time and camera settings.
void ReadVersion5Block(EkzReadContext& pContext, EkzScene& pScene, EForm pForm);
// The "GlobalSettings" object's block: its version, then its property records.
bool ReadGlobalSettings(EkzReadContext& pContext, EkzGlobalSettings& pSettings);
// A producer camera or the camera switcher named as a node ("Model::" and the name) is named by
// itself; the version-5 form knows no bottom producer camera.
EkzString ConvertCameraName(const EkzString& pName, EForm pForm);

// The version-6 writer's "Version5" block content, read back by the readers above: ambient
// colour (the settings object's), fog, and shadow planes only when there are any.
void WriteLightSettings(EkzWriteContext& pContext, EkzScene& pScene);
// The frame rate as the time mode's short name, protocol, snapping, current marker, the markers
// and the timeline span in ticks.
void WriteTimeSettings(EkzWriteContext& pContext, EkzScene& pScene);
// The default camera of the settings object and the viewing mode of the camera settings.
void WriteCameraSettings(EkzWriteContext& pContext, EkzScene& pScene);
} // namespace EkzVersion5SettingsRecord

#endif
