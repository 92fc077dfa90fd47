"""What the module's namespace holds once every wrapper exists, written once.

Tests compare the module against these lists, filtered to the names the module carries so far.
"""

RUNTIME_FUNCTIONS = [
    "_unpickle_type", "assign", "cast", "delete", "dump", "enableautoconversion", "isdeleted",
    "ispycreated", "ispyowned", "setdeleted", "settracemask", "transferback", "transferto",
    "wrapinstance", "unwrapinstance",
]
RUNTIME_TYPES = ["wrappertype", "simplewrapper", "wrapper", "voidptr", "array"]

# Module functions with their docstrings.
MODULE_FUNCTIONS = {
    "EkzGetSystemTempPath": "EkzGetSystemTempPath() -> EkzString",
    "EkzSetSystemTempPath": "EkzSetSystemTempPath(str)",
    "EkzGetApplicationDirectory": "EkzGetApplicationDirectory() -> EkzString",
    "EkzGetCurrentWorkPath": "EkzGetCurrentWorkPath() -> EkzString",
    "EkzSetCurrentWorkPath": "EkzSetCurrentWorkPath(str)",
    "EkzGetCurrentLocalTime": "EkzGetCurrentLocalTime(EkzLocalTime)",
    "EkzGetDataTypeFromEnum": "EkzGetDataTypeFromEnum(EEkzType) -> EkzDataType",
    "EkzGetDataTypeNameForIO": "EkzGetDataTypeNameForIO(EkzDataType) -> str",
    "GetImplementation": "GetImplementation(EkzObject, str) -> EkzImplementation",
}

MODULE_ENUMS = {
    "EEkzQuatInterpMode": [
        ("eQuatInterpOff", 0), ("eQuatInterpClassic", 1), ("eQuatInterpSlerp", 2),
        ("eQuatInterpCubic", 3), ("eQuatInterpTangentDependent", 4), ("eQuatInterpCount", 5),
    ],
    "EEkzRotationOrder": [
        ("eEulerXYZ", 0), ("eEulerXZY", 1), ("eEulerYZX", 2), ("eEulerYXZ", 3), ("eEulerZXY", 4),
        ("eEulerZYX", 5), ("eSphericXYZ", 6),
    ],
    "EEkzType": [
        ("eEkzUndefined", 0), ("eEkzChar", 1), ("eEkzUChar", 2), ("eEkzShort", 3), ("eEkzUShort", 4),
        ("eEkzUInt", 5), ("eEkzLongLong", 6), ("eEkzULongLong", 7), ("eEkzHalfFloat", 8),
        ("eEkzBool", 9), ("eEkzInt", 10), ("eEkzFloat", 11), ("eEkzDouble", 12), ("eEkzDouble2", 13),
        ("eEkzDouble3", 14), ("eEkzDouble4", 15), ("eEkzDouble4x4", 16), ("eEkzEnum", 17),
        ("eEkzString", 18), ("eEkzTime", 19), ("eEkzReference", 20), ("eEkzBlob", 21),
        ("eEkzDistance", 22), ("eEkzDateTime", 23), ("eEkzTypeCount", 24),
    ],
}

STRING_CONSTANTS = {
    "EXP_EKZ_ANIMATION": "Export|AdvOptGrp|Ekz|Animation",
    "EXP_EKZ_CHARACTER": "Export|AdvOptGrp|Ekz|Character",
    "EXP_EKZ_COLLAPSE_EXTERNALS": "Export|AdvOptGrp|Ekz|COLLAPSE EXTERNALS",
    "EXP_EKZ_COMPRESS_ARRAYS": "Export|AdvOptGrp|Ekz|Compress_Arrays",
    "EXP_EKZ_COMPRESS_LEVEL": "Export|AdvOptGrp|Ekz|Compress_Level",
    "EXP_EKZ_COMPRESS_MINSIZE": "Export|AdvOptGrp|Ekz|Compress_Minsize",
    "EXP_EKZ_CONSTRAINT": "Export|AdvOptGrp|Ekz|Constraint",
    "EXP_EKZ_EMBEDDED": "Export|AdvOptGrp|Ekz|EMBEDDED",
    "EXP_EKZ_EMBEDDED_PROPERTIES_SKIP": "Export|AdvOptGrp|Ekz|Embedded_Skipped_Properties",
    "EXP_EKZ_EXPORT_FILE_VERSION": "Export|AdvOptGrp|Ekz|ExportFileVersion",
    "EXP_EKZ_GLOBAL_SETTINGS": "Export|AdvOptGrp|Ekz|Global_Settings",
    "EXP_EKZ_GOBO": "Export|AdvOptGrp|Ekz|Gobo",
    "EXP_EKZ_MATERIAL": "Export|AdvOptGrp|Ekz|Material",
    "EXP_EKZ_MODEL": "Export|AdvOptGrp|Ekz|Model",
    "EXP_EKZ_PASSWORD": "Export|AdvOptGrp|Ekz|Password",
    "EXP_EKZ_PASSWORD_ENABLE": "Export|AdvOptGrp|Ekz|Password_Enable",
    "EXP_EKZ_PIVOT": "Export|AdvOptGrp|Ekz|Pivot",
    "EXP_EKZ_SHAPE": "Export|AdvOptGrp|Ekz|Shape",
    "EXP_EKZ_TEMPLATE": "Export|AdvOptGrp|Ekz|Template",
    "EXP_EKZ_TEXTURE": "Export|AdvOptGrp|Ekz|Texture",
    "EKZSDK_CAMERA_BACK": "Producer Back",
    "EKZSDK_CAMERA_BOTTOM": "Producer Bottom",
    "EKZSDK_CAMERA_FRONT": "Producer Front",
    "EKZSDK_CAMERA_LEFT": "Producer Left",
    "EKZSDK_CAMERA_PERSPECTIVE": "Producer Perspective",
    "EKZSDK_CAMERA_RIGHT": "Producer Right",
    "EKZSDK_CAMERA_SWITCHER": "Camera Switcher",
    "EKZSDK_CAMERA_TOP": "Producer Top",
    "IOSROOT": "IOSRoot",
}

PERIPHERALS = ["NULL_PERIPHERAL", "TMPFILE_PERIPHERAL"]

# In the order the module adds them (ascending byte order).
DATA_TYPE_CONSTANTS = [
    "EkzActionDT", "EkzAliasDT", "EkzBlobDT", "EkzBoolDT", "EkzCameraIndexDT", "EkzCharDT",
    "EkzCharPtrDT", "EkzColor3DT", "EkzColor4DT", "EkzCompoundDT", "EkzConeAngleDT",
    "EkzDateTimeDT", "EkzDistanceDT", "EkzDouble2DT", "EkzDouble3DT", "EkzDouble4DT",
    "EkzDouble4x4DT", "EkzDoubleDT", "EkzEnumDT", "EkzEventDT", "EkzFieldOfViewDT",
    "EkzFieldOfViewXDT", "EkzFieldOfViewYDT", "EkzFloatDT", "EkzFogDT", "EkzHSBDT",
    "EkzHalfFloatDT", "EkzIKReachRotationDT", "EkzIKReachTranslationDT", "EkzIntDT",
    "EkzIntensityDT", "EkzLayerElementBinormalDT", "EkzLayerElementCreaseDT",
    "EkzLayerElementHoleDT", "EkzLayerElementMaterialDT", "EkzLayerElementNormalDT",
    "EkzLayerElementPolygonGroupDT", "EkzLayerElementSmoothingDT", "EkzLayerElementTangentDT",
    "EkzLayerElementTextureDT", "EkzLayerElementUVDT", "EkzLayerElementUndefinedDT",
    "EkzLayerElementUserDataDT", "EkzLayerElementVertexColorDT", "EkzLayerElementVisibilityDT",
    "EkzLocalQuaternionDT", "EkzLocalRotationDT", "EkzLocalScalingDT", "EkzLocalTranslationDT",
    "EkzLongLongDT", "EkzLookAtDT", "EkzMaterialAmbientDT", "EkzMaterialAmbientFactorDT",
    "EkzMaterialBumpDT", "EkzMaterialCommonFactorDT", "EkzMaterialCommonTextureDT",
    "EkzMaterialDiffuseDT", "EkzMaterialDiffuseFactorDT", "EkzMaterialDisplacementDT",
    "EkzMaterialEmissiveDT", "EkzMaterialEmissiveFactorDT", "EkzMaterialNormalMapDT",
    "EkzMaterialReflectionDT", "EkzMaterialReflectionFactorDT", "EkzMaterialShininessDT",
    "EkzMaterialSpecularDT", "EkzMaterialSpecularFactorDT", "EkzMaterialTransparencyFactorDT",
    "EkzMaterialTransparentColorDT", "EkzMaterialVectorDisplacementDT", "EkzOcclusionDT",
    "EkzOpticalCenterXDT", "EkzOpticalCenterYDT", "EkzOrientationDT", "EkzPresetsDT",
    "EkzQuaternionDT", "EkzRealDT", "EkzReferenceDT", "EkzReferenceObjectDT",
    "EkzReferencePropertyDT", "EkzRollDT", "EkzRotationDT", "EkzRotationMatrixDT", "EkzScalingDT",
    "EkzScalingMatrixDT", "EkzScalingUVDT", "EkzShapeDT", "EkzShortDT", "EkzStatisticsDT",
    "EkzStringDT", "EkzStringListDT", "EkzTextLineDT", "EkzTextureRotationDT", "EkzTimeCodeDT",
    "EkzTimeDT", "EkzTimeWarpDT", "EkzTransformMatrixDT", "EkzTranslationDT",
    "EkzTranslationMatrixDT", "EkzTranslationUVDT", "EkzUCharDT", "EkzUIntDT", "EkzULongLongDT",
    "EkzUShortDT", "EkzUndefinedDT", "EkzUnitsDT", "EkzUrlDT", "EkzVisibilityDT",
    "EkzVisibilityInheritanceDT", "EkzWarningDT", "EkzWebDT", "EkzWeightDT", "EkzXRefUrlDT",
]

NESTED_CLASSES = [
    ("EkzGlobalLightSettings", "ShadowPlane"), ("EkzSystemUnit", "ConversionOptions"),
    ("EkzWeightedMapping", "Element"),
]

# Type synonyms the runtime resolves by name; never attributes of the module.
TYPE_SYNONYMS = [
    "EkzBool", "EkzChar", "EkzDocumentPtr", "EkzDouble", "EkzEnum", "EkzFloat", "EkzInt", "EkzInt16",
    "EkzInt64", "EkzInt8", "EkzLongLong", "EkzNodePtr", "EkzObjectPtr", "EkzPosePtr",
    "EkzSelectionNodePtr", "EkzStringPtr", "EkzSurfaceMaterialPtr", "EkzTexturePtr", "EkzUChar",
    "EkzUInt", "EkzUInt16", "EkzUInt32", "EkzUInt64", "EkzUInt8", "EkzULongLong", "HEkzNode",
    "HEkzSurfaceMaterial",
]

# Object classes in the order the sub-class conversion tries them: each before its ancestors.
SUBCLASS_ORDER = [
    "EkzDocumentInfo", "EkzGeometryWeightedMap", "EkzSceneReference", "EkzAnimEvaluator",
    "EkzSelectionNode", "EkzAnimCurveNode", "EkzIOSettings", "EkzCharacterPose", "EkzCache",
    "EkzThumbnail", "EkzPose", "EkzNode", "EkzGlobalSettings", "EkzImplementation", "EkzVideo",
    "EkzAudio", "EkzMediaClip", "EkzScene", "EkzDocument", "EkzAnimStack", "EkzAnimLayer",
    "EkzAudioLayer", "EkzSelectionSet", "EkzDisplayLayer", "EkzCollectionExclusive",
    "EkzCollection", "EkzAnimCurve", "EkzAnimCurveBase", "EkzExporter", "EkzImporter", "EkzIOBase",
    "EkzCharacter", "EkzConstraintAim", "EkzConstraintParent", "EkzConstraintPosition",
    "EkzConstraintRotation", "EkzConstraintScale", "EkzConstraintSingleChainIK", "EkzConstraint",
    "EkzVertexCacheDeformer", "EkzSkin", "EkzBlendShape", "EkzDeformer", "EkzCluster",
    "EkzBlendShapeChannel", "EkzSubDeformer", "EkzLayeredTexture", "EkzFileTexture",
    "EkzProceduralTexture", "EkzTexture", "EkzSurfacePhong", "EkzSurfaceLambert",
    "EkzSurfaceMaterial", "EkzLine", "EkzMesh", "EkzNurbs", "EkzNurbsCurve", "EkzNurbsSurface",
    "EkzPatch", "EkzBoundary", "EkzTrimNurbsSurface", "EkzGeometry", "EkzShape", "EkzGeometryBase",
    "EkzLayerContainer", "EkzSkeleton", "EkzLODGroup", "EkzNull", "EkzLight", "EkzMarker",
    "EkzCameraStereo", "EkzCamera", "EkzCameraSwitcher", "EkzNodeAttribute", "EkzBindingTable",
    "EkzBindingOperator", "EkzBindingTableBase",
]

# The library's parents that the order depends on; every other listed class is directly under
# EkzObject.
OBJECT_PARENTS = {
    "EkzScene": "EkzDocument", "EkzDocument": "EkzCollection",
    "EkzDisplayLayer": "EkzCollectionExclusive", "EkzCollectionExclusive": "EkzCollection",
    "EkzAnimStack": "EkzCollection", "EkzAnimLayer": "EkzCollection",
    "EkzAudioLayer": "EkzCollection", "EkzSelectionSet": "EkzCollection",
    "EkzVideo": "EkzMediaClip", "EkzAudio": "EkzMediaClip", "EkzAnimCurve": "EkzAnimCurveBase",
    "EkzExporter": "EkzIOBase", "EkzImporter": "EkzIOBase",
    "EkzCharacter": "EkzConstraint", "EkzConstraintAim": "EkzConstraint",
    "EkzConstraintParent": "EkzConstraint", "EkzConstraintPosition": "EkzConstraint",
    "EkzConstraintRotation": "EkzConstraint", "EkzConstraintScale": "EkzConstraint",
    "EkzConstraintSingleChainIK": "EkzConstraint",
    "EkzVertexCacheDeformer": "EkzDeformer", "EkzSkin": "EkzDeformer", "EkzBlendShape": "EkzDeformer",
    "EkzCluster": "EkzSubDeformer", "EkzBlendShapeChannel": "EkzSubDeformer",
    "EkzLayeredTexture": "EkzTexture", "EkzFileTexture": "EkzTexture",
    "EkzProceduralTexture": "EkzTexture",
    "EkzSurfacePhong": "EkzSurfaceLambert", "EkzSurfaceLambert": "EkzSurfaceMaterial",
    "EkzLine": "EkzGeometry", "EkzMesh": "EkzGeometry", "EkzNurbs": "EkzGeometry",
    "EkzNurbsCurve": "EkzGeometry", "EkzNurbsSurface": "EkzGeometry", "EkzPatch": "EkzGeometry",
    "EkzBoundary": "EkzGeometry", "EkzTrimNurbsSurface": "EkzGeometry",
    "EkzGeometry": "EkzGeometryBase", "EkzShape": "EkzGeometryBase",
    "EkzGeometryBase": "EkzLayerContainer", "EkzLayerContainer": "EkzNodeAttribute",
    "EkzCameraStereo": "EkzCamera",
    "EkzSkeleton": "EkzNodeAttribute", "EkzLODGroup": "EkzNodeAttribute",
    "EkzNull": "EkzNodeAttribute", "EkzLight": "EkzNodeAttribute", "EkzMarker": "EkzNodeAttribute",
    "EkzCamera": "EkzNodeAttribute", "EkzCameraSwitcher": "EkzNodeAttribute",
    "EkzBindingTable": "EkzBindingTableBase", "EkzBindingOperator": "EkzBindingTableBase",
}

# Wrapped object class that the conversion does not list: it comes back as declared.
UNLISTED_OBJECT_CLASSES = ["EkzControlSetPlug"]

# Classes that only a Python subclass can instantiate.
ABSTRACT_CLASSES = [
    "EkzAnimCurve", "EkzAnimCurveBase", "EkzAnimCurveFilter", "EkzBindingTableBase",
    "EkzObjectFilter", "EkzPeripheral", "EkzReader", "EkzRenamingStrategyInterface",
]

# The four object-model classes with a Python constructor.
CONSTRUCTIBLE_OBJECT_CLASSES = ["EkzImporter", "EkzGlobalSettings", "EkzBindingTable", "EkzBindingTableBase"]

_CURVE_FILTER_OPERATIONS = ["GetName", "NeedApply", "Apply", "Reset"]
_OBJECT_OPERATIONS = ["GetClassId", "Clone", "GetSelected", "SetSelected", "Localize", "GetUrl", "SetUrl",
                      "GetTypeName", "GetTypeFlags"]
_LAYER_ARRAY_OPERATIONS = ["GetLocked", "Release", "GetStride"]

# Operations that the library calls back in Python, per class (generated subclasses).
OVERRIDABLE = {
    "EkzAnimCurveFilter": _CURVE_FILTER_OPERATIONS,
    "EkzAnimCurveKey": ["GetTime", "SetTime"],
    "EkzAnimCurveKeyBase": ["GetTime", "SetTime"],
    "EkzBindingTable": _OBJECT_OPERATIONS,
    "EkzBindingTableBase": _OBJECT_OPERATIONS,
    "EkzGlobalSettings": _OBJECT_OPERATIONS,
    "EkzImporter": _OBJECT_OPERATIONS + ["Initialize", "GetFileName"],
    "EkzConnectionPointFilter": ["Ref", "Unref", "GetUniqueId", "IsEqual"],
    "EkzIOFileHeaderInfo": ["Reset", "ReadExtendedHeaderInformation"],
    "EkzLayerElementArray": _LAYER_ARRAY_OPERATIONS,
    "EkzManager": ["Destroy", "GetIOSettings", "SetIOSettings"],
    "EkzObjectFilter": ["Match", "NotMatch"],
    "EkzNameFilter": ["Match", "NotMatch"],
    "EkzPeripheral": ["Reset", "UnloadContentOf", "LoadContentOf", "CanUnloadContentOf",
                      "CanLoadContentOf", "InitializeConnectionsOf", "UninitializeConnectionsOf"],
    "EkzReader": ["GetVersion", "FileOpen", "FileClose", "IsFileOpen", "GetReadOptions", "Read",
                  "PluginReadParameters", "GetAxisInfo", "GetStatistics", "GetSceneInfo",
                  "GetDefaultRenderResolution", "GetIOSettings", "SetIOSettings", "SetProgressHandler"],
    "EkzRenamingStrategyInterface": ["Clear", "Rename", "Clone"],
    "EkzRenamingStrategy": ["Clear", "Rename", "Clone"],
    "EkzRenamingStrategyNumber": ["Clear", "Rename", "Clone"],
}
for _name in ["ConstantKeyReducer", "GimbleKiller", "KeyReducer", "KeySync", "MatrixConverter", "Resample",
              "Scale", "TSS", "Unroll"]:
    OVERRIDABLE["EkzAnimCurveFilter" + _name] = _CURVE_FILTER_OPERATIONS
for _name in ["EkzColor", "EkzVector2", "EkzVector4", "HEkzSurfaceMaterial", "HEkzTexture", "bool", "double",
              "int"]:
    OVERRIDABLE["EkzLayerElementArrayTemplate_" + _name] = _LAYER_ARRAY_OPERATIONS

# Generated subclasses that route nothing to Python: only the link and the destruction notice.
SUBCLASSES_WITHOUT_OVERRIDES = [
    "EkzAxisSystem", "EkzIO", "EkzIOPluginRegistry", "EkzLayerElement", "EkzLayerElementBinormal",
    "EkzLayerElementCrease", "EkzLayerElementMaterial", "EkzLayerElementNormal",
    "EkzLayerElementPolygonGroup", "EkzLayerElementSmoothing", "EkzLayerElementTangent",
    "EkzLayerElementTemplate_EkzColor", "EkzLayerElementTemplate_EkzVector2",
    "EkzLayerElementTemplate_EkzVector4", "EkzLayerElementTemplate_HEkzSurfaceMaterial",
    "EkzLayerElementTemplate_TexturePtr", "EkzLayerElementTemplate_bool", "EkzLayerElementTemplate_double",
    "EkzLayerElementTemplate_int", "EkzLayerElementTexture", "EkzLayerElementUV",
    "EkzLayerElementVertexColor", "EkzLayerElementVisibility", "EkzSceneRenamer", "EkzStatistics",
    "EkzTakeInfo", "EkzUserNotification",
]
