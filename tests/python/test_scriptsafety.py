"""Faults a script writer meets first: texts that come back, peripherals made in Python, the
defaults the docstrings show and texts with a NUL. Crash cases run in a new interpreter."""
import re
import textwrap

import pytest

import ekz
from freshpython import run_python


def test_a_text_given_back_by_localize_is_the_argument_at_any_length():
    result = run_python("""
        import ekz
        manager = ekz.EkzManager.Create()
        obj = ekz.EkzObject.Create(manager, "obj")
        for size in (10, 1000, 200000):
            text = "".join(chr(65 + i % 26) for i in range(size))
            assert obj.Localize(text) == text
            assert obj.Localize("no such id", text) == text
            assert ekz.EkzObject.Localize(obj, text) == text
        assert obj.Localize("no such id", None) == "no such id"
        print("ok")
    """)
    assert result.returncode == 0, result.stderr
    assert result.stdout.split() == ["ok"]


PERIPHERAL = """
    import gc, weakref
    import ekz

    class Keeper(ekz.EkzPeripheral):
        def Reset(self): pass
        def UnloadContentOf(self, obj): return True
        def LoadContentOf(self, obj): return True
        def CanUnloadContentOf(self, obj): return True
        def CanLoadContentOf(self, obj): return True
        def InitializeConnectionsOf(self, obj): pass
        def UninitializeConnectionsOf(self, obj): pass

    manager = ekz.EkzManager.Create()
    doc = ekz.EkzDocument.Create(manager, "doc")
    obj = ekz.EkzObject.Create(doc, "obj")
    peripheral = Keeper()
    alive = weakref.ref(peripheral)
    doc.SetPeripheral(peripheral)
    del peripheral
    gc.collect()
"""


@pytest.mark.parametrize("release, expected", [
    # The document still holds it: unloading and loading reach the Python object.
    ("", ["True", "1", "1", "True"]),
    ("doc.SetPeripheral(None)", ["False"]),
    ("doc.SetPeripheral(ekz.NULL_PERIPHERAL)", ["False"]),
    ("doc.Destroy()", ["False"]),
    ("manager.Destroy()", ["False"]),
])
def test_a_document_keeps_its_python_peripheral_alive_until_it_lets_go(release, expected):
    check = ("print(alive() is not None, obj.ContentUnload(), obj.ContentLoad(), doc.GetPeripheral() is alive())"
             if not release else "gc.collect()\nprint(alive() is not None)")
    result = run_python(textwrap.dedent(PERIPHERAL) + release + "\n" + check + "\n")
    assert result.returncode == 0, result.stderr
    assert result.stdout.split() == expected


def test_a_cloned_document_keeps_the_peripheral_it_shares():
    result = run_python(textwrap.dedent(PERIPHERAL) + """
clone = doc.Clone()
doc.SetPeripheral(None)
gc.collect()
print(alive() is not None, clone.GetPeripheral() is alive())
clone.Destroy()
gc.collect()
print(alive() is None)
""")
    assert result.returncode == 0, result.stderr
    assert result.stdout.split() == ["True", "True", "True"]


def _signature_lines():
    for name in dir(ekz):
        value = getattr(ekz, name)
        holders = [value]
        if isinstance(value, ekz.wrappertype):
            holders += [getattr(value, member, None) for member in dir(value) if not member.startswith("__")]
        for holder in holders:
            doc = getattr(holder, "__doc__", None)
            if isinstance(doc, str):
                yield from (line for line in doc.splitlines() if re.match(r"\w+\(", line))


def test_every_default_a_docstring_shows_works_in_the_module():
    # A default may be a call without arguments, such as "EkzDataType()".
    defaults = {d for line in _signature_lines() for d in re.findall(r"= ([^,()]+(?:\(\))?)", line)}
    assert "EkzObject.ECloneType.eDeepClone" in defaults
    for default in defaults:
        eval(default, dict(vars(ekz)))
    assert ekz.EkzObject.ConnectDstObject.__doc__ == (
        "ConnectDstObject(self, EkzObject, EkzConnection.EType = EkzConnection.EType.eNone) -> bool")


def test_docstrings_name_the_address_type_as_the_module_does():
    lines = list(_signature_lines())
    assert not [line for line in lines if "sip." in line]
    assert "Access(self) -> voidptr" in lines and ekz.voidptr


def test_a_subclass_of_a_class_without_constructor_is_told_the_truth():
    class Mine(ekz.EkzObject):
        pass

    for cls in (ekz.EkzObject, Mine):
        with pytest.raises(TypeError) as error:
            cls()
        assert str(error.value) == "ekz.EkzObject cannot be instantiated"


@pytest.mark.parametrize("call", [
    lambda obj: obj.SetName("a\x00b"),
    lambda obj: obj.SetInitialName("\x00"),
    lambda obj: obj.Localize("id\x00", "x"),
    lambda obj: obj.FindProperty("Lcl\x00Translation"),
    lambda obj: ekz.EkzObject.Create(obj, "a\x00b"),
    lambda obj: ekz.EkzString("a\x00b"),
    lambda obj: ekz.EkzString("ab").Find("\x00"),
    lambda obj: obj.SetNameSpace("n\x00s"),
])
def test_a_text_with_a_nul_is_refused_not_cut_short(manager, call):
    obj = ekz.EkzObject.Create(manager, "before")
    with pytest.raises(ValueError, match="^embedded null character$"):
        call(obj)
    assert obj.GetName() == "before"
    # Without the NUL the same call goes through.
    obj.SetName("a b")
    assert obj.GetName() == "a b"
