"""EkzProperty as a script sees it: values, creation, trees, flags, limits, enum items, connections,
and handles whose page is gone."""
import pytest

import ekz
from freshpython import run_fresh

P = ekz.EkzProperty
Flags = ekz.EkzPropertyFlags
Obj = ekz.EkzObject


@pytest.fixture
def obj(mgr):
    return Obj.Create(mgr, "owner")


def test_a_default_handle_is_invalid_and_answers_neutrally(obj):
    p = P()
    assert not p.IsValid() and not p.IsRoot()
    assert p == 0 and not (p != 0) and p != 1 and not (p == True)
    assert p.GetName() == "" and isinstance(p.GetName(), ekz.EkzString)
    assert p.Set(1.0) is False
    assert p.GetEkzObject() is None
    assert not p.GetParent().IsValid() and not p.GetChild().IsValid() and not p.Find("x").IsValid()
    assert p.GetEnumValue(0) == "" and p.GetEnumCount() == 0 and p.AddEnumValue("a") == -1
    assert p.GetSrcObjectCount() == 0 and p.GetSrcObject() is None
    assert p.ConnectSrcObject(obj) is False
    assert obj.RootProperty.ConnectSrcProperty(P()) is False
    assert p.GetPropertyDataType().GetType() == ekz.EEkzType.eEkzUndefined
    assert p.GetMinLimit() == 0.0 and not p.HasMinLimit()
    p.Destroy()
    p.DestroyRecursively()
    assert not p.IsValid()


def test_handles_of_one_property_compare_equal(obj):
    made = P.Create(obj, ekz.EkzDoubleDT, "Weight")
    found = obj.FindProperty("Weight")
    typed = ekz.EkzPropertyDouble1(found)
    assert made == found and typed == made and P(typed) == made
    assert made is not found
    assert made != obj.RootProperty and made == 1
    assert (made == "Weight") is False and (made != None) is True
    with pytest.raises(TypeError):
        hash(made)


@pytest.mark.parametrize("value, stored", [(3, 3), (True, 1), (2.7, 2), (-2.7, -2)])
def test_an_int_property_takes_numbers_through_the_float_overload(obj, value, stored):
    p = P.Create(obj, ekz.EkzIntDT, "Count")
    assert p.Set(value)
    assert ekz.EkzPropertyInteger1(p).Get() == stored


def test_set_picks_the_overload_by_the_value(obj):
    text = P.Create(obj, ekz.EkzStringDT, "Text")
    assert text.Set("abc") and ekz.EkzPropertyString(text).Get() == "abc"
    assert text.Set(ekz.EkzString("def")) and ekz.EkzPropertyString(text).Get() == "def"
    for refused in (ekz.EkzDouble2(1, 2), ekz.EkzVector4(), b"x", None, ekz.EkzBlob()):
        with pytest.raises(TypeError, match="Set"):
            text.Set(refused)
    vec = P.Create(obj, ekz.EkzDouble3DT, "Vec")
    assert vec.Set(ekz.EkzDouble3(1, 2, 3))
    assert vec.Set(ekz.EkzAMatrix()) is False
    assert list(ekz.EkzPropertyDouble3(vec).Get()) == [1, 2, 3]
    # A colour and a quaternion hand four components; the property keeps three.
    assert vec.Set(ekz.EkzColor(0.5, 0.25, 0.125, 1))
    assert list(ekz.EkzPropertyDouble3(vec).Get()) == [0.5, 0.25, 0.125]
    assert vec.Set(ekz.EkzQuaternion(4, 5, 6, 7))
    assert list(ekz.EkzPropertyDouble3(vec).Get()) == [4, 5, 6]
    with pytest.raises(TypeError):
        vec.Set(ekz.EkzObject.ECloneType.eDeepClone)


def test_setting_the_inherited_value_goes_back_to_inheriting(mgr):
    size = ekz.EkzNull.Create(mgr, "n").FindProperty("Size")
    default = ekz.EkzPropertyDouble1(size).Get()
    assert not size.Modified() and P.HasDefaultValue(size)
    assert size.Set(default) is False and not size.Modified()
    assert size.Set(default + 1) and size.Modified() and not P.HasDefaultValue(size)
    assert size.Set(default) and not size.Modified()


def test_create_finds_an_existing_name_unless_told_not_to(obj):
    first = P.Create(obj, ekz.EkzDoubleDT, "Twice")
    assert P.Create(obj, ekz.EkzIntDT, "Twice") == first
    other = P.Create(obj, ekz.EkzDoubleDT, "Twice", "", False)
    assert other.IsValid() and other != first and other.GetName() == "Twice"
    assert not P.Create(obj, ekz.EkzDataType(), "NoType").IsValid()
    assert not obj.FindProperty("NoType").IsValid()
    assert not P.Create(None, ekz.EkzDoubleDT, "x").IsValid()
    assert not P.Create(P(), ekz.EkzDoubleDT, "x").IsValid()
    assert not P.Create(obj, ekz.EkzDoubleDT, None).IsValid()
    with pytest.raises(TypeError):
        P.Create(None, ekz.EkzDoubleDT)
    labelled = P.Create(obj, ekz.EkzDoubleDT, "Labelled", "The label")
    assert labelled.GetLabel() == "The label"
    assert P.Create(obj, ekz.EkzDoubleDT, "Bare").GetLabel() == "Bare"
    assert P.Create(obj, ekz.EkzDoubleDT, "Bare").GetLabel(False) == ""


def test_create_from_copies_the_description_not_the_value(mgr, obj):
    model = P.Create(obj, ekz.EkzDoubleDT, "Model", "Label")
    model.SetLimits(-1.0, 1.0)
    model.ModifyFlag(Flags.EFlags.eAnimatable, True)
    model.Set(0.5)
    other = Obj.Create(mgr, "other")
    made = P.CreateFrom(other, model)
    assert made.GetName() == "Model" and made.GetLabel(False) == "Label"
    assert made.GetMinLimit() == -1.0 and made.GetMaxLimit() == 1.0
    assert made.GetFlag(Flags.EFlags.eAnimatable)
    assert ekz.EkzPropertyDouble1(made).Get() == 0.0
    assert P.CreateFrom(other, model) == made
    assert not P.CreateFrom(None, model).IsValid()
    child = P.CreateFrom(made, model)
    assert child.GetParent() == made


def test_the_property_tree(obj):
    compound = P.Create(obj, ekz.EkzCompoundDT, "Compound")
    a = P.Create(compound, ekz.EkzDoubleDT, "A")
    b = P.Create(compound, ekz.EkzDoubleDT, "B")
    leaf = P.Create(a, ekz.EkzIntDT, "Leaf")
    root = obj.RootProperty
    assert root.IsRoot() and not compound.IsRoot()
    assert a.GetParent() == compound and compound.GetChild() == a and a.GetSibling() == b
    assert not b.GetSibling().IsValid() and not leaf.GetChild().IsValid()
    assert a.IsChildOf(compound) and not leaf.IsChildOf(compound)
    assert leaf.IsDescendentOf(compound) and leaf.IsDescendentOf(root) and not compound.IsDescendentOf(a)
    assert leaf.GetHierarchicalName() == "Compound|A|Leaf"
    assert root.FindHierarchical("Compound|A|Leaf") == leaf
    assert root.FindHierarchical("Compound|A|Leaf", ekz.EkzIntDT) == leaf
    assert not root.FindHierarchical("Compound|A|Leaf", ekz.EkzDoubleDT).IsValid()
    assert not root.FindHierarchical("Compound|Leaf").IsValid()
    assert compound.Find("b", False) == b and not compound.Find("b").IsValid()
    assert compound.Find("B", ekz.EkzDoubleDT) == b and not compound.Find("B", ekz.EkzIntDT).IsValid()
    walked = []
    p = compound.GetFirstDescendent()
    while p.IsValid() and len(walked) < 10:
        walked.append(str(p.GetName()))
        p = compound.GetNextDescendent(p)
    # Descendants come in id order: B was made before Leaf.
    assert walked == ["A", "B", "Leaf"]
    assert not compound.GetNextDescendent(P()).IsValid()
    assert leaf.GetEkzObject() is obj
    root.BeginCreateOrFindProperty()
    root.BeginCreateOrFindProperty()
    indexed = P.Create(obj, ekz.EkzIntDT, "Indexed")
    assert root.Find("Indexed") == indexed
    root.EndCreateOrFindProperty()
    root.EndCreateOrFindProperty()
    assert obj.FindProperty("Indexed") == indexed


def test_destroy_invalidates_only_the_handle_it_was_called_on(obj):
    p = P.Create(obj, ekz.EkzDoubleDT, "Gone")
    copy = P(p)
    p.Destroy()
    assert not p.IsValid()
    # The copy still names the old page and id.
    assert copy.IsValid() and copy != p and not obj.FindProperty("Gone").IsValid()
    assert not ekz.isdeleted(copy) and copy.GetName() == ""
    compound = P.Create(obj, ekz.EkzCompoundDT, "Tree")
    P.Create(compound, ekz.EkzDoubleDT, "Leaf")
    compound.DestroyRecursively()
    assert not obj.FindProperty("Tree").IsValid() and not obj.FindPropertyHierarchical("Tree|Leaf").IsValid()


def test_destroying_a_root_property_changes_nothing(mgr, obj):
    P.Create(obj, ekz.EkzDoubleDT, "Kept")
    root = P(obj.RootProperty)
    root.Destroy()
    root.DestroyRecursively()
    obj.RootProperty.Destroy()
    assert root.IsValid() and root.IsRoot()
    assert obj.FindProperty("Kept").IsValid() and obj.GetName() == "owner"
    class_root = obj.GetClassRootProperty()
    if class_root.IsValid():
        class_root.Destroy()
        class_root.DestroyRecursively()
        assert class_root.IsValid()
    second = Obj.Create(mgr, "second")
    assert second.FindProperty("Kept").IsValid() is False and second.GetName() == "second"


def test_flags_and_their_inheritance(obj):
    E = Flags.EFlags
    p = P.Create(obj, ekz.EkzDoubleDT, "Flagged")
    assert not p.GetFlag(E.eHidden)
    assert p.ModifyFlag(E.eHidden, True) is None
    assert p.GetFlag(E.eHidden) and p.ModifiedFlag(E.eHidden)
    assert p.GetFlagInheritType(E.eHidden) is Flags.EInheritType.eOverride
    assert isinstance(p.SetFlagInheritType(E.eHidden, Flags.EInheritType.eInherit), bool)
    assert isinstance(p.GetValueInheritType(), Flags.EInheritType)
    with pytest.raises(TypeError):
        p.GetFlag(32)
    p.SetUserTag(42)
    assert p.GetUserTag() == 42


def test_the_flag_enums():
    table = [("eNone", 0), ("eStatic", 1), ("eAnimatable", 2), ("eAnimated", 4), ("eImported", 8),
             ("eUserDefined", 16), ("eHidden", 32), ("eNotSavable", 64), ("eLockedMember0", 128),
             ("eLockedMember1", 256), ("eLockedMember2", 512), ("eLockedMember3", 1024), ("eLockedAll", 1920),
             ("eMutedMember0", 2048), ("eMutedMember1", 4096), ("eMutedMember2", 8192), ("eMutedMember3", 16384),
             ("eMutedAll", 30720), ("eUIDisabled", 32768), ("eUIGroup", 65536), ("eUIBoolGroup", 131072),
             ("eUIExpanded", 262144), ("eUINoCaption", 524288), ("eUIPanel", 1048576), ("eUILeftLabel", 2097152),
             ("eUIHidden", 4194304), ("eCtrlFlags", 32767), ("eUIFlags", 8355840), ("eAllFlags", 8388607),
             ("eFlagCount", 23)]
    assert [(m.name, m.value) for m in Flags.EFlags] == table
    assert [(m.name, m.value) for m in Flags.EInheritType] == [("eOverride", 0), ("eInherit", 1), ("eDeleted", 2)]
    assert Flags.__doc__ == "EkzPropertyFlags()\nEkzPropertyFlags(EkzPropertyFlags)"
    Flags(Flags())


def test_limits_are_kept_in_the_propertys_type(obj):
    p = P.Create(obj, ekz.EkzIntDT, "Limited")
    assert p.SupportSetLimitAsDouble()
    assert p.SetLimits(-2.5, 7.9)
    assert p.HasMinLimit() and p.HasMaxLimit()
    assert (p.GetMinLimit(), p.GetMaxLimit()) == (-2.0, 7.0)
    text = P.Create(obj, ekz.EkzStringDT, "Unlimited")
    assert not text.SupportSetLimitAsDouble() and not text.SetMinLimit(1.0) and not text.HasMinLimit()


def test_enum_items(obj):
    p = P.Create(obj, ekz.EkzEnumDT, "Choice")
    assert [p.AddEnumValue(n) for n in ("a", "b", "c")] == [0, 1, 2]
    assert p.AddEnumValue("a") == -1 and p.AddEnumValue(None) == -1
    p.InsertEnumValue(1, "ä")
    p.SetEnumValue(3, "z")
    p.RemoveEnumValue(0)
    p.InsertEnumValue(0, None)
    p.SetEnumValue(0, None)
    assert [p.GetEnumValue(i) for i in range(p.GetEnumCount())] == ["ä", "b", "z"]
    assert p.GetEnumValue(3) is None and p.GetEnumValue(-1) is None
    assert P.Create(obj, ekz.EkzDoubleDT, "NotEnum").GetEnumValue(0) is None


def test_copy_and_compare_values(obj):
    a = P.Create(obj, ekz.EkzDoubleDT, "A")
    b = P.Create(obj, ekz.EkzDoubleDT, "B")
    text = P.Create(obj, ekz.EkzStringDT, "Text")
    a.Set(4.0)
    assert not b.CompareValue(a)
    assert b.CopyValue(a) and b.CompareValue(a) and ekz.EkzPropertyDouble1(b).Get() == 4.0
    assert text.CopyValue(a) is False


def test_connections_between_properties_and_objects(mgr, obj):
    C = ekz.EkzConnection.EType
    src = P.Create(obj, ekz.EkzDoubleDT, "Src")
    dst = P.Create(obj, ekz.EkzDoubleDT, "Dst")
    a, b = Obj.Create(mgr, "a"), Obj.Create(mgr, "b")
    assert dst.ConnectSrcProperty(src) and dst.IsConnectedSrcProperty(src) and src.IsConnectedDstProperty(dst)
    assert dst.GetSrcPropertyCount() == 1 and dst.GetSrcProperty() == src and src.GetDstProperty(0) == dst
    assert dst.FindSrcProperty("Src") == src and not dst.FindSrcProperty("Src", 1).IsValid()
    assert not dst.GetSrcProperty(1).IsValid() and not dst.FindSrcProperty(None).IsValid()
    assert dst.GetSrcObjectCount() == 0
    assert dst.ConnectSrcObject(a) and dst.ConnectSrcObject(b, C.eDefault)
    assert dst.ConnectSrcObject(None) is False
    assert dst.GetSrcObjectCount() == 2 and [dst.GetSrcObject(i) for i in range(3)] == [a, b, None]
    assert dst.FindSrcObject("b") is b and dst.FindSrcObject("a", 1) is None
    assert a.GetDstPropertyCount() == 1 and a.GetDstProperty() == dst
    assert dst.IsConnectedSrcObject(a) and dst.DisconnectSrcObject(a) and not dst.IsConnectedSrcObject(a)
    assert src.ConnectDstObject(a) and src.GetDstObject() is a and src.FindDstObject("a") is a
    assert src.DisconnectAllDstObject() and src.GetDstObjectCount() == 0
    assert dst.DisconnectSrcProperty(src) and not dst.IsConnectedSrcProperty(src)
    assert dst.DisconnectAllSrcObject() and dst.GetSrcObjectCount() == 0
    dst.ClearConnectCache()
    with pytest.raises(TypeError):
        dst.ConnectSrcObject(a, 6)


def test_stale_handles_are_deleted_objects():
    # Each form a handle comes in: found, made, stepped to, copied, typed, member, class root.
    out = run_fresh("""
        import ekz
        m = ekz.EkzManager.Create()
        o = ekz.EkzObject.Create(m, "o")
        made = ekz.EkzProperty.Create(o, ekz.EkzCompoundDT, "C")
        child = ekz.EkzProperty.Create(made, ekz.EkzDoubleDT, "D")
        handles = [made, o.FindProperty("C"), child.GetParent(), ekz.EkzProperty(made),
                   ekz.EkzPropertyDouble3(child), o.RootProperty, o.GetFirstProperty()]
        keep = ekz.EkzObject.Create(m, "keep")
        kept = ekz.EkzProperty.Create(keep, ekz.EkzDoubleDT, "K")
        print(any(ekz.isdeleted(h) for h in handles))
        o.Destroy()
        print(all(ekz.isdeleted(h) for h in handles), ekz.isdeleted(kept))
        for h in handles:
            for call in (h.IsValid, h.GetName, h.GetEkzObject, h.GetPropertyDataType, lambda: h.Set(1.0),
                         lambda: kept.ConnectSrcProperty(h), lambda: ekz.EkzProperty(h)):
                try:
                    call()
                    print("answered")
                except RuntimeError:
                    pass
        root = keep.GetClassRootProperty()
        m.Destroy()
        print(ekz.isdeleted(kept), ekz.isdeleted(root))
        try:
            kept.GetName()
        except RuntimeError:
            print("raised")
    """)
    assert out == ["False", "True", "False", "True", "True", "raised"]


def test_a_stale_handle_of_another_manager_is_refused():
    out = run_fresh("""
        import ekz
        m1, m2 = ekz.EkzManager.Create(), ekz.EkzManager.Create()
        node = ekz.EkzObject.Create(m1, "n")
        handle = ekz.EkzPropertyDouble1(ekz.EkzProperty.Create(node, ekz.EkzDoubleDT, "W"))
        target = ekz.EkzObject.Create(m2, "t")
        m1.Destroy()
        print(ekz.isdeleted(node), ekz.isdeleted(handle))
        try:
            target.RootProperty.ConnectSrcProperty(handle)
        except RuntimeError:
            print("refused")
        try:
            handle.Get()
        except RuntimeError:
            print("refused")
        print(target.GetSrcPropertyCount())
        m2.Destroy()
    """)
    assert out == ["True", "True", "refused", "refused", "0"]


def test_curve_access_takes_a_layer_or_a_stack(mgr):
    scene = ekz.EkzScene.Create(mgr, "s")
    stack = ekz.EkzAnimStack.Create(scene, "stack")
    layer = ekz.EkzAnimLayer.Create(stack, "layer")
    size = ekz.EkzNull.Create(scene, "n").FindProperty("Size")
    assert size.GetCurveNode(None) is None and size.GetCurveNode(None, True) is None
    assert size.GetCurveNode(layer) is None and size.GetCurve(layer) is None
    assert size.GetCurve(None, "X", True) is None and size.GetCurve(layer, None, "X", True) is None
    assert size.CreateCurveNode(None) is None and P().GetCurve(layer, True) is None
    assert P.GetCurve.__doc__ == (
        "GetCurve(self, EkzAnimLayer, bool = False) -> EkzAnimCurve\n"
        "GetCurve(self, EkzAnimLayer, str, bool = False) -> EkzAnimCurve\n"
        "GetCurve(self, EkzAnimLayer, str, str, bool = False) -> EkzAnimCurve")
    assert P.GetCurveNode.__doc__ == (
        "GetCurveNode(self, EkzAnimLayer, bool = False) -> EkzAnimCurveNode\n"
        "GetCurveNode(self, EkzAnimStack, bool = False) -> EkzAnimCurveNode")
    with pytest.raises(TypeError):
        size.GetCurve(stack)


METHODS = [
    "AddEnumValue", "BeginCreateOrFindProperty", "ClearConnectCache", "CompareValue", "ConnectDstObject",
    "ConnectDstProperty", "ConnectSrcObject", "ConnectSrcProperty", "CopyValue", "Create", "CreateCurveNode",
    "CreateFrom", "Destroy", "DestroyRecursively", "DisconnectAllDstObject", "DisconnectAllSrcObject",
    "DisconnectDstObject", "DisconnectDstProperty", "DisconnectSrcObject", "DisconnectSrcProperty",
    "EndCreateOrFindProperty", "Find", "FindDstObject", "FindDstProperty", "FindHierarchical", "FindSrcObject",
    "FindSrcProperty", "GetChild", "GetCurve", "GetCurveNode", "GetDstObject", "GetDstObjectCount", "GetDstProperty",
    "GetDstPropertyCount", "GetEkzObject", "GetEnumCount", "GetEnumValue", "GetFirstDescendent", "GetFlag",
    "GetFlagInheritType", "GetHierarchicalName", "GetLabel", "GetMaxLimit", "GetMinLimit", "GetName",
    "GetNextDescendent", "GetParent", "GetPropertyDataType", "GetSibling", "GetSrcObject", "GetSrcObjectCount",
    "GetSrcProperty", "GetSrcPropertyCount", "GetUserTag", "GetValueInheritType", "HasDefaultValue", "HasMaxLimit",
    "HasMinLimit", "InsertEnumValue", "IsChildOf", "IsConnectedDstObject", "IsConnectedDstProperty",
    "IsConnectedSrcObject", "IsConnectedSrcProperty", "IsDescendentOf", "IsRoot", "IsValid", "Modified",
    "ModifiedFlag", "ModifyFlag", "RemoveEnumValue", "Set", "SetEnumValue", "SetFlagInheritType", "SetLabel",
    "SetLimits", "SetMaxLimit", "SetMinLimit", "SetUserTag", "SetValueInheritType", "SupportSetLimitAsDouble",
]


def test_the_property_class_has_its_81_methods():
    assert len(METHODS) == 81
    assert [n for n in dir(P) if not n.startswith("_")] == METHODS
    assert P.__bases__ == (ekz.wrapper,) or P.__bases__ == (ekz.simplewrapper,)


def test_class_root_handles_go_with_the_last_object_of_their_class():
    out = run_fresh("""
        import ekz
        m = ekz.EkzManager.Create()
        first = ekz.EkzNull.Create(m, "first")
        root = first.GetClassRootProperty()
        size = root.Find("Size")
        print(size.IsValid(), ekz.EkzPropertyDouble1(size).Get() > 0)
        first.Destroy()
        print(ekz.isdeleted(root), ekz.isdeleted(size))
        second = ekz.EkzNull.Create(m, "second")
        print(second.FindProperty("Size").IsValid(), second.GetClassRootProperty().Find("Size").IsValid())
        m.Destroy()
    """)
    assert out == ["True", "True", "True", "True", "True", "True"]
