// The channel side of the cache: describing channels, writing and reading arrays at a time, and
// the per-time read that hands out a channel's values as floats.
#include "ekzsdk/scene/geometry/ekzcache.h"

#include <limits>
#include <new>
#include <type_traits>
#include <vector>

#include "ekzsdk/core/arch/ekzalloc.h"
#include "ekzsdk/scene/geometry/internal/ekzcacheinternal.h"

using namespace EkzCacheMessages;

namespace
{
// Callers may leave pStatus null, since it defaults to null throughout the public interface, so a
// failure without a status shows only in the return value. The message goes through "%s", so a
// percent sign in it would be printed and not read as a format.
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
    // A block only grows. One of 2400 bytes serves a later request for 1200 as it is, so reads
    // that alternate between large and small channels don't reallocate each time.
    if (pBlock && pCapacity >= pBytes)
        return true;
    // pBytes has 64 bits. Where size_t has 32, the cast below would cut the size down and yield a
    // block far smaller than the caller then fills.
    if (pBytes > std::numeric_limits<size_t>::max())
        return false;
    // The result is held apart until it is known to be non-null, so a failed growth leaves pBlock
    // and pCapacity describing the old block.
    void* lBlock = EkzRealloc(pBlock, static_cast<size_t>(pBytes));
    if (!lBlock)
        return false;
    pBlock = lBlock;
    pCapacity = pBytes;
    return true;
}

// Whether the channel index names a channel of the open cache; eIndexOutOfRange otherwise.
bool InRange(const EkzCacheDescribed& pFile, int pChannelIndex, EkzStatus* pStatus)
{
    // The sign is tested before the cast to unsigned. With three channels, 0 to 2 pass, while -1
    // and 3 both end in eIndexOutOfRange.
    if (pChannelIndex >= 0 && static_cast<unsigned int>(pChannelIndex) < pFile.GetChannelCount())
        return true;
    FailCode(pStatus, EkzStatus::eIndexOutOfRange);
    return false;
}

// The number of components of one element of a data type (three for the vector types).
unsigned int Components(int pType)
{
    // The single-value eDouble and eUnknownData fall to 0, which ReadTuvoCache takes as a type it
    // can't hand out.
    switch (pType)
    {
    case EkzCache::eDoubleArray:
    case EkzCache::eInt32Array:
    case EkzCache::eFloatArray:
        return 1;
    case EkzCache::eDoubleVectorArray:
    case EkzCache::eFloatVectorArray:
        return 3;
    default:
        return 0;
    }
}

// Only the array types count. A channel of type eDouble is neither double nor float here, so
// AddValues and ReadValues both turn it down.
bool IsDoubleType(int pType)
{
    return pType == EkzCache::eDoubleArray || pType == EkzCache::eDoubleVectorArray;
}

bool IsFloatType(int pType)
{
    return pType == EkzCache::eFloatArray || pType == EkzCache::eFloatVectorArray;
}

// pValues converted to the channel's own value type, then added; false when the copy cannot be made.
template <typename To, typename From>
bool AddConverted(EkzCacheDescribed& pFile, unsigned int pChannel, int pTime, const From* pValues,
                  unsigned int pCount, int pType)
{
    std::vector<To> lCopy;
    try
    {
        // pCount counts elements, not values: 100 elements of a vector type copy 300 values. The
        // count is widened to size_t before the multiplication so the product isn't taken in 32
        // bits. Assigning from a range of another type converts value by value.
        lCopy.assign(pValues, pValues + static_cast<size_t>(pCount) * Components(pType));
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    // The file gets the element count, just as in the direct calls of AddValues, and not the
    // number of values copied.
    return pFile.AddArrayData(pChannel, pTime, lCopy.data(), pCount);
}

// The stored values read into a copy of their own type, then converted into pValues.
template <typename Stored, typename To>
bool ReadConverted(EkzCacheDescribed& pFile, unsigned int pChannel, int pTime, To* pValues, unsigned int pCount,
                   int pType)
{
    const size_t lValues = static_cast<size_t>(pCount) * Components(pType);
    std::vector<Stored> lCopy;
    try
    {
        lCopy.resize(lValues);
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    // Reading into the copy first means that pValues is untouched when the file can't deliver the
    // array.
    if (!pFile.GetArrayDataAtTime(pChannel, pTime, lCopy.data(), pCount))
        return false;
    for (size_t i = 0; i < lValues; ++i)
        pValues[i] = static_cast<To>(lCopy[i]);
    return true;
}
} // namespace

bool EkzCache::CheckChannelKind(bool pTuvo, bool pAlembic, bool pGantrix, EkzStatus* pStatus) const
{
    // The kind is judged before the open file, so a call that makes no sense for the current kind
    // reports the format even when nothing is open.
    const int lKind = CacheFileType.Get();
    if (!((lKind == eTuvoCache && pTuvo) || (lKind == eAlembicCache && pAlembic) ||
          (lKind == eGantrixPointCacheV2 && pGantrix)))
    {
        Fail(pStatus, kInvalidFormat);
        return false;
    }
    // Callers rely on this test: once the check returns true they use mData and the file object of
    // the current kind without testing the pointers again. It therefore has to come first in their
    // conditions.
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
    // A kind outside the three known ones gives -1 with the status left as it was; a known kind
    // that isn't open also sets the message.
    if (lKind < eGantrixPointCacheV2 || lKind > eAlembicCache)
        return -1;
    if (!CheckChannelKind(true, true, true, pStatus))
        return -1;
    if (lKind == eAlembicCache)
    {
        const unsigned int lCount = mData->mAlembic->GetNumChannels();
        // A count above the int range would turn negative in the cast, so it is reported as -1
        // like the other failures.
        return lCount > static_cast<unsigned int>(std::numeric_limits<int>::max()) ? -1 : static_cast<int>(lCount);
    }
    if (lKind == eTuvoCache)
    {
        const unsigned int lCount = mData->mTuvo->GetChannelCount();
        return lCount > static_cast<unsigned int>(std::numeric_limits<int>::max()) ? -1 : static_cast<int>(lCount);
    }
    // A PC2 file is treated as a single channel, which GetChannelName leaves unnamed and
    // GetChannelIndex numbers 0.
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
    if (lKind == eTuvoCache)
        return mData->mTuvo->GetChannelName(static_cast<unsigned int>(pChannelIndex), pChannelName);
    pChannelName = "";
    return lKind == eGantrixPointCacheV2;
}

int EkzCache::GetChannelIndex(const char* pChannelName, EkzStatus* pStatus)
{
    const int lKind = CacheFileType.Get();
    // Null and the empty string both mean that no particular channel is asked for, which is
    // answered with channel 0.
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
    // This answer is given without asking the file, so 0 doesn't prove that the cache has a
    // channel; GetChannelCount tells that.
    if (lNoName || lKind == eGantrixPointCacheV2)
        return 0;
    unsigned int lChannel = 0;
    const bool lFound = lKind == eAlembicCache ? mData->mAlembic->GetChannelIdFromName(pChannelName, lChannel)
                                               : mData->mTuvo->FindChannel(pChannelName, lChannel);
    // A name that isn't found gives -1 while the status stays cleared from above, so callers must
    // look at the result and not only at the status.
    if (lFound && lChannel <= static_cast<unsigned int>(std::numeric_limits<int>::max()))
        return static_cast<int>(lChannel);
    return -1;
}

bool EkzCache::GetChannelDataType(int pChannelIndex, ETCDataType& pChannelType, EkzStatus* pStatus)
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
    if (lKind != eTuvoCache || !CheckChannelKind(true, false, false, pStatus))
        return false;
    int lType = eUnknownData;
    // The type is a plain int from the file and is checked before it becomes an enumerator: 6
    // (eFloatVectorArray) passes, 7 is refused and pChannelType keeps its old value. 0
    // (eUnknownData) also passes, and it is left to the callers to turn it down.
    if (!mData->mTuvo->GetChannelDataType(static_cast<unsigned int>(pChannelIndex), lType) || lType < eUnknownData ||
        lType > eFloatVectorArray)
        return false;
    pChannelType = static_cast<ETCDataType>(lType);
    return true;
}

bool EkzCache::GetChannelInterpretation(int pChannelIndex, EkzString& pInterpretation, EkzStatus* pStatus)
{
    // The order matters: InRange dereferences mTuvo, which is only known to exist once
    // CheckChannelKind has succeeded. The sampling and point count queries below depend on the
    // same order.
    if (!(CheckChannelKind(true, false, false, pStatus) && InRange(*mData->mTuvo, pChannelIndex, pStatus)))
        return false;
    if (mData->mTuvo->GetChannelInterpretation(static_cast<unsigned int>(pChannelIndex), pInterpretation))
        return true;
    Fail(pStatus, "Error retrieving channel interpretation data");
    return false;
}

bool EkzCache::GetChannelSamplingType(int pChannelIndex, ETCSamplingType& pSamplingType, EkzStatus* pStatus)
{
    if (!(CheckChannelKind(true, false, false, pStatus) && InRange(*mData->mTuvo, pChannelIndex, pStatus)))
        return false;
    pSamplingType = mData->mTuvo->IsChannelSamplingRegular(static_cast<unsigned int>(pChannelIndex))
                        ? eSamplingRegular
                        : eSamplingIrregular;
    return true;
}

bool EkzCache::GetChannelSamplingRate(int pChannelIndex, EkzTime& pSamplingRate, EkzStatus* pStatus)
{
    if (!(CheckChannelKind(true, false, false, pStatus) && InRange(*mData->mTuvo, pChannelIndex, pStatus)))
        return false;
    const unsigned int lChannel = static_cast<unsigned int>(pChannelIndex);
    // The rate is only asked for when the channel's samples are evenly spaced; an irregular one
    // gets its own message, so a caller can tell it from a rate that could not be read.
    if (!mData->mTuvo->IsChannelSamplingRegular(lChannel))
    {
        Fail(pStatus, "Sampling type for this channel is irregular");
        return false;
    }
    int lRate = 0;
    if (!mData->mTuvo->GetChannelSamplingRate(lChannel, lRate))
    {
        Fail(pStatus, "Error retrieving channel sampling rate");
        return false;
    }
    // The file's integer rate goes through the same conversion as its times, so the caller
    // receives an EkzTime and not a number of samples per second.
    pSamplingRate = EkzCacheTime(lRate);
    return true;
}

bool EkzCache::GetChannelPointCount(int pChannelIndex, EkzTime pTime, unsigned int& pPointCount, EkzStatus* pStatus)
{
    if (!(CheckChannelKind(true, false, false, pStatus) && InRange(*mData->mTuvo, pChannelIndex, pStatus)))
        return false;
    const unsigned int lChannel = static_cast<unsigned int>(pChannelIndex);
    const int lTicks = EkzCacheTicks(pTime);
    int lStart = 0;
    int lEnd = 0;
    // Both ends belong to the range: with a start of 0 and an end of 1000 ticks, 1000 is accepted
    // and 1001 refused. The comparison is made in the file's ticks, after pTime has been
    // converted. A channel whose start or end can't be read gives the same message.
    if (!mData->mTuvo->GetChannelStartTime(lChannel, lStart) || !mData->mTuvo->GetChannelEndTime(lChannel, lEnd) ||
        lTicks < lStart || lTicks > lEnd)
    {
        Fail(pStatus, "Specified time is out of range");
        return false;
    }
    if (mData->mTuvo->GetArrayLengthAtTime(lChannel, lTicks, pPointCount))
        return true;
    Fail(pStatus, "Error retrieving channel point count");
    return false;
}

int EkzCache::GetDataCount(int pChannelIndex, EkzStatus* pStatus)
{
    unsigned int lCount = 0;
    // The count stays 0 for a negative index or a failed check, so those cases and a channel
    // without data all meet in the one test below.
    if (pChannelIndex >= 0 && CheckChannelKind(true, false, false, pStatus))
        lCount = mData->mTuvo->GetDataCount(static_cast<unsigned int>(pChannelIndex));
    // Having no data counts as a failure here: the result is 0 and the status eFailure.
    // GetChannelSampleCount, by contrast, reports 0 samples as a success.
    if (lCount == 0 || lCount > static_cast<unsigned int>(std::numeric_limits<int>::max()))
    {
        FailCode(pStatus, EkzStatus::eFailure);
        return 0;
    }
    return static_cast<int>(lCount);
}

bool EkzCache::GetDataTime(int pChannelIndex, unsigned int pDataIndex, EkzTime& pTime, EkzStatus* pStatus)
{
    if (pChannelIndex < 0 || !CheckChannelKind(true, false, false, pStatus))
        return false;
    int lTicks = 0;
    // Whether pDataIndex exists is left to the file to decide. pTime is written only after the
    // lookup succeeds.
    if (!mData->mTuvo->GetDataTime(static_cast<unsigned int>(pChannelIndex), pDataIndex, lTicks))
    {
        FailCode(pStatus, EkzStatus::eFailure);
        return false;
    }
    pTime = EkzCacheTime(lTicks);
    return true;
}

bool EkzCache::GetNextTimeWithData(EkzTime pCurTime, EkzTime& pNextTime, int pChannelIndex, EkzStatus* pStatus)
{
    if (!CheckChannelKind(true, false, false, pStatus))
        return false;
    const int lTicks = EkzCacheTicks(pCurTime);
    int lNext = 0;
    // A negative index, the default, asks across the channels; otherwise only the given channel is
    // searched. The sign has to be tested here because the cast would make a huge channel number
    // of -1.
    const bool lFound = pChannelIndex < 0
                            ? mData->mTuvo->GetNextTimeWithDataAny(lTicks, lNext)
                            : mData->mTuvo->GetNextTimeWithData(static_cast<unsigned int>(pChannelIndex), lTicks, lNext);
    // pNextTime keeps its value when nothing is found, so a loop that steps from time to time has
    // to stop on the false result.
    if (!lFound)
    {
        FailCode(pStatus, EkzStatus::eFailure);
        return false;
    }
    pNextTime = EkzCacheTime(lNext);
    return true;
}

bool EkzCache::EnableMultiChannelFetching(bool pMultiChannelFetching, EkzStatus* pStatus)
{
    return CheckChannelKind(true, false, false, pStatus) &&
           mData->mTuvo->SetOptimizeMultiChannelRead(pMultiChannelFetching);
}

bool EkzCache::GetChannelSampleCount(int pChannelIndex, unsigned int& pSampleCount, EkzStatus* pStatus)
{
    if (!CheckChannelKind(true, true, false, pStatus))
        return false;
    // The two kinds need separate range checks, because InRange only takes the XML-described file;
    // the archive's index is compared by hand further down.
    if (CacheFileType.Get() == eTuvoCache)
    {
        if (!(CheckChannelKind(true, false, false, pStatus) && InRange(*mData->mTuvo, pChannelIndex, pStatus)))
            return false;
        pSampleCount = mData->mTuvo->GetDataCount(static_cast<unsigned int>(pChannelIndex));
        return true;
    }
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
    // Both branches below cast the index to unsigned, so a negative one is refused before the kind
    // is even looked at.
    if (pChannelIndex < 0)
    {
        FailCode(pStatus, EkzStatus::eInvalidParameter);
        return false;
    }
    if (!CheckChannelKind(true, true, false, pStatus))
        return false;
    if (CacheFileType.Get() == eTuvoCache)
    {
        const unsigned int lChannel = static_cast<unsigned int>(pChannelIndex);
        int lStart = 0;
        int lEnd = 0;
        // Start and end are both fetched before either output is written, so a failure never
        // leaves the caller with half a range.
        if (!mData->mTuvo->GetChannelStartTime(lChannel, lStart) || !mData->mTuvo->GetChannelEndTime(lChannel, lEnd))
            return false;
        pTimeStart = EkzCacheTime(lStart);
        pTimeEnd = EkzCacheTime(lEnd);
        return true;
    }
    return mData->mAlembic->GetChannelStartEnd(static_cast<unsigned int>(pChannelIndex), pTimeStart, pTimeEnd);
}

bool EkzCache::AddChannel(const char* pChannelName, ETCDataType pDataType, const char* pInterpretation,
                          unsigned int& pChannelIndex, EkzStatus* pStatus)
{
    // The kind property isn't consulted; what counts is that an XML-described file object exists.
    // Null names are refused together with a missing file, all as eInvalidParameter.
    if (!pChannelName || !pInterpretation || !mData || !mData->mTuvo)
    {
        FailCode(pStatus, EkzStatus::eInvalidParameter);
        return false;
    }
    // pDataType is handed on unconverted, which works because ETCDataType uses the point-cache
    // library's own numbers. Renumbering the enum would change what gets written.
    return mData->mTuvo->AddChannel(pChannelName, pInterpretation, pDataType, pChannelIndex);
}

namespace
{
// A null array is refused even for a count of 0. The Write overloads ask this first, so a null
// buffer is reported ahead of a wrong kind or a closed file.
template <typename T> bool CheckValues(const T* pBuffer, EkzStatus* pStatus)
{
    if (pBuffer)
        return true;
    FailCode(pStatus, EkzStatus::eInvalidParameter);
    return false;
}

// The caller works out the comparison, and doing so reads mData. The call therefore has to stand
// behind CheckChannelKind in an && chain.
bool CheckMode(bool pRightMode, EkzStatus* pStatus)
{
    if (!pRightMode)
        Fail(pStatus, kInvalidOpenFlag);
    return pRightMode;
}

// The array in the channel's own value type: int values only into integer channels, doubles and
// floats into either kind of real channel, converted where the kinds differ.
template <typename T>
bool AddValues(EkzCacheDescribed& pFile, unsigned int pChannel, int pTicks, const T* pValues, unsigned int pCount,
               int pType, EkzStatus* pStatus)
{
    // The choice by T is made with ordinary conditions, so every branch must compile for int,
    // double and float alike, even those that a given type never takes.
    const bool lInts = std::is_same<T, int>::value;
    if (lInts && pType == EkzCache::eInt32Array)
        return pFile.AddArrayData(pChannel, pTicks, pValues, pCount);
    // For example, 100 floats-based points written to an eDoubleVectorArray channel go through
    // AddConverted, which widens 300 values; doubles are passed straight on.
    if (!lInts && IsDoubleType(pType))
        return std::is_same<T, double>::value ? pFile.AddArrayData(pChannel, pTicks, pValues, pCount)
                                              : AddConverted<double>(pFile, pChannel, pTicks, pValues, pCount, pType);
    // Doubles stored in a float channel are rounded to float precision here, without any sign of
    // it in the status.
    if (!lInts && IsFloatType(pType))
        return std::is_same<T, float>::value ? pFile.AddArrayData(pChannel, pTicks, pValues, pCount)
                                             : AddConverted<float>(pFile, pChannel, pTicks, pValues, pCount, pType);
    // What arrives here is ints for a real channel, reals for an integer channel, or a type that
    // isn't an array. Nothing has been added to the file at this point.
    FailCode(pStatus, EkzStatus::eFailure);
    return false;
}

// Outside a grouped write the array is a record of its own, which only a one-channel cache allows.
template <typename T>
bool WriteValues(EkzCache& pCache, EkzCache_internal& pData, int pChannelIndex, EkzTime pTime, const T* pValues,
                 unsigned int pCount, EkzStatus* pStatus)
{
    EkzCache::ETCDataType lType = EkzCache::eUnknownData;
    // This lookup also refuses a negative index, which is why the cast to unsigned below needs no
    // test of its own.
    if (!pCache.GetChannelDataType(pChannelIndex, lType))
        return false;
    EkzCacheDescribed& lFile = *pData.mTuvo;
    const unsigned int lChannel = static_cast<unsigned int>(pChannelIndex);
    const int lTicks = EkzCacheTicks(pTime);
    // Between BeginWriteAt and EndWriteAt the record is already open, so the array is only added
    // to it; opening another here would break up the group.
    if (pData.mWriteInProgress)
        return AddValues(lFile, lChannel, lTicks, pValues, pCount, lType, pStatus);
    if (lFile.GetChannelCount() > 1)
    {
        Fail(pStatus, "BeginWriteAt not called");
        return false;
    }
    if (!lFile.BeginWriteAtTime(lTicks))
        return false;
    const bool lAdded = AddValues(lFile, lChannel, lTicks, pValues, pCount, lType, pStatus);
    // EndWriteAtTime stands on the left so that it runs even when the array was refused. With the
    // operands swapped, a failed add would leave the record open. Both must succeed for the write
    // to count.
    return lFile.EndWriteAtTime() && lAdded;
}

// Straight into the caller's array when the kinds agree, else through a copy of the stored kind.
template <typename T>
bool ReadValues(EkzCache& pCache, EkzCacheDescribed& pFile, int pChannelIndex, EkzTime pTime, T* pValues,
                unsigned int pCount, EkzStatus* pStatus)
{
    EkzCache::ETCDataType lType = EkzCache::eUnknownData;
    if (!pValues)
    {
        FailCode(pStatus, EkzStatus::eInvalidParameter);
        return false;
    }
    // The stored type decides the path taken below, and a negative index is refused here too.
    if (!pCache.GetChannelDataType(pChannelIndex, lType))
        return false;
    const bool lInts = std::is_same<T, int>::value;
    const unsigned int lChannel = static_cast<unsigned int>(pChannelIndex);
    const int lTicks = EkzCacheTicks(pTime);
    if (lInts && lType == EkzCache::eInt32Array)
        return pFile.GetArrayDataAtTime(lChannel, lTicks, pValues, pCount);
    // pCount is in elements, so for a vector channel pValues needs room for three times as many
    // values: 50 elements fill 150. When T is float the doubles go through a copy, because they
    // take twice the room of the caller's array.
    if (!lInts && IsDoubleType(lType))
        return std::is_same<T, double>::value ? pFile.GetArrayDataAtTime(lChannel, lTicks, pValues, pCount)
                                              : ReadConverted<double>(pFile, lChannel, lTicks, pValues, pCount, lType);
    if (!lInts && IsFloatType(lType))
        return std::is_same<T, float>::value ? pFile.GetArrayDataAtTime(lChannel, lTicks, pValues, pCount)
                                             : ReadConverted<float>(pFile, lChannel, lTicks, pValues, pCount, lType);
    FailCode(pStatus, EkzStatus::eFailure);
    return false;
}
} // namespace

bool EkzCache::BeginWriteAt(EkzTime pTime, EkzStatus* pStatus)
{
    if (!CheckChannelKind(true, false, false, pStatus) || !CheckMode(mData->mOpenMode == eWriteMode, pStatus))
        return false;
    // The flag makes the Write calls that follow add to this record instead of opening one each,
    // and lifts their one-channel limit.
    mData->mWriteInProgress = true;
    mData->mTuvo->BeginWriteAtTime(EkzCacheTicks(pTime));
    return true;
}

bool EkzCache::EndWriteAt(EkzStatus* pStatus)
{
    if (!CheckChannelKind(true, false, false, pStatus) || !CheckMode(mData->mOpenMode == eWriteMode, pStatus))
        return false;
    mData->mTuvo->EndWriteAtTime();
    // From here on Write opens its own records again, so a cache with several channels needs a new
    // BeginWriteAt before the next array.
    mData->mWriteInProgress = false;
    return true;
}

bool EkzCache::Write(int pChannelIndex, EkzTime pTime, int* pBuffer, unsigned int pPointCount, EkzStatus* pStatus)
{
    // Each test guards the next: the mode can only be read once the file is known to be open, and
    // WriteValues dereferences mData and its file. The double and float overloads keep the same
    // chain and differ only in the type that WriteValues is built for.
    return CheckValues(pBuffer, pStatus) && CheckChannelKind(true, false, false, pStatus) &&
           CheckMode(mData->mOpenMode == eWriteMode, pStatus) &&
           WriteValues(*this, *mData, pChannelIndex, pTime, pBuffer, pPointCount, pStatus);
}

bool EkzCache::Write(int pChannelIndex, EkzTime pTime, double* pBuffer, unsigned int pPointCount,
                     EkzStatus* pStatus)
{
    return CheckValues(pBuffer, pStatus) && CheckChannelKind(true, false, false, pStatus) &&
           CheckMode(mData->mOpenMode == eWriteMode, pStatus) &&
           WriteValues(*this, *mData, pChannelIndex, pTime, pBuffer, pPointCount, pStatus);
}

bool EkzCache::Write(int pChannelIndex, EkzTime pTime, float* pBuffer, unsigned int pPointCount,
                     EkzStatus* pStatus)
{
    return CheckValues(pBuffer, pStatus) && CheckChannelKind(true, false, false, pStatus) &&
           CheckMode(mData->mOpenMode == eWriteMode, pStatus) &&
           WriteValues(*this, *mData, pChannelIndex, pTime, pBuffer, pPointCount, pStatus);
}

bool EkzCache::Read(int pChannelIndex, EkzTime pTime, int* pBuffer, unsigned int pPointCount, EkzStatus* pStatus)
{
    // Unlike in Write, a null buffer is tested last, inside ReadValues, so a wrong kind or a
    // closed file is reported first.
    return CheckChannelKind(true, false, false, pStatus) &&
           ReadValues(*this, *mData->mTuvo, pChannelIndex, pTime, pBuffer, pPointCount, pStatus);
}

bool EkzCache::Read(int pChannelIndex, EkzTime pTime, double* pBuffer, unsigned int pPointCount,
                    EkzStatus* pStatus)
{
    return CheckChannelKind(true, false, false, pStatus) &&
           ReadValues(*this, *mData->mTuvo, pChannelIndex, pTime, pBuffer, pPointCount, pStatus);
}

bool EkzCache::Read(int pChannelIndex, EkzTime pTime, float* pBuffer, unsigned int pPointCount, EkzStatus* pStatus)
{
    // Archives are accepted in this overload only, as their buffer call writes floats; the int and
    // double forms refuse them with the format message.
    if (!CheckChannelKind(true, true, false, pStatus))
        return false;
    if (CacheFileType.Get() == eTuvoCache)
        return ReadValues(*this, *mData->mTuvo, pChannelIndex, pTime, pBuffer, pPointCount, pStatus);
    // ReadValues makes these checks for the other kind; the archive is called directly, so they
    // are made here, ahead of the cast to unsigned.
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
    // No status is passed in, so each reader checks for itself that its file is there and failure
    // shows only in the result. pChannel has no effect for a PC2 file.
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
    // The readers set pBufferLength before they fetch the data, so a fetch that fails would leave
    // a length with no values behind it. Clearing both outputs here covers every way out.
    if (!lRead)
    {
        if (pBuffer)
            *pBuffer = nullptr;
        pBufferLength = 0;
    }
    return lRead;
}

bool EkzCache::ReadTuvoCache(float** pBuffer, unsigned int& pBufferLength, const EkzTime& pTime,
                             unsigned int pChannel)
{
    if (!mData || !mData->mTuvo)
        return false;
    EkzCacheDescribed& lFile = *mData->mTuvo;
    int lType = eUnknownData;
    unsigned int lElements = 0;
    const int lTicks = EkzCacheTicks(pTime);
    if (!lFile.GetChannelDataType(pChannel, lType) || !lFile.GetArrayLengthAtTime(pChannel, lTicks, lElements) ||
        lElements == 0)
        return false;
    const unsigned int lComponents = Components(lType);
    // Only float channels can be handed out as stored; ints and doubles need the second buffer.
    const bool lConvert = !IsFloatType(lType);
    // 100 elements of eDoubleVectorArray ask for 8-byte values, 3 per element: 300 values, 2400
    // bytes as stored and 1200 bytes as floats.
    if (lComponents == 0 || !AllocateReadBuffer(IsDoubleType(lType) ? 8 : 4, lComponents, lElements, lConvert))
        return false;
    // The length counts floats, not elements, so the 100 vectors above give 300. A caller that
    // only counts stops after this, with the buffers already sized for the real read.
    pBufferLength = mReadBufferLength;
    if (!pBuffer)
        return true;
    if (!lFile.GetArrayDataAtTime(pChannel, lTicks, mReadBuffer, lElements))
        return false;
    if (!lConvert)
    {
        *pBuffer = static_cast<float*>(mReadBuffer);
        return true;
    }
    // The raw buffer is read as the type it was sized for, int or double. Large ints lose
    // precision as floats: 16777217 becomes 16777216.
    for (unsigned int i = 0; i < mReadBufferLength; ++i)
        mConvertBuffer[i] = lType == eInt32Array ? static_cast<float>(static_cast<const int*>(mReadBuffer)[i])
                                                 : static_cast<float>(static_cast<const double*>(mReadBuffer)[i]);
    *pBuffer = mConvertBuffer;
    return true;
}

bool EkzCache::ReadGantrixCache(float** pBuffer, unsigned int& pBufferLength, const EkzTime& pTime)
{
    if (!mData || !mData->mGantrix || mData->mOpenMode != eReadMode)
        return false;
    EkzCachePC2File& lFile = *mData->mGantrix;
    const int lPoints = lFile.GetPointCount();
    // The count is signed, so a negative one must be stopped before the cast below makes a huge
    // number of it.
    if (lPoints <= 0)
        return false;
    // The sample is the frame of the time, whatever the header's start frame and rate.
    const EkzLongLong lFrame = pTime.GetFrameCount(EkzTime::eDefaultMode);
    // The bounds come before the cast so that a frame can't wrap onto a wrong sample: frame
    // 4294967296 would otherwise read sample 0. HasSample then turns down frames that the file
    // doesn't hold.
    if (lFrame < 0 || lFrame > static_cast<EkzLongLong>(std::numeric_limits<unsigned int>::max()) ||
        !lFile.HasSample(static_cast<unsigned int>(lFrame)))
        return false;
    // A sample is three 4-byte floats per point, so no conversion is needed: 1000 points give a
    // length of 3000 and take 12000 bytes.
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
    // The type size is used for this test alone, which refuses an element smaller than one byte
    // per component.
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
    // With three components, 1431655765 elements give exactly 4294967295 values and pass; one
    // element more gives 4294967298 and is refused, as mReadBufferLength couldn't hold it.
    if (lValues > std::numeric_limits<unsigned int>::max())
        return false;
    const EkzUInt64 lBytes = lValues * pTypeSize;
    const EkzUInt64 lFloatBytes = lValues * sizeof(float);
    // All three sizes are compared, not the bytes: 150 doubles and 300 floats both take 1200 bytes
    // but differ in length, and the early return below leaves mReadBufferLength as it is.
    const bool lSame = mReadBuffer && pTypeSize == mReadTypeSize && pTypeLength == mReadTypeLength &&
                       pLength == mReadLength;
    // The same sizes with a conversion the last read did not need still get their float buffer.
    if (lSame && (!pAllocateConvertBuffer || (mConvertBuffer && mConvertBufferSize >= lFloatBytes)))
        return true;
    void* lRaw = mReadBuffer;
    if (!GrowBlock(lRaw, mReadBufferSize, lBytes))
        return false;
    // The sizes are recorded only once the block has grown, so a failure above leaves the members
    // describing the buffer that is still held.
    mReadBuffer = lRaw;
    mReadTypeSize = pTypeSize;
    mReadTypeLength = pTypeLength;
    mReadLength = pLength;
    mReadBufferLength = static_cast<unsigned int>(lValues);
    // Once a float buffer exists it is kept large enough for the current length, even for a read
    // that doesn't convert.
    if (pAllocateConvertBuffer || mConvertBuffer)
    {
        // GrowBlock takes a void pointer by reference, which a float pointer can't bind to, so the
        // member passes through a local. If this growth fails, the raw sizes are already recorded,
        // but the capacity test above makes a later converting read try again.
        void* lFloats = mConvertBuffer;
        if (!GrowBlock(lFloats, mConvertBufferSize, lFloatBytes))
            return false;
        mConvertBuffer = static_cast<float*>(lFloats);
    }
    return true;
}
