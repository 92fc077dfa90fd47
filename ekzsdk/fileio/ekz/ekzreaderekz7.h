#ifndef EKZSDK_FILEIO_EKZ_EKZREADEREKZ7_H
#define EKZSDK_FILEIO_EKZ_EKZREADEREKZ7_H

#include "ekzsdk/fileio/ekzunavailableformat.h"

class EkzImporter;
class EkzIO;
class EkzObject;

// The reader of version-7 native files. Not available yet: every open and read fails and says so.
class EkzReaderEkz7 : public EkzReaderUnavailable
{
public:
    // Reports into the status and takes the importer's settings tree; nothing is opened.
    EkzReaderEkz7(EkzManager& pManager, EkzImporter& pImporter, int pID, EkzStatus& pStatus);
    ~EkzReaderEkz7() override;

    // Of the opened file; zeros while none is open.
    void GetVersion(int& pMajor, int& pMinor, int& pRevision) override;

    // The property block at the file's current level onto the object, creating the properties
    // it lacks.
    bool ReadPropertiesAndFlags(EkzIO& pIO, EkzObject& pObject);

private:
    EkzImporter& mImporter;
};

#endif
