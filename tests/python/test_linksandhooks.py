"""What a script may do to links, scene infos, node graphs, option trees and objects that the
library is using from inside a hook: each ends with a value or a Python exception, never with a
crash or a hang. Cases that crashed or hung run in a new interpreter."""
import textwrap

import pytest

import ekz
from freshpython import run_python

# Within this a case that hangs fails instead of holding the suite.
TIMEOUT = 30


def run_case(code):
    """The words printed by code that must end cleanly (status 0) in a new interpreter."""
    result = run_python("import ekz\nm = ekz.EkzManager.Create()\n" + textwrap.dedent(code), TIMEOUT)
    assert result.returncode == 0, result.stderr
    return result.stdout.split()


def run_with_file(code, tmp_path):
    """As run_case, with a scene of one node exported to the file that the code calls path."""
    return run_case("""
path = %r
s = ekz.EkzScene.Create(m, "s")
s.GetRootNode().AddChild(ekz.EkzNode.Create(s, "n"))
e = ekz.EkzExporter.Create(m, "")
assert e.Initialize(path) and e.Export(s)
""" % str(tmp_path / "scene.ekz") + textwrap.dedent(code))


@pytest.mark.parametrize("gone", ["src", "dst"])
def test_a_one_way_link_goes_with_either_end(gone):
    out = run_case("""
        src = ekz.EkzObject.Create(m, "src")
        dst = ekz.EkzObject.Create(m, "dst")
        other = ekz.EkzObject.Create(m, "other")
        assert src.ConnectDstObject(dst, ekz.EkzConnection.EType.eUnidirectional)
        assert dst.ConnectSrcObject(other)
        print(dst.GetSrcObjectCount(), src.GetDstObjectCount())
        %s.Destroy()
        if "%s" == "src":
            print(dst.GetSrcObjectCount(), dst.GetSrcObject(0).GetName(), dst.GetSrcObject(1))
        else:
            print(src.GetDstObjectCount(), other.GetDstObjectCount())
        m.Destroy()
        print("ok")
    """ % (gone, gone))
    expected = ["1", "other", "None"] if gone == "src" else ["0", "0"]
    assert out == ["2", "0"] + expected + ["ok"]


@pytest.mark.parametrize("case, expected", [
    # The info destroyed by the script.
    ("info = ekz.EkzDocumentInfo.Create(m, 'i'); a.SetSceneInfo(info); info.Destroy()",
     ["None", "b"]),
    # Given to a second scene, which goes: the first no longer holds it.
    ("info = ekz.EkzDocumentInfo.Create(m, 'i'); a.SetSceneInfo(info); b.SetSceneInfo(info); b.Destroy()",
     ["None"]),
    # Taken from another scene, which goes: the taker keeps it.
    ("a.SetSceneInfo(b.GetSceneInfo()); b.Destroy()", ["b-title"]),
])
def test_a_scene_never_keeps_an_info_that_went(case, expected):
    out = run_case("""
        a = ekz.EkzScene.Create(m, "a")
        b = ekz.EkzScene.Create(m, "b")
        b.GetSceneInfo().mTitle = "b-title"
        %s
        info = a.GetSceneInfo()
        print(info.mTitle if info is not None else None)
        if not ekz.isdeleted(b):
            print(b.GetName())
        a.Destroy()
        m.Destroy()
    """ % case)
    assert out == expected


def test_a_child_link_that_would_loop_is_refused_and_walks_end():
    out = run_case("""
        s = ekz.EkzScene.Create(m, "s")
        top = ekz.EkzNode.Create(s, "top")
        mid = ekz.EkzNode.Create(s, "mid")
        low = ekz.EkzNode.Create(s, "low")
        top.AddChild(mid)
        mid.AddChild(low)
        print(low.ConnectSrcObject(top), top.ConnectDstObject(low), low.AddChild(top))
        # A node below two parents counts once.
        shared = ekz.EkzNode.Create(s, "shared")
        print(low.ConnectSrcObject(shared), mid.ConnectSrcObject(shared))
        print(top.GetChildCount(True), top.FindChild("shared").GetName(), top.FindChild("none"))
        # A plain property link still closes a loop, as a file may: the walks end.
        assert low.RootProperty.ConnectSrcObject(top)
        print(top.GetChildCount(True), low.GetChildCount(True), low.FindChild("none"))
        m.Destroy()
    """)
    assert out == ["False", "False", "False", "True", "True", "3", "shared", "None", "3", "3", "None"]


@pytest.mark.parametrize("kind", ["EkzExporter", "EkzImporter"])
def test_an_option_tree_destroyed_before_the_run_fails_with_a_status(kind, tmp_path):
    out = run_with_file("""
        io = ekz.%s.Create(m, "")
        tree = ekz.EkzIOSettings.Create(m, "IOSRoot")
        assert io.Initialize(path, -1, tree)
        tree.Destroy()
        run = io.Export if "%s" == "EkzExporter" else io.Import
        print(run(ekz.EkzScene.Create(m, "t")), io.GetStatus().GetErrorString(), io.GetIOSettings())
        # A new tree mends it.
        assert io.Initialize(path, -1, ekz.EkzIOSettings.Create(m, "IOSRoot"))
        print(run(ekz.EkzScene.Create(m, "u")))
        io.Destroy()
        m.Destroy()
    """ % (kind, kind), tmp_path)
    assert out == ["False", "The", "IO", "settings", "given", "were", "destroyed", "None", "True"]


PERIPHERAL = """
    class Destroying(ekz.EkzPeripheral):
        def Reset(self): pass
        def UnloadContentOf(self, obj):
            for gone in targets:
                gone.Destroy()
            return True
        def LoadContentOf(self, obj): return True
        def CanUnloadContentOf(self, obj): return True
        def CanLoadContentOf(self, obj): return True
        def InitializeConnectionsOf(self, obj): pass
        def UninitializeConnectionsOf(self, obj): pass

    s = ekz.EkzScene.Create(m, "s")
    obj = ekz.EkzObject.Create(s, "obj")
    second = ekz.EkzObject.Create(s, "second")
    peripheral = Destroying()
    s.SetPeripheral(peripheral)
"""


@pytest.mark.parametrize("targets", ["[obj]", "[s]", "[m]", "[obj, s, m]"])
@pytest.mark.parametrize("call", ["obj.ContentUnload()", "s.UnloadContent()"])
def test_a_peripheral_destroying_what_it_unloads_ends_cleanly(targets, call):
    out = run_case(textwrap.dedent(PERIPHERAL) + """
targets = %s
result = %s
print(isinstance(result, int), ekz.isdeleted(targets[-1]))
""" % (targets, call))
    assert out == ["True", "True"]


@pytest.mark.parametrize("phase", ["Initialize", "Import"])
@pytest.mark.parametrize("gone", ["self", "m", "copy"])
def test_an_importer_hook_destroying_what_the_call_uses_ends_cleanly(gone, phase, tmp_path):
    out = run_with_file("""
        class Named(ekz.EkzImporter):
            armed = False
            def GetFileName(self):
                name = super().GetFileName()
                if Named.armed:
                    Named.armed = False
                    %s.Destroy()
                return name

        i = Named(m, "i")
        copy = ekz.EkzScene.Create(m, "copy")
        Named.armed = "%s" == "Initialize"
        try:
            print(i.Initialize(path))
            Named.armed = "%s" == "Import"
            print(i.Import(copy))
        except RuntimeError as error:
            print("gone")
        print(ekz.isdeleted(%s))
    """ % (gone, phase, phase, "i" if gone == "self" else gone), tmp_path)
    # The call under way ends with its own answer; a use of what went raises.
    assert out[-1] == "True" and out[0] == "True"
