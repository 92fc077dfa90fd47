// The channel side of the cache: describing channels, writing and reading arrays at a time, and
// the per-time read that hands out a channel's values as floats.
#include "ekzsdk/scene/geometry/ekzcache.h"

#include <limits>

#include "ekzsdk/core/arch/ekzalloc.h"
#include "ekzsdk/scene/geometry/internal/ekzcacheinternal.h"

using namespace EkzCacheMessages;

namespace
{
void Fail(EkzStatus* pStatus, const char* pMessage)
{
    if (pStatus)
        pStatus->SetCode(EkzStatus::eFailure, "%s", pMessage);
}

void FailCode(EkzStatus* pStatus, EkzStatus::EStatusCode pCode)
{
    if (pStatus)
        pStatus->SetCode(pCode);
}

// Grows a block to at least pBytes; false when the size cannot be held.
bool GrowBlock(void*& pBlock, EkzUInt64& pCapacity, EkzUInt64 pBytes)
{
    if (pBlock && pCapacity >= pBytes)
        return true;
    if (pBytes > std::numeric_limits<size_t>::max())
        return false;
    void* lBlock = EkzRealloc(pBlock, static_cast<size_t>(pBytes));
    if (!lBlock)
        return false;
    pBlock = lBlock;
    pCapacity = pBytes;
    return true;
}
} // namespace

bool EkzCache::CheckChannelKind(bool pTuvo, bool pAlembic, bool pGantrix, EkzStatus* pStatus) const
{
    const int lKind = CacheFileType.Get();
    if (!((lKind == eTuvoCache && pTuvo) || (lKind == eAlembicCache && pAlembic) ||
          (lKind == eGantrixPointCacheV2 && pGantrix)))
    {
        Fail(pStatus, kInvalidFormat);
        return false;
    }
    if (!KindIsOpen())
    {
        Fail(pStatus, kNotOpened);
        return false;
    }
    return true;
}

int EkzCache::GetChannelCount(EkzStatus* pStatus)
{
    const int lKind = CacheFileType.Get();
    if (lKind < eGantrixPointCacheV2 || lKind > eAlembicCache)
        return -1;
    if (!CheckChannelKind(true, true, true, pStatus))
        return -1;
    if (lKind == eAlembicCache)
    {
        const unsigned int lCount = mData->mAlembic->GetNumChannels();
        return lCount > static_cast<unsigned int>(std::numeric_limits<int>::max()) ? -1 : static_cast<int>(lCount);
    }
    return lKind == eGantrixPointCacheV2 ? 1 : -1;
}

bool EkzCache::GetChannelName(int pChannelIndex, EkzString& pChannelName, EkzStatus* pStatus)
{
    if (pChannelIndex < 0)
    {
        FailCode(pStatus, EkzStatus::eInvalidParameter);
        return false;
    }
    const int lKind = CacheFileType.Get();
    if (lKind < eGantrixPointCacheV2 || lKind > eAlembicCache)
        return false;
    if (!CheckChannelKind(true, true, true, pStatus))
        return false;
    if (lKind == eAlembicCache)
        return mData->mAlembic->GetChannelName(static_cast<unsigned int>(pChannelIndex), pChannelName);
    pChannelName = "";
    return lKind == eGantrixPointCacheV2;
}

int EkzCache::GetChannelIndex(const char* pChannelName, EkzStatus* pStatus)
{
    const int lKind = CacheFileType.Get();
    const bool lNoName = !pChannelName || !*pChannelName;
    if (lKind == eUnknownFileFormat)
        return -1;
    if (lKind > eAlembicCache || lKind < 0)
        return lNoName ? 0 : -1;
    if (!KindIsOpen())
    {
        Fail(pStatus, "Cache file not open!");
        return -1;
    }
    if (pStatus)
        pStatus->Clear();
    if (lNoName || lKind == eGantrixPointCacheV2)
        return 0;
    if (lKind == eAlembicCache)
    {
        unsigned int lChannel = 0;
        if (mData->mAlembic->GetChannelIdFromName(pChannelName, lChannel) &&
            lChannel <= static_cast<unsigned int>(std::numeric_limits<int>::max()))
            return static_cast<int>(lChannel);
    }
    return -1;
}

bool EkzCache::GetChannelDataType(int pChannelIndex, ETCDataType&, EkzStatus* pStatus)
{
    if (pChannelIndex < 0)
    {
        FailCode(pStatus, EkzStatus::eInvalidParameter);
        return false;
    }
    const int lKind = CacheFileType.Get();
    if (lKind == eGantrixPointCacheV2 || lKind == eAlembicCache)
    {
        Fail(pStatus, kInvalidFormat);
        return false;
    }
    if (lKind == eTuvoCache)
        CheckChannelKind(true, false, false, pStatus);
    return false;
}

// The operations of the XML-described cache only: while no description library is built in, such
// a cache never opens, so each gives the message of its kind.
bool EkzCache::GetChannelInterpretation(int, EkzString&, EkzStatus* pStatus)
{
    CheckChannelKind(true, false, false, pStatus);
    return false;
}

bool EkzCache::GetChannelSamplingType(int, ETCSamplingType&, EkzStatus* pStatus)
{
    CheckChannelKind(true, false, false, pStatus);
    return false;
}

bool EkzCache::GetChannelSamplingRate(int, EkzTime&, EkzStatus* pStatus)
{
    CheckChannelKind(true, false, false, pStatus);
    return false;
}

bool EkzCache::GetChannelPointCount(int, EkzTime, unsigned int&, EkzStatus* pStatus)
{
    CheckChannelKind(true, false, false, pStatus);
    return false;
}

int EkzCache::GetDataCount(int, EkzStatus* pStatus)
{
    CheckChannelKind(true, false, false, pStatus);
    FailCode(pStatus, EkzStatus::eFailure);
    return 0;
}

bool EkzCache::GetDataTime(int, unsigned int, EkzTime&, EkzStatus* pStatus)
{
    CheckChannelKind(true, false, false, pStatus);
    return false;
}

bool EkzCache::GetNextTimeWithData(EkzTime, EkzTime&, int, EkzStatus* pStatus)
{
    CheckChannelKind(true, false, false, pStatus);
    return false;
}

bool EkzCache::EnableMultiChannelFetching(bool, EkzStatus* pStatus)
{
    CheckChannelKind(true, false, false, pStatus);
    return false;
}

bool EkzCache::GetChannelSampleCount(int pChannelIndex, unsigned int& pSampleCount, EkzStatus* pStatus)
{
    if (!CheckChannelKind(true, true, false, pStatus))
        return false;
    if (CacheFileType.Get() != eAlembicCache)
        return false;
    if (pChannelIndex < 0 || static_cast<unsigned int>(pChannelIndex) >= mData->mAlembic->GetNumChannels())
    {
        FailCode(pStatus, EkzStatus::eIndexOutOfRange);
        return false;
    }
    pSampleCount = mData->mAlembic->GetChannelNumSamples(static_cast<unsigned int>(pChannelIndex));
    return true;
}

bool EkzCache::GetAnimationRange(int pChannelIndex, EkzTime& pTimeStart, EkzTime& pTimeEnd, EkzStatus* pStatus)
{
    if (pChannelIndex < 0)
    {
        FailCode(pStatus, EkzStatus::eInvalidParameter);
        return false;
    }
    if (!CheckChannelKind(true, true, false, pStatus))
        return false;
    if (CacheFileType.Get() != eAlembicCache)
        return false;
    return mData->mAlembic->GetChannelStartEnd(static_cast<unsigned int>(pChannelIndex), pTimeStart, pTimeEnd);
}

bool EkzCache::AddChannel(const char* pChannelName, ETCDataType, const char* pInterpretation, unsigned int&,
                          EkzStatus* pStatus)
{
    // Needs the description writer of an open XML-described cache, which is not built in yet.
    if (!pChannelName || !pInterpretation || !mData || !mData->mTuvo)
        FailCode(pStatus, EkzStatus::eInvalidParameter);
    return false;
}

bool EkzCache::BeginWriteAt(EkzTime, EkzStatus* pStatus)
{
    CheckChannelKind(true, false, false, pStatus);
    return false;
}

bool EkzCache::EndWriteAt(EkzStatus* pStatus)
{
    CheckChannelKind(true, false, false, pStatus);
    return false;
}

namespace
{
template <typename T> bool CheckValues(const T* pBuffer, EkzStatus* pStatus)
{
    if (pBuffer)
        return true;
    FailCode(pStatus, EkzStatus::eInvalidParameter);
    return false;
}
} // namespace

bool EkzCache::Write(int, EkzTime, int* pBuffer, unsigned int, EkzStatus* pStatus)
{
    if (CheckValues(pBuffer, pStatus))
        CheckChannelKind(true, false, false, pStatus);
    return false;
}

bool EkzCache::Write(int, EkzTime, double* pBuffer, unsigned int, EkzStatus* pStatus)
{
    if (CheckValues(pBuffer, pStatus))
        CheckChannelKind(true, false, false, pStatus);
    return false;
}

bool EkzCache::Write(int, EkzTime, float* pBuffer, unsigned int, EkzStatus* pStatus)
{
    if (CheckValues(pBuffer, pStatus))
        CheckChannelKind(true, false, false, pStatus);
    return false;
}

bool EkzCache::Read(int, EkzTime, int*, unsigned int, EkzStatus* pStatus)
{
    CheckChannelKind(true, false, false, pStatus);
    return false;
}

bool EkzCache::Read(int, EkzTime, double*, unsigned int, EkzStatus* pStatus)
{
    CheckChannelKind(true, false, false, pStatus);
    return false;
}

bool EkzCache::Read(int pChannelIndex, EkzTime pTime, float* pBuffer, unsigned int pPointCount, EkzStatus* pStatus)
{
    if (!CheckChannelKind(true, true, false, pStatus) || CacheFileType.Get() != eAlembicCache)
        return false;
    if (pChannelIndex < 0 || !pBuffer)
    {
        FailCode(pStatus, EkzStatus::eInvalidParameter);
        return false;
    }
    return mData->mAlembic->GetChannelBuffer(static_cast<unsigned int>(pChannelIndex), pBuffer, pPointCount, pTime);
}

bool EkzCache::Read(float** pBuffer, unsigned int& pBufferLength, const EkzTime& pTime, unsigned int pChannel)
{
    bool lRead = false;
    switch (CacheFileType.Get())
    {
    case eTuvoCache:
        lRead = ReadTuvoCache(pBuffer, pBufferLength, pTime, pChannel);
        break;
    case eAlembicCache:
        lRead = ReadAlembicCache(pBuffer, pBufferLength, pTime, pChannel);
        break;
    case eGantrixPointCacheV2:
        lRead = ReadGantrixCache(pBuffer, pBufferLength, pTime);
        break;
    default:
        break;
    }
    if (!lRead)
    {
        if (pBuffer)
            *pBuffer = nullptr;
        pBufferLength = 0;
    }
    return lRead;
}

bool EkzCache::ReadTuvoCache(float**, unsigned int&, const EkzTime&, unsigned int)
{
    return false;
}

bool EkzCache::ReadGantrixCache(float** pBuffer, unsigned int& pBufferLength, const EkzTime& pTime)
{
    if (!mData || !mData->mGantrix || mData->mOpenMode != eReadMode)
        return false;
    EkzCachePC2File& lFile = *mData->mGantrix;
    const int lPoints = lFile.GetPointCount();
    if (lPoints <= 0)
        return false;
    // The sample is the frame of the time, whatever the header's start frame and rate.
    const EkzLongLong lFrame = pTime.GetFrameCount(EkzTime::eDefaultMode);
    if (lFrame < 0 || lFrame > static_cast<EkzLongLong>(std::numeric_limits<unsigned int>::max()) ||
        !lFile.HasSample(static_cast<unsigned int>(lFrame)))
        return false;
    if (!AllocateReadBuffer(4, 3, static_cast<unsigned int>(lPoints), false))
        return false;
    pBufferLength = mReadBufferLength;
    if (!pBuffer)
        return true;
    unsigned int lCount = static_cast<unsigned int>(lPoints);
    if (!lFile.ReadSample(static_cast<unsigned int>(lFrame), static_cast<float*>(mReadBuffer), lCount))
        return false;
    *pBuffer = static_cast<float*>(mReadBuffer);
    return true;
}

bool EkzCache::ReadAlembicCache(float** pBuffer, unsigned int& pBufferLength, const EkzTime& pTime,
                                unsigned int pChannel)
{
    if (!mData || !mData->mAlembic)
        return false;
    EkzCacheArchive& lArchive = *mData->mAlembic;
    const unsigned int lTypeSize = lArchive.GetChannelTypeSize(pChannel);
    const unsigned int lComponents = lArchive.GetChannelDataLength(pChannel);
    const unsigned int lElements = lArchive.GetChannelBufferLength(pChannel);
    if (lComponents == 0 || lElements == 0 || lTypeSize < lComponents)
        return false;
    // The interface writes 4-byte floats whatever the stored type, so the buffer is sized for them.
    if (!AllocateReadBuffer(4, lComponents, lElements, !lArchive.GetChannelTypeIsFloat(pChannel)))
        return false;
    pBufferLength = mReadBufferLength;
    if (!pBuffer)
        return true;
    if (!lArchive.GetChannelBuffer(pChannel, static_cast<float*>(mReadBuffer), lElements, pTime))
        return false;
    *pBuffer = static_cast<float*>(mReadBuffer);
    return true;
}

bool EkzCache::AllocateReadBuffer(unsigned int pTypeSize, unsigned int pTypeLength, unsigned int pLength,
                                  bool pAllocateConvertBuffer)
{
    if (pTypeSize == 0 || pTypeLength == 0 || pLength == 0)
        return false;
    // Products of sizes from files are taken in 64 bits and refused when they outgrow the count.
    const EkzUInt64 lValues = static_cast<EkzUInt64>(pTypeLength) * pLength;
    if (lValues > std::numeric_limits<unsigned int>::max())
        return false;
    const EkzUInt64 lBytes = lValues * pTypeSize;
    const EkzUInt64 lFloatBytes = lValues * sizeof(float);
    const bool lSame = mReadBuffer && pTypeSize == mReadTypeSize && pTypeLength == mReadTypeLength &&
                       pLength == mReadLength;
    // The same sizes with a conversion the last read did not need still get their float buffer.
    if (lSame && (!pAllocateConvertBuffer || (mConvertBuffer && mConvertBufferSize >= lFloatBytes)))
        return true;
    void* lRaw = mReadBuffer;
    if (!GrowBlock(lRaw, mReadBufferSize, lBytes))
        return false;
    mReadBuffer = lRaw;
    mReadTypeSize = pTypeSize;
    mReadTypeLength = pTypeLength;
    mReadLength = pLength;
    mReadBufferLength = static_cast<unsigned int>(lValues);
    if (pAllocateConvertBuffer || mConvertBuffer)
    {
        void* lFloats = mConvertBuffer;
        if (!GrowBlock(lFloats, mConvertBufferSize, lFloatBytes))
            return false;
        mConvertBuffer = static_cast<float*>(lFloats);
    }
    return true;
}
