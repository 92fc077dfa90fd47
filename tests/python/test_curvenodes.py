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
    for call in (lambda: layer.SetBlendModeBypass(ekz.EEkzType(9999), True),
                 lambda: layer.GetBlendModeBypass(ekz.EEkzType(9999)), lambda: layer.SetBlendModeBypass(3, True)):
        with pytest.raises(TypeError):
            call()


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


def test_channels_added_set_and_read(mgr):
    node = ekz.EkzAnimCurveNode.Create(mgr, "cn")
    assert node.AddChannel("X", 1.5) is True
    assert node.AddChannel("X", 2.0) is False
    assert node.GetChannelValue("X", 0.0) == 1.5
    assert node.AddChannel("", 1.0) is False and node.AddChannel(None, 1.0) is False
    assert node.AddChannel("S", ekz.EkzString("text")) is True
    assert node.AddChannel("T", "plain") is True
    assert node.GetChannelsCount() == 3
    # A missing channel answers the default and is not made by a set.
    assert node.GetChannelValue("W", 7.0) == 7.0
    assert node.SetChannelValue("W", 3.0) is None
    assert node.GetChannelsCount() == 3 and node.GetChannelIndex("W") == -1
    node.SetChannelValue("X", 4.0)
    node.SetChannelValue(0, 4.5)
    assert node.GetChannelValue(0, 0.0) == 4.5
    node.SetChannelValue("S", ekz.EkzString("other"))
    node.SetChannelValue(2, "third")
    assert str(node.GetChannelValue("S", ekz.EkzString("d"))) == "other"
    assert str(node.GetChannelValue(2, ekz.EkzString("d"))) == "third"
    # A channel whose value does not read as the type gives the type's zero, not the default.
    assert node.GetChannelValue("S", 9.0) == 0.0
    assert str(node.GetChannelValue(9, ekz.EkzString("d"))) == "d"
    assert node.GetChannel("X").GetName() == "X" and node.GetChannel(1).GetName() == "S"
    assert not node.GetChannel("W").IsValid() and not node.GetChannel(-1).IsValid()
    with pytest.raises(OverflowError):
        node.SetChannelValue(-1, 1.0)
    with pytest.raises(TypeError):
        node.AddChannel("Y", None)


def test_a_string_default_of_a_node_without_channels(mgr):
    node = ekz.EkzAnimCurveNode.Create(mgr, "cn")
    default = ekz.EkzString("d")
    found = node.GetChannelValue(0, default)
    assert type(found) is ekz.EkzString and str(found) == "d" and found is not default


def test_layer_properties_and_their_enums(mgr):
    layer = ekz.EkzAnimLayer.Create(mgr, "layer")
    other = ekz.EkzAnimLayer.Create(mgr, "other")
    assert layer.Weight is layer.Weight
    assert layer.Weight.Get() == 100.0 and layer.Mute.Get() is False
    kinds = {"Weight": ekz.EkzPropertyDouble1, "Mute": ekz.EkzPropertyBool1, "Solo": ekz.EkzPropertyBool1,
             "Lock": ekz.EkzPropertyBool1, "Color": ekz.EkzPropertyDouble3, "BlendMode": ekz.EkzPropertyEnum,
             "RotationAccumulationMode": ekz.EkzPropertyEnum, "ScaleAccumulationMode": ekz.EkzPropertyEnum}
    for name, kind in kinds.items():
        handle = getattr(layer, name)
        assert type(handle) is kind and handle.GetName() == name
        # Only the layer's own properties: another object's would be read after it is gone.
        with pytest.raises(ValueError):
            setattr(layer, name, getattr(other, name))
        with pytest.raises(TypeError):
            setattr(layer, name, None)
        setattr(layer, name, handle)
        with pytest.raises(AttributeError):
            delattr(layer, name)
    other.Destroy()
    assert layer.Weight.Get() == 100.0 and layer.Weight.GetEkzObject() == layer
    assert layer.BlendMode.Get() == 0
    Blend = ekz.EkzAnimLayer.EBlendMode
    assert [m.value for m in Blend] == [0, 1, 2]
    assert Blend.eBlendOverride != 1 and not hasattr(ekz.EkzAnimLayer, "eBlendOverride")
    assert ekz.EkzAnimLayer.ERotationAccumulationMode.eRotationByChannel.value == 1
    assert ekz.EkzAnimLayer.EScaleAccumulationMode.eScaleAdditive.value == 1
    assert layer.GetClassId().Is(ekz.EkzAnimLayer.ClassId)
    layer.Destroy()
    with pytest.raises(RuntimeError):
        layer.Weight.Get()


def test_stack_properties_and_reset(mgr):
    stack = ekz.EkzAnimStack.Create(mgr, "stack")
    assert stack.LocalStop is stack.LocalStop
    kinds = {"Description": ekz.EkzPropertyString, "LocalStart": ekz.EkzPropertyEkzTime,
             "LocalStop": ekz.EkzPropertyEkzTime, "ReferenceStart": ekz.EkzPropertyEkzTime,
             "ReferenceStop": ekz.EkzPropertyEkzTime}
    for name, kind in kinds.items():
        assert type(getattr(stack, name)) is kind and getattr(stack, name).GetName() == name
    stack.SetLocalTimeSpan(ekz.EkzTimeSpan(ekz.EkzTime(10), ekz.EkzTime(20)))
    span = stack.GetLocalTimeSpan()
    stack.SetLocalTimeSpan(ekz.EkzTimeSpan(ekz.EkzTime(30), ekz.EkzTime(40)))
    assert (span.GetStart().Get(), span.GetStop().Get()) == (10, 20)
    assert stack.LocalStop.Get().Get() == 40
    take = ekz.EkzTakeInfo()
    take.mDescription = ekz.EkzString("about")
    take.mLocalTimeSpan = ekz.EkzTimeSpan(ekz.EkzTime(5), ekz.EkzTime(6))
    take.mReferenceTimeSpan = ekz.EkzTimeSpan(ekz.EkzTime(7), ekz.EkzTime(8))
    stack.Reset(take)
    assert str(stack.Description.Get()) == "about"
    assert [getattr(stack, n).Get().Get() for n in ("LocalStart", "LocalStop", "ReferenceStart",
                                                    "ReferenceStop")] == [5, 6, 7, 8]
    stack.Reset()
    assert str(stack.Description.Get()) == "" and stack.GetLocalTimeSpan().GetStop().Get() == 0
    stack.Reset(None)
    with pytest.raises(ValueError):
        stack.LocalStart = ekz.EkzAnimStack.Create(mgr, "other").LocalStart


def test_equality_of_curve_nodes_layers_stacks_and_curves(mgr):
    """The object model's equality compares class and property values; another class is left to
    the other side, and then to identity."""
    changes = {
        ekz.EkzAnimCurveNode: lambda o: o.AddChannel("X", 1.0),
        ekz.EkzAnimLayer: lambda o: o.Weight.Set(50.0),
        ekz.EkzAnimStack: lambda o: o.Description.Set(ekz.EkzString("other")),
        ekz.EkzAnimCurve: None,
    }
    for cls, change in changes.items():
        a, b = cls.Create(mgr, "a"), cls.Create(mgr, "b")
        assert a == b and not (a != b)
        assert a.__eq__(1) is NotImplemented and (a == 1) is False
        assert a.GetClassId().Is(cls.ClassId)
        if change:
            change(b)
            assert a != b and not (a == b)
    curve = ekz.EkzAnimCurve.Create(mgr, "c")
    assert ekz.EkzAnimCurveBase.__eq__(curve, curve) is True
    assert ekz.EkzAnimCurve.__eq__(curve, ekz.EkzAnimCurveNode.Create(mgr, "n")) is NotImplemented
