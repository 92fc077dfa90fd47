#include "ekzsdk/fileio/alembic/ekzalembicreader.h"

EkzAlembicReader::EkzAlembicReader(EkzManager& pManager, int pID)
    : EkzAlembicReaderStatus(), EkzReaderUnavailable(pManager, pID, mOwnStatus, "Alembic")
{
}

EkzAlembicReader::~EkzAlembicReader() {}
