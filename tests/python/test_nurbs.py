"""The NURBS surface, surface-with-curves and curve wrappers: defaults, knot and multiplicity
vectors copied as lists, the knot setters, and knot vectors that no longer match the count."""
import pytest

import ekz

SurfaceClasses = [ekz.EkzNurbs, ekz.EkzNurbsSurface]


@pytest.mark.parametrize("cls", SurfaceClasses)
def test_new_surface_defaults(mgr, cls):
    s = cls.Create(mgr, "s")
    assert type(s) is cls
    assert (s.GetUOrder(), s.GetVOrder(), s.GetUCount(), s.GetVCount(), s.GetUStep(), s.GetVStep()) == (0,) * 6
    assert s.GetNurbsUType() is cls.EType.eOpen and s.GetNurbsVType() is cls.EType.eOpen
    assert s.GetSurfaceMode() is ekz.EkzGeometry.ESurfaceMode.eHigh
    assert not (s.GetApplyFlip() or s.GetApplyFlipUV() or s.GetApplyFlipLinks())
    assert s.GetUKnotCount() == 0 and s.GetUKnotVector() == [] and s.GetVKnotVector() == []
    assert s.GetUSpanCount() == -1 and s.GetVSpanCount() == -1
    s.SetApplyFlipLinks(True)
    assert s.GetApplyFlip() and not s.GetApplyFlipUV()
    assert cls.EType.ePeriodic.value == 0 and cls.EType.eOpen.value == 2


@pytest.mark.parametrize("cls", SurfaceClasses)
def test_knot_counts_follow_orders_counts_and_types(mgr, cls):
    s = cls.Create(mgr, "s")
    s.SetOrder(4, 3)
    s.InitControlPoints(5, cls.EType.eOpen, 4, cls.EType.ePeriodic)
    assert s.GetUKnotCount() == 9 and s.GetVKnotCount() == 9
    assert s.GetControlPointsCount() == 20
    knots = s.GetUKnotVector()
    assert len(knots) == 9 and all(type(k) is float for k in knots)
    knots[0] = 42.0
    assert s.GetUKnotVector()[0] != 42.0
    with pytest.raises(TypeError):
        s.InitControlPoints(5, ekz.EkzNurbsCurve.EType.eOpen, 4, cls.EType.eOpen)
    with pytest.raises(TypeError):
        s.InitControlPoints(5, 2, 4, cls.EType.eOpen)


def test_multiplicities_and_knot_setters():
    mgr = ekz.EkzManager.Create()
    n = ekz.EkzNurbs.Create(mgr, "n")
    n.SetOrder(4, 3)
    n.InitControlPoints(5, ekz.EkzNurbs.EType.eOpen, 4, ekz.EkzNurbs.EType.ePeriodic)
    assert n.GetUMultiplicityVector() == [1.0] * 5 and n.GetVMultiplicityVector() == [1.0] * 4
    assert type(n.GetUMultiplicityVector()[0]) is float
    values = [float(i) for i in range(9)]
    n.SetUKnotVector(values)
    assert n.GetUKnotVector() == values
    n.SetUKnotVector([9.0, 8.0])
    assert n.GetUKnotVector() == [9.0, 8.0] + values[2:]
    n.SetVKnotVector([float(i) for i in range(20)])
    assert n.GetVKnotVector() == [float(i) for i in range(9)]

    class Knots(list):
        pass
    n.SetUKnotVector(Knots([5.0]))
    assert n.GetUKnotVector()[0] == 5.0
    with pytest.raises(TypeError):
        n.SetUKnotVector(tuple(values))
    with pytest.raises(TypeError):
        n.SetUKnotVector([1.5, 2.5, "x", 3.5])
    assert n.GetUKnotVector()[:4] == [1.5, 2.5, 2.0, 3.0]
    mgr.Destroy()
    with pytest.raises(RuntimeError):
        n.GetUKnotVector()


def test_knot_vectors_stay_within_the_vector_made():
    mgr = ekz.EkzManager.Create()
    n = ekz.EkzNurbs.Create(mgr, "n")
    # Orders set before any vector exists: the count is a formula, the vector empty.
    n.SetOrder(4, 4)
    assert n.GetUKnotCount() == 4 and n.GetUKnotVector() == []
    n.SetUKnotVector([1.0] * 10)
    n.InitControlPoints(2, ekz.EkzNurbs.EType.eOpen, 2, ekz.EkzNurbs.EType.eOpen)
    made = n.GetUKnotCount()
    n.SetOrder(40, 40)
    assert n.GetUKnotCount() == made and len(n.GetUKnotVector()) == made
    n.SetUKnotVector([2.0] * 100)
    assert n.GetUKnotVector() == [2.0] * made
    n.Reset()
    assert n.GetUKnotVector() == [] and n.GetUMultiplicityVector() == []
    mgr.Destroy()


def test_curve_defaults_and_knots(mgr):
    c = ekz.EkzNurbsCurve.Create(mgr, "c")
    assert (c.GetOrder(), c.GetType(), c.GetDimension()) == (-1, ekz.EkzNurbsCurve.EType.eOpen,
                                                             ekz.EkzNurbsCurve.EDimension.e3D)
    assert c.GetKnotCount() == -1 and not c.IsPolyline()
    with pytest.raises(SystemError):
        c.GetKnotVector()
    assert ekz.EkzNurbsCurve.EType.ePeriodic.value == 2 and ekz.EkzNurbsCurve.EDimension.e2D.value == 2
    c.SetOrder(4)
    c.InitControlPoints(6, ekz.EkzNurbsCurve.EType.eOpen)
    assert c.GetKnotCount() == 10 and len(c.GetKnotVector()) == 10
    # Only the typed form is the curve's own; the point count changing through the base keeps the
    # knots made.
    with pytest.raises(TypeError):
        c.InitControlPoints(2)
    ekz.EkzGeometryBase.InitControlPoints(c, 2)
    assert c.GetControlPointsCount() == 2
    c.SetOrder(9)
    assert len(c.GetKnotVector()) == c.GetKnotCount() == 10
    c.SetOrder(2)
    assert c.IsPolyline()
    c.SetDimension(ekz.EkzNurbsCurve.EDimension.e2D)
    assert c.GetDimension() is ekz.EkzNurbsCurve.EDimension.e2D
    assert c.GetAttributeType() is ekz.EkzNodeAttribute.EType.eNurbsCurve
    assert ekz.EkzNurbsCurve.GetClassId(c) == ekz.EkzNurbsCurve.ClassId
    with pytest.raises(TypeError):
        c.SetDimension(3)


def test_attribute_types(mgr):
    E = ekz.EkzNodeAttribute.EType
    assert ekz.EkzNurbs.Create(mgr, "a").GetAttributeType() is E.eNurbs
    assert ekz.EkzNurbsSurface.Create(mgr, "b").GetAttributeType() is E.eNurbsSurface


def test_curves_on_surface(mgr):
    s = ekz.EkzNurbsSurface.Create(mgr, "s")
    node = ekz.EkzNode.Create(mgr, "curve")
    node.SetNodeAttribute(ekz.EkzNurbsCurve.Create(mgr, "c"))
    s.AddCurveOnSurface(None)
    s.AddCurveOnSurface(node)
    s.AddCurveOnSurface(node)
    assert s.GetCurveOnSurfaceCount() == 1 and s.GetCurveOnSurface(0) is node
    for bad in (-1, 1, 2**31 - 1, -2**31):
        assert s.GetCurveOnSurface(bad) is None
    with pytest.raises(OverflowError):
        s.GetCurveOnSurface(2**31)
    assert s.RemoveCurveOnSurface(None) is False
    assert s.RemoveCurveOnSurface(node) is True and s.GetCurveOnSurfaceCount() == 0
    assert s.IsRational() is False


# Only the older surface has knot setters; the curve has only its typed initialisation.
@pytest.mark.parametrize("cls, name, present", [
    (ekz.EkzNurbs, "SetUKnotVector", True),
    (ekz.EkzNurbs, "SetVKnotVector", True),
    (ekz.EkzNurbsSurface, "SetUKnotVector", False),
    (ekz.EkzNurbsSurface, "SetVKnotVector", False),
    (ekz.EkzNurbsSurface, "GetUMultiplicityVector", False),
])
def test_knot_setters_only_where_the_surface_has_them(cls, name, present):
    assert hasattr(cls, name) is present


def test_curve_initialises_its_points_with_a_type_only(mgr):
    assert ekz.EkzNurbsCurve.InitControlPoints.__doc__ == "InitControlPoints(self, int, EkzNurbsCurve.EType)"
    curve = ekz.EkzNurbsCurve.Create(mgr, "c")
    with pytest.raises(TypeError):
        curve.InitControlPoints(3)
    curve.InitControlPoints(3, ekz.EkzNurbsCurve.EType.eClosed)
    assert curve.GetControlPointsCount() == 3 and curve.GetType() is ekz.EkzNurbsCurve.EType.eClosed
