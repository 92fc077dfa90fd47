// What the manager needs of the native format: it reports the file format version it writes.
#include "ekzsdk/core/internal/ekzclassbinding.h"
#include "ekzsdk/fileio/ekz/ekzio.h"

void EkzClassBinding::ConvertVersionNumber(int pVersion, int& pMajor, int& pMinor, int& pRevision)
{
    EkzIO::ProjectConvertVersionNumber(pVersion, pMajor, pMinor, pRevision);
}
