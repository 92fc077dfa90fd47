#ifndef EKZSDK_SCENE_SHADING_EKZIMPLEMENTATIONFILTER_H
#define EKZSDK_SCENE_SHADING_EKZIMPLEMENTATIONFILTER_H

class EkzObject;

// Selects implementation objects; completed with the shading subsystem. For now it accepts
// every implementation, and derived filters decide for themselves.
class EkzImplementationFilter
{
public:
    EkzImplementationFilter();
    virtual ~EkzImplementationFilter();

    // False for null.
    virtual bool Match(const EkzObject* pObjectPtr) const;
    bool NotMatch(const EkzObject* pObjectPtr) const;
};

#endif
