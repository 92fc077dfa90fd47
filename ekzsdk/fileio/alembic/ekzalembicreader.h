#ifndef EKZSDK_FILEIO_ALEMBIC_EKZALEMBICREADER_H
#define EKZSDK_FILEIO_ALEMBIC_EKZALEMBICREADER_H

#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/fileio/ekzunavailableformat.h"

// Constructed before the reader base, which keeps a reference to it.
struct EkzAlembicReaderStatus
{
    EkzStatus mOwnStatus;
};

// The reader of Alembic archives. Unlike the other readers it reports into a status of its own,
// which the importer takes over when the reader fails. Not available yet: every open and read
// fails and says so.
class EkzAlembicReader : private EkzAlembicReaderStatus, public EkzReaderUnavailable
{
public:
    EkzAlembicReader(EkzManager& pManager, int pID);
    ~EkzAlembicReader() override;

    const EkzStatus& GetOwnStatus() const { return mOwnStatus; }
};

#endif
