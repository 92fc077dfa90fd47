#ifndef EKZSDK_FILEIO_EKZEXPORTER_H
#define EKZSDK_FILEIO_EKZEXPORTER_H

#include "ekzsdk/fileio/ekziobase.h"
#include "ekzsdk/fileio/ekzioworker.h"
#include "ekzsdk/fileio/ekzprogress.h"
#include "ekzsdk/utils/ekzscenerenamer.h"

class EkzDocument;
class EkzEmbeddedFileCallback;
class EkzIO;
class EkzIOFileHeaderInfo;
class EkzIOSettings;
class EkzStream;
class EkzWriter;

// Writes a document to a file or a stream through the writer that the plug-in registry creates
// for the chosen format, on the caller's thread or on one worker thread that the caller polls.
// The writer lives from the file's creation to the end of each export.
class EkzExporter : public EkzIOBase
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);

    static EkzExporter* Create(EkzManager* pManager, const char* pName);
    // Null when the container is null or has no manager.
    static EkzExporter* Create(EkzObject* pContainer, const char* pName);

    // A negative format detects it from the name's extension. Nothing is created on disk yet.
    bool Initialize(const char* pFileName, int pFileFormat = -1,
                    EkzIOSettings* pIOSettings = nullptr) override;
    virtual bool Initialize(EkzStream* pStream, void* pStreamData = nullptr, int pFileFormat = -1,
                            EkzIOSettings* pIOSettings = nullptr);

    // A tree of the caller's is never destroyed by the exporter; a writer is handed the new tree
    // (or null) before an owned one is destroyed.
    virtual void SetOrCreateIOSettings(EkzIOSettings* pIOSettings, bool pAllowNull);
    void SetIOSettings(EkzIOSettings* pIOSettings) { SetOrCreateIOSettings(pIOSettings, true); }
    // Null once the caller destroyed the tree it gave.
    EkzIOSettings* GetIOSettings() const { return IsIOSettingsGone(mIOSettings) ? nullptr : mIOSettings; }

    bool SetFileExportVersion(EkzString pVersion,
                              EkzSceneRenamer::ERenamingMode pRenamingMode = EkzSceneRenamer::eNone);
    void SetResamplingRate(double pResamplingRate) { mResamplingRate = pResamplingRate; }
    // Null-terminated; null when the format is no writer entry.
    const char** GetCurrentWritableVersions();
    // Nothing without a resolution mode and a positive size.
    void SetDefaultRenderResolution(EkzString pCamName, EkzString pResolutionMode, double pW, double pH);
    EkzIOFileHeaderInfo* GetFileHeaderInfo() { return mHeaderInfo; }
    // 0 and 127 are kept, anything else becomes 127; every exporter's end sets 127 again.
    static void TCSetDefinition(int pTimeCode);

    bool GetExportOptions();
    bool GetExportOptions(EkzIO* pEkzObject);
    int GetFileFormat() const { return mFileFormat; }
    bool IsEKZ();

    // Non-blocking: starts the worker and answers at once; poll with IsExporting. Refused while
    // an export runs.
    bool Export(EkzDocument* pDocument, bool pNonBlocking = false);
    // True while the worker runs; once it ended, the first call writes its result.
    bool IsExporting(bool& pExportResult);
    // Writes the scene as a nested version-5 scene into an open field-file object.
    bool Export(EkzDocument* pDocument, EkzIO* pEkzObject);

    float GetProgress(EkzString* pStatus = nullptr) { return mProgress.GetProgress(pStatus); }
    void SetProgressCallback(EkzProgressCallback pCallback, void* pArgs = nullptr)
    {
        mProgress.SetProgressCallback(pCallback, pArgs);
    }
    void SetEmbeddedFileWriteCallback(EkzEmbeddedFileCallback* pCallback)
    {
        mEmbeddedFileCallback = pCallback;
    }
    EkzEmbeddedFileCallback* GetEmbeddedFileWriteCallback() const { return mEmbeddedFileCallback; }

protected:
    EkzExporter(EkzManager& pManager, const char* pName);
    void Construct(const EkzObject* pFrom) override;
    void Destruct(bool pRecursive) override;

    void Reset();
    bool FileCreate();
    // Waits for a running export first, except on the worker itself.
    void FileClose();
    bool ExportProcess(EkzDocument* pDocument);

private:
    bool CreateWriter();
    // The writer's status is taken over after it failed; a failure it did not explain is told.
    void TakeWriterFailure();
    static bool ExportThread(void* pExporter, EkzDocument* pDocument);

    int mFileFormat;
    EkzWriter* mWriter;
    EkzIOWorker mWorker;
    EkzProgress mProgress;
    EkzStream* mStream;
    void* mStreamData;
    EkzString mFileExportVersion;
    double mResamplingRate;
    EkzSceneRenamer::ERenamingMode mRenamingMode;
    EkzIOFileHeaderInfo* mHeaderInfo;
    EkzIOSettings* mIOSettings;
    bool mIOSettingsIsCallerOwned;
    EkzEmbeddedFileCallback* mEmbeddedFileCallback;

    // The allocator constructs through the root class.
    friend class EkzObject;
};

#endif
