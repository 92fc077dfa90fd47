#ifndef EKZSDK_CORE_INTERNAL_EKZLINKENDS_H
#define EKZSDK_CORE_INTERNAL_EKZLINKENDS_H

#include "ekzsdk/core/ekzclassid.h"
#include "ekzsdk/core/ekzconnectionpoint.h"
#include "ekzsdk/core/ekzobject.h"
#include "ekzsdk/core/ekzpropertypage.h"

// What stands at the end of a link, read without a property made: every query of a link by
// class asks it of each end it meets, so these are in line.

// The object whose root property the link record is, null for any other record: only an
// object's root property stands for the object.
inline __attribute__((always_inline)) EkzObject* EkzObjectOfConnect(const EkzPropertyConnect* pConnect)
{
    if (!pConnect || pConnect->GetId() != 0 || !pConnect->GetPage())
        return nullptr;
    return static_cast<EkzObject*>(pConnect->GetPage()->GetDataPtr());
}

// The object whose root property a link's end is, null for any other end.
inline __attribute__((always_inline)) EkzObject* EkzObjectAtEnd(const EkzConnectionPoint* pEnd)
{
    return pEnd ? EkzObjectOfConnect(static_cast<const EkzPropertyConnect*>(pEnd->GetUserData())) : nullptr;
}

// The object when its runtime class is pClass or below it, as the class queries of links judge:
// both classes in one walk up the runtime class's parents, to the first of the two, then on to
// the other.
inline __attribute__((always_inline)) EkzObject* EkzObjectOfClass(EkzObject* pObject, const EkzClassIdInfo* pClass)
{
    const EkzClassIdInfo* lObjectClass = EkzObject::ClassId.GetClassIdInfo();
    if (!pObject || !pClass || !lObjectClass)
        return nullptr;
    const EkzClassIdInfo* lInfo = pObject->GetRuntimeClassId().GetClassIdInfo();
    while (lInfo && lInfo != pClass && lInfo != lObjectClass)
        lInfo = lInfo->mParent;
    if (!lInfo)
        return nullptr;
    const EkzClassIdInfo* lOther = lInfo == pClass ? lObjectClass : pClass;
    while (lInfo && lInfo != lOther)
        lInfo = lInfo->mParent;
    return lInfo ? pObject : nullptr;
}

#endif
