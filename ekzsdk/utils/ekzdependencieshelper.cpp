/*
 * Lets EkzDependentsWalk record what it meets in the caller's set, through the small SetRecord
 * adapter.
 */
#include "ekzsdk/utils/ekzdependencieshelper.h"

#include "ekzsdk/utils/internal/ekzdependentswalk.h"

namespace
{
// The helper's set records the objects the walk meets.
class SetRecord
{
public:
    explicit SetRecord(EkzDependenciesHelper::ObjectSet& pSet) : mSet(pSet) {}

    bool Insert(EkzObject* pObject) { return mSet.Insert(pObject).mSecond; }
    bool Contains(EkzObject* pObject) const { return mSet.Find(pObject) != nullptr; }

private:
    EkzDependenciesHelper::ObjectSet& mSet;
};
} // namespace

int EkzDependenciesHelper::AddDependents(ObjectSet& pSet, const EkzObject* pObject, EkzCriteria pCriteria,
                                         int pDepth) const
{
    // The record offers the walk no way to remove objects, so the growth is the number added: from
    // 5 objects to 8 returns 3.
    const int lBefore = pSet.GetSize();
    SetRecord lRecord(pSet);
    EkzDependentsWalk<SetRecord>(lRecord, pCriteria).Walk(pObject, pDepth);
    return pSet.GetSize() - lBefore;
}
