// Reading a channel's arrays at any time: stored records, the record window, interpolation.
#include <climits>
#include <cmath>
#include <cstdlib>
#include <type_traits>

#include "hx/hxCache/hxCacheFileAccessor.h"

namespace
{
using Lock = std::lock_guard<std::recursive_mutex>;

// Freed with the scope, whichever way it is left.
struct Scratch
{
    void* mData = nullptr;
    // free does nothing on null, so a Scratch that was never filled needs no test. The struct owns
    // its block; a copy would free the same pointer twice.
    ~Scratch() { std::free(mData); }
};

// Converts towards zero with clamping, because casting a double outside the int range is undefined
// in C++. 1.75 gives 1, -1.75 gives -1 and 3e9 gives INT_MAX.
int TruncateToInt(double pValue)
{
    // Written as a negated comparison so that NaN, which compares false with everything, also ends
    // here and becomes INT_MIN. The bound is one below INT_MIN because -2147483648.5 still
    // truncates to a valid int.
    if (!(pValue > INT_MIN - 1.0))
        return INT_MIN;
    if (!(pValue < INT_MAX + 1.0))
        return INT_MAX;
    return static_cast<int>(pValue);
}

// Linear mix of two arrays, computed in double and cast back to T. pCount counts single numbers,
// not vectors. With 8 and 16 at weight 0.25 the result is 8 * 0.75 + 16 * 0.25 = 10.
template <class T>
void Blend(const void* pA, const void* pB, void* pOut, std::uint64_t pCount, double pWeight)
{
    const T* lA = static_cast<const T*>(pA);
    const T* lB = static_cast<const T*>(pB);
    T* lOut = static_cast<T*>(pOut);
    for (std::uint64_t i = 0; i < pCount; ++i)
        lOut[i] = static_cast<T>(static_cast<double>(lA[i]) * (1.0 - pWeight) + static_cast<double>(lB[i]) * pWeight);
}

// Integers get their own version so that the mix goes through the clamping conversion. The result
// is truncated, not rounded: 1 and 2 at weight 0.75 give 1.75, stored as 1.
template <>
void Blend<int>(const void* pA, const void* pB, void* pOut, std::uint64_t pCount, double pWeight)
{
    const int* lA = static_cast<const int*>(pA);
    const int* lB = static_cast<const int*>(pB);
    int* lOut = static_cast<int*>(pOut);
    for (std::uint64_t i = 0; i < pCount; ++i)
        lOut[i] = TruncateToInt(static_cast<double>(lA[i]) * (1.0 - pWeight) + static_cast<double>(lB[i]) * pWeight);
}

// T the stored number, E the precision the curve is evaluated in.
template <class T, class E>
void Spline(const void* p0, const void* p1, const void* p2, const void* p3, void* pOut, std::uint64_t pCount,
            double pWeight)
{
    const T* l0 = static_cast<const T*>(p0);
    const T* l1 = static_cast<const T*>(p1);
    const T* l2 = static_cast<const T*>(p2);
    const T* l3 = static_cast<const T*>(p3);
    T* lOut = static_cast<T*>(pOut);
    const E lWeight = static_cast<E>(pWeight);
    for (std::uint64_t i = 0; i < pCount; ++i)
    {
        const E lValue = hxCacheFileAccessor::catmullRom<E>(static_cast<E>(l0[i]), static_cast<E>(l1[i]),
                                                            static_cast<E>(l2[i]), static_cast<E>(l3[i]), lWeight);
        // An ordinary if, so both branches are compiled for each T; the casts to T keep the unused
        // one valid. Only int needs the clamp, since the curve can overshoot the samples it passes
        // through.
        if (std::is_same<T, int>::value)
            lOut[i] = static_cast<T>(TruncateToInt(lValue));
        else
            lOut[i] = static_cast<T>(lValue);
    }
}
} // namespace

// Returns a malloc block for pCount elements of the channel's type, which the caller must release
// with free. Null means an unknown channel, a channel without array data, an unknown element size,
// a size overflow or no memory.
void* hxCacheFileAccessor::allocateDataForChannel(unsigned int pIndex, std::uint64_t pCount) const
{
    const hxCacheChannel* lChannel = channel(pIndex);
    if (!lChannel || !isArrayData(pIndex))
        return nullptr;
    const std::uint64_t lElement = hxCacheData::elementSize(lChannel->dataType());
    // Dividing the limit avoids the overflow that testing the product would suffer. The zero test
    // has to come first, as it also guards the division.
    if (lElement == 0 || pCount > SIZE_MAX / lElement)
        return nullptr;
    const std::uint64_t lBytes = pCount * lElement;
    // malloc(0) may return null, so an empty array asks for one byte and null keeps its single
    // meaning of failure.
    return std::malloc(lBytes ? static_cast<std::size_t>(lBytes) : 1);
}

bool hxCacheFileAccessor::openFrameFile(hxCacheFileIO& pIO, int pTime)
{
    return pIO.open(constructDataFilePathForOneFilePerFrame(pTime));
}

// Positions mIO just behind the channel's name, so that the next read is the array size. The
// caller holds the library mutex and, with one file per frame, has already opened the file for
// pTime; such a file is entered directly and pTime is not looked up in it.
bool hxCacheFileAccessor::findChannelDataFromFile(unsigned int pIndex, int pTime)
{
    const hxCacheChannel* lChannel = channel(pIndex);
    if (!lChannel || !mIO || !mIO->isValid())
        return false;
    int lFound = 0;
    const bool lRecord = mDistribution == eOneFilePerFrame ? mIO->beginReadChunk() : mIO->findTime(pTime, lFound);
    return lRecord && mIO->findChannelName(lChannel->name());
}

bool hxCacheFileAccessor::hasDataAtTime(unsigned int pIndex, int pTime)
{
    Lock lLock(hxCacheFileLibraryMutex());
    if (mDistribution == eOneFile)
    {
        const bool lFound = findChannelDataFromFile(pIndex, pTime);
        // The record is left even when the channel was not found, because the time lookup may
        // already have entered it. In the per-frame branch closing the file does this job.
        if (mIO && mIO->isValid())
            mIO->endReadChunk();
        return lFound;
    }
    if (mDistribution != eOneFilePerFrame || !mIO || !openFrameFile(*mIO, pTime))
        return false;
    const bool lFound = findChannelDataFromFile(pIndex, pTime);
    mIO->close();
    return lFound;
}

// Expects the library mutex to be held and the right file to be open, like the other helpers that
// read through mIO.
bool hxCacheFileAccessor::readArrayLengthAtTimeFromFile(unsigned int pIndex, int pTime, unsigned int& pLength)
{
    if (!findChannelDataFromFile(pIndex, pTime))
        return false;
    pLength = mIO->readArraySize();
    mIO->endReadChunk();
    return true;
}

// Answers for times between samples too, by using the length of the sample before. With samples at
// 100 and 200, a query for 150 reads the record at 100, and a query for 50 falls back to the start
// time, 100.
bool hxCacheFileAccessor::getArrayLengthAtTime(unsigned int pIndex, int pTime, unsigned int& pLength)
{
    hxCacheChannel* lChannel = channel(pIndex);
    if (!lChannel)
        return false;
    scanForData(pIndex);
    int lTime = pTime;
    if (!lChannel->hasTime(pTime) && !lChannel->getPreviousTime(pTime, lTime))
        lTime = lChannel->startTime();
    Lock lLock(hxCacheFileLibraryMutex());
    if (mDistribution == eOneFile)
        return readArrayLengthAtTimeFromFile(pIndex, lTime, pLength);
    if (mDistribution != eOneFilePerFrame || !mIO || !openFrameFile(*mIO, lTime))
        return false;
    const bool lOk = readArrayLengthAtTimeFromFile(pIndex, lTime, pLength);
    mIO->close();
    return lOk;
}

bool hxCacheFileAccessor::readArrayLengthAtTime(unsigned int pIndex, int pTime, unsigned int& pLength)
{
    // Taken before the library mutex, the same order the preload thread uses; the reverse order
    // could deadlock with it.
    std::lock_guard<std::recursive_mutex> lWorking(mThreadWorkingMutex);
    return getArrayLengthAtTime(pIndex, pTime, pLength);
}

// Reads pCount elements at the current file position into pBuffer, which must be large enough for
// the channel's type. For the vector types pCount counts vectors, so the buffer holds three
// numbers for each of them.
bool hxCacheFileAccessor::readChannelDataFromFile(unsigned int pIndex, void* pBuffer, unsigned int pCount,
                                                  hxCacheFileIO& pIO)
{
    const hxCacheChannel* lChannel = channel(pIndex);
    if (!lChannel)
        return false;
    switch (lChannel->dataType())
    {
    case hxCacheData::eDoubleArray:
        return pIO.readDoubleArray(static_cast<double*>(pBuffer), pCount);
    case hxCacheData::eDoubleVectorArray:
        return pIO.readDoubleVectorArray(static_cast<double*>(pBuffer), pCount);
    case hxCacheData::eInt32Array:
        return pIO.readInt32Array(static_cast<int*>(pBuffer), pCount);
    case hxCacheData::eFloatArray:
        return pIO.readFloatArray(static_cast<float*>(pBuffer), pCount);
    case hxCacheData::eFloatVectorArray:
        return pIO.readFloatVectorArray(static_cast<float*>(pBuffer), pCount);
    default:
        return false;
    }
}

bool hxCacheFileAccessor::readArrayDataFromFile(unsigned int pIndex, int pTime, unsigned int pCapacity,
                                                void* pBuffer, unsigned int& pLength)
{
    if (!findChannelDataFromFile(pIndex, pTime))
        return false;
    pLength = mIO->readArraySize();
    // The stored length must equal the capacity exactly; a larger buffer is refused as well as a
    // smaller one. pLength is set before the test, so for 120 stored elements and a capacity of
    // 100 this call fails but still reports 120. The data is read only when the lengths agree.
    const bool lOk = pLength == pCapacity && readChannelDataFromFile(pIndex, pBuffer, pCapacity, *mIO);
    mIO->endReadChunk();
    return lOk;
}

// Single values are not served here: the call fails for any channel and leaves the output
// untouched.
bool hxCacheFileAccessor::getDataAtTime(unsigned int, int, double&)
{
    return false;
}

// Interpolation is tried whenever the exact read fails, whatever the cause, so a wrong capacity
// also leads there.
bool hxCacheFileAccessor::getArrayDataAtTime(unsigned int pIndex, int pTime, unsigned int pCapacity, void*& pBuffer,
                                             unsigned int& pLength)
{
    return getStoredArrayDataAtTime(pIndex, pTime, pCapacity, pBuffer, pLength) ||
           getInterpolatedArrayDataAtTime(pIndex, pTime, pCapacity, pBuffer, pLength);
}

// Delivers only a sample stored exactly at pTime. A single-channel cache without the preload
// thread reads straight from the file; otherwise the array comes from the channels' memory, which
// this thread or the preload thread fills with whole records.
bool hxCacheFileAccessor::getStoredArrayDataAtTime(unsigned int pIndex, int pTime, unsigned int pCapacity,
                                                   void*& pBuffer, unsigned int& pLength)
{
    pLength = 0;
    hxCacheChannel* lChannel = channel(pIndex);
    if (!lChannel || pTime < lChannel->startTime() || pTime > lChannel->endTime())
        return false;
    const bool lThreaded = isInMultiThreadReadMode();
    if (!mMultiChannel && !lThreaded)
    {
        Lock lLock(hxCacheFileLibraryMutex());
        if (mDistribution == eOneFile)
            return readArrayDataFromFile(pIndex, pTime, pCapacity, pBuffer, pLength);
        if (mDistribution != eOneFilePerFrame || !mIO || !openFrameFile(*mIO, pTime))
            return false;
        const bool lOk = readArrayDataFromFile(pIndex, pTime, pCapacity, pBuffer, pLength);
        mIO->close();
        return lOk;
    }
    // In threaded mode the scan was done before the preload thread started, so it is not repeated
    // while that thread uses the channels.
    if (!lThreaded)
        scanForData(pIndex);
    if (!lChannel->hasTime(pTime))
        return false;
    const bool lCopied = lChannel->copyArrayDataForTime(pBuffer, pCapacity, pTime);
    // Done on a memory hit as well, so the preload window follows the caller. It has to come
    // before the wait below: it clears the failed times, and a failure left from an earlier
    // request would otherwise end the wait at once.
    setLastRequestedTime(pTime);
    if (lCopied)
        return true;
    if (lThreaded)
    {
        if (!waitForRecord(*lChannel, pTime))
            return false;
    }
    else
    {
        // The window to keep is built around the latest request, which another caller may have
        // moved since the line above stored pTime.
        int lRequested = pTime;
        getLastRequestedTime(lRequested);
        std::vector<int> lKeep;
        getDataTimesToBeCached(lRequested, lKeep);
        readAllDataAtTimeAndStoreInMemory(pTime, lKeep, mIO);
    }
    // The copy is tried again whatever the load returned, since the wanted channel may have been
    // stored before a later one in the record failed.
    return lChannel->copyArrayDataForTime(pBuffer, pCapacity, pTime);
}

// Taking the pointer by value gives the callee's reference parameter a local to bind to, so the
// caller's own pointer cannot be changed.
bool hxCacheFileAccessor::readStored(unsigned int pIndex, int pTime, unsigned int pCapacity, void* pBuffer)
{
    unsigned int lLength = 0;
    return getStoredArrayDataAtTime(pIndex, pTime, pCapacity, pBuffer, lLength);
}

// Returns 0 on success, 1 on failure, and 2 when a neighbouring sample could not be read on a
// regular channel, which tells the caller to treat the channel as irregular and look for
// neighbours again. pBuffer is written only on success. pPrevious and pNext must differ, as their
// distance is a divisor.
int hxCacheFileAccessor::interpolate(unsigned int pIndex, int pTime, int pPrevious, int pNext, bool pSpline,
                                     unsigned int pCapacity, void* pBuffer)
{
    hxCacheChannel* lChannel = channel(pIndex);
    if (pCapacity == 0 || !pBuffer || !lChannel)
        return 1;
    const int lType = lChannel->dataType();
    Scratch l1, l2, l0, l3;
    l1.mData = allocateDataForChannel(pIndex, pCapacity);
    l2.mData = allocateDataForChannel(pIndex, pCapacity);
    if (!l1.mData || !l2.mData)
        return 1;
    if (!readStored(pIndex, pPrevious, pCapacity, l1.mData) || !readStored(pIndex, pNext, pCapacity, l2.mData))
        return lChannel->samplingType() == hxCacheChannel::eRegular ? 2 : 1;
    // Position of pTime between the two samples: 110 between 100 and 140 gives 10 / 40 = 0.25. The
    // 64-bit subtraction matters because times of opposite sign can lie further apart than an int
    // can hold.
    const double lWeight = static_cast<double>(static_cast<std::int64_t>(pTime) - pPrevious) /
                           static_cast<double>(static_cast<std::int64_t>(pNext) - pPrevious);
    const bool lVector = lType == hxCacheData::eDoubleVectorArray || lType == hxCacheData::eFloatVectorArray;
    // The blend and spline loops work on single numbers, so ten vectors become a count of 30.
    const std::uint64_t lCount = static_cast<std::uint64_t>(pCapacity) * (lVector ? 3 : 1);
    const bool lDouble = lType == hxCacheData::eDoubleArray || lType == hxCacheData::eDoubleVectorArray;
    if (!pSpline)
    {
        if (lDouble)
            Blend<double>(l1.mData, l2.mData, pBuffer, lCount, lWeight);
        else if (lType == hxCacheData::eInt32Array)
            Blend<int>(l1.mData, l2.mData, pBuffer, lCount, lWeight);
        else
            Blend<float>(l1.mData, l2.mData, pBuffer, lCount, lWeight);
        return 0;
    }
    // The outer points fall back to the inner ones at the channel's ends.
    int lOuter = 0;
    const void* p0 = l1.mData;
    const void* p3 = l2.mData;
    // The scratch block is replaced as the outer point only after its read succeeded. A failed
    // allocation or read leaves the inner point in use and does not fail the interpolation.
    if (lChannel->getPreviousTime(pPrevious, lOuter) && (l0.mData = allocateDataForChannel(pIndex, pCapacity)) &&
        readStored(pIndex, lOuter, pCapacity, l0.mData))
        p0 = l0.mData;
    if (lChannel->getNextTime(pNext, lOuter) && (l3.mData = allocateDataForChannel(pIndex, pCapacity)) &&
        readStored(pIndex, lOuter, pCapacity, l3.mData))
        p3 = l3.mData;
    if (lDouble)
        Spline<double, double>(p0, l1.mData, l2.mData, p3, pBuffer, lCount, lWeight);
    else if (lType == hxCacheData::eInt32Array)
        Spline<int, float>(p0, l1.mData, l2.mData, p3, pBuffer, lCount, lWeight);
    else
        Spline<float, float>(p0, l1.mData, l2.mData, p3, pBuffer, lCount, lWeight);
    return 0;
}

// Finds the samples on both sides of pTime and applies the channel's interpolation mode to them.
// Times at or beyond either end are not extrapolated: they get the first or last sample.
bool hxCacheFileAccessor::getInterpolatedArrayDataAtTime(unsigned int pIndex, int pTime, unsigned int pCapacity,
                                                         void*& pBuffer, unsigned int& pLength)
{
    hxCacheChannel* lChannel = channel(pIndex);
    if (!lChannel)
        return false;
    // A second pass follows only when a regular channel turned out to miss a sample and became
    // irregular; an irregular channel never repeats.
    for (int lPass = 0; lPass < 2; ++lPass)
    {
        const int lInterpolation = lChannel->interpolation();
        if (lInterpolation == hxCacheChannel::eNone)
            return false;
        // Repeated in the second pass, because the sampling type has changed by then and the
        // neighbours are looked up anew.
        scanForData(pIndex);
        if (lChannel->isEmpty())
            return false;
        if (pTime <= lChannel->startTime())
            return getStoredArrayDataAtTime(pIndex, lChannel->startTime(), pCapacity, pBuffer, pLength);
        if (pTime >= lChannel->endTime())
            return getStoredArrayDataAtTime(pIndex, lChannel->endTime(), pCapacity, pBuffer, pLength);
        int lPrevious = 0;
        int lNext = 0;
        if (!lChannel->getPreviousTime(pTime, lPrevious) || !lChannel->getNextTime(pTime, lNext))
            return false;
        switch (lInterpolation)
        {
        case hxCacheChannel::ePrevious:
            return getStoredArrayDataAtTime(pIndex, lPrevious, pCapacity, pBuffer, pLength);
        case hxCacheChannel::eNext:
            return getStoredArrayDataAtTime(pIndex, lNext, pCapacity, pBuffer, pLength);
        case hxCacheChannel::eLinear:
        case hxCacheChannel::eCatmullRom:
            break;
        default:
            return false;
        }
        const int lResult = interpolate(pIndex, pTime, lPrevious, lNext, lInterpolation == hxCacheChannel::eCatmullRom,
                                        pCapacity, pBuffer);
        if (lResult != 2 || lChannel->samplingType() != hxCacheChannel::eRegular)
            return lResult == 0;
        // The preload thread holds this mutex while it picks and loads a record, so the sampling
        // type cannot change under it halfway through.
        std::lock_guard<std::recursive_mutex> lWorking(mThreadWorkingMutex);
        lChannel->setSamplingType(hxCacheChannel::eIrregular);
    }
    return false;
}

// Lists the times worth holding in memory, most urgent first: the requested time, those after it,
// then the one before. The total is at most the queue size. With samples every 10, a queue of 5
// and a request for 30, the list is 30, 40, 50, 60, 20. Times are appended, so callers pass an
// empty vector.
void hxCacheFileAccessor::getDataTimesToBeCached(int pTime, std::vector<int>& pTimes)
{
    const unsigned int lQueue = memoryPreLoadQueueSize();
    if (lQueue <= 2)
        return;
    pTimes.push_back(pTime);
    int lTime = pTime;
    // Written as i + 2 because two places are reserved, for pTime itself and for the previous
    // time; subtracting from the unsigned queue size is avoided.
    for (unsigned int i = 0; i + 2 < lQueue; ++i)
    {
        int lNext = 0;
        if (!getNextTimeWithData(lTime, lNext))
            break;
        pTimes.push_back(lNext);
        lTime = lNext;
    }
    int lPrevious = 0;
    if (getPreviousTimeWithData(pTime, lPrevious))
        pTimes.push_back(lPrevious);
}

// Loads every known channel of one record in a single pass through the file. pIO selects the
// reader: mIO for the caller's thread, mThreadIO for the preload thread. When an array cannot be
// read the call returns false, but arrays stored before it stay in memory.
bool hxCacheFileAccessor::readAllDataAtTimeAndStoreInMemory(int pTime, const std::vector<int>& pKeep,
                                                            hxCacheFileIO* pIO)
{
    const unsigned int lQueue = memoryPreLoadQueueSize();
    for (hxCacheChannel* lChannel : mChannels)
    {
        // Room is made before loading and only in channels holding more than the queue size; pKeep
        // names the times in the current window.
        if (lChannel->getDataInMemoryCount() > lQueue)
            lChannel->makeRoomInMemoryCache(pKeep);
    }
    Lock lLock(hxCacheFileLibraryMutex());
    const bool lPerFrame = mDistribution == eOneFilePerFrame;
    if (!pIO || (lPerFrame && !openFrameFile(*pIO, pTime)))
        return false;
    if (!pIO->isValid())
        return false;
    int lFound = 0;
    if (!(lPerFrame ? pIO->beginReadChunk() : pIO->findTime(pTime, lFound)))
    {
        if (lPerFrame)
            pIO->close();
        return false;
    }
    bool lOk = true;
    hxString::IString lName;
    while (lOk && pIO->readChannelName(lName))
    {
        const unsigned int lLength = pIO->readArraySize();
        unsigned int lIndex = 0;
        if (!hasChannelByName(lName, lIndex))
        {
            // The array must be stepped over, or the next pass would try to read a channel name
            // from the middle of its data.
            pIO->skipNextChunk();
            continue;
        }
        hxCacheChannel* lChannel = mChannels[lIndex];
        unsigned char* lArray = pIO->readNewArray(lChannel->dataType(), lLength);
        lOk = lArray != nullptr;
        if (lOk)
            lChannel->addData(new hxPtrCacheData(lArray, lLength, pTime, true));
    }
    pIO->endReadChunk();
    if (lPerFrame)
        pIO->close();
    return lOk;
}

// Moves the preload window to pTime and wakes the preload thread. Clearing the failed times gives
// records that could not be loaded another chance with each new request.
void hxCacheFileAccessor::setLastRequestedTime(int pTime)
{
    std::lock_guard<std::mutex> lLock(mRequestMutex);
    {
        // The wake is sent before the new time is stored, but mRequestMutex is still held, so a
        // thread that wakes early blocks on it and then sees the new request.
        std::lock_guard<std::mutex> lWake(mWakeMutex);
        ++mWakeCount;
        mWake.notify_one();
    }
    mLastRequestedTime = pTime;
    mHasRequest = true;
    mFailedTimes.clear();
}

// Returns whether there has been a request yet. pTime is overwritten in either case, so a value
// the caller put there does not survive.
bool hxCacheFileAccessor::getLastRequestedTime(int& pTime) const
{
    std::lock_guard<std::mutex> lLock(mRequestMutex);
    pTime = mLastRequestedTime;
    return mHasRequest;
}
