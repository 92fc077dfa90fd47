#ifndef EKZSDK_FILEIO_COLLADA_EKZCOLLADANAMESPACE_H
#define EKZSDK_FILEIO_COLLADA_EKZCOLLADANAMESPACE_H

#include "ekzsdk/core/base/ekzarray.h"

#include <libxml/tree.h>

// Stack of effect parameter scopes: each push adds the "newparam" and "setparam" children of one
// element; lookups go from the newest entry to the oldest, so inner scopes hide outer ones. The
// elements belong to the document tree.
class EkzColladaNamespace
{
public:
    void Push(const xmlNode* pElement);
    void Pop();
    // The newest newparam whose "sid" is pName, or null.
    xmlNode* FindParamDefinition(const char* pName) const;
    // The newest setparam whose "ref" is pName, or null.
    xmlNode* FindParamModification(const char* pName) const;
    int GetParamModificationCount() const { return mParamModifications.GetCount(); }
    // Oldest first; null outside 0 .. count - 1.
    xmlNode* GetParamModification(int pIndex) const;

    EkzArray<xmlNode*> mParamDefinitions;
    EkzArray<int> mParamDefinitionCounts;
    EkzArray<xmlNode*> mParamModifications;
    EkzArray<int> mParamModificationCounts;
};

#endif
