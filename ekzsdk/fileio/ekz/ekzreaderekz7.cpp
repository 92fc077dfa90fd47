#include "ekzsdk/fileio/ekz/ekzreaderekz7.h"

#include "ekzsdk/fileio/ekz/ekzpropertyrecords.h"
#include "ekzsdk/fileio/ekzimporter.h"

EkzReaderEkz7::EkzReaderEkz7(EkzManager& pManager, EkzImporter& pImporter, int pID, EkzStatus& pStatus)
    : EkzReaderUnavailable(pManager, pID, pStatus, "version-7 native"), mImporter(pImporter)
{
    SetIOSettings(mImporter.GetIOSettings());
}

EkzReaderEkz7::~EkzReaderEkz7() {}

void EkzReaderEkz7::GetVersion(int& pMajor, int& pMinor, int& pRevision)
{
    pMajor = 0;
    pMinor = 0;
    pRevision = 0;
}

bool EkzReaderEkz7::ReadPropertiesAndFlags(EkzIO& pIO, EkzObject& pObject)
{
    return EkzPropertyRecordReader(pIO, mManager, GetStatus()).ReadPropertiesAndFlags(pObject);
}
