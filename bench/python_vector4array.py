"""Fills an EkzVector4Array with 1,000,000 Add calls and reads it back by subscript, against a
Python list of 4-tuples filled by append and read by index, and prints both times and their ratio.

Run with the module on the path: PYTHONPATH=build/python /usr/bin/python3 bench/python_vector4array.py
Pass a count as argument to run another size.
"""
import sys
import ekz
from python_timing import best

COUNT = 1_000_000
ROUNDS = 3


def vector_array(count):
    a = ekz.EkzVector4Array()
    add = a.Add
    vector = ekz.EkzVector4
    for i in range(count):
        add(vector(i, 1.0, 2.0, 0.0))
    total = 0.0
    for i in range(count):
        total += a[i][0]
    return total


def python_list(count):
    a = []
    append = a.append
    for i in range(count):
        append((float(i), 1.0, 2.0, 0.0))
    total = 0.0
    for i in range(count):
        total += a[i][0]
    return total


def main():
    count = int(sys.argv[1]) if len(sys.argv) > 1 else COUNT
    base, expected = best(python_list, count, ROUNDS)
    timed, total = best(vector_array, count, ROUNDS)
    assert total == expected
    print("%d items: EkzVector4Array %.3f s, list of tuples %.3f s, ratio %.2f"
          % (count, timed, base, timed / base))


if __name__ == "__main__":
    main()
