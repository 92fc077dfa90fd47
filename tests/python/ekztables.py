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
    "EkzConstraintRotation", "EkzConstraintScale", "EkzConstraintSingleChainIK", "EkzConstraintCustom",
    "EkzConstraint",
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
    "EkzConstraintSingleChainIK": "EkzConstraint", "EkzConstraintCustom": "EkzConstraint",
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

# Enums scoped in the value classes: (class, enum) with the members in order.
VALUE_ENUMS = {
    ("EkzTime", "EMode"): [
        ("eDefaultMode", 0), ("eFrames120", 1), ("eFrames100", 2), ("eFrames60", 3), ("eFrames50", 4),
        ("eFrames48", 5), ("eFrames30", 6), ("eFrames30Drop", 7), ("eNTSCDropFrame", 8), ("eNTSCFullFrame", 9),
        ("ePAL", 10), ("eFrames24", 11), ("eFrames1000", 12), ("eFilmFullFrame", 13), ("eCustom", 14),
        ("eFrames96", 15), ("eFrames72", 16), ("eFrames59dot94", 17), ("eFrames119dot88", 18),
        ("eModesCount", 19),
    ],
    ("EkzTime", "EProtocol"): [("eSMPTE", 0), ("eFrameCount", 1), ("eDefaultProtocol", 2)],
    ("EkzTime", "EElement"): [
        ("eHours", 0), ("eMinutes", 1), ("eSeconds", 2), ("eFrames", 3), ("eField", 4), ("eResidual", 5),
    ],
    ("EkzEuler", "EAxis"): [("eAxisX", 0), ("eAxisY", 1), ("eAxisZ", 2)],
    ("EkzEuler", "EOrder"): [
        ("eOrderXYZ", 0), ("eOrderXZY", 1), ("eOrderYZX", 2), ("eOrderYXZ", 3), ("eOrderZXY", 4),
        ("eOrderZYX", 5),
    ],
}

# Ticks per frame of each time mode with a frame length; eCustom at its initial 12.5 frames a second.
FRAME_LENGTHS = {
    "eFrames120": 1176000, "eFrames100": 1411200, "eFrames60": 2352000, "eFrames50": 2822400,
    "eFrames48": 2940000, "eFrames30": 4704000, "eNTSCDropFrame": 4708704, "eNTSCFullFrame": 4708704,
    "ePAL": 5644800, "eFrames24": 5880000, "eFrames1000": 141120, "eFilmFullFrame": 5885880,
    "eCustom": 11289600, "eFrames96": 1470000, "eFrames72": 1960000, "eFrames59dot94": 2354352,
    "eFrames119dot88": 1177176,
}

_TIME_MODE = "EkzTime.EMode = EkzTime.EMode.eDefaultMode"
_TIME_PROTOCOL = "EkzTime.EProtocol = EkzTime.EProtocol.eDefaultProtocol"

# The value classes: constructor signatures (the class docstring, one line each) and every
# method of the class itself with its docstring (overloads one line each).
VALUE_CLASSES = {
    "EkzTime": (["EkzTime(int = 0)"], {
        "ConvertFrameRateToTimeMode": "ConvertFrameRateToTimeMode(float, float = 1e-08) -> EkzTime.EMode",
        "Get": "Get(self) -> int",
        "GetFieldCount": "GetFieldCount(self, %s) -> int" % _TIME_MODE,
        "GetFrameCount": "GetFrameCount(self, %s) -> int" % _TIME_MODE,
        "GetFrameCountPrecise": "GetFrameCountPrecise(self, %s) -> float" % _TIME_MODE,
        "GetFrameRate": "GetFrameRate(EkzTime.EMode) -> float",
        "GetFrameSeparator": "GetFrameSeparator(self, %s) -> str" % _TIME_MODE,
        "GetFramedTime": "GetFramedTime(self, bool = True) -> EkzTime",
        "GetGlobalTimeMode": "GetGlobalTimeMode() -> EkzTime.EMode",
        "GetGlobalTimeProtocol": "GetGlobalTimeProtocol() -> EkzTime.EProtocol",
        "GetHourCount": "GetHourCount(self) -> int",
        "GetMilliSeconds": "GetMilliSeconds(self) -> int",
        "GetMinuteCount": "GetMinuteCount(self) -> int",
        "GetResidual": "GetResidual(self, %s) -> int" % _TIME_MODE,
        "GetSecondCount": "GetSecondCount(self) -> int",
        "GetSecondDouble": "GetSecondDouble(self) -> float",
        "GetTime": "GetTime(self, %s) -> Tuple[bool, int, int, int, int, int, int]" % _TIME_MODE,
        "GetTimeString": "GetTimeString(self, str, int = 50, int = 5, %s, %s) -> str\n"
                         "GetTimeString(self, EkzTime.EElement = EkzTime.EElement.eHours, EkzTime.EElement = EkzTime.EElement.eResidual,"
                         " %s, %s) -> EkzString" % (_TIME_MODE, _TIME_PROTOCOL, _TIME_MODE, _TIME_PROTOCOL),
        "IsDropFrame": "IsDropFrame(%s) -> bool" % _TIME_MODE,
        "Set": "Set(self, int)",
        "SetFrame": "SetFrame(self, int, %s)" % _TIME_MODE,
        "SetFramePrecise": "SetFramePrecise(self, float, %s)" % _TIME_MODE,
        "SetGlobalTimeMode": "SetGlobalTimeMode(EkzTime.EMode, float = 0)",
        "SetGlobalTimeProtocol": "SetGlobalTimeProtocol(EkzTime.EProtocol)",
        "SetMilliSeconds": "SetMilliSeconds(self, int)",
        "SetSecondDouble": "SetSecondDouble(self, float)",
        "SetTime": "SetTime(self, int, int, int, int = 0, int = 0, %s)\n"
                   "SetTime(self, int, int, int, int, int, int, EkzTime.EMode)" % _TIME_MODE,
        "SetTimeString": "SetTimeString(self, str, %s, %s)" % (_TIME_MODE, _TIME_PROTOCOL),
    }),
    "EkzTimeSpan": (["EkzTimeSpan()", "EkzTimeSpan(EkzTime, EkzTime)"], {
        "GetDirection": "GetDirection(self) -> int",
        "GetDuration": "GetDuration(self) -> EkzTime",
        "GetSignedDuration": "GetSignedDuration(self) -> EkzTime",
        "GetStart": "GetStart(self) -> EkzTime",
        "GetStop": "GetStop(self) -> EkzTime",
        "Intersect": "Intersect(self, EkzTimeSpan) -> EkzTimeSpan",
        "IsInside": "IsInside(self, EkzTime) -> bool",
        "Set": "Set(self, EkzTime, EkzTime)",
        "SetStart": "SetStart(self, EkzTime)",
        "SetStop": "SetStop(self, EkzTime)",
        "UnionAssignment": "UnionAssignment(self, EkzTimeSpan)",
    }),
    "EkzLocalTime": (["EkzLocalTime()", "EkzLocalTime(EkzLocalTime)"], {}),
    "EkzDateTime": (["EkzDateTime()", "EkzDateTime(int, int, int, int, int, int, int = 0)",
                     "EkzDateTime(EkzDateTime)"], {
        "Clear": "Clear(self)",
        "currentDateTimeGMT": "currentDateTimeGMT() -> EkzDateTime",
        "fromString": "fromString(self, str) -> bool",
        "isValid": "isValid(self) -> bool",
        "setTime": "setTime(self, int, int, int, int = 0)",
        "toString": "toString(self) -> EkzString",
    }),
    "EkzDouble2": (["EkzDouble2()", "EkzDouble2(float, float)", "EkzDouble2(EkzDouble2)"], {}),
    "EkzDouble3": (["EkzDouble3()", "EkzDouble3(float, float, float)", "EkzDouble3(EkzDouble3)"], {}),
    "EkzDouble4": (["EkzDouble4()", "EkzDouble4(float, float, float, float)", "EkzDouble4(EkzDouble4)"], {}),
    "EkzDouble4x4": (["EkzDouble4x4()", "EkzDouble4x4(EkzDouble4, EkzDouble4, EkzDouble4, EkzDouble4)",
                      "EkzDouble4x4(EkzDouble4x4)"], {}),
    "EkzVector2": (["EkzVector2()", "EkzVector2(EkzVector2)", "EkzVector2(float, float)"], {
        "Set": "Set(self, float, float)",
    }),
    "EkzVector4": (["EkzVector4()", "EkzVector4(EkzVector4)", "EkzVector4(float, float, float, float = 0)",
                    "EkzVector4(EkzDouble3)"], {
        "AxisAlignmentInEulerAngle":
            "AxisAlignmentInEulerAngle(EkzVector4, EkzVector4, EkzVector4, EkzVector4) -> bool",
        "CrossProduct": "CrossProduct(self, EkzVector4) -> EkzVector4",
        "Distance": "Distance(self, EkzVector4) -> float",
        "DotProduct": "DotProduct(self, EkzVector4) -> float",
        "Length": "Length(self) -> float",
        "Normalize": "Normalize(self)",
        "Set": "Set(self, float, float, float, float = 1)",
        "SetXYZ": "SetXYZ(self, EkzQuaternion)",
        "SquareLength": "SquareLength(self) -> float",
    }),
    "EkzColor": (["EkzColor()", "EkzColor(float, float, float, float = 1)", "EkzColor(EkzColor)"], {
        "IsValid": "IsValid(self) -> bool",
        "Set": "Set(self, float, float, float, float = 1)",
    }),
    "EkzBlob": (["EkzBlob()", "EkzBlob(int)", "EkzBlob(EkzBlob)"], {
        "Access": "Access(self) -> voidptr",
        "Assign": "Assign(self, voidptr, int)",
        "Clear": "Clear(self)",
        "Size": "Size(self) -> int",
    }),
    "EkzDistance": (["EkzDistance()", "EkzDistance(float, EkzSystemUnit)", "EkzDistance(float, str)",
                     "EkzDistance(EkzDistance)"], {
        "internalValue": "internalValue(self) -> float",
        "unit": "unit(self) -> EkzSystemUnit",
        "unitName": "unitName(self) -> EkzString",
        "value": "value(self) -> float",
        "valueAs": "valueAs(self, EkzSystemUnit) -> float",
    }),
    "EkzAMatrix": (["EkzAMatrix()", "EkzAMatrix(EkzAMatrix)", "EkzAMatrix(EkzVector4, EkzVector4, EkzVector4)"], {
        "Get": "Get(self, int, int) -> float",
        "GetColumn": "GetColumn(self, int) -> EkzVector4",
        "GetQ": "GetQ(self) -> EkzQuaternion",
        "GetR": "GetR(self) -> EkzVector4",
        "GetRow": "GetRow(self, int) -> EkzVector4",
        "GetS": "GetS(self) -> EkzVector4",
        "GetT": "GetT(self) -> EkzVector4",
        "Inverse": "Inverse(self) -> EkzAMatrix",
        "IsIdentity": "IsIdentity(self, float = EKZSDK_TOLERANCE) -> bool",
        "MultQ": "MultQ(self, EkzQuaternion) -> EkzQuaternion",
        "MultR": "MultR(self, EkzVector4) -> EkzVector4",
        "MultS": "MultS(self, EkzVector4) -> EkzVector4",
        "MultT": "MultT(self, EkzVector4) -> EkzVector4",
        "SetIdentity": "SetIdentity(self)",
        "SetQ": "SetQ(self, EkzQuaternion)",
        "SetR": "SetR(self, EkzVector4)",
        "SetS": "SetS(self, EkzVector4)",
        "SetT": "SetT(self, EkzVector4)",
        "SetTQS": "SetTQS(self, EkzVector4, EkzQuaternion, EkzVector4)",
        "SetTRS": "SetTRS(self, EkzVector4, EkzVector4, EkzVector4)",
        "Transpose": "Transpose(self) -> EkzAMatrix",
    }),
    "EkzMatrix": (["EkzMatrix()", "EkzMatrix(EkzMatrix)", "EkzMatrix(EkzVector4, EkzVector4, EkzVector4)",
                   "EkzMatrix(EkzVector4, EkzQuaternion, EkzVector4)", "EkzMatrix(EkzAMatrix)"], {
        "Get": "Get(self, int, int) -> float",
        "GetColumn": "GetColumn(self, int) -> EkzVector4",
        "GetElements": "GetElements(self, EkzVector4, EkzQuaternion, EkzVector4, EkzVector4) -> float",
        "GetRow": "GetRow(self, int) -> EkzVector4",
        "Inverse": "Inverse(self) -> EkzMatrix",
        "MultNormalize": "MultNormalize(self, EkzVector4) -> EkzVector4",
        "Set": "Set(self, int, int, float)",
        "SetColumn": "SetColumn(self, int, EkzVector4)",
        "SetIdentity": "SetIdentity(self)",
        "SetRow": "SetRow(self, int, EkzVector4)",
        "SetTQS": "SetTQS(self, EkzVector4, EkzQuaternion, EkzVector4)",
        "SetTRS": "SetTRS(self, EkzVector4, EkzVector4, EkzVector4)",
        "Transpose": "Transpose(self) -> EkzMatrix",
    }),
    "EkzQuaternion": (["EkzQuaternion()", "EkzQuaternion(EkzQuaternion)",
                       "EkzQuaternion(float, float, float, float = 1)"], {
        "ComposeSphericalXYZ": "ComposeSphericalXYZ(self, EkzVector4)",
        "Conjugate": "Conjugate(self)",
        "DecomposeSphericalXYZ": "DecomposeSphericalXYZ(self) -> EkzVector4",
        "GetAt": "GetAt(self, int) -> float",
        "Normalize": "Normalize(self)",
        "Product": "Product(self, EkzQuaternion) -> EkzQuaternion",
        "Set": "Set(self, float, float, float, float = 1)",
        "SetAt": "SetAt(self, int, float)",
    }),
    "EkzEuler": (["EkzEuler()", "EkzEuler(EkzEuler)"], {}),
    "EkzRotationOrder": (["EkzRotationOrder(EkzEuler.EOrder = EkzEuler.EOrder.eOrderXYZ)"], {
        "GetOrder": "GetOrder(self) -> int",
        "M2V": "M2V(self, EkzVector4, EkzAMatrix)",
        "SetOrder": "SetOrder(self, EkzEuler.EOrder)",
        "V2M": "V2M(self, EkzAMatrix, EkzVector4)",
        "V2VRef": "V2VRef(self, EkzVector4, EkzVector4, EkzVector4) -> bool",
    }),
}

# The Python base of each value class that has one.
VALUE_CLASS_BASES = {"EkzQuaternion": "EkzDouble4", "EkzAMatrix": "EkzDouble4x4", "EkzMatrix": "EkzDouble4x4"}


# The node and attribute classes: their own methods with their docstrings.
# The time, pivot set, target and forcing of the evaluations.
_EVALUATION = "EkzTime = EKZSDK_TIME_INFINITE, EkzNode.EPivotSet = EkzNode.EPivotSet.eSourcePivot, bool = False, bool = False"

NODE_CLASS_METHODS = {
    "EkzNode": {
        "AddChild": "AddChild(self, EkzNode) -> bool",
        "AddMaterial": "AddMaterial(self, EkzSurfaceMaterial) -> int",
        "AddNodeAttribute": "AddNodeAttribute(self, EkzNodeAttribute, EkzStatus = None) -> bool",
        "ConvertPivotAnimationRecursive": "ConvertPivotAnimationRecursive(self, EkzAnimStack, EkzNode.EPivotSet, float, bool = True)",
        "Create": "Create(EkzManager, str) -> EkzNode\nCreate(EkzObject, str) -> EkzNode",
        "EvaluateGlobalBoundingBoxMinMaxCenter": "EvaluateGlobalBoundingBoxMinMaxCenter(self, EkzVector4, EkzVector4, EkzVector4, EkzTime = EKZSDK_TIME_INFINITE) -> bool",
        "EvaluateGlobalTransform": "EvaluateGlobalTransform(self, " + _EVALUATION + ") -> EkzAMatrix",
        "EvaluateLocalRotation": "EvaluateLocalRotation(self, " + _EVALUATION + ") -> EkzVector4",
        "EvaluateLocalScaling": "EvaluateLocalScaling(self, " + _EVALUATION + ") -> EkzVector4",
        "EvaluateLocalTransform": "EvaluateLocalTransform(self, " + _EVALUATION + ") -> EkzAMatrix",
        "EvaluateLocalTranslation": "EvaluateLocalTranslation(self, " + _EVALUATION + ") -> EkzVector4",
        "FindCharacterLink": "FindCharacterLink(self, EkzCharacter, int, int, int) -> int",
        "FindChild": "FindChild(self, str, bool = True, bool = False) -> EkzNode",
        "GetAnimationInterval": "GetAnimationInterval(self, EkzTimeSpan, EkzAnimStack = None, int = 0) -> bool",
        "GetCamera": "GetCamera(self) -> EkzCamera",
        "GetCameraSwitcher": "GetCameraSwitcher(self) -> EkzCameraSwitcher",
        "GetCharacterLink": "GetCharacterLink(self, int) -> Tuple[bool, EkzCharacter, int, int, int]",
        "GetCharacterLinkCount": "GetCharacterLinkCount(self) -> int",
        "GetChild": "GetChild(self, int) -> EkzNode",
        "GetChildCount": "GetChildCount(self, bool = False) -> int",
        "GetClassId": "GetClassId(self) -> EkzClassId",
        "GetDefaultNodeAttributeIndex": "GetDefaultNodeAttributeIndex(self) -> int",
        "GetGeometricRotation": "GetGeometricRotation(self, EkzNode.EPivotSet) -> EkzVector4",
        "GetGeometricScaling": "GetGeometricScaling(self, EkzNode.EPivotSet) -> EkzVector4",
        "GetGeometricTranslation": "GetGeometricTranslation(self, EkzNode.EPivotSet) -> EkzVector4",
        "GetGeometry": "GetGeometry(self) -> EkzGeometry",
        "GetLight": "GetLight(self) -> EkzLight",
        "GetLodGroup": "GetLodGroup(self) -> EkzLODGroup",
        "GetMarker": "GetMarker(self) -> EkzMarker",
        "GetMaterial": "GetMaterial(self, int) -> EkzSurfaceMaterial",
        "GetMaterialCount": "GetMaterialCount(self) -> int",
        "GetMaterialIndex": "GetMaterialIndex(self, str) -> int",
        "GetMaxDampRange": "GetMaxDampRange(self) -> EkzVector4",
        "GetMaxDampStrength": "GetMaxDampStrength(self) -> EkzVector4",
        "GetMesh": "GetMesh(self) -> EkzMesh",
        "GetMinDampRange": "GetMinDampRange(self) -> EkzVector4",
        "GetMinDampStrength": "GetMinDampStrength(self) -> EkzVector4",
        "GetNodeAttribute": "GetNodeAttribute(self) -> EkzNodeAttribute",
        "GetNodeAttributeByIndex": "GetNodeAttributeByIndex(self, int) -> EkzNodeAttribute",
        "GetNodeAttributeCount": "GetNodeAttributeCount(self) -> int",
        "GetNodeAttributeIndex": "GetNodeAttributeIndex(self, EkzNodeAttribute, EkzStatus = None) -> int",
        "GetNull": "GetNull(self) -> EkzNull",
        "GetNurbs": "GetNurbs(self) -> EkzNurbs",
        "GetNurbsCurve": "GetNurbsCurve(self) -> EkzNurbsCurve",
        "GetNurbsSurface": "GetNurbsSurface(self) -> EkzNurbsSurface",
        "GetParent": "GetParent(self) -> EkzNode",
        "GetPatch": "GetPatch(self) -> EkzPatch",
        "GetPivotState": "GetPivotState(self, EkzNode.EPivotSet) -> EkzNode.EPivotState",
        "GetPostRotation": "GetPostRotation(self, EkzNode.EPivotSet) -> EkzVector4",
        "GetPostTargetRotation": "GetPostTargetRotation(self) -> EkzVector4",
        "GetPreRotation": "GetPreRotation(self, EkzNode.EPivotSet) -> EkzVector4",
        "GetPreferedAngle": "GetPreferedAngle(self) -> EkzVector4",
        "GetQuaternionInterpolation": "GetQuaternionInterpolation(self, EkzNode.EPivotSet) -> EEkzQuatInterpMode",
        "GetRotationActive": "GetRotationActive(self) -> bool",
        "GetRotationOffset": "GetRotationOffset(self, EkzNode.EPivotSet) -> EkzVector4",
        "GetRotationOrder": "GetRotationOrder(self, EkzNode.EPivotSet) -> EEkzRotationOrder",
        "GetRotationPivot": "GetRotationPivot(self, EkzNode.EPivotSet) -> EkzVector4",
        "GetRotationStiffness": "GetRotationStiffness(self) -> EkzVector4",
        "GetScalingOffset": "GetScalingOffset(self, EkzNode.EPivotSet) -> EkzVector4",
        "GetScalingPivot": "GetScalingPivot(self, EkzNode.EPivotSet) -> EkzVector4",
        "GetShadingMode": "GetShadingMode(self) -> EkzNode.EShadingMode",
        "GetSkeleton": "GetSkeleton(self) -> EkzSkeleton",
        "GetTarget": "GetTarget(self) -> EkzNode",
        "GetTargetUp": "GetTargetUp(self) -> EkzNode",
        "GetTargetUpVector": "GetTargetUpVector(self) -> EkzVector4",
        "GetTransformationInheritType": "GetTransformationInheritType(self) -> EkzTransform.EInheritType",
        "GetTrimNurbsSurface": "GetTrimNurbsSurface(self) -> EkzTrimNurbsSurface",
        "GetUseRotationSpaceForLimitOnly": "GetUseRotationSpaceForLimitOnly(self, EkzNode.EPivotSet) -> bool",
        "GetVisibility": "GetVisibility(self) -> bool",
        "RemoveAllMaterials": "RemoveAllMaterials(self)",
        "RemoveChild": "RemoveChild(self, EkzNode) -> EkzNode",
        "RemoveMaterial": "RemoveMaterial(self, EkzSurfaceMaterial) -> bool",
        "RemoveNodeAttribute": "RemoveNodeAttribute(self, EkzNodeAttribute) -> EkzNodeAttribute",
        "RemoveNodeAttributeByIndex": "RemoveNodeAttributeByIndex(self, int) -> EkzNodeAttribute",
        "ResetPivotSet": "ResetPivotSet(self, EkzNode.EPivotSet)",
        "SetDefaultNodeAttributeIndex": "SetDefaultNodeAttributeIndex(self, int, EkzStatus = None) -> bool",
        "SetGeometricRotation": "SetGeometricRotation(self, EkzNode.EPivotSet, EkzVector4)",
        "SetGeometricScaling": "SetGeometricScaling(self, EkzNode.EPivotSet, EkzVector4)",
        "SetGeometricTranslation": "SetGeometricTranslation(self, EkzNode.EPivotSet, EkzVector4)",
        "SetMaxDampRange": "SetMaxDampRange(self, EkzVector4)",
        "SetMaxDampStrength": "SetMaxDampStrength(self, EkzVector4)",
        "SetMinDampRange": "SetMinDampRange(self, EkzVector4)",
        "SetMinDampStrength": "SetMinDampStrength(self, EkzVector4)",
        "SetNodeAttribute": "SetNodeAttribute(self, EkzNodeAttribute) -> EkzNodeAttribute",
        "SetPivotState": "SetPivotState(self, EkzNode.EPivotSet, EkzNode.EPivotState)",
        "SetPostRotation": "SetPostRotation(self, EkzNode.EPivotSet, EkzVector4)",
        "SetPostTargetRotation": "SetPostTargetRotation(self, EkzVector4)",
        "SetPreRotation": "SetPreRotation(self, EkzNode.EPivotSet, EkzVector4)",
        "SetPreferedAngle": "SetPreferedAngle(self, EkzVector4)",
        "SetQuaternionInterpolation": "SetQuaternionInterpolation(self, EkzNode.EPivotSet, EEkzQuatInterpMode)",
        "SetRotationActive": "SetRotationActive(self, bool)",
        "SetRotationOffset": "SetRotationOffset(self, EkzNode.EPivotSet, EkzVector4)",
        "SetRotationOrder": "SetRotationOrder(self, EkzNode.EPivotSet, EEkzRotationOrder)",
        "SetRotationPivot": "SetRotationPivot(self, EkzNode.EPivotSet, EkzVector4)",
        "SetRotationStiffness": "SetRotationStiffness(self, EkzVector4)",
        "SetScalingOffset": "SetScalingOffset(self, EkzNode.EPivotSet, EkzVector4)",
        "SetScalingPivot": "SetScalingPivot(self, EkzNode.EPivotSet, EkzVector4)",
        "SetShadingMode": "SetShadingMode(self, EkzNode.EShadingMode)",
        "SetTarget": "SetTarget(self, EkzNode)",
        "SetTargetUp": "SetTargetUp(self, EkzNode)",
        "SetTargetUpVector": "SetTargetUpVector(self, EkzVector4)",
        "SetTransformationInheritType": "SetTransformationInheritType(self, EkzTransform.EInheritType)",
        "SetUseRotationSpaceForLimitOnly": "SetUseRotationSpaceForLimitOnly(self, EkzNode.EPivotSet, bool)",
        "SetVisibility": "SetVisibility(self, bool)",
    },
    "EkzNodeAttribute": {
        "Create": "Create(EkzManager, str) -> EkzNodeAttribute\nCreate(EkzObject, str) -> EkzNodeAttribute",
        "GetAttributeType": "GetAttributeType(self) -> EkzNodeAttribute.EType",
        "GetClassId": "GetClassId(self) -> EkzClassId",
        "GetNode": "GetNode(self, int = 0) -> EkzNode",
        "GetNodeCount": "GetNodeCount(self) -> int",
    },
    "EkzNull": {
        "Create": "Create(EkzManager, str) -> EkzNull\nCreate(EkzObject, str) -> EkzNull",
        "GetAttributeType": "GetAttributeType(self) -> EkzNodeAttribute.EType",
        "GetClassId": "GetClassId(self) -> EkzClassId",
        "GetSizeDefaultValue": "GetSizeDefaultValue(self) -> float",
        "Reset": "Reset(self)",
    },
}

# The node's 71 property members in declaration order, with their Python classes.
NODE_PROPERTY_MEMBERS = [
    ("LclTranslation", "EkzPropertyDouble3"), ("LclRotation", "EkzPropertyDouble3"),
    ("LclScaling", "EkzPropertyDouble3"), ("Visibility", "EkzPropertyDouble1"),
    ("VisibilityInheritance", "EkzPropertyBool1"), ("QuaternionInterpolate", "EkzPropertyEEkzQuatInterpMode"),
    ("RotationOffset", "EkzPropertyDouble3"), ("RotationPivot", "EkzPropertyDouble3"),
    ("ScalingOffset", "EkzPropertyDouble3"), ("ScalingPivot", "EkzPropertyDouble3"),
    ("TranslationActive", "EkzPropertyBool1"), ("TranslationMin", "EkzPropertyDouble3"),
    ("TranslationMax", "EkzPropertyDouble3"), ("TranslationMinX", "EkzPropertyBool1"),
    ("TranslationMinY", "EkzPropertyBool1"), ("TranslationMinZ", "EkzPropertyBool1"),
    ("TranslationMaxX", "EkzPropertyBool1"), ("TranslationMaxY", "EkzPropertyBool1"),
    ("TranslationMaxZ", "EkzPropertyBool1"), ("RotationOrder", "EkzPropertyEEkzRotationOrder"),
    ("RotationSpaceForLimitOnly", "EkzPropertyBool1"), ("RotationStiffnessX", "EkzPropertyDouble1"),
    ("RotationStiffnessY", "EkzPropertyDouble1"), ("RotationStiffnessZ", "EkzPropertyDouble1"),
    ("AxisLen", "EkzPropertyDouble1"), ("PreRotation", "EkzPropertyDouble3"),
    ("PostRotation", "EkzPropertyDouble3"), ("RotationActive", "EkzPropertyBool1"),
    ("RotationMin", "EkzPropertyDouble3"), ("RotationMax", "EkzPropertyDouble3"),
    ("RotationMinX", "EkzPropertyBool1"), ("RotationMinY", "EkzPropertyBool1"),
    ("RotationMinZ", "EkzPropertyBool1"), ("RotationMaxX", "EkzPropertyBool1"),
    ("RotationMaxY", "EkzPropertyBool1"), ("RotationMaxZ", "EkzPropertyBool1"),
    ("InheritType", "EkzPropertyEkzTransformEInheritType"), ("ScalingActive", "EkzPropertyBool1"),
    ("ScalingMin", "EkzPropertyDouble3"), ("ScalingMax", "EkzPropertyDouble3"),
    ("ScalingMinX", "EkzPropertyBool1"), ("ScalingMinY", "EkzPropertyBool1"),
    ("ScalingMinZ", "EkzPropertyBool1"), ("ScalingMaxX", "EkzPropertyBool1"),
    ("ScalingMaxY", "EkzPropertyBool1"), ("ScalingMaxZ", "EkzPropertyBool1"),
    ("GeometricTranslation", "EkzPropertyDouble3"), ("GeometricRotation", "EkzPropertyDouble3"),
    ("GeometricScaling", "EkzPropertyDouble3"), ("MinDampRangeX", "EkzPropertyDouble1"),
    ("MinDampRangeY", "EkzPropertyDouble1"), ("MinDampRangeZ", "EkzPropertyDouble1"),
    ("MaxDampRangeX", "EkzPropertyDouble1"), ("MaxDampRangeY", "EkzPropertyDouble1"),
    ("MaxDampRangeZ", "EkzPropertyDouble1"), ("MinDampStrengthX", "EkzPropertyDouble1"),
    ("MinDampStrengthY", "EkzPropertyDouble1"), ("MinDampStrengthZ", "EkzPropertyDouble1"),
    ("MaxDampStrengthX", "EkzPropertyDouble1"), ("MaxDampStrengthY", "EkzPropertyDouble1"),
    ("MaxDampStrengthZ", "EkzPropertyDouble1"), ("PreferedAngleX", "EkzPropertyDouble1"),
    ("PreferedAngleY", "EkzPropertyDouble1"), ("PreferedAngleZ", "EkzPropertyDouble1"),
    ("LookAtProperty", "EkzPropertyEkzReference"), ("UpVectorProperty", "EkzPropertyEkzReference"),
    ("Show", "EkzPropertyBool1"), ("NegativePercentShapeSupport", "EkzPropertyBool1"),
    ("DefaultAttributeIndex", "EkzPropertyInteger1"), ("Freeze", "EkzPropertyBool1"),
    ("LODBox", "EkzPropertyBool1"),
]
# Members whose property has another name.
NODE_PROPERTY_NAMES = {"LclTranslation": "Lcl Translation", "LclRotation": "Lcl Rotation",
                       "LclScaling": "Lcl Scaling", "VisibilityInheritance": "Visibility Inheritance"}

NODE_ENUMS = {
    ("EkzNode", "EPivotSet"): [("eSourcePivot", 0), ("eDestinationPivot", 1)],
    ("EkzNode", "EPivotState"): [("ePivotActive", 0), ("ePivotReference", 1)],
    ("EkzNode", "EShadingMode"): [("eHardShading", 0), ("eWireFrame", 1), ("eFlatShading", 2),
                                  ("eLightShading", 3), ("eTextureShading", 4), ("eFullShading", 5)],
    ("EkzNodeAttribute", "EType"): [
        ("eUnknown", 0), ("eNull", 1), ("eMarker", 2), ("eSkeleton", 3), ("eMesh", 4), ("eNurbs", 5),
        ("ePatch", 6), ("eCamera", 7), ("eCameraStereo", 8), ("eCameraSwitcher", 9), ("eLight", 10),
        ("eOpticalReference", 11), ("eOpticalMarker", 12), ("eNurbsCurve", 13), ("eTrimNurbsSurface", 14),
        ("eBoundary", 15), ("eNurbsSurface", 16), ("eShape", 17), ("eLODGroup", 18), ("eSubDiv", 19),
        ("eCachedEffect", 20), ("eLine", 21),
    ],
    ("EkzNull", "ELook"): [("eNone", 0), ("eCross", 1)],
}

# Messages of argument conversion, as the runtime formats them.
NOT_INSTANTIABLE = "%s.%s cannot be instantiated"
NOT_CONVERTIBLE = "%s cannot be converted to %s.%s"
UNEXPECTED_TYPE = "argument %d has unexpected type '%s'"
NO_MATCHING_OVERLOAD = "arguments did not match any overloaded call:"

# The layer elements' name tables, entry i of the texture tables belonging to channel 14 + i.
TEXTURE_NAMES = [
    "LayerElementTexture", "LayerElementDiffuseFactorTextures", "LayerElementEmissive_Textures",
    "LayerElementEmissiveFactorTextures", "LayerElementAmbientTextures", "LayerElementAmbientFactorTextures",
    "LayerElementSpecularTextures", "LayerElementSpecularFactorTextures", "LayerElementShininessTextures",
    "LayerElementNormalMapTextures", "LayerElementBumpTextures", "LayerElementTransparentTextures",
    "LayerElementTransparencyFactorTextures", "LayerElementReflectionTextures",
    "LayerElementReflectionFactorTextures", "LayerElementDisplacementTextures",
    "LayerElementVectorDisplacementTextures",
]
TEXTURE_UV_NAMES = [
    "LayerElementUV", "LayerElementDiffuseFactorUV", "LayerElementEmissiveUV", "LayerElementEmissiveFactorUV",
    "LayerElementAmbientUV", "LayerElementAmbientFactorUV", "LayerElementSpecularUV",
    "LayerElementSpecularFactorUV", "LayerElementShininessUV", "LayerElementNormalMapUV", "LayerElementBumpUV",
    "LayerElementTransparentUV", "LayerElementTransparencyFactorUV", "LayerElementReflectionUV",
    "LayerElementReflectionFactorUV", "LayerElementDisplacementUV", "LayerElementVectorDisplacementUV",
]
TEXTURE_CHANNEL_NAMES = [
    "DiffuseColor", "DiffuseFactor", "EmissiveColor", "EmissiveFactor", "AmbientColor", "AmbientFactor",
    "SpecularColor", "SpecularFactor", "ShininessExponent", "NormalMap", "Bump", "TransparentColor",
    "TransparencyFactor", "ReflectionColor", "ReflectionFactor", "DisplacementColor", "VectorDisplacementColor",
]
TEXTURE_DATA_TYPES = [
    "EkzMaterialDiffuseDT", "EkzMaterialDiffuseFactorDT", "EkzMaterialEmissiveDT", "EkzMaterialEmissiveFactorDT",
    "EkzMaterialAmbientDT", "EkzMaterialAmbientFactorDT", "EkzMaterialSpecularDT", "EkzMaterialSpecularFactorDT",
    "EkzMaterialShininessDT", "EkzMaterialNormalMapDT", "EkzMaterialBumpDT", "EkzMaterialTransparentColorDT",
    "EkzMaterialTransparencyFactorDT", "EkzMaterialReflectionDT", "EkzMaterialReflectionFactorDT",
    "EkzMaterialDisplacementDT", "EkzMaterialVectorDisplacementDT",
]
NON_TEXTURE_NAMES = [
    "LayerElementNormal", "LayerElementBinormal", "LayerElementTangent", "LayerElementMaterial",
    "LayerElementPolygonGroup", "LayerElementUV", "LayerElementColor", "LayerElementSmoothing",
    "LayerElementVertexCrease", "LayerElementEdgeCrease", "LayerElementHole", "LayerElementUserData",
    "LayerElementVisibility",
]
