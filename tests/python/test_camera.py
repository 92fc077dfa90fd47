"""The camera, stereo camera and camera switcher wrappers: format, film back, lens, planes,
plates, the view tests and the property members."""
import pytest

import ekz
from ekztables import NOT_CONVERTIBLE

Camera = ekz.EkzCamera
Stereo = ekz.EkzCameraStereo
Switcher = ekz.EkzCameraSwitcher
EType = ekz.EkzNodeAttribute.EType

# Python class of every property member, and the ten whose property names differ.
MEMBER_CLASSES = {
    "EkzPropertyDouble3": "Position UpVector InterestPosition BackgroundColor FrameColor AudioColor",
    "EkzPropertyInteger1": "FrameSamplingCount",
    "EkzPropertyEkzReference": "BackgroundTexture ForegroundTexture",
    "EkzPropertyEAspectRatioMode": "AspectRatioMode", "EkzPropertyEFormat": "CameraFormat",
    "EkzPropertyEApertureMode": "ApertureMode", "EkzPropertyEGateFit": "GateFit",
    "EkzPropertyEApertureFormat": "FilmFormat", "EkzPropertyEFilmRollOrder": "FilmRollOrder",
    "EkzPropertyEFrontBackPlaneDisplayMode": "ViewFrustumBackPlaneMode ViewFrustumFrontPlaneMode",
    "EkzPropertyEFrontBackPlaneDistanceMode": "BackPlaneDistanceMode FrontPlaneDistanceMode",
    "EkzPropertyESafeAreaStyle": "SafeAreaDisplayStyle", "EkzPropertyEProjectionType": "ProjectionType",
    "EkzPropertyEFocusDistanceSource": "FocusSource", "EkzPropertyEAntialiasingMethod": "AntialiasingMethod",
    "EkzPropertyESamplingType": "FrameSamplingType",
    "EkzPropertyBool1": (
        "DisplayTurnTableIcon UseMotionBlur UseRealTimeMotionBlur UseFrameColor ShowName ShowInfoOnMoving "
        "ShowGrid ShowOpticalCenter ShowAzimut ShowTimeCode ShowAudio AutoComputeClipPlanes ViewCameraToLookAt "
        "ViewFrustumNearFarPlane LockMode LockInterestNavigation BackPlateFitImage BackPlateCrop BackPlateCenter "
        "BackPlateKeepRatio ShowBackplate FrontPlateFitImage FrontPlateCrop FrontPlateCenter FrontPlateKeepRatio "
        "ShowFrontplate DisplaySafeArea DisplaySafeAreaOnRender Use2DMagnifierZoom UseRealTimeDOFAndAA "
        "UseDepthOfField UseAntialiasing UseAccumulationBuffer"),
    "EkzPropertyDouble1": (
        "Roll OpticalCenterX OpticalCenterY TurnTable MotionBlurIntensity AspectWidth AspectHeight "
        "PixelAspectRatio FieldOfView FieldOfViewX FieldOfViewY FocalLength NearPlane FarPlane FilmWidth "
        "FilmHeight FilmAspectRatio FilmSqueezeRatio FilmOffsetX FilmOffsetY PreScale FilmTranslateX "
        "FilmTranslateY FilmRollPivotX FilmRollPivotY FilmRollValue BackPlaneDistance FrontPlaneDistance "
        "BackgroundAlphaTreshold BackPlaneOffsetX BackPlaneOffsetY BackPlaneRotation BackPlaneScaleX "
        "BackPlaneScaleY FrontPlaneOffsetX FrontPlaneOffsetY FrontPlaneRotation FrontPlaneScaleX "
        "FrontPlaneScaleY ForegroundOpacity SafeAreaAspectRatio _2DMagnifierZoom _2DMagnifierX _2DMagnifierY "
        "OrthoZoom FocusAngle FocusDistance AntialiasingIntensity"),
}
RENAMED = {
    "MotionBlurIntensity": "Motion Blur Intensity", "FilmFormat": "FilmFormatIndex",
    "AutoComputeClipPlanes": "AutoComputeClipPanes", "BackgroundTexture": "Background Texture",
    "ForegroundTexture": "Foreground Texture", "ForegroundOpacity": "Foreground Opacity",
    "_2DMagnifierZoom": "2D Magnifier Zoom", "_2DMagnifierX": "2D Magnifier X", "_2DMagnifierY": "2D Magnifier Y",
    "ProjectionType": "CameraProjectionType",
}
MEMBERS = {name: cls for cls, names in MEMBER_CLASSES.items() for name in names.split()}


def test_every_property_member_has_its_class_and_property(mgr):
    assert len(MEMBERS) == 105
    camera = Camera.Create(mgr, "camera")
    for name, cls in MEMBERS.items():
        member = getattr(camera, name)
        assert type(member) is getattr(ekz, cls), name
        assert member.IsValid() and member.GetName() == RENAMED.get(name, name)
        assert getattr(camera, name) is member
    assert isinstance(camera.CameraFormat.Get(), Camera.EFormat)


def test_a_member_view_keeps_its_camera_and_can_be_redirected(mgr):
    camera = Camera.Create(mgr, "camera")
    near = camera.NearPlane
    del camera
    camera = near.GetEkzObject()
    camera.NearPlane = camera.FarPlane
    camera.NearPlane.Set(123.0)
    assert camera.FarPlane.Get() == 123.0 and camera.NearPlane.GetName() == "FarPlane"
    with pytest.raises(TypeError) as error:
        camera.FieldOfView = 1.0
    assert str(error.value) == NOT_CONVERTIBLE % ("float", "ekz", "EkzPropertyDouble1")
    with pytest.raises(TypeError):
        camera.Roll = None
    with pytest.raises(TypeError):
        camera.LockMode = camera.Roll
    assert camera.Roll.GetName() == "Roll"


def test_camera_on_a_scene_node_reads_its_setters_through_its_members(mgr):
    scene = ekz.EkzScene.Create(mgr, "scene")
    camera = Camera.Create(scene, "camera")
    node = ekz.EkzNode.Create(scene, "node")
    node.SetNodeAttribute(camera)
    scene.GetRootNode().AddChild(node)
    assert node.GetCamera() is camera and camera.GetAttributeType() is EType.eCamera
    camera.SetFormat(Camera.EFormat.eD1NTSC)
    assert camera.GetFormat() is Camera.EFormat.eD1NTSC and camera.CameraFormat.Get() is Camera.EFormat.eD1NTSC
    camera.SetApertureFormat(Camera.EApertureFormat.e35mmAcademy)
    assert camera.FilmFormat.Get() is Camera.EApertureFormat.e35mmAcademy
    assert camera.GetApertureWidth() == camera.FilmWidth.Get()
    camera.SetAspect(Camera.EAspectRatioMode.eFixedResolution, 800.0, 600.0)
    assert camera.AspectWidth.Get() == 800.0 and camera.AspectHeight.Get() == 600.0
    assert camera.GetFormat() is Camera.EFormat.eCustomFormat
    camera.SetNearPlane(2.5)
    camera.SetFarPlane(250.0)
    assert camera.NearPlane.Get() == 2.5 and camera.FarPlane.Get() == 250.0
    assert (camera.GetNearPlane(), camera.GetFarPlane()) == (2.5, 250.0)
    with pytest.raises(TypeError):
        camera.SetFormat(1)


def test_lens_computations_change_nothing(mgr):
    camera = Camera.Create(mgr, "camera")
    def values():
        return {name: getattr(camera, name).Get() for name in MEMBERS if "Texture" not in name}

    before = {name: tuple(v) if isinstance(v, ekz.EkzDouble3) else v for name, v in values().items()}
    assert camera.ComputeFieldOfView(0.0) == 0.0 and camera.ComputeFocalLength(0.0) == 0.0
    angle = camera.ComputeFieldOfView(35.0)
    assert angle > 0 and camera.ComputeFocalLength(angle) == pytest.approx(35.0)
    assert {name: tuple(v) if isinstance(v, ekz.EkzDouble3) else v for name, v in values().items()} == before


def test_background_names_and_foreground_texture(mgr):
    camera = Camera.Create(mgr, "camera")
    assert camera.GetBackgroundFileName() is None and camera.GetBackgroundMediaName() is None
    camera.SetBackgroundFileName("plate.png")
    camera.SetBackgroundMediaName("clip")
    assert camera.GetBackgroundFileName() == "plate.png" and camera.GetBackgroundMediaName() == "clip"
    camera.SetBackgroundFileName(None)
    camera.SetBackgroundMediaName("")
    assert camera.GetBackgroundFileName() is None and camera.GetBackgroundMediaName() is None
    assert camera.GetForegroundTexture() is None
    texture = ekz.EkzFileTexture.Create(mgr, "texture")
    camera.SetForegroundTexture(texture)
    assert camera.GetForegroundTexture() is texture and type(texture) is ekz.EkzFileTexture
    assert isinstance(camera.ForegroundTexture.Get(), ekz.EkzReference)
    camera.SetForegroundTexture(None)
    assert camera.GetForegroundTexture() is None


def _view_matrices():
    world_to_screen = ekz.EkzMatrix()
    world_to_screen.Set(0, 0, 0.001)
    return world_to_screen, ekz.EkzMatrix()


@pytest.mark.parametrize("point, as_point, as_box", [
    ((50.0, 0.5, 0.0), True, True),
    ((500.0, 0.0, 0.0), False, False),
    ((50.0, 1.0, 0.0), True, False),
    ((50.0, -1.0, 0.0), True, False),
    ((0.5, 0.0, 0.0), False, False),
])
def test_view_tests_of_a_point_and_of_a_box_reduced_to_it(mgr, point, as_point, as_box):
    scene = ekz.EkzScene.Create(mgr, "scene")
    camera = Camera.Create(scene, "camera")
    node = ekz.EkzNode.Create(scene, "node")
    node.SetNodeAttribute(camera)
    scene.GetRootNode().AddChild(node)
    camera.SetNearPlane(1.0)
    camera.SetFarPlane(100.0)
    screen, world_to_camera = _view_matrices()
    p = ekz.EkzVector4(*point)
    assert camera.IsPointInView(screen, world_to_camera, p) is as_point
    assert camera.IsBoundingBoxInView(screen, world_to_camera, p) is as_box


def test_view_tests_refuse_none(mgr):
    camera = Camera.Create(mgr, "camera")
    screen, world_to_camera = _view_matrices()
    with pytest.raises(ValueError):
        camera.IsBoundingBoxInView(screen, world_to_camera, None)
    with pytest.raises(TypeError):
        camera.IsPointInView(screen, world_to_camera, None)
    with pytest.raises(TypeError):
        camera.ComputeWorldToScreen(640, 480, None)
    assert isinstance(camera.ComputeWorldToScreen(640, 480, ekz.EkzAMatrix()), ekz.EkzMatrix)


def test_stereo_rig_and_its_eyes(mgr):
    rig = Stereo.Create(mgr, "rig")
    assert isinstance(rig, Camera) and type(rig.FieldOfView) is ekz.EkzPropertyDouble1
    assert rig.GetAttributeType() is EType.eCameraStereo and Stereo.GetAttributeType(rig) is EType.eCameraStereo
    assert Camera.GetAttributeType(rig) is EType.eCamera
    assert rig.GetClassId() == Stereo.ClassId and Camera.GetClassId(rig) == Camera.ClassId
    assert isinstance(rig.Stereo.Get(), Stereo.EStereoType)
    assert type(rig.PrecompFileName) is ekz.EkzPropertyString and rig.LeftCamera.GetName() == "LeftCamera"
    left, right = Camera.Create(mgr, "left"), Stereo.Create(mgr, "right")
    assert rig.GetLeftCamera() is None
    assert rig.SetLeftCamera(left) is True and rig.SetRightCamera(right) is True
    assert rig.GetLeftCamera() is left and rig.GetRightCamera() is right
    rig.InteraxialSeparation.Set(6.0)
    assert isinstance(rig.GetLeftCameraLocalMatrix(), ekz.EkzAMatrix) and rig.GetRightCameraLocalMatrix() is not None
    assert isinstance(rig.GetLeftCameraGlobalMatrix(), ekz.EkzAMatrix)
    assert isinstance(rig.ReevaluateLeftCameraFilmOffsetX(), float)
    default = Stereo.Create(mgr, "default").InteraxialSeparation.Get()
    rig.Reset()
    assert rig.InteraxialSeparation.Get() == default
    assert rig.SetLeftCamera(None) is True and rig.GetLeftCamera() is None


def test_switcher_index_and_its_member(mgr):
    switcher = Switcher.Create(mgr, "switcher")
    assert switcher.GetAttributeType() is EType.eCameraSwitcher
    switcher.SetDefaultCameraIndex(3)
    assert switcher.GetDefaultCameraIndex() == 3 and switcher.CameraIndex.Get() == 3
    assert switcher.CameraIndex.GetName() == "Camera Index"
    with pytest.raises(OverflowError) as error:
        switcher.SetDefaultCameraIndex(2 ** 40)
    assert str(error.value) == "argument 1 overflowed: value must be in the range -2147483648 to 2147483647"
    assert switcher.GetDefaultCameraIndex() == 3
    rig = Stereo.Create(mgr, "rig")
    assert not (rig == switcher) and rig != switcher


CAMERA_ENUMS = {
    "EAntialiasingMethod": "eAAOversampling eAAHardware",
    "EApertureFormat": ("eCustomAperture e16mmTheatrical eSuper16mm e35mmAcademy e35mmTVProjection e35mmFullAperture "
                        "e35mm185Projection e35mmAnamorphic e70mmProjection eVistaVision eDynaVision eIMAX"),
    "EApertureMode": "eHorizAndVert eHorizontal eVertical eFocalLength",
    "EAspectRatioMode": "eWindowSize eFixedRatio eFixedResolution eFixedWidth eFixedHeight",
    "EFilmRollOrder": "eRotateFirst eTranslateFirst",
    "EFocusDistanceSource": "eFocusSrcCameraInterest eFocusSpecificDistance",
    "EFormat": "eCustomFormat eD1NTSC eNTSC ePAL eD1PAL eHD e640x480 e320x200 e320x240 e128x128 eFullscreen",
    "EFrontBackPlaneDisplayMode": "ePlanesDisabled ePlanesAlways ePlanesWhenMedia",
    "EFrontBackPlaneDistanceMode": "eRelativeToInterest eRelativeToCamera",
    "EGateFit": "eFitNone eFitVertical eFitHorizontal eFitFill eFitOverscan eFitStretch",
    "EPlateDrawingMode": "ePlateBackground ePlateForeground ePlateBackAndFront",
    "EProjectionType": "ePerspective eOrthogonal",
    "ERenderOptionsUsageTime": "eInteractive eOnDemand",
    "ESafeAreaStyle": "eSafeAreaRound eSafeAreaSquare",
    "ESamplingType": "eSamplingUniform eSamplingStochastic",
}


@pytest.mark.parametrize("name, members", sorted(CAMERA_ENUMS.items()))
def test_camera_enumerations_number_their_members_in_order(name, members):
    assert [(m.name, m.value) for m in getattr(Camera, name)] == [(n, i) for i, n in enumerate(members.split())]
