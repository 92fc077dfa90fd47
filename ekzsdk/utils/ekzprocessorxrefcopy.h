#ifndef EKZSDK_UTILS_EKZPROCESSORXREFCOPY_H
#define EKZSDK_UTILS_EKZPROCESSORXREFCOPY_H

#include "ekzsdk/utils/ekzprocessor.h"

// Completed with the import and export subsystem; for now its class handle and allocator only.
class EkzProcessorXRefCopy : public EkzProcessor
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);

protected:
    EkzProcessorXRefCopy(EkzManager& pManager, const char* pName);

private:
    // The allocator constructs through the root class.
    friend class EkzObject;
};

#endif
