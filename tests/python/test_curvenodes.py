"""Curve nodes, layers and stacks: channels and their curves, the animation interval of a node,
layer bypass bits, stack time spans, and None where the library needs an object."""
import pytest

import ekz

SECOND = 141120000
Def = ekz.EkzAnimCurveDef


@pytest.fixture
def animated(mgr):
    """A node under the root whose translation X is keyed linearly in stack Take, layer Base."""
    scene = ekz.EkzScene.Create(mgr, "scene")
    node = ekz.EkzNode.Create(scene, "n")
    scene.GetRootNode().AddChild(node)
    node.LclTranslation.Set(ekz.EkzDouble3(1.0, 2.0, 3.0))
    stack = ekz.EkzAnimStack.Create(scene, "Take")
    layer = ekz.EkzAnimLayer.Create(stack, "Base")
    curve_node = node.LclTranslation.GetCurveNode(layer, True)
    curve = curve_node.CreateCurve(curve_node.GetName(), "X")
    for seconds, value in ((0, 0.0), (1, 10.0)):
        key = ekz.EkzAnimCurveKey(ekz.EkzTime(seconds * SECOND), value)
        key.SetInterpolation(Def.EInterpolationType.eInterpolationLinear)
        curve.KeyAdd(ekz.EkzTime(seconds * SECOND), key)
    return scene, node, stack, layer, curve_node, curve


def test_a_keyed_channel_gives_the_nodes_interval_and_curves(animated):
    scene, node, stack, layer, curve_node, curve = animated
    assert curve_node.GetChannelsCount() == 3
    assert [str(curve_node.GetChannelName(i)) for i in range(3)] == ["X", "Y", "Z"]
    assert curve_node.GetChannelIndex("Y") == 1 and curve_node.GetChannelIndex("W") == -1
    assert curve_node.IsAnimated() and not curve_node.IsComposite()
    assert curve_node.GetCurveCount(0) == 1 and curve_node.GetCurveCount(1) == 0
    assert curve_node.GetCurve(0) is curve and curve_node.GetCurve(1) is None
    assert curve_node.GetCurve(2 ** 32 - 1, 5) is None
    span = ekz.EkzTimeSpan()
    assert curve_node.GetAnimationInterval(span)
    assert (span.GetStart().Get(), span.GetStop().Get()) == (0, SECOND)


def test_connecting_curves_to_channels(mgr, animated):
    scene, node, stack, layer, curve_node, curve = animated
    other = ekz.EkzAnimCurve.Create(scene, "other")
    assert curve_node.ConnectToChannel(other, "Y")
    assert curve_node.GetCurve(1) is other
    assert curve_node.DisconnectFromChannel(other, 1)
    assert curve_node.GetCurveCount(1) == 0
    assert curve_node.ConnectToChannel(other, 2)
    assert curve_node.GetCurveCount(2) == 1
    # None and channels that do not exist are refused.
    assert curve_node.ConnectToChannel(None, "X") is False
    assert curve_node.ConnectToChannel(None, 0) is False
    assert curve_node.DisconnectFromChannel(None, 0) is False
    assert curve_node.ConnectToChannel(other, "W") is False
    assert curve_node.ConnectToChannel(other, 2 ** 32 - 1) is False
    with pytest.raises((TypeError, OverflowError)):
        curve_node.ConnectToChannel(other, -1)


def test_typed_curve_nodes_need_a_scene(animated):
    scene, node, stack, layer, curve_node, curve = animated
    assert ekz.EkzAnimCurveNode.CreateTypedCurveNode(node.LclRotation, None) is None
    typed = ekz.EkzAnimCurveNode.CreateTypedCurveNode(node.LclRotation, scene)
    assert typed.GetChannelsCount() == 3


def test_layer_bypass_bits(animated):
    layer = animated[3]
    double = ekz.EEkzType.eEkzDouble
    assert layer.GetBlendModeBypass(double) is False
    layer.SetBlendModeBypass(double, True)
    assert layer.GetBlendModeBypass(double) is True
    layer.SetBlendModeBypass(ekz.EEkzType.eEkzTypeCount, False)
    assert layer.GetBlendModeBypass(double) is False
    layer.SetBlendModeBypass(ekz.EEkzType(9999), True)
    assert layer.GetBlendModeBypass(ekz.EEkzType(9999)) is False
    with pytest.raises(TypeError):
        layer.SetBlendModeBypass(3, True)


def test_layer_curve_node_for_a_property(animated):
    scene, node, stack, layer, curve_node, curve = animated
    made = layer.CreateCurveNode(node.LclScaling)
    assert isinstance(made, ekz.EkzAnimCurveNode) and made.GetChannelsCount() == 3


def test_stack_time_spans_and_baking_without_evaluator(animated):
    stack = animated[2]
    stack.SetLocalTimeSpan(ekz.EkzTimeSpan(ekz.EkzTime(10), ekz.EkzTime(20)))
    span = stack.GetLocalTimeSpan()
    assert (span.GetStart().Get(), span.GetStop().Get()) == (10, 20)
    stack.SetReferenceTimeSpan(ekz.EkzTimeSpan(ekz.EkzTime(1), ekz.EkzTime(2)))
    assert stack.GetReferenceTimeSpan().GetStop().Get() == 2
    assert stack.BakeLayers(None, ekz.EkzTime(0), ekz.EkzTime(SECOND), ekz.EkzTime(SECOND // 30)) is False


def test_destroyed_curve_nodes_layers_and_stacks_report_deleted(animated):
    scene, node, stack, layer, curve_node, curve = animated
    curve_node.Destroy()
    layer.Destroy()
    stack.Destroy()
    for gone in (curve_node, layer, stack):
        assert ekz.isdeleted(gone)
        with pytest.raises(RuntimeError):
            gone.GetName()


def test_animation_checks_of_objects(animated):
    scene, node, stack, layer, curve_node, curve = animated
    check = ekz.EkzAnimUtilities
    assert check.IsAnimated(node) is True
    assert check.IsAnimated(scene.GetRootNode()) is False
    assert check.IsAnimated(None) is False
    assert check.IsChannelAnimated(node, "Lcl Translation") is True
    assert check.IsChannelAnimated(node, "Lcl Translation", "X") is True
    assert check.IsChannelAnimated(node, "Lcl Translation", "Y") is False
    assert check.IsChannelAnimated(node, "Lcl Rotation") is False
    assert check.IsChannelAnimated(node, None) is False
    assert check.IsChannelAnimated(None, "Lcl Translation") is False
