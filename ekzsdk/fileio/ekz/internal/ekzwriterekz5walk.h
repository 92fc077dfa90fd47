#ifndef EKZSDK_FILEIO_EKZ_INTERNAL_EKZWRITEREKZ5WALK_H
#define EKZSDK_FILEIO_EKZ_INTERNAL_EKZWRITEREKZ5WALK_H

#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/base/ekzarray.h"
#include "ekzsdk/core/base/ekzstring.h"
#include "ekzsdk/scene/geometry/ekznode.h"

#include <vector>

class KDataType;

// Walks of the version-5 writer, kept off the call stack: a chain of any depth is written.
namespace EkzWriterEkz5Walk
{
// pRoot and every node below it, a node before its children, children in child order.
inline std::vector<EkzNode*> NodesFrom(EkzNode* pRoot)
{
    std::vector<EkzNode*> lNodes;
    std::vector<EkzNode*> lPending;
    if (pRoot)
        lPending.push_back(pRoot);
    while (!lPending.empty())
    {
        EkzNode* lNode = lPending.back();
        lPending.pop_back();
        lNodes.push_back(lNode);
        for (int i = lNode->GetChildCount() - 1; i >= 0; --i)
            if (EkzNode* lChild = lNode->GetChild(i))
                lPending.push_back(lChild);
    }
    return lNodes;
}

// The names of a name list filled by the document, freed and the list emptied.
inline void FreeNames(EkzArray<EkzString*>& pNames)
{
    for (int i = 0; i < pNames.GetCount(); ++i)
        EkzDelete(pNames[i]);
    pNames.Clear();
}

// Some property of the object with that key data type has a curve node holding a curve.
bool IsChannelAnimated(EkzObject* pObject, KDataType* pType);
} // namespace EkzWriterEkz5Walk

#endif
