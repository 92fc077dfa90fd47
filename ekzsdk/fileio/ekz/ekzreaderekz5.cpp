// The version-5 reader: opening a file, the version probe's answer, and what a file tells before
// a read (options, takes, scene information).
#include "ekzsdk/fileio/ekz/ekzreaderekz5.h"

#include "ekzsdk/fileio/ekz/internal/ekzreadcontext.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecorddocument.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordsummary.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordtake.h"

#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/core/base/ekzutils.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekzimporter.h"
#include "ekzsdk/fileio/ekziosettings.h"
#include "ekzsdk/scene/ekzdocumentinfo.h"

#include <cstring>

namespace
{
const char* const kCacheSizeOption = "Import|AdvOptGrp|Cache|CacheSize";
// Option() puts this in front of a short name, so "Model_Count" becomes
// "Import|AdvOptGrp|FileFormat|Ekz|Model_Count" in the settings tree. The cache size lies under
// another group and so has its full path above.
const char* const kOptionPrefix = "Import|AdvOptGrp|FileFormat|Ekz|";
const char* const kTemplateMark = "~ekzexport~";

EkzString Option(const char* pName)
{
    return EkzString(kOptionPrefix) + pName;
}

// Whether the text after the last ':' of the name is the template mark.
bool IsTemplateName(const char* pName)
{
    // A name without a colon is compared whole. "Model::~ekzexport~" leaves "~ekzexport~" and
    // matches; "Model::~ekzexport~1" does not, since the rest must be equal to its end.
    const char* lColon = std::strrchr(pName, ':');
    return std::strcmp(lColon ? lColon + 1 : pName, kTemplateMark) == 0;
}
} // namespace

EkzReaderEkz5::EkzReaderEkz5(EkzManager& pManager, EkzImporter& pImporter, int pID, EkzStatus& pStatus)
    : EkzReader(pManager, pID, pStatus), mImporter(pImporter), mContext(nullptr), mSceneInfo(nullptr),
      mEmbeddedFileCallback(nullptr)
{
    // A constructor that throws runs no destructor: the context is freed here.
    EkzAutoDeletePtr<EkzReadContext> lContext(EkzNew<EkzReadContext>(pManager, *this, pStatus));
    mContext = lContext.Get();
    SetIOSettings(mImporter.GetIOSettings());
    // Ownership passes to the reader only after the last call that may throw; from here on the
    // destructor deletes the context.
    lContext.Release();
}

EkzReaderEkz5::~EkzReaderEkz5()
{
    // The null test comes first because FileClose reports a failure when there is no file object.
    // A close that succeeds has already deleted the object and cleared the pointer.
    if (mContext->mFile && !FileClose())
    {
        // A file object whose close failed is kept for the caller, but not past the reader.
        EkzDelete(mContext->mFile);
        mContext->mFile = nullptr;
    }
    if (mSceneInfo)
        mSceneInfo->Destroy();
    // Takes and scene information belong to the reader, so the pointers that GetTakeInfo and
    // GetSceneInfo hand out end with it. The context is deleted last because the file object is
    // reached through it.
    EkzTakeRecord::Destroy(mTakeInfos);
    EkzDelete(mContext);
}

// ---------------------------------------------------------------------------------------------
// Opening

void EkzReaderEkz5::CreateFileObject()
{
    // An existing file object is used again, so a caller may open repeatedly without replacing it
    // or setting its cache size anew.
    if (mContext->mFile)
        return;
    mContext->mFile = EkzIO::Create(EkzIO::BinaryNormal, GetStatus());
    // The option falls back to 8 when it is not given. A negative value becomes 0, because the
    // cast alone would turn -1 into the largest unsigned number.
    const int lCacheSize = mContext->GetIntOption(kCacheSizeOption, 8);
    mContext->mFile->CacheSize(lCacheSize < 0 ? 0u : static_cast<unsigned int>(lCacheSize));
}

// The common end of the opens by name, file and stream. It hands the file object what was set on
// the reader before that object existed, then takes the default render resolution from the header.
bool EkzReaderEkz5::FinishOpen(bool pOpened, const EkzIOFileHeaderInfo& pHeaderInfo)
{
    if (!pOpened)
        return false;
    if (!mExtractionFolder.IsEmpty())
        mContext->mFile->SetEmbeddingExtractionFolder(mExtractionFolder.Buffer());
    if (mEmbeddedFileCallback)
        mContext->mFile->SetEmbeddedFileCallback(mEmbeddedFileCallback);
    const EkzIODefaultRenderResolution& lResolution = pHeaderInfo.mDefaultRenderResolution;
    // The three parts count only together: without a width, a height or a mode name the resolution
    // stays at the empty one set at the start of FileOpen. The camera name may be empty.
    if (lResolution.mResolutionW != 0.0 && lResolution.mResolutionH != 0.0 && !lResolution.mResolutionMode.IsEmpty())
        SetDefaultRenderResolution(lResolution.mCameraName.Buffer(), lResolution.mResolutionMode.Buffer(),
                                   lResolution.mResolutionW, lResolution.mResolutionH);
    return true;
}

bool EkzReaderEkz5::FileOpen(const char* pFileName)
{
    // Cleared before each open, so that a file whose header gives no resolution does not show the
    // one of the file opened before.
    SetDefaultRenderResolution("", "", 0.0, 0.0);
    CreateFileObject();
    // A relative name is bound to the current work path; a null name is passed on as an empty one.
    const EkzString lPath = EkzPathUtils::Bind(EkzGetCurrentWorkPath().Buffer(), pFileName ? pFileName : "", true);
    EkzIOFileHeaderInfo lLocal;
    // When the importer has a header record, the open works on that one, so the importer sees the
    // result; otherwise a local record serves FinishOpen and is dropped.
    EkzIOFileHeaderInfo* lInfo = mImporter.GetFileHeaderInfo() ? mImporter.GetFileHeaderInfo() : &lLocal;
    return FinishOpen(mContext->mFile->ProjectOpen(lPath.Buffer(), this, false, false, lInfo), *lInfo);
}

bool EkzReaderEkz5::FileOpen(const char* pFileName, EFileOpenSpecialFlags)
{
    return FileOpen(pFileName);
}

bool EkzReaderEkz5::FileOpen(const char* pFileName, bool)
{
    return FileOpen(pFileName);
}

bool EkzReaderEkz5::FileOpen(EkzFile* pFile)
{
    SetDefaultRenderResolution("", "", 0.0, 0.0);
    CreateFileObject();
    // The importer's header record describes the file it names, not this one.
    EkzIOFileHeaderInfo lLocal;
    return FinishOpen(mContext->mFile->ProjectOpen(pFile, this, false, false, &lLocal), lLocal);
}

bool EkzReaderEkz5::FileOpen(EkzStream* pStream, void* pStreamData)
{
    SetDefaultRenderResolution("", "", 0.0, 0.0);
    CreateFileObject();
    EkzIOFileHeaderInfo lLocal;
    return FinishOpen(mContext->mFile->ProjectOpen(pStream, pStreamData, this, false, false, &lLocal), lLocal);
}

bool EkzReaderEkz5::FileClose()
{
    // Closing without a file object is a failure and sets the status, so callers that are not sure
    // ask IsFileOpen first.
    if (!mContext->mFile)
    {
        GetStatus().SetCode(EkzStatus::eFailure);
        return false;
    }
    // The file object is deleted only after a successful close. After a failed one it stays in the
    // context, and the caller can try again.
    if (!mContext->mFile->ProjectClose(nullptr, nullptr))
        return false;
    EkzDelete(mContext->mFile);
    mContext->mFile = nullptr;
    return true;
}

bool EkzReaderEkz5::IsFileOpen()
{
    return mContext->mFile != nullptr;
}

void EkzReaderEkz5::GetVersion(int& pMajor, int& pMinor, int& pRevision)
{
    pMajor = 0;
    pMinor = 0;
    pRevision = 0;
    if (mContext->mFile)
        EkzIO::ProjectConvertVersionNumber(mContext->mFile->ProjectGetSectionVersion(0), pMajor, pMinor, pRevision);
}

int EkzReaderEkz5::GetImportMode() const
{
    // Without a file object the answer is that of a binary file.
    if (!mContext->mFile)
        return 1;
    // Encryption is tested first, so an encrypted file gives 2 whatever IsBinary would say.
    if (mContext->mFile->IsEncrypted())
        return 2;
    return mContext->mFile->IsBinary() ? 1 : 0;
}

EkzDocumentInfo* EkzReaderEkz5::GetSceneInfo()
{
    // The reader stays the owner. ReadGenericSectionOptions destroys the object when it reads a
    // new one, so a caller must not keep the pointer across another GetReadOptions.
    return mSceneInfo;
}

EkzArray<EkzTakeInfo*>* EkzReaderEkz5::GetTakeInfo()
{
    return &mTakeInfos;
}

void EkzReaderEkz5::SetProgressHandler(EkzProgress* pProgress)
{
    mContext->mProgress.mHandler = pProgress;
}

void EkzReaderEkz5::SetEmbeddingExtractionFolder(const char* pExtractFolder)
{
    // The stored copy is for FinishOpen, which passes it on at the next open; a file object that
    // already exists is told at once.
    mExtractionFolder = pExtractFolder ? pExtractFolder : "";
    if (mContext->mFile)
        mContext->mFile->SetEmbeddingExtractionFolder(pExtractFolder);
}

void EkzReaderEkz5::SetEmbeddedFileCallback(EkzEmbeddedFileCallback* pCallback)
{
    // FinishOpen passes on only a callback that is set, while the call below also gives a null one
    // to the present file object.
    mEmbeddedFileCallback = pCallback;
    if (mContext->mFile)
        mContext->mFile->SetEmbeddedFileCallback(pCallback);
}

bool EkzReaderEkz5::SupportsStreams() const
{
    return true;
}

void EkzReaderEkz5::SetIsBeforeVersion6WithMainSection(bool pOpenMainSection)
{
    if (!mContext->mFile)
        return;
    EkzIO& lFile = *mContext->mFile;
    int lMajor = 0, lMinor = 0, lRevision = 0;
    EkzIO::ProjectConvertVersionNumber(lFile.ProjectGetSectionVersion(0), lMajor, lMinor, lRevision);
    // 4.x and 5.7 take this branch and 5.8.0 the next one; 5.8.1 and 6.0 reach the last, which
    // marks the later layout.
    if (lMajor <= 4 || (lMajor == 5 && lMinor <= 7))
    {
        lFile.SetIsBeforeVersion6(true);
    }
    else if (lMajor == 5 && lMinor == 8 && lRevision == 0)
    {
        // Both layouts exist: the later one has definitions.
        const bool lOpen = pOpenMainSection && lFile.ProjectGetCurrentSection() == -1;
        // Made before the main section may be opened, so that the section state found on entry is
        // the one restored on each way out.
        const EkzReadSectionRestore lSection(&lFile);
        if (lOpen && !lFile.ProjectOpenMainSection())
            return;
        // No "Definitions" field means the old layout. The count is taken in the current section,
        // so a caller that passes false must have the main section open already. If the main
        // section cannot be opened, the mark stays as it was.
        lFile.SetIsBeforeVersion6(lFile.FieldGetInstanceCount("Definitions") == 0);
        if (lOpen)
            lFile.ProjectCloseSection();
    }
    else
    {
        lFile.SetIsBeforeVersion6(false);
    }
}

bool EkzReaderEkz5::ReadPassword(const char* pPassword)
{
    // Without a file object the answer is true as well. A null password is checked as an empty
    // one.
    if (!mContext->mFile || !mContext->mFile->IsPasswordProtected())
        return true;
    return mContext->mFile->CheckPassword(pPassword ? pPassword : "");
}

// ---------------------------------------------------------------------------------------------
// Read options

bool EkzReaderEkz5::GetReadOptions(bool pParseFileAsNeeded)
{
    return GetReadOptions(nullptr, pParseFileAsNeeded);
}

bool EkzReaderEkz5::GetReadOptions(EkzIO* pEkzObject, bool pParseFileAsNeeded)
{
    // For the length of this call the context's file is the given object, if there is one, which
    // is why all code below goes through mContext->mFile.
    const EkzReadFileLoan lLoan(*mContext, pEkzObject);
    if (!mContext->mFile)
    {
        GetStatus().SetCode(EkzStatus::eFailure, "File not opened");
        return false;
    }
    const EkzReadSectionRestore lSection(mContext->mFile);
    bool lResult = pParseFileAsNeeded;
    // -1 means that no section is open. The summary is then tried first, as it spares opening the
    // main section; without it, and with pParseFileAsNeeded false, the result is false.
    if (mContext->mFile->ProjectGetCurrentSection() == -1)
    {
        lResult = false;
        if (ReadOptionsFromSummary())
        {
            // No section is open at this point, so the 5.8.0 test has to open the main section
            // itself. The branch below passes false because it has just opened it.
            SetIsBeforeVersion6WithMainSection(true);
            lResult = true;
        }
        else if (pParseFileAsNeeded && mContext->mFile->ProjectOpenMainSection())
        {
            // Reading never writes to the file: without a summary the options come from the
            // main section every time.
            SetIsBeforeVersion6WithMainSection(false);
            ReadOptionsInMainSection();
            mContext->mFile->ProjectCloseSection();
            lResult = true;
        }
        else if (pParseFileAsNeeded)
            ReportNoMainSection(GetStatus(), *mContext->mFile);
    }
    else if (pParseFileAsNeeded)
    {
        // A section the caller has open, as for a nested scene, is read as it stands: it is not
        // closed here, and the layout mark is not worked out again.
        ReadOptionsInMainSection();
    }
    return lResult;
}

bool EkzReaderEkz5::ReadOptionsFromSummary()
{
    // Fills the same take list and scene information that ReadOptionsInMainSection fills from the
    // main section.
    return EkzSummaryRecord::Read(*mContext, mTakeInfos, mSceneInfo);
}

void EkzReaderEkz5::ReadOptionsInMainSection()
{
    EkzIO& lFile = mContext->File();
    // The section may be open at any position, so reading starts from its beginning. The reset at
    // the end does the same for whoever reads the section next.
    lFile.FieldReadResetPosition();
    // Without a settings tree the counts are skipped, but takes and scene information are still
    // read.
    if (EkzIOSettings* lSettings = mContext->Settings())
    {
        lSettings->SetBoolProp(Option("Password_Enable").Buffer(), lFile.IsPasswordProtected());
        const int lModels = lFile.FieldGetInstanceCount("Model");
        lSettings->SetIntProp(Option("Model_Count").Buffer(), lModels);
        for (int i = 0; i < lModels; ++i)
        {
            if (!lFile.FieldReadBegin("Model", i))
                continue;
            const bool lTemplate = IsTemplateName(lFile.FieldReadC());
            lFile.FieldReadEnd();
            if (lTemplate)
            {
                // One marked model makes the file a template, so the remaining names need not be
                // read.
                lSettings->SetBoolProp(Option("Template").Buffer(), true);
                break;
            }
        }
        lSettings->SetIntProp(Option("Device_Count").Buffer(), lFile.FieldGetInstanceCount("Device"));
        lSettings->SetIntProp(Option("Character_Count").Buffer(), lFile.FieldGetInstanceCount("CHARACTER"));
        lSettings->SetIntProp(Option("Actor_Count").Buffer(), lFile.FieldGetInstanceCount("ACTOR"));

        // Constraints are counted over every group of the block.
        int lConstraints = 0;
        // Each end call stands inside the test of its own begin call; a field or block that did
        // not begin must not be ended, or the reading level would shift. A file without the block
        // gives a count of 0.
        if (lFile.FieldReadBegin("Constraints"))
        {
            if (lFile.FieldReadBlockBegin())
            {
                const int lGroups = lFile.FieldGetInstanceCount("Group");
                for (int i = 0; i < lGroups; ++i)
                {
                    if (!lFile.FieldReadBegin("Group", i))
                        continue;
                    if (lFile.FieldReadBlockBegin())
                    {
                        // Groups with 2 and 3 constraints give 5; a group without a block adds
                        // nothing.
                        lConstraints += lFile.FieldGetInstanceCount("Constraint");
                        lFile.FieldReadBlockEnd();
                    }
                    lFile.FieldReadEnd();
                }
                lFile.FieldReadBlockEnd();
            }
            lFile.FieldReadEnd();
        }
        lSettings->SetIntProp(Option("Constraint_Count").Buffer(), lConstraints);

        // Media are the clips among the videos.
        int lClips = 0;
        // The comparison adds 1 for the exact type "Clip" and 0 for any other.
        ForEachMediaClip(lFile, [&](const EkzString&, const char* pType) { lClips += std::strcmp(pType, "Clip") == 0; });
        lSettings->SetIntProp(Option("Media_Count").Buffer(), lClips);
    }
    EkzTakeRecord::Read(*mContext, mTakeInfos);
    ReadGenericSectionOptions();
    lFile.FieldReadResetPosition();
}

void EkzReaderEkz5::ReadGenericSectionOptions()
{
    EkzIO& lFile = mContext->File();
    if (!lFile.FieldReadBegin("SceneGenericPersistence"))
        return;
    if (lFile.FieldReadBlockBegin())
    {
        // GetReadOptions may run more than once on a reader, so the earlier object is destroyed
        // before its pointer is overwritten.
        if (mSceneInfo)
            mSceneInfo->Destroy();
        mSceneInfo = EkzDocumentInfoRecord::Read(*mContext);
        lFile.FieldReadBlockEnd();
    }
    lFile.FieldReadEnd();
}
