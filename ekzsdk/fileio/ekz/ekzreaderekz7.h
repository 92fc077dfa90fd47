#ifndef EKZSDK_FILEIO_EKZ_EKZREADEREKZ7_H
#define EKZSDK_FILEIO_EKZ_EKZREADEREKZ7_H

#include "ekzsdk/fileio/ekzreader.h"

class EkzIO;
class EkzImporter;
class EkzReaderEkz7_Impl;

// The reader of native files of major versions 7 and 8. The state and the logic live in the
// implementation object; this class only answers the importer.
class EkzReaderEkz7 : public EkzReader
{
public:
    // Takes the importer's settings tree; nothing is opened.
    EkzReaderEkz7(EkzManager& pManager, EkzImporter& pImporter, int pID, EkzStatus& pStatus);
    ~EkzReaderEkz7() override;

    // Of section 0 of the opened file; zeros while none is open.
    void GetVersion(int& pMajor, int& pMinor, int& pRevision) override;
    // 64-bit record headers first, then 32-bit ones.
    bool FileOpen(const char* pFileName) override;
    bool FileOpen(EkzStream* pStream, void* pStreamData) override;
    bool FileClose() override;
    bool IsFileOpen() override;
    bool GetReadOptions(bool pParseFileAsNeeded = true) override;
    bool Read(EkzDocument* pDocument) override;
    void PluginReadParameters(EkzObject& pParams) override;
    // Bit 0 reads the global settings at open, bit 1 the statistics.
    bool FileOpen(const char* pFileName, EFileOpenSpecialFlags pFlags) override;
    // What the next opens read past the header, for every form of open: the global settings and
    // the statistics (by default the statistics only).
    void SetReadAtOpen(bool pGlobalSettings, bool pStatistics);
    bool GetAxisInfo(EkzAxisSystem* pAxisSystem, EkzSystemUnit* pSystemUnits) override;
    bool GetStatistics(EkzStatistics* pStatistics) override;
    bool GetFrameRate(EkzTime::EMode& pTimeMode) override;
    EkzDocumentInfo* GetSceneInfo() override;
    EkzArray<EkzTakeInfo*>* GetTakeInfo() override;
    void SetProgressHandler(EkzProgress* pProgress) override;
    // Kept for a file opened later as well.
    void SetEmbeddingExtractionFolder(const char* pExtractFolder) override;
    void SetEmbeddedFileCallback(EkzEmbeddedFileCallback* pCallback) override;
    bool SupportsStreams() const override;
    bool FileOpen(EkzFile* pFile) override;

    // With a file object given, it is read in place of the reader's own.
    virtual bool GetReadOptions(EkzIO* pEkzObject, bool pParseFileAsNeeded);
    virtual bool Read(EkzDocument* pDocument, EkzIO* pEkzObject);

    // The property block at the file's current level onto the object, creating the properties
    // it lacks.
    bool ReadPropertiesAndFlags(EkzIO& pIO, EkzObject& pObject);

    // 2 for an encrypted file, else 1 binary, 0 ASCII.
    int GetImportMode() const;

    EkzReaderEkz7_Impl& GetImpl() { return *mImpl; }

private:
    EkzReaderEkz7_Impl* mImpl;
};

#endif
