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

constexpr char kMaterial[] = "Material";
constexpr char kShadingModel[] = "ShadingModel";
constexpr char kMultiLayer[] = "MultiLayer";

// ---------------------------------------------------------------------------------------------
// Texture and binding tables

constexpr char kTexture[] = "Texture";
constexpr char kTextureType[] = "Type";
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

// ---------------------------------------------------------------------------------------------
// Cluster

// ---------------------------------------------------------------------------------------------
// Blend shape and shape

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

// ---------------------------------------------------------------------------------------------
// Definitions and templates

// ---------------------------------------------------------------------------------------------
// Connections

} // namespace EkzFields

#endif
