"""The module entry: what importing ekz puts in its namespace, and the module functions."""
import enum
import importlib.util
import os
import sys

import pytest

import ekz
from freshpython import run_checked as run_script
from ekztables import (DATA_TYPE_CONSTANTS, MODULE_ENUMS, MODULE_FUNCTIONS, NESTED_CLASSES, PERIPHERALS,
                       RUNTIME_FUNCTIONS, RUNTIME_TYPES, STRING_CONSTANTS, TYPE_SYNONYMS)


def test_runtime_functions_and_types_are_module_attributes():
    for name in RUNTIME_FUNCTIONS:
        assert callable(getattr(ekz, name)), name
    for name in RUNTIME_TYPES:
        assert isinstance(getattr(ekz, name), type), name
    assert issubclass(ekz.wrapper, ekz.simplewrapper)
    assert isinstance(ekz.wrapper, ekz.wrappertype)


def test_runtime_version_constants_are_the_compiled_in_runtime():
    assert ekz.SIP_VERSION == 0x060707
    assert ekz.SIP_VERSION_STR == "6.7.7"


def test_module_has_no_docstring_and_no_separate_runtime_module():
    assert ekz.__doc__ is None
    assert not hasattr(ekz, "__path__")
    assert importlib.util.find_spec("ekz.sip") is None if hasattr(ekz, "__path__") else True


def test_voidptr_round_trip():
    assert int(ekz.voidptr(1234)) == 1234


def test_module_functions_have_their_signatures_as_docstrings():
    present = [name for name in MODULE_FUNCTIONS if hasattr(ekz, name)]
    assert "EkzGetSystemTempPath" in present
    for name in present:
        assert getattr(ekz, name).__doc__ == MODULE_FUNCTIONS[name], name


def test_module_enums_are_plain_enums_with_their_members():
    for name, members in MODULE_ENUMS.items():
        if not hasattr(ekz, name):
            continue
        cls = getattr(ekz, name)
        assert issubclass(cls, enum.Enum) and not issubclass(cls, enum.IntEnum), name
        assert [(m.name, m.value) for m in cls] == members, name
    assert hasattr(ekz, "EEkzType")


def test_enum_member_is_reached_through_its_class_and_is_not_an_int():
    assert ekz.EEkzType.eEkzBool.value == 9
    assert ekz.EEkzType(9) is ekz.EEkzType.eEkzBool
    assert ekz.EEkzType.eEkzBool != 9
    with pytest.raises(AttributeError):
        ekz.eEkzBool


def test_module_has_no_plain_integer_constants():
    ints = [name for name, value in vars(ekz).items()
            if isinstance(value, int) and not isinstance(value, bool) and not name.startswith("SIP_")]
    assert ints == []


def test_string_constants():
    for name, value in STRING_CONSTANTS.items():
        assert getattr(ekz, name) == value, name
    assert ekz.IOSROOT == "IOSRoot"
    assert ekz.EXP_EKZ_PASSWORD == "Export|AdvOptGrp|Ekz|Password"


def test_type_synonyms_are_not_module_attributes():
    for name in TYPE_SYNONYMS:
        assert not hasattr(ekz, name), name


def test_nested_classes_are_attributes_of_their_scope_only():
    for outer, inner in NESTED_CLASSES:
        assert not hasattr(ekz, inner) or not isinstance(getattr(ekz, inner), ekz.wrappertype)
        if hasattr(ekz, outer):
            assert isinstance(getattr(getattr(ekz, outer), inner), type)


def test_wrapped_classes_belong_to_the_module():
    classes = [value for value in vars(ekz).values() if isinstance(value, ekz.wrappertype)]
    assert ekz.EkzObject in classes and ekz.EkzManager in classes
    for cls in classes:
        if cls in (ekz.wrapper, ekz.simplewrapper):
            continue
        assert cls.__module__ == "ekz", cls
        arrays = ("BoolArray", "IntArray", "DoubleArray", "LockAccessStatus")
        assert cls.__name__.startswith(("Ekz", "HEkz")) or cls.__name__ in arrays, cls


def test_data_type_constants_exist_in_order_and_are_not_owned_by_python():
    present = [name for name in vars(ekz) if name in set(DATA_TYPE_CONSTANTS)]
    assert sorted(present) == sorted(DATA_TYPE_CONSTANTS)
    for name in DATA_TYPE_CONSTANTS:
        constant = getattr(ekz, name)
        assert isinstance(constant, ekz.EkzDataType), name
        assert not ekz.ispyowned(constant), name


def test_import_runs_no_library_code_and_data_types_follow_the_managers():
    out = run_script(
        "import ekz\n"
        "print(repr(ekz.EkzBoolDT.GetName()), ekz.EkzBoolDT.GetType().name)\n"
        "m = ekz.EkzManager.Create()\n"
        "print(repr(ekz.EkzBoolDT.GetName()), ekz.EkzBoolDT.GetType().name)\n"
        "print(repr(ekz.EkzUndefinedDT.GetName()), ekz.EkzUndefinedDT.GetType().name)\n"
        "m.Destroy()\n"
        "print(repr(ekz.EkzBoolDT.GetName()), ekz.EkzBoolDT.GetType().name)\n")
    assert out.splitlines() == [
        "'' eEkzUndefined",
        "'Bool' eEkzBool",
        "'' eEkzUndefined",
        "'' eEkzUndefined",
    ]


@pytest.mark.skipif(not hasattr(ekz, "EkzGetDataTypeFromEnum"), reason="data-type functions not wrapped yet")
def test_data_type_from_enum():
    manager = ekz.EkzManager.Create()
    try:
        double = ekz.EkzGetDataTypeFromEnum(ekz.EEkzType.eEkzDouble)
        assert double == ekz.EkzDoubleDT
        assert ekz.ispyowned(double)
        assert ekz.EkzGetDataTypeFromEnum(ekz.EEkzType.eEkzTypeCount) == ekz.EkzUndefinedDT
        with pytest.raises(TypeError):
            ekz.EkzGetDataTypeFromEnum(9)
        assert isinstance(ekz.EkzGetDataTypeNameForIO(ekz.EkzDoubleDT), str)
        with pytest.raises(TypeError):
            ekz.EkzGetDataTypeNameForIO(None)
    finally:
        manager.Destroy()


def test_system_temp_path_set_and_cleared(tmp_path):
    default = str(ekz.EkzGetSystemTempPath())
    assert isinstance(ekz.EkzGetSystemTempPath(), ekz.EkzString)
    try:
        folder = str(tmp_path) + "/"
        assert ekz.EkzSetSystemTempPath(folder) is None
        assert str(ekz.EkzGetSystemTempPath()) == folder
        # An over-long path is refused by the library without a report.
        ekz.EkzSetSystemTempPath("/" + "x" * 300)
        assert str(ekz.EkzGetSystemTempPath()) == folder
    finally:
        ekz.EkzSetSystemTempPath(None)
    assert str(ekz.EkzGetSystemTempPath()) == default


def test_current_work_path_changes_and_failures_leave_it(tmp_path):
    before = os.getcwd()
    try:
        assert ekz.EkzSetCurrentWorkPath(str(tmp_path)) is None
        assert os.path.realpath(str(ekz.EkzGetCurrentWorkPath())) == os.path.realpath(str(tmp_path))
        assert os.path.realpath(os.getcwd()) == os.path.realpath(str(tmp_path))
        ekz.EkzSetCurrentWorkPath(str(tmp_path / "missing"))
        ekz.EkzSetCurrentWorkPath(None)
        assert os.path.realpath(os.getcwd()) == os.path.realpath(str(tmp_path))
    finally:
        os.chdir(before)


def test_application_directory_is_the_interpreters_folder():
    folder = str(ekz.EkzGetApplicationDirectory())
    assert os.path.realpath(folder) == os.path.dirname(os.path.realpath(sys.executable))


@pytest.mark.parametrize("call, message", [
    (lambda: ekz.EkzSetSystemTempPath(1), "EkzSetSystemTempPath(str): argument 1 has unexpected type 'int'"),
    (lambda: ekz.EkzGetSystemTempPath(1), "EkzGetSystemTempPath(): too many arguments"),
    (lambda: ekz.EkzSetCurrentWorkPath(), "EkzSetCurrentWorkPath(str): not enough arguments"),
])
def test_module_function_argument_errors(call, message):
    with pytest.raises(TypeError) as error:
        call()
    assert str(error.value) == message


def test_module_functions_take_no_keyword_arguments():
    with pytest.raises(TypeError):
        ekz.EkzSetSystemTempPath(pPath="folder")


def test_the_hello_example_runs_and_cleans_up():
    example = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "examples", "hello.py")
    with open(example) as f:
        out = run_script(f.read())
    assert "EkzScene 'HelloScene'" in out
    assert "Target feeds 3 objects: HelloScene, Camera, Light" in out
    assert out.rstrip().endswith("scene deleted True - camera deleted True")


def test_peripherals_follow_the_library_pointers():
    for name in PERIPHERALS:
        assert isinstance(getattr(ekz, name), ekz.EkzPeripheral) and not ekz.ispyowned(getattr(ekz, name))
    out = run_script(
        "import ekz\n"
        "def state(p):\n"
        "    try:\n"
        "        p.Reset()\n"
        "        return 'live'\n"
        "    except RuntimeError:\n"
        "        return 'deleted'\n"
        "print(state(ekz.NULL_PERIPHERAL), state(ekz.TMPFILE_PERIPHERAL))\n"
        "m = ekz.EkzManager.Create()\n"
        "print(state(ekz.NULL_PERIPHERAL), state(ekz.TMPFILE_PERIPHERAL))\n"
        "m.Destroy()\n"
        "print(state(ekz.NULL_PERIPHERAL), ekz.isdeleted(ekz.TMPFILE_PERIPHERAL))\n")
    assert out.splitlines() == ["deleted deleted", "live live", "deleted True"]
