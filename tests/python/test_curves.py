"""Animation curves: creation, key editing through keys and through indices, the index hint
tuples, evaluation, and the neutral answers for refused keys and indices out of range."""
import pytest

import ekz

Def = ekz.EkzAnimCurveDef
Base = ekz.EkzAnimCurveBase
Curve = ekz.EkzAnimCurve
SECOND = 141120000


@pytest.fixture
def curve(mgr):
    return Curve.Create(mgr, "curve")


def linear_curve(curve, points):
    for seconds, value in points:
        key = ekz.EkzAnimCurveKey(ekz.EkzTime(int(seconds * SECOND)), value)
        key.SetInterpolation(Def.EInterpolationType.eInterpolationLinear)
        curve.KeyAdd(ekz.EkzTime(int(seconds * SECOND)), key)
    return curve


def test_creation_gives_the_engines_curve_as_a_curve(mgr):
    curve = Curve.Create(mgr, "c")
    assert type(curve) is Curve
    assert curve.GetClassId().Is(Curve.ClassId)
    assert Base.Create(mgr, "b") is None
    with pytest.raises(TypeError):
        Curve()


def test_empty_curve_answers(curve):
    assert curve.KeyGetCount() == 0
    position, hint = curve.KeyFind(ekz.EkzTime(5))
    assert position == -1.0 and isinstance(hint, int)
    span = ekz.EkzTimeSpan()
    assert curve.GetTimeInterval(span) is False


def test_key_add_takes_data_only_from_a_full_key(curve):
    index, hint = curve.KeyAdd(ekz.EkzTime(0), ekz.EkzAnimCurveKeyBase())
    assert index == -1 and curve.KeyGetCount() == 0
    index, hint = curve.KeyAdd(ekz.EkzTime(SECOND), ekz.EkzAnimCurveKey(ekz.EkzTime(7), 2.0))
    assert index == 0 and curve.KeyGetCount() == 1
    # The time argument wins over the key's own.
    assert curve.KeyGetTime(0).Get() == SECOND and curve.KeyGetValue(0) == 2.0
    assert Base.KeyGetTime(curve, 0).Get() == ekz.EKZSDK_TIME_INFINITE.Get()


def test_one_argument_key_add_makes_an_automatic_cubic_key(curve):
    curve.KeyAdd(ekz.EkzTime(0))
    assert curve.KeyGetValue(0) == 0.0
    assert curve.KeyGetInterpolation(0) is Def.EInterpolationType.eInterpolationCubic
    assert curve.KeyGetTangentMode(0) is Def.ETangentMode.eTangentAuto
    mode = curve.KeyGetTangentMode(0, True)
    assert mode.value == 0x2100 and isinstance(mode, Def.ETangentMode)
    assert curve.KeyGetLeftTangentWeight(0) == pytest.approx(1 / 3, abs=1e-3)


def test_key_set_replaces_existing_keys_only(curve):
    linear_curve(curve, [(0, 0.0), (1, 10.0)])
    replacement = ekz.EkzAnimCurveKey(ekz.EkzTime(0), 4.0)
    for index in (2, -1, 2 ** 31 - 1, -2 ** 31):
        assert curve.KeySet(index, replacement) is False
    assert curve.KeyGetCount() == 2
    assert curve.KeySet(0, ekz.EkzAnimCurveKeyBase()) is False
    assert curve.KeySet(0, replacement) is True
    assert curve.KeyGetValue(0) == 4.0
    got = curve.KeyGet(1)
    got.SetValue(99.0)
    assert curve.KeyGetValue(1) == 10.0 and got.mTime.Get() == SECOND


def test_linear_evaluation_and_derivatives(curve):
    linear_curve(curve, [(0, 0.0), (1, 10.0)])
    value, hint = curve.Evaluate(ekz.EkzTime(SECOND // 2))
    assert value == pytest.approx(5.0) and isinstance(value, float) and isinstance(hint, int)
    assert curve.EvaluateIndex(0.5) == pytest.approx(5.0)
    left, _ = curve.EvaluateLeftDerivative(ekz.EkzTime(SECOND // 2))
    right, _ = curve.EvaluateRightDerivative(ekz.EkzTime(SECOND // 2))
    assert left == pytest.approx(10.0, rel=1e-3) and right == pytest.approx(10.0, rel=1e-3)
    position, _ = curve.KeyFind(ekz.EkzTime(SECOND // 4))
    assert position == pytest.approx(0.25)
    span = ekz.EkzTimeSpan()
    assert curve.GetTimeInterval(span) is True
    assert (span.GetStart().Get(), span.GetStop().Get()) == (0, SECOND)
    assert Base.GetTimeInterval(curve, span) is False


def test_index_key_editing(curve):
    curve.KeyAdd(ekz.EkzTime(0))
    curve.KeyAdd(ekz.EkzTime(SECOND))
    curve.KeySet(1, ekz.EkzTime(SECOND), 3.0, Def.EInterpolationType.eInterpolationConstant)
    assert curve.KeyGetValue(1) == 3.0
    assert curve.KeyGetInterpolation(1) is Def.EInterpolationType.eInterpolationConstant
    curve.KeySetValue(0, 1.0)
    curve.KeyIncValue(0, 0.5)
    curve.KeyMultValue(0, 2.0)
    assert curve.KeyGetValue(0) == 3.0
    curve.KeySetBreak(0, True)
    assert curve.KeyGetBreak(0) is True
    curve.KeySetTCB(0, ekz.EkzTime(0), 1.0, 0.5)
    assert curve.KeyGetTangentMode(0) is Def.ETangentMode.eTangentTCB
    info = curve.KeyGetRightDerivativeInfo(0)
    assert isinstance(info, ekz.EkzAnimCurveTangentInfo)
    assert curve.KeyRemove(1) is True and curve.KeyGetCount() == 1
    curve.KeyClear()
    assert curve.KeyGetCount() == 0


def test_extrapolation(curve):
    curve.SetPreExtrapolation(Base.EExtrapolationType.eRepetition)
    curve.SetPostExtrapolationCount(3)
    assert curve.GetPreExtrapolation() is Base.EExtrapolationType.eRepetition
    assert curve.GetPostExtrapolationCount() == 3
    with pytest.raises(TypeError):
        curve.SetPreExtrapolation(2)


def test_copy_from_takes_the_keys(mgr, curve):
    linear_curve(curve, [(0, 1.0), (1, 2.0)])
    other = Curve.Create(mgr, "other")
    other.CopyFrom(curve)
    assert other.KeyGetCount() == 2 and other.KeyGetValue(1) == 2.0
    with pytest.raises(TypeError):
        other.CopyFrom(None)


@pytest.mark.parametrize("index", [-1, 2, 2 ** 31 - 1, -2 ** 31])
def test_indices_out_of_range_give_neutral_answers(curve, index):
    linear_curve(curve, [(0, 1.0), (1, 2.0)])
    assert curve.KeyGetTime(index).Get() == ekz.EKZSDK_TIME_INFINITE.Get()
    assert isinstance(curve.KeyGet(index), ekz.EkzAnimCurveKey)
    assert isinstance(curve.KeyGetLeftDerivativeInfo(index), ekz.EkzAnimCurveTangentInfo)
    for call in (curve.KeyGetValue, curve.KeyGetLeftDerivative, curve.KeyGetRightAuto,
                 curve.KeyGetLeftTangentWeight, curve.KeyGetRightTangentVelocity, curve.KeyGetBreak,
                 curve.KeyGetInterpolation, curve.KeyGetConstantMode, curve.KeyGetTangentMode):
        call(index)
    curve.KeySetValue(index, 5.0)
    curve.KeySetTime(index, ekz.EkzTime(3))
    curve.KeySetLeftDerivativeInfo(index, ekz.EkzAnimCurveTangentInfo())
    curve.KeySetRightTangentWeight(index, 0.5)
    curve.KeySetTangentMode(index, Def.ETangentMode.eTangentUser)
    assert curve.KeyRemove(index) is False
    assert [curve.KeyGetValue(0), curve.KeyGetValue(1)] == [1.0, 2.0]


def test_a_destroyed_curve_reports_deleted(mgr):
    curve = Curve.Create(mgr, "gone")
    curve.Destroy()
    assert ekz.isdeleted(curve)
    with pytest.raises(RuntimeError):
        curve.KeyGetCount()


def test_hostile_calls_end_cleanly_in_a_child_interpreter():
    from freshpython import run_checked
    out = run_checked("""
        import itertools
        import ekz
        m = ekz.EkzManager.Create()
        scene = ekz.EkzScene.Create(m, "s")
        curve = ekz.EkzAnimCurve.Create(scene, "c")
        curve.KeyAdd(ekz.EkzTime(0))
        key = ekz.EkzAnimCurveKey(ekz.EkzTime(1), 1.0)
        node = ekz.EkzAnimCurveNode.Create(scene, "cn")
        hostile = [None, "x", 1.5, 2 ** 31, -2 ** 31, 2 ** 31 - 1, -1, 2 ** 64, ekz.EkzTime(-1),
                   ekz.EkzAnimCurveDef.ETangentMode(3), ekz.EkzAnimCurveDef.EDataIndex(77),
                   ekz.EkzAnimCurveBase.EExtrapolationType(0), ekz.EkzAnimCurveKeyBase(), key]
        calls = 0
        for target in (curve, key, node):
            for name in dir(target):
                if name.startswith("_") or name in ("Destroy", "Create", "CreateTypedCurveNode"):
                    continue
                method = getattr(target, name)
                if not callable(method):
                    continue
                for count in (1, 2):
                    for args in itertools.product(hostile, repeat=count):
                        try:
                            method(*args)
                        except (TypeError, ValueError, OverflowError, RuntimeError, AttributeError):
                            pass
                        calls += 1
        curve.Destroy()
        for name in ("KeyGetCount", "KeyClear"):
            try:
                getattr(curve, name)()
            except RuntimeError:
                calls += 1
        m.Destroy()
        print("done", calls > 1000)
    """, timeout=300)
    assert out.split() == ["done", "True"]
