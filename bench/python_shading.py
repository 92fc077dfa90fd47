"""Fills a texture array with 1,000,000 Add calls of one texture and reads it back by subscript,
against a Python list's append and index loop, and makes 100,000 Phong materials with a Diffuse
set, against 100,000 plain objects with one property set; prints the times and the ratios.

Run with the module on the path: PYTHONPATH=build/python /usr/bin/python3 bench/python_shading.py
"""
import sys
import ekz
from python_timing import best

ITEMS = 1_000_000
MATERIALS = 100_000
ROUNDS = 3


def fill_array(texture):
    array = ekz.EkzTextureArray()
    add = array.Add
    for _ in range(ITEMS):
        add(texture)
    found = 0
    for i in range(ITEMS):
        if array[i] is texture:
            found += 1
    return found


def fill_list(texture):
    values = []
    append = values.append
    for _ in range(ITEMS):
        append(texture)
    found = 0
    for i in range(ITEMS):
        if values[i] is texture:
            found += 1
    return found


def make_phongs(manager):
    colour = ekz.EkzDouble3(0.5, 0.25, 0.125)
    for i in range(MATERIALS):
        ekz.EkzSurfacePhong.Create(manager, "m").Diffuse.Set(colour)
    return MATERIALS


def make_objects(manager):
    # A plain object has no channel of its own: the baseline makes one and sets it.
    colour = ekz.EkzDouble3(0.5, 0.25, 0.125)
    create, typed = ekz.EkzProperty.Create, ekz.EkzPropertyDouble3
    for i in range(MATERIALS):
        obj = ekz.EkzObject.Create(manager, "o")
        typed(create(obj, ekz.EkzDouble3DT, "Diffuse")).Set(colour)
    return MATERIALS


def main():
    manager = ekz.EkzManager.Create()
    texture = ekz.EkzTexture.Create(manager, "texture")
    array_time, array_found = best(fill_array, texture, ROUNDS)
    list_time, list_found = best(fill_list, texture, ROUNDS)
    assert array_found == list_found == ITEMS
    phong_time, _ = best(make_phongs, manager, 1)
    object_time, _ = best(make_objects, manager, 1)
    print("EkzTextureArray %.4f s, list %.4f s, ratio %.1f; Phong with Diffuse %.4f s, object %.4f s, ratio %.1f" %
          (array_time, list_time, array_time / list_time, phong_time, object_time, phong_time / object_time))
    manager.Destroy()
    return 0


if __name__ == "__main__":
    sys.exit(main())
