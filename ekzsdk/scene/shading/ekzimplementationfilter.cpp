#include "ekzsdk/scene/shading/ekzimplementationfilter.h"

EkzImplementationFilter::EkzImplementationFilter() {}

EkzImplementationFilter::~EkzImplementationFilter() {}

bool EkzImplementationFilter::Match(const EkzObject* pObjectPtr) const
{
    return pObjectPtr != nullptr;
}

bool EkzImplementationFilter::NotMatch(const EkzObject* pObjectPtr) const
{
    return !Match(pObjectPtr);
}
