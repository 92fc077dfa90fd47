"""The BVH reader and writer through the module: a file's joints and take come into a scene,
and the selected chain goes back out."""
import ekz

WALK = """HIERARCHY
ROOT Hips
{
  OFFSET 10 20 30
  CHANNELS 6 Xposition Yposition Zposition Zrotation Xrotation Yrotation
  JOINT Spine
  {
    OFFSET 0 10 0
    CHANNELS 3 Zrotation Xrotation Yrotation
    End Site
    {
      OFFSET 0 5 0
    }
  }
}
MOTION
Frames: 2
Frame Time: 0.0333333
1 2 3 0 0 0 30 10 20
4 5 6 0 0 0 30 10 20
"""


def _names(node):
    names = []
    while node is not None:
        names.append(node.GetName())
        node = node.GetChild(0) if node.GetChildCount() else None
    return names


def test_a_bvh_file_imports_and_its_chain_exports(mgr, tmp_path):
    path = tmp_path / "walk.bvh"
    path.write_text(WALK)
    settings = ekz.EkzIOSettings.Create(mgr, "IOSRoot")
    registry = mgr.GetIOPluginRegistry()
    scene = ekz.EkzScene.Create(mgr, "scene")
    importer = ekz.EkzImporter.Create(mgr, "importer")
    assert importer.Initialize(str(path), registry.FindReaderIDByExtension("bvh"), settings)
    assert importer.Import(scene), importer.GetStatus().GetErrorString()
    root = scene.GetRootNode()
    assert _names(root.GetChild(0)) == ["BVH:reference", "Hips", "Spine", "Spine_End"]
    assert scene.ActiveAnimStackName.Get().Buffer() == "walk"
    assert scene.GetCurrentAnimationStack().GetName() == "walk"

    root.GetChild(0).GetChild(0).SetSelected(True)
    out = tmp_path / "out.bvh"
    exporter = ekz.EkzExporter.Create(mgr, "exporter")
    assert exporter.Initialize(str(out), registry.FindWriterIDByExtension("bvh"), settings)
    assert exporter.Export(scene), exporter.GetStatus().GetErrorString()
    text = out.read_text()
    assert text.startswith("HIERARCHY\nROOT Hips\n")
    assert "MOTION\nFrames:\t0\n" in text
