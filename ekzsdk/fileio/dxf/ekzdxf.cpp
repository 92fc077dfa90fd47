/*
 * The constructors only pass their arguments and the format name "DXF" to the unavailable-format
 * bases, which supply the behaviour.
 */
#include "ekzsdk/fileio/dxf/ekzdxf.h"

EkzReaderDxf::EkzReaderDxf(EkzManager& pManager, int pID, EkzStatus& pStatus)
    : EkzReaderUnavailable(pManager, pID, pStatus, "DXF")
{
}

EkzReaderDxf::~EkzReaderDxf() {}

EkzWriterDxf::EkzWriterDxf(EkzManager& pManager, int pID, EkzStatus& pStatus)
    : EkzWriterUnavailable(pManager, pID, pStatus, "DXF")
{
}

EkzWriterDxf::~EkzWriterDxf() {}
