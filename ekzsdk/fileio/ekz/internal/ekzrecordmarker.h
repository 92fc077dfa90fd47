#ifndef EKZSDK_FILEIO_EKZ_INTERNAL_EKZRECORDMARKER_H
#define EKZSDK_FILEIO_EKZ_INTERNAL_EKZRECORDMARKER_H

class EkzMarker;
class EkzNodeAttribute;
class EkzReadContext;
class EkzWriteContext;

// The body of a marker's attribute record: its node's type flags, and the look, size and colour
// older files keep in fields of their own.
namespace EkzMarkerRecord
{
// The marker's type is set from the record's subtype before.
bool Read(EkzReadContext& pContext, EkzMarker& pMarker);
// Any attribute of the marker type.
bool Write(EkzWriteContext& pContext, EkzNodeAttribute& pMarker);
} // namespace EkzMarkerRecord

#endif
