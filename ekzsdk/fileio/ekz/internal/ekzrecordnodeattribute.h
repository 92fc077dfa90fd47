#ifndef EKZSDK_FILEIO_EKZ_INTERNAL_EKZRECORDNODEATTRIBUTE_H
#define EKZSDK_FILEIO_EKZ_INTERNAL_EKZRECORDNODEATTRIBUTE_H

class EkzNode;
class EkzStringList;
class EkzWriteContext;

// What the records of the node-attribute kinds share.
namespace EkzNodeAttributeRecord
{
// The geometry version the bodies of cameras and lights give.
constexpr int kGeometryVersion = 124;

// The "TypeFlags" field of the attribute's body.
void WriteTypeFlags(EkzWriteContext& pContext, const EkzStringList& pFlags);
// The type flags of the node that holds the attribute; true.
bool WriteNodeTypeFlags(EkzWriteContext& pContext, EkzNode& pNode);
} // namespace EkzNodeAttributeRecord

#endif
