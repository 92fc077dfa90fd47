"""Hostile calls over every method of the mesh, its element classes and the deformers, on live and
on destroyed objects, and bare elements of every kind left in layer slots through mesh operations,
an export and the mesh's end: each gives a Python exception or an answer, never a crash. Each case
runs in a new interpreter, so that a crash shows as that case's failure."""
import pytest

from freshpython import run_python
from hostilesweep import sweep_class

SETUP = """
def small_mesh(name):
    mesh = ekz.EkzMesh.Create(scene, name)
    mesh.InitControlPoints(4)
    for polygon in ((0, 1, 2), (2, 3, 0)):
        mesh.BeginPolygon(0, 0, 1)
        for point in polygon:
            mesh.AddPolygon(point, point)
        mesh.EndPolygon()
    mesh.InitTextureUV(3)
    mesh.BuildMeshEdgeArray()
    return mesh

def make():
    if CLASS == "EkzMesh":
        return small_mesh("swept")
    if CLASS.startswith("EkzLayerElementTemplate"):
        return cls()
    if CLASS.startswith("EkzLayerElement"):
        return cls.Create(small_mesh("owner"), "swept")
    return cls.Create(scene, "swept")

EXTRA = [layer_type.eTypeCount, layer_type.eTextureDiffuse, layer_type.eUnknown,
         ekz.EkzLayerElement.EMappingMode.eByPolygonVertex, ekz.EkzMesh.ESmoothness.eFine,
         ekz.EkzLayerElementTexture.EBlendMode.eBlendModeCount, ekz.IntArray(), ekz.DoubleArray(), ekz.BoolArray(),
         ekz.EkzVector2Array(), ekz.EkzVector4Array(), ekz.EkzCluster.Create(scene, "c"),
         ekz.EkzCache.Create(scene, "k"), ekz.EkzMesh.Create(scene, "g"), ekz.EkzBlendShapeChannel.Create(scene, "b")]
PSEUDO = [(ekz.EkzLayerElement.EMappingMode, 9), (ekz.EkzSkin.EType, -3)]
"""

# The object, geometry and deformer bases are swept with their own classes.
SHARED = ("EkzObject", "EkzNodeAttribute", "EkzLayerContainer", "EkzGeometryBase", "EkzGeometry", "EkzDeformer")

CLASSES = ["EkzMesh", "EkzLayerElementTemplate_bool", "EkzLayerElementTemplate_TexturePtr", "EkzLayerElementTexture",
           "EkzLayerElementUV", "EkzLayerElementVertexColor", "EkzLayerElementVisibility", "EkzSkin", "EkzShape",
           "EkzSubDeformer", "EkzVertexCacheDeformer"]


@pytest.mark.parametrize("name", CLASSES)
def test_hostile_calls_never_crash(name, monkeypatch):
    sweep_class(monkeypatch, name, SETUP, SHARED, destroyable=not name.startswith("EkzLayerElementTemplate"))


BARE_SLOTS = """
import ekz

TY = ekz.EkzLayerElement.EType
manager = ekz.EkzManager.Create()
scene = ekz.EkzScene.Create(manager, "scene")
node = ekz.EkzNode.Create(scene, "node")
scene.GetRootNode().AddChild(node)
mesh = ekz.EkzMesh.Create(scene, "mesh")
node.SetNodeAttribute(mesh)
mesh.InitControlPoints(4)
layer = mesh.GetLayer(mesh.CreateLayer())
setters = [("SetNormals", ekz.EkzLayerElementNormal), ("SetBinormals", ekz.EkzLayerElementBinormal),
           ("SetTangents", ekz.EkzLayerElementTangent), ("SetMaterials", ekz.EkzLayerElementMaterial),
           ("SetPolygonGroups", ekz.EkzLayerElementPolygonGroup), ("SetVertexColors", ekz.EkzLayerElementVertexColor),
           ("SetSmoothing", ekz.EkzLayerElementSmoothing), ("SetVertexCrease", ekz.EkzLayerElementCrease),
           ("SetEdgeCrease", ekz.EkzLayerElementCrease), ("SetVisibility", ekz.EkzLayerElementVisibility),
           ("SetUVs", ekz.EkzLayerElementUV)]
for setter, cls in setters:
    getattr(layer, setter)(cls())
for channel in range(ekz.EkzLayerElement.sTypeTextureStartIndex(), ekz.EkzLayerElement.sTypeTextureEndIndex() + 1):
    layer.SetTextures(TY(channel), ekz.EkzLayerElementTexture())
    layer.SetUVs(ekz.EkzLayerElementUV(), TY(channel))
for polygon in ((0, 1, 2), (2, 3, 0)):
    mesh.BeginPolygon(0, 0, 0)
    for point in polygon:
        mesh.AddPolygon(point, 0)
    mesh.EndPolygon()
mesh.BeginPolygonExt(1)
mesh.AddPolygon(1)
mesh.EndPolygon()
mesh.AddTextureUV(ekz.EkzVector2(0.5, 0.5))
mesh.BuildMeshEdgeArray()
mesh.GenerateNormals(True)
mesh.GenerateTangentsDataForAllUVSets(True)
mesh.GetPolygonVertexUVs("", ekz.EkzVector2Array())
mesh.RemovePolygon(2)
mesh.SplitPoints()
exporter = ekz.EkzExporter.Create(manager, "")
exporter.Initialize(OUT, -1, ekz.EkzIOSettings.Create(manager, "IOSRoot"))
print(exporter.Export(scene))
mesh.Destroy()
manager.Destroy()
print("done")
"""


def test_bare_elements_in_every_slot_survive_operations_export_and_the_end(tmp_path):
    code = "OUT = %r\n" % str(tmp_path / "bare.ekz") + BARE_SLOTS
    result = run_python(code)
    assert result.returncode == 0, result.stderr[-2000:]
    assert result.stdout.split() == ["True", "done"]


VIEWS_OF_PYTHON_MADE = """
import ekz

manager = ekz.EkzManager.Create()
mesh = ekz.EkzMesh.Create(manager, "mesh")
mesh.CreateLayer()
layer = mesh.GetLayer(0)
element = ELEMENT()
if ELEMENT is ekz.EkzLayerElementTexture:
    layer.SetTextures(ekz.EkzLayerElement.EType.eTextureDiffuse, element)
else:
    getattr(layer, SETTER)(element)
view = element.GetDirectArray()
view.Resize(2)
END(mesh)
print(ekz.isdeleted(view))
try:
    view.GetCount()
except RuntimeError:
    print("refused")
del element
"""

ENDS = {"Destroy": "lambda m: m.Destroy()", "Reset": "lambda m: m.Reset()", "ClearLayers": "lambda m: m.ClearLayers()"}
KINDS = {"Smoothing": ("EkzLayerElementSmoothing", "SetSmoothing"), "UV": ("EkzLayerElementUV", "SetUVs"),
         "Visibility": ("EkzLayerElementVisibility", "SetVisibility"),
         "Texture": ("EkzLayerElementTexture", "SetTextures")}


@pytest.mark.parametrize("kind", sorted(KINDS))
@pytest.mark.parametrize("end", sorted(ENDS))
def test_views_of_a_python_made_element_freed_with_the_mesh_report_deleted(kind, end):
    element, setter = KINDS[kind]
    code = "ELEMENT, SETTER, END = ekz.%s, %r, %s\n" % (element, setter, ENDS[end])
    result = run_python(VIEWS_OF_PYTHON_MADE.replace("import ekz\n", "import ekz\n" + code, 1))
    assert result.returncode == 0, result.stderr[-2000:]
    assert result.stdout.split() == ["True", "refused"]
