#ifndef EKZSDK_UTILS_EKZDEPENDENCIESHELPER_H
#define EKZSDK_UTILS_EKZDEPENDENCIESHELPER_H

#include "ekzsdk/core/base/ekzset.h"
#include "ekzsdk/core/ekzquery.h"

class EkzObject;

// Gathers what an object is made of: the objects connected as sources of its properties, and
// the owners of its source properties, followed depth first to a given depth.
class EkzDependenciesHelper
{
public:
    typedef EkzSet<EkzObject*, EkzLessCompare<EkzObject*>, EkzBaseAllocator> ObjectSet;

    // The deepest walk AddDependents takes.
    static constexpr int sMaximumDepth = 255;

    // The set is also the visited set: an object in it is neither counted nor expanded again.
    // Returns how many objects this call added; the object itself is not added unless a cycle
    // leads back to it. A depth outside 1 to 255, or a null object, adds nothing.
    int AddDependents(ObjectSet& pSet, const EkzObject* pObject, EkzCriteria pCriteria, int pDepth) const;
};

#endif
