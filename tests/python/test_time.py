"""EkzTime, EkzTimeSpan, EkzLocalTime and EkzDateTime as a script sees them."""
import ctypes
import time

import pytest

import ekz
from ekztables import FRAME_LENGTHS
from freshpython import run_fresh

T = ekz.EkzTime
Mode = ekz.EkzTime.EMode
Protocol = ekz.EkzTime.EProtocol
Element = ekz.EkzTime.EElement
Span = ekz.EkzTimeSpan
SECOND = 141120000
INT64_MIN, INT64_MAX = -2 ** 63, 2 ** 63 - 1

# Modes the library has no frame length or time code for: the table's empty entries, the count,
# and members made from integers outside the enum.
FRAMELESS_MODES = [Mode.eFrames30Drop, Mode.eModesCount]


@pytest.fixture
def global_time():
    """Restores the process-wide mode and protocol after the test."""
    mode, protocol = T.GetGlobalTimeMode(), T.GetGlobalTimeProtocol()
    yield
    T.SetGlobalTimeMode(mode)
    T.SetGlobalTimeProtocol(protocol)
    assert (T.GetGlobalTimeMode(), T.GetGlobalTimeProtocol()) == (mode, protocol)


def test_ticks_and_milliseconds():
    t = T()
    assert t.Get() == 0
    t.SetMilliSeconds(1)
    assert t.Get() == 141120
    assert T(-141119).GetMilliSeconds() == 0 and T(-141120).GetMilliSeconds() == -1
    t.Set(INT64_MAX)
    assert t.Get() == INT64_MAX
    with pytest.raises(TypeError):
        T(T(1))
    with pytest.raises((OverflowError, TypeError)):
        T(2 ** 63)


@pytest.mark.parametrize("name, length", sorted(FRAME_LENGTHS.items()))
def test_one_frame_of_every_mode_with_a_frame_length(name, length):
    t = T()
    t.SetFrame(1, getattr(Mode, name))
    assert t.Get() == length
    assert t.GetFrameCount(getattr(Mode, name)) == 1
    assert t.GetFieldCount(getattr(Mode, name)) == 2


@pytest.mark.parametrize("mode", FRAMELESS_MODES, ids=str)
def test_a_mode_outside_the_table_has_no_frames(global_time, mode):
    t = T(10 * SECOND)
    assert T.GetFrameRate(mode) == 0.0
    assert t.GetFrameCount(mode) == 0 and t.GetFieldCount(mode) == 0 and t.GetFrameCountPrecise(mode) == 0.0
    assert t.GetTime(mode) == (False, 0, 0, 0, 0, 0, 0) and t.GetResidual(mode) == 0
    assert not T.IsDropFrame(mode) and t.GetFrameSeparator(mode) == ":"
    t.SetFrame(5, mode)
    t.SetTime(1, 0, 0, 0, 0, mode)
    assert t.Get() == 10 * SECOND
    t.SetFramePrecise(5.0, mode)
    assert t.Get() == 0
    T.SetGlobalTimeMode(mode)
    assert T.GetGlobalTimeMode() is Mode.eFrames30 or mode is Mode.eFrames30Drop


# Modes the enum does not name never reach the time code tables.
@pytest.mark.parametrize("value", [99, -1, 2 ** 31 - 1])
def test_a_mode_the_enum_does_not_name_is_refused(global_time, value):
    t = T(10 * SECOND)
    for call in (lambda m: T.GetFrameRate(m), t.GetFrameCount, t.GetTime, lambda m: t.SetFrame(5, m),
                 lambda m: T.SetGlobalTimeMode(m), T.IsDropFrame):
        with pytest.raises(TypeError, match="does not name"):
            call(Mode(value))
    assert t.Get() == 10 * SECOND and T.GetGlobalTimeMode() is not Mode(value)


def test_rates_and_rate_lookup():
    assert T.GetFrameRate(Mode.eNTSCDropFrame) == 29.97002997002997
    assert T.GetFrameRate(Mode.eDefaultMode) == T.GetFrameRate(T.GetGlobalTimeMode())
    assert T.ConvertFrameRateToTimeMode(29.97002997002997) is Mode.eNTSCDropFrame
    assert T.ConvertFrameRateToTimeMode(30.0) is Mode.eFrames30
    assert T.ConvertFrameRateToTimeMode(12.5) is Mode.eCustom
    assert T.ConvertFrameRateToTimeMode(31.0) is Mode.eDefaultMode
    assert T.ConvertFrameRateToTimeMode(30.5, 1.0) is Mode.eFrames30
    assert T.IsDropFrame(Mode.eNTSCDropFrame) and not T.IsDropFrame(Mode.eNTSCFullFrame)
    assert T().GetFrameSeparator(Mode.eNTSCDropFrame) == ";"
    assert T().GetFrameSeparator(Mode.eNTSCFullFrame) == ":"


def test_splitting_and_setting_time_codes():
    hour = T(3600 * SECOND)
    assert hour.GetTime(Mode.eFrames24) == (True, 1, 0, 0, 0, 0, 0)
    t = T()
    t.SetTime(1, 2, 3, 4, 0, Mode.eFrames24)
    assert t.GetTime(Mode.eFrames24) == (True, 1, 2, 3, 4, 0, 0)
    t.SetTime(0, 0, 1, 0, 0, 50, Mode.eFrames24)
    assert t.Get() == SECOND + 5880000 // 2 and t.GetResidual(Mode.eFrames24) == 50
    with pytest.raises(TypeError):
        t.SetTime(0, 0, 1, 0, 0, 50)


def test_counts_truncate_toward_zero_and_cut_to_32_bits():
    assert T(-SECOND - 1).GetSecondCount() == -1
    assert T(2 * 3600 * SECOND - 1).GetHourCount() == 1 and T(61 * SECOND).GetMinuteCount() == 1
    big = T(2 ** 62)
    assert big.GetSecondCount() == ctypes.c_int32(2 ** 62 // SECOND).value
    assert T(SECOND // 2).GetSecondDouble() == 0.5
    t = T()
    t.SetSecondDouble(-1.0)
    assert t.Get() == -SECOND
    t.SetFramePrecise(1.5, Mode.eFrames30)
    assert t.Get() == 4704000 * 3 // 2 and t.GetFrameCountPrecise(Mode.eFrames30) == 1.5


def test_framed_time_rounds_at_half_a_frame_of_the_global_mode(global_time):
    T.SetGlobalTimeMode(Mode.eFrames30)
    half = T(2 * 4704000 + 2352000)
    assert half.GetFramedTime().Get() == 3 * 4704000
    assert half.GetFramedTime(False).Get() == 2 * 4704000


def test_arithmetic_wraps_in_64_bits():
    assert (T(5) + T(7)).Get() == 12 and (T(5) - T(7)).Get() == -2
    assert (T(INT64_MAX) + T(1)).Get() == INT64_MIN
    assert (T(5) * 3).Get() == 15 and (T(5) * T(4)).Get() == 20
    assert (T(2 ** 62) * 4).Get() == 0
    assert (T(7) / T(2)).Get() == 3 and (T(-7) / T(2)).Get() == -3
    assert (T(INT64_MIN) / T(-1)).Get() == INT64_MIN


def test_division_by_a_time_of_0_ticks_raises():
    for dividend in (T(5), T(0), T(INT64_MIN)):
        with pytest.raises(ZeroDivisionError):
            dividend / T(0)


@pytest.mark.parametrize("operation", [
    lambda: 3 * T(5), lambda: T(1) + 1, lambda: T(1) - 1, lambda: T(1) / 2, lambda: T(1) * 1.5,
    lambda: T(0) < 0, lambda: T(0) >= None, lambda: hash(T(0)), lambda: T(1) * 2 ** 31,
])
def test_operands_it_does_not_take_raise_type_errors(operation):
    with pytest.raises((TypeError, OverflowError)):
        operation()


def test_comparisons_and_in_place_changes():
    assert T(1) == T(1) and T(1) != T(2) and T(1) < T(2) <= T(2) and T(3) > T(2) >= T(2)
    assert not (T(0) == 0) and T(0) != 0 and not (T(0) == None)  # noqa: E711
    a = T(1)
    b = a
    a += T(2)
    assert a is b and b.Get() == 3
    a -= T(5)
    assert b.Get() == -2
    with pytest.raises(TypeError):
        a += 1
    assert a.Get() == -2


def test_time_text_into_the_wrappers_own_buffer():
    text = ""
    t = T(1234567 * 4704000)
    assert t.GetTimeString(text, 50, 4, Mode.eFrames30, Protocol.eFrameCount) == "1234567"
    assert t.GetTimeString(text, 50, 4, Mode.eFrames30, Protocol.eSMPTE) == "011:25:52:07"
    assert t.GetTimeString(text, 5, 4, Mode.eFrames30, Protocol.eSMPTE) == "011:"
    assert text == ""
    for size in (0, -1, -32768):
        assert t.GetTimeString(text, size) == ""
    # The fixed texts of the largest and smallest times never run past the size asked for.
    for ticks in (INT64_MAX, INT64_MIN, -INT64_MAX):
        for size in range(1, 14):
            for info in range(0, 8):
                for protocol in (Protocol.eSMPTE, Protocol.eFrameCount):
                    out = T(ticks).GetTimeString(text, size, info, Mode.eFrames30, protocol)
                    assert len(out) <= size - 1
    assert T(INT64_MAX).GetTimeString("", 50, 6, Mode.eFrames30, Protocol.eSMPTE) == "---:--:--:-- (--)"
    full = T(INT64_MIN + 1).GetTimeString("", 50, 6, Mode.eNTSCDropFrame, Protocol.eSMPTE)
    assert full == "- ---:--:--;-- (--)"


def test_time_text_by_elements():
    t = T(3600 * SECOND + 5880000)
    s = t.GetTimeString(Element.eHours, Element.eFrames, Mode.eFrames24, Protocol.eSMPTE)
    assert isinstance(s, ekz.EkzString) and str(s) == "001:00:00:01"
    assert str(t.GetTimeString(Element.eMinutes, Element.eSeconds, Mode.eFrames24, Protocol.eSMPTE)) == "00:00"
    # Elements, modes and protocols their enums do not name are refused.
    for args in ((Element(-3), Element(40), Mode.eFrames24, Protocol.eSMPTE),
                 (Element.eHours, Element.eResidual, Mode(99), Protocol.eSMPTE),
                 (Element.eHours, Element.eResidual, Mode.eFrames24, Protocol(7)),
                 ("", 50, 5, Mode.eFrames24, Protocol(7))):
        with pytest.raises(TypeError, match="does not name"):
            t.GetTimeString(*args)


def test_time_text_parsing():
    t = T(77)
    t.SetTimeString(None)
    assert t.Get() == 77
    assert t.SetTimeString("10", Mode.eFrames30, Protocol.eFrameCount) is None
    assert t.Get() == 10 * 4704000
    t.SetTimeString("0:0:1:0", Mode.eFrames24, Protocol.eSMPTE)
    assert t.Get() == SECOND


def test_global_mode_and_protocol(global_time):
    T.SetGlobalTimeMode(Mode.eFrames24)
    assert T.GetGlobalTimeMode() is Mode.eFrames24
    t = T()
    t.SetFrame(1)
    assert t.Get() == 5880000
    T.SetGlobalTimeMode(Mode.eDefaultMode)
    assert T.GetGlobalTimeMode() is Mode.eDefaultMode and T.GetFrameRate(Mode.eDefaultMode) == 0.0
    assert T(SECOND).GetFrameCount() == 0
    T.SetGlobalTimeProtocol(Protocol.eSMPTE)
    with pytest.raises(TypeError, match="does not name"):
        T.SetGlobalTimeProtocol(Protocol(77))
    assert T.GetGlobalTimeProtocol() is Protocol.eSMPTE
    with pytest.raises(TypeError):
        T.SetGlobalTimeMode(6)


def test_the_custom_rate_is_taken_only_when_switching_to_the_custom_mode():
    out = run_fresh("""
        import ekz
        T, M = ekz.EkzTime, ekz.EkzTime.EMode
        t = T()
        t.SetFrame(1, M.eCustom)
        print(t.Get())
        T.SetGlobalTimeMode(M.eCustom, 25.0)
        t.SetFrame(1, M.eCustom)
        print(t.Get(), T.GetFrameRate(M.eCustom))
        T.SetGlobalTimeMode(M.eCustom, 50.0)
        t.SetFrame(1, M.eCustom)
        print(t.Get())
        T.SetGlobalTimeMode(M.eFrames30)
        T.SetGlobalTimeMode(M.eCustom, 11.0)
        print(T.GetFrameRate(M.eCustom))
    """)
    # 141,120,000 / 11 is not a whole number of ticks: that rate is refused.
    assert out == ["11289600", "5644800", "25.0", "5644800", "25.0"]


def test_spans():
    back = Span(T(10), T(2))
    assert back.GetDirection() == -1 and back.GetDuration().Get() == 8 and back.GetSignedDuration().Get() == -8
    assert back.IsInside(T(2)) and not back.IsInside(T(10))
    assert Span().GetDirection() == 1 and not Span().IsInside(T(0))
    cases = [((0, 10), (5, 20), (5, 10)), ((0, 5), (5, 9), (5, 5)), ((0, 5), (6, 9), (0, 0)),
             ((10, 0), (20, 5), (10, 5)), ((0, 10), (20, 5), (0, 0))]
    for first, second, expected in cases:
        cut = Span(T(first[0]), T(first[1])).Intersect(Span(T(second[0]), T(second[1])))
        assert (cut.GetStart().Get(), cut.GetStop().Get()) == expected, (first, second)
    union = Span(T(0), T(10))
    union.UnionAssignment(Span(T(5), T(20)))
    assert union == Span(T(0), T(20)) and union != Span(T(0), T(10))
    union.Set(T(1), T(2))
    union.SetStop(T(4))
    union.SetStart(T(3))
    start = union.GetStart()
    start += T(100)
    assert union.GetStart().Get() == 3 and union.GetStop().Get() == 4
    assert not (union == 3)
    with pytest.raises(TypeError):
        Span(T(0), None)
    with pytest.raises(TypeError):
        hash(union)
    with pytest.raises(TypeError):
        Span(union)


def test_local_time_fields():
    lt = ekz.EkzLocalTime()
    assert [lt.mYear, lt.mMonth, lt.mDay, lt.mHour, lt.mMinute, lt.mSecond, lt.mMillisecond] == [0] * 7
    lt.mYear = 2020
    with pytest.raises(OverflowError, match="value must be in the range -2147483648 to 2147483647"):
        lt.mYear = 2 ** 31
    with pytest.raises(TypeError):
        lt.mYear = "2021"
    assert lt.mYear == 2020
    lt.mMonth = 13
    copy = ekz.EkzLocalTime(lt)
    lt.mMonth = 1
    assert copy.mMonth == 13 and copy.mYear == 2020
    with pytest.raises(AttributeError):
        del lt.mYear


def test_current_local_time_is_filled_in_the_local_zone():
    out = run_fresh("""
        import os, time
        os.environ["TZ"] = "Etc/GMT-5"
        time.tzset()
        import ekz
        for attempt in range(3):
            before = time.localtime()
            lt = ekz.EkzLocalTime()
            ekz.EkzGetCurrentLocalTime(lt)
            if time.localtime().tm_min == before.tm_min:
                break
        got = (lt.mYear, lt.mMonth, lt.mDay, lt.mHour, lt.mMinute)
        print(got == tuple(before[:5]), lt.mMillisecond, 0 <= lt.mSecond <= 60)
    """)
    assert out == ["True", "0", "True"]


def test_date_times_are_valid_or_cleared():
    D = ekz.EkzDateTime
    assert not D().isValid() and str(D().toString()) == ""
    assert D(31, 2, 2020, 0, 0, 0).isValid()
    bad = D(1, 13, 2020, 0, 0, 0)
    assert not bad.isValid() and bad == D() and str(bad.toString()) == ""
    assert D(1, 257, 2020, 0, 0, 0) == D(1, 1, 2020, 0, 0, 0)
    d = D(5, 6, 2021, 7, 8, 9, 10)
    assert str(d.toString()) == "05/06/2021 07:08:09.010"
    back = D()
    assert back.fromString(str(d.toString())) and back == d and D(back) == d
    assert not back.fromString("32/01/2020 00:00:00.000") and back == d
    assert not back.fromString(None) and not back.fromString("nonsense") and back == d
    d.setTime(24, 0, 0)
    assert d == D() and not d.isValid()
    back.Clear()
    assert back == D()
    now = D.currentDateTimeGMT()
    assert now.isValid() and str(now.toString()).endswith(".000")
    assert not (now == 1) and now != "x"
    with pytest.raises(TypeError):
        hash(now)


def test_script_times_stay_out_of_the_cyclic_collector():
    """Loops over many times would spend most of their run in collections otherwise; a subclass,
    whose instances may well hold other objects, stays tracked."""
    import gc

    class Tagged(ekz.EkzTime):
        pass

    times = [ekz.EkzTime(i) for i in range(1000)]
    assert not any(gc.is_tracked(t) for t in times)
    tagged = Tagged(3)
    tagged.me = tagged
    assert gc.is_tracked(tagged)
    gc.collect()
    assert [t.Get() for t in times[:3]] == [0, 1, 2] and tagged.me.Get() == 3
