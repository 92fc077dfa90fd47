"""Control sets of characters, their link and effector records, and control-set plugs."""
import ekz
import pytest

E = ekz.EkzCharacter
F = ekz.EkzEffector
CS = ekz.EkzControlSet


@pytest.fixture
def rig(mgr):
    character = E.Create(mgr, "Hero")
    return character, character.GetControlSet(), ekz.EkzNode.Create(mgr, "n")


def test_type_flags_and_reset(rig):
    _, cs, _ = rig
    assert cs.GetType() == CS.EType.eNone
    cs.SetType(CS.EType.eFkIk)
    cs.SetUseAxis(True)
    cs.SetLockTransform(True)
    cs.SetLock3DPick(True)
    assert (cs.GetType(), cs.GetUseAxis(), cs.GetLockTransform(), cs.GetLock3DPick()) == (CS.EType.eFkIk, True, True, True)
    cs.Reset()
    assert (cs.GetType(), cs.GetUseAxis(), cs.GetLockTransform(), cs.GetLock3DPick()) == (CS.EType.eNone, True, False, False)
    with pytest.raises(TypeError):
        cs.SetType(1)


def test_links_effectors_and_back_references(rig):
    character, cs, node = rig
    link = ekz.EkzControlSetLink()
    assert link.mNode is None and str(link.mTemplateName) == ""
    link.mNode, link.mTemplateName = node, "Hips"
    assert cs.SetControlSetLink(E.ENodeId.eHips, link)
    out = ekz.EkzControlSetLink()
    assert cs.GetControlSetLink(E.ENodeId.eHips, out) and out.mNode == node and str(out.mTemplateName) == "Hips"
    assert not cs.SetControlSetLink(E.ENodeId.eNodeIdCount, link)
    assert not cs.GetControlSetLink(E.ENodeId(241), out) and out.mNode == node
    effector = F()
    assert effector.mNode is None and effector.mShow is True
    effector.mNode, effector.mShow = node, 0
    assert cs.SetEffector(F.ENodeId.eHead, effector)
    got = F()
    assert cs.GetEffector(F.ENodeId.eHead, got) and got.mNode == node and got.mShow is False
    assert not cs.SetEffector(F.ENodeId.eNodeIdCount, effector)
    assert not cs.GetEffector(F.ENodeId.eHips)
    assert cs.SetEffectorAux(F.ENodeId.eHips, node, F.ESetId.eAux14Set)
    assert cs.GetEffectorAux(F.ENodeId.eHips, F.ESetId.eAux14Set) == (True, node)
    assert cs.GetEffectorAux(F.ENodeId.eHips) == (False, None)
    for bad_set in (F.ESetId.eDefaultSet, F.ESetId.eSetIdCount):
        assert not cs.SetEffectorAux(F.ENodeId.eHips, node, bad_set)
        assert cs.GetEffectorAux(F.ENodeId.eHips, bad_set) == (False, None)
    # A set the enum does not name never reaches the control set.
    for call in (lambda: cs.SetEffectorAux(F.ENodeId.eHips, node, F.ESetId(-1)),
                 lambda: cs.GetEffectorAux(F.ENodeId.eHips, F.ESetId(-1))):
        with pytest.raises(TypeError):
            call()
    kinds = {node.GetCharacterLink(i)[2] for i in range(node.GetCharacterLinkCount())}
    assert {1, 2, 3} <= kinds
    with pytest.raises(TypeError):
        cs.SetEffector(F.ENodeId.eHips, None)
    with pytest.raises(TypeError):
        cs.SetControlSetLink(E.ENodeId.eHips, None)


def test_records_forget_destroyed_nodes_and_view_dies_with_character(rig):
    character, cs, node = rig
    link, effector = ekz.EkzControlSetLink(), F()
    link.mNode = effector.mNode = node
    copies = (ekz.EkzControlSetLink(link), F(effector))
    node.Destroy()
    assert link.mNode is None and effector.mNode is None
    assert all(c.mNode is None for c in copies)
    assert character.GetControlSet() is cs
    character.Destroy()
    with pytest.raises(RuntimeError):
        cs.GetType()


def test_effector_names_and_ids():
    assert CS.GetEffectorNodeName(F.ENodeId.eHips) == "HipsEffector"
    assert CS.GetEffectorNodeName(F.ENodeId.eRightFootExtraFinger) == "RightFootExtraFingerEffector"
    assert CS.GetEffectorNodeName(F.ENodeId.eNodeIdCount) is None
    with pytest.raises(TypeError):
        CS.GetEffectorNodeName(F.ENodeId(-2**31))
    assert CS.GetEffectorNodeId("HeadEffector") == F.ENodeId.eHead
    for text in ("headeffector", "Head", "", None):
        assert CS.GetEffectorNodeId(text).value == -1
    with pytest.raises(ValueError):
        CS.GetEffectorNodeId("Head\0Effector")


def test_record_assignment_rules():
    for record in (ekz.EkzControlSetLink(), F()):
        with pytest.raises(TypeError):
            record.mNode = 5
        with pytest.raises(AttributeError):
            del record.mNode
    with pytest.raises(TypeError):
        ekz.EkzControlSetLink().mTemplateName = None
    with pytest.raises(TypeError):
        F().mShow = None


def test_plug_properties(mgr):
    plug, other = ekz.EkzControlSetPlug.Create(mgr, "plug"), ekz.EkzControlSetPlug.Create(mgr, "o")
    assert plug.GetClassId() == ekz.EkzControlSetPlug.ClassId
    assert plug.ControlSetType.IsValid() and plug.UseAxis.IsValid() and plug.Character.IsValid()
    with pytest.raises(ValueError):
        plug.UseAxis = other.UseAxis
    with pytest.raises(TypeError):
        plug.Character = plug.UseAxis
