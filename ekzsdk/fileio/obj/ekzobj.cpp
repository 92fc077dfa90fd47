/*
 * Constructs both OBJ classes on the unavailable-format bases under the name "OBJ"; the reader
 * also passes its settings to SetIOSettings.
 */
#include "ekzsdk/fileio/obj/ekzobj.h"

EkzReaderObj::EkzReaderObj(EkzManager& pManager, int pID, EkzStatus& pStatus, EkzIOSettings* pIOSettings)
    : EkzReaderUnavailable(pManager, pID, pStatus, "OBJ")
{
    SetIOSettings(pIOSettings);
}

EkzReaderObj::~EkzReaderObj() {}

EkzWriterObj::EkzWriterObj(EkzManager& pManager, int pID, EkzStatus& pStatus)
    : EkzWriterUnavailable(pManager, pID, pStatus, "OBJ")
{
}

EkzWriterObj::~EkzWriterObj() {}
