"""The collection, document, document info and scene wrappers: members and root members by class,
criteria and name, nesting, animation stacks, the scene's lists and what Clear and the setters
destroy."""
import pytest

import ekz

Node = ekz.EkzNode


@pytest.fixture
def doc(mgr):
    """A document with a sub-document, root members of three classes and two animation stacks."""
    d = ekz.EkzDocument.Create(mgr, "Doc")
    sub = ekz.EkzDocument.Create(d, "Sub")
    nodes = [Node.Create(mgr, name) for name in ("Alpha", "beta", "Gamma")]
    for n in nodes:
        d.AddRootMember(n)
    material = ekz.EkzSurfaceMaterial.Create(mgr, "Mat")
    d.AddRootMember(material)
    d.AddRootMember(sub)
    assert d.CreateAnimStack("Take1") and d.CreateAnimStack("Take2")
    return d, sub, nodes, material


def test_root_member_queries_by_class_criteria_and_name(doc):
    d, sub, nodes, material = doc
    assert d.GetRootMemberCount() == 5
    assert d.GetRootMemberCount(Node.ClassId) == 3
    assert d.GetRootMemberCount(ekz.EkzCriteria.ObjectType(Node.ClassId)) == 3
    assert d.GetRootMemberCount(ekz.EkzDocument.ClassId) == 1
    assert d.GetRootMember(Node.ClassId, 2) == nodes[2]
    assert d.GetRootMember(ekz.EkzCriteria.ObjectType(ekz.EkzSurfaceMaterial.ClassId)) == material
    assert d.GetRootMember(Node.ClassId, 3) is None and d.GetRootMember(-1) is None
    assert isinstance(d.GetRootMember(ekz.EkzDocument.ClassId), ekz.EkzDocument)
    assert d.FindRootMember(Node.ClassId, "beta") == nodes[1]
    assert d.FindRootMember(Node.ClassId, "alpha") is None
    assert d.FindRootMember(ekz.EkzSurfaceMaterial.ClassId, "Alpha") is None
    assert d.FindRootMember(Node.ClassId, None) is None
    with pytest.raises(TypeError):
        d.GetRootMemberCount(None)


def test_members_hold_root_members_stacks_and_layers(doc):
    d, sub, nodes, material = doc
    # Five root members, two stacks, each with its layer.
    assert d.GetMemberCount() == 9
    assert d.GetMemberCount(ekz.EkzAnimStack.ClassId) == 2
    assert d.GetMemberCount(Node.ClassId) == d.GetMemberCount(ekz.EkzCriteria.ObjectType(Node.ClassId)) == 3
    assert d.FindMember(Node.ClassId, "Gamma") == nodes[2] and d.FindMember(Node.ClassId, None) is None
    assert d.IsMember(nodes[0]) and d.IsRootMember(nodes[0]) and not d.IsRootMember(None)
    d.RootRootRemoveMember(nodes[0])
    assert not d.IsMember(nodes[0]) and not d.IsRootMember(nodes[0]) and not ekz.isdeleted(nodes[0])
    d.AddRootMember(None)
    d.RootRootRemoveMember(None)
    assert d.GetRootMemberCount() == 4


def test_nesting_and_paths(doc):
    d, sub, nodes, material = doc
    assert d.IsARootDocument() and not sub.IsARootDocument()
    assert str(d.GetPathToRootDocument()) == "Doc"
    assert str(sub.GetPathToRootDocument()) == "Doc::Sub"
    path = ekz.EkzDocumentArray()
    sub.GetDocumentPathToRootDocument(path)
    assert [x.GetName() for x in path] == ["Doc", "Sub"]
    d.GetDocumentPathToRootDocument(path, False)
    assert [x.GetName() for x in path] == ["Doc", "Doc", "Sub"]
    with pytest.raises(TypeError):
        sub.GetDocumentPathToRootDocument(None)


def test_animation_stacks_and_a_python_string_in_the_name_array(doc):
    d = doc[0]
    status = ekz.EkzStatus()
    assert not d.CreateAnimStack("Take1", status) and status.GetCode() == ekz.EkzStatus.EStatusCode.eFailure
    assert "Take1" in str(status.GetErrorString())
    assert d.CreateAnimStack(None) is False and d.RemoveAnimStack(None) is False
    names = ekz.EkzStringArray()
    mine = ekz.EkzString("kept")
    names.Add(mine)
    d.FillAnimStackNameArray(names)
    assert str(mine) == "kept"
    assert [str(n) for n in names] == ["Take1", "Take2"]
    stack = d.GetMember(ekz.EkzAnimStack.ClassId, 0)
    assert d.RemoveAnimStack("Take1") and ekz.isdeleted(stack)
    assert not d.RemoveAnimStack("Take1")
    d.FillAnimStackNameArray(names)
    assert [str(n) for n in names] == ["Take2"]
    with pytest.raises(IndexError, match="sequence index out of range"):
        names[1]


def test_document_info_members_and_replacement(mgr):
    d = ekz.EkzDocument.Create(mgr, "Doc")
    info = d.GetDocumentInfo()
    assert isinstance(info, ekz.EkzDocumentInfo)
    info.mTitle = "Title"
    title = info.mTitle
    assert str(title) == "Title" and title is info.mTitle
    # A view of the member itself: changing it changes the metadata.
    title.Swap(ekz.EkzString("Other"))
    assert str(info.mTitle) == "Other"
    with pytest.raises(TypeError):
        info.mTitle = None
    assert isinstance(info.Original_DateTime_GMT, ekz.EkzPropertyDateTime)
    assert info.Original_DateTime_GMT is info.Original_DateTime_GMT
    assert info.LastSavedUrl.GetName() == "DocumentUrl" and info.Url.GetName() == "SrcDocumentUrl"
    assert info.Original_FileName.IsValid() and info.LastSaved.GetName() == "LastSaved"
    thumb = ekz.EkzThumbnail.Create(mgr, "Thumb")
    info.SetSceneThumbnail(thumb)
    assert info.GetSceneThumbnail() == thumb
    info.Clear()
    assert str(info.mTitle) == "" and info.GetSceneThumbnail() is None and not ekz.isdeleted(thumb)
    fresh = ekz.EkzDocumentInfo.Create(mgr, "Fresh")
    d.SetDocumentInfo(fresh)
    assert ekz.isdeleted(info) and d.GetDocumentInfo() == fresh
    fresh.mTitle = "Fresh"
    views = [fresh.mTitle, fresh.Url, fresh.LastSaved_DateTime_GMT]
    d.Clear()
    assert ekz.isdeleted(fresh) and d.GetDocumentInfo() is None
    # The member views went with their object: reading one raises instead of reading freed memory.
    assert all(ekz.isdeleted(v) for v in views)
    with pytest.raises(RuntimeError):
        str(views[0])


def test_collections_plain_and_exclusive(mgr):
    plain = ekz.EkzCollection.Create(mgr, "Plain")
    assert plain.GetMemberCount() == 0 and plain.GetMember() is None
    one = ekz.EkzCollectionExclusive.Create(mgr, "One")
    other = ekz.EkzCollectionExclusive.Create(mgr, "Other")
    n = Node.Create(mgr, "n")
    assert one.AddMember(n) and not one.AddMember(n) and not other.AddMember(n)
    assert plain.AddMember(n) and not plain.AddMember(None)
    # The collection's own implementation, asked through the class, skips the exclusivity test.
    assert ekz.EkzCollection.AddMember(other, n)
    plain.SetSelectedAll(True)
    assert n.GetSelected()
    assert plain.RemoveMember(n) and not plain.RemoveMember(n) and not ekz.isdeleted(n)
    assert plain.AddMember(n)
    plain.Clear()
    assert plain.GetMemberCount() == 0 and not ekz.isdeleted(n)
    assert plain.GetMember(Node.ClassId, 0) is None
    with pytest.raises(TypeError):
        plain.GetMemberCount(None)


def test_scene_lists_and_refusals(mgr):
    s = ekz.EkzScene.Create(mgr, "Scene")
    root = s.GetRootNode()
    assert s.FindNodeByName("RootNode") == root and s.FindNodeByName("rootnode") is None
    assert s.GetNode(s.GetNodeCount()) is None and s.GetPose(-1) is None and s.GetCharacter(0) is None
    assert not s.RemovePose(-1) and not s.AddNode(None) and not s.RemoveNode(None)
    assert s.GetMemberCount() >= 3 and s.IsMember(root)
    assert s.GetMaterial(None) is None and s.GetTexture(None) is None
    mat = ekz.EkzSurfaceMaterial.Create(s, "Mat")
    assert s.GetMaterial("Mat") == mat and s.GetMaterialCount() == 1
    mats = ekz.EkzSurfaceMaterialArray()
    s.FillMaterialArray(mats)
    assert list(mats) == [mat]
    with pytest.raises(TypeError):
        s.FillMaterialArray(None)
    lo, hi, mid = ekz.EkzVector4(), ekz.EkzVector4(), ekz.EkzVector4()
    assert not s.ComputeBoundingBoxMinMaxCenter(lo, hi, mid)
    with pytest.raises(TypeError):
        s.ComputeBoundingBoxMinMaxCenter(lo, None, mid)
    assert s.CreateCharacter("C0") == 0 and s.CreateCharacter("C1") == 1
    first = s.GetCharacter(0)
    s.DestroyCharacter(5)
    assert s.GetCharacterCount() == 2
    s.DestroyCharacter(0)
    assert ekz.isdeleted(first) and s.GetCharacterCount() == 1
    assert s.CreateCharacterPose("P") == 0 and isinstance(s.GetCharacterPose(0), ekz.EkzCharacterPose)
    assert s.CreateControlSetPlug("Plug") == 0 and s.GetControlSetPlugCount() == 1
    s.DestroyControlSetPlug(0)
    assert s.GetControlSetPlugCount() == 0


def test_scene_clear_keeps_root_and_settings_and_deletes_the_rest(mgr):
    s = ekz.EkzScene.Create(mgr, "Scene")
    root = s.GetRootNode()
    light = s.GlobalLightSettings()
    child = Node.Create(s, "child")
    root.AddChild(child)
    info = s.GetSceneInfo()
    s.Clear()
    assert ekz.isdeleted(child) and ekz.isdeleted(info) and not ekz.isdeleted(root)
    assert s.GetRootNode() == root and s.GetSceneInfo() is None
    assert isinstance(s.GetGlobalSettings(), ekz.EkzGlobalSettings)
    assert isinstance(light, ekz.EkzGlobalLightSettings)
    s.SetSceneInfo(ekz.EkzDocumentInfo.Create(mgr, "Info"))
    kept = s.GetSceneInfo()
    s.SetSceneInfo(None)
    assert ekz.isdeleted(kept) and s.GetSceneInfo() is None
    s.CreateAnimStack("Take")
    stack = s.GetCurrentAnimationStack()
    assert stack.GetName() == "Take"
    s.SetCurrentAnimationStack(None)
    assert s.GetCurrentAnimationStack() == stack
    evaluator = s.GetAnimationEvaluator()
    s.SetAnimationEvaluator(None)
    assert s.GetAnimationEvaluator() is None
    s.SetAnimationEvaluator(evaluator)
    assert s.GetAnimationEvaluator() == evaluator


def test_references_between_documents(mgr):
    a, b, c = (ekz.EkzDocument.Create(mgr, name) for name in "ABC")
    # A reference clone in one document takes its values from the object in another.
    material = ekz.EkzSurfaceMaterial.Create(b, "mat")
    ref = material.Clone(ekz.EkzObject.ECloneType.eReferenceClone, a)
    assert ref.IsAReferenceTo() and ref.GetDocument() == a
    # Found through a member document too.
    sub = ekz.EkzDocument.Create(a, "sub")
    Node.Create(c, "far").Clone(ekz.EkzObject.ECloneType.eReferenceClone, sub)
    # A plain connection is no reference.
    Node.Create(a, "n").ConnectSrcObject(ekz.EkzSurfaceMaterial.Create(c, "linked"))
    docs, objects = ekz.EkzDocumentArray(), ekz.EkzObjectArray()
    assert a.GetReferencedDocuments(docs) == 2 and [d.GetName() for d in docs] == ["B", "C"]
    assert b.GetReferencingDocuments(docs) == 1 and docs[0] == a
    assert a.GetReferencedObjects(b, objects) == 1 and objects[0].GetUniqueID() == material.GetUniqueID()
    assert b.GetReferencingObjects(a, objects) == 1 and objects[0].GetUniqueID() == ref.GetUniqueID()
    assert a.GetReferencedObjects(None, objects) == 0 and objects.GetCount() == 0
    assert b.GetReferencedDocuments(docs) == 0 and docs.GetCount() == 0
    ref.Destroy()
    assert a.GetReferencedDocuments(docs) == 1 and docs[0] == c
    with pytest.raises(TypeError):
        a.GetReferencedDocuments(None)
    a.ConnectVideos()
    assert a.GetMemberCount(ekz.EkzVideo.ClassId) == 0


def test_an_evaluator_or_stack_of_another_scene_is_forgotten_once_destroyed(mgr):
    s, other = ekz.EkzScene.Create(mgr, "S"), ekz.EkzScene.Create(mgr, "Other")
    node = Node.Create(s, "n")
    s.GetRootNode().AddChild(node)
    s.SetAnimationEvaluator(other.GetAnimationEvaluator())
    s.SetCurrentAnimationStack(ekz.EkzAnimStack.Create(other, "Foreign"))
    other.Destroy()
    # Evaluating goes through the scene's evaluator; the scene no longer points at freed memory.
    node.EvaluateGlobalTransform()
    assert s.GetAnimationEvaluator() is None and s.GetCurrentAnimationStack() is None
    s.CreateAnimStack("Own")
    assert s.GetCurrentAnimationStack().GetName() == "Own"


def test_a_nesting_cycle_ends_every_path_walk_each_document_named_once(mgr):
    outer = ekz.EkzDocument.Create(mgr, "A")
    inner = ekz.EkzDocument.Create(outer, "B")
    assert outer.ConnectDstObject(inner)
    assert (str(outer.GetPathToRootDocument()), str(inner.GetPathToRootDocument())) == ("B::A", "A::B")
    path = ekz.EkzDocumentArray()
    outer.GetDocumentPathToRootDocument(path)
    assert [str(path.GetAt(i).GetName()) for i in range(path.GetCount())] == ["B", "A"]
    documents = ekz.EkzDocumentArray()
    assert outer.GetReferencedDocuments(documents) == 0 and inner.GetReferencingDocuments(documents) == 0
