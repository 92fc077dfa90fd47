"""The trim boundary wrapper: its curves, the outer flag and its static name, and the point
queries, including the boundary without curves."""
import pytest

import ekz
from freshpython import run_checked

Boundary = ekz.EkzBoundary


def square(mgr):
    curve = ekz.EkzNurbsCurve.Create(mgr, "c")
    corners = [(0, 0), (1, 0), (1, 1), (0, 1), (0, 0)]
    curve.InitControlPoints(len(corners), ekz.EkzNurbsCurve.EType.eOpen)
    for i, (x, y) in enumerate(corners):
        curve.SetControlPointAt(ekz.EkzVector4(x, y, 0, 1), i)
    return curve


def test_curves_are_added_and_read_back(mgr):
    boundary = Boundary.Create(mgr, "b")
    assert type(boundary) is Boundary and boundary.GetCurveCount() == 0 and boundary.GetCurve(0) is None
    assert boundary.OuterFlag.Get() is False and boundary.OuterFlag is boundary.OuterFlag
    assert boundary.GetAttributeType() is Boundary.GetAttributeType(boundary) is ekz.EkzNodeAttribute.EType.eBoundary
    first, second = square(mgr), square(mgr)
    boundary.AddCurve(first)
    boundary.AddCurve(second)
    boundary.AddCurve(None)
    assert boundary.GetCurveCount() == 2 and boundary.GetCurve(1) is second
    assert boundary.GetCurve(-1) is None and boundary.GetCurve(2) is None


def test_point_queries(mgr):
    empty = Boundary.Create(mgr, "empty")
    point = empty.ComputePointInBoundary()
    assert [point[i] for i in range(4)] == [0, 0, 0, 0]
    with pytest.raises(TypeError):
        empty.IsPointInControlHull(None)
    boundary = Boundary.Create(mgr, "b")
    boundary.AddCurve(square(mgr))
    assert boundary.IsPointInControlHull(ekz.EkzVector4(0.5, 0.5, 0, 1))
    assert not boundary.IsPointInControlHull(ekz.EkzVector4(2, 0.5, 0, 1))


def test_the_outer_flag_name_is_kept_as_a_copy():
    # In a fresh interpreter: the name is process-wide.
    run_checked("""
import ekz
B = ekz.EkzBoundary
m = ekz.EkzManager.Create()
b = B.Create(m, "b")
assert B.sOuterFlag == "OuterBoundary"
buffer = bytearray(b"Outer")
b.sOuterFlag = buffer
buffer[:] = b"XXXXXXXXXX"
assert B.sOuterFlag == "Outer"
later = B.Create(m, "later")
assert later.FindProperty("Outer").IsValid() and b.FindProperty("OuterBoundary").IsValid()
for bad in (None, 3):
    try:
        b.sOuterFlag = bad
    except TypeError as error:
        assert "bytes or UTF-8 string expected not" in str(error)
    else:
        raise AssertionError("accepted")
assert B.sOuterFlag == "Outer"
b.sOuterFlag = "Äußere"
assert B.sOuterFlag == "Äußere"
m.Destroy()
""")
