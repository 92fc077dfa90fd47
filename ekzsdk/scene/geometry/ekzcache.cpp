/*
 * Lets one EkzCache object read, write and convert point caches in PC2, described (.xml) and
 * Alembic form. CacheFileType selects the form, and mData holds one file pointer for each; the
 * open, close and query methods consult the pointer that the type selects. OpenFile finds or
 * creates the file and records the mode, the PC2 calls then pass through CheckPC2 before they
 * touch the file, and CloseFile ends a write and lets the file go. The conversions work on files
 * on disk by name and need nothing open. Failures show in the return value, often with text in an
 * optional EkzStatus.
 */
#include "ekzsdk/scene/geometry/ekzcache.h"

#include <cstring>
#include <limits>

#include "ekzsdk/core/arch/ekzalloc.h"
#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/base/ekzfile.h"
#include "ekzsdk/core/base/ekzutils.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/scene/ekzdocument.h"
#include "ekzsdk/scene/ekzdocumentinfo.h"
#include "ekzsdk/scene/geometry/internal/ekzcacheinternal.h"

using namespace EkzCacheMessages;

EkzClassId EkzCache::ClassId;

namespace
{
// Rates below this, zero and negative ones included, are refused by OpenFile and CheckConversion
// before a rate is used as a divisor.
const double kMinimumRate = 2.220446049250313e-16;

// The message goes through "%s", so a percent sign in it is not taken as a format. Callers may
// pass no status at all.
void Fail(EkzStatus* pStatus, const char* pMessage)
{
    if (pStatus)
        pStatus->SetCode(EkzStatus::eFailure, "%s", pMessage);
}

void ClearStatus(EkzStatus* pStatus)
{
    if (pStatus)
        pStatus->Clear();
}

EkzString Slashes(const EkzString& pPath)
{
    EkzString lPath = pPath;
    lPath.ReplaceAll('\\', '/');
    return lPath;
}

// Names from files are data: only a regular file counts, so a pipe or device never blocks a read.
bool IsRegularFile(const char* pPath)
{
    EkzStatBuf lStat;
    return pPath && *pPath && GetFileStat(&lStat, pPath) && S_ISREG(lStat.st_mode);
}

// The PC2 frame access's floats: a smaller buffer is given up for one of the new size.
void EnsureConvertBuffer(EkzCache_internal& pData, EkzUInt64 pFloats)
{
    // The buffer grows but does not shrink, so repeated frames of one size allocate once. Old
    // contents are lost on growth, which is harmless because Read and Write fill it anew for each
    // frame.
    if (pData.mConvertBufferSize >= pFloats)
        return;
    EkzFree(pData.mConvertBuffer);
    pData.mConvertBuffer = nullptr;
    pData.mConvertBufferSize = 0;
    pData.mConvertBuffer = static_cast<float*>(EkzMalloc(static_cast<size_t>(pFloats) * sizeof(float)));
    pData.mConvertBufferSize = pFloats;
}

// Whole cache ticks (6000 a second) per frame of the rate; 0 when that leaves none or too many.
int TicksPerFrame(double pRate)
{
    // The fraction is cut off: 30 gives 200, 24 gives 250, and 29.97 gives 200.2 and so 200. A
    // rate of 10000 gives 0.6 and so 0, which callers treat as failure. A NaN rate fails both
    // comparisons and also ends as 0.
    const double lTicks = 6000.0 / pRate;
    return lTicks >= 1.0 && lTicks <= static_cast<double>(std::numeric_limits<int>::max()) ? static_cast<int>(lTicks)
                                                                                          : 0;
}

// Whether a relative name stays inside the folder it is bound to: no ".." climbs above it.
bool StaysInside(const EkzString& pName)
{
    if (pName.IsEmpty() || !EkzPathUtils::IsRelative(pName.Buffer()))
        return false;
    // Counts how deep the path is after each part. "a/../b" goes 1, 0, 1 and passes; "a/../../b"
    // goes 1, 0, -1 and is refused at once, even though a later part would climb down again. Empty
    // parts and "." change nothing. Only '/' separates parts, so the caller converts backslashes
    // first.
    int lDepth = 0;
    const char* lAt = pName.Buffer();
    while (*lAt)
    {
        const char* lEnd = lAt;
        while (*lEnd && *lEnd != '/')
            ++lEnd;
        const size_t lLength = static_cast<size_t>(lEnd - lAt);
        if (lLength == 2 && lAt[0] == '.' && lAt[1] == '.')
        {
            if (--lDepth < 0)
                return false;
        }
        else if (lLength > 0 && !(lLength == 1 && lAt[0] == '.'))
            ++lDepth;
        lAt = *lEnd ? lEnd + 1 : lEnd;
    }
    // A name that ends at depth 0, such as "a/..", stands for the folder itself and not for a file
    // in it.
    return lDepth > 0;
}

// Kinds other than the two listed fall to ".abc", so the kind has to be checked beforehand;
// OpenFile does so with its range test.
const char* Extension(int pKind)
{
    switch (pKind)
    {
    case EkzCache::eGantrixPointCacheV2:
        return ".pc2";
    case EkzCache::eTuvoCache:
        return ".xml";
    default:
        return ".abc";
    }
}
} // namespace

// The pieces of one cache path, all with forward slashes. SetAbsolute derives the folder, with its
// closing slash, and the base name together, so they stay in step with mAbsolute. File joins them
// with another extension: "C:\sim\run.tmp" becomes folder "C:/sim/" and base "run", and
// File(".pc2") gives "C:/sim/run.pc2".
struct EkzCache::Names
{
    EkzString mRelative;
    EkzString mAbsolute;
    EkzString mFolder;
    EkzString mBase;

    void SetAbsolute(const EkzString& pAbsolute)
    {
        mAbsolute = Slashes(pAbsolute);
        mFolder = EkzPathUtils::GetFolderName(mAbsolute.Buffer()) + "/";
        mBase = EkzPathUtils::GetFileName(mAbsolute.Buffer(), false);
    }
    EkzString File(const char* pExtension) const { return mFolder + mBase + pExtension; }
};

EkzCache::EkzCache(EkzManager& pManager, const char* pName)
    : EkzObject(pManager, pName), mData(nullptr), mReadBuffer(nullptr), mReadBufferLength(0), mReadBufferSize(0),
      mReadTypeSize(0), mReadTypeLength(0), mReadLength(0), mConvertBuffer(nullptr), mConvertBufferSize(0)
{
}

// The convert buffer inside mData is freed by hand before mData is deleted. It is separate from
// the member mConvertBuffer, which FreeReadBuffers handles. Running after Destruct is fine,
// because Destruct leaves the pointers it freed null.
EkzCache::~EkzCache()
{
    ReleaseOpenFiles();
    if (mData)
        EkzFree(mData->mConvertBuffer);
    EkzDelete(mData);
    FreeReadBuffers();
}

EkzClassId EkzCache::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzCache::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzCache>(pManager, pName, pFrom);
}

EkzCache* EkzCache::Create(EkzManager* pManager, const char* pName)
{
    return pManager ? static_cast<EkzCache*>(pManager->CreateNewObjectFromClassId(ClassId, pName)) : nullptr;
}

EkzCache* EkzCache::Create(EkzObject* pContainer, const char* pName)
{
    if (!pContainer || !pContainer->GetEkzManager())
        return nullptr;
    return static_cast<EkzCache*>(pContainer->GetEkzManager()->CreateNewObjectFromClassId(ClassId, pName, pContainer));
}

void EkzCache::Construct(const EkzObject* pFrom)
{
    EkzObject::Construct(pFrom);
    FreeReadBuffers();
    // Created once and kept until the destructor, so a repeated construction does not leak the
    // first one.
    if (!mData)
        mData = EkzNew<EkzCache_internal>();
    // With a source object the type is left as the base construction set it.
    if (!pFrom)
        CacheFileType.Set(eUnknownFileFormat);
}

void EkzCache::ConstructProperties(bool pForceSet)
{
    EkzObject::ConstructProperties(pForceSet);
    CacheFileName.StaticInit(this, "CacheFileName", EkzStringDT, EkzString(""), pForceSet);
    CacheAbsoluteFileName.StaticInit(this, "CacheAbsoluteFileName", EkzStringDT, EkzString(""), pForceSet);
    CacheFileType.StaticInit(this, "CacheFileType", EkzEnumDT, eUnknownFileFormat, pForceSet);
}

void EkzCache::Destruct(bool pRecursive)
{
    // A write in progress is dropped: only CloseFile finishes one.
    ReleaseOpenFiles();
    // mData itself stays, emptied, so that later calls find no open file instead of a dangling
    // pointer.
    if (mData)
    {
        EkzFree(mData->mConvertBuffer);
        mData->mConvertBuffer = nullptr;
        mData->mConvertBufferSize = 0;
    }
    FreeReadBuffers();
    EkzObject::Destruct(pRecursive);
}

// Drops the files of all three kinds, whatever CacheFileType says, whereas CloseFile handles only
// the current kind. Nothing is finished or flushed here. Returns false only when there is no
// mData.
bool EkzCache::ReleaseOpenFiles()
{
    if (!mData)
        return false;
    EkzDelete(mData->mGantrix);
    mData->mGantrix = nullptr;
    EkzDelete(mData->mAlembic);
    mData->mAlembic = nullptr;
    EkzDelete(mData->mTuvo);
    mData->mTuvo = nullptr;
    mData->mWriteInProgress = false;
    return true;
}

void EkzCache::FreeReadBuffers()
{
    EkzFree(mReadBuffer);
    EkzFree(mConvertBuffer);
    mReadBuffer = nullptr;
    mConvertBuffer = nullptr;
    mReadBufferLength = 0;
    mReadBufferSize = 0;
    mReadTypeSize = 0;
    mReadTypeLength = 0;
    mReadLength = 0;
    mConvertBufferSize = 0;
}

// A null name is stored as an empty one. The names are kept as given; slashes are converted when
// they are used, and whether a file exists is not looked at until one is opened or converted.
bool EkzCache::SetCacheFileName(const char* pRelativeFileName, const char* pAbsoluteFileName, EkzStatus* pStatus)
{
    CacheFileName.Set(EkzString(pRelativeFileName ? pRelativeFileName : ""));
    CacheAbsoluteFileName.Set(EkzString(pAbsoluteFileName ? pAbsoluteFileName : ""));
    ClearStatus(pStatus);
    return true;
}

bool EkzCache::GetCacheFileName(EkzString& pRelativeFileName, EkzString& pAbsoluteFileName) const
{
    pRelativeFileName = CacheFileName.Get();
    pAbsoluteFileName = CacheAbsoluteFileName.Get();
    return true;
}

// Close an open file before changing the type. KindIsOpen and CloseFile look only at the pointer
// of the current type, so a file opened under the former type would stay in mData until
// ReleaseOpenFiles runs or the type is set back.
bool EkzCache::SetCacheFileFormat(EFileFormat pFileFormat, EkzStatus* pStatus)
{
    CacheFileType.Set(pFileFormat);
    ClearStatus(pStatus);
    return true;
}

EkzCache::EFileFormat EkzCache::GetCacheFileFormat() const
{
    return CacheFileType.Get();
}

// Tries the absolute name first, then the relative one, each with its extension replaced by
// pExtension. On return pNames describes the last place tried, which on success is the place of
// the file found. Success leaves the status alone, so clearing it is up to the caller.
bool EkzCache::FindFile(Names& pNames, const char* pExtension, const char* pFolder, bool pConversionMessage,
                        EkzStatus* pStatus) const
{
    pNames.mRelative = Slashes(CacheFileName.Get());
    pNames.SetAbsolute(CacheAbsoluteFileName.Get());
    const EkzString lExpected = pNames.File(pExtension);
    if (IsRegularFile(lExpected.Buffer()))
        return true;
    // The relative name is taken from where the document came from, the working folder only for
    // a cache that belongs to no read document.
    EkzString lFolder = pFolder ? EkzString(pFolder) : EkzString("");
    // A folder given by the caller wins over the document's own, which is looked up only when none
    // was given.
    if (lFolder.IsEmpty())
    {
        const EkzDocument* lDocument = GetDocument();
        const EkzDocumentInfo* lInfo = lDocument ? lDocument->GetDocumentInfo() : nullptr;
        const EkzString lUrl = lInfo ? lInfo->Url.Get() : EkzString("");
        if (!lUrl.IsEmpty())
            lFolder = EkzPathUtils::GetFolderName(lUrl.Buffer());
    }
    EkzString lResolved;
    // A name that is not relative cannot be bound to a folder and is resolved by itself, as is any
    // name when no folder is known.
    if (!lFolder.IsEmpty() && EkzPathUtils::IsRelative(pNames.mRelative.Buffer()))
        lResolved = EkzPathUtils::Bind(lFolder.Buffer(), pNames.mRelative.Buffer());
    else
        lResolved = EkzPathUtils::Resolve(pNames.mRelative.Buffer());
    pNames.SetAbsolute(lResolved);
    const EkzString lCandidate = pNames.File(pExtension);
    if (IsRegularFile(lCandidate.Buffer()))
        return true;
    if (pStatus)
    {
        if (pConversionMessage)
        {
            // The conversions report the absolute name as it was set, while opening reports it
            // with the expected extension.
            const EkzString lBoth = Slashes(CacheAbsoluteFileName.Get()) + ", " + lCandidate;
            pStatus->SetCode(EkzStatus::eFailure, "Cache file not found: %s", lBoth.Buffer());
        }
        else
            pStatus->SetCode(EkzStatus::eFailure, "Cache file not found: %s, %s", lExpected.Buffer(),
                             lCandidate.Buffer());
    }
    return false;
}

bool EkzCache::OpenFileForRead(EkzStatus* pStatus)
{
    return OpenFileForReadFrom(nullptr, pStatus);
}

bool EkzCache::OpenFileForReadFrom(const char* pFolder, EkzStatus* pStatus)
{
    // The rate 1.0 only serves to pass OpenFile's test of the minimum; reading does not use it,
    // nor the counts, channel or format arguments.
    return OpenFile(eReadMode, eTCOneFile, 1.0, nullptr, nullptr, 0, 0, 0.0, pStatus, eDoubleVectorArray, eTCX,
                    pFolder);
}

// CacheFileType decides what is written, not the choice of overload. This one supplies the
// channel, data type and binary format that a described cache needs and leaves the PC2 counts at
// 0.
bool EkzCache::OpenFileForWrite(ETCFileCount pFileCount, double pSamplingFrameRate, const char* pChannelName,
                                ETCBinaryFormat pBinaryFormat, ETCDataType pDataType, const char* pInterpretation,
                                EkzStatus* pStatus)
{
    return OpenFile(eWriteMode, pFileCount, pSamplingFrameRate, pChannelName, pInterpretation, 0, 0, 0.0, pStatus,
                    pDataType, pBinaryFormat);
}

// Supplies the start frame and the sample and point counts that a PC2 header needs before the
// first sample.
bool EkzCache::OpenFileForWrite(double pFrameStartOffset, double pSamplingFrameRate, unsigned int pSampleCount,
                                unsigned int pPointCount, EkzStatus* pStatus)
{
    return OpenFile(eWriteMode, eTCOneFile, pSamplingFrameRate, nullptr, nullptr, pSampleCount, pPointCount,
                    pFrameStartOffset, pStatus, eDoubleVectorArray, eTCX);
}

bool EkzCache::OpenFile(EOpenFlag pMode, ETCFileCount pFileCount, double pSamplingFrameRate, const char* pChannelName,
                        const char* pInterpretation, unsigned int pSampleCount, unsigned int pPointCount,
                        double pFrameStartOffset, EkzStatus* pStatus, ETCDataType pDataType,
                        ETCBinaryFormat pBinaryFormat, const char* pFolder)
{
    const int lKind = CacheFileType.Get();
    ClearStatus(pStatus);
    if (!mData)
        return false;
    // An open file is kept as it is: asking again for the same mode succeeds without reopening and
    // ignores the other arguments, while the other mode is refused until CloseFile.
    if (KindIsOpen())
        return mData->mOpenMode == pMode;
    if (lKind == eUnknownFileFormat)
    {
        Fail(pStatus, kInvalidFormat);
        return false;
    }
    // Relies on the enum order, with eGantrixPointCacheV2 lowest and eAlembicCache highest among
    // the supported kinds.
    if (lKind < eGantrixPointCacheV2 || lKind > eAlembicCache)
        return false;
    if (pSamplingFrameRate < kMinimumRate)
    {
        Fail(pStatus, "Invalid sampling rate");
        return false;
    }
    Names lNames;
    if (pMode == eReadMode)
    {
        if (!FindFile(lNames, Extension(lKind), pFolder, false, pStatus))
            return false;
        if (lKind == eTuvoCache)
        {
            mData->mTuvo = EkzCreateCacheDescribed();
            if (!mData->mTuvo || !mData->mTuvo->InitRead(lNames.mBase.Buffer(), lNames.mFolder.Buffer()))
            {
                // A reader that fails to start is deleted and its pointer set to null, because
                // KindIsOpen takes a non-null pointer for an open file. The other kinds do the
                // same.
                EkzDelete(mData->mTuvo);
                mData->mTuvo = nullptr;
                return false;
            }
            mData->mTuvo->SetOptimizeMultiChannelRead(true);
        }
        else if (lKind == eAlembicCache)
        {
            mData->mAlembic = EkzCreateCacheArchive();
            if (!mData->mAlembic || !mData->mAlembic->Open(lNames.mAbsolute.Buffer(), 1))
            {
                EkzDelete(mData->mAlembic);
                mData->mAlembic = nullptr;
                return false;
            }
        }
        else
        {
            mData->mGantrix = EkzCreateCachePC2File();
            if (!mData->mGantrix || !mData->mGantrix->OpenForRead(lNames.mAbsolute.Buffer()))
            {
                EkzDelete(mData->mGantrix);
                mData->mGantrix = nullptr;
                return false;
            }
        }
        mData->mOpenMode = eReadMode;
        return true;
    }

    lNames.mRelative = Slashes(CacheFileName.Get());
    lNames.SetAbsolute(CacheAbsoluteFileName.Get());
    if (lKind == eAlembicCache)
    {
        Fail(pStatus, "Alembic Cache file write is not supported");
        return false;
    }
    bool lCreated = false;
    if (lKind == eGantrixPointCacheV2)
    {
        const unsigned int lLimit = static_cast<unsigned int>(std::numeric_limits<int>::max());
        mData->mGantrix = EkzCreateCachePC2File();
        // The order matters: the counts are tested before OpenForWrite, so counts too large for
        // the int parameters never create a file.
        lCreated = mData->mGantrix && pPointCount <= lLimit && pSampleCount <= lLimit &&
                   mData->mGantrix->OpenForWrite(lNames.mAbsolute.Buffer()) &&
                   mData->mGantrix->BeginWriteData(static_cast<int>(pPointCount), static_cast<int>(pSampleCount),
                                                   static_cast<float>(pFrameStartOffset), 1.0f);
        if (lCreated)
            EnsureConvertBuffer(*mData, static_cast<EkzUInt64>(pPointCount) * 3u);
        else
        {
            EkzDelete(mData->mGantrix);
            mData->mGantrix = nullptr;
        }
    }
    else
    {
        const int lTicks = TicksPerFrame(pSamplingFrameRate);
        unsigned int lChannel = 0;
        // Without a channel name the channel takes the base name of the file: "sim/run.xml" gives
        // "run".
        const EkzString lChannelName = pChannelName ? EkzString(pChannelName) : lNames.mBase;
        mData->mTuvo = EkzCreateCacheDescribed();
        // A rate that leaves no whole tick stops the chain before InitWrite. AddChannel comes last
        // because it adds to the description that InitWrite has begun.
        lCreated = mData->mTuvo && lTicks > 0 &&
                   mData->mTuvo->InitWrite(lNames.mFolder.Buffer(), lNames.mBase.Buffer(),
                                           pFileCount == eTCOneFilePerFrame ? 1 : 0, pBinaryFormat == eTCX ? "tcx" : "tcc",
                                           lTicks) &&
                   AddChannel(lChannelName.Buffer(), pDataType, pInterpretation ? pInterpretation : "Points", lChannel);
        if (!lCreated)
        {
            EkzDelete(mData->mTuvo);
            mData->mTuvo = nullptr;
        }
    }
    if (!lCreated)
    {
        if (pStatus)
            pStatus->SetCode(EkzStatus::eFailure, "Cache file could not be created: %s%s", lNames.mFolder.Buffer(),
                             lNames.mBase.Buffer());
        return false;
    }
    // Set only after success, and read only while a file pointer is present, so a mode left from
    // an earlier file does no harm.
    mData->mOpenMode = eWriteMode;
    return true;
}

// Ends a write in the way its kind requires and then deletes the file object. Closing with nothing
// open is allowed and also returns true.
bool EkzCache::CloseFile(EkzStatus* pStatus)
{
    ClearStatus(pStatus);
    if (!mData)
        return true;
    switch (CacheFileType.Get())
    {
    case eTuvoCache:
        // The description is written when the write ends.
        if (mData->mTuvo && mData->mOpenMode == eWriteMode)
        {
            // A time step still being written has to end before the file does.
            if (mData->mWriteInProgress)
                mData->mTuvo->EndWriteAtTime();
            mData->mTuvo->EndFileWrite();
        }
        mData->mWriteInProgress = false;
        EkzDelete(mData->mTuvo);
        mData->mTuvo = nullptr;
        break;
    case eGantrixPointCacheV2:
        if (mData->mGantrix && mData->mOpenMode == eWriteMode)
            mData->mGantrix->EndWriteData();
        EkzDelete(mData->mGantrix);
        mData->mGantrix = nullptr;
        break;
    case eAlembicCache:
        mData->mWriteInProgress = false;
        EkzDelete(mData->mAlembic);
        mData->mAlembic = nullptr;
        break;
    default:
        break;
    }
    return true;
}

// A closed cache puts a failure in the status; an open one leaves the status as it was.
bool EkzCache::IsOpen(EkzStatus* pStatus) const
{
    const bool lOpen = KindIsOpen();
    if (!lOpen)
        Fail(pStatus, kInvalidFormat);
    return lOpen;
}

// An unknown type counts as closed, even if mData still holds a file of some kind.
bool EkzCache::KindIsOpen() const
{
    if (!mData)
        return false;
    switch (CacheFileType.Get())
    {
    case eGantrixPointCacheV2:
        return mData->mGantrix != nullptr;
    case eTuvoCache:
        return mData->mTuvo != nullptr;
    case eAlembicCache:
        return mData->mAlembic != nullptr;
    default:
        return false;
    }
}

int EkzCache::GetCacheDataFileCount(EkzStatus* pStatus) const
{
    ClearStatus(pStatus);
    if (CacheFileType.Get() != eTuvoCache || !mData || !mData->mTuvo)
        return 0;
    // The library's first file is the description.
    const unsigned int lFiles = mData->mTuvo->GetDataFileCount();
    // Without this test the unsigned subtraction below would wrap round to a huge count.
    if (lFiles == 0)
        return 0;
    // The description is left out, so three library files count as 2. Larger counts stop at the
    // int maximum.
    return lFiles - 1 > static_cast<unsigned int>(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max()
                                                                                    : static_cast<int>(lFiles - 1);
}

bool EkzCache::GetCacheDataFileName(int pIndex, EkzString& pRelativeFileName, EkzString& pAbsoluteFileName,
                                    EkzStatus* pStatus)
{
    if (CacheFileType.Get() != eTuvoCache)
    {
        Fail(pStatus, kInvalidFormat);
        return false;
    }
    if (!mData || !mData->mTuvo)
    {
        Fail(pStatus, "The cache file can not be opened");
        return false;
    }
    if (pIndex < 0 || pIndex >= GetCacheDataFileCount())
    {
        Fail(pStatus, "The file index is invalid");
        return false;
    }
    EkzString lPath;
    // Index 0 is the first data file, which is number 1 in the library because number 0 is the
    // description.
    if (!mData->mTuvo->GetDataFilePath(static_cast<unsigned int>(pIndex) + 1, lPath))
    {
        Fail(pStatus, "Failed to get the cache file's name");
        return false;
    }
    pAbsoluteFileName = Slashes(lPath);
    const EkzString lRelative = Slashes(CacheFileName.Get());
    // The data files lie beside the description, so the relative name joins the folder of
    // CacheFileName to the data file's own name: "sim/run.xml" and "/x/sim/run.tcx" give
    // "sim/run.tcx".
    pRelativeFileName = EkzPathUtils::GetFolderName(lRelative.Buffer()) + "/" +
                        EkzPathUtils::GetFileName(pAbsoluteFileName.Buffer(), true);
    return true;
}

// The common gate of the PC2 calls: right type, then open, then right mode, with the first failing
// test choosing the message. Once it has returned true, mData and mGantrix may be used without a
// null test. Success does not clear the status.
bool EkzCache::CheckPC2(EOpenFlag pMode, EkzStatus* pStatus) const
{
    if (CacheFileType.Get() != eGantrixPointCacheV2)
    {
        Fail(pStatus, kInvalidFormat);
        return false;
    }
    if (!mData || !mData->mGantrix)
    {
        Fail(pStatus, kNotOpened);
        return false;
    }
    if (mData->mOpenMode != pMode)
    {
        Fail(pStatus, kInvalidOpenFlag);
        return false;
    }
    return true;
}

double EkzCache::GetSamplingFrameRate(EkzStatus* pStatus)
{
    switch (CacheFileType.Get())
    {
    case eGantrixPointCacheV2:
        return CheckPC2(eReadMode, pStatus) ? mData->mGantrix->GetSampleRate() : 0.0;
    case eTuvoCache:
        // The tick test also keeps the division below from dividing by zero.
        if (!mData || !mData->mTuvo || mData->mTuvo->GetTicksPerFrame() <= 0)
        {
            Fail(pStatus, kNotOpened);
            return 0.0;
        }
        ClearStatus(pStatus);
        // The inverse of TicksPerFrame, so 200 ticks give 30. A fraction cut off when writing does
        // not come back: a cache written at 29.97 reads as 30.
        return 6000.0 / mData->mTuvo->GetTicksPerFrame();
    case eAlembicCache:
        return 0.0;
    default:
        Fail(pStatus, kInvalidFormat);
        return 0.0;
    }
}

EkzTime EkzCache::GetCacheTimePerFrame(EkzStatus* pStatus)
{
    const double lRate = GetSamplingFrameRate();
    ClearStatus(pStatus);
    // Written as a negation so that NaN is refused too. The lower bound keeps the divisor from
    // being cut to 0, and the upper one keeps the result at 1 or more. A rate of 24 gives
    // 141120000 / 24 = 5880000.
    if (!(lRate >= 1.0) || lRate > 141120000.0)
        return EkzTime(0);
    return EkzTime(141120000LL / static_cast<EkzLongLong>(lRate));
}

bool EkzCache::GetCacheType(ETCFileCount& pFileCount, EkzStatus* pStatus)
{
    if (CacheFileType.Get() == eTuvoCache && mData && mData->mTuvo)
    {
        ClearStatus(pStatus);
        // Format 1 is the same value that OpenFile hands to InitWrite for one file per frame. On
        // failure pFileCount is left untouched.
        pFileCount = mData->mTuvo->GetFormat() == 1 ? eTCOneFilePerFrame : eTCOneFile;
        return true;
    }
    Fail(pStatus, CacheFileType.Get() == eTuvoCache ? kNotOpened : kInvalidFormat);
    return false;
}

unsigned int EkzCache::GetSampleCount(EkzStatus* pStatus)
{
    return CheckPC2(eReadMode, pStatus) ? static_cast<unsigned int>(mData->mGantrix->GetSampleCount()) : 0;
}

// Counts coordinates, three for each point: a file of 100 points returns 300, the number of
// doubles Read fills. Read itself expects the 100 as its pPointCount.
EkzUInt64 EkzCache::GetPointCount(EkzStatus* pStatus)
{
    return CheckPC2(eReadMode, pStatus) ? static_cast<EkzUInt64>(mData->mGantrix->GetPointCount()) * 3u : 0;
}

double EkzCache::GetFrameStartOffset(EkzStatus* pStatus)
{
    return CheckPC2(eReadMode, pStatus) ? mData->mGantrix->GetStartFrame() : 0.0;
}

// The caller's buffer must have room for three doubles per point. It is written only after the
// whole sample has been read, so a failed read leaves it unchanged.
bool EkzCache::Read(unsigned int pFrameIndex, double* pBuffer, unsigned int pPointCount, EkzStatus* pStatus)
{
    if (!CheckPC2(eReadMode, pStatus))
        return false;
    if (!pBuffer)
    {
        if (pStatus)
            pStatus->SetCode(EkzStatus::eInvalidParameter);
        return false;
    }
    EkzCachePC2File& lFile = *mData->mGantrix;
    // The header's counts are data: nothing is allocated for a sample the file does not hold.
    if (pPointCount != static_cast<unsigned int>(lFile.GetPointCount()) || !lFile.HasSample(pFrameIndex))
    {
        Fail(pStatus, "Error reading sample data");
        return false;
    }
    const EkzUInt64 lFloats = static_cast<EkzUInt64>(pPointCount) * 3u;
    EnsureConvertBuffer(*mData, lFloats);
    unsigned int lPoints = pPointCount;
    if (!lFile.ReadSample(pFrameIndex, mData->mConvertBuffer, lPoints))
    {
        Fail(pStatus, "Error reading sample data");
        return false;
    }
    for (EkzUInt64 i = 0; i < lFloats; ++i)
        pBuffer[i] = mData->mConvertBuffer[i];
    ClearStatus(pStatus);
    return true;
}

// Takes three doubles per point, as many points as the open file declares, and narrows them to the
// floats that PC2 stores. The buffer is tested first, so a null one reports an invalid parameter
// even when no file is open.
bool EkzCache::Write(unsigned int pFrameIndex, double* pBuffer, EkzStatus* pStatus)
{
    if (!pBuffer)
    {
        if (pStatus)
            pStatus->SetCode(EkzStatus::eInvalidParameter);
        return false;
    }
    if (!CheckPC2(eWriteMode, pStatus))
        return false;
    EkzCachePC2File& lFile = *mData->mGantrix;
    const EkzUInt64 lFloats = static_cast<EkzUInt64>(lFile.GetPointCount()) * 3u;
    EnsureConvertBuffer(*mData, lFloats);
    for (EkzUInt64 i = 0; i < lFloats; ++i)
        mData->mConvertBuffer[i] = static_cast<float>(pBuffer[i]);
    // WriteSample takes an int, so a larger index is refused before the cast could turn it
    // negative.
    if (pFrameIndex > static_cast<unsigned int>(std::numeric_limits<int>::max()) ||
        !lFile.WriteSample(static_cast<int>(pFrameIndex), mData->mConvertBuffer))
    {
        Fail(pStatus, "Error writing sample data");
        return false;
    }
    ClearStatus(pStatus);
    return true;
}

// Shared first step of both conversions: the rate, the type and the presence of the source. The
// names found are not handed back, so the converters call FindFile again for them.
bool EkzCache::CheckConversion(double pSamplingFrameRate, EFileFormat pKind, EkzStatus* pStatus) const
{
    if (pSamplingFrameRate < kMinimumRate)
    {
        Fail(pStatus, "Invalid sampling rate");
        return false;
    }
    // Another kind leaves the status as it was.
    if (CacheFileType.Get() != pKind)
        return false;
    Names lNames;
    return FindFile(lNames, Extension(pKind), nullptr, true, pStatus);
}

// Works out where a conversion writes. With the folder "/out" and the relative name "sim/run.xml",
// pFolder becomes "/out/sim/" and pBase "run"; the extension is left to the converter.
bool EkzCache::OutputPlace(const char* pOutputFolder, EkzString& pFolder, EkzString& pBase, EkzStatus* pStatus) const
{
    EkzString lRoot = pOutputFolder ? Slashes(pOutputFolder) : EkzString("");
    if (lRoot.IsEmpty())
    {
        const EkzDocument* lDocument = GetDocument();
        const EkzDocumentInfo* lInfo = lDocument ? lDocument->GetDocumentInfo() : nullptr;
        const EkzString lUrl = lInfo ? lInfo->Url.Get() : EkzString("");
        if (!lUrl.IsEmpty())
            lRoot = EkzPathUtils::GetFolderName(Slashes(lUrl).Buffer());
    }
    // Unlike FindFile, there is no fallback to the working folder: without a given folder or a
    // document location nothing is written.
    if (lRoot.IsEmpty())
    {
        Fail(pStatus, "The conversion has no output folder");
        return false;
    }
    // The relative name places the output below the folder; a cache without one has its file
    // name alone. Names read from files may be anything: one that climbs out is refused.
    EkzString lName = Slashes(CacheFileName.Get());
    if (lName.IsEmpty())
        lName = EkzPathUtils::GetFileName(Slashes(CacheAbsoluteFileName.Get()).Buffer());
    if (!StaysInside(lName))
    {
        if (pStatus)
            pStatus->SetCode(EkzStatus::eFailure, "The cache file name leaves the output folder: %s", lName.Buffer());
        return false;
    }
    const EkzString lBound = EkzPathUtils::Bind(lRoot.Buffer(), lName.Buffer());
    pFolder = EkzPathUtils::GetFolderName(lBound.Buffer()) + "/";
    pBase = EkzPathUtils::GetFileName(lBound.Buffer(), false);
    if (pBase.IsEmpty())
    {
        if (pStatus)
            pStatus->SetCode(EkzStatus::eFailure, "The cache file name leaves the output folder: %s", lName.Buffer());
        return false;
    }
    return true;
}

// Passes no folder, so the output goes by the location of the document.
bool EkzCache::ConvertFromPC2ToTC(ETCFileCount pFileCount, double pSamplingFrameRate, ETCBinaryFormat pBinaryFormat,
                                  EkzStatus* pStatus)
{
    return ConvertFromPC2ToTC(nullptr, pFileCount, pSamplingFrameRate, pBinaryFormat, pStatus);
}

bool EkzCache::ConvertFromPC2ToTC(const char* pOutputFolder, ETCFileCount pFileCount, double pSamplingFrameRate,
                                  ETCBinaryFormat pBinaryFormat, EkzStatus* pStatus)
{
    if (!CheckConversion(pSamplingFrameRate, eGantrixPointCacheV2, pStatus))
        return false;
    EkzString lFolder;
    EkzString lBase;
    // The output place is settled before the converter runs, so a refused name creates nothing.
    if (!OutputPlace(pOutputFolder, lFolder, lBase, pStatus))
        return false;
    Names lNames;
    const int lTicks = TicksPerFrame(pSamplingFrameRate);
    // The search repeats the one in CheckConversion to fill lNames, and passes no status because a
    // missing file was reported there. If the file has vanished since, the general message below
    // is used.
    if (lTicks > 0 && FindFile(lNames, ".pc2", nullptr, true, nullptr) &&
        EkzConvertCachePC2ToDescribed(lNames.File(".pc2").Buffer(), lFolder.Buffer(), lBase.Buffer(),
                                      pFileCount == eTCOneFilePerFrame ? 1 : 0, pBinaryFormat == eTCX ? "tcx" : "tcc",
                                      lTicks))
    {
        ClearStatus(pStatus);
        return true;
    }
    Fail(pStatus, "Conversion from PC2 to TC failed");
    return false;
}

bool EkzCache::ConvertFromTCToPC2(double pSamplingFrameRate, unsigned int pChannelIndex, EkzStatus* pStatus)
{
    return ConvertFromTCToPC2(nullptr, pSamplingFrameRate, pChannelIndex, pStatus);
}

bool EkzCache::ConvertFromTCToPC2(const char* pOutputFolder, double pSamplingFrameRate, unsigned int pChannelIndex,
                                  EkzStatus* pStatus)
{
    if (!CheckConversion(pSamplingFrameRate, eTuvoCache, pStatus))
        return false;
    EkzString lFolder;
    EkzString lBase;
    if (!OutputPlace(pOutputFolder, lFolder, lBase, pStatus))
        return false;
    Names lNames;
    const int lTicks = TicksPerFrame(pSamplingFrameRate);
    // The target is passed as one complete ".pc2" path, the source as folder and base name. The
    // channel index goes to the converter as given, so a failure over it ends in the general
    // message below.
    if (lTicks > 0 && FindFile(lNames, ".xml", nullptr, true, nullptr) &&
        EkzConvertCacheDescribedToPC2((lFolder + lBase + ".pc2").Buffer(), lNames.mFolder.Buffer(),
                                      lNames.mBase.Buffer(), pChannelIndex, lTicks))
    {
        ClearStatus(pStatus);
        return true;
    }
    Fail(pStatus, "Conversion from TC to PC2 failed");
    return false;
}
