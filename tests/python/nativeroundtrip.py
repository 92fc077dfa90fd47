"""Writes a scene to a native file and reads it back into a new scene."""
import ekz


def through_native_file(mgr, scene, path):
    """The scene read back from path after writing scene there; asserts both steps succeed."""
    exporter = ekz.EkzExporter.Create(mgr, "")
    assert exporter.Initialize(str(path), -1, ekz.EkzIOSettings.Create(mgr, "IOSRoot"))
    assert exporter.Export(scene), exporter.GetStatus().GetErrorString()
    importer = ekz.EkzImporter.Create(mgr, "")
    assert importer.Initialize(str(path), -1, ekz.EkzIOSettings.Create(mgr, "IOSRoot"))
    assert importer.GetFileVersion()[:2] == (7, 7)
    copy = ekz.EkzScene.Create(mgr, "Copy")
    assert importer.Import(copy), importer.GetStatus().GetErrorString()
    return copy
