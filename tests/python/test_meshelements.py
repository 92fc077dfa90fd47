"""The bool and texture element templates, the texture, UV, colour and visibility elements, and
bare Python-made elements handed to layer slots."""
import math

import pytest

import ekz

TY = ekz.EkzLayerElement.EType
MM = ekz.EkzLayerElement.EMappingMode
RM = ekz.EkzLayerElement.EReferenceMode
Texture = ekz.EkzLayerElementTexture
Blend = ekz.EkzLayerElementTexture.EBlendMode


@pytest.fixture
def mesh(mgr):
    mesh = ekz.EkzMesh.Create(mgr, "mesh")
    mesh.InitControlPoints(3)
    mesh.BeginPolygon()
    for point in range(3):
        mesh.AddPolygon(point)
    mesh.EndPolygon()
    return mesh


TEMPLATES = [ekz.EkzLayerElementTemplate_bool, ekz.EkzLayerElementTemplate_TexturePtr]


@pytest.mark.parametrize("cls", TEMPLATES, ids=lambda c: c.__name__)
def test_a_bare_template_has_no_arrays(cls):
    bare = cls()
    assert (bare.GetName(), bare.GetMappingMode(), bare.GetReferenceMode()) == ("", MM.eNone, RM.eDirect)
    assert bare.GetDirectArray() is None and bare.GetIndexArray() is None
    assert bare.Clear() is False and bare.RemapIndexTo(MM.eByPolygonVertex) == -1
    bare.SetReferenceMode(RM.eIndexToDirect)
    assert bare.RemapIndexTo(MM.eByPolygonVertex) == 0 and bare.RemapIndexTo(MM.eNone) == 1
    assert (bare == 1) is False and (bare != 1) is True


def test_visibility_values_compare_and_copy(mesh):
    a = ekz.EkzLayerElementVisibility.Create(mesh, "v")
    b = ekz.EkzLayerElementVisibility.Create(mesh, "v")
    for element in (a, b):
        for value in (True, False, True):
            element.GetDirectArray().Add(value)
    assert type(a.GetDirectArray()) is ekz.EkzLayerElementArrayTemplate_bool
    assert a == b and not a != b
    b.GetDirectArray().SetAt(1, True)
    assert a != b and not a == b
    copy = ekz.EkzLayerElementVisibility(a)
    assert copy == a
    copy.Clear()
    assert a.GetDirectArray().GetCount() == 3 and list(a.GetDirectArray()) == [True, False, True]
    b.SetName("w")
    b.GetDirectArray().SetAt(1, False)
    assert a != b


def test_texture_element_defaults_blend_mode_and_alpha(mesh):
    bare = Texture()
    assert (bare.GetBlendMode(), bare.GetAlpha()) == (Blend.eTranslucent, 1.0)
    assert (bare.GetMappingMode(), bare.GetReferenceMode()) == (MM.eNone, RM.eIndexToDirect)
    assert bare.GetDirectArray() is None
    made = Texture.Create(mesh, "made")
    assert (made.GetName(), made.GetBlendMode(), made.GetAlpha()) == ("made", Blend.eTranslucent, 1.0)
    assert made.GetReferenceMode() == RM.eIndexToDirect
    assert type(made.GetDirectArray()) is ekz.EkzLayerElementArrayTemplate_HEkzTexture
    assert made.GetDirectArray().GetCount() == 0 and made.GetIndexArray().GetCount() == 0
    for given, kept in ((1.5, 1.0), (-0.25, 0.0), (0.25, 0.25)):
        made.SetAlpha(given)
        assert made.GetAlpha() == kept
    made.SetAlpha(float("nan"))
    assert math.isnan(made.GetAlpha())
    made.SetBlendMode(Blend.eOverlay)
    assert made.GetBlendMode() is Blend.eOverlay and made.GetBlendMode().value == 30
    with pytest.raises(TypeError):
        made.SetBlendMode(30)
    with pytest.raises(TypeError):
        made.SetBlendMode(ekz.EkzTexture.EBlendMode.eOver)
    assert len(Blend) == 32


def test_a_texture_copy_keeps_blend_mode_and_alpha_apart(mesh):
    source = Texture.Create(mesh, "t")
    source.SetBlendMode(Blend.eScreen)
    source.SetAlpha(0.5)
    copy = Texture(source)
    assert (copy.GetBlendMode(), copy.GetAlpha(), copy.GetName()) == (Blend.eScreen, 0.5, "t")
    copy.SetAlpha(0.25)
    assert source.GetAlpha() == 0.5
    with pytest.raises(TypeError):
        Texture(None)


def test_texture_references_of_destroyed_textures_read_none(mgr, mesh):
    element = Texture.Create(mesh, "t")
    texture = ekz.EkzFileTexture.Create(mgr, "file")
    element.GetDirectArray().Add(texture)
    assert element.GetDirectArray().GetAt(0) is texture
    texture.Destroy()
    assert element.GetDirectArray().GetAt(0) is None


ELEMENTS = [ekz.EkzLayerElementUV, ekz.EkzLayerElementVertexColor, ekz.EkzLayerElementVisibility]


@pytest.mark.parametrize("cls", ELEMENTS, ids=lambda c: c.__name__)
def test_element_kinds_bare_and_created(cls):
    bare = cls()
    assert (bare.GetMappingMode(), bare.GetReferenceMode()) == (MM.eNone, RM.eDirect)
    assert bare.GetDirectArray() is None and bare.GetIndexArray() is None
    free = cls.Create(None, "free")
    assert type(free) is cls and free.GetName() == "free"
    assert free.GetDirectArray().GetCount() == 0 and free.GetIndexArray().GetCount() == 0
    free.Destroy()
    assert ekz.isdeleted(free)


# Each slot setter, the bare element it takes, and how to read the slot back.
SLOTS = [
    ("SetNormals", ekz.EkzLayerElementNormal, "GetNormals", ()),
    ("SetBinormals", ekz.EkzLayerElementBinormal, "GetBinormals", ()),
    ("SetTangents", ekz.EkzLayerElementTangent, "GetTangents", ()),
    ("SetMaterials", ekz.EkzLayerElementMaterial, "GetMaterials", ()),
    ("SetPolygonGroups", ekz.EkzLayerElementPolygonGroup, "GetPolygonGroups", ()),
    ("SetVertexColors", ekz.EkzLayerElementVertexColor, "GetVertexColors", ()),
    ("SetSmoothing", ekz.EkzLayerElementSmoothing, "GetSmoothing", ()),
    ("SetVertexCrease", ekz.EkzLayerElementCrease, "GetVertexCrease", ()),
    ("SetEdgeCrease", ekz.EkzLayerElementCrease, "GetEdgeCrease", ()),
    ("SetVisibility", ekz.EkzLayerElementVisibility, "GetVisibility", ()),
    ("SetUVs", ekz.EkzLayerElementUV, "GetUVs", (TY.eTextureDiffuse,)),
    ("SetTextures", Texture, "GetTextures", (TY.eTextureDiffuse,)),
]


@pytest.mark.parametrize("setter, cls, getter, channel", SLOTS, ids=[s[0] for s in SLOTS])
def test_a_slot_gives_a_bare_element_its_arrays(mesh, setter, cls, getter, channel):
    bare = cls()
    layer = mesh.GetLayer(0) or mesh.GetLayer(mesh.CreateLayer())
    if setter == "SetTextures":
        layer.SetTextures(channel[0], bare)
    else:
        getattr(layer, setter)(bare, *channel)
    assert getattr(layer, getter)(*channel) is bare
    assert bare.GetDirectArray().GetCount() == 0 and bare.GetIndexArray().GetCount() == 0


def test_bare_uvs_in_the_diffuse_slot_take_new_uvs(mesh):
    bare = ekz.EkzLayerElementUV()
    bare.SetMappingMode(MM.eByPolygonVertex)
    bare.SetReferenceMode(RM.eIndexToDirect)
    mesh.GetLayer(0).SetUVs(bare)
    mesh.AddTextureUV(ekz.EkzVector2(0.5, 0.5))
    assert list(bare.GetDirectArray().GetAt(0)) == [0.5, 0.5]
    assert mesh.GetTextureUV()[1].GetCount() == 1
