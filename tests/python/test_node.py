"""The node wrapper: its form, hierarchy, attributes, materials, character links, evaluations,
pivot sets, limits and property members."""
import enum
import math

import pytest

import ekz
from ekztables import (NO_MATCHING_OVERLOAD, NODE_CLASS_METHODS, NODE_ENUMS, NODE_PROPERTY_MEMBERS,
                       NODE_PROPERTY_NAMES, NOT_CONVERTIBLE, NOT_INSTANTIABLE, UNEXPECTED_TYPE)
from freshpython import run_python

Node = ekz.EkzNode
Set = ekz.EkzNode.EPivotSet
SRC, DST = Set.eSourcePivot, Set.eDestinationPivot


def own_methods(cls):
    dir(cls)
    return sorted(n for n, v in cls.__dict__.items() if not n.startswith("_") and "method" in type(v).__name__)


@pytest.mark.parametrize("name", sorted(NODE_CLASS_METHODS))
def test_methods_are_exactly_the_listed_signatures(name):
    cls = getattr(ekz, name)
    assert own_methods(cls) == sorted(NODE_CLASS_METHODS[name])
    for method, doc in NODE_CLASS_METHODS[name].items():
        assert getattr(cls, method).__doc__ == doc, method


@pytest.mark.parametrize("owner, name", sorted(NODE_ENUMS))
def test_enums_are_plain_enums_reached_through_their_class(owner, name):
    cls = getattr(getattr(ekz, owner), name)
    assert issubclass(cls, enum.Enum) and not issubclass(cls, enum.IntEnum)
    assert [(m.name, m.value) for m in cls] == NODE_ENUMS[(owner, name)]
    assert not hasattr(getattr(ekz, owner), NODE_ENUMS[(owner, name)][0][0])


def test_a_node_comes_from_create_only(mgr):
    with pytest.raises(TypeError) as error:
        Node()
    assert str(error.value) == NOT_INSTANTIABLE % ("ekz", "EkzNode")
    assert Node.Create(None, "n") is None
    with pytest.raises(TypeError) as error:
        Node.Create(5, "n")
    lines = str(error.value).splitlines()
    assert lines[0] == NO_MATCHING_OVERLOAD
    assert [line.split(":")[0].strip() for line in lines[1:]] == ["Create(EkzManager, str)", "Create(EkzObject, str)"]
    scene = ekz.EkzScene.Create(mgr, "scene")
    node = Node.Create(scene, "n")
    assert type(node) is Node and node.GetScene() is scene
    assert Node.ClassId is Node.ClassId and node.GetClassId() is not node.GetClassId()
    assert node.GetClassId() == Node.ClassId


def test_wrong_arguments_are_type_errors(mgr):
    node = Node.Create(mgr, "n")
    with pytest.raises(TypeError) as error:
        node.SetVisibility("yes")
    assert str(error.value) == "SetVisibility(self, bool): " + UNEXPECTED_TYPE % (1, "str")
    with pytest.raises(TypeError):
        node.SetShadingMode(2)
    with pytest.raises(TypeError):
        node.GetChildCount(pRecursive=True)
    node.SetShadingMode(Node.EShadingMode.eFlatShading)
    assert node.GetShadingMode() is Node.EShadingMode.eFlatShading
    assert not hasattr(Node, "eFlatShading")


def test_comparison_is_by_property_values(mgr):
    a, b = Node.Create(mgr, "a"), Node.Create(mgr, "b")
    assert a == b and not (a != b)
    assert not (a == 5) and a != None  # noqa: E711
    b.LclTranslation.Set(ekz.EkzDouble3(1, 0, 0))
    assert a != b
    assert not (a == ekz.EkzMesh.Create(mgr, "mesh"))


def test_hierarchy(mgr):
    root, a, b, c = (Node.Create(mgr, name) for name in "rabc")
    assert root.GetParent() is None and root.GetChildCount() == 0 and root.GetNodeAttribute() is None
    assert root.GetDefaultNodeAttributeIndex() == -1 and root.GetMesh() is None
    assert root.AddChild(a) and root.AddChild(b) and a.AddChild(c)
    assert root.GetChildCount() == 2 and root.GetChildCount(True) == 3
    assert root.GetChild(0) is a and root.GetChild(0) is root.GetChild(0) and root.GetChild(5) is None
    assert root.GetChild(-1) is None and c.GetParent() is a
    assert root.FindChild("c") is c and root.FindChild("c", False) is None and root.FindChild(None) is None
    assert not root.AddChild(None) and not c.AddChild(root)
    # Moving a child takes it from its former parent.
    assert b.AddChild(c) and a.GetChildCount() == 0 and c.GetParent() is b
    assert b.RemoveChild(c) is c and c.GetParent() is None and b.RemoveChild(None) is None


def test_targets_and_copies(mgr):
    node, target = Node.Create(mgr, "n"), Node.Create(mgr, "t")
    node.SetTarget(target)
    assert node.GetTarget() is target
    node.SetTarget(None)
    assert node.GetTarget() is None
    node.SetTargetUpVector(ekz.EkzVector4(0, 0, 1, 0))
    up = node.GetTargetUpVector()
    node.SetTargetUpVector(ekz.EkzVector4(1, 0, 0, 0))
    assert tuple(up) == (0, 0, 1, 0)
    node.SetVisibility(False)
    assert not node.GetVisibility()


def test_attributes(mgr):
    node, other = Node.Create(mgr, "n"), Node.Create(mgr, "o")
    mesh = ekz.EkzMesh.Create(mgr, "mesh")
    assert node.AddNodeAttribute(mesh)
    assert node.GetNodeAttribute() is mesh and node.GetMesh() is mesh and node.GetGeometry() is mesh
    assert not node.AddNodeAttribute(mesh) and not node.AddNodeAttribute(None)
    assert node.GetDefaultNodeAttributeIndex() == node.DefaultAttributeIndex.Get() == 0
    null = ekz.EkzNull.Create(mgr, "null")
    other.AddNodeAttribute(null)
    status = ekz.EkzStatus()
    assert node.GetNodeAttributeIndex(null, status) == -1
    assert status.GetCode() is ekz.EkzStatus.EStatusCode.eFailure
    assert status.GetErrorString() == "Cannot find node attribute"
    assert not node.SetDefaultNodeAttributeIndex(3, status)
    assert status.GetCode() is ekz.EkzStatus.EStatusCode.eIndexOutOfRange
    assert node.GetNull() is None and other.GetNull() is null and other.GetMesh() is None
    camera = ekz.EkzCamera.Create(mgr, "camera")
    assert node.AddNodeAttribute(camera) and node.AddNodeAttribute(ekz.EkzLight.Create(mgr, "light"))
    assert node.GetNodeAttributeByIndex(1) is camera and node.GetCamera() is None
    assert node.SetDefaultNodeAttributeIndex(1) and node.GetCamera() is camera
    # A mesh that is not the default is still found.
    assert node.GetMesh() is mesh
    # So is a NURBS curve behind a camera default, which is no geometry itself.
    curve = ekz.EkzNurbsCurve.Create(mgr, "curve")
    assert node.AddNodeAttribute(curve) and node.GetNurbsCurve() is curve and node.GetGeometry() is None
    assert node.RemoveNodeAttribute(curve) is curve
    # Every attribute but the previous default is destroyed; their Python objects say so.
    light = node.GetNodeAttributeByIndex(2)
    replacement = ekz.EkzNull.Create(mgr, "replacement")
    assert node.SetNodeAttribute(replacement) is camera
    assert node.GetNodeAttributeCount() == 1 and node.GetNodeAttribute() is replacement
    assert ekz.isdeleted(mesh) and ekz.isdeleted(light) and not ekz.isdeleted(camera)
    assert node.RemoveNodeAttributeByIndex(0) is replacement and node.RemoveNodeAttribute(replacement) is None


def test_materials(mgr):
    node = Node.Create(mgr, "n")
    first, second = ekz.EkzSurfaceMaterial.Create(mgr, "first"), ekz.EkzSurfaceMaterial.Create(mgr, "second")
    assert node.AddMaterial(first) == 0 and node.AddMaterial(second) == 1
    assert node.GetMaterialCount() == 2 and node.GetMaterial(1) is second and node.GetMaterial(2) is None
    assert node.GetMaterialIndex("second") == 1 and node.GetMaterialIndex(None) == -1
    assert node.RemoveMaterial(first) and node.GetMaterialIndex("second") == 0
    node.RemoveAllMaterials()
    assert node.GetMaterialCount() == 0


@pytest.mark.parametrize("index", [0, -1, 1, 2**31 - 1])
def test_a_character_link_that_is_not_there_reads_as_nothing(mgr, index):
    node = Node.Create(mgr, "n")
    assert node.GetCharacterLinkCount() == 0
    assert node.GetCharacterLink(index) == (False, None, 0, 0, 0)
    assert node.FindCharacterLink(None, 0, 0, 0) == -1


def _local(t, r, s):
    return ekz.EkzAMatrix(ekz.EkzVector4(*t), ekz.EkzVector4(*r), ekz.EkzVector4(*s))


def test_the_global_transform_is_the_product_of_the_local_ones(mgr):
    root, a, b = (Node.Create(mgr, name) for name in ("Root", "A", "B"))
    root.AddChild(a)
    a.AddChild(b)
    a.LclTranslation.Set(ekz.EkzDouble3(1, 0, 0))
    a.LclRotation.Set(ekz.EkzDouble3(0, 0, 90))
    b.LclTranslation.Set(ekz.EkzDouble3(0, 2, 0))
    b.LclScaling.Set(ekz.EkzDouble3(2, 2, 2))
    expected = _local((1, 0, 0), (0, 0, 90), (1, 1, 1)) * _local((0, 2, 0), (0, 0, 0), (2, 2, 2))
    glob = b.EvaluateGlobalTransform()
    for row in range(4):
        for col in range(4):
            assert math.isclose(glob.Get(row, col), expected.Get(row, col), abs_tol=1e-12)
    origin = glob.GetT()
    assert [round(origin[i], 12) for i in range(3)] == [-1, 0, 0]
    a.LclTranslation.Set(ekz.EkzDouble3(5, 0, 0))
    again = b.EvaluateGlobalTransform(ekz.EkzTime(5), SRC, False, True)
    # One view of what the node keeps: the earlier result shows the new values.
    assert again is glob and [round(glob.GetT()[i], 12) for i in range(3)] == [3, 0, 0]
    local = b.EvaluateLocalTransform()
    assert [round(local.GetT()[i], 12) for i in range(3)] == [0, 2, 0]
    assert tuple(b.EvaluateLocalScaling())[:3] == (2, 2, 2)
    assert tuple(b.EvaluateLocalTranslation())[:3] == (0, 2, 0)
    assert tuple(a.EvaluateLocalRotation())[:3] == (0, 0, 90)


@pytest.mark.parametrize("end", ["node.Destroy()", "manager.Destroy()"])
def test_evaluation_views_report_deleted_with_their_node(end):
    result = run_python("""
        import ekz
        manager = ekz.EkzManager.Create()
        node = ekz.EkzNode.Create(manager, "n")
        views = [node.EvaluateGlobalTransform(), node.EvaluateLocalTransform(), node.EvaluateLocalTranslation(),
                 node.EvaluateLocalRotation(), node.EvaluateLocalScaling()]
        member = node.LclTranslation
        %s
        print([ekz.isdeleted(v) for v in views + [member]])
        try:
            views[0].GetT()
        except RuntimeError:
            print("refused")
    """ % end)
    assert result.returncode == 0, result.stderr
    assert result.stdout.split() == ["[True,", "True,", "True,", "True,", "True,", "True]", "refused"]


def test_bounding_box_and_animation_interval_without_content(mgr):
    node = Node.Create(mgr, "n")
    low, high, centre = ekz.EkzVector4(), ekz.EkzVector4(), ekz.EkzVector4(5, 5, 5, 5)
    assert not node.EvaluateGlobalBoundingBoxMinMaxCenter(low, high, centre)
    big = 1.7976931348623157e308
    assert tuple(low)[:3] == (big,) * 3 and tuple(high)[:3] == (-big,) * 3 and tuple(centre)[:3] == (0, 0, 0)
    with pytest.raises(TypeError):
        node.EvaluateGlobalBoundingBoxMinMaxCenter(None, high, centre)
    span = ekz.EkzTimeSpan(ekz.EkzTime(1), ekz.EkzTime(2))
    assert not node.GetAnimationInterval(span)
    assert span.GetStart().Get() == 2**63 - 1 and span.GetStop().Get() == -(2**63 - 1)


def test_pivot_sets(mgr):
    node = Node.Create(mgr, "n")
    assert tuple(node.GetRotationPivot(DST)) == (0, 0, 0, 1)
    assert tuple(node.GetGeometricScaling(SRC)) == tuple(node.GetGeometricScaling(DST)) == (1, 1, 1, 1)
    node.SetRotationOffset(SRC, ekz.EkzVector4(1, 2, 3, 0))
    assert tuple(node.GetRotationOffset(SRC)) == (1, 2, 3, 0) and tuple(node.GetRotationOffset(DST)) == (0, 0, 0, 1)
    copy = node.GetScalingPivot(SRC)
    node.SetScalingPivot(SRC, ekz.EkzVector4(4, 4, 4, 0))
    assert tuple(copy) == (0, 0, 0, 1)
    before = node.GetPivotState(SRC)
    node.SetPivotState(SRC, Node.EPivotState.ePivotReference)
    assert node.GetPivotState(SRC) is before
    node.SetPivotState(DST, Node.EPivotState.ePivotActive)
    assert node.GetPivotState(DST) is Node.EPivotState.ePivotActive
    assert node.GetRotationOrder(DST) is ekz.EEkzRotationOrder.eEulerXYZ
    node.SetRotationOrder(DST, ekz.EEkzRotationOrder.eSphericXYZ)
    assert node.GetRotationOrder(DST) is ekz.EEkzRotationOrder.eSphericXYZ
    assert node.GetQuaternionInterpolation(SRC) is ekz.EEkzQuatInterpMode.eQuatInterpOff
    node.SetQuaternionInterpolation(SRC, ekz.EEkzQuatInterpMode.eQuatInterpSlerp)
    assert node.QuaternionInterpolate.Get() is ekz.EEkzQuatInterpMode.eQuatInterpSlerp
    node.SetUseRotationSpaceForLimitOnly(DST, True)
    assert node.GetUseRotationSpaceForLimitOnly(DST) and not node.GetUseRotationSpaceForLimitOnly(SRC)
    with pytest.raises(TypeError):
        node.SetRotationOffset(SRC, None)


def test_reset_pivot_set_reaches_every_descendant(mgr):
    parent, child = Node.Create(mgr, "p"), Node.Create(mgr, "c")
    parent.AddChild(child)
    for node in (parent, child):
        node.SetRotationPivot(DST, ekz.EkzVector4(1, 1, 1, 0))
        node.SetGeometricScaling(DST, ekz.EkzVector4(3, 3, 3, 0))
        node.SetRotationOrder(DST, ekz.EEkzRotationOrder.eEulerZYX)
    parent.ResetPivotSet(DST)
    for node in (parent, child):
        assert tuple(node.GetRotationPivot(DST)) == (0, 0, 0, 0)
        assert tuple(node.GetGeometricScaling(DST)) == (1, 1, 1, 1)
        assert node.GetRotationOrder(DST) is ekz.EEkzRotationOrder.eEulerXYZ
    # Outside a scene the conversion has no stacks to work on and changes nothing.
    parent.ConvertPivotAnimationRecursive(None, DST, 24.0)


@pytest.mark.parametrize("rate, moved", [(24.0, True), (0.0, False), (math.nan, False), (-1.0, False)])
def test_converting_the_pivot_animation_moves_the_rotation_offset_into_the_translation(mgr, rate, moved):
    scene = ekz.EkzScene.Create(mgr, "scene")
    parent, child = Node.Create(scene, "p"), Node.Create(scene, "c")
    scene.GetRootNode().AddChild(parent)
    parent.AddChild(child)
    for node in (parent, child):
        node.SetRotationOffset(SRC, ekz.EkzVector4(5, 0, 0, 0))
        node.SetPivotState(SRC, Node.EPivotState.ePivotActive)
        node.LclTranslation.Set(ekz.EkzDouble3(1, 2, 3))
    parent.ResetPivotSet(DST)
    parent.ConvertPivotAnimationRecursive(None, DST, rate)
    for node in (parent, child):
        assert tuple(node.LclTranslation.Get()) == ((6, 2, 3) if moved else (1, 2, 3))


# Every method that takes a pivot set, with the arguments after it.
PIVOT_SET_CALLS = [
    ("GetRotationPivot", ()), ("SetRotationPivot", (ekz.EkzVector4(),)), ("GetPivotState", ()),
    ("SetPivotState", (ekz.EkzNode.EPivotState.ePivotActive,)), ("GetRotationOrder", ()),
    ("SetRotationOrder", (ekz.EEkzRotationOrder.eEulerXYZ,)), ("GetGeometricScaling", ()),
    ("SetQuaternionInterpolation", (ekz.EEkzQuatInterpMode.eQuatInterpOff,)), ("ResetPivotSet", ()),
    ("GetUseRotationSpaceForLimitOnly", ()), ("SetPreRotation", (ekz.EkzVector4(),)),
]


@pytest.mark.parametrize("value", [2, -1, 2**31 - 1])
def test_a_pivot_set_made_from_another_number_is_refused(mgr, value):
    node = Node.Create(mgr, "n")
    bad = Set(value)
    # A set, or a rotation order, that its enum does not name never reaches the node.
    for method, rest in PIVOT_SET_CALLS:
        with pytest.raises(TypeError, match="does not name"):
            getattr(node, method)(bad, *rest)
    for evaluate in (node.EvaluateGlobalTransform, node.EvaluateLocalTransform, node.EvaluateLocalScaling):
        with pytest.raises(TypeError, match="does not name"):
            evaluate(ekz.EKZSDK_TIME_INFINITE, bad)
    with pytest.raises(TypeError, match="does not name"):
        node.SetRotationOrder(SRC, ekz.EEkzRotationOrder(7 if value >= 0 else -1))
    assert tuple(node.GetRotationPivot(SRC)) == (0, 0, 0, 1)


def test_limits_damping_and_inheritance(mgr):
    node = Node.Create(mgr, "n")
    node.SetRotationStiffness(ekz.EkzVector4(1, 2, 3, 4))
    assert (node.RotationStiffnessX.Get(), node.RotationStiffnessY.Get(), node.RotationStiffnessZ.Get()) == (1, 2, 3)
    assert tuple(node.GetRotationStiffness()) == (1, 2, 3, 0)
    node.SetPreferedAngle(ekz.EkzVector4(7, 8, 9, 1))
    assert tuple(node.GetPreferedAngle()) == (7, 8, 9, 0) and node.PreferedAngleY.Get() == 8
    node.SetRotationActive(True)
    assert node.GetRotationActive() and node.RotationActive.Get()
    Inherit = ekz.EkzTransform.EInheritType
    node.SetTransformationInheritType(Inherit.eInheritRrs)
    assert node.GetTransformationInheritType() is Inherit.eInheritRrs and node.InheritType.Get() is Inherit.eInheritRrs


def test_property_members(mgr):
    node = Node.Create(mgr, "n")
    for name, cls in NODE_PROPERTY_MEMBERS:
        member = getattr(node, name)
        assert type(member) is getattr(ekz, cls) and getattr(node, name) is member, name
        assert member.GetName() == NODE_PROPERTY_NAMES.get(name, name)
        assert member.GetEkzObject() is node
    with pytest.raises(AttributeError):
        Node.LclTranslation.Get
    with pytest.raises(TypeError) as error:
        node.LclTranslation = (1, 2, 3)
    assert str(error.value) == NOT_CONVERTIBLE % ("tuple", "ekz", "EkzPropertyDouble3")
    with pytest.raises(TypeError):
        node.Visibility = None
    with pytest.raises(AttributeError):
        del node.LclTranslation


def test_a_member_designates_only_a_property_of_its_own_node(mgr):
    node, other = Node.Create(mgr, "n"), Node.Create(mgr, "o")
    other.LclTranslation.Set(ekz.EkzDouble3(9, 9, 9))
    with pytest.raises(ValueError):
        node.LclTranslation = other.LclTranslation
    assert node.LclTranslation.GetName() == "Lcl Translation" and tuple(node.LclTranslation.Get()) == (0, 0, 0)
    # The node's own property of that class may stand in.
    node.LclTranslation = node.GeometricTranslation
    assert node.LclTranslation.GetName() == "GeometricTranslation"
    other.Destroy()
    assert node.LclTranslation.IsValid()


def test_a_destroyed_nodes_members_report_deleted(mgr):
    node = Node.Create(mgr, "n")
    members = [getattr(node, name) for name, _ in NODE_PROPERTY_MEMBERS[:5]]
    node.Destroy()
    assert all(ekz.isdeleted(member) for member in members)
    with pytest.raises(RuntimeError):
        members[0].Get()


def test_the_animation_interval_needs_a_stack_and_a_layer(mgr):
    scene = ekz.EkzScene.Create(mgr, "scene")
    node = Node.Create(scene, "n")
    span = ekz.EkzTimeSpan()
    assert not node.GetAnimationInterval(span)
    stack = ekz.EkzAnimStack.Create(scene, "stack")
    assert not node.GetAnimationInterval(span) and not node.GetAnimationInterval(span, stack)
    ekz.EkzAnimLayer.Create(stack, "layer")
    # A layer without curves on the node gives no span, and a layer index past the last none.
    assert not node.GetAnimationInterval(span) and not node.GetAnimationInterval(span, stack, 1)
    assert span.GetStart().Get() == 2**63 - 1 and span.GetStop().Get() == -(2**63 - 1)
    with pytest.raises(TypeError):
        node.GetAnimationInterval(None)


def test_a_moved_cube_gives_its_world_box_and_local_translation(mgr):
    scene = ekz.EkzScene.Create(mgr, "scene")
    node = Node.Create(scene, "cube")
    mesh = ekz.EkzMesh.Create(scene, "mesh")
    mesh.InitControlPoints(8)
    for i in range(8):
        mesh.SetControlPointAt(ekz.EkzVector4(1 if i & 1 else -1, 1 if i & 2 else -1, 1 if i & 4 else -1, 1), i)
    node.SetNodeAttribute(mesh)
    scene.GetRootNode().AddChild(node)
    node.LclTranslation.Set(ekz.EkzDouble3(5, 0, 0))
    low, high, centre = ekz.EkzVector4(), ekz.EkzVector4(), ekz.EkzVector4()
    half = ekz.EkzTime()
    half.SetSecondDouble(0.5)
    assert node.EvaluateGlobalBoundingBoxMinMaxCenter(low, high, centre, half)
    assert [tuple(round(v[i], 9) for i in range(3)) for v in (low, high, centre)] == [
        (4, -1, -1), (6, 1, 1), (5, 0, 0)]
    assert tuple(node.EvaluateLocalTranslation(half))[:3] == (5, 0, 0)
    span = ekz.EkzTimeSpan()
    assert not scene.GetRootNode().GetAnimationInterval(span)


def test_transform_views_outlive_the_evaluators_resets(mgr):
    """The library resets evaluators on many paths (a new current stack, an export): the node's
    views hold copies of their own, never the evaluator's freed records."""
    scene = ekz.EkzScene.Create(mgr, "s")
    node = Node.Create(scene, "n")
    scene.GetRootNode().AddChild(node)
    node.LclTranslation.Set(ekz.EkzDouble3(1, 2, 3))
    views = [node.EvaluateGlobalTransform(), node.EvaluateLocalTransform()]
    scene.GetAnimationEvaluator().Reset()
    scene.SetCurrentAnimationStack(ekz.EkzAnimStack.Create(scene, "Take"))
    filler = [ekz.EkzAMatrix() for _ in range(100)]  # takes up what a freed record left
    assert [v.GetT()[0] for v in views] == [1.0, 1.0] and not any(ekz.isdeleted(v) for v in views)
