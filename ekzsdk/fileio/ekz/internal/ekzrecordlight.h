#ifndef EKZSDK_FILEIO_EKZ_INTERNAL_EKZRECORDLIGHT_H
#define EKZSDK_FILEIO_EKZ_INTERNAL_EKZRECORDLIGHT_H

class EkzLight;
class EkzReadContext;
class EkzWriteContext;

// The body of a light's attribute record: its type flags and geometry version; everything else
// a light has is in its property block.
namespace EkzLightRecord
{
// Nothing beside the property block is read.
bool Read(EkzReadContext& pContext, EkzLight& pLight);
bool Write(EkzWriteContext& pContext, EkzLight& pLight);
} // namespace EkzLightRecord

#endif
