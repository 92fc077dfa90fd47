"""Layer containers, geometry bases and geometries: layers, control points, elements by type,
UV sets, the bounding box, deformers and the pivot."""
import pytest

import ekz

E = ekz.EkzLayerElement


@pytest.fixture
def cube(mgr):
    """A mesh with the eight corners of the unit cube, layer 0 with normals by control point and
    a UV set "map1"."""
    mesh = ekz.EkzMesh.Create(mgr, "cube")
    mesh.InitControlPoints(8)
    for i in range(8):
        mesh.SetControlPointAt(ekz.EkzVector4(i & 1, (i >> 1) & 1, (i >> 2) & 1, 1), i)
    assert mesh.CreateLayer() == 0
    mesh.InitNormals()
    mesh.CreateElementUV("map1")
    return mesh


def xyz(vector):
    return (vector[0], vector[1], vector[2])


def test_a_cube_reads_back_through_both_accessors_and_bounds_its_points(cube):
    corners = [(i & 1, (i >> 1) & 1, (i >> 2) & 1) for i in range(8)]
    assert [xyz(v) for v in cube.GetControlPoints()] == corners
    assert [xyz(cube.GetControlPointAt(i)) for i in range(8)] == corners
    normals = cube.GetElementNormal()
    assert isinstance(normals, ekz.EkzLayerElementNormal)
    assert normals.GetMappingMode() == E.EMappingMode.eByControlPoint
    names = ["old"]
    assert cube.GetUVSetNames(names) is None
    assert names[0] == "old" and isinstance(names[1], ekz.EkzString) and names[1].Buffer() == "map1"
    cube.ComputeBBox()
    assert xyz(cube.BBoxMin.Get()) == (0, 0, 0) and xyz(cube.BBoxMax.Get()) == (1, 1, 1)


def test_control_point_vectors_are_views_until_the_storage_moves(cube):
    points = cube.GetControlPoints()
    points[2].Set(1, 2, 3, 1)
    assert xyz(cube.GetControlPointAt(2)) == (1, 2, 3)
    copy = cube.GetControlPointAt(3)
    copy.Set(9, 9, 9, 1)
    assert xyz(cube.GetControlPointAt(3)) == (1, 1, 0)
    # Writing inside the storage keeps the views.
    cube.SetControlPointAt(ekz.EkzVector4(5, 5, 5, 1), 0)
    assert xyz(points[0]) == (5, 5, 5)


@pytest.mark.parametrize("move", [
    lambda g: g.InitControlPoints(4),
    lambda g: g.SetControlPointCount(100),
    lambda g: g.SetControlPointAt(ekz.EkzVector4(), 8),
    lambda g: g.Destroy(),
])
def test_control_point_vectors_report_deleted_once_the_storage_moves(cube, move):
    points = cube.GetControlPoints()
    move(cube)
    for vector in (points[0], points[7]):
        with pytest.raises(RuntimeError):
            vector[0]
        with pytest.raises(RuntimeError):
            vector.Set(1, 2, 3, 1)


def test_a_geometry_without_points_gives_an_empty_list_and_bad_arguments_raise(mgr):
    geometry = ekz.EkzGeometryBase.Create(mgr, "g")
    assert geometry.GetControlPoints() == [] and geometry.GetControlPointsCount() == 0
    empty = []
    geometry.GetUVSetNames(empty)
    assert empty == []
    with pytest.raises(TypeError):
        geometry.GetUVSetNames(())
    with pytest.raises(TypeError):
        geometry.SetControlPointAt(None, 0)


def test_points_with_normals_need_layer_0(mgr):
    mesh = ekz.EkzMesh.Create(mgr, "m")
    mesh.SetControlPointAt(ekz.EkzVector4(1, 2, 3, 1), ekz.EkzVector4(0, 0, 1, 0), 0)
    assert mesh.GetControlPointsCount() == 0
    mesh.SetControlPointAt(ekz.EkzVector4(1, 2, 3, 1), 0)
    assert mesh.GetControlPointsCount() == 1


def test_elements_by_type_across_layers(cube):
    assert cube.GetElementNormalCount() == 1 and cube.GetElementNormal(1) is None
    families = [
        ("Binormal", ekz.EkzLayerElementBinormal), ("Tangent", ekz.EkzLayerElementTangent),
        ("Material", ekz.EkzLayerElementMaterial), ("PolygonGroup", ekz.EkzLayerElementPolygonGroup),
        ("VertexColor", ekz.EkzLayerElementVertexColor), ("Smoothing", ekz.EkzLayerElementSmoothing),
        ("VertexCrease", ekz.EkzLayerElementCrease), ("EdgeCrease", ekz.EkzLayerElementCrease),
        ("Visibility", ekz.EkzLayerElementVisibility),
    ]
    for name, cls in families:
        made = getattr(cube, "CreateElement" + name)()
        assert type(made) is cls, name
        assert getattr(cube, "GetElement" + name)() is made
        assert getattr(cube, "GetElement" + name + "Count")() == 1
        assert getattr(cube, "RemoveElement" + name)(made) is True
        assert getattr(cube, "GetElement" + name + "Count")() == 0
    assert cube.CreateElementUV("map1") is None
    assert cube.GetElementUV("map1") is cube.GetElementUV(0) and cube.GetElementUVCount() == 1
    assert cube.GetElementUV("none") is None and cube.GetElementUV(None) is None


def test_removing_no_element_matches_the_first_layer_without_one(cube):
    # The cube's one layer holds normals but no binormals.
    assert cube.RemoveElementNormal(None) is False
    assert cube.RemoveElementBinormal(None) is True
    normals = cube.GetElementNormal()
    assert cube.RemoveElementNormal(normals) is True and cube.RemoveElementNormal(None) is True
    assert cube.GetElementNormalCount() == 0


def test_the_virtual_operations_run_the_base_through_the_class(cube):
    assert ekz.EkzGeometryBase.GetControlPointsCount(cube) == cube.GetControlPointsCount() == 8
    assert cube.GetClassId().GetName() == "EkzMesh"
    assert ekz.EkzLayerContainer.GetClassId(cube).GetName() == "EkzLayerContainer"


def test_layer_lookups_by_type(cube):
    assert cube.GetLayerCount() == 1
    assert cube.GetLayer(5) is None and cube.GetLayer(-1) is None
    assert cube.GetLayer(0) is cube.GetLayer(0, E.EType.eNormal)
    assert cube.GetLayerIndex(0, E.EType.eBiNormal) == -1
    assert cube.GetLayerCount(E.EType.eUV, True) == 0
    assert cube.GetLayerCount(E.EType.eTextureDiffuse, True) == 1
    assert cube.GetLayerTypedIndex(0, E.EType.eNormal) == 0 and cube.GetLayerTypedIndex(3, E.EType.eNormal) == -1
    assert cube.ConvertDirectToIndexToDirect(0) is False


@pytest.mark.parametrize("end", [lambda g: g.ClearLayers(), lambda g: g.Destroy()])
def test_layers_and_elements_report_deleted_once_the_container_lets_them_go(cube, end):
    layer = cube.GetLayer(0)
    normals = cube.GetElementNormal()
    end(cube)
    assert ekz.isdeleted(layer) and ekz.isdeleted(normals)
    with pytest.raises(RuntimeError):
        normals.GetName()


def test_an_element_destroyed_alone_reports_deleted_and_the_container_still_clears(cube):
    normals = cube.GetElementNormal()
    uv = cube.GetElementUV(0)
    cube.RemoveElementNormal(normals)
    normals.Destroy()
    with pytest.raises(RuntimeError):
        normals.GetName()
    cube.ClearLayers()
    assert ekz.isdeleted(uv) and cube.GetLayerCount() == 0


def test_deformers_shapes_and_pivot(mgr):
    geometry = ekz.EkzGeometry.Create(mgr, "g")
    assert geometry.GetAttributeType() == ekz.EkzNodeAttribute.EType.eUnknown
    status = ekz.EkzStatus()
    assert geometry.GetDeformer(3, status) is None and status.GetCode() == ekz.EkzStatus.EStatusCode.eIndexOutOfRange
    deformer = ekz.EkzDeformer.Create(mgr, "d")
    assert geometry.AddDeformer(deformer) == 0 and geometry.AddDeformer(None) == -1
    assert geometry.GetDeformer(0) is deformer and geometry.GetDeformerCount() == 1
    assert geometry.GetDeformerCount(ekz.EkzDeformer.EDeformerType.eSkin) == 0
    assert geometry.GetDeformer(0, ekz.EkzDeformer.EDeformerType.eSkin, status) is None
    assert status.GetCode() == ekz.EkzStatus.EStatusCode.eFailure
    assert geometry.RemoveDeformer(0) is deformer and geometry.GetDeformerCount() == 0
    assert geometry.GetShapeCount() == 0 and geometry.GetShapeCount(0, 0, status) == -1
    assert geometry.AddShape(0, 0, None, 100, status) is False
    assert geometry.GetShape(0, 0, 0) is None and geometry.GetDefaultShape(0, 0) == 0
    assert geometry.GetDefaultShape(None) == 0
    assert geometry.GetShapeChannel(0, 0, None, False, status) is None
    assert geometry.GetSourceGeometryWeightedMap() is None
    assert geometry.GetDestinationGeometryWeightedMapCount() == 0
    assert geometry.GetDestinationGeometryWeightedMap(0) is None
    matrix = ekz.EkzAMatrix()
    assert geometry.GetPivot(matrix) is matrix
    pivot = ekz.EkzAMatrix()
    pivot.SetT(ekz.EkzVector4(1, 2, 3))
    geometry.SetPivot(pivot)
    geometry.SetControlPointAt(ekz.EkzVector4(1, 1, 1, 1), 0)
    geometry.ApplyPivot()
    assert xyz(geometry.GetControlPointAt(0)) == (2, 3, 4)
    with pytest.raises(TypeError):
        geometry.SetPivot(None)
    assert [m.name for m in ekz.EkzGeometry.ESurfaceMode] == ["eRaw", "eLowNoNormals", "eLow", "eHighNoNormals", "eHigh"]
