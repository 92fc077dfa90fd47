"""Curve keys, the tangent record and the curve constants: values, precision, enum typing, the
time view of a key and Python overrides of a key's time."""
import gc

import pytest

import ekz
from freshpython import run_checked

Def = ekz.EkzAnimCurveDef
Key = ekz.EkzAnimCurveKey


def single(value):
    """value as it comes back from a single-precision field"""
    import struct
    return struct.unpack("f", struct.pack("f", value))[0]


@pytest.mark.parametrize("name, value", [
    ("sMIN_WEIGHT", 0.00009999999747378752),
    ("sMAX_WEIGHT", 0.9900000095367432),
    ("sDEFAULT_WEIGHT", 0.3333333432674408),
    ("sDEFAULT_VELOCITY", 0.0),
])
def test_curve_constants_are_widened_single_precision_and_read_only(name, value):
    assert getattr(Def, name) == value
    with pytest.raises(AttributeError):
        setattr(Def(), name, 0.5)
    assert getattr(Def, name) == value


@pytest.mark.parametrize("enum, values", [
    ("EInterpolationType", {"eInterpolationConstant": 2, "eInterpolationLinear": 4, "eInterpolationCubic": 8}),
    ("ETangentMode", {"eTangentAuto": 0x100, "eTangentTCB": 0x200, "eTangentUser": 0x400,
                      "eTangentGenericBreak": 0x800, "eTangentBreak": 0xC00, "eTangentAutoBreak": 0x900,
                      "eTangentGenericClamp": 0x1000, "eTangentGenericTimeIndependent": 0x2000,
                      "eTangentGenericClampProgressive": 0x6000}),
    ("EWeightedMode", {"eWeightedNone": 0, "eWeightedRight": 0x1000000, "eWeightedNextLeft": 0x2000000,
                       "eWeightedAll": 0x3000000}),
    ("EConstantMode", {"eConstantStandard": 0, "eConstantNext": 0x100}),
    ("EVelocityMode", {"eVelocityNone": 0, "eVelocityRight": 0x10000000, "eVelocityNextLeft": 0x20000000,
                       "eVelocityAll": 0x30000000}),
    ("ETangentVisibility", {"eTangentShowNone": 0, "eTangentShowLeft": 0x100000, "eTangentShowRight": 0x200000,
                            "eTangentShowBoth": 0x300000}),
    ("EDataIndex", {"eRightSlope": 0, "eNextLeftSlope": 1, "eWeights": 2, "eRightWeight": 2,
                    "eNextLeftWeight": 3, "eVelocity": 4, "eRightVelocity": 4, "eNextLeftVelocity": 5,
                    "eTCBTension": 0, "eTCBContinuity": 1, "eTCBBias": 2}),
])
def test_key_flag_enums_carry_the_engine_bits(enum, values):
    cls = getattr(Def, enum)
    for name, value in values.items():
        assert getattr(cls, name).value == value, name
    # Equal values name one member; members are not integers.
    assert not isinstance(next(iter(cls)), int)


def test_aliases_of_one_data_slot_are_the_same_member():
    assert Def.EDataIndex.eRightWeight is Def.EDataIndex.eWeights
    assert Def.EDataIndex.eTCBBias is Def.EDataIndex.eWeights
    assert Def.EConstantMode.eConstantNext != Def.ETangentMode.eTangentAuto


def test_tangent_info_defaults_precision_copy_and_type_checks():
    info = ekz.EkzAnimCurveTangentInfo()
    assert (info.mDerivative, info.mWeight, info.mVelocity, info.mAuto) == (0.0, 0.3333333432674408, 0.0, 0.0)
    assert (info.mWeighted, info.mHasVelocity) == (False, False)
    info.mAuto = 0.1
    assert info.mAuto == 0.10000000149011612
    info.mWeighted = True
    info.mDerivative = -2.5
    copy = ekz.EkzAnimCurveTangentInfo(info)
    info.mDerivative = 7.0
    assert (copy.mDerivative, copy.mAuto, copy.mWeighted) == (-2.5, single(0.1), True)
    with pytest.raises(TypeError):
        info.mWeight = "heavy"
    assert info.mWeight == single(1 / 3)


def test_key_base_time_view_is_the_keys_own_member_and_keeps_it_alive():
    base = ekz.EkzAnimCurveKeyBase()
    assert base.mTime.Get() == 0 and base.GetTime().Get() == 0
    view = base.mTime
    assert base.mTime is view
    base.mTime = ekz.EkzTime(1234)
    assert view.Get() == 1234
    base.SetTime(ekz.EkzTime(99))
    assert view.Get() == 99 and base.GetTime().Get() == 99
    # The time read back is a copy.
    got = base.GetTime()
    got.Set(5)
    assert base.mTime.Get() == 99
    with pytest.raises(TypeError):
        base.mTime = 5
    assert view.Get() == 99
    del base
    gc.collect()
    assert view.Get() == 99
    view.Set(3)
    assert view.Get() == 3


def test_key_base_copy_takes_the_stored_time():
    base = ekz.EkzAnimCurveKeyBase()
    base.mTime = ekz.EkzTime(42)
    assert ekz.EkzAnimCurveKeyBase(base).mTime.Get() == 42


def test_key_constructors(mgr):
    assert Key().GetTime().Get() == 0
    assert Key(ekz.EkzTime(10)).GetTime().Get() == 10
    key = Key(ekz.EkzTime(20), 1.5)
    assert (key.GetTime().Get(), key.GetValue()) == (20, 1.5)
    copy = Key(key)
    key.SetValue(9.0)
    key.SetTime(ekz.EkzTime(1))
    assert (copy.GetTime().Get(), copy.GetValue()) == (20, 1.5)
    with pytest.raises(TypeError):
        Key(ekz.EkzTime(1), "one")


@pytest.mark.parametrize("setter, getter, args, expected", [
    ("SetInterpolation", "GetInterpolation", (Def.EInterpolationType.eInterpolationLinear,),
     Def.EInterpolationType.eInterpolationLinear),
    ("SetInterpolation", "GetInterpolation", (Def.EInterpolationType.eInterpolationConstant,),
     Def.EInterpolationType.eInterpolationConstant),
    ("SetTangentMode", "GetTangentMode", (Def.ETangentMode.eTangentUser,), Def.ETangentMode.eTangentUser),
    ("SetTangentWeightMode", "GetTangentWeightMode", (Def.EWeightedMode.eWeightedRight,),
     Def.EWeightedMode.eWeightedRight),
    ("SetTangentWeightMode", "GetTangentWeightMode", (Def.EWeightedMode.eWeightedAll,),
     Def.EWeightedMode.eWeightedAll),
    ("SetTangentVelocityMode", "GetTangentVelocityMode", (Def.EVelocityMode.eVelocityRight,),
     Def.EVelocityMode.eVelocityRight),
    ("SetConstantMode", "GetConstantMode", (Def.EConstantMode.eConstantNext,), Def.EConstantMode.eConstantNext),
    ("SetTangentVisibility", "GetTangentVisibility", (Def.ETangentVisibility.eTangentShowBoth,),
     Def.ETangentVisibility.eTangentShowBoth),
    ("SetBreak", "GetBreak", (True,), True),
    ("SetValue", "GetValue", (0.1,), single(0.1)),
])
def test_key_settings_read_back(mgr, setter, getter, args, expected):
    key = Key(ekz.EkzTime(0), 0.0)
    key.SetInterpolation(Def.EInterpolationType.eInterpolationCubic)
    getattr(key, setter)(*args)
    got = getattr(key, getter)()
    assert got == expected and type(got) is type(expected)


def test_default_masks_clear_both_sides(mgr):
    key = Key(ekz.EkzTime(0), 0.0)
    key.SetInterpolation(Def.EInterpolationType.eInterpolationCubic)
    key.SetTangentWeightMode(Def.EWeightedMode.eWeightedAll)
    key.SetTangentWeightMode(Def.EWeightedMode.eWeightedRight)
    assert key.GetTangentWeightMode() is Def.EWeightedMode.eWeightedRight
    key.SetTangentWeightMode(Def.EWeightedMode.eWeightedNextLeft, Def.EWeightedMode.eWeightedNextLeft)
    assert key.GetTangentWeightMode() is Def.EWeightedMode.eWeightedAll
    key.SetTangentVelocityMode(Def.EVelocityMode.eVelocityAll)
    key.SetTangentVelocityMode(Def.EVelocityMode.eVelocityRight)
    assert key.GetTangentVelocityMode() is Def.EVelocityMode.eVelocityRight


def test_tcb_and_data_slots(mgr):
    key = Key()
    key.SetTCB(ekz.EkzTime(7), 2.0, 0.25, -0.5, 0.75)
    assert key.GetTime().Get() == 7 and key.GetValue() == 2.0
    assert key.GetTangentMode() is Def.ETangentMode.eTangentTCB
    got = [key.GetDataFloat(i) for i in (Def.EDataIndex.eTCBTension, Def.EDataIndex.eTCBContinuity,
                                         Def.EDataIndex.eTCBBias)]
    assert got == pytest.approx([0.25, -0.5, 0.75], abs=1e-6)
    key.Set(ekz.EkzTime(8), 3.0)
    key.SetInterpolation(Def.EInterpolationType.eInterpolationCubic)
    key.SetTangentMode(Def.ETangentMode.eTangentUser)
    key.SetDataFloat(Def.EDataIndex.eRightSlope, -1.25)
    assert key.GetDataFloat(Def.EDataIndex.eRightSlope) == -1.25
    assert key.GetTime().Get() == 8


@pytest.mark.parametrize("call", [
    lambda k: k.SetTangentMode(256),
    lambda k: k.SetTangentMode(Def.EConstantMode.eConstantNext),
    lambda k: k.SetInterpolation(None),
    lambda k: k.SetDataFloat(2, 1.0),
    lambda k: k.GetDataFloat(Def.ETangentMode.eTangentAuto),
    lambda k: k.SetTangentWeightMode(Def.EWeightedMode.eWeightedRight, 0x3000000),
    lambda k: k.SetTime(None),
    lambda k: k.SetTime(2 ** 31),
    lambda k: k.SetValue("x"),
])
def test_wrong_arguments_raise_type_error(mgr, call):
    key = Key(ekz.EkzTime(1), 1.0)
    with pytest.raises(TypeError):
        call(key)
    assert (key.GetTime().Get(), key.GetValue()) == (1, 1.0)


class FixedTimeKey(ekz.EkzAnimCurveKey):
    def GetTime(self):
        return ekz.EkzTime(777)


class FailingTimeKey(ekz.EkzAnimCurveKey):
    def GetTime(self):
        raise ValueError("no time today")


class WrongTimeKey(ekz.EkzAnimCurveKey):
    def GetTime(self):
        return 777


def test_a_copy_asks_the_sources_python_get_time(mgr):
    key = FixedTimeKey(ekz.EkzTime(5), 1.0)
    assert Key(key).mTime.Get() == 777
    assert key.GetTime().Get() == 777
    assert Key.GetTime(key).Get() == 5
    assert Key(key).GetValue() == 1.0


@pytest.mark.parametrize("cls", [FailingTimeKey, WrongTimeKey])
def test_a_failing_override_is_printed_and_the_copy_takes_time_zero(mgr, capsys, cls):
    key = cls(ekz.EkzTime(5), 1.0)
    copy = Key(key)
    assert copy.mTime.Get() == 0 and copy.GetValue() == 1.0
    assert capsys.readouterr().err


def test_set_time_override_sees_a_python_owned_time(mgr):
    seen = []

    class Recording(ekz.EkzAnimCurveKeyBase):
        def SetTime(self, time):
            seen.append(time.Get())
            ekz.EkzAnimCurveKeyBase.SetTime(self, time)

    key = Recording()
    key.SetTime(ekz.EkzTime(3))
    assert seen == [3] and key.mTime.Get() == 3


def test_keys_before_the_first_manager_are_refused():
    out = run_checked("""
        import ekz
        base = ekz.EkzAnimCurveKeyBase()
        print(base.GetTime().Get())
        for make in (lambda: ekz.EkzAnimCurveKey(), lambda: ekz.EkzAnimCurveKey(ekz.EkzTime(1)),
                     lambda: ekz.EkzAnimCurveKey(ekz.EkzTime(1), 2.0)):
            try:
                make()
                print("made")
            except RuntimeError:
                print("refused")
        m = ekz.EkzManager.Create()
        k = ekz.EkzAnimCurveKey(ekz.EkzTime(1), 2.0)
        m.Destroy()
        # The factory stays once installed.
        print(ekz.EkzAnimCurveKey(k).GetValue())
    """)
    assert out.split() == ["0", "refused", "refused", "refused", "2.0"]
