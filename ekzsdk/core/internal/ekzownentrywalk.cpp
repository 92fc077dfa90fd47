#include "ekzsdk/core/internal/ekzownentrywalk.h"

#include "ekzsdk/core/base/ekzarray.h"
#include "ekzsdk/core/ekzproperty.h"
#include "ekzsdk/core/ekzpropertypage.h"
#include "ekzsdk/core/ekzpropertytypes.h"

#include <cstring>
#include <new>

namespace
{
// The storage type of a property as the copy reads it.
EEkzType TypeOf(const EkzPropertyPage& pPage, int pId)
{
    const EkzProperty lProperty(EkzPropertyHandle(const_cast<EkzPropertyPage*>(&pPage), pId));
    return lProperty.GetPropertyDataType().GetType();
}

struct NamedChild
{
    EkzInt32 mParentId;
    EkzInt32 mId;
    const char* mName;
};

int CompareNamedChildren(const void* pA, const void* pB)
{
    const NamedChild& lA = *static_cast<const NamedChild*>(pA);
    const NamedChild& lB = *static_cast<const NamedChild*>(pB);
    if (lA.mParentId != lB.mParentId)
        return lA.mParentId < lB.mParentId ? -1 : 1;
    return std::strcmp(lA.mName, lB.mName);
}

bool FindPlain(const EkzPropertyPage& pPage)
{
    EkzArray<NamedChild> lNamed;
    EkzPropertyEntry* lEntry = nullptr;
    for (int lId = pPage.GetNextLocalIdAndEntry(0, &lEntry); lId != -1;
         lId = pPage.GetNextLocalIdAndEntry(lId, &lEntry))
    {
        const EkzPropertyInfo* lInfo = lEntry ? lEntry->GetInfo() : nullptr;
        if (!lInfo)
            return false;
        const EEkzType lType = TypeOf(pPage, lId);
        if (lType != eEkzUndefined && lType != eEkzReference)
        {
            const EEkzType lCarried = (lType == eEkzEnum || lType == eEkzEnumM) ? eEkzInt : lType;
            EkzTypedValue lValue(lCarried);
            // A type without a value is never copied.
            if (lValue.IsHeld())
            {
                const EkzPropertyValue* lCell = lEntry->GetValue();
                if (!lCell || !lCell->Get(lValue.Data(), lCarried) ||
                    !EkzTypeCompare(lValue.Data(), lValue.Data(), lCarried))
                    return false;
            }
        }
        const NamedChild lChild = {lEntry->GetParentId(), lId, lInfo->GetName()};
        lNamed.Add(lChild);
    }
    lNamed.Sort(CompareNamedChildren);
    for (int i = 1; i < lNamed.GetCount(); ++i)
    {
        if (CompareNamedChildren(&lNamed[i - 1], &lNamed[i]) == 0)
            return false;
    }
    return true;
}

struct PlainAnswer
{
    const EkzPropertyPage* mPage;
    EkzUInt64 mChanges;
    bool mPlain;
};
// No block of the heap: the answers outlive no test that counts blocks.
const int kKeptAnswers = 16;
thread_local PlainAnswer tAnswers[kKeptAnswers] = {};
thread_local int tNextAnswer = 0;
} // namespace

bool EkzOwnEntryWalk::IsPlain(const EkzPropertyPage& pPage)
{
    const EkzUInt64 lChanges = EkzPropertyPage::GetStandAloneChangeCount();
    for (const PlainAnswer& lAnswer : tAnswers)
    {
        if (lAnswer.mPage == &pPage && lAnswer.mChanges == lChanges)
            return lAnswer.mPlain;
    }
    bool lPlain = false;
    try
    {
        lPlain = FindPlain(pPage);
    }
    catch (const std::bad_alloc&)
    {
        // Only a shortcut: the full walk goes instead.
        return false;
    }
    PlainAnswer& lKept = tAnswers[tNextAnswer];
    tNextAnswer = (tNextAnswer + 1) % kKeptAnswers;
    lKept.mPage = &pPage;
    lKept.mChanges = lChanges;
    lKept.mPlain = lPlain;
    return lPlain;
}

EkzOwnEntryWalk::EkzOwnEntryWalk(const EkzPropertyPage& pSource, const EkzPropertyPage& pTarget)
    : mSource(&pSource), mTarget(&pTarget), mClassPage(nullptr), mLast(-1)
{
    // The copy from the class page itself onto an instance of it (a reset) holds no instance
    // on the source side: only the target's own entries can differ.
    const bool lFromClassPage = pTarget.GetInstanceOf() == &pSource;
    const EkzPropertyPage* lClassPage = lFromClassPage ? &pSource : pSource.GetInstanceOf();
    if (&pSource == &pTarget || !lClassPage || lClassPage->GetInstanceOf() || pTarget.GetInstanceOf() != lClassPage)
        return;
    EkzPropertyEntry* lEntry = nullptr;
    for (int lId = pSource.GetNextLocalIdAndEntry(0, &lEntry); lId != -1 && !lFromClassPage;
         lId = pSource.GetNextLocalIdAndEntry(lId, &lEntry))
    {
        if (!lEntry || lEntry->GetInfo() || !lClassPage->GetPropertyEntry(lId))
            return;
    }
    for (int lId = pTarget.GetNextLocalIdAndEntry(0, &lEntry); lId != -1;
         lId = pTarget.GetNextLocalIdAndEntry(lId, &lEntry))
    {
        // A description of the target's own could rename the property the full walk finds by name.
        if (!lClassPage->GetPropertyEntry(lId) || (lFromClassPage && (!lEntry || lEntry->GetInfo())))
            return;
    }
    if (IsPlain(*lClassPage))
        mClassPage = lClassPage;
}

bool EkzOwnEntryWalk::IsVisited(int pId) const
{
    for (int lId = pId; lId != 0;)
    {
        const EkzPropertyEntry* lEntry = mClassPage->GetPropertyEntry(lId);
        if (!lEntry)
            return false;
        const int lParent = lEntry->GetParentId();
        if (lParent < 0 || lParent >= lId || TypeOf(*mSource, lId) == eEkzReference)
            return false;
        lId = lParent;
    }
    return pId > 0;
}

bool EkzOwnEntryWalk::Precedes(int pA, int pB) const
{
    // Most properties hang from the root: siblings, they go by id.
    const EkzPropertyEntry* lEntryA = mClassPage->GetPropertyEntry(pA);
    const EkzPropertyEntry* lEntryB = mClassPage->GetPropertyEntry(pB);
    if (lEntryA && lEntryB && lEntryA->GetParentId() == 0 && lEntryB->GetParentId() == 0 && pA > 0 && pB > 0)
        return pA < pB;
    // A property gone meanwhile ends its chain.
    const auto lParentOf = [this](int pId)
    {
        const EkzPropertyEntry* lEntry = mClassPage->GetPropertyEntry(pId);
        return lEntry && lEntry->GetParentId() < pId ? lEntry->GetParentId() : 0;
    };
    const auto lDepthOf = [&lParentOf](int pId)
    {
        int lDepth = 0;
        for (int lId = pId; lId != 0; lId = lParentOf(lId))
            ++lDepth;
        return lDepth;
    };
    int lA = pA;
    int lB = pB;
    int lDepthA = lDepthOf(lA);
    int lDepthB = lDepthOf(lB);
    // An ancestor comes before its descendants.
    for (; lDepthA > lDepthB; --lDepthA)
    {
        lA = lParentOf(lA);
        if (lA == lB)
            return false;
    }
    for (; lDepthB > lDepthA; --lDepthB)
    {
        lB = lParentOf(lB);
        if (lB == lA)
            return true;
    }
    if (lA == lB)
        return false;
    // Siblings go by id.
    while (lParentOf(lA) != lParentOf(lB))
    {
        lA = lParentOf(lA);
        lB = lParentOf(lB);
    }
    return lA < lB;
}

void EkzOwnEntryWalk::Consider(const EkzPropertyPage& pInstance, int& pBest) const
{
    EkzPropertyEntry* lEntry = nullptr;
    for (int lId = pInstance.GetNextLocalIdAndEntry(0, &lEntry); lId != -1;
         lId = pInstance.GetNextLocalIdAndEntry(lId, &lEntry))
    {
        if (lId == pBest)
            continue;
        // The order is read before the visit test, which costs more.
        if ((mLast >= 0 && !Precedes(mLast, lId)) || (pBest >= 0 && !Precedes(lId, pBest)))
            continue;
        if (IsVisited(lId))
            pBest = lId;
    }
}

int EkzOwnEntryWalk::Next()
{
    if (!mClassPage)
        return -1;
    int lBest = -1;
    // Every property of the class page is the source's: only those the target holds count.
    if (mSource != mClassPage)
        Consider(*mSource, lBest);
    Consider(*mTarget, lBest);
    if (lBest >= 0)
        mLast = lBest;
    return lBest;
}
