#ifndef EKZSDK_FILEIO_EKZ_INTERNAL_EKZWRITEREKZ6VALUES_H
#define EKZSDK_FILEIO_EKZ_INTERNAL_EKZWRITEREKZ6VALUES_H

#include "ekzsdk/core/base/ekzstring.h"
#include "ekzsdk/core/ekzproperty.h"

// A text a record carries in place of the property's own value while the property block is
// written; the property has its own value back when this goes, so a write leaves the scene as
// it found it.
class Ekz6RecordText
{
public:
    Ekz6RecordText(const EkzProperty& pProperty, const EkzString& pValue)
        : mProperty(pProperty)
    {
        mSet = mProperty.IsValid() && mProperty.Get(&mOld, eEkzString) && !(mOld == pValue) &&
               mProperty.Set(&pValue, eEkzString);
    }
    ~Ekz6RecordText()
    {
        if (mSet)
            mProperty.Set(&mOld, eEkzString);
    }
    Ekz6RecordText(const Ekz6RecordText&) = delete;
    Ekz6RecordText& operator=(const Ekz6RecordText&) = delete;

private:
    EkzProperty mProperty;
    EkzString mOld;
    bool mSet = false;
};

#endif
