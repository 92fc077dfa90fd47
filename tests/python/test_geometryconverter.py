"""The geometry converter wrapper: results of the library's conversions, None arguments, the
objects a replacing conversion destroys, merging with None items, and a converter whose
manager is gone."""
import pytest

import ekz

Converter = ekz.EkzGeometryConverter


@pytest.fixture
def scene(mgr):
    return ekz.EkzScene.Create(mgr, "s")


def on_node(scene, attribute):
    node = ekz.EkzNode.Create(scene, "node")
    scene.GetRootNode().AddChild(node)
    node.SetNodeAttribute(attribute)
    return node


def test_attributes_needing_no_work_come_back_themselves(mgr, scene):
    converter = Converter(mgr)
    null = ekz.EkzNull.Create(scene, "n")
    assert converter.Triangulate(null, True) is null
    mesh = ekz.EkzMesh.Create(scene, "mesh")
    on_node(scene, mesh)
    assert converter.Triangulate(mesh, True) is mesh and not ekz.isdeleted(mesh)
    # None matches the scene form, tried first.
    assert converter.Triangulate(None, True) is False


def test_none_arguments_give_the_result_for_no_object(mgr, scene):
    converter = Converter(mgr)
    for call in (converter.FlipNurbs, converter.FlipNurbsSurface):
        assert call(None, True, False) is None
    for call in (converter.ConvertPatchToNurbs, converter.ConvertNurbsToNurbsSurface,
                 converter.ConvertNurbsSurfaceToNurbs, converter.ConvertPatchToNurbsSurface):
        assert call(None) is None
    for call in (converter.ConvertPatchToNurbsInPlace, converter.EmulateNormalsByPolygonVertex,
                 converter.ComputeEdgeSmoothingFromNormals):
        assert call(None) is False
    mesh = ekz.EkzMesh.Create(scene, "mesh")
    assert converter.ComputeGeometryControlPointsWeightedMapping(mesh, None, None) is False
    assert converter.MergeMeshes(ekz.EkzNodeArray(), "m", None) is None


def test_conversions_through_the_library(mgr, scene):
    converter = Converter(mgr)
    nurbs = ekz.EkzNurbs.Create(scene, "nurbs")
    flipped = converter.FlipNurbs(nurbs, False, False)
    assert type(flipped) is ekz.EkzNurbs and flipped is not nurbs
    mesh = ekz.EkzMesh.Create(scene, "mesh")
    node = on_node(scene, mesh)
    assert not converter.ConvertPatchToNurbsInPlace(node) and node.GetNodeAttribute() is mesh
    assert not converter.ComputeEdgeSmoothingFromPolygonSmoothing(mesh, 5)
    # The replaced attribute was destroyed by the library and reports deleted.
    surface_node = on_node(scene, nurbs)
    assert converter.ConvertNurbsToNurbsSurfaceInPlace(surface_node)
    assert ekz.isdeleted(nurbs) and type(surface_node.GetNodeAttribute()) is ekz.EkzNurbsSurface


def test_refusals_come_with_an_error_status(mgr, scene):
    converter = Converter(mgr)
    assert not converter.GetStatus().Error()
    mesh = ekz.EkzMesh.Create(scene, "tri")
    mesh.InitControlPoints(3)
    mesh.BeginPolygon()
    for vertex in (0, 1, -1):
        mesh.AddPolygon(vertex)
    mesh.EndPolygon()
    on_node(scene, mesh)
    assert converter.Triangulate(mesh, True) is None and not ekz.isdeleted(mesh)
    status = converter.GetStatus()
    assert status.GetCode() is ekz.EkzStatus.EStatusCode.eFailure
    assert status.GetErrorString() == 'Polygon 0 of "tri" names point -1 of 3.'
    nurbs = ekz.EkzNurbs.Create(scene, "weightless")
    nurbs.InitControlPoints(4, ekz.EkzNurbs.EType.eOpen, 4, ekz.EkzNurbs.EType.eOpen)
    for i in range(16):
        nurbs.SetControlPointAt(ekz.EkzVector4(i % 4, i // 4, 0), i)
    assert converter.ConvertNurbsToNurbsSurface(nurbs) is None
    assert converter.GetStatus().GetErrorString() == 'Control point 0 of "weightless" has weight 0.'


def test_merging_skips_none_and_deleted_items(mgr, scene):
    converter = Converter(mgr)
    node = on_node(scene, ekz.EkzMesh.Create(scene, "mesh"))
    gone = on_node(scene, ekz.EkzMesh.Create(scene, "gone"))
    nodes = ekz.EkzNodeArray()
    for item in (node, None, gone):
        nodes.Add(item)
    gone.Destroy()
    merged = converter.MergeMeshes(nodes, "merged", scene)
    assert type(merged) is ekz.EkzNode and merged.GetName() == "merged"


def test_a_converter_refuses_every_call_once_its_manager_is_gone():
    manager = ekz.EkzManager.Create()
    converter = Converter(manager)
    copy = Converter(converter)
    manager.Destroy()
    for call in (lambda: converter.Triangulate(None, True), lambda: copy.FlipNurbs(None, False, False),
                 lambda: converter.MergeMeshes(ekz.EkzNodeArray(), "m", None),
                 lambda: copy.RecenterSceneToWorldCenter(None, 1.0)):
        with pytest.raises(RuntimeError):
            call()
    # Without a manager nothing is made and nothing is refused.
    assert Converter(None).FlipNurbs(None, True, True) is None
