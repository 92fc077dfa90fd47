#ifndef EKZSDK_FILEIO_DXF_EKZDXF_H
#define EKZSDK_FILEIO_DXF_EKZDXF_H

#include "ekzsdk/fileio/ekzunavailableformat.h"

// The readers and writers of DXF files. Not available yet: they are registered, created and given
// their options, and every open, create, read and write fails and says so.

class EkzReaderDxf : public EkzReaderUnavailable
{
public:
    EkzReaderDxf(EkzManager& pManager, int pID, EkzStatus& pStatus);
    ~EkzReaderDxf() override;
};

class EkzWriterDxf : public EkzWriterUnavailable
{
public:
    EkzWriterDxf(EkzManager& pManager, int pID, EkzStatus& pStatus);
    ~EkzWriterDxf() override;
};

#endif
