"""The character pose wrapper: its private pose character and root node, and the Python objects
of both once Reset replaces them or the pose goes."""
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
