"""The character pose wrapper: its private pose character and root node, and the Python objects
of both once Reset replaces them or the pose goes."""
import pytest

import ekz
from freshpython import run_checked


def test_new_pose_has_its_own_character_and_root(mgr):
    scene = ekz.EkzScene.Create(mgr, "user")
    pose = ekz.EkzCharacterPose.Create(mgr, "pose")
    assert type(pose) is ekz.EkzCharacterPose and pose.GetClassId() == ekz.EkzCharacterPose.ClassId
    character = pose.GetCharacter()
    assert type(character) is ekz.EkzCharacter and character.GetName() == "PoseCharacter"
    root = pose.GetRootNode()
    assert type(root) is ekz.EkzNode and root is not scene.GetRootNode()
    assert ekz.EkzCharacterPose.Create(None, "x") is None


def test_reset_and_destruction_leave_no_dangling_objects():
    out = run_checked("""
        import ekz
        mgr = ekz.EkzManager.Create()
        pose = ekz.EkzCharacterPose.Create(mgr, "pose")
        old = pose.GetCharacter()
        pose.Reset()
        new = pose.GetCharacter()
        print(ekz.isdeleted(old), ekz.isdeleted(new), new.GetName())
        try:
            old.GetName()
        except RuntimeError:
            print("raised")
        root = pose.GetRootNode()
        pose.Destroy()
        print(ekz.isdeleted(new), ekz.isdeleted(root))
        mgr.Destroy()
    """)
    assert out.split() == ["True", "False", "PoseCharacter", "raised", "True", "True"]


E = ekz.EkzCharacter.ENodeId


def vec(v, n=3):
    return tuple(v[i] for i in range(n))


def linked_pose(mgr):
    # Hips linked to a node at (1, 2, 3) with offsets; the spine names a template only.
    pose = ekz.EkzCharacterPose.Create(mgr, "pose")
    hips = ekz.EkzNode.Create(mgr, "hips")
    hips.LclTranslation.Set(ekz.EkzDouble3(1, 2, 3))
    link = ekz.EkzCharacterLink()
    link.mNode = hips
    link.mOffsetT = ekz.EkzVector4(4, 5, 6, 1)
    assert pose.GetCharacter().SetCharacterLink(E.eHips, link)
    template = ekz.EkzCharacterLink()
    template.mTemplateName = "Waist"
    assert pose.GetCharacter().SetCharacterLink(E.eWaist, template)
    return pose


def test_linked_slot_gives_offset_local_and_global_position(mgr):
    pose = linked_pose(mgr)
    t, r, s = ekz.EkzVector4(), ekz.EkzVector4(), ekz.EkzVector4()
    assert pose.GetLocalPosition(E.eHips, t, r, s) is True
    assert vec(t) == (1.0, 2.0, 3.0) and vec(r) == (0.0, 0.0, 0.0) and vec(s) == (1.0, 1.0, 1.0)
    glob = ekz.EkzAMatrix()
    assert pose.GetGlobalPosition(E.eHips, glob) is True and vec(glob.GetT()) == (1.0, 2.0, 3.0)
    offset = ekz.EkzAMatrix()
    assert pose.GetOffset(E.eHips, offset) is True and vec(offset.GetT()) == (4.0, 5.0, 6.0)


@pytest.mark.parametrize("slot, offset_found", [
    (E.eWaist, True), (E.eHead, False), (E.eNodeIdCount, False), (E(241), False), (E(240), False),
], ids=["template only", "unlinked", "count", "count by number", "leaf slot by number"])
def test_slots_without_a_node_answer_false_and_leave_outputs(mgr, slot, offset_found):
    pose = linked_pose(mgr)
    t, r, s = ekz.EkzVector4(7, 7, 7, 7), ekz.EkzVector4(7, 7, 7, 7), ekz.EkzVector4(7, 7, 7, 7)
    assert pose.GetLocalPosition(slot, t, r, s) is False
    assert vec(t, 4) == vec(r, 4) == vec(s, 4) == (7.0,) * 4
    glob = ekz.EkzAMatrix()
    glob.SetT(ekz.EkzVector4(8, 8, 8, 1))
    assert pose.GetGlobalPosition(slot, glob) is False and vec(glob.GetT()) == (8.0, 8.0, 8.0)
    offset = ekz.EkzAMatrix()
    offset.SetT(ekz.EkzVector4(8, 8, 8, 1))
    assert pose.GetOffset(slot, offset) is offset_found
    if not offset_found:
        assert vec(offset.GetT()) == (8.0, 8.0, 8.0)


def test_position_queries_after_reset_and_on_wrong_arguments(mgr):
    pose = linked_pose(mgr)
    # A slot id the enum does not name never reaches the pose.
    with pytest.raises(TypeError):
        pose.GetLocalPosition(E(2**31 - 1), ekz.EkzVector4(), ekz.EkzVector4(), ekz.EkzVector4())
    pose.Reset()
    v = ekz.EkzVector4()
    assert pose.GetLocalPosition(E.eHips, v, v, v) is False and pose.GetOffset(E.eHips, ekz.EkzAMatrix()) is False
    for args in ((E.eHips, None), (0, ekz.EkzAMatrix()), (None, ekz.EkzAMatrix()), (E.eHips, v)):
        with pytest.raises(TypeError):
            pose.GetGlobalPosition(*args)
    with pytest.raises(TypeError):
        pose.GetLocalPosition(E.eHips, v, None, v)
