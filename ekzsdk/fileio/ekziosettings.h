#ifndef EKZSDK_FILEIO_EKZIOSETTINGS_H
#define EKZSDK_FILEIO_EKZIOSETTINGS_H

#include "ekzsdk/core/ekzobject.h"

// Completed with the import and export subsystem; for now its class handle and allocator only.
class EkzIOSettings : public EkzObject
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);

protected:
    EkzIOSettings(EkzManager& pManager, const char* pName);

private:
    // The allocator constructs through the root class.
    friend class EkzObject;
};

#endif
