"""Writes 1,000,000 normals into the direct array of a normal element made by Create, three ways:
SetCount then SetAt of an EkzVector4 per item, Add of an EkzVector4 per item, and one write view
from GetLocked filled as a memoryview of doubles; against storing 1,000,000 4-tuples into a
Python list by index. Prints the time of each and the three ratios to the list.

Run with the module on the path: PYTHONPATH=build/python /usr/bin/python3 bench/python_normals.py
"""
import sys

import ekz
from python_timing import best

NORMALS = 1_000_000
ROUNDS = 3


def normal(i):
    return (float(i % 3), float(i % 5), float(i % 7), 0.0)


def fresh_array(mesh):
    element = ekz.EkzLayerElementNormal.Create(mesh, "normals")
    return element, element.GetDirectArray()


def by_set_at(mesh):
    element, array = fresh_array(mesh)
    array.SetCount(NORMALS)
    set_at, vector = array.SetAt, ekz.EkzVector4
    for i in range(NORMALS):
        x, y, z, w = normal(i)
        set_at(i, vector(x, y, z, w))
    return element


def by_add(mesh):
    element, array = fresh_array(mesh)
    add, vector = array.Add, ekz.EkzVector4
    for i in range(NORMALS):
        x, y, z, w = normal(i)
        add(vector(x, y, z, w))
    return element


def by_view(mesh):
    element, array = fresh_array(mesh)
    array.SetCount(NORMALS)
    view = array.GetLocked(ekz.EkzLayerElementArray.ELockMode.eWriteLock)
    doubles = memoryview(view).cast("d")
    for i in range(NORMALS):
        x, y, z, w = normal(i)
        j = 4 * i
        doubles[j], doubles[j + 1], doubles[j + 2], doubles[j + 3] = x, y, z, w
    doubles.release()
    array.Release()
    return element


def by_list(_):
    values = [None] * NORMALS
    for i in range(NORMALS):
        x, y, z, w = normal(i)
        values[i] = (x, y, z, w)
    return values


def check(element):
    array = element.GetDirectArray()
    assert array.GetCount() == NORMALS
    for i in (0, 1, NORMALS // 2, NORMALS - 1):
        item = array[i]
        assert tuple(item[k] for k in range(4)) == normal(i), i


def main():
    manager = ekz.EkzManager.Create()
    mesh = ekz.EkzMesh.Create(manager, "mesh")
    times = {}
    for name, write in (("SetAt", by_set_at), ("Add", by_add), ("GetLocked view", by_view)):
        times[name], element = best(write, mesh, ROUNDS)
        check(element)
    list_time, values = best(by_list, None, ROUNDS)
    assert values[NORMALS - 1] == normal(NORMALS - 1)
    print("list of 4-tuples %.4f s" % list_time)
    for name, seconds in times.items():
        print("%s %.4f s, ratio %.1f" % (name, seconds, seconds / list_time))
    manager.Destroy()
    return 0


if __name__ == "__main__":
    sys.exit(main())
