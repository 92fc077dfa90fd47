/*
 * Binds a file name, a file object or a stream to a reader picked by format, keeps what the reader
 * says about it, and has the reader fill a document. Each Initialize resets the importer, settles
 * the settings tree and opens the source through FileOpen, where TakeHeader copies the header
 * values that the queries later answer from. Takes and scene information are read on the first
 * query, and again by an import of an EKZ format. Blocking and threaded imports both run
 * ImportProcess. Failures end in mStatus, and RunReadStep turns exhausted memory into a false
 * result.
 */
#include "ekzsdk/fileio/ekzimporter.h"

#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/base/ekzfile.h"
#include "ekzsdk/core/base/ekzutils.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzstream.h"
#include "ekzsdk/fileio/ekziofileheaderinfo.h"
#include "ekzsdk/fileio/ekziopluginregistry.h"
#include "ekzsdk/fileio/ekziosettings.h"
#include "ekzsdk/fileio/ekzreader.h"
#include "ekzsdk/scene/ekzdocument.h"
#include "ekzsdk/scene/ekzdocumentinfo.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/ekztakeinfo.h"

#include <memory>
#include <new>

namespace
{
// Read once the reader has taken the options; its value becomes the active stack name.
const char* const kCurrentTakeNameOption = "Import|AdvOptGrp|FileFormat|Ekz|Current_Take_Name";
} // namespace

EkzClassId EkzImporter::ClassId;

// Allocates nothing itself: mHeaderInfo is made in Construct. The settings count as the caller's
// until a tree is set, so tearing down an importer that never had one destroys none.
EkzImporter::EkzImporter(EkzManager& pManager, const char* pName)
    : EkzIOBase(pManager, pName), mFileFormat(-1), mReader(nullptr), mParseForGlobalSettings(false),
      mAxisSystem(EkzAxisSystem::TuvoYUp), mSystemUnits(EkzSystemUnit::cm), mFrameRate(EkzTime::eDefaultMode),
      mParseForStatistics(true), mFile(nullptr), mStream(nullptr), mStreamData(nullptr), mOptionsRead(false),
      mSceneInfo(nullptr), mMajorVersion(0), mMinorVersion(0), mRevisionVersion(0), mHeaderInfo(nullptr),
      mIOSettings(nullptr), mIOSettingsIsCallerOwned(true), mEmbeddedFileCallback(nullptr)
{
}

EkzClassId EkzImporter::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzImporter::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzImporter>(pManager, pName, pFrom);
}

EkzImporter* EkzImporter::Create(EkzManager* pManager, const char* pName)
{
    return pManager ? static_cast<EkzImporter*>(pManager->CreateNewObjectFromClassId(ClassId, pName))
                    : nullptr;
}

EkzImporter* EkzImporter::Create(EkzObject* pContainer, const char* pName)
{
    if (!pContainer || !pContainer->GetEkzManager())
        return nullptr;
    return static_cast<EkzImporter*>(
        pContainer->GetEkzManager()->CreateNewObjectFromClassId(ClassId, pName, pContainer));
}

void EkzImporter::Construct(const EkzObject* pFrom)
{
    EkzIOBase::Construct(pFrom);
    // Made before Reset, which resets the header info when there is one.
    mHeaderInfo = EkzNew<EkzIOFileHeaderInfo>();
    Reset();
}

void EkzImporter::Destruct(bool pRecursive)
{
    // Reset goes first: its FileClose stops the worker and deletes the reader, so nothing is still
    // reading when the header info and the settings tree go.
    Reset();
    EkzDelete(mHeaderInfo);
    mHeaderInfo = nullptr;
    // Destroyed only when the importer owns the tree and nobody has destroyed it meanwhile; a tree
    // of the caller's is just forgotten.
    if (!mIOSettingsIsCallerOwned && mIOSettings && !IsIOSettingsGone(mIOSettings))
        mIOSettings->Destroy();
    mIOSettings = nullptr;
    mIOSettingsIsCallerOwned = true;
    EkzDelete(mFile);
    mFile = nullptr;
    EkzIOBase::Destruct(pRecursive);
}

// ---------------------------------------------------------------------------
// Settings.

void EkzImporter::SetOrCreateIOSettings(EkzIOSettings* pIOSettings, bool pAllowNull)
{
    // The tree may be in use by a running import.
    mWorker.Wait();
    // A tree the caller destroyed meanwhile is only forgotten.
    if (IsIOSettingsGone(mIOSettings))
    {
        mIOSettings = nullptr;
        mIOSettingsIsCallerOwned = true;
    }
    // The replaced tree, if it has to go, comes back here instead of being destroyed at once, so
    // that the reader can be given the new one first.
    EkzIOSettings* lGone = ReplaceIOSettings(mIOSettings, mIOSettingsIsCallerOwned, pIOSettings, pAllowNull);
    NoteIOSettings(mIOSettings);
    // The reader must never keep a tree that is about to go.
    if (mReader)
        mReader->SetIOSettings(mIOSettings);
    if (lGone)
        lGone->Destroy();
}

// ---------------------------------------------------------------------------
// Life cycle.

void EkzImporter::Reset()
{
    // Closing comes first because it stops the worker, which could still be using the takes and
    // the scene information released next. The file format, the settings tree, the parse flags and
    // the extraction folder are not touched and carry over to the next file.
    FileClose();
    ClearTakeInfos();
    mActiveAnimStackName.Clear();
    DestroySceneInfo();
    mMajorVersion = 0;
    mMinorVersion = 0;
    mRevisionVersion = 0;
    mFilename.Clear();
    mStatus.Clear();
    if (mHeaderInfo)
        mHeaderInfo->Reset();
    mEmbeddedFileCallback = nullptr;
}

// Drops the reader and all that was taken from its header, except the version numbers, the render
// resolution and the takes, which stay until Reset or the next read. The status is not touched
// either, so a failure can be recorded before closing and is still there afterwards.
void EkzImporter::FileClose()
{
    // Nothing below may go while the worker still uses it.
    mWorker.Stop();
    if (mReader && mReader->IsFileOpen())
        mReader->FileClose();
    // The reader goes before mFile, which it was opened on.
    EkzDelete(mReader);
    mReader = nullptr;
    mAxisSystem = EkzAxisSystem::TuvoYUp;
    mSystemUnits = EkzSystemUnit::cm;
    mStatistics.Reset();
    mFrameRate = EkzTime::eDefaultMode;
    // The importer owns the file object and deletes it here, whereas the stream below is only
    // forgotten and remains the caller's.
    EkzDelete(mFile);
    mFile = nullptr;
    // The next query on takes or scene information has to read the options again.
    mOptionsRead = false;
    mStream = nullptr;
    mStreamData = nullptr;
}

// The list owns its takes, which are copies of the reader's, so each is deleted before the list is
// emptied.
void EkzImporter::ClearTakeInfos()
{
    for (int i = 0; i < mTakeInfo.GetCount(); ++i)
        EkzDelete(mTakeInfo[i]);
    mTakeInfo.Clear();
}

void EkzImporter::DestroySceneInfo()
{
    if (mSceneInfo)
        mSceneInfo->Destroy();
    mSceneInfo = nullptr;
}

// The total is the sum of all item counts: items of 10, 250 and 40 give 300. It stays 0 when the
// reader offers no statistics or was not asked to gather them.
void EkzImporter::SetProgressTotal()
{
    float lTotal = 0.0f;
    EkzString lName;
    int lCount = 0;
    for (int i = 0; i < mStatistics.GetNbItems(); ++i)
    {
        if (mStatistics.GetItemPair(i, lName, lCount))
            lTotal += static_cast<float>(lCount);
    }
    mProgress.SetTotal(lTotal);
}

// ---------------------------------------------------------------------------
// Binding a file.

bool EkzImporter::Initialize(const char* pFileName, int pFileFormat, EkzIOSettings* pIOSettings)
{
    // Overridden hooks may destroy the importer or the manager meanwhile.
    const InUseScope lUse(this);
    // Reset empties mFilename, and the FileOpen below, given no file object, opens by that name.
    // The base Initialize therefore has to stand between the two.
    Reset();
    SetOrCreateIOSettings(pIOSettings, false);
    // Any negative format asks for detection; 0 and above are used as given.
    if (pFileFormat < 0)
        pFileFormat = DetectReaderFileFormat(pFileName);
    mFileFormat = pFileFormat;
    EkzIOBase::Initialize(pFileName, pFileFormat, pIOSettings);
    const bool lResult = RunReadStep([&] { return FileOpen(static_cast<EkzFile*>(nullptr)); }, true);
    if (lResult)
        SetProgressTotal();
    return lResult;
}

// The importer takes the file over: it is deleted by the next close, and also when no reader can
// be made or the reader fails to open it. The format argument is ignored and 0 is used. Since
// Reset has emptied the file name, a null file fails with "Uninitialized filename".
bool EkzImporter::Initialize(EkzFile* pFile, int, EkzIOSettings* pIOSettings)
{
    // Overridden hooks may destroy the importer or the manager meanwhile.
    const InUseScope lUse(this);
    // The file given again must not be deleted by the close below.
    if (pFile && pFile == mFile)
        mFile = nullptr;
    Reset();
    SetOrCreateIOSettings(pIOSettings, false);
    mFileFormat = 0;
    const bool lResult = RunReadStep([&] { return FileOpen(pFile); }, true);
    if (lResult)
        SetProgressTotal();
    return lResult;
}

bool EkzImporter::Initialize(EkzStream* pStream, void* pStreamData, int pFileFormat,
                             EkzIOSettings* pIOSettings)
{
    const InUseScope lUse(this);
    Reset();
    SetOrCreateIOSettings(pIOSettings, false);
    // A negative format is replaced by the reader the stream names. A null stream skips this and
    // is refused in FileOpen.
    if (pStream && pFileFormat < 0)
        pFileFormat = pStream->GetReaderID();
    mFileFormat = pFileFormat;
    const bool lResult = RunReadStep([&] { return FileOpen(pStream, pStreamData); }, true);
    if (lResult)
        SetProgressTotal();
    return lResult;
}

// Judges by the extension of the bound file name, ignoring case, and not by the content or by
// mFileFormat. False without a manager, a registry or a native extension.
bool EkzImporter::IsNativeExtension()
{
    const EkzIOPluginRegistry* lRegistry = GetEkzManager() ? GetEkzManager()->GetIOPluginRegistry() : nullptr;
    if (!lRegistry)
        return false;
    const char* lNative = lRegistry->GetReaderFormatExtension(lRegistry->GetNativeReaderFormat());
    if (!lNative)
        return false;
    return EkzPathUtils::GetExtensionName(mFilename).CompareNoCase(lNative) == 0;
}

// Judges by the reader format in use, whatever the file is called, so it can differ from
// IsNativeExtension. It decides whether TakeHeader checks the version and whether an import reads
// the options again.
bool EkzImporter::IsEKZ()
{
    const EkzIOPluginRegistry* lRegistry = GetEkzManager() ? GetEkzManager()->GetIOPluginRegistry() : nullptr;
    return lRegistry && lRegistry->ReaderIsEKZ(mFileFormat);
}

// Has to run before FileClose, which deletes the reader whose status is taken here. Whether the
// user cancelled is passed along with it.
void EkzImporter::TakeReaderFailure()
{
    if (mReader)
        TakePluginFailure(mReader->GetStatus(), mProgress.IsCanceled());
    else
        FailUnlessTold("Unknown error");
}

// Makes the reader for mFileFormat. FileOpen has already stored the file object by now, so on
// failure it is deleted here and the caller must not use it again.
bool EkzImporter::OpenReader()
{
    if (EkzManager* lManager = GetEkzManager())
    {
        const EkzIOPluginRegistry* lRegistry = lManager->GetIOPluginRegistry();
        mReader = lRegistry ? lRegistry->CreateReader(*lManager, *this, mFileFormat) : nullptr;
    }
    if (mReader)
        return true;
    mStatus.SetCode(EkzStatus::eFailure, "None of the registered readers can process the file");
    EkzDelete(mFile);
    mFile = nullptr;
    return false;
}

bool EkzImporter::FileOpen(EkzFile* pFile)
{
    // With neither a file object nor a name there is nothing to open. This is checked before
    // FileClose, so a refused call leaves an open reader as it was.
    if (!pFile && mFilename.IsEmpty())
    {
        mStatus.SetCode(EkzStatus::eFailure, "Uninitialized filename");
        EkzDelete(pFile);
        return false;
    }
    // FileClose deletes mFile; the same object passed in again is taken out of the member first so
    // that it survives to be reopened.
    if (pFile == mFile)
        mFile = nullptr;
    FileClose();
    mFile = pFile;
    if (!OpenReader())
        return false;

    bool lOpened = false;
    if (mFile)
        lOpened = mReader->FileOpen(mFile);
    else
    {
        // The parse flags apply only to opening by name; a file object is opened without them.
        // With the constructor's values, global settings off and statistics on, just
        // eParseForStatistics is passed.
        int lFlags = 0;
        if (mParseForGlobalSettings)
            lFlags |= EkzReader::eParseForGlobalSettings;
        if (mParseForStatistics)
            lFlags |= EkzReader::eParseForStatistics;
        lOpened =
            mReader->FileOpen(mFilename.Buffer(), static_cast<EkzReader::EFileOpenSpecialFlags>(lFlags));
    }
    if (!lOpened)
    {
        // The reader's status must be taken before FileClose deletes the reader.
        TakeReaderFailure();
        FileClose();
        return false;
    }

    return TakeHeader();
}

bool EkzImporter::FileOpen(EkzStream* pStream, void* pStreamData)
{
    if (!pStream)
    {
        mStatus.SetCode(EkzStatus::eFailure, "Uninitialized filename");
        return false;
    }
    // Closing clears mStream and mStreamData, so the new ones are stored after it.
    FileClose();
    mStream = pStream;
    mStreamData = pStreamData;
    if (!OpenReader())
        return false;
    if (!mReader->SupportsStreams())
    {
        mStatus.SetCode(EkzStatus::eFailure, "Reader doesn't support streams");
        return false;
    }
    if (!mReader->FileOpen(mStream, mStreamData))
    {
        TakeReaderFailure();
        FileClose();
        return false;
    }
    return TakeHeader();
}

bool EkzImporter::TakeHeader()
{
    // Optional operations count only when the reader offers them.
    EkzAxisSystem lAxis = mAxisSystem;
    // The reader writes into copies that start from the current defaults. They are kept when it
    // returns true, or when it has its own version of the operation, even one that returns false;
    // otherwise the defaults stand.
    EkzSystemUnit lUnit = mSystemUnits;
    if (mReader->GetAxisInfo(&lAxis, &lUnit) || !mReader->UsesBaseDefault(EkzReader::eOpGetAxisInfo))
    {
        mAxisSystem = lAxis;
        mSystemUnits = lUnit;
    }
    EkzTime::EMode lFrameRate = EkzTime::eDefaultMode;
    mReader->GetFrameRate(lFrameRate);
    // eDefaultMode doubles as "not known": GetFrameRate returns false for it.
    mFrameRate = mReader->UsesBaseDefault(EkzReader::eOpGetFrameRate) ? EkzTime::eDefaultMode : lFrameRate;
    EkzStatistics lStatistics;
    mReader->GetStatistics(&lStatistics);
    if (!mReader->UsesBaseDefault(EkzReader::eOpGetStatistics))
        mStatistics = lStatistics;

    mReader->GetVersion(mMajorVersion, mMinorVersion, mRevisionVersion);
    if (!IsEKZ())
        return true;
    // The limit holds for EKZ formats only, as others have returned above: 7 is accepted, 8 is
    // refused. FileClose leaves the version members alone, so after a refusal GetFileVersion still
    // reports the 8.
    if (mMajorVersion > 7)
    {
        mStatus.SetCode(EkzStatus::eInvalidFileVersion,
                        "EKZ File version %d is not supported in this product", mMajorVersion);
        FileClose();
        return false;
    }
    EkzIODefaultRenderResolution& lResolution = mHeaderInfo->mDefaultRenderResolution;
    // The reader fills the header info in place, and mIsOK records whether those values may be
    // used. GetDefaultRenderResolution hands out nothing while it is false.
    lResolution.mIsOK =
        mReader->GetDefaultRenderResolution(lResolution.mCameraName, lResolution.mResolutionMode,
                                            lResolution.mResolutionW, lResolution.mResolutionH);
    return true;
}

// ---------------------------------------------------------------------------
// Header queries.

void EkzImporter::GetFileVersion(int& pMajor, int& pMinor, int& pRevision)
{
    // Files older than version 5 are read as version 5.
    if (mMajorVersion >= 1 && mMajorVersion <= 4)
    {
        pMajor = 5;
        pMinor = 0;
        pRevision = 0;
        return;
    }
    // Version 4.2.1 is reported above as 5.0.0, while 6.1.0 comes through here unchanged. So does
    // 0.0.0, the state after Reset when no reader has given a version.
    pMajor = mMajorVersion;
    pMinor = mMinorVersion;
    pRevision = mRevisionVersion;
}

// Needs both targets and writes neither if one is null. True does not mean that the file held the
// values: without any from the reader, these are TuvoYUp and centimetres.
bool EkzImporter::GetAxisInfo(EkzAxisSystem* pAxisSystem, EkzSystemUnit* pSystemUnits)
{
    if (!pAxisSystem || !pSystemUnits)
        return false;
    *pAxisSystem = mAxisSystem;
    *pSystemUnits = mSystemUnits;
    return true;
}

bool EkzImporter::GetFrameRate(EkzTime::EMode& pTimeMode)
{
    // On false pTimeMode is left as the caller set it.
    if (mFrameRate == EkzTime::eDefaultMode)
        return false;
    pTimeMode = mFrameRate;
    return true;
}

bool EkzImporter::GetStatistics(EkzStatistics* pStatistics)
{
    if (!pStatistics)
        return false;
    *pStatistics = mStatistics;
    return true;
}

bool EkzImporter::GetDefaultRenderResolution(EkzString& pCamName, EkzString& pResolutionMode, double& pW,
                                             double& pH)
{
    // mHeaderInfo exists from Construct to Destruct. When the reader gave no resolution, the four
    // arguments keep their values.
    const EkzIODefaultRenderResolution& lResolution = mHeaderInfo->mDefaultRenderResolution;
    if (!lResolution.mIsOK)
        return false;
    pCamName = lResolution.mCameraName;
    pResolutionMode = lResolution.mResolutionMode;
    pW = lResolution.mResolutionW;
    pH = lResolution.mResolutionH;
    return true;
}

// ---------------------------------------------------------------------------
// Import options and takes.

bool EkzImporter::GetImportOptions(EStreamOptionsGeneration pStreamOptionsGeneration)
{
    // Overridden hooks may destroy the importer or the manager meanwhile.
    const InUseScope lUse(this);
    if (RefuseGoneIOSettings(mIOSettings))
        return false;
    // Running out of memory here leaves the reader open, unlike in Initialize, so the header
    // values remain available.
    return RunReadStep([&] { return ReadImportOptions(pStreamOptionsGeneration); }, false);
}

bool EkzImporter::ReadImportOptions(EStreamOptionsGeneration pStreamOptionsGeneration)
{
    // With no reader open, the file is opened again by name. After a close this cannot work for an
    // importer bound to a file object or a stream, since those leave mFilename empty.
    if (!mReader && !FileOpen(static_cast<EkzFile*>(nullptr)))
        return false;
    // The reader parses the file only for eParseFile. In the other mode a refusal returns false
    // without writing a status here.
    if (mReader->GetReadOptions(pStreamOptionsGeneration == eParseFile))
    {
        GetImportOptionsInfo();
        return true;
    }
    // The reader's own status says why it refused the file.
    if (pStreamOptionsGeneration == eParseFile)
        TakeReaderFailure();
    return false;
}

void EkzImporter::GetImportOptionsInfo()
{
    // The old copies are deleted before new ones are made, so pointers handed out by GetTakeInfo
    // and GetSceneInfo end with each new read of the options.
    ClearTakeInfos();
    if (EkzArray<EkzTakeInfo*>* lTakes = mReader ? mReader->GetTakeInfo() : nullptr)
    {
        for (int i = 0; i < lTakes->GetCount(); ++i)
        {
            // Null entries are skipped, so indices may differ from the reader's: a list of take,
            // null, take gives two copies here, the last at index 1.
            const EkzTakeInfo* lTake = lTakes->GetAt(i);
            if (!lTake)
                continue;
            // The copy is the list's once added; until then it is this loop's.
            std::unique_ptr<EkzTakeInfo, void (*)(EkzTakeInfo*)> lCopy(EkzNew<EkzTakeInfo>(*lTake),
                                                                       &EkzDelete<EkzTakeInfo>);
            mTakeInfo.Add(lCopy.get());
            lCopy.release();
        }
    }
    DestroySceneInfo();
    // When the reader has no scene information mSceneInfo stays null, and an import then copies
    // none into the document.
    if (EkzDocumentInfo* lInfo = mReader ? mReader->GetSceneInfo() : nullptr)
    {
        mSceneInfo = EkzDocumentInfo::Create(GetEkzManager(), "");
        if (mSceneInfo)
        {
            mSceneInfo->Copy(*lInfo);
            mSceneInfo->SetSceneThumbnail(lInfo->GetSceneThumbnail());
        }
    }
    // A missing tree reads as the option's default.
    mActiveAnimStackName = mIOSettings ? mIOSettings->GetStringProp(kCurrentTakeNameOption, "") : EkzString();
}

// Puts the caller's choices back after the options were read again, in the importer's copies and
// in the reader's own takes. Takes are matched by name, and the first choice with that name wins.
// With choices for A and B and a fresh list of B and C, B gets its choice back, C keeps what the
// reader gave, and A is dropped.
void EkzImporter::KeepTakeChoices(const std::vector<EkzTakeInfo>& pChosen)
{
    EkzArray<EkzTakeInfo*>* lReaderTakes = mReader ? mReader->GetTakeInfo() : nullptr;
    EkzArray<EkzTakeInfo*>* lLists[2] = {&mTakeInfo, lReaderTakes};
    for (EkzArray<EkzTakeInfo*>* lList : lLists)
    {
        for (int i = 0; lList && i < lList->GetCount(); ++i)
        {
            EkzTakeInfo* lTake = lList->GetAt(i);
            for (size_t j = 0; lTake && j < pChosen.size(); ++j)
            {
                const EkzTakeInfo& lChoice = pChosen[j];
                if (lChoice.mName != lTake->mName)
                    continue;
                lTake->mSelect = lChoice.mSelect;
                lTake->mImportName = lChoice.mImportName;
                lTake->mImportOffset = lChoice.mImportOffset;
                lTake->mImportOffsetType = lChoice.mImportOffsetType;
                break;
            }
        }
    }
}

// Only success is remembered: after a failure the next query tries again. A direct call to
// GetImportOptions does not set the flag, so the first query after it reads once more. FileClose
// clears it.
bool EkzImporter::ReadOptionsOnce()
{
    if (!mOptionsRead && GetImportOptions(eParseFile))
        mOptionsRead = true;
    return mOptionsRead;
}

// 0 means either a file without takes or options that could not be read; the status tells the
// second case.
int EkzImporter::GetAnimStackCount()
{
    return ReadOptionsOnce() ? mTakeInfo.GetCount() : 0;
}

// The take remains the importer's. Changes to its selection or import name made here are carried
// into the import by KeepTakeChoices.
EkzTakeInfo* EkzImporter::GetTakeInfo(int pIndex)
{
    if (!ReadOptionsOnce() || pIndex < 0 || pIndex >= mTakeInfo.GetCount())
        return nullptr;
    return mTakeInfo[pIndex];
}

EkzString EkzImporter::GetActiveAnimStackName()
{
    return ReadOptionsOnce() ? mActiveAnimStackName : EkzString();
}

EkzDocumentInfo* EkzImporter::GetSceneInfo()
{
    return ReadOptionsOnce() ? mSceneInfo : nullptr;
}

bool EkzImporter::GetImportOptions(EkzIO* pEkzObject)
{
    // Overridden hooks may destroy the importer or the manager meanwhile.
    const InUseScope lUse(this);
    if (RefuseGoneIOSettings(mIOSettings))
        return false;
    EkzManager* lManager = GetEkzManager();
    if (!pEkzObject || !lManager)
    {
        mStatus.SetCode(EkzStatus::eFailure, "File not created");
        return false;
    }
    // Nested scenes are read by functions registered with the registry, not by mReader. With no
    // registry or no function the call fails.
    const EkzIOPluginRegistry* lRegistry = lManager->GetIOPluginRegistry();
    const auto lReadOptions = lRegistry ? lRegistry->GetNestedSceneFunctions().mReadOptions : nullptr;
    // What the reader said is kept.
    mStatus.Clear();
    // The fallback message is reached only when the function is absent or returned false, and is
    // meant for the case where nothing was reported.
    return (lReadOptions && lReadOptions(*this, pEkzObject)) || FailUnlessTold("Unknown error");
}

// ---------------------------------------------------------------------------
// Import.

void EkzImporter::SetEmbeddingExtractionFolder(const char* pExtractFolder)
{
    // Null reads as empty, and an import hands the folder to the reader only when it is not empty.
    mEmbeddingExtractFolder = pExtractFolder ? pExtractFolder : "";
}

// Runs a step and turns std::bad_alloc into a false result with a status; any other exception
// passes through. pCloseOnFailure is true for opening, where a half-opened reader is of no use,
// and false for reading options and importing.
template <typename Step> bool EkzImporter::RunReadStep(Step pStep, bool pCloseOnFailure)
{
    try
    {
        return pStep();
    }
    catch (const std::bad_alloc&)
    {
        // What the step made is gone with its unwinding; the reader, when there is one, names
        // the object it had reached.
        if (mReader)
        {
            mReader->ReportOutOfMemory(mFilename.Buffer());
            // The reader may report into this importer's own status. Only when it keeps a separate
            // one is the report repeated here.
            if (&mReader->GetStatus() != &mStatus)
                EkzReader::ReportOutOfMemory(mStatus, mReader->GetObjectBeingRead(), mFilename.Buffer());
        }
        else
            EkzReader::ReportOutOfMemory(mStatus, nullptr, mFilename.Buffer());
        // Closing comes last, because the report above asks the reader for the object it had
        // reached.
        if (pCloseOnFailure)
            FileClose();
        return false;
    }
}

bool EkzImporter::ImportProcess(EkzDocument* pDocument)
{
    if (RefuseGoneIOSettings(mIOSettings))
        return false;
    // Stays true only when an exception cut ImportDocument short. An ordinary return, with either
    // result, clears it, so the progress is not completed a second time below.
    bool lUnwound = true;
    const bool lResult = RunReadStep(
        [&]
        {
            const bool lRead = ImportDocument(pDocument);
            lUnwound = false;
            return lRead;
        },
        false);
    // A read that unwound still ends its progress.
    if (lUnwound)
        mProgress.Complete("");
    return lResult;
}

bool EkzImporter::ImportDocument(EkzDocument* pDocument)
{
    if (!mReader && !FileOpen(static_cast<EkzFile*>(nullptr)))
        return false;
    // Forgets the object of an earlier read; otherwise an out-of-memory report could name one that
    // this import never reached.
    mReader->SetObjectBeingRead(nullptr);
    mReader->SetProgressHandler(&mProgress);
    if (!mEmbeddingExtractFolder.IsEmpty())
        mReader->SetEmbeddingExtractionFolder(mEmbeddingExtractFolder.Buffer());
    if (mEmbeddedFileCallback)
        mReader->SetEmbeddedFileCallback(mEmbeddedFileCallback);
    mProgress.Reset();
    if (IsEKZ())
    {
        // Reading the options again must not undo what the caller chose on the takes.
        std::vector<EkzTakeInfo> lChosen;
        // The choices are copied by value, because reading the options again deletes every take in
        // mTakeInfo.
        lChosen.reserve(static_cast<size_t>(mTakeInfo.GetCount()));
        for (int i = 0; i < mTakeInfo.GetCount(); ++i)
            lChosen.push_back(*mTakeInfo[i]);
        // Running out of memory here fails the import, as anywhere in the read.
        ReadImportOptions(eParseFile);
        KeepTakeChoices(lChosen);
    }

    const bool lResult = mReader->Read(pDocument);
    if (lResult && pDocument)
    {
        // A document without information gets an empty one to receive the file's. Creation may
        // fail, so the pointer is tested again below.
        if (!pDocument->GetDocumentInfo())
            pDocument->SetDocumentInfo(EkzDocumentInfo::Create(GetEkzManager(), ""));
        EkzDocumentInfo* lInfo = pDocument->GetDocumentInfo();
        if (lInfo && mSceneInfo)
        {
            // The document's own media folder outlives the file's scene information.
            const EkzString lEmbeddedUrl = lInfo->EmbeddedUrl.Get();
            // If the document's embedded URL was "a" and the file's is "b", "a" is put back after
            // the copy; if the document had none, the copied value stands.
            lInfo->Copy(*mSceneInfo);
            if (!lEmbeddedUrl.IsEmpty())
                lInfo->EmbeddedUrl.Set(lEmbeddedUrl);
        }
    }
    // Set after the copy above, which could otherwise replace it, and also when the read failed,
    // provided the document has information.
    if (pDocument && pDocument->GetDocumentInfo())
        pDocument->GetDocumentInfo()->Url.Set(EkzPathUtils::Clean(GetFileName()));
    if (!lResult)
        TakeReaderFailure();
    mProgress.Complete("");
    return lResult;
}

bool EkzImporter::ImportThread(void* pImporter, EkzDocument* pDocument)
{
    // The same road as a blocking import.
    return static_cast<EkzImporter*>(pImporter)->ImportProcess(pDocument);
}

// For a non-blocking call true means only that the thread has started; whether the import
// succeeded is learned through IsImporting. A call made while an import runs returns false and
// leaves the status as it is.
bool EkzImporter::Import(EkzDocument* pDocument, bool pNonBlocking)
{
    // The running import owns the reader and reports into the status: neither is touched.
    if (mWorker.IsBusy())
        return false;
    if (!pNonBlocking)
    {
        // Overridden hooks (the file name, a reader's steps) may destroy either, or the manager.
        const InUseScope lUse(this, pDocument);
        return ImportProcess(pDocument);
    }
    // Cleared before the start: from then on only the worker writes the status.
    mStatus.Clear();
    if (mWorker.Start(&EkzImporter::ImportThread, this, pDocument, mStatus, GetEkzManager()))
        return true;
    // No worker is running after a failed start, so the status can be written from here.
    mStatus.SetCode(EkzStatus::eFailure, "The import thread could not be started");
    return false;
}

// Gives the outcome of a threaded import, which Import itself cannot return.
bool EkzImporter::IsImporting(bool& pImportResult)
{
    return mWorker.Poll(pImportResult);
}

bool EkzImporter::Import(EkzDocument* pDocument, EkzIO* pEkzObject)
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
    const auto lRead = lRegistry ? lRegistry->GetNestedSceneFunctions().mRead : nullptr;
    mStatus.Clear();
    // The class is checked before the cast to EkzScene below. A null document or one of another
    // class never reaches the read function and ends in the failure branch.
    const bool lIsScene = pDocument && pDocument->GetClassId().Is(EkzScene::ClassId);
    const InUseScope lUse(this, pDocument);
    return (lIsScene && lRead && lRead(*this, *static_cast<EkzScene*>(pDocument), pEkzObject)) ||
           FailUnlessTold("Unknown error");
}
