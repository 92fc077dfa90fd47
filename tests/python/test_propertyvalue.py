"""EkzPropertyValue: the library's reference-counted typed values, read and written through buffers."""
import struct

import pytest

import ekz
from freshpython import run_fresh

V = ekz.EkzPropertyValue
T = ekz.EEkzType


def test_signatures():
    assert V.__doc__ == "EkzPropertyValue()\nEkzPropertyValue(EkzPropertyValue)"
    assert V.Create.__doc__ == "Create(voidptr, EEkzType) -> EkzPropertyValue"
    assert V.Set.__doc__ == "Set(self, voidptr, EEkzType) -> bool"
    assert V.Get.__doc__ == "Get(self, voidptr, EEkzType) -> bool"


def test_a_created_value_has_no_count_and_its_types_size():
    v = V.Create(None, T.eEkzDouble)
    assert (v.GetRef(), v.GetSizeOf(), v.GetComponentCount()) == (0, 8, 1)
    assert not ekz.ispyowned(v)
    out = bytearray(8)
    assert v.Get(out, T.eEkzDouble) and struct.unpack("d", out) == (0.0,)
    v.Destroy()
    assert ekz.isdeleted(v)
    with pytest.raises(RuntimeError):
        v.GetRef()
    empty = V()
    assert (empty.GetRef(), empty.GetSizeOf()) == (0, 0) and ekz.ispyowned(empty)


def test_values_go_through_buffers_and_convert():
    v = V.Create(struct.pack("d", 2.5), T.eEkzDouble)
    out = bytearray(4)
    assert v.Get(out, T.eEkzInt) and struct.unpack("i", out) == (2,)
    assert v.Set(struct.pack("i", 7), T.eEkzInt)
    wide = bytearray(24)
    assert v.Get(wide, T.eEkzDouble3) and struct.unpack("3d", wide) == (7.0, 7.0, 7.0)
    # A sized address of the module's own kind is a buffer too.
    blob = ekz.EkzBlob(8)
    blob.Assign(struct.pack("d", 1.25), 8)
    assert v.Set(blob.Access(), T.eEkzDouble)
    assert v.Get(out, T.eEkzInt) and struct.unpack("i", out) == (1,)
    assert v.Get(bytearray(1), T.eEkzBool)
    v.Destroy()


@pytest.mark.parametrize("call", [
    lambda v: v.Get(bytearray(7), T.eEkzDouble),
    lambda v: v.Get(b"12345678", T.eEkzDouble),
    lambda v: v.Get(memoryview(bytearray(64))[:3], T.eEkzDouble3),
    lambda v: v.Get(None, T.eEkzDouble),
    lambda v: v.Set(None, T.eEkzDouble),
    lambda v: v.Set(b"\0" * 3, T.eEkzInt),
    lambda v: v.Set(12345, T.eEkzDouble),
    lambda v: v.Set(ekz.EkzBlob(8).Access(), T.eEkzDouble4),
    lambda v: v.Set(b"\0" * 64, T.eEkzString),
    lambda v: v.Get(bytearray(64), T.eEkzBlob),
    lambda v: v.Set(b"\0" * 64, T.eEkzReference),
    lambda v: V.Create(b"\0" * 4, T.eEkzDouble),
    lambda v: V.Create(b"\0" * 64, T.eEkzString),
    lambda v: V.Create(1, T.eEkzDouble),
])
def test_a_buffer_that_cannot_hold_the_value_is_refused(call):
    v = V.Create(struct.pack("d", 3.0), T.eEkzDouble)
    with pytest.raises(ValueError):
        call(v)
    out = bytearray(8)
    assert v.Get(out, T.eEkzDouble) and struct.unpack("d", out) == (3.0,)
    v.Destroy()


def test_wrong_argument_kinds_are_type_errors():
    v = V.Create(None, T.eEkzDouble)
    with pytest.raises(TypeError):
        v.Get(bytearray(8), 12)
    with pytest.raises(TypeError):
        v.Get("text", T.eEkzDouble)
    v.Destroy()


def test_count_and_the_last_decref():
    v = V.Create(None, T.eEkzInt)
    v.IncRef()
    v.IncRef()
    assert v.GetRef() == 2
    v.DecRef()
    assert v.GetRef() == 1 and not ekz.isdeleted(v)
    v.DecRef()
    assert ekz.isdeleted(v)
    with pytest.raises(RuntimeError):
        v.IncRef()


def test_a_copy_owns_its_payload():
    # A matrix sits in a block of its own: a shared block would be freed twice.
    out = run_fresh("""
        import struct, ekz
        T = ekz.EEkzType
        src = ekz.EkzPropertyValue.Create(struct.pack("16d", *range(16)), T.eEkzDouble4x4)
        src.IncRef()
        copy = ekz.EkzPropertyValue(src)
        print(copy.GetRef(), ekz.ispyowned(copy))
        src.Destroy()
        buf = bytearray(128)
        print(copy.Get(buf, T.eEkzDouble4x4), struct.unpack("16d", buf)[5])
        again = ekz.EkzPropertyValue(copy)
        copy.Destroy()
        del again
        text = ekz.EkzPropertyValue.Create(None, T.eEkzString)
        twin = ekz.EkzPropertyValue(text)
        text.Destroy()
        del twin
        print("done")
    """)
    assert out == ["1", "True", "True", "5.0", "done"]
    with pytest.raises(TypeError):
        V(None)
