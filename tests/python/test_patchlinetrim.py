"""The patch, line and trimmed-surface wrappers: defaults, the line's index arrays as views of
the line, and the trimmed surface's first-point view over its untrimmed surface."""
import pytest

import ekz
from freshpython import run_checked


def test_patch_defaults_and_setters(mgr):
    p = ekz.EkzPatch.Create(mgr, "p")
    assert type(p) is ekz.EkzPatch and p.GetAttributeType() is ekz.EkzNodeAttribute.EType.ePatch
    assert p.GetPatchUType() is ekz.EkzPatch.EType.eLinear and p.GetPatchVType() is ekz.EkzPatch.EType.eLinear
    assert p.GetSurfaceMode() is ekz.EkzGeometry.ESurfaceMode.eHigh
    assert (p.GetUCount(), p.GetVCount(), p.GetUStep(), p.GetVStep()) == (0, 0, 0, 0)
    flags = (p.GetUClosed, p.GetVClosed, p.GetUCappedBottom, p.GetUCappedTop, p.GetVCappedBottom, p.GetVCappedTop)
    assert not any(f() for f in flags)
    p.InitControlPoints(4, ekz.EkzPatch.EType.eBezier, 3, ekz.EkzPatch.EType.eBSpline)
    assert (p.GetUCount(), p.GetVCount(), p.GetControlPointsCount()) == (4, 3, 12)
    assert p.GetPatchVType() is ekz.EkzPatch.EType.eBSpline
    p.SetUCapped(True, False)
    assert p.GetUCappedBottom() and not p.GetUCappedTop()
    with pytest.raises(TypeError):
        p.InitControlPoints(4, 0, 3, ekz.EkzPatch.EType.eBezier)


def test_patch_points_move_on_init(mgr):
    p = ekz.EkzPatch.Create(mgr, "p")
    p.InitControlPoints(2, ekz.EkzPatch.EType.eBezier, 2, ekz.EkzPatch.EType.eBezier)
    first = p.GetControlPoints()[0]
    p.InitControlPoints(30, ekz.EkzPatch.EType.eBezier, 30, ekz.EkzPatch.EType.eBezier)
    assert ekz.isdeleted(first)


def test_line_index_arrays_are_views(mgr):
    line = ekz.EkzLine.Create(mgr, "l")
    assert line.GetAttributeType() is ekz.EkzNodeAttribute.EType.eLine
    assert line.Renderable.Get() is False and line.Renderable is line.Renderable
    indices = line.GetIndexArray()
    indices.Add(7)
    assert line.GetIndexArraySize() == 1 and line.GetPointIndexAt(0) == 7
    line.SetIndexArraySize(5)
    assert indices.GetCount() == 5 and line.GetPointIndexAt(4) == 0
    for bad in (-1, 5, 2**31 - 1, -2**31):
        assert line.GetPointIndexAt(bad) == -1 and line.GetEndPointAt(bad) == -1
    assert line.AddPointIndex(3, True) is False
    line.InitControlPoints(4)
    assert line.AddPointIndex(3, True)
    ends = line.GetEndPointArray()
    assert line.GetEndPointCount() == 1 and ends.GetCount() == 1 and line.GetEndPointAt(0) == 5
    assert line.SetPointIndexAt(1, 99) is False and line.AddEndPoint(-1) is False


def test_line_views_report_deleted_with_their_line():
    out = run_checked("""
        import ekz
        mgr = ekz.EkzManager.Create()
        line = ekz.EkzLine.Create(mgr, "l")
        line.AddPointIndex(1)
        views = [line.GetIndexArray(), line.GetEndPointArray()]
        line.Destroy()
        print(all(ekz.isdeleted(v) for v in views))
        for v in views:
            try:
                v.GetCount()
            except RuntimeError:
                print("raised")
        del views
        mgr.Destroy()
    """)
    assert out.split() == ["True", "raised", "raised"]


def untrimmed(mgr):
    s = ekz.EkzNurbsSurface.Create(mgr, "s")
    s.SetOrder(2, 2)
    s.InitControlPoints(2, ekz.EkzNurbsSurface.EType.eOpen, 2, ekz.EkzNurbsSurface.EType.eOpen)
    return s


def test_trimmed_surface_without_untrimmed_surface(mgr):
    t = ekz.EkzTrimNurbsSurface.Create(mgr, "t")
    status = ekz.EkzStatus()
    assert t.GetControlPoints(status) is None and status.GetCode() is ekz.EkzStatus.EStatusCode.eFailure
    assert t.GetControlPoints() is None and t.GetControlPointsCount() == 0
    assert t.GetBoundaryCount() == -1 and t.GetTrimRegionCount() == 0 and t.GetBoundary(0) is None
    assert t.AddBoundary(None) is False
    t.SetNurbsSurface(None)
    assert t.GetNurbsSurface() is None
    assert t.GetAttributeType() is ekz.EkzNodeAttribute.EType.eTrimNurbsSurface


def test_trimmed_surface_points_and_regions(mgr):
    t = ekz.EkzTrimNurbsSurface.Create(mgr, "t")
    s = untrimmed(mgr)
    t.SetNurbsSurface(s)
    assert t.GetNurbsSurface() is s and t.GetControlPointsCount() == s.GetControlPointsCount() == 4
    s.SetControlPointAt(ekz.EkzVector4(1, 2, 3, 1), 0)
    first = t.GetControlPoints()
    assert [first[i] for i in range(4)] == [1, 2, 3, 1]
    first.Set(5, 6, 7, 1)
    assert s.GetControlPoints()[0][0] == 5
    t.SetControlPointAt(ekz.EkzVector4(9, 9, 9, 1), 10)
    assert t.GetControlPointsCount() == 4 and not ekz.isdeleted(first)
    t.BeginTrimRegion()
    boundary = ekz.EkzBoundary.Create(mgr, "b")
    assert t.AddBoundary(boundary)
    t.EndTrimRegion()
    assert t.GetTrimRegionCount() == 1 and t.GetBoundaryCount(0) == 1 and t.GetBoundary(0, 0) is boundary
    assert t.GetBoundary(0, 5) is None and t.GetBoundaryCount(-2**31) == -1


@pytest.mark.parametrize("move", [
    lambda t, s, m: s.InitControlPoints(9, ekz.EkzNurbsSurface.EType.eOpen, 9, ekz.EkzNurbsSurface.EType.eOpen),
    lambda t, s, m: s.SetControlPointAt(ekz.EkzVector4(), 1000),
    lambda t, s, m: t.SetControlPointAt(ekz.EkzVector4(), ekz.EkzVector4(), 1000),
    lambda t, s, m: t.SetNurbsSurface(untrimmed(m)),
    lambda t, s, m: s.Destroy(),
], ids=["init", "growth", "trimmed growth", "replaced", "destroyed"])
def test_first_point_view_reports_deleted_once_points_move(mgr, move):
    t = ekz.EkzTrimNurbsSurface.Create(mgr, "t")
    s = untrimmed(mgr)
    t.SetNurbsSurface(s)
    first = t.GetControlPoints()
    move(t, s, mgr)
    assert ekz.isdeleted(first)
    with pytest.raises(RuntimeError):
        first.Set(1, 1, 1, 1)


def test_hostile_calls_end_cleanly_in_a_child():
    # Every method of these classes given None, a wrong type and both ends of the int range
    # must raise or answer, never bring the interpreter down.
    out = run_checked("""
        import ekz
        mgr = ekz.EkzManager.Create()
        s = ekz.EkzNurbsSurface.Create(mgr, "s")
        objects = [ekz.EkzNurbs.Create(mgr, "n"), s, ekz.EkzNurbsCurve.Create(mgr, "c"),
                   ekz.EkzPatch.Create(mgr, "p"), ekz.EkzLine.Create(mgr, "l"),
                   ekz.EkzTrimNurbsSurface.Create(mgr, "t"), ekz.EkzWeightedMapping(3, 3),
                   ekz.EkzCharacterPose.Create(mgr, "cp")]
        objects[5].SetNurbsSurface(s)
        values = [None, "x", 2**31, -2**31, 2**31 - 1, -1, 1.5, [1.0, "y"], ekz.EkzVector4()]
        calls = 0
        for o in objects:
            for name in dir(type(o)):
                if name.startswith("_") or name in ("Destroy", "ClassId", "Create"):
                    continue
                method = getattr(o, name)
                if not callable(method):
                    continue
                for a in values:
                    for args in ((), (a,), (a, a), (a, 0, a), (0, a, 0, a)):
                        try:
                            method(*args)
                        except (TypeError, ValueError, IndexError, OverflowError, SystemError, RuntimeError, MemoryError):
                            pass
                        calls += 1
        mgr.Destroy()
        print(calls > 1000)
    """)
    assert out.split() == ["True"]
