#ifndef EKZSDK_SCENE_GEOMETRY_INTERNAL_EKZDEFORMERHELPERS_H
#define EKZSDK_SCENE_GEOMETRY_INTERNAL_EKZDEFORMERHELPERS_H

#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzobject.h"
#include "ekzsdk/core/ekzquery.h"

// The steps the deep clones of the deformation objects share.
namespace EkzDeepClone
{
// A new object of the original's class and name in the container; null (nothing left behind)
// when it cannot be made or is not a T.
template <class T> T* NewLike(const T& pOriginal, EkzObject* pContainer)
{
    EkzManager* lManager = pOriginal.GetEkzManager();
    EkzObject* lObject = lManager ? lManager->CreateNewObjectFromClassId(pOriginal.GetClassId(),
                                                                         pOriginal.GetName(), pContainer)
                                  : nullptr;
    if (!lObject)
        return nullptr;
    if (!lObject->Is<T>())
    {
        lObject->Destroy();
        return nullptr;
    }
    return static_cast<T*>(lObject);
}

// A new object like the original, filled by pFill(new object); an exception from pFill
// destroys it again.
template <class T, class Fill> T* Make(const T& pOriginal, EkzObject* pContainer, Fill&& pFill)
{
    T* lClone = NewLike(pOriginal, pContainer);
    if (!lClone)
        return nullptr;
    try
    {
        pFill(*lClone);
    }
    catch (...)
    {
        lClone->Destroy();
        throw;
    }
    return lClone;
}

// The clone's own Copy, told that the clone itself attaches the sub-objects.
template <class T> void CopyInClone(T& pClone, const T& pOriginal)
{
    pClone.SetObjectFlags(EkzObject::eCopyCalledByClone, true);
    pClone.Copy(pOriginal);
    pClone.SetObjectFlags(EkzObject::eCopyCalledByClone, false);
}

// Enters a sub-object and its clone in the caller's clone set, unless the set has it already.
// Defined beside the clone set, in utils.
void Enter(void* pSet, EkzObject* pOriginal, EkzObject* pClone);

// The deep clone of a sub-object when it is a T, else null.
template <class T> T* SubClone(const EkzObject* pOriginal, EkzObject* pContainer, void* pSet)
{
    EkzObject* lClone = pOriginal ? pOriginal->Clone(EkzObject::eDeepClone, pContainer, pSet) : nullptr;
    return lClone && lClone->Is<T>() ? static_cast<T*>(lClone) : nullptr;
}
} // namespace EkzDeepClone

// Replaces the first destination of the class (the deformer's geometry, the channel's blend
// shape, the shape's channel); the same object is no change, null only detaches.
inline bool SetSingleDestination(EkzObject& pSelf, const EkzClassId& pClassId, EkzObject* pObject)
{
    EkzObject* lCurrent = pSelf.RootProperty.GetDstObject(EkzCriteria::ObjectType(pClassId), 0);
    if (lCurrent == pObject)
        return true;
    if (lCurrent)
        pSelf.RootProperty.DisconnectDstObject(lCurrent);
    return pObject ? pSelf.RootProperty.ConnectDstObject(pObject) : true;
}

#endif
