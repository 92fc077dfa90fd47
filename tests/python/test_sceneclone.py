"""The whole-scene clone and the forced destruction of a scene."""
import ekz


def _scene(mgr):
    scene = ekz.EkzScene.Create(mgr, "Scene")
    a = ekz.EkzNode.Create(scene, "A")
    b = ekz.EkzNode.Create(scene, "B")
    scene.GetRootNode().AddChild(a)
    a.AddChild(b)
    b.SetNodeAttribute(ekz.EkzMesh.Create(scene, "BMesh"))
    return scene, a, b


def test_clone_gives_a_new_hierarchy_and_leaves_the_source(mgr):
    scene, a, b = _scene(mgr)
    clone = scene.Clone()
    # Objects compare by their values: identity is the unique id.
    assert isinstance(clone, ekz.EkzScene) and clone.GetUniqueID() != scene.GetUniqueID()
    root = clone.GetRootNode()
    assert root.GetName() == "RootNode" and root.GetUniqueID() != scene.GetRootNode().GetUniqueID()
    ca = root.GetChild(0)
    assert ca.GetName() == "A" and ca.GetUniqueID() != a.GetUniqueID()
    cb = ca.GetChild(0)
    assert cb.GetName() == "B" and cb.GetMesh() is not None
    assert cb.GetMesh().GetUniqueID() != b.GetMesh().GetUniqueID()
    assert scene.GetRootNode().GetChild(0).GetUniqueID() == a.GetUniqueID()


def test_force_kill_removes_the_scene_and_its_objects(mgr):
    scene, a, b = _scene(mgr)
    other = ekz.EkzScene.Create(mgr, "Other")
    scene.ForceKill()
    assert ekz.isdeleted(scene) and ekz.isdeleted(a) and ekz.isdeleted(b)
    assert not ekz.isdeleted(other) and other.GetRootNode() is not None
