#ifndef EKZSDK_FILEIO_EKZ_INTERNAL_EKZRECORDOBJECT_H
#define EKZSDK_FILEIO_EKZ_INTERNAL_EKZRECORDOBJECT_H

#include "ekzsdk/core/arch/ekztypes.h"

class EkzDocument;
class EkzObject;
class EkzReadContext;
class EkzScene;
class EkzString;
class EkzWriteContext;

// The record of an object without one of its own: its header, "Version" and its property block.
// Scene references are written this way, and made their own way when read. The header itself is the contexts' (BeginRecord,
// WriteObjectHeaderAndReferenceIfAny on writing; the object section's walk on reading).
namespace EkzObjectRecord
{
// The record's block onto an object the reader made: its class's template, then its properties.
bool Read(EkzReadContext& pContext, EkzObject& pObject);
// The whole record, type tag and subtype from the object's class; a container's template file is
// embedded when the options ask for it. False when a container's header is refused.
bool Write(EkzWriteContext& pContext, EkzObject& pObject);

// A record of a kind no row names: the definition class the manager has for its type and
// subtype, registered in pDocument; nothing when the manager has none.
bool ReadRuntimeObject(EkzReadContext& pContext, EkzDocument* pDocument, const EkzString& pType,
                       const EkzString& pSubType, const EkzString& pName, EkzInt64 pId,
                       EkzObject* pReferenced);
// The header tag of the object's run-time class, asking its parents, so that classes the
// manager derives at run time keep their own; pTag when none has one.
const char* TypeTag(const EkzObject& pObject, const char* pTag);
// "SceneReference" records go to the manager's references, not to a document.
bool ReadSceneReference(EkzReadContext& pContext, const EkzString& pName, EkzObject* pReferenced);
} // namespace EkzObjectRecord

#endif
