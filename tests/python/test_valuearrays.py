"""Arrays of bool, int and double."""
import math
import os

import pytest

import ekz
from freshpython import run_checked

ARRAYS = [(ekz.BoolArray, [True, False, True], False), (ekz.IntArray, [1, 2, 3], 0),
          (ekz.DoubleArray, [1.5, -2.0, 3.25], 0.0)]


def items(a):
    return [a[i] for i in range(a.GetCount())]


def filled(cls, values):
    a = cls()
    for v in values:
        a.Add(v)
    return a


@pytest.mark.parametrize("cls, values, neutral", ARRAYS)
def test_empty_arrays_refuse_every_read(cls, values, neutral):
    a = cls()
    assert a.GetCount() == 0 and a.Find(values[0]) == -1 and not a.RemoveIt(values[0])
    for read in (a.GetFirst, a.GetLast, a.RemoveLast, lambda: a.GetAt(0), lambda: a[0], lambda: a.RemoveAt(0)):
        with pytest.raises(IndexError, match="sequence index out of range"):
            read()
    a.SetAt(0, values[0])
    a.SetLast(values[0])
    assert a.GetCount() == 0
    with pytest.raises(TypeError):
        len(a)
    with pytest.raises(TypeError):
        a.AddArray(None)


@pytest.mark.parametrize("cls, values, neutral", ARRAYS)
def test_growth_capacity_and_the_slots_past_the_count(cls, values, neutral):
    a = filled(cls, values)
    assert list(a) == values and items(a) == values
    with pytest.raises(IndexError):
        a[-1]
    a.SetAt(3, values[0])
    assert a.GetCount() == 4
    a.SetAt(5, values[0])
    assert a.GetCount() == 4
    a.RemoveLast()
    a.RemoveLast()
    a.SetAt(3, values[1])
    assert items(a) == values[:2] + [neutral, values[1]]
    b = filled(cls, values)
    b.AddArray(cls())
    b.SetAt(3, values[0])
    assert b.GetCount() == 3
    copy = cls(b)
    copy.SetLast(values[1])
    assert items(b) == values and copy.GetLast() == values[1]
    empty_copy = cls(cls())
    empty_copy.SetAt(0, values[0])
    assert empty_copy.GetCount() == 0


def test_insert_find_and_unique():
    a = filled(ekz.IntArray, [1, 2, 3])
    assert a.InsertAt(10, 4) == 3 and a.InsertAt(-1, 9) == -1 and a.InsertAt(0, 0) == 0
    assert items(a) == [0, 1, 2, 3, 4]
    assert a.AddUnique(2) == 2 and a.GetCount() == 5
    assert a.RemoveAt(0) == 0 and a.RemoveIt(4) and items(a) == [1, 2, 3]
    with pytest.raises(OverflowError):
        a.Add(2 ** 31)


def test_arrays_of_arrays_and_themselves():
    a = filled(ekz.IntArray, [2])
    a.AddArrayNoDuplicate(filled(ekz.IntArray, [1, 1, 2]))
    assert items(a) == [2, 1]
    b = filled(ekz.IntArray, [1, 2, 1, 1])
    b.RemoveArray(filled(ekz.IntArray, [1, 1]))
    assert items(b) == [2, 1]
    c = filled(ekz.IntArray, [1, 2, 3])
    c.AddArray(c)
    assert items(c) == [1, 2, 3, 1, 2, 3]
    c.AddArrayNoDuplicate(c)
    assert c.GetCount() == 6
    c.RemoveArray(c)
    assert c.GetCount() == 0


def test_double_equality_is_ieee():
    a = filled(ekz.DoubleArray, [float("nan"), 0.0])
    assert a.Find(float("nan")) == -1 and a.Find(-0.0) == 1 and math.isnan(a[0])


# The address sanitizer's shadow memory cannot live under an address-space limit.
@pytest.mark.skipif("libasan" in os.environ.get("LD_PRELOAD", ""), reason="address-space limit under the sanitizer")
def test_running_out_of_memory_raises_memory_error_and_keeps_the_array():
    out = run_checked("""
        import resource
        import ekz
        # Room for the interpreter, not for the array's growth.
        resource.setrlimit(resource.RLIMIT_AS, (768 << 20, 768 << 20))
        a = ekz.IntArray()
        a.Add(7)
        before = 0
        try:
            for _ in range(40):
                before = a.GetCount()
                a.AddArray(a)
        except MemoryError:
            pass
        else:
            raise SystemExit("no MemoryError")
        print(a.GetCount() == before, a[before - 1] == 7)
        try:
            while True:
                a.Add(1)
        except MemoryError:
            print("refused")
    """, 300)
    assert out.split() == ["True", "True", "refused"]
