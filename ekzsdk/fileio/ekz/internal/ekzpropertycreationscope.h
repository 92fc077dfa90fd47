#ifndef EKZSDK_FILEIO_EKZ_INTERNAL_EKZPROPERTYCREATIONSCOPE_H
#define EKZSDK_FILEIO_EKZ_INTERNAL_EKZPROPERTYCREATIONSCOPE_H

#include "ekzsdk/core/ekzproperty.h"

// Opens a property creation on an object's root and closes it when the scope ends, also when a
// write that runs out of memory ends it.
class EkzPropertyCreationScope
{
public:
    explicit EkzPropertyCreationScope(EkzProperty& pRoot) : mRoot(pRoot) { mRoot.BeginCreateOrFindProperty(); }
    ~EkzPropertyCreationScope() { mRoot.EndCreateOrFindProperty(); }
    EkzPropertyCreationScope(const EkzPropertyCreationScope&) = delete;
    EkzPropertyCreationScope& operator=(const EkzPropertyCreationScope&) = delete;

private:
    EkzProperty& mRoot;
};

#endif
