// The version-7 reader's life cycle, the opening of a file and what the file tells before a
// read: version, settings, statistics, scene information, takes and the read options.
#include "ekzsdk/fileio/ekz/internal/ekzreaderekz7impl.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordtake.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecorddefinitions.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecorddocument.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordsettings.h"

#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/core/base/ekzutils.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/fileio/ekz/ekzpropertyrecords.h"
#include "ekzsdk/fileio/ekz/ekzreaderekz7.h"
#include "ekzsdk/fileio/ekz/ekzstatisticsekz.h"
#include "ekzsdk/fileio/ekzglobalsettings.h"
#include "ekzsdk/fileio/ekzimporter.h"
#include "ekzsdk/fileio/ekziosettings.h"
#include "ekzsdk/scene/ekzdocumentinfo.h"
#include "ekzsdk/scene/ekztakeinfo.h"
#include "ekzsdk/utils/ekzscenecheckutility.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace
{
// Opens and closes a version-7 file and collects what can be known before its scene is read. Each
// way of opening goes through one routine that tries the large record headers first and the 32-bit
// ones second, then applies the settings made beforehand and reads statistics and header data. A
// later options pass fills the IO settings and the take list and remembers the results for the
// reader's own file, so a repeated call need not parse again; deleting the file object or opening
// again forgets them. The node names gathered during a read are kept here too, in a queue that is
// sorted into a set on demand.
const char* const kCacheSizeOption = "Import|AdvOptGrp|Cache|CacheSize";
const char* const kRelaxedOption = "Import|AdvOptGrp|FileFormat|Ekz|RelaxedEkzCheck";
const char* const kPasswordEnableOption = "Import|AdvOptGrp|FileFormat|Ekz|Password_Enable";
const char* const kModelCountOption = "Import|AdvOptGrp|FileFormat|Ekz|Model_Count";
const char* const kTemplateOption = "Import|AdvOptGrp|FileFormat|Ekz|Template";
const char* const kDeviceCountOption = "Import|AdvOptGrp|FileFormat|Ekz|Device_Count";
// Shared by FileClose and GetReadOptions, which report a missing file the same way.
const char* const kNotOpened = "File not opened";
// The node-name set grows by this many entries at a time: files hold up to millions of nodes.
const int kNodeNameBlock = 4096;

// Whether an ASCII value is a number rather than a name.
bool IsNumberText(const char* pText)
{
    // Null and empty texts are no numbers. "-12" is one, while "12a" and "+5" are taken as names.
    if (!pText || !*pText)
        return false;
    if (*pText == '-')
        ++pText;
    for (; *pText; ++pText)
    {
        if (*pText < '0' || *pText > '9')
            return false;
    }
    return true;
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Life cycle

EkzReaderEkz7_Impl::EkzReaderEkz7_Impl(EkzManager& pManager, EkzImporter& pImporter, EkzReaderEkz7& pReader,
                                       EkzStatus& pStatus)
    : mContext(pManager, pReader, pStatus), mImporter(pImporter), mHeaderDocumentInfo(nullptr),
      mReadGlobalSettingsAtOpen(false), mTempGlobalSettings(nullptr), mReadStatisticsAtOpen(true),
      mStatistics(nullptr), mSceneInfo(nullptr), mEmbeddedFileCallback(nullptr)
{
    mTempGlobalSettings = EkzGlobalSettings::Create(&mContext.mManager, "TempGlobalSettings");
    // Strict checking is on unless the relaxed option is set. Without IO settings the context
    // keeps its own default.
    if (EkzIOSettings* lSettings = pImporter.GetIOSettings())
        mContext.mStrict = !lSettings->GetBoolProp(kRelaxedOption, false);
}

EkzReaderEkz7_Impl::~EkzReaderEkz7_Impl()
{
    // The test keeps FileClose from recording a failure for a reader that has no file open.
    if (mContext.mFile)
        FileClose();
    EkzDelete(mStatistics);
    if (mTempGlobalSettings)
        mTempGlobalSettings->Destroy();
    if (mSceneInfo)
        mSceneInfo->Destroy();
    EkzDelete(mContext.mCheck);
    mContext.mCheck = nullptr;
    EkzTakeRecord::Destroy(mTakeList);
    mContext.mTemplates.Clear();
    if (mHeaderDocumentInfo)
        mHeaderDocumentInfo->Destroy();
    mContext.mIds.Clear();
    mNodeNames.Clear();
}

ReadNodeNames::ReadNodeNames() : mSet(kNodeNameBlock)
{
    // Names that differ only in case are different nodes, in line with the strcmp comparisons in
    // Flush and Kept.
    mSet.SetCaseSensitive(true);
}

void ReadNodeNames::Clear()
{
    mSet.Clear();
    mPending.clear();
}

void ReadNodeNames::Flush()
{
    // The sort is stable, so nodes with equal names reach the set in the order in which they were
    // read.
    std::stable_sort(
        mPending.begin(), mPending.end(),
        [](const std::pair<std::string, EkzNode*>& pLeft, const std::pair<std::string, EkzNode*>& pRight)
        { return std::strcmp(pLeft.first.c_str(), pRight.first.c_str()) < 0; });
    // The set stores the node's address as a handle, which Kept and Forget cast back. It does not
    // own the node.
    for (const auto& lEntry : mPending)
        mSet.Add(lEntry.first.c_str(), reinterpret_cast<EkzHandle>(lEntry.second));
    mPending.clear();
}

// Returns the nodes pKeep accepts, with their names. The name pointers lead into the queue or the
// set, so they hold only until a name is added, flushed, forgotten or cleared.
std::vector<std::pair<const char*, EkzNode*>> ReadNodeNames::Kept(bool (*pKeep)(const EkzNode*))
{
    std::vector<std::pair<const char*, EkzNode*>> lKept;
    // While the set is still empty, the queue alone can answer, which saves filling the set.
    if (mSet.GetCount() == 0)
    {
        for (const auto& lEntry : mPending)
        {
            if (pKeep(lEntry.second))
                lKept.emplace_back(lEntry.first.c_str(), lEntry.second);
        }
        const auto lLess =
            [](const std::pair<const char*, EkzNode*>& pLeft, const std::pair<const char*, EkzNode*>& pRight)
        { return std::strcmp(pLeft.first, pRight.first) < 0; };
        std::sort(lKept.begin(), lKept.end(), lLess);
        // After sorting, equal names are neighbours. Kept names "b", "a", "b" become "a", "b",
        // "b", and the repeat sends the request on to the set, whose handling of equal names then
        // decides.
        const auto lRepeat = std::adjacent_find(
            lKept.begin(), lKept.end(),
            [](const std::pair<const char*, EkzNode*>& pLeft, const std::pair<const char*, EkzNode*>& pRight)
            { return std::strcmp(pLeft.first, pRight.first) == 0; });
        if (lRepeat == lKept.end())
            return lKept;
        // These pointers lead into the queue, which Flush is about to empty, so they have to go
        // first.
        lKept.clear();
    }
    Flush();
    for (int i = 0; i < mSet.GetCount(); ++i)
    {
        const char* lName = nullptr;
        EkzNode* lNode = reinterpret_cast<EkzNode*>(mSet.GetFromIndex(i, &lName));
        if (pKeep(lNode))
            lKept.emplace_back(lName, lNode);
    }
    return lKept;
}

// The node is compared by address and not dereferenced. At most one entry is removed from the
// queue and one from the set, as each loop stops at its first match.
void ReadNodeNames::Forget(const EkzNode* pNode)
{
    for (auto lAt = mPending.begin(); lAt != mPending.end(); ++lAt)
    {
        if (lAt->second == pNode)
        {
            mPending.erase(lAt);
            break;
        }
    }
    for (int i = 0; i < mSet.GetCount(); ++i)
    {
        if (reinterpret_cast<const EkzNode*>(mSet.GetFromIndex(i)) == pNode)
        {
            mSet.RemoveFromIndex(i);
            break;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Opening

EkzIO* EkzReaderEkz7_Impl::CreateFileObject(EkzIO::BinaryType pType)
{
    EkzIO* lIO = EkzIO::Create(pType, mContext.mStatus);
    const int lCacheSize = mContext.GetIntOption(kCacheSizeOption, 8);
    // A negative size is taken as 0; cast directly, -1 would turn into an enormous unsigned value.
    lIO->CacheSize(lCacheSize < 0 ? 0u : static_cast<unsigned int>(lCacheSize));
    lIO->Ekz7Support(true);
    return lIO;
}

void EkzReaderEkz7_Impl::DeleteFileObject()
{
    EkzDelete(mContext.mFile);
    mContext.mFile = nullptr;
    // The remembered options describe the file object just deleted and must not be given for the
    // next one.
    mFileOptions = FileOptions();
}

// pOpen may run twice, so it has to be repeatable and must start from the same place each time.
template <typename OpenFunc> bool EkzReaderEkz7_Impl::OpenBothForms(OpenFunc pOpen)
{
    // What the options pass read belongs to the file open before.
    mFileOptions = FileOptions();
    // A file object that already exists is used for the first attempt.
    if (!mContext.mFile)
        mContext.mFile = CreateFileObject(EkzIO::BinaryLarge);
    Ekz7FileHeaderInfo lHeaderInfo(mContext);
    if (!pOpen(*mContext.mFile, lHeaderInfo))
    {
        // Files up to 7.4 have 32-bit record headers.
        FileClose();
        // The failure of the first attempt must not remain in the status if the second one
        // succeeds.
        mContext.mStatus.Clear();
        mContext.mFile = CreateFileObject(EkzIO::BinaryNormal);
        // Drops what the first attempt may have put into the header information.
        lHeaderInfo.Reset();
        if (!pOpen(*mContext.mFile, lHeaderInfo))
        {
            // After two failures no file object is left, so the reader counts as not opened. The
            // status keeps the outcome of the second attempt.
            DeleteFileObject();
            return false;
        }
    }
    return FinishOpen(lHeaderInfo);
}

bool EkzReaderEkz7_Impl::FinishOpen(Ekz7FileHeaderInfo& pHeaderInfo)
{
    // What the caller asked for before the file was opened is kept for it.
    if (!mExtractionFolder.IsEmpty())
        mContext.mFile->SetEmbeddingExtractionFolder(mExtractionFolder.Buffer());
    if (mEmbeddedFileCallback)
        mContext.mFile->SetEmbeddedFileCallback(mEmbeddedFileCallback);
    // Taking the document information makes this reader its owner, so the one from an earlier open
    // is destroyed first.
    if (EkzDocumentInfo* lInfo = pHeaderInfo.TakeDocumentInfo())
    {
        if (mHeaderDocumentInfo)
            mHeaderDocumentInfo->Destroy();
        mHeaderDocumentInfo = lInfo;
    }
    const EkzIODefaultRenderResolution& lResolution = pHeaderInfo.mDefaultRenderResolution;
    // A resolution is passed on only with a mode and two non-zero sizes; 1920 by 0 is ignored. The
    // camera name may be empty.
    if (lResolution.mResolutionW != 0.0 && lResolution.mResolutionH != 0.0 &&
        !lResolution.mResolutionMode.IsEmpty())
        mContext.mReader.SetDefaultRenderResolution(lResolution.mCameraName.Buffer(),
                                                    lResolution.mResolutionMode.Buffer(),
                                                    lResolution.mResolutionW, lResolution.mResolutionH);
    if (mReadGlobalSettingsAtOpen && mTempGlobalSettings)
        EkzGlobalSettingsRecord::ReadAtOpen(mContext, *mTempGlobalSettings);
    if (mReadStatisticsAtOpen)
    {
        // The statistics object is made once, reused by later opens and deleted in the destructor.
        if (!mStatistics)
            mStatistics = EkzNew<EkzStatisticsEkz>();
        EkzDefinitionsRecord::ReadStatistics(mContext, *mStatistics);
    }
    if (EkzIOFileHeaderInfo* lImporterInfo = mImporter.GetFileHeaderInfo())
    {
        lImporterInfo->mDefaultRenderResolution = pHeaderInfo.mDefaultRenderResolution;
        lImporterInfo->mCreationTimeStampPresent = pHeaderInfo.mCreationTimeStampPresent;
        lImporterInfo->mCreationTimeStamp = pHeaderInfo.mCreationTimeStamp;
        lImporterInfo->mCreator = pHeaderInfo.mCreator;
        lImporterInfo->mFileVersion = pHeaderInfo.mFileVersion;
    }
    return true;
}

bool EkzReaderEkz7_Impl::FileOpen(const char* pFileName)
{
    // A relative path is resolved once, so both attempts open the same file. A null name is
    // treated as an empty one.
    const EkzString lPath =
        EkzPathUtils::Bind(EkzGetCurrentWorkPath().Buffer(), pFileName ? pFileName : "", true);
    return OpenBothForms(
        [&](EkzIO& pIO, Ekz7FileHeaderInfo& pInfo)
        { return pIO.ProjectOpen(lPath.Buffer(), &mContext.mReader, false, false, &pInfo); });
}

bool EkzReaderEkz7_Impl::FileOpen(EkzFile* pFile)
{
    // The position is asked for only when the file is open; for a null or closed file the start
    // stays 0.
    const EkzInt64 lStart = pFile && pFile->IsOpen() ? pFile->Tell() : 0;
    return OpenBothForms(
        [&](EkzIO& pIO, Ekz7FileHeaderInfo& pInfo)
        {
            // The second attempt reads from where the first one started.
            if (pFile && pFile->IsOpen())
                pFile->Seek(lStart, EkzFile::eBegin);
            return pIO.ProjectOpen(pFile, &mContext.mReader, false, false, &pInfo);
        });
}

bool EkzReaderEkz7_Impl::FileOpen(EkzStream* pStream, void* pStreamData)
{
    return OpenBothForms(
        [&](EkzIO& pIO, Ekz7FileHeaderInfo& pInfo)
        { return pIO.ProjectOpen(pStream, pStreamData, &mContext.mReader, false, false, &pInfo); });
}

bool EkzReaderEkz7_Impl::FileClose()
{
    if (!mContext.mFile)
    {
        mContext.mStatus.SetCode(EkzStatus::eFailure, kNotOpened);
        return false;
    }
    const bool lResult = mContext.mFile->ProjectClose(nullptr, nullptr);
    // The file object is deleted even when closing fails, so the next open begins with a new one.
    DeleteFileObject();
    return lResult;
}

void EkzReaderEkz7_Impl::GetVersion(int& pMajor, int& pMinor, int& pRevision) const
{
    // Without a file the version is reported as 0.0.0.
    pMajor = 0;
    pMinor = 0;
    pRevision = 0;
    if (mContext.mFile)
        EkzIO::ProjectConvertVersionNumber(mContext.mFile->ProjectGetSectionVersion(0), pMajor, pMinor,
                                           pRevision);
}

int EkzReaderEkz7_Impl::GetImportMode() const
{
    if (!mContext.mFile)
        return 1;
    // Encryption is tested first: 2 stands for encrypted, 1 for binary and 0 for the rest. With no
    // file open the answer is 1.
    if (mContext.mFile->IsEncrypted())
        return 2;
    return mContext.mFile->IsBinary() ? 1 : 0;
}

void EkzReaderEkz7_Impl::SetEmbeddingExtractionFolder(const char* pFolder)
{
    // The folder is remembered for files opened later, where FinishOpen applies it, and is also
    // given to a file that is already open.
    mExtractionFolder = pFolder ? pFolder : "";
    if (mContext.mFile)
        mContext.mFile->SetEmbeddingExtractionFolder(pFolder);
}

void EkzReaderEkz7_Impl::SetEmbeddedFileCallback(EkzEmbeddedFileCallback* pCallback)
{
    // Only the pointer is kept and the destructor leaves it alone, so the callback has to live as
    // long as a file may use it.
    mEmbeddedFileCallback = pCallback;
    if (mContext.mFile)
        mContext.mFile->SetEmbeddedFileCallback(pCallback);
}

// ---------------------------------------------------------------------------------------------
// Read options

bool EkzReaderEkz7_Impl::GetReadOptions(EkzIO* pIO, bool pParseFile)
{
    // The reader's own file is noted before the loan, which can put pIO in its place. The
    // comparison further down depends on this order.
    EkzIO* lOwn = mContext.mFile;
    const EkzReadFileLoan lLoan(mContext, pIO);
    if (!mContext.mFile)
    {
        mContext.mStatus.SetCode(EkzStatus::eFailure, kNotOpened);
        return false;
    }

    if (mHeaderDocumentInfo)
    {
        // The old copy goes only once the new one is whole: a copy that runs out of memory
        // leaves the reader as it was.
        EkzDocumentInfo* lInfo = EkzDocumentInfo::Create(&mContext.mManager, "");
        if (lInfo)
        {
            try
            {
                lInfo->Copy(*mHeaderDocumentInfo);
                lInfo->SetSceneThumbnail(mHeaderDocumentInfo->GetSceneThumbnail());
            }
            catch (...)
            {
                lInfo->Destroy();
                throw;
            }
        }
        // A pointer to the earlier scene information is no longer valid after this.
        if (mSceneInfo)
            mSceneInfo->Destroy();
        mSceneInfo = lInfo;
    }

    // Only the reader's own file keeps what its options pass read.
    const bool lOwnFile = mContext.mFile == lOwn;
    const EkzReadSectionRestore lSection(mContext.mFile);
    // With pParseFile false the result is false, although the scene information above has been
    // renewed.
    bool lResult = pParseFile;
    // -1 means that no section is open, so the main section is opened for this pass and closed
    // after it.
    if (mContext.mFile->ProjectGetCurrentSection() == -1)
    {
        lResult = false;
        // The section opens at its start and its close puts it back there: no rewind is needed.
        if (pParseFile && mContext.mFile->ProjectOpenMainSection())
        {
            ReadOptionsInMainSection(lOwnFile);
            mContext.mFile->ProjectCloseSection();
            lResult = true;
        }
        else if (pParseFile)
            ReportNoMainSection(mContext.mStatus, *mContext.mFile);
    }
    else if (pParseFile)
    {
        // An open section may be anywhere: the pass starts at its top and leaves it there.
        if (!(lOwnFile && mFileOptions.mKnown && mContext.Settings()))
            mContext.mFile->FieldReadResetPosition();
        // The rewind before this call is left out exactly when the remembered options will be
        // used, since then nothing is read from the section. Its condition must stay the same as
        // the one that opens ReadOptionsInMainSection.
        ReadOptionsInMainSection(lOwnFile);
        mContext.mFile->FieldReadResetPosition();
    }
    return lResult;
}

// Needs the main section to be open. pOwnFile says whether results may be remembered; those of a
// lent file must not be taken for those of the reader's own.
void EkzReaderEkz7_Impl::ReadOptionsInMainSection(bool pOwnFile)
{
    EkzIOSettings* lSettings = mContext.Settings();
    if (pOwnFile && mFileOptions.mKnown && lSettings)
    {
        // The same file gives the same options: they are given again without a second pass.
        lSettings->SetBoolProp(kPasswordEnableOption, mFileOptions.mPasswordProtected);
        lSettings->SetIntProp(kModelCountOption, mFileOptions.mModelCount);
        if (mFileOptions.mTemplate)
            lSettings->SetBoolProp(kTemplateOption, true);
        lSettings->SetIntProp(kDeviceCountOption, mFileOptions.mDeviceCount);
        // The list and the current take are emptied first, so a repeated call does not add the
        // same takes twice.
        EkzTakeRecord::Destroy(mTakeList);
        lSettings->SetStringProp(EkzTakeRecord::kCurrentTakeOption, "");
        for (const EkzTakeInfo& lTake : mFileOptions.mTakes)
        {
            // The copy has an owner until the list has taken it. If Add throws, the copy is freed;
            // after Add the pointer is released so that it is not deleted twice.
            std::unique_ptr<EkzTakeInfo, void (*)(EkzTakeInfo*)> lCopy(EkzNew<EkzTakeInfo>(lTake),
                                                                       &EkzDelete<EkzTakeInfo>);
            mTakeList.Add(lCopy.get());
            lCopy.release();
        }
        lSettings->SetStringProp(EkzTakeRecord::kCurrentTakeOption, mFileOptions.mCurrentTake);
        return;
    }
    if (lSettings)
    {
        const bool lPassword = mContext.mFile->IsPasswordProtected();
        lSettings->SetBoolProp(kPasswordEnableOption, lPassword);
        const int lModels = mContext.mFile->FieldGetInstanceCount("Model");
        lSettings->SetIntProp(kModelCountOption, lModels);
        // Text files do not tell ids from names by type, so there a value made of digits is taken
        // as an id and passed over. In a binary file the first text is the name, even if it reads
        // "123".
        const bool lBinary = mContext.mFile->IsBinary();
        bool lTemplate = false;
        for (int i = 0; i < lModels; ++i)
        {
            if (!mContext.mFile->FieldReadBegin("Model", i))
                continue;
            // The first text value is the name: ids come before it.
            EkzString lName;
            while (mContext.mFile->FieldReadGetRemain() > 0)
            {
                const bool lText = mContext.mFile->FieldReadGetType() == 'S';
                // A value that is no text is read as a number just to move past it; the comma
                // expression then yields null.
                const char* lValue =
                    lText ? mContext.mFile->FieldReadS() : (mContext.mFile->FieldReadLL(), nullptr);
                if (lValue && (lBinary || !IsNumberText(lValue)))
                {
                    lName = lValue;
                    break;
                }
            }
            mContext.mFile->FieldReadEnd();
            // What follows the last colon is compared, so "Model::~ekzexport~" matches. A name
            // without a colon is compared whole.
            const char* lLast = std::strrchr(lName.Buffer(), ':');
            if (std::strcmp(lLast ? lLast + 1 : lName.Buffer(), "~ekzexport~") == 0)
            {
                lSettings->SetBoolProp(kTemplateOption, true);
                lTemplate = true;
                // One such model is enough to mark the file as a template, so the rest are not
                // looked at.
                break;
            }
        }
        const int lDevices = mContext.mFile->FieldGetInstanceCount("Device");
        lSettings->SetIntProp(kDeviceCountOption, lDevices);
        if (pOwnFile)
        {
            mFileOptions.mPasswordProtected = lPassword;
            mFileOptions.mModelCount = lModels;
            mFileOptions.mTemplate = lTemplate;
            mFileOptions.mDeviceCount = lDevices;
        }
    }
    // The takes are read even without IO settings, as they go into the reader's own list.
    EkzTakeRecord::Read(mContext, mTakeList);
    // Without a tree the settings part was not read: a later pass with a tree reads the file.
    if (pOwnFile && lSettings)
    {
        mFileOptions.mTakes.clear();
        // Copies by value are kept, so destroying mTakeList later does not affect them.
        for (int i = 0; i < mTakeList.GetCount(); ++i)
            mFileOptions.mTakes.push_back(*mTakeList[i]);
        mFileOptions.mCurrentTake = lSettings->GetStringProp(EkzTakeRecord::kCurrentTakeOption, "");
        // Set last: if copying the takes throws on the first pass, the half-filled options are not
        // taken as known.
        mFileOptions.mKnown = true;
    }
}
