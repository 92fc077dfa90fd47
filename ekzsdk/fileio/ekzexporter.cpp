/*
 * Carries an export from set-up to the closed file. Initialize resets the exporter and settles the
 * format id and the settings tree; Export then runs ExportProcess on the caller's thread or
 * through mWorker, where FileCreate gets a writer from the registry, Write runs, and FileClose
 * deletes the writer. Version, renaming mode and resampling rate are therefore held here and
 * handed to the writer of each export. A writer's status has to be taken into mStatus before the
 * writer goes. The overload for an open field-file object bypasses the writer and calls the
 * registry's nested scene function.
 */
#include "ekzsdk/fileio/ekzexporter.h"

#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/base/ekztimecode.h"
#include "ekzsdk/core/base/ekzutils.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzstream.h"
#include "ekzsdk/fileio/ekziofileheaderinfo.h"
#include "ekzsdk/fileio/ekziopluginregistry.h"
#include "ekzsdk/fileio/ekziosettings.h"
#include "ekzsdk/fileio/ekzwriter.h"
#include "ekzsdk/scene/ekzdocument.h"
#include "ekzsdk/scene/ekzdocumentinfo.h"

#include <cmath>
#include <limits>

namespace
{
// Rates this close to 0 mean "keep the curves' own keys".
bool IsResamplingRate(double pRate)
{
    return std::fabs(pRate) > std::numeric_limits<double>::epsilon();
}
} // namespace

EkzClassId EkzExporter::ClassId;

// The ownership flag starts as true with no tree, so Destruct has nothing to destroy until an
// owned tree is set. The header info is made in Construct.
EkzExporter::EkzExporter(EkzManager& pManager, const char* pName)
    : EkzIOBase(pManager, pName), mFileFormat(-1), mWriter(nullptr), mStream(nullptr), mStreamData(nullptr),
      mResamplingRate(0.0), mRenamingMode(EkzSceneRenamer::eNone), mHeaderInfo(nullptr), mIOSettings(nullptr),
      mIOSettingsIsCallerOwned(true), mEmbeddedFileCallback(nullptr)
{
}

EkzClassId EkzExporter::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzExporter::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzExporter>(pManager, pName, pFrom);
}

EkzExporter* EkzExporter::Create(EkzManager* pManager, const char* pName)
{
    return pManager ? static_cast<EkzExporter*>(pManager->CreateNewObjectFromClassId(ClassId, pName))
                    : nullptr;
}

EkzExporter* EkzExporter::Create(EkzObject* pContainer, const char* pName)
{
    if (!pContainer || !pContainer->GetEkzManager())
        return nullptr;
    return static_cast<EkzExporter*>(
        pContainer->GetEkzManager()->CreateNewObjectFromClassId(ClassId, pName, pContainer));
}

void EkzExporter::Construct(const EkzObject* pFrom)
{
    EkzIOBase::Construct(pFrom);
    mHeaderInfo = EkzNew<EkzIOFileHeaderInfo>();
    Reset();
}

void EkzExporter::Destruct(bool pRecursive)
{
    // Goes first: it waits for a running export and deletes the writer, which may still read the
    // settings tree destroyed below.
    Reset();
    if (!mIOSettingsIsCallerOwned && mIOSettings && !IsIOSettingsGone(mIOSettings))
        mIOSettings->Destroy();
    mIOSettings = nullptr;
    mIOSettingsIsCallerOwned = true;
    EkzDelete(mHeaderInfo);
    mHeaderInfo = nullptr;
    EkzIOBase::Destruct(pRecursive);
    EkzTCSetDefinition(127);
}

void EkzExporter::SetOrCreateIOSettings(EkzIOSettings* pIOSettings, bool pAllowNull)
{
    // The tree may be in use by a running export.
    mWorker.Wait();
    // A tree the caller destroyed meanwhile is only forgotten.
    if (IsIOSettingsGone(mIOSettings))
    {
        mIOSettings = nullptr;
        mIOSettingsIsCallerOwned = true;
    }
    EkzIOSettings* lGone = ReplaceIOSettings(mIOSettings, mIOSettingsIsCallerOwned, pIOSettings, pAllowNull);
    NoteIOSettings(mIOSettings);
    if (mWriter)
        mWriter->SetIOSettings(mIOSettings);
    if (lGone)
        lGone->Destroy();
}

// Drops what belongs to one target: writer, status, stream and embedded-file callback. The
// callback therefore has to be set after Initialize, which calls this. Format, version, renaming
// mode, resampling rate and settings tree stay, so a version set for one export also applies to
// the next.
void EkzExporter::Reset()
{
    FileClose();
    mStatus.Clear();
    if (mHeaderInfo)
        mHeaderInfo->mDefaultRenderResolution.Reset();
    mStream = nullptr;
    mStreamData = nullptr;
    mEmbeddedFileCallback = nullptr;
}

void EkzExporter::FileClose()
{
    // The writer must not go under a running export; on the worker itself this is the export's
    // own end and nothing is waited for.
    mWorker.Stop();
    // A failed FileCreate brings two calls, its own and that of ExportProcess; the nulled pointer
    // leaves the second nothing to close.
    if (mWriter && mWriter->IsFileOpen())
        mWriter->FileClose();
    EkzDelete(mWriter);
    mWriter = nullptr;
}

bool EkzExporter::Initialize(const char* pFileName, int pFileFormat, EkzIOSettings* pIOSettings)
{
    // Overridden hooks may destroy the exporter or the manager meanwhile.
    const InUseScope lUse(this);
    Reset();
    SetOrCreateIOSettings(pIOSettings, false);
    if (pFileFormat < 0)
        pFileFormat = DetectWriterFileFormat(pFileName);
    mFileFormat = pFileFormat;
    return EkzIOBase::Initialize(pFileName, pFileFormat, pIOSettings);
}

// True even for a null stream: whether there is a target at all is tested only in FileCreate. A
// negative format becomes the stream's writer id.
bool EkzExporter::Initialize(EkzStream* pStream, void* pStreamData, int pFileFormat,
                             EkzIOSettings* pIOSettings)
{
    const InUseScope lUse(this);
    Reset();
    SetOrCreateIOSettings(pIOSettings, false);
    if (pStream && pFileFormat < 0)
        pFileFormat = pStream->GetWriterID();
    mFileFormat = pFileFormat;
    mStream = pStream;
    mStreamData = pStreamData;
    return true;
}

// Without a writer the values are only stored and the true says nothing about the version;
// FileCreate and ExportProcess hand them over later. With a writer, as GetExportOptions leaves one
// behind, the answer is the writer's own.
bool EkzExporter::SetFileExportVersion(EkzString pVersion, EkzSceneRenamer::ERenamingMode pRenamingMode)
{
    mFileExportVersion = pVersion;
    mRenamingMode = pRenamingMode;
    if (!mWriter)
        return true;
    mWriter->SetRenamingMode(mRenamingMode);
    if (IsResamplingRate(mResamplingRate))
        mWriter->SetResamplingRate(mResamplingRate);
    return mWriter->SetFileExportVersion(pVersion);
}

const char** EkzExporter::GetCurrentWritableVersions()
{
    const EkzIOPluginRegistry* lRegistry = GetEkzManager() ? GetEkzManager()->GetIOPluginRegistry() : nullptr;
    return lRegistry ? lRegistry->GetWritableVersions(mFileFormat) : nullptr;
}

void EkzExporter::SetDefaultRenderResolution(EkzString pCamName, EkzString pResolutionMode, double pW,
                                             double pH)
{
    // Written as not greater than 0 so that NaN is refused too. For example, 1920 by 0 leaves the
    // earlier resolution unchanged.
    if (pResolutionMode.IsEmpty() || !(pW > 0.0) || !(pH > 0.0))
        return;
    EkzIODefaultRenderResolution& lResolution = mHeaderInfo->mDefaultRenderResolution;
    lResolution.mCameraName = pCamName;
    lResolution.mResolutionMode = pResolutionMode;
    lResolution.mResolutionW = pW;
    lResolution.mResolutionH = pH;
    lResolution.mIsOK = true;
}

void EkzExporter::TCSetDefinition(int pTimeCode)
{
    EkzTCSetDefinition(pTimeCode);
}

bool EkzExporter::IsEKZ()
{
    const EkzIOPluginRegistry* lRegistry = GetEkzManager() ? GetEkzManager()->GetIOPluginRegistry() : nullptr;
    return lRegistry && lRegistry->WriterIsEKZ(mFileFormat);
}

// Makes a writer only if there is none, so the one GetExportOptions made serves the next export.
// False when the given settings tree is gone, when there is no manager or registry, or when the
// registry makes no writer for mFileFormat.
bool EkzExporter::CreateWriter()
{
    // A writer made before the tree went reads it as well.
    if (RefuseGoneIOSettings(mIOSettings))
        return false;
    if (!mWriter)
    {
        if (EkzManager* lManager = GetEkzManager())
        {
            const EkzIOPluginRegistry* lRegistry = lManager->GetIOPluginRegistry();
            mWriter = lRegistry ? lRegistry->CreateWriter(*lManager, *this, mFileFormat) : nullptr;
        }
    }
    return mWriter != nullptr;
}

void EkzExporter::TakeWriterFailure()
{
    // A writer stopped through the progress callback may leave the status at success.
    if (mWriter)
        TakePluginFailure(mWriter->GetStatus(), mProgress.IsCanceled());
    else
        FailUnlessTold("Unknown error");
}

bool EkzExporter::GetExportOptions()
{
    // Overridden hooks may destroy the exporter or the manager meanwhile.
    const InUseScope lUse(this);
    if (!CreateWriter())
    {
        mStatus.SetCode(EkzStatus::eFailure, "File not created");
        return false;
    }
    mWriter->GetWriteOptions();
    return true;
}

bool EkzExporter::GetExportOptions(EkzIO* pEkzObject)
{
    if (!pEkzObject || !GetEkzManager())
    {
        mStatus.SetCode(EkzStatus::eFailure, "File not created");
        return false;
    }
    return true;
}

bool EkzExporter::FileCreate()
{
    if (!mStream && mFilename.IsEmpty())
    {
        mStatus.SetCode(EkzStatus::eFailure, "Uninitialized filename");
        return false;
    }
    if (!CreateWriter())
        return false;
    if (mStream && !mWriter->SupportsStreams())
        return false;
    mWriter->SetFileExportVersion(mFileExportVersion);
    const bool lCreated =
        mStream ? mWriter->FileCreate(mStream, mStreamData) : mWriter->FileCreate(mFilename.Buffer());
    if (lCreated)
        return true;
    // Reads the writer's status, so it has to run before FileClose deletes the writer.
    TakeWriterFailure();
    FileClose();
    return false;
}

bool EkzExporter::ExportProcess(EkzDocument* pDocument)
{
    if (RefuseGoneIOSettings(mIOSettings))
        return false;
    if (!FileCreate())
    {
        // A writer that could not create the stream's file goes as after every export.
        FileClose();
        // Covers also the failures that FileCreate returns without a status of its own, such as a
        // writer that takes no streams.
        mStatus.SetCode(EkzStatus::eFailure, "File not created");
        return false;
    }
    // These go to the writer each time, as FileClose deletes it after every export. A rate near 0
    // is not passed on, which leaves the writer's own rate in force.
    mWriter->SetProgressHandler(&mProgress);
    mWriter->SetEmbeddedFileCallback(mEmbeddedFileCallback);
    mWriter->SetRenamingMode(mRenamingMode);
    if (IsResamplingRate(mResamplingRate))
        mWriter->SetResamplingRate(mResamplingRate);
    if (pDocument)
    {
        if (EkzDocumentInfo* lInfo = pDocument->GetDocumentInfo())
        {
            // Changes the caller's document before Write, so the writer sees the new location; the
            // values stay even if the write fails.
            const EkzString lUrl = EkzPathUtils::Clean(GetFileName());
            lInfo->Url.Set(lUrl);
            lInfo->LastSavedUrl.Set(lUrl);
        }
    }
    const bool lResult = pDocument && mWriter->Write(pDocument);
    if (!pDocument)
        mStatus.SetCode(EkzStatus::eFailure, "No document to export");
    else if (!lResult)
        TakeWriterFailure();
    FileClose();
    // Follows FileClose, so progress ends only when the file is closed. It runs after a failed
    // write too, so completion alone does not mean success.
    mProgress.Complete("");
    return lResult;
}

bool EkzExporter::ExportThread(void* pExporter, EkzDocument* pDocument)
{
    return static_cast<EkzExporter*>(pExporter)->ExportProcess(pDocument);
}

bool EkzExporter::Export(EkzDocument* pDocument, bool pNonBlocking)
{
    // The running export owns the writer and reports into the status: neither is touched.
    if (mWorker.IsBusy())
        return false;
    // Only after the busy test, or a refused call would wipe the running export's progress.
    mProgress.Reset();
    if (!pNonBlocking)
    {
        // Overridden hooks (the file name, a writer's steps) may destroy either, or the manager.
        const InUseScope lUse(this, pDocument);
        return ExportProcess(pDocument);
    }
    if (mWorker.Start(&EkzExporter::ExportThread, this, pDocument, mStatus, GetEkzManager()))
        return true;
    mStatus.SetCode(EkzStatus::eFailure, "The export thread could not be started");
    return false;
}

bool EkzExporter::IsExporting(bool& pExportResult)
{
    return mWorker.Poll(pExportResult);
}

// Works on the caller's thread without mWriter or mWorker. A missing registry or write function
// ends like a failed write, as false with the message below unless another was set.
bool EkzExporter::Export(EkzDocument* pDocument, EkzIO* pEkzObject)
{
    if (RefuseGoneIOSettings(mIOSettings))
        return false;
    EkzManager* lManager = GetEkzManager();
    if (!pEkzObject || !lManager)
    {
        mStatus.SetCode(EkzStatus::eFailure, "File not created");
        return false;
    }
    const EkzIOPluginRegistry* lRegistry = lManager->GetIOPluginRegistry();
    const auto lWrite = lRegistry ? lRegistry->GetNestedSceneFunctions().mWrite : nullptr;
    // What the writer said is kept; a failure it did not explain is the disk's.
    mStatus.Clear();
    const InUseScope lUse(this, pDocument);
    return (lWrite && lWrite(*this, pDocument, pEkzObject)) || FailUnlessTold("Out of disk space");
}
