"""What a script gets instead of a crash: running out of memory, views and addresses that outlive
what they show, the runtime's delete and assign, clone sets and documents busy with a background
run. Each case runs in a new interpreter, so that a crash shows as a failed exit."""
import textwrap

import pytest

from freshpython import run_python


def run_words(code):
    result = run_python(code, timeout=30)
    assert result.returncode == 0, result.stderr
    return result.stdout.split()


@pytest.mark.parametrize("call", [
    "mesh.InitControlPoints(2147483647)",
    "mesh.SetControlPointCount(2147483647)",
    "mesh.InitNormals(2147483647)",
])
def test_running_out_of_memory_in_a_call_raises_memory_error(call):
    assert run_words("""
        import ekz
        manager = ekz.EkzManager.Create()
        mesh = ekz.EkzMesh.Create(manager, "mesh")
        mesh.InitControlPoints(2)
        try:
            %s
        except MemoryError:
            print("MemoryError")
        print(mesh.GetControlPointsCount() in (0, 2))
        manager.Destroy()
    """ % call) == ["MemoryError", "True"]


LOCKED = """
    import gc
    import ekz
    A = ekz.EkzLayerElementArray
    manager = ekz.EkzManager.Create()
    mesh = ekz.EkzMesh.Create(manager, "mesh")
    mesh.InitControlPoints(4)
    layer = mesh.GetLayer(mesh.CreateLayer())
    element = ekz.EkzLayerElementNormal.Create(mesh, "")
    layer.SetNormals(element)
    array = element.GetDirectArray()
    array.SetCount(20000)
"""


@pytest.mark.parametrize("release", ["mesh.Destroy()", "mesh.ClearLayers()", "manager.Destroy()"])
def test_a_locked_view_stays_usable_after_its_array_goes(release):
    assert run_words(textwrap.dedent(LOCKED) + """
view = array.GetLocked(A.ELockMode.eReadWriteLock)
doubles = memoryview(view).cast("d")
%s
gc.collect()
# Fresh blocks land where the array's items were.
filler = [bytearray(640000) for _ in range(16)]
for i in range(len(doubles)):
    doubles[i] = 1.5
print(view.getsize(), doubles[len(doubles) - 1], ekz.isdeleted(array))
""" % release) == ["640000", "1.5", "True"]


def test_a_locked_view_reaches_the_items_on_release_and_a_read_view_is_read_only():
    assert run_words(textwrap.dedent(LOCKED) + """
view = array.GetLocked(A.ELockMode.eWriteLock)
memoryview(view).cast("d")[4] = 2.5
# The items change when the view is given back.
array.Release()
print(array.GetAt(1)[0])
view = array.GetLocked(A.ELockMode.eReadLock)
print(memoryview(view).cast("d")[4], view.getwriteable())
try:
    memoryview(view).cast("d")[4] = 1.0
except TypeError:
    print("TypeError")
array.Release()
manager.Destroy()
""") == ["2.5", "2.5", "False", "TypeError"]


def test_the_address_of_a_temporary_blob_keeps_its_bytes():
    assert run_words("""
        import gc
        import ekz
        text = bytes(range(256)) * 64
        blob = ekz.EkzBlob()
        blob.Assign(text, len(text))
        address = blob.Access()
        part = address[256:512]
        del blob
        gc.collect()
        filler = [bytearray(len(text)) for _ in range(64)]
        print(bytes(address.asstring()) == text, bytes(part.asstring()) == text[256:512])
        del address
        print(bytes(memoryview(part)) == text[:256])
        print(bytes(ekz.EkzBlob(len(text)).Access().asstring()) == bytes(len(text)))
    """) == ["True", "True", "True", "True"]


def test_an_item_address_keeps_its_storage_past_the_next_call():
    assert run_words("""
        import gc, struct
        import ekz
        T = ekz.EEkzType
        array = ekz.EkzLayerElementArray(T.eEkzDouble)
        for i in range(3):
            array.Add(struct.pack("d", i + 0.5), T.eEkzDouble)
        first = array.GetAt(0, T.eEkzDouble)[1]
        last = array.RemoveLast(T.eEkzDouble)
        later = [array.GetAt(i % 2, T.eEkzDouble)[1] for i in range(1000)]
        del later
        gc.collect()
        filler = [bytearray(8) for _ in range(10000)]
        print(struct.unpack("d", first.asstring(8))[0], struct.unpack("d", last.asstring(8))[0])
    """) == ["0.5", "2.5"]


def test_a_property_handle_assigned_another_reports_the_other_object_deleted():
    assert run_words("""
        import ekz
        manager = ekz.EkzManager.Create()
        first = ekz.EkzObject.Create(manager, "first")
        second = ekz.EkzObject.Create(manager, "second")
        handle = ekz.EkzProperty(ekz.EkzProperty.Create(first, ekz.EkzDoubleDT, "a"))
        ekz.assign(handle, ekz.EkzProperty.Create(second, ekz.EkzDoubleDT, "b"))
        print(handle.GetName())
        first.Destroy()
        print(ekz.isdeleted(handle))
        second.Destroy()
        print(ekz.isdeleted(handle))
        try:
            handle.GetName()
        except RuntimeError:
            print("RuntimeError")
        manager.Destroy()
    """) == ["b", "False", "True", "RuntimeError"]


@pytest.mark.parametrize("viewed, check", [
    ("mesh.GetControlPoints()[0]", "mesh.GetControlPointAt(0)[0]"),
    ("node.LclTranslation", "node.LclTranslation.Get()[0]"),
    ("ekz.EkzNode.ClassId", "ekz.EkzNode.ClassId.GetName()"),
    ("ekz.EkzBoolDT", "ekz.EkzBoolDT.GetName()"),
    ("scene.GetGlobalSettings()", "scene.GetGlobalSettings().GetName()"),
])
def test_the_runtime_delete_of_what_the_library_owns_raises(viewed, check):
    words = run_words("""
        import ekz
        manager = ekz.EkzManager.Create()
        scene = ekz.EkzScene.Create(manager, "scene")
        node = ekz.EkzNode.Create(scene, "node")
        mesh = ekz.EkzMesh.Create(scene, "mesh")
        mesh.InitControlPoints(2)
        viewed = %s
        try:
            ekz.delete(viewed)
        except ValueError as error:
            print("ValueError" if "library's" in str(error) else error)
        print(ekz.isdeleted(viewed), repr(%s) != "")
        manager.Destroy()
        print("done")
    """ % (viewed, check))
    assert words == ["ValueError", "False", "True", "done"]


def test_the_runtime_delete_of_what_python_owns_still_frees_it():
    assert run_words("""
        import ekz
        vector = ekz.EkzVector4(1, 2, 3, 4)
        ekz.delete(vector)
        print(ekz.isdeleted(vector))
    """) == ["True"]


@pytest.mark.parametrize("clone_set", ["12345", "b'x' * 64", "ekz.voidptr(bytearray(64))"])
def test_clone_takes_no_made_up_clone_set(clone_set):
    assert run_words("""
        import ekz
        manager = ekz.EkzManager.Create()
        mesh = ekz.EkzMesh.Create(manager, "mesh")
        mesh.InitControlPoints(3)
        deep = ekz.EkzObject.ECloneType.eDeepClone
        try:
            mesh.Clone(deep, None, %s)
        except TypeError:
            print("TypeError")
        print(type(mesh.Clone(deep, None, None)).__name__)
        manager.Destroy()
    """ % clone_set) == ["TypeError", "EkzMesh"]


def scene_file(path, nodes):
    """Code that writes a scene of that many nodes to the file and leaves path, manager and scene."""
    return textwrap.dedent("""
        import ekz
        path = %r
        manager = ekz.EkzManager.Create()
        scene = ekz.EkzScene.Create(manager, "scene")
        for k in range(%d):
            scene.GetRootNode().AddChild(ekz.EkzNode.Create(scene, "n%%d" %% k))
        exporter = ekz.EkzExporter.Create(manager, "")
        assert exporter.Initialize(path)
    """) % (str(path), nodes)


@pytest.mark.parametrize("touch", [
    "target.Destroy()",
    "root.AddChild(ekz.EkzNode.Create(target, 'extra'))",
    "root.GetChild(0).Destroy()",
    "ekz.EkzNode.Create(other, 'elsewhere')",
    "second.Import(target, True)",
    "ekz.EkzExporter.Create(manager, '').Export(target, True)",
])
def test_a_document_in_a_background_import_refuses_changes_until_the_end_is_polled(touch, tmp_path):
    assert run_words(scene_file(tmp_path / "scene.ekz", 2000) + textwrap.dedent("""
        assert exporter.Export(scene)
        target = ekz.EkzScene.Create(manager, "target")
        other = ekz.EkzScene.Create(manager, "other")
        root = target.GetRootNode()
        second = ekz.EkzImporter.Create(manager, "")
        assert second.Initialize(path)
        importer = ekz.EkzImporter.Create(manager, "")
        assert importer.Initialize(path)
        assert importer.Import(target, True)
        refused = 0
        for _ in range(20):
            try:
                %s
            except RuntimeError:
                refused += 1
        # Of the busy importer only the poll and the calls that wait are open.
        try:
            importer.GetStatus()
        except RuntimeError:
            refused += 1
        print(refused)
        while importer.IsImporting()[0]:
            pass
        print(target.GetRootNode().GetChildCount())
        manager.Destroy()
    """) % touch) == ["21", "2000"]


def test_a_document_in_a_background_export_is_refused_and_free_again_after_the_poll(tmp_path):
    assert run_words(scene_file(tmp_path / "scene.ekz", 2000) + textwrap.dedent("""
        assert exporter.Export(scene, True)
        try:
            scene.Destroy()
        except RuntimeError:
            print("RuntimeError")
        while exporter.IsExporting()[0]:
            pass
        scene.GetRootNode().AddChild(ekz.EkzNode.Create(scene, "after"))
        print(scene.GetRootNode().GetChildCount())
        scene.Destroy()
        manager.Destroy()
    """)) == ["RuntimeError", "2001"]


def test_a_script_that_ends_during_a_background_import_ends_cleanly(tmp_path):
    result = run_python(scene_file(tmp_path / "scene.ekz", 20000) + textwrap.dedent("""
        assert exporter.Export(scene)
        importer = ekz.EkzImporter.Create(manager, "")
        assert importer.Initialize(path)
        target = ekz.EkzScene.Create(manager, "target")
        assert importer.Import(target, True)
        # The uncaught error ends the script while the worker runs.
        target.Destroy()
    """), timeout=30)
    assert result.returncode == 1 and result.stderr.rstrip().endswith("reports the end"), result.stderr
