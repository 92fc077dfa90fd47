#ifndef EKZSDK_FILEIO_EKZ_EKZREADEREKZ5_H
#define EKZSDK_FILEIO_EKZ_EKZREADEREKZ5_H

#include "ekzsdk/fileio/ekzunavailableformat.h"

class EkzIO;
class EkzImporter;
class EkzScene;

// The reader of version-5 native files and of the nested version-5 scenes that later versions
// store character poses in. Not available yet: every open and read fails and says so.
class EkzReaderEkz5 : public EkzReaderUnavailable
{
public:
    // Reports into the status and takes the importer's settings tree; nothing is opened.
    EkzReaderEkz5(EkzManager& pManager, EkzImporter& pImporter, int pID, EkzStatus& pStatus);
    ~EkzReaderEkz5() override;

    void GetVersion(int& pMajor, int& pMinor, int& pRevision) override;

    using EkzReaderUnavailable::GetReadOptions;
    using EkzReaderUnavailable::Read;
    // The import options of the nested scene at the field-file object's position.
    bool GetReadOptions(EkzIO* pEkzObject, bool pParseFileAsNeeded = true);
    // The nested scene at the field-file object's position, into the scene.
    bool Read(EkzScene& pScene, EkzIO* pEkzObject);

private:
    EkzImporter& mImporter;
};

#endif
