"""The module shell: the binding runtime lives in the module's own namespace."""
import importlib.util

import ekz


RUNTIME_FUNCTIONS = [
    "_unpickle_type", "assign", "cast", "delete", "dump", "enableautoconversion", "isdeleted",
    "ispycreated", "ispyowned", "setdeleted", "settracemask", "transferback", "transferto",
    "wrapinstance", "unwrapinstance",
]
RUNTIME_TYPES = ["wrappertype", "simplewrapper", "wrapper", "voidptr", "array"]


def test_runtime_functions_and_types_are_module_attributes():
    for name in RUNTIME_FUNCTIONS:
        assert callable(getattr(ekz, name)), name
    for name in RUNTIME_TYPES:
        assert isinstance(getattr(ekz, name), type), name
    assert issubclass(ekz.wrapper, ekz.simplewrapper)
    assert isinstance(ekz.wrapper, ekz.wrappertype)


def test_runtime_version_constants():
    assert isinstance(ekz.SIP_VERSION, int)
    major, minor, patch = (ekz.SIP_VERSION >> 16) & 0xFF, (ekz.SIP_VERSION >> 8) & 0xFF, ekz.SIP_VERSION & 0xFF
    assert ekz.SIP_VERSION_STR == "%d.%d.%d" % (major, minor, patch)
    assert major == 6


def test_module_has_no_docstring_and_no_separate_runtime_module():
    assert ekz.__doc__ is None
    assert importlib.util.find_spec("ekz.sip") is None if hasattr(ekz, "__path__") else True
    assert not hasattr(ekz, "__path__")


def test_voidptr_round_trip():
    p = ekz.voidptr(1234)
    assert int(p) == 1234
