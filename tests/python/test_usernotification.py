"""EkzUserNotification from Python: the manager's notification, details, the log folder and the
notification's life with its manager."""
import os
import stat
import subprocess
import sys
import textwrap

import pytest

import ekz
from freshpython import run_fresh

Entry = ekz.EkzUserNotification.EEntryID


def test_entry_ids_are_an_enum_of_the_class():
    assert [(m.name, m.value) for m in Entry][:3] == [
        ("eBindPoseInvalidObject", 0), ("eBindPoseInvalidRoot", 1), ("eBindPoseNotAllAncestorsNodes", 2)]
    assert Entry.eFileIONotify.value == 7 and Entry.eEntryStartID.value == 10


def test_a_notification_counts_entries_only_once_initialised(mgr):
    notification = ekz.EkzUserNotification(mgr, "", "session")
    assert notification.GetNbEntries() == -1
    assert notification.AddDetail(Entry.eFileIONotify.value) == -1
    notification.InitAccumulator()
    assert notification.GetNbEntries() == 8
    assert notification.AddDetail(99) == -1
    assert notification.AddDetail(-1, "text") == -1
    assert notification.AddDetail(7) == 0
    assert notification.AddDetail(7, "scene.ekz") == 1
    # None as the node is a detail without text, as the form without one.
    assert notification.AddDetail(7, None) == 2
    notification.ClearAccumulator()
    assert notification.GetNbEntries() == -1
    notification.ClearAccumulator()


def test_a_node_detail_takes_the_node_name(mgr):
    notification = ekz.EkzUserNotification(None, "", "no manager")
    notification.InitAccumulator()
    node = ekz.EkzNode.Create(mgr, "Hip")
    assert notification.AddDetail(0, node) == 0
    assert notification.AddDetail(0, "Hip") == 1


def test_create_gives_the_managers_one_notification_and_destroy_marks_it_deleted(mgr):
    assert ekz.EkzUserNotification.Create(None, "a.log", "x") is None
    ekz.EkzUserNotification.Destroy(None)
    made = ekz.EkzUserNotification.Create(mgr, "", "first")
    assert made is ekz.EkzUserNotification.Create(mgr, "other.log", "second")
    assert made is mgr.GetUserNotification()
    assert made.GetNbEntries() == 8
    ekz.EkzUserNotification.Destroy(mgr)
    assert ekz.isdeleted(made)
    with pytest.raises(RuntimeError):
        made.GetNbEntries()
    assert mgr.GetUserNotification() is None
    ekz.EkzUserNotification.Destroy(mgr)


def _run_in(tmpdir, code):
    env = dict(os.environ, PYTHONPATH=os.pathsep.join(p for p in sys.path if p), TMPDIR=str(tmpdir))
    result = subprocess.run([sys.executable, "-c", textwrap.dedent(code)], capture_output=True, text=True,
                            env=env, timeout=60)
    assert result.returncode == 0, result.stderr
    return result.stdout.split()


def test_the_log_goes_into_a_private_folder_of_the_temporary_folder(tmp_path):
    out = _run_in(tmp_path, """
        import ekz
        m = ekz.EkzManager.Create()
        n = ekz.EkzUserNotification.Create(m, "logs/session.log", "Session start")
        print(n.GetNbEntries())
        m.Destroy()
    """)
    assert out == ["8"]
    made = os.listdir(tmp_path)
    assert len(made) == 1 and made[0].startswith("ekzlog-")
    folder = tmp_path / made[0]
    assert stat.S_IMODE(os.stat(folder).st_mode) == 0o700
    assert "Session start" in (folder / "logs" / "session.log").read_text()


@pytest.mark.parametrize("name", ["/tmp/escape.log", "../escape.log", "a/../../escape.log"])
def test_a_log_name_that_leaves_the_folder_writes_no_log(tmp_path, name):
    base = tmp_path / "base"
    base.mkdir()
    out = _run_in(base, """
        import ekz
        m = ekz.EkzManager.Create()
        n = ekz.EkzUserNotification(m, %r, "Session start")
        n.InitAccumulator()
        print(n.GetNbEntries())
        m.Destroy()
    """ % name)
    assert out == ["8"]
    assert os.listdir(base) == []
    assert os.listdir(tmp_path) == ["base"]


def test_a_python_notification_goes_with_its_manager():
    out = run_fresh("""
        import gc, ekz
        m = ekz.EkzManager.Create()
        n = ekz.EkzUserNotification(m, "", "mine")
        n.InitAccumulator()
        m.Destroy()
        print(ekz.isdeleted(n))
        del n
        gc.collect()
        # Handed to the manager, it lives as long as the manager holds it.
        class Mine(ekz.EkzUserNotification):
            pass

        m = ekz.EkzManager.Create()
        n = Mine(m, "", "held")
        n.tag = "kept"
        n.InitAccumulator()
        m.SetUserNotification(n)
        del n
        gc.collect()
        print(m.GetUserNotification().GetNbEntries(), m.GetUserNotification().tag)
        # No second manager may hold it: both would destroy it.
        held = m.GetUserNotification()
        other = ekz.EkzManager.Create()
        try:
            other.SetUserNotification(held)
        except ValueError:
            print("ValueError")
        other.Destroy()
        m.SetUserNotification(None)
        gc.collect()
        m.Destroy()
        print("done")
    """)
    assert out == ["True", "8", "kept", "ValueError", "done"]
