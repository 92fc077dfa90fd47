"""EkzIOSettings as a script sees it: paths, typed options with defaults, enum items, building
options with limits and values, XML option files."""
import os
import struct

import pytest

import ekz

ANIMATION = "Import|IncludeGrp|Animation"
MERGE_MODE = "Import|IncludeGrp|MergeMode"


@pytest.fixture
def ios(mgr):
    return ekz.EkzIOSettings.Create(mgr, "IOSRoot")


def test_create_makes_a_filled_tree_of_its_own_class(mgr):
    tree = ekz.EkzIOSettings.Create(mgr, "Presets")
    assert type(tree) is ekz.EkzIOSettings
    assert tree.GetClassId() == ekz.EkzIOSettings.ClassId
    assert tree.GetName() == "Presets"
    # The root is "IOSRoot" whatever the name; the common groups and the formats' options are in.
    assert tree.GetProperty("IOSRoot") == tree.RootProperty
    assert tree.GetProperty(ANIMATION).IsValid()
    assert tree.GetProperty("Export|AdvOptGrp|Ekz|Animation").IsValid()
    inside = ekz.EkzIOSettings.Create(tree, "inside")
    assert type(inside) is ekz.EkzIOSettings and inside is not tree
    assert ekz.EkzIOSettings.Create(None, "x") is None
    assert ekz.EkzIOSettings.Create.__doc__.splitlines() == [
        "Create(EkzManager, str) -> EkzIOSettings", "Create(EkzObject, str) -> EkzIOSettings"]


def test_no_object_class_keeps_a_create_that_makes_another_class():
    inherited = []
    for name in dir(ekz):
        cls = getattr(ekz, name)
        if not isinstance(cls, type) or not issubclass(cls, ekz.EkzObject) or cls is ekz.EkzObject:
            continue
        if "Create" in dir(cls) and "Create" not in cls.__dict__:
            inherited.append(name)
    assert inherited == []


def test_paths_with_and_without_the_root_name_name_the_same_option(ios):
    assert ios.GetProperty("IOSRoot|" + ANIMATION) == ios.GetProperty(ANIMATION)
    assert ios.GetProperty(ios.GetProperty("Import"), "IncludeGrp|Animation") == ios.GetProperty(ANIMATION)
    for missing in ("Import|includegrp|Animation", "IOSRoot|", "Nothing", ""):
        assert not ios.GetProperty(missing).IsValid(), missing


def test_typed_getters_answer_their_default_for_a_missing_option(ios):
    for default in (True, False):
        assert ios.GetBoolProp("Import|Missing", default) is default
    assert ios.GetIntProp("Import|Missing", -7) == -7
    assert ios.GetDoubleProp("Import|Missing", 2.5) == 2.5
    assert ios.GetStringProp("Import|Missing", "dflt") == ekz.EkzString("dflt")
    assert ios.GetTimeProp("Import|Missing", ekz.EkzTime(42)) == ekz.EkzTime(42)
    ios.SetIntProp("Import|Missing", 3)
    assert ios.GetIntProp("Import|Missing", 9) == 9
    assert ios.SetFlag("Import|Missing", ekz.EkzPropertyFlags.EFlags.eUIHidden, True) is False
    assert ios.GetEnumIndex("Import|Missing", "Add") == -1


def test_setters_write_the_option_and_getters_convert_it(ios):
    ios.SetBoolProp(ANIMATION, False)
    assert ios.GetBoolProp(ANIMATION, True) is False
    ios.SetIntProp(ANIMATION, 1)
    assert ios.GetBoolProp(ANIMATION, False) is True
    assert ios.GetIntProp(ANIMATION, -1) == 1
    assert ios.SetFlag(ANIMATION, ekz.EkzPropertyFlags.EFlags.eUIHidden, True) is True
    assert ios.GetProperty(ANIMATION).GetFlag(ekz.EkzPropertyFlags.EFlags.eUIHidden)


def test_enum_items_are_selected_by_index_or_by_text(ios):
    ios.SetEnumProp(MERGE_MODE, 2)
    assert ios.GetEnumProp(MERGE_MODE, -1) == 2
    assert ios.GetEnumProp(MERGE_MODE, "none") == ekz.EkzString("Update animation")
    ios.SetEnumProp(MERGE_MODE, "ADD")
    assert ios.GetEnumProp(MERGE_MODE, -1) == 0
    ios.SetEnumProp(MERGE_MODE, "no such item")
    assert ios.GetEnumProp(MERGE_MODE, -1) == 0
    assert ios.GetEnumIndex(MERGE_MODE, "ADD") == -1
    assert ios.GetEnumIndex(MERGE_MODE, "Add") == 0
    merge = ios.GetProperty(MERGE_MODE)
    assert ios.GetEnumIndex(merge, "update ANIMATION", True) == 2
    assert ios.IsEnumExist(merge, "add") and not ios.IsEnumExist(merge, "ad")
    ios.SetEnumProp(MERGE_MODE, -1)
    assert ios.GetEnumProp(MERGE_MODE, "nothing") == ekz.EkzString("nothing")


@pytest.mark.parametrize("selected, removed, count, index, text", [
    # An item before the selected one: the selected item stays selected.
    (2, "add", 2, 1, "Update animation"),
    (1, "Add", 2, 0, "Add and update animation"),
    # The selected item itself: index 0.
    (2, "update animation", 2, 0, "Add"),
    (1, "Add and update animation", 2, 0, "Add"),
    # An item after the selected one, or no item at all: nothing moves.
    (0, "Update animation", 2, 0, "Add"),
    (1, "not an item", 3, 1, "Add and update animation"),
])
def test_removing_an_enum_item_keeps_the_selected_item(ios, selected, removed, count, index, text):
    ios.SetEnumProp(MERGE_MODE, selected)
    ios.RemoveEnumPropValue(MERGE_MODE, removed)
    assert ios.GetProperty(MERGE_MODE).GetEnumCount() == count
    assert ios.GetEnumProp(MERGE_MODE, -1) == index
    assert ios.GetEnumProp(MERGE_MODE, "") == ekz.EkzString(text)


def test_emptying_an_enum_removes_every_item(ios):
    ios.SetEnumProp(MERGE_MODE, 2)
    ios.EmptyEnumProp(MERGE_MODE)
    ios.EmptyEnumProp("Import|Missing")
    assert ios.GetProperty(MERGE_MODE).GetEnumCount() == 0
    assert ios.GetEnumProp(MERGE_MODE, -1) == 0


def test_groups_and_options_carry_their_flags(ios):
    group = ios.AddPropertyGroup("Mine", ekz.EkzStringDT, "Mine")
    assert group.IsValid() and ios.GetProperty("Mine") == group
    assert group.GetFlag(ekz.EkzPropertyFlags.EFlags.eUIGroup)
    sub = ios.AddPropertyGroup(group, "Sub", ekz.EkzStringDT, "Sub", False, False, False)
    for flag in ("eUIGroup", "eUIHidden", "eNotSavable", "eUIDisabled"):
        assert sub.GetFlag(getattr(ekz.EkzPropertyFlags.EFlags, flag)), flag
    option = ios.AddProperty(group, "Plain", ekz.EkzBoolDT, "Plain label")
    assert option.GetLabel() == ekz.EkzString("Plain label")
    assert not option.GetFlag(ekz.EkzPropertyFlags.EFlags.eUIGroup)
    assert not option.GetFlag(ekz.EkzPropertyFlags.EFlags.eUIHidden)
    # A group without a data type is a text group, as the tree's own are.
    for untyped in (ios.AddPropertyGroup(group, "Untyped"), ios.AddPropertyGroup("TopUntyped")):
        assert untyped.IsValid() and untyped.GetFlag(ekz.EkzPropertyFlags.EFlags.eUIGroup)
        assert untyped.GetPropertyDataType() == ekz.EkzStringDT
    assert ios.GetProperty("Mine|Untyped").IsValid() and ios.GetProperty("TopUntyped").IsValid()
    # An option does need one: nothing is added.
    assert not ios.AddProperty(group, "UntypedOption").IsValid()
    assert not ios.GetProperty("Mine|UntypedOption").IsValid()


def test_an_option_value_comes_from_a_buffer_of_its_type(ios):
    group = ios.AddPropertyGroup(ios.GetProperty("Import"), "Mine", ekz.EkzStringDT)
    ios.AddProperty(group, "Count", ekz.EkzIntDT, "", struct.pack("i", 12))
    ios.AddProperty(group, "Scale", ekz.EkzDoubleDT, "", bytearray(struct.pack("d", 0.25)))
    ios.AddProperty(group, "Flag", ekz.EkzBoolDT, "", memoryview(b"\x01"))
    ios.AddProperty(group, "None", ekz.EkzIntDT, "", None)
    assert ios.GetIntProp("Import|Mine|Count", 0) == 12
    assert ios.GetDoubleProp("Import|Mine|Scale", 0.0) == 0.25
    assert ios.GetBoolProp("Import|Mine|Flag", False) is True
    assert ios.GetIntProp("Import|Mine|None", 5) == 0


@pytest.mark.parametrize("data_type, value", [
    ("EkzDoubleDT", struct.pack("i", 1)),
    ("EkzIntDT", b"\x01"),
    ("EkzDouble3DT", struct.pack("dd", 1.0, 2.0)),
    ("EkzStringDT", b"text as bytes"),
    ("EkzIntDT", 12345678),
])
def test_a_value_that_cannot_be_read_safely_adds_nothing(ios, data_type, value):
    group = ios.AddPropertyGroup(ios.GetProperty("Import"), "Mine", ekz.EkzStringDT)
    for add in (lambda: ios.AddProperty(group, "Bad", getattr(ekz, data_type), "", value),
                lambda: ios.AddPropertyMinMax(group, "Bad", getattr(ekz, data_type), "", value, 1.0, 2.0)):
        with pytest.raises(ValueError):
            add()
        assert not ios.GetProperty("Import|Mine|Bad").IsValid()


def test_an_omitted_limit_is_no_limit(ios):
    group = ios.AddPropertyGroup(ios.GetProperty("Import"), "Mine", ekz.EkzStringDT)
    only_min = ios.AddPropertyMinMax(group, "OnlyMin", ekz.EkzDoubleDT, "", None, 5.0)
    assert only_min.HasMinLimit() and only_min.GetMinLimit() == 5.0
    assert not only_min.HasMaxLimit()
    only_max = ios.AddPropertyMinMax(group, "OnlyMax", ekz.EkzIntDT, "", None, None, 9)
    assert not only_max.HasMinLimit() and only_max.HasMaxLimit() and only_max.GetMaxLimit() == 9.0
    neither = ios.AddPropertyMinMax(group, "Neither", ekz.EkzDoubleDT)
    assert not neither.HasMinLimit() and not neither.HasMaxLimit()
    with pytest.raises(TypeError):
        ios.AddPropertyMinMax(group, "Text", ekz.EkzDoubleDT, "", None, "5")


def _build_tree(tree, values):
    """A group below the import branch with one option of each type; values set them."""
    group = tree.AddPropertyGroup(tree.GetProperty("Import"), "ScriptGrp", ekz.EkzStringDT, "Script options")
    for name, data_type in (("Flag", ekz.EkzBoolDT), ("Count", ekz.EkzIntDT), ("Scale", ekz.EkzDoubleDT),
                            ("Start", ekz.EkzTimeDT), ("Text", ekz.EkzStringDT), ("Choice", ekz.EkzEnumDT)):
        tree.AddProperty(group, name, data_type, name + " label")
    if values:
        choice = tree.GetProperty("Import|ScriptGrp|Choice")
        for item in ("Low", "Mid", "High"):
            choice.AddEnumValue(item)
        tree.SetBoolProp("Import|ScriptGrp|Flag", True)
        tree.SetIntProp("Import|ScriptGrp|Count", 42)
        tree.SetDoubleProp("Import|ScriptGrp|Scale", 0.125)
        tree.SetTimeProp("Import|ScriptGrp|Start", ekz.EkzTime(141120000 * 2))
        tree.SetStringProp("Import|ScriptGrp|Text", "a <b> & \"c\"")
        tree.SetEnumProp("Import|ScriptGrp|Choice", "mid")
    return group


def _read_back(tree):
    path = "Import|ScriptGrp|"
    choice = tree.GetProperty(path + "Choice")
    return {
        "Flag": tree.GetBoolProp(path + "Flag", False),
        "Count": tree.GetIntProp(path + "Count", -1),
        "Scale": tree.GetDoubleProp(path + "Scale", -1.0),
        "Start": tree.GetTimeProp(path + "Start", ekz.EkzTime(-1)).Get(),
        "Text": str(tree.GetStringProp(path + "Text", "")),
        "Choice": (tree.GetEnumProp(path + "Choice", -1), str(tree.GetEnumProp(path + "Choice", "")),
                   [choice.GetEnumValue(i) for i in range(choice.GetEnumCount())]),
        "labels": [str(tree.GetProperty(path + n).GetLabel()) for n in
                   ("Flag", "Count", "Scale", "Start", "Text", "Choice")],
        "group label": str(tree.GetProperty("Import|ScriptGrp").GetLabel()),
    }


def test_an_option_file_reads_back_into_a_second_tree(mgr, tmp_path):
    first = ekz.EkzIOSettings.Create(mgr, "IOSRoot")
    _build_tree(first, values=True)
    first.SetBoolProp(ANIMATION, False)
    second = ekz.EkzIOSettings.Create(mgr, "IOSRoot")
    _build_tree(second, values=False)
    assert _read_back(second) != _read_back(first)

    path = str(tmp_path / "options.xml")
    assert first.WriteXMLFile(path) is True
    assert second.ReadXMLFile(path) is True
    expected = _read_back(first)
    assert expected["Choice"] == (1, "Mid", ["Low", "Mid", "High"])
    assert expected["Start"] == 141120000 * 2
    assert _read_back(second) == expected
    assert second.GetBoolProp(ANIMATION, True) is False


def test_reading_a_missing_or_broken_file_changes_nothing(ios, tmp_path):
    _build_tree(ios, values=True)
    before = _read_back(ios)
    broken = tmp_path / "broken.xml"
    broken.write_text("<IOSRoot><Import><ScriptGrp><Count dt='Integer' v='1'/>")
    for path in (str(tmp_path / "missing.xml"), str(broken), str(tmp_path)):
        assert ios.ReadXMLFile(path) is False
        assert _read_back(ios) == before
    assert not (tmp_path / "missing.xml").exists()


def test_a_branch_file_holds_that_branch_only(mgr, ios, tmp_path):
    _build_tree(ios, values=True)
    path = tmp_path / "branch.xml"
    assert ios.WriteXmlPropToFile(str(path), "Import") is True
    text = path.read_text()
    assert "<Import " in text and "<ScriptGrp " in text and "<IOSRoot" not in text and "<Export" not in text
    expected = _read_back(ios)
    ios.SetIntProp("Import|ScriptGrp|Count", 0)
    ios.SetBoolProp(ANIMATION, False)
    assert ios.ReadXMLFile(str(path)) is True
    assert _read_back(ios) == expected
    assert ios.GetBoolProp(ANIMATION, False) is True
    # Its root element names the option it applies to, looked up from the root.
    assert ios.WriteXmlPropToFile(str(path), "Import|ScriptGrp") is True
    ios.SetIntProp("Import|ScriptGrp|Count", 0)
    assert ios.ReadXMLFile(str(path)) is True
    assert ios.GetIntProp("Import|ScriptGrp|Count", -1) == 0
    assert ios.WriteXmlPropToFile(str(tmp_path / "none.xml"), "Import|NoSuchGroup") is False
    assert not os.path.exists(tmp_path / "none.xml")
