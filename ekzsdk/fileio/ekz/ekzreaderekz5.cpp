#include "ekzsdk/fileio/ekz/ekzreaderekz5.h"

#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/fileio/ekzimporter.h"

EkzReaderEkz5::EkzReaderEkz5(EkzManager& pManager, EkzImporter& pImporter, int pID, EkzStatus& pStatus)
    : EkzReader(pManager, pID, pStatus), mImporter(pImporter)
{
    SetIOSettings(mImporter.GetIOSettings());
}

EkzReaderEkz5::~EkzReaderEkz5() {}

bool EkzReaderEkz5::NotAvailable()
{
    mStatus.SetCode(EkzStatus::eFailure, "Version-5 native files are not available yet");
    return false;
}

void EkzReaderEkz5::GetVersion(int& pMajor, int& pMinor, int& pRevision)
{
    pMajor = 0;
    pMinor = 0;
    pRevision = 0;
}

bool EkzReaderEkz5::FileOpen(const char*)
{
    return NotAvailable();
}

bool EkzReaderEkz5::FileOpen(const char*, EFileOpenSpecialFlags)
{
    return NotAvailable();
}

bool EkzReaderEkz5::FileOpen(EkzStream*, void*)
{
    return NotAvailable();
}

bool EkzReaderEkz5::FileOpen(EkzFile*)
{
    return NotAvailable();
}

bool EkzReaderEkz5::FileClose()
{
    return true;
}

bool EkzReaderEkz5::IsFileOpen()
{
    return false;
}

bool EkzReaderEkz5::GetReadOptions(bool)
{
    return NotAvailable();
}

bool EkzReaderEkz5::Read(EkzDocument*)
{
    return NotAvailable();
}

bool EkzReaderEkz5::SupportsStreams() const
{
    return true;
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
