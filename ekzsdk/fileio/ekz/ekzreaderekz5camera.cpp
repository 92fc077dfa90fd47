// The version-5 camera block. Version-5 files carry the whole camera in named fields; a nested
// version-5 scene of a later file keeps most of them as properties and only the view fields here.
#include "ekzsdk/fileio/ekz/ekzreaderekz5.h"

#include "ekzsdk/fileio/ekz/internal/ekzreadcontext.h"

#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/scene/geometry/ekzcamera.h"

#include <cstring>

namespace
{
// Camera blocks of these versions and later store the aspect as doubles, the background as a
// media name, the lens as a focal length.
const int kAspectDoubleVersion = 117;
const int kMediaVersion = 200;
// The three limits work separately. A block of version 205 has its aspect as doubles and its
// background as a media name, but its lens still comes from "Aperture", as 205 is below 210.
const int kFocalLengthVersion = 210;

// Names as they stand in the "FormatName" field. They are compared exactly, case and spaces
// included, so changing a string here stops files with that name from matching.
const struct
{
    const char* mName;
    EkzCamera::EFormat mFormat;
} kFormats[] = {{"NTSC", EkzCamera::eNTSC},       {"D1 NTSC", EkzCamera::eD1NTSC}, {"PAL", EkzCamera::ePAL},
                {"D1 PAL", EkzCamera::eD1PAL},    {"HD", EkzCamera::eHD},          {"640x480", EkzCamera::e640x480},
                {"320x200", EkzCamera::e320x200}, {"320x240", EkzCamera::e320x240}, {"128x128", EkzCamera::e128x128},
                {"Full Screen", EkzCamera::eFullscreen}};

// Names of the "ApertureFormat" field without their prefix, which ReadCamera strips before the
// lookup.
const struct
{
    const char* mName;
    EkzCamera::EApertureFormat mFormat;
} kApertures[] = {{"16mm Theatrical", EkzCamera::e16mmTheatrical},
                  {"Super 16mm", EkzCamera::eSuper16mm},
                  {"35mm Academy", EkzCamera::e35mmAcademy},
                  {"35mm TV Projection", EkzCamera::e35mmTVProjection},
                  {"35mm Full Aperture", EkzCamera::e35mmFullAperture},
                  {"35mm 1.85 Projection", EkzCamera::e35mm185Projection},
                  {"35mm Anamorphic", EkzCamera::e35mmAnamorphic},
                  {"70mm Projection", EkzCamera::e70mmProjection},
                  {"VistaVision", EkzCamera::eVistaVision},
                  {"Dynavision", EkzCamera::eDynaVision},
                  {"Imax", EkzCamera::eIMAX}};

EkzCamera::EFormat FormatOf(const char* pName)
{
    for (const auto& lEntry : kFormats)
        if (std::strcmp(lEntry.mName, pName) == 0)
            return lEntry.mFormat;
    // An empty name ends here too, so a block without "FormatName" gets the custom format and
    // keeps the resolution from its aspect fields.
    return EkzCamera::eCustomFormat;
}

EkzCamera::EApertureFormat ApertureOf(const char* pName)
{
    // An empty name, which is also what an absent field gives, means 35mm TV projection; only a
    // name that is present but not in the table means a custom aperture.
    if (!*pName)
        return EkzCamera::e35mmTVProjection;
    for (const auto& lEntry : kApertures)
        if (std::strcmp(lEntry.mName, pName) == 0)
            return lEntry.mFormat;
    return EkzCamera::eCustomAperture;
}

// A field of three doubles onto the property; an absent field leaves it, or sets the default
// when one is given.
void Read3(EkzReadContext& pContext, const char* pName, EkzPropertyT<EkzDouble3>& pProperty,
           const double* pDefault = nullptr)
{
    // These zeros are never a default: they reach the property only if Read3D succeeds and has put
    // the file's values in their place.
    double lValues[3] = {0.0, 0.0, 0.0};
    if (pContext.Read3D(pName, lValues))
        pProperty.Set(EkzDouble3(lValues[0], lValues[1], lValues[2]));
    else if (pDefault)
        pProperty.Set(EkzDouble3(pDefault[0], pDefault[1], pDefault[2]));
}

void ReadIfPresent(EkzIO& pFile, const char* pName, EkzPropertyT<double>& pProperty)
{
    // The count is tested first so that an absent field leaves the property untouched, unlike the
    // fields below that are read with a fixed default.
    if (pFile.FieldGetInstanceCount(pName) > 0)
        pProperty.Set(pFile.FieldReadD(pName, pProperty.Get()));
}

template <class E> void ReadEnum(EkzIO& pFile, const char* pName, EkzPropertyT<E>& pProperty, int pDefault)
{
    // The number in the file is taken as the enumerator's value, so these enums cannot be
    // renumbered without changing what existing files mean.
    pProperty.Set(static_cast<E>(pFile.FieldReadI(pName, pDefault)));
}

// Bool fields of the version-5 camera block, with their defaults.
void ReadSwitches(EkzIO& pFile, EkzCamera& pCamera)
{
    // Each row ties a field name to a camera property through a member pointer, so a further
    // switch needs only a row. The names may differ: "ForegroundTransparent" sets ShowFrontplate.
    const struct
    {
        const char* mField;
        EkzPropertyT<bool> EkzCamera::*mProperty;
        bool mDefault;
    } kSwitches[] = {{"ForegroundTransparent", &EkzCamera::ShowFrontplate, true},
                     {"ViewLookAt", &EkzCamera::ViewCameraToLookAt, true},
                     {"ViewFrustum", &EkzCamera::ViewFrustumNearFarPlane, false},
                     {"ShowGrid", &EkzCamera::ShowGrid, true},
                     {"ShowAzimut", &EkzCamera::ShowAzimut, true},
                     {"ShowName", &EkzCamera::ShowName, true},
                     {"ShowTimeCode", &EkzCamera::ShowTimeCode, false},
                     {"DisplaySafeArea", &EkzCamera::DisplaySafeArea, false},
                     {"DisplaySafeAreaOnRender", &EkzCamera::DisplaySafeAreaOnRender, false}};
    // Every property of the table is set, from the field or from its default, so a value the
    // camera had before does not survive.
    for (const auto& lSwitch : kSwitches)
        (pCamera.*lSwitch.mProperty).Set(pFile.FieldReadB(lSwitch.mField, lSwitch.mDefault));
}

// Depth of field, antialiasing and sampling, each an optional field in one block. A missing field
// leaves its properties as they were.
void ReadCameraAndLens(EkzIO& pFile, EkzCamera& pCamera)
{
    if (!pFile.FieldReadBegin("CameraAndLens"))
        return;
    if (pFile.FieldReadBlockBegin())
    {
        if (pFile.FieldReadBegin("DepthOfField"))
        {
            // Reads without a name take the values of the begun field one after another, so the
            // order of these lines is the order in the file and must not change. The same holds
            // for the two fields below.
            pCamera.UseDepthOfField.Set(pFile.FieldReadB());
            pCamera.FocusSource.Set(static_cast<EkzCamera::EFocusDistanceSource>(pFile.FieldReadI()));
            pCamera.FocusAngle.Set(pFile.FieldReadD());
            pCamera.FocusDistance.Set(pFile.FieldReadD());
            pFile.FieldReadEnd();
        }
        if (pFile.FieldReadBegin("Antialiasing"))
        {
            pCamera.UseAntialiasing.Set(pFile.FieldReadB());
            pCamera.AntialiasingMethod.Set(static_cast<EkzCamera::EAntialiasingMethod>(pFile.FieldReadI()));
            pCamera.AntialiasingIntensity.Set(pFile.FieldReadD());
            pFile.FieldReadEnd();
        }
        if (pFile.FieldReadBegin("OverSampling"))
        {
            pCamera.FrameSamplingCount.Set(pFile.FieldReadI());
            pCamera.FrameSamplingType.Set(static_cast<EkzCamera::ESamplingType>(pFile.FieldReadI()));
            pCamera.UseAccumulationBuffer.Set(pFile.FieldReadB());
            pFile.FieldReadEnd();
        }
        // The stored number has the opposite sense: 0 turns the property on, while 1, which is
        // also the default for an absent field, turns it off.
        pCamera.UseRealTimeDOFAndAA.Set(pFile.FieldReadI("UseOverSamplingTime", 1) == 0);
        pFile.FieldReadBlockEnd();
    }
    pFile.FieldReadEnd();
}
} // namespace

// Reads the camera from the current block. Fields outside the lVersion5 branches are read in both
// layouts; those inside are left alone in the later one, where the properties carry them.
bool EkzReaderEkz5::ReadCamera(EkzCamera& pCamera)
{
    EkzIO& lFile = mContext->File();
    // This is the layout mark of the file object, not the version number: a 5.8.0 file of the
    // later layout gives false.
    const bool lVersion5 = lFile.IsBeforeVersion6();
    // A block without a version counts as 0 and is read in the oldest form throughout:
    // whole-number aspect, background file name and "Aperture".
    const int lVersion = lFile.FieldReadI("Version", 0);
    // No defaults are given for these three vectors, so an absent one keeps what the camera
    // already has.
    Read3(*mContext, "Position", pCamera.Position);
    Read3(*mContext, "Up", pCamera.UpVector);
    Read3(*mContext, "LookAt", pCamera.InterestPosition);
    if (lVersion5)
    {
        pCamera.Roll.Set(lFile.FieldReadD("Roll", 0.0));
        ReadEnum(lFile, "Type", pCamera.ProjectionType, EkzCamera::ePerspective);

        // Blocks before 117 store both sides as whole numbers, which must be read as such and are
        // then widened to double. An absent side gives 0.
        const bool lDoubles = lVersion >= kAspectDoubleVersion;
        const double lHeight = lDoubles ? lFile.FieldReadD("AspectH", 0.0) : lFile.FieldReadI("AspectH", 0);
        const double lWidth = lDoubles ? lFile.FieldReadD("AspectW", 0.0) : lFile.FieldReadI("AspectW", 0);
        // SetAspect takes the width before the height, the reverse of the order in which they are
        // read above.
        pCamera.SetAspect(static_cast<EkzCamera::EAspectRatioMode>(lFile.FieldReadI("AspectType", 0)), lWidth,
                          lHeight);
        pCamera.SetPixelRatio(lFile.FieldReadD("PixelRatio", 1.0));
        // After the aspect: a named format fixes the resolution it stands for.
        pCamera.SetFormat(FormatOf(lFile.FieldReadC("FormatName", "")));
        pCamera.LockMode.Set(lFile.FieldReadB("CameraLock", false));

        pCamera.SetApertureMode(static_cast<EkzCamera::EApertureMode>(lFile.FieldReadI("ApertureMode", 0)));
        if (lFile.FieldReadBegin("CameraAperture"))
        {
            // The field holds two values, the width first. Without the field both sizes stay as
            // they are.
            pCamera.SetApertureWidth(lFile.FieldReadD());
            pCamera.SetApertureHeight(lFile.FieldReadD());
            lFile.FieldReadEnd();
        }
        pCamera.SetSqueezeRatio(lFile.FieldReadD("SqueezeRatio", 0.0));
        pCamera.SetApertureFormat(ApertureOf(EkzObject::StripPrefix(lFile.FieldReadC("ApertureFormat", "")).Buffer()));
        pCamera.SetNearPlane(lFile.FieldReadD("NearPlane", 10.0));
        pCamera.SetFarPlane(lFile.FieldReadD("FarPlane", 4000.0));
        // Despite its name, "Aperture" goes to the field of view, not to an aperture size. From
        // 210 on the focal length is stored instead, with 35 when absent.
        if (lVersion < kFocalLengthVersion)
            pCamera.FieldOfView.Set(lFile.FieldReadD("Aperture", 0.0));
        else
            pCamera.FocalLength.Set(lFile.FieldReadD("FocalLength", 35.0));
        // Optional fields with no fixed default: the camera keeps its own values where the file
        // has none.
        ReadIfPresent(lFile, "FieldOfViewXProperty", pCamera.FieldOfViewX);
        ReadIfPresent(lFile, "FieldOfViewYProperty", pCamera.FieldOfViewY);
        ReadIfPresent(lFile, "OpticalCenterXProperty", pCamera.OpticalCenterX);
        ReadIfPresent(lFile, "OpticalCenterYProperty", pCamera.OpticalCenterY);
        ReadIfPresent(lFile, "TurnTable", pCamera.TurnTable);

        if (lVersion < kMediaVersion)
        {
            // Either field can name the background file. When both are present "VideoClipTexture"
            // wins, because it is read last.
            for (const char* lField : {"BackgroundTexture", "VideoClipTexture"})
                if (lFile.FieldGetInstanceCount(lField) > 0)
                    pCamera.SetBackgroundFileName(lFile.FieldReadC(lField, ""));
            const char* lBackground = pCamera.GetBackgroundFileName();
            // Only cameras with a background name are noted. The name is copied, but the camera is
            // held by plain pointer, so it must live until the list has been used.
            if (lBackground && *lBackground)
                mCameraBackgrounds.push_back({EkzString(lBackground), &pCamera});
        }
        else
        {
            // From 200 on the block gives just a media name; the file for it comes from the clips
            // that ReadMedia goes through.
            pCamera.SetBackgroundMediaName(lFile.FieldReadC("Media", ""));
        }

        ReadEnum(lFile, "ViewFrustumPlane", pCamera.ViewFrustumBackPlaneMode, EkzCamera::ePlanesWhenMedia);
        pCamera.BackgroundAlphaTreshold.Set(lFile.FieldReadD("BackgroundTreshold", 0.5));
        // One number holds four switches. The default 6 is 2 + 4, so the image is centred and
        // keeps its ratio, without fit or crop; a stored 9 is 1 + 8, which gives fit and crop
        // alone.
        const int lDisplay = lFile.FieldReadI("DisplayMode", 6);
        pCamera.BackPlateFitImage.Set((lDisplay & 1) != 0);
        pCamera.BackPlateCenter.Set((lDisplay & 2) != 0);
        pCamera.BackPlateKeepRatio.Set((lDisplay & 4) != 0);
        pCamera.BackPlateCrop.Set((lDisplay & 8) != 0);
        pCamera.BackPlaneDistance.Set(lFile.FieldReadD("ViewFrustumPlaneDistance", 100.0));
        ReadEnum(lFile, "ViewFrustumPlaneDistanceMode", pCamera.BackPlaneDistanceMode,
                 EkzCamera::eRelativeToInterest);
        ReadSwitches(lFile, pCamera);
        ReadEnum(lFile, "SafeAreaStyle", pCamera.SafeAreaDisplayStyle, EkzCamera::eSafeAreaSquare);
    }
    // From here some fields are read in both layouts, so an absent one gets its default in a
    // nested scene of a later file as well.
    pCamera.ShowInfoOnMoving.Set(lFile.FieldReadB("ShowInfoOnMoving", true));
    pCamera.ShowAudio.Set(lFile.FieldReadB("ShowAudio", false));
    const double lBlack[3] = {0.0, 0.0, 0.0};
    // Black is set for an absent colour only in the old layout; in the later one this call would
    // overwrite the background colour that the camera has from its properties.
    if (lVersion5)
        Read3(*mContext, "BackGroundColor", pCamera.BackgroundColor, lBlack);
    const double lGreen[3] = {0.0, 1.0, 0.0};
    // Read in both layouts, with green when the field is absent.
    Read3(*mContext, "AudioColor", pCamera.AudioColor, lGreen);
    pCamera.OrthoZoom.Set(lFile.FieldReadD("CameraOrthoZoom", 1.0));
    // The rest belongs to the old layout again: frame colour, grey when absent, and the lens
    // block.
    if (lVersion5)
    {
        pCamera.UseFrameColor.Set(lFile.FieldReadB("UseFrameColor", false));
        const double lGrey[3] = {0.3, 0.3, 0.3};
        Read3(*mContext, "FrameColor", pCamera.FrameColor, lGrey);
        ReadCameraAndLens(lFile, pCamera);
    }
    // Absent fields have defaults or leave the camera as it is, so there is no failure to report.
    return true;
}
