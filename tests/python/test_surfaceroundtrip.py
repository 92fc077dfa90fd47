"""NURBS surfaces of both kinds, the older one with knots set from Python and the other with a curve
on it, a trimmed surface with a boundary in a region, and a line survive the native format."""
import ekz
from nativeroundtrip import through_native_file

NS = ekz.EkzNurbsSurface
U_KNOTS = [0.0, 0.0, 0.0, 0.0, 0.5, 1.0, 1.0, 1.0, 1.0]
V_KNOTS = [float(k) for k in range(-2, 7)]


def add_node(scene, name, attribute):
    node = ekz.EkzNode.Create(scene, name)
    node.SetNodeAttribute(attribute)
    scene.GetRootNode().AddChild(node)
    return node


def knotted(scene, name):
    """An older surface with the knots set from Python, and no node."""
    nurbs = ekz.EkzNurbs.Create(scene, name)
    nurbs.SetOrder(4, 3)
    nurbs.InitControlPoints(5, nurbs.EType.eOpen, 4, nurbs.EType.ePeriodic)
    for i in range(nurbs.GetControlPointsCount()):
        nurbs.SetControlPointAt(ekz.EkzVector4(i % 5, i // 5, 0.25 * i, 1), i)
    nurbs.SetUKnotVector(U_KNOTS)
    nurbs.SetVKnotVector(V_KNOTS)
    return nurbs


def converted(converter, scene, name):
    """A surface with curves has no knot setters: it takes its knots from a converted older one."""
    return converter.ConvertNurbsToNurbsSurface(knotted(scene, name + "Source"))


def build(mgr, scene):
    converter = ekz.EkzGeometryConverter(mgr)
    add_node(scene, "KnottedNode", knotted(scene, "Knotted"))
    surface = converted(converter, scene, "Surface")
    add_node(scene, "SurfaceNode", surface)
    curve = ekz.EkzNurbsCurve.Create(scene, "OnSurface")
    curve.SetOrder(2)
    curve.InitControlPoints(3, ekz.EkzNurbsCurve.EType.eOpen)
    for i in range(3):
        curve.SetControlPointAt(ekz.EkzVector4(0.5 * i, 0.25, 0, 1), i)
    curve_node = ekz.EkzNode.Create(scene, "OnSurfaceNode")
    curve_node.SetNodeAttribute(curve)
    surface.AddCurveOnSurface(curve_node)

    # A trimmed surface over its own untrimmed surface, one region with one closed boundary.
    trim = ekz.EkzTrimNurbsSurface.Create(scene, "Trimmed")
    trim.SetNurbsSurface(converted(converter, scene, "Untrimmed"))
    boundary = ekz.EkzBoundary.Create(scene, "Boundary")
    edge = ekz.EkzNurbsCurve.Create(scene, "Edge")
    edge.SetOrder(2)
    edge.InitControlPoints(4, ekz.EkzNurbsCurve.EType.eClosed)
    for i, (u, v) in enumerate(((0.2, 0.2), (0.8, 0.2), (0.8, 0.8), (0.2, 0.8))):
        edge.SetControlPointAt(ekz.EkzVector4(u, v, 0, 1), i)
    boundary.AddCurve(edge)
    trim.BeginTrimRegion()
    assert trim.AddBoundary(boundary)
    trim.EndTrimRegion()
    add_node(scene, "TrimmedNode", trim)

    line = ekz.EkzLine.Create(scene, "Line")
    line.InitControlPoints(4)
    for i in range(4):
        line.SetControlPointAt(ekz.EkzVector4(i, 0, 0, 1), i)
    for point, end in ((0, False), (1, True), (2, False), (3, True)):
        assert line.AddPointIndex(point, end)
    add_node(scene, "LineNode", line)


def attribute(scene, name, cls):
    for i in range(scene.GetRootNode().GetChildCount()):
        node = scene.GetRootNode().GetChild(i)
        if node.GetName() == name:
            found = node.GetNodeAttribute()
            assert type(found) is cls, name
            return found
    raise AssertionError(name + " not found")


def shape(surface):
    return {
        "orders": (surface.GetUOrder(), surface.GetVOrder()),
        "types": (surface.GetNurbsUType().value, surface.GetNurbsVType().value),
        "counts": (surface.GetUCount(), surface.GetVCount(), surface.GetControlPointsCount()),
        "knots": (surface.GetUKnotVector(), surface.GetVKnotVector()),
    }


def summary(scene):
    surface = attribute(scene, "SurfaceNode", NS)
    line = attribute(scene, "LineNode", ekz.EkzLine)
    trim = attribute(scene, "TrimmedNode", ekz.EkzTrimNurbsSurface)
    boundary = trim.GetBoundary(0, 0)
    return {
        "trimmed": (shape(trim.GetNurbsSurface()), trim.GetTrimRegionCount(), trim.GetBoundaryCount(0),
                    boundary.GetCurveCount() if boundary else None),
        "knotted": shape(attribute(scene, "KnottedNode", ekz.EkzNurbs)),
        "surface": shape(surface),
        "curves on surface": surface.GetCurveOnSurfaceCount(),
        "line indices": list(line.GetIndexArray()),
        "line ends": list(line.GetEndPointArray()),
    }


def test_surfaces_and_line_come_back_from_the_native_format(mgr, tmp_path):
    scene = ekz.EkzScene.Create(mgr, "Source")
    build(mgr, scene)
    expected = summary(scene)
    assert expected["knotted"]["knots"] == (U_KNOTS, V_KNOTS)
    # The conversion turns the directions over.
    assert expected["surface"]["knots"] == (V_KNOTS, U_KNOTS) and expected["surface"]["counts"] == (4, 5, 20)
    assert expected["curves on surface"] == 1
    assert expected["line ends"] == [1, 3]
    assert expected["trimmed"][1:] == (1, 1, 1)
    assert summary(through_native_file(mgr, scene, tmp_path / "surfaces.ekz")) == expected
