#include "ekzsdk/fileio/ekz/ekzreaderekz5.h"

#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/fileio/ekzimporter.h"

EkzReaderEkz5::EkzReaderEkz5(EkzManager& pManager, EkzImporter& pImporter, int pID, EkzStatus& pStatus)
    : EkzReaderUnavailable(pManager, pID, pStatus,
                           EkzUnavailableText{"Version-5 native files are not available yet"}),
      mImporter(pImporter)
{
    SetIOSettings(mImporter.GetIOSettings());
}

EkzReaderEkz5::~EkzReaderEkz5() {}

void EkzReaderEkz5::GetVersion(int& pMajor, int& pMinor, int& pRevision)
{
    pMajor = 0;
    pMinor = 0;
    pRevision = 0;
}

bool EkzReaderEkz5::GetReadOptions(EkzIO* pEkzObject, bool)
{
    if (!pEkzObject)
    {
        mStatus.SetCode(EkzStatus::eFailure, "File not opened");
        return false;
    }
    return NotAvailable();
}

bool EkzReaderEkz5::Read(EkzScene&, EkzIO*)
{
    return NotAvailable();
}
