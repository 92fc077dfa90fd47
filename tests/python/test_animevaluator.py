"""The evaluator of a scene: node transforms and property values at a time, the views it hands out
and when they report deleted, None where it needs an object, and an animated node through the
native format."""
import struct

import pytest

import ekz
from nativeroundtrip import through_native_file

SECOND = 141120000
HALF = ekz.EkzTime(SECOND // 2)
INFINITE = ekz.EKZSDK_TIME_INFINITE
Def = ekz.EkzAnimCurveDef


def vector(v):
    return tuple(v[i] for i in range(3))


@pytest.fixture
def animated(mgr):
    """A node under the root at (1, 2, 3) whose X is keyed (0 s, 0) and (1 s, 10), linear, in stack
    Take, layer Base."""
    scene = ekz.EkzScene.Create(mgr, "scene")
    node = ekz.EkzNode.Create(scene, "n")
    scene.GetRootNode().AddChild(node)
    node.LclTranslation.Set(ekz.EkzDouble3(1.0, 2.0, 3.0))
    stack = ekz.EkzAnimStack.Create(scene, "Take")
    layer = ekz.EkzAnimLayer.Create(stack, "Base")
    scene.SetCurrentAnimationStack(stack)
    curve_node = node.LclTranslation.GetCurveNode(layer, True)
    curve = curve_node.CreateCurve(curve_node.GetName(), "X")
    for seconds, value in ((0, 0.0), (1, 10.0)):
        key = ekz.EkzAnimCurveKey(ekz.EkzTime(seconds * SECOND), value)
        key.SetInterpolation(Def.EInterpolationType.eInterpolationLinear)
        curve.KeyAdd(ekz.EkzTime(seconds * SECOND), key)
    return scene, node, layer, curve_node, curve, scene.GetAnimationEvaluator()


def test_an_animated_translation_evaluates_between_its_keys(animated):
    scene, node, layer, curve_node, curve, evaluator = animated
    assert type(evaluator) is ekz.EkzAnimEvaluator
    assert vector(evaluator.GetNodeLocalTranslation(node, HALF)) == (5.0, 2.0, 3.0)
    assert vector(evaluator.GetNodeLocalTranslation(node, INFINITE)) == (1.0, 2.0, 3.0)
    # Only the node: the default time and the source pivot set.
    assert vector(evaluator.GetNodeLocalTranslation(node)) == (1.0, 2.0, 3.0)
    global_half = evaluator.GetNodeGlobalTransform(node, HALF)
    assert vector(global_half.GetT()) == (5.0, 2.0, 3.0)
    assert vector(evaluator.GetNodeLocalTransform(node, HALF).GetT()) == (5.0, 2.0, 3.0)
    assert vector(evaluator.GetNodeLocalScaling(node, HALF)) == (1.0, 1.0, 1.0)
    assert vector(evaluator.GetNodeLocalRotation(node, HALF)) == (0.0, 0.0, 0.0)
    span = ekz.EkzTimeSpan()
    assert curve_node.GetAnimationInterval(span)
    assert (span.GetStart().Get(), span.GetStop().Get()) == (0, SECOND)
    assert evaluator.GetPropertyCurveNode(node.LclTranslation, layer) == curve_node
    assert evaluator.GetPropertyCurveNode(node.LclTranslation, None) is None
    assert evaluator.ValidateTime(ekz.EkzTime(-5)).Get() == 0


def test_property_values_at_a_time(animated):
    scene, node, layer, curve_node, curve, evaluator = animated
    value = evaluator.GetPropertyValue(node.LclTranslation, HALF)
    assert isinstance(value, ekz.EkzPropertyValue) and not ekz.ispyowned(value)
    out = bytearray(24)
    assert value.Get(out, ekz.EEkzType.eEkzDouble3)
    assert struct.unpack("3d", out) == (5.0, 2.0, 3.0)
    # An invalid property has an empty value.
    empty = evaluator.GetPropertyValue(ekz.EkzProperty(), HALF)
    assert empty.GetSizeOf() == 0


def test_local_trs_from_a_global_matrix(animated):
    scene, node, layer, curve_node, curve, evaluator = animated
    t, r, s = ekz.EkzVector4(), ekz.EkzVector4(), ekz.EkzVector4()
    matrix = ekz.EkzAMatrix()
    matrix.SetT(ekz.EkzVector4(4.0, 5.0, 6.0))
    assert evaluator.ComputeLocalTRSFromGlobal(t, r, s, node, matrix, HALF) is None
    assert vector(t) == (4.0, 5.0, 6.0) and vector(s) == (1.0, 1.0, 1.0)


@pytest.mark.parametrize("end", ["another time", "flush node", "flush property", "reset", "scene destroyed",
                                 "manager destroyed"])
def test_views_report_deleted_once_their_evaluation_goes(mgr, animated, end):
    scene, node, layer, curve_node, curve, evaluator = animated
    matrix = evaluator.GetNodeGlobalTransform(node, HALF)
    translation = evaluator.GetNodeLocalTranslation(node, HALF)
    value = evaluator.GetPropertyValue(node.LclTranslation, HALF)
    # The same time gives the same objects.
    assert evaluator.GetNodeGlobalTransform(node, HALF) is matrix
    assert evaluator.GetNodeLocalTranslation(node, HALF) is translation
    if end == "another time":
        evaluator.GetNodeLocalScaling(node, ekz.EkzTime(0))
        gone = (matrix, translation, value)
    elif end == "flush node":
        evaluator.Flush(node)
        gone = (matrix, translation)
        assert not ekz.isdeleted(value)
    elif end == "flush property":
        evaluator.Flush(node.LclTranslation)
        gone = (value,)
        assert not ekz.isdeleted(matrix)
    elif end == "reset":
        evaluator.Reset()
        gone = (matrix, translation, value)
    elif end == "scene destroyed":
        scene.Destroy()
        gone = (matrix, translation, value, evaluator)
    else:
        mgr.Destroy()
        gone = (matrix, translation, value, evaluator)
    for view in gone:
        assert ekz.isdeleted(view)
    with pytest.raises(RuntimeError):
        gone[0].GetRef() if isinstance(gone[0], ekz.EkzPropertyValue) else gone[0][0]


def test_a_value_the_script_destroyed_is_not_freed_again(animated):
    scene, node, layer, curve_node, curve, evaluator = animated
    value = evaluator.GetPropertyValue(node.LclTranslation, HALF)
    value.Destroy()
    again = evaluator.GetPropertyValue(node.LclTranslation, HALF, True)
    again.DecRef()
    evaluator.Reset()
    assert ekz.isdeleted(value) and ekz.isdeleted(again)


def test_none_where_the_evaluator_needs_a_node(animated):
    scene, node, layer, curve_node, curve, evaluator = animated
    for name in ("GetNodeGlobalTransform", "GetNodeLocalTransform", "GetNodeLocalTranslation",
                 "GetNodeLocalRotation", "GetNodeLocalScaling"):
        with pytest.raises(ValueError):
            getattr(evaluator, name)(None, HALF)
        # A pivot set the enum does not name is refused before the library indexes with it.
        with pytest.raises(TypeError):
            getattr(evaluator, name)(node, HALF, ekz.EkzNode.EPivotSet(2))
        with pytest.raises(TypeError):
            getattr(evaluator, name)(node, HALF, 0)
    with pytest.raises(ValueError):
        evaluator.Flush(None)
    v = ekz.EkzVector4()
    with pytest.raises(ValueError):
        evaluator.ComputeLocalTRSFromGlobal(v, v, v, None, ekz.EkzAMatrix())
    with pytest.raises(TypeError):
        evaluator.GetPropertyValue(None, HALF)
    with pytest.raises(TypeError):
        evaluator.GetNodeGlobalTransform(node, None)


def test_the_abstract_class_makes_no_evaluator(mgr):
    assert ekz.EkzAnimEvaluator.Create(mgr, "e") is None
    assert ekz.EkzAnimEvaluator.Create(None, "e") is None
    with pytest.raises(TypeError):
        ekz.EkzAnimEvaluator()


def test_baking_drops_what_the_evaluator_handed_out(animated):
    scene, node, layer, curve_node, curve, evaluator = animated
    matrix = evaluator.GetNodeGlobalTransform(node, HALF)
    stack = scene.GetCurrentAnimationStack()
    stack.BakeLayers(evaluator, ekz.EkzTime(0), ekz.EkzTime(SECOND), ekz.EkzTime(SECOND // 10))
    assert ekz.isdeleted(matrix)


def test_the_animated_node_survives_the_native_format(mgr, animated, tmp_path):
    scene = animated[0]
    copy = through_native_file(mgr, scene, tmp_path / "animated.ekz")
    node = copy.GetRootNode().GetChild(0)
    stack = copy.GetCurrentAnimationStack()
    assert stack.GetName() == "Take"
    layer = stack.GetSrcObject(ekz.EkzCriteria.ObjectType(ekz.EkzAnimLayer.ClassId), 0)
    assert layer.GetName() == "Base"
    curve = node.LclTranslation.GetCurve(layer, "X")
    assert curve.KeyGetCount() == 2
    linear = Def.EInterpolationType.eInterpolationLinear
    assert [(curve.KeyGetTime(i).Get(), curve.KeyGetValue(i), curve.KeyGetInterpolation(i)) for i in range(2)] == [
        (0, 0.0, linear), (SECOND, 10.0, linear)]
    assert vector(copy.GetAnimationEvaluator().GetNodeLocalTranslation(node, HALF)) == (5.0, 2.0, 3.0)


def test_hostile_calls_on_layers_stacks_and_evaluators_end_cleanly_in_a_child_interpreter():
    from freshpython import run_checked
    out = run_checked("""
        import itertools
        import ekz
        m = ekz.EkzManager.Create()
        scene = ekz.EkzScene.Create(m, "s")
        node = ekz.EkzNode.Create(scene, "n")
        scene.GetRootNode().AddChild(node)
        stack = ekz.EkzAnimStack.Create(scene, "Take")
        layer = ekz.EkzAnimLayer.Create(stack, "Base")
        evaluator = scene.GetAnimationEvaluator()
        curve_node = node.LclTranslation.GetCurveNode(layer, True)
        hostile = [None, "x", 1.5, 2 ** 31, -2 ** 31, -1, ekz.EkzTime(-1), ekz.EKZSDK_TIME_INFINITE,
                   ekz.EkzNode.EPivotSet(2), ekz.EkzAnimLayer.EBlendMode(7), ekz.EEkzType(9999), node,
                   node.LclTranslation, ekz.EkzProperty(), layer, evaluator, ekz.EkzVector4(), ekz.EkzAMatrix(),
                   ekz.EkzString("s"), ekz.EkzTakeInfo()]
        calls = 0
        for target in (layer, stack, evaluator, curve_node):
            # The class's own methods; those of the object model have their own sweep.
            for name in vars(type(target)):
                if name.startswith("_") or name in ("Destroy", "Create", "CreateTypedCurveNode"):
                    continue
                method = getattr(target, name)
                if not callable(method):
                    continue
                for count in (1, 2, 3):
                    for args in itertools.product(hostile, repeat=count):
                        try:
                            method(*args)
                        except (TypeError, ValueError, OverflowError, RuntimeError, AttributeError):
                            pass
                        calls += 1
        views = [evaluator.GetNodeGlobalTransform(node), evaluator.GetPropertyValue(node.LclTranslation,
                                                                                     ekz.EkzTime(0))]
        m.Destroy()
        print("done", calls > 10000, all(ekz.isdeleted(v) for v in views))
    """, timeout=600)
    assert out.split() == ["done", "True", "True"]
