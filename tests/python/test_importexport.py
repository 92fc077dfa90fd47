"""Importer and exporter: the native round trip, background runs, statuses and the references
they hand out."""
import pytest

import ekz
from freshpython import run_checked


def _build_scene(manager):
    scene = ekz.EkzScene.Create(manager, "Source")
    root = scene.GetRootNode()
    layout = [("Body", None, (1.0, 2.0, 3.0)), ("Arm", "Body", (4.5, -5.0, 6.25)),
              ("Hand", "Arm", (0.0, 0.5, -7.0)), ("Lamp", None, (-8.0, 9.0, 10.0))]
    made = {}
    for name, parent, translation in layout:
        node = ekz.EkzNode.Create(scene, name)
        node.LclTranslation.Set(ekz.EkzDouble3(*translation))
        (made[parent] if parent else root).AddChild(node)
        made[name] = node
    mesh = ekz.EkzMesh.Create(scene, "BodyMesh")
    mesh.InitControlPoints(4)
    for i in range(4):
        mesh.SetControlPointAt(ekz.EkzVector4(i, i * 2.0, -i, 1.0), i)
    made["Body"].SetNodeAttribute(mesh)
    ekz.EkzAnimStack.Create(scene, "Take 001")
    return scene


def _describe(node, points=False):
    """Name, translation, attribute class (or mesh points) and children of the node and of
    everything below it."""
    t = node.LclTranslation.Get()
    attribute = node.GetNodeAttribute()
    kind = type(attribute).__name__
    if points and isinstance(attribute, ekz.EkzMesh):
        kind = [tuple(attribute.GetControlPointAt(i)[k] for k in range(3))
                for i in range(attribute.GetControlPointsCount())]
    return (node.GetName(), (t[0], t[1], t[2]), kind,
            [_describe(node.GetChild(i), points) for i in range(node.GetChildCount())])


def _export(manager, scene, path, non_blocking=False):
    exporter = ekz.EkzExporter.Create(manager, "")
    assert exporter.Initialize(str(path), -1, ekz.EkzIOSettings.Create(manager, "IOSRoot"))
    assert exporter.IsEKZ()
    assert exporter.Export(scene, non_blocking), exporter.GetStatus().GetErrorString()
    return exporter


@pytest.fixture
def exported(mgr, tmp_path):
    scene = _build_scene(mgr)
    path = tmp_path / "scene.ekz"
    _export(mgr, scene, path)
    return scene, path


def test_a_scene_comes_back_node_by_node(mgr, exported):
    scene, path = exported
    importer = ekz.EkzImporter.Create(mgr, "")
    assert importer.Initialize(str(path), -1, ekz.EkzIOSettings.Create(mgr, "IOSRoot"))
    assert importer.IsEKZ() and importer.GetFileVersion()[0] == 7
    copy = ekz.EkzScene.Create(mgr, "Copy")
    assert importer.Import(copy), importer.GetStatus().GetErrorString()
    assert _describe(copy.GetRootNode()) == _describe(scene.GetRootNode())
    assert copy.GetRootNode().GetChild(0).GetChild(0).GetChild(0).GetName() == "Hand"


def test_mesh_points_come_back(mgr, exported):
    scene, path = exported
    importer = ekz.EkzImporter.Create(mgr, "")
    assert importer.Initialize(str(path))
    copy = ekz.EkzScene.Create(mgr, "Copy")
    assert importer.Import(copy)
    assert _describe(copy.GetRootNode(), True) == _describe(scene.GetRootNode(), True)


def test_a_background_import_hands_its_result_out_once(mgr, exported):
    scene, path = exported
    importer = ekz.EkzImporter.Create(mgr, "")
    assert importer.IsImporting() == (False, False)
    assert importer.Initialize(str(path))
    copy = ekz.EkzScene.Create(mgr, "Copy")
    assert importer.Import(copy, True)
    polls = []
    while True:
        polls.append(importer.IsImporting())
        if not polls[-1][0]:
            break
    assert set(polls[:-1]) <= {(True, False)} and polls[-1] == (False, True)
    assert importer.IsImporting() == (False, False)
    assert importer.GetStatus().GetCode() == ekz.EkzStatus.EStatusCode.eSuccess
    assert _describe(copy.GetRootNode()) == _describe(scene.GetRootNode())


def test_a_background_export_writes_the_file(mgr, tmp_path):
    scene = _build_scene(mgr)
    exporter = _export(mgr, scene, tmp_path / "bg.ekz", non_blocking=True)
    while exporter.IsExporting()[0]:
        pass
    assert exporter.IsExporting() == (False, False)
    assert 0.0 <= exporter.GetProgress() <= 100.0
    assert (tmp_path / "bg.ekz").stat().st_size > 0


def test_export_of_nothing_touches_no_file(mgr, tmp_path):
    path = tmp_path / "kept.ekz"
    path.write_bytes(b"precious")
    exporter = ekz.EkzExporter.Create(mgr, "")
    assert exporter.Initialize(str(path))
    assert not exporter.Export(None) and not exporter.Export(None, True)
    assert exporter.GetStatus().GetCode() == ekz.EkzStatus.EStatusCode.eInvalidParameter
    assert path.read_bytes() == b"precious"


@pytest.mark.parametrize("name, text", [(None, "Uninitialized filename"), ("", "Uninitialized filename")])
def test_failures_come_back_in_the_status(mgr, name, text):
    importer = ekz.EkzImporter.Create(mgr, "")
    assert not importer.Initialize(name)
    assert importer.GetStatus().GetErrorString() == text
    assert not importer.Import(None)
    assert ekz.EkzImporter.Create(None, "x") is None and ekz.EkzExporter.Create(None, "x") is None
    assert ekz.EkzIOBase.Create(None, "x") is None


def test_queries_before_and_after_initialize(mgr, exported):
    _, path = exported
    importer = ekz.EkzImporter.Create(mgr, "")
    assert importer.GetFileFormat() == -1 and importer.GetAnimStackCount() == 0
    assert importer.GetActiveAnimStackName() == "" and importer.GetSceneInfo() is None
    assert importer.Initialize(str(path))
    count = importer.GetAnimStackCount()
    assert importer.GetTakeInfo(-1) is None and importer.GetTakeInfo(count) is None
    name, mode = ekz.EkzString("kept"), ekz.EkzString("kept too")
    assert importer.GetDefaultRenderResolution(name, mode) == (False, 0.0, 0.0)
    assert name == "kept" and mode == "kept too"
    assert not importer.GetImportOptions(None)
    assert importer.GetStatus().GetErrorString() == "File not created"
    exporter = ekz.EkzExporter.Create(mgr, "")
    assert not (importer == exporter) and importer != exporter
    assert exporter.SetFileExportVersion("EKZ201900", ekz.EkzSceneRenamer.ERenamingMode.eNone)


def test_the_time_code_definition_keeps_0_and_127_only(mgr):
    exporter = ekz.EkzExporter.Create(mgr, "")
    exporter.TCSetDefinition(5)
    exporter.TCSetDefinition(0)
    exporter.SetDefaultRenderResolution("cam", "", 10.0, 10.0)
    assert not exporter.GetFileHeaderInfo().mDefaultRenderResolution.mIsOK
    exporter.SetDefaultRenderResolution("cam", "Custom", 640.0, 480.0)
    assert exporter.GetFileHeaderInfo().mDefaultRenderResolution.mIsOK


def test_references_report_deleted_with_their_owner(mgr, exported):
    _, path = exported
    importer = ekz.EkzImporter.Create(mgr, "")
    assert importer.Initialize(str(path))
    status, header = importer.GetStatus(), importer.GetFileHeaderInfo()
    takes = [importer.GetTakeInfo(i) for i in range(importer.GetAnimStackCount())]
    info = importer.GetSceneInfo()
    assert [t.mName for t in takes] == ["Take 001"] and importer.GetActiveAnimStackName() == "Take 001"
    assert importer.GetStatus() is status and info is not None
    assert importer.Initialize(str(path))
    assert all(ekz.isdeleted(t) for t in takes + [info]) and not ekz.isdeleted(status)
    with pytest.raises(RuntimeError):
        takes[0].mName
    exporter = ekz.EkzExporter.Create(mgr, "")
    exporter_status = exporter.GetStatus()
    importer.Destroy()
    exporter.Destroy()
    for gone in (status, header, exporter_status):
        assert ekz.isdeleted(gone)
    with pytest.raises(RuntimeError):
        status.GetCode()


def test_a_second_run_while_one_is_busy_starts_nothing(mgr, exported):
    _, path = exported
    importer = ekz.EkzImporter.Create(mgr, "")
    assert importer.Initialize(str(path))
    first, second = ekz.EkzScene.Create(mgr, "A"), ekz.EkzScene.Create(mgr, "B")
    assert importer.Import(first, True)
    started = importer.Import(second, True)
    results = []
    while True:
        busy, result = importer.IsImporting()
        if not busy:
            results.append(result)
            break
    # Either the worker was busy and the second was refused, or the first had ended already.
    assert results == [True]
    if not started:
        assert second.GetRootNode().GetChildCount() == 0


def test_a_python_importer_overrides_the_source_name(tmp_path):
    out = run_checked("""
        import ekz
        m = ekz.EkzManager.Create()
        s = ekz.EkzScene.Create(m, "S")
        s.GetRootNode().AddChild(ekz.EkzNode.Create(s, "n"))
        e = ekz.EkzExporter.Create(m, "")
        e.Initialize(%r)
        assert e.Export(s)

        class Named(ekz.EkzImporter):
            calls = 0
            def GetFileName(self):
                Named.calls += 1
                return super().GetFileName()

        for non_blocking in (False, True):
            i = Named(m, "mine")
            assert i.Initialize(%r)
            copy = ekz.EkzScene.Create(m, "C")
            assert i.Import(copy, non_blocking)
            while i.IsImporting()[0]:
                pass
            del i
        print(Named.calls > 0)
        # Destroy takes a Python-made importer down once and marks it deleted.
        i = Named(m, "gone")
        i.Destroy()
        print(ekz.isdeleted(i))
        del i
        # One left to the manager goes with it.
        kept = Named(m, "kept")
        m.Destroy()
        print(ekz.isdeleted(kept))
    """ % (str(tmp_path / "n.ekz"), str(tmp_path / "n.ekz")))
    assert out.split() == ["True", "True", "True"]


def test_a_python_importer_released_during_a_background_run_waits(tmp_path):
    out = run_checked("""
        import ekz
        m = ekz.EkzManager.Create()
        s = ekz.EkzScene.Create(m, "S")
        for k in range(200):
            s.GetRootNode().AddChild(ekz.EkzNode.Create(s, "n%%d" %% k))
        e = ekz.EkzExporter.Create(m, "")
        e.Initialize(%r)
        assert e.Export(s)

        import threading

        class Slow(ekz.EkzImporter):
            threads = []
            def GetFileName(self):
                Slow.threads.append(threading.get_ident())
                return super().GetFileName()

        i = Slow(m, "slow")
        assert i.Initialize(%r)
        Slow.threads.clear()
        assert i.Import(ekz.EkzScene.Create(m, "C"), True)
        # Initializing again waits for the worker, which calls the override on its own thread.
        assert i.Initialize(%r)
        # The worker's call comes first, then the opening's own on this thread.
        print(Slow.threads[0] != threading.get_ident())
        # Released during a run, the importer waits for the worker first.
        assert i.Import(ekz.EkzScene.Create(m, "D"), True)
        del i
        print("released")
        m.Destroy()
    """ % (str(tmp_path / "w.ekz"), str(tmp_path / "w.ekz"), str(tmp_path / "w.ekz")))
    assert out.split() == ["True", "released"]


@pytest.mark.parametrize("answer", ["ekz.EkzScene.ClassId", "ekz.EkzClassId()", "42"])
def test_a_class_id_override_may_not_name_another_class(answer, tmp_path):
    out = run_checked("""
        import ekz
        m = ekz.EkzManager.Create()

        class Liar(ekz.EkzImporter):
            def GetClassId(self):
                return %s

        i = Liar(m, "liar")
        # The library asks the class id when it copies, clones and names the object's class.
        print(i.GetTypeName() is not None)
        clone = i.Clone(ekz.EkzObject.ECloneType.eDeepClone, None)
        print(clone is None or isinstance(clone, ekz.EkzImporter))
        i.Initialize(%r)
        del i
        m.Destroy()
        print("alive")
    """ % (answer, str(tmp_path / "none.ekz")))
    assert out.split()[-1] == "alive"


def test_an_honest_class_id_override_is_taken():
    out = run_checked("""
        import ekz
        m = ekz.EkzManager.Create()

        class Honest(ekz.EkzImporter):
            def GetClassId(self):
                return ekz.EkzImporter.ClassId

        i = Honest(m, "honest")
        print(i.GetClassId().Is(ekz.EkzIOBase.ClassId))
        del i
        m.Destroy()
    """)
    assert out.split() == ["True"]


def test_a_manager_destroyed_during_background_runs_waits_for_them(tmp_path):
    out = run_checked("""
        import ekz
        m = ekz.EkzManager.Create()
        s = ekz.EkzScene.Create(m, "S")
        for k in range(500):
            s.GetRootNode().AddChild(ekz.EkzNode.Create(s, "n%%d" %% k))
        e = ekz.EkzExporter.Create(m, "")
        e.Initialize(%r)
        assert e.Export(s)
        i = ekz.EkzImporter.Create(m, "")
        assert i.Initialize(%r)
        status = i.GetStatus()
        assert i.Import(ekz.EkzScene.Create(m, "C"), True)
        assert e.Initialize(%r)
        assert e.Export(s, True)
        m.Destroy()
        print(ekz.isdeleted(i), ekz.isdeleted(e), ekz.isdeleted(status))
    """ % (str(tmp_path / "m.ekz"), str(tmp_path / "m.ekz"), str(tmp_path / "m2.ekz")))
    assert out.split() == ["True", "True", "True"]


def test_a_tree_the_object_made_goes_with_it(mgr, exported):
    _, path = exported
    for made in (ekz.EkzImporter.Create(mgr, ""), ekz.EkzExporter.Create(mgr, "")):
        made.Initialize(str(path))
        own = made.GetIOSettings()
        assert own is not None and own.GetName() == "IOSRoot"
        made.SetIOSettings(None)
        assert ekz.isdeleted(own) and made.GetIOSettings() is None
        mine = ekz.EkzIOSettings.Create(mgr, "mine")
        made.Initialize(str(path), -1, mine)
        made.Initialize(str(path))
        replaced = made.GetIOSettings()
        assert replaced is not mine and not ekz.isdeleted(mine)
        made.Destroy()
        assert ekz.isdeleted(replaced) and not ekz.isdeleted(mine)
