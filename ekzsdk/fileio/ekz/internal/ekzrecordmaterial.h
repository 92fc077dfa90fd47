#ifndef EKZSDK_FILEIO_EKZ_INTERNAL_EKZRECORDMATERIAL_H
#define EKZSDK_FILEIO_EKZ_INTERNAL_EKZRECORDMATERIAL_H

class EkzObject;
class EkzReadContext;
class EkzString;
class EkzSurfaceMaterial;
class EkzWriteContext;

// The "Material" record of a surface material: its shading model and multi-layer flag beside the
// property block, which also carries the single-value colours older readers expect.
namespace EkzSurfaceMaterialRecord
{
// Makes the material of the record's shading model (the subtype, else its field), or the
// definition class, or a reference clone of a referenced material, and reads the block onto
// it; null when none is made. Older single-value colours become the current ones and leave.
EkzObject* Read(EkzReadContext& pContext, const EkzString& pName, const EkzString& pShadingModel,
                EkzObject* pReferenced);
// The whole record; false, with the field closed, when the header is refused.
bool Write(EkzWriteContext& pContext, EkzSurfaceMaterial& pMaterial);
} // namespace EkzSurfaceMaterialRecord

#endif
