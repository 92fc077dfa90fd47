/*
 * Keeps the sample times of one channel and the records held in memory, as two separate sets: a
 * record can be stored without its time being added to the times. The times start as a regular
 * grid of start, end and rate, and addDataTime turns them into an ascending list once a time does
 * not fit the grid. Records sit in a vector sorted by time with one record per time, so lookups
 * are binary searches. The mutex guards the records and the latest copy flag, while the time
 * fields are read and changed without it. The channel deletes its records when they are replaced,
 * evicted or cleared, but an array is freed with its record only if it was copied in.
 */
#include "hx/hxCache/hxCacheChannel.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

namespace
{
bool FitsInt(std::int64_t pValue)
{
    return pValue >= INT_MIN && pValue <= INT_MAX;
}
} // namespace

// A plain eDouble also gets 0, which is how addArrayData and copyArrayDataForTime refuse channels
// that do not hold arrays. The vector types count three components, so 24 is 3 * 8 and 12 is 3 *
// 4.
std::size_t hxCacheData::elementSize(int pType)
{
    switch (pType)
    {
    case eDoubleArray:
        return 8;
    case eDoubleVectorArray:
        return 24;
    case eInt32Array:
    case eFloatArray:
        return 4;
    case eFloatVectorArray:
        return 12;
    default:
        return 0;
    }
}

void hxPtrCacheData::freeArray()
{
    if (!mOwned)
        return;
    // Must match the new unsigned char[] in addArrayData. Clearing mOwned afterwards makes a
    // second call do nothing, which matters because freeData calls this first and the destructor
    // calls it again.
    delete[] static_cast<unsigned char*>(mData);
    mData = nullptr;
    mOwned = false;
}

// An end of -1 before a start of 0 is the empty grid: isEmpty, getDataCount and addDataTime test
// for end < start.
hxCacheChannel::hxCacheChannel()
    : mOwnsArrays(false), mDataType(hxCacheData::eUnknown), mInterpolation(ePrevious), mSamplingType(eRegular),
      mSamplingRate(0), mStartTime(0), mEndTime(-1)
{
}

hxCacheChannel::hxCacheChannel(const hxString::IString& pName, const hxString::IString& pInterpretation, int pType)
    : mName(pName), mInterpretation(pInterpretation), mOwnsArrays(false), mDataType(pType), mInterpolation(ePrevious),
      mSamplingType(eRegular), mSamplingRate(0), mStartTime(0), mEndTime(-1)
{
    // Floating-point types can be blended between samples, so they start out linear. Int32 arrays
    // and unknown types keep ePrevious.
    switch (pType)
    {
    case hxCacheData::eDouble:
    case hxCacheData::eDoubleArray:
    case hxCacheData::eDoubleVectorArray:
    case hxCacheData::eFloatArray:
    case hxCacheData::eFloatVectorArray:
        mInterpolation = eLinear;
        break;
    default:
        break;
    }
}

hxCacheChannel::~hxCacheChannel()
{
    clearMemoryCache();
}

bool hxCacheChannel::ownsArrays() const
{
    std::lock_guard<std::mutex> lLock(mRecordMutex);
    return mOwnsArrays;
}

// Going back to regular drops the list but keeps start, end and rate, which then describe the grid
// again.
void hxCacheChannel::setSamplingType(int pType)
{
    mSamplingType = pType;
    if (pType == eRegular)
        mTimeList.clear();
}

bool hxCacheChannel::isEmpty() const
{
    if (mSamplingType == eIrregular)
        return mTimeList.empty();
    return mEndTime < mStartTime;
}

std::int64_t hxCacheChannel::getDataCount() const
{
    if (mSamplingType == eIrregular)
        return static_cast<std::int64_t>(mTimeList.size());
    if (mEndTime < mStartTime)
        return 0;
    // A single time has no rate yet, as addDataTime leaves it at 0, so this case must come before
    // the rate test and the division.
    if (mEndTime == mStartTime)
        return 1;
    if (mSamplingRate <= 0)
        return 0;
    // Both ends count: 0 to 20 at rate 5 gives 20 / 5 + 1 = 5. The subtraction is done in 64 bits
    // because the span of two ints can exceed an int.
    return (static_cast<std::int64_t>(mEndTime) - mStartTime) / mSamplingRate + 1;
}

bool hxCacheChannel::getDataTime(std::int64_t pIndex, int& pTime) const
{
    const std::int64_t lCount = getDataCount();
    if (pIndex < 0 || pIndex >= lCount)
        return false;
    if (lCount == 1)
    {
        pTime = mSamplingType == eIrregular ? mTimeList.front() : mStartTime;
        return true;
    }
    if (mSamplingType == eIrregular)
    {
        pTime = mTimeList[static_cast<std::size_t>(pIndex)];
        return true;
    }
    // pIndex is 64-bit, so the product and sum are too. Index 3 on a grid from 0 at rate 5 gives
    // 15.
    const std::int64_t lTime = mStartTime + pIndex * mSamplingRate;
    if (!FitsInt(lTime))
        return false;
    pTime = static_cast<int>(lTime);
    return true;
}

bool hxCacheChannel::hasTime(int pTime) const
{
    if (mSamplingType == eIrregular)
        return std::binary_search(mTimeList.begin(), mTimeList.end(), pTime);
    if (pTime == mStartTime && mStartTime == mEndTime)
        return true;
    // The zero test also protects the modulo below from dividing by zero.
    if (mSamplingRate == 0 || pTime < mStartTime || pTime > mEndTime)
        return false;
    return (static_cast<std::int64_t>(pTime) - mStartTime) % mSamplingRate == 0;
}

// Finds the latest sample strictly before pTime, so a pTime that is itself a sample yields the one
// before it. At or before the start there is none, and pPrevious is left alone.
bool hxCacheChannel::getPreviousTime(int pTime, int& pPrevious) const
{
    if (pTime <= mStartTime)
        return false;
    if (pTime > mEndTime)
    {
        pPrevious = mEndTime;
        return true;
    }
    if (mSamplingType == eIrregular)
    {
        const auto lAt = std::lower_bound(mTimeList.begin(), mTimeList.end(), pTime);
        if (lAt == mTimeList.begin())
            return false;
        pPrevious = *(lAt - 1);
        return true;
    }
    if (mSamplingRate <= 0)
        return false;
    const std::int64_t lSpan = static_cast<std::int64_t>(pTime) - mStartTime;
    // On a grid point one less step is taken, to stay strictly before it. With start 0 and rate 5,
    // time 10 gives (10 - 1) / 5 = 1 step and so 5, while time 12 gives 12 / 5 = 2 steps and so
    // 10.
    const std::int64_t lSteps = lSpan % mSamplingRate == 0 ? (lSpan - 1) / mSamplingRate : lSpan / mSamplingRate;
    pPrevious = static_cast<int>(mStartTime + lSteps * mSamplingRate);
    return true;
}

// The counterpart of getPreviousTime: the first sample strictly after pTime, or false at or past
// the end.
bool hxCacheChannel::getNextTime(int pTime, int& pNext) const
{
    if (pTime < mStartTime)
    {
        pNext = mStartTime;
        return true;
    }
    if (pTime >= mEndTime)
        return false;
    if (mSamplingType == eIrregular)
    {
        const auto lAt = std::upper_bound(mTimeList.begin(), mTimeList.end(), pTime);
        if (lAt == mTimeList.end())
            return false;
        pNext = *lAt;
        return true;
    }
    if (mSamplingRate <= 0)
        return false;
    const std::int64_t lSpan = static_cast<std::int64_t>(pTime) - mStartTime;
    // Rounding down and adding one step passes pTime even when it lies on the grid: with start 0
    // and rate 5, both 10 and 12 give 15.
    const std::int64_t lNext = mStartTime + (lSpan / mSamplingRate + 1) * mSamplingRate;
    if (!FitsInt(lNext))
        return false;
    pNext = static_cast<int>(lNext);
    return true;
}

// Keeps the list ascending and free of duplicates, which the binary searches in hasTime,
// getPreviousTime and getNextTime need, and widens start and end along with it. The first time
// into an empty list replaces whatever bounds were there.
void hxCacheChannel::addListTime(int pTime)
{
    if (mTimeList.empty())
        mStartTime = mEndTime = pTime;
    else
    {
        mStartTime = std::min(mStartTime, pTime);
        mEndTime = std::max(mEndTime, pTime);
    }
    const auto lAt = std::lower_bound(mTimeList.begin(), mTimeList.end(), pTime);
    if (lAt == mTimeList.end() || *lAt != pTime)
        mTimeList.insert(lAt, pTime);
}

void hxCacheChannel::addDataTime(int pTime)
{
    if (mSamplingType == eIrregular)
    {
        addListTime(pTime);
        return;
    }
    // The first time makes a grid of one point. Its rate stays 0 until a second time defines the
    // step.
    if (mEndTime < mStartTime)
    {
        mStartTime = mEndTime = pTime;
        mSamplingRate = 0;
        return;
    }
    if (mStartTime == mEndTime)
    {
        if (pTime == mStartTime)
            return;
        // The distance between the two times becomes the rate, whichever comes first: 10 and then
        // 4 gives start 4, end 10 and rate 6.
        const std::int64_t lRate = pTime > mEndTime ? static_cast<std::int64_t>(pTime) - mStartTime
                                                    : static_cast<std::int64_t>(mEndTime) - pTime;
        // Two times further apart than an int rate can say are kept as a list.
        if (FitsInt(lRate))
        {
            (pTime > mEndTime ? mEndTime : mStartTime) = pTime;
            mSamplingRate = static_cast<int>(lRate);
            return;
        }
    }
    else if (mSamplingRate > 0)
    {
        // With a rate set, the grid grows by exactly one step at either end. On 0 to 20 at rate
        // 10, adding 30 moves the end, adding 10 changes nothing, and adding 25 falls through to
        // the list 0, 10, 20, 25. The 64-bit rate keeps the sums below from overflowing near the
        // int limits.
        const std::int64_t lRate = mSamplingRate;
        if (pTime == mStartTime - lRate)
        {
            mStartTime = pTime;
            return;
        }
        if (pTime == mEndTime + lRate)
        {
            mEndTime = pTime;
            return;
        }
        if (pTime >= mStartTime && pTime <= mEndTime && (static_cast<std::int64_t>(pTime) - mStartTime) % lRate == 0)
            return;
    }
    // The type must change first, since populateTimeList returns at once for a regular channel.
    mSamplingType = eIrregular;
    populateTimeList(pTime);
}

void hxCacheChannel::populateTimeList(int pTime)
{
    if (mSamplingType != eIrregular)
        return;
    // Copied before the list is cleared, because the first addListTime overwrites mStartTime and
    // mEndTime. The 64-bit loop variable can step past INT_MAX and still end the loop.
    const std::int64_t lStart = mStartTime;
    const std::int64_t lEnd = mEndTime;
    const std::int64_t lRate = mSamplingRate;
    mTimeList.clear();
    if (lRate > 0)
    {
        for (std::int64_t lTime = lStart; lTime <= lEnd; lTime += lRate)
            addListTime(static_cast<int>(lTime));
    }
    else if (lEnd >= lStart)
    {
        // A grid without a rate names its two ends only.
        addListTime(static_cast<int>(lStart));
        addListTime(static_cast<int>(lEnd));
    }
    addListTime(pTime);
}

// Succeeds only when both channels hold lists; a grid is not expanded for the copy.
bool hxCacheChannel::copyCacheTimes(const hxCacheChannel& pOther)
{
    if (mSamplingType != eIrregular || pOther.mSamplingType != eIrregular)
        return false;
    if (&pOther != this)
        mTimeList = pOther.mTimeList;
    return true;
}

bool hxCacheChannel::copyCacheTimes(std::vector<int>& pList) const
{
    if (mSamplingType != eIrregular)
        return false;
    pList = mTimeList;
    return true;
}

// Takes no lock itself. The index it gives holds until a record is next inserted or removed.
bool hxCacheChannel::findRecord(int pTime, std::size_t& pIndex) const
{
    const auto lAt = std::lower_bound(mRecords.begin(), mRecords.end(), pTime,
                                      [](const hxCacheData* pRecord, int pValue) { return pRecord->time() < pValue; });
    if (lAt == mRecords.end() || (*lAt)->time() != pTime)
        return false;
    pIndex = static_cast<std::size_t>(lAt - mRecords.begin());
    return true;
}

// Callers hold mRecordMutex. The record belongs to the channel from here on, and an older one of
// the same time is deleted, so pointers to it or to its copied array become invalid.
void hxCacheChannel::insertRecord(hxCacheData* pRecord)
{
    const auto lAt = std::lower_bound(mRecords.begin(), mRecords.end(), pRecord->time(),
                                      [](const hxCacheData* pOld, int pValue) { return pOld->time() < pValue; });
    if (lAt != mRecords.end() && (*lAt)->time() == pRecord->time())
    {
        // Adding the very record that is already stored must not delete it.
        if (*lAt != pRecord)
        {
            freeData(*lAt);
            delete *lAt;
            *lAt = pRecord;
        }
        return;
    }
    mRecords.insert(lAt, pRecord);
}

// Without pCopy the record keeps the caller's pointer, which must stay valid as long as the record
// does. With it, the bytes are duplicated and the record owns them: 3 elements of
// eFloatVectorArray take 3 * 12 = 36 bytes.
bool hxCacheChannel::addArrayData(void* pArray, unsigned int pLength, bool pCopy, int pTime, bool pAddTime)
{
    const std::size_t lElement = hxCacheData::elementSize(mDataType);
    if (lElement == 0 || (!pArray && pLength > 0))
        return false;
    void* lArray = pArray;
    if (pCopy)
    {
        // Both factors are below 2^32 and 24, so the product fits in 64 bits.
        const std::uint64_t lBytes = static_cast<std::uint64_t>(pLength) * lElement;
        // Matters where size_t is 32 bits wide and the 64-bit product may not fit.
        if (lBytes > SIZE_MAX)
            return false;
        // An empty array still gets one byte, so its record has a non-null pointer.
        unsigned char* lCopy = new (std::nothrow) unsigned char[lBytes ? static_cast<std::size_t>(lBytes) : 1];
        if (!lCopy)
            return false;
        if (lBytes)
            std::memcpy(lCopy, pArray, static_cast<std::size_t>(lBytes));
        lArray = lCopy;
    }
    hxPtrCacheData* lRecord = new hxPtrCacheData(lArray, pLength, pTime, pCopy);
    {
        std::lock_guard<std::mutex> lLock(mRecordMutex);
        mOwnsArrays = pCopy;
        insertRecord(lRecord);
    }
    if (pAddTime)
        addDataTime(pTime);
    return true;
}

void hxCacheChannel::addData(double pValue, int pTime)
{
    {
        std::lock_guard<std::mutex> lLock(mRecordMutex);
        mOwnsArrays = false;
        insertRecord(new hxNumericCacheData(pValue, pTime));
    }
    addDataTime(pTime);
}

// The times are not touched here, so a caller that wants the record's time listed must call
// addDataTime as well.
void hxCacheChannel::addData(hxCacheData* pRecord)
{
    if (!pRecord)
        return;
    std::lock_guard<std::mutex> lLock(mRecordMutex);
    insertRecord(pRecord);
}

bool hxCacheChannel::hasDataInMemoryAtTime(int pTime, std::size_t& pIndex, bool pLock) const
{
    // std::mutex is not recursive, so code already holding mRecordMutex has to pass false.
    if (!pLock)
        return findRecord(pTime, pIndex);
    std::lock_guard<std::mutex> lLock(mRecordMutex);
    return findRecord(pTime, pIndex);
}

// Hands out the stored pointer, not a copy. It outlives the lock but not the record;
// copyArrayDataForTime copies under the lock instead. A numeric record gives null and length 0.
bool hxCacheChannel::arrayDataForTime(void*& pArray, unsigned int& pLength, int pTime) const
{
    std::lock_guard<std::mutex> lLock(mRecordMutex);
    std::size_t lIndex;
    if (!findRecord(pTime, lIndex))
        return false;
    pArray = mRecords[lIndex]->cacheData();
    pLength = mRecords[lIndex]->cacheLength();
    return true;
}

bool hxCacheChannel::copyArrayDataForTime(void* pBuffer, unsigned int pLength, int pTime) const
{
    const std::size_t lElement = hxCacheData::elementSize(mDataType);
    if (lElement == 0 || !pBuffer)
        return false;
    std::lock_guard<std::mutex> lLock(mRecordMutex);
    std::size_t lIndex;
    if (!findRecord(pTime, lIndex))
        return false;
    const hxCacheData* lRecord = mRecords[lIndex];
    // The length must match exactly; there is no partial copy.
    if (lRecord->cacheLength() != pLength || (!lRecord->cacheData() && pLength > 0))
        return false;
    if (pLength > 0)
        std::memcpy(pBuffer, lRecord->cacheData(), static_cast<std::size_t>(pLength) * lElement);
    return true;
}

bool hxCacheChannel::numericDataForTime(int pTime, double& pValue) const
{
    std::lock_guard<std::mutex> lLock(mRecordMutex);
    std::size_t lIndex;
    if (!findRecord(pTime, lIndex))
        return false;
    // An array record also succeeds here, with the value 0.0.
    pValue = mRecords[lIndex]->cacheValue();
    return true;
}

std::size_t hxCacheChannel::getDataInMemoryCount() const
{
    std::lock_guard<std::mutex> lLock(mRecordMutex);
    return mRecords.size();
}

// Evicts at most one record, the earliest whose time is not in pKeep: with records at 1, 2 and 3
// and 1 kept, the one at 2 goes. When every time is kept, nothing is freed.
void hxCacheChannel::makeRoomInMemoryCache(const std::vector<int>& pKeep)
{
    std::lock_guard<std::mutex> lLock(mRecordMutex);
    for (auto lAt = mRecords.begin(); lAt != mRecords.end(); ++lAt)
    {
        if (std::find(pKeep.begin(), pKeep.end(), (*lAt)->time()) != pKeep.end())
            continue;
        freeData(*lAt);
        delete *lAt;
        // erase invalidates the iterator, so the loop must not go on after it.
        mRecords.erase(lAt);
        return;
    }
}

// Drops the records but leaves the sample times, so the channel still reports which times it has.
void hxCacheChannel::clearMemoryCache()
{
    std::lock_guard<std::mutex> lLock(mRecordMutex);
    for (hxCacheData* lRecord : mRecords)
    {
        freeData(lRecord);
        delete lRecord;
    }
    mRecords.clear();
}

void hxCacheChannel::freeData(hxCacheData* pRecord)
{
    if (pRecord)
        pRecord->freeArray();
}
