#ifndef EKZSDK_FILEIO_EKZ_INTERNAL_EKZRECORDGENERICNODE_H
#define EKZSDK_FILEIO_EKZ_INTERNAL_EKZRECORDGENERICNODE_H

class EkzGenericNode;
class EkzReadContext;
class EkzWriteContext;

// The "GenericNode" record: a version and the property block, made without a class template.
namespace EkzGenericNodeRecord
{
bool Read(EkzReadContext& pContext, EkzGenericNode& pNode);
bool Write(EkzWriteContext& pContext, EkzGenericNode& pNode);
} // namespace EkzGenericNodeRecord

#endif
