"""The nine curve filters from Python: names, parameters after construction, their work on a
stack, and subclasses whose overrides the traversal reaches."""
import pytest

import ekz
from keyedtake import SECOND, keyed_translation


@pytest.fixture
def take(mgr):
    """A node whose translation is keyed on X, Y and Z at 0 s and 1 s, in stack Take."""
    return keyed_translation(mgr, (("X", 1.0), ("Y", 2.0), ("Z", 3.0)))[1:]


def values(curves):
    return [[c.KeyGetValue(i) for i in range(c.KeyGetCount())] for c in curves]


def times(curves):
    return [[c.KeyGetTime(i).Get() for i in range(c.KeyGetCount())] for c in curves]


@pytest.mark.parametrize("kind, name", [
    ("ConstantKeyReducer", "Constant Key Reducer"),
    ("GimbleKiller", "Gimble Killer"),
    ("KeyReducer", "Bezier Fit/Key Reducer"),
    ("KeySync", "FCurve Key Synchronizer"),
    ("Resample", "FCurve Resample"),
    ("Scale", "Filter Scale"),
    ("TSS", "TimeShiftAndScaleFilter"),
    ("Unroll", "Unroll Filter"),
    ("MatrixConverter", "FCurve Matrix Converter"),
])
def test_each_filter_names_itself_also_through_an_empty_subclass(kind, name):
    cls = getattr(ekz, "EkzAnimCurveFilter" + kind)
    assert cls().GetName() == name
    assert type("Sub", (cls,), {})().GetName() == name
    assert isinstance(cls(), ekz.EkzAnimCurveFilter)


@pytest.mark.parametrize("kind, getter, expected", [
    ("ConstantKeyReducer", "GetDerivativeTolerance", 0.008999999612569809),
    ("ConstantKeyReducer", "GetValueTolerance", 0.008999999612569809),
    ("ConstantKeyReducer", "GetKeepFirstAndLastKeys", False),
    ("ConstantKeyReducer", "GetKeepOneKey", False),
    ("GimbleKiller", "GetApplyKeySyncFilter", True),
    ("KeyReducer", "GetPrecision", 1.0),
    ("KeyReducer", "GetKeySync", False),
    ("Resample", "GetKeysOnFrame", False),
    ("Resample", "GetIntelligentMode", False),
    ("Scale", "GetScale", 1.0),
    ("TSS", "GetScale", 1.0),
    ("Unroll", "GetForceAutoTangents", False),
    ("MatrixConverter", "GetResamplingOnFrameRateMultiple", True),
    ("MatrixConverter", "GetApplyUnroll", True),
    ("MatrixConverter", "GetApplyConstantKeyReducer", True),
    ("MatrixConverter", "GetGenerateLastKeyExactlyAtEndTime", True),
    ("MatrixConverter", "GetResampleTranslation", True),
    ("MatrixConverter", "GetForceApply", False),
])
def test_parameters_after_construction(kind, getter, expected):
    value = getattr(getattr(ekz, "EkzAnimCurveFilter" + kind)(), getter)()
    assert value == pytest.approx(expected, abs=1e-12) and type(value) is type(expected)


def test_scale_doubles_every_key_of_a_stack_and_reset_restores_it(take):
    stack, curve_node, curves = take
    scale = ekz.EkzAnimCurveFilterScale()
    scale.SetScale(2.0)
    status = ekz.EkzStatus()
    assert scale.Apply(stack, status) is True
    assert values(curves) == [[2.0, 4.0], [4.0, 6.0], [6.0, 8.0]]
    scale.Reset()
    assert scale.GetScale() == 1.0


def test_tss_shifts_every_key_by_its_offset_and_returns_copies(take):
    stack, curve_node, curves = take
    tss = ekz.EkzAnimCurveFilterTSS()
    tss.SetShift(ekz.EkzTime(SECOND))
    shift = tss.GetShift()
    shift.Set(0)
    assert tss.GetShift().Get() == SECOND
    assert tss.Apply(curve_node) is True
    assert times(curves) == [[SECOND, 2 * SECOND]] * 3


def test_the_base_stack_form_hands_the_three_curves_to_an_override_with_the_callers_status(take):
    stack, curve_node, curves = take
    calls = []

    class Counts(ekz.EkzAnimCurveFilter):
        def Apply(self, *args):
            calls.append(args)
            return (True, None) if isinstance(args[0], int) else True

    status = ekz.EkzStatus()
    assert ekz.EkzAnimCurveFilter.Apply(Counts(), stack, status) is True
    assert len(calls) == 1 and calls[0][0] == 3 and calls[0][1] is status


def test_a_scale_subclass_overriding_only_its_name_still_scales(take):
    stack, curve_node, curves = take

    class Named(ekz.EkzAnimCurveFilterScale):
        def GetName(self):
            return "mine"

    f = Named()
    f.SetScale(3.0)
    assert f.Apply(stack) is True
    assert values(curves)[0] == [3.0, 6.0]
    assert f.GetName() == "mine" and ekz.EkzAnimCurveFilterScale.GetName(f) == "Filter Scale"


@pytest.mark.parametrize("kind, count, expected", [
    ("GimbleKiller", 3, (True, None)),
    ("GimbleKiller", 2, (False, None)),
    ("Unroll", 3, (True, None)),
    ("Unroll", 2, (False, None)),
])
def test_counted_need_apply_answers_from_the_count_over_empty_slots(kind, count, expected):
    f = getattr(ekz, "EkzAnimCurveFilter" + kind)()
    assert f.NeedApply(count) == expected
    # Empty slots are absent curves: applying over them never reads one.
    assert f.Apply(count, ekz.EkzStatus())[1] is None


Converter = ekz.EkzAnimCurveFilterMatrixConverter


def test_the_converters_status_only_form_fails_without_reading_nine_curves():
    converter = Converter()
    status = ekz.EkzStatus()
    assert converter.Apply(status) == (False, None, 0.0)
    assert status.GetCode() == ekz.EkzStatus.EStatusCode.eFailure
    assert status.GetErrorString() == "9 curves required"
    assert converter.GetName() == "FCurve Matrix Converter"
    assert converter.Apply(0) == (False, None)


def test_converter_matrices_are_kept_per_index_and_bad_indices_change_nothing():
    converter = Converter()
    moved = ekz.EkzAMatrix()
    moved.SetT(ekz.EkzVector4(1.0, 2.0, 3.0, 1.0))
    converter.SetSourceMatrix(Converter.EMatrixIndex.ePreRotate, moved)
    got = ekz.EkzAMatrix()
    converter.GetSourceMatrix(Converter.EMatrixIndex.ePreRotate, got)
    assert got.GetT()[0] == 1.0
    converter.GetDestMatrix(Converter.EMatrixIndex.ePreRotate, got)
    assert got.GetT()[0] == 0.0
    for bad in (Converter.EMatrixIndex.eMatrixIndexCount, 13, -1, None):
        with pytest.raises((ValueError, TypeError)):
            converter.SetDestMatrix(bad, moved)
    converter.GetDestMatrix(Converter.EMatrixIndex.eScalingPivot, got)
    assert got.GetT()[0] == 0.0
    with pytest.raises(TypeError):
        converter.SetSrcRotateOrder(7)


def test_the_converter_has_no_curve_node_form_of_its_own(take):
    stack, curve_node, curves = take
    with pytest.raises(TypeError):
        Converter().Apply(curve_node)
    assert Converter().Apply(stack) is False
    assert ekz.EkzAnimCurveFilter.Apply(Converter(), curve_node) in (True, False)


@pytest.mark.parametrize("kind, setter, getter, value", [
    ("TSS", "SetShift", "GetShift", ekz.EkzTime(7)),
    ("TSS", "SetScale", "GetScale", 2.0),
    ("Scale", "SetScale", "GetScale", 3.0),
    ("KeyReducer", "SetPrecision", "GetPrecision", 0.5),
    ("Resample", "SetKeysOnFrame", "GetKeysOnFrame", True),
    ("ConstantKeyReducer", "SetValueTolerance", "GetValueTolerance", 0.5),
    ("Unroll", "SetQualityTolerance", "GetQualityTolerance", 0.25),
    ("MatrixConverter", "SetForceApply", "GetForceApply", True),
])
def test_the_copy_constructor_copies_parameters_and_span_and_routes_a_subclass(take, kind, setter, getter, value):
    stack, curve_node, curves = take
    cls = getattr(ekz, "EkzAnimCurveFilter" + kind)
    source = cls()
    getattr(source, setter)(value)
    source.SetStartTime(ekz.EkzTime(3))
    calls = []

    class Sub(cls):
        def Apply(self, *args):
            calls.append(args)
            return (True, None) if isinstance(args[0], int) else True

    copy = Sub(source)
    assert getattr(copy, getter)() == value and copy.GetStartTime().Get() == 3
    getattr(source, setter)(type(value)() if not isinstance(value, ekz.EkzTime) else ekz.EkzTime(0))
    assert getattr(copy, getter)() == value
    assert ekz.EkzAnimCurveFilter.Apply(copy, stack) is True and calls[0][0] == 3
    with pytest.raises(TypeError):
        cls(None)


def test_copies_of_filters_owning_orders_and_tables_outlive_their_sources():
    moved, got = ekz.EkzAMatrix(), ekz.EkzAMatrix()
    moved.SetT(ekz.EkzVector4(4.0, 0.0, 0.0, 1.0))
    source = Converter()
    source.SetDestMatrix(Converter.EMatrixIndex.eRotationPivot, moved)
    source.SetDestRotateOrder(ekz.EkzEuler.EOrder.eOrderZYX)
    copy = Converter(source)
    source.SetDestMatrix(Converter.EMatrixIndex.eRotationPivot, ekz.EkzAMatrix())
    del source
    copy.GetDestMatrix(Converter.EMatrixIndex.eRotationPivot, got)
    assert got.GetT()[0] == 4.0
    killer = ekz.EkzAnimCurveFilterGimbleKiller()
    killer.SetApplyKeySyncFilter(False)
    killers = [ekz.EkzAnimCurveFilterGimbleKiller(killer) for _ in range(2)]
    del killer
    assert [k.GetApplyKeySyncFilter() for k in killers] == [False, False]
    assert [k.NeedApply(3) for k in killers] == [(True, None)] * 2
    del killers
