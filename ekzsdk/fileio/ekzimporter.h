#ifndef EKZSDK_FILEIO_EKZIMPORTER_H
#define EKZSDK_FILEIO_EKZIMPORTER_H

#include "ekzsdk/core/base/ekzarray.h"
#include "ekzsdk/core/base/ekztime.h"
#include "ekzsdk/core/ekzsystemunit.h"
#include "ekzsdk/fileio/ekziobase.h"
#include "ekzsdk/fileio/ekzioworker.h"
#include "ekzsdk/fileio/ekzprogress.h"
#include "ekzsdk/fileio/ekzstatistics.h"
#include "ekzsdk/scene/ekzaxissystem.h"

#include <vector>

class EkzDocument;
class EkzDocumentInfo;
class EkzEmbeddedFileCallback;
class EkzFile;
class EkzIO;
class EkzIOFileHeaderInfo;
class EkzIOSettings;
class EkzReader;
class EkzStream;
class EkzTakeInfo;

// Reads a file into a document through the reader that the plug-in registry creates for its
// format: binds a file name, file object or stream, opens it, answers what the header tells,
// and imports on the caller's thread or on one worker thread that the caller polls.
class EkzImporter : public EkzIOBase
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);

    static EkzImporter* Create(EkzManager* pManager, const char* pName);
    // Null when the container is null or has no manager.
    static EkzImporter* Create(EkzObject* pContainer, const char* pName);

    enum EStreamOptionsGeneration
    {
        eParseFile = 0,
        eDoNotParseFile = 1
    };

    // A negative format detects it from the name's extension. Without settings the importer
    // keeps, or creates, a tree of its own.
    bool Initialize(const char* pFileName, int pFileFormat = -1,
                    EkzIOSettings* pIOSettings = nullptr) override;
    virtual bool Initialize(EkzStream* pStream, void* pStreamData = nullptr, int pFileFormat = -1,
                            EkzIOSettings* pIOSettings = nullptr);
    // Reads through the native reader whatever the format argument; the importer takes the
    // file object over and deletes it when the file is closed.
    bool Initialize(EkzFile* pFile, int pFileFormat = -1, EkzIOSettings* pIOSettings = nullptr);

    // A tree of the caller's is never destroyed by the importer; an open reader is handed the
    // new tree (or null) before an owned one is destroyed.
    virtual void SetOrCreateIOSettings(EkzIOSettings* pIOSettings, bool pAllowNull);
    void SetIOSettings(EkzIOSettings* pIOSettings) { SetOrCreateIOSettings(pIOSettings, true); }
    // Null once the caller destroyed the tree it gave.
    EkzIOSettings* GetIOSettings() const { return IsIOSettingsGone(mIOSettings) ? nullptr : mIOSettings; }

    void ParseForGlobalSettings(bool pState) { mParseForGlobalSettings = pState; }
    void ParseForStatistics(bool pState) { mParseForStatistics = pState; }
    bool IsNativeExtension();

    // What the open file's header tells.
    void GetFileVersion(int& pMajor, int& pMinor, int& pRevision);
    bool GetAxisInfo(EkzAxisSystem* pAxisSystem, EkzSystemUnit* pSystemUnits);
    bool GetFrameRate(EkzTime::EMode& pTimeMode);
    bool GetStatistics(EkzStatistics* pStatistics);
    bool GetDefaultRenderResolution(EkzString& pCamName, EkzString& pResolutionMode, double& pW, double& pH);
    EkzIOFileHeaderInfo* GetFileHeaderInfo() { return mHeaderInfo; }
    int GetFileFormat() const { return mFileFormat; }
    bool IsEKZ();
    EkzFile* GetFile() const { return mFile; }
    EkzStream* GetStream() const { return mStream; }
    void* GetStreamData() const { return mStreamData; }

    bool GetImportOptions(EStreamOptionsGeneration pStreamOptionsGeneration = eParseFile);
    // The options of a nested version-5 scene at the field-file object's position.
    bool GetImportOptions(EkzIO* pEkzObject);
    // Each reads the import options once, on first use.
    int GetAnimStackCount();
    // Null outside 0 to GetAnimStackCount() - 1.
    EkzTakeInfo* GetTakeInfo(int pIndex);
    EkzString GetActiveAnimStackName();
    EkzDocumentInfo* GetSceneInfo();

    // Non-blocking: starts the worker and answers at once; poll with IsImporting. Refused while
    // an import runs.
    bool Import(EkzDocument* pDocument, bool pNonBlocking = false);
    // True while the worker runs; once it ended, the first call writes its result.
    bool IsImporting(bool& pImportResult);
    // Reads a nested version-5 scene from an open field-file object.
    bool Import(EkzDocument* pDocument, EkzIO* pEkzObject);

    float GetProgress(EkzString* pStatus = nullptr) { return mProgress.GetProgress(pStatus); }
    void SetProgressCallback(EkzProgressCallback pCallback, void* pArgs = nullptr)
    {
        mProgress.SetProgressCallback(pCallback, pArgs);
    }

    // Null stores an empty folder; an empty folder is not handed to the reader.
    void SetEmbeddingExtractionFolder(const char* pExtractFolder);
    EkzString GetEmbeddingExtractionFolder() const { return mEmbeddingExtractFolder; }
    void SetEmbeddedFileReadCallback(EkzEmbeddedFileCallback* pCallback)
    {
        mEmbeddedFileCallback = pCallback;
    }
    EkzEmbeddedFileCallback* GetEmbeddedFileReadCallback() const { return mEmbeddedFileCallback; }

protected:
    EkzImporter(EkzManager& pManager, const char* pName);
    void Construct(const EkzObject* pFrom) override;
    void Destruct(bool pRecursive) override;

    void Reset();
    // Null for the named file.
    bool FileOpen(EkzFile* pFile = nullptr);
    bool FileOpen(EkzStream* pStream, void* pStreamData);
    // Waits for a running import first.
    void FileClose();
    void GetImportOptionsInfo();
    bool ImportProcess(EkzDocument* pDocument);

private:
    // The reader's status is taken over after it failed; a failure it did not explain is told.
    void TakeReaderFailure();
    bool OpenReader();
    // Steps after the reader opened the file: header values, version check.
    bool TakeHeader();
    void ClearTakeInfos();
    // Gives the takes of the importer and of its reader the caller's choices on the takes of the
    // same name: selection, import name and offset.
    void KeepTakeChoices(const std::vector<EkzTakeInfo>& pChosen);
    void DestroySceneInfo();
    void SetProgressTotal();
    bool ReadOptionsOnce();
    static bool ImportThread(void* pImporter, EkzDocument* pDocument);
    // Runs a step that reads the file. Running out of memory in it fails the step with
    // eInsufficientMemory, on the calling thread and on the worker alike; a failed open is
    // closed, as any other.
    template <typename Step> bool RunReadStep(Step pStep, bool pCloseOnFailure);
    bool ImportDocument(EkzDocument* pDocument);
    // GetImportOptions without the catch, for the steps that have their own.
    bool ReadImportOptions(EStreamOptionsGeneration pStreamOptionsGeneration);

    int mFileFormat;
    EkzReader* mReader;
    EkzString mEmbeddingExtractFolder;
    bool mParseForGlobalSettings;
    EkzAxisSystem mAxisSystem;
    EkzSystemUnit mSystemUnits;
    EkzTime::EMode mFrameRate;
    bool mParseForStatistics;
    EkzStatistics mStatistics;
    EkzIOWorker mWorker;
    EkzProgress mProgress;
    EkzFile* mFile;
    EkzStream* mStream;
    void* mStreamData;
    bool mOptionsRead;
    EkzArray<EkzTakeInfo*> mTakeInfo;
    EkzDocumentInfo* mSceneInfo;
    EkzString mActiveAnimStackName;
    int mMajorVersion;
    int mMinorVersion;
    int mRevisionVersion;
    EkzIOFileHeaderInfo* mHeaderInfo;
    EkzIOSettings* mIOSettings;
    bool mIOSettingsIsCallerOwned;
    EkzEmbeddedFileCallback* mEmbeddedFileCallback;

    // The allocator constructs through the root class.
    friend class EkzObject;
};

#endif
