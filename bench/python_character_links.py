"""Links all 241 body slots of 1,000 characters with SetCharacterLink and reads them back with
GetCharacterLink, against filling and reading a dict of tuples the same way, and prints both
times and their ratio.

Run with the module on the path: PYTHONPATH=build/python /usr/bin/python3 bench/python_character_links.py
"""
import sys
import ekz
from python_timing import best

CHARACTERS = 1_000
SLOTS = 241
ROUNDS = 3


def through_library(setup):
    characters, nodes, slots = setup
    link, out = ekz.EkzCharacterLink(), ekz.EkzCharacterLink()
    found = 0
    for character in characters:
        for slot, node in zip(slots, nodes):
            link.mNode = node
            character.SetCharacterLink(slot, link)
        for slot in slots:
            if character.GetCharacterLink(slot, out):
                found += 1
    return found


def through_dict(setup):
    characters, nodes, slots = setup
    found = 0
    for _ in characters:
        table = {}
        for slot, node in zip(slots, nodes):
            table[slot] = (node, "", (0.0, 0.0, 0.0, 1.0))
        for slot in slots:
            if table.get(slot) is not None:
                found += 1
    return found


def main():
    manager = ekz.EkzManager.Create()
    scene = ekz.EkzScene.Create(manager, "scene")
    characters = [ekz.EkzCharacter.Create(scene, "c%d" % i) for i in range(CHARACTERS)]
    nodes = [ekz.EkzNode.Create(scene, "joint%d" % i) for i in range(SLOTS)]
    slots = [ekz.EkzCharacter.ENodeId(i) for i in range(SLOTS)]
    setup = (characters, nodes, slots)
    library_time, library_found = best(through_library, setup, ROUNDS)
    dict_time, dict_found = best(through_dict, setup, ROUNDS)
    assert library_found == dict_found == CHARACTERS * SLOTS
    print("SetCharacterLink/GetCharacterLink %.4f s, dict of tuples %.4f s, ratio %.2f" %
          (library_time, dict_time, library_time / dict_time))
    manager.Destroy()
    return 0


if __name__ == "__main__":
    sys.exit(main())
