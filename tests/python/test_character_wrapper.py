"""The character wrapper: slots linked to nodes, input, group tables and their bounds."""
import ekz
import pytest

E = ekz.EkzCharacter
GROUPS = [g for g in E.EGroupId if g != E.EGroupId.eGroupIdCount]


def test_slots_hips_to_head_link_to_skeleton_joints(mgr):
    character = E.Create(mgr, "Hero")
    joints = {}
    for value in range(E.ENodeId.eHips.value, E.ENodeId.eHead.value + 1):
        slot = E.ENodeId(value)
        joints[slot] = ekz.EkzNode.Create(mgr, slot.name)
        link = ekz.EkzCharacterLink()
        link.mNode = joints[slot]
        assert character.SetCharacterLink(slot, link)
    for slot, joint in joints.items():
        out = ekz.EkzCharacterLink()
        assert character.GetCharacterLink(slot, out) and out.mNode == joint
        assert character.GetCharacterLink(slot)
        assert joint.GetCharacterLink(0) == (True, character, 0, slot.value, 0)
    assert len(joints) == 21
    assert not character.GetCharacterLink(E.ENodeId.eLeftThumbA)
    assert not character.SetCharacterLink(E.ENodeId.eNodeIdCount, ekz.EkzCharacterLink())
    untouched = ekz.EkzCharacterLink()
    untouched.mAxisLen = 3.0
    assert not character.GetCharacterLink(E.ENodeId(241), untouched) and untouched.mAxisLen == 3.0
    with pytest.raises(TypeError):
        character.SetCharacterLink(E.ENodeId.eHips, None)
    with pytest.raises(TypeError):
        character.SetCharacterLink(0, ekz.EkzCharacterLink())


def test_filled_link_reads_none_after_its_node_goes(mgr):
    character = E.Create(mgr, "Hero")
    node = ekz.EkzNode.Create(mgr, "hips")
    link = ekz.EkzCharacterLink()
    link.mNode = node
    character.SetCharacterLink(E.ENodeId.eHips, link)
    out = ekz.EkzCharacterLink()
    assert character.GetCharacterLink(E.ENodeId.eHips, out)
    link.mNode = None
    node.Destroy()
    assert out.mNode is None and not character.GetCharacterLink(E.ENodeId.eHips)


def test_input_and_reset(mgr):
    character, source = E.Create(mgr, "a"), E.Create(mgr, "b")
    character.SetInput(E.EInputType.eInputCharacter, source)
    assert character.GetInputType() == E.EInputType.eInputCharacter
    assert character.GetInputObject() == source
    assert character.SourceObject.GetSrcObjectCount() == 1
    character.SetInput(E.EInputType.eInputActor, None)
    assert character.GetInputObject() == source
    with pytest.raises(ValueError):
        character.SourceObject = source.SourceObject
    link = ekz.EkzCharacterLink()
    link.mNode = ekz.EkzNode.Create(mgr, "n")
    character.SetCharacterLink(E.ENodeId.eHips, link)
    character.Reset()
    assert not character.GetCharacterLink(E.ENodeId.eHips)


def test_group_tables_cover_240_slots_and_round_trip():
    assert sum(E.GetCharacterGroupCount(g) for g in GROUPS) == 240
    assert E.GetCharacterGroupCount(E.EGroupId.eGroupRoll) == 56
    seen = set()
    for group in GROUPS:
        for index in range(E.GetCharacterGroupCount(group)):
            slot = E.GetCharacterGroupElementByIndex(group, index)
            seen.add(slot.value)
            assert E.GetCharacterGroupIndexByElement(slot) == (True, group, index)
            name = E.GetCharacterGroupNameByIndex(group, index)
            if name is not None:
                found = E.FindCharacterGroupIndexByName(name, False)
                assert found[0] and E.GetCharacterGroupElementByIndex(found[1], found[2]) == slot
    assert seen == set(range(241)) - {E.ENodeId.eReference.value}
    leaf = E.GetCharacterGroupElementByIndex(E.EGroupId.eGroupRoll, 16)
    assert leaf.value == 201 and E.GetCharacterGroupNameByIndex(E.EGroupId.eGroupRoll, 16) == "LeafLeftUpLegRoll1"
    assert E.GetCharacterGroupVersionByIndex(E.EGroupId.eGroupRoll, 16) == 2016500


@pytest.mark.parametrize("call", [
    lambda: E.GetCharacterGroupCount(E.EGroupId.eGroupIdCount),
    lambda: E.GetCharacterGroupCount(E.EGroupId(-1)),
    lambda: E.GetCharacterGroupElementByIndex(E.EGroupId.eGroupBase, -1),
    lambda: E.GetCharacterGroupElementByIndex(E.EGroupId(2**31 - 1), 0),
    lambda: E.GetCharacterGroupNameByIndex(E.EGroupId.eGroupRoll, 56),
    lambda: E.GetCharacterGroupVersionByIndex(E.EGroupId.eGroupFloorContact, 2**31 - 1),
    lambda: E.GetCharacterGroupNameByIndex(E.EGroupId(-2**31), 0),
])
def test_group_queries_outside_the_tables_raise_index_error(call):
    with pytest.raises(IndexError):
        call()


def test_lookups_by_name_and_id_with_fixed_misses():
    assert E.GetCharacterNodeNameFromNodeId(E.ENodeId.eLeftHip) == (True, b"LeftUpLeg")
    assert E.GetCharacterNodeNameFromNodeId(E.ENodeId.eReference) == (True, b"Reference")
    assert E.GetCharacterNodeNameFromNodeId(E.ENodeId(201)) == (True, b"LeafLeftUpLegRoll1")
    assert E.GetCharacterNodeNameFromNodeId(E.ENodeId(241)) == (False, None)
    assert E.GetCharacterNodeIdFromNodeName("Reference") == (True, E.ENodeId.eReference)
    assert E.GetCharacterNodeIdFromNodeName("nothing") == (False, E.ENodeId.eNodeIdCount)
    assert E.FindCharacterGroupIndexByName("nothing", True) == (False, E.EGroupId.eGroupIdCount, -1)
    assert E.FindCharacterGroupIndexByName("Hips", True) == (True, E.EGroupId.eGroupBase, 0)
    assert E.GetCharacterGroupIndexByElement(E.ENodeId.eReference) == (False, E.EGroupId.eGroupIdCount, -1)
    assert E.GetCharacterGroupVersionByElement(E.ENodeId(-5)) == (False, 0)
    for call in (lambda: E.FindCharacterGroupIndexByName("Hi\0ps", False),
                 lambda: E.GetCharacterNodeIdFromNodeName("Hips\0")):
        with pytest.raises(ValueError):
            call()


# One variable of each handle type, and the variable named apart from its property.
@pytest.mark.parametrize("name, handle_type, property_name", [
    ("Damping", ekz.EkzPropertyDouble1, "Damping"),
    ("RightForeArmExRoll", ekz.EkzPropertyDouble1, "RightForeArmRollEx"),
    ("LeftForeArmRollEx", ekz.EkzPropertyDouble1, "LeftForeArmRollEx"),
    ("VqsVersion", ekz.EkzPropertyDouble1, "VqsVersion"),
    ("LeftElbowKillPitch", ekz.EkzPropertyBool1, "LeftElbowKillPitch"),
    ("WriteReference", ekz.EkzPropertyBool1, "WriteReference"),
    ("ScaleCompensationMode", ekz.EkzPropertyEkzCharacterEOffAutoUser, "ScaleCompensationMode"),
    ("HipsDisplacementDampingMode", ekz.EkzPropertyEkzCharacterEAutoUser, "HipsDisplacementDampingMode"),
    ("ChestTOffset", ekz.EkzPropertyDouble3, "ChestTOffset"),
    ("HandFingerContactMode", ekz.EkzPropertyEkzCharacterEFingerContactMode, "HandFingerContactMode"),
    ("FootFloorPivot", ekz.EkzPropertyEkzCharacterEFloorPivot, "FootFloorPivot"),
    ("ContactBehaviour", ekz.EkzPropertyEkzCharacterEContactBehaviour, "ContactBehaviour"),
    ("FootContactType", ekz.EkzPropertyEkzCharacterEFootContactType, "FootContactType"),
    ("HandContactType", ekz.EkzPropertyEkzCharacterEHandContactType, "HandContactType"),
    ("HipsTranslationMode", ekz.EkzPropertyEkzCharacterEHipsTranslationMode, "HipsTranslationMode"),
    ("Posture", ekz.EkzPropertyEkzCharacterEPostureMode, "Posture"),
    ("RollExtractionMode", ekz.EkzPropertyEkzCharacterERollExtractionMode, "RollExtractionMode"),
    ("PullIterationCount", ekz.EkzPropertyInteger1, "PullIterationCount"),
])
def test_solver_variables_are_typed_handles_on_the_characters_property(mgr, name, handle_type, property_name):
    character = E.Create(mgr, "Hero")
    handle = getattr(character, name)
    assert type(handle) is handle_type and handle.IsValid()
    assert handle.GetName() == property_name and handle.GetEkzObject() == character
    assert getattr(character, name) is handle
    handle.Get()


def test_solver_variable_assignment_redirects_and_the_handle_follows(mgr):
    character, other = E.Create(mgr, "Hero"), E.Create(mgr, "Other")
    character.Damping.Set(0.25)
    weight = character.Weight
    character.Weight = character.Damping
    assert character.Weight is weight and weight.GetName() == "Damping" and weight.Get() == 0.25
    # Assigned before any read, a variable still takes its own object's handle only.
    fresh = E.Create(mgr, "Fresh")
    fresh.Stabilization = fresh.Damping
    assert fresh.Stabilization.GetName() == "Damping"
    stabilization = character.Stabilization
    for value, error in ((None, TypeError), (0.5, TypeError), (character.Active, TypeError),
                         (other.Stabilization, ValueError)):
        with pytest.raises(error):
            character.Stabilization = value
        assert character.Stabilization is stabilization and stabilization.GetName() == "Stabilization"
    with pytest.raises(TypeError, match="float cannot be converted to ekz.EkzPropertyDouble1"):
        character.Damping = 1.0
    with pytest.raises(AttributeError):
        del character.Stabilization
    assert character.Stabilization.GetName() == "Stabilization"
    # Names outside the table stay ordinary attributes.
    character.note = 3
    assert character.note == 3
    del character.note
    with pytest.raises(AttributeError):
        character.NoSuchProperty
    for call in (lambda: character.__getattr__(None), lambda: character.__setattr__(5, character.Damping),
                 lambda: character.__delattr__(b"Damping")):
        with pytest.raises(TypeError):
            call()


def test_solver_handle_keeps_its_character_object_and_reports_deleted_with_it(mgr):
    import gc
    import weakref
    character = E.Create(mgr, "Hero")
    handles = [character.Damping, character.LeftArmRollMode, character.Posture]
    alive = weakref.ref(character)
    del character
    gc.collect()
    assert alive() is not None and alive().Damping is handles[0]
    handles[0].GetEkzObject().Destroy()
    for handle in handles:
        with pytest.raises(RuntimeError):
            handle.Get()
