"""Hostile calls over every method of the shading classes and their arrays, on live and on
destroyed objects: each gives a Python exception or an answer, never a crash. Each class runs in
a new interpreter, so that a crash shows as that class's failure."""
import pytest

from hostilesweep import sweep_class

SETUP = """
def make():
    if CLASS.endswith("Array"):
        return cls()
    return cls.Create(scene, "swept")

Texture = ekz.EkzTexture
EXTRA = [Texture.EBlendMode.eOver, ekz.EkzLayeredTexture.EBlendMode.eBlendModeCount, Texture.EWrapMode.eClamp,
         Texture.ETextureUse6.eTEXTURE_USE_6_STANDARD, Texture.EUnifiedMappingType.eUMT_UV, layer_type.eTypeCount,
         layer_type.eUnknown, ekz.EkzBlob(), Texture.Create(scene, "t"), ekz.EkzFileTexture.Create(scene, "f"),
         ekz.EkzLayeredTexture.Create(scene, "l"), ekz.EkzSurfacePhong.Create(scene, "m"), ekz.EkzNode.Create(scene, "n"),
         ekz.EkzTextureArray(), ekz.EkzSurfaceMaterialArray(), ekz.EkzPoseArray(), ekz.EkzLayerElementTypeArray()]
PSEUDO = [(Texture.EBlendMode, 99), (Texture.EWrapMode, -3), (Texture.ETextureUse6, 2**31 - 1),
          (Texture.EUnifiedMappingType, -1), (ekz.EkzLayeredTexture.EBlendMode, 77), (layer_type, 99),
          (ekz.EkzFileTexture.EMaterialUse, -2**31)]
"""

# The object base is swept with its own class.
SHARED = ("EkzObject",)

CLASSES = ["EkzSurfaceMaterial", "EkzSurfaceLambert", "EkzSurfacePhong", "EkzTexture", "EkzLayeredTexture",
           "EkzProceduralTexture", "EkzFileTexture", "EkzSurfaceMaterialArray", "EkzTextureArray",
           "EkzPoseArray", "EkzLayerElementTypeArray"]


@pytest.mark.parametrize("name", CLASSES)
def test_hostile_calls_never_crash(name, monkeypatch):
    sweep_class(monkeypatch, name, SETUP, SHARED, destroyable=not name.endswith("Array"))
