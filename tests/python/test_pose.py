"""Bind and rest poses from Python: entries, name and node searches, validation and the queries
that find the poses holding a node."""
import pytest

import ekz


def translated(x):
    m = ekz.EkzMatrix()
    m.Set(3, 0, x)
    return m


@pytest.fixture
def chain(mgr):
    """A scene with three joints under each other below the root, and an empty pose in it."""
    scene = ekz.EkzScene.Create(mgr, "scene")
    parent = scene.GetRootNode()
    joints = []
    for name in ("hip", "knee", "ankle"):
        joint = ekz.EkzNode.Create(scene, name)
        parent.AddChild(joint)
        joints.append(joint)
        parent = joint
    pose = ekz.EkzPose.Create(scene, "pose")
    scene.AddPose(pose)
    return scene, joints, pose


def test_a_new_pose_is_an_empty_rest_pose_with_neutral_answers_out_of_range(chain):
    scene, joints, pose = chain
    assert pose.IsRestPose() and not pose.IsBindPose() and pose.GetCount() == 0
    for index in (0, -1, 2 ** 31 - 1):
        assert pose.GetNode(index) is None
        assert pose.GetMatrix(index) == ekz.EkzMatrix()
        assert pose.IsLocalMatrix(index) is False
        assert pose.GetNodeName(index).GetCurrentName() == ""
        pose.Remove(index)
    pose.SetIsBindPose(True)
    assert pose.IsBindPose() and not pose.IsRestPose()
    pose.SetIsBindPose(False)
    assert pose.IsRestPose()


def test_entries_keep_their_first_matrix_and_copies_leave_the_pose_alone(chain):
    scene, joints, pose = chain
    assert pose.Add(joints[0], translated(1.0)) == 0
    assert pose.Add(joints[0], translated(2.0)) == 0
    assert pose.Add(None, translated(1.0)) == -1
    assert pose.Add(joints[1], translated(3.0), True) == 1
    assert pose.IsLocalMatrix(1) and not pose.IsLocalMatrix(0)
    got = pose.GetMatrix(0)
    assert got.Get(3, 0) == 1.0
    got.Set(3, 0, 9.0)
    assert pose.GetMatrix(0).Get(3, 0) == 1.0
    assert pose.GetNode(1).GetName() == "knee"
    pose.Remove(0)
    assert pose.GetCount() == 1 and pose.GetNode(0).GetName() == "knee"


def test_find_by_node_and_by_name_with_a_one_character_selector(chain):
    scene, joints, pose = chain
    pose.Add(joints[0], ekz.EkzMatrix())
    pose.Add(joints[1], ekz.EkzMatrix())
    record = pose.GetNodeName(1)
    assert pose.Find(record) == 1
    assert pose.Find(record, chr(1)) == 1 and pose.Find(record, chr(2)) == 1
    assert pose.Find(record, b"\x02") == 1
    # No name bit: nothing matches, NUL included.
    assert pose.Find(record, chr(0)) == -1 and pose.Find(record, chr(4)) == -1
    assert pose.Find(joints[1]) == 1 and pose.Find(joints[2]) == -1 and pose.Find(None) == -1
    for selector in (ekz.EkzPose.ENameComponent.eInitialNameComponent, 1, "ab"):
        with pytest.raises(TypeError):
            pose.Find(record, selector)


def test_a_bind_pose_of_three_joints_validates_and_is_found_with_each_entry_index(chain, mgr):
    scene, joints, pose = chain
    pose.SetIsBindPose(True)
    for joint in joints:
        assert pose.Add(joint, ekz.EkzMatrix()) >= 0
    assert pose.IsValidBindPose(scene.GetRootNode()) is True
    found = [ekz.EkzNodeArray() for _ in range(4)]
    assert pose.IsValidBindPoseVerbose(scene.GetRootNode(), *found) is True
    assert [array.GetCount() for array in found] == [0, 0, 0, 0]
    rest = ekz.EkzPose.Create(scene, "rest")
    scene.AddPose(rest)
    rest.Add(joints[0], ekz.EkzMatrix())
    for index, joint in enumerate(joints):
        poses, indices = ekz.EkzPoseArray(), ekz.IntArray()
        assert ekz.EkzPose.GetPosesContaining(scene, joint, poses, indices) is True
        assert poses.GetAt(0) == pose and indices.GetAt(0) == index
        assert ekz.EkzPose.GetBindPoseContaining(mgr, joint, poses, indices) is True
        assert poses.GetCount() == (3 if index == 0 else 2)
    poses, indices = ekz.EkzPoseArray(), ekz.IntArray()
    assert ekz.EkzPose.GetRestPoseContaining(scene, joints[2], poses, indices) is False
    assert poses.GetCount() == 0 and indices.GetCount() == 0
    assert ekz.EkzPose.GetPosesContaining(None, joints[0], poses, indices) is False
    status = ekz.EkzStatus()
    assert pose.IsValidBindPose(None, 0.0001, status) is False and status.Error()
    assert rest.IsValidBindPose(scene.GetRootNode()) is False


def affine_translated(x):
    m = ekz.EkzAMatrix()
    m.SetT(ekz.EkzVector4(x, 0, 0, 0))
    return m


@pytest.fixture
def skinned(chain):
    """The chain's joints driving a skin on a mesh node below the root; each cluster stores the
    mesh at 5 and its joint at its own offset, the same matrices a bind pose of them gives."""
    scene, joints, pose = chain
    mesh = ekz.EkzMesh.Create(scene, "mesh")
    body = ekz.EkzNode.Create(scene, "body")
    body.SetNodeAttribute(mesh)
    scene.GetRootNode().AddChild(body)
    skin = ekz.EkzSkin.Create(scene, "skin")
    assert mesh.AddDeformer(skin) == 0
    for index, joint in enumerate(joints):
        cluster = ekz.EkzCluster.Create(scene, "cluster_" + joint.GetName())
        cluster.SetLink(joint)
        cluster.SetTransformMatrix(affine_translated(5.0))
        cluster.SetTransformLinkMatrix(affine_translated(float(index + 1)))
        assert skin.AddCluster(cluster)
    pose.SetIsBindPose(True)
    assert pose.Add(body, translated(5.0)) == 0
    return scene, joints, pose, skin


def test_a_bind_pose_of_a_skinned_meshs_joints_validates_and_is_found(skinned, mgr):
    scene, joints, pose, skin = skinned
    for index, joint in enumerate(joints):
        assert pose.Add(joint, translated(float(index + 1))) == index + 1
    status = ekz.EkzStatus()
    assert pose.IsValidBindPose(scene.GetRootNode(), 0.0001, status) is True
    assert not status.Error()
    for index, joint in enumerate(joints):
        poses, indices = ekz.EkzPoseArray(), ekz.IntArray()
        assert ekz.EkzPose.GetPosesContaining(scene, joint, poses, indices) is True
        assert (poses.GetCount(), poses.GetAt(0), indices.GetAt(0)) == (1, pose, index + 1)
        assert ekz.EkzPose.GetBindPoseContaining(mgr, joint, poses, indices) is True


def test_a_skinned_bind_pose_reports_missing_links_and_mismatched_matrices(skinned):
    scene, joints, pose, skin = skinned
    # The ankle is left out and the knee's matrix disagrees with its cluster's.
    pose.Add(joints[0], translated(1.0))
    pose.Add(joints[1], translated(7.0))
    status = ekz.EkzStatus()
    assert pose.IsValidBindPose(scene.GetRootNode(), 0.0001, status) is False and status.Error()
    found = [ekz.EkzNodeArray() for _ in range(4)]
    assert pose.IsValidBindPoseVerbose(scene.GetRootNode(), *found) is False
    names = [[array.GetAt(i).GetName() for i in range(array.GetCount())] for array in found]
    assert names == [[], ["ankle"], [], ["knee"]]
    # A skin without clusters leaves only the checks of the pose's own nodes.
    while skin.GetClusterCount():
        skin.RemoveCluster(skin.GetCluster(0))
    assert pose.IsValidBindPose(scene.GetRootNode()) is True
