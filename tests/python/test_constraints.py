"""The constraint kinds and the character's solver properties."""
import ekz

C = ekz.EkzConstraint


def test_kinds_have_their_codes_and_defaults(mgr):
    kinds = [(ekz.EkzConstraintPosition, C.EType.ePosition), (ekz.EkzConstraintRotation, C.EType.eRotation),
             (ekz.EkzConstraintScale, C.EType.eScale), (ekz.EkzConstraintParent, C.EType.eParent),
             (ekz.EkzConstraintSingleChainIK, C.EType.eSingleChainIK), (ekz.EkzConstraintAim, C.EType.eAim),
             (ekz.EkzConstraintCustom, C.EType.eCustom)]
    for cls, kind in kinds:
        c = cls.Create(mgr, "c")
        assert isinstance(c, cls) and c.GetConstraintType() == kind
        assert c.GetConstrainedObject() is None and c.GetConstraintSourceCount() == 0
        assert c.Weight.Get() == 100.0 and c.Active.Get() and not c.Lock.Get()
    aim = ekz.EkzConstraintAim.Create(mgr, "a")
    v = aim.AimVector.Get()
    assert (v[0], v[1], v[2]) == (1.0, 0.0, 0.0)
    assert not ekz.EkzConstraintParent.Create(mgr, "p").AffectScalingX.Get()


def test_parent_sources_weights_and_offsets(mgr):
    parent = ekz.EkzConstraintParent.Create(mgr, "p")
    a = ekz.EkzNode.Create(mgr, "A")
    parent.AddConstraintSource(a, 50.0)
    assert parent.GetConstraintSource(0) == a and parent.GetSourceWeight(a) == 50.0
    parent.SetTranslationOffset(a, ekz.EkzVector4(1.0, 2.0, 3.0, 9.0))
    t = parent.GetTranslationOffset(a)
    assert (t[0], t[1], t[2], t[3]) == (1.0, 2.0, 3.0, 1.0)
    assert parent.GetRotationOffsetProperty(a).IsValid()
    child = ekz.EkzNode.Create(mgr, "child")
    parent.SetConstrainedObject(child)
    assert parent.GetConstrainedObject() == child
    parent.SetConstrainedObject(None)
    assert parent.GetConstrainedObject() is None


def test_character_solver_properties(mgr):
    character = ekz.EkzCharacter.Create(mgr, "Hero")
    assert character.FindProperty("MassCenterCompensation").IsValid()
    assert ekz.EkzPropertyDouble1(character.FindProperty("LeftLegRoll")).Get() == 60.0
    assert ekz.EkzPropertyEnum(character.FindProperty("FootFingerContactMode")).Get() == 1
