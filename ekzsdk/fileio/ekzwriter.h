#ifndef EKZSDK_FILEIO_EKZWRITER_H
#define EKZSDK_FILEIO_EKZWRITER_H

#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/arch/ekztypes.h"
#include "ekzsdk/core/base/ekzstring.h"

class EkzDocument;
class EkzEmbeddedFileCallback;
class EkzExporter;
class EkzIO;
class EkzIOSettings;
class EkzManager;
class EkzNode;
class EkzObject;
class EkzProgress;
class EkzScene;
class EkzStatus;
class EkzStream;

// What every file-format writer offers the exporter that created it and owns it. Failures are told
// by the results and by the status the writer was given, which the built-in creators take from the
// exporter.
class EkzWriter
{
public:
    // A plug-in's factory makes it with new; the exporter destroys it.
    EKZ_HOOK_ALLOCATED_CLASS

    // What a format plug-in's info function is asked.
    enum EInfoRequest
    {
        eInfoExtension = 0,
        eInfoDescriptions = 1,
        // Null-terminated lists: the version names, what each is compatible with, their labels.
        eInfoWritableVersions = 2,
        eInfoCompatibilityTexts = 3,
        eInfoVersionLabels = 4,
        // A pointer to the bool that marks the native format's entry.
        eReserved1 = 0xFBFB
    };

    // The manager, the exporter, the entry's index within its plug-in (sub id) and the format id.
    typedef EkzWriter* (*CreateFuncType)(EkzManager& pManager, EkzExporter& pExporter, int pSubID,
                                         int pPluginID);
    typedef void (*IOSettingsFillerFuncType)(EkzIOSettings& pIOS);
    typedef void* (*GetInfoFuncType)(EInfoRequest pRequest, int pWriterTypeId);

    // The optional operations whose base default does nothing: an exporter asks UsesBaseDefault
    // after calling one to know whether the writer offers it.
    enum EOptionalOperation
    {
        eOpSetProgressHandler = 1 << 0,
        eOpSetEmbeddedFileCallback = 1 << 1
    };

    EkzWriter(EkzManager& pManager, int pID, EkzStatus& pStatus);
    virtual ~EkzWriter();

    virtual bool FileCreate(const char* pFileName) = 0;
    virtual bool FileCreate(EkzStream* pStream, void* pStreamData);
    virtual bool FileClose() = 0;
    virtual bool IsFileOpen() = 0;
    virtual void GetWriteOptions() = 0;
    virtual bool Write(EkzDocument* pDocument) = 0;
    virtual bool PreprocessScene(EkzScene& pScene) = 0;
    virtual bool PostprocessScene(EkzScene& pScene) = 0;
    virtual void PluginWriteParameters(EkzObject& pParams);
    // Down from the root node through only children to the first selected node; null when a node on
    // the way has not exactly one child.
    virtual EkzNode* FindRootNode(EkzScene& pScene);
    // Appends "\n    " and the name of every node of the subtree whose name holds a blank, a tab or
    // a line break; true when there is none.
    virtual bool CheckSpaceInNodeNameRecursive(EkzNode* pNode, EkzString& pNodeNameList);
    virtual EkzIOSettings* GetIOSettings();
    virtual void SetIOSettings(EkzIOSettings* pIOSettings);
    virtual void SetProgressHandler(EkzProgress* pProgress);
    virtual void SetEmbeddedFileCallback(EkzEmbeddedFileCallback* pCallback);
    virtual bool SupportsStreams() const;

    // Whether the registry entry it was created from is a built-in format.
    bool IsGenuine();
    bool SetFileExportVersion(EkzString pVersion);
    const EkzString& GetFileExportVersion() const { return mFileVersion; }
    void SetResamplingRate(double pResamplingRate) { mResamplingRate = pResamplingRate; }
    double GetResamplingRate() const { return mResamplingRate; }
    // An EkzSceneRenamer::ERenamingMode.
    void SetRenamingMode(int pRenamingMode) { mRenamingMode = pRenamingMode; }
    int GetRenamingMode() const { return mRenamingMode; }

    // The manager's extension plug-ins around and during a native write: one "PluginParameters"
    // field per loaded plug-in.
    void PluginsWriteBegin(EkzScene& pScene);
    void PluginsWrite(EkzIO& pIO, bool pWriteObjectId);
    void PluginsWriteEnd(EkzScene& pScene);

    // Whether the base default of the operation ran at least once, which means the writer does not
    // offer it.
    bool UsesBaseDefault(EOptionalOperation pOperation) const { return (mBaseDefaultsRun & pOperation) != 0; }

    // The exporter takes over the status its plug-in reported into.
    friend class EkzExporter;

protected:
    EkzWriter(const EkzWriter&) = delete;
    EkzWriter& operator=(const EkzWriter&) = delete;

    EkzStatus& GetStatus() { return mStatus; }

    EkzStatus& mStatus;
    EkzManager& mManager;
    EkzString mFileVersion;
    double mResamplingRate;
    int mRenamingMode;
    int mPluginID;
    EkzIOSettings* mIOSettings;

private:
    EkzUInt32 mBaseDefaultsRun;
};

#endif
