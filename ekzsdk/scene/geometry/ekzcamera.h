#ifndef EKZSDK_SCENE_GEOMETRY_EKZCAMERA_H
#define EKZSDK_SCENE_GEOMETRY_EKZCAMERA_H

#include "ekzsdk/core/base/ekzstring.h"
#include "ekzsdk/core/ekzproperty.h"
#include "ekzsdk/core/base/ekztime.h"
#include "ekzsdk/core/math/ekzaffinematrix.h"
#include "ekzsdk/core/math/ekzmatrix.h"
#include "ekzsdk/core/math/ekzvector4.h"
#include "ekzsdk/scene/geometry/ekznodeattribute.h"

class EkzTexture;

// The attribute of a camera node: projection, film back, lens, output resolution, clipping
// planes, the plates drawn behind and in front of the view, and the depth-of-field,
// antialiasing and motion-blur settings. Nearly everything is an animatable property so that
// files and curves reach it by name; film sizes and offsets are in inches, focal lengths in
// millimetres, angles in degrees.
class EkzCamera : public EkzNodeAttribute
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);

    static EkzCamera* Create(EkzManager* pManager, const char* pName);
    // Connected to the container as its source; null without a container or its manager.
    static EkzCamera* Create(EkzObject* pContainer, const char* pName);

    // Every enumeration holds any int, as the properties that store them do: a value read from
    // a file is no preset but stays well defined.
    enum EProjectionType : int
    {
        ePerspective = 0,
        eOrthogonal = 1
    };

    // Output resolution presets.
    enum EFormat : int
    {
        eCustomFormat = 0,
        eD1NTSC = 1,
        eNTSC = 2,
        ePAL = 3,
        eD1PAL = 4,
        eHD = 5,
        e640x480 = 6,
        e320x200 = 7,
        e320x240 = 8,
        e128x128 = 9,
        eFullscreen = 10
    };

    enum EAspectRatioMode : int
    {
        eWindowSize = 0,
        eFixedRatio = 1,
        eFixedResolution = 2,
        eFixedWidth = 3,
        eFixedHeight = 4
    };

    // Film-back presets.
    enum EApertureFormat : int
    {
        eCustomAperture = 0,
        e16mmTheatrical = 1,
        eSuper16mm = 2,
        e35mmAcademy = 3,
        e35mmTVProjection = 4,
        e35mmFullAperture = 5,
        e35mm185Projection = 6,
        e35mmAnamorphic = 7,
        e70mmProjection = 8,
        eVistaVision = 9,
        eDynaVision = 10,
        eIMAX = 11
    };

    // Which film dimension the field of view is measured across, or the focal length alone.
    enum EApertureMode : int
    {
        eHorizAndVert = 0,
        eHorizontal = 1,
        eVertical = 2,
        eFocalLength = 3
    };

    enum EGateFit : int
    {
        eFitNone = 0,
        eFitVertical = 1,
        eFitHorizontal = 2,
        eFitFill = 3,
        eFitOverscan = 4,
        eFitStretch = 5
    };

    enum EFilmRollOrder : int
    {
        eRotateFirst = 0,
        eTranslateFirst = 1
    };

    enum EFrontBackPlaneDisplayMode : int
    {
        ePlanesDisabled = 0,
        ePlanesAlways = 1,
        ePlanesWhenMedia = 2
    };

    enum EFrontBackPlaneDistanceMode : int
    {
        eRelativeToInterest = 0,
        eRelativeToCamera = 1
    };

    enum ESafeAreaStyle : int
    {
        eSafeAreaRound = 0,
        eSafeAreaSquare = 1
    };

    enum EFocusDistanceSource : int
    {
        eFocusSrcCameraInterest = 0,
        eFocusSpecificDistance = 1
    };

    enum EAntialiasingMethod : int
    {
        eAAOversampling = 0,
        eAAHardware = 1
    };

    enum ESamplingType : int
    {
        eSamplingUniform = 0,
        eSamplingStochastic = 1
    };

    enum EPlateDrawingMode : int
    {
        ePlateBackground = 0,
        ePlateForeground = 1,
        ePlateBackAndFront = 2
    };

    enum ERenderOptionsUsageTime : int
    {
        eInteractive = 0,
        eOnDemand = 1
    };

    // "Camera".
    EkzStringList GetTypeFlags() const override;
    EType GetAttributeType() const override;
    // The name, the property values and the four plate names of another camera; nothing
    // unless Copyable.
    EkzObject& Copy(const EkzObject& pObject) override;
    // Every property back to the class default and the remembered up direction to +Y; the
    // plate names stay.
    void Reset();

    // Resolution and aspect.

    // A preset fixes the resolution and pixel ratio, then the previous aspect mode is given
    // its meaning again; a value that is no preset only selects the custom format.
    void SetFormat(EFormat pFormat);
    EFormat GetFormat() const;
    // Mode-dependent minimums keep the dimensions usable; the format becomes custom.
    void SetAspect(EAspectRatioMode pRatioMode, double pWidth, double pHeight);
    EAspectRatioMode GetAspectRatioMode() const;
    // Clamped to the property's limits; a new ratio makes the format custom.
    void SetPixelRatio(double pRatio);
    double GetPixelRatio() const;
    // The pixel ratio that shows pWidth x pHeight on a screen of ratio pScreenRatio; a zero
    // dimension counts as 1.
    double ComputePixelRatio(unsigned int pWidth, unsigned int pHeight, double pScreenRatio) const;

    // Clipping planes. Each is clamped to its limits and pushes the other one along so that
    // near never passes far.
    void SetNearPlane(double pDistance);
    double GetNearPlane() const;
    void SetFarPlane(double pDistance);
    double GetFarPlane() const;

    // Film back.

    // A preset sets the film size and squeeze; any other value selects the custom aperture.
    // The film aspect ratio follows in both cases.
    void SetApertureFormat(EApertureFormat pFormat);
    EApertureFormat GetApertureFormat() const;
    void SetApertureMode(EApertureMode pMode);
    EApertureMode GetApertureMode() const;
    // In inches, at least 0.0001; a change makes the aperture custom.
    void SetApertureWidth(double pWidth);
    double GetApertureWidth() const;
    void SetApertureHeight(double pHeight);
    double GetApertureHeight() const;
    void SetSqueezeRatio(double pRatio);
    double GetSqueezeRatio() const;

    // Lens: the angle across the film dimension the aperture mode picks, and back. Both give
    // 0 for 0.
    double ComputeFieldOfView(double pFocalLength) const;
    double ComputeFocalLength(double pAngleOfView) const;

    // Plates.
    void SetShowFrontPlate(bool pEnable);
    bool GetShowFrontPlate() const;
    void SetViewFrustumFrontPlaneMode(EFrontBackPlaneDisplayMode pMode);
    EFrontBackPlaneDisplayMode GetViewFrustumFrontPlaneMode() const;
    void SetViewFrustumBackPlaneMode(EFrontBackPlaneDisplayMode pMode);
    EFrontBackPlaneDisplayMode GetViewFrustumBackPlaneMode() const;
    void SetFrontPlaneDistance(double pDistance);
    double GetFrontPlaneDistance() const;
    void SetFrontPlaneDistanceMode(EFrontBackPlaneDistanceMode pMode);
    EFrontBackPlaneDistanceMode GetFrontPlaneDistanceMode() const;
    void SetBackPlaneDistanceMode(EFrontBackPlaneDistanceMode pMode);
    EFrontBackPlaneDistanceMode GetBackPlaneDistanceMode() const;
    void SetForegroundOpacity(double pOpacity);
    double GetForegroundOpacity() const;
    void SetBackgroundAlphaTreshold(double pThreshold);
    double GetBackgroundAlphaTreshold() const;
    void SetViewCameraInterest(bool pEnable);
    bool GetViewCameraInterest() const;
    void SetViewNearFarPlanes(bool pEnable);
    bool GetViewNearFarPlanes() const;
    void SetBackPlateFitImage(bool pFitImage);
    bool GetBackPlateFitImage() const;
    void SetBackPlateCrop(bool pCrop);
    bool GetBackPlateCrop() const;
    void SetBackPlateCenter(bool pCenter);
    bool GetBackPlateCenter() const;
    void SetBackPlateKeepRatio(bool pKeepRatio);
    bool GetBackPlateKeepRatio() const;
    void SetFrontPlateFitImage(bool pFitImage);
    bool GetFrontPlateFitImage() const;
    void SetFrontPlateCrop(bool pCrop);
    bool GetFrontPlateCrop() const;
    void SetFrontPlateCenter(bool pCenter);
    bool GetFrontPlateCenter() const;
    void SetFrontPlateKeepRatio(bool pKeepRatio);
    bool GetFrontPlateKeepRatio() const;

    // Replaces whatever "Foreground Texture" refers to; null leaves it empty. Nothing changes
    // when the camera refuses the change.
    void SetForegroundTexture(EkzTexture* pTexture);
    // Null when what it refers to is no texture.
    EkzTexture* GetForegroundTexture() const;

    // The media and file names of the plates, kept outside the properties. Null when empty.
    void SetBackgroundFileName(const char* pFileName);
    const char* GetBackgroundFileName() const;
    void SetBackgroundMediaName(const char* pName);
    const char* GetBackgroundMediaName() const;
    void SetForegroundFileName(const char* pFileName);
    const char* GetForegroundFileName() const;
    void SetForegroundMediaName(const char* pName);
    const char* GetForegroundMediaName() const;

    // Placement and view computations. Camera space looks along +X.

    // The node's global translation (w 0), or "Position" (w 1) without a node.
    EkzVector4 EvaluatePosition(const EkzTime& pTime = EKZSDK_TIME_INFINITE);
    // The look-at target's global translation, a point one unit along the viewing axis of a node
    // with animated rotation, or "InterestPosition".
    EkzVector4 EvaluateLookAtPosition(const EkzTime& pTime = EKZSDK_TIME_INFINITE);
    // A unit up direction with "Roll" applied; it is remembered, so that the next evaluation
    // turns it over rather than flipping it.
    EkzVector4 EvaluateUpDirection(const EkzVector4& pCameraPosition, const EkzVector4& pLookAtPosition,
                                   const EkzTime& pTime = EKZSDK_TIME_INFINITE);
    // The projection for a viewport of pWidth x pHeight pixels; pHeight's flag measures the
    // perspective's angle across the height. The identity for an empty viewport or film, clipping
    // planes that leave no depth, no focal length, or an orthogonal zoom of 0.
    EkzMatrix ComputeProjectionMatrix(int pWidth, int pHeight, bool pVertical = true) const;
    // Projection x rotation onto the viewing axis x camera matrix; the identity when the
    // projection is.
    EkzMatrix ComputeWorldToScreen(int pWidth, int pHeight, const EkzAMatrix& pWorldToCamera) const;
    // The unit direction from the far plane towards the near plane through a viewport pixel;
    // (0, 0, 0, 0) for a viewport of no width or height. Updates the remembered up direction.
    EkzVector4 ComputeScreenToWorld(float pX, float pY, float pWidth, float pHeight,
                                    const EkzTime& pTime = EKZSDK_TIME_INFINITE);
    // False only when all eight corners lie beyond one and the same side of the view volume.
    bool IsBoundingBoxInView(const EkzMatrix& pWorldToScreen, const EkzMatrix& pWorldToCamera,
                             const EkzVector4 pPoints[8]) const;
    // Between the clipping planes and inside the screen square, bounds included.
    bool IsPointInView(const EkzMatrix& pWorldToScreen, const EkzMatrix& pWorldToCamera,
                       const EkzVector4& pPoint) const;

    // Properties.
    EkzPropertyT<EkzDouble3> Position;
    EkzPropertyT<EkzDouble3> UpVector;
    EkzPropertyT<EkzDouble3> InterestPosition;
    EkzPropertyT<double> Roll;
    EkzPropertyT<double> OpticalCenterX;
    EkzPropertyT<double> OpticalCenterY;
    EkzPropertyT<EkzDouble3> BackgroundColor;
    EkzPropertyT<double> TurnTable;
    EkzPropertyT<bool> DisplayTurnTableIcon;
    EkzPropertyT<bool> UseMotionBlur;
    EkzPropertyT<bool> UseRealTimeMotionBlur;
    EkzPropertyT<double> MotionBlurIntensity;
    EkzPropertyT<EAspectRatioMode> AspectRatioMode;
    EkzPropertyT<double> AspectWidth;
    EkzPropertyT<double> AspectHeight;
    EkzPropertyT<double> PixelAspectRatio;
    EkzPropertyT<EApertureMode> ApertureMode;
    EkzPropertyT<EGateFit> GateFit;
    EkzPropertyT<double> FieldOfView;
    EkzPropertyT<double> FieldOfViewX;
    EkzPropertyT<double> FieldOfViewY;
    EkzPropertyT<double> FocalLength;
    EkzPropertyT<EFormat> CameraFormat;
    EkzPropertyT<bool> UseFrameColor;
    EkzPropertyT<EkzDouble3> FrameColor;
    EkzPropertyT<bool> ShowName;
    EkzPropertyT<bool> ShowInfoOnMoving;
    EkzPropertyT<bool> ShowGrid;
    EkzPropertyT<bool> ShowOpticalCenter;
    EkzPropertyT<bool> ShowAzimut;
    EkzPropertyT<bool> ShowTimeCode;
    EkzPropertyT<bool> ShowAudio;
    EkzPropertyT<EkzDouble3> AudioColor;
    EkzPropertyT<double> NearPlane;
    EkzPropertyT<double> FarPlane;
    EkzPropertyT<bool> AutoComputeClipPlanes;
    EkzPropertyT<double> FilmWidth;
    EkzPropertyT<double> FilmHeight;
    EkzPropertyT<double> FilmAspectRatio;
    EkzPropertyT<double> FilmSqueezeRatio;
    EkzPropertyT<EApertureFormat> FilmFormat;
    EkzPropertyT<double> FilmOffsetX;
    EkzPropertyT<double> FilmOffsetY;
    EkzPropertyT<double> PreScale;
    EkzPropertyT<double> FilmTranslateX;
    EkzPropertyT<double> FilmTranslateY;
    EkzPropertyT<double> FilmRollPivotX;
    EkzPropertyT<double> FilmRollPivotY;
    EkzPropertyT<double> FilmRollValue;
    EkzPropertyT<EFilmRollOrder> FilmRollOrder;
    EkzPropertyT<bool> ViewCameraToLookAt;
    EkzPropertyT<bool> ViewFrustumNearFarPlane;
    EkzPropertyT<EFrontBackPlaneDisplayMode> ViewFrustumBackPlaneMode;
    EkzPropertyT<double> BackPlaneDistance;
    EkzPropertyT<EFrontBackPlaneDistanceMode> BackPlaneDistanceMode;
    EkzPropertyT<EFrontBackPlaneDisplayMode> ViewFrustumFrontPlaneMode;
    EkzPropertyT<double> FrontPlaneDistance;
    EkzPropertyT<EFrontBackPlaneDistanceMode> FrontPlaneDistanceMode;
    EkzPropertyT<bool> LockMode;
    EkzPropertyT<bool> LockInterestNavigation;
    EkzPropertyT<bool> BackPlateFitImage;
    EkzPropertyT<bool> BackPlateCrop;
    EkzPropertyT<bool> BackPlateCenter;
    EkzPropertyT<bool> BackPlateKeepRatio;
    EkzPropertyT<double> BackgroundAlphaTreshold;
    EkzPropertyT<double> BackPlaneOffsetX;
    EkzPropertyT<double> BackPlaneOffsetY;
    EkzPropertyT<double> BackPlaneRotation;
    EkzPropertyT<double> BackPlaneScaleX;
    EkzPropertyT<double> BackPlaneScaleY;
    EkzPropertyT<bool> ShowBackplate;
    EkzPropertyT<EkzObject*> BackgroundTexture;
    EkzPropertyT<bool> FrontPlateFitImage;
    EkzPropertyT<bool> FrontPlateCrop;
    EkzPropertyT<bool> FrontPlateCenter;
    EkzPropertyT<bool> FrontPlateKeepRatio;
    EkzPropertyT<bool> ShowFrontplate;
    EkzPropertyT<double> FrontPlaneOffsetX;
    EkzPropertyT<double> FrontPlaneOffsetY;
    EkzPropertyT<double> FrontPlaneRotation;
    EkzPropertyT<double> FrontPlaneScaleX;
    EkzPropertyT<double> FrontPlaneScaleY;
    EkzPropertyT<EkzObject*> ForegroundTexture;
    EkzPropertyT<double> ForegroundOpacity;
    EkzPropertyT<bool> DisplaySafeArea;
    EkzPropertyT<bool> DisplaySafeAreaOnRender;
    EkzPropertyT<ESafeAreaStyle> SafeAreaDisplayStyle;
    EkzPropertyT<double> SafeAreaAspectRatio;
    EkzPropertyT<bool> Use2DMagnifierZoom;
    EkzPropertyT<double> _2DMagnifierZoom;
    EkzPropertyT<double> _2DMagnifierX;
    EkzPropertyT<double> _2DMagnifierY;
    EkzPropertyT<EProjectionType> ProjectionType;
    EkzPropertyT<double> OrthoZoom;
    EkzPropertyT<bool> UseRealTimeDOFAndAA;
    EkzPropertyT<bool> UseDepthOfField;
    EkzPropertyT<EFocusDistanceSource> FocusSource;
    EkzPropertyT<double> FocusAngle;
    EkzPropertyT<double> FocusDistance;
    EkzPropertyT<bool> UseAntialiasing;
    EkzPropertyT<double> AntialiasingIntensity;
    EkzPropertyT<EAntialiasingMethod> AntialiasingMethod;
    EkzPropertyT<bool> UseAccumulationBuffer;
    EkzPropertyT<int> FrameSamplingCount;
    EkzPropertyT<ESamplingType> FrameSamplingType;

protected:
    EkzCamera(EkzManager& pManager, const char* pName);
    ~EkzCamera() override;
    void ConstructProperties(bool pForceSet) override;

    EkzString mBackgroundMedia;
    EkzString mBackgroundFile;
    EkzString mForegroundMedia;
    EkzString mForegroundFile;
    // What the last up-direction evaluation answered, so that the next one does not flip.
    EkzVector4 mPreviousUp;

private:
    // The allocator constructs through the root class.
    friend class EkzObject;
};

#endif
