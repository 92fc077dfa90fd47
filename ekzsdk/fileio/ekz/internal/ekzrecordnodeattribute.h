#ifndef EKZSDK_FILEIO_EKZ_INTERNAL_EKZRECORDNODEATTRIBUTE_H
#define EKZSDK_FILEIO_EKZ_INTERNAL_EKZRECORDNODEATTRIBUTE_H

#include "ekzsdk/core/arch/ekztypes.h"

class EkzNode;
class EkzNodeAttribute;
class EkzObject;
class EkzReadContext;
class EkzString;
class EkzStringList;
class EkzWriteContext;

// The record of a node attribute ("NodeAttribute", or "Geometry" for geometries): the property
// block, and the body of the attribute's kind, found in the kind table of ekzrecordnodeattribute.cpp.
namespace EkzNodeAttributeRecord
{
// The geometry version the bodies of cameras and lights give.
constexpr int kGeometryVersion = 124;

// Makes the attribute of the record's subtype (or the class registered for it), merges its
// template, and reads the kind's body and the property block; null when the record is dropped.
EkzObject* Read(EkzReadContext& pContext, const EkzString& pSubType, const EkzString& pName, EkzInt64 pId,
                EkzObject* pReferenced);
// The whole record; false, writing nothing more, when the header is refused.
bool Write(EkzWriteContext& pContext, EkzNodeAttribute& pAttribute);

// The "TypeFlags" field of the attribute's body.
void WriteTypeFlags(EkzWriteContext& pContext, const EkzStringList& pFlags);
// The type flags of the node that holds the attribute; true.
bool WriteNodeTypeFlags(EkzWriteContext& pContext, EkzNode& pNode);
// The fields of the attribute's kind after its property block (nothing for an attribute that is
// not savable), its content loaded for the time of it.
void WriteKindBody(EkzWriteContext& pContext, EkzNodeAttribute& pAttribute);
} // namespace EkzNodeAttributeRecord

#endif
