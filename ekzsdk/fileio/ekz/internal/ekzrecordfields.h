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
constexpr char kNull[] = "Null";
constexpr char kSize[] = "Size";
constexpr char kGenericNode[] = "GenericNode";

// ---------------------------------------------------------------------------------------------
// Mesh and layer elements

// ---------------------------------------------------------------------------------------------
// NURBS

// ---------------------------------------------------------------------------------------------
// Patch and line

// ---------------------------------------------------------------------------------------------
// Camera, stereo camera and camera switcher

// ---------------------------------------------------------------------------------------------
// Light

// ---------------------------------------------------------------------------------------------
// Material

// ---------------------------------------------------------------------------------------------
// Texture and binding tables

// ---------------------------------------------------------------------------------------------
// Deformer and weighted map

// ---------------------------------------------------------------------------------------------
// Cluster

// ---------------------------------------------------------------------------------------------
// Blend shape and shape

// ---------------------------------------------------------------------------------------------
// Curve and curve node

// ---------------------------------------------------------------------------------------------
// Stack and layer

// ---------------------------------------------------------------------------------------------
// Take

// ---------------------------------------------------------------------------------------------
// Document and settings

constexpr char kDocuments[] = "Documents";
constexpr char kCount[] = "Count";
constexpr char kDocument[] = "Document";
constexpr char kRootNode[] = "RootNode";
constexpr char kSceneInfo[] = "SceneInfo";
// The name and subtype of the scene information record.
constexpr char kSceneInfoName[] = "SceneInfo::GlobalInfo";
constexpr char kSceneInfoType[] = "Type";
constexpr char kSceneInfoUserData[] = "UserData";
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
