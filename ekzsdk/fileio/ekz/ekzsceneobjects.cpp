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

SourceClasses& Classes()
{
    thread_local SourceClasses tClasses;
    return tClasses;
}

// Fills the classes of pObject's list at pStamp from its listing.
void Fill(SourceClasses& pClasses, const EkzObject& pObject, EkzUInt64 pStamp, const EkzArray<EkzObject*>& pSources)
{
    // Out of memory the entry names no object, and the next look lists the sources again.
    pClasses.mObject = nullptr;
    pClasses.mClasses.clear();
    EkzClassId lLast;
    for (int i = 0; i < pSources.GetCount(); ++i)
    {
        // Sources of one class mostly come one after the other.
        const EkzClassId lClass = pSources[i]->GetRuntimeClassId();
        if (i > 0 && lClass == lLast)
            continue;
        lLast = lClass;
        if (std::find(pClasses.mClasses.begin(), pClasses.mClasses.end(), lClass) == pClasses.mClasses.end())
            pClasses.mClasses.push_back(lClass);
    }
    pClasses.mObject = &pObject;
    pClasses.mStamp = pStamp;
}

const SourceClasses& ClassesOf(const EkzObject& pObject)
{
    SourceClasses& lClasses = Classes();
    const EkzUInt64 lStamp = pObject.RootProperty.GetPropertyHandle().GetSrcStamp();
    if (lClasses.mObject == &pObject && lClasses.mStamp == lStamp && lStamp != 0)
        return lClasses;
    EkzArray<EkzObject*> lSources;
    pObject.RootProperty.AppendSrcObjectsUnread(lSources);
    Fill(lClasses, pObject, lStamp, lSources);
    return lClasses;
}
} // namespace

void NoteSourceClasses(const EkzObject& pObject, const std::vector<EkzClassId>& pClasses, EkzUInt64 pStamp)
{
    if (pStamp == 0 || pObject.RootProperty.GetPropertyHandle().GetSrcStamp() != pStamp)
        return;
    SourceClasses& lClasses = Classes();
    if (lClasses.mObject == &pObject && lClasses.mStamp == pStamp)
        return;
    // Out of memory the entry names no object, and the next look lists the sources again.
    lClasses.mObject = nullptr;
    lClasses.mClasses = pClasses;
    lClasses.mObject = &pObject;
    lClasses.mStamp = pStamp;
}

bool MayHoldSourcesOfClass(const EkzObject& pObject, const EkzClassId& pClassId)
{
    for (const EkzClassId& lClass : ClassesOf(pObject).mClasses)
        if (lClass.Is(pClassId))
            return true;
    return false;
}
