"""Typed property handles: each reads a property's value in its own type."""
import pytest

import ekz
from freshpython import run_fresh

P = ekz.EkzProperty
T = ekz.EEkzType


def _date():
    d = ekz.EkzDateTime()
    assert d.fromString("02/03/2004 05:06:07.008")
    return d


def _matrix():
    m = ekz.EkzAMatrix()
    m.SetT(ekz.EkzVector4(1, 2, 3, 1))
    return m


# Data type, the value given to Set, the handle that reads it, and what the read gives.
ROUND_TRIPS = [
    ("EkzBoolDT", True, "EkzPropertyBool1", True),
    ("EkzIntDT", -7, "EkzPropertyInteger1", -7),
    ("EkzEnumDT", 2, "EkzPropertyEnum", 2),
    ("EkzCharDT", -5, "EkzPropertyInteger1", -5),
    ("EkzUCharDT", 200, "EkzPropertyUChar1", b"\xc8"),
    ("EkzShortDT", -300, "EkzPropertyInteger1", -300),
    ("EkzUShortDT", 60000, "EkzPropertyInteger1", 60000),
    ("EkzUIntDT", 70000, "EkzPropertyDouble1", 70000.0),
    ("EkzLongLongDT", -80000, "EkzPropertyInteger1", -80000),
    ("EkzULongLongDT", 90000, "EkzPropertyDouble1", 90000.0),
    ("EkzHalfFloatDT", 1.5, "EkzPropertyFloat1", 1.5),
    ("EkzFloatDT", 0.25, "EkzPropertyFloat1", 0.25),
    ("EkzDoubleDT", 2.5, "EkzPropertyDouble1", 2.5),
    ("EkzDouble2DT", 1.5, "EkzPropertyDouble2", [1.5, 1.5]),
    ("EkzDouble3DT", ekz.EkzDouble3(1, 2, 3), "EkzPropertyDouble3", [1, 2, 3]),
    ("EkzDouble4DT", ekz.EkzDouble4(1, 2, 3, 4), "EkzPropertyDouble4", [1, 2, 3, 4]),
    ("EkzDouble4x4DT", _matrix(), "EkzPropertyXMatrix", _matrix()),
    ("EkzStringDT", "text", "EkzPropertyString", "text"),
    ("EkzTimeDT", ekz.EkzTime(141120000), "EkzPropertyEkzTime", ekz.EkzTime(141120000)),
    ("EkzDateTimeDT", "02/03/2004 05:06:07.008", "EkzPropertyDateTime", _date()),
]


def _read(value):
    if isinstance(value, (ekz.EkzDouble2, ekz.EkzDouble3, ekz.EkzDouble4)):
        return list(value)
    return value


def test_each_value_type_reads_back_what_was_written(mgr):
    obj = ekz.EkzObject.Create(mgr, "all")
    for dt, value, handle, expected in ROUND_TRIPS:
        p = P.Create(obj, getattr(ekz, dt), dt)
        assert p.Set(value), dt
        got = getattr(ekz, handle)(p).Get()
        assert _read(got) == expected, dt
    vec = obj.FindProperty("EkzDouble3DT")
    assert ekz.EkzPropertyDouble1(vec).Get() == 1.0
    assert ekz.EkzPropertyString(vec).Get() == "1.000000,2.000000,3.000000"

    blob = P.Create(obj, ekz.EkzBlobDT, "Blob")
    assert blob.Set("abc")
    got = ekz.EkzPropertyBlob(blob).Get()
    assert isinstance(got, ekz.EkzBlob) and got.Size() == 3 and got.Access().asstring() == b"abc"

    ref = P.Create(obj, ekz.EkzReferenceDT, "Ref")
    first, second = ekz.EkzObject.Create(mgr, "first"), ekz.EkzObject.Create(mgr, "second")
    assert ref.Set(1.0) is False
    assert ref.ConnectSrcObject(first) and ref.ConnectSrcObject(second)
    assert type(ekz.EkzPropertyEkzReference(ref).Get()) is ekz.EkzReference

    dist = P.Create(obj, ekz.EkzDistanceDT, "Dist")
    assert ekz.EkzPropertyDouble1(dist).Get() == 0.0


def test_conversions_on_the_way_out(mgr):
    obj = ekz.EkzObject.Create(mgr, "o")
    number = P.Create(obj, ekz.EkzDoubleDT, "N")
    number.Set(2.5)
    assert list(ekz.EkzPropertyDouble3(number).Get()) == [2.5, 2.5, 2.5]
    assert ekz.EkzPropertyInteger1(number).Get() == 2
    text = P.Create(obj, ekz.EkzStringDT, "S")
    text.Set("abc")
    assert list(ekz.EkzPropertyDouble3(text).Get()) == [0, 0, 0]
    flag = P.Create(obj, ekz.EkzBoolDT, "B")
    flag.Set(1)
    assert ekz.EkzPropertyString(flag).Get() == "true"
    vec = P.Create(obj, ekz.EkzDouble3DT, "V")
    vec.Set(ekz.EkzDouble3(1, 2, 3))
    assert ekz.EkzPropertyBool1(vec).Get() is False
    time = P.Create(obj, ekz.EkzTimeDT, "T")
    time.Set(ekz.EkzTime(141120000 * 3))
    assert ekz.EkzPropertyDouble1(time).Get() == 3.0


def test_invalid_handles_read_the_starting_values():
    assert list(ekz.EkzPropertyDouble3().Get()) == [0, 0, 0]
    assert list(ekz.EkzPropertyDouble2().Get()) == [0, 0]
    assert list(ekz.EkzPropertyDouble4().Get()) == [0, 0, 0, 0]
    assert ekz.EkzPropertyBool1().Get() is False
    assert ekz.EkzPropertyInteger1().Get() == 0 and ekz.EkzPropertyEnum().Get() == 0
    assert ekz.EkzPropertyDouble1().Get() == 0.0 and ekz.EkzPropertyFloat1().Get() == 0.0
    assert ekz.EkzPropertyString().Get() == "" and isinstance(ekz.EkzPropertyString().Get(), ekz.EkzString)
    assert ekz.EkzPropertyXMatrix().Get() == ekz.EkzAMatrix() and ekz.EkzPropertyXMatrix().Get().IsIdentity()
    assert ekz.EkzPropertyUChar1().Get() == b"\x00"
    assert ekz.EkzPropertyEkzTime().Get() == ekz.EkzTime(0)
    assert ekz.EkzPropertyBlob().Get().Size() == 0
    assert ekz.EkzPropertyDateTime().Get() == ekz.EkzDateTime()
    assert type(ekz.EkzPropertyEkzReference().Get()) is ekz.EkzReference
    assert ekz.EkzPropertyEDecayType().Get() is ekz.EkzLight.EDecayType.eNone
    with pytest.raises(TypeError, match=r"Get\(self\)"):
        ekz.EkzPropertyDouble3().Get(1)


# Each handle class with the result its Get names.
RESULTS = {
    "EkzPropertyBlob": "EkzBlob", "EkzPropertyBool1": "bool", "EkzPropertyDateTime": "EkzDateTime",
    "EkzPropertyDouble1": "float", "EkzPropertyDouble2": "EkzDouble2", "EkzPropertyDouble3": "EkzDouble3",
    "EkzPropertyDouble4": "EkzDouble4", "EkzPropertyEnum": "int", "EkzPropertyEkzReference": "EkzReference",
    "EkzPropertyEkzTime": "EkzTime", "EkzPropertyFloat1": "float", "EkzPropertyInteger1": "int",
    "EkzPropertyString": "EkzString", "EkzPropertyUChar1": "bytes", "EkzPropertyXMatrix": "EkzAMatrix",
    "EkzPropertyEAntialiasingMethod": "EkzCamera.EAntialiasingMethod",
    "EkzPropertyEApertureFormat": "EkzCamera.EApertureFormat",
    "EkzPropertyEApertureMode": "EkzCamera.EApertureMode",
    "EkzPropertyEAreaLightShape": "EkzLight.EAreaLightShape",
    "EkzPropertyEAspectRatioMode": "EkzCamera.EAspectRatioMode",
    "EkzPropertyEDecayType": "EkzLight.EDecayType",
    "EkzPropertyEEkzQuatInterpMode": "EEkzQuatInterpMode",
    "EkzPropertyEEkzRotationOrder": "EEkzRotationOrder",
    "EkzPropertyEFilmRollOrder": "EkzCamera.EFilmRollOrder",
    "EkzPropertyEFocusDistanceSource": "EkzCamera.EFocusDistanceSource",
    "EkzPropertyEFormat": "EkzCamera.EFormat",
    "EkzPropertyEFrontBackPlaneDisplayMode": "EkzCamera.EFrontBackPlaneDisplayMode",
    "EkzPropertyEFrontBackPlaneDistanceMode": "EkzCamera.EFrontBackPlaneDistanceMode",
    "EkzPropertyEGateFit": "EkzCamera.EGateFit",
    "EkzPropertyEProjectionType": "EkzCamera.EProjectionType",
    "EkzPropertyESafeAreaStyle": "EkzCamera.ESafeAreaStyle",
    "EkzPropertyESamplingType": "EkzCamera.ESamplingType",
    "EkzPropertyEType": "EkzLight.EType",
    "EkzPropertyEkzControlSetEType": "EkzControlSet.EType",
    "EkzPropertyEkzNullELook": "EkzNull.ELook",
    "EkzPropertyEkzTransformEInheritType": "EkzTransform.EInheritType",
    "EkzPropertyELook": "EkzMarker.ELook",
    "EkzPropertyEkzCameraStereoEStereoType": "EkzCameraStereo.EStereoType",
    "EkzPropertyEkzMediaClipEAccessMode": "EkzMediaClip.EAccessMode",
    "EkzPropertyEkzVideoEInterlaceMode": "EkzVideo.EInterlaceMode",
}
for _name in ["EAutoUser", "EContactBehaviour", "EFingerContactMode", "EFloorPivot", "EFootContactType",
              "EHandContactType", "EHipsTranslationMode", "EOffAutoUser", "EPostureMode", "ERollExtractionMode"]:
    RESULTS["EkzPropertyEkzCharacter" + _name] = "EkzCharacter." + _name


def test_every_handle_class_derives_from_the_property_and_names_its_result():
    for name, result in RESULTS.items():
        cls = getattr(ekz, name)
        assert cls.__bases__ == (P,), name
        assert cls.__doc__ == "%s()\n%s(EkzProperty)\n%s(%s)" % (name, name, name, name)
        assert cls.Get.__doc__ == "Get(self) -> %s" % result
        # Any property wraps in any class; the copy names the same property.
        assert cls(cls()) == cls() and cls(P()) == P()


def test_enum_handles_give_members_even_outside_the_enum(mgr):
    light = ekz.EkzLight.Create(mgr, "l")
    kind = light.FindProperty("LightType")
    typed = ekz.EkzPropertyEType(kind)
    assert typed.Get() is ekz.EkzLight.EType.ePoint
    assert kind.Set(2) and typed.Get() is ekz.EkzLight.EType.eSpot
    assert ekz.EkzPropertyEnum(kind).Get() == 2 and ekz.EkzPropertyInteger1(kind).Get() == 2
    with pytest.raises(TypeError):
        kind.Set(ekz.EkzLight.EType.eArea)
    assert kind.Set(ekz.EkzLight.EType.eArea.value)
    assert kind.Set(42)
    extra = typed.Get()
    assert extra.value == 42 and extra.name == "42" and typed.Get() is extra
    look = ekz.EkzPropertyEkzNullELook(ekz.EkzNull.Create(mgr, "n").FindProperty("Look"))
    assert isinstance(look.Get(), ekz.EkzNull.ELook)


def test_module_enums_of_the_typed_handles():
    assert [(m.name, m.value) for m in ekz.EEkzRotationOrder] == [
        ("eEulerXYZ", 0), ("eEulerXZY", 1), ("eEulerYZX", 2), ("eEulerYXZ", 3), ("eEulerZXY", 4), ("eEulerZYX", 5),
        ("eSphericXYZ", 6)]
    assert [(m.name, m.value) for m in ekz.EEkzQuatInterpMode] == [
        ("eQuatInterpOff", 0), ("eQuatInterpClassic", 1), ("eQuatInterpSlerp", 2), ("eQuatInterpCubic", 3),
        ("eQuatInterpTangentDependent", 4), ("eQuatInterpCount", 5)]
    assert [(m.name, m.value) for m in ekz.EkzTransform.EInheritType] == [
        ("eInheritRrSs", 0), ("eInheritRSrs", 1), ("eInheritRrs", 2)]


def test_the_enum_owners_stand_in_for_their_classes(mgr):
    for cls, base in ((ekz.EkzCamera, ekz.EkzNodeAttribute), (ekz.EkzLight, ekz.EkzNodeAttribute),
                      (ekz.EkzNull, ekz.EkzNodeAttribute), (ekz.EkzNodeAttribute, ekz.EkzObject),
                      (ekz.EkzMarker, ekz.EkzNodeAttribute), (ekz.EkzCameraStereo, ekz.EkzCamera),
                      (ekz.EkzVideo, ekz.EkzMediaClip), (ekz.EkzCharacter, ekz.EkzConstraint),
                      (ekz.EkzConstraint, ekz.EkzObject)):
        assert cls.__bases__ == (base,)
        made = cls.Create(mgr, cls.__name__)
        assert type(made) is cls and made.GetClassId() == cls.ClassId and cls.ClassId is cls.ClassId
        assert type(cls.Create(made, "inside")) is cls and made.GetSrcObjectCount() == 1
        assert cls.Create(None, "x") is None
        with pytest.raises(AttributeError):
            made.ClassId = ekz.EkzClassId()
    # The clip class itself has no allocator.
    assert ekz.EkzMediaClip.__bases__ == (ekz.EkzObject,) and ekz.EkzMediaClip.Create(mgr, "clip") is None
    assert [(m.name, m.value) for m in ekz.EkzCameraStereo.EStereoType] == [
        ("eNone", 0), ("eConverged", 1), ("eOffAxis", 2), ("eParallel", 3)]
    assert [m.value for m in ekz.EkzMarker.ELook] == list(range(11)) and ekz.EkzMarker.ELook.eNone.value == 10
    assert [m.name for m in ekz.EkzCharacter.EFootContactType] == [
        "eFootTypeNormal", "eFootTypeAnkle", "eFootTypeToeBase", "eFootTypeHoof", "eFootContactModeCount"]


def test_typed_copies_of_a_stale_handle_are_deleted_too():
    out = run_fresh("""
        import ekz
        m = ekz.EkzManager.Create()
        light = ekz.EkzLight.Create(m, "l")
        typed = ekz.EkzPropertyEType(light.FindProperty("LightType"))
        again = ekz.EkzPropertyInteger1(typed)
        light.Destroy()
        print(ekz.isdeleted(typed), ekz.isdeleted(again))
        for h in (typed, again):
            try:
                h.Get()
            except RuntimeError:
                print("raised")
        m.Destroy()
    """)
    assert out == ["True", "True", "raised", "raised"]
