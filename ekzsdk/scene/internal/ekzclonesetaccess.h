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
// Clones every source of pScene (but pSkipped, null entries allowed) with its dependents into
// pNewScene, through pSet or a temporary set. On failure no clone made here is left behind and
// the caller's entries get their former clones back. pFind's clone (null when none) is given
// back in pFound. False on failure.
bool CloneSceneContent(const EkzObject* pScene, const EkzObject* const* pSkipped, int pSkippedCount,
                       EkzObject* pNewScene, void* pSet, const EkzObject* pFind, EkzObject*& pFound);
} // namespace EkzCloneSetAccess

#endif
