#include "ekzsdk/fileio/collada/ekzcollada.h"

EkzReaderCollada::EkzReaderCollada(EkzManager& pManager, int pID, EkzStatus& pStatus)
    : EkzReaderUnavailable(pManager, pID, pStatus, "COLLADA")
{
}

EkzReaderCollada::~EkzReaderCollada() {}

EkzWriterCollada::EkzWriterCollada(EkzManager& pManager, int pID, EkzStatus& pStatus)
    : EkzWriterUnavailable(pManager, pID, pStatus, "COLLADA")
{
}

EkzWriterCollada::~EkzWriterCollada() {}
