#ifndef EKZSDK_UTILS_EKZEMBEDDEDFILECALLBACK_H
#define EKZSDK_UTILS_EKZEMBEDDEDFILECALLBACK_H

#include "ekzsdk/utils/ekzcallback.h"

// Completed with the import and export subsystem; for now its class handle and allocator only.
class EkzEmbeddedFileCallback : public EkzCallback
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);

protected:
    EkzEmbeddedFileCallback(EkzManager& pManager, const char* pName);

private:
    // The allocator constructs through the root class.
    friend class EkzObject;
};

#endif
