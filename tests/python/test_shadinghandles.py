"""Typed handles of the texture and point-cache enum properties."""
import pytest

import ekz

HANDLES = [
    ("EkzPropertyEBlendMode", ekz.EkzTexture.EBlendMode,
     [("eTranslucent", 0), ("eAdditive", 1), ("eModulate", 2), ("eModulate2", 3), ("eOver", 4)]),
    ("EkzPropertyETextureUse6", ekz.EkzTexture.ETextureUse6,
     [("eTEXTURE_USE_6_STANDARD", 0), ("eTEXTURE_USE_6_SPHERICAL_REFLEXION_MAP", 1),
      ("eTEXTURE_USE_6_SPHERE_REFLEXION_MAP", 2), ("eTEXTURE_USE_6_SHADOW_MAP", 3),
      ("eTEXTURE_USE_6_LIGHT_MAP", 4), ("eTEXTURE_USE_6_BUMP_NORMAL_MAP", 5)]),
    ("EkzPropertyEUnifiedMappingType", ekz.EkzTexture.EUnifiedMappingType,
     [("eUMT_UV", 0), ("eUMT_XY", 1), ("eUMT_YZ", 2), ("eUMT_XZ", 3), ("eUMT_SPHERICAL", 4),
      ("eUMT_CYLINDRICAL", 5), ("eUMT_ENVIRONMENT", 6), ("eUMT_PROJECTION", 7), ("eUMT_BOX", 8),
      ("eUMT_FACE", 9), ("eUMT_NO_MAPPING", 10)]),
    ("EkzPropertyEWrapMode", ekz.EkzTexture.EWrapMode, [("eRepeat", 0), ("eClamp", 1)]),
    ("EkzPropertyEkzVertexCacheDeformerType", ekz.EkzVertexCacheDeformer.ECacheChannelType,
     [("ePositions", 0), ("eNormals", 1), ("eUVs", 2), ("eTangents", 3), ("eBinormals", 4), ("eUserDefined", 5)]),
]


@pytest.mark.parametrize("name, enum, members", HANDLES)
def test_handle_classes_and_their_enums(name, enum, members):
    cls = getattr(ekz, name)
    assert cls.__bases__ == (ekz.EkzProperty,)
    assert cls.__doc__ == "%s()\n%s(EkzProperty)\n%s(%s)" % (name, name, name, name)
    owner = "EkzVertexCacheDeformer" if "VertexCache" in name else "EkzTexture"
    assert cls.Get.__doc__ == "Get(self) -> %s.%s" % (owner, enum.__name__)
    assert [(m.name, m.value) for m in enum] == members
    assert cls(cls()) == cls()


@pytest.mark.parametrize("owner, prop, name, start, stored", [
    ("texture", "CurrentTextureBlendMode", "EkzPropertyEBlendMode", "eAdditive", "eOver"),
    ("texture", "TextureTypeUse", "EkzPropertyETextureUse6", "eTEXTURE_USE_6_STANDARD", "eTEXTURE_USE_6_SHADOW_MAP"),
    ("texture", "CurrentMappingType", "EkzPropertyEUnifiedMappingType", "eUMT_UV", "eUMT_BOX"),
    ("texture", "WrapModeU", "EkzPropertyEWrapMode", "eRepeat", "eClamp"),
    ("cache", "ChannelType", "EkzPropertyEkzVertexCacheDeformerType", "ePositions", "eUserDefined"),
])
def test_enum_properties_read_as_members(mgr, owner, prop, name, start, stored):
    obj = ekz.EkzTexture.Create(mgr, "t") if owner == "texture" else ekz.EkzVertexCacheDeformer.Create(mgr, "c")
    p = obj.FindProperty(prop)
    assert p.IsValid()
    handle = getattr(ekz, name)(p)
    enum = type(handle.Get())
    assert handle.Get() is enum[start]
    assert p.Set(enum[stored].value) and handle.Get() is enum[stored]
