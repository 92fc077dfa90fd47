#ifndef EKZSDK_SCENE_GEOMETRY_INTERNAL_EKZUNCHANGINGSETS_H
#define EKZSDK_SCENE_GEOMETRY_INTERNAL_EKZUNCHANGINGSETS_H

#include "ekzsdk/core/arch/ekztypes.h"
#include "ekzsdk/core/ekzobject.h"
#include "ekzsdk/core/ekzpropertypage.h"

// Sets a construction makes that were seen to change nothing on an object made before: one
// whose page held nothing of its own, an instance of the same stand-alone class page, with no
// stand-alone page changed since. Such sets read only those, so they change nothing again and
// are left out. One record for each place of such sets, on each thread.
struct EkzUnchangingSets
{
    const EkzPropertyPage* mClassPage = nullptr;
    EkzUInt64 mChanges = 0;
};

// The class page pObject, still being constructed, reads everything through while it holds
// nothing of its own; null once it holds anything, or is not such an instance.
inline const EkzPropertyPage* EkzBareClassPage(const EkzObject& pObject)
{
    const EkzPropertyPage* lPage = pObject.RootProperty.GetPropertyHandle().GetPage();
    const EkzPropertyPage* lClassPage = lPage ? lPage->GetInstanceOf() : nullptr;
    // Once initialised, a set tells the object of itself, which may do anything.
    const bool lBare = lClassPage && !lClassPage->GetInstanceOf() && !lPage->HasLocalEntries() &&
                       !pObject.GetObjectFlags(EkzObject::eInitialized);
    return lBare ? lClassPage : nullptr;
}

// Runs pSets() on pObject, still being constructed, unless the record tells they change nothing
// on it; notes in the record when they were seen to change nothing.
template <class F> void EkzSetUnlessUnchanging(const EkzObject& pObject, EkzUnchangingSets& pRecord, F pSets)
{
    const EkzPropertyPage* lPage = pObject.RootProperty.GetPropertyHandle().GetPage();
    const EkzPropertyPage* lClassPage = EkzBareClassPage(pObject);
    const EkzUInt64 lChanges = EkzPropertyPage::GetStandAloneChangeCount();
    const bool lBare = lClassPage != nullptr;
    if (lBare && pRecord.mClassPage == lClassPage && pRecord.mChanges == lChanges)
        return;
    pSets();
    if (lBare && !lPage->HasLocalEntries() && EkzPropertyPage::GetStandAloneChangeCount() == lChanges)
    {
        pRecord.mClassPage = lClassPage;
        pRecord.mChanges = lChanges;
    }
}

// A value a construction reads, and the object and pages it was read on as for the sets above.
template <class T> struct EkzUnchangingRead
{
    EkzUnchangingSets mSeen;
    T mValue{};
};

// pRead() on pObject, still being constructed: a bare object reads only its class page and the
// stand-alone pages, so it reads what an earlier one read while none of those changed.
template <class T, class F> T EkzReadUnlessUnchanging(const EkzObject& pObject, EkzUnchangingRead<T>& pRecord, F pRead)
{
    const EkzPropertyPage* lClassPage = EkzBareClassPage(pObject);
    const EkzUInt64 lChanges = EkzPropertyPage::GetStandAloneChangeCount();
    if (lClassPage && pRecord.mSeen.mClassPage == lClassPage && pRecord.mSeen.mChanges == lChanges)
        return pRecord.mValue;
    const T lValue = pRead();
    if (lClassPage && EkzBareClassPage(pObject) == lClassPage && EkzPropertyPage::GetStandAloneChangeCount() == lChanges)
    {
        pRecord.mValue = lValue;
        pRecord.mSeen.mClassPage = lClassPage;
        pRecord.mSeen.mChanges = lChanges;
    }
    return lValue;
}

#endif
