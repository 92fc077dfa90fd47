#ifndef EKZSDK_SCENE_INTERNAL_EKZCLONESETACCESS_H
#define EKZSDK_SCENE_INTERNAL_EKZCLONESETACCESS_H

#include "ekzsdk/core/ekzobject.h"

// What the clone operations of the scene classes need of a clone set, which they receive
// untyped. Declared here, defined beside the clone set by the clone manager in utils.
namespace EkzCloneSetAccess
{
// An empty clone set of one's own, and its release.
void* NewSet();
void FreeSet(void* pSet);
// Whether the set holds the object; then its recorded clone (null when none yet) and clone type.
bool FindEntry(void* pSet, const EkzObject* pObject, EkzObject*& pClone, EkzObject::ECloneType& pCloneType);
// Records the clone of an object that the set holds.
void SetClone(void* pSet, const EkzObject* pObject, EkzObject* pClone);
// Enters an object with a clone made already and no connections to re-create for it.
void EnterDone(void* pSet, EkzObject* pOriginal, EkzObject* pClone);
// The clone of the object made with its dependents through the set (null for a temporary one);
// the object itself when it cannot be cloned.
EkzObject* CloneWithDependents(const EkzObject* pObject, void* pSet, EkzObject* pContainer);
} // namespace EkzCloneSetAccess

#endif
