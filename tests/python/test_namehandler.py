"""Name records, peripherals written in Python, and references."""
import pytest

import ekz
from freshpython import run_python

N = ekz.EkzNameHandler


def test_a_name_record_tracks_renaming():
    record = N("a")
    assert (record.GetInitialName(), record.GetCurrentName(), record.GetNameSpace()) == ("a", "a", "")
    assert not record.IsRenamed()
    record.SetCurrentName("b")
    assert record.IsRenamed() and record.GetInitialName() == "a"
    record.SetInitialName("c")
    assert (record.GetInitialName(), record.GetCurrentName()) == ("c", "c") and not record.IsRenamed()
    record.SetCurrentName("ä")
    assert record.GetCurrentName() == "ä"
    record.SetCurrentName(None)
    assert record.GetCurrentName() == "" and N().GetCurrentName() == ""
    assert N.__doc__ == 'EkzNameHandler(str = "")\nEkzNameHandler(EkzNameHandler)'


def test_a_copy_takes_the_names_but_not_the_namespace():
    record = N("a")
    record.SetCurrentName("b")
    record.SetNameSpace("ns")
    copy = N(record)
    assert (copy.GetInitialName(), copy.GetCurrentName(), copy.GetNameSpace()) == ("a", "b", "")
    assert copy.IsRenamed()
    # Assignment copies every name.
    ekz.assign(copy, record)
    assert copy.GetNameSpace() == "ns"


def test_the_null_peripheral(mgr):
    obj = ekz.EkzObject.Create(mgr, "o")
    null = ekz.NULL_PERIPHERAL
    assert null.CanUnloadContentOf(None) is False and null.CanUnloadContentOf(obj) is True
    assert null.UnloadContentOf(obj) is True
    assert null.LoadContentOf(obj) is False and null.CanLoadContentOf(obj) is False
    assert null.Reset() is None and null.InitializeConnectionsOf(obj) is None
    assert ekz.TMPFILE_PERIPHERAL.CanUnloadContentOf(obj) and not ekz.TMPFILE_PERIPHERAL.CanUnloadContentOf(None)


def test_a_python_peripheral_with_one_method():
    result = run_python("""
        import sys, ekz
        calls = []
        class Unloader(ekz.EkzPeripheral):
            def UnloadContentOf(self, obj):
                calls.append(obj)
                return True
        m = ekz.EkzManager.Create()
        doc = ekz.EkzDocument.Create(m, "d")
        peripheral = Unloader()
        doc.SetPeripheral(peripheral)
        obj = ekz.EkzObject.Create(doc, "o")
        print(obj.ContentUnload(), len(calls), calls[0] is obj)
        print(obj.ContentLoad(), obj.ContentLoad())
        print(type(Unloader(peripheral)).__name__)
        sys.stdout.flush()
        doc.SetPeripheral(None)
        m.Destroy()
    """)
    assert result.returncode == 0, result.stderr
    assert result.stdout.split() == ["1", "1", "True", "0", "0", "Unloader"]
    assert result.stderr.count("EkzPeripheral.LoadContentOf() is abstract and must be overridden") == 1


def test_references_are_opaque_copies():
    null = ekz.EkzReference()
    assert type(ekz.EkzReference(null)) is ekz.EkzReference
    assert ekz.EkzReference.__doc__ == "EkzReference()\nEkzReference(EkzReference)"
    assert [n for n in dir(null) if not n.startswith("_")] == []
    with pytest.raises(TypeError):
        ekz.EkzReference(None)


@pytest.mark.parametrize("name", ["Reset", "UnloadContentOf", "LoadContentOf", "CanUnloadContentOf",
                                  "CanLoadContentOf", "InitializeConnectionsOf", "UninitializeConnectionsOf"])
def test_peripheral_methods_through_the_class_are_the_abstract_error(mgr, name):
    class Everything(ekz.EkzPeripheral):
        def Reset(self):
            pass

    args = () if name == "Reset" else (None,)
    with pytest.raises(TypeError, match=r"EkzPeripheral.%s\(\) is abstract" % name):
        getattr(ekz.EkzPeripheral, name)(Everything(), *args)
    with pytest.raises(TypeError, match=r"is abstract"):
        getattr(ekz.EkzPeripheral, name)(ekz.NULL_PERIPHERAL, *args)
