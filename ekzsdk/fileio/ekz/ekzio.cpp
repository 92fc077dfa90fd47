#include "ekzsdk/fileio/ekz/ekzio.h"

void EkzIO::ProjectConvertVersionNumber(int pVersion, int& pMajor, int& pMinor, int& pRevision)
{
    pMajor = pVersion / 1000;
    pMinor = (pVersion % 1000) / 100;
    pRevision = pVersion % 100;
}
