"""Python subclasses of wrapped classes: re-implementations, calls of the library's own
implementation, and the library's destruction reaching the Python object."""
import gc

import pytest

import ekz
from ekztables import OVERRIDABLE


class RecordingManager(ekz.EkzManager):
    def __init__(self):
        super().__init__()
        self.calls = []

    def GetIOSettings(self):
        self.calls.append("GetIOSettings")
        return "not settings"

    def SetIOSettings(self, settings):
        self.calls.append("SetIOSettings")
        super().SetIOSettings(settings)

    def Destroy(self):
        self.calls.append("Destroy")
        super().Destroy()

    def __dtor__(self):
        self.calls.append("__dtor__")


def test_overridable_operations_are_methods_of_the_wrapped_classes():
    for class_name, operations in OVERRIDABLE.items():
        if not hasattr(ekz, class_name):
            continue
        cls = getattr(ekz, class_name)
        for operation in operations:
            assert callable(getattr(cls, operation, None)), (class_name, operation)


def test_a_python_subclass_instance_is_created_and_owned_by_python():
    manager = RecordingManager()
    try:
        assert isinstance(manager, ekz.EkzManager)
        assert ekz.ispycreated(manager) and ekz.ispyowned(manager)
        assert manager.GetDataTypeCount() > 0
    finally:
        manager.Destroy()


def test_the_library_implementation_is_reached_through_the_class_and_super():
    manager = RecordingManager()
    try:
        assert manager.GetIOSettings() == "not settings"
        # Through the class, or through super, the library's own implementation runs, without
        # coming back to the re-implementation.
        assert ekz.EkzManager.GetIOSettings(manager) is None
        assert super(RecordingManager, manager).GetIOSettings() is None
        manager.SetIOSettings(None)
        assert manager.calls == ["GetIOSettings", "SetIOSettings"]
    finally:
        manager.Destroy()


def test_the_library_destroying_a_python_created_object_calls_its_dtor():
    manager = RecordingManager()
    obj = ekz.EkzObject.Create(manager, "obj")
    calls = manager.calls
    manager.Destroy()
    assert calls == ["Destroy", "__dtor__"]
    assert ekz.isdeleted(manager) and ekz.isdeleted(obj)
    with pytest.raises(RuntimeError):
        manager.GetDataTypeCount()
    with pytest.raises(RuntimeError):
        obj.GetName()


def test_an_error_in_dtor_is_printed_not_raised(capfd):
    class FailingManager(ekz.EkzManager):
        def __dtor__(self):
            raise ValueError("dtor failed")

    manager = FailingManager()
    manager.Destroy()
    assert ekz.isdeleted(manager)
    assert "ValueError: dtor failed" in capfd.readouterr().err


def test_dropping_a_python_created_instance_destroys_the_library_object_quietly():
    manager = RecordingManager()
    calls = manager.calls
    obj = ekz.EkzObject.Create(manager, "obj")
    del manager
    gc.collect()
    # The link to the Python object is cleared first: nothing is called back while it goes.
    assert calls == []
    assert ekz.isdeleted(obj)


def test_a_subclass_without_reimplementations_behaves_as_the_library():
    class Plain(ekz.EkzManager):
        pass

    manager = Plain()
    assert manager.GetIOSettings() is None
    manager.Destroy()
    assert ekz.isdeleted(manager)


def test_a_class_without_constructor_cannot_be_subclassed_into_instances():
    class MyObject(ekz.EkzObject):
        pass

    with pytest.raises(TypeError) as error:
        MyObject()
    assert "cannot be instantiated" in str(error.value)


# A Python peripheral: the library calls its methods when an object's content is off-loaded.

needs_document_peripheral = pytest.mark.skipif(
    not hasattr(ekz, "EkzDocument") or not hasattr(ekz.EkzDocument, "SetPeripheral"),
    reason="documents do not take a peripheral yet")


class RecordingPeripheral(ekz.EkzPeripheral):
    def __init__(self, answer=True):
        super().__init__()
        self.answer = answer
        self.calls = []

    def UnloadContentOf(self, obj):
        self.calls.append(("UnloadContentOf", obj))
        return self.answer

    def LoadContentOf(self, obj):
        self.calls.append(("LoadContentOf", obj))
        return self.answer


@pytest.fixture
def document():
    manager = ekz.EkzManager.Create()
    yield ekz.EkzDocument.Create(manager, "document")
    manager.Destroy()


def test_an_abstract_class_is_instantiated_only_through_a_subclass():
    with pytest.raises(TypeError) as error:
        ekz.EkzPeripheral()
    assert "abstract" in str(error.value)
    assert ekz.ispycreated(RecordingPeripheral())


@needs_document_peripheral
def test_the_library_calls_the_python_reimplementation(document):
    peripheral = RecordingPeripheral()
    document.SetPeripheral(peripheral)
    obj = ekz.EkzObject.Create(document, "obj")
    assert obj.ContentUnload() == 1
    assert obj.ContentLoad() == 1
    # The library's object arrives as the Python object already known for it.
    assert peripheral.calls == [("UnloadContentOf", obj), ("LoadContentOf", obj)]
    document.SetPeripheral(None)


@needs_document_peripheral
def test_the_python_answer_reaches_the_library(document):
    peripheral = RecordingPeripheral(answer=False)
    document.SetPeripheral(peripheral)
    obj = ekz.EkzObject.Create(document, "obj")
    assert obj.ContentUnload() == 0
    document.SetPeripheral(None)


@pytest.mark.parametrize("answer", ["yes", None, object()])
@needs_document_peripheral
def test_a_result_of_the_wrong_type_is_printed_and_the_library_gets_false(document, capfd, answer):
    peripheral = RecordingPeripheral(answer=answer)
    document.SetPeripheral(peripheral)
    obj = ekz.EkzObject.Create(document, "obj")
    assert obj.ContentUnload() == 0
    err = capfd.readouterr().err
    assert "TypeError: invalid result from RecordingPeripheral.UnloadContentOf()" in err
    document.SetPeripheral(None)


@needs_document_peripheral
def test_an_exception_in_a_reimplementation_is_printed_and_the_library_gets_false(document, capfd):
    class FailingPeripheral(ekz.EkzPeripheral):
        def UnloadContentOf(self, obj):
            raise KeyError("no room")

    peripheral = FailingPeripheral()
    document.SetPeripheral(peripheral)
    obj = ekz.EkzObject.Create(document, "obj")
    assert obj.ContentUnload() == 0
    assert "KeyError: 'no room'" in capfd.readouterr().err
    document.SetPeripheral(None)


@needs_document_peripheral
def test_an_abstract_operation_left_out_prints_not_implemented_and_answers_false(document, capfd):
    class EmptyPeripheral(ekz.EkzPeripheral):
        pass

    peripheral = EmptyPeripheral()
    document.SetPeripheral(peripheral)
    obj = ekz.EkzObject.Create(document, "obj")
    assert obj.ContentUnload() == 0
    assert ("NotImplementedError: EkzPeripheral.UnloadContentOf() is abstract and must be overridden"
            in capfd.readouterr().err)
    document.SetPeripheral(None)


@needs_document_peripheral
def test_a_function_on_the_instance_is_called_without_the_instance(document):
    peripheral = RecordingPeripheral()
    received = []
    peripheral.UnloadContentOf = lambda obj: received.append(obj) or True
    document.SetPeripheral(peripheral)
    obj = ekz.EkzObject.Create(document, "obj")
    assert obj.ContentUnload() == 1
    assert received == [obj] and peripheral.calls == []
    document.SetPeripheral(None)


@needs_document_peripheral
def test_a_method_added_after_the_library_asked_is_not_called(document, capfd):
    class LatePeripheral(ekz.EkzPeripheral):
        pass

    peripheral = LatePeripheral()
    document.SetPeripheral(peripheral)
    obj = ekz.EkzObject.Create(document, "obj")
    assert obj.ContentUnload() == 0
    capfd.readouterr()
    LatePeripheral.UnloadContentOf = lambda self, o: True
    # The library remembers per object that there was none.
    assert obj.ContentUnload() == 0
    document.SetPeripheral(None)
