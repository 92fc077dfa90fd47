#ifndef EKZSDK_FILEIO_EKZ_INTERNAL_EKZRECORDSKELETON_H
#define EKZSDK_FILEIO_EKZ_INTERNAL_EKZRECORDSKELETON_H

class EkzReadContext;
class EkzSkeleton;
class EkzWriteContext;

// The body of a skeleton's attribute record: its node's type flags, and the limb length, size
// and colour older files keep in fields of their own.
namespace EkzSkeletonRecord
{
// The skeleton's type is set from the record's subtype before.
bool Read(EkzReadContext& pContext, EkzSkeleton& pSkeleton);
// False for a skeleton held by no node.
bool Write(EkzWriteContext& pContext, EkzSkeleton& pSkeleton);
} // namespace EkzSkeletonRecord

#endif
