"""Fills an IntArray with 1,000,000 Add calls and reads it back by subscript, against a Python
list's append and index loop of the same length, and prints both times and their ratio.

Run with the module on the path: PYTHONPATH=build/python /usr/bin/python3 bench/python_intarray.py
Pass a count as argument to run another size.
"""
import sys
import ekz
from python_timing import best

COUNT = 1_000_000
ROUNDS = 5


def int_array(count):
    a = ekz.IntArray()
    add = a.Add
    for i in range(count):
        add(i)
    total = 0
    for i in range(count):
        total += a[i]
    return total


def python_list(count):
    a = []
    append = a.append
    for i in range(count):
        append(i)
    total = 0
    for i in range(count):
        total += a[i]
    return total


def main():
    count = int(sys.argv[1]) if len(sys.argv) > 1 else COUNT
    base, expected = best(python_list, count, ROUNDS)
    timed, total = best(int_array, count, ROUNDS)
    assert total == expected
    print("%d items: IntArray %.3f s, list %.3f s, ratio %.2f" % (count, timed, base, timed / base))


if __name__ == "__main__":
    main()
