"""Affine and general matrices, quaternions and rotation orders as a script sees them."""
import math

import pytest

import ekz

V4, Q, A, M = ekz.EkzVector4, ekz.EkzQuaternion, ekz.EkzAMatrix, ekz.EkzMatrix
D4, D44 = ekz.EkzDouble4, ekz.EkzDouble4x4
Order = ekz.EkzEuler.EOrder
Rotation = ekz.EkzRotationOrder


def rows(matrix):
    return [list(row) for row in matrix]


def close(first, second, tolerance):
    return all(abs(a - b) <= tolerance for a, b in zip(first, second))


@pytest.fixture
def trs():
    return A(V4(1, 2, 3), V4(30, 45, 60), V4(2, 3, 4))


IDENTITY = [[1.0, 0.0, 0.0, 0.0], [0.0, 1.0, 0.0, 0.0], [0.0, 0.0, 1.0, 0.0], [0.0, 0.0, 0.0, 1.0]]


def test_defaults_are_identities_except_the_plain_tuple():
    assert rows(A()) == IDENTITY and rows(M()) == IDENTITY and rows(D44()) == [[0.0] * 4] * 4
    assert list(Q()) == [0.0, 0.0, 0.0, 1.0]
    assert isinstance(A(), D44) and isinstance(Q(), D4)
    assert list(A()[3]) == [0.0, 0.0, 0.0, 1.0] and type(A()[3]) is D4


def test_an_affine_matrix_gives_back_its_parts_and_inverts(trs):
    assert close(trs.GetT(), [1, 2, 3, 0], 1e-9)
    assert close(trs.GetR(), [30, 45, 60, 0], 1e-9)
    assert close(trs.GetS(), [2, 3, 4, 0], 1e-9)
    assert (trs * trs.Inverse()).IsIdentity(1e-12) and (trs.Inverse() * trs).IsIdentity(1e-12)
    assert rows(A(trs)) == rows(trs)
    assert close(trs.Transpose().GetRow(0), trs.GetColumn(0), 0.0)
    # A left-handed matrix reports all three scalings negated.
    assert close(A(V4(), V4(), V4(-2, 3, 4)).GetS(), [-2, -3, -4, 0], 1e-12)
    assert rows(A(V4(), V4(), V4(0, 0, 0)).Inverse()) == IDENTITY


def test_general_decomposition_matches_the_affine_parts(trs):
    t, q, shear, scale = V4(), Q(), V4(7, 7, 7, 7), V4(9, 9, 9, 9)
    assert M(trs).GetElements(t, q, shear, scale) == 1.0
    assert close(t, [1, 2, 3, 1], 1e-9) and close(scale, [2, 3, 4, 9], 1e-9)
    assert close(shear, [0, 0, 0, 7], 1e-9) and close(q, trs.GetQ(), 1e-12)


@pytest.mark.parametrize("scaling, sign", [((2, 3, 4), 1.0), ((-1, 1, 1), -1.0)])
def test_decomposition_of_a_pure_scaling(scaling, sign):
    m = M()
    m.SetTRS(V4(), V4(), V4(*scaling))
    t, q, shear, scale = V4(), Q(5, 5, 5, 5), V4(), V4()
    assert m.GetElements(t, q, shear, scale) == sign
    assert list(shear)[:3] == [0.0, 0.0, 0.0] and abs(sum(c * c for c in q) - 1.0) < 1e-12
    # A mirrored matrix takes its rotation from the negated rows: half a turn about X.
    assert q == (Q() if sign > 0 else Q(1, 0, 0, 0))
    assert close(scale, [abs(s) for s in scaling] if sign > 0 else [1, 1, 1], 1e-12)


def test_decomposition_of_a_singular_matrix_returns_zero():
    m = M()
    m.SetRow(1, V4(0, 0, 0, 0))
    assert m.GetElements(V4(), Q(), V4(), V4()) == 0.0
    assert M(V4(), V4(), V4(0, 0, 0)).GetElements(V4(), Q(), V4(), V4()) == 0.0


def test_affine_products_with_numbers_and_matrices():
    m = A()
    m.SetT(V4(1, 2, 3))
    doubled = m * 2
    assert list(doubled.GetT()) == [0.0, 0.0, 0.0, 0.0] and list(doubled[0]) == [2.0, 0.0, 0.0, 0.0]
    assert list((m / 2)[1]) == [0.0, 0.5, 0.0, 0.0] and list((m / 2).GetT()) == [0.0, 0.0, 0.0, 0.0]
    alias = m
    m *= 2
    assert m is alias and list(m.GetT()) == [1.0, 2.0, 3.0, 0.0] and m.Get(0, 0) == 2.0
    m /= 4
    assert m.Get(1, 1) == 0.5 and list(m.GetT()) == [1.0, 2.0, 3.0, 0.0]
    assert rows(-A()) == [[-v for v in row] for row in IDENTITY]
    first, second = A(V4(5, 0, 0), V4(10, 0, 0), V4(2, 2, 2)), A(V4(0, 1, 0), V4(0, 90, 0), V4(1, 1, 1))
    point = V4(1, 2, 3, 7)
    assert close((first * second).MultT(point), first.MultT(second.MultT(point)), 1e-12)
    assert (first * second).MultT(point)[3] == 7.0
    product = A(first)
    product *= second
    assert product == first * second
    with pytest.raises(TypeError):
        2 * first
    with pytest.raises(TypeError):
        first + second
    with pytest.raises(TypeError):
        first / second


def test_affine_rotation_parts():
    m = A(V4(1, 2, 3), V4(), V4(2, 2, 2))
    m.SetR(V4(0, 0, 90))
    assert close(m.GetR(), [0, 0, 90, 0], 1e-12) and close(m.GetS(), [2, 2, 2, 0], 1e-12)
    q = m.GetQ()
    assert close(q, [0, 0, math.sqrt(0.5), math.sqrt(0.5)], 1e-12)
    other = A()
    other.SetQ(q)
    assert close(other.GetR(), [0, 0, 90, 0], 1e-12)
    other.SetS(V4(3, 3, 3))
    other.SetT(V4(4, 5, 6))
    assert close(other.GetS(), [3, 3, 3, 0], 1e-12) and list(other.GetT()) == [4.0, 5.0, 6.0, 0.0]
    rebuilt = A()
    rebuilt.SetTQS(V4(4, 5, 6), q, V4(3, 3, 3))
    assert rebuilt == other
    rebuilt.SetTRS(V4(1, 2, 3), V4(0, 0, 90), V4(2, 2, 2))
    assert rebuilt == m
    assert close(m.MultR(V4(0, 0, 90)), [0, 0, 180, 0], 1e-9) or close(m.MultR(V4(0, 0, 90)), [0, 0, -180, 0], 1e-9)
    assert close(m.MultS(V4(2, 3, 4)), [4, 6, 8, 0], 1e-12)
    unscaled = A(V4(1, 2, 3), V4(0, 0, 90), V4(1, 1, 1))
    assert close(unscaled.MultQ(Q(1, 0, 0, 0)), unscaled.GetQ() * Q(1, 0, 0, 0), 1e-12)
    rebuilt.SetIdentity()
    assert rows(rebuilt) == IDENTITY


def test_identity_tolerance():
    near = A(V4(1e-7, 0, 0), V4(), V4(1, 1, 1))
    assert near.IsIdentity() and not near.IsIdentity(0.0)
    signed = A()
    signed.SetT(V4(-0.0, 0, 0))
    assert signed.IsIdentity() and not signed.IsIdentity(0.0)
    assert A().IsIdentity(0.0)


@pytest.mark.parametrize("call", [
    lambda m: m.GetRow(4), lambda m: m.GetColumn(-1), lambda m: m.Get(0, -1), lambda m: m.Get(4, 0),
    lambda m: m.Get(2 ** 31 - 1, 0),
])
@pytest.mark.parametrize("make", [A, M])
def test_matrix_indexes_outside_0_to_3_raise(call, make):
    m = make()
    with pytest.raises(IndexError, match="^sequence index out of range$"):
        call(m)
    assert rows(m) == IDENTITY


@pytest.mark.parametrize("call", [
    lambda m: m.Set(4, 0, 1.0), lambda m: m.Set(0, -1, 1.0), lambda m: m.SetRow(-1, V4(1, 1, 1, 1)),
    lambda m: m.SetColumn(4, V4(1, 1, 1, 1)),
])
def test_general_matrix_writes_outside_0_to_3_change_nothing(call):
    m = M()
    with pytest.raises(IndexError):
        call(m)
    assert rows(m) == IDENTITY


def test_general_matrix_access_and_arithmetic():
    m = M()
    m.Set(0, 1, 5.0)
    m.SetRow(3, V4(1, 2, 3, 1))
    m.SetColumn(3, V4(0, 0, 0, 2))
    assert m.Get(0, 1) == 5.0 and list(m.GetRow(3)) == [1.0, 2.0, 3.0, 2.0]
    assert list(m.GetColumn(3)) == [0.0, 0.0, 0.0, 2.0] and m.Transpose().Get(1, 0) == 5.0
    assert rows(m + M()) == [[a + b for a, b in zip(r, s)] for r, s in zip(rows(m), IDENTITY)]
    assert rows(m - m) == [[0.0] * 4] * 4 and rows(-M()) == [[-v for v in r] for r in IDENTITY]
    assert (m * m.Inverse()) == M()
    alias = m
    m += M()
    m -= M()
    m *= M()
    assert m is alias and m.Get(0, 1) == 5.0
    singular = M()
    singular.SetRow(0, V4())
    assert rows(singular.Inverse()) == IDENTITY
    projective = M()
    projective.SetColumn(3, V4(0, 0, 0, 2))
    assert list(projective.MultNormalize(V4(2, 4, 6, 9))) == [1.0, 2.0, 3.0, 1.0]
    for operation in (lambda: m * 2, lambda: m / 2, lambda: 2 * m, lambda: m + A()):
        with pytest.raises(TypeError):
            operation()


def test_general_constructors():
    t, r, s = V4(1, 2, 3), V4(10, 20, 30), V4(2, 2, 2)
    affine = A(t, r, s)
    assert M(t, r, s) == affine and M(t, affine.GetQ(), s) == affine and M(affine) == affine
    rebuilt = M()
    rebuilt.SetTQS(t, affine.GetQ(), s)
    assert rebuilt == affine
    rebuilt.SetIdentity()
    rebuilt.SetTRS(t, r, s)
    assert rebuilt == M(M(t, r, s))


def test_the_two_matrix_classes_compare_in_either_order(trs):
    general = M(trs)
    assert general == trs and trs == general and not (general != trs) and not (trs != general)
    general.Set(0, 0, general.Get(0, 0) + 1e-7)
    assert general == trs and trs == general
    general.Set(0, 0, 5.0)
    assert general != trs and trs != general
    assert not (A() == D44()) and not (A() == 1) and not (M() == None)  # noqa: E711
    with pytest.raises(TypeError):
        hash(A())
    with pytest.raises(TypeError):
        A() < A()


# Quaternions.

def test_quaternion_arithmetic():
    q = Q(1, 2, 3, 4)
    assert list(q + 1) == [1.0, 2.0, 3.0, 5.0] and list(q - 1) == [1.0, 2.0, 3.0, 3.0]
    assert list(q * 2) == [2.0, 4.0, 6.0, 8.0] and list(q / 2) == [0.5, 1.0, 1.5, 2.0]
    assert list(q + Q(1, 1, 1, 1)) == [2.0, 3.0, 4.0, 5.0] and list(-q) == [-1.0, -2.0, -3.0, -4.0]
    i, j = Q(1, 0, 0, 0), Q(0, 1, 0, 0)
    assert list(i * j) == [0.0, 0.0, 1.0, 0.0] and list(i.Product(j)) == [0.0, 0.0, 1.0, 0.0]
    assert list(j * i) == [0.0, 0.0, -1.0, 0.0]
    assert close(q / q, [0, 0, 0, 1], 1e-12)
    assert list(q / Q(0, 0, 0, 0)) == [0.0, 0.0, 0.0, 0.0]
    alias = q
    q += 1
    assert q is alias and list(q) == [1.0, 2.0, 3.0, 5.0]
    q *= Q()
    q -= Q(1, 1, 1, 1)
    q /= 2
    assert list(alias) == [0.0, 0.5, 1.0, 2.0]
    for operation in (lambda: 2 * q, lambda: 1 + q, lambda: q + V4(), lambda: q + D4()):
        with pytest.raises(TypeError):
            operation()


def test_quaternion_equality_normalisation_and_components():
    assert Q(1, 2, 3, 4) == Q(1, 2, 3, 4.0000005) and Q(1, 2, 3, 4) != Q(1, 2, 3, 4.00001)
    assert not (Q() == V4(0, 0, 0, 1)) and Q() != V4(0, 0, 0, 1)
    zero = Q(0, 0, 0, 0)
    zero.Normalize()
    assert list(zero) == [0.0, 0.0, 0.0, 0.0]
    q = Q(0, 0, 3, 4)
    q.Normalize()
    assert close(q, [0, 0, 0.6, 0.8], 1e-15)
    q.Conjugate()
    assert close(q, [0, 0, -0.6, 0.8], 1e-15)
    q.Set(1, 2, 3)
    assert list(q) == [1.0, 2.0, 3.0, 1.0] and list(Q(Q(1, 2, 3))) == [1.0, 2.0, 3.0, 1.0]
    q.SetAt(3, 9.0)
    assert q.GetAt(3) == 9.0 and q[3] == 9.0
    for call in (lambda: q.SetAt(4, 1.0), lambda: q.SetAt(-1, 1.0), lambda: q.GetAt(-1), lambda: q[4]):
        with pytest.raises(IndexError, match="^sequence index out of range$"):
            call()
    assert list(q) == [1.0, 2.0, 3.0, 9.0]


def test_spherical_angles_round_trip():
    q = Q()
    q.ComposeSphericalXYZ(V4(10, 20, 30))
    assert abs(sum(c * c for c in q) - 1.0) < 1e-12
    angles = q.DecomposeSphericalXYZ()
    assert close(angles, [10, 20, 30, 0], 1e-9) and angles[3] == 0.0


# Rotation orders.

def test_rotation_order_storage():
    assert Rotation().GetOrder() == 0 and Rotation(Order.eOrderZYX).GetOrder() == 5
    order = Rotation(Order.eOrderYXZ)
    # Orders the enum does not name, the library's spheric one included, are refused.
    for unnamed in (Order(9), Order(6)):
        with pytest.raises(TypeError):
            order.SetOrder(unnamed)
        with pytest.raises(TypeError):
            Rotation(unnamed)
    assert order.GetOrder() == 3
    order.SetOrder(Order.eOrderZXY)
    assert order.GetOrder() == 4 and type(order.GetOrder()) is int
    with pytest.raises(TypeError):
        order.SetOrder(4)
    with pytest.raises(TypeError):
        Rotation(order)


def test_v2m_keeps_the_translation_only_in_xyz_order():
    kept = A()
    kept.SetT(V4(1, 2, 3))
    Rotation(Order.eOrderXYZ).V2M(kept, V4(10, 20, 30))
    assert list(kept.GetT()) == [1.0, 2.0, 3.0, 0.0] and close(kept.GetR(), [10, 20, 30, 0], 1e-9)
    cleared = A()
    cleared.SetT(V4(1, 2, 3))
    Rotation(Order.eOrderXZY).V2M(cleared, V4(10, 20, 30))
    assert list(cleared.GetT()) == [0.0, 0.0, 0.0, 0.0]


@pytest.mark.parametrize("order", list(Order), ids=str)
def test_m2v_reads_back_what_v2m_wrote(order):
    rotation = Rotation(order)
    matrix = A()
    rotation.V2M(matrix, V4(10, 20, 30))
    angles = V4(0, 0, 0, 5)
    assert rotation.M2V(angles, matrix) is None
    assert close(angles, [10, 20, 30], 1e-9)


def test_v2vref_chooses_the_equivalent_nearest_the_reference():
    out = V4()
    assert Rotation().V2VRef(out, V4(10, 20, 30), V4(10, 20, 30)) is False
    assert close(out, [10, 20, 30], 1e-9)
    flipped = Rotation().V2VRef(out, V4(10, 20, 30), V4(170, 170, 170))
    assert flipped is True and close(out, [190, 160, 210], 1e-9)
    same = A()
    Rotation().V2M(same, out)
    assert same == A(V4(), V4(10, 20, 30), V4(1, 1, 1))
