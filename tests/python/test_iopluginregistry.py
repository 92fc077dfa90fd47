"""The plug-in registry and readers written in Python."""
import os

import pytest

import ekz
from freshpython import run_fresh


def _test_plugin():
    path = os.environ.get("EKZ_PYTHON_TEST_PLUGIN") or os.path.join(
        os.path.dirname(ekz.__file__), os.pardir, "testplugins", "ekzpytestformat.so")
    if not os.path.exists(path):
        pytest.skip("the test format library is not built")
    return os.path.abspath(path)


def _entries(registry):
    return ([(registry.GetReaderFormatExtension(i), registry.GetReaderFormatDescription(i),
              registry.ReaderIsEKZ(i), registry.ReaderIsGenuine(i)) for i in range(registry.GetReaderFormatCount())],
            [(registry.GetWriterFormatExtension(i), registry.GetWriterFormatDescription(i),
              registry.WriterIsEKZ(i), registry.WriterIsGenuine(i)) for i in range(registry.GetWriterFormatCount())])


def test_a_new_registry_lists_what_the_managers_lists(mgr):
    own = ekz.EkzIOPluginRegistry()
    assert (own.GetReaderFormatCount(), own.GetWriterFormatCount()) == (15, 17)
    assert _entries(own) == _entries(mgr.GetIOPluginRegistry())
    assert own.GetNativeReaderFormat() == 0 and own.GetNativeWriterFormat() == 0
    assert own.ReaderIsEKZ(0) and own.ReaderIsGenuine(0) and own.WriterIsGenuine(16)
    assert mgr.GetIOPluginRegistry() is mgr.GetIOPluginRegistry()


def test_ids_out_of_range_give_neutral_answers():
    registry = ekz.EkzIOPluginRegistry()
    for bad in (-1, registry.GetReaderFormatCount(), 1 << 30):
        assert registry.GetReaderFormatDescription(bad) is None
        assert registry.GetReaderFormatExtension(bad) is None
        assert registry.ReaderIsEKZ(bad) is False and registry.ReaderIsGenuine(bad) is False
    assert registry.GetWriterFormatDescription(registry.GetWriterFormatCount()) is None
    assert registry.WriterIsGenuine(-1) is False


def test_formats_are_found_by_extension_and_description_ignoring_case():
    registry = ekz.EkzIOPluginRegistry()
    native = registry.GetReaderFormatExtension(0)
    assert registry.FindReaderIDByExtension(native.upper()) == 0
    assert registry.FindReaderIDByExtension("." + native) == -1
    assert registry.FindReaderIDByDescription(registry.GetReaderFormatDescription(3).lower()) == 3
    assert registry.FindWriterIDByExtension("no-such") == -1
    assert registry.FindWriterIDByDescription(registry.GetWriterFormatDescription(0)) == 0


@pytest.mark.parametrize("name, expected", [
    ("scene.EKZ", (True, 0)),
    ("archive.tar.ekz", (True, 0)),
    ("scene.ekz.unknown", (False, -1)),
    ("no-dot", (False, -1)),
    ("", (False, -1)),
    (None, (False, -1)),
])
def test_detection_goes_by_the_text_after_the_last_dot(name, expected):
    registry = ekz.EkzIOPluginRegistry()
    assert registry.DetectReaderFileFormat(name) == expected
    assert registry.DetectWriterFileFormat(name) == expected


def test_a_library_that_cannot_register_adds_nothing(tmp_path):
    registry = ekz.EkzIOPluginRegistry()
    not_a_library = tmp_path / "plain.so"
    not_a_library.write_bytes(b"not a library")
    for path in (str(tmp_path / "missing.so"), str(not_a_library), "", ekz.__file__):
        assert registry.RegisterReader(path) == (-1, 0), path
        assert registry.RegisterWriter(path, True) == (-1, 0), path
    assert (registry.GetReaderFormatCount(), registry.GetWriterFormatCount()) == (15, 17)


def test_a_library_adds_its_formats_and_may_replace_built_in_ones():
    path = _test_plugin()
    registry = ekz.EkzIOPluginRegistry()
    assert registry.RegisterReader(path) == (15, 2)
    assert registry.RegisterWriter(path) == (17, 1)
    assert _entries(registry)[0][15:] == [
        ("pya", "Python test format A (*.pya)", True, False), ("OBJ", "Python test OBJ (*.obj)", False, False)]
    assert registry.DetectReaderFileFormat("x.pya") == (True, 15)
    obj = registry.FindReaderIDByExtension("obj")
    assert obj < 15 and registry.ReaderIsGenuine(obj)
    # Replacing keeps the id of the entry it replaces.
    first, count = registry.RegisterReader(path, True)
    assert (first, count) == (15, 2) and registry.GetReaderFormatCount() == 17
    assert registry.FindReaderIDByExtension("obj") == obj
    assert registry.GetReaderFormatDescription(obj) == "Python test OBJ (*.obj)"
    assert registry.ReaderIsGenuine(obj) is False


def test_a_registry_copy_holds_entries_of_its_own():
    path = _test_plugin()
    out = run_fresh("""
        import gc, ekz
        first = ekz.EkzIOPluginRegistry()
        first.RegisterReader(%r)
        copy = ekz.EkzIOPluginRegistry(first)
        print(copy.GetReaderFormatCount(), copy.GetReaderFormatExtension(15))
        copy.RegisterReader(%r)
        print(first.GetReaderFormatCount(), copy.GetReaderFormatCount())
        del first
        gc.collect()
        print(copy.GetReaderFormatDescription(16), copy.GetNativeReaderFormat())
    """ % (path, path))
    assert out == ["17", "pya", "17", "19", "Python", "test", "OBJ", "(*.obj)", "0"]


def test_fillers_run_on_a_given_tree_only(mgr):
    registry = mgr.GetIOPluginRegistry()
    tree = ekz.EkzIOSettings.Create(mgr, "IOSRoot")
    tree.SetBoolProp("Export|AdvOptGrp|Ekz|Animation", False)
    registry.FillIOSettingsForReadersRegistered(tree)
    registry.FillIOSettingsForWritersRegistered(tree)
    assert tree.GetProperty("Export|AdvOptGrp|Ekz|Animation").IsValid()
    with pytest.raises(TypeError):
        registry.FillIOSettingsForReadersRegistered(None)


class OnlyRead(ekz.EkzReader):
    def Read(self, document):
        return document is None


def test_a_reader_with_only_read_has_the_base_answers(mgr, capfd):
    status = ekz.EkzStatus()
    reader = OnlyRead(mgr, 0, status)
    assert reader.IsFileOpen() is False
    assert "NotImplementedError" in capfd.readouterr().err
    assert reader.FileClose() is False and reader.GetReadOptions() is False
    assert capfd.readouterr().err.count("NotImplementedError") == 2
    # The base form with flags opens by name: it reaches the missing operation too.
    assert reader.FileOpen("a.ekz", ekz.EkzReader.EFileOpenSpecialFlags.eParseForStatistics) is False
    assert "FileOpen() is abstract" in capfd.readouterr().err
    # The runtime tells of a missing operation the first time it is looked up.
    assert reader.FileOpen("a.ekz") is False
    assert capfd.readouterr().err == ""
    assert reader.Read(None) is True
    assert reader.GetVersion() == (0, 0, 0)
    assert reader.IsGenuine() is mgr.GetIOPluginRegistry().ReaderIsGenuine(0) is True
    assert reader.GetAxisInfo(None, None) is False and reader.GetStatistics(ekz.EkzStatistics()) is False
    assert reader.GetSceneInfo() is None
    reader.SetProgressHandler(ekz.EkzProgress())
    reader.PluginReadParameters(ekz.EkzObject.Create(mgr, "params"))
    camera, mode = ekz.EkzString("camera"), ekz.EkzString("mode")
    assert reader.GetDefaultRenderResolution(camera, mode) == (False, 0.0, 0.0)
    assert (camera, mode) == (ekz.EkzString("camera"), ekz.EkzString("mode"))
    assert capfd.readouterr().err == ""


def test_is_genuine_follows_the_id_the_reader_was_made_for():
    path = _test_plugin()
    manager = ekz.EkzManager.Create()
    manager.GetIOPluginRegistry().RegisterReader(path)
    status = ekz.EkzStatus()
    assert OnlyRead(manager, 3, status).IsGenuine() is True
    assert OnlyRead(manager, 15, status).IsGenuine() is False
    assert OnlyRead(manager, 99, status).IsGenuine() is False
    manager.Destroy()


def test_the_reader_class_itself_cannot_be_made(mgr):
    with pytest.raises(TypeError):
        ekz.EkzReader(mgr, 0, ekz.EkzStatus())
    with pytest.raises(TypeError):
        OnlyRead(None, 0, ekz.EkzStatus())
    with pytest.raises(TypeError):
        OnlyRead(mgr, 0, None)


def test_overrides_answer_for_the_reader(mgr):
    class Full(OnlyRead):
        def FileOpen(self, name, flags=None):
            self.opened = (name, flags)
            return True

        def GetVersion(self):
            return (7, 5, 1)

        def GetDefaultRenderResolution(self, camera, mode):
            base = ekz.EkzReader.GetDefaultRenderResolution(self, camera, mode)
            return (True, 1.0 + base[1], 2.0)

    reader = Full(mgr, 0, ekz.EkzStatus())
    assert reader.FileOpen("x.ekz") is True and reader.opened == ("x.ekz", None)
    assert reader.GetVersion() == (7, 5, 1)
    assert ekz.EkzReader.GetVersion(reader) == (0, 0, 0)
    assert reader.GetDefaultRenderResolution(ekz.EkzString(), ekz.EkzString()) == (True, 1.0, 2.0)


def test_the_option_tree_a_reader_holds_is_given_back_while_it_exists(mgr):
    reader = OnlyRead(mgr, 0, ekz.EkzStatus())
    assert reader.GetIOSettings() is None
    tree = ekz.EkzIOSettings.Create(mgr, "IOSRoot")
    reader.SetIOSettings(tree)
    assert reader.GetIOSettings() is tree
    tree.Destroy()
    assert reader.GetIOSettings() is None
    reader.SetIOSettings(None)
    assert reader.GetIOSettings() is None


def test_a_reader_keeps_its_manager_and_status_alive_and_knows_when_the_manager_went():
    out = run_fresh("""
        import gc, ekz

        class OnlyRead(ekz.EkzReader):
            def Read(self, document):
                return True

        reader = OnlyRead(ekz.EkzManager(), 0, ekz.EkzStatus())
        gc.collect()
        print(reader.IsGenuine())
        copy = OnlyRead(reader)
        del reader
        gc.collect()
        print(copy.IsGenuine())

        manager = ekz.EkzManager.Create()
        made = OnlyRead(manager, 0, ekz.EkzStatus())
        manager.Destroy()
        try:
            made.IsGenuine()
        except RuntimeError as error:
            print("RuntimeError")
        print(made.GetVersion() == (0, 0, 0))
        del made, copy
        gc.collect()
        print("done")
    """)
    assert out == ["True", "True", "RuntimeError", "True", "done"]


def test_a_reader_copy_has_its_own_render_resolution(mgr):
    status = ekz.EkzStatus()
    reader = OnlyRead(mgr, 2, status)
    copy = OnlyRead(reader)
    assert copy.GetDefaultRenderResolution(ekz.EkzString(), ekz.EkzString()) == (False, 0.0, 0.0)
    del reader
    assert copy.GetVersion() == (0, 0, 0) and copy.IsGenuine() is True
    with pytest.raises(TypeError):
        OnlyRead(None)
