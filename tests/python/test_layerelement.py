"""Layer elements, their name tables, and untyped layer element arrays."""
import struct

import pytest

import ekz
from ekztables import NON_TEXTURE_NAMES, TEXTURE_CHANNEL_NAMES, TEXTURE_DATA_TYPES, TEXTURE_NAMES, TEXTURE_UV_NAMES

E = ekz.EkzLayerElement
A = ekz.EkzLayerElementArray
T = ekz.EEkzType
S = ekz.LockAccessStatus.ELockAccessStatus


def test_type_constants_span_their_ranges():
    assert E.sTypeTextureStartIndex() + E.sTypeTextureCount() - 1 == E.sTypeTextureEndIndex() == 30
    assert E.sTypeNonTextureStartIndex() + E.sTypeNonTextureCount() - 1 == E.sTypeNonTextureEndIndex() == 13
    assert E.EType.eTextureDiffuse.value == 14 and E.EType.eTypeCount.value == 31


@pytest.mark.parametrize("table, expected", [
    (E.sTextureNames, TEXTURE_NAMES), (E.sTextureUVNames, TEXTURE_UV_NAMES),
    (E.sTextureChannelNames, TEXTURE_CHANNEL_NAMES), (E.sNonTextureNames, NON_TEXTURE_NAMES),
])
def test_name_tables_and_their_bounds(table, expected):
    assert [table(i) for i in range(len(expected))] == expected
    for index in (-1, len(expected), 2**31 - 1):
        with pytest.raises(IndexError, match="sequence index out of range"):
            table(index)


def test_texture_data_types_are_the_tables_own_entries_and_follow_the_manager(mgr):
    first = E.sTextureDataTypes(10)
    assert E.sTextureDataTypes(10) is first
    for i, name in enumerate(TEXTURE_DATA_TYPES):
        assert E.sTextureDataTypes(i) == getattr(ekz, name), name
    with pytest.raises(IndexError):
        E.sTextureDataTypes(17)


def test_a_python_element_holds_modes_and_name_and_compares_by_them():
    element = E()
    assert (element.GetMappingMode(), element.GetReferenceMode(), element.GetName()) == (
        E.EMappingMode.eNone, E.EReferenceMode.eDirect, "")
    assert element == E() and not element != E()
    element.SetMappingMode(E.EMappingMode.eByPolygon)
    element.SetName("uv")
    copy = E(element)
    assert copy == element and copy.GetMappingMode() == E.EMappingMode.eByPolygon
    copy.SetName("other")
    assert copy != element
    element.SetName(None)
    assert element.GetName() == ""
    assert (element == None) is False
    with pytest.raises(TypeError):
        E(None)
    with pytest.raises(TypeError):
        element.SetMappingMode(1)


def test_a_python_element_destroyed_by_the_library_reports_deleted():
    element = E()
    element.Destroy()
    assert ekz.isdeleted(element)
    with pytest.raises(RuntimeError):
        element.GetName()


def test_elements_made_for_a_container_come_back_as_their_class(mgr):
    mesh = ekz.EkzMesh.Create(mgr, "m")
    made = ekz.EkzLayerElementNormal.Create(mesh, "n")
    assert type(made) is ekz.EkzLayerElementNormal and made.GetName() == "n"
    mesh.Destroy()
    assert ekz.isdeleted(made)


def int_bytes(value):
    return struct.pack("i", value)


def read_int(address):
    return struct.unpack("i", address.asstring(4))[0]


def test_a_new_int_array_and_typed_adds():
    array = A(T.eEkzInt)
    assert (array.GetCount(), array.GetStride()) == (0, 4)
    assert array.Add(int_bytes(7), T.eEkzInt) == 0 and array.GetCount() == 1
    assert array.Add(int_bytes(7), T.eEkzDouble) == -1
    assert array.GetStatus() == S.eUnsupportedDTConversion and array.GetCount() == 1
    assert array.Add(int_bytes(9), T.eEkzUndefined) == 1
    assert array.Add(None, T.eEkzInt) == -1 and array.GetStatus() == S.eBadValue
    assert array.Find(None, T.eEkzInt) == -1 and array.Find(ekz.voidptr(0), T.eEkzInt) == -1
    assert array.Find(int_bytes(9), T.eEkzInt) == 1
    assert array.InsertAt(0, int_bytes(5), T.eEkzInt) == 0
    array.SetAt(2, int_bytes(8), T.eEkzInt)
    array.SetLast(bytearray(int_bytes(3)), T.eEkzInt)
    assert [read_int(array.GetAt(i, T.eEkzInt)[1]) for i in range(3)] == [5, 7, 3]
    assert array.IsEqual(A(array)) and not array.IsEqual(A(T.eEkzInt))
    with pytest.raises(TypeError):
        array.IsEqual(None)


# An address without a size, over storage that lives.
_LIVE = bytearray(8)


@pytest.mark.parametrize("call", [
    lambda a, item: a.Add(item, T.eEkzInt),
    lambda a, item: a.InsertAt(0, item, T.eEkzInt),
    lambda a, item: a.SetAt(0, item, T.eEkzInt),
    lambda a, item: a.SetLast(item, T.eEkzInt),
    lambda a, item: a.Find(item, T.eEkzInt),
])
@pytest.mark.parametrize("item", [b"ab", ekz.voidptr(b"ab"), ekz.voidptr(int(ekz.voidptr(_LIVE))), 12345, object()])
def test_item_addresses_that_cannot_hold_an_item_are_refused(call, item):
    array = A(T.eEkzInt)
    array.SetCount(1)
    with pytest.raises((ValueError, TypeError)):
        call(array, item)
    assert read_int(array.GetAt(0, T.eEkzInt)[1]) == 0


def test_items_come_back_in_one_zeroed_item_of_storage_kept_with_the_array():
    array = A(T.eEkzDouble)
    ok, item = array.GetAt(0, T.eEkzDouble)
    assert ok is False and item.getsize() == 8 and item.asstring(8) == bytes(8)
    array.SetCount(3)
    assert array.GetCount() == 3 and array.GetFirst(T.eEkzDouble)[0] is True
    array.SetAt(1, struct.pack("d", 2.5), T.eEkzDouble)
    assert struct.unpack("d", array.GetLast(T.eEkzDouble)[1].asstring(8)) == (0.0,)
    assert struct.unpack("d", array.RemoveAt(1, T.eEkzDouble).asstring(8)) == (2.5,)
    # RemoveIt seeks a zero item.
    assert array.RemoveIt(T.eEkzDouble)[0] is True and array.GetCount() == 1
    assert array.RemoveLast(T.eEkzDouble).getsize() == 8 and array.GetCount() == 0
    assert array.RemoveAt(5, T.eEkzDouble).asstring(8) == bytes(8)
    assert array.RemoveIt(T.eEkzDouble)[0] is False


def test_locked_views_are_sized_and_released():
    array = A(T.eEkzInt)
    assert array.GetLocked() is None and not array.IsInUse()
    array.SetCount(3)
    view = array.GetLocked(A.ELockMode.eReadWriteLock)
    assert view.getsize() == 12 and array.IsInUse()
    memoryview(view).cast("i")[2] = 42
    assert array.Release() is None and not array.IsInUse()
    assert read_int(array.GetAt(2, T.eEkzInt)[1]) == 42
    with pytest.raises(TypeError):
        array.GetLocked(3)
    with pytest.raises(TypeError):
        A(5)


def test_a_converted_write_view_is_copied_back_on_release():
    array = A(T.eEkzInt)
    array.SetCount(2)
    view = array.GetLocked(A.ELockMode.eReadWriteLock, T.eEkzDouble)
    assert view.getsize() == 16 and array.GetStride() == 8
    doubles = memoryview(view).cast("d")
    doubles[0], doubles[1] = 3.0, -4.0
    assert array.Release(T.eEkzDouble) is None
    assert [read_int(array.GetAt(i, T.eEkzInt)[1]) for i in range(2)] == [3, -4]
    assert array.GetStride() == 4 and not array.IsInUse()


def test_locks_refuse_what_they_exclude():
    array = A(T.eEkzInt)
    array.SetCount(1)
    assert array.ReadLock() == 1 and array.GetReadLockCount() == 1
    assert array.WriteLock() is False and array.ReadWriteLock() is False
    array.SetCount(4)
    assert array.GetStatus() == S.eNoWriteLock
    assert array.ReadUnlock() == 0
    assert array.ReadWriteLock() is True and array.IsWriteLocked()
    assert array.GetCount() == -1
    array.ReadWriteUnlock()
    array.ClearStatus()
    assert array.GetStatus() == S.eSuccess and array.GetCount() == 1


def test_a_copy_owns_its_items():
    source = A(T.eEkzInt)
    source.Add(int_bytes(1), T.eEkzInt)
    copy = A(source)
    source.Clear()
    del source
    copy.Add(int_bytes(2), T.eEkzInt)
    assert copy.GetCount() == 2 and read_int(copy.GetAt(0, T.eEkzInt)[1]) == 1


class HookedArray(A):
    def __init__(self):
        super().__init__(T.eEkzInt)
        self.calls = []
        self.buffer = bytearray(8)

    def GetLocked(self, mode, value_type):
        self.calls.append(("GetLocked", mode, value_type))
        return self.buffer

    def Release(self, value_type):
        self.calls.append(("Release", value_type))
        return None

    def GetStride(self):
        self.calls.append(("GetStride",))
        return 2


def test_the_virtual_forms_reach_python_overrides():
    array = HookedArray()
    # The one-argument forms make the virtual call even through the class.
    view = A.GetLocked(array, A.ELockMode.eReadLock)
    assert array.calls[0] == ("GetLocked", A.ELockMode.eReadLock, T.eEkzInt)
    assert int(view) == int(ekz.voidptr(array.buffer)) and view.getsize() == -1
    assert A.Release(array) is None and ("Release", T.eEkzInt) in array.calls
    # Through the class the two-argument forms and the stride run this class's own operations.
    assert A.GetStride(array) == 4
    array.calls.clear()
    assert A.GetLocked(array, A.ELockMode.eReadLock, T.eEkzInt) is None and array.calls == []


class BrokenArray(A):
    def GetLocked(self, mode, value_type):
        raise ValueError("broken")

    def GetStride(self):
        return "wide"


def test_overrides_that_fail_give_the_defaults(capfd):
    array = BrokenArray(T.eEkzInt)
    array.SetCount(2)
    assert A.GetLocked(array) is None
    assert "broken" in capfd.readouterr().err
    assert not array.IsInUse()
