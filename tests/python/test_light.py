"""The light wrapper: its enumerations, property members and shadow texture."""
import pytest

import ekz
from ekztables import NOT_CONVERTIBLE

Light = ekz.EkzLight

MEMBERS = [
    ("LightType", "EkzPropertyEType"), ("CastLight", "EkzPropertyBool1"),
    ("DrawVolumetricLight", "EkzPropertyBool1"), ("DrawGroundProjection", "EkzPropertyBool1"),
    ("DrawFrontFacingVolumetricLight", "EkzPropertyBool1"), ("Color", "EkzPropertyDouble3"),
    ("Intensity", "EkzPropertyDouble1"), ("InnerAngle", "EkzPropertyDouble1"), ("OuterAngle", "EkzPropertyDouble1"),
    ("Fog", "EkzPropertyDouble1"), ("DecayType", "EkzPropertyEDecayType"), ("DecayStart", "EkzPropertyDouble1"),
    ("FileName", "EkzPropertyString"), ("EnableNearAttenuation", "EkzPropertyBool1"),
    ("NearAttenuationStart", "EkzPropertyDouble1"), ("NearAttenuationEnd", "EkzPropertyDouble1"),
    ("EnableFarAttenuation", "EkzPropertyBool1"), ("FarAttenuationStart", "EkzPropertyDouble1"),
    ("FarAttenuationEnd", "EkzPropertyDouble1"), ("CastShadows", "EkzPropertyBool1"),
    ("ShadowColor", "EkzPropertyDouble3"), ("AreaLightShape", "EkzPropertyEAreaLightShape"),
    ("LeftBarnDoor", "EkzPropertyFloat1"), ("RightBarnDoor", "EkzPropertyFloat1"),
    ("TopBarnDoor", "EkzPropertyFloat1"), ("BottomBarnDoor", "EkzPropertyFloat1"),
    ("EnableBarnDoor", "EkzPropertyBool1"),
]


def test_members_are_cached_views_of_the_lights_own_properties(mgr):
    light, other = Light.Create(mgr, "light"), Light.Create(mgr, "other")
    for name, cls in MEMBERS:
        member = getattr(light, name)
        assert type(member) is getattr(ekz, cls) and member.IsValid() and getattr(light, name) is member
    light.Intensity.Set(42.0)
    assert light.Intensity.Get() == 42.0 and other.Intensity.Get() != 42.0
    assert isinstance(light.LightType.Get(), Light.EType)
    assert isinstance(light.DecayType.Get(), Light.EDecayType)
    assert isinstance(light.AreaLightShape.Get(), Light.EAreaLightShape)
    with pytest.raises(TypeError) as error:
        light.LeftBarnDoor = light.Intensity
    assert str(error.value) == NOT_CONVERTIBLE % ("EkzPropertyDouble1", "ekz", "EkzPropertyFloat1")
    with pytest.raises(TypeError):
        light.Color = None


def test_enumerations_hold_their_values():
    assert [(m.name, m.value) for m in Light.EType] == [
        ("ePoint", 0), ("eDirectional", 1), ("eSpot", 2), ("eArea", 3), ("eVolume", 4)]
    assert [m.value for m in Light.EDecayType] == [0, 1, 2, 3]
    assert [m.name for m in Light.EAreaLightShape] == ["eRectangle", "eSphere"]


def test_identity_and_shadow_texture(mgr):
    light = Light.Create(mgr, "light")
    assert Light.Create(None, "x") is None
    assert Light.GetAttributeType(light) is ekz.EkzNodeAttribute.EType.eLight and light.GetClassId() == Light.ClassId
    assert light.GetShadowTexture() is None
    light.SetShadowTexture(None)
    assert light.GetShadowTexture() is None
    texture = ekz.EkzFileTexture.Create(mgr, "shadow")
    light.SetShadowTexture(texture)
    assert light.GetShadowTexture() is texture
    with pytest.raises(TypeError):
        Light()
