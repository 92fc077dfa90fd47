"""A scene for the curve filter tests: a node whose translation is keyed in stack Take."""
import ekz

SECOND = 141120000


def keyed_translation(mgr, channels):
    """The stack, the translation's curve node and one curve per (channel, value at 0 s) item,
    keyed at 0 s and at 1 s with that value plus one."""
    scene = ekz.EkzScene.Create(mgr, "scene")
    node = ekz.EkzNode.Create(scene, "n")
    scene.GetRootNode().AddChild(node)
    stack = ekz.EkzAnimStack.Create(scene, "Take")
    layer = ekz.EkzAnimLayer.Create(stack, "Base")
    curve_node = node.LclTranslation.GetCurveNode(layer, True)
    curves = []
    for channel, base in channels:
        curve = curve_node.CreateCurve(curve_node.GetName(), channel)
        for seconds in (0, 1):
            time = ekz.EkzTime(seconds * SECOND)
            curve.KeyAdd(time, ekz.EkzAnimCurveKey(time, base + seconds))
        curves.append(curve)
    return scene, stack, curve_node, curves
