#ifndef EKZSDK_FILEIO_EKZ_INTERNAL_EKZRECORDSHAPEELEMENTS_H
#define EKZSDK_FILEIO_EKZ_INTERNAL_EKZRECORDSHAPEELEMENTS_H

class EkzGeometry;
class EkzReadContext;
class EkzShape;
class EkzWriteContext;

// The layer elements of extended-form shapes: written as differences from the base geometry's
// elements, read as the geometry reader reads them, and rebuilt into full elements once the
// base is known.
namespace EkzShapeElementsRecord
{
// The shape's normals, binormals, tangents, vertex colours and UVs, and the "Layer" blocks that
// name them; true when a "Layer" block was written. The shape itself is left as it is.
bool WriteShapeAttributes(EkzWriteContext& pContext, EkzGeometry& pBase, EkzShape& pShape);
// After the read: indices that name nothing are skipped and reported, and under the strict
// check what stays as read must fit the base's counts, else it is reported and emptied.
void RebuildTargetShapeAttributes(EkzReadContext& pContext, EkzGeometry& pBase, EkzShape& pShape);
} // namespace EkzShapeElementsRecord

#endif
