"""EkzAnimCurveFilterScale.Apply on a stack of 10,000 two-key curves, plain and as a subclass
that overrides only GetName (every other routed call is looked up and found missing once),
against a script calling KeyMultValue on every key; prints the times and their ratios.

Run with the module on the path: PYTHONPATH=build/python /usr/bin/python3 bench/python_curve_filter.py
"""
import sys
import ekz
from python_timing import best

CURVES = 10_000
ROUNDS = 3
SECOND = 141120000


class Named(ekz.EkzAnimCurveFilterScale):
    def GetName(self):
        return "named"


def through_filter(job):
    stack, make = job
    scale = make()
    scale.SetScale(1.0001)
    return scale.Apply(stack)


def through_script(curves):
    for curve in curves:
        for k in range(curve.KeyGetCount()):
            curve.KeyMultValue(k, 1.0001)
    return True


def main():
    manager = ekz.EkzManager.Create()
    scene = ekz.EkzScene.Create(manager, "scene")
    stack = ekz.EkzAnimStack.Create(scene, "Take")
    layer = ekz.EkzAnimLayer.Create(stack, "Base")
    curves = []
    for n in range(CURVES):
        node = ekz.EkzNode.Create(scene, "node%d" % n)
        scene.GetRootNode().AddChild(node)
        curve_node = node.LclTranslation.GetCurveNode(layer, True)
        curve = curve_node.CreateCurve(curve_node.GetName(), "X")
        for seconds in (0, 1):
            time = ekz.EkzTime(seconds * SECOND)
            curve.KeyAdd(time, ekz.EkzAnimCurveKey(time, 1.0))
        curves.append(curve)
    plain_time, plain_ok = best(through_filter, (stack, ekz.EkzAnimCurveFilterScale), ROUNDS)
    named_time, named_ok = best(through_filter, (stack, Named), ROUNDS)
    script_time, _ = best(through_script, curves, ROUNDS)
    assert plain_ok and named_ok
    print("Scale.Apply %.4f s, subclass %.4f s, KeyMultValue loop %.4f s, ratios %.3f and %.3f" %
          (plain_time, named_time, script_time, plain_time / script_time, named_time / script_time))
    manager.Destroy()
    return 0


if __name__ == "__main__":
    sys.exit(main())
