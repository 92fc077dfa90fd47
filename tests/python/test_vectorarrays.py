"""Arrays of EkzVector2 and EkzVector4 held by value."""
import pytest

import ekz

V2 = ekz.EkzVector2
V4 = ekz.EkzVector4
ARRAYS = [(ekz.EkzVector2Array, V2, [(1, 2), (3, 4), (5, 6)]),
          (ekz.EkzVector4Array, V4, [(1, 2, 3, 0), (4, 5, 6, 1), (7, 8, 9, 2)])]


def parts(v, n):
    return tuple(v[i] for i in range(n))


def filled(cls, vector, values):
    a = cls()
    for v in values:
        a.Add(vector(*v))
    return a


@pytest.mark.parametrize("cls, vector, values", ARRAYS)
def test_items_are_copies_in_and_out(cls, vector, values):
    n = len(values[0])
    a = filled(cls, vector, values)
    assert a.GetCount() == 3 and [parts(a[i], n) for i in range(3)] == [tuple(map(float, v)) for v in values]
    item = a.GetAt(0)
    item *= 2
    assert item[0] == 2
    assert a[0][0] == 1
    a.SetAt(0, item)
    assert a.GetFirst()[0] == 2 and parts(a.GetLast(), n) == tuple(map(float, values[2]))
    copy = cls(a)
    copy.SetLast(vector(*values[0]))
    assert parts(a.GetLast(), n) == tuple(map(float, values[2]))
    assert parts(a.RemoveAt(1), n) == tuple(map(float, values[1])) and a.GetCount() == 2
    assert parts(a.RemoveLast(), n) == tuple(map(float, values[2])) and a.GetCount() == 1


@pytest.mark.parametrize("cls, vector, values", ARRAYS)
def test_bounds_refusals_and_neutral_slots(cls, vector, values):
    n = len(values[0])
    a = cls()
    for read in (a.GetFirst, a.GetLast, a.RemoveLast, lambda: a.GetAt(0), lambda: a.RemoveAt(0)):
        with pytest.raises(IndexError, match="sequence index out of range"):
            read()
    for bad in (None, 1.0, (1, 2)):
        with pytest.raises(TypeError):
            a.Add(bad)
    with pytest.raises(TypeError):
        a.AddArray(None)
    with pytest.raises(TypeError):
        a["0"]
    assert a.InsertAt(-1, vector(*values[0])) == -1 and a.GetCount() == 0
    a = filled(cls, vector, values)
    with pytest.raises(IndexError, match="sequence index out of range"):
        a[3]
    a.SetAt(3, vector(*values[0]))
    assert a.GetCount() == 4
    a.RemoveLast()
    a.RemoveLast()
    a.SetAt(3, vector(*values[1]))
    assert a.GetCount() == 4 and parts(a[2], n) == (0.0,) * n


@pytest.mark.parametrize("cls, vector, values", ARRAYS)
def test_array_operations_by_value(cls, vector, values):
    a = filled(cls, vector, values[:2])
    assert a.AddUnique(vector(*values[0])) == 0 and a.AddUnique(vector(*values[2])) == 2
    assert a.InsertAt(1, vector(*values[2])) == 1 and a.Find(vector(*values[2])) == 1
    assert a.RemoveIt(vector(*values[2])) and a.GetCount() == 3
    b = filled(cls, vector, values)
    a.AddArrayNoDuplicate(b)
    assert a.GetCount() == 3
    a.AddArray(a)
    assert a.GetCount() == 6
    # One item goes for each item of the argument.
    a.RemoveArray(b)
    assert a.GetCount() == 3
    a.RemoveArray(b)
    assert a.GetCount() == 0
    with pytest.raises(TypeError):
        a.AddArray(ekz.IntArray())


def test_vector4_items_compare_on_xyz_within_tolerance():
    a = ekz.EkzVector4Array()
    a.Add(V4(1, 2, 3, 0))
    assert a.Find(V4(1, 2, 3, 99)) == 0
    assert a.Find(V4(1, 2, 3.0000005, 0)) == 0
    assert a.Find(V4(1, 2, 3.00001, 0)) == -1
    assert a[0][3] == 0.0 and a.AddUnique(V4(1, 2, 3, 7)) == 0


def test_vector2_items_compare_exactly():
    a = ekz.EkzVector2Array()
    a.Add(V2(1, 2))
    assert a.Find(V2(1, 2.0000001)) == -1 and a.Find(V2(1, 2)) == 0
    a.Add(V2(float("nan"), 0))
    assert a.Find(V2(float("nan"), 0)) == -1
