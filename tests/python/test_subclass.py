"""Objects come back to Python as their most derived wrapped class."""
import gc

import pytest

import ekz
from ekztables import OBJECT_PARENTS, SUBCLASS_ORDER, UNLISTED_OBJECT_CLASSES


def nearest_wrapped(name):
    """The class a result declared as EkzObject must come back as, from the parents table."""
    if name in UNLISTED_OBJECT_CLASSES:
        return ekz.EkzObject
    while name != "EkzObject":
        if hasattr(ekz, name):
            return getattr(ekz, name)
        name = OBJECT_PARENTS.get(name, "EkzObject")
    return ekz.EkzObject


def test_the_order_puts_every_wrapped_class_before_its_ancestors():
    wrapped = [getattr(ekz, name) for name in SUBCLASS_ORDER if hasattr(ekz, name)]
    assert ekz.EkzScene in wrapped and ekz.EkzDocument in wrapped
    for i, early in enumerate(wrapped):
        assert issubclass(early, ekz.EkzObject)
        for late in wrapped[i + 1:]:
            assert not issubclass(late, early), (late, early)


def test_the_python_classes_follow_the_library_parents():
    for name, parent in OBJECT_PARENTS.items():
        if hasattr(ekz, name) and hasattr(ekz, parent):
            assert issubclass(getattr(ekz, name), getattr(ekz, parent)), name


@pytest.mark.parametrize("class_name", ["EkzObject"] + SUBCLASS_ORDER + UNLISTED_OBJECT_CLASSES)
def test_a_result_declared_as_object_comes_back_most_derived(manager, class_name):
    class_id = manager.FindClass(class_name)
    if not class_id.IsValid():
        pytest.skip("%s is not in the library's registry" % class_name)
    obj = manager.CreateNewObjectFromClassId(class_id, "made")
    if obj is None:
        pytest.skip("%s makes no objects" % class_name)
    assert type(obj) is nearest_wrapped(class_name)
    assert obj.GetClassId() == class_id


def test_a_scene_is_never_just_a_document(manager):
    container = ekz.EkzObject.Create(manager, "container")
    scene = ekz.EkzScene.Create(container, "scene")
    document = ekz.EkzDocument.Create(container, "document")
    del scene, document
    gc.collect()
    found = [container.GetSrcObject(i) for i in range(container.GetSrcObjectCount())]
    assert [type(o) for o in found] == [ekz.EkzScene, ekz.EkzDocument]


def test_a_live_python_object_is_returned_without_conversion(manager):
    container = ekz.EkzObject.Create(manager, "container")
    scene = ekz.EkzScene.Create(container, "scene")
    assert container.GetSrcObject(0) is scene
    assert ekz.wrapinstance(ekz.unwrapinstance(scene), ekz.EkzObject) is scene


def test_a_result_never_comes_back_less_derived_than_declared(manager):
    scene = ekz.EkzScene.Create(manager, "scene")
    assert type(scene) is ekz.EkzScene
    assert type(scene.GetScene()) in (ekz.EkzScene, type(None))


def test_a_fresh_address_is_converted_again(manager):
    # The Python object made for an object wrapped as its base is found again as the
    # derived class once the first one has gone.
    scene = ekz.EkzScene.Create(manager, "scene")
    address = ekz.unwrapinstance(scene)
    del scene
    gc.collect()
    again = ekz.wrapinstance(address, ekz.EkzObject)
    assert type(again) is ekz.EkzScene and again.GetName() == "scene"
