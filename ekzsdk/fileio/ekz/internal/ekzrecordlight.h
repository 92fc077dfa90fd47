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
// The fields version-5 and version-6 node blocks hold beside the properties: colour, intensity,
// cone and fog from light-type version 202 on, then type and cast switch (ekzrecordlightfields.cpp).
bool ReadFields(EkzReadContext& pContext, EkzLight& pLight);
} // namespace EkzLightRecord

#endif
