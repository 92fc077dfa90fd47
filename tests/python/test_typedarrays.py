"""Typed layer element arrays: items as Python values, subscripts, iteration, searches, refusals,
copies, and arrays whose items are not of the class's size."""
import ast

import pytest

import ekz
from freshpython import run_python

T = ekz.EEkzType
S = ekz.LockAccessStatus.ELockAccessStatus


def int_array(*values):
    array = ekz.EkzLayerElementArrayTemplate_int(T.eEkzInt)
    for value in values:
        array.Add(value)
    return array


def rgba(color):
    return (color.mRed, color.mGreen, color.mBlue, color.mAlpha)


def test_subscripts_iteration_and_searches_of_an_int_array():
    array = int_array(7, 8, 9)
    assert (array[0], array[2], list(array)) == (7, 9, [7, 8, 9])
    for index in (3, -1):
        with pytest.raises(IndexError, match="sequence index out of range"):
            array[index]
    with pytest.raises(TypeError):
        array[0:1]
    with pytest.raises(TypeError):
        len(array)
    assert (array.Find(8), array.Find(5), array.FindAfter(1, 9), array.FindBefore(2, 7)) == (1, -1, 2, 0)
    assert array.FindAfter(-1, 7) == 0 and array.FindBefore(0, 7) == -1
    assert array.RemoveAt(1) == 8 and list(array) == [7, 9]
    assert array.RemoveAt(5) == 0 and list(array) == [7, 9]
    assert array.RemoveIt(9) is True and array.RemoveIt(9) is False and list(array) == [7]
    assert int_array().RemoveLast() == 0


def test_writes_inside_and_outside_the_items():
    array = int_array(1, 2)
    assert array.InsertAt(2, 3) == 2 and array.InsertAt(5, 4) == -1
    assert array.GetStatus() == S.eBadValue
    array.SetAt(0, 10)
    array.SetLast(30)
    array.SetAt(9, 99)
    assert (list(array), array.GetFirst(), array.GetLast()) == ([10, 2, 30], 10, 30)
    with pytest.raises(OverflowError):
        array.Add(2**40)
    assert list(array) == [10, 2, 30]


def test_colour_reads_outside_give_zero_and_removals_give_the_fresh_colour():
    array = ekz.EkzLayerElementArrayTemplate_EkzColor(T.eEkzDouble4)
    array.Add(ekz.EkzColor(0.5, 0.25, 0, 1))
    array.Add(ekz.EkzColor())
    assert rgba(array.GetAt(10)) == (0, 0, 0, 0)
    assert rgba(array.RemoveAt(10)) == (1, 1, 1, 1) and array.GetCount() == 2
    read = array[0]
    read.mRed = 9
    assert rgba(array[0]) == (0.5, 0.25, 0, 1)
    assert [rgba(c) for c in array] == [(0.5, 0.25, 0, 1), (1, 1, 1, 1)]
    assert array.Find(ekz.EkzColor()) == 1


@pytest.mark.parametrize("array, wrong", [
    (ekz.EkzLayerElementArrayTemplate_EkzColor(T.eEkzDouble4), ekz.EkzVector4()),
    (ekz.EkzLayerElementArrayTemplate_EkzColor(T.eEkzDouble4), None),
    (ekz.EkzLayerElementArrayTemplate_EkzVector2(T.eEkzDouble2), ekz.EkzVector4()),
    (ekz.EkzLayerElementArrayTemplate_double(T.eEkzDouble), "1.0"),
    (ekz.EkzLayerElementArrayTemplate_bool(T.eEkzBool), None),
])
def test_elements_of_another_class_are_refused(array, wrong):
    with pytest.raises(TypeError):
        array.Add(wrong)
    assert array.GetCount() == 0


def test_vector_bool_and_double_arrays_keep_their_values():
    vectors = ekz.EkzLayerElementArrayTemplate_EkzVector4(T.eEkzDouble4)
    vectors.Add(ekz.EkzVector4(1, 2, 3, 4))
    assert [vectors[0][i] for i in range(4)] == [1, 2, 3, 4]
    uvs = ekz.EkzLayerElementArrayTemplate_EkzVector2(T.eEkzDouble2)
    uvs.Add(ekz.EkzVector2(0.5, 0.75))
    assert (uvs[0][0], uvs[0][1]) == (0.5, 0.75)
    flags = ekz.EkzLayerElementArrayTemplate_bool(T.eEkzBool)
    flags.Add(True)
    flags.Add(False)
    assert list(flags) == [True, False] and flags.Find(False) == 1
    weights = ekz.EkzLayerElementArrayTemplate_double(T.eEkzDouble)
    weights.Add(0.125)
    assert weights[0] == 0.125 and weights.GetStride() == 8


def test_object_arrays_hold_pointers_and_none(mgr):
    material = ekz.EkzSurfaceMaterial.Create(mgr, "m")
    array = ekz.EkzLayerElementArrayTemplate_HEkzSurfaceMaterial(T.eEkzReference)
    assert array.Add(None) == 0 and array[0] is None
    assert array.Add(material) == 1 and array.Add(material) == 2
    assert array[1] is material and array.Find(material) == 1 and array.FindBefore(2, material) == 1
    assert array.RemoveIt(None) is True and list(array) == [material, material]
    material.Destroy()
    # The destroyed object reads as None, never as a freed object.
    assert list(array) == [None, None]
    textures = ekz.EkzLayerElementArrayTemplate_HEkzTexture(T.eEkzReference)
    with pytest.raises(TypeError):
        textures.Add(ekz.EkzSurfaceMaterial.Create(mgr, "other"))


def test_the_lock_status_class_is_constructible():
    assert isinstance(ekz.LockAccessStatus(), ekz.LockAccessStatus)


def test_a_write_locked_array_has_no_items_to_subscript():
    array = int_array(4, 5)
    assert array.ReadWriteLock() is True
    with pytest.raises(IndexError):
        array[0]
    assert list(array) == [] and array.Find(4) == -1
    array.ReadWriteUnlock()
    assert array[0] == 4


def test_copies_are_independent_both_ways():
    source = int_array(1, 2)
    copy = ekz.EkzLayerElementArrayTemplate_int(source)
    source.Add(3)
    copy.SetAt(0, 10)
    assert (list(source), list(copy)) == ([1, 2, 3], [10, 2])
    assert isinstance(copy, ekz.EkzLayerElementArray)


# Items of another size than the class's: nothing reads, writes or compares past one item.
MISMATCH = """
    import ekz
    T = ekz.EEkzType
    S = ekz.LockAccessStatus.ELockAccessStatus
    array = ekz.EkzLayerElementArrayTemplate_int(T.eEkzDouble)
    array.SetCount(3)
    reads = [array.GetAt(0), array.GetFirst(), array.GetLast(), array[1], list(array)]
    searches = [array.Find(0), array.FindAfter(-1, 0), array.FindBefore(2, 0)]
    writes = []
    for write in (lambda: array.Add(1), lambda: array.InsertAt(0, 1), lambda: array.SetAt(0, 1),
                  lambda: array.SetLast(1), lambda: array.RemoveAt(0), lambda: array.RemoveLast(),
                  lambda: array.RemoveIt(0)):
        array.ClearStatus()
        writes.append((write(), array.GetStatus() == S.eUnsupportedDTConversion, array.GetCount()))
    colours = ekz.EkzLayerElementArrayTemplate_EkzColor(T.eEkzDouble)
    colours.SetCount(1)
    c = colours[0]
    print(repr([reads, searches, writes, (c.mRed, c.mAlpha), colours.Add(ekz.EkzColor())]))
"""


def test_an_array_of_another_item_size_is_never_touched_through_its_class():
    result = run_python(MISMATCH)
    assert result.returncode == 0, result.stderr
    reads, searches, writes, colour, colour_add = ast.literal_eval(result.stdout)
    assert reads == [0, 0, 0, 0, [0, 0, 0]] and searches == [-1, -1, -1]
    # Every write and removal refuses with the reason and leaves the three items.
    assert writes == [(-1, True, 3), (-1, True, 3), (None, True, 3), (None, True, 3), (0, True, 3), (0, True, 3),
                      (False, True, 3)]
    # A colour read from 8-byte items is the fresh colour, not 32 bytes of them.
    assert (colour, colour_add) == ((1.0, 1.0), -1)
