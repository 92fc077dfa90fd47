/*
 * Names the unavailable format "ZIP" and stores the extraction folder, with null becoming an empty
 * string.
 */
#include "ekzsdk/fileio/zip/ekzreaderzip.h"

EkzReaderZip::EkzReaderZip(EkzManager& pManager, int pID, EkzStatus& pStatus, const char* pExtractionFolder)
    : EkzReaderUnavailable(pManager, pID, pStatus, "ZIP"), mExtractionFolder(pExtractionFolder ? pExtractionFolder : "")
{
}

EkzReaderZip::~EkzReaderZip() {}
