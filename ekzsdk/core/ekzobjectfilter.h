#ifndef EKZSDK_CORE_EKZOBJECTFILTER_H
#define EKZSDK_CORE_EKZOBJECTFILTER_H

#include "ekzsdk/core/base/ekzstring.h"

class EkzObject;

// Tells whether an object passes a test; NotMatch is its negation through Match.
class EkzObjectFilter
{
public:
    virtual ~EkzObjectFilter() {}

    virtual bool Match(const EkzObject* pObject) const = 0;
    virtual bool NotMatch(const EkzObject* pObject) const;
};

// Passes the objects whose full name is exactly the target name (case-sensitive).
class EkzNameFilter : public EkzObjectFilter
{
public:
    explicit EkzNameFilter(const char* pTargetName);
    ~EkzNameFilter() override;

    bool Match(const EkzObject* pObject) const override;

private:
    EkzString mTargetName;
};

#endif
