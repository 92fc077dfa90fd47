"""The marker, skeleton and level-of-detail group wrappers."""
import pytest

import ekz
from freshpython import run_checked

Marker = ekz.EkzMarker
Skeleton = ekz.EkzSkeleton
LOD = ekz.EkzLODGroup
EType = ekz.EkzNodeAttribute.EType


@pytest.mark.parametrize("cls, expected", [(Marker, EType.eMarker), (Skeleton, EType.eSkeleton), (LOD, EType.eLODGroup)])
def test_identity(mgr, cls, expected):
    attribute = cls.Create(mgr, "a")
    assert cls.Create(None, "a") is None
    assert attribute.GetAttributeType() is expected and cls.GetAttributeType(attribute) is expected
    assert attribute.GetClassId() == cls.ClassId
    node = ekz.EkzNode.Create(mgr, "node")
    node.SetNodeAttribute(attribute)
    getter = {Marker: node.GetMarker, Skeleton: node.GetSkeleton, LOD: node.GetLodGroup}[cls]
    assert getter() is attribute


def test_marker_types_bring_their_properties(mgr):
    marker = Marker.Create(mgr, "marker")
    assert [type(m) for m in (marker.Look, marker.DrawLink, marker.Size, marker.ShowLabel, marker.IKPivot)] == [
        ekz.EkzPropertyELook, ekz.EkzPropertyBool1, ekz.EkzPropertyDouble1, ekz.EkzPropertyBool1,
        ekz.EkzPropertyDouble3]
    assert isinstance(marker.Look.Get(), Marker.ELook)
    occlusion = marker.GetOcclusion()
    assert type(occlusion) is ekz.EkzProperty and not occlusion.IsValid()
    marker.SetDefaultOcclusion(0.5)
    assert marker.GetDefaultOcclusion() == 0.0
    marker.SetType(Marker.EType.eOptical)
    assert marker.GetType() is Marker.EType.eOptical and marker.GetOcclusion().IsValid()
    marker.SetDefaultOcclusion(0.5)
    assert marker.GetDefaultOcclusion() == 0.5 and ekz.EkzPropertyDouble1(marker.GetOcclusion()).Get() == 0.5
    marker.SetType(Marker.EType.eEffectorIK)
    assert not marker.GetOcclusion().IsValid() and marker.GetIKReachTranslation().IsValid()
    marker.SetDefaultIKReachRotation(30.0)
    assert marker.GetDefaultIKReachRotation() == 30.0 and ekz.EkzPropertyDouble1(marker.GetIKReachRotation()).Get() == 30.0
    with pytest.raises(TypeError):
        marker.SetType(1)


def test_marker_colour_is_written_into_the_object_given(mgr):
    marker = Marker.Create(mgr, "marker")
    colour = ekz.EkzColor(0.0, 0.0, 0.0, 0.0)
    assert marker.GetDefaultColor(colour) is colour
    assert (colour.mRed, colour.mGreen, colour.mBlue, colour.mAlpha) == (1.0, 0.0, 0.0, 1.0)
    marker.SetDefaultColor(ekz.EkzColor(0.0, 0.5, 1.0, 0.2))
    marker.GetDefaultColor(colour)
    assert (colour.mRed, colour.mGreen, colour.mBlue, colour.mAlpha) == (0.0, 0.5, 1.0, 1.0)
    marker.Reset()
    assert marker.GetDefaultColor(colour).mRed == 1.0 and marker.GetType() is Marker.EType.eStandard
    with pytest.raises(TypeError):
        marker.GetDefaultColor(None)


def test_skeleton_types_colour_and_defaults(mgr):
    bone = Skeleton.Create(mgr, "bone")
    assert bone.GetSkeletonType() is Skeleton.EType.eRoot and not bone.GetSkeletonTypeIsSet()
    assert bone.GetSkeletonTypeDefaultValue() is Skeleton.EType.eRoot
    assert not bone.SetLimbNodeColor(ekz.EkzColor(1.0, 0.0, 0.0))
    bone.SetSkeletonType(Skeleton.EType.eLimbNode)
    assert bone.GetSkeletonTypeIsSet() and bone.SetLimbNodeColor(ekz.EkzColor(1.0, 0.0, 0.0, 0.5))
    colour = bone.GetLimbNodeColor()
    assert (colour.mRed, colour.mAlpha) == (1.0, 1.0) and bone.GetLimbNodeColorIsSet()
    assert bone.GetLimbNodeColorDefaultValue().mRed == 0.8
    assert (bone.GetLimbLengthDefaultValue(), bone.GetLimbNodeSizeDefaultValue()) == (1.0, 100.0)
    assert type(bone.Size) is ekz.EkzPropertyDouble1 and bone.LimbLength.GetName() == "LimbLength"
    bone.Size.Set(3.0)
    bone.Reset()
    assert bone.Size.Get() == 100.0 and bone.GetSkeletonType() is Skeleton.EType.eRoot
    assert not bone.GetLimbNodeColorIsSet()
    assert not bone.IsSkeletonRoot()
    parent, child = ekz.EkzNode.Create(mgr, "parent"), ekz.EkzNode.Create(mgr, "child")
    parent.AddChild(child)
    child.SetNodeAttribute(bone)
    parent.SetNodeAttribute(Skeleton.Create(mgr, "root"))
    assert not bone.IsSkeletonRoot() and parent.GetSkeleton().IsSkeletonRoot()
    for name, value in (("sDefaultSize", 1.0), ("sDefaultLimbLength", 2.0)):
        with pytest.raises(AttributeError):
            setattr(bone, name, value)
    assert (Skeleton.sDefaultSize, Skeleton.sDefaultLimbLength) == (100.0, 1.0)


def test_skeleton_property_names_can_be_renamed_for_later_skeletons():
    out = run_checked("""
        import ekz
        manager = ekz.EkzManager.Create()
        before = ekz.EkzSkeleton.Create(manager, "before")
        print(ekz.EkzSkeleton.sSize, ekz.EkzSkeleton.sLimbLength)
        before.sLimbLength = "Length"
        before.sLimbLength = "Reach"
        before.sSize = "Extent"
        after = ekz.EkzSkeleton.Create(manager, "after")
        print(ekz.EkzSkeleton.sLimbLength, after.LimbLength.GetName(), after.Size.GetName(),
              before.LimbLength.GetName())
        try:
            before.sSize = None
        except TypeError:
            print("refused", ekz.EkzSkeleton.sSize)
    """)
    assert out.split() == ["Size", "LimbLength", "Reach", "Reach", "Extent", "LimbLength", "refused", "Extent"]


def test_thresholds_in_both_forms(mgr):
    group = LOD.Create(mgr, "lod")
    assert group.GetNumThresholds() == 0
    assert group.GetThreshold(0) == (False, 0.0)
    distance = ekz.EkzDistance(10.0, "cm")
    assert group.AddThreshold(distance) and not group.AddThreshold(5.0)
    assert group.GetNumThresholds() == 1
    out = ekz.EkzDistance()
    assert group.GetThreshold(0, out) is True and out == distance
    flag, value = group.GetThreshold(0)
    assert flag is False and value == 10.0
    group.ThresholdsUsedAsPercentage.Set(True)
    assert group.AddThreshold(50.0) and group.GetThreshold(1) == (True, 50.0)
    assert group.SetThreshold(0, 25.0) and not group.SetThreshold(0, distance)
    assert not group.SetThreshold(5, 1.0) and group.GetNumThresholds() == 2


def test_display_levels(mgr):
    group = LOD.Create(mgr, "lod")
    assert group.GetDisplayLevel(0) == (False, LOD.EDisplayLevel.eUseLOD)
    assert group.AddDisplayLevel(LOD.EDisplayLevel.eShow) and group.SetDisplayLevel(0, LOD.EDisplayLevel.eHide)
    assert group.GetDisplayLevel(0) == (True, LOD.EDisplayLevel.eHide) and group.GetNumDisplayLevels() == 1
    assert not group.SetDisplayLevel(3, LOD.EDisplayLevel.eShow) and not group.SetDisplayLevel(-1, LOD.EDisplayLevel.eShow)
    with pytest.raises(TypeError):
        group.AddDisplayLevel(1)
    assert [type(m) for m in (group.ThresholdsUsedAsPercentage, group.MinMaxDistance, group.MinDistance,
                              group.MaxDistance, group.WorldSpace)] == [
        ekz.EkzPropertyBool1, ekz.EkzPropertyBool1, ekz.EkzPropertyDouble1, ekz.EkzPropertyDouble1,
        ekz.EkzPropertyBool1]


def test_levels_added_by_name_are_counted_and_kept(mgr):
    group = LOD.Create(mgr, "lod")
    assert group.AddThreshold(ekz.EkzDistance(10.0, "cm")) and group.AddDisplayLevel(LOD.EDisplayLevel.eShow)
    assert group.GetNumThresholds() == 1 and group.GetNumDisplayLevels() == 1
    thresholds = group.FindProperty("Thresholds")
    levels = group.FindProperty("DisplayLevels")
    added = ekz.EkzProperty.Create(thresholds, ekz.EkzDistanceDT, "Level1")
    assert added.IsValid() and ekz.EkzProperty.Create(levels, ekz.EkzEnumDT, "Level1").IsValid()
    assert group.GetNumThresholds() == 2 and group.GetNumDisplayLevels() == 2
    before = group.GetThreshold(1)
    assert before[1] != 30.0
    assert group.AddThreshold(ekz.EkzDistance(30.0, "cm")) and group.GetNumThresholds() == 3
    assert group.GetThreshold(1) == before and group.GetThreshold(2) == (False, 30.0)
    assert group.AddDisplayLevel(LOD.EDisplayLevel.eHide) and group.GetNumDisplayLevels() == 3
    assert group.GetDisplayLevel(2) == (True, LOD.EDisplayLevel.eHide)
