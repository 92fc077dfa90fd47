#ifndef EKZSDK_FILEIO_COLLADA_EKZCOLLADA_H
#define EKZSDK_FILEIO_COLLADA_EKZCOLLADA_H

#include "ekzsdk/fileio/collada/ekzreadercollada.h"
#include "ekzsdk/fileio/ekzunavailableformat.h"

// The writer of COLLADA files. Not available yet: it is registered, created and given its options,
// and every create and write fails and says so.
class EkzWriterCollada : public EkzWriterUnavailable
{
public:
    EkzWriterCollada(EkzManager& pManager, int pID, EkzStatus& pStatus);
    ~EkzWriterCollada() override;
};

#endif
