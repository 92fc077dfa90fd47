"""Reads X, Y and Z of the 1,000,000 control points of a mesh from Python, through
GetControlPoints and through GetControlPointAt, against the same reads over a Python list of
tuples, and prints the time of each and the two ratios.

Run with the module on the path: PYTHONPATH=build/python /usr/bin/python3 bench/python_control_points.py
"""
import sys
import ekz
from python_timing import best

POINTS = 1_000_000
ROUNDS = 3


def through_views(mesh):
    total = 0.0
    for point in mesh.GetControlPoints():
        total += point[0] + point[1] + point[2]
    return total


def through_copies(mesh):
    total = 0.0
    at = mesh.GetControlPointAt
    for i in range(mesh.GetControlPointsCount()):
        point = at(i)
        total += point[0] + point[1] + point[2]
    return total


def through_tuples(values):
    total = 0.0
    for point in values:
        total += point[0] + point[1] + point[2]
    return total


def main():
    manager = ekz.EkzManager.Create()
    mesh = ekz.EkzMesh.Create(manager, "points")
    mesh.InitControlPoints(POINTS)
    values = []
    for i in range(POINTS):
        value = (float(i), float(i % 7), float(i % 13))
        mesh.SetControlPointAt(ekz.EkzVector4(value[0], value[1], value[2], 1.0), i)
        values.append(value)
    views_time, views_sum = best(through_views, mesh, ROUNDS)
    copies_time, copies_sum = best(through_copies, mesh, ROUNDS)
    tuples_time, tuples_sum = best(through_tuples, values, ROUNDS)
    assert views_sum == copies_sum == tuples_sum
    print("GetControlPoints %.4f s, GetControlPointAt %.4f s, tuples %.4f s, ratios %.1f and %.1f" %
          (views_time, copies_time, tuples_time, views_time / tuples_time, copies_time / tuples_time))
    manager.Destroy()
    return 0


if __name__ == "__main__":
    sys.exit(main())
