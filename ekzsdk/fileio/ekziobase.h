#ifndef EKZSDK_FILEIO_EKZIOBASE_H
#define EKZSDK_FILEIO_EKZIOBASE_H

#include "ekzsdk/core/ekzobject.h"

// Completed with the import and export subsystem; for now its class handle and allocator only.
class EkzIOBase : public EkzObject
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);

protected:
    EkzIOBase(EkzManager& pManager, const char* pName);

private:
    // The allocator constructs through the root class.
    friend class EkzObject;
};

#endif
