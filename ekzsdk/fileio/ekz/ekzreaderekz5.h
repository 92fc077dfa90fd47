#ifndef EKZSDK_FILEIO_EKZ_EKZREADEREKZ5_H
#define EKZSDK_FILEIO_EKZ_EKZREADEREKZ5_H

#include "ekzsdk/fileio/ekzreader.h"

class EkzIO;
class EkzImporter;
class EkzScene;

// The reader of version-5 native files and of the nested version-5 scenes that later versions
// store character poses in. Not available yet: every open and read fails and says so.
class EkzReaderEkz5 : public EkzReader
{
public:
    // Reports into the status and takes the importer's settings tree; nothing is opened.
    EkzReaderEkz5(EkzManager& pManager, EkzImporter& pImporter, int pID, EkzStatus& pStatus);
    ~EkzReaderEkz5() override;

    void GetVersion(int& pMajor, int& pMinor, int& pRevision) override;
    bool FileOpen(const char* pFileName) override;
    bool FileOpen(const char* pFileName, EFileOpenSpecialFlags pFlags) override;
    bool FileOpen(EkzStream* pStream, void* pStreamData) override;
    bool FileOpen(EkzFile* pFile) override;
    bool FileClose() override;
    bool IsFileOpen() override;
    bool GetReadOptions(bool pParseFileAsNeeded = true) override;
    bool Read(EkzDocument* pDocument) override;
    bool SupportsStreams() const override;

    // The import options of the nested scene at the field-file object's position.
    bool GetReadOptions(EkzIO* pEkzObject, bool pParseFileAsNeeded = true);
    // The nested scene at the field-file object's position, into the scene.
    bool Read(EkzScene& pScene, EkzIO* pEkzObject);

private:
    bool NotAvailable();

    EkzImporter& mImporter;
};

#endif
