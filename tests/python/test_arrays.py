"""The object pointer arrays: one template of sixteen methods and a bounded subscript, items that
read None once their object is gone, and slots never read past what was stored."""
import pytest

import ekz

ARRAYS = [(ekz.EkzNodeArray, ekz.EkzNode), (ekz.EkzDocumentArray, ekz.EkzDocument),
          (ekz.EkzSelectionNodeArray, ekz.EkzSelectionNode), (ekz.EkzObjectArray, ekz.EkzNode),
          (ekz.EkzSurfaceMaterialArray, ekz.EkzSurfaceMaterial), (ekz.EkzTextureArray, ekz.EkzTexture),
          (ekz.EkzPoseArray, ekz.EkzPose)]
METHODS = ["Add", "AddArray", "AddArrayNoDuplicate", "AddUnique", "Find", "GetAt", "GetCount", "GetFirst",
           "GetLast", "InsertAt", "RemoveArray", "RemoveAt", "RemoveIt", "RemoveLast", "SetAt", "SetLast"]
OUT_OF_RANGE = "sequence index out of range"


@pytest.fixture(params=ARRAYS, ids=lambda p: p[0].__name__)
def kind(request, mgr):
    array_class, item_class = request.param
    items = [item_class.Create(mgr, "item%d" % i) for i in range(4)]
    if items[0] is None:
        pytest.skip("the library makes no objects of this class")
    return array_class, items


def test_each_array_has_the_sixteen_methods_and_no_length():
    for array_class, item_class in ARRAYS:
        dir(array_class)
        own = sorted(n for n, v in array_class.__dict__.items() if not n.startswith("_") and "method" in type(v).__name__)
        assert own == METHODS, array_class
        assert array_class.GetAt.__doc__ == "GetAt(self, int) -> %s" % item_class.__name__ \
            or array_class is ekz.EkzObjectArray
        with pytest.raises(TypeError):
            len(array_class())


def test_empty_array_refuses_every_read_and_changes_nothing(kind):
    array_class, items = kind
    a = array_class()
    for call in (a.GetFirst, a.GetLast, a.RemoveLast, lambda: a.GetAt(0), lambda: a.RemoveAt(0), lambda: a[0]):
        with pytest.raises(IndexError, match=OUT_OF_RANGE):
            call()
    assert a.GetCount() == 0 and a.Find(items[0]) == -1
    a.SetLast(items[0])
    a.SetAt(0, items[0])
    assert a.GetCount() == 0
    assert a.InsertAt(-1, items[0]) == -1 and a.GetCount() == 0
    assert a.InsertAt(5, items[0]) == 0 and list(a) == [items[0]]


def test_growth_removal_and_subscripts(kind):
    array_class, items = kind
    a = array_class()
    n = items[0]
    assert a.Add(n) == 0 and a.Add(n) == 1 and a.AddUnique(n) == 0
    assert a.RemoveIt(n) and a.GetCount() == 1 and not a.RemoveIt(items[1])
    for bad in (-1, 1):
        with pytest.raises(IndexError, match=OUT_OF_RANGE):
            a[bad]
    with pytest.raises(TypeError):
        a["0"]
    a.AddArray(a)
    assert list(a) == [n, n]
    a.AddArrayNoDuplicate(array_class())
    triple = array_class()
    for _ in range(3):
        triple.Add(items[1])
    a.AddArrayNoDuplicate(triple)
    assert list(a) == [n, n, items[1]]
    copy = array_class(a)
    copy.Add(items[2])
    assert copy.GetCount() == 4 and a.GetCount() == 3
    copy.RemoveArray(a)
    assert list(copy) == [items[2]]
    assert a.Add(None) == 3 and a[3] is None and items[1] in a
    with pytest.raises(TypeError):
        array_class(None)


def test_set_at_within_the_capacity_clears_the_slots_it_skips(kind):
    array_class, items = kind
    a = array_class()
    for item in items:
        a.Add(item)
    a.RemoveLast()
    a.RemoveLast()
    a.SetAt(3, items[0])
    # The two removed items are still in the storage behind the count; they must not come back.
    assert list(a) == [items[0], items[1], None, items[0]]
    a.SetAt(4, items[1])
    assert a.GetCount() == 4


def test_items_of_destroyed_objects_read_none(kind):
    array_class, items = kind
    a = array_class()
    for item in items:
        a.Add(item)
    items[1].Destroy()
    assert a.GetCount() == 4
    assert a[1] is None and a.GetAt(1) is None and a.RemoveAt(1) is None
    assert a.GetCount() == 3 and a.GetLast() == items[3]


def test_items_the_library_filled_in_read_none_once_destroyed(mgr):
    scene = ekz.EkzScene.Create(mgr, "Scene")
    for name in ("a", "b"):
        ekz.EkzSurfaceMaterial.Create(scene, name)
    mats = ekz.EkzSurfaceMaterialArray()
    scene.FillMaterialArray(mats)
    assert [m.GetName() for m in mats] == ["a", "b"]
    scene.GetMaterial("a").Destroy()
    assert mats.GetCount() == 2 and mats[0] is None
