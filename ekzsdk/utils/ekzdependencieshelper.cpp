#include "ekzsdk/utils/ekzdependencieshelper.h"

#include "ekzsdk/core/base/ekzarray.h"
#include "ekzsdk/core/ekzobject.h"
#include "ekzsdk/core/ekzproperty.h"

namespace
{
const int kMaximumDepth = 255;

// The criteria's query accepts the property; a criteria without a query accepts everything.
bool Accepts(const EkzCriteria& pCriteria, const EkzProperty& pProperty)
{
    const EkzQuery* lQuery = pCriteria.GetQuery();
    return !lQuery || lQuery->IsValid(pProperty);
}
} // namespace

int EkzDependenciesHelper::AddDependents(ObjectSet& pSet, const EkzObject* pObject, EkzCriteria pCriteria,
                                         int pDepth) const
{
    // The depth bounds the recursion as well.
    if (pDepth < 1 || pDepth > kMaximumDepth || !pObject)
        return 0;
    const int lBefore = pSet.GetSize();
    const EkzProperty& lRoot = pObject->RootProperty;
    EkzArray<EkzObject*> lSources;
    EkzArray<EkzPropertyHandle> lSourceProperties;
    const bool lEveryObject = pCriteria.GetQuery() == EkzCriteria::ObjectType(EkzObject::ClassId).GetQuery();
    // Links are never inherited: only the properties whose own records list sources are visited,
    // in the order of a walk over every property.
    const EkzPropertyHandle& lRootHandle = lRoot.GetPropertyHandle();
    for (EkzProperty lProperty = lRoot; lProperty.IsValid();
         lProperty = EkzProperty(lRootHandle.GetNextDescendentWithSrc(lProperty.GetPropertyHandle())))
    {
        if (lProperty.GetSrcCount() == 0)
            continue;
        lSources.Clear();
        // Every object is accepted: the links are read without building a filtered view.
        if (lEveryObject)
            lProperty.AppendSrcObjectsOfClass(EkzObject::ClassId, lSources);
        else
            lProperty.AppendSrcObjects(pCriteria, lSources);
        for (int i = 0; i < lSources.GetCount(); ++i)
        {
            EkzObject* lSource = lSources[i];
            if (!lSource || !pSet.Insert(lSource).mSecond)
                continue;
            AddDependents(pSet, lSource, pCriteria, pDepth - 1);
        }
        // Read straight from the links: no filtered view on the objects walked.
        lSourceProperties.Clear();
        lProperty.AppendSrcPropertyHandles(lSourceProperties);
        for (int i = 0; i < lSourceProperties.GetCount(); ++i)
        {
            EkzObject* lOwner = EkzProperty(lSourceProperties[i]).GetEkzObject();
            if (!lOwner || pSet.Find(lOwner) || !Accepts(pCriteria, lOwner->RootProperty))
                continue;
            pSet.Insert(lOwner);
            AddDependents(pSet, lOwner, pCriteria, pDepth - 1);
        }
    }
    return pSet.GetSize() - lBefore;
}
