#ifndef EKZSDK_FILEIO_EKZ_INTERNAL_EKZRECORDFIELDS_H
#define EKZSDK_FILEIO_EKZ_INTERNAL_EKZRECORDFIELDS_H

// The field names and tokens of the native records, each written once and used by both the
// read and the write of its record. One section per object kind, in the order of the record
// files; a name two kinds share stays in the first kind's section (or in the shared one).

namespace EkzFields
{
// ---------------------------------------------------------------------------------------------
// Shared by every record

constexpr char kVersion[] = "Version";
constexpr char kProperties[] = "Properties";
constexpr char kTypeFlags[] = "TypeFlags";

// ---------------------------------------------------------------------------------------------
// Node

constexpr char kModel[] = "Model";
constexpr char kHidden[] = "Hidden";
constexpr char kShading[] = "Shading";
constexpr char kCulling[] = "Culling";
constexpr char kCullingOff[] = "CullingOff";
constexpr char kCullingOnCCW[] = "CullingOnCCW";
constexpr char kCullingOnCW[] = "CullingOnCW";
constexpr char kPostTargetRotation[] = "PostTargetRotation";
constexpr char kUpTargetRotation[] = "UpTargetRotation";

// ---------------------------------------------------------------------------------------------
// Node attributes: null, marker, skeleton, generic node

constexpr char kNodeAttribute[] = "NodeAttribute";
constexpr char kGeometry[] = "Geometry";
constexpr char kEffector[] = "Effector";
constexpr char kNull[] = "Null";
constexpr char kSize[] = "Size";
constexpr char kLook[] = "Look";
constexpr char kColor[] = "Color";
constexpr char kIKPivot[] = "IKPivot";
constexpr char kShowLabel[] = "ShowLabel";
constexpr char kChannel[] = "Channel";
constexpr char kDefault[] = "Default";
constexpr char kIKReachTranslation[] = "IKReachTranslation";
constexpr char kIKReachRotation[] = "IKReachRotation";
constexpr char kIKPull[] = "IKPull";
constexpr char kIKPullHips[] = "IKPullHips";
constexpr char kLimbLength[] = "LimbLength";
constexpr char kGenericNode[] = "GenericNode";

// ---------------------------------------------------------------------------------------------
// Mesh and layer elements

// The subtype of each geometry kind's record; the body's "Type" field gives it again for some.
constexpr char kMesh[] = "Mesh";
constexpr char kNurb[] = "Nurb";
constexpr char kNurbsSurface[] = "NurbsSurface";
constexpr char kPatch[] = "Patch";
constexpr char kNurbsCurve[] = "NurbsCurve";
constexpr char kTrimNurbsSurface[] = "TrimNurbsSurface";
constexpr char kBoundary[] = "Boundary";
constexpr char kLine[] = "Line";

constexpr char kSmoothness[] = "Smoothness";
constexpr char kPreviewDivisionLevels[] = "PreviewDivisionLevels";
constexpr char kRenderDivisionLevels[] = "RenderDivisionLevels";
constexpr char kDisplaySubdivisions[] = "DisplaySubdivisions";
constexpr char kBoundaryRule[] = "BoundaryRule";
constexpr char kPreserveBorders[] = "PreserveBorders";
constexpr char kPreserveHardEdges[] = "PreserveHardEdges";
constexpr char kPropagateEdgeHardness[] = "PropagateEdgeHardness";
constexpr char kVertices[] = "Vertices";
constexpr char kPolygonVertexIndex[] = "PolygonVertexIndex";
constexpr char kEdges[] = "Edges";

// Layer elements: the head of every element record, then the arrays of each kind.
constexpr char kMappingInformationType[] = "MappingInformationType";
constexpr char kReferenceInformationType[] = "ReferenceInformationType";
constexpr char kNormals[] = "Normals";
constexpr char kNormalsW[] = "NormalsW";
constexpr char kNormalsIndex[] = "NormalsIndex";
constexpr char kBinormals[] = "Binormals";
constexpr char kBinormalsW[] = "BinormalsW";
constexpr char kBinormalsIndex[] = "BinormalsIndex";
constexpr char kTangents[] = "Tangents";
constexpr char kTangentsW[] = "TangentsW";
constexpr char kTangentsIndex[] = "TangentsIndex";
constexpr char kColors[] = "Colors";
constexpr char kColorIndex[] = "ColorIndex";
constexpr char kUV[] = "UV";
constexpr char kUVIndex[] = "UVIndex";
constexpr char kMaterials[] = "Materials";
constexpr char kPolygonGroup[] = "PolygonGroup";
constexpr char kSmoothing[] = "Smoothing";
constexpr char kVisibility[] = "Visibility";
constexpr char kVertexCrease[] = "VertexCrease";
constexpr char kEdgeCrease[] = "EdgeCrease";
constexpr char kHole[] = "Hole";
constexpr char kUserDataId[] = "UserDataId";
constexpr char kUserDataArray[] = "UserDataArray";
constexpr char kUserDataName[] = "UserDataName";
constexpr char kUserDataType[] = "UserDataType";
constexpr char kUserData[] = "UserData";
constexpr char kUserDataIndex[] = "UserDataIndex";

// The "Layer" blocks: one entry per element the layer holds.
constexpr char kLayer[] = "Layer";
constexpr char kLayerElement[] = "LayerElement";
constexpr char kType[] = "Type";
constexpr char kTypedIndex[] = "TypedIndex";

// ---------------------------------------------------------------------------------------------
// NURBS

constexpr char kNurbVersion[] = "NurbVersion";
constexpr char kNurbOrder[] = "NurbOrder";
constexpr char kNurbsSurfaceVersion[] = "NurbsSurfaceVersion";
constexpr char kNurbsSurfaceOrder[] = "NurbsSurfaceOrder";
constexpr char kSurfaceDisplay[] = "SurfaceDisplay";
constexpr char kStep[] = "Step";
constexpr char kDimensions[] = "Dimensions";
constexpr char kForm[] = "Form";
constexpr char kPeriodic[] = "Periodic";
constexpr char kClosed[] = "Closed";
constexpr char kOpen[] = "Open";
constexpr char kPoints[] = "Points";
constexpr char kKnotVectorU[] = "KnotVectorU";
constexpr char kKnotVectorV[] = "KnotVectorV";
constexpr char kMultiplicityU[] = "MultiplicityU";
constexpr char kMultiplicityV[] = "MultiplicityV";
constexpr char kFlipNormals[] = "FlipNormals";
constexpr char kNurbsCurveVersion[] = "NurbsCurveVersion";
constexpr char kOrder[] = "Order";
constexpr char kDimension[] = "Dimension";
constexpr char kRational[] = "Rational";
constexpr char kKnotVector[] = "KnotVector";
constexpr char kTrimmedNurbVersion[] = "TrimmedNurbVersion";
constexpr char kBoundaryVersion[] = "BoundaryVersion";

// ---------------------------------------------------------------------------------------------
// Patch and line

constexpr char kPatchVersion[] = "PatchVersion";
constexpr char kPatchType[] = "PatchType";
constexpr char kBezier[] = "Bezier";
constexpr char kBezierQuadric[] = "BezierQuadric";
constexpr char kCardinal[] = "Cardinal";
constexpr char kBSpline[] = "BSpline";
constexpr char kLinear[] = "Linear";
constexpr char kUCapped[] = "UCapped";
constexpr char kVCapped[] = "VCapped";
constexpr char kLineVersion[] = "LineVersion";
constexpr char kPointsIndex[] = "PointsIndex";

// ---------------------------------------------------------------------------------------------
// Camera, stereo camera and camera switcher

constexpr char kGeometryVersion[] = "GeometryVersion";
constexpr char kPosition[] = "Position";
constexpr char kUp[] = "Up";
constexpr char kLookAt[] = "LookAt";
constexpr char kShowInfoOnMoving[] = "ShowInfoOnMoving";
constexpr char kShowAudio[] = "ShowAudio";
constexpr char kAudioColor[] = "AudioColor";
constexpr char kCameraOrthoZoom[] = "CameraOrthoZoom";
constexpr char kPrecompFileContent[] = "PrecompFileContent";
constexpr char kName[] = "Name";
constexpr char kCameraId[] = "CameraId";
constexpr char kCameraName[] = "CameraName";
constexpr char kCameraIndexName[] = "CameraIndexName";
constexpr char kSwitcher[] = "Switcher";

// ---------------------------------------------------------------------------------------------
// Light

constexpr char kLight[] = "Light";

// ---------------------------------------------------------------------------------------------
// Material

constexpr char kMaterial[] = "Material";
constexpr char kShadingModel[] = "ShadingModel";
constexpr char kMultiLayer[] = "MultiLayer";

// ---------------------------------------------------------------------------------------------
// Texture and binding tables

constexpr char kTexture[] = "Texture";
constexpr char kTextureName[] = "TextureName";
constexpr char kMedia[] = "Media";
constexpr char kFileName[] = "FileName";
constexpr char kRelativeFilename[] = "RelativeFilename";
constexpr char kModelUVTranslation[] = "ModelUVTranslation";
constexpr char kModelUVScaling[] = "ModelUVScaling";
constexpr char kTextureAlphaSource[] = "Texture_Alpha_Source";
constexpr char kAlphaRGBIntensity[] = "RGB_Intensity";
constexpr char kAlphaBlack[] = "Alpha_Black";
constexpr char kAlphaNone[] = "None";
constexpr char kCropping[] = "Cropping";
// Both the record's type and the version field inside it.
constexpr char kLayeredTexture[] = "LayeredTexture";
constexpr char kBlendModes[] = "BlendModes";
constexpr char kAlphas[] = "Alphas";
constexpr char kProceduralTexture[] = "ProceduralTexture";
constexpr char kBindingTable[] = "BindingTable";
constexpr char kBindingOperator[] = "BindingOperator";
constexpr char kEntry[] = "Entry";

// ---------------------------------------------------------------------------------------------
// Deformer and weighted map

constexpr char kDeformer[] = "Deformer";
constexpr char kSkin[] = "Skin";
constexpr char kVertexCacheDeformer[] = "VertexCacheDeformer";
constexpr char kLinkDeformAccuracy[] = "Link_DeformAcuracy";
constexpr char kSkinningType[] = "SkinningType";
constexpr char kSkinningLinear[] = "Linear";
constexpr char kSkinningDualQuaternion[] = "DualQuaternion";
constexpr char kSkinningBlend[] = "Blend";
constexpr char kIndexes[] = "Indexes";
constexpr char kBlendWeights[] = "BlendWeights";
constexpr char kGeometryWeightedMap[] = "GeometryWeightedMap";
constexpr char kSourceCount[] = "SourceCount";
constexpr char kDestinationCount[] = "DestinationCount";
constexpr char kIndexMapping[] = "IndexMapping";

// ---------------------------------------------------------------------------------------------
// Cluster

constexpr char kCluster[] = "Cluster";
constexpr char kMode[] = "Mode";
constexpr char kModeAdditive[] = "Additive";
constexpr char kModeTotalOne[] = "Total1";
// The cluster's own user data, not the layer element of that name.
constexpr char kWeights[] = "Weights";
constexpr char kTransform[] = "Transform";
constexpr char kTransformLink[] = "TransformLink";
constexpr char kAssociateModel[] = "AssociateModel";
constexpr char kTransformParent[] = "TransformParent";
// A cluster of the older form, inside its geometry's record.
constexpr char kLink[] = "Link";

// ---------------------------------------------------------------------------------------------
// Blend shape and shape

constexpr char kBlendShape[] = "BlendShape";
constexpr char kBlendShapeChannel[] = "BlendShapeChannel";
constexpr char kDeformPercent[] = "DeformPercent";
constexpr char kFullWeights[] = "FullWeights";
// A target of the oldest form, inside its geometry's record.
constexpr char kShape[] = "Shape";
// A target's points and legacy normals, under the names of the geometry's own fields.

// ---------------------------------------------------------------------------------------------
// Curve and curve node

constexpr char kAnimationCurve[] = "AnimationCurve";
constexpr char kAnimationCurveNode[] = "AnimationCurveNode";

// ---------------------------------------------------------------------------------------------
// Stack and layer

constexpr char kAnimationStack[] = "AnimationStack";
constexpr char kAnimationLayer[] = "AnimationLayer";

// ---------------------------------------------------------------------------------------------
// Take

constexpr char kTakes[] = "Takes";
constexpr char kTake[] = "Take";
constexpr char kCurrent[] = "Current";
constexpr char kLocalTime[] = "LocalTime";
constexpr char kReferenceTime[] = "ReferenceTime";
constexpr char kComments[] = "Comments";

// ---------------------------------------------------------------------------------------------
// Document and settings

constexpr char kDocuments[] = "Documents";
constexpr char kCount[] = "Count";
constexpr char kDocument[] = "Document";
constexpr char kRootNode[] = "RootNode";
constexpr char kSceneInfo[] = "SceneInfo";
// The name and subtype of the scene information record.
constexpr char kSceneInfoName[] = "SceneInfo::GlobalInfo";
constexpr char kMetaData[] = "MetaData";
constexpr char kTitle[] = "Title";
constexpr char kSubject[] = "Subject";
constexpr char kAuthor[] = "Author";
constexpr char kKeywords[] = "Keywords";
constexpr char kRevision[] = "Revision";
constexpr char kComment[] = "Comment";
constexpr char kThumbnail[] = "Thumbnail";
constexpr char kFormat[] = "Format";
constexpr char kImageEncoding[] = "ImageEncoding";
constexpr char kImageData[] = "ImageData";
constexpr char kGlobalSettings[] = "GlobalSettings";
constexpr char kReferences[] = "References";

// ---------------------------------------------------------------------------------------------
// Definitions and templates

constexpr char kDefinitions[] = "Definitions";
constexpr char kObjectType[] = "ObjectType";
constexpr char kPropertyTemplate[] = "PropertyTemplate";
constexpr char kProperties70[] = "Properties70";
constexpr char kPluginParameters[] = "PluginParameters";
// Characters are counted under a type of their own and stored as constraint records.
constexpr char kCharacter[] = "Character";
constexpr char kConstraint[] = "Constraint";

// ---------------------------------------------------------------------------------------------
// Connections

constexpr char kConnections[] = "Connections";
constexpr char kConnection[] = "C";
// The kinds of connection: object or property source, object or property destination; "OD" is
// read as "OO", and "EP" connects the document to a property.
constexpr char kObjectToObject[] = "OO";
constexpr char kObjectToDocument[] = "OD";
constexpr char kPropertyToObject[] = "PO";
constexpr char kObjectToProperty[] = "OP";
constexpr char kPropertyToProperty[] = "PP";
constexpr char kDocumentToProperty[] = "EP";

// ---------------------------------------------------------------------------------------------
// Constraints, characters, control-set plugs and poses

constexpr char kCharacterize[] = "CHARACTERIZE";
constexpr char kLockXForm[] = "LOCK_XFORM";
constexpr char kLockPick[] = "LOCK_PICK";
constexpr char kCharacterLink[] = "LINK";
constexpr char kLinkName[] = "NAME";
constexpr char kRotationSpace[] = "ROTATIONSPACE";
constexpr char kPre[] = "PRE";
constexpr char kPost[] = "POST";
constexpr char kAxisLen[] = "AXISLEN";
constexpr char kRotationOrder[] = "ORDER";
constexpr char kMin[] = "MIN";
constexpr char kMax[] = "MAX";
constexpr char kOffset[] = "Offset";
constexpr char kNbPoseNodes[] = "NbPoseNodes";
constexpr char kPoseNode[] = "PoseNode";
constexpr char kNode[] = "Node";
constexpr char kParent[] = "Parent";
constexpr char kMatrix[] = "Matrix";
constexpr char kLocal[] = "Local";
constexpr char kPoseScene[] = "PoseScene";

// ---------------------------------------------------------------------------------------------
// Generic objects: poses, control-set plugs, constraints and scene references among them

constexpr char kObject[] = "Object";
constexpr char kContent[] = "Content";
constexpr char kPose[] = "Pose";
constexpr char kCharacterPose[] = "CharacterPose";
constexpr char kBindPose[] = "BindPose";
constexpr char kRestPose[] = "RestPose";
constexpr char kControlSetPlug[] = "ControlSetPlug";
constexpr char kSceneReference[] = "SceneReference";

} // namespace EkzFields

#endif
