#ifndef EKZSDK_FILEIO_OBJ_EKZOBJ_H
#define EKZSDK_FILEIO_OBJ_EKZOBJ_H

#include "ekzsdk/fileio/ekzunavailableformat.h"

class EkzIOSettings;

// The readers and writers of OBJ files. Not available yet: they are registered, created and given
// their options, and every open, create, read and write fails and says so.

class EkzReaderObj : public EkzReaderUnavailable
{
public:
    // Takes the importer's settings tree at once.
    EkzReaderObj(EkzManager& pManager, int pID, EkzStatus& pStatus, EkzIOSettings* pIOSettings);
    ~EkzReaderObj() override;
};

class EkzWriterObj : public EkzWriterUnavailable
{
public:
    EkzWriterObj(EkzManager& pManager, int pID, EkzStatus& pStatus);
    ~EkzWriterObj() override;
};

#endif
