"""The textures: placement, UV transform, cropping, modes, layered blending and procedural bytes."""
import pytest

import ekz

Texture, Layered, Procedural = ekz.EkzTexture, ekz.EkzLayeredTexture, ekz.EkzProceduralTexture


def test_a_new_texture_reads_its_starting_state(mgr):
    tex = Texture.Create(mgr, "tex")
    assert type(tex) is Texture and tex.GetClassId() == Texture.ClassId
    assert tex.GetMappingType() == Texture.EMappingType.eUV and tex.GetAlphaSource() == Texture.EAlphaSource.eNone
    assert tex.GetPlanarMappingNormal() == Texture.EPlanarMappingNormal.ePlanarNormalX
    assert [tex.GetCroppingLeft(), tex.GetCroppingTop(), tex.GetCroppingRight(), tex.GetCroppingBottom()] == [0] * 4
    assert list(tex.GetUVScaling()) == [1, 1] and list(tex.GetUVTranslation()) == [0, 0]
    assert tex.GetBlendMode() == Texture.EBlendMode.eAdditive and tex.GetTextureUse() == Texture.ETextureUse.eStandard
    assert tex.GetDefaultAlpha() == 1.0 and tex.PremultiplyAlpha.Get() is True
    assert str(tex.UVSet.Get()) == "default" and list(tex.Scaling.Get()) == [1, 1, 1]
    for cls in (Texture, Layered, Procedural):
        assert str(cls.Create(mgr, "t").GetTextureType()) == "TextureVideoClip"


def test_placement_reaches_the_properties(mgr):
    tex = Texture.Create(mgr, "tex")
    tex.SetTranslation(0.5, 0.25)
    assert (tex.GetTranslationU(), tex.GetTranslationV()) == (0.5, 0.25)
    given = ekz.EkzVector4()
    assert tex.GetDefaultT(given) is given and list(given) == [0.5, 0.25, 0, 1]
    tex.SetScale(2, 3)
    tex.SetRotation(10, 20)
    assert list(tex.Scaling.Get()) == [2, 3, 1] and list(tex.Rotation.Get()) == [10, 20, 0]
    tex.SetDefaultT(ekz.EkzVector4(1, 2, 3, 4))
    assert list(tex.Translation.Get()) == [1, 2, 3]
    tex.SetCropping(1, 2, 3, 4)
    assert [tex.GetCroppingLeft(), tex.GetCroppingTop(), tex.GetCroppingRight(), tex.GetCroppingBottom()] == [1, 2, 3, 4]
    for call in (tex.SetDefaultT, tex.GetDefaultS, tex.SetUVScaling, tex.SetUVTranslation):
        with pytest.raises(TypeError):
            call(None)


def test_the_uv_vectors_are_the_textures_own_and_die_with_it(mgr):
    tex = Texture.Create(mgr, "tex")
    tex.Translation.Set(ekz.EkzDouble3(4, 5, 6))
    tex.GetUVScaling().Set(3, 4)
    assert list(tex.GetUVScaling()) == [3, 4]
    tex.Reset()
    assert list(tex.GetUVScaling()) == [1, 1] and list(tex.Translation.Get()) == [4, 5, 6]
    scaling, translation = tex.GetUVScaling(), tex.GetUVTranslation()
    tex.Destroy()
    for vector in (scaling, translation):
        assert ekz.isdeleted(vector)
        with pytest.raises(RuntimeError):
            vector.Set(1, 1)


def test_modes_follow_their_library_rules(mgr):
    tex = Texture.Create(mgr, "tex")
    tex.SetMappingType(Texture.EMappingType.eSpherical)
    assert tex.GetMappingType() == Texture.EMappingType.eSpherical
    tex.SetTextureUse(Texture.ETextureUse.eShadowMap)
    assert tex.GetTextureUse() == Texture.ETextureUse.eShadowMap
    tex.SetWrapMode(Texture.EWrapMode.eClamp, Texture.EWrapMode.eRepeat)
    assert (tex.GetWrapModeU(), tex.GetWrapModeV()) == (Texture.EWrapMode.eClamp, Texture.EWrapMode.eRepeat)
    tex.SetBlendMode(Texture.EBlendMode.eOver)
    assert tex.GetBlendMode() == Texture.EBlendMode.eOver
    with pytest.raises(TypeError):
        tex.SetBlendMode(Layered.EBlendMode.eScreen)
    with pytest.raises(TypeError):
        tex.SetWrapMode(None, Texture.EWrapMode.eClamp)


def test_texture_equality_is_by_value(mgr):
    first, second = Texture.Create(mgr, "tex1"), Texture.Create(mgr, "tex2")
    assert first == second
    second.SetSwapUV(True)
    assert first != second and second.GetSwapUV() is True
    layered, other = Layered.Create(mgr, "layers"), Layered.Create(mgr, "layers1")
    assert layered == other
    layered.ConnectSrcObject(first)
    assert layered != other and first != layered and first != 3


def test_layered_blend_modes_are_per_layer_and_checked(mgr):
    layered = Layered.Create(mgr, "layered")
    assert layered.SetTextureBlendMode(0, Layered.EBlendMode.eScreen) is False
    assert layered.GetTextureBlendMode(0) == (False, Layered.EBlendMode.eTranslucent)
    for name in ("a", "b"):
        layered.ConnectSrcObject(ekz.EkzFileTexture.Create(mgr, name))
    assert layered.GetTextureBlendMode(1) == (True, Layered.EBlendMode.eNormal)
    assert layered.SetTextureBlendMode(1, Layered.EBlendMode.eScreen) is True
    assert layered.GetTextureBlendMode(1) == (True, Layered.EBlendMode.eScreen)
    assert layered.SetTextureBlendMode(1, Layered.EBlendMode.eBlendModeCount) is True
    for index in (-1, 2, 2**31 - 1, -2**31):
        assert layered.SetTextureBlendMode(index, Layered.EBlendMode.eScreen) is False
        assert layered.GetTextureBlendMode(index) == (False, Layered.EBlendMode.eTranslucent)
    with pytest.raises(TypeError):
        layered.SetTextureBlendMode(0, Texture.EBlendMode.eOver)
    with pytest.raises((TypeError, OverflowError)):
        layered.GetTextureBlendMode(2**31)


def _blob(data):
    blob = ekz.EkzBlob()
    blob.Assign(data, len(data))
    return blob


def test_procedural_textures_carry_bytes(mgr):
    tex = Procedural.Create(mgr, "proc")
    assert tex.GetBlob().Size() == 0
    tex.SetBlob(_blob(b"\x00\x01payload"))
    assert tex.GetBlob() == _blob(b"\x00\x01payload") and tex.GetBlob() is not tex.GetBlob()
    other = Procedural.Create(mgr, "proc2")
    assert tex != other
    other.SetBlob(_blob(b"\x00\x01payload"))
    assert tex == other
    assert type(tex.BlobProp) is ekz.EkzPropertyBlob and tex.BlobProp is tex.BlobProp
    assert tex.BlobProp.Get() == _blob(b"\x00\x01payload")
    tex.Reset()
    assert tex.GetBlob().Size() == 0 and tex.BlobProp.Get().Size() == 0
    with pytest.raises(TypeError):
        tex.SetBlob(None)
    with pytest.raises(TypeError):
        tex.BlobProp = tex.Alpha
    blob_prop = tex.BlobProp
    tex.Destroy()
    assert ekz.isdeleted(blob_prop)


def test_textures_come_back_as_their_own_class(mgr):
    scene = ekz.EkzScene.Create(mgr, "scene")
    made = [Texture.Create(scene, "t"), Layered.Create(scene, "l"), Procedural.Create(scene, "p"),
            ekz.EkzFileTexture.Create(scene, "f")]
    found = ekz.EkzTextureArray()
    scene.FillTextureArray(found)
    assert sorted(type(found[i]).__name__ for i in range(found.GetCount())) == sorted(type(t).__name__ for t in made)
    assert isinstance(made[3], Texture) and made[3].GetMappingType() == Texture.EMappingType.eUV


@pytest.mark.parametrize("member, handle, start, setter, stored", [
    ("TextureTypeUse", ekz.EkzPropertyETextureUse6, Texture.ETextureUse6.eTEXTURE_USE_6_STANDARD,
     lambda t: t.SetTextureUse(Texture.ETextureUse.eShadowMap), Texture.ETextureUse6.eTEXTURE_USE_6_SHADOW_MAP),
    ("CurrentMappingType", ekz.EkzPropertyEUnifiedMappingType, Texture.EUnifiedMappingType.eUMT_UV,
     lambda t: t.SetMappingType(Texture.EMappingType.eBox), Texture.EUnifiedMappingType.eUMT_BOX),
    ("WrapModeU", ekz.EkzPropertyEWrapMode, Texture.EWrapMode.eRepeat,
     lambda t: t.SetWrapMode(Texture.EWrapMode.eClamp, Texture.EWrapMode.eRepeat), Texture.EWrapMode.eClamp),
    ("WrapModeV", ekz.EkzPropertyEWrapMode, Texture.EWrapMode.eRepeat,
     lambda t: t.SetWrapMode(Texture.EWrapMode.eRepeat, Texture.EWrapMode.eClamp), Texture.EWrapMode.eClamp),
    ("CurrentTextureBlendMode", ekz.EkzPropertyEBlendMode, Texture.EBlendMode.eAdditive,
     lambda t: t.SetBlendMode(Texture.EBlendMode.eOver), Texture.EBlendMode.eOver),
])
def test_enum_members_read_the_modes_as_members(mgr, member, handle, start, setter, stored):
    tex = Texture.Create(mgr, "tex")
    prop = getattr(tex, member)
    assert type(prop) is handle and prop.GetName() == member and prop.Get() is start
    setter(tex)
    assert prop.Get() is stored and getattr(tex, member).Get() is stored
    # Only a property of the texture itself, viewed with the member's own handle, may be assigned.
    setattr(tex, member, handle(tex.FindProperty(member)))
    for wrong, error in ((None, TypeError), (tex.Alpha, TypeError),
                         (handle(Texture.Create(mgr, "other").FindProperty(member)), ValueError)):
        with pytest.raises(error):
            setattr(tex, member, wrong)
    assert getattr(tex, member).Get() is stored
    tex.Destroy()
    assert ekz.isdeleted(prop)


def test_the_coordinate_axes_are_numbered_in_component_order():
    members = Texture.ECoordinates
    assert [(m.name, m.value) for m in members] == [("eU", 0), ("eV", 1), ("eW", 2)]
