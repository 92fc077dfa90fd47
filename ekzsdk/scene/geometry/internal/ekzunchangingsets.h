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

// Runs pSets() on pObject, still being constructed, unless the record tells they change nothing
// on it; notes in the record when they were seen to change nothing.
template <class F> void EkzSetUnlessUnchanging(const EkzObject& pObject, EkzUnchangingSets& pRecord, F pSets)
{
    const EkzPropertyPage* lPage = pObject.RootProperty.GetPropertyHandle().GetPage();
    const EkzPropertyPage* lClassPage = lPage ? lPage->GetInstanceOf() : nullptr;
    const EkzUInt64 lChanges = EkzPropertyPage::GetStandAloneChangeCount();
    // Once initialised, a set tells the object of itself, which may do anything.
    const bool lBare = lClassPage && !lClassPage->GetInstanceOf() && !lPage->HasLocalEntries() &&
                       !pObject.GetObjectFlags(EkzObject::eInitialized);
    if (lBare && pRecord.mClassPage == lClassPage && pRecord.mChanges == lChanges)
        return;
    pSets();
    if (lBare && !lPage->HasLocalEntries() && EkzPropertyPage::GetStandAloneChangeCount() == lChanges)
    {
        pRecord.mClassPage = lClassPage;
        pRecord.mChanges = lChanges;
    }
}

#endif
