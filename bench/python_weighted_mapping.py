"""Adds 1,000,000 relations to a 1,000 by 1,000 weighted mapping, normalises its source side
and reads every weight back through GetRelation, against the same on Python lists of
(index, weight, twin position) tuples, and prints both times and their ratio.

Run with the module on the path: PYTHONPATH=build/python /usr/bin/python3 bench/python_weighted_mapping.py
Pass a side length as argument to run another size (side * side relations).
"""
import sys
import ekz
from python_timing import best

SIDE = 1000
ROUNDS = 3


def mapping(side):
    m = ekz.EkzWeightedMapping(side, side)
    add = m.Add
    for s in range(side):
        for d in range(side):
            add(s, d, 1.0 + d)
    source = ekz.EkzWeightedMapping.ESet.eSource
    m.Normalize(source, False)
    relation = m.GetRelation
    total = 0.0
    for s in range(side):
        for r in range(side):
            total += relation(source, s, r).mWeight
    return round(total, 6)


def python_lists(side):
    sources = [[] for _ in range(side)]
    destinations = [[] for _ in range(side)]
    for s in range(side):
        for d in range(side):
            # Each side keeps the position of its twin, as a list of tuples can.
            sources[s].append((d, 1.0 + d, len(destinations[d])))
            destinations[d].append((s, 1.0 + d, len(sources[s]) - 1))
    for s in range(side):
        relations = sources[s]
        total = sum(w for _, w, _ in relations)
        for r, (d, w, twin) in enumerate(relations):
            weight = w / total if total else 0.0
            relations[r] = (d, weight, twin)
            other = destinations[d][twin]
            destinations[d][twin] = (other[0], weight, other[2])
    total = 0.0
    for s in range(side):
        for r in range(side):
            total += sources[s][r][1]
    return round(total, 6)


def main():
    side = int(sys.argv[1]) if len(sys.argv) > 1 else SIDE
    base, expected = best(python_lists, side, ROUNDS)
    timed, total = best(mapping, side, ROUNDS)
    assert total == expected
    print("%d relations: EkzWeightedMapping %.3f s, lists %.3f s, ratio %.2f" % (side * side, timed, base, timed / base))


if __name__ == "__main__":
    main()
