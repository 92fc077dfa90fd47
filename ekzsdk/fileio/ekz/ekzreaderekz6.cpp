#include "ekzsdk/fileio/ekz/ekzreaderekz6.h"

#include "ekzsdk/fileio/ekzimporter.h"

EkzReaderEkz6::EkzReaderEkz6(EkzManager& pManager, EkzImporter& pImporter, int pID, EkzStatus& pStatus)
    : EkzReaderUnavailable(pManager, pID, pStatus, "version-6 native"), mImporter(pImporter)
{
    SetIOSettings(mImporter.GetIOSettings());
}

EkzReaderEkz6::~EkzReaderEkz6() {}

void EkzReaderEkz6::GetVersion(int& pMajor, int& pMinor, int& pRevision)
{
    pMajor = 0;
    pMinor = 0;
    pRevision = 0;
}
