#include "ekzsdk/fileio/ekz/ekzio.h"

#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/base/ekztimecode.h"
#include "ekzsdk/core/base/ekzutils.h"
#include "ekzsdk/core/arch/ekzalloc.h"
#include "ekzsdk/fileio/ekz/ekzchainedfile.h"
#include "ekzsdk/fileio/ekz/internal/ekzioasciitext.h"
#include "ekzsdk/fileio/ekz/ekziofieldinstance.h"
#include "ekzsdk/fileio/ekz/ekziofieldlist.h"
#include "ekzsdk/fileio/ekz/ekziofieldzlib.h"
#include "ekzsdk/fileio/ekz/ekzioimpl.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include <zlib.h>

namespace
{
const char gsBinaryMagic[] = "Morvela EKZ Binary  ";
const char gsBinaryMagicOld[] = "Halvoran EKZ Binary ";
const int kMagicSize = 20;
const int kBinaryHeaderSize = 27;

// The versions a reader accepts, given version-7 support where needed.
const int gsAcceptedVersions[] = {2000, 2001, 3000, 3001, 4000, 4001, 4050, 5000, 5800, 6000,
                                  6100, 7000, 7099, 7100, 7200, 7300, 7400, 7500, 7600, 7700};

struct VersionName
{
    const char* mName;
    int mNumber;
};

const VersionName gsVersionNames[] = {
    {"EKZ202000", 202000},      {"EKZ201900", 201900}, {"EKZ201800", 201800},    {"EKZ201600", 201600},
    {"EKZ201400", 201400},      {"EKZ201300", 201300}, {"EKZ201200", 201200},    {"EKZ201100", 201100},
    {"EKZ201000", 201000},      {"EKZ200900", 200900}, {"EKZ200611", 200611},    {"EKZ200608", 200608},
    {"EKZ200602_KS75", 200602}, {"EKZ60_KS60", 6000},  {"EKZ200508_KS70", 2005},
};

bool IsAcceptedVersion(int pVersion)
{
    for (int lVersion : gsAcceptedVersions)
        if (lVersion == pVersion)
            return true;
    return false;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Header information

EkzIODefaultRenderResolution::EkzIODefaultRenderResolution()
{
    Reset();
}

void EkzIODefaultRenderResolution::Reset()
{
    mIsOK = false;
    mCameraName = "";
    mResolutionMode = "";
    mResolutionW = 0.0;
    mResolutionH = 0.0;
}

EkzIOFileHeaderInfo::EkzIOFileHeaderInfo()
{
    // The constructor's call is not virtual: a derived class resets its own fields itself.
    EkzIOFileHeaderInfo::Reset();
}

EkzIOFileHeaderInfo::~EkzIOFileHeaderInfo() {}

void EkzIOFileHeaderInfo::Reset()
{
    mDefaultRenderResolution.Reset();
    mFileVersion = 0;
    mCreationTimeStampPresent = false;
    mCreationTimeStamp = EkzLocalTime();
    mCreator = "";
    mIOPlugin = false;
    mPLE = false;
}

bool EkzIOFileHeaderInfo::ReadExtendedHeaderInformation(EkzIO*)
{
    return true;
}

// ---------------------------------------------------------------------------------------------
// Free functions

int ValidateFileVersion(int pVersion)
{
    switch (pVersion)
    {
    case 5800:
    case 6100:
    case 7100:
    case 7200:
    case 7300:
    case 7400:
    case 7500:
    case 7600:
    case 7700:
        return pVersion;
    case 7000:
    case 7099:
        return 7100;
    default:
        return 7700;
    }
}

int EkzFileVersionStrToInt(const char* pVersion)
{
    if (!pVersion)
        return -1;
    for (const VersionName& lName : gsVersionNames)
        if (std::strcmp(lName.mName, pVersion) == 0)
            return lName.mNumber;
    return -1;
}

EkzString FileCreator(bool pWithBuild)
{
    EkzString lCreator("EKZ SDK/EKZ Plugins");
    lCreator += " version ";
    lCreator += "2020.3.7";
    if (pWithBuild)
    {
        lCreator += " build=";
        lCreator += "0";
    }
    return lCreator;
}

// ---------------------------------------------------------------------------------------------
// Construction

EkzIO::EkzIO(BinaryType pBinaryType, EkzStatus& pStatus)
    : mBinaryType(pBinaryType == BinaryNormal ? BinaryNormal : BinaryLarge), mStatus(pStatus), mImpl(nullptr),
      mBaseStream(nullptr), mTopStream(nullptr), mSectionFieldList(nullptr), mCurrentReadLevel(nullptr),
      mCachedMainSection(nullptr), mMainSectionCached(false), mCurrentSection(-1), mSectionMode(0),
      mEmbedded(false), mBinary(false), mByteSwap(false), mEncrypted(false), mCacheSize(8),
      mEkz7Support(false), mASCIILineWidth(120), mCompressArrays(false), mCompressMinimumSize(1024),
      mCompressLevel(3), mTCDefinition(EkzTCGetDefinition()), mFileVersion(7700), mAccess(0),
      mReader(nullptr), mWriter(nullptr), mXRefManager(nullptr), mPasswordProtected(false),
      mEmbeddedFiles(20), mLoadedEmbeddedFile(false), mBeforeVersion6(false), mEmbeddedFileCallback(nullptr),
      mWriteValueCounter(0), mASCIIContinuationIndent(4)
{
    mStatus.Clear();
    mImpl = EkzIOInternalImpl::Create(mBinaryType);
    mImpl->SetStatus(&mStatus);
    ProjectClear();
}

EkzIO::~EkzIO()
{
    ProjectClose();
    EkzDelete(mImpl);
}

EkzIO* EkzIO::Create(BinaryType pBinaryType, EkzStatus& pStatus)
{
    return EkzNew<EkzIO>(pBinaryType, pStatus);
}

void EkzIO::Ekz7Support(bool pSupport)
{
    mEkz7Support = pSupport;
    mASCIILineWidth = pSupport ? 256 : 120;
    if (mImpl)
        mImpl->SetASCIILineWidth(mASCIILineWidth);
}

void EkzIO::GetMemoryFileInfo(void** pMemPtr, size_t& pSize) const
{
    pSize = 0;
    if (pMemPtr)
        *pMemPtr = nullptr;
    if (mTopStream)
        mTopStream->GetMemoryFileInfo(pMemPtr, pSize);
}

void EkzIO::ProjectConvertVersionNumber(int pVersion, int& pMajor, int& pMinor, int& pRevision)
{
    pMajor = pVersion / 1000;
    pMinor = (pVersion % 1000) / 100;
    pRevision = pVersion % 100;
}

// ---------------------------------------------------------------------------------------------
// Clearing and resetting

void EkzIO::DeleteTopStream()
{
    if (mImpl)
        mImpl->SetStream(nullptr);
    if (mTopStream)
        EkzDelete(mTopStream);
    mTopStream = nullptr;
    mBaseStream = nullptr;
}

void EkzIO::DeleteFieldLists(bool pWithCachedMainSection)
{
    // A list deletes its children with it; the cached main section outlives its closing.
    if (mSectionFieldList && mSectionFieldList != mCachedMainSection)
        EkzDelete(mSectionFieldList);
    else if (mSectionFieldList)
        mSectionFieldList->ResetPosition();
    mSectionFieldList = nullptr;
    mCurrentReadLevel = nullptr;
    if (pWithCachedMainSection && mCachedMainSection)
    {
        EkzDelete(mCachedMainSection);
        mCachedMainSection = nullptr;
    }
}

void EkzIO::ProjectClearSection()
{
    DeleteFieldLists(false);
    mCurrentSection = -1;
    mSectionMode = 0;
    mPasswordProtected = false;
    mStoredPassword = "";
    mWriteValueCounter = 0;
    mASCIIContinuationIndent = 4;
    if (mImpl)
        mImpl->ResetWriteCounters();
}

void EkzIO::ProjectClear()
{
    mEmbedded = false;
    mBinary = false;
    mByteSwap = false;
    mEncrypted = false;
    mFileVersion = 7700;
    mAccess = 0;
    // The lists read from the stream: gone before it.
    DeleteFieldLists(true);
    DeleteTopStream();
    mFolder = "";
    mPath = "";
    mFileName = "";
    mFullName = "";
    mResultText = "";
    mExtractionFolder = "";
    mSectionOffsets.Clear();
    mSectionVersions.Clear();
    mEmbeddedFiles.Clear();
    ProjectClearSection();
    mMainSectionCached = false;
    mLoadedEmbeddedFile = false;
}

void EkzIO::ProjectReset()
{
    ProjectClose();
    mBaseStream = EkzNew<EkzChainedFile>(0, nullptr, 0, true);
    mTopStream = mBaseStream;
    SyncRecordLayer();
    mLoadedEmbeddedFile = false;
}

bool EkzIO::ProjectClose(void** pMemPtr, size_t* pSize)
{
    if (mTopStream && mTopStream->IsOpen())
    {
        ProjectCloseSection();
        if (pMemPtr && pSize)
            mTopStream->GetMemoryFileInfo(pMemPtr, *pSize);
        mTopStream->Close();
    }
    ProjectClear();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Stubs of the later layers, with neutral results

bool EkzIO::WritePassword(const char*)
{
    return false;
}

bool EkzIO::CheckPassword(const char*)
{
    return !mPasswordProtected;
}

void EkzIO::BinaryReadSectionPassword()
{
    mPasswordProtected = false;
    mStoredPassword = "";
}

bool EkzIO::CheckCRC()
{
    if (mAccess == 1 || !mBaseStream || !mBaseStream->IsOpen())
        return true;
    if (mBinary && mEncrypted)
    {
        EkzCRCFile lCrc(0, mBaseStream, EkzChainedFile::eModeReading, false);
        const bool lResult = lCrc.CheckCrc();
        if (!lResult)
            mStatus.SetCode(EkzStatus::eFailure, "CRC check failed");
        return lResult;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Creating

bool EkzIO::ProjectCreate(const char* pName, EkzWriter* pWriter, bool pBinary, bool pEncrypted,
                          EkzIOFileHeaderInfo* pFileHeaderInfo)
{
    if (!ProjectCreateEmpty(pName, pWriter, pFileHeaderInfo ? pFileHeaderInfo->mFileVersion : 0, pBinary,
                            pEncrypted))
        return false;
    return ProjectWriteHeader(pFileHeaderInfo);
}

bool EkzIO::ProjectCreate(EkzStream* pStream, void* pStreamData, EkzWriter* pWriter, bool pBinary,
                          bool pEncrypted, EkzIOFileHeaderInfo* pFileHeaderInfo)
{
    if (!ProjectCreateEmpty(pStream, pStreamData, pWriter,
                            pFileHeaderInfo ? pFileHeaderInfo->mFileVersion : 0, pBinary, pEncrypted))
        return false;
    return ProjectWriteHeader(pFileHeaderInfo);
}

bool EkzIO::ProjectCreate(void* pMemPtr, size_t pSize, EkzWriter* pWriter, bool pBinary, bool pEncrypted,
                          EkzIOFileHeaderInfo* pFileHeaderInfo)
{
    ProjectReset();
    EkzGetCurrentLocalTime(mCreationTime);
    mBinary = pBinary;
    mEncrypted = pBinary && pEncrypted;
    if (pFileHeaderInfo)
    {
        pFileHeaderInfo->mFileVersion = ValidateFileVersion(pFileHeaderInfo->mFileVersion);
        mFileVersion = pFileHeaderInfo->mFileVersion;
    }
    mReader = nullptr;
    mWriter = pWriter;
    mAccess = 1;
    if (mEncrypted)
        mCacheSize = 0;
    if (!mTopStream->Open(pMemPtr, pSize) || !mTopStream->IsOpen())
    {
        mStatus.SetCode(EkzStatus::eFailure, "Unable to create file '%s'", mFullName.Buffer());
        return false;
    }
    return ProjectWriteHeader(pFileHeaderInfo);
}

bool EkzIO::ProjectCreateEmpty(const char* pName, EkzWriter* pWriter, int pVersion, bool pBinary,
                               bool pEncrypted)
{
    ProjectReset();
    EkzGetCurrentLocalTime(mCreationTime);
    mBinary = pBinary;
    mEncrypted = pBinary && pEncrypted;

    EkzString lPath(pName ? pName : "");
    const EkzString lExtension = EkzPathUtils::GetExtensionName(lPath.Buffer());
    if (lExtension.CompareNoCase("ekz") != 0 && lExtension.CompareNoCase("tmp") != 0)
        lPath += ".ekz";
    mPath = lPath;
    mFullName = lPath;
    mFolder = EkzPathUtils::GetFolderName(lPath.Buffer());
    mFileName = EkzPathUtils::GetFileName(pName ? pName : "", true);
    mFileVersion = ValidateFileVersion(pVersion);
    mReader = nullptr;
    mWriter = pWriter;

    // An empty name names no file: nothing is deleted or created for it.
    const bool lHasName = pName && pName[0] != '\0';
    if (lHasName)
    {
        std::remove(lPath.Buffer());
        // A legacy data folder of an earlier save does not survive. Only the folder named after
        // this very file goes: a ".ekz" elsewhere in the path names someone else's folder.
        const int lLen = static_cast<int>(lPath.GetLen());
        if (lLen > 4 && std::strcmp(lPath.Buffer() + lLen - 4, ".ekz") == 0)
        {
            const EkzString lDataFolder = EkzString(lPath.Buffer(), static_cast<size_t>(lLen - 4)) + ".ekd";
            if (EkzPathUtils::Exist(lDataFolder.Buffer()))
                EkzPathUtils::Delete(lDataFolder.Buffer());
        }
    }

    mAccess = 1;
    if (mEncrypted)
        mCacheSize = 0;
    if (!lHasName || !mTopStream->Open(lPath.Buffer(), EkzFile::eCreateReadWrite, mBinary, mCacheSize) ||
        !mTopStream->IsOpen())
    {
        mStatus.SetCode(EkzStatus::eFailure, "Unable to create file '%s'", mFullName.Buffer());
        return false;
    }
    return true;
}

bool EkzIO::ProjectCreateEmpty(EkzStream* pStream, void* pStreamData, EkzWriter* pWriter, int pVersion,
                               bool pBinary, bool pEncrypted)
{
    ProjectReset();
    EkzGetCurrentLocalTime(mCreationTime);
    mBinary = pBinary;
    mEncrypted = pBinary && pEncrypted;
    mFileVersion = ValidateFileVersion(pVersion);
    mReader = nullptr;
    mWriter = pWriter;
    mAccess = 1;
    if (mEncrypted)
        mCacheSize = 0;
    if (!pStream || !mTopStream->Open(pStream, pStreamData, mBinary ? "w+b" : "w+t") || !mTopStream->IsOpen())
    {
        mStatus.SetCode(EkzStatus::eFailure, "Unable to create file '%s'", mFullName.Buffer());
        return false;
    }
    return true;
}

bool EkzIO::ProjectCreateDirect(const char* pName, EkzWriter* pWriter, bool pBinary, bool pEncrypted,
                                EkzIOFileHeaderInfo* pFileHeaderInfo)
{
    ProjectReset();
    mBinary = pBinary;
    mEncrypted = pBinary && pEncrypted;
    if (pFileHeaderInfo)
    {
        pFileHeaderInfo->mFileVersion = ValidateFileVersion(pFileHeaderInfo->mFileVersion);
        mFileVersion = pFileHeaderInfo->mFileVersion;
    }
    const char* lName = pName ? pName : "";
    mPath = lName;
    mFolder = EkzPathUtils::GetFolderName(lName);
    mFileName = EkzPathUtils::GetFileName(lName, true);
    mFullName = EkzPathUtils::Bind(mFolder.Buffer(), mFileName.Buffer());
    mReader = nullptr;
    mWriter = pWriter;
    mAccess = 1;
    if (mEncrypted)
        mCacheSize = 0;
    if (lName[0] == '\0' || !mTopStream->Open(lName, EkzFile::eCreateReadWrite, mBinary, mCacheSize) ||
        !mTopStream->IsOpen())
    {
        mStatus.SetCode(EkzStatus::eFailure, "Unable to create file '%s'", mFullName.Buffer());
        return false;
    }
    return ProjectWriteHeader(pFileHeaderInfo);
}

// ---------------------------------------------------------------------------------------------
// Opening

void EkzIO::SetNamesFromPath(const char* pFullName)
{
    mFullName = pFullName;
    mFolder = EkzPathUtils::GetFolderName(mFullName.Buffer());
    mFileName = EkzPathUtils::GetFileName(mFullName.Buffer(), true);
}

bool EkzIO::ProjectOpen(const char* pName, EkzReader* pReader, bool pCheckCRC, bool pOpenMainSection,
                        EkzIOFileHeaderInfo* pFileHeaderInfo)
{
    ProjectReset();
    mPath = pName ? pName : "";
    mFolder = GetDataDirectory(false);
    mReader = pReader;
    mWriter = nullptr;
    if (mFolder.IsEmpty())
    {
        if (!mPath.IsEmpty())
            mTopStream->Open(mPath.Buffer(), EkzFile::eReadOnly, true, mCacheSize);
        mAccess = 0;
        SetNamesFromPath(mPath.Buffer());
    }
    else
    {
        mFileName = "Project";
        mFullName = EkzPathUtils::Bind(mFolder.Buffer(), "Project");
        EkzString lTried = mFullName + ".txt";
        if (!mTopStream->Open(lTried.Buffer(), EkzFile::eReadOnly, true, mCacheSize) || !mTopStream->IsOpen())
        {
            lTried = mFullName + ".bin";
            mTopStream->Open(lTried.Buffer(), EkzFile::eReadOnly, true, mCacheSize);
        }
        mAccess = 0;
        mFullName = lTried;
    }
    if (!mTopStream->IsOpen())
    {
        mStatus.SetCode(EkzStatus::eFailure, "Unable to open file '%s'", mFullName.Buffer());
        return false;
    }
    if (!ProjectReadHeader(true, pCheckCRC, pOpenMainSection, pFileHeaderInfo))
    {
        mTopStream->Close();
        return false;
    }
    return true;
}

bool EkzIO::ProjectOpen(EkzFile* pFile, EkzReader* pReader, bool pCheckCRC, bool pOpenMainSection,
                        EkzIOFileHeaderInfo* pFileHeaderInfo)
{
    ProjectReset();
    mReader = pReader;
    mWriter = nullptr;
    if (!pFile || !pFile->IsOpen())
    {
        mStatus.SetCode(EkzStatus::eFailure, "Unable to open file '%s'", mFullName.Buffer());
        return false;
    }
    mPath = pFile->GetFilePathName();
    mFolder = GetDataDirectory(false);
    switch (pFile->GetFileMode())
    {
    case EkzFile::eReadOnly:
        mAccess = 0;
        break;
    case EkzFile::eCreateWriteOnly:
    case EkzFile::eCreateAppend:
        mAccess = 1;
        break;
    case EkzFile::eCreateReadWrite:
        mAccess = 2;
        break;
    default:
        mStatus.SetCode(EkzStatus::eFailure, "%s", "");
        return false;
    }
    mTopStream->Open(pFile);
    SetNamesFromPath(mPath.Buffer());
    if (!mTopStream->IsOpen())
    {
        mStatus.SetCode(EkzStatus::eFailure, "Unable to open file '%s'", mFullName.Buffer());
        return false;
    }
    if (!ProjectReadHeader(true, pCheckCRC, pOpenMainSection, pFileHeaderInfo))
    {
        mTopStream->Close();
        return false;
    }
    return true;
}

bool EkzIO::ProjectOpen(EkzStream* pStream, void* pStreamData, EkzReader* pReader, bool pCheckCRC,
                        bool pOpenMainSection, EkzIOFileHeaderInfo* pFileHeaderInfo)
{
    ProjectReset();
    mReader = pReader;
    mWriter = nullptr;
    mAccess = 0;
    if (pStream)
        mTopStream->Open(pStream, pStreamData, "rb");
    if (!mTopStream->IsOpen())
    {
        mStatus.SetCode(EkzStatus::eFailure, "Unable to open stream %llx with data %llx",
                        static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(pStream)),
                        static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(pStreamData)));
        return false;
    }
    if (!ProjectReadHeader(true, pCheckCRC, pOpenMainSection, pFileHeaderInfo))
    {
        mTopStream->Close();
        return false;
    }
    return true;
}

bool EkzIO::ProjectOpen(void* pMemPtr, size_t pSize, EkzReader* pReader, bool pCheckCRC,
                        bool pOpenMainSection, EkzIOFileHeaderInfo* pFileHeaderInfo)
{
    ProjectReset();
    mReader = pReader;
    mWriter = nullptr;
    mFolder = GetDataDirectory(false);
    mAccess = 2;
    if (pMemPtr)
        mTopStream->Open(pMemPtr, pSize);
    if (!mTopStream->IsOpen())
    {
        mStatus.SetCode(EkzStatus::eFailure, "Unable to open file '%s'", mFullName.Buffer());
        return false;
    }
    if (!ProjectReadHeader(true, pCheckCRC, pOpenMainSection, pFileHeaderInfo))
    {
        mTopStream->Close();
        return false;
    }
    return true;
}

bool EkzIO::ProjectOpenDirect(const char* pName, EkzReader* pReader, bool pCheckCRC, bool pOpenMainSection,
                              EkzIOFileHeaderInfo* pFileHeaderInfo)
{
    ProjectReset();
    const char* lName = pName ? pName : "";
    mPath = lName;
    mFolder = EkzPathUtils::GetFolderName(lName);
    mFileName = EkzPathUtils::GetFileName(lName, true);
    mFullName = EkzPathUtils::Bind(mFolder.Buffer(), mFileName.Buffer());
    mReader = pReader;
    mWriter = nullptr;
    mAccess = 0;
    if (lName[0] != '\0')
        mTopStream->Open(lName, EkzFile::eReadOnly, true, mCacheSize);
    if (!mTopStream->IsOpen())
    {
        mStatus.SetCode(EkzStatus::eFailure, "Unable to open file '%s'", mFullName.Buffer());
        return false;
    }
    if (!ProjectReadHeader(false, pCheckCRC, pOpenMainSection, pFileHeaderInfo))
    {
        mTopStream->Close();
        return false;
    }
    return true;
}

bool EkzIO::ProjectReadHeader(bool pStrictHeader, bool pCheckCRC, bool pOpenMainSection,
                              EkzIOFileHeaderInfo* pFileHeaderInfo)
{
    if (!mTopStream || !mTopStream->IsOpen())
        return false;
    if (pFileHeaderInfo)
    {
        pFileHeaderInfo->mCreationTimeStampPresent = false;
        pFileHeaderInfo->mDefaultRenderResolution.mIsOK = false;
    }

    if (BinaryReadHeader())
        mBinary = true;
    else if (ASCIIReadHeader())
        mBinary = false;
    else if (pStrictHeader)
    {
        mStatus.SetCode(EkzStatus::eFailure, "File is corrupted: '%s'", mFileName.Buffer());
        return false;
    }
    else
    {
        mFileVersion = 1000;
        mBinary = false;
    }
    SyncRecordLayer();

    // A mismatch is quiet so that the caller can retry with the other record form.
    if (mFileVersion <= 7400 && mBinaryType != BinaryNormal)
        return false;
    if (mFileVersion >= 7500 && mBinaryType != BinaryLarge)
        return false;

    mEmbedded = mFileVersion > 1999;

    const int lHeaderVersion = mFileVersion;
    EkzInt64 lBodyPosition = mTopStream->Tell();
    if (!ProjectReadExtendedHeader(lBodyPosition, pFileHeaderInfo))
        return false;
    // A binary header carries 3000 for every version below 6000 written, so 5800 is told
    // by the header extension alone.
    const bool lBinary5800 = mBinary && lHeaderVersion == 3000 && mFileVersion == 5800;
    if (mFileVersion != lHeaderVersion && !lBinary5800)
        return false;
    mTopStream->Seek(lBodyPosition);

    if (!(mFileVersion <= 7999 && (mEkz7Support || mFileVersion < 7000) && IsAcceptedVersion(mFileVersion)))
    {
        int lMajor = 0;
        int lMinor = 0;
        int lRevision = 0;
        ProjectConvertVersionNumber(mFileVersion, lMajor, lMinor, lRevision);
        mStatus.SetCode(EkzStatus::eInvalidFileVersion,
                        "EKZ file version %d.%d.%d is not supported in this product", lMajor, lMinor,
                        lRevision);
        mSectionOffsets.Clear();
        mSectionVersions.Clear();
        mSectionVersions.Add(mFileVersion);
        return false;
    }

    if (mEncrypted)
    {
        if (pCheckCRC && !CheckCRC())
            return false;
        EkzUInt8 lKey[16];
        if (!ReadEncryptionKey(lKey))
        {
            if (!mStatus.Error())
                mStatus.SetCode(EkzStatus::eFailure, "Encryption type is not supported");
            return false;
        }
    }

    if (mBinary)
        BinaryReadSectionPosition();
    else
        ASCIIReadSectionPosition();

    if (pOpenMainSection)
        return ProjectOpenSection(0);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Sections

int EkzIO::ProjectGetCurrentSectionVersion() const
{
    return ProjectGetSectionVersion(mCurrentSection);
}

int EkzIO::ProjectGetExtensionSectionCount() const
{
    const int lCount = mSectionOffsets.GetCount() - 1;
    return lCount < 0 ? 0 : lCount;
}

int EkzIO::ProjectGetSectionVersion(int pSection) const
{
    if (pSection < 0 || pSection >= mSectionVersions.GetCount())
        return 0;
    return mSectionVersions[pSection];
}

bool EkzIO::ProjectOpenMainSection()
{
    return ProjectOpenSection(0);
}

bool EkzIO::ProjectOpenExtensionSection(int pExtensionSectionIndex)
{
    // A negative index names no extension section (it would otherwise reach the main section).
    const bool lValid = pExtensionSectionIndex >= 0 && pExtensionSectionIndex < 0x7FFFFFFF;
    return ProjectOpenSection(lValid ? pExtensionSectionIndex + 1 : -1);
}

bool EkzIO::ProjectOpenSection(int pSection)
{
    if (mCurrentSection != -1)
        return false;
    if (pSection < 0 || pSection >= mSectionOffsets.GetCount() || !mTopStream || !mTopStream->IsOpen())
    {
        mStatus.SetCode(EkzStatus::eFailure);
        return false;
    }
    mCurrentSection = pSection;
    if (pSection == 0 && mMainSectionCached)
        mSectionFieldList = mCachedMainSection;
    else
    {
        bool lParsed = true;
        if (mBinary)
        {
            lParsed = ParseSectionLevel(mSectionOffsets[pSection]) && BinaryReadSectionHeader();
        }
        else
            lParsed = ASCIIParseSectionLevel(mSectionOffsets[pSection]);
        if (!lParsed)
        {
            ProjectClearSection();
            mStatus.SetCode(EkzStatus::eInvalidFile, "File is corrupted: '%s'", mFileName.Buffer());
            return false;
        }
        if (pSection == 0)
        {
            mMainSectionCached = true;
            mCachedMainSection = mSectionFieldList;
        }
    }
    if (mSectionFieldList)
        mSectionFieldList->ResetPosition();
    mCurrentReadLevel = mSectionFieldList;
    if (mBinary)
        BinaryReadSectionPassword();
    mSectionMode = 0;
    return true;
}

bool EkzIO::ParseSectionLevel(EkzInt64 pStart)
{
    EkzIOFieldList* lList = EkzNew<EkzIOFieldList>(mTopStream, pStart, true, mByteSwap, mBinaryType);
    if (!lList->Parse())
    {
        EkzDelete(lList);
        return false;
    }
    // The section owns the list from here on, also when the envelope's check refuses it.
    mSectionFieldList = lList;
    // The footer's check is read from where the level ends.
    mTopStream->Seek(lList->GetEndPosition());
    return true;
}

bool EkzIO::ProjectCloseSection()
{
    if (mSectionMode == 1 && mBinary && mCurrentSection != -1 && mTopStream && mTopStream->IsOpen())
        FinishWrittenSection();
    ProjectClearSection();
    return true;
}

// ---------------------------------------------------------------------------------------------
// The record layer

void EkzIO::SyncRecordLayer()
{
    if (!mImpl)
        return;
    mImpl->SetStream(mTopStream);
    mImpl->SetStatus(&mStatus);
    mImpl->SetBinary(mBinary);
    mImpl->SetByteSwap(mByteSwap);
    mImpl->SetASCIILineWidth(mASCIILineWidth);
}

void EkzIO::RecordCloseTopLevel()
{
    if (!mImpl)
        return;
    SyncRecordLayer();
    mImpl->BinaryCloseFieldList();
}

// ---------------------------------------------------------------------------------------------
// The file envelope

bool EkzIO::ProjectWriteHeader(EkzIOFileHeaderInfo* pFileHeaderInfo)
{
    if (!ProjectWrite_BeginFileHeader())
        return false;
    ProjectWriteExtendedHeader(pFileHeaderInfo);
    return ProjectWrite_EndFileHeader();
}

bool EkzIO::ProjectWrite_BeginFileHeader()
{
    if (!mTopStream || !mTopStream->IsOpen())
    {
        mStatus.SetCode(EkzStatus::eFailure, "Unable to create file '%s'", mFullName.Buffer());
        return false;
    }
    SyncRecordLayer();
    if (mBinary)
        BinaryWriteHeader();
    else
        ASCIIWriteHeader();
    mSectionMode = 1;
    return true;
}

bool EkzIO::ProjectWrite_EndFileHeader()
{
    if (!mTopStream || !mTopStream->IsOpen())
    {
        mStatus.SetCode(EkzStatus::eFailure, "%s", "");
        return false;
    }
    if (mBinary && mEncrypted)
    {
        RecordCloseTopLevel();
        if (mImpl)
            mImpl->SetThisField(0, 0);
        // An encrypted body needs the key block and the encrypting stream: without them the
        // file is refused rather than written in clear under an encrypted name.
        EkzUInt8 lKey[16];
        if (!WriteEncryptionKey(lKey))
        {
            mStatus.SetCode(EkzStatus::eFailure, "Encryption type is not supported");
            return false;
        }
    }
    if (mTopStream->GetLastError() != 0)
    {
        mStatus.SetCode(EkzStatus::eFailure, "%s", "");
        return false;
    }
    mSectionOffsets.Add(mTopStream->Tell());
    mSectionVersions.Add(mFileVersion);
    mCurrentSection = mSectionOffsets.GetCount() - 1;
    ProjectWriteSectionHeader();
    return true;
}

void EkzIO::BinaryWriteHeader()
{
    EkzUInt8 lHeader[kBinaryHeaderSize];
    std::memcpy(lHeader, gsBinaryMagic, kMagicSize);
    lHeader[20] = 0x00;
    lHeader[21] = 0x1A;
    lHeader[22] = 0x00;
    const EkzUInt32 lVersion = static_cast<EkzUInt32>(mFileVersion < 6000 ? 3000 : mFileVersion);
    for (int i = 0; i < 4; ++i)
        lHeader[23 + i] = static_cast<EkzUInt8>(lVersion >> (8 * i));
    if (mTopStream->Write(lHeader, sizeof(lHeader)) != sizeof(lHeader) || mTopStream->GetLastError() != 0)
        mStatus.SetCode(EkzStatus::eFailure);
}

bool EkzIO::BinaryReadHeader()
{
    if (!mTopStream || !mTopStream->IsOpen())
        return false;
    const EkzInt64 lStart = mTopStream->Tell();
    EkzUInt8 lHeader[kBinaryHeaderSize];
    const size_t lRead = mTopStream->Read(lHeader, sizeof(lHeader));
    const bool lMagic = lRead == sizeof(lHeader) && lHeader[20] == 0x00 &&
                        (std::memcmp(lHeader, gsBinaryMagic, kMagicSize) == 0 ||
                         std::memcmp(lHeader, gsBinaryMagicOld, kMagicSize) == 0);
    if (!lMagic)
    {
        mTopStream->Seek(lStart);
        return false;
    }
    mByteSwap = lHeader[22] != 0;
    EkzUInt32 lVersion = 0;
    for (int i = 0; i < 4; ++i)
    {
        const int lShift = mByteSwap ? 8 * (3 - i) : 8 * i;
        lVersion |= static_cast<EkzUInt32>(lHeader[23 + i]) << lShift;
    }
    mFileVersion = static_cast<int>(lVersion);
    return true;
}

bool EkzIO::ASCIIReadSectionPosition()
{
    mSectionOffsets.Clear();
    mSectionVersions.Clear();
    mSectionOffsets.Add(mTopStream->Tell());
    mSectionVersions.Add(mFileVersion);
    return true;
}

bool EkzIO::WriteEncryptionKey(EkzUInt8* pKey)
{
    if (pKey)
        std::memset(pKey, 0, 16);
    return false;
}

bool EkzIO::ReadEncryptionKey(EkzUInt8* pKey)
{
    if (pKey)
        std::memset(pKey, 0, 16);
    return false;
}

// ---------------------------------------------------------------------------------------------
// The ASCII header line and comments

namespace
{
// A number in the header line longer than this cannot be a version; it is not handed to the
// C library's conversion, whose overflow is undefined.
bool HasLongDigitRun(const char* pLine)
{
    int lRun = 0;
    for (const char* p = pLine; *p; ++p)
    {
        lRun = (*p >= '0' && *p <= '9') ? lRun + 1 : 0;
        if (lRun > 18)
            return true;
    }
    return false;
}
} // namespace

bool EkzIO::ASCIIReadHeader()
{
    if (!mTopStream || !mTopStream->IsOpen())
        return false;
    const EkzInt64 lStart = mTopStream->Tell();
    char lLine[64];
    std::memset(lLine, 0, sizeof(lLine));
    const char* lRead = mTopStream->ReadString(lLine, static_cast<int>(sizeof(lLine)));
    mTopStream->Seek(lStart);
    if (!lRead)
        return false;
    lLine[sizeof(lLine) - 1] = '\0';
    if (HasLongDigitRun(lLine))
        return false;

    char lSemicolon = 0;
    char lWord[64] = {0};
    char lDot1 = 0;
    char lDot2 = '.';
    char lProject[64] = {0};
    char lFile[64] = {0};
    long long lMajor = 0;
    long long lMinor = 0;
    long long lRevision = 0;
    bool lOldForm = false;
    if (std::sscanf(lLine, "%c %63s %lld%c%lld%c%lld %63s %63s", &lSemicolon, lWord, &lMajor, &lDot1, &lMinor,
                    &lDot2, &lRevision, lProject, lFile) != 9)
    {
        lDot2 = '.';
        lRevision = 0;
        if (std::sscanf(lLine, "%c %63s %lld%c%lld %63s %63s", &lSemicolon, lWord, &lMajor, &lDot1, &lMinor,
                        lProject, lFile) != 7)
            return false;
        lOldForm = true;
    }
    if (lSemicolon != ';' || lDot1 != '.' || lDot2 != '.')
        return false;
    if (EkzString(lProject).CompareNoCase("project") != 0 || EkzString(lFile).CompareNoCase("file") != 0)
        return false;
    if (lMajor < 0 || lMinor < 0 || lMinor > 9 || lRevision < 0 || lRevision > 99)
        return false;

    if (lOldForm && std::strcmp(lWord, "Reelvat") == 0)
    {
        static const long long sOldVersions[][3] = {{1, 5, 1000}, {2, 7, 2001}, {3, 0, 3000},
                                                    {4, 0, 4000}, {4, 1, 4001}, {4, 5, 4050}};
        for (const auto& lOld : sOldVersions)
            if (lOld[0] == lMajor && lOld[1] == lMinor)
            {
                mFileVersion = static_cast<int>(lOld[2]);
                return true;
            }
    }
    const EkzUInt32 lVersion = static_cast<EkzUInt32>(lMajor % 4294966) * 1000u +
                               static_cast<EkzUInt32>(lMinor) * 100u + static_cast<EkzUInt32>(lRevision);
    mFileVersion = static_cast<int>(lVersion);
    return true;
}

void EkzIO::ASCIIWriteHeader()
{
    mSectionMode = 1;
    int lMajor = 0;
    int lMinor = 0;
    int lRevision = 0;
    ProjectConvertVersionNumber(mFileVersion, lMajor, lMinor, lRevision);
    char lLine[96];
    std::snprintf(lLine, sizeof(lLine), " EKZ %d.%d.%d project file", lMajor, lMinor, lRevision);
    WriteComments(lLine);
    WriteComments(" ----------------------------------------------------");
    WriteComments("");
    mSectionMode = 0;
}

void EkzIO::WriteComments(const char* pText)
{
    if (mStatus.Error())
        return;
    if (!mTopStream || !mTopStream->IsOpen())
    {
        mStatus.SetCode(EkzStatus::eFailure, "File not opened");
        return;
    }
    if (mBinary)
        return;
    const int lDepth = mImpl ? mImpl->GetASCIIDepth() : 0;
    for (int i = 0; i < lDepth; ++i)
        mTopStream->Write("\t", 1);
    if (pText && pText[0] != '\0')
    {
        mTopStream->Write(";", 1);
        mTopStream->Write(pText, std::strlen(pText));
    }
    mTopStream->Write("\n", 1);
    if (mTopStream->GetLastError() != 0)
        mStatus.SetCode(EkzStatus::eFailure);
}

// ---------------------------------------------------------------------------------------------
// Field writing

namespace
{
const char* const kFieldNotOpened = "Write field error : Field not opened";
const char* const kFieldNotClosed = "Begin Field error: last field not closed";
const char* const kNullValue = "Write field error : NULL value";
const char* const kNegativeRawSize = "Write field error : Negative raw data size";
const char* const kRawTooLarge = "Raw data size too large for current file mode";
const char* const kNegativeCount = "Write Array Count : negative count";
const char* const kNullArray = "Write Field Error : NULL pointer received";
const char* const kNoArrays =
    "Write field error : Arrays are not supported in EKZ files versions prior to 7.0";
const char* const kEntrySize = "Write Array Error : Size must be at least one";
const char* const kNegativeStride = "Write Array Error : Negative stride";
const char* const kTooManyEntries = "Write Array Error : Attempt to write too many entries in the array";
const char* const kCompressorFailed = "Error writing compressed array data";
const char* const kCompressorStart = "Unable to initialize array compressor";
const char* const kWriteError = "Write error";

const long long kMaxArrayElements = 0x40000000ll;
const int kMaxASCIIRaw7 = 2688;
const int kMaxASCIIRaw = 762;
// Byte-reversed elements are compressed this many at a time.
const int kSwapBatch = 1024;

// The three characters that ASCII strings and characters carry as escapes.
const char* EscapeOf(char pChar)
{
    switch (pChar)
    {
    case '"':
        return "&quot;";
    case '\n':
        return "&lf;";
    case '\r':
        return "&cr;";
    default:
        return nullptr;
    }
}

// The ASCII text of a real value: its separator when it is a later value, then the shortest
// text that reads back to the same bits.
template <typename T> int RealText(T pValue, bool pLater, char* pOut)
{
    int lLength = 0;
    if (pLater)
        pOut[lLength++] = ',';
    return lLength + EkzIOFormatNumber(pValue, pOut + lLength);
}

void ReverseBytes(unsigned char* pBytes, int pWidth)
{
    for (int i = 0, j = pWidth - 1; i < j; ++i, --j)
    {
        const unsigned char lByte = pBytes[i];
        pBytes[i] = pBytes[j];
        pBytes[j] = lByte;
    }
}

// Collects a compressed stream in one block sized for the worst case, so no byte is copied twice.
class ArrayStreamConsumer : public EkzIOFieldZlibConsumer
{
public:
    explicit ArrayStreamConsumer(size_t pCapacity)
        : mData(static_cast<char*>(EkzMalloc(pCapacity > 0 ? pCapacity : 1))), mCapacity(pCapacity)
    {
    }
    ~ArrayStreamConsumer() override { EkzFree(mData); }
    ArrayStreamConsumer(const ArrayStreamConsumer&) = delete;
    ArrayStreamConsumer& operator=(const ArrayStreamConsumer&) = delete;

    EkzInt64 Write(const void* pBuffer, EkzInt64 pLength) override
    {
        if (!pBuffer || pLength <= 0)
            return 0;
        const size_t lLength = static_cast<size_t>(pLength);
        if (lLength > mCapacity - mFill)
        {
            size_t lGrown = mCapacity + mCapacity / 2;
            if (lGrown < mFill + lLength)
                lGrown = mFill + lLength;
            mData = static_cast<char*>(EkzRealloc(mData, lGrown));
            mCapacity = lGrown;
        }
        std::memcpy(mData + mFill, pBuffer, lLength);
        mFill += lLength;
        return pLength;
    }
    const char* GetData() const { return mData; }
    size_t GetFill() const { return mFill; }

private:
    char* mData;
    size_t mCapacity;
    size_t mFill = 0;
};
} // namespace

bool EkzIO::CanWrite() const
{
    return !mStatus.Error() && mTopStream && mTopStream->IsOpen() && mImpl;
}

bool EkzIO::CanWriteValue()
{
    if (!CanWrite())
        return false;
    if (mWriteValueCounter == 0)
    {
        mStatus.SetCode(EkzStatus::eInvalidParameter, "%s", kFieldNotOpened);
        return false;
    }
    return true;
}

void EkzIO::AfterIntegralWrite(bool pWritten)
{
    // The record layer reports a stream failure without a message; integers name it.
    if (!pWritten && mStatus.GetCode() == EkzStatus::eFailure)
    {
        EkzStatus lPlain;
        lPlain.SetCode(EkzStatus::eFailure);
        if (std::strcmp(mStatus.GetErrorString(), lPlain.GetErrorString()) == 0)
            mStatus.SetCode(EkzStatus::eFailure, "%s", kWriteError);
    }
    AfterWrite(pWritten);
}

void EkzIO::AfterWrite(bool pWritten)
{
    if (!pWritten && !mStatus.Error())
        mStatus.SetCode(EkzStatus::eFailure);
    if (pWritten)
        ++mWriteValueCounter;
}

EkzString EkzIO::SetToValidFieldName(const char* pName) const
{
    const char* lName = pName ? pName : "";
    const size_t lLength = std::strlen(lName);
    // A bare empty name would hand the field's values to the field before it.
    if (lLength == 0)
        return EkzString("\"\"");
    const bool lOpens = lName[0] == '"';
    const bool lCloses = lLength > 1 && lName[lLength - 1] == '"';
    if (lOpens && lCloses)
        return EkzString(lName);
    if (lOpens)
        return EkzString(lName) + "\"";
    if (lName[lLength - 1] == '"')
        return EkzString("\"") + lName;
    // Braces too: unquoted, they would open or close a block.
    if (std::strpbrk(lName, "@:;, \t\n\r{}"))
        return EkzString("\"") + lName + "\"";
    return EkzString(lName);
}

void EkzIO::ASCIIWriteText(const char* pText, size_t pLength)
{
    if (pLength > 0 && mTopStream->Write(pText, pLength) != pLength)
        mStatus.SetCode(EkzStatus::eFailure);
}

void EkzIO::ASCIIWriteValueText(const char* pText, size_t pLength, int pColumns)
{
    ASCIIWriteText(pText, pLength);
    int lColumn = mImpl->GetASCIIColumn() + pColumns;
    if (lColumn > mASCIILineWidth)
    {
        ASCIIWriteText("\n", 1);
        for (int i = 0; i < mASCIIContinuationIndent; ++i)
            ASCIIWriteText(" ", 1);
        lColumn = mASCIIContinuationIndent;
    }
    mImpl->SetASCIIColumn(lColumn);
}

void EkzIO::FieldWriteBegin(const char* pFieldName)
{
    if (!CanWrite())
        return;
    if (mWriteValueCounter != 0)
    {
        mStatus.SetCode(EkzStatus::eFailure, "%s", kFieldNotClosed);
        mWriteValueCounter = 1;
        return;
    }
    SyncRecordLayer();
    if (mBinary)
    {
        if (!mImpl->FieldWriteBegin(pFieldName))
        {
            if (!mStatus.Error())
                mStatus.SetCode(EkzStatus::eFailure);
            return;
        }
    }
    else
    {
        const int lDepth = mImpl->GetASCIIDepth();
        ASCIIWriteIndent(0);
        const EkzString lName = SetToValidFieldName(pFieldName);
        ASCIIWriteText(lName.Buffer(), lName.GetLen());
        ASCIIWriteText(": ", 2);
        mASCIIContinuationIndent = lDepth * lDepth + 4;
        mImpl->SetASCIIColumn(mASCIIContinuationIndent);
        mImpl->SetFieldValueCount(0);
    }
    mWriteValueCounter = 1;
}

void EkzIO::FieldWriteEnd()
{
    if (!CanWrite())
        return;
    mWriteValueCounter = 0;
    if (!mBinary)
        ASCIIWriteText("\n", 1);
}

void EkzIO::FieldWriteBlockBegin()
{
    if (!CanWriteValue())
        return;
    if (mBinary)
    {
        if (!mImpl->BinaryBlockBegin())
            return;
    }
    else
        ASCIIWriteText(" {\n", 3);
    mImpl->SetASCIIDepth(mImpl->GetASCIIDepth() + 1);
    mWriteValueCounter = 0;
}

void EkzIO::FieldWriteBlockBegin(const char*) {}

void EkzIO::FieldWriteBlockEnd()
{
    if (!CanWrite())
        return;
    const int lDepth = mImpl->GetASCIIDepth();
    if (mBinary)
    {
        if (!mImpl->BinaryBlockEnd())
            return;
        mImpl->SetASCIIDepth(lDepth > 0 ? lDepth - 1 : 0);
    }
    else
    {
        // Without an open block there is no brace to close.
        if (lDepth <= 0)
            return;
        mImpl->SetASCIIDepth(lDepth - 1);
        ASCIIWriteIndent(0);
        ASCIIWriteText("}", 1);
    }
    mWriteValueCounter = 0;
}

void EkzIO::FieldWriteObjectBegin(const char* pName, const char* pValue, const char* pType)
{
    FieldWriteBegin(pName);
    FieldWriteS(pValue);
    FieldWriteBlockBegin();
    if (pType)
        FieldWriteS("Type", pType);
}

void EkzIO::FieldWriteObjectEnd()
{
    FieldWriteBlockEnd();
    FieldWriteEnd();
}

void EkzIO::FieldWriteIntegral(char pType, EkzUInt64 pBits, const char* pText)
{
    if (!CanWriteValue())
        return;
    if (!mBinary)
    {
        char lText[32];
        int lLength = 0;
        if (mWriteValueCounter > 1)
            lText[lLength++] = ',';
        const size_t lTextLength = std::strlen(pText);
        std::memcpy(lText + lLength, pText, lTextLength);
        lLength += static_cast<int>(lTextLength);
        ASCIIWriteValueText(lText, static_cast<size_t>(lLength), lLength);
        AfterIntegralWrite(!mStatus.Error());
        return;
    }
    bool lWritten = false;
    switch (pType)
    {
    case InternalImpl::kTypeByte:
        lWritten = mImpl->WriteValueByte(static_cast<EkzUInt8>(pBits));
        break;
    case InternalImpl::kTypeShort:
        lWritten = mImpl->WriteValueShort(static_cast<EkzUInt16>(pBits));
        break;
    case InternalImpl::kTypeInt:
        lWritten = mImpl->WriteValueInt(static_cast<EkzUInt32>(pBits));
        break;
    default:
        lWritten = mImpl->WriteValueLongLong(pBits);
        break;
    }
    AfterIntegralWrite(lWritten);
}

void EkzIO::FieldWriteI(int pValue)
{
    char lText[16];
    std::snprintf(lText, sizeof(lText), "%d", pValue);
    FieldWriteIntegral(InternalImpl::kTypeInt, static_cast<EkzUInt32>(pValue), lText);
}

void EkzIO::FieldWriteUI(unsigned int pValue)
{
    char lText[16];
    std::snprintf(lText, sizeof(lText), "%u", pValue);
    FieldWriteIntegral(InternalImpl::kTypeInt, pValue, lText);
}

void EkzIO::FieldWriteB(bool pValue)
{
    FieldWriteI(pValue ? 1 : 0);
}

void EkzIO::FieldWriteLL(long long pValue)
{
    char lText[24];
    std::snprintf(lText, sizeof(lText), "%lld", pValue);
    FieldWriteIntegral(InternalImpl::kTypeLongLong, static_cast<EkzUInt64>(pValue), lText);
}

void EkzIO::FieldWriteULL(unsigned long long pValue)
{
    char lText[24];
    std::snprintf(lText, sizeof(lText), "%llu", pValue);
    FieldWriteIntegral(InternalImpl::kTypeLongLong, pValue, lText);
}

void EkzIO::FieldWriteByte(signed char pValue)
{
    char lText[8];
    std::snprintf(lText, sizeof(lText), "%d", static_cast<int>(pValue));
    FieldWriteIntegral(InternalImpl::kTypeByte, static_cast<EkzUInt8>(pValue), lText);
}

void EkzIO::FieldWriteUByte(unsigned char pValue)
{
    char lText[8];
    std::snprintf(lText, sizeof(lText), "%u", static_cast<unsigned int>(pValue));
    FieldWriteIntegral(InternalImpl::kTypeByte, pValue, lText);
}

void EkzIO::FieldWriteShort(short pValue)
{
    char lText[8];
    std::snprintf(lText, sizeof(lText), "%hd", pValue);
    FieldWriteIntegral(InternalImpl::kTypeShort, static_cast<EkzUInt16>(pValue), lText);
}

void EkzIO::FieldWriteUShort(unsigned short pValue)
{
    char lText[8];
    std::snprintf(lText, sizeof(lText), "%hu", pValue);
    FieldWriteIntegral(InternalImpl::kTypeShort, pValue, lText);
}

void EkzIO::FieldWriteCH(char pValue)
{
    if (!CanWriteValue())
        return;
    if (mBinary)
    {
        AfterWrite(mImpl->WriteValueChar(pValue));
        return;
    }
    char lText[8];
    int lLength = 0;
    if (mWriteValueCounter > 1)
        lText[lLength++] = ',';
    const char* lEscape = EscapeOf(pValue);
    if (lEscape)
    {
        const size_t lEscapeLength = std::strlen(lEscape);
        std::memcpy(lText + lLength, lEscape, lEscapeLength);
        lLength += static_cast<int>(lEscapeLength);
    }
    else if (pValue == '\0' || std::strchr("@:,;{} \t\v\f", pValue))
    {
        // A character that ends a token, opens a block or starts a comment is read back only
        // from a quoted text.
        lText[lLength++] = '"';
        lText[lLength++] = pValue;
        lText[lLength++] = '"';
    }
    else
        lText[lLength++] = pValue;
    ASCIIWriteValueText(lText, static_cast<size_t>(lLength), lLength);
    AfterWrite(!mStatus.Error());
}

void EkzIO::FieldWriteF(float pValue)
{
    if (!CanWriteValue())
        return;
    if (mBinary)
    {
        AfterWrite(mImpl->WriteValueFloat(pValue));
        return;
    }
    char lText[kEkzIOMaxNumberText + 1];
    const int lLength = RealText(pValue, mWriteValueCounter > 1, lText);
    ASCIIWriteValueText(lText, static_cast<size_t>(lLength), lLength);
    AfterWrite(!mStatus.Error());
}

void EkzIO::FieldWriteD(double pValue)
{
    if (!CanWriteValue())
        return;
    if (mBinary)
    {
        AfterWrite(mImpl->WriteValueDouble(pValue));
        return;
    }
    char lText[kEkzIOMaxNumberText + 1];
    const int lLength = RealText(pValue, mWriteValueCounter > 1, lText);
    ASCIIWriteValueText(lText, static_cast<size_t>(lLength), lLength);
    AfterWrite(!mStatus.Error());
}

void EkzIO::WriteString(const char* pText)
{
    if (!CanWriteValue())
        return;
    if (!pText)
    {
        mStatus.SetCode(EkzStatus::eInvalidParameter, "%s", kNullValue);
        return;
    }
    if (mBinary)
    {
        AfterWrite(mImpl->WriteValueString(pText));
        return;
    }
    const size_t lLength = std::strlen(pText);
    int lColumns = static_cast<int>(lLength) + 2;
    if (mWriteValueCounter > 1)
    {
        ASCIIWriteText(", ", 2);
        lColumns += 2;
    }
    ASCIIWriteText("\"", 1);
    size_t lRun = 0;
    for (size_t i = 0; i < lLength; ++i)
    {
        const char* lEscape = EscapeOf(pText[i]);
        if (!lEscape)
            continue;
        ASCIIWriteText(pText + lRun, i - lRun);
        ASCIIWriteText(lEscape, std::strlen(lEscape));
        lRun = i + 1;
    }
    ASCIIWriteText(pText + lRun, lLength - lRun);
    ASCIIWriteValueText("\"", 1, lColumns);
    AfterWrite(!mStatus.Error());
}

void EkzIO::FieldWriteC(const char* pValue)
{
    WriteString(pValue);
}

void EkzIO::FieldWriteS(const char* pValue)
{
    WriteString(pValue);
}

void EkzIO::FieldWriteS(const EkzString& pValue)
{
    WriteString(pValue.Buffer());
}

void EkzIO::FieldWriteObjectReference(const char* pName)
{
    WriteString(pName);
}

void EkzIO::FieldWriteFn(const float* pValues, int pCount)
{
    if (!pValues && pCount > 0)
    {
        if (CanWriteValue())
            mStatus.SetCode(EkzStatus::eInvalidParameter, "%s", kNullValue);
        return;
    }
    for (int i = 0; i < pCount; ++i)
        FieldWriteF(pValues[i]);
}

void EkzIO::FieldWrite3F(const float* pValues)
{
    FieldWriteFn(pValues, 3);
}

void EkzIO::FieldWrite4F(const float* pValues)
{
    FieldWriteFn(pValues, 4);
}

void EkzIO::FieldWriteDn(const double* pValues, int pCount)
{
    if (!pValues && pCount > 0)
    {
        if (CanWriteValue())
            mStatus.SetCode(EkzStatus::eInvalidParameter, "%s", kNullValue);
        return;
    }
    for (int i = 0; i < pCount; ++i)
        FieldWriteD(pValues[i]);
}

void EkzIO::FieldWrite3D(const double* pValues)
{
    FieldWriteDn(pValues, 3);
}

void EkzIO::FieldWrite4D(const double* pValues)
{
    FieldWriteDn(pValues, 4);
}

void EkzIO::FieldWriteT(EkzTime pTime)
{
    if (mCurrentSection != -1 && ProjectGetSectionVersion(mCurrentSection) > 2000)
    {
        const EkzLongLong lTicks = pTime.Get();
        FieldWriteLL(NeedTCConversion() ? EkzTCToLegacy(lTicks) : lTicks);
    }
    else
        FieldWriteD(pTime.GetSecondDouble());
}

void EkzIO::FieldWriteTS(EkzTimeSpan pTimeSpan)
{
    FieldWriteT(pTimeSpan.GetStart());
    FieldWriteT(pTimeSpan.GetStop());
}

int EkzIO::GetFieldRMaxChunkSize() const
{
    if (mBinary)
        return 0x7FFFFFFF;
    return mEkz7Support ? kMaxASCIIRaw7 : kMaxASCIIRaw;
}

void EkzIO::FieldWriteR(const void* pData, int pSize)
{
    if (!CanWriteValue())
        return;
    if (pSize < 0)
    {
        mStatus.SetCode(EkzStatus::eInvalidParameter, "%s", kNegativeRawSize);
        return;
    }
    if (!mBinary)
    {
        if (pSize > GetFieldRMaxChunkSize())
        {
            mStatus.SetCode(EkzStatus::eFailure, "%s", kRawTooLarge);
            return;
        }
        if (ASCIIWriteRawBlock(pData, pSize))
            ++mWriteValueCounter;
        return;
    }
    if (!pData)
    {
        mStatus.SetCode(EkzStatus::eInvalidParameter, "%s", kNullValue);
        return;
    }
    AfterWrite(mImpl->WriteValueRaw(pData, static_cast<size_t>(pSize)));
}

// Named forms: begin, value, end.

void EkzIO::FieldWriteCH(const char* pFieldName, char pValue)
{
    FieldWriteBegin(pFieldName);
    FieldWriteCH(pValue);
    FieldWriteEnd();
}

void EkzIO::FieldWriteC(const char* pFieldName, const char* pValue)
{
    FieldWriteBegin(pFieldName);
    FieldWriteC(pValue);
    FieldWriteEnd();
}

void EkzIO::FieldWriteS(const char* pFieldName, const char* pValue)
{
    FieldWriteBegin(pFieldName);
    FieldWriteS(pValue);
    FieldWriteEnd();
}

void EkzIO::FieldWriteS(const char* pFieldName, const EkzString& pValue)
{
    FieldWriteBegin(pFieldName);
    FieldWriteS(pValue);
    FieldWriteEnd();
}

void EkzIO::FieldWriteObjectReference(const char* pFieldName, const char* pName)
{
    FieldWriteBegin(pFieldName);
    FieldWriteObjectReference(pName);
    FieldWriteEnd();
}

#define EKZ_NAMED_WRITE(Operation, Type)                                                                     \
    void EkzIO::Operation(const char* pFieldName, Type pValue)                                               \
    {                                                                                                        \
        FieldWriteBegin(pFieldName);                                                                         \
        Operation(pValue);                                                                                   \
        FieldWriteEnd();                                                                                     \
    }

EKZ_NAMED_WRITE(FieldWriteI, int)
EKZ_NAMED_WRITE(FieldWriteUI, unsigned int)
EKZ_NAMED_WRITE(FieldWriteB, bool)
EKZ_NAMED_WRITE(FieldWriteLL, long long)
EKZ_NAMED_WRITE(FieldWriteULL, unsigned long long)
EKZ_NAMED_WRITE(FieldWriteByte, signed char)
EKZ_NAMED_WRITE(FieldWriteUByte, unsigned char)
EKZ_NAMED_WRITE(FieldWriteShort, short)
EKZ_NAMED_WRITE(FieldWriteUShort, unsigned short)
EKZ_NAMED_WRITE(FieldWriteF, float)
EKZ_NAMED_WRITE(FieldWriteD, double)
EKZ_NAMED_WRITE(FieldWriteT, EkzTime)
EKZ_NAMED_WRITE(FieldWriteTS, EkzTimeSpan)

#undef EKZ_NAMED_WRITE

void EkzIO::FieldWriteFn(const char* pFieldName, const float* pValues, int pCount)
{
    FieldWriteBegin(pFieldName);
    FieldWriteFn(pValues, pCount);
    FieldWriteEnd();
}

void EkzIO::FieldWrite3F(const char* pFieldName, const float* pValues)
{
    FieldWriteFn(pFieldName, pValues, 3);
}

void EkzIO::FieldWrite4F(const char* pFieldName, const float* pValues)
{
    FieldWriteFn(pFieldName, pValues, 4);
}

void EkzIO::FieldWriteDn(const char* pFieldName, const double* pValues, int pCount)
{
    FieldWriteBegin(pFieldName);
    FieldWriteDn(pValues, pCount);
    FieldWriteEnd();
}

void EkzIO::FieldWrite3D(const char* pFieldName, const double* pValues)
{
    FieldWriteDn(pFieldName, pValues, 3);
}

void EkzIO::FieldWrite4D(const char* pFieldName, const double* pValues)
{
    FieldWriteDn(pFieldName, pValues, 4);
}

void EkzIO::FieldWriteR(const char* pFieldName, const void* pData, int pSize)
{
    FieldWriteBegin(pFieldName);
    FieldWriteR(pData, pSize);
    FieldWriteEnd();
}

// Arrays.

bool EkzIO::FieldWriteArrayValidate(int pCount, const void* pValues, int pValuesPerEntry)
{
    if (!CanWriteValue())
        return false;
    const char* lMessage = nullptr;
    if (pCount < 0)
        lMessage = kNegativeCount;
    else if (pCount > 0 && !pValues)
        lMessage = kNullArray;
    else if (!mEkz7Support)
        lMessage = kNoArrays;
    else if (pValuesPerEntry < 1)
        lMessage = kEntrySize;
    else if (static_cast<long long>(pCount) * pValuesPerEntry > kMaxArrayElements)
        lMessage = kTooManyEntries;
    if (lMessage)
    {
        mStatus.SetCode(EkzStatus::eInvalidParameter, "%s", lMessage);
        return false;
    }
    return true;
}

bool EkzIO::WriteArrayCompressed(char pType, int pWidth, EkzUInt32 pElements, const void* pValues, int pCount,
                                 int pValuesPerEntry, EkzInt64 pStride, bool pPacked)
{
    EkzIOFieldZlib lZlib;
    lZlib.CompressionLevel(mCompressLevel);
    EkzIOFieldZlib::EkzCookie* lCookie = lZlib.StartCompressBuffer();
    if (!lCookie)
    {
        mStatus.SetCode(EkzStatus::eFailure, "%s", kCompressorStart);
        return false;
    }
    const EkzUInt64 lRawSize = static_cast<EkzUInt64>(pElements) * static_cast<EkzUInt64>(pWidth);
    ArrayStreamConsumer lConsumer(static_cast<size_t>(compressBound(static_cast<uLong>(lRawSize))));
    EkzInt64 lHanded = 0;
    bool lFailed = false;
    if (pWidth == 1 || !mByteSwap)
    {
        // Packed data go in as one input of all elements; strided entries one entry at a time.
        const EkzInt64 lChunk =
            pPacked ? lZlib.CompressBufferChunk(lCookie, lConsumer, pValues, static_cast<int>(pElements), 1,
                                                0, pWidth)
                    : lZlib.CompressBufferChunk(lCookie, lConsumer, pValues, pCount, pValuesPerEntry,
                                                static_cast<int>(pStride), pWidth);
        lFailed = lChunk < 0;
    }
    else
    {
        // Reversed elements of all entries in order, one batch at a time.
        unsigned char lBatch[kSwapBatch * 8];
        const unsigned char* lValues = static_cast<const unsigned char*>(pValues);
        int lFill = 0;
        for (int lEntry = 0; lEntry < pCount && !lFailed; ++lEntry)
        {
            const unsigned char* lSource = lValues + lEntry * pStride;
            for (int lValue = 0; lValue < pValuesPerEntry && !lFailed; ++lValue)
            {
                unsigned char* lTarget = lBatch + lFill * pWidth;
                std::memcpy(lTarget, lSource + static_cast<EkzInt64>(lValue) * pWidth,
                            static_cast<size_t>(pWidth));
                ReverseBytes(lTarget, pWidth);
                if (++lFill == kSwapBatch)
                {
                    lFailed = lZlib.CompressBufferChunk(lCookie, lConsumer, lBatch, lFill, 1, 0, pWidth) < 0;
                    lFill = 0;
                }
            }
        }
        if (!lFailed && lFill > 0)
            lFailed = lZlib.CompressBufferChunk(lCookie, lConsumer, lBatch, lFill, 1, 0, pWidth) < 0;
    }
    if (lFailed)
        lZlib.EndCompressBuffer(lCookie);
    else
        lFailed = lZlib.EndCompressBuffer(lCookie, lConsumer) < 0;
    lHanded = static_cast<EkzInt64>(lConsumer.GetFill());
    // What came out is stored with its true length even when the stream broke off.
    const bool lWritten =
        mImpl->WriteValueArrayData(pType, pElements, 1, lConsumer.GetData(), static_cast<EkzUInt64>(lHanded));
    if (lFailed)
        mStatus.SetCode(EkzStatus::eFailure, "%s", kCompressorFailed);
    return lWritten;
}

void EkzIO::FieldWriteArrayImpl(char pType, int pWidth, int pCount, const void* pValues, int pValuesPerEntry,
                                int pStride, bool pUnsigned)
{
    if (!FieldWriteArrayValidate(pCount, pValues, pValuesPerEntry))
        return;
    // Entries are read forward from the first one; a stride that walks backwards reads memory
    // that is not the caller's array.
    if (pStride < 0)
    {
        mStatus.SetCode(EkzStatus::eInvalidParameter, "%s", kNegativeStride);
        return;
    }
    const EkzInt64 lEntrySize = static_cast<EkzInt64>(pValuesPerEntry) * pWidth;
    const bool lPacked = pStride == 0 || pStride == lEntrySize || pCount <= 1;
    const EkzInt64 lStride = lPacked ? lEntrySize : pStride;
    if (!mBinary)
    {
        if (ASCIIFieldWriteArray(pType, pUnsigned, pCount, pValues, pValuesPerEntry, lStride))
            ++mWriteValueCounter;
        return;
    }
    const EkzUInt32 lElements = static_cast<EkzUInt32>(pCount) * static_cast<EkzUInt32>(pValuesPerEntry);
    const EkzInt64 lRawSize = static_cast<EkzInt64>(lElements) * pWidth;
    EkzIOFieldZlib lAdvisor;
    const bool lCompress =
        CompressArrays() && lRawSize >= mCompressMinimumSize &&
        lAdvisor.IsCompressionRecommended(pValues, static_cast<int>(lElements), 1, 0, pWidth);
    bool lWritten = false;
    if (lCompress)
        lWritten = WriteArrayCompressed(pType, pWidth, lElements, pValues, pCount, pValuesPerEntry, lStride,
                                        lPacked);
    else if (lPacked)
        lWritten = mImpl->WriteValueArray(pType, pValues, lElements);
    else
    {
        // The record layer takes packed elements: gather the entries first.
        char* lPackedData = static_cast<char*>(EkzMalloc(static_cast<size_t>(lRawSize)));
        const char* lSource = static_cast<const char*>(pValues);
        for (int i = 0; i < pCount; ++i)
            std::memcpy(lPackedData + i * lEntrySize, lSource + i * lStride, static_cast<size_t>(lEntrySize));
        lWritten = mImpl->WriteValueArray(pType, lPackedData, lElements);
        EkzFree(lPackedData);
    }
    if (lWritten)
        ++mWriteValueCounter;
    else if (!mStatus.Error())
        mStatus.SetCode(EkzStatus::eFailure);
}

void EkzIO::FieldWriteArrayB(int pCount, const bool* pValues, int pValuesPerEntry, int pStride)
{
    static_assert(sizeof(bool) == 1, "bool arrays are stored one byte an element");
    FieldWriteArrayImpl(InternalImpl::kTypeArrayBool, 1, pCount, pValues, pValuesPerEntry, pStride);
}

void EkzIO::FieldWriteArraySBytes(int pCount, const signed char* pValues, int pValuesPerEntry, int pStride)
{
    FieldWriteArrayImpl(InternalImpl::kTypeArrayByte, 1, pCount, pValues, pValuesPerEntry, pStride);
}

void EkzIO::FieldWriteArrayBytes(int pCount, const unsigned char* pValues, int pValuesPerEntry, int pStride)
{
    FieldWriteArrayImpl(InternalImpl::kTypeArrayByte, 1, pCount, pValues, pValuesPerEntry, pStride, true);
}

void EkzIO::FieldWriteArrayShort(int pCount, const short* pValues, int pValuesPerEntry, int pStride)
{
    FieldWriteArrayImpl(InternalImpl::kTypeArrayShort, 2, pCount, pValues, pValuesPerEntry, pStride);
}

void EkzIO::FieldWriteArrayUShort(int pCount, const unsigned short* pValues, int pValuesPerEntry, int pStride)
{
    FieldWriteArrayImpl(InternalImpl::kTypeArrayShort, 2, pCount, pValues, pValuesPerEntry, pStride, true);
}

void EkzIO::FieldWriteArrayI(int pCount, const int* pValues, int pValuesPerEntry, int pStride)
{
    FieldWriteArrayImpl(InternalImpl::kTypeArrayInt, 4, pCount, pValues, pValuesPerEntry, pStride);
}

void EkzIO::FieldWriteArrayUI(int pCount, const unsigned int* pValues, int pValuesPerEntry, int pStride)
{
    FieldWriteArrayImpl(InternalImpl::kTypeArrayInt, 4, pCount, pValues, pValuesPerEntry, pStride, true);
}

void EkzIO::FieldWriteArrayLL(int pCount, const long long* pValues, int pValuesPerEntry, int pStride)
{
    FieldWriteArrayImpl(InternalImpl::kTypeArrayLongLong, 8, pCount, pValues, pValuesPerEntry, pStride);
}

void EkzIO::FieldWriteArrayULL(int pCount, const unsigned long long* pValues, int pValuesPerEntry,
                               int pStride)
{
    FieldWriteArrayImpl(InternalImpl::kTypeArrayLongLong, 8, pCount, pValues, pValuesPerEntry, pStride, true);
}

void EkzIO::FieldWriteArrayF(int pCount, const float* pValues, int pValuesPerEntry, int pStride)
{
    FieldWriteArrayImpl(InternalImpl::kTypeArrayFloat, 4, pCount, pValues, pValuesPerEntry, pStride);
}

void EkzIO::FieldWriteArrayD(int pCount, const double* pValues, int pValuesPerEntry, int pStride)
{
    FieldWriteArrayImpl(InternalImpl::kTypeArrayDouble, 8, pCount, pValues, pValuesPerEntry, pStride);
}

// ---------------------------------------------------------------------------------------------
// Field reading

namespace
{
const char* const kRawChunkBroken = "Error decoding binary data chunk. The file may be corrupted.";

// The element count a binary array value's header announces; 0 when there is no header.
EkzUInt32 AnnouncedArrayCount(const EkzIOFieldInstance* pInstance, int pIndex, bool pByteSwap)
{
    const EkzIOFieldInstance::FieldInfo* lInfo = pInstance->GetFieldInfo();
    const EkzInt64 lOffset = lInfo->GetPayloadOffset(pIndex);
    if (!lInfo->mValueBytes || lOffset < 0 || lInfo->GetPayloadSize(pIndex) < 4)
        return 0;
    EkzUInt32 lCount = 0;
    for (int i = 0; i < 4; ++i)
        lCount |= static_cast<EkzUInt32>(lInfo->mValueBytes[lOffset + i]) << (8 * (pByteSwap ? 3 - i : i));
    return lCount;
}

// What a failed array read points at: one zero element of each type.
template <typename T> const T* ZeroElement()
{
    alignas(16) static const T sZero = T();
    return &sZero;
}
} // namespace

EkzIOFieldInstance* EkzIO::GetReadInstance() const
{
    if (!mCurrentReadLevel)
        return nullptr;
    EkzIOField* lField = mCurrentReadLevel->GetCurrentField();
    return lField ? lField->GetReadCurrent() : nullptr;
}

int EkzIO::TakeValue(EkzIOFieldInstance*& pInstance)
{
    pInstance = GetReadInstance();
    if (!pInstance)
        return -1;
    const int lPosition = pInstance->GetValuePosition();
    pInstance->SetValuePosition(lPosition + 1);
    return lPosition;
}

void EkzIO::FieldReadResetPosition()
{
    if (mCurrentReadLevel)
        mCurrentReadLevel->ResetPosition();
}

int EkzIO::FieldGetCount() const
{
    return mCurrentReadLevel ? mCurrentReadLevel->GetFieldCount() : 0;
}

const char* EkzIO::FieldGetName(int pFieldIndex) const
{
    if (!mCurrentReadLevel)
        return "";
    return mCurrentReadLevel->GetFieldName(pFieldIndex);
}

int EkzIO::FieldGetInstanceCount(const char* pFieldName) const
{
    if (!mCurrentReadLevel || !pFieldName)
        return 0;
    EkzIOField* lField = mCurrentReadLevel->FindField(pFieldName);
    return lField ? lField->GetInstanceCount() : 0;
}

bool EkzIO::FieldReadBegin(const char* pFieldName)
{
    if (!mCurrentReadLevel || !pFieldName)
        return false;
    int lIndex = -1;
    EkzIOField* lField = mCurrentReadLevel->FindField(pFieldName, &lIndex);
    if (!lField)
        return false;
    mCurrentReadLevel->SetCurrentField(lIndex);
    EkzIOFieldInstance* lInstance = lField->GetReadCurrent();
    if (!lInstance)
        return false;
    lInstance->SetValuePosition(0);
    return true;
}

bool EkzIO::FieldReadBegin(const char* pFieldName, int pInstance)
{
    if (!mCurrentReadLevel || !pFieldName)
        return false;
    int lIndex = -1;
    if (!mCurrentReadLevel->FindField(pFieldName, &lIndex))
        return false;
    return FieldReadBegin(lIndex, pInstance);
}

bool EkzIO::FieldReadBegin(int pFieldIndex, int pInstance)
{
    if (!mCurrentReadLevel)
        return false;
    EkzIOField* lField = mCurrentReadLevel->GetField(pFieldIndex);
    if (!lField)
        return false;
    mCurrentReadLevel->SetCurrentField(pFieldIndex);
    if (pInstance < 0 || pInstance >= lField->GetInstanceCount())
        return false;
    lField->SetReadCurrent(pInstance);
    lField->GetReadCurrent()->SetValuePosition(0);
    return true;
}

void EkzIO::FieldReadEnd()
{
    if (!mCurrentReadLevel)
        return;
    EkzIOField* lField = mCurrentReadLevel->GetCurrentField();
    if (lField)
        lField->IncReadCurrent();
}

int EkzIO::FieldReadGetCount() const
{
    const EkzIOFieldInstance* lInstance = GetReadInstance();
    return lInstance ? lInstance->GetValueCount() : 0;
}

int EkzIO::FieldReadGetRemain() const
{
    const EkzIOFieldInstance* lInstance = GetReadInstance();
    return lInstance ? lInstance->GetValueCount() - lInstance->GetValuePosition() : 0;
}

char EkzIO::FieldReadGetType() const
{
    const EkzIOFieldInstance* lInstance = GetReadInstance();
    return lInstance ? lInstance->GetValueType(lInstance->GetValuePosition()) : 'S';
}

bool EkzIO::FieldReadIsBlock() const
{
    const EkzIOFieldInstance* lInstance = GetReadInstance();
    return lInstance && lInstance->GetExtensionPosition() != 0;
}

bool EkzIO::FieldReadBlockBegin()
{
    EkzIOFieldInstance* lInstance = GetReadInstance();
    if (!lInstance || lInstance->GetExtensionPosition() == 0)
        return false;
    EkzIOFieldList* lChild = mCurrentReadLevel->CreateChildFieldList(lInstance->GetExtensionPosition());
    if (!lChild)
        return false;
    mCurrentReadLevel = lChild;
    if (lChild->Parse())
        return true;
    mStatus.SetCode(EkzStatus::eInvalidFile, "File is corrupted: '%s'", mFileName.Buffer());
    FieldReadBlockEnd();
    return false;
}

void EkzIO::FieldReadBlockEnd()
{
    if (!mCurrentReadLevel)
        return;
    EkzIOFieldList* lParent = mCurrentReadLevel->GetParentFieldList();
    if (!lParent)
        return;
    lParent->DeleteChildFieldList();
    mCurrentReadLevel = lParent;
}

char EkzIO::FieldReadCH()
{
    EkzIOFieldInstance* lInstance = nullptr;
    const int lIndex = TakeValue(lInstance);
    return lInstance ? lInstance->GetValueCH(lIndex, mByteSwap) : 0;
}

const char* EkzIO::FieldReadC()
{
    EkzIOFieldInstance* lInstance = nullptr;
    const int lIndex = TakeValue(lInstance);
    const char* lText = lInstance ? lInstance->GetValueC(lIndex, mByteSwap) : nullptr;
    return lText ? lText : "";
}

const char* EkzIO::FieldReadS()
{
    return FieldReadC();
}

bool EkzIO::FieldReadB()
{
    return FieldReadI() != 0;
}

#define EKZ_NEXT_READ(Operation, Type, Getter)                                                               \
    Type EkzIO::Operation()                                                                                  \
    {                                                                                                        \
        EkzIOFieldInstance* lInstance = nullptr;                                                             \
        const int lIndex = TakeValue(lInstance);                                                             \
        return lInstance ? lInstance->Getter(lIndex, mByteSwap) : static_cast<Type>(0);                      \
    }

EKZ_NEXT_READ(FieldReadI, int, GetValueI)
EKZ_NEXT_READ(FieldReadUI, unsigned int, GetValueUI)
EKZ_NEXT_READ(FieldReadLL, long long, GetValueLL)
EKZ_NEXT_READ(FieldReadULL, unsigned long long, GetValueULL)
EKZ_NEXT_READ(FieldReadShort, short, GetValueShort)
EKZ_NEXT_READ(FieldReadUShort, unsigned short, GetValueUShort)
EKZ_NEXT_READ(FieldReadByte, signed char, GetValueByte)
EKZ_NEXT_READ(FieldReadUByte, unsigned char, GetValueUByte)
EKZ_NEXT_READ(FieldReadF, float, GetValueF)
EKZ_NEXT_READ(FieldReadD, double, GetValueD)

#undef EKZ_NEXT_READ

void EkzIO::FieldReadFn(float* pValues, int pCount)
{
    for (int i = 0; pValues && i < pCount; ++i)
        pValues[i] = FieldReadF();
}

void EkzIO::FieldRead3F(float* pValues)
{
    FieldReadFn(pValues, 3);
}

void EkzIO::FieldRead4F(float* pValues)
{
    FieldReadFn(pValues, 4);
}

void EkzIO::FieldReadDn(double* pValues, int pCount)
{
    for (int i = 0; pValues && i < pCount; ++i)
        pValues[i] = FieldReadD();
}

void EkzIO::FieldRead3D(double* pValues)
{
    FieldReadDn(pValues, 3);
}

void EkzIO::FieldRead4D(double* pValues)
{
    FieldReadDn(pValues, 4);
}

EkzTime EkzIO::FieldReadT()
{
    bool lTicks = false;
    if (mBinary)
        lTicks = FieldReadGetType() == InternalImpl::kTypeLongLong;
    else
        lTicks = mCurrentSection != -1 && ProjectGetSectionVersion(mCurrentSection) > 2000;
    EkzTime lTime;
    if (lTicks)
    {
        const long long lValue = FieldReadLL();
        lTime.Set(NeedTCConversion() ? EkzTCFromLegacy(lValue) : lValue);
    }
    else
        lTime.SetSecondDouble(FieldReadD());
    return lTime;
}

EkzTimeSpan EkzIO::FieldReadTS()
{
    const EkzTime lStart = FieldReadT();
    const EkzTime lStop = FieldReadT();
    return EkzTimeSpan(lStart, lStop);
}

const void* EkzIO::FieldReadR(int& pSize)
{
    pSize = 0;
    EkzIOFieldInstance* lInstance = nullptr;
    const int lIndex = TakeValue(lInstance);
    if (!lInstance)
        return nullptr;
    bool lFits = true;
    int lSize = 0;
    const void* lData = lInstance->GetValueR(lIndex, mByteSwap, lSize, lFits);
    if (!lFits)
        mStatus.SetCode(EkzStatus::eFailure, "%s", kRawChunkBroken);
    if (!lData || lSize <= 0)
        return nullptr;
    pSize = lSize;
    return lData;
}

// Named reads: the default when the field or its next occurrence is absent.

#define EKZ_NAMED_READ(Operation, Type)                                                                      \
    Type EkzIO::Operation(const char* pFieldName, Type pDefault)                                             \
    {                                                                                                        \
        if (!FieldReadBegin(pFieldName))                                                                     \
            return pDefault;                                                                                 \
        Type lValue = Operation();                                                                           \
        FieldReadEnd();                                                                                      \
        return lValue;                                                                                       \
    }

EKZ_NAMED_READ(FieldReadCH, char)
EKZ_NAMED_READ(FieldReadC, const char*)
EKZ_NAMED_READ(FieldReadS, const char*)
EKZ_NAMED_READ(FieldReadB, bool)
EKZ_NAMED_READ(FieldReadI, int)
EKZ_NAMED_READ(FieldReadUI, unsigned int)
EKZ_NAMED_READ(FieldReadLL, long long)
EKZ_NAMED_READ(FieldReadULL, unsigned long long)
EKZ_NAMED_READ(FieldReadShort, short)
EKZ_NAMED_READ(FieldReadUShort, unsigned short)
EKZ_NAMED_READ(FieldReadByte, signed char)
EKZ_NAMED_READ(FieldReadUByte, unsigned char)
EKZ_NAMED_READ(FieldReadF, float)
EKZ_NAMED_READ(FieldReadD, double)

#undef EKZ_NAMED_READ

void EkzIO::FieldReadFn(const char* pFieldName, float* pValues, const float* pDefaults, int pCount)
{
    if (!FieldReadBegin(pFieldName))
    {
        if (pDefaults && pValues && pCount > 0)
            std::memcpy(pValues, pDefaults, sizeof(float) * static_cast<size_t>(pCount));
        return;
    }
    FieldReadFn(pValues, pCount);
    FieldReadEnd();
}

void EkzIO::FieldRead3F(const char* pFieldName, float* pValues, const float* pDefaults)
{
    FieldReadFn(pFieldName, pValues, pDefaults, 3);
}

void EkzIO::FieldRead4F(const char* pFieldName, float* pValues, const float* pDefaults)
{
    FieldReadFn(pFieldName, pValues, pDefaults, 4);
}

void EkzIO::FieldReadDn(const char* pFieldName, double* pValues, const double* pDefaults, int pCount)
{
    if (!FieldReadBegin(pFieldName))
    {
        if (pDefaults && pValues && pCount > 0)
            std::memcpy(pValues, pDefaults, sizeof(double) * static_cast<size_t>(pCount));
        return;
    }
    FieldReadDn(pValues, pCount);
    FieldReadEnd();
}

void EkzIO::FieldRead3D(const char* pFieldName, double* pValues, const double* pDefaults)
{
    FieldReadDn(pFieldName, pValues, pDefaults, 3);
}

void EkzIO::FieldRead4D(const char* pFieldName, double* pValues, const double* pDefaults)
{
    FieldReadDn(pFieldName, pValues, pDefaults, 4);
}

EkzTime EkzIO::FieldReadT(const char* pFieldName)
{
    if (!FieldReadBegin(pFieldName))
        return EkzTime();
    const EkzTime lTime = FieldReadT();
    FieldReadEnd();
    return lTime;
}

EkzTimeSpan EkzIO::FieldReadTS(const char* pFieldName)
{
    if (!FieldReadBegin(pFieldName))
        return EkzTimeSpan();
    const EkzTimeSpan lSpan = FieldReadTS();
    FieldReadEnd();
    return lSpan;
}

const void* EkzIO::FieldReadR(const char* pFieldName, int& pSize)
{
    pSize = 0;
    if (!FieldReadBegin(pFieldName))
        return nullptr;
    const void* lData = FieldReadR(pSize);
    FieldReadEnd();
    return lData;
}

// Arrays.

template <typename T>
const T* EkzIO::FieldReadArrayImpl(int& pCount, char pCode,
                                   EkzIOFieldArray<T> (EkzIOFieldInstance::*pGetter)(int, bool,
                                                                                     EkzIOFieldList*))
{
    pCount = 0;
    EkzIOFieldInstance* lInstance = GetReadInstance();
    if (!lInstance)
        return ZeroElement<T>();
    const char lType = lInstance->GetValueType(lInstance->GetValuePosition());
    if (!((!mBinary && lType == 'a') || lType == pCode))
        return ZeroElement<T>();
    const int lIndex = TakeValue(lInstance);
    const EkzIOFieldArray<T> lArray = (lInstance->*pGetter)(lIndex, mByteSwap, mCurrentReadLevel);
    if (lArray.mCount <= 0 || !lArray.mValues || reinterpret_cast<std::uintptr_t>(lArray.mValues) % 16 != 0)
    {
        // Elements announced but none to hand out: the array is damaged, the rest is not.
        if (mBinary && AnnouncedArrayCount(lInstance, lIndex, mByteSwap) > 0)
            mStatus.SetCode(EkzStatus::eInvalidFile, "File is corrupted: '%s'", mFileName.Buffer());
        return ZeroElement<T>();
    }
    pCount = lArray.mCount;
    return lArray.mValues;
}

const signed char* EkzIO::FieldReadArraySBytes(int& pCount)
{
    return FieldReadArrayImpl<signed char>(pCount, InternalImpl::kTypeArrayByte,
                                           &EkzIOFieldInstance::GetValueArraySBytes);
}

const unsigned char* EkzIO::FieldReadArrayBytes(int& pCount)
{
    return FieldReadArrayImpl<unsigned char>(pCount, InternalImpl::kTypeArrayByte,
                                             &EkzIOFieldInstance::GetValueArrayBytes);
}

const bool* EkzIO::FieldReadArrayB(int& pCount)
{
    return FieldReadArrayImpl<bool>(pCount, InternalImpl::kTypeArrayBool,
                                    &EkzIOFieldInstance::GetValueArrayB);
}

const short* EkzIO::FieldReadArrayShort(int& pCount)
{
    return FieldReadArrayImpl<short>(pCount, InternalImpl::kTypeArrayShort,
                                     &EkzIOFieldInstance::GetValueArrayShort);
}

const unsigned short* EkzIO::FieldReadArrayUShort(int& pCount)
{
    return FieldReadArrayImpl<unsigned short>(pCount, InternalImpl::kTypeArrayShort,
                                              &EkzIOFieldInstance::GetValueArrayUShort);
}

const int* EkzIO::FieldReadArrayI(int& pCount)
{
    return FieldReadArrayImpl<int>(pCount, InternalImpl::kTypeArrayInt, &EkzIOFieldInstance::GetValueArrayI);
}

const unsigned int* EkzIO::FieldReadArrayUI(int& pCount)
{
    return FieldReadArrayImpl<unsigned int>(pCount, InternalImpl::kTypeArrayInt,
                                            &EkzIOFieldInstance::GetValueArrayUI);
}

const long long* EkzIO::FieldReadArrayLL(int& pCount)
{
    return FieldReadArrayImpl<long long>(pCount, InternalImpl::kTypeArrayLongLong,
                                         &EkzIOFieldInstance::GetValueArrayLL);
}

const unsigned long long* EkzIO::FieldReadArrayULL(int& pCount)
{
    return FieldReadArrayImpl<unsigned long long>(pCount, InternalImpl::kTypeArrayLongLong,
                                                  &EkzIOFieldInstance::GetValueArrayULL);
}

const float* EkzIO::FieldReadArrayF(int& pCount)
{
    return FieldReadArrayImpl<float>(pCount, InternalImpl::kTypeArrayFloat,
                                     &EkzIOFieldInstance::GetValueArrayF);
}

const double* EkzIO::FieldReadArrayD(int& pCount)
{
    return FieldReadArrayImpl<double>(pCount, InternalImpl::kTypeArrayDouble,
                                      &EkzIOFieldInstance::GetValueArrayD);
}
