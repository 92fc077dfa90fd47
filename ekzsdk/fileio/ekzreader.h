#ifndef EKZSDK_FILEIO_EKZREADER_H
#define EKZSDK_FILEIO_EKZREADER_H

#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/arch/ekztypes.h"
#include "ekzsdk/core/base/ekzarray.h"
#include "ekzsdk/core/base/ekzstring.h"
#include "ekzsdk/core/base/ekztime.h"

class EkzAxisSystem;
class EkzDocument;
class EkzDocumentInfo;
class EkzEmbeddedFileCallback;
class EkzFile;
class EkzImporter;
class EkzIODefaultRenderResolution;
class EkzIOSettings;
class EkzManager;
class EkzNode;
class EkzObject;
class EkzProgress;
class EkzScene;
class EkzStatistics;
class EkzStatus;
class EkzStream;
class EkzSystemUnit;
class EkzTakeInfo;

// What every file-format reader offers the importer that created it and owns it. Failures are told
// by the results and by the status the reader was given, which the built-in creators take from the
// importer, so that the importer reads what its reader reported.
class EkzReader
{
public:
    // A plug-in's factory makes it with new; the importer destroys it.
    EKZ_HOOK_ALLOCATED_CLASS

    // Bits, combined by the importer.
    enum EFileOpenSpecialFlags
    {
        eParseForGlobalSettings = 1,
        eParseForStatistics = 2
    };

    // What a format plug-in's info function is asked.
    enum EInfoRequest
    {
        eInfoExtension = 0,
        eInfoDescriptions = 1,
        // A pointer to the bool that marks the native format's entry.
        eReserved1 = 0xFBFB
    };

    // The manager, the importer, the entry's index within its plug-in (sub id) and the format id.
    typedef EkzReader* (*CreateFuncType)(EkzManager& pManager, EkzImporter& pImporter, int pSubID,
                                         int pPluginID);
    typedef void (*IOSettingsFillerFuncType)(EkzIOSettings& pIOS);
    typedef void* (*GetInfoFuncType)(EInfoRequest pRequest, int pReaderTypeId);

    // The optional operations whose base default does nothing useful: an importer asks
    // UsesBaseDefault after calling one to know whether the reader offers it.
    enum EOptionalOperation
    {
        eOpGetAxisInfo = 1 << 0,
        eOpGetStatistics = 1 << 1,
        eOpGetFrameRate = 1 << 2,
        eOpSetProgressHandler = 1 << 3
    };

    EkzReader(EkzManager& pManager, int pID, EkzStatus& pStatus);
    // Removes the temporary copy that the default FileOpen of a file object made.
    virtual ~EkzReader();

    virtual void GetVersion(int& pMajor, int& pMinor, int& pRevision);
    virtual bool FileOpen(const char* pFileName) = 0;
    virtual bool FileOpen(EkzStream* pStream, void* pStreamData);
    virtual bool FileClose() = 0;
    virtual bool IsFileOpen() = 0;
    virtual bool GetReadOptions(bool pParseFileAsNeeded = true) = 0;
    virtual bool Read(EkzDocument* pDocument) = 0;
    virtual void PluginReadParameters(EkzObject& pParams);
    // The base ignores the flags.
    virtual bool FileOpen(const char* pFileName, EFileOpenSpecialFlags pFlags);
    virtual bool GetAxisInfo(EkzAxisSystem* pAxisSystem, EkzSystemUnit* pSystemUnits);
    virtual bool GetStatistics(EkzStatistics* pStatistics);
    virtual bool GetFrameRate(EkzTime::EMode& pTimeMode);
    virtual EkzDocumentInfo* GetSceneInfo();
    virtual EkzArray<EkzTakeInfo*>* GetTakeInfo();
    // False, and nothing written, until a resolution was set.
    virtual bool GetDefaultRenderResolution(EkzString& pCamName, EkzString& pResolutionMode, double& pW,
                                            double& pH);
    virtual EkzIOSettings* GetIOSettings();
    virtual void SetIOSettings(EkzIOSettings* pIOSettings);
    virtual void SetProgressHandler(EkzProgress* pProgress);
    virtual void SetEmbeddingExtractionFolder(const char* pExtractFolder);
    virtual void SetEmbeddedFileCallback(EkzEmbeddedFileCallback* pCallback);
    virtual bool SupportsStreams() const;
    // For readers that open files by name only: the file's own path when it is on disk, else a
    // private temporary copy of its content, removed when the reader goes. The file object stays
    // its caller's.
    virtual bool FileOpen(EkzFile* pFile);
    // Appends "\n    " and the name once for every name that more than one node under the root
    // carries; false when there is any.
    virtual bool CheckDuplicateNodeNames(EkzNode* pRootNode, EkzString& pDuplicateNodeNameList);

    // Whether the registry entry it was created from is a built-in format.
    bool IsGenuine();
    // Only the first call after construction counts.
    void SetDefaultRenderResolution(const char* pCamName, const char* pResolutionMode, double pW, double pH);

    // The manager's extension plug-ins around and during a native read.
    void PluginsReadBegin(EkzScene& pScene);
    void PluginsRead(const char* pName, const char* pVersion);
    void PluginsReadEnd(EkzScene& pScene);

    // The object of the file that the read has reached, which the message of a read that runs
    // out of memory names; readers set it as they go, empty names none.
    void SetObjectBeingRead(const char* pName);
    // The same without a copy: the caller keeps the text unchanged until the next call.
    void SetObjectBeingReadKept(const char* pName) { mObjectBeingReadKept = pName; }
    const char* GetObjectBeingRead() const
    {
        return mObjectBeingReadKept ? mObjectBeingReadKept : mObjectBeingRead.Buffer();
    }
    // After a read that ran out of memory: eInsufficientMemory, with a message naming the object
    // being read, else pFileName. Never throws: when even the message finds no room, the code
    // stands alone.
    void ReportOutOfMemory(const char* pFileName);
    // The same into any status, for callers that have no reader yet.
    static void ReportOutOfMemory(EkzStatus& pStatus, const char* pObjectName, const char* pFileName);

    // Whether the base default of the operation ran at least once, which means the reader does not
    // offer it.
    bool UsesBaseDefault(EOptionalOperation pOperation) const { return (mBaseDefaultsRun & pOperation) != 0; }

    // The path of the temporary copy made by FileOpen of a file object; empty when none.
    const char* GetTemporaryCopyPath() const { return mTemporaryCopy.Buffer(); }

    // The importer takes over the status its plug-in reported into.
    friend class EkzImporter;

protected:
    // The same manager, status, id and option tree, with a render resolution record of its own
    // and no temporary copy.
    EkzReader(const EkzReader& pReader);
    EkzReader& operator=(const EkzReader&) = delete;

    EkzStatus& GetStatus() { return mStatus; }
    void RemoveTemporaryCopy();

    EkzStatus& mStatus;
    EkzManager& mManager;
    EkzIODefaultRenderResolution* mDefaultRenderResolution;
    int mPluginID;
    EkzIOSettings* mIOSettings;

private:
    EkzString mTemporaryCopy;
    EkzString mObjectBeingRead;
    // Set: the caller's text, which stands for mObjectBeingRead.
    const char* mObjectBeingReadKept = nullptr;
    mutable EkzUInt32 mBaseDefaultsRun;
};

#endif
