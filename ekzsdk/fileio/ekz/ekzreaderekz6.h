#ifndef EKZSDK_FILEIO_EKZ_EKZREADEREKZ6_H
#define EKZSDK_FILEIO_EKZ_EKZREADEREKZ6_H

#include "ekzsdk/fileio/ekzunavailableformat.h"

class EkzImporter;

// The reader of version-6 native files. Not available yet: every open and read fails and says so.
class EkzReaderEkz6 : public EkzReaderUnavailable
{
public:
    // Reports into the status and takes the importer's settings tree; nothing is opened.
    EkzReaderEkz6(EkzManager& pManager, EkzImporter& pImporter, int pID, EkzStatus& pStatus);
    ~EkzReaderEkz6() override;

    // Of the opened file; zeros while none is open.
    void GetVersion(int& pMajor, int& pMinor, int& pRevision) override;

private:
    EkzImporter& mImporter;
};

#endif
