"""World boxes of 1,000 nodes with 1,000-point meshes, at 10 times: through
EvaluateGlobalBoundingBoxMinMaxCenter against the box a script computes itself from
GetControlPoints and EvaluateGlobalTransform, and prints both times and their ratio.

Run with the module on the path: PYTHONPATH=build/python /usr/bin/python3 bench/python_bounding_box.py
"""
import sys
import ekz
from python_timing import best

NODES = 1_000
POINTS = 1_000
TIMES = 10
ROUNDS = 3


def times():
    result = []
    for i in range(TIMES):
        time = ekz.EkzTime()
        time.SetSecondDouble(i * 0.1)
        result.append(time)
    return result


def through_library(nodes):
    low, high, centre = ekz.EkzVector4(), ekz.EkzVector4(), ekz.EkzVector4()
    total = 0.0
    for time in times():
        for node in nodes:
            node.EvaluateGlobalBoundingBoxMinMaxCenter(low, high, centre, time)
            total += centre[0] + centre[1] + centre[2]
    return total


def through_script(nodes):
    total = 0.0
    for time in times():
        for node in nodes:
            world = node.EvaluateGlobalTransform(time)
            points = [world.MultT(point) for point in node.GetNodeAttribute().GetControlPoints()]
            low = [min(p[k] for p in points) for k in range(3)]
            high = [max(p[k] for p in points) for k in range(3)]
            total += sum((low[k] + high[k]) * 0.5 for k in range(3))
    return total


def main():
    manager = ekz.EkzManager.Create()
    scene = ekz.EkzScene.Create(manager, "scene")
    nodes = []
    for n in range(NODES):
        node = ekz.EkzNode.Create(scene, "node%d" % n)
        mesh = ekz.EkzMesh.Create(scene, "mesh%d" % n)
        mesh.InitControlPoints(POINTS)
        for i in range(POINTS):
            mesh.SetControlPointAt(ekz.EkzVector4(float(i % 10), float(i % 7), float(i % 13), 1.0), i)
        node.SetNodeAttribute(mesh)
        node.LclTranslation.Set(ekz.EkzDouble3(float(n), 0.0, 0.0))
        scene.GetRootNode().AddChild(node)
        nodes.append(node)
    library_time, library_sum = best(through_library, nodes, ROUNDS)
    script_time, script_sum = best(through_script, nodes, 1)
    # Rotated boxes grow past the points' own box; these nodes only move, so the two agree.
    assert abs(library_sum - script_sum) < 1e-6 * max(1.0, abs(script_sum))
    print("EvaluateGlobalBoundingBoxMinMaxCenter %.4f s, script %.4f s, ratio %.3f" %
          (library_time, script_time, library_time / script_time))
    manager.Destroy()
    return 0


if __name__ == "__main__":
    sys.exit(main())
