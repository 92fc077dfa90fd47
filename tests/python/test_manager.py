"""EkzManager as a script sees it: creation, ownership, data types, classes and plug-ins."""
import gc

import pytest

import ekz
from freshpython import run_fresh


def test_data_types_exist_only_while_a_manager_does():
    out = run_fresh("""
        import ekz
        m = ekz.EkzManager.Create()
        print(m.GetDataTypeCount() > 0, ekz.EkzBoolDT.GetName())
        m.Destroy()
        print(ekz.EkzBoolDT.GetName() == '', ekz.EkzBoolDT.GetType().name)
        m = ekz.EkzManager.Create()
        print(ekz.EkzBoolDT.GetName())
        m.Destroy()
    """)
    assert out == ["True", "Bool", "True", "eEkzUndefined", "Bool"]


def test_count_is_zero_before_any_manager():
    out = run_fresh("""
        import ekz
        print(ekz.EkzBoolDT.Valid(), ekz.EkzBoolDT.GetName() == '')
    """)
    assert out == ["False", "True"]


def test_two_managers_share_the_data_types():
    first = ekz.EkzManager.Create()
    second = ekz.EkzManager.Create()
    assert first is not second
    count = second.GetDataTypeCount()
    first.Destroy()
    assert second.GetDataTypeCount() == count
    assert ekz.EkzBoolDT.GetName() == "Bool"
    second.Destroy()


def test_data_type_index_outside_the_list_gives_the_undefined_type(mgr):
    count = mgr.GetDataTypeCount()
    assert count > 0
    for index in (-1, count, 1 << 30):
        dt = mgr.GetDataType(index)
        assert not dt.Valid() and dt == ekz.EkzUndefinedDT
    assert mgr.GetDataType(0).Valid()


def test_data_type_by_index_outlives_the_list_it_came_from(mgr):
    first = mgr.GetDataType(0)
    name = first.GetName()
    # The list grows (and may move) while the script holds the result.
    for i in range(64):
        mgr.CreateDataType("PyGrowType%d" % i, ekz.EEkzType.eEkzInt)
    assert first.GetName() == name and first == mgr.GetDataType(0)
    assert first is not mgr.GetDataType(0)


def test_data_type_lookup_by_name_and_synonym(mgr):
    by_name = mgr.GetDataTypeFromName("Bool")
    assert by_name == ekz.EkzBoolDT and by_name is not ekz.EkzBoolDT
    assert mgr.GetDataTypeFromName("bool") == ekz.EkzBoolDT
    assert mgr.GetDataTypeFromName("Vector3D") == ekz.EkzDouble3DT
    for missing in ("NoSuchType", None):
        assert not mgr.GetDataTypeFromName(missing).Valid()


def test_created_data_type_joins_the_process_wide_list(mgr):
    count = mgr.GetDataTypeCount()
    dt = mgr.CreateDataType("PyManagerTestType", ekz.EEkzType.eEkzDouble)
    assert dt.Valid() and dt.GetName() == "PyManagerTestType"
    assert mgr.GetDataTypeCount() == count + 1
    assert mgr.GetDataTypeFromName("PyManagerTestType") == dt
    with pytest.raises(TypeError):
        mgr.CreateDataType("Other", 12)


def test_class_lookup(mgr):
    node = mgr.FindClass("EkzNode")
    assert node.IsValid() and node.GetName() == "EkzNode"
    for missing in ("NoSuchClass", "ekznode", None):
        assert not mgr.FindClass(missing).IsValid()
    assert not mgr.FindEkzFileClass(None, "x").IsValid()
    assert not mgr.FindEkzFileClass("x", None).IsValid()
    assert not mgr.FindEkzFileClass("NoType", "NoSub").IsValid()


def test_file_format_version_is_static():
    assert ekz.EkzManager.GetFileFormatVersion() == (7, 7, 0)


def test_fresh_manager_has_no_io_settings_but_a_plugin_registry(mgr):
    assert mgr.GetUserNotification() is None
    mgr.SetUserNotification(None)
    assert mgr.GetIOSettings() is None
    mgr.SetIOSettings(None)
    assert mgr.GetIOSettings() is None
    assert isinstance(mgr.GetIOPluginRegistry(), ekz.EkzIOPluginRegistry)


def test_missing_plugins_are_no_failure(mgr, tmp_path):
    assert mgr.LoadPluginsDirectory(str(tmp_path / "missing"), None)
    assert mgr.LoadPluginsDirectory(str(tmp_path), "so")
    assert mgr.LoadPlugin(str(tmp_path / "missing.so"))
    assert mgr.UnloadPlugins()


def test_create_new_object_from_class_id(mgr):
    container = ekz.EkzObject.Create(mgr, "container")
    made = mgr.CreateNewObjectFromClassId(ekz.EkzObject.ClassId, "made", container)
    assert isinstance(made, ekz.EkzObject) and made.GetName() == "made"
    assert container.IsConnectedSrcObject(made)
    assert mgr.CreateNewObjectFromClassId(ekz.EkzClassId(), "none") is None


def test_wrong_arguments_raise_type_error(mgr):
    with pytest.raises(TypeError, match="argument 1 has unexpected type 'str'"):
        mgr.GetDataType("0")
    with pytest.raises(OverflowError):
        mgr.GetDataType(1 << 31)


def test_destroying_a_created_manager_marks_it_and_its_objects_deleted():
    manager = ekz.EkzManager.Create()
    obj = ekz.EkzObject.Create(manager, "obj")
    manager.Destroy()
    assert ekz.isdeleted(manager) and ekz.isdeleted(obj)
    with pytest.raises(RuntimeError):
        manager.GetDataTypeCount()
    with pytest.raises(RuntimeError):
        obj.GetName()


def test_python_owned_manager_is_destroyed_with_its_python_object():
    manager = ekz.EkzManager()
    assert ekz.ispyowned(manager)
    obj = ekz.EkzObject.Create(manager, "obj")
    del manager
    gc.collect()
    assert ekz.isdeleted(obj)
    with pytest.raises(RuntimeError):
        obj.GetName()


@pytest.mark.parametrize("made_by", ["Create", "constructor"])
def test_services_of_a_destroyed_manager_report_themselves_deleted(made_by):
    manager = ekz.EkzManager.Create() if made_by == "Create" else ekz.EkzManager()
    registry = manager.GetIOPluginRegistry()
    if made_by == "Create":
        manager.Destroy()
    else:
        del manager
        gc.collect()
    assert ekz.isdeleted(registry)


def test_python_owned_manager_destroyed_explicitly():
    manager = ekz.EkzManager()
    manager.Destroy()
    assert ekz.isdeleted(manager)
    with pytest.raises(RuntimeError):
        manager.FindClass("EkzNode")


def test_subclass_can_be_created_and_keeps_its_python_methods():
    class MyManager(ekz.EkzManager):
        def Extra(self):
            return "extra"

    manager = MyManager()
    assert manager.Extra() == "extra"
    assert manager.FindClass("EkzObject").IsValid()
    obj = ekz.EkzObject.Create(manager, "x")
    manager.Destroy()
    assert ekz.isdeleted(manager) and ekz.isdeleted(obj)


def test_the_class_has_exactly_its_methods():
    dir(ekz.EkzManager)
    names = sorted(n for n, v in ekz.EkzManager.__dict__.items()
                   if not n.startswith("_") and "method" in type(v).__name__)
    assert names == sorted([
        "Create", "Destroy", "GetIOSettings", "SetIOSettings", "GetUserNotification", "SetUserNotification",
        "GetIOPluginRegistry", "LoadPlugin", "LoadPluginsDirectory", "UnloadPlugins", "GetDataTypeCount",
        "GetDataType", "GetDataTypeFromName", "CreateDataType", "FindClass", "FindEkzFileClass",
        "CreateNewObjectFromClassId", "GetFileFormatVersion"])
    assert ekz.EkzManager.__doc__ == "EkzManager()"
    assert ekz.EkzManager.GetDataType.__doc__ == "GetDataType(self, int) -> EkzDataType"
