#ifndef EKZSDK_FILEIO_EKZ_INTERNAL_EKZRECORDINLINESHAPE_H
#define EKZSDK_FILEIO_EKZ_INTERNAL_EKZRECORDINLINESHAPE_H

class EkzBlendShapeChannel;
class EkzGeometry;
class EkzReadContext;
class EkzScene;
class EkzShape;

// Shapes stored inside the geometry record of version-7100 files, and the channel weights those
// files keep on the base geometry.
namespace EkzInlineShapeRecord
{
// The nested "Shape" fields of the geometry's block: one blend shape for the geometry, a channel
// per shape. False when an object could not be made. pVersion5: the version-5 form, where the
// blend shape, its channels and targets have no names, the geometry gets the blend shape even
// without a "Shape", and a target's normals are read only into a normal element it already has.
bool ReadGeometryShapes(EkzReadContext& pContext, EkzGeometry& pGeometry, bool pVersion5 = false);
// A channel weight older files keep as a property of the base geometry (or its node) named like
// the shape moves onto the channel's "DeformPercent", curves and all.
void MigrateShapeWeight(EkzScene& pScene, EkzShape& pShape, EkzBlendShapeChannel& pChannel,
                        EkzGeometry& pBase);
} // namespace EkzInlineShapeRecord

#endif
