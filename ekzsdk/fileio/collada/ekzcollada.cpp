#include "ekzsdk/fileio/collada/ekzcollada.h"

EkzWriterCollada::EkzWriterCollada(EkzManager& pManager, int pID, EkzStatus& pStatus)
    : EkzWriterUnavailable(pManager, pID, pStatus, "COLLADA")
{
}

EkzWriterCollada::~EkzWriterCollada() {}
