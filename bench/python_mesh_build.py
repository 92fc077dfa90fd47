"""Builds a mesh of 1,000,000 triangles with BeginPolygon, AddPolygon and EndPolygon and reads
its polygon vertices back with GetPolygonVertices, against appending the same 3,000,000 indices
to a Python list and copying it. Prints the times of both phases and their ratios.

Run with the module on the path: PYTHONPATH=build/python /usr/bin/python3 bench/python_mesh_build.py
Pass a triangle count as argument to run another size.
"""
import sys

import ekz
from python_timing import best

TRIANGLES = 1_000_000
ROUNDS = 3


def build_mesh(arguments):
    manager, triangles = arguments
    mesh = ekz.EkzMesh.Create(manager, "bench")
    begin, add, end = mesh.BeginPolygon, mesh.AddPolygon, mesh.EndPolygon
    for t in range(triangles):
        begin()
        add(t)
        add(t + 1)
        add(t + 2)
        end()
    return mesh


def build_list(triangles):
    indices = []
    append = indices.append
    for t in range(triangles):
        append(t)
        append(t + 1)
        append(t + 2)
    return indices


def main():
    triangles = int(sys.argv[1]) if len(sys.argv) > 1 else TRIANGLES
    manager = ekz.EkzManager.Create()
    base_build, indices = best(build_list, triangles, ROUNDS)
    timed_build, mesh = best(build_mesh, (manager, triangles), ROUNDS)
    base_read, copied = best(list, indices, ROUNDS)
    timed_read, vertices = best(lambda m: m.GetPolygonVertices(), mesh, ROUNDS)
    assert vertices == copied and mesh.GetPolygonCount() == triangles
    print("%d triangles: build %.3f s, list appends %.3f s, ratio %.2f" %
          (triangles, timed_build, base_build, timed_build / base_build))
    print("GetPolygonVertices %.3f s, list copy %.3f s, ratio %.2f" %
          (timed_read, base_read, timed_read / base_read))
    manager.Destroy()


if __name__ == "__main__":
    main()
