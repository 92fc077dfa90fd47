#ifndef EKZSDK_UTILS_INTERNAL_EKZDEPENDENTSWALK_H
#define EKZSDK_UTILS_INTERNAL_EKZDEPENDENTSWALK_H

#include "ekzsdk/core/base/ekzarray.h"
#include "ekzsdk/core/ekzobject.h"
#include "ekzsdk/core/ekzproperty.h"
#include "ekzsdk/core/ekzquery.h"

// The walk that gathers what an object is made of: the objects connected as sources of its
// properties, and the owners of its source properties, followed depth first to a given depth.
// The record holds the objects met: Insert(object) records one and answers whether it was new,
// Contains(object) whether it was met. An object met is neither recorded nor followed again;
// the first object is recorded only when a cycle leads back to it. The links each level reads
// go onto one stack of lists shared by all levels, so that the walk allocates nothing per
// property.
template <class Record> class EkzDependentsWalk
{
public:
    static constexpr int sMaximumDepth = 255;

    EkzDependentsWalk(Record& pRecord, const EkzCriteria& pCriteria)
        : mRecord(pRecord), mCriteria(pCriteria),
          mEveryObject(pCriteria.GetQuery() == EkzCriteria::ObjectType(EkzObject::ClassId).GetQuery())
    {
    }

    // A depth outside 1 to 255, or a null object, walks nothing.
    void Walk(const EkzObject* pObject, int pDepth)
    {
        // The depth bounds the recursion as well.
        if (pDepth < 1 || pDepth > sMaximumDepth || !pObject)
            return;
        // Links are never inherited: only the properties whose own records list sources are
        // visited, in the order of a walk over every property.
        const EkzProperty& lRoot = pObject->RootProperty;
        const EkzPropertyHandle& lRootHandle = lRoot.GetPropertyHandle();
        for (EkzProperty lProperty = lRoot; lProperty.IsValid();
             lProperty = EkzProperty(lRootHandle.GetNextDescendentWithSrc(lProperty.GetPropertyHandle())))
        {
            if (lProperty.GetSrcCount() == 0)
                continue;
            const int lFirst = mSources.GetCount();
            // Every object is accepted: the links are read without building a filtered view.
            if (mEveryObject)
                lProperty.AppendSrcObjectsOfClass(EkzObject::ClassId, mSources);
            else
                lProperty.AppendSrcObjects(mCriteria, mSources);
            const int lEnd = mSources.GetCount();
            for (int i = lFirst; i < lEnd; ++i)
            {
                EkzObject* lSource = mSources[i];
                if (!lSource || !mRecord.Insert(lSource))
                    continue;
                Walk(lSource, pDepth - 1);
            }
            mSources.RemoveRange(lFirst, mSources.GetCount() - lFirst);

            // Read straight from the links: no filtered view on the objects walked.
            const int lFirstEnd = mEnds.GetCount();
            lProperty.AppendSrcPropertyHandles(mEnds);
            const int lEndsEnd = mEnds.GetCount();
            for (int i = lFirstEnd; i < lEndsEnd; ++i)
            {
                EkzObject* lOwner = EkzProperty(mEnds[i]).GetEkzObject();
                if (!lOwner || mRecord.Contains(lOwner) || !Accepts(lOwner->RootProperty))
                    continue;
                mRecord.Insert(lOwner);
                Walk(lOwner, pDepth - 1);
            }
            mEnds.RemoveRange(lFirstEnd, mEnds.GetCount() - lFirstEnd);
        }
    }

private:
    // The criteria's query accepts the property; a criteria without a query accepts everything.
    bool Accepts(const EkzProperty& pProperty) const
    {
        const EkzQuery* lQuery = mCriteria.GetQuery();
        return !lQuery || lQuery->IsValid(pProperty);
    }

    Record& mRecord;
    const EkzCriteria& mCriteria;
    const bool mEveryObject;
    EkzArray<EkzObject*> mSources;
    EkzArray<EkzPropertyHandle> mEnds;
};

#endif
