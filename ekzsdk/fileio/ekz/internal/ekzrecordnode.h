#ifndef EKZSDK_FILEIO_EKZ_INTERNAL_EKZRECORDNODE_H
#define EKZSDK_FILEIO_EKZ_INTERNAL_EKZRECORDNODE_H

class EkzNode;
class EkzReadContext;
class EkzWriteContext;

// The "Model" record of a node: its property block, with the shading and culling fields beside it.
namespace EkzNodeRecord
{
// The fields before the property block: the version (older records get the inherit-type
// repair), shading, culling and the target rotations.
void ReadHead(EkzReadContext& pContext, EkzNode& pNode);
// The record's block onto the node, its template merged first.
bool Read(EkzReadContext& pContext, EkzNode& pNode);
// The same for a node just made for the record (neither a clone nor one reused).
bool ReadNew(EkzReadContext& pContext, EkzNode& pNode);
// The whole record; a refused header still gets its block, which the reader skips.
bool Write(EkzWriteContext& pContext, EkzNode& pNode);
// "Shading" (none for hard shading) and "Culling", as the record writes them.
void WriteShadingAndCulling(EkzWriteContext& pContext, EkzNode& pNode);
} // namespace EkzNodeRecord

#endif
