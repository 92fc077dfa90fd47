#ifndef EKZSDK_FILEIO_3DS_EKZ3DS_H
#define EKZSDK_FILEIO_3DS_EKZ3DS_H

#include "ekzsdk/fileio/ekzunavailableformat.h"

// The readers and writers of 3DS files. Not available yet: they are registered, created and given
// their options, and every open, create, read and write fails and says so.

class EkzReader3ds : public EkzReaderUnavailable
{
public:
    EkzReader3ds(EkzManager& pManager, int pID, EkzStatus& pStatus);
    ~EkzReader3ds() override;
};

class EkzWriter3ds : public EkzWriterUnavailable
{
public:
    EkzWriter3ds(EkzManager& pManager, int pID, EkzStatus& pStatus);
    ~EkzWriter3ds() override;
};

#endif
