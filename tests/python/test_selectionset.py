"""Selection sets, display layers and scene references seen from a script."""

import pytest

import ekz


@pytest.fixture
def picked(mgr):
    selection = ekz.EkzSelectionSet.Create(mgr, "set")
    node = ekz.EkzNode.Create(mgr, "picked")
    part = ekz.EkzSelectionNode.Create(mgr, "part")
    assert part.SetSelectionObject(node) and selection.AddMember(part)
    return selection, node, part


@pytest.mark.parametrize("lookup", ["GetVertexSelection", "GetEdgeSelection", "GetFaceSelection"])
def test_a_missing_object_is_refused_and_the_array_kept(picked, lookup):
    selection = picked[0]
    array = ekz.IntArray()
    array.Add(9)
    with pytest.raises(TypeError):
        getattr(selection, lookup)(None, array)
    assert array.GetCount() == 1 and array.GetAt(0) == 9


@pytest.mark.parametrize("lookup", ["GetVertexSelection", "GetEdgeSelection", "GetFaceSelection"])
def test_an_object_outside_every_selection_leaves_the_array_as_it_was(mgr, picked, lookup):
    selection = picked[0]
    array = ekz.IntArray()
    array.Add(4)
    getattr(selection, lookup)(ekz.EkzNode.Create(mgr, "other"), array)
    assert array.GetCount() == 1 and array.GetAt(0) == 4


def test_members_split_into_selection_nodes_and_whole_objects(mgr, picked):
    selection, node, part = picked
    whole = ekz.EkzNode.Create(mgr, "whole")
    assert selection.AddMember(whole)
    nodes = ekz.EkzSelectionNodeArray()
    objects = ekz.EkzObjectArray()
    for _ in range(2):
        selection.GetSelectionNodesAndDirectObjects(nodes, objects)
    # The arrays are not emptied first: every member is listed twice.
    assert [nodes.GetAt(i) for i in range(nodes.GetCount())] == [part, part]
    assert [objects.GetAt(i) for i in range(objects.GetCount())] == [whole, whole]


def test_display_layers_and_references_carry_their_properties(mgr):
    layer = ekz.EkzDisplayLayer.Create(mgr, "layer")
    assert isinstance(layer, ekz.EkzCollectionExclusive) and layer.GetClassId() == ekz.EkzDisplayLayer.ClassId
    default = ekz.EkzDisplayLayer.sColorDefault
    assert default is not ekz.EkzDisplayLayer.sColorDefault and default == ekz.EkzDisplayLayer.sColorDefault
    with pytest.raises(AttributeError):
        layer.sColorDefault = default
    layer.Show.Set(False)
    layer.Freeze.Set(True)
    assert (layer.Show.Get(), layer.Freeze.Get()) == (False, True)
    reference = ekz.EkzSceneReference.Create(layer, "reference")
    assert type(reference) is ekz.EkzSceneReference
    reference.ReferenceFilePath.Set("shots/a.ekz")
    reference.ReferenceDepth.Set(2)
    assert (str(reference.ReferenceFilePath.Get()), reference.ReferenceDepth.Get()) == ("shots/a.ekz", 2)
    assert ekz.EkzSceneReference.Create(None, "x") is None


def indices(values):
    array = ekz.IntArray()
    for value in values:
        array.Add(value)
    return array


def listed(array):
    return [array.GetAt(i) for i in range(array.GetCount())]


@pytest.mark.parametrize("member, lookup", [
    ("mVertexIndexArray", "GetVertexSelection"),
    ("mEdgeIndexArray", "GetEdgeSelection"),
    ("mPolygonIndexArray", "GetFaceSelection"),
])
def test_an_object_selected_in_a_set_gives_its_nodes_indices(picked, member, lookup):
    selection, node, part = picked
    setattr(part, member, indices([1, 2, 3]))
    found = indices([7, 7, 7, 7, 7])
    getattr(selection, lookup)(node, found)
    assert listed(found) == [1, 2, 3]
    # The answer is a copy: later changes of the node do not reach it.
    getattr(part, member).Add(4)
    assert listed(found) == [1, 2, 3]
    # Asked of the selection node itself, the set answers with the node's own indices.
    getattr(selection, lookup)(part, found)
    assert listed(found) == [1, 2, 3, 4]


def test_an_assigned_index_array_is_copied_into_the_node(mgr):
    part = ekz.EkzSelectionNode.Create(mgr, "part")
    view = part.mPolygonIndexArray
    given = indices([5, 6, 7])
    part.mPolygonIndexArray = given
    given.Add(8)
    assert listed(part.mPolygonIndexArray) == [5, 6, 7] and listed(view) == [5, 6, 7]
    with pytest.raises(TypeError):
        part.mPolygonIndexArray = [1, 2]
    with pytest.raises((AttributeError, TypeError)):
        del part.mPolygonIndexArray
    assert listed(view) == [5, 6, 7]


def test_index_views_report_deleted_once_their_node_goes(mgr):
    part = ekz.EkzSelectionNode.Create(mgr, "part")
    views = [part.mVertexIndexArray, part.mEdgeIndexArray, part.mPolygonIndexArray]
    part.mVertexIndexArray = indices([1])
    part.Destroy()
    for view in views:
        with pytest.raises(RuntimeError):
            view.GetCount()
