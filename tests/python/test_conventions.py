"""What every wrapped class shares: argument conversion, errors, ownership, identity, and the
Python objects of library objects that the library destroyed."""
import enum
import gc

import pytest

import ekz
from freshpython import run_python as run_script


# Identity and ownership.

def test_a_library_object_reached_twice_is_the_same_python_object(manager):
    parent = ekz.EkzObject.Create(manager, "parent")
    child = ekz.EkzObject.Create(parent, "child")
    assert parent.GetSrcObject(0) is child
    assert parent.GetSrcObject(0) is parent.GetSrcObject(0)
    assert child.RootProperty is child.RootProperty


def test_a_member_keeps_its_owner_alive(manager):
    obj = ekz.EkzObject.Create(manager, "obj")
    root = obj.RootProperty
    owner_id = id(obj)
    del obj
    gc.collect()
    assert id(root.GetEkzObject()) == owner_id
    assert root.GetEkzObject().GetName() == "obj"


def test_a_value_result_is_a_new_python_owned_copy_each_time(manager):
    obj = ekz.EkzObject.Create(manager, "obj")
    first, second = obj.GetClassId(), obj.GetClassId()
    assert first is not second and first == second
    assert ekz.ispyowned(first)
    assert not ekz.ispyowned(obj)


def test_dropping_the_python_object_leaves_the_library_object(manager):
    parent = ekz.EkzObject.Create(manager, "parent")
    ekz.EkzObject.Create(parent, "child")
    gc.collect()
    again = parent.GetSrcObject(0)
    assert again.GetName() == "child"


def test_the_runtime_delete_of_a_reference_leaves_the_library_object(manager):
    parent = ekz.EkzObject.Create(manager, "parent")
    child = ekz.EkzScene.Create(parent, "child")
    ekz.delete(child)
    assert ekz.isdeleted(child)
    again = parent.GetSrcObject(0)
    assert again is not child and type(again) is ekz.EkzScene and again.GetName() == "child"
    parent.Destroy(True)
    assert ekz.isdeleted(again)


def test_ownership_follows_the_way_an_instance_was_made():
    made_by_python = ekz.EkzManager()
    made_by_library = ekz.EkzManager.Create()
    try:
        assert ekz.ispyowned(made_by_python) and ekz.ispycreated(made_by_python)
        assert not ekz.ispyowned(made_by_library) and not ekz.ispycreated(made_by_library)
    finally:
        made_by_library.Destroy()
        del made_by_python


# Argument conversion and errors.

def test_overload_mismatch_lists_every_signature_with_its_reason(manager):
    with pytest.raises(TypeError) as error:
        ekz.EkzObject.Create(1, "x")
    assert str(error.value) == (
        "arguments did not match any overloaded call:\n"
        "  Create(EkzManager, str): argument 1 has unexpected type 'int'\n"
        "  Create(EkzObject, str): argument 1 has unexpected type 'int'")


INT_RANGE = "argument 1 overflowed: value must be in the range -2147483648 to 2147483647"


@pytest.mark.parametrize("args, error_type, message", [
    ((1.5,), TypeError, "GetDataType(self, int): argument 1 has unexpected type 'float'"),
    (("1",), TypeError, "GetDataType(self, int): argument 1 has unexpected type 'str'"),
    ((), TypeError, "GetDataType(self, int): not enough arguments"),
    ((1, 2), TypeError, "GetDataType(self, int): too many arguments"),
    ((2 ** 31,), OverflowError, INT_RANGE),
    ((-2 ** 31 - 1,), OverflowError, INT_RANGE),
])
def test_single_signature_argument_errors(manager, args, error_type, message):
    with pytest.raises(error_type) as error:
        manager.GetDataType(*args)
    assert type(error.value) is error_type
    assert str(error.value) == message


def test_unsigned_parameters_have_their_own_range(manager):
    obj = ekz.EkzObject.Create(manager, "obj")
    for value in (-1, 2 ** 32):
        with pytest.raises(OverflowError) as error:
            obj.SetAllObjectFlags(value)
        assert str(error.value) == "argument 1 overflowed: value must be in the range 0 to 4294967295"
    obj.SetAllObjectFlags(2 ** 32 - 1)
    assert obj.GetAllObjectFlags() == 2 ** 32 - 1


def test_a_bool_parameter_takes_any_integer(manager):
    obj = ekz.EkzObject.Create(manager, "obj")
    selected = ekz.EkzObject.EObjectFlag.eSelected
    for value, expected in ((2 ** 40, True), (0, False), (5, True), (False, False), (True, True)):
        obj.SetObjectFlags(selected, value)
        assert obj.GetObjectFlags(selected) is expected, value
    with pytest.raises(TypeError):
        obj.SetObjectFlags(selected, "yes")


def test_a_constructor_names_a_keyword_it_was_given():
    with pytest.raises(TypeError) as error:
        ekz.EkzManager(pName=1)
    assert str(error.value) == "EkzManager(): 'pName' is not a valid keyword argument"


def test_unbound_call_needs_an_instance_of_the_class(manager):
    with pytest.raises(TypeError) as error:
        ekz.EkzManager.GetDataTypeCount(1)
    assert "first argument of unbound method must have type 'EkzManager'" in str(error.value)
    assert ekz.EkzManager.GetDataTypeCount(manager) == manager.GetDataTypeCount()


def test_keyword_arguments_are_refused(manager):
    with pytest.raises(TypeError):
        manager.GetDataType(pIndex=0)


def test_text_goes_to_the_library_as_utf8(manager):
    obj = ekz.EkzObject.Create(manager, "K\u00f6ln")
    assert obj.GetName() == "K\u00f6ln"
    obj.SetName(b"bytes")
    assert obj.GetName() == "bytes"


def test_non_ascii_text_for_a_library_string_is_an_encoding_error(manager):
    obj = ekz.EkzObject.Create(manager, "obj")
    obj.SetNameSpace("space")
    with pytest.raises(UnicodeEncodeError):
        obj.SetNameSpace("K\u00f6ln")


def test_none_is_taken_only_where_the_library_takes_no_object(manager):
    obj = ekz.EkzObject.Create(manager, "obj")
    assert obj.ConnectSrcObject(None) is False
    with pytest.raises(TypeError):
        obj.ConnectSrcProperty(None)


def test_enum_parameters_take_only_members_of_their_enum(manager):
    obj = ekz.EkzObject.Create(manager, "obj")
    assert obj.GetObjectFlags(ekz.EkzObject.EObjectFlag.eSelected) is False
    with pytest.raises(TypeError):
        obj.GetObjectFlags(8)
    with pytest.raises(TypeError):
        obj.GetObjectFlags(ekz.EEkzType.eEkzBool)


def test_class_scoped_enums_are_plain_enums():
    flag = ekz.EkzObject.EObjectFlag
    assert issubclass(flag, enum.Enum) and not issubclass(flag, enum.IntEnum)
    assert flag.__qualname__ == "EkzObject.EObjectFlag"
    assert ekz.EkzObject.ECloneType.eReferenceClone.value == 1


def test_docstrings_are_the_signatures():
    assert ekz.EkzManager.__doc__ == "EkzManager()"
    assert ekz.EkzObject.__doc__ is None
    assert ekz.EkzObject.Create.__doc__ == (
        "Create(EkzManager, str) -> EkzObject\nCreate(EkzObject, str) -> EkzObject")
    assert ekz.EkzObject.Destroy.__doc__ == "Destroy(self, bool = False)"
    # Optional objects show as their class.
    assert ekz.EkzManager.CreateNewObjectFromClassId.__doc__ == (
        "CreateNewObjectFromClassId(self, EkzClassId, str, EkzObject = None, EkzObject = None) -> EkzObject")
    assert ekz.EkzObject.Clone.__doc__ == (
        "Clone(self, EkzObject.ECloneType = EkzObject.ECloneType.eDeepClone, EkzObject = None, voidptr = None)"
        " -> EkzObject")


def test_no_docstring_shows_generated_parameter_names_or_typing_forms():
    import re
    for cls in [v for v in vars(ekz).values() if isinstance(v, ekz.wrappertype)]:
        docs = [cls.__doc__] + [getattr(getattr(cls, name, None), "__doc__", None)
                                for name in dir(cls) if not name.startswith("__")]
        for doc in filter(None, docs):
            if not isinstance(doc, str):
                continue
            assert not re.search(r"[(,] ?\w+: ", doc), (cls, doc)
            assert "typing." not in doc and "*a" not in doc, (cls, doc)


def test_an_address_parameter_takes_none_and_refuses_text(manager):
    obj = ekz.EkzObject.Create(manager, "obj")
    clone = obj.Clone(ekz.EkzObject.ECloneType.eDeepClone, None, None)
    assert type(clone) is ekz.EkzObject and clone.GetName() == "obj"
    with pytest.raises(TypeError) as error:
        obj.Clone(ekz.EkzObject.ECloneType.eDeepClone, None, "text")
    assert str(error.value).endswith("argument 3 has unexpected type 'str'")


def test_a_class_without_constructor_cannot_be_instantiated():
    with pytest.raises(TypeError) as error:
        ekz.EkzObject()
    assert str(error.value) == "ekz.EkzObject cannot be instantiated"


def test_deleting_a_wrapped_variable_raises_instead_of_crashing(manager):
    obj = ekz.EkzObject.Create(manager, "obj")
    with pytest.raises(AttributeError):
        del obj.ClassId
    with pytest.raises(AttributeError):
        del obj.RootProperty
    assert obj.RootProperty.IsValid()
    assert ekz.EkzObject.ClassId.GetName() == "EkzObject"


# Python objects of library objects that the library destroyed.

def assert_deleted(wrapper):
    assert ekz.isdeleted(wrapper)
    with pytest.raises(RuntimeError) as error:
        wrapper.GetName()
    assert "has been deleted" in str(error.value)


def test_destroy_marks_the_python_object_deleted(manager):
    obj = ekz.EkzObject.Create(manager, "obj")
    root = obj.RootProperty
    obj.Destroy()
    assert_deleted(obj)
    # The handle inside the object went with it.
    assert ekz.isdeleted(root)
    with pytest.raises(RuntimeError):
        root.IsValid()
    with pytest.raises(RuntimeError):
        obj.Destroy()


@pytest.mark.parametrize("owner_class", ["EkzScene", "EkzObject"])
def test_objects_destroyed_with_their_owner_are_marked_deleted(manager, owner_class):
    owner = getattr(ekz, owner_class).Create(manager, "owner")
    member = ekz.EkzObject.Create(owner, "member")
    grand = ekz.EkzObject.Create(member, "grand")
    other = ekz.EkzObject.Create(manager, "other")
    owner.Destroy(True)
    for wrapper in (owner, member, grand):
        assert_deleted(wrapper)
    assert other.GetName() == "other"


def test_destroying_a_manager_marks_it_and_its_objects_deleted():
    manager = ekz.EkzManager.Create()
    objects = [ekz.EkzObject.Create(manager, "o%d" % i) for i in range(3)]
    scene = ekz.EkzScene.Create(manager, "scene")
    manager.Destroy()
    assert ekz.isdeleted(manager)
    with pytest.raises(RuntimeError):
        manager.GetDataTypeCount()
    for obj in objects + [scene]:
        assert_deleted(obj)


def test_dropping_a_python_owned_manager_deletes_its_objects():
    manager = ekz.EkzManager()
    obj = ekz.EkzObject.Create(manager, "obj")
    del manager
    gc.collect()
    assert_deleted(obj)


def test_a_new_object_at_a_freed_address_gets_its_own_python_object(manager):
    # Freed blocks are reused: the map must not hand the old Python object out again.
    seen = []
    for i in range(20):
        scene = ekz.EkzScene.Create(manager, "scene%d" % i)
        seen.append(scene)
        scene.Destroy()
        obj = ekz.EkzObject.Create(manager, "obj%d" % i)
        assert type(obj) is ekz.EkzObject
        assert obj.GetName() == "obj%d" % i
        assert all(obj is not old for old in seen)
        obj.Destroy()


def test_python_error_survives_a_destruction_during_its_handling(manager):
    obj = ekz.EkzObject.Create(manager, "obj")
    with pytest.raises(KeyError):
        try:
            raise KeyError("pending")
        finally:
            obj.Destroy()
    assert ekz.isdeleted(obj)


# Memory exhaustion inside a wrapped call.

MEMORY_SCRIPT = """
import resource, ekz
manager = ekz.EkzManager.Create()
# Bytes reach the library as they stand: the only large block asked for is the library's copy.
big = b"x" * (256 << 20)
with open("/proc/self/statm") as f:
    used = int(f.read().split()[0]) * resource.getpagesize()
soft, hard = resource.getrlimit(resource.RLIMIT_AS)
resource.setrlimit(resource.RLIMIT_AS, (used + (96 << 20), hard))
results = []
for call in (lambda: ekz.EkzObject.Create(manager, big), lambda: ekz.EkzString(big)):
    try:
        call()
        results.append("no error")
    except MemoryError:
        results.append("MemoryError")
resource.setrlimit(resource.RLIMIT_AS, (soft, hard))
del big
obj = ekz.EkzObject.Create(manager, "after")
results.append(obj.GetName())
manager.Destroy()
print(" ".join(results))
"""


def test_memory_exhaustion_in_a_wrapped_call_raises_memory_error():
    result = run_script(MEMORY_SCRIPT)
    assert result.returncode == 0, result.stderr
    assert result.stdout.split() == ["MemoryError", "MemoryError", "after"]


EXIT_SCRIPT = """
import ekz
kept = ekz.EkzManager.Create()
objects = [ekz.EkzObject.Create(kept, "kept%d" % i) for i in range(3)]
owned = ekz.EkzManager()
owned_objects = [ekz.EkzScene.Create(owned, "owned%d" % i) for i in range(3)]
class Mine(ekz.EkzManager):
    def __dtor__(self):
        print("dtor at exit")
mine = Mine()
ekz.EkzObject.Create(mine, "in mine")
print("leaving")
"""


def test_the_interpreter_exits_cleanly_with_library_objects_alive():
    result = run_script(EXIT_SCRIPT)
    assert result.returncode == 0, result.stderr
    assert result.stdout.splitlines()[0] == "leaving"
    assert "Traceback" not in result.stderr
