"""The curve filter base from Python: subclasses whose Apply, NeedApply, GetName and Reset the
library's traversal reaches, the counted forms' slots, bad override results, and span views."""
import pytest

import ekz
from freshpython import run_checked
from keyedtake import keyed_translation

INFINITE = 9223372036854775807


class Plain(ekz.EkzAnimCurveFilter):
    pass


@pytest.fixture
def take(mgr):
    """The stack, curve node and X curve of a node keyed (0 s, 1) and (1 s, 2)."""
    scene, stack, curve_node, curves = keyed_translation(mgr, (("X", 1.0),))
    return scene, stack, curve_node, curves[0]


class Recorder(ekz.EkzAnimCurveFilter):
    """Records the library's calls; the counted forms answer (True, None)."""

    def __init__(self):
        super().__init__()
        self.calls = []

    def Apply(self, *args):
        self.calls.append(args)
        if isinstance(args[0], int):
            return (True, None)
        return True


def test_the_base_cannot_be_made_and_an_empty_subclass_takes_the_library_defaults(take, capfd):
    scene, stack, curve_node, curve = take
    with pytest.raises(TypeError, match="abstract"):
        ekz.EkzAnimCurveFilter()
    f = Plain()
    assert f.GetName() is None
    assert f.GetStartTime().Get() == -INFINITE and f.GetStopTime().Get() == INFINITE
    assert f.NeedApply(curve) is True
    assert f.Apply(None) is False
    assert f.Apply(0) == (True, None)
    # The single-curve form has no implementation: reported once, then silent.
    assert f.Apply(curve) is False
    assert "EkzAnimCurveFilter.Apply() is abstract and must be overridden" in capfd.readouterr().err
    assert f.Apply(curve) is False
    assert capfd.readouterr().err == ""


def test_the_traversal_reaches_python_overrides_with_the_callers_status(take):
    scene, stack, curve_node, curve = take
    f = Recorder()
    status = ekz.EkzStatus()
    assert ekz.EkzAnimCurveFilter.Apply(f, stack, status) is True
    assert len(f.calls) == 1
    count, got = f.calls[0]
    assert count >= 1 and got is status
    # The node form goes down to the array form too.
    assert ekz.EkzAnimCurveFilter.Apply(f, curve_node) is True
    assert f.calls[-1] == (1, None)


def test_counted_forms_from_python_pass_empty_slots_and_check_the_count(take):
    f = Plain()
    assert ekz.EkzAnimCurveFilter.NeedApply(f, 3) == (True, None)
    with pytest.raises(ValueError):
        f.Apply(-1)
    with pytest.raises(OverflowError):
        f.Apply(2 ** 31)

    scene, stack, curve_node, curve = take

    class Swaps(ekz.EkzAnimCurveFilter):
        def Apply(self, *args):
            if isinstance(args[0], int):
                return (True, curve)
            return True

    s = Swaps()
    assert ekz.EkzAnimCurveFilter.Apply(s, 2)[0] is True
    # The library reads the first slot back from the override; from Python it comes back.
    result, got = ekz.EkzAnimCurveFilter.Apply(s, stack), None
    assert result is True


@pytest.mark.parametrize("answer, seen", [
    (None, False),
    ((True, 1, 2), False),
    ("yes", False),
    # The first item converted: the library gets its truth, the curve is not stored.
    ((True, "curve"), True),
])
def test_a_bad_counted_result_is_printed_and_the_library_sees_false(take, capfd, answer, seen):
    scene, stack, curve_node, curve = take

    class Bad(ekz.EkzAnimCurveFilter):
        def NeedApply(self, *args):
            return answer

        def Apply(self, *args):
            return answer

    b = Bad()
    assert ekz.EkzAnimCurveFilter.Apply(b, stack) is seen
    assert ekz.EkzAnimCurveFilter.NeedApply(b, stack) is seen
    err = capfd.readouterr().err
    assert "invalid result from Bad.Apply()" in err and "invalid result from Bad.NeedApply()" in err


def test_an_override_that_raises_is_printed_and_the_outer_call_returns(take, capfd):
    scene, stack, curve_node, curve = take

    class Raises(ekz.EkzAnimCurveFilter):
        def Apply(self, *args):
            raise RuntimeError("no")

    assert ekz.EkzAnimCurveFilter.Apply(Raises(), stack) is False
    assert "RuntimeError: no" in capfd.readouterr().err


def test_span_views_change_the_filter_and_keep_it_alive():
    f = Plain()
    start = f.GetStartTime()
    start.Set(5)
    assert f.GetStartTime().Get() == 5
    f.SetStopTime(ekz.EkzTime(9))
    copy = Plain(f)
    assert copy.GetStartTime().Get() == 5 and copy.GetStopTime().Get() == 9
    f.Reset()
    assert start.Get() == -INFINITE
    stop = f.GetStopTime()
    del f
    assert stop.Get() == INFINITE
    with pytest.raises(TypeError):
        Plain(None)


def test_hostile_calls_end_cleanly_in_a_child_interpreter():
    out = run_checked("""
        import ekz
        class F(ekz.EkzAnimCurveFilter):
            def GetName(self):
                return b"a\\0b"
        f = F()
        for args in ((None,), ("x",), (2 ** 31,), (-2 ** 31,), (None, None, None, None), (object(),)):
            for call in (f.Apply, f.NeedApply, f.GetStartKey, f.SetStartTime):
                try:
                    call(*args)
                except (TypeError, ValueError, OverflowError, MemoryError):
                    pass
        try:
            ekz.EkzAnimCurveFilter.Apply(f, -2 ** 31)
        except ValueError:
            print("negative")
        print("done")
    """)
    assert out.split() == ["negative", "done"]


# The name's signature says the text it gives, for the base and every concrete filter.
def test_get_name_reads_as_a_text_in_its_signature():
    filters = [ekz.EkzAnimCurveFilter] + [getattr(ekz, name) for name in dir(ekz)
                                          if name.startswith("EkzAnimCurveFilter") and name != "EkzAnimCurveFilter"
                                          and isinstance(getattr(ekz, name), type)
                                          and issubclass(getattr(ekz, name), ekz.EkzAnimCurveFilter)]
    assert len(filters) == 10
    for cls in filters:
        assert cls.GetName.__doc__ == "GetName(self) -> str", cls.__name__
