"""Axis systems and system units: presets read as fresh copies, read-only class variables, and scene
conversions that come back to the original node by node."""
import pytest

import ekz

Axis = ekz.EkzAxisSystem
Unit = ekz.EkzSystemUnit


def test_presets_are_fresh_equal_copies_and_read_only():
    first, second = Axis.OpenGL, Axis.OpenGL
    assert first is not second and first == second == Axis(Axis.EPreDefinedAxisSystem.eOpenGL)
    assert Axis.TuvoZUp.GetUpVector() == (Axis.EUpVector.eZAxis, 1)
    assert Axis.TuvoZUp.GetFrontVector() == (Axis.EFrontVector.eParityOdd, -1)
    assert Axis.DirectX.GetCoorSystem() == Axis.ECoordSystem.eLeftHanded
    assert (Axis.OpenGL == 3) is False and (Axis.OpenGL != 3) is True
    assert Unit(2.54) == Unit.Inch and Unit(2.54).GetMultiplier() == 1.0
    assert str(Unit.m.GetScaleFactorAsString()) == "m" and str(Unit.m.GetScaleFactorAsString(False)) == "meter"
    assert Unit.m.GetConversionFactorTo(Unit.cm) == pytest.approx(100.0)
    for owner, name in ((Axis.OpenGL, "OpenGL"), (Unit.cm, "mm"), (Unit.cm, "DefaultConversionOptions"),
                        (Unit.cm, "sPredefinedUnits")):
        with pytest.raises(AttributeError, match="'%s' object attribute '%s' is read-only"
                           % (type(owner).__name__, name)):
            setattr(owner, name, None)
    assert Unit.sPredefinedUnits.GetScaleFactor() == pytest.approx(0.1)


def test_conversion_options_default_and_empty():
    switches = ["mConvertRrsNodes", "mConvertLimits", "mConvertClusters", "mConvertLightIntensity",
                "mConvertPhotometricLProperties", "mConvertCameraClipPlanes"]
    empty = Unit.ConversionOptions()
    default = Unit.DefaultConversionOptions
    assert [getattr(empty, s) for s in switches] == [False] * 6
    assert [getattr(default, s) for s in switches] == [True] * 6
    default.mConvertLimits = False
    assert Unit.DefaultConversionOptions.mConvertLimits is True


@pytest.fixture
def scene(mgr):
    s = ekz.EkzScene.Create(mgr, "Scene")
    root = s.GetRootNode()
    a, b, c = (ekz.EkzNode.Create(s, name) for name in "abc")
    root.AddChild(a)
    a.AddChild(b)
    root.AddChild(c)
    a.LclTranslation.Set(ekz.EkzDouble3(1, 2, 3))
    a.LclRotation.Set(ekz.EkzDouble3(10, 20, 30))
    a.LclScaling.Set(ekz.EkzDouble3(2, 2, 2))
    b.LclTranslation.Set(ekz.EkzDouble3(4, 5, 6))
    c.LclScaling.Set(ekz.EkzDouble3(1, 3, 1))
    return s, [a, b, c]


def matrices(nodes):
    """The local transforms the nodes' translation, rotation and scaling make."""
    def vec(p):
        return ekz.EkzVector4(*p.Get())
    local = [ekz.EkzAMatrix(vec(n.LclTranslation), vec(n.LclRotation), vec(n.LclScaling)) for n in nodes]
    return [m.Get(r, k) for m in local for r in range(4) for k in range(4)]


def test_unit_conversion_and_back(scene):
    s, nodes = scene
    before = matrices(nodes)
    Unit.m.ConvertScene(s)
    assert s.GetGlobalSettings() is not None
    assert nodes[0].LclTranslation.Get()[0] == pytest.approx(0.01)
    assert matrices(nodes) != before
    Unit.cm.ConvertScene(s)
    assert matrices(nodes) == pytest.approx(before, abs=1e-9)
    Unit.m.ConvertScene(None)
    Unit.m.ConvertScene(s, None)
    Unit.m.ConvertChildren(None, Unit.cm)
    assert matrices(nodes) == pytest.approx(before, abs=1e-9)


def test_axis_conversion_and_back(scene):
    s, nodes = scene
    before = matrices(nodes)
    own = Axis.OpenGL if Axis.OpenGL != Axis.TuvoZUp else Axis.TuvoYUp
    Axis.TuvoZUp.ConvertScene(s)
    assert matrices(nodes) != before
    # Only the root's children change; the grandchild keeps its local transform.
    assert matrices(nodes[1:2]) == before[16:32]
    own.ConvertScene(s)
    assert matrices(nodes) == pytest.approx(before, abs=1e-9)
    Axis.TuvoZUp.ConvertChildren(None, own)
    Axis.TuvoZUp.ConvertScene(None)
    Axis.TuvoZUp.ConvertScene(s, None)
    Axis.TuvoZUp.ConvertScene(s, nodes[0])
    assert matrices(nodes) == pytest.approx(before, abs=1e-9)
