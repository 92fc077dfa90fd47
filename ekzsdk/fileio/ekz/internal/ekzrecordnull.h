#ifndef EKZSDK_FILEIO_EKZ_INTERNAL_EKZRECORDNULL_H
#define EKZSDK_FILEIO_EKZ_INTERNAL_EKZRECORDNULL_H

class EkzNull;
class EkzReadContext;
class EkzWriteContext;

// The body of a null's attribute record: its type flags, and the size older files keep in a
// block of their own.
namespace EkzNullRecord
{
bool Read(EkzReadContext& pContext, EkzNull& pNull);
bool Write(EkzWriteContext& pContext, EkzNull& pNull);
// The body of an attribute written as a plain null.
bool WritePlain(EkzWriteContext& pContext);
} // namespace EkzNullRecord

#endif
