"""Transform evaluation records and their limits."""
import gc

import pytest

import ekz

V = ekz.EkzVector4
D3 = ekz.EkzDouble3
T = ekz.EkzTransform


def xyz(v):
    return tuple(round(v[i], 9) + 0.0 for i in range(3))


def test_presence_follows_what_was_set():
    t = T()
    assert not any(f() for f in (t.HasROffset, t.HasRPivot, t.HasSOffset, t.HasSPivot, t.HasPreRM, t.HasPostRM))
    assert t.GetInheritType() == T.EInheritType.eInheritRrSs and not t.GetRotationSpaceForLimitOnly()
    for setter, has in ((t.SetROffset, t.HasROffset), (t.SetRPivot, t.HasRPivot),
                        (t.SetSOffset, t.HasSOffset), (t.SetSPivot, t.HasSPivot)):
        setter(V(0, 0, 0, 5))
        assert not has()
        setter(V(0, 1, 0, 0))
        assert has()
        setter(V(0, 0, 0, 0))
        assert not has()
    t.SetPreRM(V(0, 0, 0, 1))
    t.SetPostRM(V(0, 0, 10, 0))
    assert not t.HasPreRM() and t.HasPostRM()
    t.SetInheritType(T.EInheritType.eInheritRrs)
    t.SetRotationSpaceForLimitOnly(True)
    assert t.GetInheritType() == T.EInheritType.eInheritRrs and t.GetRotationSpaceForLimitOnly()
    with pytest.raises(TypeError):
        t.SetInheritType(2)
    with pytest.raises(TypeError):
        t.SetROffset((0, 1, 0, 0))


def test_degrees_of_freedom_through_a_rotation_pivot():
    t = T()
    t.SetRPivot(V(0, 1, 0, 0))
    rotation = ekz.EkzAMatrix()
    assert t.DoF2LRM(rotation, V(0, 0, 90)) is None
    scaling = ekz.EkzAMatrix()
    local = V()
    assert t.DoF2LT(local, V(1, 2, 3), rotation, scaling) is None
    assert xyz(local) == (2.0, 3.0, 3.0)
    back = V()
    t.LT2DoF(back, local, rotation, scaling)
    assert xyz(back) == (1.0, 2.0, 3.0)
    angles = V()
    t.LRM2DoF(angles, rotation)
    assert xyz(angles) == (0.0, 0.0, 90.0)
    plain = V()
    T().DoF2LT(plain, V(4, 5, 6), rotation, scaling)
    assert xyz(plain) == (4.0, 5.0, 6.0)
    with pytest.raises(TypeError):
        t.DoF2LT(None, V(1, 2, 3), rotation, scaling)
    global_matrix = ekz.EkzAMatrix()
    t.GTRSM2GX(global_matrix, V(7, 8, 9), rotation, scaling)
    assert xyz(global_matrix.GetT()) == (7.0, 8.0, 9.0)
    global_scaling = ekz.EkzAMatrix()
    t.LSM2GSM(global_scaling, ekz.EkzAMatrix(), scaling, rotation, V(1, 1, 1))
    assert xyz(global_scaling.GetS()) == (1.0, 1.0, 1.0)


def test_views_change_their_transform_and_keep_it_alive():
    t = T()
    limits = t.GetTranslationLimits()
    limits.SetMinXActive(True)
    assert t.GetTranslationLimits().GetMinXActive() and t.GetTranslationLimits() is limits
    copy = T(t)
    t.GetTranslationLimits().SetMinXActive(False)
    assert copy.GetTranslationLimits().GetMinXActive()
    order = t.GetRotationOrder()
    order.SetOrder(ekz.EkzEuler.EOrder.eOrderZYX)
    assert t.GetRotationOrder().GetOrder() == ekz.EkzEuler.EOrder.eOrderZYX.value
    views = [T().GetRotationLimits(), T().GetScalingLimits(), T().GetRotationOrder()]
    gc.collect()
    views[0].SetMaxActive(True, True, True)
    views[1].SetMin(D3(1, 2, 3))
    views[2].SetOrder(ekz.EkzEuler.EOrder.eOrderXZY)
    assert views[0].GetMaxActive() == (True, True, True) and tuple(views[1].GetMin()) == (1.0, 2.0, 3.0)


def test_limits_clamp_by_their_enabled_bounds():
    limits = ekz.EkzLimits()
    assert not limits.GetActive() and not limits.GetAnyMinMaxActive()
    assert tuple(limits.Apply(D3(-5, 5, 20))) == (-5.0, 5.0, 20.0)
    limits.SetMin(D3(0, 0, 0))
    limits.SetMax(D3(10, 0, 0))
    limits.SetMinXActive(True)
    limits.SetMaxXActive(True)
    assert tuple(limits.Apply(D3(-5, 5, 20))) == (0.0, 5.0, 20.0)
    assert tuple(limits.Apply(D3(15, 0, 0))) == (10.0, 0.0, 0.0)
    limits.SetMin(D3(10, 0, 0))
    limits.SetMax(D3(0, 0, 0))
    assert limits.Apply(D3(5, 0, 0))[0] == 0.0
    limits.SetMinActive(True, False, True)
    assert limits.GetMinActive() == (True, False, True) and limits.GetAnyMinMaxActive() and not limits.GetActive()
    assert (limits.GetMinXActive(), limits.GetMinYActive(), limits.GetMinZActive()) == (True, False, True)
    limits.SetActive(True)
    limits.SetMaxActive(False, True, False)
    assert limits.GetActive() and (limits.GetMaxXActive(), limits.GetMaxYActive(), limits.GetMaxZActive()) == (False, True, False)
    copy = ekz.EkzLimits(limits)
    limits.SetActive(False)
    assert copy.GetActive()
    with pytest.raises(TypeError):
        limits.Apply((1, 2, 3))


def test_views_of_a_deleted_transform_report_deleted():
    t = T()
    views = [t.GetTranslationLimits(), t.GetRotationLimits(), t.GetScalingLimits(), t.GetRotationOrder()]
    ekz.delete(t)
    assert all(ekz.isdeleted(v) for v in views)
    with pytest.raises(RuntimeError, match="deleted"):
        views[0].GetActive()
