#ifndef EKZSDK_FILEIO_EKZ_INTERNAL_EKZSCENEOBJECTS_H
#define EKZSDK_FILEIO_EKZ_INTERNAL_EKZSCENEOBJECTS_H

#include "ekzsdk/core/ekzobject.h"
#include "ekzsdk/core/ekzproperty.h"
#include "ekzsdk/core/ekzquery.h"

#include <vector>

class EkzConstraint;

// Whether the object may have sources of the class (or derived), the runtime class as the
// object criteria test it. The classes of its sources are found by one walk, kept while its
// sources stay as they are: the passes after a read ask a large scene for many classes it mostly
// lacks, and a filtered look at a class the scene lacks would walk every source again.
bool MayHoldSourcesOfClass(const EkzObject& pObject, const EkzClassId& pClassId);
// Takes pClasses, the distinct runtime classes of the object's sources while its list had the
// stamp pStamp, as the walk MayHoldSourcesOfClass would find them: a listing made for another
// pass is not walked again. Nothing is taken when the list has another stamp now, or none (0).
void NoteSourceClasses(const EkzObject& pObject, const std::vector<EkzClassId>& pClasses, EkzUInt64 pStamp);

// The object's sources of class T or derived from it, in connection order, fetched once: the
// passes over them may change the connections.
template <typename T> std::vector<T*> SourcesOfClass(EkzObject& pObject)
{
    std::vector<T*> lResult;
    if (!MayHoldSourcesOfClass(pObject, T::ClassId))
        return lResult;
    const EkzCriteria lCriteria = EkzCriteria::ObjectType(T::ClassId);
    const int lCount = pObject.RootProperty.GetSrcObjectCount(lCriteria);
    lResult.reserve(static_cast<size_t>(lCount));
    for (int i = 0; i < lCount; ++i)
        lResult.push_back(static_cast<T*>(pObject.RootProperty.GetSrcObject(lCriteria, i)));
    return lResult;
}

// The properties that name the objects a constraint of that kind works on; files before the
// current direction store them the other way round.
std::vector<EkzProperty> ConstrainedObjectProperties(EkzConstraint& pConstraint);

#endif
