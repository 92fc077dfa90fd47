"""Reads every node of scenes of 10,000, 100,000 and 1,000,000 nodes from Python, once through
GetNode(i) and once through GetMember(EkzNode.ClassId, i), against an index loop over a Python
list of the same length, and prints the time of each, their ratio and the growth per size.

Run with the module on the path: PYTHONPATH=build/python /usr/bin/python3 bench/python_scene_lists.py
Pass sizes as arguments to run others (the largest takes a few minutes).
"""
import sys
import ekz
from python_timing import best

SIZES = (10_000, 100_000, 1_000_000)
ROUNDS = 3


def build(manager, count):
    scene = ekz.EkzScene.Create(manager, "Scene")
    root = scene.GetRootNode()
    # Nodes under the root; the root node itself is the first of the scene's nodes.
    for i in range(count - 1):
        root.AddChild(ekz.EkzNode.Create(scene, "n%d" % i))
    return scene


def by_node(scene):
    seen = 0
    for i in range(scene.GetNodeCount()):
        if scene.GetNode(i) is not None:
            seen += 1
    return seen


def by_member(scene):
    seen = 0
    class_id = ekz.EkzNode.ClassId
    for i in range(scene.GetMemberCount(class_id)):
        if scene.GetMember(class_id, i) is not None:
            seen += 1
    return seen


def by_list(items):
    seen = 0
    for i in range(len(items)):
        if items[i] is not None:
            seen += 1
    return seen


def main(sizes):
    previous = None
    for count in sizes:
        manager = ekz.EkzManager.Create()
        scene = build(manager, count)
        items = list(range(count))
        node_time, node_seen = best(by_node, scene, ROUNDS)
        member_time, member_seen = best(by_member, scene, ROUNDS)
        list_time, list_seen = best(by_list, items, ROUNDS)
        assert node_seen == member_seen == list_seen == count
        line = "%9d nodes: GetNode %.4f s (ratio %.1f), GetMember %.4f s (ratio %.1f), list %.4f s" % (
            count, node_time, node_time / list_time, member_time, member_time / list_time, list_time)
        if previous:
            line += ", growth x%.1f for x%.0f nodes" % (node_time / previous[1], count / previous[0])
        print(line, flush=True)
        previous = (count, node_time)
        manager.Destroy()
    return 0


if __name__ == "__main__":
    sys.exit(main([int(a) for a in sys.argv[1:]] or SIZES))
