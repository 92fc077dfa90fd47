/*
 * Binds the 3DS reader and writer to the shared unavailable-format bases, which get the name "3DS"
 * from each constructor.
 */
#include "ekzsdk/fileio/3ds/ekz3ds.h"

EkzReader3ds::EkzReader3ds(EkzManager& pManager, int pID, EkzStatus& pStatus)
    : EkzReaderUnavailable(pManager, pID, pStatus, "3DS")
{
}

EkzReader3ds::~EkzReader3ds() {}

EkzWriter3ds::EkzWriter3ds(EkzManager& pManager, int pID, EkzStatus& pStatus)
    : EkzWriterUnavailable(pManager, pID, pStatus, "3DS")
{
}

EkzWriter3ds::~EkzWriter3ds() {}
