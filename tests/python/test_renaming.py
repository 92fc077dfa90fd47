"""Renaming strategies and the scene renamer."""
import gc

import pytest

import ekz


def _rename(strategy, name):
    record = ekz.EkzNameHandler(name)
    return strategy.Rename(record), record.GetCurrentName()


def test_numbering_counts_repeats_exactly():
    s = ekz.EkzRenamingStrategyNumber()
    assert [_rename(s, "a") for _ in range(3)] == [(False, "a"), (True, "a1"), (True, "a2")]
    assert _rename(s, "A") == (False, "A")
    s.Clear()
    assert _rename(s, "a") == (False, "a")


def test_copies_and_clones_share_no_names():
    s = ekz.EkzRenamingStrategyNumber()
    _rename(s, "a")
    copy = ekz.EkzRenamingStrategyNumber(s)
    assert _rename(copy, "a") == (True, "a1")
    assert _rename(s, "a") == (True, "a1")
    del copy
    gc.collect()
    assert _rename(s, "a") == (True, "a2")
    clone = s.Clone()
    assert ekz.ispyowned(clone) and _rename(clone, "a") == (False, "a")
    assert ekz.EkzRenamingStrategy(ekz.EkzRenamingStrategy.EDirection.eToEKZ).Clone() is None


def test_conversion_to_and_from_the_native_naming():
    to = ekz.EkzRenamingStrategy(ekz.EkzRenamingStrategy.EDirection.eToEKZ)
    assert _rename(to, "my node") == (False, "my_node")
    assert _rename(to, "my node") == (True, "my_node_ncl1_1")
    copy = ekz.EkzRenamingStrategy(to)
    assert _rename(copy, "fresh") == (False, "fresh")
    assert _rename(to, "fresh") == (False, "fresh")
    back = ekz.EkzRenamingStrategy(ekz.EkzRenamingStrategy.EDirection.eFromEKZ, True)
    assert _rename(back, "my_node_ncl1_1") == (True, "my_node")
    with pytest.raises(TypeError):
        to.Rename(None)


def test_a_python_strategy_is_called_and_its_clone_kept():
    class Upper(ekz.EkzRenamingStrategyInterface):
        def Clear(self):
            pass

        def Rename(self, record):
            record.SetCurrentName(record.GetCurrentName().upper())
            return True

        def Clone(self):
            return Upper()

    s = Upper()
    assert _rename(s, "abc") == (True, "ABC")
    clone = s.Clone()
    assert isinstance(clone, Upper) and _rename(clone, "x") == (True, "X")
    with pytest.raises(TypeError):
        ekz.EkzRenamingStrategyInterface()


def test_the_scene_renamer_makes_names_unique(mgr):
    scene = ekz.EkzScene.Create(mgr, "S")
    nodes = [ekz.EkzNode.Create(scene, "dup") for _ in range(3)]
    for n in nodes:
        scene.GetRootNode().AddChild(n)
    Mode = ekz.EkzSceneRenamer.ERenamingMode
    renamer = ekz.EkzSceneRenamer(scene)
    renamer.RenameFor(Mode.eNone)
    assert [n.GetName() for n in nodes] == ["dup"] * 3
    renamer.RenameFor(Mode.eTUVO_TO_EKZ)
    assert [n.GetName() for n in nodes] == ["dup", "dup_ncl1_1", "dup_ncl1_2"]
    ekz.EkzSceneRenamer(renamer).RenameFor(Mode.eEKZ_TO_TUVO)
    assert [n.GetName() for n in nodes] == ["dup"] * 3
    ekz.EkzSceneRenamer(None).RenameFor(Mode.eTUVO_TO_EKZ)
    with pytest.raises(TypeError):
        renamer.RenameFor(6)


def test_a_renamer_whose_scene_is_gone_refuses(mgr):
    scene = ekz.EkzScene.Create(mgr, "S")
    renamer = ekz.EkzSceneRenamer(scene)
    copy = ekz.EkzSceneRenamer(renamer)
    scene.Destroy()
    ekz.EkzScene.Create(mgr, "Other")
    for r in (renamer, copy):
        with pytest.raises(RuntimeError):
            r.RenameFor(ekz.EkzSceneRenamer.ERenamingMode.eTUVO_TO_EKZ)


def test_the_class_own_clone_runs_when_called_through_the_class():
    class Other(ekz.EkzRenamingStrategyNumber):
        def Clone(self):
            return 5

    clone = ekz.EkzRenamingStrategyNumber.Clone(Other())
    assert type(clone) is not Other and ekz.ispyowned(clone)
    assert _rename(clone, "a") == (False, "a") and _rename(clone, "a") == (True, "a1")


def test_the_scene_renamer_marks_and_unmarks_clashing_namespaces(mgr):
    scene = ekz.EkzScene.Create(mgr, "S")
    root = scene.GetRootNode()
    made = []
    for name, parent in (("a:M", None), ("a:b:N", None), ("a:b:C", 1)):
        node = ekz.EkzNode.Create(scene, name)
        node.SetNameSpace(name.rsplit(":", 1)[0])
        (root if parent is None else made[parent]).AddChild(node)
        made.append(node)
    Mode = ekz.EkzSceneRenamer.ERenamingMode
    ekz.EkzSceneRenamer(scene).RenameFor(Mode.eTUVO_TO_EKZ5)
    assert [n.GetName() for n in made] == ["a:M", "a:b:N", "a_NSclash1:b:C"]
    ekz.EkzSceneRenamer(scene).RenameFor(Mode.eEKZ_TO_TUVO)
    assert made[2].GetName() == "a:b:C"
