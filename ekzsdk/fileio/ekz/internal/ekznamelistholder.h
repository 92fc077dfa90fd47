#ifndef EKZSDK_FILEIO_EKZ_INTERNAL_EKZNAMELISTHOLDER_H
#define EKZSDK_FILEIO_EKZ_INTERNAL_EKZNAMELISTHOLDER_H

#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/base/ekzarray.h"
#include "ekzsdk/core/base/ekzstring.h"

// Frees the names of a list the document fills (each made with EkzNew) when the scope ends,
// also when a write that runs out of memory ends it.
class EkzNameListHolder
{
public:
    explicit EkzNameListHolder(EkzArray<EkzString*>& pNames) : mNames(pNames) {}
    ~EkzNameListHolder()
    {
        for (int i = 0; i < mNames.GetCount(); ++i)
            EkzDelete(mNames[i]);
        mNames.Clear();
    }
    EkzNameListHolder(const EkzNameListHolder&) = delete;
    EkzNameListHolder& operator=(const EkzNameListHolder&) = delete;

private:
    EkzArray<EkzString*>& mNames;
};

#endif
