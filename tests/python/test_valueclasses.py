"""The value classes as the module publishes them: signatures, methods, scoped enums, bases."""
import enum

import pytest

import ekz
from ekztables import MODULE_FUNCTIONS, VALUE_CLASS_BASES, VALUE_CLASSES, VALUE_ENUMS


def own_methods(cls):
    dir(cls)
    return {n: v for n, v in cls.__dict__.items() if not n.startswith("_") and "method" in type(v).__name__}


@pytest.mark.parametrize("name", sorted(VALUE_CLASSES))
def test_constructors_and_methods_are_exactly_the_listed_signatures(name):
    cls = getattr(ekz, name)
    constructors, methods = VALUE_CLASSES[name]
    assert cls.__doc__.splitlines() == constructors
    found = own_methods(cls)
    assert sorted(found) == sorted(methods)
    for method, doc in methods.items():
        assert getattr(cls, method).__doc__ == doc, method


@pytest.mark.parametrize("name", sorted(VALUE_CLASSES))
def test_python_bases(name):
    cls = getattr(ekz, name)
    base = VALUE_CLASS_BASES.get(name)
    assert cls.__bases__ == ((getattr(ekz, base),) if base else (ekz.wrapper,))


@pytest.mark.parametrize("owner, name", sorted(VALUE_ENUMS))
def test_scoped_enums_are_plain_enums_with_their_members(owner, name):
    cls = getattr(getattr(ekz, owner), name)
    assert issubclass(cls, enum.Enum) and not issubclass(cls, enum.IntEnum)
    assert [(m.name, m.value) for m in cls] == VALUE_ENUMS[(owner, name)]
    # Members are reached through their enum only, and an enum parameter refuses plain integers.
    assert not hasattr(ekz, VALUE_ENUMS[(owner, name)][0][0])


def test_enum_parameters_refuse_integers():
    with pytest.raises(TypeError):
        ekz.EkzTime.GetFrameRate(6)
    with pytest.raises(TypeError):
        ekz.EkzRotationOrder(1)


def test_the_local_time_function_is_published():
    assert ekz.EkzGetCurrentLocalTime.__doc__ == MODULE_FUNCTIONS["EkzGetCurrentLocalTime"]


def test_the_system_unit_offers_its_least_form():
    unit = ekz.EkzSystemUnit
    assert unit.__doc__ == "EkzSystemUnit(float, float = 1)"
    assert unit.GetScaleFactor.__doc__ == "GetScaleFactor(self) -> float"
    assert unit.GetMultiplier.__doc__ == "GetMultiplier(self) -> float"
    options = unit.ConversionOptions()
    assert [options.mConvertRrsNodes, options.mConvertLimits, options.mConvertClusters,
            options.mConvertLightIntensity, options.mConvertPhotometricLProperties,
            options.mConvertCameraClipPlanes] == [False] * 6
    options.mConvertLimits = True
    assert unit.ConversionOptions(options).mConvertLimits is True
