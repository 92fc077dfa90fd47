"""The selected object of a selection node."""

import ekz


def test_a_second_selection_object_replaces_the_first(mgr):
    node = ekz.EkzSelectionNode.Create(mgr, "selection")
    assert node.GetSelectionObject() is None
    first = ekz.EkzNode.Create(mgr, "first")
    second = ekz.EkzNode.Create(mgr, "second")
    assert node.SetSelectionObject(first)
    assert node.SetSelectionObject(second)
    assert node.GetSelectionObject() is second
    assert node.GetSrcObjectCount() == 1
    assert not node.SetSelectionObject(None)
    assert node.GetSelectionObject() is None


def test_a_node_is_valid_while_it_names_an_object(mgr):
    node = ekz.EkzSelectionNode.Create(mgr, "selection")
    assert not node.IsValid()
    assert node.SetSelectionObject(ekz.EkzNode.Create(mgr, "picked"))
    assert node.IsValid()
    assert not node.SetSelectionObject(None)
    assert not node.IsValid()
    assert node.GetClassId() == ekz.EkzSelectionNode.ClassId
    assert node.mIsTheNodeInSet is False
    node.mIsTheNodeInSet = True
    assert node.mIsTheNodeInSet is True
