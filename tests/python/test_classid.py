"""EkzClassId and EkzDataType as a script sees them, with the refusals that protect the registry."""

import pytest

import ekz
from freshpython import run_fresh

T = ekz.EEkzType


def test_empty_class_id_answers_neutral_values():
    empty = ekz.EkzClassId()
    assert not empty.IsValid()
    assert empty.GetName() == "" and empty.GetEkzFileTypeName(True) == ""
    assert empty.GetEkzFileSubTypeName() == "" and empty.GetObjectTypePrefix() == ""
    assert empty.GetInstanceRef() == 0 and empty.ClassInstanceIncRef() == 0 and empty.ClassInstanceDecRef() == 0
    assert not empty.GetParent().IsValid()
    assert empty == ekz.EkzClassId() and not (empty != ekz.EkzClassId())
    empty.SetObjectTypePrefix("Nothing::")
    empty.Destroy()
    assert not empty.IsValid()


def test_empty_class_id_is_no_class(mgr):
    empty = ekz.EkzClassId()
    assert empty != ekz.EkzObject.ClassId
    assert not empty.Is(ekz.EkzObject.ClassId)
    assert empty.Create(mgr, "x", None) is None


def test_inheritance_between_registered_classes(mgr):
    node = mgr.FindClass("EkzNode")
    base = ekz.EkzObject.ClassId
    assert node.Is(base) and node.Is(node)
    assert not base.Is(node)
    assert node.GetParent() == base
    assert not base.GetParent().IsValid()


def test_parent_is_a_new_handle_each_time(mgr):
    node = mgr.FindClass("EkzNode")
    first, second = node.GetParent(), node.GetParent()
    assert first is not second and first == second


def test_copies_designate_the_same_record(mgr):
    original = mgr.FindClass("EkzNode")
    copy = ekz.EkzClassId(original)
    assert copy == original and copy is not original
    assert copy.GetName() == "EkzNode"


def test_file_names_and_prefix_of_a_class(mgr):
    node = mgr.FindClass("EkzNode")
    assert isinstance(node.GetEkzFileTypeName(), str)
    assert node.GetEkzFileTypeName(True) != "" or node.GetEkzFileTypeName() == ""
    assert isinstance(node.GetEkzFileSubTypeName(), str)
    old = node.GetObjectTypePrefix()
    node.SetObjectTypePrefix("PyTest::")
    try:
        assert node.GetObjectTypePrefix() == "PyTest::"
    finally:
        node.SetObjectTypePrefix(old)


def test_class_create_makes_an_unregistered_object(mgr):
    obj = ekz.EkzObject.ClassId.Create(mgr, "loose", None)
    try:
        assert isinstance(obj, ekz.EkzObject) and obj.GetName() == "loose"
    finally:
        obj.Destroy()
    with pytest.raises(TypeError):
        ekz.EkzObject.ClassId.Create(None, "x", None)


def test_registered_class_id_cannot_be_destroyed(mgr):
    node = mgr.FindClass("EkzNode")
    with pytest.raises(RuntimeError):
        node.Destroy()
    with pytest.raises(RuntimeError):
        ekz.EkzObject.ClassId.Destroy()
    # The registry is untouched: the class still makes objects.
    assert node.IsValid() and mgr.FindClass("EkzNode") == node
    assert mgr.CreateNewObjectFromClassId(node, "still") is not None


def test_class_id_copy_after_the_last_manager_designates_nothing():
    # The records go with the last manager of the process: a fresh interpreter is sure to have it.
    out = run_fresh("""
        import ekz
        manager = ekz.EkzManager.Create()
        kept = manager.FindClass("EkzNode")
        criteria_source = ekz.EkzClassId(kept)
        manager.Destroy()
        print(kept.IsValid(), repr(kept.GetName()), kept.Is(kept), kept.GetInstanceRef())
        print(ekz.EkzCriteria.ObjectType(criteria_source) is not None)
    """)
    assert out == ["False", "''", "False", "0", "True"]


def test_class_id_is_read_only_through_an_instance(mgr):
    obj = ekz.EkzObject.Create(mgr, "o")
    with pytest.raises(AttributeError):
        obj.ClassId = ekz.EkzClassId()
    with pytest.raises(AttributeError):
        del obj.ClassId
    assert ekz.EkzObject.ClassId.IsValid()
    assert obj.GetClassId() == ekz.EkzObject.ClassId


def test_class_id_variable_is_one_cached_object(mgr):
    assert ekz.EkzObject.ClassId is ekz.EkzObject.ClassId
    obj = ekz.EkzObject.Create(mgr, "o")
    assert obj.ClassId is ekz.EkzObject.ClassId


def test_class_id_comparison_with_other_types():
    assert not (ekz.EkzClassId() == 1)
    assert ekz.EkzClassId() != "x"


def test_default_data_type_is_invalid():
    dt = ekz.EkzDataType()
    assert not dt.Valid() and dt.GetName() == "" and dt.GetType() is T.eEkzUndefined
    assert dt == ekz.EkzDataType() and dt.Is(ekz.EkzDataType())
    dt.Destroy()
    assert not dt.Valid()


def test_created_data_types(mgr):
    mine = ekz.EkzDataType.Create("MyType", T.eEkzDouble)
    derived = ekz.EkzDataType.Create("MyDerived", mine)
    try:
        assert mine.Valid() and mine.GetName() == "MyType" and mine.GetType() is T.eEkzDouble
        assert mine != ekz.EkzDoubleDT and not mine.Is(ekz.EkzDoubleDT)
        assert derived.Valid() and derived.GetName() == "MyDerived" and not mine.Is(derived)
        assert mine == ekz.EkzDataType(mine)
        # Not registered: the manager does not find it by name.
        assert not mgr.GetDataTypeFromName("MyType").Valid()
    finally:
        derived.Destroy()
        assert not derived.Valid()
        mine.Destroy()
        assert not mine.Valid()


def test_created_data_type_can_be_destroyed_without_a_manager():
    dt = ekz.EkzDataType.Create("Loose", T.eEkzInt)
    assert dt.Valid() and dt.GetType() is T.eEkzInt
    dt.Destroy()
    assert not dt.Valid()


@pytest.mark.parametrize("source", ["constant", "lookup", "registered"])
def test_data_types_of_the_library_cannot_be_destroyed(mgr, source):
    if source == "constant":
        dt = ekz.EkzBoolDT
    elif source == "lookup":
        dt = mgr.GetDataTypeFromName("Vector")
    else:
        dt = mgr.CreateDataType("PyRegisteredType", T.eEkzInt)
    with pytest.raises(RuntimeError):
        dt.Destroy()
    assert dt.Valid()
    assert ekz.EkzBoolDT.GetName() == "Bool"


def test_data_type_from_enum_is_a_copy(mgr):
    dt = ekz.EkzGetDataTypeFromEnum(T.eEkzBool)
    assert dt == ekz.EkzBoolDT and dt is not ekz.EkzBoolDT
    assert not ekz.EkzGetDataTypeFromEnum(T.eEkzTypeCount).Valid()
    assert ekz.EkzGetDataTypeNameForIO(ekz.EkzBoolDT) != ""
    with pytest.raises(TypeError):
        ekz.EkzGetDataTypeFromEnum(9)
    with pytest.raises(TypeError):
        ekz.EkzGetDataTypeNameForIO(None)


def test_enum_members_have_the_library_values():
    assert T.eEkzBool.value == 9 and T(9) is T.eEkzBool
    assert T.eEkzTypeCount.value == 24 and len(T) == 25
    assert T.eEkzBool != 9
    assert not hasattr(ekz, "eEkzBool")


def test_data_type_comparison_with_other_types():
    assert not (ekz.EkzDataType() == 0)
    assert ekz.EkzDataType() != None  # noqa: E711


def test_instance_count_can_only_be_lowered_by_what_python_added(mgr):
    cls = mgr.FindClass("EkzNode")
    start = cls.GetInstanceRef()
    with pytest.raises(RuntimeError):
        cls.ClassInstanceDecRef()
    assert cls.GetInstanceRef() == start
    assert cls.ClassInstanceIncRef() == start + 1
    # Another handle on the same record may take it back.
    assert ekz.EkzClassId(cls).ClassInstanceDecRef() == start
    with pytest.raises(RuntimeError):
        cls.ClassInstanceDecRef()
    assert cls.GetInstanceRef() == start


def methods_of(cls):
    dir(cls)
    return sorted(n for n, v in cls.__dict__.items() if not n.startswith("_") and "method" in type(v).__name__)


def test_the_classes_have_exactly_their_methods():
    assert methods_of(ekz.EkzClassId) == sorted([
        "IsValid", "GetName", "GetParent", "Is", "GetEkzFileTypeName", "GetEkzFileSubTypeName",
        "GetObjectTypePrefix", "SetObjectTypePrefix", "GetInstanceRef", "ClassInstanceIncRef",
        "ClassInstanceDecRef", "Create", "Destroy"])
    assert methods_of(ekz.EkzDataType) == sorted(["Create", "Destroy", "GetName", "GetType", "Is", "Valid"])
    assert ekz.EkzDataType.Create.__doc__.splitlines() == [
        "Create(str, EEkzType) -> EkzDataType", "Create(str, EkzDataType) -> EkzDataType"]


# The predefined data types, in the order the module adds them.
DATA_TYPE_CONSTANTS = """
EkzActionDT EkzAliasDT EkzBlobDT EkzBoolDT EkzCameraIndexDT EkzCharDT EkzCharPtrDT EkzColor3DT EkzColor4DT
EkzCompoundDT EkzConeAngleDT EkzDateTimeDT EkzDistanceDT EkzDouble2DT EkzDouble3DT EkzDouble4DT EkzDouble4x4DT
EkzDoubleDT EkzEnumDT EkzEventDT EkzFieldOfViewDT EkzFieldOfViewXDT EkzFieldOfViewYDT EkzFloatDT EkzFogDT
EkzHSBDT EkzHalfFloatDT EkzIKReachRotationDT EkzIKReachTranslationDT EkzIntDT EkzIntensityDT
EkzLayerElementBinormalDT EkzLayerElementCreaseDT EkzLayerElementHoleDT EkzLayerElementMaterialDT
EkzLayerElementNormalDT EkzLayerElementPolygonGroupDT EkzLayerElementSmoothingDT EkzLayerElementTangentDT
EkzLayerElementTextureDT EkzLayerElementUVDT EkzLayerElementUndefinedDT EkzLayerElementUserDataDT
EkzLayerElementVertexColorDT EkzLayerElementVisibilityDT EkzLocalQuaternionDT EkzLocalRotationDT
EkzLocalScalingDT EkzLocalTranslationDT EkzLongLongDT EkzLookAtDT EkzMaterialAmbientDT
EkzMaterialAmbientFactorDT EkzMaterialBumpDT EkzMaterialCommonFactorDT EkzMaterialCommonTextureDT
EkzMaterialDiffuseDT EkzMaterialDiffuseFactorDT EkzMaterialDisplacementDT EkzMaterialEmissiveDT
EkzMaterialEmissiveFactorDT EkzMaterialNormalMapDT EkzMaterialReflectionDT EkzMaterialReflectionFactorDT
EkzMaterialShininessDT EkzMaterialSpecularDT EkzMaterialSpecularFactorDT EkzMaterialTransparencyFactorDT
EkzMaterialTransparentColorDT EkzMaterialVectorDisplacementDT EkzOcclusionDT EkzOpticalCenterXDT
EkzOpticalCenterYDT EkzOrientationDT EkzPresetsDT EkzQuaternionDT EkzRealDT EkzReferenceDT
EkzReferenceObjectDT EkzReferencePropertyDT EkzRollDT EkzRotationDT EkzRotationMatrixDT EkzScalingDT
EkzScalingMatrixDT EkzScalingUVDT EkzShapeDT EkzShortDT EkzStatisticsDT EkzStringDT EkzStringListDT
EkzTextLineDT EkzTextureRotationDT EkzTimeCodeDT EkzTimeDT EkzTimeWarpDT EkzTransformMatrixDT EkzTranslationDT
EkzTranslationMatrixDT EkzTranslationUVDT EkzUCharDT EkzUIntDT EkzULongLongDT EkzUShortDT EkzUndefinedDT
EkzUnitsDT EkzUrlDT EkzVisibilityDT EkzVisibilityInheritanceDT EkzWarningDT EkzWebDT EkzWeightDT EkzXRefUrlDT
""".split()


def test_module_has_every_predefined_data_type_constant(mgr):
    assert len(DATA_TYPE_CONSTANTS) == 113
    for name in DATA_TYPE_CONSTANTS:
        constant = getattr(ekz, name)
        assert isinstance(constant, ekz.EkzDataType), name
        assert constant.Valid() == (name != "EkzUndefinedDT"), name
    assert sorted(n for n in dir(ekz) if n.startswith("Ekz") and n.endswith("DT")) == sorted(DATA_TYPE_CONSTANTS)
    # Bound to the library's objects, not copies made at import.
    assert ekz.EkzBoolDT is ekz.EkzBoolDT and not ekz.ispyowned(ekz.EkzBoolDT)
    assert mgr.GetDataTypeFromName("Bool") == ekz.EkzBoolDT


def test_copies_of_a_destroyed_data_type_read_as_invalid(mgr):
    original = ekz.EkzDataType.Create("Doomed", T.eEkzFloat)
    copy = ekz.EkzDataType(original)
    original.Destroy()
    assert not copy.Valid() and copy.GetName() == "" and copy.GetType() is T.eEkzUndefined
    assert copy == ekz.EkzDataType() and copy == original
    derived = ekz.EkzDataType.Create("FromDoomed", copy)
    assert derived.Valid() and derived.GetName() == "FromDoomed"
    derived.Destroy()
    # Destroying the stale copy frees nothing a second time.
    copy.Destroy()
    assert not copy.Valid()


def test_data_types_kept_past_the_last_manager_read_as_invalid():
    out = run_fresh("""
        import ekz
        manager = ekz.EkzManager.Create()
        kept = [manager.GetDataTypeFromName("Bool"), manager.GetDataType(0),
                manager.CreateDataType("PyKept", ekz.EEkzType.eEkzInt), ekz.EkzDataType(ekz.EkzDoubleDT)]
        taken = manager.CreateDataType("Bool", ekz.EEkzType.eEkzBool)
        mine = ekz.EkzDataType.Create("Mine", ekz.EEkzType.eEkzInt)
        manager.Destroy()
        print(all(not k.Valid() and k.GetName() == "" for k in kept))
        print(mine.Valid(), taken.Valid())
        mine.Destroy()
        taken.Destroy()
        again = ekz.EkzManager.Create()
        print(ekz.EkzBoolDT.GetName(), again.GetDataTypeFromName("Bool").Valid())
        again.Destroy()
    """)
    assert out == ["True", "True", "True", "Bool", "True"]
