"""Folder listings and path handling."""
import os
import stat

import pytest

import ekz

P = ekz.EkzPathUtils


def test_listing_a_folder(tmp_path):
    (tmp_path / "one.txt").write_text("x")
    (tmp_path / "sub").mkdir()
    (tmp_path / ".hidden").write_text("x")
    f = ekz.EkzFolder()
    assert not f.IsOpen() and not f.Next() and str(f.GetEntryName()) == "" and f.GetEntryExtension() == ""
    f.Close()
    assert f.Open(str(tmp_path)) and f.IsOpen()
    seen = {}
    while True:
        seen[str(f.GetEntryName())] = (f.GetEntryType(), f.GetEntryExtension())
        if not f.Next():
            break
    assert f.IsOpen()
    assert seen == {".": (ekz.EkzFolder.EEntryType.eFolderEntry, ""),
                    "..": (ekz.EkzFolder.EEntryType.eFolderEntry, ""),
                    "one.txt": (ekz.EkzFolder.EEntryType.eRegularEntry, "txt"),
                    "sub": (ekz.EkzFolder.EEntryType.eFolderEntry, ""),
                    ".hidden": (ekz.EkzFolder.EEntryType.eRegularEntry, "hidden")}
    copy = ekz.EkzFolder(f)
    assert not copy.IsOpen() and f.IsOpen()
    f.Close()
    assert not f.IsOpen() and not f.Next()
    assert not f.Open(str(tmp_path / "missing")) and not f.Open(None)
    with pytest.raises(TypeError):
        ekz.EkzFolder(None)


def test_a_colon_belongs_to_the_path(tmp_path):
    (tmp_path / "a:b").mkdir()
    (tmp_path / "a:b" / "f").write_text("x")
    assert ekz.EkzFolder().Open(str(tmp_path / "a:b"))


@pytest.mark.parametrize("call, expected", [
    (lambda: P.Bind("/a/b", "c.txt"), "/a/b/c.txt"),
    (lambda: P.Bind("/a/b/", "/c"), "/c"),
    (lambda: P.Bind("/a/b", "../c", False), "/a/b/../c"),
    (lambda: P.Bind("/a/b", "../c"), "/a/c"),
    (lambda: P.ChangeExtension("/a/b.txt", ".obj"), "/a/b.obj"),
    (lambda: P.ChangeExtension("/a/b", ".obj"), "/a/b.obj"),
    (lambda: P.Clean("a\\b/./c/../d"), "a/b/d"),
    (lambda: P.GetExtensionName("/a.b/c"), ""),
    (lambda: P.GetExtensionName("/a/c.tar.gz"), "gz"),
    (lambda: P.GetFileName("/a/b/"), ""),
    (lambda: P.GetFileName("/a/b.txt", False), "b"),
    (lambda: P.GetFileName("/a/b", False), "b"),
    (lambda: P.GetFolderName("/a/b.txt"), "/a"),
    (lambda: P.GetFolderName("b.txt"), ""),
    (lambda: P.GetRelativeFilePath("/a/b/f.txt", "/a/c/g.txt"), "../c/g.txt"),
    (lambda: P.GetRelativePath("/a/b/f.txt", "/a/b/d/g.txt"), "d/g.txt"),
    (lambda: P.Clean(None), ""),
    (lambda: P.GetFileName(None), ""),
])
def test_path_texts(call, expected):
    assert str(call()) == expected


def test_path_predicates():
    assert P.IsRelative("") and P.IsRelative("a/b") and not P.IsRelative("/a") and not P.IsRelative(None)
    assert P.Exist("/") and not P.Exist("") and not P.Exist(None)
    assert str(P.Resolve("/a/./b/..")) == "/a"
    assert not P.Delete("x") and not P.Delete(None) and not P.Create("") and not P.Create(None)
    assert P.IsEmpty(None)


def test_create_delete_and_temporary_files(tmp_path):
    top = tmp_path / "top"
    deep = top / "one" / "two"
    assert P.Create(str(deep)) and P.Exist(str(deep)) and P.IsEmpty(str(deep))
    (deep / "f.txt").write_text("x")
    (top / "g.txt").write_text("x")
    outside = tmp_path / "outside"
    outside.mkdir()
    (outside / "keep.txt").write_text("x")
    os.symlink(str(outside), str(top / "one" / "link"))
    assert not P.IsEmpty(str(top))
    assert P.Delete(str(top))
    assert not top.exists() and (outside / "keep.txt").exists()
    name = str(P.GenerateFileName(str(tmp_path), "pre"))
    assert os.path.basename(name).startswith("pre") and os.path.dirname(name) == str(tmp_path)
    info = os.stat(name)
    assert info.st_size == 0 and stat.S_IMODE(info.st_mode) == 0o600
    assert str(P.GenerateFileName(str(tmp_path), "pre")) != name


def test_delete_refuses_the_root_and_the_working_folder(tmp_path, monkeypatch):
    (tmp_path / "a").mkdir()
    (tmp_path / "f.txt").write_text("x")
    monkeypatch.chdir(tmp_path)
    for path in ("./", "a/..", "//", "/."):
        assert not P.Delete(path)
    assert (tmp_path / "f.txt").exists() and (tmp_path / "a").exists()
