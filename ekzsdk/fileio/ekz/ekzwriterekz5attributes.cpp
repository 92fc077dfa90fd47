// The version-5 fields that say what a node is, by its attribute: markers, optical references,
// cameras, camera switchers, lights and skeletons; and the scene's "Switcher" block.
#include "ekzsdk/fileio/ekz/ekzwriterekz5.h"

#include "ekzsdk/core/ekzpropertytypes.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekz/internal/ekzsceneobjects.h"
#include "ekzsdk/fileio/ekz/internal/ekzwriterekz5walk.h"
#include "ekzsdk/fileio/ekzglobalcamerasettings.h"
#include "ekzsdk/scene/animation/kdatatypes.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzcamera.h"
#include "ekzsdk/scene/geometry/ekzcameraswitcher.h"
#include "ekzsdk/scene/geometry/ekzlight.h"
#include "ekzsdk/scene/geometry/ekzmarker.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekzopticalreference.h"
#include "ekzsdk/scene/geometry/ekzskeleton.h"

namespace
{
// Writes the fields that describe a node's attribute, mostly by copying property values one after
// the other into mFileObject. Small helpers turn colours, flags and format numbers into the forms
// the file uses, and WriteSizeBlock is shared by the skeleton writers. WriteSkeleton picks one of
// four writers by skeleton type, while the other attributes have one writer each, apart from the
// camera switcher, which has one for its own fields and one for the scene's block. The marker
// writer depends on the animation: it leaves out a reach value that has curves. Fields with
// several values are told apart by position alone, so the order of the calls is part of the
// output.
void WriteDouble3(EkzIO& pFile, const char* pName, const EkzDouble3& pValue)
{
    pFile.FieldWrite3D(pName, pValue.Buffer());
}

void WriteColor(EkzIO& pFile, const char* pName, const EkzColor& pColor)
{
    // The field takes its three numbers from one array, so the separate colour members are
    // gathered here in the order red, green, blue.
    const double lValues[3] = {pColor.mRed, pColor.mGreen, pColor.mBlue};
    pFile.FieldWrite3D(pName, lValues);
}

// A "Properties" block of "Version" 100 and "Size", with "Color" when given.
void WriteSizeBlock(EkzIO& pFile, double pSize, const EkzColor* pColor)
{
    pFile.FieldWriteBegin("Properties");
    pFile.FieldWriteBlockBegin();
    pFile.FieldWriteI("Version", 100);
    pFile.FieldWriteD("Size", pSize);
    // A null colour leaves the field out altogether; the root writer uses this, while both limb
    // writers pass a colour.
    if (pColor)
        WriteColor(pFile, "Color", *pColor);
    pFile.FieldWriteBlockEnd();
    pFile.FieldWriteEnd();
}

// The format number is used directly as an index, so the order of the names must follow the
// numbers of the camera's formats. 2 gives "NTSC"; -1 and 11 lie outside the 11 entries and give
// "Custom", as do 0 and 9.
const char* FormatName(int pFormat)
{
    static const char* const kNames[] = {"Custom", "D1 NTSC", "NTSC",    "PAL",     "D1 PAL",     "HD",
                                         "640x480", "320x200", "320x240", "Custom", "Full Screen"};
    // The bound comes from the table itself, so an added name is covered without a change here.
    // The lower test stops a negative number before it is used as an index.
    return pFormat >= 0 && pFormat < static_cast<int>(sizeof(kNames) / sizeof(kNames[0])) ? kNames[pFormat]
                                                                                            : "Custom";
}

// Works like FormatName with a table of 12 names: 3 gives "35mm Academy", 11 gives "Imax", and 12
// falls back to "Custom".
const char* ApertureName(int pFormat)
{
    static const char* const kNames[] = {"Custom",
                                         "16mm Theatrical",
                                         "Super 16mm",
                                         "35mm Academy",
                                         "35mm TV Projection",
                                         "35mm Full Aperture",
                                         "35mm 1.85 Projection",
                                         "35mm Anamorphic",
                                         "70mm Projection",
                                         "VistaVision",
                                         "Dynavision",
                                         "Imax"};
    return pFormat >= 0 && pFormat < static_cast<int>(sizeof(kNames) / sizeof(kNames[0])) ? kNames[pFormat]
                                                                                            : "Custom";
}

// Flags are stored as the integers 0 and 1. WriteCamera also shifts these results into a bit mask,
// so no other value may come out of here.
int AsInt(bool pValue)
{
    return pValue ? 1 : 0;
}
} // namespace

int EkzWriterEkz5::WriteMarker(EkzNode& pNode)
{
    EkzIO& lFile = *mFileObject;
    // The cast is not checked: the caller must pass a node whose attribute exists and is a marker.
    EkzMarker& lMarker = *static_cast<EkzMarker*>(pNode.GetNodeAttribute());
    static const char* const kTypes[] = {"Marker", "OpticalMarker", "FKEffector", "IKEffector"};
    const int lType = static_cast<int>(lMarker.GetType());
    // The marker type is the index into kTypes. A type outside 0 to 3 leaves "Type" out, while
    // "TypeFlags" is written regardless.
    if (lType >= 0 && lType < 4)
        lFile.FieldWriteC("Type", kTypes[lType]);
    lFile.FieldWriteC("TypeFlags", "Marker");
    EkzColor lColor;
    // Read once and written twice: as a whole in "Properties", and split by component in the
    // "Channel" block at the end.
    lMarker.GetDefaultColor(lColor);
    lFile.FieldWriteBegin("Properties");
    lFile.FieldWriteBlockBegin();
    lFile.FieldWriteI("Version", 100);
    lFile.FieldWriteI("Look", static_cast<int>(lMarker.Look.Get()));
    lFile.FieldWriteD("Size", lMarker.Size.Get());
    WriteColor(lFile, "Color", lColor);
    lFile.FieldWriteI("ShowLabel", AsInt(lMarker.ShowLabel.Get()));
    lFile.FieldWriteBlockEnd();
    lFile.FieldWriteEnd();
    if (lMarker.GetType() == EkzMarker::eEffectorIK)
    {
        // An animated reach is carried by the takes. The reach lives on the marker now, on
        // the node in older scenes: either animates it.
        auto lAnimated = [&](KDataType* pType) {
            // The node is asked first, and the marker only if the node has no such curve.
            return EkzWriterEkz5Walk::IsChannelAnimated(&pNode, pType) ||
                   EkzWriterEkz5Walk::IsChannelAnimated(&lMarker, pType);
        };
        // The two reaches are decided separately: with curves on the translation alone,
        // "IKReachTranslation" is left out and "IKReachRotation" is still written.
        if (!lAnimated(KDataTypeIKReachTranslation::DataType))
            lFile.FieldWriteD("IKReachTranslation", lMarker.GetDefaultIKReachTranslation());
        if (!lAnimated(KDataTypeIKReachRotation::DataType))
            lFile.FieldWriteD("IKReachRotation", lMarker.GetDefaultIKReachRotation());
    }
    // The order has to match the letters used below: red goes under X, green under Y and blue
    // under Z.
    const double lComponents[3] = {lColor.mRed, lColor.mGreen, lColor.mBlue};
    lFile.FieldWriteBegin("Channel");
    lFile.FieldWriteC("Color");
    lFile.FieldWriteBlockBegin();
    for (int i = 0; i < 3; ++i)
    {
        // A one-letter string with its terminator. For a colour of 1, 0.5, 0 the rounds write X
        // with "Default" 1, Y with 0.5 and Z with 0.
        const char lAxis[2] = {"XYZ"[i], 0};
        lFile.FieldWriteBegin("Channel");
        lFile.FieldWriteC(lAxis);
        lFile.FieldWriteBlockBegin();
        lFile.FieldWriteD("Default", lComponents[i]);
        lFile.FieldWriteBlockEnd();
        lFile.FieldWriteEnd();
    }
    lFile.FieldWriteBlockEnd();
    lFile.FieldWriteEnd();
    return 1;
}

// The reference itself is not read, hence the unnamed parameter: these two fields are the same for
// every optical reference.
int EkzWriterEkz5::WriteOpticalReference(EkzOpticalReference&)
{
    mFileObject->FieldWriteC("Type", "Optical");
    mFileObject->FieldWriteC("TypeFlags", "Marker");
    return 1;
}

int EkzWriterEkz5::WriteCamera(EkzCamera& pCamera, bool pProducer)
{
    EkzIO& lFile = *mFileObject;
    // For a producer camera this field is left out; the rest is written alike for both kinds.
    if (!pProducer)
        lFile.FieldWriteC("Type", "Camera");
    lFile.FieldWriteC("TypeFlags", "Camera");
    lFile.FieldWriteI("Version", 220);
    // A camera that no node uses has nothing to be named by.
    EkzNode* lNode = pCamera.GetNode();
    lFile.FieldWriteS("Name", lNode ? lNode->GetNameWithNameSpacePrefix() : EkzString());
    WriteDouble3(lFile, "Position", pCamera.Position.Get());
    WriteDouble3(lFile, "Up", pCamera.UpVector.Get());
    WriteDouble3(lFile, "LookAt", pCamera.InterestPosition.Get());
    lFile.FieldWriteD("Roll", pCamera.Roll.Get());
    lFile.FieldWriteD("TurnTable", pCamera.TurnTable.Get());
    // A second "Type" field, this time the projection as a number. After an ordinary camera's
    // "Camera" text it comes second; for a producer camera it is the only one.
    lFile.FieldWriteI("Type", static_cast<int>(pCamera.ProjectionType.Get()));
    lFile.FieldWriteC("FormatName", FormatName(static_cast<int>(pCamera.GetFormat())));
    lFile.FieldWriteI("AspectType", static_cast<int>(pCamera.AspectRatioMode.Get()));
    lFile.FieldWriteD("AspectW", pCamera.AspectWidth.Get());
    lFile.FieldWriteD("AspectH", pCamera.AspectHeight.Get());
    lFile.FieldWriteD("PixelRatio", pCamera.GetPixelRatio());
    lFile.FieldWriteD("NearPlane", pCamera.NearPlane.Get());
    lFile.FieldWriteD("FarPlane", pCamera.FarPlane.Get());
    lFile.FieldWriteI("CameraLock", AsInt(pCamera.LockMode.Get()));
    lFile.FieldWriteC("ApertureFormat", ApertureName(static_cast<int>(pCamera.GetApertureFormat())));
    lFile.FieldWriteI("ApertureMode", static_cast<int>(pCamera.GetApertureMode()));
    // One field with two values, width before height.
    lFile.FieldWriteBegin("CameraAperture");
    lFile.FieldWriteD(pCamera.GetApertureWidth());
    lFile.FieldWriteD(pCamera.GetApertureHeight());
    lFile.FieldWriteEnd();
    lFile.FieldWriteD("SqueezeRatio", pCamera.GetSqueezeRatio());
    lFile.FieldWriteD("FocalLength", pCamera.FocalLength.Get());
    // Despite the field's name this is the field of view; the aperture's size is in
    // "CameraAperture" above.
    lFile.FieldWriteD("Aperture", pCamera.FieldOfView.Get());
    lFile.FieldWriteD("FieldOfViewXProperty", pCamera.FieldOfViewX.Get());
    lFile.FieldWriteD("FieldOfViewYProperty", pCamera.FieldOfViewY.Get());
    lFile.FieldWriteD("OpticalCenterXProperty", pCamera.OpticalCenterX.Get());
    lFile.FieldWriteD("OpticalCenterYProperty", pCamera.OpticalCenterY.Get());
    const EkzString lMedia = GetMediaName(&pCamera);
    // A camera without a media name gets no "Media" field, rather than an empty one.
    if (!lMedia.IsEmpty())
        lFile.FieldWriteS("Media", lMedia);
    lFile.FieldWriteI("ViewFrustumPlane", static_cast<int>(pCamera.ViewFrustumBackPlaneMode.Get()));
    lFile.FieldWriteI("ForegroundTransparent", AsInt(pCamera.ShowFrontplate.Get()));
    lFile.FieldWriteD("BackgroundTreshold", pCamera.BackgroundAlphaTreshold.Get());
    // Packs four flags into one number: fit is 1, centre 2, keep ratio 4 and crop 8. Fit and keep
    // ratio together give 1 | 4 = 5, and all four give 15. The shifts bind tighter than the |, so
    // no brackets are needed.
    const int lDisplay = AsInt(pCamera.BackPlateFitImage.Get()) | AsInt(pCamera.BackPlateCenter.Get()) << 1 |
                         AsInt(pCamera.BackPlateKeepRatio.Get()) << 2 | AsInt(pCamera.BackPlateCrop.Get()) << 3;
    lFile.FieldWriteI("DisplayMode", lDisplay);
    lFile.FieldWriteD("ViewFrustumPlaneDistance", pCamera.BackPlaneDistance.Get());
    lFile.FieldWriteI("ViewFrustumPlaneDistanceMode", static_cast<int>(pCamera.BackPlaneDistanceMode.Get()));
    lFile.FieldWriteI("ViewLookAt", AsInt(pCamera.ViewCameraToLookAt.Get()));
    lFile.FieldWriteI("ViewFrustum", AsInt(pCamera.ViewFrustumNearFarPlane.Get()));
    lFile.FieldWriteI("ShowGrid", AsInt(pCamera.ShowGrid.Get()));
    lFile.FieldWriteI("ShowAzimut", AsInt(pCamera.ShowAzimut.Get()));
    lFile.FieldWriteI("ShowName", AsInt(pCamera.ShowName.Get()));
    lFile.FieldWriteI("ShowInfoOnMoving", AsInt(pCamera.ShowInfoOnMoving.Get()));
    lFile.FieldWriteI("ShowTimeCode", AsInt(pCamera.ShowTimeCode.Get()));
    lFile.FieldWriteI("DisplaySafeArea", AsInt(pCamera.DisplaySafeArea.Get()));
    lFile.FieldWriteI("SafeAreaStyle", static_cast<int>(pCamera.SafeAreaDisplayStyle.Get()));
    lFile.FieldWriteI("DisplaySafeAreaOnRender", AsInt(pCamera.DisplaySafeAreaOnRender.Get()));
    lFile.FieldWriteI("ShowAudio", AsInt(pCamera.ShowAudio.Get()));
    WriteDouble3(lFile, "BackGroundColor", pCamera.BackgroundColor.Get());
    WriteDouble3(lFile, "AudioColor", pCamera.AudioColor.Get());
    lFile.FieldWriteI("UseFrameColor", AsInt(pCamera.UseFrameColor.Get()));
    WriteDouble3(lFile, "FrameColor", pCamera.FrameColor.Get());

    lFile.FieldWriteBegin("CameraAndLens");
    lFile.FieldWriteBlockBegin();
    // The three fields from here on hold unnamed values in a fixed order. In this one it is the
    // switch, the focus source, the angle and the distance.
    lFile.FieldWriteBegin("DepthOfField");
    lFile.FieldWriteI(AsInt(pCamera.UseDepthOfField.Get()));
    lFile.FieldWriteI(static_cast<int>(pCamera.FocusSource.Get()));
    lFile.FieldWriteD(pCamera.FocusAngle.Get());
    lFile.FieldWriteD(pCamera.FocusDistance.Get());
    lFile.FieldWriteEnd();
    lFile.FieldWriteBegin("Antialiasing");
    lFile.FieldWriteI(AsInt(pCamera.UseAntialiasing.Get()));
    lFile.FieldWriteI(static_cast<int>(pCamera.AntialiasingMethod.Get()));
    lFile.FieldWriteD(pCamera.AntialiasingIntensity.Get());
    lFile.FieldWriteEnd();
    lFile.FieldWriteBegin("OverSampling");
    // The sampling count goes out as it is, ahead of the sampling type and the accumulation buffer
    // flag.
    lFile.FieldWriteI(pCamera.FrameSamplingCount.Get());
    lFile.FieldWriteI(static_cast<int>(pCamera.FrameSamplingType.Get()));
    lFile.FieldWriteI(AsInt(pCamera.UseAccumulationBuffer.Get()));
    lFile.FieldWriteEnd();
    lFile.FieldWriteI("UseOverSamplingTime", AsInt(pCamera.UseRealTimeDOFAndAA.Get()));
    lFile.FieldWriteBlockEnd();
    lFile.FieldWriteEnd();
    return 1;
}

int EkzWriterEkz5::WriteCameraSwitcher(EkzCameraSwitcher& pSwitcher)
{
    EkzIO& lFile = *mFileObject;
    lFile.FieldWriteC("AnimationMode", "Global");
    lFile.FieldWriteI("Version", 100);
    lFile.FieldWriteC("Name", "Camera Switcher");
    // The only value taken from the switcher; the other fields here are constants.
    lFile.FieldWriteI("CameraId", pSwitcher.GetDefaultCameraIndex());
    lFile.FieldWriteI("CameraName", 100);
    return 1;
}

void EkzWriterEkz5::WriteCameraSwitcher(EkzScene& pScene)
{
    const std::vector<EkzCamera*> lCameras = SourcesOfClass<EkzCamera>(pScene);
    // A scene without cameras gets no "Switcher" block at all, even if it has a switcher.
    if (lCameras.empty())
        return;
    EkzIO& lFile = *mFileObject;
    lFile.FieldWriteBegin("Switcher");
    lFile.FieldWriteBlockBegin();
    // A switcher that no node uses has no node parameters to give.
    if (EkzCameraSwitcher* lSwitcher = pScene.GetGlobalCameraSettings().GetCameraSwitcher())
        if (EkzNode* lNode = lSwitcher->GetNode())
            WriteNodeParameters(*lNode);
    // One field with a name per camera, in the order in which SourcesOfClass returned them. The
    // list is written even when the switcher has no node.
    lFile.FieldWriteBegin("CameraIndexName");
    for (EkzCamera* lCamera : lCameras)
        lFile.FieldWriteS(lCamera->GetNameWithNameSpacePrefix());
    lFile.FieldWriteEnd();
    lFile.FieldWriteBlockEnd();
    lFile.FieldWriteEnd();
}

// The numbers of the light are copied without conversion, the type as the integer of its enum. The
// two version fields are constants.
int EkzWriterEkz5::WriteLight(EkzLight& pLight)
{
    EkzIO& lFile = *mFileObject;
    lFile.FieldWriteC("Type", "Light");
    lFile.FieldWriteC("TypeFlags", "Light");
    lFile.FieldWriteI("GeometryVersion", 123);
    lFile.FieldWriteI("LightTypeVersion", 202);
    lFile.FieldWriteI("LightType", static_cast<int>(pLight.LightType.Get()));
    lFile.FieldWriteI("CastLight", AsInt(pLight.CastLight.Get()));
    WriteDouble3(lFile, "Color", pLight.Color.Get());
    lFile.FieldWriteD("Intensity", pLight.Intensity.Get());
    // The cone is given by the outer angle alone; no inner angle is written.
    lFile.FieldWriteD("ConeAngle", pLight.OuterAngle.Get());
    lFile.FieldWriteD("Fog", pLight.Fog.Get());
    return 1;
}

int EkzWriterEkz5::WriteSkeleton(EkzSkeleton& pSkeleton)
{
    // Hands on the result of the chosen writer, which is 1 for each of the four. Any other type
    // writes nothing and returns 0, so a caller can tell the two cases apart.
    switch (pSkeleton.GetSkeletonType())
    {
    case EkzSkeleton::eRoot:
        return WriteSkeletonRoot(pSkeleton);
    case EkzSkeleton::eLimb:
        return WriteSkeletonLimb(pSkeleton);
    case EkzSkeleton::eLimbNode:
        return WriteSkeletonLimbNode(pSkeleton);
    case EkzSkeleton::eEffector:
        return WriteSkeletonEffector(pSkeleton);
    default:
        return 0;
    }
}

int EkzWriterEkz5::WriteSkeletonRoot(EkzSkeleton& pSkeleton)
{
    EkzIO& lFile = *mFileObject;
    lFile.FieldWriteC("Type", "Root");
    // One field with three values, unlike the limb writers, which give "Skeleton" alone.
    lFile.FieldWriteBegin("TypeFlags");
    lFile.FieldWriteC("Null");
    lFile.FieldWriteC("Skeleton");
    lFile.FieldWriteC("Root");
    lFile.FieldWriteEnd();
    // No colour is passed, so the block of a root holds just the version and the size.
    WriteSizeBlock(lFile, pSkeleton.Size.Get(), nullptr);
    return 1;
}

int EkzWriterEkz5::WriteSkeletonLimb(EkzSkeleton& pSkeleton)
{
    EkzIO& lFile = *mFileObject;
    lFile.FieldWriteC("Type", "Limb");
    lFile.FieldWriteC("TypeFlags", "Skeleton");
    lFile.FieldWriteD("LimbLength", pSkeleton.LimbLength.Get());
    // Kept in a local because WriteSizeBlock takes the colour by address, and it must live until
    // that call returns.
    const EkzColor lColor = pSkeleton.GetLimbNodeColor();
    WriteSizeBlock(lFile, pSkeleton.Size.Get(), &lColor);
    return 1;
}

// Differs from WriteSkeletonLimb in the "Type" text and in leaving out "LimbLength".
int EkzWriterEkz5::WriteSkeletonLimbNode(EkzSkeleton& pSkeleton)
{
    EkzIO& lFile = *mFileObject;
    lFile.FieldWriteC("Type", "LimbNode");
    lFile.FieldWriteC("TypeFlags", "Skeleton");
    const EkzColor lColor = pSkeleton.GetLimbNodeColor();
    WriteSizeBlock(lFile, pSkeleton.Size.Get(), &lColor);
    return 1;
}

// An effector goes out with exactly the fields of a root, "Type" included, so a change to
// WriteSkeletonRoot changes effectors as well.
int EkzWriterEkz5::WriteSkeletonEffector(EkzSkeleton& pSkeleton)
{
    return WriteSkeletonRoot(pSkeleton);
}
