#ifndef EKZSDK_FILEIO_EKZ_INTERNAL_EKZRECORDSHAPE_H
#define EKZSDK_FILEIO_EKZ_INTERNAL_EKZRECORDSHAPE_H

#include <cmath>

class EkzBlendShape;
class EkzBlendShapeChannel;
class EkzLayerElementNormal;
class EkzReadContext;
class EkzScene;
class EkzShape;
class EkzWriteContext;

// The "BlendShape" deformer record: its properties only; the reader needs no body.
namespace EkzBlendShapeRecord
{
bool Write(EkzWriteContext& pContext, EkzBlendShape& pBlend);
} // namespace EkzBlendShapeRecord

// The "BlendShapeChannel" deformer record: its weight and the full weight of each target.
namespace EkzBlendShapeChannelRecord
{
bool Read(EkzReadContext& pContext, EkzBlendShapeChannel& pChannel);
bool Write(EkzWriteContext& pContext, EkzBlendShapeChannel& pChannel);
} // namespace EkzBlendShapeChannelRecord

// The body of a "Shape" geometry record: the points of a target that differ from its base, then
// the normal differences of the legacy form (version 100) or the layer elements of the extended
// form (version 101).
namespace EkzShapeRecord
{
// Stored as read, one point per index, until RebuildTargetShapes; false when the body holds
// nothing usable.
bool Read(EkzReadContext& pContext, EkzShape& pShape);
// After the property block the attribute's record writes; false when the shape has no base.
bool Write(EkzWriteContext& pContext, EkzShape& pShape);
// The same body as a "Shape" field of its base's record, the form of version-7100 files.
bool WriteInline(EkzWriteContext& pContext, EkzShape& pShape);

// The shape's layer-0 normals, made with their layer when missing, by control point and
// direct: the form in which both legacy forms store normal differences.
EkzLayerElementNormal* LegacyShapeNormals(EkzShape& pShape);

// After the read (ekzrecordshaperebuild.cpp): each target on a channel of a blend shape becomes
// a full copy of its base with its points moved, its normals or layer elements rebuilt, and the
// weight older files keep on the base moved onto its channel.
void RebuildTargetShapes(EkzReadContext& pContext, EkzScene& pScene);
// Before the scene check, which empties a target for any index its base lacks: the entries of
// targets read as their moved points (index, offset and legacy normal difference) whose index
// names no point of the base are taken out, so that a damaged entry costs only itself.
void DropEntriesOutsideBases(EkzReadContext& pContext, EkzScene& pScene);

// A value read for a target: magnitudes up to 0.000001 are none.
inline double Small(double pValue)
{
    return std::fabs(pValue) <= 0.000001 ? 0.0 : pValue;
}
} // namespace EkzShapeRecord

#endif
