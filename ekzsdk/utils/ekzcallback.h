#ifndef EKZSDK_UTILS_EKZCALLBACK_H
#define EKZSDK_UTILS_EKZCALLBACK_H

#include "ekzsdk/core/ekzobject.h"

// Completed with the import and export subsystem; for now its class handle and allocator only.
class EkzCallback : public EkzObject
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    // Abstract: never assigned, so the class makes no objects.
    static EkzObjectCreateProc Allocate;

    // A value handed to the registered functions with the next trigger (a class id).
    void SetDataHint(int pHint) { mDataHint = pHint; }
    int GetDataHint() const { return mDataHint; }

protected:
    EkzCallback(EkzManager& pManager, const char* pName);

private:
    int mDataHint = 0;
};

#endif
