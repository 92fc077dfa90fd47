#include "ekzsdk/core/ekzobjectfilter.h"

#include "ekzsdk/core/ekzobject.h"

#include <cstring>

bool EkzObjectFilter::NotMatch(const EkzObject* pObject) const
{
    return !Match(pObject);
}

EkzNameFilter::EkzNameFilter(const char* pTargetName) : mTargetName(pTargetName ? pTargetName : "") {}

EkzNameFilter::~EkzNameFilter() {}

bool EkzNameFilter::Match(const EkzObject* pObject) const
{
    if (!pObject)
        return false;
    const char* lName = pObject->GetName();
    return std::strcmp(lName ? lName : "", mTargetName.Buffer()) == 0;
}
