"""The array of layer-element types: the pointer arrays' methods over enum values."""
import pytest

import ekz

Array, TY = ekz.EkzLayerElementTypeArray, ekz.EkzLayerElement
OUT_OF_RANGE = "sequence index out of range"


def _values(array):
    return [array[i] for i in range(array.GetCount())]


def test_an_empty_array_refuses_every_read():
    a = Array()
    for call in (a.GetFirst, a.GetLast, a.RemoveLast, lambda: a.GetAt(0), lambda: a.RemoveAt(0), lambda: a[0],
                 lambda: a[-1], lambda: a.GetAt(2**31 - 1), lambda: a.GetAt(-2**31)):
        with pytest.raises(IndexError, match=OUT_OF_RANGE):
            call()
    a.SetAt(0, TY.EType.eNormal)
    a.SetLast(TY.EType.eNormal)
    assert a.GetCount() == 0 and list(a) == [] and a.InsertAt(-1, TY.EType.eNormal) == -1


def test_growth_search_and_removal():
    a = Array()
    assert [a.Add(TY.EType.eNormal), a.Add(TY.EType.eTextureDiffuse), a.AddUnique(TY.EType.eNormal)] == [0, 1, 0]
    assert a.InsertAt(100, TY.EType.eTextureBump) == 2 and a.InsertAt(0, TY.EType.eUV) == 0
    assert _values(a) == [TY.EType.eUV, TY.EType.eNormal, TY.EType.eTextureDiffuse, TY.EType.eTextureBump]
    assert a.Find(TY.EType.eTextureDiffuse) == 2 and a.Find(TY.EType.eMaterial) == -1
    assert a.RemoveAt(0) == TY.EType.eUV and a.RemoveLast() == TY.EType.eTextureBump
    assert a.RemoveIt(TY.EType.eNormal) and not a.RemoveIt(TY.EType.eNormal)
    assert isinstance(a.GetFirst(), TY.EType) and a.GetLast() == TY.EType.eTextureDiffuse


def test_skipped_slots_read_unknown_never_what_removal_left():
    a = Array()
    for value in (TY.EType.eNormal, TY.EType.eUV, TY.EType.eMaterial, TY.EType.eTextureBump, TY.EType.eTextureDiffuse):
        a.Add(value)
    a.RemoveLast()
    a.RemoveLast()
    a.SetAt(7, TY.EType.eSmoothing)
    assert _values(a)[3:] == [TY.EType.eUnknown] * 4 + [TY.EType.eSmoothing]
    a.SetAt(8, TY.EType.eSmoothing)
    assert a.GetCount() == 8 and Array(a).GetCount() == 8


def test_arrays_of_arrays_and_copies():
    a = Array()
    a.Add(TY.EType.eNormal)
    a.Add(TY.EType.eUV)
    a.AddArray(a)
    assert _values(a) == [TY.EType.eNormal, TY.EType.eUV] * 2
    copy = Array(a)
    copy.Add(TY.EType.eMaterial)
    assert a.GetCount() == 4 and copy.GetCount() == 5
    b = Array()
    b.AddArrayNoDuplicate(copy)
    assert _values(b) == [TY.EType.eNormal, TY.EType.eUV, TY.EType.eMaterial]
    copy.RemoveArray(b)
    assert _values(copy) == [TY.EType.eNormal, TY.EType.eUV]
    a.RemoveArray(a)
    assert a.GetCount() == 0


def test_only_members_of_the_element_type_are_accepted():
    a = Array()
    for bad in (3, None, "eNormal", ekz.EkzTexture.EWrapMode.eRepeat):
        for call in (a.Add, a.Find, a.AddUnique, a.RemoveIt):
            with pytest.raises(TypeError):
                call(bad)
    with pytest.raises(TypeError):
        a["0"]
    with pytest.raises(TypeError):
        len(a)


@pytest.mark.parametrize("value", [99, -3, 2**31 - 1, -2**31])
def test_values_no_member_declares_are_refused_and_leave_the_array(value):
    pseudo = TY.EType(value)
    a = Array()
    a.Add(TY.EType.eNormal)
    for call in (a.Add, a.Find, a.AddUnique, a.RemoveIt, a.SetLast, lambda v: a.InsertAt(0, v),
                 lambda v: a.SetAt(0, v), lambda v: a.SetAt(3, v)):
        with pytest.raises(TypeError, match="does not name"):
            call(pseudo)
    assert _values(a) == [TY.EType.eNormal]
    a.Add(TY.EType.eTypeCount)
    assert _values(a) == [TY.EType.eNormal, TY.EType.eTypeCount]
