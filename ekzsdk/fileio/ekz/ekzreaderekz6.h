#ifndef EKZSDK_FILEIO_EKZ_EKZREADEREKZ6_H
#define EKZSDK_FILEIO_EKZ_EKZREADEREKZ6_H

#include "ekzsdk/core/base/ekzarray.h"
#include "ekzsdk/core/base/ekzstring.h"
#include "ekzsdk/core/ekzsystemunit.h"
#include "ekzsdk/fileio/ekzreader.h"
#include "ekzsdk/scene/ekzaxissystem.h"

class EkzDocumentInfo;
class EkzIO;
class EkzImporter;
class EkzIOFileHeaderInfo;
class EkzReadContext;
class EkzStatisticsEkz;
class EkzTakeInfo;

// The reader of version-6 native files, binary, ASCII or protected by a password. It reads
// through the same record layer as the version-7 reader.
class EkzReaderEkz6 : public EkzReader
{
public:
    // Reports into the status and takes the importer's settings tree; nothing is opened.
    EkzReaderEkz6(EkzManager& pManager, EkzImporter& pImporter, int pID, EkzStatus& pStatus);
    ~EkzReaderEkz6() override;
    EkzReaderEkz6(const EkzReaderEkz6&) = delete;
    EkzReaderEkz6& operator=(const EkzReaderEkz6&) = delete;

    // Of section 0 of the opened file; zeros while none is open.
    void GetVersion(int& pMajor, int& pMinor, int& pRevision) override;
    bool FileOpen(const char* pFileName) override;
    bool FileOpen(EkzStream* pStream, void* pStreamData) override;
    bool FileClose() override;
    bool IsFileOpen() override;
    bool GetReadOptions(bool pParseFileAsNeeded = true) override;
    bool Read(EkzDocument* pDocument) override;
    void PluginReadParameters(EkzObject& pParams) override;
    // Bit 0 reads the global settings at open, bit 1 the statistics.
    bool FileOpen(const char* pFileName, EFileOpenSpecialFlags pFlags) override;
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

    // 2 for an encrypted file, else 1 binary, 0 ASCII.
    int GetImportMode() const;

private:
    void CreateFileObject();
    // The steps every form of open shares once the file object opened the file.
    bool FinishOpen(bool pOpened, const EkzIOFileHeaderInfo& pHeaderInfo, bool pResolution);
    // Options and takes from the main section, open at its top.
    void ReadOptionsInMainSection();
    bool ReadDriver(EkzDocument* pDocument, EkzIO* pIO);

    EkzImporter& mImporter;
    EkzReadContext* mContext;
    bool mParseGlobalSettings;
    EkzAxisSystem mAxisSystem;
    EkzSystemUnit mSystemUnit;
    EkzTime::EMode mFrameRate;
    bool mParseStatistics;
    EkzStatisticsEkz* mStatistics;
    EkzArray<EkzTakeInfo*> mTakeInfos;
    EkzDocumentInfo* mSceneInfo;
    // Kept for a file opened later: the file object takes them on every open.
    EkzString mExtractionFolder;
    EkzEmbeddedFileCallback* mEmbeddedFileCallback;
};

#endif
