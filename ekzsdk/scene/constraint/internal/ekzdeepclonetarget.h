#ifndef EKZSDK_SCENE_CONSTRAINT_INTERNAL_EKZDEEPCLONETARGET_H
#define EKZSDK_SCENE_CONSTRAINT_INTERNAL_EKZDEEPCLONETARGET_H

#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzobject.h"

// A new object of the source's class, named like it, in the container, for a deep clone to fill.
// Null when the factory gives nothing or an object of another class, which is destroyed unfilled.
template <class T> T* NewDeepCloneTarget(const T& pSource, EkzObject* pContainer)
{
    EkzManager* lManager = pSource.GetEkzManager();
    if (!lManager)
        return nullptr;
    EkzObject* lObject =
        lManager->CreateNewObjectFromClassId(pSource.GetClassId(), pSource.GetName(), pContainer);
    if (lObject && !lObject->template Is<T>())
    {
        lObject->Destroy();
        lObject = nullptr;
    }
    return static_cast<T*>(lObject);
}

#endif
