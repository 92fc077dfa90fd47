#include "ekzsdk/fileio/ekz/ekzio.h"

#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/base/ekzutils.h"
#include "ekzsdk/fileio/ekz/ekzchainedfile.h"
#include "ekzsdk/fileio/ekz/ekzencryptedfile.h"
#include "ekzsdk/fileio/ekz/ekziofieldlist.h"
#include "ekzsdk/fileio/ekz/internal/ekzioasciiencoder.h"
#include "ekzsdk/fileio/ekz/internal/ekziobinaryencoder.h"
#include "ekzsdk/fileio/ekz/internal/ekzioimpl.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>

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
      mBaseStream(nullptr), mSectionFieldList(nullptr), mCurrentReadLevel(nullptr),
      mCachedMainSection(nullptr), mMainSectionCached(false), mCurrentSection(-1), mSectionMode(0),
      mEmbedded(false), mEncrypted(false), mCacheSize(8), mEkz7Support(false), mCompressArrays(false),
      mCompressMinimumSize(1024), mCompressLevel(3), mTCDefinition(EkzTCGetDefinition()), mFileVersion(7700),
      mAccess(0), mReader(nullptr), mWriter(nullptr), mXRefManager(nullptr), mPasswordProtected(false),
      mEmbeddedFiles(20), mLoadedEmbeddedFile(false), mBeforeVersion6(false), mEmbeddedFileCallback(nullptr),
      mWriteValueCounter(0), mBinaryEncoder(nullptr), mASCIIEncoder(nullptr), mEncoder(nullptr)
{
    mStatus.Clear();
    // A constructor that throws runs no destructor: what it made so far is freed here.
    EkzAutoDeletePtr<EkzIOInternalImpl> lImpl(EkzIOInternalImpl::Create(mBinaryType));
    lImpl->SetStatus(&mStatus);
    EkzAutoDeletePtr<EkzIOBinaryEncoder> lBinaryEncoder(EkzNew<EkzIOBinaryEncoder>(*lImpl, mStatus));
    EkzAutoDeletePtr<EkzIOASCIIEncoder> lASCIIEncoder(EkzNew<EkzIOASCIIEncoder>(*lImpl, mStatus));
    mImpl = lImpl.Get();
    mBinaryEncoder = lBinaryEncoder.Get();
    mASCIIEncoder = lASCIIEncoder.Get();
    mEncoder = mASCIIEncoder;
    ProjectClear();
    lASCIIEncoder.Release();
    lBinaryEncoder.Release();
    lImpl.Release();
}

EkzIO::~EkzIO()
{
    ProjectClose();
    EkzDelete(mASCIIEncoder);
    EkzDelete(mBinaryEncoder);
    EkzDelete(mImpl);
}

EkzIO* EkzIO::Create(BinaryType pBinaryType, EkzStatus& pStatus)
{
    return EkzNew<EkzIO>(pBinaryType, pStatus);
}

void EkzIO::Ekz7Support(bool pSupport)
{
    mEkz7Support = pSupport;
    mImpl->SetASCIILineWidth(pSupport ? 256 : 120);
}

void EkzIO::GetMemoryFileInfo(void** pMemPtr, size_t& pSize) const
{
    pSize = 0;
    if (pMemPtr)
        *pMemPtr = nullptr;
    if (GetTopStream())
        GetTopStream()->GetMemoryFileInfo(pMemPtr, pSize);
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
    EkzChainedFile* lTopStream = GetTopStream();
    mImpl->SetStream(nullptr);
    EkzDelete(lTopStream);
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
    ClearStoredPassword();
    mWriteValueCounter = 0;
    mBinaryEncoder->ResetSection();
    mASCIIEncoder->ResetSection();
    if (mImpl)
        mImpl->ResetWriteCounters();
}

void EkzIO::ProjectClear()
{
    mEmbedded = false;
    SelectForm(false);
    mImpl->SetByteSwap(false);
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
    mImpl->SetStream(mBaseStream);
    mLoadedEmbeddedFile = false;
}

bool EkzIO::ProjectClose(void** pMemPtr, size_t* pSize)
{
    bool lFinished = true;
    if (GetTopStream() && GetTopStream()->IsOpen())
    {
        // Finishing the section may need memory; without it the file is let go unfinished and
        // the close fails, also when a destructor closes.
        try
        {
            ProjectCloseSection();
        }
        catch (const std::bad_alloc&)
        {
            lFinished = false;
            try
            {
                mStatus.SetCode(EkzStatus::eInsufficientMemory, "Insufficient memory while closing \"%s\"",
                                mFullName.Buffer());
            }
            catch (const std::bad_alloc&)
            {
                // The code is set before the message is stored.
            }
        }
        if (lFinished && pMemPtr && pSize)
            GetTopStream()->GetMemoryFileInfo(pMemPtr, *pSize);
        GetTopStream()->Close();
    }
    ProjectClear();
    return lFinished;
}

bool EkzIO::SelectEncryption(bool pBinary, bool pEncrypted)
{
    mEncrypted = pBinary && pEncrypted;
    // An ASCII file has no encrypted form: writing it in clear would betray the caller.
    if (pEncrypted && !pBinary)
    {
        mStatus.SetCode(EkzStatus::eFailure, "An ASCII file cannot be encrypted");
        return false;
    }
    return true;
}

bool EkzIO::CheckCRC()
{
    if (mAccess == 1 || !mBaseStream || !mBaseStream->IsOpen())
        return true;
    if (IsBinary() && mEncrypted)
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
    SelectForm(pBinary);
    if (!SelectEncryption(pBinary, pEncrypted))
        return false;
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
    if (!GetTopStream()->Open(pMemPtr, pSize) || !GetTopStream()->IsOpen())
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
    SelectForm(pBinary);
    if (!SelectEncryption(pBinary, pEncrypted))
        return false;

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
    if (!lHasName ||
        !GetTopStream()->Open(lPath.Buffer(), EkzFile::eCreateReadWrite, IsBinary(), mCacheSize) ||
        !GetTopStream()->IsOpen())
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
    SelectForm(pBinary);
    if (!SelectEncryption(pBinary, pEncrypted))
        return false;
    mFileVersion = ValidateFileVersion(pVersion);
    mReader = nullptr;
    mWriter = pWriter;
    mAccess = 1;
    if (mEncrypted)
        mCacheSize = 0;
    if (!pStream || !GetTopStream()->Open(pStream, pStreamData, IsBinary() ? "w+b" : "w+t") ||
        !GetTopStream()->IsOpen())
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
    SelectForm(pBinary);
    if (!SelectEncryption(pBinary, pEncrypted))
        return false;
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
    if (lName[0] == '\0' || !GetTopStream()->Open(lName, EkzFile::eCreateReadWrite, IsBinary(), mCacheSize) ||
        !GetTopStream()->IsOpen())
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
            GetTopStream()->Open(mPath.Buffer(), EkzFile::eReadOnly, true, mCacheSize);
        mAccess = 0;
        SetNamesFromPath(mPath.Buffer());
    }
    else
    {
        mFileName = "Project";
        mFullName = EkzPathUtils::Bind(mFolder.Buffer(), "Project");
        EkzString lTried = mFullName + ".txt";
        if (!GetTopStream()->Open(lTried.Buffer(), EkzFile::eReadOnly, true, mCacheSize) ||
            !GetTopStream()->IsOpen())
        {
            lTried = mFullName + ".bin";
            GetTopStream()->Open(lTried.Buffer(), EkzFile::eReadOnly, true, mCacheSize);
        }
        mAccess = 0;
        mFullName = lTried;
    }
    if (!GetTopStream()->IsOpen())
    {
        mStatus.SetCode(EkzStatus::eFailure, "Unable to open file '%s'", mFullName.Buffer());
        return false;
    }
    if (!ProjectReadHeader(true, pCheckCRC, pOpenMainSection, pFileHeaderInfo))
    {
        GetTopStream()->Close();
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
    GetTopStream()->Open(pFile);
    SetNamesFromPath(mPath.Buffer());
    if (!GetTopStream()->IsOpen())
    {
        mStatus.SetCode(EkzStatus::eFailure, "Unable to open file '%s'", mFullName.Buffer());
        return false;
    }
    if (!ProjectReadHeader(true, pCheckCRC, pOpenMainSection, pFileHeaderInfo))
    {
        GetTopStream()->Close();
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
        GetTopStream()->Open(pStream, pStreamData, "rb");
    if (!GetTopStream()->IsOpen())
    {
        mStatus.SetCode(EkzStatus::eFailure, "Unable to open stream %llx with data %llx",
                        static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(pStream)),
                        static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(pStreamData)));
        return false;
    }
    if (!ProjectReadHeader(true, pCheckCRC, pOpenMainSection, pFileHeaderInfo))
    {
        GetTopStream()->Close();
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
        GetTopStream()->Open(pMemPtr, pSize);
    if (!GetTopStream()->IsOpen())
    {
        mStatus.SetCode(EkzStatus::eFailure, "Unable to open file '%s'", mFullName.Buffer());
        return false;
    }
    if (!ProjectReadHeader(true, pCheckCRC, pOpenMainSection, pFileHeaderInfo))
    {
        GetTopStream()->Close();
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
        GetTopStream()->Open(lName, EkzFile::eReadOnly, true, mCacheSize);
    if (!GetTopStream()->IsOpen())
    {
        mStatus.SetCode(EkzStatus::eFailure, "Unable to open file '%s'", mFullName.Buffer());
        return false;
    }
    if (!ProjectReadHeader(false, pCheckCRC, pOpenMainSection, pFileHeaderInfo))
    {
        GetTopStream()->Close();
        return false;
    }
    return true;
}

bool EkzIO::ProjectReadHeader(bool pStrictHeader, bool pCheckCRC, bool pOpenMainSection,
                              EkzIOFileHeaderInfo* pFileHeaderInfo)
{
    if (!GetTopStream() || !GetTopStream()->IsOpen())
        return false;
    if (pFileHeaderInfo)
    {
        pFileHeaderInfo->mCreationTimeStampPresent = false;
        pFileHeaderInfo->mDefaultRenderResolution.mIsOK = false;
    }

    if (BinaryReadHeader())
        SelectForm(true);
    else if (ASCIIReadHeader())
        SelectForm(false);
    else if (pStrictHeader)
    {
        mStatus.SetCode(EkzStatus::eFailure, "File is corrupted: '%s'", mFileName.Buffer());
        return false;
    }
    else
    {
        mFileVersion = 1000;
        SelectForm(false);
    }

    // A mismatch is quiet so that the caller can retry with the other record form.
    if (mFileVersion <= 7400 && mBinaryType != BinaryNormal)
        return false;
    if (mFileVersion >= 7500 && mBinaryType != BinaryLarge)
        return false;

    mEmbedded = mFileVersion > 1999;

    const int lHeaderVersion = mFileVersion;
    EkzInt64 lBodyPosition = GetTopStream()->Tell();
    if (!ProjectReadExtendedHeader(lBodyPosition, pFileHeaderInfo))
        return false;
    // A binary header carries 3000 for every version below 6000 written, so 5800 is told
    // by the header extension alone.
    const bool lBinary5800 = IsBinary() && lHeaderVersion == 3000 && mFileVersion == 5800;
    if (mFileVersion != lHeaderVersion && !lBinary5800)
        return false;
    GetTopStream()->Seek(lBodyPosition);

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
        if (!IsBinary())
        {
            mStatus.SetCode(EkzStatus::eFailure, "Encryption type is not supported");
            return false;
        }
        if (pCheckCRC && !CheckCRC())
            return false;
        // A checked file ends with its 4-byte CRC, behind the blocks.
        const EkzInt64 lTrailer = pCheckCRC ? 4 : 0;
        EkzUInt8 lKey[kKeySize];
        const bool lKeyRead = ReadEncryptionKey(lKey);
        if (lKeyRead)
            ChainEncryptedStream(lKey, false);
        std::memset(lKey, 0, sizeof(lKey));
        // The body is whole blocks: anything else was cut or appended to.
        const EkzInt64 lStart = GetTopStream()->GetStartOffset();
        const EkzInt64 lSize = (mBaseStream ? mBaseStream->GetSize() : 0) - lTrailer;
        if (!lKeyRead || lSize < lStart || (lSize - lStart) % EkzEncryptedFile::kBlockSize != 0)
        {
            mStatus.SetCode(EkzStatus::eInvalidFile, "File is corrupted: '%s'", mFileName.Buffer());
            return false;
        }
    }

    if (IsBinary())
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
    if (pSection < 0 || pSection >= mSectionOffsets.GetCount() || !GetTopStream() ||
        !GetTopStream()->IsOpen())
    {
        mStatus.SetCode(EkzStatus::eFailure);
        return false;
    }
    // A section whose opening breaks off is not left half open.
    try
    {
        mCurrentSection = pSection;
        if (pSection == 0 && mMainSectionCached)
            mSectionFieldList = mCachedMainSection;
        else
        {
            bool lParsed = true;
            if (IsBinary())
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
        if (IsBinary())
            BinaryReadSectionPassword();
    }
    catch (...)
    {
        ProjectClearSection();
        throw;
    }
    mSectionMode = 0;
    return true;
}

bool EkzIO::ParseSectionLevel(EkzInt64 pStart)
{
    EkzAutoDeletePtr<EkzIOFieldList> lList(
        EkzNew<EkzIOFieldList>(GetTopStream(), pStart, true, IsByteSwapped(), mBinaryType));
    if (!lList->Parse())
        return false;
    // The section owns the list from here on, also when the envelope's check refuses it.
    mSectionFieldList = lList.Release();
    // The footer's check is read from where the level ends.
    GetTopStream()->Seek(mSectionFieldList->GetEndPosition());
    return true;
}

bool EkzIO::ProjectCloseSection()
{
    if (mSectionMode == 1 && IsBinary() && mCurrentSection != -1 && GetTopStream() &&
        GetTopStream()->IsOpen())
        FinishWrittenSection();
    ProjectClearSection();
    return true;
}

// ---------------------------------------------------------------------------------------------
// The record layer

// The record layer owns the stream, byte order and line width; the file object reads them from
// it. The form is the encoder's.

void EkzIO::SelectForm(bool pBinary)
{
    // The record layer completes record headers of binary files only.
    mImpl->SetBinary(pBinary);
    mEncoder = pBinary ? mBinaryEncoder : mASCIIEncoder;
}

bool EkzIO::IsBinary() const
{
    return mEncoder->IsBinary();
}

EkzChainedFile* EkzIO::GetTopStream() const
{
    return mImpl->GetStream();
}

int EkzIO::GetASCIILineWidth() const
{
    return mImpl->GetASCIILineWidth();
}

bool EkzIO::IsByteSwapped() const
{
    return mImpl->GetByteSwap();
}

void EkzIO::RecordCloseTopLevel()
{
    if (!mImpl)
        return;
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
    if (!GetTopStream() || !GetTopStream()->IsOpen())
    {
        mStatus.SetCode(EkzStatus::eFailure, "Unable to create file '%s'", mFullName.Buffer());
        return false;
    }
    if (IsBinary())
        BinaryWriteHeader();
    else
        ASCIIWriteHeader();
    mSectionMode = 1;
    return true;
}

bool EkzIO::ProjectWrite_EndFileHeader()
{
    if (!GetTopStream() || !GetTopStream()->IsOpen())
    {
        mStatus.SetCode(EkzStatus::eFailure, "%s", "");
        return false;
    }
    if (IsBinary() && mEncrypted)
    {
        RecordCloseTopLevel();
        if (mImpl)
            mImpl->SetThisField(0, 0);
        // Everything after the key block goes through the encrypting layer.
        EkzUInt8 lKey[kKeySize];
        const bool lKeyWritten = WriteEncryptionKey(lKey);
        if (lKeyWritten)
            ChainEncryptedStream(lKey, true);
        std::memset(lKey, 0, sizeof(lKey));
        if (!lKeyWritten)
        {
            if (!mStatus.Error())
                mStatus.SetCode(EkzStatus::eFailure, "Unable to write the encryption key");
            return false;
        }
    }
    if (GetTopStream()->GetLastError() != 0)
    {
        mStatus.SetCode(EkzStatus::eFailure, "%s", "");
        return false;
    }
    mSectionOffsets.Add(GetTopStream()->Tell());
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
    if (GetTopStream()->Write(lHeader, sizeof(lHeader)) != sizeof(lHeader) ||
        GetTopStream()->GetLastError() != 0)
        mStatus.SetCode(EkzStatus::eFailure);
}

bool EkzIO::BinaryReadHeader()
{
    if (!GetTopStream() || !GetTopStream()->IsOpen())
        return false;
    const EkzInt64 lStart = GetTopStream()->Tell();
    EkzUInt8 lHeader[kBinaryHeaderSize];
    const size_t lRead = GetTopStream()->Read(lHeader, sizeof(lHeader));
    const bool lMagic = lRead == sizeof(lHeader) && lHeader[20] == 0x00 &&
                        (std::memcmp(lHeader, gsBinaryMagic, kMagicSize) == 0 ||
                         std::memcmp(lHeader, gsBinaryMagicOld, kMagicSize) == 0);
    if (!lMagic)
    {
        GetTopStream()->Seek(lStart);
        return false;
    }
    mImpl->SetByteSwap(lHeader[22] != 0);
    EkzUInt32 lVersion = 0;
    for (int i = 0; i < 4; ++i)
    {
        const int lShift = IsByteSwapped() ? 8 * (3 - i) : 8 * i;
        lVersion |= static_cast<EkzUInt32>(lHeader[23 + i]) << lShift;
    }
    mFileVersion = static_cast<int>(lVersion);
    return true;
}

bool EkzIO::ASCIIReadSectionPosition()
{
    mSectionOffsets.Clear();
    mSectionVersions.Clear();
    mSectionOffsets.Add(GetTopStream()->Tell());
    mSectionVersions.Add(mFileVersion);
    return true;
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
    if (!GetTopStream() || !GetTopStream()->IsOpen())
        return false;
    const EkzInt64 lStart = GetTopStream()->Tell();
    char lLine[64];
    std::memset(lLine, 0, sizeof(lLine));
    const char* lRead = GetTopStream()->ReadString(lLine, static_cast<int>(sizeof(lLine)));
    GetTopStream()->Seek(lStart);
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
    if (!GetTopStream() || !GetTopStream()->IsOpen())
    {
        mStatus.SetCode(EkzStatus::eFailure, "File not opened");
        return;
    }
    mEncoder->Comment(pText);
}
