// Effect parameter scopes of the COLLADA reader.
#include "ekzsdk/fileio/collada/ekzcolladanamespace.h"

#include "ekzsdk/fileio/collada/ekzcolladautils.h"

namespace
{
// Appends to the array without clearing it and returns only the number added, which Push records
// so that Pop can later take off exactly that scope's entries.
int AddChildren(const xmlNode* pElement, const char* pTag, EkzArray<xmlNode*>& pTo)
{
    const int lBefore = pTo.GetCount();
    findChildrenByType(pElement, pTag, pTo);
    return pTo.GetCount() - lBefore;
}

// Scans from the end, where the latest Push appended, so an inner scope's entry is met before an
// outer one of the same name. A null name matches nothing.
xmlNode* FindNewest(const EkzArray<xmlNode*>& pElements, const char* pAttribute, const char* pName)
{
    for (int i = pElements.GetCount() - 1; i >= 0; --i)
        if (DAE_CompareAttributeValue(pElements[i], pAttribute, pName))
            return pElements[i];
    return nullptr;
}
} // namespace

void EkzColladaNamespace::Push(const xmlNode* pElement)
{
    // A count is recorded even when it is zero: each Pop removes one entry from both count arrays,
    // so they must grow together.
    mParamDefinitionCounts.Add(AddChildren(pElement, "newparam", mParamDefinitions));
    mParamModificationCounts.Add(AddChildren(pElement, "setparam", mParamModifications));
}

void EkzColladaNamespace::Pop()
{
    if (mParamDefinitionCounts.GetCount() == 0)
        return;
    // Both counts are read before their arrays shrink. After pushes that added 2 and then 3
    // definitions, Pop drops the last 3 and leaves the outer 2.
    const int lDefinitions = mParamDefinitionCounts[mParamDefinitionCounts.GetCount() - 1];
    const int lModifications = mParamModificationCounts[mParamModificationCounts.GetCount() - 1];
    mParamDefinitionCounts.Shrink(1);
    mParamModificationCounts.Shrink(1);
    mParamDefinitions.Shrink(lDefinitions);
    mParamModifications.Shrink(lModifications);
}

xmlNode* EkzColladaNamespace::FindParamDefinition(const char* pName) const
{
    return FindNewest(mParamDefinitions, "sid", pName);
}

xmlNode* EkzColladaNamespace::FindParamModification(const char* pName) const
{
    return FindNewest(mParamModifications, "ref", pName);
}

xmlNode* EkzColladaNamespace::GetParamModification(int pIndex) const
{
    return pIndex >= 0 && pIndex < mParamModifications.GetCount() ? mParamModifications[pIndex] : nullptr;
}
