/*
 * Implements a camera attribute that keeps its lens, film, plate and display state in properties,
 * with plain strings for the media and file names. ConstructProperties creates the properties,
 * their limits and their enum labels, and the setters then keep dependent values in step. A preset
 * copies a table row into several properties, while setting a different size or ratio through its
 * own setter drops the preset back to custom. The near and far setters push each other so that
 * near does not pass far. The field of view and focal length helpers only calculate; storing the
 * result is left to the caller.
 */
#include "ekzsdk/scene/geometry/ekzcamera.h"

#include "ekzsdk/core/ekzdatatypes.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/scene/shading/ekztexture.h"

#include <cmath>

EkzClassId EkzCamera::ClassId;

namespace
{
// Film sizes are stored in inches while focal lengths are worked out in millimetres, so apertures
// are multiplied by this first.
const double kMillimetresPerInch = 25.4;
// The standard tangent functions work in radians, while the angles held and passed here are in
// degrees.
const double kRadiansPerDegree = 0.017453292519943295;
const double kDegreesPerRadian = 57.29577951308232;

// The smallest values the aspect and film setters let through.
const double kMinimumRatio = 0.001;
const double kMinimumPixels = 1.0;
// Just above zero, so that a height stored by SetApertureHeight can serve as a divisor in
// SetApertureFormat.
const double kMinimumFilm = 0.0001;

// The angle a new camera starts with; its stored default is the nearest single-precision value.
const double kDefaultFieldOfView = 25.115;

// One preset picture size in pixels, with the shape of a single pixel. Width / height * pixel
// ratio gives the shape of the whole picture: 720 / 486 * 0.9 is about 1.333.
struct Resolution
{
    double mWidth;
    double mHeight;
    double mPixelRatio;
};

// By EFormat value; the pixel ratios are the exact decimals files carry, not the fractions
// they stand for.
const Resolution kResolutions[] = {
    {0.0, 0.0, 0.0}, // custom: no preset
    {720.0, 486.0, 0.8999999999775},
    {640.0, 480.0, 0.999999999975},
    {570.0, 486.0, 1.1368421052347366},
    {720.0, 576.0, 1.06666666664},
    {1920.0, 1080.0, 0.99999999995625},
    {640.0, 480.0, 0.999999999975},
    {320.0, 200.0, 0.8333333333124999},
    {320.0, 240.0, 0.999999999975},
    {128.0, 128.0, 1.3333333333},
    {1280.0, 1024.0, 1.06666666664},
};

// One preset film size. The squeeze ratio widens only the horizontal aperture in the angle
// formulas: the 0.864 inch row with a ratio of 2.0 counts there as 1.728 inches wide, and its
// height stays 0.732.
struct FilmBack
{
    double mWidth;
    double mHeight;
    double mSqueezeRatio;
};

// By EApertureFormat value, in inches.
const FilmBack kFilmBacks[] = {
    {0.0, 0.0, 0.0}, // custom: no preset
    {0.404, 0.295, 1.0}, {0.493, 0.292, 1.0}, {0.864, 0.630, 1.0}, {0.816, 0.612, 1.0},
    {0.980, 0.735, 1.0}, {0.825, 0.446, 1.0}, {0.864, 0.732, 2.0}, {2.066, 0.906, 1.0},
    {1.485, 0.991, 1.0}, {2.080, 1.480, 1.0}, {2.772, 2.072, 1.0},
};

// Highest preset number, taken from the table so that a new row extends the range by itself:
// eleven rows give 10. Row 0 is the custom entry, which SetFormat does not load. A new row also
// needs its label at the same position in kFormatLabels.
const int kLastFormat = static_cast<int>(sizeof(kResolutions) / sizeof(kResolutions[0])) - 1;
// Twelve rows give 11. The rows and kApertureFormatLabels have to keep the same order and length.
const int kLastFilmBack = static_cast<int>(sizeof(kFilmBacks) / sizeof(kFilmBacks[0])) - 1;

// The larger of the two; a value that is not a number gives the minimum.
double AtLeast(double pValue, double pMinimum)
{
    return pValue > pMinimum ? pValue : pMinimum;
}

// A value that is not a number counts as below the minimum.
double Clamp(double pValue, double pMinimum, double pMaximum)
{
    if (!(pValue >= pMinimum))
        return pMinimum;
    return pValue < pMaximum ? pValue : pMaximum;
}

// The limits are read from the property, so the SetLimits calls in ConstructProperties are the one
// place to change a range; the setters that clamp through here follow it.
double ClampToLimits(const EkzProperty& pProperty, double pValue)
{
    return Clamp(pValue, pProperty.GetMinLimit(), pProperty.GetMaxLimit());
}

// Offered at every construction, in value order; a label already listed is refused.
template <size_t N> void AddLabels(EkzProperty pProperty, const char* const (&pLabels)[N])
{
    // The array is taken by reference so that its length stays known and this loop can walk it.
    // Position decides a label's number, so inserting one in the middle would shift the values
    // after it.
    for (const char* lLabel : pLabels)
        pProperty.AddEnumValue(lLabel);
}

const char* const kProjectionLabels[] = {"Perspective", "Orthogonal"};
const char* const kFormatLabels[] = {"Custom Format", "D1 NTSC",   "NTSC",       "PAL",
                                     "D1 PAL",        "HD",        "640 x 480",  "320 x 200",
                                     "320 x 240",     "128 x 128", "Full Screen"};
const char* const kAspectRatioModeLabels[] = {"Window Size", "Fixed Ratio", "Fixed Resolution", "Fixed Width",
                                              "Fixed Height"};
const char* const kApertureFormatLabels[] = {
    "Aperture Format",    "16mm Theatrical",    "Super 16mm",          "35mm Academy",
    "35mm TV Projection", "35mm Full Aperture", "35mm 185 Projection", "35mm Anamorphic",
    "70mm Projection",    "VistaVision",        "DynaVision",          "IMax"};
const char* const kApertureModeLabels[] = {"Horizontal And Vertical", "Horizontal", "Vertical",
                                           "Focal Length"};
const char* const kGateFitLabels[] = {"No Fit",   "Vertical Fit", "Horizontal Fit",
                                      "Fill Fit", "Overscan Fit", "Stretch Fit"};
const char* const kFilmRollOrderLabels[] = {"Rotate-Translate", "Translate-Rotate"};
const char* const kPlaneDisplayModeLabels[] = {"Disabled", "Always", "When Media"};
const char* const kPlaneDistanceModeLabels[] = {"Relative To Interest", "Absolute From Camera"};
const char* const kSafeAreaStyleLabels[] = {"Round", "Square"};
const char* const kFocusSourceLabels[] = {"Camera Interest", "Specific Distance"};
const char* const kAntialiasingMethodLabels[] = {"Oversampling", "Hardware"};
const char* const kSamplingTypeLabels[] = {"Uniform", "Stochastic"};

// Turns an empty name into null, so the four name getters return either null or text with at least
// one character. A non-null result is the string's own buffer, which the caller must not free.
const char* OrNull(const EkzString& pText)
{
    return pText.IsEmpty() ? nullptr : pText.Buffer();
}
} // namespace

EkzCamera::EkzCamera(EkzManager& pManager, const char* pName) : EkzNodeAttribute(pManager, pName) {}

EkzCamera::~EkzCamera() {}

EkzClassId EkzCamera::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzCamera::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzCamera>(pManager, pName, pFrom, ePropertiesOnce);
}

// The constructor is not called here: the manager builds the object from ClassId, which is why the
// result comes back as a base type and needs the cast. A null manager gives null.
EkzCamera* EkzCamera::Create(EkzManager* pManager, const char* pName)
{
    return pManager ? static_cast<EkzCamera*>(pManager->CreateNewObjectFromClassId(ClassId, pName)) : nullptr;
}

EkzCamera* EkzCamera::Create(EkzObject* pContainer, const char* pName)
{
    // The container must be tested first, because the second test calls through it.
    if (!pContainer || !pContainer->GetEkzManager())
        return nullptr;
    return static_cast<EkzCamera*>(
        pContainer->GetEkzManager()->CreateNewObjectFromClassId(ClassId, pName, pContainer));
}

EkzNodeAttribute::EType EkzCamera::GetAttributeType() const
{
    return eCamera;
}

EkzStringList EkzCamera::GetTypeFlags() const
{
    EkzStringList lFlags;
    lFlags.Add("Camera", 0);
    return lFlags;
}

// Order matters where a default is calculated from earlier properties, as with the film ratio and
// the focal length. The string is the property's own name and can differ from the member, as with
// FilmFormat and "FilmFormatIndex", so a member can be renamed without touching its string.
void EkzCamera::ConstructProperties(bool pForceSet)
{
    EkzNodeAttribute::ConstructProperties(pForceSet);

    // Passing this marks a property as animatable; the properties created without it are left to
    // StaticInit's default flags.
    const EkzPropertyFlags::EFlags A = EkzPropertyFlags::eAnimatable;
    const bool F = pForceSet;

    Position.StaticInit(this, "Position", EkzDouble3DT, EkzDouble3(0.0, 0.0, 0.0), F, A);
    UpVector.StaticInit(this, "UpVector", EkzDouble3DT, EkzDouble3(0.0, 1.0, 0.0), F, A);
    InterestPosition.StaticInit(this, "InterestPosition", EkzDouble3DT, EkzDouble3(0.0, 0.0, 0.0), F, A);
    Roll.StaticInit(this, "Roll", EkzRollDT, 0.0, F, A);
    OpticalCenterX.StaticInit(this, "OpticalCenterX", EkzOpticalCenterXDT, 0.0, F, A);
    OpticalCenterY.StaticInit(this, "OpticalCenterY", EkzOpticalCenterYDT, 0.0, F, A);
    BackgroundColor.StaticInit(this, "BackgroundColor", EkzColor3DT, EkzDouble3(0.63, 0.63, 0.63), F, A);
    TurnTable.StaticInit(this, "TurnTable", EkzDoubleDT, 0.0, F, A);
    DisplayTurnTableIcon.StaticInit(this, "DisplayTurnTableIcon", EkzBoolDT, false, F);
    UseMotionBlur.StaticInit(this, "UseMotionBlur", EkzBoolDT, false, F);
    UseRealTimeMotionBlur.StaticInit(this, "UseRealTimeMotionBlur", EkzBoolDT, true, F);
    MotionBlurIntensity.StaticInit(this, "Motion Blur Intensity", EkzDoubleDT, 1.0, F, A);

    AspectRatioMode.StaticInit(this, "AspectRatioMode", EkzEnumDT, eWindowSize, F);
    // Labels are added after StaticInit, since the property has to exist before it can take them.
    AddLabels(AspectRatioMode, kAspectRatioModeLabels);
    AspectWidth.StaticInit(this, "AspectWidth", EkzDoubleDT, 320.0, F);
    AspectHeight.StaticInit(this, "AspectHeight", EkzDoubleDT, 200.0, F);
    PixelAspectRatio.StaticInit(this, "PixelAspectRatio", EkzDoubleDT, 1.0, F);
    // SetPixelRatio clamps to this range: a ratio of 0 becomes 0.05 and 30 becomes 20.
    PixelAspectRatio.SetLimits(0.05, 20.0);

    FilmOffsetX.StaticInit(this, "FilmOffsetX", EkzDoubleDT, 0.0, F, A);
    FilmOffsetY.StaticInit(this, "FilmOffsetY", EkzDoubleDT, 0.0, F, A);
    FilmWidth.StaticInit(this, "FilmWidth", EkzDoubleDT, 0.816, F);
    FilmHeight.StaticInit(this, "FilmHeight", EkzDoubleDT, 0.612, F);
    // Worked out from the two properties just created, so they have to come first; 0.816 / 0.612
    // is about 1.333. SetApertureFormat refreshes it when a film setter changes the size.
    FilmAspectRatio.StaticInit(this, "FilmAspectRatio", EkzDoubleDT, FilmWidth.Get() / FilmHeight.Get(), F);
    FilmSqueezeRatio.StaticInit(this, "FilmSqueezeRatio", EkzDoubleDT, 1.0, F);
    FilmFormat.StaticInit(this, "FilmFormatIndex", EkzEnumDT, eCustomAperture, F);
    AddLabels(FilmFormat, kApertureFormatLabels);
    PreScale.StaticInit(this, "PreScale", EkzDoubleDT, 1.0, F, A);
    FilmTranslateX.StaticInit(this, "FilmTranslateX", EkzDoubleDT, 0.0, F, A);
    FilmTranslateY.StaticInit(this, "FilmTranslateY", EkzDoubleDT, 0.0, F, A);
    FilmRollPivotX.StaticInit(this, "FilmRollPivotX", EkzDoubleDT, 0.0, F, A);
    FilmRollPivotY.StaticInit(this, "FilmRollPivotY", EkzDoubleDT, 0.0, F, A);
    FilmRollValue.StaticInit(this, "FilmRollValue", EkzDoubleDT, 0.0, F, A);
    FilmRollOrder.StaticInit(this, "FilmRollOrder", EkzEnumDT, eRotateFirst, F);
    AddLabels(FilmRollOrder, kFilmRollOrderLabels);

    // With this default the angle helpers use the film height, so the first focal length below
    // comes from 0.612 inches and not from the width.
    ApertureMode.StaticInit(this, "ApertureMode", EkzEnumDT, eVertical, F);
    AddLabels(ApertureMode, kApertureModeLabels);
    GateFit.StaticInit(this, "GateFit", EkzEnumDT, eFitNone, F);
    AddLabels(GateFit, kGateFitLabels);

    // Created with these; a first camera replaces them below with the class defaults.
    FieldOfView.StaticInit(this, "FieldOfView", EkzFieldOfViewDT, 40.0, F, A);
    // The range stays clear of 0 and 180 degrees, where the tangent of half the angle is zero or
    // has no finite value.
    FieldOfView.SetLimits(1.0, 179.0);
    FieldOfViewX.StaticInit(this, "FieldOfViewX", EkzFieldOfViewXDT, 1.0, F, A);
    FieldOfViewX.SetLimits(1.0, 179.0);
    FieldOfViewY.StaticInit(this, "FieldOfViewY", EkzFieldOfViewYDT, 1.0, F, A);
    FieldOfViewY.SetLimits(1.0, 179.0);
    // The film back and aperture mode it depends on already exist.
    FocalLength.StaticInit(this, "FocalLength", EkzDoubleDT, ComputeFocalLength(40.0), F, A);

    CameraFormat.StaticInit(this, "CameraFormat", EkzEnumDT, eCustomFormat, F);
    AddLabels(CameraFormat, kFormatLabels);
    UseFrameColor.StaticInit(this, "UseFrameColor", EkzBoolDT, false, F);
    FrameColor.StaticInit(this, "FrameColor", EkzColor3DT, EkzDouble3(0.3, 0.3, 0.3), F);
    ShowName.StaticInit(this, "ShowName", EkzBoolDT, true, F);
    ShowInfoOnMoving.StaticInit(this, "ShowInfoOnMoving", EkzBoolDT, true, F);
    ShowGrid.StaticInit(this, "ShowGrid", EkzBoolDT, true, F);
    ShowOpticalCenter.StaticInit(this, "ShowOpticalCenter", EkzBoolDT, false, F);
    ShowAzimut.StaticInit(this, "ShowAzimut", EkzBoolDT, true, F);
    ShowTimeCode.StaticInit(this, "ShowTimeCode", EkzBoolDT, false, F);
    ShowAudio.StaticInit(this, "ShowAudio", EkzBoolDT, false, F);
    AudioColor.StaticInit(this, "AudioColor", EkzDouble3DT, EkzDouble3(0.0, 1.0, 0.0), F);

    NearPlane.StaticInit(this, "NearPlane", EkzDoubleDT, 10.0, F);
    // Both planes have the same range, so a distance that one setter copies onto the other plane
    // is already within that plane's limits.
    NearPlane.SetLimits(0.001, 600000.0);
    FarPlane.StaticInit(this, "FarPlane", EkzDoubleDT, 4000.0, F);
    FarPlane.SetLimits(0.001, 600000.0);
    // The name files have always used.
    AutoComputeClipPlanes.StaticInit(this, "AutoComputeClipPanes", EkzBoolDT, false, F);

    ViewCameraToLookAt.StaticInit(this, "ViewCameraToLookAt", EkzBoolDT, true, F);
    ViewFrustumNearFarPlane.StaticInit(this, "ViewFrustumNearFarPlane", EkzBoolDT, false, F);
    ViewFrustumBackPlaneMode.StaticInit(this, "ViewFrustumBackPlaneMode", EkzEnumDT, ePlanesWhenMedia, F);
    AddLabels(ViewFrustumBackPlaneMode, kPlaneDisplayModeLabels);
    BackPlaneDistance.StaticInit(this, "BackPlaneDistance", EkzDoubleDT, 4000.0, F, A);
    BackPlaneDistanceMode.StaticInit(this, "BackPlaneDistanceMode", EkzEnumDT, eRelativeToCamera, F);
    AddLabels(BackPlaneDistanceMode, kPlaneDistanceModeLabels);
    ViewFrustumFrontPlaneMode.StaticInit(this, "ViewFrustumFrontPlaneMode", EkzEnumDT, ePlanesWhenMedia, F);
    AddLabels(ViewFrustumFrontPlaneMode, kPlaneDisplayModeLabels);
    FrontPlaneDistance.StaticInit(this, "FrontPlaneDistance", EkzDoubleDT, 10.0, F, A);
    FrontPlaneDistanceMode.StaticInit(this, "FrontPlaneDistanceMode", EkzEnumDT, eRelativeToCamera, F);
    AddLabels(FrontPlaneDistanceMode, kPlaneDistanceModeLabels);
    LockMode.StaticInit(this, "LockMode", EkzBoolDT, false, F);
    LockInterestNavigation.StaticInit(this, "LockInterestNavigation", EkzBoolDT, false, F);

    // The back plate starts unfitted while the front plate below starts fitted; the crop, center
    // and keep-ratio switches start the same on both.
    BackPlateFitImage.StaticInit(this, "BackPlateFitImage", EkzBoolDT, false, F);
    BackPlateCrop.StaticInit(this, "BackPlateCrop", EkzBoolDT, false, F);
    BackPlateCenter.StaticInit(this, "BackPlateCenter", EkzBoolDT, true, F);
    BackPlateKeepRatio.StaticInit(this, "BackPlateKeepRatio", EkzBoolDT, true, F);
    // The name files have always used.
    BackgroundAlphaTreshold.StaticInit(this, "BackgroundAlphaTreshold", EkzDoubleDT, 0.5, F);
    ShowBackplate.StaticInit(this, "ShowBackplate", EkzBoolDT, true, F);
    BackPlaneOffsetX.StaticInit(this, "BackPlaneOffsetX", EkzDoubleDT, 0.0, F, A);
    BackPlaneOffsetY.StaticInit(this, "BackPlaneOffsetY", EkzDoubleDT, 0.0, F, A);
    BackPlaneRotation.StaticInit(this, "BackPlaneRotation", EkzDoubleDT, 0.0, F, A);
    BackPlaneScaleX.StaticInit(this, "BackPlaneScaleX", EkzDoubleDT, 1.0, F, A);
    BackPlaneScaleY.StaticInit(this, "BackPlaneScaleY", EkzDoubleDT, 1.0, F, A);
    BackgroundTexture.StaticInit(this, "Background Texture", EkzReferenceObjectDT, nullptr, F);

    FrontPlateFitImage.StaticInit(this, "FrontPlateFitImage", EkzBoolDT, true, F);
    FrontPlateCrop.StaticInit(this, "FrontPlateCrop", EkzBoolDT, false, F);
    FrontPlateCenter.StaticInit(this, "FrontPlateCenter", EkzBoolDT, true, F);
    FrontPlateKeepRatio.StaticInit(this, "FrontPlateKeepRatio", EkzBoolDT, true, F);
    ForegroundOpacity.StaticInit(this, "Foreground Opacity", EkzDoubleDT, 1.0, F);
    ShowFrontplate.StaticInit(this, "ShowFrontplate", EkzBoolDT, true, F);
    FrontPlaneOffsetX.StaticInit(this, "FrontPlaneOffsetX", EkzDoubleDT, 0.0, F, A);
    FrontPlaneOffsetY.StaticInit(this, "FrontPlaneOffsetY", EkzDoubleDT, 0.0, F, A);
    FrontPlaneRotation.StaticInit(this, "FrontPlaneRotation", EkzDoubleDT, 0.0, F, A);
    FrontPlaneScaleX.StaticInit(this, "FrontPlaneScaleX", EkzDoubleDT, 1.0, F, A);
    FrontPlaneScaleY.StaticInit(this, "FrontPlaneScaleY", EkzDoubleDT, 1.0, F, A);
    // Starts without an object. GetForegroundTexture reads this property through its first source
    // connection.
    ForegroundTexture.StaticInit(this, "Foreground Texture", EkzReferenceObjectDT, nullptr, F);

    DisplaySafeArea.StaticInit(this, "DisplaySafeArea", EkzBoolDT, false, F);
    DisplaySafeAreaOnRender.StaticInit(this, "DisplaySafeAreaOnRender", EkzBoolDT, false, F);
    SafeAreaDisplayStyle.StaticInit(this, "SafeAreaDisplayStyle", EkzEnumDT, eSafeAreaSquare, F);
    AddLabels(SafeAreaDisplayStyle, kSafeAreaStyleLabels);
    // The decimal files carry, not 4/3.
    SafeAreaAspectRatio.StaticInit(this, "SafeAreaAspectRatio", EkzDoubleDT, 1.33333333333333, F);

    Use2DMagnifierZoom.StaticInit(this, "Use2DMagnifierZoom", EkzBoolDT, false, F);
    // The member starts with an underscore because a C++ name cannot begin with a digit; the
    // property name can.
    _2DMagnifierZoom.StaticInit(this, "2D Magnifier Zoom", EkzDoubleDT, 100.0, F, A);
    _2DMagnifierX.StaticInit(this, "2D Magnifier X", EkzDoubleDT, 50.0, F, A);
    _2DMagnifierY.StaticInit(this, "2D Magnifier Y", EkzDoubleDT, 50.0, F, A);

    ProjectionType.StaticInit(this, "CameraProjectionType", EkzEnumDT, ePerspective, F);
    AddLabels(ProjectionType, kProjectionLabels);
    OrthoZoom.StaticInit(this, "OrthoZoom", EkzDoubleDT, 1.0, F);

    UseRealTimeDOFAndAA.StaticInit(this, "UseRealTimeDOFAndAA", EkzBoolDT, false, F);
    UseDepthOfField.StaticInit(this, "UseDepthOfField", EkzBoolDT, false, F);
    FocusSource.StaticInit(this, "FocusSource", EkzEnumDT, eFocusSrcCameraInterest, F);
    AddLabels(FocusSource, kFocusSourceLabels);
    FocusAngle.StaticInit(this, "FocusAngle", EkzDoubleDT, 3.5, F);
    FocusDistance.StaticInit(this, "FocusDistance", EkzDoubleDT, 200.0, F);
    UseAntialiasing.StaticInit(this, "UseAntialiasing", EkzBoolDT, false, F);
    AntialiasingIntensity.StaticInit(this, "AntialiasingIntensity", EkzDoubleDT, 0.77777, F);
    AntialiasingMethod.StaticInit(this, "AntialiasingMethod", EkzEnumDT, eAAOversampling, F);
    AddLabels(AntialiasingMethod, kAntialiasingMethodLabels);
    UseAccumulationBuffer.StaticInit(this, "UseAccumulationBuffer", EkzBoolDT, false, F);
    FrameSamplingCount.StaticInit(this, "FrameSamplingCount", EkzIntDT, 7, F);
    FrameSamplingType.StaticInit(this, "FrameSamplingType", EkzEnumDT, eSamplingStochastic, F);
    AddLabels(FrameSamplingType, kSamplingTypeLabels);

    // Runs only when values are forced, and after the properties exist. The focal length is
    // recalculated to match the new angle: with the default film back, 25.115 degrees gives about
    // 34.893 mm, where the 40 degrees used above gave about 21.355 mm.
    if (pForceSet)
    {
        // The class defaults of the lens, which later cameras inherit.
        FieldOfView.Set(static_cast<double>(static_cast<float>(kDefaultFieldOfView)));
        FieldOfViewX.Set(40.0);
        FieldOfViewY.Set(40.0);
        // Calculated from the double constant and not from the rounded angle stored in
        // FieldOfView, which is about 25.1149998.
        FocalLength.Set(ComputeFocalLength(kDefaultFieldOfView));
    }
}

EkzObject& EkzCamera::Copy(const EkzObject& pObject)
{
    // An object that Copyable refuses leaves this camera untouched, and the cast below relies on
    // the test.
    if (Copyable(pObject))
    {
        EkzNodeAttribute::Copy(pObject);
        const EkzCamera& lOther = static_cast<const EkzCamera&>(pObject);
        // The four names are plain members and not properties, so the base class copy cannot reach
        // them.
        mBackgroundMedia = lOther.mBackgroundMedia;
        mBackgroundFile = lOther.mBackgroundFile;
        mForegroundMedia = lOther.mForegroundMedia;
        mForegroundFile = lOther.mForegroundFile;
    }
    return *this;
}

void EkzCamera::Reset()
{
    ResetProperties();
    // A plain member outside the properties, so it is put back by hand, to the same Y-up direction
    // that UpVector is created with.
    mPreviousUp.Set(0.0, 1.0, 0.0, 1.0);
}

// ---------------------------------------------------------------------------
// Resolution and aspect.

void EkzCamera::SetFormat(EFormat pFormat)
{
    // Read before SetAspect replaces it with eFixedResolution; the switch at the end needs the
    // mode that was in force on entry.
    const EAspectRatioMode lMode = AspectRatioMode.Get();
    const int lFormat = static_cast<int>(pFormat);
    // A number outside the table, custom included, only marks the format as custom and leaves
    // sizes, pixel ratio and mode alone. SetAspect and SetPixelRatio call back into this method
    // with the custom value, so without the early return SetAspect and SetFormat would call each
    // other endlessly.
    if (lFormat < 1 || lFormat > kLastFormat)
    {
        CameraFormat.Set(eCustomFormat);
        return;
    }

    const Resolution& lPreset = kResolutions[lFormat];
    SetAspect(eFixedResolution, lPreset.mWidth, lPreset.mHeight);
    SetPixelRatio(lPreset.mPixelRatio);
    // Has to follow the two calls above: both can set the format back to custom, which would wipe
    // out the preset just chosen.
    CameraFormat.Set(pFormat);

    // The preset fixed the resolution; a ratio, width or height mode keeps its meaning.
    switch (lMode)
    {
    case eFixedRatio:
        // The width becomes the shape of the whole picture, pixel shape included: D1 NTSC gives
        // 720 / 486 * 0.9, about 1.333, over a height of 1. The division needs the preset height,
        // so the height is overwritten second.
        AspectWidth.Set((AspectWidth.Get() / AspectHeight.Get()) * PixelAspectRatio.Get());
        AspectHeight.Set(1.0);
        AspectRatioMode.Set(eFixedRatio);
        break;
    case eFixedWidth:
        // The width stays in pixels and the height becomes a fraction of it: 720 by 486 is stored
        // as 720 and 0.675. The pixel ratio plays no part here.
        AspectHeight.Set(AspectHeight.Get() / AspectWidth.Get());
        AspectRatioMode.Set(eFixedWidth);
        break;
    case eFixedHeight:
        // The mirror case: 720 by 486 is stored as a width of about 1.481 relative to the height,
        // which stays 486.
        AspectWidth.Set(AspectWidth.Get() / AspectHeight.Get());
        AspectRatioMode.Set(eFixedHeight);
        break;
    // Window size and fixed resolution both end as fixed resolution, which SetAspect has already
    // stored.
    default:
        break;
    }
}

EkzCamera::EFormat EkzCamera::GetFormat() const
{
    return CameraFormat.Get();
}

// What the two numbers mean depends on the mode: pixels, a ratio, or one of each. A call drops the
// camera format to custom even when it repeats the current values.
void EkzCamera::SetAspect(EAspectRatioMode pRatioMode, double pWidth, double pHeight)
{
    switch (pRatioMode)
    {
    // Stored as given, with no lower bound, unlike the four modes below.
    case eWindowSize:
        AspectWidth.Set(pWidth);
        AspectHeight.Set(pHeight);
        break;
    case eFixedRatio:
        AspectWidth.Set(AtLeast(pWidth, kMinimumRatio));
        // The height argument is ignored: a ratio is kept as a width over 1.
        AspectHeight.Set(1.0);
        break;
    case eFixedResolution:
        AspectWidth.Set(AtLeast(pWidth, kMinimumPixels));
        AspectHeight.Set(AtLeast(pHeight, kMinimumPixels));
        break;
    // Width in pixels and height as a fraction of it, the same layout SetFormat writes for this
    // mode, hence the two different minimums.
    case eFixedWidth:
        AspectWidth.Set(AtLeast(pWidth, kMinimumPixels));
        AspectHeight.Set(AtLeast(pHeight, kMinimumRatio));
        break;
    case eFixedHeight:
        AspectWidth.Set(AtLeast(pWidth, kMinimumRatio));
        AspectHeight.Set(AtLeast(pHeight, kMinimumPixels));
        break;
    default:
        break;
    }
    // The custom value changes only the format property, so the sizes just stored survive this
    // call.
    SetFormat(eCustomFormat);
    AspectRatioMode.Set(pRatioMode);
}

EkzCamera::EAspectRatioMode EkzCamera::GetAspectRatioMode() const
{
    return AspectRatioMode.Get();
}

void EkzCamera::SetPixelRatio(double pRatio)
{
    // Setting the current ratio again must not drop a preset. The comparison comes before the
    // clamping, so with 20 stored a request for 30 writes 20 again and still makes the format
    // custom.
    if (pRatio == PixelAspectRatio.Get())
        return;
    PixelAspectRatio.Set(ClampToLimits(PixelAspectRatio, pRatio));
    SetFormat(eCustomFormat);
}

double EkzCamera::GetPixelRatio() const
{
    return PixelAspectRatio.Get();
}

// Gives the pixel shape with which a picture of this size fills a screen of the given ratio: 720
// by 486 on a 1.3333 screen gives about 0.9. Nothing is stored; SetPixelRatio does that.
double EkzCamera::ComputePixelRatio(unsigned int pWidth, unsigned int pHeight, double pScreenRatio) const
{
    // A zero side counts as one pixel, which keeps the divisions defined. Converting to double
    // also stops width / height from being cut to a whole number.
    const double lWidth = pWidth ? static_cast<double>(pWidth) : 1.0;
    const double lHeight = pHeight ? static_cast<double>(pHeight) : 1.0;
    return pScreenRatio / (lWidth / lHeight);
}

// ---------------------------------------------------------------------------
// Clipping planes and film back.

void EkzCamera::SetNearPlane(double pDistance)
{
    // The new near distance wins: with the planes at 10 and 4000, asking for 5000 moves both to
    // 5000. Equal planes are allowed.
    NearPlane.Set(ClampToLimits(NearPlane, pDistance));
    // Read back from the property, so the comparison uses the clamped distance and not the
    // argument.
    const double lNear = NearPlane.Get();
    const double lFar = FarPlane.Get();
    FarPlane.Set(lFar > lNear ? lFar : lNear);
}

double EkzCamera::GetNearPlane() const
{
    return NearPlane.Get();
}

void EkzCamera::SetFarPlane(double pDistance)
{
    // The mirror of SetNearPlane: a far distance of 5 with the near plane at 10 leaves both at 5.
    // When both are set in turn, the later call decides a conflict.
    FarPlane.Set(ClampToLimits(FarPlane, pDistance));
    const double lNear = NearPlane.Get();
    const double lFar = FarPlane.Get();
    NearPlane.Set(lNear < lFar ? lNear : lFar);
}

double EkzCamera::GetFarPlane() const
{
    return FarPlane.Get();
}

// Loads a preset's width, height and squeeze together; a number outside the table only marks the
// film as custom. The film setters call it with eCustomAperture after storing their value, which
// drops the preset and refreshes the aspect ratio in one step.
void EkzCamera::SetApertureFormat(EApertureFormat pFormat)
{
    const int lFormat = static_cast<int>(pFormat);
    if (lFormat >= 1 && lFormat <= kLastFilmBack)
    {
        const FilmBack& lPreset = kFilmBacks[lFormat];
        FilmFormat.Set(pFormat);
        FilmWidth.Set(lPreset.mWidth);
        FilmHeight.Set(lPreset.mHeight);
        FilmSqueezeRatio.Set(lPreset.mSqueezeRatio);
    }
    else
    {
        FilmFormat.Set(eCustomAperture);
    }
    // A zero height only comes from writing the property directly: the ratio is kept rather
    // than made infinite.
    const double lHeight = FilmHeight.Get();
    // The squeeze is left out: the 0.864 by 0.732 preset gives about 1.180, not twice that for its
    // squeeze of 2.0.
    if (lHeight != 0.0)
        FilmAspectRatio.Set(FilmWidth.Get() / lHeight);
}

EkzCamera::EApertureFormat EkzCamera::GetApertureFormat() const
{
    return FilmFormat.Get();
}

void EkzCamera::SetApertureMode(EApertureMode pMode)
{
    // Changes only the mode. FieldOfView and FocalLength keep their values, and the two angle
    // helpers use the newly selected aperture from their next call on.
    ApertureMode.Set(pMode);
}

EkzCamera::EApertureMode EkzCamera::GetApertureMode() const
{
    return ApertureMode.Get();
}

void EkzCamera::SetApertureWidth(double pWidth)
{
    // The early return keeps a chosen preset when its own width is set again.
    if (pWidth == FilmWidth.Get())
        return;
    // The width has to be stored before SetApertureFormat runs, because that call works out the
    // aspect ratio from it.
    FilmWidth.Set(AtLeast(pWidth, kMinimumFilm));
    SetApertureFormat(eCustomAperture);
}

double EkzCamera::GetApertureWidth() const
{
    return FilmWidth.Get();
}

void EkzCamera::SetApertureHeight(double pHeight)
{
    if (pHeight == FilmHeight.Get())
        return;
    // Zero and negative heights become 0.0001 inch, so the ratio worked out next has a non-zero
    // divisor.
    FilmHeight.Set(AtLeast(pHeight, kMinimumFilm));
    SetApertureFormat(eCustomAperture);
}

double EkzCamera::GetApertureHeight() const
{
    return FilmHeight.Get();
}

void EkzCamera::SetSqueezeRatio(double pRatio)
{
    if (pRatio == FilmSqueezeRatio.Get())
        return;
    // The squeeze is not part of FilmAspectRatio, so here the call below matters for the switch to
    // custom.
    FilmSqueezeRatio.Set(AtLeast(pRatio, kMinimumFilm));
    SetApertureFormat(eCustomAperture);
}

double EkzCamera::GetSqueezeRatio() const
{
    return FilmSqueezeRatio.Get();
}

// The angle in degrees for a focal length in millimetres: 2 * atan(aperture / (2 * focal length)).
// In vertical mode the default height of 0.612 inch is 15.5448 mm, so 21.3545 mm gives about 40
// degrees. ComputeFocalLength is the inverse as long as the aperture mode and film back stay the
// same.
double EkzCamera::ComputeFieldOfView(double pFocalLength) const
{
    // Without this a positive aperture divided by zero would be infinite and come out as 180
    // degrees.
    if (pFocalLength == 0.0)
        return 0.0;
    // Only vertical mode uses the height, and it ignores the squeeze. Every other mode uses the
    // squeezed width: 0.816 inch with a squeeze of 1 gives about 51.8 degrees at the same 21.3545
    // mm.
    const double lAperture = ApertureMode.Get() == eVertical
                                 ? FilmHeight.Get() * kMillimetresPerInch
                                 : FilmWidth.Get() * kMillimetresPerInch * FilmSqueezeRatio.Get();
    return 2.0 * std::atan(lAperture / pFocalLength * 0.5) * kDegreesPerRadian;
}

double EkzCamera::ComputeFocalLength(double pAngleOfView) const
{
    // The tangent of zero is zero, and the formulas below divide by it.
    if (pAngleOfView == 0.0)
        return 0.0;
    // Half the angle, because the aperture extends to both sides of the optical axis; the results
    // below are halved for the same reason.
    const double lTangent = std::tan(pAngleOfView * kRadiansPerDegree * 0.5);
    if (ApertureMode.Get() == eVertical)
        return (FilmHeight.Get() * kMillimetresPerInch / lTangent) * 0.5;
    return (FilmWidth.Get() * kMillimetresPerInch * FilmSqueezeRatio.Get() / lTangent) * 0.5;
}

// ---------------------------------------------------------------------------
// Plates.

void EkzCamera::SetShowFrontPlate(bool pEnable)
{
    ShowFrontplate.Set(pEnable);
}

bool EkzCamera::GetShowFrontPlate() const
{
    return ShowFrontplate.Get();
}

void EkzCamera::SetViewFrustumFrontPlaneMode(EFrontBackPlaneDisplayMode pMode)
{
    // Independent of ShowFrontplate: changing one leaves the other as it was.
    ViewFrustumFrontPlaneMode.Set(pMode);
}

EkzCamera::EFrontBackPlaneDisplayMode EkzCamera::GetViewFrustumFrontPlaneMode() const
{
    return ViewFrustumFrontPlaneMode.Get();
}

void EkzCamera::SetViewFrustumBackPlaneMode(EFrontBackPlaneDisplayMode pMode)
{
    ViewFrustumBackPlaneMode.Set(pMode);
}

EkzCamera::EFrontBackPlaneDisplayMode EkzCamera::GetViewFrustumBackPlaneMode() const
{
    return ViewFrustumBackPlaneMode.Get();
}

void EkzCamera::SetFrontPlaneDistance(double pDistance)
{
    // Stored without clamping and without regard to the near and far planes.
    // FrontPlaneDistanceMode says whether it counts from the interest or from the camera, so
    // changing the mode gives the same number another meaning.
    FrontPlaneDistance.Set(pDistance);
}

double EkzCamera::GetFrontPlaneDistance() const
{
    return FrontPlaneDistance.Get();
}

void EkzCamera::SetFrontPlaneDistanceMode(EFrontBackPlaneDistanceMode pMode)
{
    FrontPlaneDistanceMode.Set(pMode);
}

EkzCamera::EFrontBackPlaneDistanceMode EkzCamera::GetFrontPlaneDistanceMode() const
{
    return FrontPlaneDistanceMode.Get();
}

void EkzCamera::SetBackPlaneDistanceMode(EFrontBackPlaneDistanceMode pMode)
{
    BackPlaneDistanceMode.Set(pMode);
}

EkzCamera::EFrontBackPlaneDistanceMode EkzCamera::GetBackPlaneDistanceMode() const
{
    return BackPlaneDistanceMode.Get();
}

void EkzCamera::SetForegroundOpacity(double pOpacity)
{
    // Passed on as given; unlike the clipping distances, it is not clamped here.
    ForegroundOpacity.Set(pOpacity);
}

double EkzCamera::GetForegroundOpacity() const
{
    return ForegroundOpacity.Get();
}

void EkzCamera::SetBackgroundAlphaTreshold(double pThreshold)
{
    BackgroundAlphaTreshold.Set(pThreshold);
}

double EkzCamera::GetBackgroundAlphaTreshold() const
{
    return BackgroundAlphaTreshold.Get();
}

void EkzCamera::SetViewCameraInterest(bool pEnable)
{
    // The method speaks of the interest and the property of look-at, but they are one switch.
    ViewCameraToLookAt.Set(pEnable);
}

bool EkzCamera::GetViewCameraInterest() const
{
    return ViewCameraToLookAt.Get();
}

void EkzCamera::SetViewNearFarPlanes(bool pEnable)
{
    // Only the display switch; the planes themselves move through SetNearPlane and SetFarPlane.
    ViewFrustumNearFarPlane.Set(pEnable);
}

bool EkzCamera::GetViewNearFarPlanes() const
{
    return ViewFrustumNearFarPlane.Get();
}

void EkzCamera::SetBackPlateFitImage(bool pFitImage)
{
    // The fit, crop, center and keep-ratio switches are independent: none of their setters checks
    // or alters another.
    BackPlateFitImage.Set(pFitImage);
}

bool EkzCamera::GetBackPlateFitImage() const
{
    return BackPlateFitImage.Get();
}

void EkzCamera::SetBackPlateCrop(bool pCrop)
{
    BackPlateCrop.Set(pCrop);
}

bool EkzCamera::GetBackPlateCrop() const
{
    return BackPlateCrop.Get();
}

void EkzCamera::SetBackPlateCenter(bool pCenter)
{
    BackPlateCenter.Set(pCenter);
}

bool EkzCamera::GetBackPlateCenter() const
{
    return BackPlateCenter.Get();
}

void EkzCamera::SetBackPlateKeepRatio(bool pKeepRatio)
{
    BackPlateKeepRatio.Set(pKeepRatio);
}

bool EkzCamera::GetBackPlateKeepRatio() const
{
    return BackPlateKeepRatio.Get();
}

void EkzCamera::SetFrontPlateFitImage(bool pFitImage)
{
    // Separate from the back plate's switch, so both have to be set when the plates should match.
    FrontPlateFitImage.Set(pFitImage);
}

bool EkzCamera::GetFrontPlateFitImage() const
{
    return FrontPlateFitImage.Get();
}

void EkzCamera::SetFrontPlateCrop(bool pCrop)
{
    FrontPlateCrop.Set(pCrop);
}

bool EkzCamera::GetFrontPlateCrop() const
{
    return FrontPlateCrop.Get();
}

void EkzCamera::SetFrontPlateCenter(bool pCenter)
{
    FrontPlateCenter.Set(pCenter);
}

bool EkzCamera::GetFrontPlateCenter() const
{
    return FrontPlateCenter.Get();
}

void EkzCamera::SetFrontPlateKeepRatio(bool pKeepRatio)
{
    FrontPlateKeepRatio.Set(pKeepRatio);
}

bool EkzCamera::GetFrontPlateKeepRatio() const
{
    return FrontPlateKeepRatio.Get();
}

void EkzCamera::SetForegroundTexture(EkzTexture* pTexture)
{
    // The texture is attached to a property and not kept in a pointer member, so
    // GetForegroundTexture has to look it up through the connection.
    ForegroundTexture.Set(pTexture);
}

EkzTexture* EkzCamera::GetForegroundTexture() const
{
    // The lookup below goes to the connection and not through the property's Get, so the read is
    // announced by hand first.
    ForegroundTexture.NotifyGet();
    EkzObject* lSource = ForegroundTexture.GetSrcObject(0);
    // The type is tested before the downcast because the property refers to a general object. No
    // object and an object that is not a texture both give null.
    return lSource && lSource->Is<EkzTexture>() ? static_cast<EkzTexture*>(lSource) : nullptr;
}

void EkzCamera::SetBackgroundFileName(const char* pFileName)
{
    // Kept outside the properties, which is why Copy carries it over by name. The media name is a
    // separate string that this does not update.
    mBackgroundFile = pFileName;
}

const char* EkzCamera::GetBackgroundFileName() const
{
    // Callers have to test for null before using the result as text.
    return OrNull(mBackgroundFile);
}

void EkzCamera::SetBackgroundMediaName(const char* pName)
{
    mBackgroundMedia = pName;
}

const char* EkzCamera::GetBackgroundMediaName() const
{
    return OrNull(mBackgroundMedia);
}

void EkzCamera::SetForegroundFileName(const char* pFileName)
{
    // Setting the name does not touch ForegroundTexture; the two are separate records.
    mForegroundFile = pFileName;
}

const char* EkzCamera::GetForegroundFileName() const
{
    return OrNull(mForegroundFile);
}

void EkzCamera::SetForegroundMediaName(const char* pName)
{
    mForegroundMedia = pName;
}

const char* EkzCamera::GetForegroundMediaName() const
{
    // Null when the name is empty, the same rule as for the other three names.
    return OrNull(mForegroundMedia);
}
