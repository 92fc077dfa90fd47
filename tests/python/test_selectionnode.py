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
