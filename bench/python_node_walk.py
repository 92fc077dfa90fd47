"""Walks a tree of 100,000 nodes from Python, reading each node's local translation, against the
same walk over nested Python lists of tuples, and prints the time of each and their ratio.

Run with the module on the path: PYTHONPATH=build/python /usr/bin/python3 bench/python_node_walk.py
"""
import sys
import time

import ekz

NODES = 100_000
BRANCHING = 10
ROUNDS = 5


def build(manager):
    root = ekz.EkzNode.Create(manager, "root")
    mirror = [(0.0, 0.0, 0.0), []]
    level = [(root, mirror)]
    made = 1
    while made < NODES:
        next_level = []
        for node, entry in level:
            for _ in range(BRANCHING):
                if made == NODES:
                    break
                child = ekz.EkzNode.Create(manager, "n%d" % made)
                value = (float(made), 1.0, 2.0)
                child.LclTranslation.Set(ekz.EkzDouble3(*value))
                node.AddChild(child)
                child_entry = [value, []]
                entry[1].append(child_entry)
                next_level.append((child, child_entry))
                made += 1
        level = next_level
    return root, mirror


def walk_nodes(root):
    total = 0.0
    pending = [root]
    while pending:
        node = pending.pop()
        total += node.LclTranslation.Get()[0]
        for i in range(node.GetChildCount()):
            pending.append(node.GetChild(i))
    return total


def walk_lists(root):
    total = 0.0
    pending = [root]
    while pending:
        entry = pending.pop()
        total += entry[0][0]
        children = entry[1]
        for i in range(len(children)):
            pending.append(children[i])
    return total


def best(function, argument):
    times = []
    for _ in range(ROUNDS):
        start = time.perf_counter()
        result = function(argument)
        times.append(time.perf_counter() - start)
    return min(times), result


def main():
    manager = ekz.EkzManager.Create()
    root, mirror = build(manager)
    node_time, node_sum = best(walk_nodes, root)
    list_time, list_sum = best(walk_lists, mirror)
    assert node_sum == list_sum
    print("nodes %.4f s, lists %.4f s, ratio %.1f" % (node_time, list_time, node_time / list_time))
    manager.Destroy()
    return 0


if __name__ == "__main__":
    sys.exit(main())
