// The version-6 reader: opening a file, what it tells before a read, and the read driver. The
// records themselves are the version-7 reader's, reached through the same read context.
#include "ekzsdk/fileio/ekz/ekzreaderekz6.h"

#include "ekzsdk/fileio/ekz/internal/ekz6typereadreferences.h"
#include "ekzsdk/fileio/ekz/internal/ekzreadcontext.h"
#include "ekzsdk/fileio/ekz/internal/ekzreadrepairs.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordcamera.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordcluster.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecorddefinitions.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecorddocument.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordfields.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordnamedconnections.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordshape.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordtake.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordtexture.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordversion5settings.h"

#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/core/base/ekzutils.h"
#include "ekzsdk/core/ekzevent.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekz/ekzscopedlocale.h"
#include "ekzsdk/fileio/ekz/ekzstatisticsekz.h"
#include "ekzsdk/fileio/ekzimporter.h"
#include "ekzsdk/fileio/ekziosettings.h"
#include "ekzsdk/fileio/ekzprogress.h"
#include "ekzsdk/scene/ekzdocument.h"
#include "ekzsdk/scene/ekzdocumentinfo.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/constraint/ekzcharacter.h"
#include "ekzsdk/scene/constraint/ekzconstraint.h"
#include "ekzsdk/scene/geometry/ekzcamera.h"
#include "ekzsdk/scene/geometry/ekzcameraswitcher.h"
#include "ekzsdk/scene/geometry/ekzgeometry.h"
#include "ekzsdk/scene/geometry/ekzlight.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekzshape.h"
#include "ekzsdk/scene/geometry/ekzsubdiv.h"
#include "ekzsdk/scene/geometry/ekztrimnurbssurface.h"
#include "ekzsdk/scene/shading/ekzlayeredtexture.h"
#include "ekzsdk/scene/shading/ekzsurfacematerial.h"
#include "ekzsdk/scene/shading/ekztexture.h"
#include "ekzsdk/utils/ekzmaterialconverter.h"
#include "ekzsdk/utils/ekzrenamingstrategyekz.h"
#include "ekzsdk/utils/ekzscenecheckutility.h"

#include <algorithm>
#include <new>

namespace
{
const char* const kCacheSizeOption = "Import|AdvOptGrp|Cache|CacheSize";
const char* const kRelaxedOption = "Import|AdvOptGrp|FileFormat|Ekz|RelaxedEkzCheck";
const char* const kNotOpened = "File not opened";
const char* const kGlobalSettingsOption = "Import|AdvOptGrp|FileFormat|Ekz|Global_Settings";
const char* const kSceneRoot = "Model::Scene";
const char* const kAnimationOption = "Import|AdvOptGrp|FileFormat|Ekz|Animation";
const char* const kTextureOption = "Import|AdvOptGrp|FileFormat|Ekz|Texture";
} // namespace

// Until a flagged open says otherwise, an open reads the statistics but not the global settings.
// mFrameRate starts at eDefaultMode, which GetFrameRate treats as "none found".
EkzReaderEkz6::EkzReaderEkz6(EkzManager& pManager, EkzImporter& pImporter, int pID, EkzStatus& pStatus)
    : EkzReader(pManager, pID, pStatus), mImporter(pImporter), mContext(nullptr), mParseGlobalSettings(false),
      mAxisSystem(EkzAxisSystem::TuvoYUp), mSystemUnit(EkzSystemUnit::cm), mFrameRate(EkzTime::eDefaultMode),
      mParseStatistics(true), mStatistics(nullptr), mSceneInfo(nullptr), mEmbeddedFileCallback(nullptr),
      mNextId(1)
{
    // A constructor that throws runs no destructor: the context is freed here.
    EkzAutoDeletePtr<EkzReadContext> lContext(EkzNew<EkzReadContext>(pManager, *this, pStatus));
    // The member borrows the pointer while lContext still owns it, because SetIOSettings and the
    // lines below already work on a reader whose context is in place.
    mContext = lContext.Get();
    mContext->mVersion6 = true;
    SetIOSettings(mImporter.GetIOSettings());
    // With settings present but the relaxed option not set, the fallback of false makes the read
    // strict. Without settings, mStrict keeps the value the context was built with.
    if (EkzIOSettings* lSettings = mImporter.GetIOSettings())
        mContext->mStrict = !lSettings->GetBoolProp(kRelaxedOption, false);
    // Ownership passes to the destructor here. This stays the last step, since a throw after it
    // would leave the context to nobody.
    lContext.Release();
}

// The file and the scene check are reached through the context, so both go before it and the
// context goes last. What GetSceneInfo and GetTakeInfo handed out ends here too; the importer, the
// progress handler and the embedded file callback are not freed, as the reader does not own them.
EkzReaderEkz6::~EkzReaderEkz6()
{
    EkzDelete(mStatistics);
    if (mContext->mFile)
        FileClose();
    if (mSceneInfo)
        mSceneInfo->Destroy();
    EkzDelete(mContext->mCheck);
    mContext->mCheck = nullptr;
    EkzTakeRecord::Destroy(mTakeInfos);
    EkzDelete(mContext);
}

// ---------------------------------------------------------------------------------------------
// Opening

void EkzReaderEkz6::CreateFileObject()
{
    // A file object that already exists is used again, with the cache size it was given when made.
    // Only after FileClose does the next open build a new one and look at the option again.
    if (mContext->mFile)
        return;
    // Version-6 files have 32-bit record headers.
    mContext->mFile = EkzIO::Create(EkzIO::BinaryNormal, GetStatus());
    // The option falls back to 8. A negative value is turned into 0 before the cast, as -1
    // converted straight to a 32-bit unsigned int would ask for 4294967295.
    const int lCacheSize = mContext->GetIntOption(kCacheSizeOption, 8);
    mContext->mFile->CacheSize(lCacheSize < 0 ? 0u : static_cast<unsigned int>(lCacheSize));
}

// The folder and the callback are handed to the file object before the global settings and
// statistics are read, so those reads already work on a file set up as the caller asked.
bool EkzReaderEkz6::FinishOpen(bool pOpened, const EkzIOFileHeaderInfo& pHeaderInfo, bool pResolution)
{
    if (!pOpened)
        return false;
    // What the caller asked for before the file was opened is kept for it.
    if (!mExtractionFolder.IsEmpty())
        mContext->mFile->SetEmbeddingExtractionFolder(mExtractionFolder.Buffer());
    if (mEmbeddedFileCallback)
        mContext->mFile->SetEmbeddedFileCallback(mEmbeddedFileCallback);
    // Width, height and mode must all be present for the header's resolution to count: 1920 by 0
    // is ignored, and so is 1920 by 1080 with an empty mode. The camera name may be empty.
    const EkzIODefaultRenderResolution& lResolution = pHeaderInfo.mDefaultRenderResolution;
    if (pResolution && lResolution.mResolutionW != 0.0 && lResolution.mResolutionH != 0.0 &&
        !lResolution.mResolutionMode.IsEmpty())
        SetDefaultRenderResolution(lResolution.mCameraName.Buffer(), lResolution.mResolutionMode.Buffer(),
                                   lResolution.mResolutionW, lResolution.mResolutionH);
    if (mParseGlobalSettings)
        ReadGlobalSettingsAtOpen();
    if (mParseStatistics)
        ReadStatisticsAtOpen();
    // The two reads above return nothing, so a file that lacks global settings or statistics still
    // counts as opened.
    return true;
}

// The flags must be stored before the call below, because FinishOpen looks at the members. Both
// are replaced, so passing only eParseForGlobalSettings turns the statistics off, and they stay
// that way for later opens made without flags.
bool EkzReaderEkz6::FileOpen(const char* pFileName, EFileOpenSpecialFlags pFlags)
{
    mParseGlobalSettings = (pFlags & eParseForGlobalSettings) != 0;
    mParseStatistics = (pFlags & eParseForStatistics) != 0;
    return FileOpen(pFileName);
}

// The resolution is cleared first, so that one taken from an earlier file does not pass for this
// one's when the new header has none. A null name is treated as an empty one.
bool EkzReaderEkz6::FileOpen(const char* pFileName)
{
    SetDefaultRenderResolution("", "", 0.0, 0.0);
    CreateFileObject();
    const EkzString lPath = EkzPathUtils::Bind(EkzGetCurrentWorkPath().Buffer(), pFileName ? pFileName : "", true);
    EkzIOFileHeaderInfo lLocal;
    // The importer's own header record is filled when it has one, so the importer sees what the
    // file said; otherwise a local takes its place, which lives long enough for FinishOpen to read
    // it.
    EkzIOFileHeaderInfo* lInfo = mImporter.GetFileHeaderInfo() ? mImporter.GetFileHeaderInfo() : &lLocal;
    const bool lOpened = mContext->mFile->ProjectOpen(lPath.Buffer(), this, false, false, lInfo);
    return FinishOpen(lOpened, *lInfo, true);
}

// Shares the steps of the open by path, but passes false for pResolution: the default render
// resolution in the header is left in the header record and not applied to the reader. The stream
// form does the same.
bool EkzReaderEkz6::FileOpen(EkzFile* pFile)
{
    CreateFileObject();
    EkzIOFileHeaderInfo lLocal;
    EkzIOFileHeaderInfo* lInfo = mImporter.GetFileHeaderInfo() ? mImporter.GetFileHeaderInfo() : &lLocal;
    return FinishOpen(mContext->mFile->ProjectOpen(pFile, this, false, false, lInfo), *lInfo, false);
}

bool EkzReaderEkz6::FileOpen(EkzStream* pStream, void* pStreamData)
{
    CreateFileObject();
    EkzIOFileHeaderInfo lLocal;
    EkzIOFileHeaderInfo* lInfo = mImporter.GetFileHeaderInfo() ? mImporter.GetFileHeaderInfo() : &lLocal;
    return FinishOpen(mContext->mFile->ProjectOpen(pStream, pStreamData, this, false, false, lInfo), *lInfo,
                      false);
}

// The file object is deleted even when ProjectClose reports a failure; the result only passes that
// report on. A second call finds no file, sets the status to failure and returns false.
bool EkzReaderEkz6::FileClose()
{
    if (!mContext->mFile)
    {
        GetStatus().SetCode(EkzStatus::eFailure, kNotOpened);
        return false;
    }
    const bool lResult = mContext->mFile->ProjectClose(nullptr, nullptr);
    EkzDelete(mContext->mFile);
    mContext->mFile = nullptr;
    return lResult;
}

bool EkzReaderEkz6::IsFileOpen()
{
    return mContext->mFile != nullptr;
}

void EkzReaderEkz6::GetVersion(int& pMajor, int& pMinor, int& pRevision)
{
    pMajor = 0;
    pMinor = 0;
    pRevision = 0;
    if (mContext->mFile)
        EkzIO::ProjectConvertVersionNumber(mContext->mFile->ProjectGetSectionVersion(0), pMajor, pMinor,
                                           pRevision);
}

// Encryption is asked first because it outranks the binary or ASCII answer. With no file open the
// answer is 1, the same as for a binary file.
int EkzReaderEkz6::GetImportMode() const
{
    if (!mContext->mFile)
        return 1;
    if (mContext->mFile->IsEncrypted())
        return 2;
    return mContext->mFile->IsBinary() ? 1 : 0;
}

// True only means that both pointers were given. Until global settings have been read at open, the
// values are the constructor's, TuvoYUp and centimetres, so the result does not tell whether the
// file stated any.
bool EkzReaderEkz6::GetAxisInfo(EkzAxisSystem* pAxisSystem, EkzSystemUnit* pSystemUnits)
{
    if (!pAxisSystem || !pSystemUnits)
        return false;
    *pAxisSystem = mAxisSystem;
    *pSystemUnits = mSystemUnit;
    return true;
}

// Unlike GetAxisInfo, this returns false while no rate is known, and then leaves pTimeMode
// untouched.
bool EkzReaderEkz6::GetFrameRate(EkzTime::EMode& pTimeMode)
{
    if (mFrameRate == EkzTime::eDefaultMode)
        return false;
    pTimeMode = mFrameRate;
    return true;
}

// With no statistics read, the caller's object is reset before false is returned, so figures from
// an earlier file do not linger in it.
bool EkzReaderEkz6::GetStatistics(EkzStatistics* pStatistics)
{
    if (!pStatistics)
        return false;
    if (mStatistics)
    {
        *pStatistics = *mStatistics;
        return true;
    }
    pStatistics->Reset();
    return false;
}

EkzDocumentInfo* EkzReaderEkz6::GetSceneInfo()
{
    return mSceneInfo;
}

// The address of a member, so never null; before takes are listed the array is simply empty. It
// must not be used after the reader is gone.
EkzArray<EkzTakeInfo*>* EkzReaderEkz6::GetTakeInfo()
{
    return &mTakeInfos;
}

void EkzReaderEkz6::SetProgressHandler(EkzProgress* pProgress)
{
    mContext->mProgress.mHandler = pProgress;
}

void EkzReaderEkz6::SetEmbeddingExtractionFolder(const char* pExtractFolder)
{
    // Null is kept as an empty string, which FinishOpen takes as "no folder asked for", so passing
    // null also withdraws an earlier folder for files opened later.
    mExtractionFolder = pExtractFolder ? pExtractFolder : "";
    if (mContext->mFile)
        mContext->mFile->SetEmbeddingExtractionFolder(pExtractFolder);
}

void EkzReaderEkz6::SetEmbeddedFileCallback(EkzEmbeddedFileCallback* pCallback)
{
    mEmbeddedFileCallback = pCallback;
    if (mContext->mFile)
        mContext->mFile->SetEmbeddedFileCallback(pCallback);
}

bool EkzReaderEkz6::SupportsStreams() const
{
    return true;
}

// Does nothing without an open file. The block is read from wherever the file stands, so the
// caller must have brought it to the parameters first.
void EkzReaderEkz6::PluginReadParameters(EkzObject& pParams)
{
    if (mContext->mFile)
        ReadProperties(pParams, *mContext->mFile, false);
}

// ---------------------------------------------------------------------------------------------
// Reading

bool EkzReaderEkz6::Read(EkzDocument* pDocument)
{
    // The null file object makes the overload below read the reader's own file. The lambda holds
    // pDocument by reference and so may only run during this call.
    return mContext->ReadWithPlugins(pDocument, [&]() { return Read(pDocument, nullptr); });
}

bool EkzReaderEkz6::Read(EkzDocument* pDocument, EkzIO* pEkzObject)
{
    if (!pDocument)
    {
        GetStatus().SetCode(EkzStatus::eFailure, "Invalid document handle");
        return false;
    }
    // ReadDriver puts a caller's file object into the context, and an exception skips the line
    // there that puts the own one back. Without this copy, the destructor or FileClose would close
    // and delete a file that belongs to the caller.
    EkzIO* lOwn = mContext->mFile;
    bool lResult = false;
    try
    {
        // Numbers in files are written with '.'; only this thread is switched.
        EkzScopedNumericLocale lLocale;
        lResult = ReadDriver(pDocument, pEkzObject);
    }
    catch (const std::bad_alloc&)
    {
        // lResult is still false here, so running out of memory fails the read; the lines after
        // the handler then clean up as they do after a normal return.
        ReportOutOfMemory(mContext->mFile ? mContext->mFile->GetFilename() : "");
    }
    mContext->mFile = lOwn;
    mContext->mScene = nullptr;
    SetObjectBeingRead(nullptr);
    return lResult;
}

// Runs the sections in the order they depend on each other: references and definitions feed the
// objects, the objects feed media and connections, and animation, checks and repairs need the
// connected scene. A file that cannot be opened does not return early; it skips the sections and
// still reaches the tail, which restores the context.
bool EkzReaderEkz6::ReadDriver(EkzDocument* pDocument, EkzIO* pIO)
{
    // Comes before anything is read, as later steps such as the shape repair in FixScene ask these
    // switches.
    mContext->ReadSwitches();
    EkzManager* lDocumentManager = pDocument->GetEkzManager();
    if (lDocumentManager)
        lDocumentManager->EmitPluginsEvent(EkzEventPreImport(pDocument));
    // Entries of an earlier read would name objects destroyed since.
    mContext->mTemplates.Clear();
    mContext->mIds.Clear();
    mContext->mNames.Clear();
    // Numbering can start over because the id table was emptied just above; otherwise new objects
    // would collide with old entries.
    mNextId = 1;
    // A cancelled earlier read must not stop this one at its first step.
    mContext->mProgress.mAbort = false;

    EkzIO* lOwn = mContext->mFile;
    if (pIO)
        mContext->mFile = pIO;
    bool lOpen = mContext->mFile != nullptr;
    if (!lOpen)
        GetStatus().SetCode(EkzStatus::eFailure, kNotOpened);
    // This guard and the next are made after the swap above, so that they act on the file being
    // read, which may be the caller's and not the reader's own.
    EkzIO::EkzAutoResetXRefManager lXRef(mContext->mFile, mManager.GetXRefManager());
    const EkzReadSectionRestore lSection(mContext->mFile);
    if (lOpen)
    {
        // With no section current, the main one is opened. If one is already open, the reader's
        // own file goes back to its top so that it can be read again, while a caller's file is
        // left at the position it was handed over with.
        if (mContext->mFile->ProjectGetCurrentSection() == -1)
        {
            if (!mContext->mFile->ProjectOpenMainSection())
            {
                GetStatus().SetCode(EkzStatus::eInvalidFile, "File is corrupted: '%s'",
                                    mContext->mFile->GetFilename());
                lOpen = false;
            }
        }
        else if (!pIO)
        {
            mContext->mFile->FieldReadResetPosition();
        }
        // A nested read through a caller's file object checks no password.
        if (lOpen && !pIO && !EkzDocumentRecord::CheckPassword(*mContext))
            lOpen = false;
    }

    // Stays null for a document that is not a scene, and the steps that only make sense for a
    // scene test it.
    mContext->mScene =
        pDocument->GetClassId().Is(EkzScene::ClassId) ? static_cast<EkzScene*>(pDocument) : nullptr;
    // Both lists hold plain pointers to objects of the last read, which the Clear below may
    // destroy.
    mNodes.clear();
    mCameraViews.clear();
    if (mContext->mScene)
    {
        mContext->mScene->Clear();
        EkzDelete(mContext->mCheck);
        // Set to null before the new one is made: if that allocation throws, the destructor would
        // otherwise delete the old check a second time.
        mContext->mCheck = nullptr;
        mContext->mCheck = EkzNew<EkzSceneCheckUtility>(mContext->mScene, &GetStatus());
    }

    bool lResult = false;
    if (lOpen)
    {
        EkzIO& lFile = mContext->File();
        // Lives for this read only. The reference section fills it, ResolveReferences works on it,
        // and the object section then takes its objects from it.
        Ekz6TypeReadReferences lReferences;
        std::vector<EkzString> lTypes;
        ReadDescriptionSection(*pDocument);
        ReadReferenceSection(*pDocument, lReferences);
        ResolveReferences(*pDocument, lReferences);
        ReadDefinitionSection(lTypes);
        if (mContext->mScene)
            EkzCameraSwitcherRecord::ReadSceneSwitcher(*mContext, *mContext->mScene);
        // The sections above have moved the reading position, so the object section is looked for
        // from the top again.
        lFile.FieldReadResetPosition();
        // A total of 200 becomes 230. This is done before progress is resumed, so that the objects
        // are counted against the larger total.
        if (mContext->mProgress.mHandler)
            mContext->mProgress.mHandler->SetTotal(mContext->mProgress.mHandler->GetTotal() * 1.15f);

        // Progress runs during the object section and the connections, and is paused for the media
        // and settings passes between them. Each resume needs its pause, or later property reads
        // would add steps.
        mContext->mProgress.mPaused = false;
        ReadObjectSection(*pDocument, lTypes, lReferences);
        mContext->mProgress.mPaused = true;
        if (mContext->mScene && mContext->mScene->GetRootNode())
        {
            // Connections that name the scene's root reach the root node.
            UnmapObject(kSceneRoot);
            // The old entry goes first, so that an object the file itself entered under this name
            // no longer answers to it. This has to happen before ReadConnectionSection, which
            // looks names up.
            MapObject(kSceneRoot, mContext->mScene->GetRootNode());
        }
        // The fallback of true means that media are read unless the option turns them off. The
        // result of ReadMedia is not used, so it does not fail the read.
        if (mContext->GetBoolOption(kTextureOption, true))
            ReadMedia(*pDocument);
        if (mContext->mScene && mContext->GetBoolOption(kGlobalSettingsOption, true))
            ReadVersion5Section(*mContext->mScene);
        mContext->mProgress.mPaused = false;
        ReadConnectionSection(*pDocument);
        mContext->mProgress.mPaused = true;

        // Once the sections are read the result is true; from here only animation, the cycle check
        // or an invalid-file status in a strict read can turn it back to false.
        lResult = true;
        if (mContext->GetBoolOption(kAnimationOption, true) && mTakeInfos.GetCount() > 0)
            lResult = ReadTakesAndAnimation(*pDocument);
        if (lResult && !mContext->GetBoolOption(kRelaxedOption, false) && mContext->mCheck)
        {
            // Only the cycle check decides the result directly. The second check's return value is
            // unused, but the checker was given the reader's status, and the strict test at the
            // end looks at that status for eInvalidFile.
            if (!mContext->mCheck->Validate(EkzSceneCheckUtility::eCheckCycles, false))
                lResult = false;
            else
                mContext->mCheck->Validate(EkzSceneCheckUtility::eCheckOtherData, true);
        }
        // Comes after the validation, so repairs never run on a scene refused for cycles, and
        // before mScene is cleared, as they work through the context.
        if (lResult && mContext->mScene)
            FixScene(*mContext->mScene);
    }

    // The tail runs on every path once the document is known.
    EkzDocumentRecord::StoreMediaDirectory(*mContext, *pDocument);
    if (lResult)
        EkzDocumentRecord::FixNames(pDocument);
    // Put back before the post-import event, so that plugins called by it meet the reader's own
    // file and not a caller's.
    mContext->mFile = lOwn;
    if (lResult && lDocumentManager)
        lDocumentManager->EmitPluginsEvent(EkzEventPostImport(pDocument));
    mContext->mScene = nullptr;
    // A corrupted record met anywhere fails a strict read.
    if (lResult && !mContext->GetBoolOption(kRelaxedOption, false) &&
        GetStatus().GetCode() == EkzStatus::eInvalidFile)
        lResult = false;
    return lResult;
}

// ---------------------------------------------------------------------------------------------
// Sections other readers fill in: what the sections above need of them.

bool EkzReaderEkz6::ReadGlobalSettings(EkzGlobalSettings& pSettings)
{
    // The object's properties with their flags, one progress step like every other object.
    return EkzVersion5SettingsRecord::ReadGlobalSettings(*mContext, pSettings);
}

void EkzReaderEkz6::ReadVersion5Section(EkzScene& pScene)
{
    EkzVersion5SettingsRecord::ReadVersion5Block(*mContext, pScene, EkzVersion5SettingsRecord::eVersion6);
}

void EkzReaderEkz6::ReadConnectionSection(EkzDocument& pDocument)
{
    EkzNamedConnectionRecord::ReadSection6(*mContext, &pDocument);
}

bool EkzReaderEkz6::ReadTakesAndAnimation(EkzDocument& pDocument)
{
    return ReadDocumentAnimation(pDocument);
}

// ---------------------------------------------------------------------------------------------
// Repairs

void EkzReaderEkz6::FixScene(EkzScene& pScene)
{
    // The kinds the scene holds, found in one pass: a repair of a kind it lacks would only walk
    // every object to find none.
    std::vector<EkzClassId> lKinds;
    // Collects each class once: 1000 objects of two classes leave two entries, and every later
    // question looks at those two instead of walking the scene again.
    const int lCount = pScene.RootProperty.GetSrcObjectCount();
    for (int i = 0; i < lCount; ++i)
    {
        const EkzObject* lObject = pScene.RootProperty.GetSrcObject(i);
        if (lObject && std::find(lKinds.begin(), lKinds.end(), lObject->GetClassId()) == lKinds.end())
            lKinds.push_back(lObject->GetClassId());
    }
    // The answers are a snapshot taken before the first repair. An object that a repair below adds
    // or removes does not change them, so a repair that depends on objects made by another must
    // not be guarded by this test.
    const auto lHas = [&lKinds](const EkzClassId& pClass)
    {
        return std::any_of(lKinds.begin(), lKinds.end(),
                           [&](const EkzClassId& pKind) { return pKind.Is(pClass); });
    };
    const bool lGeometry = lHas(EkzGeometry::ClassId);

    EkzClusterRecord::MergeLegacyLinkSkins(*mContext, pScene);
    if (lHas(EkzCamera::ClassId) || lHas(EkzCameraSwitcher::ClassId))
    {
        // Borrows the name buffers of mNodes instead of copying them, so mNodes must not change
        // until MoveProducerCameras has returned.
        std::vector<std::pair<const char*, EkzNode*>> lNodes;
        lNodes.reserve(mNodes.size());
        for (const auto& lEntry : mNodes)
            lNodes.emplace_back(lEntry.first.Buffer(), lEntry.second);
        // Nodes to drop are gathered here during the call, since erasing from mNodes inside the
        // callback would free or move names still in use.
        std::vector<EkzNode*> lGone;
        EkzReadRepairs::MoveProducerCameras(*mContext, pScene, lNodes,
                                            [&](EkzNode& pNode, bool pDestroyed)
                                            {
                                                // Every node reported loses its name entry,
                                                // destroyed or not, but only destroyed ones leave
                                                // mNodes. The name is read from the node itself, so
                                                // the callback has to come while the node still
                                                // exists.
                                                UnmapObject(pNode.GetNameWithNameSpacePrefix());
                                                if (pDestroyed)
                                                    lGone.push_back(&pNode);
                                            });
        // The names in use above belong to the list: the nodes leave it once all were offered.
        for (EkzNode* lNode : lGone)
        {
            for (auto lAt = mNodes.begin(); lAt != mNodes.end(); ++lAt)
            {
                // Compares addresses only, because the node may be destroyed by now and must not
                // be looked into.
                if (lAt->second == lNode)
                {
                    mNodes.erase(lAt);
                    // Erasing invalidates the iterator, so the search has to end here; the outer
                    // loop starts a new one for the next node.
                    break;
                }
            }
        }
    }
    if (lGeometry)
    {
        pScene.ReindexMaterialConnections();
        pScene.BuildTextureLayersDirectArray();
    }
    // This step and the reordering of the switcher's indices have no test for a kind and run for
    // every scene.
    pScene.FixInheritType(pScene.GetRootNode());
    EkzCameraSwitcherRecord::ReorderIndices(pScene);
    if (lHas(EkzTrimNurbsSurface::ClassId))
        EkzReadRepairs::RebuildTrimRegions(pScene);
    if (lHas(EkzSubDiv::ClassId))
        SetSubdivision(pScene);
    // Needs both the switch read at the start of the driver and a shape in the scene; with shapes
    // switched off, the targets are left as they were read.
    if (mContext->mSwitches.mShape && lHas(EkzShape::ClassId))
        EkzShapeRecord::RebuildTargetShapes(*mContext, pScene);
    // Wider than the geometry test above: a scene that holds only materials or textures, without a
    // single geometry, still has its textures connected.
    if (lGeometry || lHas(EkzSurfaceMaterial::ClassId) || lHas(EkzTexture::ClassId))
        EkzMaterialConverter(mManager).ConnectTexturesToMaterials(pScene);
    if (lHas(EkzLayeredTexture::ClassId))
        EkzLayeredTextureRecord::RebuildAlphas(*mContext, pScene);
    EkzRenamingStrategyEkz6().DecodeScene(&pScene);
    if (lHas(EkzLight::ClassId) || lHas(EkzCharacter::ClassId))
        EkzReadRepairs::ConvertLegacyLightsAndCharacters(pScene);
    if (lHas(EkzConstraint::ClassId))
        EkzReadRepairs::ReverseConstraintConnections(pScene);
    EkzReadRepairs::LinkProducerCameraPositions(pScene);
}
