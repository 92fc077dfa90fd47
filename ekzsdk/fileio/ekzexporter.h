#ifndef EKZSDK_FILEIO_EKZEXPORTER_H
#define EKZSDK_FILEIO_EKZEXPORTER_H

#include "ekzsdk/fileio/ekziobase.h"

// Completed with the import and export subsystem; for now its class handle and allocator only.
class EkzExporter : public EkzIOBase
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);

protected:
    EkzExporter(EkzManager& pManager, const char* pName);

private:
    // The allocator constructs through the root class.
    friend class EkzObject;
};

#endif
