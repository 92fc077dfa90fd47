"""Layers: the element slots, UV and texture channels, elements made by type, the UV set copies,
and the lifetime of what the slots hold."""
import pytest

import ekz
from freshpython import run_python

E = ekz.EkzLayerElement
TY = E.EType
M = E.EMappingMode
R = E.EReferenceMode


@pytest.fixture
def layer(mgr):
    mesh = ekz.EkzMesh.Create(mgr, "mesh")
    assert mesh.CreateLayer() == 0
    return mesh.GetLayer(0)


def test_a_cube_built_through_element_arrays_reads_back_through_its_layer(mgr):
    mesh = ekz.EkzMesh.Create(mgr, "cube")
    mesh.InitControlPoints(8)
    for i in range(8):
        mesh.SetControlPointAt(ekz.EkzVector4(i & 1, (i >> 1) & 1, (i >> 2) & 1, 1), i)
    mesh.CreateLayer()
    layer = mesh.GetLayer(0)

    normals = ekz.EkzLayerElementNormal.Create(mesh, "")
    normals.SetMappingMode(M.eByControlPoint)
    for i in range(8):
        normals.GetDirectArray().Add(ekz.EkzVector4(2 * (i & 1) - 1, 0, 0, 0))
    uvs = ekz.EkzLayerElementUV.Create(mesh, "map1")
    uvs.SetMappingMode(M.eByPolygonVertex)
    uvs.SetReferenceMode(R.eIndexToDirect)
    for u, v in ((0, 0), (1, 0), (1, 1), (0, 1)):
        uvs.GetDirectArray().Add(ekz.EkzVector2(u, v))
    for i in range(24):
        uvs.GetIndexArray().Add(i % 4)
    materials = ekz.EkzLayerElementMaterial.Create(mesh, "")
    materials.SetMappingMode(M.eAllSame)
    materials.SetReferenceMode(R.eIndexToDirect)
    materials.GetIndexArray().Add(0)
    smoothing = ekz.EkzLayerElementSmoothing.Create(mesh, "")
    smoothing.SetMappingMode(M.eByPolygon)
    for i in range(6):
        smoothing.GetDirectArray().Add(i % 2)
    layer.SetNormals(normals)
    layer.SetUVs(uvs)
    layer.SetMaterials(materials)
    layer.SetSmoothing(smoothing)

    back = mesh.GetLayer(0)
    assert back is layer
    assert back.GetNormals() is normals and back.GetNormals().GetMappingMode() == M.eByControlPoint
    assert [n[0] for n in back.GetNormals().GetDirectArray()] == [-1, 1] * 4
    assert back.GetUVs() is uvs and back.GetUVs().GetName() == "map1"
    assert [(uv[0], uv[1]) for uv in back.GetUVs().GetDirectArray()] == [(0, 0), (1, 0), (1, 1), (0, 1)]
    assert list(back.GetUVs().GetIndexArray()) == [0, 1, 2, 3] * 6
    assert back.GetMaterials().GetMappingMode() == M.eAllSame and list(back.GetMaterials().GetIndexArray()) == [0]
    assert list(back.GetSmoothing().GetDirectArray()) == [0, 1, 0, 1, 0, 1]
    assert back.GetSmoothing().GetReferenceMode() == R.eDirect

    copies = back.GetUVSets()
    assert len(copies) == 1 and copies[0] == uvs and copies[0] is not uvs
    mesh.Destroy()
    assert ekz.isdeleted(uvs) and not ekz.isdeleted(copies[0])
    assert copies[0].GetName() == "map1" and copies[0].GetIndexArray().GetCount() == 24


def test_a_new_layer_is_empty(layer):
    getters = [layer.GetNormals, layer.GetBinormals, layer.GetTangents, layer.GetMaterials, layer.GetPolygonGroups,
               layer.GetVertexColors, layer.GetSmoothing, layer.GetVertexCrease, layer.GetEdgeCrease,
               layer.GetVisibility, layer.GetUVs]
    assert [get() for get in getters] == [None] * len(getters)
    assert (layer.GetUVSetCount(), layer.GetUVSets(), layer.GetUVSetChannels().GetCount()) == (0, [], 0)
    assert layer.GetTextures(TY.eTextureDiffuse) is None
    assert layer.CreateLayerElementOfType(TY.eUserData) is None
    assert layer.CreateLayerElementOfType(TY.eUnknown) is None and layer.CreateLayerElementOfType(TY.eTypeCount) is None


@pytest.mark.parametrize("kind, set_, get", [
    (ekz.EkzLayerElementNormal, "SetNormals", "GetNormals"),
    (ekz.EkzLayerElementBinormal, "SetBinormals", "GetBinormals"),
    (ekz.EkzLayerElementTangent, "SetTangents", "GetTangents"),
    (ekz.EkzLayerElementMaterial, "SetMaterials", "GetMaterials"),
    (ekz.EkzLayerElementPolygonGroup, "SetPolygonGroups", "GetPolygonGroups"),
    (ekz.EkzLayerElementVertexColor, "SetVertexColors", "GetVertexColors"),
    (ekz.EkzLayerElementSmoothing, "SetSmoothing", "GetSmoothing"),
    (ekz.EkzLayerElementCrease, "SetVertexCrease", "GetVertexCrease"),
    (ekz.EkzLayerElementCrease, "SetEdgeCrease", "GetEdgeCrease"),
    (ekz.EkzLayerElementVisibility, "SetVisibility", "GetVisibility"),
])
def test_every_slot_holds_and_empties(layer, mgr, kind, set_, get):
    mesh = ekz.EkzMesh.Create(mgr, "other")
    element = kind.Create(mesh, "e")
    getattr(layer, set_)(element)
    assert getattr(layer, get)() is element
    getattr(layer, set_)(None)
    assert getattr(layer, get)() is None and not ekz.isdeleted(element)
    with pytest.raises(TypeError):
        getattr(layer, set_)(ekz.EkzLayerElementUV())


def test_uv_and_texture_channels(layer, mgr):
    mesh = ekz.EkzMesh.Create(mgr, "m")
    diffuse, bump = ekz.EkzLayerElementUV.Create(mesh, "d"), ekz.EkzLayerElementUV.Create(mesh, "b")
    layer.SetUVs(diffuse)
    layer.SetUVs(bump, TY.eTextureBump)
    layer.SetUVs(bump, TY.eNormal)
    assert layer.GetUVs() is diffuse and layer.GetLayerElementOfType(TY.eUV) is diffuse
    assert layer.GetUVs(TY.eTextureBump) is bump and layer.GetUVs(TY.eNormal) is None
    channels = layer.GetUVSetChannels()
    assert layer.GetUVSetCount() == 2 and list(channels) == [TY.eTextureDiffuse, TY.eTextureBump]
    assert channels.GetAt(1) == TY.eTextureBump and ekz.EkzLayerElementTypeArray(channels).GetCount() == 2
    for index in (2, -1):
        with pytest.raises(IndexError):
            channels.GetAt(index)
    assert ekz.EkzLayerElementTypeArray().GetCount() == 0
    copies = layer.GetUVSets()
    assert [c.GetName() for c in copies] == ["d", "b"] and all(type(c) is ekz.EkzLayerElementUV for c in copies)
    copies[0].GetDirectArray().Add(ekz.EkzVector2(1, 1))
    assert diffuse.GetDirectArray().GetCount() == 0
    texture = ekz.EkzLayerElementTexture.Create(mesh, "t")
    layer.SetTextures(TY.eNormal, texture)
    layer.SetTextures(TY.eTypeCount, texture)
    assert [layer.GetTextures(t) for t in (TY.eNormal, TY.eTypeCount, TY.eTextureBump)] == [None, None, None]
    layer.SetTextures(TY.eTextureBump, texture)
    assert layer.GetTextures(TY.eTextureBump) is texture
    assert layer.GetLayerElementOfType(TY.eTextureBump) is texture
    assert layer.GetLayerElementOfType(TY.eTextureBump, True) is bump


def test_elements_made_by_type_fill_their_slots(layer):
    assert type(layer.CreateLayerElementOfType(TY.eNormal)) is ekz.EkzLayerElementNormal
    crease = layer.CreateLayerElementOfType(TY.eEdgeCrease)
    assert type(crease) is ekz.EkzLayerElementCrease and layer.GetEdgeCrease() is crease
    uv = layer.CreateLayerElementOfType(TY.eUV)
    assert layer.GetUVs() is uv and layer.GetLayerElementOfType(TY.eUV) is uv
    texture = layer.CreateLayerElementOfType(TY.eTextureSpecular)
    assert type(texture) is ekz.EkzLayerElementTexture and layer.GetTextures(TY.eTextureSpecular) is texture
    specular_uv = layer.CreateLayerElementOfType(TY.eTextureSpecular, True)
    assert layer.GetUVs(TY.eTextureSpecular) is specular_uv


# Each case frees what slots hold in its own way; none may leave a slot at a freed element.
SLOTS = """
    import gc, weakref
    import ekz
    manager = ekz.EkzManager.Create()
    mesh = ekz.EkzMesh.Create(manager, "mesh")
    mesh.CreateLayer()
    layer = mesh.GetLayer(0)
    other = ekz.EkzMesh.Create(manager, "other")
    other.CreateLayer()
    foreign = other.GetLayer(0)
    {case}
"""

SLOT_CASES = {
    # A Python-made element outlives its last Python reference while a slot holds it.
    "kept": ("""
    element = ekz.EkzLayerElementNormal(ekz.EkzLayerElementNormal.Create(None, "n"))
    alive = weakref.ref(element)
    layer.SetNormals(element)
    del element
    gc.collect()
    print(alive() is not None, layer.GetNormals().GetName())
    layer.SetNormals(None)
    gc.collect()
    print(alive() is None)
    """, ["True", "n", "True"]),
    "destroy": ("""
    element = ekz.EkzLayerElementNormal(ekz.EkzLayerElementNormal.Create(None, "n"))
    layer.SetNormals(element)
    foreign.SetNormals(element)
    element.Destroy()
    print(layer.GetNormals(), foreign.GetNormals(), ekz.isdeleted(element))
    """, ["None", "None", "True"]),
    "destroy owned": ("""
    element = ekz.EkzLayerElementUV.Create(mesh, "uv")
    layer.SetUVs(element, ekz.EkzLayerElement.EType.eTextureBump)
    foreign.SetUVs(element)
    element.Destroy()
    print(layer.GetUVs(ekz.EkzLayerElement.EType.eTextureBump), foreign.GetUVs(), len(foreign.GetUVSets()))
    """, ["None", "None", "0"]),
    "clear layers": ("""
    element = ekz.EkzLayerElementSmoothing.Create(mesh, "s")
    foreign.SetSmoothing(element)
    mesh.ClearLayers()
    print(foreign.GetSmoothing(), ekz.isdeleted(element))
    """, ["None", "True"]),
    "destroy container": ("""
    element = ekz.EkzLayerElementCrease.Create(mesh, "c")
    foreign.SetVertexCrease(element)
    mesh.Destroy()
    print(foreign.GetVertexCrease(), ekz.isdeleted(layer))
    other.Destroy()
    print(ekz.isdeleted(foreign))
    """, ["None", "True", "True"]),
    # The library frees the ownerless elements a clearing container's slots hold, Python-made
    # ones too: the other containers' slots let go of them first.
    "shared python element": ("""
    element = ekz.EkzLayerElementNormal()
    layer.SetNormals(element)
    foreign.SetNormals(element)
    mesh.Destroy()
    print(foreign.GetNormals(), ekz.isdeleted(element))
    shared = ekz.EkzLayerElementBinormal()
    foreign.SetBinormals(shared)
    third = ekz.EkzMesh.Create(manager, "third")
    third.CreateLayer()
    third.GetLayer(0).SetBinormals(shared)
    other.ClearLayers()
    print(third.GetLayer(0).GetBinormals(), ekz.isdeleted(shared))
    """, ["None", "True", "None", "True"]),
    "manager": ("""
    element = ekz.EkzLayerElementNormal()
    layer.SetNormals(element)
    foreign.SetNormals(ekz.EkzLayerElementNormal.Create(mesh, "n"))
    manager.Destroy()
    print(ekz.isdeleted(layer), ekz.isdeleted(foreign), ekz.isdeleted(element))
    """, ["True", "True", "True"]),
}


@pytest.mark.parametrize("case", SLOT_CASES)
def test_no_slot_reaches_a_freed_element(case):
    code, expected = SLOT_CASES[case]
    result = run_python(SLOTS.format(case=code))
    assert result.returncode == 0, result.stderr
    assert result.stdout.split() == expected
