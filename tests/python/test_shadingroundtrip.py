"""A Phong material whose diffuse channel takes a layered texture survives the native format."""
import ekz
from nativeroundtrip import through_native_file

Layered = ekz.EkzLayeredTexture


def test_a_phong_with_a_layered_diffuse_comes_back(mgr, tmp_path):
    scene = ekz.EkzScene.Create(mgr, "Source")
    node = ekz.EkzNode.Create(scene, "Ball")
    scene.GetRootNode().AddChild(node)
    phong = ekz.EkzSurfacePhong.Create(scene, "Shiny")
    phong.Diffuse.Set(ekz.EkzDouble3(0.5, 0.25, 0.125))
    phong.Shininess.Set(40.0)
    node.AddMaterial(phong)
    layered = Layered.Create(scene, "Layers")
    for name in ("Base", "Top"):
        file_texture = ekz.EkzFileTexture.Create(scene, name)
        layered.ConnectSrcObject(file_texture)
    assert layered.SetTextureBlendMode(1, Layered.EBlendMode.eScreen)
    assert phong.Diffuse.ConnectSrcObject(layered)
    copy = through_native_file(mgr, scene, tmp_path / "shading.ekz")
    found = copy.GetRootNode().GetChild(0).GetMaterial(0)
    assert type(found) is ekz.EkzSurfacePhong
    assert list(found.Diffuse.Get()) == [0.5, 0.25, 0.125] and found.Shininess.Get() == 40.0
    source = found.Diffuse.GetSrcObject(0)
    assert type(source) is Layered and source.GetSrcObjectCount() == 2
    assert source.GetTextureBlendMode(1) == (True, Layered.EBlendMode.eScreen)
