"""The global, camera and light settings wrappers: values, producer cameras, shadow planes, the
settings a script constructs and overrides, and what becomes of the Python objects once the
planes move or the scene goes."""
import pytest

import ekz
from ekztables import NOT_INSTANTIABLE
from freshpython import run_checked

Settings = ekz.EkzGlobalSettings
Light = ekz.EkzGlobalLightSettings
Plane = ekz.EkzGlobalLightSettings.ShadowPlane
CameraSettings = ekz.EkzGlobalCameraSettings
Status = ekz.EkzStatus.EStatusCode


@pytest.fixture(name="scene")
def _scene(mgr):
    return ekz.EkzScene.Create(mgr, "scene")


def test_global_settings_values(scene):
    settings = scene.GetGlobalSettings()
    settings.SetAxisSystem(ekz.EkzAxisSystem.OpenGL)
    assert settings.GetAxisSystem() == ekz.EkzAxisSystem.OpenGL
    settings.SetOriginalUpAxis(ekz.EkzAxisSystem.TuvoZUp)
    assert settings.GetOriginalUpAxis() == 2
    settings.SetSystemUnit(ekz.EkzSystemUnit.m)
    settings.SetOriginalSystemUnit(ekz.EkzSystemUnit.Inch)
    assert settings.GetSystemUnit() == ekz.EkzSystemUnit.m
    assert settings.GetOriginalSystemUnit().GetScaleFactor() == 2.54
    settings.SetAmbientColor(ekz.EkzColor(0.1, 0.2, 0.3, 0.5))
    colour = settings.GetAmbientColor()
    assert (colour.mRed, colour.mGreen, colour.mBlue, colour.mAlpha) == (0.1, 0.2, 0.3, 1.0)
    assert settings.SetDefaultCamera(None) is False and settings.SetDefaultCamera("cam") is True
    assert isinstance(settings.GetDefaultCamera(), ekz.EkzString) and str(settings.GetDefaultCamera()) == "cam"
    settings.SetTimeMode(ekz.EkzTime.EMode.eFrames24)
    assert settings.GetTimeMode() is ekz.EkzTime.EMode.eFrames24
    span = ekz.EkzTimeSpan(ekz.EkzTime(10), ekz.EkzTime(20))
    settings.SetTimelineDefaultTimeSpan(span)
    first, second = settings.GetTimelineDefaultTimeSpan(), settings.GetTimelineDefaultTimeSpan()
    assert first is not second and first.GetStop().Get() == 20
    first.SetStop(ekz.EkzTime(99))
    assert settings.GetTimelineDefaultTimeSpan().GetStop().Get() == 20
    with pytest.raises(TypeError):
        settings.SetAxisSystem(None)


class Counting(Settings):
    def __init__(self, *args):
        super().__init__(*args)
        self.asked = 0

    def GetClassId(self):
        self.asked += 1
        return Settings.GetClassId(self)


def test_constructed_settings_are_python_owned_and_consult_overrides(mgr):
    settings = Counting(mgr, "mine")
    assert ekz.ispyowned(settings) and settings.GetName() == "mine"
    clone = settings.Clone()
    assert settings.asked > 0 and type(clone) is Settings and not ekz.ispyowned(clone)
    assert Settings.GetClassId(settings) == Settings.ClassId
    # No properties were made for it: its accessors answer without failing.
    settings.SetTimeMode(ekz.EkzTime.EMode.eFrames24)
    settings.GetAxisSystem()
    settings.Destroy()
    assert ekz.isdeleted(settings)
    with pytest.raises(TypeError):
        Settings(None, "x")


def test_constructed_settings_go_with_their_manager():
    manager = ekz.EkzManager.Create()
    kept, dropped = Counting(manager, "kept"), Counting(manager, "dropped")
    del dropped
    manager.Destroy()
    assert ekz.isdeleted(kept)
    with pytest.raises(RuntimeError):
        kept.Clone()


def test_overrides_naming_another_class_are_refused():
    out = run_checked("""
        import sys
        import ekz
        manager = ekz.EkzManager.Create()
        class Node(ekz.EkzGlobalSettings):
            def GetClassId(self):
                return ekz.EkzNode.ClassId
        class Text(ekz.EkzGlobalSettings):
            def GetClassId(self):
                return "EkzNode"
        class Base(ekz.EkzGlobalSettings):
            def GetClassId(self):
                return ekz.EkzObject.ClassId
        sys.stderr = sys.stdout
        print(Node(manager, "n").Clone(), Text(manager, "t").Clone())
        clone = Base(manager, "b").Clone()
        print(type(clone).__name__)
    """)
    assert "GetClassId() must name EkzGlobalSettings or one of its bases, not EkzNode" in out
    assert "TypeError" in out and out.split()[-3:] == ["None", "None", "EkzObject"]


def test_camera_settings_producer_cameras_and_switcher(scene):
    settings = scene.GlobalCameraSettings()
    assert scene.GlobalCameraSettings() is settings
    settings.CreateProducerCameras()
    getters = [settings.GetCameraProducerPerspective, settings.GetCameraProducerTop, settings.GetCameraProducerBottom,
               settings.GetCameraProducerFront, settings.GetCameraProducerBack, settings.GetCameraProducerRight,
               settings.GetCameraProducerLeft]
    cameras = [get() for get in getters]
    assert all(type(c) is ekz.EkzCamera and settings.IsProducerCamera(c) for c in cameras)
    assert cameras[1].GetNode().GetName() == ekz.EKZSDK_CAMERA_TOP
    assert not settings.IsProducerCamera(None) and not settings.IsProducerCamera(ekz.EkzCamera.Create(scene, "c"))
    status = ekz.EkzStatus()
    assert settings.SetDefaultCamera(None, status) is False and status.GetCode() is Status.eInvalidParameter
    assert settings.SetDefaultCamera("") is False
    assert settings.SetDefaultCamera(ekz.EKZSDK_CAMERA_TOP) and settings.GetDefaultCamera() == "Producer Top"
    settings.SetDefaultViewingMode(CameraSettings.EViewingMode.eXRay)
    settings.RestoreDefaultSettings()
    assert settings.GetDefaultCamera() == "Producer Perspective"
    assert settings.GetDefaultViewingMode() is CameraSettings.EViewingMode.eStandard
    assert settings.GetCameraSwitcher() is None
    first = ekz.EkzCameraSwitcher.Create(scene, "first")
    ekz.EkzNode.Create(scene, "switcher").SetNodeAttribute(first)
    settings.SetCameraSwitcher(first)
    assert settings.GetCameraSwitcher() is first
    settings.SetCameraSwitcher(None)
    assert ekz.isdeleted(first) and settings.GetCameraSwitcher() is None
    settings.DestroyProducerCameras()
    assert all(ekz.isdeleted(c) for c in cameras) and settings.GetCameraProducerTop() is None
    with pytest.raises(TypeError) as error:
        CameraSettings()
    assert str(error.value) == NOT_INSTANTIABLE % ("ekz", "EkzGlobalCameraSettings")


def test_light_settings_values_and_a_copy_that_shares_them(scene):
    light = scene.GlobalLightSettings()
    copy = Light(light)
    assert copy is not light and not ekz.isdeleted(copy)
    copy.SetFogDensity(0.5)
    assert light.GetFogDensity() == 0.5
    light.SetFogEnable(True)
    light.SetFogMode(Light.EFogMode.eExponential)
    assert copy.GetFogEnable() and copy.GetFogMode() is Light.EFogMode.eExponential
    Light(copy).SetFogEnd(50.0)
    light.SetFogStart(80.0)
    assert light.GetFogEnd() == 50.0 and light.GetFogStart() == 50.0
    light.SetShadowIntensity(500.0)
    assert copy.GetShadowIntensity() == 300.0
    copy.SetFogColor(ekz.EkzColor(1.0, 0.0, 0.0, 0.25))
    assert light.GetFogColor().mAlpha == 0.25
    with pytest.raises(TypeError):
        Light(None)
    with pytest.raises(TypeError):
        Light()


def test_shadow_planes_are_views_of_the_stored_planes(scene):
    light = scene.GlobalLightSettings()
    plane = Plane()
    assert plane.mEnable is True and tuple(plane.mOrigin) == (0, 0, 0, 0) and tuple(plane.mNormal) == (0, 1, 0, 0)
    assert plane.mNormal is plane.mNormal
    plane.mNormal.Set(0.0, 0.0, 1.0, 0.0)
    assert tuple(Plane(plane).mNormal) == (0, 0, 1, 0)
    light.AddShadowPlane(plane)
    stored = light.GetShadowPlane(0)
    assert stored is not plane and stored is light.GetShadowPlane(0) and not ekz.ispyowned(stored)
    stored.mEnable = False
    stored.mOrigin = ekz.EkzVector4(1.0, 2.0, 3.0)
    assert light.GetShadowPlane(0).mEnable is False and light.GetShadowPlane(0).mOrigin[1] == 2.0
    status = ekz.EkzStatus()
    for index in (-1, light.GetShadowPlaneCount()):
        assert light.GetShadowPlane(index) is None
        assert light.GetShadowPlane(index, status) is None and status.GetCode() is Status.eIndexOutOfRange
    with pytest.raises(TypeError):
        light.AddShadowPlane(None)


@pytest.mark.parametrize("change", [
    lambda scene, light: light.AddShadowPlane(Plane()),
    lambda scene, light: ekz.EkzGlobalLightSettings(light).AddShadowPlane(Plane()),
    lambda scene, light: light.RemoveAllShadowPlanes(),
    lambda scene, light: scene.Clear(),
])
def test_planes_handed_out_go_when_the_plane_list_changes(scene, change):
    light = scene.GlobalLightSettings()
    light.AddShadowPlane(Plane())
    plane = light.GetShadowPlane(0)
    normal = plane.mNormal
    change(scene, light)
    assert ekz.isdeleted(plane) and ekz.isdeleted(normal)
    with pytest.raises(RuntimeError):
        plane.mEnable = True
    with pytest.raises(RuntimeError):
        normal.Set(1.0, 0.0, 0.0, 0.0)
    assert not ekz.isdeleted(light)


def test_destroying_the_scene_leaves_every_settings_wrapper_deleted():
    out = run_checked("""
        import ekz
        manager = ekz.EkzManager.Create()
        scene = ekz.EkzScene.Create(manager, "scene")
        cameras = scene.GlobalCameraSettings()
        cameras.CreateProducerCameras()
        switcher = ekz.EkzCameraSwitcher.Create(scene, "switcher")
        ekz.EkzNode.Create(scene, "switcher node").SetNodeAttribute(switcher)
        cameras.SetCameraSwitcher(switcher)
        light = scene.GlobalLightSettings()
        light.SetFogEnable(True)
        light.SetFogDensity(0.25)
        light.AddShadowPlane(ekz.EkzGlobalLightSettings.ShadowPlane())
        light.AddShadowPlane(ekz.EkzGlobalLightSettings.ShadowPlane())
        copy = ekz.EkzGlobalLightSettings(light)
        copy_of_copy = ekz.EkzGlobalLightSettings(copy)
        planes = [light.GetShadowPlane(0), copy.GetShadowPlane(1)]
        views = [planes[0].mOrigin, planes[1].mNormal]

        class Mine(ekz.EkzGlobalSettings):
            asked = 0
            def GetClassId(self):
                Mine.asked += 1
                return ekz.EkzGlobalSettings.ClassId

        mine = Mine(manager, "mine")
        clone = mine.Clone(ekz.EkzObject.ECloneType.eDeepClone, scene)
        print(Mine.asked > 0, type(clone).__name__, copy_of_copy.GetFogDensity())
        settings = scene.GetGlobalSettings()
        perspective = cameras.GetCameraProducerPerspective()
        scene.Destroy()
        wrappers = [cameras, light, copy, copy_of_copy, settings, switcher, clone] + planes + views
        print(all(ekz.isdeleted(w) for w in wrappers), ekz.isdeleted(mine))
        for wrapper in (light, copy, cameras):
            try:
                wrapper.GetFogDensity() if wrapper is not cameras else wrapper.GetDefaultCamera()
            except RuntimeError:
                print("deleted")
        del mine
        manager.Destroy()
        print(ekz.isdeleted(perspective))
    """)
    assert out.split() == ["True", "EkzGlobalSettings", "0.25", "True", "False", "deleted", "deleted", "deleted", "True"]
