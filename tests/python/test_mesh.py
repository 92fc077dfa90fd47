"""The mesh from Python: building polygons, reading them back, UV sets, creases, holes, edges and
the views of the mesh's element arrays."""
import math

import pytest

import ekz

TY = ekz.EkzLayerElement.EType
MM = ekz.EkzLayerElement.EMappingMode
RM = ekz.EkzLayerElement.EReferenceMode


@pytest.fixture
def mesh(mgr):
    return ekz.EkzMesh.Create(mgr, "mesh")


def two_triangles(mesh):
    mesh.InitControlPoints(4)
    for point, (x, y) in enumerate(((0, 0), (1, 0), (1, 1), (0, 1))):
        mesh.SetControlPointAt(ekz.EkzVector4(x, y, 0, 1), point)
    for polygon in ((0, 1, 2), (2, 3, 0)):
        mesh.BeginPolygon()
        for point in polygon:
            mesh.AddPolygon(point)
        mesh.EndPolygon()
    return mesh


def test_a_mesh_without_polygons_answers_neutrally(mesh):
    assert (mesh.GetPolygonCount(), mesh.GetPolygonVertexCount(), mesh.GetPolygonVertices()) == (0, 0, [])
    assert (mesh.GetPolygonSize(0), mesh.GetPolygonVertex(0, 0), mesh.GetPolygonGroup(0)) == (-1, -1, -1)
    mesh.SetPolygonGroup(0, 5)
    assert mesh.GetPolygonGroup(0) == -1 and mesh.IsTriangleMesh()
    assert mesh.GetAttributeType() == ekz.EkzNodeAttribute.EType.eMesh
    # Adding outside a polygon leaves the mesh as it was.
    mesh.AddPolygon(3)
    assert mesh.GetPolygonVertexCount() == 0


def test_polygons_read_back_as_built(mesh):
    two_triangles(mesh)
    assert mesh.GetPolygonVertices() == [0, 1, 2, 2, 3, 0]
    assert (mesh.GetPolygonVertex(1, 2), mesh.GetPolygonVertex(1, 3), mesh.GetPolygonVertex(-1, 0)) == (0, -1, -1)
    assert (mesh.GetPolygonSize(1), mesh.GetPolygonSize(2), mesh.GetPolygonVertexIndex(1)) == (3, -1, 3)
    vertices = mesh.GetPolygonVertices()
    vertices.append(9)
    vertices[0] = 7
    assert mesh.GetPolygonVertexCount() == 6 and mesh.GetPolygonVertex(0, 0) == 0
    mesh.SetPolygonGroup(0, 3)
    mesh.SetPolygonGroup(-1, 4)
    mesh.SetPolygonGroup(2, 4)
    assert [mesh.GetPolygonGroup(p) for p in range(2)] == [3, -1]
    assert mesh.IsTriangleMesh() and not mesh.CheckSamePointTwice()


def test_polygon_vertices_sharing_a_slot_of_recent_values_read_back_exactly(mesh):
    # Values 1024 apart, negative ones and the extremes, as a relaxed file may hold them.
    values = [5, 1029, 5, -3, 1021, -3, 2**31 - 1, -2**31, 1023, -1, 1023]
    mesh.BeginPolygon()
    for value in values:
        mesh.AddPolygon(value)
    mesh.EndPolygon()
    assert mesh.GetPolygonVertices() == values


def test_begin_polygon_ext_gives_every_texture_channel_no_texture(mesh):
    two_triangles(mesh)
    texture = ekz.EkzLayerElementTexture.Create(mesh, "t")
    texture.SetMappingMode(MM.eByPolygon)
    mesh.GetLayer(0).SetTextures(TY.eTextureBump, texture)
    assert mesh.BeginPolygonExt(2) == -1
    for point in (0, 1, 3):
        mesh.AddPolygon(point)
    mesh.EndPolygon()
    assert mesh.GetPolygonCount() == 3
    assert list(texture.GetIndexArray())[-1:] == [-1]


def test_edges_and_their_out_values(mesh):
    two_triangles(mesh)
    mesh.BuildMeshEdgeArray()
    count = mesh.GetMeshEdgeCount()
    assert count == 5
    assert mesh.GetMeshEdgeVertices(-1) == (-1, -1) and mesh.GetMeshEdgeVertices(count) == (-1, -1)
    start, end = mesh.GetMeshEdgeVertices(0)
    assert mesh.GetMeshEdgeIndex(start, end) == (0, False)
    assert mesh.GetMeshEdgeIndex(end, start) == (0, True)
    assert mesh.GetMeshEdgeIndex(1, 3) == (-1, False)
    before = [mesh.GetMeshEdgeVertices(e) for e in range(count)]
    mesh.SetMeshEdge(count, 0)
    mesh.SetMeshEdge(0, mesh.GetPolygonVertexCount())
    assert [mesh.GetMeshEdgeVertices(e) for e in range(count)] == before
    mesh.SetMeshEdge(0, 1)
    assert mesh.GetMeshEdgeVertices(0) == (1, 2)
    assert mesh.AddMeshEdgeIndexForPolygon(5, 0) == -1


def test_normals_fill_the_callers_objects(mesh):
    two_triangles(mesh)
    normal = ekz.EkzVector4(7, 7, 7, 7)
    assert mesh.GetPolygonVertexNormal(0, 0, normal) is None
    assert list(normal) == [7, 7, 7, 7]
    assert mesh.GenerateNormals(True)
    mesh.GetPolygonVertexNormal(0, 0, normal)
    assert list(normal)[:3] == [0, 0, 1]
    normals = ekz.EkzVector4Array()
    normals.Add(ekz.EkzVector4(9, 9, 9, 9))
    assert mesh.GetPolygonVertexNormals(normals) and normals.GetCount() == 6


def test_uv_sets_and_their_views(mesh):
    two_triangles(mesh)
    assert mesh.GetTextureUV() == (False, None)
    assert mesh.GenerateTangentsData() is False
    mesh.InitTextureUV(0)
    mesh.AddTextureUV(ekz.EkzVector2(0.25, 0.5))
    ok, uvs = mesh.GetTextureUV()
    assert ok and type(uvs) is ekz.EkzLayerElementArrayTemplate_EkzVector2 and uvs.GetCount() == 1
    uvs.SetAt(0, ekz.EkzVector2(0.75, 1.0))
    assert list(mesh.GetTextureUV()[1].GetAt(0)) == [0.75, 1.0]
    assert mesh.GetTextureUVCount() == 1 and mesh.GetUVLayerCount() == 1
    channels = mesh.GetAllChannelUV(0)
    assert type(channels) is ekz.EkzLayerElementTypeArray and list(channels) == [TY.eTextureDiffuse]
    assert mesh.GetAllChannelUV(5).GetCount() == 0
    assert mesh.GenerateTangentsData(7) is False


def test_uv_indices_by_polygon_vertex(mesh):
    two_triangles(mesh)
    mesh.InitTextureUV(0)
    mesh.InitTextureUVIndices(MM.eByPolygonVertex)
    for u in (0.0, 0.5, 1.0):
        mesh.AddTextureUV(ekz.EkzVector2(u, u))
    for p in range(2):
        for v in range(3):
            mesh.SetTextureUVIndex(p, v, v, TY.eTextureDiffuse)
    assert [mesh.GetTextureUVIndex(1, v) for v in range(4)] == [0, 1, 2, -1]
    uv = ekz.EkzVector2(-1, -1)
    assert mesh.GetPolygonVertexUV(1, 2, None, uv) == (True, False) and list(uv) == [1.0, 1.0]
    uvs, unmapped = ekz.EkzVector2Array(), ekz.IntArray()
    assert mesh.GetPolygonVertexUVs("", uvs, unmapped) and uvs.GetCount() == 6 and unmapped.GetCount() == 0
    assert mesh.GetPolygonVertexUVs(None, uvs)


def test_material_and_texture_indices_are_views(mesh):
    two_triangles(mesh)
    assert mesh.GetMaterialIndices() == (False, None)
    assert mesh.GetTextureIndices(TY.eTextureDiffuse) == (False, None)
    mesh.InitMaterialIndices(MM.eByPolygon)
    ok, materials = mesh.GetMaterialIndices()
    assert ok and type(materials) is ekz.EkzLayerElementArrayTemplate_int
    materials.Add(4)
    assert mesh.GetMaterialIndices()[1].GetAt(materials.GetCount() - 1) == 4
    mesh.InitTextureIndices(MM.eByPolygon, TY.eTextureSpecular)
    assert mesh.GetTextureIndices(TY.eTextureSpecular)[0]
    mesh.InitTextureIndices(MM.eByPolygon, TY.eUV)
    assert mesh.GetTextureIndices(TY.eUV) == (False, None)


# Each kind: its element type and mapping, its array accessors, and values for its items.
CREASES = [
    ("Edge", TY.eEdgeCrease, MM.eByEdge, "EdgeCreaseInfo", ekz.DoubleArray, (0.0, 0.5, 1.0, 0.25, 0.75)),
    ("Vertex", TY.eVertexCrease, MM.eByControlPoint, "VertexCreaseInfo", ekz.DoubleArray, (0.25, 0.0, 0.75, 1.0)),
    ("Hole", TY.eHole, MM.eByPolygon, "PolyHoleInfo", ekz.BoolArray, (True, False)),
]


@pytest.mark.parametrize("kind, element_type, mapping, name, array_class, values", CREASES,
                         ids=[c[0] for c in CREASES])
def test_creases_and_holes(mesh, kind, element_type, mapping, name, array_class, values):
    two_triangles(mesh)
    mesh.BuildMeshEdgeArray()
    get_array, set_array = getattr(mesh, "Get%sArray" % name), getattr(mesh, "Set%sArray" % name)
    get_one, set_one = getattr(mesh, "Get" + name), getattr(mesh, "Set" + name)
    assert get_array() == (False, None)
    assert set_array(None) is False and set_one(0, values[0]) is False
    element = mesh.GetLayer(0).CreateLayerElementOfType(element_type)
    element.SetMappingMode(mapping)
    ok, view = get_array()
    assert ok and view.GetCount() == 0
    view.Resize(len(values))
    given = array_class()
    for value in values:
        given.Add(value)
    assert set_array(given)
    assert list(get_array()[1]) == list(values)
    assert set_one(1, values[0]) and get_one(1) == values[0]
    assert set_one(len(values), values[0]) is False and set_one(-1, values[0]) is False
    view.SetAt(0, values[1])
    assert get_one(0) == values[1]
    assert set_array(None) is False


def test_views_report_deleted_once_the_mesh_goes(mgr):
    mesh = two_triangles(ekz.EkzMesh.Create(mgr, "m"))
    mesh.InitTextureUV(2)
    mesh.InitMaterialIndices(MM.eByPolygon)
    mesh.GetLayer(0).CreateLayerElementOfType(TY.eHole).SetMappingMode(MM.eByPolygon)
    views = [mesh.GetTextureUV()[1], mesh.GetMaterialIndices()[1], mesh.GetPolyHoleInfoArray()[1]]
    mesh.Destroy()
    for view in views:
        assert ekz.isdeleted(view)
        with pytest.raises(RuntimeError):
            view.GetCount()


def test_reset_lets_the_views_go(mesh):
    two_triangles(mesh)
    mesh.InitTextureUV(2)
    view = mesh.GetTextureUV()[1]
    mesh.Reset()
    assert ekz.isdeleted(view) and mesh.GetPolygonCount() == 0
    assert mesh.GetTextureUV() == (False, None)


def test_split_points_gives_each_polygon_vertex_its_own_point(mesh):
    two_triangles(mesh)
    mesh.InitTextureUV(0)
    mesh.InitTextureUVIndices(MM.eByPolygonVertex)
    for u in range(6):
        mesh.AddTextureUV(ekz.EkzVector2(u, u))
    for p in range(2):
        for v in range(3):
            mesh.SetTextureUVIndex(p, v, 3 * p + v, TY.eTextureDiffuse)
    mesh.GenerateNormals(True)
    mesh.SplitPoints()
    assert mesh.GetControlPointsCount() == 6 and sorted(mesh.GetPolygonVertices()) == list(range(6))


def test_a_python_made_element_survives_the_split_that_drops_it(mesh):
    two_triangles(mesh)
    mesh.BuildMeshEdgeArray()
    mesh.GenerateNormals(True)
    smoothing = ekz.EkzLayerElementSmoothing()
    smoothing.SetMappingMode(MM.eByEdge)
    layer = mesh.GetLayer(0)
    layer.SetSmoothing(smoothing)
    smoothing.GetDirectArray().Resize(mesh.GetMeshEdgeCount())
    mesh.SplitPoints()
    assert layer.GetSmoothing() is None
    assert smoothing.GetDirectArray().GetCount() == 5
    del smoothing


def test_merging_points_and_removing_polygons(mesh):
    two_triangles(mesh)
    merge = ekz.IntArray()
    assert mesh.BuildMergeList(merge) is False and list(merge) == [0, 1, 2, 3]
    mesh.MergePointsForPolygonVerteNormals(merge)
    assert mesh.RemovePolygon(5) == -1 and mesh.RemovePolygon(0) == 0
    assert mesh.GetPolygonVertices() == [2, 3, 0]
    mesh.BeginPolygon()
    mesh.AddPolygon(1)
    mesh.EndPolygon()
    assert mesh.RemoveBadPolygons() == 1 and mesh.GetPolygonCount() == 1
    edges = ekz.IntArray()
    assert mesh.RemoveDuplicatedEdges(edges) in (0, -1)


SETTINGS = [
    ("MeshSmoothness", ekz.EkzMesh.ESmoothness.eHull, ekz.EkzMesh.ESmoothness.eFine),
    ("MeshPreviewDivisionLevels", 0, 3),
    ("MeshRenderDivisionLevels", 0, 2),
    ("DisplaySubdivisions", False, True),
    ("BoundaryRule", ekz.EkzMesh.EBoundaryRule.eLegacy, ekz.EkzMesh.EBoundaryRule.eCreaseEdge),
    ("PreserveBorders", False, True),
    ("PreserveHardEdges", False, True),
    ("PropagateEdgeHardness", False, True),
]


@pytest.mark.parametrize("name, default, value", SETTINGS, ids=[s[0] for s in SETTINGS])
def test_subdivision_settings(mesh, name, default, value):
    assert getattr(mesh, "Get" + name)() == default
    getattr(mesh, "Set" + name)(value)
    assert getattr(mesh, "Get" + name)() == value


def test_enum_arguments_take_only_their_enum(mesh):
    with pytest.raises(TypeError):
        mesh.SetMeshSmoothness(1)
    with pytest.raises(TypeError):
        mesh.SetBoundaryRule(ekz.EkzMesh.ESmoothness.eFine)
    with pytest.raises(TypeError):
        mesh.InitTextureUV(1, 14)
    with pytest.raises(OverflowError):
        mesh.GetPolygonSize(2**31)


def test_tangents_need_a_uv_set_of_that_name(mesh):
    two_triangles(mesh)
    mesh.GenerateNormals(True)
    uvs = ekz.EkzLayerElementUV.Create(mesh, "named")
    uvs.SetMappingMode(MM.eByControlPoint)
    for point in range(4):
        uvs.GetDirectArray().Add(ekz.EkzVector2(point % 2, point // 2))
    mesh.GetLayer(0).SetUVs(uvs)
    assert mesh.GenerateTangentsData() is False
    assert mesh.GenerateTangentsData("named") and mesh.GenerateTangentsData(ekz.EkzString("named"), True)
    assert mesh.GenerateTangentsDataForAllUVSets(True)
    tangents = mesh.GetLayer(0).GetTangents()
    assert tangents is not None and not math.isnan(tangents.GetDirectArray().GetAt(0)[0])


def test_meshes_compare_through_the_object_model(mesh):
    assert mesh == mesh and not mesh != mesh and (mesh == 1) is False and (mesh != "x") is True
    assert ekz.EkzMesh.Create(None, "x") is None
    assert mesh.GetClassId().GetName() == ekz.EkzMesh.ClassId.GetName()
