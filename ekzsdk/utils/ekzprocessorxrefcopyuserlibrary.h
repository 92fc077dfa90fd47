#ifndef EKZSDK_UTILS_EKZPROCESSORXREFCOPYUSERLIBRARY_H
#define EKZSDK_UTILS_EKZPROCESSORXREFCOPYUSERLIBRARY_H

#include "ekzsdk/utils/ekzprocessorxrefcopy.h"

// Completed with the import and export subsystem; for now its class handle and allocator only.
class EkzProcessorXRefCopyUserLibrary : public EkzProcessorXRefCopy
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);

protected:
    EkzProcessorXRefCopyUserLibrary(EkzManager& pManager, const char* pName);

private:
    // The allocator constructs through the root class.
    friend class EkzObject;
};

#endif
