// The classes of an object's sources, for the passes that look for the objects of one class.
#include "ekzsdk/fileio/ekz/internal/ekzsceneobjects.h"

#include "ekzsdk/core/base/ekzarray.h"
#include "ekzsdk/core/ekzclassid.h"
#include "ekzsdk/core/ekzpropertyhandle.h"

#include <algorithm>

namespace
{
// The distinct runtime classes of one object's sources while its source list keeps its stamp.
// A stamp is taken anew from one sequence for every change of any list, so the object and the
// stamp together name one state of one list.
struct SourceClasses
{
    const EkzObject* mObject = nullptr;
    EkzUInt64 mStamp = 0;
    std::vector<EkzClassId> mClasses;
};

const SourceClasses& ClassesOf(const EkzObject& pObject)
{
    thread_local SourceClasses tClasses;
    const EkzUInt64 lStamp = pObject.RootProperty.GetPropertyHandle().GetSrcStamp();
    if (tClasses.mObject == &pObject && tClasses.mStamp == lStamp && lStamp != 0)
        return tClasses;
    tClasses.mObject = &pObject;
    tClasses.mStamp = lStamp;
    tClasses.mClasses.clear();
    EkzArray<EkzObject*> lSources;
    pObject.RootProperty.AppendSrcObjectsUnread(lSources);
    EkzClassId lLast;
    for (int i = 0; i < lSources.GetCount(); ++i)
    {
        // Sources of one class mostly come one after the other.
        const EkzClassId lClass = lSources[i]->GetRuntimeClassId();
        if (i > 0 && lClass == lLast)
            continue;
        lLast = lClass;
        if (std::find(tClasses.mClasses.begin(), tClasses.mClasses.end(), lClass) == tClasses.mClasses.end())
            tClasses.mClasses.push_back(lClass);
    }
    return tClasses;
}
} // namespace

bool MayHoldSourcesOfClass(const EkzObject& pObject, const EkzClassId& pClassId)
{
    for (const EkzClassId& lClass : ClassesOf(pObject).mClasses)
        if (lClass.Is(pClassId))
            return true;
    return false;
}
