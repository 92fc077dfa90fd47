"""Vectors, tuples, colours, blobs, distances and system units as a script sees them."""
import math

import pytest

import ekz

V2, V4 = ekz.EkzVector2, ekz.EkzVector4
D2, D3, D4, D44 = ekz.EkzDouble2, ekz.EkzDouble3, ekz.EkzDouble4, ekz.EkzDouble4x4
Color, Blob, Distance, Unit = ekz.EkzColor, ekz.EkzBlob, ekz.EkzDistance, ekz.EkzSystemUnit


# Indexing, shared by every class with an index slot.

@pytest.mark.parametrize("value, count", [
    (V2(1, 2), 2), (V4(1, 2, 3, 4), 4), (D2(1, 2), 2), (D3(1, 2, 3), 3), (D4(1, 2, 3, 4), 4),
])
def test_index_slot_bounds_and_iteration(value, count):
    assert [value[i] for i in range(count)] == [float(i + 1) for i in range(count)]
    assert list(value) == [float(i + 1) for i in range(count)]
    for bad in (count, -1, 2 ** 31 - 1, -2 ** 31):
        with pytest.raises(IndexError, match="^sequence index out of range$"):
            value[bad]
    with pytest.raises(TypeError, match="__getitem__"):
        value[0.0]
    with pytest.raises(TypeError):
        value[0:1]
    with pytest.raises((TypeError, OverflowError)):
        value[2 ** 40]
    with pytest.raises(TypeError):
        len(value)
    with pytest.raises(TypeError):
        value[0] = 1.0


def test_tuples_are_zero_filled_copied_and_compared_exactly():
    assert list(D3()) == [0.0, 0.0, 0.0]
    source = D4(1, 2, 3, 4)
    assert D4(source) == source and D4(source) is not source
    assert D2(0, 0) != D2(5e-7, 0) and D3(1, 2, float("nan")) != D3(1, 2, float("nan"))
    assert not (D3() == D4()) and D3() != 0
    rows = list(D44())
    assert len(rows) == 4 and all(type(r) is D4 and list(r) == [0.0] * 4 for r in rows)
    assert D44()[3][3] == 0.0
    m = D44(D4(1, 2, 3, 4), D4(5, 6, 7, 8), D4(9, 10, 11, 12), D4(13, 14, 15, 16))
    assert m[2][1] == 10.0 and D44(m) == m and m != D44()
    with pytest.raises(IndexError):
        m[4]
    with pytest.raises(TypeError):
        hash(m)


def test_a_row_of_a_tuple_matrix_is_a_copy():
    m = D44()
    row = m[0]
    assert row == D4() and row is not m[0]
    del m
    assert list(row) == [0.0] * 4


# EkzVector2 and EkzVector4.

def test_vector_constructors_and_w_defaults():
    assert list(V4(1, 2, 3)) == [1.0, 2.0, 3.0, 0.0]
    assert list(V4(D3(1, 2, 3))) == [1.0, 2.0, 3.0, 1.0]
    v = V4()
    v.Set(1, 2, 3)
    assert list(v) == [1.0, 2.0, 3.0, 1.0]
    assert list(V4(V4(1, 2, 3, 4))) == [1.0, 2.0, 3.0, 4.0]
    w = V2()
    w.Set(3, 4)
    assert list(V2(w)) == [3.0, 4.0]


def test_vector_equality_rules():
    assert V4(1, 2, 3, 5) == V4(1, 2, 3, 9)
    assert V4(0, 0, 0, 0) == V4(0.0000005, 0, 0, 0) and V4() != V4(0.00001, 0, 0, 0)
    assert V2(0, 0) != V2(0.0000005, 0) and V2(1, 2) == V2(1, 2)
    assert not (V4() == D4()) and V2() != 0 and not (V2() == None)  # noqa: E711
    for value in (V2(), V4()):
        with pytest.raises(TypeError):
            hash(value)
        with pytest.raises(TypeError):
            value < value


@pytest.mark.parametrize("operation, expected", [
    (lambda: V2(1, 2) + 1, [2.0, 3.0]),
    (lambda: V2(1, 2) - 1, [0.0, 1.0]),
    (lambda: V2(1, 2) * 2, [2.0, 4.0]),
    (lambda: V2(1, 2) / 2, [0.5, 1.0]),
    (lambda: V4(1, 2, 3, 4) + 1, [2.0, 3.0, 4.0, 5.0]),
    (lambda: V4(1, 2, 3, 4) * V4(2, 2, 2, 2), [2.0, 4.0, 6.0, 8.0]),
    (lambda: V4(1, 2, 3, 4) - V4(1, 1, 1, 1), [0.0, 1.0, 2.0, 3.0]),
    (lambda: V4(2, 4, 6, 8) / V4(2, 2, 2, 2), [1.0, 2.0, 3.0, 4.0]),
    (lambda: V4(2, 4, 6, 8) / 2, [1.0, 2.0, 3.0, 4.0]),
    (lambda: -V4(1, -2, 3, 4), [-1.0, 2.0, -3.0, -4.0]),
])
def test_vector_arithmetic(operation, expected):
    assert list(operation()) == expected


@pytest.mark.parametrize("operation", [
    lambda: V2(1, 2) + V2(1, 2), lambda: -V2(1, 2), lambda: 1 + V2(), lambda: 2 * V4(), lambda: V4() + "x",
    lambda: V4() + D4(), lambda: V2() @ V2(),
])
def test_unsupported_vector_operands(operation):
    with pytest.raises(TypeError):
        operation()


def test_division_by_zero_gives_ieee_results():
    v = V4(1, -1, 0, 1) / 0
    assert v[0] == math.inf and v[1] == -math.inf and math.isnan(v[2])
    w = V2(1, 1)
    w /= 0
    assert w[0] == math.inf


def test_in_place_arithmetic_keeps_the_object():
    v = V4(1, 2, 3, 4)
    alias = v
    v += 1
    v *= V4(2, 2, 2, 2)
    assert v is alias and list(alias) == [4.0, 6.0, 8.0, 10.0]
    w = V2(1, 2)
    same = w
    w -= 1
    w *= 3
    assert w is same and list(same) == [0.0, 3.0]
    with pytest.raises(TypeError):
        w += V2()
    assert list(same) == [0.0, 3.0]


def test_vector_geometry():
    assert list(V4(1, 0, 0).CrossProduct(V4(0, 1, 0))) == [0.0, 0.0, 1.0, 1.0]
    assert V4(3, 4, 0, 9).Length() == 5.0 and V4(3, 4, 0, 9).SquareLength() == 25.0
    assert V4(1, 2, 3, 100).DotProduct(V4(1, 1, 1, 100)) == 6.0
    assert V4(1, 1, 1, 0).Distance(V4(1, 1, 4, 50)) == 3.0
    zero = V4(0, 0, 0, 7)
    zero.Normalize()
    assert list(zero) == [0.0, 0.0, 0.0, 7.0]
    unit = V4(0, 3, 4, 2)
    unit.Normalize()
    assert list(unit) == [0.0, 0.6, 0.8, 2.0]


def test_axis_alignment_writes_into_its_fourth_argument():
    angles = V4(9, 9, 9, 9)
    assert V4.AxisAlignmentInEulerAngle(V4(), V4(1, 0, 0, 0), V4(1, 0, 0, 0), angles) is True
    assert list(angles) == [0.0, 0.0, 0.0, 9.0]
    V4.AxisAlignmentInEulerAngle(V4(), V4(1, 0, 0, 0), V4(-1, 0, 0, 0), angles)
    assert list(angles) == [180.0, 0.0, 0.0, 9.0]
    V4.AxisAlignmentInEulerAngle(V4(), V4(1, 0, 0, 0), V4(0, 1, 0, 0), angles)
    assert angles == V4(0, 0, 90)


def test_set_xyz_reads_the_angles_of_a_quaternion():
    q = ekz.EkzAMatrix(V4(), V4(10, 20, 30), V4(1, 1, 1)).GetQ()
    v = V4(5, 5, 5, 5)
    v.SetXYZ(q)
    assert v == V4(10, 20, 30) and v[3] == 0.0


@pytest.mark.parametrize("value, text", [
    (V4(1, 2, 3, 4), "ekz.EkzVector4(1.000000, 2.000000, 3.000000, 4.000000)"),
    (V2(1, 2), "ekz.EkzVector2(1.000000, 2.000000)"),
    (V2(-0.5, float("nan")), "ekz.EkzVector2(-0.500000, nan)"),
    (V4(float("inf"), -float("inf"), 1e-7, 0), "ekz.EkzVector4(inf, -inf, 0.000000, 0.000000)"),
])
def test_vector_text(value, text):
    assert repr(value) == text and str(value) == text


def test_vector_text_prints_any_magnitude_whole():
    text = repr(V4(1e300, -1.7976931348623157e308, 0, 0))
    first, second = text[len("ekz.EkzVector4("):].split(", ")[:2]
    assert len(first) == 301 + 7 and first.startswith("1000000000000000052504760255204420248704468581108159154")
    assert len(second) == 1 + 309 + 7 and second.startswith("-17976931348623157")
    assert str(V2(1e300, 1e300)).count(", ") == 1


# EkzColor.

def test_colours_clamp_on_construction_and_set_but_not_through_the_variables():
    c = Color(2, -1, 0.5)
    assert (c.mRed, c.mGreen, c.mBlue, c.mAlpha) == (1.0, 0.0, 0.5, 1.0) and c.IsValid()
    c.mRed = 2
    assert not c.IsValid() and c.mRed == 2.0
    copy = Color(c)
    assert copy.mRed == 2.0
    copy.Set(-3, 0.25, 7)
    assert (copy.mRed, copy.mGreen, copy.mBlue, copy.mAlpha) == (0.0, 0.25, 1.0, 1.0)
    assert (Color().mRed, Color().mAlpha) == (1.0, 1.0)
    with pytest.raises(TypeError):
        c.mGreen = "x"
    assert c.mGreen == 0.0
    with pytest.raises(AttributeError):
        del c.mBlue
    assert Color(0.5, 0.5, 0.5) == Color(0.5000001, 0.5, 0.5) and Color(0.5, 0.5, 0.5) != Color(0.6, 0.5, 0.5)
    assert not (Color() == V4())
    with pytest.raises(TypeError):
        Color()[0]


# EkzBlob.

def blob_bytes(blob):
    address = blob.Access()
    return None if address is None else bytes(address.asstring())


def test_new_blobs_are_zero_filled_and_compare_equal():
    for size in (1, 7, 4096):
        first, second = Blob(size), Blob(size)
        assert first.Size() == size and blob_bytes(first) == bytes(size) and first == second
    assert Blob(3) != Blob(4)


def test_empty_blobs():
    # A size of 0 or less gives an empty blob, which reports size 0.
    for blob in (Blob(), Blob(0), Blob(-3)):
        assert blob.Size() == 0 and blob.Access() is None
    assert Blob(-3) == Blob(-3) == Blob()


def test_access_is_a_read_only_address_sized_to_the_blob():
    blob = Blob()
    blob.Assign(b"abcdef", 6)
    address = blob.Access()
    assert isinstance(address, ekz.voidptr) and address.getsize() == 6 and not address.getwriteable()
    assert bytes(address.asstring()) == b"abcdef"
    with pytest.raises(TypeError):
        address[0] = 1
    with pytest.raises(TypeError):
        memoryview(address)[0] = 1
    # The address handed out stays readable while the blob that gave it lives.
    blob.Clear()
    blob.Assign(b"xy", 2)
    assert bytes(address.asstring()) == b"abcdef" and blob_bytes(blob) == b"xy"


@pytest.mark.parametrize("source", [b"abcd", bytearray(b"abcd"), memoryview(b"xxabcd")[2:]])
def test_assign_copies_from_bytes_like_sources(source):
    blob = Blob()
    blob.Assign(source, 4)
    assert blob_bytes(blob) == b"abcd"
    blob.Assign(source, 2)
    assert blob_bytes(blob) == b"ab"


@pytest.mark.parametrize("source, length", [
    (b"abc", 4), (bytearray(), 1), (None, 1), (memoryview(b"abcdef")[4:], 3),
])
def test_assign_refuses_a_source_shorter_than_the_length_and_keeps_the_blob(source, length):
    blob = Blob()
    blob.Assign(b"keep", 4)
    with pytest.raises(ValueError):
        blob.Assign(source, length)
    assert blob_bytes(blob) == b"keep"


def test_assign_from_sized_and_unsized_addresses():
    source = Blob()
    source.Assign(b"0123456789", 10)
    blob = Blob()
    blob.Assign(source.Access(), 10)
    assert blob_bytes(blob) == b"0123456789" and blob == source
    with pytest.raises(ValueError):
        blob.Assign(source.Access(), 11)
    # An address of unknown extent is the caller's word.
    unsized = ekz.voidptr(int(source.Access()))
    blob.Assign(unsized, 4)
    assert blob_bytes(blob) == b"0123"
    blob.Assign(int(source.Access()), 2)
    assert blob_bytes(blob) == b"01"
    # Its own bytes are copied before the old share goes.
    blob.Assign(blob.Access(), 2)
    assert blob_bytes(blob) == b"01"


def test_assign_with_no_length_empties_and_other_sources_are_type_errors():
    blob = Blob()
    blob.Assign(b"abc", 3)
    blob.Assign(b"abc", 0)
    assert blob.Size() == 0 and blob.Access() is None
    blob.Assign(None, -5)
    assert blob.Size() == 0
    blob.Assign(b"abc", 3)
    for source in ("text", 1.5, [1, 2]):
        with pytest.raises(TypeError, match="Assign"):
            blob.Assign(source, 1)
    assert blob_bytes(blob) == b"abc"
    with pytest.raises(TypeError):
        blob.Assign(b"abc")


def test_blob_copies_share_until_one_changes():
    first = Blob()
    first.Assign(b"shared", 6)
    second = Blob(first)
    assert second == first and int(second.Access()) == int(first.Access())
    first.Clear()
    assert first.Size() == 0 and blob_bytes(second) == b"shared"
    assert not (second == b"shared") and second != 6
    with pytest.raises(TypeError):
        hash(second)


# EkzDistance and EkzSystemUnit.

def test_distances_keep_single_precision_and_their_unit():
    assert Distance().value() == 0.0 and Distance().unit().GetScaleFactor() == 1.0
    assert Distance(0.1, Unit(1)).value() == 0.10000000149011612
    assert Distance(1, "INCH").internalValue() == 1.0
    assert Distance(1, "Inches").unit() == Unit(2.54)
    assert Distance(1, "furlong").unit() == Unit(1) and Distance(1, None).unit() == Unit(1)
    name = Distance(1, "m").unitName()
    assert isinstance(name, ekz.EkzString) and str(name) == "m"
    assert str(Distance(1, Unit(3.0)).unitName()) == "custom unit"
    assert Distance(1, "m").valueAs(Unit(1)) == 100.0
    assert Distance(1, Unit(2.54, 5)).valueAs(Unit(1, 7)) == pytest.approx(2.54, rel=1e-7)
    assert Distance(1e300, "m").value() == math.inf


def test_distance_and_unit_equality():
    assert Distance(1, "in") == Distance(1, Unit(2.54)) and Distance(1, "in") != Distance(1, "cm")
    assert Distance(1, "cm") != Distance(1.0000001, "cm")
    assert Distance(Distance(2, "km")) == Distance(2, "km")
    assert Unit(1) == Unit(1, 1) and Unit(1) == Unit(1 + 1e-7) and Unit(1) != Unit(2) and Unit(1) != Unit(1, 2)
    assert not (Unit(1) == 1) and not (Distance() == 0)
    unit = Distance(1, "mm").unit()
    assert unit.GetScaleFactor() == 0.1 and unit.GetMultiplier() == 1.0
    with pytest.raises(TypeError):
        Unit(Unit(1))
    with pytest.raises(TypeError):
        hash(unit)
