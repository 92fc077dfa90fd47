"""The character wrapper: slots linked to nodes, input, group tables and their bounds."""
import ekz
import pytest

E = ekz.EkzCharacter
GROUPS = [g for g in E.EGroupId if g != E.EGroupId.eGroupIdCount]

# The character's property variables by handle class.
PROPERTY_VARIABLES = {
    "EkzPropertyDouble1": [
        "AnkleDisplacementDamping", "AnkleHeightCompensation", "AnkleProximityCompensation",
        "AnkleStabilizationAngularPerimeter", "AnkleStabilizationDamping", "AnkleStabilizationFloorProximity",
        "AnkleStabilizationPerimeter", "AnkleStabilizationRecoveryTime", "AnkleStabilizationTime",
        "ChestReduction", "CollarReduction", "CollarStiffnessX", "CollarStiffnessY", "CollarStiffnessZ",
        "CtrlChestPullLeftHand", "CtrlChestPullRightHand", "CtrlEnforceGravity", "CtrlNeckStiffness",
        "CtrlPullHead", "CtrlPullLeftElbow", "CtrlPullLeftFingerBase", "CtrlPullLeftFoot", "CtrlPullLeftHand",
        "CtrlPullLeftKnee", "CtrlPullLeftToeBase", "CtrlPullRightElbow", "CtrlPullRightFingerBase",
        "CtrlPullRightFoot", "CtrlPullRightHand", "CtrlPullRightKnee", "CtrlPullRightToeBase",
        "CtrlResistChestOrientation", "CtrlResistChestPosition", "CtrlResistCompressionFactorLeftElbow",
        "CtrlResistCompressionFactorLeftKnee", "CtrlResistCompressionFactorRightElbow",
        "CtrlResistCompressionFactorRightKnee", "CtrlResistHipsOrientation", "CtrlResistHipsPosition",
        "CtrlResistLeftCollar", "CtrlResistLeftElbow", "CtrlResistLeftKnee",
        "CtrlResistMaximumExtensionLeftElbow", "CtrlResistMaximumExtensionLeftKnee",
        "CtrlResistMaximumExtensionRightElbow", "CtrlResistMaximumExtensionRightKnee",
        "CtrlResistRightCollar", "CtrlResistRightElbow", "CtrlResistRightKnee", "CtrlSpineStiffness",
        "Damping", "DisplacementDamping", "DisplacementMemory", "ExtraCollarRatio", "FootBackToAnkle",
        "FootBottomToAnkle", "FootContactSize", "FootContactStiffness", "FootFingerContactRollStiffness",
        "FootFrontToMiddle", "FootInToAnkle", "FootMiddleToAnkle", "FootOutToAnkle", "HandBackToWrist",
        "HandBottomToWrist", "HandContactSize", "HandContactStiffness", "HandFingerContactRollStiffness",
        "HandFrontToMiddle", "HandInToWrist", "HandMiddleToWrist", "HandOutToWrist", "HeadReduction",
        "HipsDisplacementDamping", "HipsHeightCompensation", "LeftArmMaxExtensionAngle", "LeftArmRoll",
        "LeftArmRollEx", "LeftFootExtraFingerTip", "LeftFootIndexTip", "LeftFootMiddleTip",
        "LeftFootPinkyTip", "LeftFootRingTip", "LeftFootThumbTip", "LeftForeArmRoll", "LeftForeArmRollEx",
        "LeftHandExtraFingerTip", "LeftHandIndexTip", "LeftHandMiddleTip", "LeftHandPinkyTip",
        "LeftHandRingTip", "LeftHandThumbTip", "LeftLegMaxExtensionAngle", "LeftLegRoll", "LeftLegRollEx",
        "LeftUpLegRoll", "LeftUpLegRollEx", "MassCenterCompensation", "NeckReduction", "OrientationDamping",
        "ReachActorChest", "ReachActorChestRotation", "ReachActorHead", "ReachActorHeadRotation",
        "ReachActorLeftAnkle", "ReachActorLeftAnkleRotation", "ReachActorLeftElbow",
        "ReachActorLeftFingerBase", "ReachActorLeftFingerBaseRotation", "ReachActorLeftKnee",
        "ReachActorLeftToesBase", "ReachActorLeftToesBaseRotation", "ReachActorLeftWrist",
        "ReachActorLeftWristRotation", "ReachActorLowerChestRotation", "ReachActorRightAnkle",
        "ReachActorRightAnkleRotation", "ReachActorRightElbow", "ReachActorRightFingerBase",
        "ReachActorRightFingerBaseRotation", "ReachActorRightKnee", "ReachActorRightToesBase",
        "ReachActorRightToesBaseRotation", "ReachActorRightWrist", "ReachActorRightWristRotation",
        "RealisticShoulder", "RightArmMaxExtensionAngle", "RightArmRoll", "RightArmRollEx",
        "RightFootExtraFingerTip", "RightFootIndexTip", "RightFootMiddleTip", "RightFootPinkyTip",
        "RightFootRingTip", "RightFootThumbTip", "RightForeArmExRoll", "RightForeArmRoll",
        "RightHandExtraFingerTip", "RightHandIndexTip", "RightHandMiddleTip", "RightHandPinkyTip",
        "RightHandRingTip", "RightHandThumbTip", "RightLegMaxExtensionAngle", "RightLegRoll",
        "RightLegRollEx", "RightUpLegRoll", "RightUpLegRollEx", "ScaleCompensation", "ShoulderCorrection",
        "SnSNeckFreedom", "SnSReachChestEnd", "SnSReachHead", "SnSReachLeftAnkle", "SnSReachLeftWrist",
        "SnSReachRightAnkle", "SnSReachRightWrist", "SnSScaleArmsAndLegs", "SnSScaleNeck", "SnSScaleSpine",
        "SnSScaleSpineChildren", "SnSSpineFreedom", "Stabilization", "StretchStartArmsAndLegs",
        "StretchStopArmsAndLegs", "VqsVersion", "Weight", "WristDisplacementDamping",
    ],
    "EkzPropertyBool1": [
        "Active", "ApplyLimits", "Characterize", "FingerSolving", "FootAutomaticToes", "FootFingerContact",
        "FootFloorContact", "ForceActorSpace", "HandAutomaticFingers", "HandFingerContact",
        "HandFloorContact", "LeftArmRollExMode", "LeftArmRollMode", "LeftElbowKillPitch",
        "LeftForeArmRollExMode", "LeftForeArmRollMode", "LeftKneeKillPitch", "LeftLegRollExMode",
        "LeftLegRollMode", "LeftUpLegRollExMode", "LeftUpLegRollMode", "Lock", "LockPick", "LockXForm",
        "MirrorMode", "RightArmRollExMode", "RightArmRollMode", "RightElbowKillPitch",
        "RightForeArmRollExMode", "RightForeArmRollMode", "RightKneeKillPitch", "RightLegRollExMode",
        "RightLegRollMode", "RightUpLegRollExMode", "RightUpLegRollMode", "SyncMode", "WriteReference",
    ],
    "EkzPropertyEkzCharacterEOffAutoUser": [
        "AnkleHeightCompensationMode", "AnkleProximityCompensationMode",
        "AnkleStabilizationAngularPerimeterMode", "AnkleStabilizationDampingMode",
        "AnkleStabilizationFloorProximityMode", "AnkleStabilizationRecoveryTimeMode",
        "DisplacementDampingMode", "HipsHeightCompensationMode", "OrientationDampingMode",
        "ScaleCompensationMode",
    ],
    "EkzPropertyEkzCharacterEAutoUser": [
        "AnkleDisplacementDampingMode", "AnkleStabilizationPerimeterMode", "AnkleStabilizationTimeMode",
        "DisplacementMemoryMode", "HipsDisplacementDampingMode", "WristDisplacementDampingMode",
    ],
    "EkzPropertyEkzReference": [
        "Actor", "Character", "ControlSet", "DestinationObject", "SourceObject",
    ],
    "EkzPropertyDouble3": [
        "ChestTOffset", "HipsTOffset",
    ],
    "EkzPropertyEkzCharacterEFingerContactMode": [
        "FootFingerContactMode", "HandFingerContactMode",
    ],
    "EkzPropertyEkzCharacterEFloorPivot": [
        "FootFloorPivot", "HandFloorPivot",
    ],
    "EkzPropertyEkzCharacterEContactBehaviour": [
        "ContactBehaviour",
    ],
    "EkzPropertyEkzCharacterEFootContactType": [
        "FootContactType",
    ],
    "EkzPropertyEkzCharacterEHandContactType": [
        "HandContactType",
    ],
    "EkzPropertyEkzCharacterEHipsTranslationMode": [
        "HipsTranslationMode",
    ],
    "EkzPropertyEkzCharacterEPostureMode": [
        "Posture",
    ],
    "EkzPropertyEkzCharacterERollExtractionMode": [
        "RollExtractionMode",
    ],
    "EkzPropertyInteger1": [
        "PullIterationCount",
    ],
}
# The first member of each run of the character's property members, in declaration order.
MEMBER_RUNS = ["PullIterationCount", "RollExtractionMode", "LeftUpLegRoll", "ContactBehaviour", "FootFloorContact",
               "FootFingerContact", "FootContactStiffness", "HandFingerContact", "HandContactStiffness",
               "LeftHandThumbTip", "CtrlPullLeftToeBase", "SourceObject", "VqsVersion"]
# Members of the constraint base, which lie before the character's own.
BASE_MEMBERS = {"Active", "Lock", "Weight"}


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


@pytest.mark.parametrize("call, error", [
    (lambda: E.GetCharacterGroupCount(E.EGroupId.eGroupIdCount), IndexError),
    (lambda: E.GetCharacterGroupElementByIndex(E.EGroupId.eGroupBase, -1), IndexError),
    (lambda: E.GetCharacterGroupNameByIndex(E.EGroupId.eGroupRoll, 56), IndexError),
    (lambda: E.GetCharacterGroupVersionByIndex(E.EGroupId.eGroupFloorContact, 2**31 - 1), IndexError),
    # Groups the enum does not name never reach the tables.
    (lambda: E.GetCharacterGroupCount(E.EGroupId(-1)), TypeError),
    (lambda: E.GetCharacterGroupElementByIndex(E.EGroupId(2**31 - 1), 0), TypeError),
    (lambda: E.GetCharacterGroupNameByIndex(E.EGroupId(-2**31), 0), TypeError),
])
def test_group_queries_outside_the_tables_raise(call, error):
    with pytest.raises(error):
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
    # The leaf roll slots have ids but no names; other unnamed ids are refused.
    assert E.GetCharacterGroupVersionByElement(E.ENodeId(240)) == (True, 2016500)
    with pytest.raises(TypeError):
        E.GetCharacterGroupVersionByElement(E.ENodeId(-5))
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


def test_property_variables_are_the_239_typed_members(mgr):
    character = E.Create(mgr, "Hero")
    names = [name for names in PROPERTY_VARIABLES.values() for name in names]
    assert len(names) == len(set(names)) == 239
    for handle, names in PROPERTY_VARIABLES.items():
        for name in names:
            variable = getattr(character, name)
            assert type(variable) is getattr(ekz, handle) and variable.IsValid(), name
            assert getattr(character, name) is variable
    # Properties the table leaves out are no variables.
    for name in ("LeafLeftUpLegRoll1", "LeftArmFullRollExtraction", "RightForeArmRollEx"):
        assert character.FindProperty(name).IsValid()
        with pytest.raises(AttributeError):
            getattr(character, name)


def test_property_variables_wrap_the_members_inside_the_character(mgr):
    first, second = E.Create(mgr, "First"), E.Create(mgr, "Second")
    names = [name for names in PROPERTY_VARIABLES.values() for name in names if name not in BASE_MEMBERS]

    def offsets(character):
        # Read last to first: handles made apart from the character would not follow the members.
        base = ekz.unwrapinstance(character)
        return {name: ekz.unwrapinstance(getattr(character, name)) - base for name in reversed(names)}

    first_offsets, second_offsets = offsets(first), offsets(second)
    assert first_offsets == second_offsets
    assert len(set(first_offsets.values())) == len(names)
    assert all(0 < offset < 65536 for offset in first_offsets.values())
    base_end = max(ekz.unwrapinstance(getattr(first, name)) for name in BASE_MEMBERS) - ekz.unwrapinstance(first)
    assert min(first_offsets.values()) > base_end
    runs = [first_offsets[name] for name in MEMBER_RUNS]
    assert runs == sorted(runs)
    # A handle names its character's own property, the renamed member included.
    assert first.RightForeArmExRoll.GetName() == "RightForeArmRollEx"
    assert first.RightForeArmExRoll == first.FindProperty("RightForeArmRollEx")
    assert not second.Damping == first.Damping


def test_error_code_enum_and_node_name_signature():
    assert [(m.name, m.value) for m in E.EErrorCode] == [("eInternalError", 0), ("eErrorCount", 1)]
    assert not hasattr(E, "eInternalError")
    assert E.GetCharacterNodeNameFromNodeId.__doc__ == (
        "GetCharacterNodeNameFromNodeId(EkzCharacter.ENodeId) -> Tuple[bool, bytes]")
