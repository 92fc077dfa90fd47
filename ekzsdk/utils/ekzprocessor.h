#ifndef EKZSDK_UTILS_EKZPROCESSOR_H
#define EKZSDK_UTILS_EKZPROCESSOR_H

#include "ekzsdk/core/ekzobject.h"

// Completed with the import and export subsystem; for now its class handle and allocator only.
class EkzProcessor : public EkzObject
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);

protected:
    EkzProcessor(EkzManager& pManager, const char* pName);

private:
    // The allocator constructs through the root class.
    friend class EkzObject;
};

#endif
