#ifndef EKZSDK_FILEIO_COLLADA_EKZCOLLADA_H
#define EKZSDK_FILEIO_COLLADA_EKZCOLLADA_H

#include "ekzsdk/fileio/ekzunavailableformat.h"

// The readers and writers of COLLADA files. Not available yet: they are registered, created and given
// their options, and every open, create, read and write fails and says so.

class EkzReaderCollada : public EkzReaderUnavailable
{
public:
    EkzReaderCollada(EkzManager& pManager, int pID, EkzStatus& pStatus);
    ~EkzReaderCollada() override;
};

class EkzWriterCollada : public EkzWriterUnavailable
{
public:
    EkzWriterCollada(EkzManager& pManager, int pID, EkzStatus& pStatus);
    ~EkzWriterCollada() override;
};

#endif
