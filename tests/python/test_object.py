"""EkzObject as a script sees it: creation, connections, properties, names, clones and destruction."""
import pytest

import ekz

Obj = ekz.EkzObject
Clone = ekz.EkzObject.ECloneType
Flag = ekz.EkzObject.EObjectFlag


def test_objects_come_only_from_create(mgr):
    with pytest.raises(TypeError, match="ekz.EkzObject cannot be instantiated"):
        Obj()

    class Sub(Obj):
        pass

    with pytest.raises(TypeError):
        Sub()
    obj = Obj.Create(mgr, "made")
    assert type(obj) is Obj and obj.GetName() == "made"
    assert not ekz.ispyowned(obj)


def test_create_without_a_manager_gives_none():
    assert Obj.Create(None, "x") is None
    assert ekz.EkzScene.Create(None, "x") is None


def test_create_in_a_container_connects_it_as_a_source(mgr):
    container = Obj.Create(mgr, "container")
    child = Obj.Create(container, "child")
    assert container.GetSrcObjectCount() == 1
    assert container.GetSrcObject() is child
    assert child.GetDstObject(0) is container


def test_one_python_object_per_library_object(mgr):
    parent = Obj.Create(mgr, "p")
    child = Obj.Create(parent, "c")
    assert parent.GetSrcObject(0) is child
    assert child.GetDstObject() is parent
    assert parent.FindSrcObject("c") is child


def test_source_and_destination_lists(mgr):
    a, b, c = (Obj.Create(mgr, n) for n in "abc")
    assert a.ConnectSrcObject(b) and a.ConnectSrcObject(c)
    assert a.GetSrcObjectCount() == 2 and b.GetDstObjectCount() == 1
    assert [a.GetSrcObject(i) for i in range(2)] == [b, c]
    assert a.GetSrcObject(5) is None and a.GetSrcObject(-1) is None
    assert a.IsConnectedSrcObject(b) and b.IsConnectedDstObject(a)
    assert c.ConnectDstObject(b) and b.IsConnectedSrcObject(c)
    assert a.DisconnectSrcObject(b) and not a.IsConnectedSrcObject(b)
    assert b.DisconnectDstObject(c) is False or not b.IsConnectedDstObject(c)
    assert a.DisconnectAllSrcObject() and a.GetSrcObjectCount() == 0
    assert c.DisconnectAllDstObject() and c.GetDstObjectCount() == 0


def test_none_is_no_connection(mgr):
    a = Obj.Create(mgr, "a")
    assert not a.ConnectSrcObject(None) and not a.ConnectDstObject(None)
    assert not a.IsConnectedSrcObject(None) and not a.IsConnectedDstObject(None)
    assert not a.DisconnectSrcObject(None)
    with pytest.raises(TypeError):
        a.ConnectSrcProperty(None)


def test_criteria_filter_the_lists(mgr):
    root = Obj.Create(mgr, "root")
    scene = ekz.EkzScene.Create(mgr, "scene")
    plain = Obj.Create(root, "plain")
    root.ConnectSrcObject(scene)
    documents = ekz.EkzCriteria.ObjectType(ekz.EkzDocument.ClassId)
    assert root.GetSrcObjectCount() == 2
    assert root.GetSrcObjectCount(documents) == 1
    assert root.GetSrcObject(documents) is scene and root.GetSrcObject(documents, 1) is None
    assert root.FindSrcObject(documents, "plain") is None
    assert root.FindSrcObject(documents, "scene") is scene
    strict = ekz.EkzCriteria.ObjectTypeStrict(Obj.ClassId)
    assert root.GetSrcObjectCount(strict) == 1 and root.GetSrcObject(strict) is plain
    assert root.DisconnectAllSrcObject(documents)
    assert root.GetSrcObjectCount() == 1 and root.GetSrcObject() is plain
    assert plain.GetDstObjectCount(documents) == 0


def test_find_by_full_name_is_exact(mgr):
    root = Obj.Create(mgr, "root")
    spaced = Obj.Create(root, "ns:Cube")
    cube = Obj.Create(root, "Cube")
    assert root.FindSrcObject("ns:Cube") is spaced
    assert root.FindSrcObject("Cube") is cube
    assert root.FindSrcObject("cube") is None
    assert root.FindSrcObject("Cube", 2) is None
    assert root.FindSrcObject(None) is None
    assert cube.FindDstObject("root") is root and cube.FindDstObject("Root") is None


def test_property_lookups(mgr):
    doc = ekz.EkzDocument.Create(mgr, "doc")
    first = doc.GetFirstProperty()
    assert first.IsValid()
    name = str(first.GetName())
    assert doc.FindProperty(name).IsValid()
    assert doc.FindProperty(name.lower(), False).IsValid()
    assert not doc.FindProperty(name.lower()).IsValid()
    assert doc.FindProperty(name, first.GetPropertyDataType()).IsValid()
    assert doc.FindPropertyHierarchical(name).IsValid()
    assert not doc.FindPropertyHierarchical(name + "|missing").IsValid()
    assert not doc.FindProperty(None).IsValid()
    assert doc.GetClassRootProperty().IsValid()


def test_property_enumeration_ends_with_an_invalid_handle(mgr):
    doc = ekz.EkzDocument.Create(mgr, "doc")
    seen = []
    prop = doc.GetFirstProperty()
    while prop.IsValid() and len(seen) < 1000:
        seen.append(str(prop.GetName()))
        prop = doc.GetNextProperty(prop)
    assert 0 < len(seen) < 1000 and len(set(seen)) == len(seen)
    assert not doc.GetNextProperty(ekz.EkzProperty()).IsValid()
    other = ekz.EkzDocument.Create(mgr, "other")
    assert not other.GetNextProperty(doc.GetFirstProperty()).IsValid()
    assert not Obj.Create(mgr, "bare").GetFirstProperty().IsValid()


def test_connected_property_lists_out_of_range(mgr):
    obj = Obj.Create(mgr, "o")
    assert obj.GetSrcPropertyCount() == 0 and obj.GetDstPropertyCount() == 0
    assert not obj.GetSrcProperty().IsValid() and not obj.GetDstProperty(3).IsValid()
    assert not obj.FindSrcProperty("x").IsValid() and not obj.FindDstProperty("x", 1).IsValid()


def test_names(mgr):
    obj = Obj.Create(mgr, "first")
    assert obj.GetInitialName() == "first"
    obj.SetName("second")
    assert obj.GetName() == "second" and obj.GetInitialName() == "first"
    obj.SetInitialName("third")
    assert obj.GetName() == "third" and obj.GetInitialName() == "third"
    assert isinstance(obj.GetNameWithoutNameSpacePrefix(), ekz.EkzString)
    assert obj.GetNameWithoutNameSpacePrefix() == "third"
    assert obj.GetNameWithNameSpacePrefix() == str(obj.GetNameSpacePrefix()) + "third"


@pytest.mark.parametrize("namespace, parts", [
    ("", []), ("a", ["a"]), ("a:b", ["b", "a"]), ("a:b:c", ["c", "b", "a"])])
def test_namespace_parts_innermost_first(mgr, namespace, parts):
    obj = Obj.Create(mgr, "o")
    obj.SetNameSpace(namespace)
    assert obj.GetNameSpaceOnly() == namespace
    assert obj.GetNameSpaceArray(":") == parts
    assert obj.GetNameSpaceArray(b":") == parts


def test_namespace_separator_must_be_one_byte(mgr):
    obj = Obj.Create(mgr, "o")
    for bad in ("::", "", 1, "\u00e9"):
        with pytest.raises(TypeError):
            obj.GetNameSpaceArray(bad)


def test_namespace_part_that_is_not_ascii_raises(mgr):
    obj = Obj.Create(mgr, "o")
    obj.SetNameSpace(ekz.EkzString(b"x:\xc3\xa9"))
    with pytest.raises(UnicodeDecodeError):
        obj.GetNameSpaceArray(":")


def test_namespace_takes_only_ascii(mgr):
    obj = Obj.Create(mgr, "o")
    with pytest.raises(UnicodeEncodeError):
        obj.SetNameSpace("\u00e9")


@pytest.mark.parametrize("call, expected", [
    (lambda: Obj.RemovePrefix("a:b:c"), "c"),
    (lambda: Obj.RemovePrefix("abc"), "abc"),
    (lambda: Obj.RemovePrefix(None), ""),
    (lambda: Obj.StripPrefix("Model::Cube"), "Cube"),
    (lambda: Obj.StripPrefix("Cube"), "Cube"),
    (lambda: Obj.StripPrefix(ekz.EkzString("A::B::C")), "B::C"),
    (lambda: Obj.StripPrefix(b"Model::Cube"), "Cube"),
])
def test_static_prefix_helpers(call, expected):
    result = call()
    assert isinstance(result, ekz.EkzString) and str(result) == expected


def test_flags_and_selection(mgr):
    obj = Obj.Create(mgr, "o")
    assert obj.GetObjectFlags(Flag.eInitialized)
    obj.SetObjectFlags(Flag.eHidden, True)
    assert obj.GetObjectFlags(Flag.eHidden) and obj.GetAllObjectFlags() & 16
    obj.SetAllObjectFlags(0)
    assert obj.GetAllObjectFlags() == 0 and not obj.GetSelected()
    obj.SetSelected(True)
    assert obj.GetSelected() and obj.GetObjectFlags(Flag.eSelected)
    obj.SetAllObjectFlags(0xFFFFFFFF)
    assert obj.GetAllObjectFlags() == 0xFFFFFFFF
    with pytest.raises(TypeError):
        obj.SetObjectFlags(8, True)
    with pytest.raises(OverflowError):
        obj.SetAllObjectFlags(-1)
    assert [(m.name, m.value) for m in Flag] == [
        ("eNone", 0), ("eInitialized", 1), ("eSystem", 2), ("eSavable", 4), ("eSelected", 8),
        ("eHidden", 16), ("eContentLoaded", 32), ("eDontLocalize", 64)]


def test_content_without_a_document(mgr):
    obj = Obj.Create(mgr, "o")
    assert obj.ContentLoad() == 0 and obj.ContentUnload() == 0
    # A new object holds its content, locked once.
    assert obj.ContentIsLoaded() and obj.ContentIsLocked()
    obj.ContentDecrementLockCount()
    assert not obj.ContentIsLocked()
    obj.ContentDecrementLockCount()
    assert not obj.ContentIsLocked()
    obj.ContentIncrementLockCount()
    assert obj.ContentIsLocked()


def test_clones(mgr):
    original = Obj.Create(mgr, "orig")
    deep = original.Clone(Clone.eDeepClone)
    assert type(deep) is Obj and deep is not original and deep.GetName() == "orig"
    assert not deep.IsAReferenceTo() and deep.GetReferenceTo() is None
    container = Obj.Create(mgr, "container")
    ref = original.Clone(Clone.eReferenceClone, container)
    assert container.IsConnectedSrcObject(ref)
    assert ref.IsAReferenceTo() and ref.GetReferenceTo() is original
    assert original.IsReferencedBy() and original.GetReferencedByCount() == 1
    assert original.GetReferencedBy(0) is ref
    assert original.GetReferencedBy(1) is None and original.GetReferencedBy(-1) is None
    assert isinstance(original.Clone(), Obj)
    with pytest.raises(TypeError):
        original.Clone(0)


def test_equality_compares_contents(mgr):
    a, b = Obj.Create(mgr, "a"), Obj.Create(mgr, "b")
    assert a == b and not (a != b) and a is not b
    assert not (a == 1) and a != "a"
    with pytest.raises(TypeError):
        hash(a)


def test_identity_and_virtual_accessors(mgr):
    a, b = Obj.Create(mgr, "a"), Obj.Create(mgr, "b")
    assert isinstance(a.GetUniqueID(), int) and a.GetUniqueID() != b.GetUniqueID()
    assert a.GetClassId() == Obj.ClassId and a.GetClassId() is not Obj.ClassId
    assert isinstance(a.GetTypeName(), str)
    assert isinstance(a.GetTypeFlags(), ekz.EkzStringList)
    assert a.GetUrl() == "" and not a.SetUrl("file.ekz") and not a.SetUrl(None)
    assert a.Localize("some.id") == "some.id" and a.Localize("some.id", "fallback") == "fallback"


def test_documents_and_scenes(mgr):
    obj = Obj.Create(mgr, "o")
    assert obj.GetDocument() is None and obj.GetScene() is None and obj.GetRootDocument() is None
    scene = ekz.EkzScene.Create(mgr, "scene")
    assert scene.GetRootDocument() is scene
    obj.SetDocument(scene)
    assert obj.GetDocument() is scene and obj.GetScene() is scene and obj.GetRootDocument() is scene
    assert type(obj.GetDocument()) is ekz.EkzScene
    other = ekz.EkzDocument.Create(mgr, "other")
    obj.SetDocument(other)
    assert obj.GetDocument() is scene
    obj.SetDocument(None)
    assert obj.GetDocument() is None


def test_root_property_is_one_cached_handle_that_cannot_be_replaced(mgr):
    obj = Obj.Create(mgr, "o")
    root = obj.RootProperty
    assert root is obj.RootProperty and root.IsValid()
    with pytest.raises(AttributeError):
        obj.RootProperty = ekz.EkzProperty()
    with pytest.raises(AttributeError):
        del obj.RootProperty
    assert obj.RootProperty.IsValid() and obj.GetSrcObjectCount() == 0


def test_destroyed_object_reports_itself_deleted(mgr):
    obj = Obj.Create(mgr, "o")
    obj.Destroy()
    assert ekz.isdeleted(obj)
    for use in (obj.GetName, obj.GetSrcObjectCount, lambda: obj.SetName("x")):
        with pytest.raises(RuntimeError, match="has been deleted"):
            use()


def test_root_property_of_a_destroyed_object_reports_itself_deleted(mgr):
    obj = Obj.Create(mgr, "o")
    root = obj.RootProperty
    obj.Destroy()
    assert ekz.isdeleted(root)
    with pytest.raises(RuntimeError):
        root.IsValid()


def test_recursive_destroy_marks_the_owned_objects_deleted(mgr):
    scene = ekz.EkzScene.Create(mgr, "scene")
    child = Obj.Create(scene, "child")
    scene.Destroy(True)
    assert ekz.isdeleted(scene) and ekz.isdeleted(child)
    with pytest.raises(RuntimeError):
        child.GetName()


def test_a_new_object_never_gets_a_stale_python_object(mgr):
    dead = []
    for i in range(20):
        obj = Obj.Create(mgr, "old%d" % i)
        obj.Destroy()
        dead.append(obj)
    fresh = [Obj.Create(mgr, "new%d" % i) for i in range(20)]
    assert all(ekz.isdeleted(d) for d in dead)
    assert [f.GetName() for f in fresh] == ["new%d" % i for i in range(20)]
    assert all(f is not d for f in fresh for d in dead)


def test_dropping_the_python_object_keeps_the_library_object(mgr):
    parent = Obj.Create(mgr, "parent")
    Obj.Create(parent, "child")
    assert parent.GetSrcObject().GetName() == "child"
