"""The node attribute and null wrappers: attribute types, the nodes an attribute serves, the
colour, size and look members and the static names and defaults."""
import pytest

import ekz
from ekztables import NOT_CONVERTIBLE
from freshpython import run_python

Attribute = ekz.EkzNodeAttribute
Null = ekz.EkzNull
EType = ekz.EkzNodeAttribute.EType


def test_attributes_come_back_as_their_own_class(mgr):
    node = ekz.EkzNode.Create(mgr, "n")
    plain, null = Attribute.Create(mgr, "plain"), Null.Create(mgr, "null")
    assert Attribute.Create(None, "x") is None and Null.Create(None, "x") is None
    assert node.AddNodeAttribute(plain) and node.AddNodeAttribute(null)
    assert type(node.GetNodeAttributeByIndex(1)) is Null and node.GetNodeAttributeByIndex(1) is null
    assert type(null.GetNode()) is ekz.EkzNode and null.GetNode() is node


@pytest.mark.parametrize("create, expected", [
    (Attribute.Create, EType.eUnknown), (Null.Create, EType.eNull), (ekz.EkzMesh.Create, EType.eMesh),
    (ekz.EkzCamera.Create, EType.eCamera), (ekz.EkzSkeleton.Create, EType.eSkeleton),
])
def test_the_attribute_type_is_the_objects_own(mgr, create, expected):
    attribute = create(mgr, "a")
    assert attribute.GetAttributeType() is expected
    # Through a class, that class's implementation runs.
    assert Attribute.GetAttributeType(attribute) is EType.eUnknown
    assert Attribute.GetClassId(attribute) == Attribute.ClassId
    assert attribute.GetClassId() == type(attribute).ClassId


def test_the_nodes_an_attribute_serves(mgr):
    null = Null.Create(mgr, "null")
    assert null.GetNodeCount() == 0 and null.GetNode() is None
    first, second = ekz.EkzNode.Create(mgr, "first"), ekz.EkzNode.Create(mgr, "second")
    first.AddNodeAttribute(null)
    second.AddNodeAttribute(null)
    assert null.GetNodeCount() == 2 and null.GetNode(0) is first and null.GetNode(1) is second
    assert null.GetNode(2) is None and null.GetNode(-1) is None


def test_the_null_resets_its_size_and_look(mgr):
    null = Null.Create(mgr, "null")
    assert null.GetSizeDefaultValue() == 100.0 and null.Size.Get() == 100.0
    null.Size.Set(5.0)
    null.Look.Set(0)
    assert null.Size.Get() == 5.0 and null.Look.Get() is Null.ELook.eNone
    null.Reset()
    assert null.Size.Get() == 100.0 and null.Look.Get() is Null.ELook.eCross
    assert type(null.Look) is ekz.EkzPropertyEkzNullELook and type(null.Color) is ekz.EkzPropertyDouble3
    assert null.Color is null.Color and null.Color.GetName() == "Color"


def test_defaults_are_copies_and_read_only(mgr):
    first, second = Attribute.sDefaultColor, Attribute.sDefaultColor
    assert first is not second and first == second and tuple(first) == (0.8, 0.8, 0.8)
    null = Null.Create(mgr, "null")
    for name, value in (("sDefaultColor", first), ("sDefaultSize", 1.0), ("sDefaultLook", Null.ELook.eNone)):
        with pytest.raises(AttributeError):
            setattr(null, name, value)
    assert Null.sDefaultSize == 100.0 and Null.sDefaultLook is Null.ELook.eCross
    assert Attribute.sColor == "Color" and Null.sSize == "Size" and Null.sLook == "Look"


def test_members_take_only_their_own_objects_properties(mgr):
    null, other = Null.Create(mgr, "null"), Null.Create(mgr, "other")
    with pytest.raises(ValueError):
        null.Size = other.Size
    with pytest.raises(TypeError) as error:
        null.Size = 1.0
    assert str(error.value) == NOT_CONVERTIBLE % ("float", "ekz", "EkzPropertyDouble1")
    assert null.Size.GetEkzObject() is null


def test_a_null_compares_by_value_and_not_with_a_camera(mgr):
    first, second = Null.Create(mgr, "a"), Null.Create(mgr, "b")
    camera = ekz.EkzCamera.Create(mgr, "camera")
    assert first == second and not (first == camera) and first != camera
    second.Size.Set(1.0)
    assert first != second


def test_renamed_static_names_reach_later_nulls_only():
    result = run_python("""
        import ekz
        manager = ekz.EkzManager.Create()
        before = ekz.EkzNull.Create(manager, "before")
        before.sSize = "Extent"
        before.sColor = "Tint"
        after = ekz.EkzNull.Create(manager, "after")
        print(ekz.EkzNull.sSize, after.Size.GetName(), before.Size.GetName(), after.Color.GetName(),
              ekz.EkzNodeAttribute.sColor)
        for bad in (None, 5):
            try:
                before.sLook = bad
            except TypeError as error:
                print(str(error).replace(" ", "_"))
        try:
            before.sLook = "a\\x00b"
        except ValueError:
            print("nul")
        print(ekz.EkzNull.sLook)
    """)
    assert result.returncode == 0, result.stderr
    assert result.stdout.split() == [
        "Extent", "Extent", "Size", "Color", "Tint",
        "bytes_or_UTF-8_string_expected_not_'NoneType'", "bytes_or_UTF-8_string_expected_not_'int'", "nul", "Look"]
