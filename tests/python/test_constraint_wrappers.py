"""Constraint wrappers: reference and enum handles, class-level calls, neutral answers."""
import ekz
import pytest

C = ekz.EkzConstraint


def test_class_level_call_runs_the_base_implementation(mgr):
    aim = ekz.EkzConstraintAim.Create(mgr, "aim")
    node = ekz.EkzNode.Create(mgr, "n")
    aim.AddConstraintSource(node)
    aim.SetConstrainedObject(node)
    assert aim.GetConstraintType() == C.EType.eAim
    assert C.GetConstraintType(aim) == C.EType.eUnknown
    assert C.GetConstrainedObject(aim) is None and C.GetConstraintSourceCount(aim) == 0
    assert C.GetConstraintSource(aim, 0) is None
    plain = C.Create(mgr, "plain")
    assert type(plain) is C and plain.GetConstraintType() == C.EType.eUnknown
    assert plain.GetConstraintSourceCount() == 0 and plain.GetConstrainedObject() is None


def test_aim_targets_weights_and_handles(mgr):
    aim = ekz.EkzConstraintAim.Create(mgr, "aim")
    a, b = ekz.EkzNode.Create(mgr, "a"), ekz.EkzNode.Create(mgr, "b")
    aim.AddConstraintSource(a, 25.0)
    aim.AddConstraintSource(b, 75.0)
    aim.AddConstraintSource(None)
    assert aim.GetConstraintSourceCount() == 2
    assert [aim.GetConstraintSource(i) for i in range(2)] == [a, b]
    assert aim.GetSourceWeight(a) == 25.0 and aim.GetSourceWeight(b) == 75.0
    assert aim.GetSourceWeight(None) == 100.0
    assert aim.GetConstraintSource(2) is None and aim.GetConstraintSource(-1) is None
    assert aim.AimAtObjects.GetSrcObjectCount() == 2
    aim.SetWorldUpObject(b)
    assert aim.GetWorldUpObject() == b and aim.WorldUpObject.GetSrcObjectCount() == 1
    aim.SetConstrainedObject(a)
    assert aim.ConstrainedObject.GetSrcObjectCount() == 1
    assert isinstance(aim.WorldUpType, ekz.EkzPropertyEnum)
    assert 0 <= aim.WorldUpType.Get() < ekz.EkzConstraintAim.EWorldUp.eAimAtCount.value


@pytest.mark.parametrize("cls, names", [
    (ekz.EkzConstraintPosition, ["ConstraintSources", "ConstrainedObject"]),
    (ekz.EkzConstraintRotation, ["ConstraintSources", "ConstrainedObject"]),
    (ekz.EkzConstraintScale, ["ConstraintSources", "ConstrainedObject"]),
    (ekz.EkzConstraintParent, ["ConstraintSources", "ConstrainedObject"]),
    (ekz.EkzConstraintAim, ["AimAtObjects", "ConstrainedObject", "WorldUpObject", "WorldUpType"]),
    (ekz.EkzConstraintSingleChainIK, ["PoleVectorObjects", "FirstJointObject", "EndJointObject",
                                      "EffectorObject", "PoleVectorType", "SolverType", "EvaluateTSAnim"]),
])
def test_handles_take_only_their_own_objects_handles(mgr, cls, names):
    mine, other = cls.Create(mgr, "mine"), cls.Create(mgr, "other")
    for name in names:
        handle = getattr(mine, name)
        assert handle.IsValid(), name
        setattr(mine, name, handle)
        with pytest.raises(ValueError):
            setattr(mine, name, getattr(other, name))
        with pytest.raises(TypeError):
            setattr(mine, name, None)
        with pytest.raises(TypeError):
            setattr(mine, name, mine.Weight)
        assert getattr(mine, name).GetName() == handle.GetName()


def test_handle_reports_deleted_with_its_constraint(mgr):
    ik = ekz.EkzConstraintSingleChainIK.Create(mgr, "ik")
    solver, joint = ik.SolverType, ik.FirstJointObject
    assert solver.Get() in (ik.ESolverMode.eRotatePlane.value, ik.ESolverMode.eSingleChain.value)
    ik.Destroy()
    for handle in (solver, joint):
        with pytest.raises(RuntimeError):
            handle.Get()


def test_single_chain_ik_objects(mgr):
    ik = ekz.EkzConstraintSingleChainIK.Create(mgr, "ik")
    first, end, eff, pole = (ekz.EkzNode.Create(mgr, n) for n in ("first", "end", "eff", "pole"))
    ik.SetFirstJointObject(first)
    ik.SetEndJointObject(end)
    ik.SetEffectorObject(eff)
    ik.AddPoleVectorObject(pole, 30.0)
    assert (ik.GetFirstJointObject(), ik.GetEndJointObject(), ik.GetEffectorObject()) == (first, end, eff)
    assert ik.GetConstraintPoleVectorCount() == 1 and ik.GetPoleVectorObject(0) == pole
    assert ik.GetPoleVectorObject(1) is None and ik.GetPoleVectorObject(-2**31) is None
    assert ik.GetPoleVectorObjectWeight(pole) == 30.0 and ik.GetPoleVectorObjectWeight(None) == 100.0
    assert ik.GetConstraintSourceCount() == 0 and ik.GetConstrainedObject() is None
    ik.SetFirstJointObject(None)
    assert ik.GetFirstJointObject() is None


def test_position_remove_and_parent_offsets_neutral_answers(mgr):
    pos = ekz.EkzConstraintPosition.Create(mgr, "pos")
    node, stranger = ekz.EkzNode.Create(mgr, "n"), ekz.EkzNode.Create(mgr, "s")
    pos.AddConstraintSource(node)
    assert pos.RemoveConstraintSource(None) is False
    assert pos.RemoveConstraintSource(stranger) is True
    assert pos.RemoveConstraintSource(node) is True and pos.GetConstraintSourceCount() == 0
    parent = ekz.EkzConstraintParent.Create(mgr, "p")
    for getter in (parent.GetTranslationOffset, parent.GetRotationOffset):
        for obj in (None, stranger):
            v = getter(obj)
            assert (v[0], v[1], v[2], v[3]) == (0.0, 0.0, 0.0, 1.0)
    parent.SetRotationOffset(stranger, ekz.EkzVector4(1, 2, 3, 1))
    with pytest.raises(TypeError):
        parent.SetTranslationOffset(stranger, None)
    rot = ekz.EkzConstraintRotation.Create(mgr, "r")
    rot.AddConstraintSource(node, 40.0)
    assert rot.GetSourceWeight(node) == 40.0 and rot.GetSourceWeight(stranger) == 100.0
