"""Enum arguments take only members their enum names: a member made for any other value (E(1000000))
is refused with TypeError before it reaches the library, for every enumeration a wrapper takes."""
import enum
import re

import pytest

import ekz

UNNAMED = 1000000


class Objects:
    """What the calls below act on, made in one scene."""

    def __init__(self, manager):
        self.manager = manager
        self.scene = ekz.EkzScene.Create(manager, "scene")

    def make(self, cls):
        return cls.Create(self.scene, cls.__name__)

    def node(self):
        return self.make(ekz.EkzNode)

    def texture_element(self):
        return ekz.EkzLayerElementTexture.Create(self.make(ekz.EkzMesh), "textures")


class Reader(ekz.EkzReader):
    """A reader that reads nothing."""

    def FileOpen(self, *args):
        return False

    def FileClose(self):
        return True

    def IsFileOpen(self):
        return False

    def GetReadOptions(self, *args):
        return True

    def Read(self, document):
        return False


C, T = ekz.EkzCache, ekz.EkzTexture

# One call of a wrapper for each enumeration that some wrapper takes, with v in the enum's place.
CALLS = {
    "EEkzQuatInterpMode": lambda o, v: o.node().SetQuaternionInterpolation(ekz.EkzNode.EPivotSet.eSourcePivot, v),
    "EEkzRotationOrder": lambda o, v: o.node().SetRotationOrder(ekz.EkzNode.EPivotSet.eSourcePivot, v),
    "EEkzType": lambda o, v: ekz.EkzLayerElementArray(v),
    "EkzAnimCurveBase.EExtrapolationType": lambda o, v: o.make(ekz.EkzAnimCurve).SetPreExtrapolation(v),
    "EkzAnimCurveDef.EConstantMode": lambda o, v: ekz.EkzAnimCurveKey().SetConstantMode(v),
    "EkzAnimCurveDef.EDataIndex": lambda o, v: ekz.EkzAnimCurveKey().GetDataFloat(v),
    "EkzAnimCurveDef.EInterpolationType": lambda o, v: ekz.EkzAnimCurveKey().SetInterpolation(v),
    "EkzAnimCurveDef.ETangentMode": lambda o, v: ekz.EkzAnimCurveKey().SetTangentMode(v),
    "EkzAnimCurveDef.ETangentVisibility": lambda o, v: ekz.EkzAnimCurveKey().SetTangentVisibility(v),
    "EkzAnimCurveDef.EVelocityMode": lambda o, v: ekz.EkzAnimCurveKey().SetTangentVelocityMode(v),
    "EkzAnimCurveDef.EWeightedMode": lambda o, v: ekz.EkzAnimCurveKey().SetTangentWeightMode(v),
    "EkzAnimCurveFilterMatrixConverter.EMatrixIndex":
        lambda o, v: ekz.EkzAnimCurveFilterMatrixConverter().GetDestMatrix(v, ekz.EkzAMatrix()),
    "EkzAxisSystem.ECoordSystem": lambda o, v: ekz.EkzAxisSystem(
        ekz.EkzAxisSystem.EUpVector.eYAxis, ekz.EkzAxisSystem.EFrontVector.eParityOdd, v),
    "EkzAxisSystem.EFrontVector": lambda o, v: ekz.EkzAxisSystem(
        ekz.EkzAxisSystem.EUpVector.eYAxis, v, ekz.EkzAxisSystem.ECoordSystem.eRightHanded),
    "EkzAxisSystem.EPreDefinedAxisSystem": lambda o, v: ekz.EkzAxisSystem(v),
    "EkzAxisSystem.EUpVector": lambda o, v: ekz.EkzAxisSystem(
        v, ekz.EkzAxisSystem.EFrontVector.eParityOdd, ekz.EkzAxisSystem.ECoordSystem.eRightHanded),
    "EkzCache.EFileFormat": lambda o, v: o.make(C).SetCacheFileFormat(v),
    "EkzCache.ETCBinaryFormat": lambda o, v: o.make(C).OpenFileForWrite(
        C.ETCFileCount.eTCOneFile, 30.0, "", v),
    "EkzCache.ETCDataType": lambda o, v: o.make(C).AddChannel("points", v, ""),
    "EkzCache.ETCFileCount": lambda o, v: o.make(C).OpenFileForWrite(v, 30.0, "", C.ETCBinaryFormat.eTCC),
    "EkzCamera.EApertureFormat": lambda o, v: o.make(ekz.EkzCamera).SetApertureFormat(v),
    "EkzCamera.EApertureMode": lambda o, v: o.make(ekz.EkzCamera).SetApertureMode(v),
    "EkzCamera.EAspectRatioMode": lambda o, v: o.make(ekz.EkzCamera).SetAspect(v, 640.0, 480.0),
    "EkzCamera.EFormat": lambda o, v: o.make(ekz.EkzCamera).SetFormat(v),
    "EkzCamera.EFrontBackPlaneDisplayMode": lambda o, v: o.make(ekz.EkzCamera).SetViewFrustumBackPlaneMode(v),
    "EkzCamera.EFrontBackPlaneDistanceMode": lambda o, v: o.make(ekz.EkzCamera).SetBackPlaneDistanceMode(v),
    "EkzCharacter.EGroupId": lambda o, v: ekz.EkzCharacter.GetCharacterGroupCount(v),
    "EkzCharacter.EInputType": lambda o, v: o.make(ekz.EkzCharacter).SetInput(v),
    "EkzCharacter.ENodeId": lambda o, v: ekz.EkzCharacter.GetCharacterNodeNameFromNodeId(v),
    "EkzCluster.ELinkMode": lambda o, v: o.make(ekz.EkzCluster).SetLinkMode(v),
    "EkzConnection.EType": lambda o, v: o.node().ConnectSrcObject(o.scene, v),
    "EkzControlSet.EType": lambda o, v: o.make(ekz.EkzCharacter).GetControlSet().SetType(v),
    "EkzDeformer.EDeformerType": lambda o, v: o.make(ekz.EkzMesh).GetDeformerCount(v),
    "EkzEffector.ENodeId": lambda o, v: ekz.EkzControlSet.GetEffectorNodeName(v),
    "EkzEffector.ESetId": lambda o, v: o.make(ekz.EkzCharacter).GetControlSet().GetEffectorAux(
        ekz.EkzEffector.ENodeId.eHips, v),
    "EkzEuler.EOrder": lambda o, v: ekz.EkzRotationOrder(v),
    "EkzFileTexture.EMaterialUse": lambda o, v: o.make(ekz.EkzFileTexture).SetMaterialUse(v),
    "EkzGeometry.ESurfaceMode": lambda o, v: o.make(ekz.EkzNurbs).SetSurfaceMode(v),
    "EkzGlobalCameraSettings.EViewingMode": lambda o, v: o.scene.GlobalCameraSettings().SetDefaultViewingMode(v),
    "EkzGlobalLightSettings.EFogMode": lambda o, v: o.scene.GlobalLightSettings().SetFogMode(v),
    "EkzIO.BinaryType": lambda o, v: ekz.EkzIO.Create(v, ekz.EkzStatus()),
    "EkzImporter.EStreamOptionsGeneration": lambda o, v: ekz.EkzImporter.Create(o.manager, "in").GetImportOptions(v),
    "EkzLODGroup.EDisplayLevel": lambda o, v: o.make(ekz.EkzLODGroup).AddDisplayLevel(v),
    "EkzLayerElement.EMappingMode": lambda o, v: o.texture_element().SetMappingMode(v),
    "EkzLayerElement.EReferenceMode": lambda o, v: o.texture_element().SetReferenceMode(v),
    "EkzLayerElement.EType": lambda o, v: ekz.EkzLayerElementTypeArray().Add(v),
    "EkzLayerElementArray.ELockMode": lambda o, v: ekz.EkzLayerElementArray(ekz.EEkzType.eEkzDouble).GetLocked(v),
    "EkzLayerElementTexture.EBlendMode": lambda o, v: o.texture_element().SetBlendMode(v),
    "EkzLayeredTexture.EBlendMode": lambda o, v: o.make(ekz.EkzLayeredTexture).SetTextureBlendMode(0, v),
    "EkzMarker.EType": lambda o, v: o.make(ekz.EkzMarker).SetType(v),
    "EkzMediaClip.EAccessMode": lambda o, v: o.make(ekz.EkzVideo).SetAccessMode(v),
    "EkzMesh.EBoundaryRule": lambda o, v: o.make(ekz.EkzMesh).SetBoundaryRule(v),
    "EkzMesh.ESmoothness": lambda o, v: o.make(ekz.EkzMesh).SetMeshSmoothness(v),
    "EkzNode.EPivotSet": lambda o, v: o.node().ResetPivotSet(v),
    "EkzNode.EPivotState": lambda o, v: o.node().SetPivotState(ekz.EkzNode.EPivotSet.eSourcePivot, v),
    "EkzNode.EShadingMode": lambda o, v: o.node().SetShadingMode(v),
    "EkzNurbs.EType": lambda o, v: o.make(ekz.EkzNurbs).InitControlPoints(4, v, 4, ekz.EkzNurbs.EType.eOpen),
    "EkzNurbsCurve.EDimension": lambda o, v: o.make(ekz.EkzNurbsCurve).SetDimension(v),
    "EkzNurbsCurve.EType": lambda o, v: o.make(ekz.EkzNurbsCurve).InitControlPoints(4, v),
    "EkzNurbsSurface.EType": lambda o, v: o.make(ekz.EkzNurbsSurface).InitControlPoints(
        4, v, 4, ekz.EkzNurbsSurface.EType.eOpen),
    "EkzObject.ECloneType": lambda o, v: o.node().Clone(v),
    "EkzObject.EObjectFlag": lambda o, v: o.node().GetObjectFlags(v),
    "EkzPatch.EType": lambda o, v: o.make(ekz.EkzPatch).InitControlPoints(4, v, 4, ekz.EkzPatch.EType.eBezier),
    "EkzPropertyFlags.EFlags": lambda o, v: o.node().Visibility.GetFlag(v),
    "EkzPropertyFlags.EInheritType": lambda o, v: o.node().Visibility.SetValueInheritType(v),
    "EkzReader.EFileOpenSpecialFlags": lambda o, v: ekz.EkzReader.FileOpen(
        Reader(o.manager, 0, ekz.EkzStatus()), "none", v),
    "EkzRenamingStrategy.EDirection": lambda o, v: ekz.EkzRenamingStrategy(v),
    "EkzSceneRenamer.ERenamingMode": lambda o, v: ekz.EkzSceneRenamer(o.scene).RenameFor(v),
    "EkzSkeleton.EType": lambda o, v: o.make(ekz.EkzSkeleton).SetSkeletonType(v),
    "EkzSkin.EType": lambda o, v: o.make(ekz.EkzSkin).SetSkinningType(v),
    "EkzStatus.EStatusCode": lambda o, v: ekz.EkzStatus(v),
    "EkzString.EPaddingType": lambda o, v: ekz.EkzString("text").UnPad(v),
    "EkzTexture.EAlphaSource": lambda o, v: o.make(ekz.EkzFileTexture).SetAlphaSource(v),
    "EkzTexture.EBlendMode": lambda o, v: o.make(ekz.EkzFileTexture).SetBlendMode(v),
    "EkzTexture.EMappingType": lambda o, v: o.make(ekz.EkzFileTexture).SetMappingType(v),
    "EkzTexture.EPlanarMappingNormal": lambda o, v: o.make(ekz.EkzFileTexture).SetPlanarMappingNormal(v),
    "EkzTexture.ETextureUse": lambda o, v: o.make(ekz.EkzFileTexture).SetTextureUse(v),
    "EkzTexture.EWrapMode": lambda o, v: o.make(ekz.EkzFileTexture).SetWrapMode(v, T.EWrapMode.eRepeat),
    "EkzThumbnail.EDataFormat": lambda o, v: o.make(ekz.EkzThumbnail).SetDataFormat(v),
    "EkzThumbnail.EImageSize": lambda o, v: o.make(ekz.EkzThumbnail).SetSize(v),
    "EkzTime.EElement": lambda o, v: ekz.EkzTime(0).GetTimeString(v),
    "EkzTime.EMode": lambda o, v: ekz.EkzTime.GetFrameRate(v),
    "EkzTime.EProtocol": lambda o, v: ekz.EkzTime(0).GetTimeString(
        ekz.EkzTime.EElement.eHours, ekz.EkzTime.EElement.eResidual, ekz.EkzTime.EMode.eDefaultMode, v),
    "EkzTransform.EInheritType": lambda o, v: o.node().SetTransformationInheritType(v),
    "EkzVideo.EInterlaceMode": lambda o, v: o.make(ekz.EkzVideo).SetInterlaceMode(v),
    "EkzWeightedMapping.ESet": lambda o, v: ekz.EkzWeightedMapping(1, 1).GetElementCount(v),
}

SIGNATURE = re.compile(r"\w+\((.*)\)")


def enums_of_the_module():
    """Every enumeration of the module by its qualified name, nested ones included."""
    found = {}

    def walk(scope, depth):
        for name in dir(scope):
            value = getattr(scope, name, None)
            if isinstance(value, enum.EnumMeta):
                found[value.__qualname__] = value
            elif isinstance(value, type) and value.__module__ == "ekz" and depth < 2:
                walk(value, depth + 1)

    walk(ekz, 0)
    return found


def enums_taken_as_arguments():
    """The qualified names of the enumerations that some signature of the module takes."""
    names = set(enums_of_the_module())
    taken = set()
    for name in dir(ekz):
        scope = getattr(ekz, name)
        if isinstance(scope, enum.EnumMeta) or not callable(scope):
            continue
        callables = [scope] + ([getattr(scope, n, None) for n in dir(scope)] if isinstance(scope, type) else [])
        for function in callables:
            doc = getattr(function, "__doc__", None)
            for line in doc.splitlines() if isinstance(doc, str) else ():
                match = SIGNATURE.match(line.strip())
                if match:
                    taken |= {p.strip().split(" = ")[0] for p in match.group(1).split(",")} & names
    return taken


def test_the_table_has_one_call_for_every_enumeration_an_argument_takes():
    assert set(CALLS) == enums_taken_as_arguments()


@pytest.mark.parametrize("name", sorted(CALLS))
def test_an_unnamed_value_is_refused_and_a_member_accepted(mgr, name):
    call = CALLS[name]
    cls = enums_of_the_module()[name]
    objects = Objects(mgr)
    unnamed = cls(UNNAMED)
    assert unnamed.value == UNNAMED and unnamed not in list(cls)
    with pytest.raises(TypeError, match="does not name"):
        call(objects, unnamed)
    member = next(iter(cls))
    try:
        call(objects, member)
    except TypeError as error:
        pytest.fail("%s refused a member: %s" % (name, error))
    except Exception:
        pass


def test_the_leaf_roll_slots_pass_by_number_and_other_unnamed_slots_do_not():
    E = ekz.EkzCharacter
    assert E.GetCharacterNodeNameFromNodeId(E.ENodeId(240)) == (True, b"LeafRightForeArmRoll5")
    for value in (-1, 241 + 1, 2 ** 31 - 1):
        with pytest.raises(TypeError, match="does not name"):
            E.GetCharacterNodeNameFromNodeId(E.ENodeId(value))
