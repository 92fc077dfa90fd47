"""A cube built from Python, with groups, materials, UVs, creases, a hole and a blend skin,
survives the native format."""
import ekz
from nativeroundtrip import through_native_file

TY = ekz.EkzLayerElement.EType
MM = ekz.EkzLayerElement.EMappingMode
RM = ekz.EkzLayerElement.EReferenceMode

POINTS = [(x, y, z) for z in (0, 1) for y in (0, 1) for x in (0, 1)]
QUADS = [(0, 2, 3, 1), (4, 5, 7, 6), (0, 1, 5, 4), (2, 6, 7, 3), (0, 4, 6, 2), (1, 3, 7, 5)]
CORNER_UVS = [(0.0, 0.0), (1.0, 0.0), (1.0, 1.0), (0.0, 1.0)]


def build_cube(scene):
    node = ekz.EkzNode.Create(scene, "Cube")
    scene.GetRootNode().AddChild(node)
    mesh = ekz.EkzMesh.Create(scene, "CubeMesh")
    node.SetNodeAttribute(mesh)
    for name in ("Red", "Green"):
        node.AddMaterial(ekz.EkzSurfaceLambert.Create(scene, name))
    mesh.InitControlPoints(len(POINTS))
    for i, (x, y, z) in enumerate(POINTS):
        mesh.SetControlPointAt(ekz.EkzVector4(x, y, z, 1), i)
    mesh.CreateLayer()
    uvs = ekz.EkzLayerElementUV.Create(mesh, "map1")
    uvs.SetMappingMode(MM.eByPolygonVertex)
    uvs.SetReferenceMode(RM.eIndexToDirect)
    for u, v in CORNER_UVS:
        uvs.GetDirectArray().Add(ekz.EkzVector2(u, v))
    mesh.GetLayer(0).SetUVs(uvs)
    mesh.InitMaterialIndices(MM.eByPolygon)
    for p, quad in enumerate(QUADS):
        mesh.BeginPolygon(p % 2, -1, 10 + p)
        for corner, point in enumerate(quad):
            mesh.AddPolygon(point, corner)
        mesh.EndPolygon()
    mesh.BuildMeshEdgeArray()
    layer = mesh.GetLayer(0)
    # Files carry groups in the polygon-group element, not in the polygon records.
    groups = ekz.EkzLayerElementPolygonGroup.Create(mesh, "")
    groups.SetMappingMode(MM.eByPolygon)
    groups.SetReferenceMode(RM.eIndex)
    for p in range(mesh.GetPolygonCount()):
        groups.GetIndexArray().Add(mesh.GetPolygonGroup(p))
    layer.SetPolygonGroups(groups)
    layer.CreateLayerElementOfType(TY.eEdgeCrease).SetMappingMode(MM.eByEdge)
    layer.CreateLayerElementOfType(TY.eHole).SetMappingMode(MM.eByPolygon)
    mesh.GetEdgeCreaseInfoArray()[1].Resize(mesh.GetMeshEdgeCount())
    mesh.GetPolyHoleInfoArray()[1].Resize(mesh.GetPolygonCount())
    for edge, weight in zip((0, 3, 5, 8), (0.25, 0.5, 0.75, 1.0)):
        assert mesh.SetEdgeCreaseInfo(edge, weight)
    assert mesh.SetPolyHoleInfo(4, True)

    skin = ekz.EkzSkin.Create(scene, "Skin")
    skin.SetSkinningType(ekz.EkzSkin.EType.eBlend)
    for point in range(len(POINTS)):
        skin.AddControlPointIndex(point, point / 8.0)
    for name, points in (("Lower", range(4)), ("Upper", range(4, 8))):
        bone = ekz.EkzNode.Create(scene, name)
        scene.GetRootNode().AddChild(bone)
        cluster = ekz.EkzCluster.Create(scene, name + "Cluster")
        cluster.SetLink(bone)
        for point in points:
            cluster.AddControlPointIndex(point, 1.0)
        assert skin.AddCluster(cluster)
    assert mesh.AddDeformer(skin) == 0
    return mesh


def summary(mesh):
    skin = mesh.GetDeformer(0)
    return {
        "vertices": mesh.GetPolygonVertices(),
        "groups": list(mesh.GetLayer(0).GetPolygonGroups().GetIndexArray()),
        "materials": list(mesh.GetMaterialIndices()[1]),
        "uv indices": [mesh.GetTextureUVIndex(p, v) for p in range(mesh.GetPolygonCount()) for v in range(4)],
        "uv name": mesh.GetLayer(0).GetUVs().GetName(),
        "creases": list(mesh.GetEdgeCreaseInfoArray()[1]),
        "holes": list(mesh.GetPolyHoleInfoArray()[1]),
        "skin type": skin.GetSkinningType(),
        "skin indices": skin.GetControlPointIndices(),
        "skin weights": skin.GetControlPointBlendWeights(),
        "clusters": [skin.GetCluster(c).GetControlPointIndices() for c in range(skin.GetClusterCount())],
    }


def test_a_python_cube_comes_back_from_the_native_format(mgr, tmp_path):
    scene = ekz.EkzScene.Create(mgr, "Source")
    expected = summary(build_cube(scene))
    assert expected["materials"] == [0, 1, 0, 1, 0, 1] and expected["holes"][4] is True
    assert expected["groups"] == list(range(10, 16)) and expected["uv name"] == "map1"
    copy = through_native_file(mgr, scene, tmp_path / "cube.ekz")
    node = copy.GetRootNode().GetChild(0)
    mesh = node.GetNodeAttribute()
    assert type(mesh) is ekz.EkzMesh
    assert summary(mesh) == expected
